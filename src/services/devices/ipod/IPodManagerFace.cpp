/*
 * Keeps the registered manager as a bare pointer, neither owned nor locked, and gathers the
 * playlists whose details a device yields.
 */
#include "services/devices/ipod/IPodManagerFace.h"

#include <exception>

namespace tavrin {

namespace {
TIPodManager *GRegisteredIPodManager = nullptr;
} // namespace

TIPodManager *TIPodManager::GetInstance() { return GRegisteredIPodManager; }

void TIPodManager::Register(TIPodManager *AManager) { GRegisteredIPodManager = AManager; }

QList<TIPodPlaylistName> ReadablePlaylists(const TIPodManager &AManager, int ADevice)
{
  QList<TIPodPlaylistName> lists;
  for (int p = 0, n = AManager.PlaylistCount(ADevice); p < n; ++p) {
    TIPodPlaylistName list;
    list.Index = p;
    int tracks = 0;
    try {
      AManager.GetPlaylistInfo(ADevice, p, list.Master, list.Name, tracks);
    } catch (const std::exception &) {
      // Index keeps the device's numbering: if playlist 1 of 0 to 2 throws, the result holds 0 and
      // 2.
      continue;
    }
    lists << list;
  }
  return lists;
}

} // namespace tavrin
