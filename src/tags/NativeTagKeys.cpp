/*
 * Maps the facade's fields to the keys of five native tag kinds and builds the key and value list
 * that a writer stores. One static table drives both public functions: NativeTagKeys collects the
 * keys of a kind's column, and NativeTagValues walks the rows, reads each wanted field through a
 * getter helper chosen by the row's form, and shapes the value for the kind. Keys outside the
 * table are added by hand in both functions, so a change to one such key has to be made in both.
 * The facade is only read, so its fields must be loaded before NativeTagValues is called.
 */
#include "tags/NativeTagKeys.h"

#include "tags/QWJAudioFile.h"
#include "tags/TagSettings.h"
#include "tags/id3v2/QWJAudioFileID3v2TagClass.h"

namespace tavrin {

namespace {

using P = TTagProperty;
using F = TNativeForm;

} // namespace

// The five keys of a row must stand in the order of the TNativeTagKind enumerators, because Key()
// uses the enum value as the index. Some MP4 keys are split into two literals, such as "\xA9"
// "ART": a hex escape takes in all hex digits that follow, so an unsplit A, a, c, d or e would
// become part of the escape. "\xA9nam" needs no split since n is no hex digit. A new row also
// needs a case in the getter helper for its form.
const QList<TNativeKeyRow> &NativeKeyTable()
{
  // Columns: Vorbis comment, APEv2 item, WMA attribute, MP4 item, RIFF INFO.
  static const QList<TNativeKeyRow> table = {
      {"Title", P::Title, F::Text, {"TITLE", "Title", "Title", "\xA9nam", "INAM"}},
      {"Artist", P::Artist, F::Text, {"ARTIST", "Artist", "Author", "\xA9" "ART", "IART"}},
      {"Album", P::Album, F::Text, {"ALBUM", "Album", "WM/AlbumTitle", "\xA9" "alb", "IPRD"}},
      {"Comment", P::Comment, F::Text, {"COMMENT", "Comment", "Description", "\xA9" "cmt", "ICMT"}},
      {"Genre", P::Genre, F::Text, {"GENRE", "Genre", "WM/Genre", "\xA9gen", "IGNR"}},
      {"Lyrics", P::Lyrics, F::Text, {"LYRICS", "Z9_Lyrics", "WM/Lyrics", "\xA9lyr", "LYRI"}},
      {"FeaturedArtist", P::FeaturedArtist, F::Featured,
       {"Z9_FEAT_ARTIST", "Z9_FeaturedArtist", "Z9/FeaturedArtist", "feat", "FTAR"}},
      {"SubTitle", P::Subtitle, F::Text, {"PART", "Subtitle", "WM/SubTitle", "tit3", "SUBT"}},
      // Vorbis also gets "ALBUMARTIST", added by the rules below.
      {"AlbumArtist", P::AlbumArtist, F::Text, {"ALBUM ARTIST", "Z9_AlbumArtist", "WM/AlbumArtist", "aART", "IAAR"}},
      {"Remix", P::Remix, F::Text, {"VERSION", "Z9_Remix", "WM/ModifiedBy", "remx", "REMX"}},
      {"ArtistSortOrder", P::ArtistSortOrder, F::Text,
       {"ARTISTSORT", "Z9_ArtistSortOrder", "WM/ArtistSortOrder", "arso", "ARTS"}},
      {"AlbumSortOrder", P::AlbumSortOrder, F::Text,
       {"ALBUMSORTORDER", "Z9_AlbumSortOrder", "WM/AlbumSortOrder", "also", "ALBS"}},
      {"TitleSortOrder", P::TitleSortOrder, F::Text,
       {"TITLESORTORDER", "Z9_TitleSortOrder", "WM/TitleSortOrder", "tiso", "TITS"}},
      {"AlbumArtistSortOrder", P::AlbumArtistSortOrder, F::Text,
       {"ALBUMARTISTSORT", "Z9_AlbumArtistSO", "Z9/AlbumArtistSo", "soaa", "AARS"}},
      {"BandOrchestra", P::BandOrchestra, F::Text,
       {"ENSEMBLE", "Z9_BandOrchestra", "Z9/BandOrchestra", "orch", "BAOR"}},
      {"Biography", P::Biography, F::Text, {"BIOGRAPHY", "Bibliography", "Z9/Biography", "biog", "BIOG"}},
      {"BPM", P::BPM, F::Text, {"BPM", "Z9_BPM", "WM/BeatsPerMinute", "tmpo", "IBPM"}},
      {"Composer", P::Composer, F::Text, {"COMPOSER", "Composer", "WM/Composer", "\xA9wrt", "IMUS"}},
      {"Conductor", P::Conductor, F::Text, {"CONDUCTOR", "Conductor", "WM/Conductor", "cond", "COND"}},
      {"Copyright", P::Copyright, F::Text, {"COPYRIGHT", "Copyright", "Copyright", "\xA9" "cpy", "ICOP"}},
      {"EncodedBy", P::EncodedBy, F::Text, {"ENCODED-BY", "Z9_EncodedBy", "WM/EncodedBy", "\xA9" "enc", "ITCH"}},
      {"Lyricist", P::Lyricist, F::Text, {"LYRICIST", "Z9_Lyricist", "WM/Writer", "lyrt", "IWRI"}},
      {"Mood", P::Mood, F::Text, {"MOOD", "Z9_Mood", "WM/Mood", "mood", "MOOD"}},
      {"OriginalFilename", P::OriginalFilename, F::Text,
       {"ORIGINALFILENAME", "Z9_OriginalFilename", "WM/OriginalFilename", "orfn", "ORFN"}},
      {"Preference", P::Preference, F::Text, {"PREFERENCE", "Z9_Preference", "Z9/Preference", "pref", "PREF"}},
      {"Publisher", P::Publisher, F::Text, {"PUBLISHER", "Publisher", "WM/Publisher", "labl", "ICMS"}},
      {"Situation", P::Situation, F::Text, {"SITUATION", "Z9_Situation", "Z9/Situation", "situ", "SITU"}},
      {"Studio", P::Studio, F::Text, {"LOCATION", "Record Location", "Z9/Studio", "stud", "ISTD"}},
      {"Tempo", P::Tempo, F::Text, {"TEMPO", "Z9_Tempo", "Z9/Tempo", "temp", "TMPO"}},
      {"OriginalTitle", P::OriginalTitle, F::Text,
       {"ORIGINALTITLE", "Z9_OriginalTitle", "WM/OriginalAlbumTitle", "otit", "ORTI"}},
      {"OriginalArtist", P::OriginalArtist, F::Text,
       {"ORIGINALARTIST", "Z9_OriginalArtist", "WM/OriginalArtist", "\xA9ope", "ORAR"}},
      {"ArtistURL", P::ArtistURL, F::Text, {"AUTHORURL", "Z9_ArtistURL", "WM/AuthorURL", "aurl", "WART"}},
      {"AudioFileURL", P::AudioFileURL, F::Text,
       {"AUDIOFILEURL", "Z9_AudioFileURL", "WM/AudioFileURL", "surl", "WAFL"}},
      {"OriginalLyricist", P::OriginalLyricist, F::Text,
       {"ORIGINALLYRICIST", "Z9_OriginalLyricist", "WM/OriginalLyricist", "olyr", "OLYR"}},
      {"Language", P::Language, F::Text, {"LANGUAGE", "Language", "WM/Language", "mlng", "ILNG"}},
      {"PartOfSeries", P::PartOfSeries, F::Text,
       {"Z9_PART_OF_SERIES", "Z9_PartOfSeries", "Z9/PartOfSeries", "pose", "PAOS"}},
      {"Subtracks", P::Subtracks, F::Text, {"Z9_SUBTRACKS", "Z9_Subtracks", "Z9/Subtracks", "sutr", "SBTR"}},
      {"AlbumSubtitle", P::AlbumSubtitle, F::Text,
       {"ALBUMSUBTITLE", "Z9_SetSubtitle", "WM/SetSubTitle", "astt", "ALSU"}},
      {"AlbumID", P::AlbumID, F::Text, {"Z9_ALBUM_GUID", "Z9_AlbumGUID", "Z9/AlbumGUID", "agui", "ALBI"}},
      {"Media", P::Media, F::Text, {"SOURCEMEDIA", "Z9_Media", "WM/Media", "tmed", "IMED"}},
      {"SoftwareSettings", P::SoftwareSettings, F::Text,
       {"ENCODING", "Z9_SoftwareSettings", "WM/EncodingSettings", "\xA9too", "ISFT"}},
      {"ContentGroupDescription", P::ContentGroupDescription, F::Text,
       {"CONTENTGROUPDESCRIPTION", "Z9_ContentGroupDescription", "WM/ContentGroupDescription", "\xA9grp", "CGDE"}},
      {"CommercialURL", P::CommercialURL, F::Text,
       {"COMMERCIALURL", "Z9_CommercialURL", "CopyrightURL", "curl", "WCOM"}},
      {"RadioStationURL", P::RadioStationURL, F::Text,
       {"RADIOSTATIONURL", "Z9_RadioStationURL", "Z9/RadioStationURL", "rurl", "WRST"}},
      {"PublisherURL", P::PublisherURL, F::Text,
       {"PUBLISHERURL", "Z9_PublisherURL", "Z9/PublisherURL", "purl", "WPUB"}},
      {"TIPL", P::TIPL, F::Text, {"INVOLVEDPEOPLES", "Z9_TIPL", "Z9/IPL", "tipl", "TIPL"}},
      {"TMCL", P::TMCL, F::Text, {"MUSICIANCREDITS", "Z9_TMCL", "Z9/MCL", "tmcl", "TMCL"}},
      {"Owner", P::Owner, F::Text, {"FILEOWNER", "Z9_FileOwner", "Z9/FileOwner", "owne", "OWNE"}},
      {"ProducedNotice", P::ProducedNotice, F::Text,
       {"PRODUCEDNOTICE", "Z9_ProducedNotice", "Z9/ProducedNotice", "pron", "IPRO"}},
      {"Track", P::CurrentTrack, F::Track, {"TRACKNUMBER", "Track", "WM/TrackNumber", "trkn", "TRKN"}},
      {"CD", P::CurrentCD, F::Track, {"DISCNUMBER", "Z9_CD", "WM/PartOfSet", "disk", "DISC"}},
      {"Rating", P::Rating, F::Number, {"Z9_RATING", "Z9_Rating", "Z9/Rating", "rati", "IRTD"}},
      {"Obscure", P::Obscure, F::Number, {"Z9_OBSCURE", "Z9_Obscure", "Z9/Obscure", "obsc", "OBSC"}},
      {"ReleaseType", P::ReleaseType, F::Ordinal,
       {"Z9_RELEASE_TYPE", "Z9_ReleaseType", "Z9/ReleaseType", "rtyp", "RELT"}},
      {"Quality", P::Quality, F::Ordinal, {"Z9_QUALITY", "Z9_Quality", "Z9/Quality", "qual", "QUAL"}},
      {"RecordingDate", P::RecordingDate, F::Date, {"DATE", "Year", "Z9/RecordingYear", "\xA9" "day", "RECY"}},
      // WMA also gets "Z9/ReleaseYear" when the file has it, added by the rules below.
      {"ReleaseDate", P::ReleaseDate, F::Date, {"RELEASEYEAR", "Z9_ReleaseYear", "WM/Year", "rely", "ICRD"}},
      {"OriginalRecordingDate", P::OriginalRecordingDate, F::Date,
       {"ORIGYEAR", "Z9_OriginalRecordingDate", "WM/OriginalReleaseYear", "oyer", "ORGY"}},
      {"TaggingTime", P::TaggingTime, F::Date, {"Z9_TAGGING_TIME", "Z9_TaggingTime", "Z9/TaggingTime", nullptr, nullptr}},
      {"CatalogNumber", P::CatalogNumber, F::Text, {"LABELNO", "Z9_CatalogNumber", "Z9/Catalog", nullptr, "CATN"}},
      {"ISRC", P::ISRC, F::Text, {"ISRC", nullptr, "WM/ISRC", nullptr, "ISRC"}},
      {"MultipleArtists", P::MultipleArtists, F::Text,
       {"Z9_MULTIPLE_ARTISTS", "Z9_MultipleArtists", "Z9/MultipleArtists", "muar", "MART"}},
      {"CustomTagField1", P::Custom1, F::Text, {"Z9_CUSTOM_1", "Z9_Custom1", "Z9/Custom1", "zcf1", "ZCF1"}},
      {"CustomTagField2", P::Custom2, F::Text, {"Z9_CUSTOM_2", "Z9_Custom2", "Z9/Custom2", "zcf2", "ZCF2"}},
      {"CustomTagField3", P::Custom3, F::Text, {"Z9_CUSTOM_3", "Z9_Custom3", "Z9/Custom3", "zcf3", "ZCF3"}},
      {"CustomTagField4", P::Custom4, F::Text, {"Z9_CUSTOM_4", "Z9_Custom4", "Z9/Custom4", "zcf4", "ZCF4"}},
      {"CustomTagField5", P::Custom5, F::Text, {"Z9_CUSTOM_5", "Z9_Custom5", "Z9/Custom5", "zcf5", "ZCF5"}},
      {"InitialKey", P::InitialKey, F::Text, {"INITIALKEY", "InitialKey", "WM/InitialKey", "tkey", "TKEY"}},
      {"PUID", P::PUID, F::Text, {"musicip_puid", "Musicip_Puid", "MusicIP/PUID", "puid", "PUID"}},
  };
  // Built once, on the first call, and kept until the program ends, so callers may hold the
  // reference and pointers to the rows.
  return table;
}

// Collects the non-null keys of the kind's column in table order, then the extra keys that
// NativeTagValues can emit for that kind. A key missing from this list would survive the MP4
// writer's removal step and then stand beside the newly added item.
QList<QByteArray> NativeTagKeys(TNativeTagKind AKind)
{
  QList<QByteArray> keys;
  // A null key means the kind does not take the field, so the row adds nothing: ISRC gives no
  // APEv2 key and no MP4 key.
  for (const TNativeKeyRow &row : NativeKeyTable())
    if (const char *key = row.Key(AKind))
      keys << QByteArray(key);
  // These names have no column in the table. "cpil" matters most: NativeTagValues emits it just
  // for some release types, so when a file stops being a compilation the old flag disappears only
  // because its key is listed here. APEv2 has no extra keys.
  if (AKind == TNativeTagKind::Vorbis)
    keys << "ALBUMARTIST" << "ARTISTSORTORDER" << "ALBUMARTISTSORTORDER";
  else if (AKind == TNativeTagKind::WMA)
    keys << "Z9/ReleaseYear";
  else if (AKind == TNativeTagKind::RiffInfo)
    keys << "ITRK";
  else if (AKind == TNativeTagKind::MP4)
    keys << "cpil";
  return keys;
}

namespace {

// Answers the rows of form Text. The kind makes a difference for PUID alone; the other properties
// read the same getter whatever the kind.
QString TextOf(const TQWJAudioFile &AFile, TTagProperty AProperty, TNativeTagKind AKind)
{
  switch (AProperty) {
  case P::Title: return AFile.Title();
  case P::Artist: return AFile.Artist();
  case P::Album: return AFile.Album();
  case P::Comment: return AFile.Comment();
  case P::Genre: return AFile.Genre();
  case P::Lyrics: return AFile.Lyrics();
  case P::Subtitle: return AFile.SubTitle();
  case P::AlbumArtist: return AFile.AlbumArtist();
  case P::Remix: return AFile.Remix();
  case P::ArtistSortOrder: return AFile.ArtistSortOrder();
  case P::AlbumSortOrder: return AFile.AlbumSortOrder();
  case P::TitleSortOrder: return AFile.TitleSortOrder();
  case P::AlbumArtistSortOrder: return AFile.AlbumArtistSortOrder();
  case P::BandOrchestra: return AFile.BandOrchestra();
  case P::Biography: return AFile.Biography();
  case P::BPM: return AFile.BPM();
  case P::Composer: return AFile.Composer();
  case P::Conductor: return AFile.Conductor();
  case P::Copyright: return AFile.Copyright();
  case P::EncodedBy: return AFile.EncodedBy();
  case P::Lyricist: return AFile.Lyricist();
  case P::Mood: return AFile.Mood();
  case P::OriginalFilename: return AFile.OriginalFilename();
  case P::Preference: return AFile.Preference();
  case P::Publisher: return AFile.Publisher();
  case P::Situation: return AFile.Situation();
  case P::Studio: return AFile.Studio();
  case P::Tempo: return AFile.Tempo();
  case P::OriginalTitle: return AFile.OriginalTitle();
  case P::OriginalArtist: return AFile.OriginalArtist();
  case P::ArtistURL: return AFile.ArtistURL();
  case P::AudioFileURL: return AFile.AudioFileURL();
  case P::OriginalLyricist: return AFile.OriginalLyricist();
  case P::Language: return AFile.Language();
  case P::PartOfSeries: return AFile.PartOfSeries();
  case P::Subtracks: return AFile.Subtracks();
  case P::AlbumSubtitle: return AFile.AlbumSubtitle();
  case P::AlbumID: return AFile.GetAlbumID();
  case P::Media: return AFile.Media();
  case P::SoftwareSettings: return AFile.SoftwareSettings();
  case P::ContentGroupDescription: return AFile.ContentGroupDescription();
  case P::CommercialURL: return AFile.CommercialURL();
  case P::RadioStationURL: return AFile.RadioStationURL();
  case P::PublisherURL: return AFile.PublisherURL();
  case P::TIPL: return AFile.TIPL();
  case P::TMCL: return AFile.TMCL();
  case P::Owner: return AFile.Owner();
  case P::ProducedNotice: return AFile.ProducedNotice();
  case P::CatalogNumber: return AFile.CatalogNumber();
  case P::ISRC: return AFile.ISRC();
  case P::MultipleArtists: return AFile.MultipleArtists();
  case P::Custom1: return AFile.CustomTagField1();
  case P::Custom2: return AFile.CustomTagField2();
  case P::Custom3: return AFile.CustomTagField3();
  case P::Custom4: return AFile.CustomTagField4();
  case P::Custom5: return AFile.CustomTagField5();
  case P::InitialKey: return AFile.InitialKey();
  case P::PUID:
    // Vorbis comments take the PUID of the master itself, not the facade's choice among the tags.
    if (AKind == TNativeTagKind::Vorbis)
      return AFile.ID3v2Tag().PropertyGetter()->GetPUID();
    return AFile.PUID();
  // Properties of the other forms end here with an empty string. A Text row added to the table
  // without a case above would also end here, and its key would be emitted with empty text
  // whatever the file holds.
  default: return {};
  }
}

// Answers the rows of form Date; a property without a case gives a default-constructed record.
TQWJAudioFileDateRecord DateOf(const TQWJAudioFile &AFile, TTagProperty AProperty)
{
  switch (AProperty) {
  case P::RecordingDate: return AFile.RecordingDate();
  case P::ReleaseDate: return AFile.ReleaseDate();
  case P::OriginalRecordingDate: return AFile.OriginalRecordingDate();
  case P::TaggingTime: return AFile.TaggingTime();
  default: return {};
  }
}

// Answers the rows of form Number and Ordinal. Release type and quality are enums and go out as
// their numeric value, so renumbering those enums would change the meaning of tags already
// written.
qint32 NumberOf(const TQWJAudioFile &AFile, TTagProperty AProperty)
{
  switch (AProperty) {
  case P::Rating: return AFile.Rating();
  case P::Obscure: return AFile.Obscure();
  case P::ReleaseType: return qint32(AFile.ReleaseType());
  case P::Quality: return qint32(AFile.Quality());
  // A row without a case reads as 0, which NativeTagValues then writes as empty text for Vorbis
  // and as 0 for the other kinds.
  default: return 0;
  }
}

// Type keeps its default, Text, and an empty AText still makes a full value, which callers use to
// blank a key.
TNativeTagValue TextValue(const QByteArray &AKey, const QString &AText)
{
  TNativeTagValue value;
  value.Key = AKey;
  value.Text = AText;
  return value;
}

// Also serves TrackItem and Boolean values through AType. For a TrackItem the integer is unused
// and the caller fills Current and Total afterwards.
TNativeTagValue IntegerValue(const QByteArray &AKey, qint64 AInteger, TNativeValueType AType = TNativeValueType::Integer)
{
  TNativeTagValue value;
  value.Key = AKey;
  value.Type = AType;
  value.Integer = AInteger;
  return value;
}

// Whether the session's conditions let this kind receive the field.
bool Wanted(TTagProperty AProperty, TNativeTagKind AKind, const TNativeFillOptions &AOptions)
{
  using K = TNativeTagKind;
  // Depends on the session's switch alone. In practice this concerns Vorbis, APEv2 and WMA, since
  // the row has null keys for MP4 and RIFF INFO and is skipped before this is asked.
  if (AProperty == P::TaggingTime)
    return TagSettings::SaveTDTG();
  // Each kind has its own condition. With ForceSubtrackConversion set and KeepOriginalFields off,
  // Vorbis, APEv2 and WMA receive the subtracks while MP4 and RIFF INFO do not. The switch has no
  // default, so a kind added to the enum would fall through to the final true.
  if (AProperty == P::Subtracks) {
    switch (AKind) {
    case K::Vorbis: case K::APEv2:
      return AOptions.KeepOriginalFields || AOptions.ForceSubtrackConversion || TagSettings::ForceSubtrackConversion();
    case K::MP4: case K::RiffInfo: return AOptions.KeepOriginalFields;
    case K::WMA: return true;
    }
  }
  return true;
}

} // namespace

// Values come out in table order, with a kind's extra key right after the row it belongs to; the
// two blank Vorbis keys come last. One row can thus give no value, one or two. Empty fields are
// mostly emitted as empty text and not left out, so that a field cleared in the facade is also
// cleared in the native tag.
QList<TNativeTagValue> NativeTagValues(const TQWJAudioFile &AFile, TNativeTagKind AKind,
                                       const TNativeFillOptions &AOptions)
{
  using K = TNativeTagKind;
  const bool mp4 = AKind == K::MP4;
  QList<TNativeTagValue> values;
  for (const TNativeKeyRow &row : NativeKeyTable()) {
    const char *key = row.Key(AKind);
    // Skipping differs from emitting empty text: a skipped row gives the writer no value at all
    // for that key, while an empty text tells it to set the key to nothing. The null test comes
    // first because the code below builds a key from the pointer.
    if (!key || !Wanted(row.Property, AKind, AOptions))
      continue;
    // There is no default branch, so a form added to TNativeForm needs its own case here or its
    // rows give no values.
    switch (row.Form) {
    case F::Text: {
      const QString text = TextOf(AFile, row.Property, AKind);
      if (mp4 && row.Property == P::BPM) {
        // Only a tempo the item holds is written: no BPM, 0 or no number is no item, so that a file without one
        // does not gain a tempo of 0 from an edit of another field.
        bool ok = false;
        // The whole trimmed text must be an integer: " 128 " gives 128, while "127.5" and "fast"
        // leave ok false and no item is made. The upper bound lets 65535 through and stops 65536.
        const int bpm = text.trimmed().toInt(&ok);
        if (ok && bpm > 0 && bpm <= 0xFFFF)
          values << IntegerValue(key, bpm);
      } else if (AKind == K::Vorbis && row.Property == P::BPM && TagSettings::DeletingBPM()) {
        // The key is still emitted, with empty text, so that the setting clears a BPM the file
        // already has; leaving the value out would keep the old one.
        values << TextValue(key, QString());
      } else {
        // Reached by MP4 for its other text fields and by the remaining kinds for BPM too, where
        // the text goes out as it stands, with no check that it is a number.
        values << TextValue(key, text);
      }
      // The row's own key is "ALBUM ARTIST". Both spellings get the same text, even when it is
      // empty, so readers of either one see the same album artist.
      if (AKind == K::Vorbis && row.Property == P::AlbumArtist)
        values << TextValue("ALBUMARTIST", text);
      break;
    }
    case F::Featured:
      // The field has a form of its own because the getter's result has to pass through the
      // compacting helper before it is stored.
      values << TextValue(key, TQWJAudioFileHelper::CompactFeaturedArtistString(AFile.GetFeaturedArtist()));
      break;
    case F::Track: {
      const bool track = row.Property == P::CurrentTrack;
      // Track and disc share this branch: the number and its total are read as one pair, since a
      // single key holds both. The table names just the current number's property; the total has
      // no row.
      const TQWJAudioFileTrackRecord pair = track ? TQWJAudioFileTrackRecord{AFile.CurrentTrack(), AFile.TotalTrack()}
                                                  : TQWJAudioFileTrackRecord{AFile.CurrentCD(), AFile.TotalCD()};
      if (mp4) {
        TNativeTagValue value = IntegerValue(key, 0, TNativeValueType::TrackItem);
        // Negative numbers are raised to 0, so a pair of 3 and -1 is stored as 3 and 0. The item
        // is emitted even when both are 0.
        value.Current = qMax(0, pair.Current);
        value.Total = qMax(0, pair.Total);
        values << value;
      } else {
        values << TextValue(key, TQWJAudioFileHelper::TrackItemToString(pair));
      }
      // "ITRK" carries the bare track number beside the row's "TRKN", without the total: track 3
      // of 12 gives "3". Without a positive track number no "ITRK" value is made. Discs have no
      // such second key.
      if (track && AKind == K::RiffInfo && pair.Current > 0)
        values << TextValue("ITRK", QString::number(pair.Current));
      break;
    }
    case F::Date: {
      // Formatted once, so that the two WMA release keys below cannot differ.
      const QString text = TQWJAudioFileHelper::GetDateTimeStringForSave(DateOf(AFile, row.Property));
      values << TextValue(key, text);
      if (AKind == K::WMA && row.Property == P::ReleaseDate) {
        TNativeTagValue own = TextValue("Z9/ReleaseYear", text);
        // The flag leaves the decision to the writer, because this function does not see the
        // native tag. A writer that ignores it would add the key to files that never had it.
        own.OnlyWhenPresent = true;
        values << own;
      }
      break;
    }
    case F::Number:
    case F::Ordinal: {
      // The kinds differ over an unset number. A rating of 0 becomes integer 0 for MP4, empty text
      // for Vorbis, and the text "0" for APEv2, WMA and RIFF INFO. A rating of 5 becomes integer 5
      // for MP4 and "5" elsewhere.
      const qint32 number = NumberOf(AFile, row.Property);
      if (mp4)
        values << IntegerValue(key, number);
      else if (AKind == K::Vorbis)
        values << TextValue(key, number > 0 ? QString::number(number) : QString());
      else
        values << TextValue(key, QString::number(number));
      // The flag is derived from the release type, not read from a field. Other types emit no
      // "cpil" at all instead of a false one, which relies on the writer having removed the old
      // item first.
      if (mp4 && row.Property == P::ReleaseType &&
          (number == rtSampler || number == rtSoundtrack || number == rtCompilation))
        values << IntegerValue("cpil", 1, TNativeValueType::Boolean);
      break;
    }
    }
  }
  // The sort orders themselves go out under "ARTISTSORT" and "ALBUMARTISTSORT" from the table.
  // These two further spellings are always emitted blank, so that an older text under them does
  // not contradict the current one.
  if (AKind == K::Vorbis)
    values << TextValue("ARTISTSORTORDER", QString()) << TextValue("ALBUMARTISTSORTORDER", QString());
  return values;
}

} // namespace tavrin
