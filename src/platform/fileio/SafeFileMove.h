#pragma once

// Moving and copying a user's file without ever replacing or losing one.
//
// A move is renameat2 with RENAME_NOREPLACE: a taken name fails instead of losing the file there. Across file
// systems (EXDEV) the content is copied to a temporary name in the target folder, fsynced, read back and
// compared with the source, linked under the new name without replacing, the folder fsynced, and only then is
// the source deleted. A copy takes the same path and keeps the source. Whatever fails or is killed, the file
// is at its old path, or at its new one, or (killed between the link and the delete) at both with equal
// content; a temporary copy a kill left behind is removed by TFileReplacer::RemoveLeftovers of the new path.

#include <QByteArray>
#include <QSet>
#include <QString>

#include <functional>

namespace tavrin {

enum class TFileMoveResult {
  Done,          // moved or copied
  TargetExists,  // a file (or anything else) already has the new name: nothing changed
  SourceMissing, // there is no file at the old path
  Failed,        // any other failure: nothing changed, Error says why
};

struct TFileMoveOutcome
{
  TFileMoveResult Result = TFileMoveResult::Failed;
  QString Error;
  bool Copied = false; // the content went across file systems (a move that copied, or a copy)
  bool Ok() const { return Result == TFileMoveResult::Done; }
};

// Called across file systems once the copy under its temporary name is complete and compared, just before it
// is linked under the new name: the rename journal records that the new name, when it appears, holds the
// source's content.
using TCopyCompleteCallback = std::function<void()>;

// Folders whose entries changed, fsynced together once a batch of moves is done (one fsync per folder, not
// per file; many folders by a few threads at once).
class TFolderSyncs
{
public:
  void AddFolderOf(const QByteArray &APath);
  void SyncAll();

private:
  QSet<QByteArray> FFolders;
};

// With ASyncs the folders are added there for the caller to sync; without, they are synced before returning.
TFileMoveOutcome MoveFileNoReplace(const QString &AFrom, const QString &ATo,
                                   const TCopyCompleteCallback &AOnCopyComplete = {}, TFolderSyncs *ASyncs = nullptr);
TFileMoveOutcome CopyFileNoReplace(const QString &AFrom, const QString &ATo);

// Whether two files hold the same bytes (false when either cannot be read).
bool FilesHaveSameContent(const QString &AFirst, const QString &ASecond);

// Makes AFolder and its missing parents; each made folder is fsynced into its parent. False with AError set
// when one cannot be made.
bool MakeFolders(const QString &AFolder, QString &AError);

} // namespace tavrin
