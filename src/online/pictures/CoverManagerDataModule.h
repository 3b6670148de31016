#pragma once

// A view's own album thumbnails by album id: a cache of ready-scaled thumbnails, and a missing one read from its
// album row and decoded in a worker of its own, one album at a time. A lookup that misses starts the load (unless
// one runs: then the lookup is dropped and a later one asks again) and answers nothing; the owner hears by its
// callback that the thumbnail has come and repaints. The main thread only adds the decoded image to the cache.
//
//   TCoverManagerDataModule thumbnails;
//   thumbnails.SetImageCachedCallback([view](TCoverManagerDataModule &) { view->update(); });
//   if (const TTavrinImageCacheItem *item = thumbnails.GetVisibleImageItemByIDCacheData(id)) draw item->Image;

#include "platform/ado/AdoTypes.h"
#include "ui/pictures/TavrinImageCacheController.h"

#include <QImage>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

class TFunctionThread;

class TCoverManagerDataModule
{
public:
  // The cache's size from PREFS_ThumbnailCacheMax, the thumbnails fitted into the session's thumbnail size.
  TCoverManagerDataModule();
  ~TCoverManagerDataModule();
  TCoverManagerDataModule(const TCoverManagerDataModule &) = delete;
  TCoverManagerDataModule &operator=(const TCoverManagerDataModule &) = delete;

  // The capacity: AMax, but never below the 170 x 144 cells the desktop holds.
  void SetCacheSize(int AMax);
  static int ScreenMinimum();
  int CacheSize() const { return FCache.MaxCache(); }

  // The cached thumbnail; when it is missing (and AUseCache) a load starts and nothing is answered.
  const TTavrinImageCacheItem *GetVisibleImageItemByID(int AAlbumID, bool AUseCache);
  const TTavrinImageCacheItem *GetVisibleImageItemByIDCacheData(int AAlbumID);
  // Reads the album's thumbnail again at once (decoded in a worker the caller waits for), without the callback.
  void ForceCacheItem(int AAlbumID);
  // Drops the album's thumbnail; a cache of one item is emptied whole.
  void RemoveItemFromCache(int AAlbumID);
  void RefreshData() { FCache.Flush(); }
  // Called when a background load has ended (also when it found no picture).
  void SetImageCachedCallback(std::function<void(TCoverManagerDataModule &)> ACallback);
  // Comparison mode: loads read through these connection settings instead of the session's.
  void SetCustomConnection(const TAdoConnectParams &AParams) { FCustom = AParams; }
  void SetDBCompParams() { FComparison = true; }
  // Artist mode: the thumbnails are the artists' (by artist id) from their rows.
  void SetArtistMode(bool AArtists) { FArtists = AArtists; }
  // Ends a running load and waits for it.
  void KillThread();
  QString CacheStatistics() const { return FCache.Statistics(); }

  bool Loading() const { return FThread != nullptr; }
  int ActiveID() const { return FActiveID; }
  int Box() const { return FBox; }
  TTavrinImageCacheController &Cache() { return FCache; }

private:
  void StartLoad(int AAlbumID);
  std::optional<TAdoConnectParams> LoadParams() const;
  // In the worker: the album row's picture, decoded and fitted; nothing when the row cannot be read.
  static std::optional<QImage> ReadThumbnail(const std::optional<TAdoConnectParams> &AParams, int AAlbumID, int ABox,
                                             bool AArtists);

  TTavrinImageCacheController FCache;
  int FBox = 128;
  int FActiveID = -1;
  std::unique_ptr<TFunctionThread> FThread;
  std::shared_ptr<std::optional<QImage>> FLoaded;
  std::function<void(TCoverManagerDataModule &)> FCallback;
  bool FSuppress = false;
  bool FComparison = false;
  bool FArtists = false;
  TAdoConnectParams FCustom;
};

} // namespace tavrin
