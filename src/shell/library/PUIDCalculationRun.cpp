/*
 * Runs a fingerprint calculation on a worker thread and reports through handlers, with a small
 * window showing where it is. The constructor makes all the connections, the start functions then
 * launch the thread and open the window, and OnPUIDThreadTerminate is the single place where a run
 * ends. A first result or a confirmed cancel merely asks the thread to stop; the done handler
 * waits for the thread's finished signal.
 */
#include "shell/library/PUIDCalculationRun.h"

#include "database/RegTavrinDatabaseSettings.h"
#include "database/TavrinDataModule.h"
#include "ui/forms/ProgressForms.h"

#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

namespace tavrin {

TPUIDCalculationRun::TPUIDCalculationRun(const QStringList &AFiles, const QString &AKey, QWidget *AOwner, TDone ADone)
    : FThread(std::make_unique<TGetPUIDWaitThread>(AFiles, AKey)), FDone(std::move(ADone))
{
  FCancelAction = new QAction(QStringLiteral("Cancel"), this);
  FCancelAction->setObjectName(QStringLiteral("CancelPUIDAction"));
  connect(FCancelAction, &QAction::triggered, this, &TPUIDCalculationRun::CancelPUIDActionExecute);

  FProgress = new TSmallProgressForm(AOwner);
  FProgress->SetParams(1, int(AFiles.size()), QStringLiteral("Calculating MusicBrainz PUIDs"), QString());
  connect(FProgress->CancelButton(), &QPushButton::clicked, FCancelAction, &QAction::trigger);

  connect(FThread.get(), &TGetPUIDWaitThread::Notification, this, &TPUIDCalculationRun::OnPUIDUpdate);
  connect(FThread.get(), &QThread::finished, this, &TPUIDCalculationRun::OnPUIDThreadTerminate);
}

TPUIDCalculationRun *TPUIDCalculationRun::Start(const QStringList &AFiles, const QString &AKey, QWidget *AOwner,
                                                TDone ADone)
{
  auto *run = new TPUIDCalculationRun(AFiles, AKey, AOwner, std::move(ADone));
  run->FThread->start();
  run->FProgress->open();
  return run;
}

TPUIDCalculationRun *TPUIDCalculationRun::StartEach(const QStringList &AFiles, const QString &AKey, QWidget *AOwner,
                                                    TDone AResult, TDone ADone)
{
  // FEachResult must be in place before the thread starts, because OnPUIDUpdate decides by it
  // whether a result is passed on or ends the run.
  auto *run = new TPUIDCalculationRun(AFiles, AKey, AOwner, std::move(ADone));
  run->FEachResult = std::move(AResult);
  run->FThread->start();
  run->FProgress->open();
  return run;
}

TPUIDCalculationRun *TPUIDCalculationRun::CalculatePUIDForArtist(TTavrinDataModule &ADataModule, int AArtistID,
                                                                 QWidget *AOwner,
                                                                 std::function<void(const QStringList &)> ADone)
{
  QStringList files;
  ADataModule.GetFilelistForPUIDCalculating(AArtistID, files);
  // The list handed on holds one PUID at most, as a run made by Start stops at its first result.
  // The message box is opened without waiting, so ADone is called while it is still on screen.
  return Start(files, TRegTavrinDatabaseSettings().AcoustIDKey(), AOwner,
               [AOwner, ADone = std::move(ADone)](const QString &AFilename, const QString &APUID) {
                 QStringList puids;
                 if (!AFilename.isEmpty() && !APUID.isEmpty()) {
                   puids << APUID;
                   auto *box = new QMessageBox(QMessageBox::Information, QStringLiteral("MusicBrainz PUID"),
                                               AFilename + QLatin1Char(' ') + APUID, QMessageBox::Ok, AOwner);
                   box->setAttribute(Qt::WA_DeleteOnClose);
                   box->open();
                 }
                 if (ADone)
                   ADone(puids);
               });
}

// Once the window is gone, notices are dropped, results included. FHaveResult then stays as it
// was, and the end handler may have to ask the thread for its result.
void TPUIDCalculationRun::OnPUIDUpdate(const TPUIDNotification &ANotice)
{
  if (!FProgress)
    return;
  if (ANotice.IsResult) {
    // The result is remembered before the check for an empty id, so in a StartEach run the done
    // handler gets the last file told here even if that file had no id.
    FHaveResult = true;
    FActivePUIDFilename = ANotice.Filename;
    FResultingPUID = ANotice.ResultingPUID;
    if (FEachResult) {
      if (!ANotice.ResultingPUID.isEmpty())
        FEachResult(ANotice.Filename, ANotice.ResultingPUID);
      return;
    }
    // A run ends with its first result.
    FThread->TerminateThread();
    return;
  }
  // CurrentIterator counts from 0. With 0 of 5 the text says "file 1 of 5" and the bar stands at 1
  // of 6; at the last file it reaches 5 of 6, so it is not full while that file is still being
  // worked on.
  FProgress->StaticLabel()->setText(QStringLiteral("%1 file %2 of %3")
                                        .arg(ANotice.Operation)
                                        .arg(ANotice.CurrentIterator + 1)
                                        .arg(ANotice.MaxIterator));
  FProgress->ProgressBar()->setMaximum(ANotice.MaxIterator + 1);
  FProgress->ProgressBar()->setValue(ANotice.CurrentIterator + 1);
}

void TPUIDCalculationRun::CancelPUIDActionExecute()
{
  // One question at a time, and none once the thread has finished.
  if (FEnded || FQuestion)
    return;
  FThread->PauseThread();
  FQuestion = new QMessageBox(QMessageBox::Question, QStringLiteral("Confirm"),
                              QStringLiteral("Would you like to cancel the caluclation of MusicBrainz PUIDs?"),
                              QMessageBox::Yes | QMessageBox::No, FProgress);
  FQuestion->setObjectName(QStringLiteral("CancelPUIDQuestion"));
  FQuestion->setAttribute(Qt::WA_DeleteOnClose);
  connect(FQuestion, &QMessageBox::finished, this, [this](int AResult) {
    // The thread is resumed for either answer, and before it is told to stop, so it is not left
    // paused. Closing the box without choosing counts as No.
    FThread->UnpauseThread();
    if (AResult == QMessageBox::Yes) {
      FThread->TerminateThread();
      if (FProgress)
        FProgress->close();
    }
  });
  FQuestion->open();
}

void TPUIDCalculationRun::OnPUIDThreadTerminate()
{
  // Set before the windows close, so a late click on Cancel can't open another question.
  FEnded = true;
  if (FQuestion)
    FQuestion->close();
  if (FProgress)
    FProgress->close();
  if (!FHaveResult) {
    FResultingPUID = FThread->PUID();
    FActivePUIDFilename = FThread->PUIDFilename();
  }
  if (FDone)
    FDone(FActivePUIDFilename, FResultingPUID);
  // Deferred deletion lets this slot return before the object and its thread go away.
  deleteLater();
}

} // namespace tavrin
