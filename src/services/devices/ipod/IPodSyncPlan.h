#pragma once

// A synchronisation to an iPod worked out before the copy: every readable file of the run offered to the copy
// thread under its name on the device, the ones converted first (unless their converted form is on the device
// already, by the tags the device keeps), the album pictures that come along, and which device tracks matched.

#include "services/devices/ipod/IPodSyncMatch.h"
#include "services/devices/sync/SyncPlanning.h"

#include "tags/ToolFileList.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace tavrin {

struct TIpodSyncInputs
{
  const TDeviceSyncTemplate *Template = nullptr;
  // The run's files (TSyncSelection::FilesToAdd), in order.
  QStringList Files;
  // The program's folder for converted copies.
  QString TranscodingFolder;
  // The library's album of a file, -1 outside the library; none: no pictures.
  std::function<int(const QString &AFile)> AlbumIDOf;
  // Called on the plan's reading threads, several at once.
  TSyncAudioReader Reader = ReadSyncAudioFacts;
  // The device's tracks (ReadIpodTracks), in its order.
  QList<TIPodTrack> DeviceTracks;
};

struct TIpodSyncPlan
{
  // One per file whose tags could be read, in the order of the files.
  QList<TSyncFilenameItem> Destinations;
  // The device's tracks, those a converted file matched marked IncludedInSync.
  QList<TIPodTrack> DeviceTracks;
  QList<TAlbumPictureItem> AlbumPictures;
  // The files to convert, for the copy thread.
  TToolFileList Conversions;
  QStringList Log;
};

TIpodSyncPlan PlanIpodSync(TIpodSyncInputs AInputs);

} // namespace tavrin
