#pragma once

#include "core/global/Z9DataTypes.h"
#include "libraryupdate/AddFilesManager.h"
#include "base/Exception.h"
#include "core/global/Z9GlobalServices.h"

#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace tavrin {

class TAdoConnection;
class TAddFilesWaitThread;
class TAdoRecordset;
class TIntegerList;
class TMultipleArtists;
struct TAddFilesProgress;
class TFileVolumeList;
class TQWJAudioFile;
class TToolFileList;
struct TSubtrack;
class TSubtrackManager;

// A track id without a row in the collection.
TAVRIN_EXCEPTION(ETrackNotFound, Exception);

// What one reread of a file's rows found out.
struct TDetailUpdateOutcome
{
  int AlbumID = -1;
  bool HasPictures = false;
};

enum TAddImportItemsType { aitUnknown, aitItunes, aitWMP, aitTracks, aitKVXImport };

// One track of an import: where its file is, its audio properties and the tag cache the importer wrote for it.
struct TAddImportItem
{
  QString Folder;
  QString Filename;
  int32_t Length = 0;
  int64_t FileSize = 0;
  bool IsVBR = false;
  int32_t Bitrate = 0;
  int32_t SampleRate = 0;
  int32_t ItemType = 0;
  QString CacheFilename;
};

using TDBSetProgressValues = std::function<void(const QString &ACommand, int AMaxValue)>;
using TDBUpdateProgressEvent = std::function<void(int APosition)>;

// The one data module that turns the tags of audio files into rows of the collection database: track rows,
// the artists of a track, album and artist rows with their summaries, subtracks, and the lists that tell the
// caches which rows changed.
//
// Every statement runs on its caller's thread: on the connection the caller gives, else on that thread's own
// connection (TDatabaseCommandHelper::CreateConnection). The shared lists below are guarded by FLock, which is
// held only while a list is read or changed, never across a statement.
//
// Where the members live:
//   ManagementDataModule.cpp       life cycle, the shared lists
//   ManagementTrackRows.cpp        track rows from tags (SetDatabaseData and the update operations)
//   ManagementArtists.cpp          multiple artists, the artist and genre tables, artist summaries
//   ManagementSubtracks.cpp        subtrack rows
//   ManagementAlbums.cpp           album rows and summaries
class TManagementDataModule : public IManagementDataModule
{
public:
  TManagementDataModule();
  ~TManagementDataModule() override;
  TManagementDataModule(const TManagementDataModule &) = delete;
  TManagementDataModule &operator=(const TManagementDataModule &) = delete;

  // --- Shared lists (each call takes the lock for its own moment only) ------------------------------------
  QList<int> AffectedIDs() const;
  void AddAffectedID(int AID);
  void ClearAffectedIDs();
  QStringList AffectedArtistsList() const;
  // Adds the name unless the list holds it already (compared ignoring case).
  void AddAffectedArtist(const QString &AArtist);
  void ClearAffectedArtistList();

  // --- Properties ------------------------------------------------------------------------------------------
  int MultipleArtistCount() const;
  QString LastAffectedArtistName() const;
  int AddedFiles() const { return FAddedFiles; }
  int LastAddedAlbumID() const;
  void SetLastAddedAlbumID(int AValue);
  bool LastUpdateFileHasPictures() const { return FLastUpdateFileHasPictures; }
  void SetLastUpdateFileHasPictures(bool AValue) { FLastUpdateFileHasPictures = AValue; }
  int LastUpdateAlbumID() const { return FLastUpdateAlbumID; }
  void SetLastUpdateAlbumID(int AValue) { FLastUpdateAlbumID = AValue; }
  TAddImportItemsType AddImportItemsType() const { return FAddImportItemsType; }
  void SetAddImportItemsType(TAddImportItemsType AValue) { FAddImportItemsType = AValue; }
  TAddFilesWaitThread *AddFilesWaitThread() const { return FAddFilesWaitThread; }
  void SetAddFilesWaitThread(TAddFilesWaitThread *AValue) { FAddFilesWaitThread = AValue; }
  const TDBSetProgressValues &SetProgressValues() const { return FDBSetProgressValues; }
  void SetSetProgressValues(TDBSetProgressValues AEvent) { FDBSetProgressValues = std::move(AEvent); }
  const TDBUpdateProgressEvent &UpdateProgressEvent() const { return FUpdateProgressEvent; }
  void SetUpdateProgressEvent(TDBUpdateProgressEvent AEvent) { FUpdateProgressEvent = std::move(AEvent); }
  // Whether an artist's sort order is made from its name (the setting "Auto Set Sort Order"; on when not given).
  void SetAutoSetSortOrder(std::function<bool()> ASetting) { FAutoSetSortOrder = std::move(ASetting); }

  // --- Track rows from tags (ManagementTrackRows.cpp) -------------------------------------------------------
  // Rereads the file's tags and writes them into every tblDetail row of its folder and name, on ADataSet's
  // connection, else ACommand's, else this thread's own. Answers the error text, empty when all went well; a
  // row whose values cannot be gathered or written keeps its old values and those of its dependent rows.
  // AOutcome, when given, receives the album of the last row written and whether the file holds pictures: the
  // caller's own copy of LastUpdateAlbumID and LastUpdateFileHasPictures, which other threads may overwrite.
  QString DBUpdateMP3DetailByFilename(const QString &AFilename, TAdoConnection *ADataSet = nullptr,
                                      TAdoConnection *ACommand = nullptr, TDetailUpdateOutcome *AOutcome = nullptr);
  // Writes the tags of a tag cache file into the rows of the audio file AFilename (time stamp: the audio
  // file's on-disk date); failures are logged, not raised.
  void DBUpdateMP3DetailFromCacheByFilename(const QString &AFilename, const QString &ACacheFilename, bool AUpdateTags,
                                            bool ASkipNonexisting);
  // Writes the tags of a tag cache file into the row AID; nothing when the cache file is missing. Raises.
  void DBUpdateMP3DetailFromCache(int AID, const QString &ACacheFilename, qint64 ACustomFileAge,
                                  TAdoConnection *AConnection = nullptr);
  // The same from a master already in memory, a facade of an ID3v2 tag as a cache file loads: the edit its file
  // is written from. Raises.
  void DBUpdateMP3DetailFromMaster(int AID, const TQWJAudioFile &AMaster, qint64 ACustomFileAge,
                                   TAdoConnection *AConnection = nullptr);
  void UpdateDatabaseDataForFiles(const QStringList &AFileList);
  // Writes the row ADetailID (whose current values are ARow's current record) from the loaded file, with its
  // artist links, comments, lyrics and subtracks, all or nothing. A time stamp of 0 means the file's own;
  // AFilename is the audio file (empty for a tag cache written by id). Raises on failure.
  void SetDatabaseData(TAdoConnection &AConnection, const TAdoRecordset &ARow, const TQWJAudioFile &AFile,
                       qint64 AFileTimeStamp, bool AWriteTags, const QString &AFilename, int ADetailID);
  void HandleMultipleComments(const TQWJAudioFile &AFile, int ADetailID, TAdoConnection *AConnection);
  // The comments as description and content (the description cut to its column's 128 characters); a row that
  // cannot be written is logged and left out.
  void HandleMultipleComments(const QList<QPair<QString, QString>> &AComments, int ADetailID,
                              TAdoConnection *AConnection);
  void DeleteCommentsForDetailID(int ADetailID, TAdoConnection *ACommand);

  // --- Artists of a track, the artist and genre tables, artist summaries (ManagementArtists.cpp) ------------
  // Replaces (AIsUpdating) or adds the track's tblArtist_x_Detail rows; every artist met, old and new, goes
  // into the affected list.
  void HandleMultipleArtists(int ADetailID, const TMultipleArtists &AMultipleArtists, bool AIsUpdating,
                             TAdoConnection *AConnection);
  // The values of a new track's tblArtist_x_Detail rows onto AQueue, its artists into the affected list;
  // WriteArtistLinks writes the rows queued, several a statement, and empties the queue.
  void QueueArtistLinks(int ADetailID, const TMultipleArtists &AMultipleArtists, QVariantList &AQueue);
  void WriteArtistLinks(QVariantList &AQueue, TAdoConnection &ACon);
  // The track's artists as the multiple-artists tag text: "joining word|artist|" per artist, in order.
  // ACount, when given, receives their number for this call alone (MultipleArtistCount is shared).
  QString GetMultipleArtistStringFromDatabase(int AID, TAdoConnection *AConnection = nullptr, int *ACount = nullptr);
  // New genres and artists into their tables, the artist ids of the track links, the genre styles, the
  // picture and biography flags, then the summaries of the affected artists. Nothing while files are being
  // added, unless the add job asks (AFromAdd). With AAfterDetailID >= 0 only the genres of tracks whose id is
  // greater and the artists of links still without an artist are looked at (an add job's chunk): the same rows
  // as the pass over every track when the tables held every name before, in time that grows with the chunk.
  void UpdateArtistAndGenreTable(TAdoConnection *ADataset, TAdoConnection *ACommand, bool AFromAdd,
                                 qint64 AAfterDetailID = -1);
  void UpdateArtistSummaryByArtistName(const QString &AArtist, TAdoConnection *AConnection = nullptr);
  // The artist's id (its name compared ignoring case), a row inserted when there is none; -1 on failure.
  int GetArtistID(const QString &AName, TAdoConnection *AConnection = nullptr);
  void AddMIBArtistBiography(const QString &AArtist, const QString &ABiography,
                             TAdoConnection *AConnection = nullptr);
  // Places the picture in the artist picture store and keeps a 128 x 128 JPEG of it in the artist's row; a
  // picture that cannot be placed, read or stored leaves the row as it was.
  void AddMIBArtistPicture(const QString &AArtist, const QString &AFilename, TAdoConnection *AConnection = nullptr);
  void UpdateArtistPictureAndBiographyFlags(TAdoConnection *ACommand);
  // Track counts (top-level tracks) and half-star ratings (subtracks included) of every artist.
  void UpdateAllArtistSummaries(TAdoConnection *AConnection = nullptr);
  void AddToAffectedList(const QString &AArtist) { AddAffectedArtist(AArtist); }
  void AddToAffectedListByID(int ADetailID, const QString &AArtist, bool AHasMultipleArtists,
                             TAdoConnection *AConnection = nullptr);
  void FillupAffectedArtistsByDetailIDs(const QList<int> &AIDList, TAdoConnection *AConnection = nullptr);
  QString GetArtistNameByID(int AArtistID, TAdoConnection *AConnection = nullptr);
  // The artist's picture file, empty when none.
  QString GetOriginalPictureByArtistID(int AArtistID, TAdoConnection *AConnection = nullptr);

  // --- Subtracks (ManagementSubtracks.cpp) ------------------------------------------------------------------
  // One row per subtrack of the subtrack XML, below the parent track.
  void AddSubtracksFromXML(int AParentID, const QString &AXML, TAdoConnection *AConnection = nullptr);
  void DeleteSubtrackRows(int AParentID, TAdoConnection *AConnection = nullptr);

  // Album rows and summaries
  // Every member runs on the connection given, else on the calling thread's own (ManagementAlbums.cpp).
  // Recomputes the album's summary columns from its tracks. Does nothing while files are added, unless the add
  // job itself (AFromAdd) asks. Errors are logged and the album row left as far as it got.
  void UpdateAlbumSummaryByAlbumID(int AID, TAdoConnection *ADataset = nullptr,
                                   TAdoConnection *ASubtrackDataset = nullptr, TAdoConnection *ACommand = nullptr,
                                   bool AFromAdd = false);
  void UpdateAlbumSummaryByAlbumFilename(const QString &AFilename, TAdoConnection *ACon = nullptr);
  // The same for the albums of a list (an id may come more than once), a few statements for all of them and one
  // update each; the add job's, so it runs while files are added.
  void UpdateAlbumSummaries(const QList<int> &AIDs, TAdoConnection &ACon);
  // At creation: recomputes the albums an upgrade left waiting, in list order, and empties the list.
  void RefreshWaitingAlbums(TIntegerList &AAlbumIDs, TAdoConnection *ACon = nullptr);
  // Tracks of an album, a track with N subtracks counted N times.
  int GetTotalTracksForSubtrackedAlbum(int AID, TAdoConnection *ADataset = nullptr);
  // Deletes the album rows that no track uses (not while files are added, unless AFromAdd).
  void DeleteUnmatchedRecords(bool AFromAdd, TAdoConnection *ACon = nullptr);
  // The folder of an album whose tracks lie in the folders P1 and P2 (P1 first in path order): their common
  // parent when both are disc folders of it (a short last name differing only by a number), else P1.
  static QString GetCommonAlbumPath(const QString &P1, const QString &P2);
  // Two folders are almost the same: equal, or differing only by a disc number from 0 to 99. Byte for byte.
  static bool AlmostSameFolder(const QString &AFolder1, const QString &AFolder2);

  // The album of that name with tracks in that folder (or an almost same one); made when ACreate, else -1.
  int GetAlbumIDWithNamePath(const QString &AAlbum, const QString &APath, bool ACreate, TAdoConnection *ACon = nullptr);
  static int GetNewAlbumID(TAdoConnection &AConnection);
  int GetLastAlbumID(TAdoConnection *ACon = nullptr);

  void GetAlbumIdAndGuidByName(const QString &AAlbumName, int &AID, bool AForcePicture, TAdoConnection *ACon = nullptr);
  int AnyExistingAlbums(const QString &AAlbum, TAdoConnection *ACon = nullptr);
  int EMptyAlbumExists(TAdoConnection *ACon = nullptr);
  void ChangeAlbumNameByID(const QString &AAlbumName, int AID, TAdoConnection *ACon = nullptr);
  void ChangeAlbumPathByID(const QString &APath, int AID, TAdoConnection *ACon = nullptr);
  QString GetAlbumNameByAlbumID(int AAlbumID, TAdoConnection *ACon = nullptr);
  QString GetAlbumNameByAlbumIDFromDetail(int APictureID, TAdoConnection *ACon = nullptr);
  QString GetAlbumPathByAlbumID(int AAlbumID, TAdoConnection *ACon = nullptr);
  QString GetAlbumPathByAlbumIDFromDetail(int AAlbumID, TAdoConnection *ACon = nullptr);
  // The folder with a trailing "/".
  QString GetPathForAlbum(int AAlbumID, TAdoConnection *ACon = nullptr);
  QString GetAlbumPathFromAlbumsByDetailID(int ADetailID, TAdoConnection *ACon = nullptr);
  bool HasAlbumPictureByDetailID(int ADetailID, int &AAlbumID, TAdoConnection *ACon = nullptr);
  QString GetOriginalPictureByAlbumID(int AAlbumID, TAdoConnection *ACon = nullptr);
  // -1 and empty when there is none or the query fails.
  int GetAlbumIDAndOriginalPicFromDetailID(int ADetailID, QString &AOriginalPicture, TAdoConnection *ACon = nullptr);
  quint8 GetRatingForAlbum(int AAlbumID, TAdoConnection *ACon = nullptr);
  QString GetGenreForAlbum(int AAlbumID, TAdoConnection *ACon = nullptr);
  QString GetArtistForAlbum(int AAlbumID, TAdoConnection *ACon = nullptr);
  bool DatabaseContainsVariousArtistsAlbums(TAdoConnection *ADS = nullptr);
  int GetAlbumIDFromDetailID(int ADetailID, TAdoConnection *ACon = nullptr);
  QString GetAlbumIDForDetailItem(int ADetailID, TAdoConnection *ACon = nullptr);
  int GetAlbumIDForFilename(const QString &AFilename, TAdoConnection *ACon = nullptr);
  void GetAlbumIDListForFileList(const QStringList &AFileList, TIntegerList &AIDList, TAdoConnection *ACon = nullptr);
  // AIDList: track ids joined by commas; each album id once.
  void GetAlbumIDsFromDetailIDs(const QString &AIDList, TIntegerList &AResultList, TAdoConnection *ACon = nullptr);
  void UpdateAlbumIDForFile(int ADetailID, int AID, TAdoConnection *ACon = nullptr);
  void UpdateAlbumIDForFile_withfilename(const QString &AFilename, int AID, TAdoConnection *ACon = nullptr);
  void UpdateAllDetailItemsWithAlbumAndID(const TIntegerList &ADetailIDList, const QString &AAlbum, int AID,
                                          TAdoConnection *ACon = nullptr);
  void UpdateAllDetailItemsWithAlbumAndID_withfilename(const QStringList &AFileList, const QString &AAlbum, int AID,
                                                       TAdoConnection *ACon = nullptr);
  void UpdateAllDetailItemsWithAlbum(const TIntegerList &AIDList, const QString &AAlbum, TAdoConnection *ACon = nullptr);
  void CopyAlbumPictureToNewAlbum(int AOldID, int ANewID, bool AOverwriteNewPicture, TAdoConnection *ACon = nullptr);

  // --- Other management queries (ManagementQueries.cpp) --------------------------------------------------------
  // Cache bookkeeping. After a batch of writes: UpdateCache, then UpdateAffectedAlbumCache.
  void AddAffectedDetailID(int AID) override { AddAffectedID(AID); }
  // The albums of the affected tracks (each once, in the order met; a track without a row gives none) become
  // the affected albums, and the affected tracks are emptied.
  void UpdateCache(TAdoConnection *ACon = nullptr) override;
  QList<int> AffectedAlbumIDs() const;
  // Reloads the affected albums in the album information cache.
  void UpdateAffectedAlbumCache(TAdoConnection *ACon = nullptr);

  // Volumes and paths.
  // "library, volume", the names replaced by their translated texts when empty or when there is no volume.
  QString GetLibVolString(int AVolID, TAdoConnection *ACon = nullptr);
  // False when a track lies in ARootPath or below it (nothing changes). Otherwise true, and with
  // AMoveRootPath the registered folder ARootPath moves to the volume ANewVolumeID.
  bool CheckIfAnyFilesFromRootPathExistInDetail(const QString &ARootPath, bool AMoveRootPath, int ANewVolumeID,
                                                TAdoConnection *ACon = nullptr);
  // Drops the registered folders that are gone from the disk, not while files are being added. A folder that
  // is offline (its volume away or unreadable) or that still holds tracks is kept.
  void DeleteNonExistingDirectoriesInVolumePaths(TAdoConnection *ACon = nullptr);

  // Lists and single values. Full names are folder + "/" + file name.
  void GetDetailIDListByAlbumID(int AAlbumID, TIntegerList &AList, TAdoConnection *ACon = nullptr);
  void GetFileListForAlbum(int AAlbumID, TToolFileList &AFileList, TAdoConnection *ACon = nullptr);
  // Appends to both lists (neither is emptied).
  void GetFileListForAlbum(int AAlbumID, QStringList &AFileList, TIntegerList &AIDList, TAdoConnection *ACon = nullptr);
  // Both lists emptied first; by disc and track. With ADoExistCheck only files there on disk. Without
  // AFileList only the ids are given.
  void GetFileListForAlbumID(int AID, QStringList *AFileList, bool ADoExistCheck, TIntegerList *AIDList,
                             TAdoConnection *ACon = nullptr);
  // The artist's top-level tracks (of one album); both lists emptied first.
  void GetFileListForArtist(int AArtistID, QStringList &AFileList, TIntegerList &AIDList,
                            TAdoConnection *ACon = nullptr);
  void GetFileListForArtistAndAlbum(int AArtistID, int AAlbumID, QStringList &AFileList, TIntegerList &AIDList,
                                    TAdoConnection *ACon = nullptr);
  void GetAllFilesInDatabase(QStringList &AResultList, TAdoConnection *ACon = nullptr);
  // The first title with that title sort order (compared as names are); empty when none.
  QString GetTitleBySortorder(const QString &ATitleSortorder, TAdoConnection *ACon = nullptr);
  void UpdateOrderIDForEntry(int AEntryID, int AOrderID, int APlaylistID, TAdoConnection *ACon = nullptr);

  // --- Add-files job and worker (AddFilesManager.cpp, AddFilesWorker.cpp) --------------------------------------
  // Each starts an add job through a wait thread (kept in AddFilesWaitThread, freed by itself after its Done)
  // and answers it, already started; the caller shows the progress window and connects to the thread's
  // ProgressChanged and Done. Nothing is started for an empty list (nullptr).
  // A plain list of audio files for one volume, with the pictures in their folders and below.
  TAddFilesWaitThread *AddFilesToDatabase(const QStringList &AFileList, int AVolumeID);
  // Items whose tags are in tag cache files (AFileList), with their property records, into volume AVolumeID:
  // items without files (AIsCustomItems) or audio-CD items.
  TAddFilesWaitThread *AddNewDatabaseItemFromCache(const QStringList &AFileList,
                                                   const std::vector<TAddCustomHelperItemClass> &AHelperList,
                                                   int AVolumeID, bool AIsCustomItems, const QString &ACDID);
  // The tracks of an import: the top-most of their folders go to AUpdateVolumePaths (the main data module's
  // UpdateVolumePaths: folders one per line, volume), and all of them are searched for pictures.
  TAddFilesWaitThread *DoAddImportTracksToVolume(const QList<TAddImportItem> &AItemList, int AVolumeID,
                                                 const std::function<void(const QString &, int)> &AUpdateVolumePaths);
  // The status text of a progress report ("Misc Strings" 180 to 185).
  static QString AddFilesProgressText(const TAddFilesProgress &AProgress);
  // The message of the wait thread's end: cancelled or completed.
  static QString AddFilesDoneText(bool ACancelled);
  // Starts a wait thread for the list, kept in AddFilesWaitThread until its Done.
  TAddFilesWaitThread *StartAddJob(const TFileVolumeList &AFileList, TAddToDBMode AMode,
                                   const std::vector<TAddCustomHelperItemClass> &AHelperList,
                                   const QStringList &AFoundPictures, const QString &ACDID);

  // --- Tag caches from the database (ManagementTagCaches.cpp) --------------------------------------------------
  // Each reads the track's row on ACon, else on this thread's own connection, and raises ETrackNotFound when the
  // id has no row (a track whose volume or library row is missing has none either).
  // Writes the ID3v2 tag cache AFilename: the tags of ASourceFile (when given and present) with every field of
  // the row over them, its artists, and with AIncludeLyrics its lyrics. A row value that is what the source's
  // tag would have stored leaves the source's value (which may be longer, or a full date) in place.
  void CreateID3v2CacheFromDatabase(const QString &AFilename, int AID, const QString &ASourceFile,
                                    bool AIncludeLyrics, TAdoConnection *ACon = nullptr);
  // The same over the file AAFO holds, which then loads the cache. An empty AFileName makes a new ".ID32" file
  // in the temporary folder. Answers the cache's name.
  QString CreateID3v2CacheFromDatabaseAsAudioFileObject(TQWJAudioFile &AAFO, int AID, const QString &AFileName,
                                                        bool AIncludeLyrics, TAdoConnection *ACon = nullptr);
  // Fills the empty fields of AF from the row; nothing is saved.
  void CreateID3v2CacheFromDatabaseMergeFields(TQWJAudioFile &AF, int AID, bool AIncludeLyrics,
                                               TAdoConnection *ACon = nullptr);

  // --- Album-detail update (AlbumDetailUpdate.cpp) -------------------------------------------------------------
  // TAlbumDetailUpdateDataModule (AlbumDetailUpdate.h) regroups tracks into albums through the album members above.

  // --- Synchronisation (SyncWorker.cpp) ------------------------------------------------------------------------

  // --- Subtrack items (ManagementSubtracks.cpp) ----------------------------------------------------------------
  // One subtrack row below AParentID with its artist links, written together or not at all.
  void AddSubtrackItem(const TSubtrack &AItem, int AParentID, const TMultipleArtists &AMultipleArtists,
                       TAdoConnection *AConnection = nullptr);
  // Rewrites the row AItem.DetailID (its parent kept; track numbers of -1 left as they are) and its artist
  // links, together or not at all.
  void UpdateSubtrackItem(const TSubtrack &AItem, const TMultipleArtists &AMultipleArtists,
                          TAdoConnection *AConnection = nullptr);
  void SetHasSubtracks(int ADetailID, bool AHasSubtracks, TAdoConnection *AConnection = nullptr);
  // One column of subtrack AIndex + 1 (counted from 0) below every row of the file; 0 or empty is NULL.
  void RateSubtrack(const QString &AFilename, int AIndex, quint8 ARating, TAdoConnection *AConnection = nullptr);
  void SetSubtrackGenre(const QString &AFilename, int AIndex, const QString &AGenre,
                        TAdoConnection *AConnection = nullptr);
  void SetSubtrackObscure(const QString &AFilename, int AIndex, quint8 AObscure,
                          TAdoConnection *AConnection = nullptr);
  // Deletes the subtrack rows whose parent row is gone.
  void DeleteUnmatchedSubtrackRecords(TAdoConnection *AConnection = nullptr);
  // The subtrack list of a track from its subtrack rows, with the number of artist links of each.
  TSubtrackManager SubtracksFromDatabase(TAdoConnection &ACon, int AParentID, std::vector<int> *AArtistLinks);

private:
  // The summaries of distinct albums: their values read on ACon, a subtracked album's tracks counted on
  // ASubtrackCon, the rows written on ACommand. Throws on the first error.
  void SumUpAlbums(const QList<int> &AIDs, TAdoConnection &ACon, TAdoConnection *ASubtrackCon, TAdoConnection &ACommand);
  static std::unique_ptr<TAdoRecordset> TrackRowForCache(TAdoConnection &ACon, int AID);
  static QString LyricsForCache(TAdoConnection &ACon, int AID);
  // The subtrack XML for a cache of the track: the rows' list, or the source tag's own text when the rows
  // hold nothing else than that text would have stored (it keeps what the rows cannot: studio, credits,
  // texts longer than their columns). Empty: leave the tag's text as it is.
  QString SubtracksForCache(TAdoConnection &ACon, int AParentID, const QString &ASourceXML);
  QString DetermineArtistSortOrder(int AArtistID, const QString &AName, TAdoConnection &AConnection);
  // The name's sort-order form when the setting asks for it, else the name.
  QString NameSortOrder(const QString &AName) const;

  std::function<bool()> FAutoSetSortOrder;

  // Guards the lists and the fields that several threads read and write.
  mutable QMutex FLock;

  QList<int> FAffectedIDs;
  // Album ids of the affected rows, filled by UpdateCache. (Held by pointer: the tag library names its own
  // list error the same as the core's, so one unit cannot see both headers.)
  std::unique_ptr<TIntegerList> FAffectedAlbumIDs;
  int FMultipleArtistCount = 0;
  // The add or import job started last; owned by the job.
  TAddFilesWaitThread *FAddFilesWaitThread = nullptr;
  TAddImportItemsType FAddImportItemsType = aitUnknown;
  QStringList FAffectedArtistsList;
  QString FLastAffectedArtistName;
  QStringList FErrorList;
  int FAddedFiles = 0;
  TDBSetProgressValues FDBSetProgressValues;
  TDBUpdateProgressEvent FUpdateProgressEvent;
  int FLastAddedAlbumID = 0;
  // Of the last DBUpdateMP3DetailByFilename, on the caller's thread.
  bool FLastUpdateFileHasPictures = false;
  int FLastUpdateAlbumID = -1;
};

// The global object's management data module (made by InitializeDB); nullptr before.
TManagementDataModule *MMDM();

} // namespace tavrin
