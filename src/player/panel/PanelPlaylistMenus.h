#pragma once

// What the player panel's "Playlists && Smart Playlists" submenu offers: the playlists subsystem, which stands
// above the player, registers the filler. Without one the submenu is disabled.

#include <QString>

#include <memory>

class QMenu;

namespace tavrin {

class IPanelPlaylistMenus
{
public:
  virtual ~IPanelPlaylistMenus() = default;
  // Fills the three submenus as they open: adding the playing file (APlayingFile, empty when none plays) to a
  // playlist, playing a playlist, playing a smart playlist.
  virtual void Fill(QMenu &AAddTo, QMenu &APlay, QMenu &APlaySmart, const QString &APlayingFile) = 0;
};

// nullptr takes the filler away.
void SetPanelPlaylistMenus(std::unique_ptr<IPanelPlaylistMenus> AMenus);
IPanelPlaylistMenus *PanelPlaylistMenus();

} // namespace tavrin
