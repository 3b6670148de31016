/*
 * Maps the track-list columns between caption, English name and database field through one static
 * table. The constructor spreads the table over three parallel lists, in which the same index
 * means the same column. A lookup finds the index in one list and reads another at that index, so
 * the lists must keep equal length and order. The two field getters walk the same lists and return
 * captions, the second after leaving out the fields in the exclusion list.
 */
#include "core/translation/TranslationClass.h"

namespace tavrin {

namespace {

// One row of the table; for example the caption "Rec. Year" has the English name "rec. year" and
// the field "recyear".
struct ColumnNames
{
  const char *Caption;
  const char *English;
  const char *Field;  // empty: the column has no field of its own
};

// The row order is the column order that the lists and GetDBFields give out. The English name is
// not always the caption in lower case: "Pics" goes with "number of pics." and "Size" with
// "filesize", so neither can be worked out from the other.
const ColumnNames kColumns[] = {
    {"Path", "path", "path"},
    {"Filename", "filename", "filename"},
    {"Artist", "artist", "artist"},
    {"Album", "album", "album"},
    {"Title", "title", "title"},
    {"Genre", "genre", "genre"},
    {"Rec. Year", "rec. year", "recyear"},
    {"Track", "track", "track"},
    {"Comment", "comment", "comment"},
    {"Band/Orchestra", "band/orchestra", "band_orch"},
    {"Bitrate", "bitrate", "bitrate"},
    {"BPM", "bpm", "bpm"},
    {"CD", "cd", "cd"},
    {"Channels", "channels", ""},
    {"Composer", "composer", "composer"},
    {"Conductor", "conductor", "conductor"},
    {"Copyright", "copyright", "copyright"},
    {"Enc. Type", "enc. type", "vbr_cbr"},
    {"Encoded By", "encoded by", "encoded_by"},
    {"Encoder", "encoder", ""},
    {"Featured Artist", "featured artist", "featured_artist"},
    {"File Date", "file date", ""},
    {"Format", "format", ""},
    {"Frequency", "frequency", "frequency"},
    {"Language", "language", "lang"},
    {"Songlength", "songlength", "songlength"},
    {"Lyricist", "lyricist", "lyricist"},
    {"Media", "media", "media"},
    {"Mixed CD", "mixed cd", ""},
    {"Mood", "mood", "mood"},
    {"Org. Artist", "org. artist", "org_artist"},
    {"Org. Lyricist", "org. lyricist", "org_lyricist"},
    {"Org. Title", "org. title", "org_title"},
    {"Org. Year", "org. year", "orgyear"},
    {"Pics", "number of pics.", "pics"},
    {"Preference", "preference", "preference"},
    {"Produced", "produced", "produced"},
    {"Publisher", "publisher", "publisher"},
    {"Rating", "rating", "rating"},
    {"Rel. Year", "rel. year", "relyear"},
    {"Remix", "remix", "remix"},
    {"Situation", "situation", "situation"},
    {"Size", "filesize", "filesize"},
    {"Software Settings", "software settings", "software_settings"},
    {"Subtitle", "subtitle", "subtitle"},
    {"Tags", "tags", "tags"},
    {"Tempo", "tempo", "tempo"},
    {"Artist Sort Order", "artist sort order", "artistsortorder"},
    {"Album Sort Order", "album sort order", "albumsortorder"},
    {"Title Sort Order", "title sort order", "titlesortorder"},
    {"Produced Note", "produced note", ""},
    {"Lyrics", "lyrics", ""},
    {"Volume", "volume", ""},
    {"Library", "library", ""},
    {"Studio", "studio", ""},
    {"Org. Filename", "org. filename", ""},
    {"File Owner", "file owner", ""},
    {"Encoding Date", "encoding date", ""},
};

// Compares whole texts and returns the first match, or -1, which callers must test before using it
// as an index.
int IndexOf(const QStringList &list, const QString &text)
{
  for (int i = 0; i < list.size(); ++i)
    if (list[i].compare(text, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

} // namespace

TTranslationClass::TTranslationClass()
{
  for (const ColumnNames &c : kColumns) {
    FTranslation << QString::fromLatin1(c.Caption);
    FEnglish << QString::fromLatin1(c.English);
    FDatabase << QString::fromLatin1(c.Field);
  }
}

QString TTranslationClass::TranslatedToDB(const QString &caption) const
{
  // "Language" gives "lang". "Channels" is found but has an empty field, so its result looks the
  // same as that of an unknown caption.
  const int i = IndexOf(FTranslation, caption);
  return i >= 0 ? FDatabase[i] : QString();
}

QString TTranslationClass::TranslatedToOriginal(const QString &caption) const
{
  const int i = IndexOf(FTranslation, caption);
  return i >= 0 ? FEnglish[i] : QString();
}

QString TTranslationClass::OriginalToTranslated(const QString &englishName) const
{
  const int i = IndexOf(FEnglish, englishName);
  return i >= 0 ? FTranslation[i] : QString();
}

void TTranslationClass::GetDBFields(QStringList &list) const
{
  list.clear();
  for (int i = 0; i < FTranslation.size(); ++i)
    if (!FDatabase[i].isEmpty())
      list << FTranslation[i];
}

void TTranslationClass::GetDBFieldsEx(QStringList &list) const
{
  list.clear();
  // The exclusion list is compared with field names, not captions: "lang" leaves out the Language
  // column, while "Language" leaves out nothing. Since the output list is cleared first, it must
  // not be the exclusion list itself.
  for (int i = 0; i < FTranslation.size(); ++i)
    if (!FDatabase[i].isEmpty() && IndexOf(FExclusion, FDatabase[i]) < 0)
      list << FTranslation[i];
}

} // namespace tavrin
