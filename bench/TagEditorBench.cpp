// The tag editor window ("Tags (Advanced)...") over 1,000 distinct files of the generated corpus (250 each of MP3,
// FLAC, Ogg Vorbis and MP4), offscreen, beside in the same run the editor over one file and the bare facade reads
// of the same files:
//
//   first fields   the window made, the files added, its steps registered and the first file's fields shown
//                  (1 file and 1,000 files: the goal is within 1.5x)
//   stepping       Next through every file once (each file read into the page once; with the default options a
//                  file is cached as it is left only where a derived sort order differs from its field, "The
//                  Clash" as artist or album artist); beside one bare facade read of each file (the goal is
//                  within 1.5x)
//   step floor     the least a step does beyond the read: one bare facade read of each file and its values set into
//                  the editable text fields of the page the editor shows (as loading a file sets them: value and
//                  stored value), nothing else: no other page, no pictures, no caches, no sort orders
//   apply          a title typed into the first file, locked, "Apply to All", Finish, and the tag writer until it
//                  has written every file (files only: no library rows); beside the bare facade writes of the same
//                  change (each file loaded, its title set, its tag written). The goal is within 2x. Each iteration
//                  works on fresh copies of the files, made while the clock is stopped.
//
// The corpus is made beside the program (bench-corpus/) on the first run.
#include "TagBenchCorpus.h"

#include "core/global/Z9Global.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "services/tagwrite/TagWriterQueue.h"
#include "services/tagwrite/TagFieldChange.h"
#include "tageditor/controls/QWJCombo.h"
#include "tageditor/DTEConst.h"
#include "tageditor/editor/TagEditorEditPage.h"
#include "tageditor/editor/TagEditorWizardDialog.h"
#include "tags/QWJAudioFile.h"
#include "tags/TagCacheWriters.h"
#include "tags/ThrededTagUpdateManager.h"

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QScrollArea>
#include <QTemporaryDir>

using namespace tavrin;

namespace {

const QStringList &EditorBenchFiles()
{
  static const QStringList files = [] {
    // The program's texts, as it loads them at start: the rating and popularity lists are filled from them.
    Glo()->TM()->LoadTranslation(QStringLiteral(TAVRIN_BENCH_LANGUAGE_FILE), QString());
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

void BM_EditorStepFloor(benchmark::State &state)
{
  auto w = OpenEditor(1);
  TTagEditorEditWizardPageFrame *page = w->EditPage();
  QList<TQWJCombo *> fields;
  if (page && page->ActiveTabIndex() >= 0) {
    QWidget *shown = page->Tab(page->ActiveTabIndex()).Frame();
    for (TQWJCombo *combo : shown->findChildren<TQWJCombo *>())
      if (combo->ComboBox()->isEditable())
        fields << combo;
  }
  if (fields.isEmpty()) {
    state.SkipWithError("no text fields on the page shown");
    return;
  }
  qint64 checksum = 0;
  for (auto _ : state)
    for (const QString &file : EditorBenchFiles()) {
      TQWJAudioFile f;
      f.LoadFromFile(file);
      const QString values[] = {f.Title(), f.Artist(), f.Album(), f.Genre()};
      for (int i = 0; i < fields.size(); ++i) {
        const QString &value = values[i % 4];
        fields[i]->SetDefault(value, value, false);
      }
      checksum += fields.first()->EditText().size();
    }
  benchmark::DoNotOptimize(checksum);
  state.counters["fields"] = double(fields.size());
  state.SetItemsProcessed(state.iterations() * EditorBenchFiles().size());
}

// Copies of the editor's files in a scratch folder, made anew (the clock stopped) for each iteration.
const QStringList &FreshApplyCopies()
{
  static QTemporaryDir scratch;
  static QStringList copies;
  const QStringList &files = EditorBenchFiles();
  if (copies.isEmpty())
    for (int i = 0; i < files.size(); ++i)
      copies << scratch.filePath(QStringLiteral("%1-%2").arg(i, 4, 10, QLatin1Char('0')).arg(QFileInfo(files[i]).fileName()));
  for (int i = 0; i < files.size(); ++i) {
    QFile::remove(copies[i]);
    QFile::copy(files[i], copies[i]);
  }
  return copies;
}

QString AppliedTitle(qint64 AIteration) { return AIteration % 2 ? QStringLiteral("Applied") : QStringLiteral("Given"); }

void BM_EditorApplyTitle(benchmark::State &state)
{
  qint64 written = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const QStringList &files = FreshApplyCopies();
    state.ResumeTiming();
    TTagEditorWizardDialog w(nullptr, TTagEditorWindowServices{});
    w.Ask = [](const QString &, const QString &) { return int(QMessageBox::Yes); };
    w.Inform = [](const QString &, const QString &) {};
    for (const QString &file : files)
      w.AddFileCallback(file, -1);
    w.InitSteps();
    w.resize(900, 660);
    w.StartWizard();
    auto *title = w.EditPage()->findChild<TQWJCombo *>(QStringLiteral("ctrl_cmb_zzTITL"));
    if (!title) {
      state.SkipWithError("no title field");
      break;
    }
    title->SetEditText(AppliedTitle(state.iterations()));
    title->SetLocked(true);
    w.ApplyToAll();
    while (!w.HasProcessed())
      QCoreApplication::processEvents();
    // The caller's part once the window is done: the changed files go to the tag writer.
    QEventLoop loop;
    QList<TTagSaveError> errors;
    QObject::connect(&TTagWriterQueue::Instance(), &TTagWriterQueue::RunFinished, &loop,
                     [&](const QList<TTagSaveError> &AErrors) {
                       errors = AErrors;
                       loop.quit();
                     });
    written = 0;
    for (int i = 0; i < w.FileList().Count(); ++i)
      written += w.FileList().GetModified(i) ? 1 : 0;
    TTagWriterQueue::Instance().SetShowFailures([](const QList<TTagSaveError> &) {});
    TTagWriterQueue::Instance().Start(w.FileList());
    loop.exec();
    if (!errors.isEmpty() || written != files.size())
      state.SkipWithError("a file was not written");
  }
  state.counters["files_written"] = double(written);
  state.SetItemsProcessed(state.iterations() * EditorBenchFiles().size());
}

void BM_BareFacadeWrites(benchmark::State &state)
{
  const TTagUpdateOptions options = TTagUpdateOptions::FromSession();
  for (auto _ : state) {
    state.PauseTiming();
    const QStringList &files = FreshApplyCopies();
    state.ResumeTiming();
    TTagFieldChange change;
    change.Type = tctTitle;
    change.Value = AppliedTitle(state.iterations());
    for (const QString &file : files) {
      TQWJAudioFile audio;
      TCacheWriteJob job;
      job.Filename = file;
      job.Master = &audio;
      if (!audio.LoadFromFile(file) || !TagFieldChange::SetFieldInTag(audio, change, options) ||
          !TThrededTagUpdateManager::ApplyTags(job, -1, options.UseAPE2AndID3v1, nullptr, false, nullptr)) {
        state.SkipWithError("a file could not be written");
        break;
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * EditorBenchFiles().size());
}

BENCHMARK(BM_EditorFirstFields)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorStepping)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_EditorStepFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareFacadeReads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorApplyTitle)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_BareFacadeWrites)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace
