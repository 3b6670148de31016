/*
 * Turns the frames of an ID3v2 tag into the values of the library's common properties. Single
 * frames are fetched by key through FIterator, while user texts, comments, links, lyrics and
 * ratings come from the kind lists of FID3v2Iterator, which therefore have to be up to date. The
 * getters build on a few helpers that answer an absent frame with an empty text or a default
 * record. Where several frames may hold the same property, they are tried in a fixed order and the
 * first text that isn't empty wins.
 */
#include "tags/id3v2/QWJAudioFileID3v2PropertyGetter.h"

#include "tags/TagSettings.h"

namespace tavrin {

QString TQWJAudioFileID3v2PropertyGetter::FrameText(const char *AKey) const
{
  // dynamic_cast passes null through, so a missing frame and a frame of another class both end as
  // an empty text.
  const auto *text = dynamic_cast<const TQWJID3v2TextField *>(FIterator->GetIteratorItemByKey(AKey));
  return text ? text->Content() : QString();
}

// The description is matched without regard to case and the first match counts, as in
// FindTXXXFrame.
QString TQWJAudioFileID3v2PropertyGetter::UserText(const QString &ADescription) const
{
  const auto *frame = FID3v2Iterator->FindTXXXFrame(ADescription);
  return frame ? frame->Content() : QString();
}

QString TQWJAudioFileID3v2PropertyGetter::CommentText(const QString &ADescription) const
{
  const auto *frame = FID3v2Iterator->FindCOMMFrame(ADescription);
  return frame ? frame->Content() : QString();
}

QString TQWJAudioFileID3v2PropertyGetter::UrlFrame(const char *AKey) const
{
  const auto *web = dynamic_cast<const TQWJID3v2WebField *>(FIterator->GetIteratorItemByKey(AKey));
  return web ? QString::fromLatin1(web->URL()) : QString();
}

TQWJAudioFileTrackRecord TQWJAudioFileID3v2PropertyGetter::TrackPair(const char *AKey) const
{
  const auto *text = dynamic_cast<const TQWJID3v2TextField *>(FIterator->GetIteratorItemByKey(AKey));
  return text ? TQWJAudioFileHelper::SplitTrackIntoParts(text->Content()) : TQWJAudioFileTrackRecord{};
}

// The whole text has to be a number: "12" gives 12, while "3/12", an empty text or a value beyond
// int gives 0.
int TQWJAudioFileID3v2PropertyGetter::NumberOrZero(const QString &AText)
{
  bool ok = false;
  const int value = AText.toInt(&ok);
  return ok ? value : 0;
}

TQWJAudioFileDateRecord TQWJAudioFileID3v2PropertyGetter::DateOf(const QString &AText)
{
  return TQWJAudioFileHelper::GetDateItem(AText);
}

QString TQWJAudioFileID3v2PropertyGetter::GetGenre()
{
  const QString genre = FrameText("TCON");
  return genre.isEmpty() ? genre : TID3v2TagHelper::TranslateGenre(genre);
}

// Takes the first lyrics frame, whatever its language or description.
QString TQWJAudioFileID3v2PropertyGetter::GetLyrics()
{
  return FID3v2Iterator->USLTCount() > 0 ? FID3v2Iterator->GetUSLTFrame(0)->Content() : QString();
}

QString TQWJAudioFileID3v2PropertyGetter::GetBPM()
{
  return TQWJAudioFileHelper::GetBPMString(FrameText("TBPM"));
}

// The comment is only a fallback: a TMOO frame that holds text takes precedence.
QString TQWJAudioFileID3v2PropertyGetter::GetMood()
{
  const QString mood = FrameText("TMOO");
  return mood.isEmpty() ? CommentText("MusicMatch_Mood") : mood;
}

// 0 also stands for a missing frame, so a caller can't tell it from a stored rating of 0.
qint32 TQWJAudioFileID3v2PropertyGetter::GetRating()
{
  return FID3v2Iterator->POPMCount() > 0 ? FID3v2Iterator->GetPOPMFrame(0)->Rating() : 0;
}

TReleaseType TQWJAudioFileID3v2PropertyGetter::GetReleaseType()
{
  const int value = NumberOrZero(UserText("#Tavrin2 ReleaseType"));
  // Values outside the enumeration are undefined, not cast blindly.
  return value >= rtUndefined && value <= rtEP ? TReleaseType(value) : rtUndefined;
}

TTrackQuality TQWJAudioFileID3v2PropertyGetter::GetQuality()
{
  struct Row { const char *Text; TTrackQuality Quality; };
  static const Row rows[] = {{"Excellent copy", tqExcellent}, {"Very good copy", tqVeryGood},
                             {"Good copy", tqGood},           {"Fair copy", tqFair},
                             {"Poor copy", tqPoor}};
  const QString text = CommentText("Songs-DB_Preference");
  // The content has to match a row exactly, including case, though the comment's description is
  // found without regard to case. Any other text gives tqUndefined.
  for (const auto &row : rows)
    if (text == QLatin1String(row.Text))
      return row.Quality;
  return tqUndefined;
}

QString TQWJAudioFileID3v2PropertyGetter::GetMedia()
{
  const QString media = FrameText("TMED");
  return media.isEmpty() ? media : TID3v2TagHelper::TranslateMedia(media);
}

// The library's own user text outranks the TSO2 frame.
QString TQWJAudioFileID3v2PropertyGetter::GetAlbumArtistSortOrder()
{
  const QString own = UserText("#Tavrin Album Artist Sort Order");
  return own.isEmpty() ? FrameText("TSO2") : own;
}

QString TQWJAudioFileID3v2PropertyGetter::CustomField(int ANumber) const
{
  QString value = UserText(QStringLiteral("#Tavrin Custom Field %1").arg(ANumber));
  const QString mapped = TagSettings::CustomFieldMap(ANumber);
  // The mapped name is consulted only when the own field is empty: first as a comment, then as a
  // user text, then as a user link. An empty frame counts as missing, so the search goes on past
  // it.
  if (value.isEmpty() && !mapped.isEmpty()) {
    value = CommentText(mapped);
    if (value.isEmpty())
      value = UserText(mapped);
    if (value.isEmpty()) {
      const auto *url = FID3v2Iterator->FindWXXXFrame(mapped);
      value = url ? url->Content() : QString();
    }
  }
  // Tried last, and also when no name is mapped: for field 2 this is the comment
  // "Songs-DB_Custom2".
  if (value.isEmpty())
    value = CommentText(QStringLiteral("Songs-DB_Custom%1").arg(ANumber));
  return value;
}

QString TQWJAudioFileID3v2PropertyGetter::GetTIPL()
{
  return TQWJAudioFileHelper::SplitNullSeparatedList(FrameText("TIPL"));
}

QString TQWJAudioFileID3v2PropertyGetter::GetTMCL()
{
  return TQWJAudioFileHelper::SplitNullSeparatedList(FrameText("TMCL"));
}

// TDRC is the 2.4 frame and also the target of the 2.2 year TYE; TYER, the year of 2.3, is read
// only when TDRC gives no text.
TQWJAudioFileDateRecord TQWJAudioFileID3v2PropertyGetter::GetRecordingDate()
{
  QString text = FrameText("TDRC");
  if (text.isEmpty())
    text = FrameText("TYER");
  return DateOf(text);
}

} // namespace tavrin
