#pragma once

// The find-or-add writers of the library's descriptive rows (countries, genre styles, genres, artists, labels,
// albums of items without files, artist relations, libraries and volumes), and the import of another library
// database into the one in use, which carries every row over with new ids and keeps its links through maps of
// the old ids to the new ones.

#include "database/DatabaseConnection.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace tavrin {

class TAdoConnection;

// The items the writers take, as the music-information exchange describes them. Integer fields use -1 for no
// value (Formed and Disbanded treat 0 the same way).
struct TMIBExportStyleItem
{
  QString StyleName;
  QString StyleDefinition;
  QString StyleParent;  // a parent style's name
};

struct TMIBExportGenreItem
{
  QString GenreName;
  QString GenreDefinition;
  QString GenreStyle;  // a style's name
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
};

struct TMIBExportPublisherItem
{
  QString LabelName;
  QString Profile;
  QString LabelURL;
  QString Country;  // a name
  QString LabelPicturePath;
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
};

struct TMIBExportRelationItem
{
  QString ArtistName;
  QString RelatedArtistName;
  int RelationType = 0;
};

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

// A progress report: text, position and maximum.
using TManualProgressUpdateEvent = std::function<void(const QString &AText, int APosition, int AMax)>;

// Where an import reads from: the engine, the file (or, for the servers, the server's name), the database's name
// (empty for a file), the port, the login.
struct TImportSource
{
  TDatabaseType Engine = dtAccess;
  QString Path;
  QString DatabaseName;
  int Port = 0;
  QString Password;
  QString UserName;
};

class TDatabaseManagementDataModule
{
public:
  // The writers write over ATarget; names are compared with the name columns' collation on every engine.
  explicit TDatabaseManagementDataModule(TAdoConnection &ATarget);

  // The writers: each answers the id of the row found or added. Database errors reach the caller.
  int AddCountryToDatabase(const QString &ACountryName);  // -1 for an empty name
  int AddStyleToDatabase(const TMIBExportStyleItem &AItem, bool AOverwrite, int AParentID);
  int AddGenreToDatabase(const TMIBExportGenreItem &AItem, bool AOverwrite, int AStyleID);
  int AddArtistToDatabase(const TMIBExportArtistItem &AItem, const QByteArray *APicture, int ACountryID,
                          bool AOverwrite);
  int AddPublisherToDatabase(const TMIBExportPublisherItem &AItem, const QByteArray *APicture, int ACountryID,
                             bool AOverwrite);
  int AddAlbumToDatabase(const TMIBExportAlbumItem &AItem, const QByteArray *APicture, bool AOverwrite);
  // The new relation's id; -1 when it existed or an artist is still without id.
  int AddRelationToDatabase(const TMIBExportRelationItem &AItem, int AArtistID, int ARelatedArtistID);
  int AddLibraryToDatabase(const TMIBExportLibraryItem &AItem);  // -1 for an empty name
  int AddVolumeToDatabase(const TMIBExportVolumeItem &AItem, int ALibraryID);  // -1 for an empty volume name

  // The albums AddAlbumToDatabase wrote, each once.
  QList<int> &AffectedAlbumList() { return FAffectedAlbumList; }

  TManualProgressUpdateEvent ProgressEvent;
  // An error the user is shown (a version that cannot be read or stays wrong); the caller shows it on its own
  // thread. Without one it is only logged.
  std::function<void(const QString &)> ShowError;

  // Copies everything the source holds into the target (the database in use), the source upgraded in place
  // first. Lines added to AErrorList mean that some data was not imported: a version that cannot be used, a
  // reference that was not found (taken as none, the import goes on), or the error that ended the import early,
  // with the table it stopped in (the rows before it stay).
  void ImportTavrinDatabase(const TImportSource &ASource, QStringList &AErrorList);

private:
  TAdoConnection &FTarget;
  QList<int> FAffectedAlbumList;
};

} // namespace tavrin
