#pragma once

#include "foundation/Errors.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace tavrin {

// Converts the stored date forms (YYYYMMDD day numbers, "MMDD" month-and-day texts) to and from what the user
// sees and types, in the order and with the separator of the short date format. Parts of a date that are not
// there stay empty; nothing is filled in from today's date.
class TDateClass
{
public:
  // Reads the system's short date format.
  TDateClass();
  // The same from a given format in Qt's letters ("dd.MM.yyyy", "M/d/yyyy").
  explicit TDateClass(const QString &AShortDateFormat);

  QString Mask() const { return FMask; }
  QString DateMask() const { return FDateMask; }
  QString NumericalMask() const { return FNumericalMask; }
  QString OrgDateMask() const { return FOrgDateMask; }
  QString DateString() const { return FDateString; }
  QString DateOrder() const { return FDateOrder; }
  QChar DateSeparator() const { return FSeparator; }
  // The letters of the order joined by the date separator ("D.M.Y").
  QString Order() const;
  // The order of the system format joined by "-" ("D-M-Y").
  static QString ShortDateMask();

  QString ConvertIntToStr(int i) const;
  QString ConvertString(const QString &s) const;
  static QString ConvertDateToStr(const QDate &date);
  static int ConvertDateToInt(const QDate &date);
  QDate ConvertStrToDate(const QString &s) const;
  int ConvertStringToInt(const QString &AString) const;
  static QString ConvertVariantYearToStr(const QVariant &i);
  QString ConvertVariantDateToStr(const QVariant &i) const;
  QString ConvertMMDDStringToEditString(const QString &AString) const;
  static QString ConvertEditDateToString(const QString &AString);
  QString ConvertVariantToStr(const QVariant &i) const;
  QString GetCurrentDate() const;
  QString GetCurrentDateShort() const;
  static QString GetCurrentDate8();
  static int GetCurrentDateInt8();
  static int GetCurrentYear();

  // Fills PYear .. PSecond from an ISO 8601 text; parts the text does not hold stay empty.
  void ParseStringToISO8601Date(const QString &s);

  QString PYear, PMonth, PDay, PHour, PMinute, PSecond;

private:
  void Build(const QString &format);
  QString FillMask(const QString &year, const QString &month, const QString &day) const;
  QString Collect(const QString &s, QChar letter) const;

  QString FOrgDateMask;
  QString FDateMask;
  QString FDateString;
  QString FNumericalMask;
  QString FMask;
  QString FOrder;
  QString FDateOrder;
  QChar FSeparator = QLatin1Char('/');
};

} // namespace tavrin
