#include "services/devices/ipod/IPodSyncPlan.h"

#include "foundation/Paths.h"

#include <QFileInfo>
#include <QSet>

namespace tavrin {

TIpodSyncPlan PlanIpodSync(TIpodSyncInputs AInputs)
{
  TIpodSyncPlan plan;
  const TDeviceSyncTemplate &t = *AInputs.Template;
  const QStringList extensions =
      SyncExtensions(t.SupportedFileFormats.isEmpty() ? QString::fromLatin1(kDefaultIPodFormats) : t.SupportedFileFormats);
  plan.Log << QStringLiteral("Extensions: ") << extensions.join(QLatin1Char('\n'));
  plan.DeviceTracks = std::move(AInputs.DeviceTracks);
  plan.Log << QStringLiteral("1. Get Tracks On Device");
  for (int i = 0; i < plan.DeviceTracks.size(); ++i) {
    const TIPodTrack &d = plan.DeviceTracks[i];
    plan.Log << QStringLiteral("iTrack %1: %2 %3 %4 %5/%6 %7 %8 %9")
                    .arg(i)
                    .arg(d.Artist, d.Title, d.Album)
                    .arg(d.TrackNumber)
                    .arg(d.TotalTracks)
                    .arg(d.Length)
                    .arg(d.ID)
                    .arg(d.FileSize);
  }

  plan.Log << QStringLiteral("2. Build result list");
  const QString target = paths::WithTrailingSlash(t.DevicePath);
  // The tags each converted file is matched by, read once with the file.
  QList<std::optional<TIpodMatchTags>> matchTags;
  QSet<int> albums;
  for (const QString &file : AInputs.Files) {
    TIpodMatchTags tags;
    if (!ReadIpodMatchTags(file, tags))
      continue;
    const bool transcode = NeedsTranscoding(t, file, extensions, AInputs.Reader);
    QString name = paths::NameOf(file);
    if (transcode)
      name = QFileInfo(name).completeBaseName() + SyncTargetExtension(t.EncodingMode);
    TSyncFilenameItem item;
    item.CurrentFilename = file;
    item.DestinationFilename = target + name;
    item.TranscodeItem = transcode;
    item.CopyItem = true;
    if (AInputs.AlbumIDOf) {
      const int album = AInputs.AlbumIDOf(file);
      if (album != -1 && !albums.contains(album)) {
        albums.insert(album);
        TAlbumPictureItem picture;
        picture.SourceFile = file;
        picture.SourcePath = paths::WithTrailingSlash(paths::FolderOf(file));
        picture.AlbumID = album;
        plan.AlbumPictures << picture;
        plan.Log << QStringLiteral("FoundPicture: %1, id: %2").arg(picture.SourcePath).arg(album);
      }
    }
    std::optional<TIpodMatchTags> match;
    if (transcode)
      match = tags;
    plan.Destinations << item;
    matchTags << match;
  }

  TIpodTrackIndex index(plan.DeviceTracks);
  QStringList planned;
  QSet<QString> plannedKeys;
  for (int i = 0; i < plan.Destinations.size(); ++i) {
    TSyncFilenameItem &item = plan.Destinations[i];
    if (!item.CopyItem || !item.TranscodeItem)
      continue;
    if (matchTags[i] && index.MatchIpodTrack(*matchTags[i], &plan.Log)) {
      item.CopyItem = false;
      plan.Log << QStringLiteral("Transcode Item(fileexists): ") + item.CurrentFilename;
      continue;
    }
    // The converted copy's name is unique in the run: two sources of one name in two folders stay two files.
    const TPlannedCopy copy = PlanConvertedCopy(AInputs.TranscodingFolder, item.CurrentFilename,
                                                SyncTargetExtension(t.EncodingMode), true, planned, &plannedKeys);
    plan.Conversions.AddFile(item.CurrentFilename, -1, false);
    item.SourceFilename = item.CurrentFilename;
    item.CurrentFilename = copy.File;
    plan.Log << QStringLiteral("Transcode Item: ") + item.DestinationFilename;
  }
  return plan;
}

} // namespace tavrin
