// Favourite flags, the web service's suggestion documents (read back by xmllint) and the iPod id links, on
// both engines.

#include "DataModuleFixture.h"

#include "core/IntegerList.h"
#include "core/WSGeneralHelper.h"
#include "core/XmlTestSupport.h"
#include "database/ExternalDataExtractor.h"
#include "database/NowPlayingRecord.h"

#include <set>

namespace tavrin::test {
namespace {

struct TPlaying : INowPlayingRecord
{
  int ID = -1;
  QString TrackGenre;
  int DatabaseID() const override { return ID; }
  QString Genre() const override { return TrackGenre; }
  QString ActiveFile() const override { return QString(); }
  QString CurrentSubtrackArtist() const override { return QString(); }
};


std::set<int> Ids(const QString &ADocument)
{
  std::set<int> ids;
  const int count = XmllintXPath(ADocument, QStringLiteral("count(//tracks/track)")).toInt();
  for (int i = 1; i <= count; ++i)
    ids.insert(XmllintXPath(ADocument, QStringLiteral("string(//tracks/track[%1]/id)").arg(i)).toInt());
  return ids;
}

class DataModuleFavouritesTest : public DataModuleOnVolumeTest
{
protected:
  void SetUp() override
  {
    DataModuleOnVolumeTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    if (!HaveProgram(QStringLiteral("xmllint")))
      GTEST_SKIP() << "xmllint is missing";
  }
  void TearDown() override
  {
    SetNowPlayingRecord(nullptr);
    DataModuleOnVolumeTest::TearDown();
  }
  int Track(const QString &AName, const QString &AArtist, const QString &AGenre, int ARating,
            QVariant AParent = QVariant())
  {
    Con().Execute(QStringLiteral("INSERT INTO tblDetail (volume_id, path, filename, artist, title, genre, rating, "
                                 "PlayCounter, songlength, album, parent_detail_id) VALUES (?, '/m', ?, ?, ?, ?, ?, 3, "
                                 "125, ?, ?)"),
                  {FVolume, AName, AArtist, AName + " title", AGenre, ARating, AArtist + " album", AParent});
    return int(Con().LastInsertId());
  }
  int Artist(const QString &AName)
  {
    Con().Execute(QStringLiteral("INSERT INTO tblArtists (ArtistName) VALUES (?)"), {AName});
    return int(Con().LastInsertId());
  }
  void Link(int ADetail, int AArtist)
  {
    Con().Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Detail_ID, Artist_ID, artist, OrderNumber) VALUES "
                                 "(?, ?, '', 1)"),
                  {ADetail, AArtist});
  }
  QVariant Flag(const char *ATable, const char *AKey, int AID)
  {
    return Con().Scalar(QStringLiteral("SELECT isfavourite FROM %1 WHERE %2 = ?").arg(ATable, AKey), {AID});
  }
};

const QString kAwkward = QString::fromUtf8("a&b <c> ]]> 🎵");

TEST_P(DataModuleFavouritesTest, FavouriteFlags)
{
  const int track = Track("t.mp3", "x", "g", 0);
  Con().Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName) VALUES ('a')"));
  const int album = int(Con().LastInsertId());
  const int artist = Artist("x");
  struct TCase
  {
    const char *Name, *Table, *Key;
    int ID;
    std::function<void(int)> Add, Remove;
  };
  const TCase cases[] = {
      {"track", "tblDetail", "detail_id", track, [&](int id) { FDm->InsertIntoTrackFavourites(id); },
       [&](int id) { FDm->RemoveTrackFromFavourites(id); }},
      {"album", "tblAlbums", "album_id", album, [&](int id) { FDm->AddAlbumToFavourites(id); },
       [&](int id) { FDm->RemoveAlbumFromFavourites(id); }},
      {"artist", "tblArtists", "artist_id", artist, [&](int id) { FDm->AddArtistToFavourites(id); },
       [&](int id) { FDm->RemoveArtistFromFavourites(id); }},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    c.Add(c.ID);
    EXPECT_EQ(Flag(c.Table, c.Key, c.ID).toInt(), 1);
    c.Remove(c.ID);
    EXPECT_TRUE(Flag(c.Table, c.Key, c.ID).isNull());
  }
  TIntegerList ids;
  ids.Add(77);
  FDm->InsertIntoTrackFavourites(track);
  FDm->GetFavouriteTrackIDs(ids);
  ASSERT_EQ(ids.Count(), 1);
  EXPECT_EQ(ids[0], track);
}

TEST_P(DataModuleFavouritesTest, SuggestionsOfRelatedArtistsAndTheGenre)
{
  const int a = Artist("A"), b = Artist("B"), c = Artist("C");
  const int played = Track("played.mp3", "A", "Rock", 100);
  const int related1 = Track("r1.flac", "B", "Jazz", 10), related2 = Track("r2.wv", kAwkward, "Pop", 255);
  const int unrelated = Track("u.mp3", "C", "Jazz", 255);
  const int rock = Track("rock.mp3", "D", "rock", 200), unrated = Track("unrated.ogg", "E", "ROCK", 0);
  Track("low.mp3", "F", "Rock", 100);
  Track("sub.mp3", "G", "Rock", 255, played);
  Track("noartist.mp3", "", "Rock", 255);
  Link(played, a);
  Link(related1, b);
  Link(related2, b);
  Link(unrelated, c);
  Con().Execute(QStringLiteral("INSERT INTO tblArtistRelations (Artist_ID, RelatedArtist_ID, RelationType) VALUES "
                               "(?, ?, 1), (?, ?, 7)"),
                {a, b, a, c});
  const std::set<int> expected = {related1, related2, rock, unrated};

  EXPECT_EQ(FDm->GetSuggestedTracks(-2), QString());
  EXPECT_EQ(FDm->GetSuggestedTracks(-1), QString());
  const QString doc = FDm->GetSuggestedTracks(played);
  EXPECT_EQ(Ids(doc), expected);
  // Markup characters and emoji come back as they were stored; the type follows the extension.
  const QString one = QStringLiteral("/kvx/tracks/track[id=%1]/").arg(related2);
  EXPECT_EQ(XmllintXPath(doc, "string(" + one + "artist)"), kAwkward);
  EXPECT_EQ(XmllintXPath(doc, "string(" + one + "file-format)"), "4");
  EXPECT_EQ(XmllintXPath(doc, "string(" + one + "exists)"), "false");
  EXPECT_EQ(XmllintXPath(doc, "string(" + one + "length)"), "125");
  EXPECT_EQ(XmllintXPath(doc, "string(" + one + "album)"), kAwkward + " album");

  // The playing track through the player's record.
  auto playing = std::make_shared<TPlaying>();
  playing->ID = played;
  playing->TrackGenre = "Rock";
  SetNowPlayingRecord(playing);
  EXPECT_EQ(Ids(FDm->GetSuggestedTracks(-1)), expected);

  // More rows than asked for: that many, all different, all among the suggestions.
  for (int round = 0; round < 5; ++round) {
    QStringList lines = {"<kvx>"};
    TExternalDataExtractor::GetSuggestedTracks(Con(), lines, played, "Rock", 2);
    lines << "</kvx>";
    const std::set<int> got = Ids(lines.join('\n'));
    EXPECT_EQ(got.size(), 2u);
    for (int id : got)
      EXPECT_TRUE(expected.count(id));
  }
  // Nothing to suggest: no element.
  QStringList none;
  TExternalDataExtractor::GetSuggestedTracks(Con(), none, unrelated, "Classical", 20);
  EXPECT_TRUE(none.isEmpty());
}

TEST_P(DataModuleFavouritesTest, FavouriteTrackDocuments)
{
  const int a = Artist("A");
  const int played = Track("p.mp3", "A", "g", 51);
  const int best = Track("best.mp3", "A", "g", 255);
  const int other = Track("other.mp3", "B", "g", 255);
  Link(played, a);
  Link(best, a);
  FDm->InsertIntoTrackFavourites(other);
  FDm->InsertIntoTrackFavourites(best);

  const QString user = FDm->GetFavouriteUserTracks();
  EXPECT_EQ(Ids(user), (std::set<int>{best, other}));
  EXPECT_EQ(XmllintXPath(user, "count(/kvx/tracks/track[is-favourite='true'])"), "2");

  EXPECT_EQ(FDm->GetFavouriteTracksFromArtist(), QString());
  auto playing = std::make_shared<TPlaying>();
  playing->ID = played;
  SetNowPlayingRecord(playing);
  DbSession().SetNumberOfFavouritesInNowPlaying(1);
  const QString artistDoc = FDm->GetFavouriteTracksFromArtist();
  EXPECT_EQ(Ids(artistDoc), std::set<int>{best});
  DbSession().SetNumberOfFavouritesInNowPlaying(10);
  EXPECT_EQ(Ids(FDm->GetFavouriteTracksFromArtist()), (std::set<int>{best, played}));
  DbSession().SetNumberOfFavouritesInNowPlaying(0);
}

TEST_P(DataModuleFavouritesTest, IPodIdLinks)
{
  const int known = Track("k.mp3", "A", "g", 0);
  FDm->UpdateIPodID("SER1", "/m/k.mp3", 501);
  FDm->UpdateIPodID("SER1", "/m/unknown.mp3", 502);
  FDm->UpdateIPodID("SER2", "/m/k.mp3", 601);
  TIntegerList ids;
  FDm->GetIPodSyncIDList("SER1", ids);
  ASSERT_EQ(ids.Count(), 1);
  EXPECT_EQ(ids[0], 501);
  int id = 0;
  EXPECT_EQ(FDm->GetFilenameByIPodID("SER1", 501, id), "/m/k.mp3");
  EXPECT_EQ(id, known);
  EXPECT_EQ(FDm->GetFilenameByIPodID("SER1", 601, id), QString());
  EXPECT_EQ(id, -1);
  EXPECT_EQ(FDm->GetFilenameByDetailID(known), "/m/k.mp3");
  EXPECT_EQ(FDm->GetFilenameByDetailID(99999), QString());
  FDm->ClearIpodSyncIDS("SER1' OR '1'='1");
  FDm->ClearIpodSyncIDS("SER1");
  FDm->GetIPodSyncIDList("SER1", ids);
  EXPECT_EQ(ids.Count(), 0);
  FDm->GetIPodSyncIDList("SER2", ids);
  EXPECT_EQ(ids.Count(), 1);
}

TEST(WebFileTypes, ByExtensionInAnyCase)
{
  const std::pair<const char *, int> cases[] = {
      {"/m/a.mp3", 0}, {"/m/a.FLAC", 1}, {"/m/a.fla", 1}, {"/m/a.wma", 2}, {"/m/a.wav", 3}, {"/m/a.wv", 4},
      {"/m/a.wvc", 4}, {"/m/a.M4B", 5}, {"/m/a.mp4", 5}, {"/m/a.mpc", 6}, {"/m/a.ogg", 7}, {"/m/a.aac", 255},
      {"/m.mp3/noext", 255}, {"", 255}};
  for (const auto &[file, number] : cases) {
    SCOPED_TRACE(file);
    EXPECT_EQ(TWSGeneralHelper::GetFileTypeFromExt(QString::fromUtf8(file)), number);
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, DataModuleFavouritesTest, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
} // namespace tavrin::test
