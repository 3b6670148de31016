/*
 * Checks the field catalogue that the query builder and the list browsers share, for its size,
 * caption order, lookups and the columns it accepts. The first two tests build controllers for a
 * list kind, a translation and custom captions, then pass the index a lookup returns to GetField.
 * The last calls the static CatalogueColumn and needs no controller.
 */
#include "foundation/IntegerList.h"
#include "database/QueryFieldDataController.h"
#include "query/QueryTestLibrary.h"

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

TEST(QueryFieldDataControllerTest, TheBuilderListHasEveryEntryAndOtherListsLeaveTheBuilderOnesOut)
{
  const TTavrinTranslationEngine &tm = TestTranslation();
  // Five custom captions, only the first filled. It is found below as "mine", in another letter
  // case, and leads to tblDetail.Custom1.
  const QStringList custom = {QStringLiteral("Mine"), {}, {}, {}, {}};
  const TQueryFieldDataController builder(qltQueryBuilder, tm, custom);
  const TQueryFieldDataController browser(qltCustomBrowser, tm, custom);
  EXPECT_EQ(builder.Count(), 93);
  EXPECT_EQ(browser.Count(), 75);
  for (const char *column : {"(", ")", "tblCategory_x_Detail.Category_ID", "tblHistory.PlayedDate", "tblLyrics.Lyrics",
                             "tblDetail.mixmaster"}) {
    SCOPED_TRACE(column);
    EXPECT_EQ(browser.FindIndexByDatabaseName(QLatin1String(column)), -1);
    EXPECT_GE(builder.FindIndexByDatabaseName(QLatin1String(column)), 0);
  }
  // Sorted by caption, the empty ones first.
  EXPECT_TRUE(builder.GetField(-5).Name().isEmpty());
  for (int i = 1; i < builder.Count(); ++i) {
    // Pairs are skipped only while the earlier caption is empty. An empty caption after a filled
    // one would therefore fail the comparison.
    if (!builder.GetField(i - 1).Name().isEmpty()) {
      EXPECT_LE(QString::localeAwareCompare(builder.GetField(i - 1).Name(), builder.GetField(i).Name()), 0);
    }
  }
  EXPECT_THROW(builder.GetField(builder.Count()), EListError);
  EXPECT_EQ(builder.GetField(builder.FindIndexByFullName(QStringLiteral("mine"))).DatabaseField(),
            QStringLiteral("tblDetail.Custom1"));
}

TEST(QueryFieldDataControllerTest, LookUpsIgnoreCaseAndCountFilterEntries)
{
  const TQueryFieldDataController c(qltQueryBuilder, TestTranslation(), {});
  const int artist = c.FindIndexByDatabaseName(QStringLiteral("TBLDETAIL.ARTIST"));
  ASSERT_GE(artist, 0);
  EXPECT_EQ(c.GetField(artist).Name(), TestTranslation().QueryBuilderListFieldsString(4));
  EXPECT_EQ(c.FindIndexByShortDatabaseName(QStringLiteral("artist")), artist);
  EXPECT_EQ(c.FindIndexByDatabaseName(QStringLiteral("tblDetail.nothing")), -1);
  EXPECT_EQ(c.FindFilterIndexByDatabaseName(QStringLiteral("tblDetail.AddedDate")), -1);
  int firstFilter = 0;
  // Has no bound of its own: without a filterable field, GetField would throw past the end.
  while (!c.GetField(firstFilter).FilterCompilant())
    ++firstFilter;
  // Filter positions start at 1, wherever that field stands in the full list.
  EXPECT_EQ(c.FindFilterIndexByDatabaseName(c.GetField(firstFilter).DatabaseField()), 1);
  EXPECT_TRUE(c.GetFieldList(false).startsWith(QLatin1String("\r\n")));
  EXPECT_FALSE(c.GetFieldList(true).contains(QLatin1String("\r\n\r\n")));
  EXPECT_FALSE(c.GetFieldList(true).startsWith(QLatin1String("\r\n")));
}

TEST(QueryFieldDataControllerTest, OnlyCatalogueColumnsOfTheKindAreTaken)
{
  struct TRow
  {
    const char *Name;
    TQueryDataType Kind;
    const char *Expected;
  } rows[] = {
      {"TBLDETAIL.ARTIST", qdtText, "tblDetail.artist"},
      {"tblDetail.artist", qdtValue, ""},
      {"tblDetail.artist; DROP TABLE tblDetail", qdtText, ""},
      {"(", qdtOpenPara, ""},
      {"tblcategory_x_detail.category_id", qdtCategory, "tblCategory_x_Detail.Category_ID"},
  };
  // An empty Expected means refused. A match returns the catalogue's own spelling, and the bracket
  // is refused although the builder lists it.
  for (const TRow &row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(TQueryFieldDataController::CatalogueColumn(QLatin1String(row.Name), row.Kind), QLatin1String(row.Expected));
  }
}

} // namespace
