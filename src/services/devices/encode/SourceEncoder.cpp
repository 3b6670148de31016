#include "SourceEncoder.h"

#include "EncoderCommands.h"

#include "platform/audio/AudioDecoder.h"

#include <QFile>

#include <cmath>
#include <memory>
#include <vector>

namespace tavrin {

namespace {

constexpr int64_t kReadFrames = 4096;

// 16-bit little-endian samples as FFmpeg's converter makes them from floats: scaled, rounded, clipped.
void ToS16(const float *AIn, int64_t ACount, std::vector<int16_t> &AOut)
{
  AOut.resize(size_t(ACount));
  for (int64_t i = 0; i < ACount; ++i) {
    const long v = std::lrintf(AIn[i] * 32768.0f);
    AOut[size_t(i)] = int16_t(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
  }
}

} // namespace

TSourceEncodeOutcome EncodeSourceFile(const TEncodeParams &AParams, const QString &ASource, const QString &AOutput,
                                      const TSourceEncodeHooks &AHooks)
{
  TSourceEncodeOutcome outcome;
  const auto stopped = [&] { return AHooks.Stop && AHooks.Stop->load(); };
  // Whatever did not finish leaves nothing under the output's name.
  const auto fail = [&](TSourceEncodeResult AResult) {
    QFile::remove(AOutput);
    outcome.Result = AResult;
    return outcome;
  };

  TAudioOpenOptions options;
  options.AccurateLength = true;
  options.KeepSourceFormat = true;
  QString openError;
  TAudioOpenFailure failure = TAudioOpenFailure::None;
  const std::unique_ptr<TAudioDecoder> decoder = TAudioDecoder::Open(ASource, options, AHooks.Stop, openError, &failure);
  if (!decoder) {
    outcome.SourceErrorCode = SourceErrorCode(failure);
    return fail(stopped() ? TSourceEncodeResult::Stopped : TSourceEncodeResult::SourceFailed);
  }
  const TPcmFormat format{decoder->OutputRate(), decoder->OutputChannels()};
  const int64_t length = std::max<int64_t>(decoder->LengthFrames(), 0);
  if (AHooks.Opened)
    AHooks.Opened(length, format.Rate);

  std::unique_ptr<TPcmSink> sink;
  if (AParams.EncoderMode == emToWAVE) {
    outcome.CommandLine = AOutput;
    QFile::remove(AOutput); // a reserved empty name of ours gives way to the writer's own exclusive create
    auto writer = std::make_unique<TWaveFileWriter>();
    if (!writer->Open(AOutput, format))
      return fail(TSourceEncodeResult::EncoderNotStarted);
    sink = std::move(writer);
  } else {
    const std::optional<TEncoderCommand> command = EncoderCommand(AParams, AOutput);
    if (command)
      outcome.CommandLine = command->Program + QLatin1Char(' ') + command->Arguments.join(QLatin1Char(' '));
    auto encoder = std::make_unique<TPipeEncoder>(AHooks.Stop);
    if (!command || command->Program.isEmpty() ||
        !encoder->Start(command->Program, command->Arguments, format, length * format.BytesPerFrame()))
      return fail(TSourceEncodeResult::EncoderNotStarted);
    sink = std::move(encoder);
  }

  std::vector<float> frames(size_t(kReadFrames) * size_t(format.Channels));
  std::vector<int16_t> pcm;
  int64_t position = 0;
  int lastPercent = -1;
  bool failed = false;
  for (;;) {
    if (AHooks.WaitWhilePaused)
      AHooks.WaitWhilePaused();
    if (stopped())
      break;
    const int64_t got = decoder->Read(frames.data(), kReadFrames);
    if (got <= 0)
      break; // the end, or a source that breaks off: what came out is the track
    ToS16(frames.data(), got * format.Channels, pcm);
    if (!sink->Write(reinterpret_cast<const char *>(pcm.data()), int64_t(pcm.size()) * 2)) {
      failed = true;
      break;
    }
    position += got;
    const int percent = length > 0 ? int(std::min<int64_t>(100, position * 100 / length)) : 0;
    if (percent != lastPercent && AHooks.Advanced) {
      lastPercent = percent;
      AHooks.Advanced(position, length, format.Rate, percent);
    }
  }
  if (stopped()) {
    sink->Abort();
    return fail(TSourceEncodeResult::Stopped);
  }
  if (failed || !sink->Finish()) {
    sink->Abort();
    if (auto *pipe = dynamic_cast<TPipeEncoder *>(sink.get()))
      outcome.EncoderOutput = pipe->Output();
    return fail(stopped() ? TSourceEncodeResult::Stopped : TSourceEncodeResult::EncoderFailed);
  }
  outcome.Result = TSourceEncodeResult::Done;
  return outcome;
}

} // namespace tavrin
