/*
 * Starts the program under test as a child process and lets tests watch it from outside. A private
 * bus and a set of home folders isolate the child, and its journal files tell a test how far it
 * has come. For tests with real windows, a virtual display and an optional window manager are
 * started first, and command line tools such as xdotool then find, activate and measure the
 * windows. Settings, queue and tones are written into the child's home before it starts. Waiting
 * is done by polling with a time limit, mostly by short waits on the child process itself.
 */
#include "app/ProgramRun.h"

#include "common/AudioFixtures.h"
#include "common/TestSupport.h"
#include "core/settings/RegTavrin.h"
#include "platform/crash/CrashHandler.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryHives.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QElapsedTimer>
#include <QThread>
#include <QtCore/qtestsupport_core.h>

#include <iostream>

#include <signal.h>

namespace tavrin::test {

// The daemon stays in the foreground, so FDaemon is the bus itself and ending that process ends
// the bus. It prints its address as the first line on standard output; if nothing arrives in time,
// the address stays empty.
TPrivateBus::TPrivateBus()
{
  FDaemon.setProgram(QStringLiteral("dbus-daemon"));
  FDaemon.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
  FDaemon.start();
  if (FDaemon.waitForStarted(10000) && FDaemon.waitForReadyRead(10000))
    FAddress = QString::fromUtf8(FDaemon.readLine()).trimmed();
}

TPrivateBus::~TPrivateBus()
{
  FDaemon.terminate();
  FDaemon.waitForFinished(5000);
}

TProgramRun::TProgramRun(const QString &busAddress, const QString &home) : FHome(home)
{
  if (FHome.isEmpty())
    FHome = MakeTempDir(QStringLiteral("run"));
  FEnv = QProcessEnvironment::systemEnvironment();
  // The folder names below the home are fixed here, and LogsFolder, WriteLastQueue and
  // WithUserSettings build their paths on "data" and "config". A run given the home of an earlier
  // one finds that run's files again.
  for (const auto &[var, sub] : {std::pair{"HOME", "home"}, {"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"},
                                 {"XDG_CACHE_HOME", "cache"}, {"XDG_RUNTIME_DIR", "runtime"}}) {
    const QString path = FHome + QLatin1Char('/') + QLatin1String(sub);
    QDir().mkpath(path);
    // The XDG rules ask for a runtime folder that only its owner can enter; the other folders get
    // the same mode.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    FEnv.insert(QString::fromLatin1(var), path);
  }
  // The machine-wide settings of the build tree, beside the program.
  FEnv.remove(QStringLiteral("TAVRIN_MACHINE_DIR"));
  FEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  FEnv.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
  FProcess.setProcessEnvironment(FEnv);
  FProcess.setProgram(tavrin::test::BuildPath(TAVRIN_EXE));
}

TProgramRun::~TProgramRun()
{
  // A child still running is ended first, so the crash reports and the exit status read below are
  // final.
  if (FProcess.state() != QProcess::NotRunning) {
    FProcess.kill();
    FProcess.waitForFinished();
  }
  for (const QString &report : TCrashHandler::PendingReports(LogsFolder() + QStringLiteral("/crashes")))
    std::cerr << "The program crashed (" << report.toStdString() << "):\n"
              << TCrashHandler::ReadReport(report).toStdString() << std::endl;
  // A test that failed shows how the program ended and what it wrote that nobody read (a sanitizer's report).
  const bool clean = FProcess.exitStatus() == QProcess::NormalExit && FProcess.exitCode() == 0;
  // A child killed just above counts as not clean, so a failed test that left it running also
  // prints its last output.
  if (::testing::Test::HasFailure() && !clean)
    std::cerr << "The program ended with " << (FProcess.exitStatus() == QProcess::NormalExit ? "exit code " : "signal ")
              << FProcess.exitCode() << "; what it wrote last:\n"
              << FProcess.readAllStandardError().right(6000).toStdString() << std::endl;
}

QString TProgramRun::LogsFolder() const
{
  return FHome + QStringLiteral("/data/Corvalenti Software/Tavrin 7/Logs");
}

QString TProgramRun::JournalText() const
{
  QString text;
  QDirIterator it(LogsFolder(), {QStringLiteral("*.mjf")}, QDir::Files);
  while (it.hasNext())
    text += QString::fromUtf8(ReadAll(it.next()));
  return text;
}

void TProgramRun::Start(const QStringList &args)
{
  // Taken before the process starts, because JournalHasNew compares with it to tell old lines from
  // new ones.
  FJournalBefore = JournalText();
  FProcess.setArguments(args);
  FProcess.start();
  FProcess.waitForStarted(10000);
}

bool TProgramRun::WaitForJournal(const QString &text)
{
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 60000) {
    if (JournalHasNew(text))
      return true;
    // The child may have written the line between the check above and its end, so the journal is
    // read once more before giving up.
    if (FProcess.state() == QProcess::NotRunning)
      return JournalHasNew(text);
    // This is also the pause between two reads, and it lets QProcess notice that the child has
    // ended.
    FProcess.waitForFinished(50); // a child's progress is only seen in its file
  }
  return false;
}

// While the old text still stands at the front, only a higher count is new: with the line there
// twice before Start, a third one is needed. Once the journal no longer begins with the old text,
// one occurrence is enough.
bool TProgramRun::JournalHasNew(const QString &text) const
{
  const QString now = JournalText();
  // The program empties its journal as it starts: until then the file holds the last run's lines.
  if (!FJournalBefore.isEmpty() && now.startsWith(FJournalBefore))
    return now.count(text) > FJournalBefore.count(text);
  return now.contains(text);
}

// A process takes its environment when it starts, so this has to come before Start.
void TProgramRun::UseDisplay(const QString &display)
{
  UseDisplayEnvironment(FEnv, display);
  FProcess.setProcessEnvironment(FEnv);
}

// A child that has already ended gets no signal, and its own exit code is returned.
int TProgramRun::Stop(int signal)
{
  if (FProcess.state() != QProcess::NotRunning)
    ::kill(pid_t(FProcess.processId()), signal);
  return WaitForExit();
}

// Returns the exit code, -1 when the child crashed or was ended by a signal, and -2 when it
// outlived the time limit and was killed here.
int TProgramRun::WaitForExit(int timeoutMs)
{
  if (FProcess.state() != QProcess::NotRunning && !FProcess.waitForFinished(timeoutMs)) {
    FProcess.kill();
    FProcess.waitForFinished();
    return -2;
  }
  return FProcess.exitStatus() == QProcess::NormalExit ? FProcess.exitCode() : -1;
}

// The bus is made once, while the display and the window manager are made anew on each try. When
// every try fails, Display is left empty, which the tests take as the sign to skip.
void TDesktopOnDisplay::Start(const QString &screen, TWindowManager wm)
{
  Bus = new TPrivateBus();
  const bool openbox = wm == TWindowManager::Openbox;
  // On a busy machine the server or the window manager now and then does not come up in time: tried again, and
  // where the programs are installed a desktop that never came is the suite's failure, not a skip of its tests.
  QString why;
  for (int attempt = 0; attempt < 3; ++attempt) {
    Display = StartXvfb(X, screen);
    if (!Display.isEmpty() && (!openbox || StartWindowManager(Wm, Display)))
      return;
    why = Display.isEmpty() ? QStringLiteral("Xvfb gave no display") : QStringLiteral("openbox did not manage the screen");
    // Read before StopWindowManager, which deletes the process and its output with it.
    if (Wm)
      why += QStringLiteral(": ") + QString::fromLocal8Bit(Wm->readAllStandardError()).right(2000);
    StopWindowManager(Wm);
    StopXvfb(X);
    Display.clear();
  }
  // With a needed program missing this stays silent, and the tests skip on the empty Display.
  if (HaveProgram(QStringLiteral("Xvfb")) && HaveProgram(QStringLiteral("xdotool")) &&
      (!openbox || (HaveProgram(QStringLiteral("openbox")) && HaveProgram(QStringLiteral("xprop")))))
    ADD_FAILURE() << "the virtual desktop did not start in three tries: " << why.toStdString();
}

void TDesktopOnDisplay::Stop()
{
  // The window manager is a client of the display, so it goes before the X server does.
  StopWindowManager(Wm);
  StopXvfb(X);
  delete Bus;
  Bus = nullptr;
}

std::unique_ptr<TProgramRun> TDesktopOnDisplay::Program(const QString &home, bool AQuickGuide) const
{
  auto run = std::make_unique<TProgramRun>(Bus->Address(), home);
  run->UseDisplay(Display);
  // Only a fresh home is changed; a home passed in keeps the settings an earlier run or the test
  // left there. The child is not started yet, so it reads the value at its start.
  if (home.isEmpty() && !AQuickGuide)
    WithUserSettings(run->Home(), [] {
      TRegistry reg(HKEY_CURRENT_USER);
      if (reg.OpenKey(TRegTavrin::KeyPath(QStringLiteral("Preferences")), true))
        reg.WriteBool(QStringLiteral("ShowQuickGuide"), false);
    });
  return run;
}

QSet<QString> VisibleWindows(const QString &display, TProgramRun &run)
{
  QSet<QString> windows;
  // When the tool fails the set is empty, the same as for a child with no mapped window.
  const QString out = DisplayTool(display, QStringLiteral("xdotool"),
                                  {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                   QString::number(run.Process().processId())})
                          .value_or(QString());
  for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    windows.insert(line.trimmed());
  return windows;
}

// Compares whole files byte for byte. For pictures A, B, B the third take settles it; if none
// match in time, the last one is still returned and settled is false.
QByteArray SettledScreenPicture(const QString &display, const QString &path, bool *settled)
{
  const auto take = [&] {
    DisplayTool(display, QStringLiteral("import"),
                {QStringLiteral("-display"), display, QStringLiteral("-window"), QStringLiteral("root"), path});
    return ReadAll(path);
  };
  QByteArray last = take();
  const bool same = QTest::qWaitFor(
      [&] {
        const QByteArray now = take();
        const bool equal = now == last;
        last = now;
        return equal;
      },
      10000);
  if (settled != nullptr)
    *settled = same;
  return last;
}

QString OpenOptionsWindow(const QString &display, TProgramRun &run, const QString &main)
{
  // Windows already mapped are remembered, so only one that appears after the key can be taken for
  // the options window.
  const QSet<QString> known = VisibleWindows(display, run);
  QElapsedTimer t;
  t.start();
  // Far enough in the past that the first pass sends the key at once: 0 - (-10000) is more than
  // 3000. After that it is sent again about every three seconds until the window shows.
  qint64 sent = -10000;
  while (t.elapsed() < 60000) { // a loaded machine can take long over a second start
    if (t.elapsed() - sent > 3000) {
      // The window found first may have been one that start-up closed since (the splash): found again.
      const QString target = sent < 0 ? main : MainWindowOf(display, run);
      DisplayTool(display, QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), target});
      DisplayTool(display, QStringLiteral("xdotool"),
                  {QStringLiteral("key"), QStringLiteral("--window"), target, QStringLiteral("ctrl+o")});
      sent = t.elapsed();
    }
    for (const QString &w : VisibleWindows(display, run))
      if (!known.contains(w) &&
          DisplayTool(display, QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), w}).value_or(QString()).trimmed() ==
            QLatin1String("Options"))
        return w;
    run.Process().waitForFinished(100);
  }
  return QString();
}

QString MainWindowOf(const QString &display, TProgramRun &run)
{
  // The journal line marks the end of start-up; a window found earlier could be one that start-up
  // closes again.
  if (!run.WaitForJournal(QStringLiteral("] Activate - Elapsed")))
    return QString();
  // A search that ends without a window (one that went as it was read) is made again while the program runs.
  QElapsedTimer timer;
  timer.start();
  QString window;
  while (window.isEmpty() && timer.elapsed() < 60000 && run.Process().state() != QProcess::NotRunning) {
    // "--all" makes the process id and the name both required. A failed search gives an empty
    // string, which still splits into one empty part, so first() has something to return and the
    // loop tries again.
    window = DisplayTool(display, QStringLiteral("xdotool"),
                         {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                          QStringLiteral("--all"), QStringLiteral("--pid"), QString::number(run.Process().processId()),
                          QStringLiteral("--name"), QStringLiteral("^Tavrin")})
                 .value_or(QString())
                 .split(QLatin1Char('\n'))
                 .first()
                 .trimmed();
    if (window.isEmpty())
      run.Process().waitForFinished(200);
  }
  return window;
}

// Parses lines such as "X=10" and "WIDTH=800"; other lines are ignored. Moving an edge keeps the
// size and setting the size keeps the corner, so the order of the lines does not matter. Without
// output the rectangle is empty.
QRect WindowGeometry(const QString &display, const QString &window)
{
  const QString out = DisplayTool(display, QStringLiteral("xdotool"),
                                  {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window})
                          .value_or(QString());
  QRect r;
  for (const QString &line : out.split(QLatin1Char('\n'))) {
    const int v = line.section(QLatin1Char('='), 1).toInt();
    if (line.startsWith(QLatin1String("X=")))
      r.moveLeft(v);
    else if (line.startsWith(QLatin1String("Y=")))
      r.moveTop(v);
    else if (line.startsWith(QLatin1String("WIDTH=")))
      r.setWidth(v);
    else if (line.startsWith(QLatin1String("HEIGHT=")))
      r.setHeight(v);
  }
  return r;
}

// A child that has ended has no windows left, so that counts as unmapped too.
bool WaitUntilUnmapped(const QString &display, TProgramRun &run, const QString &window)
{
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 15000) {
    if (!VisibleWindows(display, run).contains(window))
      return true;
    run.Process().waitForFinished(100);
  }
  return false;
}

// Once the process has been created, wm stays set even when false is returned, so the caller must
// still call StopWindowManager. With a program missing, wm is not touched.
bool StartWindowManager(QProcess *&wm, const QString &display)
{
  if (display.isEmpty() || !HaveProgram(QStringLiteral("openbox")) || !HaveProgram(QStringLiteral("xprop")))
    return false;
  wm = new QProcess();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), display);
  wm->setProcessEnvironment(env);
  wm->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
  if (!wm->waitForStarted(10000))
    return false;
  // The manager announces itself on the root window once it runs.
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 20000) {
    const QString out = DisplayTool(display, QStringLiteral("xprop"),
                                    {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                            .value_or(QString());
    if (out.contains(QStringLiteral("window id")))
      return true;
    // Doubles as the pause between two looks; true means that openbox has ended, so waiting longer
    // is pointless.
    if (wm->waitForFinished(100))
      return false;
  }
  return false;
}

// Clears the caller's pointer, so a second call, or one after a start that never made a process,
// does nothing.
void StopWindowManager(QProcess *&wm)
{
  if (!wm)
    return;
  wm->terminate();
  wm->waitForFinished(5000);
  delete wm;
  wm = nullptr;
}

namespace {

// The play queue a previous run left: the files given, none active yet.
void WriteLastQueue(const QString &home, const QStringList &files)
{
  const QString queueFile = home + QStringLiteral("/data/Corvalenti Software/Tavrin 7/Data/recent.xml");
  QDir().mkpath(QFileInfo(queueFile).absolutePath());
  QByteArray xml = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><xmldata id=\"Tavrin Playlist\">\r\n"
                   "<header>  <field name=\"name\" content=\"Recent Playlist\"/>  <field name=\"comment\" content=\"\"/>"
                   "  <field name=\"picture\" content=\"\"/>  <field name=\"activeid\" content=\"0\"/></header>\r\n"
                   "<entries>\r\n";
  // The path goes into an XML attribute, so characters such as & and quotes are escaped. Titles
  // count from 1 and match the tags PreparePlayerTones writes.
  for (int i = 0; i < files.size(); ++i)
    xml += QStringLiteral("<entry file=\"%1\" artist=\"Generated\" title=\"Tone %2\" length=\"40\" dbid=\"-1\" "
                          "rating=\"0\" bpm=\"-1\" album=\"\" genre=\"\" relyear=\"0\" recyear=\"0\" popularity=\"0\" "
                          "mood=\"\" situation=\"\"/>\r\n")
               .arg(files[i].toHtmlEscaped())
               .arg(i + 1)
               .toUtf8();
  xml += "</entries></xmldata>\r\n";
  WriteAll(queueFile, xml);
}

} // namespace

// Each file is one step higher: from 220 with a step of 110, the third file sounds at 440 Hz.
// Queue and settings go into the home of the run, so this belongs before Start.
void PreparePlayerTones(TProgramRun &run, const QStringList &files, int from, int step, int seconds, bool queued)
{
  for (int i = 0; i < files.size(); ++i)
    ASSERT_EQ(RunTool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                                 QStringLiteral("sine=frequency=%1:duration=%2:sample_rate=44100")
                                     .arg(from + step * i)
                                     .arg(seconds),
                                 "-ac", "2", "-metadata", "artist=Generated", "-metadata",
                                 QStringLiteral("title=Tone %1").arg(i + 1), "-metadata", "album=Test Tones",
                                 "-metadata", "genre=Ambient", files[i]}),
              QString());
  if (queued)
    WriteLastQueue(run.Home(), files);
  WithUserSettings(run.Home(), [] {
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(TRegTavrin::KeyPath(QStringLiteral("Preferences")), true));
    reg.WriteInteger(QStringLiteral("BASS Sound Device"), 0);
  });
}

// Scans the middle column upwards from the bottom of the picture. The first pixel of the panel's
// colour is the bottom row, and the last one met before the scan ends is the top. The right edge
// returned is the middle column itself; without a matching pixel the result is an empty rectangle.
QRect PlayerPanelIn(const QImage &shot)
{
  const QRgb panel = qRgb(214, 234, 240);
  int top = -1, bottom = -1, left = -1;
  const int x = shot.width() / 2;
  for (int y = shot.height() - 1; y >= 0; --y)
    if (shot.pixel(x, y) == panel) {
      if (bottom < 0)
        bottom = y;
      top = y;
    } else if (bottom >= 0 && bottom - y > 70) {
      // Other colours within 70 rows of the bottom, such as something drawn on the panel, are
      // passed over. With the bottom at 590, a different pixel at 530 is skipped, while one at 519
      // ends the scan.
      break;
    }
  if (top < 0)
    return {};
  for (int cx = 0; cx < shot.width(); ++cx)
    if (shot.pixel(cx, top + 1) == panel) {
      left = cx;
      break;
    }
  return QRect(QPoint(left, top), QPoint(x, bottom));
}

// The variable belongs to the whole process, so nothing else may rely on it while AUse runs. The
// flush comes before the old folder is put back, since the second reload replaces the hives AUse
// wrote to.
void WithUserSettings(const QString &home, const std::function<void()> &AUse)
{
  const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/config")));
  TRegistryHives::Instance().Reload();
  AUse();
  TRegistryHives::Instance().Flush();
  qputenv("XDG_CONFIG_HOME", saved);
  TRegistryHives::Instance().Reload();
}

QString MissingInOrder(const QString &journal, const QStringList &needles)
{
  qsizetype from = 0;
  for (const QString &needle : needles) {
    const qsizetype at = journal.indexOf(needle, from);
    if (at < 0)
      return needle;
    // The search goes on behind the match, so a needle listed twice needs two occurrences. In "a b
    // a" the needles b, a, b fail at the second b, which is returned.
    from = at + needle.size();
  }
  return QString();
}

} // namespace tavrin::test
