#pragma once

// The music explorer's portable players: the device manager the device layer registers (none until then: the
// devices root stays hidden), the device and playlist nodes built from it, and the states of the device menu.
//
// A device node's id is the device's index in the manager; a playlist node's id the playlist's index on the
// device, or kFirstOTGPlaylistID + n for the device's on-the-go playlist n.

#include "core/global/Z9DataTypes.h"
#include "database/explorer/MusicLibraryTypes.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

namespace tavrin {

inline constexpr int kFirstOTGPlaylistID = 9999;
inline constexpr int kDeviceNodeImage = 372;
inline constexpr int kDevicePlaylistNodeImage = 24;

class TIPodManager
{
public:
  virtual ~TIPodManager() = default;
  // The registered manager, nullptr while there is no device layer.
  static TIPodManager *GetInstance();
  // Registers the manager (nullptr takes it away); the caller keeps it alive while registered.
  static void Register(TIPodManager *AManager);

  virtual int GetCount() const = 0;
  virtual QString FriendlyName(int ADevice) const = 0;
  // The mount point of the device.
  virtual QString DriveLetter(int ADevice) const = 0;
  virtual bool GetAnyDevices() const = 0;
  // Reads the attached devices again.
  virtual void RefreshDeviceList() = 0;
  // Ejects the device and drops it from the list; false when it stays (the device layer has said why).
  virtual bool EjectDevice(int ADevice) = 0;
  virtual bool SupportsOTG(int ADevice) const = 0;
  virtual void UpdateFriendlyName(int ADevice) = 0;
  // 0 on error.
  virtual int PlaylistCount(int ADevice) const = 0;
  // Throws when the playlist cannot be read.
  virtual void GetPlaylistInfo(int ADevice, int APlaylist, bool &AMaster, QString &AName, int &ATracks) const = 0;
  // 0 on error.
  virtual int NumberOfOTGPlaylists(int ADevice) const = 0;
  virtual void CreateNewPlaylist(int ADevice, const QString &AName) = 0;
  virtual void ChangePlaylistName(int ADevice, int APlaylist, const QString &AName) = 0;
  virtual void DeletePlaylist(int ADevice, int APlaylist) = 0;
  virtual void DeleteOTGPlaylist(int ADevice, int AOTGNumber) = 0;
  virtual void CreatePlaylistFromOTG(int ADevice, int AOTGNumber, const QString &AName) = 0;
  // The device track list: selects all its tracks and copies their play data to the library.
  virtual void SyncPlayDataToLibrary() = 0;
  // The device track list reads its tracks again.
  virtual void RefreshView() = 0;
};

// Handed with devSelectDevicePlaylist: the device and the playlist node's id.
class TDevicePlaylistObject : public QObject
{
  Q_OBJECT

public:
  explicit TDevicePlaylistObject(const TDevicePlaylist &APlaylist) : Playlist(APlaylist) {}
  const TDevicePlaylist Playlist;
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
