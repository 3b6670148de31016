#pragma once

// The file browser's readers: a worker thread walks the rows of a folder listing and reads each file's tags and
// audio properties with one reader of its own, handing the records to the window thread by queued calls in
// batches (it never waits for the window); a wait thread serves a whole folder read: it looks up which files
// are in the library, starts the worker, waits for it and reports progress and its end on the window thread.
//
// A row's ID is the library detail id of the file, found by its full path (byte for byte), -1 when the file is
// not in the library and -2 for a file that is not an audio file.

#include "core/global/Z9DataTypes.h"
#include "foundation/WorkerThread.h"

#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace tavrin {

class TAdoConnection;
class TQWJAudioFile;
class TSubtrackManager;

enum TAFEWorkMode { awmUndefined, awmReadDirectory, awmReloadByFilename, awmReloadSelectedNodes };

// The library's files of a folder: full path to detail id.
using TAFEExistingList = QHash<QString, int>;

// A top-level row as the worker sees it, taken when the walk starts.
struct TAFEWorkItem
{
  int Row = -1;
  QString FullName;
  bool Selected = false;
  TInfoStruct Base;  // what the row holds: name, folder, date
};

// What reading one row gave.
struct TAFERowResult
{
  int Row = -1;
  QString FullName;
  bool Loaded = false;  // false: the file could not be loaded and the row keeps what it had
  TInfoStruct Info;
  std::vector<TInfoStruct> Children;  // replaces the row's children (none removes them)
};

// The row's length text: minutes (not limited to two digits) and seconds, "66:40".
QString AFELengthText(int ASeconds);
// The desktop's name for a file's type, at most 80 characters.
QString AFEShellTypeName(const QString &AFilename);
// The row type of a reader's file type; other types leave ACurrent.
TDatabaseItemTypes AFEItemTypeOf(TQWJAudioFileFileTypes AType, TDatabaseItemTypes ACurrent);
// Reads a file into a row (the row's name, folder and date set first). Answers whether the file is not an audio
// file; ALoaded tells whether an audio file could be loaded (when not, the row is as it was).
bool ReadAFEFileInfo(TQWJAudioFile &AReader, const QString &AFullName, TInfoStruct &ARow,
                     const TAFEExistingList *AExisting, bool &ALoaded);
// The child rows of a file's subtracks (none for an empty or malformed subtrack text).
std::vector<TInfoStruct> BuildAFESubtrackRows(const TInfoStruct &AParent, TSubtrackManager &AManager,
                                              const QString &ASubtrackXML);
// The library's tracks in a folder (and below it with ARecursive), by full path: one query.
TAFEExistingList AFELibraryFiles(TAdoConnection &AConnection, const QString &AFolder, bool ARecursive);

class TAFEWorkerThread : public TWorkerThread
{
public:
  using TRowsReceived = std::function<void(std::vector<TAFERowResult>)>;

  static std::unique_ptr<TAFEWorkerThread> CreateWithParams(std::vector<TAFEWorkItem> AItems);
  static std::unique_ptr<TAFEWorkerThread> CreateWithReloadByFilename(std::vector<TAFEWorkItem> AItems,
                                                                      const QString &AFileName);
  static std::unique_ptr<TAFEWorkerThread> CreateForRefresh(std::vector<TAFEWorkItem> AItems);
  ~TAFEWorkerThread() override;

  TAFEWorkMode WorkMode() const { return FWorkMode; }
  const QString &UpdateFileName() const { return FUpdateFileName; }
  void SetExistingList(TAFEExistingList AValue) { FExistingList = std::move(AValue); }
  // The rows read go to AReceived on AReceiver's thread, at most ABatch a call.
  void SetRowsReceiver(QObject *AReceiver, TRowsReceived AReceived, int ABatch = 64);
  // Runs on the worker thread after each row.
  void SetOnProcessItem(std::function<void()> AValue) { FOnProcessItem = std::move(AValue); }
  QString CurrentFilename() const;
  int ItemIndex() const { return FItemIndex.load(); }
  int ItemCount() const { return int(FItems.size()); }
  // The walk ends after the current row.
  void TerminateThread()
  {
    FTerminated = true;
    requestInterruption();
  }

protected:
  void run() override;

private:
  TAFEWorkerThread(std::vector<TAFEWorkItem> AItems, TAFEWorkMode AMode);
  bool ShouldRead(const TAFEWorkItem &AItem) const;
  void Flush(std::vector<TAFERowResult> &ABatch);

  std::vector<TAFEWorkItem> FItems;
  TAFEWorkMode FWorkMode;
  QString FUpdateFileName;
  TAFEExistingList FExistingList;
  std::unique_ptr<TQWJAudioFile> FReader;
  std::unique_ptr<TSubtrackManager> FSubtrackManager;
  QPointer<QObject> FReceiver;
  TRowsReceived FReceived;
  int FBatch = 64;
  std::function<void()> FOnProcessItem;
  mutable QMutex FLock;
  QString FCurrentFilename;
  std::atomic<int> FItemIndex{0};
  std::atomic<bool> FTerminated{false};
};

// A folder read: the library look-up (on the thread, with a connection of its own), then the workers (two on a
// machine with two cores or more, each over its own part of the rows).
class TAFEWaitThread : public TWorkerThread
{
public:
  using TLibraryQuery = std::function<TAFEExistingList()>;

  static std::unique_ptr<TAFEWaitThread> CreateWithParams(std::vector<TAFEWorkItem> AItems,
                                                          TAFEExistingList AExistingList,
                                                          TLibraryQuery ALibraryQuery = {});
  ~TAFEWaitThread() override;

  int WorkerCount() const { return int(FWorkers.size()); }
  // Progress and the end, both run on AReceiver's thread.
  void SetReceiver(QObject *AReceiver, TAFEWorkerThread::TRowsReceived ARows, std::function<void()> AThreadMethod,
                   std::function<void()> AOnThreadDoneMethod);
  void TerminateThread();
  int Iterator() const { return FIterator.load(); }
  int IteratorMax() const { return FIteratorMax; }
  // The library's files as read (valid once the thread has ended).
  const TAFEExistingList &ExistingList() const { return FExistingList; }

protected:
  void run() override;

private:
  TAFEWaitThread(std::vector<TAFEWorkItem> AItems, TAFEExistingList AExistingList, TLibraryQuery AQuery);
  void ReportProgress();

  std::vector<std::unique_ptr<TAFEWorkerThread>> FWorkers;
  TAFEExistingList FExistingList;
  TLibraryQuery FLibraryQuery;
  QPointer<QObject> FReceiver;
  std::function<void()> FThreadMethod;
  std::function<void()> FOnThreadDoneMethod;
  std::atomic<int> FIterator{0};
  int FIteratorMax = 0;
  std::shared_ptr<std::atomic<bool>> FProgressPending = std::make_shared<std::atomic<bool>>(false);
  // When the last report was queued (milliseconds of the steady clock; 0: none yet).
  std::atomic<qint64> FLastReport{0};
};

} // namespace tavrin
