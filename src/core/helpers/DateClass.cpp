/*
 * Converts dates between eight digits (YYYYMMDD, as text or int), QDate and text laid out after a
 * short date format. Build derives the separator, the order of the parts and the masks from the
 * format once, and the conversions then fill the mask or read the text by its positions.
 * ParseStringToISO8601Date stands apart: it ignores the format and leaves its results in the P
 * fields, which stay until the next parse.
 */
#include "core/helpers/DateClass.h"

#include <QLocale>

namespace tavrin {

namespace {

// Pads but never cuts: 7 in width 2 gives "07", 123 stays "123".
QString Digits(int value, int width)
{
  return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

// The fixed places let ConvertString cut the parts out again, and make numeric order the order of
// the dates: 5 March 2024 is "20240305".
QString Compose8(int year, int month, int day)
{
  return Digits(year, 4) + Digits(month, 2) + Digits(day, 2);
}

// Takes the year as text because it may be absent, in which case February gets 29 days.
int DaysInMonth(int month, const QString &year)
{
  bool ok = false;
  const int y = year.toInt(&ok);
  if (month == 2)
    return !ok || QDate::isLeapYear(y) ? 29 : 28; // an unknown year may be a leap year
  if (month == 4 || month == 6 || month == 9 || month == 11)
    return 30;
  return 31;
}

} // namespace

TDateClass::TDateClass() : TDateClass(QLocale().dateFormat(QLocale::ShortFormat)) {}

TDateClass::TDateClass(const QString &AShortDateFormat)
{
  Build(AShortDateFormat);
}

// Appends to the members, so it must run once on a fresh object. From "d.M.yyyy" come the order
// DMY, the mask DD.MM.YYYY, the sample date 01.01.2001 and, without the year, DD.MM.
void TDateClass::Build(const QString &format)
{
  const QString upper = format.toUpper();
  // The separator is the first character between the letters of the format.
  for (const QChar c : upper)
    if (c != QLatin1Char('D') && c != QLatin1Char('M') && c != QLatin1Char('Y') && !c.isLetter() &&
        c != QLatin1Char('\'')) {
      // Only this one character is kept, so "d. M. yyyy" is also written with a bare dot.
      FSeparator = c;
      break;
    }
  for (const QChar c : upper)
    if ((c == QLatin1Char('D') || c == QLatin1Char('M') || c == QLatin1Char('Y')) && !FOrder.contains(c))
      FOrder += c;
  for (const QChar c : std::as_const(FOrder))
    if (c != QLatin1Char('Y'))
      FDateOrder += c;
  // The masks are digit masks: two digits for day and month, four for the year, whatever the format's width.
  for (qsizetype i = 0; i < FOrder.size(); ++i) {
    const QChar letter = FOrder[i];
    if (i > 0)
      FMask += FSeparator;
    if (letter == QLatin1Char('Y')) {
      FMask += QStringLiteral("YYYY");
      FDateString += QStringLiteral("2001");
    } else {
      const QString group(2, letter);
      FMask += group;
      FDateString += QStringLiteral("01");
      if (!FOrgDateMask.isEmpty())
        FOrgDateMask += FSeparator;
      FOrgDateMask += group;
    }
  }
  QString numeric = FMask;
  for (const char c : {'D', 'M', 'Y'})
    numeric.replace(QLatin1Char(c), QLatin1Char('9'));
  FNumericalMask = QLatin1Char('!') + numeric + QStringLiteral(";1;0");
  QString dateMask = FOrgDateMask;
  dateMask.replace(QLatin1Char('D'), QLatin1Char('9')).replace(QLatin1Char('M'), QLatin1Char('9'));
  FDateMask = QLatin1Char('!') + dateMask + QStringLiteral(";1;0");
}

QString TDateClass::Order() const
{
  QStringList letters;
  for (const QChar c : FOrder)
    letters.append(QString(c));
  return letters.join(FSeparator);
}

QString TDateClass::ShortDateMask()
{
  // Reads the system's format through a fresh object, so the result does not depend on the format
  // this object was built with.
  const TDateClass system;
  QStringList letters;
  for (const QChar c : system.FOrder)
    letters.append(QString(c));
  return letters.join(QLatin1Char('-'));
}

// The replacements run one after another, which works because the inserted digits contain no mask
// letters. An empty part leaves its separator standing.
QString TDateClass::FillMask(const QString &year, const QString &month, const QString &day) const
{
  QString result = FMask;
  result.replace(QStringLiteral("YYYY"), year, Qt::CaseInsensitive);
  result.replace(QStringLiteral("MM"), month, Qt::CaseInsensitive);
  result.replace(QStringLiteral("DD"), day, Qt::CaseInsensitive);
  return result;
}

// Expects eight digits: with the mask DD.MM.YYYY, 20240305 gives "05.03.2024".
QString TDateClass::ConvertIntToStr(int i) const
{
  return ConvertString(QString::number(i));
}

QString TDateClass::ConvertString(const QString &s) const
{
  return FillMask(s.mid(0, 4), s.mid(4, 2), s.mid(6, 2));
}

// An invalid date has zero for all its parts and gives "00000000", which ConvertDateToInt turns
// into 0.
QString TDateClass::ConvertDateToStr(const QDate &date)
{
  return Compose8(date.year(), date.month(), date.day());
}

int TDateClass::ConvertDateToInt(const QDate &date)
{
  return ConvertDateToStr(date).toInt();
}

// Picks the characters standing where the mask has the letter, so the text needs the mask's full
// width: in "05.03.2024" the M places hold "03", while "5.3.2024" would be read out of step.
QString TDateClass::Collect(const QString &s, QChar letter) const
{
  QString result;
  for (qsizetype i = 0; i < FMask.size() && i < s.size(); ++i)
    if (FMask[i] == letter)
      result += s[i];
  return result;
}

// Parts that are not numbers take the defaults, so an empty text gives 1 January 2001. Only a
// combination that is no calendar date, such as 31 February, throws.
QDate TDateClass::ConvertStrToDate(const QString &s) const
{
  const auto part = [&](QChar letter, int fallback) {
    bool ok = false;
    const int v = Collect(s, letter).toInt(&ok);
    return ok ? v : fallback;
  };
  const QDate date(part(QLatin1Char('Y'), 2001), part(QLatin1Char('M'), 1), part(QLatin1Char('D'), 1));
  if (!date.isValid())
    throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(s));
  return date;
}

// Does not check the calendar, so 31.02.2024 becomes 20240231. Negative parts are replaced by the
// default, since a minus sign would spoil the eight digits; an empty text gives 20030101.
int TDateClass::ConvertStringToInt(const QString &AString) const
{
  const auto part = [&](QChar letter, int fallback) {
    bool ok = false;
    const int v = Collect(AString, letter).toInt(&ok);
    return ok && v >= 0 ? v : fallback;
  };
  bool ok = false;
  const int result =
      Compose8(part(QLatin1Char('Y'), 2003), part(QLatin1Char('M'), 1), part(QLatin1Char('D'), 1)).toInt(&ok);
  return ok ? result : 0; // no date rather than today's
}

QString TDateClass::ConvertVariantYearToStr(const QVariant &i)
{
  return i.isNull() ? QString() : i.toString();
}

QString TDateClass::ConvertVariantDateToStr(const QVariant &i) const
{
  if (i.isNull())
    return QString();
  const QString edit = ConvertMMDDStringToEditString(i.toString());
  // The separator comes first, so "0305" gives ".03.05"; without a value it is left out too.
  return edit.isEmpty() ? QString() : FSeparator + edit;
}

// The two pairs keep the order they have in the input; the format supplies only the separator.
QString TDateClass::ConvertMMDDStringToEditString(const QString &AString) const
{
  if (AString.isEmpty())
    return QString();
  return AString.mid(0, 2) + FSeparator + AString.mid(2, 2);
}

// Skips the third character, whatever separator it is. "03.05" gives "0305", and "00.00" counts as
// no date.
QString TDateClass::ConvertEditDateToString(const QString &AString)
{
  const QString result = AString.mid(0, 2) + AString.mid(3, 2);
  return result == QStringLiteral("0000") ? QString() : result;
}

// In the order day, month, year with a dot, 20240300 gives "03.2024" and 20240000 gives "2024".
QString TDateClass::ConvertVariantToStr(const QVariant &i) const
{
  if (i.isNull())
    return QString();
  const QString text = i.toString();
  const QString year = text.mid(0, 4), month = text.mid(4, 2), day = text.mid(6, 2);
  // A month or day of "00" (or none at all) is absent: its place and one separator are left out, whatever the
  // order of the format.
  QStringList parts;
  for (const QChar letter : FOrder) {
    if (letter == QLatin1Char('Y'))
      parts.append(year);
    else {
      const QString value = letter == QLatin1Char('M') ? month : day;
      if (!value.isEmpty() && value != QStringLiteral("00"))
        parts.append(value);
    }
  }
  return parts.join(FSeparator);
}

QString TDateClass::GetCurrentDate() const
{
  const QDate today = QDate::currentDate();
  return FillMask(Digits(today.year(), 4), Digits(today.month(), 2), Digits(today.day(), 2));
}

// Starts from the mask without the year, so 5 March gives "05.03" or "03/05", depending on the
// format.
QString TDateClass::GetCurrentDateShort() const
{
  const QDate today = QDate::currentDate();
  QString result = FOrgDateMask;
  result.replace(QStringLiteral("MM"), Digits(today.month(), 2));
  result.replace(QStringLiteral("DD"), Digits(today.day(), 2));
  return result;
}

QString TDateClass::GetCurrentDate8()
{
  return ConvertDateToStr(QDate::currentDate());
}

int TDateClass::GetCurrentDateInt8()
{
  return ConvertDateToInt(QDate::currentDate());
}

int TDateClass::GetCurrentYear()
{
  return QDate::currentDate().year();
}

// The length alone decides which parts are read, and the separators are not looked at: 4 is a
// year, 5 is month and day, 7 to 19 a date with as much of the time as is complete.
// "2024-03-05T10:30" fills all but the second; any other length leaves every field empty.
void TDateClass::ParseStringToISO8601Date(const QString &s)
{
  PYear.clear();
  PMonth.clear();
  PDay.clear();
  PHour.clear();
  PMinute.clear();
  PSecond.clear();
  const qsizetype n = s.size();
  // Positions count from 1 here, unlike those of mid.
  const auto at = [&](int from, int count) { return s.mid(from - 1, count); };
  if (n == 4) {
    PYear = at(1, 4);
  } else if (n == 5) {
    PMonth = at(1, 2);
    PDay = at(4, 2);
  } else if (n >= 7 && n <= 19) {
    PYear = at(1, 4);
    PMonth = at(6, 2);
    if (n >= 10)
      PDay = at(9, 2);
    if (n >= 13)
      PHour = at(12, 2);
    if (n >= 16)
      PMinute = at(15, 2);
    if (n == 19)
      PSecond = at(18, 2);
  }
  // Parts that are there are kept within their ranges; absent parts stay absent.
  bool ok = false;
  if (!PYear.isEmpty()) {
    const int year = PYear.toInt(&ok);
    PYear = !ok || year < 1 ? QStringLiteral("0000") : (year > 9999 ? QStringLiteral("9999") : PYear);
  }
  // Stays 0 when there is no month, and the day is then limited to 31.
  int month = 0;
  if (!PMonth.isEmpty()) {
    month = PMonth.toInt(&ok);
    month = !ok || month < 1 ? 1 : std::min(month, 12);
    PMonth = Digits(month, 2);
  }
  if (!PDay.isEmpty()) {
    int day = PDay.toInt(&ok);
    // Needs the year and month already corrected above: "2023-02-31" ends as day 28, and "02-31"
    // without a year as day 29.
    const int last = month == 0 ? 31 : DaysInMonth(month, PYear);
    day = !ok || day < 1 ? 1 : std::min(day, last);
    PDay = Digits(day, 2);
  }
}

} // namespace tavrin
