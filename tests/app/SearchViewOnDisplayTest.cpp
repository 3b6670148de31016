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

#include <initializer_list>
#include <memory>
#include <optional>

#include <signal.h>

namespace tavrin::test {
namespace {

class SearchViewOnDisplayTest : public TKeyedDisplayTest
{
};

struct TGeneratedTrack
{
  const char *Title;
  const char *Genre;
  int Rating = 0;  // the program's own rating tag (0 to 255), FLAC only
};

// One second of a tone per track, tagged by ffmpeg, into AFolder as "01 Track.<AExtension>" and on.
void GenerateTracks(const QTemporaryDir &AFolder, const QString &AExtension, std::initializer_list<TGeneratedTrack> ATracks)
{
  int n = 0;
  for (const TGeneratedTrack &t : ATracks) {
    QByteArray err;
    const QString file = AFolder.filePath(QStringLiteral("%1 Track.").arg(++n, 2, 10, QLatin1Char('0')) + AExtension);
    QStringList args{QStringLiteral("-v"),        QStringLiteral("error"),
                     QStringLiteral("-f"),        QStringLiteral("lavfi"),
                     QStringLiteral("-i"),        QStringLiteral("sine=frequency=%1:duration=1").arg(220 * n),
                     QStringLiteral("-metadata"), QStringLiteral("title=") + QLatin1String(t.Title),
                     QStringLiteral("-metadata"), QStringLiteral("genre=") + QLatin1String(t.Genre),
                     QStringLiteral("-metadata"), QStringLiteral("artist=Generator")};
    if (t.Rating > 0)
      args << QStringLiteral("-metadata") << QStringLiteral("Z9_RATING=%1").arg(t.Rating);
    ASSERT_EQ(RunProgram(QStringLiteral("ffmpeg"), args << file, nullptr, &err, 60000), 0) << err.constData();
  }
}

TEST_F(SearchViewOnDisplayTest, AWordSearchedByKeys)
{
  if (Display().isEmpty())
    GTEST_SKIP() << "no Xvfb or xdotool";
  if (!HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "no ffmpeg";
  QTemporaryDir music;
  ASSERT_TRUE(music.isValid());
  GenerateTracks(music, QStringLiteral("mp3"),
                 {{"Blue Moon", "Jazz"}, {"Moon River", "Pop"}, {"Sunrise", "Jazz"}, {"Rainfall", "Rock"}});
  if (HasFatalFailure())
    return;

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
// than" two stars over four FLAC tracks whose ratings ffmpeg wrote, "Save As..." stores it under a description,
// which closes the editor and runs it; the active-search panel and the list show it (two of the three jazz tracks).
// The pictures docs/screenshots/query-editor.png and advanced-search.png come from here.
TEST_F(SearchViewOnDisplayTest, AnAdvancedSearchBuiltByKeys)
{
  if (Display().isEmpty())
    GTEST_SKIP() << "no Xvfb or xdotool";
  if (!HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "no ffmpeg";
  QTemporaryDir music;
  ASSERT_TRUE(music.isValid());
  GenerateTracks(music, QStringLiteral("flac"),
                 {{"Blue Moon", "Jazz", 255}, {"Moon River", "Pop", 255}, {"Sunrise", "Jazz", 51},
                  {"Night Train", "Jazz", 204}});
  if (HasFatalFailure())
    return;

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
  // The first row's field list has the keyboard: "Genre", "is", "Jazz"; past the row's buttons the second row:
  // "Rating", two down to "is greater than", four steps up to two stars.
  ASSERT_TRUE(Type(QStringLiteral("g")));
  ASSERT_TRUE(Keys({QStringLiteral("Tab")}));
  ASSERT_TRUE(Type(QStringLiteral("is")));
  ASSERT_TRUE(Keys({QStringLiteral("Tab")}));
  ASSERT_TRUE(Type(QStringLiteral("Jazz")));
  ASSERT_TRUE(Keys({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab")}));
  ASSERT_TRUE(Type(QStringLiteral("ra")));
  ASSERT_TRUE(Keys({QStringLiteral("Tab"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Tab")}));
  ASSERT_TRUE(Keys(QStringList(4, QStringLiteral("Down"))));
  Picture(editor, QStringLiteral("query-editor.png"));
  // "Save As...": past the rows' buttons and the options; the template dialog takes the description.
  const auto loads = [&] {
    return int(run->JournalText().count(QStringLiteral("TDatabaseBrowserFileListView.UpdateListViewContents")));
  };
  const int loaded = loads();
  ASSERT_TRUE(Keys(QStringList(8, QStringLiteral("Tab")) << QStringLiteral("space")));
  const QString saveTemplate = FocusedWindow(*run, QStringLiteral("^Save Template$"));
  ASSERT_FALSE(saveTemplate.isEmpty()) << WindowNames(*run).toStdString();
  ASSERT_TRUE(Type(QStringLiteral("Rated jazz")));
  ASSERT_TRUE(Keys({QStringLiteral("Return")}));
  // Saved: the editor closes and the search runs; the list loads its tracks.
  ASSERT_TRUE(QTest::qWaitFor([&] { return VisibleWindows(Display(), *run).size() == 1; }, 20000))
      << WindowNames(*run).toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return loads() > loaded; }, 20000)) << run->JournalText().right(3000).toStdString();
  Picture(window, QStringLiteral("advanced-search.png"));
  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
}

} // namespace
} // namespace tavrin::test
