/*
 * Answers questions about frame ids from constant tables, and converts genre texts, media texts
 * and encoded strings. Ids of 2.2 go through a linear search that yields the longer id, while
 * four-character ids are looked up by binary search in sorted number tables built on first use.
 * The functions keep no state between calls apart from those tables and the genre list. Ids are
 * compared exactly, so a lower-case id is not found.
 */
#include "tags/id3v2/ID3v2TagHelper.h"

#include "tags/GenreObject.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <iterator>

namespace tavrin {

namespace {

// From is the three-character 2.2 id, To the four-character id that replaces it.
struct KeyPair
{
  const char *From;
  const char *To;
};

// Several targets are 2.4 ids: the year TYE becomes TDRC, not TYER, so a reader of converted tags
// finds it under the newer id.
const KeyPair ID3v22Keys[] = {
    {"TT1", "TIT1"}, {"TT2", "TIT2"}, {"TT3", "TIT3"}, {"TP1", "TPE1"}, {"TP2", "TPE2"}, {"TP3", "TPE3"},
    {"TP4", "TPE4"}, {"TCM", "TCOM"}, {"TXT", "TEXT"}, {"TCO", "TCON"}, {"TAL", "TALB"}, {"TYE", "TDRC"},
    {"TPA", "TPOS"}, {"TRK", "TRCK"}, {"TMT", "TMED"}, {"TBP", "TBPM"}, {"TCR", "TCOP"}, {"TPB", "TPUB"},
    {"TEN", "TENC"}, {"TSS", "TSST"}, {"TOF", "TOFN"}, {"TOT", "TOAL"}, {"TOA", "TOPE"}, {"TOL", "TOLY"},
    {"TOR", "TDOR"}, {"TCP", "TXXX"}, {"PIC", "APIC"},
};

// The other 2.2 frames that 2.3/2.4 know under a longer id, with the same layout: user texts and links, lyrics,
// counters, iTunes' sort orders, the encoder settings (TSS, which the table above leaves out), volume adjustment.
const KeyPair ID3v22OtherKeys[] = {
    {"TXX", "TXXX"}, {"WXX", "WXXX"}, {"WAF", "WOAF"}, {"WAR", "WOAR"}, {"WAS", "WOAS"}, {"WCM", "WCOM"},
    {"WCP", "WCOP"}, {"WPB", "WPUB"}, {"ULT", "USLT"}, {"SLT", "SYLT"}, {"CNT", "PCNT"}, {"POP", "POPM"},
    {"UFI", "UFID"}, {"GEO", "GEOB"}, {"STC", "SYTC"}, {"ETC", "ETCO"}, {"MLL", "MLLT"}, {"REV", "RVRB"},
    {"BUF", "RBUF"}, {"CRA", "AENC"}, {"RVA", "RVAD"}, {"EQU", "EQUA"}, {"IPL", "TIPL"}, {"TSS", "TSSE"},
    {"TST", "TSOT"}, {"TSA", "TSOA"}, {"TSP", "TSOP"}, {"TS2", "TSO2"}, {"TSC", "TSOC"}, {"TDA", "TDAT"},
    {"TIM", "TIME"}, {"TRD", "TRDA"}, {"TSI", "TSIZ"}, {"TLE", "TLEN"}, {"TLA", "TLAN"}, {"TKE", "TKEY"},
    {"TFT", "TFLT"}, {"TDY", "TDLY"}, {"TRC", "TSRC"},
};

// TXXX is absent on purpose of this lookup: its content has a description in front of the value,
// so it isn't a plain text frame.
const char *const TextFrames[] = {
    "TALB", "TBPM", "TCOM", "TCON", "TCOP", "TCMP", "TDEN", "TDLY", "TDOR", "TDRC", "TDRL", "TDTG",
    "TENC", "TEXT", "TFLT", "TIPL", "TIT1", "TIT2", "TIT3", "TKEY", "TLAN", "TLEN", "TMCL", "TMED",
    "TMOO", "TOAL", "TOFN", "TOLY", "TOPE", "TOWN", "TPE1", "TPE2", "TPE3", "TPE4", "TPOS", "TPRO",
    "TPUB", "TRCK", "TRSN", "TRSO", "TSOA", "TSOP", "TSOT", "TSRC", "TSSE", "TSST", "TSO2", "TSTU"};

const char *const WebFrames[] = {"WCOM", "WCOP", "WOAF", "WOAR", "WOAS", "WORS", "WPAY", "WPUB"};

const char *const FastloadFrames[] = {"AENC", "ASPI", "COMR", "ENCR", "EQU2", "ETCO", "GEOB", "GRID", "LINK",
                                      "MCDI", "MLLT", "OWNE", "PRIV", "PCNT", "POSS", "RBUF", "RVA2", "RVRB",
                                      "SEEK", "SIGN", "SYLT", "SYTC", "UFID", "USLT", "USER"};

// PopulateFrameList hands this table out in the order written here. SortedKeys sorts a copy, so
// the lookup doesn't disturb that order.
const char *const KnownFrames[] = {
    "AENC", "ASPI", "APIC", "COMM", "COMR", "ENCR", "EQU2", "ETCO", "GEOB", "GRID", "LINK", "MCDI", "MLLT",
    "OWNE", "PRIV", "PCNT", "POPM", "POSS", "RBUF", "RVA2", "RVRB", "SEEK", "SIGN", "SYLT", "SYTC", "TALB",
    "TBPM", "TCOM", "TCON", "TCOP", "TDEN", "TDLY", "TDOR", "TDRC", "TDRL", "TDTG", "TENC", "TEXT", "TFLT",
    "TIPL", "TIT1", "TIT2", "TIT3", "TKEY", "TLAN", "TLEN", "TMCL", "TMED", "TMOO", "TOAL", "TOFN", "TOLY",
    "TOPE", "TOWN", "TPE1", "TPE2", "TPE3", "TPE4", "TPOS", "TPRO", "TPUB", "TRCK", "TRSN", "TRSO", "TSOA",
    "TSOP", "TSOT", "TSRC", "TSSE", "TSST", "TSTU", "TXXX", "TYER", "UFID", "USER", "USLT", "WCOM", "WCOP",
    "WOAF", "WOAR", "WOAS", "WORS", "WPAY", "WPUB", "WXXX"};

// Every key of these lists has four characters: each is compared as one number, not as a string, in a table of
// the numbers sorted once.
template <size_t N> std::array<quint32, N> SortedKeys(const char *const (&AList)[N])
{
  // The numbers take the byte order of the machine, so on a little-endian one their order is not
  // alphabetical. That does no harm, because InList builds the searched number in the same way.
  std::array<quint32, N> keys;
  std::transform(std::begin(AList), std::end(AList), keys.begin(),
                 [](const char *k) { return qFromUnaligned<quint32>(k); });
  std::sort(keys.begin(), keys.end());
  return keys;
}

template <size_t N> bool InList(const std::array<quint32, N> &AKeys, QByteArrayView AKey)
{
  // The length test has to come first: it keeps the four-byte read inside the key and turns away
  // shorter and longer ids.
  return AKey.size() == 4 && std::binary_search(AKeys.begin(), AKeys.end(), qFromUnaligned<quint32>(AKey.data()));
}

} // namespace

QByteArray TID3v2TagHelper::ConvertID3v22Key(const QByteArray &AKey)
{
  for (const auto &pair : ID3v22Keys)
    if (AKey == pair.From)
      return QByteArray(pair.To);
  return {};
}

QByteArray TID3v2TagHelper::ConvertOtherID3v22Key(const QByteArray &AKey)
{
  for (const auto &pair : ID3v22OtherKeys)
    if (AKey == pair.From)
      return QByteArray(pair.To);
  return {};
}

// Other ids count as text when the first table converts them; those found only in the second
// table, such as TXX or ULT, do not.
bool TID3v2TagHelper::IsID3v22TextFrame(const QByteArray &AKey)
{
  // TCP is the compilation flag: the tag reader turns it into its release type, not a text frame.
  return AKey != "TSS" && AKey != "PIC" && AKey != "TCP" && !ConvertID3v22Key(AKey).isEmpty();
}

bool TID3v2TagHelper::IsID3v2TextFrame(QByteArrayView AKey)
{
  // Built once, on the first call, and then shared by later calls; C++ makes this initialisation
  // of a local static thread-safe.
  static const auto keys = SortedKeys(TextFrames);
  return InList(keys, AKey);
}

bool TID3v2TagHelper::IsID3v2WebFrame(QByteArrayView AKey)
{
  static const auto keys = SortedKeys(WebFrames);
  return InList(keys, AKey);
}

bool TID3v2TagHelper::IsFastloadFrame(QByteArrayView AKey)
{
  static const auto keys = SortedKeys(FastloadFrames);
  return InList(keys, AKey);
}

bool TID3v2TagHelper::IsKnownFrame(QByteArrayView AKey)
{
  static const auto keys = SortedKeys(KnownFrames);
  return InList(keys, AKey);
}

// Looks at the first character only; the ID3v2 standard sets aside ids beginning with X, Y or Z
// for experiments.
bool TID3v2TagHelper::IsExperimentalFrame(const QByteArray &AKey)
{
  return !AKey.isEmpty() && (AKey[0] == 'X' || AKey[0] == 'Y' || AKey[0] == 'Z');
}

void TID3v2TagHelper::PopulateFrameList(QStringList &AList)
{
  AList.clear();
  for (const char *key : KnownFrames)
    AList << QString::fromLatin1(key);
}

// Resolves leading references in parentheses and adds the free text behind them, joined by ", ".
// If GetGenre names 4 "Disco", "(4)Eurodisco" becomes "Disco, Eurodisco". A text that doesn't
// start with a parenthesis comes back unchanged but for trimming and one trailing comma.
QString TID3v2TagHelper::TranslateGenre(const QString &AGenre)
{
  static const TGenreObject genres;
  QString result;
  QString rest = AGenre;
  if (rest.startsWith(QLatin1Char('('))) {
    while (rest.contains(QLatin1Char('('))) {
      rest.remove(0, 1);
      const qsizetype close = rest.indexOf(QLatin1Char(')'));
      // Without a closing parenthesis the remainder is taken as text. Clearing rest keeps it from
      // being added a second time below.
      if (close < 0) {
        result += rest + QStringLiteral(", ");
        rest.clear();
        break;
      }
      const QString ref = rest.left(close);
      bool ok = false;
      const int number = ref.toInt(&ok);
      // A reference that is no number, such as "RX" or "CR", is kept as it stands.
      result += (ok ? genres.GetGenre(quint8(number & 0xFF)) : ref) + QStringLiteral(", ");
      rest.remove(0, close + 1);
    }
  } else {
    result += rest;
    rest.clear();
  }
  if (!rest.isEmpty()) {
    // Avoids naming the same genre twice. For "(17)Rock", with 17 named "Rock", result is "Rock,
    // "; without comma and blank it equals the rest, so the answer is "Rock" and not "Rock, Rock".
    QString plain = result;
    plain.remove(QLatin1Char(','));
    if (plain.trimmed() != rest)
      result += rest + QStringLiteral(", ");
    else
      result = rest;
  }
  // Trimming takes off the blank of the last ", " and so brings its comma to the end, where the
  // next step can remove it.
  result = result.trimmed();
  if (result.endsWith(QLatin1Char(',')))
    result.chop(1);
  return result;
}

QString TID3v2TagHelper::TranslateMedia(const QString &AMedia)
{
  if (AMedia.isEmpty())
    return {};
  const QString full = TMediaObject().GetFullMedia(AMedia);
  // A text that GetFullMedia has no answer for is returned as it is, so nothing the tag said gets
  // lost.
  return full.isEmpty() ? AMedia : full;
}

void TID3v2TagHelper::WriteEncodedString(QIODevice &AStream, const QString &AString, quint8 AEncoding)
{
  switch (AEncoding) {
  case 0:
    AStream.write(AString.toLatin1());
    break;
  case 1: {
    // The length is given explicitly, and the loop writes the low byte first on any machine, to
    // agree with the FF FE mark. A character outside the basic plane is two QChars and takes four
    // bytes.
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : AString) {
      bytes.append(char(c.unicode() & 0xFF));
      bytes.append(char(c.unicode() >> 8));
    }
    AStream.write(bytes);
    break;
  }
  case 3:
    AStream.write(AString.toUtf8());
    break;
  default:
    break;
  }
}

// The terminator is as wide as a code unit: one zero byte for encodings 0 and 3, two for encoding
// 1. Other encodings write neither text nor terminator.
void TID3v2TagHelper::WriteEncodedStringNullterminated(QIODevice &AStream, const QString &AString, quint8 AEncoding)
{
  WriteEncodedString(AStream, AString, AEncoding);
  if (AEncoding == 0 || AEncoding == 3)
    AStream.write(QByteArray(1, '\0'));
  else if (AEncoding == 1)
    AStream.write(QByteArray(2, '\0'));
}

// Equals the byte count written with encoding 1: two bytes for the mark, two per UTF-16 unit and
// two for the terminator. "abc" with terminator gives 6 + 4 = 10.
qint64 TID3v2TagHelper::GetLengthOfUnicodeBOMString(const QString &AString, bool ANullTerminated)
{
  return 2 * qint64(AString.size()) + (ANullTerminated ? 4 : 2);
}

// Compacts the array in place, which turns unsynchronised data back into its plain form: FF 00 E0
// becomes FF E0.
qsizetype TID3v2TagHelper::UnsynchronizeData(QByteArray &AData)
{
  qsizetype out = 0;
  for (qsizetype i = 0; i < AData.size(); ++i) {
    // AData[i - 1] still holds its original byte, since out never runs ahead of i. So FF 00 00
    // loses only its first zero and becomes FF 00.
    if (AData[i] == 0 && i > 0 && quint8(AData[i - 1]) == 0xFF)
      continue;
    AData[out++] = AData[i];
  }
  AData.truncate(out);
  return out;
}

} // namespace tavrin
