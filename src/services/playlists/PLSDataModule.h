#pragma once

// The playlist data module: owns the play queue and keeps it between runs, plays its entries, records plays,
// and holds the stored playlists, web radio, transfers by SQL and the members that put tracks into the queue.
// Main thread only; every query runs on one connection (the main one unless given), every value bound.

#include "core/global/Z9DataTypes.h"
#include "core/global/Z9GlobalServices.h"
#include "core/helpers/SQLCondition.h"
#include "services/playlists/NowPlayingList.h"
#include "services/playlists/PLSTrackRow.h"
#include "services/playlists/TrackSelection.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace tavrin {

class IPlaylistExportTarget;
class TAbstractPlayer;
class TCurrentPlayer;
class TAdoConnection;
class TAdoRecordset;
class TAddToHistoryThread;
class TManagementDataModule;

// What the module shows or asks of the user, and what it learns from windows above it. The program registers the
// boxes; the default logs and answers safely.
class IPLSUserInterface
{
public:
  // AManagement (the composition root's management data module) adds unknown files to the library; without one
  // nothing is added.
  explicit IPLSUserInterface(TManagementDataModule *AManagement = nullptr) : FManagement(AManagement) {}
  virtual ~IPLSUserInterface() = default;
  // "The selected music format is not supported." (suppressible box).
  virtual void ShowUnsupportedFormat(const QString &AFilename);
  // The file is being tagged and cannot be played now.
  virtual void ShowFileBeingTagged(const QString &AFilename);
  // The file the tag editor writes now; empty when none.
  virtual QString FileBeingTagged() const { return QString(); }
  // The detail id the now-playing metadata manager knows; -1 when none.
  virtual int MetaDataDetailID() const { return -1; }
  // "Select Volume": calls ADone once in the main thread with a volume id, or -1 when the user cancelled (the
  // default, which says so in the journal).
  virtual void SelectVolume(int ALibraryID, std::function<void(int)> ADone);
  // Adds files to the library in the volume and calls ADone in the main thread once the adding has ended: the
  // library update's add-files job when this was given the management module, else at once. A job that could not
  // reach the database or stopped midway shows its cause by ShowAddFilesStopped first.
  virtual void AddFilesToDatabase(const QStringList &AFiles, int AVolumeID, std::function<void()> ADone);
  // The add job stopped after AAdded files for ACause (the default writes it to the journal).
  virtual void ShowAddFilesStopped(int AAdded, const QString &ACause);

private:
  TManagementDataModule *FManagement; // the global object's, made before the queue's data module
};

struct TPLSPlayCounterChanged
{
  int DetailID = -1;
  int PlayCount = 0;
  QDateTime LastPlayed;
};

class TPLSDataModule : public IPLSDataModule
{
public:
  // AConnection: the connection every query runs on (null: the main connection); ASession: null for the
  // program's.
  explicit TPLSDataModule(TAdoConnection *AConnection = nullptr, TTavrinSession *ASession = nullptr,
                          bool ALoadQueue = true);
  ~TPLSDataModule() override;

  void SetUserInterface(std::unique_ptr<IPLSUserInterface> AUI);
  IPLSUserInterface &UI() const { return *FUI; }
  void SetTrackSelection(ITrackSelection *ASelection) { FSelection = ASelection; }
  ITrackSelection *TrackSelection() const { return FSelection; }
  // The connection every query of the module runs on.
  TAdoConnection &Connection() const { return Con(); }
  // The player the module plays on: the one set, else the program's current player (null: none).
  void SetPlayer(TAbstractPlayer *APlayer) { FPlayer = APlayer; }
  void SetCurrentPlayer(const TCurrentPlayer *ACurrent) { FCurrentPlayer = ACurrent; }
  TAbstractPlayer *Player() const;
  // Where the queue is kept; empty: recent.xml in the user's data folder.
  void SetRecentFile(const QString &AFile) { FRecentFile = AFile; }
  QString RecentFile() const;

  TNowPlayingList &NowPlayingList() { return *FNowPlayingList; }
  int NowPlayingID() const { return FNowPlayingID; }
  std::mt19937 &Random() { return TNowPlayingList::RandomGenerator(); }

  // IPLSDataModule
  QString GetNextFilename() override { return FNowPlayingList->GetNextFilename(); }
  QString GetPreviousFilename() override { return FNowPlayingList->GetPreviousFilename(); }
  void MarkFileMissing(const QString &AFilename) override { FNowPlayingList->MarkFileMissing(AFilename); }
  int QueueEntryCount() const override { return FNowPlayingList->EntryCount(); }
  int QueueActiveIndex() const override { return FNowPlayingList->ActiveIndex(); }

  // ---- Now-playing list --------------------------------------------------------------------------------------
  void LoadNowPlayingPlayList();
  void StoreNowPlayingPlayList() override;
  bool PlayActiveEntry(bool ANextOrPrevious);
  void PlayEntry(int AEntry);
  void ClearNowPlaying();
  void UpdateNowPlayingRating(const QString &AFilename, uint8_t ARating);
  void UpdateNowPlayingGenre(const QString &AFilename, const QString &AGenre);
  // Every queue entry of a library track takes the library's details anew (after its tags were edited); entries
  // whose track is gone keep theirs.
  void RereadQueueDetails();
  void FilesRenamed(const QHash<QString, QString> &AOldToNew) override;
  // Tracks that left the library (detail ids): the queue's entries of them stay, as files no longer in it.
  void TracksRemoved(const QList<int> &ADetailIDs);
  // Records the play of the current track in a history writer; its end is handled in the main thread.
  void AddToHistoryEx();
  // Called with each finished history write (tests, and the track cache's owner).
  std::function<void(const TPLSPlayCounterChanged &)> OnPlayCounterChanged;
  bool HistoryWriterRunning() const { return FStoredDetailID != -1; }

  // ---- Transfers by SQL, limiter and random picks ------------------------------------------------------------
  int TransferPlaylistToNowPlaying(int APlaylistID, bool ANext, bool AForceNoClear);
  int TransferPlaylistToNowPlayingBySQL(const TSQLCondition &ASQL, const TQueryContentLimiter &ALimiter, bool ANext);
  int TransferPlaylistToExportBySQL(const TSQLCondition &ASQL, const TQueryContentLimiter &ALimiter,
                                    IPlaylistExportTarget &ATargetPlaylist, const QString &AExportFormat);
  int TransferPlaylistToStringListBySQL(const TSQLCondition &ASQL, const TQueryContentLimiter &ALimiter,
                                        QStringList &AResult);
  void GetAllFilesInSmartPlaylist(const QString &ASmartPlaylist, QStringList &AResult);
  TSQLCondition GetSMPSQL(const QString &AFilename, TQueryContentLimiter &ALimiter);
  TSQLCondition GetExportSQLString(int AID) const;
  // ACondition a WHERE condition (the full track SELECT is built around it), or with AFullSQL a statement of the
  // program's own.
  int AddRandomTracks(const TSQLCondition &ASQL, int ATracks, bool AFullSQL);
  int GetRandomAlbumID(int AMinimumRating);
  int GetRandomArtistID();
  int GetRandomDetailID();
  int GetRandomDetailIDSameArtist(const QString &AArtist);
  int GetRandomDetailIDSameGenre(const QString &AGenre);
  int GetRandomDetailIDSameYear(int AYear);
  int AddRandomDetailIDFromType(const QString &AArg, int AMax, TAutoEnqueueSimilarMode AMode, int AMinRating);
  int AutoEnqueueRandomTracks(const TSQLCondition &AArg, int AMax, const QList<int> &AVolumeList);
  // The full track SELECT ("SELECT " + the 80 columns + FROM + " WHERE " + condition; no WHERE for none).
  TSQLCondition TrackSelect(const TSQLCondition &ACondition) const;
  // ASelect (a column list) + the FROM clause the condition needs + " WHERE " + condition, for the engine of ACon.
  static TSQLCondition TrackSelectOn(const TAdoConnection &ACon, const QString &ASelect, const TSQLCondition &ACondition);
  // Appends the rows to the queue as entries, in their order; their number.
  int AppendRows(const std::vector<TPLSTrackRow> &ARows);
  static QString TrackColumnList();

  // ---- Stored playlists, entries, web radio ------------------------------------------------------------------
  int CreateNewPlaylist(const QString &AName, const QString &AComment, const QString &APicture, int AFolder);
  void UpdatePlaylist(int APlaylistID, const QString &AName, const QString &AComment, const QString &APicture);
  void DeletePlaylist(int APlaylistID);
  std::unique_ptr<TPlaylistItem> GetPlaylist(int APlaylistID);
  void GetAllPlaylists();
  int PlaylistCount() const { return int(FPlaylists.size()); }
  const TPlaylistItem &GetPlaylistItem(int AIndex) const { return FPlaylists.at(size_t(AIndex)); }
  QString GetAllPlaylistNames();
  QString GetUniquePlaylistName(const QString &AName);
  bool PlaylistExists(int AID);
  int GetPlaylistItemCount(int AID);
  QString GetFirstFilenameForPlaylist(int AID);
  TPLSStatistics GetStatisticsForPlaylist(int AID);
  // The statistics of every playlist with entries in a folder (-1: the top level; kAllFolders: every folder), in
  // one query.
  static constexpr int kAllFolders = -2;
  QHash<int, TPLSStatistics> GetStatisticsForFolder(int AFolderID);
  QString GetFilenameForDetailID(int ADetailID);
  void AddItemsToPlaylistFromIDList(int APlaylistID, const QList<int> &AIDList);
  // The tracks as entries in their order, numbered from AFirstOrderID on (inside the caller's transaction).
  void AddDetailItemsToPlaylist(int APlaylistID, const QList<int> &ADetailIDs, int AFirstOrderID);
  void AddItemsToPlaylistFromListViewEx(int APlaylistID);
  void AddNowPlayingItemToPlaylist(int APlaylistID);
  void AddDetailItemToPlaylist(int APlaylistID, int ADetailID, int AOrderID);
  // Files not yet in the library are added first (the add-files job); the entries are made when it has ended,
  // then ADone runs.
  void AddFilesToPlaylistFromFileList(int APlaylistID, const QStringList &AFileList, std::function<void()> ADone = {});
  void DeleteEntries(const QList<int> &AEntryIDs, int APlaylistID);
  void DeleteEntriesByDetail(const QList<int> &ADetailIDs, int APlaylistID);
  void RandomizePlaylist(int AID);
  void GetAllFilesInPlaylist(int APlaylistID, QStringList &AResult);
  // The entries of a playlist chosen for device synchronisation: detail id and order 0, 1, 2 ... of the rows.
  struct TIpodSyncEntry
  {
    int DetailID = -1;
    int IpodID = -1;
    QString Filename;
    int Order = 0;
  };
  struct TIpodSyncPlaylist
  {
    int ID = -1;
    QString Name;
    std::vector<TIpodSyncEntry> Entries;
  };
  void GetAllFilesInPlaylistIPodSync(int APlaylistID, QStringList &AResult);
  const std::vector<TIpodSyncPlaylist> &IpodSyncPlaylists() const { return FIpodSyncPlaylists; }
  int CreateNewWebradio(const QString &AAddress, const QString &ATitle, int AFolder);
  void UpdateWebradio(int AWebradioID, const QString &AAddress, const QString &ATitle);
  void DeleteWebradio(int AWebradioID);
  std::unique_ptr<TPlaylistItem> GetWebradio(int AWebradioID);
  int GetLastPlaylistFolderID();
  int GetLastWebradioFolderID();
  // The library's track of a full file name (path and name compared byte for byte); -1 when none.
  int DetailIDForFile(const QString &AFilename) const;
  // The same for every file of a list, in its order, a few hundred files a statement.
  QList<int> DetailIDsForFiles(const QStringList &AFilenames) const;
  // The next free order id of a playlist (0 for an empty one).
  int NextOrderID(int APlaylistID);

  // ---- Putting tracks into the queue ------------------------------------------------------------------------
  int AppendToNowNowPlayingEx(bool ASelectedOnly, bool AReturnSelectedItem);
  int InsertItemsAfterItemEx(int AAtIndex, bool AReturnActiveNode);
  void AddOrInsertFilesToNowPlayingListFromTracklistEx(int AIndex, bool AAddAllTracks, ITrackSelection *ATree);
  int InsertItemsAfterItemByIDLIst(const QList<int> &AList, int AAtIndex, int ASelectedDetailID);
  int InsertItemsAfterItemCOM(int AID, int AAtIndex);
  int AppendToNowNowPlayingCOM(int AID, bool &AAvailable, bool ANext, bool ARefresh);
  int AppendToNowNowPlayingSingleFile(const QString &AFilename, const QString &AArtist, const QString &ATitle,
                                      const QString &ASubTitle, const QString &ARemix, uint32_t ALength,
                                      uint8_t ARating, const QString &ABPM, const QString &AAlbum,
                                      const QString &AAlbumSubtitle, const QString &AGenre, int ARelYear,
                                      int ARecYear, int APopularity, const QString &AMood, const QString &ASituation,
                                      bool ARefresh, bool ANext);
  void AddOrInsertFileToNowPlayingList(const QString &AFilename, int AIndex);
  void AppendFilesNowPlayingList(const QStringList &AFileList);
  int AddURL(const QString &AURL, const QString &ATitle, int AAtIndex);
  int AddWebRadioToNowPlaying(int AWebRadioID);
  int EnqueueAlbumToActivePlaylist(int AAlbumID, int AIndex);
  // The albums' tracks in album order at AIndex (-1: at the end); the first position taken, -1 for none.
  int EnqueueAlbumsToActivePlaylist(const QList<int> &AAlbumIDs, int AIndex);

private:
  TAdoConnection &Con() const;
  TTavrinSession &Session() const;
  void FindNowPlayingRow();
  bool Supported(const QString &AFilename, bool AShowMessage) const;
  int PositionAfterActive(bool ACrossfadeAware) const;
  // Reads the rows of a track SELECT into records (the limiter's columns by position, the rest by name).
  std::vector<TPLSTrackRow> ReadTrackRows(const TSQLCondition &ASQL) const;
  std::vector<size_t> LimitedRows(std::vector<TPLSTrackRow> &ARows, const TQueryContentLimiter &ALimiter,
                                  bool AStopAtFirstMisfit);
  void AddRow(const TPLSTrackRow &ARow, int APosition);
  int AddRandomRows(std::vector<TPLSTrackRow> &ARows, int AMax);
  int RandomIdFrom(const TSQLCondition &ASQL);
  int InsertFromTracks(const std::vector<TTrackSelectionNode> &ANodes, int AAtIndex, bool ACheckFormat,
                       bool AMessages, int *AFocusedPosition);
  void HistoryDone(TAddToHistoryThread &AThread);

  TAdoConnection *FConnection;
  TTavrinSession *FSession;
  std::unique_ptr<IPLSUserInterface> FUI;
  ITrackSelection *FSelection = nullptr;
  TAbstractPlayer *FPlayer = nullptr;
  const TCurrentPlayer *FCurrentPlayer = nullptr;
  QString FRecentFile;

  int FStoredDetailID = -1;
  std::unique_ptr<TNowPlayingList> FNowPlayingList;
  int FNowPlayingID = -1;
  std::vector<TPlaylistItem> FPlaylists;
  std::vector<TIpodSyncPlaylist> FIpodSyncPlaylists;
};

} // namespace tavrin
