/*
 * Sends the mixer's frames to a PulseAudio server over one blocking connection. The factory turns
 * the wanted buffer length into bytes for the server and into frames for the object, which then
 * owns the connection until its destructor. PlayOut relies on that frame count and on QueuedFrames
 * to work out how much silence to write.
 */
#include "platform/audio/AudioOutput.h"

#include "platform/audio/AudioDecoder.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <vector>

namespace tavrin {

namespace {

class TPulseAudioOutput : public TAudioOutput
{
public:
  TPulseAudioOutput(pa_simple *AConn, int64_t ABufferFrames) : FConn(AConn), FBufferFrames(ABufferFrames) {}
  ~TPulseAudioOutput() override
  {
    // Draining first lets the queued tail play to its end; freeing the connection at once would
    // cut it off.
    int err = 0;
    pa_simple_drain(FConn, &err);
    pa_simple_free(FConn);
  }
  bool Write(const float *AFrames, int64_t ACount) override
  {
    int err = 0;
    return pa_simple_write(FConn, AFrames, size_t(ACount) * kAudioChannels * sizeof(float), &err) == 0;
  }
  int64_t QueuedFrames() override
  {
    int err = 0;
    const pa_usec_t us = pa_simple_get_latency(FConn, &err);
    // A failed latency query counts as nothing queued, which makes PlayOut pad a whole buffer or
    // more.
    return us == pa_usec_t(-1) ? 0 : int64_t(us) * kAudioRate / 1000000;
  }
  // The server starts a stream, and restarts it after an underrun, only once it holds a full buffer; the
  // simple API has no call to start it earlier, so silence fills the buffer up.
  int64_t PlayOut() override
  {
    // At least a tenth of a second is written: with 8820 frames of buffer and 8000 queued, 820
    // would fill it, but 4410 go out at 44100 Hz.
    const int64_t pad = std::max<int64_t>(FBufferFrames - QueuedFrames(), kAudioRate / 10);
    const std::vector<float> silence(size_t(pad) * kAudioChannels, 0.0f);
    return Write(silence.data(), pad) ? pad : 0;
  }
  QString Name() const override { return QStringLiteral("PulseAudio"); }

private:
  pa_simple *FConn;
  int64_t FBufferFrames;
};

} // namespace

std::unique_ptr<TAudioOutput> CreatePulseAudioOutput(int ABufferMs, QString &AError)
{
  pa_sample_spec sampleFormat{};
  sampleFormat.format = PA_SAMPLE_FLOAT32LE;
  sampleFormat.rate = kAudioRate;
  sampleFormat.channels = kAudioChannels;
  pa_buffer_attr attr{};
  attr.maxlength = uint32_t(-1);
  // In bytes: 100 ms at 44100 Hz is 4410 frames, or 35280 bytes for two float channels. The fields
  // set to -1 leave the choice to the server.
  attr.tlength = uint32_t(int64_t(ABufferMs) * kAudioRate / 1000 * kAudioChannels * sizeof(float));
  attr.prebuf = uint32_t(-1);
  attr.minreq = uint32_t(-1);
  attr.fragsize = uint32_t(-1);
  int err = 0;
  pa_simple *conn =
    pa_simple_new(nullptr, "Tavrin", PA_STREAM_PLAYBACK, nullptr, "Music", &sampleFormat, nullptr, &attr, &err);
  if (!conn) {
    AError = QString::fromUtf8(pa_strerror(err));
    return {};
  }
  return std::make_unique<TPulseAudioOutput>(conn, int64_t(ABufferMs) * kAudioRate / 1000);
}

} // namespace tavrin
