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
  bool KeyIndex;      // the index of a key column: left out on MySQL where a foreign key there indexes it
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

// How a text column compares: names ignoring case by Unicode rules, paths and file names byte for byte.
enum class TTextClass { Other, Name, Path };
TTextClass TextClassOf(const TColumnDef &column);

// The width of the path and file-name columns, in characters. A longer value is refused by whoever writes it
// (CheckPathFits), never cut: a cut path names another file.
inline constexpr int kPathWidth = 255;
// Throws EAdoError, with a message for the user, when the folder or file name is longer than its column keeps.
void CheckPathFits(const QString &path);

// The collations that give name and path columns their rule on an engine; empty means the engine's default.
struct TTextCollations
{
  QString Name;
  QString Path;
  QString Other; // the remaining text columns (on a server, compared with names in joins)
};
QString CollationOf(TTextClass textClass, const TTextCollations &collations);
// The file database's own collation of names, registered on every connection of the file database.
inline constexpr const char *kNameCollation = kSqliteNameCollation;
// The collations of the engine; on MySQL and MariaDB the nearest ones the server has.
TTextCollations TextCollations(TAdoConnection &connection);
// What the file database uses without asking (servers: none).
TTextCollations DefaultTextCollations(TDatabaseType engine);

// The column's definition; text columns get the collation of their class (DefaultTextCollations without one).
QString ColumnSql(TDatabaseType engine, const TColumnDef &column, const TTextCollations *collations = nullptr);
QString ForeignKeySql(const TForeignKeyDef &fk);  // "CONSTRAINT ... FOREIGN KEY ... REFERENCES ..."
QString IndexSql(const TIndexDef &index);
// CREATE TABLE of a version; the file database declares its foreign keys inside (it cannot add them later).
QString CreateTableSql(TDatabaseType engine, const QString &table, int minor,
                       const TTextCollations *collations = nullptr);

// Creates every table, key and index of the version in an empty database and writes its version row.
// The collations are those of the connection unless given.
void CreateSchema(TAdoConnection &connection, TDatabaseType engine, int minor,
                  const TTextCollations *collations = nullptr);

// The engine of the collection database on this connection.
TDatabaseType EngineOf(const TAdoConnection &connection);

} // namespace schema
} // namespace tavrin
