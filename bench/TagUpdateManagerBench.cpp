// A rating and a genre given to 1,000 distinct files (250 each of MP3, FLAC, Ogg Vorbis and MP4 from the tag
// benchmarks' generated corpus) as a command gives them: TTagUpdateManagerEx makes the edits and writes the rows
// from them (the artist and genre tables refreshed once for the list), then the tag-write service writes the
// files from the same edits and updates their rows. Beside it, in the same run, the bare facade: each file loaded, the same
// change set, the tag written (no cache files, no rows). Goal: the manager's road within 2x of the bare one.
// Every iteration works on fresh copies of the corpus files, made while the clock is stopped.
// Usage: bench_tag_update_manager [--corpus=FOLDER] [--files=N per format] [benchmark options]
#include "CorpusBenchMain.h"
#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseEnvironment.h"
#include "database/DatabaseSchema.h"
#include "database/TagDetailUpdater.h"
#include "libraryupdate/ManagementDataModule.h"
#include "platform/ado/AdoConnection.h"
#include "services/tagwrite/TagFieldChange.h"
#include "services/tagwrite/TagUpdateManager.h"
#include "tags/QWJAudioFile.h"
#include "tags/TagCacheWriters.h"
#include "tags/TagUpdateServices.h"
#include "tags/ThrededTagUpdateManager.h"
#include "tags/ToolFileList.h"
#include "foundation/QWJClassHelperBase.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace tavrin;

namespace {

QString g_corpus;
int g_perFormat = 250;
std::unique_ptr<QTemporaryDir> g_scratch;
std::vector<QString> g_sources;  // corpus files
std::vector<QString> g_copies;   // the same, in the scratch folder
std::vector<int> g_ids;          // their rows

TAdoConnectParams BenchLibrary()
{
  TAdoConnectParams params;
  params.File = g_scratch->path() + QStringLiteral("/library.db");
  return params;
}

class TBenchDetailUpdaterFactory : public ITagDetailUpdaterFactory
{
public:
  std::unique_ptr<ITagDetailUpdater> Create() override { return std::make_unique<TTagDetailUpdater>(BenchLibrary()); }
};

// The files, their scratch names and their rows, once.
void PrepareUpdateCorpus()
{
  if (g_scratch)
    return;
  const QString folder = bench::CorpusFolder(g_corpus, g_perFormat);
  for (const char *ext : {"mp3", "flac", "ogg", "m4a"}) {
    int n = 0;
    for (QDirIterator it(folder, {QStringLiteral("*.") + QLatin1StringView(ext)}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext() && n < g_perFormat; ++n)
      g_sources.push_back(it.next());
  }
  std::sort(g_sources.begin(), g_sources.end());
  g_scratch = std::make_unique<QTemporaryDir>();
  DbSession().SetDatabaseType(uint8_t(dtAccess));
  DbSession().SetConnectionParams(BenchLibrary());
  TTavrinSession::GetInstance()->SetConnectionParams(BenchLibrary());
  TagUpdateServices::SetDetailUpdaterFactory(std::make_unique<TBenchDetailUpdaterFactory>());
  TAdoConnection con(BenchLibrary());
  schema::CreateSchema(con, dtAccess, schema::kCurrentMinor);
  con.Execute(QStringLiteral("INSERT INTO tblLibraries (Library_ID, LibraryName) VALUES (1, 'Main')"));
  con.Execute(QStringLiteral("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName) VALUES (1, 1, 'Disc')"));
  for (size_t i = 0; i < g_sources.size(); ++i) {
    const QString name = QStringLiteral("%1-%2").arg(i, 4, 10, QLatin1Char('0')).arg(QFileInfo(g_sources[i]).fileName());
    g_copies.push_back(g_scratch->path() + QLatin1Char('/') + name);
    con.Execute(QStringLiteral("INSERT INTO tblDetail (path, filename, mixmaster, Volume_ID) VALUES (?, ?, 0, 1)"),
                {g_scratch->path(), name});
    g_ids.push_back(int(con.LastInsertId()));
  }
}

void FreshCopies()
{
  for (size_t i = 0; i < g_sources.size(); ++i) {
    QFile::remove(g_copies[i]);
    if (!QFile::copy(g_sources[i], g_copies[i]))
      std::fprintf(stderr, "copy failed: %s\n", qPrintable(g_copies[i]));
  }
}

QVariant ChangeValue(TTagChangeType AType, qint64 AIteration)
{
  if (AType == tctRating)
    return AIteration % 2 ? 204 : 153;
  return AIteration % 2 ? QStringLiteral("Jazz") : QStringLiteral("Bebop");
}

// Edits and rows by the list manager, then the files by the tag-write service.
void BM_ManagerAndTagWriter(benchmark::State &state, TTagChangeType AType)
{
  PrepareUpdateCorpus();
  TManagementDataModule module;
  const TTagUpdateOptions options = TTagUpdateOptions::FromSession();
  qint64 written = 0;
  for (auto _ : state) {
    state.PauseTiming();
    FreshCopies();
    TToolFileList list;
    for (size_t i = 0; i < g_copies.size(); ++i)
      list.AddFile(g_copies[i], g_ids[i], false);
    state.ResumeTiming();
    TAdoConnection con(BenchLibrary());
    TTagUpdateContext context{&module, &con, {}, options};
    std::vector<TTagWriteItem> edits;
    const TTagUpdateResult result =
        TTagUpdateManagerEx::UpdateFiles(list, ChangeValue(AType, state.iterations()), AType, false, true, context, edits);
    TTagWriteService service(TTagWriteService::TSettings::FromSession(), nullptr);
    const QList<TTagSaveError> errors = TTagUpdateManagerEx::WriteFiles(edits, service);
    written = result.Count(TTagFileOutcome::Written);
    if (!errors.isEmpty() || !result.Failures().isEmpty())
      state.SkipWithError("a file failed");
  }
  state.counters["files_written"] = double(written);
  state.SetItemsProcessed(state.iterations() * qint64(g_copies.size()));
}

// The reference: each file loaded, the change set in the facade, the tag written from it.
void BM_BareFacade(benchmark::State &state, TTagChangeType AType)
{
  PrepareUpdateCorpus();
  const TTagUpdateOptions options = TTagUpdateOptions::FromSession();
  for (auto _ : state) {
    state.PauseTiming();
    FreshCopies();
    state.ResumeTiming();
    TTagFieldChange change;
    change.Type = AType;
    change.Value = ChangeValue(AType, state.iterations());
    for (const QString &file : g_copies) {
      TQWJAudioFile audio;
      if (!audio.LoadFromFile(file) || !TagFieldChange::SetFieldInTag(audio, change, options)) {
        state.SkipWithError("a file could not be changed");
        break;
      }
      TCacheWriteJob job;
      job.Filename = file;
      job.Master = &audio;
      job.CopyOriginalTags = TQWJClassHelperBase::IsFLACFile(file) && AType == tctRating;
      if (!TThrededTagUpdateManager::ApplyTags(job, -1, options.UseAPE2AndID3v1, nullptr, false, nullptr)) {
        state.SkipWithError("a file could not be written");
        break;
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * qint64(g_copies.size()));
}

BENCHMARK_CAPTURE(BM_BareFacade, Rating, tctRating)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK_CAPTURE(BM_ManagerAndTagWriter, Rating, tctRating)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK_CAPTURE(BM_BareFacade, Genre, tctGenre)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK_CAPTURE(BM_ManagerAndTagWriter, Genre, tctGenre)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
  return bench::RunCorpusBenchmarks(argc, argv, g_corpus, g_perFormat, 250, [] { g_scratch.reset(); });
}
