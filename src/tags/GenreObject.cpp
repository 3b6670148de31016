/*
 * Translates between numbers, codes and names of genres and media types. Each object copies its
 * fixed table into string lists when it is built, and from then on a position in a list is the
 * number callers pass in and get back. Both GetIndex methods share one search that reports failure
 * as 255, a number outside either list, so passing it on to GetGenre or GetMedia gives an empty
 * string. Only GetShortMedia raises an error for an unknown name.
 */
#include "tags/GenreObject.h"

#include "tags/AbstractTagIterator.h"

namespace tavrin {

namespace {

// The position is the genre number, so the order is fixed: "Blues" is 0, "Rock" 17, "Synthpop"
// 147. Inserting or sorting would rename the genres of existing files. New names can only go at
// the end, and GetMax, which returns a constant, has to follow.
const char *const Genres[] = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz", "Metal", "New Age",
    "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno", "Industrial", "Alternative", "Ska",
    "Death Metal", "Pranks", "Soundtrack", "Euro-Techno", "Ambient", "Trip-Hop", "Vocal", "Jazz+Funk", "Fusion",
    "Trance", "Classical", "Instrumental", "Acid", "House", "Game", "Sound Clip", "Gospel", "Noise", "Alt. Rock",
    "Bass", "Soul", "Punk", "Space", "Meditative", "Instrumental Pop", "Instrumental Rock", "Ethnic", "Gothic",
    "Darkwave", "Techno-Industrial", "Electronic", "Pop-Folk", "Eurodance", "Dream", "Southern Rock", "Comedy",
    "Cult", "Gangsta", "Top 40", "Christian Rap", "Pop/Funk", "Jungle", "Native American", "Cabaret", "New Wave",
    "Psychedelic", "Rave", "Showtunes", "Trailer", "Lo-Fi", "Tribal", "Acid Punk", "Acid Jazz", "Polka", "Retro",
    "Musical", "Rock & Roll", "Hard Rock", "Folk", "Folk/Rock", "National Folk", "Swing", "Fast-Fusion", "Bebop",
    "Latin", "Revival", "Celtic", "Bluegrass", "Avantgarde", "Gothic Rock", "Progressive Rock", "Psychedelic Rock",
    "Symphonic Rock", "Slow Rock", "Big Band", "Chorus", "Easy Listening", "Acoustic", "Humour", "Speech",
    "Chanson", "Opera", "Chamber Music", "Sonata", "Symphony", "Booty Bass", "Primus", "Porn Groove", "Satire",
    "Slow Jam", "Club", "Tango", "Samba", "Folklore", "Ballad", "Power Ballad", "Rythmic Soul", "Freestyle", "Duet",
    "Punk Rock", "Drum Solo", "Acapella", "Euro-House", "Dance Hall", "Goa", "Drum & Bass", "Club-House",
    "Hardcore", "Terror", "Indie", "Brit Pop", "General punk", "Polsk punk", "Beat", "Christian Gangsta Rap",
    "Heavy Metal", "Black Metal", "Crossover", "Contemporary Christian", "Christian Rock", "Merengue", "Salsa",
    "Thrash Metal", "Anime", "JPop", "Synthpop"};

// One media type: the code as written between the parentheses of a tag value, and the name shown
// for it.
struct MediaRow
{
  const char *Code;
  const char *Long;
};

// Codes have to stay unique ignoring case and long names unique exactly, because the searches in
// both directions stop at the first match.
const MediaRow Media[] = {
    {"DIG", "Other digital media"},
    {"DIG/A", "Other digital media (Analogue transfer from media)"},
    {"ANA", "Other analogue media"},
    {"ANA/WAC", "Other analogue media (Wax cylinder)"},
    {"ANA/8CA", "Other analogue media (8-track tape cassette)"},
    {"CD", "CD"},
    {"CD/A", "CD (Analogue transfer from media)"},
    {"CD/DD", "CD (DDD)"},
    {"CD/AD", "CD (ADD)"},
    {"CD/AA", "CD (AAD)"},
    {"LD", "Laserdisc"},
    {"TT", "Turntable records"},
    {"TT/33", "Turntable records (33.33 rpm)"},
    {"TT/45", "Turntable records (45 rpm)"},
    {"TT/71", "Turntable records (71.29 rpm)"},
    {"TT/76", "Turntable records (76.59 rpm)"},
    {"TT/78", "Turntable records (78.26 rpm)"},
    {"TT/80", "Turntable records (80 rpm)"},
    {"MD", "MiniDisc"},
    {"MD/A", "MiniDisc (Analogue transfer from media)"},
    {"DAT", "DAT"},
    {"DAT/A", "DAT (Analogue transfer from media)"},
    {"DAT/1", "DAT (standard, 48 kHz/16 bits, linear)"},
    {"DAT/2", "DAT (mode 2, 32 kHz/16 bits, linear)"},
    {"DAT/3", "DAT (mode 3, 32 kHz/12 bits, non-linear, low speed)"},
    {"DAT/4", "DAT (mode 4, 32 kHz/12 bits, 4 channels)"},
    {"DAT/5", "DAT (mode 5, 44.1 kHz/16 bits, linear)"},
    {"DAT/6", "DAT (mode 6, 44.1 kHz/16 bits, 'wide track' play)"},
    {"DCC", "DCC"},
    {"DCC/A", "DCC (Analogue transfer from media)"},
    {"DVD", "DVD"},
    {"DVD/A", "DVD (Analogue transfer from media)"},
    {"TV", "Television"},
    {"TV/PAL", "Television (PAL)"},
    {"TV/NTSC", "Television (NTSC)"},
    {"TV/SECAM", "Television (SECAM)"},
    {"VID", "Video"},
    {"VID/PAL", "Video (PAL)"},
    {"VID/NTSC", "Video (NTSC)"},
    {"VID/SECAM", "Video (SECAM)"},
    {"VID/VHS", "Video (VHS)"},
    {"VID/SVHS", "Video (S-VHS)"},
    {"VID/BETA", "Video (BETAMAX)"},
    {"RAD", "Radio"},
    {"RAD/FM", "Radio (FM)"},
    {"RAD/AM", "Radio (AM)"},
    {"RAD/LW", "Radio (LW)"},
    {"RAD/MW", "Radio (MW)"},
    {"TEL", "Telephone"},
    {"TEL/I", "Telephone (ISDN)"},
    {"MC", "MC (normal cassette)"},
    {"MC/4", "MC (4.75 cm/s (normal speed for a two sided cassette))"},
    {"MC/9", "MC (9.5 cm/s)"},
    {"MC/I", "MC (Type I cassette (ferric/normal))"},
    {"MC/II", "MC (Type II cassette (chrome))"},
    {"MC/III", "MC (Type III cassette (ferric chrome))"},
    {"MC/IV", "MC (Type IV cassette (metal))"},
    {"REE", "Reel"},
    {"REE/9", "Reel (9.5 cm/s)"},
    {"REE/19", "Reel (19 cm/s)"},
    {"REE/38", "Reel (38 cm/s)"},
    {"REE/76", "Reel (76 cm/s)"},
    {"REE/I", "Reel (Type I cassette (ferric/normal))"},
    {"REE/II", "Reel (Type II cassette (chrome))"},
    {"REE/III", "Reel (Type III cassette (ferric chrome))"},
    {"REE/IV", "Reel (Type IV cassette (metal))"},
};

// Position of the first entry equal to AText, or 255 for none. The scan stops before position 255,
// so a real match can never be mistaken for that answer and the cast to quint8 loses nothing.
quint8 IndexIgnoringCase(const QStringList &AList, const QString &AText)
{
  if (AText.isEmpty())
    return 255;
  for (qsizetype i = 0; i < AList.size() && i < 255; ++i)
    if (AList[i].compare(AText, Qt::CaseInsensitive) == 0)
      return quint8(i);
  return 255;
}

} // namespace

TGenreObject::TGenreObject()
{
  for (const char *name : Genres)
    FGenreList << QString::fromLatin1(name);
}

QString TGenreObject::GetGenre(quint8 b) const
{
  // The bound also catches 255, so the number of an unknown name comes back as an empty string.
  return b < FGenreList.size() ? FGenreList[b] : QString();
}

QString TGenreObject::GetGenreiTunes(quint8 b) const
{
  // Handled first because b - 1 below would be -1 for it.
  if (b == 0)
    return FGenreList.first();
  // The shift by one is why the test is > and not >=: 18 reads index 17, "Rock", and 148 reads
  // index 147, the last entry; from 149 on the last name is repeated.
  return b > FGenreList.size() ? FGenreList.last() : FGenreList[b - 1];
}

quint8 TGenreObject::GetIndex(const QString &s) const
{
  return IndexIgnoringCase(FGenreList, s);
}

TMediaObject::TMediaObject()
{
  // Both lists grow in step, one entry each per row. GetFullMedia and GetShortMedia use an index
  // found in one to read the other, so neither list may be sorted or filtered alone.
  for (const auto &row : Media) {
    FMediaList << QString::fromLatin1(row.Code);
    FMListLong << QString::fromLatin1(row.Long);
  }
}

QString TMediaObject::GetMedia(quint8 b) const
{
  return b < FMediaList.size() ? FMediaList[b] : QString();
}

quint8 TMediaObject::GetIndex(const QString &s) const
{
  // Searches the short codes only: "cd/a" is found, "Laserdisc" gives 255.
  return IndexIgnoringCase(FMediaList, s);
}

QString TMediaObject::GetFullMedia(const QString &s) const
{
  // A code stands in parentheses; what follows the closing one is not part of it.
  if (!s.startsWith(QLatin1Char('(')))
    return {};
  // For "(CD/A)" the closing parenthesis is at 5, so the 4 characters from 1 on, "CD/A", are
  // looked up. "()" leaves an empty code, which the search answers with 255 and this method with
  // an empty string.
  const qsizetype close = s.indexOf(QLatin1Char(')'));
  if (close < 0)
    return {};
  const quint8 index = GetIndex(s.mid(1, close - 1));
  return index == 255 ? QString() : FMListLong[index];
}

QString TMediaObject::GetShortMedia(const QString &s) const
{
  // Unlike the code search this one is case-sensitive: "Television" gives "TV", "television"
  // raises.
  const qsizetype index = FMListLong.indexOf(s);
  if (index < 0)
    throw EListError(QStringLiteral("List index out of bounds (-1)"));
  return FMediaList[index];
}

} // namespace tavrin
