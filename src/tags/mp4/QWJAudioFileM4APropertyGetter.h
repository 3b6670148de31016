#pragma once

#include "tags/KeyedPropertyGetter.h"

namespace tavrin {

// Answers the property questions from the items of an MP4 tag.
class TQWJAudioFileM4APropertyGetter : public TKeyedPropertyGetter
{
public:
  explicit TQWJAudioFileM4APropertyGetter(TAbstractTagIterator *AIterator);
  static const QList<TTagPropertyKeys> &Table();

  // "tmpo" as decimal text, not padded; empty when missing.
  QString GetBPM() override;
  qint32 GetRating() override;
  TReleaseType GetReleaseType() override;
  TTrackQuality GetQuality() override;
  TQWJAudioFileDateRecord GetTaggingTime() override { return {}; }

protected:
  TQWJAudioFileTrackRecord Track(TTagProperty AProperty) override;
  qint32 Number(TTagProperty AProperty) override;

private:
  qint32 Value(const QByteArray &AKey) const;
};

} // namespace tavrin
