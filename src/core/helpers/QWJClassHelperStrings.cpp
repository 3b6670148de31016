// Text rules shared by the whole program: display composition, sort forms, escaping and small utilities.

#include "core/helpers/QWJClassHelper.h"
#include "core/helpers/VideoURL.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"

#include "foundation/SmallRoutines.h"
#include "core/settings/TavrinSession.h"

#include <QUuid>

namespace tavrin {

namespace {

// The video site whose watch pages the music-information views embed.
#ifndef TAVRIN_VIDEO_SITE_DOMAIN
#define TAVRIN_VIDEO_SITE_DOMAIN "youtube.com"
#endif

// Two digits is the least, not the most: 10 gives "0A", while 0x20AC gives "20AC".
QString Hex2(uint code)
{
  return QString::number(code, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

bool IsWordChar(QChar c)
{
  return c.isLetterOrNumber();
}

// Code points of a text, so that a character outside the basic plane counts once.
QList<uint> CodePoints(const QString &s)
{
  QList<uint> result;
  for (char32_t c : s.toUcs4())
    result.append(c);
  return result;
}

// Goes through UCS-4 because a code point above 0xFFFF needs two QChars.
QString FromCodePoint(uint c)
{
  const char32_t u = c;
  return QString::fromUcs4(&u, 1);
}

} // namespace

// With all three parts the result reads "Title [Subtitle] (Remix)"; an empty part takes its
// brackets with it.
QString TQWJClassHelper::GetTitleString(const QString &ATitle, const QString &ASubtitle, const QString &ARemix)
{
  QString result = ATitle;
  if (!ASubtitle.isEmpty())
    result += QStringLiteral(" [") + ASubtitle + QLatin1Char(']');
  if (!ARemix.isEmpty())
    result += QStringLiteral(" (") + ARemix + QLatin1Char(')');
  return result;
}

QString TQWJClassHelper::GetAlbumString(const QString &ATitle, const QString &ASubtitle)
{
  if (ASubtitle.isEmpty())
    return ATitle;
  return ATitle + QStringLiteral(" [") + ASubtitle + QLatin1Char(']');
}

// AFunction is the linking word, such as "feat.", and is left out together with an empty featured
// artist.
QString TQWJClassHelper::GetArtistString(const QString &AArtist, const QString &AFeaturedArtist,
                                         const QString &AFunction)
{
  if (AFeaturedArtist.isEmpty())
    return AArtist;
  return AArtist + QLatin1Char(' ') + AFunction + QLatin1Char(' ') + AFeaturedArtist;
}

// A leading word from the list moves to the end: with "The,A", "The Blue Band" becomes "Blue Band,
// The". This rule comes before the extended mode, which brings the last word to the front: "Big
// Blue Band" becomes "Band, Big Blue". A single word is returned as it is. The list is split at
// commas without trimming, so its words must stand without spaces around them.
QString TQWJClassHelper::GetSortOrderString(const QString &AString, bool AExtendedMode,
                                            const QString &AAutoSortWordList)
{
  const QStringList words = AString.split(QLatin1Char(' '));
  if (words.size() <= 1)
    return AString;
  const QStringList autoSortWords = AAutoSortWordList.split(QLatin1Char(','));
  // Splitting at single spaces turns a double space into an empty word, which would otherwise
  // leave a space in front of the comma.
  const auto joinTrimmed = [](const QStringList &parts) {
    QString joined = parts.join(QLatin1Char(' '));
    while (!joined.isEmpty() && joined.back().isSpace())
      joined.chop(1);
    return joined;
  };
  if (autoSortWords.contains(words.first(), Qt::CaseInsensitive))
    return joinTrimmed(words.mid(1)) + QStringLiteral(", ") + words.first();
  if (AExtendedMode)
    return words.last() + QStringLiteral(", ") + joinTrimmed(words.mid(0, words.size() - 1));
  return AString;
}

QString TQWJClassHelper::GetSortOrderString(const QString &AString, bool AExtendedMode)
{
  return GetSortOrderString(AString, AExtendedMode, TTavrinSession::GetInstance()->AutoSortWordList());
}

// Returns the text before the marker and hands out the normalized command and the name after it:
// "Blue feat. Red" gives "Blue", "feat." and "Red". Without a marker the source comes back
// unchanged and both outputs are empty. ASource must not be the same object as either output,
// since those are cleared before it is read.
QString TQWJClassHelper::SplitSecondaryArtistString(const QString &ASource, QString &ACommand, QString &AName)
{
  struct Marker
  {
    const char *Text;
    const char *Command;
    // Characters to pass over from the start of the match; in each row this equals the length of
    // Text.
    int Skip;
  };
  // Order matters twice. A dotted form must precede its bare form, or "FEAT" would match in "feat.
  // Red" and leave ". Red" as the name. Also, an earlier row wins over a later one wherever they
  // stand in the text: "A & B feat. C" splits at "feat.", not at "&".
  static const Marker kMarkers[] = {
      {"FEAT.", "feat.", 5},     {"FEATURING", "feat.", 9}, {"FEAT", "feat.", 4},  {"FT.", "feat.", 3},
      {"VS.", "vs.", 3},         {"VS ", "vs.", 3},         {"PRES.", "presents", 5}, {"PRES ", "presents", 5},
      {"PRESENTS", "presents", 8}, {"MEETS", "meets", 5},   {"AND", "and", 3},       {"&", "&", 1},
  };
  ACommand.clear();
  AName.clear();
  for (const Marker &marker : kMarkers) {
    const QString text = QString::fromLatin1(marker.Text);
    // A marker that begins or ends with a letter counts only as a word of its own: "Anderson" holds no "AND".
    const bool wordStart = IsWordChar(text.front());
    const bool wordEnd = IsWordChar(text.back());
    qsizetype pos = ASource.indexOf(text, 0, Qt::CaseInsensitive);
    while (pos >= 0) {
      const qsizetype end = pos + text.size();
      const bool startOk = !wordStart || pos == 0 || !IsWordChar(ASource.at(pos - 1));
      const bool endOk = !wordEnd || end >= ASource.size() || !IsWordChar(ASource.at(end));
      if (startOk && endOk)
        break;
      // A rejected hit does not end the search: in "Anderson and Blue" the match at 0 fails
      // because a letter follows, and the one at 9 is taken.
      pos = ASource.indexOf(text, pos + 1, Qt::CaseInsensitive);
    }
    if (pos < 0)
      continue;
    ACommand = QString::fromLatin1(marker.Command);
    AName = ASource.mid(pos + marker.Skip).trimmed();
    QString before = ASource.left(pos);
    while (!before.isEmpty() && before.back().isSpace())
      before.chop(1);
    return before;
  }
  return ASource;
}

// A blank format falls back to track number, artist and title. Placeholders are case-sensitive,
// and unknown ones stay in the text.
QString TQWJClassHelper::GetPlaylistExportString(const TPlaylistExportData &AData, const QString &AExportFormat)
{
  QString result = AExportFormat.trimmed().isEmpty() ? QStringLiteral("%ctr - %art - %tit") : AExportFormat;
  // "-1" stands for a missing number and is written as nothing.
  const auto orNone = [](const QString &number) { return number == QStringLiteral("-1") ? QString() : number; };
  const std::pair<const char *, QString> kPlaceholders[] = {
      {"%alb", AData.Album},    {"%art", AData.Artist}, {"%bitrate", AData.Bitrate},
      {"%rmx", AData.Remix},    {"%sti", AData.Subtitle}, {"%tit", AData.Title},
      {"%ctr", orNone(AData.CurrentTrack)}, {"%ttr", orNone(AData.TotalTracks)},
  };
  for (const auto &[placeholder, value] : kPlaceholders)
    result.replace(QLatin1String(placeholder), value);
  return result;
}

QString TQWJClassHelper::ConvStr(const QString &s)
{
  return XMLEncodeText(s); // the one entity escaping of element text written by string formatting
}

// The markup characters are escaped first; done afterwards, that step would also escape the
// ampersands of the references written here. An é (233) becomes "&#233;", while line feeds,
// carriage returns and characters above 255 pass through unchanged.
QString TQWJClassHelper::ConvStrExt(const QString &s)
{
  const QString escaped = ConvStr(s);
  QString result;
  result.reserve(escaped.size());
  for (const QChar c : escaped) {
    const ushort code = c.unicode();
    if (code < 32 && code != 10 && code != 13) {
      // XML 1.0 can carry the tab as a reference; the other control characters cannot appear at all, so they
      // are left out rather than written as references that make the document ill-formed.
      if (code == 9)
        result += QStringLiteral("&#9;");
    } else if (code >= 180 && code <= 255) {
      result += QStringLiteral("&#%1;").arg(code);
    } else {
      result += c;
    }
  }
  return result;
}

// The surrounding quotes are part of the result, so the caller adds none. Handling each character
// once, in a single pass, keeps the backslashes written here from being escaped again.
QString TQWJClassHelper::EscapeQuotation(const QString &AString)
{
  // A JSON string literal: valid JavaScript, and with ', <, > and & written as \u escapes it can stand in a
  // script element or in an attribute quoted either way.
  QString result = QStringLiteral("\"");
  for (const QChar c : AString) {
    const ushort code = c.unicode();
    switch (code) {
    case '"': result += QStringLiteral("\\\""); break;
    case '\\': result += QStringLiteral("\\\\"); break;
    case '\n': result += QStringLiteral("\\n"); break;
    case '\r': result += QStringLiteral("\\r"); break;
    case '\t': result += QStringLiteral("\\t"); break;
    case '\'': case '<': case '>': case '&': case 0x2028: case 0x2029:
      result += QStringLiteral("\\u%1").arg(code, 4, 16, QLatin1Char('0'));
      break;
    default:
      if (code < 0x20 || code == 0x7F)
        result += QStringLiteral("\\u%1").arg(code, 4, 16, QLatin1Char('0'));
      else
        result += c;
    }
  }
  result += QLatin1Char('"');
  return result;
}

// Replaces just these three spellings, in any letter case; other tags stay in the text.
QString TQWJClassHelper::br2nl(const QString &str)
{
  QString result = str;
  result.replace(QStringLiteral("<p>"), QStringLiteral("\r\n\r\n"), Qt::CaseInsensitive);
  result.replace(QStringLiteral("<br />"), QStringLiteral("\r\n"), Qt::CaseInsensitive);
  result.replace(QStringLiteral("<br>"), QStringLiteral("\r\n"), Qt::CaseInsensitive);
  return result;
}

// Encodes only the characters listed. The search ignores case, so a capital Ä is also written as
// the code of the small letter.
QString TQWJClassHelper::PrepareURLValue(const QString &ASubject, const QString &ACharForSpace)
{
  QString result = ASubject;
  const std::pair<QString, const char *> kReplacements[] = {
      {QStringLiteral("&"), "%26"},       {QStringLiteral(","), "%2C"},       {QStringLiteral("!"), "%21"},
      {QStringLiteral("\u00e4"), "%C3%A4"}, {QStringLiteral("\u00fc"), "%C3%BC"}, {QStringLiteral("'"), "%27"},
  };
  for (const auto &[from, to] : kReplacements)
    result.replace(from, QLatin1String(to), Qt::CaseInsensitive);
  // Spaces come last so that ACharForSpace goes in untouched, even if it contains a character from
  // the list.
  result.replace(QLatin1Char(' '), ACharForSpace);
  return result;
}

// Meant for a whole address: "/", "?", "&" and "=" are kept, so its structure survives. "a b"
// becomes "a%20b". The percent sign is itself encoded, so text that is already encoded gets a
// second layer: "%20" turns into "%2520".
QString TQWJClassHelper::URLEncode(const QString &AURL)
{
  static const QString kEncoded = QStringLiteral(" #%*+<>");
  QString result;
  for (const uint c : CodePoints(AURL)) {
    if (c < 32 || c > 8363 || (c < 128 && kEncoded.contains(QChar(char16_t(c)))))
      result += QLatin1Char('%') + Hex2(c);
    else
      result += FromCodePoint(c);
  }
  return result;
}

// Plain mode turns "A & B" into "A%20%26%20B". With ALastFmEncode the same text becomes
// "A+%2526+B": spaces travel as plus signs and the ampersand is encoded twice.
QString TQWJClassHelper::ParamsEncode(const QString &ASrc, bool ALastFmEncode)
{
  QString source = ASrc;
  if (ALastFmEncode) {
    source.replace(QLatin1Char(' '), QLatin1Char('+'));
    source.replace(QLatin1Char('&'), QStringLiteral("%26"));
  }
  const QList<uint> codes = CodePoints(source);
  QString result;
  for (qsizetype i = 0; i < codes.size(); ++i) {
    const uint c = codes[i];
    if (ALastFmEncode && c == '+') {
      // Must come before the general case, which would encode the plus signs just put in for
      // spaces.
      result += QLatin1Char('+');
    } else if (ALastFmEncode && c == '%' && i + 2 < codes.size() && codes[i + 1] == '2' && codes[i + 2] == '6') {
      result += QStringLiteral("%2526");
      // The two digits after the percent sign are already covered by the text just added.
      i += 2;
    } else if (c < 128 && QChar(char16_t(c)).isLetterOrNumber()) {
      result += QChar(char16_t(c));
    } else {
      result += QLatin1Char('%') + Hex2(c);
    }
  }
  return result;
}

// Works on bytes, so the caller chooses the encoding: an é in UTF-8 gives "%C3%A9".
QByteArray TQWJClassHelper::LastFMParamsEncode(const QByteArray &ASource)
{
  QByteArray result;
  for (const char ch : ASource) {
    // Where char is signed, a byte from 0x80 up would be negative and reach Hex2 as a huge number.
    const auto b = static_cast<unsigned char>(ch);
    if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'))
      result += ch;
    else
      result += '%' + Hex2(b).toLatin1();
  }
  return result;
}

// Like LastFMParamsEncode, but space and ampersand get a second layer: "A & B" becomes
// "A%2B%2526%2BB", which one decoding turns into "A+%26+B". Passing single bytes on is enough,
// because the encoding of a byte does not depend on its neighbours.
QByteArray TQWJClassHelper::LastFMParamsEncodeEx(const QByteArray &ASource)
{
  QByteArray result;
  for (const char ch : ASource) {
    if (ch == ' ')
      result += "%2B";
    else if (ch == '&')
      result += "%2526";
    else
      result += LastFMParamsEncode(QByteArray(1, ch));
  }
  return result;
}

QString TQWJClassHelper::BoolToXML(bool ABool)
{
  return ABool ? QStringLiteral("Yes") : QStringLiteral("No");
}

// Reads what BoolToXML writes, in any letter case. Everything else is false, including an empty
// text, "1" and "true".
bool TQWJClassHelper::XMLToBool(const QString &AString)
{
  return AString.toUpper() == QStringLiteral("YES");
}

// Takes off one comma at most: "a,b,," becomes "a,b,".
QString TQWJClassHelper::RemoveTrailingComma(const QString &AText)
{
  return AText.endsWith(QLatin1Char(',')) ? AText.left(AText.size() - 1) : AText;
}

int TQWJClassHelper::CountOccurances(const QString &AString, QChar AChar)
{
  return int(AString.count(AChar));
}

int TQWJClassHelper::CountCharMatches(QChar AChar, const QString &AString)
{
  return CountOccurances(AString, AChar);
}

// True for text that does not fit Latin-1; an é alone gives false.
bool TQWJClassHelper::ContainsUnicode(const QString &AString)
{
  for (const QChar c : AString)
    if (c.unicode() > 255)
      return true;
  return false;
}

// Changes A to Z alone; accented capitals come back as they are.
QChar TQWJClassHelper::LowCase(QChar AChar)
{
  if (AChar >= QLatin1Char('A') && AChar <= QLatin1Char('Z'))
    return QChar(AChar.unicode() + 32);
  return AChar;
}

// A plain search for AText1 anywhere in AText2, with no regard to path separators. Equal texts
// match, and an empty AText1 matches everything.
bool TQWJClassHelper::IsParentOf(const QString &AText1, const QString &AText2)
{
  return AText2.contains(AText1, Qt::CaseInsensitive);
}

// Gives the first match, ignoring case, or -1.
int TQWJClassHelper::FindItemInStringList(const QString &AItem, const QStringList &AList)
{
  for (qsizetype i = 0; i < AList.size(); ++i)
    if (AList[i].compare(AItem, Qt::CaseInsensitive) == 0)
      return int(i);
  return -1;
}

// Empty parts are kept, so positions stay meaningful: "a;;b" gives three entries, and an empty
// text gives one. Neither s nor sep may be an element of StrLst, which is emptied before they are
// read.
void TQWJClassHelper::SeparateStrings(const QString &s, const QString &sep, QStringList &StrLst)
{
  StrLst.clear();
  // QString::split with an empty separator would cut between all characters; here the text stays
  // whole.
  const QStringList parts = sep.isEmpty() ? QStringList{s} : s.split(sep);
  for (const QString &part : parts)
    StrLst.append(part.trimmed());
}

// Removes each stretch between the two characters of chrs, together with the characters
// themselves: "Song (live)" with "()" gives "Song". An opening character without a closing one is
// removed alone, so "Song (live" gives "Song live". If chrs is not exactly two characters long,
// the text is just trimmed.
QString TQWJClassHelper::StripString(const QString &s, const QString &chrs)
{
  QString result = s;
  if (chrs.size() == 2) {
    const QChar open = chrs[0];
    const QChar close = chrs[1];
    qsizetype p = result.indexOf(open);
    if (p >= 0)
      result.remove(p, 1);
    while (p >= 0) {
      const qsizetype q = result.indexOf(close, p);
      if (q < 0)
        break;
      result.remove(p, q - p + 1);
      p = result.indexOf(open);
      if (p >= 0)
        result.remove(p, 1);
    }
  }
  return result.trimmed();
}

// The result includes both markers: "<" and ">" cut "<b>" out of "a<b>c". If either is missing,
// the result is empty.
QString TQWJClassHelper::CutString(const QString &WholeWord, const QString &StartWord, const QString &EndWord)
{
  const qsizetype start = WholeWord.indexOf(StartWord);
  if (start < 0)
    return QString();
  // Starting behind the first marker lets StartWord and EndWord be the same text.
  const qsizetype end = WholeWord.indexOf(EndWord, start + StartWord.size());
  if (end < 0)
    return QString();
  return WholeWord.mid(start, end + EndWord.size() - start);
}

// A length of 0 means 8. Longer text is not cut, so it pushes later columns to the right.
QString TQWJClassHelper::ReportPadString(const QString &AString, int ALength)
{
  return AString.leftJustified(ALength == 0 ? 8 : ALength, QLatin1Char(' '));
}

QString TQWJClassHelper::ReportPadStringLeft(const QString &AString, int ALength)
{
  return AString.rightJustified(ALength == 0 ? 8 : ALength, QLatin1Char(' '));
}

// Reads "left|top|width|height". Each field falls back to its own default when missing or not a
// number: "10|20||480" gives 10, 20, 320, 480.
void TQWJClassHelper::GetWindowSize(const QString &AString, int &l, int &t, int &w, int &h)
{
  const QStringList parts = AString.split(QLatin1Char('|'));
  const int defaults[4] = {0, 0, 320, 240};
  int *targets[4] = {&l, &t, &w, &h};
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    const int value = i < parts.size() ? parts[i].trimmed().toInt(&ok) : 0;
    *targets[i] = ok ? value : defaults[i];
  }
}

// Rewrites a watch address into its embeddable form: for the host "host", "host/watch?v=abc"
// becomes "host/v/abc". What precedes the host is kept. An empty host, or an address without the
// watch part or an equals sign, gives an empty text.
QString ExtractVideoURLOnHost(const QString &AURL, const QString &AHost)
{
  if (AHost.isEmpty())
    return QString();
  const QString marker = AHost + QStringLiteral("/watch?");
  const qsizetype pos = AURL.indexOf(marker, 0, Qt::CaseInsensitive);
  if (pos < 0)
    return QString();
  // The position just behind the slash, found by stepping back over the six characters of
  // "watch?".
  const qsizetype slash = pos + marker.size() - qsizetype(sizeof("watch?") - 1);
  const qsizetype equals = AURL.indexOf(QLatin1Char('='));
  if (equals < 0)
    return QString();
  return AURL.left(slash) + QStringLiteral("v/") + AURL.mid(equals + 1);
}

QString DefaultVideoSiteHost() { return QStringLiteral(TAVRIN_VIDEO_SITE_DOMAIN); }

namespace {

constexpr char kVideoSiteKey[] = "Preferences";
constexpr char kVideoSiteValue[] = "Video Site Host";

} // namespace

// A blank stored value counts as unset, so storing an empty text brings the default host back.
QString VideoSiteHost()
{
  const QString host = Glo()->Reg()->ReadStringDef(TRegTavrin::KeyPath(kVideoSiteKey), QLatin1String(kVideoSiteValue),
                                                   DefaultVideoSiteHost());
  return host.trimmed().isEmpty() ? DefaultVideoSiteHost() : host.trimmed();
}

// Stores the text as given; trimming happens when VideoSiteHost reads it.
void SetVideoSiteHost(const QString &AHost)
{
  Glo()->Reg()->WriteStringValue(TRegTavrin::KeyPath(kVideoSiteKey), QLatin1String(kVideoSiteValue), AHost);
}

// Uses the built-in host, not the stored setting; for that one, VideoSiteHost() is passed to
// ExtractVideoURLOnHost.
QString TQWJClassHelper::ExtractVideoURL(const QString &AURL)
{
  return ExtractVideoURLOnHost(AURL, DefaultVideoSiteHost());
}

} // namespace tavrin
