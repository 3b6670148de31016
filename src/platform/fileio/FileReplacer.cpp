/*
 * Replaces or creates a file by writing a complete copy under a hidden temporary name in the same
 * folder and renaming it over the target, so a reader of the path sees the old or the new content,
 * not a half-written one. The constructor creates the temporary, Write and CopyFromOriginal append
 * to it in call order, and Commit or CommitNew gives it its final attributes and its name. A
 * replacer that fails or goes out of scope before that deletes its temporary. The free functions
 * at the end wrap this sequence or do a single rename of a file already written.
 */
#include "platform/fileio/FileReplacer.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <vector>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace tavrin {

namespace {

QString ErrnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The folder part of a native path ("." for a bare name).
QByteArray NativeFolder(const QByteArray &path)
{
  const qsizetype slash = path.lastIndexOf('/');
  // The folder of "a/b" is "a", of "/b" it is "/" and of "b" it is ".". The root needs its own
  // case because cutting at slash 0 would leave an empty name.
  if (slash < 0)
    return QByteArrayLiteral(".");
  return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
// TemporaryName makes the random part this long and RemoveLeftovers accepts only this length, so
// both must go on using the same constant.
constexpr int kRandomLength = 8;

// What every temporary name of the file starts with: hidden, short enough for any file-name limit.
QByteArray TemporaryPrefix(const QByteArray &path)
{
  // The cut counts bytes, not characters. The longest temporary name is 1 + 200 + 5 + 8 = 214
  // bytes, under the usual limit of 255.
  return '.' + path.mid(path.lastIndexOf('/') + 1).left(200) + ".tmp-";
}

// A hidden name beside the file with a random part.
QByteArray TemporaryName(const QByteArray &folder, const QByteArray &path)
{
  QByteArray random(kRandomLength, '\0');
  // The bound is exclusive, and the 1 taken off leaves out the terminating null of the array.
  for (char &c : random)
    c = kAlphabet[QRandomGenerator::system()->bounded(int(sizeof(kAlphabet) - 1))];
  return folder + '/' + TemporaryPrefix(path) + random;
}

// The file a path names: a symbolic link's target, else the path itself.
QByteArray ResolveLink(const QByteArray &path, bool *isLink)
{
  struct stat st;
  *isLink = ::lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode);
  if (*isLink) {
    // When the target cannot be resolved, as with a dangling link, the path comes back unchanged
    // while isLink stays true.
    if (char *target = ::realpath(path.constData(), nullptr)) {
      QByteArray resolved(target);
      std::free(target);
      return resolved;
    }
  }
  return path;
}

bool WriteAll(int fd, const char *data, qint64 size, int *error)
{
  // write() may take fewer bytes than offered, so the loop goes on from where it stopped. A call
  // interrupted by a signal before it wrote anything is simply repeated.
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size_t(std::min<qint64>(size, qint64(1) << 30)));
    if (n < 0) {
      if (errno == EINTR)
        continue;
      *error = errno;
      return false;
    }
    data += n;
    size -= n;
  }
  return true;
}

// Copies the extended attributes that the process may set (user ones, ACLs); the others are skipped.
void CopyExtendedAttributes(const QByteArray &from, int toFd)
{
  // The first call only asks for the size, the second fetches the names. They arrive as one block
  // with a null after each, so the split also yields an empty piece at the end.
  ssize_t size = ::listxattr(from.constData(), nullptr, 0);
  if (size <= 0)
    return;
  QByteArray names(size, '\0');
  size = ::listxattr(from.constData(), names.data(), size_t(names.size()));
  if (size <= 0)
    return;
  for (const QByteArray &name : names.left(size).split('\0')) {
    if (name.isEmpty())
      continue;
    const ssize_t valueSize = ::getxattr(from.constData(), name.constData(), nullptr, 0);
    if (valueSize < 0)
      continue;
    QByteArray value(valueSize, '\0');
    // A value that grew since its size was asked no longer fits the buffer; the call then fails
    // and the attribute is skipped.
    const ssize_t got = ::getxattr(from.constData(), name.constData(), value.data(), size_t(value.size()));
    if (got >= 0)
      ::fsetxattr(toFd, name.constData(), value.constData(), size_t(got), 0);
  }
}

} // namespace

TFileReplacer::TFileReplacer(const QString &APath, const TFileReplaceOptions &AOptions)
    : FPath(APath), FNativePath(QFile::encodeName(APath)), FOptions(AOptions)
{
  if (FNativePath.isEmpty())
    throw EFileReplaceError(QStringLiteral("Cannot write a file without a name"));
  // A symbolic link stays a link: its target is replaced.
  FNativePath = ResolveLink(FNativePath, &FGivenIsLink);
  // From here on error messages name the link's target, the file really written.
  if (FGivenIsLink)
    FPath = QFile::decodeName(FNativePath);
  FNativeFolder = NativeFolder(FNativePath);
  if (FOptions.CreateFolder && !QDir().mkpath(QFile::decodeName(FNativeFolder)))
    throw EFileCreateError(QStringLiteral("Cannot create the folder \"%1\"").arg(QFile::decodeName(FNativeFolder)));
  // The original's permissions from the start: a file readable by its owner alone must not have a copy that
  // others can read while it is written. The umask only takes bits away.
  mode_t mode = 0666;
  struct stat original;
  // The mode asked for wins, then that of the existing file, then 0666 for a new one. An original
  // with mode 0600 gets a temporary that is 0600 from its first byte.
  if (FOptions.Mode)
    mode = mode_t(*FOptions.Mode);
  else if (::stat(FNativePath.constData(), &original) == 0)
    mode = original.st_mode & 0777;
  for (int attempt = 0; FFd < 0; ++attempt) {
    FTemporary = TemporaryName(FNativeFolder, FNativePath);
    // O_EXCL makes open() fail on a name already taken instead of reusing that file. Only that
    // error leads to another random name, up to 101 tries in all; any other error ends the loop at
    // once.
    FFd = ::open(FTemporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (FFd < 0 && (errno != EEXIST || attempt >= 100)) {
      const int error = errno;
      FTemporary.clear();
      FDone = true;
      throw EFileCreateError(QStringLiteral("Cannot create file \"%1\": %2").arg(FPath, ErrnoText(error)));
    }
  }
}

// Makes the caller's open file the source of copies and attributes, and turns on the check in
// Commit that the path still names it. The descriptor is duplicated, so the caller keeps its own
// and may close it at any time.
void TFileReplacer::UseOriginal(int AFd)
{
  const int fd = ::fcntl(AFd, F_DUPFD_CLOEXEC, 0);
  if (fd < 0)
    Fail(QStringLiteral("Cannot read file"), errno, TFailure::Open);
  if (FOriginalFd >= 0)
    ::close(FOriginalFd);
  FOriginalFd = fd;
  FCheckOriginal = true;
}

// Deletes temporaries that killed replacers of the same file left behind. The temporary of a
// running replacer looks just the same, so call this before creating one for that path.
void TFileReplacer::RemoveLeftovers(const QString &APath)
{
  bool isLink = false;
  const QByteArray path = ResolveLink(QFile::encodeName(APath), &isLink);
  const QByteArray folder = NativeFolder(path);
  const QByteArray prefix = TemporaryPrefix(path);
  DIR *dir = ::opendir(folder.constData());
  if (!dir)
    return;
  // Names are gathered first and removed after the folder is closed, so the listing is not changed
  // while it is being read.
  std::vector<QByteArray> leftovers;
  while (const dirent *entry = ::readdir(dir)) {
    const QByteArray name(entry->d_name);
    // The whole name must fit: prefix, length and alphabet. The test of c itself is needed because
    // strchr also finds the terminating null.
    if (name.size() == prefix.size() + kRandomLength && name.startsWith(prefix) &&
        std::all_of(name.end() - kRandomLength, name.end(), [](char c) { return std::strchr(kAlphabet, c) && c; }))
      leftovers.push_back(folder + '/' + name);
  }
  ::closedir(dir);
  for (const QByteArray &leftover : leftovers)
    ::unlink(leftover.constData());
}

TFileReplacer::~TFileReplacer()
{
  Discard();
  if (FOriginalFd >= 0)
    ::close(FOriginalFd);
}

// Can be called repeatedly: the descriptor and the name are reset once dealt with. After a
// successful Commit both are already empty, so the destructor's call removes nothing.
void TFileReplacer::Discard()
{
  if (FFd >= 0)
    ::close(FFd);
  FFd = -1;
  if (!FTemporary.isEmpty())
    ::unlink(FTemporary.constData());
  FTemporary.clear();
  FDone = true;
}

// Does not return. The error number comes in as an argument because the close and unlink in
// Discard may overwrite errno.
void TFileReplacer::Fail(const QString &AWhat, int AErrno, TFailure AKind)
{
  Discard();
  const QString text = QStringLiteral("%1 \"%2\": %3").arg(AWhat, FPath, ErrnoText(AErrno));
  switch (AKind) {
  case TFailure::Open: throw EFileOpenError(text);
  case TFailure::Create: throw EFileCreateError(text);
  case TFailure::Write: break;
  }
  throw EFileReplaceError(text);
}

void TFileReplacer::Write(const QByteArray &ABytes) { Write(ABytes.constData(), ABytes.size()); }

void TFileReplacer::Write(const char *AData, qint64 ASize)
{
  if (FDone)
    throw EFileReplaceError(QStringLiteral("Cannot write file \"%1\": it is closed").arg(FPath));
  int error = 0;
  if (!WriteAll(FFd, AData, ASize, &error))
    Fail(QStringLiteral("Cannot write file"), error);
  FWritten += ASize;
}

// Opened on first use, so a replacer that only writes new bytes needs no readable original.
int TFileReplacer::OriginalFd()
{
  if (FOriginalFd < 0) {
    FOriginalFd = ::open(FNativePath.constData(), O_RDONLY | O_CLOEXEC);
    if (FOriginalFd < 0)
      Fail(QStringLiteral("Cannot read file"), errno, TFailure::Open);
  }
  return FOriginalFd;
}

void TFileReplacer::CopyFromOriginal(qint64 AOffset, qint64 ALength)
{
  if (FDone)
    throw EFileReplaceError(QStringLiteral("Cannot write file \"%1\": it is closed").arg(FPath));
  if (AOffset < 0 || ALength < 0)
    throw EFileReplaceError(QStringLiteral("Cannot copy a negative range of \"%1\"").arg(FPath));
  const int in = OriginalFd();
  // The buffer holds at most 1 MiB, whatever the length: a range of 2.5 MiB is copied in reads of
  // up to 1, 1 and 0.5 MiB.
  QByteArray buffer(qsizetype(std::min<qint64>(ALength, 1 << 20)), '\0');
  qint64 offset = AOffset, left = ALength;
  while (left > 0) {
    // pread leaves the file position alone, which matters because a duplicated descriptor shares
    // its position with the caller's.
    const ssize_t n = ::pread(in, buffer.data(), size_t(std::min<qint64>(left, buffer.size())), off_t(offset));
    if (n < 0) {
      if (errno == EINTR)
        continue;
      Fail(QStringLiteral("Cannot read file"), errno);
    }
    if (n == 0)
      Fail(QStringLiteral("Cannot copy from file"), ENODATA); // the original is shorter than the range
    int error = 0;
    if (!WriteAll(FFd, buffer.constData(), n, &error))
      Fail(QStringLiteral("Cannot write file"), error);
    offset += n;
    left -= n;
    FWritten += n;
  }
}

// Gives the temporary its final attributes, syncs and closes it. It must run after the last write,
// since writing would move the time stamp again, and before the rename, so that the name never
// points to content not yet synced when Sync is on.
void TFileReplacer::FinishTemporary()
{
  if (FDone)
    throw EFileReplaceError(QStringLiteral("Cannot write file \"%1\": it is closed").arg(FPath));
  struct stat original;
  if (FCheckOriginal ? ::fstat(FOriginalFd, &original) == 0 : ::stat(FNativePath.constData(), &original) == 0) {
    // Owner first: changing it may clear the set-id bits that the mode below puts back.
    if (::fchown(FFd, original.st_uid, original.st_gid) != 0)
      (void)::fchown(FFd, uid_t(-1), original.st_gid); // only root gives a file away; a group of ours may do
    CopyExtendedAttributes(FNativePath, FFd);
    // The constructor kept only the 0777 bits; the set-id and sticky bits are added here, once the
    // content is complete.
    if (!FOptions.Mode && ::fchmod(FFd, original.st_mode & 07777) != 0)
      Fail(QStringLiteral("Cannot write file"), errno);
    if (FOptions.KeepTimeStamp) {
      const timespec times[2] = {original.st_atim, original.st_mtim};
      if (::futimens(FFd, times) != 0)
        Fail(QStringLiteral("Cannot write file"), errno);
    }
  }
  // open() applied the umask (right for a new file without a mode asked for); a mode asked for is meant as given.
  if (FOptions.Mode && ::fchmod(FFd, mode_t(*FOptions.Mode)) != 0)
    Fail(QStringLiteral("Cannot write file"), errno);
  if (FOptions.Sync && ::fsync(FFd) != 0)
    Fail(QStringLiteral("Cannot write file"), errno);
  const int fd = FFd;
  // Forgotten before the close, so that Discard, reached through Fail, does not close the same
  // number a second time.
  FFd = -1;
  if (::close(fd) != 0)
    Fail(QStringLiteral("Cannot write file"), errno);
}

void TFileReplacer::SyncFolder() const
{
  if (!FOptions.Sync)
    return;
  // The rename reaches the disc only with the folder.
  tavrin::SyncFolder(FNativeFolder);
}

// Errors are ignored: by now the rename has taken place and cannot be reported as failed.
void SyncFolder(const QByteArray &ANativeFolder)
{
  const int fd = ::open(ANativeFolder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

void TFileReplacer::Commit()
{
  FinishTemporary();
  if (FCheckOriginal) {
    // Whatever took the original's place while the copy was made is not ours to replace.
    struct stat now, read;
    // Compared after the temporary is synced, which can take long, to keep the time between check
    // and rename short. A path that no longer exists counts as not the same.
    const bool same = ::stat(FNativePath.constData(), &now) == 0 && ::fstat(FOriginalFd, &read) == 0 &&
                      now.st_dev == read.st_dev && now.st_ino == read.st_ino && now.st_size == read.st_size &&
                      now.st_mtim.tv_sec == read.st_mtim.tv_sec && now.st_mtim.tv_nsec == read.st_mtim.tv_nsec;
    if (!same) {
      Discard();
      throw EFileChangedError(
          QStringLiteral("Cannot save file \"%1\": another program replaced or changed it meanwhile").arg(FPath));
    }
  }
  if (::rename(FTemporary.constData(), FNativePath.constData()) != 0)
    Fail(QStringLiteral("Cannot replace file"), errno, TFailure::Create);
  // The temporary name is now the real file's; clearing it keeps Discard from unlinking anything
  // under it.
  FTemporary.clear();
  FDone = true;
  SyncFolder();
}

// Gives the file its name only if that name is free. Returns false, with the temporary removed,
// when something is already there, and raises for other failures. A path given as a symbolic link
// counts as taken, even if its target is missing.
bool TFileReplacer::CommitNew()
{
  if (FGivenIsLink) {
    Discard();
    return false;
  }
  FinishTemporary();
  // Never replaces what is there, so a file made meanwhile by another process wins.
  int error = 0;
  if (::renameat2(AT_FDCWD, FTemporary.constData(), AT_FDCWD, FNativePath.constData(), RENAME_NOREPLACE) == 0) {
    FTemporary.clear();
  } else if (errno == EINVAL || errno == ENOSYS) {
    // A file system without that rename: a hard link does the same.
    if (::link(FTemporary.constData(), FNativePath.constData()) != 0)
      error = errno;
  } else {
    error = errno;
  }
  if (error == EEXIST) {
    Discard();
    return false;
  }
  if (error != 0)
    Fail(QStringLiteral("Cannot create file"), error, TFailure::Create);
  // After the hard link the file has two names, and this removes the temporary one. After the
  // rename it only marks the replacer as done.
  Discard();
  SyncFolder();
  return true;
}

void ReplaceFileContent(const QString &APath, const QByteArray &AContent, const TFileReplaceOptions &AOptions)
{
  TFileReplacer file(APath, AOptions);
  file.Write(AContent);
  file.Commit();
}

bool CreateFileContent(const QString &APath, const QByteArray &AContent, const TFileReplaceOptions &AOptions)
{
  TFileReplacer file(APath, AOptions);
  file.Write(AContent);
  return file.CommitNew();
}

// Has no hard-link fallback, so a file system without this kind of rename gives false. AError and
// AErrno are set only on failure, and AErrno may be null.
bool RenameNoReplace(const QString &AFrom, const QString &ATo, QString &AError, int *AErrno)
{
  const QByteArray from = QFile::encodeName(AFrom), to = QFile::encodeName(ATo);
  if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
    return true;
  const int error = errno;
  if (AErrno)
    *AErrno = error;
  AError = QStringLiteral("\"%1\" could not be renamed to \"%2\": %3")
               .arg(AFrom, ATo, QString::fromLocal8Bit(std::strerror(error)));
  return false;
}

// Puts an already written file in the target's place, with the target's mode if there is one. Both
// must be on the same file system, as rename() does not cross them. On failure the new file stays
// where it was for the caller to deal with.
bool ReplaceFileWith(const QString &ANewFile, const QString &ATarget, QString &AError)
{
  const QByteArray from = QFile::encodeName(ANewFile), to = QFile::encodeName(ATarget);
  auto fail = [&](const QString &AWhat, int AErrno) {
    AError = QStringLiteral("%1 \"%2\": %3").arg(AWhat, ATarget, QString::fromLocal8Bit(std::strerror(AErrno)));
    return false;
  };
  const int fd = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return fail(QStringLiteral("Cannot open the new copy of"), errno);
  struct stat original;
  if (::stat(to.constData(), &original) == 0 && ::fchmod(fd, original.st_mode & 07777) != 0) {
    const int error = errno;
    ::close(fd);
    return fail(QStringLiteral("Cannot give the new copy the mode of"), error);
  }
  // The content has to be on the disc before the rename, or a crash could leave the target's name
  // on an incomplete file.
  if (::fsync(fd) != 0) {
    const int error = errno;
    ::close(fd);
    return fail(QStringLiteral("Cannot write the new copy of"), error);
  }
  ::close(fd);
  if (::rename(from.constData(), to.constData()) != 0)
    return fail(QStringLiteral("Cannot replace file"), errno);
  const int slash = to.lastIndexOf('/');
  SyncFolder(slash > 0 ? to.left(slash) : QByteArray(slash == 0 ? "/" : "."));
  return true;
}

} // namespace tavrin
