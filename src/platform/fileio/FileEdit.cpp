#include "platform/fileio/FileEdit.h"

#include "platform/fileio/FileDescriptor.h"
#include "platform/fileio/FileEditTesting.h"
#include "platform/fileio/FileReplacer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QtEndian>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {

namespace {

// An undo record: the old bytes of an in-place edit, with what identifies the file they belong to. It ends with
// a SHA-1 of everything before it, so a record cut short by a kill while it was written (before the file was
// touched) is known and dropped.
const QByteArray kRecordMagic = QByteArrayLiteral("TAVRIN-UNDO 1\n");
const QByteArray kRecordSuffix = QByteArrayLiteral(".undo");
const QByteArray kNoteSuffix = QByteArrayLiteral(".rewrite");
constexpr int kHashLength = 20;

std::mutex &Lock()
{
  static std::mutex lock;
  return lock;
}

QByteArray &UndoFolder()
{
  static QByteArray folder;
  return folder;
}

std::function<void(int)> &InPlaceHook()
{
  static std::function<void(int)> hook;
  return hook;
}

std::function<void()> &BeforeWriteHook()
{
  static std::function<void()> hook;
  return hook;
}

std::function<void()> &BeforeOpenHook()
{
  static std::function<void()> hook;
  return hook;
}

void RunBeforeOpenHook()
{
  if (BeforeOpenHook())
    BeforeOpenHook()();
}

QString ErrnoMessage(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QByteArray Resolved(const QString &APath)
{
  const QByteArray path = QFile::encodeName(APath);
  if (char *real = ::realpath(path.constData(), nullptr)) {
    QByteArray result(real);
    std::free(real);
    return result;
  }
  return path;
}

struct TRecord
{
  quint64 Device = 0, Inode = 0;
  qint64 Size = 0;
  timespec Accessed{}, Modified{};
  QByteArray Path;
  std::vector<TFileEdit> OldBytes; // NewBytes holds the old bytes here
};

QByteArray RecordName(quint64 ADevice, quint64 AInode, const QByteArray &ASuffix = kRecordSuffix)
{
  return QByteArray::number(ADevice, 16) + '-' + QByteArray::number(AInode, 16) + ASuffix;
}

void PutU64(QByteArray &AOut, quint64 AValue)
{
  char bytes[8];
  qToLittleEndian(AValue, bytes);
  AOut.append(bytes, 8);
}

QByteArray Serialise(const TRecord &ARecord)
{
  QByteArray out = kRecordMagic;
  for (quint64 value : {ARecord.Device, ARecord.Inode, quint64(ARecord.Size), quint64(ARecord.Accessed.tv_sec),
                        quint64(ARecord.Accessed.tv_nsec), quint64(ARecord.Modified.tv_sec),
                        quint64(ARecord.Modified.tv_nsec), quint64(ARecord.Path.size())})
    PutU64(out, value);
  out += ARecord.Path;
  PutU64(out, ARecord.OldBytes.size());
  for (const TFileEdit &edit : ARecord.OldBytes) {
    PutU64(out, quint64(edit.Offset));
    PutU64(out, quint64(edit.NewBytes.size()));
    out += edit.NewBytes;
  }
  out += QCryptographicHash::hash(out, QCryptographicHash::Sha1);
  return out;
}

std::optional<TRecord> Parse(const QByteArray &AData)
{
  if (AData.size() < kRecordMagic.size() + kHashLength || !AData.startsWith(kRecordMagic))
    return std::nullopt;
  const QByteArray body = AData.left(AData.size() - kHashLength);
  if (QCryptographicHash::hash(body, QCryptographicHash::Sha1) != AData.right(kHashLength))
    return std::nullopt;
  qsizetype pos = kRecordMagic.size();
  bool ok = true;
  auto u64 = [&]() -> quint64 {
    if (body.size() - pos < 8) {
      ok = false;
      return 0;
    }
    const quint64 value = qFromLittleEndian<quint64>(body.constData() + pos);
    pos += 8;
    return value;
  };
  auto bytes = [&](quint64 ALength) -> QByteArray {
    if (quint64(body.size() - pos) < ALength) {
      ok = false;
      return {};
    }
    const QByteArray result = body.mid(pos, qsizetype(ALength));
    pos += qsizetype(ALength);
    return result;
  };
  TRecord record;
  record.Device = u64();
  record.Inode = u64();
  record.Size = qint64(u64());
  record.Accessed.tv_sec = time_t(u64());
  record.Accessed.tv_nsec = long(u64());
  record.Modified.tv_sec = time_t(u64());
  record.Modified.tv_nsec = long(u64());
  record.Path = bytes(u64());
  const quint64 count = u64();
  for (quint64 i = 0; ok && i < count; ++i) {
    TFileEdit edit;
    edit.Offset = qint64(u64());
    edit.NewBytes = bytes(u64());
    edit.OldLength = edit.NewBytes.size();
    record.OldBytes.push_back(std::move(edit));
  }
  if (!ok || pos != body.size())
    return std::nullopt;
  return record;
}

bool ReadAt(int AFd, char *AData, qint64 ASize, qint64 AOffset)
{
  while (ASize > 0) {
    const ssize_t n = ::pread(AFd, AData, size_t(std::min<qint64>(ASize, qint64(1) << 30)), off_t(AOffset));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    AData += n;
    ASize -= n;
    AOffset += n;
  }
  return true;
}

bool WriteAt(int AFd, const char *AData, qint64 ASize, qint64 AOffset)
{
  while (ASize > 0) {
    const ssize_t n = ::pwrite(AFd, AData, size_t(std::min<qint64>(ASize, qint64(1) << 30)), off_t(AOffset));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      if (n == 0)
        errno = EIO;
      return false;
    }
    AData += n;
    ASize -= n;
    AOffset += n;
  }
  return true;
}

bool WriteWhole(int AFd, const QByteArray &AData) { return WriteAt(AFd, AData.constData(), AData.size(), 0); }

// Puts the recorded old bytes back into the open file, with its old time stamp, and fsyncs it.
bool WriteBack(int AFd, const TRecord &ARecord)
{
  for (const TFileEdit &edit : ARecord.OldBytes)
    if (!WriteAt(AFd, edit.NewBytes.constData(), edit.NewBytes.size(), edit.Offset))
      return false;
  const timespec times[2] = {ARecord.Accessed, ARecord.Modified};
  ::futimens(AFd, times);
  return ::fsync(AFd) == 0;
}

enum class TPlayback { Done, Dropped, Kept };

// Plays back one record onto ATarget (the recorded path when empty). Lock() must be held. Raises when the file
// is there but the old bytes cannot be written back; the record is then kept.
TPlayback PlayBack(const QByteArray &ARecordPath, const QByteArray &ATarget)
{
  QFile file(QFile::decodeName(ARecordPath));
  if (!file.open(QIODevice::ReadOnly))
    return TPlayback::Kept;
  const std::optional<TRecord> record = Parse(file.readAll());
  file.close();
  if (!record) {
    // Cut short while it was written: the file had not been touched yet.
    ::unlink(ARecordPath.constData());
    return TPlayback::Dropped;
  }
  const QByteArray target = ATarget.isEmpty() ? record->Path : ATarget;
  struct stat st;
  if (::stat(target.constData(), &st) != 0)
    return TPlayback::Kept; // the volume may be offline
  if (quint64(st.st_dev) != record->Device || quint64(st.st_ino) != record->Inode || st.st_size != record->Size) {
    // Replaced or changed by someone else since: the old bytes no longer belong there.
    ::unlink(ARecordPath.constData());
    return TPlayback::Dropped;
  }
  TFd fd(::open(target.constData(), O_WRONLY | O_CLOEXEC));
  if (fd.Get() < 0 || !WriteBack(fd.Get(), *record)) {
    const int error = errno;
    throw EFileOpenError(QStringLiteral("Cannot restore file \"%1\" after an interrupted save: %2")
                             .arg(QFile::decodeName(target), ErrnoMessage(error)));
  }
  fd.Close();
  ::unlink(ARecordPath.constData());
  return TPlayback::Done;
}

void RecoverLocked(const QByteArray &APath)
{
  const QByteArray folder = UndoFolder();
  if (folder.isEmpty())
    return;
  struct stat st;
  if (::stat(APath.constData(), &st) != 0)
    return;
  const QByteArray record = folder + '/' + RecordName(quint64(st.st_dev), quint64(st.st_ino));
  if (::access(record.constData(), F_OK) == 0)
    PlayBack(record, APath);
}

void CheckEdits(const QString &APath, const std::vector<TFileEdit> &AEdits, qint64 ASize)
{
  qint64 end = 0;
  for (const TFileEdit &edit : AEdits) {
    if (edit.Offset < end || edit.OldLength < 0 || edit.OldLength > ASize - edit.Offset)
      throw EFileReplaceError(
          QStringLiteral("Cannot change file \"%1\": the changes overlap or lie outside it").arg(APath));
    end = edit.Offset + edit.OldLength;
  }
}

// Writes and syncs the record of an in-place edit; false (and nothing left behind) when it cannot. One
// fdatasync: it also makes the new record's name durable on the journalling file systems this runs on, and the
// removal's folder sync puts both name changes on the disc.
bool WriteRecord(const QByteArray &ARecordPath, const TRecord &ARecord)
{
  const QByteArray folder = UndoFolder();
  if (!QDir().mkpath(QFile::decodeName(folder)))
    return false;
  ::chmod(folder.constData(), 0700);
  TFd fd(::open(ARecordPath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (fd.Get() < 0)
    return false;
  if (!WriteWhole(fd.Get(), Serialise(ARecord)) || ::fdatasync(fd.Get()) != 0 || !fd.Close()) {
    ::unlink(ARecordPath.constData());
    return false;
  }
  return true;
}

void RemoveRecord(const QByteArray &ARecordPath)
{
  ::unlink(ARecordPath.constData());
  SyncFolder(UndoFolder());
}

TFileIdentity IdentityOf(const struct stat &st)
{
  return {quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size), qint64(st.st_mtim.tv_sec),
          qint64(st.st_mtim.tv_nsec)};
}

// The file being edited, opened once: every read, the in-place writes and the rewrite's copy go through FFd.
struct TOpenedFile
{
  QString Path;      // as given, for messages
  QByteArray Native; // a symbolic link's target
  std::unique_ptr<TFd> Fd;
  struct stat Stat {};
  int WriteError = 0; // why it could not be opened for writing, when it could only be read
};

TOpenedFile OpenForEdit(const QString &APath, const TFileEditOptions &AOptions)
{
  TOpenedFile file;
  file.Path = APath;
  file.Native = Resolved(APath);
  file.Fd = std::make_unique<TFd>(::open(file.Native.constData(), O_RDWR | O_CLOEXEC));
  if (file.Fd->Get() < 0) {
    // An edit that changes nothing needs no write permission: the refusal waits until something is written.
    file.WriteError = errno;
    file.Fd = std::make_unique<TFd>(::open(file.Native.constData(), O_RDONLY | O_CLOEXEC));
  }
  if (file.Fd->Get() < 0 || ::fstat(file.Fd->Get(), &file.Stat) != 0) {
    const int error = errno;
    throw EFileOpenError(QStringLiteral("Cannot open file \"%1\": %2").arg(APath, ErrnoMessage(error)));
  }
  if (AOptions.Expected && *AOptions.Expected != IdentityOf(file.Stat))
    throw EFileChangedError(
        QStringLiteral("Cannot save file \"%1\": another program replaced or changed it since it was read").arg(APath));
  return file;
}

// Raises unless the opened file may be written and is still what its path names, as it was opened.
void CheckBeforeWriting(const TOpenedFile &AFile)
{
  if (AFile.WriteError != 0)
    throw EFileOpenError(QStringLiteral("Cannot open file \"%1\" for writing: %2")
                             .arg(AFile.Path, ErrnoMessage(AFile.WriteError)));
  struct stat now, opened;
  if (::stat(AFile.Native.constData(), &now) != 0 || ::fstat(AFile.Fd->Get(), &opened) != 0 ||
      IdentityOf(now) != IdentityOf(AFile.Stat) || IdentityOf(opened) != IdentityOf(AFile.Stat))
    throw EFileChangedError(
        QStringLiteral("Cannot save file \"%1\": another program replaced or changed it meanwhile").arg(AFile.Path));
}

// The in-place way, AOld holding the bytes that AEdits replace; false when the undo record cannot be written (the
// caller rewrites instead).
bool EditInPlace(const TOpenedFile &AFile, const std::vector<TFileEdit> &AEdits, std::vector<TFileEdit> AOld,
                 const TFileEditOptions &AOptions)
{
  std::lock_guard guard(Lock());
  if (UndoFolder().isEmpty())
    return false;
  const int fd = AFile.Fd->Get();
  const struct stat &st = AFile.Stat;
  TRecord record;
  record.Device = quint64(st.st_dev);
  record.Inode = quint64(st.st_ino);
  record.Size = st.st_size;
  record.Accessed = st.st_atim;
  record.Modified = st.st_mtim;
  record.Path = AFile.Native;
  record.OldBytes = std::move(AOld);
  const QByteArray recordPath = UndoFolder() + '/' + RecordName(record.Device, record.Inode);
  if (!WriteRecord(recordPath, record))
    return false;
  bool written = true;
  for (size_t i = 0; written && i < AEdits.size(); ++i) {
    written = WriteAt(fd, AEdits[i].NewBytes.constData(), AEdits[i].NewBytes.size(), AEdits[i].Offset);
    if (InPlaceHook())
      InPlaceHook()(int(i));
  }
  if (written && AOptions.KeepTimeStamp) {
    const timespec times[2] = {st.st_atim, st.st_mtim};
    written = ::futimens(fd, times) == 0;
  }
  written = written && ::fsync(fd) == 0;
  if (!written) {
    const int error = errno;
    if (WriteBack(fd, record))
      RemoveRecord(recordPath); // otherwise the record stays for the next attempt
    throw EFileReplaceError(QStringLiteral("Cannot write file \"%1\": %2").arg(AFile.Path, ErrnoMessage(error)));
  }
  RemoveRecord(recordPath);
  return true;
}

TFileReplaceOptions ReplaceOptions(const TFileEditOptions &AOptions)
{
  TFileReplaceOptions options;
  options.KeepTimeStamp = AOptions.KeepTimeStamp;
  return options;
}

// A note in the undo folder naming the file while a rewrite of it runs, so that the next start removes the
// temporary file of a rewrite that was killed. Not synced: a kill keeps it, and after a power loss the next save
// of that file still removes what is left.
class TRewriteNote
{
public:
  explicit TRewriteNote(const TOpenedFile &AFile)
  {
    std::lock_guard guard(Lock());
    const QByteArray folder = UndoFolder();
    if (folder.isEmpty() || !QDir().mkpath(QFile::decodeName(folder)))
      return;
    FPath = folder + '/' + RecordName(quint64(AFile.Stat.st_dev), quint64(AFile.Stat.st_ino), kNoteSuffix);
    TFd fd(::open(FPath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (fd.Get() < 0 || !WriteWhole(fd.Get(), AFile.Native)) {
      ::unlink(FPath.constData());
      FPath.clear();
    }
  }
  ~TRewriteNote()
  {
    if (!FPath.isEmpty())
      ::unlink(FPath.constData());
  }
  TRewriteNote(const TRewriteNote &) = delete;
  TRewriteNote &operator=(const TRewriteNote &) = delete;

private:
  QByteArray FPath;
};

void Rewrite(const TOpenedFile &AFile, const std::function<void(TFileReplacer &)> &AWrite,
             const TFileEditOptions &AOptions)
{
  const TRewriteNote note(AFile);
  TFileReplacer file(AFile.Path, ReplaceOptions(AOptions));
  file.UseOriginal(AFile.Fd->Get());
  AWrite(file);
  file.Commit();
}

} // namespace

std::optional<TFileIdentity> FileIdentityOf(int AFd)
{
  struct stat st;
  if (AFd < 0 || ::fstat(AFd, &st) != 0)
    return std::nullopt;
  return IdentityOf(st);
}

TFileEditWay ApplyFileEdits(const QString &APath, const std::vector<TFileEdit> &AEdits,
                            const TFileEditOptions &AOptions)
{
  RunBeforeOpenHook();
  RecoverInterruptedFileEdit(APath);
  TFileReplacer::RemoveLeftovers(APath);
  const TOpenedFile file = OpenForEdit(APath, AOptions);
  const qint64 size = file.Stat.st_size;
  CheckEdits(APath, AEdits, size);
  std::vector<TFileEdit> edits, old;
  bool sameLengths = true;
  for (const TFileEdit &edit : AEdits) {
    if (edit.OldLength == edit.NewBytes.size()) {
      TFileEdit was{edit.Offset, edit.OldLength, QByteArray(edit.OldLength, '\0')};
      if (!ReadAt(file.Fd->Get(), was.NewBytes.data(), was.NewBytes.size(), edit.Offset))
        throw EFileReplaceError(QStringLiteral("Cannot read file \"%1\": %2").arg(APath, ErrnoMessage(errno)));
      if (was.NewBytes == edit.NewBytes)
        continue;
      old.push_back(std::move(was));
    } else {
      sameLengths = false;
    }
    edits.push_back(edit);
  }
  if (edits.empty())
    return TFileEditWay::Unchanged;
  if (BeforeWriteHook())
    BeforeWriteHook()();
  CheckBeforeWriting(file);
  if (sameLengths && !AOptions.ForceRewrite && EditInPlace(file, edits, std::move(old), AOptions))
    return TFileEditWay::InPlace;
  Rewrite(
      file,
      [&](TFileReplacer &AFile) {
        qint64 pos = 0;
        for (const TFileEdit &edit : edits) {
          AFile.CopyFromOriginal(pos, edit.Offset - pos);
          AFile.Write(edit.NewBytes);
          pos = edit.Offset + edit.OldLength;
        }
        AFile.CopyFromOriginal(pos, size - pos);
      },
      AOptions);
  return TFileEditWay::Rewrite;
}

void RewriteFile(const QString &APath, const std::function<void(TFileReplacer &)> &AWrite,
                 const TFileEditOptions &AOptions)
{
  RunBeforeOpenHook();
  RecoverInterruptedFileEdit(APath);
  TFileReplacer::RemoveLeftovers(APath);
  const TOpenedFile file = OpenForEdit(APath, AOptions);
  CheckBeforeWriting(file);
  Rewrite(file, AWrite, AOptions);
}

void SetFileEditInPlaceHook(std::function<void(int)> AHook) { InPlaceHook() = std::move(AHook); }
void SetFileEditBeforeWriteHook(std::function<void()> AHook) { BeforeWriteHook() = std::move(AHook); }
void SetFileEditBeforeOpenHook(std::function<void()> AHook) { BeforeOpenHook() = std::move(AHook); }

void SetFileEditUndoFolder(const QString &AFolder)
{
  std::lock_guard guard(Lock());
  UndoFolder() = QFile::encodeName(AFolder);
}

QString FileEditUndoFolder()
{
  std::lock_guard guard(Lock());
  return QFile::decodeName(UndoFolder());
}

void RecoverInterruptedFileEdits()
{
  std::lock_guard guard(Lock());
  const QByteArray folder = UndoFolder();
  if (folder.isEmpty())
    return;
  std::vector<QByteArray> records, notes;
  if (DIR *dir = ::opendir(folder.constData())) {
    while (const dirent *entry = ::readdir(dir)) {
      const QByteArray name(entry->d_name);
      if (name.endsWith(kRecordSuffix))
        records.push_back(folder + '/' + name);
      else if (name.endsWith(kNoteSuffix))
        notes.push_back(folder + '/' + name);
    }
    ::closedir(dir);
  }
  for (const QByteArray &note : notes) {
    // A rewrite that was killed: its temporary file goes, once its folder can be seen (the volume may be offline).
    QFile file(QFile::decodeName(note));
    const QByteArray path = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    file.close();
    struct stat st;
    const qsizetype slash = path.lastIndexOf('/');
    if (slash > 0 && ::stat(path.left(slash).constData(), &st) != 0)
      continue;
    if (!path.isEmpty())
      TFileReplacer::RemoveLeftovers(QFile::decodeName(path));
    ::unlink(note.constData());
  }
  for (const QByteArray &record : records) {
    try {
      PlayBack(record, QByteArray());
    } catch (const EFileReplaceError &) {
      // Kept for the next start, and played back before that file is written again.
    }
  }
}

void RecoverInterruptedFileEdit(const QString &APath)
{
  std::lock_guard guard(Lock());
  RecoverLocked(QFile::encodeName(APath));
}

} // namespace tavrin
