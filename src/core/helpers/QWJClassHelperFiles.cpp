// Files, folders, paths and outside programs. Paths are Linux paths compared exactly; a folder F holds a path
// when the path begins with F + "/".

#include "core/helpers/QWJClassHelper.h"

#include "foundation/Paths.h"

#include "platform/shell/Shell.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QUrl>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

namespace tavrin {

namespace {

bool IsInside(const QString &path, const QString &folder)
{
  return paths::IsSameOrInside(path, folder);
}

QDateTime TwoSecondResolution(const QDateTime &time)
{
  // The file dates of the program are kept at the two-second resolution of the packed date-and-time form.
  const QTime t = time.time();
  // Clearing the lowest bit rounds odd seconds down, so 12:30:47 becomes 12:30:46; milliseconds
  // are dropped.
  return QDateTime(time.date(), QTime(t.hour(), t.minute(), t.second() & ~1));
}

// Copies the content of one folder into another, sub-folders included. A failed entry makes the
// result false but the remaining entries are still tried, so false can leave a partial copy
// behind.
bool CopyTree(const QString &from, const QString &to, bool overwrite)
{
  if (!QDir().mkpath(to))
    return false;
  bool ok = true;
  // Hidden and System bring dot files and special entries into the list; without them a move could
  // delete the source without having noticed them.
  const QFileInfoList entries =
      QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QFileInfo &entry : entries) {
    const QString target = paths::WithTrailingSlash(to) + entry.fileName();
    // A link to a folder is not entered, so a link back to a parent cannot make the recursion
    // endless.
    if (entry.isDir() && !entry.isSymLink()) {
      // The call stands before "&& ok" so that it runs even after an earlier failure; the other
      // way round, the rest would be skipped.
      ok = CopyTree(entry.filePath(), target, overwrite) && ok;
    } else {
      if (QFileInfo::exists(target)) {
        // A file left alone counts as a failure, which keeps a move from deleting its source
        // afterwards.
        if (!overwrite) {
          ok = false;
          continue;
        }
        // QFile::copy refuses to replace an existing file, so the old one has to go first.
        QFile::remove(target);
      }
      ok = QFile::copy(entry.filePath(), target) && ok;
    }
  }
  return ok;
}

// Runs a program and blocks until it ends. The result tells only whether it could be started; exit
// code and output go to the two pointers, and a null pointer means the caller does not want that
// value.
bool RunAndWait(const QString &program, const QStringList &arguments, const QString &workDir, int *exitCode,
                QByteArray *output)
{
  QProcess process;
  if (!workDir.isEmpty())
    process.setWorkingDirectory(workDir);
  // Captured output holds the error stream mixed in with the normal one; when nothing is captured,
  // both go to this program's own streams.
  if (output)
    process.setProcessChannelMode(QProcess::MergedChannels);
  else
    process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.setInputChannelMode(QProcess::ManagedInputChannel);
  process.start(program, arguments);
  // -1 means no time limit, here and in the wait for the end below.
  if (!process.waitForStarted(-1))
    return false;
  // Closing the input gives the program an end of file, so one that reads its standard input does
  // not wait for ever.
  process.closeWriteChannel();
  process.waitForFinished(-1);
  if (output)
    *output = process.readAll();
  // After a crash the exit code has no meaning, so -1 is reported instead.
  if (exitCode)
    *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  return true;
}

} // namespace

bool TQWJClassHelper::IsReadOnly(const QString &AFilename)
{
  const QFileInfo info(AFilename);
  // A missing file counts as read-only.
  return !info.exists() || !info.isWritable();
}

bool TQWJClassHelper::IsRemoteDrive(const QString &AFilename)
{
  static const char *const kRemote[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "sshfs", "9p",
                                        "afs", "ceph", "glusterfs", "fuse.glusterfs", "davfs", "fuse.davfs2"};
  // The folder of the file is asked, so the file itself need not exist yet.
  const QByteArray type = QStorageInfo(QFileInfo(AFilename).absolutePath()).fileSystemType();
  return std::any_of(std::begin(kRemote), std::end(kRemote), [&](const char *t) { return type == t; });
}

bool TQWJClassHelper::IsRemovableDrive(const QString &AFilename)
{
  const QStorageInfo storage(QFileInfo(AFilename).absolutePath());
  const QByteArray type = storage.fileSystemType();
  // Optical disc formats count as removable without a look at the device.
  if (type == "iso9660" || type == "udf")
    return true;
  // /dev/sdb1 -> /sys/class/block/sdb1; a partition's disk holds the "removable" flag.
  const QString device = QFileInfo(QString::fromLocal8Bit(storage.device())).canonicalFilePath();
  // Network and virtual file systems have no device node below /dev and end here as not removable.
  if (!device.startsWith(QStringLiteral("/dev/")))
    return false;
  // Cuts off the five characters of "/dev/". The canonical path above has already resolved links,
  // so the name is the kernel's own.
  const QString block = QStringLiteral("/sys/class/block/") + device.mid(5);
  // The first flag file that opens decides. A partition has none of its own; since its entry is a
  // link into the disk's folder, ".." leads to the disk and not back to /sys/class/block.
  for (const QString &flag : {block + QStringLiteral("/removable"), block + QStringLiteral("/../removable")}) {
    QFile file(flag);
    if (file.open(QIODevice::ReadOnly))
      return file.readAll().trimmed() == "1";
  }
  return false;
}

QDateTime TQWJClassHelper::FileLastModified(const QString &TheFile)
{
  const QFileInfo info(TheFile);
  // A missing file or a folder gives the current time and not an invalid date, so callers cannot
  // use the result to test for existence.
  if (!info.exists() || info.isDir())
    return QDateTime::currentDateTime();
  return TwoSecondResolution(info.lastModified());
}

// Gives the time of the last modification, the same one SetCreatedFileDate writes; a missing file
// gives a null date.
QDateTime TQWJClassHelper::GetCreatedFileDate(const QString &AFilename)
{
  const QFileInfo info(AFilename);
  if (!info.exists())
    return QDateTime();
  return TwoSecondResolution(info.lastModified());
}

bool TQWJClassHelper::SetCreatedFileDate(const QString &AFilename, const QDateTime &ADate)
{
  QFile file(AFilename);
  // Without ExistingOnly, ReadWrite would create an empty file for a wrong name.
  if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
    return false;
  return file.setFileTime(ADate, QFileDevice::FileModificationTime);
}

QString TQWJClassHelper::GetFileAgeString(int32_t i)
{
  if (i <= 0)
    return QString();
  // Packed form: date in the high word (year - 1980, month, day), time in the low word (hour, minute, sec / 2).
  const auto v = uint32_t(i);
  // 0x50A663D7 splits into 0x50A6, which is year 40, month 5, day 6, and 0x63D7, which is 12
  // hours, 30 minutes and 23 double seconds: 6 May 2020, 12:30:46.
  const QDate date(int((v >> 25) & 0x7F) + 1980, int((v >> 21) & 0x0F), int((v >> 16) & 0x1F));
  const QTime time(int((v >> 11) & 0x1F), int((v >> 5) & 0x3F), int(v & 0x1F) * 2);
  const QLocale locale;
  return locale.toString(date, QLocale::ShortFormat) + QLatin1Char(' ') + locale.toString(time, QLocale::LongFormat);
}

QString TQWJClassHelper::GetShortFilename(const QString &AFilename)
{
  return AFilename; // Linux file names have no short form
}

QString TQWJClassHelper::GetLongFilename(const QString &AFilename)
{
  return AFilename;
}

QString TQWJClassHelper::GenerateNameFilename(const QString &AFilename)
{
  if (!QFileInfo::exists(AFilename))
    return AFilename;
  const QFileInfo info(AFilename);
  const QString name = info.fileName();
  const QString ext = RealExtension(name);
  const QString base = name.left(name.size() - ext.size());
  // With "/m/Song.mp3" taken, "/m/Copy (1) Of Song.mp3" is tried, then (2) and so on. Nothing is
  // created, so the name is free only at the moment of the check. The base name is filled in last,
  // which leaves a "%1" inside it untouched.
  for (int n = 1;; ++n) {
    const QString candidate = paths::WithTrailingSlash(info.path()) + QStringLiteral("Copy (%1) Of %2").arg(n).arg(base) + ext;
    if (!QFileInfo::exists(candidate))
      return candidate;
  }
}

QString TQWJClassHelper::GetLastPath(const QString &APath)
{
  const QStringList parts = APath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  if (parts.isEmpty())
    return QString();
  const QString last = parts.last();
  // "CD1", "cd2", "CD 3"; a folder named "CDs" is no disc folder.
  const bool discFolder = (last.size() == 3 && last.startsWith(QStringLiteral("CD"), Qt::CaseInsensitive) &&
                           last.at(2).isDigit()) ||
                          last.startsWith(QStringLiteral("CD "), Qt::CaseInsensitive);
  // "/music/Album/CD1" gives "Album - CD1", as the disc folder's name alone would say too little;
  // a disc folder without a parent stands alone.
  if (discFolder && parts.size() >= 2)
    return parts[parts.size() - 2] + QStringLiteral(" - ") + last;
  return last;
}

QString TQWJClassHelper::GetLastDir(const QString &ADir)
{
  const QStringList parts = ADir.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  // "/music/rock/" gives "rock", but a path with a single part, such as "/music/", comes back
  // unchanged with its slashes.
  return parts.size() >= 2 ? parts.last() : ADir;
}

bool TQWJClassHelper::IsUNCPath(const QString &APath)
{
  return APath.startsWith(QStringLiteral("//")) || APath.startsWith(QStringLiteral("\\\\"));
}

QString TQWJClassHelper::ExtractUNCPath(const QString &AUNCPath)
{
  if (!IsUNCPath(AUNCPath))
    return QString();
  const QChar sep = AUNCPath.at(0);
  // The search starts behind the two leading separators and looks for the same kind:
  // "//server/share" gives "//server". Without a further separator the whole text is returned.
  const qsizetype end = AUNCPath.indexOf(sep, 2);
  return AUNCPath.left(2) + AUNCPath.mid(2, end < 0 ? -1 : end - 2);
}

void TQWJClassHelper::FindAllRootPaths(QStringList &ASource, QStringList &ADestination)
{
  ADestination.clear();
  // A parent path is the beginning of its sub-folders' paths and so sorts before them; "/a",
  // "/a/b", "/c" leave "/a" and "/c". The caller's own list is reordered by this.
  ASource.sort();
  for (const QString &folder : std::as_const(ASource)) {
    const bool covered = std::any_of(ADestination.cbegin(), ADestination.cend(), [&](const QString &added) {
      return IsInside(folder, added) || IsInside(added, folder);
    });
    if (!covered)
      ADestination.append(folder);
  }
}

void TQWJClassHelper::FindAllLeaves(const QStringList &ASource, QStringList &ADestination)
{
  QStringList folders;
  // The slash is needed for the sorting below: a space sorts before "/", so "/a b" would otherwise
  // land between "/a" and "/a/b" and make "/a" look like a leaf. The results keep the slash.
  for (const QString &folder : ASource)
    folders.append(paths::WithTrailingSlash(folder));
  folders.sort();
  folders.removeDuplicates();
  ADestination.clear();
  // Sorted, every folder below F follows F directly as one block, so F is a leaf when its successor is not
  // below it.
  for (qsizetype i = 0; i < folders.size(); ++i)
    if (i + 1 == folders.size() || !IsInside(folders[i + 1], folders[i]))
      ADestination.append(folders[i]);
}

// Deletes, copies, moves or renames a folder, with the action given in upper or lower case. An
// unknown action, or a FromDir that is no folder, gives false.
bool TQWJClassHelper::SHFile_DirOperations(const QString &Action, bool RenameOnCollision, bool NoConfirmation,
                                           bool /*Silent*/, bool /*ShowProgress*/, const QString &FromDir,
                                           const QString &ToDir)
{
  const QFileInfo from(FromDir);
  if (!from.isDir())
    return false;
  const QString action = Action.toUpper();
  const QString source = from.absoluteFilePath();
  if (action == QStringLiteral("DELETE"))
    return TShell::MoveToTrash(source); // undo stays possible through the desktop's trash
  if (action != QStringLiteral("COPY") && action != QStringLiteral("MOVE") && action != QStringLiteral("RENAME"))
    return false;
  QString target = QDir::cleanPath(ToDir);
  // RENAME takes ToDir as the full new name: an existing one is refused, and there is no fallback
  // to copying.
  if (action == QStringLiteral("RENAME"))
    return !QFileInfo::exists(target) && QDir().rename(source, target);
  // Into an existing folder the source goes as a sub-folder of its own name; otherwise it becomes ToDir.
  if (QFileInfo(target).isDir())
    target = paths::WithTrailingSlash(target) + from.fileName();
  // Copying "/a" into "/a/b" would make CopyTree meet its own new folders again and go ever
  // deeper.
  if (target == source || IsInside(target, source))
    return false;
  // Without RenameOnCollision an existing folder stays the target, and CopyTree merges the source
  // into it.
  if (QFileInfo::exists(target) && RenameOnCollision) {
    const QFileInfo t(target);
    target = FirstFree(t.path(), QString(), t.fileName(), QString(),
                       [](const QString &c) { return QFileInfo::exists(c); }, 1);
  }
  // A plain rename is tried first because it moves no data. It fails between file systems, and
  // then copying and deleting take over.
  if (action == QStringLiteral("MOVE") && !QFileInfo::exists(target) && QDir().rename(source, target))
    return true;
  // NoConfirmation decides about overwriting here: when it is false, files already present stay
  // and the copy counts as failed.
  if (!CopyTree(source, target, NoConfirmation))
    return false;
  // The source is removed only after a complete copy, so a failed MOVE still has it.
  return action == QStringLiteral("COPY") || QDir(source).removeRecursively();
}

bool TQWJClassHelper::InternalMoveDir(const QString &AFromDir, const QString &AToDir)
{
  // No renaming on collision, and overwriting is on: files of the same name in the target are
  // replaced.
  return SHFile_DirOperations(QStringLiteral("MOVE"), false, true, true, false, AFromDir, AToDir);
}

bool TQWJClassHelper::DeleteFileToRecycleBin(const QString &AFilename)
{
  if (!QFileInfo::exists(AFilename))
    return false;
  return TShell::MoveToTrash(QFileInfo(AFilename).absoluteFilePath());
}

void TQWJClassHelper::DeleteFileListToRecycleBin(const QStringList &AFileList)
{
  // The result is ignored, so one failure neither stops the remaining files nor reaches the
  // caller.
  for (const QString &file : AFileList)
    DeleteFileToRecycleBin(file);
}

// Copies the files directly inside ASource, hidden ones included, but no sub-folders. AMask holds
// patterns separated by ";", and an empty one lets all files through. Failed copies are not
// reported.
void TQWJClassHelper::CopyFolderContents(const QString &ASource, const QString &ADestination, bool ASkipExisting,
                                         const QString &AMask, bool ASkipDB)
{
  QDir().mkpath(ADestination);
  QStringList masks;
  // For Qt "*.*" asks for a dot in the name; "*" also takes files without an extension.
  for (const QString &mask : AMask.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    masks.append(mask == QStringLiteral("*.*") ? QStringLiteral("*") : mask);
  const QFileInfoList files = QDir(ASource).entryInfoList(masks, QDir::Files | QDir::Hidden);
  for (const QFileInfo &file : files) {
    if (ASkipDB && file.fileName() == QStringLiteral("systemdb2007.dat"))
      continue;
    const QString target = paths::WithTrailingSlash(ADestination) + file.fileName();
    if (QFileInfo::exists(target))
      continue; // an existing target is never overwritten, whatever ASkipExisting says
    Q_UNUSED(ASkipExisting);
    QFile::copy(file.filePath(), target);
  }
}

QString TQWJClassHelper::DesktopPath()
{
  return TShell::DesktopFolder();
}

QString TQWJClassHelper::MyDocumentsPath()
{
  return paths::WithTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QString TQWJClassHelper::MyMusicPath()
{
  return paths::WithTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::MusicLocation));
}

QString TQWJClassHelper::MyMusicKVXPath()
{
  // Asking for the path also creates the folder when it is missing.
  const QString path = MyMusicPath() + QStringLiteral("Tavrin 7/");
  QDir().mkpath(path);
  return path;
}

QString TQWJClassHelper::DesktopName()
{
  return QStringLiteral("Desktop");
}

QString TQWJClassHelper::MyDocumentsName()
{
  return QStringLiteral("Documents");
}

QString TQWJClassHelper::GetMyComputerName()
{
  return QStringLiteral("Computer");
}

bool TQWJClassHelper::ExecuteApp(const QString &AFileName)
{
  // Local files open with their application; addresses only with the schemes the shell layer lets through.
  const QUrl url = QUrl::fromUserInput(AFileName, QString(), QUrl::AssumeLocalFile);
  // AssumeLocalFile makes a text without a scheme, such as "notes.txt", a file and not a web
  // address.
  if (url.isLocalFile())
    return TShell::OpenDocument(url.toLocalFile());
  return TShell::OpenUrl(url);
}

int TQWJClassHelper::WinExecAndWait32(const QString &AProgram, const QStringList &AArguments)
{
  int exitCode = 0;
  // A program that cannot be started gives 0, the same as one that ended normally with 0; a crash
  // gives -1.
  if (!RunAndWait(AProgram, AArguments, QString(), &exitCode, nullptr))
    return 0;
  return exitCode;
}

bool TQWJClassHelper::ExecNewProcess(const QString &AProgram, const QStringList &AArguments, bool Wait)
{
  if (!Wait)
    return TShell::StartProgram(AProgram, AArguments);
  // With Wait, true means that the program started and has ended; its exit code is not passed on.
  return RunAndWait(AProgram, AArguments, QString(), nullptr, nullptr);
}

void TQWJClassHelper::ExecNewBATProcess(const QString &AProgram, const QStringList &AArguments)
{
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.start(AProgram, AArguments);
  // A failed start throws here, unlike in the other methods that run programs; the exit code is
  // not looked at.
  if (!process.waitForStarted(-1))
    throw EExecError(process.errorString());
  process.waitForFinished(-1);
}

QString TQWJClassHelper::RunProgCatchConsoleOutput(const QString &AProgram, const QStringList &AArguments,
                                                   const QString &WorkDir)
{
  QByteArray output;
  // An empty result can mean a failed start as well as a program that printed nothing.
  if (!RunAndWait(AProgram, AArguments, WorkDir, nullptr, &output))
    return QString();
  return QString::fromLocal8Bit(output);
}

} // namespace tavrin
