#pragma once

#include "tags/KeyedPropertyGetter.h"

namespace tavrin {

// Answers the property questions from the items of an APEv2 tag, one fixed item key each.
class TQWJAudioFileAPEv2PropertyGetter : public TKeyedPropertyGetter
{
public:
  explicit TQWJAudioFileAPEv2PropertyGetter(TAbstractTagIterator *AIterator);
  static const QList<TTagPropertyKeys> &Table();

  // Lines kept as U+0000 and line feed become carriage return and line feed.
  QString GetSubtracks() override;

protected:
  qint32 EmptyNumber(TTagProperty AProperty) const override;
};

} // namespace tavrin
