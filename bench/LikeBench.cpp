// The file database's case-folding LIKE beside SQLite's own, on the same file in the same run: a scan of
// 2,000 distinct comments of 942 characters with the one-box search's worst patterns (many "%" before a part
// that is nowhere) and an ordinary word. The built-in LIKE is reached through a plain connection of the SQLite
// library, where our function is not registered.
#include "platform/ado/AdoConnection.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sqlite3.h>

using namespace tavrin;

namespace {

constexpr int kRows = 2000;
constexpr int kCommentLength = 942;

const char *const kPatterns[] = {"%e%e%e%zq", "%e%e%e%e%e%e%e%e%zq", "%seven green%"};

struct Database
{
  QTemporaryDir Dir;
  QString File;
  std::unique_ptr<TAdoConnection> Ours;
  sqlite3 *Plain = nullptr;

  Database()
  {
    File = Dir.path() + QStringLiteral("/like.db");
    TAdoConnectParams p;
    p.File = File;
    Ours = std::make_unique<TAdoConnection>(p);
    Ours->Execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, comment TEXT)"));
    // Comments of English-like words, each its own draw: "e" is everywhere, "zq" nowhere.
    const QStringList words = QStringLiteral("the sea never ends here where every evening we see seven green trees "
                                             "beside eleven benches and remember seasons gone")
                                  .split(QLatin1Char(' '));
    QRandomGenerator random(942);
    TAdoTransaction t(*Ours);
    for (int i = 0; i < kRows; ++i) {
      QString comment;
      while (comment.size() < kCommentLength)
        comment += words[random.bounded(int(words.size()))] + QLatin1Char(' ');
      comment.truncate(kCommentLength);
      Ours->Execute(QStringLiteral("INSERT INTO t (id, comment) VALUES (?, ?)"), {i, comment});
    }
    t.Commit();
    sqlite3_open_v2(File.toUtf8().constData(), &Plain, SQLITE_OPEN_READONLY, nullptr);
  }
  ~Database() { sqlite3_close(Plain); }
};

Database &TheDatabase()
{
  static Database d;
  return d;
}

const char *const kCount = "SELECT count(*) FROM t WHERE comment LIKE ?";

void BM_OurLike(benchmark::State &AState)
{
  Database &d = TheDatabase();
  const QString pattern = QString::fromLatin1(kPatterns[AState.range(0)]);
  qint64 found = 0;
  for (auto _ : AState)
    found = d.Ours->Scalar(QString::fromLatin1(kCount), {pattern}).toLongLong();
  AState.SetLabel(QStringLiteral("%1 (%2 rows match)").arg(pattern).arg(found).toStdString());
  AState.SetItemsProcessed(AState.iterations() * kRows);
}

void BM_SqliteBuiltInLike(benchmark::State &AState)
{
  Database &d = TheDatabase();
  const QByteArray pattern = kPatterns[AState.range(0)];
  sqlite3_stmt *st = nullptr;
  if (sqlite3_prepare_v2(d.Plain, kCount, -1, &st, nullptr) != SQLITE_OK) {
    AState.SkipWithError(sqlite3_errmsg(d.Plain));
    return;
  }
  sqlite3_bind_text(st, 1, pattern.constData(), int(pattern.size()), SQLITE_STATIC);
  qint64 found = 0;
  for (auto _ : AState) {
    if (sqlite3_step(st) == SQLITE_ROW)
      found = sqlite3_column_int64(st, 0);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  AState.SetLabel(QStringLiteral("%1 (%2 rows match)").arg(QString::fromLatin1(pattern)).arg(found).toStdString());
  AState.SetItemsProcessed(AState.iterations() * kRows);
}

BENCHMARK(BM_OurLike)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteBuiltInLike)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace
