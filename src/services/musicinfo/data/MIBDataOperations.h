#pragma once

// What the music information keeps and the user edits, below the windows: artist rows and their pictures, the
// typed relations between artists, genres with their styles and categories, countries, publishers with their
// logos, album reviews and the discography rows added by hand. Every statement binds its values; failures of the
// database reach the caller as exceptions unless an operation says otherwise.
//
//   TMIBDataOperations mib(connection);
//   const int id = mib.GetArtistID("Abba", true);        // added once, found afterwards
//   mib.AddRelationToArtist(id, "Agnetha", 6, 7);        // a member and, reversed, the group
//   mib.UpdateArtistPicture("Abba", "/pictures/abba.png");  // 128 x 128 JPEG at most
//
// The view's data module (musicinfo/MIBDataModule.h) is this class with the artist editor's own members.

#include "database/AlbumPictureStore.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace tavrin {

class TAdoConnection;

// One relation row.
struct TRelationalItem
{
  int ArtistRelationID = 0;
  int ArtistID = 0;
  int RelatedArtistID = 0;
  int RelationType = 0;
};

// The relation kinds: the list of the artist a row puts the related artist into.
namespace MIBRelation {
inline constexpr int Similar = 1;
inline constexpr int InfluencedBy = 2;
inline constexpr int Followers = 3;
inline constexpr int SeeAlso = 4;
inline constexpr int PerformedSongsBy = 5;  // no reverse row
inline constexpr int GroupMembers = 6;
inline constexpr int MemberOf = 7;
inline constexpr int Aka = 99;
} // namespace MIBRelation

// The information of one artist as the editor moves it.
struct TArtistInfoType
{
  QString Country;
  QString BornName;
  int FormedYear = -1; // -1: none stored
  int DisbandedYear = -1;
  QString FormedDate; // "MMDD", empty when none
  QString DisbandedDate;
  QString WebPage;
  QString Biography;
  bool IsArtist = false; // a person; false for a group
  QString SortOrder;
  int TotalItems = 0; // read only
  int AvgRating = 0;
  bool IsFavourite = false;
};

// One discography entry as the discography editor keeps it.
struct TDiscographyItem
{
  int AlbumID = -1;
  int Year = 0;
  QString Name;
  QString RecordLabel;
  quint8 ReleaseType = 0;
  quint8 Hidden = 0;
  int DetailItems = 0;
  bool HasPicture = false;
  QByteArray Picture;  // JPEG bytes; empty: none
  QString PicturePath;
  bool PictureUpdated = false;
};

// One video of an artist: a title and the address of its watch page; ID -1 for one not stored yet.
struct TVideoItem
{
  int ID = -1;
  QString Title;
  QString URL;
  bool operator==(const TVideoItem &) const = default;
};

// What Manage Artists, Manage Countries and Manage Publishers list.
enum class TDataManagementTypes { dmtUndefined = 0, dmtArtist = 1, dmtPublisher = 2, dmtCountry = 3 };

// One entry of those lists: an entry in use cannot be deleted.
struct TMIBManagedEntry
{
  int ID = -1;
  QString Name;
  bool InUse = false;
  bool operator==(const TMIBManagedEntry &) const = default;
};

// A row of a list: its id and name.
struct TMIBNamedRow
{
  int ID = -1;
  QString Name;
  bool operator==(const TMIBNamedRow &) const = default;
};

// The lists the link pickers and editors offer.
enum class TSelectListType { sltArtists, sltAlbums, sltGenres, sltLabels, sltYears, sltCountries };

class TMIBDataOperations
{
public:
  explicit TMIBDataOperations(TAdoConnection &AConnection) : FConnection(AConnection) {}
  TAdoConnection &Connection() const { return FConnection; }

  // Artists --------------------------------------------------------------------------------------------------
  // The id of the artist of that name; -1 when there is none, unless ACreate adds it (its name as its sort
  // order, the empty country).
  int GetArtistID(const QString &AArtist, bool ACreate);
  void UpdateArtistNameByID(int AID, const QString &AName);
  // The artist's relations in both directions, then its row, together.
  void DeleteArtistByID(int AID);
  // The stored picture of the artist; empty when none (or no such artist).
  QByteArray ArtistPictureBytes(const QString &AArtist);
  // The stored picture written (replacing) to "mib_picbio.jpg" in ATempFolder: its path, empty when the artist
  // has no picture (the file is then left alone).
  QString GetArtistPictureAsFile(const QString &AArtist, const QString &ATempFolder);
  // The artist's biography (left empty for an unknown name) and its stored picture written to a new file of the
  // private temporary folder named from APrefix and a new GUID: that file's path, empty when there is no picture.
  QString GetArtistPictureAndBiography(const QString &AArtist, QString &ABiography, const QString &APrefix);
  // A picture file stored as the artist's picture (128 x 128 at most, on the window colour, JPEG at the
  // thumbnail quality), with its path. The file is sized from its header first: a refused one stores nothing.
  // NoAlbum: no artist has the name, nothing stored.
  TAlbumPictureStore UpdateArtistPicture(const QString &AArtist, const QString &AFilename);
  // The artist (added when unknown) has no picture any more.
  void DeleteArtistPicture(const QString &AArtist);

  // The artist's information; years -1 and texts empty for an unknown id.
  TArtistInfoType GetArtistInfo(int AArtistID);
  // Writes everything but the read-only counters; a missing country is added.
  void UpdateArtistInfo(int AArtistID, const TArtistInfoType &AInfo);
  // Every country name, ordered.
  QStringList CountryNames();

  // Relations ------------------------------------------------------------------------------------------------
  // Adds the related artist (made an artist when it is none) to the artist's list of the type and, unless
  // AReverseType is -1, this artist to its list of the reverse type; a row that exists is not added again. An
  // empty name does nothing; a row the database refuses is logged and left out.
  void AddRelationToArtist(int AArtistID, const QString &AName, int AType, int AReverseType);
  // The same for aliases (both ways); a refused row reaches the caller.
  void AddAkaToArtist(int AArtistID, const QString &AAkaName);
  // One row, unchecked.
  void CreateRelation(int AArtistID, int ARelatedArtistID, int AType);
  // Deletes the artist's rows of the type and, unless AReverseType is -1, the rows of other artists that name
  // this one with the reverse type.
  void DeleteRelationsForArtistByType(int AArtistID, int AType, int AReverseType);
  // The alias link between the two, whichever way it is stored.
  void DeleteAkaFromArtist(int AArtistID, int AAkaID);
  // The names of the artist's list of that type, ordered by name.
  QStringList GetRelatedArtists(int AArtistID, int AType);
  QStringList GetSimilarArtistsForArtist(int AArtistID) { return GetRelatedArtists(AArtistID, MIBRelation::Similar); }
  QStringList GetInfluencedByForArtist(int AArtistID) { return GetRelatedArtists(AArtistID, MIBRelation::InfluencedBy); }
  QStringList GetFollowersForArtist(int AArtistID) { return GetRelatedArtists(AArtistID, MIBRelation::Followers); }
  QStringList GetSeeAlsoForArtist(int AArtistID) { return GetRelatedArtists(AArtistID, MIBRelation::SeeAlso); }
  QStringList GetPerformedSongsByForArtist(int AArtistID)
  {
    return GetRelatedArtists(AArtistID, MIBRelation::PerformedSongsBy);
  }
  QStringList GetGroupMembersForArtist(int AArtistID) { return GetRelatedArtists(AArtistID, MIBRelation::GroupMembers); }
  QStringList GetMembersOfForArtist(int AArtistID) { return GetRelatedArtists(AArtistID, MIBRelation::MemberOf); }
  QStringList GetAkaForArtist(int AArtistID) { return GetRelatedArtists(AArtistID, MIBRelation::Aka); }
  // The group members (the groups) as lines, each ended by CR LF, ordered by name.
  QString GetMembersListByArtistID(int AArtistID);
  QString GetMemberOfListByArtistID(int AArtistID);
  // The same as XML fragments: <member-list> with <member name=".." id=".."/>, <member-of-list> with
  // <member-of .../>, one element a line.
  QString GetMembersListByArtistIDAsXML(int AArtistID);
  QString GetMemberOfListByArtistIDAsXML(int AArtistID);
  // The aliases, also those of the artist's aliases, as lines and as <aka-list>.
  QString GetAkaFromArtistID(int AArtistID);
  QString GetAkaFromArtistIDAsXML(int AArtistID);
  // Merges artist ACurrentID into ANewID: its relations move over unless the survivor has them already or they
  // would relate the survivor to itself; then ACurrentID is deleted.
  void RenameArtistInRelations(int ACurrentID, int ANewID);

  // Genres, styles and categories ----------------------------------------------------------------------------
  // The genre's id; an unknown genre is added.
  int GetGenreID(const QString &AGenre);
  QString GetGenreDefinitionForGenre(int AGenreID);
  // False, and nothing written, when no genre has the id.
  bool UpdateGenreDefinition(int AGenreID, const QString &AContent);
  // The genre's style and that style's category; both empty when it has none.
  void GetStyleAndCategory(const QString &AGenre, QString &AStyle, QString &ACategory);
  // Attaches the genre to the style of that name in the category; detaches it when there is no such style.
  void UpdateGenreWithStyleAndCategory(int AGenreID, const QString &ACategory, const QString &AStyle);
  // -1 when none.
  int GetGenreCategoryID(const QString &ACategory);
  int GetGenreStyleID(const QString &AStyle, int ACategoryID);
  int GetStyleID(const QString &AStyleName, int ACategoryID) { return GetGenreStyleID(AStyleName, ACategoryID); }
  // Empty when none.
  QString GetStyleNameByID(int AStyleID);
  QString GetCategoryNameByID(int ACategoryID) { return GetStyleNameByID(ACategoryID); }
  QString GetCategoryNameByStyleID(int AStyleID);
  QString GetDefinitionForGenreStyle(int AStyleID);
  // Categories and styles alike; false, and nothing written, when no row has the id.
  bool UpdateGenreStyleDefinition(int AStyleID, const QString &AContent);
  // An empty entry first, then the names in order.
  QStringList GetGenreCategories();
  QStringList GetGenreStyles(const QString &ACategory);
  // The new row's id.
  int CreateNewCategory(const QString &AName);
  int CreateGenreStyle(int ACategoryID, const QString &AName);
  // False, and nothing written, when there is no category of that name.
  bool AddStyleToCategory(const QString &ACategory, const QString &AStyle);
  void UpdateGenreStyleNameByID(const QString &ANewName, int AID);
  void UpdateCategoryNameByID(const QString &ANewName, int AID) { UpdateGenreStyleNameByID(ANewName, AID); }
  void UnlinkStyleFromGenres(int AStyleID);
  void DeleteStyle(int AStyleID);
  // Detaches the genres of the category's style of that name, then deletes it; nothing when there is none.
  void DeleteStyleFromCategory(const QString &ACategory, const QString &AStyle);
  // The genres of the category and of its styles detached, the styles deleted, then the category, together.
  void DeleteGenreCategoryByID(int ACategoryID);
  // The categories, and the styles of a category, ordered by name.
  std::vector<TMIBNamedRow> GenreCategoryRows();
  std::vector<TMIBNamedRow> GenreStyleRows(int ACategoryID);
  // Every style with its category: (category id, style) ordered by style name.
  std::vector<std::pair<int, TMIBNamedRow>> AllGenreStyleRows();
  // The genres without style, of all the styles of a category, or of one style; ordered by name.
  std::vector<TMIBNamedRow> UncategorizedGenreRows();
  std::vector<TMIBNamedRow> CategoryGenreRows(int ACategoryID);
  std::vector<TMIBNamedRow> StyleGenreRows(int AStyleID);
  void MoveStyleToCategory(int AStyleID, int ACategoryID);
  void MoveGenreToStyle(int AGenreID, int AStyleID);

  // Countries ------------------------------------------------------------------------------------------------
  // The id of the country of that name; a missing one is added (the empty name too).
  int GetCountryID(const QString &ACountry);
  void UpdateCountryNameByID(int AID, const QString &AName);
  void DeleteCountryByID(int AID);

  // Publishers -----------------------------------------------------------------------------------------------
  // The publisher's id; an unknown one is added with the empty country.
  int GetLabelID(const QString &ALabel);
  void UpdatePublisherNameByID(int AID, const QString &AName);
  void DeletePublisherByID(int AID);
  // Empty when none.
  QString GetURLForLabel(int ALabelID);
  QString GetProfileForLabel(int ALabelID);
  QString GetCountryForLabel(int ALabelID);
  // Profile, web page and country (added when missing); false, and nothing written, when no publisher has the id.
  bool UpdateLabelProfile(int ALabelID, const QString &AProfile, const QString &AURL, const QString &ACountry);
  QByteArray PublisherPictureBytes(const QString &APublisher);
  // The stored logo written (replacing) to "mib_piclbl.jpg" in ATempFolder: its path, empty when none.
  QString GetPublisherPictureAsFile(const QString &APublisher, const QString &ATempFolder);
  // As UpdateArtistPicture, for the publisher's logo.
  TAlbumPictureStore UpdatePublisherPicture(const QString &APublisher, const QString &AFilename);
  // The publisher (added when unknown) has no logo any more.
  void DeletePublisherPicture(const QString &APublisher);

  // Albums ---------------------------------------------------------------------------------------------------
  QString GetAlbumReview(int AAlbumID);
  // Adds the review, or replaces one that exists when AOverwrite.
  void UpdateAlbumReview(int AAlbumID, const QString &AContent, bool AOverwrite);
  // Both empty when there is no such album.
  void GetArtistAndAlbumNameByAlbumID(int AAlbumID, QString &AArtist, QString &AAlbum);
  // Writes the album's stored picture to AFileName; false, and nothing written, when it has none.
  bool SaveAlbumPicture(int AAlbumID, const QString &AFileName);
  // Every album of the artist, newest first, each once; DetailItems is the larger of the stored track total and
  // the tracks the library holds, so that no album with tracks passes for one without.
  std::vector<TDiscographyItem> GetDiscography(const QString &AArtist);
  // An album added by hand (name cut to 128, publisher to 64, artist to 128 characters; the publisher added when
  // unknown): its id.
  int InsertDiscographyItem(const QString &AArtist, const TDiscographyItem &AItem);
  // The album's name, publisher, year, type and hidden flag, and its picture when AItem.PictureUpdated (removed
  // when AItem has none).
  void UpdateDiscographyItem(const TDiscographyItem &AItem);
  void DeleteDiscographyItem(int AAlbumID);

  // Videos ---------------------------------------------------------------------------------------------------
  // The artist's videos in the order they were stored.
  std::vector<TVideoItem> GetVideos(int AArtistID);
  // Title and address are cut to the 255 characters a row holds; the new row's id.
  int AddVideo(int AArtistID, const QString &ATitle, const QString &AURL);
  void UpdateVideo(int AVideoID, const QString &ATitle, const QString &AURL);
  void DeleteVideo(int AVideoID);
  void ClearVideos(int AArtistID);

  // Management ---------------------------------------------------------------------------------------------
  // The artists no track names, every country (in use when an artist or a publisher has it) or the publishers no
  // track or no album names; ordered by name (case-sensitive, in the user's locale).
  std::vector<TMIBManagedEntry> ManagedEntries(TDataManagementTypes AType);
  // Renames the entry. An artist renamed to the name of another is merged into it (RenameArtistInRelations):
  // the answer is then the id it went into, otherwise AID.
  int RenameManagedEntry(TDataManagementTypes AType, int AID, const QString &ANewName);
  bool ArtistHasRelations(int AArtistID);
  void DeleteManagedEntry(TDataManagementTypes AType, int AID);
  // Every entry of the list that is not in use, together; how many went.
  int DeleteUnusedEntries(TDataManagementTypes AType);

  // The values of the list, each followed by CR LF.
  QString GetDBList(TSelectListType AType);

private:
  // The names (first column) of the rows as lines, or as the XML fragment of the element names with the ids of
  // AIdColumn.
  QString NameLines(const QString &ASql, const QVariantList &AValues);
  QString NameXml(const QString &ASql, const QVariantList &AValues, const char *AList, const char *AItem,
                  int AIdColumn);
  void AddRelationRow(int AArtistID, int ARelatedID, int AType);
  QString PictureToFile(const QByteArray &ABytes, const QString &AFile);
  // The picture file made into the JPEG and stored by AUpdateSql (JPEG, AExtra..., AID) into row AID (-1: none).
  TAlbumPictureStore StorePictureInRow(const QString &AFilename, int AID, const QString &AUpdateSql,
                                       const QVariantList &AExtra);

  TAdoConnection &FConnection;
};

// The first item whose name and publisher equal AAlbumName and APublisher, ignoring case, and whose release type
// is AReleaseType; nullptr when none.
const TDiscographyItem *DiscographyItemExists(const std::vector<TDiscographyItem> &AItems, const QString &AAlbumName,
                                              int AReleaseType, const QString &APublisher);

} // namespace tavrin
