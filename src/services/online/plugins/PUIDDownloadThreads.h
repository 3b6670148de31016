#pragma once

// Information looked up by acoustic fingerprint ids (PUIDs): the id of one file (TGetPUIDAM, fpcalc and the lookup
// service, on the calling thread), and the two look-ups that ask one plug-in by the ids of a list of files, one
// file after the other, until the first useful answer: artist information (member 18) and album information
// (member 19). A file without an id gets one calculated first; the ids calculated are handed back (UpdateList) for
// the caller to store.
//
//   TArtistInfoPUIDDownloadThread lookup(host, owner, plugin, files, key);
//   lookup.UpdateEvent = [](const TPUIDNotification &ANotice) { progress(ANotice); };   // owner's thread
//   lookup.start(); ... lookup.wait();
//   use(lookup.ResultingXML(), lookup.UpdateList());

#include "database/PUIDCalculation.h"
#include "platform/plugins/PluginHost.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace tavrin {

// One file and its id.
struct TPUIDItem
{
  QString Filename, PUID;
  bool operator==(const TPUIDItem &) const = default;
};
using TArtistPUIDItem = TPUIDItem;
using TAlbumPUIDItem = TPUIDItem;

// The id of one file, waited for on the calling thread (a worker's: it blocks for as long as fpcalc and the lookup
// take).
class TGetPUIDAM
{
public:
  TGetPUIDAM(const QString &AFilename, const QString &AKey) : FFileName(AFilename), FKey(AKey) {}
  bool NoDialogs = false;
  // Fills PUID; empty when none was found (the journal says why).
  void GetPUID();
  QString PUID;

private:
  QString FFileName, FKey;
};

// Paused, a look-up stops at its next step (before each file, calculation and query) until it is resumed or ended.
class TPUIDDownloadThread : public TWorkerThread
{
public:
  ~TPUIDDownloadThread() override;

  // Run on the owner's thread, the worker waiting for it.
  std::function<void(const TPUIDNotification &)> UpdateEvent;
  void PauseThread();
  void UnpauseThread();
  // Ends the run at its next step and the plug-in that runs at once; a paused run ends too.
  void TerminateThread();
  bool Aborted() const { return FStop.load(); }

  // After the end.
  QString ResultingXML() const;
  std::vector<TPUIDItem> UpdateList() const;

protected:
  TPUIDDownloadThread(std::shared_ptr<plugins::TPluginHost> AHost, QObject *AOwner, int APluginIndex,
                      std::vector<TPUIDItem> AFiles, const QString &AKey);
  // The item's id, calculated when it has none; false when the run was ended.
  bool EnsurePUID(TPUIDItem &AItem, int AIndex);
  void Report(const QString &AOperation, const TPUIDItem &AItem, int AIndex);
  bool Stopped() const { return FStop.load(); }
  // Waits while paused; false when the run was ended.
  bool Proceed();

  std::shared_ptr<plugins::TPluginHost> FHost;
  QObject *FOwner;
  int FPluginID;
  std::vector<TPUIDItem> FList;
  QString FKey;
  std::atomic<bool> FStop = false;
  mutable std::mutex FLock;  // the results, the pause
  std::condition_variable FResumed;
  bool FPaused = false;
  QString FResultingXML;
  std::vector<TPUIDItem> FUpdateList;
};

// Artist information by the ids of the artist's files, those with an id first (ArtistFilesOrder).
class TArtistInfoPUIDDownloadThread : public TPUIDDownloadThread
{
public:
  TArtistInfoPUIDDownloadThread(std::shared_ptr<plugins::TPluginHost> AHost, QObject *AOwner, int APluginIndex,
                                std::vector<TArtistPUIDItem> AFiles, const QString &AKey);

  // The artist's files as the look-up takes them: those with an id first, in their order, then the files without
  // one that exist.
  static std::vector<TArtistPUIDItem> ArtistFilesOrder(const std::vector<TArtistPUIDItem> &AFiles);

protected:
  void run() override;
};

// Album information by the ids of an album's tracks: the first answer that holds an album.
class TAlbumInfoPUIDDownloadThread : public TPUIDDownloadThread
{
public:
  TAlbumInfoPUIDDownloadThread(std::shared_ptr<plugins::TPluginHost> AHost, QObject *AOwner, int APluginIndex,
                               std::vector<TAlbumPUIDItem> AFiles, const QString &AAlbumName, const QString &AKey);

protected:
  void run() override;

private:
  QString FAlbumName;
};

} // namespace tavrin
