// The tag-saving windows: offscreen, SetParams and Hide; on a virtual X display, the windows as a user meets
// them (Tab between the buttons, Return on Hide), and their picture, kept when TAVRIN_TAG_SAVING_SCREENSHOT
// names a file (docs/screenshots/tag-saving.png).
#include "viewkit/tagging/TagProgressForm.h"

#include "TagEditorGalleryRun.h"

#include "common/TestSupport.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

// Checks the progress and waiting windows by building them in this process, then works the gallery
// program's windows on a virtual display. The direct tests call the forms and read their widgets
// back. The display tests go through a TTagEditorGalleryRun: start the gallery, wait for its
// "ready" line, focus a window by its title, send keys with xdotool, then wait for the lines the
// gallery reports. The focus has to come before the keys, as xdotool types into whichever window
// holds it. When Start fails, the test is skipped instead of failed.
TEST(TagProgressForm, SetParamsCountsOrLeavesOnlyTheTexts)
{
  QWidget owner;
  // A QPointer and not a plain pointer, because closing the form deletes it: it turns null then,
  // which the last wait of this test relies on.
  QPointer<TTagProgressForm> form = new TTagProgressForm(&owner);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Please wait - Applying tags to your files"));
  for (const QLabel *l : form->findChildren<QLabel *>()) {
    EXPECT_EQ(RepeatedWord(l->text()), QString()) << l->text().toStdString();
    EXPECT_FALSE(l->text().contains(QStringLiteral("dialogbox"))) << l->text().toStdString();
  }
  EXPECT_TRUE(form->CurrentStatusDynamicLabel()->text().isEmpty());
  // Shown before the visibility checks: isVisible() is false for a child of a hidden window, so
  // the EXPECT_FALSE lines below would prove nothing and the EXPECT_TRUE ones would fail.
  form->show();
  form->SetParams(3, 10);
  EXPECT_EQ(form->ProgressBar()->maximum(), 10);
  EXPECT_EQ(form->ProgressBar()->value(), 3);
  // The language file's text, filled: not an empty template filled into an empty label.
  EXPECT_EQ(form->CurrentStatusDynamicLabel()->text(), QStringLiteral("3 of 10"));
  // A maximum of -1 switches the counting off: the bar and both buttons go, the two text labels
  // stay.
  form->SetParams(0, -1);
  EXPECT_FALSE(form->ProgressBar()->isVisible());
  EXPECT_FALSE(form->CloseButton()->isVisible());
  EXPECT_FALSE(form->CancelButton()->isVisible());
  EXPECT_TRUE(form->HeaderLabel()->isVisible());
  EXPECT_TRUE(form->LongLabel()->isVisible());

  // Back to a real count before the click, as the call above has hidden CloseButton.
  form->SetParams(1, 2);
  // Set by hand, so that finding it false after the click shows that the click cleared it.
  TTavrinSession::GetInstance()->SetApplyTagsDialogActive(true);
  QTest::mouseClick(form->CloseButton(), Qt::LeftButton);
  EXPECT_FALSE(TTavrinSession::GetInstance()->ApplyTagsDialogActive());
  // The wait runs the event loop, where a deferred delete takes place; a plain check right after
  // the click could come too early.
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.isNull(); })); // closing frees it
}

TEST(TagProgressForm, TheWaitingWindowHasNoButtons)
{
  QWidget owner;
  // Nothing closes this form, so it stays a child of owner and is freed with it at the end of the
  // test.
  auto *form = new TUpdateWaitForm(&owner);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Waiting for update"));
  EXPECT_EQ(form->HeaderLabel()->text(), QStringLiteral("Waiting for updates to complete"));
  EXPECT_TRUE(form->findChildren<QPushButton *>().isEmpty());
  EXPECT_EQ(form->windowModality(), Qt::WindowModal);
  EXPECT_LE(form->sizeHint().width(), 1024);
}


TEST(TagProgressForm, OnADisplayTabMovesBetweenTheButtonsAndReturnOnHideClosesIt)
{
  TTagEditorGalleryRun run(tavrin::test::BuildPath(TAVRIN_TAG_SAVING_GALLERY));
  // Started without arguments for the saving window; "--fields" and "--dialog" ask for the others
  // in the tests below.
  if (!run.Start({}))
    GTEST_SKIP() << "no Xvfb, xdotool or import";
  ASSERT_TRUE(run.WaitFor(QStringLiteral("ready")));
  ASSERT_TRUE(run.Focus(QStringLiteral("Please wait - Applying tags to your files")));
  run.Shot(QSize(1024, 768), "TAVRIN_TAG_SAVING_SCREENSHOT");
  EXPECT_TRUE(run.Xdo({QStringLiteral("key"), QStringLiteral("Tab")}));
  EXPECT_TRUE(run.WaitFor(QStringLiteral("focus CancelButton")));
  // Focus goes back to CloseButton before Return is sent, since Return would otherwise press
  // CancelButton.
  EXPECT_TRUE(run.Xdo({QStringLiteral("key"), QStringLiteral("shift+Tab")}));
  EXPECT_TRUE(run.WaitFor(QStringLiteral("focus CloseButton")));
  EXPECT_TRUE(run.Xdo({QStringLiteral("key"), QStringLiteral("Return")}));
  EXPECT_TRUE(run.WaitFor(QStringLiteral("hidden 0")));
}

TEST(TagProgressForm, OnADisplayTheFieldControlsTakeTabAndAltL)
{
  TTagEditorGalleryRun run(tavrin::test::BuildPath(TAVRIN_TAG_SAVING_GALLERY));
  if (!run.Start({QStringLiteral("--fields")}))
    GTEST_SKIP() << "no Xvfb, xdotool or import";
  ASSERT_TRUE(run.WaitFor(QStringLiteral("ready")));
  ASSERT_TRUE(run.Focus(QStringLiteral("Field controls")));
  run.Shot(QSize(660, 780), "TAVRIN_FIELD_CONTROLS_SCREENSHOT");
  // Tab goes from one field's inner control to the next (the padlocks take no focus); Alt+L locks the field.
  EXPECT_TRUE(run.Xdo({QStringLiteral("key"), QStringLiteral("Tab")}));
  // Two "focus " lines are wanted because the first can come from the window getting its initial
  // focus; one line alone would not show that Tab moved it.
  EXPECT_TRUE(QTest::qWaitFor([&] { return run.Lines().filter(QStringLiteral("focus ")).size() >= 2; }, 20000));
  const QStringList focused = run.Lines().filter(QStringLiteral("focus "));
  ASSERT_FALSE(focused.isEmpty());
  // The last line names the control Tab reached; mCheckBox in it would mean that a padlock took
  // the focus.
  EXPECT_FALSE(focused.constLast().contains(QLatin1String("mCheckBox"))) << focused.constLast().toStdString();
  EXPECT_TRUE(run.Xdo({QStringLiteral("key"), QStringLiteral("alt+l")}));
  // The pattern takes any field name between "lock" and "1", so the test does not depend on which
  // field Tab reached.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return !run.Lines().filter(QRegularExpression(QStringLiteral("^lock \\S+ 1$"))).isEmpty(); }, 20000))
      << run.Lines().join(QLatin1Char('|')).toStdString();
}

// Starts the gallery anew for each case, so no dialog sees what was typed into the one before. The
// picture is taken between Keys and Finish, while the dialog is filled in but still open. If Start
// fails, the skip leaves the whole test, not just that case.
TEST(TagEditorDialogs, OnADisplayEachEditDialogIsWorkedByKeysAndOKHandsBackWhatWasTyped)
{
  struct Case
  {
    const char *Kind;
    const char *Title;
    QList<QStringList> Keys;    // before the picture
    QList<QStringList> Finish;  // after it, ending in OK
    // The line expected from the gallery once OK is taken: "ok " and the values, as in "ok
    // CATALOG=A-1" for the name CATALOG and the value A-1.
    const char *Result;
    const char *KeepVariable;
  };
  const auto type = [](const char *AText) { return QStringList{QStringLiteral("type"), QString::fromUtf8(AText)}; };
  const auto key = [](const char *AKey) { return QStringList{QStringLiteral("key"), QString::fromLatin1(AKey)}; };
  // Empty Keys, as for comments, mean that the dialog has to hand back its starting values
  // unchanged. For artists, ctrl+Insert begins a new entry, "with" and "Herbie Hancock" go into
  // its two cells, and the result gains "with|Herbie Hancock|" after John Coltrane.
  const QList<Case> cases{
      {"txxx", "Add/Edit TXXX", {type("CATALOG"), key("Tab"), type("A-1")}, {key("Return")}, "ok CATALOG=A-1",
       "TAVRIN_TXXX_DIALOG_SCREENSHOT"},
      // A description another comment has: warned, and OK still goes.
      {"comment", "Comment", {type("Liner notes"), key("Tab"), type("Mono pressing")}, {key("Tab"), key("Return")},
       "ok Liner notes=Mono pressing", "TAVRIN_COMMENT_DIALOG_SCREENSHOT"},
      {"comments", "Edit Multiple Comments", {}, {key("Return")},
       "ok /Recorded live|Side A/Liner notes/Reissue of the 1959 album", "TAVRIN_COMMENTS_DIALOG_SCREENSHOT"},
      {"apic", "Attached Picture", {type("Back")}, {key("Return")}, "ok 3 Front cover.png=Back",
       "TAVRIN_APIC_DIALOG_SCREENSHOT"},
      {"artists", "Edit Multiple Artists",
       {key("ctrl+Insert"), type("with"), key("Return"), key("Right"), type("Herbie Hancock"), key("Return")},
       {key("Tab"), key("Return")}, "ok |Miles Davis|feat.|John Coltrane|with|Herbie Hancock|",
       "TAVRIN_ARTISTS_DIALOG_SCREENSHOT"},
      // The extract command's folder: Return does nothing while the folder typed is not there.
      {"destfolder", "Select Destination Folder", {type("/no/such/folder"), key("Return"), key("ctrl+a"), type("/tmp")},
       {key("Return")}, "ok /tmp/", "TAVRIN_DESTFOLDER_DIALOG_SCREENSHOT"},
  };
  for (const Case &c : cases) {
    // Puts the kind into each failure message of this round, as the lines below are the same for
    // all the cases.
    SCOPED_TRACE(c.Kind);
    TTagEditorGalleryRun run(tavrin::test::BuildPath(TAVRIN_TAG_SAVING_GALLERY));
    if (!run.Start({QStringLiteral("--dialog"), QString::fromLatin1(c.Kind)}))
      GTEST_SKIP() << "no Xvfb, xdotool or import";
    ASSERT_TRUE(run.WaitFor(QStringLiteral("ready")));
    ASSERT_TRUE(run.Focus(QString::fromUtf8(c.Title)));
    for (const QStringList &k : c.Keys)
      EXPECT_TRUE(run.Xdo(k));
    run.Shot(QSize(1024, 768), c.KeepVariable);
    for (const QStringList &k : c.Finish)
      EXPECT_TRUE(run.Xdo(k));
    // On a failure, the lines received so far are printed, joined by bars, which shows how far the
    // dialog got.
    EXPECT_TRUE(run.WaitFor(QString::fromUtf8(c.Result))) << run.Lines().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(run.WaitFor(QStringLiteral("closed 1")));
  }
}
