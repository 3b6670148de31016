// The now-playing page's lists on both engines, read back by xmllint: suggestions in query order when they are
// few, a seeded choice of distinct ones when they are many; the artists' best tracks; the tracks kept for the
// page's view; and how long ago a track was played.

#include "services/musicinfo/nowplaying/NowPlayingLists.h"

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

class NowPlayingListsOnEngine : public ::testing::TestWithParam<TTestEngine>
{
protected:
  void SetUp() override
  {
    TAVRIN_SKIP_WITHOUT_ENGINE(GetParam());
    if (!HaveProgram(QStringLiteral("xmllint")))
      GTEST_SKIP() << "xmllint is missing";
    FDb = std::make_unique<TTestDatabase>(GetParam());
    FCon = std::make_unique<TAdoConnection>(FDb->Params());
    schema::CreateSchema(*FCon, GetParam() == TTestEngine::MariaDb ? dtMySQL : dtAccess, schema::kCurrentMinor);
    FMusic = MakeTempDir(QStringLiteral("nowplayinglists"));
    FCon->Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName) VALUES (1, 'Playing'), (2, 'Kin')"));
  }
  // A track of the genre by the artist; its file exists unless AMissing.
  int Track(const QString &ATitle, const QString &AGenre, int AArtistID, int ARating = 0, bool AMissing = false)
  {
    const int id = ++FLast;
    const QString file = QStringLiteral("%1.mp3").arg(id);
    if (!AMissing) {
      QFile f(FMusic + QLatin1Char('/') + file);
      EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    }
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (detail_id, path, filename, artist, title, subtitle, remix, "
                                 "genre, rating, PlayCounter, songlength, album) VALUES (?, ?, ?, ?, ?, ?, '', ?, ?, ?, "
                                 "180, 'Album')"),
                  {id, FMusic, file, AArtistID == 1 ? QStringLiteral("Playing") : QStringLiteral("Kin"), ATitle,
                   id == 2 ? QStringLiteral("live") : QString(), AGenre, ARating, id});
    FCon->Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Detail_ID, Artist_ID, artist, OrderNumber) VALUES "
                                 "(?, ?, ?, 1)"),
                  {id, AArtistID, AArtistID == 1 ? QStringLiteral("Playing") : QStringLiteral("Kin")});
    return id;
  }
  static std::vector<int> Ids(const QStringList &ADoc, const char *AList)
  {
    const QString doc = QStringLiteral("<page>") + ADoc.join(u'\n') + QStringLiteral("</page>");
    std::vector<int> ids;
    const int count = XmllintXPath(doc, QStringLiteral("count(/page/%1/track)").arg(QLatin1String(AList))).toInt();
    for (int i = 1; i <= count; ++i)
      ids.push_back(
          XmllintXPath(doc, QStringLiteral("string(/page/%1/track[%2]/@id)").arg(QLatin1String(AList)).arg(i)).toInt());
    return ids;
  }

  std::unique_ptr<TTestDatabase> FDb;
  std::unique_ptr<TAdoConnection> FCon;
  QString FMusic;
  int FLast = 0;
};

TEST_P(NowPlayingListsOnEngine, SuggestionsFewInOrderManyChosenDistinct)
{
  const int playing = Track(QStringLiteral("Now"), QStringLiteral("Jazz"), 1);
  Track(QStringLiteral("It's \"live\" & <loud>"), QStringLiteral("Jazz"), 2, 0, true);
  for (int i = 0; i < 5; ++i)
    Track(QStringLiteral("Jazz %1").arg(i), QStringLiteral("Jazz"), 2, 200);
  // Below the rating floor: never suggested.
  const int poor = Track(QStringLiteral("Poor"), QStringLiteral("Jazz"), 2, 100);

  // Seven rows (the playing track among them, as the genre query finds it) and a count of ten: all, in order.
  std::mt19937 random(7);
  const auto all = TExternalDataExtractor::SuggestedRows(*FCon, playing, QStringLiteral("Jazz"), 100, random);
  ASSERT_TRUE(all.has_value());
  ASSERT_EQ(all->size(), 7);
  std::vector<int> inQueryOrder;
  for (const QVariantList &row : *all)
    inQueryOrder.push_back(row.at(0).toInt());
  QStringList doc;
  TExternalDataHolder holder;
  AddSuggestedTracks(*FCon, doc, playing, QStringLiteral("Jazz"), 10, &holder, random);
  EXPECT_EQ(Ids(doc, "suggested-tracks"), inQueryOrder);
  ASSERT_EQ(holder.SuggestedCount(), 7);
  const QString page = QStringLiteral("<page>") + doc.join(u'\n') + QStringLiteral("</page>");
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
  EXPECT_TRUE(holder.GetSuggestedTrack(odd == 1 ? 1 : 0).Available);

  // Thirty rows and a count of ten: ten distinct ones of them, the same for the same seed.
  for (int i = 0; i < 23; ++i)
    Track(QStringLiteral("More %1").arg(i), QStringLiteral("Jazz"), 2, 255);
  const auto pick = [&](unsigned ASeed) {
    std::mt19937 r(ASeed);
    QStringList d;
    AddSuggestedTracks(*FCon, d, playing, QStringLiteral("Jazz"), 10, nullptr, r);
    return Ids(d, "suggested-tracks");
  };
  const std::vector<int> first = pick(1);
  ASSERT_EQ(first.size(), 10u);
  EXPECT_EQ(std::set<int>(first.begin(), first.end()).size(), 10u);
  EXPECT_EQ(std::count(first.begin(), first.end(), poor), 0);
  EXPECT_EQ(pick(1), first);
  EXPECT_NE(pick(2), first);
  // No suggestions: nothing at all.
  doc.clear();
  AddSuggestedTracks(*FCon, doc, playing, QStringLiteral("Polka"), 10, nullptr, random);
  EXPECT_TRUE(doc.isEmpty()) << qPrintable(doc.join(u' '));
}

TEST_P(NowPlayingListsOnEngine, FavouritesOfTheArtistsBestFirst)
{
  const int playing = Track(QStringLiteral("Now"), QStringLiteral("Rock"), 1, 51);
  const int best = Track(QStringLiteral("Best"), QStringLiteral("Pop"), 1, 255);
  const int good = Track(QStringLiteral("Good"), QStringLiteral("Pop"), 1, 204);
  Track(QStringLiteral("Other artist"), QStringLiteral("Rock"), 2, 255);
  QStringList doc;
  TExternalDataHolder holder;
  ASSERT_TRUE(AddFavouriteTracks(*FCon, doc, playing, 2, &holder));
  EXPECT_EQ(Ids(doc, "favourite-tracks"), (std::vector<int>{best, good}));
  ASSERT_EQ(holder.FavouriteCount(), 2);
  EXPECT_EQ(holder.GetFavouriteTrack(0).Rating, 255);
  EXPECT_EQ(holder.SuggestedCount(), 0);
  holder.ClearFavouriteTracks();
  EXPECT_EQ(holder.FavouriteCount(), 0);
  // A query that cannot run: false and nothing written.
  FCon->Execute(QStringLiteral("DROP TABLE tblArtist_x_Detail"));
  doc.clear();
  EXPECT_FALSE(AddFavouriteTracks(*FCon, doc, playing, 2, &holder));
  EXPECT_TRUE(doc.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, NowPlayingListsOnEngine,
                         ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb), EngineName);

} // namespace
} // namespace tavrin::test
