// The navigation commands over the query engine's library of 100,000 tracks:
// - "Find similar artists" from the selected track, through the action to the last cast on the browser event
//   manager, beside the bare SELECTs of its two look-ups (first artist, artist id) on the same connection;
// - the "Browse && Search" menu of the track lists made and first shown;
// - 10,000 selected files (real files on disk) into the tools' file list, beside copying the same names and ids
//   beside asking whether each of them exists, and beside the list's work with the existence already known.

#include "BenchCorpus.h"
#include "BenchSettings.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseCommandHelper.h"
#include "database/SQLLike.h"
#include "foundation/QWJClassHelperBase.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/CrossNavigationMenus.h"
#include "shell/commands/NavigationSources.h"
#include "tags/ToolFileList.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>

using namespace tavrin;
using namespace tavrin::bench;

namespace {

TAdoConnection &Library()
{
  static TAdoConnection *con = [] {
    TAdoConnectParams p;
    p.File = QDir::tempPath() + QStringLiteral("/tavrin-bench-navigation-v1.db");
    return OpenFileLibraryWithArtists(p);
  }();
  return *con;
}

// The library list's selection: a track of the generated library; the look-ups are the real ones.
struct SelectedTrackSources : TNavigationSources
{
  TKVXTrack Track;
  std::optional<TKVXTrack> SelectedTrack() const override { return Track; }
};

// Counts the casts of the browser event manager; the find-more request is the last one.
struct LastCast : ITavrinEventListener
{
  int Count = 0;
  QString ListenerUniqueID() const override { return QStringLiteral("bench-last-cast"); }
  void OnTavrinEvent(TTavrinEvent, const QVariant &AValue, QObject *) override
  {
    benchmark::DoNotOptimize(AValue);
    ++Count;
  }
};

QString ArtistOf(int ADetailID)
{
  return Library().Scalar(QStringLiteral("SELECT artist FROM tblDetail WHERE Detail_ID = ?"), {ADetailID}).toString();
}

void BM_FindSimilarArtists(benchmark::State &state)
{
  TAdoConnection &c = Library();
  TDatabaseCommandHelper::SetMainConnection(&c);
  auto sources = std::make_unique<SelectedTrackSources>();
  SelectedTrackSources *src = sources.get();
  SetNavigationSources(std::move(sources));
  LastCast listener;
  BrowserEventManager().RegisterListener(&listener);
  {
    TActionDataModule actions(nullptr);
    QAction *action = actions.FindAction(QStringLiteral("FindSimiliarArtistsAction"));
    int id = 1;
    for (auto _ : state) {
      state.PauseTiming();
      src->Track.ID = id;
      src->Track.SetArtist(ArtistOf(id));
      id = (id + 7919) % kTracks + 1;
      state.ResumeTiming();
      action->trigger();
    }
    if (listener.Count != int(state.iterations()))
    {
      static std::string message;
      message = QStringLiteral("%1 casts in %2 runs").arg(listener.Count).arg(state.iterations()).toStdString();
      state.SkipWithError(message.c_str());
    }
  }
  BrowserEventManager().UnregisterListener(listener.ListenerUniqueID());
  SetNavigationSources(nullptr);
  TDatabaseCommandHelper::SetMainConnection(nullptr);
}

// The reference: the command's two look-ups by hand, for the same tracks: the track's first artist, then that
// artist's id (the statements TNavigationSources runs).
void BM_BareArtistLookups(benchmark::State &state)
{
  TAdoConnection &c = Library();
  const QString first = QStringLiteral("SELECT artist FROM tblArtist_x_Detail WHERE (Detail_ID = ?) AND (OrderNumber = 1)");
  const QString byName = QStringLiteral("SELECT Artist_ID FROM tblArtists WHERE %1 = ?")
                             .arg(sqllike::CaseInsensitiveOperand(dtAccess, QStringLiteral("ArtistName")));
  int id = 1;
  for (auto _ : state) {
    state.PauseTiming();
    const int detail = id;
    benchmark::DoNotOptimize(ArtistOf(id));
    id = (id + 7919) % kTracks + 1;
    state.ResumeTiming();
    benchmark::DoNotOptimize(c.Scalar(byName, {c.Scalar(first, {detail})}));
  }
}

// The menu made and shown, until the window system has it on screen.
void BM_BrowseSearchMenuFirstOpen(benchmark::State &state)
{
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    {
      TActionDataModule actions(nullptr);
      QMenu *root = actions.CrossNavigation().Root(cnmTrackLists);
      root->popup(QPoint(100, 100));
      QCoreApplication::processEvents();
      state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
      if (!root->isVisible())
        state.SkipWithError("the menu was not shown");
      root->close();
      state.PauseTiming();
    }
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}

constexpr int kSelected = 10000;

// The selected files: real files, named as the library names them.
const QStringList &SelectedFiles()
{
  static QTemporaryDir *dir = new QTemporaryDir;
  static const QStringList files = [] {
    QStringList list;
    QRandomGenerator rng(20261218);
    for (int i = 1; i <= kSelected; ++i) {
      const QString name = dir->filePath(QStringLiteral("%1 - %2.mp3").arg(i).arg(Phrase(rng, 2)));
      QFile f(name);
      f.open(QIODevice::WriteOnly);
      list << name;
    }
    return list;
  }();
  return files;
}

void BM_SelectionIntoFileList(benchmark::State &state)
{
  const QStringList &files = SelectedFiles();
  for (auto _ : state) {
    TToolFileList list;
    for (int i = 0; i < files.size(); ++i)
      list.AddFile(files[i], i + 1, false);
    benchmark::DoNotOptimize(list.Count());
  }
}

// The reference: the same names and ids copied into a list of their own.
void BM_CopySelection(benchmark::State &state)
{
  const QStringList &files = SelectedFiles();
  for (auto _ : state) {
    std::vector<std::pair<QString, int>> list;
    for (int i = 0; i < files.size(); ++i)
      list.emplace_back(files[i], i + 1);
    benchmark::DoNotOptimize(list.data());
  }
}

// What the file list cannot leave out: whether each file exists at the moment it is added (a flag the tools act
// on), one look-up on disc per name.
void BM_SelectionExistence(benchmark::State &state)
{
  const QStringList &files = SelectedFiles();
  for (auto _ : state) {
    int found = 0;
    for (const QString &file : files)
      found += QFileInfo::exists(file) ? 1 : 0;
    benchmark::DoNotOptimize(found);
  }
}

// The list's own work with each file's existence already known (what a check put off to its first read, or to the
// tool's worker, would leave here): the duplicate test, the file's cache name and its entry.
void BM_SelectionIntoFileListExistenceKnown(benchmark::State &state)
{
  const QStringList &files = SelectedFiles();
  for (auto _ : state) {
    TToolFileList list;
    for (int i = 0; i < files.size(); ++i)
      if (!list.ContainsFile(files[i], i + 1))
        list.AddFileEx(QString(), files[i], TQWJClassHelperBase::GetNewGUID(), i + 1, false, true, false);
    benchmark::DoNotOptimize(list.Count());
  }
}

} // namespace

BENCHMARK(BM_FindSimilarArtists)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareArtistLookups)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BrowseSearchMenuFirstOpen)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectionIntoFileList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopySelection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectionExistence)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectionIntoFileListExistenceKnown)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir settings(QDir::tempPath() + QStringLiteral("/tavrin-bench-XXXXXX"));
  if (!StartBenchGlobal(settings))
    return 2;
  SetMessageInterceptor([](const TMessageRequest &) { return TMessageAnswer{int(mrOk), false}; });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  SetMessageInterceptor({});
  FreeGlo();
  TTavrinSession::FreeInstance();
  return 0;
}
