/*
 * Answers questions about a tag by trying the field keys its format lists for each property. The
 * constructor spreads the format's table over an array indexed by property; Text walks those keys
 * through GetContentForKey, and Number, Date, Custom and the BPM and people lists build on Text.
 * Since these steps are virtual, a format that overrides Text changes all of them.
 */
#include "tags/KeyedPropertyGetter.h"

#include "tags/TagSettings.h"

namespace tavrin {

TKeyedPropertyGetter::TKeyedPropertyGetter(TAbstractTagIterator *AIterator, const QList<TTagPropertyKeys> &ATable)
    : TQWJAudioFileAbstractPropertyGetter(AIterator)
{
  // A property without a row keeps an empty key list and so reads as empty; of two rows for one
  // property the later wins.
  for (const TTagPropertyKeys &row : ATable)
    FKeys[size_t(row.Property)] = row.Keys;
}

QString TKeyedPropertyGetter::GetContentForKey(const QByteArray &AKey)
{
  const TQWJAbstractTagField *field = FIterator ? FIterator->GetIteratorItemByKey(AKey) : nullptr;
  if (const auto *text = dynamic_cast<const TQWJAbstractTextField *>(field))
    return text->Content();
  // Numeric fields are turned into text, so Number parses them back like any other.
  if (const auto *value = dynamic_cast<const TQWJAbstractValueField *>(field))
    return QString::number(value->Content());
  return {};
}

bool TKeyedPropertyGetter::HasKey(const QByteArray &AKey) const
{
  return FIterator && FIterator->GetIteratorItemByKey(AKey) != nullptr;
}

TQWJAudioFileTrackRecord TKeyedPropertyGetter::GetTrackForKey(const QByteArray &AKey)
{
  if (!HasKey(AKey))
    return {};
  return TQWJAudioFileHelper::SplitTrackIntoParts(GetContentForKey(AKey));
}

QString TKeyedPropertyGetter::Text(TTagProperty AProperty)
{
  for (const QByteArray &key : Keys(AProperty)) {
    const QString value = GetContentForKey(key);
    // A field that exists but is empty does not end the search.
    if (!value.isEmpty())
      return value;
  }
  return {};
}

TQWJAudioFileTrackRecord TKeyedPropertyGetter::Track(TTagProperty AProperty)
{
  TQWJAudioFileTrackRecord track;
  for (const QByteArray &key : Keys(AProperty)) {
    track = GetTrackForKey(key);
    if (track.Current != -1)
      break;
  }
  return track;
}

qint32 TKeyedPropertyGetter::EmptyNumber(TTagProperty AProperty) const
{
  // -1 keeps an unset rating apart from a stored 0.
  return AProperty == TTagProperty::Rating || AProperty == TTagProperty::Obscure ? -1 : 0;
}

qint32 TKeyedPropertyGetter::Number(TTagProperty AProperty)
{
  bool ok = false;
  const qint32 value = Text(AProperty).trimmed().toInt(&ok);
  return ok ? value : EmptyNumber(AProperty);
}

TQWJAudioFileDateRecord TKeyedPropertyGetter::Date(TTagProperty AProperty)
{
  return TQWJAudioFileHelper::GetDateItem(Text(AProperty));
}

QString TKeyedPropertyGetter::Custom(int ANumber)
{
  // Relies on Custom1 to Custom5 being consecutive: 3 gives Custom1 + 2, Custom3.
  const QString value = Text(TTagProperty(int(TTagProperty::Custom1) + ANumber - 1));
  if (!value.isEmpty())
    return value;
  const QString map = TagSettings::CustomFieldMap(ANumber);
  return map.isEmpty() ? QString() : GetContentForKey(map.toLatin1());
}

QString TKeyedPropertyGetter::GetBPM() { return TQWJAudioFileHelper::GetBPMString(Text(TTagProperty::BPM)); }

QString TKeyedPropertyGetter::GetTIPL()
{
  return TQWJAudioFileHelper::SplitNullSeparatedList(Text(TTagProperty::TIPL));
}

QString TKeyedPropertyGetter::GetTMCL()
{
  return TQWJAudioFileHelper::SplitNullSeparatedList(Text(TTagProperty::TMCL));
}

} // namespace tavrin
