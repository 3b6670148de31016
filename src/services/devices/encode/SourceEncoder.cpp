/*
 * Decodes one source to 16-bit samples and pushes them, block by block, into a WAV writer or the
 * standard input of an encoder process. EncodeSourceFile picks a TPcmSource (an audio file or a CD
 * track) and a TPcmSink, then loops: wait while paused, check the stop flag, read, write, report.
 * The sink is opened with the source's format, so the source has to be open first. Each
 * unsuccessful end goes through one lambda that removes the output and sets the result.
 */
#include "SourceEncoder.h"

#include "EncoderCommands.h"

#include "platform/audio/AudioDecoder.h"
#include "platform/audiocd/AudioCD.h"
#include "platform/audiocd/CDTrackReader.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstring>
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
    // 1.0 scales to 32768, one above the largest int16_t, and is clipped to 32767; -1.0 gives
    // -32768 exactly and 0.5 gives 16384. The clipping is done on the wider long, before the cast
    // narrows the value.
    const long v = std::lrintf(AIn[i] * 32768.0f);
    AOut[size_t(i)] = int16_t(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
  }
}

// Where the samples come from: a file through the audio layer's decoder, or a CD track.
class TPcmSource
{
public:
  virtual ~TPcmSource() = default;
  TPcmFormat Format;
  int64_t Length = 0;
  // Up to about AFrames frames as 16-bit samples; 0 at the end.
  virtual int64_t Read(std::vector<int16_t> &AOut, int64_t AFrames) = 0;
};

class TFileSource final : public TPcmSource
{
public:
  explicit TFileSource(std::unique_ptr<TAudioDecoder> ADecoder) : FDecoder(std::move(ADecoder))
  {
    Format = TPcmFormat{FDecoder->OutputRate(), FDecoder->OutputChannels()};
    // A negative length becomes 0, which EncodeSourceFile takes as unknown: the percentage then
    // stays at 0.
    Length = std::max<int64_t>(FDecoder->LengthFrames(), 0);
  }
  int64_t Read(std::vector<int16_t> &AOut, int64_t AFrames) override
  {
    FFrames.resize(size_t(AFrames) * size_t(Format.Channels));
    const int64_t got = FDecoder->Read(FFrames.data(), AFrames);
    if (got <= 0)
      return 0; // the end, or a source that breaks off: what came out is the track
    // Only the frames really read are converted, so AOut shrinks on a short last read and its size
    // tells the caller how much to write.
    ToS16(FFrames.data(), got * Format.Channels, AOut);
    return got;
  }

private:
  std::unique_ptr<TAudioDecoder> FDecoder;
  std::vector<float> FFrames;
};

class TCDSource final : public TPcmSource
{
public:
  explicit TCDSource(std::unique_ptr<audiocd::TCDTrackReader> AReader) : FReader(std::move(AReader))
  {
    Format = TPcmFormat{44100, 2};
    Length = FReader->LengthFrames();
  }
  int64_t Read(std::vector<int16_t> &AOut, int64_t AFrames) override
  {
    FBytes.clear();
    // At least one sector is asked for, because a request rounded down to 0 would look like the
    // end of the track. With the 588 frames of an audio CD sector, 4096 frames become 6 sectors,
    // or 3528 frames.
    const int sectors = FReader->Read(FBytes, int(std::max<int64_t>(1, AFrames / audiocd::TCDTrackReader::kFramesPerSector)));
    if (sectors <= 0)
      return 0;
    AOut.resize(size_t(FBytes.size()) / 2);
    std::memcpy(AOut.data(), FBytes.constData(), size_t(FBytes.size()));
    return int64_t(sectors) * audiocd::TCDTrackReader::kFramesPerSector;
  }

private:
  std::unique_ptr<audiocd::TCDTrackReader> FReader;
  QByteArray FBytes;
};

} // namespace

QString CDTrackDevice(const QString &ATrackPath, int ADriveID)
{
  const QString folder = QFileInfo(ATrackPath).path();
  // /dev/sr0/Track03.cda gives /dev/sr0, and a folder part that is really a file is a disc image.
  // Any other folder falls back to the drive number; a number outside the drive list gives an
  // empty string, which EncodeSourceFile reports as a failed source.
  if (QFileInfo(folder).isFile() || folder.startsWith(QLatin1String("/dev/")))
    return folder;
  const QStringList drives = audiocd::Drives();
  return ADriveID >= 0 && ADriveID < drives.size() ? drives[ADriveID] : QString();
}

TSourceEncodeOutcome EncodeSourceFile(const TEncodeParams &AParams, const QString &ASource, const QString &AOutput,
                                      const TSourceEncodeHooks &AHooks, int ACDTrack)
{
  TSourceEncodeOutcome outcome;
  const auto stopped = [&] { return AHooks.Stop && AHooks.Stop->load(); };
  // Whatever did not finish leaves nothing under the output's name.
  const auto fail = [&](TSourceEncodeResult AResult) {
    QFile::remove(AOutput);
    outcome.Result = AResult;
    return outcome;
  };

  std::unique_ptr<TPcmSource> source;
  if (AParams.CDRipMode) {
    QString why;
    const QString device = CDTrackDevice(ASource, AParams.CDDriveID);
    // ACDTrack counts from 0 and the reader from 1, so track 0 is opened as 1.
    if (auto reader = device.isEmpty() ? nullptr : audiocd::TCDTrackReader::Open(device, ACDTrack + 1, why))
      source = std::make_unique<TCDSource>(std::move(reader));
    if (!source) {
      outcome.SourceErrorCode = -1;
      return fail(TSourceEncodeResult::SourceFailed);
    }
  } else {
    TAudioOpenOptions options;
    options.AccurateLength = true;
    // An encoder wants the samples as they are; an audio CD takes only 44.1 kHz stereo.
    options.KeepSourceFormat = !(AParams.EncoderMode == emToWAVE && AParams.CDAudioWave);
    QString openError;
    TAudioOpenFailure failure = TAudioOpenFailure::None;
    std::unique_ptr<TAudioDecoder> decoder = TAudioDecoder::Open(ASource, options, AHooks.Stop, openError, &failure);
    if (!decoder) {
      outcome.SourceErrorCode = SourceErrorCode(failure);
      // Open gets the stop flag too, so a missing decoder may mean a stop rather than a bad file.
      return fail(stopped() ? TSourceEncodeResult::Stopped : TSourceEncodeResult::SourceFailed);
    }
    source = std::make_unique<TFileSource>(std::move(decoder));
  }
  const TPcmFormat format = source->Format;
  const int64_t length = source->Length;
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
    // A stop that comes while the encoder takes the stream's header is a stop, not an encoder that failed to start.
    if (!command || command->Program.isEmpty() ||
        !encoder->Start(command->Program, command->Arguments, format, length * format.BytesPerFrame()))
      return fail(stopped() ? TSourceEncodeResult::Stopped : TSourceEncodeResult::EncoderNotStarted);
    sink = std::move(encoder);
  }

  std::vector<int16_t> pcm;
  int64_t position = 0;
  int lastPercent = -1;
  bool failed = false;
  for (;;) {
    if (AHooks.WaitWhilePaused)
      AHooks.WaitWhilePaused();
    if (stopped())
      break;
    const int64_t got = source->Read(pcm, kReadFrames);
    if (got <= 0)
      break;
    if (!sink->Write(reinterpret_cast<const char *>(pcm.data()), int64_t(pcm.size()) * 2)) {
      failed = true;
      break;
    }
    position += got;
    // 44100 of 176400 frames give 25. The cap at 100 covers a source that yields more frames than
    // its stated length.
    const int percent = length > 0 ? int(std::min<int64_t>(100, position * 100 / length)) : 0;
    // lastPercent starts at -1 so that the first block is reported even at 0 percent.
    if (percent != lastPercent && AHooks.Advanced) {
      lastPercent = percent;
      AHooks.Advanced(position, length, format.Rate, percent);
    }
  }
  if (stopped()) {
    sink->Abort();
    return fail(TSourceEncodeResult::Stopped);
  }
  // Finish is skipped after a failed write. Abort comes before fail so that the sink is given up
  // before its file is removed.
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
