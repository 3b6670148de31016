#pragma once

#include <QDate>
#include <QString>

namespace tavrin {

// Splits the date texts found in tags (ISO 8601 forms of varying length) into their parts, and converts dates
// between the locale's short date format, 8-digit day numbers (YYYYMMDD) and edit masks.
class TQWJDateHelperClass
{
public:
  // From the locale's short date format.
  TQWJDateHelperClass();
  // From a given short date format and separator ("dd.MM.yyyy", '.').
  TQWJDateHelperClass(const QString &AShortDateFormat, QChar ASeparator);

  // The separator of the locale's short date ('/' in "M/d/yy", '.' in "dd.MM.yy"); '/' for a format whose parts
  // stand apart by blanks only ("d MMM yyyy").
  static QChar LocaleDateSeparator();

  const QString &NumericalMask() const { return FNumericalMask; }
  const QString &Mask() const { return FMask; }
  QString Order() const;

  const QString &Year() const { return FYear; }
  const QString &Month() const { return FMonth; }
  const QString &Date() const { return FDay; }
  const QString &Hour() const { return FHour; }
  const QString &Minute() const { return FMinute; }
  const QString &Second() const { return FSecond; }

  // The parts sit at fixed positions chosen by the text's length; separators are not examined.
  void ParseStringToISO8601Date(const QString &AString, bool AFillOut);

  static QString ConvertDateToStr(const QDate &ADate);
  static int ConvertDateToInt(const QDate &ADate);
  // Raises EConvertError for an impossible date.
  QDate ConvertStrToDate(const QString &s) const;
  QString ConvertIntToStr(int i) const;
  QString ConvertString(const QString &s) const;

private:
  void Build(const QString &AShortDateFormat, QChar ASeparator);

  QString FDateString;
  QString FNumericalMask;
  QString FMask;
  QString FOrder;
  QChar FSeparator;
  QString FYear, FMonth, FDay, FHour, FMinute, FSecond;
};

} // namespace tavrin
