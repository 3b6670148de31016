/*
 * Reads the distinct values behind the explorer's groupings from the database and keeps one text
 * list for each kept node type. EnsureCache skips a type that is already cached and otherwise goes
 * to FillItem, which copies the filter, the mount point source and the slot's generation under the
 * lock, queries without it, and takes it again to store the result. Emptying a slot raises its
 * generation, which FillItem compares before storing. The connection comes with the caller's
 * context, so none is held here. FLock is not recursive: a method holding it must not call another
 * that takes it.
 */
#include "database/cache/MusicExplorerCache.h"

#include "base/Exception.h"
#include "foundation/Journal.h"
#include "core/helpers/NameCollator.h"
#include "foundation/Paths.h"
#include "core/events/TavrinBaseEventManager.h"
#include "database/DatabaseSchema.h"
#include "database/SQLLike.h"
#include "database/explorer/CustomBrowserViewHelper.h"
#include "platform/ado/AdoConnection.h"

#include <QFile>
#include <QMutexLocker>
#include <QSet>

namespace tavrin {

namespace {

// Both readers call this first, so a context without a connection raises before a statement is
// built.
TAdoConnection &CacheConnectionOf(const TExplorerContext &AContext)
{
  if (!AContext.Connection)
    throw Exception(QStringLiteral("Filling the music explorer cache needs the database."));
  return *AContext.Connection;
}

bool IsFirstLetterType(TMusicLibraryType AType)
{
  return AType == mltArtistFirstLetter || AType == mltAlbumFirstLetter || AType == mltTitleFirstLetter ||
         AType == mltAlbumArtistFirstLetter;
}

// A decade as a whole number: MySQL gives the division as a decimal ("198.0000").
QString WholeNumber(const QVariant &AValue)
{
  // "198.0000" parses to 198.0 and comes out as "198". A value that is no number, such as NULL,
  // fails the conversion and keeps its own text.
  bool ok = false;
  const double d = AValue.toString().toDouble(&ok);
  return ok ? QString::number(qRound64(d)) : AValue.toString();
}

// The mount points as they are now ("/" alone when they cannot be read).
QStringList CurrentMountPoints()
{
  QFile file(QStringLiteral("/proc/self/mountinfo"));
  // A file of the proc file system has no size: read to its end.
  if (!file.open(QIODevice::ReadOnly))
    return {QStringLiteral("/")};
  return paths::MountPoints(file.readAll());
}

} // namespace

TMusicExplorerCache::TMusicExplorerCache() : FMountPoints(&CurrentMountPoints)
{
  // Each kept type gets its slot here and none is added or removed later. A failed look-up
  // therefore means a type that is not kept, and CacheFilled can simply walk the map.
  for (TMusicLibraryType t : CacheTypeOrder())
    FCache[t].Item.CacheType = t;
}

TMusicExplorerCache &TMusicExplorerCache::GetInstance()
{
  static TMusicExplorerCache instance;
  return instance;
}

const QList<TMusicLibraryType> &TMusicExplorerCache::CacheTypeOrder()
{
  static const QList<TMusicLibraryType> order = {
      mltPath,          mltArtistFirstLetter, mltAlbumArtistFirstLetter, mltAlbumFirstLetter, mltTitleFirstLetter,
      mltGenreCategory, mltRelYearDecade,     mltRecYearDecade,          mltPublisher,        mltGrouping};
  return order;
}

bool TMusicExplorerCache::IsCacheType(TMusicLibraryType AType)
{
  return CacheTypeOrder().contains(AType);
}

std::optional<TMusicExplorerCacheItem> TMusicExplorerCache::GetCacheItem(TMusicLibraryType AType) const
{
  QMutexLocker lock(&FLock);
  const auto it = FCache.find(AType);
  if (it == FCache.end())
    return std::nullopt;
  return it->second.Item;
}

bool TMusicExplorerCache::IsCached(TMusicLibraryType AType) const
{
  QMutexLocker lock(&FLock);
  const auto it = FCache.find(AType);
  return it != FCache.end() && it->second.Item.Cached;
}

bool TMusicExplorerCache::CacheFilled() const
{
  QMutexLocker lock(&FLock);
  for (const auto &[type, slot] : FCache)
    if (!slot.Item.Cached)
      return false;
  return true;
}

QStringList TMusicExplorerCache::DrivesCache() const
{
  QMutexLocker lock(&FLock);
  return FDrivesCache;
}

void TMusicExplorerCache::EnsureCache(TMusicLibraryType AType, const TExplorerContext &AContext)
{
  // IsCached releases the lock before the fill starts, so two threads can both pass this test and
  // fill the same type. Storing does not raise the generation, so the later list then replaces the
  // earlier one.
  if (!IsCacheType(AType) || IsCached(AType))
    return;
  FillItem(AType, AContext);
}

bool TMusicExplorerCache::FillItem(TMusicLibraryType AType, const TExplorerContext &AContext)
{
  quint64 generation = 0;
  TSQLCondition filter;
  std::function<QStringList()> mountPoints;
  {
    QMutexLocker lock(&FLock);
    const auto it = FCache.find(AType);
    if (it == FCache.end())
      return false;
    // SetFilter changes the filter and the generations in one locked stretch, and both are copied
    // in one here, so a fill cannot pair the old filter with a new generation.
    generation = it->second.Generation;
    filter = FFilter;
    mountPoints = FMountPoints;
  }

  QStringList values, drives;
  if (AType == mltPath) {
    // Outside the try below, so a failing folder query reaches the caller with the slot unchanged.
    // The mount point source runs without the lock and does not hold up readers.
    values = InternalCachePaths(AContext, filter, mountPoints(), drives);
  } else {
    try {
      values = InternalCacheItems(AContext, AType, filter);
    } catch (const std::exception &e) {
      // The level is built from the database when it is expanded; a later fill tries again.
      AddToLog(QStringLiteral("Music explorer cache: the values of node type %1 could not be read: %2")
                   .arg(int(AType))
                   .arg(QString::fromUtf8(e.what())),
               elError);
      return false;
    }
  }

  {
    QMutexLocker lock(&FLock);
    TSlot &slot = FCache[AType];
    // A fill that began at generation 3 finds 4 here if the slot was emptied meanwhile, and its
    // list is dropped. Without this test, rows of the old filter would be marked as cached.
    if (slot.Generation != generation)
      return false;
    slot.Item.Cache = std::move(values);
    slot.Item.Cached = true;
    if (AType == mltPath)
      FDrivesCache = std::move(drives);
  }
  // Emitted after the lock is released: a directly connected receiver may call GetCacheItem, which
  // would otherwise wait forever on the mutex its own thread holds.
  Q_EMIT ItemCached(int(AType));
  return true;
}

// The caller holds FLock. The generation rises even when the slot is already empty, since a fill
// for it may be under way.
void TMusicExplorerCache::EmptyLocked(TSlot &ASlot)
{
  ASlot.Item.Cache.clear();
  ASlot.Item.Cached = false;
  ++ASlot.Generation;
}

void TMusicExplorerCache::ClearCache()
{
  QMutexLocker lock(&FLock);
  for (auto &[type, slot] : FCache)
    EmptyLocked(slot);
}

void TMusicExplorerCache::RemoveItems(const TMusicLibraryTypes &APreserveTypes)
{
  QMutexLocker lock(&FLock);
  for (auto &[type, slot] : FCache)
    if (!APreserveTypes.test(type))
      EmptyLocked(slot);
}

void TMusicExplorerCache::RemoveItemsByType(const TMusicLibraryTypes &ATypes)
{
  QMutexLocker lock(&FLock);
  for (auto &[type, slot] : FCache)
    if (ATypes.test(type))
      EmptyLocked(slot);
}

void TMusicExplorerCache::SetFilter(const TSQLCondition &AFilter)
{
  {
    QMutexLocker lock(&FLock);
    if (AFilter == FFilter)
      return;
    FFilter = AFilter;
    for (auto &[type, slot] : FCache)
      EmptyLocked(slot);
  }
  // Cast outside the locked block, so that a handler run at once can call back into the cache.
  ApplicationEventManager().CastNotification(heRestartMECacheThread, -1);
}

TSQLCondition TMusicExplorerCache::Filter() const
{
  QMutexLocker lock(&FLock);
  return FFilter;
}

void TMusicExplorerCache::SetMountPointsSource(std::function<QStringList()> ASource)
{
  QMutexLocker lock(&FLock);
  // An empty function restores the system's mount points, as calling it in FillItem would throw.
  // The drive list already kept stays until the next folder fill.
  FMountPoints = ASource ? std::move(ASource) : std::function<QStringList()>(&CurrentMountPoints);
}

QStringList TMusicExplorerCache::InternalCacheItems(const TExplorerContext &AContext, TMusicLibraryType AType,
                                                    const TSQLCondition &AFilter)
{
  TAdoConnection &con = CacheConnectionOf(AContext);
  const TSQLCondition statement = TCustomBrowserViewHelper::DistinctValuesStatement(AContext, AType, AFilter);
  const bool decade = AType == mltRecYearDecade || AType == mltRelYearDecade;
  QStringList values;
  // Used for first letters only; the other types rely on the statement for distinct values.
  QSet<QString> letters;
  for (auto rs = con.Query(statement.SQL, statement.Values); !rs->Eof(); rs->MoveNext()) {
    const QVariant v = rs->Field(0);
    if (IsFirstLetterType(AType)) {
      // "a" and "A" are two rows where the engine compares case: one letter node.
      const QString letter = v.toString().toUpper();
      // Rows "a", "B" and "A" give "A" and "B": the third is already in the set.
      if (!letters.contains(letter)) {
        letters.insert(letter);
        values << letter;
      }
    } else if (decade)
      values << WholeNumber(v);
    else
      values << v.toString();
  }
  if (IsFirstLetterType(AType)) {
    // The engines order the letters by their own collations (SQLite by code point, so "Z" before "a" and "É";
    // MariaDB by Unicode rules): one order for both, as the program sorts names.
    SortNames(values);
  }
  // Appended after the sort, so the name stands last and not among the letters. An empty name
  // skips the extra query.
  if (AType == mltAlbumArtistFirstLetter && !AContext.VariousArtists.isEmpty() &&
      DatabaseContainsVariousArtistsAlbums(con, AContext.VariousArtists))
    values << AContext.VariousArtists;
  return values;
}

QStringList TMusicExplorerCache::InternalCachePaths(const TExplorerContext &AContext, const TSQLCondition &AFilter,
                                                    const QStringList &AMountPoints, QStringList &ADrivesCache)
{
  TAdoConnection &con = CacheConnectionOf(AContext);
  const TSQLCondition statement = TCustomBrowserViewHelper::DistinctPathsStatement(AContext, AFilter);
  QStringList folders;
  ADrivesCache.clear();
  QSet<QString> seen;
  for (auto rs = con.Query(statement.SQL, statement.Values); !rs->Eof(); rs->MoveNext()) {
    const QString folder = rs->Field(0).toString();
    folders << folder;
    // A relative folder (an old Windows path) lies on no mounted volume.
    if (!folder.startsWith(QLatin1Char('/')))
      continue;
    // Two folders on one mount point add a single drive, placed where the first of them came. A
    // relative folder is in the folder list but adds no drive.
    const QString key = paths::MountPointOf(folder, AMountPoints);
    if (!seen.contains(key)) {
      seen.insert(key);
      ADrivesCache << key;
    }
  }
  return folders;
}

bool TMusicExplorerCache::DatabaseContainsVariousArtistsAlbums(TAdoConnection &AConnection,
                                                               const QString &AVariousArtists)
{
  // Only the column operand is put into the text; the name is bound, so quotes in it need no
  // escaping.
  const QString sql =
      QStringLiteral("SELECT COUNT(album_id) FROM tblAlbums WHERE %1 = ?")
          .arg(sqllike::CaseInsensitiveOperand(schema::EngineOf(AConnection), QStringLiteral("AlbumArtist")));
  return AConnection.Scalar(sql, {AVariousArtists}).toInt() > 0;
}

} // namespace tavrin
