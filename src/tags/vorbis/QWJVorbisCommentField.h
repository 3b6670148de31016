#pragma once

#include "tags/QWJAbstractTagField.h"

#include <QIODevice>

namespace tavrin {

class TQWJID3v2AttachedPictureField;

// One NAME=value comment of a Vorbis comment: a 32-bit length, the key and "=" and the value as UTF-8.
class TQWJVorbisCommentField : public TQWJAbstractTextField
{
public:
  using TQWJAbstractTextField::TQWJAbstractTextField;

  // Reads one comment at the device's position. A length beyond what is left leaves the value empty.
  void LoadFromStream(QIODevice &AStream, bool AUnsynchronization) override;
  // The same from a byte array (a comment packet already in memory); pos moves past the comment.
  void LoadFromBytes(const QByteArray &AData, qsizetype &APos);
  void SaveToStream(QIODevice &AStream) override;
  QString ToXML() const override;
  void SetData(const QByteArray &AKey, const QString &AContent);
  qint64 Size() const;

  bool ContainsOggS() const { return FContainsOggS; }
  bool KnowField() const;
  bool IsReplayGainField() const;
  bool IsCopyNeeded() const;

private:
  void SetFromText(QByteArrayView AText);

  quint32 FTagLength = 0;
  bool FContainsOggS = false;
};

// One FLAC PICTURE block.
class TFLACPicture : public TQWJAbstractTagField
{
public:
  TFLACPicture() : TQWJAbstractTagField(QByteArray(), true) {}

  bool GetExists() const override { return !FPictureData.isEmpty(); }
  qint64 GetFrameSize() const override;
  // Reads the block data at AOffset; lengths beyond the block raise ETagFormat.
  void LoadAt(QIODevice &AStream, qint64 AOffset);
  void LoadFromStream(QIODevice &AStream, bool) override { LoadAt(AStream, AStream.pos()); }
  void LoadFromBytes(const QByteArray &ABlock);
  void SaveToStream(QIODevice &AStream) override;
  QString ToString() const override { return {}; }
  QString ToXML() const override { return {}; }
  void AssignFromAPIC(const TQWJID3v2AttachedPictureField &APIC);
  QString GetFileExtension() const;

  quint32 PictureType() const { return FPictureType; }
  const QByteArray &MIME() const { return FMIME; }
  QString Description() const { return QString::fromUtf8(FDescription); }
  const QByteArray &PictureData() const { return FPictureData; }
  quint32 Width() const { return FWidth; }
  quint32 Height() const { return FHeight; }
  qint32 ColorDepth() const { return FColorDepth; }
  qint64 Offset() const { return FOffset; }

private:
  QByteArray FPictureData;
  quint32 FPictureType = 0;
  QByteArray FMIME;
  QByteArray FDescription;
  quint32 FWidth = 0, FHeight = 0;
  qint32 FColorDepth = 0;
  quint32 FColorsUsed = 0;
  qint64 FOffset = 0;
};

} // namespace tavrin
