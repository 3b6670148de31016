/*
 * Loads a WavPack header into the audio properties and keeps it for the later bit rate
 * calculation.
 */
#include "tags/other/QWJAudioFileWavePackFile.h"

namespace tavrin {

void TQWJAudioFileWavePackFile::LoadFromStream(QIODevice &AStream, const QString &AFilename, qint64 AOffset)
{
  TQWJAbstractFile::LoadFromStream(AStream, AFilename, AOffset);
  FHeader = ReadWavPackHeader(AStream, AOffset);
  ApplyHeaderInfo(*this, FHeader, true);
}

void TQWJAudioFileWavePackFile::RecalcualteBitrate(qint64 AID3v2Size, qint64 AAPE2Size, qint64 AID3v1Size)
{
  // Without a positive duration the bit rate set while loading stays.
  if (FHeader.Duration > 0)
    FBitrate = RecalculateLosslessBitrate(FHeader, AID3v2Size, AAPE2Size, AID3v1Size);
}

} // namespace tavrin
