#pragma once

// The data behind the album browser: the album list it shows (in the template's order, under the filter), the
// program's one place that reads album pictures out of the database and stores picture files into it as JPEG
// thumbnails, and the small album edits of the browser (rename, lend out, delete). Main thread; every statement
// binds its values.
//
//   TAlbumViewDataModule dm;                       // the program's connections
//   dm.CreateAlbumListExNew(filter, orderBy);      // dm.ViewItemList() now holds the albums
//   dm.ExtractPictureRAW("/tmp/x/cover.jpg", 12)   -> "/tmp/x/cover.jpg", or "" when the album has no picture
//   dm.LoadAlbumInformation(item)                  -> the item refilled from its row

#include "browser/albums/DBAlbumItem.h"
#include "core/helpers/SQLCondition.h"
#include "core/pictures/PictureScaler.h"
#include "database/AlbumPictureStore.h"
#include "database/DatabaseConnection.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <unordered_set>
#include <memory>
#include <vector>

namespace tavrin {

class TAdoConnection;
class TConnectionLease;
class TIntegerList;
class TKVXAlbumInformationItem;

class TAlbumViewDataModule
{
public:
  // AConnection gives the connection of each operation; the default is the program's (the main connection on the
  // file database). The picture message is shown only through AWarn (default: a message box).
  explicit TAlbumViewDataModule(std::function<TConnectionLease()> AConnection = {});
  ~TAlbumViewDataModule();

  // ---- the album list
  // Rebuilds the list: the albums with at least one track that meet AArgument, in the order of AOrderBy (an
  // "ORDER BY ..." clause of the album templates), each album once.
  void CreateAlbumListExNew(const TSQLCondition &AArgument, const QString &AOrderBy);
  // The albums CreateAlbumListExNew would list, read through ACon (any thread: it touches no member).
  static std::vector<std::unique_ptr<TDBAlbumItem>> ReadAlbumList(TAdoConnection &ACon, const TSQLCondition &AArgument,
                                                                  const QString &AOrderBy);
  // The same albums in the same order with only the fact columns AColumns names read (the others empty), kept out
  // of the album information cache: enough to tell where each album sorts, for a fraction of the list's cost.
  // AReserve: room for that many albums made at once (a list of thousands grown step by step spends more on
  // fresh memory than on its rows).
  static std::vector<TDBAlbumItem> ReadAlbumKeys(TAdoConnection &ACon, const TSQLCondition &AArgument,
                                                 const QString &AOrderBy, const QStringList &AColumns,
                                                 size_t AReserve = 0);
  // The albums AIDs (a page of them: their ids are bound one by one) with all their facts, in AIDs' order; an
  // album gone meanwhile is left out.
  static std::vector<std::unique_ptr<TDBAlbumItem>> ReadAlbums(TAdoConnection &ACon, const QList<int> &AIDs);
  // Puts a list read elsewhere in place, as CreateAlbumListExNew would have left it.
  void SetViewItemList(std::vector<std::unique_ptr<TDBAlbumItem>> AItems, const TSQLCondition &AArgument);
  // The connection a worker thread reads the album list through (called on that thread; empty: the list is read
  // on the caller's thread through Connection()). The program's module opens one of its own there.
  const std::function<TConnectionLease()> &WorkerConnection() const { return FWorkerConnection; }
  void SetWorkerConnection(std::function<TConnectionLease()> AConnection) { FWorkerConnection = std::move(AConnection); }
  // Refills the listed albums among AIDList from the album information cache.
  void UpdateAlbums(const TIntegerList &AIDList);
  void AddSingleAlbumToList(int AAlbumID);
  // Refills the item from its album's row; false (item unchanged) when the album is gone.
  bool LoadAlbumInformation(TDBAlbumItem &AItem);
  // A new item of the album, or nothing when the album is gone.
  std::unique_ptr<TDBAlbumItem> LoadAlbumItem(int AAlbumID);
  int FindViewItemIndexByAlbumID(int AID) const;
  void DeleteItemFromViewListByPictureID(int APictureID);
  // After another database was opened: the list is emptied.
  void ReconnectDataSets();
  const std::vector<std::unique_ptr<TDBAlbumItem>> &ViewItemList() const { return FViewItemList; }
  const TSQLCondition &ActiveFilter() const { return FActiveFilter; }
  // The statement CreateAlbumListExNew runs (for the tests and the grouping query).
  // True when AClause (a filter, an order) names a table other than the albums': the list must reach the tracks.
  static bool NamesOtherTables(const QString &AClause);
  // AColumns: the selected columns, the album information cache's fact columns when empty.
  static TSQLCondition AlbumListSQL(const TSQLCondition &AArgument, const QString &AOrderBy, TDatabaseType AEngine,
                                    const QString &AColumns = QString());

  // ---- pictures out of the database
  // The stored JPEG of the album; empty when it has none or is gone.
  QByteArray AlbumPictureBytes(int AAlbumID);
  // Writes the album's JPEG into ADestDir as "<artist> - <album>.jpg" (ARename) or "<APrefix><id>.jpg"; the path,
  // or empty when the album has no picture (AID -1 reads nothing).
  QString ExtractPicture(int AID, const QString &ADestDir, bool ARename, const QString &APrefix);
  // Writes the album's JPEG to AFilename (replacing it); AFilename, or empty when the album has no picture.
  QString ExtractPictureRAW(const QString &AFilename, int AID);
  // The album's picture decoded; a null image when it has none or it does not decode.
  QImage ExtractAlbumPictureToImage(int AAlbumID);

  // ---- pictures into the database
  // Makes the picture file the album's picture (a 128 x 128 JPEG). Outside files are sized from their header
  // before decoding. On anything but Stored the database and the views keep what they had.
  TAlbumPictureStore AddReplacePictureExByPictureID(const QString &AFilename, int AAlbumID, bool AOverwrite,
                                                    bool AStorePath);
  void DeletePictureByPictureID(int APictureID);
  // After a picture was stored elsewhere (a worker's store): the listed album has it, AOriginal its original file.
  void PictureStored(int AAlbumID, const QString &AOriginal);
  // Whether the too-large message is shown (batch callers switch it off).
  bool VerboseWarnings() const { return FVerboseWarnings; }
  void SetVerboseWarnings(bool AValue) { FVerboseWarnings = AValue; }
  void SetWarningHandler(std::function<void(const QString &)> AWarn) { FWarn = std::move(AWarn); }

  // ---- album edits
  // The album's name in its tracks and its row (the files' tags stay as they are).
  void ChangeAlbumName(int APictureID, const QString &ANewName);
  void ChangeArtistForAlbum(int APictureID, const QString &ANewName);
  // Lent out today (ADay: the local date; the stored value is its day number).
  void MarkAlbumAsLoanedOut(int AID, const QString &ALendOutTo, QDate ADay = QDate::currentDate());
  void ClearLendOut(int AID);
  // The albums lent out to ATo on ADay (ALend) or their loans cleared, in one transaction on ACon, and their cached
  // facts read again there (any thread: it touches no member).
  static void WriteLoans(TAdoConnection &ACon, const QList<int> &AAlbumIDs, bool ALend, const QString &ATo, QDate ADay);
  // The albums made favourites or not, their listed items and their cached facts with them.
  void SetAlbumsFavourite(const QList<int> &AAlbumIDs, bool AFavourite);
  // The listed item of the album takes the flag (nothing when the album is not listed).
  void SetListedFavourite(int AAlbumID, bool AFavourite);
  // The album's tracks and row; its list item stays, marked without picture.
  void DeleteAlbumByPictureID(int APictureID);
  int GetYearForAlbum(int AAlbumID);
  QStringList GetAllFilesInAlbum(int AID);
  // Marks each listed album that has no picture (one statement; the list itself does not read this, so that it
  // stays quick).
  void ReadPictureFlags();
  // The albums without a picture, in one pass over the album rows that reads no picture (any thread).
  static std::unordered_set<int> AlbumsWithoutPicture(TAdoConnection &ACon);
  // Marks each listed album by whether it is among AWithout.
  void SetPictureFlags(const std::unordered_set<int> &AWithout);
  // The tracks of the albums, album by album in the order given, each album's by CD, track and file name.
  std::vector<int32_t> DetailIDsForAlbums(const QList<int> &AAlbumIDs);
  QString GetPathToAlbum(int APictureID);
  QString GetAlbumReview(int AAlbumID);
  QStringList GetGenresForAlbum(int AAlbumID);

  // The album document of an item (its picture written with the prefix).
  QString AlbumXML(const TDBAlbumItem &AItem, const QString &APrefix);

  // Fills an item from an album information cache entry.
  static void FillItemFromCache(TDBAlbumItem &AItem, const TKVXAlbumInformationItem &ASource);

  // The connection of one operation.
  TConnectionLease Connection() const;

private:
  void RecacheAlbum(int AAlbumID);

  std::function<TConnectionLease()> FConnection;
  std::function<TConnectionLease()> FWorkerConnection;
  std::function<void(const QString &)> FWarn;
  std::vector<std::unique_ptr<TDBAlbumItem>> FViewItemList;
  TSQLCondition FActiveFilter;
  bool FVerboseWarnings = true;
};

// The day number stored for a lend-out date (days since 30 December 1899).
qint64 LendOutDayNumber(QDate ADay);

} // namespace tavrin
