#pragma once

#include "tags/KeyedPropertyGetter.h"

namespace tavrin {

// Answers the property questions from the attributes of an ASF tag: text attributes for texts, number
// attributes where a number may be stored.
class TQWJAudioFileWMAPropertyGetter : public TKeyedPropertyGetter
{
public:
  explicit TQWJAudioFileWMAPropertyGetter(TAbstractTagIterator *AIterator);
  static const QList<TTagPropertyKeys> &Table();

  // Text attributes only.
  QString GetContentForKey(const QByteArray &AKey) override;
  qint32 GetRating() override;
  TQWJAudioFileDateRecord GetReleaseDate() override;

protected:
  TQWJAudioFileTrackRecord Track(TTagProperty AProperty) override;
  qint32 EmptyNumber(TTagProperty AProperty) const override;

private:
  qint32 GetValueAttribute(const QByteArray &AName) const;
};

} // namespace tavrin
