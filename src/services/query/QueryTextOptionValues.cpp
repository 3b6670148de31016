/*
 * Supplies choice lists as one string each. Most come ready from the translation engine's query
 * builder strings, picked by number through a macro; the format and hour lists are joined here
 * line by line. Nothing is cached, so a list follows the engine passed in. GetFormatName and
 * WeekdayName pick a single entry by its place, counted from 0.
 */
#include "services/query/QueryTextOptionValues.h"

#include "foundation/IntegerList.h"
#include "core/helpers/Lists.h"
#include "core/translation/TavrinTranslationEngine.h"

#include <QStringList>

namespace tavrin {

namespace {

const QString kLineBreak = QStringLiteral("\r\n");

// The "Formats" strings behind the eleven choices (item types 0, 1, 2, 3, 5, 6, 7, 9, 10, 11, 12).
const int kFormatStrings[] = {1, 2, 3, 4, 6, 7, 8, 10, 11, 12, 13};

QString Hours(const char *format)
{
  QStringList lines;
  for (int h = 0; h < 24; ++h)
    lines << QString::asprintf(format, h);
  return lines.join(kLineBreak);
}

} // namespace

#define TAVRIN_QB_LIST(Function, Number)                                                                       \
  QString TQueryTextOptionValues::Function(const TTavrinTranslationEngine &tm)                                 \
  {                                                                                                            \
    return tm.QueryBuilderString(Number);                                                                      \
  }
// The number picks the engine's string, so two methods can share one, as both format argument
// lists do with 15.
TAVRIN_QB_LIST(GetTextArguments, 1)
TAVRIN_QB_LIST(GetTextArgumentsFilter, 16)
TAVRIN_QB_LIST(GetValueArguments, 2)
TAVRIN_QB_LIST(GetValueArgumentsFilter, 3)
TAVRIN_QB_LIST(GetRatingArguments, 4)
TAVRIN_QB_LIST(GetRatingArgumentsFilter, 5)
TAVRIN_QB_LIST(GetRelTypeArguments, 6)
TAVRIN_QB_LIST(GetRelTypeArgumentsFilter, 7)
TAVRIN_QB_LIST(GetBoolArguments, 8)
TAVRIN_QB_LIST(GetTimeArguments, 9)
TAVRIN_QB_LIST(GetTimeArgumentsFilter, 10)
TAVRIN_QB_LIST(GetSizeArguments, 11)
TAVRIN_QB_LIST(GetSizeArgumentsFilter, 12)
TAVRIN_QB_LIST(GetToString, 14)
TAVRIN_QB_LIST(GetFormatArguments, 15)
TAVRIN_QB_LIST(GetFormatArgumentsFilter, 15)
TAVRIN_QB_LIST(GetDateArguments, 17)
TAVRIN_QB_LIST(GetWeekdays, 18)
TAVRIN_QB_LIST(GetDateDynamicContents, 19)
TAVRIN_QB_LIST(GetDateDynamicArguments, 20)
#undef TAVRIN_QB_LIST

QString TQueryTextOptionValues::GetRelTypeContents(const TTavrinTranslationEngine &tm)
{
  return TReleaseTypeFields::GetFields(tm);
}

QString TQueryTextOptionValues::GetFormatContents(const TTavrinTranslationEngine &tm)
{
  QStringList lines;
  for (const int n : kFormatStrings)
    lines << tm.FormatString(n);
  return lines.join(kLineBreak);
}

// AIndex is a line of GetFormatContents, since both read kFormatStrings: index 4 gives string 6,
// the name of item type 5.
QString TQueryTextOptionValues::GetFormatName(const TTavrinTranslationEngine &tm, int AIndex)
{
  // FormatChoiceCount has to equal the length of kFormatStrings; a larger count would let an index
  // beyond the array through.
  if (AIndex < 0 || AIndex >= FormatChoiceCount())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
  return tm.FormatString(kFormatStrings[AIndex]);
}

QString TQueryTextOptionValues::GetHoursStart()
{
  return Hours("%.2d:00");
}

QString TQueryTextOptionValues::GetHoursEnd()
{
  return Hours("%.2d:59");
}

QString TQueryTextOptionValues::WeekdayName(const TTavrinTranslationEngine &tm, int ADay)
{
  // This relies on CR LF in the translated text; with any other separator the whole list would be
  // day 0.
  const QStringList days = GetWeekdays(tm).split(kLineBreak);
  // Out of range gives a fixed, untranslated text and no exception, unlike GetFormatName.
  if (ADay < 0 || ADay >= days.size())
    return QStringLiteral("Undefined Weekday");
  return days[ADay];
}

QString TQueryTextOptionValues::GetBooleanOperators()
{
  return QStringLiteral("AND\r\nOR");
}

} // namespace tavrin
