/*
 * Fills lists of names from sections of the translation, so that a name's position equals its
 * code. Some lists take a whole section by position, others a range of numbered strings, with an
 * empty name put first where code 0 has none. The static functions build a fresh list on each
 * call, so they follow the engine passed in and read the whole list even for one name.
 */
#include "core/helpers/Lists.h"

#include "core/translation/TavrinTranslationEngine.h"

namespace tavrin {

namespace {

// Every string of a section by position, as many as it holds.
QStringList ByPosition(const TTavrinTranslationEngine &e, const QString &section)
{
  QStringList l;
  const int n = e.StringCount(section);
  for (int i = 0; i < n; ++i)
    l << e.GetStringByIndex(section, i);
  return l;
}

// The strings numbered first..last of a section; nothing when the section is missing.
QStringList ByNumber(const TTavrinTranslationEngine &e, const QString &section, int first, int last)
{
  QStringList l;
  // A negative count means no such section. Otherwise the result has exactly last - first + 1
  // entries, which keeps the codes in step.
  if (e.StringCount(section) < 0)
    return l;
  for (int i = first; i <= last; ++i)
    l << e.GetSectionString(section, i);
  return l;
}

} // namespace

QString TValueList::Text() const
{
  QString s;
  // An empty name still yields a line, so line positions match the codes.
  for (const QString &f : FFieldList)
    s += f + QLatin1String("\r\n");
  return s;
}

QString TValueList::GetFieldByID(int index) const
{
  if (index < 0 || index >= FFieldList.size())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return FFieldList[index];
}

TRatingFields::TRatingFields(const TTavrinTranslationEngine &e)
{
  FFieldList = ByPosition(e, QStringLiteral("ListRatings"));
}

QString TRatingFields::GetFields(const TTavrinTranslationEngine &e)
{
  return TRatingFields(e).Text();
}

TPictureTypeList::TPictureTypeList(const TTavrinTranslationEngine &e)
{
  FFieldList = ByPosition(e, QStringLiteral("PictureFormats"));
}

QString TPictureTypeList::GetFields(const TTavrinTranslationEngine &e)
{
  return TPictureTypeList(e).Text();
}

quint8 TPictureTypeList::GetIndex(const QString &name) const
{
  // Stops at position 254, because 255 is the answer for a name not found. Of equal names the
  // first wins.
  for (int i = 0; i < FFieldList.size() && i < 255; ++i)
    if (FFieldList[i].compare(name, Qt::CaseInsensitive) == 0)
      return quint8(i);
  return 255;
}

TReleaseTypeFields::TReleaseTypeFields(const TTavrinTranslationEngine &e)
{
  // Code 0 is the empty name and code n is string n + 1: code 1 is string 2, code 14 is string 15.
  // Without the section only code 0 remains.
  FFieldList << QString() << ByNumber(e, QStringLiteral("Release Types"), 2, 15);
}

QString TReleaseTypeFields::GetFields(const TTavrinTranslationEngine &e)
{
  return TReleaseTypeFields(e).Text();
}

QString TReleaseTypeFields::GetReleaseTypeName(const TTavrinTranslationEngine &e, int index)
{
  return TReleaseTypeFields(e).GetFieldByID(index);
}

// Counts the empty name too: 15 when the section exists, so the highest code is one less.
int TReleaseTypeFields::MaxCount(const TTavrinTranslationEngine &e)
{
  return TReleaseTypeFields(e).Count();
}

TQualityTypeFields::TQualityTypeFields(const TTavrinTranslationEngine &e)
{
  // Codes 1 to 5 are strings 31 to 35, so code 3 is string 33.
  FFieldList << QString() << ByNumber(e, QStringLiteral("Custom View"), 31, 35);
}

QString TQualityTypeFields::GetFields(const TTavrinTranslationEngine &e)
{
  return TQualityTypeFields(e).Text();
}

QString TQualityTypeFields::GetQualityString(const TTavrinTranslationEngine &e, int index, bool keepEmpty)
{
  const TQualityTypeFields list(e);
  // Unlike GetFieldByID, an index outside the list does not raise; it is treated as an empty name.
  const QString s = index >= 0 && index < list.Count() ? list.FFieldList[index] : QString();
  return s.isEmpty() && !keepEmpty ? QStringLiteral("<No Quality>") : s;
}

TObscureTypeFields::TObscureTypeFields(const TTavrinTranslationEngine &e)
{
  // Here code 0 is string 1, with no empty name in front. A count of zero or a missing section
  // gives an empty list, for which GetObscureName raises EListError at any index.
  const int n = e.StringCount(QStringLiteral("Obscure"));
  FFieldList = ByNumber(e, QStringLiteral("Obscure"), 1, n);
}

QString TObscureTypeFields::GetFields(const TTavrinTranslationEngine &e)
{
  return TObscureTypeFields(e).Text();
}

QString TObscureTypeFields::GetObscureName(const TTavrinTranslationEngine &e, int index)
{
  return TObscureTypeFields(e).GetFieldByID(index);
}

int TObscureTypeFields::MaxCount(const TTavrinTranslationEngine &e)
{
  return TObscureTypeFields(e).Count();
}

} // namespace tavrin
