#pragma once

// The encode job: each source of a file list decoded by the audio layer and written as WAVE, or piped into
// LAME, flac or oggenc; then the source's tags copied over, the optional normaliser run, and the output moved
// to its final name (never over an existing file). TEncodeThread is the worker; TEncodeWaitThread, living in
// the owner's thread, starts it and hands its progress and results to the owner there.

#include "core/global/Z9DataTypes.h"
#include "foundation/WorkerThread.h"
#include "tags/ToolFileList.h"

#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QWaitCondition>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace tavrin {

class ITagDetailUpdater;

struct TEncodeProgress
{
  int CurrentFile = 0;
  TEncoderOperation EncoderOperation = eoUndefined;
  int Percent = 0;
  QString CurrentPosition;
  QString TrackLength;
};

// Holds a job at its wait points while paused; a stop lets it through.
class TPauseGate
{
public:
  void Pause();
  void Unpause();
  bool IsPaused() const;
  void Wait(const std::atomic<bool> &AStop);
  // Wakes a waiter to see a stop.
  void Wake();

private:
  // The standard library's, whose waits ThreadSanitizer follows (a QMutex's unlock inside QWaitCondition::wait
  // happens in Qt's uninstrumented library).
  mutable std::mutex FMutex;
  std::condition_variable FChanged;
  bool FPaused = false;
};

// A worker's latest progress on one queued call at a time to the owner's thread: reports made while one is on
// its way ride on it, so a slow owner never holds the worker up. Post from the worker.
class TCoalescedRelay
{
public:
  template <typename F> void Post(QObject *AReceiver, F AOnOwnerThread)
  {
    QMutexLocker lock(&FMutex);
    if (FPosted)
      return;
    FPosted = true;
    InvokeQueued(AReceiver, [this, AOnOwnerThread] {
      {
        QMutexLocker relayLock(&FMutex);
        FPosted = false;
      }
      AOnOwnerThread();
    });
  }

private:
  QMutex FMutex;
  bool FPosted = false;
};

class TEncodeThread : public TWorkerThread
{
public:
  // Copies the parameters and the file list; ACommand (may be none) stores written tags into library rows.
  TEncodeThread(const TEncodeParams &AParams, ITagDetailUpdater *ACommand, QObject *AParent = nullptr);
  ~TEncodeThread() override;
  TEncodeThread(const TEncodeThread &) = delete;
  TEncodeThread &operator=(const TEncodeThread &) = delete;

  // Any thread.
  void Pause();
  void Unpause();
  bool IsPaused() const;
  // Asks the job to end: the current item is abandoned (its output removed), the rest untouched.
  void Stop();
  bool StopRequested() const { return FStop.load(); }
  TEncodeProgress Progress() const;
  QString EncodedFileName() const;

  // Called in the worker thread whenever progress is worth showing; set before the start.
  void SetThreadMethod(std::function<void()> AMethod) { FThreadMethod = std::move(AMethod); }
  // The transcoding log's file while detailed logging is on; empty: the lines are kept in memory only.
  void SetLogFile(const QString &AFile) { FLogFile = AFile; }
  // How long a normaliser may run.
  void SetToolTimeoutMs(int AMs) { FToolTimeoutMs = AMs; }

  // Read after the end.
  const QStringList &ErrorList() const { return FErrorList; }
  const TToolFileList &FileList() const { return FFileList; }
  // The source of every item encoded completely.
  const QStringList &CompletedFiles() const { return FCompletedFiles; }
  const QStringList &Log() const { return FLog; }
  void GetEncodedFileNames(QStringList &AList) const;

protected:
  void run() override;

private:
  void ProcessItem(int AIndex);
  QString WorkingName(int AIndex, const QString &AExt) const;
  bool EncodeFile(int AIndex, const QString &ASource, const QString &AOutput);
  void CopyTags(int AIndex);
  void Normalize(int AIndex);
  void AddLog(const QString &ALine);
  void AddError(const QString &ALine);
  void SetOperation(TEncoderOperation AOperation);
  void Notify();

  TEncodeParams FParams;
  TToolFileList FFileList;
  ITagDetailUpdater *FCommand;
  QStringList FErrorList, FLog, FCompletedFiles;
  QString FLogFile;
  int FToolTimeoutMs = 10 * 60 * 1000;
  std::function<void()> FThreadMethod;
  std::atomic<bool> FStop{false};
  TPauseGate FGate;
  mutable QMutex FProgressMutex;
  TEncodeProgress FProgress;
  QString FEncodedFileName;
};

class TEncodeWaitThread : public QObject
{
  Q_OBJECT

public:
  TEncodeWaitThread(const TEncodeParams &AParams, ITagDetailUpdater *ACommand, QObject *AParent = nullptr);
  // Stops a worker still running and waits for it.
  ~TEncodeWaitThread() override;

  // The owner's progress method and end handler, run in this object's thread; set before Start.
  void SetThreadMethod(std::function<void()> AMethod) { FThreadMethod = std::move(AMethod); }
  void SetOnDone(std::function<void()> AHandler) { FOnDone = std::move(AHandler); }
  void Start();
  void PauseThread();
  void UnpauseThread();
  void TerminateThread();
  bool IsRunning() const { return FStarted && !FFinished; }

  // The latest progress, as the progress method sees it.
  const TEncodeProgress &Progress() const { return FShown; }
  // Filled when the worker has ended, before the end handler runs.
  const QStringList &ErrorList() const { return FErrorList; }
  const QStringList &DestList() const { return FDestList; }
  const TToolFileList &ResultList() const { return FResultList; }
  const QStringList &CompletedFiles() const { return FCompletedFiles; }
  TEncodeThread &Worker() { return *FWorker; }

private:
  void OnInternalThreadUpdate();
  void OnInternalThreadDone();

  std::unique_ptr<TEncodeThread> FWorker;
  std::function<void()> FThreadMethod, FOnDone;
  TCoalescedRelay FRelay;
  TEncodeProgress FShown;
  QStringList FErrorList, FDestList, FCompletedFiles;
  TToolFileList FResultList;
  bool FStarted = false, FFinished = false;
};

} // namespace tavrin
