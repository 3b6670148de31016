/*
 * Renames, moves and copies folders and files on disk and keeps the paths stored in the library in
 * step. A move changes the disk first and then the database inside a transaction; if that throws,
 * the disk change is undone. RenameFolder() and MoveFolder() only work out the target and share
 * MoveFolderTo(), while MoveTracksToAlbum() sends one file at a time through MoveFilesToFolder().
 * Across file systems a move becomes a copy, and the original is deleted only after the commit.
 */
#include "browser/explorer/ExplorerFolderCommands.h"

#include "database/SQLPaths.h"
#include "foundation/Paths.h"
#include "platform/ado/AdoConnection.h"
#include "platform/fileio/FileReplacer.h"
#include "platform/fileio/SafeFileMove.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>
#include <filesystem>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {

namespace {

// Every row of the table whose column names the old folder or lies below it gets the new folder in its place.
void RebaseColumn(TAdoConnection &ACon, TDatabaseType AEngine, const QString &ATable, const QString &AKey,
                  const QString &AColumn, const QString &AOld, const QString &ANew, bool AFolderColumn,
                  int AVolume = -1)
{
  // The condition only selects candidates; Rebase() decides for each row, and one it gives no
  // value for stays unchanged. The changes are gathered first so that the query is read to its end
  // before the same table is updated.
  const TSQLCondition below = sqlpaths::FolderAndBelow(AEngine, AColumn, AOld);
  QList<QPair<QVariant, QString>> changes;
  for (auto rs = ACon.Query(QStringLiteral("SELECT %1, %2 FROM %3 WHERE ").arg(AKey, AColumn, ATable) + below.SQL,
                            below.Values);
       !rs->Eof(); rs->MoveNext()) {
    const std::optional<QString> moved = paths::Rebase(rs->Field(1).toString(), AOld, ANew);
    if (moved)
      changes.append({rs->Field(0), AFolderColumn ? paths::WithoutTrailingSlash(*moved) : *moved});
  }
  for (const auto &change : std::as_const(changes)) {
    // A volume of -1 leaves volume_id alone. Only the tblDetail call passes a volume, so the other
    // tables never take this branch.
    if (AVolume >= 0)
      ACon.Execute(QStringLiteral("UPDATE %1 SET %2=?, volume_id=? WHERE %3=?").arg(ATable, AColumn, AKey),
                   {change.second, AVolume, change.first});
    else
      ACon.Execute(QStringLiteral("UPDATE %1 SET %2=? WHERE %3=?").arg(ATable, AColumn, AKey),
                   {change.second, change.first});
  }
}

// Copies the folder AFrom with all below it to ATo (made when missing), each file by the safe copy, which never
// replaces one and keeps its content, permissions and times; a symbolic link is copied as a link. A partial copy
// is removed when it fails.
bool CopyTree(const QString &AFrom, const QString &ATo, QString &AError)
{
  // A lambda cannot name itself, so it receives itself as ASelf to descend into subfolders. The
  // first failure sets AError and ends every level of the recursion.
  const auto copyBelow = [&AError](const auto &ASelf, const QString &AFolder, const QString &ATarget) -> bool {
    // Must be read before MakeFolders(), after which the folder exists in either case.
    const bool made = !QFileInfo::exists(ATarget);
    if (!MakeFolders(ATarget, AError))
      return false;
    // Hidden and System bring in dot files and dangling links too. This matters because a move
    // across file systems deletes the source tree after the copy.
    const QFileInfoList entries =
        QDir(AFolder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &entry : entries) {
      const QString target = ATarget + QLatin1Char('/') + entry.fileName();
      // Links are tested before folders, because isDir() follows a link and a linked folder would
      // otherwise be copied with its contents.
      if (entry.isSymLink()) {
        const QByteArray link = QFile::encodeName(entry.filePath());
        QByteArray points(4096, Qt::Uninitialized);
        const ssize_t size = ::readlink(link.constData(), points.data(), size_t(points.size()));
        // readlink() adds no terminating null and cuts a long target without an error. A result
        // that fills all 4096 bytes is therefore refused, and the accepted bytes are copied into a
        // terminated array for symlink().
        if (size < 0 || size >= points.size() || ::symlink(QByteArray(points.constData(), int(size)).constData(),
                                  QFile::encodeName(target).constData()) != 0) {
          AError = QStringLiteral("\"%1\" could not be copied: %2")
                       .arg(entry.filePath(), QString::fromLocal8Bit(std::strerror(errno)));
          return false;
        }
      } else if (entry.isDir()) {
        if (!ASelf(ASelf, entry.filePath(), target))
          return false;
      } else {
        const TFileMoveOutcome copied = CopyFileNoReplace(entry.filePath(), target);
        if (!copied.Ok()) {
          AError = copied.Error;
          return false;
        }
      }
    }
    // A folder made here takes the permissions of its source once it is filled, as the files do.
    struct stat source;
    // Set only after the folder is filled: a source with mode 0555 would otherwise block the
    // creation of its own entries. The mask 07777 drops the file type and keeps the permission,
    // set-id and sticky bits.
    if (made && ::stat(QFile::encodeName(AFolder).constData(), &source) == 0)
      ::chmod(QFile::encodeName(ATarget).constData(), source.st_mode & 07777);
    return true;
  };
  if (copyBelow(copyBelow, AFrom, ATo))
    return true;
  // The error code overload does not throw for file system errors, and its result is dropped so
  // that AError still tells why the copy failed.
  std::error_code ignored;
  std::filesystem::remove_all(QFile::encodeName(ATo).toStdString(), ignored);
  AError = QStringLiteral("\"%1\" could not be copied to \"%2\": %3").arg(AFrom, ATo, AError);
  return false;
}

// Moves AFrom to ATo (a free name) on disk and in the library; see MoveFolder.
bool MoveFolderTo(TAdoConnection &ACon, TDatabaseType AEngine, const QString &AFrom, const QString &ATo, int AVolume,
                  bool AAddVolumePath, QString &AError, const std::function<void()> &ABeforeCommit)
{
  // A true result can still come with text in AError: the move is complete in the library, but the
  // old folder could not be removed after a copy. Callers should look at AError in both cases.
  AError.clear();
  if (!QFileInfo(AFrom).isDir()) {
    AError = QStringLiteral("The selected folder does not exist");
    return false;
  }
  // On one file system the folder is renamed; across two it is copied first and the original goes at the end.
  int code = 0;
  bool copied = false;
  // Only EXDEV, the error for a rename across file systems, leads to the copy. Other failures end
  // here with the text from RenameNoReplace().
  if (!RenameNoReplace(AFrom, ATo, AError, &code)) {
    if (code != EXDEV)
      return false;
    if (!CopyTree(AFrom, ATo, AError))
      return false;
    copied = true;
    // The failed rename left its text here; without clearing it, a successful copy would return
    // true with an error message.
    AError.clear();
  }
  try {
    // The transaction lives inside the try block, so it has ended before the handler below starts
    // to restore the disk.
    TAdoTransaction transaction(ACon);
    RebaseColumn(ACon, AEngine, QStringLiteral("tblDetail"), QStringLiteral("detail_id"), QStringLiteral("path"), AFrom,
                 ATo, true, AVolume);
    RebaseColumn(ACon, AEngine, QStringLiteral("tblVolumePaths"), QStringLiteral("VolumePath_ID"),
                 QStringLiteral("path"), AFrom, ATo, false);
    RebaseColumn(ACon, AEngine, QStringLiteral("tblAlbums"), QStringLiteral("Album_ID"),
                 QStringLiteral("AlbumPicturePath"), AFrom, ATo, false);
    // RenameFolder() passes -1 and false, so a rename adds no volume path row.
    if (AAddVolumePath && AVolume >= 0)
      ACon.Execute(QStringLiteral("INSERT INTO tblVolumePaths (volume_id, path) VALUES (?, ?)"),
                   {AVolume, paths::WithTrailingSlash(ATo)});
    // The hook runs while the changes are still uncommitted. An exception derived from
    // std::exception that it throws undoes the database and the disk alike.
    if (ABeforeCommit)
      ABeforeCommit();
    transaction.Commit();
  } catch (const std::exception &e) {
    QString back;
    bool restored = true;
    // After a copy the original is still in place, so deleting the copy is enough and restored
    // stays true. After a rename the folder must be renamed back, which can fail; the reason is
    // then in back.
    if (copied) {
      std::error_code ignored;
      std::filesystem::remove_all(QFile::encodeName(ATo).toStdString(), ignored);
    } else {
      restored = RenameNoReplace(ATo, AFrom, back);
    }
    AError = QStringLiteral("The collection could not be changed for the moved folder (%1); ")
                 .arg(QString::fromUtf8(e.what())) +
             (restored ? QStringLiteral("the folder is back at its old place, with its old name again.")
                       : QStringLiteral("the folder could not be put back: ") + back);
    return false;
  }
  // The original goes only after the commit, so up to this point a failure can still fall back on
  // it.
  if (copied) {
    std::error_code failed;
    std::filesystem::remove_all(QFile::encodeName(AFrom).toStdString(), failed);
    if (failed)
      AError = QStringLiteral("The folder was copied to \"%1\", but \"%2\" could not be removed: %3")
                   .arg(ATo, AFrom, QString::fromStdString(failed.message()));
  }
  return true;
}

} // namespace

// Returns an empty string for a usable name and otherwise the message to show. Only the exact
// names "." and ".." are refused; ".covers" passes. A null character is refused because it would
// end the name in the system calls.
QString TExplorerFolderCommands::CheckFolderName(const QString &AName)
{
  if (AName.isEmpty() || AName == QLatin1String(".") || AName == QLatin1String(".."))
    return QStringLiteral("\"%1\" cannot be the name of a folder.").arg(AName);
  if (AName.contains(QLatin1Char('/')) || AName.contains(QChar(0)))
    return QStringLiteral("A folder name cannot hold \"/\": \"%1\".").arg(AName);
  return QString();
}

// Replaces the last part of the path: "/music/Old" has its last slash at 6, so "/music/" is kept
// and "New" gives "/music/New". For "/Old" the slash is at 0 and the result is "/New".
QString TExplorerFolderCommands::RenamedPath(const QString &AFolder, const QString &AName)
{
  const QString folder = paths::WithoutTrailingSlash(AFolder);
  const int slash = folder.lastIndexOf(QLatin1Char('/'));
  return (slash <= 0 ? QStringLiteral("/") : folder.left(slash + 1)) + AName;
}

bool TExplorerFolderCommands::RenameFolder(TAdoConnection &AConnection, TDatabaseType AEngine, const QString &AFolder,
                                           const QString &ANewName, QString &AError,
                                           const std::function<void()> &ABeforeCommit)
{
  AError = CheckFolderName(ANewName);
  if (!AError.isEmpty())
    return false;
  const QString from = paths::WithoutTrailingSlash(AFolder);
  const QString to = RenamedPath(from, ANewName);
  // An unchanged name counts as success and touches neither the disk nor the library.
  if (to == from)
    return true;
  return MoveFolderTo(AConnection, AEngine, from, to, -1, false, AError, ABeforeCommit);
}

// Returns the path of the new folder, or an empty string with AError set. The library is not
// involved, so the copied files get no rows here.
QString TExplorerFolderCommands::CopyFolder(const QString &AFolder, const QString &ATargetParent, QString &AError)
{
  const QString from = paths::WithoutTrailingSlash(AFolder);
  const QString wanted = MovedPath(from, ATargetParent);
  // Rebase() gives a value when the target parent is the folder itself or lies below it. The copy
  // would then meet its own output while walking the tree.
  if (paths::Rebase(paths::WithoutTrailingSlash(ATargetParent), from, from)) {
    AError = QStringLiteral("\"%1\" cannot be copied into itself.").arg(from);
    return QString();
  }
  // The first free name; the folder is made at once, so that a name taken meanwhile is not shared.
  QString to = wanted;
  // mkdir() both tests and claims the name. "Live" is tried first, then "Live (2)", "Live (3)" and
  // so on. If mkdir() fails although nothing of that name exists, another number would not help,
  // so the loop stops at once.
  for (int n = 2; !QDir().mkdir(to); ++n) {
    if (!QFileInfo::exists(to) || n > 9999) {
      AError = QStringLiteral("\"%1\" could not be made.").arg(to);
      return QString();
    }
    to = QStringLiteral("%1 (%2)").arg(wanted).arg(n);
  }
  return CopyTree(from, to, AError) ? to : QString();
}

// Keeps the folder's own name under the new parent: "/music/Old" moved to "/mnt" gives "/mnt/Old".
QString TExplorerFolderCommands::MovedPath(const QString &AFolder, const QString &ATargetParent)
{
  const QString folder = paths::WithoutTrailingSlash(AFolder);
  return paths::WithTrailingSlash(ATargetParent) + folder.mid(folder.lastIndexOf(QLatin1Char('/')) + 1);
}

bool TExplorerFolderCommands::MoveFolder(TAdoConnection &AConnection, TDatabaseType AEngine, const QString &AFolder,
                                         const QString &ATargetParent, int AVolume, bool AAddVolumePath,
                                         QString &AError, const std::function<void()> &ABeforeCommit)
{
  const QString from = paths::WithoutTrailingSlash(AFolder);
  const QString to = MovedPath(from, ATargetParent);
  // The target equals the source when the folder already lies directly in that parent; nothing is
  // done and the result is true.
  if (to == from)
    return true;
  // Into itself or below itself it cannot go.
  if (paths::Rebase(paths::WithoutTrailingSlash(ATargetParent), from, from)) {
    AError = QStringLiteral("\"%1\" cannot be moved into itself.").arg(from);
    return false;
  }
  return MoveFolderTo(AConnection, AEngine, from, to, AVolume, AAddVolumePath, AError, ABeforeCommit);
}

// Returns before the file manager has answered. AFailed may run much later from the event loop, so
// whatever it captures must still exist then; it may also be empty.
void TExplorerFolderCommands::ShowProperties(const QString &APath,
                                             std::function<void(const QString &AError)> AFailed)
{
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItemProperties"));
  // The interface expects a list of URIs, so the local path is converted first.
  call << QStringList{QUrl::fromLocalFile(APath).toString()} << QString();
  // The answer comes back by the watcher; the main thread does not wait for the file manager.
  auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call));
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                   [AFailed = std::move(AFailed)](QDBusPendingCallWatcher *AWatcher) {
                     const QDBusPendingReply<> reply = *AWatcher;
                     if (reply.isError() && AFailed)
                       AFailed(reply.error().message());
                     // The watcher has no parent and must free itself, whether the call succeeded
                     // or failed.
                     AWatcher->deleteLater();
                   });
}

// Handles each file on its own with its own transaction, so one failure does not hold back the
// rest. Subfolders are kept: from "/a" to "/b", the file "/a/CD1/x.flac" becomes "/b/CD1/x.flac".
TExplorerFolderCommands::TFileMoves TExplorerFolderCommands::MoveFilesToFolder(
    TAdoConnection &AConnection, TDatabaseType AEngine, const QString &AFolder, const QString &ATarget,
    const QStringList &AFiles, int AVolume, bool AAddVolumePath, const std::function<void(const QString &)> &ABeforeCommit)
{
  TFileMoves result;
  const QString from = paths::WithoutTrailingSlash(AFolder), to = paths::WithoutTrailingSlash(ATarget);
  // Starts as true when there is no row to add, so that the INSERT below is skipped for every
  // file.
  bool volumePathAdded = !AAddVolumePath || AVolume < 0;
  for (const QString &file : AFiles) {
    const std::optional<QString> moved = paths::Rebase(file, from, to);
    if (!moved || from == to) {
      result.Failed << QStringLiteral("%1: it does not lie in \"%2\".").arg(file, from);
      continue;
    }
    const QString folder = paths::FolderOf(*moved);
    if (!QDir().mkpath(folder)) {
      result.Failed << QStringLiteral("%1: \"%2\" could not be made.").arg(file, folder);
      continue;
    }
    // Renamed on one file system; across two, copied (never over a file there, compared, with its times) and the
    // original removed last.
    QString error;
    int code = 0;
    bool copied = false;
    if (!RenameNoReplace(file, *moved, error, &code)) {
      // Short-circuiting matters: the copy is tried only for EXDEV, and any other rename error
      // goes straight to the failure list with its own text.
      if (code != EXDEV || !CopyFileNoReplace(file, *moved).Ok()) {
        result.Failed << QStringLiteral("%1: %2").arg(file, code == EXDEV ? QStringLiteral("it could not be copied to \"%1\".").arg(*moved) : error);
        continue;
      }
      copied = true;
    }
    try {
      TAdoTransaction transaction(AConnection);
      // The row is looked up by the old path, which the library still holds although the file has
      // already moved on disk.
      const TSQLCondition row = sqlpaths::FileIs(AEngine, QStringLiteral("path"), QStringLiteral("filename"), file);
      QVariantList values{folder, paths::NameOf(*moved)};
      QString set = QStringLiteral("path=?, filename=?");
      if (AVolume >= 0) {
        set += QStringLiteral(", volume_id=?");
        values << AVolume;
      }
      // The values must follow the order of the placeholders: path, filename, the optional
      // volume_id, and then those of the WHERE condition.
      AConnection.Execute(QStringLiteral("UPDATE tblDetail SET %1 WHERE ").arg(set) + row.SQL, values + row.Values);
      if (!volumePathAdded)
        AConnection.Execute(QStringLiteral("INSERT INTO tblVolumePaths (volume_id, path) VALUES (?, ?)"),
                            {AVolume, paths::WithTrailingSlash(to)});
      if (ABeforeCommit)
        ABeforeCommit(file);
      transaction.Commit();
      // Set only after the commit. If the first file fails, its volume path row is not counted as
      // added and the next file tries the INSERT again.
      volumePathAdded = true;
    } catch (const std::exception &e) {
      QString back;
      const bool restored = copied ? QFile::remove(*moved) : RenameNoReplace(*moved, file, back);
      result.Failed << QStringLiteral("%1: the collection could not follow (%2); %3")
                           .arg(file, QString::fromUtf8(e.what()),
                                restored ? QStringLiteral("the file is back at its old place.")
                                         : QStringLiteral("the file could not be put back: ") + back);
      continue;
    }
    // The library already points at the copy, so the move still counts. Such a file appears in
    // both Failed and Moved.
    if (copied && !QFile::remove(file))
      result.Failed << QStringLiteral("%1: it was copied to \"%2\" but could not be removed.").arg(file, *moved);
    result.Moved.append({file, *moved});
  }
  return result;
}

// For each file, finds its row, moves it into the album folder unless it is already there, and
// then assigns the album. With an empty AAlbumFolder the files stay where they are and only the
// album changes.
TExplorerFolderCommands::TAlbumMoves TExplorerFolderCommands::MoveTracksToAlbum(TAdoConnection &AConnection,
                                                                               TDatabaseType AEngine,
                                                                               const QStringList &AFiles, int AAlbumID,
                                                                               const QString &AAlbumFolder, int AVolume,
                                                                               bool AAddVolumePath)
{
  TAlbumMoves result;
  const QString albumFolder = paths::WithoutTrailingSlash(AAlbumFolder);
  bool addVolumePath = AAddVolumePath;
  for (const QString &file : AFiles) {
    const TSQLCondition row = sqlpaths::FileIs(AEngine, QStringLiteral("path"), QStringLiteral("filename"), file);
    auto rs = AConnection.Query(QStringLiteral("SELECT detail_id, album_id FROM tblDetail WHERE ") + row.SQL, row.Values);
    if (rs->Eof()) {
      result.Failed << QStringLiteral("%1: it is not in the collection.").arg(file);
      continue;
    }
    const int id = rs->Field(0).toInt();
    // A track without an album gets -1, which keeps it out of SourceAlbums below.
    const int source = rs->Field(1).isNull() ? -1 : rs->Field(1).toInt();
    QString now = file;
    const QString folder = paths::FolderOf(file);
    if (!albumFolder.isEmpty() && paths::WithoutTrailingSlash(folder).compare(albumFolder, Qt::CaseInsensitive) != 0) {
      // The file's own folder is passed as the source, so the file lands directly in the album
      // folder without any subfolder.
      const TFileMoves moves = MoveFilesToFolder(AConnection, AEngine, folder, albumFolder, {file}, AVolume, addVolumePath);
      if (moves.Moved.isEmpty()) {
        result.Failed += moves.Failed;
        continue;
      }
      // The move that just succeeded has committed the volume path row as well, so the following
      // files must not insert it again.
      addVolumePath = false;
      now = moves.Moved.first().second;
      result.Moved += moves.Moved;
    }
    try {
      // Uses detail_id because the path read at the start may have changed by now. If this update
      // fails, the file stays in its new folder and is listed in Moved and Failed, but not in
      // Files.
      AConnection.Execute(QStringLiteral("UPDATE tblDetail SET album_id = ? WHERE detail_id = ?"), {AAlbumID, id});
    } catch (const std::exception &e) {
      result.Failed << QStringLiteral("%1: its album could not be changed (%2).").arg(now, QString::fromUtf8(e.what()));
      continue;
    }
    result.Files << now;
    // Lists each album that lost a track once, leaving out the target: tracks from albums 5, 5 and
    // 7 moved to album 7 give only 5.
    if (source >= 0 && source != AAlbumID && !result.SourceAlbums.contains(source))
      result.SourceAlbums << source;
  }
  return result;
}

// Makes a single level, so AFolder must exist already. The earlier exists() test only serves to
// give a taken name its own message; mkdir() would fail for it too.
bool TExplorerFolderCommands::NewFolder(const QString &AFolder, const QString &ANewName, QString &AError)
{
  AError = CheckFolderName(ANewName);
  if (!AError.isEmpty())
    return false;
  const QString path = paths::WithoutTrailingSlash(AFolder) + QLatin1Char('/') + ANewName;
  if (QFileInfo::exists(path)) {
    AError = QStringLiteral("\"%1\" exists already.").arg(path);
    return false;
  }
  if (!QDir().mkdir(path)) {
    AError = QStringLiteral("\"%1\" could not be made.").arg(path);
    return false;
  }
  return true;
}

} // namespace tavrin
