/*
 * Stands in for a sound device by counting frames and sleeping until they would have been played.
 * Write hands the frames to the tap, then waits on the steady clock for the end of the current
 * pacing run; QueuedFrames derives the play position from the same run. One mutex guards the
 * shared state, and Interrupt can end either wait in Write.
 */
#include "platform/audio/AudioOutput.h"

#include "platform/audio/AudioDecoder.h"

#include <algorithm>
#include <chrono>

namespace tavrin {

namespace {
int64_t NowNs()
{
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
           std::chrono::steady_clock::now().time_since_epoch())
    .count();
}
} // namespace

TNullAudioOutput::TNullAudioOutput(double ASpeed) : FSpeed(ASpeed < 0 ? 0 : ASpeed) {}

bool TNullAudioOutput::Write(const float *AFrames, int64_t ACount)
{
  std::unique_lock lock(FMutex);
  FCond.wait(lock, [this] { return !FFrozen || FInterrupted; });
  // Shut-down is not a device failure: the frames are dropped uncounted, yet the result is true.
  if (FInterrupted)
    return true;
  // The tap runs with the mutex held, so it must not call a method of this object that locks.
  if (FTap)
    FTap(AFrames, ACount);
  FWritten += ACount;
  if (FSpeed > 0) {
    // Paced on a steady clock: the frames written so far end at their due time.
    if (FPaceStartNs < 0) {
      FPaceStartNs = NowNs();
      FPacedFrames = 0;
    }
    FPacedFrames += ACount;
    // At 44100 Hz and speed 2, 44100 frames are due half a second after the start.
    const int64_t due = FPaceStartNs + int64_t(double(FPacedFrames) * 1e9 / (kAudioRate * FSpeed));
    const int64_t now = NowNs();
    if (due > now) {
      FCond.wait_for(lock, std::chrono::nanoseconds(due - now), [this] { return FInterrupted; });
    } else if (now - due > 200'000'000) {
      // Far behind (the mixer idled): start a new pacing run instead of racing to catch up.
      FPaceStartNs = -1;
    }
  }
  return true;
}

int64_t TNullAudioOutput::QueuedFrames()
{
  std::lock_guard lock(FMutex);
  if (FSpeed <= 0 || FPaceStartNs < 0 || FFrozen)
    return 0;
  const double played = double(NowNs() - FPaceStartNs) * kAudioRate * FSpeed / 1e9;
  return std::max<int64_t>(0, FPacedFrames - int64_t(played));
}

void TNullAudioOutput::Interrupt()
{
  std::lock_guard lock(FMutex);
  FInterrupted = true;
  FCond.notify_all();
}

void TNullAudioOutput::SetTap(TTap ATap)
{
  std::lock_guard lock(FMutex);
  FTap = std::move(ATap);
}

void TNullAudioOutput::SetFrozen(bool AFrozen)
{
  std::lock_guard lock(FMutex);
  FFrozen = AFrozen;
  // Frozen time must not count as played, so the next paced Write opens a new run.
  FPaceStartNs = -1;
  FCond.notify_all();
}

int64_t TNullAudioOutput::FramesWritten() const
{
  std::lock_guard lock(FMutex);
  return FWritten;
}

} // namespace tavrin
