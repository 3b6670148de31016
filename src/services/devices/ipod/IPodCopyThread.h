#pragma once

// The copy of a planned iPod synchronisation, on a thread of its own: the conversions, the synchronised playlists
// made on the device where they are missing, every planned file sent unless the device has it already (a library
// file also by its size: a same-tagged track of another size is taken off and the file sent again), the device's
// track ids stored for the library and the playlists, the album artwork of what was added, the playlists' order,
// and at the end, when asked, the device's tracks that no longer belong to the synchronisation removed.
//
// Every device call goes through the iPod manager (the device stays locked by the job for the whole run). The
// counters, the result lines and the log are read at the end.

#include "base/Exception.h"
#include "core/global/DeviceCopyJob.h"
#include "core/global/Z9DataTypes.h"
#include "foundation/WorkerThread.h"
#include "services/devices/encode/EncodeThread.h"
#include "services/devices/ipod/IPodManager.h"
#include "services/devices/ipod/IPodSyncMatch.h"
#include "tags/ToolFileList.h"

#include <QHash>
#include <QMutex>

#include <atomic>
#include <functional>
#include <optional>

namespace tavrin {

class ITagDetailUpdater;

// A file of the run that cannot be read where the run cannot go on without it.
TAVRIN_EXCEPTION(EIpodSyncFileError, Exception);

enum TDevSyncIpodOperation : std::uint8_t
{
  dsicoUndefined,
  dsicoTranscoding,
  dsicoCopyingFiles,
  dsicoDeletingFiles,
  dsicoCopyingPictures,
  dsicoUpdatingPlaylists
};

struct TIpodPlaylistEntry
{
  int EntryID = 0;
  int KVXDBID = 0;   // the library track
  int IPodDBID = -1; // the track on the device, -1 until known
  QString Filename;
  int OrderID = 0; // the position in the library playlist
};

struct TIPodPlaylist
{
  int IPodID = -1; // the playlist's index on the device
  int PlaylistID = 0;
  QString PlaylistName;
  QList<TIpodPlaylistEntry> PlaylistEntries;
};

// The synchronised playlists of a run, from its files' lists: one per name in the order they first come, each
// with its files in their order.
QList<TIPodPlaylist> SyncedIpodPlaylists(const QList<TLocalIpodPlaylistItem> &AFilesOnPlaylists);

struct TIpodCopyProgress
{
  TDevSyncIpodOperation Operation = dsicoUndefined;
  int CurrentItem = 0, MaxItems = 0, Percent = 0;
  QString ActiveFile;
};

struct TIpodInformationSummary
{
  int SynchronizedFiles = 0, UpToDateFiles = 0, FailedFiles = 0, DeletedFiles = 0, FilesNotSupprted = 0;
};

struct TIpodCopyInputs
{
  QList<TSyncFilenameItem> Destinations;
  int DeviceIndex = 0; // in the manager
  QString DevSerial;
  QList<TIPodTrack> DeviceTracks;
  QList<TLocalIpodPlaylistItem> FilesOnPlaylists;
  // The device's playlists: name and index.
  QList<TLocalIpodPlaylistItem> AddedPlaylists;
  QList<TIPodPlaylist> Playlists;
  bool DeleteTracks = false, CopyPictures = false, CopyThumbnails = false;
  int PictureConversionMode = 0; // 0 keep, 1 BMP, 2 JPG, 3 PNG
  TEncodeParams EncodeParams;
  // The device's id of a library file kept for the device, as it is before the run's write (called in the copy's
  // thread; may be none). The manager's id follower has the stored ids follow the write.
  std::function<void(const QString &ASerial, const QString &AFile, int AID)> StoreID;
  // A library file's album picture, its album's thumbnail written out when AThumbnail; empty when it has none
  // (called in the copy's thread; none: the pictures in the file's tags only).
  std::function<QString(const QString &AFile, bool AThumbnail)> PictureOf;
  // Whether the device plays a file (the session's list when none).
  std::function<bool(const QString &AFile)> IsSupported;
};

class TDevSyncIPodCopyThread : public TWorkerThread
{
public:
  // AConversions is copied; ACommand (may be none) stores carried tags into library rows.
  TDevSyncIPodCopyThread(TIPodDeviceManager &AManager, TIpodCopyInputs AInputs, const TToolFileList &AConversions,
                         ITagDetailUpdater *ACommand, QObject *AParent = nullptr);
  // With detailed logging the run's log is saved as "ipodsynklog-<start>.txt" in the logs folder.
  ~TDevSyncIPodCopyThread() override;

  void Pause() { FGate.Pause(); }
  void Unpause() { FGate.Unpause(); }
  void Cancel();
  bool Cancelled() const { return FCancelled.load(); }
  TIpodCopyProgress Progress() const;
  // Called in the worker whenever there is progress to show; set before the start; it must not wait.
  void SetThreadMethod(std::function<void()> AMethod) { FThreadMethod = std::move(AMethod); }

  // Read after the end.
  const QList<TMTPInfoItem> &InfoList() const { return FInfoList; }
  const TIpodInformationSummary &Summary() const { return FSummary; }
  const QStringList &Log() const { return FLog; }
  const QStringList &ErrorList() const { return FErrorList; }
  const QList<TIPodPlaylist> &Playlists() const { return FIn.Playlists; }
  const QList<TAddedIpodTrack> &AddedTracks() const { return FAddedTracks; }
  const TIpodCopyInputs &Inputs() const { return FIn; }

protected:
  void run() override;

private:
  void Execute();
  void TranscodeFiles();
  void ConvertRGToiTunNORM();
  void CreatePlaylists();
  void ReadDevicePlaylists();
  std::optional<int> FindDevicePlaylist(const QString &AName) const;
  void CopyFiles();
  bool FindTrackOnDevice(const QString &AFile, bool ATranscoded, int &AID);
  void DeleteDeviceTrack(int AID);
  void UpdateFileWithIpodID(const QString &AFile, int AID);
  bool FileInMultipleLists(const QString &AFile) const;
  void AddToOtherPlaylists(const QString &AFile, int AID);
  void StoreID(const QString &AFile, int AID);
  void AddAlbumArt();
  QString ConvertedPicture(const QString &APicture, int AIndex);
  void UpdateDevicePlaylists();
  void DeleteTracks();
  bool MayGoOn();
  void SetProgress(TDevSyncIpodOperation AOperation, int AItem, int AMax, const QString &AFile);
  void AddLogLine(const QString &AText);
  void Info(TMPTInfoType AType, const QString &AText) { FInfoList.append(TMTPInfoItem{AType, AText}); }

  TIPodDeviceManager &FManager;
  TIpodCopyInputs FIn;
  TToolFileList FConversions;
  ITagDetailUpdater *FCommand;
  int FConnectorIndex = 0;
  std::unique_ptr<TIpodTrackIndex> FIndex;
  std::function<void()> FThreadMethod;
  std::atomic<bool> FCancelled{false};
  TPauseGate FGate;
  mutable QMutex FProgressMutex;
  TIpodCopyProgress FProgress;
  QList<TMTPInfoItem> FInfoList;
  QList<TAddedIpodTrack> FAddedTracks;
  QStringList FLog, FErrorList, FTemporary;
  TIpodInformationSummary FSummary;
  QString FFileDateExt;
};

} // namespace tavrin
