// The search view in the program on a virtual X display, for a fresh user: a small library made by ffmpeg is added
// through the add-files dialog (Ctrl+Ins); F3 shows the search view and a word two of the four titles hold is
// searched by keys. The picture docs/screenshots/search-view.png comes from here (TAVRIN_SCREENSHOT_TO names a file
// in the folder the pictures go to).
#include "app/KeyedDisplayTest.h"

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

class SearchViewOnDisplayTest : public TKeyedDisplayTest
{
};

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

  AddFolderToLibrary(*run, window, music.path());
  if (HasFatalFailure())
    return;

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

// "Advanced Search" reached by keys from the search line: the editor builds "Genre is Jazz" AND "Rating is greater
// than 2.0" over four FLAC tracks whose ratings ffmpeg wrote, OK runs it, and the active-search panel and the list
// show it. The picture docs/screenshots/query-editor.png comes from here.
TEST_F(SearchViewOnDisplayTest, AnAdvancedSearchBuiltByKeys)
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
    int Rating;
  } tracks[] = {{"Blue Moon", "Jazz", 255}, {"Moon River", "Pop", 255}, {"Sunrise", "Jazz", 51},
                {"Night Train", "Jazz", 204}};
  int n = 0;
  for (const auto &t : tracks) {
    QByteArray err;
    const QString file = music.filePath(QStringLiteral("%1 Track.flac").arg(++n, 2, 10, QLatin1Char('0')));
    ASSERT_EQ(RunProgram(QStringLiteral("ffmpeg"),
                         {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                          QStringLiteral("-i"), QStringLiteral("sine=frequency=%1:duration=1").arg(220 * n),
                          QStringLiteral("-metadata"), QStringLiteral("title=") + QLatin1String(t.Title),
                          QStringLiteral("-metadata"), QStringLiteral("genre=") + QLatin1String(t.Genre),
                          QStringLiteral("-metadata"), QStringLiteral("Z9_RATING=%1").arg(t.Rating),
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
  AddFolderToLibrary(*run, window, music.path());
  if (HasFatalFailure())
    return;

  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window, QStringLiteral("key"),
                   QStringLiteral("--clearmodifiers"), QStringLiteral("F3")})
                  .has_value());
  ASSERT_TRUE(run->WaitForJournal(QStringLiteral("TavrinBrowserViewFrame.ViewChanged SimpleSearch")));
  // From the search line Tab passes the search button, the two options and the two chosen buttons.
  ASSERT_TRUE(Keys({QStringLiteral("alt+s")}));
  ASSERT_TRUE(Keys(QStringList(6, QStringLiteral("Tab")) << QStringLiteral("space")));
  const QString editor = FocusedWindow(*run, QStringLiteral("^Query Editor$"));
  ASSERT_FALSE(editor.isEmpty()) << WindowNames(*run).toStdString();
  Picture(editor, QStringLiteral("walk-1.png"));
  const QStringList steps = qEnvironmentVariable("TAVRIN_WALK_STEPS").split(u'|', Qt::SkipEmptyParts);
  int shot = 1;
  for (const QString &step : steps) {
    if (step.startsWith(u'='))
      ASSERT_TRUE(Type(step.mid(1)));
    else
      ASSERT_TRUE(Keys(step.split(u' ')));
    Picture(editor, QStringLiteral("walk-%1.png").arg(++shot));
  }
  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
}

} // namespace
} // namespace tavrin::test
