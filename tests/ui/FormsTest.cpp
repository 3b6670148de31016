// Form bases, progress windows, message boxes and result windows, offscreen.
#include "core/settings/RegTavrin.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "platform/registry/Registry.h"
#include "ui/controls/MarqueeBar.h"
#include "ui/forms/InformationResultForm.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/forms/ProgressForms.h"
#include "ui/forms/UIBaseForm.h"

#include "FreshSettings.h"
#include "common/TestSupport.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

using namespace tavrin;

namespace {

// Window sizes and remembered answers live in the settings, so each test starts with fresh hives.
// Otherwise a size or a ticked answer kept by one test would change the next.
class FormsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    test::UseFreshSettings();
  }
  // The interceptor is global and may hold references to a test's local variables, so it must be
  // gone before the next test can show a message.
  void TearDown() override { SetMessageInterceptor({}); }

  // Gives a null string when the key or the value is missing, so a window that was never stored
  // reads as empty.
  static QString FormsEx(const QString &name)
  {
    TRegistry reg(HKEY_CURRENT_USER);
    if (!reg.OpenKeyReadOnly(TRegTavrin::KeyPath(QStringLiteral("FormsEx"))) || !reg.ValueExists(name))
      return QString();
    return reg.ReadString(name);
  }
  static void SetFormsEx(const QString &name, const QString &value)
  {
    TRegTavrin().WriteStringValue(TRegTavrin::KeyPath(QStringLiteral("FormsEx")), name, value);
  }
};

// A minimal form with a designed size of 500 by 400. AfterConstruction comes last because it works
// on what the constructor has set up: the header takes its caption from the title, and a stored
// size replaces the designed one. Called before resize, the stored size would be overwritten.
class ToolForm : public TUIBaseForm
{
public:
  ToolForm(const QString &name, bool fixed) : TUIBaseForm(nullptr, name)
  {
    setWindowTitle(QStringLiteral("Designed"));
    resize(500, 400);
    if (fixed)
      setFixedSize(500, 400);
    AfterConstruction();
  }
};

} // namespace

TEST_F(FormsTest, SizesRememberedPerWindow)
{
  // The stored text has one value per line: width, height, then 1 for maximized or 0 for normal.
  // So 640, 480, 0 opens a normal window of 640 by 480, and a text without the third line sets the
  // size only.
  struct Row
  {
    const char *name;
    QString stored;
    bool fixed;
    QSize expected;
    bool maximized;
  } rows[] = {
      {"sizeable takes the stored size", QStringLiteral("640\r\n480\r\n0\r\n"), false, QSize(640, 480), false},
      {"two lines leave the state", QStringLiteral("600\r\n450"), false, QSize(600, 450), false},
      {"fixed border ignores it", QStringLiteral("640\r\n480\r\n0\r\n"), true, QSize(500, 400), false},
      {"maximized flag", QStringLiteral("610\r\n470\r\n1\r\n"), false, QSize(610, 470), true},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    // Must be written before the form is built, since the form reads it during construction.
    SetFormsEx(QStringLiteral("SizeForm"), r.stored);
    {
      ToolForm form(QStringLiteral("SizeForm"), r.fixed);
      EXPECT_EQ(form.isMaximized() || (form.windowState() & Qt::WindowMaximized), r.maximized);
      // The size is compared only for windows in the normal state. For the maximized row the state
      // alone counts.
      if (!r.maximized) {
        EXPECT_EQ(form.size(), r.expected);
      }
    }
    // Destruction stores the size of every window, sizeable or not.
    EXPECT_FALSE(FormsEx(QStringLiteral("SizeForm")).isEmpty());
  }
}

// A window closed while maximized stores its normal size of 700 by 500 and changes only the third
// line from 0 to 1. If it stored the maximized size, there would be no normal size left to go back
// to at the next start.
TEST_F(FormsTest, ClosedMaximizedKeepsTheNormalSize)
{
  SetFormsEx(QStringLiteral("MaxForm"), QStringLiteral("700\r\n500\r\n0\r\n"));
  {
    ToolForm form(QStringLiteral("MaxForm"), false);
    form.show();
    form.showMaximized();
  }
  EXPECT_EQ(FormsEx(QStringLiteral("MaxForm")), QStringLiteral("700\r\n500\r\n1\r\n"));
}

TEST_F(FormsTest, HeaderShowsTheCaptionAndOpeningStopsTheScan)
{
  int kills = 0;
  // The killer is static and refers to the local counter, so it is cleared at the end of the test.
  // A form opened later would otherwise write to a variable that no longer exists.
  TUIBaseForm::SetAutoScanKiller([&] { ++kills; });
  {
    ToolForm form(QStringLiteral("AnyToolForm"), false);
    EXPECT_EQ(form.ToolNameLabel()->text(), QStringLiteral("Designed"));
    EXPECT_EQ(form.ToolNameLabel()->font().family(), QStringLiteral("Arial"));
  }
  EXPECT_EQ(kills, 1);
  { ToolForm startupError(QStringLiteral("StartupErrorForm"), false); }
  EXPECT_EQ(kills, 1) << "the start-up error window can come before the command module";
  TUIBaseForm::SetAutoScanKiller({});
}

TEST_F(FormsTest, NewProgressCallSequences)
{
  // Drops a window that an earlier test may have left, so the check for no instance starts from a
  // known state.
  TNewProgressForm::DeleteProgress();
  TNewProgressForm::UpdateProgress(QStringLiteral("a.mp3"));
  EXPECT_EQ(TNewProgressForm::Instance(), nullptr) << "an update without a window makes none";

  TNewProgressForm::ShowProgressDialog(10, ptDeleteTags, false);
  TNewProgressForm *f = TNewProgressForm::Instance();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->CancelButton()->isHidden());
  // Each update moves the bar by one step and shows the latest name: two calls give the value 2
  // and b.mp3.
  TNewProgressForm::UpdateProgress(QStringLiteral("a.mp3"));
  TNewProgressForm::UpdateProgress(QStringLiteral("b.mp3"));
  EXPECT_EQ(f->ProgressBar()->value(), 2);
  EXPECT_EQ(f->FilenameLabel()->text(), QStringLiteral("b.mp3"));
  TNewProgressForm::ShowProgressDialog(5, ptReport, true);
  // Since the window is reused, the pointer f stays valid through all the calls up to
  // DeleteProgress, while the count restarts at 0 with the new maximum.
  EXPECT_EQ(TNewProgressForm::Instance(), f) << "the instance is reused";
  EXPECT_EQ(f->ProgressBar()->value(), 0);
  EXPECT_EQ(f->ProgressBar()->maximum(), 5);
  EXPECT_EQ(f->ProgressType, ptReport);

  // An empty counter text hides both the counter and the bar, yet the maximum of 9 is still taken
  // over. The next call passes -1, which keeps that 9 but does not bring the bar back. It shows
  // again only with a counter text and a real maximum together.
  TNewProgressForm::UpdateProgressEx(QStringLiteral("x"), 3, 9, QString());
  EXPECT_TRUE(f->FileCounterLabel()->isHidden());
  EXPECT_TRUE(f->ProgressBar()->isHidden());
  TNewProgressForm::UpdateProgressEx(QStringLiteral("x"), 3, -1, QStringLiteral("3 of 9"));
  EXPECT_EQ(f->ProgressBar()->maximum(), 9) << "-1 keeps the maximum";
  EXPECT_TRUE(f->ProgressBar()->isHidden());
  TNewProgressForm::UpdateProgressEx(QStringLiteral("x"), 4, 9, QStringLiteral("4 of 9"));
  EXPECT_FALSE(f->ProgressBar()->isHidden());

  int cancelled = 0;
  // The cancel handler is given to a window that already exists, so showing it again must install
  // the new handler.
  TNewProgressForm::ShowProgressDialog(5, ptReport, true, [&] { ++cancelled; });
  f->CancelButton()->click();
  EXPECT_EQ(cancelled, 1);
  TNewProgressForm::DeleteProgress();
  EXPECT_EQ(TNewProgressForm::Instance(), nullptr);
}

TEST_F(FormsTest, VoidProgressKeepsTextsOfKindsItDoesNotShow)
{
  TVoidProgressForm::ShowProgressDialog(ptReport);
  TVoidProgressForm *f = TVoidProgressForm::Instance();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->MarqueeBar()->Active());
  EXPECT_EQ(f->ProgressType, ptReport);
  f->HeaderLabel()->setText(QStringLiteral("previous"));
  // The window has no text for this kind, so the call leaves both the type and the header as they
  // were. The marker text "previous" would reveal a header that was cleared or rewritten.
  TVoidProgressForm::ShowProgressDialog(ptRepairMP3);
  EXPECT_EQ(f->ProgressType, ptReport);
  EXPECT_EQ(f->HeaderLabel()->text(), QStringLiteral("previous"));
  TVoidProgressForm::DeleteProgress();
}

// The shared progress windows are held beyond any owner: they go as the application's loop ends, not after the
// application (a window deleted then crashed the program's end).
TEST_F(FormsTest, SharedProgressWindowsGoWhenTheLoopEnds)
{
  TNewProgressForm::ShowProgressDialog(3, ptReport, false);
  TVoidProgressForm::ShowProgressDialog(ptReport);
  ASSERT_NE(TNewProgressForm::Instance(), nullptr);
  ASSERT_NE(TVoidProgressForm::Instance(), nullptr);
  // The quit is queued before exec because exec blocks. It runs as soon as the loop starts, so the
  // loop ends at once and the clean-up tied to its end takes place.
  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  QApplication::exec();
  EXPECT_EQ(TNewProgressForm::Instance(), nullptr);
  EXPECT_EQ(TVoidProgressForm::Instance(), nullptr);
  TNewProgressForm::UpdateProgress(QStringLiteral("a.mp3"));
  EXPECT_EQ(TNewProgressForm::Instance(), nullptr) << "what comes after makes no window";
}

TEST_F(FormsTest, SmallProgressParameters)
{
  auto *f = new TSmallProgressForm();
  f->SetParams(1, 10, QStringLiteral("Working"), QStringLiteral("Copy"));
  EXPECT_EQ(f->windowTitle(), QStringLiteral("Copy"));
  EXPECT_EQ(f->ProgressBar()->minimum(), 1);
  // The minimum is set to 0 by hand so that the next call can be told apart: had SetParams applied
  // its first argument again, the minimum would be 2.
  f->ProgressBar()->setMinimum(0);
  f->SetParams(2, 10, QStringLiteral("Working"), QString());
  EXPECT_EQ(f->ProgressBar()->minimum(), 0) << "the same maximum keeps the minimum";
  // After SetParams with 2, one UpdateUI reads as item 3 of 10.
  f->UpdateUI();
  EXPECT_EQ(f->StaticLabel()->text(), QStringLiteral("Item 3 of 10"));
  // A maximum of -1 means the length is unknown, so the bar is hidden, and the Cancel button with
  // it.
  f->SetParams(0, -1, QStringLiteral("t"), QString());
  EXPECT_TRUE(f->ProgressBar()->isHidden());
  EXPECT_TRUE(f->CancelButton()->isHidden());
  delete f;
}

TEST_F(FormsTest, EscapeOverTheSmallProgressWindowActsOnlyWhereItOffersCancel)
{
  for (const bool cancel : {false, true}) {
    // A QPointer turns null if the form deletes itself when rejected. That is why f is tested
    // before each later use, and why the delete at the end does no harm in that case.
    QPointer<TSmallProgressForm> f = new TSmallProgressForm();
    f->ShowMarquee(cancel);
    bool rejected = false;
    QObject::connect(f, &QDialog::rejected, [&rejected] { rejected = true; });
    // Unlike exec, open returns at once, so the test can go on and send the key itself.
    f->open();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the outcome can be checked on the next line
    // without running an event loop.
    QCoreApplication::sendEvent(f, &escape);
    EXPECT_EQ(rejected, cancel);
    EXPECT_EQ(f && f->isVisible(), !cancel);
    if (f && f->isVisible()) {
      // The job's end closes it all the same.
      f->close();
      EXPECT_FALSE(f->isVisible());
    }
    delete f;
  }
}

// The interceptor stands in for the dialog and counts how often one would have been shown. It
// reads next by reference, so changing next changes the following answers. The second member of
// next is the tick for not asking again.
TEST_F(FormsTest, DontShowAgainKeepsOnlyTheDefaultAnswer)
{
  int shown = 0;
  TMessageAnswer next{mrNo, true};
  SetMessageInterceptor([&](const TMessageRequest &r) {
    ++shown;
    EXPECT_TRUE(r.HasCheckBox);
    return next;
  });
  const QString msg = QStringLiteral("Really go on?");
  const auto ask = [&] {
    // mrYes is the default answer here, the only one a tick can make permanent. The title "Go On"
    // also names the stored state.
    return DSAMessageDlgEx(msg, mtConfirmation, QMessageBox::Yes | QMessageBox::No, mrYes, QStringLiteral("Go On"),
                           QString());
  };
  EXPECT_EQ(ask(), mrNo);
  EXPECT_EQ(ask(), mrNo) << "No with the tick is not remembered: a refusal never turns into the default";
  EXPECT_EQ(shown, 2);
  next = {mrYes, true};
  // The first Yes comes from the dialog and is stored. The second comes from the store, so the
  // count stays at 3.
  EXPECT_EQ(ask(), mrYes);
  EXPECT_EQ(ask(), mrYes);
  EXPECT_EQ(shown, 3) << "Yes with the tick is remembered";
  EXPECT_TRUE(DSAConfirm(msg, QStringLiteral("Go On"))) << "the kept Yes is a Yes";
  EXPECT_EQ(shown, 3);
  // The state says whether the question is still shown, so false means it is suppressed.
  EXPECT_FALSE(DSAIdentsGetState(DSADefaultStorage(), QStringLiteral("Go On")));
  // The settings dialog's "Restore Warnings" deletes the key.
  {
    TRegistry reg(HKEY_CURRENT_USER);
    reg.DeleteKey(DSADefaultStorage());
  }
  // With the key gone the question is asked again, which raises the count to 4.
  EXPECT_EQ(ask(), mrYes);
  EXPECT_EQ(shown, 4);
  // A title of nothing but punctuation and an empty storage path are both refused with an
  // exception, so neither can be used to store an answer.
  EXPECT_THROW(DSAIdentsGetState(DSADefaultStorage(), QStringLiteral("?!.,")), Exception);
  EXPECT_THROW(DSAIdentsSetState(QString(), QStringLiteral("x"), true), Exception);
}

TEST_F(FormsTest, ResultWindowFiltersAndSaves)
{
  TInformationResultForm form;
  const QList<TInformationItem> items = {{irtAdded, QStringLiteral("a.mp3")},
                                         {irtInformation, QStringLiteral("info")},
                                         {irtWarning, QStringLiteral("warn")},
                                         {irtError, QStringLiteral("bad")}};
  form.FillMTP(items, {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(form.VST()->topLevelItemCount(), 4);
  // Added files are written as the bare name, while the other three kinds get a prefix that tells
  // them apart in plain text.
  EXPECT_EQ(form.SaveLines(), (QStringList{QStringLiteral("a.mp3"), QStringLiteral("INFO: info"),
                                           QStringLiteral("WARNING: warn"), QStringLiteral("ERROR: bad")}));
  form.SetFilter(irtError);
  // An assertion that stops the test, because topLevelItem(0) gives a null pointer on an empty
  // list and the next line uses it.
  ASSERT_EQ(form.VST()->topLevelItemCount(), 1);
  EXPECT_EQ(form.VST()->topLevelItem(0)->background(0).color(), ToQColor(0xEFEFFF));
  // As a filter, irtNone means no restriction: all four rows return and the combo box goes to its
  // first entry.
  form.SetFilter(irtNone);
  EXPECT_EQ(form.VST()->topLevelItemCount(), 4);
  EXPECT_EQ(form.FilterComboBox()->currentIndex(), 0);
  const QString file = test::MakeTempDir() + QStringLiteral("/result.txt");
  // The filter is back at irtNone here, so the file holds all four lines. Each ends with a line
  // feed, the last one included.
  ASSERT_TRUE(form.SaveToFile(file));
  EXPECT_EQ(test::ReadAll(file), QByteArray("a.mp3\nINFO: info\nWARNING: warn\nERROR: bad\n"));
}
