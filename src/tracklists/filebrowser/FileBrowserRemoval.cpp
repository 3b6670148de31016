/*
 * Trashes files one at a time, deletes the library row of a trashed file that has one, and repairs
 * the tables that depend on those rows in one pass at the end. The loop gathers album ids while
 * the rows still exist, and the final pass runs only if at least one row was deleted.
 */
#include "tracklists/filebrowser/FileBrowserRemoval.h"

#include "foundation/Journal.h"
#include "libraryupdate/ManagementDataModule.h"
#include "platform/ado/AdoConnection.h"

#include <QFileInfo>

#include <set>

namespace tavrin {

TFileBrowserRemoveResult RemoveFilesToTrash(const std::vector<TFileBrowserRemoveItem> &AItems,
                                            TAdoConnection &AConnection,
                                            const std::function<bool(const QString &)> &ATrash,
                                            const std::function<void(int, const QString &)> &AProgress)
{
  TFileBrowserRemoveResult result;
  std::set<int> albums;
  int step = 0;
  for (const TFileBrowserRemoveItem &item : AItems) {
    if (AProgress)
      AProgress(step++, item.FullName);
    // A file already gone from disk is listed in neither Removed nor Kept, and its library row is
    // left alone.
    if (!QFileInfo::exists(item.FullName))
      continue;
    if (!ATrash(item.FullName)) {
      result.Kept << item.FullName;
      continue;
    }
    result.Removed << item.FullName;
    if (item.DetailID < 0)
      continue;
    try {
      // Read before the DELETE, which takes the album id away with the row. The set keeps one
      // entry per album, so ten tracks of one album cost a single summary update.
      const QVariant album =
          AConnection.Scalar(QStringLiteral("SELECT album_id FROM tblDetail WHERE detail_id = ?"), {item.DetailID});
      if (!album.isNull() && album.toInt() > 0)
        albums.insert(album.toInt());
      AConnection.Execute(QStringLiteral("DELETE FROM tblDetail WHERE detail_id = ?"), {item.DetailID});
      result.DeletedIDs.push_back(item.DetailID);
    } catch (const Exception &e) {
      AddToLog(QStringLiteral("File browser: the library row of %1 stayed: %2").arg(item.FullName, e.Message()),
               elError);
    }
  }
  if (result.DeletedIDs.empty())
    return result;
  TManagementDataModule module;
  for (const int album : albums)
    module.UpdateAlbumSummaryByAlbumID(album, &AConnection, &AConnection, &AConnection);
  module.DeleteUnmatchedSubtrackRecords(&AConnection);
  module.DeleteUnmatchedRecords(false, &AConnection);
  module.UpdateArtistAndGenreTable(&AConnection, &AConnection, false);
  return result;
}

} // namespace tavrin
