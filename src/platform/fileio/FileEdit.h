#pragma once

#include "platform/fileio/FileReplacer.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace tavrin {

// Changing parts of a user's file (a tag inside an audio file) so that a kill or a crash at any moment leaves
// either the old or the new file, and the bytes outside the changed parts are never altered.

// One change of a file: the bytes [Offset, Offset + OldLength) of the original become NewBytes.
struct TFileEdit
{
  qint64 Offset = 0;
  qint64 OldLength = 0;
  QByteArray NewBytes;
};

// What tells one file from another, and one state of it from the next: a file swapped in under the same name
// differs in device or inode, one changed in place in size or modification time.
struct TFileIdentity
{
  quint64 Device = 0;
  quint64 Inode = 0;
  qint64 Size = 0;
  qint64 ModifiedSeconds = 0;
  qint64 ModifiedNanoseconds = 0;
  friend bool operator==(const TFileIdentity &, const TFileIdentity &) = default;
};

// The identity of an open file (a descriptor, such as QFile::handle()); nothing when it cannot be asked.
std::optional<TFileIdentity> FileIdentityOf(int AFd);

struct TFileEditOptions
{
  bool KeepTimeStamp = true; // false when the session's ModifyTimeWhenTagging is on
  bool ForceRewrite = false; // take the rewrite even when every edit keeps its length
  // The file as the caller read it to work out the edits; a file that is no longer that one is refused.
  std::optional<TFileIdentity> Expected;
};

enum class TFileEditWay { Unchanged, InPlace, Rewrite };

// The file is opened once, and every read and write goes through that descriptor. The file must still be the one
// the caller read (AOptions.Expected) and the one the path names when the writing starts; otherwise
// EFileChangedError is raised and nothing is written.
//
// Edits sorted by offset, not overlapping, inside the file. Edits whose bytes equal the old ones are dropped;
// when nothing is left the file is not touched (Unchanged). Either way a leftover temporary file of a killed
// rewrite of this file is removed first.
//
// When every edit keeps its length: in place, under an undo record (the old bytes saved and fsynced in the undo
// folder, keyed by device, inode and path; the changed bytes written and fsynced; the record removed). When the
// record cannot be written, or there is no undo folder, the rewrite is taken. An in-place save waits for the disc
// three times, what its record needs and no more: the record's fdatasync, the file's fsync, and the undo folder's
// fsync after the record is removed; a rewrite twice, after writing the whole file: its fsync and its folder's.
// scripts/file-edit-syncs.sh counts them, bench_file_edit times both ways on large files.
//
// Otherwise a rewrite through TFileReplacer: the unchanged runs are streamed from the original, the new file
// keeps mode, owner and extended attributes, and the time stamp unless told; a symbolic link is written through.
//
// Raises EFileOpenError when the original cannot be opened for reading or writing (a read-only file is not
// written by either way), EFileCreateError when the new file cannot be created or renamed, EFileReplaceError for
// any other failure; the file is then as it was.
TFileEditWay ApplyFileEdits(const QString &APath, const std::vector<TFileEdit> &AEdits,
                            const TFileEditOptions &AOptions = {});

// For formats whose later bytes all change (Ogg page renumbering): AWrite streams the whole new file into the
// replacer (CopyFromOriginal for unchanged runs); the same checks and guarantees as the rewrite above. An
// exception from AWrite leaves the file as it was and is passed on.
void RewriteFile(const QString &APath, const std::function<void(TFileReplacer &)> &AWrite,
                 const TFileEditOptions &AOptions = {});

// Where undo records live: set once at start to a folder of the program's data (created when missing, mode
// 0700); an empty text turns in-place writing off. Tests set a private folder.
void SetFileEditUndoFolder(const QString &AFolder);
QString FileEditUndoFolder();
// Plays back every record in the undo folder (the old bytes restored, the record removed). A record whose file
// is missing is kept (its volume may be offline); one whose file was since replaced or changed in size is
// dropped without touching that file. Temporary files of rewrites that were killed are removed too.
void RecoverInterruptedFileEdits();
// The same for the record of this one file, if any. Every writer calls it before it reads a file for writing
// (ApplyFileEdits and RewriteFile call it themselves first).
void RecoverInterruptedFileEdit(const QString &APath);

} // namespace tavrin
