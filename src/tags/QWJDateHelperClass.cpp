/*
 * Builds a date mask and an order of parts from a short date format once, at construction; the
 * conversions between eight-digit text and displayed dates then read that mask. Separately, the
 * parser cuts a tag's date text into six strings that the getters return and each new parse
 * clears. The two halves share no fields, so parsing does not depend on the locale's format.
 */
#include "tags/QWJDateHelperClass.h"

#include "base/Exception.h"
#include "foundation/Errors.h"

#include <QDateTime>
#include <QLocale>

namespace tavrin {

namespace {

// Empty text, letters or an overflow give the default; toInt alone would return 0 for them.
int DateIntOr(const QString &AText, int ADefault)
{
  bool ok = false;
  const int value = AText.toInt(&ok);
  return ok ? value : ADefault;
}

} // namespace

QChar TQWJDateHelperClass::LocaleDateSeparator()
{
  for (const QChar c : QLocale().dateFormat(QLocale::ShortFormat))
    if (!c.isLetter() && !c.isSpace())
      return c;
  return QLatin1Char('/');
}

TQWJDateHelperClass::TQWJDateHelperClass()
{
  Build(QLocale().dateFormat(QLocale::ShortFormat), LocaleDateSeparator());
}

TQWJDateHelperClass::TQWJDateHelperClass(const QString &AShortDateFormat, QChar ASeparator)
{
  Build(AShortDateFormat, ASeparator);
}

// Meant to run once per object, as FOrder is appended to and not cleared. "d/M/yy" with '/' gives
// the order DMY, the mask "DD/MM/YYYY" and the numerical mask "!99/99/9999;1;0".
void TQWJDateHelperClass::Build(const QString &AShortDateFormat, QChar ASeparator)
{
  FSeparator = ASeparator;
  const QString upper = AShortDateFormat.toUpper();
  QString day, month, year;
  for (const QChar c : upper) {
    if (c == QLatin1Char('D'))
      day += c;
    else if (c == QLatin1Char('M'))
      month += c;
    else if (c == QLatin1Char('Y'))
      year += c;
    else
      continue;
    if (!FOrder.contains(c))
      FOrder += c;
  }
  // Short parts are widened so that the mask has room for the full year and two-digit days and
  // months.
  if (year.size() < 4)
    year = QStringLiteral("YYYY");
  if (month.size() < 2)
    month = QStringLiteral("MM");
  if (day.size() < 2)
    day = QStringLiteral("DD");
  QStringList parts;
  for (const QChar c : FOrder) {
    parts << (c == QLatin1Char('D') ? day : c == QLatin1Char('M') ? month : year);
    FDateString += c == QLatin1Char('Y') ? QStringLiteral("2001") : QStringLiteral("01");
  }
  FMask = parts.join(FSeparator);
  QString digits = FMask;
  for (QChar &c : digits)
    if (c == QLatin1Char('D') || c == QLatin1Char('M') || c == QLatin1Char('Y'))
      c = QLatin1Char('9');
  FNumericalMask = QLatin1Char('!') + digits + QStringLiteral(";1;0");
}

// The order DMY with '.' as separator gives "D.M.Y".
QString TQWJDateHelperClass::Order() const
{
  QStringList letters;
  for (const QChar c : FOrder)
    letters << QString(c);
  return letters.join(FSeparator);
}

void TQWJDateHelperClass::ParseStringToISO8601Date(const QString &AString, bool AFillOut)
{
  FYear.clear(); FMonth.clear(); FDay.clear(); FHour.clear(); FMinute.clear(); FSecond.clear();
  // Positions counted from 1, as the date forms are documented.
  auto at = [&AString](int from, int count) { return AString.mid(from - 1, count); };
  // The length alone picks the form: 4 is a year, 5 month and day, 7 to 20 a date with ever more
  // parts. "2004-05-17T08:30" has 16 characters and fills everything but the second. Other lengths
  // leave all parts empty.
  const qsizetype n = AString.size();
  if (n == 4) {
    FYear = at(1, 4);
  } else if (n == 5) {
    FMonth = at(1, 2);
    FDay = at(4, 2);
  } else if (n >= 7 && n <= 20) {
    FYear = at(1, 4);
    FMonth = at(6, 2);
    if (n >= 10)
      FDay = at(9, 2);
    if (n >= 13)
      FHour = at(12, 2);
    if (n >= 16)
      FMinute = at(15, 2);
    if (n >= 19)
      FSecond = at(18, 2);
  }
  // Without AFillOut the parts stay as cut, neither completed nor checked for range.
  if (!AFillOut)
    return;

  // The clock is read once, so the parts filled in cannot come from both sides of midnight.
  const QDateTime now = QDateTime::currentDateTime();
  auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
  auto fill = [&](QString &part, int value, bool pad) {
    if (part.isEmpty())
      part = pad ? two(value) : QString::number(value);
  };
  fill(FYear, now.date().year(), false);
  fill(FMonth, now.date().month(), true);
  fill(FDay, now.date().day(), true);
  fill(FHour, now.time().hour(), true);
  fill(FMinute, now.time().minute(), true);
  fill(FSecond, now.time().second(), true);

  int year = DateIntOr(FYear, 0);
  if (year > 9999)
    FYear = QStringLiteral("9999");
  else if (year < 1)
    FYear = QStringLiteral("0000");
  // Read again because the clamping may have changed the text; the leap year test needs the final
  // year.
  year = DateIntOr(FYear, 0);
  int month = DateIntOr(FMonth, 0);
  month = month > 12 ? 12 : month < 1 ? 1 : month;
  FMonth = two(month);
  int day = DateIntOr(FDay, 0);
  if (day <= 0)
    day = 1;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  int last = 31;
  if (month == 2)
    last = leap ? 29 : 28;
  else if (month == 4 || month == 6 || month == 9 || month == 11)
    last = 30;
  // The day is cut to the month's length: "2023-02-31" ends as day 28, in 2024 it would be 29.
  FDay = two(std::min(day, last));
}

QString TQWJDateHelperClass::ConvertDateToStr(const QDate &ADate)
{
  return QStringLiteral("%1%2%3")
      .arg(ADate.year(), 4, 10, QLatin1Char('0'))
      .arg(ADate.month(), 2, 10, QLatin1Char('0'))
      .arg(ADate.day(), 2, 10, QLatin1Char('0'));
}

int TQWJDateHelperClass::ConvertDateToInt(const QDate &ADate)
{
  return DateIntOr(ConvertDateToStr(ADate), 0);
}

// Mask and text are walked side by side, the mask letter deciding where each character goes.
// Missing parts default to 2001, 1 and 1: "17.05" under "DD.MM.YYYY" is 17 May 2001.
QDate TQWJDateHelperClass::ConvertStrToDate(const QString &s) const
{
  QString y, m, d;
  for (qsizetype i = 0; i < FMask.size() && i < s.size(); ++i) {
    if (FMask[i] == QLatin1Char('Y'))
      y += s[i];
    else if (FMask[i] == QLatin1Char('M'))
      m += s[i];
    else if (FMask[i] == QLatin1Char('D'))
      d += s[i];
  }
  const QDate date(DateIntOr(y, 2001), DateIntOr(m, 1), DateIntOr(d, 1));
  if (!date.isValid())
    throw EConvertError(QStringLiteral("Invalid argument to date encode"));
  return date;
}

QString TQWJDateHelperClass::ConvertIntToStr(int i) const
{
  return ConvertString(QString::number(i));
}

// Expects year, month and day as eight digits: "20040517" under "DD.MM.YYYY" gives "17.05.2004".
QString TQWJDateHelperClass::ConvertString(const QString &s) const
{
  QString text = FMask;
  text.replace(QStringLiteral("YYYY"), s.mid(0, 4), Qt::CaseInsensitive);
  text.replace(QStringLiteral("MM"), s.mid(4, 2), Qt::CaseInsensitive);
  text.replace(QStringLiteral("DD"), s.mid(6, 2), Qt::CaseInsensitive);
  return text;
}

} // namespace tavrin
