// Saves 1,000 edited rows of the data-entry grid (250 each of MP3, FLAC, Ogg Vorbis and MP4 from the generated
// corpus, four text fields changed per row) as "Save" does: the grid's worker writes one ID3v2 cache per row and
// brings the library rows in line with the caches in one transaction, then refreshes the artist, genre and album
// tables. Beside it, in the same run, the bare road: each file loaded, the same four fields set, its cache
// written, and one UPDATE of its row, all in one transaction. Goal: the grid's save within 2x of the bare road.
// Usage: bench_data_enter_save [--corpus=FOLDER] [--files=N per format, default 250] [benchmark options]
#include "CorpusBenchMain.h"
#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseEnvironment.h"
#include "database/DatabaseSchema.h"
#include "libraryupdate/ManagementDataModule.h"
#include "platform/ado/AdoConnection.h"
#include "viewkit/grid/DataEnterSave.h"
#include "tags/QWJAudioFile.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDirIterator>
#include <QTemporaryDir>

#include <algorithm>

using namespace tavrin;

namespace {

QString g_saveCorpus;
int g_savePerFormat = 250;
std::unique_ptr<QTemporaryDir> g_saveScratch;
QStringList g_saveFiles;
QList<int> g_saveIDs;

TAdoConnectParams SaveBenchLibrary()
{
  TAdoConnectParams params;
  params.File = g_saveScratch->path() + QStringLiteral("/library.db");
  return params;
}

// The corpus files, each with a library row, once; the files are only read.
void PrepareSaveCorpus()
{
  if (g_saveScratch)
    return;
  const QString folder = bench::CorpusFolder(g_saveCorpus, g_savePerFormat);
  for (const char *ext : {"mp3", "flac", "ogg", "m4a"}) {
    int n = 0;
    for (QDirIterator it(folder, {QStringLiteral("*.") + QLatin1StringView(ext)}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext() && n < g_savePerFormat; ++n)
      g_saveFiles << it.next();
  }
  std::sort(g_saveFiles.begin(), g_saveFiles.end());
  g_saveScratch = std::make_unique<QTemporaryDir>();
  DbSession().SetDatabaseType(uint8_t(dtAccess));
  DbSession().SetConnectionParams(SaveBenchLibrary());
  TTavrinSession::GetInstance()->SetConnectionParams(SaveBenchLibrary());
  TAdoConnection con(SaveBenchLibrary());
  schema::CreateSchema(con, dtAccess, schema::kCurrentMinor);
  con.Execute(QStringLiteral("INSERT INTO tblLibraries (Library_ID, LibraryName) VALUES (1, 'Main')"));
  con.Execute(QStringLiteral("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName) VALUES (1, 1, 'Disc')"));
  for (const QString &file : std::as_const(g_saveFiles)) {
    const QFileInfo info(file);
    con.Execute(QStringLiteral("INSERT INTO tblDetail (path, filename, mixmaster, Volume_ID) VALUES (?, ?, 0, 1)"),
                {info.path(), info.fileName()});
    g_saveIDs << int(con.LastInsertId());
  }
}

const char16_t *const kSaveKeys[] = {u"cn_title", u"cn_artist", u"cn_album", u"cn_genre"};

QString SaveValue(int AKey, int ARow, qint64 AIteration)
{
  return QStringLiteral("Value %1 of row %2, round %3").arg(AKey).arg(ARow).arg(AIteration);
}

TToolFileList SaveBenchList(const QString &ACacheFolder)
{
  TToolFileList list(ACacheFolder);
  for (int i = 0; i < g_saveFiles.size(); ++i)
    list.AddFile(g_saveFiles[i], g_saveIDs[i], false);
  return list;
}

void BM_GridSave(benchmark::State &state)
{
  PrepareSaveCorpus();
  TManagementDataModule module;
  const QString caches = g_saveScratch->path() + QStringLiteral("/grid/");
  QDir().mkpath(caches);
  const TToolFileList list = SaveBenchList(caches);
  std::vector<TListColumn> columns;
  for (const char16_t *key : kSaveKeys) {
    TListColumn c;
    c.Key = QString::fromUtf16(key);
    c.Visible = true;
    columns.push_back(c);
  }
  for (auto _ : state) {
    state.PauseTiming();
    TDataEnterModel model;
    model.SetColumns(columns);
    std::vector<TEditNode> rows(size_t(list.Count()));
    for (int r = 0; r < list.Count(); ++r) {
      rows[size_t(r)].Data[kSlotFileIndex] = r;
      for (int k = 0; k < 4; ++k)
        rows[size_t(r)].Data[size_t(k)] = SaveValue(k, r, state.iterations());
    }
    model.SetRows(std::move(rows));
    state.ResumeTiming();
    TDataEnterSaveServices services;
    services.ConnectionParams = SaveBenchLibrary();
    services.Module = &module;
    TDataEnterUpdateThread worker(model, list, services);
    worker.start();
    worker.wait();
    if (!worker.Error().isEmpty() || !worker.Committed())
      state.SkipWithError(qPrintable(worker.Error()));
  }
  state.SetItemsProcessed(state.iterations() * qint64(list.Count()));
}

void BM_BareCachesAndRows(benchmark::State &state)
{
  PrepareSaveCorpus();
  const QString caches = g_saveScratch->path() + QStringLiteral("/bare/");
  QDir().mkpath(caches);
  const TToolFileList list = SaveBenchList(caches);
  using TSetter = void (TQWJAudioFile::*)(const QString &);
  const TSetter setters[] = {&TQWJAudioFile::SetTitle, &TQWJAudioFile::SetArtist, &TQWJAudioFile::SetAlbum,
                             &TQWJAudioFile::SetGenre};
  for (auto _ : state) {
    TAdoConnection con(SaveBenchLibrary());
    con.Open();
    con.BeginTrans();
    for (int r = 0; r < list.Count(); ++r) {
      TQWJAudioFile af;
      af.LoadFromFile(list.GetFilename(r));
      af.RemapTagContentsToID3v2();
      QVariantList values;
      for (int k = 0; k < 4; ++k) {
        values << SaveValue(k, r, state.iterations());
        (af.*setters[k])(values.back().toString());
      }
      af.SaveID3v2CacheAsFile(list.GetID3v2CacheFilename(r));
      values << list.GetDatabaseID(r);
      con.Execute(QStringLiteral("UPDATE tblDetail SET title = ?, artist = ?, album = ?, genre = ? WHERE detail_id = ?"),
                  values);
    }
    con.CommitTrans();
  }
  state.SetItemsProcessed(state.iterations() * qint64(list.Count()));
}

BENCHMARK(BM_BareCachesAndRows)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_GridSave)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
  return bench::RunCorpusBenchmarks(argc, argv, g_saveCorpus, g_savePerFormat, 250, [] { g_saveScratch.reset(); });
}
