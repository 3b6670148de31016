#pragma once

#include "tags/QWJAbstractTagClass.h"

#include <vector>

namespace tavrin {

class TBinaryReader;
class TQWJID3v2AttachedPictureField;
struct TQWJAudioFileTrackRecord;

// Item atoms of the MP4 "ilst" list. Each field knows the item's size as read (FSize), set before loading.
class TQWJM4ATextField : public TQWJAbstractTextField
{
public:
  using TQWJAbstractTextField::TQWJAbstractTextField;
  qint64 FSize = 0;
  void LoadFromStream(QIODevice &AStream, bool) override;
  void SaveToStream(QIODevice &AStream) override;
  qint64 GetFrameSize() const override { return FContent.toUtf8().size() + 24; }
};

class TQWJM4AInt16Field : public TQWJAbstractValueField
{
public:
  using TQWJAbstractValueField::TQWJAbstractValueField;
  qint64 FSize = 0;
  void LoadFromStream(QIODevice &AStream, bool) override;
  void SaveToStream(QIODevice &AStream) override;
  qint64 GetFrameSize() const override { return 26; }
};

// "trkn" and "disk": current and total as unsigned 16-bit numbers, as the format stores them.
class TQWJM4ATrackNumberField : public TQWJAbstractTagField
{
public:
  using TQWJAbstractTagField::TQWJAbstractTagField;
  qint64 FSize = 0;
  quint16 FCurrent = 0;
  quint16 FTotal = 0;
  bool GetExists() const override { return FCurrent > 0 || FTotal > 0; }
  void LoadFromStream(QIODevice &AStream, bool) override;
  void SaveToStream(QIODevice &AStream) override;
  qint64 GetFrameSize() const override { return FKey == "trkn" ? 32 : 30; }
  QString ToString() const override;
  QString ToXML() const override;
};

class TQWJM4ABooleanField : public TQWJAbstractTagField
{
public:
  using TQWJAbstractTagField::TQWJAbstractTagField;
  qint64 FSize = 0;
  bool FValue = false;
  bool GetExists() const override { return true; }
  void LoadFromStream(QIODevice &AStream, bool) override;
  void SaveToStream(QIODevice &AStream) override;
  qint64 GetFrameSize() const override { return 25; }
  QString ToString() const override { return QStringLiteral("QWJM4ABoolean"); }
  QString ToXML() const override;
};

// One "data" atom of a "covr" item.
class TPictureDataAtom : public TQWJAbstractTagField
{
public:
  TPictureDataAtom() : TQWJAbstractTagField(QByteArray(), true) {}
  quint8 FPictureType = 0; // 13 JPEG, 14 PNG
  QByteArray FData;
  bool FValid = false;
  bool GetExists() const override { return !FData.isEmpty(); }
  qint64 GetFrameSize() const override { return FData.size() + 16; }
  // Reads one atom bounded by end; a "data" atom gives the picture.
  void Load(TBinaryReader &AReader, qint64 AEnd);
  void LoadFromStream(QIODevice &, bool) override {}
  void SaveToStream(QIODevice &AStream) override;
  QString ToString() const override { return QStringLiteral("Picture item. Size: %1").arg(FData.size()); }
  QString ToXML() const override { return {}; }
  QString PictureTypeString() const;
};

class TQWJM4APictureContainerAtom : public TQWJAbstractTagField
{
public:
  using TQWJAbstractTagField::TQWJAbstractTagField;
  qint64 FSize = 0;
  std::vector<std::unique_ptr<TPictureDataAtom>> FPictureAtomList;
  bool GetExists() const override { return !FPictureAtomList.empty(); }
  qint64 GetFrameSize() const override;
  void LoadFromStream(QIODevice &AStream, bool) override;
  void SaveToStream(QIODevice &AStream) override;
  QString ToString() const override { return QStringLiteral("%1 pictures in list").arg(FPictureAtomList.size()); }
  QString ToXML() const override { return {}; }
};

// Any other item, freeform "----" items included: the body as bytes.
class TQWJM4AUnkownField : public TQWJAbstractTagField
{
public:
  using TQWJAbstractTagField::TQWJAbstractTagField;
  qint64 FSize = 0;
  QByteArray FData;
  bool GetExists() const override { return !FData.isEmpty(); }
  void LoadFromStream(QIODevice &AStream, bool) override;
  void SaveToStream(QIODevice &AStream) override;
  qint64 GetFrameSize() const override { return FData.size() + 8; }
  QString ToString() const override { return QStringLiteral("QWJM4AUnknownAtom. Size: %1").arg(FSize); }
  QString ToXML() const override { return {}; }
  // A freeform item's mean, name and text ("com.apple.iTunes", "replaygain_track_gain", "-3.10 dB").
  bool Freeform(QByteArray &AMean, QByteArray &AName, QString &AText) const;
};

class TM4ATagIterator : public TAbstractTagIterator
{
public:
  using TAbstractTagIterator::TAbstractTagIterator;
  void ClearAll() { FAPICList.clear(); }
  void AddAPICFrame(TPictureDataAtom *AFrame) { FAPICList.push_back(AFrame); }
  qsizetype APICCount() const { return qsizetype(FAPICList.size()); }
  TPictureDataAtom *GetAPICFrame(qsizetype AIndex) const { return KindListAt(FAPICList, AIndex); }

private:
  std::vector<TPictureDataAtom *> FAPICList;
};

// The items of "moov/udta/meta/ilst".
class TM4ATag : public TQWJAbstractTagClass
{
public:
  TM4ATag();

  QString GetVersion() const override { return QStringLiteral("AAC"); }
  qint64 GetSize() const override { return FTagSize; }
  // AOffset is the "meta" atom's offset + 8.
  void LoadFromStream(QIODevice &AStream, const QString &AFilename, qint64 AOffset, TSeekOrigin AOrigin) override;
  // Writes a whole "meta" atom: version and flags, the handler, the item list and the trailing "free" atom.
  // Raises when the atom would not fit its 32-bit size.
  void SaveToStream(QIODevice &AStream) override;
  QString GetContentByKey(const QByteArray &) const override { return {}; }
  qint32 GetContentByKeyAsInteger(const QByteArray &) const override { return -1; }
  bool GetIsEmpty() const override { return FTagList.empty(); }
  // Exact (case-sensitive) look-up of an item.
  qsizetype IndexOfAtom(const QByteArray &AKey) const;
  void RemoveAtom(const QByteArray &AKey);

  // Setters append a new item without looking for an existing one (PrepareForSave and RemoveAtom clear first).
  void SetContentByKey(const QByteArray &AKey, const QString &AValue);
  void SetIntegerContentByKey(const QByteArray &AKey, qint32 AValue);
  void SetBooleanByKey(const QByteArray &AKey, bool AValue);
  void SetTrackContentByKey(const QByteArray &AKey, const TQWJAudioFileTrackRecord &AValue);
  void SetPictureContentByKey(const QByteArray &AKey, const TQWJID3v2AttachedPictureField &AValue);
  // Removes the first item of each key that the master tag rewrites.
  void PrepareForSave();
  void ClearSubtracks() { RemoveAtom("sutr"); }
  // Every item gone, as before a load.
  void Clear();

  // The size of the item list atom and of the "meta" atom that SaveToStream writes.
  qint64 ItemListSize() const;
  qint64 GetMetaDataSize() const;
  qint64 MetaDataSize() const { return GetMetaDataSize(); }
  qint64 SizeWithoutPadding() const { return GetMetaDataSize() - PaddingSize(); }
  // The "free" atom written after the items; 0 writes the default padding.
  void SetFreeSize(quint32 AValue) { FFreeSize = AValue >= 8 ? AValue : 0; }
  TM4ATagIterator *Iterator() const { return static_cast<TM4ATagIterator *>(TagIterator()); }
  quint32 FreeSize() const { return FFreeSize; }

private:
  void ReadItems(TBinaryReader &AReader, qint64 AEnd);
  bool Written(const TQWJAbstractTagField &AField) const;
  quint32 PaddingSize() const { return FFreeSize ? FFreeSize : 2048; }

  quint32 FFreeSize = 0;
  qint64 FTagSize = 0;
};

} // namespace tavrin
