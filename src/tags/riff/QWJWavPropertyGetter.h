#pragma once

#include "tags/KeyedPropertyGetter.h"

namespace tavrin {

// Answers the property questions from the items of a RIFF INFO list.
class TQWJWavPropertyGetter : public TKeyedPropertyGetter
{
public:
  explicit TQWJWavPropertyGetter(TAbstractTagIterator *AIterator);
  static const QList<TTagPropertyKeys> &Table();

  // "TRKN" when its part is above 0, else "ITRK" (another program's key).
  qint32 GetCurrentTrack() override;
  qint32 GetTotalTrack() override;
};

} // namespace tavrin
