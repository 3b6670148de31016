#pragma once

#include "core/IntegerList.h"
#include "core/Z9GlobalServices.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>

namespace tavrin {

class TAdoConnection;
class TAddFilesWaitThread;
class TQWJAudioFile;

enum TAddImportItemsType { aitUnknown, aitItunes, aitWMP, aitTracks, aitKVXImport };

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
  TIntegerList AffectedAlbumIDs() const;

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

  // Album rows and summaries

private:
  // Guards the lists and the fields that several threads read and write.
  mutable QMutex FLock;

  QList<int> FAffectedIDs;
  TIntegerList FAffectedAlbumIDs;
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
