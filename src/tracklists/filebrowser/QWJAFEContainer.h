#pragma once

// The container behind the file browser's list: it collects the files of a folder (optionally with its
// subfolders), shows one row per file at once (name, folder, date), then has the reader threads fill the rows'
// tag data behind a small window-modal progress window that can cancel, and sorts the list when the read ends.
// Nothing waits: the rows arrive by queued calls, the read's end by another, and ReadingFinished tells the
// owner. A cancelled read keeps what was read so far and is not sorted.

#include "libraryupdate/RecursiveScan.h"
#include "tracklists/container/QWJContainer.h"
#include "tracklists/filebrowser/AFEWorkerThread.h"
#include "ui/forms/ProgressForms.h"

#include <QColor>
#include <QIcon>
#include <QPointer>

#include <memory>

namespace tavrin {

class TQWJAFEContainer : public TQWJContainer
{
  Q_OBJECT
public:
  // Loads the columns of AColumnFile (the default file-browser columns when it cannot be read).
  TQWJAFEContainer(QTreeView *ATree, const QString &AColumnFile, QObject *AParent = nullptr);
  ~TQWJAFEContainer() override;

  // Columns.
  void CreateColumnsFromFile(const QString &AFilename) { ShowColumnFile(AFilename, ttctAFE); }

  bool RecurseFolders() const { return FRecurseFolders; }
  void SetRecurseFolders(bool AValue) { FRecurseFolders = AValue; }
  bool IsUpdating() const { return FIsUpdating; }
  void SetIsUpdating(bool AValue) { FIsUpdating = AValue; }
  bool Cancelled() const { return FReadAborted; }
  bool ForceTemporarySorting() const { return FForceTemporarySorting; }
  void SetForceTemporarySorting(bool AValue) { FForceTemporarySorting = AValue; }
  bool ForceIgnoreSorting() const { return FForceIgnoreSorting; }
  void SetForceIgnoreSorting(bool AValue) { FForceIgnoreSorting = AValue; }
  // The sort levels of a temporary sorting (used once, when ForceTemporarySorting was set for the read).
  void SetTemporarySortLevels(const TSortLevels &ALevels) { FTemporarySortLevels = ALevels; }
  // The library's files of the folder by full path; a folder read replaces it with what its look-up found.
  const TAFEExistingList &ExistingList() const { return FExistingList; }
  void SetExistingList(TAFEExistingList AValue) { FExistingList = std::move(AValue); }
  // Run on the folder read's thread before the files are read, with a connection of its own.
  void SetLibraryQuery(TAFEWaitThread::TLibraryQuery AValue) { FLibraryQuery = std::move(AValue); }
  const QString &WorkPath() const { return FWorkPath; }
  void SetWorkPath(const QString &AValue) { FWorkPath = AValue; }
  // Text colour of the rows whose file is not in the library; invalid: the list's own.
  void SetNotInDBColor(const QColor &AValue) { FNotInDBColor = AValue; }
  void ForgetExtensionIcons();

  // The folder read.
  void ClearItemList();
  bool UpdateContents(const QString &AFolder, const QStringList &AExtensionList);
  void AdjustNodeCount();
  void StartReading();
  void AbortReading();
  bool ReadRunning() const { return FThreadRunning; }
  bool UpdateDone() const { return FUpdateDone; }
  const TRecursiveScan &Scan() const { return FRecursiveScan; }
  TSmallProgressForm *SmallProgress() const { return FSmallProgress.data(); }
  // Reloads.
  void RefreshSelection();
  void ReloadNodesByFileName(const QString &AFileName);

  // Rows.
  void SelectAll() override;
  void SelectInvert();
  void ChangeSelectedFileName(const QString &ANewName);
  void DeleteItem(const QString &AFileName);
  // The top-level row of a full path, -1 when none.
  int RowOfFile(const QString &AFullName) const;
  static QString FullNameOf(const TInfoStruct &ARow) { return FullName(ARow); }
  void StartDrag() override;
  void EndDrag() override;
  void HeaderClick(int AColumn) override;

Q_SIGNALS:
  // A read or reload has ended (also when cancelled).
  void ReadingFinished();

private:
  std::vector<TAFEWorkItem> WorkItems() const;
  void ApplyRows(std::vector<TAFERowResult> ARows);
  void ShowReadProgress();
  void ReadingDone();
  void StartReload(std::unique_ptr<TAFEWorkerThread> AWorker);
  QVariant RoleData(const TInfoStruct &ARow, int AColumn, int ARole);

  std::unique_ptr<TAFEWaitThread> FAFEWaitThread;
  std::unique_ptr<TAFEWorkerThread> FWorkerThread;
  QPointer<TSmallProgressForm> FSmallProgress;
  bool FThreadRunning = false;
  bool FUpdateDone = false;
  TRecursiveScan FRecursiveScan;
  bool FRecurseFolders = false;
  bool FIsUpdating = false;
  bool FReadAborted = false;
  bool FUseTemporarySorting = false;
  bool FForceTemporarySorting = false;
  bool FForceIgnoreSorting = false;
  TSortLevels FTemporarySortLevels;
  TAFEExistingList FExistingList;
  TAFEWaitThread::TLibraryQuery FLibraryQuery;
  QString FWorkPath;
  QColor FNotInDBColor;
  QList<QIcon> FIcons;
};

} // namespace tavrin
