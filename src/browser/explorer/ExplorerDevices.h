#pragma once

// The music explorer's portable players: the device manager the device layer registers (none until then: the
// devices root stays hidden; services/devices/ipod/IPodManagerFace.h), the device and playlist nodes built from
// it, and the states of the device menu.
//
// A device node's id is the device's index in the manager; a playlist node's id the playlist's index on the
// device, or kFirstOTGPlaylistID + n for the device's on-the-go playlist n.

#include "core/global/Z9DataTypes.h"
#include "database/explorer/MusicLibraryTypes.h"
#include "services/devices/ipod/IPodManagerFace.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

namespace tavrin {

inline constexpr int kFirstOTGPlaylistID = 9999;
inline constexpr int kDeviceNodeImage = 372;
inline constexpr int kDevicePlaylistNodeImage = 24;

// Handed with devSelectDevicePlaylist: the device and the playlist node's id.
// The device track list reads it by its properties.
class TDevicePlaylistObject : public QObject
{
  Q_OBJECT
  Q_PROPERTY(int DeviceIndex READ DeviceIndex CONSTANT)
  Q_PROPERTY(int PlaylistIndex READ PlaylistIndex CONSTANT)

public:
  explicit TDevicePlaylistObject(const TDevicePlaylist &APlaylist) : Playlist(APlaylist) {}
  const TDevicePlaylist Playlist;
  int DeviceIndex() const { return Playlist.DeviceIndex; }
  int PlaylistIndex() const { return Playlist.PlaylistIndex; }
};

// One node per device.
QList<TMusicLibraryNode> BuildDeviceNodes(const TIPodManager &AManager);
// The device's playlists but the master (one that cannot be read is left out), then its on-the-go playlists,
// captioned from AOTGCaption ("%d" the on-the-go number counted from 1).
QList<TMusicLibraryNode> BuildDevicePlaylistNodes(const TIPodManager &AManager, int ADevice,
                                                  const QString &AOTGCaption);

struct TDeviceMenuState
{
  bool Enabled = true;
  bool Visible = true;
  bool operator==(const TDeviceMenuState &) const = default;
};

// What the device menu's items become for the active node (none: mltNone); items left out keep their state.
// ASupportsOTG is of the node's device; ADeviceListShown whether the middle area shows the device track list.
QHash<QString, TDeviceMenuState> DeviceMenuStates(TMusicLibraryType ANodeType, int AID, bool ASupportsOTG,
                                                  bool ADeviceListShown);

} // namespace tavrin
