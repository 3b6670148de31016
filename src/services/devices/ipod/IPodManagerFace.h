#pragma once

// The face of the iPod manager that the music explorer's device nodes and menus use; the device layer
// (IPodManager.h) implements it and registers it (none until then: the explorer's devices root stays hidden).

#include <QList>
#include <QString>

namespace tavrin {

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
  // The name offered for a playlist made from an on-the-go list: one no playlist of the device has.
  virtual QString SuggestedOTGName(int ADevice) const = 0;
  // The device's database written now, so that a playlist change outlives an unplugging (the write turns the
  // on-the-go lists into playlists of their own, as the device's own software does).
  virtual void SaveDevice(int ADevice) = 0;
  // The device track list: selects all its tracks and copies their play data to the library.
  virtual void SyncPlayDataToLibrary() = 0;
  // The device track list reads its tracks again.
  virtual void RefreshView() = 0;
};

// A playlist of a device as the lists and dialogs offer it.
struct TIPodPlaylistName
{
  int Index = 0; // on the device
  QString Name;
  bool Master = false;
};
// The device's playlists that can be read, in the device's order (one that cannot be read names nothing).
QList<TIPodPlaylistName> ReadablePlaylists(const TIPodManager &AManager, int ADevice);

} // namespace tavrin
