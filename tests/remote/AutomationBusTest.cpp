// The automation on the test's own session bus, driven by another program through GLib's D-Bus client
// (automation_client.py) and by gdbus: the introspection against the shipped interface file, the controller's
// members (events, session fields, party mode, refusals, the queue, the volume, errors and wrong argument types),
// and the objects (the playing track, queue entries, playlists, favourites), each created per call, gone after
// Release and after its caller leaves the bus.

#include "remote/automation/TavrinController.h"

#include "common/TestSupport.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/events/TavrinEventListener.h"
#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseSchema.h"
#include "database/TavrinDataModule.h"
#include "libraryupdate/ManagementDataModule.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ipc/AutomationBus.h"
#include "platform/ipc/SingleInstance.h"
#include "playlists/CommandTestPlayer.h"
#include "services/player/NowPlayingMetaDataManager.h"
#include "services/playlists/NowPlayingList.h"
#include "services/playlists/PLSDataModule.h"
#include "services/remote/automation/AutomationServer.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/ToolWindows.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrin::test {
namespace {

// Compact text makes two reply lists comparable as strings, and a failing check prints them
// readably.
std::string J(const QJsonArray &AValue)
{
  return QJsonDocument(AValue).toJson(QJsonDocument::Compact).toStdString();
}

const QString kController = QStringLiteral("/org/tavrin/Tavrin7/TavrinController");
const QString kControllerInterface = QStringLiteral("org.tavrin.Tavrin7.TavrinController");

// Notes events as "name value" in order of arrival. One instance listens to both the browser and
// the application event manager, so Events shows how the casts of the two interleave.
struct TRecorder : ITavrinEventListener
{
  QString ListenerUniqueID() const override { return QStringLiteral("AutomationBusTest"); }
  void OnTavrinEvent(TTavrinEvent AEvent, const QVariant &AValue, QObject *) override
  {
    // The queue's own notices are not what the members cast.
    if (QLatin1String(TavrinEventName(AEvent)).startsWith(QLatin1String("pl")))
      return;
    Events << QStringLiteral("%1 %2").arg(QLatin1String(TavrinEventName(AEvent)), AValue.toString());
  }
  QStringList Events;
};

class AutomationBus : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(FDir.isValid());
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "the test runs on a session bus of its own";
    TAdoConnectParams params;
    params.Engine = TAdoEngine::Sqlite;
    params.File = FDir.filePath(QStringLiteral("c.db"));
    FCon = std::make_unique<TAdoConnection>(params);
    FCon->Open();
    schema::CreateSchema(*FCon, dtAccess, schema::kCurrentMinor);
    // This sets a process-wide pointer to a connection the fixture owns; TearDown has to clear it
    // before FCon is destroyed.
    TDatabaseCommandHelper::SetMainConnection(FCon.get());
    FMusic = FDir.path() + QStringLiteral("/music");
    QDir().mkpath(FMusic);
    FCon->Execute(QStringLiteral("INSERT INTO tblLibraries (Library_ID, LibraryName, LibraryType, IconIndex) VALUES "
                                 "(1, 'Music', 0, 0)"));
    FCon->Execute(QStringLiteral("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName, IconIndex) VALUES "
                                 "(1, 1, 'Disc', 0)"));
    TTavrinDataModule::AddVolumePath(*FCon, 1, FMusic);
    FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist) VALUES (1, 'Arrival', 'Abba')"));
    FCon->Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName) VALUES (1, 'Abba')"));
    // Album 1: a1, a2 on disc; "gone" is a track of the artist whose file was deleted.
    const struct
    {
      // Album 0 stands for no album and is stored as NULL below. OnDisc decides whether a file is
      // written, so track 13 has a library row and no file.
      int ID, Album, Number, Rating;
      const char *Title;
      bool OnDisc;
    } tracks[] = {{11, 1, 1, 255, "a1", true}, {12, 1, 2, 51, "a2", true}, {13, 0, 1, 128, "gone", false}};
    for (const auto &t : tracks) {
      const QString file = QStringLiteral("%1.mp3").arg(QLatin1String(t.Title));
      if (t.OnDisc)
        WriteAll(FMusic + QLatin1Char('/') + file, "x");
      // Every row gets a length of 60 and a play count of 2; the favourites checked in the last
      // test show that count as playcount="2".
      FCon->Execute(QStringLiteral("INSERT INTO tblDetail (detail_id, volume_id, path, filename, album_id, artist, title, "
                                   "current_track, current_cd, songlength, rating, PlayCounter) VALUES (?, 1, ?, ?, ?, "
                                   "'Abba', ?, ?, 1, 60, ?, 2)"),
                    {t.ID, FMusic, file, t.Album ? QVariant(t.Album) : QVariant(), QLatin1String(t.Title), t.Number,
                     t.Rating});
      // The ampersand and angle brackets are deliberate: text like this would break XML if it were
      // written out unescaped.
      FCon->Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber) VALUES "
                                   "(1, ?, 'Abba & <Friends>', 0)"),
                    {t.ID});
    }
    FQueue = std::make_unique<TPLSDataModule>(FCon.get(), Glo()->Session(), false);
    // The recent list goes to the temporary folder, so a test run leaves the user's own file
    // alone.
    FQueue->SetRecentFile(FDir.filePath(QStringLiteral("recent.xml")));
    FQueue->SetPlayer(&FPlayer);
    FActions = std::make_unique<TActionDataModule>(nullptr);
    TActionDataModule::SetInstance(FActions.get());
    // The commands the members run are noted, not run.
    for (const char *name : {"MIBEditBiographyAction", "AddFilesWizardAction", "StopAction", "NextAction"})
      if (QAction *action = FActions->FindAction(QLatin1String(name))) {
        // Cuts the action's existing connections first; otherwise triggering it would run the real
        // command beside the note.
        action->disconnect();
        // The artist is read from the session at the moment the action fires. This is how a test
        // can see a subject that is set just for the command and emptied afterwards. The captured
        // name points to a string literal, so it outlives the loop.
        QObject::connect(action, &QAction::triggered, [this, name] {
          FRan << QStringLiteral("%1 %2").arg(QLatin1String(name), Glo()->Session()->MIBArtist());
        });
      }
    // Message boxes end here with a default answer and their text is noted. A real modal box would
    // wait for a user and stall the client's call.
    SetMessageInterceptor([this](const TMessageRequest &ARequest) {
      FMessages << ARequest.Text;
      return TMessageAnswer{};
    });
    TTavrinControllerSources sources;
    // The sources are functions, so the queue is looked up when a member needs it and not once at
    // registration.
    sources.Queue = [this] { return FQueue.get(); };
    sources.Player = [this] { return &FPlayer; };
    sources.Data = [this] { return &FData; };
    sources.Management = [this] { return &FManagement; };
    sources.TempFolder = [this] { return FDir.path() + QStringLiteral("/temp/"); };
    // The default cover picture is expected below this folder, as images/no-album.png.
    sources.SkinFolder = [this] { return FDir.path() + QStringLiteral("/skins/Default/"); };
    QDir().mkpath(FDir.path() + QStringLiteral("/temp"));
    RegisterAutomationClasses(FServer, std::make_shared<TTavrinController>(sources), sources);

    // The single-instance object without its well-known name: other suites of the run may hold that. The callers
    // address this process by its unique name.
    FInstance = std::make_unique<TSingleInstance>();
    // The adaptor's parent is FInstance, which therefore owns and deletes it. FFactory is only a
    // borrowed pointer and must not be deleted here.
    FFactory = new TAutomationFactoryInterface(FInstance.get());
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.registerObject(QString::fromLatin1(TSingleInstance::ObjectPath), FInstance.get(),
                                   QDBusConnection::ExportAdaptors));
    FBus = std::make_unique<TAutomationBus>(FServer);
    // Publishing needs both the bus connection and the factory adaptor, so it follows the
    // registration of the single-instance object.
    ASSERT_TRUE(FBus->Publish(bus, FFactory)) << qPrintable(FBus->Problem());
    // The members cast to both managers, so the recorder joins both and TearDown has to remove it
    // from both.
    BrowserEventManager().RegisterListener(&FEvents);
    ApplicationEventManager().RegisterListener(&FEvents);
    ResetQueue();
  }

  // Takes apart what SetUp put into process-wide places as well as the fixture's own objects.
  // Session, event managers, message interceptor and instance pointers outlive the fixture, so
  // what stays set there would leak into the next test.
  void TearDown() override
  {
    BrowserEventManager().UnregisterListener(FEvents.ListenerUniqueID());
    ApplicationEventManager().UnregisterListener(FEvents.ListenerUniqueID());
    // The interceptor captures this fixture and must not outlast it.
    SetMessageInterceptor({});
    // The bus object goes before FInstance, because it was given the factory adaptor that
    // FInstance deletes.
    FBus.reset();
    QDBusConnection::sessionBus().unregisterObject(QString::fromLatin1(TSingleInstance::ObjectPath));
    FInstance.reset();
    TTavrinSession &session = *Glo()->Session();
    // The session values changed by the test cases return to their neutral state, even when a
    // failed ASSERT cut the test short.
    session.SetPartyModeActive(false);
    session.SetNowPlayingEnqueueMode(0);
    session.SetNowPlayingEnqueueModePlaying(0);
    session.SetClearPlaylistBeforePlay(false);
    session.SetMIBEditRelations(false);
    TNowPlayingMetaDataManager::GetInstance().Clear();
    // The global pointer is cleared before the object it points to is deleted; the main connection
    // below follows the same rule.
    TActionDataModule::SetInstance(nullptr);
    FActions.reset();
    FQueue.reset();
    TDatabaseCommandHelper::SetMainConnection(nullptr);
  }

  // Leaves two entries, q0 and q1, with q0 active. Their first argument is -1 because they have no
  // library row; the last test passes 11 there and reads it back as DatabaseID.
  void ResetQueue()
  {
    FQueue->ClearNowPlaying();
    for (const char *name : {"q0", "q1"}) {
      const QString file = FDir.filePath(QStringLiteral("%1.mp3").arg(QLatin1String(name)));
      WriteAll(file, "x");
      FQueue->NowPlayingList().AddEntry(-1, file, 60, QStringLiteral("Q"), QLatin1String(name), 0, -1, QString(),
                                        QString(), 0, 0, 0, QString(), QString());
    }
    FQueue->NowPlayingList().SetActiveIndex(0);
  }

  // Names the entries by their files, not by their title fields: "a1.mp3" gives "a1". Changing an
  // entry's title therefore does not show here.
  QStringList Titles() const
  {
    QStringList out;
    for (int i = 0; i < FQueue->NowPlayingList().EntryCount(); ++i)
      out << QFileInfo(FQueue->NowPlayingList().GetEntry(i)->Filename).completeBaseName();
    return out;
  }

  // Runs the client over its steps while this process answers; its results.
  QJsonArray Client(const QJsonArray &ASteps)
  {
    QProcess client;
    // The client gets the steps as one JSON argument and this process's unique bus name as the
    // address to call.
    client.start(SystemPython(), {SourcePath(TAVRIN_AUTOMATION_CLIENT),
                                  QString::fromUtf8(QJsonDocument(ASteps).toJson(QJsonDocument::Compact)),
                                  QDBusConnection::sessionBus().baseService()});
    // The event loop must run while the client works, since this process answers its calls.
    // Blocking on the process instead would leave the calls unanswered.
    EXPECT_TRUE(QTest::qWaitFor([&] { return client.state() == QProcess::NotRunning; }, 30000));
    const QByteArray out = client.readAllStandardOutput();
    EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().constData();
    // Output that is not a JSON array yields an empty array, so tests check the size before they
    // index the results.
    return QJsonDocument::fromJson(out).array();
  }

  // Builds one step for the client: the signature is the D-Bus type string of the arguments, "s"
  // for a string or "i" for an integer. It is given separately from the values so that a test can
  // send a wrong type on purpose.
  static QJsonObject Call(const QString &APath, const QString &AInterface, const char *AMember, const char *ASignature,
                          const QJsonArray &AArgs = {})
  {
    return {{QStringLiteral("call"),
             QJsonArray{APath, AInterface, QLatin1String(AMember), QLatin1String(ASignature), AArgs}}};
  }
  static QJsonObject Controller(const char *AMember, const char *ASignature = "", const QJsonArray &AArgs = {})
  {
    return Call(kController, kControllerInterface, AMember, ASignature, AArgs);
  }
  // AConnection picks the client's bus connection. Objects belong to the connection that created
  // them, so 1 plays a second caller beside the usual 0.
  static QJsonObject Create(const char *AClass, int AConnection = 0)
  {
    return {{QStringLiteral("create"), QLatin1String(AClass)}, {QStringLiteral("conn"), AConnection}};
  }
  // A path such as "$3" is replaced by the object path that step 3 returned, counting from 0.
  // Inserting a step therefore shifts the references after it.
  static QJsonObject Get(const QString &APath, const char *AInterface, const char *AProperty)
  {
    return {{QStringLiteral("get"), QJsonArray{APath, QLatin1String(AInterface), QLatin1String(AProperty)}}};
  }

  // Declared first and so destroyed last: the database, the music and the temporary files stay in
  // place while the other members are taken down.
  QTemporaryDir FDir;
  QString FMusic;
  std::unique_ptr<TAdoConnection> FCon;
  TCommandTestPlayer FPlayer;
  TManagementDataModule FManagement;
  TTavrinDataModule FData;
  std::unique_ptr<TPLSDataModule> FQueue;
  std::unique_ptr<TActionDataModule> FActions;
  // Declared before FBus, which works on it and so must be gone first.
  TAutomationServer FServer;
  std::unique_ptr<TSingleInstance> FInstance;
  TAutomationFactoryInterface *FFactory = nullptr;
  std::unique_ptr<TAutomationBus> FBus;
  TRecorder FEvents;
  // FRan holds the noted commands, each with the session's artist at that moment; FMessages holds
  // the texts of the intercepted message boxes.
  QStringList FRan, FMessages;
};

TEST_F(AutomationBus, IntrospectionIsTheShippedInterfaceFile)
{
  const char *classes[] = {"CurrentTrack", "KVXActivePlaylistTrack", "KVXPlayQueueCOM", "KVXPlaylistsCOM",
                           "KVXPlaylistCOM"};
  QJsonArray steps{QJsonObject{{QStringLiteral("introspect"), kController}}};
  for (const char *name : classes)
    steps << Create(name);
  // Step 0 introspects the controller and steps 1 to 5 create the objects, so "$1" to "$5" name
  // them here. These introspections are results 6 to 10 and the shipped file is result 11, twelve
  // in all.
  for (int i = 0; i < 5; ++i)
    steps << QJsonObject{{QStringLiteral("introspect"), QStringLiteral("$%1").arg(i + 1)}};
  steps << QJsonObject{{QStringLiteral("shipped"), SourcePath("/resources/automation/org.tavrin.Tavrin7.xml")}};
  const QJsonArray r = Client(steps);
  ASSERT_EQ(r.size(), 12);
  const QJsonObject shipped = r[11].toObject();
  EXPECT_EQ(shipped.size(), 6);
  const QJsonArray controller = r[0].toObject().value(kControllerInterface).toArray();
  EXPECT_EQ(controller, shipped.value(kControllerInterface).toArray());
  // 115 methods and PlayerVolume, read and written: 117 members with the dispatch ids 201 to 316.
  QSet<int> ids;
  // The third element of a member's description is its dispatch id, as text.
  for (const QJsonValue &member : controller)
    ids << member.toArray()[2].toString().toInt();
  EXPECT_EQ(controller.size(), 116);
  // The set drops duplicates, so 116 ids for 116 entries means that no id is used twice.
  // PlayerVolume counts as one entry here, although it can be read and written.
  EXPECT_EQ(ids.size(), 116);
  // With 116 distinct ids, the bounds 201 and 316 leave no gap: 316 - 201 + 1 = 116.
  EXPECT_EQ(*std::min_element(ids.begin(), ids.end()), 201);
  EXPECT_EQ(*std::max_element(ids.begin(), ids.end()), 316);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(classes[i]);
    const QString name = QStringLiteral("org.tavrin.Tavrin7.") + QLatin1String(classes[i]);
    const QJsonObject introspected = r[6 + i].toObject();
    EXPECT_EQ(introspected.value(name).toArray(), shipped.value(name).toArray());
    EXPECT_TRUE(introspected.contains(QStringLiteral("org.tavrin.Tavrin7.Object"))) << "each has Release";
  }

  // gdbus, the desktop's own command, introspects the controller alike.
  QProcess gdbus;
  gdbus.start(QStringLiteral("gdbus"), {QStringLiteral("introspect"), QStringLiteral("--session"), QStringLiteral("--dest"),
                                        QDBusConnection::sessionBus().baseService(), QStringLiteral("--object-path"),
                                        kController, QStringLiteral("--xml")});
  ASSERT_TRUE(QTest::qWaitFor([&] { return gdbus.state() == QProcess::NotRunning; }, 30000));
  ASSERT_EQ(gdbus.exitCode(), 0) << gdbus.readAllStandardError().constData();
  const QString file = FDir.filePath(QStringLiteral("introspected.xml"));
  WriteAll(file, gdbus.readAllStandardOutput());
  // The XML from gdbus goes through the same client step as the shipped file, so both sides are
  // compared in the same form and differences in layout do not count.
  const QJsonArray byGdbus = Client({QJsonObject{{QStringLiteral("shipped"), file}}});
  ASSERT_EQ(byGdbus.size(), 1);
  EXPECT_EQ(byGdbus[0].toObject().value(kControllerInterface).toArray(), controller);
}

// Each case is one client's calls; what the program did is read back here.
TEST_F(AutomationBus, ControllerMembers)
{
  // No file is written at this path and no library row names it. AnalyzeFile is refused with its
  // message about MP3 files, and EnqueueFile finds nothing to add.
  const QString flac = FMusic + QStringLiteral("/song.flac");
  TTavrinSession &session = *Glo()->Session();
  // Days are counted from 30 December 1899, the zero day of OLE Automation dates, so 1 January
  // 1900 would be day 2.
  const int today = int(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
  // The reply of a call that returns nothing, an empty list of values. A lone QJsonArray in braces would not say
  // which: GCC reads {QJsonArray()} as a list holding it, clang as a copy of it (an empty list of replies).
  const QJsonValue noValue = QJsonArray();
  const struct
  {
    const char *Name;
    // Sets up session state for one case; it may be empty. The loop puts back the party mode, the
    // enqueue mode and the clear-first setting afterwards, so a case that changes something else
    // needs its own reset there.
    std::function<void()> Before;
    QJsonArray Steps;
    QJsonArray Replies;
    // Fields left out of a case are empty lists. For Events, Ran and Messages that means nothing
    // may have happened; for Queue it means the queue is not checked.
    QStringList Events, Ran, Queue, Messages;
  } cases[] = {
      {"page members cast their events", {},
       {Controller("ShowArtist", "s", {"id_1"}), Controller("ShowGenreStyle", "s", {"Bebop"}),
        Controller("ShowTrack", "i", {12}), Controller("GoHome")},
       {QJsonArray(), QJsonArray(), QJsonArray(), QJsonArray()},
       {"heChangeToMIB -1", "mibShowArtist id_1", "mibShowGenreStyle Bebop", "heChangeToMIB -1", "mibShowTrack 12",
        "mibGoHome -1"}},
      {"the period pages: today, and day 0 for an unknown period", {},
       {Controller("ShowPlayedTracksForPeriod", "i", {0}), Controller("ShowPlayedTracksForPeriod", "i", {7})},
       {QJsonArray(), QJsonArray()},
       {QStringLiteral("mibShowPlayedTracksForPeriod %1").arg(today), "mibShowPlayedTracksForPeriod 0"}},
      {"JumpToPath does nothing", {}, {Controller("JumpToPath", "s", {"/anywhere"})}, {noValue}},
      // The subject is in the session while the editor's command runs and empties after it.
      {"editing members", {},
       {Controller("EditRelations", "s", {"Abba"}), Controller("EditBiography", "s", {"Queen"})},
       {QJsonArray(), QJsonArray()}, {}, {"MIBEditBiographyAction Abba", "MIBEditBiographyAction Queen"}},
      {"party mode refuses a guarded member without asking", [&] { session.SetPartyModeActive(true); },
       {Controller("AddFilesWizard"), Controller("Stop"), Controller("EditBiography", "s", {"Abba"})},
       {QJsonArray(), QJsonArray(), QJsonArray()}},
      {"AnalyzeFile on a FLAC file tells and opens nothing", {}, {Controller("AnalyzeFile", "s", {flac})},
       {noValue}, {}, {}, {"q0", "q1"}, {"The MP3 Analyzer can only analyze MP3 files."}},
      {"a mode-2 album is appended and nothing plays", [&] { session.SetNowPlayingEnqueueMode(2); },
       {Controller("PlayAlbum", "s", {"1"})}, {noValue}, {}, {}, {"q0", "q1", "a1", "a2"}},
      {"EnqueueFile clears first when asked to, with the file name's blanks trimmed",
       [&] { session.SetClearPlaylistBeforePlay(true); },
       {Controller("EnqueueFile", "s", {QStringLiteral(" \t%1/a2.mp3\n").arg(FMusic)})}, {noValue}, {}, {},
       {"a2"}},
      {"EnqueueFile of a file outside the library", {}, {Controller("EnqueueFile", "s", {flac})}, {noValue}, {},
       {}, {"q0", "q1"}, {"No files were available."}},
      {"queue entries as XML are empty", {},
       {Controller("GetActivePlaylistEntryAsXML", "i", {0}), Controller("GetActivePlaylistCount")},
       {QJsonArray{""}, QJsonArray{2}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    ResetQueue();
    // Cleared after ResetQueue, so that what the reset itself sets off is not counted for the
    // case.
    FEvents.Events.clear();
    FRan.clear();
    FMessages.clear();
    // Calling an empty std::function throws, hence the test first.
    if (c.Before)
      c.Before();
    // The client has ended when this returns, so the lists below are complete.
    EXPECT_EQ(J(Client(c.Steps)), J(c.Replies));
    EXPECT_EQ(FEvents.Events, c.Events);
    EXPECT_EQ(FRan, c.Ran);
    if (!c.Queue.isEmpty()) {
      EXPECT_EQ(Titles(), c.Queue);
    }
    EXPECT_EQ(FMessages, c.Messages);
    // A refused or failed call must not leave a dialog open, which would block the program for its
    // user.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    session.SetPartyModeActive(false);
    session.SetNowPlayingEnqueueMode(0);
    session.SetClearPlaylistBeforePlay(false);
  }
  // The flag is judged after the whole table: within "editing members" EditRelations comes first
  // and EditBiography second, and the later cases leave it alone.
  EXPECT_TRUE(session.MIBEditRelations() == false) << "EditBiography clears what EditRelations set";
  EXPECT_TRUE(session.MIBArtist().isEmpty());

  // EditRelations leaves the relations flag set for the editor it opened.
  Client({Controller("EditRelations", "s", {"Abba"})});
  // A client run of its own, with no EditBiography after it to clear the flag. TearDown resets it.
  EXPECT_TRUE(session.MIBEditRelations());
}

TEST_F(AutomationBus, RefusalsErrorsAndTheVolume)
{
  // A real picture outside the music folder, against a file inside it that merely has a picture's
  // name. The two refusals therefore have different causes.
  QImage(4, 4, QImage::Format_RGB32).save(FDir.path() + QStringLiteral("/outside.png"));
  WriteAll(FMusic + QStringLiteral("/notes.png"), "not a picture");
  // Results 0 to 2 are a file that is no picture, a picture outside the library, and the same
  // picture reached from the music folder through "..". The last one shows that a path beginning
  // with the library's folder is not enough.
  const QJsonArray r = Client({
      Controller("ShowPicture", "s", {FMusic + QStringLiteral("/notes.png")}),
      Controller("ShowPicture", "s", {FDir.path() + QStringLiteral("/outside.png")}),
      Controller("ShowPicture", "s", {FMusic + QStringLiteral("/../outside.png")}),
      Controller("GetActivePlaylistEntry", "i", {99}),
      Controller("ShowTrack", "s", {"12"}),
      QJsonObject{{QStringLiteral("set"), QJsonArray{kController, kControllerInterface, "PlayerVolume", "i", 256}}},
      Get(kController, "org.tavrin.Tavrin7.TavrinController", "PlayerVolume"),
      QJsonObject{{QStringLiteral("set"), QJsonArray{kController, kControllerInterface, "PlayerVolume", "s", "x"}}},
      Controller("GetActivePlaylistCount"),
  });
  ASSERT_EQ(r.size(), 9) << J(r);
  SCOPED_TRACE(J(r));
  for (int i : {0, 1, 2}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r[i].toObject().value("error").toString(), "org.tavrin.Tavrin7.Error.Failed");
  }
  EXPECT_EQ(r[3].toObject().value("error").toString(), "org.tavrin.Tavrin7.Error.Failed");
  EXPECT_EQ(r[3].toObject().value("message").toString(), "List index out of bounds (99)");
  // ShowTrack takes an integer and the client sent the text "12". The call is rejected rather than
  // converted, which is why the last check finds no mibShowTrack event.
  EXPECT_EQ(r[4].toObject().value("error").toString(), "org.freedesktop.DBus.Error.InvalidArgs");
  // 256 was written. Clamping gives 255, whereas keeping the low eight bits would give 0 and
  // silence the player.
  EXPECT_EQ(r[6].toInt(), 255) << "clamped, not its low eight bits";
  EXPECT_EQ(FPlayer.Vol, 255);
  // A text value for the volume is refused as a wrong type.
  EXPECT_EQ(r[7].toObject().value("error").toString(), "org.freedesktop.DBus.Error.InvalidArgs");
  EXPECT_EQ(r[8], QJsonArray{2}) << "the program answers on after the errors";
  EXPECT_FALSE(FEvents.Events.contains(QStringLiteral("mibShowTrack 12")));
}

TEST_F(AutomationBus, ObjectsLiveUntilReleasedOrTheirCallerLeaves)
{
  const QString npDefault = FDir.path() + QStringLiteral("/skins/Default/images/no-album.png");
  // ResetQueue left two entries, so this one has index 2, the index given to GetTrack below.
  FQueue->NowPlayingList().AddEntry(11, FMusic + QStringLiteral("/a1.mp3"), 60, QStringLiteral("Abba"),
                                    QStringLiteral("a1"), 255, -1, QString(), QString(), 0, 0, 0, QString(), QString());
  TNowPlayingMetaData playing;
  playing.Artist = QStringLiteral("Abba");
  playing.Title = QStringLiteral("a1");
  playing.Album = QStringLiteral("Arrival");
  playing.Rating = 51;
  playing.DatabaseID = 11;
  playing.ActiveFile = FMusic + QStringLiteral("/a1.mp3");
  // The player already has its file during the first reads, yet CurrentTrack returns an empty
  // artist and rating 0: those fields follow the metadata that is applied further down.
  FPlayer.File = playing.ActiveFile;
  FCon->Execute(QStringLiteral("INSERT INTO tblPlaylists (Playlist_ID, Name, Comment, System) VALUES "
                               "(5, 'Party', 'loud', 0)"));
  const char *track = "org.tavrin.Tavrin7.CurrentTrack";
  const char *entry = "org.tavrin.Tavrin7.KVXActivePlaylistTrack";
  const QString queueIface = QStringLiteral("org.tavrin.Tavrin7.KVXPlayQueueCOM");
  const QString listsIface = QStringLiteral("org.tavrin.Tavrin7.KVXPlaylistsCOM");
  // Nothing plays for the first reads.
  QJsonArray r = Client({
      Create("CurrentTrack"),                                   // 0
      Get("$0", track, "Artist"), Get("$0", track, "Rating"),   // 1, 2
      Create("KVXPlayQueueCOM"),                                // 3
      Call("$3", queueIface, "GetNowPlayingPicture", ""),       // 4
      Create("KVXPlaylistsCOM"),                                // 5
      Call("$5", listsIface, "GetPlaylist", "i", {0}),          // 6: nothing loaded yet
      Call("$5", listsIface, "GetCount", ""),                   // 7
      Call("$5", listsIface, "GetPlaylist", "i", {0}),          // 8
      Call("$8", "org.tavrin.Tavrin7.KVXPlaylistCOM", "GetName", ""), // 9
      Call("$3", queueIface, "GetTrack", "i", {2}),             // 10
      Get("$10", entry, "Exists"), Get("$10", entry, "DatabaseID"), // 11, 12
      QJsonObject{{QStringLiteral("set"), QJsonArray{"$10", entry, "Title", "s", "renamed"}}}, // 13
      Get("$10", entry, "Title"),                               // 14
      Create("CurrentTrack", 1),                                // 15: another client
      QJsonObject{{QStringLiteral("release"), "$0"}},           // 16
      Get("$0", track, "Artist"),                               // 17: gone
      QJsonObject{{QStringLiteral("release"), "$15"}},          // 18: not this caller's
  });
  // The results are indexed by the step numbers noted above, so the size must be right before they
  // are read.
  ASSERT_EQ(r.size(), 19) << J(r);
  SCOPED_TRACE(J(r));
  EXPECT_EQ(r[1].toString(), "");
  EXPECT_EQ(r[2].toInt(), 0);
  // With no playing track the picture is the skin's default cover.
  EXPECT_EQ(r[4].toArray()[0].toString(), npDefault);
  // GetPlaylist(0) fails before GetCount and succeeds after it: the count is what loads the lists,
  // so a caller has to ask for it first.
  EXPECT_EQ(r[6].toObject().value("error").toString(), "org.tavrin.Tavrin7.Error.Failed");
  EXPECT_EQ(r[7].toArray(), QJsonArray{1});
  EXPECT_EQ(r[9].toArray(), QJsonArray{"Party"});
  EXPECT_EQ(r[11].toInt(), -1) << "an automation true: the file is there";
  EXPECT_EQ(r[12].toInt(), 11);
  EXPECT_EQ(r[14].toString(), "renamed");
  // The same class created on the other connection is a separate object with its own path.
  EXPECT_NE(r[15].toString(), r[0].toString());
  EXPECT_EQ(r[16].toArray(), QJsonArray());
  // After its release the path is unknown to the bus, unlike an object that exists and fails in a
  // member.
  EXPECT_EQ(r[17].toObject().value("error").toString(), "org.freedesktop.DBus.Error.UnknownObject");
  // Object 15 was created on connection 1 and the release comes from connection 0, so it is
  // refused. The object goes away later, when its own caller leaves.
  EXPECT_EQ(r[18].toObject().value("error").toString(), "org.tavrin.Tavrin7.Error.Failed");
  // The client is gone, and so are its objects.
  EXPECT_TRUE(QTest::qWaitFor([&] { return FServer.ObjectPaths().isEmpty(); }, 5000)) << FServer.ObjectPaths().join(' ').toStdString();

  // Now a library track plays: the controller hands out a populated track; the favourites are well-formed XML.
  QFile::remove(FMusic + QStringLiteral("/gone.mp3"));
  // From here on CurrentTrack has values to give; the rating stored as 51 is read through the
  // object as 2.
  TNowPlayingMetaDataManager::GetInstance().Apply(playing);
  r = Client({Controller("CurrentTrack"), Get("$0", track, "Artist"), Get("$0", track, "Rating"),
              Call("$0", QLatin1String(track), "FavouriteXMLData", ""), Get("$0", track, "Duration")});
  ASSERT_EQ(r.size(), 5) << J(r);
  // The controller's member returns the path inside a list of values, while a create step returns
  // it as a plain string. "$0" works for both.
  EXPECT_TRUE(r[0].toArray()[0].toString().startsWith("/org/tavrin/Tavrin7/Objects/"));
  EXPECT_EQ(r[1].toString(), "Abba");
  EXPECT_EQ(r[2].toInt(), 2);
  EXPECT_EQ(r[4].toInt(), 100);
  const QString favourites = r[3].toArray()[0].toString();
  const QString file = FDir.filePath(QStringLiteral("favourites.xml"));
  WriteAll(file, favourites.toUtf8());
  QByteArray lint;
  // xmllint fails on text that is not well-formed, such as a bare ampersand in a name.
  EXPECT_EQ(RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}, &lint), 0) << lint.constData();
  // Track 13 has no file on disc, so it is still listed but with available="0". Track 11 has its
  // file and gets -1, the automation value for true.
  EXPECT_TRUE(favourites.contains(QStringLiteral("<track id=\"13\" title=\"gone\" rating=\"128\" playcount=\"2\" available=\"0\">")))
      << qPrintable(favourites);
  EXPECT_TRUE(favourites.contains(QStringLiteral("<track id=\"11\" title=\"a1\" rating=\"255\" playcount=\"2\" available=\"-1\">")));
  // The XML uses CR LF line ends, which xmllint does not check.
  EXPECT_TRUE(favourites.contains(QStringLiteral("\r\n")));
}

} // namespace
} // namespace tavrin::test
