#pragma once

// The fields of the album browser and the cover flow: display names from the language files, keys that are
// the database columns the templates store. Made, asked and dropped like the column translators.
//
//   TAlbumColumnTranslator t;                 // sort fields
//   t.GetShort("Album")                       -> "tblAlbums.AlbumName"
//   t.GetTranslated("TBLALBUMS.ALBUMNAME")    -> "Album"   (keys and names ignore case)
//   TAlbumColumnTranslator::Key("tblalbums.albumname") -> "tblAlbums.AlbumName"; "x' OR 1=1 --" -> ""
//
// Key() is the door from a template file to SQL: only the fixed keys pass, spelled as the table spells them.

#include <QString>
#include <QStringList>

namespace tavrin {

// The fields an album item line can show; the numbers are stored in the album browser templates.
enum TAlbumBrowserVisualField : quint8 {
  avfUndefined,
  avfAlbum,
  avfAlbumSortOrder,
  avfArtist,
  avfArtistSortOrder,
  avfAlbumSubtitle,
  avfLentOutTo,
  avfPartOfSeries,
  avfPublisher,
  avfRelYear,
  avfLength,
  avfTotalCDs,
  avfTracks,
  avfSize,
  avfAddedDate
};
inline constexpr int kAlbumBrowserVisualFieldLast = avfAddedDate;

// Display names aligned with fixed keys.
class TAlbumKeyTranslator
{
public:
  // Display name to key and back; names and keys compared ignoring case, empty when not found.
  QString GetShort(const QString &AFullName) const;
  QString GetTranslated(const QString &AName) const;

  const QStringList &FullNames() const { return FFullNameList; }
  const QStringList &ShortNames() const { return FShortNameList; }

  // The key as the list spells it when the text is one of them (case ignored), else empty.
  static QString FindKey(const QStringList &AKeys, const QString &AText);

protected:
  TAlbumKeyTranslator(const char *ASection, const QStringList &AKeys);
  // The section's names, one per line, each ended by CR LF.
  static QString NamedList(const char *ASection);

  QStringList FFullNameList;
  QStringList FShortNameList;
};

// Sort fields of the album browser and the cover flow.
class TAlbumColumnTranslator : public TAlbumKeyTranslator
{
public:
  TAlbumColumnTranslator();
  static QString GetNamedList();
  static const QStringList &Keys();
  static QString Key(const QString &AText) { return FindKey(Keys(), AText); }
};

// Grouping fields of the album browser.
class TAlbumTableTranslator : public TAlbumKeyTranslator
{
public:
  TAlbumTableTranslator();
  static QString GetNamedList();
  static const QStringList &Keys();
  static QString Key(const QString &AText) { return FindKey(Keys(), AText); }
};

// Fields that the album browser's incremental search matches.
class TAlbumActiveFieldTranslator : public TAlbumKeyTranslator
{
public:
  TAlbumActiveFieldTranslator();
  static QString GetNamedList();
  static const QStringList &Keys();
  static QString Key(const QString &AText) { return FindKey(Keys(), AText); }
};

// The visual fields: display names by position, mapped to TAlbumBrowserVisualField.
class TAlbumVisualFieldTranslator
{
public:
  TAlbumVisualFieldTranslator();
  static QString GetNamedList();
  // avfUndefined when the name is unknown.
  TAlbumBrowserVisualField GetShort(const QString &AFullName) const;
  // Empty for avfUndefined and the two sort-order fields.
  QString GetTranslated(TAlbumBrowserVisualField AValue) const;

  const QStringList &FullNames() const { return FFullNameList; }

private:
  QStringList FFullNameList;
};

} // namespace tavrin
