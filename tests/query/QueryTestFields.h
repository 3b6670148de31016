/*
 * Builds query field objects in one call and returns them as the abstract base, ready to be put
 * into a query. Column names and operators are read as Latin-1, while searched text is a QString
 * and can hold any character.
 */
#pragma once

// Query field objects for the tests, filled in one call.

#include "services/query/QueryFieldDataTypes.h"

#include <memory>

namespace tavrin::test {

inline std::unique_ptr<TAbstractQueryField> MakeText(const char *column, quint8 argument, const QString &content,
                                                     const char *op = "AND")
{
  auto f = std::make_unique<TTextQueryField>();
  f->FieldName = QLatin1String(column);
  f->Argument = argument;
  f->Content = content;
  f->BooleanOperator = QLatin1String(op);
  return f;
}

// Value, rating, quality, obscurity, release type, format and category.
template <class T>
std::unique_ptr<TAbstractQueryField> MakeTwo(const char *column, quint8 argument, int v1, int v2 = 0,
                                             const char *op = "AND")
{
  // The field type is chosen by the caller as T.
  auto f = std::make_unique<T>();
  f->FieldName = QLatin1String(column);
  f->Argument = argument;
  // Checked at compile time, so T may lack either value; the matching argument is then dropped
  // without a message.
  if constexpr (requires { f->Value1; })
    f->Value1 = v1;
  if constexpr (requires { f->Value2; })
    f->Value2 = v2;
  f->BooleanOperator = QLatin1String(op);
  return f;
}

// The unit comes before the second value: MakeSize(a, 10, u, 20) gives Value1 10, Value2 20 and
// SizeUnit u.
inline std::unique_ptr<TAbstractQueryField> MakeSize(quint8 argument, int v1, int unit, int v2 = 0)
{
  auto f = std::make_unique<TSizeQueryField>();
  f->FieldName = QStringLiteral("tblDetail.filesize");
  f->Argument = argument;
  f->Value1 = v1;
  f->Value2 = v2;
  f->SizeUnit = unit;
  return f;
}

// Values left out are 0 for the second and -1 for the later ones. BooleanOperator is not set here
// and keeps the type's default.
inline std::unique_ptr<TAbstractQueryField> MakeDate(const char *column, quint8 argument, int v1, int v2 = 0,
                                                     int v3 = -1, int v4 = -1, int v5 = -1, int v6 = -1,
                                                     int special = -1)
{
  auto f = std::make_unique<TDateQueryField>();
  f->FieldName = QLatin1String(column);
  f->Argument = argument;
  f->Value1 = v1;
  f->Value2 = v2;
  f->Value3 = v3;
  f->Value4 = v4;
  f->Value5 = v5;
  f->Value6 = v6;
  f->SpecialArgument = special;
  return f;
}

} // namespace tavrin::test
