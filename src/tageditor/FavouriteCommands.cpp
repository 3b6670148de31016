/*
 * Binds six menu actions to one shared handler body that differs only in the captured kind and
 * flag. When triggered, it turns the current selection into track, album or artist ids and passes
 * them with the flag to SetFavourites.
 */
#include "tageditor/FavouriteCommands.h"

#include "database/DatabaseCommandHelper.h"
#include "ui/forms/MessageBoxes.h"
#include "tags/ToolFileList.h"
#include "libraryupdate/ManagementDataModule.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "core/events/TavrinBaseEventManager.h"
#include "foundation/IntegerList.h"
#include "foundation/Journal.h"
#include "shell/commands/ActionDataModule.h"
#include "viewkit/selection/SelectionManager.h"

#include <QAction>
#include <QDir>
#include <QInputDialog>
#include <QPointer>

namespace tavrin {

void InstallFavouriteCommands(TActionDataModule &AActions)
{
  // The handler runs long after this function has returned, so it captures by value and holds the
  // module through a QPointer, which reads as null once the module is destroyed.
  const QPointer<TActionDataModule> actions(&AActions);
  const auto install = [&](QAction *AAction, favourites::TKind AKind, bool AFavourite) {
    AActions.SetHandler(AAction, [actions, AKind, AFavourite] {
      if (!actions || !actions->CommandAllowed(false))
        return;
      const TSelectionManager &selection = TSelectionManager::GetInstance();
      TIntegerList ids;
      try {
        // Leased before the ids are collected because the artist lookup needs a connection too;
        // SetFavourites then works on the same one.
        TConnectionLease con = TDatabaseCommandHelper::UseConnection(nullptr);
        switch (AKind) {
        case favourites::TKind::Track:
          selection.GetSelectedIDList(ids, false);
          break;
        case favourites::TKind::Album:
          selection.GetDistinctAlbumIDs(ids, true);
          break;
        case favourites::TKind::Artist:
          selection.GetDistinctArtistIDs(ids, true, con.Get());
          break;
        }
        SetFavourites(*con, AKind, ids, AFavourite);
      } catch (const std::exception &e) {
        // Failures end here as a log entry, since an exception must not travel out through Qt's
        // event handling.
        AddToLog(QStringLiteral("Favourites: ") + QString::fromUtf8(e.what()), elError);
      }
    });
  };
  install(AActions.AddToFavoutiresAction, favourites::TKind::Track, true);
  install(AActions.RemoveTrackFromFavAction, favourites::TKind::Track, false);
  install(AActions.AddAlbumToFavAction, favourites::TKind::Album, true);
  install(AActions.RemoveAlbumFromFavAction, favourites::TKind::Album, false);
  install(AActions.AddArtistToFavAction, favourites::TKind::Artist, true);
  install(AActions.RemoveArtistFromFavAction, favourites::TKind::Artist, false);
}

} // namespace tavrin
