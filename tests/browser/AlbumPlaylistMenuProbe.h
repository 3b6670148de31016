#pragma once

#include "viewkit/menus/MenuItems.h"

#include <QMenu>
#include <QString>

namespace tavrin {

// Stands in for the playlists' filler of an album menu's "Add to Playlist": opens the submenu of AAlbumMenu and
// keeps what the view handed over; the filler goes with the probe.
struct TAlbumPlaylistMenuProbe
{
  explicit TAlbumPlaylistMenuProbe(QMenu *AAlbumMenu)
  {
    SetAlbumPlaylistMenuFiller([this](QMenu &, const QString &ANewAction, const TAlbumTracks &ATracks) {
      NewAction = ANewAction;
      Tracks = ATracks;
    });
    if (auto *add = AAlbumMenu->findChild<QMenu *>(QStringLiteral("AddToPlaylistAlbumTBXSubmenuItem"))) {
      Parent = add->parent()->objectName();
      Q_EMIT add->aboutToShow();
    }
  }
  ~TAlbumPlaylistMenuProbe() { SetAlbumPlaylistMenuFiller(nullptr); }
  QString Parent, NewAction;
  TAlbumTracks Tracks;
};

} // namespace tavrin
