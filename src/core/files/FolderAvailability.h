#pragma once

// Whether a folder that the library knows can be seen now. A folder that cannot be seen is offline, not gone,
// when its volume may just not be there: nothing is deleted from the database because files cannot be seen.

#include <QString>

namespace tavrin::paths {

enum class TFolderState {
  fsPresent, // a folder that can be read
  fsGone,    // missing (or no folder), and the nearest folder above it is there, readable and not empty
  fsOffline, // unreadable, or missing below an empty or unreadable folder (an unmounted mount point), or
             // unknown (a read error other than "no such file")
};

TFolderState FolderState(const QString &AFolder);

} // namespace tavrin::paths
