#include "platform/audio/AudioEngine.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>

namespace tavrin {

namespace {
// Frames the decoder writes into the ring per step (it publishes each step, so the mixer never waits long).
constexpr int64_t kDecodeChunk = 4096;
// The mixer re-checks a late decoder this often; the decoder's wake-up normally comes first.
constexpr int kDecoderWaitMs = 5;
// How long the mixer holds a dry stream's end open for the player's decision on its successor.
constexpr int kSuccessorWaitMs = 2000;
// A stream's ring holds at least this much audio, whatever the output's buffer: each refill is a hand-off
// between the decoder and the mixer (a pair of context switches, on a virtual machine as dear as decoding
// several milliseconds of AAC), so a longer ring means fewer of them per second of audio.
constexpr int64_t kMinRingFrames = 2 * kAudioRate;
} // namespace

struct TAudioEngine::Stream
{
  THandle Id = 0;
  QString Name;
  std::unique_ptr<TAudioDecoder> Decoder;
  bool Network = false;
  int64_t LengthFrames = -1;
  std::atomic<bool> Interrupt{false};
  std::thread Thread;

  // Ring buffer, guarded by RingMutex (taken after the engine's mutex, never before it).
  std::mutex RingMutex;
  std::condition_variable RingCond;
  // Only the frames between Head and Tail are read: the decoder writes the free part without the lock (one
  // writer), the mixer reads the filled part.
  std::unique_ptr<float[]> Ring;
  int64_t Capacity = 0; // frames
  int64_t Batch = 0;    // free frames that wake a sleeping decoder
  int64_t Head = 0;     // frames read
  int64_t Tail = 0;     // frames written
  bool DecoderWaiting = false;
  int64_t MixerWant = 0; // frames the mixer waits for (0: it does not)
  bool DecodeEnded = false;
  QString DecodeError;
  bool Opening = false; // OpenStream's thread is still in its open
  TAudioLoad Load = TAudioLoad::Pending; // OpenStream's open; LoadCond tells its end
  std::condition_variable LoadCond;
  bool Quit = false;
  int64_t SeekRequest = -1;
  uint64_t Generation = 0;
  QByteArray Meta;

  // Mixer state, guarded by the engine's mutex.
  TAudioActivity State = TAudioActivity::Stopped;
  int64_t MixedPos = 0;
  float Volume = 1.0f;
  bool Sliding = false;
  float SlideFrom = 0, SlideTo = 0;
  int64_t SlideStart = 0, SlideFrames = 0;
  THandle Successor = 0;
  bool SuccessorPending = false;
  bool Dry = false;

  // Handed to the mixer without a lock.
  std::atomic<float> Gain{1.0f};
  std::atomic<bool> EqOn{false};
  std::atomic<uint32_t> EqVersion{0};
  std::array<std::atomic<float>, TAudioEqualizer::kBands * 3> EqParams{};
  uint32_t EqApplied = 0; // mixer thread only
  TAudioEqualizer Eq;     // mixer thread only

  int64_t Buffered() const { return Tail - Head; }
};

TAudioEngine::TAudioEngine(std::unique_ptr<TAudioOutput> AOutput, int ABufferMs)
  : FOutput(std::move(AOutput)),
    FBufferFrames(std::max<int64_t>(int64_t(std::max(ABufferMs, 100)) * kAudioRate / 1000, kMinRingFrames)),
    FPeriodFrames(int64_t(kPeriodMs) * kAudioRate / 1000)
{
  FMixer = std::thread([this] { MixLoop(); });
}

TAudioEngine::~TAudioEngine()
{
  std::vector<THandle> handles;
  {
    std::lock_guard lock(FMutex);
    for (const auto &[id, s] : FStreams)
      handles.push_back(id);
  }
  for (THandle h : handles)
    FreeStream(h);
  {
    std::lock_guard lock(FMutex);
    FQuit = true;
  }
  FWake.notify_all();
  FOutput->Interrupt();
  FMixer.join();
}

void TAudioEngine::SetNoticeHandler(std::function<void(const TAudioNotice &)> AHandler)
{
  std::lock_guard lock(FHandlerMutex);
  FHandler = std::move(AHandler);
}

void TAudioEngine::Notify(const TAudioNotice &ANotice)
{
  std::lock_guard lock(FHandlerMutex);
  if (FHandler)
    FHandler(ANotice);
}

// Called with FMutex held.
void TAudioEngine::Schedule(int64_t AStamp, TAudioNotice ANotice)
{
  FPending.push_back({AStamp, std::move(ANotice)});
}

std::shared_ptr<TAudioEngine::Stream> TAudioEngine::Find(THandle AStream) const
{
  const auto it = FStreams.find(AStream);
  return it == FStreams.end() ? nullptr : it->second;
}

// The stream's ring (a spare one when there is) and sizes, before anyone else sees it.
void TAudioEngine::InitStream(Stream &s)
{
  s.Capacity = FBufferFrames;
  // The decoder sleeps until half the ring is free and then fills it: few hand-offs per second, each of which
  // costs a pair of context switches (as much as decoding a few milliseconds of AAC on a virtual machine).
  s.Batch = std::min(s.Capacity, std::max(kDecodeChunk, s.Capacity / 2));
  {
    std::lock_guard lock(FMutex);
    if (!FSpareRings.empty()) {
      s.Ring = std::move(FSpareRings.back());
      FSpareRings.pop_back();
    }
  }
  if (!s.Ring)
    s.Ring.reset(new float[size_t(s.Capacity) * kAudioChannels]);
}

TAudioEngine::THandle TAudioEngine::Register(const std::shared_ptr<Stream> &s)
{
  std::lock_guard lock(FMutex);
  s->Id = FNextHandle++;
  if (FNextHandle == 0)
    FNextHandle = 1;
  FStreams[s->Id] = s;
  return s->Id;
}

// The first quarter second goes into the ring before the stream is handed out as loaded: a start never
// begins with a stall. Runs on the thread that owns the decoder.
void TAudioEngine::Prefill(Stream *s)
{
  const int64_t prefill = std::min<int64_t>(s->Capacity, kAudioRate / 4);
  std::unique_lock ring(s->RingMutex);
  const uint64_t generation = s->Generation;
  while (!s->Quit && s->Generation == generation && s->Tail < prefill) {
    const int64_t tail = s->Tail;
    ring.unlock();
    const int64_t n = s->Decoder->Read(s->Ring.get() + tail * kAudioChannels, std::min(kDecodeChunk, prefill - tail));
    ring.lock();
    if (n <= 0)
      break;
    if (s->Generation == generation)
      s->Tail += n;
  }
}

TAudioEngine::THandle TAudioEngine::CreateStream(const QString &AName, const TAudioOpenOptions &AOptions,
                                                 QString &AError)
{
  auto s = std::make_shared<Stream>();
  s->Decoder = TAudioDecoder::Open(AName, AOptions, &s->Interrupt, AError);
  if (!s->Decoder)
    return 0;
  s->Name = AName;
  s->Network = s->Decoder->IsNetwork();
  s->LengthFrames = s->Decoder->LengthFrames();
  s->Meta = s->Decoder->Metadata();
  s->Load = TAudioLoad::Loaded;
  InitStream(*s);
  Prefill(s.get());
  const THandle id = Register(s);
  Stream *raw = s.get();
  s->Thread = std::thread([this, raw] { DecodeLoop(raw); });
  return id;
}

TAudioEngine::THandle TAudioEngine::OpenStream(const QString &AName, const TAudioOpenOptions &AOptions,
                                               std::function<void()> ABeforeOpen)
{
  auto s = std::make_shared<Stream>();
  s->Name = AName;
  s->Network = TAudioDecoder::IsNetworkAddress(AName);
  InitStream(*s);
  s->Opening = true;
  const THandle id = Register(s);
  // The thread keeps its stream: one freed while its open hangs (a hung file system) is let go, not waited for.
  s->Thread =
      std::thread([this, s, AOptions, before = std::move(ABeforeOpen)] { LoadAndDecode(s.get(), AOptions, before); });
  return id;
}

void TAudioEngine::LoadAndDecode(Stream *s, const TAudioOpenOptions &AOptions, const std::function<void()> &ABeforeOpen)
{
  if (ABeforeOpen)
    ABeforeOpen();
  QString error;
  auto decoder = TAudioDecoder::Open(s->Name, AOptions, &s->Interrupt, error);
  {
    std::lock_guard ring(s->RingMutex);
    s->Opening = false;
    if (s->Quit)
      return; // freed during the open, perhaps let go: nothing of the engine is touched
  }
  TAudioNotice notice;
  notice.Stream = s->Id;
  if (decoder) {
    s->Decoder = std::move(decoder); // this thread's alone from here on
    {
      std::lock_guard lock(FMutex);
      s->LengthFrames = s->Decoder->LengthFrames();
    }
    {
      std::lock_guard ring(s->RingMutex);
      s->Meta = s->Decoder->Metadata();
    }
    Prefill(s);
    notice.Kind = TAudioNoticeKind::Loaded;
    std::lock_guard ring(s->RingMutex);
    s->Load = TAudioLoad::Loaded;
  } else {
    std::lock_guard ring(s->RingMutex);
    s->DecodeEnded = true;
    s->DecodeError = error;
    s->Load = TAudioLoad::Failed;
    notice.Kind = TAudioNoticeKind::LoadFailed;
    notice.Text = error;
  }
  s->LoadCond.notify_all();
  {
    std::lock_guard ring(s->RingMutex);
    if (s->Quit)
      return; // freed while it connected: nobody waits for the outcome
  }
  Notify(notice);
  FWake.notify_all();
  if (s->Decoder)
    DecodeLoop(s);
}

TAudioLoad TAudioEngine::WaitLoaded(THandle AStream, int AMs, QString &AError)
{
  std::shared_ptr<Stream> s;
  {
    std::lock_guard lock(FMutex);
    s = Find(AStream);
  }
  if (!s) {
    AError = QStringLiteral("Not a stream");
    return TAudioLoad::Failed;
  }
  std::unique_lock ring(s->RingMutex);
  s->LoadCond.wait_for(ring, std::chrono::milliseconds(AMs), [&s] { return s->Load != TAudioLoad::Pending; });
  AError = s->Load == TAudioLoad::Failed ? s->DecodeError : QString();
  return s->Load;
}

bool TAudioEngine::FreeStream(THandle AStream)
{
  std::shared_ptr<Stream> s;
  {
    std::lock_guard lock(FMutex);
    s = Find(AStream);
    if (!s)
      return false;
    FStreams.erase(AStream);
    s->State = TAudioActivity::Stopped; // the mixer no longer touches it
    for (auto &[id, other] : FStreams)
      if (other->Successor == AStream)
        other->Successor = 0;
    std::erase_if(FPending, [AStream](const PendingNotice &p) {
      return p.Notice.Stream == AStream && p.Notice.Kind != TAudioNoticeKind::HandedOver;
    });
  }
  bool opening = false;
  {
    std::lock_guard ring(s->RingMutex);
    s->Quit = true;
    opening = s->Opening;
  }
  s->Interrupt = true;
  s->RingCond.notify_all();
  FWake.notify_all();
  // An open that the interrupt cannot reach (a local file on a hung mount) is not waited for: its thread ends
  // on its own once the open returns.
  if (opening && s->Thread.joinable())
    s->Thread.detach();
  else if (s->Thread.joinable())
    s->Thread.join();
  // Kept for the next stream: a fresh ring costs page faults at its first use and a trim of the heap at
  // its release.
  {
    std::lock_guard lock(FMutex);
    if (s->Ring && FSpareRings.size() < kSpareRings)
      FSpareRings.push_back(std::move(s->Ring));
  }
  return true;
}

bool TAudioEngine::IsValid(THandle AStream) const
{
  std::lock_guard lock(FMutex);
  return Find(AStream) != nullptr;
}

// Called by a decoder after it added frames or ended: wakes the mixer when it waits for this stream and what
// it waits for is there. The engine's mutex is taken on the way, so the mixer is either before its check of
// the ring or already asleep.
void TAudioEngine::WakeMixer(Stream *s, std::unique_lock<std::mutex> &ARing)
{
  const bool wake = s->MixerWant > 0 && (s->DecodeEnded || s->Buffered() >= s->MixerWant);
  if (!wake)
    return;
  s->MixerWant = 0;
  ARing.unlock();
  {
    std::lock_guard lock(FMutex);
  }
  FWake.notify_all();
  ARing.lock();
}

void TAudioEngine::DecodeLoop(Stream *s)
{
  std::unique_lock ring(s->RingMutex);
  bool filling = false; // woken for a batch: go on until the ring is full
  for (;;) {
    s->DecoderWaiting = true;
    s->RingCond.wait(ring, [s, &filling] {
      return s->Quit || s->SeekRequest >= 0 ||
             (!s->DecodeEnded && s->Capacity - s->Buffered() >= (filling ? 1 : s->Batch));
    });
    s->DecoderWaiting = false;
    if (s->Quit)
      return;
    if (s->SeekRequest >= 0) {
      const int64_t target = s->SeekRequest;
      s->SeekRequest = -1;
      ring.unlock();
      s->Decoder->Seek(target);
      ring.lock();
      filling = true;
      continue;
    }
    const uint64_t generation = s->Generation;
    // Straight into the free part of the ring, up to its end.
    const int64_t at = s->Tail % s->Capacity;
    const int64_t room = std::min({s->Capacity - s->Buffered(), s->Capacity - at, kDecodeChunk});
    float *target = s->Ring.get() + at * kAudioChannels;
    ring.unlock();
    const int64_t n = s->Decoder->Read(target, room);
    const bool metaChanged = s->Decoder->TakeMetadataChanged();
    const QByteArray meta = metaChanged ? s->Decoder->Metadata() : QByteArray();
    const QString error = n < 0 ? s->Decoder->ErrorText() : QString();
    if (metaChanged) {
      TAudioNotice notice;
      notice.Kind = TAudioNoticeKind::Metadata;
      notice.Stream = s->Id;
      notice.Data = meta;
      Notify(notice);
    }
    ring.lock();
    if (metaChanged)
      s->Meta = meta;
    if (generation != s->Generation || s->Quit)
      continue; // a seek made this block stale
    if (n > 0) {
      s->Tail += n;
      filling = s->Buffered() < s->Capacity;
      WakeMixer(s, ring);
      continue;
    }
    filling = false;
    s->DecodeEnded = true;
    s->DecodeError = error;
    WakeMixer(s, ring);
    ring.unlock();
    if (!error.isEmpty()) {
      TAudioNotice notice;
      notice.Kind = TAudioNoticeKind::Error;
      notice.Stream = s->Id;
      notice.Text = error;
      Notify(notice);
    }
    TAudioNotice notice;
    notice.Kind = TAudioNoticeKind::DecodeEnded;
    notice.Stream = s->Id;
    Notify(notice);
    FWake.notify_all();
    ring.lock();
  }
}

bool TAudioEngine::Play(THandle AStream, bool ARestart)
{
  std::shared_ptr<Stream> s;
  {
    std::lock_guard lock(FMutex);
    s = Find(AStream);
    if (!s)
      return false;
  }
  // A stream that has not been heard yet already holds its start.
  bool untouched = false;
  {
    std::lock_guard lock(FMutex);
    untouched = s->MixedPos == 0 && s->State == TAudioActivity::Stopped;
  }
  if (ARestart && !s->Network && !untouched)
    SetPosition(AStream, 0);
  {
    std::lock_guard lock(FMutex);
    s->State = TAudioActivity::Playing;
    s->Dry = false;
  }
  FWake.notify_all();
  return true;
}

bool TAudioEngine::Pause(THandle AStream)
{
  std::lock_guard lock(FMutex);
  auto s = Find(AStream);
  if (!s)
    return false;
  s->State = TAudioActivity::Paused;
  return true;
}

bool TAudioEngine::Stop(THandle AStream)
{
  std::lock_guard lock(FMutex);
  auto s = Find(AStream);
  if (!s)
    return false;
  s->State = TAudioActivity::Stopped;
  return true;
}

TAudioActivity TAudioEngine::IsActive(THandle AStream) const
{
  std::lock_guard lock(FMutex);
  auto s = Find(AStream);
  if (!s)
    return TAudioActivity::Stopped;
  if (s->State == TAudioActivity::Playing && s->Dry)
    return TAudioActivity::Stalled;
  return s->State;
}

int64_t TAudioEngine::Position(THandle AStream) const
{
  std::lock_guard lock(FMutex);
  auto s = Find(AStream);
  if (!s)
    return -1;
  if (s->State != TAudioActivity::Playing)
    return s->MixedPos;
  // What is still queued in the output has not been heard yet.
  return std::max<int64_t>(0, s->MixedPos - (FWritten - FHeardFrames));
}

int64_t TAudioEngine::Length(THandle AStream) const
{
  std::lock_guard lock(FMutex);
  auto s = Find(AStream);
  return s ? s->LengthFrames : -1;
}

bool TAudioEngine::SetPosition(THandle AStream, int64_t AFrame)
{
  std::lock_guard lock(FMutex);
  auto s = Find(AStream);
  if (!s || s->Network)
    return false;
  AFrame = std::max<int64_t>(0, AFrame);
  if (s->LengthFrames >= 0)
    AFrame = std::min(AFrame, s->LengthFrames);
  {
    std::lock_guard ring(s->RingMutex);
    ++s->Generation;
    s->Head = s->Tail = 0;
    s->DecodeEnded = false;
    s->DecodeError.clear();
    s->SeekRequest = AFrame;
  }
  s->RingCond.notify_all();
  s->MixedPos = AFrame;
  s->Dry = false;
  return true;
}

bool TAudioEngine::IsNetwork(THandle AStream) const
{
  std::lock_guard lock(FMutex);
  auto s = Find(AStream);
  return s && s->Network;
}

QByteArray TAudioEngine::Metadata(THandle AStream) const
{
  std::shared_ptr<Stream> s;
  {
    std::lock_guard lock(FMutex);
    s = Find(AStream);
  }
  if (!s)
    return {};
  std::lock_guard ring(s->RingMutex);
  return s->Meta;
}

bool TAudioEngine::SetVolume(THandle AStream, float AVolume)
{
  std::lock_guard lock(FMutex);
  auto s = Find(AStream);
  if (!s)
    return false;
  s->Sliding = false;
  s->Volume = std::clamp(AVolume, 0.0f, 1.0f);
  return true;
}

float TAudioEngine::Volume(THandle AStream) const
{
  std::lock_guard lock(FMutex);
  auto s = Find(AStream);
  return s ? s->Volume : 0.0f;
}

bool TAudioEngine::SlideVolume(THandle AStream, float ATarget, int AMs)
{
  std::lock_guard lock(FMutex);
  auto s = Find(AStream);
  if (!s)
    return false;
  s->SlideFrom = s->Volume;
  s->SlideTo = std::clamp(ATarget, 0.0f, 1.0f);
  s->SlideStart = FRendering;
  s->SlideFrames = std::max<int64_t>(1, int64_t(AMs) * kAudioRate / 1000);
  s->Sliding = true;
  return true;
}

bool TAudioEngine::IsSliding(THandle AStream) const
{
  std::lock_guard lock(FMutex);
  auto s = Find(AStream);
  return s && s->Sliding;
}

void TAudioEngine::SetGlobalVolume(float AVolume)
{
  std::lock_guard lock(FMutex);
  FGlobalVolume = std::clamp(AVolume, 0.0f, 1.0f);
  // Nothing sounds, so nothing needs a ramp: a stream started next begins at this volume even when the mixer
  // has not run since.
  const bool sounding = std::any_of(FStreams.begin(), FStreams.end(),
                                    [](const auto &AEntry) { return AEntry.second->State == TAudioActivity::Playing; });
  if (!sounding)
    FAppliedGlobalVolume = FGlobalVolume;
}

float TAudioEngine::GlobalVolume() const
{
  std::lock_guard lock(FMutex);
  return FGlobalVolume;
}

bool TAudioEngine::WaitHeard(int ATimeoutMs)
{
  std::unique_lock lock(FMutex);
  bool active = false;
  for (const auto &[id, s] : FStreams)
    active = active || (s->State == TAudioActivity::Playing && !s->Dry);
  if (!active)
    return true;
  // The block after the one being rendered is the first to carry a change made now.
  const int64_t target = FRendering + FPeriodFrames;
  return FHeard.wait_for(lock, std::chrono::milliseconds(ATimeoutMs),
                         [&] { return FHeardFrames >= target || FQuit || FOutputFailed; });
}

bool TAudioEngine::SetGain(THandle AStream, float AFactor)
{
  std::lock_guard lock(FMutex);
  auto s = Find(AStream);
  if (!s)
    return false;
  s->Gain.store(AFactor);
  return true;
}

bool TAudioEngine::SetEqualizer(THandle AStream, bool AOn)
{
  std::lock_guard lock(FMutex);
  auto s = Find(AStream);
  if (!s)
    return false;
  s->EqOn.store(AOn);
  return true;
}

bool TAudioEngine::SetEqBand(THandle AStream, int ABand, const TEqBandParams &AParams)
{
  if (ABand < 0 || ABand >= TAudioEqualizer::kBands)
    return false;
  std::lock_guard lock(FMutex);
  auto s = Find(AStream);
  if (!s)
    return false;
  s->EqParams[size_t(ABand) * 3].store(AParams.Center);
  s->EqParams[size_t(ABand) * 3 + 1].store(AParams.Bandwidth);
  s->EqParams[size_t(ABand) * 3 + 2].store(AParams.Gain);
  s->EqVersion.fetch_add(1);
  return true;
}

bool TAudioEngine::SetSuccessor(THandle AFrom, THandle ATo)
{
  {
    std::lock_guard lock(FMutex);
    auto s = Find(AFrom);
    if (!s || (ATo && !Find(ATo)))
      return false;
    s->Successor = ATo;
    s->SuccessorPending = false;
  }
  FWake.notify_all();
  return true;
}

bool TAudioEngine::SetSuccessorPending(THandle AFrom, bool APending)
{
  {
    std::lock_guard lock(FMutex);
    auto s = Find(AFrom);
    if (!s)
      return false;
    s->SuccessorPending = APending;
  }
  FWake.notify_all();
  return true;
}

// Whether ProcessBlock would leave the stream's frames as they are. Called with FMutex held.
bool TAudioEngine::NeedsNoProcessing(const Stream &s)
{
  return !s.EqOn.load() && s.Gain.load() == 1.0f && !s.Sliding && s.Volume == 1.0f;
}

// Equalizer, gain stage and the stream's volume on one block of its frames; AGlobalFrame is the block's
// first frame on the output's count (slides run on it).
void TAudioEngine::ProcessBlock(Stream &s, float *ABlock, int64_t ACount, int64_t AGlobalFrame)
{
  if (s.EqOn.load()) {
    const uint32_t version = s.EqVersion.load();
    if (version != s.EqApplied) {
      for (int b = 0; b < TAudioEqualizer::kBands; ++b)
        s.Eq.SetBand(b,
                     {s.EqParams[size_t(b) * 3].load(), s.EqParams[size_t(b) * 3 + 1].load(),
                      s.EqParams[size_t(b) * 3 + 2].load()},
                     kAudioRate);
      s.EqApplied = version;
    }
    s.Eq.Process(ABlock, ACount);
  }
  const float gain = s.Gain.load();
  if (gain != 1.0f) {
    for (int64_t i = 0; i < ACount * kAudioChannels; ++i)
      ABlock[i] = std::clamp(ABlock[i] * gain, -1.0f, 1.0f);
  }
  if (s.Sliding) {
    for (int64_t i = 0; i < ACount; ++i) {
      const int64_t t = AGlobalFrame + i - s.SlideStart;
      float v = s.SlideTo;
      if (t < s.SlideFrames)
        v = s.SlideFrom + (s.SlideTo - s.SlideFrom) * float(double(std::max<int64_t>(t, 0)) / double(s.SlideFrames));
      ABlock[i * 2] *= v;
      ABlock[i * 2 + 1] *= v;
    }
    const int64_t endT = AGlobalFrame + ACount - s.SlideStart;
    if (endT >= s.SlideFrames) {
      s.Sliding = false;
      s.Volume = s.SlideTo;
      TAudioNotice notice;
      notice.Kind = TAudioNoticeKind::SlideDone;
      notice.Stream = s.Id;
      Schedule(s.SlideStart + s.SlideFrames, notice);
    } else {
      s.Volume = s.SlideFrom + (s.SlideTo - s.SlideFrom) * float(double(endT) / double(s.SlideFrames));
    }
  } else if (s.Volume != 1.0f) {
    for (int64_t i = 0; i < ACount * kAudioChannels; ++i)
      ABlock[i] *= s.Volume;
  }
}

// Mixes up to AFrames frames of AStream (and of its successors, handing over at the frame after the last
// one) into AOut; returns the frames produced. AStillPlaying tells whether a stream still plays afterwards.
int64_t TAudioEngine::RenderStream(std::unique_lock<std::mutex> &ALock, Stream *AStream, float *AOut,
                                   int64_t AFrames, int64_t AStampBase, bool &AStillPlaying)
{
  // The mixer thread's scratch block, kept between calls.
  thread_local std::vector<float> block;
  if (block.size() < size_t(AFrames) * kAudioChannels)
    block.resize(size_t(AFrames) * kAudioChannels);
  int64_t got = 0;
  Stream *cur = AStream;
  AStillPlaying = false;
  auto waitStart = std::chrono::steady_clock::now();
  while (got < AFrames) {
    bool ended = false;
    QString error;
    int64_t k = 0;
    bool plain = false;
    bool wakeDecoder = false;
    bool waitDecoder = false;
    {
      std::lock_guard ring(cur->RingMutex);
      const int64_t need = AFrames - got;
      // A file's decoder that is merely behind is waited for until the rest of the block and more is there
      // (three quarters of the ring): a few wake-ups per second rather than one per decoder step. A network
      // source takes what has come.
      if (cur->Buffered() < need && !cur->DecodeEnded && !cur->Network && MayWaitForDecoder(waitStart)) {
        cur->MixerWant = std::min(std::max(need, cur->Capacity * 3 / 4), cur->Capacity);
        waitDecoder = true;
      } else {
        cur->MixerWant = 0;
        k = std::min(cur->Buffered(), need);
        plain = NeedsNoProcessing(*cur);
        for (int64_t i = 0; i < k;) {
          const int64_t at = cur->Head % cur->Capacity;
          const int64_t run = std::min(k - i, cur->Capacity - at);
          const float *from = cur->Ring.get() + at * kAudioChannels;
          if (plain) {
            // Nothing to apply: summed straight from the ring.
            float *to = AOut + (got + i) * kAudioChannels;
            for (int64_t j = 0; j < run * kAudioChannels; ++j)
              to[j] += from[j];
          } else {
            std::memcpy(block.data() + i * kAudioChannels, from, size_t(run) * kAudioChannels * sizeof(float));
          }
          cur->Head += run;
          i += run;
        }
        ended = k == 0 && cur->DecodeEnded;
        // A decoder woken without room for its batch would only go back to sleep.
        wakeDecoder = k > 0 && cur->DecoderWaiting && cur->Capacity - cur->Buffered() >= cur->Batch;
      }
    }
    if (waitDecoder) {
      const THandle id = cur->Id;
      FWake.wait_for(ALock, std::chrono::milliseconds(kDecoderWaitMs));
      if (!Find(id) || FQuit)
        return got;
      continue;
    }
    if (k > 0) {
      if (wakeDecoder)
        cur->RingCond.notify_all();
      cur->Dry = false;
      if (!plain) {
        ProcessBlock(*cur, block.data(), k, AStampBase + got);
        for (int64_t i = 0; i < k * kAudioChannels; ++i)
          AOut[got * kAudioChannels + i] += block[size_t(i)];
      }
      cur->MixedPos += k;
      got += k;
      continue;
    }
    if (!ended) {
      cur->Dry = true; // stalled: the decoder has not caught up
      AStillPlaying = cur->State == TAudioActivity::Playing;
      return got;
    }
    // The source is exhausted and every frame of it has been mixed.
    std::shared_ptr<Stream> next = cur->Successor ? Find(cur->Successor) : nullptr;
    if (!next && cur->SuccessorPending &&
        std::chrono::steady_clock::now() - waitStart < std::chrono::milliseconds(kSuccessorWaitMs)) {
      const THandle id = cur->Id;
      FWake.wait_for(ALock, std::chrono::milliseconds(20));
      if (!Find(id) || FQuit)
        return got;
      continue;
    }
    cur->State = TAudioActivity::Stopped;
    cur->Successor = 0;
    cur->SuccessorPending = false;
    TAudioNotice notice;
    notice.Stream = cur->Id;
    if (next) {
      notice.Kind = TAudioNoticeKind::HandedOver;
      notice.Next = next->Id;
      Schedule(AStampBase + got, notice);
      next->State = TAudioActivity::Playing;
      next->Dry = false;
      cur = next.get();
      continue;
    }
    notice.Kind = TAudioNoticeKind::Ended;
    Schedule(AStampBase + got, notice);
    return got;
  }
  AStillPlaying = cur->State == TAudioActivity::Playing;
  return got;
}

// Called with FMutex held. A gap of silence is due only where the device would run dry anyway: at least
// 200 ms, then while it still holds more than a period; a device that never runs dry waits longer (bounded,
// for a source on a hung file system).
bool TAudioEngine::MayWaitForDecoder(std::chrono::steady_clock::time_point AStart) const
{
  const auto now = std::chrono::steady_clock::now();
  if (!FOutput->RunsDry())
    return now - AStart < std::chrono::seconds(10);
  if (now - AStart < std::chrono::milliseconds(200))
    return true;
  const double speed = FOutput->ClockSpeed();
  const double elapsedMs = std::chrono::duration<double, std::milli>(now - FWriteTime).count();
  const double leftMs = double(FQueuedAfterWrite) * 1000.0 / kAudioRate / (speed > 0 ? speed : 1.0) - elapsedMs;
  return leftMs > kPeriodMs;
}

// Notices whose frame has been heard go out, without the lock held.
void TAudioEngine::DispatchDue(std::unique_lock<std::mutex> &ALock, int64_t AQueued)
{
  FHeardFrames = std::max(FHeardFrames, FWritten - AQueued);
  FHeard.notify_all();
  std::vector<TAudioNotice> due;
  for (auto it = FPending.begin(); it != FPending.end();) {
    if (it->Stamp <= FHeardFrames || FOutputFailed) {
      due.push_back(std::move(it->Notice));
      it = FPending.erase(it);
    } else {
      ++it;
    }
  }
  if (due.empty())
    return;
  ALock.unlock();
  for (const TAudioNotice &notice : due)
    Notify(notice);
  ALock.lock();
}

void TAudioEngine::MixLoop()
{
  std::vector<float> mix;
  // What the device held at the previous idle check (-1: none since the mixer last wrote).
  int64_t idleQueued = -1;
  std::unique_lock lock(FMutex);
  while (!FQuit) {
    std::vector<std::shared_ptr<Stream>> playing;
    for (const auto &[id, s] : FStreams)
      if (s->State == TAudioActivity::Playing)
        playing.push_back(s);
    if (playing.empty() || FOutputFailed) {
      FAppliedGlobalVolume = FGlobalVolume; // nothing sounds, so nothing needs a ramp
      const double speed = FOutput->ClockSpeed();
      const int waitMs = speed > 0 ? std::max(1, int(kPeriodMs / speed)) : 1;
      FWake.wait_for(lock, std::chrono::milliseconds(waitMs));
      if (!FPending.empty()) {
        const bool failed = FOutputFailed;
        lock.unlock();
        int64_t queued = FOutput->QueuedFrames();
        // A device that has not played anything since the last check while it holds frames waits for more
        // before it starts: without a push its last frames, and the notices due with them, would never come.
        int64_t padded = 0;
        if (!failed && queued > 0 && idleQueued >= 0 && queued >= idleQueued) {
          padded = FOutput->PlayOut();
          queued = FOutput->QueuedFrames();
        }
        lock.lock();
        FWritten += padded;
        idleQueued = queued;
        DispatchDue(lock, queued);
      }
      continue;
    }
    idleQueued = -1;
    const int64_t n = FPeriodFrames;
    mix.assign(size_t(n) * kAudioChannels, 0.0f);
    FRendering = FWritten + n;
    int64_t produced = 0;
    bool anyStillPlaying = false;
    for (const auto &s : playing) {
      if (s->State != TAudioActivity::Playing)
        continue; // handed over to within this block already
      bool still = false;
      const int64_t got = RenderStream(lock, s.get(), mix.data(), n, FWritten, still);
      if (FQuit)
        return;
      produced = std::max(produced, got);
      anyStillPlaying = anyStillPlaying || still;
    }
    // A stalled stream keeps time running with silence; an ended one writes only what it had.
    const int64_t count = anyStillPlaying ? n : produced;
    const float from = FAppliedGlobalVolume;
    const float to = FGlobalVolume;
    if (from != to || to != 1.0f) {
      for (int64_t i = 0; i < count; ++i) {
        const float v = from == to ? to : from + (to - from) * float(i + 1) / float(count);
        mix[size_t(i) * 2] *= v;
        mix[size_t(i) * 2 + 1] *= v;
      }
    }
    FAppliedGlobalVolume = to;
    if (count == 0)
      continue;
    lock.unlock();
    const bool ok = FOutput->Write(mix.data(), count);
    const int64_t queued = FOutput->QueuedFrames();
    lock.lock();
    if (!ok)
      FOutputFailed = true;
    FWritten += count;
    FQueuedAfterWrite = queued;
    FWriteTime = std::chrono::steady_clock::now();
    DispatchDue(lock, queued);
  }
}

} // namespace tavrin
