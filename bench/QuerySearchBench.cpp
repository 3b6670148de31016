// The one-box search over a generated library of 100,000 tracks: the all-fields search, from the condition
// to the detail ids, on the file database and on MariaDB (when the test command's server is there), beside a
// hand-written scan of the same columns and a two-letter word.
//
// The library is deterministic: titles, artists, albums and comments are drawn from Latin, Cyrillic and CJK
// word lists with a fixed seed; the word "kvasa" stands in about 0.5 % of the tracks.

#include "database/DatabaseSchema.h"
#include "database/SearchIndex.h"
#include "platform/ado/AdoConnection.h"
#include "query/SQLSearchManager.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cstdlib>

using namespace tavrin;

namespace {

constexpr int kTracks = 100000;

const QStringList kWords = {
    QStringLiteral("love"),   QStringLiteral("night"),  QStringLiteral("river"),  QStringLiteral("blue"),
    QStringLiteral("heart"),  QStringLiteral("stone"),  QStringLiteral("dance"),  QStringLiteral("city"),
    QStringLiteral("summer"), QStringLiteral("ghost"),  QStringLiteral("fire"),   QStringLiteral("dream"),
    QStringLiteral("ночь"),   QStringLiteral("река"),   QStringLiteral("сердце"), QStringLiteral("Лето"),
    QStringLiteral("東京"),   QStringLiteral("夜"),     QStringLiteral("桜"),     QStringLiteral("Straße"),
    QStringLiteral("Émile"),  QStringLiteral("café"),   QStringLiteral("Ørsted"), QStringLiteral("song")};

QString Phrase(QRandomGenerator &rng, int words)
{
  QStringList parts;
  for (int i = 0; i < words; ++i)
    parts << kWords[int(rng.bounded(quint32(kWords.size())))];
  return parts.join(QLatin1Char(' '));
}

void Fill(TAdoConnection &c, TDatabaseType engine)
{
  schema::CreateSchema(c, engine, schema::kCurrentMinor);
  c.Execute(QStringLiteral("INSERT INTO tblLibraries (Library_ID, LibraryName) VALUES (1, 'Main')"));
  c.Execute(QStringLiteral("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName) VALUES (1, 1, 'Disc')"));
  QRandomGenerator rng(20261217);
  const QStringList columns = {"Detail_ID", "Volume_ID", "path", "filename", "artist", "title", "album",
                               "genre", "comment", "publisher", "recyear", "relyear", "songlength"};
  const int perStatement = 200;
  TAdoTransaction transaction(c);
  for (int first = 1; first <= kTracks; first += perStatement) {
    QStringList rows;
    QVariantList values;
    for (int id = first; id < first + perStatement && id <= kTracks; ++id) {
      QStringList marks;
      for (int k = 0; k < columns.size(); ++k)
        marks << QStringLiteral("?");
      rows << QLatin1Char('(') + marks.join(',') + QLatin1Char(')');
      const bool hit = rng.bounded(200) == 0;  // about 0.5 %
      const QString artist = Phrase(rng, 2);
      values << id << 1 << QStringLiteral("/music/%1/%2").arg(artist, Phrase(rng, 1))
             << QStringLiteral("%1 - %2.mp3").arg(id).arg(Phrase(rng, 2)) << artist
             << (hit ? Phrase(rng, 1) + QStringLiteral(" Kvasa ") + Phrase(rng, 1) : Phrase(rng, 3))
             << Phrase(rng, 2) << Phrase(rng, 1) << Phrase(rng, 4) << Phrase(rng, 1)
             << int(1950 + rng.bounded(75)) << int(1950 + rng.bounded(75)) << int(rng.bounded(600));
    }
    c.Execute(QStringLiteral("INSERT INTO tblDetail (%1) VALUES %2").arg(columns.join(','), rows.join(',')), values);
  }
  transaction.Commit();
}

// The file database, made once and kept between runs.
TAdoConnection &FileDatabase()
{
  static TAdoConnection *c = [] {
    const QString path = QDir::tempPath() + QStringLiteral("/tavrin-bench-search-v1.db");
    const bool exists = QFile::exists(path);
    TAdoConnectParams p;
    p.File = path;
    auto *con = new TAdoConnection(p);
    if (!exists)
      Fill(*con, dtAccess);
    return con;
  }();
  return *c;
}

TAdoConnection *MariaDatabase()
{
  static TAdoConnection *c = []() -> TAdoConnection * {
    if (!std::getenv("TAVRIN_TEST_MYSQL_HOST") || !std::getenv("TAVRIN_TEST_MYSQL_PORT"))
      return nullptr;
    TAdoConnectParams p;
    p.Engine = TAdoEngine::MySql;
    p.Host = QString::fromLocal8Bit(std::getenv("TAVRIN_TEST_MYSQL_HOST"));
    p.Port = QString::fromLocal8Bit(std::getenv("TAVRIN_TEST_MYSQL_PORT")).toInt();
    p.User = QString::fromLocal8Bit(std::getenv("TAVRIN_TEST_MYSQL_USER"));
    p.Password.Set(QString::fromLocal8Bit(std::getenv("TAVRIN_TEST_MYSQL_PASSWORD")));
    {
      TAdoConnection server(p);
      server.Execute(QStringLiteral("DROP DATABASE IF EXISTS tavrin_bench_search"));
      server.Execute(QStringLiteral("CREATE DATABASE tavrin_bench_search CHARACTER SET utf8mb4"));
    }
    p.Database = QStringLiteral("tavrin_bench_search");
    auto *con = new TAdoConnection(p);
    Fill(*con, dtMySQL);
    return con;
  }();
  return c;
}

qint64 RunSearch(TAdoConnection &c, TDatabaseType engine, const QString &term, bool index = false)
{
  const TSQLCondition where =
      TSQLSearchManager::GetSQLQuery(engine, sstAll, term, sslaUndefined, false, {}, {}, index);
  auto rs = c.Query(QStringLiteral("SELECT tblDetail.Detail_ID FROM tblDetail WHERE ") + where.SQL, where.Values);
  return rs->RecordCount();
}

void BM_SearchAll_File(benchmark::State &state)
{
  TAdoConnection &c = FileDatabase();
  qint64 found = 0;
  for (auto _ : state)
    found = RunSearch(c, dtAccess, QStringLiteral("kvasa"));
  state.counters["tracks"] = double(found);
}

// The same search narrowed by the trigram index first (made once, kept by triggers).
void BM_SearchAll_File_Index(benchmark::State &state)
{
  TAdoConnection &c = FileDatabase();
  searchindex::Ensure(c);
  qint64 found = 0;
  for (auto _ : state)
    found = RunSearch(c, dtAccess, QStringLiteral("kvasa"), true);
  state.counters["tracks"] = double(found);
}

void BM_SearchAll_File_TwoLetters(benchmark::State &state)
{
  TAdoConnection &c = FileDatabase();
  qint64 found = 0;
  for (auto _ : state)
    found = RunSearch(c, dtAccess, QStringLiteral("ov"));
  state.counters["tracks"] = double(found);
}

// The reference: the same columns scanned by a hand-written statement with SQLite's own functions
// (instr over lower(), which folds ASCII only).
void BM_PlainScan_File(benchmark::State &state)
{
  TAdoConnection &c = FileDatabase();
  QStringList tests;
  for (const QString &column : TSQLSearchManager::AllColumns())
    tests << QStringLiteral("instr(lower(%1), ?1) > 0").arg(column);
  const QString sql = QStringLiteral("SELECT Detail_ID FROM tblDetail WHERE ") + tests.join(QStringLiteral(" OR "));
  qint64 found = 0;
  for (auto _ : state)
    found = c.Query(sql, {QStringLiteral("kvasa")})->RecordCount();
  state.counters["tracks"] = double(found);
}

void BM_SearchAll_MariaDb(benchmark::State &state)
{
  TAdoConnection *c = MariaDatabase();
  if (c == nullptr) {
    state.SkipWithError("no MariaDB server: TAVRIN_TEST_MYSQL_HOST and _PORT are not set");
    return;
  }
  qint64 found = 0;
  for (auto _ : state)
    found = RunSearch(*c, dtMySQL, QStringLiteral("kvasa"));
  state.counters["tracks"] = double(found);
}

BENCHMARK(BM_SearchAll_File)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchAll_File_Index)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchAll_File_TwoLetters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainScan_File)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchAll_MariaDb)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
