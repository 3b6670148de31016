#pragma once

// A synchronisation to a folder as the synchronisation window starts it: the question before stray files are
// deleted, the files of the items gathered (main thread: the playlists and the play queue live there), the plan
// worked out on a worker behind the shared progress window (it reads every file's tags), the strays removed,
// and the copy handed to the shell's copy jobs. Every step goes to the window's log.

#include "services/devices/sync/DeviceSyncTemplate.h"
#include "services/devices/sync/SyncPlanning.h"

#include "platform/ado/AdoTypes.h"

#include <functional>
#include <optional>

namespace tavrin {

class TDeviceCopyJobs;
class TSyncLog;

struct TFolderSyncRunInputs
{
  // The window's template; it lives until the end (formats filled in when it names none).
  TDeviceSyncTemplate *Template = nullptr;
  // The window's "Delete contents on the device/folder that do not exist in the synchronization list".
  bool DeleteStrays = false;
  TSyncItemSources Sources;
  TSyncLog *Log = nullptr;         // the window's; may be none
  TDeviceCopyJobs *Jobs = nullptr; // the shell's
  // The library's database: the files' albums and their pictures come from it (each worker on a connection of
  // its own); none: no album pictures.
  std::optional<TAdoConnectParams> Library;
};

// AOnEnd runs once: when nothing is done (no items, the question not answered Yes, a copy already running) and
// otherwise when the copy has ended. Answers false when the run stopped before a copy started.
void PerformFolderSync(TFolderSyncRunInputs AInputs, std::function<void(bool ACopied)> AOnEnd);

} // namespace tavrin
