#pragma once

// The "#mibdata" document: the music information of a collection (artists, publishers, downloaded albums, genre
// styles, genres, artist relations and the items without audio files) as one XML file, its pictures in the
// folders "Artist pictures", "Publisher pictures" and "Album pictures" beside it, each named by the item's id and
// ".jpg". The record types below are shared by the writer, the reader and the row writers of the database
// import.
//
// The layout: the declaration and <DataRoot id="#mibdata"> on the first line, then the sections <artists>,
// <publishers>, <albums>, <styles>, <genres>, <relations>, <details>, one element per item, one child element per
// field on its own line indented by two blanks, CR LF line ends. Names and other short texts are escaped to
// ASCII; the long texts (biography, profile, definitions) go into CDATA sections, split where the text holds
// "]]>" or a carriage return (a parser would make CR LF a lone LF), so that every text reads back as written.
// Control characters other than tab and line breaks cannot be carried by XML and are dropped. Date-times are day
// numbers since 30 December 1899 with "." as the decimal point; "," is read too.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace tavrin {

// Integer fields use -1 for no value (Formed and Disbanded treat 0 the same way).
struct TMIBExportStyleItem
{
  QString StyleName;
  QString StyleDefinition;
  QString StyleParent;  // a parent style's name, empty for a category
  int StyleID = -1;
};

struct TMIBExportGenreItem
{
  QString GenreName;
  QString GenreDefinition;
  QString GenreStyle;  // a style's name
  int GenreID = -1;
};

struct TMIBExportArtistItem
{
  QString ArtistName;
  QString ArtistSortorder;
  QString Biography;
  int Formed = -1;
  QString FormedDate;
  int Disbanded = -1;
  QString DisbandedDate;
  QString ArtistURL;
  QString BornName;
  bool IsArtist = true;
  QString Country;  // a name
  QString ArtistPicturePath;
  int AvgRating = 0;
  int TotalItems = 0;
  // What a new row says of its picture and biography besides the ones given.
  bool HasPicture = false;
  bool HasBiography = false;
  int ArtistID = -1;
};

struct TMIBExportPublisherItem
{
  QString LabelName;
  QString Profile;
  QString LabelURL;
  QString Country;  // a name
  QString LabelPicturePath;
  bool HasPicture = false;
  int LabelID = -1;
};

struct TMIBExportAlbumItem
{
  QString AlbumName;
  QString AlbumSortorder;
  QString AlbumSubtitle;
  QString AlbumArtist;
  int ThumbSize = -1;
  QString AlbumLabel;
  int Releasetype = -1;
  int ReleaseYear = -1;
  QString PartOfSeries;
  int Hidden = -1;
  QString CDID;
  int Downloaded = -1;
  QString ArtistSortOrder;
  QString AlbumPicturePath;
  bool HasPicture = false;
  int AlbumID = -1;
};

struct TMIBExportRelationItem
{
  QString ArtistName;
  QString RelatedArtistName;
  int RelationType = 0;
  int RelationID = -1;
};

// An item without an audio file (an audio-CD track or a custom media item) with the fields of its row.
struct TMIBExportDetailItem
{
  int DetailID = -1;
  int rating = 0;
  QString path, filename, artist;
  QStringList ArtistList, FunctionList;  // the item's artists and their joining words, in order
  QString title, subtitle, album, remix;
  int recyear = 0, songlength = 0;
  qint64 filesize = 0;
  int bpm = 0;
  QString genre;
  int tags = 0, current_track = -1, total_tracks = -1, current_cd = -1, total_cds = -1, vbr_cbr = 0, bitrate = 0,
      frequency = 0;
  QString tempo, mood, preference, situation, artistsortorder, titlesortorder, albumsortorder;
  int ItemType = 0;
  QString comment, composer, copyright, encoded_by, media, produced, publisher;
  int relyear = 0;
  QString software_settings, lyricist, AlbumSubtitle, lang, org_artist, org_title, org_lyricist;
  int orgyear = 0, pics = 0;
  QString band_orch, conductor;
  qint64 file_timestamp = 0;
  int mixmaster = 0, releasetype = 0, Quality = 0;
  QString PartOfSeries, AlbumArtist, grouping, catalog_id;
  double AddedDate = 0;  // day numbers, 0 for none
  QString isrc;
  int PlayCounter = 0;
  double LastPlayed = 0;
  int TotalArtists = 0;
};

// The fields of an item without file after its id, in the document's order, each once: X(kind, name), the kind
// Text, Int (0 when missing), Minus (an integer that is -1 when it does not parse), Day (a day number).
#define TAVRIN_MIB_DETAIL_FIELDS(X) X(Int, rating) X(Text, path) X(Text, filename) X(Text, artist) X(Text, title) \
  X(Text, subtitle) X(Text, album) X(Text, remix) X(Int, recyear) X(Int, songlength) X(Int, filesize) X(Int, bpm) \
  X(Text, genre) X(Int, tags) X(Minus, current_track) X(Minus, total_tracks) X(Minus, current_cd) \
  X(Minus, total_cds) X(Int, vbr_cbr) X(Int, bitrate) X(Int, frequency) X(Text, tempo) X(Text, mood) \
  X(Text, preference) X(Text, situation) X(Text, artistsortorder) X(Text, titlesortorder) X(Text, albumsortorder) \
  X(Int, ItemType) X(Text, comment) X(Text, composer) X(Text, copyright) X(Text, encoded_by) X(Text, media) \
  X(Text, produced) X(Text, publisher) X(Int, relyear) X(Text, software_settings) X(Text, lyricist) \
  X(Text, AlbumSubtitle) X(Text, lang) X(Text, org_artist) X(Text, org_title) X(Text, org_lyricist) X(Int, orgyear) \
  X(Int, pics) X(Text, band_orch) X(Text, conductor) X(Int, file_timestamp) X(Int, mixmaster) X(Int, releasetype) \
  X(Int, Quality) X(Text, PartOfSeries) X(Text, AlbumArtist) X(Text, grouping) X(Text, catalog_id) X(Day, AddedDate) \
  X(Text, isrc) X(Int, PlayCounter) X(Day, LastPlayed) X(Int, TotalArtists)

// Items of the database import of older libraries; the document has no element for them.
struct TMIBExportLibraryItem
{
  QString LibraryName;
  int IconIndex = 0;
  int CreateDate = 0;
  int CreateTime = 0;
  int LibraryType = 0;
};

struct TMIBExportVolumeItem
{
  QString VolumeName;
  int IconIndex = 0;
  int CreateDate = 0;
  int CreateTime = 0;
  QString LibraryName;
};

// The item kinds an import takes.
struct TMIBImportTypes
{
  bool Artists = true, Albums = true, Publishers = true, Relations = true, Genres = true, Styles = true,
       Details = true;
};

// The folders beside the document that hold the pictures.
inline constexpr char kMIBArtistPictures[] = "Artist pictures";
inline constexpr char kMIBPublisherPictures[] = "Publisher pictures";
inline constexpr char kMIBAlbumPictures[] = "Album pictures";

// The records of one export, written as the document.
class TMIBExportData
{
public:
  void AddArtist(const TMIBExportArtistItem &AItem) { FArtistList << AItem; }
  void AddPublisher(const TMIBExportPublisherItem &AItem) { FPublisherList << AItem; }
  void AddAlbum(const TMIBExportAlbumItem &AItem) { FAlbumList << AItem; }
  void AddGenre(const TMIBExportGenreItem &AItem) { FGenreList << AItem; }
  void AddStyle(const TMIBExportStyleItem &AItem) { FStyleList << AItem; }
  void AddRelation(const TMIBExportRelationItem &AItem) { FRelationList << AItem; }
  // ADetailArtists: the item's <artists> fragment as the database holds it at writing time.
  void AddDetail(const TMIBExportDetailItem &AItem, const QString &ADetailArtists)
  {
    FDetailList << AItem;
    FDetailArtists << ADetailArtists;
  }

  // The whole document, UTF-8.
  QByteArray ToXML() const;

  // A detail's <artists> fragment from its artists' ids, names and joining words.
  static QString DetailArtistsXML(const QList<int> &AIDs, const QStringList &ANames, const QStringList &AFunctions);
  // A day number as the document writes it, and as it reads one (with "." or ","); 0 when it does not parse.
  static QString DayNumberText(double ADays);
  static double ParseDayNumber(const QString &AText);

private:
  QList<TMIBExportArtistItem> FArtistList;
  QList<TMIBExportPublisherItem> FPublisherList;
  QList<TMIBExportAlbumItem> FAlbumList;
  QList<TMIBExportGenreItem> FGenreList;
  QList<TMIBExportStyleItem> FStyleList;
  QList<TMIBExportRelationItem> FRelationList;
  QList<TMIBExportDetailItem> FDetailList;
  QStringList FDetailArtists;
};

// What the reader hands on, one item at a time in document order. A kind whose handler is empty is skipped
// without being read.
struct TMIBDocumentItems
{
  std::function<void(const TMIBExportArtistItem &)> Artist;
  std::function<void(const TMIBExportPublisherItem &)> Publisher;
  std::function<void(const TMIBExportAlbumItem &)> Album;
  std::function<void(const TMIBExportStyleItem &)> Style;
  std::function<void(const TMIBExportGenreItem &)> Genre;
  std::function<void(const TMIBExportRelationItem &)> Relation;
  std::function<void(const TMIBExportDetailItem &)> Detail;
};

// Reads the document: false, and nothing handed on, when the file does not parse, declares entities or is no
// "#mibdata" document. A HasPicture text that is no Boolean raises EConvertError at its item.
bool ReadMIBDocument(const QString &AFileName, const TMIBDocumentItems &AItems);

} // namespace tavrin
