#pragma once

#include "tags/vorbis/OggPageReader.h"
#include "tags/QWJAbstractFile.h"

namespace tavrin {

class TQWJAudioFileVorbisCommentTag;

// Audio properties of an Ogg Vorbis file and its comment packet.
class TQWJAudioFileOGGVorbisFile : public TQWJAbstractFile
{
public:
  void LoadFromStream(QIODevice &AStream, const QString &AFilename, qint64 AOffset) override;
  // After a load: the comment packet into ATag and its vendor as profile; a comment that the tag finds
  // faulty makes the file not an Ogg Vorbis file. Nothing without a comment header.
  void LoadVorbisTag(TQWJAudioFileVorbisCommentTag &ATag);
  // Writes the comment of AVorbisTag into the file in one rewrite: the comment and setup packets are laid over
  // as many pages as they need, later pages renumbered; audio packets and granules stay, and so do a leading
  // ID3v2 tag and the file's vendor text. Nothing is written when the file would not change. Raises when the
  // file has no Vorbis comment header, its header pages are laid out in a way we do not rewrite, or the
  // rewrite fails (the file is then as it was). AModifyTime false keeps the file's time stamp.
  void SaveTag(const QString &AFilename, TQWJAudioFileVorbisCommentTag &AVorbisTag, bool AModifyTime);
  // Where the Ogg data starts: behind a leading ID3v2 tag, else 0.
  static qint64 OggDataStart(QIODevice &AStream);
  bool GetIsVBR() const override { return true; }
  QString GetFileType() const override { return QStringLiteral("OGG"); }

  // Position of the vendor length in the comment header (after "\x03vorbis"); -1 when none.
  qint64 VorbisCommentsOffset() const { return FVorbisCommentsOffset; }
  // The comment packet without its 7-byte header, joined over as many pages as it runs.
  const QByteArray &CommentData() const { return FCommentData; }
  // The comment packet runs over more than the second page.
  bool CommentSpansPages() const { return FCommentSpansPages; }
  qint64 Samples() const { return FSamples; }
  const TOggPageReader &Pages() const { return FPages; }

private:
  TOggPageReader FPages;
  qint64 FVorbisCommentsOffset = -1;
  QByteArray FCommentData;
  bool FCommentSpansPages = false;
  qint64 FSamples = 0;
};

} // namespace tavrin
