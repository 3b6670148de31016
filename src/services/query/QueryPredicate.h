#pragma once

// What one query condition tests, kept apart from how it is written: the same predicate becomes SQL (text
// values bound, computed numbers written) for the database and a filter over rows already loaded, so both
// keep the same rows.

#include "core/helpers/SQLCondition.h"
#include "database/DatabaseConnection.h"

#include <QString>
#include <QVariant>

#include <vector>

namespace tavrin {

// What a comparison is made on: the column itself or a value computed from a date column.
enum class TPredicateSubject { Column, DayNumber, Weekday, Hour };

struct TQueryPredicate
{
  enum TKind { None, Compare, IsNull, IsNotNull, Like, NotLike, Between, All, Any };
  TKind Kind = None;
  TPredicateSubject Subject = TPredicateSubject::Column;
  QString Op;              // Compare: "=", "<>", ">=", "<="
  QVariant Value, Value2;  // numbers or texts; a Like pattern uses "%" and "_" as wildcards
  std::vector<TQueryPredicate> Parts;

  bool IsNone() const { return Kind == None; }

  static TQueryPredicate Cmp(const QString &op, const QVariant &value,
                             TPredicateSubject subject = TPredicateSubject::Column);
  static TQueryPredicate Null();
  static TQueryPredicate NotNull();
  static TQueryPredicate LikeOf(const QString &pattern, bool negate = false);
  static TQueryPredicate Range(const QVariant &low, const QVariant &high,
                               TPredicateSubject subject = TPredicateSubject::Column);
  static TQueryPredicate AllOf(std::vector<TQueryPredicate> parts);
  static TQueryPredicate AnyOf(std::vector<TQueryPredicate> parts);
};

// SQL on `column` for the engine; text comparisons ignore case. Empty for None.
TSQLCondition PredicateToSQL(const TQueryPredicate &predicate, TDatabaseType engine, const QString &column);
// A record-set filter on `column` (the name as the rows carry it); empty when the predicate has no filter
// form (weekdays and hours).
QString PredicateToFilter(const TQueryPredicate &predicate, const QString &column);

// The SQL of what a predicate compares on `column` for the engine: the column itself, its whole day number
// (days since 30 December 1899), its weekday or its hour.
QString SubjectSql(TPredicateSubject subject, TDatabaseType engine, const QString &column);

// Day numbers count whole days from 30 December 1899.
QDate DateOfDayNumber(qint64 day);
qint64 DayNumberOfDate(const QDate &date);

} // namespace tavrin
