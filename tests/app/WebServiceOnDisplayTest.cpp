// The web service's options page used as a user does, on a virtual X display with a window manager: Ctrl+O, the
// page "Web Service", "Copy" (the token on the clipboard, read back by xclip), "Start" (a remote control then
// gets in with the token and not without it), "Stop" (nothing listens any more). The page's picture is kept when
// TAVRIN_SCREENSHOT_DIR names a folder.
#include "app/ProgramRun.h"

#include "common/TestSupport.h"
#include "core/settings/RegTavrin.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSet>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <signal.h>

namespace tavrin::test {
namespace {

// A port nothing listens on now.
int FreePort()
{
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
    port = ntohs(addr.sin_port);
  ::close(fd);
  return port;
}

// The HTTP status of "player.getState" on the port, sent by Python's own client; -1 when nothing answered.
int RemoteStatus(int APort, const QString &AToken)
{
  const QString script = QStringLiteral(
    "import http.client, sys\n"
    "c = http.client.HTTPConnection('127.0.0.1', %1, timeout=20)\n"
    "try:\n"
    "    h = {'Authorization': 'Bearer ' + sys.argv[1]} if sys.argv[1] else {}\n"
    "    c.request('GET', '/?method=player.getState', headers=h)\n"
    "    print(c.getresponse().status)\n"
    "except OSError:\n"
    "    print(-1)\n").arg(APort);
  QByteArray out;
  RunProgram(SystemPython(), {QStringLiteral("-c"), script, AToken}, &out);
  bool ok = false;
  const int status = out.trimmed().toInt(&ok);
  return ok ? status : -1;
}

class WebServiceOnDisplayTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { Desktop.Start(QStringLiteral("1024x768x24")); }
  static void TearDownTestSuite() { Desktop.Stop(); }
  std::optional<QString> Tool(const QString &program, const QStringList &args)
  {
    return DisplayTool(Desktop.Display, program, args);
  }
  void Keys(const QString &window, const QStringList &keys)
  {
    for (const QString &k : keys) {
      Tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--window"), window, k});
      Tool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window});
    }
  }
  QString Clipboard()
  {
    return Tool(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")})
      .value_or(QString())
      .trimmed();
  }
  // Waits until the status answers as asked (the service starts and stops on the main thread).
  static bool WaitStatus(int APort, const QString &AToken, int AStatus)
  {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000) {
      if (RemoteStatus(APort, AToken) == AStatus)
        return true;
      ::usleep(200000);
    }
    return false;
  }

  static TDesktopOnDisplay Desktop;
};
TDesktopOnDisplay WebServiceOnDisplayTest::Desktop;

TEST_F(WebServiceOnDisplayTest, StartedFromItsPageItLetsInTheCopiedTokenAlone)
{
  if (Desktop.Display.isEmpty() || !HaveProgram(QStringLiteral("xclip")))
    GTEST_SKIP() << "no Xvfb, xdotool, openbox or xclip";
  const int port = FreePort();
  ASSERT_GT(port, 0);
  auto run = Desktop.Program(QString());
  WithUserSettings(run->Home(), [port] {
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(TRegTavrin::KeyPath(QStringLiteral("Preferences")), true));
    reg.WriteInteger(QStringLiteral("KVXRemotePort"), port);
  });
  run->Start();
  const QString main = MainWindowOf(Desktop.Display, *run);
  ASSERT_FALSE(main.isEmpty()) << qPrintable(run->JournalText());
  EXPECT_EQ(RemoteStatus(port, QString()), -1) << "the service starts only when asked";
  const QString options = OpenOptionsWindow(Desktop.Display, *run, main);
  ASSERT_FALSE(options.isEmpty()) << "Ctrl+O opened no options window";
  // The page list ends with the Advanced pages; "Web Service" comes before the last.
  Keys(options, {QStringLiteral("End"), QStringLiteral("Up")});
  Keys(options, {QStringLiteral("alt+o")});
  // The program takes the key when its loop comes to it.
  QString token;
  for (QElapsedTimer t; !t.isValid() || (token.isEmpty() && t.elapsed() < 10000); ::usleep(100000)) {
    if (!t.isValid())
      t.start();
    token = Clipboard();
  }
  EXPECT_EQ(token.size(), 64) << qPrintable(token);
  Keys(options, {QStringLiteral("alt+s")});
  ASSERT_TRUE(WaitStatus(port, token, 200)) << qPrintable(run->JournalText());
  EXPECT_EQ(RemoteStatus(port, QString()), 401);
  EXPECT_TRUE(run->JournalText().contains(QStringLiteral("Webserver started on port: %1").arg(port)));
  const QByteArray dir = qgetenv("TAVRIN_SCREENSHOT_DIR");
  if (!dir.isEmpty() && HaveProgram(QStringLiteral("import")))
    Tool(QStringLiteral("import"), {QStringLiteral("-display"), Desktop.Display, QStringLiteral("-window"), options,
                                    QString::fromLocal8Bit(dir) + QStringLiteral("/web-service-options.png")});
  Keys(options, {QStringLiteral("alt+t")});
  EXPECT_TRUE(WaitStatus(port, token, -1));
  EXPECT_FALSE(run->JournalText().contains(token)) << "the token reached the journal";
  Keys(options, {QStringLiteral("Escape")});
  EXPECT_TRUE(WaitUntilUnmapped(Desktop.Display, *run, options));
  EXPECT_EQ(run->Stop(SIGTERM), 0);
}

} // namespace
} // namespace tavrin::test
