// The program driven from outside over the session bus: every numbered command through dbus-send, the text
// answers, the handed-over files, and the desktop media controls through gdbus, all on a fake player.
#include "ShellFixture.h"

#include "platform/ipc/MessageInterface.h"
#include "platform/ipc/MprisService.h"
#include "platform/ipc/SingleInstance.h"
#include "platform/ipc/StandbyWatcher.h"
#include "shell/mainwindow/RemoteCommands.h"
#include "shell/mainwindow/RemotePlayback.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

namespace tavrin::test {
namespace {

// ASSERT_TRUE needs a function that returns void. A failed open leaves this helper at once and
// records the failure, but the caller carries on.
void RemoteWriteFile(const QString &path, const QByteArray &data)
{
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
}

// A player with a queue of three files, recording what it is told.
class TRemoteFakePlayer : public TRemotePlayback
{
public:
  bool HasPlayer() const override { return true; }
  int State() const override { return StateValue; }
  void Play() override { Calls << QStringLiteral("Play"); }
  void Pause() override { Calls << QStringLiteral("Pause"); }
  void ForcePause() override { Calls << QStringLiteral("ForcePause"); }
  void Stop() override { Calls << QStringLiteral("Stop"); }
  void Next() override { Calls << QStringLiteral("Next"); }
  void Previous() override { Calls << QStringLiteral("Previous"); }
  // With three entries and index 1 the sum is 2, which is below 3, so there is a next one. The
  // cast keeps the comparison signed, so that an index of -1 works too.
  bool CanGoNext() const override { return ActiveIndexValue + 1 < int(Entries.size()); }
  bool CanGoPrevious() const override { return ActiveIndexValue > 0; }
  int Volume() const override { return VolumeValue; }
  // Volume and position are stored and not added to Calls, so tests check them through VolumeValue
  // and PositionValue.
  void SetVolume(int v) override { VolumeValue = v; }
  int Position() const override { return PositionValue; }
  void SetPosition(int s) override { PositionValue = s; }
  int Length() const override { return 245; }
  QString ActiveFile() const override { return ActiveFileValue; }
  bool PlayingStream() const override { return Stream; }
  // The tab inside the title is deliberate: it adds one field to a tab-separated answer, which the
  // text test counts on.
  QString StreamTitle() const override { return QStringLiteral("Live\tnow"); }
  int QueueCount() const override { return int(Entries.size()); }
  int ActiveIndex() const override { return ActiveIndexValue; }
  // An index outside the queue gives a blank entry, which the text answer shows as empty fields
  // and zeros.
  TRemoteEntry Entry(int i) const override { return i >= 0 && i < int(Entries.size()) ? Entries[size_t(i)] : TRemoteEntry{}; }
  void PlayItem(int i) override { Calls << QStringLiteral("PlayItem %1").arg(i); }
  // The flag is written as 1 or 0, so "Add /m/1.mp3 1" means add and play, and a 0 at the end
  // means add without playing.
  void AddFile(const QString &f, bool play) override { Calls << QStringLiteral("Add %1 %2").arg(f).arg(play); }
  TRemoteNowPlaying NowPlaying() const override { return Meta; }
  void RateActiveSong(int r) override { Calls << QStringLiteral("Rate %1").arg(r); }
  void ApplyCover(const QString &f) override { Calls << QStringLiteral("Cover %1").arg(f); }
  void ConfigureAutoEnqueue() override { Calls << QStringLiteral("AutoEnqueueDialog"); }

  // State 1 is playing, 2 paused and 3 stopped. Play and Pause do not change StateValue, so a test
  // sets it by hand before the next command.
  int StateValue = 1, VolumeValue = 200, PositionValue = 61, ActiveIndexValue = 1;
  bool Stream = false;
  QString ActiveFileValue;
  std::vector<TRemoteEntry> Entries;
  TRemoteNowPlaying Meta;
  QStringList Calls;
};

// Puts a fake player behind the real command and message objects and calls them from client
// processes over the session bus. A call travels from dbus-send or gdbus to FMessages or FMpris,
// on to FCommands, and ends in the fake, whose Calls list and values the tests compare. The
// service lives in the test process itself, so its event loop has to run while a client waits for
// an answer.
class RemoteControlTest : public ShellTest
{
protected:
  void SetUp() override
  {
    ShellTest::SetUp();
    // Without a session bus nothing below is created, and TearDown then resets pointers that are
    // still null.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
      GTEST_SKIP() << "no session bus: run the tests under dbus-run-session";
    FFolder = MakeTempDir();
    // The space in the name is carried through the whole trip over the bus. The content is just
    // zero bytes, so the tests that accept this file do so without any real audio in it.
    Audio = FFolder + QStringLiteral("/song one.mp3");
    RemoteWriteFile(Audio, QByteArray(4096, '\0'));
    auto fake = std::make_unique<TRemoteFakePlayer>();
    // The plain pointer is taken before the move, because SetRemotePlayback becomes the owner and
    // leaves the local pointer null. Fake is valid until TearDown replaces the player.
    Fake = fake.get();
    Fake->ActiveFileValue = Audio;
    // The active index is 1, so the second entry is the playing one and carries the path of the
    // real file. Its id "{0B-2}" is what the media controls turn into a track path.
    Fake->Entries = {{QStringLiteral("A"), QStringLiteral("First"), QStringLiteral("/m/1.mp3"), QStringLiteral("{0A-1}"), 100, 51},
                     {QStringLiteral("B"), QStringLiteral("Second"), Audio, QStringLiteral("{0B-2}"), 245, 255},
                     {QStringLiteral("C"), QStringLiteral("Third"), QStringLiteral("/m/3.mp3"), QStringLiteral("{0C-3}"), 7, 0}};
    Fake->Meta.Title = QStringLiteral("Second");
    Fake->Meta.Artist = QStringLiteral("B");
    Fake->Meta.Album = QStringLiteral("Album");
    Fake->Meta.Year = 1999;
    Fake->Meta.Track = 2;
    Fake->Meta.Length = 245;
    Fake->Meta.Rating = 178;
    Fake->Meta.Bitrate = 320;
    Fake->Meta.SampleRate = 44100;
    Fake->Meta.Channels = 2;
    Fake->Meta.Lyrics = QStringLiteral("la la");
    SetRemotePlayback(std::move(fake));
    // Commands answer 0 and do nothing until the session counts as loaded.
    Glo()->Session()->SetAppLoaded(true);

    FInstance = std::make_unique<TSingleInstance>();
    FMessages = new TMessageInterface(FInstance.get());
    // The test has to hold the bus name itself, or its clients would not be talking to the objects
    // made here. A failure here keeps the test body from running.
    ASSERT_EQ(FInstance->Claim(), TSingleInstance::ciFirst) << qPrintable(FInstance->Problem());
    FCommands = std::make_unique<TRemoteCommands>();
    // The window callbacks write to the same list as the player, so a test can check the order of
    // calls across both.
    FCommands->OnExit = [this] { Fake->Calls << QStringLiteral("Exit"); };
    FCommands->OnRaise = [this] { Fake->Calls << QStringLiteral("Raise"); };
    FCommands->OnToggleMinimized = [this] { Fake->Calls << QStringLiteral("Toggle"); };
    // Allowed and Now are read at the moment of each call, so a test can change them between two
    // commands. Time moves only when a test adds to Now, which makes the key-repeat rule
    // independent of the real clock.
    FCommands->OnCommandAllowed = [this] { return Allowed; };
    FCommands->Clock = [this] { return Now; };
    FMessages->SetTarget(FCommands.get());
  }
  void TearDown() override
  {
    // FMpris was given a plain pointer to FCommands, so it goes first. The callbacks in FCommands
    // write to Fake, so the player is taken away after the commands are gone.
    FMpris.reset();
    FCommands.reset();
    FInstance.reset();
    SetRemotePlayback(nullptr);
    ShellTest::TearDown();
  }

  // Runs a bus client to its end while this process answers; its standard output, trimmed.
  static QString Client(const QString &program, const QStringList &args)
  {
    QProcess p;
    p.start(program, args);
    // qWaitFor keeps the event loop turning so this process can answer the client. A blocking
    // waitForFinished would leave the call unanswered, with both sides waiting for each other.
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 20000));
    // The clients end with a non-zero code when the bus returns an error, so this also checks that
    // the call was accepted.
    EXPECT_EQ(p.exitCode(), 0) << qPrintable(QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
  }
  // The arguments follow the method name and carry their type in front, such as "int32:100". The
  // literal print form leaves out the reply header.
  static QString Send(const QString &method, const QStringList &args)
  {
    return Client(QStringLiteral("dbus-send"),
                  QStringList{QStringLiteral("--session"), QStringLiteral("--print-reply=literal"),
                              QStringLiteral("--dest=org.tavrin.Tavrin7"), QStringLiteral("/org/tavrin/Tavrin7"),
                              QStringLiteral("org.tavrin.Tavrin7.Messages.") + method} +
                      args);
  }
  static int Command(int command, int argument)
  {
    const QString out = Send(QStringLiteral("Command"),
                             {QStringLiteral("int32:%1").arg(command), QStringLiteral("int32:%1").arg(argument)});
    // The reply reads like "int32 78", and the part after the last space is the number. Text that
    // is not a number becomes 0.
    return out.section(QLatin1Char(' '), -1).toInt();
  }
  static QString Text(int command, int argument)
  {
    QProcess p;
    // The "--" ends the options, so that an argument of -1 is not taken for one.
    p.start(QStringLiteral("gdbus"),
            {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
             QStringLiteral("org.tavrin.Tavrin7"), QStringLiteral("--object-path"), QStringLiteral("/org/tavrin/Tavrin7"),
             QStringLiteral("--method"), QStringLiteral("org.tavrin.Tavrin7.Messages.Text"), QStringLiteral("--"), QString::number(command),
             QString::number(argument)});
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 20000));
    // gdbus prints ('text',) with tabs as \t.
    QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    // Cuts two characters from the front and three from the end: "('abc',)" has 8 characters, so 3
    // are kept from position 2. An empty answer "('',)" has 5 and leaves nothing.
    out = out.mid(2, out.size() - 5);
    return out.replace(QStringLiteral("\\t"), QStringLiteral("\t"));
  }
  // The reply is not looked at, so a test sees the effect of a request in the player's Calls.
  static void Request(int kind, const QString &text)
  {
    Send(QStringLiteral("Request"), {QStringLiteral("int32:%1").arg(kind), QStringLiteral("string:") + text});
  }
  QString Mpris(const QString &method, const QStringList &args = {})
  {
    return Client(QStringLiteral("gdbus"),
                  QStringList{QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                              QString::fromLatin1(TMprisService::ServiceName), QStringLiteral("--object-path"),
                              QString::fromLatin1(TMprisService::ObjectPath), QStringLiteral("--method"), method, QStringLiteral("--")} +
                      args);
  }
  // The result is the printed form of a variant in a tuple, such as "(<true>,)", and the tests
  // compare it with its brackets and type names.
  QString Property(const QString &name)
  {
    return Mpris(QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                 {QStringLiteral("org.mpris.MediaPlayer2.Player"), name});
  }
  // Called by the tests that need the media controls, not by SetUp. The two objects then point to
  // each other: the service passes calls to the commands, and the commands know the service.
  void PublishMpris()
  {
    FMpris = std::make_unique<TMprisService>(FCommands.get(), QStringLiteral("Tavrin"), QStringLiteral("org.tavrin.Tavrin7"));
    ASSERT_TRUE(FMpris->Publish(QDBusConnection::sessionBus())) << qPrintable(FMpris->Problem());
    FCommands->SetMpris(FMpris.get());
  }

  QString FFolder, Audio;
  TRemoteFakePlayer *Fake = nullptr;
  bool Allowed = true;
  qint64 Now = 1000;
  std::unique_ptr<TSingleInstance> FInstance;
  TMessageInterface *FMessages = nullptr;
  std::unique_ptr<TRemoteCommands> FCommands;
  std::unique_ptr<TMprisService> FMpris;
};

TEST_F(RemoteControlTest, EveryNumberedCommandAnswersAndActsAsTheTableSays)
{
  struct Row
  {
    int Command, Argument, Reply;
    QString Call;     // what the player was told, empty for nothing
    int VolumeAfter;  // -1: unchanged
  };
  // Volume arguments are per cent, mapped to 0..255 with halves going to the even number: 10 gives
  // 25.5 and so 26, 30 gives 76.5 and so 76. Values beyond the range are clamped, so 250 ends at
  // 255 and -5 at 0. A queue index of 3 or -1, a rating of 11 and an unknown number such as 999
  // answer 0 and reach no player call. In 0x105 the low byte 5 is the rating.
  const Row rows[] = {
      {100, 0, 0, QStringLiteral("Play"), -1},     {101, 0, 0, QStringLiteral("Pause"), -1},
      {102, 0, 0, QStringLiteral("ForcePause"), -1}, {103, 0, 0, QStringLiteral("Stop"), -1},
      {104, 0, 0, QStringLiteral("Next"), -1},     {105, 0, 0, QStringLiteral("Previous"), -1},
      {108, 10, 0, QString(), 26},                 {108, 30, 0, QString(), 76},
      {108, 50, 0, QString(), 128},                {108, 70, 0, QString(), 178},
      {108, 90, 0, QString(), 230},                {108, 250, 0, QString(), 255},
      {108, -5, 0, QString(), 0},                  {109, 0, 78, QString(), -1},
      {113, 0, 245, QString(), -1},                {115, 0, 1, QString(), -1},
      {116, 0, 0, QString(), -1},                  {117, 0, 3, QString(), -1},
      {118, 2, 0, QStringLiteral("PlayItem 2"), -1}, {118, 3, 0, QString(), -1},
      {118, -1, 0, QString(), -1},                 {120, 77, 1, QString(), -1},
      {121, 0, 1, QString(), -1},                  {122, 0, 61, QString(), -1},
      {124, 0, 0, QStringLiteral("Toggle"), -1},   {125, 0, 1, QString(), -1},
      {130, 0, 0, QString(), -1},                  {131, 0, 0, QStringLiteral("Exit"), -1},
      {132, 8, 0, QStringLiteral("Rate 8"), -1},   {639, 0x105, 0, QStringLiteral("Rate 5"), -1},
      {132, 11, 0, QString(), -1},                 {133, 0, 44100, QString(), -1},
      {133, 1, 0 + 320, QString(), -1},            {133, 2, 3, QString(), -1},
      {133, 7, 0, QString(), -1},                  {106, 0, 0, QString(), -1},
      {129, 0, 0, QString(), -1},                  {999, 0, 0, QString(), -1},
  };
  for (const Row &r : rows) {
    Fake->Calls.clear();
    // Each row starts from the same volume and an empty list, so the rows do not depend on their
    // order. VolumeAfter uses -1 for "unchanged" because 0 is a real result in this table.
    Fake->VolumeValue = 200;
    EXPECT_EQ(Command(r.Command, r.Argument), r.Reply) << r.Command << " " << r.Argument;
    EXPECT_EQ(Fake->Calls.join(QLatin1Char(',')), r.Call) << r.Command << " " << r.Argument;
    EXPECT_EQ(Fake->VolumeValue, r.VolumeAfter < 0 ? 200 : r.VolumeAfter) << r.Command << " " << r.Argument;
  }
  // The volume read back: 128 is 50 per cent, 200 is 78.
  Fake->VolumeValue = 128;
  EXPECT_EQ(Command(109, 0), 50);
  // Position, auto-enqueue mode and the deferred dialog.
  EXPECT_EQ(Command(114, 90), 0);
  EXPECT_EQ(Fake->PositionValue, 90);
  // The mode is the low part of the argument: 0x10003 gives 3. It has to arrive both in the
  // running session and in the stored preferences.
  EXPECT_EQ(Command(128, 0x10003), 0);
  EXPECT_EQ(Glo()->Session()->AutoEnqueueMode(), 3);
  EXPECT_EQ(Glo()->Reg()->PREFS_AutoEnqueueMode(), 3);
  Fake->Calls.clear();
  EXPECT_EQ(Command(127, 0), 0);
  EXPECT_TRUE(Fake->Calls.isEmpty()) << "the dialog waits until the caller has its answer";
  // The wait runs the event loop until the deferred work has left both entries. Their order
  // matters: the dialog call is recorded before the window is raised.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Fake->Calls.size() == 2; }, 5000));
  EXPECT_EQ(Fake->Calls, (QStringList{QStringLiteral("AutoEnqueueDialog"), QStringLiteral("Raise")}));
}

TEST_F(RemoteControlTest, BeforeStartUpHasFinishedOnlyTheCallbackRegistrationAnswersWithZero)
{
  Glo()->Session()->SetAppLoaded(false);
  // Command 120 answers 1 once loaded, so its 0 here is the start-up answer. The queue count is 0
  // as well, although the fake holds three entries.
  EXPECT_EQ(Command(120, 5), 0);
  EXPECT_EQ(Command(117, 0), 0);
  EXPECT_EQ(Command(100, 0), 0);
  EXPECT_TRUE(Fake->Calls.isEmpty());
  Glo()->Session()->SetAppLoaded(true);
  EXPECT_EQ(Command(120, 5), 1);
}

TEST_F(RemoteControlTest, TextAnswersAreTabSeparatedFields)
{
  const QStringList playing = Text(110, 0).split(QLatin1Char('\t'));
  // The size is asserted first, since a shorter list would make the indexes below run past its
  // end.
  ASSERT_EQ(playing.size(), 18);
  EXPECT_EQ(playing[0], QStringLiteral("Second"));
  EXPECT_EQ(playing[4], QStringLiteral("1999"));
  EXPECT_EQ(playing[8], Audio);
  EXPECT_EQ(playing[9], QStringLiteral("7")) << "178 is 7 on the 0..10 scale";
  EXPECT_EQ(playing[17], QStringLiteral("320"));

  // The rating here is the stored 51, not scaled to 0..10 as in the answer to 110. The fields are
  // artist, title, length, file and rating.
  EXPECT_EQ(Text(119, 0), QStringLiteral("A\tFirst\t100\t/m/1.mp3\t51"));
  EXPECT_EQ(Text(119, -1), QStringLiteral("\t\t0\t\t0"));
  EXPECT_EQ(Text(119, 3), QStringLiteral("\t\t0\t\t0"));
  EXPECT_EQ(Text(801, 0), QStringLiteral("la la"));

  // For a stream the first field is the stream title. Its own tab splits it in two, so later
  // fields move up by one: the address is found at 9, where a file has its path at 8.
  Fake->Stream = true;
  Fake->ActiveFileValue = QStringLiteral("http://radio.example/live");
  const QStringList stream = Text(110, 0).split(QLatin1Char('\t'));
  ASSERT_EQ(stream.size(), 19) << "the stream title holds a tab of its own";
  EXPECT_EQ(stream[2], QStringLiteral("Second"));
  EXPECT_EQ(stream[9], QStringLiteral("http://radio.example/live"));
  EXPECT_EQ(Text(801, 0), QString()) << "no lyrics for a stream";
  // The stream is still set at this point, so the missing active entry alone is enough to empty
  // the answer.
  Fake->ActiveIndexValue = -1;
  EXPECT_EQ(Text(110, 0), QString());

  Fake->ActiveFileValue.clear();
  Fake->Stream = false;
  EXPECT_EQ(Text(110, 0), QString()) << "nothing plays: an empty text";
}

TEST_F(RemoteControlTest, HandedOverFilesMustBeRealFilesOfAPlayableKindOrStreamAddresses)
{
  const QString picture = FFolder + QStringLiteral("/cover.png");
  QImage(8, 8, QImage::Format_RGB32).save(picture);
  const QString fakePicture = FFolder + QStringLiteral("/notapicture.jpg");
  // The name says picture but the content does not, so a check of the extension alone would let it
  // through.
  RemoteWriteFile(fakePicture, "plain text");
  const QString text = FFolder + QStringLiteral("/notes.txt");
  RemoteWriteFile(text, "x");
  const QString big = FFolder + QStringLiteral("/big.png");
  {
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Sets the size to one byte above the limit without having to write that much data.
    ASSERT_TRUE(f.resize(TRemoteCommands::MaxCoverSize + 1));
  }
  // A folder with a playable extension: the name passes, but it is not a file.
  QDir(FFolder).mkdir(QStringLiteral("folder.mp3"));
  struct Row
  {
    int Kind;
    QString Text, Call;
  };
  // Kind 802 adds and plays, 803 adds without playing. A local file has to exist, be given by its
  // full path and have a playable extension. An https address is passed on as it is, while ftp and
  // file addresses are refused in this form.
  const Row rows[] = {
      {802, Audio, QStringLiteral("Add %1 1").arg(Audio)},
      {803, Audio, QStringLiteral("Add %1 0").arg(Audio)},
      {802, QStringLiteral("https://radio.example/live"), QStringLiteral("Add https://radio.example/live 1")},
      {802, text, QString()},
      {802, FFolder + QStringLiteral("/missing.mp3"), QString()},
      {802, FFolder + QStringLiteral("/folder.mp3"), QString()},
      {803, QStringLiteral("song one.mp3"), QString()},
      {802, QStringLiteral("ftp://host/a.mp3"), QString()},
      {802, QStringLiteral("file:///etc/passwd"), QString()},
      {800, picture, QString()}, // covers from outside are off
      {801, Audio, QString()},
  };
  for (const Row &r : rows) {
    Fake->Calls.clear();
    Request(r.Kind, r.Text);
    EXPECT_EQ(Fake->Calls.join(QLatin1Char(',')), r.Call) << r.Kind << " " << qPrintable(r.Text);
  }
  // With covers from outside switched on, the refusals below come from the checks on the file and
  // no longer from the setting.
  Glo()->Session()->SetAutoApplyCoversFromCAD(true);
  for (const QString &p : {fakePicture, big, text, FFolder}) {
    Fake->Calls.clear();
    Request(800, p);
    EXPECT_TRUE(Fake->Calls.isEmpty()) << qPrintable(p);
  }
  // The good picture comes last to show that covers do get through now; without it the four
  // refusals could just mean that the setting had no effect. The last round of the loop left Calls
  // empty, so the cover is its one entry.
  Request(800, picture);
  EXPECT_EQ(Fake->Calls, QStringList{QStringLiteral("Cover ") + picture});
}

TEST_F(RemoteControlTest, NoticesAndTheEndOfAStandbyReachTheirListeners)
{
  QDBusConnection bus = QDBusConnection::sessionBus();
  QSignalSpy notices(FMessages, &TMessageInterface::Notice);
  QProcess monitor;
  monitor.start(QStringLiteral("dbus-monitor"),
                {QStringLiteral("--session"), QStringLiteral("type='signal',interface='org.tavrin.Tavrin7.Messages'")});
  ASSERT_TRUE(monitor.waitForStarted());
  SetOutsideNotices(FMessages);
  // The monitor listens once it prints a notice of ours.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    SendOutsideNotice(1);
    return monitor.waitForReadyRead(100);
  }, 10000));
  // Several of the repeated notices may still be on their way. Waiting for 50 ms of silence and
  // then discarding the output keeps them out of the count below.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !monitor.waitForReadyRead(50); }, 5000));
  monitor.readAllStandardOutput();
  notices.clear();
  SendOutsideNotice(123);
  SendOutsideNotice(129);
  // After the listener is taken away a notice goes nowhere, so three are sent and two are counted.
  SetOutsideNotices(nullptr);
  SendOutsideNotice(123);
  EXPECT_EQ(notices.size(), 2);
  QByteArray seen;
  EXPECT_TRUE(QTest::qWaitFor([&] {
    // Reading empties the buffer and the output may arrive in pieces, so it is collected until
    // both signals are in it.
    seen += monitor.readAllStandardOutput();
    return seen.count("member=Notice") >= 2;
  }, 10000)) << seen.constData();
  EXPECT_TRUE(seen.contains("int32 123") && seen.contains("int32 129")) << seen.constData();
  // The monitor does not end by itself.
  monitor.kill();
  monitor.waitForFinished();

  // The login manager's name is ours on this private bus: only its signal counts.
  int resumed = 0;
  ASSERT_TRUE(bus.registerService(QString::fromLatin1(TStandbyWatcher::LoginService)));
  TStandbyWatcher watcher(bus, [&] { ++resumed; });
  ASSERT_TRUE(watcher.Listening());
  // The login manager sends true before the machine sleeps and false after it wakes, so one resume
  // is expected from the pair.
  for (bool sleeping : {true, false}) {
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(TStandbyWatcher::LoginPath),
                                                     QString::fromLatin1(TStandbyWatcher::LoginInterface),
                                                     QStringLiteral("PrepareForSleep"));
    signal << sleeping;
    ASSERT_TRUE(bus.send(signal));
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return resumed == 1; }, 5000));
  EXPECT_EQ(resumed, 1) << "going to sleep is not a resume";
  // The session bus connection is shared by the whole process, so the name is given back before
  // other tests run.
  bus.unregisterService(QString::fromLatin1(TStandbyWatcher::LoginService));
}

TEST_F(RemoteControlTest, MediaControlsPlayPauseSeekAndReportThePlayer)
{
  PublishMpris();
  // These follow from the fake's values: state 1 is Playing, 200 / 255 = 0.7843, and 61 seconds
  // are 61000000 microseconds.
  EXPECT_EQ(Property(QStringLiteral("PlaybackStatus")), QStringLiteral("(<'Playing'>,)"));
  EXPECT_TRUE(Property(QStringLiteral("Volume")).startsWith(QStringLiteral("(<0.7843"))) << "200 of 255";
  EXPECT_EQ(Property(QStringLiteral("Position")), QStringLiteral("(<int64 61000000>,)"));
  EXPECT_EQ(Property(QStringLiteral("CanGoNext")), QStringLiteral("(<true>,)"));
  EXPECT_EQ(Property(QStringLiteral("LoopStatus")), QStringLiteral("(<'None'>,)"));
  const QString metadata = Property(QStringLiteral("Metadata"));
  // Object paths allow letters, digits and underscores, so the braces and the hyphen of "{0B-2}"
  // each become an underscore.
  EXPECT_TRUE(metadata.contains(QStringLiteral("'mpris:trackid': <objectpath '/org/tavrin/Tavrin7/track/_0B_2_'>")))
      << qPrintable(metadata);
  EXPECT_TRUE(metadata.contains(QStringLiteral("'xesam:title': <'Second'>"))) << qPrintable(metadata);
  EXPECT_TRUE(metadata.contains(QStringLiteral("'mpris:length': <int64 245000000>"))) << qPrintable(metadata);

  // Play/Pause: the key's rule, its repeat within 250 ms dropped and the party-mode guard.
  const QString player = QStringLiteral("org.mpris.MediaPlayer2.Player.");
  // The first press comes at 1000 and pauses; the second, at 1100, is inside the 250 ms and is
  // dropped. Later presses are 300 ms apart, so what happens to them depends on the state and on
  // Allowed.
  Mpris(player + QStringLiteral("PlayPause"));
  Now += 100;
  Mpris(player + QStringLiteral("PlayPause"));
  EXPECT_EQ(Fake->Calls, QStringList{QStringLiteral("Pause")});
  Now += 300;
  Fake->StateValue = 3;
  Mpris(player + QStringLiteral("PlayPause"));
  EXPECT_EQ(Fake->Calls, (QStringList{QStringLiteral("Pause"), QStringLiteral("Play")}))
      << "a stopped player starts playing, as the Play key does";
  Now += 300;
  Fake->StateValue = 2;
  Allowed = false;
  Mpris(player + QStringLiteral("PlayPause"));
  EXPECT_EQ(Fake->Calls.size(), 2) << "party mode refused it";
  Now += 300;
  Allowed = true;
  Mpris(player + QStringLiteral("PlayPause"));
  EXPECT_EQ(Fake->Calls.last(), QStringLiteral("Play"));

  // Seeks in microseconds; a position for another track is stale.
  Fake->StateValue = 1;
  Mpris(player + QStringLiteral("Seek"), {QStringLiteral("10000000")});
  EXPECT_EQ(Fake->PositionValue, 71);
  // From 71 seconds, going back 100 would give -29, which stops at 0. The SetPosition after it
  // names the first queue entry while the second one plays, so the position stays at 0 instead of
  // going to 5.
  Mpris(player + QStringLiteral("Seek"), {QStringLiteral("-100000000")});
  Mpris(player + QStringLiteral("SetPosition"), {QStringLiteral("/org/tavrin/Tavrin7/track/_0A_1_"), QStringLiteral("5000000")});
  EXPECT_EQ(Fake->PositionValue, 0);
  Mpris(player + QStringLiteral("SetPosition"), {QStringLiteral("/org/tavrin/Tavrin7/track/_0B_2_"), QStringLiteral("5000000")});
  EXPECT_EQ(Fake->PositionValue, 5);

  // Volume 0..1 onto 0..255, and OpenUri by the road of a handed-over file.
  Mpris(QStringLiteral("org.freedesktop.DBus.Properties.Set"),
        {QStringLiteral("org.mpris.MediaPlayer2.Player"), QStringLiteral("Volume"), QStringLiteral("<0.5>")});
  EXPECT_EQ(Fake->VolumeValue, 128);
  Fake->Calls.clear();
  // The file address is turned back into a local path and added with the play flag. The second
  // address leaves no entry, since it does not name a playable kind of file.
  Mpris(player + QStringLiteral("OpenUri"), {QUrl::fromLocalFile(Audio).toString()});
  Mpris(player + QStringLiteral("OpenUri"), {QStringLiteral("file:///etc/passwd")});
  EXPECT_EQ(Fake->Calls, QStringList{QStringLiteral("Add %1 1").arg(Audio)});
}

TEST_F(RemoteControlTest, ChangedPropertiesAreAnnouncedOnceToTheBus)
{
  PublishMpris();
  QProcess monitor;
  monitor.start(QStringLiteral("dbus-monitor"),
                {QStringLiteral("--session"), QStringLiteral("type='signal',interface='org.freedesktop.DBus.Properties'")});
  ASSERT_TRUE(monitor.waitForStarted());
  ASSERT_TRUE(QTest::qWaitFor([&] {
    // An unchanged value is not announced, so the volume flips between 200 and 201 to make each
    // try a real change.
    Fake->VolumeValue = Fake->VolumeValue == 200 ? 201 : 200;
    ApplicationEventManager().CastNotification(puOnVolumeChanged);
    return monitor.waitForReadyRead(100);
  }, 10000));
  // Announcements left over from the tries above would spoil the exact count at the end, so they
  // are drained first.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !monitor.waitForReadyRead(50); }, 5000));
  monitor.readAllStandardOutput();
  Fake->StateValue = 2;
  ApplicationEventManager().CastNotification(puOnStateChanged);
  ApplicationEventManager().CastNotification(puOnTimer); // nothing new: no second signal
  // 51 / 255 is exactly 0.2, which makes the number easy to find in the monitor's output.
  Fake->VolumeValue = 51;
  ApplicationEventManager().CastNotification(puOnVolumeChanged);
  Fake->StateValue = 3; // the last change: once it is seen, all before it were
  ApplicationEventManager().CastNotification(puOnStateChanged);
  QByteArray seen;
  EXPECT_TRUE(QTest::qWaitFor([&] {
    seen += monitor.readAllStandardOutput();
    return seen.contains("string \"Stopped\"");
  }, 10000)) << seen.constData();
  // Three signals for four notifications: paused, the new volume and stopped. The timer brought no
  // changed value and so no signal.
  EXPECT_EQ(seen.count("member=PropertiesChanged"), 3) << seen.constData();
  EXPECT_TRUE(seen.contains("string \"Paused\"")) << seen.constData();
  EXPECT_TRUE(seen.contains("double 0.2")) << seen.constData();
  monitor.kill();
  monitor.waitForFinished();
}

} // namespace
} // namespace tavrin::test
