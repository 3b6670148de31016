#pragma once

#include "tags/QWJAbstractTagClass.h"

namespace tavrin {

class TQWJLyrics3v2TextField : public TQWJAbstractTextField
{
public:
  using TQWJAbstractTextField::TQWJAbstractTextField;
  void LoadFromStream(QIODevice &, bool) override {}
  // Id, five-digit byte count, UTF-8 text (at most 99999 bytes).
  void SaveToStream(QIODevice &AStream) override;
  QString ToXML() const override;
};

struct TInternalLyrics3ImageItem
{
  QByteArray Filename;
  QByteArray Description;
  QByteArray TimeStamp;
  QByteArray Encoded() const;
};

// The IMG field: links to pictures, one a line, parts separated by "||".
class TQWJLyrics3v2ImageField : public TQWJAbstractTagField
{
public:
  using TQWJAbstractTagField::TQWJAbstractTagField;
  qsizetype Count() const { return qsizetype(FItems.size()); }
  const TInternalLyrics3ImageItem &Item(qsizetype AIndex) const { return FItems.at(size_t(AIndex)); }
  QString Content() const;
  void SetContent(const QString &AValue);
  // The field's text as read from a tag: its entries, and the text itself kept to be written back byte for byte
  // (stamps of "[00:00]" and empty parts included) until other entries are set.
  void LoadContent(const QString &AText);

  bool GetExists() const override { return !FItems.empty(); }
  void LoadFromStream(QIODevice &, bool) override {}
  void SaveToStream(QIODevice &AStream) override;
  QString ToString() const override;
  QString ToXML() const override { return {}; }

private:
  std::vector<TInternalLyrics3ImageItem> FItems;
  QString FLoaded; // null unless the entries are the ones read
};

// The Lyrics3 v2.00 tag before an ID3v1 tag. Field data is UTF-8.
class TQWJLyrics3v2Tag : public TQWJAbstractTagClass
{
public:
  TQWJLyrics3v2Tag();

  QString GetVersion() const override { return QStringLiteral("2.0"); }
  qint64 GetSize() const override { return FTagSize; }
  bool GetIsEmpty() const override { return false; }
  // AOffset from AOrigin is where the tag would end (before an ID3v1 tag, say).
  void LoadFromStream(QIODevice &AStream, const QString &AFilename, qint64 AOffset, TSeekOrigin AOrigin) override;
  void SaveToStream(QIODevice &AStream) override;
  QString GetContentByKey(const QByteArray &AKey) const override;
  qint32 GetContentByKeyAsInteger(const QByteArray &) const override { return -1; }
  void SetContentByKey(const QByteArray &AKey, const QString &AValue);
  void Clear() { FTagList.clear(); }

private:
  qint64 FTagSize = 0;
};

} // namespace tavrin
