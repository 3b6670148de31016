#pragma once

// A synchronisation to a folder (a player's card, any folder) worked out before the copy: which library file
// goes to which path below the target, which are converted first and under which name, which album pictures come
// along, and which audio files on the target no longer belong there.

#include "SyncPlanning.h"

#include "tags/ToolFileList.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace tavrin {

struct TFolderSyncInputs
{
  const TDeviceSyncTemplate *Template = nullptr;
  // The run's files (TSyncSelection::FilesToAdd), in order.
  QStringList Files;
  // The program's folder for converted copies (SyncTranscodingFolder).
  QString TranscodingFolder;
  // The masks of the audio files looked for on the target.
  QString AudioFilter;
  // The folder names of tracks without an album or an artist.
  QString UnknownArtist, UnknownAlbum;
  // The library's album of a file, -1 outside the library; none: no pictures.
  std::function<int(const QString &AFile)> AlbumIDOf;
  TSyncAudioReader Reader = ReadSyncAudioFacts;
  // How names on the target compare; unset: by the target's file system.
  std::optional<Qt::CaseSensitivity> NameCase;
};

struct TFolderSyncPlan
{
  // One per file whose tags could be read, in the order of the files.
  QList<TSyncFilenameItem> Destinations;
  // The audio files found below the target before the run.
  QStringList TracksOnDevice;
  QList<int> AlbumIDs;
  QList<TAlbumPictureItem> AlbumPictures;
  // The files to convert, for the copy thread.
  TToolFileList Conversions;
  QStringList Log;
  Qt::CaseSensitivity NameCase = Qt::CaseSensitive;
};

TFolderSyncPlan PlanFolderSync(const TFolderSyncInputs &AInputs);

// Removes the audio files found on the target that no destination of the plan names: only files that lie strictly
// inside the target (a link that leads out of it is not followed), then each first-level folder left without a
// file, with its empty sub-folders. Answers what was removed.
QStringList RemoveStrayTargetFiles(const QString &ATarget, const TFolderSyncPlan &APlan);
// Removes each first-level folder of the target that holds no file, with its empty sub-folders (deeper empty
// folders beside files stay); answers the folders removed, each with a trailing "/".
QStringList RemoveEmptyTargetFolders(const QString &ATarget);

} // namespace tavrin
