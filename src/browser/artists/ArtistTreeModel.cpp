/*
 * Turns artist rows read over ADO into a Qt item tree and serves it to views. Build reads through
 * ReadArtistTree, which touches no member, then ShowArtistTree installs the result inside a model
 * reset. Artist nodes hold a position in the data module's list instead of a pointer, so the tree
 * and FChecked are only meaningful for the list they were laid out with. Children of an artist
 * arrive later: hasChildren claims them, canFetchMore allows it, and fetchMore runs LoadArtist,
 * which calls LoadSubGroup where the template sub-groups. Failed statements are journalled and
 * leave that part of the tree empty.
 */
#include "browser/artists/ArtistTreeModel.h"

#include "core/global/Z9Global.h"
#include "core/helpers/Lists.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseFromHelper.h"
#include "database/DatabaseSchema.h"
#include "foundation/Journal.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRow.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace tavrin {

// One tree entry, whose address is stored in each QModelIndex made for it. An address therefore
// has to stay the same for as long as the node is shown.
struct TArtistTreeModel::TNode
{
  TArtistNodeData Data;
  // Not owning, and null for root nodes; parent() takes null to mean the top level.
  TNode *Parent = nullptr;
  // Must equal the node's index in its owner's vector, because parent() and IndexOfArtist build
  // indexes from it without searching.
  int Row = 0;  // the place among its siblings
  // Held by pointer so that growing or moving the vector does not move the nodes that indexes and
  // Parent fields point to.
  std::vector<std::unique_ptr<TNode>> Children;

  // Appends a child and sets both its Parent and its Row, the links that index building relies on.
  // The returned pointer stays owned by Children.
  TNode *Add(TArtistNodeData AData)
  {
    Children.push_back(std::make_unique<TNode>());
    Children.back()->Data = std::move(AData);
    Children.back()->Parent = this;
    Children.back()->Row = int(Children.size()) - 1;
    return Children.back().get();
  }
};

namespace {

// Track columns the artist and album tables hold too (identifiers only: values are bound).
TSQLCondition ReleaseTypeOnAlbums(TSQLCondition AFilter)
{
  static const QRegularExpression releaseType(QStringLiteral("\\btblDetail\\.ReleaseType\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
  AFilter.SQL.replace(releaseType, QStringLiteral("tblAlbums.ReleaseType"));
  return AFilter;
}

// The columns of an artist's albums and of its sub-groups, by sub-grouping kind (1 to 14).
struct TArtistSubGroupColumn
{
  // The bare name, used to read the value back from the derived table tbl1.
  const char *Column;
  // The name with its table, used in the inner SELECT; ExpansionFrom also finds the needed table
  // from it.
  const char *Field;
};
// LoadArtist indexes this by kind - 1, so the order is fixed: kind 3 reads entry 2, genre. Kind 0
// means no sub-grouping and has no entry.
const TArtistSubGroupColumn kArtistSubGroupColumns[] = {
    {"Releasetype", "tblAlbums.Releasetype"}, {"ReleaseYear", "tblAlbums.ReleaseYear"},
    {"genre", "tblDetail.genre"},             {"recyear", "tblDetail.recyear"},
    {"tempo", "tblDetail.tempo"},             {"mood", "tblDetail.mood"},
    {"preference", "tblDetail.preference"},   {"situation", "tblDetail.situation"},
    {"publisher", "tblDetail.publisher"},     {"custom1", "tblDetail.custom1"},
    {"custom2", "tblDetail.custom2"},         {"custom3", "tblDetail.custom3"},
    {"custom4", "tblDetail.custom4"},         {"custom5", "tblDetail.custom5"},
};

// Sub-groupings whose values are numbers.
bool ArtistSubGroupIsNumber(int AKind)
{
  // These are Releasetype, ReleaseYear and recyear in the table above. Their sub-groups carry the
  // value in Key, the others only in Caption.
  return AKind == 1 || AKind == 2 || AKind == 4;
}

// Gives an empty name for a number outside the known release types, so a stray value in the
// database yields a blank caption instead of an out-of-range lookup.
QString ArtistReleaseTypeName(int AReleaseType)
{
  const TTavrinTranslationEngine &engine = TTavrinTranslationEngine::GetInstance();
  if (AReleaseType < 0 || AReleaseType >= TReleaseTypeFields::MaxCount(engine))
    return QString();
  return TReleaseTypeFields::GetReleaseTypeName(engine, AReleaseType);
}

// Narrows an artist's albums to those where the artist is also the album artist. It starts with
// AND, so it must follow a condition, and its one placeholder takes the artist id a second time.
const QString kOwnAlbums =
    QStringLiteral(" AND (tblAlbums.AlbumArtist = (SELECT tblArtists.ArtistName FROM tblArtists WHERE "
                   "tblArtists.Artist_ID = ?))");

} // namespace

TArtistTreeModel::TArtistTreeModel(TArtistViewDataModule &AData, QObject *AParent)
    : QAbstractItemModel(AParent), FData(AData)
{
}

// Defined here, where TNode is complete: the header only declares it, and destroying FRoots needs
// the full type.
TArtistTreeModel::~TArtistTreeModel() = default;

// Rewrites track columns so the filter fits statements on the artist and album tables:
// "tblDetail.Artist = ?" becomes "tblArtists.ArtistName = ?". The closing \b keeps the Artist
// pattern from matching the start of tblDetail.ArtistSortOrder.
TSQLCondition TArtistTreeModel::ArtistFilter(const TSQLCondition &AFilter)
{
  static const QRegularExpression sortOrder(QStringLiteral("\\btblDetail\\.ArtistSortOrder\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression artist(QStringLiteral("\\btblDetail\\.Artist\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
  TSQLCondition filter = ReleaseTypeOnAlbums(AFilter);
  filter.SQL.replace(sortOrder, QStringLiteral("tblArtists.ArtistSortorder"));
  filter.SQL.replace(artist, QStringLiteral("tblArtists.ArtistName"));
  return filter;
}

// Expects a filter already passed through ArtistFilter. The pieces are appended in the order their
// placeholders appear in the text, because the values are bound by position.
TSQLCondition TArtistTreeModel::GroupedListSQL(const TSQLCondition &AFilter,
                                               const TArtistBrowserTemplateRecord &ATemplate,
                                               const TArtistListOptions &AOptions, TDatabaseType AEngine)
{
  const TArtistGrouping kind = TArtistBrowserTemplateSQL::GroupingOf(ATemplate);
  const QString base = TArtistBrowserTemplateSQL::BaseField(kind, AOptions.UseSortOrder, AEngine);
  QString extra;
  // A SELECT DISTINCT may in general be ordered only by selected columns, so the name behind the
  // letter is selected too. ReadArtistTree does not come here for first letters, as it makes those
  // rows from the list.
  if (kind == agFirstLetter)
    extra = AOptions.UseSortOrder ? QStringLiteral(", tblArtists.ArtistSortOrder") : QStringLiteral(", tblArtists.ArtistName");
  // Never run as SQL: it gathers the identifiers in use so that GetFromArgument can pick the
  // tables to join.
  QString tables = AFilter.SQL + QLatin1Char(' ') + base + QStringLiteral(" tblArtists.Artist_ID");
  if (AOptions.AlbumArtistMode)
    tables += QStringLiteral(" tblAlbums.AlbumArtist");
  TSQLCondition sql(QStringLiteral("SELECT DISTINCT %1, tblArtists.Artist_ID%2 ").arg(base, extra) +
                    ArtistsWithoutCountryKept(TDatabaseFromHelper::GetFromArgument(tables, true, false, AEngine)));
  // Keeps artists that appear as album artist on some album, leaving out the empty name and the
  // one given as VariousArtists. That name's placeholder comes before the filter's, and so must
  // its value.
  if (AOptions.AlbumArtistMode) {
    sql += TSQLCondition(QStringLiteral(" WHERE (tblArtists.ArtistName IN (SELECT DISTINCT tblAlbums.AlbumArtist "
                                        "FROM tblAlbums WHERE (tblAlbums.AlbumArtist <> '') AND "
                                        "(tblAlbums.AlbumArtist <> ?))) "),
                         {AOptions.VariousArtists});
    if (!AFilter.IsEmpty()) {
      // The parentheses keep an OR inside the filter from escaping the album artist condition.
      sql += QStringLiteral("AND (");
      sql += AFilter;
      sql += QStringLiteral(")");
    }
  } else if (!AFilter.IsEmpty()) {
    sql += QStringLiteral(" WHERE (");
    sql += AFilter;
    sql += QStringLiteral(")");
  }
  sql += QLatin1Char(' ') + TArtistBrowserTemplateSQL::OrderByClause(ATemplate, AOptions.UseSortOrder, AEngine);
  return sql;
}

void TArtistTreeModel::Build(const TSQLCondition &AFilter, const TArtistBrowserTemplateRecord &ATemplate,
                             const TArtistListOptions &AOptions)
{
  // Stays empty and ungrouped if no connection can be had, so the tree is then shown empty instead
  // of keeping the old one.
  TArtistListRead read;
  try {
    // The lease ends with the try block, before the tree is laid out.
    TConnectionLease con = FData.Connection();
    read = ReadArtistTree(*con, AFilter, ATemplate, AOptions);
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("ArtistBrowserSQL: ") + QString::fromUtf8(e.what()), elError);
  }
  ShowArtistTree(std::move(read), AFilter, ATemplate, AOptions);
}

std::vector<TArtistGroupRow> TArtistTreeModel::FirstLetterRows(const std::vector<std::unique_ptr<TArtistDBItem>> &AItems,
                                                                bool AAscending, bool AUseSortOrder)
{
  // Letters in the order the list meets them (it is in name or sort order), a letter's case not counted; inside a
  // letter the artists descend unless the grouping ascends.
  std::vector<std::pair<QString, std::vector<TArtistGroupRow>>> letters;
  // Maps the upper-case letter to its index in letters, which keeps first-met order where a hash
  // would not.
  QHash<QString, size_t> places;
  for (const auto &item : AItems) {
    const QString &source = AUseSortOrder ? item->ArtistSortOrder : item->ArtistName;
    // A character outside the basic plane takes two UTF-16 units, so both are kept; cutting after
    // one would leave half a character. An empty name gives an empty letter and a group of its
    // own.
    const QString letter = source.left(!source.isEmpty() && source.front().isHighSurrogate() ? 2 : 1);
    const QString key = letter.toUpper();
    auto place = places.constFind(key);
    if (place == places.constEnd()) {
      // Taken before emplace_back, letters.size() is the index the new entry is about to get.
      place = places.insert(key, letters.size());
      letters.emplace_back(key, std::vector<TArtistGroupRow>());
    }
    letters[*place].second.push_back({letter, item->ArtistID});
  }
  std::vector<TArtistGroupRow> rows;
  rows.reserve(AItems.size());
  for (auto &[key, members] : letters) {
    // Only the artists inside a letter turn round, the letters stay put: Abba, Air, Beck come out
    // as Air, Abba, Beck when not ascending.
    if (!AAscending)
      std::reverse(members.begin(), members.end());
    rows.insert(rows.end(), members.begin(), members.end());
  }
  return rows;
}

TArtistListRead TArtistTreeModel::ReadArtistTree(TAdoConnection &ACon, const TSQLCondition &AFilter,
                                                 const TArtistBrowserTemplateRecord &ATemplate,
                                                 const TArtistListOptions &AOptions)
{
  TArtistListRead read;
  const TSQLCondition filter = ArtistFilter(AFilter);
  try {
    read.Items = TArtistViewDataModule::ReadArtistList(ACon, filter, AOptions);
  } catch (const std::exception &e) {
    // An empty browser would look like a library without artists: the journal says why.
    AddToLog(QStringLiteral("CreateArtistList: ") + QString::fromUtf8(e.what()), elError);
    // Grouped is still false and Items empty here, which ShowArtistTree lays out as a tree without
    // nodes.
    return read;
  }
  const TArtistGrouping kind = TArtistBrowserTemplateSQL::GroupingOf(ATemplate);
  if (kind == agNone)
    return read;
  // Set before the rows are read, so a failed grouping statement still counts as grouped and shows
  // no groups; it does not fall back to the flat list.
  read.Grouped = true;
  if (kind == agFirstLetter) {
    // The letters come from the list itself, already in its order: no second statement over the tracks.
    read.Groups = FirstLetterRows(read.Items, ATemplate.AscendingGrouping, AOptions.UseSortOrder);
    return read;
  }
  try {
    const TSQLCondition sql = GroupedListSQL(filter, ATemplate, AOptions, schema::EngineOf(ACon));
    AddToLog(QStringLiteral("ArtistBrowserSQL: ") + sql.SQL, elInfo, true);
    ACon.ReadRows(sql.SQL, sql.Values, [&](const TAdoRow &ARow) {
      read.Groups.push_back({ARow.Text(0), ARow.Int(1)});
      return true;
    });
  } catch (const std::exception &e) {
    // Drops the rows that came before the failure, so a half-read grouping is not shown as if it
    // were whole.
    read.Groups.clear();
    AddToLog(QStringLiteral("ArtistBrowserSQL: ") + QString::fromUtf8(e.what()), elError);
  }
  return read;
}

// Must run on the thread that owns the model, unlike ReadArtistTree. AFilter is the caller's
// unconverted filter; the converted one is kept in FFilter for the later expansions.
void TArtistTreeModel::ShowArtistTree(TArtistListRead ARead, const TSQLCondition &AFilter,
                                      const TArtistBrowserTemplateRecord &ATemplate, const TArtistListOptions &AOptions)
{
  // Everything views may ask about changes between begin and end, and indexes from before the
  // reset point to deleted nodes afterwards.
  beginResetModel();
  FRoots.clear();
  // Checks are list positions and would mark other artists once the list is replaced.
  FChecked.clear();
  FTemplate = ATemplate;
  FOptions = AOptions;
  FFilter = ArtistFilter(AFilter);
  // Has to come before the layout: both branches below take their positions from the new list.
  FData.SetViewItemList(std::move(ARead.Items), AOptions.AlbumArtistMode);
  if (!ARead.Grouped) {
    const auto &artists = FData.ViewItemList();
    FRoots.reserve(artists.size());
    for (size_t i = 0; i < artists.size(); ++i) {
      FRoots.push_back(std::make_unique<TNode>());
      FRoots.back()->Data.ItemIndex = int(i);
      FRoots.back()->Data.Kind = ankArtist;
      FRoots.back()->Row = int(i);
    }
  } else {
    BuildGrouped(ARead.Groups);
  }
  endResetModel();
}

void TArtistTreeModel::Clear()
{
  beginResetModel();
  FRoots.clear();
  endResetModel();
}

// Makes one root per group value, with its artists beneath. An artist with several values gets a
// node in each group, all with the same ItemIndex and so one shared check state. Rows (Rock, 5),
// (Jazz, 7), (Rock, 9) give Rock with 5 and 9, then Jazz with 7.
void TArtistTreeModel::BuildGrouped(const std::vector<TArtistGroupRow> &ARows)
{
  const TArtistGrouping kind = TArtistBrowserTemplateSQL::GroupingOf(FTemplate);
  // From artist id to list position, so each row is placed without searching the list.
  QHash<int, int> places;
  const auto &artists = FData.ViewItemList();
  places.reserve(qsizetype(artists.size()));
  for (size_t i = 0; i < artists.size(); ++i)
    places.insert(artists[i]->ArtistID, int(i));
  // Equal values need not be adjacent (the order is the template's): groups are found by their value.
  QHash<QString, TNode *> groups;
  for (const TArtistGroupRow &row : ARows) {
    const QString value = kind == agFirstLetter ? row.Value.toUpper() : row.Value;
    // Artists missing from the list are skipped; a group of none of them is not shown.
    const auto place = places.constFind(row.ArtistID);
    if (place == places.constEnd())
      continue;
    // The lookup inserts a null pointer for a new value, and assigning through the reference fills
    // that entry. It is reached only for listed artists, so no empty group is made.
    TNode *&group = groups[value];
    if (!group) {
      FRoots.push_back(std::make_unique<TNode>());
      group = FRoots.back().get();
      group->Row = int(FRoots.size()) - 1;
      group->Data.Kind = ankGroup;
      group->Data.Caption = row.Value;
      group->Data.Loaded = true;
    }
    TArtistNodeData artist;
    artist.Kind = ankArtist;
    artist.Caption = value;
    artist.ItemIndex = *place;
    group->Add(std::move(artist));
  }
}

// Searches in tree order, roots first and then the artists of each group, without loading
// anything.
QModelIndex TArtistTreeModel::IndexOfArtist(int AArtistID) const
{
  const int place = FData.FindViewItemIndexByArtistID(AArtistID);
  if (place < 0)
    return {};
  for (const auto &root : FRoots) {
    if (root->Data.Kind == ankArtist && root->Data.ItemIndex == place)
      return createIndex(root->Row, 0, root.get());
    if (root->Data.Kind == ankGroup)
      for (const auto &child : root->Children)
        if (child->Data.ItemIndex == place)
          return createIndex(child->Row, 0, child.get());
  }
  return {};
}

// Affects this node only. Clearing Loaded makes canFetchMore true again, and Artist still finds
// the list item because ItemIndex is kept.
void TArtistTreeModel::ReloadArtist(const QModelIndex &AArtist)
{
  TNode *node = NodeOf(AArtist);
  if (!node || node->Data.Kind != ankArtist)
    return;
  // An artist without children is skipped, since the range 0 to -1 is not a valid row range.
  if (!node->Children.empty()) {
    beginRemoveRows(AArtist, 0, int(node->Children.size()) - 1);
    node->Children.clear();
    endRemoveRows();
  }
  node->Data.Loaded = false;
  Q_EMIT dataChanged(AArtist, AArtist);
}

// Both arguments are only scanned for table names. The callers pass the columns together with
// their WHERE text, so a table named only in the filter is joined as well.
QString TArtistTreeModel::ExpansionFrom(const QString &AStatement, const TSQLCondition &AFilterPart,
                                        TDatabaseType AEngine) const
{
  QString tables = AStatement + QLatin1Char(' ') + AFilterPart.SQL;
  if (FOptions.AlbumArtistMode)
    tables += QStringLiteral(" tblAlbums.AlbumArtist");
  return ArtistsWithoutCountryKept(TDatabaseFromHelper::GetFromArgument(tables, true, false, AEngine));
}

// Fills the node with albums when the template has no sub-grouping, otherwise with sub-groups and
// their albums. It sends no model signals, so fetchMore gives it a node that is not yet in the
// tree.
void TArtistTreeModel::LoadArtist(TNode &AArtist, const TArtistDBItem &AItem)
{
  // Set before reading, so a failed read also counts as loaded and is not repeated until
  // ReloadArtist.
  AArtist.Data.Loaded = true;
  const TArtistDBItem *artist = &AItem;
  TSQLCondition filterPart;
  if (!FFilter.IsEmpty()) {
    filterPart.SQL = QStringLiteral(" AND (");
    filterPart += ReleaseTypeOnAlbums(FFilter);
    filterPart += QStringLiteral(")");
  }
  const int kind = TArtistBrowserTemplateSQL(FTemplate).SubGroupingType();
  TConnectionLease con = FData.Connection();
  const TDatabaseType engine = schema::EngineOf(*con);
  // Values follow the placeholders: the artist id, the id again in album artist mode, then the
  // filter's own.
  TSQLCondition where(QStringLiteral(" WHERE ((tblArtist_x_Detail.Artist_ID)=?)"), {artist->ArtistID});
  if (FOptions.AlbumArtistMode)
    where += TSQLCondition(kOwnAlbums, {artist->ArtistID});
  where += filterPart;
  TSQLCondition sql;
  if (kind == 0) {
    // Read by position below: 0 is the id, 1 the name and 6 the sort name, so a new column belongs
    // at the end.
    const QString columns = QStringLiteral(
        "SELECT DISTINCT tblAlbums.Album_ID, tblAlbums.AlbumName, tblAlbums.TotalItems, tblAlbums.TotalLength, "
        "tblAlbums.ReleaseYear, tblAlbums.AvgRating, tblAlbums.AlbumSortorder ");
    sql = TSQLCondition(columns + ExpansionFrom(columns + where.SQL, {}, engine));
    sql += where;
    sql += FOptions.UseSortOrder ? QStringLiteral(" ORDER BY tblAlbums.AlbumSortorder")
                                 : QStringLiteral(" ORDER BY tblAlbums.AlbumName");
  } else {
    const TArtistSubGroupColumn &c = kArtistSubGroupColumns[kind - 1];
    const QString column = QLatin1String(c.Column), field = QLatin1String(c.Field);
    // The inner statement reduces tracks to one row per value and album, so the outer count is of
    // albums, not tracks. With one album all Rock and another of 6 Rock and 4 Jazz tracks, Rock
    // counts 2 and Jazz 1.
    const QString inner = QStringLiteral("SELECT %1, tblAlbums.Album_ID, tblArtist_x_Detail.Artist_ID ").arg(field);
    sql = TSQLCondition(QStringLiteral("SELECT tbl1.%1, count(tbl1.Album_ID) AS antalalbums FROM ( ").arg(column) +
                        inner + ExpansionFrom(inner + where.SQL, {}, engine));
    sql += where;
    sql += QStringLiteral(" GROUP BY %1, tblAlbums.Album_ID, tblArtist_x_Detail.Artist_ID ) AS tbl1 GROUP BY tbl1.%2")
               .arg(field, column);
  }
  // Gathered apart from the node, so an error partway adds nothing to it.
  std::vector<TArtistNodeData> children;
  const bool showSortOrder = FOptions.UseSortOrder && TTavrinSession::GetInstance()->SortOrderDisplaySortValue();
  try {
    // Needed because a real first value can equal the starting ones: release type 0 would
    // otherwise be dropped as a repeat of lastNumber.
    bool first = true;
    qint64 lastNumber = 0;
    QString lastText;
    con->ReadRows(sql.SQL, sql.Values, [&](const TAdoRow &ARow) {
      TArtistNodeData child;
      if (kind == 0 || ArtistSubGroupIsNumber(kind)) {
        const qint64 number = ARow.Int64(0);
        // Drops a row only when its value equals the one just before it.
        if (!first && number == lastNumber)
          return true;
        lastNumber = number;
        child.Key = int(number);
      } else {
        const QString text = ARow.Text(0);
        if (!first && text == lastText)
          return true;
        lastText = text;
      }
      first = false;
      if (kind == 0) {
        child.Kind = ankAlbum;
        child.Caption = ARow.Text(showSortOrder ? 6 : 1);
        child.Loaded = true;
      } else {
        child.Kind = ankSubGroup;
        child.Count = ARow.Int(1);
        // A release type shows its translated name, so only Key still identifies it; a text value
        // is identified by Caption, with Key left at 0.
        child.Caption = kind == 1                     ? ArtistReleaseTypeName(child.Key)
                        : ArtistSubGroupIsNumber(kind) ? QString::number(child.Key)
                                                       : ARow.Text(0);
      }
      children.push_back(std::move(child));
      return true;
    });
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("ArtistBrowserSQL: ") + QString::fromUtf8(e.what()), elError);
    children.clear();
  }
  for (TArtistNodeData &child : children)
    AArtist.Add(std::move(child));
  // Sub-groups open at once: their albums are read with them.
  for (const auto &child : AArtist.Children)
    if (child->Data.Kind == ankSubGroup)
      LoadSubGroup(*child, AItem);
}

// Adds the albums that match both the artist and the sub-group's value. LoadArtist still holds its
// own lease while this takes one, so the data module must allow leases to nest.
void TArtistTreeModel::LoadSubGroup(TNode &ASubGroup, const TArtistDBItem &AItem)
{
  ASubGroup.Data.Loaded = true;
  const TArtistDBItem *artist = &AItem;
  TConnectionLease con = FData.Connection();
  const TDatabaseType engine = schema::EngineOf(*con);
  // Leaves one parenthesis open; the "))" after the sub-group condition closes it together with
  // that condition's own.
  TSQLCondition where(QStringLiteral(" WHERE (((tblArtist_x_Detail.Artist_ID)=?)"), {artist->ArtistID});
  if (FOptions.AlbumArtistMode)
    where += TSQLCondition(kOwnAlbums, {artist->ArtistID});
  where += QStringLiteral(" AND (");
  where += TArtistBrowserTemplateSQL(FTemplate).GetSubFieldDBFmt(ASubGroup.Data.Key, ASubGroup.Data.Caption, engine);
  where += QStringLiteral("))");
  if (!FFilter.IsEmpty()) {
    where += QStringLiteral(" AND (");
    where += ReleaseTypeOnAlbums(FFilter);
    where += QStringLiteral(")");
  }
  const QString columns = QStringLiteral("SELECT DISTINCT tblAlbums.Album_ID, tblAlbums.AlbumName, tblAlbums.TotalItems, "
                                         "tblAlbums.TotalLength, tblAlbums.ReleaseYear, tblAlbums.AvgRating ");
  TSQLCondition sql(columns + ExpansionFrom(columns + where.SQL, {}, engine));
  sql += where;
  sql += QStringLiteral(" ORDER BY tblAlbums.AlbumName");
  try {
    con->ReadRows(sql.SQL, sql.Values, [&](const TAdoRow &ARow) {
      TArtistNodeData album;
      album.Kind = ankAlbum;
      album.Key = ARow.Int(0);
      album.Caption = ARow.Text(1);
      album.Count = ARow.Int(2);
      album.Loaded = true;
      ASubGroup.Add(std::move(album));
      return true;
    });
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("ArtistBrowserSQL: ") + QString::fromUtf8(e.what()), elError);
    // The sub-group itself stays in the tree, without albums.
    ASubGroup.Children.clear();
  }
}

// ---- the model

TArtistTreeModel::TNode *TArtistTreeModel::NodeOf(const QModelIndex &AIndex) const
{
  // An invalid index gives null, which index() and rowCount() read as the invisible root.
  return AIndex.isValid() ? static_cast<TNode *>(AIndex.internalPointer()) : nullptr;
}

const TArtistNodeData *TArtistTreeModel::Node(const QModelIndex &AIndex) const
{
  const TNode *node = NodeOf(AIndex);
  return node ? &node->Data : nullptr;
}

// Climbs from an album or sub-group to its artist. A group has no artist above it and gives null,
// as does a position outside the current list.
const TArtistDBItem *TArtistTreeModel::Artist(const QModelIndex &AIndex) const
{
  const TNode *node = NodeOf(AIndex);
  while (node && node->Data.Kind != ankArtist)
    node = node->Parent;
  if (!node || node->Data.ItemIndex < 0 || size_t(node->Data.ItemIndex) >= FData.ViewItemList().size())
    return nullptr;
  return FData.ViewItemList()[size_t(node->Data.ItemIndex)].get();
}

QModelIndex TArtistTreeModel::index(int ARow, int AColumn, const QModelIndex &AParent) const
{
  if (AColumn != 0 || ARow < 0)
    return {};
  const TNode *parent = NodeOf(AParent);
  const auto &children = parent ? parent->Children : FRoots;
  if (size_t(ARow) >= children.size())
    return {};
  return createIndex(ARow, 0, children[size_t(ARow)].get());
}

QModelIndex TArtistTreeModel::parent(const QModelIndex &AChild) const
{
  const TNode *node = NodeOf(AChild);
  if (!node || !node->Parent)
    return {};
  return createIndex(node->Parent->Row, 0, node->Parent);
}

// An unloaded artist reports 0 rows here; hasChildren is what tells the view it can be expanded.
int TArtistTreeModel::rowCount(const QModelIndex &AParent) const
{
  if (AParent.column() > 0)
    return 0;
  const TNode *parent = NodeOf(AParent);
  return int(parent ? parent->Children.size() : FRoots.size());
}

int TArtistTreeModel::columnCount(const QModelIndex &) const
{
  return 1;
}

QVariant TArtistTreeModel::data(const QModelIndex &AIndex, int ARole) const
{
  const TNode *node = NodeOf(AIndex);
  if (!node)
    return {};
  switch (ARole) {
  case KindRole:
    return int(node->Data.Kind);
  case CountRole:
    // Groups: their artists; sub-groups: their albums.
    return node->Data.Kind == ankGroup ? int(node->Children.size()) : node->Data.Count;
  case KeyRole:
    return node->Data.Key;
  case Qt::CheckStateRole: {
    // Views draw a box wherever this role returns a value, so an empty variant means no box at
    // all.
    if (!FChecksShown || (node->Data.Kind != ankArtist && node->Data.Kind != ankGroup))
      return {};
    if (node->Data.Kind == ankArtist)
      return FChecked.contains(node->Data.ItemIndex) ? Qt::Checked : Qt::Unchecked;
    // A group's state is not stored but counted from its artists: of 3, none checked is unchecked,
    // 1 or 2 partly checked, 3 checked.
    int checked = 0;
    for (const auto &child : node->Children)
      checked += FChecked.contains(child->Data.ItemIndex) ? 1 : 0;
    return checked == 0 ? Qt::Unchecked : checked == int(node->Children.size()) ? Qt::Checked : Qt::PartiallyChecked;
  }
  case Qt::DisplayRole:
    break;
  default:
    return {};
  }
  // An artist's Caption holds its group value, so the name to show comes from the list item.
  if (node->Data.Kind == ankArtist) {
    const TArtistDBItem *artist = Artist(AIndex);
    return artist ? artist->ArtistName : QString();
  }
  return node->Data.Caption;
}

void TArtistTreeModel::SetChecksShown(bool AValue)
{
  if (FChecksShown == AValue)
    return;
  FChecksShown = AValue;
  // Hiding the boxes also forgets the checks, so showing them again starts with none.
  if (!AValue)
    FChecked.clear();
  if (!FRoots.empty())
    Q_EMIT dataChanged(index(0, 0), index(int(FRoots.size()) - 1, 0));
}

void TArtistTreeModel::CheckArtists(const std::function<bool(const TArtistDBItem &, bool)> &AWant)
{
  const auto &artists = FData.ViewItemList();
  // A separate set, so AWant is told the state from before this call for every artist.
  QSet<int> checked;
  for (size_t i = 0; i < artists.size(); ++i)
    if (AWant(*artists[i], FChecked.contains(int(i))))
      checked.insert(int(i));
  FChecked = checked;
  // Every box: the roots and the artists under groups.
  if (FRoots.empty())
    return;
  Q_EMIT dataChanged(index(0, 0), index(int(FRoots.size()) - 1, 0), {Qt::CheckStateRole});
  // One dataChanged may only span rows of the same parent, so each group needs its own signal.
  for (const auto &root : FRoots)
    if (root->Data.Kind == ankGroup && !root->Children.empty())
      Q_EMIT dataChanged(createIndex(0, 0, root->Children.front().get()),
                         createIndex(int(root->Children.size()) - 1, 0, root->Children.back().get()),
                         {Qt::CheckStateRole});
}

// Walks the tree because a QSet has no order. An artist listed under several groups is returned at
// its first place only.
QList<int> TArtistTreeModel::CheckedArtists() const
{
  QList<int> ids;
  QSet<int> seen;
  const auto &artists = FData.ViewItemList();
  const auto add = [&](const TNode &ANode) {
    if (ANode.Data.Kind == ankArtist && FChecked.contains(ANode.Data.ItemIndex) && !seen.contains(ANode.Data.ItemIndex) &&
        size_t(ANode.Data.ItemIndex) < artists.size()) {
      seen.insert(ANode.Data.ItemIndex);
      ids << artists[size_t(ANode.Data.ItemIndex)]->ArtistID;
    }
  };
  for (const auto &root : FRoots) {
    add(*root);
    if (root->Data.Kind == ankGroup)
      for (const auto &child : root->Children)
        add(*child);
  }
  return ids;
}

bool TArtistTreeModel::setData(const QModelIndex &AIndex, const QVariant &AValue, int ARole)
{
  TNode *node = NodeOf(AIndex);
  if (ARole != Qt::CheckStateRole || !FChecksShown || !node ||
      (node->Data.Kind != ankArtist && node->Data.Kind != ankGroup))
    return false;
  // Anything other than Checked, a partly checked value included, clears the box.
  const bool check = AValue.toInt() == Qt::Checked;
  const auto set = [this, check](int AItem) { check ? (void)FChecked.insert(AItem) : (void)FChecked.remove(AItem); };
  // A group passes its new state to every artist in it, and both the group's box and theirs are
  // then announced.
  if (node->Data.Kind == ankGroup) {
    for (const auto &child : node->Children)
      set(child->Data.ItemIndex);
    Q_EMIT dataChanged(AIndex, AIndex, {Qt::CheckStateRole});
    if (!node->Children.empty())
      Q_EMIT dataChanged(index(0, 0, AIndex), index(int(node->Children.size()) - 1, 0, AIndex), {Qt::CheckStateRole});
    return true;
  }
  set(node->Data.ItemIndex);
  Q_EMIT dataChanged(AIndex, AIndex, {Qt::CheckStateRole});
  // The group's box is counted from its artists, so it may have changed too.
  if (AIndex.parent().isValid())
    Q_EMIT dataChanged(AIndex.parent(), AIndex.parent(), {Qt::CheckStateRole});
  return true;
}

Qt::ItemFlags TArtistTreeModel::flags(const QModelIndex &AIndex) const
{
  const TNode *node = NodeOf(AIndex);
  if (!node)
    return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (FChecksShown && (node->Data.Kind == ankArtist || node->Data.Kind == ankGroup))
    flags |= Qt::ItemIsUserCheckable;
  if (node->Data.Kind == ankAlbum)
    flags |= Qt::ItemNeverHasChildren;
  return flags;
}

bool TArtistTreeModel::hasChildren(const QModelIndex &AParent) const
{
  const TNode *node = NodeOf(AParent);
  if (!node)
    return !FRoots.empty();
  // An unread artist claims children so that it can be expanded; once read, the real number
  // decides.
  if (node->Data.Kind == ankArtist && !node->Data.Loaded)
    return true;
  return !node->Children.empty();
}

bool TArtistTreeModel::canFetchMore(const QModelIndex &AParent) const
{
  const TNode *node = NodeOf(AParent);
  return node && node->Data.Kind == ankArtist && !node->Data.Loaded;
}

void TArtistTreeModel::fetchMore(const QModelIndex &AParent)
{
  TNode *node = NodeOf(AParent);
  const TArtistDBItem *item = Artist(AParent);
  if (!node || !item || node->Data.Kind != ankArtist || node->Data.Loaded)
    return;
  // Read first, then announce the rows that came.
  TNode loaded;
  loaded.Data = node->Data;
  loaded.Parent = node->Parent;
  LoadArtist(loaded, *item);
  node->Data.Loaded = true;
  // With no rows there is nothing to insert, but hasChildren has turned false, so the node is
  // announced as changed.
  if (loaded.Children.empty()) {
    Q_EMIT dataChanged(AParent, AParent);
    return;
  }
  beginInsertRows(AParent, 0, int(loaded.Children.size()) - 1);
  node->Children = std::move(loaded.Children);
  for (size_t i = 0; i < node->Children.size(); ++i) {
    // The children still point to the temporary node, which is gone after this method. Albums
    // under sub-groups need no change, as their parents moved by pointer and kept their addresses.
    node->Children[i]->Parent = node;
    node->Children[i]->Row = int(i);
  }
  endInsertRows();
}

} // namespace tavrin
