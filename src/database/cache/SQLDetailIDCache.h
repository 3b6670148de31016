#pragma once

#include "foundation/IntegerList.h"
#include "database/explorer/MusicLibraryTypes.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tavrin {

// The track ids one track-list query gave, with the explorer node type active when they were stored.
struct TSQLCacheIDItem
{
  TIntegerList IDList;
  QString SQL;
  TMusicLibraryType MusicExplorerType = mltNone;
};

// What the library held when a list was read: its row count and newest id. Another process adding or removing
// rows changes it, so a cache filled under another stamp is stale.
struct TLibraryStamp
{
  int64_t Rows = 0;
  int64_t NewestID = 0;
  bool operator==(const TLibraryStamp &) const = default;
};

// The track ids of track-list queries already run, so that a view showing the same node again need not run its
// query. Main thread only.
class TSQLDetailIDCacheClass
{
public:
  static TSQLDetailIDCacheClass &GetInstance();

  // Appends an entry under the session's active explorer node type; an entry of the same text is not looked for.
  // AStamp is the library as read before the ids; it is kept when the entry is the first one.
  void AddToCache(const QString &ASQL, const TIntegerList &AIDList, std::optional<TLibraryStamp> AStamp = {});
  // The library as it was when the oldest entry was read; nothing when the cache is empty or it was not read.
  std::optional<TLibraryStamp> Stamp() const { return FCache.empty() ? std::nullopt : FStamp; }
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
  std::optional<TLibraryStamp> FStamp;
};

} // namespace tavrin
