#pragma once

#include "tags/id3v2/QWJID3v2BaseTagField.h"

namespace tavrin {

// Comment frames COMM. Other programs keep their own data in comments; IsNative tells the user's own.
class TQWJID3v2CommentField : public TQWJID3v2BaseTagField
{
public:
  using TQWJID3v2BaseTagField::TQWJID3v2BaseTagField;

  quint8 TextEncoding() const { return FTextEncoding; }
  const QByteArray &Language() const { return FLanguage; }
  void SetLanguage(const QByteArray &AValue) { FLanguage = AValue; }
  const QString &Description() const { return FDescription; }
  void SetDescription(const QString &AValue) { FDescription = AValue; }
  const QString &Content() const { return FContent; }
  void SetContent(const QString &AValue) { FContent = AValue; }
  // The whole tag's size on disc, told by the tag reader before loading.
  void SetTagSize(qint64 AValue) { FTagSize = AValue; }
  bool IsMediaMonkeyFrame() const;
  bool IsMusicMatchFrame() const;
  bool IsNative() const;

  bool GetExists() const override { return !FContent.isEmpty(); }
  void Clear() override;
  void LoadFromStream(QIODevice &AStream, bool AUnsynchronization) override;
  using TQWJID3v2BaseTagField::SaveToStream;
  void SaveToStream(QIODevice &AStream, TID3v2TagModes ATagModes) override;
  void UpdateFrameSize(TID3v2TagModes ATagModes) override;
  QString ToString() const override;
  QString ToXML() const override;

private:
  quint8 FTextEncoding = 0;
  QByteArray FLanguage;
  QString FDescription;
  QString FContent;
  qint64 FTagSize = 0;
};

// Unsynchronised lyrics USLT.
class TQWJID3v2USLTField : public TQWJID3v2BaseTagField
{
public:
  using TQWJID3v2BaseTagField::TQWJID3v2BaseTagField;

  quint8 TextEncoding() const { return FTextEncoding; }
  const QByteArray &Language() const { return FLanguage; }
  void SetLanguage(const QByteArray &AValue) { FLanguage = AValue; }
  const QString &Description() const { return FDescription; }
  void SetDescription(const QString &AValue) { FDescription = AValue; }
  const QString &Content() const { return FContent; }
  void SetContent(const QString &AValue) { FContent = AValue; }

  bool GetExists() const override { return !FContent.isEmpty(); }
  void Clear() override { FContent.clear(); }
  void LoadFromStream(QIODevice &AStream, bool AUnsynchronization) override;
  using TQWJID3v2BaseTagField::SaveToStream;
  void SaveToStream(QIODevice &AStream, TID3v2TagModes ATagModes) override;
  void UpdateFrameSize(TID3v2TagModes ATagModes) override;
  QString ToString() const override;
  QString ToXML() const override;

private:
  quint8 FTextEncoding = 0;
  QByteArray FLanguage;
  QString FDescription;
  QString FContent;
};

// Popularimeter POPM: the rating, and a play counter of any length kept exactly as read.
class TQWJID3v2POPMField : public TQWJID3v2BaseTagField
{
public:
  using TQWJID3v2BaseTagField::TQWJID3v2BaseTagField;

  const QByteArray &EMail() const { return FEMail; }
  void SetEMail(const QByteArray &AValue) { FEMail = AValue; }
  quint8 Rating() const { return FRating; }
  void SetRating(quint8 AValue) { FRating = AValue; }
  const QByteArray &Counter() const { return FCounter; }
  void SetCounter(const QByteArray &AValue) { FCounter = AValue; }

  // A popularimeter holding only a play count is not written.
  bool GetExists() const override { return FRating != 0; }
  void LoadFromStream(QIODevice &AStream, bool AUnsynchronization) override;
  using TQWJID3v2BaseTagField::SaveToStream;
  void SaveToStream(QIODevice &AStream, TID3v2TagModes ATagModes) override;
  void UpdateFrameSize(TID3v2TagModes ATagModes) override;
  QString ToString() const override;

private:
  QByteArray FEMail;
  quint8 FRating = 0;
  QByteArray FCounter;
};

// Play counter PCNT, big-endian as the standard says.
class TQWJID3v2PCNTField : public TQWJID3v2BaseTagField
{
public:
  using TQWJID3v2BaseTagField::TQWJID3v2BaseTagField;

  quint32 Counter() const { return FCounter; }
  void SetCounter(quint32 AValue) { FCounter = AValue; }

  bool GetExists() const override { return FCounter != 0; }
  void Clear() override { FCounter = 0; }
  void LoadFromStream(QIODevice &AStream, bool AUnsynchronization) override;
  using TQWJID3v2BaseTagField::SaveToStream;
  void SaveToStream(QIODevice &AStream, TID3v2TagModes ATagModes) override;
  void UpdateFrameSize(TID3v2TagModes) override { FFrameSize = 4; }
  QString ToString() const override;
  QString ToXML() const override;

private:
  quint32 FCounter = 0;
};

// Any frame the program keeps only as bytes, written back unchanged under its own key.
class TQWJID3v2UndefinedField : public TQWJID3v2BaseTagField
{
public:
  using TQWJID3v2BaseTagField::TQWJID3v2BaseTagField;

  const QByteArray &Data() const { return FData; }
  void SetData(const QByteArray &AValue) { FData = AValue; }

  bool GetExists() const override { return !FData.isEmpty(); }
  void Clear() override { FData.clear(); }
  // The bytes are kept as they are; a frame flagged unsynchronised is decoded, since it is written back
  // without the flag.
  void LoadFromStream(QIODevice &AStream, bool AUnsynchronization) override;
  using TQWJID3v2BaseTagField::SaveToStream;
  void SaveToStream(QIODevice &AStream, TID3v2TagModes ATagModes) override;
  void UpdateFrameSize(TID3v2TagModes) override { FFrameSize = FData.size(); }
  QString ToString() const override;

private:
  QByteArray FData;
};

} // namespace tavrin
