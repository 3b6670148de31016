/*
 * Puts a picture file into an album's database row as JPEG data and refreshes the caches that hold
 * the album. The picture is prepared before the database is queried, so a refused file costs no
 * query. The row is then checked and, if allowed, written; the caches come last so that they read
 * the new state.
 */
#include "database/AlbumPictureStore.h"

#include "core/global/Z9Global.h"
#include "core/pictures/AlbumPictureCacheManager.h"
#include "core/pictures/PictureScaler.h"
#include "core/settings/RegTavrin.h"
#include "database/DatabaseConnection.h"
#include "platform/ado/AdoConnection.h"
#include "database/cache/AlbumInformationCache.h"
#include "foundation/IntegerList.h"

#include <QMetaType>
#include <QVariant>

namespace tavrin {

std::optional<TAlbumPictureStore> RefusedPicture(TPictureVerdict AVerdict)
{
  switch (AVerdict) {
  case TPictureVerdict::Made:
    return std::nullopt;
  case TPictureVerdict::TooSmall:
    return TAlbumPictureStore::TooSmall;
  case TPictureVerdict::TooLarge:
    return TAlbumPictureStore::TooLarge;
  case TPictureVerdict::Unreadable:
    break;
  }
  // Reached by Unreadable and by a value outside the enum, so an unknown verdict refuses the
  // picture instead of passing it.
  return TAlbumPictureStore::Unreadable;
}

TAlbumPictureStore StoreAlbumPictureFile(TAdoConnection &ACon, const QString &AFilename, int AAlbumID, bool AOverwrite,
                                         bool AStorePath, const QColor &ABackground)
{
  const TNormalisedPicture picture =
      NormalisePictureFile(AFilename, 128, ABackground, false, int(Glo()->Reg()->DBE_ThumbnailQuality()));
  if (const std::optional<TAlbumPictureStore> refused = RefusedPicture(picture.Verdict))
    return *refused;
  const bool exists = ACon.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblAlbums WHERE album_id = ?"), {AAlbumID}).toInt() > 0;
  if (!exists)
    return TAlbumPictureStore::NoAlbum;
  // Counts rows whose picture is NULL, so 0 means a picture is present. A missing album would
  // count 0 as well, which is why existence is tested first.
  const bool hasPicture =
      ACon.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblAlbums WHERE album_id = ? AND AlbumPicture IS NULL"), {AAlbumID})
          .toInt() == 0;
  if (hasPicture && !AOverwrite) {
    // Nothing is written, but what the views hold of the album is read again.
    RecacheAlbumEntries(ACon, AAlbumID);
    return TAlbumPictureStore::Kept;
  }
  try {
    // With AStorePath false a null is bound, which clears a path left from an earlier picture.
    ACon.Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicture = ?, AlbumPicturePath = ? WHERE album_id = ?"),
                 {picture.Jpeg, AStorePath ? QVariant(AFilename) : QVariant(QMetaType(QMetaType::QString)), AAlbumID});
  } catch (const std::exception &) {
    return TAlbumPictureStore::Failed;
  }
  RecacheAlbumEntries(ACon, AAlbumID);
  return TAlbumPictureStore::Stored;
}

void RecacheAlbumEntries(TAdoConnection &ACon, int AAlbumID)
{
  TAlbumPictureCacheManager::GetInstance().CacheAlbumEntry(ACon, AAlbumID);
  TAlbumInformationCache::GetInstance().Recache(TIntegerList{AAlbumID}, &ACon);
}

} // namespace tavrin
