#pragma once

// Files sent to a portable player in the background: each file with its tags into its folder, then the album
// pictures, then (for a synchronisation) the root folders that no longer belong. The thread holds the session's
// lock for its whole run, so nothing else talks to the player meanwhile. Failures become messages and counts;
// the messages and counts are read at the end.

#include "MTPItems.h"

#include "core/global/DeviceCopyJob.h"
#include "foundation/WorkerThread.h"
#include "services/devices/encode/EncodeThread.h"
#include "tags/ToolFileList.h"

#include <QMutex>

#include <atomic>
#include <functional>

namespace tavrin {

enum TMTPOperation : std::uint8_t { mtpoUndefined, mtpoTranscoding, mtpoCopying, mtpoDeletingFolders, mtpoCopyingPictures };

struct TMTPCopyProgress
{
  TMTPOperation Operation = mtpoUndefined;
  int CurrentFile = 0; // from 1
  int CurrentIndex = 0;
  int TotalFiles = 0;  // of the current stage
  quint64 CurrentValue = 0, MaxValue = 0; // bytes of the file being sent
  QString CurrentFileName;
};

// What the player is told about a file: its tags as the program reads them.
mtp::TMTPTransferObject MTPTransferObjectOf(const QString &AFile);

class TMTPCopyThread : public TWorkerThread
{
public:
  // The lists are copied. ADeviceFolders are the folders found on the player (ParentID ARootID for those at the
  // root); root folders named in APreserveRootFolders (ignoring case) stay.
  TMTPCopyThread(mtp::TMTPDeviceSession &ADevice, QList<TMTPFolderItem> AFileList, bool ADeleteFolders,
                 QList<TMTPFolderItem> ADeviceFolders, QStringList APreserveRootFolders, QString ARootID,
                 QList<TMTPFolderItem> APictures, QObject *AParent = nullptr);
  // A plain copy of a file list: no pictures, nothing deleted.
  TMTPCopyThread(mtp::TMTPDeviceSession &ADevice, QList<TMTPFolderItem> AFileList, QObject *AParent = nullptr);
  ~TMTPCopyThread() override;

  // A synchronisation's conversions, run before the sends: each converted item's library file (its
  // SourceFilename) encoded into the copy the copy list sends (its CurrentFilename). The copies made are removed
  // at the end. Set before the start.
  void SetConversions(QList<TSyncFilenameItem> ADestinations, const TToolFileList &AConversions, TEncodeParams AParams);

  void Pause() { FGate.Pause(); }
  void Unpause() { FGate.Unpause(); }
  // The run ends after the current file and skips the later stages.
  void Cancel();
  bool Cancelled() const { return FCancelled.load(); }
  TMTPCopyProgress Progress() const;
  // Called in the worker at every progress; it must not wait for the main thread.
  void SetThreadMethod(std::function<void()> AMethod) { FThreadMethod = std::move(AMethod); }

  const QList<TMTPInfoItem> &InformationMessages() const { return FInformationMessages; }
  const TSyncSummary &Summary() const { return FSummary; }

protected:
  void run() override;

private:
  void Transcode();
  void CopyFiles();
  void CopyPictures();
  void DeleteFolders();
  bool MayGoOn();
  bool Fits(qint64 ASize);
  void SetProgress(TMTPOperation AOperation, int AIndex, int ATotal, const QString &AFile);
  void Info(TMPTInfoType AType, const QString &AText) { FInformationMessages.append(TMTPInfoItem{AType, AText}); }

  mtp::TMTPDeviceSession &FDevice;
  QList<TMTPFolderItem> FFileList, FFoldersOnMTPDeviceList, FPicturesToCopy;
  bool FDeleteFolders = false;
  QStringList FPreserveRootFolders;
  QString FRootID;
  QList<TSyncFilenameItem> FDestinations;
  TToolFileList FConversionList;
  TEncodeParams FEncodeParams;
  QStringList FConverted, FErrorList;
  std::function<void()> FThreadMethod;
  std::atomic<bool> FCancelled{false};
  TPauseGate FGate;
  mutable QMutex FProgressMutex;
  TMTPCopyProgress FProgress;
  QList<TMTPInfoItem> FInformationMessages;
  TSyncSummary FSummary;
};

} // namespace tavrin
