/*
 * Keeps the one registered submenu filler and owns it; registering another destroys the previous
 * one, so a fetched pointer should not be kept.
 */
#include "player/panel/PanelPlaylistMenus.h"

namespace tavrin {

namespace {

std::unique_ptr<IPanelPlaylistMenus> &PanelPlaylistMenusSlot()
{
  static std::unique_ptr<IPanelPlaylistMenus> menus;
  return menus;
}

} // namespace

void SetPanelPlaylistMenus(std::unique_ptr<IPanelPlaylistMenus> AMenus) { PanelPlaylistMenusSlot() = std::move(AMenus); }

IPanelPlaylistMenus *PanelPlaylistMenus() { return PanelPlaylistMenusSlot().get(); }

} // namespace tavrin
