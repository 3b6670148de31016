#pragma once

#include "platform/fileio/FileEdit.h"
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
  // file has no comment block. Writers read with AMergeRepeated false (see the comment tag).
  void LoadVorbisTag(QIODevice &AStream, TQWJAudioFileVorbisCommentTag &ATag, bool AMergeRepeated = true);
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

  // Writes AVorbisTag (its comments and pictures) into the file. In place when its padding takes up the change:
  // the other blocks keep their positions. Otherwise a new file: stream information, comment, pictures, 2040
  // bytes of padding when the file had padding or pictures are written, the other blocks in their order, the
  // audio; a trailing ID3v1 tag is left out when AHasID3v1. A leading ID3v2 tag is kept byte for byte with
  // AKeepID3v2 (it may hold what the comments do not, pictures above all), else left out in the same rewrite
  // (the tag removal's way). The old comment's vendor text is kept. AModifyTime false keeps the file's
  // time stamp. Raises EQWJAudioFile when the file is no complete FLAC stream or a block would be longer than
  // 16,777,215 bytes (the file is then unchanged), and the file-edit errors on a failed write.
  TFileEditWay SaveTag(const QString &AFilename, TQWJAudioFileVorbisCommentTag &AVorbisTag, bool AHasID3v1,
                       bool AModifyTime, bool AKeepID3v2);

private:
  TFlacMetadata FMetadata;
};

} // namespace tavrin
