#pragma once

// One source decoded in its own rate and channel count and written into one output: a WAV file of ours, or a
// command-line encoder's standard input. Shared by the encode job and the device copies' transcoding. A source
// that fails, an encoder that does not start or ends with an error, and a stop leave no output behind.

#include "core/global/Z9DataTypes.h"
#include "platform/encode/PcmSink.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>

namespace tavrin {

enum class TSourceEncodeResult { Done, SourceFailed, EncoderNotStarted, EncoderFailed, Stopped };

struct TSourceEncodeOutcome
{
  TSourceEncodeResult Result = TSourceEncodeResult::SourceFailed;
  int SourceErrorCode = 0;   // with SourceFailed: the number of its text (SourceErrorText)
  QString CommandLine;       // what was started, for the log
  QByteArray EncoderOutput;  // what a failed encoder printed last
  bool Ok() const { return Result == TSourceEncodeResult::Done; }
};

struct TSourceEncodeHooks
{
  const std::atomic<bool> *Stop = nullptr;
  // Called between reads; holds while the job is paused.
  std::function<void()> WaitWhilePaused;
  // The length once the source is open, then the position as it advances (whole percents).
  std::function<void(int64_t AFrames, int ARate)> Opened;
  std::function<void(int64_t APosition, int64_t ALength, int ARate, int APercent)> Advanced;
};

// AOutput is a name the caller reserved (an existing empty file of ours) or a free one. In CD mode ASource is
// "<device>/TrackNN.cda" and ACDTrack the zero-based track of the disc in that device (a drive or an image),
// else in drive CDDriveID.
TSourceEncodeOutcome EncodeSourceFile(const TEncodeParams &AParams, const QString &ASource, const QString &AOutput,
                                      const TSourceEncodeHooks &AHooks, int ACDTrack = -1);

// The device of a CD track's path: its folder when that is a drive or an image file, else drive ADriveID.
QString CDTrackDevice(const QString &ATrackPath, int ADriveID);

} // namespace tavrin
