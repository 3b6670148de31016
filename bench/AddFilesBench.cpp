// Adding files to a new library: files per second of the add-files job, beside the bare facade read of the
// same files on the same number of threads, and beside beets 1.6 importing the same files (BM_BeetsImport, skipped
// where beets is not installed), in the same run. bench/rounds.py --ratio BM_BeetsImport BM_AddFilesSqlite gives
// how many times beets' time the job takes within each run; --ratio BM_AddFilesSqlite BM_LeastWorkSqlite how far
// the job lies above the least all of its work needs.
//
// The corpus (5,000 files in the eight formats, ten to an album folder with a cover) is made once by
// tests/libraryupdate/make_add_tree.py into TAVRIN_BENCH_CACHE (default ~/.cache/tavrin-bench) and reused.
// TAVRIN_BENCH_THREADS sets the reader threads (default 4). With TAVRIN_TEST_MYSQL_* set, the job also runs
// against that MariaDB server.
#include "BenchCache.h"
#include "BenchClock.h"
#include "BenchSpawn.h"
#include "ImportBenchLibrary.h"
#include "core/global/Z9Global.h"
#include "core/pictures/PictureScaler.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseEnvironment.h"
#include "database/DatabaseSchema.h"
#include "database/SearchIndex.h"
#include "libraryupdate/AddFilesManager.h"
#include "libraryupdate/ManagementDataModule.h"
#include "libraryupdate/TagReadAhead.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoTypes.h"
#include "platform/ado/SqliteCollation.h"
#include "tags/QWJAudioFile.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

#include <sqlite3.h>

#include "platform/ado/SqliteSearchText.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <thread>
#include <time.h>

#include <unistd.h>

using namespace tavrin;

namespace {

constexpr int kFiles = 5000;

QString CacheFolder() { return bench::BenchCacheFolder(); }

int Threads()
{
  const int n = qEnvironmentVariableIntValue("TAVRIN_BENCH_THREADS");
  return n > 0 ? n : 4;
}

struct TCorpus
{
  QStringList Files;
  QStringList Pictures;
};

QString CorpusFolder() { return CacheFolder() + QStringLiteral("/addfiles-%1").arg(kFiles); }

const TCorpus &Corpus()
{
  static const TCorpus corpus = [] {
    const QString dir = CorpusFolder();
    if (!QDir(dir).exists()) {
      QDir().mkpath(CacheFolder());
      const QString tmp = dir + QStringLiteral(".tmp");
      QDir(tmp).removeRecursively();
      if (QProcess::execute(QStringLiteral("/usr/bin/python3"),
                            {QStringLiteral(TAVRIN_ADD_TREE_SCRIPT), tmp, QStringLiteral("--bench"),
                             QString::number(kFiles)}) != 0 ||
          !QDir().rename(tmp, dir))
        std::abort();
    }
    TCorpus c;
    for (QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
      const QString f = it.next();
      (f.endsWith(QLatin1String(".jpg")) ? c.Pictures : c.Files) << f;
    }
    c.Files.sort();
    c.Pictures.sort();
    return c;
  }();
  return corpus;
}

// One thread's share of the bare facade read: the files from ANext on, each taken once.
void LoadShared(const QStringList &AFiles, std::atomic<int> &ANext)
{
  TQWJAudioFile file;
  for (int i = ANext++; i < AFiles.size(); i = ANext++) {
    try {
      file.LoadFromFile(AFiles.at(i));
    } catch (const Exception &) {
    }
    benchmark::DoNotOptimize(file.Title());
  }
}

// The facade alone: every file loaded once, the files shared out among the threads.
void BM_BareFacadeRead(benchmark::State &state)
{
  const TCorpus &c = Corpus();
  for (auto _ : state) {
    std::atomic<int> next{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads(); ++t)
      threads.emplace_back([&] { LoadShared(c.Files, next); });
    for (std::thread &t : threads)
      t.join();
  }
  state.SetItemsProcessed(state.iterations() * c.Files.size());
  state.counters["threads"] = Threads();
}

// A new library with one volume, in a new database; without the search index (and its triggers) when
// ASearchIndex is false, to show what keeping it costs an import.
void MakeLibrary(const TAdoConnectParams &AParams, TDatabaseType AEngine, bool ASearchIndex = true)
{
  TAdoConnection con(AParams);
  schema::CreateSchema(con, AEngine, schema::kCurrentMinor);
  if (!ASearchIndex && AEngine == dtAccess) {
    for (const char *trigger : {"tblDetailSearch_ai", "tblDetailSearch_ad", "tblDetailSearch_au",
                                "tblDetailSearch_folded_ai", "tblDetailSearch_folded_ad", "tblDetailSearch_folded_au"})
      con.Execute(QStringLiteral("DROP TRIGGER %1").arg(QLatin1String(trigger)));
    con.Execute(QStringLiteral("DROP TABLE tblDetailSearch"));
    con.Execute(QStringLiteral("DROP TABLE tblDetailFolded"));
  }
  con.Execute(QStringLiteral("INSERT INTO tblLibraries (Library_ID, LibraryName) VALUES (1, 'Main')"));
  con.Execute(QStringLiteral("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName) VALUES (1, 1, 'Disc')"));
}

// The add-files job over the corpus, into a new library unless ANewLibrary is false (the database then holds one
// already, its volume 1 taking the files); only the job itself is timed when a state is given.
void Import(benchmark::State *state, const TAdoConnectParams &AParams, TDatabaseType AEngine, bool ASearchIndex = true,
            bool ANewLibrary = true)
{
  const TCorpus &c = Corpus();
  if (state)
    state->PauseTiming();
  if (ANewLibrary)
    MakeLibrary(AParams, AEngine, ASearchIndex);
  DbSession().SetDatabaseType(uint8_t(AEngine));
  DbSession().SetConnectionParams(AParams);
  TFileVolumeList list;
  for (const QString &f : c.Files)
    list.AddItem(f, 1, true);
  TManagementDataModule module;
  TAddFilesManager job(list, AParams, true, QString(), c.Pictures, &module);
  job.SetReaderThreads(Threads());
  if (state)
    state->ResumeTiming();
  job.Start();
  job.Wait();
  if (job.FilesAdded() != c.Files.size()) {
    if (!state)
      std::abort();
    state->SkipWithError("not every file was added");
  }
}

using bench::ProcessCpuMs;

qint64 NowNs()
{
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void BM_AddFilesSqlite(benchmark::State &state)
{
  Corpus();
  const double cpu = ProcessCpuMs();
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    TAdoConnectParams params;
    params.File = dir.path() + QStringLiteral("/bench.db");
    state.ResumeTiming();
    Import(&state, params, dtAccess, state.range(0) != 0);
  }
  state.SetItemsProcessed(state.iterations() * Corpus().Files.size());
  state.counters["threads"] = Threads();
  state.counters["search_index"] = double(state.range(0));
  // Including the making of each new database, a few milliseconds.
  state.counters["process_cpu_ms"] = (ProcessCpuMs() - cpu) / double(state.iterations());
}

// The same job adding the corpus to a library that already holds 100,000 tracks of 5,000 artists (the import
// benchmarks' library, copied anew for each run, its artist and genre tables first completed as the program keeps
// them: the copy and that pass are not timed; the library's file is in the page cache as a library in use is).
void BM_AddFilesIntoLibrarySqlite(benchmark::State &state)
{
  Corpus();
  const QString library = bench::ImportBenchLibrary();
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    TAdoConnectParams params;
    params.File = dir.path() + QStringLiteral("/bench.db");
    if (!QFile::copy(library, params.File))
      std::abort();
    {
      TAdoConnection con(params);
      DbSession().SetDatabaseType(uint8_t(dtAccess));
      DbSession().SetConnectionParams(params);
      TManagementDataModule module;
      module.UpdateArtistAndGenreTable(&con, nullptr, false);
    }
    state.ResumeTiming();
    Import(&state, params, dtAccess, true, false);
  }
  state.SetItemsProcessed(state.iterations() * Corpus().Files.size());
  state.counters["threads"] = Threads();
}

// SQLite's C API alone, for the floors below: a connection with the program's name collation and row folding
// registered (as the extension does), a statement run, a table's rows kept as SQLite holds them (each value in its
// own storage class) and inserted again by one prepared statement.
sqlite3 *OpenBare(const QString &AFile)
{
  sqlite3 *db = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(AFile).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK)
    qFatal("%s", sqlite3_errmsg(db));
  sqlite3_create_collation_v2(db, kSqliteNameCollation, SQLITE_UTF8, nullptr, SqliteCompareFolded, nullptr);
  RegisterSqliteFoldRow(db);
  return db;
}

void RunBare(sqlite3 *ADb, const QString &ASql)
{
  char *error = nullptr;
  if (sqlite3_exec(ADb, ASql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK)
    qFatal("%s: %s", error, qPrintable(ASql.left(120)));
}

qint64 CountBare(sqlite3 *ADb, const QString &ATable)
{
  sqlite3_stmt *stmt = nullptr;
  const QByteArray sql = QStringLiteral("SELECT count(*) FROM \"%1\"").arg(ATable).toUtf8();
  if (sqlite3_prepare_v2(ADb, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK || sqlite3_step(stmt) != SQLITE_ROW)
    qFatal("%s", sqlite3_errmsg(ADb));
  const qint64 n = sqlite3_column_int64(stmt, 0);
  sqlite3_finalize(stmt);
  return n;
}

struct TBareTable
{
  QByteArray Insert;
  std::vector<std::vector<sqlite3_value *>> Rows;
  TBareTable() = default;
  TBareTable(TBareTable &&) = default;
  TBareTable &operator=(TBareTable &&) = default;
  ~TBareTable()
  {
    for (std::vector<sqlite3_value *> &row : Rows)
      for (sqlite3_value *v : row)
        sqlite3_value_free(v);
  }
};

// Every row of a table in rowid order, but for the column named ALeaveOut.
TBareTable ReadBareTable(sqlite3 *ADb, const QString &ATable, const QString &ALeaveOut = QString())
{
  TBareTable table;
  sqlite3_stmt *read = nullptr;
  const QByteArray sql = QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(ATable).toUtf8();
  if (sqlite3_prepare_v2(ADb, sql.constData(), -1, &read, nullptr) != SQLITE_OK)
    qFatal("%s", sqlite3_errmsg(ADb));
  QStringList columns, marks;
  std::vector<int> kept;
  for (int c = 0; c < sqlite3_column_count(read); ++c) {
    const QString name = QString::fromUtf8(sqlite3_column_name(read, c));
    if (name.compare(ALeaveOut, Qt::CaseInsensitive) != 0) {
      columns << QStringLiteral("\"%1\"").arg(name);
      marks << QStringLiteral("?");
      kept.push_back(c);
    }
  }
  table.Insert =
      QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(ATable, columns.join(u','), marks.join(u',')).toUtf8();
  while (sqlite3_step(read) == SQLITE_ROW) {
    std::vector<sqlite3_value *> row;
    for (const int c : kept)
      row.push_back(sqlite3_value_dup(sqlite3_column_value(read, c)));
    table.Rows.push_back(std::move(row));
  }
  sqlite3_finalize(read);
  return table;
}

void InsertBareRows(sqlite3 *ADb, const TBareTable &ATable)
{
  sqlite3_stmt *stmt = nullptr;
  if (sqlite3_prepare_v2(ADb, ATable.Insert.constData(), int(ATable.Insert.size()), &stmt, nullptr) != SQLITE_OK)
    qFatal("%s", sqlite3_errmsg(ADb));
  for (const std::vector<sqlite3_value *> &row : ATable.Rows) {
    for (size_t c = 0; c < row.size(); ++c)
      sqlite3_bind_value(stmt, int(c) + 1, row[c]);
    if (sqlite3_step(stmt) != SQLITE_DONE)
      qFatal("%s", sqlite3_errmsg(ADb));
    sqlite3_reset(stmt);
  }
  sqlite3_finalize(stmt);
}

// A new library of the program's schema and indexes, opened bare, whose search index rows and folded rows go in
// after the track rows (WriteBareIndexRows) rather than row by row.
sqlite3 *NewBareLibrary(const QString &AFile)
{
  {
    TAdoConnectParams params;
    params.File = AFile;
    MakeLibrary(params, dtAccess);
    TAdoConnection con(params);
    con.Execute(QStringLiteral("DROP TRIGGER tblDetailSearch_ai"));
    con.Execute(QStringLiteral("DROP TRIGGER tblDetailSearch_folded_ai"));
  }
  sqlite3 *db = OpenBare(AFile);
  RunBare(db, QStringLiteral("PRAGMA foreign_keys = ON"));
  RunBare(db, QStringLiteral("PRAGMA journal_mode = WAL"));
  return db;
}

// The index rows and folded rows of every track, a statement each.
void WriteBareIndexRows(sqlite3 *ADb)
{
  const QString columns = searchindex::Columns().join(u',');
  RunBare(ADb, QStringLiteral("INSERT INTO tblDetailSearch (rowid, %1) SELECT Detail_ID, %1 FROM tblDetail").arg(columns));
  RunBare(ADb, QStringLiteral("INSERT INTO tblDetailFolded (Detail_ID, Folded) SELECT Detail_ID, tavrin_fold(%1) FROM "
                              "tblDetail")
                   .arg(columns));
}

// The least the rows need, through SQLite's C API alone: the same track rows, as the job stored them, inserted again
// into a new database of the same schema and indexes by one prepared statement, and their search index rows and
// folded rows written by a statement each after them, all in one transaction, with nothing else (no albums,
// artists, pictures or reading). The track table's indexes make most of it.
void BM_TrackRowsAloneSqlite(benchmark::State &state)
{
  QTemporaryDir dir;
  TAdoConnectParams first;
  first.File = dir.path() + QStringLiteral("/first.db");
  Import(nullptr, first, dtAccess);
  TBareTable tracks;
  {
    sqlite3 *db = OpenBare(first.File);
    tracks = ReadBareTable(db, QStringLiteral("tblDetail"), QStringLiteral("Album_ID"));
    sqlite3_close_v2(db);
  }
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    sqlite3 *db = NewBareLibrary(dir.path() + QStringLiteral("/again-%1.db").arg(++round));
    state.ResumeTiming();
    RunBare(db, QStringLiteral("BEGIN"));
    InsertBareRows(db, tracks);
    WriteBareIndexRows(db);
    RunBare(db, QStringLiteral("COMMIT"));
    state.PauseTiming();
    sqlite3_close_v2(db);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * qint64(tracks.Rows.size()));
}

// The least the whole add needs, beside the rows-alone floor above: every row of every table the job writes (the
// tracks with their album links, albums with their thumbnails, artists, artist links, genres, and whatever else
// it left), as the job stored them, inserted again through SQLite's C API in one transaction into a new database of
// the same schema and indexes, the index rows and folded rows by a statement each as above; and, at the same time
// on the job's number of threads, the bare facade read of every file and the decoding and scaling of every cover
// the job stored, by the program's own picture scaler with the job's box, background and quality. The rows come
// ready-made (no tag read feeds them), so the three overlap as far as the cores allow (the readers yield to the
// row writer as the job's do): the wall time until all
// are done is a least no add can beat, whatever it schedules. rows_ms and read_scale_ms give each side alone
// within the same round.
void BM_LeastWorkSqlite(benchmark::State &state)
{
  const TCorpus &c = Corpus();
  QTemporaryDir dir;
  TAdoConnectParams first;
  first.File = dir.path() + QStringLiteral("/first.db");
  Import(nullptr, first, dtAccess);
  TAdoConnectParams fresh;
  fresh.File = dir.path() + QStringLiteral("/fresh.db");
  MakeLibrary(fresh, dtAccess);
  // The tables the job filled: those a new library leaves empty and the job's does not. The search index and the
  // folded rows are made from the track rows as above (their own tables are the index's storage).
  std::vector<TBareTable> tables;
  QStringList pictures;
  qint64 allRows = 0;
  {
    sqlite3 *db = OpenBare(first.File);
    sqlite3 *empty = OpenBare(fresh.File);
    QStringList names;
    sqlite3_stmt *list = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND sql NOT LIKE 'CREATE VIRTUAL%' "
                           "AND name NOT LIKE 'sqlite%' AND name NOT LIKE 'tblDetailSearch%' AND name NOT LIKE "
                           "'tblDetailFolded%' ORDER BY name",
                       -1, &list, nullptr);
    while (sqlite3_step(list) == SQLITE_ROW)
      names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(list, 0)));
    sqlite3_finalize(list);
    // Parents before their children, as the job writes them: each row's keys are checked as it goes in.
    std::map<QString, QStringList> parents;
    for (const QString &name : names) {
      sqlite3_stmt *keys = nullptr;
      const QByteArray sql = QStringLiteral("SELECT \"table\" FROM pragma_foreign_key_list('%1')").arg(name).toUtf8();
      sqlite3_prepare_v2(db, sql.constData(), -1, &keys, nullptr);
      while (sqlite3_step(keys) == SQLITE_ROW)
        parents[name] << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(keys, 0)));
      sqlite3_finalize(keys);
    }
    QStringList ordered;
    const std::function<void(const QString &)> place = [&](const QString &AName) {
      if (ordered.contains(AName, Qt::CaseInsensitive))
        return;
      for (const QString &parent : parents[AName])
        for (const QString &other : names)
          if (other.compare(parent, Qt::CaseInsensitive) == 0 && other.compare(AName, Qt::CaseInsensitive) != 0)
            place(other);
      ordered << AName;
    };
    for (const QString &name : names)
      place(name);
    names = ordered;
    for (const QString &name : names) {
      const qint64 before = CountBare(empty, name), after = CountBare(db, name);
      if (after == before)
        continue;
      if (before != 0)
        qFatal("%s: a new library holds rows the job changes", qPrintable(name));
      TBareTable table = ReadBareTable(db, name);
      allRows += qint64(table.Rows.size());
      tables.push_back(std::move(table));
    }
    // The covers the job made thumbnails of.
    sqlite3_stmt *covers = nullptr;
    sqlite3_prepare_v2(db, "SELECT DISTINCT AlbumPicturePath FROM tblAlbums WHERE AlbumPicture IS NOT NULL", -1, &covers,
                       nullptr);
    while (sqlite3_step(covers) == SQLITE_ROW)
      pictures << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(covers, 0)));
    sqlite3_finalize(covers);
    sqlite3_close_v2(empty);
    sqlite3_close_v2(db);
  }
  const QColor background = WindowBackgroundColour();
  const int quality = int(Glo()->Reg()->DBE_ThumbnailQuality());
  double rowsMs = 0, readScaleMs = 0;
  int round = 0;
  // Including the making of each new database, as the job's count.
  const double cpu = ProcessCpuMs();
  for (auto _ : state) {
    state.PauseTiming();
    sqlite3 *db = NewBareLibrary(dir.path() + QStringLiteral("/again-%1.db").arg(++round));
    std::atomic<int> nextFile{0}, nextPicture{0};
    std::atomic<int> scaled{0};
    state.ResumeTiming();
    const qint64 start = NowNs();
    std::atomic<qint64> readersEnd{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads(); ++t)
      threads.emplace_back([&] {
        // As the job's readers: the row writer, the longest side, keeps its core where they meet.
        GiveWayOnSharedCores();
        LoadShared(c.Files, nextFile);
        for (int i = nextPicture++; i < pictures.size(); i = nextPicture++)
          if (!NormalisePictureToJpeg(pictures.at(i), 128, background, false, quality).isEmpty())
            ++scaled;
        qint64 now = NowNs(), seen = readersEnd.load();
        while (now > seen && !readersEnd.compare_exchange_weak(seen, now)) {
        }
      });
    RunBare(db, QStringLiteral("BEGIN"));
    for (const TBareTable &table : tables)
      InsertBareRows(db, table);
    WriteBareIndexRows(db);
    RunBare(db, QStringLiteral("COMMIT"));
    const qint64 rowsEnd = NowNs();
    for (std::thread &t : threads)
      t.join();
    state.PauseTiming();
    rowsMs += double(rowsEnd - start) / 1e6;
    readScaleMs += double(readersEnd.load() - start) / 1e6;
    if (scaled.load() != pictures.size())
      state.SkipWithError("a cover gave no thumbnail");
    sqlite3_close_v2(db);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * c.Files.size());
  state.counters["threads"] = Threads();
  state.counters["tables"] = double(tables.size());
  state.counters["rows"] = double(allRows);
  state.counters["covers"] = double(pictures.size());
  state.counters["rows_ms"] = rowsMs / double(state.iterations());
  state.counters["read_scale_ms"] = readScaleMs / double(state.iterations());
  state.counters["process_cpu_ms"] = (ProcessCpuMs() - cpu) / double(state.iterations());
}

// The reference: beets importing the same tree into a new library of its own, the files as they are (-A: no
// look-up of their tags, -C: not copied, -W: no tags written, -q: no questions), from the start of its process to
// its end.
void BM_BeetsImport(benchmark::State &state)
{
  const TCorpus &c = Corpus();
  if (QStandardPaths::findExecutable(QStringLiteral("beet")).isEmpty()) {
    state.SkipWithError("beets is not installed (apt-get install beets)");
    for (auto _ : state) {
    }
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    QFile config(dir.filePath(QStringLiteral("config.yaml")));
    if (!config.open(QIODevice::WriteOnly))
      std::abort();
    config.write(QStringLiteral("directory: %1\nlibrary: %2\nplugins: []\n")
                     .arg(dir.filePath(QStringLiteral("music")), dir.filePath(QStringLiteral("library.db")))
                     .toUtf8());
    config.close();
    qputenv("BEETSDIR", QFile::encodeName(dir.path()));
    state.ResumeTiming();
    const int status = bench::SpawnAndWait({QStringLiteral("beet"), QStringLiteral("import"), QStringLiteral("-A"),
                                            QStringLiteral("-C"), QStringLiteral("-W"), QStringLiteral("-q"),
                                            CorpusFolder()},
                                           true);
    state.PauseTiming();
    qint64 items = -1;
    sqlite3 *db = nullptr;
    sqlite3_stmt *count = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(dir.filePath(QStringLiteral("library.db"))).constData(), &db,
                        SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT count(*) FROM items", -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW)
      items = sqlite3_column_int64(count, 0);
    sqlite3_finalize(count);
    sqlite3_close_v2(db);
    if (status != 0 || items != c.Files.size())
      state.SkipWithError("beets did not import every file");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * c.Files.size());
}

void BM_AddFilesMariaDb(benchmark::State &state)
{
  if (qEnvironmentVariableIsEmpty("TAVRIN_TEST_MYSQL_HOST")) {
    state.SkipWithError("no MariaDB server: TAVRIN_TEST_MYSQL_HOST is not set");
    for (auto _ : state) {
    }
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    TAdoConnectParams server;
    server.Engine = TAdoEngine::MySql;
    server.Host = qEnvironmentVariable("TAVRIN_TEST_MYSQL_HOST");
    server.Port = qEnvironmentVariableIntValue("TAVRIN_TEST_MYSQL_PORT");
    server.User = qEnvironmentVariable("TAVRIN_TEST_MYSQL_USER");
    server.Password.Set(qEnvironmentVariable("TAVRIN_TEST_MYSQL_PASSWORD"));
    TAdoConnectParams params = server;
    params.Database = QStringLiteral("tavrin_bench_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    TAdoConnection(server).Execute(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(params.Database));
    state.ResumeTiming();
    Import(&state, params, dtMySQL);
    state.PauseTiming();
    TAdoConnection(server).Execute(QStringLiteral("DROP DATABASE `%1`").arg(params.Database));
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * Corpus().Files.size());
  state.counters["threads"] = Threads();
}

BENCHMARK(BM_BareFacadeRead)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
// 1: with the search index the schema makes; 0: without it.
BENCHMARK(BM_AddFilesSqlite)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_AddFilesIntoLibrarySqlite)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_TrackRowsAloneSqlite)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_LeastWorkSqlite)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_BeetsImport)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_AddFilesMariaDb)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
