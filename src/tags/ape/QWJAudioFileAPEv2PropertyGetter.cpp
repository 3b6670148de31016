/*
 * Answers questions about an APEv2 tag by a fixed table from each property to the item keys that
 * hold it. The constructor hands the table and the item iterator to TKeyedPropertyGetter, the base
 * for such look-ups; this class overrides just the subtrack text and the number for an empty
 * value.
 */
#include "tags/ape/QWJAudioFileAPEv2PropertyGetter.h"

namespace tavrin {

using P = TTagProperty;

const QList<TTagPropertyKeys> &TQWJAudioFileAPEv2PropertyGetter::Table()
{
  // Built at the first call and kept to the end of the program, so the reference handed out stays
  // good. The track and CD pairs name one item twice, since "Track" and "Z9_CD" hold both numbers;
  // the recording date alone has two keys, "Year" before "Record Date". A key here has to be the
  // one the item bears in the file, or its value is not found.
  static const QList<TTagPropertyKeys> table = {
      {P::Artist, {"Artist"}},
      {P::Title, {"Title"}},
      {P::ISRC, {"Z9_ISRC"}},
      {P::Album, {"Album"}},
      {P::Comment, {"Comment"}},
      {P::Genre, {"Genre"}},
      {P::Lyrics, {"Z9_Lyrics"}},
      {P::FeaturedArtist, {"Z9_FeaturedArtist"}},
      {P::Subtitle, {"Subtitle"}},
      {P::AlbumArtist, {"Z9_AlbumArtist"}},
      {P::Remix, {"Z9_Remix"}},
      {P::ArtistSortOrder, {"Z9_ArtistSortOrder"}},
      {P::AlbumSortOrder, {"Z9_AlbumSortOrder"}},
      {P::TitleSortOrder, {"Z9_TitleSortOrder"}},
      {P::BandOrchestra, {"Z9_BandOrchestra"}},
      {P::Biography, {"Bibliography"}},
      {P::BPM, {"Z9_BPM"}},
      {P::Composer, {"Composer"}},
      {P::Conductor, {"Conductor"}},
      {P::Copyright, {"Copyright"}},
      {P::EncodedBy, {"Z9_EncodedBy"}},
      {P::Lyricist, {"Z9_Lyricist"}},
      {P::Mood, {"Z9_Mood"}},
      {P::OriginalFilename, {"Z9_OriginalFilename"}},
      {P::Preference, {"Z9_Preference"}},
      {P::Publisher, {"Publisher"}},
      {P::Situation, {"Z9_Situation"}},
      {P::Studio, {"Record Location"}},
      {P::Tempo, {"Z9_Tempo"}},
      {P::OriginalTitle, {"Z9_OriginalTitle"}},
      {P::OriginalArtist, {"Z9_OriginalArtist"}},
      {P::ArtistURL, {"Z9_ArtistURL"}},
      {P::AudioFileURL, {"Z9_AudioFileURL"}},
      {P::OriginalLyricist, {"Z9_OriginalLyricist"}},
      {P::Language, {"Language"}},
      {P::PartOfSeries, {"Z9_PartOfSeries"}},
      {P::Subtracks, {"Z9_Subtracks"}},
      {P::CurrentTrack, {"Track"}},
      {P::TotalTrack, {"Track"}},
      {P::CurrentCD, {"Z9_CD"}},
      {P::TotalCD, {"Z9_CD"}},
      {P::Rating, {"Z9_Rating"}},
      {P::Obscure, {"Z9_Obscure"}},
      {P::ReleaseType, {"Z9_ReleaseType"}},
      {P::Quality, {"Z9_Quality"}},
      {P::AlbumSubtitle, {"Z9_SetSubtitle"}},
      {P::AlbumID, {"Z9_AlbumGUID"}},
      {P::Media, {"Z9_Media"}},
      {P::SoftwareSettings, {"Z9_SoftwareSettings"}},
      {P::AlbumArtistSortOrder, {"Z9_AlbumArtistSO"}},
      {P::Custom1, {"Z9_Custom1"}},
      {P::Custom2, {"Z9_Custom2"}},
      {P::Custom3, {"Z9_Custom3"}},
      {P::Custom4, {"Z9_Custom4"}},
      {P::Custom5, {"Z9_Custom5"}},
      {P::InitialKey, {"InitialKey"}},
      {P::PUID, {"Musicip_Puid"}},
      {P::ContentGroupDescription, {"Z9_ContentGroupDescription"}},
      {P::CommercialURL, {"Z9_CommercialURL"}},
      {P::RadioStationURL, {"Z9_RadioStationURL"}},
      {P::PublisherURL, {"Z9_PublisherURL"}},
      {P::TIPL, {"Z9_TIPL"}},
      {P::TMCL, {"Z9_TMCL"}},
      {P::Owner, {"Z9_FileOwner"}},
      {P::ProducedNotice, {"Z9_ProducedNotice"}},
      {P::CatalogNumber, {"Z9_CatalogNumber"}},
      {P::MultipleArtists, {"Z9_MultipleArtists"}},
      {P::OriginalRecordingDate, {"Z9_OriginalRecordingDate"}},
      {P::RecordingDate, {"Year", "Record Date"}},
      {P::TaggingTime, {"Z9_TaggingTime"}},
      {P::ReleaseDate, {"Z9_ReleaseYear"}},
  };
  return table;
}

TQWJAudioFileAPEv2PropertyGetter::TQWJAudioFileAPEv2PropertyGetter(TAbstractTagIterator *AIterator)
    : TKeyedPropertyGetter(AIterator, Table())
{
}

QString TQWJAudioFileAPEv2PropertyGetter::GetSubtracks()
{
  QString text = Text(TTagProperty::Subtracks);
  // The zero character is put together from QChar because a string literal would end at it. Each
  // pair becomes a carriage return and a line feed; a line feed with no zero before it stays as it
  // is.
  return text.replace(QString(QChar(0)) + QLatin1Char('\n'), QStringLiteral("\r\n"));
}

qint32 TQWJAudioFileAPEv2PropertyGetter::EmptyNumber(TTagProperty AProperty) const
{
  // Rating answers -1, which keeps a missing rating apart from a rating of 0; for the other
  // numbers 0 and missing look alike.
  return AProperty == TTagProperty::Rating ? -1 : 0;
}

} // namespace tavrin
