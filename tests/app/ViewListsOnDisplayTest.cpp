// The track list follows what happened, in the program on a virtual X display, for a fresh user: a library of two
// artists made by ffmpeg is added (Ctrl+Ins); the list's caption (its journal line) counts every track; the artist
// browser (F9) shows an artist's tracks, and back in the music explorer (F8) the highlighted "Entire Collection"
// shows all of them again; a word typed into the toolbar's search box lists the tracks that hold it. "Rename
// Files" (Ctrl+R) leaves the library's rows naming the files where they are. The pictures
// docs/screenshots/view-lists.png, toolbar-search.png and renamed-list.png come from here.
#include "app/KeyedDisplayTest.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

#include <signal.h>

namespace tavrin::test {
namespace {

class ViewListsOnDisplayTest : public TKeyedDisplayTest
{
protected:
  void SetUp() override
  {
    if (Display().isEmpty())
      GTEST_SKIP() << "no Xvfb or xdotool";
    if (!HaveProgram(QStringLiteral("ffmpeg")))
      GTEST_SKIP() << "no ffmpeg";
    Run = Desktop.Program(QString());
    Music = Run->Home() + QStringLiteral("/music");
    ASSERT_TRUE(QDir().mkpath(Music));
  }
  // The program started, the music folder added; the list's caption has counted ATracks.
  void StartAndCount(int ATracks)
  {
    StartWithLibrary(*Run, Window, Music);
    if (HasFatalFailure())
      return;
    // Right after the import the list counts the library's tracks.
    EXPECT_TRUE(QTest::qWaitFor([&] { return CaptionCount(*Run) == ATracks; }, 20000))
        << CaptionCount(*Run) << "\n" << Run->JournalText().right(4000).toStdString();
  }
  std::unique_ptr<TProgramRun> Run;
  QString Music, Window;

  // The count of the list's caption after the last change, -1 before the first.
  static int CaptionCount(TProgramRun &ARun)
  {
    static const QRegularExpression line(QStringLiteral("TDatabaseBrowserFileListView\\.Caption: (\\d+) tracks"));
    int count = -1;
    for (auto it = line.globalMatch(ARun.JournalText()); it.hasNext();)
      count = it.next().captured(1).toInt();
    return count;
  }
  static QStringList FilesBelow(const QString &AFolder)
  {
    QStringList files;
    for (QDirIterator it(AFolder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
      files << it.next();
    return files;
  }
};

TEST_F(ViewListsOnDisplayTest, TheListShowsTheTracksOfTheViewShown)
{
  int n = 0;
  for (const char *artist : {"Aurora Lines", "Aurora Lines", "Aurora Lines", "Brass Tram", "Brass Tram"}) {
    ++n;
    MakeTone(Music + QStringLiteral("/%1 Track.mp3").arg(n), 220 * n,
             {QStringLiteral("title=Song %1").arg(n), QStringLiteral("artist=") + QLatin1String(artist),
              QStringLiteral("album=Album ") + QLatin1String(artist)});
  }
  if (HasFatalFailure())
    return;
  StartAndCount(5);
  if (HasFatalFailure())
    return;
  Picture(Window, QStringLiteral("view-lists.png"));
  // The first artist of the artist browser, clicked: its three tracks.
  Press(*Run, Window, QStringLiteral("F9"), QStringLiteral("ArtistBrowser"));
  // The browser lays its artists out once its worker has read them: a click that came before they were there
  // selects nothing, and the user, seeing the tile, clicks it again (clicking the selected artist keeps it).
  bool three = false;
  for (int attempt = 0; attempt < 10 && !three; ++attempt) {
    ASSERT_TRUE(Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), Window, QStringLiteral("150"),
                     QStringLiteral("190"), QStringLiteral("click"), QStringLiteral("1")})
                    .has_value());
    three = QTest::qWaitFor([&] { return CaptionCount(*Run) == 3; }, 2000);
  }
  EXPECT_TRUE(three) << CaptionCount(*Run) << "\n" << Run->JournalText().right(4000).toStdString();
  // Back in the music explorer, "Entire Collection" still highlighted: every track again.
  Press(*Run, Window, QStringLiteral("F8"), QStringLiteral("CustomBrowser"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return CaptionCount(*Run) == 5; }, 20000))
      << CaptionCount(*Run) << "\n" << Run->JournalText().right(4000).toStdString();
  // The toolbar's search box, clicked, a word typed and Return: the search view shows with the word and lists
  // the two tracks that hold it.
  ASSERT_TRUE(Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), Window, QStringLiteral("975"),
                   QStringLiteral("52"), QStringLiteral("click"), QStringLiteral("1")})
                  .has_value());
  ASSERT_TRUE(Type(QStringLiteral("Brass")));
  ASSERT_TRUE(Keys({QStringLiteral("Return")}));
  ASSERT_TRUE(Run->WaitForJournal(QStringLiteral("TavrinBrowserViewFrame.ViewChanged SimpleSearch")));
  EXPECT_TRUE(Run->WaitForJournal(QStringLiteral("TSimpleSearchBrowserViewFrame.OnTavrinEvent: Brass")))
      << Run->JournalText().right(3000).toStdString();
  EXPECT_TRUE(QTest::qWaitFor([&] { return CaptionCount(*Run) == 2; }, 20000))
      << CaptionCount(*Run) << "\n" << Run->JournalText().right(4000).toStdString();
  Picture(Window, QStringLiteral("toolbar-search.png"));
  EXPECT_EQ(Run->Stop(SIGTERM), 0) << Run->StdErr().constData();
}

// "Rename Files" (Ctrl+R) on every track of the list with the first template: the library's rows name the files
// where they now are (read by Python's sqlite3); the picture shows the list with the new names.
TEST_F(ViewListsOnDisplayTest, RenamedTracksAreListedWhereTheyNowAre)
{
  for (int n = 1; n <= 2; ++n)
    MakeTone(Music + QStringLiteral("/track%1.mp3").arg(n), 330 * n,
             {QStringLiteral("title=Night Tram %1").arg(n), QStringLiteral("artist=Brass Tram"),
              QStringLiteral("track=%1").arg(n)});
  if (HasFatalFailure())
    return;
  StartAndCount(2);
  if (HasFatalFailure())
    return;
  // The first row clicked, every row selected, the window opened on them.
  ASSERT_TRUE(Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), Window, QStringLiteral("380"),
                   QStringLiteral("167"), QStringLiteral("click"), QStringLiteral("1")})
                  .has_value());
  ASSERT_TRUE(Keys({QStringLiteral("ctrl+a"), QStringLiteral("ctrl+r")}));
  const QString rename = FocusedWindow(*Run, QStringLiteral("^Rename Files"));
  ASSERT_FALSE(rename.isEmpty()) << WindowNames(*Run).toStdString();
  // OK once the preview has come (Return presses it).
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        Keys({QStringLiteral("Return")});
        return VisibleWindows(Display(), *Run).size() == 1;
      },
      30000))
      << WindowNames(*Run).toStdString();
  QByteArray out;
  RunProgram(SystemPython(),
             {QStringLiteral("-c"),
              QStringLiteral("import sqlite3, sys\n"
                             "c = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)\n"
                             "for r in c.execute('SELECT path, filename FROM tblDetail ORDER BY filename'):\n"
                             "    print(r[0] + '/' + r[1])\n"),
              Run->Home() + QStringLiteral("/data/Corvalenti Software/Tavrin 7/Data/default.db")},
             &out);
  const QStringList rows = QString::fromUtf8(out).trimmed().split(QLatin1Char('\n'));
  ASSERT_EQ(rows.size(), 2) << out.constData();
  for (const QString &row : rows)
    EXPECT_TRUE(QFileInfo::exists(row)) << row.toStdString() << "\n" << FilesBelow(Music).join(u'\n').toStdString();
  Picture(Window, QStringLiteral("renamed-list.png"));
  EXPECT_EQ(Run->Stop(SIGTERM), 0) << Run->StdErr().constData();
}

} // namespace
} // namespace tavrin::test
