#pragma once

// The other views' playlist submenus from the playlists: the player panel's "Playlists && Smart Playlists" (the
// playing file added to a playlist, a playlist played, a smart playlist played) and an album menu's "Add to
// Playlist" (the album's tracks added). The play queue's context hands it to the panel and the album views.

#include "shell/views/ViewContext.h"

#include <functional>

namespace tavrin {

class TPLSDataModule;

class TPanelPlaylistMenusFiller : public IPanelPlaylistMenus
{
public:
  // AModule gives the playlist data module at each call (none: the items do nothing).
  explicit TPanelPlaylistMenusFiller(std::function<TPLSDataModule *()> AModule) : FModule(std::move(AModule)) {}

  void Fill(QMenu &AAddTo, QMenu &APlay, QMenu &APlaySmart, const QString &APlayingFile) override;
  void FillAlbum(QMenu &AAddTo, const QString &ANewAction, const std::function<QList<int>()> &ATracks) override;

private:
  std::function<TPLSDataModule *()> FModule;
};

// The tracks an album view's Add to New Playlist... adds, set by its menu item for the time the command runs.
QList<int> &PendingAlbumTracks();

} // namespace tavrin
