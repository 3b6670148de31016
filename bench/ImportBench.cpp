// Importing a 100,000-track library into an empty file database as the database window's job does it, beside a
// hand-written copy of the same tables by bound inserts in one transaction, in the same run. Each round starts
// from a fresh empty target made outside the timed part for both alike.
//
// The library is ImportBenchLibrary.h's.
#include "ImportBenchLibrary.h"
#include "services/dbadmin/import/DatabaseManagementDataModule.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>

using namespace tavrin;
using namespace tavrin::bench;

namespace {

// A fresh empty target at the current version, made outside the timed part.
QString FreshTarget()
{
  const QString target = ImportBenchFolder() + QStringLiteral("/target.db");
  for (const char *suffix : {"", "-wal", "-shm"})
    QFile::remove(target + QLatin1String(suffix));
  TAdoConnection con(FileParams(target));
  schema::CreateSchema(con, dtAccess, schema::kCurrentMinor);
  return target;
}

void BM_ImportTavrinDatabase(benchmark::State &state)
{
  const QString library = ImportBenchLibrary();
  for (auto _ : state) {
    const QString target = FreshTarget();
    const auto start = std::chrono::steady_clock::now();
    TAdoConnection con(FileParams(target));
    TDatabaseManagementDataModule module(con);
    QStringList errors;
    TImportSource source;
    source.Path = library;
    module.ImportTavrinDatabase(source, errors);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!errors.isEmpty()) {
      state.SkipWithError(errors.front().toStdString().c_str());
      return;
    }
  }
}

// The reference: each table's rows read once and written by one bound INSERT each, ids kept as they are, in one
// transaction.
void BM_BoundInsertCopy(benchmark::State &state)
{
  const QString library = ImportBenchLibrary();
  const char *const tables[] = {"tblCountries", "tblGenreStyles", "tblGenres", "tblPlaylistFolders", "tblPlaylists",
                                "tblLibraries", "tblLabels", "tblArtists", "tblAlbums", "tblArtistRelations",
                                "tblVolumes", "tblVolumePaths", "tblDetail", "tblArtist_x_Detail", "tblComments",
                                "tblLyrics", "tblHistory", "tblEntries", "tblCategories", "tblCategory_x_Detail",
                                "tblAlbumReview", "tblWebradioFolders", "tblWebradio"};
  for (auto _ : state) {
    const QString target = FreshTarget();
    const auto start = std::chrono::steady_clock::now();
    TAdoConnection source(FileParams(library)), con(FileParams(target));
    CopyByBoundInserts(source, con, tables);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

} // namespace

BENCHMARK(BM_BoundInsertCopy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ImportTavrinDatabase)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
