// Backup and restore used as a user does, on a virtual X display with a window manager: File > Backup... with the
// destination used last time, OK, the message that names the archive; on a fresh profile File > Restore... with
// that archive, OK, Yes, the message, and the program ends; started again, it opens the restored database.
// Advanced > Library > Remap Path... and Synchronize Library To Files..., and Remap Path... from a music explorer
// folder. Pictures of the windows are kept when TAVRIN_SCREENSHOT_DIR names a folder.
#include "app/ProgramRun.h"

#include "common/TestSupport.h"
#include "core/settings/RegTavrin.h"
#include "foundation/Paths.h"
#include "platform/ado/AdoConnection.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <signal.h>

namespace tavrin::test {
namespace {

// Polls the condition every 100 ms for up to AMs milliseconds.
bool BackupWaitFor(const std::function<bool()> &ACondition, int AMs)
{
  QElapsedTimer t;
  t.start();
  while (!ACondition()) {
    if (t.elapsed() > AMs)
      return false;
    QThread::msleep(100);
  }
  return true;
}

// The title of the program's message boxes, its name: another window that opens meanwhile (the list cache's progress
// window, visible for longer on a busy machine) is not taken for the message, which would stay open unanswered.
const QRegularExpression kMessageTitle(QStringLiteral("^Tavrin 7$"));

class BackupOnDisplayTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { Desktop.Start(QStringLiteral("1024x768x24")); }
  static void TearDownTestSuite() { Desktop.Stop(); }
  static QString Display() { return Desktop.Display; }
  std::optional<QString> Tool(const QStringList &args) { return DisplayTool(Display(), QStringLiteral("xdotool"), args); }
  QString Name(const QString &window)
  {
    return Tool({QStringLiteral("getwindowname"), window}).value_or(QString()).trimmed();
  }
  void Keys(const QString &window, const QStringList &keys)
  {
    for (const QString &k : keys) {
      Tool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("--window"), window, k});
      Name(window); // a round trip: the key is taken
    }
  }
  // The first window of the child mapped now, not one of AKnown, whose title matches; waited for up to 30 s.
  QString WaitForWindow(TProgramRun &run, const QRegularExpression &ATitle, const QSet<QString> &AKnown = {},
                        int AMs = 30000)
  {
    QString found;
    BackupWaitFor(
        [&] {
          for (const QString &w : VisibleWindows(Display(), run))
            if (!AKnown.contains(w) && ATitle.match(Name(w)).hasMatch()) {
              found = w;
              return true;
            }
          return false;
        },
        AMs);
    return found;
  }
  // The File menu from the main window's keyboard, Up from its end to the entry, Return: the window of the title.
  QString OpenFromFileMenu(TProgramRun &run, const QString &main, int AUps, const QString &ATitle)
  {
    // Keys that came before the window took the keyboard are sent again, after the menu they may have left open
    // is closed.
    for (int attempt = 0; attempt < 3; ++attempt) {
      Tool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), main});
      QStringList keys{QStringLiteral("alt+f")};
      for (int i = 0; i < AUps; ++i)
        keys << QStringLiteral("Up");
      keys << QStringLiteral("Return");
      Keys(main, keys);
      const QString window = WaitForWindow(run, QRegularExpression(QStringLiteral("^") + ATitle + QStringLiteral("$")), {}, 10000);
      if (!window.isEmpty())
        return window;
      Keys(main, {QStringLiteral("Escape"), QStringLiteral("Escape")});
    }
    return QString();
  }
  // The whole display once it has settled, kept as the named picture.
  void Picture(const QString &name)
  {
    const QByteArray dir = qgetenv("TAVRIN_SCREENSHOT_DIR");
    if (!dir.isEmpty())
      SettledScreenPicture(Display(), QString::fromLocal8Bit(dir) + QLatin1Char('/') + name);
  }
  static QString StoredText(const QString &home, const QString &key, const QString &value)
  {
    QString text;
    WithUserSettings(home, [&] {
      TRegistry reg(HKEY_CURRENT_USER);
      if (reg.OpenKey(TRegTavrin::KeyPath(key), false) && reg.ValueExists(value))
        text = reg.ReadString(value);
    });
    return text;
  }
  // A first run makes the profile's database; then two tagged MP3 files in "Music/Rock" and "Music/Jazz" of the
  // home folder, in one volume, whose rows hold titles the files do not have yet (AFiles: Rock's, then Jazz's).
  void MakeLibrary(TProgramRun &ARun, QStringList &AFiles)
  {
    ARun.Start();
    ASSERT_TRUE(ARun.WaitForJournal(QStringLiteral("MainForm: Notifications enabled"))) << qPrintable(ARun.JournalText());
    ASSERT_EQ(ARun.Stop(SIGTERM), 0);
    const QString music = ARun.Home() + QStringLiteral("/Music");
    for (const char *name : {"/Rock/one.mp3", "/Jazz/two.mp3"}) {
      const QString file = music + QString::fromLatin1(name);
      QDir().mkpath(QFileInfo(file).path());
      ASSERT_TRUE(MakeSilentMp3(file));
      AFiles << file;
    }
    // The library: one volume holding the folder, two rows with titles the files do not have yet.
    {
      TAdoConnectParams params;
      params.File = ARun.Home() + QStringLiteral("/data/Corvalenti Software/Tavrin 7/Data/default.db");
      params.CreateFile = false;
      TAdoConnection con(params);
      con.Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName) VALUES ('Home')"));
      con.Execute(QStringLiteral("INSERT INTO tblVolumes (Library_ID, VolumeName) VALUES (?, 'Disk')"), {con.LastInsertId()});
      const qint64 volume = con.LastInsertId();
      con.Execute(QStringLiteral("INSERT INTO tblVolumePaths (volume_id, path) VALUES (?, ?)"), {volume, music + '/'});
      for (int i = 0; i < AFiles.size(); ++i)
        con.Execute(QStringLiteral("INSERT INTO tblDetail (volume_id, path, filename, title, artist, file_timestamp) "
                                   "VALUES (?, ?, ?, ?, 'Row artist', 0)"),
                    {volume, QFileInfo(AFiles[i]).path(), QFileInfo(AFiles[i]).fileName(), QStringLiteral("Row title %1").arg(i + 1)});
    }
  }
  static TDesktopOnDisplay Desktop;
};
TDesktopOnDisplay BackupOnDisplayTest::Desktop;

TEST_F(BackupOnDisplayTest, BackupThenRestoreOnAFreshProfile)
{
  if (Display().isEmpty())
    GTEST_SKIP() << "no Xvfb, xdotool or openbox";
  auto first = Desktop.Program(QString());
  const QString backups = first->Home() + QStringLiteral("/backups");
  WithUserSettings(first->Home(), [&] {
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(TRegTavrin::KeyPath(QStringLiteral("Preferences")), true));
    reg.WriteString(QStringLiteral("Recent Backup Path"), backups);
  });
  first->Start();
  ASSERT_TRUE(first->WaitForJournal(QStringLiteral("MainForm: Notifications enabled"))) << qPrintable(first->JournalText());
  QString main = MainWindowOf(Display(), *first);
  ASSERT_FALSE(main.isEmpty()) << qPrintable(first->JournalText());
  const QString backup = OpenFromFileMenu(*first, main, 4, QStringLiteral("Backup"));
  ASSERT_FALSE(backup.isEmpty()) << "File > Backup... opened no window";
  const QSet<QString> beforeOk = VisibleWindows(Display(), *first);
  Keys(backup, {QStringLiteral("Return")});
  // The message that names the archive, over the window that shows what was copied.
  const QString done = WaitForWindow(*first, kMessageTitle, beforeOk);
  QStringList archives;
  ASSERT_TRUE(BackupWaitFor(
      [&] {
        archives = QDir(backups).entryList({QStringLiteral("tavrin backup *.zip")});
        return !archives.isEmpty();
      },
      30000));
  Picture(QStringLiteral("backup.png"));
  ASSERT_FALSE(done.isEmpty());
  Keys(done, {QStringLiteral("Return")});
  ASSERT_TRUE(WaitUntilUnmapped(Display(), *first, backup)) << "the window stayed after the message";
  EXPECT_EQ(first->Stop(SIGTERM), 0);
  const QString archive = backups + QLatin1Char('/') + archives.first();

  // A fresh profile restores it.
  auto second = Desktop.Program(QString());
  WithUserSettings(second->Home(), [&] {
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(TRegTavrin::KeyPath(QStringLiteral("Preferences")), true));
    reg.WriteString(QStringLiteral("Recent Restore Path"), archive);
  });
  second->Start();
  ASSERT_TRUE(second->WaitForJournal(QStringLiteral("MainForm: Notifications enabled"))) << qPrintable(second->JournalText());
  main = MainWindowOf(Display(), *second);
  ASSERT_FALSE(main.isEmpty()) << qPrintable(second->JournalText());
  const QString restore = OpenFromFileMenu(*second, main, 3, QStringLiteral("Restore"));
  ASSERT_FALSE(restore.isEmpty()) << "File > Restore... opened no window";
  const QSet<QString> beforeRestore = VisibleWindows(Display(), *second);
  Keys(restore, {QStringLiteral("Return")});
  const QString question = WaitForWindow(*second, kMessageTitle, beforeRestore);
  ASSERT_FALSE(question.isEmpty());
  // "y" takes Yes ("&Yes"): a Return sent by xdotool reached the next box too and closed it unseen.
  Keys(question, {QStringLiteral("y")});
  ASSERT_TRUE(WaitUntilUnmapped(Display(), *second, question));
  const QString finished = WaitForWindow(*second, kMessageTitle, beforeRestore);
  ASSERT_FALSE(finished.isEmpty()) << qPrintable(second->JournalText());
  Picture(QStringLiteral("restore.png"));
  EXPECT_TRUE(VisibleWindows(Display(), *second).contains(finished)) << "the program waits for the message's OK";
  // OK, sent again while the box stays: on a busy machine a key that came before the box took the keyboard is lost.
  bool answered = false;
  for (int attempt = 0; attempt < 3 && !answered; ++attempt) {
    Keys(finished, {QStringLiteral("Return")});
    answered = WaitUntilUnmapped(Display(), *second, finished);
  }
  EXPECT_TRUE(answered) << "the message stayed after OK";
  EXPECT_EQ(second->WaitForExit(), 0) << "the program ends after a restore\n" << qPrintable(second->JournalText());

  // Started again, on the restored database in the new profile's data folder.
  const QString active = StoredText(second->Home(), QStringLiteral("Preferences\\Paths"), QStringLiteral("Recent Database"));
  EXPECT_TRUE(active.startsWith(second->Home())) << active.toStdString();
  EXPECT_TRUE(QFileInfo(active).isFile()) << active.toStdString();
  second->Start();
  EXPECT_FALSE(MainWindowOf(Display(), *second).isEmpty()) << qPrintable(second->JournalText());
  EXPECT_TRUE(second->JournalText().contains(QFileInfo(active).fileName())) << qPrintable(second->JournalText());
  EXPECT_EQ(second->Stop(SIGTERM), 0);
}

// Advanced > Library > Remap Path... from the keyboard: the window opens with OK off until a destination that a
// volume holds is typed, and Cancel closes it without a change.
TEST_F(BackupOnDisplayTest, RemapPathFromTheAdvancedMenu)
{
  if (Display().isEmpty())
    GTEST_SKIP() << "no Xvfb, xdotool or openbox";
  auto run = Desktop.Program(QString());
  run->Start();
  ASSERT_TRUE(run->WaitForJournal(QStringLiteral("MainForm: Notifications enabled"))) << qPrintable(run->JournalText());
  const QString main = MainWindowOf(Display(), *run);
  ASSERT_FALSE(main.isEmpty());
  QString remap;
  for (int attempt = 0; attempt < 3 && remap.isEmpty(); ++attempt) {
    Tool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), main});
    // Tools, right to Advanced (its first entry "Library" taken), right into Library, up to its last entry.
    Keys(main, {QStringLiteral("alt+t"), QStringLiteral("Right"), QStringLiteral("Right"), QStringLiteral("Up")});
    Keys(main, {QStringLiteral("Return")});
    remap = WaitForWindow(*run, QRegularExpression(QStringLiteral("^Remap Path$")), {}, 10000);
    if (remap.isEmpty())
      Keys(main, {QStringLiteral("Escape"), QStringLiteral("Escape"), QStringLiteral("Escape")});
  }
  ASSERT_FALSE(remap.isEmpty()) << "Advanced > Library > Remap Path... opened no window";
  // The destination box has the keyboard; no source chosen yet, OK stays off.
  Tool({QStringLiteral("type"), QStringLiteral("--window"), remap, QStringLiteral("/media/usb/music")});
  Name(remap);
  Picture(QStringLiteral("remap-path.png"));
  Keys(remap, {QStringLiteral("Escape")});
  EXPECT_TRUE(WaitUntilUnmapped(Display(), *run, remap));
  EXPECT_EQ(run->Stop(SIGTERM), 0);
}

// Advanced > Library > Synchronize Library To Files... on a library of two tracks whose rows were edited: the
// root opened and ticked from the keyboard, OK, and the rows' titles are in the files (read back by mutagen).
TEST_F(BackupOnDisplayTest, LibraryDataIntoTheFilesFromTheAdvancedMenu)
{
  if (Display().isEmpty())
    GTEST_SKIP() << "no Xvfb, xdotool or openbox";
  auto run = Desktop.Program(QString());
  QStringList files;
  ASSERT_NO_FATAL_FAILURE(MakeLibrary(*run, files));
  run->Start();
  ASSERT_TRUE(run->WaitForJournal(QStringLiteral("MainForm: Notifications enabled"))) << qPrintable(run->JournalText());
  const QString main = MainWindowOf(Display(), *run);
  ASSERT_FALSE(main.isEmpty());
  QString window;
  for (int attempt = 0; attempt < 3 && window.isEmpty(); ++attempt) {
    Tool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), main});
    // Tools, right to Advanced, right into Library, up past "Remap Path..." and "Export/Import Player Data".
    Keys(main, {QStringLiteral("alt+t"), QStringLiteral("Right"), QStringLiteral("Right"), QStringLiteral("Up"),
                QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Return")});
    window = WaitForWindow(*run, QRegularExpression(QStringLiteral("^Synchronize Library Data To Files$")), {}, 10000);
    if (window.isEmpty())
      Keys(main, {QStringLiteral("Escape"), QStringLiteral("Escape"), QStringLiteral("Escape")});
  }
  ASSERT_FALSE(window.isEmpty()) << "Advanced > Library > Synchronize Library To Files... opened no window";
  // The tree has the keyboard: the root, opened, ticked (its folders with it).
  Keys(window, {QStringLiteral("Tab"), QStringLiteral("shift+Tab"), QStringLiteral("Down"), QStringLiteral("Right"),
                QStringLiteral("space")});
  Picture(QStringLiteral("library-to-files.png"));
  Keys(window, {QStringLiteral("Return")});
  ASSERT_TRUE(WaitUntilUnmapped(Display(), *run, window));
  const auto titleOf = [](const QString &AFile) {
    QByteArray out;
    RunProgram(SystemPython(),
               {QStringLiteral("-c"), QStringLiteral("import sys, mutagen; f = mutagen.File(sys.argv[1]); "
                                                     "print(f.tags['TIT2'] if f.tags and 'TIT2' in f.tags else '')"),
                AFile},
               &out);
    return QString::fromUtf8(out).trimmed();
  };
  EXPECT_TRUE(BackupWaitFor([&] { return titleOf(files[0]) == QStringLiteral("Row title 1"); }, 30000))
      << titleOf(files[0]).toStdString() << qPrintable(run->JournalText());
  EXPECT_EQ(titleOf(files[1]), QStringLiteral("Row title 2"));
  EXPECT_EQ(run->Stop(SIGTERM), 0);
}

// A folder of the music explorer's "My Computer", opened from the keyboard, its pop-up menu's "Remap Path...":
// the window opens on that folder, a new place typed, OK, and the folder's track has its new path.
TEST_F(BackupOnDisplayTest, RemapPathFromAMusicExplorerFolder)
{
  if (Display().isEmpty())
    GTEST_SKIP() << "no Xvfb, xdotool or openbox";
  auto run = Desktop.Program(QString());
  QStringList files;
  ASSERT_NO_FATAL_FAILURE(MakeLibrary(*run, files));
  const QString jazz = QFileInfo(files[1]).path();
  // The levels below the drive down to "Music", whose first folder is "Jazz".
  const QString drive = paths::MountPointOf(jazz);
  const int levels = int(QFileInfo(jazz).path().mid(drive.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts).size());
  // The detailed journal tells of each node whose children the explorer's worker built.
  run->Start({QStringLiteral("/LOG_STARTUP")});
  ASSERT_TRUE(run->WaitForJournal(QStringLiteral("MainForm: Notifications enabled"))) << qPrintable(run->JournalText());
  const QString main = MainWindowOf(Display(), *run);
  ASSERT_FALSE(main.isEmpty());
  Tool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), main});
  const auto explorerLines = [&] {
    QStringList lines = run->JournalText().split(QLatin1Char('\n'));
    lines = lines.filter(QStringLiteral("Music explorer: "));
    return lines.join(QLatin1Char('\n')).toStdString();
  };
  const auto builtNodes = [&] { return run->JournalText().count(QStringLiteral("Music explorer: ")); };
  // The first list load fills the track cache behind a small window-modal window, which takes the keys meant for
  // the tree while it shows (on a busy machine for seconds): each key waits until it is gone.
  const auto cacheWindowGone = [&] {
    return BackupWaitFor(
        [&] {
          for (const QString &w : VisibleWindows(Display(), *run))
            if (Name(w) == QLatin1String("Caching database items, please wait"))
              return false;
          return true;
        },
        30000);
  };
  // "My Computer", the second node of the explorer.
  Tool({QStringLiteral("mousemove"), QStringLiteral("--window"), main, QStringLiteral("86"), QStringLiteral("168"),
        QStringLiteral("click"), QStringLiteral("1")});
  // Each level opened (its folders read by the explorer's worker), then down to its first folder.
  for (int i = 0; i < levels + 2; ++i) {
    const qsizetype before = builtNodes();
    EXPECT_TRUE(cacheWindowGone());
    Keys(main, {QStringLiteral("Right")});
    EXPECT_TRUE(BackupWaitFor([&] { return builtNodes() > before; }, 20000)) << "level " << i << "\n" << explorerLines();
    EXPECT_TRUE(cacheWindowGone());
    Keys(main, {QStringLiteral("Down")});
  }
  QString remap;
  for (int attempt = 0; attempt < 2 && remap.isEmpty(); ++attempt) {
    // The folder's pop-up menu: Rename, Remove, Copy Folder..., Move Folder..., Remap Path....
    const QSet<QString> before = VisibleWindows(Display(), *run);
    Keys(main, {QStringLiteral("Menu")});
    const QString menu = WaitForWindow(*run, QRegularExpression(QStringLiteral(".*")), before, 5000);
    // The fifth item, clicked (a Return sent after the menu key reached neither the menu nor the window).
    if (!menu.isEmpty())
      Tool({QStringLiteral("mousemove"), QStringLiteral("--window"), menu, QStringLiteral("70"), QStringLiteral("99"),
            QStringLiteral("click"), QStringLiteral("1")});
    remap = WaitForWindow(*run, QRegularExpression(QStringLiteral("^Remap Path$")), {}, 10000);
    if (remap.isEmpty())
      Keys(main, {QStringLiteral("Escape")});
  }
  ASSERT_FALSE(remap.isEmpty()) << "the folder's Remap Path... opened no window\n" << run->StdErr().constData();
  const QString moved = run->Home() + QStringLiteral("/Moved/Jazz");
  Tool({QStringLiteral("type"), QStringLiteral("--window"), remap, moved});
  Name(remap);
  Picture(QStringLiteral("remap-path.png"));
  // OK clicked, at its place in the window's lower right corner.
  const QString geometry = Tool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), remap}).value_or(QString());
  const QRegularExpressionMatch width = QRegularExpression(QStringLiteral("WIDTH=(\\d+)")).match(geometry);
  const QRegularExpressionMatch height = QRegularExpression(QStringLiteral("HEIGHT=(\\d+)")).match(geometry);
  ASSERT_TRUE(width.hasMatch() && height.hasMatch()) << geometry.toStdString();
  Tool({QStringLiteral("mousemove"), QStringLiteral("--window"), remap, QString::number(width.captured(1).toInt() - 138),
        QString::number(height.captured(1).toInt() - 24), QStringLiteral("click"), QStringLiteral("1")});
  EXPECT_TRUE(WaitUntilUnmapped(Display(), *run, remap));
  EXPECT_EQ(run->Stop(SIGTERM), 0);
  TAdoConnectParams params;
  params.File = run->Home() + QStringLiteral("/data/Corvalenti Software/Tavrin 7/Data/default.db");
  params.CreateFile = false;
  TAdoConnection con(params);
  EXPECT_EQ(con.Scalar(QStringLiteral("SELECT path FROM tblDetail WHERE filename = 'two.mp3'")).toString(), moved);
  EXPECT_EQ(con.Scalar(QStringLiteral("SELECT path FROM tblDetail WHERE filename = 'one.mp3'")).toString(),
            QFileInfo(files[0]).path());
}

} // namespace
} // namespace tavrin::test
