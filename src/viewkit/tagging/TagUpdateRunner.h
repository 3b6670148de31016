#pragma once

// A single-field manager run (TTagUpdateManager or TTagUpdateManagerEx) on a worker thread with a database
// connection of its own: its steps reach the owner's thread by a queued signal, and a progress window that
// follows the run counts them and closes when the worker has finished. The owner reads the result per file
// after the finished signal; nothing waits on the main thread.

#include "foundation/WorkerThread.h"
#include "platform/ado/AdoConnection.h"
#include "services/tagwrite/TagFieldChange.h"
#include "services/tagwrite/TagUpdateManager.h"

#include <QPointer>

#include <functional>

namespace tavrin {

class TTagProgressForm;

class TTagUpdateRunner : public TWorkerThread
{
  Q_OBJECT

public:
  // AJob: the manager call, given the worker's context (the connection the worker opened when AModule is set,
  // else none: files only).
  using TJob = std::function<TTagUpdateResult(const TTagUpdateContext &AContext)>;
  TTagUpdateRunner(TAdoConnectParams AParams, TManagementDataModule *AModule, TTagUpdateOptions AOptions, TJob AJob,
                   QObject *AParent = nullptr);
  ~TTagUpdateRunner() override;

  // The window counts the steps ("%d of %d"), shows the run's step line, and is closed once the run has ended.
  void FollowIn(TTagProgressForm *AForm);
  // Read after the finished signal: a file that could not be reached, or a connection that could not be
  // opened, is a failure in it, never lost.
  const TTagUpdateResult &Result() const { return FResult; }

Q_SIGNALS:
  void Progress(int APosition, int ACount, const QString &AFilename);
  void StepText(const QString &AText);

protected:
  void run() override;

private:
  TAdoConnectParams FParams;
  TManagementDataModule *FModule;
  TTagUpdateOptions FOptions;
  TJob FJob;
  TTagUpdateResult FResult;
  QPointer<TTagProgressForm> FForm;
};

} // namespace tavrin
