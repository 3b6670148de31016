#include "playlists/views/PlaylistCommands.h"

#include "viewkit/menus/MenuItems.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseCommandHelper.h"
#include "services/playlists/PLSDataModule.h"
#include "services/playlists/PlaylistIO.h"
#include "playlists/autoenqueue/AutoEnqueueForms.h"
#include "playlists/PanelPlaylistMenusFiller.h"
#include "playlists/nowplaying/NowPlayingFrame.h"
#include "playlists/views/ImportPlaylistsDialog.h"
#include "playlists/views/NewPlaylistDialog.h"
#include "playlists/views/PlaylistChooser.h"
#include "playlists/views/PlaylistExport.h"
#include "shell/commands/ToolWindows.h"
#include "playlists/views/PlaylistImport.h"
#include "playlists/views/PlaylistMenus.h"
#include "playlists/views/TrackPicker.h"
#include "database/explorer/MusicLibraryTypes.h"
#include "tags/ToolFileList.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/NavigationSources.h"
#include "shell/mainwindow/BrowserViewFrame.h"
#include "tags/ToolFileList.h"
#include "viewkit/menus/DatabaseListMenus.h"
#include "viewkit/selection/SelectionManager.h"
#include "ui/forms/MessageBoxes.h"

#include <QApplication>
#include <QFileDialog>
#include <QMenu>

#include <utility>

namespace tavrin {

void InstallPlaylistCommands(TActionDataModule &AActions, std::function<TPLSDataModule *()> AModule)
{
  TActionDataModule *actions = &AActions;
  const auto on = [actions](const char *AName, std::function<void()> ARun) {
    if (QAction *a = actions->FindAction(QString::fromLatin1(AName)))
      actions->SetHandler(a, std::move(ARun));
  };
  const auto text = [](int ANumber) { return TTavrinTranslationEngine::GetInstance().ActionDMString(ANumber); };
  // The views' "Export Playlist..." of a statement's tracks (the music explorer's nodes): the export dialog, then
  // the file written.
  RegisterToolWindow(QStringLiteral("PlaylistExport"), [](const TToolWindowRequest &ARequest) {
    const TSQLCondition statement = StatementOfRequest(ARequest);
    if (!statement.IsEmpty())
      PlaylistExport::ExportPlaylistUsingSQL(statement);
    return false;
  });

  // The choosers other windows open (the device synchronisation's items, the burners' compilations): the
  // checked playlists as [name, id] pairs, or in the mode "Files" the files of the one playlist chosen; one smart
  // playlist as [file, name]; the library picker's [folders, files].
  RegisterToolWindow(QStringLiteral("PlaylistChooser"), [AModule](const TToolWindowRequest &ARequest) {
    TPLSDataModule *module = AModule ? AModule() : nullptr;
    if (ARequest.Mode == QLatin1String("Files")) {
      QString name;
      int id = -1;
      if (!module || !TSelectPlaylistForm::SelectPlaylist(module, name, id))
        return false;
      QStringList files;
      module->GetAllFilesInPlaylist(id, files);
      if (ARequest.Answer)
        ARequest.Answer(files);
      return true;
    }
    QStringList names;
    QList<int> ids;
    if (!TSelectPlaylistForm::SelectPlaylistMulti(module, names, ids))
      return false;
    QVariantList chosen;
    for (int i = 0; i < names.size() && i < ids.size(); ++i)
      chosen << QVariant(QVariantList{names[i], ids[i]});
    if (ARequest.Answer)
      ARequest.Answer(chosen);
    return true;
  });
  RegisterToolWindow(QStringLiteral("SmartPlaylistChooser"), [AModule](const TToolWindowRequest &ARequest) {
    QString file, name;
    if (!TSelectPlaylistForm::SelectSmartPlaylist(AModule ? AModule() : nullptr, file, name))
      return false;
    if (ARequest.Answer)
      ARequest.Answer(QVariantList{file, name});
    return true;
  });
  // With a mask as the Argument ("*.mp3;*.wma;") the picker shows those files and answers the selected tracks'
  // files, the files chosen outside the library or the one folder chosen; without, every checked node.
  RegisterModelessToolWindow(QStringLiteral("LibraryTrackPicker"), [](const TToolWindowRequest &ARequest) {
    if (const QString mask = ARequest.Argument.toString(); !mask.isEmpty()) {
      const auto done = [ARequest](const TSelectDBTrackForm::TPicked &APicked) {
        const bool accepted = APicked.Type != TSelectDBTrackForm::stCancel;
        const QStringList folders =
            APicked.Type == TSelectDBTrackForm::stFolder ? QStringList{APicked.Folder} : QStringList();
        if (accepted && ARequest.Answer)
          ARequest.Answer(QVariantList{folders, APicked.Files});
        if (ARequest.Finished)
          ARequest.Finished(accepted, TToolFileList());
      };
      TSelectDBTrackForm::SelectTracks(mask, true, ARequest.Owner, done);
      return true;
    }
    TSelectDBTrackForm::SelectTracksEx(ARequest.Owner, [ARequest](bool AAccepted, const QList<TSelectResultItem> &AItems) {
      QStringList folders, files;
      for (const TSelectResultItem &item : AItems)
        (item.IsDir ? folders : files) << item.Filename;
      if (AAccepted && ARequest.Answer)
        ARequest.Answer(QVariantList{folders, files});
      if (ARequest.Finished)
        ARequest.Finished(AAccepted, TToolFileList());
    });
    return true;
  });
  // One library track picked for another subsystem's window (the play-data import's "Select Track..."), opened on
  // the text of the request's Argument as a title: the chosen track is the one item of the finished list.
  RegisterModelessToolWindow(QStringLiteral("SelectDBTrack"), [](const TToolWindowRequest &ARequest) {
    TSelectDBTrackForm::SelectTrack(ARequest.Argument.toString(), mltTitle, ARequest.Owner,
                                    [finished = ARequest.Finished](int AID) {
                                      TToolFileList chosen;
                                      if (AID != -1)
                                        chosen.AddFile(QString(), AID, false);
                                      if (finished)
                                        finished(AID != -1, chosen);
                                    });
    return true;
  });

  on("ConfigureAutoEnqueueAction", [AModule] {
    const TPLSDataModule *module = AModule ? AModule() : nullptr;
    if (TAdoConnection *con = TDatabaseCommandHelper::MainConnection())
      TPlaylistAutoEnqueueForm::ChangeAutoEnqueue(*con, module ? module->Player() : nullptr);
  });
  on("EnqueueRandomAction", [actions, AModule] {
    TPLSDataModule *module = AModule();
    TAdoConnection *con = TDatabaseCommandHelper::MainConnection();
    if (!module || !con || !actions->CommandAllowed(false))
      return;
    TSQLCondition sql;
    int tracks = 0;
    if (TRandomSongSelectionForm::SelectRandomSongs(*con, sql, tracks))
      module->AddRandomTracks(sql, tracks, false);
  });
  on("EnqueueSimiliarAction", [actions, AModule] {
    TPLSDataModule *module = AModule();
    if (!module || !actions->CommandAllowed(false))
      return;
    int id = -1;
    if (ITrackSelection *selection = module->TrackSelection())
      for (const TTrackSelectionNode &node : selection->Nodes(true))
        if (node.Kind == 0 && id == -1)
          id = node.Track.ID;
    if (id == -1)
      return;
    TSQLCondition sql;
    int tracks = 0;
    if (TEnqueueSimiliarForm::SelectRandomSongs(sql, tracks, id) && module->AddRandomTracks(sql, tracks, true) < 1)
      DSAInform(Glo()->TM() ? Glo()->TM()->MiscString(132) : QString(), mtInformation,
                QStringLiteral("ActivePlaylist No Similiar Tracks"));
  });
  // The tracks of the track list shown: the album details' selected tracks or the thumbnails' selected albums in
  // their modes, else the library list's selection. Only that one source: the library list keeps its selection
  // behind the album views, and adding it too put tracks the user did not choose into the playlist.
  const auto addSelection = [](TPLSDataModule &AModule, int APlaylistID) {
    switch (TTavrinSession::GetInstance()->TracklistViewMode()) {
    case tvmAlbumDetails:
      AModule.AddItemsToPlaylistFromIDList(APlaylistID, NavigationSources().AlbumDetailsSelectedTrackIDs());
      break;
    case tvmThumbnails:
      AModule.AddItemsToPlaylistFromIDList(APlaylistID, NavigationSources().ThumbnailSelectedTrackIDs());
      break;
    default:
      AModule.AddItemsToPlaylistFromListViewEx(APlaylistID);
      break;
    }
  };
  // Add to New Playlist: the new-playlist dialog, a playlist at the top level, then AAdd puts the tracks in.
  const auto toNewPlaylist = [actions, AModule](const std::function<void(TPLSDataModule &, int)> &AAdd) {
    TPLSDataModule *module = AModule();
    if (!module || !actions->CommandAllowed(false))
      return;
    QString name, comment;
    if (TNewPlaylistDialogBaseForm::NewPlaylist(*module, name, comment, false) != QDialog::Accepted)
      return;
    const int id = module->CreateNewPlaylist(name, comment, QString(), -1);
    AAdd(*module, id);
    ApplicationEventManager().CastNotification(plNewPlaylistCreated, id);
  };
  on("AddToNewPlaylistAction", [toNewPlaylist, addSelection] { toNewPlaylist(addSelection); });
  // The album views': the album of the view whose menu item ran the command.
  for (const char *name : {"AddToNewPlaylistABAction", "AddToNewPlaylistADAction", "AddToNewPlaylistATAction",
                           "AddToNewPlaylistCFAction"})
    on(name, [toNewPlaylist] {
      const QList<int> ids = std::exchange(PendingAlbumTracks(), {});
      if (!ids.isEmpty())
        toNewPlaylist([ids](TPLSDataModule &AModule, int AID) { AModule.AddItemsToPlaylistFromIDList(AID, ids); });
    });
  // The player panel's: the playing entry.
  on("AddToNewPlaylistIPAction", [toNewPlaylist] {
    toNewPlaylist([](TPLSDataModule &AModule, int AID) { AModule.AddNowPlayingItemToPlaylist(AID); });
  });
  // The play queue's: its selected files.
  on("AddToNewPlaylistAPAction", [toNewPlaylist] {
    if (TNowPlayingFrame *queue = TNowPlayingFrame::ActiveQueue())
      toNewPlaylist([files = queue->SelectedFilenames()](TPLSDataModule &AModule, int AID) {
        AModule.AddFilesToPlaylistFromFileList(AID, files);
      });
  });
  on("ImportPlaylistsAction", [actions, AModule, text] {
    TPLSDataModule *module = AModule();
    if (!module || !actions->CommandAllowed(false))
      return;
    if (Glo()->Session()->AddingFiles()) {
      MessageDlg(text(4), mtInformation, QMessageBox::Ok);
      return;
    }
    TImportPlaylistsForm::ImportPlaylists(*module, [] { BrowserEventManager().CastNotification(dvgRefreshViews, -1); });
  });
  on("AddFilesToPLSAction", [] { BrowserEventManager().CastNotification(plsAddFiles, -1); });
  on("actExportPlaylist", [actions] {
    if (!actions->CommandAllowed(false))
      return;
    // The play queue's own export while it has the focus.
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
      if (auto *queue = dynamic_cast<TNowPlayingFrame *>(w)) {
        if (QAction *own = queue->Action(QStringLiteral("ExportPlaylistAction")); own && queue->Queue().EntryCount() > 0)
          own->trigger();
        return;
      }
    TSelectionManager &selection = TSelectionManager::GetInstance();
    if (!selection.VirtualStringTree() || !selection.SelectListViewItemsEx(true, true, true, true, true))
      return;
    int type = 0;
    bool extended = false, relative = false;
    const QString file = PlaylistExport::AskExportFile(selection.SelectedFilename(), type, extended, relative);
    if (file.isEmpty())
      return;
    const std::unique_ptr<TPlaylistIOClass> writer = PlaylistExport::MakeWriter(type, extended, relative);
    selection.GetSelectedListForExport(*writer, Glo()->Reg()->PLSE_ExtendedFormat());
    writer->SaveFile(file);
  });
  on("ExportPlaylistsAction", [actions, AModule] {
    if (TPLSDataModule *module = AModule(); module && actions->CommandAllowed(false))
      TSelectPlaylistForm::ExportPlaylists(*module);
  });
  on("ExportSMPsAction", [actions, AModule] {
    if (TPLSDataModule *module = AModule(); module && actions->CommandAllowed(false))
      TSelectPlaylistForm::ExportSmartPlaylists(*module);
  });

  // The playlist menus, built from the database and the smart-playlist folder each time they open.
  const auto addTo = [actions, AModule, addSelection](int AID) {
    if (TPLSDataModule *module = AModule(); module && actions->CommandAllowed(false))
      addSelection(*module, AID);
  };
  const auto play = [actions, AModule](int AID) {
    if (TPLSDataModule *module = AModule(); module && actions->CommandAllowed(false))
      PlaylistMenus::PlayPlaylist(*module, AID);
  };
  const auto playSmart = [actions, AModule](const QString &AFile) {
    if (TPLSDataModule *module = AModule(); module && actions->CommandAllowed(false))
      PlaylistMenus::PlaySmartPlaylist(*module, *Glo()->Session(), AFile);
  };
  SetTrackListSubmenuFiller(QStringLiteral("AddToPlaylistTBXSubmenuItem"), [actions, addTo](QMenu &AMenu) {
    if (TAdoConnection *con = TDatabaseCommandHelper::MainConnection())
      PlaylistMenus::BuildPlaylistMenus(&AMenu, nullptr, actions->FindAction(QStringLiteral("AddToNewPlaylistAction")),
                                        *con, addTo, {});
  });
  // The view toolbar's Playlists button: "Add To Playlist" and "Play Playlist", built each time its menu opens.
  if (QAction *button = actions->FindAction(QStringLiteral("PlaylistsFakeAction")); button && !button->menu()) {
    auto *menu = new QMenu;
    menu->setObjectName(QStringLiteral("PlaylistsToolbarMenu"));
    QMenu *add = menu->addMenu(QStringLiteral("Add To Playlist"));
    add->setObjectName(QStringLiteral("ToolbarAddToPlaylistMenu"));
    QMenu *playMenu = menu->addMenu(QStringLiteral("Play Playlist"));
    playMenu->setObjectName(QStringLiteral("ToolbarPlayPlaylistMenu"));
    QObject::connect(menu, &QMenu::aboutToShow, menu, [actions, add, playMenu, addTo, play] {
      if (TAdoConnection *con = TDatabaseCommandHelper::MainConnection())
        PlaylistMenus::BuildPlaylistMenus(add, playMenu, actions->FindAction(QStringLiteral("AddToNewPlaylistAction")),
                                          *con, addTo, play);
    });
    button->setMenu(menu);
    QObject::connect(button, &QObject::destroyed, [menu] { delete menu; });
  }
  // The main menu's Playlists: its submenus filled as it opens.
  SetBrowserMenuFiller(QStringLiteral("MainMenuPlaylistsTBXSubmenuItem"), [actions, addTo, play,
                                                                           playSmart](QMenu &APlaylists) {
    TAdoConnection *con = TDatabaseCommandHelper::MainConnection();
    const auto sub = [&APlaylists](const char *AName) {
      return APlaylists.findChild<QMenu *>(QLatin1String(AName), Qt::FindDirectChildrenOnly);
    };
    QMenu *add = sub("AddToPlaylisTSpTBXSubmenuItem");
    QMenu *playMenu = sub("PlayPlaylistsTBXSubmenuItem");
    QMenu *smart = sub("PlaySmartPlaylisTSpTBXSubmenuItem");
    if (!con || !add || !playMenu || !smart)
      return;
    PlaylistMenus::BuildPlaylistMenus(add, playMenu, actions->FindAction(QStringLiteral("AddToNewPlaylistAction")), *con,
                                      addTo, play);
    const QString caption = TTavrinTranslationEngine::GetInstance().GetSectionString(QStringLiteral("PlaylistDetails"), 3);
    if (!caption.isEmpty())
      playMenu->setTitle(caption);
    smart->clear();
    smart->setEnabled(PlaylistMenus::FillSmartPlaylistMenu(smart, Glo()->GetSmartPlaylistsTemplatePath(), playSmart) > 0);
  });
}

} // namespace tavrin
