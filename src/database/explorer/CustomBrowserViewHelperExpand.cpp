/*
 * Finds the child nodes of a music library tree node and the statements that fetch them. For a
 * grouping node, ExpandStatement picks the level below the chain's last node and builds a SELECT
 * DISTINCT; ExpandMLNode runs it, lets RowValues read each row by the child's type and keeps one
 * node per distinct key. Favourites, folders and drives have builders with their own statements,
 * but their nodes come from the same AddMLNode. Filter values travel beside the SQL in
 * TSQLCondition, so text and values must be joined in the same order. RowValues and NameRow read
 * columns by position, so they must change together with the select lists.
 */
#include "database/explorer/CustomBrowserViewHelper.h"

#include "base/Exception.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseFromHelper.h"
#include "database/QueryFieldDataController.h"
#include "database/SQLPaths.h"
#include "platform/ado/AdoConnection.h"

#include <QDateTime>
#include <QLocale>
#include <QSet>

namespace tavrin {

namespace {

using H = TCustomBrowserViewHelper;

// Day 0 of the numbers that date nodes carry as their ID, so 1 January 1900 is day 2. DayNumber on
// the SQL side counts from the same date; moving one without the other makes date nodes find the
// wrong tracks.
const QDate kDayZero(1899, 12, 30);

// Throws when there is no connection, so that a missing database is not mistaken for a node
// without children.
TAdoConnection &ConnectionOf(const TExplorerContext &context)
{
  if (!context.Connection)
    throw Exception(QStringLiteral("Expanding an explorer node needs the database."));
  return *context.Connection;
}

// A context without its own translation falls back on the shared engine, so the caption code needs
// no null test.
const TTavrinTranslationEngine &Tr(const TExplorerContext &context)
{
  return context.Translation ? *context.Translation : TTavrinTranslationEngine::GetInstance();
}

// The default of -1 is also what a node without an ID carries. Callers that go on to clamp, mask
// or multiply the number pass 0 instead.
int ToInt(const QVariant &v, int otherwise = -1) { return H::WholeNumber(v, otherwise); }

// Caption, sort value and id of an artist, title or album row: column 0 is the grouping value (the sort
// value with the sort order on), column 1 the id, the named column the name.
struct TNameRow
{
  // SortValue is filled when the sort order is on but the caption shows the plain name; the
  // caption alone would then not tell which value the row was grouped by.
  QString Caption, SortValue;
  int ID = -1;
};

// A row ("Beatles, The", 7, "The Beatles") gives the caption "Beatles, The" when sort values are
// displayed, otherwise the caption "The Beatles" with "Beatles, The" kept as sort value. With the
// sort order off the name is looked up by column name, so the select list has to contain that
// column.
TNameRow NameRow(const TExplorerContext &context, const TAdoRecordset &rs, const QString &nameColumn)
{
  TNameRow r;
  const QString v = rs.Field(0).toString();
  r.ID = ToInt(rs.Field(1));
  if (context.UseSortOrder && context.SortOrderDisplaySortValue) {
    r.Caption = v;
  } else if (context.UseSortOrder) {
    r.SortValue = v;
    r.Caption = rs.FieldByName(nameColumn).toString();
  } else {
    r.Caption = rs.FieldByName(nameColumn).toString();
  }
  return r;
}

// The names must match the columns that SelectExtras and the favourites' select lists fetch, since
// NameRow looks them up in the recordset.
QString NameColumnOf(TMusicLibraryType t)
{
  switch (t) {
  case mltArtist:
  case mltFavouriteArtistsItem:
    return QStringLiteral("ArtistName");
  case mltTitle:
    return QStringLiteral("title");
  case mltAlbum:
  case mltFavouriteAlbumsItem:
    return QStringLiteral("AlbumName");
  case mltAlbumArtist:
    return QStringLiteral("AlbumArtist");
  default:
    return {};
  }
}

struct TRowValues
{
  // A skipped row yields no node, even when it has a caption.
  bool Skip = false;
  QString Caption, SortValue;
  int ID = -1;
  // Icon index for a library or volume row whose own index is no number; the other types get
  // theirs at the end of RowValues.
  int Image = 148;
  bool IsDate = false;
};

// Goes by the data type of the field, not by the node type. The IDs set here are what
// ValueCondition later compares with, so each has to be convertible back: a date is kept as its
// day number, a rating on the reduced scale that UpsizeRating expands again.
TRowValues ByDataType(const TExplorerContext &context, TQueryDataType kind, const QVariant &value)
{
  TRowValues r;
  const QString v = value.toString();
  switch (kind) {
  case qdtValue:
  case qdtFormat:
    r.ID = ToInt(value);
    r.Caption = QString::number(r.ID);
    break;
  case qdtBoolean:
    r.Caption = v == QLatin1String("0") ? QStringLiteral("No") : QStringLiteral("Yes");
    r.ID = ToInt(value);
    break;
  case qdtDate:
    r.IsDate = true;
    // A missing date keeps its empty caption, and ExpandMLNode drops rows without a caption.
    if (v.isEmpty()) {
      r.ID = -1;
    } else {
      const QDate day = value.toDateTime().date();
      r.Caption = QLocale().toString(day, QLocale::ShortFormat);
      // 1 January 2000 becomes 36526. The time of day is gone by now, so two times on one day
      // share caption and ID.
      r.ID = int(kDayZero.daysTo(day));
    }
    break;
  case qdtTime:
    r.ID = ToInt(value);
    r.Caption = TQWJClassHelper::FormatTime(value.toLongLong(), false);
    break;
  case qdtSize:
    r.ID = ToInt(value);
    r.Caption = TQWJClassHelper::FixSize(value.toLongLong(), 2);
    break;
  case qdtRating: {
    // The number is clamped before the cast, because uint8_t alone would turn 256 into 0 and -1
    // into 255. A value that is no number counts as 0.
    r.ID = TQWJClassHelper::DownsizeRating(uint8_t(qBound(0, ToInt(value, 0), 255)));
    // The tree paints the stars into the blanks.
    r.Caption = r.ID == 0 ? QString() : QString(23, QLatin1Char(' '));
    r.Skip = r.ID == 0;
    break;
  }
  case qdtRelType: {
    static const int texts[] = {15, 16, 17, 26, 27, 28, 43, 45, 50, 51, 102, 103, 105, 106};
    const int n = ToInt(value, 0);
    // The low seven bits choose the text, the ID keeps eight: 3 takes texts[2], string 17, and 131
    // (128 + 3) takes the same text but has the ID 131. Numbers without a text show their raw
    // value.
    const int low7 = n & 0x7F;
    r.Caption = low7 >= 1 && low7 <= 14 ? Tr(context).CustomViewString(texts[low7 - 1]) : v;
    r.ID = n & 0xFF;
    break;
  }
  case qdtObscure: {
    static const int steps[] = {25, 51, 76, 102, 127, 153, 178, 204, 229, 255};
    const int n = ToInt(value);
    r.Caption = v;
    if (n == 0)
      r.Caption = Tr(context).CustomViewString(91);
    // The ten steps map to the strings 2 to 11: 76 is steps[2] and takes ObscureString(4). A
    // number between two steps matches none and keeps its digits as caption.
    for (int i = 0; i < 10; ++i)
      if (steps[i] == n)
        r.Caption = Tr(context).ObscureString(i + 2);
    r.ID = n;
    break;
  }
  default:
    r.Caption = v;
    break;
  }
  return r;
}

// The values of one row of the expansion statement for a child of type t.
// The field of the query table that the rows of a node type without a rule of their own are read as; -1 when none.
int FieldIndexOf(const TExplorerContext &context, TMusicLibraryType t)
{
  // Without a field list the result is -1 as well, and RowValues then shows the raw value.
  return context.Fields ? context.Fields->FindIndexByDatabaseName(H::getDBFieldNameByNodeType(t)) : -1;
}

// AFieldIndex: FieldIndexOf(context, t), the same for every row of a statement.
TRowValues RowValues(const TExplorerContext &context, TMusicLibraryType t, const TAdoRecordset &rs, int AFieldIndex)
{
  // Column 0 is the grouping expression for each type, because ExpandStatement puts it first in
  // the select list.
  const QVariant value = rs.Field(0);
  const QString v = value.toString();
  TRowValues r;
  switch (t) {
  case mltArtist:
  case mltTitle:
  case mltAlbum: {
    const TNameRow n = NameRow(context, rs, NameColumnOf(t));
    r.Caption = n.Caption;
    r.SortValue = n.SortValue;
    r.ID = n.ID;
    break;
  }
  case mltAlbumArtist:
    // The various-artists albums have their own node beside the letters.
    if (!context.VariousArtists.isEmpty() && v.compare(context.VariousArtists, Qt::CaseInsensitive) == 0) {
      r.Skip = true;
      return r;
    }
    // The same choice as in NameRow, but without an ID column: album artists are found again by
    // name, so the ID stays -1. The AlbumArtist column is read only with the sort order on, which
    // is when SelectExtras fetches it.
    if (context.UseSortOrder && !context.SortOrderDisplaySortValue) {
      r.SortValue = v;
      r.Caption = rs.FieldByName(QStringLiteral("AlbumArtist")).toString();
    } else {
      r.Caption = v;
    }
    break;
  case mltQuality: {
    const int n = ToInt(value, 0);
    // Qualities 1 to 5 take the strings 31 to 35; other numbers show as they are.
    r.Caption = n >= 1 && n <= 5 ? Tr(context).CustomViewString(30 + n) : v;
    r.ID = n & 0xFF;
    break;
  }
  case mltLibrary:
  case mltVolume:
    r.Caption = v;
    r.ID = ToInt(rs.Field(1));
    r.Image = ToInt(rs.Field(2), 148);
    // Returns here so that the icon stored with the library or volume is not replaced by the field
    // icon below.
    return r;
  case mltItemType: {
    bool ok = false;
    const int n = v.toInt(&ok);
    // The strings start one higher than the stored types, so type 3 takes FormatString(4). Text
    // that is no number is shown as it stands and leaves the ID at 0.
    r.Caption = ok ? Tr(context).FormatString(n + 1) : v;
    r.ID = n;
    break;
  }
  case mltArtistFirstLetter:
  case mltAlbumFirstLetter:
  case mltTitleFirstLetter:
  case mltAlbumArtistFirstLetter:
    r.Caption = v.toUpper();
    break;
  case mltRecYearDecade:
  case mltRelYearDecade: {
    const int n = ToInt(value, 0);
    // The grouping value is the decade's number: 199 becomes the caption "1990's" and the ID 1990,
    // the first year of the range that ValueCondition compares.
    r.Caption = QStringLiteral("%1's").arg(n * 10);
    r.ID = n * 10;
    break;
  }
  default: {
    if (AFieldIndex < 0) {
      r.Caption = v;
      break;
    }
    r = ByDataType(context, context.Fields->GetField(AFieldIndex).DataType(), value);
    break;
  }
  }
  bool ok = false;
  // The icon may depend on the value itself, so a whole number is passed on; any other text passes
  // -1.
  const int asNumber = v.toInt(&ok);
  r.Image = H::GetIconForFieldByMLType(t, ok ? asNumber : -1);
  return r;
}

// The order counts: NameRow takes the ID from column 1, and RowValues takes the icon of a library
// or volume from column 2. The extra columns also take part in DISTINCT, so two albums of one name
// stay two rows because their IDs differ. The artist's name is added only with the sort order on;
// without it, column 0 has to be the name that NameRow looks up.
QString SelectExtras(const TExplorerContext &context, TMusicLibraryType t)
{
  switch (t) {
  case mltArtist:
    return context.UseSortOrder ? QStringLiteral(", tblArtists.artist_id, tblArtists.ArtistName")
                                : QStringLiteral(", tblArtists.artist_id");
  case mltTitle:
    return QStringLiteral(", tblDetail.Album_ID, tblDetail.title");
  case mltAlbum:
    return QStringLiteral(", tblDetail.Album_ID, tblAlbums.AlbumName");
  case mltAlbumArtist:
    return context.UseSortOrder ? QStringLiteral(", tblAlbums.AlbumArtist") : QString();
  case mltLibrary:
    return QStringLiteral(", tblLibraries.library_id, tblLibraries.IconIndex");
  case mltVolume:
    return QStringLiteral(", tblVolumes.volume_id, tblVolumes.IconIndex");
  default:
    return {};
  }
}

// "WHERE (e IS NOT NULL) AND a " (a the path condition or the filter); numbers without 0 and -1.
TSQLCondition WhereOf(TMusicLibraryType t, const QString &e, const TSQLCondition &a)
{
  TSQLCondition w(QStringLiteral("WHERE (%1 IS NOT NULL) ").arg(e));
  if (!a.IsEmpty()) {
    // Removes the blank at the end of the literal above, so that " AND " follows the bracket
    // directly. Only the SQL text is cut; changing that literal means checking this line.
    w.SQL.chop(1);
    w += QStringLiteral(" AND ");
    w += a;
    w += QStringLiteral(" ");
  }
  switch (t) {
  case mltBPM:
  case mltCurrentCD:
  case mltTotalCDs:
  case mltBitrate:
  case mltReleaseType:
  case mltQuality:
  case mltRecYearDecade:
  case mltRelYearDecade:
    w += QStringLiteral(" AND %1 <> 0 AND %1 <> -1").arg(e);
    break;
  default:
    break;
  }
  return w;
}

// The favourites' conditions: the filter and the favourite test.
TSQLCondition FavouriteWhere(const QString &e, const TSQLCondition &filter, const QString &test)
{
  // The filter is bracketed so that an OR inside it cannot get round the favourite test. Neither e
  // nor the test holds a question mark in the calls below, so the values bound are just the
  // filter's.
  TSQLCondition w(QStringLiteral("WHERE (%1 IS NOT NULL) AND ").arg(e));
  if (!filter.IsEmpty()) {
    w += QStringLiteral("(");
    w += filter;
    w += QStringLiteral(") AND ");
  }
  w += test + QStringLiteral(" ");
  return w;
}

// GetFromArgument is given the conditions and the select list as one text, but not the order, so
// the order must use tables that the select list already names. SQL Server also demands that the
// ORDER BY expressions of a DISTINCT query are selected. All four texts go into one arg() call, so
// a "%2" inside one of them is not filled by the next.
TSQLCondition Statement(const TExplorerContext &context, const QString &select, const TSQLCondition &where,
                        const QString &order)
{
  const QString from = TDatabaseFromHelper::GetFromArgument(where.SQL + QLatin1Char(' ') + select, true, false,
                                                            context.Engine);
  return TSQLCondition(QStringLiteral("SELECT DISTINCT %1 %2 %3 ORDER BY %4;").arg(select, from, where.SQL, order),
                       where.Values);
}

// One node per distinct upper-cased caption of a favourites statement.
QList<TMusicLibraryNode> FavouriteNodes(const TExplorerContext &context, const TSQLCondition &statement,
                                        TMusicLibraryType type, int image, bool checkSupport)
{
  QList<TMusicLibraryNode> nodes;
  QSet<QString> seen;
  auto rs = ConnectionOf(context).Query(statement.SQL, statement.Values);
  for (; !rs->Eof(); rs->MoveNext()) {
    TNameRow row;
    // The first-letter statement selects a single column, while NameRow would ask for an ID in a
    // second one. These nodes therefore keep the ID -1.
    if (type == mltFavouriteTracksFirstLetter)
      row.Caption = rs->Field(0).toString().toUpper();
    else
      row = NameRow(context, *rs, NameColumnOf(type));
    const QString key = row.Caption.toUpper();
    // "abba" and "ABBA" make one node, with the spelling and the ID of whichever row came first.
    if (row.Caption.isEmpty() || seen.contains(key))
      continue;
    seen.insert(key);
    nodes << H::AddMLNode(row.Caption, image, image, type, row.ID, false, row.SortValue, checkSupport);
  }
  return nodes;
}

// Returns the text alone; whoever runs it must bind where.Values. The path column is added to the
// text for GetFromArgument because an empty condition names no table at all.
QString SelectPaths(const TExplorerContext &context, const TSQLCondition &where)
{
  return QStringLiteral("SELECT DISTINCT tblDetail.path %1 %2 ORDER BY tblDetail.path")
      .arg(TDatabaseFromHelper::GetFromArgument(where.SQL + QStringLiteral(" tblDetail.path"), true, false,
                                                context.Engine),
           where.SQL);
}

} // namespace

TMusicLibraryNode H::AddMLNode(const QString &ADisplayName, int AImageIndex, int ASelectedIndex,
                               TMusicLibraryType ANodeType, int AID, bool AHasChildren, const QString &ASortValue,
                               bool ACheckBoxMode)
{
  TMusicLibraryNode node;
  node.DisplayName = ADisplayName;
  node.ImageIndex = AImageIndex;
  node.SelectedIndex = ASelectedIndex;
  node.NodeType = ANodeType;
  node.ID = AID;
  node.HasChildren = AHasChildren;
  node.SortValue = ASortValue;
  // Root nodes get no check box, even in check box mode.
  node.HasCheckBox = ACheckBoxMode && !IsMLRootNodeType(ANodeType);
  return node;
}

// The chain runs from the root to the node being expanded, so its size less one is the index of
// the level to list: the root alone gives level 0, its child level 1. An empty result means that
// no level is left; AChildType is then not written.
TSQLCondition H::ExpandStatement(const TExplorerContext &AContext, const TMusicLibraryChain &AChain,
                                 const TSQLCondition &ACustArg, TMusicLibraryType *AChildType)
{
  if (AChain.isEmpty())
    return {};
  const TMusicLibraryType root = getMLRootNodeType(AChain);
  const TIntegerList levels = AContext.ContentList(root);
  // Below the various-artists node the letter level is skipped. With the levels letter, album
  // artist, album, the chain root > various artists gives 2 - 1 + 1 = 2, the albums.
  const int n = int(AChain.size()) - 1 + VariousArtistsShift(AContext, levels, AChain);
  if (n >= levels.Count())
    return {};
  const auto t = TMusicLibraryType(levels[n]);
  if (AChildType)
    *AChildType = t;
  const QString e = getDBFieldNameForSQLQByNodeType(AContext, t, getDBFieldNameByNodeType(t));
  const QString select = e + SelectExtras(AContext, t);
  QString order = e;
  if (t == mltRating || t == mltQuality || t == mltAlbumRating || t == mltObscure)
    order += QStringLiteral(" DESC");
  // The path condition already contains the filter, so the filter is passed by itself only for the
  // root, which has no path.
  const TSQLCondition a = n > 0 ? GetArgumentsForNodeByMLType(AContext, levels, AChain, ACustArg) : ACustArg;
  TSQLCondition statement = Statement(AContext, select, WhereOf(t, e, a), order);
  // The replacement works on the text that GetFromArgument returns and ignores nothing but case.
  // If the joins are worded or spaced differently there, it finds no match and libraries without
  // tracks drop out of the list.
  if (root == mltLibraryVolumeRoot) {
    // Libraries and volumes without tracks are listed too.
    statement.SQL.replace(QStringLiteral("FROM (tblLibraries INNER JOIN tblVolumes ON tblLibraries.Library_ID = "
                                         "tblVolumes.Library_ID) INNER JOIN tblDetail ON tblVolumes.Volume_ID = "
                                         "tblDetail.Volume_ID"),
                          QStringLiteral("FROM (tblLibraries LEFT JOIN tblVolumes ON tblLibraries.Library_ID = "
                                         "tblVolumes.Library_ID) LEFT JOIN tblDetail ON tblVolumes.Volume_ID = "
                                         "tblDetail.Volume_ID"),
                          Qt::CaseInsensitive);
  }
  return statement;
}

// Works on the text of the value: "12" and "12.0" give 12, "2.6" gives 3. NULL turns into an empty
// text and so gives AOtherwise.
int H::WholeNumber(const QVariant &AValue, int AOtherwise)
{
  bool ok = false;
  const QString text = AValue.toString();
  const int n = text.toInt(&ok);
  if (ok)
    return n;
  const double d = text.toDouble(&ok);
  return ok ? int(qRound64(d)) : AOtherwise;
}

// Selects the grouping expression alone, without the ID, name and icon columns that
// ExpandStatement adds, so these rows cannot be read by NameRow.
TSQLCondition H::DistinctValuesStatement(const TExplorerContext &AContext, TMusicLibraryType AType,
                                         const TSQLCondition &AFilter)
{
  const QString e = getDBFieldNameForSQLQByNodeType(AContext, AType, getDBFieldNameByNodeType(AType));
  // Bracketed, so that a filter of alternatives ("a OR b") cannot reach past the NULL test.
  TSQLCondition filter;
  if (!AFilter.IsEmpty()) {
    filter += QStringLiteral("(");
    filter += AFilter;
    filter += QStringLiteral(")");
  }
  return Statement(AContext, e, WhereOf(AType, e, filter), e);
}

// WHERE needs something behind it, so without a filter the test for a non-empty path stands in.
// The result carries its values and can be run as it is.
TSQLCondition H::DistinctPathsStatement(const TExplorerContext &AContext, const TSQLCondition &AFilter)
{
  TSQLCondition where(QStringLiteral("WHERE "));
  if (AFilter.IsEmpty()) {
    where += QStringLiteral("(tblDetail.path <> '')");
  } else {
    where += QStringLiteral("(");
    where += AFilter;
    where += QStringLiteral(")");
  }
  return TSQLCondition(SelectPaths(AContext, where), where.Values);
}

// DISTINCT compares whole rows, so one caption may come back with several IDs or in different
// case; the first row wins and the others are dropped. HasChildren is set to false only when there
// is no level below, not when the query returns no rows.
TExpandResult H::ExpandMLNode(const TExplorerContext &AContext, const TMusicLibraryChain &AChain,
                              const TSQLCondition &ACustArg, bool ACheckBoxMode)
{
  TExpandResult result;
  TMusicLibraryType t = mltNone;
  const TSQLCondition statement = ExpandStatement(AContext, AChain, ACustArg, &t);
  if (statement.IsEmpty()) {
    result.HasChildren = false;
    return result;
  }
  result.ActiveFieldNodeType = t;
  const TIntegerList levels = AContext.ContentList(getMLRootNodeType(AChain));
  // Has to be the same index that ExpandStatement computed, shift included. With three levels,
  // index 2 is the last, and its nodes are marked as having no children.
  const int n = int(AChain.size()) - 1 + VariousArtistsShift(AContext, levels, AChain);
  const bool childrenHaveChildren = n < levels.Count() - 1;
  // Rating captions are the same run of blanks for each number of stars and would collapse into
  // one node if keyed by caption. Albums are keyed by ID because two of them may share a name.
  const bool keyById = t == mltRating || t == mltAlbum || t == mltAlbumRating;
  QSet<QString> seen;
  const int fieldIndex = FieldIndexOf(AContext, t);
  auto rs = ConnectionOf(AContext).Query(statement.SQL, statement.Values);
  for (; !rs->Eof(); rs->MoveNext()) {
    const TRowValues row = RowValues(AContext, t, *rs, fieldIndex);
    if (row.Skip || row.Caption.isEmpty())
      continue;
    const QString key = keyById ? QString::number(row.ID) : row.Caption.toUpper();
    if (seen.contains(key))
      continue;
    seen.insert(key);
    result.Children << AddMLNode(row.Caption, row.Image, row.Image, t, row.ID, childrenHaveChildren, row.SortValue,
                                 ACheckBoxMode);
  }
  return result;
}

// Needs no connection: the nodes are fixed and are marked as expandable without asking whether
// there are favourites.
QList<TMusicLibraryNode> H::BuildMLFavouritesNode(const TExplorerContext &AContext)
{
  const TTavrinTranslationEngine &tr = Tr(AContext);
  return {AddMLNode(tr.CustomViewString(110), 387, 387, mltFavouriteTracksRoot, 0, true, QString(), false),
          AddMLNode(tr.CustomViewString(111), 376, 376, mltFavouriteArtistsRoot, 0, true, QString(), false),
          AddMLNode(tr.CustomViewString(112), 375, 375, mltFavouriteAlbumsRoot, 0, true, QString(), false)};
}

// These nodes carry no ID; GetFileListSQL finds their tracks by comparing the letter in the
// caption.
QList<TMusicLibraryNode> H::BuildMLFavouriteTracksRootNode(const TExplorerContext &AContext,
                                                           const TSQLCondition &ACustArg, bool ACheckSupport)
{
  const QString e =
      getDBFieldNameForSQLQByNodeType(AContext, mltFavouriteTracksFirstLetter, QStringLiteral("tblDetail.title"));
  const TSQLCondition w = FavouriteWhere(e, ACustArg, QStringLiteral("(tblDetail.isfavourite = 1)"));
  return FavouriteNodes(AContext, Statement(AContext, e, w, e), mltFavouriteTracksFirstLetter, 387, ACheckSupport);
}

QList<TMusicLibraryNode> H::BuildMLFavouriteAlbumsNode(const TExplorerContext &AContext, const TSQLCondition &ACustArg,
                                                       bool ACheckSupport)
{
  const QString e = getDBFieldNameForSQLQByNodeType(AContext, mltFavouriteAlbumsItem, QStringLiteral("tblAlbums.AlbumName"));
  // Album_ID must stay in column 1 and AlbumName must keep its name, because NameRow reads the one
  // by position and the other by name.
  const QString s = e + QStringLiteral(", tblDetail.Album_ID, tblAlbums.AlbumName");
  const TSQLCondition w = FavouriteWhere(e, ACustArg, QStringLiteral("(tblAlbums.isfavourite = 1)"));
  return FavouriteNodes(AContext, Statement(AContext, s, w, e), mltFavouriteAlbumsItem, 375, ACheckSupport);
}

QList<TMusicLibraryNode> H::BuildMLFavouriteArtistsNode(const TExplorerContext &AContext,
                                                        const TSQLCondition &ACustArg, bool ACheckSupport)
{
  const QString e =
      getDBFieldNameForSQLQByNodeType(AContext, mltFavouriteArtistsItem, QStringLiteral("tblArtists.ArtistName"));
  // The same extra columns as SelectExtras gives for mltArtist; a change to what NameRow reads
  // concerns both places.
  const QString s = e + (AContext.UseSortOrder ? QStringLiteral(", tblArtists.artist_id, tblArtists.ArtistName")
                                               : QStringLiteral(", tblArtists.artist_id"));
  const TSQLCondition w = FavouriteWhere(e, ACustArg, QStringLiteral("(tblArtists.isfavourite = 1)"));
  return FavouriteNodes(AContext, Statement(AContext, s, w, e), mltFavouriteArtistsItem, 376, ACheckSupport);
}

// Fetches the folders at any depth below the node and leaves it to SubFolderNodes to cut them down
// to direct children. A folder that holds only subfolders thus still appears, through the paths
// beneath it.
QList<TMusicLibraryNode> H::BuildMLPathList(const TExplorerContext &AContext, const TMusicLibraryChain &AChain,
                                            const TSQLCondition &ACustArg, bool ACheckSupport)
{
  QString folder = AContext.FolderPath(AChain);
  // SubFolderNodes appends its own slash, so a trailing one would be doubled and match nothing.
  // The size test keeps "/" from becoming empty.
  while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
    folder.chop(1);
  TSQLCondition where(QStringLiteral("WHERE "));
  where += sqlpaths::FolderAndBelow(AContext.Engine, QStringLiteral("tblDetail.path"), folder);
  if (!ACustArg.IsEmpty()) {
    where += QStringLiteral(" AND (");
    where += ACustArg;
    where += QStringLiteral(")");
  }
  QStringList folders;
  auto rs = ConnectionOf(AContext).Query(SelectPaths(AContext, where), where.Values);
  for (; !rs->Eof(); rs->MoveNext())
    folders << rs->Field(0).toString();
  return SubFolderNodes(folder, folders, ACheckSupport);
}

QList<TMusicLibraryNode> H::SubFolderNodes(const QString &AFolder, const QStringList &AFolders, bool ACheckSupport)
{
  // The slash ends the folder's name: for "/m" the prefix is "/m/", so "/music/a" and "/m" itself
  // are passed over, while "/m/rock/live" and "/m/rock" both give "rock".
  const QString prefix = AFolder == QLatin1String("/") ? AFolder : AFolder + QLatin1Char('/');
  // Folder names compare byte for byte: "Rock" and "rock" are two folders.
  QList<TMusicLibraryNode> nodes;
  QSet<QString> seen;
  for (const QString &path : AFolders) {
    if (!path.startsWith(prefix))
      continue;
    const QString name = path.mid(prefix.size()).section(QLatin1Char('/'), 0, 0);
    if (name.isEmpty() || seen.contains(name))
      continue;
    seen.insert(name);
    // The folder is marked as expandable without a look below it; one without subfolders turns out
    // empty when opened.
    nodes << AddMLNode(name, 152, 88, mltPath, -1, true, QString(), ACheckSupport);
  }
  return nodes;
}

// AVolumeOf turns a folder into the name of its volume and must be set, as calling an empty
// std::function throws. Folders for which it returns an empty name are left out, and the volumes
// keep the order in which the sorted paths first reach them.
QList<TMusicLibraryNode> H::BuildMLDriveList(const TExplorerContext &AContext, TMusicLibraryType AType,
                                             const TSQLCondition &ACustArg, bool ACheckSupport,
                                             const std::function<QString(const QString &)> &AVolumeOf)
{
  TSQLCondition where;
  if (!ACustArg.IsEmpty()) {
    where += QStringLiteral("WHERE ");
    where += ACustArg;
  }
  QList<TMusicLibraryNode> nodes;
  QSet<QString> seen;
  auto rs = ConnectionOf(AContext).Query(SelectPaths(AContext, where), where.Values);
  for (; !rs->Eof(); rs->MoveNext()) {
    const QString volume = AVolumeOf(rs->Field(0).toString());
    if (volume.isEmpty() || seen.contains(volume))
      continue;
    seen.insert(volume);
    nodes << AddMLNode(volume, 143, 143, AType, -1, true, QString(), ACheckSupport);
  }
  return nodes;
}

} // namespace tavrin
