#pragma once

// The answers of the information plug-ins read into result records: one artist, the albums with their tracks and
// involved people, the artist's relations, a lyrics or album-review text, and what kind of answer it was. Two
// generations of answers are read the same way: the older one keeps every value in `name` / `content` attributes
// under an `xmldata` element, the newer one (framework version 2) has a root named after the answer's kind, a
// `framework-version` element with the text "2" and one element per value. Callers never learn which one a
// plug-in spoke. A text that is not XML, or lacks the elements asked for, gives empty records and no flags.
//
//   auto answer = TPluginXMLParser::CreateWithContent(text);
//   answer->ProcessDocument();
//   if (const TAlbumItem *album = answer->GetAlbum(0))
//     for (int i = 0; i < album->TrackCount(); ++i) use(album->GetTrackItem(i)->Title);

#include "platform/xml/Xml.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace tavrin {

struct TInvolvedPeopleItem
{
  QString Name;
  QString Role;
};

// Relation types: 1 similar artists, 2 influenced by, 3 followers, 4 see also, 5 songs performed by, 6 group
// members, 7 member of, 99 also known as.
struct TRelationItem
{
  QString Name;
  quint8 RelationType = 0;
  bool IsEmpty() const { return Name.isEmpty() || RelationType == 0; }
};

struct TTrackItem
{
  // UseCapitalizer comes from the user's setting when the item is made.
  TTrackItem();
  // Lengths and durations are kept in the plug-in's own units.
  int TrackNumber = 0, RecordingYear = 0, Length = 0, CurrentCD = -1, Duration = 0;
  QString Title, TitleSort, Artist, ArtistSort, AlbumArtist, Album, Genre, Language, Remix, Subtitle, Comment, Lyrics,
      BPM, Media, Composer;
  bool UseCapitalizer = false;
};

struct TArtistItem
{
  QString Name, NameSort, BornName, HomeCountry, FormedDate, DisbandedDate, Biography, ArtistPictureFile;
  int FormedYear = 0, DisbandedYear = 0;
  bool IsGroup = false;
  bool Exists = false;
  QStringList AKAs, URLs;
};

class TAlbumItem
{
public:
  QString Title, TitleSort, Artist, ArtistSort, AlbumArtist, Publisher, CatalogNumber, ReleaseDate, AlbumPictureFile,
      CDDrive, AlbumReview, Composer;
  // Written by callers only: the involved people as they want them shown.
  QString FormattedIPL;
  int ReleaseYear = 0, ReleaseType = 0, TotalCDs = 0, CurrentCD = 0;
  QStringList Moods, Styles;

  TTrackItem &AddTrack();
  int TrackCount() const { return int(FTracks.size()); }
  // nullptr outside the range.
  const TTrackItem *GetTrackItem(int AIndex) const;
  // The first track with the number whose disc is ADisc or unknown (-1).
  const TTrackItem *GetTrack(int ADisc, int ATrackNumber) const;
  // The tracks whose disc is ADisc.
  int TotalTracks(int ADisc) const;

  void AddInvolvedPerson(const QString &AName, const QString &ARole) { FInvolvedPeople.push_back({AName, ARole}); }
  int InvolvedPeopleCount() const { return int(FInvolvedPeople.size()); }
  const TInvolvedPeopleItem &GetInvolvedPerson(int AIndex) const { return FInvolvedPeople.at(size_t(AIndex)); }
  // Role, line break, name, line break for every person in order (CR LF).
  QString IPLString() const;

private:
  std::vector<std::unique_ptr<TTrackItem>> FTracks;
  std::vector<TInvolvedPeopleItem> FInvolvedPeople;
};

class TPluginXMLParser
{
public:
  // An empty document.
  TPluginXMLParser();
  ~TPluginXMLParser();
  // A file or a text that is not XML leaves the document without a root element.
  static std::unique_ptr<TPluginXMLParser> CreateWithFilename(const QString &AFilename);
  static std::unique_ptr<TPluginXMLParser> CreateWithContent(const QString &AContent);

  // Whether the answer was read as XML at all.
  bool HasDocument() const;
  // Fills the records from the document; nothing happens without a root element.
  void ProcessDocument();
  // An empty album at the end, for callers that build the records themselves.
  TAlbumItem &AddAlbum();

  TArtistItem &Artist() { return FArtist; }
  const TArtistItem &Artist() const { return FArtist; }
  int AlbumCount() const { return int(FAlbums.size()); }
  // nullptr outside the range.
  TAlbumItem *GetAlbum(int AIndex);
  const TAlbumItem *GetAlbum(int AIndex) const;
  int RelationsCount() const { return int(FRelations.size()); }
  const TRelationItem &GetRelation(int AIndex) const { return FRelations.at(size_t(AIndex)); }
  bool HasGroupMembers() const;
  bool HasMemberOf() const;
  // Whether an older answer's artist information holds anything.
  static bool ContainsArtistInformation(const QString &AAnswer);
  // Relations from the text of a relations element: every element child of its root, by `name` and `type`; empty
  // ones are dropped.
  void LoadRelations(const QString &ARelationsXML);

  const QString &Lyrics() const { return FLyrics; }
  bool LyricsResult() const { return FLyricsResult; }
  const QString &AlbumReview() const { return FAlbumReview; }
  bool AlbumReviewResult() const { return FAlbumReviewResult; }
  // The plug-in said it found nothing.
  bool IsEmptyDoc() const { return FIsEmptyDoc; }
  bool ErrorResult() const { return FErrorResult; }
  void SetErrorResult(bool AValue) { FErrorResult = AValue; }

private:
  void ReadFirstArtist();
  void ReadFirstRelations(const xml::XmlNode &AList);
  void ReadFirstAlbums();
  void ReadFirstTrack(const xml::XmlNode &ATrack, int ANumber, TAlbumItem &AAlbum);
  void ReadSecondGeneration(const xml::XmlNode &ARoot);
  void ReadSecondAlbum();
  void ReadSecondArtist();

  std::unique_ptr<xml::XmlDocument> FXMLDoc;
  TArtistItem FArtist;
  std::vector<std::unique_ptr<TAlbumItem>> FAlbums;
  std::vector<TRelationItem> FRelations;
  QString FLyrics, FAlbumReview;
  bool FLyricsResult = false, FAlbumReviewResult = false, FIsEmptyDoc = false, FErrorResult = false;
};

// One result of a plug-in's search.
struct TSearchResultItem
{
  QString Title, Details, ID, Data;
  int PluginIndex = 0;
  // Title, id, data and plug-in index into ATarget.
  void Clone(TSearchResultItem &ATarget) const;
};

class TSearchResultParser
{
public:
  // Appends the results of a search answer: the element children of the root's first child element that have a
  // `title`, with their `title`, `id`, `details` and `data` (line breaks as CR LF, byte-order marks removed).
  // An empty text or one of another shape gives none.
  static void ParseResult(const QString &AAnswer, std::vector<TSearchResultItem> &AList, int APluginIndex);
};

// The tracks a track-information plug-in is asked to identify: lengths, file names and fingerprints, each a list
// joined by "|", entry i of each belonging to track i.
struct TTrackInputInformation
{
  QString ALengthList, AFileList, APUIDList;
};
// The plug-ins' track input XML: one `track` element per entry of the length list (a missing file name or
// fingerprint counts as empty), lines joined by CR LF.
QString BuildPluginTracksXML(const TTrackInputInformation &AInfo);

} // namespace tavrin
