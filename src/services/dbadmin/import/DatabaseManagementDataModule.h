#pragma once

// The find-or-add writers of the library's descriptive rows (countries, genre styles, genres, artists, labels,
// albums of items without files, artist relations, libraries and volumes), and the import of another library
// database into the one in use, which carries every row over with new ids and keeps its links through maps of
// the old ids to the new ones.

#include "database/DatabaseConnection.h"
#include "services/musicinfo/exchange/MIBExportData.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace tavrin {

class TAdoConnection;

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

  // The music information of the database (artists, publishers, downloaded albums, styles, genres, relations,
  // the items without files with their albums) into a "#mibdata" document, the pictures into the folders beside
  // it. Database and file errors reach the caller; pictures written so far stay, the document is not written.
  void ExportMIBData(const QString &AFileName);
  // Reads such a document into the database through the writers above, the kinds chosen; with AOverwrite the
  // document's values replace stored ones, otherwise they only fill what is empty. The items without files go
  // into a new volume of the library "Imported items". A file that is no such document imports nothing. An error
  // (of the database, an unreadable picture, a HasPicture that is no Boolean) ends the import with its text in
  // AErrorList; the rows before it stay.
  void ImportMIBData(const QString &AFileName, const TMIBImportTypes &ATypes, bool AOverwrite,
                     QStringList &AErrorList);
  // One imported item as a new row with its album (found or added by name, release type and label) and its
  // artists; its id.
  int AddDetailToDatabase(const TMIBExportDetailItem &AItem, int AVolumeID);
  // A new volume "Imported items <n>" (n one above the highest there) in the library "Imported items", made
  // when missing.
  int GetImportedItemsVolumeID();
  // The local time the library and volume rows are dated with; the clock when empty.
  std::function<QDateTime()> Clock;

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
  // The albums of an import by name, release type and label.
  QHash<QString, int> FImportedAlbums;
};

} // namespace tavrin
