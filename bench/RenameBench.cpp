// Renaming 10,000 files with their library rows (SQLite), in rename mode (new names in their folders) and in
// move mode (into new folders on the same file system), beside bare rename(2) of the same names in the same run;
// and the preview alone (the names composed from cached tracks, as the rename window does). Each iteration moves
// every file from one layout to the other; the next iteration moves it back.
#include "core/helpers/KVXTrack.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseSchema.h"
#include "platform/ado/AdoConnection.h"
#include "services/rename/ParseObject.h"
#include "services/rename/RenamePreview.h"
#include "services/rename/RenameRunner.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

using namespace tavrin;

namespace {

constexpr int kFiles = 10000;

struct TRenameCorpus
{
  QTemporaryDir Dir;
  TAdoConnectParams Params;
  std::unique_ptr<TAdoConnection> Con;
  std::vector<QString> A, B;        // the two layouts of rename mode
  std::vector<QString> MoveB;       // move mode's second layout, in folders of their own
  std::vector<TKVXTrack> Tracks;

  TRenameCorpus()
  {
    // The rename field names come from the native language file, as in the program.
    auto *translation = new TTavrinTranslationEngine;
    translation->LoadTranslation(QStringLiteral(TAVRIN_SOURCE_DIR "/resources/Languages/native.xml"), QString());
    TTavrinTranslationEngine::SetInstance(translation);
    const QString root = Dir.path();
    Params.File = root + QStringLiteral("/library.db");
    Con = std::make_unique<TAdoConnection>(Params);
    schema::CreateSchema(*Con, schema::EngineOf(*Con), schema::kCurrentMinor);
    Con->Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName) VALUES ('Lib')"));
    Con->Execute(QStringLiteral("INSERT INTO tblVolumes (Library_ID, VolumeName) VALUES (1, 'Vol')"));
    TAdoTransaction transaction(*Con);
    for (int i = 0; i < kFiles; ++i) {
      const QString folder = root + QStringLiteral("/in/%1").arg(i / 20);
      QDir().mkpath(folder);
      A.push_back(folder + QStringLiteral("/track %1.mp3").arg(i));
      B.push_back(folder + QStringLiteral("/%1 - Title %2.mp3").arg(i % 20 + 1, 2, 10, QLatin1Char('0')).arg(i));
      MoveB.push_back(root + QStringLiteral("/out/Artist %1/Album %2/%3 - Title %4.mp3").arg(i / 400).arg(i / 20).arg(i % 20 + 1).arg(i));
      QFile f(A.back());
      f.open(QIODevice::WriteOnly);
      f.write("audio " + QByteArray::number(i));
      Con->Execute(QStringLiteral("INSERT INTO tblDetail (detail_id, volume_id, path, filename) VALUES (?, 1, ?, ?)"),
                   {i + 1, folder, QStringLiteral("track %1.mp3").arg(i)});
      TKVXTrack t;
      t.SetArtist(QStringLiteral("Artist %1").arg(i / 400));
      t.SetAlbum(QStringLiteral("Album %1").arg(i / 20));
      t.SetTitle(QStringLiteral("Title %1").arg(i));
      t.CurrentTrack = i % 20 + 1;
      Tracks.push_back(t);
    }
    transaction.Commit();
  }
};

TRenameCorpus &Corpus()
{
  static TRenameCorpus corpus;
  return corpus;
}

void RunBetween(benchmark::State &AState, const std::vector<QString> &AFrom, const std::vector<QString> &ATo, bool ARows)
{
  TRenameCorpus &c = Corpus();
  TRenameRunOptions options;
  options.JournalFile = c.Dir.path() + QStringLiteral("/intent.txt");
  bool forth = true;
  for (auto _ : AState) {
    std::vector<TRenameJobItem> items;
    items.reserve(kFiles);
    for (int i = 0; i < kFiles; ++i)
      items.push_back({forth ? AFrom[size_t(i)] : ATo[size_t(i)], forth ? ATo[size_t(i)] : AFrom[size_t(i)], ARows ? i + 1 : -1});
    TRenameRunner::Run(items, ARows ? c.Con.get() : nullptr, options);
    for (const TRenameJobItem &item : items)
      if (!item.Modified) {
        AState.SkipWithError("a file was not renamed");
        return;
      }
    forth = !forth;
  }
  if (!forth) // back to the first layout for the next benchmark
  {
    std::vector<TRenameJobItem> items;
    for (int i = 0; i < kFiles; ++i)
      items.push_back({ATo[size_t(i)], AFrom[size_t(i)], ARows ? i + 1 : -1});
    TRenameRunner::Run(items, ARows ? c.Con.get() : nullptr, options);
  }
  AState.SetItemsProcessed(AState.iterations() * kFiles);
}

void BM_BareRename(benchmark::State &AState)
{
  TRenameCorpus &c = Corpus();
  std::vector<QByteArray> a, b;
  for (int i = 0; i < kFiles; ++i) {
    a.push_back(QFile::encodeName(c.A[size_t(i)]));
    b.push_back(QFile::encodeName(c.B[size_t(i)]));
  }
  bool forth = true;
  for (auto _ : AState) {
    for (int i = 0; i < kFiles; ++i)
      if (std::rename((forth ? a : b)[size_t(i)].constData(), (forth ? b : a)[size_t(i)].constData()) != 0) {
        AState.SkipWithError("rename failed");
        return;
      }
    forth = !forth;
  }
  if (!forth)
    for (int i = 0; i < kFiles; ++i)
      std::rename(b[size_t(i)].constData(), a[size_t(i)].constData());
  AState.SetItemsProcessed(AState.iterations() * kFiles);
}

void BM_RenameModeWithRows(benchmark::State &AState) { RunBetween(AState, Corpus().A, Corpus().B, true); }

void BM_MoveModeWithRows(benchmark::State &AState) { RunBetween(AState, Corpus().A, Corpus().MoveB, true); }

// The file side alone (intent records, renames, folder syncs), to tell it from the rows' upkeep.
void BM_RenameModeFilesOnly(benchmark::State &AState) { RunBetween(AState, Corpus().A, Corpus().B, false); }

void BM_PreviewFromCachedTracks(benchmark::State &AState)
{
  TRenameCorpus &c = Corpus();
  TFRW_Template t;
  const auto field = [](const char *AName, const char *APrefix, int APadding) {
    TFRW_Field f;
    f.Name = QLatin1String(AName);
    f.Prefix = QLatin1String(APrefix);
    f.PaddingLength = APadding;
    return f;
  };
  t.DirFields[0].Field[0] = field("Artist", "", 0);
  t.DirFields[1].Field[0] = field("Album", "", 0);
  t.FileFields.Field[0] = field("Current Track", "", 1);
  t.FileFields.Field[1] = field("Title", " - ", 0);
  t.DestinationDir = c.Dir.path() + QStringLiteral("/out");
  t.RenameMode = rmRenameAndMove;
  std::vector<TRenameSource> sources;
  for (int i = 0; i < kFiles; ++i)
    sources.push_back({c.A[size_t(i)], i + 1, &c.Tracks[size_t(i)]});
  TParseObject parser; // after the corpus: the field names are loaded
  parser.LoadCharacterReplacements(c.Dir.path() + QStringLiteral("/none.xml"));
  for (auto _ : AState) {
    const std::vector<TRenamePreviewItem> rows = TRenamePreview::CalculateNames(sources, t, parser);
    if (rows.size() != size_t(kFiles) || rows.front().Unrenamable) {
      AState.SkipWithError("the preview lost files");
      return;
    }
    benchmark::DoNotOptimize(rows.data());
  }
  AState.SetItemsProcessed(AState.iterations() * kFiles);
}

} // namespace

BENCHMARK(BM_BareRename)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RenameModeWithRows)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MoveModeWithRows)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RenameModeFilesOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PreviewFromCachedTracks)->Unit(benchmark::kMillisecond);
