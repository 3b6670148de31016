// The controller's queue, folder and picture members over a small library: where an album or a track goes
// in the play queue for each enqueue mode, playing or stopped, with the queue cleared first or not; subtracks by
// their own row or by number; the album's folder handed to the desktop; the picture tags of artists and albums.

#include "remote/automation/TavrinController.h"

#include "common/TestSupport.h"
#include "common/UrlRecorder.h"
#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseSchema.h"
#include "libraryupdate/ManagementDataModule.h"
#include "platform/ado/AdoConnection.h"
#include "playlists/CommandTestPlayer.h"
#include "services/musicinfo/pipeline/MIBPageGetters.h"
#include "services/playlists/NowPlayingList.h"
#include "services/playlists/PLSDataModule.h"
#include "services/player/LastFMController.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/ToolWindows.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tavrin::test {
namespace {

class TavrinController : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(FDir.isValid());
    TAdoConnectParams params;
    params.Engine = TAdoEngine::Sqlite;
    params.File = FDir.filePath(QStringLiteral("c.db"));
    FCon = std::make_unique<TAdoConnection>(params);
    FCon->Open();
    schema::CreateSchema(*FCon, dtAccess, schema::kCurrentMinor);
    TDatabaseCommandHelper::SetMainConnection(FCon.get());
    const QString music = FDir.path() + QStringLiteral("/music");
    FCon->Execute(QStringLiteral("INSERT INTO tblLibraries (Library_ID, LibraryName, LibraryType, IconIndex) VALUES "
                                 "(1, 'Music', 0, 0)"));
    FCon->Execute(QStringLiteral("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName, IconIndex) VALUES "
                                 "(1, 1, 'Disc', 0)"));
    FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist) VALUES (1, 'Arrival', 'Abba'), "
                                 "(2, 'Single', 'Abba'), (3, 'Nowhere', 'Abba')"));
    // Album 1: a1..a3 on disc (listed out of their track order), album 2: s1, track 10 with its subtrack 20.
    const struct
    {
      int ID, Album, Number, Parent;
      const char *Title;
    } tracks[] = {{12, 1, 2, 0, "a2"}, {11, 1, 1, 0, "a1"}, {13, 1, 3, 0, "a3"}, {21, 2, 1, 0, "s1"},
                  {10, 0, 1, 0, "long"}, {20, 0, 2, 10, "part two"}};
    QDir().mkpath(music);
    for (const auto &t : tracks) {
      const QString file = QStringLiteral("%1.mp3").arg(QLatin1String(t.Title));
      if (!t.Parent) {
        QFile f(music + QLatin1Char('/') + file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("x") == 1);
      }
      FCon->Execute(QStringLiteral("INSERT INTO tblDetail (detail_id, volume_id, path, filename, album_id, artist, title, "
                                   "current_track, current_cd, Parent_Detail_ID, songlength) VALUES (?, 1, ?, ?, ?, "
                                   "'Abba', ?, ?, 1, ?, 60)"),
                    {t.ID, music, t.Parent ? QStringLiteral("long.mp3") : file,
                     t.Album ? QVariant(t.Album) : QVariant(), QLatin1String(t.Title), t.Number,
                     t.Parent ? QVariant(t.Parent) : QVariant()});
    }
    FQueue = std::make_unique<TPLSDataModule>(FCon.get(), Glo()->Session(), false);
    FQueue->SetRecentFile(FDir.filePath(QStringLiteral("recent.xml")));
    FQueue->SetPlayer(&FPlayer);
    FActions = std::make_unique<TActionDataModule>(nullptr);
    TActionDataModule::SetInstance(FActions.get());
    FActions->SetPlaySubtrack([this](const QString &AFile, int ANumber) {
      FSubtracks << QStringLiteral("%1 %2").arg(QFileInfo(AFile).fileName()).arg(ANumber);
    });
    TTavrinControllerSources sources;
    sources.Queue = [this] { return FQueue.get(); };
    sources.Player = [this] { return &FPlayer; };
    sources.Management = [this] { return &FManagement; };
    sources.TempFolder = [this] { return FDir.path() + QStringLiteral("/temp/"); };
    sources.SkinFolder = [] { return QStringLiteral("/skin/"); };
    QDir().mkpath(FDir.path() + QStringLiteral("/temp"));
    FController = std::make_unique<TTavrinController>(std::move(sources));
  }
  void TearDown() override
  {
    TTavrinSession &session = *Glo()->Session();
    session.SetNowPlayingEnqueueMode(0);
    session.SetNowPlayingEnqueueModePlaying(0);
    session.SetClearPlaylistBeforePlay(false);
    FController.reset();
    FActions.reset();
    FQueue.reset();
    TDatabaseCommandHelper::SetMainConnection(nullptr);
  }
  // Two entries of the queue before each case, the first one active.
  void ResetQueue()
  {
    FQueue->ClearNowPlaying();
    for (const char *name : {"q0", "q1"}) {
      const QString file = FDir.filePath(QStringLiteral("%1.mp3").arg(QLatin1String(name)));
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("x") == 1);
      f.close();
      FQueue->NowPlayingList().AddEntry(-1, file, 60, QStringLiteral("Q"), QLatin1String(name), 0, -1, QString(),
                                        QString(), 0, 0, 0, QString(), QString());
    }
    FQueue->NowPlayingList().SetActiveIndex(0);
    FPlayer.Calls.clear();
  }
  QStringList Titles() const
  {
    QStringList out;
    for (int i = 0; i < FQueue->NowPlayingList().EntryCount(); ++i)
      out << QFileInfo(FQueue->NowPlayingList().GetEntry(i)->Filename).completeBaseName();
    return out;
  }

  QTemporaryDir FDir;
  std::unique_ptr<TAdoConnection> FCon;
  TCommandTestPlayer FPlayer;
  TManagementDataModule FManagement;
  std::unique_ptr<TPLSDataModule> FQueue;
  std::unique_ptr<TActionDataModule> FActions;
  std::unique_ptr<TTavrinController> FController;
  QStringList FSubtracks;
};

TEST_F(TavrinController, QueueMembersFollowTheEnqueueMode)
{
  using TCall = std::function<void(TTavrinController &)>;
  const struct
  {
    const char *Name;
    bool Playing;
    int ModeStopped, ModePlaying;
    bool Clear;
    TCall Call;
    QStringList Queue;
    int Active;
    QStringList Played;
  } cases[] = {
      // Stopped: the mode when stopped; play puts the album after the active entry in its track order and plays it.
      {"album, play", false, 0, 2, false, [](auto &c) { c.PlayAlbum("1"); }, {"q0", "a1", "a2", "a3", "q1"}, 1,
       {"play a1.mp3"}},
      // Playing: the mode while playing; at the end, and what plays goes on.
      {"album while playing, last", true, 0, 2, false, [](auto &c) { c.PlayAlbum("1"); },
       {"q0", "q1", "a1", "a2", "a3"}, 0, {}},
      {"album, next", false, 1, 0, false, [](auto &c) { c.PlayAlbum(" 1 "); }, {"q0", "a1", "a2", "a3", "q1"}, 0, {}},
      {"album, play, cleared first", false, 0, 0, true, [](auto &c) { c.PlayAlbum("1"); }, {"a1", "a2", "a3"}, 0,
       {"play a1.mp3"}},
      // Clearing belongs to playing only.
      {"album, last, not cleared", false, 2, 0, true, [](auto &c) { c.PlayAlbum("1"); },
       {"q0", "q1", "a1", "a2", "a3"}, 0, {}},
      {"album, unknown mode", false, 3, 0, false, [](auto &c) { c.PlayAlbum("1"); }, {"q0", "q1"}, 0, {}},
      {"album, no number", false, 0, 0, false, [](auto &c) { c.PlayAlbum("one"); }, {"q0", "q1"}, 0, {}},
      {"album without tracks", false, 0, 0, true, [](auto &c) { c.PlayAlbum("3"); }, {}, -1, {}},
      {"track, play", false, 0, 0, false, [](auto &c) { c.PlayItem("12"); }, {"q0", "a2", "q1"}, 1, {"play a2.mp3"}},
      {"track, next", true, 0, 1, false, [](auto &c) { c.PlayItem("12"); }, {"q0", "a2", "q1"}, 0, {}},
      {"track, last", false, 2, 0, false, [](auto &c) { c.PlayItem("12"); }, {"q0", "q1", "a2"}, 0, {}},
      {"unknown track", false, 0, 0, false, [](auto &c) { c.PlayItem("999"); }, {"q0", "q1"}, 0, {}},
      // Enqueueing an album never plays and never clears, whatever the mode.
      {"enqueue album", false, 0, 0, true, [](auto &c) { c.EnqueueAlbum("2"); }, {"q0", "q1", "s1"}, 0, {}},
      {"enqueue album next", false, 2, 2, true, [](auto &c) { c.EnqueueAlbumNext("1"); },
       {"q0", "a1", "a2", "a3", "q1"}, 0, {}},
      // Enqueue and play: always played, whatever the mode.
      {"enqueue and play", true, 2, 2, false, [](auto &c) { c.EnqueueAndPlayDBItem(21); }, {"q0", "s1", "q1"}, 1,
       {"play s1.mp3"}},
  };
  TTavrinSession &session = *Glo()->Session();
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    ResetQueue();
    FPlayer.State = c.Playing ? psPlaying : psStopped;
    session.SetNowPlayingEnqueueMode(c.ModeStopped);
    session.SetNowPlayingEnqueueModePlaying(c.ModePlaying);
    session.SetClearPlaylistBeforePlay(c.Clear);
    c.Call(*FController);
    EXPECT_EQ(Titles(), c.Queue);
    EXPECT_EQ(FQueue->NowPlayingList().ActiveIndex(), c.Active);
    EXPECT_EQ(FPlayer.Calls, c.Played);
  }
}

TEST_F(TavrinController, SubtracksFolderAndPictures)
{
  // A subtrack by its own row plays its parent's file at its number; by number, the track's file at that number.
  FController->PlaySubtrackItem(-1, QStringLiteral("20"));
  FController->PlaySubtrackItem(3, QStringLiteral("10"));
  FController->PlaySubtrackItem(-1, QStringLiteral("10"));  // no subtrack row
  FController->PlaySubtrackItem(-1, QStringLiteral("x"));
  EXPECT_EQ(FSubtracks, (QStringList{"long.mp3 2", "long.mp3 3"}));

  // The album's folder goes to the desktop; an album without tracks has none.
  UrlRecorder recorder;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "Open");
  FController->ExploreAlbumFolder(1);
  FController->ExploreAlbumFolder(3);
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  ASSERT_EQ(recorder.Urls.size(), 1);
  EXPECT_EQ(QDir(recorder.Urls.first().toLocalFile()).canonicalPath(), QDir(FDir.path() + "/music").canonicalPath());

  // Pictures: the stored one, written once with the user's rights only, or the skin's stand-in.
  const QByteArray jpeg = QByteArray::fromHex("ffd8ffe0") + "picture";
  FCon->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicture = ? WHERE Album_ID = 1"), {jpeg});
  FCon->Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName, ArtistPicture) VALUES (1, 'AC/DC', ?), "
                               "(2, 'AC_DC', NULL)"),
                {jpeg});
  const QRegularExpression tag(QStringLiteral("^<img src=\"tavrin-page://([^\"]+)\" border=\"0\"/>$"));
  const auto fileOf = [&tag](const QString &ATag) {
    const QRegularExpressionMatch m = tag.match(ATag);
    EXPECT_TRUE(m.hasMatch()) << qPrintable(ATag);
    return QUrl::fromPercentEncoding(m.captured(1).toUtf8());
  };
  const QString album = fileOf(FController->GetAlbumImage(1));
  EXPECT_TRUE(album.endsWith(QStringLiteral("/temp/mib_alb_1.jpg")));
  QFile written(album);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), jpeg);
  EXPECT_EQ(written.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
            QFile::Permissions());
  EXPECT_EQ(fileOf(FController->GetAlbumImage(2)), QStringLiteral("/skin/images/no-album.png"));
  const QString acdc = fileOf(FController->GetArtistImage(QStringLiteral("AC/DC")));
  EXPECT_TRUE(QFileInfo(acdc).fileName().startsWith(QStringLiteral("mib_art_AC_DC_"))) << qPrintable(acdc);
  EXPECT_TRUE(QFileInfo::exists(acdc));
  // A name that differs only in a character file names cannot hold gets a file of its own, not AC/DC's picture.
  EXPECT_EQ(fileOf(FController->GetArtistImage(QStringLiteral("AC_DC"))), QStringLiteral("/skin/images/no-artist.png"));
  EXPECT_NE(MIBArtistPictureFile(QStringLiteral("AC/DC"), QStringLiteral("/t/")),
            MIBArtistPictureFile(QStringLiteral("AC_DC"), QStringLiteral("/t/")));
  // A name that would leave the folder stays in it.
  EXPECT_EQ(QFileInfo(MIBArtistPictureFile(QStringLiteral("../../x"), QStringLiteral("/t/"))).path(), "/t");
}

// The artist download page is rendered with the skin's template into a page file of the temporary folder; a skin
// without the template gives the page no file.
TEST_F(TavrinController, ArtistDownloadPage)
{
  FCon->Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName, BornName) VALUES (1, 'Abba', 'Four <b>')"));
  const QString temp = FDir.path() + QStringLiteral("/temp/");
  TTavrinControllerSources sources;
  sources.TempFolder = [temp] { return temp; };
  sources.SkinFolder = [] { return SourcePath("/resources/MIB/Default/"); };
  TTavrinController controller(std::move(sources));
  const QVariantList result = controller.CallFromPage(QStringLiteral("GetArtistDownloadPageFile"), {QStringLiteral("Abba")});
  ASSERT_EQ(result.size(), 1);
  const QString page = result.first().toString();
  EXPECT_EQ(QFileInfo(page).path() + QLatin1Char('/'), temp);
  QFile f(page);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(page);
  const QByteArray html = f.readAll();
  EXPECT_TRUE(html.contains("<title>Abba</title>")) << html.constData();
  EXPECT_TRUE(html.contains("Four &lt;b&gt;")) << html.constData();
  EXPECT_TRUE(QFileInfo::exists(temp + QStringLiteral("dlart.xml")));
  EXPECT_TRUE(FController->CallFromPage(QStringLiteral("GetArtistDownloadPageFile"), {QStringLiteral("Abba")}).isEmpty());
}

// The list pages' data members: a page of the list on a connection of their own, filtered as asked.
TEST_F(TavrinController, ListDataMembersReturnTheirPages)
{
  FCon->Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName, IsArtist, TotalItems) VALUES "
                               "(1, 'Abba', 0, 4), (2, 'Agnetha', 1, 2), (3, 'Benny', 1, 1)"));
  FCon->Execute(QStringLiteral("UPDATE tblDetail SET publisher = 'Polar' WHERE detail_id = 11"));
  TTavrinSession &session = *Glo()->Session();
  const TAdoConnectParams before = session.ConnectionParams();
  TAdoConnectParams params;
  params.Engine = TAdoEngine::Sqlite;
  params.File = FDir.filePath(QStringLiteral("c.db"));
  session.SetConnectionParams(params);
  const auto page = [&](const char *AMember, const QVariantList &AArgs) {
    const QVariantList r = FController->CallFromPage(QLatin1String(AMember), AArgs);
    return r.isEmpty() ? QString() : r.first().toString();
  };
  // Page 2 of one artist each among the artists (not the group): the second by name.
  const QString artists = page("MIB_GetArtistList", {1, 2, QStringLiteral("1")});
  const QString albums = page("MIB_GetAlbumsList", {24, 1, 0});
  const QString publishers = page("MIB_GetPublisherList", {24, 1, 0});
  session.SetConnectionParams(before);
  EXPECT_TRUE(artists.contains(QLatin1String("name=\"Benny\""))) << qPrintable(artists);
  EXPECT_FALSE(artists.contains(QLatin1String("name=\"Agnetha\"")));
  EXPECT_TRUE(artists.contains(QLatin1String("current=\"2\" total=\"2\""))) << qPrintable(artists);
  EXPECT_TRUE(albums.contains(QLatin1String("name=\"Arrival\""))) << qPrintable(albums);
  EXPECT_TRUE(publishers.contains(QLatin1String("<publisher name=\"Polar\""))) << qPrintable(publishers);
}

// The page scripts' list members answer with the page they ask for (page size first, then the page): the most
// played tracks, the recent albums, the top and most played artists; a page past the last has no entries.
TEST_F(TavrinController, ListMembersAnswerTheirPage)
{
  // The members read on the session's database: this one.
  TTavrinSession &session = *Glo()->Session();
  const TAdoConnectParams params = session.ConnectionParams();
  const uint8_t type = session.DatabaseType();
  session.SetConnectionParams(FCon->Params());
  session.SetDatabaseType(dtAccess);
  const auto restore = qScopeGuard([&] {
    session.SetConnectionParams(params);
    session.SetDatabaseType(type);
  });
  FCon->Execute(QStringLiteral("UPDATE tblDetail SET PlayCounter = detail_id, genre = 'Pop'"));
  FCon->Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName) SELECT detail_id, title FROM tblDetail WHERE "
                               "Parent_Detail_ID IS NULL"));
  FCon->Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Detail_ID, artist, Artist_ID, OrderNumber) SELECT detail_id, "
                               "title, detail_id, 0 FROM tblDetail WHERE Parent_Detail_ID IS NULL"));
  FCon->Execute(QStringLiteral("UPDATE tblDetail SET artist = title"));
  // The key of each entry (its first dbid, name or album-id) from the list's element on.
  const auto entries = [&](const char *AMember, int ASize, int APage, const char *AList, const char *AEntry) {
    const QString xml = FController->CallFromPage(QLatin1String(AMember), {ASize, APage}).value(0).toString();
    const qsizetype list = xml.indexOf(QLatin1Char('<') + QLatin1String(AList) + QLatin1Char('>'));
    EXPECT_GE(list, 0) << AMember << qPrintable(xml);
    const QRegularExpression key(QLatin1Char('<') + QLatin1String(AEntry) +
                                 QStringLiteral(" [^>]*?(?:dbid|name|album-id)=\"([^\"]*)\""));
    QStringList out;
    for (QRegularExpressionMatchIterator i = key.globalMatch(xml, std::max<qsizetype>(list, 0)); i.hasNext();)
      out << i.next().captured(1);
    return out;
  };
  const struct
  {
    const char *Member;
    int Size, Page;
    const char *List, *Entry;
    QStringList Expected;
  } cases[] = {
      {"MIBXML_GetMostPlayed", 2, 1, "MostPlayed", "item", {"21", "13"}},
      {"MIBXML_GetMostPlayed", 2, 2, "MostPlayed", "item", {"12", "11"}},
      {"MIBXML_GetMostPlayed", 2, 4, "MostPlayed", "item", {}},
      {"MIB_GetTopArtists", 3, 2, "TopArtists", "Artist", {"long", "s1"}},
      {"MIB_GetMostPlayedArtists", 2, 1, "most-played-artists", "artist", {"s1", "part two"}},
      {"MIBXML_GetRecentAlbums", 1, 2, "recent-albums", "album", {"2"}},
      {"MIBXML_GetFavouriteArtists", 10, 1, "FavouriteArtists", "Artist", {}},
      {"MIB_GetFavouriteGenres", 10, 1, "FavouriteGenres", "Genre", {}},
  };
  for (const auto &c : cases)
    EXPECT_EQ(entries(c.Member, c.Size, c.Page, c.List, c.Entry), c.Expected) << c.Member << " " << c.Page;
}

// The Last.fm members act through the program's Last.fm controller; tagging opens the tag window.
TEST_F(TavrinController, LastFmMembersReachTheController)
{
  QStringList calls;
  class TRecording : public TLastFMController
  {
  public:
    explicit TRecording(QStringList &ACalls) : FCalls(ACalls) {}
    bool LoveCurrentTrack() override { return FCalls << "love", true; }
    bool AddCurrentTrackToPlaylist() override { return FCalls << "playlist", true; }

  private:
    QStringList &FCalls;
  };
  SetLastFMController(std::make_unique<TRecording>(calls));
  RegisterToolWindow(QStringLiteral("LastFmTagTrack"), [&calls](const TToolWindowRequest &) {
    calls << "tag window";
    return true;
  });
  FController->LastFMLoveCurrentTrack();
  FController->LastFMAddCurrentToPlaylist();
  FController->LastFMTagItem();
  SetLastFMController(nullptr);
  RegisterToolWindow(QStringLiteral("LastFmTagTrack"), {});
  EXPECT_EQ(calls, (QStringList{"love", "playlist", "tag window"}));
}

} // namespace
} // namespace tavrin::test
