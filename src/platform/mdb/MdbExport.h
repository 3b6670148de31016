#pragma once

// The tables of a Jet database file (the older generation's system database) read through mdbtools' mdb-export:
// run with an argument list, its CSV parsed here. Nothing on Linux writes such a file; the reader only reads.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tavrin {

struct TMdbTable
{
  QStringList Columns;
  std::vector<QStringList> Rows;
  // The row's value of the column (compared without regard to case); empty when the table has no such column.
  QString Value(const QStringList &ARow, const QString &AColumn) const;
};

class TMdbExport
{
public:
  // AProgram: the mdb-export program (found on PATH when empty).
  explicit TMdbExport(QString AProgram = QString());

  // The table's columns and rows; nullopt (with Error()) when the tool is missing, fails or prints no header.
  std::optional<TMdbTable> ReadTable(const QString &AFile, const QString &ATable);
  QString Error() const { return FError; }

  // mdb-export's CSV: "," between fields, '"' around fields that need it with '"' doubled inside, records ended
  // by "\n" (a "\r" before it dropped); a quoted field may hold line breaks.
  static std::vector<QStringList> ParseCsv(const QByteArray &AText);

private:
  QString FProgram;
  QString FError;
};

} // namespace tavrin
