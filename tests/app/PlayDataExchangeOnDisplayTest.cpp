// The play data carried from one library to another through the program's windows on a virtual X display: a file
// library with four played tracks, Tools > Advanced > Library > "Export/Import Player Data" exported to a file, the
// program changed to a new MariaDB database in the management window, the same folder added there (two of the
// tracks gone from it, a longer "Four" in their place), the file imported into it: one entry updated, a selection of
// a matched and an unmatched entry set to "Leave", the other unmatched entry matched by hand with "Select Track...";
// the ratings, counters and plays are in the server's rows (read by the mariadb client) and the ratings and counters
// in the files' tags (read by mutagen).
#include "app/KeyedDisplayTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <signal.h>

namespace tavrin::test {
namespace {

using PlayDataExchangeOnDisplayTest = TKeyedDisplayTest;

// The rows of a query on the server's database by the mariadb client, its columns joined by "|".
QStringList ServerRows(const TAdoConnectParams &AServer, const QString &ADatabase, const QString &ASql)
{
  // The password goes in a file of the owner's, never on the command line.
  const QString options = MakeTempDir(QStringLiteral("client")) + QStringLiteral("/client.cnf");
  WriteAll(options, QStringLiteral("[client]\npassword=%1\n").arg(AServer.Password.Reveal()).toUtf8());
  QFile::setPermissions(options, QFile::ReadOwner | QFile::WriteOwner);
  QByteArray out, err;
  RunProgram(QStringLiteral("mariadb"),
             {QStringLiteral("--defaults-extra-file=") + options, QStringLiteral("--protocol=TCP"), QStringLiteral("-h"),
              AServer.Host, QStringLiteral("-P"), QString::number(AServer.Port), QStringLiteral("-u"), AServer.User,
              QStringLiteral("-N"), QStringLiteral("-B"), ADatabase, QStringLiteral("-e"), ASql},
             &out, &err);
  return QString::fromUtf8(out).replace(QLatin1Char('\t'), QLatin1Char('|')).trimmed().split(QLatin1Char('\n'));
}

TEST_F(PlayDataExchangeOnDisplayTest, PlaysExportedFromTheFileLibraryArriveInTheServerLibrary)
{
  if (Display().isEmpty())
    GTEST_SKIP() << "no Xvfb or xdotool";
  if (!HaveTestMariaDb() || !HaveProgram(QStringLiteral("mariadb")))
    GTEST_SKIP() << "no test MariaDB server or client";
  if (!HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "no ffmpeg";
  const TAdoConnectParams server = TestMariaDbServer();
  const QString name = QStringLiteral("plays_%1").arg(QCoreApplication::applicationPid());
  // Four tones of 1, 1, 2 and 3 seconds by Ann.
  std::unique_ptr<TProgramRun> run = Desktop.Program(QString());
  const QString music = run->Home() + QStringLiteral("/music");
  ASSERT_TRUE(QDir().mkpath(music));
  int seconds = 0;
  for (const char *title : {"One", "Two", "Three", "Four"}) {
    const QString name = QStringLiteral("%1 %2.mp3").arg(++seconds).arg(QLatin1String(title));
    ASSERT_NO_FATAL_FAILURE(MakeTone(music + u'/' + name, 220 * (seconds + 1),
                                     {QStringLiteral("title=") + QLatin1String(title), QStringLiteral("artist=Ann")},
                                     std::max(1, seconds - 1)));
  }
  QString window;
  StartWithLibrary(*run, window, music);
  if (HasFatalFailure())
    return;
  // The tracks were played today: ratings, counters and plays as the player leaves them.
  QByteArray out, err;
  ASSERT_EQ(RunProgram(SystemPython(),
                       {QStringLiteral("-c"),
                        QStringLiteral(
                            "import sqlite3, sys, datetime\n"
                            "c = sqlite3.connect(sys.argv[1], timeout=30)\n"
                            "now = datetime.datetime.now().replace(microsecond=0)\n"
                            "for name, rating, count in (('1 One.mp3', 204, 5), ('2 Two.mp3', 102, 2), ('3 Three.mp3', 51, 1),\n"
                            "                            ('4 Four.mp3', 153, 3)):\n"
                            "    (i,) = c.execute('SELECT detail_id FROM tblDetail WHERE filename = ?', (name,)).fetchone()\n"
                            "    c.execute('UPDATE tblDetail SET rating = ?, PlayCounter = ?, LastPlayed = ? WHERE detail_id = ?',\n"
                            "              (rating, count, str(now), i))\n"
                            "    for k in range(2):\n"
                            "        c.execute('INSERT INTO tblHistory (detail_id, PlayedDate) VALUES (?, ?)',\n"
                            "                  (i, str(now - datetime.timedelta(minutes=10 * k))))\n"
                            "c.commit()\n"),
                        run->Home() + QStringLiteral("/data/Corvalenti Software/Tavrin 7/Data/default.db")},
                       &out, &err),
            0)
      << err.constData();

  // Tools, right to Advanced, right into Library, up past "Remap Path...": the play-data window.
  const auto openPlayData = [&] {
    QString found;
    for (int attempt = 0; attempt < 3 && found.isEmpty(); ++attempt) {
      Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
      Keys({QStringLiteral("alt+t"), QStringLiteral("Right"), QStringLiteral("Right"), QStringLiteral("Up"),
            QStringLiteral("Up"), QStringLiteral("Return")});
      found = FocusedWindow(*run, QStringLiteral("^Export/Import Player Data$"));
      if (found.isEmpty())
        Keys({QStringLiteral("Escape"), QStringLiteral("Escape"), QStringLiteral("Escape")});
    }
    return found;
  };
  // The file chooser that has the keyboard once the window gave it away: the name typed over what it offers.
  const auto chooseFile = [&](const QString &AOwner, const QString &AFile) {
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          const QString focus = Xdo({QStringLiteral("getwindowfocus")}).value_or(QString()).trimmed();
          return !focus.isEmpty() && focus != AOwner && focus != window && VisibleWindows(Display(), *run).contains(focus);
        },
        20000))
        << WindowNames(*run).toStdString();
    const QString chooser = Xdo({QStringLiteral("getwindowfocus")}).value_or(QString()).trimmed();
      ASSERT_TRUE(Keys({QStringLiteral("ctrl+a")}));
    ASSERT_TRUE(Type(AFile));
    // A first Return may only close the name completer's list.
    ASSERT_TRUE(Keys({QStringLiteral("Return")}));
    if (!QTest::qWaitFor([&] { return !VisibleWindows(Display(), *run).contains(chooser); }, 3000)) {
      ASSERT_TRUE(Keys({QStringLiteral("Return")}));
    }
    ASSERT_TRUE(WaitUntilUnmapped(Display(), *run, chooser)) << WindowNames(*run).toStdString();
  };

  // Export: "Files played today" stands chosen; OK, then the file's name.
  const QString file = run->Home() + QStringLiteral("/plays.xml");
  const QString exporting = openPlayData();
  ASSERT_FALSE(exporting.isEmpty()) << WindowNames(*run).toStdString();
  ASSERT_TRUE(Keys({QStringLiteral("Return")}));
  chooseFile(exporting, file);
  if (HasFatalFailure())
    return;
  ASSERT_TRUE(WaitUntilUnmapped(Display(), *run, exporting));
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(file).size() > 0; }, 20000));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("1 One.mp3") && text.contains("2 Two.mp3")) << text.constData();
    // The two entries that will find no match stand in this order, as the review list keeps it.
    ASSERT_LT(text.indexOf("3 Three.mp3"), text.indexOf("4 Four.mp3")) << text.constData();
    ASSERT_GE(text.indexOf("3 Three.mp3"), 0) << text.constData();
  }
  // The folder as the second library gets it: "Three" gone, and "Four" a second longer than the exported one, so
  // neither of them matches.
  ASSERT_TRUE(QFile::remove(music + QStringLiteral("/3 Three.mp3")));
  ASSERT_TRUE(QFile::remove(music + QStringLiteral("/4 Four.mp3")));
  ASSERT_NO_FATAL_FAILURE(
      MakeTone(music + QStringLiteral("/4 Four.mp3"), 990, {QStringLiteral("title=Four"), QStringLiteral("artist=Ann")}, 4));

  // The program changed to a new database on the server, the same folder added to it: nothing played yet.
  ChangeToNewMySQLDatabase(*run, window, server, name);
  if (HasFatalFailure())
    return;
  AddFolderToLibrary(*run, window, music);
  if (HasFatalFailure())
    return;
  ASSERT_EQ(ServerRows(server, name, QStringLiteral("SELECT COUNT(*) FROM tblDetail")), QStringList{QStringLiteral("3")});

  // Import: the import choice, Browse, the file; the list reviewed, OK.
  const QString importing = openPlayData();
  ASSERT_FALSE(importing.isEmpty()) << WindowNames(*run).toStdString();
  ASSERT_TRUE(Keys({QStringLiteral("Down"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("space")}));
  chooseFile(importing, file);
  if (HasFatalFailure())
    return;
  // The review list: the two matched entries first, then "Three" and "Four" without a match. Tab moves from Browse
  // into the list, which has no current row yet: the first Down makes it the first; two more and Shift+Up select
  // "Two" and "Three".
  ASSERT_TRUE(Keys({QStringLiteral("Tab"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                    QStringLiteral("shift+Up")}));
  // Past the three check boxes to the action box, whose Down chooses "Leave" for the selection.
  ASSERT_TRUE(Keys({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"),
                    QStringLiteral("Down")}));
  // Back into the list, down to "Four" alone, then "Select Track...": the library picker on its title.
  ASSERT_TRUE(Keys({QStringLiteral("shift+Tab"), QStringLiteral("shift+Tab"), QStringLiteral("shift+Tab"),
                    QStringLiteral("shift+Tab"), QStringLiteral("Down"), QStringLiteral("Down")}));
  ASSERT_TRUE(Keys({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"),
                    QStringLiteral("Tab"), QStringLiteral("space")}));
  const QString picker = FocusedWindow(*run, QStringLiteral("^Select Tracks$"));
  ASSERT_FALSE(picker.isEmpty()) << WindowNames(*run).toStdString();
  // The picker opens with the title searched (the longer "Four" alone); from the search line (Alt+E) two Tabs on,
  // the track list, whose first row Space selects; Return is the picker's OK.
  ASSERT_TRUE(Keys({QStringLiteral("alt+e"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("space")}));
  ASSERT_TRUE(Keys({QStringLiteral("Return")}));
  ASSERT_TRUE(WaitUntilUnmapped(Display(), *run, picker)) << WindowNames(*run).toStdString();
  // The keyboard is back on "Select Track..." in the play-data window: Tab to OK.
  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), importing}).has_value());
  Picture(importing, QStringLiteral("play-data-walk.png"));
  ASSERT_TRUE(Keys({QStringLiteral("Tab"), QStringLiteral("space")}));
  ASSERT_TRUE(WaitUntilUnmapped(Display(), *run, importing)) << WindowNames(*run).toStdString();

  // "One" updated; "Two" left as the second library had it; the longer "Four" took the exported Four's values.
  const QStringList expected{QStringLiteral("1 One.mp3|204|5|1|2"), QStringLiteral("2 Two.mp3|NULL|0|0|0"),
                             QStringLiteral("4 Four.mp3|153|3|1|2")};
  const QString rows = QStringLiteral(
      "SELECT d.filename, d.rating, d.PlayCounter, d.LastPlayed IS NOT NULL, (SELECT COUNT(*) FROM tblHistory h WHERE h.detail_id = d.detail_id) "
      "FROM tblDetail d ORDER BY d.filename");
  EXPECT_TRUE(QTest::qWaitFor([&] { return ServerRows(server, name, rows) == expected; }, 20000))
      << ServerRows(server, name, rows).join(u'\n').toStdString();
  // The tags follow the rows.
  const auto tags = [&] {
    QByteArray tagsOut;
    RunProgram(SystemPython(),
               {QStringLiteral("-c"),
                QStringLiteral("import sys\n"
                               "from mutagen.id3 import ID3\n"
                               "for p in sys.argv[1:]:\n"
                               "    t = ID3(p)\n"
                               "    print([f.rating for f in t.getall('POPM')], [f.count for f in t.getall('PCNT')])\n"),
                music + QStringLiteral("/1 One.mp3"), music + QStringLiteral("/2 Two.mp3"),
                music + QStringLiteral("/4 Four.mp3")},
               &tagsOut);
    return QString::fromUtf8(tagsOut).trimmed();
  };
  EXPECT_TRUE(QTest::qWaitFor([&] { return tags() == QStringLiteral("[204] [5]\n[] []\n[153] [3]"); }, 30000))
      << tags().toStdString();
  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
  TAdoConnection admin(server);
  admin.Execute(QStringLiteral("DROP DATABASE `%1`").arg(name));
}

} // namespace
} // namespace tavrin::test
