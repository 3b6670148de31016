#pragma once

#include "tags/vorbis/FlacMetadata.h"
#include "tags/QWJAbstractFile.h"

class QIODevice;

namespace tavrin {

class TQWJAudioFileVorbisCommentTag;

// Audio properties and metadata layout of a FLAC file.
class TQWJAudioFileFLACFile : public TQWJAbstractFile
{
public:
  void LoadFromStream(QIODevice &AStream, const QString &AFilename, qint64 AOffset) override;
  // After a load: the comment block and the picture blocks into ATag, the vendor as profile. Nothing when the
  // file has no comment block.
  void LoadVorbisTag(QIODevice &AStream, TQWJAudioFileVorbisCommentTag &ATag);
  bool GetIsVBR() const override { return true; }
  QString GetFileType() const override { return QStringLiteral("FLAC"); }

  const TFlacMetadata &Metadata() const { return FMetadata; }
  qint64 VorbisCommentsOffset() const { return FMetadata.VorbisCommentsOffset; }
  const std::vector<qint64> &PictureOffsets() const { return FMetadata.PictureOffsets; }
  bool HasPadding() const { return FMetadata.PaddingOffset >= 0; }
  bool HasPictures() const { return !FMetadata.PictureOffsets.empty(); }
  bool HasUnknownBlocks() const { return FMetadata.NumberOfUnknownBlocks > 0; }
  qint64 RawDataStart() const { return FMetadata.RawDataStart; }
  quint64 Samples() const { return FMetadata.Samples; }

private:
  TFlacMetadata FMetadata;
};

} // namespace tavrin
