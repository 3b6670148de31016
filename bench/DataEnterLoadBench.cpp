// Fills the data-entry grid's rows from 1,000 distinct files (250 each of MP3, FLAC, Ogg Vorbis and MP4 from the
// generated corpus) beside the bare facade reads of the same files and fields, in the same run: in place, and as
// "Tags..." does it, read on a worker and handed to the model on this thread in batches.
// Usage: bench_data_enter_load [--corpus=FOLDER] [--files=N per format, default 250] [benchmark options]
#include "viewkit/grid/DataEnterSave.h"
#include "tags/QWJAudioFile.h"

#include "TagBenchCorpus.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>

namespace {

// Each name is a subfolder of the corpus folder that main lists, so this order is also the order
// of the formats in g_loadFiles.
const char *const kLoadFormats[] = {"mp3", "flac", "ogg", "m4a"};
// The first ten keys are tag fields and match the ten values BM_BareFacade reads, so a tag column
// added here needs its read there to keep the comparison even. The last two concern the file's
// location.
const char *const kLoadColumns[] = {"cn_title",  "cn_artist", "cn_album",        "cn_albumartist", "cn_genre",
                                    "cn_comment", "cn_composer", "cn_currenttrack", "cn_totaltracks", "cn_relyear",
                                    "cn_path",   "cn_filename"};

// Filled by main before the benchmarks run and only read by them; row i of either grid load stands
// for entry i.
QStringList g_loadFiles;

void BM_GridLoad(benchmark::State &state)
{
  tavrin::TToolFileList list;
  for (const QString &file : g_loadFiles)
    list.AddFileEx(QString(), file, QStringLiteral("c%1").arg(list.Count()), 0, false, true, false);
  std::vector<tavrin::TListColumn> columns;
  for (const char *key : kLoadColumns) {
    tavrin::TListColumn c;
    c.Key = QString::fromLatin1(key);
    c.Visible = true;
    columns.push_back(c);
  }
  for (auto _ : state) {
    tavrin::TDataEnterModel model;
    model.SetColumns(columns);
    // One empty row per file has to exist before the load, which fills rows and is given no count
    // of its own.
    model.SetRows(std::vector<tavrin::TEditNode>(size_t(g_loadFiles.size())));
    tavrin::DataEnterLoadNodesFromFileList(model, list, {});
    benchmark::DoNotOptimize(model.GetContent(u"cn_title", model.rowCount() - 1));
  }
  state.SetItemsProcessed(state.iterations() * g_loadFiles.size());
}

void BM_GridLoadOnWorker(benchmark::State &state)
{
  tavrin::TToolFileList list;
  for (const QString &file : g_loadFiles)
    list.AddFileEx(QString(), file, QStringLiteral("c%1").arg(list.Count()), 0, false, true, false);
  std::vector<tavrin::TListColumn> columns;
  for (const char *key : kLoadColumns) {
    tavrin::TListColumn c;
    c.Key = QString::fromLatin1(key);
    c.Visible = true;
    columns.push_back(c);
  }
  for (auto _ : state) {
    tavrin::TDataEnterModel model;
    model.SetColumns(columns);
    model.SetRows(std::vector<tavrin::TEditNode>(size_t(g_loadFiles.size())));
    QEventLoop loop;
    // Declared after the model and the loop, so it is destroyed before what its callback refers
    // to. AFirst is the row of a batch's first entry: with AFirst 40, entry 3 fills row 43 from
    // file 43 of the list.
    tavrin::TDataEnterLoadThread thread(
        list, {}, {}, &loop, [&](int AFirst, const std::vector<tavrin::TDataEnterLoadedTags> &ATags) {
          for (int i = 0; i < int(ATags.size()); ++i)
            tavrin::DataEnterFillNode(model, AFirst + i, list.GetFilename(AFirst + i), ATags[size_t(i)]);
        });
    // Queued, so that a worker finishing before exec() still ends the loop: the quit waits as an
    // event until the loop runs, whereas a direct quit() at that point would be lost and exec()
    // would not return.
    QObject::connect(&thread, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread.start();
    loop.exec();
    // The finished signal is emitted shortly before the thread has really ended, and destroying a
    // QThread that still runs aborts the program.
    thread.wait();
    // The last batch was posted before the thread ended.
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(model.GetContent(u"cn_title", model.rowCount() - 1));
  }
  state.SetItemsProcessed(state.iterations() * g_loadFiles.size());
}

void BM_BareFacade(benchmark::State &state)
{
  qint64 checksum = 0;
  for (auto _ : state) {
    for (const QString &file : g_loadFiles) {
      tavrin::TQWJAudioFile f;
      f.LoadFromFile(file);
      // Text counts by its length and numbers by their value; the sum only serves to make every
      // field be read.
      checksum += f.Title().size() + f.Artist().size() + f.Album().size() + f.AlbumArtist().size() +
                  f.Genre().size() + f.Comment().size() + f.Composer().size() + f.CurrentTrack() + f.TotalTrack() +
                  f.ReleaseDate().Year;
    }
  }
  benchmark::DoNotOptimize(checksum);
  state.SetItemsProcessed(state.iterations() * g_loadFiles.size());
}

} // namespace

int main(int argc, char **argv)
{
  // Made before the corpus options are parsed, so Qt has already taken its own options out of argc
  // and argv.
  QApplication app(argc, argv);
  QString root;
  int files = 0;
  std::vector<char *> rest = tavrin::bench::CorpusOptions(argc, argv, root, files, 250);
  const QString folder = tavrin::bench::CorpusFolder(root, files);
  for (const char *format : kLoadFormats) {
    const QDir dir(folder + QLatin1Char('/') + QLatin1String(format));
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
      g_loadFiles << dir.filePath(name);
  }
  // Registered here rather than by the BENCHMARK macro, once the file list is complete.
  benchmark::RegisterBenchmark("DataEnterGrid/Load", BM_GridLoad)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("DataEnterGrid/LoadOnWorker", BM_GridLoadOnWorker)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BareFacade/Read", BM_BareFacade)->Unit(benchmark::kMillisecond);
  int count = int(rest.size());
  benchmark::Initialize(&count, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
