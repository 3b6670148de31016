#pragma once

// Runs the program as a child in folders of its own (fresh XDG folders, the build tree's machine settings) on a
// private D-Bus session bus, offscreen.

#include <QProcess>
#include <QProcessEnvironment>
#include <QImage>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin::test {

class TPrivateBus
{
public:
  TPrivateBus();
  ~TPrivateBus();
  const QString &Address() const { return FAddress; }

private:
  QProcess FDaemon;
  QString FAddress;
};

class TProgramRun
{
public:
  // home: the folder below which the child's XDG folders lie (made fresh when empty).
  TProgramRun(const QString &busAddress, const QString &home);
  // Writes the crash reports the child left into the test's output: a test that waits on a journal line of a
  // program that crashed otherwise only says that the line never came.
  ~TProgramRun();
  QProcessEnvironment &Environment() { return FEnv; }
  const QString &Home() const { return FHome; }
  QString LogsFolder() const;
  QString JournalText() const;

  void Start(const QStringList &args = {});
  // Waits until the journal holds the line written since Start (true) or the child ended or 60 s passed (false).
  bool WaitForJournal(const QString &text);
  // Sends a signal and waits for the end; the exit code, or -1 when killed by a signal.
  int Stop(int signal);
  int WaitForExit(int timeoutMs = 60000);
  QProcess &Process() { return FProcess; }
  // Runs the child on an X display instead of offscreen.
  void UseDisplay(const QString &display);
  QByteArray StdErr() { return FProcess.readAllStandardError(); }

private:
  bool JournalHasNew(const QString &text) const;

  QString FHome;
  QString FJournalBefore; // the journal as Start found it (a run before in the same home)
  QProcessEnvironment FEnv;
  QProcess FProcess;
};

// Starts openbox on the display and waits until it manages the screen; false when openbox is missing or did not
// come up. StopWindowManager ends it and frees the process.
bool StartWindowManager(QProcess *&wm, const QString &display);
void StopWindowManager(QProcess *&wm);

// A virtual X display, with a window manager or without one, and a private session bus, for the tests of one
// suite. Without a window manager a window's X geometry is its client geometry and nothing moves, frames or
// activates windows but the program and the test.
enum class TWindowManager { Openbox, None };
struct TDesktopOnDisplay
{
  TPrivateBus *Bus = nullptr;
  QProcess *X = nullptr;
  QProcess *Wm = nullptr;
  QString Display; // empty when Xvfb or xdotool is missing, or openbox when one was asked for
  void Start(const QString &screen, TWindowManager wm = TWindowManager::Openbox);
  void Stop();
  // The program for a run on the display, in the home given (a fresh one when empty). A fresh home starts
  // without the add-music chooser, which would take the keyboard from the main window, unless AQuickGuide asks
  // for a first start as a newcomer meets it.
  std::unique_ptr<TProgramRun> Program(const QString &home, bool AQuickGuide = false) const;
};

// The child's windows that are mapped on the display now.
QSet<QString> VisibleWindows(const QString &display, TProgramRun &run);
// The child's main window once start-up has ended; empty when none mapped.
QString MainWindowOf(const QString &display, TProgramRun &run);
// The window's place and size as the X server has them (a managed window's client area, without its frame).
QRect WindowGeometry(const QString &display, const QString &window);
// The whole display as a picture in the file at APath, taken again until two pictures in a row are the same
// (at most 10 s); its bytes, and whether it settled.
QByteArray SettledScreenPicture(const QString &display, const QString &path, bool *settled = nullptr);
// Ctrl+O on the main window; the options window once it is mapped (empty after a minute). A key that came before
// the window took the keyboard is sent again.
QString OpenOptionsWindow(const QString &display, TProgramRun &run, const QString &main);
// Waits up to 15 s until the window is no longer mapped.
bool WaitUntilUnmapped(const QString &display, TProgramRun &run, const QString &window);

// Runs AUse with the settings hives of the child's home loaded in this process (the program's key of a
// section: TRegTavrin::KeyPath), saves what AUse wrote, and gives the test its own hives back.
void WithUserSettings(const QString &home, const std::function<void()> &AUse);

// Tagged stereo tones of the given lengths at AFrom Hz and up by AStep (the file's suffix picks the format), made
// by ffmpeg; with AQueued the play queue a previous run left (the files, none played yet); played to the null
// output: nothing is heard, the clock runs as a sound card's would. Callers check HasFatalFailure.
void PreparePlayerTones(TProgramRun &run, const QStringList &files, int from, int step, int seconds,
                        bool queued = true);
// The player panel's place in a picture of the main window: the rows and columns of its own colour.
QRect PlayerPanelIn(const QImage &shot);

// The lines of the journal whose text contains each needle, in the order of the needles: empty when they all
// appear in that order, else the first needle that is missing or out of order.
QString MissingInOrder(const QString &journal, const QStringList &needles);

} // namespace tavrin::test
