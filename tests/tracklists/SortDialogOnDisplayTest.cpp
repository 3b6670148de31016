// "Sorting & Grouping" on a virtual X display of 1024x768, worked by xdotool as a user would: the first sort
// level takes the typed name of a column, Tab and an arrow key turn it descending, Alt+G reaches the grouping, a
// typed name chooses it, Enter stores the choices. The window is this test program itself, run again with the
// child test's filter; it tells what happens in a report file. Set TAVRIN_SORT_DIALOG_SCREENSHOT to a file to
// keep the picture (docs/screenshots/sort-dialog.png).

#include "../ui/ProgramOnDisplay.h"

#include "../ui/FreshSettings.h"
#include "common/TestTranslation.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "tracklists/dialogs/FileListSortForm.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

const char *const kSortDialogReport = "TAVRIN_SORT_DIALOG_REPORT";

// The window's side, run only as the program the display test starts.
TEST(SortDialogOnDisplayChild, ShowsTheWindow)
{
  test::TChildReport out(kSortDialogReport);
  if (!out.Asked())
    GTEST_SKIP() << "run by SortDialogOnDisplay";
  ASSERT_TRUE(out.IsOpen());
  auto say = [&](const QString &ALine) { out.Say(ALine); };
  test::UseFreshSettings();
  test::TestTranslation();
  TTavrinSession::GetInstance()->SetMusicExplorerView(mevDatabase);
  // Every move of the keyboard focus, from the window's first showing on.
  QObject::connect(qApp, &QApplication::focusChanged, qApp, [&](QWidget *, QWidget *ANow) {
    if (ANow)
      say(QStringLiteral("focus\t") + ANow->objectName());
  });
  bool done = false, ok = false;
  QPointer<TFileListSortForm> form = TFileListSortForm::ChangeFileListSort(nullptr, [&](bool AOk) {
    done = true;
    ok = AOk;
  });
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  const QRect frame = form->frameGeometry();
  say(QStringLiteral("place\t%1\t%2\t%3\t%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()));
  QObject::connect(form->SortComboBox(0), &QComboBox::currentTextChanged, qApp,
                   [&](const QString &AText) { say(QStringLiteral("sort1\t") + AText); });
  QObject::connect(form->GroupingComboBox(), &QComboBox::currentTextChanged, qApp,
                   [&](const QString &AText) { say(QStringLiteral("group\t") + AText); });
  if (QWidget *now = QApplication::focusWidget())
    say(QStringLiteral("focus\t") + now->objectName());
  say(QStringLiteral("ready"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 120000));
  TRegTavrin &reg = *Glo()->Reg();
  say(QStringLiteral("answer\t%1\t%2\t%3\t%4\t%5")
          .arg(ok)
          .arg(reg.SortField1())
          .arg(reg.AscendingSort1())
          .arg(reg.GroupField1())
          .arg(reg.AscendingGroup1()));
}

class SortDialogOnDisplay : public test::TProgramOnDisplay
{
protected:
  void SetUp() override { SetUpDisplay(QStringLiteral("1024x768x24"), QStringLiteral("sortdialog")); }
  bool Keys(const QString &AKey) const
  {
    return Xdo({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80"), AKey});
  }
  bool Type(const QString &AText) const
  {
    return Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("80"), AText});
  }
  QString Last(const QString &APrefix) const
  {
    const QStringList l = Lines();
    for (qsizetype i = l.size() - 1; i >= 0; --i)
      if (l.at(i).startsWith(APrefix))
        return l.at(i);
    return QString();
  }
  bool WaitForLast(const QString &APrefix, const QString &AValue) const
  {
    return QTest::qWaitFor([&] { return Last(APrefix) == APrefix + AValue; }, 15000);
  }
};

TEST_F(SortDialogOnDisplay, AUserSortsAndGroupsByKeyboard)
{
  qputenv(kSortDialogReport, FReport.toLocal8Bit());
  StartProgram(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=SortDialogOnDisplayChild.ShowsTheWindow")});
  qunsetenv(kSortDialogReport);
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("ready"); }, 0, 60000));
  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), FindWindow(QStringLiteral("Sorting & Grouping"))}));
  // The keyboard starts in the first sort level; a column's first letters choose it.
  ASSERT_TRUE(WaitForLast(QStringLiteral("focus\t"), QStringLiteral("Sort1ComboBox")));
  ASSERT_TRUE(Type(QStringLiteral("Album")));
  ASSERT_TRUE(WaitForLast(QStringLiteral("sort1\t"), QStringLiteral("Album"))) << Last(QStringLiteral("sort1\t")).toStdString();
  // Tab to its direction, an arrow key turns it descending.
  ASSERT_TRUE(Keys(QStringLiteral("Tab")));
  ASSERT_TRUE(WaitForLast(QStringLiteral("focus\t"), QStringLiteral("Asc1RadioButton")));
  ASSERT_TRUE(Keys(QStringLiteral("Right")));
  ASSERT_TRUE(WaitForLast(QStringLiteral("focus\t"), QStringLiteral("Desc1RadioButton")));
  // Alt+G reaches the grouping.
  ASSERT_TRUE(Keys(QStringLiteral("alt+g")));
  ASSERT_TRUE(WaitForLast(QStringLiteral("focus\t"), QStringLiteral("GroupingComboBox")));
  ASSERT_TRUE(Type(QStringLiteral("Genre")));
  ASSERT_TRUE(WaitForLast(QStringLiteral("group\t"), QStringLiteral("Genre")));

  // The window fits the screen; its picture.
  ShootReportedWindow(QSize(1024, 768), QStringLiteral("sort-dialog.png"), "TAVRIN_SORT_DIALOG_SCREENSHOT");

  // Enter is OK: the choices are stored.
  ASSERT_TRUE(Keys(QStringLiteral("Return")));
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l.startsWith(QLatin1String("answer\t")); }, 0, 30000));
  EXPECT_EQ(Last(QStringLiteral("answer\t")), QStringLiteral("answer\t1\tcn_album\t0\tcn_genre\t1"));
  ASSERT_TRUE(FProgram.waitForFinished(30000));
  EXPECT_EQ(FProgram.exitCode(), 0);
}

} // namespace
} // namespace tavrin
