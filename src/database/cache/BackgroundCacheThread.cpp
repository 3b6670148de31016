/*
 * Works as a small step machine: run() calls TrackStep until FDetailItemsCached is set, then
 * AlbumStep until it returns false. Both phases share FIDList and FIterator, and an empty list
 * with a zero iterator tells a step to load its ids first. Each step handles one batch and
 * returns, so that a stop request is noticed between steps as well as during reading. Rows are
 * gathered in a local batch and handed to the shared caches after the read.
 */
#include "database/cache/BackgroundCacheThread.h"

#include "core/pictures/AlbumPictureCacheManager.h"
#include "foundation/Journal.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseEnvironment.h"
#include "database/DatabaseFromHelper.h"
#include "database/SQLIdLists.h"
#include "database/cache/AlbumInformationCache.h"
#include "database/cache/TrackCacheThread.h"
#include "database/cache/TrackDataCache.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRow.h"

#include <QDateTime>
#include <QDebug>

namespace tavrin {

std::unique_ptr<TBackgroundCacheThread> TBackgroundCacheThread::CreateThread()
{
  return std::make_unique<TBackgroundCacheThread>(TDataCacheManager::GetInstance().Cache(),
                                                  TAlbumInformationCache::GetInstance(),
                                                  TAlbumPictureCacheManager::GetInstance(),
                                                  TAlbumPictureCacheQueue::GetInstance());
}

TBackgroundCacheThread::TBackgroundCacheThread(TTrackDictionary &ATracks, TAlbumInformationCache &AAlbums,
                                               TAlbumPictureCacheManager &APictures,
                                               const TAlbumPictureCacheQueue &APictureQueue)
    : FTracks(ATracks), FAlbums(AAlbums), FPictures(APictures), FPictureQueue(APictureQueue),
      FCon(std::make_unique<TAdoConnection>(DbSession().ConnectionParams()))
{
}

// The thread works on the members of this class, so it has to end before they are destroyed. The
// request makes Stopped() true, which run() sees at its next step or row.
TBackgroundCacheThread::~TBackgroundCacheThread()
{
  requestInterruption();
  wait();
}

// Resets only this thread's own position; the shared caches keep their contents. The fields have
// no lock, so this is for a time when run() is not working.
void TBackgroundCacheThread::ClearCache()
{
  FIterator = 0;
  FIDList.Clear();
  FDetailItemsCached = false;
}

void TBackgroundCacheThread::FreeAllocatedData()
{
  FIDList.Clear();
  FCon.reset();
}

bool TBackgroundCacheThread::Stopped() const
{
  return isInterruptionRequested() || DbSession().Closing();
}

// One step of the track phase; false when the work is finished.
bool TBackgroundCacheThread::TrackStep()
{
  if (FIDList.Count() == 0 && FIterator == 0) {
    // The order matters: a batch is read as a BETWEEN over its first and last id, which covers the
    // right rows only in a sorted list.
    for (auto rs = FCon->Query(QStringLiteral("SELECT Detail_ID FROM tblDetail ORDER BY Detail_ID")); !rs->Eof();
         rs->MoveNext())
      FIDList.Add(rs->Field(0).toInt());
    // An empty library leaves nothing to do, albums included.
    return FIDList.Count() > 0;
  }
  if (FIterator < FIDList.Count()) {
    const int first = FIterator;
    // With 7000 ids the ranges are 0 to 3000, 3000 to 6000 and 6000 to 6999. FIterator then stands
    // at 9000, past the count, and the next step ends the phase.
    const int last = std::min(first + kTrackBatch, FIDList.Count() - 1);
    FIterator += kTrackBatch;
    FTrackBatches.emplace_back(first, last);
    const QString selectList = TrackSelectList(false);
    const QString sql = QStringLiteral("SELECT %1 %2 WHERE (tblDetail.Detail_ID BETWEEN ? AND ?) ")
                            .arg(selectList, TDatabaseFromHelper::GetFromArgument(
                                                 selectList, true, false, TDatabaseType(DbSession().DatabaseType())));
    std::vector<TTrackPtr> batch;
    TDataCacheThread::TRowContext context(FTracks.Texts());
    TDataCacheThread::TTrackMaker maker;
    const size_t expected = size_t(last - first + 1);
    FCon->ReadRows(sql, {FIDList[first], FIDList[last]}, [&](const TAdoRow &ARow) {
      // Ends the reading early; the tracks made so far still go into the cache below.
      if (Stopped())
        return false;
      // Read by position, so it depends on the column order that TrackSelectList gives.
      const int32_t id = ARow.Int(56);
      // BETWEEN also finds rows added since the ids were listed, so batch can outgrow expected.
      // The std::min then gives 0 instead of letting the unsigned difference wrap round.
      TKVXTrack &track = maker.Next(expected - std::min(expected, batch.size()));
      try {
        TDataCacheThread::PopulateTrackFromRow(ARow, track, nullptr, id, false, context);
        batch.push_back(maker.Keep());
      } catch (const std::exception &e) {
        // A row that fails costs only itself: it is not in the batch, its half-filled track is
        // emptied, and reading goes on.
        track = TKVXTrack();
        qDebug().noquote() << QStringLiteral("(DataCacheThread)E: %1, id: %2").arg(QString::fromUtf8(e.what())).arg(id);
      }
      return true;
    });
    FTracks.InsertMissing(batch);
    AddToLog(QStringLiteral("Cache: %1, Iter: %2").arg(QDateTime::currentDateTime().toString()).arg(FIterator), elInfo,
             true);
    return true;
  }
  const QString done = QStringLiteral("Detail cache completed: %1").arg(FTracks.Count());
  qDebug().noquote() << done;
  AddToLog(done, elInfo, true);
  // Switches run() to AlbumStep. The list and the iterator are reset with it, or the album phase
  // would take the track ids for its own.
  FDetailItemsCached = true;
  FIterator = 0;
  FIDList.Clear();
  return true;
}

// One step of the album phase; false when the work is finished.
bool TBackgroundCacheThread::AlbumStep()
{
  if (FIDList.Count() == 0 && FIterator == 0) {
    for (auto rs = FCon->Query(QStringLiteral("SELECT Album_ID FROM tblAlbums")); !rs->Eof(); rs->MoveNext())
      FIDList.Add(rs->Field(0).toInt());
    // With no albums the step goes on to the end and returns false; returning true here would
    // repeat the query for ever.
    if (FIDList.Count() > 0)
      return true;
  }
  if (FPictureQueue.IsWorking()) {
    // The views' picture loading reads the same rows: it goes first.
    qDebug().noquote() << QStringLiteral("AlbumQueue working");
    // FIterator has not moved, so the same batch is tried again after run() has looked at
    // Stopped().
    FPictureQueue.WaitWhileWorking(250);
    return true;
  }
  if (FIterator < FIDList.Count()) {
    std::vector<int32_t> batch;
    // Ids already cached are passed over without counting. With 1200 ids of which the first 300
    // are cached, one step takes indexes 300 to 799 and the next 800 to 1199.
    while (FIterator < FIDList.Count() && int(batch.size()) < kAlbumBatch) {
      const int32_t id = FIDList[FIterator++];
      if (!FAlbums.Contains(id))
        batch.push_back(id);
    }
    AddToLog(QStringLiteral("AlbumCache: %1, Iter: %2").arg(QDateTime::currentDateTime().toString()).arg(FIterator),
             elInfo, true);
    // Happens only when all the remaining ids were cached.
    if (batch.empty())
      return true;
    std::vector<std::unique_ptr<TKVXAlbumInformationItem>> items;
    // Once the picture queue starts loading, the rest of the batch is left out.
    sqlids::ReadRows(
        *FCon, TAlbumInformationCache::SelectFacts(true), batch, kAlbumBatch,
        [this] { return Stopped() || FPictureQueue.IsWorking(); },
        [&items](TAdoRecordset &rs) { items.push_back(TAlbumInformationCache::ItemFromRow(rs)); });
    for (auto &item : items) {
      // The id and the picture are taken out first, because the move below leaves item empty.
      const int32_t id = item->AlbumID;
      const QByteArray picture = item->PicStream;
      // An album without a picture gets an empty entry, so that the views do not ask for it again.
      if (FAlbums.AddItemIfMissing(std::move(item)))
        FPictures.AddItemIfMissing(picture, id);
    }
    return true;
  }
  AddToLog(QStringLiteral("Album cache completed: %1").arg(FAlbums.Count()), elInfo, true);
  return false;
}

void TBackgroundCacheThread::run()
{
  FIterator = 0;
  FDetailItemsCached = false;
  FIDList.Clear();
  FTrackBatches.clear();
  FFailure.clear();
  try {
    bool working = true;
    while (working && !Stopped())
      working = FDetailItemsCached ? AlbumStep() : TrackStep();
  } catch (const std::exception &e) {
    FFailure = QString::fromUtf8(e.what());
    AddToLog(QStringLiteral("TBackgroundCacheThread: %1").arg(FFailure), elError);
  }
  // Reached after a failure too, since the catch above does not leave run().
  if (FCon)
    FCon->Close();  // opened in this thread
}

} // namespace tavrin
