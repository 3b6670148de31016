#pragma once

#include "tags/id3v2/QWJID3v2BaseTagField.h"

namespace tavrin {

// Picture frame APIC ("PIC" in 2.2): MIME type, picture type, description and the picture bytes.
class TQWJID3v2AttachedPictureField : public TQWJID3v2BaseTagField
{
public:
  TQWJID3v2AttachedPictureField(const QByteArray &AKey, bool AExists);
  TQWJID3v2AttachedPictureField(const TID3v2FrameHeader &AFrameHeader, const QByteArray &AKey);
  TQWJID3v2AttachedPictureField(const TID3v22FrameHeader &AFrameHeader, const QByteArray &AKey);

  const QString &ID() const { return FID; }
  quint8 TextEncoding() const { return FTextEncoding; }
  const QByteArray &MIMEType() const { return FMIMEType; }
  void SetMIMEType(const QByteArray &AValue) { FMIMEType = AValue; }
  quint8 PictureType() const { return FPictureType; }
  void SetPictureType(quint8 AValue) { FPictureType = AValue; }
  const QString &Description() const { return FDescription; }
  void SetDescription(const QString &AValue) { FDescription = AValue; }
  const QByteArray &PictureData() const { return FData; }
  void SetPictureData(const QByteArray &AValue) { FData = AValue; }
  qint64 PictureSize() const { return FData.size(); }

  QString FileExtension() const;
  void SetMIMETypeFromExtension(const QString &AExtension);
  static QString GetPictureTypeDisplay(int AValue);
  QString PictureTypeDisplay() const { return GetPictureTypeDisplay(FPictureType); }
  void AssignFromAPIC(const TQWJID3v2AttachedPictureField &ASource);

  // A picture exists with a MIME type and more than 64 bytes of data.
  bool GetExists() const override { return !FMIMEType.isEmpty() && FData.size() > 64; }
  void Clear() override;
  void LoadFromStream(QIODevice &AStream, bool AUnsynchronization) override;
  void LoadFromStreamID3v22(QIODevice &AStream);
  void LoadPictureFromFile(const QString &AFilename);
  void LoadPictureFromStream(QIODevice &AStream);
  void SavePictureToStream(QIODevice &AStream) const;
  // Writes the picture to a new file in APath named after the description; returns its path. A working file (one
  // in the temporary folder that lives no longer than the run that reads it) is not synced to the disc.
  QString SavePictureToFilename(const QString &APath, int AIndex, const QString &APrefix, bool AGUIDName,
                                bool AWorkingFile = false) const;
  using TQWJID3v2BaseTagField::SaveToStream;
  void SaveToStream(QIODevice &AStream, TID3v2TagModes ATagModes) override;
  void UpdateFrameSize(TID3v2TagModes ATagModes) override;
  QString ToString() const override;
  QString ToXML() const override;

private:
  // Fixes a MIME type that contradicts the picture's first bytes.
  void CheckMIMEAgainstData(int AHeaderOffset);
  quint8 SaveEncoding(TID3v2TagModes ATagModes) const;

  QString FID;
  quint8 FTextEncoding = 0;
  QByteArray FMIMEType;
  quint8 FPictureType = 0;
  QString FDescription;
  QByteArray FData;
};

} // namespace tavrin
