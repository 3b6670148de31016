#pragma once

#include "foundation/IntegerList.h"
#include "database/explorer/MusicLibraryTypes.h"

#include <QString>

#include <memory>
#include <vector>

namespace tavrin {

// The track ids one track-list query gave, with the explorer node type active when they were stored.
struct TSQLCacheIDItem
{
  TIntegerList IDList;
  QString SQL;
  TMusicLibraryType MusicExplorerType = mltNone;
};

// The track ids of track-list queries already run, so that a view showing the same node again need not run its
// query. Main thread only.
class TSQLDetailIDCacheClass
{
public:
  static TSQLDetailIDCacheClass &GetInstance();

  // Appends an entry under the session's active explorer node type; an entry of the same text is not looked for.
  void AddToCache(const QString &ASQL, const TIntegerList &AIDList);
  // The oldest entry of exactly that text, or nothing.
  const TSQLCacheIDItem *GetFromCache(const QString &ASQL) const;
  void ClearCache() { FCache.clear(); }
  // Drops the entries of queries over playlists.
  void RemovePlaylistEntries();
  // Drops the entries whose node type is not kept; an empty set drops every entry.
  void RemoveItems(const TMusicLibraryTypes &APreserveTypes);
  // Drops the entries of those node types; an empty set drops every entry.
  void RemoveItemsByType(const TMusicLibraryTypes &ATypes);
  int Count() const { return int(FCache.size()); }

private:
  template <typename Pred> void RemoveWhere(Pred APred);

  std::vector<std::unique_ptr<TSQLCacheIDItem>> FCache;
};

} // namespace tavrin
