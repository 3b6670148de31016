/*
 * Follows album pictures from the database through the loading queue into the picture cache and on
 * to a bitmap. Queueing an album that is not cached starts a worker when the queue is idle, and
 * otherwise lets the album wait; the end of a batch repaints the views and starts the next one.
 * Queue, cache and registered views are shared by the process, so the fixture empties them around
 * each test and waits for the worker before it lets go of the views. The bitmap tests at the end
 * need no database.
 */
#include "database/DataModuleFixture.h"

#include "core/pictures/AlbumPictureCacheManager.h"
#include "core/pictures/PictureScaler.h"
#include "core/settings/TavrinSession.h"
#include "foundation/IntegerList.h"

#include <QBuffer>
#include <QPainter>
#include <QTest>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <tuple>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// A JPEG of the given size: the left half red, the right half blue (Qt's encoder, high quality).
QByteArray HalvesJpeg(int AWidth, int AHeight, QColor ALeft = Qt::red, QColor ARight = Qt::blue)
{
  QImage image(AWidth, AHeight, QImage::Format_RGB888);
  image.fill(ARight);
  // The painter is a temporary that ends with this statement, so the drawing is finished before
  // the image is saved.
  QPainter(&image).fillRect(0, 0, AWidth / 2, AHeight, ALeft);
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 95);
  return jpeg;
}

bool NearColour(QColor AActual, QColor AExpected)
{
  // JPEG is lossy, so each channel may be off by up to 24.
  return std::abs(AActual.red() - AExpected.red()) <= 24 && std::abs(AActual.green() - AExpected.green()) <= 24 &&
         std::abs(AActual.blue() - AExpected.blue()) <= 24;
}

// Stands for the browser frame: counts the repaints, and may queue what is still missing as a view painting
// its albums would.
struct TRecordingPictureViews : TAlbumPictureViews
{
  // Null lets the views only count repaints; when set, each repaint also queues those listed
  // albums that are not cached yet.
  std::vector<int> *Missing = nullptr;
  // This and the flag below point into the fixture, so they must be set before the views are
  // registered, and the fixture must outlive the registration.
  int *Repaints = nullptr;
  bool *WorkingDuringRepaint = nullptr;
  void RepaintContentPane() override
  {
    ++*Repaints;
    *WorkingDuringRepaint = *WorkingDuringRepaint || TAlbumPictureCacheQueue::GetInstance().IsWorking();
    if (Missing)
      for (int id : *Missing)
        if (!TAlbumPictureCacheManager::GetInstance().Contains(id))
          TAlbumPictureCacheQueue::GetInstance().QueueItem(id);
  }
};

// Gives each test an empty queue and cache and a counting view. The view belongs to the
// registration; FViews only borrows it.
class AlbumPictureQueue : public DataModuleOnVolumeTest
{
protected:
  void SetUp() override
  {
    DataModuleOnVolumeTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    Reset();
    auto views = std::make_unique<TRecordingPictureViews>();
    views->Repaints = &FRepaints;
    views->WorkingDuringRepaint = &FWorkingDuringRepaint;
    // Also tells TearDown that the setup came this far; after a skip it stays null and the shared
    // objects are left alone.
    FViews = views.get();
    SetAlbumPictureViews(std::move(views));
  }
  void TearDown() override
  {
    if (FViews) {
      // A worker still running would repaint through views that count into this fixture, so it has
      // to end before they are removed.
      WaitIdle();
      SetAlbumPictureViews(nullptr);
      Reset();
    }
    DataModuleOnVolumeTest::TearDown();
  }
  static void Reset()
  {
    Queue().ClearQueue();
    Pictures().ClearCache();
  }
  static TAlbumPictureCacheManager &Pictures() { return TAlbumPictureCacheManager::GetInstance(); }
  static TAlbumPictureCacheQueue &Queue() { return TAlbumPictureCacheQueue::GetInstance(); }
  static bool WaitIdle()
  {
    // qWaitFor keeps processing events while it waits, so work handed to the main thread can go
    // on; false means the queue was still busy after 60 seconds.
    return QTest::qWaitFor([] { return !Queue().IsWorking(); }, 60000);
  }

  int AddAlbum(const QString &AName, const QVariant &APicture)
  {
    Con().Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName, AlbumArtist, AlbumPicture) VALUES (?, ?, ?)"),
                  {AName, QStringLiteral("x"), APicture});
    return int(Con().LastInsertId());
  }
  // Albums whose pictures differ; their pictures in AJpegs.
  std::vector<int> AddAlbums(int ACount, std::vector<QByteArray> *AJpegs = nullptr)
  {
    std::vector<int> ids;
    TAdoTransaction transaction(Con());
    for (int i = 0; i < ACount; ++i) {
      // No real picture, only bytes that differ by album. Up to six zero bytes at the end show
      // that the cache keeps the data at its full length.
      const QByteArray jpeg = QByteArray("\xFF\xD8 album ") + QByteArray::number(i) + QByteArray(i % 7, '\0');
      ids.push_back(AddAlbum(QStringLiteral("A%1").arg(i), jpeg));
      if (AJpegs)
        AJpegs->push_back(jpeg);
    }
    transaction.Commit();
    return ids;
  }
  static std::vector<int32_t> Slice(const std::vector<int> &AIds, size_t AFrom, size_t ATo)
  {
    // ATo is excluded: Slice(ids, 1, 16) gives the fifteen albums at positions 1 to 15.
    return std::vector<int32_t>(AIds.begin() + qsizetype(AFrom), AIds.begin() + qsizetype(ATo));
  }

  TRecordingPictureViews *FViews = nullptr;
  int FRepaints = 0;
  bool FWorkingDuringRepaint = false;
};

TEST_P(AlbumPictureQueue, TwentyAlbumsInARowLoadOneThenFifteenThenTheRest)
{
  std::vector<QByteArray> jpegs;
  const std::vector<int> ids = AddAlbums(20, &jpegs);
  for (int id : ids)
    Queue().QueueItem(id);
  // The first call started a worker for its album alone; the others wait.
  EXPECT_TRUE(Queue().IsWorking());
  EXPECT_EQ(Queue().Batch(), Slice(ids, 0, 1));
  EXPECT_EQ(Queue().QueuedCount(), 19);
  // The end of each batch starts the next from the front of the queue, fifteen at a time, without waiting for
  // the views to ask again (nobody asks here).
  std::vector<std::vector<int32_t>> batches;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // The condition also serves as a recorder: it is polled repeatedly and notes the batch
        // whenever it differs from the last one noted.
        const std::vector<int32_t> batch = Queue().Batch();
        if (!batch.empty() && (batches.empty() || batches.back() != batch))
          batches.push_back(batch);
        return Pictures().Count() == 20 && !Queue().IsWorking();
      },
      60000));
  EXPECT_EQ(Queue().QueuedCount(), 0);
  // 1 + 15 + 4 makes the twenty albums, in the order they were queued.
  EXPECT_EQ(batches, (std::vector<std::vector<int32_t>>{Slice(ids, 0, 1), Slice(ids, 1, 16), Slice(ids, 16, 20)}));
  EXPECT_FALSE(FWorkingDuringRepaint) << "the views paint again once the queue is idle";
  for (size_t i = 0; i < ids.size(); ++i)
    EXPECT_EQ(Pictures().TryGetPicture(ids[i]), jpegs[i]) << i;
  // One repaint for the end of each of the three batches.
  EXPECT_EQ(FRepaints, 3);
}

TEST_P(AlbumPictureQueue, CachedAlbumsStartNoWorkerAndAnAlbumWithoutPictureIsNotQueuedAgain)
{
  // The database holds a real picture while the cache is given "mine", so any read from the
  // database would show.
  const int cached = AddAlbum(QStringLiteral("Cached"), HalvesJpeg(8, 8));
  const int none = AddAlbum(QStringLiteral("None"), QVariant());
  const int blank = AddAlbum(QStringLiteral("Blank"), QByteArray());
  Pictures().AddItemFromStream(QByteArray("mine"), cached);
  Queue().QueueItem(cached);
  EXPECT_FALSE(Queue().IsWorking());
  EXPECT_EQ(Queue().QueuedCount(), 0);
  EXPECT_EQ(Pictures().TryGetPicture(cached), QByteArray("mine"));

  Queue().QueueItem(none);
  // NULL and an empty value count alike: both albums get an empty entry, which records that there
  // is nothing to load.
  Queue().QueueItem(blank);
  ASSERT_TRUE(WaitIdle());
  Queue().QueueItem(blank);
  ASSERT_TRUE(WaitIdle());
  for (int id : {none, blank}) {
    const std::optional<TKVXAlbumCacheItem> item = Pictures().TryGetItem(id);
    ASSERT_TRUE(item.has_value()) << id;
    EXPECT_TRUE(item->IsEmpty());
    QImage bitmap;
    // An empty entry draws nothing and leaves the bitmap null.
    EXPECT_FALSE(item->AssignToBitmap(bitmap, 16, 16));
    EXPECT_TRUE(bitmap.isNull());
    Queue().QueueItem(id);
    EXPECT_FALSE(Queue().IsWorking()) << "an empty entry is not loaded again";
  }
  // One batch for each of the two albums; queueing blank a second time found its empty entry and
  // added none.
  EXPECT_EQ(FRepaints, 2);
}

TEST_P(AlbumPictureQueue, ARepaintingViewGetsEveryPictureInBatches)
{
  std::vector<QByteArray> jpegs;
  std::vector<int> ids = AddAlbums(40, &jpegs);
  FViews->Missing = &ids;
  // Only the first album is queued here; the other 39 come from the repaints. When the first batch
  // has ended the queue is idle, so the repaint starts one album alone and leaves 38 waiting.
  Queue().QueueItem(ids[0]);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Pictures().Count() == 40 && !Queue().IsWorking(); }, 60000));
  for (size_t i = 0; i < ids.size(); ++i)
    EXPECT_EQ(Pictures().TryGetPicture(ids[i]), jpegs[i]) << i;
  // The first album alone, then the first the view queues while idle alone, then 15 at a time: 1 + 1 + 15 + 15 + 8.
  EXPECT_EQ(FRepaints, 5);
}

TEST_P(AlbumPictureQueue, ClearCacheWhileAWorkerRunsKeepsItsPicturesAndClearQueueForgetsTheWaiting)
{
  std::vector<QByteArray> jpegs;
  const std::vector<int> ids = AddAlbums(4, &jpegs);
  // An entry of the old cache: it must vanish with ClearCache, while what the running worker
  // delivers must not.
  Pictures().AddItemFromStream(QByteArray("old"), 999999);
  Queue().QueueItem(ids[0]);
  Queue().QueueItem(ids[1]);
  // Without a running worker the ClearCache below would test nothing new.
  ASSERT_TRUE(Queue().IsWorking());
  Pictures().ClearCache();
  EXPECT_EQ(Pictures().Count(), 0);
  ASSERT_TRUE(WaitIdle());
  EXPECT_FALSE(Pictures().Contains(999999));
  EXPECT_EQ(Pictures().TryGetPicture(ids[0]), jpegs[0]) << "the worker's picture enters the new cache";
  EXPECT_EQ(Pictures().TryGetPicture(ids[1]), jpegs[1]) << "the waiting album followed in the next batch";

  Queue().QueueItem(ids[2]);
  Queue().QueueItem(ids[3]);
  ASSERT_TRUE(Queue().IsWorking());
  // Empties the waiting list and the batch but does not stop the worker, so the test still waits
  // for idle. Nothing is claimed about ids[2], whose load had already begun.
  Queue().ClearQueue();
  EXPECT_EQ(Queue().QueuedCount(), 0);
  EXPECT_TRUE(Queue().Batch().empty());
  ASSERT_TRUE(WaitIdle());
  EXPECT_FALSE(Pictures().Contains(ids[3])) << "a forgotten album is not loaded, nor started by the batch's end";
  // The queue works on as before.
  Queue().QueueItem(ids[3]);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Pictures().TryGetPicture(ids[3]), jpegs[3]);
}

TEST_P(AlbumPictureQueue, AWorkerThatCannotReadEndsAndTheQueueGoesIdle)
{
  const int id = AddAlbum(QStringLiteral("A"), HalvesJpeg(8, 8));
  const TAdoConnectParams good = DbSession().ConnectionParams();
  TAdoConnectParams bad;
  bad.File = MakeTempDir(QStringLiteral("gone")) + QStringLiteral("/no/such/folder/collection.db");
  bad.CreateFile = false;
  // The worker connects with the session's parameters; a folder that does not exist makes its
  // connection fail.
  DbSession().SetConnectionParams(bad);
  Queue().QueueItem(id);
  // The good parameters come back only after the worker has ended, or it might still pick them up
  // and succeed.
  ASSERT_TRUE(WaitIdle());
  DbSession().SetConnectionParams(good);
  EXPECT_FALSE(Pictures().Contains(id));
  // A failed batch repaints the views as well.
  EXPECT_EQ(FRepaints, 1);
  // The failure left no empty entry behind, so the album can be queued again and now loads.
  Queue().QueueItem(id);
  ASSERT_TRUE(WaitIdle());
  EXPECT_TRUE(Pictures().Contains(id));
}

TEST_P(AlbumPictureQueue, CacheAlbumEntriesReadsOnlyWhatIsMissing)
{
  std::vector<QByteArray> jpegs;
  const std::vector<int> ids = AddAlbums(1203, &jpegs);
  Pictures().AddItemFromStream(QByteArray("mine"), ids[5]);
  TIntegerList list;
  for (int id : ids)
    list.Add(id);
  list.Add(ids.back() + 1000); // no such album
  Pictures().CacheAlbumEntries(Con(), list);
  // 1202 albums read and the one put in beforehand; the unknown id gets no entry, unlike an album
  // that merely has no picture.
  EXPECT_EQ(Pictures().Count(), 1203);
  EXPECT_EQ(Pictures().TryGetPicture(ids[5]), QByteArray("mine")) << "a cached album is not read again";
  EXPECT_EQ(Pictures().TryGetPicture(ids[1202]), jpegs[1202]);
  EXPECT_FALSE(Pictures().Contains(ids.back() + 1000));

  // With every album cached no statement runs: a connection that fails at any statement is not touched.
  TAdoConnectParams gone;
  gone.File = MakeTempDir(QStringLiteral("gone")) + QStringLiteral("/no/such/folder/collection.db");
  gone.CreateFile = false;
  TAdoConnection broken(gone);
  // Takes the unknown id off the end. It is not cached, so it would need a statement and the
  // broken connection would fail.
  list.Delete(list.Count() - 1);
  EXPECT_NO_THROW(Pictures().CacheAlbumEntries(broken, list));
  EXPECT_NO_THROW(Pictures().CacheAlbumEntries(broken, TIntegerList()));
  // The same connection with one album missing: the query's error reaches the caller.
  Pictures().DeleteItemFromCache(ids[7]);
  EXPECT_ANY_THROW(Pictures().CacheAlbumEntries(broken, list));
  EXPECT_FALSE(Pictures().Contains(ids[7]));
}

TEST_P(AlbumPictureQueue, CacheAlbumEntryReloadsAndRemovePictureEmpties)
{
  const QByteArray green = HalvesJpeg(64, 64, Qt::green, Qt::green);
  const QByteArray blue = HalvesJpeg(64, 64, Qt::blue, Qt::blue);
  const int id = AddAlbum(QStringLiteral("A"), green);
  Pictures().CacheAlbumEntries(Con(), TIntegerList{id});
  Con().Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicture = ? WHERE Album_ID = ?"), {blue, id});
  Pictures().CacheAlbumEntries(Con(), TIntegerList{id});
  EXPECT_EQ(Pictures().TryGetPicture(id), green) << "cached: not read again";
  // Unlike the list form, the form for a single album reads the database even when the album is
  // cached.
  Pictures().CacheAlbumEntry(Con(), id);
  EXPECT_EQ(Pictures().TryGetPicture(id), blue);

  // A picture stored by a worker replaces the cached one, and is what is drawn.
  Pictures().AddItemFromStream(green, id);
  QImage bitmap;
  ASSERT_TRUE(Pictures().TryGetItem(id)->AssignToBitmap(bitmap, 32, 32));
  EXPECT_TRUE(NearColour(bitmap.pixelColor(16, 16), Qt::green));

  // The entry stays but is empty, so a later QueueItem does not fetch the picture again; for an
  // album not cached nothing is created.
  Pictures().RemovePicture(id);
  ASSERT_TRUE(Pictures().Contains(id));
  EXPECT_TRUE(Pictures().TryGetItem(id)->IsEmpty());
  Pictures().RemovePicture(id + 1);
  EXPECT_FALSE(Pictures().Contains(id + 1)) << "no entry is made for an album not cached";
}

INSTANTIATE_TEST_SUITE_P(Engines, AlbumPictureQueue, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

// Drawing a cached picture into a bitmap of the view's size.
TEST(AlbumPictureBitmap, SizesAndPlaces)
{
  const QColor background = WindowBackgroundColour();
  // A picture of Width by Height drawn into a square bitmap whose side is Box.
  struct TCase
  {
    const char *Name;
    int Width, Height, Box;
    // A point of the bitmap and the colour it must have.
    std::vector<std::tuple<int, int, QColor>> Points;
  };
  // Only the picture larger than the box on both sides is scaled: 256 becomes 128, so red meets
  // blue at 64. The 300 by 100 one keeps its size, and with its halves meeting at 150 all 128
  // visible columns are red; below row 100 the background shows. The 100 by 300 one keeps its
  // split at 50.
  const TCase cases[] = {
      {"smaller: copied unscaled to the top-left",
       100,
       100,
       128,
       {{10, 50, Qt::red}, {90, 50, Qt::blue}, {110, 50, background}, {50, 110, background}, {127, 127, background}}},
      {"larger: scaled into the box", 256, 256, 128, {{10, 64, Qt::red}, {54, 64, Qt::red}, {74, 64, Qt::blue}}},
      {"the box's size: as it is", 128, 128, 128, {{60, 10, Qt::red}, {68, 10, Qt::blue}}},
      {"wider but lower: cut at the right edge",
       300,
       100,
       128,
       {{10, 50, Qt::red}, {127, 50, Qt::red}, {10, 110, background}}},
      {"higher but narrower: unscaled",
       100,
       300,
       128,
       {{10, 120, Qt::red}, {90, 120, Qt::blue}, {110, 10, background}}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const TKVXAlbumCacheItem item(1, HalvesJpeg(c.Width, c.Height));
    QImage bitmap;
    ASSERT_TRUE(item.AssignToBitmap(bitmap, c.Box, c.Box));
    EXPECT_EQ(bitmap.size(), QSize(c.Box, c.Box));
    for (const auto &[x, y, colour] : c.Points)
      EXPECT_TRUE(NearColour(bitmap.pixelColor(x, y), colour))
          << x << "," << y << ": " << bitmap.pixelColor(x, y).name().toStdString();
  }
}

TEST(AlbumPictureBitmap, ADamagedPictureIsNotDrawnAndRaisesNothing)
{
  const QByteArray good = HalvesJpeg(64, 64);
  QByteArray flipped = good;
  // Starts at 2 to leave the first two bytes alone, so the data still begins like a JPEG and the
  // damage lies behind that.
  for (qsizetype i = 2; i < 200 && i < flipped.size(); ++i)
    flipped[i] = char(flipped[i] ^ 0x5A);
  const QByteArray damaged[] = {
      QByteArray("\xFF\xD8\xFF\xE0 not a picture"),
      good.left(good.size() / 2), // cut short: would decode with grey in place of the rest
      good.left(20),
      flipped,
      QByteArray("\x89PNG\r\n\x1A\n", 8),
      QByteArray(1, '\0'),
  };
  // Differs from a drawn result in both size and colour, so a refused picture that still touched
  // the caller's bitmap would show.
  QImage sentinel(4, 4, QImage::Format_RGB888);
  sentinel.fill(Qt::magenta);
  for (const QByteArray &bytes : damaged) {
    QImage bitmap = sentinel;
    // Starts as true, so a call that throws cannot pass for one that returned false.
    bool drawn = true;
    EXPECT_NO_THROW(drawn = TKVXAlbumCacheItem(1, bytes).AssignToBitmap(bitmap, 32, 32));
    EXPECT_FALSE(drawn);
    EXPECT_EQ(bitmap, sentinel);
  }
  QImage bitmap = sentinel;
  EXPECT_TRUE(TKVXAlbumCacheItem(1, good + QByteArray("trailing")).AssignToBitmap(bitmap, 32, 32))
      << "bytes after the end marker are allowed";
}

// Views drawing from the cache in threads of their own while workers add, replace and drop pictures and the
// queue loads. Meant for the ThreadSanitizer build; in the others it checks that a drawn picture is one that
// was stored.
TEST_P(AlbumPictureQueue, PaintingWhileWorkersAdd)
{
  constexpr int kAlbums = 60;
  // Both pictures have one colour throughout, so the middle pixel tells which of them was drawn,
  // and any third colour means mixed data.
  const QByteArray red = HalvesJpeg(40, 40, Qt::red, Qt::red);
  const QByteArray green = HalvesJpeg(40, 40, Qt::green, Qt::green);
  std::vector<int> ids;
  {
    TAdoTransaction transaction(Con());
    for (int i = 0; i < kAlbums; ++i)
      ids.push_back(AddAlbum(QStringLiteral("A%1").arg(i), red));
    transaction.Commit();
  }
  std::atomic<bool> stop{false};
  std::atomic<int> drawn{0};
  std::vector<std::thread> threads;
  for (int p = 0; p < 2; ++p)
    threads.emplace_back([&, p] {
      QImage bitmap;
      // The two painters start one album apart and go round all sixty until told to stop. The item
      // is held in a local optional, so drawing goes on even if its entry is dropped meanwhile.
      for (int i = p; !stop.load(); i = (i + 1) % kAlbums)
        if (const std::optional<TKVXAlbumCacheItem> item = Pictures().TryGetItem(ids[size_t(i)]))
          if (item->AssignToBitmap(bitmap, 32, 32)) {
            const QColor c = bitmap.pixelColor(16, 16);
            EXPECT_TRUE(NearColour(c, Qt::red) || NearColour(c, Qt::green)) << c.name().toStdString();
            ++drawn;
          }
    });
  threads.emplace_back([&] {
    for (int round = 0; !stop.load(); ++round) {
      const int id = ids[size_t(round % kAlbums)];
      // As 60 is a multiple of 4, an album meets the same case on each pass: ids[0] is given
      // green, ids[1] is emptied, ids[2] is dropped and ids[3] is filled with red if missing.
      switch (round % 4) {
      case 0:
        Pictures().AddItemFromStream(green, id);
        break;
      case 1:
        Pictures().RemovePicture(id);
        break;
      case 2:
        Pictures().DeleteItemFromCache(id);
        break;
      default:
        Pictures().AddItemIfMissing(red, id);
      }
    }
  });
  for (int round = 0; round < 4; ++round) {
    // Twenty albums a round: 0 to 19, 20 to 39, 40 to 59, then 0 to 19 again after the wrap.
    for (int i = 0; i < 20; ++i)
      Queue().QueueItem(ids[size_t((round * 20 + i) % kAlbums)]);
    // The bar rises from more than 20 drawn pictures to more than 80, so the painters have to get
    // on as well as the queue.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Queue().IsWorking() && drawn.load() > 20 * (round + 1); }, 60000));
    // Clears the cache while painters and writer are still running; the fourth round then queues
    // into the emptied cache.
    if (round == 2)
      Pictures().ClearCache();
  }
  // The threads loop until this is set, so it has to come before the joins.
  stop = true;
  for (std::thread &t : threads)
    t.join();
}

} // namespace
