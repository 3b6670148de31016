#pragma once

// Track and album information from MusicBrainz by the PUIDs (AcoustID track ids) of the files: the AcoustID
// service names the recordings and releases of a PUID, the MusicBrainz web service gives a release with its
// tracks, and the answer comes as the plug-ins' result records (one album), so that the grid fills its rows from
// it as from any look-up. Every call blocks its thread: call them from a worker (the threads below), never from
// the main thread. A time-out, an unreachable service or an answer that cannot be read gives no album and the
// reason in AWhy.
//
//   TMBDownloadWaitThread lookup(input, addresses);
//   connect(&lookup, &QThread::finished, ...);  // then lookup.TakeAnswer() or lookup.Error()
//   lookup.start();

#include "core/xml/PluginXMLParser.h"
#include "database/PUIDCalculation.h"  // TPUIDNotification
#include "foundation/WorkerThread.h"

#include <QStringList>
#include <QUrl>

#include <memory>
#include <vector>

namespace tavrin {

class TToolFileList;

namespace musicbrainz {

// Where the look-ups go and how long each request may take.
struct TServiceAddresses
{
  // The AcoustID look-up (fingerprint::LookupAddress()) and the MusicBrainz web service's base ("/ws/2/").
  QUrl AcoustID, MusicBrainz;
  QString AcoustIDKey;
  int TimeoutMs = 30000;
};

// The public MusicBrainz web service.
QUrl DefaultAddress();
// AAddress when it is HTTPS, or plain HTTP to the loopback interface (a local stand-in); else the public service.
QUrl CheckedAddress(const QString &AAddress);

// A recording that carries the PUID and the releases it is on.
struct TPUIDRecording
{
  QString ID;
  QStringList ReleaseIDs, ReleaseTitles;
};

// The recordings of a PUID; false (with AWhy) when the service cannot be asked or its answer read.
bool PUIDRecordings(const TServiceAddresses &AAddresses, const QString &APUID, std::vector<TPUIDRecording> &ARecordings,
                    QString &AWhy);

// A release as one album with its tracks (in medium and track order); ARecordingIDs gets the recording of each
// track. Nothing when it cannot be fetched or read.
std::unique_ptr<TPluginXMLParser> Release(const TServiceAddresses &AAddresses, const QString &AReleaseID,
                                          std::vector<QString> *ARecordingIDs, QString &AWhy);
// The same from the web service's JSON answer.
std::unique_ptr<TPluginXMLParser> ReleaseFromJson(const QByteArray &AAnswer, std::vector<QString> *ARecordingIDs,
                                                  QString &AWhy);

// The tracks of the input (entry i of each list belonging to track i) as one album whose track i is the file i's
// track on the release most of the PUIDs are on (an empty track when the file's recording is not on it).
std::unique_ptr<TPluginXMLParser> LookupTracks(const TServiceAddresses &AAddresses,
                                               const TTrackInputInformation &AInput, QString &AWhy);
// The album of a PUID: the release of that title when the PUID is on one, else its first release.
std::unique_ptr<TPluginXMLParser> LookupAlbumByPUID(const TServiceAddresses &AAddresses, const QString &APUID,
                                                    const QString &AAlbum, QString &AWhy);

} // namespace musicbrainz

// The MusicBrainz look-up of the grid's tracks in a thread of its own; read Answer() or Error() once finished.
class TMBDownloadWaitThread : public TWorkerThread
{
  Q_OBJECT

public:
  TMBDownloadWaitThread(const TTrackInputInformation &AInput, musicbrainz::TServiceAddresses AAddresses,
                        QObject *AParent = nullptr);
  ~TMBDownloadWaitThread() override;
  // The answer (nothing when none came); the caller takes it.
  std::unique_ptr<TPluginXMLParser> TakeAnswer() { return std::move(FAnswer); }
  const QString &Error() const { return FWhy; }

protected:
  void run() override;

private:
  const TTrackInputInformation FInput;
  const musicbrainz::TServiceAddresses FAddresses;
  std::unique_ptr<TPluginXMLParser> FAnswer;
  QString FWhy;
};

// A file of an album look-up by PUIDs and its PUID (empty: not known yet).
struct TAlbumPUIDItem
{
  QString Filename;
  QString PUID;
  // The file's library row, for storing the PUID found (-1: none).
  int DetailID = -1;
  bool operator==(const TAlbumPUIDItem &) const = default;
};

// Album information by the PUIDs of an album's files, file after file until one gives an album: a file without
// a PUID gets one calculated first (kept in UpdateList()). Progress notices are queued to the receiver's thread;
// the run can be paused before its next step, resumed, and ended.
class TAlbumInfoPUIDDownloadWaitThread : public TPausableWorkerThread
{
  Q_OBJECT

public:
  TAlbumInfoPUIDDownloadWaitThread(std::vector<TAlbumPUIDItem> AList, const QString &AAlbum,
                                   musicbrainz::TServiceAddresses AAddresses, QObject *AParent = nullptr);
  ~TAlbumInfoPUIDDownloadWaitThread() override;

  // Before start: the PUIDs found are also written into ID3v2 tag caches named in AFolder (files that carry a
  // PUID already are left out of UpdateList()), for the tag writer to take (StoreList()).
  void SetCacheFolder(const QString &AFolder) { FCacheFolder = AFolder; }
  TToolFileList *StoreList() const { return FStoreList.get(); }

  // After the end: the album found (nothing when none), the PUIDs calculated by this run, and why nothing came.
  std::unique_ptr<TPluginXMLParser> TakeAnswer() { return std::move(FAnswer); }
  const std::vector<TAlbumPUIDItem> &UpdateList() const { return FUpdateList; }
  const QString &Error() const { return FWhy; }

Q_SIGNALS:
  void Notification(const tavrin::TPUIDNotification &ANotice);

protected:
  void run() override;

private:
  void Notify(const QString &AOperation, int AIndex, const QString &APUID);

  std::vector<TAlbumPUIDItem> FList;
  const QString FAlbum;
  const musicbrainz::TServiceAddresses FAddresses;
  std::unique_ptr<TPluginXMLParser> FAnswer;
  std::vector<TAlbumPUIDItem> FUpdateList;
  QString FWhy;
  QString FCacheFolder;
  std::unique_ptr<TToolFileList> FStoreList;
  void StoreCaches();
};

} // namespace tavrin
