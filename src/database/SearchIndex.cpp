#include "database/SearchIndex.h"

#include "platform/ado/AdoConnection.h"

namespace tavrin::searchindex {

namespace {

const QString kTable = QStringLiteral("tblDetailSearch");
const QString kInsertTrigger = QStringLiteral("tblDetailSearch_ai");
const QString kDeleteTrigger = QStringLiteral("tblDetailSearch_ad");
const QString kUpdateTrigger = QStringLiteral("tblDetailSearch_au");

bool IsAsciiRun(const QString &run)
{
  for (const QChar c : run)
    if (c.unicode() >= 0x80)
      return false;
  return true;
}

} // namespace

const QStringList &Columns()
{
  static const QStringList columns = {
      QStringLiteral("path"),          QStringLiteral("filename"),      QStringLiteral("artist"),
      QStringLiteral("title"),         QStringLiteral("subtitle"),      QStringLiteral("album"),
      QStringLiteral("remix"),         QStringLiteral("genre"),         QStringLiteral("tempo"),
      QStringLiteral("mood"),          QStringLiteral("preference"),    QStringLiteral("situation"),
      QStringLiteral("artistsortorder"), QStringLiteral("titlesortorder"), QStringLiteral("albumsortorder"),
      QStringLiteral("comment"),       QStringLiteral("composer"),      QStringLiteral("copyright"),
      QStringLiteral("encoded_by"),    QStringLiteral("produced"),      QStringLiteral("publisher"),
      QStringLiteral("software_settings"), QStringLiteral("AlbumSubtitle"), QStringLiteral("lang"),
      QStringLiteral("org_artist"),    QStringLiteral("org_title"),     QStringLiteral("org_lyricist"),
      QStringLiteral("band_orch"),     QStringLiteral("conductor"),     QStringLiteral("PartOfSeries"),
      QStringLiteral("AlbumArtist"),   QStringLiteral("grouping"),      QStringLiteral("catalog_id"),
      QStringLiteral("relyear"),       QStringLiteral("recyear")};
  return columns;
}

void Ensure(TAdoConnection &connection)
{
  // MariaDB's FULLTEXT matches whole words (and has no n-gram parser), so it cannot narrow a search for a part
  // of a word without losing rows: there the scan stays.
  if (connection.Engine() != TAdoEngine::Sqlite)
    return;
  const auto exists = [&](const QString &name) {
    return connection.Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = ?"), {name}).toInt() > 0;
  };
  const bool table = exists(kTable);
  // Rebuilding tblDetail (upgrades, collations) drops its triggers with it; the index is then stale.
  if (table && exists(kInsertTrigger) && exists(kDeleteTrigger) && exists(kUpdateTrigger))
    return;
  const QString columns = Columns().join(QStringLiteral(", "));
  QStringList newValues, oldValues;
  for (const QString &c : Columns()) {
    newValues << QStringLiteral("new.") + c;
    oldValues << QStringLiteral("old.") + c;
  }
  const QString insert = QStringLiteral("INSERT INTO %1 (rowid, %2) VALUES (new.Detail_ID, %3);")
                             .arg(kTable, columns, newValues.join(QStringLiteral(", ")));
  const QString remove = QStringLiteral("INSERT INTO %1 (%1, rowid, %2) VALUES ('delete', old.Detail_ID, %3);")
                             .arg(kTable, columns, oldValues.join(QStringLiteral(", ")));
  TAdoWriteScope transaction(connection);  // inside the schema's own transaction when it makes the tables
  if (!table)
    connection.Execute(QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(%2, content='tblDetail', "
                                      "content_rowid='Detail_ID', tokenize='trigram')")
                           .arg(kTable, columns));
  for (const QString &trigger : {kInsertTrigger, kDeleteTrigger, kUpdateTrigger})
    connection.Execute(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(trigger));
  connection.Execute(QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON tblDetail BEGIN %2 END").arg(kInsertTrigger, insert));
  connection.Execute(QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON tblDetail BEGIN %2 END").arg(kDeleteTrigger, remove));
  // Only changes of the searched columns touch the index: play counts, ratings and dates go by.
  connection.Execute(QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON tblDetail BEGIN %3 %4 END")
                         .arg(kUpdateTrigger, columns, remove, insert));
  connection.Execute(QStringLiteral("INSERT INTO %1 (%1) VALUES ('rebuild')").arg(kTable));
  transaction.Commit();
}

bool Exists(TAdoConnection &connection)
{
  return connection.Engine() == TAdoEngine::Sqlite &&
         connection.Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = ?"), {kTable}).toInt() > 0;
}

TSQLCondition Candidates(const QString &word)
{
  QStringList phrases;
  QString run;
  const auto flush = [&] {
    if (run.size() >= 3 && IsAsciiRun(run))
      phrases << QLatin1Char('"') + QString(run).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    run.clear();
  };
  for (const QChar c : word) {
    if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('%') || c == QLatin1Char('_'))
      flush();
    else
      run += c;
  }
  flush();
  if (phrases.isEmpty())
    return {};
  return TSQLCondition(
      QStringLiteral("(tblDetail.Detail_ID IN (SELECT rowid FROM %1 WHERE %1 MATCH ?))").arg(kTable),
      {phrases.join(QStringLiteral(" AND "))});
}

} // namespace tavrin::searchindex
