#pragma once

// The portable players a synchronisation can reach besides a folder: the MTP players and the iPods, each through
// the narrow face its device layer gives (none until that layer is registered: the lists then hold the folder
// alone). Entries come in the order the windows show them: MTP players first (an entry's index is the player's
// index in its manager), then the iPods (id "ipod" and the 0-based index), then the folder.

#include "services/devices/sync/SyncPlanning.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace tavrin {

class TSyncLog;

inline constexpr const char *kFolderTargetID = "folder_on_disc";

struct TSyncDeviceEntry
{
  QString ID;       // an MTP player's serial number, "ipod" + index, or kFolderTargetID
  QString Caption;  // the device's name, or "Browse..." / the chosen folder for the folder entry
  int Image = 0;    // 0 an MTP player without its icon, 1 an iPod, 2 the folder
  QString IconFile; // an MTP player's icon, when it has one
};

// What a synchronisation of a device needs from the window that starts it.
struct TDeviceSyncRequest
{
  int Index = -1; // the device in its manager
  TDeviceSyncTemplate *Template = nullptr;
  bool DeleteStrays = false;
  // The iPod's two boxes, read from the window at the run.
  bool SyncPictures = false, EjectAfterSync = false;
  TSyncItemSources Sources;
  TSyncLog *Log = nullptr;
};

// One device layer's players (the iPods' or the MTP players').
class ISyncDeviceManager
{
public:
  virtual ~ISyncDeviceManager() = default;
  // Reads the attached players again.
  virtual void Refresh() = 0;
  virtual int Count() const = 0;
  virtual QString Name(int AIndex) const = 0;
  // An MTP player's serial number (iPods are known by index).
  virtual QString Serial(int AIndex) const = 0;
  // An MTP player's icon file, empty when there is none.
  virtual QString IconFile(int AIndex) const = 0;
  // The masks of the formats the player plays, one an entry ("*.mp3").
  virtual QStringList SupportedMasks(int AIndex) const = 0;
  // AHandler (none: no one) hears each list of players that a refresh brings in later, read on a worker.
  virtual void SetListChanged(std::function<void()> AHandler) { (void)AHandler; }
  // Plans and hands over the copy of the template's items to the player; AOnEnd runs once at the end.
  virtual void Synchronize(const TDeviceSyncRequest &ARequest, std::function<void(bool ACopied)> AOnEnd) = 0;
};

// The players of both layers (either may be none), then the folder entry with AFolderCaption.
QList<TSyncDeviceEntry> BuildSyncDeviceList(ISyncDeviceManager *AMTP, ISyncDeviceManager *AIPods,
                                            const QString &AFolderCaption, bool AWithFolder = true);
// The number after "ipod" in an entry's id; -1 for another entry or when no number follows.
int SyncIpodIndexOf(const QString &AID);

} // namespace tavrin
