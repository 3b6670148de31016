/*
 * Turns the text fields of browser templates into ORDER BY clauses and sub-group conditions.
 * Artist templates store numeric kinds, which are range-checked and then select fixed columns.
 * Album and cover-flow templates store column keys, which pass through the translators' lists
 * before a shared helper drops empty and repeated ones and joins the rest. The session's
 * sort-order flag affects just the artist grouping by first letter, and the static artist
 * functions that take the flag as a parameter work without a session.
 */
#include "database/browse/BrowseTemplateSQL.h"

#include "core/settings/TavrinSession.h"
#include "database/SQLLike.h"
#include "database/browse/SQLFunctions.h"

#include <array>

namespace tavrin {

namespace {

// A kind stored as decimal text; text that is no number is 0.
int KindOf(const QString &text)
{
  bool ok = false;
  // Empty text, "abc" and a number too large for int all fail here and become 0. A value such as
  // -1 parses, so callers must check the range.
  const int kind = text.trimmed().toInt(&ok);
  return ok ? kind : 0;
}

bool UseSortOrder()
{
  return TTavrinSession::GetInstance()->UseSortOrder();
}

// The columns the template loaders put in place of the album and artist names when sort orders are on.
const QStringList &SortOrderColumns()
{
  // The translators' key lists lack these two, so SortKey and GroupingKey try them second; without
  // that, a stored sort-order column would count as empty.
  static const QStringList columns = {"tblAlbums.AlbumSortOrder", "tblAlbums.ArtistSortOrder"};
  return columns;
}

QString Directed(const QString &field, bool ascending)
{
  // An empty field stays empty, so no lone " DESC" can arise. In a comma-separated text the suffix
  // applies to the last term only.
  return field.isEmpty() || ascending ? field : field + QStringLiteral(" DESC");
}

// The list of ORDER BY terms: each key once, in order; empty keys skipped.
QString OrderBy(const std::vector<std::pair<QString, QString>> &keysAndTerms)
{
  QStringList used, terms;
  for (const auto &[key, term] : keysAndTerms) {
    // Repeats are judged by key, not term, because the term may carry " DESC" or be an expression.
    // The first use wins: AlbumName descending, then AlbumName ascending, gives just "ORDER BY
    // tblAlbums.AlbumName DESC".
    if (key.isEmpty() || used.contains(key))
      continue;
    used << key;
    terms << term;
  }
  return terms.isEmpty() ? QString() : QStringLiteral("ORDER BY ") + terms.join(QLatin1Char(','));
}

} // namespace

// ---- Artist browser

TArtistGrouping TArtistBrowserTemplateSQL::GroupingOf(const TArtistBrowserTemplateRecord &AData)
{
  const int kind = KindOf(AData.GroupingField);
  // The range is checked before the cast because the enum is one byte wide: 262 would otherwise
  // wrap to 6, agGenre.
  return kind >= agNone && kind <= agReleaseYear ? TArtistGrouping(kind) : agNone;
}

int TArtistBrowserTemplateSQL::SubGroupingType() const
{
  const int kind = KindOf(FTemplate.SubGroupField);
  // This range matches the 15 entries of the column table in GetSubFieldDBFmt, which is indexed
  // without a further check.
  return kind >= 0 && kind <= 14 ? kind : 0;
}

QString TArtistBrowserTemplateSQL::BaseField(TArtistGrouping AKind, bool AUseSortOrder, TDatabaseType AEngine)
{
  switch (AKind) {
  case agFirstLetter:
    return sqlfunctions::FirstCharacter(AEngine, AUseSortOrder ? QStringLiteral("tblArtists.ArtistSortOrder")
                                                               : QStringLiteral("tblArtists.ArtistName"));
  case agCountry: return QStringLiteral("tblCountries.CountryName");
  case agPublisher: return QStringLiteral("tblDetail.publisher");
  case agFormed: return QStringLiteral("tblArtists.Formed");
  case agDisbanded: return QStringLiteral("tblArtists.Disbanded");
  case agGenre: return QStringLiteral("tblDetail.genre");
  case agReleaseYear: return QStringLiteral("tblDetail.relyear");
  default: return QString();
  }
}

QString TArtistBrowserTemplateSQL::GetBaseField(TDatabaseType AEngine) const
{
  return BaseField(BaseFieldType(), UseSortOrder(), AEngine);
}

QString TArtistBrowserTemplateSQL::OrderByClause(const TArtistBrowserTemplateRecord &AData, bool AUseSortOrder,
                                                 TDatabaseType AEngine)
{
  const TArtistGrouping kind = GroupingOf(AData);
  QString text = BaseField(kind, AUseSortOrder, AEngine);
  // By first letter, then by the name within the letter; only the name takes the direction.
  if (kind == agFirstLetter)
    text += AUseSortOrder ? QStringLiteral(", tblArtists.ArtistSortOrder") : QStringLiteral(", tblArtists.ArtistName");
  // No grouping must return before the prefix is added, or a bare "ORDER BY " would result. Kind 6
  // with AscendingGrouping false gives "ORDER BY tblDetail.genre DESC".
  if (text.isEmpty())
    return QString();
  return QStringLiteral("ORDER BY ") + Directed(text, AData.AscendingGrouping);
}

QString TArtistBrowserTemplateSQL::GetOrderByClause(const TArtistBrowserTemplateRecord &AData, TDatabaseType AEngine)
{
  return OrderByClause(AData, UseSortOrder(), AEngine);
}

TSQLCondition TArtistBrowserTemplateSQL::GetSubFieldDBFmt(int AIntData, const QString &AStringData,
                                                          TDatabaseType AEngine) const
{
  // The index is the sub-group kind: "3" selects tblDetail.genre, and the null at 0 means no
  // sub-grouping.
  static const std::array<const char *, 15> columns = {
      nullptr,          "tblDetail.Releasetype", "tblDetail.RelYear", "tblDetail.genre",   "tblDetail.RecYear",
      "tblDetail.tempo", "tblDetail.mood",       "tblDetail.preference", "tblDetail.situation",
      "tblDetail.publisher", "tblDetail.custom1", "tblDetail.custom2", "tblDetail.custom3", "tblDetail.custom4",
      "tblDetail.custom5"};
  const int kind = SubGroupingType();
  if (!columns[size_t(kind)])
    return {};
  const QString column = QLatin1String(columns[size_t(kind)]);
  // Release type and the years are numbers; the rest are names.
  if (kind == 1 || kind == 2 || kind == 4)
    return {QStringLiteral("((%1)=?)").arg(column), {AIntData}};
  // Column names come from the fixed table and the value goes to the placeholder, so quotes in a
  // name cannot alter the SQL. AIntData is ignored for these kinds, as AStringData is for the
  // numeric ones.
  return {QStringLiteral("((%1)=?)").arg(sqllike::CaseInsensitiveOperand(AEngine, column)), {AStringData}};
}

// ---- Album browser

TAlbumBrowserTemplateRecord TAlbumBrowserTemplateRecord::Defaults()
{
  TAlbumBrowserTemplateRecord r;
  r.SortField1 = QStringLiteral("tblAlbums.AlbumSortOrder");
  r.Ascending1 = true;
  // Ascending2 keeps its false, so these defaults sort as "ORDER BY
  // tblAlbums.AlbumSortOrder,tblAlbums.AlbumSubtitle DESC".
  r.SortField2 = QStringLiteral("tblAlbums.AlbumSubtitle");
  r.Field1 = avfAlbum;
  r.Field2 = avfArtist;
  r.Field3 = avfRelYear;
  r.Field4 = avfLength;
  r.Field5 = avfTracks;
  r.Field6 = avfPublisher;
  r.Field7 = avfSize;
  r.Field8 = avfLentOutTo;
  r.ActiveField = QStringLiteral("tblAlbums.AlbumName");
  return r;
}

QString TAlbumBrowserTemplateSQL::SortKey(const QString &AField)
{
  const QString key = TAlbumColumnTranslator::Key(AField);
  return key.isEmpty() ? TAlbumKeyTranslator::FindKey(SortOrderColumns(), AField) : key;
}

QString TAlbumBrowserTemplateSQL::GroupingKey(const QString &AField)
{
  // The grouping list differs from the sort list: tblDetail.genre passes here but not in SortKey,
  // and tblAlbums.AlbumSubtitle the other way round.
  const QString key = TAlbumTableTranslator::Key(AField);
  return key.isEmpty() ? TAlbumKeyTranslator::FindKey(SortOrderColumns(), AField) : key;
}

QString TAlbumBrowserTemplateSQL::GetOrderByClause(const TAlbumBrowserTemplateRecord &AData, TDatabaseType AEngine)
{
  const QString g = GroupingKey(AData.GroupingField);
  // The one grouping that is an expression: collection and volume names joined.
  QString groupTerm = g;
  // Only the term is replaced; g stays the key for spotting repeats. The inner quotes make '/' an
  // SQL text literal.
  if (g.startsWith(QLatin1String("tblLibraries.LibraryName")))
    groupTerm = sqlfunctions::JoinTexts(
        AEngine, {QStringLiteral("tblLibraries.LibraryName"), QStringLiteral("'/'"), QStringLiteral("tblVolumes.VolumeName")});
  const QString s1 = SortKey(AData.SortField1), s2 = SortKey(AData.SortField2), s3 = SortKey(AData.SortField3);
  // Grouping comes first so that rows of a group stay together. Grouping by ReleaseYear ascending,
  // then sorting by ReleaseYear descending and AlbumName ascending, gives "ORDER BY
  // tblAlbums.ReleaseYear,tblAlbums.AlbumName".
  return OrderBy({{g, Directed(groupTerm, AData.AscendingGrouping)},
                  {s1, Directed(s1, AData.Ascending1)},
                  {s2, Directed(s2, AData.Ascending2)},
                  {s3, Directed(s3, AData.Ascending3)}});
}

// ---- Cover flow

TCoverflowTemplateRecord TCoverflowTemplateRecord::Defaults()
{
  TCoverflowTemplateRecord r;
  // SortKey ignores case, so this spelling reaches SQL as tblAlbums.AlbumName; comparing records
  // with == does see the difference.
  r.SortField1 = QStringLiteral("tblAlbums.Albumname");
  r.Ascending1 = true;
  return r;
}

QString TCoverflowTemplateSQL::GetOrderByClause(const TCoverflowTemplateRecord &AData)
{
  // Sort keys are all plain columns, so each serves as its own term and no engine is needed.
  const QString s1 = TAlbumBrowserTemplateSQL::SortKey(AData.SortField1);
  const QString s2 = TAlbumBrowserTemplateSQL::SortKey(AData.SortField2);
  const QString s3 = TAlbumBrowserTemplateSQL::SortKey(AData.SortField3);
  return OrderBy({{s1, Directed(s1, AData.Ascending1)}, {s2, Directed(s2, AData.Ascending2)}, {s3, Directed(s3, AData.Ascending3)}});
}

} // namespace tavrin
