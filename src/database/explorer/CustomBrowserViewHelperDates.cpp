/*
 * Builds the SQL conditions that pick tracks by file date, and play history or added dates by
 * year, month or day. File dates are packed into one number, so they become a range with two bound
 * values. The other dates go through DatePart and DateTest, which compare each part of the column
 * in the engine's own syntax, the whole numbers written into the text. The delete forms put the
 * same test behind a DELETE on tblHistory, so they remove the rows the matching query finds.
 */
#include "database/explorer/CustomBrowserViewHelper.h"

namespace tavrin {

namespace {

using H = TCustomBrowserViewHelper;

enum class TPart : quint8 { Year, Month, Day };

// "(Year(c)=y) AND (Month(c)=m) AND (Day(c)=d)" for the parts given; each engine keeps its own blanks.
QString DateTest(TDatabaseType engine, const QString &column, const QList<int> &values)
{
  QStringList tests;
  // The place in the list is the part number given to DatePart, so values must come as year,
  // month, day. {2023, 5} tests the year for 2023 and the month for 5.
  for (int i = 0; i < values.size(); ++i)
    tests << QStringLiteral("(%1=%2)").arg(H::DatePart(engine, i, column)).arg(values.at(i));
  return tests.join(QStringLiteral(" AND "));
}

const QString kPlayed = QStringLiteral("tblHistory.PlayedDate");
const QString kAdded = QStringLiteral("tblDetail.AddedDate");

// The condition texts end with a blank where the stored texts of the other engines do.
QString Trailing(TDatabaseType engine, bool sqlServerBlank, bool otherBlank)
{
  return (engine == dtMSSQL ? sqlServerBlank : otherBlank) ? QStringLiteral(" ") : QString();
}

TSQLCondition FileTimeRange(quint32 low, quint32 high, bool halfOpen)
{
  // Unsigned: from 2044 on the packed value passes 2^31.
  if (halfOpen)
    return TSQLCondition(QStringLiteral("(tblDetail.file_timestamp>=?) AND (tblDetail.file_timestamp<?)"),
                         {qint64(low), qint64(high)});
  return TSQLCondition(QStringLiteral("(tblDetail.file_timestamp BETWEEN ? AND ?)"), {qint64(low), qint64(high)});
}

} // namespace

QString H::DatePart(TDatabaseType AEngine, int APart, const QString &AColumn)
{
  static const char *const sqlServer[] = {"YEAR", "MONTH", "DAY"};
  static const char *const named[] = {"Year", "Month", "Day"};
  static const char *const strftime[] = {"%Y", "%m", "%d"};
  // A part outside 0 to 2 is clamped, so the array reads below stay in bounds.
  const int i = qBound(0, APart, 2);
  switch (AEngine) {
  case dtMSSQL:
    return QStringLiteral("DATEPART(%1, %2)").arg(QLatin1String(sqlServer[i]), AColumn);
  case dtAccess:
    // strftime gives text such as "05", which SQLite would not find equal to the number 5 without
    // the cast.
    return QStringLiteral("CAST(strftime('%1', %2) AS INTEGER)").arg(QLatin1String(strftime[i]), AColumn);
  default:
    return QStringLiteral("%1(%2)").arg(QLatin1String(named[i]), AColumn);
  }
}

// The year takes the highest bits and the seconds the lowest, so packed values sort in time order
// and ranges over them work. Only the year is clamped; the other fields are masked to their bit
// widths.
quint32 H::DosDateTime(int AYear, int AMonth, int ADay, int AHour, int AMinute, int ASecond)
{
  // The packed form holds the years 1980 to 2107; others are clamped to its ends.
  const quint32 year = quint32(qBound(0, AYear - 1980, 127));
  const quint32 date = (year << 9) | (quint32(AMonth & 0xF) << 5) | quint32(ADay & 0x1F);
  // Seconds are kept in steps of two: 58 and 59 both pack as 29. 12:30:10 gives 24576 + 960 + 5 =
  // 25541.
  const quint32 time = (quint32(AHour & 0x1F) << 11) | (quint32(AMinute & 0x3F) << 5) | quint32((ASecond / 2) & 0x1F);
  return (date << 16) | time;
}

TSQLCondition H::GetFileDateQuery(const TMusicLibraryNode &AData)
{
  return FileTimeRange(DosDateTime(AData.ID, 1, 1, 0, 0, 0), DosDateTime(AData.ID, 12, 31, 23, 59, 59), false);
}

TSQLCondition H::GetFileDateMonthQuery(const TMusicLibraryNode &AData, const TMusicLibraryNode &AData2)
{
  // The node itself holds the month, the second argument the year.
  const int year = AData2.ID, month = AData.ID;
  // The first moment of the following month, which spares working out the month's length: February
  // 2024 ends before 1 March 2024. For year 2107 the December value is clamped back to January
  // 2107, hence the separate case below.
  const quint32 next = month >= 12 ? DosDateTime(year + 1, 1, 1, 0, 0, 0) : DosDateTime(year, month + 1, 1, 0, 0, 0);
  // December 2107 has no next month in the packed form: up to its last second.
  if (month >= 12 && year >= 2107)
    return FileTimeRange(DosDateTime(year, month, 1, 0, 0, 0), DosDateTime(year, 12, 31, 23, 59, 59), false);
  return FileTimeRange(DosDateTime(year, month, 1, 0, 0, 0), next, true);
}

TSQLCondition H::GetFileDateDayQuery(const TMusicLibraryNode &AData, const TMusicLibraryNode &AData2,
                                     const TMusicLibraryNode &AData3)
{
  // The arguments run day, year, month, not from small to large.
  const int year = AData2.ID, month = AData3.ID, day = AData.ID;
  return FileTimeRange(DosDateTime(year, month, day, 0, 0, 0), DosDateTime(year, month, day, 23, 59, 59), false);
}

TSQLCondition H::GetTimelineYearQuery(TDatabaseType AEngine, int AYear)
{
  return TSQLCondition(DateTest(AEngine, kPlayed, {AYear}));
}

TSQLCondition H::GetTimelineMonthQuery(TDatabaseType AEngine, int AYear, int AMonth)
{
  return TSQLCondition(DateTest(AEngine, kPlayed, {AYear, AMonth}) + Trailing(AEngine, false, true));
}

TSQLCondition H::GetTimelineDayQuery(TDatabaseType AEngine, int AYear, int AMonth, int ADay)
{
  return TSQLCondition(DateTest(AEngine, kPlayed, {AYear, AMonth, ADay}) + QStringLiteral(" "));
}

TSQLCondition H::GetTimelineYearQueryDelete(TDatabaseType AEngine, int AYear)
{
  // A complete statement, unlike the condition above, so it can't be joined to further conditions
  // as one of them.
  return TSQLCondition(QStringLiteral("DELETE FROM tblHistory WHERE ") + DateTest(AEngine, kPlayed, {AYear}) +
                       Trailing(AEngine, true, false));
}

TSQLCondition H::GetTimelineMonthQueryDelete(TDatabaseType AEngine, int AYear, int AMonth)
{
  return TSQLCondition(QStringLiteral("DELETE FROM tblHistory WHERE ") + DateTest(AEngine, kPlayed, {AYear, AMonth}) +
                       Trailing(AEngine, true, false));
}

TSQLCondition H::GetTimelineDayQueryDelete(TDatabaseType AEngine, int AYear, int AMonth, int ADay)
{
  return TSQLCondition(QStringLiteral("DELETE FROM tblHistory WHERE ") +
                       DateTest(AEngine, kPlayed, {AYear, AMonth, ADay}));
}

TSQLCondition H::GetAddedDateYearQuery(TDatabaseType AEngine, int AYear)
{
  return TSQLCondition(DateTest(AEngine, kAdded, {AYear}));
}

TSQLCondition H::GetAddedDateMonthQuery(TDatabaseType AEngine, int AYear, int AMonth)
{
  return TSQLCondition(DateTest(AEngine, kAdded, {AYear, AMonth}) + Trailing(AEngine, false, true));
}

TSQLCondition H::GetAddedDateDayQuery(TDatabaseType AEngine, int AYear, int AMonth, int ADay)
{
  return TSQLCondition(DateTest(AEngine, kAdded, {AYear, AMonth, ADay}) + QStringLiteral(" "));
}

} // namespace tavrin
