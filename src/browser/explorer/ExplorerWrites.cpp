/*
 * Carries out the explorer's changes to the library: removing tracks, writing tag fields and
 * moving tracks to an album. Removal runs directly and returns the files that stayed, while the
 * tag changes and the album move are handed to StartDirectRun as jobs that get their connection
 * and module from the run's context. Each job writes the files first and then brings the database
 * rows or album summaries into line, so the order of steps inside a job matters.
 */
#include "browser/explorer/ExplorerWrites.h"

#include "browser/explorer/ExplorerFolderCommands.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseConnection.h"
#include "database/SQLHelperManager.h"
#include "database/TavrinDataModule.h"
#include "libraryupdate/LibraryRemoval.h"
#include "libraryupdate/ManagementDataModule.h"
#include "services/tagwrite/TagUpdateManager.h"
#include "viewkit/tagging/TagFieldCommand.h"

#include <memory>

namespace tavrin {

QString ExplorerToolWindow(TExplorerTool ATool)
{
  switch (ATool) {
  case TExplorerTool::EditTagsAdvanced: return QStringLiteral("TagEditor");
  case TExplorerTool::EditTags: return QStringLiteral("SpreadsheetTagger");
  case TExplorerTool::RenameFiles: return QStringLiteral("FileRenameWizard");
  case TExplorerTool::AnalyzeFiles: return QStringLiteral("MPEGAnalyzer");
  }
  // Reached only for a value outside the enumerators; the empty name stands for no window.
  return QString();
}

QStringList TExplorerWrites::RemoveTracks(const QList<QPair<QString, int>> &ATracks, bool AKeepFiles)
{
  TManagementDataModule *module = MMDM();
  TAdoConnection *connection = TDatabaseCommandHelper::MainConnection();
  // Without the module or the connection nothing is removed, so every file is reported as having
  // stayed.
  if (!module || !connection) {
    QStringList all;
    for (const auto &track : ATracks)
      all << track.first;
    return all;
  }
  return RemoveTracksFromLibrary(ATracks, AKeepFiles, *module, *connection).NotTrashed;
}

bool TExplorerWrites::ChangeTag(const QStringList &AFiles, TTagChangeType AType, const QString &AValue)
{
  TManagementDataModule *module = MMDM();
  if (AFiles.isEmpty() || !module)
    return false;
  // Offline the files are not written; the rows of the files that cannot be tagged (all of them offline) take a
  // new genre or artist all the same.
  const bool offline = TTavrinSession::GetInstance() && TTavrinSession::GetInstance()->OfflineMode();
  // The job outlives this call, so it captures its arguments by value.
  StartDirectRun(
      [AFiles, AType, AValue, offline](const TTagUpdateContext &AContext) {
        TTagUpdateResult result;
        if (!offline)
          result = TTagUpdateManager::UpdateFiles(AFiles, AValue, AType, true, true, false, AContext);
        // A refused run ends here and leaves the rows and the album summaries untouched.
        if (result.Refused())
          return result;
        if (AContext.Connection && AType == tctGenre)
          TTavrinDataModule::UpdateGenreForUnavailableFiles(*AContext.Connection, AFiles, AValue, offline);
        if (AContext.Connection && AType == tctArtist)
          TTavrinDataModule::UpdateArtistForUnavailableFiles(*AContext.Connection, AFiles, AValue, offline);
        // Only artist and publisher changes lead to new album summaries; a genre change, for
        // example, skips this block.
        if ((AType == tctArtist || AType == tctPublisher) && AContext.Module && AContext.Connection) {
          TTavrinDataModule::FixMySQLNULLBugs(*AContext.Connection);
          TIntegerList albums;
          // Collects the albums of all the files first, then sums up each album in the list.
          AContext.Module->GetAlbumIDListForFileList(AFiles, albums, AContext.Connection);
          for (int i = 0; i < albums.Count(); ++i)
            AContext.Module->UpdateAlbumSummaryByAlbumID(albums[i], AContext.Connection);
        }
        return result;
      },
      int(AFiles.size()), module);
  return true;
}

bool TExplorerWrites::ChangeTitleBySortOrder(const QStringList &AFiles, const QString &ASortOrder)
{
  TManagementDataModule *module = MMDM();
  if (AFiles.isEmpty() || !module)
    return false;
  // Offline no file is written, and a title changes in no row either.
  if (TTavrinSession::GetInstance() && TTavrinSession::GetInstance()->OfflineMode())
    return true;
  StartDirectRun(
      [AFiles, ASortOrder](const TTagUpdateContext &AContext) {
        // The title belongs to the tracks that have the sort order now, before the dropped ones get it too.
        const QString title =
            AContext.Module && AContext.Connection ? AContext.Module->GetTitleBySortorder(ASortOrder, AContext.Connection)
                                                   : QString();
        TTagUpdateResult result =
            TTagUpdateManager::UpdateFiles(AFiles, ASortOrder, tctTitleSortOrder, true, true, false, AContext);
        // Without a title for the sort order there is no second write, and the outcome of the sort
        // order write is the result.
        if (result.Refused() || title.isEmpty())
          return result;
        // One outcome per file: the title's, with the sort order's failures beside it.
        TTagUpdateResult titles = TTagUpdateManager::UpdateFiles(AFiles, title, tctTitle, true, true, false, AContext);
        titles.Files += result.Failures();
        return titles;
      },
      int(AFiles.size()), module);
  return true;
}

bool TExplorerWrites::MoveTracksToAlbum(const QStringList &AFiles, int AAlbumID, const QString &AAlbumFolder,
                                       int AVolume, bool AAddVolumePath,
                                       std::function<void(const QList<QPair<QString, QString>> &AMoved)> AMovedDone)
{
  TManagementDataModule *module = MMDM();
  if (AFiles.isEmpty() || !module)
    return false;
  // Fetched before the job starts and captured, so the job need not ask the global connection
  // settings.
  const TDatabaseType engine = TDatabaseConnection::ConnectionType();
  // Shared between the job, which fills the list, and the completion callback, which reads it.
  // Their captures keep it alive after this function has returned.
  auto moved = std::make_shared<QList<QPair<QString, QString>>>();
  StartDirectRun(
      [AFiles, AAlbumID, AAlbumFolder, AVolume, AAddVolumePath, engine, moved](const TTagUpdateContext &AContext) {
        TTagUpdateResult result;
        // Without a connection or a module no file is moved, and the shared list stays empty.
        if (!AContext.Connection || !AContext.Module)
          return result;
        TAdoConnection &con = *AContext.Connection;
        const TExplorerFolderCommands::TAlbumMoves moves =
            TExplorerFolderCommands::MoveTracksToAlbum(con, engine, AFiles, AAlbumID, AAlbumFolder, AVolume, AAddVolumePath);
        *moved = moves.Moved;
        // Only the files the move step returned in Files get the album name. The name is looked up
        // by id, so the tags take it as the database has it.
        if (!moves.Files.isEmpty()) {
          const QString name = AContext.Module->GetAlbumNameByAlbumID(AAlbumID, &con);
          result = TTagUpdateManager::UpdateFiles(moves.Files, name, tctAlbum, true, true, false, AContext);
        }
        // Added after the tag write because that assigns the whole result; failures appended
        // earlier would be lost.
        for (const QString &failed : moves.Failed)
          result.Files.append({QString(), TTagFileOutcome::Failed, failed});
        // The album joined and the albums left are summed up again; albums no track uses any more go.
        TTavrinDataModule::FixMySQLNULLBugs(con);
        AContext.Module->UpdateAlbumSummaryByAlbumID(AAlbumID, &con);
        con.Execute(TSQLHelperManager::GetDBQDeleteUnmatchedAlbumRecords(engine));
        TTavrinDataModule::FixMySQLNULLBugs(con);
        // The albums the tracks came from are summed up last, after the delete statement has dealt
        // with unmatched album records.
        for (const int source : moves.SourceAlbums)
          AContext.Module->UpdateAlbumSummaryByAlbumID(source, &con);
        return result;
      },
      int(AFiles.size()), module, [moved, AMovedDone] {
        // The caller may pass an empty function. The list holds pairs of old and new place and is
        // empty when no file was moved.
        if (AMovedDone)
          AMovedDone(*moved);
      });
  return true;
}

} // namespace tavrin
