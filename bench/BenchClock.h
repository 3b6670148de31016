#pragma once

#include <ctime>

namespace tavrin::bench {

// The CPU time of the whole process (every thread) in milliseconds; on a shared machine the wall time depends
// on the neighbours, the CPU time much less.
inline double ProcessCpuMs()
{
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

} // namespace tavrin::bench
