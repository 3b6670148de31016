/*
 * Brings a set of files onto an iPod in a worker thread. Execute fixes the order: transcode,
 * convert ReplayGain in the tags, find or create the playlists, copy the files, add artwork, order
 * the playlists, delete tracks outside the sync. The later steps live on what the copy leaves
 * behind: FAddedTracks for the artwork, the track ids in FIn.Playlists for the order, the
 * IncludedInSync marks for the deletion. Cancel and pause reach the copy and artwork loops through
 * MayGoOn, progress is shared under a mutex, and run() removes the files collected in FTemporary
 * at the end.
 */
#include "services/devices/ipod/IPodCopyThread.h"

#include "base/Exception.h"
#include "core/global/Z9Global.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/TavrinSession.h"
#include "foundation/Paths.h"
#include "foundation/QWJClassHelperBase.h"
#include "foundation/TagSessionValues.h"
#include "platform/fileio/FileReplacer.h"
#include "services/devices/sync/SyncLog.h"
#include "services/devices/sync/SyncPlanning.h"
#include "services/devices/sync/SyncTranscode.h"
#include "tags/QWJAudioFile.h"
#include "tags/mpeg/QWJID3v1Tag.h"
#include "tags/mpeg/QWJLyrics3v2Tag.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QScopeGuard>

namespace tavrin {

// Groups the flat rows into one list per name, in the order the names first appear. Names are
// compared without regard to case: rows for Rock, Jazz and rock give two lists, Rock with two
// entries and Jazz with one. Rows without a playlist name are dropped.
QList<TIPodPlaylist> SyncedIpodPlaylists(const QList<TLocalIpodPlaylistItem> &AFilesOnPlaylists)
{
  QList<TIPodPlaylist> lists;
  QHash<QString, int> byName;
  for (const TLocalIpodPlaylistItem &item : AFilesOnPlaylists) {
    if (item.PlaylistName.isEmpty())
      continue;
    const QString key = item.PlaylistName.toCaseFolded();
    auto found = byName.constFind(key);
    if (found == byName.constEnd()) {
      TIPodPlaylist list;
      list.PlaylistName = item.PlaylistName;
      lists.append(list);
      found = byName.insert(key, int(lists.size()) - 1);
    }
    TIpodPlaylistEntry entry;
    entry.Filename = item.Filename;
    entry.OrderID = item.OrderID;
    lists[*found].PlaylistEntries.append(entry);
  }
  return lists;
}

// Members are initialised in the order the class declares them, and FConnectorIndex is computed
// from FIn, so FIn has to stay declared before it. FFileDateExt is fixed here once, so the log and
// the converted pictures of a run carry the same stamp.
TDevSyncIPodCopyThread::TDevSyncIPodCopyThread(TIPodDeviceManager &AManager, TIpodCopyInputs AInputs,
                                               const TToolFileList &AConversions, ITagDetailUpdater *ACommand,
                                               QObject *AParent)
    : TWorkerThread(AParent), FManager(AManager), FIn(std::move(AInputs)), FCommand(ACommand),
      FConnectorIndex(AManager.ConnectorIndex(FIn.DeviceIndex)),
      FFileDateExt(TQWJClassHelperBase::ReplaceIllegalChars(TSyncLog::TimeStamp(QDateTime::currentDateTime()),
                                                            QStringLiteral("_")))
{
  FConversions.CopyFrom(AConversions, false);
}

TDevSyncIPodCopyThread::~TDevSyncIPodCopyThread()
{
  // The thread has to be over before the log is read and the members go; Cancel also wakes it out
  // of a pause, which would otherwise hold up wait().
  Cancel();
  wait();
  if (TTavrinSession::GetInstance() && TTavrinSession::GetInstance()->DetailedLogging() && !FLog.isEmpty()) {
    QByteArray all;
    for (const QString &line : std::as_const(FLog))
      all += line.toUtf8() + "\r\n";
    try {
      ReplaceFileContent(
          Glo()->GetLogsFolder() + QStringLiteral("ipodsynklog-") + FFileDateExt + QStringLiteral(".txt"), all);
    } catch (const Exception &) {
      // The log helps a report; a logs folder that cannot be written keeps it in memory only.
    }
  }
}

void TDevSyncIPodCopyThread::Cancel()
{
  // Set before the wake, so that a thread leaving the gate already finds the flag.
  FCancelled.store(true);
  FGate.Wake();
}

TIpodCopyProgress TDevSyncIPodCopyThread::Progress() const
{
  QMutexLocker lock(&FProgressMutex);
  return FProgress;
}

void TDevSyncIPodCopyThread::SetProgress(TDevSyncIpodOperation AOperation, int AItem, int AMax, const QString &AFile)
{
  {
    // The lock covers the assignment only. FThreadMethod is called after it is released, so a
    // receiver that asks for Progress() at once does not lock the mutex a second time.
    QMutexLocker lock(&FProgressMutex);
    FProgress = TIpodCopyProgress{AOperation, AItem, AMax, 0, AFile};
  }
  if (FThreadMethod)
    FThreadMethod();
}

void TDevSyncIPodCopyThread::AddLogLine(const QString &AText)
{
  FLog << QLatin1Char('[') + TSyncLog::TimeStamp(QDateTime::currentDateTime()) + QLatin1Char(']') + AText;
}

bool TDevSyncIPodCopyThread::MayGoOn()
{
  // Asked before the wait, so a cancelled run does not enter a pause, and again after it, because
  // Cancel may be what ended the pause.
  if (FCancelled.load())
    return false;
  FGate.Wait(FCancelled);
  return !FCancelled.load();
}

// An exception must not leave a QThread's run(), so it becomes a log line and an entry of the
// results. The temporary files are removed after the catch and so go whether the run was finished,
// cancelled or broken off.
void TDevSyncIPodCopyThread::run()
{
  try {
    Execute();
  } catch (const std::exception &e) {
    // The run ends here; what was done so far stays on the device and in the results.
    AddLogLine(QStringLiteral("Exception: ") + QString::fromUtf8(e.what()));
    Info(mtpitError, QString::fromUtf8(e.what()));
  }
  for (const QString &file : std::as_const(FTemporary))
    QFile::remove(file);
}

void TDevSyncIPodCopyThread::Execute()
{
  FCancelled.store(false);
  AddLogLine(QStringLiteral("Add files to device"));
  if (FConversions.Count() > 0)
    TranscodeFiles();
  ConvertRGToiTunNORM();
  AddLogLine(QStringLiteral("ConvertRGToiTunNORM"));
  CreatePlaylists();
  // FindTrackOnDevice marks tracks through the pointers this index returns, and DeleteTracks reads
  // the marks from FIn.DeviceTracks, so that list has to stay in place until the run ends.
  FIndex = std::make_unique<TIpodTrackIndex>(FIn.DeviceTracks);
  if (!FCancelled.load())
    CopyFiles();
  if (!FCancelled.load() && FIn.CopyPictures) {
    SetProgress(dsicoCopyingPictures, 0, 0, QString());
    AddAlbumArt();
  }
  if (!FCancelled.load() && !FIn.Playlists.isEmpty()) {
    SetProgress(dsicoUpdatingPlaylists, 0, 0, QString());
    UpdateDevicePlaylists();
  }
  // A cancelled copy has not yet marked the tracks of the files it did not reach; deleting then
  // would remove tracks that belong to the sync.
  if (!FCancelled.load() && FIn.DeleteTracks) {
    SetProgress(dsicoDeletingFiles, 0, 0, QString());
    DeleteTracks();
  }
}

void TDevSyncIPodCopyThread::TranscodeFiles()
{
  TSyncTranscodeRun run;
  run.Destinations = &FIn.Destinations;
  run.Conversions = &FConversions;
  run.Params = &FIn.EncodeParams;
  run.Command = FCommand;
  run.Cancelled = &FCancelled;
  run.Gate = &FGate;
  run.Progress = [this](int AItem, int ACount, const QString &ASource) {
    SetProgress(dsicoTranscoding, AItem, ACount, ASource);
  };
  run.Encoded = [this](const QString &, const TSourceEncodeOutcome &AOutcome) {
    if (AOutcome.Result == TSourceEncodeResult::EncoderNotStarted)
      AddLogLine(QStringLiteral("Res0: Could not start encoder"));
    else if (AOutcome.Ok())
      AddLogLine(QStringLiteral("EncDone"));
  };
  // The converted copies are the job's own: gone once they are on the device.
  FTemporary << TranscodeSyncFiles(run, FErrorList);
}

// Rewrites the tags of the MPEG files on disk when the session stores iTunes tags. It comes before
// the copy, so the size that FindTrackOnDevice compares is that of the rewritten file.
void TDevSyncIPodCopyThread::ConvertRGToiTunNORM()
{
  if (!TagSessionValues().StoreiTunesTags())
    return;
  for (const TSyncFilenameItem &item : std::as_const(FIn.Destinations)) {
    const QString &file = item.CurrentFilename;
    if (!TQWJClassHelperBase::IsMPEGFile(file))
      continue;
    // A file gone since the planning is left to the copy, which lists it; the files after it still get theirs.
    if (!QFileInfo::exists(file))
      continue;
    AddLogLine(QStringLiteral("ConvertingRG data: ") + file);
    TQWJAudioFile tags;
    if (!tags.LoadFromFile(file) || !tags.ConvertReplayGainToID3v2(true))
      continue;
    const QString base = paths::WithTrailingSlash(Glo()->GetTempPath()) + TZ9Global::NewGUIDString();
    const QString id32 = base + QStringLiteral(".ID32"), id31 = base + QStringLiteral(".ID31"),
                  lyrics3 = base + QStringLiteral(".L32");
    const auto removeCaches = qScopeGuard([&] {
      for (const QString &cache : {id32, id31, lyrics3})
        QFile::remove(cache);
    });
    tags.SaveID3v2CacheAsFile(id32);
    const bool hasID3v1 = tags.ID3v1Tag().Exists(), hasLyrics3 = tags.Lyrics3Tag().Exists();
    if (hasID3v1)
      tags.SaveID3v1CacheAsFile(id31);
    if (hasLyrics3)
      tags.SaveLyrics3v2CacheAsFile(lyrics3);
    // The tags go back through a second, freshly loaded object. A tag the file did not have is
    // passed as an empty name instead of a cache that was never saved.
    TQWJAudioFile again;
    if (again.LoadFromFile(file))
      again.ApplyID3AndLyricsTagsToMPEGFile(file, id32, hasLyrics3 ? lyrics3 : QString(), hasID3v1 ? id31 : QString());
  }
}

// Rebuilds the list from nothing, so a second call adds no duplicates. The id kept for a playlist
// is its position on the device, 0 to count - 1, so it holds only until the device's lists change.
void TDevSyncIPodCopyThread::ReadDevicePlaylists()
{
  FIn.AddedPlaylists.clear();
  const int count = FManager.PlaylistCount(FIn.DeviceIndex);
  for (int i = 0; i < count; ++i) {
    bool master = false;
    QString name;
    int tracks = 0;
    FManager.GetPlaylistInfo(FIn.DeviceIndex, i, master, name, tracks);
    TLocalIpodPlaylistItem item;
    item.PlaylistName = name;
    item.IpodID = i;
    FIn.AddedPlaylists.append(item);
  }
}

// Searches the list in memory, which is the caller's until ReadDevicePlaylists has replaced it.
// The first name that matches without regard to case wins; no match gives nullopt, as 0 is a valid
// id.
std::optional<int> TDevSyncIPodCopyThread::FindDevicePlaylist(const QString &AName) const
{
  for (const TLocalIpodPlaylistItem &item : FIn.AddedPlaylists)
    if (item.PlaylistName.compare(AName, Qt::CaseInsensitive) == 0)
      return int(item.IpodID);
  return std::nullopt;
}

void TDevSyncIPodCopyThread::CreatePlaylists()
{
  for (TIPodPlaylist &list : FIn.Playlists) {
    if (const std::optional<int> id = FindDevicePlaylist(list.PlaylistName)) {
      list.IPodID = *id;
      continue;
    }
    AddLogLine(QStringLiteral("CreatePlaylists::Creating playlist: ") + list.PlaylistName);
    try {
      FManager.CreateNewPlaylist(FIn.DeviceIndex, list.PlaylistName);
      ReadDevicePlaylists();
      if (const std::optional<int> id = FindDevicePlaylist(list.PlaylistName)) {
        list.IPodID = *id;
        AddLogLine(QStringLiteral("CreatePlaylists::NewPLSID: %1").arg(*id));
      }
    } catch (const Exception &e) {
      AddLogLine(QStringLiteral("Error creating new PLS: ") + e.Message() + u' ' + e.ClassName());
    }
  }
  // The ids are positions, and a list created above may have shifted those found earlier, so they
  // are looked up once more when the device's lists are settled.
  for (TIPodPlaylist &list : FIn.Playlists)
    if (const std::optional<int> id = FindDevicePlaylist(list.PlaylistName))
      list.IPodID = *id;
}

// The connector is addressed by FConnectorIndex, the manager by FIn.DeviceIndex; the two numbers
// are not interchangeable.
void TDevSyncIPodCopyThread::DeleteDeviceTrack(int AID)
{
  FManager.Connector().DeleteTracks(FConnectorIndex, ipod::TIpodConnector::TrackListText({AID}), false);
}

// True with the id when the device holds the file; false with AID at -1 when no track fits;
// EIpodSyncFileError when the file cannot be read. The index finds the candidates by tags, and for
// a file that was not transcoded the size then decides.
bool TDevSyncIPodCopyThread::FindTrackOnDevice(const QString &AFile, bool ATranscoded, int &AID)
{
  AID = -1;
  TIpodMatchTags tags;
  qint64 size = 0;
  if (!ReadIpodMatchTags(AFile, tags, &size))
    throw EIpodSyncFileError(QStringLiteral("File %1 could not be read").arg(AFile));
  for (TIPodTrack *track : FIndex->MatchingTracks(tags)) {
    // A local file of 5000000 bytes against a device copy of 4800000 has that copy deleted and the
    // search goes on; without a copy of equal size the file is sent. A transcoded item skips the
    // size test and takes the first match.
    if (!ATranscoded && size != qint64(track->FileSize)) {
      // The same song in another form: the device's copy goes, the file is sent again.
      DeleteDeviceTrack(track->ID);
      continue;
    }
    track->IncludedInSync = true;
    AID = track->ID;
    return true;
  }
  FIndex->LogNoMatch(tags, FLog);
  return false;
}

void TDevSyncIPodCopyThread::StoreID(const QString &AFile, int AID)
{
  if (FIn.StoreID)
    FIn.StoreID(FIn.DevSerial, AFile, AID);
}

// Enters the device id in all entries for the file, in whichever lists it stands;
// UpdateDevicePlaylists sends these ids later.
void TDevSyncIPodCopyThread::UpdateFileWithIpodID(const QString &AFile, int AID)
{
  for (TIPodPlaylist &list : FIn.Playlists)
    for (TIpodPlaylistEntry &entry : list.PlaylistEntries)
      if (entry.Filename.compare(AFile, Qt::CaseInsensitive) == 0)
        entry.IPodDBID = AID;
}

bool TDevSyncIPodCopyThread::FileInMultipleLists(const QString &AFile) const
{
  int count = 0;
  for (const TLocalIpodPlaylistItem &item : FIn.FilesOnPlaylists)
    if (item.Filename.compare(AFile, Qt::CaseInsensitive) == 0 && ++count > 1)
      return true;
  return false;
}

void TDevSyncIPodCopyThread::AddToOtherPlaylists(const QString &AFile, int AID)
{
  for (const TLocalIpodPlaylistItem &item : FIn.FilesOnPlaylists) {
    if (item.Filename.compare(AFile, Qt::CaseInsensitive) != 0)
      continue;
    if (const std::optional<int> list = FindDevicePlaylist(item.PlaylistName))
      FManager.Connector().CopyFileToPlaylist(FConnectorIndex, *list, AID);
  }
}

void TDevSyncIPodCopyThread::CopyFiles()
{
  SetProgress(dsicoCopyingFiles, 0, 0, QString());
  FManager.StartSync(FIn.DeviceIndex);
  const std::function<bool(const QString &)> supported = FIn.IsSupported ? FIn.IsSupported : [](const QString &AFile) {
    return TTavrinSession::GetInstance()->IsSupportedIpodFile(AFile);
  };
  const int count = int(FIn.Destinations.size());
  int added = 0;
  for (int i = 0; i < count; ++i) {
    if (!MayGoOn())
      return;
    TSyncFilenameItem &item = FIn.Destinations[i];
    SetProgress(dsicoCopyingFiles, i, count, item.CurrentFilename);
    bool send = false;
    int found = -1;
    // For a transcoded item CopyItem already says whether to send it, so the device is searched
    // only for the id of the copy it has.
    if (item.TranscodeItem) {
      send = item.CopyItem;
      if (!send)
        FindTrackOnDevice(item.CurrentFilename, true, found);
    } else {
      AddLogLine(QStringLiteral("Read file: ") + item.CurrentFilename);
      AddLogLine(QStringLiteral("Calc.Sync"));
      try {
        send = !FindTrackOnDevice(item.CurrentFilename, false, found);
      } catch (const EIpodSyncFileError &) {
        // A file that cannot be read is listed and left out: neither sent nor counted as on the device.
        Info(mtpitError, QStringLiteral("File %1 could not be read")
                             .arg(item.SourceFilename.isEmpty() ? item.CurrentFilename : item.SourceFilename));
        ++FSummary.FailedFiles;
        AddLogLine(QStringLiteral("Calc.Sync Performed"));
        continue;
      }
      AddLogLine(QStringLiteral("Calc.Sync Performed"));
    }
    if (send) {
      item.Copied = true;
      const QString &file = item.CurrentFilename;
      if (!supported(file)) {
        AddLogLine(QStringLiteral("File format of file \"%1\" is not supported").arg(file));
        Info(mtpitError, QStringLiteral("File format of file \"%1\" is not supported").arg(file));
        ++FSummary.FilesNotSupprted;
      } else {
        const QFileInfo info(file);
        const QString lowered =
            info.suffix().isEmpty() ? file : file.left(file.size() - info.suffix().size()) + info.suffix().toLower();
        const int result = FManager.CopyFileToDevice(FIn.DeviceIndex, lowered, -1);
        const TAddedIpodTrack &last = FManager.LastAddedTrack();
        // A converted item's CurrentFilename is a temporary copy, so the playlists and StoreID are
        // given the source's name instead.
        const QString name = item.TranscodeItem ? item.SourceFilename : item.CurrentFilename;
        switch (result) {
        case ipod::arCopied:
          UpdateFileWithIpodID(name, last.TrackID);
          AddLogLine(QStringLiteral("File %1 copied OK").arg(name));
          StoreID(name, last.TrackID);
          if (FileInMultipleLists(name)) {
            AddToOtherPlaylists(name, last.TrackID);
            AddLogLine(QStringLiteral("file ") + name + QStringLiteral(" exists in multiple lists"));
          }
          ++added;
          ++FSummary.SynchronizedFiles;
          break;
        case ipod::arAlreadyThere:
          AddLogLine(QStringLiteral("File %1 exists on the device").arg(file));
          ++FSummary.FailedFiles;
          Info(mtpitError, QStringLiteral("The track \"%1\" already exists on the device").arg(file));
          break;
        case ipod::arNoRoom:
          AddLogLine(QStringLiteral("File %1 cannot be copied (no space)").arg(file));
          ++FSummary.FailedFiles;
          Info(mtpitError,
               QStringLiteral("Track \"%1\" not synchronized, there is not enough space on the device").arg(file));
          break;
        default: {
          const QString error = FManager.LastError();
          AddLogLine(QStringLiteral("File %1 cannot be copied (%2)").arg(file, error));
          ++FSummary.FailedFiles;
          Info(mtpitError, QStringLiteral("Undefined error: %1").arg(error));
          break;
        }
        }
        // Only an add that went through has a track of its own to give artwork to.
        if (result == ipod::arCopied) {
          TAddedIpodTrack track = last;
          track.SourceFile = item.SourceFilename;
          FAddedTracks.append(track);
          Info(mtpitAdded, QStringLiteral("File %1 successfully synchronized").arg(name));
        }
        AddLogLine(QStringLiteral("NewTrackID: %1").arg(last.TrackID));
      }
    } else {
      AddLogLine(QStringLiteral("File %1 is up-to-date").arg(item.CurrentFilename));
      // Nothing is sent, yet the id found is recorded, so the playlist order can name tracks that
      // were already there.
      StoreID(item.CurrentFilename, found);
      UpdateFileWithIpodID(item.CurrentFilename, found);
      ++FSummary.UpToDateFiles;
      item.Copied = false;
      Info(mtpitInformation, QStringLiteral("File %1 is already up-to-date").arg(item.CurrentFilename));
    }
    AddLogLine(QString());
  }
  if (added == 0)
    Info(mtpitInformation, QStringLiteral("All contents on the device are up-to-date"));
}

// Returns a converted temporary copy, or APicture itself when the mode is out of range or the
// conversion fails. Modes 1, 2 and 3 index bmp, jpg and png; the null at 0 only fills the place.
// Mode 2 with index 4 gives a name that ends in -4.jpg.
QString TDevSyncIPodCopyThread::ConvertedPicture(const QString &APicture, int AIndex)
{
  static const char *const kFormats[] = {nullptr, "bmp", "jpg", "png"};
  const int mode = FIn.PictureConversionMode;
  if (mode < 1 || mode > 3)
    return APicture;
  const QImage image(APicture);
  const QString file = paths::WithTrailingSlash(Glo()->GetTempPath()) +
                       QStringLiteral("ipodart-%1-%2.").arg(FFileDateExt).arg(AIndex) + QLatin1String(kFormats[mode]);
  if (image.isNull() || !image.save(file, kFormats[mode]))
    return APicture;
  FTemporary << file;
  return file;
}

// Artwork goes only to the tracks added in this run. PictureOf is asked first, and the picture in
// the file's own tags is the fallback, also when PictureOf names a file that is not there.
void TDevSyncIPodCopyThread::AddAlbumArt()
{
  AddLogLine(QString());
  AddLogLine(QStringLiteral("Add Album Art"));
  AddLogLine(QStringLiteral("------------------"));
  const int count = int(FAddedTracks.size());
  for (int i = 0; i < count; ++i) {
    const TAddedIpodTrack &track = FAddedTracks[i];
    SetProgress(dsicoCopyingPictures, i, count, track.SourceFile);
    if (!MayGoOn())
      return;
    QString picture;
    if (FIn.PictureOf) {
      picture = FIn.PictureOf(track.OriginalFilename, FIn.CopyThumbnails);
      AddLogLine(FIn.CopyThumbnails
                     ? QStringLiteral("ThmbMode: \"%1\", \"%2\"").arg(track.OriginalFilename, picture)
                     : QStringLiteral("Extracted album file: \"%1\", \"%2\"").arg(picture, track.SourceFile));
    }
    if (picture.isEmpty() || !QFileInfo(picture).isFile()) {
      TQWJAudioFile tags;
      picture = tags.LoadFromFile(track.OriginalFilename) ? tags.ExtractOptimalFrontPicture() : QString();
      if (!picture.isEmpty())
        FTemporary << picture;
      AddLogLine(QStringLiteral("Extracted from tags: %1, file: %2").arg(picture, track.OriginalFilename));
    }
    int art = 0;
    if (!picture.isEmpty() && QFileInfo(picture).isFile()) {
      AddLogLine(QStringLiteral("Cover found (") + picture + u')');
      art = FManager.Connector().AddArtToTrack(FConnectorIndex, ConvertedPicture(picture, i), track.TrackID);
    }
    AddLogLine(QStringLiteral("Added art to: %1, new-art-id: %2").arg(track.TrackID).arg(art));
  }
}

// Sends the order of each list as an XML text. An entry with IPodDBID 57 and OrderID 3 becomes a
// track element with id 57 and order 3. CopyFiles fills in the ids, so this has to run after it.
void TDevSyncIPodCopyThread::UpdateDevicePlaylists()
{
  for (const TIPodPlaylist &list : std::as_const(FIn.Playlists)) {
    AddLogLine(QStringLiteral("Processing entries for playlist: %1 %2").arg(list.PlaylistName).arg(list.IPodID));
    QString text = QStringLiteral("<tracks>\r\n");
    for (const TIpodPlaylistEntry &entry : list.PlaylistEntries) {
      AddLogLine(QStringLiteral("Add track: %1, order: %2, file: %3")
                     .arg(entry.IPodDBID)
                     .arg(entry.OrderID)
                     .arg(entry.Filename));
      text += QStringLiteral("<track id=\"%1\" order=\"%2\"/>\r\n").arg(entry.IPodDBID).arg(entry.OrderID);
    }
    text += QStringLiteral("</tracks>");
    // A list with a negative id has its entries logged but not sent.
    if (list.IPodID >= 0)
      FManager.Connector().UpdatePlaylistOrder(FConnectorIndex, list.IPodID, text);
  }
}

// Deletes the tracks of FIn.DeviceTracks that carry no IncludedInSync mark, gathering the ids
// first so that the connector gets them in one call. Tracks added in this run are not in that list
// and so are not touched.
void TDevSyncIPodCopyThread::DeleteTracks()
{
  QList<int> ids;
  for (const TIPodTrack &track : std::as_const(FIn.DeviceTracks)) {
    if (track.IncludedInSync)
      continue;
    ids << track.ID;
    Info(mtpitInformation, QStringLiteral("Track \"%1 - %2\" deleted").arg(track.Artist, track.Title));
    AddLogLine(QStringLiteral("Delete track: %1 - %2").arg(track.Artist, track.Title));
    ++FSummary.DeletedFiles;
  }
  FManager.Connector().DeleteTracks(FConnectorIndex, ipod::TIpodConnector::TrackListText(ids), false);
}

} // namespace tavrin
