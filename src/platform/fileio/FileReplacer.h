#pragma once

#include "base/Exception.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tavrin {

TAVRIN_EXCEPTION(EFileReplaceError, Exception);
// The original could not be opened for reading or writing.
TAVRIN_EXCEPTION(EFileOpenError, EFileReplaceError);
// The new file could not be created or renamed over the original.
TAVRIN_EXCEPTION(EFileCreateError, EFileReplaceError);
// The file is no longer the one that was read (replaced, moved or changed by another program meanwhile).
TAVRIN_EXCEPTION(EFileChangedError, EFileReplaceError);

struct TFileReplaceOptions
{
  // The new file's mode when set (for files that must stay private whatever they were). Otherwise the new file
  // takes the original's mode (from its creation on, so a private file's copy is never readable by others), or
  // 0666 less the umask when there is no original.
  std::optional<unsigned> Mode;
  // Creates the folder and its parents when missing.
  bool CreateFolder = false;
  // The new file takes the original's access and modification times.
  bool KeepTimeStamp = false;
  // false for working files that live no longer than the run that writes them (tag caches): nothing is fsynced.
  // A kill still leaves the old or the new file; a power loss may lose it, with the run that would use it.
  bool Sync = true;
};

// The one way a file's content is replaced: the new content goes to a temporary file created exclusively in the
// same folder, written in full and fsynced; it takes the original's owner (where the process may), extended
// attributes and mode, is renamed over the original and the folder is fsynced. Whatever happens, the file is
// either the old one or the new one; the original is never truncated or deleted first. A symbolic link is
// kept: its target is what gets replaced.
//
// Raises EFileReplaceError on any failure (EFileCreateError when the temporary file cannot be made or renamed,
// EFileOpenError when the original cannot be read); the temporary file is then removed and the original left as it was.
// An object that is destroyed before Commit removes its temporary file too.
class TFileReplacer
{
public:
  explicit TFileReplacer(const QString &APath, const TFileReplaceOptions &AOptions = {});
  ~TFileReplacer();
  TFileReplacer(const TFileReplacer &) = delete;
  TFileReplacer &operator=(const TFileReplacer &) = delete;

  // The file that the commit replaces (a symbolic link's target).
  const QString &Path() const { return FPath; }
  // What the new file holds so far.
  qint64 Written() const { return FWritten; }

  void Write(const QByteArray &ABytes);
  void Write(const char *AData, qint64 ASize);
  // Appends ALength bytes of the original from AOffset (for rewriting a file around a changed part). Raises
  // when there is no original or it holds fewer bytes.
  void CopyFromOriginal(qint64 AOffset, qint64 ALength);

  // Reads the original through this open descriptor of it (duplicated) instead of opening its path, and makes
  // Commit refuse (EFileChangedError, nothing replaced) when the path no longer names that file as it was.
  void UseOriginal(int AFd);
  // The temporary file being written (empty once committed or discarded).
  const QByteArray &TemporaryPath() const { return FTemporary; }

  // Removes what replacements of this file that were killed before their commit left behind.
  static void RemoveLeftovers(const QString &APath);

  // Makes the new content the file, replacing any file of that name.
  void Commit();
  // Makes the new content the file only when no file of that name exists; answers false, and changes nothing,
  // when one does (another process made it first). A symbolic link there counts as an existing file.
  bool CommitNew();

private:
  enum class TFailure { Write, Open, Create };
  [[noreturn]] void Fail(const QString &AWhat, int AErrno, TFailure AKind = TFailure::Write);
  void FinishTemporary();
  void SyncFolder() const;
  void Discard();
  int OriginalFd();

  QString FPath;
  QByteArray FNativePath;
  QByteArray FNativeFolder;
  QByteArray FTemporary;
  TFileReplaceOptions FOptions;
  int FFd = -1;
  int FOriginalFd = -1;
  qint64 FWritten = 0;
  bool FDone = false;
  bool FGivenIsLink = false;
  bool FCheckOriginal = false;
};

// Replaces the file's content with AContent (see TFileReplacer).
void ReplaceFileContent(const QString &APath, const QByteArray &AContent, const TFileReplaceOptions &AOptions = {});
// Creates the file with AContent only when it does not exist; false when it does (it is then left alone).
bool CreateFileContent(const QString &APath, const QByteArray &AContent, const TFileReplaceOptions &AOptions = {});
// Renames a file or folder without replacing what is at ATo: a name taken meanwhile fails (EEXIST) instead of
// losing what is there. False with the reason in AError, and errno's value in AErrno when given.
bool RenameNoReplace(const QString &AFrom, const QString &ATo, QString &AError, int *AErrno = nullptr);
// Makes a finished file that lies beside ATarget (one a tool wrote whole) the new ATarget in one rename: it is
// fsynced and given the target's mode first, and the folder fsynced after. The target is either the old file or
// the new one. False with the reason in AError; ANewFile is then left where it was.
bool ReplaceFileWith(const QString &ANewFile, const QString &ATarget, QString &AError);
// Fsyncs a folder (its path as the file system's bytes), so that the entries made or renamed in it reach the disc.
void SyncFolder(const QByteArray &ANativeFolder);

} // namespace tavrin
