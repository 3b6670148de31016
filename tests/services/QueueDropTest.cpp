// What a drop onto the play queue adds, over a real playlist data module on SQLite and MariaDB: the source a
// drag's data and the session's drag flags name, the drags the queue refuses, the position of each kind, and
// albums, stations, playlists and smart playlists added where they were dropped with the active entry kept.

#include "services/playlists/QueueDrop.h"

#include "core/XmlTestSupport.h"
#include "core/global/Z9DataTypes.h"
#include "core/settings/TavrinSession.h"
#include "database/DataModuleFixture.h"
#include "services/PlaylistTablesFixture.h"
#include "services/player/NullPlayer.h"
#include "services/playlists/NowPlayingList.h"
#include "services/playlists/PLSDataModule.h"

#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace tavrin {
namespace {

using namespace test;
using S = TQueueDropSource;
using M = TQueueDropMode;

// Walks the pure decisions in the order a drop meets them: which source the drag is, whether the
// queue takes it, and where it lands. A single session serves all the tables, so flags set by one
// table have to be cleared before the next.
TEST(QueueDrop, SourcesRefusalsAndPositions)
{
  TTavrinSession session{QStringList()};
  TQueueDragData tracks, node, albums, playlistNode, files, links, own, none;
  tracks.Tracks = true;
  node.ExplorerNode = true;
  // Spaces are trimmed, and x, -2 and 0 are dropped because they are no positive numbers. The
  // remaining ids keep their dragged order, which is also the order the albums are added in.
  albums.AlbumIDs = ParseDraggedAlbumIDs("7, 3,x,-2,0,12");
  EXPECT_EQ(albums.AlbumIDs, (QList<int>{7, 3, 12}));
  playlistNode.PlaylistNode = true;
  files.LocalFiles = true;
  links.Links = true;
  // Rows dragged inside the queue carry the track mark as well, so the own-rows test has to come
  // before the one for tracks.
  own.OwnRows = true;
  own.Tracks = true;

  // The source: the playlists view's node by the session flag it set; a node no longer dragged is nothing.
  struct TSourceCase { const char *Name; TQueueDragData Data; bool Radio, Playlist, Smart; S Source; };
  for (const TSourceCase &c : {TSourceCase{"own rows before tracks", own, false, false, false, S::OwnRows},
                               TSourceCase{"tracks", tracks, false, false, false, S::TrackList},
                               TSourceCase{"albums", albums, false, false, false, S::Albums},
                               TSourceCase{"station", playlistNode, true, false, false, S::WebRadio},
                               TSourceCase{"playlist", playlistNode, false, true, false, S::Playlist},
                               TSourceCase{"smart playlist", playlistNode, false, false, true, S::SmartPlaylist},
                               TSourceCase{"node not dragged", playlistNode, false, false, false, S::Nothing},
                               TSourceCase{"files", files, false, false, false, S::Files},
                               TSourceCase{"links", links, false, false, false, S::Link},
                               TSourceCase{"nothing of ours", none, false, false, false, S::Nothing}}) {
    SCOPED_TRACE(c.Name);
    // All three flags are written in each pass, false ones included, so nothing lingers from the
    // case before. The same playlistNode data gives four different sources through these flags
    // alone.
    session.SetPlaylistBrowserWebradioDragging(c.Radio);
    session.SetPlaylistBrowserPlaylistDragging(c.Playlist);
    session.SetPlaylistBrowserSmartPlaylistDragging(c.Smart);
    EXPECT_EQ(QueueDropSource(c.Data, session), c.Source);
  }
  // The explorer's node while the explorer says it drags it; without that, the files the drag carries.
  TQueueDragData nodeFiles = node;
  nodeFiles.LocalFiles = true;
  struct TExplorerCase { const char *Name; TQueueDragData Data; bool Dragging; S Source; };
  // Neither half is enough: the node mark needs the session flag, and the flag needs the node
  // mark. With both, the node wins over the files it carries.
  for (const TExplorerCase &c : {TExplorerCase{"explorer node", node, true, S::ExplorerNode},
                                 TExplorerCase{"explorer node with its files", nodeFiles, true, S::ExplorerNode},
                                 TExplorerCase{"node no longer dragged", nodeFiles, false, S::Files},
                                 TExplorerCase{"node without files, not dragged", node, false, S::Nothing},
                                 TExplorerCase{"files while a node is dragged", files, true, S::Files}}) {
    SCOPED_TRACE(c.Name);
    session.SetMusicLibraryDragging(c.Dragging);
    EXPECT_EQ(QueueDropSource(c.Data, session), c.Source);
  }
  // The last explorer case leaves this flag on, so it is cleared before the album views are tried.
  session.SetMusicLibraryDragging(false);
  // The album views' flags: the album details' tracks, the album browser's albums (every track of the active
  // list), and albums dragged as albums before the album browser.
  struct TAlbumViewCase { const char *Name; TQueueDragData Data; bool Details, Browser, Album; S Source; };
  // The details flag changes what tracks mean and the browser flag what albums mean. Tracks under
  // the browser flag stay a plain track list.
  for (const TAlbumViewCase &c : {TAlbumViewCase{"album details' tracks", tracks, true, false, false, S::AlbumDetails},
                                  TAlbumViewCase{"album browser", albums, false, true, false, S::AlbumBrowser},
                                  TAlbumViewCase{"an album first", albums, false, true, true, S::Albums},
                                  TAlbumViewCase{"tracks, browser flag", tracks, false, true, false, S::TrackList}}) {
    SCOPED_TRACE(c.Name);
    session.SetDraggingAlbumDetails(c.Details);
    session.SetAlbumBrowserDragging(c.Browser);
    session.SetDraggingAlbum(c.Album);
    EXPECT_EQ(QueueDropSource(c.Data, session), c.Source);
  }
  // The last case leaves the browser flag set; the refusal table below starts without any album
  // flag.
  session.SetDraggingAlbumDetails(false);
  session.SetAlbumBrowserDragging(false);
  session.SetDraggingAlbum(false);

  // The drags the queue refuses.
  struct TTakeCase { const char *Name; S Source; bool Customizing, Allowed, Root; TMusicExplorerView View; bool Takes; };
  // Customizing and the explorer view are read from the session, while Allowed and Root come in as
  // arguments. The customising and root rows differ from an accepted row in that one condition, so
  // each shows its refusal alone.
  for (const TTakeCase &c : {TTakeCase{"albums", S::Albums, false, true, false, mevDatabase, true},
                             TTakeCase{"customising the toolbar", S::Albums, true, true, false, mevDatabase, false},
                             TTakeCase{"dragging off", S::TrackList, false, false, false, mevDatabase, false},
                             TTakeCase{"explorer node", S::ExplorerNode, false, true, false, mevDatabase, true},
                             TTakeCase{"explorer root", S::ExplorerNode, false, true, true, mevDatabase, false},
                             TTakeCase{"device view", S::Files, false, true, false, mevIPod, false},
                             TTakeCase{"nothing of ours", S::Nothing, false, true, false, mevDatabase, false}}) {
    SCOPED_TRACE(c.Name);
    session.SetCustomizingToolbar(c.Customizing);
    session.SetMusicExplorerView(c.View);
    EXPECT_EQ(QueueTakesDrag(c.Source, session, c.Allowed, c.Root), c.Takes);
  }

  // Tracks of a track list go after the row unless dropped on its upper part; the rest go at the row.
  struct TPositionCase { S Source; M Mode; int Row, Position; };
  // A track list dropped on row 2 gives 3, and above row 2 gives 2. Albums on or below row 2 give
  // 2. Row -1 stays -1 and is not raised to 0, because AddQueueDrop takes -1 as the end of the
  // queue.
  for (const TPositionCase &c : {TPositionCase{S::TrackList, M::Above, 2, 2}, TPositionCase{S::TrackList, M::On, 2, 3},
                                 TPositionCase{S::TrackList, M::Below, 2, 3}, TPositionCase{S::TrackList, M::Nowhere, -1, -1},
                                 TPositionCase{S::Albums, M::On, 2, 2}, TPositionCase{S::Albums, M::Below, 2, 2},
                                 TPositionCase{S::Albums, M::Nowhere, -1, -1}, TPositionCase{S::Playlist, M::On, 0, 0},
                                 TPositionCase{S::AlbumDetails, M::Below, 2, 2}, TPositionCase{S::AlbumBrowser, M::On, 1, 1}}) {
    SCOPED_TRACE(int(c.Mode));
    EXPECT_EQ(QueueDropPosition(c.Source, c.Mode, c.Row), c.Position);
  }
}

// Fixture holding a playlist module on the engine under test, with its own session and a null
// player. Module is declared after Session and Player, whose addresses it is given, so it is
// destroyed before them.
class QueueDropAdds : public PlaylistTablesTest
{
protected:
  void SetUp() override
  {
    PlaylistTablesTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function. Without this
    // check the module would be built on a connection that may not be there.
    if (IsSkipped() || HasFatalFailure())
      return;
    Music = MakeTempDir(QStringLiteral("dropmusic"));
    Module = std::make_unique<TPLSDataModule>(&Con(), &Session, false);
    // Points the recent file into a temporary directory of its own, apart from the music.
    Module->SetRecentFile(MakeTempDir(QStringLiteral("dropdata")) + QStringLiteral("/recent.xml"));
    Module->SetPlayer(&Player);
  }
  // After this Module is null, so Queue() and Files() must not be called any more.
  void ReleaseModules() override { Module.reset(); }
  int Album(const QString &AName, int ACount) { return AddAlbumTracks(Music, AName, ACount); }
  // Reduces the queue to bare file names in queue order, so expected lists need no temporary
  // paths.
  QStringList Files()
  {
    QStringList files;
    for (int i = 0; i < Queue().EntryCount(); ++i)
      files << QFileInfo(Queue().GetEntry(i)->Filename).fileName();
    return files;
  }
  TNowPlayingList &Queue() { return Module->NowPlayingList(); }

  TTavrinSession Session{QStringList()};
  TNullPlayer Player;
  std::unique_ptr<TPLSDataModule> Module;
  QString Music;
};

TEST_P(QueueDropAdds, WhatEachSourceAddsGoesWhereItWasDropped)
{
  const int a = Album(QStringLiteral("a"), 2), b = Album(QStringLiteral("b"), 3);
  // Ordered by track, so bIds[0] is b1 and bIds[2] is b3. The playlist reverses them, which shows
  // that its own order is kept and not the album's.
  const QStringList bIds = Column(QStringLiteral("SELECT detail_id FROM tblDetail WHERE album_id = ? ORDER BY current_track"), {b});
  const int playlist = AddPlaylistOf({bIds[2], bIds[0]}); // b3 then b1
  const int station = Module->CreateNewWebradio(QStringLiteral("https://radio.example/s"), QStringLiteral("Station"), -1);
  // A smart playlist of album a's artist; its text would break a spliced SELECT.
  const QString smart = MakeTempDir(QStringLiteral("dropsmart")) + QStringLiteral("/Mix.xml");
  // Both tracks of album a get the artist the smart playlist asks for. The UPDATE binds the plain
  // text, while the playlist file gets the apostrophe already escaped for XML.
  Con().Execute(QStringLiteral("UPDATE tblDetail SET artist = ? WHERE album_id = ?"), {QStringLiteral("O'Brien"), a});
  WriteArtistSmartPlaylist(smart, "O&apos;Brien");

  struct TCase
  {
    const char *Name;
    S Source;
    QList<int> Albums;
    int Position;
    QStringList Files;
  };
  // Files is the whole queue expected afterwards, starting from e0 to e3. Position matters for the
  // albums: 2 puts them before e2, -1 at the end. The station and the playlist are given 1 and
  // still land after e3.
  const TCase cases[] = {
      {"an album on row 2", S::Albums, {a}, 2, {"e0", "e1", "a1.mp3", "a2.mp3", "e2", "e3"}},
      {"albums in their order", S::Albums, {b, a}, 1, {"e0", "b1.mp3", "b2.mp3", "b3.mp3", "a1.mp3", "a2.mp3", "e1", "e2", "e3"}},
      {"albums below the rows", S::Albums, {a, b}, -1, {"e0", "e1", "e2", "e3", "a1.mp3", "a2.mp3", "b1.mp3", "b2.mp3", "b3.mp3"}},
      {"a station", S::WebRadio, {}, 1, {"e0", "e1", "e2", "e3", "s"}},
      {"a playlist, the queue kept", S::Playlist, {}, 1, {"e0", "e1", "e2", "e3", "b3.mp3", "b1.mp3"}},
      {"a smart playlist's tracks only", S::SmartPlaylist, {}, -1, {"e0", "e1", "e2", "e3", "a1.mp3", "a2.mp3"}},
      {"files are the list's own", S::Files, {}, -1, {"e0", "e1", "e2", "e3"}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // Rebuilt for each case, so positions and counts always start from the same four entries.
    Queue().Clear();
    for (int i = 0; i < 4; ++i)
      Queue().AddEntry(-1, Music + QStringLiteral("/e%1").arg(i), 60, QString(), QStringLiteral("e%1").arg(i), 0, -1,
                       QString(), QString(), 0, 0, 0, QString(), QString());
    // Makes e2 the active entry. Albums b and a inserted at 1 move it from index 2 to 7, which is
    // why the check below goes by title and not by index.
    Queue().SetActiveIndex(2);
    // One session field carries the dragged id for stations and playlists alike, so it has to be
    // filled to suit the source.
    Session.SetDraggingPlaylistID(c.Source == S::WebRadio ? station : playlist);
    Session.SetSmartDraggingPlaylistFilename(smart);
    TQueueDragData data;
    data.AlbumIDs = c.Albums;
    const int added = AddQueueDrop(*Module, Session, c.Source, data, c.Position);
    QStringList got = Files();
    // The station's entry holds an address and not a file path, so its last part is taken through
    // QUrl.
    if (c.Source == S::WebRadio)
      got.last() = QUrl(Queue().GetEntry(Queue().EntryCount() - 1)->Filename).fileName();
    // Sorting starts at index 4, so the order of the four seeded entries is still checked.
    if (c.Source == S::SmartPlaylist) // a smart playlist comes in no order of its own
      std::sort(got.begin() + 4, got.end());
    EXPECT_EQ(got, c.Files);
    // The return value counts the added entries only: the album on row 2 gives 6 - 4 = 2, and
    // files give 0 because this call adds none.
    EXPECT_EQ(added, c.Files.size() - 4);
    // Must be an ASSERT, as the next line dereferences the pointer. A failure here ends the
    // remaining cases too.
    ASSERT_NE(Queue().ActiveEntry(), nullptr);
    EXPECT_EQ(Queue().ActiveEntry()->Title, QStringLiteral("e2"));
  }
}

// Runs the adding test once for each engine, since the ids and tracks come from real queries.
INSTANTIATE_TEST_SUITE_P(Engines, QueueDropAdds, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb), EngineName);

} // namespace
} // namespace tavrin
