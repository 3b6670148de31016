/*
 * Composes file and folder names from a rename template and one track's tag values.
 * ReadAudioFileData or ReadTrackData first fills the parser's field table. BuildFileRow and
 * BuildDirRows then turn the template's field names into "FIELD_..." keys, store each field's
 * limits in that table and string the keys together with their prefixes and suffixes. ParseString
 * swaps the keys for values and then applies the character replacements. The table is shared
 * state, so the reading has to come before the building, and a second read replaces the first
 * track's values.
 */
#include "services/rename/ParseObject.h"

#include "core/files/CharacterReplacements.h"
#include "core/helpers/DateClass.h"
#include "core/helpers/KVXTrack.h"
#include "core/helpers/Lists.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "tags/QWJAbstractFile.h"
#include "tags/QWJAudioFile.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

namespace tavrin {

namespace {

// Pairs a placeholder key with the number the translation engine knows it by. The numbers have
// gaps (there is no 10 or 29), so they are identifiers and not positions in the table. Those from
// 70 on are the custom fields, which get special treatment wherever the number is used.
struct TFRWFieldEntry
{
  const char *Field;
  int Number;
};

// In the order of substitution.
constexpr TFRWFieldEntry kFRWFieldTable[] = {
    {"FIELD_REMIX", 33}, {"FIELD_BITRATE", 1}, {"FIELD_BAND_ORCHESTRA", 2}, {"FIELD_ENCODING_TYPE", 3},
    {"FIELD_FILENAME", 4}, {"FIELD_PATH", 5}, {"FIELD_FREQUENCY", 6}, {"FIELD_SONG_LENGTH", 7},
    {"FIELD_ARTIST_MAIN", 8}, {"FIELD_ARTIST_SORT_ORDER", 9}, {"FIELD_TITLE_MAIN", 11}, {"FIELD_TITLE_SORT_ORDER", 12},
    {"FIELD_SUBTITLE", 13}, {"FIELD_LYRICIST", 14}, {"FIELD_COMPOSER", 15}, {"FIELD_COMMENT", 16},
    {"FIELD_COPYRIGHT", 17}, {"FIELD_PUBLISHER", 18}, {"FIELD_ORIGINAL_TITLE", 19}, {"FIELD_ORIGINAL_ARTIST", 20},
    {"FIELD_ORIGINAL_LYRICIST", 21}, {"FIELD_ORIGINAL_RECORDING_YEAR", 22}, {"FIELD_ALBUM_MAIN", 23},
    {"FIELD_ALBUM_SORT_ORDER", 24}, {"FIELD_ALBUM_SUBTITLE", 25}, {"FIELD_MEDIA", 26}, {"FIELD_CURRENT_TRACK", 27},
    {"FIELD_TOTAL_TRACKS", 28}, {"FIELD_CURRENT_CD", 30}, {"FIELD_TOTAL_CDS", 31}, {"FIELD_LANGUAGE", 34},
    {"FIELD_GENRE", 35}, {"FIELD_MOOD", 36}, {"FIELD_PRODUCED_NOTE", 37}, {"FIELD_RECORDING_YEAR", 38},
    {"FIELD_RELEASE_YEAR", 39}, {"FIELD_BPM", 40}, {"FIELD_TEMPO", 41}, {"FIELD_SITUATION", 42},
    {"FIELD_PREFERENCE", 43}, {"FIELD_ENCODED_BY", 44}, {"FIELD_SOFTWARE_SETTINGS", 45}, {"FIELD_RATING_TEXT", 46},
    {"FIELD_PART_OF_SERIES", 48}, {"FIELD_ALBUM_ARTIST", 49}, {"FIELD_ITERATOR", 50}, {"FIELD_RELEASE_TYPE", 52},
    {"FIELD_QUALITY_TEXT", 53}, {"FIELD_QUALITY_VALUE", 54}, {"FIELD_RATING_VALUE", 55}, {"FIELD_CONDUCTOR", 56},
    {"FIELD_ORIGINAL_FILENAME", 57}, {"FIELD_FILE_OWNER", 58}, {"FIELD_STUDIO", 59}, {"FIELD_CATALOG_NUMBER", 60},
    {"FIELD_ISRC", 61}, {"FIELD_ENCODER", 62}, {"FIELD_CHANNELS", 63}, {"FIELD_FORMAT", 64}, {"FIELD_GROUPING", 65},
    {"FIELD_FILE_DATE", 66}, {"FIELD_FILE_SIZE", 67}, {"FIELD_OPTIMAL_ALBUM_ARTIST", 68}, {"FIELD_ALB_ART_SO", 69},
    {"FIELD_CUSTOM_1", 70}, {"FIELD_CUSTOM_2", 71}, {"FIELD_CUSTOM_3", 72}, {"FIELD_CUSTOM_4", 73},
    {"FIELD_CUSTOM_5", 74},
};

// The fields for which FieldExists treats a zero as no value.
bool IsCountField(const QString &AField)
{
  return AField == QLatin1String("FIELD_CURRENT_TRACK") || AField == QLatin1String("FIELD_TOTAL_TRACKS") ||
         AField == QLatin1String("FIELD_CURRENT_CD") || AField == QLatin1String("FIELD_TOTAL_CDS");
}

bool IsPaddedField(const QString &AField) { return IsCountField(AField) || AField == QLatin1String("FIELD_ITERATOR"); }

// Zero and negative numbers become empty text, so an unset year or track falls back to the field's
// empty text or drops out of the name.
QString NumberText(qint64 AValue) { return AValue > 0 ? QString::number(AValue) : QString(); }

QString LengthText(qint64 ASeconds)
{
  // There is no hour part: 225 seconds give "03.45" and 3725 seconds give "62.05". The dot
  // survives in a file name, whereas a colon is on the list of required replacements.
  return QStringLiteral("%1.%2").arg(ASeconds / 60, 2, 10, QLatin1Char('0')).arg(ASeconds % 60, 2, 10, QLatin1Char('0'));
}

QString TrimEnds(const QString &s)
{
  qsizetype b = 0, e = s.size();
  // Cuts spaces and all control characters, NUL included, but keeps Unicode spaces such as the
  // no-break space, which QString::trimmed would remove.
  while (b < e && s[b].unicode() <= 32)
    ++b;
  while (e > b && s[e - 1].unicode() <= 32)
    --e;
  return s.mid(b, e - b);
}

QString FileDateText(const QString &APath)
{
  const QFileInfo info(APath);
  const QDateTime t = info.lastModified();
  // A missing file has no valid modification time and gives an empty value.
  if (!t.isValid())
    return QString();
  QString mask = TDateClass::ShortDateMask();
  QString out;
  // Each letter becomes a complete number, so the mask must hold one letter per part: "Y-M-D"
  // gives "2024-03-05", while "YYYY" would repeat the year four times.
  for (const QChar c : mask) {
    if (c == QLatin1Char('Y'))
      out += QStringLiteral("%1").arg(t.date().year(), 4, 10, QLatin1Char('0'));
    else if (c == QLatin1Char('M'))
      out += QStringLiteral("%1").arg(t.date().month(), 2, 10, QLatin1Char('0'));
    else if (c == QLatin1Char('D'))
      out += QStringLiteral("%1").arg(t.date().day(), 2, 10, QLatin1Char('0'));
    else
      out += c;
  }
  return out + QStringLiteral(" %1:%2:%3")
                   .arg(t.time().hour(), 2, 10, QLatin1Char('0'))
                   .arg(t.time().minute(), 2, 10, QLatin1Char('0'))
                   .arg(t.time().second(), 2, 10, QLatin1Char('0'));
}

QString RatingName(int ARating)
{
  const TRatingFields names(TTavrinTranslationEngine::GetInstance());
  // Clamped before the cast, since a rating of 300 would otherwise wrap round to 44 instead of
  // counting as 255.
  const int index = TQWJClassHelper::DownsizeRating(uint8_t(std::clamp(ARating, 0, 255)));
  return index < names.Count() ? names.GetFieldByID(index) : QString();
}

QString RatingValue(int ARating)
{
  // The reduced rating counts half steps: 7 becomes 3.5, written with the decimal mark of the
  // default locale, for example "3,5".
  return QLocale().toString(TQWJClassHelper::DownsizeRating(uint8_t(std::clamp(ARating, 0, 255))) / 2.0);
}

QString ReleaseTypeName(int AType)
{
  const TReleaseTypeFields names(TTavrinTranslationEngine::GetInstance());
  // A number outside the list gives empty text, so the field counts as missing.
  return AType >= 0 && AType < names.Count() ? names.GetFieldByID(AType) : QString();
}

QString QualityName(int AQuality)
{
  const TQualityTypeFields names(TTavrinTranslationEngine::GetInstance());
  return AQuality >= 0 && AQuality < names.Count() ? names.GetFieldByID(AQuality) : QString();
}

// AChannels is a code whose meaning depends on the file type, not a number of channels: 1 is
// "Joint Stereo" for aftMPEG, "Stereo" for aftMPEGPlus and "Mono" for the rest. The bounds 5 and 3
// below must match the table sizes.
QString ChannelText(TQWJAudioFileFileTypes AType, int AChannels)
{
  static const char *const kMpeg[] = {"Stereo", "Joint Stereo", "Dual Channel", "Mono", "Unknown"};
  static const char *const kPlus[] = {"Unknown", "Stereo", "Joint Stereo"};
  static const char *const kOther[] = {"Unknown", "Mono", "Stereo"};
  if (AType == aftMPEG)
    return AChannels >= 0 && AChannels < 5 ? QLatin1String(kMpeg[AChannels]) : QStringLiteral("Unknown");
  const char *const *table = AType == aftMPEGPlus ? kPlus : kOther;
  return AChannels >= 0 && AChannels < 3 ? QLatin1String(table[AChannels]) : QStringLiteral("Unknown");
}

QString BaseNameOf(const QString &APath)
{
  const QString name = QFileInfo(APath).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // A dot in first place doesn't start an extension: ".hidden" stays whole, "a.b.mp3" gives "a.b",
  // and a name without a dot is returned unchanged.
  return dot > 0 ? name.left(dot) : name;
}

} // namespace

void TFRWField::SetContent(const QString &AValue)
{
  Content = AValue;
  // The pair is replaced before the single characters, so a Windows line end becomes one "_" and
  // not two.
  Content.replace(QLatin1String("\r\n"), QLatin1String("_"));
  // A line feed or tab in a file name breaks playlists and line-based tools: control characters are replaced.
  // A NUL stays, for the name check to refuse: it tells of a value read wrongly.
  for (QChar &c : Content)
    if ((c.unicode() > 0 && c.unicode() < 0x20) || c.unicode() == 0x7F)
      c = QLatin1Char('_');
}

TFRWParserObject::TFRWParserObject()
{
  const TTavrinTranslationEngine &engine = TTavrinTranslationEngine::GetInstance();
  for (const TFRWFieldEntry &e : kFRWFieldTable) {
    TFRWField f;
    f.Field = QLatin1String(e.Field);
    f.TranslationIndex = e.Number;
    // Key is the name a template stores. For the custom fields it is built from the number, so 70
    // gives "Custom 1" and 74 gives "Custom 5".
    f.Key = e.Number >= 70 ? QStringLiteral("Custom %1").arg(e.Number - 69) : engine.FRWString(e.Number);
    FFieldList.push_back(std::move(f));
  }
}

void TFRWParserObject::Clear()
{
  // Length limits and padding survive a clear; the builders set them anew for each field they use.
  for (TFRWField &f : FFieldList) {
    f.Content.clear();
    f.EmptyContent.clear();
  }
}

// The comparison is exact, case included; an unknown name gives an empty string.
QString TFRWParserObject::FindFieldByKey(const QString &AKey) const
{
  for (const TFRWField &f : FFieldList)
    if (f.Key == AKey)
      return f.Field;
  return QString();
}

// The pointer leads into FFieldList, so it must not be kept across a change to that list.
TFRWField *TFRWParserObject::Find(const QString &AField)
{
  for (TFRWField &f : FFieldList)
    if (f.Field == AField)
      return &f;
  return nullptr;
}

const TFRWField *TFRWParserObject::Find(const QString &AField) const
{
  // Casting const away is harmless here because the other overload just searches and changes
  // nothing itself.
  return const_cast<TFRWParserObject *>(this)->Find(AField);
}

void TFRWParserObject::SetContentByField(const QString &AField, const QString &AContent)
{
  // A key that is not in the table is ignored without any notice.
  if (TFRWField *f = Find(AField))
    f->SetContent(AContent);
}

QString TFRWParserObject::GetContentByField(const QString &AField) const
{
  const TFRWField *f = Find(AField);
  // The empty text stands in for a missing value, so FieldExists is true for a field without a
  // value as long as the template gives it an empty text.
  return !f ? QString() : f->Content.isEmpty() ? f->EmptyContent : f->Content;
}

bool TFRWParserObject::FieldExists(const QString &AField) const
{
  const QString v = GetContentByField(AField);
  // The test also covers the empty text: a track count whose empty text is "0" still counts as
  // missing.
  if (IsCountField(AField))
    return !v.isEmpty() && v != QLatin1String("0") && v != QLatin1String("00");
  return !v.isEmpty();
}

void TFRWParserObject::SetValuesByField(const QString &AField, int AMaximumLength, int APaddingLength,
                                        const QString &AEmptyContent)
{
  if (TFRWField *f = Find(AField)) {
    f->MaximumLength = AMaximumLength;
    f->PaddingLength = APaddingLength;
    f->EmptyContent = AEmptyContent;
  }
}

QString TFRWParserObject::GetDisplayString(const QString &AString) const
{
  QString text = AString;
  for (const TFRWField &f : FFieldList) {
    QString value = f.Content;
    // Cutting comes before padding: with a limit of 5, "Nirvana" becomes "Nirva".
    if (f.MaximumLength != 0 && f.MaximumLength < value.size())
      value.truncate(f.MaximumLength);
    // Zeros are added until the text is longer than the padding length: with length 1, "7" becomes
    // "07" and "12" stays; with length 2, "7" becomes "007".
    if (f.PaddingLength != 0 && IsPaddedField(f.Field) && f.Content.size() <= f.PaddingLength)
      while (value.size() <= f.PaddingLength)
        value.prepend(QLatin1Char('0'));
    // This has to follow the padding, which would turn a missing number into "00". The empty text
    // itself is neither cut nor padded.
    if (f.Content.isEmpty())
      value = f.EmptyContent;
    // Replaces the key wherever it occurs, so no key may be the beginning of another. A
    // "FIELD_CUSTOM_10" would be hit by "FIELD_CUSTOM_1" and leave a stray "0" behind the value.
    text.replace(f.Field, value, Qt::CaseInsensitive);
  }
  return text;
}

QString TFRWParserObject::GetTranslatedByKey(const QString &AKey) const
{
  for (const TFRWField &f : FFieldList) {
    if (f.Key != AKey)
      continue;
    if (f.TranslationIndex >= 70) {
      const TTavrinSession *s = TTavrinSession::GetInstance();
      // The order has to follow the numbers 70 to 74, as the number less 70 picks the entry. The
      // result looks like "Custom 2 (Label)".
      const QString names[] = {s->CustField1(), s->CustField2(), s->CustField3(), s->CustField4(), s->CustField5()};
      return QStringLiteral("Custom %1 (%2)").arg(f.TranslationIndex - 69).arg(names[f.TranslationIndex - 70]);
    }
    return TTavrinTranslationEngine::GetInstance().TranslatedFRWString(f.TranslationIndex);
  }
  return QString();
}

void TParseObject::LoadCharacterReplacements(const QString &AFile)
{
  // The two lists run in parallel: entry i of one belongs to entry i of the other, so every
  // addition goes to both.
  OriginalCharacters.clear();
  ReplacementCharacters.clear();
  // The file's list comes first; the nine required characters follow unless it has them.
  const QString file = AFile.isEmpty() ? TCharacterReplacements::FileName() : AFile;
  if (QFileInfo(file).isFile())
    for (const TCharacterReplacement &r : TCharacterReplacements::Load(file)) {
      OriginalCharacters << r.Original;
      ReplacementCharacters << r.Replacement;
    }
  for (const char *c : {"/", "\\", ":", "*", "?", "\"", ">", "<", "|"}) {
    const QString original = QLatin1String(c);
    // A required character the file already lists keeps the file's replacement: with "/" set to
    // "-", no "_" entry is added for it.
    if (!OriginalCharacters.contains(original, Qt::CaseInsensitive)) {
      OriginalCharacters << original;
      ReplacementCharacters << QStringLiteral("_");
    }
  }
}

void TParseObject::ReadAudioFileData(const TQWJAudioFile &AFile, const QString &APath, int AIterator)
{
  TFRWParserObject &p = FParser;
  // Values of the previous file must go first, since the stream fields below may not be set for
  // this one.
  p.Clear();
  const TQWJAbstractFile *stream = AFile.ActiveFileClass();
  // A misspelt key raises no error, as SetContentByField ignores it; the field just stays empty.
  const auto set = [&p](const char *AField, const QString &AValue) { p.SetContentByField(QLatin1String(AField), AValue); };
  set("FIELD_REMIX", AFile.Remix());
  set("FIELD_BAND_ORCHESTRA", AFile.BandOrchestra());
  // Without an active stream object the technical fields stay empty and so take the template's
  // empty text.
  if (stream) {
    set("FIELD_BITRATE", QString::number(stream->Bitrate()));
    set("FIELD_ENCODING_TYPE", stream->IsVBR() ? QStringLiteral("VBR") : QStringLiteral("CBR"));
    set("FIELD_FREQUENCY", QString::number(stream->SampleRate()));
    set("FIELD_SONG_LENGTH", LengthText(stream->Duration()));
    set("FIELD_ENCODER", stream->ProfileName());
    set("FIELD_CHANNELS", ChannelText(AFile.ActiveFileType(), stream->Channels()));
    set("FIELD_FORMAT", stream->Version());
  }
  set("FIELD_FILENAME", BaseNameOf(APath));
  set("FIELD_ARTIST_MAIN", AFile.Artist());
  set("FIELD_ARTIST_SORT_ORDER", AFile.ArtistSortOrder().isEmpty() ? AFile.Artist() : AFile.ArtistSortOrder());
  set("FIELD_TITLE_MAIN", AFile.Title());
  set("FIELD_TITLE_SORT_ORDER", AFile.TitleSortOrder().isEmpty() ? AFile.Title() : AFile.TitleSortOrder());
  set("FIELD_SUBTITLE", AFile.SubTitle());
  set("FIELD_LYRICIST", AFile.Lyricist());
  set("FIELD_COMPOSER", AFile.Composer());
  set("FIELD_COMMENT", AFile.Comment());
  set("FIELD_COPYRIGHT", AFile.Copyright());
  set("FIELD_PUBLISHER", AFile.Publisher());
  set("FIELD_ORIGINAL_TITLE", AFile.OriginalTitle());
  set("FIELD_ORIGINAL_ARTIST", AFile.OriginalArtist());
  set("FIELD_ORIGINAL_LYRICIST", AFile.OriginalLyricist());
  set("FIELD_ORIGINAL_RECORDING_YEAR", NumberText(AFile.OriginalRecordingDate().Year));
  set("FIELD_ALBUM_MAIN", AFile.Album());
  set("FIELD_ALBUM_SORT_ORDER", AFile.AlbumSortOrder().isEmpty() ? AFile.Album() : AFile.AlbumSortOrder());
  set("FIELD_ALBUM_SUBTITLE", AFile.AlbumSubtitle());
  set("FIELD_MEDIA", AFile.Media());
  set("FIELD_CURRENT_TRACK", NumberText(AFile.CurrentTrack()));
  set("FIELD_TOTAL_TRACKS", NumberText(AFile.TotalTrack()));
  set("FIELD_CURRENT_CD", NumberText(AFile.CurrentCD()));
  set("FIELD_TOTAL_CDS", NumberText(AFile.TotalCD()));
  set("FIELD_LANGUAGE", AFile.Language());
  set("FIELD_GENRE", AFile.Genre());
  set("FIELD_MOOD", AFile.Mood());
  set("FIELD_PRODUCED_NOTE", AFile.ProducedNotice());
  set("FIELD_RECORDING_YEAR", NumberText(AFile.OptimalRecordingDate().Year));
  set("FIELD_RELEASE_YEAR", NumberText(AFile.OptimalReleaseDate().Year));
  set("FIELD_BPM", AFile.BPM());
  set("FIELD_TEMPO", AFile.Tempo());
  set("FIELD_SITUATION", AFile.Situation());
  set("FIELD_PREFERENCE", AFile.Preference());
  set("FIELD_ENCODED_BY", AFile.EncodedBy());
  set("FIELD_SOFTWARE_SETTINGS", AFile.SoftwareSettings());
  set("FIELD_RATING_TEXT", RatingName(AFile.Rating()));
  set("FIELD_PART_OF_SERIES", AFile.PartOfSeries());
  set("FIELD_ALBUM_ARTIST", AFile.AlbumArtist());
  set("FIELD_OPTIMAL_ALBUM_ARTIST", AFile.AlbumArtist().isEmpty() ? AFile.Artist() : AFile.AlbumArtist());
  set("FIELD_ITERATOR", NumberText(AIterator));
  set("FIELD_RELEASE_TYPE", ReleaseTypeName(int(AFile.ReleaseType())));
  set("FIELD_QUALITY_TEXT", QualityName(int(AFile.Quality())));
  set("FIELD_RATING_VALUE", RatingValue(AFile.Rating()));
  set("FIELD_CONDUCTOR", AFile.Conductor());
  set("FIELD_ORIGINAL_FILENAME", AFile.OriginalFilename());
  set("FIELD_FILE_OWNER", AFile.Owner());
  set("FIELD_STUDIO", AFile.Studio());
  set("FIELD_CATALOG_NUMBER", AFile.CatalogNumber());
  set("FIELD_ISRC", AFile.ISRC());
  set("FIELD_GROUPING", AFile.ContentGroupDescription());
  set("FIELD_FILE_DATE", FileDateText(APath));
  set("FIELD_FILE_SIZE", QString::number(QFileInfo(APath).size()));
  set("FIELD_ALB_ART_SO", AFile.AlbumArtistSortOrder());
  // Custom fields are numbered from 1 here, both in the key and in the tag call.
  for (int i = 1; i <= 5; ++i)
    p.SetContentByField(QStringLiteral("FIELD_CUSTOM_%1").arg(i), AFile.CustomTagField(i));
}

// Fills the same table from a track record instead of an opened file. The channels, format and
// original file name are not set here, so templates using them get their empty text. The size
// comes from the record, but the file date is still read from the disk at APath.
void TParseObject::ReadTrackData(const TKVXTrack &T, const QString &APath, int AIterator)
{
  TFRWParserObject &p = FParser;
  p.Clear();
  const auto set = [&p](const char *AField, const QString &AValue) { p.SetContentByField(QLatin1String(AField), AValue); };
  set("FIELD_REMIX", T.Remix());
  set("FIELD_BITRATE", QString::number(T.Bitrate));
  set("FIELD_BAND_ORCHESTRA", T.Band());
  set("FIELD_ENCODING_TYPE", T.EncodingType == 1 ? QStringLiteral("VBR") : QStringLiteral("CBR"));
  set("FIELD_FILENAME", BaseNameOf(APath));
  set("FIELD_FREQUENCY", QString::number(T.Frequency));
  set("FIELD_SONG_LENGTH", LengthText(T.iLength));
  set("FIELD_ARTIST_MAIN", T.Artist());
  set("FIELD_ARTIST_SORT_ORDER", T.OptimalArtistSortOrder());
  set("FIELD_TITLE_MAIN", T.Title());
  set("FIELD_TITLE_SORT_ORDER", T.OptimalTitleSortOrder());
  set("FIELD_SUBTITLE", T.Subtitle());
  set("FIELD_LYRICIST", T.Lyricist());
  set("FIELD_COMPOSER", T.Composer());
  set("FIELD_COMMENT", T.Comment());
  set("FIELD_COPYRIGHT", T.Copyright());
  set("FIELD_PUBLISHER", T.Publisher());
  set("FIELD_ORIGINAL_TITLE", T.OrgTitle());
  set("FIELD_ORIGINAL_ARTIST", T.OrgArtist());
  set("FIELD_ORIGINAL_LYRICIST", T.OrgLyricist());
  set("FIELD_ORIGINAL_RECORDING_YEAR", NumberText(T.OrgYear));
  set("FIELD_ALBUM_MAIN", T.Album());
  set("FIELD_ALBUM_SORT_ORDER", T.OptimalAlbumSortOrder());
  set("FIELD_ALBUM_SUBTITLE", T.SetSubtitle());
  set("FIELD_MEDIA", T.Media());
  set("FIELD_CURRENT_TRACK", NumberText(T.CurrentTrack));
  set("FIELD_TOTAL_TRACKS", NumberText(T.TotalTracks));
  set("FIELD_CURRENT_CD", NumberText(T.CurrentCD));
  set("FIELD_TOTAL_CDS", NumberText(T.TotalCDs));
  set("FIELD_LANGUAGE", T.Language());
  set("FIELD_GENRE", T.Genre());
  set("FIELD_MOOD", T.Mood());
  set("FIELD_PRODUCED_NOTE", T.Produced());
  set("FIELD_RECORDING_YEAR", NumberText(T.RecYear));
  set("FIELD_RELEASE_YEAR", NumberText(T.RelYear));
  set("FIELD_BPM", T.BPM());
  set("FIELD_TEMPO", T.Tempo());
  set("FIELD_SITUATION", T.Situation());
  set("FIELD_PREFERENCE", T.Preference());
  set("FIELD_ENCODED_BY", T.EncodedBy());
  set("FIELD_SOFTWARE_SETTINGS", T.SoftwareSettings());
  set("FIELD_RATING_TEXT", RatingName(T.Rating));
  set("FIELD_PART_OF_SERIES", T.PartOfSeries());
  set("FIELD_ALBUM_ARTIST", T.AlbumArtist());
  set("FIELD_OPTIMAL_ALBUM_ARTIST", T.OptimalAlbumArtist());
  set("FIELD_ITERATOR", NumberText(AIterator));
  set("FIELD_RELEASE_TYPE", ReleaseTypeName(int(T.ReleaseType)));
  set("FIELD_QUALITY_TEXT", QualityName(int(T.Quality)));
  set("FIELD_RATING_VALUE", RatingValue(T.Rating));
  set("FIELD_CONDUCTOR", T.Conductor());
  set("FIELD_FILE_OWNER", T.FileOwner());
  set("FIELD_STUDIO", T.Studio());
  set("FIELD_CATALOG_NUMBER", T.CatalogNumber());
  set("FIELD_ISRC", T.ISRC());
  set("FIELD_ENCODER", T.ProfileName());
  set("FIELD_GROUPING", T.ContentGroupDescription());
  set("FIELD_FILE_DATE", FileDateText(APath));
  set("FIELD_FILE_SIZE", QString::number(T.Size));
  set("FIELD_ALB_ART_SO", T.AlbumArtistSortOrder());
  set("FIELD_CUSTOM_1", T.Custom1());
  set("FIELD_CUSTOM_2", T.Custom2());
  set("FIELD_CUSTOM_3", T.Custom3());
  set("FIELD_CUSTOM_4", T.Custom4());
  set("FIELD_CUSTOM_5", T.Custom5());
}

QString TParseObject::BuildFileRow(const TFRW_Template &ATPL)
{
  const TFRW_NodeInfo &files = ATPL.FileFields;
  if (files.Field[0].Name.isEmpty())
    return QString();
  QString row;
  for (int i = 0; i < files.Count(); ++i) {
    const TFRW_Field &f = files.Field[size_t(i)];
    const QString key = Translate(f.Name);
    // A template name the parser doesn't know is skipped together with its prefix and suffix.
    if (key.isEmpty())
      continue;
    FParser.SetValuesByField(key, f.LimitLength, f.PaddingLength, f.EmptyText);
    // Prefix and suffix go in with the field or not at all, so a missing title leaves no dangling
    // " - " behind.
    if (FParser.FieldExists(key))
      row += f.Prefix + key + f.Suffix;
  }
  // Trimming is done while the row still holds keys, so it cuts the outer prefix and suffix but
  // not spaces inside the values. If the first field is missing, a row starting with " - " begins
  // with "- ". No extension is added.
  return ParseString(TrimEnds(row));
}

QStringList TParseObject::BuildDirRows(const TFRW_Template &ATPL)
{
  QStringList rows;
  for (int r = 0; r < ATPL.FolderRowCount(); ++r) {
    const TFRW_NodeInfo &node = ATPL.DirFields[size_t(r)];
    QString row;
    for (int i = 0; i < node.Count(); ++i) {
      const TFRW_Field &f = node.Field[size_t(i)];
      const QString key = Translate(f.Name);
      if (key.isEmpty())
        continue;
      FParser.SetValuesByField(key, f.LimitLength, f.PaddingLength, f.EmptyText);
      // Each field is substituted at once, while its own limits are in the parser. A field used
      // twice with different limits thus gets each of them. The characters of prefix and suffix
      // are replaced as well, so with "/" on the list a template row stays one folder.
      if (FParser.FieldExists(key))
        row += ParseString(f.Prefix + key + f.Suffix);
    }
    // Trailing dots go, so "R.E.M." becomes "R.E.M". A row made of dots alone ends up empty and is
    // dropped below.
    while (row.endsWith(QLatin1Char('.')))
      row.chop(1);
    row = TrimEnds(row);
    // Dropping empty rows means the result can be shorter than the template's folder list, and
    // BuildDirRow gets no "//".
    if (!row.isEmpty())
      rows << row;
  }
  return rows;
}

QString TParseObject::BuildDirRow(const TFRW_Template &ATPL)
{
  QString out;
  // The slashes are added after the character replacement, which would otherwise change them. Two
  // rows give "Artist/Album/", ready for a file name to follow; no rows give an empty string.
  for (const QString &row : BuildDirRows(ATPL))
    out += row + QLatin1Char('/');
  return out;
}

// Keys are resolved first: a replacement entry for "_" or a letter would otherwise damage the keys
// themselves.
QString TParseObject::ParseString(const QString &s) const { return ReplaceCharacters(FParser.GetDisplayString(s)); }

QString TParseObject::ReplaceCharacters(const QString &s) const
{
  QString out = s;
  // The pairs are applied one after another, so a later pair also sees earlier results: with ":"
  // to "?" followed by "?" to "_", "a:b" ends as "a_b".
  for (qsizetype i = 0; i < OriginalCharacters.size() && i < ReplacementCharacters.size(); ++i)
    if (!OriginalCharacters[i].isEmpty())
      out.replace(OriginalCharacters[i], ReplacementCharacters[i], Qt::CaseInsensitive);
  return out;
}

// Checks a single name, not a path. An empty result means the name can be used; otherwise it is
// the reason for refusing it.
QString TParseObject::CheckNameComponent(const QString &AName)
{
  if (AName.isEmpty())
    return QStringLiteral("the name is empty");
  if (AName == QLatin1String(".") || AName == QLatin1String(".."))
    return QStringLiteral("\"%1\" cannot name a file or folder").arg(AName);
  if (AName.contains(QLatin1Char('/')))
    return QStringLiteral("\"%1\" holds a \"/\"").arg(AName);
  if (AName.contains(QChar(0)))
    return QStringLiteral("the name holds a NUL character");
  // Counts UTF-8 bytes, not characters: 130 times "é" takes 260 bytes and is refused, while 255
  // plain ASCII letters pass.
  if (AName.toUtf8().size() > 255)
    return QStringLiteral("the name is longer than 255 bytes");
  return QString();
}

} // namespace tavrin
