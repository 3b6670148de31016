#include "tags/vorbis/QWJAudioFileFLACFile.h"

namespace tavrin {

void TQWJAudioFileFLACFile::LoadFromStream(QIODevice &AStream, const QString &AFilename, qint64 AOffset)
{
  TQWJAbstractFile::LoadFromStream(AStream, AFilename, AOffset);
  FExists = false;
  if (!FMetadata.Load(AStream, AOffset))
    return;
  FFileSize = AStream.size();
  FSampleRate = FMetadata.SampleRate;
  FChannels = quint8(FMetadata.Channels);
  FBitsPerSample = FMetadata.BitsPerSample;
  FVersion = FProfileName = QStringLiteral("FLAC");
  FDuration = FSampleRate ? quint32(FMetadata.Samples / FSampleRate) : 0;
  FBitrate = FDuration ? qint32(FFileSize * 8 / FDuration / 1000) : 0;
  FExists = true;
}

} // namespace tavrin
