/*
 * Works out which tracks belong to a tree node. GetFileListSQL goes by the type of the chain's
 * last node and calls the builder for that type; for a field node, GetArgumentsForNodeByMLType
 * joins one ValueCondition per level of the path. Most results are conditions without the word
 * WHERE, empty for a node that lists no tracks, while duplicates come as a complete statement,
 * announced by AForceCustomSQL. Names are bound as values and numbers are written into the text.
 * The values must follow the order of the question marks, so conditions are appended together with
 * their values.
 */
#include "database/explorer/CustomBrowserViewHelper.h"

#include "base/Exception.h"
#include "core/helpers/QWJClassHelper.h"
#include "database/DatabaseFromHelper.h"
#include "database/QueryFieldDataController.h"
#include "database/SQLLike.h"
#include "database/SQLPaths.h"
#include "platform/ado/AdoConnection.h"

#include <QSet>

namespace tavrin {

namespace {

using H = TCustomBrowserViewHelper;

// " AND (filter)" after a condition that is not empty; an empty condition stays empty.
TSQLCondition PlusFilter(TSQLCondition condition, const TSQLCondition &filter)
{
  // A filter added to an empty condition would turn "no tracks" into "whatever passes the filter".
  // The condition itself gets no brackets here, so one with an OR at its top level has to bring
  // its own.
  if (condition.IsEmpty() || filter.IsEmpty())
    return condition;
  condition += QStringLiteral(" AND (");
  condition += filter;
  condition += QStringLiteral(")");
  return condition;
}

// A name compared ignoring case with a bound value.
TSQLCondition SameName(TDatabaseType engine, const QString &expression, const QString &value)
{
  // The name is bound and not written into the text, so a quote in a name such as "Don't Stop"
  // needs no escaping.
  return TSQLCondition(sqllike::CaseInsensitiveOperand(engine, expression) + QStringLiteral("=?"), {value});
}

// The whole-day number of a date column (days since 30 December 1899), as the session's DateDiff counts it.
QString DayNumber(TDatabaseType engine, const QString &column)
{
  // SQL Server counts its datetime values from 1 January 1900, two days later than the other
  // branches; ValueCondition subtracts DateDiff to even out such a difference. In the last branch
  // 2415018.5 is the Julian day of midnight on 30 December 1899, so any time on the 31st is cut to
  // 1.
  switch (engine) {
  case dtMSSQL:
    return QStringLiteral("Cast(Convert(Float, %1) AS INT)").arg(column);
  case dtMySQL:
    return QStringLiteral("datediff(%1, '1899-12-30')").arg(column);
  default:
    return QStringLiteral("CAST(julianday(%1) - 2415018.5 AS INTEGER)").arg(column);
  }
}

// The node is recognised by its caption. The test has to agree with the one in RowValues, which
// leaves this name out among the letters; the check for an empty name keeps a node without a
// caption from matching.
bool IsVariousArtistsNode(const TExplorerContext &context, const TMusicLibraryNode &node)
{
  return node.NodeType == mltAlbumArtist && !context.VariousArtists.isEmpty() &&
         node.DisplayName.compare(context.VariousArtists, Qt::CaseInsensitive) == 0;
}

// The conditions of the untagged nodes, in the order of their types.
struct TUntaggedRow
{
  TMusicLibraryType Type;
  // Bare column name; GetUntaggedCondition puts the table in front.
  const char *Column;
  const char *Empty;  // what counts as untagged beside NULL
};

// The third entry is an operator with its operand and is put behind the column as it stands,
// giving for instance "tblDetail.recyear <= 0". A new untagged type needs a row here and a case in
// GetFileListSQL; without the row its condition is empty.
const TUntaggedRow kUntagged[] = {
    {mltUntaggedTitle, "title", "= ''"},           {mltUntaggedArtist, "artist", "= ''"},
    {mltUntaggedAlbum, "album", "= ''"},           {mltUntaggedGenre, "genre", "= ''"},
    {mltUntaggedRating, "rating", "= 0"},          {mltUntaggedMood, "mood", "= ''"},
    {mltUntaggedPreference, "preference", "= ''"}, {mltUntaggedSituation, "situation", "= ''"},
    {mltUntaggedTempo, "tempo", "= ''"},           {mltUntaggedReleaseType, "releasetype", "= 0"},
    {mltUntaggedRecYear, "recyear", "<= 0"},       {mltUntaggedRelYear, "relyear", "<= 0"},
    {mltUntaggedQuality, "quality", "<= 0"},
};

} // namespace

// Returns 1 when the path runs through the various-artists node. That node hangs beside the
// letters, directly under the root, so everything from it downwards sits one level deeper than its
// position says. ExpandStatement, ExpandMLNode and the functions below add the same shift and must
// go on agreeing.
int H::VariousArtistsShift(const TExplorerContext &context, const TIntegerList &levels, const TMusicLibraryChain &chain)
{
  if (levels.Count() == 0 || levels[0] != mltAlbumArtistFirstLetter)
    return 0;
  // Starts at 1 because position 0 is the root, which stands for no level.
  for (int m = 1; m < chain.size(); ++m)
    if (IsVariousArtistsNode(context, chain.at(m)))
      return 1;
  return 0;
}

// The way back from RowValues: turns a node into the comparison that finds its tracks, by ID where
// the type has a usable one and otherwise by name. The result may hold an OR without outer
// brackets, so whoever joins it with something else has to bracket it, as
// GetArgumentsForNodeByMLType does.
TSQLCondition H::ValueCondition(const TExplorerContext &AContext, TMusicLibraryType AType,
                                const TMusicLibraryNode &ANode, bool AListEntry, int AVariousArtistsShift)
{
  const TDatabaseType engine = AContext.Engine;
  const TMusicLibraryType t = AType;
  const TMusicLibraryNode &node = ANode;
  const QString c = getDBFieldNameByNodeType(t);
  const QString e = getDBFieldNameForSQLQByNodeType(AContext, t, c);
  const QString id = QString::number(node.ID);
  switch (t) {
  case mltArtist:
    return TSQLCondition(QStringLiteral("tblArtists.Artist_ID=") + id);
  case mltAlbum:
    return TSQLCondition(QStringLiteral("tblDetail.Album_ID=") + id);
  case mltSongLength:
    return TSQLCondition(e + QLatin1Char('=') + id);
  case mltLibrary:
  case mltVolume:
    return SameName(engine, c, node.DisplayName);
  case mltRecYearDecade:
  case mltRelYearDecade:
    // The ID 1990 gives "Between 1990 AND 1999". The plain column c is compared, not the grouping
    // expression e, whose values RowValues multiplies by 10. The sum is made in 64 bits so that an
    // ID near the int limit cannot overflow.
    return TSQLCondition(QStringLiteral("((%1) Between %2 AND %3)").arg(c).arg(node.ID).arg(qint64(node.ID) + 9));
  default:
    break;
  }
  const int fieldIndex = AContext.Fields ? AContext.Fields->FindIndexByDatabaseName(c) : -1;
  // Without a field there is no data type to convert by, so the caption is compared. One that
  // RowValues turned to upper case still matches, because the comparison ignores case.
  if (fieldIndex < 0)
    return SameName(engine, e, node.DisplayName);
  const TQueryDataType kind = AContext.Fields->GetField(fieldIndex).DataType();
  // A list entry of 0 stands for the tracks without the value: never set (NULL) or set to none.
  if (AListEntry && node.ID == 0 && (kind == qdtRating || kind == qdtObscure))
    return TSQLCondition(QStringLiteral("(%1 IS NULL) or (%1 = 0) ").arg(e));
  switch (kind) {
  case qdtText: {
    // A list entry shows the grouping value itself; a node may show the name beside its sort value.
    const bool sortValueShown = !AListEntry && AContext.UseSortOrder && !AContext.SortOrderDisplaySortValue;
    // The caption is the title itself here, while e follows the sort order, so the title column is
    // compared instead.
    if (sortValueShown && t == mltTitle)
      return SameName(engine, QStringLiteral("tblDetail.title"), node.DisplayName);
    // Album artists are grouped by e, so the node's sort value is compared. RowValues skips the
    // row of the various artists and never gives it a sort value, hence the configured name when
    // the shift is 1.
    if (sortValueShown && t == mltAlbumArtist)
      return SameName(engine, e, AVariousArtistsShift == 1 ? AContext.VariousArtists : node.SortValue);
    return SameName(engine, e, node.DisplayName);
  }
  case qdtValue:
  case qdtTime:
  case qdtSize:
  case qdtQuality:
  case qdtRelType:
  case qdtFormat:
  case qdtObscure:
    return TSQLCondition(e + QLatin1Char('=') + id);
  case qdtBoolean:
    // In the tree, the 0 node of this column also takes the tracks where it was never set. A list
    // entry of 0 matches stored zeros only.
    if (!AListEntry && e.compare(QLatin1String("tbldetail.haslyrics"), Qt::CaseInsensitive) == 0 && node.ID == 0)
      return TSQLCondition(QStringLiteral("(%1=0) or (%1 IS NULL)").arg(e));
    return TSQLCondition(e + QLatin1Char('=') + id);
  case qdtDate:
    // With a DateDiff of 2, the node for 1 January 2000 (36526) is compared as 36524. The 64-bit
    // subtraction cannot overflow.
    return TSQLCondition(QStringLiteral("%1 = %2").arg(DayNumber(engine, e)).arg(qint64(node.ID) - AContext.DateDiff));
  case qdtRating:
    // The node holds the reduced scale and the table the full one, so the rating is converted
    // back. Clamping before the cast turns 300 into 255, where the cast alone would make it 44.
    return TSQLCondition(
        QStringLiteral("%1=%2").arg(e).arg(TQWJClassHelper::UpsizeRating(uint8_t(qBound(0, node.ID, 255)))));
  default:
    return {};
  }
}

// Walks from the deepest node up to the root's child. With the levels artist and album, the chain
// root > artist 7 > album 12 gives " (tblDetail.Album_ID=12) AND (tblArtists.Artist_ID=7)". A
// filter goes in front, and its values are bound before those of the path, as the text demands.
TSQLCondition H::GetArgumentsForNodeByMLType(const TExplorerContext &AContext, const TIntegerList &AFields,
                                             const TMusicLibraryChain &AChain, const TSQLCondition &ACustArg)
{
  const int s = VariousArtistsShift(AContext, AFields, AChain);
  std::vector<TSQLCondition> parts;
  for (int m = int(AChain.size()) - 1; m >= 1; --m) {
    // Position 1 in the chain belongs to level 0. Below the various-artists node the shift adds
    // one more, so that node is read as level 1, the album artist, and not as a first letter.
    const int index = m - 1 + s;
    if (index >= AFields.Count())
      continue;
    TSQLCondition part = ValueCondition(AContext, TMusicLibraryType(AFields[index]), AChain.at(m), false, s);
    if (!part.IsEmpty())
      parts.push_back(std::move(part));
  }
  // No level made a comparison (a node deeper than its root's levels): it stands for no tracks, not for all.
  if (parts.empty())
    return {};
  TSQLCondition joined;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0)
      joined += QStringLiteral(" AND ");
    // Bracketed one by one, because a part such as "(x IS NULL) or (x = 0)" would otherwise break
    // up at the AND.
    joined += QStringLiteral("(");
    joined += parts[i];
    joined += QStringLiteral(")");
  }
  TSQLCondition result;
  if (!ACustArg.IsEmpty()) {
    result += QStringLiteral(" (");
    result += ACustArg;
    result += QStringLiteral(") AND (");
    result += joined;
    result += QStringLiteral(")");
  } else {
    result += QStringLiteral(" ");
    result += joined;
  }
  return result;
}

// Without AUseRecursion an intermediate node, such as a year or a month, lists nothing and only
// the lowest level, such as a day, gives a condition; with it the whole branch counts. Builders
// that do not take the filter themselves are wrapped in withFilter, so a new case must do one or
// the other, but not both.
TSQLCondition H::GetFileListSQL(const TExplorerContext &AContext, const TMusicLibraryChain &AChain,
                                const TSQLCondition &ACustArg, bool &AForceCustomSQL, bool AUseRecursion,
                                TSQLCondition &ASubtrackSQL, TQueryContentLimiter &ALimiter,
                                const std::function<TSQLCondition()> &AGetSelectionArg)
{
  // Reset before the first return, so that a caller reusing these variables does not keep the
  // settings of the previous node. Limiter itself is not reset and means something only while
  // UseLimiter is true.
  ASubtrackSQL.Clear();
  AForceCustomSQL = false;
  ALimiter.UseLimiter = false;
  if (AChain.isEmpty())
    return {};
  const TDatabaseType engine = AContext.Engine;
  const int n = int(AChain.size()) - 1;
  const TMusicLibraryNode &node = AChain.last();
  // Counts upwards from the node: 1 is its parent, 2 the one above. A chain that is too short
  // gives -1 here, or a blank node from ancestor, instead of an index outside the list.
  const auto ancestorId = [&](int up) { return n - up >= 0 ? AChain.at(n - up).ID : -1; };
  const auto ancestor = [&](int up) { return n - up >= 0 ? AChain.at(n - up) : TMusicLibraryNode(); };
  const auto withFilter = [&](const TSQLCondition &c) { return PlusFilter(c, ACustArg); };

  switch (node.NodeType) {
  case mltNone:
  case mltMyComputerRoot:
  case mltFileDateRoot:
  case mltUserCategoriesRoot:
  case mltPlayingHistoryRoot:
  case mltDuplicatesRoot:
  case mltUntaggedItemsRoot:
  case mltUnavailableItemsRoot:
  case mltArtistRelationsRoot:
  case mltFileBrowserRoot:
  case mltRelationsArtistFirstLetter:
  case mltRelations:
  case mltFileBrowserItem:
  case mltAddedDateRoot:
  case mltDevicesRoot:
  case mltDeviceItem:
  case mltDeviceItemPlaylist:
  case mltFavouriteRoot:
    return {};
  case mltPath: {
    const QString p = AContext.FolderPath(AChain);
    return AUseRecursion ? GetPathRecursedQuery(engine, p, ACustArg) : GetPathQuery(engine, p, ACustArg);
  }
  case mltCategory:
    // Only the recursion needs the database, to read the child categories; the category itself is
    // found by its ID.
    if (AUseRecursion) {
      if (!AContext.Connection)
        throw Exception(QStringLiteral("The categories below a category need the database."));
      return GetItemsInCategoryRecurse(*AContext.Connection, node.ID, ACustArg);
    }
    return GetItemsInCategory(node.ID, ACustArg);
  case mltFileDateYear:
    return AUseRecursion ? withFilter(GetFileDateQuery(node)) : TSQLCondition();
  case mltFileDateMonth:
    return AUseRecursion ? withFilter(GetFileDateMonthQuery(node, ancestor(1))) : TSQLCondition();
  case mltFileDateDay:
    // The arguments are day, year, month: the year is two steps up and the month one.
    return withFilter(GetFileDateDayQuery(node, ancestor(2), ancestor(1)));
  case mltDuplicateItem:
    // GetDuplicates returns a whole SELECT with the filter already worked in, not a condition to
    // be put behind WHERE.
    AForceCustomSQL = true;
    return GetDuplicates(engine, node, ACustArg);
  case mltUntaggedTitle:
  case mltUntaggedArtist:
  case mltUntaggedAlbum:
  case mltUntaggedGenre:
  case mltUntaggedRating:
  case mltUntaggedMood:
  case mltUntaggedPreference:
  case mltUntaggedSituation:
  case mltUntaggedTempo:
  case mltUntaggedReleaseType:
  case mltUntaggedRecYear:
  case mltUntaggedRelYear:
  case mltUntaggedQuality:
    return GetUntaggedCondition(node.NodeType, ACustArg);
  case mltUnavailableItemsDrive:
    // The condition below covers the tracks under the drive and tests nothing about their files;
    // that part is handed to the caller as the limiter.
    ALimiter.Limiter = ltUnavailable;
    ALimiter.UseLimiter = true;
    return GetDeadFilesForDrive(engine, ExtractDriveName(node.DisplayName), ACustArg);
  case mltRelationsRelatedArtist:
  case mltRelationsArtist:
    return AUseRecursion ? withFilter(GetArtistQuery(node)) : TSQLCondition();
  case mltRelationsRelatedArtistAlbum:
    return withFilter(GetArtistAlbumQuery(ancestorId(1), node));
  case mltPlayingHistoryYear:
    return AUseRecursion ? withFilter(GetTimelineYearQuery(engine, node.ID)) : TSQLCondition();
  case mltPlayingHistoryMonth:
    return AUseRecursion ? withFilter(GetTimelineMonthQuery(engine, ancestorId(1), node.ID)) : TSQLCondition();
  case mltPlayingHistoryDay:
    return withFilter(GetTimelineDayQuery(engine, ancestorId(2), ancestorId(1), node.ID));
  case mltUncategorizedGenres:
    return AUseRecursion ? GetUncategorizedGenres(AContext, ACustArg) : TSQLCondition();
  case mltUncategorizedGenresChild:
    return withFilter(SameName(engine, QStringLiteral("tblDetail.genre"), node.DisplayName));
  case mltEntireLibrary:
    // Here an empty result means that no filter is set, not that the node has no tracks.
    return ACustArg;
  case mltAddedDateYear:
    return AUseRecursion ? withFilter(GetAddedDateYearQuery(engine, node.ID)) : TSQLCondition();
  case mltAddedDateMonth:
    return AUseRecursion ? withFilter(GetAddedDateMonthQuery(engine, ancestorId(1), node.ID)) : TSQLCondition();
  case mltAddedDateDay:
    return withFilter(GetAddedDateDayQuery(engine, ancestorId(2), ancestorId(1), node.ID));
  case mltSelectionRoot:
    return AGetSelectionArg ? AGetSelectionArg() : TSQLCondition();
  case mltFavouriteTracksFirstLetter: {
    TSQLCondition c(QStringLiteral("("));
    // The title's own first letter, whatever the sort order.
    TExplorerContext plain = AContext;
    plain.UseSortOrder = false;
    c += SameName(engine, getDBFieldNameForSQLQByNodeType(plain, mltTitleFirstLetter, QStringLiteral("tblDetail.title")),
                  node.DisplayName);
    c += QStringLiteral(") AND (tblDetail.isfavourite = 1) ");
    return withFilter(c);
  }
  case mltFavouriteArtistsItem:
    return withFilter(TSQLCondition(QStringLiteral("(tblArtists.Artist_ID = %1) ").arg(node.ID)));
  case mltFavouriteAlbumsItem:
    return withFilter(TSQLCondition(QStringLiteral("(tblDetail.Album_ID = %1) ").arg(node.ID)));
  case mltFavouriteTracksRoot:
    return GetFavouriteTracks(ACustArg);
  case mltFavouriteAlbumsRoot:
    return GetFavouriteAlbums(ACustArg);
  case mltFavouriteArtistsRoot:
    return GetFavouriteArtists(ACustArg);
  default:
    break;
  }

  // A field or grouping node: the comparisons of its path through the root's levels.
  if (n == 0)
    return {};
  const TIntegerList levels = AContext.ContentList(getMLRootNodeType(AChain));
  const int shift = VariousArtistsShift(AContext, levels, AChain);
  // With the levels artist and album, a node at position 2 is a leaf and lists its tracks even
  // without recursion; one at position 1 needs AUseRecursion. The shift makes up for the skipped
  // letter level, so leaves are recognised below the various artists too.
  const bool leaf = n + shift == levels.Count();
  if (AUseRecursion || leaf)
    return GetArgumentsForNodeByMLType(AContext, levels, AChain, ACustArg);
  return {};
}

TSQLCondition H::GetUntaggedCondition(TMusicLibraryType AUntaggedType, const TSQLCondition &ACustArg)
{
  for (const TUntaggedRow &row : kUntagged)
    if (row.Type == AUntaggedType) {
      // For ratings the result is "((tblDetail.rating IS NULL) OR (tblDetail.rating = 0))". The
      // outer brackets hold the OR together when PlusFilter appends its AND.
      const QString column = QStringLiteral("tblDetail.") + QLatin1String(row.Column);
      return PlusFilter(TSQLCondition(QStringLiteral("  ((%1 IS NULL) OR (%1 %2))").arg(column, QLatin1String(row.Empty))),
                        ACustArg);
    }
  return {};
}

TSQLCondition H::GetFavouriteTracks(const TSQLCondition &ACustArg)
{
  return PlusFilter(TSQLCondition(QStringLiteral("(tblDetail.isfavourite = 1)")), ACustArg);
}

// Tests the album's flag, so the tracks of a favourite album match whatever their own flag says.
TSQLCondition H::GetFavouriteAlbums(const TSQLCondition &ACustArg)
{
  return PlusFilter(TSQLCondition(QStringLiteral("(tblAlbums.isfavourite = 1)")), ACustArg);
}

// Tests the artist's flag, independent of the flags of the track and its album.
TSQLCondition H::GetFavouriteArtists(const TSQLCondition &ACustArg)
{
  return PlusFilter(TSQLCondition(QStringLiteral("(tblArtists.isfavourite = 1)")), ACustArg);
}

TSQLCondition H::GetPathQuery(TDatabaseType AEngine, const QString &AText, const TSQLCondition &AFilter)
{
  // Byte for byte: "/M" is another folder than "/m".
  QString folder = AText;
  // The comparison is for equality, so "/m/rock/" has to be cut to "/m/rock". The size test leaves
  // the root "/" alone.
  while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
    folder.chop(1);
  // The collation is attached to the column so that its default, which may ignore case, does not
  // decide. An engine for which the name is empty gets the plain column.
  const QString collation = sqlpaths::BinaryCollation(AEngine);
  const QString column =
      collation.isEmpty() ? QStringLiteral("tblDetail.path") : QStringLiteral("tblDetail.path COLLATE ") + collation;
  return PlusFilter(TSQLCondition(column + QStringLiteral("=?"), {folder}), AFilter);
}

TSQLCondition H::GetPathRecursedQuery(TDatabaseType AEngine, const QString &AText, const TSQLCondition &AFilter)
{
  return PlusFilter(sqlpaths::FolderAndBelow(AEngine, QStringLiteral("tblDetail.path"), AText), AFilter);
}

// A drive is treated as a folder with everything below it.
TSQLCondition H::GetDeadFilesForDrive(TDatabaseType AEngine, const QString &ADrive, const TSQLCondition &ACustArg)
{
  return GetPathRecursedQuery(AEngine, ADrive, ACustArg);
}

TSQLCondition H::GetItemsInCategory(int AID, const TSQLCondition &ACustArg)
{
  return PlusFilter(TSQLCondition(QStringLiteral("(((tblCategory_x_Detail.category_id)=%1))").arg(AID)), ACustArg);
}

TSQLCondition H::GetItemsInCategoryRecurse(TAdoConnection &AConnection, int AID, const TSQLCondition &ACustArg)
{
  // Depth first, the category itself first; each category once, so a parent chain that loops ends.
  QList<int> ids;
  QSet<int> seen;
  // The lambda calls itself through this variable, which it holds by reference, so the variable
  // must live until the outermost call has returned.
  std::function<void(int)> visit = [&](int id) {
    if (seen.contains(id))
      return;
    seen.insert(id);
    ids << id;
    QList<int> children;
    auto rs = AConnection.Query(QStringLiteral("SELECT category_id FROM tblCategories WHERE category_parent_id = ?"),
                                {id});
    for (; !rs->Eof(); rs->MoveNext())
      children << rs->Field(0).toInt();
    // Closes the recordset before going down, so that a deep tree does not keep one open per
    // level. This is why the children are gathered in a list first.
    rs.reset();
    for (int child : children)
      visit(child);
  };
  visit(AID);
  QStringList text;
  // The list holds at least AID, so the IN list below is not empty even for a category without
  // children.
  for (int id : ids)
    text << QString::number(id);
  return PlusFilter(
      TSQLCondition(QStringLiteral("(((tblCategory_x_Detail.category_id) IN (%1)))").arg(text.join(QLatin1Char(',')))),
      ACustArg);
}

TSQLCondition H::GetArtistQuery(const TMusicLibraryNode &AData)
{
  return TSQLCondition(QStringLiteral("tblArtist_x_Detail.Artist_ID=%1").arg(AData.ID));
}

TSQLCondition H::GetArtistAlbumQuery(int AArtistID, const TMusicLibraryNode &AData)
{
  // An album may have tracks by several artists; the album's ID alone would bring in the tracks of
  // the others as well.
  return TSQLCondition(
      QStringLiteral("((tblArtist_x_Detail.Artist_ID=%1) AND (tblAlbums.album_id=%2))").arg(AArtistID).arg(AData.ID));
}

// Works in two steps: a query that runs at once collects the names of the genres without a
// category, then the condition compares the tracks' genre text with those names. The condition is
// thus a snapshot and has to be built again after the categories change.
TSQLCondition H::GetUncategorizedGenres(const TExplorerContext &AContext, const TSQLCondition &ACustArg)
{
  if (!AContext.Connection)
    throw Exception(QStringLiteral("The genres without a category need the database."));
  const QString where =
      QStringLiteral(" WHERE (((tblGenres.GenreName)<>'') AND ((tblGenreCategories.genre_style_name) Is Null)) ");
  // The filter joins this WHERE as text, and its values are bound when the query runs below. It
  // stands before GROUP BY, so it acts on the rows and not on the groups.
  const QString filter = ACustArg.IsEmpty() ? QString() : QStringLiteral(" AND (%1)").arg(ACustArg.SQL);
  const QString body = where + filter + QStringLiteral(" GROUP BY tblGenres.GenreName, tblGenres.Genre_ID");
  const QString from = TDatabaseFromHelper::GetFromArgument(QStringLiteral("SELECT tblGenres.GenreName ") + body, true,
                                                            false, AContext.Engine);
  QStringList marks;
  QVariantList names;
  auto rs = AContext.Connection->Query(QStringLiteral("SELECT tblGenres.GenreName ") + from + body, ACustArg.Values);
  for (; !rs->Eof(); rs->MoveNext()) {
    // One mark per name keeps the number of question marks equal to the number of bound values.
    marks << QStringLiteral("?");
    names << rs->Field(0).toString();
  }
  // No genre lacks a category: the node stands for no tracks ("IN ()" is no valid SQL).
  if (names.isEmpty())
    return {};
  return TSQLCondition(QStringLiteral("(%1 IN (%2))")
                           .arg(sqllike::CaseInsensitiveOperand(AContext.Engine, QStringLiteral("tblDetail.genre")),
                                marks.join(QLatin1Char(','))),
                       names);
}

// The inner SELECT finds the combinations of values that occur more than once, and the join brings
// back each track that has one of them. Ordering by the same columns puts the duplicates next to
// each other.
TSQLCondition H::GetDuplicates(TDatabaseType AEngine, const TMusicLibraryNode &AData, const TSQLCondition &ACustArg)
{
  // The node's ID is the index into this list, so new criteria belong at the end; reordering would
  // change what the existing IDs compare. ID 1 compares artist and title.
  static const QList<QStringList> kCriteria = {
      {QStringLiteral("path"), QStringLiteral("filename")},
      {QStringLiteral("artist"), QStringLiteral("title")},
      {QStringLiteral("artist"), QStringLiteral("title"), QStringLiteral("remix")},
      {QStringLiteral("artist"), QStringLiteral("album"), QStringLiteral("title")},
      {QStringLiteral("title"), QStringLiteral("songlength")},
  };
  if (AData.ID < 0 || AData.ID >= kCriteria.size())
    return {};
  const QStringList &columns = kCriteria.at(AData.ID);
  QString s, nonEmpty, join;
  for (const QString &k : columns) {
    s += (s.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("tblDetail.") + k;
    // Tracks with an empty value are left out, or all tracks without a title would count as
    // duplicates of one another. The song length is a number and cannot be compared with an empty
    // text in this way.
    if (k != QLatin1String("songlength"))
      nonEmpty += (nonEmpty.isEmpty() ? QStringLiteral(" ") : QStringLiteral(" AND ")) +
                  QStringLiteral("tblDetail.%1 <> ''").arg(k);
    join += (join.isEmpty() ? QString() : QStringLiteral(" AND ")) + QStringLiteral("(tmp.%1 = tblDetail.%1) ").arg(k);
  }
  const QString a = ACustArg.IsEmpty() ? QString() : QStringLiteral(" AND (%1) ").arg(ACustArg.SQL);
  const QString w = ACustArg.IsEmpty() ? QString() : QStringLiteral(" WHERE (%1) ").arg(ACustArg.SQL);
  // All nine texts are filled in by one call, so a percent sign with a digit inside the filter is
  // not taken for a place to fill.
  const QString sql =
      QStringLiteral("SELECT tblDetail.Detail_ID FROM (   SELECT %1  %2   WHERE %3 %4   GROUP BY %5   HAVING "
                     "Count(*)>1 ) AS tmp INNER JOIN ( %6 )  ON %7  %8 ORDER BY %9, tblLibraries.LibraryName, "
                     "tblVolumes.VolumeName;")
          .arg(s, TDatabaseFromHelper::GetFromArgument(ACustArg.SQL, true, false, AEngine), nonEmpty, a, s,
               TDatabaseFromHelper::GetFromArgument(ACustArg.SQL, false, false, AEngine), join, w, s);
  // The filter stands in the statement twice, in the inner WHERE and in the outer one, so its
  // values are bound twice.
  return TSQLCondition(sql, ACustArg.Values + ACustArg.Values);
}

// "Music (D:)" gives "D:", and a name without brackets comes back unchanged. The last opening
// bracket counts, so "Disk (old) (/mnt/a)" gives "/mnt/a".
QString H::ExtractDriveName(const QString &ADrive)
{
  const int open = ADrive.lastIndexOf(QLatin1Char('('));
  if (open < 0 && !ADrive.contains(QLatin1Char(')')))
    return ADrive;
  // When there is a closing bracket but no opening one, open is -1 and mid(0) takes the whole
  // text.
  QString d = ADrive.mid(open + 1);
  d.remove(QLatin1Char(')'));
  return d;
}

} // namespace tavrin
