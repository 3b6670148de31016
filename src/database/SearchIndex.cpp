#include "database/SearchIndex.h"

#include "platform/ado/AdoConnection.h"

namespace tavrin::searchindex {

namespace {

const QString kTable = QStringLiteral("tblDetailSearch");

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
  if (connection.Engine() != TAdoEngine::Sqlite)
    return;
  if (connection.Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = ?"), {kTable}).toInt() > 0)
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
  TAdoTransaction transaction(connection);
  connection.Execute(QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(%2, content='tblDetail', "
                                    "content_rowid='Detail_ID', tokenize='trigram')")
                         .arg(kTable, columns));
  connection.Execute(QStringLiteral("CREATE TRIGGER tblDetailSearch_ai AFTER INSERT ON tblDetail BEGIN %1 END")
                         .arg(insert));
  connection.Execute(QStringLiteral("CREATE TRIGGER tblDetailSearch_ad AFTER DELETE ON tblDetail BEGIN %1 END")
                         .arg(remove));
  connection.Execute(QStringLiteral("CREATE TRIGGER tblDetailSearch_au AFTER UPDATE ON tblDetail BEGIN %1 %2 END")
                         .arg(remove, insert));
  connection.Execute(QStringLiteral("INSERT INTO %1 (%1) VALUES ('rebuild')").arg(kTable));
  transaction.Commit();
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
