#include "platform/ado/AdoConnection.h"
#include "platform_ado/AdoTestEngines.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

using namespace tavrin;
using namespace tavrin::test;

namespace {

QString Text(int ARow, int ASize) { return QString(ASize, QChar(u'a' + ARow % 26)) + QString::number(ARow); }

// A writer whose log goes to the file in runs: every commit is in the file when another connection of this
// process, and the sqlite3 program as another process, read the database after it, whether the transaction
// wrote a few pages, more than a run holds, or pages SQLite had to read back from the log before its commit; a
// transaction undone leaves nothing; the file is sound at the end, and the log reads as SQLite's own.
TEST(SqliteLogWrites, EveryCommitIsInTheFileBeforeAnyReaderSeesIt)
{
  TTestDatabase db(TTestEngine::Sqlite);
  TAdoConnectParams params = db.Params();
  params.LogWritesInRuns = true;
  TAdoConnection writer(params);
  TAdoConnection reader(db.Params());
  writer.Execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)"));
  writer.Execute(QStringLiteral("CREATE INDEX t_v ON t (v)"));
  // A small page cache: the big transaction spills pages into the log and reads them back before it commits.
  writer.Execute(QStringLiteral("PRAGMA cache_size = 20"));
  const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
  const auto countElsewhere = [&] {
    QProcess p;
    p.start(sqlite3, {db.Params().File, QStringLiteral("SELECT count(*) FROM t;")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed().toInt();
  };
  int rows = 0;
  const struct
  {
    const char *Stage;
    int Rows, Size;
    bool Undone;
  } transactions[] = {
      {"one row", 1, 10, false},        {"a few pages", 40, 200, false}, {"more than a run", 3000, 900, false},
      {"undone", 500, 900, true},       {"after the undone", 7, 3000, false},
  };
  for (const auto &t : transactions) {
    SCOPED_TRACE(t.Stage);
    writer.BeginTrans();
    for (int i = 0; i < t.Rows; ++i)
      writer.Execute(QStringLiteral("INSERT INTO t (v) VALUES (?)"), {Text(rows + i, t.Size)});
    if (t.Undone) {
      writer.RollbackTrans();
    } else {
      writer.CommitTrans();
      rows += t.Rows;
    }
    EXPECT_EQ(reader.Scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), rows);
    EXPECT_EQ(reader.Scalar(QStringLiteral("SELECT max(length(v)) FROM t")).toInt(),
              writer.Scalar(QStringLiteral("SELECT max(length(v)) FROM t")).toInt());
    if (!sqlite3.isEmpty())
      EXPECT_EQ(countElsewhere(), rows);
  }
  // The readers' copy and the log's pages moved into the file by a checkpoint of the other connection.
  EXPECT_EQ(reader.Scalar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")).toInt(), 0);
  writer.Execute(QStringLiteral("INSERT INTO t (v) VALUES ('after the checkpoint')"));
  EXPECT_EQ(reader.Scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), rows + 1);
  EXPECT_EQ(reader.Scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
  writer.Close();
  reader.Close();
  if (!sqlite3.isEmpty()) {
    QProcess p;
    p.start(sqlite3, {db.Params().File, QStringLiteral("PRAGMA integrity_check; SELECT count(*) FROM t;")});
    p.waitForFinished();
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("ok"), QString::number(rows + 1)}));
  }
}

} // namespace
