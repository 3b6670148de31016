#pragma once

// One audio track of a disc read sector by sector, from a drive through libcdio's paranoia layer (which re-reads
// and checks a drive's output), from a disc image (CUE/BIN and the like) straight as the image holds it: 16-bit
// stereo at 44100 Hz, little-endian as a WAV file holds it.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

namespace tavrin::audiocd {

class TCDTrackReader
{
public:
  ~TCDTrackReader();
  TCDTrackReader(const TCDTrackReader &) = delete;
  TCDTrackReader &operator=(const TCDTrackReader &) = delete;

  // ATrack as the disc numbers it; null with AWhy set when the disc, the track or its audio cannot be read.
  static std::unique_ptr<TCDTrackReader> Open(const QString &ADevice, int ATrack, QString &AWhy);

  int64_t LengthFrames() const { return FSectors * kFramesPerSector; }
  // The next sectors' samples appended to AOut, at most ASectors; 0 at the end of the track, -1 on a failure.
  int Read(QByteArray &AOut, int ASectors);

  static constexpr int kFramesPerSector = 588; // 2352 bytes of 16-bit stereo

private:
  struct Impl;
  explicit TCDTrackReader(std::unique_ptr<Impl> AImpl);
  std::unique_ptr<Impl> FImpl;
  int64_t FSectors = 0;
};

} // namespace tavrin::audiocd
