/*
 * Runs one tag change on a worker thread and reports its outcome on the thread that started it.
 * Start turns either the file list or a ready-made job into a TTagUpdateRunner, optionally
 * followed by a progress window. When the thread ends, ManagerFinished collects the results and
 * Finish shows the failures, emits Finished and schedules the command's deletion. Options and
 * callbacks have to be set before Start, which copies what the worker needs.
 */
#include "viewkit/tagging/TagFieldCommand.h"

#include "core/global/Z9Global.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/PlayHistory.h"
#include "database/TavrinDataModule.h"
#include "foundation/QWJClassHelperBase.h"
#include "foundation/UserFolders.h"
#include "libraryupdate/AlbumDetailUpdate.h"
#include "tags/QWJAudioFile.h"
#include "database/DatabaseConnection.h"
#include "foundation/Journal.h"
#include "libraryupdate/ManagementDataModule.h"
#include "shell/commands/ActionDataModule.h"
#include "viewkit/tagging/TagProgressForm.h"
#include "services/tagwrite/TagUpdateManager.h"
#include "viewkit/tagging/TagUpdateRunner.h"
#include "services/tagwrite/TagFieldCommand.h"
#include "tags/ToolFileList.h"
#include "viewkit/selection/SelectionManager.h"
#include "ui/forms/MessageBoxes.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>

namespace tavrin {

// FDirectJob stays empty here, which is how Start knows it has to build the job from the list.
TTagFieldCommand::TTagFieldCommand(std::unique_ptr<TToolFileList> AList, QVariant AValue, TTagChangeType AType,
                                   TAdoConnectParams AParams, TManagementDataModule *AModule, QWidget *AOwner)
  : FList(std::move(AList)), FValue(std::move(AValue)), FType(AType), FParams(std::move(AParams)), FModule(AModule),
    FOwner(AOwner)
{
}

// FList stays null on this road, so ACount is the one source for the progress window's total.
TTagFieldCommand::TTagFieldCommand(TDirectJob AJob, int ACount, TAdoConnectParams AParams,
                                   TManagementDataModule *AModule, QWidget *AOwner)
  : FDirectJob(std::move(AJob)), FCount(ACount), FParams(std::move(AParams)), FModule(AModule), FOwner(AOwner)
{
}

// Left to QObject's own child cleanup, the runner would go only after the members, FList among
// them, had been destroyed under a thread still using them.
TTagFieldCommand::~TTagFieldCommand()
{
  // The worker is a child and waits for its thread when it goes; the list outlives it.
  delete FRunner;
}

void TTagFieldCommand::Start()
{
  // The job gets a plain pointer, since a std::function must be copyable and cannot hold the
  // unique_ptr. FList keeps the ownership for the whole run.
  TToolFileList *list = FList.get();
  TDirectJob job = FDirectJob;
  if (!job) {
    // The edits and rows, then the files from the same edits, all on the worker; the settings the writes read
    // are taken here, on the main thread.
    auto writeErrors = std::make_shared<QList<TTagSaveError>>();
    // A job can return only a TTagUpdateResult, so the write errors travel beside it in this
    // shared list. ManagerFinished reads it once the thread has ended, which is why it needs no
    // lock.
    FListWriteErrors = writeErrors;
    job = [list, value = FValue, type = FType, followUp = FFollowUp, settings = TTagWriteService::TSettings::FromSession(),
           writeErrors](const TTagUpdateContext &AContext) {
      TFieldListRun run = ChangeFieldOfList(*list, value, type, AContext, settings, followUp);
      *writeErrors = std::move(run.WriteErrors);
      return std::move(run.Result);
    };
  }
  FRunner = new TTagUpdateRunner(FParams, FModule, TTagUpdateOptions::FromSession(), std::move(job), this);
  if (FOwner) {
    FProgress = new TTagProgressForm(FOwner);
    FProgress->setAttribute(Qt::WA_DeleteOnClose);
    FProgress->setWindowModality(Qt::WindowModal);
    FProgress->SetParams(0, list ? list->Count() : FCount);
    // The window is connected before the thread starts, so it misses no step.
    FRunner->FollowIn(FProgress);
    FProgress->show();
  }
  // The runner connected its own finished handler in its constructor, so the progress window is
  // closed before ManagerFinished can bring up the failure message.
  connect(FRunner, &QThread::finished, this, &TTagFieldCommand::ManagerFinished);
  FRunner->start();
}

void TTagFieldCommand::ManagerFinished()
{
  FResult = FRunner->Result();
  if (FListWriteErrors)
    FWriteErrors = *FListWriteErrors;
  Finish();
}

void TTagFieldCommand::Finish()
{
  const QList<TTagFileResult> failures = FResult.Failures();
  // A refused run gets no message here, but its result still reaches the receivers of Finished.
  if (FShowFailures && !FResult.Refused() && (!failures.isEmpty() || !FWriteErrors.isEmpty())) {
    QStringList lines;
    // A failure of the whole run, such as a connection that did not open, has no filename and is
    // listed by its reason alone.
    for (const TTagFileResult &f : failures)
      lines << (f.Filename.isEmpty() ? f.Reason : QStringLiteral("%1: %2").arg(QFileInfo(f.Filename).fileName(), f.Reason));
    for (const TTagSaveError &e : FWriteErrors)
      lines << QStringLiteral("%1: %2").arg(QFileInfo(e.ExceptionFile).fileName(), e.ExceptionMessage);
    for (const QString &l : lines)
      AddToLog(QStringLiteral("Tag change: ") + l, elWarning);
    MessageDlg(QStringLiteral("These files could not be changed:\r\n\r\n") + lines.join(QStringLiteral("\r\n")), mtWarning,
               QMessageBox::Ok);
  }
  // The arguments refer to members of this command. Deletion waits for the event loop, so directly
  // connected receivers can still read them.
  Q_EMIT Finished(FResult, FWriteErrors);
  deleteLater();
}

// ---------------------------------------------------------------------------------------------------------------

QList<QPair<QString, int>> SelectedTracks()
{
  std::vector<std::unique_ptr<TFileListItemEx>> items;
  TSelectionManager::GetInstance().GetSelectedFileItemList(items);
  QList<QPair<QString, int>> tracks;
  for (const auto &item : items)
    tracks.append({item->Filename, item->DatabaseID});
  return tracks;
}

void StartDirectRun(TTagFieldCommand::TDirectJob AJob, int ACount, TManagementDataModule *AModule,
                    std::function<void()> AFinished, QWidget *AOwner)
{
  auto *run = new TTagFieldCommand(std::move(AJob), ACount, TDatabaseConnection::ActiveConnectionParams(), AModule,
                                   AOwner ? AOwner : QApplication::activeWindow());
  // AFinished comes first, so whatever it updates is in place before the views are told to
  // re-read.
  QObject::connect(run, &TTagFieldCommand::Finished, run, [AFinished] {
    if (AFinished)
      AFinished();
    BrowserEventManager().CastNotification(dvgRefreshViews, -1);
  });
  run->Start();
}

} // namespace tavrin
