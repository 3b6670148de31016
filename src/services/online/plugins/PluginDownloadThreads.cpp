/*
 * Runs plug-in searches and picture downloads on worker threads and hands each result to the
 * owner's thread, the worker waiting until it has been taken. RunOnOwnerAndWait is the bridge the
 * threads share: it lets them touch the owner's lists and callbacks without locks of their own,
 * and lets a cancelled worker stop waiting. One thread class asks the selected plug-ins in turn
 * for text, another collects pictures from one plug-in, and a third works through an album list,
 * starting one picture thread per plug-in for each album. Candidates are held as cover items,
 * whose thumbnails are decoded and fitted here.
 */
#include "services/online/plugins/PluginDownloadThreads.h"

#include "core/pictures/PictureScaler.h"

#include "services/online/plugins/PluginController.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPalette>

#include <chrono>
#include <condition_variable>

namespace tavrin {

using namespace plugins;

// Returns true once the function has run to its end, and false when AStop was set before it began.
// After false it will not run any more, so callers may capture their locals by reference. A
// function already running is waited for even when AStop is set, because it may be using those
// locals.
bool RunOnOwnerAndWait(QObject *AReceiver, std::function<void()> AFunction, const std::atomic<bool> *AStop)
{
  // Held by a shared pointer because an abandoned call can still sit in the owner's queue after
  // the waiting thread has returned and its stack is gone.
  struct TSync
  {
    std::mutex Lock;
    std::condition_variable Changed;
    bool Running = false, Done = false, Abandoned = false;
  };
  auto sync = std::make_shared<TSync>();
  InvokeQueued(AReceiver, [sync, f = std::move(AFunction)] {
    {
      std::lock_guard lock(sync->Lock);
      // Checked under the same lock that sets Running, so either the function starts or the waiter
      // gives up, never both.
      if (sync->Abandoned)
        return;
      sync->Running = true;
    }
    // Runs outside the lock, so the waiter can wake and check its flag in the meantime.
    f();
    {
      std::lock_guard lock(sync->Lock);
      sync->Done = true;
    }
    sync->Changed.notify_all();
  });
  std::unique_lock lock(sync->Lock);
  while (!sync->Done) {
    if (AStop && AStop->load() && !sync->Running) {
      sync->Abandoned = true;
      return false;
    }
    // Setting AStop does not signal the condition, so the wait wakes every 20 ms to look at the
    // flag.
    sync->Changed.wait_for(lock, std::chrono::milliseconds(20));
  }
  return true;
}

// ---- TMultiPluginDownloadThread

namespace {

// The modes that search by text have a download type; -1 for the rest leaves the plug-in list
// empty, so run has nothing to do.
int DownloadTypeOfMode(TDownloadMode AMode)
{
  switch (AMode) {
  case dmArtistInformation:
    return TPluginController::dtArtistInfo;
  case dmLyrics:
    return TPluginController::dtLyrics;
  case dmTrackInformation:
    return TPluginController::dtTrackInfo;
  case dmAudioCDInformation:
    return TPluginController::dtTrackInfoAudioCD;
  default:
    return -1;
  }
}

} // namespace

// The selection is resolved while constructing, on the creator's thread. run then needs just the
// indexes and the host, not the controller, whose list may be read again meanwhile.
TMultiPluginDownloadThread::TMultiPluginDownloadThread(TPluginController &AController, QObject *AOwner,
                                                       TDownloadMode AMode, const QString &AArtist,
                                                       const QString &ATitle, const QString &AExtraData, int APage)
    : FHost(AController.Host()), FOwner(AOwner), FMode(AMode), FArtist(AArtist), FTitle(ATitle),
      FExtraData(AExtraData), FPage(APage)
{
  if (const int type = DownloadTypeOfMode(AMode); type >= 0) {
    AController.EnsurePlugins();
    FPlugins = AController.GetSelectedPluginsAsList(type);
  }
}

// The stop must come before the wait: a worker waiting for the owner's thread would otherwise hold
// up a destructor running on that same thread.
TMultiPluginDownloadThread::~TMultiPluginDownloadThread()
{
  Stop();
  wait();
}

// Plug-ins are asked one after the other, and each non-empty answer is delivered before the next
// one is asked. The arguments follow each member's own order, with the title before the artist for
// lyrics and tracks. An abandoned delivery needs no check here, as the loop sees FStop on its next
// round.
void TMultiPluginDownloadThread::run()
{
  for (const int index : FPlugins) {
    if (FStop)
      return;
    TCallAnswer answer;
    switch (FMode) {
    case dmArtistInformation:
      answer = FHost->Call(index, memSearchArtist, {index, FArtist, FPage}, &FStop);
      break;
    case dmLyrics:
      answer = FHost->Call(index, memSearchLyrics, {index, FTitle, FArtist, FPage}, &FStop);
      break;
    case dmTrackInformation:
      answer = FHost->Call(index, memSearchTrackInfo, {index, FTitle, FArtist, FExtraData, FPage}, &FStop);
      break;
    case dmAudioCDInformation:
      answer = FHost->Call(index, memSearchAudioCD, {index, FExtraData, FPage}, &FStop);
      break;
    default:
      return;
    }
    if (answer.Text.isEmpty())
      continue;
    const QString text = QString::fromUtf8(answer.Text);
    RunOnOwnerAndWait(
        FOwner,
        [this, index, &text] {
          if (OnUpdate)
            OnUpdate(index, text);
        },
        &FStop);
  }
}

// ---- TCoverItem

QString ImageTypeToText(int AImageType)
{
  static const char *const texts[] = {"Unknown", "Front", "Back", "Inlay", "CD"};
  return AImageType >= 0 && AImageType < int(std::size(texts)) ? QString::fromLatin1(texts[AImageType]) : QString();
}

// Without AAllocate the canvas stays a null image, which spares the memory for items that are just
// placeholders or file references.
TCoverItem::TCoverItem(bool AAllocate)
{
  if (AAllocate) {
    CanvasBitmap = QImage(kSize, kSize, QImage::Format_RGB888);
    CanvasBitmap.fill(QPalette().color(QPalette::Window));
  }
}

namespace {

// The picture fitted into the square: a smaller one as it is, a larger one scaled down on the window colour.
bool FitThumbnail(TCoverItem &AItem, QImage &ATarget, bool AFill)
{
  // Set before any check, so it marks that loading was tried, not that it succeeded.
  AItem.Loaded = true;
  if (AItem.ImageInfo.ThumbnailFile.isEmpty())
    return false;
  // Sized from its header first: a thumbnail that claims more than a picture should hold is not decoded.
  QImageReader reader(AItem.ImageInfo.ThumbnailFile);
  reader.setAllocationLimit(kPictureAllocationMiB);
  const QSize claimed = reader.size();
  // The product is taken in 64 bits: a header claiming 65536 by 65536 would overflow a 32-bit int
  // and could slip under the limit.
  if (!claimed.isValid() || qint64(claimed.width()) * claimed.height() > kMaxBitmapPixels)
    return false;
  QImage picture = reader.read();
  if (picture.isNull())
    return false;
  picture = picture.convertToFormat(QImage::Format_RGB888);
  // Taken before scaling, so the item records the size of the picture itself and not that of the
  // thumbnail.
  if (AFill) {
    AItem.ImageInfo.Width = picture.width();
    AItem.ImageInfo.Height = picture.height();
  }
  constexpr int size = TCoverItem::kSize;
  // The target then has the picture's own size, so users of the result must not count on a full
  // square.
  if (picture.width() <= size && picture.height() <= size) {
    ATarget = picture;
    return true;
  }
  QImage canvas(size, size, QImage::Format_RGB888);
  canvas.fill(QPalette().color(QPalette::Window));
  const QImage scaled = picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QPainter painter(&canvas);
  // Centres the scaled picture. If size were 100, a 400 by 200 picture would become 100 by 50 and
  // be drawn at 0, 25, with window colour above and below.
  painter.drawImage((size - scaled.width()) / 2, (size - scaled.height()) / 2, scaled);
  painter.end();
  ATarget = canvas;
  return true;
}

} // namespace

void TCoverItem::LoadPicture(QImage *ATarget, bool AFill)
{
  FitThumbnail(*this, ATarget ? *ATarget : CanvasBitmap, AFill);
}

// Writes the fitted picture as PNG bytes. AStream is replaced only after the picture was read, so
// a missing or unreadable file leaves the earlier bytes in place.
void TCoverItem::LoadPicture(QByteArray &AStream, bool AFill)
{
  QImage picture(kSize, kSize, QImage::Format_RGB888);
  if (!FitThumbnail(*this, picture, AFill))
    return;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  AStream = bytes;
}

// ---- TPluginDownloadThread

TPluginDownloadThread::TPluginDownloadThread(std::shared_ptr<TPluginHost> AHost, QObject *AOwner, int APluginIndex,
                                             TPluginDownloadMode AMode, const QString &AArtist, const QString &AAlbum,
                                             TCoverList *AList, int APage, bool AAllocate)
    : FHost(std::move(AHost)), FOwner(AOwner), FIndex(APluginIndex), FMode(AMode), FArtist(AArtist), FAlbum(AAlbum),
      FPluginName(FHost->Plugin(APluginIndex).Name), FList(AList), FPage(APage), FAllocate(AAllocate)
{
}

// Cancelling first frees a worker that waits for the owner, and the wait keeps the members alive
// until run has ended.
TPluginDownloadThread::~TPluginDownloadThread()
{
  SetCancelled(true);
  wait();
}

// Modes other than album and artist ask nothing and end at once.
void TPluginDownloadThread::run()
{
  auto notify = [this](const TPictureInfo &AInfo) { return NotifyClient(AInfo); };
  if (FMode == pdmAlbum)
    FHost->CallPictures(FIndex, memAlbumPictures, {FIndex, FPage, FArtist, FAlbum}, notify, &FCancelled);
  else if (FMode == pdmArtist)
    FHost->CallPictures(FIndex, memArtistPictures, {FIndex, FPage, FArtist}, notify, &FCancelled);
}

// Called for each picture the plug-in reports; the result is false once the thread is cancelled.
// An item whose delivery was abandoned never enters the list and is freed on return.
bool TPluginDownloadThread::NotifyClient(const TPictureInfo &AInfo)
{
  auto item = std::make_unique<TCoverItem>(FAllocate);
  item->ImageInfo = {AInfo.ThumbnailFile, AInfo.FullSizeURL, AInfo.SourceURL, AInfo.Description, AInfo.Width,
                     AInfo.Height,        AInfo.ImageType,   AInfo.Source,    false};
  item->PluginSource = FPluginName;
  // The thumbnail is decoded and fitted here, never on the owner's thread.
  if (FAllocate)
    item->LoadPicture(nullptr, false);
  ++FResultCount;
  RunOnOwnerAndWait(
      FOwner,
      [this, &item] {
        // The plain pointer is taken before the move, which empties item. FCoverItem is valid only
        // while OnUpdate runs.
        FCoverItem = item.get();
        FList->push_back(std::move(item));
        if (OnUpdate)
          OnUpdate(*this);
        FCoverItem = nullptr;
      },
      &FCancelled);
  // A negative MaxItems means no limit. The test follows the delivery, so MaxItems of 9 lets ten
  // pictures through: the tenth makes the count 10, which is greater than 9, and cancels the
  // thread.
  if (MaxItems >= 0 && FResultCount > MaxItems)
    FCancelled = true;
  return !FCancelled;
}

// ---- TTSAlbumItem

TTSAlbumItem::TTSAlbumItem() = default;

// Puts a placeholder at index 0 that stands for "no picture". Local files follow at index 1, and
// StateChanged relies on these positions.
void TTSAlbumItem::EmptyCandidates()
{
  State = asPending;
  CoverIndex = 0;
  MatchList.clear();
  auto placeholder = std::make_unique<TCoverItem>(false);
  placeholder->IsEmptyItem = true;
  MatchList.push_back(std::move(placeholder));
}

void TTSAlbumItem::AddLocalCandidate(const QString &AFile)
{
  EmptyCandidates();
  auto local = std::make_unique<TCoverItem>(false);
  local->ImageInfo.ThumbnailFile = AFile;
  local->ImageInfo.FullSizeURL = AFile;
  local->ImageInfo.Source = QStringLiteral("Local File");
  local->ImageInfo.IsLocal = true;
  MatchList.push_back(std::move(local));
  CoverIndex = 1;
  State = asFound;
}

// The fill flag is set so that the item also takes its width and height from the file.
void TTSAlbumItem::LoadCoverFromFile(const QString &AFile)
{
  AddLocalCandidate(AFile);
  MatchList.back()->LoadPicture(Picture, true);
  LocalPictureNotFound = false;
}

// Keeps the file as the chosen candidate without trying to read it, so Picture is not changed.
void TTSAlbumItem::LoadCoverFromFileNotFound(const QString &AFile)
{
  AddLocalCandidate(AFile);
  LocalPictureNotFound = true;
}

void TTSAlbumItem::LoadCover()
{
  if (TCoverItem *item = ActiveItem())
    item->LoadPicture(Picture, false);
}

// Drops what earlier downloads added. An album that began without a picture goes back to the
// placeholder alone; otherwise the first two entries stay, the placeholder and the local file,
// with the local one chosen.
void TTSAlbumItem::Reset()
{
  if (InitialState == aisNoPicture) {
    EmptyCandidates();
  } else {
    CoverIndex = 1;
    if (MatchList.size() > 2)
      MatchList.resize(2);
  }
  State = asPending;
}

void TTSAlbumItem::Revert()
{
  InitialState = aisUndefined;
  CoverIndex = 0;
  MatchList.clear();
  LocalPictureChanged = false;
}

// Null when CoverIndex points outside the list, as after Revert has cleared it; LoadCover then
// does nothing.
TCoverItem *TTSAlbumItem::ActiveItem() const
{
  return CoverIndex >= 0 && CoverIndex < TotalMatches() ? MatchList[size_t(CoverIndex)].get() : nullptr;
}

// Compares the choice with the starting position: 0 for no picture, 1 for the local file. An album
// that began with a picture and now has CoverIndex 2 is changed; at 1 it is changed only if the
// local picture itself was.
bool TTSAlbumItem::StateChanged() const
{
  switch (InitialState) {
  case aisNoPicture:
    return CoverIndex != 0;
  case aisPicture:
    return CoverIndex != 1 || LocalPictureChanged;
  default:
    return false;
  }
}

// A null image when Picture is empty or cannot be decoded.
QImage TTSAlbumItem::AssignToBitmap() const
{
  return QImage::fromData(Picture);
}

// ---- TTSDownloadThead

TTSDownloadThead::TTSDownloadThead(std::vector<std::unique_ptr<TTSAlbumItem>> *AAlbums, QObject *AOwner,
                                   std::shared_ptr<TPluginHost> AHost, int AMaxItems)
    : FAlbums(AAlbums), FOwner(AOwner), FHost(std::move(AHost)), FMaxItems(AMaxItems)
{
}

TTSDownloadThead::~TTSDownloadThead()
{
  CancelThread();
  wait();
}

// The flag is set before the lock is taken. A picture thread not yet in FThreads is then cancelled
// by run, which checks the flag under the same lock, and one already listed is cancelled here.
void TTSDownloadThead::CancelThread()
{
  FCancelling = true;
  std::lock_guard lock(FLock);
  for (TPluginDownloadThread *t : FThreads)
    t->SetCancelled(true);
}

// Albums are handled one at a time, with the plug-ins working on each in parallel. The plain album
// pointer is used until its downloads end, so the owner must not remove the album while this runs.
void TTSDownloadThead::run()
{
  FActiveIndex = 0;
  // The album list belongs to the owner: its albums are changed on the owner's thread only.
  while (FActiveIndex < int(FAlbums->size()) && !FCancelling) {
    TTSAlbumItem *album = (*FAlbums)[size_t(FActiveIndex.load())].get();
    bool locked = false;
    QString artist, title;
    // The lock state and the names are copied on the owner's thread, so the downloads use fixed
    // texts even if the album is edited later.
    if (!RunOnOwnerAndWait(
            FOwner,
            [&] {
              locked = album->Locked;
              if (!locked)
                album->Reset();
              artist = album->Artist;
              title = album->Album;
            },
            &FCancelling))
      return;
    // A locked album is passed over without a reset, a download or a Callback.
    if (locked) {
      ++FActiveIndex;
      continue;
    }
    std::vector<std::unique_ptr<TPluginDownloadThread>> threads;
    for (const int index : FPlugins) {
      auto t = std::make_unique<TPluginDownloadThread>(FHost, FOwner, index, ArtistMode ? pdmArtist : pdmAlbum, artist,
                                                       title, &album->MatchList, 0, true);
      // Turns a count into the limit NotifyClient tests: FMaxItems of 10 gives 9, which allows ten
      // pictures from each plug-in, not ten per album.
      t->MaxItems = FMaxItems - 1;
      // The first picture becomes the album's picture at once.
      t->OnUpdate = [album](TPluginDownloadThread &) {
        if (album->MatchList.size() == 1)
          album->MatchList.front()->LoadPicture(album->Picture, false);
      };
      threads.push_back(std::move(t));
    }
    {
      std::lock_guard lock(FLock);
      for (auto &t : threads) {
        FThreads.push_back(t.get());
        if (FCancelling)
          t->SetCancelled(true);
        t->start();
      }
    }
    // All threads must have ended before the album's state is judged, since each of them may still
    // add to its MatchList.
    for (auto &t : threads)
      t->wait();
    {
      std::lock_guard lock(FLock);
      // The plain pointers go before the threads they point to are destroyed, so CancelThread
      // cannot reach a dead one.
      FThreads.clear();
    }
    threads.clear();
    if (!RunOnOwnerAndWait(
            FOwner,
            [&] {
              album->State = album->MatchList.empty() ? asNoResults : asFound;
              // Advanced before Callback, which therefore sees the number of albums dealt with: 1
              // after the first. If the run is cancelled before this function starts, the album
              // keeps the asPending that Reset gave it.
              ++FActiveIndex;
              if (Callback)
                Callback(*this);
            },
            &FCancelling))
      return;
  }
}

} // namespace tavrin
