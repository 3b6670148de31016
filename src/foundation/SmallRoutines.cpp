/*
 * Implements Base64 in both directions, the program's version texts, trimming, duration texts and
 * the entity escaping for templates. The text forms of Base64 are thin layers over the byte forms,
 * with one character standing for one byte. The version functions all read the same constant
 * array, and XMLEncodeText and XMLDecodeText share one table, so a pair added there works both
 * ways.
 */
#include "foundation/SmallRoutines.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace tavrin {

namespace {

// The index of a character is its six-bit value; Base64CharValue computes the reverse by ranges,
// so the two must agree.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The program's own version numbers (major, minor, release, build).
constexpr quint16 kAppVersion[4] = {7, 0, 0, 1};

QByteArray LowBytes(const QString &s)
{
  QByteArray b(s.size(), '\0');
  // Higher bits are lost: U+0141 is stored as 41, the same byte as "A".
  for (qsizetype i = 0; i < s.size(); ++i)
    b[i] = char(s[i].unicode() & 0xFF);
  return b;
}

} // namespace

QString BytesToBase64(const QByteArray &bytes)
{
  QString out;
  // Rounds up to whole groups of three: four bytes reserve (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (qsizetype i = 0; i < bytes.size(); i += 3) {
    const qsizetype left = bytes.size() - i;
    // Missing bytes count as zero and are not read. The single byte 4D gives the values 19 and 16,
    // so "TQ", and two "=" fill the group.
    const quint32 v = quint32(uchar(bytes[i])) << 16 | (left > 1 ? quint32(uchar(bytes[i + 1])) << 8 : 0) |
                      (left > 2 ? quint32(uchar(bytes[i + 2])) : 0);
    out += QLatin1Char(kAlphabet[(v >> 18) & 63]);
    out += QLatin1Char(kAlphabet[(v >> 12) & 63]);
    out += left > 1 ? QLatin1Char(kAlphabet[(v >> 6) & 63]) : QLatin1Char('=');
    out += left > 2 ? QLatin1Char(kAlphabet[v & 63]) : QLatin1Char('=');
  }
  return out;
}

QString StrToBase64(const QString &s)
{
  return BytesToBase64(LowBytes(s));
}

int Base64CharValue(QChar c)
{
  const char16_t u = c.unicode();
  if (u >= 'A' && u <= 'Z')
    return u - 'A';
  if (u >= 'a' && u <= 'z')
    return u - 'a' + 26;
  if (u >= '0' && u <= '9')
    return u - '0' + 52;
  if (u == '+')
    return 62;
  if (u == '/')
    return 63;
  return -1;
}

QByteArray Base64ToBytes(const QString &s)
{
  if (s.size() % 4 != 0)
    throw EConvertError(QStringLiteral("Base64ToStr: illegal input length!"));
  int pad = 0;
  // At most two are counted as padding. A third "=", or one further inside, reaches
  // Base64CharValue and raises the error.
  while (pad < 2 && pad < s.size() && s[s.size() - 1 - pad] == QLatin1Char('='))
    ++pad;
  QByteArray out;
  out.reserve(s.size() / 4 * 3);
  for (qsizetype i = 0; i < s.size(); i += 4) {
    quint32 v = 0;
    for (int k = 0; k < 4; ++k) {
      const qsizetype pos = i + k;
      int d = 0;
      // Padding adds zero bits to keep the group at 24 bits, and the bytes it produces are cut off
      // after the loop: "TQ==" decodes to 4D 00 00, and chopping two leaves 4D.
      if (pos < s.size() - pad) {
        d = Base64CharValue(s[pos]);
        if (d < 0)
          throw EConvertError(QStringLiteral("Base64ToStr: illegal character!"));
      }
      v = v << 6 | quint32(d);
    }
    out += char(v >> 16);
    out += char(v >> 8);
    out += char(v);
  }
  out.chop(pad);
  return out;
}

QString Base64ToStr(const QString &s)
{
  return QString::fromLatin1(Base64ToBytes(s));
}

void FileVersionParts(const QString &fileName, quint16 &major, quint16 &minor, quint16 &release, quint16 &build)
{
  const QString self = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
  // Canonical paths resolve symbolic links, so a link to the program also counts as the program.
  // Without an application object the own path is unknown and nothing is written.
  if (self.isEmpty() || QFileInfo(fileName).canonicalFilePath() != QFileInfo(self).canonicalFilePath())
    return;
  major = kAppVersion[0];
  minor = kAppVersion[1];
  release = kAppVersion[2];
  build = kAppVersion[3];
}

void GetFileVersionNumbers(const QString &fileName, quint16 &major, quint16 &minor, quint16 &release,
                           quint16 &build)
{
  FileVersionParts(fileName, major, minor, release, build);
}

QString GetAppVersionNumbersText()
{
  return QStringLiteral("%1.%2.%3.%4").arg(kAppVersion[0]).arg(kAppVersion[1]).arg(kAppVersion[2]).arg(kAppVersion[3]);
}

QString GetAppVersionText(bool withBuild)
{
  QString s = QStringLiteral("Version %1.%2").arg(kAppVersion[0]).arg(kAppVersion[1]);
  if (withBuild)
    s += QStringLiteral(" (build %1)").arg(kAppVersion[3]);
  return s;
}

QString GetAppBuildText(bool withWord)
{
  return withWord ? QStringLiteral("Build %1").arg(kAppVersion[3]) : QString::number(kAppVersion[3]);
}

int GetAppBuildNumber()
{
  return kAppVersion[3];
}

QString TrimBlanksAndControls(const QString &s)
{
  qsizetype from = 0, to = s.size();
  while (from < to && s.at(from).unicode() <= 32)
    ++from;
  // The lower bound is the first kept position, so a text of blanks alone ends with both at the
  // same place and gives an empty result.
  while (to > from && s.at(to - 1).unicode() <= 32)
    --to;
  return s.mid(from, to - from);
}

QString FormatSecondsToTime(int seconds, bool withHours)
{
  // 3725 seconds give "01:02:05" here and "62:05" in the form without hours.
  if (withHours)
    return QString::asprintf("%.2d:%.2d:%.2d", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
  return QString::asprintf("%.2d:%.2d", seconds / 60, seconds % 60);
}

namespace {

// One character and its escaped form, read in both directions.
struct Entity
{
  QLatin1String Text;
  QChar Char;
};

// Encoding order matters only for "&", which goes first; decoding runs in one pass, so "&amp;" comes back
// last by construction and nothing it produced is decoded again.
const Entity kTemplateEntities[] = {
    {QLatin1String("&amp;"), QLatin1Char('&')},  {QLatin1String("&lt;"), QLatin1Char('<')},
    {QLatin1String("&gt;"), QLatin1Char('>')},   {QLatin1String("&apos;"), QLatin1Char('\'')},
    {QLatin1String("&quot;"), QLatin1Char('"')}, {QLatin1String("&#32;"), QLatin1Char(' ')},
    {QLatin1String("&#64;"), QLatin1Char('@')},
};

} // namespace

QString XMLEncodeText(const QString &s)
{
  QString out;
  out.reserve(s.size());
  // Each source character is looked up once and the output is not searched again. Blanks are in
  // the table too, so "a b" becomes "a&#32;b".
  for (const QChar c : s) {
    bool hit = false;
    for (const Entity &e : kTemplateEntities)
      if (e.Char == c) {
        out += e.Text;
        hit = true;
        break;
      }
    if (!hit)
      out += c;
  }
  return out;
}

QString XMLDecodeText(const QString &s)
{
  QString out;
  out.reserve(s.size());
  for (qsizetype i = 0; i < s.size(); ++i) {
    bool hit = false;
    if (s[i] == QLatin1Char('&'))
      for (const Entity &e : kTemplateEntities)
        if (QStringView(s).mid(i).startsWith(e.Text)) {
          out += e.Char;
          // Moves to the entity's last character; the loop's increment does the rest. References
          // missing from the table, such as "&#233;", are copied unchanged.
          i += e.Text.size() - 1;
          hit = true;
          break;
        }
    if (!hit)
      out += s[i];
  }
  return out;
}

} // namespace tavrin
