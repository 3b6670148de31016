// A backup of a profile of about 2 GB as the backup window makes it (the database copied with SQLite's online
// backup, the artist pictures copied, the index written, everything packed by libzip at deflate level 1), beside
// Info-ZIP's "zip -1 -r" of the same tree, in the same run. Each round removes the archive it wrote, untimed.
//
// The profile (a library database of about 500 MB and 20,000 artist pictures of distinct bytes, as pictures are:
// they do not compress) is made once into TAVRIN_BENCH_CACHE (default ~/.cache/tavrin-bench)/backup-2gb.
#include "BenchCache.h"
#include "database/DatabaseSchema.h"
#include "platform/ado/AdoConnection.h"
#include "services/dbadmin/backup/BackupJob.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <chrono>
#include <cstdlib>

using namespace tavrin;

namespace {

QString BackupBenchFolder()
{
  return bench::BenchCacheFolder() + QStringLiteral("/backup-2gb");
}

// The profile made once; its folder ("Data/default.db" and "Artist Pictures/").
QString BackupBenchProfile()
{
  const QString profile = BackupBenchFolder() + QStringLiteral("/profile");
  const QString database = profile + QStringLiteral("/Data/default.db");
  const QString pictures = profile + QStringLiteral("/Artist Pictures");
  const QString done = profile + QStringLiteral("/.complete");
  if (QFileInfo::exists(done))
    return profile;
  QDir(profile).removeRecursively();
  QDir().mkpath(profile + QStringLiteral("/Data"));
  {
    TAdoConnectParams p;
    p.File = database;
    TAdoConnection con(p);
    schema::CreateSchema(con, dtAccess, schema::kCurrentMinor);
    con.Execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1100000) "
        "INSERT INTO tblDetail (path, filename, artist, title, album, songlength, bitrate, comment) "
        "SELECT printf('/home/user/Music/Artist %04d/Album %05d', i / 200, i / 12), "
        "printf('%02d Track number %d of a rather long title.mp3', i % 12 + 1, i), printf('Artist %04d', i / 200), "
        "printf('Track number %d of a rather long title', i), printf('Album %05d', i / 12), 200 + i % 300, 320, "
        "hex(randomblob(60)) FROM n"));
  }
  QRandomGenerator random(85);
  QByteArray bytes(75 * 1024, Qt::Uninitialized);
  for (int i = 0; i < 20000; ++i) {
    const QString folder = pictures + QStringLiteral("/%1").arg(QChar(u'A' + i % 26));
    if (i < 26)
      QDir().mkpath(folder);
    random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    QFile file(folder + QStringLiteral("/Artist %1.jpg").arg(i, 5, 10, QLatin1Char('0')));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
      return QString();
  }
  QFile(done).open(QIODevice::WriteOnly);
  return profile;
}

QString BackupBenchOut()
{
  const QString out = BackupBenchFolder() + QStringLiteral("/out");
  QDir(out).removeRecursively();
  QDir().mkpath(out);
  return out;
}

void BM_BackupArchive(benchmark::State &state)
{
  const QString profile = BackupBenchProfile();
  if (profile.isEmpty()) {
    state.SkipWithError("the profile could not be made");
    return;
  }
  TBackupSources sources;
  sources.UserBasePath = profile + QLatin1Char('/');
  sources.ActiveDatabase = profile + QStringLiteral("/Data/default.db");
  sources.ArtistPicturesFolder = profile + QStringLiteral("/Artist Pictures");
  TBackupOptions options;
  options.UserOptions = options.SystemFiles = options.Templates = false;
  for (auto _ : state) {
    const QString out = BackupBenchOut();
    TBackupJob job(sources, options);
    const auto start = std::chrono::steady_clock::now();
    const bool ok = job.Run(out);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!ok) {
      state.SkipWithError(job.Error().toStdString().c_str());
      return;
    }
    state.counters["MB"] = double(QFileInfo(job.ArchivePath()).size()) / (1024.0 * 1024.0);
  }
}

void BM_ZipMinusOne(benchmark::State &state)
{
  const QString profile = BackupBenchProfile();
  if (profile.isEmpty()) {
    state.SkipWithError("the profile could not be made");
    return;
  }
  for (auto _ : state) {
    const QString archive = BackupBenchOut() + QStringLiteral("/zip.zip");
    QProcess zip;
    zip.setWorkingDirectory(profile);
    const auto start = std::chrono::steady_clock::now();
    zip.start(QStringLiteral("zip"), {QStringLiteral("-1"), QStringLiteral("-r"), QStringLiteral("-q"), archive,
                                      QStringLiteral("Data"), QStringLiteral("Artist Pictures")});
    const bool ok = zip.waitForFinished(-1) && zip.exitCode() == 0;
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!ok) {
      state.SkipWithError("zip failed");
      return;
    }
    state.counters["MB"] = double(QFileInfo(archive).size()) / (1024.0 * 1024.0);
  }
}

} // namespace

BENCHMARK(BM_ZipMinusOne)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BackupArchive)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
