// The file browser's read of a folder of 5,000 distinct files (625 of each of eight formats, the tag benchmarks'
// corpus): the whole read as the list does it (the walk, the rows, the reader thread, the rows handed back and
// the sort), beside the bare facade reading the same files one after the other on one thread.
#include "TagBenchCorpus.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "libraryupdate/RecursiveScan.h"
#include "tags/QWJAudioFile.h"
#include "tracklists/filebrowser/QWJAFEContainer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTreeView>

namespace {

constexpr int kFilesPerFormat = 625;

const QString &FileBrowserCorpus()
{
  static const QString folder = tavrin::bench::CorpusFolder(
      QCoreApplication::applicationDirPath() + QStringLiteral("/bench-corpus"), kFilesPerFormat);
  return folder;
}

void BM_FileBrowserRead(benchmark::State &state)
{
  QTemporaryDir columns;
  const QString columnFile = columns.path() + QStringLiteral("/FileBrowser.xml");
  tavrin::TColumnTemplateUpgradeManager::ExtractDefaultTemplate(columnFile, tavrin::cttAFE);
  QTreeView tree;
  qint64 rows = 0;
  for (auto _ : state) {
    tavrin::TQWJAFEContainer container(&tree, columnFile);
    container.SetRecurseFolders(true);
    QEventLoop loop;
    QObject::connect(&container, &tavrin::TQWJAFEContainer::ReadingFinished, &loop, &QEventLoop::quit);
    container.UpdateContents(FileBrowserCorpus(), {});
    container.AdjustNodeCount();
    loop.exec();
    rows = container.Model().Count();
  }
  state.counters["files"] = double(rows);
  state.SetItemsProcessed(state.iterations() * rows);
}

void BM_BareFacadeRead(benchmark::State &state)
{
  tavrin::TRecursiveScan scan;
  scan.AddDirectories(FileBrowserCorpus(), tavrin::TTavrinSession::GetInstance()->AllAudioFilesFilter());
  const QStringList files = scan.FileList();
  qint64 checksum = 0;
  for (auto _ : state) {
    tavrin::TQWJAudioFile facade;
    for (const QString &file : files) {
      if (!facade.LoadFromFile(file))
        continue;
      checksum += facade.Title().size() + facade.Artist().size() + facade.Album().size() + facade.CurrentTrack();
      if (const tavrin::TQWJAbstractFile *format = facade.ActiveFileClass())
        checksum += format->Duration() + format->Bitrate();
    }
  }
  benchmark::DoNotOptimize(checksum);
  state.counters["files"] = double(files.size());
  state.SetItemsProcessed(state.iterations() * files.size());
}

BENCHMARK(BM_BareFacadeRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FileBrowserRead)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
