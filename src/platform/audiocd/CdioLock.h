#pragma once

// libcdio's opening of a disc is not safe from two threads at once (its drivers and image parsers keep state of
// their own): every open in this layer holds this lock, the reading after it does not.

#include <mutex>

namespace tavrin::audiocd {

inline std::mutex &CdioOpenMutex()
{
  static std::mutex mutex;
  return mutex;
}

} // namespace tavrin::audiocd
