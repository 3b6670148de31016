/*
 * Carries out the music explorer's commands on sets of files: opening tools, removing tracks,
 * changing fields and moving tracks to an album. Some hand the files to a dialog or a field
 * command object; the others pack their work into a lambda for StartDirectRun(), which receives a
 * context with the module and connection to use. The methods that take files and answer a bool
 * give false for an empty list. On the direct route true means that the request was accepted, not
 * that every file was written.
 */
#include "app/ExplorerTools.h"

#include "core/settings/TavrinSession.h"
#include "browser/explorer/ExplorerFolderCommands.h"
#include "database/SQLHelperManager.h"

#include "database/DatabaseCommandHelper.h"
#include "libraryupdate/ManagementDataModule.h"
#include "playlists/views/PlaylistExport.h"
#include "database/DatabaseConnection.h"
#include "tageditor/FavouriteCommands.h"
#include "tageditor/RemoveTracks.h"
#include "tageditor/TagFieldCommand.h"
#include "services/tagwrite/TagUpdateManager.h"
#include "tageditor/TrackValueCommands.h"
#include "database/TavrinDataModule.h"
#include "tageditor/editor/TagEditorCommand.h"
#include "tageditor/spreadsheet/SpreadsheetTaggerCommand.h"
#include "tags/ToolFileList.h"
#include "tagtools/rename/ui/RenameWizardCommand.h"
#include "tagtools/rename/ui/RenameWizardForm.h"
#include "viewkit/selection/SelectionManager.h"
#include "shell/commands/ToolWindows.h"

#include <QApplication>

namespace tavrin {

bool TExplorerTools::HasTool(TExplorerTool) const { return true; }

bool TExplorerTools::OpenTool(TExplorerTool ATool, const TToolFileList &AFiles)
{
  if (AFiles.Count() == 0 || !HasTool(ATool))
    return false;
  TSelectionJobChecks &jobs = SelectionJobChecks();
  // One file that is already in the job list refuses the whole selection, so a tool never opens on
  // part of it.
  for (int i = 0; i < AFiles.Count(); ++i)
    if (jobs.FileIsInJobList(AFiles.GetFilename(i)))
      return false;
  QWidget *owner = QApplication::activeWindow();
  switch (ATool) {
  case TExplorerTool::EditTagsAdvanced: return InvokeTagEditor(AFiles, owner, true, false, FModules);
  case TExplorerTool::EditTags: return InvokeTagEditorSpreadSheetMode(AFiles, owner, true, false, FModules);
  case TExplorerTool::RenameFiles: {
    std::vector<TRenameWizardFile> files;
    for (int i = 0; i < AFiles.Count(); ++i)
      files.push_back({AFiles.GetFilename(i), AFiles.GetDatabaseID(i), std::nullopt});
    return OpenRenameWizard(std::move(files));
  }
  case TExplorerTool::AnalyzeFiles: {
    TToolWindowRequest request;
    for (int i = 0; i < AFiles.Count(); ++i)
      request.Files << AFiles.GetFilename(i);
    request.Owner = owner;
    return OpenToolWindow(QStringLiteral("MPEGAnalyzer"), request, QStringLiteral("MP3 Analyzer"));
  }
  }
  // Every case returns by itself; this line serves a value outside the listed tools.
  return false;
}

void TExplorerTools::ExportPlaylist(const TSQLCondition &AStatement) { PlaylistExport::ExportPlaylistUsingSQL(AStatement); }

QStringList TExplorerTools::RemoveTracks(const QList<QPair<QString, int>> &ATracks, bool AKeepFiles)
{
  TManagementDataModule *module = MMDM();
  TAdoConnection *connection = TDatabaseCommandHelper::MainConnection();
  // The returned names are the files that were not trashed. Without a module or connection nothing
  // is removed, so all of them come back.
  if (!module || !connection) {
    QStringList all;
    for (const auto &track : ATracks)
      all << track.first;
    return all;
  }
  return RemoveTracksFromLibrary(ATracks, AKeepFiles, *module, *connection).NotTrashed;
}

bool TExplorerTools::ChangeField(TTagChangeType AType, const QVariant &AValue, const TToolFileList &AFiles)
{
  return ChangeFieldThen(AType, AValue, AFiles, {});
}

// Tries three routes in turn: the artist has its own command, ChangeValueOfTracks() may take the
// value as a number, and whatever it declines goes to a field command that works on the files. The
// job list is checked before any of them, so a file in use stops the change as a whole.
bool TExplorerTools::ChangeFieldThen(TTagChangeType AType, const QVariant &AValue, const TToolFileList &AFiles,
                                     std::function<void()> ADone)
{
  if (AFiles.Count() == 0)
    return false;
  TSelectionJobChecks &jobs = SelectionJobChecks();
  for (int i = 0; i < AFiles.Count(); ++i)
    if (jobs.FileIsInJobList(AFiles.GetFilename(i)))
      return false;
  // The rating, popularity, quality, release type and artist of the views' tracks, their rows taking the value
  // also for missing files and offline, their albums summed up again.
  QList<QPair<QString, int>> tracks;
  for (int i = 0; i < AFiles.Count(); ++i)
    tracks.append({AFiles.GetFilename(i), AFiles.GetDatabaseID(i)});
  const TTrackValueServices services = LibraryTrackValueServices(FModules);
  // The artist is split off first because its value is text, while the next route converts the
  // value to an integer.
  if (AType == tctArtist)
    return ChangeArtistOfTracks(tracks, AValue.toString(), services) != nullptr;
  if (ChangeValueOfTracks(tracks, AType, AValue.toInt(), services))
    return true;
  // The command takes ownership of its list, and AFiles belongs to the caller, so it gets a copy.
  auto list = std::make_unique<TToolFileList>();
  list->AddFrom(AFiles);
  auto *run = new TTagFieldCommand(std::move(list), AValue, AType, TDatabaseConnection::ActiveConnectionParams(), MMDM(),
                                   QApplication::activeWindow());
  // Connected before Start(), so that a Finished sent during the start is not missed. The command
  // is also the context object, which ends the connection with it.
  if (ADone)
    QObject::connect(run, &TTagFieldCommand::Finished, run, [ADone] { ADone(); });
  run->Start();
  return true;
}

void TExplorerTools::RenameArtist(const QString &AArtist, int AArtistID)
{
  TRenameArtistServices services;
  services.Params = TDatabaseConnection::ActiveConnectionParams();
  services.Module = MMDM();
  services.Owner = QApplication::activeWindow();
  // The namespace is needed: inside the class the plain name finds the member with two parameters,
  // which hides the free function with three.
  tavrin::RenameArtist(AArtist, AArtistID, services);
}

bool TExplorerTools::ChangeTag(const QStringList &AFiles, TTagChangeType AType, const QString &AValue)
{
  TManagementDataModule *module = MMDM();
  if (AFiles.isEmpty() || !module)
    return false;
  // Offline the files are not written; the rows of the files that cannot be tagged (all of them offline) take a
  // new genre or artist all the same.
  const bool offline = TTavrinSession::GetInstance() && TTavrinSession::GetInstance()->OfflineMode();
  // Everything is captured by value, so the work does not depend on the caller's arguments still
  // existing. The offline state is fixed here too, and the whole run keeps to one answer even if
  // the setting changes.
  StartDirectRun(
      [AFiles, AType, AValue, offline](const TTagUpdateContext &AContext) {
        TTagUpdateResult result;
        if (!offline)
          result = TTagUpdateManager::UpdateFiles(AFiles, AValue, AType, true, true, false, AContext);
        // A refused update leaves before any row is touched, so the database does not take a value
        // that the files were denied.
        if (result.Refused())
          return result;
        if (AContext.Connection && AType == tctGenre)
          TTavrinDataModule::UpdateGenreForUnavailableFiles(*AContext.Connection, AFiles, AValue, offline);
        if (AContext.Connection && AType == tctArtist)
          TTavrinDataModule::UpdateArtistForUnavailableFiles(*AContext.Connection, AFiles, AValue, offline);
        // Albums are summed up last, once the files and rows hold the new value, and only for the
        // artist and publisher; a genre change skips this step.
        if ((AType == tctArtist || AType == tctPublisher) && AContext.Module && AContext.Connection) {
          TTavrinDataModule::FixMySQLNULLBugs(*AContext.Connection);
          TIntegerList albums;
          AContext.Module->GetAlbumIDListForFileList(AFiles, albums, AContext.Connection);
          for (int i = 0; i < albums.Count(); ++i)
            AContext.Module->UpdateAlbumSummaryByAlbumID(albums[i], AContext.Connection);
        }
        return result;
      },
      int(AFiles.size()), module);
  return true;
}

bool TExplorerTools::ChangeTitleBySortOrder(const QStringList &AFiles, const QString &ASortOrder)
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
        // The sort order is written first and the title second. With an empty title the second
        // pass is left out, so the tracks keep the titles they have.
        TTagUpdateResult result =
            TTagUpdateManager::UpdateFiles(AFiles, ASortOrder, tctTitleSortOrder, true, true, false, AContext);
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

// Moves the files and rows first, then writes the album name into the tags of the moved files, and
// then brings the album records up to date. The list of old and new paths goes to AMovedDone.
bool TExplorerTools::MoveTracksToAlbum(const QStringList &AFiles, int AAlbumID, const QString &AAlbumFolder,
                                       int AVolume, bool AAddVolumePath,
                                       std::function<void(const QList<QPair<QString, QString>> &AMoved)> AMovedDone)
{
  TManagementDataModule *module = MMDM();
  if (AFiles.isEmpty() || !module)
    return false;
  // The database type is read before the run starts and captured, so the SQL below is built for
  // one engine throughout.
  const TDatabaseType engine = TDatabaseConnection::ConnectionType();
  // Shared by the two lambdas below: the work fills it and the closing callback reads it. It stays
  // empty when the work finds no connection or module.
  auto moved = std::make_shared<QList<QPair<QString, QString>>>();
  StartDirectRun(
      [AFiles, AAlbumID, AAlbumFolder, AVolume, AAddVolumePath, engine, moved](const TTagUpdateContext &AContext) {
        TTagUpdateResult result;
        if (!AContext.Connection || !AContext.Module)
          return result;
        TAdoConnection &con = *AContext.Connection;
        const TExplorerFolderCommands::TAlbumMoves moves =
            TExplorerFolderCommands::MoveTracksToAlbum(con, engine, AFiles, AAlbumID, AAlbumFolder, AVolume, AAddVolumePath);
        *moved = moves.Moved;
        // The tags are written under the paths that the move reports, not those in AFiles, which
        // may no longer exist. The name is read from the album record by its ID, so the tags agree
        // with the library.
        if (!moves.Files.isEmpty()) {
          const QString name = AContext.Module->GetAlbumNameByAlbumID(AAlbumID, &con);
          result = TTagUpdateManager::UpdateFiles(moves.Files, name, tctAlbum, true, true, false, AContext);
        }
        // Failed moves have no file outcome of their own, so they are added with an empty name and
        // the failure text, and the run reports them with the rest.
        for (const QString &failed : moves.Failed)
          result.Files.append({QString(), TTagFileOutcome::Failed, failed});
        // The album joined and the albums left are summed up again; albums no track uses any more go.
        TTavrinDataModule::FixMySQLNULLBugs(con);
        // The joined album is summed up before the clean-up, the source albums after it. By then
        // the moved tracks no longer count for their old albums, and those left without tracks
        // have been deleted.
        AContext.Module->UpdateAlbumSummaryByAlbumID(AAlbumID, &con);
        con.Execute(TSQLHelperManager::GetDBQDeleteUnmatchedAlbumRecords(engine));
        TTavrinDataModule::FixMySQLNULLBugs(con);
        for (const int source : moves.SourceAlbums)
          AContext.Module->UpdateAlbumSummaryByAlbumID(source, &con);
        return result;
      },
      int(AFiles.size()), module, [moved, AMovedDone] {
        if (AMovedDone)
          AMovedDone(*moved);
      });
  return true;
}

void RegisterExplorerTools(const TLibraryModules &AModules)
{
  SetExplorerTools(std::make_shared<TExplorerTools>(AModules));
}

} // namespace tavrin
