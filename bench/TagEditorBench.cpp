// The tag editor window ("Tags (Advanced)...") over 1,000 distinct files of the generated corpus (250 each of MP3,
// FLAC, Ogg Vorbis and MP4), offscreen, beside in the same run the editor over one file and the bare facade reads
// of the same files:
//
//   first fields   the window made, the files added, its steps registered and the first file's fields shown
//                  (1 file and 1,000 files: the goal is within 1.5x)
//   stepping       Next through every file once (each file read into the page once; with the default options the
//                  derived sort orders differ from the files', so each file's caches are written as it is left);
//                  beside one bare facade read of each file (the goal is within 1.5x)
//
// The corpus is made beside the program (bench-corpus/) on the first run.
#include "TagBenchCorpus.h"

#include "tageditor/editor/TagEditorWizardDialog.h"
#include "tags/QWJAudioFile.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>

using namespace tavrin;

namespace {

const QStringList &EditorBenchFiles()
{
  static const QStringList files = [] {
    QStringList list;
    const QString folder =
        bench::CorpusFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/bench-corpus"), 250);
    for (const char *format : {"mp3", "flac", "ogg", "m4a"}) {
      const QDir dir(folder + QLatin1Char('/') + QLatin1String(format));
      for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
        list << dir.filePath(name);
    }
    return list;
  }();
  return files;
}

std::unique_ptr<TTagEditorWizardDialog> OpenEditor(int ACount)
{
  auto w = std::make_unique<TTagEditorWizardDialog>(nullptr, TTagEditorWindowServices{});
  w->Ask = [](const QString &, const QString &) { return int(QMessageBox::Yes); };
  w->Inform = [](const QString &, const QString &) {};
  const QStringList &files = EditorBenchFiles();
  for (int i = 0; i < ACount && i < files.size(); ++i)
    w->AddFileCallback(files[i], i + 1);
  w->InitSteps();
  w->resize(900, 660);
  w->StartWizard();
  return w;
}

void BM_EditorFirstFields(benchmark::State &state)
{
  const int count = int(state.range(0));
  for (auto _ : state) {
    auto w = OpenEditor(count);
    benchmark::DoNotOptimize(w->CurrentFilename());
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
}

void BM_EditorStepping(benchmark::State &state)
{
  const int count = int(EditorBenchFiles().size());
  for (auto _ : state) {
    state.PauseTiming();
    auto w = OpenEditor(count);
    state.ResumeTiming();
    // Next on every file but the last: the last would finish the run.
    for (int i = 1; i < count; ++i)
      w->Next();
    benchmark::DoNotOptimize(w->CurrentFilename());
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_BareFacadeReads(benchmark::State &state)
{
  qint64 checksum = 0;
  for (auto _ : state)
    for (const QString &file : EditorBenchFiles()) {
      TQWJAudioFile f;
      f.LoadFromFile(file);
      checksum += f.Title().size() + f.Artist().size() + f.Album().size();
    }
  benchmark::DoNotOptimize(checksum);
  state.SetItemsProcessed(state.iterations() * EditorBenchFiles().size());
}

BENCHMARK(BM_EditorFirstFields)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorStepping)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_BareFacadeReads)->Unit(benchmark::kMillisecond);

} // namespace
