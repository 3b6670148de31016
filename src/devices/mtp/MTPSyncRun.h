#pragma once

// A synchronisation to a portable (MTP) player as the synchronisation window starts it: the player opened on its
// storage (a player that cannot be reached or has no room left stops it), the question before stray files are
// removed, the files of the items gathered, the plan worked out on the player from a worker behind the shared
// progress window (it reads every file's tags and makes the folders), a box for each folder that could not be made,
// and the copy handed to the shell's copy jobs, which own the player's session until the copy ends. Every step goes
// to the window's log; the player list is read again afterwards.

#include "services/devices/mtp/MTPManager.h"
#include "services/devices/sync/SyncDevices.h"

#include "platform/ado/AdoTypes.h"

#include <QObject>

#include <functional>
#include <optional>

namespace tavrin {

class TDeviceCopyJobs;

// The library's database the album pictures come from (none: no pictures).
using TMTPSyncLibrary = std::function<std::optional<TAdoConnectParams>()>;

// AOnEnd runs once: false when the run stopped before a copy started, true when the copy ended.
void PerformMTPSync(TMTPManager &AManager, const TDeviceSyncRequest &ARequest, TDeviceCopyJobs *AJobs,
                    TMTPSyncLibrary ALibrary, std::function<void(bool ACopied)> AOnEnd);

// The portable players as the synchronisation window and the device picker list them.
class TMTPSyncDevices : public ISyncDeviceManager
{
public:
  TMTPSyncDevices(TMTPManager &AManager, TDeviceCopyJobs *AJobs, TMTPSyncLibrary ALibrary = {});

  // Lists the players again on a worker; the list read at start-up or by the last refresh is shown meanwhile.
  void Refresh() override;
  int Count() const override { return FManager.Count(); }
  QString Name(int AIndex) const override;
  QString Serial(int AIndex) const override;
  QString IconFile(int AIndex) const override;
  // Asks the player (empty when it cannot be reached).
  QStringList SupportedMasks(int AIndex) const override;
  void Synchronize(const TDeviceSyncRequest &ARequest, std::function<void(bool ACopied)> AOnEnd) override;
  // The handler hears the manager's new lists; a refresh it asks for meanwhile is not started again.
  void SetListChanged(std::function<void()> AHandler) override { FListChanged = std::move(AHandler); }

  void SetJobs(TDeviceCopyJobs *AJobs) { FJobs = AJobs; }

private:
  TMTPManager &FManager;
  TDeviceCopyJobs *FJobs;
  TMTPSyncLibrary FLibrary;
  std::function<void()> FListChanged;
  bool FTelling = false;
  QObject FContext; // the connection to the manager ends with the adapter
};

} // namespace tavrin
