/*
 * Keeps the parsed header after copying it to the audio properties, because the later bit rate
 * calculation works from that header and replaces the loaded value.
 */
#include "tags/other/QWJAudioFileMPCFile.h"

namespace tavrin {

void TQWJAudioFileMPCFile::LoadFromStream(QIODevice &AStream, const QString &AFilename, qint64 AOffset)
{
  TQWJAbstractFile::LoadFromStream(AStream, AFilename, AOffset);
  FHeader = ReadMPCHeader(AStream, AOffset);
  ApplyHeaderInfo(*this, FHeader, true);
}

void TQWJAudioFileMPCFile::RecalcualteBitrate(qint64 AID3v2Size, qint64 AAPE2Size, qint64 AID3v1Size)
{
  FBitrate = FHeader.RecalculateBitrate(AID3v2Size, AAPE2Size, AID3v1Size);
}

} // namespace tavrin
