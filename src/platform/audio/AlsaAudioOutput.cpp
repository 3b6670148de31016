/*
 * Plays interleaved float frames through ALSA and chooses which output a device number stands for.
 * CreateAudioOutput tries PulseAudio and then ALSA's default for a negative number, takes the null
 * output for 0, and opens a sound card for anything higher. PlaybackDevices lists devices under
 * the same numbering, so the two must change together.
 */
#include "platform/audio/AudioOutput.h"

#include "platform/audio/AudioDecoder.h"

#include <alsa/asoundlib.h>

namespace tavrin {

namespace {

class TAlsaAudioOutput : public TAudioOutput
{
public:
  explicit TAlsaAudioOutput(snd_pcm_t *APcm) : FPcm(APcm) {}
  ~TAlsaAudioOutput() override
  {
    // Waits until the queued frames have been heard; closing straight away would cut them off.
    snd_pcm_drain(FPcm);
    snd_pcm_close(FPcm);
  }
  bool Write(const float *AFrames, int64_t ACount) override
  {
    while (ACount > 0) {
      // The device may take fewer frames than offered. After an underrun or a suspend
      // snd_pcm_recover returns 0, so nothing advances and the same frames are offered again.
      snd_pcm_sframes_t n = snd_pcm_writei(FPcm, AFrames, snd_pcm_uframes_t(ACount));
      if (n < 0)
        n = snd_pcm_recover(FPcm, int(n), 1);
      if (n < 0)
        return false;
      AFrames += n * kAudioChannels;
      ACount -= n;
    }
    return true;
  }
  int64_t QueuedFrames() override
  {
    snd_pcm_sframes_t delay = 0;
    return snd_pcm_delay(FPcm, &delay) == 0 && delay > 0 ? int64_t(delay) : 0;
  }
  // The device starts once its buffer is full (also after an underrun); what is left when the mixer runs
  // out would wait there.
  int64_t PlayOut() override
  {
    if (snd_pcm_state(FPcm) == SND_PCM_STATE_PREPARED)
      snd_pcm_start(FPcm);
    return 0;
  }
  QString Name() const override { return QStringLiteral("ALSA"); }

private:
  snd_pcm_t *FPcm;
};

} // namespace

std::unique_ptr<TAudioOutput> CreateAlsaAudioOutput(const QString &APcm, int ABufferMs, QString &AError)
{
  snd_pcm_t *pcm = nullptr;
  const QByteArray name = APcm.isEmpty() ? QByteArray("default") : APcm.toUtf8();
  int r = snd_pcm_open(&pcm, name.constData(), SND_PCM_STREAM_PLAYBACK, 0);
  if (r < 0) {
    AError = QString::fromUtf8(snd_strerror(r));
    return {};
  }
  // The last argument is the latency in microseconds, so 100 ms becomes 100000; the 1 before it
  // lets ALSA resample.
  r = snd_pcm_set_params(pcm, SND_PCM_FORMAT_FLOAT_LE, SND_PCM_ACCESS_RW_INTERLEAVED, kAudioChannels,
                         kAudioRate, 1, unsigned(ABufferMs) * 1000u);
  if (r < 0) {
    AError = QString::fromUtf8(snd_strerror(r));
    snd_pcm_close(pcm);
    return {};
  }
  return std::make_unique<TAlsaAudioOutput>(pcm);
}

std::unique_ptr<TAudioOutput> CreateAudioOutput(int ADevice, int ABufferMs, QString &AError)
{
  if (ADevice == 0)
    return std::make_unique<TNullAudioOutput>(1.0);
  if (ADevice < 0) {
    QString pulseError;
    if (auto out = CreatePulseAudioOutput(ABufferMs, pulseError))
      return out;
    auto out = CreateAlsaAudioOutput(QString(), ABufferMs, AError);
    // Both reasons are reported when neither system opens; if ALSA works, PulseAudio's error is
    // dropped.
    if (!out)
      AError = pulseError + QStringLiteral("; ") + AError;
    return out;
  }
  return CreateAlsaAudioOutput(QStringLiteral("plughw:%1").arg(ADevice - 1), ABufferMs, AError);
}

std::vector<TPlaybackDevice> PlaybackDevices()
{
  std::vector<TPlaybackDevice> out = {{-1, QStringLiteral("Default Device")}, {0, TNullAudioOutput().Name()}};
  int card = -1;
  while (snd_card_next(&card) == 0 && card >= 0) {
    char *name = nullptr;
    QString text = QStringLiteral("Card %1").arg(card);
    if (snd_card_get_name(card, &name) == 0 && name) {
      text = QString::fromUtf8(name);
      free(name);
    }
    // Card 0 is listed as 1, and CreateAudioOutput subtracts the one again to open "plughw:0".
    out.push_back({card + 1, text});
  }
  return out;
}

} // namespace tavrin
