#pragma once

#include "tags/QWJAbstractTagClass.h"

namespace tavrin {

// One sub-chunk of a RIFF "LIST"/"INFO" chunk: identifier, size, UTF-8 text with its terminating zero.
class TQWJWAVCommentField : public TQWJAbstractTextField
{
public:
  using TQWJAbstractTextField::TQWJAbstractTextField;
  bool GetExists() const override;
  void LoadFromStream(QIODevice &AStream, bool AUnsynchronization) override;
  void SaveToStream(QIODevice &AStream) override;
  QString ToXML() const override;
  // Bytes the field takes when written (word-aligned).
  qint64 Size() const;
  bool IsCopyNeeded() const;
};

// The RIFF INFO tag of a WAV file.
class TQWJWavTag : public TQWJAbstractTagClass
{
public:
  TQWJWavTag();

  QString GetVersion() const override { return QStringLiteral("N/A"); }
  qint64 GetSize() const override;
  // AOffset is the position just after "INFO"; the caller sets LISTSize first.
  void LoadFromStream(QIODevice &AStream, const QString &AFilename, qint64 AOffset, TSeekOrigin AOrigin) override;
  void SaveToStream(QIODevice &AStream) override;
  QString GetContentByKey(const QByteArray &) const override { return {}; }
  qint32 GetContentByKeyAsInteger(const QByteArray &) const override { return -1; }
  bool GetIsEmpty() const override { return false; }
  void SetContentByKey(const QByteArray &AKey, const QString &AValue);
  void DeleteFieldByKey(const QByteArray &AKey);
  void ClearIntegerTags();
  void Clear() { FTagList.clear(); }

  qint64 EndPosition() const { return FEndPosition; }
  quint32 LISTSize() const { return FLISTSize; }
  // The chunk's size field counts "INFO"; what is kept is the length of the sub-chunks after it.
  void SetLISTSize(quint32 AValue) { FLISTSize = AValue >= 4 ? AValue - 4 : 0; }

private:
  qint64 FEndPosition = 0;
  quint32 FLISTSize = 0;
};

} // namespace tavrin
