/*
 * Puts tracks into an album by moving each file to the album's folder, pointing its library row at
 * the album and writing the album name into the tags. Each track is checked and moved on its own,
 * and only those that succeed are collected for one shared tag update. The album summaries are
 * refreshed last, for the target first and then the sources, because they depend on the changed
 * rows.
 */
#include "tagtools/files/TrackAlbumMove.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "database/TavrinDataModule.h"
#include "foundation/JobList.h"
#include "foundation/Paths.h"
#include "libraryupdate/ManagementDataModule.h"
#include "platform/ado/AdoConnection.h"
#include "services/tagwrite/PendingJobList.h"
#include "tagtools/files/TrackFileTransfer.h"

#include <QFileInfo>
#include <QSet>

namespace tavrin {

namespace {

// Folders that differ only by case or by a disc number count as the album's own.
bool InAlbumFolder(const QString &AFolder, const QString &AAlbumFolder)
{
  // Both sides are lower-cased and lose a trailing slash first, so "D:/Music/Live/" and
  // "d:/music/live" compare equal.
  return TManagementDataModule::AlmostSameFolder(paths::WithoutTrailingSlash(AFolder).toLower(),
                                                 paths::WithoutTrailingSlash(AAlbumFolder).toLower());
}

// Takes the volume from a track the album already has in that folder; -1 means no such row carries
// one.
int VolumeOfAlbumFolder(TAdoConnection &ACon, int AAlbumID, const QString &AFolder)
{
  int volume = -1;
  ACon.ReadRows(QStringLiteral("SELECT volume_id FROM tblDetail WHERE album_id = ? AND path = ? AND volume_id IS NOT NULL"),
                {AAlbumID, AFolder}, [&volume](const TAdoRow &ARow) {
                  volume = int(ARow.Int64(0));
                  return false;
                });
  return volume;
}

} // namespace

// Needs the run's module and connection; without them each track is reported as failed. AMoved may
// be null and otherwise receives old and new paths as the files go.
TTagUpdateResult MoveTracksToAlbum(int AAlbumID, const QList<QPair<QString, int>> &ATracks, const QList<int> &ASources,
                                   const TTagUpdateContext &AContext, QHash<QString, QString> *AMoved)
{
  TTagUpdateResult result;
  TManagementDataModule *module = AContext.Module;
  TAdoConnection *con = AContext.Connection;
  const TTavrinTranslationEngine &tm = TTavrinTranslationEngine::GetInstance();
  const auto fail = [&result](const QString &AFile, const QString &AReason) {
    result.Files.append({AFile, TTagFileOutcome::Failed, AReason});
  };
  if (!module || !con) {
    for (const auto &track : ATracks)
      fail(track.first, QStringLiteral("The library is not open."));
    return result;
  }
  // The placeholder for an album without a name must not end up in the tags, so it is turned into
  // an empty name.
  QString name = module->GetAlbumNameByAlbumID(AAlbumID, con);
  if (name == AContext.Options.EmptyAlbum)
    name.clear();
  const QString albumFolder = module->GetAlbumPathByAlbumIDFromDetail(AAlbumID, con);
  if (albumFolder.isEmpty()) {
    for (const auto &track : ATracks)
      fail(track.first, QStringLiteral("The album has no tracks to give it a folder."));
    return result;
  }
  // -2 means not looked up yet and -1 means looked up without success, so the query runs at most
  // once, and not at all if each file is already in place.
  int volume = -2;  // looked up when a file first has to move

  QStringList handled;
  for (int i = 0; i < ATracks.size(); ++i) {
    const auto &[file, id] = ATracks[i];
    if (AContext.Progress)
      AContext.Progress(i + 1, int(ATracks.size()), file);
    if (!QFileInfo::exists(file)) {
      fail(file, QStringLiteral("The file does not exist."));
      continue;
    }
    if (TJobList::GetInstance().IsFilesInList({file}) || TPendingJobList::GetInstance().IsFilesInList({file})) {
      fail(file, QStringLiteral("The file is in use by a running job."));
      continue;
    }
    QString now = file;
    if (!InAlbumFolder(paths::FolderOf(file), albumFolder)) {
      if (volume == -2)
        volume = VolumeOfAlbumFolder(*con, AAlbumID, albumFolder);
      if (volume == -1) {
        fail(file, tm.ActionDMString(1));
        continue;
      }
      // Moved one at a time, so a failure affects this track alone.
      const TTrackTransferResult moved = MoveTracksToFolder({{file, id}}, albumFolder, volume, con);
      if (!moved.Failed.isEmpty()) {
        fail(file, QStringLiteral("The file could not be moved, try to change the filename and try again. (%1)")
                       .arg(moved.Failed.front().second));
        // A file can be reported as failed and still have a new path. It is recorded so the lists
        // can follow, but the track gets neither the new album id nor the tags.
        if (AMoved && moved.Moved.contains(file))
          AMoved->insert(file, moved.Moved.value(file));
        continue;
      }
      now = moved.Moved.value(file);
      if (AMoved)
        AMoved->insert(file, now);
    }
    if (id >= 0)
      module->UpdateAlbumIDForFile(id, AAlbumID, con);
    // The path after the move is kept, since the tag update must open the file where it is now.
    handled << now;
  }

  // With nothing handled no tags are written, but the summaries below are still refreshed.
  if (!handled.isEmpty()) {
    const TTagUpdateResult tags = TTagUpdateManager::UpdateFiles(handled, name, tctAlbum, true, false, false, AContext);
    result.WasRefused = tags.WasRefused;
    result.Refusal = tags.Refusal;
    result.Files.append(tags.Files);
    module->UpdateArtistAndGenreTable(con, con, false);
  }
  TTavrinDataModule::FixMySQLNULLBugs(*con);
  module->UpdateAlbumSummaryByAlbumID(AAlbumID, con);
  module->DeleteUnmatchedRecords(false, con);
  TTavrinDataModule::FixMySQLNULLBugs(*con);
  // Starts with the target, already refreshed above, so no album is done twice: target 7 with
  // sources {3, 7, 3} refreshes only 3 here.
  QSet<int> done{AAlbumID};
  for (const int source : ASources)
    if (!done.contains(source)) {
      done.insert(source);
      module->UpdateAlbumSummaryByAlbumID(source, con);
    }
  return result;
}

} // namespace tavrin
