#pragma once

#include "core/global/PlayQueueAnswers.h"
#include "database/TavrinDataModule.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace tavrin {

class TTavrinSession;
class TIntegerList;

// Reads the details of a track by its detail id; false when the library has no such track.
using TPlayEntryDetailsReader = std::function<bool(int32_t ADetailID, TPlayEntryDetails &ADetails)>;

// One entry of the play queue: a track of the library (DatabaseID), a file outside it or a stream address.
class TPLSEntryItem
{
public:
  int32_t DatabaseID = -1;
  QString Filename;
  uint32_t Length = 0;
  QString Artist, Title;
  QString IndexID; // the entry's key: two entries of one file differ by it
  bool Exists = true;
  uint8_t Rating = 0;
  QString Genre;
  int32_t BPM = -1;
  QString Album, Situation;
  int32_t RecordingYear = 0, ReleaseYear = 0;
  int32_t Popularity = 0;
  QString Mood;

  void Assign(const TPLSEntryItem &AItem) { *this = AItem; }
  // Equal in every field but IndexID and Exists.
  bool IsEqual(const TPLSEntryItem &AItem) const;
  // A stream exists; a file exists when it is on disk. With ARefreshInfo the library's details are read anew,
  // by AReader or else from the main connection.
  void Refresh(bool ARefreshInfo, const TPlayEntryDetailsReader &AReader = nullptr);

private:
  static bool ReadFromLibrary(int32_t ADetailID, TPlayEntryDetails &ADetails);
};

struct TPlaylistItem
{
  int ID = 0;
  QString Comment, Name, Picture;
};

struct TPLSStatistics
{
  int Count = -1;
  uint8_t Rating = 0;
  QString LengthString, Size;
};

enum TPlaylistNodeType { pntUndefined, pntSmartPlaylist, pntPlaylist, pntWebradio, pntPodCast };
enum TPlaylistItemType { ptUndefined, ptRoot, ptFolder, ptPlaylist };

struct TPlaylistNode
{
  int ID = 0;
  QString Comment, Name;
  TPLSStatistics Statistics;
  TPlaylistItemType ItemType = ptUndefined;
  bool HasBeenExpanded = false;
  TPlaylistNodeType PlaylistNodeType = pntUndefined;
};

// The play queue: entries in play order with one optional active entry. Main thread only.
class TNowPlayingList : public IPlayQueueAnswers
{
public:
  // The session gives the repeat, Winamp and end-of-queue flags; null uses the program's.
  explicit TNowPlayingList(TTavrinSession *ASession = nullptr);
  ~TNowPlayingList() override;

  void UnlinkDatabaseItems(const TIntegerList &AIDList);
  bool EntryExistsBelowThePlayedItem(int32_t AID) const;
  bool EntryExistsAboveThePlayedItem(int32_t AID) const;
  void Clear();
  void AddCopy(const TPLSEntryItem &AItem);
  void AddObject(std::unique_ptr<TPLSEntryItem> AItem);
  void AddEntry(int32_t AID, const QString &AFilename, uint32_t ALength, const QString &AArtist,
                const QString &ATitle, uint8_t ARating, int32_t ABPM, const QString &AAlbum, const QString &AGenre,
                int32_t AReleaseYear, int32_t ARecordingYear, int32_t APopularity, const QString &AMood,
                const QString &ASituation);
  void InsertEntry(int APosition, int32_t AID, const QString &AFilename, uint32_t ALength, const QString &AArtist,
                   const QString &ATitle, uint8_t ARating, int32_t ABPM, const QString &AAlbum,
                   const QString &AGenre, int32_t AReleaseYear, int32_t ARecordingYear, int32_t APopularity,
                   const QString &AMood, const QString &ASituation);
  void ResetDatabaseIDForActiveItem();
  void DeleteItemByIndexID(const QString &AID);
  void SyncActiveIndex(const TPLSEntryItem *AItem);
  void UpdateRatingByFilename(const QString &AFilename, uint8_t ARating);
  // Every entry whose file is one of the list (letter case ignored) takes the rating; the number of entries.
  int SetRatingOfFiles(const QStringList &AFilenames, uint8_t ARating);
  void UpdateGenreByFilename(const QString &AFilename, const QString &AGenre);
  // Entries of a moved file (old path to new path) name its new path; the count of entries changed.
  int RenameFiles(const QHash<QString, QString> &AOldToNew);
  void RefreshNowPlayingList(bool ARereadInformation, const TPlayEntryDetailsReader &AReader = nullptr);
  void ResetPosition();
  // Shuffles (uniformly over all orders) and puts the active entry first.
  void Randomize();
  void First() { SetActiveIndex(0); }
  void Next();
  void Previous();
  QString GetNextFilename() override;
  QString GetPreviousFilename() override;
  void MarkFileMissing(const QString &AFilename) override;
  TPLSEntryItem *GetEntry(int AIndex);
  const TPLSEntryItem *GetEntry(int AIndex) const;
  int FindIndexID(const QString &AID) const;
  TPLSEntryItem *ActiveEntry();

  int ActiveIndex() const { return FActiveIndex; }
  void SetActiveIndex(int AValue);
  // With Winamp in use the detail id of the file Winamp plays comes from this reader.
  std::function<int32_t()> WinampActiveID;
  int32_t ActiveID() const;
  int EntryCount() const { return int(FEntryList.size()); }
  int32_t NextID() const { return FNextID; }
  int NextIndex() const;
  int PreviousIndex() const;
  QString TotalLength() const;

  // The process-wide random generator of the playlist module (seeded once).
  static std::mt19937 &RandomGenerator();

private:
  bool IsPlayable(TPLSEntryItem &AEntry) const;
  TTavrinSession *Session() const;
  std::unique_ptr<TPLSEntryItem> MakeEntry(int32_t AID, const QString &AFilename, uint32_t ALength,
                                           const QString &AArtist, const QString &ATitle, uint8_t ARating,
                                           int32_t ABPM, const QString &AAlbum, const QString &AGenre,
                                           int32_t AReleaseYear, int32_t ARecordingYear, int32_t APopularity,
                                           const QString &AMood, const QString &ASituation) const;

  TTavrinSession *FSession;
  TPLSEntryItem FNullItem;
  std::vector<std::unique_ptr<TPLSEntryItem>> FEntryList;
  int FActiveIndex = -1;
  int32_t FNextID = -1;
};

} // namespace tavrin
