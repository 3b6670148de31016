#pragma once

#include "tags/QWJAudioFileAbstractPropertyGetter.h"

#include <QList>

#include <array>

namespace tavrin {

// The 71 questions of the property getter, in its order.
enum class TTagProperty : int {
  Artist, Title, ISRC, Album, Comment, Genre, Lyrics, FeaturedArtist, Subtitle, AlbumArtist, Remix,
  ArtistSortOrder, AlbumSortOrder, TitleSortOrder, BandOrchestra, Biography, BPM, Composer, Conductor, Copyright,
  EncodedBy, Lyricist, Mood, OriginalFilename, Preference, Publisher, Situation, Studio, Tempo, OriginalTitle,
  OriginalArtist, ArtistURL, AudioFileURL, OriginalLyricist, Language, PartOfSeries, Subtracks, CurrentTrack,
  TotalTrack, CurrentCD, TotalCD, Rating, Obscure, ReleaseType, Quality, AlbumSubtitle, AlbumID, Media,
  SoftwareSettings, AlbumArtistSortOrder, Custom1, Custom2, Custom3, Custom4, Custom5, InitialKey, PUID,
  ContentGroupDescription, CommercialURL, RadioStationURL, PublisherURL, TIPL, TMCL, Owner, ProducedNotice,
  CatalogNumber, MultipleArtists, OriginalRecordingDate, RecordingDate, TaggingTime, ReleaseDate,
  Count
};
inline constexpr int kTagPropertyCount = int(TTagProperty::Count);

// One row of a format's getter table: the property and the field keys that carry it, tried in order.
struct TTagPropertyKeys
{
  TTagProperty Property;
  QList<QByteArray> Keys;
};

// A property getter whose answers come from a table of field keys per property, read through the tag's
// iterator. Every text answer is the first non-empty value among its keys; numbers, pairs and dates are
// made from that text. Formats override the few answers that need more (pairs of their own, fallbacks).
class TKeyedPropertyGetter : public TQWJAudioFileAbstractPropertyGetter
{
public:
  TKeyedPropertyGetter(TAbstractTagIterator *AIterator, const QList<TTagPropertyKeys> &ATable);

  const QList<QByteArray> &Keys(TTagProperty AProperty) const { return FKeys[size_t(AProperty)]; }
  void SetKeys(TTagProperty AProperty, const QList<QByteArray> &AKeys) { FKeys[size_t(AProperty)] = AKeys; }

  // The text of the first field whose key equals AKey ignoring case; empty when none.
  virtual QString GetContentForKey(const QByteArray &AKey);
  // Whether a field of that key exists at all.
  bool HasKey(const QByteArray &AKey) const;
  TQWJAudioFileTrackRecord GetTrackForKey(const QByteArray &AKey);

  QString GetArtist() override { return Text(TTagProperty::Artist); }
  QString GetTitle() override { return Text(TTagProperty::Title); }
  QString GetISRC() override { return Text(TTagProperty::ISRC); }
  QString GetAlbum() override { return Text(TTagProperty::Album); }
  QString GetComment() override { return Text(TTagProperty::Comment); }
  QString GetGenre() override { return Text(TTagProperty::Genre); }
  QString GetLyrics() override { return Text(TTagProperty::Lyrics); }
  QString GetFeaturedArtist() override { return Text(TTagProperty::FeaturedArtist); }
  QString GetSubtitle() override { return Text(TTagProperty::Subtitle); }
  QString GetAlbumArtist() override { return Text(TTagProperty::AlbumArtist); }
  QString GetRemix() override { return Text(TTagProperty::Remix); }
  QString GetArtistSortOrder() override { return Text(TTagProperty::ArtistSortOrder); }
  QString GetAlbumSortOrder() override { return Text(TTagProperty::AlbumSortOrder); }
  QString GetTitleSortOrder() override { return Text(TTagProperty::TitleSortOrder); }
  QString GetBandOrchestra() override { return Text(TTagProperty::BandOrchestra); }
  QString GetBiography() override { return Text(TTagProperty::Biography); }
  QString GetBPM() override;
  QString GetComposer() override { return Text(TTagProperty::Composer); }
  QString GetConductor() override { return Text(TTagProperty::Conductor); }
  QString GetCopyright() override { return Text(TTagProperty::Copyright); }
  QString GetEncodedBy() override { return Text(TTagProperty::EncodedBy); }
  QString GetLyricist() override { return Text(TTagProperty::Lyricist); }
  QString GetMood() override { return Text(TTagProperty::Mood); }
  QString GetOriginalFilename() override { return Text(TTagProperty::OriginalFilename); }
  QString GetPreference() override { return Text(TTagProperty::Preference); }
  QString GetPublisher() override { return Text(TTagProperty::Publisher); }
  QString GetSituation() override { return Text(TTagProperty::Situation); }
  QString GetStudio() override { return Text(TTagProperty::Studio); }
  QString GetTempo() override { return Text(TTagProperty::Tempo); }
  QString GetOriginalTitle() override { return Text(TTagProperty::OriginalTitle); }
  QString GetOriginalArtist() override { return Text(TTagProperty::OriginalArtist); }
  QString GetArtistURL() override { return Text(TTagProperty::ArtistURL); }
  QString GetAudioFileURL() override { return Text(TTagProperty::AudioFileURL); }
  QString GetOriginalLyricist() override { return Text(TTagProperty::OriginalLyricist); }
  QString GetLanguage() override { return Text(TTagProperty::Language); }
  QString GetPartOfSeries() override { return Text(TTagProperty::PartOfSeries); }
  QString GetSubtracks() override { return Text(TTagProperty::Subtracks); }
  qint32 GetCurrentTrack() override { return Track(TTagProperty::CurrentTrack).Current; }
  qint32 GetTotalTrack() override { return Track(TTagProperty::TotalTrack).Total; }
  qint32 GetCurrentCD() override { return Track(TTagProperty::CurrentCD).Current; }
  qint32 GetTotalCD() override { return Track(TTagProperty::TotalCD).Total; }
  qint32 GetRating() override { return Number(TTagProperty::Rating); }
  qint32 GetObscure() override { return Number(TTagProperty::Obscure); }
  TReleaseType GetReleaseType() override { return TReleaseType(Number(TTagProperty::ReleaseType)); }
  TTrackQuality GetQuality() override { return TTrackQuality(Number(TTagProperty::Quality)); }
  QString GetAlbumSubtitle() override { return Text(TTagProperty::AlbumSubtitle); }
  QString GetAlbumID() override { return Text(TTagProperty::AlbumID); }
  QString GetMedia() override { return Text(TTagProperty::Media); }
  QString GetSoftwareSettings() override { return Text(TTagProperty::SoftwareSettings); }
  QString GetAlbumArtistSortOrder() override { return Text(TTagProperty::AlbumArtistSortOrder); }
  QString GetCustomTagField1() override { return Custom(1); }
  QString GetCustomTagField2() override { return Custom(2); }
  QString GetCustomTagField3() override { return Custom(3); }
  QString GetCustomTagField4() override { return Custom(4); }
  QString GetCustomTagField5() override { return Custom(5); }
  QString GetInitialKey() override { return Text(TTagProperty::InitialKey); }
  QString GetPUID() override { return Text(TTagProperty::PUID); }
  QString GetContentGroupDescription() override { return Text(TTagProperty::ContentGroupDescription); }
  QString GetCommercialURL() override { return Text(TTagProperty::CommercialURL); }
  QString GetRadioStationURL() override { return Text(TTagProperty::RadioStationURL); }
  QString GetPublisherURL() override { return Text(TTagProperty::PublisherURL); }
  QString GetTIPL() override;
  QString GetTMCL() override;
  QString GetOwner() override { return Text(TTagProperty::Owner); }
  QString GetProducedNotice() override { return Text(TTagProperty::ProducedNotice); }
  QString GetCatalogNumber() override { return Text(TTagProperty::CatalogNumber); }
  QString GetMultipleArtists() override { return Text(TTagProperty::MultipleArtists); }
  TQWJAudioFileDateRecord GetOriginalRecordingDate() override { return Date(TTagProperty::OriginalRecordingDate); }
  TQWJAudioFileDateRecord GetRecordingDate() override { return Date(TTagProperty::RecordingDate); }
  TQWJAudioFileDateRecord GetTaggingTime() override { return Date(TTagProperty::TaggingTime); }
  TQWJAudioFileDateRecord GetReleaseDate() override { return Date(TTagProperty::ReleaseDate); }

protected:
  // The first non-empty value among the property's keys.
  virtual QString Text(TTagProperty AProperty);
  // The first pair among the keys whose number is set; else the pair of the last key tried.
  virtual TQWJAudioFileTrackRecord Track(TTagProperty AProperty);
  // The text as a whole number; EmptyNumber when it is empty or not a number.
  virtual qint32 Number(TTagProperty AProperty);
  virtual qint32 EmptyNumber(TTagProperty AProperty) const;
  virtual TQWJAudioFileDateRecord Date(TTagProperty AProperty);
  // The custom field, or, when it is empty, the field named by the user's map for it.
  virtual QString Custom(int ANumber);

private:
  std::array<QList<QByteArray>, kTagPropertyCount> FKeys;
};

} // namespace tavrin
