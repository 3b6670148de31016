#include "services/tempo/BASSBPMManager.h"

#include "core/helpers/SubtrackManager.h"
#include "platform/audio/AudioDecoder.h"

#include <BPMDetect.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

namespace tavrin {

namespace {

// Frames of one step of the onset envelope (about 5.8 ms).
constexpr int kBPMHop = 256;

// How strongly the onset envelope repeats after ALag steps, per step compared; the best of the neighbouring
// whole lags, since a beat period seldom is a whole number of steps.
double BPMEnvelopeRepeat(const std::vector<float> &AOnsets, double ALag)
{
  double best = 0;
  const int n = int(AOnsets.size());
  for (int lag = int(std::floor(ALag)) - 1; lag <= int(std::ceil(ALag)) + 1; ++lag) {
    if (lag <= 0 || lag >= n)
      continue;
    double sum = 0;
    for (int i = 0; i + lag < n; ++i)
      sum += double(AOnsets[i]) * AOnsets[i + lag];
    best = std::max(best, sum / (n - lag));
  }
  return best;
}

double BPMLagOf(double ABPM)
{
  return 60.0 * kAudioRate / (kBPMHop * ABPM);
}

} // namespace

double TBASSBPMManager::FoldIntoRange(double ABPM, int AMin, int AMax)
{
  if (ABPM <= 0 || AMin <= 0 || AMax < 2 * AMin)
    return ABPM;
  while (ABPM > AMax)
    ABPM /= 2;
  while (ABPM < AMin)
    ABPM *= 2;
  return ABPM;
}

void TBASSBPMManager::SetBPM(int AMinBPM)
{
  switch (AMinBPM) {
  case 50:
    FMinBPM = 45;
    FMaxBPM = 160;
    break;
  case 80:
    FMinBPM = 45;
    FMaxBPM = 200;
    break;
  case 120:
    FMinBPM = 45;
    FMaxBPM = 245;
    break;
  default:
    break;
  }
}

double TBASSBPMManager::DetectBPM(const QString &AFilename)
{
  return DetectBPMForSubtrackByTimes(AFilename, 0, -1);
}

double TBASSBPMManager::DetectBPMForSubtrack(const QString &AFilename, const QString &ASubtrackXML, int ASubTrack)
{
  const TSubtrackManager subtracks = TSubtrackManager::CreateWithXML(ASubtrackXML);
  if (ASubTrack < 0 || ASubTrack >= subtracks.SubtrackCount())
    return 0;
  bool anyLength = false;
  for (int i = 0; i < subtracks.SubtrackCount(); ++i)
    anyLength = anyLength || subtracks.GetSubtrack(i).SongLength != 0;
  if (!anyLength)
    return 0;
  int start = 0;
  for (int i = 0; i < ASubTrack; ++i)
    start += std::max(0, subtracks.GetSubtrack(i).SongLength);
  const int end = start + std::max(0, subtracks.GetSubtrack(ASubTrack).SongLength);
  return DetectBPMForSubtrackByTimes(AFilename, start, end);
}

double TBASSBPMManager::DetectBPMForSubtrackByTimes(const QString &AFilename, double AStart, double AEnd)
{
  FFilename = AFilename;
  try {
    FNewBPM = Measure(std::max(0.0, AStart), AEnd);
  } catch (const std::exception &) {
    FNewBPM = 0;
  }
  return FNewBPM;
}

// AEnd below 0 measures to the end of the file.
double TBASSBPMManager::Measure(double AStart, double AEnd) const
{
  if (AEnd >= 0 && AEnd <= AStart)
    return 0;
  QString why;
  std::unique_ptr<TAudioDecoder> decoder = TAudioDecoder::Open(FFilename, TAudioOpenOptions{}, nullptr, why);
  if (!decoder || decoder->IsNetwork())
    return 0;
  const int64_t first = int64_t(std::llround(AStart * kAudioRate));
  if (first > 0 && !decoder->Seek(first))
    return 0;
  int64_t left = AEnd < 0 ? -1 : int64_t(std::llround((AEnd - AStart) * kAudioRate));

  soundtouch::BPMDetect detect(kAudioChannels, kAudioRate);
  // Alongside, an onset envelope: the rise of the energy from one step to the next.
  std::vector<float> onsets;
  float previous = 0, energy = 0;
  int inHop = 0;
  constexpr int64_t kChunk = 16 * kBPMHop;
  std::vector<float> buffer(size_t(kChunk) * kAudioChannels);
  while (left != 0) {
    const int64_t want = left < 0 ? kChunk : std::min(kChunk, left);
    const int64_t got = decoder->Read(buffer.data(), want);
    if (got < 0)
      return 0;
    if (got == 0)
      break;
    detect.inputSamples(buffer.data(), int(got));
    for (int64_t i = 0; i < got; ++i) {
      const float mono = buffer[size_t(2 * i)] + buffer[size_t(2 * i + 1)];
      energy += mono * mono;
      if (++inHop == kBPMHop) {
        onsets.push_back(std::max(0.0f, energy - previous));
        previous = energy;
        energy = 0;
        inHop = 0;
      }
    }
    if (left > 0)
      left -= got;
  }
  double bpm = detect.getBpm();
  if (!(bpm > 0))
    return 0;
  // The detector sometimes settles on a period of three beats, which no doubling or halving mends: when the
  // envelope repeats after a third of that period nearly as well as after the whole, the beat is the shorter.
  const double third = BPMEnvelopeRepeat(onsets, BPMLagOf(bpm * 3));
  if (bpm * 3 <= 250 && third > 0 && third >= 0.5 * BPMEnvelopeRepeat(onsets, BPMLagOf(bpm)))
    bpm *= 3;
  return FoldIntoRange(bpm, FMinBPM, FMaxBPM);
}

double TBASSBPMManager::GetBPMForFile(const QString &AFilename, int AMinBPM)
{
  TBASSBPMManager manager;
  manager.SetBPM(AMinBPM);
  return manager.DetectBPM(AFilename);
}

double TBASSBPMManager::GetBPMForSubtrack(const QString &AFilename, const QString &ASubtrackXML, int ASubTrack,
                                          int AMinBPM)
{
  TBASSBPMManager manager;
  manager.SetBPM(AMinBPM);
  return manager.DetectBPMForSubtrack(AFilename, ASubtrackXML, ASubTrack);
}

double TBASSBPMManager::GetBPMForSubtrackByTimes(const QString &AFilename, double AStart, double AEnd, int AMinBPM)
{
  TBASSBPMManager manager;
  manager.SetBPM(AMinBPM);
  return manager.DetectBPMForSubtrackByTimes(AFilename, AStart, AEnd);
}

double MeasureTempo(const QString &AFilename, double AStart, double AEnd, int AMinBPM)
{
  return AEnd < 0 ? TBASSBPMManager::GetBPMForFile(AFilename, AMinBPM)
                  : TBASSBPMManager::GetBPMForSubtrackByTimes(AFilename, AStart, AEnd, AMinBPM);
}

} // namespace tavrin
