#pragma once

// The player panel's "Playlists && Smart Playlists" submenus from the playlists: the playing file added to a
// playlist, a playlist played, a smart playlist played. The play queue's context hands it to the panel.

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

private:
  std::function<TPLSDataModule *()> FModule;
};

} // namespace tavrin
