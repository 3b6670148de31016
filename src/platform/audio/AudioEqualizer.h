#pragma once

#include <array>
#include <cstdint>

namespace tavrin {

// One peaking band: centre frequency, width in semitones, gain in dB.
struct TEqBandParams
{
  float Center = 1000.0f;
  float Bandwidth = 12.0f;
  float Gain = 0.0f;
};

// Ten peaking filters (the standard audio-cookbook form with the width in octaves, as sox's "equalizer"
// computes it) on interleaved stereo floats. Owned and run by one thread.
class TAudioEqualizer
{
public:
  static constexpr int kBands = 10;
  void SetBand(int ABand, const TEqBandParams &AParams, int ARate);
  void Reset();
  void Process(float *AFrames, int64_t ACount);

private:
  struct Biquad
  {
    double B0 = 1, B1 = 0, B2 = 0, A1 = 0, A2 = 0;
    bool Identity = true;
    double X1[2] = {}, X2[2] = {}, Y1[2] = {}, Y2[2] = {};
  };
  std::array<Biquad, kBands> FBands;
};

} // namespace tavrin
