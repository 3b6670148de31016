#pragma once

// The data behind the artist browser: the artists it lists (all of them, or in album-artist mode those named as
// the artist of an album), in name or sort-order order under the browser's filter, and the small artist edits of
// the browser. Main thread; every statement binds its values.
//
//   TArtistViewDataModule dm;                  // the program's connections
//   dm.CreateArtistList(filter);               // dm.ViewItemList() now holds the artists
//   dm.FindViewItemIndexByArtistID(12)   -> its place in the list, or -1

#include "browser/albums/AlbumViewDataModule.h"
#include "browser/artists/ArtistDBItem.h"
#include "viewkit/artists/ArtistInfoEditor.h"
#include "core/helpers/SQLCondition.h"
#include "database/DatabaseConnection.h"

#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace tavrin {

class TAdoConnection;
class TAdoRow;
class TConnectionLease;
class TThumbnailLoader;
class TTavrinImageCacheController;

// How the artist list is read.
struct TArtistListOptions
{
  bool AlbumArtistMode = false;  // only artists named as an album's artist, each once
  bool UseSortOrder = false;     // ordered by the sort order (an empty one counting as the name)
  QString VariousArtists;        // the stored name of various-artists albums, never listed as an artist
};

class TArtistViewDataModule : public IArtistInfoData
{
public:
  // AConnection gives the connection of each operation; the default is the program's. AWorkerConnection is
  // called in the thumbnail worker for its connection of its own (default: the program's database opened there).
  explicit TArtistViewDataModule(std::function<TConnectionLease()> AConnection = {},
                                 std::function<TConnectionLease()> AWorkerConnection = {});
  ~TArtistViewDataModule();

  // ---- the artist list
  // Rebuilds the list for the artists of the tracks that meet AArgument (empty: every track), with the session's
  // album-artist mode and sort-order flag and the program's various-artists name. A statement the database
  // refuses leaves the list empty and is written to the journal.
  void CreateArtistList(const TSQLCondition &AArgument);
  void CreateArtistList(const TSQLCondition &AArgument, const TArtistListOptions &AOptions);
  // The artists CreateArtistList would list, read through ACon (any thread: it touches no member); the
  // database's refusal is thrown.
  static std::vector<std::unique_ptr<TArtistDBItem>> ReadArtistList(TAdoConnection &ACon, const TSQLCondition &AArgument,
                                                                    const TArtistListOptions &AOptions);
  // The connection a worker thread reads the artist list through (called on that thread; empty: the list is
  // read on the caller's thread through Connection()). The program's module opens one of its own there.
  const std::function<TConnectionLease()> &WorkerConnection() const { return FWorkerConnection; }
  void SetWorkerConnection(std::function<TConnectionLease()> AConnection) { FWorkerConnection = std::move(AConnection); }
  // Puts a list read elsewhere in place, as CreateArtistList would have left it.
  void SetViewItemList(std::vector<std::unique_ptr<TArtistDBItem>> AItems, bool AAlbumArtistMode);
  // Appends the artist read from the database (in album-artist mode not when already listed); false when the
  // artist is gone or was listed already.
  bool AddSingleArtistToList(int AArtistID);
  // Refills the listed item of the artist from its row; nothing (false) when it is not listed or gone.
  bool RefreshArtist(int AArtistID);
  int FindViewItemIndexByArtistID(int AID) const;
  const std::vector<std::unique_ptr<TArtistDBItem>> &ViewItemList() const { return FViewItemList; }

  // The statement CreateArtistList runs.
  static TSQLCondition ArtistListSQL(const TSQLCondition &AArgument, const TArtistListOptions &AOptions,
                                     TDatabaseType AEngine);
  // The options of the session and the program.
  static TArtistListOptions SessionOptions();

  // ---- thumbnails
  // The cache keeps at least a screen of tiles: the larger of AMaxSize and the 170 x 144 tiles that fill the
  // desktop (ADesktop; default: the whole virtual desktop). The cache is emptied.
  void SetCacheSize(int AMaxSize, QSize ADesktop = {});
  static int CacheCapacity(int AMaxSize, QSize ADesktop);
  TTavrinImageCacheController &Cache();
  // The worker that reads and decodes the artists' stored pictures, one at a time; views ask it for a thumbnail
  // at their size and repaint on its Arrived.
  TThumbnailLoader &Thumbnails() { return *FLoader; }
  void FlushCache();
  void DeletePictureFromCache(int AArtistID);

  // ---- pictures
  // Makes the picture file the artist's picture (a 128 x 128 JPEG; the file's name kept as its original).
  // Outside files are sized from their header before decoding. Without AOverwrite an artist that has a picture
  // keeps it (Kept). On anything but Stored the database, the list and the cache keep what they had. AItem (may
  // be nullptr) is the caller's record of the artist, updated with the list's.
  TAlbumPictureStore AddReplacePictureByArtistID(const QString &AFilename, int AArtistID, TArtistDBItem *AItem,
                                                 bool AOverwrite);
  // The artist has no picture any more (its original file stays where it is).
  void DeletePictureByArtistID(int AArtistID, TArtistDBItem *AItem);
  // Writes the artist's picture to AFilename (replacing it): at the 128-pixel size the listed artist's
  // thumbnail, else the stored JPEG as it is. AFilename, or empty when the artist has no picture.
  QString ExtractArtistPicture(int AArtistID, const QString &AFilename);
  // The stored JPEG of the artist; empty when it has none.
  QByteArray ArtistPictureBytes(int AArtistID) override;
  // The artist editor's picture changes: no caller's record to update, an existing picture replaced.
  void DeleteArtistPicture(int AArtistID) override { DeletePictureByArtistID(AArtistID, nullptr); }
  void ReplaceArtistPicture(const QString &AFilename, int AArtistID) override
  {
    AddReplacePictureByArtistID(AFilename, AArtistID, nullptr, true);
  }
  // Whether the too-large message is shown (off unless a caller turns it on), and where it goes (default: a
  // message box).
  bool VerboseWarnings() const { return FVerboseWarnings; }
  void SetVerboseWarnings(bool AValue) { FVerboseWarnings = AValue; }
  void SetWarningHandler(std::function<void(const QString &)> AWarn) { FWarn = std::move(AWarn); }

  // ---- artist edits
  // A person or a group.
  void MarkAsArtist(int AArtistID);
  void MarkAsGroup(int AArtistID);
  void UpdateBiography(int AArtistID, const QString &ABiography);

  TConnectionLease Connection() const override;

private:
  static void FillItem(TArtistDBItem &AItem, const TAdoRow &ARow);
  std::unique_ptr<TArtistDBItem> ReadArtist(int AArtistID);

  std::function<TConnectionLease()> FConnection;
  std::function<TConnectionLease()> FWorkerConnection;
  std::unique_ptr<TThumbnailLoader> FLoader;
  std::vector<std::unique_ptr<TArtistDBItem>> FViewItemList;
  std::vector<int> FAddedIDs;  // album-artist mode: the artists listed so far
  bool FAlbumArtistMode = false;
  bool FVerboseWarnings = false;
  std::function<void(const QString &)> FWarn;
};

// The statement with its countries joined so that artists without a country stay in (the first
// "tblCountries INNER JOIN" after the start becomes a RIGHT JOIN).
QString ArtistsWithoutCountryKept(QString AStatement);

} // namespace tavrin
