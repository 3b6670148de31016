/*
 * Keeps a durable note on disc of the file moves about to be made, and uses one left behind to
 * bring the database rows back in line with the files. Begin writes a whole chunk before its first
 * move, MarkCopyComplete adds to it during a move that copies, and Finish removes it. Settle reads
 * the note through ReadJournal, finds each file by device and inode, updates the rows in one
 * transaction and then calls Finish on a fresh object. The order matters: the note must be on disc
 * before files change, and may go only after the rows are committed.
 */
#include "services/rename/RenameJournal.h"

#include "database/DatabaseSchema.h"
#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "foundation/UserFolders.h"
#include "platform/ado/AdoConnection.h"
#include "platform/fileio/FileReplacer.h"
#include "platform/fileio/SafeFileMove.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {

namespace {

// Spaces and newlines in a path are encoded while slashes stay, so the record can be split on
// both: "/m/a b.mp3" becomes "/m/a%20b.mp3" and remains one field.
QByteArray EncodeJournalPath(const QString &APath) { return QFile::encodeName(APath).toPercentEncoding("/"); }

QString DecodeJournalPath(const QByteArray &AText) { return QFile::decodeName(QByteArray::fromPercentEncoding(AText)); }

struct TJournalContents
{
  bool Valid = false;
  bool CopyMode = false;
  std::vector<TRenameIntent> Intents;
  QSet<int> CopiesComplete;
};

// Valid stays false unless the first line matches exactly, which also covers an empty file. Lines
// of another shape are passed over, such as the empty piece after the last newline.
TJournalContents ReadJournal(const QByteArray &AData)
{
  TJournalContents contents;
  const QList<QByteArray> lines = AData.split('\n');
  if (lines.isEmpty())
    return contents;
  const QList<QByteArray> head = lines.first().split(' ');
  if (head.size() != 3 || head[0] != "tavrin-rename" || head[1] != "1" || (head[2] != "move" && head[2] != "copy"))
    return contents;
  contents.CopyMode = head[2] == "copy";
  for (int i = 1; i < lines.size(); ++i) {
    const QList<QByteArray> f = lines[i].split(' ');
    if (f.size() == 6 && f[0] == "I") {
      TRenameIntent intent;
      intent.DetailID = f[1].toInt();
      intent.Device = f[2].toULongLong();
      intent.Inode = f[3].toULongLong();
      intent.OldPath = DecodeJournalPath(f[4]);
      intent.NewPath = DecodeJournalPath(f[5]);
      contents.Intents.push_back(std::move(intent));
    } else if (f.size() == 2 && f[0] == "C") {
      contents.CopiesComplete.insert(f[1].toInt());
    }
    // A line cut by a kill while it was appended (no newline yet) is ignored: it was never acknowledged.
  }
  contents.Valid = true;
  return contents;
}

// Makes a name added to or removed from the folder durable, which syncing the file alone does not
// promise. It is best effort: a failure here is not reported. For "/x" the part before the slash
// is empty, so "/" is opened.
void SyncFolderOfRecord(const QByteArray &APath)
{
  const QByteArray folder = APath.left(APath.lastIndexOf('/'));
  const int fd = ::open(folder.isEmpty() ? "/" : folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// A rename within one file system keeps device and inode, so the pair recognises the same file
// under either name. lstat looks at a symbolic link itself, not at its target.
bool IsFileWithIdentity(const QString &APath, quint64 ADevice, quint64 AInode)
{
  struct stat st;
  return ::lstat(QFile::encodeName(APath).constData(), &st) == 0 && quint64(st.st_dev) == ADevice &&
         quint64(st.st_ino) == AInode;
}

bool IsAnyFile(const QString &APath)
{
  struct stat st;
  return ::lstat(QFile::encodeName(APath).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// The error number comes in as an argument, taken by the caller right after the failed call,
// before the text building here can change errno.
[[noreturn]] void FailJournal(const QString &AWhat, const QString &AFile, int AErrno)
{
  throw EFileReplaceError(QStringLiteral("%1 \"%2\": %3").arg(AWhat, AFile, QString::fromLocal8Bit(std::strerror(AErrno))));
}

} // namespace

QString TRenameJournal::DefaultFile() { return TavrinDataPath() + QStringLiteral("/rename-intent.txt"); }

// Closes the descriptor but leaves the record on disc. A run that returns without Finish relies on
// this to have its rows settled at the next start.
TRenameJournal::~TRenameJournal()
{
  if (FFd >= 0)
    ::close(FFd);
}

void TRenameJournal::Begin(const std::vector<TRenameIntent> &AIntents, bool ACopyMode)
{
  QByteArray text = ACopyMode ? "tavrin-rename 1 copy\n" : "tavrin-rename 1 move\n";
  for (const TRenameIntent &intent : AIntents)
    text += "I " + QByteArray::number(intent.DetailID) + ' ' + QByteArray::number(intent.Device) + ' ' +
            QByteArray::number(intent.Inode) + ' ' + EncodeJournalPath(intent.OldPath) + ' ' +
            EncodeJournalPath(intent.NewPath) + '\n';
  const QByteArray path = QFile::encodeName(FFile);
  // The descriptor stays open until Finish, so later chunks skip making the folder and the file,
  // and the folder sync that makes the new name durable is needed just once.
  if (FFd < 0) {
    const QByteArray folder = path.left(path.lastIndexOf('/'));
    if (!folder.isEmpty() && !QDir().mkpath(QFile::decodeName(folder)))
      FailJournal(QStringLiteral("Cannot create the folder of"), FFile, errno);
    FFd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (FFd < 0)
      FailJournal(QStringLiteral("Cannot create"), FFile, errno);
    SyncFolderOfRecord(path);
  }
  // The record is written again in place for each chunk: the last chunk's rows are committed, so whatever a kill
  // leaves of it (nothing, the old lines, a cut line, which the reader drops) is settled to where the files are,
  // and no file is made and removed per chunk (which makes a new file's inode costly to find on some file systems).
  if (::ftruncate(FFd, 0) != 0)
    FailJournal(QStringLiteral("Cannot write"), FFile, errno);
  // pwrite may take fewer bytes than asked, so the loop goes on from the count already written. A
  // result of 0 sets no errno and is reported as EIO.
  qint64 written = 0;
  while (written < text.size()) {
    const ssize_t n = ::pwrite(FFd, text.constData() + written, size_t(text.size() - written), written);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      FailJournal(QStringLiteral("Cannot write"), FFile, n < 0 ? errno : EIO);
    written += n;
  }
  // Begin must not return before the record is on disc, because the caller starts moving files
  // straight after it.
  if (::fdatasync(FFd) != 0)
    FailJournal(QStringLiteral("Cannot write"), FFile, errno);
}

// AIndex is the position in the vector last given to Begin, counted from 0. The file is opened
// without O_CREAT, so a call with no record there raises an error instead of making one without a
// header.
void TRenameJournal::MarkCopyComplete(int AIndex)
{
  const QByteArray path = QFile::encodeName(FFile);
  // A separate descriptor with O_APPEND puts the line after the intents; FFd is written at
  // explicit offsets, so its own position is still at the start.
  const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0)
    FailJournal(QStringLiteral("Cannot open"), FFile, errno);
  const QByteArray line = "C " + QByteArray::number(AIndex) + '\n';
  const bool ok = ::write(fd, line.constData(), size_t(line.size())) == line.size() && ::fsync(fd) == 0;
  // Saved at once, since close may change errno.
  const int error = errno;
  ::close(fd);
  if (!ok)
    FailJournal(QStringLiteral("Cannot write"), FFile, error);
}

// Also works on an object that never called Begin, which is how Settle removes a record. A file
// already gone counts as removed, and FFd at -1 makes Begun false again.
void TRenameJournal::Finish()
{
  if (FFd >= 0) {
    ::close(FFd);
    FFd = -1;
  }
  const QByteArray path = QFile::encodeName(FFile);
  if (::unlink(path.constData()) != 0 && errno != ENOENT)
    FailJournal(QStringLiteral("Cannot remove"), FFile, errno);
  // Without this sync a power loss could bring the removed name back, and the next start would
  // settle a finished run.
  SyncFolderOfRecord(path);
}

TRenameSettleReport TRenameJournal::Settle(const QString &AFile, TAdoConnection *ACon)
{
  TRenameSettleReport report;
  // A record whose writing was killed before its rename.
  TFileReplacer::RemoveLeftovers(AFile);
  QFile file(AFile);
  if (!file.exists())
    return report;
  report.Found = true;
  // An unreadable record is kept, so a later start can try again.
  if (!file.open(QIODevice::ReadOnly)) {
    report.Error = QStringLiteral("Cannot read \"%1\": %2").arg(AFile, file.errorString());
    return report;
  }
  const TJournalContents contents = ReadJournal(file.readAll());
  file.close();
  if (!contents.Valid) {
    // A record cut while it was first written: its chunk was never begun.
    try {
      TRenameJournal(AFile).Finish();
    } catch (const Exception &e) {
      report.Error = e.Message();
    }
    return report;
  }
  struct TRowPlace
  {
    int DetailID;
    QString Path;
  };
  std::vector<TRowPlace> rows;
  for (int i = 0; i < int(contents.Intents.size()); ++i) {
    const TRenameIntent &intent = contents.Intents[size_t(i)];
    // A copy a kill cut short never got its name.
    TFileReplacer::RemoveLeftovers(intent.NewPath);
    // The old path is checked too, because a run whose database update fails moves its files back
    // there, and such a move may also be a copy.
    TFileReplacer::RemoveLeftovers(intent.OldPath);
    // Copying leaves the originals in place and changes no rows, so there is nothing more to
    // settle for this entry.
    if (contents.CopyMode)
      continue;
    const bool copied = contents.CopiesComplete.contains(i);
    QString at;
    // The old path is asked first. Say device 5, inode 900 was recorded: found at the old path,
    // the move did not finish; found at the new one, it did.
    if (IsFileWithIdentity(intent.OldPath, intent.Device, intent.Inode)) {
      at = intent.OldPath;
      // The "C" line is written before the link, so it does not prove that the file at the new
      // path is the copy. Equal content is required before the original is removed; if unlink
      // fails, the row stays with the old path.
      if (copied && IsAnyFile(intent.NewPath) && FilesHaveSameContent(intent.OldPath, intent.NewPath)) {
        // Killed between the link of the complete copy and the removal of the original.
        if (::unlink(QFile::encodeName(intent.OldPath).constData()) == 0) {
          ++report.DuplicatesRemoved;
          at = intent.NewPath;
        }
      }
    } else if (IsFileWithIdentity(intent.NewPath, intent.Device, intent.Inode) || (copied && IsAnyFile(intent.NewPath))) {
      at = intent.NewPath;
    } else {
      ++report.Missing;
      continue;
    }
    if (at == intent.NewPath)
      ++report.RowsAtNewPath;
    else
      ++report.RowsAtOldPath;
    // A file outside the library has DetailID -1: it is counted in the report but has no row to
    // update.
    if (intent.DetailID >= 0)
      rows.push_back({intent.DetailID, at});
  }
  if (ACon && !rows.empty()) {
    try {
      // One transaction for all rows. If it fails, the return below skips Finish, and the next
      // start can repeat the work: an original removed above is then found through its "C" line.
      TAdoTransaction transaction(*ACon);
      for (const TRowPlace &row : rows)
        ACon->Execute(QStringLiteral("UPDATE tblDetail SET path=?, filename=? WHERE detail_id=?"),
                      {paths::FolderOf(row.Path), paths::NameOf(row.Path), row.DetailID});
      transaction.Commit();
    } catch (const Exception &e) {
      report.Error = QStringLiteral("The rows of an interrupted rename could not be settled: ") + e.Message();
      return report;
    }
  }
  try {
    TRenameJournal(AFile).Finish();
  } catch (const Exception &e) {
    report.Error = e.Message();
  }
  return report;
}

void SettleInterruptedRename(TAdoConnection *ACon)
{
  // Settle with a null connection would still remove the record, and the rows would lose their
  // only way to follow the files.
  if (!ACon)
    return;
  const TRenameSettleReport report = TRenameJournal::Settle(TRenameJournal::DefaultFile(), ACon);
  if (!report.Found)
    return;
  if (!report.Error.isEmpty())
    AddToLog(report.Error, elError);
  else
    AddToLog(QStringLiteral("An interrupted rename was settled: %1 files at their new paths, %2 at their old ones, "
                            "%3 left copies removed, %4 files not found")
                 .arg(report.RowsAtNewPath)
                 .arg(report.RowsAtOldPath)
                 .arg(report.DuplicatesRemoved)
                 .arg(report.Missing),
             elWarning);
}

} // namespace tavrin
