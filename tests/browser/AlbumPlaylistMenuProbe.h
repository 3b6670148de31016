#pragma once

#include "shell/views/ViewContext.h"
#include "viewkit/menus/MenuItems.h"

#include <QMenu>
#include <QString>

namespace tavrin {

// Stands in for the playlists' filler of an album menu's "Add to Playlist", as the play queue's context for the
// probe's lifetime: opens the submenu of AAlbumMenu and keeps what the view handed over.
struct TAlbumPlaylistMenuProbe : IPlayQueueContext, IPanelPlaylistMenus
{
  explicit TAlbumPlaylistMenuProbe(QMenu *AAlbumMenu) : Registration(QLatin1String(PlayQueueContextName), *this)
  {
    if (auto *add = AAlbumMenu->findChild<QMenu *>(QStringLiteral("AddToPlaylistAlbumTBXSubmenuItem"))) {
      Parent = add->parent()->objectName();
      Q_EMIT add->aboutToShow();
    }
  }
  IPanelPlaylistMenus *PanelPlaylistMenus() override { return this; }
  void Fill(QMenu &, QMenu &, QMenu &, const QString &) override {}
  void FillAlbum(QMenu &, const QString &ANewAction, const std::function<QList<int>()> &ATracks) override
  {
    NewAction = ANewAction;
    Tracks = ATracks;
  }
  TViewContextRegistration Registration;
  QString Parent, NewAction;
  TAlbumTracks Tracks;
};

} // namespace tavrin
