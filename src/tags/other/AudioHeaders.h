#pragma once

#include <QIODevice>
#include <QString>

namespace tavrin {

// What the header readers of Musepack, Monkey's Audio and WavPack find; the format classes copy it into
// their audio properties.
struct TAudioHeaderInfo
{
  bool Valid = false;
  QString Version;
  QString ProfileName;
  int Channels = 0;
  int BitsPerSample = 0;
  quint32 SampleRate = 0;
  qint64 FileSize = 0;
  double Duration = 0; // seconds
  double Bitrate = 0;  // kbit/s
};

struct TMPCHeader : TAudioHeaderInfo
{
  bool IsSV8 = false;
  int StreamVersion = 0; // 4 to 7, 71, or the SV8 version byte
  int ProfileID = 0;
  quint64 FrameCount = 0; // frames before SV8, samples for SV8
  // Bit rate without the tags, in kbit/s.
  int RecalculateBitrate(qint64 id3v2Size, qint64 ape2Size, qint64 id3v1Size) const;
};

struct TMonkeyHeader : TAudioHeaderInfo
{
  int FormatVersion = 0; // 3990 for 3.99
  int CompressionLevel = 0;
  qint64 TotalSamples = 0;
};

struct TWavPackHeader : TAudioHeaderInfo
{
  int BlockVersion = 0;
  int FormatTag = 0;
  bool Hybrid = false;
};

// Each reads the header at offset (the size of a leading ID3v2 tag) and never raises on malformed data.
TMPCHeader ReadMPCHeader(QIODevice &stream, qint64 offset);
TMonkeyHeader ReadMonkeyHeader(QIODevice &stream, qint64 offset);
TWavPackHeader ReadWavPackHeader(QIODevice &stream, qint64 offset);

class TQWJAbstractFile;
// Copies what a header reader found into a format reader's audio properties; false when the header was not
// valid. The bit rate is copied only when asked (Monkey's Audio sets it once the tags are known).
bool ApplyHeaderInfo(TQWJAbstractFile &AFile, const TAudioHeaderInfo &AInfo, bool ABitrate);

// Monkey's Audio and WavPack: kbit/s of the audio without the tags.
int RecalculateLosslessBitrate(const TAudioHeaderInfo &info, qint64 id3v2Size, qint64 ape2Size, qint64 id3v1Size);

} // namespace tavrin
