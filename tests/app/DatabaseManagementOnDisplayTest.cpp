// "Management..." on a virtual X display, as a user works it: Ctrl+D, the MySQL page by Ctrl+Tab, "New..." clicked,
// the private server's address, port, user and password typed, Refresh, a new name, OK; the window closes and the
// program works on the new empty database. The pictures docs/screenshots/database-management.png and
// new-mysql-database.png come from here.
#include "app/KeyedDisplayTest.h"

#include "database/DatabaseCommandHelper.h"
#include "database/RegTavrinDatabaseSettings.h"
#include "platform_ado/AdoTestEngines.h"

#include <QDir>
#include <QFileInfo>

#include <signal.h>
#include <sys/stat.h>

namespace tavrin::test {
namespace {

using DatabaseManagementOnDisplayTest = TKeyedDisplayTest;

TEST_F(DatabaseManagementOnDisplayTest, NewMySQLDatabaseTypedInAndWorkedOn)
{
  if (Display().isEmpty())
    GTEST_SKIP() << "no Xvfb or xdotool";
  if (!HaveTestMariaDb())
    GTEST_SKIP() << "no test MariaDB server";
  const TAdoConnectParams server = TestMariaDbServer();
  const QString name = QStringLiteral("walk_%1").arg(QCoreApplication::applicationPid());
  if (!HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "no ffmpeg";
  // The program starts on its file database with two tracks in it.
  std::unique_ptr<TProgramRun> run;
  QString window;
  StartWithTwoTones(run, window);
  if (HasFatalFailure())
    return;
  ASSERT_TRUE(run->JournalText().contains(QStringLiteral("TDatabaseBrowserFileListView.Caption: 2 tracks")))
      << run->JournalText().right(3000).toStdString();

  ChangeToNewMySQLDatabase(*run, window, server, name, QStringLiteral("new-mysql-database.png"));
  if (HasFatalFailure())
    return;
  const QString journal = run->JournalText();
  const qsizetype caption = journal.lastIndexOf(QStringLiteral("TDatabaseBrowserFileListView.Caption: "));
  EXPECT_TRUE(journal.mid(caption).startsWith(QStringLiteral("TDatabaseBrowserFileListView.Caption: 0 tracks")));
  EXPECT_TRUE(TDatabaseCommandHelper::TestDatabase(dtMySQL, {}, name, server.Host, server.User,
                                                   server.Password.Reveal(), server.Port));

  // Opened again: the MySQL page shows the new database in use.
  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window, QStringLiteral("key"),
                   QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+d")})
                  .has_value());
  const QString again = FocusedWindow(*run, QStringLiteral("^Database Management$"));
  ASSERT_FALSE(again.isEmpty()) << WindowNames(*run).toStdString();
  Picture(again, QStringLiteral("database-management.png"));
  ASSERT_TRUE(Keys({QStringLiteral("Escape")}));
  ASSERT_TRUE(WaitUntilUnmapped(Display(), *run, again));
  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();

  int type = 0;
  QString database;
  WithUserSettings(run->Home(), [&] {
    TRegTavrinDatabaseSettings settings;
    type = settings.DatabaseType().value_or(0);
    database = settings.DatabaseName();
  });
  EXPECT_EQ(type, int(dtMySQL));
  EXPECT_EQ(database, name);
  TAdoConnection admin(server);
  admin.Execute(QStringLiteral("DROP DATABASE `%1`").arg(name));
}

// Tools, "Compress Database" on the file the program works on, from the mouse and the keys: no message, the copy
// renamed over the file, the tracks still in it, and the program ending cleanly.
TEST_F(DatabaseManagementOnDisplayTest, CompressTheFileInUseFromTheToolsMenu)
{
  if (Display().isEmpty())
    GTEST_SKIP() << "no Xvfb or xdotool";
  if (!HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "no ffmpeg";
  std::unique_ptr<TProgramRun> run;
  QString window;
  StartWithTwoTones(run, window);
  if (HasFatalFailure())
    return;
  const QString file = run->Home() + QStringLiteral("/data/Corvalenti Software/Tavrin 7/Data/default.db");
  ASSERT_TRUE(QFileInfo::exists(file));
  // The compacted copy replaces the file: another inode under the same name.
  const auto inode = [&file] {
    struct stat st {};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_ino : ino_t(0);
  };
  const ino_t before = inode();

  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window, QStringLiteral("key"),
                   QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+d")})
                  .has_value());
  const QString management = FocusedWindow(*run, QStringLiteral("^Database Management$"));
  ASSERT_FALSE(management.isEmpty()) << WindowNames(*run).toStdString();
  const QRect place = WindowGeometry(Display(), management);
  // "Tools", the toolbar's fifth button; its menu's first entry by the keys.
  ASSERT_TRUE(Xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(place.x() + 244),
                   QString::number(place.y() + 46), QStringLiteral("click"), QStringLiteral("1")})
                  .has_value());
  QTest::qWait(500);
  ASSERT_TRUE(Keys({QStringLiteral("Down"), QStringLiteral("Return")}));
  // The new file is in place once the copy's name is gone; no message comes.
  ASSERT_TRUE(QTest::qWaitFor([&] { return inode() != before && inode() != 0; }, 20000)) << WindowNames(*run).toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(file + QStringLiteral("1")); }, 20000));
  QTest::qWait(1500);
  EXPECT_EQ(VisibleWindows(Display(), *run).size(), 2) << WindowNames(*run).toStdString();
  ASSERT_TRUE(Keys({QStringLiteral("Escape")}));
  ASSERT_TRUE(WaitUntilUnmapped(Display(), *run, management));
  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
  QByteArray out, err;
  RunProgram(SystemPython(),
             {QStringLiteral("-c"),
              QStringLiteral("import sqlite3, sys\n"
                             "c = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)\n"
                             "print(c.execute('SELECT COUNT(*) FROM tblDetail').fetchone()[0])\n"),
              file},
             &out, &err);
  EXPECT_EQ(QString::fromUtf8(out).trimmed(), QStringLiteral("2")) << err.constData();
}

// The music information carried to another collection as a user does it: "Export" > "Export Virer Aruviri data...",
// a file name typed into the save dialog; a new MySQL database; "Import" > "Import Virer Aruviri data...", the file
// typed, "All", "Import"; the message closed. The new database holds the file database's artist. The picture
// docs/screenshots/mib-import.png comes from here.
TEST_F(DatabaseManagementOnDisplayTest, TheMusicInformationExportedAndImportedIntoANewDatabase)
{
  if (Display().isEmpty())
    GTEST_SKIP() << "no Xvfb or xdotool";
  if (!HaveTestMariaDb())
    GTEST_SKIP() << "no test MariaDB server";
  if (!HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "no ffmpeg";
  const TAdoConnectParams server = TestMariaDbServer();
  const QString name = QStringLiteral("mibwalk_%1").arg(QCoreApplication::applicationPid());
  std::unique_ptr<TProgramRun> run;
  QString window;
  StartWithTwoTones(run, window);
  if (HasFatalFailure())
    return;
  const QString document = run->Home() + QStringLiteral("/exchange/music.xml");
  ASSERT_TRUE(QDir().mkpath(QFileInfo(document).absolutePath()));
  const auto openManagement = [&] {
    EXPECT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window, QStringLiteral("key"),
                     QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+d")})
                    .has_value());
    return FocusedWindow(*run, QStringLiteral("^Database Management$"));
  };
  // A toolbar button's menu, by the button's place below the header line.
  const auto menu = [&](const QString &AManagement, int AX) {
    const QRect place = WindowGeometry(Display(), AManagement);
    EXPECT_TRUE(Xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(place.x() + AX),
                     QString::number(place.y() + 46), QStringLiteral("click"), QStringLiteral("1")})
                    .has_value());
    QTest::qWait(500);
  };

  const QString management = openManagement();
  ASSERT_FALSE(management.isEmpty()) << WindowNames(*run).toStdString();
  menu(management, 193);  // "Export"
  ASSERT_TRUE(Keys({QStringLiteral("Down"), QStringLiteral("Return")}));
  const QString save = FocusedWindow(*run, QStringLiteral("^Select location and name for the new database$"));
  ASSERT_FALSE(save.isEmpty()) << WindowNames(*run).toStdString();
  ASSERT_TRUE(Keys({QStringLiteral("ctrl+a")}));
  ASSERT_TRUE(Type(document));
  ASSERT_TRUE(Keys({QStringLiteral("Return")}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(document); }, 30000)) << WindowNames(*run).toStdString();
  // The export says nothing; the window stays for the next step.
  ASSERT_TRUE(WaitUntilUnmapped(Display(), *run, save));
  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), management}).has_value());
  ASSERT_TRUE(Keys({QStringLiteral("Escape")}));
  ASSERT_TRUE(WaitUntilUnmapped(Display(), *run, management));

  ChangeToNewMySQLDatabase(*run, window, server, name);
  if (HasFatalFailure())
    return;
  const QString again = openManagement();
  ASSERT_FALSE(again.isEmpty()) << WindowNames(*run).toStdString();
  menu(again, 137);  // "Import"
  ASSERT_TRUE(Keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                    QStringLiteral("Return")}));
  const QString dialog = FocusedWindow(*run, QStringLiteral("^Import Virer Aruviri data$"));
  ASSERT_FALSE(dialog.isEmpty()) << WindowNames(*run).toStdString();
  // The file line has the keyboard; then Browse, the list, "All".
  ASSERT_TRUE(Type(document));
  ASSERT_TRUE(Keys({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("space")}));
  Picture(dialog, QStringLiteral("mib-import.png"));
  // Past "None" to "Import".
  ASSERT_TRUE(Keys({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("space")}));
  ASSERT_TRUE(WaitUntilUnmapped(Display(), *run, dialog));
  // The closing message takes the keyboard; Return closes it and the window goes.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QString focus = Xdo({QStringLiteral("getwindowfocus")}).value_or(QString()).trimmed();
        return !focus.isEmpty() && focus != window && focus != again && VisibleWindows(Display(), *run).contains(focus);
      },
      30000))
      << WindowNames(*run).toStdString();
  ASSERT_TRUE(Keys({QStringLiteral("Return")}));
  ASSERT_TRUE(WaitUntilUnmapped(Display(), *run, again)) << WindowNames(*run).toStdString();
  EXPECT_TRUE(run->JournalText().isEmpty() || !run->JournalText().contains(QStringLiteral("Database job:")))
      << run->JournalText().right(3000).toStdString();
  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();

  TAdoConnectParams params = server;
  params.Database = name;
  {
    TAdoConnection imported(params);
    EXPECT_EQ(imported.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblArtists WHERE ArtistName = 'Ann'")).toInt(), 1);
  }
  TAdoConnection admin(server);
  admin.Execute(QStringLiteral("DROP DATABASE `%1`").arg(name));
}

} // namespace
} // namespace tavrin::test
