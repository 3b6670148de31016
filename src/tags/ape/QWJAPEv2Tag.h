#pragma once

#include "tags/QWJAbstractTagClass.h"
#include "tags/QWJAudioFileHelper.h"

namespace tavrin {

// One APEv2 item. Text items are UTF-8; binary and external-link items (cover art) keep their bytes and
// flags and are written back as they were read.
class TQWJAPE2TextField : public TQWJAbstractTextField
{
public:
  using TQWJAbstractTextField::TQWJAbstractTextField;

  qint64 TagLength() const { return FTagLength; }
  quint32 Flags() const { return FFlags; }
  // Bits 1-2 of the flags: 0 text, 1 binary, 2 external link.
  bool IsBinary() const { return ((FFlags >> 1) & 3) == 1; }
  const QByteArray &Value() const { return FValue; }
  // Items that have no place in the ID3v2 master form and are carried over by the writer.
  bool IsCopyNeeded() const;

  bool GetExists() const override;
  // Reads one item at the position, never more than ALimit bytes of value.
  void LoadItem(QIODevice &AStream, qint64 ALimit);
  void LoadFromStream(QIODevice &AStream, bool AUnsynchronization) override;
  void SaveToStream(QIODevice &AStream) override;
  // A field holding the same item.
  std::unique_ptr<TQWJAPE2TextField> Clone() const;
  // Bytes the item takes when written.
  qint64 SavedSize() const;
  QString ToXML() const override;

private:
  bool KeptAsBytes() const { return ((FFlags >> 1) & 3) != 0 || FKey == "IMAGE"; }

  qint64 FTagLength = 0;
  quint32 FFlags = 0;
  QByteArray FValue;
};

// The APEv2 tag at the end of Musepack, Monkey's Audio, WavPack and MPEG files.
class TQWJAPEv2Tag : public TQWJAbstractTagClass
{
public:
  TQWJAPEv2Tag();

  bool BadHeader() const { return FBadHeader; }
  bool HasHeader() const { return FHasHeader; }
  bool ReadOnly() const { return FReadOnly; }
  quint32 NumberOfItems() const { return FNumberOfItems; }
  // Tag size including the header in the file, as the writers need it.
  qint64 SizeOnDisc() const { return FExists ? FTagSize + (FHasHeader ? 32 : 0) : 0; }

  QString GetVersion() const override { return QStringLiteral("%1.%2").arg(FMajVersion).arg(FMinVersion); }
  // The footer's size field: items and footer, without the header.
  qint64 GetSize() const override { return FExists ? FTagSize : 0; }
  bool GetIsEmpty() const override { return false; }
  // AOffset from AOrigin is where the tag would end.
  void LoadFromStream(QIODevice &AStream, const QString &AFilename, qint64 AOffset, TSeekOrigin AOrigin) override;
  void SaveToStream(QIODevice &AStream) override;
  QString GetContentByKey(const QByteArray &AKey) const override;
  qint32 GetContentByKeyAsInteger(const QByteArray &AKey) const override;
  TQWJAudioFileTrackRecord GetTrack() const;
  TQWJAudioFileTrackRecord GetCD() const;
  void SetContentByKey(const QByteArray &AKey, const QString &AValue);
  // The item as it stands (binary ones with their bytes and flags), replacing one of the same key.
  void AddItemCopy(const TQWJAPE2TextField &AItem);
  void Clear();

private:
  bool FVersionMismatch = false;
  bool FValidFooter = false;
  bool FReadOnly = false;
  bool FHasHeader = false;
  bool FHasFooter = false;
  quint32 FNumberOfItems = 0;
  qint64 FTagSize = 0;
  int FMajVersion = 0;
  int FMinVersion = 0;
  bool FBadHeader = false;
};

} // namespace tavrin
