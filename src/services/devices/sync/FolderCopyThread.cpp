/*
 * Carries out a folder plan in a worker thread: it converts, copies, adds album pictures, clears
 * empty folders, flushes the target and tidies up. The stages hand over through
 * FPlan.Destinations: CopyFiles() sets Copied on the items it reaches, and CopyPictures() and
 * RemoveOwnConversions() act on that mark, so they must come after it. Files reach the target
 * through WriteFile(), which answers false on failure instead of throwing. Other threads steer the
 * run through the cancel flag and the pause gate and see it through the locked progress record;
 * the result lists have no lock.
 */
#include "FolderCopyThread.h"

#include "foundation/Paths.h"
#include "foundation/QWJClassHelperBase.h"
#include "platform/fileio/FileReplacer.h"
#include "platform/fileio/SafeFileMove.h"
#include "services/devices/sync/SyncTranscode.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace tavrin {

namespace {

// One hook for all copy threads, built on first use. The workers read it without a lock, so it has
// to be set while no copy runs.
std::function<bool(const QString &, qint64)> &CopyBlockHook()
{
  static std::function<bool(const QString &, qint64)> hook;
  return hook;
}

} // namespace

void TDevSyncFolderCopyThread::SetCopyBlockHookForTesting(std::function<bool(const QString &, qint64)> AHook)
{
  CopyBlockHook() = std::move(AHook);
}

TDevSyncFolderCopyThread::TDevSyncFolderCopyThread(const TFolderSyncPlan &APlan, const QString &ADevicePath,
                                                   const TEncodeParams &AParams, ITagDetailUpdater *ACommand,
                                                   QObject *AParent)
    : TWorkerThread(AParent), FDevicePath(paths::WithTrailingSlash(ADevicePath)), FParams(AParams), FCommand(ACommand)
{
  // Copied field by field, with the conversions going through CopyFrom(). The plan's Log is not
  // taken along, so FPlan.Log stays empty.
  FPlan.Destinations = APlan.Destinations;
  FPlan.TracksOnDevice = APlan.TracksOnDevice;
  FPlan.AlbumIDs = APlan.AlbumIDs;
  FPlan.AlbumPictures = APlan.AlbumPictures;
  FPlan.Conversions.CopyFrom(APlan.Conversions, false);
  FPlan.NameCase = APlan.NameCase;
}

TDevSyncFolderCopyThread::~TDevSyncFolderCopyThread()
{
  // run() uses the members, so it must have ended before they are destroyed; Cancel() also frees a
  // worker that is held at the pause gate.
  Cancel();
  wait();
}

void TDevSyncFolderCopyThread::Cancel()
{
  // The flag is set before the gate is woken, because a worker leaving the gate tests it right
  // away in MayGoOn().
  FCancelled.store(true);
  FGate.Wake();
}

TFolderCopyProgress TDevSyncFolderCopyThread::Progress() const
{
  QMutexLocker lock(&FProgressMutex);
  return FProgress;
}

void TDevSyncFolderCopyThread::SetProgress(TDevSyncFolderOperation AOperation, int AItem, int AMax, const QString &AFile,
                                           int APercent)
{
  {
    QMutexLocker lock(&FProgressMutex);
    FProgress = TFolderCopyProgress{AOperation, AItem, AMax, APercent, AFile};
  }
  // The mutex is released by now: a callback that calls Progress() takes the same non-recursive
  // mutex and would otherwise deadlock. With no items (AMax of 0) the record is updated but nobody
  // is called.
  if (FThreadMethod && AMax > 0)
    FThreadMethod();
}

void TDevSyncFolderCopyThread::run()
{
  if (FPlan.Conversions.Count() > 0)
    Transcode();
  if (!FCancelled.load())
    CopyFiles();
  if (!FCancelled.load() && FPictures.CopyImages && FPictures.PictureOf)
    CopyPictures();
  if (!FCancelled.load())
    FRemovedFolders = RemoveEmptyTargetFolders(FDevicePath);
  // These last two steps run after a cancel as well: files already committed still need the flush,
  // and converted copies still need removing.
  SyncTarget();
  RemoveOwnConversions();
}

std::pair<QString, QString> TDevSyncFolderCopyThread::PreparePicture(int AAlbumID)
{
  QString picture = FPictures.PictureOf(AAlbumID, FPictures.CopyThumbs);
  // An album whose stored picture file is missing falls back to its thumbnail.
  if (!FPictures.CopyThumbs && !QFileInfo(picture).isFile())
    picture = FPictures.PictureOf(AAlbumID, true);
  if (picture.isEmpty() || !QFileInfo(picture).isFile())
    return {};
  QString file = picture;
  // Indexed by ConvertPictureMode, so the order must follow the modes. Mode 2 for album 7 gives
  // "album-7.jpg" in the transcoding folder; mode 0, or one out of range, keeps the picture as it
  // is.
  static const char *const kFormats[] = {nullptr, "bmp", "jpg", "png"};
  const int mode = FPictures.ConvertPictureMode;
  if (mode >= 1 && mode <= 3) {
    const QImage image(picture);
    file = paths::WithTrailingSlash(FParams.CustomFolder) + QStringLiteral("album-%1.").arg(AAlbumID) +
           QLatin1String(kFormats[mode]);
    if (image.isNull() || !image.save(file, kFormats[mode]))
      return {};
    // Noted so that RemoveOwnConversions() deletes it at the end of the run.
    FConverted << file;
  }
  const QString suffix = QFileInfo(file).suffix();
  // The name comes from the original picture but the extension from the file really sent:
  // "cover.png" converted in mode 2 is sent from "album-7.jpg" and arrives as "cover.jpg".
  const QString name = FPictures.RenamePictureTo.isEmpty()
                           ? QFileInfo(picture).completeBaseName()
                           : TQWJClassHelperBase::ReplaceIllegalChars(FPictures.RenamePictureTo, QStringLiteral("_"));
  return {file, name + QLatin1Char('.') + suffix};
}

void TDevSyncFolderCopyThread::CopyPictures()
{
  const int count = int(FPlan.Destinations.size());
  QHash<int, std::pair<QString, QString>> prepared; // album id: the file the target gets and its name there
  for (int i = 0; i < count; ++i) {
    if (!MayGoOn())
      return;
    const TSyncFilenameItem &item = FPlan.Destinations[i];
    // Copied is true just for files this run wrote, so a track that was up to date or failed
    // brings no picture.
    if (!item.Copied)
      continue;
    const QString library = item.TranscodeItem ? item.SourceFilename : item.CurrentFilename;
    SetProgress(dsfoCopyingPictures, i, count, library);
    const QString folder = paths::WithTrailingSlash(paths::FolderOf(library));
    const auto album = std::find_if(FPlan.AlbumPictures.cbegin(), FPlan.AlbumPictures.cend(),
                                    [&folder](const TAlbumPictureItem &APicture) {
                                      return APicture.SourcePath.compare(folder, Qt::CaseInsensitive) == 0;
                                    });
    if (album == FPlan.AlbumPictures.cend())
      continue;
    // An empty result is kept too, so an album without a usable picture is tried once and not
    // again for each of its tracks.
    if (!prepared.contains(album->AlbumID))
      prepared.insert(album->AlbumID, PreparePicture(album->AlbumID));
    const auto &[picture, name] = prepared.value(album->AlbumID);
    if (!picture.isEmpty())
      WriteFile(picture, paths::WithTrailingSlash(paths::FolderOf(item.DestinationFilename)) + name);
  }
}

bool TDevSyncFolderCopyThread::MayGoOn()
{
  if (FCancelled.load())
    return false;
  // The wait can last as long as the pause, so the flag is tested again afterwards; a job
  // cancelled while paused then stops before the next file.
  FGate.Wait(FCancelled);
  return !FCancelled.load();
}

void TDevSyncFolderCopyThread::SyncTarget()
{
  // WriteFile() sets this after a commit, for pictures as well as tracks; a run that wrote nothing
  // skips the flush.
  if (!FWroteAny)
    return;
  // syncfs() flushes the whole file system behind a descriptor, so opening the target folder
  // itself is enough.
  const int fd = ::open(QFile::encodeName(FDevicePath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return;
  ::syncfs(fd);
  ::close(fd);
}

void TDevSyncFolderCopyThread::RemoveOwnConversions()
{
  // Only what this job converted, and only inside the transcoding folder: the user's own files there stay.
  const QString folder = QFileInfo(FParams.CustomFolder).canonicalFilePath();
  // A copy an earlier run left and this one wrote is done with too.
  for (const TSyncFilenameItem &item : std::as_const(FPlan.Destinations))
    if (!item.SourceFilename.isEmpty() && item.Copied)
      FConverted << item.CurrentFilename;
  // Links are resolved on both sides before the comparison. If the transcoding folder does not
  // exist, its canonical path is empty and nothing is removed. A file listed twice does no harm,
  // as it is gone the second time.
  for (const QString &file : std::as_const(FConverted))
    if (!folder.isEmpty() && paths::IsStrictlyInside(QFileInfo(file).canonicalFilePath(), folder))
      QFile::remove(file);
  FConverted.clear();
}

void TDevSyncFolderCopyThread::Transcode()
{
  // The run gets pointers to this job's own members, so it works on the list CopyFiles() reads
  // next and sees the same cancel flag and pause gate.
  TSyncTranscodeRun run;
  run.Destinations = &FPlan.Destinations;
  run.Conversions = &FPlan.Conversions;
  run.Params = &FParams;
  run.Command = FCommand;
  run.Cancelled = &FCancelled;
  run.Gate = &FGate;
  run.Progress = [this](int AItem, int ACount, const QString &ASource) {
    SetProgress(dsfoTranscoding, AItem, ACount, ASource);
  };
  FConverted << TranscodeSyncFiles(run, FErrorList);
}

bool TDevSyncFolderCopyThread::WriteFile(const QString &ASource, const QString &ADestination)
{
  QFile source(ASource);
  if (!source.open(QIODevice::ReadOnly))
    return false;
  try {
    TFileReplaceOptions options;
    options.CreateFolder = true;
    // Not each file on its own: the whole target is flushed once at the end of the copy (SyncTarget), before
    // the user is told the device may go. A file is still either the old one or the new one.
    options.Sync = false;
    TFileReplacer out(ADestination, options);
    QByteArray block;
    // Reads blocks of 1 MiB (1 << 20 bytes). An empty block means the end of the file or a read
    // error, which is why error() is asked after the loop, before the commit.
    while (!(block = source.read(1 << 20)).isEmpty()) {
      out.Write(block);
      if (CopyBlockHook() && !CopyBlockHook()(ADestination, out.Written()))
        return false; // the new file is discarded: the old one stays
      // Tested after each block, so a cancel need not wait for a large file to finish; a pause, in
      // contrast, takes hold between files.
      if (FCancelled.load())
        return false;
    }
    if (source.error() != QFileDevice::NoError)
      return false;
    out.Commit();
    FWroteAny = true;
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

void TDevSyncFolderCopyThread::CopyFiles()
{
  const int count = int(FPlan.Destinations.size());
  bool anyWritten = false, anyFailed = false;
  for (int i = 0; i < count; ++i) {
    if (!MayGoOn())
      return;
    TSyncFilenameItem &item = FPlan.Destinations[i];
    SetProgress(dsfoCopyingFiles, i, count, item.CurrentFilename);
    bool write = item.CopyItem;
    // CopyItem says that the plan's scan found no such file on the target. For a file copied
    // unconverted, the target is looked at again and a newer library file wins: changed at 12:00
    // against a target copy of 11:00, it is written. A track that needs conversion goes by
    // CopyItem alone.
    if (!item.TranscodeItem && !write) {
      const QFileInfo dest(item.DestinationFilename);
      write = !dest.exists() || QFileInfo(item.CurrentFilename).lastModified() > dest.lastModified();
    }
    if (!write) {
      item.Copied = false;
      ++FSummary.UpToDateFiles;
      Info(mtpitInformation, QStringLiteral("File %1 is already up-to-date").arg(item.CurrentFilename));
      continue;
    }
    item.Copied = true;
    if (WriteFile(item.CurrentFilename, item.DestinationFilename)) {
      anyWritten = true;
      ++FSummary.SynchronizedFiles;
      Info(mtpitAdded, QStringLiteral("File %1 successfully synchronized").arg(item.CurrentFilename));
    } else {
      item.Copied = false;
      anyFailed = true;
      ++FSummary.FailedFiles;
      Info(mtpitError, QStringLiteral("Failed to synchronize file \"%1\"")
                           .arg(item.TranscodeItem ? item.SourceFilename : item.CurrentFilename));
    }
  }
  // Reached by an empty plan too, but not by a cancelled run, which has returned from the loop.
  if (!anyWritten && !anyFailed)
    Info(mtpitInformation, QStringLiteral("All contents on the device are up-to-date"));
}

} // namespace tavrin
