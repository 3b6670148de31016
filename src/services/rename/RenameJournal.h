#pragma once

// The intent record of a rename run: before a chunk of files is moved, the old path, new path, database row and
// file identity of each is written and fsynced; the chunk's rows commit right after its moves, the next chunk's
// record takes its place, and the record is removed when the run ends. A run that was killed leaves the record,
// which the next start settles (Settle): each row follows wherever its file is, temporary copies are removed, and a file that a killed cross-file-system move left at
// both names (the copy complete, equal content) keeps the new one.
//
// The file: a first line "tavrin-rename 1 move" (or "copy"), then one line per file,
// "I <detail id> <device> <inode> <old path> <new path>" with the paths percent-encoded bytes, and
// "C <index>" lines appended when the copy of entry <index> (counted from 0) is complete under its temporary
// name, just before it is linked under the new name.

#include <QString>

#include <vector>

namespace tavrin {

class TAdoConnection;

struct TRenameIntent
{
  QString OldPath;
  QString NewPath;
  int DetailID = -1;
  quint64 Device = 0;
  quint64 Inode = 0;
};

// What settling a leftover record did.
struct TRenameSettleReport
{
  bool Found = false;
  int RowsAtNewPath = 0; // rows that now name the new path
  int RowsAtOldPath = 0; // rows that name the old path again
  int DuplicatesRemoved = 0;
  int Missing = 0; // files at neither path: their rows are left as they are
  QString Error;   // the record could not be read or the rows not written: the record stays for the next start
};

class TRenameJournal
{
public:
  // The record in the user's data folder.
  static QString DefaultFile();

  explicit TRenameJournal(QString AFile = DefaultFile()) : FFile(std::move(AFile)) {}
  ~TRenameJournal();
  TRenameJournal(const TRenameJournal &) = delete;
  TRenameJournal &operator=(const TRenameJournal &) = delete;

  const QString &File() const { return FFile; }
  // Whether a record was written since this object was made (and not yet removed).
  bool Begun() const { return FFd >= 0; }

  // Writes and fsyncs the record of one chunk (in place of the last chunk's, whose rows are committed). Raises
  // EFileReplaceError.
  void Begin(const std::vector<TRenameIntent> &AIntents, bool ACopyMode);
  // Appends and fsyncs "C <index>". Raises EFileReplaceError.
  void MarkCopyComplete(int AIndex);
  // Removes the record (the rows of its last chunk are committed). Raises EFileReplaceError when it stays.
  void Finish();

  // Settles a record left by a killed run: ACon may be null (no database: only the files are settled). The
  // record is removed once settled.
  static TRenameSettleReport Settle(const QString &AFile, TAdoConnection *ACon);

private:
  QString FFile;
  int FFd = -1; // the record, open from the first Begin to Finish
};

// Start-up: settles the record of a rename run that did not end, writing what it did to the journal. Without a
// connection the record stays for a start that has one.
void SettleInterruptedRename(TAdoConnection *ACon);

} // namespace tavrin
