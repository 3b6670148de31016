/*
 * Maps tag properties to the four-character keys of a RIFF INFO list and hands that table to the
 * keyed base class, which gets its keys from there. Track number and track total are overridden
 * here, because each of them may come from either of two keys.
 */
#include "tags/riff/QWJWavPropertyGetter.h"

namespace tavrin {

using P = TTagProperty;

const QList<TTagPropertyKeys> &TQWJWavPropertyGetter::Table()
{
  // Built once, on the first call, and then shared by all getters through the returned reference.
  // A number and its total name the same keys, as with CurrentCD and TotalCD on DISC, since one
  // item yields both parts.
  static const QList<TTagPropertyKeys> table = {
      {P::Artist, {"IART"}},           {P::Title, {"INAM"}},           {P::ISRC, {"ISRC"}},
      {P::Album, {"IPRD"}},            {P::Comment, {"ICMT"}},         {P::Genre, {"IGNR"}},
      {P::Lyrics, {"LYRI"}},           {P::FeaturedArtist, {"FTAR"}},  {P::Subtitle, {"SUBT"}},
      {P::AlbumArtist, {"IAAR"}},      {P::Remix, {"REMX"}},           {P::ArtistSortOrder, {"ARTS"}},
      {P::AlbumSortOrder, {"ALBS"}},   {P::TitleSortOrder, {"TITS"}},  {P::BandOrchestra, {"BAOR"}},
      {P::Biography, {"BIOG"}},        {P::BPM, {"IBPM"}},             {P::Composer, {"IMUS"}},
      {P::Conductor, {"COND"}},        {P::Copyright, {"ICOP"}},       {P::EncodedBy, {"ITCH"}},
      {P::Lyricist, {"IWRI"}},         {P::Mood, {"MOOD"}},            {P::OriginalFilename, {"ORFN"}},
      {P::Preference, {"PREF"}},       {P::Publisher, {"ICMS"}},       {P::Situation, {"SITU"}},
      {P::Studio, {"ISTD"}},           {P::Tempo, {"TMPO"}},           {P::OriginalTitle, {"ORTI"}},
      {P::OriginalArtist, {"ORAR"}},   {P::ArtistURL, {"WART"}},       {P::AudioFileURL, {"WAFL"}},
      {P::OriginalLyricist, {"OLYR"}}, {P::Language, {"ILNG"}},        {P::PartOfSeries, {"PAOS"}},
      {P::Subtracks, {"SBTR"}},        {P::CurrentTrack, {"TRKN", "ITRK"}}, {P::TotalTrack, {"TRKN", "ITRK"}},
      {P::CurrentCD, {"DISC"}},        {P::TotalCD, {"DISC"}},         {P::Rating, {"IRTD"}},
      {P::Obscure, {"OBSC"}},          {P::ReleaseType, {"RELT"}},     {P::Quality, {"QUAL"}},
      {P::AlbumSubtitle, {"ALSU"}},    {P::AlbumID, {"ALBI"}},         {P::Media, {"IMED"}},
      {P::SoftwareSettings, {"ISFT"}}, {P::AlbumArtistSortOrder, {"AARS"}},
      {P::Custom1, {"ZCF1"}},          {P::Custom2, {"ZCF2"}},         {P::Custom3, {"ZCF3"}},
      {P::Custom4, {"ZCF4"}},          {P::Custom5, {"ZCF5"}},         {P::InitialKey, {"TKEY"}},
      {P::PUID, {"PUID"}},             {P::ContentGroupDescription, {"CGDE"}}, {P::CommercialURL, {"WCOM"}},
      {P::RadioStationURL, {"WRST"}},  {P::PublisherURL, {"WPUB"}},    {P::TIPL, {"TIPL"}},
      {P::TMCL, {"TMCL"}},             {P::Owner, {"OWNE"}},           {P::ProducedNotice, {"IPRO"}},
      {P::CatalogNumber, {"CATN"}},    {P::MultipleArtists, {"MART"}}, {P::OriginalRecordingDate, {"ORGY"}},
      {P::RecordingDate, {"RECY"}},    {P::TaggingTime, {"TDTG"}},     {P::ReleaseDate, {"ICRD"}},
  };
  return table;
}

// Table() can be called before the base class is constructed because it is static and touches no
// member.
TQWJWavPropertyGetter::TQWJWavPropertyGetter(TAbstractTagIterator *AIterator)
    : TKeyedPropertyGetter(AIterator, Table())
{
}

qint32 TQWJWavPropertyGetter::GetCurrentTrack()
{
  // Number and total are chosen independently, so they can come from different items. If TRKN
  // yields 0 of 12 and ITRK yields 3 of 10, this returns 3 while GetTotalTrack returns 12.
  const qint32 own = GetTrackForKey("TRKN").Current;
  return own > 0 ? own : GetTrackForKey("ITRK").Current;
}

qint32 TQWJWavPropertyGetter::GetTotalTrack()
{
  // A TRKN item that gives a number but no total still lets ITRK supply the total.
  const qint32 own = GetTrackForKey("TRKN").Total;
  return own > 0 ? own : GetTrackForKey("ITRK").Total;
}

} // namespace tavrin
