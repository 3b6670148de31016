#include "tags/riff/QWJWAVFile.h"

#include "tags/riff/QWJWavTag.h"

#include <cmath>

namespace tavrin {

QString TQWJWAVFile::GetWaveFormatName(quint16 ACompressionCode)
{
  static const struct
  {
    quint16 Code;
    const char *Name;
  } names[] = {{1, "PCM/uncompressed"},   {2, "Microsoft ADPCM"},           {6, "ITU G.711 a-law"},
               {7, "ITU G.711 mu-law"},   {17, "IMA ADPCM"},                {20, "ITU G.723 ADPCM (Yamaha)"},
               {49, "GSM 6.10"},          {64, "ITU G.721 ADPCM"},          {80, "MPEG"},
               {65535, "Experimental"}};
  for (const auto &n : names)
    if (n.Code == ACompressionCode)
      return QString::fromLatin1(n.Name);
  return QStringLiteral("Unknown");
}

void TQWJWAVFile::LoadFromStream(QIODevice &AStream, const QString &AFilename, qint64 AOffset)
{
  TQWJAbstractFile::LoadFromStream(AStream, AFilename, AOffset);
  FExists = false;
  if (!FChunks.Load(AStream, AStream.pos()))
    return;
  const TRiffChunks::TWaveFmtHeader &fmt = FChunks.Format;
  FVersion = QStringLiteral("WAVE format");
  // The channel count itself, the file's own size, and the length of the audio data: the older
  // reckoning (count - 1, the RIFF size) was off for every file.
  FChannels = quint8(fmt.NumberOfChannels);
  FBitsPerSample = fmt.SignificantBytesperSample;
  FFileSize = AStream.size();
  FBitrate = qint32(std::nearbyint(fmt.AverageBytesPerSecond * 8 / 1000.0));
  const qint64 audio = FChunks.DataSize >= 0 ? FChunks.DataSize : qint64(FChunks.RIFFSize);
  FDuration = fmt.AverageBytesPerSecond ? quint32(std::nearbyint(double(audio) / fmt.AverageBytesPerSecond)) : 0;
  FSampleRate = fmt.SampleRate;
  FProfileName = GetWaveFormatName(fmt.CompressionCode);
  FExists = true;
}

void TQWJWAVFile::LoadTag(QIODevice &AStream, TQWJWavTag &ATag) const
{
  if (LISTPosition() == 0) {
    ATag.Clear();
    return;
  }
  ATag.SetLISTSize(quint32(LISTSize()));
  ATag.LoadFromStream(AStream, FFilename, LISTPosition(), TSeekOrigin::soBeginning);
  ATag.SetExists(true);
}

} // namespace tavrin
