#pragma once

// The program's background tag writer as the commands reach it: the files whose tag caches an editor wrote go
// to it as one run; a run handed in while another writes waits and starts after it, so no run is dropped. When a
// run ends, the files it could not write are shown together, by the handler the program registers (none: they are
// logged). An editor's own save (the tag editor's run, the grids' save) runs as one call, RunHeld: its worker
// writes with the writer held (Pause), and its end comes back once, after the writer goes on (Resume).

#include "tags/TagUpdateServices.h"  // TTagSaveError
#include "tags/ToolFileList.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <deque>
#include <functional>
#include <memory>

class QThread;

namespace tavrin {

class TThrededTagUpdateManager;
class TToolFileList;

class TTagWriterQueue : public QObject
{
  Q_OBJECT

public:
  static TTagWriterQueue &Instance();

  // Writes the caches of a copy of AList's items; starts at once unless a run is writing.
  void Start(const TToolFileList &AList);
  bool Running() const { return FWriter != nullptr; }
  int Waiting() const { return int(FWaiting.size()); }
  // Holds the running writer before its next file / lets it go on; a run that starts while held waits too.
  void Pause();
  void Resume();
  bool Held() const { return FPauses > 0; }
  // Starts AWorker with the writer held, so that no run writes its files meanwhile; once it has ended, one queued
  // call on the main thread lets the writer go on and runs AEnd, unless AContext is gone by then.
  void RunHeld(QThread *AWorker, QObject *AContext, std::function<void()> AEnd);
  // How the failures of a run are shown (none: logged); the tag editor registers its list, tests record them.
  void SetShowFailures(std::function<void(const QList<TTagSaveError> &)> AShow) { FShowFailures = std::move(AShow); }

Q_SIGNALS:
  void RunFinished(const QList<tavrin::TTagSaveError> &AErrors);

private:
  TTagWriterQueue() = default;
  void StartNext();
  void WriterFinished();

  TThrededTagUpdateManager *FWriter = nullptr;
  std::deque<std::unique_ptr<TToolFileList>> FWaiting;
  int FPauses = 0;
  std::function<void(const QList<TTagSaveError> &)> FShowFailures;
};

} // namespace tavrin
