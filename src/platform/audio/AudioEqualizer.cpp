/*
 * Runs interleaved stereo floats in place through a chain of second-order filters, each active
 * band working on the output of the one before. SetBand turns one band's settings into normalised
 * coefficients, which Process applies. Two past inputs and outputs per channel carry over between
 * Process calls, so consecutive blocks join without a break; Reset clears that history and leaves
 * the coefficients.
 */
#include "platform/audio/AudioEqualizer.h"

#include <cmath>

namespace tavrin {

void TAudioEqualizer::SetBand(int ABand, const TEqBandParams &AParams, int ARate)
{
  if (ABand < 0 || ABand >= kBands)
    return;
  Biquad &b = FBands[ABand];
  // The band is bypassed at 0 dB or with a centre outside the open range up to half the rate: at
  // 44100 Hz, 22050 is already out.
  if (AParams.Gain == 0.0f || AParams.Center <= 0 || AParams.Center >= ARate / 2.0) {
    b.Identity = true;
    return;
  }
  const double w0 = 2 * M_PI * AParams.Center / ARate;
  const double octaves = AParams.Bandwidth / 12.0;
  const double alpha = std::sin(w0) * std::sinh(std::log(2.0) / 2 * octaves * w0 / std::sin(w0));
  // The square root of the linear gain: 20 dB gives about 3.16, and the peak reaches its square,
  // 10.
  const double A = std::exp(AParams.Gain / 40.0 * std::log(10.0));
  const double a0 = 1 + alpha / A;
  b.B0 = (1 + alpha * A) / a0;
  b.B1 = (-2 * std::cos(w0)) / a0;
  b.B2 = (1 - alpha * A) / a0;
  b.A1 = (-2 * std::cos(w0)) / a0;
  b.A2 = (1 - alpha / A) / a0;
  b.Identity = false;
}

void TAudioEqualizer::Reset()
{
  for (Biquad &b : FBands)
    for (int c = 0; c < 2; ++c)
      b.X1[c] = b.X2[c] = b.Y1[c] = b.Y2[c] = 0;
}

void TAudioEqualizer::Process(float *AFrames, int64_t ACount)
{
  for (Biquad &b : FBands) {
    if (b.Identity)
      continue;
    for (int64_t i = 0; i < ACount; ++i) {
      for (int c = 0; c < 2; ++c) {
        const double x = AFrames[i * 2 + c];
        const double y = b.B0 * x + b.B1 * b.X1[c] + b.B2 * b.X2[c] - b.A1 * b.Y1[c] - b.A2 * b.Y2[c];
        b.X2[c] = b.X1[c];
        b.X1[c] = x;
        b.Y2[c] = b.Y1[c];
        b.Y1[c] = y;
        AFrames[i * 2 + c] = float(y);
      }
    }
  }
}

} // namespace tavrin
