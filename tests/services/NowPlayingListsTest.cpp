// The now-playing page's lists on both engines, read back by xmllint: suggestions in query order when they are
// few, a seeded choice of distinct ones when they are many; the artists' best tracks; the tracks kept for the
// page's view; and how long ago a track was played.

#include "services/musicinfo/nowplaying/NowPlayingLists.h"
#include "services/musicinfo/nowplaying/ExternalData.h"

#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "core/XmlTestSupport.h"
#include "database/DatabaseSchema.h"
#include "platform/ado/AdoConnection.h"
#include "platform_ado/AdoTestEngines.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <set>

namespace tavrin::test {
namespace {

TEST(NowPlayingLists, HowLongAgo)
{
  TestTranslation();
  const QDateTime now(QDate(2026, 12, 29), QTime(12, 0, 0));
  // A negative SecondsBefore puts the date after now. Up to 39 seconds the text is vague, and from
  // 40 on it counts. Larger spans are cut down to whole units: 2 days and 5 hours give "2 days
  // ago", and 90 seconds give "1 minutes ago", as there is no singular form.
  const struct
  {
    qint64 SecondsBefore;
    const char *Text;
  } cases[] = {
      {25, "A moment ago"},        {39, "A moment ago"},         {40, "40 seconds ago"},
      {45, "45 seconds ago"},      {59 * 60, "59 minutes ago"},  {3 * 3600 + 59, "3 hours ago"},
      {2 * 86400 + 5 * 3600, "2 days ago"}, {-90, "1 minutes ago"},  // a date after now counts as well
  };
  for (const auto &c : cases)
    EXPECT_EQ(TExternalDataExtractor::GetBetweenString(now.addSecs(-c.SecondsBefore), now), QLatin1String(c.Text))
        << c.SecondsBefore;
}

// Every test gets a new database with the current schema, two artists and an empty music
// directory, and runs once per engine.
class NowPlayingListsOnEngine : public ::testing::TestWithParam<TTestEngine>
{
protected:
  void SetUp() override
  {
    TAVRIN_SKIP_WITHOUT_ENGINE(GetParam());
    // Skipping here leaves SetUp early and keeps the test body from running, so a test can count
    // on the connection being there.
    if (!HaveProgram(QStringLiteral("xmllint")))
      GTEST_SKIP() << "xmllint is missing";
    FDb = std::make_unique<TTestDatabase>(GetParam());
    FCon = std::make_unique<TAdoConnection>(FDb->Params());
    schema::CreateSchema(*FCon, GetParam() == TTestEngine::MariaDb ? dtMySQL : dtAccess, schema::kCurrentMinor);
    FMusic = MakeTempDir(QStringLiteral("nowplayinglists"));
    // Track relies on these two ids and names: artist 1 is "Playing", and any other id it is given
    // is written as "Kin".
    FCon->Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName) VALUES (1, 'Playing'), (2, 'Kin')"));
  }
  // A track of the genre by the artist; its file exists unless AMissing.
  // ARating: a null value is a track never rated, as a new library holds it.
  int Track(const QString &ATitle, const QString &AGenre, int AArtistID, const QVariant &ARating = 0, bool AMissing = false)
  {
    // Ids count up from 1 in call order, so the order of Track calls matters: the second track
    // alone gets the subtitle "live". PlayCounter is set to the id, which keeps it apart from the
    // number of history rows.
    const int id = ++FLast;
    const QString file = QStringLiteral("%1.mp3").arg(id);
    if (!AMissing) {
      QFile f(FMusic + QLatin1Char('/') + file);
      // An ASSERT cannot be used in a function that returns a value, so a failure is recorded and
      // the track is still added.
      EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    }
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (detail_id, path, filename, artist, title, subtitle, remix, "
                                 "genre, rating, PlayCounter, songlength, album) VALUES (?, ?, ?, ?, ?, ?, '', ?, ?, ?, "
                                 "180, 'Album')"),
                  {id, FMusic, file, AArtistID == 1 ? QStringLiteral("Playing") : QStringLiteral("Kin"), ATitle,
                   id == 2 ? QStringLiteral("live") : QString(), AGenre, ARating, id});
    // The artist's name in tblDetail is not enough for the favourites: their query needs this link
    // table and fails once it is dropped.
    FCon->Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Detail_ID, Artist_ID, artist, OrderNumber) VALUES "
                                 "(?, ?, ?, 1)"),
                  {id, AArtistID, AArtistID == 1 ? QStringLiteral("Playing") : QStringLiteral("Kin")});
    return id;
  }
  static std::vector<int> Ids(const QStringList &ADoc, const char *AList)
  {
    // The fragments have no common root, so they are wrapped in one to make a well-formed
    // document. A list that is absent counts 0 and gives an empty vector. XPath positions start at
    // 1, hence the loop bounds, and the ids keep document order.
    const QString doc = QStringLiteral("<page>") + ADoc.join(u'\n') + QStringLiteral("</page>");
    std::vector<int> ids;
    const int count = XmllintXPath(doc, QStringLiteral("count(/page/%1/track)").arg(QLatin1String(AList))).toInt();
    for (int i = 1; i <= count; ++i)
      ids.push_back(
          XmllintXPath(doc, QStringLiteral("string(/page/%1/track[%2]/@id)").arg(QLatin1String(AList)).arg(i)).toInt());
    return ids;
  }

  // The connection is declared after the database, so it is destroyed first and closed before its
  // database goes away.
  std::unique_ptr<TTestDatabase> FDb;
  std::unique_ptr<TAdoConnection> FCon;
  QString FMusic;
  int FLast = 0;
};

TEST_P(NowPlayingListsOnEngine, SuggestionsFewInOrderManyChosenDistinct)
{
  const int playing = Track(QStringLiteral("Now"), QStringLiteral("Jazz"), 1);
  // Being the second track, this one has id 2 and the subtitle "live". Its quotes, ampersand and
  // angle brackets have to survive both the SQL and the XML, and its file is never created.
  Track(QStringLiteral("It's \"live\" & <loud>"), QStringLiteral("Jazz"), 2, 0, true);
  for (int i = 0; i < 5; ++i)
    Track(QStringLiteral("Jazz %1").arg(i), QStringLiteral("Jazz"), 2, 200);
  // Below the rating floor: never suggested.
  const int poor = Track(QStringLiteral("Poor"), QStringLiteral("Jazz"), 2, 100);

  // Seven rows (the playing track among them, as the genre query finds it) and a count of ten: all, in order.
  std::mt19937 random(7);
  // The limit of 100 is far above the seven matches, so nothing is drawn at random and the rows
  // show the plain query order.
  const auto all = TExternalDataExtractor::SuggestedRows(*FCon, playing, QStringLiteral("Jazz"), 100, random);
  ASSERT_TRUE(all.has_value());
  ASSERT_EQ(all->size(), 7);
  // The first column of a row is the track id. The expected order is taken from the query and not
  // written out, so the test does not depend on how an engine sorts equal rows.
  std::vector<int> inQueryOrder;
  for (const QVariantList &row : *all)
    inQueryOrder.push_back(row.at(0).toInt());
  QStringList doc;
  TExternalDataHolder holder;
  AddSuggestedTracks(*FCon, doc, playing, QStringLiteral("Jazz"), 10, &holder, random);
  EXPECT_EQ(Ids(doc, "suggested-tracks"), inQueryOrder);
  ASSERT_EQ(holder.SuggestedCount(), 7);
  const QString page = QStringLiteral("<page>") + doc.join(u'\n') + QStringLiteral("</page>");
  // The 1-based XPath position of track 2. The holder counts from 0, so the same track is at odd -
  // 1 there: found at index 1, it is track[2] in the page and entry 1 in the holder.
  const int odd = int(std::find(inQueryOrder.begin(), inQueryOrder.end(), 2) - inQueryOrder.begin()) + 1;
  // Escaped values, the title with its subtitle, the missing file not available, the track's artists.
  EXPECT_EQ(XmllintXPath(page, QStringLiteral("string(//track[%1]/@title)").arg(odd)),
            QStringLiteral("It's \"live\" & <loud> [live]"));
  EXPECT_EQ(XmllintXPath(page, QStringLiteral("string(//track[%1]/@available)").arg(odd)), QStringLiteral("0"));
  EXPECT_EQ(XmllintXPath(page, QStringLiteral("string(//track[%1]/artists/artist/@name)").arg(odd)),
            QStringLiteral("Kin"));
  const TNowPlayingTrack &kept = holder.GetSuggestedTrack(odd - 1);
  EXPECT_EQ(kept.DatabaseID, 2);
  EXPECT_EQ(kept.Filename, FMusic + QStringLiteral("/2.mp3"));
  EXPECT_FALSE(kept.Available);
  EXPECT_EQ(kept.Length, 180u);
  // Any other kept track will do, as only track 2 lacks its file: entry 1 if track 2 comes first,
  // otherwise entry 0.
  EXPECT_TRUE(holder.GetSuggestedTrack(odd == 1 ? 1 : 0).Available);

  // Thirty rows and a count of ten: ten distinct ones of them, the same for the same seed.
  for (int i = 0; i < 23; ++i)
    Track(QStringLiteral("More %1").arg(i), QStringLiteral("Jazz"), 2, 255);
  // A new generator for each call makes the choice depend on the seed alone and not on earlier
  // draws. The null holder means that the tracks are written but not kept.
  const auto pick = [&](unsigned ASeed) {
    std::mt19937 r(ASeed);
    QStringList d;
    AddSuggestedTracks(*FCon, d, playing, QStringLiteral("Jazz"), 10, nullptr, r);
    return Ids(d, "suggested-tracks");
  };
  const std::vector<int> first = pick(1);
  // Seven earlier matches and 23 new ones make thirty, from which ten are drawn.
  ASSERT_EQ(first.size(), 10u);
  EXPECT_EQ(std::set<int>(first.begin(), first.end()).size(), 10u);
  EXPECT_EQ(std::count(first.begin(), first.end(), poor), 0);
  EXPECT_EQ(pick(1), first);
  EXPECT_NE(pick(2), first);
  // No suggestions: nothing at all.
  doc.clear();
  AddSuggestedTracks(*FCon, doc, playing, QStringLiteral("Polka"), 10, nullptr, random);
  // Not even an empty suggested-tracks element may be written.
  EXPECT_TRUE(doc.isEmpty()) << qPrintable(doc.join(u' '));
}

// A library's tracks are unrated (null) until the user rates them: they are suggested as the ones rated 0 are.
TEST_P(NowPlayingListsOnEngine, UnratedTracksAreSuggested)
{
  // The empty QVariant is stored as NULL, so the playing track is unrated as well and appears
  // among the rows.
  const int playing = Track(QStringLiteral("Now"), QStringLiteral("Jazz"), 1, QVariant());
  const int unrated = Track(QStringLiteral("Unrated"), QStringLiteral("Jazz"), 2, QVariant());
  Track(QStringLiteral("Poor"), QStringLiteral("Jazz"), 2, 100);
  std::mt19937 random(7);
  const auto rows = TExternalDataExtractor::SuggestedRows(*FCon, playing, QStringLiteral("Jazz"), 10, random);
  ASSERT_TRUE(rows.has_value());
  std::vector<int> ids;
  for (const QVariantList &row : *rows)
    ids.push_back(row.at(0).toInt());
  // Only membership matters here, so the ids are sorted to be independent of the query's order.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<int>{playing, unrated}));
}

TEST_P(NowPlayingListsOnEngine, FavouritesOfTheArtistsBestFirst)
{
  // Rated 51, the playing track would come third among its artist's tracks and falls outside the
  // count of two.
  const int playing = Track(QStringLiteral("Now"), QStringLiteral("Rock"), 1, 51);
  // Another genre than the playing track's: favourites go by artist only. The track of artist 2
  // shares the genre and the top rating and still must not appear.
  const int best = Track(QStringLiteral("Best"), QStringLiteral("Pop"), 1, 255);
  const int good = Track(QStringLiteral("Good"), QStringLiteral("Pop"), 1, 204);
  Track(QStringLiteral("Other artist"), QStringLiteral("Rock"), 2, 255);
  QStringList doc;
  TExternalDataHolder holder;
  ASSERT_TRUE(AddFavouriteTracks(*FCon, doc, playing, 2, &holder));
  EXPECT_EQ(Ids(doc, "favourite-tracks"), (std::vector<int>{best, good}));
  ASSERT_EQ(holder.FavouriteCount(), 2);
  EXPECT_EQ(holder.GetFavouriteTrack(0).Rating, 255);
  // The holder keeps its two lists apart, so filling the favourites leaves the suggestions empty.
  EXPECT_EQ(holder.SuggestedCount(), 0);
  holder.ClearFavouriteTracks();
  EXPECT_EQ(holder.FavouriteCount(), 0);
  // A query that cannot run: false and nothing written.
  FCon->Execute(QStringLiteral("DROP TABLE tblArtist_x_Detail"));
  // The list still holds the first call's fragment, which would hide whether the failing call
  // wrote anything.
  doc.clear();
  EXPECT_FALSE(AddFavouriteTracks(*FCon, doc, playing, 2, &holder));
  EXPECT_TRUE(doc.isEmpty());
}

// The whole fragment around a playing track: the artist's albums, the current album in disc and track order with
// its picture path escaped, the earliest and latest plays whatever order the rows were stored in, never played,
// and a playing subtrack with its own row's plays.
TEST_P(NowPlayingListsOnEngine, ExternalDataAroundThePlayingTrack)
{
  TestTranslation();
  const int playing = Track(QStringLiteral("Now"), QStringLiteral("Rock"), 1, 204);
  const int second = Track(QStringLiteral("Before"), QStringLiteral("Rock"), 1, 153);
  const int parent = Track(QStringLiteral("Long"), QStringLiteral("Rock"), 1, 0);
  const int subtrack = Track(QStringLiteral("Part"), QStringLiteral("Rock"), 1, 0);
  const QByteArray cover = QByteArray::fromHex("ffd8ffe0") + "cover";
  // The albums differ where the page has to decide: the first has a picture and a subtitle, the
  // second has neither and a release year of 0, and the third has Downloaded set and is not
  // listed.
  FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumSubtitle, AlbumArtist, AlbumPicture, "
                               "AlbumPicturePath, TotalItems, ReleaseYear, AvgRating, Downloaded) VALUES "
                               "(1, 'First', 'Deluxe', 'Playing', ?, ?, 3, 1999, 200, 0), "
                               "(2, 'Second', '', 'Playing', NULL, '', 1, 0, 100, 0), "
                               "(3, 'Fetched', '', 'Playing', NULL, '', 1, 2001, 0, 1)"),
                {cover, QStringLiteral("C:\\pics\\it's.jpg")});
  // The playing track is disc 1 track 2, the next one disc 1 track 1 and the long one disc 2 track
  // 1. The expected order is therefore ids 2, 1, 3, which sorting by id would not give.
  FCon->Execute(QStringLiteral("UPDATE tblDetail SET album_id = 1, current_cd = 1, current_track = 2 WHERE detail_id = ?"),
                {playing});
  FCon->Execute(QStringLiteral("UPDATE tblDetail SET album_id = 1, current_cd = 1, current_track = 1 WHERE detail_id = ?"),
                {second});
  FCon->Execute(QStringLiteral("UPDATE tblDetail SET album_id = 1, current_cd = 2, current_track = 1 WHERE detail_id = ?"),
                {parent});
  // The subtrack is a row of its own that points to the long track, and current_track gives its
  // number in it, counted from 1.
  FCon->Execute(QStringLiteral("UPDATE tblDetail SET parent_detail_id = ?, current_track = 2 WHERE detail_id = ?"),
                {parent, subtrack});
  const QDateTime now(QDate(2026, 12, 29), QTime(12, 0, 0));
  // The playing track's oldest play is stored between two newer ones, so neither the first nor the
  // last row stored is the earliest.
  for (const auto &[id, secondsBefore] : {std::pair{playing, 86400}, std::pair{playing, 2 * 86400 + 5 * 3600},
                                          std::pair{playing, 45}, std::pair{subtrack, 3 * 3600}})
    FCon->Execute(QStringLiteral("INSERT INTO tblHistory (detail_id, PlayedDate) VALUES (?, ?)"),
                  {id, now.addSecs(-secondsBefore)});

  const QString temp = MakeTempDir(QStringLiteral("externaldata")) + QLatin1Char('/');
  const auto build = [&](int AID, bool ASubtrack) {
    TExternalDataRequest request;
    request.ID = AID;
    request.Artist = QStringLiteral("Playing");
    request.Genre = QStringLiteral("Rock");
    request.IsSubtrack = ASubtrack;
    // Counted from 0, so 1 selects the row whose current_track is 2. It is set for ordinary tracks
    // too, where IsSubtrack being false keeps the subtrack data out of the page.
    request.CurrentSubtrack = 1;
    request.SubtrackTitle = QStringLiteral("Part <2>");
    request.SubtrackLength = 95;
    request.TempPath = temp;
    request.Now = now;
    std::mt19937 random(3);
    return GetExternalData(*FCon, request, random);
  };
  const TExternalData data = build(playing, false);
  const QString page = QStringLiteral("<page>") + data.Fragment + QStringLiteral("</page>");
  const auto at = [&page](const char *APath) { return XmllintXPath(page, QLatin1String(APath)); };
  EXPECT_EQ(at("string(/page/play-data/@first-played)"), QStringLiteral("2 days ago"));
  EXPECT_EQ(at("string(/page/play-data/@last-played)"), QStringLiteral("45 seconds ago"));
  // Plays are counted from the history rows. The PlayCounter column says 1 for this track, so
  // reading it instead would fail here.
  EXPECT_EQ(at("string(/page/play-data/@playcount)"), QStringLiteral("3"));
  EXPECT_EQ(data.PlayCount, 3u);
  EXPECT_EQ(at("count(/page/albums-by-artist/album)"), QStringLiteral("2"));
  EXPECT_EQ(at("string(/page/albums-by-artist/album[1]/@name)"), QStringLiteral("First [Deluxe]"));
  EXPECT_EQ(at("string(/page/albums-by-artist/album[2]/@year)"), QStringLiteral("N/A"));
  EXPECT_EQ(at("string(/page/albums-by-artist/album[2]/@picture)"), QString());
  // The attribute holds the path of a file written from the picture stored in the database, so its
  // content must match byte for byte.
  QFile albumPicture(at("string(/page/albums-by-artist/album[1]/@picture)"));
  ASSERT_TRUE(albumPicture.open(QIODevice::ReadOnly));
  EXPECT_EQ(albumPicture.readAll(), cover);
  EXPECT_EQ(at("string(/page/current-album/@id)"), QStringLiteral("1"));
  // Each backslash is doubled and the apostrophe gets one in front: C:\pics\it's.jpg becomes
  // C:\\pics\\it\'s.jpg.
  EXPECT_EQ(at("string(/page/current-album/original-picture-path)"), QStringLiteral("C:\\\\pics\\\\it\\'s.jpg"));
  EXPECT_EQ(at("string(/page/current-album/original-picture-path/@available)"), QStringLiteral("0"));
  EXPECT_EQ(at("concat(/page/current-album/track[1]/@id, ',', /page/current-album/track[2]/@id, ',', "
               "/page/current-album/track[3]/@id)"),
            QStringLiteral("%1,%2,%3").arg(second).arg(playing).arg(parent));
  EXPECT_EQ(at("string(/page/current-album/track[1]/@length)"), QStringLiteral("03:00"));
  EXPECT_EQ(at("count(/page/subtrack-data)"), QStringLiteral("0"));
  QFile thumb(data.NowPlayingThumb);
  ASSERT_TRUE(thumb.open(QIODevice::ReadOnly));
  EXPECT_EQ(thumb.readAll(), cover);
  // The thumbnail must not be readable by the group or by others.
  EXPECT_EQ(thumb.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
  // The artists' best tracks are kept for the view with the page.
  EXPECT_GT(data.Holder.FavouriteCount(), 0);

  // Never played.
  const TExternalData before = build(second, false);
  EXPECT_EQ(XmllintXPath(QStringLiteral("<page>") + before.Fragment + QStringLiteral("</page>"),
                         QStringLiteral("concat(/page/play-data/@first-played, ',', /page/play-data/@last-played, ',', "
                                        "/page/play-data/@playcount)")),
            QStringLiteral("N/A,N/A,0"));
  // The second subtrack of the long track plays: its own row's plays, and its data from the cue points.
  const TExternalData part = build(parent, true);
  const QString partPage = QStringLiteral("<page>") + part.Fragment + QStringLiteral("</page>");
  EXPECT_EQ(part.PlayCount, 1u);
  EXPECT_EQ(XmllintXPath(partPage, QStringLiteral("string(/page/play-data/@last-played)")), QStringLiteral("3 hours ago"));
  // Title and length come from the request and not from the row, whose title is just "Part": 95
  // seconds read 01:35.
  EXPECT_EQ(XmllintXPath(partPage, QStringLiteral("concat(/page/subtrack-data/@title, ',', /page/subtrack-data/@duration)")),
            QStringLiteral("Part <2>,01:35"));
}

INSTANTIATE_TEST_SUITE_P(Engines, NowPlayingListsOnEngine,
                         ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb), EngineName);

} // namespace
} // namespace tavrin::test
