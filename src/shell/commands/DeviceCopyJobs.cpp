/*
 * Turns the callbacks of a device copy job into what the user sees, then into stored results. Run
 * takes ownership of the job, wires its two callbacks and starts it. Each progress callback passes
 * through DeviceCopyReport, a pure mapping from operation and device kind to texts and bar
 * positions, which UpdateProgress then spreads over the taskbar, the status bar and the window.
 * OnDone copies messages and counts out of the job before letting go of it. A non-null FJob is the
 * shared sign that a run is active, and the other methods test it before acting.
 */
#include "shell/commands/DeviceCopyJobs.h"

#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/JobList.h"
#include "foundation/WorkerThread.h"
#include "shell/commands/SyncCommands.h"
#include "shell/mainwindow/TrayIcon.h"
#include "ui/forms/InformationResultForm.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/look/ResourceDataModule.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QStatusBar>
#include <QProgressBar>
#include <QPushButton>

#include <utility>

namespace tavrin {

namespace {

// A "DeviceSync" text with its "%d"/"%s" filled; the fallback when the language file lacks it.
QString DS(int AIndex, const QString &AFallback, const QStringList &AArgs = {})
{
  const QString text = TTavrinTranslationEngine::GetInstance().DeviceSyncString(AIndex);
  // The fallback goes through the same filling as the translated text, so both must take the
  // arguments in the same order.
  return FillTemplate(text.isEmpty() ? AFallback : text, AArgs);
}

QString N(int AValue) { return QString::number(AValue); }

TInformationResultType ResultTypeOf(TMPTInfoType AType)
{
  switch (AType) {
  case mtpitInformation: return irtInformation;
  case mtpitAdded: return irtAdded;
  case mtpitWarning: return irtWarning;
  case mtpitError: return irtError;
  case mtpitUndefined: break;
  }
  return irtUndefined;
}

struct TKindTexts
{
  const char *ObjectName;
  QString Title, Info;
};

TKindTexts TextsOf(TDeviceCopyKind AKind)
{
  if (AKind == TDeviceCopyKind::Folder)
    return {"DevSyncProgressForm", QStringLiteral("Synchronizing Files"),
            QStringLiteral("Tavrin is synchronizing files. This operation may take a while to complete depending on "
                           "the amount of files to transfer and the device speed.")};
  return {AKind == TDeviceCopyKind::IPod ? "IpodSyncProgressForm" : "MTPProgressForm",
          QStringLiteral("Transfering files to device"),
          QStringLiteral("Tavrin is transfering files to the device. This operation may take a while to complete "
                         "depending on the amount of files to transfer and the device speed.")};
}

} // namespace

TDevSyncProgressForm::TDevSyncProgressForm(QWidget *AOwner, TDeviceCopyKind AKind)
    : TLibraryJobProgressForm(AOwner, {TextsOf(AKind).ObjectName, TextsOf(AKind).Title, TextsOf(AKind).Title,
                                       "LongLabel", TextsOf(AKind).Info, "GroupBox1"})
{
  // Closing the window, by "Hide" or at the end of the job, also destroys it. The owner holds it
  // through a QPointer, which then reads null, so test that pointer before each use.
  setAttribute(Qt::WA_DeleteOnClose);
  // One bar: the job's own count.
  TotalProgressBar()->hide();
  if (QLabel *total = findChild<QLabel *>(QStringLiteral("TotalProgressLabel")))
    total->hide();
  CurrentStatusDynamicLabel()->clear();
  FFDynamicLabel()->clear();
  TranslateComponents(this);
}

void TDevSyncProgressForm::SetParams(int ACurrent, int AMax)
{
  // The early return leaves the status text as it was; the normal path below empties it, so a
  // caller has to set its text after this call.
  if (AMax == -1) {
    ProgressBar()->hide();
    return;
  }
  ProgressBar()->show();
  ProgressBar()->setMaximum(AMax);
  ProgressBar()->setValue(ACurrent);
  CurrentStatusDynamicLabel()->clear();
}

TDeviceCopyReport DeviceCopyReport(TDeviceCopyKind AKind, const TDeviceCopyProgress &AProgress)
{
  using K = TDeviceCopyKind;
  using O = TDeviceCopyOperation;
  const int it = AProgress.Iterator, items = AProgress.Items;
  const QString syncing = DS(33, QStringLiteral("Synchronizing"));
  TDeviceCopyReport r;
  switch (AProgress.Operation) {
  case O::Transcoding:
    r.WindowText = DS(38, QStringLiteral("Converting")) + QLatin1Char(' ') +
                   DS(39, QStringLiteral("file %d of %d (%s)"), {N(it + 1), N(items), N(AProgress.Percent) + '%'});
    // With Iterator 0, Items 5 and Percent 40 the text says file 1 of 5 (40%) for every kind. The
    // bar stands at 1 of 5 for MTP and at 0 of 4 for the others, so it is full on the last file
    // either way.
    r.BarMax = AKind == K::MTP ? items : items - 1;
    r.BarPosition = AKind == K::MTP ? it + 1 : it;
    r.TaskCurrent = it + 1;
    r.TaskMax = items;
    break;
  case O::CopyingFiles:
  case O::CopyingPictures: {
    const bool pictures = AProgress.Operation == O::CopyingPictures;
    // The kinds differ in what they show for the same Iterator. With Iterator 2 of 10 files,
    // Folder shows "file 3 of 10" with the bar at 2, IPod shows "file 2 of 10" with the bar at 3,
    // and MTP shows 2 for both.
    const int shown = AKind == K::Folder && !pictures ? it + 1 : it;
    r.WindowText = syncing + QLatin1Char(' ') +
                   (pictures ? DS(30, QStringLiteral("picture %d of %d"), {N(shown), N(items)})
                             : DS(29, QStringLiteral("file %d of %d"), {N(shown), N(items)}));
    r.BarMax = items;
    r.BarPosition = AKind == K::IPod ? it + 1 : it;
    // Pictures for an iPod leave TaskCurrent at -1, so the taskbar keeps the position that the
    // previous report gave it.
    if (!(pictures && AKind == K::IPod)) {
      r.TaskCurrent = it + 1;
      r.TaskMax = items;
    }
    break;
  }
  case O::DeletingFiles:
    r.WindowText = DS(34, QStringLiteral("Removing tracks from the device"));
    r.StatusBarText = syncing + QLatin1Char(' ') + r.WindowText;
    // The steps without a count return here with TaskCurrent still -1. They also skip the shared
    // assignment at the end, which would overwrite the longer status bar text.
    r.BarVisible = false;
    return r;
  case O::UpdatingPlaylists:
    r.WindowText = DS(41, QStringLiteral("Updating the playlists on the device"));
    r.StatusBarText = syncing + QLatin1Char(' ') + r.WindowText;
    r.BarVisible = false;
    return r;
  case O::DeletingFolders:
    r.WindowText = DS(17, QStringLiteral("Removing folders from the device"));
    r.StatusBarText = syncing + QStringLiteral(": ") + r.WindowText;
    r.BarVisible = false;
    return r;
  case O::Undefined: return r;
  }
  r.StatusBarText = r.WindowText;
  return r;
}

TDeviceCopyJobs::TDeviceCopyJobs(TSyncCommands &AResults, QWidget *AOwner, QObject *AParent)
    : QObject(AParent), FResults(AResults), FOwner(AOwner)
{
}

TDeviceCopyJobs::~TDeviceCopyJobs()
{
  // Resets the session's flag when this object goes while a job is still held; after a normal end
  // OnDone has already done so and FJob is null.
  if (FJob)
    TTavrinSession::GetInstance()->SetDeviceSyncRunning(false);
}

QLabel *TDeviceCopyJobs::ResultsItem()
{
  QStatusBar *bar = Glo()->StatusBarRef();
  return bar ? bar->findChild<QLabel *>(QStringLiteral("StatusPanel7SpTBXLabelItem")) : nullptr;
}

bool TDeviceCopyJobs::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  // The filter stays installed on the label between runs, so the test of FJob is what keeps a
  // click from opening half-filled results during a later run.
  if (AWatched == ResultsItem() && AEvent->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent *>(AEvent)->button() == Qt::LeftButton && !FJob &&
      FResults.SynchronizationMessagesAvailable()) {
    FResults.ShowSynchronizationResults();
    return true;
  }
  return QObject::eventFilter(AWatched, AEvent);
}

bool TDeviceCopyJobs::Run(std::unique_ptr<IDeviceCopyJob> AJob, int ATotalFiles, std::function<void()> AOnEnd,
                          const QStringList &AJobFiles)
{
  // AJob is held by value, so a refused job is destroyed on return and its AOnEnd is not called.
  if (FJob || !AJob)
    return false;
  FJob = std::move(AJob);
  FOnEnd = std::move(AOnEnd);
  FTotalFiles = ATotalFiles;
  FResults.ClearInformationMessages();
  for (const QString &file : AJobFiles)
    TJobList::GetInstance().AddJobItem(jtIpodSync, file, QString());
  if (QLabel *item = ResultsItem()) {
    item->setToolTip(QString());
    item->setProperty("ImageIndex", -1);
    item->setPixmap(QPixmap());
  }
  FProgressForm = new TDevSyncProgressForm(FOwner, FJob->Kind());
  FProgressForm->SetParams(1, ATotalFiles);
  connect(FProgressForm->CancelButton(), &QPushButton::clicked, this, [this] { StopSyncActionExecute(); });
  // Both callbacks are set before Start, so a report sent right after the start finds its
  // receiver.
  FJob->SetThreadMethod([this] { UpdateProgress(); });
  FJob->SetOnDone([this] { OnDone(); });
  TTavrinSession::GetInstance()->SetDeviceSyncRunning(true);
  if (QWidget *button = Glo()->StatusbarButton()) {
    // Drops connections left from an earlier run; otherwise one click would call the stop action
    // several times.
    QObject::disconnect(button, nullptr, this, nullptr);
    if (auto *push = qobject_cast<QAbstractButton *>(button))
      connect(push, &QAbstractButton::clicked, this, [this] { StopSyncActionExecute(); });
    button->show();
  }
  FResults.InformationSummary().TotalFiles = ATotalFiles;
  FJob->Start();
  FProgressForm->setWindowModality(FOwner ? Qt::WindowModal : Qt::ApplicationModal);
  FProgressForm->open();
  return true;
}

void TDeviceCopyJobs::UpdateProgress()
{
  if (!FJob)
    return;
  const TDeviceCopyProgress progress = FJob->Progress();
  const TDeviceCopyReport report = DeviceCopyReport(FJob->Kind(), progress);
  if (report.TaskCurrent >= 0)
    TTrayIcon::SetTaskProgress(true, report.TaskCurrent, report.TaskMax);
  if (!report.StatusBarText.isEmpty())
    Glo()->UpdateStatusBar(report.StatusBarText, 2, -1);
  // The taskbar and status bar are served above this test, so they keep moving after the window is
  // hidden. The visibility test covers a window that is closed but not yet deleted.
  if (!FProgressForm || !FProgressForm->isVisible())
    return;
  if (report.BarVisible) {
    FProgressForm->SetParams(report.BarPosition, report.BarMax);
    FProgressForm->FFDynamicLabel()->show();
    FProgressForm->FFDynamicLabel()->setText(progress.ActiveFile);
  } else {
    FProgressForm->SetParams(0, -1);
    FProgressForm->FFDynamicLabel()->hide();
  }
  // Has to follow SetParams, which empties this label whenever the bar is shown.
  FProgressForm->CurrentStatusDynamicLabel()->setText(report.WindowText);
}

void TDeviceCopyJobs::StopSyncActionExecute()
{
  // A non-null FQuestion means that the job is already paused for an answer, so a second click,
  // from the window or the status bar, does not open another box.
  if (!FJob || !FJob->Running() || FQuestion)
    return;
  FJob->Pause();
  FQuestion = new QMessageBox(QMessageBox::Question, QString(),
                              DS(31, QStringLiteral("Do you really want to cancel the synchronization?")),
                              QMessageBox::Yes | QMessageBox::No, FProgressForm ? FProgressForm.data() : FOwner.data());
  FQuestion->setAttribute(Qt::WA_DeleteOnClose);
  // No nested event loop: the job waits until the answer comes back.
  connect(FQuestion, &QMessageBox::finished, this, [this](int AResult) {
    FQuestion = nullptr; // the box goes later; a new Cancel may ask again
    if (!FJob)
      return;
    // The job is resumed for either answer, and a Yes then cancels it. Any result other than Yes,
    // such as dismissing the box, lets the copy go on.
    FJob->Resume();
    if (AResult == QMessageBox::Yes)
      FJob->Cancel();
  });
  FQuestion->open();
}

void TDeviceCopyJobs::OnDone()
{
  // Everything needed from the job is read here at the top, since FJob is null once it has been
  // moved to FEndedJob below.
  for (const TMTPInfoItem &item : FJob->InfoList())
    FResults.AddInformationMessage(TInformationItem{ResultTypeOf(item.InfoType), item.InformationMessage});
  const TSyncSummary summary = FJob->Summary();
  TInformationSummary &results = FResults.InformationSummary();
  results.SynchronizedFiles = summary.SynchronizedFiles;
  results.UpToDateFiles = summary.UpToDateFiles;
  results.FailedFiles = summary.FailedFiles;
  results.TotalFiles = FTotalFiles;
  // A question still open has lost its purpose once the job has ended. FJob is still set here, so
  // the handler of the question can reach the job while the box closes.
  if (FQuestion)
    FQuestion->close();
  if (FProgressForm)
    FProgressForm->close();
  TTavrinSession::GetInstance()->SetDeviceSyncRunning(false);
  TTrayIcon::SetTaskProgress(false, 0, 0);
  Glo()->UpdateStatusBar(QString(), 2, -1);
  if (QWidget *button = Glo()->StatusbarButton()) {
    QObject::disconnect(button, nullptr, this, nullptr);
    button->hide();
  }
  if (QLabel *item = ResultsItem()) {
    item->setToolTip(DS(32, QStringLiteral("Show the results of the last synchronization")));
    item->setProperty("ImageIndex", 324);
    // The picture is set only if the resources exist and their list reaches this index; otherwise
    // the label has its hint and click but no picture.
    if (const TResourceDataModule *resources = TResourceDataModule::Instance();
        resources && 324 < resources->SmallPngImageList.Count())
      item->setPixmap(resources->SmallPngImageList.Icon(324).pixmap(16, 16));
    item->setAlignment(Qt::AlignCenter);
    item->setCursor(Qt::PointingHandCursor);
    item->removeEventFilter(this);
    item->installEventFilter(this);
    item->update();
  }
  if (TTavrinSession::GetInstance()->FilesAdded() > 0) {
    const TTavrinTranslationEngine &texts = TTavrinTranslationEngine::GetInstance();
    Glo()->ShowInfoPopup(texts.ActionDMString(12), texts.ActionDMString(13));
  }
  // Removes by type, not by file, so it clears every jtIpodSync entry, including any that Run did
  // not add.
  TJobList::GetInstance().DeleteAllJobsOfType(jtIpodSync);
  // The job is released after the call that ended it has returned.
  FEndedJob = std::move(FJob);
  // This method is called from inside the job, so destroying the job here would pull the object
  // away under its own running call. FEndedJob keeps it alive until the queued call runs.
  InvokeQueued(this, [this] { FEndedJob.reset(); });
  // FOnEnd is emptied before the call and FJob is already null, so the callback may itself call
  // Run; the new run's callback is then not overwritten.
  if (const std::function<void()> onEnd = std::exchange(FOnEnd, {}))
    onEnd();
}

} // namespace tavrin
