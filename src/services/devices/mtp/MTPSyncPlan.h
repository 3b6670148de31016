#pragma once

// A synchronisation to a portable player worked out on the player itself before the copy: what its storage holds,
// where each library file goes (artist/album folders or the template's own, below the storage root), which files
// are up to date, which are converted first, which audio files no longer belong there (removed when asked), the
// folders made parents first, and the album pictures that come along. The caller holds the session for the run;
// what is decided goes to the copy thread.

#include "MTPItems.h"

#include "services/devices/sync/SyncPlanning.h"
#include "tags/ToolFileList.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace tavrin {

struct TMTPSyncInputs
{
  const TDeviceSyncTemplate *Template = nullptr;
  // The run's files (TSyncSelection::FilesToAdd), in order.
  QStringList Files;
  // The storage the session works on.
  QString Storage;
  // With the window's delete box: the audio files on the storage that the plan does not name are removed.
  bool DeleteStrays = false;
  // The masks of the audio files that may be removed ("*.mp3;*.flac;"); nothing else on the storage is touched.
  QString AudioFilter;
  // The program's folder for converted copies (SyncTranscodingFolder).
  QString TranscodingFolder;
  // Where the album pictures are made into JPEG files for the player; it must live until the copy has ended.
  QString PictureFolder;
  QString UnknownArtist, UnknownAlbum;
  // The library's album of a file, -1 outside the library; none: no pictures.
  std::function<int(const QString &AFile)> AlbumIDOf;
  // An album's picture file (its thumbnail written out with AThumbnail), empty when it has none.
  std::function<QString(int AAlbumID, bool AThumbnail)> PictureOf;
  TSyncAudioReader Reader = ReadSyncAudioFacts;
};

struct TMTPSyncPlan
{
  QString RootID;
  // What the storage held before the run: its files (with sizes) and folders, "/" paths from the root.
  QList<TMTPFolderItem> DeviceFiles, DeviceFolders;
  // One per file whose tags could be read, in the order of the files; destinations are "/" paths from the root.
  QList<TSyncFilenameItem> Destinations;
  // One per destination folder level, parents first, with the player's id.
  QList<TMTPFolderItem> CreatedFolders;
  // What the copy thread sends, and the pictures after them.
  QList<TMTPFolderItem> CopyList, Pictures;
  // The first folder level of every destination: root folders the copy keeps.
  QStringList PreserveRootFolders;
  QList<TAlbumPictureItem> AlbumPictures;
  TToolFileList Conversions;
  // The paths removed from the player as strays.
  QStringList Removed;
  QStringList Log;
  // What the user is told in a box (a folder that cannot be made); the run goes on.
  QStringList Problems;
};

// Reads the storage, plans, removes the strays (when asked) and makes the folders on the player; EMTPError when
// the player cannot be read.
TMTPSyncPlan PrepareMTPSync(mtp::TMTPDeviceSession &ADevice, const TMTPSyncInputs &AInputs);

} // namespace tavrin
