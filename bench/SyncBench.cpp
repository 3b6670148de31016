// Synchronising an unchanged library with the disk, beside a bare walk of the same tree that looks at every
// file once, in the same run; and beside the least the synchronisation must do (BM_WalkAndFolderRows): that walk
// and the reading of the rows it compares against, the worker's own statement run through SQLite's C API, one
// after the other on one thread (the synchronisation walks on a thread of its own while it reads the rows).
// bench/rounds.py --ratio BM_UnchangedSynchronisation BM_BareWalkWithStat gives the ratio within each run.
//
// The corpus (30,000 small MP3 files, 20 to a folder in 1,500 folders, each tagged by mutagen with tags of its
// own) is made once into TAVRIN_BENCH_CACHE (default ~/.cache/tavrin-bench)/sync-30000, and added once to a
// file database beside it by the add-files job; both are reused.
#include "BenchCache.h"
#include "BenchClock.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseEnvironment.h"
#include "database/DatabaseSchema.h"
#include "database/SQLPaths.h"
#include "libraryupdate/AddFilesManager.h"
#include "libraryupdate/AlbumDetailUpdate.h"
#include "libraryupdate/ManagementDataModule.h"
#include "libraryupdate/SyncWorker.h"
#include "platform/ado/AdoConnection.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include <sqlite3.h>

#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

using namespace tavrin;

namespace {

constexpr int kFolders = 1500;
constexpr int kFilesPerFolder = 20;

// Makes the tree: one short MP3 by ffmpeg, copied and given its own ID3 tag per file.
const char *const kMakeTree = R"(
import os, shutil, subprocess, sys
from mutagen.id3 import ID3, TALB, TIT2, TPE1, TRCK
out, folders, per = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
os.makedirs(out, exist_ok=True)
source = os.path.join(out, ".source.mp3")
subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=0.2",
                "-c:a", "libmp3lame", "-b:a", "64k", source], check=True)
for f in range(folders):
    artist, album = "Artist %03d" % (f // 10), "Album %04d" % f
    folder = os.path.join(out, artist, album)
    os.makedirs(folder, exist_ok=True)
    for t in range(per):
        path = os.path.join(folder, "%02d Track %d.mp3" % (t + 1, f * per + t))
        shutil.copyfile(source, path)
        tag = ID3()
        tag.add(TIT2(encoding=3, text="Track %d of %s" % (t + 1, album)))
        tag.add(TPE1(encoding=3, text=artist))
        tag.add(TALB(encoding=3, text=album))
        tag.add(TRCK(encoding=3, text=str(t + 1)))
        tag.save(path, v2_version=3)
os.remove(source)
)";

QString CacheFolder()
{
  return bench::BenchCacheFolder() + QStringLiteral("/sync-%1").arg(kFolders * kFilesPerFolder);
}

QString TreeFolder() { return CacheFolder() + QStringLiteral("/tree"); }

TAdoConnectParams Library()
{
  TAdoConnectParams params;
  params.File = CacheFolder() + QStringLiteral("/library.db");
  return params;
}

[[noreturn]] void Fail(const char *AWhat)
{
  fprintf(stderr, "SyncBench: %s\n", AWhat);
  std::abort();
}

// The tree and its library, each made the first time and marked complete.
void PrepareCorpus()
{
  DbSession().SetDatabaseType(uint8_t(dtAccess));
  DbSession().SetConnectionParams(Library());
  const QString treeDone = CacheFolder() + QStringLiteral("/tree.done");
  const QString libraryDone = CacheFolder() + QStringLiteral("/library.done");
  const auto mark = [](const QString &AFile) {
    QFile marker(AFile);
    if (!marker.open(QIODevice::WriteOnly))
      Fail("the corpus could not be marked complete");
  };
  if (!QFile::exists(treeDone)) {
    QDir(CacheFolder()).removeRecursively();
    QDir().mkpath(CacheFolder());
    if (QProcess::execute(QStringLiteral("/usr/bin/python3"),
                          {QStringLiteral("-c"), QString::fromLatin1(kMakeTree), TreeFolder(),
                           QString::number(kFolders), QString::number(kFilesPerFolder)}) != 0)
      Fail("the tree could not be made (ffmpeg and python3-mutagen are needed)");
    mark(treeDone);
  }
  if (QFile::exists(libraryDone))
    return;
  QFile::remove(Library().File);
  {
    TAdoConnection con(Library());
    schema::CreateSchema(con, dtAccess, schema::kCurrentMinor);
    con.Execute(QStringLiteral("INSERT INTO tblLibraries (Library_ID, LibraryName) VALUES (1, 'Main')"));
    con.Execute(QStringLiteral("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName) VALUES (1, 1, 'Disc')"));
  }
  TFileVolumeList files;
  for (QDirIterator it(TreeFolder(), {QStringLiteral("*.mp3")}, QDir::Files, QDirIterator::Subdirectories);
       it.hasNext();)
    files.AddItem(it.next(), 1, true);
  TManagementDataModule module;
  TAddFilesManager job(files, Library(), true, QString(), QStringList(), &module);
  job.Start();
  job.Wait();
  if (job.FilesAdded() != kFolders * kFilesPerFolder)
    Fail("the add job did not add every file");
  mark(libraryDone);
}

using bench::ProcessCpuMs;

// What any synchronisation must do at least: every folder read, every file looked at once.
qint64 BareWalk(const QByteArray &AFolder)
{
  qint64 files = 0;
  DIR *dir = ::opendir(AFolder.constData());
  if (!dir)
    return 0;
  while (const dirent *entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.')
      continue;
    const QByteArray path = AFolder + '/' + entry->d_name;
    struct stat st;
    if (::stat(path.constData(), &st) != 0)
      continue;
    if (S_ISDIR(st.st_mode))
      files += BareWalk(path);
    else if (S_ISREG(st.st_mode))
      ++files;
  }
  ::closedir(dir);
  return files;
}

void BM_BareWalkWithStat(benchmark::State &state)
{
  PrepareCorpus();
  const QByteArray tree = QFile::encodeName(TreeFolder());
  qint64 files = 0;
  const double cpu = ProcessCpuMs();
  for (auto _ : state)
    files = BareWalk(tree);
  state.counters["process_cpu_ms"] = (ProcessCpuMs() - cpu) / double(state.iterations());
  if (files != kFolders * kFilesPerFolder)
    state.SkipWithError("the walk did not meet every file");
  state.SetItemsProcessed(state.iterations() * files);
}

// The rows the synchronisation compares the walk with: the worker's statement for the chosen folder, each row's
// columns taken as text and numbers, nothing kept.
qint64 ReadFolderRows(sqlite3 *ADb, const QString &AFolder)
{
  const TSQLCondition inFolder = sqlpaths::FolderAndBelow(dtAccess, QStringLiteral("path"), AFolder);
  const QByteArray sql = (QStringLiteral("SELECT filename, file_timestamp, Volume_ID, filesize, path, detail_id "
                                         "FROM tblDetail WHERE ") + inFolder.SQL).toUtf8();
  sqlite3_stmt *statement = nullptr;
  if (sqlite3_prepare_v2(ADb, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
    Fail("the folder statement could not be prepared");
  for (int i = 0; i < int(inFolder.Values.size()); ++i) {
    const QByteArray value = inFolder.Values[i].toString().toUtf8();
    sqlite3_bind_text(statement, i + 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
  }
  qint64 rows = 0, sum = 0;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    sum += sqlite3_column_bytes(statement, 0) + sqlite3_column_int64(statement, 1) + sqlite3_column_int(statement, 2) +
           sqlite3_column_int64(statement, 3) + sqlite3_column_int(statement, 5);
    sum += sqlite3_column_text(statement, 0) != nullptr && sqlite3_column_text(statement, 4) != nullptr;
    ++rows;
  }
  sqlite3_finalize(statement);
  benchmark::DoNotOptimize(sum);
  return rows;
}

void BM_WalkAndFolderRows(benchmark::State &state)
{
  PrepareCorpus();
  const QByteArray tree = QFile::encodeName(TreeFolder());
  qint64 files = 0, rows = 0;
  const double cpu = ProcessCpuMs();
  for (auto _ : state) {
    // Opened inside the timing, as the worker opens its connection.
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(Library().File).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK)
      Fail("the library could not be opened");
    files = BareWalk(tree);
    rows = ReadFolderRows(db, TreeFolder());
    sqlite3_close(db);
  }
  state.counters["process_cpu_ms"] = (ProcessCpuMs() - cpu) / double(state.iterations());
  if (files != kFolders * kFilesPerFolder || rows != files)
    state.SkipWithError("the walk or the read did not meet every file");
  state.SetItemsProcessed(state.iterations() * files);
}

void BM_UnchangedSynchronisation(benchmark::State &state)
{
  PrepareCorpus();
  TFileVolumeList folders;
  folders.AddItem(TreeFolder(), 1, true);
  TManagementDataModule module;
  TAlbumDetailUpdateDataModule albums(module);
  const double cpu = ProcessCpuMs();
  for (auto _ : state) {
    TSynchronizeFilesManager worker(folders, Library(), QStringLiteral("*.MP3;*.FLAC;*.OGG;*.M4A;"), false, false,
                                    module, albums);
    worker.SetRemoveUnavailable(true);
    worker.start();
    worker.wait();
    worker.FreeAllocatedData();
    if (worker.ResultList().Count() != 0 || worker.AnyChanges())
      state.SkipWithError("the unchanged tree was reported changed");
  }
  state.counters["process_cpu_ms"] = (ProcessCpuMs() - cpu) / double(state.iterations());
  state.SetItemsProcessed(state.iterations() * kFolders * kFilesPerFolder);
}

BENCHMARK(BM_BareWalkWithStat)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_WalkAndFolderRows)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_UnchangedSynchronisation)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

} // namespace
