/*
 * Removes albums one after another from the database and, if asked, their files and folders. For
 * each album the track list is read first, since the rows that hold the paths disappear in
 * RemoveTracksFromLibrary. What is left in tblDetail afterwards decides whether the album's own
 * row goes. The optional folder step then moves the listed extra files to the trash and calls
 * RemoveEmptyFolderChain. Files that could not be moved are collected in the result and do not
 * stop the run.
 */
#include "browser/albums/AlbumRemoval.h"

#include "viewkit/removal/RemoveItemsForm.h"

#include "libraryupdate/LibraryRemoval.h"
#include "libraryupdate/ManagementDataModule.h"
#include "platform/ado/AdoConnection.h"
#include "platform/shell/Shell.h"

#include <QDir>
#include <QFileInfo>
#include <QPair>
#include <QStorageInfo>

namespace tavrin {

TAlbumRemovalResult RemoveAlbumsFromLibrary(const QList<int> &AAlbumIDs, const TAlbumRemovalChoice &AChoice,
                                            const QString &AExtensions, TManagementDataModule &AModule,
                                            TAdoConnection &ACon)
{
  TAlbumRemovalResult result;
  QStringList extensions;
  // Brought to the form of a lower-case suffix without dot: "JPG, cue" gives "jpg" and "cue".
  for (const QString &e : AExtensions.toLower().split(QLatin1Char(','), Qt::SkipEmptyParts))
    extensions << e.trimmed();
  for (const int album : AAlbumIDs) {
    QList<QPair<QString, int>> tracks;
    QString folder;
    ACon.ReadRows(QStringLiteral("SELECT detail_id, path, filename FROM tblDetail WHERE Album_ID = ? ORDER BY path, filename"),
                  {album}, [&](const TAdoRow &ARow) {
                    const QString file = QDir(ARow.Text(1)).filePath(ARow.Text(2));
                    // The folder comes from the first track in path order; for an album spread
                    // over several folders the others are not visited.
                    if (folder.isEmpty())
                      folder = QFileInfo(file).absolutePath();
                    tracks << qMakePair(file, int(ARow.Int64(0)));
                    return true;
                  });
    const TRemoveTracksResult removed = RemoveTracksFromLibrary(tracks, AChoice.DatabaseOnly, AModule, ACon);
    result.NotTrashed << removed.NotTrashed;
    // The album goes with its last track; one whose files stayed keeps its row.
    const bool left = ACon.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE Album_ID = ?"), {album}).toInt() > 0;
    if (!left) {
      ACon.Execute(QStringLiteral("DELETE FROM tblAlbums WHERE Album_ID = ?"), {album});
      result.RemovedAlbums << album;
    }
    // An album without tracks has no known folder. The check for a directory also covers a folder
    // that has vanished or cannot be reached.
    if (!AChoice.RemoveFolder || folder.isEmpty() || !QFileInfo(folder).isDir())
      continue;
    // Takes the files directly in the folder, hidden ones included, but not those in subfolders.
    // suffix() is the part after the last dot, so "front.cover.jpg" matches "jpg".
    for (const QFileInfo &extra : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
      if (!extensions.contains(extra.suffix().toLower()))
        continue;
      if (!TShell::MoveToTrash(extra.absoluteFilePath()))
        result.NotTrashed << extra.absoluteFilePath();
    }
    // An extra file that could not be moved, or one of another type, keeps the folder, because the
    // chain stops at a folder that is not empty.
    RemoveEmptyFolderChain(folder);
  }
  return result;
}

void RemoveEmptyFolderChain(const QString &AFolder)
{
  QDir dir(QFileInfo(AFolder).absoluteFilePath());
  // Both sides of the later comparison go through QDir::absolutePath, so they have the same form.
  const QString root = QDir(QStorageInfo(dir.absolutePath()).rootPath()).absolutePath();
  // Hidden and system entries count as content, so a folder holding just a hidden file stays.
  while (dir.exists() && dir.absolutePath() != root && !dir.isRoot() &&
         dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty()) {
    const QString name = dir.dirName();
    // The name is read before cdUp because the folder is removed from its parent. rmdir refuses a
    // folder that is not empty, so a file that arrived after the check ends the loop. With
    // Music/A/B, where A holds only the empty B, first B and then A are removed.
    if (!dir.cdUp() || !dir.rmdir(name))
      break;
  }
}

// AAnswer also receives AOK, so the caller has to test it before removing anything. LibraryOnly
// becomes DatabaseOnly and Option becomes RemoveFolder by position in the braces, so the order of
// the struct's fields matters.
void AskAlbumRemoval(QWidget *AParent, const QString &AAlbumName, int ACount,
                     std::function<void(bool, const TAlbumRemovalChoice &)> AAnswer)
{
  // The folder's extra files and the emptied folders: one album only, and only with its files going too.
  TRemoveItemsForm::Open(AParent, ACount > 1 ? RemoveSeveralAlbumsQuestion() : RemoveAlbumQuestion(AAlbumName),
                         [AAnswer](bool AOK, const TRemoveItemsAnswer &AChoice) {
                           AAnswer(AOK, TAlbumRemovalChoice{AChoice.LibraryOnly, AChoice.Option});
                         });
}

} // namespace tavrin
