#include "playlists/views/PlaylistCommands.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseCommandHelper.h"
#include "playlists/PLSDataModule.h"
#include "playlists/autoenqueue/AutoEnqueueForms.h"
#include "playlists/views/NewPlaylistDialog.h"
#include "playlists/views/PlaylistImport.h"
#include "shell/commands/ActionDataModule.h"
#include "ui/forms/MessageBoxes.h"

#include <QFileDialog>

namespace tavrin {

void InstallPlaylistCommands(TActionDataModule &AActions, std::function<TPLSDataModule *()> AModule)
{
  TActionDataModule *actions = &AActions;
  const auto on = [actions](const char *AName, std::function<void()> ARun) {
    if (QAction *a = actions->FindAction(QString::fromLatin1(AName)))
      actions->SetHandler(a, std::move(ARun));
  };
  const auto text = [](int ANumber) { return TTavrinTranslationEngine::GetInstance().ActionDMString(ANumber); };

  on("ConfigureAutoEnqueueAction", [] {
    if (TAdoConnection *con = TDatabaseCommandHelper::MainConnection())
      TPlaylistAutoEnqueueForm::ChangeAutoEnqueue(*con);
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
      DSAMessageDlgEx(Glo()->TM() ? Glo()->TM()->MiscString(132) : QString(), mtInformation, QMessageBox::Ok,
                      QMessageBox::Ok, QStringLiteral("ActivePlaylist No Similiar Tracks"), DSADefaultStorage());
  });
  on("AddToNewPlaylistAction", [actions, AModule] {
    TPLSDataModule *module = AModule();
    if (!module || !actions->CommandAllowed(false))
      return;
    QString name, comment;
    if (TNewPlaylistDialogBaseForm::NewPlaylist(*module, name, comment, false) != QDialog::Accepted)
      return;
    const int id = module->CreateNewPlaylist(name, comment, QString(), -1);
    // The database list's selection: the album views that would come first are not built.
    module->AddItemsToPlaylistFromListViewEx(id);
    ApplicationEventManager().CastNotification(plNewPlaylistCreated, id);
  });
  on("ImportPlaylistsAction", [actions, AModule, text] {
    TPLSDataModule *module = AModule();
    if (!module || !actions->CommandAllowed(false))
      return;
    if (Glo()->Session()->AddingFiles()) {
      MessageDlg(text(4), mtInformation, QMessageBox::Ok);
      return;
    }
    if (Glo()->CheckIfJobsAreRunning(false, true, true, false, true)) {
      MessageDlg(text(3), mtInformation, QMessageBox::Ok);
      return;
    }
    const QStringList files = QFileDialog::getOpenFileNames(
        nullptr, QStringLiteral("Select which playlists you would like to add"), QString(),
        QStringLiteral("All Playlists (*.m3u *.pls);;M3U Playlists (*.m3u);;PLS Playlists (*.pls)"));
    if (files.isEmpty())
      return;
    // The importer outlives this call while the add-files jobs run.
    auto importer = std::make_shared<TPlaylistImporter>(*module);
    importer->Import(files, {}, [importer](const QList<TPlaylistImportResult> &) {
      BrowserEventManager().CastNotification(dvgRefreshViews, -1);
    });
  });
  on("AddFilesToPLSAction", [] { BrowserEventManager().CastNotification(plsAddFiles, -1); });
}

} // namespace tavrin
