// The add-files job's life cycle: creation, start, pause gate, cancellation, end; the job of the small progress
// window; and the management module's starters of add and import jobs.
#include "libraryupdate/AddFilesManager.h"

#include "foundation/Journal.h"
#include "core/pictures/PictureScaler.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/WorkerThread.h"
#include "core/global/Z9Global.h"
#include "database/DatabaseEnvironment.h"
#include "libraryupdate/ManagementDataModule.h"
#include "libraryupdate/RecursiveScan.h"
#include "foundation/Paths.h"
#include "core/helpers/QWJClassHelper.h"
#include "libraryupdate/AddFilesWorker.h"
#include "platform/ado/AdoConnection.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace tavrin {

namespace {

// Queued signals store a copy of their arguments, which Qt can make only for a type it knows.
int RegisterProgressType()
{
  return qRegisterMetaType<TAddFilesProgress>("tavrin::TAddFilesProgress");
}

} // namespace

// ---- TAddFilesManager ---------------------------------------------------------------------------------------

TAddFilesManager::TAddFilesManager(const TFileVolumeList &AFileList, const TAdoConnectParams &AConnection,
                                   bool AChunkMode, const QString &AExcludeList, const QStringList &AFoundPictures,
                                   TManagementDataModule *AManagement, QObject *AParent)
  : TAddFilesManager(true, AFileList, AConnection, AChunkMode, AExcludeList, AFoundPictures, AManagement, AParent)
{
}

// The tag only selects this overload: it passes false for AConnectNow, which sets FConnectInWorker
// and moves the connection check into Run.
TAddFilesManager::TAddFilesManager(TConnectInWorker, const TFileVolumeList &AFileList,
                                   const TAdoConnectParams &AConnection, bool AChunkMode, const QString &AExcludeList,
                                   const QStringList &AFoundPictures, TManagementDataModule *AManagement,
                                   QObject *AParent)
  : TAddFilesManager(false, AFileList, AConnection, AChunkMode, AExcludeList, AFoundPictures, AManagement, AParent)
{
}

TAddFilesManager::TAddFilesManager(bool AConnectNow, const TFileVolumeList &AFileList,
                                   const TAdoConnectParams &AConnection, bool AChunkMode, const QString &AExcludeList,
                                   const QStringList &AFoundPictures, TManagementDataModule *AManagement,
                                   QObject *AParent)
  : QObject(AParent), FConnectionParams(AConnection), FChunkMode(AChunkMode), FExcludeList(AExcludeList),
    FFoundPictures(AFoundPictures), FManagement(AManagement), FConnectInWorker(!AConnectNow)
{
  // A function's static is set once for the whole process, so later jobs skip the registration.
  static const int registered = RegisterProgressType();
  Q_UNUSED(registered);
  FFileList.CopyFrom(AFileList);
  // The worker opens a connection of its own in its thread; this one only tells the creator now that the
  // database cannot be reached.
  if (AConnectNow) {
    // When Open raises, the destructor does not run for the half-built object. Nothing needs
    // undoing at this point: no thread exists and NoErrorDialogs is not set yet.
    TAdoConnection probe(AConnection);
    probe.Open();
  }
  // The window colour is read only in the application's own thread; a job made elsewhere keeps
  // white until SetPictureBackground is called.
  if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
    FBackground = WindowBackgroundColour();
  FThumbnailQuality = int(Glo()->Reg()->DBE_ThumbnailQuality());
  // Lets Progress and TotalFiles answer with the real count before the worker's first report.
  FProgress.TotalFiles = FFileList.Count();
  // Helpers that the worker calls write their problems to the journal instead of asking the user.
  TTavrinSession::GetInstance()->SetNoErrorDialogs(true);
}

// The thread's function uses this object, so it must have ended before the members go. Terminate
// comes first because it also wakes a paused worker, for which Wait alone would block for good.
TAddFilesManager::~TAddFilesManager()
{
  Terminate();
  Wait();
}

void TAddFilesManager::Start()
{
  if (FStarted)
    return;
  FStarted = true;
  // Set before the thread starts: IsRunning is true as soon as Start returns, and the false that
  // Run writes at its end cannot be overwritten by a late true.
  FRunning = true;
  FThread = std::make_unique<TFunctionThread>([this] { Run(); });
  FThread->start();
}

// The body of the worker thread: an optional connection check, the job, then the end signal.
// Errors are turned into StartError or JobError here, as an exception that left the thread's
// function would end the program. Finished is sent after a cancel or a caught error too, so owners
// can rely on it for their clean-up.
void TAddFilesManager::Run()
{
  if (!FTerminated.load() && FConnectInWorker) {
    try {
      TAdoConnection probe(FConnectionParams);
      probe.Open();
    } catch (const Exception &e) {
      AddToLog(QStringLiteral("AddFilesWaitThread: %1 %2").arg(e.Message(), e.ClassName()), elError);
      std::lock_guard lock(FStateLock);
      FStartError = e.Message();
    }
  }
  // StartError stays empty when the creating thread made the check, so this test stops only a job
  // whose own check failed.
  if (!FTerminated.load() && StartError().isEmpty()) {
    try {
      RunAddFilesJob(*this);
    } catch (const Exception &e) {
      AddToLog(QStringLiteral("AddFiles: %1 %2").arg(e.Message(), e.ClassName()), elError);
      SetJobError(e.Message());
    } catch (const std::exception &e) {
      AddToLog(QStringLiteral("AddFiles: %1").arg(QString::fromLocal8Bit(e.what())), elError);
      SetJobError(QString::fromLocal8Bit(e.what()));
    }
  }
  // Cleared before the signal, so a receiver of Finished sees IsRunning false. The thread itself
  // may still be winding down then, which is why FreeAllocatedData waits for it.
  FRunning = false;
  Q_EMIT Finished();
}

void TAddFilesManager::Pause()
{
  std::lock_guard lock(FGateLock);
  FIsPaused = true;
}

void TAddFilesManager::Unpause()
{
  {
    std::lock_guard lock(FGateLock);
    FIsPaused = false;
  }
  // Notified after the lock is released, so the woken threads do not run straight into it. All are
  // woken because the readers wait at the same gate as the worker.
  FGate.notify_all();
}

void TAddFilesManager::Terminate()
{
  {
    // The flag is atomic, but the lock is still needed: without it the flag could change between a
    // waiter's test and its sleep, and the wake-up would be lost.
    std::lock_guard lock(FGateLock);
    FTerminated = true;
  }
  FGate.notify_all();
}

bool TAddFilesManager::WaitWhilePaused()
{
  std::unique_lock lock(FGateLock);
  // The test is repeated after each wake-up, so a spurious one does not open the gate. A job both
  // paused and terminated passes at once and gets false.
  FGate.wait(lock, [this] { return !FIsPaused.load() || FTerminated.load(); });
  return !FTerminated.load();
}

bool TAddFilesManager::IsRunning() const
{
  return FRunning.load();
}

void TAddFilesManager::Wait()
{
  // There is no thread before Start, and a thread that waited for itself would never see its own
  // end; both cases return at once.
  if (FThread && FThread.get() != QThread::currentThread())
    FThread->wait();
}

// Returns a copy made under the lock, as a reference would let the caller read the string while
// the worker writes it. The other getters on FStateLock do the same.
QString TAddFilesManager::StartError() const
{
  std::lock_guard lock(FStateLock);
  return FStartError;
}

QString TAddFilesManager::JobError() const
{
  std::lock_guard lock(FStateLock);
  return FJobError;
}

void TAddFilesManager::SetJobError(const QString &ACause)
{
  std::lock_guard lock(FStateLock);
  // When the job has recorded a cause and an exception then reaches Run, the recorded cause stays.
  if (FJobError.isEmpty())
    FJobError = ACause;
}

void TAddFilesManager::FreeAllocatedData()
{
  // The worker uses these lists, so they are emptied only after its thread has ended. Nothing here
  // asks it to stop: called on a paused job, this blocks until another thread lets it go on or
  // end.
  Wait();
  FFoundPictures.clear();
  FHelperList.clear();
  FFileList.Clear();
  TTavrinSession::GetInstance()->SetNoErrorDialogs(false);
}

// Stored first, so a receiver that calls Progress finds this report or a newer one. The signal is
// sent outside the lock because a directly connected receiver calling Progress would otherwise
// lock the same mutex twice.
void TAddFilesManager::Report(const TAddFilesProgress &AProgress)
{
  {
    std::lock_guard lock(FStateLock);
    FProgress = AProgress;
  }
  Q_EMIT ProgressChanged(AProgress);
}

// The whole record is copied under one lock, so its fields belong together. Separate calls of
// Iterator and IteratorMax may read two different reports.
TAddFilesProgress TAddFilesManager::Progress() const
{
  std::lock_guard lock(FStateLock);
  return FProgress;
}

bool TAddFilesManager::AnyFailingFiles() const
{
  std::lock_guard lock(FStateLock);
  return !FFailures.isEmpty();
}

QList<TAddFilesFailure> TAddFilesManager::Failures() const
{
  std::lock_guard lock(FStateLock);
  return FFailures;
}

QString TAddFilesManager::FailingFilename() const
{
  std::lock_guard lock(FStateLock);
  return FFailingFilename;
}

QString TAddFilesManager::LogFilename() const
{
  std::lock_guard lock(FStateLock);
  return FLogFilename;
}

// ---- TAddFilesWaitThread ------------------------------------------------------------------------------------

TAddFilesWaitThread::TAddFilesWaitThread(const TFileVolumeList &AFileList, const TAdoConnectParams &AConnection,
                                         TAddToDBMode AAddMode,
                                         const std::vector<TAddCustomHelperItemClass> &AHelperList,
                                         const QString &AExcludeList, const QStringList &AFoundPictures,
                                         const QString &ACDID, TManagementDataModule *AManagement, QObject *AParent)
  : QObject(AParent), FAddMode(AAddMode),
    FWorker(std::make_unique<TAddFilesManager>(TAddFilesManager::TConnectInWorker{}, AFileList, AConnection, true,
                                               AExcludeList, AFoundPictures, AManagement))
{
  // The worker is set up completely before Start, as these setters take no lock.
  FWorker->SetLookupPicturesInTags(AAddMode == damItunesImport || AAddMode == damWMPImport ||
                                   AAddMode == damKVXImport);
  FWorker->SetCDID(ACDID);
  FWorker->SetAddMode(AAddMode);
  FWorker->SetHelperList(AHelperList);
  FProgress.TotalFiles = FWorker->TotalFiles();
  // Both come from the worker's thread and reach this object in its own, queued.
  connect(FWorker.get(), &TAddFilesManager::ProgressChanged, this,
          [this](const TAddFilesProgress &AProgress) {
            // Kept before it is passed on, so receivers that read Progress see the same values.
            // FProgress needs no lock, being touched in this object's thread only.
            FProgress = AProgress;
            Q_EMIT ProgressChanged(AProgress);
          },
          Qt::QueuedConnection);
  // Must stay queued: WorkerEnded destroys the worker, and a direct call would do that inside the
  // very thread whose end the destructor waits for.
  connect(FWorker.get(), &TAddFilesManager::Finished, this, &TAddFilesWaitThread::WorkerEnded, Qt::QueuedConnection);
}

TAddFilesWaitThread::~TAddFilesWaitThread()
{
  // This only asks; the wait comes when FWorker is destroyed, so deleting a running job blocks
  // until its current step is over.
  CancelThread();
}

void TAddFilesWaitThread::Start()
{
  // A job cancelled earlier is started all the same: Run then skips the work and sends Finished,
  // so Done still arrives.
  if (FWorker)
    FWorker->Start();
}

void TAddFilesWaitThread::WorkerEnded()
{
  if (!FWorker)
    return;
  // The results are copied out first because the worker is gone after the reset, while this
  // object's getters must go on answering. Done comes last, when everything can be read.
  FFailingFilename = FWorker->FailingFilename();
  FStartError = FWorker->StartError();
  FJobError = FWorker->JobError();
  FFilesAdded = FWorker->FilesAdded();
  FWorker->FreeAllocatedData();
  FWorker.reset();
  Q_EMIT Done();
}

void TAddFilesWaitThread::CancelThread()
{
  FCancelled = true;
  if (FWorker)
    FWorker->Terminate();
}

void TAddFilesWaitThread::Wait()
{
  // The end of the thread is not yet Done: the results are copied in WorkerEnded, which runs only
  // when this object's thread handles its queued events.
  if (FWorker)
    FWorker->Wait();
}

// ---- Starters of the management data module --------------------------------------------------------------

namespace {

QString MiscText(int ANumber)
{
  return Glo()->TM()->MiscString(ANumber);
}

QString ExcludeList()
{
  return Glo()->Reg()->GetDBPicsExcludeListAsText();
}

} // namespace

QString TManagementDataModule::AddFilesProgressText(const TAddFilesProgress &AProgress)
{
  const auto ofCount = [](const TAddFilesProgress &p, const QString &text) {
    return FillTemplate(text, {QString::number(p.Iterator), QString::number(p.IteratorMax)});
  };
  switch (AProgress.Status) {
  case afsAddingFiles: return ofCount(AProgress, MiscText(180));
  case afsAlbumHandling: return MiscText(181);
  case afsLocatingPictures:
    // With both counters at 0 there is nothing to count and the fixed text is used; 3 of 40 fills
    // the counting text with "3" and "40".
    return AProgress.Iterator != 0 || AProgress.IteratorMax != 0 ? ofCount(AProgress, MiscText(184)) : MiscText(183);
  case afsAddingPictures: return ofCount(AProgress, MiscText(185));
  case afsUpdateAlbums: return ofCount(AProgress, MiscText(182));
  // afsUndefined, afsUpdateStructure and afsCommiting have no text of their own.
  default: return QString();
  }
}

QString TManagementDataModule::AddFilesDoneText(bool ACancelled)
{
  return ACancelled ? QStringLiteral("Adding of files was cancelled.") : QStringLiteral("Adding of files completed.");
}

// Makes the job, remembers it as the current one and starts it. The job gets no parent and is
// released by its own Done, so the returned pointer must not be kept beyond that signal.
TAddFilesWaitThread *TManagementDataModule::StartAddJob(const TFileVolumeList &AFileList, TAddToDBMode AMode,
                                                        const std::vector<TAddCustomHelperItemClass> &AHelperList,
                                                        const QStringList &AFoundPictures, const QString &ACDID)
{
  auto *job = new TAddFilesWaitThread(AFileList, DbSession().ConnectionParams(), AMode, AHelperList, ExcludeList(),
                                      AFoundPictures, ACDID, this);
  FAddFilesWaitThread = job;
  QObject::connect(job, &TAddFilesWaitThread::Done, job, [this, job] {
    // A newer job may have taken the place meanwhile; the end of an older one must not clear it.
    if (FAddFilesWaitThread == job)
      FAddFilesWaitThread = nullptr;
    // Done is sent from inside a method of the job, so deleting it right here would destroy an
    // object that is still in use.
    job->deleteLater();
  });
  job->Start();
  return job;
}

TAddFilesWaitThread *TManagementDataModule::AddFilesToDatabase(const QStringList &AFileList, int AVolumeID)
{
  // No files means no job and no Done, so callers must be ready for nullptr.
  if (AFileList.isEmpty())
    return nullptr;
  TFileVolumeList list;
  for (const QString &file : AFileList)
    list.AddItem(file, AVolumeID, true);
  QStringList folders, pictures;
  // The folders of the added files are searched for pictures here, before the job exists, so the
  // caller waits for this scan.
  list.GetAllUniquePaths(folders);
  TRecursiveScan::AddDirectoriesEx(QString::fromLatin1(kPictureMasks), folders, pictures);
  FAddImportItemsType = aitTracks;
  return StartAddJob(list, damFiles, {}, pictures, QString());
}

TAddFilesWaitThread *TManagementDataModule::DoAddImportTracksToVolume(const QList<TAddImportItem> &AItemList,
                                                                      int AVolumeID,
                                                                      const std::function<void(const QString &, int)> &AUpdateVolumePaths)
{
  if (AItemList.isEmpty())
    return nullptr;
  TFileVolumeList list;
  std::vector<TAddCustomHelperItemClass> helpers;
  QStringList folders;
  // One pass fills both lists because helper n describes file n: the list names the cache file to
  // read, the helper the real one. Folder "/music/a" and file "x.mp3" give "/music/a/x.mp3". An
  // item left out of one list would shift all that follow.
  for (const TAddImportItem &item : AItemList) {
    list.AddItem(item.CacheFilename, AVolumeID, true);
    const QString folder = paths::WithTrailingSlash(item.Folder);
    TAddCustomHelperItemClass helper;
    helper.Item.Filename = folder + item.Filename;
    helper.Item.Length = item.Length;
    helper.Item.Bitrate = item.Bitrate;
    helper.Item.Frequency = item.SampleRate;
    helper.Item.ItemType = item.ItemType;
    helper.Item.IsVBR = item.IsVBR;
    helper.Item.FileSize = item.FileSize;
    helpers.push_back(helper);
    // Tracks of one album share a folder, which is kept once so that it is not scanned again for
    // each track.
    if (!folders.contains(folder))
      folders.append(folder);
  }
  FAddImportItemsType = aitKVXImport;
  // Only the top-most folders become the volume's folders.
  QStringList roots;
  // Works on a copy, so the full folder list stays as it is for the picture scan below.
  QStringList source = folders;
  TQWJClassHelper::FindAllRootPaths(source, roots);
  // The callback is optional and gets the roots as one text with a line for each, before the job
  // starts. "/music/a/" and "/music/a/live/" give just the first.
  if (AUpdateVolumePaths)
    AUpdateVolumePaths(roots.join(QLatin1Char('\n')), AVolumeID);
  QStringList pictures;
  TRecursiveScan::AddDirectoriesEx(QString::fromLatin1(kPictureMasks), folders, pictures);
  return StartAddJob(list, damKVXImport, helpers, pictures, QString());
}

TAddFilesWaitThread *TManagementDataModule::AddNewDatabaseItemFromCache(
    const QStringList &AFileList, const std::vector<TAddCustomHelperItemClass> &AHelperList, int AVolumeID,
    bool AIsCustomItems, const QString &ACDID)
{
  if (AFileList.isEmpty())
    return nullptr;
  TFileVolumeList list;
  for (const QString &file : AFileList)
    list.AddItem(file, AVolumeID, true);
  // AHelperList must follow the order of AFileList. No folders are scanned, so the job gets no
  // found pictures, and FAddImportItemsType keeps its value, unlike in the two starters above.
  return StartAddJob(list, AIsCustomItems ? damCustomItems : damCustomCDA, AHelperList, {}, ACDID);
}

} // namespace tavrin
