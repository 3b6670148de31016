/*
 * Checks the ORDER BY clauses, grouping columns and conditions that the browse templates build,
 * first as text and then by running them. The plain tests need no database and compare the output
 * with exact strings. The parameterised tests put the same output into statements and run them on
 * the test library of SQLite and of MariaDB, comparing the IDs that come back. The artist
 * templates also depend on the sort order switch of the process-wide session, so the tests that
 * change it put the old value back.
 */
#include "core/settings/TavrinSession.h"
#include "database/DatabaseFromHelper.h"
#include "database/browse/BrowseTemplateSQL.h"
#include "query/QueryTestLibrary.h"

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Has a quote that would close a string literal and a comment mark that would cut off the rest of
// a statement. As a field name it must count as empty, as a value it must match nothing.
const QString kInjection = QStringLiteral("x' OR 1=1 --");

// Each field is followed by its direction, true for ascending. The defaults leave the second and
// third sort fields empty, so a case names only what it needs.
TAlbumBrowserTemplateRecord Album(const QString &g, bool ga, const QString &s1, bool a1, const QString &s2 = {},
                                  bool a2 = true, const QString &s3 = {}, bool a3 = true)
{
  TAlbumBrowserTemplateRecord r;
  r.GroupingField = g;
  r.AscendingGrouping = ga;
  r.SortField1 = s1;
  r.Ascending1 = a1;
  r.SortField2 = s2;
  r.Ascending2 = a2;
  r.SortField3 = s3;
  r.Ascending3 = a3;
  return r;
}

// The terms come in the order grouping, first, second, third sort field. Empty and repeated fields
// drop out, DESC follows a descending field, and with no field left the result is empty text
// without ORDER BY. A repeated field keeps its first direction: ReleaseYear descending, TotalCDs,
// ReleaseYear ascending gives ReleaseYear DESC,TotalCDs.
TEST(AlbumBrowserTemplateSQL, OrderByClause)
{
  struct TCase
  {
    const char *Name;
    // Groupings and sort fields are checked against different key lists. tblDetail.genre is valid
    // as a grouping but dropped as a sort field, so the case with other text keeps only TotalSize
    // DESC.
    TAlbumBrowserTemplateRecord Data;
    // In these cases the engine matters only for the joined library and volume key: || for
    // dtAccess, Concat for dtMySQL and + for dtMSSQL.
    TDatabaseType Engine;
    const char *Expected;
  } cases[] = {
      {"defaults", TAlbumBrowserTemplateRecord::Defaults(), dtAccess,
       "ORDER BY tblAlbums.AlbumSortOrder,tblAlbums.AlbumSubtitle DESC"},
      {"sort field equal to the grouping", Album("tblDetail.genre", false, "tblDetail.genre", true, "tblAlbums.AlbumName", true),
       dtAccess, "ORDER BY tblDetail.genre DESC,tblAlbums.AlbumName"},
      {"all empty", Album({}, false, {}, false), dtAccess, ""},
      {"third equal to the first", Album({}, true, "tblAlbums.ReleaseYear", false, "tblAlbums.TotalCDs", true,
                                         "tblAlbums.ReleaseYear", true),
       dtMySQL, "ORDER BY tblAlbums.ReleaseYear DESC,tblAlbums.TotalCDs"},
      {"keys in any case, spelled as the translators do", Album("TBLALBUMS.ALBUMARTIST", true, "tblalbums.albumsortorder", true),
       dtAccess, "ORDER BY tblAlbums.AlbumArtist,tblAlbums.AlbumSortOrder"},
      {"sort-order grouping", Album("tblAlbums.ArtistSortOrder", false, {}, true), dtAccess,
       "ORDER BY tblAlbums.ArtistSortOrder DESC"},
      {"collection and volume, file database", Album("tblLibraries.LibraryName + '/' + tblVolumes.VolumeName", false, {}, true),
       dtAccess, "ORDER BY tblLibraries.LibraryName || '/' || tblVolumes.VolumeName DESC"},
      {"collection and volume, MySQL", Album("tbllibraries.libraryname + '/' + tblvolumes.volumename", true, {}, true),
       dtMySQL, "ORDER BY Concat(tblLibraries.LibraryName, '/', tblVolumes.VolumeName)"},
      {"collection and volume, SQL Server", Album("tblLibraries.LibraryName + '/' + tblVolumes.VolumeName", true, {}, true),
       dtMSSQL, "ORDER BY tblLibraries.LibraryName + '/' + tblVolumes.VolumeName"},
      {"other text counts as empty", Album(kInjection, true, "tblAlbums.AlbumName; DROP TABLE tblAlbums", true,
                                           "tblDetail.genre", true, "tblAlbums.TotalSize", false),
       dtAccess, "ORDER BY tblAlbums.TotalSize DESC"},
      {"grouping keys are no sort keys", Album("tblAlbums.TotalLength", true, "tblDetail.Path", true), dtAccess, ""},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(TAlbumBrowserTemplateSQL::GetOrderByClause(c.Data, c.Engine), QLatin1String(c.Expected));
  }
}

// There is no grouping and no engine here, so one text has to serve all engines. The first use of
// a field wins again: AlbumArtist descending, then ascending, gives AlbumArtist DESC once.
TEST(CoverflowTemplateSQL, OrderByClause)
{
  const auto flow = [](const QString &s1, bool a1, const QString &s2, bool a2, const QString &s3, bool a3) {
    TCoverflowTemplateRecord r;
    r.SortField1 = s1, r.Ascending1 = a1, r.SortField2 = s2, r.Ascending2 = a2, r.SortField3 = s3, r.Ascending3 = a3;
    return r;
  };
  struct TCase
  {
    const char *Name;
    TCoverflowTemplateRecord Data;
    const char *Expected;
  } cases[] = {
      {"defaults", TCoverflowTemplateRecord::Defaults(), "ORDER BY tblAlbums.AlbumName"},
      {"repeated field dropped", flow("tblAlbums.AlbumArtist", false, "tblAlbums.AlbumArtist", true, {}, false),
       "ORDER BY tblAlbums.AlbumArtist DESC"},
      {"three fields", flow("tblAlbums.ReleaseYear", false, "tblalbums.artistsortorder", true, "tblAlbums.AddedDate", false),
       "ORDER BY tblAlbums.ReleaseYear DESC,tblAlbums.ArtistSortOrder,tblAlbums.AddedDate DESC"},
      {"all empty", flow({}, true, {}, true, {}, true), ""},
      {"other text counts as empty", flow(kInjection, true, "1; DELETE FROM tblAlbums", false, "tblAlbums.AvgRating", true),
       "ORDER BY tblAlbums.AvgRating"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(TCoverflowTemplateSQL::GetOrderByClause(c.Data), QLatin1String(c.Expected));
  }
}

TEST(ArtistBrowserTemplateSQL, GroupingColumnsAndOrder)
{
  struct TCase
  {
    const char *Name;
    // The kind is stored as text and has to be a number from 1 to 7 as a whole. "2 OR 1=1" is not
    // read as 2 but gives no grouping, just like 0, 8 or empty text.
    const char *Kind;
    // SortOrder goes into the session, not into the record. It swaps ArtistName for
    // ArtistSortOrder in the first letter kind and leaves the release year as it is.
    bool Ascending, SortOrder;
    // Decides how the first letter is cut out: Left for dtMySQL, substr for dtAccess.
    TDatabaseType Engine;
    const char *Base, *OrderBy;
  } cases[] = {
      {"none", "0", false, false, dtAccess, "", ""},
      {"empty text", "", true, false, dtAccess, "", ""},
      {"not a number", "2 OR 1=1", true, false, dtAccess, "", ""},
      {"kind outside 0 to 7", "8", true, false, dtAccess, "", ""},
      {"negative kind", "-1", true, false, dtAccess, "", ""},
      {"first letter descending", "1", false, false, dtMySQL, "Left(tblArtists.ArtistName,1)",
       "ORDER BY Left(tblArtists.ArtistName,1), tblArtists.ArtistName DESC"},
      {"first letter, sort orders, file database", "1", true, true, dtAccess, "substr(tblArtists.ArtistSortOrder,1,1)",
       "ORDER BY substr(tblArtists.ArtistSortOrder,1,1), tblArtists.ArtistSortOrder"},
      {"country", "2", true, false, dtAccess, "tblCountries.CountryName", "ORDER BY tblCountries.CountryName"},
      {"publisher", "3", false, false, dtAccess, "tblDetail.publisher", "ORDER BY tblDetail.publisher DESC"},
      {"formed", "4", true, false, dtAccess, "tblArtists.Formed", "ORDER BY tblArtists.Formed"},
      {"disbanded", "5", true, false, dtAccess, "tblArtists.Disbanded", "ORDER BY tblArtists.Disbanded"},
      {"genre", "6", true, false, dtAccess, "tblDetail.genre", "ORDER BY tblDetail.genre"},
      {"release year", "7", false, true, dtAccess, "tblDetail.relyear", "ORDER BY tblDetail.relyear DESC"},
  };
  TTavrinSession *session = TTavrinSession::GetInstance();
  // Kept for the line after the loop. The loop uses EXPECT, which does not return on a failure, so
  // the old value is put back even then.
  const bool sortOrder = session->UseSortOrder();
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // Has to be set before the template is built and asked, as the column depends on it.
    session->SetUseSortOrder(c.SortOrder);
    // The first pair is the kind and direction of the grouping, the second that of the sub-group,
    // left empty here.
    const TArtistBrowserTemplateSQL t({QLatin1String(c.Kind), c.Ascending, QString(), false});
    EXPECT_EQ(t.GetBaseField(c.Engine), QLatin1String(c.Base));
    EXPECT_EQ(TArtistBrowserTemplateSQL::GetOrderByClause(t.GetData(), c.Engine), QLatin1String(c.OrderBy));
    // Tests for empty text: where no column is expected, the kind itself must be agNone too.
    if (!*c.Base) {
      EXPECT_EQ(t.BaseFieldType(), agNone);
    }
  }
  session->SetUseSortOrder(sortOrder);
}

// Returns the first column in row order and keeps repeats. The set comparisons used elsewhere
// cannot see a wrong direction, this list can.
std::vector<int> OrderedIds(TQueryTestLibrary &lib, const QString &sql)
{
  std::vector<int> ids;
  for (auto rs = lib.Connection().Query(sql, {}); !rs->Eof(); rs->MoveNext())
    ids.push_back(rs->Field(0).toInt());
  return ids;
}

class BrowseTemplateEngineTest : public ::testing::TestWithParam<TTestEngine>
{
protected:
  void SetUp() override
  {
    TAVRIN_SKIP_WITHOUT_ENGINE(GetParam());
    TestTranslation();
  }
  // Called from the test bodies, which run only after SetUp has checked that the engine is there.
  TQueryTestLibrary &Lib() { return TQueryTestLibrary::Of(GetParam()); }
};

// Every grouping and sort key, in both directions, orders the album list statement of the album browser.
TEST_P(BrowseTemplateEngineTest, EveryAlbumOrderRuns)
{
  TQueryTestLibrary &lib = Lib();
  QStringList sorts = TAlbumColumnTranslator::Keys();
  // These two are accepted as sort fields as well and are added by hand to the translator's keys.
  sorts << QStringLiteral("tblAlbums.AlbumSortOrder") << QStringLiteral("tblAlbums.ArtistSortOrder");
  QStringList groups = TAlbumTableTranslator::Keys();
  // The empty grouping covers clauses that begin with a sort field.
  groups << QString();
  // Each key in both directions, beside other keys.
  const int n = int(std::max(groups.size(), sorts.size()));
  for (const bool up : {true, false}) {
    // n is the length of the longer list and the remainder wraps the shorter one, so each key of
    // both lists is used in each direction. With 4 groupings and 10 sort keys, for example, i = 9
    // takes grouping 1 and sort key 9.
    for (int i = 0; i < n; ++i) {
      // The first sort field runs against the grouping and the second sort field, so each
      // statement asks for mixed directions.
      const TAlbumBrowserTemplateRecord r =
          Album(groups[i % groups.size()], !up, sorts[i % sorts.size()], up, sorts[(i + 5) % sorts.size()], !up);
      const QString orderBy = TAlbumBrowserTemplateSQL::GetOrderByClause(r, lib.Type());
      SCOPED_TRACE(orderBy.toStdString());
      // An empty clause would mean that no key was recognised. The mid(9) below also counts on the
      // nine characters of "ORDER BY " in front.
      ASSERT_FALSE(orderBy.isEmpty());
      // The selected columns are the ORDER BY terms without their directions, as the album list does.
      QString extra = orderBy.mid(9).trimmed();
      // Some engines accept SELECT DISTINCT only if the ORDER BY terms are selected too.
      // "tblDetail.genre DESC,tblAlbums.AlbumName" becomes "tblDetail.genre ,tblAlbums.AlbumName",
      // which is a valid column list.
      extra.replace(QStringLiteral(" DESC"), QStringLiteral(" "), Qt::CaseInsensitive);
      const QString where = QStringLiteral("WHERE (tblAlbums.TotalItems > 0) OR tblAlbums.TotalItems IS NULL");
      // The FROM part is built from the WHERE and ORDER BY text together, since a grouping such as
      // tblDetail.genre needs its table there.
      const QString sql = QStringLiteral("SELECT DISTINCT tblAlbums.Album_ID, %1 %2 %3 %4")
                              .arg(extra, TDatabaseFromHelper::GetFromArgument(where + QLatin1Char(' ') + orderBy, true,
                                                                               false, lib.Type()),
                                   where, orderBy);
      // The set ignores row order and repeats; an album can come back more than once when its rows
      // differ in an ordering column.
      EXPECT_EQ(lib.Ids(sql), (std::set<int>{1, 2}));
    }
  }
}

TEST_P(BrowseTemplateEngineTest, EveryCoverflowOrderRuns)
{
  TQueryTestLibrary &lib = Lib();
  QStringList sorts = TAlbumColumnTranslator::Keys();
  sorts << QStringLiteral("tblAlbums.AlbumSortOrder") << QStringLiteral("tblAlbums.ArtistSortOrder");
  // Each key leads one clause, ascending for odd i and descending for even i. With more than seven
  // keys, the offsets 3 and 7 keep the three fields of a clause different.
  for (int i = 0; i < sorts.size(); ++i) {
    TCoverflowTemplateRecord r;
    r.SortField1 = sorts[i];
    r.Ascending1 = i % 2;
    r.SortField2 = sorts[(i + 3) % sorts.size()];
    r.SortField3 = sorts[(i + 7) % sorts.size()];
    r.Ascending3 = true;
    const QString orderBy = TCoverflowTemplateSQL::GetOrderByClause(r);
    SCOPED_TRACE(orderBy.toStdString());
    // Only tblAlbums is in FROM, so this also proves that the accepted fields need no join.
    EXPECT_EQ(lib.Ids(QStringLiteral("SELECT tblAlbums.Album_ID FROM tblAlbums ") + orderBy), (std::set<int>{1, 2}));
  }
  // The direction reaches the engine: album 1 has an artist and a rating, album 2 neither (NULL sorts first).
  for (const bool up : {true, false}) {
    TCoverflowTemplateRecord r;
    r.SortField1 = QStringLiteral("tblalbums.albumartist");
    r.Ascending1 = up;
    r.SortField2 = QStringLiteral("tblAlbums.AvgRating");
    r.Ascending2 = up;
    EXPECT_EQ(OrderedIds(lib, QStringLiteral("SELECT tblAlbums.Album_ID FROM tblAlbums ") + TCoverflowTemplateSQL::GetOrderByClause(r)),
              up ? (std::vector<int>{2, 1}) : (std::vector<int>{1, 2}));
  }
}

// Each grouping kind lists the artists of the artist browser's grouped statement.
TEST_P(BrowseTemplateEngineTest, EveryArtistGroupingRuns)
{
  TQueryTestLibrary &lib = Lib();
  TTavrinSession *session = TTavrinSession::GetInstance();
  const bool sortOrder = session->UseSortOrder();
  // Counts through the enum values and passes them on as text, so it relies on them being
  // consecutive and equal to the stored kinds. Even kinds sort ascending, odd ones descending.
  for (int kind = agFirstLetter; kind <= agReleaseYear; ++kind) {
    for (const bool useSortOrder : {false, true}) {
      session->SetUseSortOrder(useSortOrder);
      const TArtistBrowserTemplateSQL t({QString::number(kind), kind % 2 == 0, QString(), false});
      const QString b = t.GetBaseField(lib.Type());
      // The first letter kind also orders by the whole name, so with DISTINCT that column has to
      // be selected too. It must follow the same switch as the clause, or the two would name
      // different columns.
      const QString e = kind == agFirstLetter
                            ? (useSortOrder ? QStringLiteral(", tblArtists.ArtistSortOrder") : QStringLiteral(", tblArtists.ArtistName"))
                            : QString();
      const QString orderBy = TArtistBrowserTemplateSQL::GetOrderByClause(t.GetData(), lib.Type());
      const QString sql = QStringLiteral("SELECT DISTINCT %1, tblArtists.Artist_ID%2 %3 %4")
                              .arg(b, e,
                                   TDatabaseFromHelper::GetFromArgument(b + QStringLiteral(" tblArtists.Artist_ID"), true,
                                                                        true, lib.Type()),
                                   orderBy);
      SCOPED_TRACE(sql.toStdString());
      // Asks only for some result: the statement has to run and its joins must not lose all rows.
      EXPECT_FALSE(lib.Ids(sql).empty());
    }
  }
  session->SetUseSortOrder(sortOrder);
}

// A sub-group's condition finds its tracks, names ignoring case; values never become SQL.
TEST_P(BrowseTemplateEngineTest, SubGroupConditions)
{
  TQueryTestLibrary &lib = Lib();
  struct TCase
  {
    int Kind;
    // Kinds 1, 2 and 4 take their value from Number here and leave Text empty; the others take it
    // from Text and have 0 as Number.
    int Number;
    QString Text;
    // An empty set means that the condition runs but finds nothing, as for the texts with quotes,
    // which are compared as plain values.
    std::set<int> Tracks;
  } cases[] = {
      {1, 3, {}, {1}},
      {2, 2001, {}, {1}},
      {3, 0, QStringLiteral("ROCK"), {1, 2}},
      {3, 0, kInjection, {}},
      {3, 0, QStringLiteral("Rock') OR ('1'='1"), {}},
      {4, 1999, {}, {1}},
      {9, 0, QStringLiteral("label!"), {1}},
      {9, 0, QStringLiteral("x\\' OR 1=1 -- "), {}},
      {10, 0, QStringLiteral("X"), {1}},
      {14, 0, QStringLiteral("x"), {}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(QStringLiteral("kind %1, %2").arg(c.Kind).arg(c.Text).toStdString());
    // The grouping kind stays empty and only the sub-group kind is set, which is the one
    // GetSubFieldDBFmt uses.
    const TArtistBrowserTemplateSQL t({QString(), false, QString::number(c.Kind), true});
    const TSQLCondition cond = t.GetSubFieldDBFmt(c.Number, c.Text, lib.Type());
    // The values travel beside the SQL text as parameters. A quote in the text would show that one
    // was written in as a literal, even where the tracks found are right.
    EXPECT_FALSE(cond.SQL.contains(QLatin1Char('\'')));
    EXPECT_EQ(lib.Tracks(cond), c.Tracks);
  }
  // 0 and 15 lie just outside the kinds used above, and "3 OR 1=1" is not read as 3. The result is
  // an empty condition, although Rock would find tracks with kind 3.
  for (const char *none : {"0", "15", "", "3 OR 1=1"})
    EXPECT_TRUE(TArtistBrowserTemplateSQL({QString(), false, QLatin1String(none), true})
                    .GetSubFieldDBFmt(1, QStringLiteral("Rock"), lib.Type())
                    .IsEmpty());
}

// The SQL Server form is compared only as text further up, since the statements run on these two
// engines alone.
INSTANTIATE_TEST_SUITE_P(Engines, BrowseTemplateEngineTest, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
