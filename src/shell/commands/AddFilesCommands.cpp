/*
 * Brings audio files into the library in two stages, a scan that collects file names and a job
 * that writes them to the database. The wizard scans the chosen folders and goes on in
 * AfterWizardScan, while a given list passes through InvokeAddToDatabase, which scans just the
 * folders in it. Both routes meet in InvokeAddFilesThread, and its closing steps are in
 * OnAddFilesDone. The two workers run in the background and report back by callbacks and signals,
 * so control returns to the caller between the stages and the state in between lives in members.
 * FFileAddWaitThread and FAddFilesThread show which stage is running, and both must be empty
 * before a new adding starts.
 */
#include "shell/commands/AddFilesCommands.h"

#include "foundation/JobList.h"
#include "foundation/Paths.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "core/global/Z9Global.h"
#include "database/TavrinDataModule.h"
#include "database/cache/SQLDetailIDCache.h"
#include "database/cache/TrackDataCache.h"
#include "libraryupdate/ManagementDataModule.h"
#include "libraryupdate/RecursiveScan.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/library/AddFilesDialogForm.h"
#include "shell/library/AddFilesFailureForm.h"
#include "shell/library/AddToDBProgressForm.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/forms/ProgressForms.h"

#include <QAbstractButton>
#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QWidget>

#include <map>

namespace tavrin {

namespace {

QString ActionDM(int AIndex) { return TTavrinTranslationEngine::GetInstance().ActionDMString(AIndex); }
QString Num(int AValue) { return QString::number(AValue); }

void AddLog(const QString &AText)
{
  Glo()->AddToLog(AText, true);
}

TTavrinSession &TheSession() { return *TTavrinSession::GetInstance(); }

} // namespace

TAddFilesCommands::TAddFilesCommands(TActionDataModule &AActions, QWidget *AOwner)
    : QObject(&AActions), FActions(AActions), FOwner(AOwner)
{
}

TAddFilesCommands::~TAddFilesCommands()
{
  // A job still running at the end of the program is asked to stop; the worker's destructor waits for it.
  if (FAddFilesThread) {
    // Unpaused before the stop request, as in StopAddThreadActionExecute, so that a job paused at
    // this moment can run on to its end instead of being waited for while it stands still.
    FAddFilesThread->Unpause();
    FAddFilesThread->Terminate();
  }
  // Null unless a scan is running, because OnScanDone clears the pointer; deleting null does
  // nothing.
  delete FFileAddWaitThread;
  // Their windows go with them, whether the job's end is still to come or being shown.
  delete FAddToDBProgressForm.data();
  delete FEndingProgressForm.data();
}

// A module set in FManagement takes precedence over the program-wide one. The result can still be
// null, which the wizard checks before it uses it.
TManagementDataModule *TAddFilesCommands::Management() const { return FManagement ? FManagement : MMDM(); }

// Turns a progress record into the line for the status bar and the progress window. AChunked
// matters for afsAddingFiles alone: with Iterator 3, IteratorMax 100 and TotalFiles 250, a chunked
// job fills text 25 with 3, 100 and 250, any other job fills text 26 with 3 and 100.
QString TAddFilesCommands::StatusText(const TAddFilesProgress &AProgress, bool AChunked)
{
  const TAddFilesProgress &p = AProgress;
  switch (p.Status) {
  case afsAddingFiles:
    return AChunked ? FillTemplate(ActionDM(25), {Num(p.Iterator), Num(p.IteratorMax), Num(p.TotalFiles)})
                    : FillTemplate(ActionDM(26), {Num(p.Iterator), Num(p.IteratorMax)});
  case afsAlbumHandling: return ActionDM(27);
  case afsLocatingPictures:
    // The counted text is used as soon as either counter is set: 0 of 12 gives text 30 with its
    // numbers, 0 of 0 the plain text 29.
    return p.Iterator != 0 || p.IteratorMax != 0 ? FillTemplate(ActionDM(30), {Num(p.Iterator), Num(p.IteratorMax)})
                                                 : ActionDM(29);
  case afsAddingPictures: return FillTemplate(ActionDM(31), {Num(p.Iterator), Num(p.IteratorMax)});
  case afsUpdateAlbums: return FillTemplate(ActionDM(28), {Num(p.Iterator), Num(p.IteratorMax)});
  case afsUpdateStructure: return ActionDM(46);
  case afsCommiting: return ActionDM(47);
  case afsUndefined: break;
  }
  // Reached for afsUndefined; the empty text clears the status line.
  return QString();
}

// ---- The add-files dialog and the scan ----

void TAddFilesCommands::AddFilesWizardActionExecute()
{
  if (!FActions.CommandAllowed(false))
    return;
  FNonValidFilesFound = false;
  // The scan makes no entry in the job list here, so the two worker pointers are tested as well. A
  // second start would otherwise overwrite the pointer and the result lists of a running scan.
  if (Glo()->CheckIfJobsAreRunning(false, true, true, false, true) || FAddFilesThread || FFileAddWaitThread) {
    MessageDlg(ActionDM(3), mtInformation, QMessageBox::Ok);
    return;
  }
  // Without the main window's database (a command module of its own) there is no library to add to.
  if (!FDataModule || !Management()) {
    MessageDlg(TActionDataModule::NotAvailableText(FActions.AddFilesWizardAction->text()), mtInformation,
               QMessageBox::Ok);
    return;
  }
  TAddFilesDialogForm::AddFilesToDatabase(
      *FDataModule, *Management(), FActions.PreselectedAddFolder, FOwner,
      [this](bool AAccepted, const TFileVolumeList &AFolders) {
        if (!AAccepted)
          return;
        Glo()->UpdateStatusBar(ActionDM(20), 2, -1);
        TRegTavrin *reg = Glo()->Reg();
        // Stays set through the scan and the job after it. AfterWizardScan clears it when nothing
        // was found, otherwise OnAddFilesDone does.
        FAddThreadActive = true;
        StartScan(AFolders, false, reg->DBE_AddDBLookupPictures(), reg->GetDBPicsExcludeListAsText(),
                  [this] { AfterWizardScan(); });
      });
}

void TAddFilesCommands::StartScan(const TFileVolumeList &ADirList, bool AAffectedPathsOnly, bool APictures,
                                  const QString &AExcludeList, std::function<void()> AThen)
{
  // The worker gets plain pointers to these two lists and fills them while it runs, so they are
  // members and must not be replaced before OnScanDone. They stay valid afterwards for the AThen
  // step to read.
  FScanResult = std::make_unique<TFileVolumeList>();
  FScanPictures = std::make_unique<QStringList>();
  FDuplicatesFound = false;
  FFileAddWaitThread =
      new TFileAddWaitThread(ADirList, TheSession().ConnectionParams(), FScanResult.get(), AAffectedPathsOnly,
                             FScanPictures.get(), AExcludeList, Glo()->Reg()->AddFileTypeList(), APictures);
  FFileAddWaitThread->SetThreadMethod([this] { OnAddingFilesProgress(); });
  // OnScanDone comes first, so that AThen finds the small window closed, FDuplicatesFound set and
  // no scan worker left.
  QObject::connect(FFileAddWaitThread, &TFileAddWaitThread::Terminated, this, [this, AThen = std::move(AThen)] {
    OnScanDone();
    AThen();
  });
  FSmallProgress = new TSmallProgressForm(FOwner);
  FSmallProgress->SetParams(0, -1, ActionDM(20), ActionDM(58));
  FSmallProgress->ShowMarquee(false);
  FSmallProgress->setWindowModality(FOwner ? Qt::WindowModal : Qt::ApplicationModal);
  FSmallProgress->open();
  // Started last, when the end signal is connected and the window exists, so that even a very
  // short scan is noticed and finds its window to close.
  FFileAddWaitThread->Start();
}

void TAddFilesCommands::OnAddingFilesProgress()
{
  // A progress call that arrives after OnScanDone finds no worker and is dropped.
  if (FSmallProgress && FFileAddWaitThread)
    FSmallProgress->StaticLabel()->setText(
        FillTemplate(ActionDM(6), {Num(FFileAddWaitThread->Iterator()), Num(FFileAddWaitThread->IteratorMax())}));
}

void TAddFilesCommands::OnScanDone()
{
  if (FSmallProgress)
    FSmallProgress->close();
  // Copied now because the worker is given up below, while AfterWizardScan still needs the answer
  // to choose its message.
  FDuplicatesFound = FFileAddWaitThread->DuplicatesFound();
  // A scan error is only logged. The files found up to then still go on to the next step.
  if (!FFileAddWaitThread->ErrorText().isEmpty())
    AddLog(QStringLiteral("AddRecScan: ") + FFileAddWaitThread->ErrorText());
  // This runs inside the worker's own signal, so the worker is deleted later, from the event loop.
  // The pointer is cleared at once, which lets the next scan or job pass the running check.
  FFileAddWaitThread->deleteLater();
  FFileAddWaitThread = nullptr;
  Glo()->UpdateStatusBar(QString(), 2, -1);
}

void TAddFilesCommands::AfterWizardScan()
{
  AddLog(QStringLiteral("After file adding"));
  // A silent run requested earlier does not carry over to the wizard; whether the progress window
  // appears then depends on the user's setting alone.
  NoVerbose = false;
  // With no job to follow, OnAddFilesDone will not run, so the active flag is cleared here. Text 2
  // is shown when the scan met duplicates, text 33 when it found nothing at all.
  if (FScanResult->Count() == 0) {
    FAddThreadActive = false;
    Glo()->UpdateStatusBar(QString(), 0, -1);
    MessageDlg(ActionDM(FDuplicatesFound ? 2 : 33), mtInformation, QMessageBox::Ok);
    return;
  }
  AddLog(QStringLiteral("Invoke Add"));
  InvokeAddFilesThread(*FScanResult, *FScanPictures, false);
}

// ---- Adding a given list ----

void TAddFilesCommands::AddFilelistToDatabase(const QStringList &AFiles)
{
  if (!FActions.CommandAllowed(false))
    return;
  if (Glo()->CheckIfJobsAreRunning(false, true, true, false, true) || FAddFilesThread || FFileAddWaitThread) {
    MessageDlg(ActionDM(3), mtInformation, QMessageBox::Ok);
    return;
  }
  Glo()->UpdateStatusBar(ActionDM(20), 2, -1);
  // Handed over through the member, since InvokeAddToDatabase takes no file parameter and
  // BuildAddFileVolumeList reads FileList.
  FileList = AFiles;
  // The empty path list makes the picture search derive its roots from the files themselves, and
  // the default volume -1 means there is no fallback volume for paths outside the known ones.
  InvokeAddToDatabase(QStringList(), true, -1);
}

// Pairs each path of FileList with its volume and returns whether any are left. Paths without a
// volume are named together in one message and do not stop the others: of three files with one
// outside, two go on.
bool TAddFilesCommands::BuildAddFileVolumeList(int ADefaultVolume, TFileVolumeList &AList)
{
  AList.Clear();
  TFileVolumeList roots;
  FDataModule->GetVolumePaths(roots);
  QStringList outside;
  for (const QString &file : FileList) {
    bool newPath = false;
    const int volume = roots.GetVolumeIDForPath(file, ADefaultVolume, newPath);
    if (volume == -1)
      outside << file;
    else
      AList.AddItem(file, volume, true);
  }
  if (!outside.isEmpty()) {
    MessageDlg(ActionDM(32) + QStringLiteral("\n\n") + outside.join(QLatin1Char('\n')), mtError, QMessageBox::Ok);
    FNonValidFilesFound = true;
  }
  if (AList.Count() == 0)
    MessageDlg(ActionDM(33), mtInformation, QMessageBox::Ok);
  return AList.Count() > 0;
}

// FileList must be set before the call. The method may return while a folder scan is still
// running, in which case the job starts from the scan's callback.
void TAddFilesCommands::InvokeAddToDatabase(const QStringList &AFromPath, bool AModal, int ADefaultVolume)
{
  if (!FActions.CommandAllowed(false) || !FDataModule)
    return;
  TFileVolumeList files;
  if (!BuildAddFileVolumeList(ADefaultVolume, files))
    return;
  // Folders are walked for their audio files; single files are taken when their type is added and they are not
  // in the library yet.
  TFileVolumeList folders;
  // Shared, because the scan's callback reads it after this method has returned.
  auto singles = std::make_shared<TFileVolumeList>();
  // Each mask must end with a semicolon, the last one too. With "*.mp3;*.flac;" the file Song.MP3
  // is looked up as "*.mp3;" and found, while the semicolon keeps a suffix "mp" from matching
  // "*.mp3;".
  const QString masks = Glo()->Reg()->AddFileTypeList().toLower();
  for (int i = 0; i < files.Count(); ++i) {
    const TFileVolumeItem &item = files.GetItem(i);
    const QFileInfo info(item.Filename());
    if (info.isDir())
      folders.AddItem(item.Filename(), item.VolumeID(), true);
    else if (info.isFile() && masks.contains(QStringLiteral("*.") + info.suffix().toLower() + QLatin1Char(';')) &&
             FDataModule->GetDetailIDForFile(item.Filename()) == -1)
      singles->AddItem(item.Filename(), item.VolumeID(), true);
    else
      FDuplicatesFound = true;
  }
  // Captures its values by copy, since it runs either at once or after the scan, when the
  // parameters are gone.
  auto proceed = [this, AFromPath, AModal](const TFileVolumeList &ANew) {
    if (ANew.Count() == 0) {
      MessageDlg(ActionDM(2), mtInformation, QMessageBox::Ok);
      return;
    }
    TFileVolumeList list;
    list.CopyFrom(ANew);
    list.SortByVolume();
    // Each volume's folders, the first file's included.
    std::map<int, QStringList> byVolume;
    for (int i = 0; i < list.Count(); ++i) {
      // Two files in one folder give one entry: Music/A/1.mp3 and Music/A/2.mp3 on the same volume
      // leave just Music/A/.
      QStringList &folders = byVolume[list.GetItem(i).VolumeID()];
      const QString folder = paths::WithTrailingSlash(paths::FolderOf(list.GetItem(i).Filename()));
      if (!folders.contains(folder))
        folders << folder;
    }
    for (const auto &[volume, folders] : byVolume)
      FDataModule->UpdateVolumePaths(folders.join(QLatin1Char('\n')), volume);
    QStringList pictures;
    // Unlike the wizard, whose scan worker gathers the pictures, this search runs in the calling
    // thread and is finished before the job is created.
    if (Glo()->Reg()->DBE_AddDBLookupPictures()) {
      QStringList roots = AFromPath;
      if (roots.isEmpty())
        list.GetRootDirectories(roots);
      TRecursiveScan::AddDirectoriesEx(QString::fromLatin1(kPictureMasks) + QLatin1Char(';'), roots, pictures);
    }
    InvokeAddFilesThread(list, pictures, AModal);
  };
  if (folders.Count() == 0) {
    proceed(*singles);
    return;
  }
  // The scan is told not to collect pictures because proceed searches for them itself, over the
  // single files' folders as well.
  StartScan(folders, true, false, QString(), [this, singles, proceed] {
    TFileVolumeList all;
    all.CopyFrom(*singles);
    for (int i = 0; i < FScanResult->Count(); ++i)
      all.AddItem(FScanResult->GetItem(i).Filename(), FScanResult->GetItem(i).VolumeID(), true);
    proceed(all);
  });
}

// ---- The add-files job ----

void TAddFilesCommands::InvokeAddFilesThread(const TFileVolumeList &AList, const QStringList &AFoundPictures,
                                             bool AModal)
{
  // What is set up here (job entry, session flag, status bar button, paused cache thread) is
  // undone in OnAddFilesDone. A step added on one side needs its counterpart on the other.
  TRegTavrin *reg = Glo()->Reg();
  const bool showProgress = reg->PREFS_ShowAddProgress();
  AddLog(QStringLiteral("InvokeAddFilesThread (enter)"));
  TJobList::GetInstance().AddJobItem(jtAddingFiles, QString(), QString());
  if (!NoVerbose && showProgress) {
    TheSession().SetAddToDBProgressActive(true);
    // A new job's window takes the place of the last one's end.
    delete FEndingProgressForm.data();
    FAddToDBProgressForm = new TAddToDBProgressForm(FOwner);
    FAddToDBProgressForm->SetParams(0, AList.Count());
    if (AModal)
      FAddToDBProgressForm->SetUncloseable();
    FAddToDBProgressForm->SetOnCancel([this] { FActions.StopAddThreadAction->trigger(); });
  } else {
    TheSession().SetAddToDBProgressActive(false);
  }
  // Kept for the whole job, so that the progress texts match the mode it was started in even if
  // the setting changes meanwhile.
  FChunkedAdd = reg->PREFS_AddToDBChunks();
  TheSession().SetAddingFiles(true);
  if (QWidget *button = Glo()->StatusbarButton()) {
    // Old connections to this object go first, otherwise one click would trigger the stop action
    // several times.
    QObject::disconnect(button, nullptr, this, nullptr);
    if (auto *push = qobject_cast<QAbstractButton *>(button))
      QObject::connect(push, &QAbstractButton::clicked, this, [this] { FActions.StopAddThreadAction->trigger(); });
    button->show();
  }
  // The background cache thread reads the rows the job writes: it stops until the job has ended.
  if (FBackgroundCache)
    FBackgroundCache->PauseBackgroundCacheThread();
  AddLog(QStringLiteral("Create Thread"));
  try {
    FAddFilesThread = std::make_unique<TAddFilesManager>(AList, TheSession().ConnectionParams(), FChunkedAdd,
                                                         reg->GetDBPicsExcludeListAsText(), AFoundPictures,
                                                         Management());
  } catch (const Exception &e) {
    // No worker: the adding ends at once with its normal closing steps.
    AddLog(QStringLiteral("Create Thread: ") + e.Message());
    MessageDlg(e.Message(), mtError, QMessageBox::Ok);
    OnAddFilesDone();
    return;
  }
  AddLog(QStringLiteral("After Create Thread"));
  FAddFilesThread->SetLookupPicturesInTags(reg->DBE_AddDBLookForAPIC());
  // Zero or less leaves the worker's own number of readers.
  if (ReaderThreads > 0)
    FAddFilesThread->SetReaderThreads(ReaderThreads);
  QObject::connect(FAddFilesThread.get(), &TAddFilesManager::ProgressChanged, this,
                   [this](const TAddFilesProgress &AProgress) { UpdateAddFilesProgress(AProgress); });
  QObject::connect(FAddFilesThread.get(), &TAddFilesManager::Finished, this, [this] { OnAddFilesDone(); });
  FAddFilesThread->Start();
  if (FAddToDBProgressForm) {
    AddLog(QStringLiteral("Show modal"));
    FAddToDBProgressForm->setWindowModality(FOwner ? Qt::WindowModal : Qt::ApplicationModal);
    FAddToDBProgressForm->open();
  }
  // Silence counts for one job; a caller that wants it again must set it again.
  NoVerbose = false;
  AddLog(QStringLiteral("InvokeAddFilesThread (leave)"));
}

void TAddFilesCommands::UpdateAddFilesProgress(const TAddFilesProgress &AProgress)
{
  const QString text = StatusText(AProgress, FChunkedAdd);
  Glo()->UpdateStatusBar(text, 2, -1);
  TAddToDBProgressForm *form = FAddToDBProgressForm;
  // The status bar is updated in any case, the window only when this job was started with one and
  // it still exists.
  if (!TheSession().AddToDBProgressActive() || !form)
    return;
  form->CurrentStatusDynamicLabel()->setText(text);
  form->ProgressBar()->setMaximum(AProgress.IteratorMax);
  form->ProgressBar()->setValue(AProgress.Iterator);
  form->TotalProgressBar()->setValue(AProgress.TotalIterator);
  // TotalIterator counts from 0, so 1 is added for display: 4 with a maximum of 120 shows 5 and
  // 120.
  form->FFDynamicLabel()->setText(
      FillTemplate(ActionDM(26), {Num(AProgress.TotalIterator + 1), Num(form->TotalProgressBar()->maximum())}));
}

void TAddFilesCommands::OnAddFilesDone()
{
  // Also called directly when the worker could not be created, so each result has a default for a
  // missing worker: no files, no failures, no error.
  const int added = FAddFilesThread ? FAddFilesThread->FilesAdded() : 0;
  const bool failures = FAddFilesThread && FAddFilesThread->AnyFailingFiles();
  const QString error = FAddFilesThread ? FAddFilesThread->JobError() : QString();
  if (!error.isEmpty())
    AddLog(QStringLiteral("AddFiles: the job stopped: ") + error);
  // The window stays open to show the result. An error takes precedence, with the count and the
  // error in text 60; otherwise 12 added files give text 15 if some failed and text 14 if none
  // did. Moving it to FEndingProgressForm keeps it apart from the window of a next job.
  if (FAddToDBProgressForm) {
    FAddToDBProgressForm->ShowEnd(!error.isEmpty() ? FillTemplate(ActionDM(60), {Num(added), error})
                                                   : FillTemplate(ActionDM(failures ? 15 : 14), {Num(added)}));
    delete FEndingProgressForm.data();
    FEndingProgressForm = FAddToDBProgressForm;
    FAddToDBProgressForm = nullptr;
  }
  TJobList::GetInstance().RemoveJob(jtAddingFiles, QString());
  Glo()->UpdateStatusBar(QString(), 2, -1);
  if (QWidget *button = Glo()->StatusbarButton()) {
    QObject::disconnect(button, nullptr, this, nullptr);
    button->hide();
  }
  if (added > 0)
    Glo()->ShowInfoPopup(ActionDM(12), ActionDM(13));
  TheSession().SetAddingFiles(false);
  if (FBackgroundCache)
    FBackgroundCache->ResumeBackgroundCacheThread();
  // Emptied before the views are told to refresh, so that they do not work with detail ids
  // remembered from before the job.
  TSQLDetailIDCacheClass::GetInstance().ClearCache();
  TZ9Global::KillSleepingMySQLProcesses(TheSession().ConnectionParams().Database);
  BrowserEventManager().CastNotification(dvgRefreshViewsFromThread, QVariant(-1));
  FAddThreadActive = false;
  if (failures) {
    TheSession().SetUnableToAddFilesDialogShown(true);
    // The name of the failure file is taken from the worker, so this must come before its data is
    // freed below. A failure implies a worker, hence no null check.
    TAddFilesFailureForm *form = TAddFilesFailureForm::ShowFailureForm(FAddFilesThread->FailingFilename(), FOwner);
    QObject::connect(form, &QObject::destroyed, this, [] { TheSession().SetUnableToAddFilesDialogShown(false); });
    FFailureForm = form;
  }
  if (FAddFilesThread) {
    FAddFilesThread->FreeAllocatedData();
    // Released after the signal that called us has returned.
    FAddFilesThread.release()->deleteLater();
  }
  // Sent last, when the flags are reset and FAddFilesThread is empty, so that listeners see the
  // adding as finished.
  ApplicationEventManager().CastNotification(heFilesAdded, QVariant(-1));
}

void TAddFilesCommands::StopAddThreadActionExecute()
{
  AddLog(QStringLiteral("StopAddThreadActionExecute (enter)"));
  if (!FAddFilesThread) {
    AddLog(QStringLiteral("StopAddThreadActionExecute (leave)"));
    return;
  }
  // The job stands still while the question is open, so no more files are added before the user
  // has decided.
  FAddFilesThread->Pause();
  AddLog(QStringLiteral("Suspended"));
  const int answer = MessageDlg(ActionDM(5), mtConfirmation, QMessageBox::Yes | QMessageBox::No);
  // The job may have ended meanwhile (it was between two steps when paused).
  if (FAddFilesThread) {
    // Both answers unpause the worker. For Yes this comes before Terminate, since a paused worker
    // could not go on to its end and OnAddFilesDone would not be reached.
    if (answer == mrYes) {
      FAddFilesThread->Unpause();
      AddLog(QStringLiteral("MrYes: Terminate"));
      FAddFilesThread->Terminate();
      AddLog(QStringLiteral("MrYes: Resume"));
    } else {
      AddLog(QStringLiteral("MrNo: Resume"));
      FAddFilesThread->Unpause();
    }
  }
  AddLog(QStringLiteral("StopAddThreadActionExecute (leave)"));
}

// Has no effect between jobs. A paused job keeps FAddFilesThread set, so new addings are refused
// until it is resumed and has ended.
void TAddFilesCommands::PauseAddThread()
{
  if (FAddFilesThread)
    FAddFilesThread->Pause();
}

void TAddFilesCommands::ResumeAddThread()
{
  if (FAddFilesThread)
    FAddFilesThread->Unpause();
}

} // namespace tavrin
