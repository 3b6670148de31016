// Favourite flags, the web service's suggestion documents (read back by xmllint) and the iPod id links, on
// both engines.

#include "DataModuleFixture.h"

#include "foundation/IntegerList.h"
#include "foundation/Journal.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/global/Z9Global.h"
#include "core/global/Z9GlobalServices.h"
#include "core/xml/WSGeneralHelper.h"
#include "core/XmlTestSupport.h"
#include "database/ExternalDataExtractor.h"
#include "database/NowPlayingRecord.h"

#include <QFile>

#include <optional>
#include <set>

namespace tavrin::test {
namespace {

// Takes the place of the player's record. Until a test fills it in, the id is -1 and the texts are
// empty.
struct TPlaying : INowPlayingRecord
{
  int ID = -1;
  QString TrackGenre;
  int DatabaseID() const override { return ID; }
  QString Genre() const override { return TrackGenre; }
  QString ActiveFile() const override { return QString(); }
  QString CurrentSubtrackArtist() const override { return QString(); }
};


// Asks xmllint for the number of tracks and then for one id after another; XPath positions start
// at 1. The set drops order and repeated ids, so a test that cares about duplicates has to compare
// the size with a known number.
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
  // Puts in a row for the file /m/ plus AName and answers its new id. The tests count on the fixed
  // values: PlayCounter 3 is the base of the iPod sums, and songlength 125 is read back from the
  // suggestions.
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
  // Table and key names go into the text because a placeholder can stand for a value only; the id
  // is bound. The raw QVariant is answered so that a test can tell NULL from 0.
  QVariant Flag(const char *ATable, const char *AKey, int AID)
  {
    return Con().Scalar(QStringLiteral("SELECT isfavourite FROM %1 WHERE %2 = ?").arg(ATable, AKey), {AID});
  }
};

// Text that is hard to carry through XML: & and < have to be escaped, ]]> ends a CDATA section,
// and the emoji lies outside the Basic Multilingual Plane, so it takes two QChars and four bytes
// in UTF-8.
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
  // The 77 is there to be thrown away: GetFavouriteTrackIDs has to replace the list's contents, or
  // the count would be 2. The track is flagged anew because the loop above removed its flag.
  ids.Add(77);
  FDm->InsertIntoTrackFavourites(track);
  FDm->GetFavouriteTrackIDs(ids);
  ASSERT_EQ(ids.Count(), 1);
  EXPECT_EQ(ids[0], track);
}

// B is related to A, so both tracks linked to B come in, even the one rated 10. Two more match the
// genre Rock in another case, rated 200 and 0. Left out are the played track itself, the track of
// C, the one rated 100, the one with a parent and the one without an artist.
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
  // Both relations start from A. Type 1 makes the tracks of B suggestions; type 7 does not do so
  // for the track of C, although that is rated 255.
  Con().Execute(QStringLiteral("INSERT INTO tblArtistRelations (Artist_ID, RelatedArtist_ID, RelationType) VALUES "
                               "(?, ?, 1), (?, ?, 7)"),
                {a, b, a, c});
  const std::set<int> expected = {related1, related2, rock, unrated};

  EXPECT_EQ(FDm->GetSuggestedTracks(-2), QString());
  // No player record has been set yet, so -1 has no track to stand for; the same call gives the
  // full set further down.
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
    // Which two of the four come back is left open; the set would shrink to 1 if the same track
    // came twice.
    EXPECT_EQ(got.size(), 2u);
    for (int id : got)
      EXPECT_TRUE(expected.count(id));
  }
  // Nothing to suggest: no element.
  QStringList none;
  // The artist of this track starts no relation, and no track has the genre Classical, so neither
  // source gives a row and the list stays as it was passed in.
  TExternalDataExtractor::GetSuggestedTracks(Con(), none, unrelated, "Classical", 20);
  EXPECT_TRUE(none.isEmpty());
}

// The user's document goes by the flag, the other by the artist of the playing track: played is
// listed there without a flag, while other is missing although it is flagged and rated 255,
// because its artist is B. The setting caps the number, and with a cap of 1 the track rated 255
// wins over the one rated 51.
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
  // Id 601 belongs to SER2, so asking for it under SER1 finds nothing, and id changes from the
  // track found before to -1.
  EXPECT_EQ(FDm->GetFilenameByIPodID("SER1", 601, id), QString());
  EXPECT_EQ(id, -1);
  EXPECT_EQ(FDm->GetFilenameByDetailID(known), "/m/k.mp3");
  EXPECT_EQ(FDm->GetFilenameByDetailID(99999), QString());
  // The serial has to be taken as plain text, which matches no device. Read as part of the
  // statement, it would hold for the rows of SER2 too, and the last check would find 0 links
  // instead of 1.
  FDm->ClearIpodSyncIDS("SER1' OR '1'='1");
  FDm->ClearIpodSyncIDS("SER1");
  FDm->GetIPodSyncIDList("SER1", ids);
  EXPECT_EQ(ids.Count(), 0);
  FDm->GetIPodSyncIDList("SER2", ids);
  EXPECT_EQ(ids.Count(), 1);
}

// After a device's write: two tracks that swapped ids keep their files, a track no longer there loses its link,
// another device's links stay as they are.
TEST_P(DataModuleFavouritesTest, IPodIdsFollowTheDevicesWrite)
{
  Track("a.mp3", "A", "g", 0);
  Track("b.mp3", "A", "g", 0);
  Track("c.mp3", "A", "g", 0);
  FDm->UpdateIPodID("SER1", "/m/a.mp3", 10);
  FDm->UpdateIPodID("SER1", "/m/b.mp3", 11);
  FDm->UpdateIPodID("SER1", "/m/c.mp3", 12);
  FDm->UpdateIPodID("SER2", "/m/c.mp3", 10);
  // The pairs are old id to new id, and they have to act as if made at once. One after the other,
  // 10 to 11 would put a and b both on 11, and 11 to 10 would then move both to 10. Id 12 is in no
  // pair, so the link of c goes.
  FDm->FollowIPodIDs("SER1", {{10, 11}, {11, 10}});
  int id = 0;
  EXPECT_EQ(FDm->GetFilenameByIPodID("SER1", 11, id), "/m/a.mp3");
  EXPECT_EQ(FDm->GetFilenameByIPodID("SER1", 10, id), "/m/b.mp3");
  EXPECT_EQ(FDm->GetFilenameByIPodID("SER1", 12, id), QString());
  TIntegerList ids;
  FDm->GetIPodSyncIDList("SER1", ids);
  EXPECT_EQ(ids.Count(), 2);
  EXPECT_EQ(FDm->GetFilenameByIPodID("SER2", 10, id), "/m/c.mp3");
}

// The management module as the global object hands it out: it hears which tracks changed.
struct TAffectedTracks : IManagementDataModule
{
  // Belongs to the fixture, which has to outlive the module that writes to it.
  QList<int> *IDs;
  explicit TAffectedTracks(QList<int> *AIDs) : IDs(AIDs) {}
  void AddAffectedDetailID(int AID) override { *IDs << AID; }
};

struct TAffectedTracksFactory : TZ9GlobalServiceFactory
{
  QList<int> *IDs;
  explicit TAffectedTracksFactory(QList<int> *AIDs) : IDs(AIDs) {}
  std::unique_ptr<IManagementDataModule> CreateManagementDataModule() override
  {
    return std::make_unique<TAffectedTracks>(IDs);
  }
};

// Adds the global object with the recording management module to the database fixture. A
// googletest test belongs to the fixture it names, so the favourites tests do not run again under
// this class.
class IPodPlayData : public DataModuleFavouritesTest
{
protected:
  void SetUp() override
  {
    DataModuleFavouritesTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    TRegTavrin::EnsureDataFiles();
    CreateGlo();
    SetGlobalServiceFactory(std::make_unique<TAffectedTracksFactory>(&FAffected));
    Glo()->InitializeDB();
  }
  void TearDown() override
  {
    // The global object goes while the factory and FAffected are still there, and the data module
    // after it, in the base TearDown. The date offset is set back because a test here changes it.
    FreeGlo();
    SetGlobalServiceFactory(nullptr);
    DbSession().SetDateDiff(0);
    DataModuleFavouritesTest::TearDown();
  }
  void DeviceRow(const QString &ASerial, int ATrack, int ACount, const QVariant &ALastPlayed)
  {
    Con().Execute(QStringLiteral("INSERT INTO tblIpod (detail_id, ipod_serial, ipod_dbid, ipod_pcnt, ipod_lastplayed) "
                                 "VALUES (?, ?, 7, ?, ?)"),
                  {ATrack, ASerial, ACount, ALastPlayed});
  }
  QList<QDateTime> Plays(int ATrack)
  {
    QList<QDateTime> plays;
    for (auto rs = Con().Query(QStringLiteral("SELECT PlayedDate FROM tblHistory WHERE detail_id = ?"), {ATrack});
         !rs->Eof(); rs->MoveNext())
      plays << rs->Field(0).toDateTime();
    return plays;
  }
  // A missing row gives an empty list. Read it with value(), which answers an invalid QVariant
  // past the end.
  QVariantList Row(const QString &ASQL, int AID)
  {
    QVariantList values;
    const auto rs = Con().Query(ASQL, {AID});
    if (!rs->Eof())
      for (int i = 0; i < rs->FieldCount(); ++i)
        values << rs->Field(i);
    return values;
  }
  QList<int> FAffected;
};

// Day 0 of OLE Automation dates. Day 2000 is 22 June 1905: the cases below take that date for no
// date at all, and one second later for a real play.
const QDateTime kDayZero(QDate(1899, 12, 30), QTime(0, 0));

// The track's count grows by the device's count minus the one stored for this serial, and stays
// when that is negative: 3 + (8 - 5) = 6, but 2 against a stored 10 leaves 3. The date is judged
// apart from the count, so a reset device can still bring a new play. Without a stored row there
// is nothing to subtract from, and the device's 9 plays add nothing.
TEST_P(IPodPlayData, DevicePlaysMergeIntoTheTrack)
{
  // The history adds the session's offset back: the play must still land on the device's date.
  DbSession().SetDateDiff(3);
  const QDateTime seen(QDate(2020, 1, 1), QTime(8, 0, 0));
  // The milliseconds are there to be cut off. Against a stored 10:11:12, a device date of
  // 10:11:12.345 must count as the same play, not as a later one.
  const QDateTime played(QDate(2021, 3, 4), QTime(10, 11, 12, 345));
  const QDateTime playedWhole(QDate(2021, 3, 4), QTime(10, 11, 12));
  struct TCase
  {
    const char *Name;
    std::optional<int> StoredCount; // the device row of this serial, when there is one
    QVariant StoredDate;
    int DeviceCount;
    QDateTime DeviceDate;
    int NewCount;
    // Played means that the track gets the date and a history row. LastFm also needs a stored row
    // for this device whose date is earlier or missing, so the fourth case, with an older date
    // than the stored one, has the first without the second.
    bool Played, LastFm;
  };
  const TCase cases[] = {
      {"three more plays on the device", 5, seen, 8, played, 6, true, true},
      {"a reset device adds nothing", 10, seen, 2, played, 3, true, true},
      {"the same count and date again", 8, playedWhole, 8, played, 3, true, false},
      {"an earlier date than last seen", 1, QDateTime(QDate(2022, 1, 1), QTime(0, 0)), 2, played, 4, true, false},
      {"no date from the device", 1, seen, 4, QDateTime(), 6, false, false},
      {"day 0", 1, seen, 4, kDayZero, 6, false, false},
      {"day 2000", 1, QVariant(), 4, kDayZero.addDays(2000), 6, false, false},
      {"day 2000 and a second", 1, QVariant(), 4, kDayZero.addDays(2000).addSecs(1), 6, true, true},
      {"a first date on a known row", 0, QVariant(), 2, played, 5, true, true},
      {"no row for this device", std::nullopt, QVariant(), 9, played, 3, true, false},
  };
  int n = 0;
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const int track = Track(QStringLiteral("t%1.mp3").arg(++n), "A", "g", 0);
    // Another device's row for the same track is not this device's.
    DeviceRow(QStringLiteral("OTHER"), track, 0, seen);
    if (c.StoredCount)
      DeviceRow(QStringLiteral("SER1"), track, *c.StoredCount, c.StoredDate);
    FAffected.clear();
    int count = -1;
    // Starts as the opposite of what is expected, and count as -1, so a call that leaves them
    // unwritten fails the checks.
    bool lastFm = !c.LastFm;
    ASSERT_TRUE(FDm->UpdateIPodFields(QStringLiteral("SER1"), track, 5, c.DeviceCount, c.DeviceDate, count, lastFm));
    EXPECT_EQ(count, c.NewCount);
    EXPECT_EQ(lastFm, c.LastFm);
    const QVariantList row = Row(QStringLiteral("SELECT PlayCounter, LastPlayed, rating FROM tblDetail WHERE detail_id = ?"), track);
    EXPECT_EQ(row.value(0).toInt(), c.NewCount);
    EXPECT_EQ(row.value(2).toInt(), 0) << "the device's rating is not taken over";
    if (c.Played) {
      const QDateTime whole = c.DeviceDate.addMSecs(-c.DeviceDate.time().msec());
      EXPECT_EQ(row.value(1).toDateTime(), whole);
      EXPECT_EQ(Plays(track), QList<QDateTime>{whole});
    } else {
      EXPECT_TRUE(row.value(1).isNull());
      EXPECT_TRUE(Plays(track).isEmpty());
    }
    const QVariantList device = Row(QStringLiteral("SELECT ipod_pcnt, ipod_lastplayed FROM tblIpod WHERE detail_id = ? "
                                                   "AND ipod_serial = 'SER1'"),
                                    track);
    const QVariantList other = Row(QStringLiteral("SELECT ipod_pcnt, ipod_lastplayed FROM tblIpod WHERE detail_id = ? "
                                                  "AND ipod_serial = 'OTHER'"),
                                   track);
    EXPECT_EQ(other.value(0).toInt(), 0);
    EXPECT_EQ(other.value(1).toDateTime(), seen);
    if (c.StoredCount) {
      // The device's own figures are kept whatever they are, for the next read-back.
      EXPECT_EQ(device.value(0).toInt(), c.DeviceCount);
      if (c.DeviceDate.isValid())
        EXPECT_EQ(device.value(1).toDateTime(), c.DeviceDate.addMSecs(-c.DeviceDate.time().msec()));
      else
        EXPECT_TRUE(device.value(1).isNull());
      EXPECT_EQ(FAffected, QList<int>{track});
    } else {
      // The play is dated and listed on the track in this case, yet no device row is made and the
      // management module hears nothing.
      EXPECT_TRUE(device.isEmpty());
      EXPECT_TRUE(FAffected.isEmpty());
    }
  }
  // Read back again with nothing played since: the same play is not counted or listed twice.
  int count = -1;
  bool lastFm = true;
  const int again = Track(QStringLiteral("again.mp3"), "A", "g", 0);
  DeviceRow(QStringLiteral("SER1"), again, 5, seen);
  // Round 0 gives 3 + (7 - 5) = 5 and stores the 7 with its date. Round 1 then adds 7 - 7 = 0,
  // finds the date already stored and asks for no Last.fm play.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(FDm->UpdateIPodFields(QStringLiteral("SER1"), again, 0, 7, played, count, lastFm));
    EXPECT_EQ(count, 5);
    EXPECT_EQ(lastFm, round == 0);
    EXPECT_EQ(Plays(again), QList<QDateTime>{playedWhole});
  }
  // A track the library does not hold changes nothing and counts nothing.
  EXPECT_TRUE(FDm->UpdateIPodFields(QStringLiteral("SER1"), 99999, 0, 4, played, count, lastFm));
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(lastFm);
  EXPECT_TRUE(Plays(99999).isEmpty());
}

// The device row, the track and the history change together or not at all. Had the play gone
// through, the count would be 3 + (9 - 5) = 7; with the last write refused, the checks have to
// find the stored 5 with its old date and the track's 3 with no date.
TEST_P(IPodPlayData, AFailureChangesNothingAndAsksForNoLastFmPlay)
{
  const QDateTime seen(QDate(2020, 1, 1), QTime(8, 0, 0));
  const int track = Track(QStringLiteral("t.mp3"), "A", "g", 0);
  DeviceRow(QStringLiteral("SER1"), track, 5, seen);
  // The history refuses the play, the last of the three writes.
  RefuseInsertsInto(QStringLiteral("tblHistory"));
  CreateJournal(false);
  // Asked for while the journal still exists; it is freed before the file is read back.
  const QString file = Journal()->FileName();
  int count = -1;
  bool lastFm = true;
  EXPECT_FALSE(FDm->UpdateIPodFields(QStringLiteral("SER1"), track, 0, 9, QDateTime(QDate(2021, 3, 4), QTime(10, 0)),
                                     count, lastFm));
  FreeJournal(0);
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(lastFm);
  EXPECT_TRUE(FAffected.isEmpty());
  const QVariantList device = Row(QStringLiteral("SELECT ipod_pcnt, ipod_lastplayed FROM tblIpod WHERE detail_id = ?"), track);
  EXPECT_EQ(device.value(0).toInt(), 5);
  EXPECT_EQ(device.value(1).toDateTime(), seen);
  const QVariantList row = Row(QStringLiteral("SELECT PlayCounter, LastPlayed FROM tblDetail WHERE detail_id = ?"), track);
  EXPECT_EQ(row.value(0).toInt(), 3);
  EXPECT_TRUE(row.value(1).isNull());
  QFile log(file);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(log.readAll());
  EXPECT_TRUE(text.contains(QLatin1String("[Error  ] The iPod play data of track"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QLatin1String("refused"))) << text.toStdString();
}

// Runs without a database. Several extensions can share a number, and 255 answers for unknown
// ones. In /m.mp3/noext the dot belongs to a folder, so it must not be taken for the start of an
// extension.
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

// A derived fixture needs its own instantiation, even when its base has one.
INSTANTIATE_TEST_SUITE_P(Engines, IPodPlayData, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb), EngineName);
INSTANTIATE_TEST_SUITE_P(Engines, DataModuleFavouritesTest, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
} // namespace tavrin::test
