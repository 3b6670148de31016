#pragma once

#include "tags/QWJAbstractTagClass.h"

namespace tavrin {

class TQWJID3v1TextField : public TQWJAbstractTextField
{
public:
  using TQWJAbstractTextField::TQWJAbstractTextField;
  // The tag reads and writes the whole block.
  void LoadFromStream(QIODevice &, bool) override {}
  void SaveToStream(QIODevice &) override {}
};

class TQWJID3v1ValueField : public TQWJAbstractValueField
{
public:
  using TQWJAbstractValueField::TQWJAbstractValueField;
  void LoadFromStream(QIODevice &, bool) override {}
  void SaveToStream(QIODevice &) override {}
};

// The genre by number; Content holds its name.
class TQWJID3v1GenreField : public TQWJID3v1TextField
{
public:
  using TQWJID3v1TextField::TQWJID3v1TextField;
  quint8 GenreIndex() const { return FGenreIndex; }
  void SetGenreIndex(quint8 AValue);
  void SetValue(const QString &AValue) override;
  bool GetExists() const override { return FGenreIndex != 255; }

private:
  quint8 FGenreIndex = 0;
};

// The 128-byte ID3v1/1.1 tag at the end of a file. Text is ISO-8859-1.
class TQWJID3v1Tag : public TQWJAbstractTagClass
{
public:
  TQWJID3v1Tag();

  QString GetVersion() const override { return QStringLiteral("%1.%2").arg(FMajVersion).arg(FMinVersion); }
  qint64 GetSize() const override { return FExists ? 128 : 0; }
  bool GetIsEmpty() const override { return false; }
  bool TagIsEmpty() const;
  // Always looks in the last 128 bytes; the position arguments are not used.
  void LoadFromStream(QIODevice &AStream, const QString &AFilename, qint64 AOffset, TSeekOrigin AOrigin) override;
  void SaveToStream(QIODevice &AStream) override;
  QString GetContentByKey(const QByteArray &AKey) const override;
  qint32 GetContentByKeyAsInteger(const QByteArray &AKey) const override;
  void SetContentByKey(const QByteArray &AKey, const QString &AValue);
  void SetContentByKeyAsInteger(const QByteArray &AKey, qint32 AValue);
  void Clear();

  TQWJID3v1TextField *TitleField() const { return FTitle; }
  TQWJID3v1TextField *ArtistField() const { return FArtist; }
  TQWJID3v1TextField *AlbumField() const { return FAlbum; }
  TQWJID3v1ValueField *YearField() const { return FYear; }
  TQWJID3v1TextField *CommentField() const { return FComment; }
  TQWJID3v1ValueField *TrackField() const { return FTrack; }
  TQWJID3v1GenreField *GenreField() const { return FGenre; }

private:
  // The seven fields live here; TagList holds them (not owning) once a tag was loaded.
  std::vector<std::unique_ptr<TQWJAbstractTagField>> FOwnFields;
  TQWJID3v1TextField *FTitle, *FArtist, *FAlbum, *FComment;
  TQWJID3v1ValueField *FYear, *FTrack;
  TQWJID3v1GenreField *FGenre;
  int FMajVersion = 1;
  int FMinVersion = 0;
  // Moves the seven fields into TagList and back.
  void List();
  void Unlist();
};

} // namespace tavrin
