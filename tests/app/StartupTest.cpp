// The program started as a child process: the start-up order in its journal, a warm second start, the
// single-instance hand-over, "regserver", a missing display and a crash.
#include "app/ProgramRun.h"

#include "common/TestSupport.h"
#include "platform/ipc/SingleInstance.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDirIterator>
#include <QEventLoop>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWidget>

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tavrin::test {
namespace {

class StartupTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { Bus = new TPrivateBus(); }
  static void TearDownTestSuite()
  {
    delete Bus;
    Bus = nullptr;
  }
  void SetUp() override { ASSERT_FALSE(Bus->Address().isEmpty()) << "dbus-daemon did not start"; }
  static TPrivateBus *Bus;
};
TPrivateBus *StartupTest::Bus = nullptr;

QStringList FilesBelow(const QString &folder)
{
  QStringList files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext())
    files << it.next();
  return files;
}

TEST_F(StartupTest, AFirstStartRunsEveryStepInOrderAndTheNextStartIsWarm)
{
  TProgramRun first(Bus->Address(), QString());
  first.Start();
  ASSERT_TRUE(first.WaitForJournal(QStringLiteral("Before Application.Run"))) << qPrintable(first.JournalText());
  EXPECT_EQ(first.Stop(SIGTERM), 0);
  const QString journal = first.JournalText();
  EXPECT_EQ(MissingInOrder(journal, {QStringLiteral("Test Limited Account"), QStringLiteral("COMServer.UIIntreactive"),
                                     QStringLiteral("Test COMObjects"), QStringLiteral("Application.Initialize"),
                                     QStringLiteral("Startup Manager"), QStringLiteral("TStartupManager.StartupApplication"),
                                     QStringLiteral("PPI: "), QStringLiteral("ADO OK"),
                                     QStringLiteral("Created account in HKCU"), QStringLiteral("File Check"),
                                     QStringLiteral("TFileVerifier.VerifyRegistry"), QStringLiteral("Splash show"),
                                     QStringLiteral("FN2T start"), QStringLiteral("Checking for systemdb2007.dat: "),
                                     QStringLiteral("Init instance"), QStringLiteral("DoInitInstance"),
                                     QStringLiteral("Before Application.Run"), QStringLiteral("Init instance"),
                                     QStringLiteral("TStartupManager.StartupApplication")}),
            QString())
      << qPrintable(journal);
  EXPECT_FALSE(journal.contains(QStringLiteral("General Error")));
  // The artist split's rules: the defaults written on the first start, a user's own rules read on the next.
  QString artistRules;
  for (const QString &file : FilesBelow(first.Home()))
    if (file.endsWith(QLatin1String("/ExtractArtists.xml")))
      artistRules = file;
  ASSERT_FALSE(artistRules.isEmpty());
  EXPECT_TRUE(ReadAll(artistRules).contains("<original>featuring</original>"));
  WriteAll(artistRules, "<?xml version=\"1.0\"?><xmldata id=\"ExtractArtists2\"><items><item><original>x</original>"
                        "<replacement>with</replacement></item></items><exclude-items/></xmldata>");

  // The same folders again: the user's settings exist now.
  TProgramRun second(Bus->Address(), first.Home());
  QFile::remove(first.LogsFolder() + QStringLiteral("/") + QDir(first.LogsFolder()).entryList({QStringLiteral("*.mjf")}).value(0));
  second.Start();
  ASSERT_TRUE(second.WaitForJournal(QStringLiteral("Before Application.Run"))) << qPrintable(second.JournalText());
  EXPECT_EQ(second.Stop(SIGTERM), 0);
  EXPECT_FALSE(second.JournalText().contains(QStringLiteral("Created account in HKCU")));
  const QByteArray rules = ReadAll(artistRules);
  EXPECT_TRUE(rules.contains("<original>x</original>") && rules.contains("<original>aka</original>") &&
              !rules.contains("featuring"))
      << "read, completed by the rules always present and written back: " << rules.toStdString();
  EXPECT_TRUE(second.JournalText().contains(QStringLiteral("Validate account")) ||
              !second.JournalText().contains(QStringLiteral("Language Manager")))
      << "detail lines appear only with detailed logging";
}

TEST_F(StartupTest, ALaterStartHandsOverToTheRunningOneAndLeavesNoTrace)
{
  // This test is the running program: it owns the name and restores its minimised window when told.
  qputenv("DBUS_SESSION_BUS_ADDRESS", Bus->Address().toUtf8());
  QDBusConnection bus = QDBusConnection::connectToBus(Bus->Address(), QStringLiteral("running"));
  ASSERT_TRUE(bus.isConnected());
  QWidget window;
  window.showMinimized();
  ASSERT_TRUE(window.isMinimized());
  int handOvers = 0;
  TSingleInstance running;
  running.SetHandOverHandler([&](const QStringList &) {
    ++handOvers;
    window.showNormal();
  });
  ASSERT_TRUE(bus.registerObject(QString::fromLatin1(TSingleInstance::ObjectPath), &running,
                                 QDBusConnection::ExportScriptableSlots));
  ASSERT_TRUE(bus.registerService(QString::fromLatin1(TSingleInstance::ServiceName)));

  TProgramRun later(Bus->Address(), QString());
  QEventLoop loop;
  QObject::connect(&later.Process(), &QProcess::finished, &loop, &QEventLoop::quit);
  later.Start();
  loop.exec(); // the hand-over call arrives here while the child waits for its reply
  EXPECT_EQ(later.WaitForExit(), 0);
  EXPECT_EQ(handOvers, 1);
  EXPECT_FALSE(window.isMinimized());
  EXPECT_TRUE(FilesBelow(later.LogsFolder()).isEmpty()) << "a later start writes no journal";
  bus.unregisterService(QString::fromLatin1(TSingleInstance::ServiceName));
  bus.unregisterObject(QString::fromLatin1(TSingleInstance::ObjectPath));
  QDBusConnection::disconnectFromBus(QStringLiteral("running"));
}

// "regserver" (any case, "-" or "/") writes the user's D-Bus activation file and the AutoPlay handlers' entries and
// nothing else (no settings, no journal); "UNREGSERVER" takes them away again.
TEST_F(StartupTest, RegserverWritesOnlyTheActivationFilesAndUnregserverRemovesThem)
{
  TProgramRun run(Bus->Address(), QString());
  run.Start({QStringLiteral("/REGSERVER")});
  EXPECT_EQ(run.WaitForExit(), 0);
  QStringList written;
  for (const QString &file : FilesBelow(run.Home()))
    written << QFileInfo(file).fileName();
  written.sort();
  QStringList expected = {QStringLiteral("org.tavrin.Tavrin7.service")};
  for (const char *handler : {"add", "play", "rip", "sync"})
    expected << QStringLiteral("org.tavrin.Tavrin7.autoplay-%1.desktop").arg(QLatin1String(handler));
  // The desktop's index of the entries, where its tool is installed.
  if (!QStandardPaths::findExecutable(QStringLiteral("update-desktop-database")).isEmpty())
    expected << QStringLiteral("mimeinfo.cache");
  expected.sort();
  EXPECT_EQ(written, expected);
  TProgramRun again(Bus->Address(), run.Home());
  again.Start({QStringLiteral("-UNREGSERVER")});
  EXPECT_EQ(again.WaitForExit(), 0);
  for (const QString &file : FilesBelow(run.Home()))
    EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("mimeinfo.cache"));
}

TEST_F(StartupTest, WithoutADisplayItSaysSoInOneLineAndExitsTwo)
{
  TProgramRun run(Bus->Address(), QString());
  QProcessEnvironment env = run.Environment();
  for (const char *var : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
    env.remove(QString::fromLatin1(var));
  run.Process().setProcessEnvironment(env);
  run.Start();
  EXPECT_EQ(run.WaitForExit(), 2);
  const QString err = QString::fromUtf8(run.StdErr()).trimmed();
  EXPECT_FALSE(err.contains(QLatin1Char('\n'))) << qPrintable(err);
  EXPECT_TRUE(err.contains(QStringLiteral("xvfb-run -a "))) << qPrintable(err);
}

// Chromium ends a process run as root at its first web view unless the sandbox is off: as root the program turns
// it off itself, says so, and its main window comes up.
TEST_F(StartupTest, AsRootTheWebViewsRunWithoutTheSandboxAndTheJournalSaysSo)
{
  if (::geteuid() != 0)
    GTEST_SKIP() << "the sandbox stays on for a user who is not root";
  TProgramRun run(Bus->Address(), QString());
  QProcessEnvironment env = run.Environment();
  env.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
  env.remove(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"));
  run.Process().setProcessEnvironment(env);
  run.Start();
  ASSERT_TRUE(run.WaitForJournal(QStringLiteral("MainForm: Notifications enabled"))) << qPrintable(run.JournalText());
  EXPECT_TRUE(run.JournalText().contains(QStringLiteral("Running as root: the web views run without Chromium's sandbox")))
      << qPrintable(run.JournalText());
  EXPECT_EQ(run.Stop(SIGTERM), 0);
}

// Qt WebEngine, Qt Quick and Chromium come with the first web page (the summary's), FFmpeg and the libraries it
// brings with the first decoder: a main window that shows no page and has played nothing has loaded none of them.
TEST_F(StartupTest, TheMainWindowWithoutAWebPageOrATrackLoadsNoWebEngineOrDecoder)
{
  TProgramRun run(Bus->Address(), QString());
  run.Start();
  ASSERT_TRUE(run.WaitForJournal(QStringLiteral("MainForm: Notifications enabled"))) << qPrintable(run.JournalText());
  const QString maps = QString::fromUtf8(ReadAll(QStringLiteral("/proc/%1/maps").arg(run.Process().processId())));
  ASSERT_TRUE(maps.contains(QStringLiteral("libQt6Widgets")));
  for (const char *library : {"libQt6WebEngineCore", "libQt6Quick.", "libQt6Qml.", "libtavrin_platform_webengine",
                              "libavformat.", "libavcodec.", "libswresample."})
    EXPECT_FALSE(maps.contains(QLatin1String(library))) << library;
  EXPECT_EQ(run.Stop(SIGTERM), 0);
}

TEST_F(StartupTest, ACrashLeavesASymbolisedBacktraceThatTheNextStartOffers)
{
  TProgramRun run(Bus->Address(), QString());
  run.Start();
  // Raised once start-up is over, in the main thread as a fault there would raise it. Raised while the thread was
  // still busy with start-up (the main window's first events) it could land in a call stub the unwinder cannot
  // pass, and the backtrace held that one nameless frame; a signal to the process may also go to another thread.
  ASSERT_TRUE(run.WaitForJournal(QStringLiteral("MainForm: Notifications enabled"))) << qPrintable(run.JournalText());
  const pid_t pid = pid_t(run.Process().processId());
  ASSERT_EQ(::syscall(SYS_tgkill, pid, pid, SIGSEGV), 0);
  run.WaitForExit();
  const QStringList crashes =
      QDir(run.LogsFolder() + QStringLiteral("/crashes")).entryList({QStringLiteral("crash-*.txt")}, QDir::Files);
  ASSERT_EQ(crashes.size(), 1);
  const QString text =
      QString::fromUtf8(ReadAll(run.LogsFolder() + QStringLiteral("/crashes/") + crashes.first()));
  EXPECT_TRUE(text.contains(QStringLiteral("Signal SIGSEGV"))) << qPrintable(text);
  EXPECT_TRUE(text.contains(QStringLiteral("Backtrace:"))) << qPrintable(text);
  EXPECT_TRUE(text.contains(QStringLiteral("(_Z"))) << "frames carry the program's symbol names: " << qPrintable(text);

  TProgramRun next(Bus->Address(), run.Home());
  next.Start();
  ASSERT_TRUE(next.WaitForJournal(QStringLiteral("Crash report offered: ")));
  EXPECT_EQ(next.Stop(SIGTERM), 0);
  // Offered once: the file is marked seen, and nothing was posted (no address was ever asked for).
  EXPECT_TRUE(QDir(run.LogsFolder() + QStringLiteral("/crashes")).entryList({QStringLiteral("crash-*.txt")}, QDir::Files).isEmpty());
}

} // namespace
} // namespace tavrin::test
