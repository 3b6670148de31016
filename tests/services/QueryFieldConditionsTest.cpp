// Every kind and operator, run on both engines over the shared library: the tracks a condition keeps, and
// the same tracks kept by its record-set filter.

#include "services/query/QueryController.h"
#include "services/query/QueryFieldDataTypes.h"
#include "query/QueryTestFields.h"
#include "query/QueryTestLibrary.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tavrin;
using namespace tavrin::test;

namespace {

using TMaker = std::function<std::unique_ptr<TAbstractQueryField>()>;

// Returns a maker and not an entry, since the table of cases is built once and used for both
// engines, and its rows must be copyable, which a unique_ptr is not. The capture copies content
// but only the pointer in column, so column has to be a string literal or something else that
// outlives the table.
TMaker TextCondition(const char *column, quint8 argument, const QString &content)
{
  return [=] { return MakeText(column, argument, content); };
}

// T has to be named at the call because it cannot be deduced from the arguments, and it decides
// how the numbers are read: 5 is a half-star level for TRatingQueryField and a plain number for
// TValueQueryField. v2 is given in the cases only for ranges.
template <class T>
TMaker TwoCondition(const char *column, quint8 argument, int v1, int v2 = 0)
{
  return [=] { return MakeTwo<T>(column, argument, v1, v2); };
}

// The argument carries the whole condition, is or is not. The 0 passed as the value just fills the
// place that MakeTwo asks for.
TMaker Bool(const char *column, quint8 argument)
{
  return [=] { return MakeTwo<TBooleanQueryField>(column, argument, 0); };
}

// One unit serves both bounds: the case with 1, qstKiloBytes and 4 means 1 KB to 4 KB. v2 comes
// last so that conditions with a single bound can leave it out.
TMaker Size(quint8 argument, int v1, int unit, int v2 = 0)
{
  return [=] { return MakeSize(argument, v1, unit, v2); };
}

// Bounds are given as hh:mm:ss text and compared with a length in seconds, so "00:03:20" stands
// for 3 * 60 + 20 = 200. The entry is filled in by hand because its values are strings, while
// MakeTwo takes numbers.
TMaker Time(quint8 argument, const char *v1, const char *v2 = "")
{
  return [=] {
    auto f = std::make_unique<TTimeQueryField>();
    f->FieldName = QStringLiteral("tblDetail.songlength");
    f->Argument = argument;
    f->Value1 = QLatin1String(v1);
    f->Value2 = QLatin1String(v2);
    return f;
  };
}

// Day numbers of the fixture's dates.
int Day(int y, int m, int d)
{
  // The cases name calendar days and leave the day count to DayNumberOfDate, so its starting day
  // is not written down a second time here. The result is narrowed because MakeDate takes its
  // values as int.
  return int(DayNumberOfDate(QDate(y, m, d)));
}

// Which values matter depends on the argument: v1 and v2 are day numbers, v3 a weekday choice, v4
// and v5 the first and last hour, and v6 with special belong to the dynamic comparison. Those not
// used stay at -1, since 0 has a meaning of its own, such as Sunday in v3 or midnight in v4.
TMaker Date(const char *column, quint8 argument, int v1, int v2 = 0, int v3 = -1, int v4 = -1, int v5 = -1,
            int v6 = -1, int special = -1)
{
  return [=] { return MakeDate(column, argument, v1, v2, v3, v4, v5, v6, special); };
}

// Tracks is the full set expected, not a sample, so a track too many fails just as one missing
// does. The same set is held against the SQL condition and, for columns of tblDetail, against the
// filter.
struct TCase
{
  const char *Name;
  TMaker Make;
  std::set<int> Tracks;
};

// The fixture: 1 O'Brien, 2 пётр, 3 東京, 4 ÄRZTE (many NULLs), 5 Arzte; 6 and 7 are subtracks of 1.
const std::vector<TCase> &Cases()
{
  // Built on the first call and then shared by the runs on both engines. Many rows come in pairs
  // that fix how NULL is treated. Track 2 is unrated: "is not 5" keeps it, giving {2, 3, 4, 5},
  // but "is not 0" leaves it out, giving {1, 3, 4, 5}, because an unrated track counts as 0.
  // Bitrate differs: "is 0" finds just track 3, and "is not 128" keeps the NULLs. A change to one
  // operator should be checked against its opposite.
  static const std::vector<TCase> cases = {
      // Text: case folds in every script, accents count, wildcards typed by the user stay wildcards.
      {"artist contains folded", TextCondition("tblDetail.artist", qtaContains, QStringLiteral("BRIEN")), {1}},
      {"artist is apostrophe", TextCondition("tblDetail.artist", qtaIs, QStringLiteral("o'brien")), {1}},
      {"artist is cyrillic other case", TextCondition("tblDetail.artist", qtaIs, QStringLiteral("ПЁТР")), {2}},
      {"artist is accent counts", TextCondition("tblDetail.artist", qtaIs, QStringLiteral("ärzte")), {4}},
      {"artist is not keeps NULL and others", TextCondition("tblDetail.artist", qtaIsNot, QStringLiteral("arzte")), {1, 2, 3, 4}},
      {"artist is CJK", TextCondition("tblDetail.artist", qtaIs, QStringLiteral("東京")), {3}},
      {"title contains emoji", TextCondition("tblDetail.title", qtaContains, QStringLiteral("🎵")), {3}},
      {"title contains percent wildcard", TextCondition("tblDetail.title", qtaContains, QStringLiteral("100%pure")), {1}},
      {"title is with underscore", TextCondition("tblDetail.title", qtaIs, QStringLiteral("a_b")), {2}},
      {"title starts with folded umlaut", TextCondition("tblDetail.title", qtaStartsWith, QStringLiteral("üNÏ")), {5}},
      {"album backslash literal", TextCondition("tblDetail.album", qtaIs, QStringLiteral("back\\slash")), {1}},
      {"album contains backslash", TextCondition("tblDetail.album", qtaContains, QStringLiteral("k\\S")), {1}},
      {"album bracket literal", TextCondition("tblDetail.album", qtaStartsWith, QStringLiteral("[br")), {2}},
      {"album escape character literal", TextCondition("tblDetail.album", qtaEndsWith, QStringLiteral("g!")), {3}},
      {"album does not contain keeps NULL", TextCondition("tblDetail.album", qtaDoesNotContain, QStringLiteral("!")), {1, 2, 4, 5}},
      {"comment is empty: NULL and ''", TextCondition("tblDetail.comment", qtaIsEmpty, {}), {2, 3}},
      {"comment is not empty", TextCondition("tblDetail.comment", qtaIsNotEmpty, {}), {1, 4, 5}},
      {"comment contains backslash", TextCondition("tblDetail.comment", qtaContains, QStringLiteral("\\")), {5}},
      {"path contains folds case", TextCondition("tblDetail.path", qtaContains, QStringLiteral("ROCK")), {1, 2}},
      {"filename is folds case", TextCondition("tblDetail.filename", qtaIs, QStringLiteral("b.mp3")), {2}},
      {"publisher with escape character", TextCondition("tblDetail.publisher", qtaIs, QStringLiteral("label!")), {1}},
      {"lyrics contain", TextCondition("tblLyrics.Lyrics", qtaContains, QStringLiteral("love")), {1}},
      {"lyrics empty is only missing", TextCondition("tblLyrics.Lyrics", qtaIsEmpty, {}), {3, 4, 5}},
      {"album artist", TextCondition("tblAlbums.AlbumArtist", qtaIs, QStringLiteral("VARIOUS")), {1}},
      {"country accent", TextCondition("tblCountries.CountryName", qtaIs, QStringLiteral("éire")), {1}},
      {"country cyrillic", TextCondition("tblCountries.CountryName", qtaContains, QStringLiteral("РОСС")), {2}},
      {"genre style", TextCondition("tblGenreStyles.genre_style_name", qtaIs, QStringLiteral("hard rock")), {1, 2}},
      {"genre category", TextCondition("tblGenreCategories.genre_style_name", qtaContains, QStringLiteral("guitar")), {1, 2}},
      {"library", TextCondition("tblLibraries.LibraryName", qtaIs, QStringLiteral("main")), {1, 2, 3, 4, 5}},
      {"born name", TextCondition("tblArtists.BornName", qtaIs, QStringLiteral("SEÁN")), {1}},
      {"lent out to", TextCondition("tblAlbums.LendOutTo", qtaIs, QStringLiteral("ann")), {1}},
      {"featured artist yields nothing", TextCondition("tblDetail.featured_artist", qtaContains, QStringLiteral("x")), {1, 2, 3, 4, 5}},
      // Values: play count (P), bpm (B), track numbers and years (Z), gains, plain.
      {"play count is 0 with NULL", TwoCondition<TValueQueryField>("tblDetail.PlayCounter", qvaIs, 0), {1, 2}},
      {"play count is not 0", TwoCondition<TValueQueryField>("tblDetail.PlayCounter", qvaIsNot, 0), {3, 4, 5}},
      {"play count is not 2 keeps NULL", TwoCondition<TValueQueryField>("tblDetail.PlayCounter", qvaIsNot, 2), {1, 2, 3, 5}},
      {"bpm is 0 with NULL", TwoCondition<TValueQueryField>("tblDetail.bpm", qvaIs, 0), {1, 2, 4}},
      {"bpm empty", TwoCondition<TValueQueryField>("tblDetail.bpm", qvaIsEmpty, 0), {1, 2, 4}},
      {"bpm not empty", TwoCondition<TValueQueryField>("tblDetail.bpm", qvaIsNotEmpty, 0), {3, 5}},
      {"track is 0 with -1", TwoCondition<TValueQueryField>("tblDetail.current_track", qvaIs, 0), {2, 3}},
      {"track is not 0", TwoCondition<TValueQueryField>("tblDetail.current_track", qvaIsNot, 0), {1, 4, 5}},
      {"track at most 2 leaves out empties", TwoCondition<TValueQueryField>("tblDetail.current_track", qvaIsLessThan, 2), {1, 5}},
      {"year at least 2000", TwoCondition<TValueQueryField>("tblDetail.recyear", qvaIsGreaterThan, 2000), {4, 5}},
      {"year range", TwoCondition<TValueQueryField>("tblDetail.recyear", qvaIsInTheRange, 1999, 2000), {1, 5}},
      {"relyear empty", TwoCondition<TValueQueryField>("tblDetail.relyear", qvaIsEmpty, 0), {2, 4}},
      {"bitrate is 0 only 0", TwoCondition<TValueQueryField>("tblDetail.bitrate", qvaIs, 0), {3}},
      {"bitrate is not 128 keeps NULL", TwoCondition<TValueQueryField>("tblDetail.bitrate", qvaIsNot, 128), {1, 2, 3, 5}},
      {"gain empty", TwoCondition<TValueQueryField>("tblDetail.track_gain", qvaIsEmpty, 0), {1, 2, 4, 5}},
      {"gain not empty", TwoCondition<TValueQueryField>("tblDetail.track_gain", qvaIsNotEmpty, 0), {3}},
      {"artist formed", TwoCondition<TValueQueryField>("tblArtists.Formed", qvaIsGreaterThan, 2000), {3}},
      // Ratings as half-star levels; 100 and NULL are off the steps.
      {"rating is 0 with NULL", TwoCondition<TRatingQueryField>("tblDetail.rating", qraIs, 0), {2}},
      {"rating is 2.5 stars", TwoCondition<TRatingQueryField>("tblDetail.rating", qraIs, 5), {1}},
      {"rating is not 0 keeps no unrated", TwoCondition<TRatingQueryField>("tblDetail.rating", qraIsNot, 0), {1, 3, 4, 5}},
      {"rating is not 5 keeps unrated", TwoCondition<TRatingQueryField>("tblDetail.rating", qraIsNot, 5), {2, 3, 4, 5}},
      {"rating at least 4", TwoCondition<TRatingQueryField>("tblDetail.rating", qraIsGreaterThan, 4), {1, 3}},
      {"rating at most 4", TwoCondition<TRatingQueryField>("tblDetail.rating", qraIsLessThan, 4), {4, 5}},
      {"rating range", TwoCondition<TRatingQueryField>("tblDetail.rating", qraIsInTheRange, 1, 5), {1, 4, 5}},
      {"rating empty", TwoCondition<TRatingQueryField>("tblDetail.rating", qraIsEmpty, 0), {2}},
      {"rating not empty", TwoCondition<TRatingQueryField>("tblDetail.rating", qraIsNotEmpty, 0), {1, 3, 4, 5}},
      {"album rating", TwoCondition<TRatingQueryField>("tblAlbums.AvgRating", qraIs, 5), {1}},
      {"quality is 0 with NULL", TwoCondition<TQualityQueryField>("tblDetail.quality", qqaIs, 0), {2, 4}},
      {"quality at least 2", TwoCondition<TQualityQueryField>("tblDetail.quality", qqaIsGreaterThan, 2), {1, 3}},
      {"obscurity is level 2", TwoCondition<TObscureQueryField>("tblDetail.Obscure", qoaIs, 2), {1}},
      {"obscurity greater runs reversed", TwoCondition<TObscureQueryField>("tblDetail.Obscure", qoaIsGreaterThan, 6), {1, 3}},
      {"obscurity less runs reversed", TwoCondition<TObscureQueryField>("tblDetail.Obscure", qoaIsLessThan, 6), {3, 5}},
      {"obscurity empty", TwoCondition<TObscureQueryField>("tblDetail.Obscure", qoaIsEmpty, 0), {2, 4}},
      {"release type is", TwoCondition<TRelTypeQueryField>("tblDetail.releasetype", qrtaIs, 3), {1}},
      {"release type is not 3 keeps NULL", TwoCondition<TRelTypeQueryField>("tblDetail.releasetype", qrtaIsNot, 3), {2, 3, 4, 5}},
      // Booleans, with the fingerprint id and the lyrics flag.
      {"vbr is", Bool("tblDetail.vbr_cbr", qbaIs), {1, 5}},
      {"vbr is not keeps NULL", Bool("tblDetail.vbr_cbr", qbaIsNot), {2, 3, 4}},
      {"puid is", Bool("tblDetail.puid", qbaIs), {1}},
      {"puid is not", Bool("tblDetail.puid", qbaIsNot), {2, 3, 4, 5}},
      {"has lyrics is not", Bool("tblDetail.haslyrics", qbaIsNot), {2, 3, 4, 5}},
      {"mix master", Bool("tblDetail.mixmaster", qbaIs), {1}},
      {"favourite album", Bool("tblAlbums.isfavourite", qbaIs), {1}},
      {"favourite artist", Bool("tblArtists.isfavourite", qbaIs), {1}},
      // Sizes beyond 32 bits, times in seconds.
      {"size is 4096 MB", Size(qsaIs, 4096, qstMegaBytes), {2}},
      {"size at least 4 GB", Size(qsaIsGreaterThan, 4, qstGigaBytes), {1, 2}},
      {"size less than 2 KB", Size(qsaIsLessThan, 2, qstKiloBytes), {3, 4, 5}},
      {"size range", Size(qsaIsInTheRange, 1, qstKiloBytes, 4), {4, 5}},
      {"time is", Time(qtmaIs, "00:03:20"), {1}},
      {"time at least 6 minutes", Time(qtmaIsGreaterThan, "00:06:00"), {3, 5}},
      {"time range", Time(qtmaIsInTheRange, "00:01:40", "00:03:00"), {2, 4}},
      {"release type 14", TwoCondition<TRelTypeQueryField>("tblDetail.releasetype", qrtaIs, 14), {4}},
      // Dates: day numbers, weekdays (1 = Sunday), hours, midnight on the day itself.
      {"added is day at midnight", Date("tblDetail.AddedDate", qdaIs, Day(2026, 1, 4)), {1}},
      {"added is day before midnight", Date("tblDetail.AddedDate", qdaIs, Day(2026, 1, 5)), {2}},
      {"added is not keeps NULL", Date("tblDetail.AddedDate", qdaIsNot, Day(2026, 1, 5)), {1, 3, 4, 5}},
      {"added after", Date("tblDetail.AddedDate", qdaIsGreaterThan, Day(2026, 1, 9)), {3, 5}},
      {"added before", Date("tblDetail.AddedDate", qdaIsLessThan, Day(2026, 1, 5)), {1, 2}},
      {"added range", Date("tblDetail.AddedDate", qdaIsInTheRange, Day(2026, 1, 5), Day(2026, 1, 9)), {2, 3}},
      {"added empty", Date("tblDetail.AddedDate", qdaIsEmpty, 0), {4}},
      {"added not empty", Date("tblDetail.AddedDate", qdaIsNotEmpty, 0), {1, 2, 3, 5}},
      {"added on Sunday", Date("tblDetail.AddedDate", qdaWeekday, 0, 0, 0), {1}},
      {"added on Monday", Date("tblDetail.AddedDate", qdaWeekday, 0, 0, 1), {2}},
      {"added on Saturday", Date("tblDetail.AddedDate", qdaWeekday, 0, 0, 6), {5}},
      {"added on working days", Date("tblDetail.AddedDate", qdaWeekday, 0, 0, 7), {2, 3}},
      {"added Friday to Sunday", Date("tblDetail.AddedDate", qdaWeekday, 0, 0, 8), {1, 3, 5}},
      {"added in hours 0 to 8", Date("tblDetail.AddedDate", qdaHourRange, 0, 0, -1, 0, 8), {1, 5}},
      {"last played within a week of 2026-01-11", Date("tblDetail.LastPlayed", qdaDynamic, 0, 0, -1, -1, -1, 2, 3), {1, 3}},
      {"last played today is 2026-01-10", Date("tblDetail.LastPlayed", qdaDynamic, 0, 0, -1, -1, -1, 1, 0), {3}},
      {"history on a day", Date("tblHistory.PlayedDate", qdaIs, Day(2026, 1, 6)), {1}},
      {"history on a Wednesday", Date("tblHistory.PlayedDate", qdaWeekday, 0, 0, 3), {3}},
      {"release type 1", TwoCondition<TRelTypeQueryField>("tblDetail.releasetype", qrtaIs, 1), {5}},
  };
  return cases;
}

std::unique_ptr<TAbstractQueryField> Category(quint8 argument, int id)
{
  return MakeTwo<TCategoryQueryField>("tblCategory_x_Detail.Category_ID", argument, id);
}

// choice is a position in the list of formats and not the number stored in ItemType: choice 9 is
// WAVE, which is stored as 11. Passing an item type here would pick another format or run past the
// end of the list.
std::unique_ptr<TAbstractQueryField> Format(quint8 argument, int choice)
{
  return MakeTwo<TFormatQueryField>("tblDetail.ItemType", argument, choice);
}

// Runs on the engine given as the test parameter, so the same expectations hold for both. The
// library is shared between tests, which is why they only read from it: a changed row would alter
// the sets expected elsewhere.
class QueryFieldConditionsTest : public ::testing::TestWithParam<TTestEngine>
{
protected:
  // The engine check stands first so that the library is not asked for on an engine this machine
  // lacks. Today is fixed because the expected tracks of the two dynamic LastPlayed cases hold
  // only as seen from 2026-01-11.
  void SetUp() override
  {
    TAVRIN_SKIP_WITHOUT_ENGINE(GetParam());
    TestTranslation();
    FLib = &TQueryTestLibrary::Of(GetParam());
    FContext.Engine = FLib->Type();
    FContext.Today = QDate(2026, 1, 11);
  }

  // The tracks the record set keeps with the filter form of the condition, over tblDetail's own columns.
  std::set<int> FilteredTracks(const QString &filter)
  {
    // Subtracks are rows of the same table that have a parent. Leaving them out keeps 6 and 7 from
    // the result, as the expected sets name only the tracks 1 to 5. No other table is joined, so a
    // filter can use just the columns of tblDetail.
    auto rs = FLib->Connection().Query(QStringLiteral("SELECT * FROM tblDetail WHERE Parent_Detail_ID IS NULL"));
    // The filter is set before MoveFirst, so the walk starts on the first row that passes it. If
    // none does, the loop body is not entered and the empty set is returned.
    rs->SetFilter(filter);
    std::set<int> ids;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
      ids.insert(rs->FieldByName(QStringLiteral("Detail_ID")).toInt());
    return ids;
  }

  // Null until SetUp has run. It is a pointer because the library is known only once the engine
  // parameter can be read, and the fixture does not own it.
  TQueryTestLibrary *FLib = nullptr;
  TQueryContext FContext;
};

// Compares two ways of choosing tracks: the SQL condition run by the engine, and the filter
// applied to rows already fetched. They are written separately, with different handling of values
// and NULL, so a change to one has to be matched in the other. "vbr is not", for example, must
// give {2, 3, 4} both times, with the NULL rows kept.
TEST_P(QueryFieldConditionsTest, EachConditionKeepsTheExpectedTracksAndItsFilterTheSame)
{
  for (const TCase &c : Cases()) {
    SCOPED_TRACE(c.Name);
    // The maker is called here, so each engine's run gets its own entry and nothing is carried
    // over from an earlier one.
    const std::unique_ptr<TAbstractQueryField> field = c.Make();
    const TSQLCondition condition = field->FieldAsSQL(FContext);
    // Values travel apart from the text: no quote of a value is in it.
    EXPECT_FALSE(condition.SQL.contains(QLatin1String("O'B")));
    // A condition without a fragment does not restrict anything, so 1=1 takes its place to keep
    // the statement complete. The featured artist case depends on this and expects the tracks 1 to
    // 5.
    const TSQLCondition where = condition.IsEmpty() ? TSQLCondition(QStringLiteral("1=1")) : condition;
    EXPECT_EQ(FLib->Tracks(where), c.Tracks) << condition.SQL.toStdString();
    // The record set comes from tblDetail alone, so a filter on tblLyrics or tblAlbums would name
    // a column that it lacks. Those cases are checked through their SQL only.
    if (field->FieldName.startsWith(QLatin1String("tblDetail."))) {
      const QString filter = field->FilterSQL(FContext);
      // An empty filter means that there is nothing to compare, and the case then rests on its SQL
      // result.
      if (!filter.isEmpty()) {
        EXPECT_EQ(FilteredTracks(filter), c.Tracks) << filter.toStdString();
      }
    }
  }
}

// The "is not" sets are the exact complement within the five tracks: format 0 gives {1} against
// {2, 3, 4, 5}, and category 1 gives {1, 3} against {2, 4, 5}. Tracks that lack the number must
// therefore not fall out of both.
TEST_P(QueryFieldConditionsTest, FormatsAndCategoriesCompareTheirNumbers)
{
  EXPECT_EQ(FLib->Tracks(Format(qfaIs, 0)->FieldAsSQL(FContext)), (std::set<int>{1}));
  EXPECT_EQ(FLib->Tracks(Format(qfaIs, 9)->FieldAsSQL(FContext)), (std::set<int>{3}));  // WAVE, item type 11
  EXPECT_EQ(FLib->Tracks(Format(qfaIsNot, 0)->FieldAsSQL(FContext)), (std::set<int>{2, 3, 4, 5}));
  EXPECT_EQ(FLib->Tracks(Category(qcaIs, 1)->FieldAsSQL(FContext)), (std::set<int>{1, 3}));
  EXPECT_EQ(FLib->Tracks(Category(qcaIsNot, 1)->FieldAsSQL(FContext)), (std::set<int>{2, 4, 5}));
  // Choice 11 lies beyond the list of formats, and the lookup throws instead of writing a
  // condition with some other number. Code that takes a choice from outside has to check it before
  // asking for the SQL.
  EXPECT_THROW(Format(qfaIs, 11)->FieldAsSQL(FContext), EListError);
}

// Category names are kept in the database and not in the language file, so FieldAsText needs a
// lookup tied to a connection, which is put into a copy of the context. The name Odd'name has to
// come back with its single apostrophe, as this text is for reading and is not quoted for SQL.
TEST_P(QueryFieldConditionsTest, CategoryNamesAreReadOnTheGivenConnection)
{
  TQueryContext context = FContext;
  context.CategoryName = TQueryContext::CategoryNamesOn(FLib->Connection());
  EXPECT_TRUE(Category(qcaIs, 2)->FieldAsText(context).contains(QLatin1String("Odd'name")));
}

// Without this line the TEST_P bodies would not run at all. It makes one run of each per engine,
// and EngineName supplies the ending of the test names, which GoogleTest requires to be unique and
// made of letters, digits or underscores. A further engine needs an entry in this list as well as
// a library behind TQueryTestLibrary::Of.
INSTANTIATE_TEST_SUITE_P(Engines, QueryFieldConditionsTest, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
