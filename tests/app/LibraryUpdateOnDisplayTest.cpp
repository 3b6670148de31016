// "Update Library" in the program on a virtual X display, as a user works it: a library added by the add command,
// then one file retagged, one deleted and one new beside them; the File menu's command opens its window, Space
// checks the library's folder and Return runs it, and the library then holds the new title, not the deleted file,
// and the new file (read by Python's sqlite3). The picture docs/screenshots/update-library.png comes from here.
#include "app/KeyedDisplayTest.h"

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

} // namespace
} // namespace tavrin::test
