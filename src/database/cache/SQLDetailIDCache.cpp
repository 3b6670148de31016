/*
 * Keeps the id lists of track queries, found again by their exact statement text, and drops them
 * by node type or by the tables their text names. Removals by node type also empty the matching
 * lists of the explorer cache, while dropping playlist entries leaves that cache alone.
 */
#include "database/cache/SQLDetailIDCache.h"

#include "core/settings/TavrinSession.h"
#include "database/DatabaseEnvironment.h"
#include "database/cache/MusicExplorerCache.h"

#include <algorithm>

namespace tavrin {

TSQLDetailIDCacheClass &TSQLDetailIDCacheClass::GetInstance()
{
  static TSQLDetailIDCacheClass instance;
  return instance;
}

void TSQLDetailIDCacheClass::AddToCache(const QString &ASQL, const TIntegerList &AIDList,
                                        std::optional<TLibraryStamp> AStamp)
{
  // Later entries do not move the stamp, so it stays that of the earliest read.
  if (FCache.empty())
    FStamp = AStamp;
  auto item = std::make_unique<TSQLCacheIDItem>();
  item->SQL = ASQL;
  item->IDList.Assign(AIDList);
  const int type = DbSession().ActiveMusicExplorerType();
  // A type outside the range, such as -1, is stored as mltNone.
  item->MusicExplorerType = type >= 0 && type < kMusicLibraryTypeCount ? TMusicLibraryType(type) : mltNone;
  FCache.push_back(std::move(item));
}

const TSQLCacheIDItem *TSQLDetailIDCacheClass::GetFromCache(const QString &ASQL) const
{
  // The pointer returned stays valid while entries are appended, as each is allocated on its own,
  // but not once its entry is removed.
  for (const auto &item : FCache)
    if (item->SQL == ASQL)
      return item.get();
  return nullptr;
}

template <typename Pred> void TSQLDetailIDCacheClass::RemoveWhere(Pred APred)
{
  FCache.erase(std::remove_if(FCache.begin(), FCache.end(), [&](const auto &item) { return APred(*item); }),
               FCache.end());
}

void TSQLDetailIDCacheClass::RemovePlaylistEntries()
{
  RemoveWhere([](const TSQLCacheIDItem &item) {
    const QString upper = item.SQL.toUpper();
    return upper.contains(QLatin1String("TBLENTRIES")) || upper.contains(QLatin1String("TBLPLAYLIST"));
  });
}

void TSQLDetailIDCacheClass::RemoveItems(const TMusicLibraryTypes &APreserveTypes)
{
  RemoveWhere([&](const TSQLCacheIDItem &item) { return !APreserveTypes.test(item.MusicExplorerType); });
  TMusicExplorerCache::GetInstance().RemoveItems(APreserveTypes);
}

void TSQLDetailIDCacheClass::RemoveItemsByType(const TMusicLibraryTypes &ATypes)
{
  // The explorer's lists were read from the same rows: they go too.
  if (ATypes.none()) {
    // An empty set would empty nothing in the explorer cache's RemoveItemsByType, so ClearCache is
    // called instead.
    FCache.clear();
    TMusicExplorerCache::GetInstance().ClearCache();
    return;
  }
  RemoveWhere([&](const TSQLCacheIDItem &item) { return ATypes.test(item.MusicExplorerType); });
  TMusicExplorerCache::GetInstance().RemoveItemsByType(ATypes);
}

} // namespace tavrin
