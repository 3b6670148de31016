/*
 * Checks the FROM clause built from the table and column names that occur in a query text. The
 * parameterised test combines such names, counts the resulting joins with Joins and runs each
 * clause on a freshly created schema, so both the wording and the join order are proved by the
 * engine. The plain test compares pieces of text and needs no engine.
 */
#include "database/DatabaseFromHelper.h"
#include "database/DatabaseSchema.h"
#include "platform_ado/AdoTestEngines.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// How often a table is joined: its name where no column follows it.
int Joins(const QString &from, const QString &table)
{
  // In "tblArtists ON x.Artist_ID = tblArtists.Artist_ID" only the first name counts, as the
  // second is followed by a dot. The word boundaries keep a name from matching inside a longer
  // one.
  return int(from.count(QRegularExpression(QStringLiteral("\\b%1\\b(?!\\.)").arg(table))));
}

class DatabaseFromHelperTest : public TEngineTest
{
};

// Every combination of the steps runs on the engine and joins each table once.
TEST_P(DatabaseFromHelperTest, EveryCombinationRunsAndJoinsEachTableOnce)
{
  if (IsSkipped())
    return;
  const TDatabaseType engine = IsMySql() ? dtMySQL : dtAccess;
  schema::CreateSchema(*FCon, engine, schema::kCurrentMinor);
  // The position in this list is the bit number in the masks: tblArtist_x_Detail is bit 5 and
  // relatedartist_id bit 9. Inserting or moving a name means changing artistBits, 0x415 and the
  // shifts in the checks below.
  const QStringList names = {"tblSubtracks.title", "tblHistory.PlayedDate", "tblLyrics.lyrics", "tblEntries.Entry_ID",
                             "tblAlbums.AlbumName", "tblArtist_x_Detail.artist", "tblArtists.ArtistName",
                             "tblCountries.CountryName", "tblArtistRelations.RelationType", "relatedartist_id",
                             "tblGenreCategories.genre_style_name", "tblCategory_x_Detail.Category_ID"};
  // Every combination of the artist steps (which depend on one another), each beside four choices of the
  // independent ones (none, all, and two halves).
  const int artistBits = (1 << 5) | (1 << 6) | (1 << 7) | (1 << 8) | (1 << 9);
  const int otherBits = ((1 << names.size()) - 1) & ~artistBits;
  // With twelve names otherBits is 0xC1F. The halves are 0x415 (bits 0, 2, 4 and 10) and 0x80A
  // (bits 1, 3 and 11).
  const int others[] = {0, otherBits, otherBits & 0x415, otherBits & ~0x415};
  std::vector<int> masks;
  // Of the 4096 values 32 use artist bits alone, which makes 128 masks instead of 4096.
  for (int artistsPart = 0; artistsPart < (1 << names.size()); ++artistsPart)
    if ((artistsPart & ~artistBits) == 0)
      for (const int other : others)
        masks.push_back(artistsPart | other);
  for (const int mask : masks) {
    QStringList used;
    for (int i = 0; i < names.size(); ++i)
      if (mask & (1 << i))
        used << names[i];
    // "relatedartist_id" only counts beside the relations table.
    if (used.contains(QStringLiteral("relatedartist_id")) && !used.contains(QStringLiteral("tblArtistRelations.RelationType")))
      continue;
    for (const bool force : {false, true}) {
      // The query is only scanned for names, not run, so its odd form with an empty mask does no
      // harm. The quoted tblArtists would show up as a join in the masks without artist steps.
      const QString query = used.join(QStringLiteral(" = 1 AND ")) + QStringLiteral(" AND x = 'tblRating tblArtists'");
      SCOPED_TRACE(query.toStdString() + (force ? " forced" : ""));
      const QString from = TDatabaseFromHelper::GetFromArgument(query, true, force, engine);
      // Countries and relations hang on tblArtists, which itself needs tblArtist_x_Detail. Mask
      // 0x80 alone therefore expects three tables, each joined once, whether forced or not.
      const bool relations = mask & (1 << 8), countries = mask & (1 << 7);
      const bool artists = (mask & (1 << 6)) || countries || relations;
      EXPECT_EQ(Joins(from, QStringLiteral("tblArtists")), artists ? 1 : 0);
      EXPECT_EQ(Joins(from, QStringLiteral("tblArtist_x_Detail")), (artists || (mask & (1 << 5))) ? 1 : 0);
      EXPECT_EQ(Joins(from, QStringLiteral("tblCountries")), countries ? 1 : 0);
      EXPECT_EQ(Joins(from, QStringLiteral("tblArtistRelations")), relations ? 1 : 0);
      EXPECT_EQ(Joins(from, QStringLiteral("tblRating")), 0);  // named only inside quoted text
      // WHERE 1 = 0 returns no rows, yet the engine still has to resolve every table and column of
      // the joins.
      EXPECT_NO_THROW(FCon->Query(QStringLiteral("SELECT tblDetail.Detail_ID ") + from + QStringLiteral(" WHERE 1 = 0")));
      if (HasFailure())
        return;
    }
  }
}

TEST(DatabaseFromHelperTexts, BaseJoinAndRelationKey)
{
  EXPECT_EQ(TDatabaseFromHelper::GetFromArgument(QString(), true, false),
            QStringLiteral("FROM (tblLibraries INNER JOIN tblVolumes ON tblLibraries.Library_ID = tblVolumes.Library_ID) "
                           "INNER JOIN tblDetail ON tblVolumes.Volume_ID = tblDetail.Volume_ID"));
  // The upper-case table name must be recognised too; naming RelatedArtist_ID turns the join to
  // the other end of the relation.
  EXPECT_TRUE(TDatabaseFromHelper::GetFromArgument(QStringLiteral("TBLARTISTRELATIONS.x = RelatedArtist_ID"), false, false)
                  .contains(QLatin1String("ON tblArtistRelations.RelatedArtist_ID = tblArtists.Artist_ID")));
  EXPECT_TRUE(TDatabaseFromHelper::GetFromArgument(QStringLiteral("tblArtistRelations.RelationType = 1"), false, false)
                  .contains(QLatin1String("ON tblArtistRelations.Artist_ID = tblArtists.Artist_ID")));
  EXPECT_TRUE(TDatabaseFromHelper::GetFromArgument(QStringLiteral("tblCountries.CountryName"), false, true)
                  .contains(QLatin1String("LEFT JOIN tblCountries")));
}

INSTANTIATE_TEST_SUITE_P(Engines, DatabaseFromHelperTest, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
