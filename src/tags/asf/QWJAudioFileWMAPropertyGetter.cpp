/*
 * Answers property questions from ASF attributes by looking up the names that a fixed table gives
 * for each property. GetContentForKey accepts text fields alone; track numbers, the shared rating
 * and the year may also be stored as numbers, so Track, GetRating and GetReleaseDate look at value
 * fields as well. The kind of a field is tested with dynamic_cast, so a field of a kind that a
 * lookup does not expect counts as missing.
 */
#include "tags/asf/QWJAudioFileWMAPropertyGetter.h"

#include "tags/asf/QWJAudioFileASFTag.h"

namespace tavrin {

using P = TTagProperty;

// The list is built on the first call and lives to the end of the program, so the reference handed
// to the base class stays valid. The number and the total of a track or disc name the same
// attribute, since Track() splits one value into its parts.
const QList<TTagPropertyKeys> &TQWJAudioFileWMAPropertyGetter::Table()
{
  static const QList<TTagPropertyKeys> table = {
      {P::Artist, {"Author"}},
      {P::Title, {"Title"}},
      {P::ISRC, {"WM/ISRC"}},
      {P::Album, {"WM/AlbumTitle"}},
      {P::Comment, {"Description"}},
      {P::Genre, {"WM/Genre"}},
      {P::Lyrics, {"WM/Lyrics"}},
      {P::FeaturedArtist, {"Z9/FeaturedArtist"}},
      {P::Subtitle, {"WM/SubTitle"}},
      {P::AlbumArtist, {"WM/AlbumArtist", "Z9/AlbumArtist"}},
      {P::Remix, {"WM/ModifiedBy"}},
      {P::ArtistSortOrder, {"WM/ArtistSortOrder"}},
      {P::AlbumSortOrder, {"WM/AlbumSortOrder"}},
      {P::TitleSortOrder, {"WM/TitleSortOrder"}},
      {P::BandOrchestra, {"Z9/BandOrchestra"}},
      {P::Biography, {"Z9/Biography"}},
      {P::BPM, {"WM/BeatsPerMinute"}},
      {P::Composer, {"WM/Composer"}},
      {P::Conductor, {"WM/Conductor"}},
      {P::Copyright, {"Copyright"}},
      {P::EncodedBy, {"WM/EncodedBy"}},
      {P::Lyricist, {"WM/Writer"}},
      {P::Mood, {"WM/Mood"}},
      {P::OriginalFilename, {"WM/OriginalFilename"}},
      {P::Preference, {"Z9/Preference"}},
      {P::Publisher, {"WM/Publisher"}},
      {P::Situation, {"Z9/Situation"}},
      {P::Studio, {"Z9/Studio"}},
      {P::Tempo, {"Z9/Tempo"}},
      {P::OriginalTitle, {"WM/OriginalAlbumTitle"}},
      {P::OriginalArtist, {"WM/OriginalArtist"}},
      {P::ArtistURL, {"WM/AuthorURL"}},
      {P::AudioFileURL, {"WM/AudioFileURL"}},
      {P::OriginalLyricist, {"WM/OriginalLyricist"}},
      {P::Language, {"WM/Language"}},
      {P::PartOfSeries, {"Z9/PartOfSeries"}},
      {P::Subtracks, {"Z9/Subtracks"}},
      {P::CurrentTrack, {"WM/TrackNumber"}},
      {P::TotalTrack, {"WM/TrackNumber"}},
      {P::CurrentCD, {"WM/PartOfSet"}},
      {P::TotalCD, {"WM/PartOfSet"}},
      {P::Rating, {"Z9/Rating"}},
      {P::Obscure, {"Z9/Obscure"}},
      {P::ReleaseType, {"Z9/ReleaseType"}},
      {P::Quality, {"Z9/Quality"}},
      {P::AlbumSubtitle, {"WM/SetSubTitle"}},
      {P::AlbumID, {"Z9/AlbumGUID"}},
      {P::Media, {"WM/Media"}},
      {P::SoftwareSettings, {"WM/EncodingSettings"}},
      {P::AlbumArtistSortOrder, {"Z9/AlbumArtistSo"}},
      {P::Custom1, {"Z9/Custom1"}},
      {P::Custom2, {"Z9/Custom2"}},
      {P::Custom3, {"Z9/Custom3"}},
      {P::Custom4, {"Z9/Custom4"}},
      {P::Custom5, {"Z9/Custom5"}},
      {P::InitialKey, {"WM/InitialKey"}},
      {P::PUID, {"MusicIP/PUID"}},
      {P::ContentGroupDescription, {"WM/ContentGroupDescription"}},
      {P::CommercialURL, {"CopyrightURL"}},
      {P::RadioStationURL, {"Z9/RadioStationURL"}},
      {P::PublisherURL, {"Z9/PublisherURL"}},
      {P::TIPL, {"Z9/IPL"}},
      {P::TMCL, {"Z9/MCL"}},
      {P::Owner, {"Z9/FileOwner"}},
      {P::ProducedNotice, {"Z9/ProducedNotice"}},
      {P::CatalogNumber, {"Z9/Catalog"}},
      {P::MultipleArtists, {"Z9/MultipleArtists"}},
      {P::OriginalRecordingDate, {"WM/OriginalReleaseYear"}},
      {P::RecordingDate, {"Z9/RecordingYear"}},
      {P::TaggingTime, {"Z9/TaggingTime"}},
      {P::ReleaseDate, {"Z9/ReleaseYear", "WM/Year"}},
  };
  return table;
}

TQWJAudioFileWMAPropertyGetter::TQWJAudioFileWMAPropertyGetter(TAbstractTagIterator *AIterator)
    : TKeyedPropertyGetter(AIterator, Table())
{
}

QString TQWJAudioFileWMAPropertyGetter::GetContentForKey(const QByteArray &AKey)
{
  const auto *field = dynamic_cast<const TQWJASFTextField *>(FIterator->GetIteratorItemByKey(AKey));
  return field ? field->Content() : QString();
}

// Gives -1 for a missing attribute and for one stored as text. Callers can tell this from a real
// value, as a value field with negative content does not exist either.
qint32 TQWJAudioFileWMAPropertyGetter::GetValueAttribute(const QByteArray &AName) const
{
  const auto *field = dynamic_cast<const TQWJASFValueField *>(FIterator->GetIteratorItemByKey(AName));
  return field ? field->Content() : -1;
}

// Looks at the first name of the property alone, so its table entry must hold at least one. A
// number is turned into digits first, which lets one splitter serve both kinds: a stored 7 is
// handled like the text "7". A missing attribute fails both casts and gives an empty record.
TQWJAudioFileTrackRecord TQWJAudioFileWMAPropertyGetter::Track(TTagProperty AProperty)
{
  const QByteArray &key = Keys(AProperty).front();
  const TQWJAbstractTagField *field = FIterator->GetIteratorItemByKey(key);
  if (const auto *value = dynamic_cast<const TQWJASFValueField *>(field))
    return TQWJAudioFileHelper::SplitTrackIntoParts(QString::number(value->Content()));
  if (const auto *text = dynamic_cast<const TQWJASFTextField *>(field))
    return TQWJAudioFileHelper::SplitTrackIntoParts(text->Content());
  return {};
}

// A rating has -1 as its empty value, apart from a stored 0; GetRating() passes over both.
qint32 TQWJAudioFileWMAPropertyGetter::EmptyNumber(TTagProperty AProperty) const
{
  return AProperty == TTagProperty::Rating ? -1 : 0;
}

// The rating under the table's own name wins from 1 up. Otherwise five values of the shared rating
// become multiples of 51, so 75 gives 4 * 51 = 204; a missing attribute (-1) or another value,
// such as 60, gives 0.
qint32 TQWJAudioFileWMAPropertyGetter::GetRating()
{
  const qint32 own = Number(TTagProperty::Rating);
  if (own >= 1)
    return own;
  switch (GetValueAttribute("WM/SharedUserRating")) {
  case 1: return 51;
  case 25: return 102;
  case 50: return 153;
  case 75: return 204;
  case 99: return 255;
  default: return 0;
  }
}

// The year may be stored as a number, for which GetContentForKey() gives an empty text. A number
// 2004 then goes on as the text "2004", while 0 and -1 leave the text empty.
TQWJAudioFileDateRecord TQWJAudioFileWMAPropertyGetter::GetReleaseDate()
{
  QString text = Text(TTagProperty::ReleaseDate);
  if (text.isEmpty()) {
    const qint32 year = GetValueAttribute("WM/Year");
    if (year > 0)
      text = QString::number(year);
  }
  return TQWJAudioFileHelper::GetDateItem(text);
}

} // namespace tavrin
