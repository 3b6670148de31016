#pragma once

// The distinct values of the large music explorer groupings (folders, first letters, genre categories,
// decades, publishers, groupings), one list per node type, and the drives that hold music. Filled at idle time
// by the explorer cache thread or on demand, under the explorer's filter, and emptied when the library changes.
// One lock guards everything; a filler reads its rows into a list of its own and replaces the item under the
// lock, so a reader sees the old or the new complete list. Readers get copies.

#include "core/helpers/SQLCondition.h"
#include "database/explorer/MusicLibraryTypes.h"

#include <QMutex>
#include <QObject>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>

namespace tavrin {

class TAdoConnection;
struct TExplorerContext;

struct TMusicExplorerCacheItem
{
  TMusicLibraryType CacheType = mltNone;
  QStringList Cache;  // in query order
  bool Cached = false;
};

class TMusicExplorerCache : public QObject
{
  Q_OBJECT

public:
  static TMusicExplorerCache &GetInstance();

  // The kept node types, in the order the cache thread fills them (folders first, as the default roots need).
  static const QList<TMusicLibraryType> &CacheTypeOrder();
  static bool IsCacheType(TMusicLibraryType AType);

  // A copy of the item of a kept type; nothing for another type.
  std::optional<TMusicExplorerCacheItem> GetCacheItem(TMusicLibraryType AType) const;
  bool IsCached(TMusicLibraryType AType) const;
  // Every item cached.
  bool CacheFilled() const;
  // The mount points that hold the cached folders, each once, in folder order.
  QStringList DrivesCache() const;

  // Fills the item of a kept type over the context's connection when it is not cached yet. A failing folder
  // query raises; a failing value query leaves the item not cached.
  void EnsureCache(TMusicLibraryType AType, const TExplorerContext &AContext);
  // Fills the item whatever its state (the cache thread); answers whether the item was stored. A fill that
  // the cache was emptied or refiltered under is dropped, so no list of an old filter or library is kept.
  bool FillItem(TMusicLibraryType AType, const TExplorerContext &AContext);

  // Empties every item; the drive list stays.
  void ClearCache();
  // Empties every item whose type is not in the set; with an empty set, every item.
  void RemoveItems(const TMusicLibraryTypes &APreserveTypes);
  // Empties every item whose type is in the set.
  void RemoveItemsByType(const TMusicLibraryTypes &ATypes);

  // A condition of the explorer's filter panel, with its values bound. A new one empties the cache and casts
  // heRestartMECacheThread so that the cache thread starts over; the same one changes nothing.
  void SetFilter(const TSQLCondition &AFilter);
  TSQLCondition Filter() const;

  // Where the mount points come from (the system's by default; tests give their own).
  void SetMountPointsSource(std::function<QStringList()> ASource);

  // The rows of one kept type other than the folders: the values as text, first letters upper-cased, decades
  // as whole numbers, the various-artists name after the album-artist letters when such albums exist.
  static QStringList InternalCacheItems(const TExplorerContext &AContext, TMusicLibraryType AType,
                                        const TSQLCondition &AFilter);
  // The distinct folders of the tracks, and in ADrivesCache the mount point of each, each once.
  static QStringList InternalCachePaths(const TExplorerContext &AContext, const TSQLCondition &AFilter,
                                        const QStringList &AMountPoints, QStringList &ADrivesCache);
  // Whether any album row names the various artists as its album artist (letter case aside).
  static bool DatabaseContainsVariousArtistsAlbums(TAdoConnection &AConnection, const QString &AVariousArtists);

Q_SIGNALS:
  // An item became cached (cast from whichever thread filled it).
  void ItemCached(int AType);

private:
  TMusicExplorerCache();

  struct TSlot
  {
    TMusicExplorerCacheItem Item;
    quint64 Generation = 0;  // counts the emptyings, so that a fill begun before one is dropped
  };
  void EmptyLocked(TSlot &ASlot);

  mutable QMutex FLock;
  std::map<TMusicLibraryType, TSlot> FCache;
  QStringList FDrivesCache;
  TSQLCondition FFilter;
  std::function<QStringList()> FMountPoints;
};

} // namespace tavrin
