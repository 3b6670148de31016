// 10,000 albums, each with a distinct picture as the library keeps them (a 128 x 128 JPEG, a few kilobytes), and
// a view that asks for all of them through the album picture queue: every album queued once, then after each
// batch the view paints again and queues the first album it still misses, until every picture is cached. Beside
// it, in the same run and on the same database: one bare SELECT of the same blobs with the engine's C API into a
// list of byte arrays, and CacheAlbumEntries of the whole list. On the file database always, on MariaDB too when
// the test server is running (TAVRIN_TEST_MYSQL_*). Time per run; for the cached runs the heap the filled cache
// holds beside the JPEG bytes it keeps.

#include "BenchCorpus.h"

#include "core/pictures/AlbumPictureCacheManager.h"
#include "core/settings/TavrinSession.h"
#include "foundation/IntegerList.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <mysql.h>
#include <sqlite3.h>

#include <malloc.h>

using namespace tavrin;
using namespace tavrin::bench;

namespace {

constexpr int kAlbums = 10000;

// Distinct pictures: a gradient of the album's own colours with some noise, encoded as the library does.
const std::vector<QByteArray> &Pictures()
{
  static const std::vector<QByteArray> pictures = [] {
    std::vector<QByteArray> list;
    QRandomGenerator rng(20261218);
    for (int i = 0; i < kAlbums; ++i) {
      QImage image(128, 128, QImage::Format_RGB888);
      const int r = int(rng.bounded(256)), g = int(rng.bounded(256)), b = int(rng.bounded(256));
      for (int y = 0; y < 128; ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < 128; ++x) {
          const int noise = int(rng.bounded(48));
          line[x * 3] = uchar((r + x + noise) & 255);
          line[x * 3 + 1] = uchar((g + y + noise) & 255);
          line[x * 3 + 2] = uchar((b + x + y) & 255);
        }
      }
      QByteArray jpeg;
      QBuffer buffer(&jpeg);
      buffer.open(QIODevice::WriteOnly);
      image.save(&buffer, "JPEG", 85);
      list.push_back(jpeg);
    }
    return list;
  }();
  return pictures;
}

qint64 PictureBytes()
{
  qint64 bytes = 0;
  for (const QByteArray &p : Pictures())
    bytes += p.size();
  return bytes;
}

struct TAlbumLibrary
{
  QTemporaryDir Folder;
  TAdoConnectParams Params;
  std::vector<int32_t> Ids;
};

TAlbumLibrary *MakeAlbumLibrary(TDatabaseType AEngine)
{
  auto *l = new TAlbumLibrary;
  std::unique_ptr<TAdoConnection> con;
  if (AEngine == dtAccess) {
    l->Params.File = l->Folder.path() + QStringLiteral("/collection.db");
    con = std::make_unique<TAdoConnection>(l->Params);
  } else {
    con.reset(NewMariaDatabase(QStringLiteral("tavrin_bench_album_pictures")));
    if (!con) {
      delete l;
      return nullptr;
    }
    l->Params = con->Params();
  }
  schema::CreateSchema(*con, AEngine, schema::kCurrentMinor);
  TAdoTransaction transaction(*con);
  for (int i = 0; i < kAlbums; ++i) {
    con->Execute(
        QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, AlbumPicture) VALUES (?, ?, ?, ?)"),
        {i + 1, QStringLiteral("Album %1").arg(i), QStringLiteral("Artist %1").arg(i % 700), Pictures()[size_t(i)]});
    l->Ids.push_back(i + 1);
  }
  transaction.Commit();
  con->Close();
  return l;
}

// The library on an engine, made once, and made the session's database.
TAlbumLibrary *Library(TDatabaseType AEngine)
{
  static TAlbumLibrary *file = MakeAlbumLibrary(dtAccess);
  static TAlbumLibrary *maria = MakeAlbumLibrary(dtMySQL);
  TAlbumLibrary *l = AEngine == dtAccess ? file : maria;
  if (l) {
    TTavrinSession &s = *TTavrinSession::GetInstance();
    s.SetDatabaseType(AEngine);
    s.SetConnectionParams(l->Params);
  }
  return l;
}

bool SkipWithout(benchmark::State &state, TAlbumLibrary *ALibrary)
{
  if (ALibrary)
    return false;
  state.SkipWithError("no MariaDB server: TAVRIN_TEST_MYSQL_HOST and _PORT are not set");
  return true;
}

// The heap in use (every arena), what the cache is measured by.
size_t HeapInUse()
{
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// Runs AOnce per iteration with an empty cache; reports the heap the filled cache holds against the JPEG bytes.
template <class TOnce> void MeasureCache(benchmark::State &state, TOnce AOnce)
{
  TAlbumPictureCacheManager &cache = TAlbumPictureCacheManager::GetInstance();
  double held = 0;
  for (auto _ : state) {
    state.PauseTiming();
    cache.ClearCache();
    malloc_trim(0);
    const size_t before = HeapInUse();
    state.ResumeTiming();
    AOnce();
    state.PauseTiming();
    if (cache.Count() != kAlbums)
      state.SkipWithError("not every picture was cached");
    held = double(HeapInUse()) - double(before);
    state.ResumeTiming();
  }
  const double jpeg = double(PictureBytes());
  state.counters["albums"] = kAlbums;
  state.counters["jpeg_MB"] = jpeg / 1048576.0;
  state.counters["cache_MB"] = held / 1048576.0;
  state.counters["cache_over_jpeg_%"] = (held / jpeg - 1.0) * 100.0;
}

// A view over every album: after each batch it paints again and queues the first album it still misses.
struct TScanningView : TAlbumPictureViews
{
  const std::vector<int32_t> *Ids = nullptr;
  size_t Next = 0;
  void RepaintContentPane() override
  {
    const TAlbumPictureCacheManager &cache = TAlbumPictureCacheManager::GetInstance();
    while (Next < Ids->size() && cache.Contains((*Ids)[Next]))
      ++Next;
    if (Next < Ids->size())
      TAlbumPictureCacheQueue::GetInstance().QueueItem((*Ids)[Next]);
  }
};

void ThroughTheQueue(benchmark::State &state, TDatabaseType AEngine)
{
  TAlbumLibrary *l = Library(AEngine);
  if (SkipWithout(state, l))
    return;
  auto owned = std::make_unique<TScanningView>();
  TScanningView *view = owned.get();
  view->Ids = &l->Ids;
  SetAlbumPictureViews(std::move(owned));
  TAlbumPictureCacheQueue &queue = TAlbumPictureCacheQueue::GetInstance();
  const TAlbumPictureCacheManager &cache = TAlbumPictureCacheManager::GetInstance();
  MeasureCache(state, [&] {
    view->Next = 0;
    for (int32_t id : l->Ids)
      queue.QueueItem(id);
    while (cache.Count() < kAlbums || queue.IsWorking())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  });
  queue.ClearQueue();
  SetAlbumPictureViews(nullptr);
}

void WholeList(benchmark::State &state, TDatabaseType AEngine)
{
  TAlbumLibrary *l = Library(AEngine);
  if (SkipWithout(state, l))
    return;
  TIntegerList list;
  for (int32_t id : l->Ids)
    list.Add(id);
  // The connection is made and closed inside the run: what the engine caches for it is not the picture cache's.
  MeasureCache(state, [&] {
    TAdoConnection con(l->Params);
    TAlbumPictureCacheManager::GetInstance().CacheAlbumEntries(con, list);
  });
}

const char kBareSelect[] = "SELECT Album_ID, AlbumPicture FROM tblAlbums";

// The reference: one statement, every blob copied into a byte array of a plain list.
void SqliteBareSelect(benchmark::State &state)
{
  TAlbumLibrary *l = Library(dtAccess);
  const QByteArray file = QFile::encodeName(l->Params.File);
  for (auto _ : state) {
    sqlite3 *db = nullptr;
    sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, kBareSelect, -1, &stmt, nullptr) != SQLITE_OK)
      qFatal("%s", sqlite3_errmsg(db));
    std::vector<std::pair<int32_t, QByteArray>> rows;
    while (sqlite3_step(stmt) == SQLITE_ROW)
      rows.emplace_back(sqlite3_column_int(stmt, 0), QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, 1)),
                                                                sqlite3_column_bytes(stmt, 1)));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    if (rows.size() != size_t(kAlbums))
      state.SkipWithError("not every row was read");
    benchmark::DoNotOptimize(rows.data());
  }
  state.counters["albums"] = kAlbums;
}

void MariaBareSelect(benchmark::State &state)
{
  TAlbumLibrary *l = Library(dtMySQL);
  if (SkipWithout(state, l))
    return;
  const QByteArray host = l->Params.Host.toUtf8(), user = l->Params.User.toUtf8(),
                   password = l->Params.Password.Reveal().toUtf8(), database = l->Params.Database.toUtf8();
  for (auto _ : state) {
    MYSQL *db = mysql_init(nullptr);
    if (!mysql_real_connect(db, host.constData(), user.constData(), password.constData(), database.constData(),
                            unsigned(l->Params.Port), nullptr, 0))
      qFatal("%s", mysql_error(db));
    if (mysql_real_query(db, kBareSelect, sizeof(kBareSelect) - 1) != 0)
      qFatal("%s", mysql_error(db));
    MYSQL_RES *result = mysql_use_result(db);
    std::vector<std::pair<int32_t, QByteArray>> rows;
    while (MYSQL_ROW row = mysql_fetch_row(result)) {
      const unsigned long *lengths = mysql_fetch_lengths(result);
      rows.emplace_back(std::atoi(row[0]), QByteArray(row[1], qsizetype(lengths[1])));
    }
    mysql_free_result(result);
    mysql_close(db);
    if (rows.size() != size_t(kAlbums))
      state.SkipWithError("not every row was read");
    benchmark::DoNotOptimize(rows.data());
  }
  state.counters["albums"] = kAlbums;
}

} // namespace

BENCHMARK(SqliteBareSelect)->Name("file/bare_select")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ThroughTheQueue, file, dtAccess)
    ->Name("file/queue_item")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(WholeList, file, dtAccess)
    ->Name("file/cache_album_entries")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(MariaBareSelect)->Name("mariadb/bare_select")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ThroughTheQueue, mariadb, dtMySQL)
    ->Name("mariadb/queue_item")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(WholeList, mariadb, dtMySQL)
    ->Name("mariadb/cache_album_entries")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
