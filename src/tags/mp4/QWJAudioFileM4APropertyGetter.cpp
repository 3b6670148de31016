/*
 * Answers property questions about an MP4 tag by turning each property into an item name and
 * asking the iterator for that item. The table goes to the keyed base class, while the numeric and
 * paired answers cast the item to the field type they need, so an item of another type counts as
 * missing. A missing number is -1 inside this code, and each public answer turns or passes that on
 * in its own way.
 */
#include "tags/mp4/QWJAudioFileM4APropertyGetter.h"

#include "tags/mp4/M4ATag.h"

namespace tavrin {

using P = TTagProperty;

const QList<TTagPropertyKeys> &TQWJAudioFileM4APropertyGetter::Table()
{
  // A literal is split where the letter after \xA9 is a hex digit: "\xA9alb" would be read with
  // the a as part of the escape, while "\xA9nam" needs no split. Current and total share "trkn" or
  // "disk" because one item holds both numbers.
  static const QList<TTagPropertyKeys> table = {
      {P::Artist, {"\xA9" "ART"}},  {P::Title, {"\xA9nam"}},       {P::ISRC, {"ISRC"}},
      {P::Album, {"\xA9" "alb"}},   {P::Comment, {"\xA9" "cmt"}},  {P::Genre, {"\xA9gen"}},
      {P::Lyrics, {"\xA9lyr"}},     {P::FeaturedArtist, {"feat"}}, {P::Subtitle, {"tit3"}},
      {P::AlbumArtist, {"aART", "alba"}}, {P::Remix, {"remx"}},    {P::ArtistSortOrder, {"arso"}},
      {P::AlbumSortOrder, {"also"}}, {P::TitleSortOrder, {"tiso"}}, {P::BandOrchestra, {"orch"}},
      {P::Biography, {"biog"}},     {P::BPM, {"tmpo"}},            {P::Composer, {"\xA9wrt"}},
      {P::Conductor, {"cond"}},     {P::Copyright, {"\xA9" "cpy"}}, {P::EncodedBy, {"\xA9" "enc"}},
      {P::Lyricist, {"lyrt"}},      {P::Mood, {"mood"}},           {P::OriginalFilename, {"orfn"}},
      {P::Preference, {"pref"}},    {P::Publisher, {"labl"}},      {P::Situation, {"situ"}},
      {P::Studio, {"stud"}},        {P::Tempo, {"temp"}},          {P::OriginalTitle, {"otit"}},
      {P::OriginalArtist, {"\xA9ope"}}, {P::ArtistURL, {"aurl"}},  {P::AudioFileURL, {"surl"}},
      {P::OriginalLyricist, {"olyr"}}, {P::Language, {"mlng"}},    {P::PartOfSeries, {"pose"}},
      {P::Subtracks, {"sutr"}},     {P::CurrentTrack, {"trkn"}},   {P::TotalTrack, {"trkn"}},
      {P::CurrentCD, {"disk"}},     {P::TotalCD, {"disk"}},        {P::Rating, {"rati"}},
      {P::Obscure, {"obsc"}},       {P::ReleaseType, {"rtyp"}},    {P::Quality, {"qual"}},
      {P::AlbumSubtitle, {"astt"}}, {P::AlbumID, {"agui"}},        {P::Media, {"tmed"}},
      {P::SoftwareSettings, {"\xA9too"}}, {P::AlbumArtistSortOrder, {"soaa"}},
      {P::Custom1, {"zcf1"}},       {P::Custom2, {"zcf2"}},        {P::Custom3, {"zcf3"}},
      {P::Custom4, {"zcf4"}},       {P::Custom5, {"zcf5"}},        {P::InitialKey, {"tkey"}},
      {P::PUID, {"puid"}},          {P::ContentGroupDescription, {"\xA9grp"}}, {P::CommercialURL, {"curl"}},
      {P::RadioStationURL, {"rurl"}}, {P::PublisherURL, {"purl"}}, {P::TIPL, {"tipl"}},
      {P::TMCL, {"tmcl"}},          {P::Owner, {"owne"}},          {P::ProducedNotice, {"pron"}},
      {P::CatalogNumber, {"cat#"}}, {P::MultipleArtists, {"muar"}}, {P::OriginalRecordingDate, {"oyer"}},
      {P::RecordingDate, {"\xA9" "day"}}, {P::ReleaseDate, {"rely"}},
  };
  return table;
}

TQWJAudioFileM4APropertyGetter::TQWJAudioFileM4APropertyGetter(TAbstractTagIterator *AIterator)
    : TKeyedPropertyGetter(AIterator, Table())
{
}

qint32 TQWJAudioFileM4APropertyGetter::Value(const QByteArray &AKey) const
{
  // The cast yields null both for no item and for an item that is not a value field, so both give
  // -1.
  const auto *field = dynamic_cast<const TQWJAbstractValueField *>(FIterator->GetIteratorItemByKey(AKey));
  return field ? field->Content() : -1;
}

QString TQWJAudioFileM4APropertyGetter::GetBPM()
{
  // Only a negative tempo counts as missing; a stored 0 comes out as "0".
  const qint32 tempo = Value("tmpo");
  return tempo < 0 ? QString() : QString::number(tempo);
}

qint32 TQWJAudioFileM4APropertyGetter::Number(TTagProperty AProperty)
{
  // Only the first key is asked; further ones, such as "alba" after "aART", play no part here.
  const QList<QByteArray> &keys = Keys(AProperty);
  return keys.isEmpty() ? -1 : Value(keys.front());
}

qint32 TQWJAudioFileM4APropertyGetter::GetRating()
{
  const qint32 rating = Value("rati");
  // Ratings 1 to 5 are stars and are spread up to 255: 3 gives 153, 5 gives 255. Anything else
  // passes unchanged, including 0 and the -1 for missing.
  return rating >= 1 && rating <= 5 ? rating * 51 : rating;
}

TReleaseType TQWJAudioFileM4APropertyGetter::GetReleaseType()
{
  const qint32 type = Value("rtyp");
  // A positive "rtyp" wins; the "cpil" flag is asked only when that item is missing or not
  // positive.
  if (type > 0)
    return TReleaseType(type);
  const auto *compilation = dynamic_cast<const TQWJM4ABooleanField *>(FIterator->GetIteratorItemByKey("cpil"));
  return compilation && compilation->FValue ? rtCompilation : rtUndefined;
}

// qMax turns the -1 of a missing item into 0 before the cast to the enumeration.
TTrackQuality TQWJAudioFileM4APropertyGetter::GetQuality() { return TTrackQuality(qMax(0, Value("qual"))); }

TQWJAudioFileTrackRecord TQWJAudioFileM4APropertyGetter::Track(TTagProperty AProperty)
{
  // The property must have a key in the table, since front() needs a non-empty list.
  const auto *pair = dynamic_cast<const TQWJM4ATrackNumberField *>(FIterator->GetIteratorItemByKey(Keys(AProperty).front()));
  if (!pair)
    return {};
  return {pair->FCurrent, pair->FTotal};
}

} // namespace tavrin
