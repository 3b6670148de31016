/*
 * Builds playlist submenus whose items look up the data module and ask for permission when
 * clicked, not when the menu is filled. An album's new-playlist item works differently: it lays
 * the tracks in the one list behind PendingAlbumTracks, triggers the view's own command and
 * empties the list again.
 */
#include "playlists/PanelPlaylistMenusFiller.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseCommandHelper.h"
#include "services/playlists/PLSDataModule.h"
#include "playlists/views/PlaylistMenus.h"
#include "shell/commands/ActionDataModule.h"

#include <QMenu>

namespace tavrin {

namespace {

bool PanelPlaylistCommandAllowed()
{
  // With no action module there is nothing to refuse the command, so it counts as allowed.
  TActionDataModule *actions = TActionDataModule::Instance();
  return !actions || actions->CommandAllowed(false);
}

} // namespace

QList<int> &PendingAlbumTracks()
{
  static QList<int> tracks;
  return tracks;
}

void TPanelPlaylistMenusFiller::Fill(QMenu &AAddTo, QMenu &APlay, QMenu &APlaySmart, const QString &APlayingFile)
{
  // The callbacks hold a copy of the source function instead of this, so they do not depend on the
  // filler when a click comes.
  const auto module = FModule;
  TActionDataModule *actions = TActionDataModule::Instance();
  QAction *newPlaylist = actions ? actions->FindAction(QStringLiteral("AddToNewPlaylistIPAction")) : nullptr;
  if (TAdoConnection *con = TDatabaseCommandHelper::MainConnection())
    PlaylistMenus::BuildPlaylistMenus(
      &AAddTo, &APlay, newPlaylist, *con,
      [module, APlayingFile](int AID) {
        TPLSDataModule *m = module ? module() : nullptr;
        if (m && !APlayingFile.isEmpty() && PanelPlaylistCommandAllowed())
          m->AddFilesToPlaylistFromFileList(
              AID, {APlayingFile}, [AID] { BrowserEventManager().CastNotification(cbfPlaylistUpdated, AID); });
      },
      [module](int AID) {
        if (TPLSDataModule *m = module ? module() : nullptr; m && PanelPlaylistCommandAllowed())
          PlaylistMenus::PlayPlaylist(*m, AID);
      });
  APlaySmart.clear();
  // A submenu that got no entries is greyed out instead of opening empty.
  APlaySmart.setEnabled(PlaylistMenus::FillSmartPlaylistMenu(
                          &APlaySmart, Glo()->GetSmartPlaylistsTemplatePath(), [module](const QString &AFile) {
                            if (TPLSDataModule *m = module ? module() : nullptr; m && PanelPlaylistCommandAllowed())
                              PlaylistMenus::PlaySmartPlaylist(*m, *Glo()->Session(), AFile);
                          }) > 0);
}

void TPanelPlaylistMenusFiller::FillAlbum(QMenu &AAddTo, const QString &ANewAction,
                                          const std::function<QList<int>()> &ATracks)
{
  TActionDataModule *actions = TActionDataModule::Instance();
  TAdoConnection *con = TDatabaseCommandHelper::MainConnection();
  QAction *viewNew = actions ? actions->FindAction(ANewAction) : nullptr;
  // Without a connection or the view's command the menu stays as it was.
  if (!con || !viewNew)
    return;
  // A separate item borrows the text, because the view's own action placed here would run with no
  // tracks set.
  auto *newItem = new QAction(viewNew->text(), &AAddTo);
  QObject::connect(newItem, &QAction::triggered, viewNew, [viewNew, ATracks] {
    // The list must be filled before the trigger, whose handlers read it, and emptied after it, or
    // a later run of the command would find these tracks.
    PendingAlbumTracks() = ATracks();
    viewNew->trigger();
    PendingAlbumTracks().clear();
  });
  const auto module = FModule;
  PlaylistMenus::BuildPlaylistMenus(
    &AAddTo, nullptr, newItem, *con,
    [module, ATracks](int AID) {
      if (TPLSDataModule *m = module ? module() : nullptr; m && PanelPlaylistCommandAllowed())
        m->AddItemsToPlaylistFromIDList(AID, ATracks());
    },
    {});
}

} // namespace tavrin
