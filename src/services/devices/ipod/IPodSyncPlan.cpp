/*
 * Builds the whole plan of a run in two passes over data read in parallel. Threads read the tags
 * and the need for conversion while the device's tracks are logged; the first pass then makes a
 * destination for each readable file and collects album pictures. The second pass looks only at
 * files to be converted, dropping those the device already has and queuing the rest. Nothing is
 * copied or converted here.
 */
#include "services/devices/ipod/IPodSyncPlan.h"

#include "foundation/Paths.h"
#include "libraryupdate/TagReadAhead.h"

#include <QFileInfo>
#include <QSet>

namespace tavrin {

TIpodSyncPlan PlanIpodSync(TIpodSyncInputs AInputs)
{
  TIpodSyncPlan plan;
  // Template must be set: it is dereferenced without a check, and the reading threads use it too.
  const TDeviceSyncTemplate &t = *AInputs.Template;
  const QStringList extensions =
      SyncExtensions(t.SupportedFileFormats.isEmpty() ? QString::fromLatin1(kDefaultIPodFormats) : t.SupportedFileFormats);
  // The tags each converted file is matched by, read once with the file. The files are read on several threads
  // while the device's tracks are logged and indexed, and taken all at once (their records are small).
  struct TReadFile
  {
    bool Read = false;
    bool Transcode = false;
    TIpodMatchTags Tags;
  };
  TTagReadAhead<TReadFile> reader(
      int(AInputs.Files.size()), DefaultTagReaderThreads(), int(AInputs.Files.size()),
      [&](int AIndex, TQWJAudioFile &AFile) {
        TReadFile read;
        const QString &file = AInputs.Files.at(AIndex);
        read.Read = ReadIpodMatchTags(AFile, file, read.Tags);
        if (read.Read)
          read.Transcode = NeedsTranscoding(t, file, extensions, AInputs.Reader);
        return read;
      });
  plan.Log << QStringLiteral("Extensions: ") << extensions.join(QLatin1Char('\n'));
  // The reading threads may still be running, but they touch only Files, Reader and the template,
  // so the track list can be moved out under them.
  plan.DeviceTracks = std::move(AInputs.DeviceTracks);
  plan.Log << QStringLiteral("1. Get Tracks On Device");
  for (int i = 0; i < plan.DeviceTracks.size(); ++i) {
    const TIPodTrack &d = plan.DeviceTracks[i];
    // Put together piece by piece: a device holds thousands of tracks, each its line.
    QString line;
    line.reserve(48 + d.Artist.size() + d.Title.size() + d.Album.size());
    line += QLatin1String("iTrack ");
    line += QString::number(i);
    line += QLatin1String(": ");
    for (const QString *text : {&d.Artist, &d.Title, &d.Album}) {
      line += *text;
      line += QLatin1Char(' ');
    }
    line += QString::number(d.TrackNumber);
    line += QLatin1Char('/');
    line += QString::number(d.TotalTracks);
    for (const qint64 number : {qint64(d.Length), qint64(d.ID), qint64(d.FileSize)}) {
      line += QLatin1Char(' ');
      line += QString::number(number);
    }
    plan.Log << line;
  }

  plan.Log << QStringLiteral("2. Build result list");
  const QString target = paths::WithTrailingSlash(t.DevicePath);
  QList<std::optional<TIpodMatchTags>> matchTags;
  QSet<int> albums;
  // Built on the plan's own list, after the move, so that IncludedInSync marks made by matches
  // reach the caller.
  TIpodTrackIndex index(plan.DeviceTracks);
  std::vector<TReadFile> records = reader.TakeAll();
  for (int i = 0; i < AInputs.Files.size(); ++i) {
    const QString &file = AInputs.Files.at(i);
    // Records are numbered by file, destinations by readable file: if file 1 of 0 to 2 fails, file
    // 2 becomes destination 1.
    TReadFile &read = records[size_t(i)];
    if (!read.Read)
      continue;
    const bool transcode = read.Transcode;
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
      // The first readable file of an album stands for it; later files of the same album add no
      // picture.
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
      match = std::move(read.Tags);
    plan.Destinations << std::move(item);
    // Appended together with the destination, even when empty, so the second pass can use one
    // index for both lists.
    matchTags << std::move(match);
  }

  QStringList planned;
  QSet<QString> plannedKeys;
  for (int i = 0; i < plan.Destinations.size(); ++i) {
    TSyncFilenameItem &item = plan.Destinations[i];
    // Files copied as they are skip the match: they stay marked for copying, and no device track
    // is marked on their account.
    if (!item.CopyItem || !item.TranscodeItem)
      continue;
    if (matchTags[i] && index.MatchIpodTrack(*matchTags[i], &plan.Log)) {
      // The item stays in Destinations with copying switched off, and no conversion is queued for
      // it.
      item.CopyItem = false;
      plan.Log << QStringLiteral("Transcode Item(fileexists): ") + item.CurrentFilename;
      continue;
    }
    // The converted copy's name is unique in the run: two sources of one name in two folders stay two files.
    const TPlannedCopy copy = PlanConvertedCopy(AInputs.TranscodingFolder, item.CurrentFilename,
                                                SyncTargetExtension(t.EncodingMode), true, planned, &plannedKeys);
    plan.Conversions.AddFile(item.CurrentFilename, -1, false);
    // The original path must be saved before the next line points CurrentFilename at the converted
    // copy.
    item.SourceFilename = item.CurrentFilename;
    item.CurrentFilename = copy.File;
    plan.Log << QStringLiteral("Transcode Item: ") + item.DestinationFilename;
  }
  return plan;
}

} // namespace tavrin
