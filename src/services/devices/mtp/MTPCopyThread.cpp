/*
 * Carries out a whole copy to a player in one worker run: conversions, files, pictures, then the
 * clean-up of folders. run holds the session's lock and calls the stages in that order; the
 * copying and deleting stages ask MayGoOn before each item, which is where pausing and cancelling
 * take effect, and report through SetProgress. Progress is shared with other threads under a mutex
 * and cancelling through an atomic flag, while messages and counts have no lock and are to be read
 * once the thread has ended.
 */
#include "MTPCopyThread.h"

#include "core/helpers/QWJClassHelper.h"
#include "foundation/UserFolders.h"
#include "services/devices/sync/SyncTranscode.h"
#include "tags/QWJAbstractFile.h"
#include "tags/QWJAudioFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

namespace tavrin {

// Kind and format need no tags and are set first, so a file whose tags cannot be loaded still goes
// out with these two.
mtp::TMTPTransferObject MTPTransferObjectOf(const QString &AFile)
{
  mtp::TMTPTransferObject t;
  t.Kind = mtp::mtpkAudio;
  t.AudioFormat = mtp::AudioFormatOfExtension(QFileInfo(AFile).suffix());
  TQWJAudioFile af;
  if (!af.LoadFromFile(AFile))
    return t;
  t.Artist = af.Artist();
  t.AlbumArtist = af.OptimalAlbumArtist();
  t.Title = af.Title();
  t.Subtitle = af.SubTitle();
  t.Album = af.Album();
  t.Comment = af.Comment();
  t.Genre = af.Genre();
  t.TrackNumber = af.CurrentTrack();
  // Only the year is passed on: 2004 becomes 1 January 2004, and without a positive year no date
  // is set.
  const int year = af.OptimalReleaseDate().Year;
  if (year > 0)
    t.Date = QDate(year, 1, 1);
  // The clamp has to come before the narrowing to a byte, where 256 would wrap to 0.
  t.Rating = TQWJClassHelper::DownsizeRating(uint8_t(qBound(0, af.Rating(), 255))) / 2;
  if (const TQWJAbstractFile *format = af.ActiveFileClass()) {
    // The cast comes before the multiplication, so a fraction is lost: 215.7 gives 215000.
    t.Duration = int(format->Duration()) * 1000;
    t.SampleRate = int(format->SampleRate());
    t.Bitrate = format->Bitrate();
  }
  return t;
}

TMTPCopyThread::TMTPCopyThread(mtp::TMTPDeviceSession &ADevice, QList<TMTPFolderItem> AFileList, bool ADeleteFolders,
                               QList<TMTPFolderItem> ADeviceFolders, QStringList APreserveRootFolders, QString ARootID,
                               QList<TMTPFolderItem> APictures, QObject *AParent)
    : TWorkerThread(AParent), FDevice(ADevice), FFileList(std::move(AFileList)),
      FFoldersOnMTPDeviceList(std::move(ADeviceFolders)), FPicturesToCopy(std::move(APictures)),
      FDeleteFolders(ADeleteFolders), FPreserveRootFolders(std::move(APreserveRootFolders)), FRootID(std::move(ARootID))
{
}

TMTPCopyThread::TMTPCopyThread(mtp::TMTPDeviceSession &ADevice, QList<TMTPFolderItem> AFileList, QObject *AParent)
    : TMTPCopyThread(ADevice, std::move(AFileList), false, {}, {}, QString(), {}, AParent)
{
}

TMTPCopyThread::~TMTPCopyThread()
{
  // The run uses this object's members, so it has to end before they are destroyed.
  Cancel();
  wait();
}

void TMTPCopyThread::SetConversions(QList<TSyncFilenameItem> ADestinations, const TToolFileList &AConversions,
                                    TEncodeParams AParams)
{
  FDestinations = std::move(ADestinations);
  FConversionList.CopyFrom(AConversions, false);
  FEncodeParams = std::move(AParams);
}

void TMTPCopyThread::Cancel()
{
  // The flag is set before the wake, so that a run woken from a pause already sees it.
  FCancelled.store(true);
  FGate.Wake();
}

TMTPCopyProgress TMTPCopyThread::Progress() const
{
  QMutexLocker lock(&FProgressMutex);
  return FProgress;
}

bool TMTPCopyThread::MayGoOn()
{
  // Blocks while the run is paused. The flag is tested again after the wait because Cancel may
  // have come during the pause.
  if (FCancelled.load())
    return false;
  FGate.Wait(FCancelled);
  return !FCancelled.load();
}

void TMTPCopyThread::SetProgress(TMTPOperation AOperation, int AIndex, int ATotal, const QString &AFile)
{
  {
    // The lock covers only the update. The callback runs after it is released, since one that
    // calls Progress would otherwise block on the same non-recursive mutex.
    QMutexLocker lock(&FProgressMutex);
    FProgress.Operation = AOperation;
    FProgress.CurrentIndex = AIndex;
    FProgress.CurrentFile = AIndex + 1;
    FProgress.TotalFiles = ATotal;
    FProgress.CurrentFileName = AFile;
    // Clears the byte counts of the previous file, so that its percentage does not show for the
    // next one.
    FProgress.CurrentValue = FProgress.MaxValue = 0;
  }
  if (FThreadMethod)
    FThreadMethod();
}

// The free space is scaled by 1024 to compare with bytes: a value of 10 takes a file of 10240
// bytes but not one of 10241.
bool TMTPCopyThread::Fits(qint64 ASize)
{
  // The space of the storage the session works on (a player's second card has its own).
  return FDevice.FreeSpace() * qint64(1024) >= ASize;
}

void TMTPCopyThread::run()
{
  QMutexLocker hold(&FDevice.Lock());
  // The session calls this while a file is being sent; it changes only the byte counts and leaves
  // the stage and file name set by SetProgress.
  FDevice.SetProgressSink([this](quint64 ACurrent, quint64 AMaximum) {
    {
      QMutexLocker lock(&FProgressMutex);
      FProgress.CurrentValue = ACurrent;
      FProgress.MaxValue = AMaximum;
    }
    if (FThreadMethod)
      FThreadMethod();
  });
  // Conversions come first because they make files that CopyFiles sends. An exception that reaches
  // this level skips the remaining stages, but the clean-up below still runs.
  try {
    if (FConversionList.Count() > 0)
      Transcode();
    if (!FCancelled.load())
      CopyFiles();
    if (!FCancelled.load())
      CopyPictures();
    if (!FCancelled.load() && FDeleteFolders)
      DeleteFolders();
  } catch (const Exception &e) {
    // The player went away (released, unplugged): what is left counts as failed.
    Info(mtpitError, QStringLiteral("Error: %1; %2").arg(e.ClassName(), e.Message()));
  }
  // The sink captures this thread object, and the session can outlive it, so the sink is taken out
  // before the run ends.
  FDevice.SetProgressSink({});
  // The converted copies are the run's own: gone once they are on the player.
  for (const QString &file : std::as_const(FConverted))
    QFile::remove(file);
}

void TMTPCopyThread::Transcode()
{
  TSyncTranscodeRun run;
  run.Destinations = &FDestinations;
  run.Conversions = &FConversionList;
  run.Params = &FEncodeParams;
  // The conversion gets the same flag and gate that Cancel and Pause act on.
  run.Cancelled = &FCancelled;
  run.Gate = &FGate;
  run.Progress = [this](int AItem, int ACount, const QString &ASource) {
    SetProgress(mtpoTranscoding, AItem, ACount, ASource);
  };
  // The names are kept so that run can delete the converted copies after the sends.
  FConverted << TranscodeSyncFiles(run, FErrorList);
  // A file that could not be converted is then missing, and its send says so.
  for (const QString &error : std::as_const(FErrorList))
    Info(mtpitError, error);
}

void TMTPCopyThread::CopyFiles()
{
  if (FFileList.isEmpty()) {
    Info(mtpitInformation, QStringLiteral("All contents on the device are up-to-date"));
    // A total of 0 marks a stage without files.
    SetProgress(mtpoCopying, 0, 0, QString());
    return;
  }
  for (int i = 0; i < FFileList.size(); ++i) {
    if (!MayGoOn())
      return;
    const TMTPFolderItem &item = FFileList[i];
    SetProgress(mtpoCopying, i, int(FFileList.size()), item.SourcePath);
    const bool exists = QFileInfo(item.SourcePath).isFile();
    // Both tests come before the older copy is deleted, so a missing or too large file leaves that
    // copy on the player. Size is the value given in the list, not one read from disk here.
    if (!exists || !Fits(item.Size)) {
      ++FSummary.FailedFiles;
      Info(mtpitWarning, exists ? QStringLiteral("Unable to synchronize file %1. No free space remaining on the target device.")
                                      .arg(QFileInfo(item.SourcePath).fileName())
                                : QStringLiteral("Unable to locate file: %1.").arg(item.SourcePath));
      continue;
    }
    try {
      // The older copy goes first; if it cannot be removed, the throw skips the send and the file
      // counts as failed below.
      if (!item.ReplacesID.isEmpty() && !FDevice.DeleteObject(item.ReplacesID))
        throw mtp::EMTPError(QStringLiteral("The older copy on the device cannot be removed"));
      mtp::TMTPTransferObject transfer = MTPTransferObjectOf(item.SourcePath);
      transfer.Name = item.ObjectName;
      FDevice.SendFile(item.ObjectID, item.SourcePath, transfer);
      ++FSummary.SynchronizedFiles;
      Info(mtpitAdded, QStringLiteral("File %1 successfully synchronized").arg(item.SourcePath));
    } catch (const mtp::EMTPError &e) {
      // This case is told by the code in the message text alone and counts as up to date instead
      // of failed.
      if (e.Message().contains(QStringLiteral("0x80070050"))) {
        ++FSummary.UpToDateFiles;
        Info(mtpitInformation, QStringLiteral("File %1 is already up-to-date").arg(item.SourcePath));
      } else {
        ++FSummary.FailedFiles;
        Info(mtpitError, QStringLiteral("Error: %1; %2. File: %3").arg(e.ClassName(), e.Message(), item.SourcePath));
      }
    }
  }
}

void TMTPCopyThread::CopyPictures()
{
  if (FPicturesToCopy.isEmpty()) {
    Info(mtpitInformation, QStringLiteral("No pictures to copy"));
    SetProgress(mtpoCopyingPictures, 0, 0, QString());
    return;
  }
  // Each picture goes in as "folder" with its extension, from a copy in a private folder of the run.
  const QString temp = QDir(TempFolder()).filePath(QStringLiteral("mtppictures"));
  QDir().mkpath(temp);
  for (int i = 0; i < FPicturesToCopy.size(); ++i) {
    // Leaves the loop instead of returning, so that the temporary folder is still removed.
    if (!MayGoOn())
      break;
    const TMTPFolderItem &item = FPicturesToCopy[i];
    SetProgress(mtpoCopyingPictures, i, int(FPicturesToCopy.size()), item.SourcePath);
    const QString shown = item.OriginalName.isEmpty() ? item.SourcePath : item.OriginalName;
    if (!Fits(item.Size)) {
      Info(mtpitWarning, QStringLiteral("Unable to synchronize file %1. No free space remaining on the target device.")
                             .arg(item.SourcePath));
      continue;
    }
    mtp::TMTPTransferObject t;
    t.Kind = mtp::mtpkPicture;
    t.PictureFormat = 1;
    t.PictureColourDepth = 24;
    const QString copy = QDir(temp).filePath(QStringLiteral("folder.") + QFileInfo(item.SourcePath).suffix());
    // QFile::copy does not overwrite, and two pictures with the same extension share one name:
    // a.jpg and b.jpg both become folder.jpg.
    QFile::remove(copy);
    try {
      if (!QFile::copy(item.SourcePath, copy))
        throw mtp::EMTPError(QStringLiteral("The picture cannot be read"));
      FDevice.SendFile(item.ObjectID, copy, t);
      Info(mtpitInformation, QStringLiteral("File %1 successfully synchronized").arg(shown));
    } catch (const mtp::EMTPError &e) {
      // Picture failures are only reported as messages; the summary counts do not include them.
      Info(mtpitError, QStringLiteral("Error: %1; %2. File: %3").arg(e.ClassName(), e.Message(), shown));
    }
  }
  QDir(temp).removeRecursively();
}

void TMTPCopyThread::DeleteFolders()
{
  const QString upperRoot = FRootID;
  for (int i = 0; i < FFoldersOnMTPDeviceList.size(); ++i) {
    if (!MayGoOn())
      return;
    const TMTPFolderItem &folder = FFoldersOnMTPDeviceList[i];
    SetProgress(mtpoDeletingFolders, i, int(FFoldersOnMTPDeviceList.size()), folder.SourcePath);
    // Only folders directly under the root are considered. With an empty FRootID no folder passes
    // this test, so nothing is deleted.
    if (folder.ParentID.isEmpty() || folder.ParentID != upperRoot)
      continue;
    bool preserved = false;
    for (const QString &name : FPreserveRootFolders)
      preserved = preserved || name.toUpper() == folder.ObjectName.toUpper();
    if (preserved)
      continue;
    // Only a folder that holds no file after the copy goes: "Music", "DCIM" and the like with what they hold
    // are the user's.
    bool holdsFile = false;
    // Subfolders do not count as content: a folder that lists nothing but other folders is
    // deleted.
    for (const mtp::TMTPObject &o : FDevice.ListObjects(folder.ObjectID, -1))
      holdsFile = holdsFile || !o.IsFolder;
    if (holdsFile)
      continue;
    if (FDevice.DeleteObject(folder.ObjectID))
      Info(mtpitInformation, QStringLiteral("Deleting folder %1").arg(folder.ObjectName));
  }
}

} // namespace tavrin
