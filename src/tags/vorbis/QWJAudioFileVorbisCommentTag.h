#pragma once

#include "tags/QWJAbstractTagClass.h"
#include "tags/vorbis/VorbisCommentTagIterator.h"

#include <vector>

namespace tavrin {

class TQWJVorbisCommentField;

// The Vorbis comment of an Ogg Vorbis or FLAC file: vendor, NAME=value fields and, for FLAC, the pictures of
// its PICTURE blocks. Keys of older versions are mapped to the standard names, repeated keys are merged into
// one value ("a;b"), and the program's rating and the common 1-5 "RATING" are kept in step.
class TQWJAudioFileVorbisCommentTag : public TQWJAbstractTagClass
{
public:
  TQWJAudioFileVorbisCommentTag();

  QString GetVersion() const override { return QStringLiteral("N/A"); }
  qint64 GetSize() const override;
  // Reads the comment at AOffset (vendor length onwards) from the stream.
  void LoadFromStream(QIODevice &AStream, const QString &AFilename, qint64 AOffset, TSeekOrigin AOrigin) override;
  // Reads the comment from memory: a FLAC block's data, or an Ogg comment packet without its 7-byte header.
  void LoadFromBytes(const QByteArray &AData);
  // For FLAC: one picture block at each offset.
  void LoadPictures(QIODevice &AStream, const std::vector<qint64> &AOffsets);
  void SaveToStream(QIODevice &AStream) override;
  QString GetContentByKey(const QByteArray &AKey) const override;
  qint32 GetContentByKeyAsInteger(const QByteArray &) const override { return -1; }
  bool GetIsEmpty() const override { return false; }

  void SetContentByKey(const QByteArray &AKey, const QString &AValue);
  void Clear();
  void ClearFields();
  bool ContainsOggSegments() const;
  bool HasPictures() const { return Iterator()->APICCount() > 0; }
  bool IsErrorFile() const { return FIsErrorFile; }
  const QByteArray &VendorName() const { return FVendorName; }
  bool IsFLAC() const { return FIsFLAC; }
  void SetIsFLAC(bool AValue);
  qint64 EndPosition() const { return FEndPosition; }
  TVorbisCommentTagIterator *Iterator() const { return static_cast<TVorbisCommentTagIterator *>(TagIterator()); }

  static QByteArray RemapFieldKey(const QByteArray &AKey);

private:
  void AddField(std::unique_ptr<TQWJVorbisCommentField> AField);
  void SyncOwnRatingFromRating();
  void SyncRatingFromOwnRating();

  QByteArray FVendorName;
  qint32 FCommentCount = 0;
  bool FIsFLAC = false;
  qint64 FEndPosition = 0;
  bool FIsErrorFile = false;
};

} // namespace tavrin
