/*
 * Runs the mdb-export program on one table of a database file and turns what it prints into column
 * names and rows. ReadTable starts the process, waits for it and hands its output to ParseCsv; the
 * first record becomes the columns, the others the rows. Value then picks a cell out of such a row
 * by column name. A failed read gives nullopt and leaves its reason in FError, which the next read
 * clears.
 */
#include "platform/mdb/MdbExport.h"

#include <QProcess>
#include <QStandardPaths>

namespace tavrin {

QString TMdbTable::Value(const QStringList &ARow, const QString &AColumn) const
{
  // The second bound matters for a row shorter than the header: its missing cells read as empty.
  for (qsizetype i = 0; i < Columns.size() && i < ARow.size(); ++i)
    if (Columns[i].compare(AColumn, Qt::CaseInsensitive) == 0)
      return ARow[i];
  return QString();
}

TMdbExport::TMdbExport(QString AProgram) : FProgram(std::move(AProgram))
{
  if (FProgram.isEmpty())
    FProgram = QStandardPaths::findExecutable(QStringLiteral("mdb-export"));
}

std::vector<QStringList> TMdbExport::ParseCsv(const QByteArray &AText)
{
  std::vector<QStringList> records;
  QStringList record;
  // Kept as bytes and decoded when complete, so a multi-byte UTF-8 character is never split.
  QByteArray field;
  bool quoted = false;
  bool any = false;  // the record holds something (an empty last line is no record)
  const auto endField = [&] {
    record << QString::fromUtf8(field);
    field.clear();
  };
  for (qsizetype i = 0; i < AText.size(); ++i) {
    const char c = AText[i];
    if (quoted) {
      // Inside quotes commas and line breaks are data: "a ""b"", c" is the one field a "b", c.
      if (c == '"') {
        if (i + 1 < AText.size() && AText[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        field += c;
      }
      continue;
    }
    switch (c) {
    case '"':
      quoted = true;
      any = true;
      break;
    case ',':
      endField();
      any = true;
      break;
    case '\r':
      if (i + 1 < AText.size() && AText[i + 1] == '\n')
        break;
      field += c;
      break;
    case '\n':
      // A blank line gives no record, while a line of just "" gives one empty field.
      if (any || !field.isEmpty()) {
        endField();
        records.push_back(record);
      }
      record.clear();
      field.clear();
      any = false;
      break;
    default:
      field += c;
      any = true;
    }
  }
  if (any || !field.isEmpty()) {
    endField();
    records.push_back(record);
  }
  return records;
}

std::optional<TMdbTable> TMdbExport::ReadTable(const QString &AFile, const QString &ATable)
{
  FError.clear();
  if (FProgram.isEmpty()) {
    FError = QStringLiteral("mdb-export was not found");
    return std::nullopt;
  }
  QProcess process;
  // Dates in one form whatever the locale; binary columns as hexadecimal text.
  process.start(FProgram, {QStringLiteral("-D"), QStringLiteral("%Y-%m-%d %H:%M:%S"), QStringLiteral("-b"),
                           QStringLiteral("hex"), AFile, ATable});
  process.closeWriteChannel();
  // Waits without a time limit, blocking the caller; a program that did not start fails here too.
  if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    FError = QStringLiteral("mdb-export could not read the table %1: %2")
                 .arg(ATable, QString::fromUtf8(process.readAllStandardError()).trimmed());
    return std::nullopt;
  }
  std::vector<QStringList> records = ParseCsv(process.readAllStandardOutput());
  if (records.empty()) {
    FError = QStringLiteral("mdb-export printed no columns for the table %1").arg(ATable);
    return std::nullopt;
  }
  TMdbTable table;
  table.Columns = records.front();
  table.Rows.assign(std::make_move_iterator(records.begin() + 1), std::make_move_iterator(records.end()));
  return table;
}

} // namespace tavrin
