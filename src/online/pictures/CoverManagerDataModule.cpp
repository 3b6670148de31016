/*
 * Answers thumbnail lookups from FCache and fills the gaps from the database in a worker thread. A
 * miss in GetVisibleImageItemByID lets StartLoad run ReadThumbnail, whose result comes back
 * through FLoaded to a handler that fills the cache and then calls the owner's callback. FThread
 * doubles as the busy mark, and FThread, FLoaded and FActiveID are set and cleared together.
 * ForceCacheItem uses the same read but blocks its caller until it has ended.
 */
#include "online/pictures/CoverManagerDataModule.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseCommandHelper.h"
#include "foundation/Journal.h"
#include "foundation/WorkerThread.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRow.h"

#include <QGuiApplication>
#include <QScreen>

namespace tavrin {

using namespace Qt::StringLiterals;

TCoverManagerDataModule::TCoverManagerDataModule()
{
  // A session size under 16 is raised to 16, so 10 gives 16 while 128 stays 128. FBox is both the
  // size pictures are decoded to and a part of each cache lookup.
  FBox = qMax(16, int(Glo()->Session()->ThumbnailModeSize()));
  SetCacheSize(Glo()->Reg()->PREFS_ThumbnailCacheMax());
}

TCoverManagerDataModule::~TCoverManagerDataModule() { KillThread(); }

int TCoverManagerDataModule::ScreenMinimum()
{
  const QScreen *screen = QGuiApplication::primaryScreen();
  // Only whole cells count: 1920 x 1080 gives 11 * 7 = 77, and the fallback of 1024 x 768 gives 6
  // * 5 = 30.
  const QSize desktop = screen ? screen->size() : QSize(1024, 768);
  return (desktop.width() / 170) * (desktop.height() / 144);
}

void TCoverManagerDataModule::SetCacheSize(int AMax) { FCache.SetMaxCache(qMax(AMax, ScreenMinimum())); }

const TTavrinImageCacheItem *TCoverManagerDataModule::GetVisibleImageItemByID(int AAlbumID, bool AUseCache)
{
  if (const TTavrinImageCacheItem *item = FCache.FindItemByID(AAlbumID, FBox))
    return item;
  if (AUseCache)
    StartLoad(AAlbumID);
  return nullptr;
}

const TTavrinImageCacheItem *TCoverManagerDataModule::GetVisibleImageItemByIDCacheData(int AAlbumID)
{
  return GetVisibleImageItemByID(AAlbumID, true);
}

std::optional<TAdoConnectParams> TCoverManagerDataModule::LoadParams() const
{
  if (FComparison)
    return FCustom;
  return std::nullopt;
}

std::optional<QImage> TCoverManagerDataModule::ReadThumbnail(const std::optional<TAdoConnectParams> &AParams,
                                                              int AAlbumID, int ABox, bool AArtists)
{
  try {
    // The worker's own connection: the session's, or the comparison's.
    TConnectionLease con = AParams ? TDatabaseCommandHelper::CreateConnection(*AParams, false)
                                   : TDatabaseCommandHelper::CreateConnection();
    QByteArray stored;
    con->ReadRows(AArtists ? u"SELECT Artist_ID, ArtistPicture FROM tblArtists WHERE Artist_ID = ?"_s
                           : u"SELECT tblAlbums.Album_ID, tblAlbums.AlbumPicture FROM tblAlbums WHERE Album_ID = ?"_s,
                  {AAlbumID},
                  [&stored](const TAdoRow &ARow) {
                    stored = ARow.Value(1).toByteArray();
                    return false;
                  });
    // Two outcomes stay apart: a row without a picture gives a null image, which is handed to the
    // cache like any other, while an error gives nullopt, which is not, so a later lookup can try
    // again.
    return stored.isEmpty() ? QImage() : TThumbnailLoader::DecodeThumbnail(stored, ABox);
  } catch (const std::exception &e) {
    AddToLog(u"TCoverManagerDataModule: album %1: %2"_s.arg(AAlbumID).arg(QString::fromUtf8(e.what())), elError);
    return std::nullopt;
  }
}

void TCoverManagerDataModule::StartLoad(int AAlbumID)
{
  if (FThread)
    return;  // one load at a time: a later lookup asks again
  FActiveID = AAlbumID;
  // The worker and this object share the result's storage, so it lives as long as either needs it.
  // The settings below are copied for the same reason: the worker touches no member.
  auto loaded = std::make_shared<std::optional<QImage>>();
  const std::optional<TAdoConnectParams> params = LoadParams();
  const int box = FBox;
  const bool artists = FArtists;
  auto *thread = new TFunctionThread(
      [loaded, params, AAlbumID, box, artists] { *loaded = ReadThumbnail(params, AAlbumID, box, artists); });
  FThread.reset(thread);
  FLoaded = loaded;
  // The end is heard in the main thread; the module may be gone by then, so the thread's context decides.
  QObject::connect(thread, &QThread::finished, thread, [this, thread] {
    if (FThread.get() != thread)
      return;
    thread->wait();
    // The result and the id are taken out and FThread is emptied before the callback runs, so a
    // lookup made from within the callback can already start the next load.
    const std::optional<QImage> image = std::move(*FLoaded);
    FLoaded.reset();
    const int id = FActiveID;
    FActiveID = -1;
    std::unique_ptr<TFunctionThread> done = std::move(FThread);
    if (image)
      FCache.AddItem({id, FBox, *image});
    if (!FSuppress && FCallback)
      FCallback(*this);
    // This handler runs for a signal of the thread object itself, so the object is deleted later
    // from the event loop and not here.
    done.release()->deleteLater();
  });
  thread->start();
  if (!thread->isRunning() && !thread->isFinished()) {
    // Not started: nothing stays pending, and the next lookup may start one.
    AddToLog(u"TCoverManagerDataModule: the load of album %1 could not start"_s.arg(AAlbumID), elError);
    FThread.reset();
    FLoaded.reset();
    FActiveID = -1;
  }
}

void TCoverManagerDataModule::ForceCacheItem(int AAlbumID)
{
  FSuppress = true;
  FCache.DeleteItemByID(AAlbumID);
  // Read now: the decode runs in a worker, which this call waits for.
  std::optional<QImage> image;
  const std::optional<TAdoConnectParams> params = LoadParams();
  const int box = FBox;
  const bool artists = FArtists;
  TFunctionThread reader(
      [&image, params, AAlbumID, box, artists] { image = ReadThumbnail(params, AAlbumID, box, artists); });
  reader.start();
  reader.wait();
  // When the read fails the album stays out of the cache, as its old thumbnail was dropped above.
  if (image)
    FCache.AddItem({AAlbumID, FBox, *image});
  FSuppress = false;
}

void TCoverManagerDataModule::RemoveItemFromCache(int AAlbumID)
{
  if (FCache.Count() == 1)
    FCache.Flush();
  else
    FCache.DeleteItemByID(AAlbumID);
}

void TCoverManagerDataModule::SetImageCachedCallback(std::function<void(TCoverManagerDataModule &)> ACallback)
{
  FCallback = std::move(ACallback);
}

void TCoverManagerDataModule::KillThread()
{
  if (!FThread)
    return;
  // The read is one statement and one decode: it ends by itself, and is waited for.
  FThread->wait();
  // Destroying the thread object also drops its pending finished handler, so a load ended here
  // adds nothing to the cache and calls no callback.
  FThread.reset();
  FLoaded.reset();
  FActiveID = -1;
}

} // namespace tavrin
