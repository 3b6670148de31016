// The search view in the program on a virtual X display, for a fresh user: a small library made by ffmpeg is added
// through the add-files dialog (Ctrl+Ins); F3 shows the search view and a word two of the four titles hold is
// searched by keys. The picture docs/screenshots/search-view.png comes from here (TAVRIN_SCREENSHOT_TO names a file
// in the folder the pictures go to).
#include "app/ProgramRun.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QtCore/qtestsupport_core.h>

#include <memory>
#include <optional>

#include <signal.h>

namespace tavrin::test {
namespace {

class SearchViewOnDisplayTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { Desktop.Start(QStringLiteral("1280x800x24"), TWindowManager::None); }
  static void TearDownTestSuite() { Desktop.Stop(); }
  static const QString &Display() { return Desktop.Display; }
  std::optional<QString> Xdo(const QStringList &args) { return DisplayTool(Display(), QStringLiteral("xdotool"), args); }
  bool Keys(const QStringList &keys)
  {
    return Xdo(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")} + keys).has_value();
  }
  bool Type(const QString &text)
  {
    return Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text}).has_value();
  }
  // The program's visible window of that title that has the keyboard; empty when none does within 20 s.
  QString FocusedWindow(TProgramRun &run, const QString &title)
  {
    QString found;
    const bool focused = QTest::qWaitFor(
        [&] {
          found = Xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--all"),
                       QStringLiteral("--pid"), QString::number(run.Process().processId()), QStringLiteral("--name"),
                       title})
                      .value_or(QString())
                      .split(QLatin1Char('\n'))
                      .first()
                      .trimmed();
          return !found.isEmpty() && Xdo({QStringLiteral("getwindowfocus")}).value_or(QString()).trimmed() == found;
        },
        20000);
    return focused ? found : QString();
  }
  // A picture of a window once two pictures in a row are the same.
  void Picture(const QString &window, const QString &name)
  {
    const QByteArray keep = qgetenv("TAVRIN_SCREENSHOT_TO");
    if (keep.isEmpty() || !HaveProgram(QStringLiteral("import")))
      return;
    const QString path = QDir(QFileInfo(QString::fromLocal8Bit(keep)).absolutePath()).filePath(name);
    QImage last;
    const bool settled = QTest::qWaitFor(
        [&] {
          DisplayTool(Display(), QStringLiteral("import"),
                      {QStringLiteral("-display"), Display(), QStringLiteral("-window"), window, path});
          // The pixels, not the file: the picture file carries the time it was taken.
          const QImage now(path);
          const bool same = !now.isNull() && now == last;
          last = now;
          return same;
        },
        10000);
    EXPECT_TRUE(settled) << name.toStdString();
  }
  QString WindowNames(TProgramRun &run)
  {
    QStringList names;
    for (const QString &w : VisibleWindows(Display(), run))
      names << Xdo({QStringLiteral("getwindowname"), w}).value_or(QString()).trimmed();
    return names.join(u',');
  }
  static TDesktopOnDisplay Desktop;
};
TDesktopOnDisplay SearchViewOnDisplayTest::Desktop;

TEST_F(SearchViewOnDisplayTest, AWordSearchedByKeys)
{
  if (Display().isEmpty())
    GTEST_SKIP() << "no Xvfb or xdotool";
  if (!HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "no ffmpeg";
  QTemporaryDir music;
  ASSERT_TRUE(music.isValid());
  const struct
  {
    const char *Title;
    const char *Genre;
  } tracks[] = {{"Blue Moon", "Jazz"}, {"Moon River", "Pop"}, {"Sunrise", "Jazz"}, {"Rainfall", "Rock"}};
  int n = 0;
  for (const auto &t : tracks) {
    QByteArray err;
    const QString file = music.filePath(QStringLiteral("%1 Track.mp3").arg(++n, 2, 10, QLatin1Char('0')));
    ASSERT_EQ(RunProgram(QStringLiteral("ffmpeg"),
                         {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                          QStringLiteral("-i"), QStringLiteral("sine=frequency=%1:duration=1").arg(220 * n),
                          QStringLiteral("-metadata"), QStringLiteral("title=") + QLatin1String(t.Title),
                          QStringLiteral("-metadata"), QStringLiteral("genre=") + QLatin1String(t.Genre),
                          QStringLiteral("-metadata"), QStringLiteral("artist=Generator"), file},
                         nullptr, &err, 60000),
              0)
        << err.constData();
  }

  std::unique_ptr<TProgramRun> run = Desktop.Program(QString());
  run->Start();
  ASSERT_TRUE(run->WaitForJournal(QStringLiteral("MainForm: Notifications enabled"))) << qPrintable(run->JournalText());
  const QString window = MainWindowOf(Display(), *run);
  ASSERT_FALSE(window.isEmpty()) << "no main window mapped";

  // The library: the add command's dialog, the folder typed into its folder line.
  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window, QStringLiteral("key"),
                   QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+Insert")})
                  .has_value());
  ASSERT_FALSE(FocusedWindow(*run, QStringLiteral("^Add Files To Library$")).isEmpty());
  ASSERT_TRUE(Keys({QStringLiteral("Tab")}));
  ASSERT_TRUE(Type(music.path()));
  ASSERT_TRUE(Keys({QStringLiteral("Return")}));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return run->JournalText().contains(QStringLiteral("(RefreshConnection) Connected")); }, 60000))
      << run->JournalText().right(3000).toStdString();
  // The job's closing message takes the keyboard; Return closes it.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QString focus = Xdo({QStringLiteral("getwindowfocus")}).value_or(QString()).trimmed();
        return !focus.isEmpty() && focus != window && VisibleWindows(Display(), *run).contains(focus);
      },
      20000))
      << WindowNames(*run).toStdString();
  ASSERT_TRUE(Keys({QStringLiteral("Return")}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return VisibleWindows(Display(), *run).size() == 1; }, 20000))
      << WindowNames(*run).toStdString();

  // F3, then the word: Alt+S reaches the search line, Return searches.
  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window, QStringLiteral("key"),
                   QStringLiteral("--clearmodifiers"), QStringLiteral("F3")})
                  .has_value());
  ASSERT_TRUE(run->WaitForJournal(QStringLiteral("TavrinBrowserViewFrame.ViewChanged SimpleSearch")))
      << run->JournalText().right(3000).toStdString() << "\n"
      << WindowNames(*run).toStdString();
  ASSERT_TRUE(Keys({QStringLiteral("alt+s")}));
  ASSERT_TRUE(Type(QStringLiteral("moon")));
  const int searches = int(run->JournalText().count(QStringLiteral("TSimpleSearchBrowserViewFrame.ExecSearch")));
  ASSERT_TRUE(Keys({QStringLiteral("Return")}));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return run->JournalText().count(QStringLiteral("TSimpleSearchBrowserViewFrame.ExecSearch")) > searches; },
      20000))
      << run->JournalText().right(3000).toStdString();
  // The list loads what the search cast (the tracks themselves are checked on both engines in tests/query).
  ASSERT_TRUE(run->WaitForJournal(QStringLiteral("TDatabaseBrowserFileListView.UpdateListViewContents")));
  Picture(window, QStringLiteral("search-view.png"));

  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
}

} // namespace
} // namespace tavrin::test
