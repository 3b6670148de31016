#pragma once

// The program on a virtual X display driven by keys, as a user would: the display started once for a suite, keys
// and text sent by xdotool, the program's focused window of a title found, and a picture of a window taken once
// it has settled (TAVRIN_SCREENSHOT_TO names a file in the folder the pictures go to).
#include "app/ProgramRun.h"

#include "common/TestSupport.h"
#include "core/settings/RegTavrin.h"
#include "platform/registry/Registry.h"
#include "platform_ado/AdoTestEngines.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QtCore/qtestsupport_core.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

namespace tavrin::test {

class TKeyedDisplayTest : public ::testing::Test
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
  // A call to the program's object on the suite's session bus by dbus-send: its literal reply without the indent
  // and the closing line feed; empty when the call failed.
  static QString Bus(const QStringList &call)
  {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), Desktop.Bus->Address());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("dbus-send"), QStringList{QStringLiteral("--session"), QStringLiteral("--print-reply=literal"),
                                                     QStringLiteral("--dest=org.tavrin.Tavrin7"),
                                                     QStringLiteral("/org/tavrin/Tavrin7")} +
                                             call);
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
      return QString();
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    // dbus-send's literal reply indents the string.
    while (text.startsWith(QLatin1Char(' ')))
      text.remove(0, 1);
    if (text.endsWith(QLatin1Char('\n')))
      text.chop(1);
    return text;
  }
  // One numbered command on the program's bus object; its answer (-100 when the call failed).
  static int Command(int command, int argument = 0)
  {
    const QString answer = Bus({QStringLiteral("org.tavrin.Tavrin7.Messages.Command"), QStringLiteral("int32:%1").arg(command),
                                QStringLiteral("int32:%1").arg(argument)});
    return answer.isNull() ? -100 : answer.section(QLatin1Char(' '), -1).toInt();
  }
  // Presses a key in the window and waits until the journal says the browser frame changed to the view.
  void Press(TProgramRun &ARun, const QString &AWindow, const QString &AKey, const QString &AView)
  {
    const QString line = QStringLiteral("TavrinBrowserViewFrame.ViewChanged ") + AView;
    const int before = int(ARun.JournalText().count(line));
    ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), AWindow, QStringLiteral("key"),
                     QStringLiteral("--clearmodifiers"), AKey})
                    .has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return int(ARun.JournalText().count(line)) > before; }, 20000))
        << ARun.JournalText().right(3000).toStdString();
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
  // The library: the add command's dialog (Ctrl+Ins), the folder typed into its folder line, the job's closing
  // message closed by Return.
  void AddFolderToLibrary(TProgramRun &run, const QString &window, const QString &folder)
  {
    ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window, QStringLiteral("key"),
                     QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+Insert")})
                    .has_value());
    ASSERT_FALSE(FocusedWindow(run, QStringLiteral("^Add Files To Library$")).isEmpty());
    ASSERT_TRUE(Keys({QStringLiteral("Tab")}));
    ASSERT_TRUE(Type(folder));
    ASSERT_TRUE(Keys({QStringLiteral("Return")}));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return run.JournalText().contains(QStringLiteral("(RefreshConnection) Connected")); }, 60000))
        << run.JournalText().right(3000).toStdString();
    // The job's closing message takes the keyboard; Return closes it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          const QString focus = Xdo({QStringLiteral("getwindowfocus")}).value_or(QString()).trimmed();
          return !focus.isEmpty() && focus != window && VisibleWindows(Display(), run).contains(focus);
        },
        20000))
        << WindowNames(run).toStdString();
    ASSERT_TRUE(Keys({QStringLiteral("Return")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return VisibleWindows(Display(), run).size() == 1; }, 20000))
        << WindowNames(run).toStdString();
  }
  // "Management..." (Ctrl+D), the MySQL page, "New...", the server's login typed and tested, the new database's
  // name, OK: the window closes and the program works on the new empty database (APicture: the dialog's picture).
  // Callers check HasFatalFailure.
  void ChangeToNewMySQLDatabase(TProgramRun &run, const QString &window, const TAdoConnectParams &server,
                                const QString &name, const QString &APicture = QString())
  {
  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window, QStringLiteral("key"),
                   QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+d")})
                  .has_value());
  const QString management = FocusedWindow(run, QStringLiteral("^Database Management$"));
  ASSERT_FALSE(management.isEmpty()) << WindowNames(run).toStdString();
  // The file page first (the program works on its file); the MySQL page is the third.
  ASSERT_TRUE(Keys({QStringLiteral("ctrl+Tab"), QStringLiteral("ctrl+Tab")}));
  const QRect place = WindowGeometry(Display(), management);
  // "New", the toolbar's first button, below the header line.
  ASSERT_TRUE(Xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(place.x() + 36),
                   QString::number(place.y() + 46), QStringLiteral("click"), QStringLiteral("1")})
                  .has_value());
  const QString dialog = FocusedWindow(run, QStringLiteral("^Create new MySQL Database$"));
  ASSERT_FALSE(dialog.isEmpty()) << WindowNames(run).toStdString();
  // The server box has the keyboard: server, port, user and password, each replacing what stands there.
  for (const QString &text : {server.Host, QString::number(server.Port), server.User, server.Password.Reveal()}) {
    ASSERT_TRUE(Keys({QStringLiteral("ctrl+a")}));
    if (!text.isEmpty()) {
      ASSERT_TRUE(Type(text));
    }
    ASSERT_TRUE(Keys({QStringLiteral("Tab")}));
  }
  // Refresh tests the server: its answer is closed by Return.
  ASSERT_TRUE(Keys({QStringLiteral("space")}));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QString focus = Xdo({QStringLiteral("getwindowfocus")}).value_or(QString()).trimmed();
        return !focus.isEmpty() && focus != dialog && focus != management && VisibleWindows(Display(), run).contains(focus);
      },
      20000))
      << WindowNames(run).toStdString();
  {
    const QString box = Xdo({QStringLiteral("getwindowfocus")}).value_or(QString()).trimmed();
    ASSERT_TRUE(Keys({QStringLiteral("Return")}));
    ASSERT_TRUE(WaitUntilUnmapped(Display(), run, box));
  }
  // Without a window manager the keyboard goes back to the dialog by hand.
  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), dialog}).has_value());
  ASSERT_TRUE(Keys({QStringLiteral("Tab")}));
  ASSERT_TRUE(Type(name));
  if (!APicture.isEmpty())
    Picture(dialog, APicture);
  ASSERT_TRUE(Keys({QStringLiteral("Return")}));
  ASSERT_TRUE(WaitUntilUnmapped(Display(), run, management)) << WindowNames(run).toStdString();
  // The main connection is opened on the new database, and the track list is filled from it: none of the file
  // database's two tracks is left.
  const QStringList connected{QStringLiteral("ConData - DBName: ") + name, QStringLiteral("Successfull connect(3)"),
                              QStringLiteral("TDatabaseBrowserFileListView.UpdateListViewContents")};
  ASSERT_TRUE(QTest::qWaitFor([&] { return MissingInOrder(run.JournalText(), connected).isEmpty(); }, 30000))
      << MissingInOrder(run.JournalText(), connected).toStdString() << "\n"
      << run.JournalText().right(3000).toStdString();
  }
  // The program started, the folder added, and the tracks named "walk" found by the search (F3, Alt+S, the word,
  // Return); answers the main window.
  QString StartAndFindWalks(TProgramRun &ARun, const QString &AMusic)
  {
    ARun.Start();
    EXPECT_TRUE(ARun.WaitForJournal(QStringLiteral("MainForm: Notifications enabled"))) << qPrintable(ARun.JournalText());
    const QString window = MainWindowOf(Display(), ARun);
    if (window.isEmpty()) {
      ADD_FAILURE() << "no main window mapped";
      return window;
    }
    AddFolderToLibrary(ARun, window, AMusic);
    if (HasFatalFailure())
      return QString();
    EXPECT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window, QStringLiteral("key"),
                     QStringLiteral("--clearmodifiers"), QStringLiteral("F3")})
                    .has_value());
    EXPECT_TRUE(ARun.WaitForJournal(QStringLiteral("TavrinBrowserViewFrame.ViewChanged SimpleSearch")));
    EXPECT_TRUE(Keys({QStringLiteral("alt+s")}));
    EXPECT_TRUE(Type(QStringLiteral("walk")));
    EXPECT_TRUE(Keys({QStringLiteral("Return")}));
    EXPECT_TRUE(ARun.WaitForJournal(QStringLiteral("TDatabaseBrowserFileListView.UpdateListViewContents")))
        << ARun.JournalText().right(3000).toStdString();
    return window;
  }
  // The library's rows, the columns given joined by "|", by file name (read by Python's sqlite3).
  static QStringList LibraryRows(TProgramRun &ARun, const QString &AColumns)
  {
    QByteArray out;
    EXPECT_EQ(RunProgram(SystemPython(),
                         {QStringLiteral("-c"),
                          QStringLiteral("import sqlite3, sys\n"
                                         "c = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)\n"
                                         "for r in c.execute('SELECT %1 FROM tblDetail ORDER BY filename'):\n"
                                         "    print('|'.join(str(v) for v in r))\n")
                              .arg(AColumns),
                          ARun.Home() + QStringLiteral("/data/Corvalenti Software/Tavrin 7/Data/default.db")},
                         &out),
              0);
    return QString::fromUtf8(out).trimmed().split(QLatin1Char('\n'));
  }
  // The program started (with the arguments given) with the folder added to its library, window the main window.
  // Callers check HasFatalFailure.
  void StartWithLibrary(TProgramRun &run, QString &window, const QString &folder, const QStringList &args = {})
  {
    run.Start(args);
    ASSERT_TRUE(run.WaitForJournal(QStringLiteral("MainForm: Notifications enabled"))) << qPrintable(run.JournalText());
    window = MainWindowOf(Display(), run);
    ASSERT_FALSE(window.isEmpty()) << "no main window mapped";
    AddFolderToLibrary(run, window, folder);
  }
  // A fresh user's program started on its file library holding two one-second tones in the home's "music" folder,
  // "1 One.mp3" and "2 Two.mp3" by Ann; window the main window. Callers check HasFatalFailure.
  void StartWithTwoTones(std::unique_ptr<TProgramRun> &run, QString &window)
  {
    run = Desktop.Program(QString());
    const QString music = run->Home() + QStringLiteral("/music");
    ASSERT_TRUE(QDir().mkpath(music));
    MakeTone(music + QStringLiteral("/1 One.mp3"), 440, {QStringLiteral("title=One"), QStringLiteral("artist=Ann")});
    MakeTone(music + QStringLiteral("/2 Two.mp3"), 550, {QStringLiteral("title=Two"), QStringLiteral("artist=Ann")});
    if (!HasFatalFailure())
      StartWithLibrary(*run, window, music);
  }
  // A fresh user's program with the folder in its library, then the sidebar view of a key shown (AView: the view
  // name of the frame's journal line); AWindow the main window. Callers check HasFatalFailure.
  void StartWithLibraryInView(std::unique_ptr<TProgramRun> &run, QString &window, const QString &folder,
                              const QString &key, const QString &view,
                              const std::function<void(TProgramRun &)> &ABeforeStart = {})
  {
    run = Desktop.Program(QString());
    if (ABeforeStart)
      ABeforeStart(*run);
    StartWithLibrary(*run, window, folder);
    if (HasFatalFailure())
      return;
    ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window, QStringLiteral("key"),
                     QStringLiteral("--clearmodifiers"), key})
                    .has_value());
    ASSERT_TRUE(run->WaitForJournal(QStringLiteral("TavrinBrowserViewFrame.ViewChanged ") + view))
        << run->JournalText().right(3000).toStdString();
  }
  // A fresh user's program with MakeTwoCoveredAlbums' albums in AMusic in its library, the album browser showing
  // both; AFiles gets the tones. Callers check HasFatalFailure.
  void StartWithTwoCoveredAlbums(std::unique_ptr<TProgramRun> &run, QString &window, const QString &AMusic,
                                 QStringList &AFiles, int ASeconds = 1,
                                 const std::function<void(TProgramRun &)> &ABeforeStart = {})
  {
    ASSERT_NO_FATAL_FAILURE(MakeTwoCoveredAlbums(AMusic, AFiles, ASeconds));
    StartWithLibraryInView(run, window, AMusic, QStringLiteral("F10"), QStringLiteral("AlbumBrowser"), ABeforeStart);
    if (HasFatalFailure())
      return;
    // ABeforeStart may have added albums of its own.
    const qsizetype albums = QDir(AMusic).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    ASSERT_TRUE(run->WaitForJournal(QStringLiteral("TAlbumBrowserViewFrame.CreateAlbumList: %1 albums").arg(albums)))
        << run->JournalText().right(3000).toStdString();
  }
  // A tone of AFrequency Hz and ASeconds made by ffmpeg as AFile, with the tags given as "key=value".
  // The test build's in-process portable player over APlayer (its storage 65537 a folder there), and portable players
  // looked for (a fresh setup leaves them out); before the start.
  static void UsePseudoPlayer(TProgramRun &ARun, const QString &APlayer)
  {
    ARun.Environment().insert(QStringLiteral("TAVRIN_PSEUDO_PLAYER"), APlayer);
    ARun.Process().setProcessEnvironment(ARun.Environment());
    WithUserSettings(ARun.Home(), [] {
      TRegistry reg(HKEY_CURRENT_USER);
      ASSERT_TRUE(reg.OpenKey(TRegTavrin::KeyPath(QStringLiteral("Preferences")), true));
      reg.WriteBool(QStringLiteral("DeactivateDeviceCheckMTP"), false);
    });
  }
  static void MakeTone(const QString &AFile, int AFrequency, const QStringList &ATags, int ASeconds = 1)
  {
    QStringList args{
        QStringLiteral("-v"), QStringLiteral("error"),
        QStringLiteral("-f"), QStringLiteral("lavfi"),
        QStringLiteral("-i"), QStringLiteral("sine=frequency=%1:duration=%2").arg(AFrequency).arg(ASeconds)};
    for (const QString &tag : ATags)
      args << QStringLiteral("-metadata") << tag;
    QByteArray err;
    ASSERT_EQ(RunProgram(QStringLiteral("ffmpeg"), args << AFile, nullptr, &err, 60000), 0) << err.constData();
  }
  // Two albums by "Generator" in AMusic, "Amber Fields" (a red folder.jpg) and "Blue Hour" (blue), one tone each
  // ("01 Track.mp3", ASeconds long); AFiles gets the tones.
  static void MakeTwoCoveredAlbums(const QString &AMusic, QStringList &AFiles, int ASeconds = 1)
  {
    int n = 0;
    for (const char *album : {"Amber Fields", "Blue Hour"}) {
      const QString folder = QDir(AMusic).filePath(QLatin1String(album));
      ASSERT_TRUE(QDir().mkpath(folder));
      QImage cover(300, 300, QImage::Format_RGB32);
      cover.fill(n == 0 ? QColor(220, 40, 30) : QColor(30, 60, 210));
      ASSERT_TRUE(cover.save(folder + QStringLiteral("/folder.jpg"), "JPEG", 95));
      AFiles << folder + QStringLiteral("/01 Track.mp3");
      ASSERT_NO_FATAL_FAILURE(MakeTone(AFiles.back(), 220 * ++n,
                                       {QStringLiteral("title=Track"), QStringLiteral("album=") + QLatin1String(album),
                                        QStringLiteral("artist=Generator")},
                                       ASeconds));
    }
  }
  // How many pixels of the picture lie near the colour.
  static int PixelsNear(const QImage &image, QColor colour)
  {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (std::abs(c.red() - colour.red()) < 30 && std::abs(c.green() - colour.green()) < 30 &&
            std::abs(c.blue() - colour.blue()) < 30)
          ++count;
      }
    return count;
  }
  static inline TDesktopOnDisplay Desktop;
};

} // namespace tavrin::test
