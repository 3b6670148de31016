/*
 * Builds the statements that fill the filter's columns, turns the rows into entries, and builds
 * the condition that the chosen entries put on the tracks. ColumnSQL writes one column's SELECT,
 * narrowed through ColumnConditions by the choices to its left; ColumnEntries runs such a
 * statement and passes its rows through ValueNode. SelectionSQL uses ColumnConditions too, but
 * includes the choice of the column itself. ColumnSQL and ValueNode must agree on the order of the
 * row: value first, then ID, then icon index. Nothing is remembered between calls; context, types,
 * choices and custom argument are passed in.
 */
#include "browser/filters/ThreeColumnFilterSQL.h"

#include "core/helpers/QWJClassHelper.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseFromHelper.h"
#include "database/QueryFieldDataController.h"
#include "platform/ado/AdoConnection.h"

#include <QCollator>
#include <QDateTime>
#include <QLocale>
#include <QSet>

#include <algorithm>

namespace tavrin {

namespace {

using H = TCustomBrowserViewHelper;

// ValueNode counts a date entry's ID in days from here: 1 January 1900 gives 2.
const QDate kFilterDayZero(1899, 12, 30);

const TTavrinTranslationEngine &FilterTr(const TExplorerContext &context)
{
  return context.Translation ? *context.Translation : TTavrinTranslationEngine::GetInstance();
}

// ColumnSQL uses this one expression to select, sort and test for null, so the three always agree.
QString GroupingExpression(const TExplorerContext &context, TMusicLibraryType t)
{
  return H::getDBFieldNameForSQLQByNodeType(context, t, H::getDBFieldNameByNodeType(t));
}

// The numbers that stand for no value in these columns.
bool ZeroIsNone(TMusicLibraryType t)
{
  switch (t) {
  case mltRecYear:
  case mltBPM:
  case mltCurrentCD:
  case mltTotalCDs:
  case mltBitrate:
  case mltRelYear:
  case mltRecYearDecade:
  case mltRelYearDecade:
    return true;
  default:
    return false;
  }
}

// The data kind of the query field of the type's column; qdtUndefined when the fields have none.
TQueryDataType FieldKind(const TExplorerContext &context, TMusicLibraryType t)
{
  // Without a field list, or without a match in it, ValueNode takes its default branch: the raw
  // text as name and -1 as ID.
  const int index = context.Fields ? context.Fields->FindIndexByDatabaseName(H::getDBFieldNameByNodeType(t)) : -1;
  return index < 0 ? qdtUndefined : context.Fields->GetField(index).DataType();
}

} // namespace

// For these types ColumnSQL adds no IS NOT NULL test, so tracks without a value can yield a row.
// ColumnEntries still drops a null value in the first list.
bool TThreeColumnFilterSQL::IsNullableType(TMusicLibraryType AType)
{
  return AType == mltRating || AType == mltReleaseType || AType == mltQuality || AType == mltAlbumRating ||
         AType == mltObscure;
}

// Joins the choices from list AList down to list 0, then puts the custom argument in front. With
// choices in lists 0 and 1 and AList 1 the text is " (arg) AND ((cond1) AND (cond0))". Lists with
// no choice or with "All" add nothing, so the result may be a single blank; callers trim before
// testing for emptiness.
TSQLCondition TThreeColumnFilterSQL::ColumnConditions(const TExplorerContext &AContext, const TThreeColumnTypes &ATypes,
                                                      const TThreeColumnSelection &ASelection, int AList,
                                                      const TSQLCondition &ACustArg)
{
  TSQLCondition k;
  for (int list = std::min(AList, 2); list >= 0; --list) {
    const std::optional<TITunesNode> &entry = ASelection[size_t(list)];
    if (!entry || entry->IsAll)
      continue;
    TMusicLibraryNode node;
    node.DisplayName = entry->Name;
    node.ID = entry->ID;
    const TSQLCondition part = H::ValueCondition(AContext, ATypes[size_t(list)], node, true);
    // Skipped before any bracket or AND is written, as "()" would break the statement.
    if (part.IsEmpty())
      continue;
    if (!k.IsEmpty())
      k += QStringLiteral(" AND ");
    k += QStringLiteral("(");
    k += part;
    k += QStringLiteral(")");
  }
  TSQLCondition result(QStringLiteral(" "));
  if (!ACustArg.IsEmpty()) {
    // The brackets keep an OR inside the custom argument from reaching past it into the column
    // conditions.
    result += QStringLiteral("(");
    result += ACustArg;
    result += QStringLiteral(")");
    if (!k.IsEmpty()) {
      result += QStringLiteral(" AND (");
      result += k;
      result += QStringLiteral(")");
    }
  } else {
    result += k;
  }
  return result;
}

TSQLCondition TThreeColumnFilterSQL::ColumnSQL(const TExplorerContext &AContext, const TThreeColumnTypes &ATypes,
                                               const TThreeColumnSelection &ASelection, int AList,
                                               const TSQLCondition &ACustArg)
{
  const TMusicLibraryType t = ATypes[size_t(AList)];
  const QString e = GroupingExpression(AContext, t);
  QString select = e;
  // The added columns are read by position in ValueNode: the ID at index 1 and, for libraries and
  // volumes, the icon at index 2. They also count for DISTINCT, so two artist IDs with the same
  // name give two rows.
  switch (t) {
  case mltArtist:
    select += QStringLiteral(", tblArtists.artist_id");
    break;
  case mltAlbum:
    select += QStringLiteral(", tblDetail.Album_ID");
    break;
  case mltLibrary:
    select += QStringLiteral(", tblLibraries.library_id, tblLibraries.IconIndex");
    break;
  case mltVolume:
    select += QStringLiteral(", tblVolumes.volume_id, tblVolumes.IconIndex");
    break;
  default:
    break;
  }
  // These types list their highest value first.
  const bool descending = t == mltRating || t == mltQuality || t == mltAlbumRating || t == mltObscure;
  const QString order = descending ? e + QStringLiteral(" DESC") : e;
  // Only the lists to the left narrow this one. Its own choice is left out, or the list would
  // shrink to the chosen value; the first list has just the custom argument.
  const TSQLCondition w = AList == 0 ? ACustArg : ColumnConditions(AContext, ATypes, ASelection, AList - 1, ACustArg);

  // The tracks left by the lists to the left, and of the types that are not nullable only those with a value.
  // Every part narrows (joined by AND): a value outside the selection is never listed.
  TSQLCondition where;
  const auto add = [&where](const TSQLCondition &part) {
    where += where.IsEmpty() ? QStringLiteral("WHERE ") : QStringLiteral(" AND ");
    where += part;
  };
  if (!IsNullableType(t))
    add(TSQLCondition(QStringLiteral("(%1 IS NOT NULL)").arg(e)));
  // ColumnConditions starts its text with a blank, so an untrimmed test would write "( )" into the
  // statement.
  if (!w.SQL.trimmed().isEmpty()) {
    TSQLCondition bracketed(QStringLiteral("("));
    bracketed += w;
    bracketed += QStringLiteral(")");
    add(bracketed);
  }
  if (ZeroIsNone(t))
    add(TSQLCondition(QStringLiteral("%1 <> 0 AND %1 <> -1").arg(e)));
  // The selected columns are passed along with the conditions because they can name tables the
  // conditions do not, such as tblVolumes for volume_id.
  const QString from = TDatabaseFromHelper::GetFromArgument(where.SQL + QLatin1Char(' ') + select, true, false,
                                                            AContext.Engine);
  // arg() with several arguments replaces them in one pass, so a "%1" inside the condition text
  // stays as it is. The bound values all belong to the WHERE part; the select and order texts
  // carry none.
  return TSQLCondition(QStringLiteral("SELECT DISTINCT %1 %2 %3 ORDER BY %4;").arg(select, from, where.SQL, order),
                       where.Values);
}

// Starts with the raw text as name, then overrides by type and, for types without a case of their
// own, by the data kind of the query field. A name left empty makes ColumnEntries drop the entry.
TITunesNode TThreeColumnFilterSQL::ValueNode(const TExplorerContext &AContext, TMusicLibraryType AType,
                                            const QVariantList &ARow)
{
  const QVariant value = ARow.value(0);
  const QString v = value.toString();
  const TTavrinTranslationEngine &tr = FilterTr(AContext);
  TITunesNode n;
  n.NodeType = AType;
  n.Name = v;
  if (AType != mltRating && AType != mltAlbumRating) {
    bool ok = false;
    const int asNumber = v.toInt(&ok);
    n.ImageIndex = H::GetIconForFieldByMLType(AType, ok ? asNumber : -1);
  }
  switch (AType) {
  case mltArtist:
  case mltAlbum:
    n.ID = H::WholeNumber(ARow.value(1), -1);
    return n;
  case mltQuality: {
    n.ID = H::WholeNumber(value, 0) & 0xFF;
    // Qualities 1 to 5 take the texts 31 to 35; any other value takes text 104.
    n.Name = tr.CustomViewString(n.ID >= 1 && n.ID <= 5 ? 30 + n.ID : 104);
    return n;
  }
  case mltLibrary:
  case mltVolume:
    n.ID = H::WholeNumber(ARow.value(1), -1);
    n.ImageIndex = H::WholeNumber(ARow.value(2), -1);
    return n;
  case mltItemType: {
    bool ok = false;
    const int d = v.toInt(&ok);
    if (ok)
      n.Name = tr.FormatString(d + 1);
    n.ID = ok ? d : -1;
    return n;
  }
  case mltArtistFirstLetter:
  case mltAlbumFirstLetter:
  case mltTitleFirstLetter:
  case mltAlbumArtistFirstLetter:
    n.Name = v.toUpper();
    n.ID = -1;
    return n;
  case mltRecYearDecade:
  case mltRelYearDecade: {
    // The column holds the year divided by ten: 199 becomes "1990's" with ID 1990.
    const int decade = H::WholeNumber(value, 0);
    n.Name = QStringLiteral("%1's").arg(decade * 10);
    n.ID = decade * 10;
    return n;
  }
  default:
    break;
  }
  switch (FieldKind(AContext, AType)) {
  case qdtValue:
  case qdtTime:
  case qdtSize:
  case qdtFormat:
    n.ID = H::WholeNumber(value, -1);
    n.Name = QString::number(n.ID);
    break;
  case qdtBoolean:
    n.Name = v == QLatin1String("0") ? QStringLiteral("No") : QStringLiteral("Yes");
    n.ID = H::WholeNumber(value, -1);
    break;
  case qdtDate:
    // An empty date keeps its empty name and is therefore not listed.
    if (v.isEmpty()) {
      n.ID = -1;
    } else {
      const QDate day = value.toDateTime().date();
      n.ID = int(kFilterDayZero.daysTo(day));
      n.Name = QLocale().toString(day, QLocale::ShortFormat);
    }
    break;
  case qdtRating:
    // The list paints the stars (none for the unrated 0 entry) into the blanks.
    n.ID = TQWJClassHelper::DownsizeRating(uint8_t(qBound(0, H::WholeNumber(value, 0), 255)));
    n.Name = QString(23, QLatin1Char(' '));
    break;
  case qdtRelType: {
    static const int texts[] = {15, 16, 17, 26, 27, 28, 43, 45, 50, 51, 102, 103, 105, 106};
    n.ID = H::WholeNumber(value, 0) & 0xFF;
    // The top bit is masked for the text only and stays in the ID: 3 and 131 both give code 3 and
    // text 17. Codes outside 1 to 14 take text 19.
    const int code = n.ID & 0x7F;
    n.Name = tr.CustomViewString(code >= 1 && code <= 14 ? texts[code - 1] : 19);
    break;
  }
  case qdtObscure: {
    // The tenths of 255, rounded down. 25 takes obscure string 2 and 255 string 11; a value
    // between the steps keeps its raw number as name.
    static const int steps[] = {25, 51, 76, 102, 127, 153, 178, 204, 229, 255};
    n.ID = H::WholeNumber(value, 0);
    if (n.ID == 0)
      n.Name = tr.CustomViewString(91);
    for (int i = 0; i < 10; ++i)
      if (steps[i] == n.ID)
        n.Name = tr.ObscureString(i + 2);
    break;
  }
  default:
    n.ID = -1;
    break;
  }
  return n;
}

QList<TITunesNode> TThreeColumnFilterSQL::ColumnEntries(const TExplorerContext &AContext, TAdoConnection &AConnection,
                                                        TMusicLibraryType AType, int AList,
                                                        const TSQLCondition &AStatement)
{
  QList<TITunesNode> entries;
  QSet<QString> seen;
  // Ratings share one blank name, so names cannot tell them apart, and two albums may have the
  // same title: these types are compared by ID. The others are compared by name without regard to
  // case, so "Abba" and "ABBA" become one entry, the first one read. DISTINCT alone does not do
  // this, as it compares the raw rows.
  const bool byID = AType == mltRating || AType == mltAlbum || AType == mltAlbumRating || AType == mltObscure;
  auto rs = AConnection.Query(AStatement.SQL, AStatement.Values);
  for (; !rs->Eof(); rs->MoveNext()) {
    const QVariantList &row = rs->Row();
    // The first list drops nulls even for nullable types; empty text is dropped here only for the
    // others.
    if (AList == 0 && (row.value(0).isNull() || (!IsNullableType(AType) && row.value(0).toString().isEmpty())))
      continue;
    TITunesNode n = ValueNode(AContext, AType, row);
    const QString key = byID ? QString::number(n.ID) : n.Name.toUpper();
    if (n.Name.isEmpty() || seen.contains(key))
      continue;
    seen.insert(key);
    entries << std::move(n);
  }
  return entries;
}

// IsAll is what makes ColumnConditions pass over this entry. Its NodeType is the column's own, so
// SelectionSQL treats it like any other entry of that column.
TITunesNode TThreeColumnFilterSQL::AllEntry(const QString &ATemplate, int ACount, TMusicLibraryType AType)
{
  TITunesNode n;
  n.Name = FillTemplate(ATemplate, {QString::number(ACount)});
  n.NodeType = AType;
  n.IsAll = true;
  n.ImageIndex = -1;
  n.ID = -1;
  return n;
}

// The ranges rely on the order of the enum values: a type inserted inside one of them gets false
// without any change here.
bool TThreeColumnFilterSQL::SendsTrackQuery(TMusicLibraryType AType)
{
  const auto in = [AType](TMusicLibraryType from, TMusicLibraryType to) { return AType >= from && AType <= to; };
  if (in(mltArtistFirstLetter, mltRelYearDecade) || AType == mltAlbumArtistFirstLetter)
    return false;
  if (AType == mltPath || AType == mltCategory || AType == mltFileDateRoot || AType == mltUserCategoriesRoot)
    return false;
  return !(in(mltFileDateYear, mltMyComputerRoot) || in(mltPlayingHistoryRoot, mltUnavailableItemsRoot) ||
           in(mltArtistRelationsRoot, mltUncategorizedGenresChild) || in(mltAddedDateRoot, mltDeviceItemPlaylist) ||
           in(mltSelectionRoot, mltAlbumArtistRoot) || AType >= mltFavouriteTracksFirstLetter);
}

// Empty when the list has no choice or its type sends no track query. It is also empty when "All"
// is the only choice and there is no custom argument, because the trimmed text then has nothing
// left.
TSQLCondition TThreeColumnFilterSQL::SelectionSQL(const TExplorerContext &AContext, const TThreeColumnTypes &ATypes,
                                                  const TThreeColumnSelection &ASelection, int AList,
                                                  const TSQLCondition &ACustArg)
{
  const std::optional<TITunesNode> &entry = ASelection[size_t(AList)];
  if (!entry)
    return {};
  // The entire library has no column to test, so a condition that holds for every track with an ID
  // stands in when there is no custom argument.
  if (entry->NodeType == mltNone || entry->NodeType == mltEntireLibrary)
    return ACustArg.IsEmpty() ? TSQLCondition(QStringLiteral("tblDetail.detail_id IS NOT NULL")) : ACustArg;
  if (!SendsTrackQuery(entry->NodeType))
    return {};
  TSQLCondition s = ColumnConditions(AContext, ATypes, ASelection, AList, ACustArg);
  s.SQL = s.SQL.trimmed();
  return s;
}

QList<std::pair<QString, TMusicLibraryType>> TThreeColumnFilterSQL::FieldMenuEntries(const TExplorerContext &AContext)
{
  QList<std::pair<QString, TMusicLibraryType>> entries;
  const auto addRange = [&](int from, int to) {
    for (int t = from; t <= to; ++t)
      if (t != mltIsVBR && t != mltCountry)
        entries.append({H::GetFieldNameByNodeType(AContext, TMusicLibraryType(t)), TMusicLibraryType(t)});
  };
  // The bounds are raw enum values, so renumbering the enum changes the menu. 18, 57 to 119 and
  // 126 to 133 are not offered.
  addRange(1, 17);
  addRange(19, 56);
  addRange(120, 125);
  addRange(134, 135);
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseSensitive);
  // Sorted by the names shown, in the locale's order; the stable sort leaves equal names in enum
  // order.
  std::stable_sort(entries.begin(), entries.end(),
                   [&collator](const auto &a, const auto &b) { return collator.compare(a.first, b.first) < 0; });
  return entries;
}

} // namespace tavrin
