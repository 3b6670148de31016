/*
 * Turns what the device manager reports into explorer nodes and works out the matching device
 * menu. The ids given to the nodes here are what DeviceMenuStates() later judges: a playlist id
 * from kFirstOTGPlaylistID upwards is an on-the-go playlist. Nothing is kept between calls.
 */
#include "browser/explorer/ExplorerDevices.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "database/explorer/CustomBrowserViewHelper.h"

#include <exception>

namespace tavrin {

QList<TMusicLibraryNode> BuildDeviceNodes(const TIPodManager &AManager)
{
  QList<TMusicLibraryNode> nodes;
  for (int i = 0; i < AManager.GetCount(); ++i)
    nodes << TCustomBrowserViewHelper::AddMLNode(AManager.FriendlyName(i), kDeviceNodeImage, kDeviceNodeImage,
                                                 mltDeviceItem, i, true, QString(), false);
  return nodes;
}

QList<TMusicLibraryNode> BuildDevicePlaylistNodes(const TIPodManager &AManager, int ADevice,
                                                  const QString &AOTGCaption)
{
  QList<TMusicLibraryNode> nodes;
  const auto add = [&nodes](const QString &ACaption, int AID) {
    nodes << TCustomBrowserViewHelper::AddMLNode(ACaption, kDevicePlaylistNodeImage, kDevicePlaylistNodeImage,
                                                 mltDeviceItemPlaylist, AID, false, QString(), false);
  };
  for (const TIPodPlaylistName &list : ReadablePlaylists(AManager, ADevice))
    if (!list.Master)
      add(list.Name, list.Index);
  // Ids count from 0 and captions from 1: n = 2 gives id 9999 + 2 = 10001 and the number 3 in the
  // caption.
  for (int n = 0; n < AManager.NumberOfOTGPlaylists(ADevice); ++n)
    add(FillTemplate(AOTGCaption, {QString::number(n + 1)}), kFirstOTGPlaylistID + n);
  return nodes;
}

// A single value in braces sets Enabled and leaves Visible true; only the on-the-go entry sets
// both. Playlist id 3 enables edit and disables fromOTG, while id 9999 does the reverse.
QHash<QString, TDeviceMenuState> DeviceMenuStates(TMusicLibraryType ANodeType, int AID, bool ASupportsOTG,
                                                  bool ADeviceListShown)
{
  const QString eject = QStringLiteral("EjectDeviceAction"), create = QStringLiteral("NewIPodPlaylistAction"),
                edit = QStringLiteral("EditIPodPlaylistAction"), remove = QStringLiteral("DeleteIPodPlaylistAction"),
                fromOTG = QStringLiteral("CreatePlaylistFromOTGPlaylistAction"),
                sync = QStringLiteral("SyncIpodToLibAction");
  switch (ANodeType) {
  case mltNone:
    return {{eject, {false}}, {create, {false}}, {edit, {false}}, {remove, {false}}, {sync, {false}}};
  case mltDeviceItem:
    return {{eject, {true}},  {create, {true}}, {edit, {false}}, {remove, {false}}, {fromOTG, {true, ASupportsOTG}},
            {sync, {ADeviceListShown}}};
  case mltDeviceItemPlaylist:
    return {{eject, {false}},
            {create, {true}},
            {edit, {AID < kFirstOTGPlaylistID}},
            {remove, {true}},
            {fromOTG, {AID >= kFirstOTGPlaylistID, ASupportsOTG}},
            {sync, {false}}};
  default:
    // An empty result names no item, so for other node types the menu stays as it was.
    return {};
  }
}

} // namespace tavrin
