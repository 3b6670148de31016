#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace tavrin {

// A piece of a WHERE clause: SQL text with "?" placeholders and the values bound to them, in order. Values
// never enter the text, so a condition can be joined, rewritten and passed on without quoting anything.
struct TSQLCondition
{
  QString SQL;
  QVariantList Values;

  TSQLCondition() = default;
  TSQLCondition(QString sql, QVariantList values = {}) : SQL(std::move(sql)), Values(std::move(values)) {}

  bool IsEmpty() const { return SQL.isEmpty(); }
  void Clear()
  {
    SQL.clear();
    Values.clear();
  }
  // Joining keeps the placeholders and their values in the same order.
  TSQLCondition &operator+=(const TSQLCondition &other)
  {
    SQL += other.SQL;
    Values += other.Values;
    return *this;
  }
  // Fixed text of the program's own (operators, brackets); never a value.
  TSQLCondition &operator+=(const QString &fixedText)
  {
    SQL += fixedText;
    return *this;
  }
  bool operator==(const TSQLCondition &other) const { return SQL == other.SQL && Values == other.Values; }

  // "(AColumn IN (?, ...)) " with the ids bound (AColumn a fixed column name of the program's).
  template <class TIDs> static TSQLCondition IDList(const QString &AColumn, const TIDs &AIDs)
  {
    TSQLCondition where(QStringLiteral("(") + AColumn + QStringLiteral(" IN ("));
    for (const auto id : AIDs) {
      where.SQL += where.Values.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
      where.Values << id;
    }
    where.SQL += QStringLiteral(")) ");
    return where;
  }
};

} // namespace tavrin
