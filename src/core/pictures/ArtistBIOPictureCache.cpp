/*
 * Gathers a biography and a picture file for each artist, then writes them out through a writer in
 * one pass. AddItem fills whichever of the two is still unset, so a later call completes an item
 * but never overwrites it. The public methods hold FLock from start to end.
 */
#include "core/pictures/ArtistBIOPictureCache.h"

namespace tavrin {

// The caller must hold FLock; QMutex is not recursive by default, so locking here again would
// deadlock.
TArtistBIOPictureItem *TArtistBIOPictureCache::Find(const QString &AArtist) const
{
  for (const auto &item : FItemList)
    if (item->FArtist == AArtist)
      return item.get();
  return nullptr;
}

void TArtistBIOPictureCache::AddItem(const QString &AArtist, const QString &AFilename, const QString &ABiography)
{
  QMutexLocker lock(&FLock);
  TArtistBIOPictureItem *item = Find(AArtist);
  if (!item) {
    auto fresh = std::make_unique<TArtistBIOPictureItem>();
    fresh->FArtist = AArtist;
    item = fresh.get();
    FItemList.push_back(std::move(fresh));
  }
  if (!item->FHasBiography) {
    item->FBiography = ABiography;
    item->FHasBiography = !ABiography.isEmpty();
  }
  if (!item->FHasArtistPicture) {
    item->FPictureFile = AFilename;
    item->FHasArtistPicture = !AFilename.isEmpty();
  }
}

void TArtistBIOPictureCache::ApplyToDatabase(TAdoConnection *ADataset, IArtistBIOPictureWriter &AWriter)
{
  QMutexLocker lock(&FLock);
  // The writer runs under FLock, so it must not call back into this cache.
  for (const auto &item : FItemList) {
    if (!item->FBiography.isEmpty())
      AWriter.AddMIBArtistBiography(item->FArtist, item->FBiography, ADataset);
    if (!item->FPictureFile.isEmpty())
      AWriter.AddMIBArtistPicture(item->FArtist, item->FPictureFile, ADataset);
  }
  FItemList.clear();
}

int TArtistBIOPictureCache::Count() const
{
  QMutexLocker lock(&FLock);
  return int(FItemList.size());
}

std::unique_ptr<TArtistBIOPictureItem> TArtistBIOPictureCache::FindItem(const QString &AArtist) const
{
  QMutexLocker lock(&FLock);
  const TArtistBIOPictureItem *item = Find(AArtist);
  // Copied under the lock, so the result outlives the clearing in ApplyToDatabase.
  return item ? std::make_unique<TArtistBIOPictureItem>(*item) : nullptr;
}

} // namespace tavrin
