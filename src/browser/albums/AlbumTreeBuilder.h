#pragma once

// The album browser's tree from the album list: a flat list, or groups of albums when the template names a
// grouping field, each group once whatever the case of its value, groups without a listed album left out.
// Optionally the album list and the groups are sorted in memory with the album browser's text comparison.
//
//   SortAlbumList(items, record);                          // PREFS_UseXPSorting = 2
//   TSQLCondition q = GroupingQuery(record, engine, ...);  // album id -> group value
//   TAlbumTree tree = BuildGroupedAlbumTree(rows, items, record, options);

#include "browser/albums/DBAlbumItem.h"
#include "core/helpers/SQLCondition.h"
#include "database/DatabaseConnection.h"
#include "database/browse/BrowseTemplateSQL.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace tavrin {

struct TAlbumGroup
{
  QString GroupValue;
  QString GroupDisplay;  // the plain value shown for a sort-order grouping, else empty
  QDate GroupDate;       // grouping by added date
  int GroupReleaseType = -1;
  std::vector<int> Items;  // album list indexes, in list order
};

struct TAlbumTree
{
  bool Grouped = false;
  std::vector<TAlbumGroup> Groups;
  std::vector<int> Flat;  // album list indexes when not grouped
};

// One row of the grouping query: the group value, the album id, the plain display value (or null).
struct TAlbumGroupRow
{
  QVariant Value;
  int AlbumID = 0;
  QVariant Display;
};

struct TAlbumTreeOptions
{
  bool UseSortOrder = false;
  bool SortOrderDisplaySortValue = false;
  bool SortInMemory = true;  // PREFS_UseXPSorting = 2
  TDatabaseType Engine = dtAccess;
};

// The album list in the template's three sort fields (stable; numbers as numbers, texts by CompStrAlbumBrowser).
void SortAlbumList(std::vector<std::unique_ptr<TDBAlbumItem>> &AItems, const TAlbumBrowserTemplateRecord &ARecord,
                   bool AUseSortOrder);
// Compares two items by the template's sort fields (<0, 0, >0).
int CompareAlbumItems(const TDBAlbumItem &A, const TDBAlbumItem &B, const TAlbumBrowserTemplateRecord &ARecord,
                      bool AUseSortOrder);

// The first ACount albums of the list in SortAlbumList's order (list indexes), found without sorting the whole
// list: the page the browser shows while the rest is sorted.
std::vector<size_t> FirstAlbumsInOrder(const std::vector<std::unique_ptr<TDBAlbumItem>> &AItems,
                                       const TAlbumBrowserTemplateRecord &ARecord, bool AUseSortOrder, size_t ACount);
std::vector<size_t> FirstAlbumsInOrder(const std::vector<TDBAlbumItem> &AItems, const TAlbumBrowserTemplateRecord &ARecord,
                                       bool AUseSortOrder, size_t ACount);

// The album columns SortAlbumList's order reads (the template's sort fields and the names a sort-order field falls
// back to, or the sort orders a name field reads under the session's sort-order setting).
QStringList SortColumns(const TAlbumBrowserTemplateRecord &ARecord);

// The query mapping album ids to group values (no filter: the album list filters); empty without a grouping field
// the album translators know.
QString GroupingQuery(const TAlbumBrowserTemplateRecord &ARecord, const TAlbumTreeOptions &AOptions);

TAlbumTree BuildGroupedAlbumTree(const std::vector<TAlbumGroupRow> &ARows,
                                 const std::vector<std::unique_ptr<TDBAlbumItem>> &AItems,
                                 const TAlbumBrowserTemplateRecord &ARecord, const TAlbumTreeOptions &AOptions);
TAlbumTree BuildFlatAlbumList(const std::vector<std::unique_ptr<TDBAlbumItem>> &AItems);

} // namespace tavrin
