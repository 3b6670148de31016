/*
 * Merges a device's play data into the library and the files' tags on a worker thread, then hands
 * the collected plays to its owner. The worker takes the items in order, and each goes through the
 * library update, the collecting of the play and the tag writing before it counts as done. The
 * play list and the counter are shared with the owner's thread under FLock. When the thread ends,
 * however it ended, the completion delivers a copy of the list, in the form QueuePlays takes to
 * fill the scrobble cache.
 */
#include "services/online/lastfm/IPodPlaySync.h"

#include "core/global/Z9Global.h"
#include "core/global/Z9GlobalServices.h"
#include "database/TavrinDataModule.h"
#include "foundation/Journal.h"
#include "platform/ado/AdoConnection.h"
#include "services/online/lastfm/AudioScrobblerCache.h"
#include "tags/QWJAudioFile.h"
#include "tags/TagCacheWriters.h"
#include "tags/TagSettings.h"
#include "tags/TagUpdateServices.h"
#include "tags/ThrededTagUpdateManager.h"

#include <QFileInfo>

#include <algorithm>

namespace tavrin {

namespace {

// Day 2000 of the stored date-time (22 June 1905): up to there a device has no date for the last play.
bool HasPlayDate(const QDateTime &AValue)
{
  // Strictly later: midnight at the start of day 2000 itself still counts as no date.
  return AValue.isValid() && AValue > QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addDays(2000);
}

} // namespace

TSyncIpodWithLastFMThread::TSyncIpodWithLastFMThread(TTavrinDataModule &ADataModule, TAdoConnectParams AParams,
                                                     QList<TSyncIpodPCNTItem> AItems, bool AUpdateLastFM,
                                                     QString ADevSerial,
                                                     std::function<void(int, int, const QString &)> AProgress,
                                                     std::function<void(const QList<TLastFMIPodItem> &)> ADone,
                                                     QObject *AParent)
    : TPausableWorkerThread(AParent), FDataModule(ADataModule), FParams(std::move(AParams)),
      FSyncItemList(std::move(AItems)), FUpdateLastFM(AUpdateLastFM), FDevSerial(std::move(ADevSerial)),
      FProgress(std::move(AProgress)), FDone(std::move(ADone))
{
  // The thread object belongs to the thread that created it, so the queued call runs Finished
  // there and not in the worker.
  connect(this, &QThread::finished, this, [this] { Finished(); }, Qt::QueuedConnection);
}

// Disconnected first, so no completion follows. The wait has to be here, since run() uses members
// of this class that are gone once this destructor is through.
TSyncIpodWithLastFMThread::~TSyncIpodWithLastFMThread()
{
  disconnect(this, &QThread::finished, this, nullptr);
  TerminateThread();
  wait();
}

int TSyncIpodWithLastFMThread::ItemsDone() const
{
  std::lock_guard lock(FLock);
  return FItemsDone;
}

void TSyncIpodWithLastFMThread::run()
{
  // An exception from one item ends the loop for those after it. Items already merged stay merged,
  // and Finished still delivers the plays collected up to then.
  try {
    TAdoConnection con(FParams);
    con.Open();
    const std::unique_ptr<ITagDetailUpdater> database = TagUpdateServices::CreateDetailUpdater();
    const bool ignoreReadOnly = TagSettings::IgnoreReadOnly();
    for (int i = 0; i < FSyncItemList.size(); ++i) {
      // Ended (or ended while paused): what was done stays, the plays are handed back unsorted.
      if (!Proceed())
        return;
      const TSyncIpodPCNTItem &item = FSyncItemList.at(i);
      // The call runs later on the owner's thread, so index, count and file name are captured as
      // copies. With 5 items the index goes from 0 to 4 and the count is 4, so the last item
      // reports 4 of 4.
      if (FProgress)
        InvokeQueued(this, [this, i, count = int(FSyncItemList.size()) - 1, file = item.Filename] {
          if (FProgress)
            FProgress(i, count, file);
        });
      // Both are filled by UpdateIPodFields. The file later gets newCounter, the merged value, and
      // not the device's own counter.
      int newCounter = 0;
      bool toLastFm = false;
      if (!FDataModule.UpdateIPodFields(FDevSerial, item.KVXID, item.Rating, item.PlayCounter, item.LastPlayed,
                                        newCounter, toLastFm, &con))
        return;
      if (FUpdateLastFM && toLastFm) {
        std::lock_guard lock(FLock);
        FLastFMLocalCache.append({item.Artist, item.Title, item.Album, item.Length, item.LastPlayed});
      }
      // A missing file keeps its library row merged; only its tags are not written.
      if (QFileInfo(item.Filename).isFile()) {
        TQWJAudioFile file;
        if (!file.LoadFromFile(item.Filename))
          throw std::runtime_error("the file could not be read");
        file.UpdatePCNT(newCounter);
        file.SetRating(item.Rating);
        TCacheWriteJob job = TCacheWriteJob::OfMaster(item.Filename, file, true, true);
        job.IgnoreReadOnly = ignoreReadOnly;
        // The ID3v2 path, as for every play-counter write: the APEv2 path rebuilt that tag from ID3v1 alone.
        if (!TThrededTagUpdateManager::ApplyTags(job, item.KVXID, false, database.get(), false, nullptr))
          throw std::runtime_error("the tags could not be written");
      }
      // Reached only when the tags were written or the file is missing; an item that threw before
      // this is not counted.
      std::lock_guard lock(FLock);
      ++FItemsDone;
    }
    {
      std::lock_guard lock(FLock);
      // Plays with the same time keep the order of the device's list.
      std::stable_sort(FLastFMLocalCache.begin(), FLastFMLocalCache.end(),
                       [](const TLastFMIPodItem &A, const TLastFMIPodItem &B) { return A.LastPlayed < B.LastPlayed; });
    }
    if (IManagementDataModule *management = Glo()->MMDM())
      management->UpdateCache(&con);
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("iPod play data: ") + QString::fromUtf8(e.what()), elError);
  }
}

void TSyncIpodWithLastFMThread::Finished()
{
  wait();
  QList<TLastFMIPodItem> plays;
  {
    // The list is copied under the lock and the callback called after its release, so the callback
    // may use ItemsDone, which takes the same lock.
    std::lock_guard lock(FLock);
    plays = FLastFMLocalCache;
  }
  if (FDone)
    FDone(plays);
}

// The file is saved only when something was queued. Of three plays, one without a usable date and
// two accepted by the cache, the result is 2 after a single save.
int TSyncIpodWithLastFMThread::QueuePlays(TAudioScrobblerCache &ACache, const QList<TLastFMIPodItem> &APlays)
{
  int queued = 0;
  for (const TLastFMIPodItem &play : APlays)
    if (HasPlayDate(play.LastPlayed) &&
        ACache.AddItemToCache(play.Artist, play.Title, play.Album, play.Length, play.LastPlayed, false))
      ++queued;
  if (queued > 0)
    ACache.SaveToFile();
  return queued;
}

} // namespace tavrin
