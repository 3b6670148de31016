#pragma once

#include "tags/QWJAbstractTagClass.h"
#include "tags/id3v2/QWJID3v2AttachedPictureField.h"
#include "tags/id3v2/QWJID3v2TextField.h"

#include <vector>

namespace tavrin {

class TWMAManagerManaged;

// ASF attributes as fields: text and numbers (a number counts from 0, unlike other tags' numbers).
class TQWJASFTextField : public TQWJAbstractTextField
{
public:
  using TQWJAbstractTextField::TQWJAbstractTextField;
  void LoadFromStream(QIODevice &, bool) override {}
  void SaveToStream(QIODevice &) override {}
};

class TQWJASFValueField : public TQWJAbstractValueField
{
public:
  using TQWJAbstractValueField::TQWJAbstractValueField;
  bool GetExists() const override { return FContent >= 0; }
  void LoadFromStream(QIODevice &, bool) override {}
  void SaveToStream(QIODevice &) override {}
};

// The ASF tag's iterator, with the pictures and user texts of the file.
class TWMATagIterator : public TAbstractTagIterator
{
public:
  using TAbstractTagIterator::TAbstractTagIterator;
  void ClearAll()
  {
    FAPICList.clear();
    FTXXXList.clear();
  }
  void AddAPICFrame(TQWJID3v2AttachedPictureField *AFrame) { FAPICList.push_back(AFrame); }
  void AddTXXXFrame(TQWJID3v2TXXXWXXXField *AFrame) { FTXXXList.push_back(AFrame); }
  qsizetype APICCount() const { return qsizetype(FAPICList.size()); }
  qsizetype TXXXCount() const { return qsizetype(FTXXXList.size()); }
  TQWJID3v2AttachedPictureField *GetAPICFrame(qsizetype AIndex) const { return KindListAt(FAPICList, AIndex); }
  TQWJID3v2TXXXWXXXField *GetTXXXFrame(qsizetype AIndex) const { return KindListAt(FTXXXList, AIndex); }
  qsizetype FindAPICIndexForType(int AType) const;
  TQWJID3v2TXXXWXXXField *FindTXXXFrame(const QString &ADescription) const;

private:
  std::vector<TQWJID3v2AttachedPictureField *> FAPICList;
  std::vector<TQWJID3v2TXXXWXXXField *> FTXXXList;
};

// The attributes of a WMA (ASF) file, read by our own ASF reader.
class TQWJAudioFileASFTag : public TQWJAbstractTagClass
{
public:
  TQWJAudioFileASFTag();
  ~TQWJAudioFileASFTag() override;

  QString GetVersion() const override { return QStringLiteral("N/A"); }
  qint64 GetSize() const override { return -1; }
  // Reads the attributes of the stream (the file name is kept only for messages).
  void LoadFromStream(QIODevice &AStream, const QString &AFilename, qint64 AOffset, TSeekOrigin AOrigin) override;
  void LoadFromManager(const TWMAManagerManaged &AManager);
  // Every attribute gone, as before a load.
  void Clear();
  void SaveToStream(QIODevice &) override {}
  QString GetContentByKey(const QByteArray &) const override { return {}; }
  qint32 GetContentByKeyAsInteger(const QByteArray &) const override { return -1; }
  bool GetIsEmpty() const override { return false; }
  bool IsProtected() const { return FIsProtected; }
  TWMATagIterator *Iterator() const { return static_cast<TWMATagIterator *>(TagIterator()); }

private:
  bool FIsProtected = false;
  std::vector<std::unique_ptr<TQWJID3v2AttachedPictureField>> FPictures;
  std::vector<std::unique_ptr<TQWJID3v2TXXXWXXXField>> FUserTexts;
};

} // namespace tavrin
