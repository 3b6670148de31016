#include "tags/vorbis/QWJAudioFileFLACFile.h"

#include "tags/vorbis/QWJAudioFileVorbisCommentTag.h"

#include <QIODevice>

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

void TQWJAudioFileFLACFile::LoadVorbisTag(QIODevice &AStream, TQWJAudioFileVorbisCommentTag &ATag)
{
  if (!FExists || VorbisCommentsOffset() == -1)
    return;
  for (const TFlacMetadata::TBlock &block : FMetadata.Blocks)
    if (block.DataPos == VorbisCommentsOffset() && AStream.seek(block.DataPos))
      ATag.LoadFromBytes(AStream.read(block.Length));
  FProfileName = QString::fromUtf8(ATag.VendorName());
  ATag.SetExists(true);
  if (HasPictures())
    ATag.LoadPictures(AStream, PictureOffsets());
}

} // namespace tavrin
