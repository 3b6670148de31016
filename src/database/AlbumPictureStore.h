#pragma once

// Storing a picture file as an album's picture: the file sized from its header, decoded and scaled into a
// 128 x 128 JPEG, written into the album's row, and the album's entries in the picture and fact caches read again.
// Any thread, through the connection given (a worker's own: the decode is no work for the main thread).

#include "core/pictures/PictureScaler.h"

#include <QColor>
#include <QString>

#include <optional>

namespace tavrin {

class TAdoConnection;

// What storing a picture file as an album's picture came to.
enum class TAlbumPictureStore {
  Stored,      // the album has the new picture
  Kept,        // the album had a picture and overwriting was off: nothing changed
  NoAlbum,     // no such album
  Unreadable,  // the file is no picture
  TooSmall,    // 24 pixels or fewer: ignored
  TooLarge,    // over the size limit: refused (message 242 when verbose)
  Failed       // the database refused the change
};

// The store result of a picture file refused on the way (nothing for one that was made).
std::optional<TAlbumPictureStore> RefusedPicture(TPictureVerdict AVerdict);

// AStorePath keeps the file's path as the album's original picture (else the path is emptied); ABackground fills
// what the picture leaves of its square.
TAlbumPictureStore StoreAlbumPictureFile(TAdoConnection &ACon, const QString &AFilename, int AAlbumID, bool AOverwrite,
                                         bool AStorePath, const QColor &ABackground);

// The album's entries in the picture and fact caches read again through ACon.
void RecacheAlbumEntries(TAdoConnection &ACon, int AAlbumID);

} // namespace tavrin
