/*
 * Three kinds of ID3v2 frame hold their value in memory between a load and a save, and differ in
 * what they hold: one text, one URL as raw bytes, or a description with a content. The two text
 * kinds also keep an encoding byte that callers can read but not set. The setters change memory
 * alone; nothing reaches a stream until SaveToStream.
 */
#pragma once

#include "tags/id3v2/QWJID3v2BaseTagField.h"

namespace tavrin {

// Text frames T***.
class TQWJID3v2TextField : public TQWJID3v2BaseTagField
{
public:
  using TQWJID3v2BaseTagField::TQWJID3v2BaseTagField;

  // The reference is to the field's own string, so a later SetContent or Clear changes what the
  // caller sees; copy it to keep the old text.
  const QString &Content() const { return FContent; }
  void SetContent(const QString &AValue) { FContent = AValue; }
  quint8 TextEncoding() const { return FTextEncoding; }

  bool GetExists() const override;
  // Only the text goes; FTextEncoding keeps the value it had.
  void Clear() override { FContent.clear(); }
  void LoadFromStream(QIODevice &AStream, bool AUnsynchronization) override;
  using TQWJID3v2BaseTagField::SaveToStream;
  // An override of this name hides the base class's other SaveToStream overloads, so the using
  // declaration brings them back for callers of this class.
  void SaveToStream(QIODevice &AStream, TID3v2TagModes ATagModes) override;
  void UpdateFrameSize(TID3v2TagModes ATagModes) override;
  QString ToString() const override;
  QString ToXML() const override;

protected:
  QByteArray KeyToWrite(TID3v2TagModes ATagModes) const override;

private:
  // The content as written: TBPM in PCDJ form or with the iTunes NUL.
  QString ContentToWrite(TID3v2TagModes ATagModes) const;

  QString FContent;
  quint8 FTextEncoding = 0;
};

// URL frames W***.
class TQWJID3v2WebField : public TQWJID3v2BaseTagField
{
public:
  using TQWJID3v2BaseTagField::TQWJID3v2BaseTagField;

  const QByteArray &URL() const { return FURL; }
  void SetURL(const QByteArray &AValue) { FURL = AValue; }

  // An empty URL counts as no frame, so Clear and SetURL with empty bytes both make this false.
  bool GetExists() const override { return !FURL.isEmpty(); }
  void Clear() override { FURL.clear(); }
  void LoadFromStream(QIODevice &AStream, bool AUnsynchronization) override;
  using TQWJID3v2BaseTagField::SaveToStream;
  void SaveToStream(QIODevice &AStream, TID3v2TagModes ATagModes) override;
  void UpdateFrameSize(TID3v2TagModes ATagModes) override;
  QString ToString() const override;
  QString ToXML() const override;

private:
  QByteArray FURL;
};

// User-defined text and URL frames TXXX and WXXX (the key tells which).
class TQWJID3v2TXXXWXXXField : public TQWJID3v2BaseTagField
{
public:
  using TQWJID3v2BaseTagField::TQWJID3v2BaseTagField;

  const QString &Description() const { return FDescription; }
  void SetDescription(const QString &AValue) { FDescription = AValue; }
  const QString &Content() const { return FContent; }
  void SetContent(const QString &AValue) { FContent = AValue; }
  quint8 TextEncoding() const { return FTextEncoding; }

  bool GetExists() const override;
  void Clear() override;
  void LoadFromStream(QIODevice &AStream, bool AUnsynchronization) override;
  using TQWJID3v2BaseTagField::SaveToStream;
  void SaveToStream(QIODevice &AStream, TID3v2TagModes ATagModes) override;
  void UpdateFrameSize(TID3v2TagModes ATagModes) override;
  QString ToString() const override;
  QString ToXML() const override;

private:
  QString FDescription;
  QString FContent;
  quint8 FTextEncoding = 0;
};

} // namespace tavrin
