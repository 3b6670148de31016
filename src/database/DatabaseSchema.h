#pragma once

#include "database/DatabaseConnection.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace tavrin {

class TAdoConnection;

// The collection schema, kept as tables of tables, columns, foreign keys and indexes. Each row carries the
// schema version in which it appears and the one in which it goes (the minor number of "2.N"; 0 as the end
// means it is still there), so the same rows give a fresh database at "2.44", a database at any earlier
// version, and the changes of each upgrade step. Type names are chosen per engine from the row's kind.
namespace schema {

inline constexpr int kCurrentMinor = 44;
inline constexpr const char *kCurrentVersion = "2.44";

enum class TColumnKind { Key, KeyInt, Int, BigInt, SmallInt, TinyInt, Float, DateTime, VarChar, LongText, Picture };

struct TTableDef
{
  const char *Name;
  int Since;
  int Until;
};

struct TColumnDef
{
  const char *Table;
  const char *Name;
  TColumnKind Kind;
  int Width;          // VarChar
  const char *Extra;  // "NULL", "NOT NULL", "NULL DEFAULT 0", ...
  int Since;
  int Until;
  bool Replace;       // a change of kind drops the column and adds it anew (its values are not converted)
};

struct TForeignKeyDef
{
  const char *Name;
  const char *Table;
  const char *Column;
  const char *RefTable;
  const char *RefColumn;
  bool Cascade;
  int Since;
  int Until;
};

struct TIndexDef
{
  const char *Name;
  const char *Table;
  const char *Column;
  bool KeyIndex;      // the index of a foreign key: made on the file database and SQL Server only
  int Since;
  int Until;
};

const std::vector<TTableDef> &Tables();
const std::vector<TColumnDef> &Columns();
const std::vector<TForeignKeyDef> &ForeignKeys();
const std::vector<TIndexDef> &Indexes();

// "2.17" gives 17; a text that is not "2.N" gives -1.
int VersionMinor(const QString &version);
QString VersionText(int minor);

bool InVersion(int since, int until, int minor);
// The tables of a version, in creation order.
QStringList TablesAt(int minor);
std::vector<TColumnDef> ColumnsAt(const QString &table, int minor);
std::vector<TForeignKeyDef> ForeignKeysAt(const QString &table, int minor);
std::vector<TIndexDef> IndexesAt(const QString &table, int minor, TDatabaseType engine);

// The list of tables that every database at "2.44" holds (three further ones exist but are not in it).
QStringList RequiredTables();

QString ColumnSql(TDatabaseType engine, const TColumnDef &column);
QString ForeignKeySql(const TForeignKeyDef &fk);  // "CONSTRAINT ... FOREIGN KEY ... REFERENCES ..."
QString IndexSql(const TIndexDef &index);
// CREATE TABLE of a version; the file database declares its foreign keys inside (it cannot add them later).
QString CreateTableSql(TDatabaseType engine, const QString &table, int minor);

// Creates every table, key and index of the version in an empty database and writes its version row.
void CreateSchema(TAdoConnection &connection, TDatabaseType engine, int minor);

// The engine of the collection database on this connection.
TDatabaseType EngineOf(const TAdoConnection &connection);

} // namespace schema
} // namespace tavrin
