/*
 * Wires the copy, move, rename, delete and explore commands to their handlers and carries a copy
 * or move from the click to the lists that name the files afterwards. A handler first passes the
 * guards, then collects path and id pairs, then gets a folder or album, and only then starts a run
 * through StartDirectRun. The windows opened here don't block: the next step sits in a callback,
 * which therefore holds copies of what it needs. A move's run fills a shared old-to-new path map,
 * and its finishing callback gives that map to FilesMoved, so lists and play queue are corrected
 * after the files have gone.
 */
#include "tagtools/files/FileTransferCommands.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/global/Z9GlobalServices.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseEnvironment.h"
#include "database/RegTavrinDatabaseSettings.h"
#include "database/TavrinDataModule.h"
#include "database/VTManager.h"
#include "database/cache/SQLDetailIDCache.h"
#include "foundation/Journal.h"
#include "libraryupdate/ManagementDataModule.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/NavigationSources.h"
#include "shell/commands/ToolCommands.h"
#include "shell/commands/ToolWindows.h"
#include "services/tagwrite/TagWriterQueue.h"
#include "viewkit/tagging/TagFieldCommand.h"
#include "services/tagwrite/TrackFileRename.h"
#include "tagtools/files/TrackAlbumMove.h"
#include "tagtools/files/TrackFileTransfer.h"
#include "viewkit/selection/SelectionManager.h"
#include "ui/forms/SelectAlbumBaseForm.h"
#include "ui/forms/BrowseForFolderForm.h"
#include "ui/forms/MessageBoxes.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>

#include <memory>
#include <optional>
#include <stdexcept>

namespace tavrin {

namespace {

// Turns a transfer's result into the form the progress run reports: first the finished files with
// an empty reason, then the failed ones with theirs. The old-to-new path map is not carried over,
// so callers that need it must save it before converting.
TTagUpdateResult TransferOutcomes(const TTrackTransferResult &ATransfer)
{
  TTagUpdateResult result;
  for (const QString &file : ATransfer.Done)
    result.Files.append({file, TTagFileOutcome::Written, QString()});
  for (const auto &[file, reason] : ATransfer.Failed)
    result.Files.append({file, TTagFileOutcome::Failed, reason});
  return result;
}

// Adapts the run's progress callback to the one the transfer calls, adding the total the transfer
// doesn't pass. The callback is copied into the lambda, may be empty, and the answer is true in
// either case.
TTrackTransferProgress TransferProgress(const TTagUpdateContext &AContext, int ACount)
{
  return [progress = AContext.Progress, ACount](int AIndex, const QString &AFile) {
    if (progress)
      progress(AIndex, ACount, AFile);
    return true;
  };
}

// Asks about each taken name in turn (Yes: replace it), each question a window of its own; then AThen with the
// names the user allowed.
void AskReplacements(QStringList ATaken, QSet<QString> AAllowed, std::function<void(QSet<QString>)> AThen)
{
  // End of the chain. With nothing taken from the start, AThen runs at once inside the caller;
  // otherwise it runs later, from the last box's finished signal. Example: taken {a, b}, Yes for a
  // and No for b, calls AThen with {a}.
  if (ATaken.isEmpty()) {
    AThen(std::move(AAllowed));
    return;
  }
  const QString target = ATaken.takeFirst();
  auto *box = new QMessageBox(QMessageBox::Question, QApplication::applicationDisplayName(),
                              FillTemplate(TTavrinTranslationEngine::GetInstance().MiscString(569), {target}),
                              QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::WindowModal);
  // The handler moves its captured lists into the next call, so it is mutable and can serve one
  // answer only. Any end other than the Yes button leaves the name out of the allowed set and
  // still goes on to the next question.
  QObject::connect(box, &QMessageBox::finished, box,
                   [box, target, taken = std::move(ATaken), allowed = std::move(AAllowed), then = std::move(AThen)](int) mutable {
                     if (box->clickedButton() == box->button(QMessageBox::Yes))
                       allowed << target;
                     AskReplacements(std::move(taken), std::move(allowed), std::move(then));
                   });
  // Returns immediately, so AskReplacements comes back to its caller before the user has answered;
  // nothing after a call to it may rely on the answers.
  box->open();
}

// Looks for taken names before the run starts, because the questions need windows and the copying
// happens in the run. The allowed set holds target paths, not source paths.
void CopyInto(const QStringList &AFiles, const QString &AFolder)
{
  QStringList taken;
  for (const QString &file : AFiles)
    if (const QString target = TransferTarget(file, AFolder); QFileInfo::exists(target))
      taken << target;
  AskReplacements(taken, {}, [AFiles, AFolder](QSet<QString> AAllowed) {
    // A copy gets neither a library module nor a connection, unlike the moves below, and has no
    // finishing step because the source files keep their names.
    StartDirectRun(
        [AFiles, AFolder, AAllowed](const TTagUpdateContext &AContext) {
          return TransferOutcomes(
              CopyTracksToFolder(AFiles, AFolder, AAllowed, TransferProgress(AContext, int(AFiles.size()))));
        },
        int(AFiles.size()), nullptr);
  });
}

// Drops the library ids and keeps the order; a copy works on paths alone.
QStringList FilesOf(const QList<QPair<QString, int>> &ATracks)
{
  QStringList files;
  for (const auto &track : ATracks)
    files << track.first;
  return files;
}

// The busy states a move waits out, each told with its message: a device synchronisation, files being added,
// the tag writer.
bool BusyForMove()
{
  // The states are tested in a fixed order and the first that holds is the only one told, so the
  // user sees one message even when several apply. True means the caller must stop, the message
  // having been shown.
  const TTavrinTranslationEngine &tm = TTavrinTranslationEngine::GetInstance();
  TTavrinSession &session = *TTavrinSession::GetInstance();
  if (session.DeviceSyncRunning()) {
    MessageDlg(tm.DeviceSyncString(35), mtError, QMessageBox::Ok);
    return true;
  }
  if (session.AddingFiles()) {
    MessageDlg(tm.ActionDMString(4), mtInformation, QMessageBox::Ok);
    return true;
  }
  if (TTagWriterQueue::Instance().Running()) {
    MessageDlg(tm.MiscString(382), mtInformation, QMessageBox::Ok);
    return true;
  }
  return false;
}

// True when the command must not go on. A copy asks only the general guard; a move asks for a
// device synchronisation first, then the guard, then the remaining busy states.
bool Refused(TActionDataModule &AActions, bool AMove)
{
  // A running device synchronisation refuses a move before the guard is asked.
  if (AMove && TTavrinSession::GetInstance()->DeviceSyncRunning())
    return BusyForMove();
  if (!AActions.CommandAllowed(false))
    return true;
  return AMove && BusyForMove();
}

// After a move has ended: the lists and the play queue name the moved files where they are now.
void FilesMoved(const QHash<QString, QString> &AMoved)
{
  // Each key is the old path and each value the new one. An empty map changes no name and leaves
  // the queue alone, yet the cache call below still runs.
  for (auto it = AMoved.cbegin(); it != AMoved.cend(); ++it)
    TVTManager::GetInstance().ChangeFilename(it.key(), it.value());
  if (!AMoved.isEmpty())
    if (IPLSDataModule *queue = Glo()->PLSDM())
      queue->FilesRenamed(AMoved);
  TSQLDetailIDCacheClass::GetInstance().RemoveItems({});
}

// Moves tracks whose library ids are already known. Without an open library no volume can be
// worked out, so nothing happens and no message appears.
void MoveInto(const QList<QPair<QString, int>> &ATracks, const QString &AFolder, TTavrinDataModule *AData,
              TManagementDataModule *AManagement, bool AFromFileBrowser)
{
  if (!AData)
    return;
  bool newPath = false;
  // Worked out before the run starts, so a folder on no volume is refused with one message and no
  // file is touched. The newPath output is required by the call but not used here.
  const int volume = AData->CalculateVolumeIDForPath(AFolder, newPath);
  // A folder below no volume's path belongs to the default volume; without one there is none.
  if (volume == -1) {
    MessageDlg(TTavrinTranslationEngine::GetInstance().ActionDMString(1), mtError, QMessageBox::Ok);
    return;
  }
  // Shared by the two callbacks below: the run fills the map and the finishing callback reads it.
  // A plain local would be gone by then, since this function returns while the run may still be
  // going.
  auto moved = std::make_shared<QHash<QString, QString>>();
  StartDirectRun(
      [ATracks, AFolder, volume, moved](const TTagUpdateContext &AContext) {
        const TTrackTransferResult result = MoveTracksToFolder(ATracks, AFolder, volume, AContext.Connection,
                                                               TransferProgress(AContext, int(ATracks.size())));
        *moved = result.Moved;
        return TransferOutcomes(result);
      },
      int(ATracks.size()), AManagement,
      [moved, AFromFileBrowser] {
        // Names are corrected before the file browser is told to refresh. The refresh is sent even
        // if no file moved.
        FilesMoved(*moved);
        if (AFromFileBrowser)
          BrowserEventManager().CastNotification(cbfRefreshFBView, -1);
      });
}

// ASources: the albums the tracks come from; none given, those of their rows.
void MoveIntoAlbum(int AAlbumID, const QList<QPair<QString, int>> &ATracks, TManagementDataModule *AManagement,
                   const QList<int> &ASources = {})
{
  // Holds the moved paths for the finishing callback, as in MoveInto; here MoveTracksToAlbum
  // writes them one by one through the raw pointer, which the captured shared pointer keeps valid.
  auto moved = std::make_shared<QHash<QString, QString>>();
  StartDirectRun(
      [AAlbumID, ATracks, ASources, moved](const TTagUpdateContext &AContext) {
        // The source albums must be read before the move, because moving rewrites the album id of
        // the rows. Tracks with a negative id are skipped and each album is listed once: ids 5, 6
        // and -1, with 5 and 6 both in album 3, give {3}.
        QList<int> sources = ASources;
        if (sources.isEmpty() && AContext.Module && AContext.Connection)
          for (const auto &track : ATracks)
            if (track.second >= 0)
              if (const int album = AContext.Module->GetAlbumIDFromDetailID(track.second, AContext.Connection);
                  album >= 0 && !sources.contains(album))
                sources << album;
        return MoveTracksToAlbum(AAlbumID, ATracks, sources, AContext, moved.get());
      },
      int(ATracks.size()), AManagement, [moved] { FilesMoved(*moved); });
}

// Where a copy or a move takes its tracks, in the order the commands ask: the now-playing list's selected
// entries while it is in use and holds files; the file browser's own command while it is shown (AFileBrowser
// names it, empty: the file browser is passed over); else the album views' or the library list's selection.
enum class TTransferSource { Tracks, FileBrowser };

// ATracks is filled only when Tracks is returned. FileBrowser means the file browser has accepted
// the command itself, so the caller must do nothing more.
TTransferSource TransferSource(TActionDataModule &AActions, const QString &AFileBrowserAction,
                               QList<QPair<QString, int>> &ATracks)
{
  TToolCommandViews &views = ToolCommandViews();
  // The count is that of the whole list, not of its selection. A now-playing list with entries but
  // none selected therefore gives an empty result instead of falling through to the other views.
  if ((views.NowPlayingFocused() || views.MusicBrowserShown()) && views.NowPlayingCount() > 0) {
    ATracks = NavigationSources().NowPlayingSelectedFiles();
    return TTransferSource::Tracks;
  }
  // If the file browser doesn't carry out the action, control falls through to the selection
  // below.
  if (!AFileBrowserAction.isEmpty() && views.FileBrowserActive() &&
      views.ExecuteViewAction(TToolCommandView::FileBrowser, AFileBrowserAction))
    return TTransferSource::FileBrowser;
  ATracks = AActions.SelectedToolFiles(true);
  return TTransferSource::Tracks;
}

// The tracks a tool-window request of the file browser hands over: its files and, in Argument, their ids.
QList<QPair<QString, int>> RequestTracks(const TToolWindowRequest &ARequest)
{
  // Files and ids are matched by position, and a file without a matching id gets -1. Three files
  // with ids {12, 15} give 12, 15 and -1.
  const QVariantList ids = ARequest.Argument.toList();
  QList<QPair<QString, int>> tracks;
  for (int i = 0; i < ARequest.Files.size(); ++i)
    tracks.append({ARequest.Files[i], i < ids.size() ? ids[i].toInt() : -1});
  return tracks;
}

// The one track "Rename File..." renames: the now-playing list's while it is in use and holds files, the album
// details' while they are shown, else the active list's.
std::optional<TKVXTrack> TrackToRename()
{
  TToolCommandViews &views = ToolCommandViews();
  // The same test as in TransferSource, so renaming and transferring agree on when the now-playing
  // list is in use. With no track selected there, the result is empty and no other view is asked.
  if ((views.NowPlayingFocused() || views.MusicBrowserShown()) && views.NowPlayingCount() > 0)
    return NavigationSources().NowPlayingSelectedTrack();
  if (views.AlbumDetailsActive())
    return NavigationSources().AlbumDetailsSelectedTrack();
  return NavigationSources().SelectedTrack();
}

// The name typed for a file: each character a file name may not hold becomes "_", the old extension follows.
QString RenamedFileName(const QString &AAnswer, const QString &ASuffix)
{
  // Example: the answer "AC/DC: Live" with suffix "mp3" gives "AC_DC_ Live.mp3". Separators are
  // replaced too, so an answer cannot lead into another folder through them. A file without an
  // extension gets no trailing dot.
  QString name = AAnswer;
  for (const QChar c : QStringLiteral("\\/:*?\"<>|"))
    name.replace(c, QLatin1Char('_'));
  return ASuffix.isEmpty() ? name : name + QLatin1Char('.') + ASuffix;
}

// Renames the file within its own folder, then lets the library row, the play queue and the views
// follow in that order. An id of -1 stands for a file without a library row.
void RenameTrackTo(const QString &AFile, int AID, const QString &AAnswer, TTavrinDataModule *AData)
{
  const QFileInfo old(AFile);
  const QString renamed = old.dir().filePath(RenamedFileName(AAnswer, old.suffix()));
  // An answer that yields the same path ends here without a message or a refresh.
  if (renamed == AFile)
    return;
  // The callback lets the row follow the file. A file with no row needs nothing; one with a row
  // but no open library throws, so the missing update is not passed over silently.
  const TTrackRenameResult result = RenameTrackFile(AFile, renamed, [AID, AData](const QString &AOld, const QString &ANew) {
    if (AID == -1)
      return;
    if (!AData)
      throw std::runtime_error("the library is not open");
    AData->ChangeFilenames(AOld, ANew);
  });
  // The user gets the same general message for each failure; the specific reason, when there is
  // one, goes to the log only. Queue and views are left untouched.
  if (!result.Renamed) {
    if (!result.Error.isEmpty())
      AddToLog(QStringLiteral("Rename File: %1: %2").arg(AFile, result.Error), elWarning);
    MessageDlg(TTavrinTranslationEngine::GetInstance().MiscString(252), mtError, QMessageBox::Ok);
    return;
  }
  // The play queue names the file where it is now.
  if (IPLSDataModule *queue = Glo()->PLSDM())
    queue->FilesRenamed({{AFile, renamed}});
  BrowserEventManager().CastNotification(dvgRefreshViews, -1);
}

} // namespace

// Installs handlers that live on after this call. ADataModule is asked anew each time a command
// needs the library, while AManagement is kept as a plain pointer and must outlive the handlers.
void InstallFileTransferCommands(TActionDataModule &AActions, std::function<TTavrinDataModule *()> ADataModule,
                                 TManagementDataModule *AManagement, TTransferFolderChooser AChooseFolder)
{
  // The default chooser passes on only a confirmed, non-empty folder, so the callbacks below need
  // no test for a cancelled choice.
  if (!AChooseFolder)
    AChooseFolder = [](std::function<void(const QString &)> AChosen) {
      TBrowseForFolderForm::SelectFolder(QApplication::activeWindow(), QString(), true,
                                         [AChosen = std::move(AChosen)](bool AOk, const QString &AFolder) {
                                           if (AOk && !AFolder.isEmpty())
                                             AChosen(AFolder);
                                         });
    };
  // A QPointer becomes null when its object is destroyed, which is why handlers test it before
  // use, and again after a window that can stay open for a while.
  const QPointer<TActionDataModule> actions(&AActions);
  // With no files the folder is not asked for at all. The paths are copied into the callback, so a
  // selection changed while the chooser is open doesn't alter what is copied.
  const auto copyTracks = [AChooseFolder](const QList<QPair<QString, int>> &ATracks) {
    const QStringList files = FilesOf(ATracks);
    if (!files.isEmpty())
      AChooseFolder([files](const QString &AFolder) { CopyInto(files, AFolder); });
  };
  // The library is fetched once the folder has been chosen, not when the command starts, so the
  // move uses the module that is current at that moment.
  const auto moveTracks = [AChooseFolder, ADataModule, AManagement](const QList<QPair<QString, int>> &ATracks,
                                                                    bool AFromFileBrowser) {
    if (!ATracks.isEmpty())
      AChooseFolder([ATracks, ADataModule, AManagement, AFromFileBrowser](const QString &AFolder) {
        MoveInto(ATracks, AFolder, ADataModule ? ADataModule() : nullptr, AManagement, AFromFileBrowser);
      });
  };
  // Serves two actions. When the file browser takes the command over, its files come back through
  // the "CopyFiles" registration below, so nothing is copied here.
  const auto copyToFolder = [actions, copyTracks] {
    if (!actions || Refused(*actions, false))
      return;
    QList<QPair<QString, int>> tracks;
    if (TransferSource(*actions, QStringLiteral("CopyFilesAction"), tracks) == TTransferSource::Tracks)
      copyTracks(tracks);
  };
  AActions.SetHandler(AActions.actCopyFiles, copyToFolder);
  AActions.SetHandler(AActions.CopyFilesAction, copyToFolder);
  AActions.SetHandler(AActions.CopyToUserFolderAction, [actions] {
    if (!actions || Refused(*actions, false))
      return;
    QList<QPair<QString, int>> tracks;
    // The empty action name passes over the file browser, so the result can only be Tracks and
    // needs no test.
    TransferSource(*actions, QString(), tracks);
    const QStringList files = FilesOf(tracks);
    // Read on each use, so a changed preference applies at once. No folder set means the command
    // does nothing.
    const QString folder = Glo()->Reg()->PREFS_UserFolderPath();
    if (files.isEmpty() || folder.isEmpty())
      return;
    CopyInto(files, folder);
  });
  const auto moveToFolder = [actions, moveTracks] {
    if (!actions || Refused(*actions, true))
      return;
    QList<QPair<QString, int>> tracks;
    // The false marks the tracks as not coming from the file browser, so no file browser refresh
    // follows. Its own moves arrive through "MoveFiles" with true.
    if (TransferSource(*actions, QStringLiteral("MoveFilesAction"), tracks) == TTransferSource::Tracks)
      moveTracks(tracks, false);
  };
  AActions.SetHandler(AActions.actMoveFiles, moveToFolder);
  AActions.SetHandler(AActions.MoveFilesAction, moveToFolder);
  // The lists' delete key: the now-playing list and the file browser take their selection off their lists, the
  // album browser and the library list remove what they show.
  AActions.SetHandler(AActions.GenericDeleteAction, [actions] {
    if (!actions || !actions->CommandAllowed(false))
      return;
    TToolCommandViews &views = ToolCommandViews();
    // The order decides who gets the key: the now-playing list wins over the file browser, which
    // wins over the album browser. With none of them in use, the key acts only if something is
    // selected.
    if ((views.NowPlayingFocused() || views.MusicBrowserShown()) && views.NowPlayingCount() > 0) {
      views.ExecuteViewAction(TToolCommandView::NowPlaying, QStringLiteral("RemoveSelectedAction"));
    } else if (views.FileBrowserActive()) {
      views.ExecuteViewAction(TToolCommandView::FileBrowser, QStringLiteral("RemoveAction"));
    } else if (Glo()->ActiveSubView() == bsvAlbumBrowser) {
      BrowserEventManager().CastNotification(albDeleteNotify, -1);
    } else if (TSelectionManager::GetInstance().SelectedCount() > 0) {
      BrowserEventManager().CastNotification(dvgDeleteNotify, -1);
    }
  });
  // "Explore Source Folder...": the selected track's folder (the file browser's own while it is shown) in the
  // desktop's file manager.
  AActions.SetHandler(AActions.BrowseSourceFolderAction, [] {
    QString folder;
    // While the file browser is shown, a selected track is not considered, even if the browser's
    // path is empty. An empty folder opens nothing.
    if (ToolCommandViews().FileBrowserActive())
      folder = NavigationSources().FileBrowserPath();
    else if (const std::optional<TKVXTrack> track = NavigationSources().SelectedTrack())
      folder = track->Path();
    if (!folder.isEmpty())
      TZ9Global::ExploreFolder(folder);
  });
  // "Rename File...": the new name asked for in a box of its own (no waiting loop); the extension stays.
  AActions.SetHandler(AActions.RenameListviewFileAction, [actions, ADataModule] {
    const std::optional<TKVXTrack> track = TrackToRename();
    if (!actions || !track || track->FileName().isEmpty())
      return;
    // Path and id are copied out now because the box outlives this handler; the rename applies to
    // this track even if the selection changes meanwhile.
    const QString file = TSelectionManager::FullPath(*track);
    const int id = track->ID;
    const QString suffix = QFileInfo(file).suffix();
    QString proposed = track->FileName();
    if (!suffix.isEmpty())
      proposed.remove(QLatin1Char('.') + suffix);
    auto *box = new QInputDialog(QApplication::activeWindow());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("RenameFileBox"));
    // The action's text serves as title without its dots, so "Rename File..." becomes "Rename
    // File".
    box->setWindowTitle(actions->RenameListviewFileAction->text().remove(QStringLiteral("...")));
    box->setLabelText(TTavrinTranslationEngine::GetInstance().MiscString(152));
    box->setTextValue(proposed);
    // The signal comes only when the box is accepted, so cancelling renames nothing; an empty
    // answer is ignored as well.
    QObject::connect(box, &QInputDialog::textValueSelected, box, [file, id, ADataModule](const QString &AAnswer) {
      if (!AAnswer.isEmpty())
        RenameTrackTo(file, id, AAnswer, ADataModule ? ADataModule() : nullptr);
    });
    box->open();
  });
  // The file browser's own "Folder (Copy)..." and "Folder (Move)..." (its guard asked): its selected files; after
  // a move it shows its folder again.
  RegisterToolWindow(QStringLiteral("CopyFiles"), [copyTracks](const TToolWindowRequest &ARequest) {
    copyTracks(RequestTracks(ARequest));
    return false;
  });
  RegisterToolWindow(QStringLiteral("MoveFiles"), [moveTracks](const TToolWindowRequest &ARequest) {
    // Only the busy states are asked here. The true makes the finishing step refresh the file
    // browser.
    if (!BusyForMove())
      moveTracks(RequestTracks(ARequest), true);
    return false;
  });

  AActions.SetMoveItemsToAlbum([actions, AManagement](int AAlbumID) {
    if (!actions || Refused(*actions, true))
      return;
    // The question comes after the guards, so nobody confirms a move that would be refused, and
    // the selection is read after the answer.
    if (!DSAConfirm(TTavrinTranslationEngine::GetInstance().AlbumViewString(37),
                    QStringLiteral("Album Browser Move Items")))
      return;
    const QList<QPair<QString, int>> tracks = SelectedTracks();
    if (tracks.isEmpty()) {
      MessageDlg(TTavrinTranslationEngine::GetInstance().MiscString(63), mtInformation, QMessageBox::Ok);
      return;
    }
    // No source albums are passed, so the run works them out from the tracks' rows.
    MoveIntoAlbum(AAlbumID, tracks, AManagement);
  });
  // An album dropped on another: all its tracks into that album.
  AActions.SetMoveAlbumToAlbum([actions, AManagement](int AAlbumID, int ASourceAlbumID) {
    // An album dropped on itself is left alone before any guard can show a message.
    if (!actions || AAlbumID == ASourceAlbumID || Refused(*actions, true))
      return;
    QList<QPair<QString, int>> tracks;
    // A missing module or a failed query leads to the "no tracks" message below if nothing was
    // collected; a failure is logged as well.
    if (TManagementDataModule *module = AManagement)
      try {
        QStringList files;
        TIntegerList ids;
        module->GetFileListForAlbum(ASourceAlbumID, files, ids);
        // Stops at the shorter of the two lists, so a path is never paired with an id that isn't
        // there.
        for (int i = 0; i < files.size() && i < ids.Count(); ++i)
          tracks.append({files[i], ids[i]});
      } catch (const std::exception &e) {
        AddToLog(QStringLiteral("Moving an album's tracks: %1").arg(QString::fromUtf8(e.what())), elError);
      }
    if (tracks.isEmpty()) {
      MessageDlg(TTavrinTranslationEngine::GetInstance().MiscString(63), mtInformation, QMessageBox::Ok);
      return;
    }
    // The source is known here, so it is given directly and the lookup for each row is skipped.
    MoveIntoAlbum(AAlbumID, tracks, AManagement, {ASourceAlbumID});
  });
  // "Existing Album (Move)...": the selected tracks into the album the user picks, after the question.
  AActions.SetHandler(AActions.MoveToAlbumAction, [actions] {
    if (!actions)
      return;
    if (TTavrinSession::GetInstance()->DeviceSyncRunning()) {
      MessageDlg(TTavrinTranslationEngine::GetInstance().DeviceSyncString(35), mtError, QMessageBox::Ok);
      return;
    }
    if (Refused(*actions, true))
      return;
    // Checked before the album window opens, so the user isn't asked to pick an album for an empty
    // selection.
    if (SelectedTracks().isEmpty()) {
      MessageDlg(TTavrinTranslationEngine::GetInstance().MiscString(63), mtInformation, QMessageBox::Ok);
      return;
    }
    // The choice arrives in a callback, possibly after the actions module has gone, hence the
    // second test. A negative id is treated like a cancelled choice.
    TSelectAlbumBaseForm::GetAlbumID(QApplication::activeWindow(), nullptr, true, false, QString(),
                                     [actions](bool AOk, int AAlbumID) {
                                       if (AOk && AAlbumID >= 0 && actions)
                                         actions->DoMoveItemsToAlbum(AAlbumID);
                                     });
  });
}

void CopyFilesIntoFolder(const QStringList &AFiles, const QString &AFolder)
{
  if (!AFiles.isEmpty())
    CopyInto(AFiles, AFolder);
}

// Takes bare paths without ids. With no files or in a busy state it returns early and AMovedFiles
// is never called, so a caller must not wait for it.
void MoveFilesIntoFolder(const QStringList &AFiles, const QString &AFolder, TManagementDataModule *AManagement,
                         std::function<void(const QHash<QString, QString> &)> AMovedFiles)
{
  if (AFiles.isEmpty() || BusyForMove())
    return;
  // Read before the run starts and handed in by value. Unlike in MoveInto, the folder's volume is
  // not worked out here but within the run.
  const int configured = DatabaseSettings().ActiveAddVolumeID();
  auto moved = std::make_shared<QHash<QString, QString>>();
  // Set by the run when the folder has no volume and read in the finishing callback, where the
  // message is shown.
  auto noVolume = std::make_shared<bool>(false);
  StartDirectRun(
      [AFiles, AFolder, configured, moved, noVolume](const TTagUpdateContext &AContext) {
        const TTrackTransferResult result = MoveFilesToFolder(AFiles, AFolder, configured, AContext.Connection, *noVolume,
                                                              TransferProgress(AContext, int(AFiles.size())));
        *moved = result.Moved;
        return TransferOutcomes(result);
      },
      int(AFiles.size()), AManagement,
      [moved, noVolume, AMovedFiles] {
        if (*noVolume)
          MessageDlg(TTavrinTranslationEngine::GetInstance().ActionDMString(1), mtError, QMessageBox::Ok);
        // Lists and queue are corrected before the caller's callback runs, so it finds them up to
        // date. The map it gets can be empty when no file moved.
        FilesMoved(*moved);
        if (AMovedFiles)
          AMovedFiles(*moved);
      });
}

} // namespace tavrin
