// Two commands of the program on a virtual X display, as a keyboard user works them.
// "Update Library": a library added by the add command, then one file retagged, one deleted and one new beside
// them; the File menu's command opens its window, Space checks the library's folder and Return runs it, and the
// library then holds the new title, not the deleted file, and the new file (read by Python's sqlite3). The picture
// docs/screenshots/update-library.png comes from here.
// "Customize Toolbar...": a toolbar changed and kept after a restart (the stored layout read from the settings).
#include "app/KeyedDisplayTest.h"

#include "core/settings/RegTavrin.h"
#include "platform/registry/Registry.h"

#include <QDir>
#include <QFile>

#include <signal.h>

namespace tavrin::test {
namespace {

class LibraryUpdateOnDisplayTest : public TKeyedDisplayTest
{
protected:
  // The library's file names and titles, "<file>|<title>" in file-name order.
  static QStringList Rows(TProgramRun &ARun)
  {
    QByteArray out;
    RunProgram(SystemPython(),
               {QStringLiteral("-c"),
                QStringLiteral("import sqlite3, sys\n"
                               "c = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)\n"
                               "for r in c.execute('SELECT filename, title FROM tblDetail ORDER BY filename'):\n"
                               "    print('|'.join(str(v) for v in r))\n"),
                ARun.Home() + QStringLiteral("/data/Corvalenti Software/Tavrin 7/Data/default.db")},
               &out);
    return QString::fromUtf8(out).trimmed().split(QLatin1Char('\n'));
  }
};

TEST_F(LibraryUpdateOnDisplayTest, UpdateLibraryTakesAChangedADeletedAndANewFile)
{
  if (Display().isEmpty())
    GTEST_SKIP() << "no Xvfb or xdotool";
  if (!HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "no ffmpeg";
  std::unique_ptr<TProgramRun> run = Desktop.Program(QString());
  const QString music = run->Home() + QStringLiteral("/music");
  ASSERT_TRUE(QDir().mkpath(music));
  const QString keep = music + QStringLiteral("/1 Keep.mp3"), change = music + QStringLiteral("/2 Change.mp3"),
                gone = music + QStringLiteral("/3 Gone.mp3"), added = music + QStringLiteral("/4 New.mp3");
  MakeTone(keep, 440, {QStringLiteral("title=Keep"), QStringLiteral("artist=Ann")});
  MakeTone(change, 550, {QStringLiteral("title=Old"), QStringLiteral("artist=Ann")});
  MakeTone(gone, 660, {QStringLiteral("title=Gone"), QStringLiteral("artist=Ann")});
  if (HasFatalFailure())
    return;
  run->Start();
  ASSERT_TRUE(run->WaitForJournal(QStringLiteral("MainForm: Notifications enabled"))) << qPrintable(run->JournalText());
  const QString window = MainWindowOf(Display(), *run);
  ASSERT_FALSE(window.isEmpty()) << "no main window mapped";
  AddFolderToLibrary(*run, window, music);
  if (HasFatalFailure())
    return;
  ASSERT_EQ(Rows(*run), (QStringList{QStringLiteral("1 Keep.mp3|Keep"), QStringLiteral("2 Change.mp3|Old"),
                                     QStringLiteral("3 Gone.mp3|Gone")}));

  // On the disc: a new title (and a later time) for one file, one file gone, one new.
  QFile::remove(change);
  MakeTone(change, 550, {QStringLiteral("title=New Title"), QStringLiteral("artist=Ann")});
  ASSERT_TRUE(QFile::remove(gone));
  MakeTone(added, 770, {QStringLiteral("title=Added"), QStringLiteral("artist=Ann")});
  if (HasFatalFailure())
    return;
  QFile f(change);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
  f.close();

  // File, past "Add Music" and "Import", to "Update Library...".
  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window, QStringLiteral("key"),
                   QStringLiteral("--clearmodifiers"), QStringLiteral("alt+f")})
                  .has_value());
  ASSERT_TRUE(Keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")}));
  const QString update = FocusedWindow(*run, QStringLiteral("^Update Library$"));
  ASSERT_FALSE(update.isEmpty()) << WindowNames(*run).toStdString();
  // The library's folder, the tree's first row, checked by Space; Return is OK.
  ASSERT_TRUE(Keys({QStringLiteral("space")}));
  Picture(update, QStringLiteral("update-library.png"));
  ASSERT_TRUE(Keys({QStringLiteral("Return")}));
  // The run ends with the new file handed to the add job; a message the run or the job leaves is closed by Return.
  const QStringList expected{QStringLiteral("1 Keep.mp3|Keep"), QStringLiteral("2 Change.mp3|New Title"),
                             QStringLiteral("4 New.mp3|Added")};
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        if (Rows(*run) == expected)
          return true;
        const QString focus = Xdo({QStringLiteral("getwindowfocus")}).value_or(QString()).trimmed();
        if (!focus.isEmpty() && focus != window && focus != update && VisibleWindows(Display(), *run).contains(focus))
          Keys({QStringLiteral("Return")});
        return false;
      },
      60000))
      << Rows(*run).join(u',').toStdString() << "\n"
      << run->JournalText().right(3000).toStdString();
  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
}

class ToolbarOnDisplayTest : public TKeyedDisplayTest
{
protected:
  // The stored toolbar layout of the music explorer (the custom browser, view 2): its command ids, 9999 a separator.
  static QString StoredLayout(const QString &AHome)
  {
    QString layout;
    WithUserSettings(AHome, [&layout] {
      TRegistry reg(HKEY_CURRENT_USER);
      if (reg.OpenKey(TRegTavrin::KeyPath(QStringLiteral("Preferences")), false) &&
          reg.ValueExists(QStringLiteral("kvx7maintoolbar_2")))
        layout = reg.ReadString(QStringLiteral("kvx7maintoolbar_2"));
    });
    return layout;
  }
  // View, Toolbars, "Customize Toolbar..."; the dialog once it has the keyboard.
  QString OpenCustomizeToolbar(TProgramRun &ARun, const QString &AWindow)
  {
    EXPECT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), AWindow, QStringLiteral("key"),
                     QStringLiteral("--clearmodifiers"), QStringLiteral("alt+v")})
                    .has_value());
    EXPECT_TRUE(Keys({QStringLiteral("Down"), QStringLiteral("Right"), QStringLiteral("Return")}));
    return FocusedWindow(ARun, QStringLiteral("^Customize Toolbar$"));
  }
};

// The music explorer's toolbar customised from the View menu by keys: "Update Library..." taken off the toolbar
// (the right list's second entry, "< Remove"), OK by Return from the list; the layout is stored, and a restart
// shows the dialog on it and keeps it when the dialog is cancelled.
TEST_F(ToolbarOnDisplayTest, ACustomisedToolbarIsKeptAfterARestart)
{
  if (Display().isEmpty())
    GTEST_SKIP() << "no Xvfb or xdotool";
  std::unique_ptr<TProgramRun> first = Desktop.Program(QString());
  first->Start();
  ASSERT_TRUE(first->WaitForJournal(QStringLiteral("MainForm: Notifications enabled"))) << qPrintable(first->JournalText());
  QString window = MainWindowOf(Display(), *first);
  ASSERT_FALSE(window.isEmpty()) << "no main window mapped";
  QString dialog = OpenCustomizeToolbar(*first, window);
  ASSERT_FALSE(dialog.isEmpty()) << WindowNames(*first).toStdString();
  ASSERT_TRUE(Keys({QStringLiteral("Tab"), QStringLiteral("Down"), QStringLiteral("Tab"), QStringLiteral("space"),
                    QStringLiteral("shift+Tab"), QStringLiteral("Return")}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return VisibleWindows(Display(), *first).size() == 1; }, 20000))
      << WindowNames(*first).toStdString();
  EXPECT_EQ(first->Stop(SIGTERM), 0) << first->StdErr().constData();
  const QString customised = QStringLiteral("2;9999;1;9999;3;9999;19;21");
  ASSERT_EQ(StoredLayout(first->Home()), customised) << "Add Music, Tags, Rename, Burn and Synchronize are left";

  std::unique_ptr<TProgramRun> second = Desktop.Program(first->Home());
  second->Start();
  ASSERT_TRUE(second->WaitForJournal(QStringLiteral("MainForm: Notifications enabled")));
  window = MainWindowOf(Display(), *second);
  ASSERT_FALSE(window.isEmpty()) << "no main window mapped on restart";
  dialog = OpenCustomizeToolbar(*second, window);
  ASSERT_FALSE(dialog.isEmpty()) << WindowNames(*second).toStdString();
  ASSERT_TRUE(Keys({QStringLiteral("Escape")}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return VisibleWindows(Display(), *second).size() == 1; }, 20000));
  EXPECT_EQ(second->Stop(SIGTERM), 0) << second->StdErr().constData();
  EXPECT_EQ(StoredLayout(second->Home()), customised);
}

} // namespace
} // namespace tavrin::test
