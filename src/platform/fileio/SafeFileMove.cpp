/*
 * Moves and copies files to names that must still be free, and reports the result as an outcome. A
 * move tries one rename first and falls back to copy, compare, commit and unlink only when the two
 * paths lie on different file systems; a plain copy goes straight to the copying step. Changed
 * folders are synced at once or gathered in a batch object, which the caller must then flush. The
 * state shared between calls is a hook behind a mutex that can force the fallback.
 */
#include "platform/fileio/SafeFileMove.h"

#include "platform/fileio/FileDescriptor.h"
#include "platform/fileio/FileReplacer.h"
#include "platform/fileio/SafeFileMoveTesting.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {

namespace {

std::mutex &CrossDeviceHookLock()
{
  static std::mutex lock;
  return lock;
}

std::shared_ptr<std::function<bool(const QString &, const QString &)>> &CrossDeviceHookSlot()
{
  static std::shared_ptr<std::function<bool(const QString &, const QString &)>> hook;
  return hook;
}

bool PretendCrossDevice(const QString &AFrom, const QString &ATo)
{
  // The pointer is copied under the lock and the hook called after its release, so a hook may
  // itself set another, and one replaced during its call stays alive until it returns.
  std::shared_ptr<std::function<bool(const QString &, const QString &)>> hook;
  {
    const std::lock_guard<std::mutex> guard(CrossDeviceHookLock());
    hook = CrossDeviceHookSlot();
  }
  return hook && (*hook)(AFrom, ATo);
}

QString MoveErrnoText(int AErrno) { return QString::fromLocal8Bit(std::strerror(AErrno)); }

bool PathTaken(const QByteArray &APath)
{
  struct stat st;
  // lstat does not follow links, so a dangling symbolic link counts as taken.
  return ::lstat(APath.constData(), &st) == 0;
}

QByteArray FolderBytesOf(const QByteArray &APath)
{
  const int slash = APath.lastIndexOf('/');
  // "/music/a.flac" gives "/music"; "/a.flac" has its slash at 0, where left(0) would be empty,
  // and gives "/".
  return slash <= 0 ? QByteArray("/") : APath.left(slash);
}

void SyncFolderOf(const QByteArray &APath) { SyncFolder(FolderBytesOf(APath)); }

// The content of AFrom under the new name ATo, never replacing what is there; the source stays.
TFileMoveOutcome CopyAcross(const QString &AFrom, const QString &ATo, const TCopyCompleteCallback &AOnCopyComplete)
{
  TFileMoveOutcome outcome;
  // Set before the first return, so it says that copying was tried, not that it worked.
  outcome.Copied = true;
  const QByteArray from = QFile::encodeName(AFrom), to = QFile::encodeName(ATo);
  const TFd source(::open(from.constData(), O_RDONLY | O_CLOEXEC));
  if (source.Get() < 0) {
    outcome.Result = errno == ENOENT ? TFileMoveResult::SourceMissing : TFileMoveResult::Failed;
    outcome.Error = QStringLiteral("Cannot read \"%1\": %2").arg(AFrom, MoveErrnoText(errno));
    return outcome;
  }
  struct stat st;
  if (::fstat(source.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    outcome.Error = QStringLiteral("\"%1\" is not a file").arg(AFrom);
    return outcome;
  }
  // Spares a long copy that could not be named; a name taken later is caught by CommitNew.
  if (PathTaken(to)) {
    outcome.Result = TFileMoveResult::TargetExists;
    outcome.Error = QStringLiteral("\"%1\" already exists").arg(ATo);
    return outcome;
  }
  try {
    TFileReplaceOptions options;
    // Keeps the permission bits and drops the file type: 0100640 becomes 0640.
    options.Mode = unsigned(st.st_mode & 07777);
    TFileReplacer copy(ATo, options);
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
      const ssize_t got = ::read(source.Get(), buffer.data(), size_t(buffer.size()));
      if (got < 0) {
        if (errno == EINTR)
          continue;
        outcome.Error = QStringLiteral("Cannot read \"%1\": %2").arg(AFrom, MoveErrnoText(errno));
        return outcome;
      }
      if (got == 0)
        break;
      copy.Write(buffer.constData(), got);
    }
    const QString temporary = QFile::decodeName(copy.TemporaryPath());
    // A source that changed while it was being read ends here if its bytes no longer match.
    // Returning before CommitNew destroys copy, which removes the temporary file.
    if (!FilesHaveSameContent(AFrom, temporary)) {
      outcome.Error = QStringLiteral("The copy of \"%1\" differs from the original").arg(AFrom);
      return outcome;
    }
    // The times were taken before the first read and are set after the last write, which would
    // otherwise move the modification time on.
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ::utimensat(AT_FDCWD, copy.TemporaryPath().constData(), times, 0);
    // Called inside the try, so an Exception from the callback ends the copy before the new name
    // exists.
    if (AOnCopyComplete)
      AOnCopyComplete();
    if (!copy.CommitNew()) {
      outcome.Result = TFileMoveResult::TargetExists;
      outcome.Error = QStringLiteral("\"%1\" already exists").arg(ATo);
      return outcome;
    }
  } catch (const Exception &e) {
    outcome.Error = e.Message();
    return outcome;
  }
  outcome.Result = TFileMoveResult::Done;
  return outcome;
}

} // namespace

void SetCrossDeviceHook(std::function<bool(const QString &AFrom, const QString &ATo)> AHook)
{
  // An empty function is stored as a null pointer, so PretendCrossDevice need only test the
  // pointer.
  auto hook = AHook ? std::make_shared<std::function<bool(const QString &, const QString &)>>(std::move(AHook))
                    : nullptr;
  const std::lock_guard<std::mutex> guard(CrossDeviceHookLock());
  CrossDeviceHookSlot() = std::move(hook);
}

bool FilesHaveSameContent(const QString &AFirst, const QString &ASecond)
{
  QFile a(AFirst), b(ASecond);
  if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size())
    return false;
  constexpr qint64 kChunk = 1 << 20;
  while (!a.atEnd()) {
    const QByteArray x = a.read(kChunk), y = b.read(kChunk);
    // An empty chunk before the end means a failed read; stopping there also keeps the loop from
    // running for ever. Two empty files skip the loop and count as equal.
    if (x != y || x.isEmpty())
      return false;
  }
  return b.atEnd();
}

bool MakeFolders(const QString &AFolder, QString &AError)
{
  QByteArray path = QFile::encodeName(AFolder);
  while (path.size() > 1 && path.endsWith('/'))
    path.chop(1);
  if (path.isEmpty())
    return true;
  struct stat st;
  if (::stat(path.constData(), &st) == 0) {
    if (S_ISDIR(st.st_mode))
      return true;
    AError = QStringLiteral("\"%1\" is not a folder").arg(AFolder);
    return false;
  }
  const int slash = path.lastIndexOf('/');
  // Parents come first: with only "/a" there, "/a/b/c" makes and syncs "/a/b", then itself. A
  // slash at 0, or none, ends the climb.
  if (slash > 0 && !MakeFolders(QFile::decodeName(path.left(slash)), AError))
    return false;
  // EEXIST is accepted because another process may make the folder after the stat.
  if (::mkdir(path.constData(), 0777) != 0 && errno != EEXIST) {
    AError = QStringLiteral("Cannot create the folder \"%1\": %2").arg(AFolder, MoveErrnoText(errno));
    return false;
  }
  SyncFolderOf(path);
  return true;
}

void TFolderSyncs::AddFolderOf(const QByteArray &APath) { FFolders.insert(FolderBytesOf(APath)); }

void TFolderSyncs::SyncAll()
{
  // Each fsync of a folder waits for the disc; a few at once let the device take their flushes together.
  const std::vector<QByteArray> folders(FFolders.begin(), FFolders.end());
  FFolders.clear();
  constexpr size_t kFoldersPerThread = 16, kMaxThreads = 4;
  // Below 32 folders this thread works alone; 40 give two threads, one helper and this one, and 64
  // or more give the full four.
  const size_t threads = std::min(kMaxThreads, folders.size() / kFoldersPerThread);
  std::atomic<size_t> next{0};
  const auto syncSome = [&] {
    // next++ hands each index to one thread only, so no folder is synced twice and a slow one does
    // not hold up the rest.
    for (size_t i = next++; i < folders.size(); i = next++)
      SyncFolder(folders[i]);
  };
  std::vector<std::thread> helpers;
  for (size_t t = 1; t < threads; ++t) {
    try {
      helpers.emplace_back(syncSome);
    } catch (const std::system_error &) {
      break; // the ones running and this thread do the rest
    }
  }
  syncSome();
  for (std::thread &helper : helpers)
    helper.join();
}

TFileMoveOutcome MoveFileNoReplace(const QString &AFrom, const QString &ATo, const TCopyCompleteCallback &AOnCopyComplete,
                                   TFolderSyncs *ASyncs)
{
  TFileMoveOutcome outcome;
  const QByteArray from = QFile::encodeName(AFrom), to = QFile::encodeName(ATo);
  int error = 0;
  if (PretendCrossDevice(AFrom, ATo))
    error = EXDEV;
  else if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) != 0)
    error = errno;
  // Asked only when something failed: a rename of thousands of files makes one call per file.
  if (error != 0 && !PathTaken(from)) {
    // Tested before the other errors, so a missing source is reported as such whatever the rename
    // answered.
    outcome.Result = TFileMoveResult::SourceMissing;
    outcome.Error = QStringLiteral("\"%1\" does not exist").arg(AFrom);
    return outcome;
  }
  if (error == 0) {
    if (ASyncs) {
      ASyncs->AddFolderOf(to);
      ASyncs->AddFolderOf(from);
    } else {
      SyncFolderOf(to);
      if (FolderBytesOf(from) != FolderBytesOf(to))
        SyncFolderOf(from);
    }
    outcome.Result = TFileMoveResult::Done;
    return outcome;
  }
  if (error == EEXIST) {
    outcome.Result = TFileMoveResult::TargetExists;
    outcome.Error = QStringLiteral("\"%1\" already exists").arg(ATo);
    return outcome;
  }
  if (error != EXDEV) {
    outcome.Error = QStringLiteral("Cannot move \"%1\" to \"%2\": %3").arg(AFrom, ATo, MoveErrnoText(error));
    return outcome;
  }
  // A file that could not be removed afterwards would end up twice: its folder must let it go first.
  if (::access(FolderBytesOf(from).constData(), W_OK | X_OK) != 0) {
    outcome.Error = QStringLiteral("\"%1\" cannot be moved out of its folder: %2").arg(AFrom, MoveErrnoText(errno));
    return outcome;
  }
  outcome = CopyAcross(AFrom, ATo, AOnCopyComplete);
  if (!outcome.Ok())
    return outcome;
  // The source goes last, once its content has been compared and holds the new name.
  if (::unlink(from.constData()) != 0) {
    // The copy is complete and named; the original stays too rather than being half removed.
    outcome.Error = QStringLiteral("\"%1\" was copied but could not be removed: %2").arg(AFrom, MoveErrnoText(errno));
    return outcome;
  }
  // Only the source's folder is left to sync; the commit has dealt with the target's.
  if (ASyncs)
    ASyncs->AddFolderOf(from);
  else
    SyncFolderOf(from);
  return outcome;
}

TFileMoveOutcome CopyFileNoReplace(const QString &AFrom, const QString &ATo)
{
  return CopyAcross(AFrom, ATo, {});
}

} // namespace tavrin
