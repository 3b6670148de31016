// "Coverflow Sorting" on a virtual X display of 1024x768, worked by xdotool as a new user would: the keyboard
// starts in the first sort field (the album name on first use), Tab and an arrow key turn it descending, the
// second field takes a typed name, Alt+B chooses "Album - Artist", and Enter writes "default.xml" and makes it the
// active template. The window is this test program itself, run again with the child test's filter; it tells what
// happens in a report file. Set TAVRIN_COVERFLOW_SORT_SCREENSHOT to a file to keep the picture
// (docs/screenshots/coverflow-sorting.png).

#include "../ui/ProgramOnDisplay.h"

#include "../ui/FreshSettings.h"
#include "browser/coverflow/CoverflowSortForm.h"
#include "common/TestTranslation.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

// One program plays both sides: the fixture's test puts a report path in this variable and starts
// the same executable filtered to the child test, which shows the form. The child writes
// tab-separated lines (focus, place, sort1, sort2, ready, answer) and the parent polls them. The
// parent sends each key only after a line shows that the step before it took effect, so slow
// drawing delays the test instead of breaking it. The child skips itself when no report is asked
// for.
const char *const kCoverflowSortReport = "TAVRIN_COVERFLOW_SORT_REPORT";

TEST(CoverflowSortOnDisplayChild, ShowsTheWindow)
{
  test::TChildReport out(kCoverflowSortReport);
  if (!out.Asked())
    GTEST_SKIP() << "run by CoverflowSortOnDisplay";
  ASSERT_TRUE(out.IsOpen());
  auto say = [&](const QString &ALine) { out.Say(ALine); };
  test::UseFreshSettings();
  test::TestTranslation();
  // Connected before the form exists, so the focus it takes on opening is reported too. ANow is
  // null when no widget has the focus, and then there is no name to write.
  QObject::connect(qApp, &QApplication::focusChanged, qApp, [&](QWidget *, QWidget *ANow) {
    if (ANow)
      say(QStringLiteral("focus\t") + ANow->objectName());
  });
  bool done = false, ok = false;
  // The call returns while the form is still open; the answer comes later through the callback,
  // which sets the two flags above. The QPointer turns null if the form is deleted meanwhile.
  QPointer<TCoverflowSortForm> form = TCoverflowSortForm::ChangeCoverflowSort(nullptr, [&](bool AOk) {
    done = true;
    ok = AOk;
  });
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  const QRect frame = form->frameGeometry();
  say(QStringLiteral("place\t%1\t%2\t%3\t%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()));
  // The index is captured by value because the loop is over when a signal arrives. Report names
  // count from one, so SortComboBox(1) writes "sort2".
  for (int i = 0; i < 2; ++i)
    QObject::connect(form->SortComboBox(i), &QComboBox::currentTextChanged, qApp,
                     [&say, i](const QString &AText) { say(QStringLiteral("sort%1\t").arg(i + 1) + AText); });
  // The text was set before the connections above, so the starting value has to be written by
  // hand.
  say(QStringLiteral("sort1\t") + form->SortComboBox(0)->currentText());
  // This may repeat a focus line already written; that does no harm, since the parent compares the
  // newest one.
  if (QWidget *now = QApplication::focusWidget())
    say(QStringLiteral("focus\t") + now->objectName());
  // Written after the place, sort1 and focus lines, so a parent that has seen it finds those
  // already in the report.
  say(QStringLiteral("ready"));
  // The wait runs the event loop, and it is here that the parent's keys reach the form.
  ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 120000));
  const QString active = Glo()->Reg()->PREFS_ActiveCoverflowTemplate();
  TCoverflowTemplate saved;
  saved.LoadTemplate(active, true);
  const TCoverflowTemplateRecord r = saved.GetData();
  say(QStringLiteral("answer\t%1\t%2\t%3\t%4\t%5\t%6")
          .arg(ok)
          .arg(QFileInfo(active).fileName(), r.SortField1)
          .arg(r.Ascending1)
          .arg(r.SortField2)
          .arg(r.DisplayMode));
}

class CoverflowSortOnDisplay : public test::TProgramOnDisplay
{
protected:
  void SetUp() override { SetUpDisplay(QStringLiteral("1024x768x24"), QStringLiteral("cfsortdialog")); }
  bool Keys(const QString &AKey) const { return Xdo({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80"), AKey}); }
  QString Last(const QString &APrefix) const
  {
    // Searched from the end, so an older line with the same prefix never hides the current state.
    // No match gives an empty string.
    const QStringList l = Lines();
    for (qsizetype i = l.size() - 1; i >= 0; --i)
      if (l.at(i).startsWith(APrefix))
        return l.at(i);
    return QString();
  }
  bool WaitForLast(const QString &APrefix, const QString &AValue) const
  {
    // The whole line must match: "sort2" followed by a half-typed name does not end the wait.
    return QTest::qWaitFor([&] { return Last(APrefix) == APrefix + AValue; }, 15000);
  }
};

TEST_F(CoverflowSortOnDisplay, ANewUserChangesTheCoverOrderByKeyboard)
{
  // Needed only while the child starts, as it takes its environment at that moment. It is cleared
  // right after, so this process does not keep it.
  qputenv(kCoverflowSortReport, FReport.toLocal8Bit());
  StartProgram(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=CoverflowSortOnDisplayChild.ShowsTheWindow")});
  qunsetenv(kCoverflowSortReport);
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("ready"); }, 0, 60000));
  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), FindWindow(QStringLiteral("Coverflow Sorting"))}));
  EXPECT_EQ(Last(QStringLiteral("sort1\t")), QStringLiteral("sort1\tAlbum"));
  ASSERT_TRUE(WaitForLast(QStringLiteral("focus\t"), QStringLiteral("Sort1ComboBox")));
  ASSERT_TRUE(Keys(QStringLiteral("Tab")));
  ASSERT_TRUE(WaitForLast(QStringLiteral("focus\t"), QStringLiteral("Asc1RadioButton")));
  // In a radio button group an arrow key moves the check mark together with the focus, so this
  // step already chooses descending.
  ASSERT_TRUE(Keys(QStringLiteral("Right")));
  ASSERT_TRUE(WaitForLast(QStringLiteral("focus\t"), QStringLiteral("Desc1RadioButton")));
  // Alt+T reaches the second field; a typed name chooses it.
  ASSERT_TRUE(Keys(QStringLiteral("alt+t")));
  ASSERT_TRUE(WaitForLast(QStringLiteral("focus\t"), QStringLiteral("Sort2ComboBox")));
  // Four letters are enough: the wait below passes once the combo box has completed them to
  // "Publisher".
  ASSERT_TRUE(Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("Publ")}));
  ASSERT_TRUE(WaitForLast(QStringLiteral("sort2\t"), QStringLiteral("Publisher")));
  ASSERT_TRUE(Keys(QStringLiteral("alt+b")));
  ASSERT_TRUE(WaitForLast(QStringLiteral("focus\t"), QStringLiteral("CFAlbumArtistRadioButton")));

  QString place;
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l.startsWith(QLatin1String("place\t")); }, 0, 1000, &place));
  // Field 0 is the word "place", so x, y, width and height are fields 1 to 4.
  const QStringList f = place.split(QLatin1Char('\t'));
  const QRect frame(f[1].toInt(), f[2].toInt(), f[3].toInt(), f[4].toInt());
  EXPECT_TRUE(QRect(0, 0, 1024, 768).contains(frame)) << "does not fit 1024x768";
  // Cut to the screen, so the picture and its size check still work when the check above fails.
  const QRect crop = frame & QRect(0, 0, 1024, 768);
  const QString shot = FFolder + QStringLiteral("/coverflow-sorting.png");
  ASSERT_TRUE(test::DisplayTool(FDisplay, QStringLiteral("import"),
                                {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                                 QStringLiteral("%1x%2+%3+%4").arg(crop.width()).arg(crop.height()).arg(crop.x()).arg(crop.y()),
                                 QStringLiteral("+repage"), shot})
                  .has_value());
  EXPECT_EQ(QImage(shot).size(), crop.size());
  if (const QString keep = qEnvironmentVariable("TAVRIN_COVERFLOW_SORT_SCREENSHOT"); !keep.isEmpty()) {
    // QFile::copy does not overwrite, so an older picture has to go first.
    QFile::remove(keep);
    EXPECT_TRUE(QFile::copy(shot, keep));
  }

  // Enter is OK: "default.xml" holds the choices and is the active template.
  ASSERT_TRUE(Keys(QStringLiteral("Return")));
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l.startsWith(QLatin1String("answer\t")); }, 0, 30000));
  // In order: OK pressed, file name, album name, 0 for descending, the field that "Publisher"
  // stands for, and 1 for "Album - Artist".
  EXPECT_EQ(Last(QStringLiteral("answer\t")),
            QStringLiteral("answer\t1\tdefault.xml\ttblAlbums.AlbumName\t0\ttblAlbums.AlbumLabel\t1"));
  // An exit code of 0 also means that the child's own checks passed.
  ASSERT_TRUE(FProgram.waitForFinished(30000));
  EXPECT_EQ(FProgram.exitCode(), 0);
}

} // namespace
} // namespace tavrin
