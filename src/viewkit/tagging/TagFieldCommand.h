#pragma once

// A single-field change of many files as the commands run it ("Set rating", popularity, quality, release type):
// on a worker with a connection of its own, behind the tag progress window (window-modal, closed when the worker
// ends), each file's edit is made once, its rows are written from it and then its file, through the tag-write
// service (services/tagwrite/TagFieldCommand.h); no cache file is written but for a file something else holds,
// which waits as a pending job. Every file that failed on either road is shown in one message and reported by
// Finished; nothing waits on the main thread.
//
//   auto *run = new TTagFieldCommand(std::move(list), 204, tctRating, params, module, window);
//   connect(run, &TTagFieldCommand::Finished, ...);   // the command frees itself afterwards
//   run->Start();

#include "libraryupdate/LibraryModules.h"
#include "platform/ado/AdoConnection.h"
#include "services/tagwrite/TagFieldChange.h"
#include "services/tagwrite/TagFieldCommand.h"
#include "services/tagwrite/TagUpdateManager.h"
#include "tags/TagUpdateServices.h"  // TTagSaveError

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>

class QWidget;

namespace tavrin {

class TActionDataModule;
class TManagementDataModule;
class TTagProgressForm;
class TTagUpdateRunner;
class TToolFileList;

class TTagFieldCommand : public QObject
{
  Q_OBJECT

public:
  // AModule: the rows are updated through it on the worker's connection (none: files only). AOwner: the window
  // the progress window and the message belong to.
  TTagFieldCommand(std::unique_ptr<TToolFileList> AList, QVariant AValue, TTagChangeType AType,
                   TAdoConnectParams AParams, TManagementDataModule *AModule, QWidget *AOwner);
  // A manager run that writes the files itself (removing a field, numbering tracks): no tag writer follows it.
  // ACount: the files of the run, for the progress window.
  using TDirectJob = std::function<TTagUpdateResult(const TTagUpdateContext &AContext)>;
  TTagFieldCommand(TDirectJob AJob, int ACount, TAdoConnectParams AParams, TManagementDataModule *AModule,
                   QWidget *AOwner);
  ~TTagFieldCommand() override;

  // Runs the change; the command deletes itself after Finished.
  void Start();
  // Whether the failures are shown in a message at the end (on by default).
  void SetShowFailures(bool AValue) { FShowFailures = AValue; }
  // Runs on the worker after the edits were made and the rows written, before the files are, with the run's
  // connection (before Start).
  using TFollowUp = std::function<void(const TTagUpdateContext &AContext)>;
  void SetFollowUp(TFollowUp AFollowUp) { FFollowUp = std::move(AFollowUp); }

Q_SIGNALS:
  // The managers' result per file, and the files that could not be written.
  void Finished(const tavrin::TTagUpdateResult &AResult, const QList<tavrin::TTagSaveError> &AWriteErrors);

private:
  void ManagerFinished();
  void Finish();

  std::unique_ptr<TToolFileList> FList;
  QVariant FValue;
  TTagChangeType FType = tctUndefined;
  TDirectJob FDirectJob;
  TFollowUp FFollowUp;
  int FCount = 0;
  TAdoConnectParams FParams;
  TManagementDataModule *FModule;
  QPointer<QWidget> FOwner;
  QPointer<TTagProgressForm> FProgress;
  TTagUpdateRunner *FRunner = nullptr;  // owned as a child
  // Filled by the list run's worker, read after it finished.
  std::shared_ptr<QList<TTagSaveError>> FListWriteErrors;
  TTagUpdateResult FResult;
  QList<TTagSaveError> FWriteErrors;
  bool FShowFailures = true;
};

// The selected tracks of the database list (file, detail id), existing or not.
QList<QPair<QString, int>> SelectedTracks();
// Starts a run whose manager writes the files itself behind the tag progress window of AOwner (none: the active
// window); when it ends AFinished runs, then the views re-read what they show. The command frees itself afterwards.
void StartDirectRun(TTagFieldCommand::TDirectJob AJob, int ACount, TManagementDataModule *AModule,
                    std::function<void()> AFinished = {}, QWidget *AOwner = nullptr);

} // namespace tavrin
