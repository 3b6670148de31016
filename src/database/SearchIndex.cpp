#include "database/SearchIndex.h"

#include "platform/ado/AdoConnection.h"

namespace tavrin::searchindex {

namespace {

const QString kTable = QStringLiteral("tblDetailSearch");
const QString kInsertTrigger = QStringLiteral("tblDetailSearch_ai");
const QString kDeleteTrigger = QStringLiteral("tblDetailSearch_ad");
const QString kUpdateTrigger = QStringLiteral("tblDetailSearch_au");
// The folded values, one row per track; its triggers share the index's prefix (tests and tools keep those).
const QString kFoldedTable = QStringLiteral("tblDetailFolded");
const QString kFoldedInsertTrigger = QStringLiteral("tblDetailSearch_folded_ai");
const QString kFoldedDeleteTrigger = QStringLiteral("tblDetailSearch_folded_ad");
const QString kFoldedUpdateTrigger = QStringLiteral("tblDetailSearch_folded_au");
// A random value set anew by every change of the folded values (the table's own triggers, so that no writer can
// miss it): a search holding the values in memory knows by it whether they are still the table's.
const QString kStampTable = QStringLiteral("tblDetailFoldedStamp");
const QString kStampTriggers[] = {QStringLiteral("tblDetailSearch_stamp_ai"), QStringLiteral("tblDetailSearch_stamp_ad"),
                                  QStringLiteral("tblDetailSearch_stamp_au")};
const QString kNewStamp = QStringLiteral("UPDATE tblDetailFoldedStamp SET Stamp = random()");

bool IsAsciiRun(const QString &run)
{
  for (const QChar c : run)
    if (c.unicode() >= 0x80)
      return false;
  return true;
}

QString InsertRowSql()
{
  QStringList newValues;
  for (const QString &c : Columns())
    newValues << QStringLiteral("new.") + c;
  return QStringLiteral("INSERT INTO %1 (rowid, %2) VALUES (new.Detail_ID, %3);")
      .arg(kTable, Columns().join(QStringLiteral(", ")), newValues.join(QStringLiteral(", ")));
}

QString InsertTriggerSql()
{
  return QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON tblDetail BEGIN %2 END").arg(kInsertTrigger, InsertRowSql());
}

// tavrin_fold(<row>.path, ..., <row>.recyear)
QString FoldSql(const QString &row)
{
  QStringList values;
  for (const QString &c : Columns())
    values << row + QLatin1Char('.') + c;
  return QStringLiteral("tavrin_fold(%1)").arg(values.join(QStringLiteral(", ")));
}

QString FoldedInsertTriggerSql()
{
  return QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON tblDetail BEGIN INSERT OR REPLACE INTO %2 (Detail_ID, "
                        "Folded) VALUES (new.Detail_ID, %3); END")
      .arg(kFoldedInsertTrigger, kFoldedTable, FoldSql(QStringLiteral("new")));
}

QString SchemaSql(TAdoConnection &connection, const QString &name)
{
  return connection.Scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), {name}).toString();
}

// The trigger of the stamp after an insert (0), a delete (1) or an update (2) of the folded values.
QString StampTriggerSql(int event)
{
  const char *const events[] = {"INSERT", "DELETE", "UPDATE"};
  return QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 BEGIN %4; END")
      .arg(kStampTriggers[event], QLatin1String(events[event]), kFoldedTable, kNewStamp);
}

// The stamp of the folded values and the triggers that set it: made, or made again when not as they should be.
void EnsureFoldedStamp(TAdoConnection &connection)
{
  const QString table = QStringLiteral("CREATE TABLE %1 (Stamp INTEGER NOT NULL)").arg(kStampTable);
  QStringList triggers;
  for (int i = 0; i < 3; ++i)
    triggers << StampTriggerSql(i);
  bool sound = SchemaSql(connection, kStampTable) == table &&
               connection.Scalar(QStringLiteral("SELECT count(*) FROM %1").arg(kStampTable)).toInt() == 1;
  for (int i = 0; i < 3 && sound; ++i)
    sound = SchemaSql(connection, kStampTriggers[i]) == triggers[i];
  if (sound)
    return;
  TAdoWriteScope transaction(connection);
  for (const QString &trigger : kStampTriggers)
    connection.Execute(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(trigger));
  connection.Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(kStampTable));
  connection.Execute(table);
  connection.Execute(QStringLiteral("INSERT INTO %1 (Stamp) VALUES (random())").arg(kStampTable));
  for (const QString &trigger : triggers)
    connection.Execute(trigger);
  transaction.Commit();
}

// The folded values kept with each row: made, or made again when its table or a trigger is not as it should
// be (rebuilding tblDetail drops the triggers).
void EnsureFolded(TAdoConnection &connection)
{
  const QString table = QStringLiteral("CREATE TABLE %1 (Detail_ID INTEGER PRIMARY KEY, Folded BLOB NOT NULL)")
                            .arg(kFoldedTable);
  const QString remove = QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON tblDetail BEGIN DELETE FROM %2 WHERE "
                                        "Detail_ID = old.Detail_ID; END")
                             .arg(kFoldedDeleteTrigger, kFoldedTable);
  QStringList changed;
  for (const QString &c : Columns())
    changed << QStringLiteral("old.%1 IS NOT new.%1").arg(c);
  const QString update =
      QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF Detail_ID, %2 ON tblDetail WHEN old.Detail_ID IS NOT "
                     "new.Detail_ID OR %3 BEGIN DELETE FROM %4 WHERE Detail_ID = old.Detail_ID; INSERT OR REPLACE "
                     "INTO %4 (Detail_ID, Folded) VALUES (new.Detail_ID, %5); END")
          .arg(kFoldedUpdateTrigger, Columns().join(QStringLiteral(", ")), changed.join(QStringLiteral(" OR ")),
               kFoldedTable, FoldSql(QStringLiteral("new")));
  const QString insert = FoldedInsertTriggerSql();
  if (SchemaSql(connection, kFoldedTable) == table && SchemaSql(connection, kFoldedInsertTrigger) == insert &&
      SchemaSql(connection, kFoldedDeleteTrigger) == remove && SchemaSql(connection, kFoldedUpdateTrigger) == update) {
    EnsureFoldedStamp(connection);
    return;
  }
  TAdoWriteScope transaction(connection);
  for (const QString &trigger : {kFoldedInsertTrigger, kFoldedDeleteTrigger, kFoldedUpdateTrigger})
    connection.Execute(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(trigger));
  connection.Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(kFoldedTable));
  connection.Execute(table);
  connection.Execute(insert);
  connection.Execute(remove);
  connection.Execute(update);
  connection.Execute(QStringLiteral("INSERT INTO %1 (Detail_ID, Folded) SELECT Detail_ID, %2 FROM tblDetail")
                         .arg(kFoldedTable, FoldSql(QStringLiteral("tblDetail"))));
  // Made after the rows (their triggers went with the table), with a stamp no earlier values had.
  EnsureFoldedStamp(connection);
  connection.Execute(kNewStamp);
  transaction.Commit();
}

bool TriggerExists(TAdoConnection &connection, const QString &name)
{
  return connection.Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name = ?"),
                           {name})
             .toInt() > 0;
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
  const QString columns = Columns().join(QStringLiteral(", "));
  // Row ids per trigram only (detail=none): a fifth of the positions' size and half their cost to keep; the
  // search asks for the word's trigrams, not its phrase, and the condition checks each candidate anyway.
  const QString create = QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(%2, content='tblDetail', "
                                        "content_rowid='Detail_ID', tokenize='trigram', detail=none)")
                             .arg(kTable, columns);
  // An index of another form (other columns or options) is made again.
  const QString made =
      connection.Scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), {kTable}).toString();
  const bool table = made == create;
  EnsureFolded(connection);
  // Rebuilding tblDetail (upgrades, collations) drops its triggers with it; the index is then stale.
  if (table && exists(kInsertTrigger) && exists(kDeleteTrigger) && exists(kUpdateTrigger))
    return;
  QStringList oldValues, changed;
  for (const QString &c : Columns()) {
    oldValues << QStringLiteral("old.") + c;
    changed << QStringLiteral("old.%1 IS NOT new.%1").arg(c);
  }
  const QString insert = InsertRowSql();
  const QString remove = QStringLiteral("INSERT INTO %1 (%1, rowid, %2) VALUES ('delete', old.Detail_ID, %3);")
                             .arg(kTable, columns, oldValues.join(QStringLiteral(", ")));
  TAdoWriteScope transaction(connection);  // inside the schema's own transaction when it makes the tables
  for (const QString &trigger : {kInsertTrigger, kDeleteTrigger, kUpdateTrigger})
    connection.Execute(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(trigger));
  if (!table) {
    connection.Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(kTable));
    connection.Execute(create);
  }
  connection.Execute(InsertTriggerSql());
  connection.Execute(QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON tblDetail BEGIN %2 END").arg(kDeleteTrigger, remove));
  // Only changes of the searched columns touch the index: play counts, ratings and dates go by, and so does a
  // row written again with the values it had (tokenising a row costs far more than comparing it).
  connection.Execute(QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON tblDetail WHEN %3 BEGIN %4 %5 END")
                         .arg(kUpdateTrigger, columns, changed.join(QStringLiteral(" OR ")), remove, insert));
  connection.Execute(QStringLiteral("INSERT INTO %1 (%1) VALUES ('rebuild')").arg(kTable));
  transaction.Commit();
}

bool Exists(TAdoConnection &connection)
{
  return connection.Engine() == TAdoEngine::Sqlite &&
         connection.Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = ?"), {kTable}).toInt() > 0;
}

TInsertBatch::TInsertBatch(TAdoConnection &connection) : FConnection(connection)
{
  if (!Exists(connection))
    return;
  FActive = TriggerExists(connection, kInsertTrigger);
  FFoldedActive = TriggerExists(connection, kFoldedInsertTrigger);
  if (!FActive && !FFoldedActive)
    return;
  FLastBefore = connection.Scalar(QStringLiteral("SELECT coalesce(max(Detail_ID), 0) FROM tblDetail")).toLongLong();
  if (FActive)
    connection.Execute(QStringLiteral("DROP TRIGGER %1").arg(kInsertTrigger));
  if (FFoldedActive) {
    connection.Execute(QStringLiteral("DROP TRIGGER %1").arg(kFoldedInsertTrigger));
    // One new stamp at the end rather than one for every row.
    FStampActive = TriggerExists(connection, kStampTriggers[0]);
    if (FStampActive)
      connection.Execute(QStringLiteral("DROP TRIGGER %1").arg(kStampTriggers[0]));
  }
}

void TInsertBatch::Finish()
{
  // A new row's id is above every id before it (AUTOINCREMENT), and this transaction is the only writer: the
  // rows above the largest id from before are exactly the batch's (a group undone took its rows along).
  if (FActive) {
    FActive = false;
    FConnection.Execute(
        QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT Detail_ID, %2 FROM tblDetail WHERE Detail_ID > ?")
            .arg(kTable, Columns().join(QStringLiteral(", "))),
        {FLastBefore});
    FConnection.Execute(InsertTriggerSql());
  }
  if (FFoldedActive) {
    FFoldedActive = false;
    FConnection.Execute(QStringLiteral("INSERT OR REPLACE INTO %1 (Detail_ID, Folded) SELECT Detail_ID, %2 FROM "
                                       "tblDetail WHERE Detail_ID > ?")
                            .arg(kFoldedTable, FoldSql(QStringLiteral("tblDetail"))),
                        {FLastBefore});
    FConnection.Execute(FoldedInsertTriggerSql());
  }
  if (FStampActive) {
    FStampActive = false;
    FConnection.Execute(kNewStamp);
    FConnection.Execute(StampTriggerSql(0));
  }
}

TSQLCondition Candidates(const QString &word)
{
  QStringList trigrams;
  QString run;
  const auto flush = [&] {
    if (run.size() >= 3 && IsAsciiRun(run))
      for (qsizetype i = 0; i + 3 <= run.size(); ++i) {
        const QString trigram =
            QLatin1Char('"') + run.mid(i, 3).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        if (!trigrams.contains(trigram))
          trigrams << trigram;
      }
    run.clear();
  };
  for (const QChar c : word) {
    // FTS5 reads a query string only up to a NUL, and a quoted trigram cut there is "unterminated".
    if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('%') || c == QLatin1Char('_') || c.isNull())
      flush();
    else
      run += c;
  }
  flush();
  if (trigrams.isEmpty())
    return {};
  return TSQLCondition(
      QStringLiteral("(tblDetail.Detail_ID IN (SELECT rowid FROM %1 WHERE %1 MATCH ?))").arg(kTable),
      {trigrams.join(QStringLiteral(" AND "))});
}

TSQLCondition FoldedMatch(const QString &likePattern)
{
  // The stamp is read in the statement's own snapshot, with the rows the list reads.
  return TSQLCondition(
      QStringLiteral("(tblDetail.Detail_ID IN (SELECT id FROM tavrin_search_ids(?, (SELECT Stamp FROM %1))))")
          .arg(kStampTable),
      {likePattern});
}

} // namespace tavrin::searchindex
