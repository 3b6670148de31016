#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace tavrin {

// Everything the audio layer hands on is interleaved float stereo at this rate.
inline constexpr int kAudioRate = 44100;
inline constexpr int kAudioChannels = 2;

struct TAudioOpenOptions
{
  // A demux pass at open gives an exact length and a packet index for exact seeks in VBR files.
  bool AccurateLength = false;
  // Network reads and connects give up after this long.
  int TimeoutMs = 5000;
  // Frames keep the source's own rate and channel count (OutputRate, OutputChannels) instead of becoming
  // stereo at kAudioRate: an encoder wants the samples as they are.
  bool KeepSourceFormat = false;
};

// Why a file would not open.
enum class TAudioOpenFailure {
  None,
  Unreadable,    // missing, not a regular file, or not readable
  UnknownFormat, // no demuxer knows it, or it holds no audio stream
  MissingCodec,  // its audio stream needs a decoder this build lacks
  Other,
};

// One file or network address decoded by FFmpeg into interleaved floats, stereo at 44100 Hz unless the
// source's format is kept. Not thread-safe: one thread
// reads it at a time. Reads and opens stop early when the interrupt flag is set.
class TAudioDecoder
{
public:
  ~TAudioDecoder();
  TAudioDecoder(const TAudioDecoder &) = delete;
  TAudioDecoder &operator=(const TAudioDecoder &) = delete;

  // A file path opens as "file:" + path (no other protocol reachable from it); an address with a scheme of
  // http, https or mms (tried as mmsh, then mmst) opens as a network stream. Loaded means the first frames
  // decoded; null with AError set otherwise.
  static std::unique_ptr<TAudioDecoder> Open(const QString &AName, const TAudioOpenOptions &AOptions,
                                             const std::atomic<bool> *AInterrupt, QString &AError,
                                             TAudioOpenFailure *AFailure = nullptr);
  static bool IsNetworkAddress(const QString &AName);

  // Frames of the whole file, -1 when not known (network streams).
  int64_t LengthFrames() const { return FLengthFrames; }
  bool IsNetwork() const { return FNetwork; }
  // Up to AFrames frames into AOut; 0 at the end, -1 on a read or decode error (ErrorText says which).
  int64_t Read(float *AOut, int64_t AFrames);
  // The next Read starts at this frame; false when the source cannot seek.
  bool Seek(int64_t AFrame);
  // The latest stream metadata block (ICY "StreamTitle='...';"), and whether it changed since the last call.
  QByteArray Metadata() const;
  bool TakeMetadataChanged();
  QString ErrorText() const { return FError; }
  // The source's own rate and channel count (before conversion).
  int SourceRate() const;
  int SourceChannels() const;
  // What Read hands out: kAudioRate and kAudioChannels unless the source's format is kept.
  int OutputRate() const;
  int OutputChannels() const;

private:
  struct Impl;
  explicit TAudioDecoder(std::unique_ptr<Impl> AImpl);
  bool DecodeMore();
  bool ConvertFrame();
  void PollMetadata();

  std::unique_ptr<Impl> FImpl;
  int64_t FLengthFrames = -1;
  bool FNetwork = false;
  QString FError;
};

} // namespace tavrin
