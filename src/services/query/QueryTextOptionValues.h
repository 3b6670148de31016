/*
 * Declares a stateless set of static methods that hand out whole lists for selection controls, and
 * a few that name a single entry. The caller passes the translation engine, so lists in different
 * languages can be asked for side by side. The hour lists and the boolean operators take no
 * engine, as their text is the same in every language.
 */
#pragma once

// The translated operator and value lists of the query editor rows, one text with CR LF between lines.

#include <QString>

namespace tavrin {

// A forward declaration is enough here, since the engine is only passed by reference.
class TTavrinTranslationEngine;

class TQueryTextOptionValues
{
public:
  static QString GetTextArguments(const TTavrinTranslationEngine &tm);
  static QString GetTextArgumentsFilter(const TTavrinTranslationEngine &tm);
  static QString GetValueArguments(const TTavrinTranslationEngine &tm);
  static QString GetValueArgumentsFilter(const TTavrinTranslationEngine &tm);
  static QString GetRatingArguments(const TTavrinTranslationEngine &tm);
  static QString GetRatingArgumentsFilter(const TTavrinTranslationEngine &tm);
  static QString GetRelTypeArguments(const TTavrinTranslationEngine &tm);
  static QString GetRelTypeArgumentsFilter(const TTavrinTranslationEngine &tm);
  static QString GetBoolArguments(const TTavrinTranslationEngine &tm);
  static QString GetTimeArguments(const TTavrinTranslationEngine &tm);
  static QString GetTimeArgumentsFilter(const TTavrinTranslationEngine &tm);
  static QString GetSizeArguments(const TTavrinTranslationEngine &tm);
  static QString GetSizeArgumentsFilter(const TTavrinTranslationEngine &tm);
  static QString GetToString(const TTavrinTranslationEngine &tm);
  static QString GetFormatArguments(const TTavrinTranslationEngine &tm);
  static QString GetFormatArgumentsFilter(const TTavrinTranslationEngine &tm);
  static QString GetDateArguments(const TTavrinTranslationEngine &tm);
  static QString GetWeekdays(const TTavrinTranslationEngine &tm);
  static QString GetDateDynamicContents(const TTavrinTranslationEngine &tm);
  static QString GetDateDynamicArguments(const TTavrinTranslationEngine &tm);
  static QString GetRelTypeContents(const TTavrinTranslationEngine &tm);
  // The eleven item types a format condition offers.
  static QString GetFormatContents(const TTavrinTranslationEngine &tm);
  static QString GetFormatName(const TTavrinTranslationEngine &tm, int AIndex);  // EListError outside 0..10
  static QString GetHoursStart();
  static QString GetHoursEnd();
  // ADay counts lines of GetWeekdays from 0; a day outside the list gives a placeholder text.
  static QString WeekdayName(const TTavrinTranslationEngine &tm, int ADay);
  static QString GetBooleanOperators();

  // Bounds the index of GetFormatName, so it must change together with the table behind
  // GetFormatContents.
  static int FormatChoiceCount() { return 11; }
};

} // namespace tavrin
