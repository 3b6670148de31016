// The desktop's AutoPlay: the handlers' command lines, a request during start-up stored once and replayed once
// (the first set flag, the first name), a request after start-up cast at once, the later process's arguments
// through the single-instance hand-over (called by gdbus), and the handlers' desktop entries as the desktop's own
// tools read them (desktop-file-validate, gio mime over a fresh data folder).

#include "common/TestSupport.h"
#include "core/events/AutoPlayRequests.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/events/TavrinEventListener.h"
#include "core/settings/TavrinSession.h"
#include "platform/ipc/SingleInstance.h"
#include "services/remote/automation/ServerRegistration.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrin::test {
namespace {

// Registers itself in the constructor and unregisters in the destructor, so as a fixture member it
// listens from before the test body until after TearDown. The tests read what it gathered in
// Events.
struct TCasts : ITavrinEventListener
{
  TCasts() { ApplicationEventManager().RegisterListener(this); }
  // Unregistering goes by the ID text, not by pointer, so ListenerUniqueID must return the same
  // string as at registration. Called from a destructor, the virtual call resolves to this
  // struct's own override.
  ~TCasts() override { ApplicationEventManager().UnregisterListener(ListenerUniqueID()); }
  QString ListenerUniqueID() const override { return QStringLiteral("AutoPlayTest"); }
  void OnTavrinEvent(TTavrinEvent AEvent, const QVariant &AValue, QObject *) override
  {
    // The filter lets the tests compare the whole list for equality: other application events that
    // happen to be cast meanwhile do not disturb it.
    if (QLatin1String(TavrinEventName(AEvent)).startsWith(QLatin1String("heCOM")))
      Events << QStringLiteral("%1 %2").arg(QLatin1String(TavrinEventName(AEvent)), AValue.toString());
  }
  QStringList Events;
};

class AutoPlay : public ::testing::Test
{
protected:
  // The session is a process-wide singleton, so a stored name or flag left behind would reach the
  // next test in the same run.
  void TearDown() override { Reset(false); }
  // ALoaded chooses the path AutoPlayDrop takes afterwards: with false a request is stored for the
  // replay, with true it is cast at once. The stored names and the four flags start empty either
  // way.
  static void Reset(bool ALoaded)
  {
    TTavrinSession &s = *TTavrinSession::GetInstance();
    s.SetAppLoaded(ALoaded);
    s.SetCOMStoredFileList(QString());
    s.SetCOMEnqueuedRipCD(false);
    s.SetCOMEnqueuedAddToDB(false);
    s.SetCOMEnqueuedPlayCD(false);
    s.SetCOMEnqueuedSyncDevice(false);
  }
  // Adds the four flags as numbers, so the result is how many are set, from 0 to 4. It does not
  // tell which ones; the replayed event shows that.
  static int Flags()
  {
    const TTavrinSession &s = *TTavrinSession::GetInstance();
    return s.COMEnqueuedRipCD() + s.COMEnqueuedAddToDB() + s.COMEnqueuedPlayCD() + s.COMEnqueuedSyncDevice();
  }
  // GoogleTest builds a new fixture object for each test, so Events starts empty there. A test
  // that loops over cases has to clear it itself.
  TCasts FCasts;
};

TEST_F(AutoPlay, CommandLinesAndAddresses)
{
  const struct
  {
    QStringList Arguments;
    // An empty optional means the arguments are no AutoPlay request at all. That differs from a
    // request without names: "--autoplay=add" alone still yields ahAdd with an empty list, while
    // the unknown "eject" yields nothing even though a name follows.
    std::optional<TAutoPlayHandler> Handler;
    QStringList Names;
  } cases[] = {
      {{"tavrin", "--autoplay=rip", "cdda://sr0"}, ahRip, {"cdda://sr0"}},
      {{"tavrin", "--autoplay=sync", "/media/u/PLAYER", "/media/u/CARD"}, ahSync, {"/media/u/PLAYER", "/media/u/CARD"}},
      {{"tavrin", "--autoplay=add"}, ahAdd, {}},
      {{"tavrin", "--autoplay=eject", "cdda://sr0"}, std::nullopt, {}},
      {{"tavrin", "cdda://sr0"}, std::nullopt, {}},
      {{"tavrin", "-regserver"}, std::nullopt, {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Arguments.join(' ').toStdString());
    const std::optional<TAutoPlayRequest> request = AutoPlayRequestOf(c.Arguments);
    // The ASSERT ends the test on a mismatch, so *c.Handler below is read only when it holds a
    // value.
    ASSERT_EQ(request.has_value(), c.Handler.has_value());
    if (request) {
      EXPECT_EQ(request->Handler, *c.Handler);
      EXPECT_EQ(request->Names, c.Names);
    }
  }
  // A cdda address becomes the device path, a file URL becomes a local path with its percent
  // escapes decoded (%20 to a blank), and a plain path comes back unchanged.
  EXPECT_EQ(AutoPlayLocation(QStringLiteral("cdda://sr0")), QStringLiteral("/dev/sr0"));
  EXPECT_EQ(AutoPlayLocation(QStringLiteral("file:///media/u/My%20Player")), QStringLiteral("/media/u/My Player"));
  EXPECT_EQ(AutoPlayLocation(QStringLiteral("/media/u/CARD")), QStringLiteral("/media/u/CARD"));
}

TEST_F(AutoPlay, DuringStartUpStoredOnceAndReplayedOnce)
{
  TTavrinSession &s = *TTavrinSession::GetInstance();
  const struct
  {
    const char *Name;
    // The drops are made in this order before a single replay, which is how several requests
    // during one start-up are modelled.
    std::vector<std::pair<TAutoPlayHandler, QStringList>> Drops;
    // Each name is followed by CR LF, the last one included. A later drop with names replaces the
    // list, whereas the flags of earlier drops stay set.
    QString Stored;
    QStringList Replayed;
  } cases[] = {
      {"one drop", {{ahAdd, {"/media/a", "/media/b"}}}, "/media/a\r\n/media/b\r\n", {"heCOMAddCDToDB /media/a"}},
      // The rip flag wins, with the names of the drop that came last.
      {"rip, then play", {{ahRip, {"cdda://sr0"}}, {ahPlay, {"/media/p"}}}, "/media/p\r\n",
       {"heCOMRipAudioCD /media/p"}},
      // A device request has a flag of its own: it synchronises, it does not play.
      {"device", {{ahSync, {"/media/player"}}}, "/media/player\r\n", {"heCOMSyncDevice /media/player"}},
      {"an empty drop", {{ahRip, {}}}, "", {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    Reset(false);
    FCasts.Events.clear();
    // False means nothing was cast: the request went into the session instead, which the next
    // checks confirm.
    for (const auto &[handler, names] : c.Drops)
      EXPECT_FALSE(AutoPlayDrop(handler, names));
    EXPECT_TRUE(FCasts.Events.isEmpty());
    EXPECT_EQ(s.COMStoredFileList(), c.Stored);
    // A drop with names sets one flag, an empty drop none. "rip, then play" gives 2 - 0 = 2, "one
    // drop" 1 - 0 = 1, and "an empty drop" 1 - 1 = 0.
    EXPECT_EQ(Flags(), int(c.Drops.size()) - (c.Stored.isEmpty() ? 1 : 0));
    if (c.Drops.size() == 1 && !c.Stored.isEmpty()) {
      EXPECT_EQ(Flags(), 1) << "exactly one flag";
    }
    // The replay returns whether it cast something. It also clears the names and all flags,
    // including the play flag that lost to rip, so the second call finds nothing and returns
    // false.
    EXPECT_EQ(ReplayAutoPlayRequest(), !c.Replayed.isEmpty());
    EXPECT_FALSE(ReplayAutoPlayRequest()) << "replayed once";
    EXPECT_EQ(FCasts.Events, c.Replayed);
    EXPECT_EQ(Flags(), 0);
    EXPECT_TRUE(s.COMStoredFileList().isEmpty());
  }
}

TEST_F(AutoPlay, AfterStartUpCastAtOnceWithTheFirstName)
{
  Reset(true);
  // Of the two discs only the first is cast; the second name is dropped, not stored for later.
  EXPECT_TRUE(AutoPlayDrop(ahRip, {QStringLiteral("cdda://sr0"), QStringLiteral("cdda://sr1")}));
  // Without a name there is nothing to cast, so the result is false here too, though the program
  // is loaded. The checks below show that the request is not stored either.
  EXPECT_FALSE(AutoPlayDrop(ahPlay, {}));
  EXPECT_EQ(FCasts.Events, QStringList{"heCOMRipAudioCD cdda://sr0"});
  EXPECT_EQ(Flags(), 0);
  EXPECT_TRUE(TTavrinSession::GetInstance()->COMStoredFileList().isEmpty());
}

// The running program gets the later process's command line; gdbus calls the hand-over as that process would.
TEST_F(AutoPlay, TheHandOverCarriesTheArguments)
{
  QDBusConnection bus = QDBusConnection::sessionBus();
  ASSERT_TRUE(bus.isConnected());
  TSingleInstance running;
  QList<QStringList> handed;
  // The handler captures the local list by reference, so it may run only while this test body is
  // active.
  running.SetHandOverHandler([&](const QStringList &AArguments) { handed << AArguments; });
  ASSERT_TRUE(bus.registerObject(QString::fromLatin1(TSingleInstance::ObjectPath), &running,
                                 QDBusConnection::ExportScriptableSlots));
  const auto gdbus = [&](const QStringList &AArgs) {
    QProcess p;
    // The call is addressed to this connection's unique name, so the test needs no well-known name
    // on the bus.
    p.start(QStringLiteral("gdbus"), QStringList{"call", "--session", "-d", bus.baseService(), "-o",
                                                 QString::fromLatin1(TSingleInstance::ObjectPath), "-m"} + AArgs);
    // gdbus waits for a reply from this very process. qWaitFor keeps the event loop running so the
    // call can be answered; a blocking waitForFinished would leave both sides waiting until a
    // timeout.
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 10000));
    return p.exitCode();
  };
  EXPECT_EQ(gdbus({"org.tavrin.Tavrin7.HandOverArguments", "['tavrin', '--autoplay=rip', 'cdda://sr0']"}), 0);
  // The hand-over without arguments reaches the same handler, with an empty list.
  EXPECT_EQ(gdbus({"org.tavrin.Tavrin7.HandOver"}), 0);
  // Done before the ASSERT below, which returns from the test at once when it fails.
  bus.unregisterObject(QString::fromLatin1(TSingleInstance::ObjectPath));
  ASSERT_EQ(handed.size(), 2);
  EXPECT_EQ(handed[0], (QStringList{"tavrin", "--autoplay=rip", "cdda://sr0"}));
  EXPECT_TRUE(handed[1].isEmpty());
}

TEST_F(AutoPlay, TheDesktopReadsTheHandlersEntries)
{
  const QString shipped = SourcePath("/resources/desktop");
  for (const char *handler : {"rip", "play", "add", "sync"}) {
    SCOPED_TRACE(handler);
    QByteArray out;
    // The tool's exit code decides; its output is kept only to explain a failure.
    EXPECT_EQ(RunProgram(QStringLiteral("desktop-file-validate"),
                         {shipped + QStringLiteral("/org.tavrin.Tavrin7.autoplay-%1.desktop").arg(QLatin1String(handler))},
                         &out),
              0)
        << out.constData();
  }
  // "regserver" into a fresh data folder: the desktop's own look-up offers the rip handler for an audio CD.
  QTemporaryDir data;
  ASSERT_TRUE(data.isValid());
  QString problem;
  // The desktop offers only entries whose program is there: this test's own stands in for the program.
  const QString program = QCoreApplication::applicationFilePath();
  // The desktop entries and the D-Bus service file are written below the temporary folder, with
  // this executable's path in their Exec lines.
  ASSERT_TRUE(RegisterAutomationServer(program, data.path(), problem))
      << qPrintable(problem);
  for (const QString &file : AutomationServerFiles(data.path()))
    EXPECT_TRUE(QFileInfo(file).isFile()) << qPrintable(file);
  EXPECT_TRUE(ReadAll(data.filePath("dbus-1/services/org.tavrin.Tavrin7.service")).contains("Exec=" + program.toUtf8() + "\n"));
  EXPECT_TRUE(ReadAll(data.filePath("applications/org.tavrin.Tavrin7.autoplay-rip.desktop"))
                  .contains("Exec=" + program.toUtf8() + " --autoplay=rip %u\n"));
  QProcess gio;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // All three variables point at the temporary folder, so entries and default applications of the
  // user or the system can neither satisfy nor spoil the look-up.
  env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
  env.insert(QStringLiteral("XDG_DATA_DIRS"), data.path());
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), data.path());
  gio.setProcessEnvironment(env);
  gio.start(QStringLiteral("gio"), {QStringLiteral("mime"), QStringLiteral("x-content/audio-cdda")});
  // Blocking is fine here, since gio reads files and needs no answer from this process.
  ASSERT_TRUE(gio.waitForFinished(20000));
  const QByteArray listed = gio.readAllStandardOutput();
  EXPECT_TRUE(listed.contains("org.tavrin.Tavrin7.autoplay-rip.desktop")) << listed.constData();
  EXPECT_FALSE(listed.contains("autoplay-play")) << "an audio CD has no folder to play here";
  // "UNREGSERVER" takes them away again.
  UnregisterAutomationServer(data.path());
  // The same path list is asked for again after the removal, so the files found above must now be
  // absent.
  for (const QString &file : AutomationServerFiles(data.path()))
    EXPECT_FALSE(QFileInfo::exists(file)) << qPrintable(file);
}

} // namespace
} // namespace tavrin::test
