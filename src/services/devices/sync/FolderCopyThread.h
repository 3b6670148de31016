#pragma once

// The copy of a planned folder synchronisation: the conversions into the names the plan gave them, then every
// planned file written to the target (beside its old file and renamed over it, so that a copy that fails keeps
// the old one), then the first-level folders left empty removed, and at the end the converted copies it made.
// The counters and messages are read at the end.

#include "FolderSyncPlan.h"

#include "core/global/DeviceCopyJob.h"
#include "foundation/WorkerThread.h"
#include "services/devices/encode/EncodeThread.h"

#include <QMutex>

#include <atomic>
#include <functional>

namespace tavrin {

class ITagDetailUpdater;

enum TDevSyncFolderOperation : std::uint8_t { dsfoUndefined, dsfoTranscoding, dsfoCopyingFiles, dsfoCopyingPictures };

struct TFolderCopyProgress
{
  TDevSyncFolderOperation Operation = dsfoUndefined;
  int CurrentItem = 0, MaxItems = 0, Percent = 0;
  QString ActiveFile;
};

// The album pictures written beside the synchronised files.
struct TFolderPictureOptions
{
  bool CopyImages = false;
  // The album's thumbnail rather than its stored picture file.
  bool CopyThumbs = false;
  int ConvertPictureMode = 0; // 0 keep, 1 BMP, 2 JPG, 3 PNG
  // The pictures' name on the target without extension (what file names forbid becomes "_"); empty: their own.
  QString RenamePictureTo;
  // The picture file of an album (its thumbnail written out when AThumbnail), empty when it has none; called in
  // the copy's thread.
  std::function<QString(int AAlbumID, bool AThumbnail)> PictureOf;
};

class TDevSyncFolderCopyThread : public TWorkerThread
{
public:
  // The plan is copied; ACommand (may be none) stores carried tags into library rows.
  TDevSyncFolderCopyThread(const TFolderSyncPlan &APlan, const QString &ADevicePath, const TEncodeParams &AParams,
                           ITagDetailUpdater *ACommand, QObject *AParent = nullptr);
  ~TDevSyncFolderCopyThread() override;

  void SetPictureOptions(TFolderPictureOptions AOptions) { FPictures = std::move(AOptions); }
  // Any thread.
  void Pause() { FGate.Pause(); }
  void Unpause() { FGate.Unpause(); }
  // The run ends after the current file; nothing is copied after a stop during the conversions.
  void Cancel();
  bool Cancelled() const { return FCancelled.load(); }
  TFolderCopyProgress Progress() const;
  // Called in the worker whenever there is progress to show; set before the start. It must not wait for the
  // main thread.
  void SetThreadMethod(std::function<void()> AMethod) { FThreadMethod = std::move(AMethod); }

  // Read after the end.
  const QList<TSyncFilenameItem> &Destinations() const { return FPlan.Destinations; }
  const QList<TMTPInfoItem> &InfoList() const { return FInfoList; }
  const QStringList &ErrorList() const { return FErrorList; }
  const TSyncSummary &Summary() const { return FSummary; }
  QStringList RemovedFolders() const { return FRemovedFolders; }

  // The seam for a copy that fails halfway (a full card): called after each block written; false fails the copy.
  static void SetCopyBlockHookForTesting(std::function<bool(const QString &ADestination, qint64 AWritten)> AHook);

protected:
  void run() override;

private:
  void Transcode();
  void CopyFiles();
  void CopyPictures();
  // The picture of an album as the target gets it (converted into the transcoding folder when asked) and its
  // name there; an empty file when it has none.
  std::pair<QString, QString> PreparePicture(int AAlbumID);
  void RemoveOwnConversions();
  // Waits while paused; false once the job is cancelled.
  bool MayGoOn();
  // Flushes the target's file system once the files are written.
  void SyncTarget();
  bool WriteFile(const QString &ASource, const QString &ADestination);
  void SetProgress(TDevSyncFolderOperation AOperation, int AItem, int AMax, const QString &AFile, int APercent = 0);
  void Info(TMPTInfoType AType, const QString &AText) { FInfoList.append(TMTPInfoItem{AType, AText}); }

  TFolderSyncPlan FPlan;
  QString FDevicePath;
  TEncodeParams FParams;
  ITagDetailUpdater *FCommand;
  std::function<void()> FThreadMethod;
  std::atomic<bool> FCancelled{false};
  TPauseGate FGate;
  mutable QMutex FProgressMutex;
  TFolderCopyProgress FProgress;
  QList<TMTPInfoItem> FInfoList;
  QStringList FErrorList, FRemovedFolders;
  QStringList FConverted; // the copies this job converted, removed at its end
  TSyncSummary FSummary;
  TFolderPictureOptions FPictures;
  bool FWroteAny = false;
};

} // namespace tavrin
