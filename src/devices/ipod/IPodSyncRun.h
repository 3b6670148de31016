#pragma once

// A synchronisation to an iPod as the synchronisation window starts it: the device checked (writable, lockable),
// the question before its other tracks are deleted, the device's tracks and the files of the items read, the plan
// worked out on a worker behind the shared progress window, the device's ids in the library cleared, the device's
// playlists read, and the copy handed to the shell's copy jobs. Every step goes to the window's log.

#include "services/devices/ipod/IPodManager.h"

#include "platform/ado/AdoTypes.h"

#include <functional>
#include <optional>

namespace tavrin {

class TDeviceCopyJobs;

// The library's side of a run: its device ids (stored from the copy's thread) and the database the album
// pictures are read from (none: the pictures in the files' tags only).
struct TIpodSyncLibrary
{
  std::function<void(const QString &ASerial)> ClearIDs;
  std::function<void(const QString &ASerial, const QString &AFile, int AID)> StoreID;
  std::function<std::optional<TAdoConnectParams>()> Connection;
};

// AOnEnd runs once: false when the run stopped before a copy started, true when the copy ended.
void PerformIpodSync(TIPodDeviceManager &AManager, const TDeviceSyncRequest &ARequest, TDeviceCopyJobs *AJobs,
                     TIpodSyncLibrary ALibrary, std::function<void(bool ACopied)> AOnEnd);

} // namespace tavrin
