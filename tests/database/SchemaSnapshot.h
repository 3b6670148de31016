#pragma once

// A database's tables, columns with their declared types, indexes and foreign keys as sorted lines, read
// from the engine's own catalogue, so that two databases can be compared table by table, column by column.
#include "platform/ado/AdoConnection.h"

#include <QStringList>

namespace tavrin::test {

inline QStringList SchemaSnapshot(TAdoConnection &con)
{
  QStringList lines;
  if (con.Engine() == TAdoEngine::Sqlite) {
    QStringList tables;
    for (auto rs = con.Query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                            "'sqlite_%'"));
         !rs->Eof(); rs->MoveNext())
      tables << rs->Field(0).toString();
    for (const QString &t : tables) {
      lines << QStringLiteral("table %1").arg(t.toLower());
      // The many-argument arg() fills its places in one pass, so a "%1" inside a default value is
      // not replaced again. pk is the column's place in the primary key counted from 1, or 0
      // outside it.
      for (auto rs = con.Query(QStringLiteral("PRAGMA table_info(%1)").arg(t)); !rs->Eof(); rs->MoveNext())
        lines << QStringLiteral("column %1.%2 %3 notnull=%4 default=%5 pk=%6")
                     .arg(t.toLower(), rs->FieldByName(QStringLiteral("name")).toString().toLower(),
                          rs->FieldByName(QStringLiteral("type")).toString().toUpper(),
                          rs->FieldByName(QStringLiteral("notnull")).toString(),
                          rs->FieldByName(QStringLiteral("dflt_value")).toString(),
                          rs->FieldByName(QStringLiteral("pk")).toString());
      // Origin "c" marks indexes made by CREATE INDEX. Those SQLite makes for UNIQUE and PRIMARY
      // KEY are left out, as their names are generated.
      for (auto rs = con.Query(QStringLiteral("PRAGMA index_list(%1)").arg(t)); !rs->Eof(); rs->MoveNext())
        if (rs->FieldByName(QStringLiteral("origin")).toString() == QLatin1String("c"))
          lines << QStringLiteral("index %1.%2").arg(t.toLower(), rs->FieldByName(QStringLiteral("name")).toString());
      for (auto rs = con.Query(QStringLiteral("PRAGMA foreign_key_list(%1)").arg(t)); !rs->Eof(); rs->MoveNext())
        lines << QStringLiteral("key %1.%2 -> %3.%4 %5 %6")
                     .arg(t.toLower(), rs->FieldByName(QStringLiteral("from")).toString().toLower(),
                          rs->FieldByName(QStringLiteral("table")).toString().toLower(),
                          rs->FieldByName(QStringLiteral("to")).toString().toLower(),
                          rs->FieldByName(QStringLiteral("on_update")).toString(),
                          rs->FieldByName(QStringLiteral("on_delete")).toString());
    }
  } else {
    // There are no separate table lines here: a table shows through its columns, whose lines begin
    // with its name.
    for (auto rs = con.Query(QStringLiteral("SELECT table_name, column_name, column_type, is_nullable, column_default, "
                                            "column_key, extra FROM information_schema.columns WHERE table_schema = "
                                            "DATABASE()"));
         !rs->Eof(); rs->MoveNext()) {
      QStringList parts;
      for (int i = 0; i < rs->FieldCount(); ++i)
        parts << rs->Field(i).toString().toLower();
      lines << QStringLiteral("column ") + parts.join(QLatin1Char(' '));
    }
    // statistics holds one row per indexed column; DISTINCT folds an index over several columns
    // into one line.
    for (auto rs = con.Query(QStringLiteral("SELECT DISTINCT table_name, index_name FROM information_schema.statistics "
                                            "WHERE table_schema = DATABASE()"));
         !rs->Eof(); rs->MoveNext())
      lines << QStringLiteral("index %1.%2").arg(rs->Field(0).toString().toLower(), rs->Field(1).toString());
    for (auto rs = con.Query(QStringLiteral("SELECT table_name, constraint_name, referenced_table_name, update_rule, "
                                            "delete_rule FROM information_schema.referential_constraints WHERE "
                                            "constraint_schema = DATABASE()"));
         !rs->Eof(); rs->MoveNext())
      lines << QStringLiteral("key %1 %2 -> %3 %4 %5")
                   .arg(rs->Field(0).toString().toLower(), rs->Field(1).toString(), rs->Field(2).toString().toLower(),
                        rs->Field(3).toString(), rs->Field(4).toString());
  }
  // Neither catalogue promises an order of rows, so two equal schemas match line by line only once
  // sorted.
  lines.sort();
  return lines;
}

} // namespace tavrin::test
