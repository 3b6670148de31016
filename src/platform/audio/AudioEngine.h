#pragma once

#include "platform/audio/AudioDecoder.h"
#include "platform/audio/AudioEqualizer.h"
#include "platform/audio/AudioOutput.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tavrin {

enum class TAudioActivity { Stopped = 0, Playing = 1, Stalled = 2, Paused = 3 };

// How an open begun by OpenStream stands.
enum class TAudioLoad { Pending, Loaded, Failed };

enum class TAudioNoticeKind {
  Ended,       // a stream's last frame was heard and nothing followed it
  HandedOver,  // the stream's successor took over at the frame after its last one (heard)
  SlideDone,   // a volume slide reached its target (heard)
  DecodeEnded, // the decoder reached the end of its source (all of it is buffered now)
  Metadata,    // a network stream sent a new metadata block
  Error,       // a read or decode error ended the stream's source
  Loaded,      // OpenStream: the source opened and its first frames are buffered
  LoadFailed,  // OpenStream: the source did not open or gave no frames (Text says why)
};

struct TAudioNotice
{
  TAudioNoticeKind Kind = TAudioNoticeKind::Ended;
  uint32_t Stream = 0;
  uint32_t Next = 0; // HandedOver: the successor
  QByteArray Data;   // Metadata: the block
  QString Text;      // Error: what failed
};

// Streams decoded on their own threads into bounded buffers and one mixer thread that sums them into an
// output. Positions count frames at 44100 Hz and follow what is heard. Every method may be called from any
// thread; notices arrive on the mixer or a decoder thread and must be handed on, not acted on, there.
class TAudioEngine
{
public:
  using THandle = uint32_t;
  static constexpr int kPeriodMs = 100;

  TAudioEngine(std::unique_ptr<TAudioOutput> AOutput, int ABufferMs);
  ~TAudioEngine();
  TAudioEngine(const TAudioEngine &) = delete;
  TAudioEngine &operator=(const TAudioEngine &) = delete;

  TAudioOutput *Output() const { return FOutput.get(); }
  void SetNoticeHandler(std::function<void(const TAudioNotice &)> AHandler);

  // Opens the source (blocking until its first frames decode) and starts buffering it; 0 with AError on
  // failure. A new stream is stopped at frame 0 with volume 1.
  THandle CreateStream(const QString &AName, const TAudioOpenOptions &AOptions, QString &AError);
  // Returns at once and opens the source on the stream's own thread (a network station may take seconds);
  // Loaded or LoadFailed follows. Until Loaded the stream holds no frames. Freeing it interrupts the open.
  // ABeforeOpen runs on that thread first (what the caller reads of the file besides its audio).
  THandle OpenStream(const QString &AName, const TAudioOpenOptions &AOptions, std::function<void()> ABeforeOpen = {});
  // Waits at most AMs for the outcome of OpenStream's open: a local file that opens at once is taken as it
  // comes, one on a slow or hung file system is left to its notice. Failed (AError says why) also for an
  // unknown handle. The notice follows either way.
  TAudioLoad WaitLoaded(THandle AStream, int AMs, QString &AError);
  // Stops and closes the stream; false for an unknown handle.
  bool FreeStream(THandle AStream);
  bool IsValid(THandle AStream) const;
  bool Play(THandle AStream, bool ARestart);
  bool Pause(THandle AStream);
  bool Stop(THandle AStream);
  TAudioActivity IsActive(THandle AStream) const;
  // Heard position and length in frames; -1 for an unknown handle (length: also when not known).
  int64_t Position(THandle AStream) const;
  int64_t Length(THandle AStream) const;
  bool SetPosition(THandle AStream, int64_t AFrame);
  bool IsNetwork(THandle AStream) const;
  QByteArray Metadata(THandle AStream) const;

  // The stream's own volume (0..1), set at once or slid linearly over AMs of audio.
  bool SetVolume(THandle AStream, float AVolume);
  float Volume(THandle AStream) const;
  bool SlideVolume(THandle AStream, float ATarget, int AMs);
  bool IsSliding(THandle AStream) const;

  // Volume of everything (0..1); a change ramps over one mixer block.
  void SetGlobalVolume(float AVolume);
  float GlobalVolume() const;
  // Waits until the audio rendered up to now (the last global volume change included) has been heard, for
  // at most ATimeoutMs of real time; false on time-out.
  bool WaitHeard(int ATimeoutMs);

  // Per-stream gain stage (factor, clamped to full scale) and equalizer bands; read by the mixer without a
  // lock.
  bool SetGain(THandle AStream, float AFactor);
  bool SetEqualizer(THandle AStream, bool AOn);
  bool SetEqBand(THandle AStream, int ABand, const TEqBandParams &AParams);

  // When AFrom's last frame has been mixed, ATo goes on from the next frame without a gap (0 clears). While a
  // decision is pending and AFrom runs dry, the mixer waits for it (bounded).
  bool SetSuccessor(THandle AFrom, THandle ATo);
  bool SetSuccessorPending(THandle AFrom, bool APending);

private:
  struct Stream;
  struct PendingNotice
  {
    int64_t Stamp;
    TAudioNotice Notice;
  };

  std::shared_ptr<Stream> Find(THandle AStream) const;
  void InitStream(Stream &AStream);
  THandle Register(const std::shared_ptr<Stream> &AStream);
  void Prefill(Stream *AStream);
  void LoadAndDecode(Stream *AStream, const TAudioOpenOptions &AOptions, const std::function<void()> &ABeforeOpen);
  void DecodeLoop(Stream *AStream);
  void WakeMixer(Stream *AStream, std::unique_lock<std::mutex> &ARing);
  void MixLoop();
  int64_t RenderStream(std::unique_lock<std::mutex> &ALock, Stream *AStream, float *AOut, int64_t AFrames,
                       int64_t AStampBase, bool &AStillPlaying);
  void ProcessBlock(Stream &AStream, float *ABlock, int64_t ACount, int64_t AGlobalFrame);
  static bool NeedsNoProcessing(const Stream &AStream);
  void Notify(const TAudioNotice &ANotice);
  void DispatchDue(std::unique_lock<std::mutex> &ALock, int64_t AQueued);
  bool MayWaitForDecoder(std::chrono::steady_clock::time_point AStart) const;
  void Schedule(int64_t AStamp, TAudioNotice ANotice);

  std::unique_ptr<TAudioOutput> FOutput;
  int64_t FBufferFrames;
  int64_t FPeriodFrames;
  mutable std::mutex FMutex;
  std::condition_variable FWake;  // the mixer: something to play, a decision made, quit
  std::condition_variable FHeard; // WaitHeard
  std::map<THandle, std::shared_ptr<Stream>> FStreams;
  static constexpr size_t kSpareRings = 2; // a crossfade frees two streams at a time
  std::vector<std::unique_ptr<float[]>> FSpareRings;
  THandle FNextHandle = 1;
  float FGlobalVolume = 1.0f;
  float FAppliedGlobalVolume = 1.0f;
  int64_t FWritten = 0;      // frames handed to the output
  int64_t FHeardFrames = 0;  // frames the output has played
  int64_t FRendering = 0;    // end stamp of the block being rendered
  int64_t FQueuedAfterWrite = 0; // what the device held after the last write, and when
  std::chrono::steady_clock::time_point FWriteTime;
  std::vector<PendingNotice> FPending;
  bool FQuit = false;
  bool FOutputFailed = false;
  std::mutex FHandlerMutex;
  std::function<void(const TAudioNotice &)> FHandler;
  std::thread FMixer;
};

} // namespace tavrin
