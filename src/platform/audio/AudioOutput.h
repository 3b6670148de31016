#pragma once

#include <QString>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace tavrin {

// Where the mixer's float stereo frames at 44100 Hz go. Write blocks until the device took them; it paces the
// mixer thread.
class TAudioOutput
{
public:
  virtual ~TAudioOutput() = default;
  // False when the device failed; the mixer then stops writing to it.
  virtual bool Write(const float *AFrames, int64_t ACount) = 0;
  // Frames written but not heard yet.
  virtual int64_t QueuedFrames() = 0;
  // Unblocks a Write in progress for shut-down.
  virtual void Interrupt() {}
  // How many seconds of audio pass per second of real time (the player's timers follow this).
  virtual double ClockSpeed() const { return 1.0; }
  // False for a device that never runs dry: when the mixer is late it only plays later, so waiting for a slow
  // decoder costs no gap.
  virtual bool RunsDry() const { return true; }
  // Makes the device play what it holds although it waits for more before it starts (a track shorter than its
  // start threshold, or the tail after an underrun); returns the frames of silence it wrote for that.
  virtual int64_t PlayOut() { return 0; }
  virtual QString Name() const = 0;
};

// Plays silently. Its clock can run faster than real time (ASpeed 0: as fast as the mixer renders), it can be
// frozen to stand for a device that stopped taking data, and it hands every frame to a tap.
class TNullAudioOutput : public TAudioOutput
{
public:
  explicit TNullAudioOutput(double ASpeed = 1.0);
  bool Write(const float *AFrames, int64_t ACount) override;
  // Paced: the frames written whose due time has not come yet, so that positions move smoothly.
  int64_t QueuedFrames() override;
  void Interrupt() override;
  double ClockSpeed() const override { return FSpeed; }
  bool RunsDry() const override { return false; }
  QString Name() const override { return QStringLiteral("No sound"); }

  using TTap = std::function<void(const float *AFrames, int64_t ACount)>;
  // Called on the mixer thread with every frame written.
  void SetTap(TTap ATap);
  void SetFrozen(bool AFrozen);
  int64_t FramesWritten() const;

private:
  double FSpeed;
  mutable std::mutex FMutex;
  std::condition_variable FCond;
  bool FFrozen = false;
  bool FInterrupted = false;
  int64_t FWritten = 0;
  TTap FTap;
  int64_t FPaceStartNs = -1;
  int64_t FPacedFrames = 0;
};

// PulseAudio (libpulse simple API) on the default or a named sink.
std::unique_ptr<TAudioOutput> CreatePulseAudioOutput(int ABufferMs, QString &AError);
// ALSA on "default" or the given PCM name.
std::unique_ptr<TAudioOutput> CreateAlsaAudioOutput(const QString &APcm, int ABufferMs, QString &AError);
// Device -1: the system's default (PulseAudio, else ALSA); 0: the null output; n: the n-th ALSA playback
// device (1-based, as "hw" cards are listed).
std::unique_ptr<TAudioOutput> CreateAudioOutput(int ADevice, int ABufferMs, QString &AError);

// A device that CreateAudioOutput takes, by its number there, and the name to show for it.
struct TPlaybackDevice
{
  int Number;
  QString Name;
};
// The devices in their numbering: -1 the default, 0 the null output, then every ALSA sound card (its index
// plus 1) with the card's name.
std::vector<TPlaybackDevice> PlaybackDevices();

} // namespace tavrin
