#pragma once

// Importers: executables in the folder "Importers" beside the program that read another music program's
// library and report its tracks. "--name" prints the importer's name; "--import" writes one message a line on
// standard output, a code, a blank and a text: 990 (report progress), 991 n (current item), 992 n (total),
// 993 <one track's XML on one line>. Exit status 0 is success.
//
// What an importer writes is outside data: lines and counts are bounded, the XML is read without entities,
// numbers are checked, a track's folder is absolute without "..", its file name one name. A run that stays
// silent for a minute is ended. A failed run hands nothing on.

#include "core/global/Z9GlobalServices.h"
#include "foundation/WorkerThread.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace tavrin {

namespace xml {
class XmlNode;
}

class TAddFilesWaitThread;
class TManagementDataModule;

struct TZQImporter
{
  QString ImporterName;
  QString Filename;
  int Index = 0;
};

// The importers found at start-up; the global object's import manager in the program.
class TZQImportManager : public IZQImportManager
{
public:
  // The folder "Importers" beside the program.
  static QString DefaultFolder();

  // Asks each executable of the folder for its name (a few seconds each); one that does not answer with a
  // name is left out. Sorted by file name.
  void ReadImporters(const QString &AFolder);
  void ReadImporters() override { ReadImporters(DefaultFolder()); }
  int Count() const override { return int(FImporters.size()); }
  const TZQImporter &Importer(int AIndex) const { return FImporters.at(AIndex); }
  QString ImporterName(int AIndex) const override { return FImporters.at(AIndex).ImporterName; }
  QString ImporterFile(int AIndex) const override { return FImporters.at(AIndex).Filename; }

private:
  QList<TZQImporter> FImporters;
};

// One imported track. Numbers are -1 and texts empty where the item lacks the element.
class TKVXImportTrack
{
public:
  int Rating = -1;
  QString Path, Filename;
  QString Artist, Title, Subtitle, Album, Remix;
  int RecYear = -1, SongLength = -1;
  qint64 FileSize = -1;
  int BPM = -1;
  QString Genre;
  int CurrentTrack = -1, TotalTracks = -1, CurrentCD = -1, TotalCDs = -1;
  int IsVBR = -1, Bitrate = -1, Frequency = -1;
  QString Tempo, Mood, Preference, Situation;
  QString ArtistSO, TitleSO, AlbumSO;
  QString Comment, Composer, Copyright, EncodedBy, Media, Produced, Publisher;
  int RelYear = -1;
  QString Encoder, Lyricist, AlbumSubtitle, Language;
  QString OriginalArtist, OriginalTitle, OriginalLyricist;
  int OriginalYear = -1;
  QString Band, Conductor;
  int ReleaseType = -1, Quality = -1;
  QString PartOfSeries, AlbumArtist, Grouping, CatalogID, ISRC;
  int PlayCounter = -1, LastPlayed = -1;
  QString FileOwner;
  int Popularity = -1;
  QString AlbumArtistSortOrder;
  int TrackGain = -1, AlbumGain = -1;
  QString Custom1, Custom2, Custom3, Custom4, Custom5;
  QString Lyrics, PUID;
  int ItemType = 0;
  QString CacheName;

  // Reads one item; false (AError says why) when the XML is not well formed, declares a document type, holds
  // a number that is not one or out of range, or names its file unsafely. The fields are then unspecified.
  bool PopulateFromXML(const QString &AXML, QString *AError = nullptr);
  bool ParseXMLItem(const xml::XmlNode &AItem, QString *AError = nullptr);
  // The folder, "/" and the file name.
  QString FullFilename() const;
};

using TKVXImportTrackList = std::vector<std::unique_ptr<TKVXImportTrack>>;

enum TKVXImportState { isUndefined, isImporting, isExtractingFiles };

// Runs an importer with "--import" and hands each message to AOnUpdate (code, text) in the calling thread.
// True when the importer ended with status 0 after well-formed output. A line longer than the bound, a NUL
// byte, a code that is no number, more items than the bound, a minute of silence or AStop set end the run
// (the process is killed) and answer false, AError saying why.
bool ImportDataUsingImporter(const QString &AFilename, const std::function<void(int, const QString &)> &AOnUpdate,
                             const std::atomic<bool> *AStop = nullptr, QString *AError = nullptr,
                             int ASilenceLimitMs = 60000);

// The import run: the importer, then the tag cache of each reported track (the item's values in an ID3v2
// tag cache file). Pausing stops the run at its next message or item; a cancel is honoured from the
// extraction on. Progress reaches the owner's thread as queued signals.
class TKVXImportThread : public TWorkerThread
{
  Q_OBJECT

public:
  // AItemList is filled by the run and read by the owner only after it has ended.
  TKVXImportThread(const QString &AImporter, TKVXImportTrackList *AItemList, QObject *AParent = nullptr);
  // Stops a running run and waits for it.
  ~TKVXImportThread() override;

  void Pause();
  void Unpause();
  // Asks the run to end; the items are then not to be added. Returns at once.
  void CancelThread();
  bool Cancelled() const { return FCancelled.load(); }
  // Whether the importer reported success and every cache file was written; read after the end.
  bool Succeeded() const { return FSucceeded.load(); }
  // Why the run failed (empty when it did not); read after the end.
  QString ErrorText() const;
  // Items refused (ill-formed, unsafe); read after the end.
  int RefusedItems() const { return FRefused.load(); }
  // Where the tag cache files go (the program's temporary folder when not set); before the start.
  void SetCacheFolder(const QString &AFolder) { FCacheFolder = AFolder; }
  void SetSilenceLimit(int AMs) { FSilenceLimitMs = AMs; }

  // The most tracks one run takes, and the longest line an importer may write (bytes).
  static constexpr int kMaxItems = 1000000;
  static constexpr qint64 kMaxLineLength = 1 << 20;

Q_SIGNALS:
  void Progress(int AState, int ACurrent, int ATotal);

protected:
  void run() override;

private:
  void OnUpdate(int ACode, const QString &AText);
  void WaitWhilePaused();
  void Extract();

  QString NewCacheName() const;
  void Fail(const QString &AError);

  QString FImporter;
  TKVXImportTrackList *FItemList;
  QString FCacheFolder;
  int FSilenceLimitMs = 60000;
  std::mutex FGateLock;
  std::condition_variable FGate;
  bool FPaused = false;
  std::atomic<bool> FCancelled{false};
  std::atomic<bool> FStop{false};
  std::atomic<bool> FSucceeded{false};
  std::atomic<int> FRefused{0};
  int FCurrent = 0;
  int FTotal = 0;
  TKVXImportState FImportState = isUndefined;
  mutable QMutex FErrorLock;
  QString FErrorText;
};

// Hands a finished run's tracks to the add job of AManagement for the volume: each track's tag cache with the
// file facts the importer reported (a fact it did not report counts as 0). AUpdateVolumePaths records the
// run's top-most folders for the volume. Answers the started job; nothing is started for an empty list.
TAddFilesWaitThread *AddImportTracksToVolume(TManagementDataModule &AManagement, const TKVXImportTrackList &AItems,
                                             int AVolumeID,
                                             const std::function<void(const QString &, int)> &AUpdateVolumePaths);

// The progress text of a report: "Importing item %d/%d" while the importer runs, "Extracting information from
// item %d/%d" while the caches are written.
QString ImportProgressText(int AState, int ACurrent, int ATotal);

} // namespace tavrin
