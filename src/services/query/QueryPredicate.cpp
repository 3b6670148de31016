/*
 * Builds predicate trees and writes them out by walking the tree: PredicateToSQL gives an engine's
 * SQL with texts bound as parameters, PredicateToFilter gives a filter string with its literals
 * written in. Groups recurse, and each leaf carries its own subject, which SubjectSql turns into
 * an SQL expression. The filter side has no such expressions, so it turns day numbers back into
 * date limits through DateOfDayNumber. An empty result stands for no condition, or for one that
 * the writer cannot express.
 */
#include "services/query/QueryPredicate.h"

#include "database/SQLLike.h"

#include <QDate>

namespace tavrin {

namespace {

// Day 0 of the numbering. The constants in SubjectSql must name the same day: 2415018.5 is the
// Julian day of its midnight.
const QDate kDayZero(1899, 12, 30);

bool IsText(const QVariant &v)
{
  return v.typeId() == QMetaType::QString;
}


// Parts that write nothing are left out, so a None inside a group leaves no stray operator. A
// single remaining part comes back without extra brackets; two become "((a = 1) OR (a = 2))",
// whose outer brackets hold the OR together when the result is set beside an AND.
TSQLCondition Join(const std::vector<TQueryPredicate> &parts, const QString &op, TDatabaseType engine,
                   const QString &column)
{
  std::vector<TSQLCondition> written;
  for (const TQueryPredicate &part : parts) {
    TSQLCondition c = PredicateToSQL(part, engine, column);
    if (!c.IsEmpty())
      written.push_back(std::move(c));
  }
  if (written.empty())
    return {};
  if (written.size() == 1)
    return written.front();
  TSQLCondition result(QStringLiteral("("));
  for (size_t i = 0; i < written.size(); ++i) {
    if (i > 0)
      result += op;
    result += written[i];
  }
  result += QStringLiteral(")");
  return result;
}

// Literals stand in the filter text itself, so a quote inside a text is doubled: O'Neil becomes
// 'O''Neil'. A date goes between # signs, as #2023-03-15#.
QString FilterLiteral(const QVariant &v)
{
  if (IsText(v)) {
    QString s = v.toString();
    s.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
  }
  if (v.typeId() == QMetaType::QDate)
    return QLatin1Char('#') + v.toDate().toString(Qt::ISODate) + QLatin1Char('#');
  return QString::number(v.toLongLong());
}

QString DayLiteral(qint64 day)
{
  return FilterLiteral(DateOfDayNumber(day));
}

} // namespace

// The column goes in as it stands, so it must be a ready SQL name. For the computed subjects, an
// engine outside the three cases gives an empty string.
QString SubjectSql(TPredicateSubject subject, TDatabaseType engine, const QString &column)
{
  switch (subject) {
  case TPredicateSubject::Column:
    return column;
  case TPredicateSubject::DayNumber:
    switch (engine) {
    case dtAccess:  // dates are stored as text
      // The difference is the days since day zero with the time as a fraction, which the cast cuts
      // off: 2023-03-15 18:00 gives 45000.75 and then 45000.
      return QStringLiteral("CAST(julianday(%1) - 2415018.5 AS INTEGER)").arg(column);
    case dtMSSQL:
      return QStringLiteral("Cast(Convert(Float, %1) AS INT)").arg(column);
    case dtMySQL:
      return QStringLiteral("datediff(%1, '1899-12-30')").arg(column);
    default:
      return {};
    }
  case TPredicateSubject::Weekday:
    switch (engine) {
    case dtAccess:  // 1 = Sunday, as on the other engine with a weekday function of that kind
      return QStringLiteral("(CAST(strftime('%w', %1) AS INTEGER) + 1)").arg(column);
    case dtMSSQL:
      return QStringLiteral("DATEPART(WEEKDAY, %1)").arg(column);
    case dtMySQL:
      return QStringLiteral("Weekday(%1)").arg(column);
    default:
      return {};
    }
  case TPredicateSubject::Hour:
    switch (engine) {
    case dtAccess:
      // strftime returns text such as '07', which SQLite does not hold equal to the number 7,
      // hence the cast. arg replaces only numbered markers and so leaves %H alone.
      return QStringLiteral("CAST(strftime('%H', %1) AS INTEGER)").arg(column);
    case dtMSSQL:
      return QStringLiteral("DATEPART(HOUR, %1)").arg(column);
    case dtMySQL:
      return QStringLiteral("Hour(%1)").arg(column);
    default:
      return {};
    }
  }
  return {};
}

QDate DateOfDayNumber(qint64 day)
{
  return kDayZero.addDays(day);
}

// Earlier dates give negative numbers, and 2023-03-15 gives 45000. An invalid date gives 0, the
// same as day zero itself, because daysTo returns 0 for it.
qint64 DayNumberOfDate(const QDate &date)
{
  return kDayZero.daysTo(date);
}

TQueryPredicate TQueryPredicate::Cmp(const QString &op, const QVariant &value, TPredicateSubject subject)
{
  TQueryPredicate p;
  p.Kind = Compare;
  p.Op = op;
  p.Value = value;
  p.Subject = subject;
  return p;
}

// Tests for a null column, unlike a default-made predicate, whose kind None tests nothing.
TQueryPredicate TQueryPredicate::Null()
{
  TQueryPredicate p;
  p.Kind = IsNull;
  return p;
}

TQueryPredicate TQueryPredicate::NotNull()
{
  TQueryPredicate p;
  p.Kind = IsNotNull;
  return p;
}

TQueryPredicate TQueryPredicate::LikeOf(const QString &pattern, bool negate)
{
  TQueryPredicate p;
  p.Kind = negate ? NotLike : Like;
  p.Value = pattern;
  return p;
}

TQueryPredicate TQueryPredicate::Range(const QVariant &low, const QVariant &high, TPredicateSubject subject)
{
  TQueryPredicate p;
  p.Kind = Between;
  p.Value = low;
  p.Value2 = high;
  p.Subject = subject;
  return p;
}

// The group keeps the default subject Column. Each part decides for itself what is compared, so
// one group can mix a day number with an hour.
TQueryPredicate TQueryPredicate::AllOf(std::vector<TQueryPredicate> parts)
{
  TQueryPredicate p;
  p.Kind = All;
  p.Parts = std::move(parts);
  return p;
}

TQueryPredicate TQueryPredicate::AnyOf(std::vector<TQueryPredicate> parts)
{
  TQueryPredicate p;
  p.Kind = Any;
  p.Parts = std::move(parts);
  return p;
}

TSQLCondition PredicateToSQL(const TQueryPredicate &p, TDatabaseType engine, const QString &column)
{
  const QString subject = SubjectSql(p.Subject, engine, column);
  switch (p.Kind) {
  case TQueryPredicate::None:
    return {};
  case TQueryPredicate::Compare:
    if (IsText(p.Value))
      return TSQLCondition(
          QStringLiteral("(%1 %2 ?)").arg(sqllike::CaseInsensitiveOperand(engine, subject), p.Op), {p.Value});
    return TSQLCondition(QStringLiteral("(%1 %2 %3)").arg(subject, p.Op, QString::number(p.Value.toLongLong())));
  case TQueryPredicate::IsNull:
    return TSQLCondition(QStringLiteral("(%1 IS NULL)").arg(subject));
  case TQueryPredicate::IsNotNull:
    return TSQLCondition(QStringLiteral("(%1 IS NOT NULL)").arg(subject));
  case TQueryPredicate::Like:
  case TQueryPredicate::NotLike:
    // Both sqllike calls get the same engine, because the escaping of the bound pattern has to fit
    // the LIKE text it is used with.
    return TSQLCondition(sqllike::LikeSql(engine, subject, p.Kind == TQueryPredicate::NotLike),
                         {sqllike::EscapeKeepWildcards(engine, p.Value.toString())});
  case TQueryPredicate::Between:
    // Both ends belong to the range; a low value above the high one matches no row.
    return TSQLCondition(QStringLiteral("(%1 BETWEEN %2 AND %3)")
                             .arg(subject, QString::number(p.Value.toLongLong()),
                                  QString::number(p.Value2.toLongLong())));
  case TQueryPredicate::All:
    return Join(p.Parts, QStringLiteral(" AND "), engine, column);
  case TQueryPredicate::Any:
    return Join(p.Parts, QStringLiteral(" OR "), engine, column);
  }
  return {};
}

QString PredicateToFilter(const TQueryPredicate &p, const QString &column)
{
  // A group passes this test with its own subject Column and meets it again for its parts in the
  // recursion.
  if (p.Subject == TPredicateSubject::Weekday || p.Subject == TPredicateSubject::Hour)
    return {};
  const bool day = p.Subject == TPredicateSubject::DayNumber;
  switch (p.Kind) {
  case TQueryPredicate::None:
    return {};
  case TQueryPredicate::Compare:
    if (day) {
      // A day number against a date column: the day's whole span.
      const qint64 d = p.Value.toLongLong();
      // Day 45000 becomes >= #2023-03-15# AND < #2023-03-16#, so a row stamped 18:00 that day
      // still counts; a plain = would find midnight only.
      if (p.Op == QLatin1String("="))
        return QStringLiteral("((%1 >= %2) AND (%1 < %3))").arg(column, DayLiteral(d), DayLiteral(d + 1));
      if (p.Op == QLatin1String("<>"))
        return QStringLiteral("((%1 < %2) OR (%1 >= %3))").arg(column, DayLiteral(d), DayLiteral(d + 1));
      if (p.Op == QLatin1String(">="))
        return QStringLiteral("(%1 >= %2)").arg(column, DayLiteral(d));
      // Of the four operators named for Compare, only <= arrives here: up to and including day d
      // is the same as before the start of day d + 1.
      return QStringLiteral("(%1 < %2)").arg(column, DayLiteral(d + 1));
    }
    // One arg call with several values fills the markers in a single pass, so a text value that
    // itself contains %1 stays as it is. Chained calls would replace it.
    return QStringLiteral("(%1 %2 %3)").arg(column, p.Op, FilterLiteral(p.Value));
  case TQueryPredicate::IsNull:
    // The filter spells null tests with = and <>. In SQL such a comparison is never true, so this
    // text must not go into a query.
    return QStringLiteral("(%1 = NULL)").arg(column);
  case TQueryPredicate::IsNotNull:
    return QStringLiteral("(%1 <> NULL)").arg(column);
  case TQueryPredicate::Like:
    return QStringLiteral("(%1 LIKE %2)").arg(column, FilterLiteral(p.Value));
  case TQueryPredicate::NotLike:
    return QStringLiteral("(%1 NOT LIKE %2)").arg(column, FilterLiteral(p.Value));
  case TQueryPredicate::Between:
    // The upper limit is the start of the following day: 45000 to 45002 becomes >= #2023-03-15#
    // AND < #2023-03-18#, which keeps the whole last day.
    if (day)
      return QStringLiteral("((%1 >= %2) AND (%1 < %3))")
          .arg(column, DayLiteral(p.Value.toLongLong()), DayLiteral(p.Value2.toLongLong() + 1));
    return QStringLiteral("((%1 >= %2) AND (%1 <= %3))")
        .arg(column, FilterLiteral(p.Value), FilterLiteral(p.Value2));
  case TQueryPredicate::All:
  case TQueryPredicate::Any: {
    QStringList parts;
    for (const TQueryPredicate &part : p.Parts) {
      const QString f = PredicateToFilter(part, column);
      // One part without a filter form empties the whole group, whereas Join skips an empty part.
      // Filtering by the other parts alone would change the selection: an AND could keep too many
      // rows, an OR too few.
      if (f.isEmpty())
        return {};
      parts << f;
    }
    if (parts.size() == 1)
      return parts.front();
    return QLatin1Char('(') + parts.join(p.Kind == TQueryPredicate::All ? QStringLiteral(" AND ")
                                                                        : QStringLiteral(" OR ")) +
           QLatin1Char(')');
  }
  }
  return {};
}

} // namespace tavrin
