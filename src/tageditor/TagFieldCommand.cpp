#include "tageditor/TagFieldCommand.h"

#include "core/global/Z9Global.h"
#include "database/DatabaseConnection.h"
#include "foundation/Journal.h"
#include "libraryupdate/ManagementDataModule.h"
#include "shell/commands/ActionDataModule.h"
#include "tageditor/TagProgressForm.h"
#include "tageditor/TagUpdateManager.h"
#include "tageditor/TagUpdateRunner.h"
#include "tags/ThrededTagUpdateManager.h"
#include "tags/ToolFileList.h"
#include "tracklists/selection/SelectionManager.h"
#include "ui/forms/MessageBoxes.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>

namespace tavrin {

TTagFieldCommand::TTagFieldCommand(std::unique_ptr<TToolFileList> AList, QVariant AValue, TTagChangeType AType,
                                   TAdoConnectParams AParams, TManagementDataModule *AModule, QWidget *AOwner)
  : FList(std::move(AList)), FValue(std::move(AValue)), FType(AType), FParams(std::move(AParams)), FModule(AModule),
    FOwner(AOwner)
{
}

TTagFieldCommand::~TTagFieldCommand()
{
  // Both workers are children and wait for their threads when they go; the list outlives them.
  delete FRunner;
  delete FWriter;
}

void TTagFieldCommand::Start()
{
  TToolFileList *list = FList.get();
  FRunner = new TTagUpdateRunner(
      FParams, FModule, TTagUpdateOptions::FromSession(),
      [list, value = FValue, type = FType](const TTagUpdateContext &AContext) {
        return TTagUpdateManagerEx::UpdateFiles(*list, value, type, true, true, AContext);
      },
      this);
  if (FOwner) {
    FProgress = new TTagProgressForm(FOwner);
    FProgress->setAttribute(Qt::WA_DeleteOnClose);
    FProgress->setWindowModality(Qt::WindowModal);
    FProgress->SetParams(0, list->Count());
    FRunner->FollowIn(FProgress);
    FProgress->show();
  }
  connect(FRunner, &QThread::finished, this, &TTagFieldCommand::ManagerFinished);
  FRunner->start();
}

void TTagFieldCommand::ManagerFinished()
{
  FResult = FRunner->Result();
  if (!FResult.AnyWritten()) {
    Finish();
    return;
  }
  // The caches the manager wrote go into the files; the writer copies the list.
  const TTagUpdateOptions options = TTagUpdateOptions::FromSession();
  FWriter = new TThrededTagUpdateManager(*FList, true, options.UseAPE2AndID3v1, options.IgnoreReadOnly, this);
  connect(FWriter, &QThread::finished, this, &TTagFieldCommand::WriterFinished);
  FWriter->start();
}

void TTagFieldCommand::WriterFinished()
{
  FWriteErrors = FWriter->ErrorList();
  FWriter->FreeAllocatedData();
  Finish();
}

void TTagFieldCommand::Finish()
{
  const QList<TTagFileResult> failures = FResult.Failures();
  if (FShowFailures && !FResult.Refused() && (!failures.isEmpty() || !FWriteErrors.isEmpty())) {
    QStringList lines;
    for (const TTagFileResult &f : failures)
      lines << (f.Filename.isEmpty() ? f.Reason : QStringLiteral("%1: %2").arg(QFileInfo(f.Filename).fileName(), f.Reason));
    for (const TTagSaveError &e : FWriteErrors)
      lines << QStringLiteral("%1: %2").arg(QFileInfo(e.ExceptionFile).fileName(), e.ExceptionMessage);
    for (const QString &l : lines)
      AddToLog(QStringLiteral("Tag change: ") + l, elWarning);
    MessageDlg(QStringLiteral("These files could not be changed:\r\n\r\n") + lines.join(QStringLiteral("\r\n")), mtWarning,
               QMessageBox::Ok);
  }
  Q_EMIT Finished(FResult, FWriteErrors);
  deleteLater();
}

// ---------------------------------------------------------------------------------------------------------------

void InstallTagFieldCommands(TActionDataModule &AActions)
{
  const QPointer<TActionDataModule> actions(&AActions);
  auto install = [&](QAction *AAction, TTagChangeType AType, quint8 TActionDataModule::*AValue) {
    AActions.SetHandler(AAction, [actions, AType, AValue] {
      if (!actions || !actions->CommandAllowed(false))
        return;
      auto list = std::make_unique<TToolFileList>();
      TSelectionManager::GetInstance().GetSelectedFiles(*list, false);
      if (list->Count() == 0)
        return;
      auto *module = dynamic_cast<TManagementDataModule *>(Glo()->MMDM());
      auto *run = new TTagFieldCommand(std::move(list), int((*actions).*AValue), AType,
                                       TDatabaseConnection::ActiveConnectionParams(), module,
                                       QApplication::activeWindow());
      run->Start();
    });
  };
  install(AActions.SetRatingAction, tctRating, &TActionDataModule::Rating);
  install(AActions.SetObscureAction, tctObscure, &TActionDataModule::Obscure);
  install(AActions.actSetQuality, tctQuality, &TActionDataModule::Quality);
  install(AActions.SetReleaseTypeAction, tctReleaseType, &TActionDataModule::ReleaseType);
}

} // namespace tavrin
