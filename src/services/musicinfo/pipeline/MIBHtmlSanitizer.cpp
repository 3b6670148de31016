/*
 * Reduces stored HTML to a short list of elements and writes it anew with balanced tags. One pass
 * runs over the text: markup is skipped or read as a tag, references are checked and copied, and
 * the remaining characters are escaped. A stack of open elements decides which closing tags are
 * written. No attribute is kept except the address of a link, which is decoded, tested and escaped
 * again on its way through.
 */
#include "services/musicinfo/pipeline/MIBHtmlSanitizer.h"

#include "foundation/QWJXMLHelper.h"
#include "services/musicinfo/pipeline/MIBPageLinks.h"

#include <QList>
#include <QUrl>

namespace tavrin {

namespace {

// Expects the lower-case name that SanitizerReadTag delivers. An element without content added
// here would also need a branch of its own in Sanitize, as br has, or it would be put on the stack
// and closed later.
bool SanitizerIsAllowedElement(const QString &AName)
{
  static const char *const kAllowed[] = {"p", "br", "b", "i", "u", "em", "strong", "ul", "ol", "li", "a"};
  for (const char *n : kAllowed)
    if (AName == QLatin1String(n))
      return true;
  return false;
}

// "&name;", "&#123;" or "&#x1F;" at APos; its length, or 0.
qsizetype SanitizerEntityLength(const QString &AText, qsizetype APos)
{
  qsizetype i = APos + 1;
  if (i < AText.size() && AText[i] == QLatin1Char('#')) {
    ++i;
    const bool hex = i < AText.size() && (AText[i] == QLatin1Char('x') || AText[i] == QLatin1Char('X'));
    if (hex)
      ++i;
    const qsizetype digits = i;
    while (i < AText.size() && (hex ? isxdigit(AText[i].unicode()) : AText[i].isDigit()) && AText[i].unicode() < 128)
      ++i;
    // Seven digits are enough for the highest code point, 1114111 in decimal. Returning 0 makes
    // the caller escape the ampersand, so a malformed reference shows up as plain text.
    if (i == digits || i - digits > 7)
      return 0;
    bool ok = false;
    const uint code = AText.mid(digits, i - digits).toUInt(&ok, hex ? 16 : 10);
    if (!ok || !TQWJXMLHelper::IsXMLChar(char32_t(code)))
      return 0;
  } else {
    const qsizetype start = i;
    while (i < AText.size() && AText[i].unicode() < 128 && AText[i].isLetterOrNumber())
      ++i;
    if (i == start || i - start > 32)
      return 0;
  }
  // Only the form of a named reference is checked, not whether the name exists. The length counts
  // the ampersand and the semicolon.
  return i < AText.size() && AText[i] == QLatin1Char(';') ? i + 1 - APos : 0;
}

// The text of an attribute value with the references a link needs turned back.
QString SanitizerDecodeValue(const QString &AValue)
{
  return TQWJXMLHelper::UnPrepareXMLString(AValue);
}

// The ampersand must be replaced first; later it would escape the references the other lines have
// just written.
QString SanitizerEscapeAttribute(const QString &AValue)
{
  QString s = AValue;
  s.replace(QLatin1Char('&'), QLatin1String("&amp;"));
  s.replace(QLatin1Char('"'), QLatin1String("&quot;"));
  s.replace(QLatin1Char('<'), QLatin1String("&lt;"));
  s.replace(QLatin1Char('>'), QLatin1String("&gt;"));
  return s;
}

// The address a kept link points at, or empty when the link goes.
QString SanitizerSafeHref(const QString &AHref)
{
  const QString href = AHref.trimmed();
  TMIBCommandLink link;
  // Command links are tried first and rewritten as command addresses; they don't go through the
  // web address test below.
  if (ParseMIBStoredLink(href, link))
    return MIBCommandUrl(link).toString(QUrl::FullyEncoded);
  const QUrl url(href, QUrl::StrictMode);
  // QUrl gives the scheme in lower case, so HTTP passes as well. Relative addresses and other
  // schemes end up empty.
  if (url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
      !url.host().isEmpty())
    return url.toString(QUrl::FullyEncoded);
  return QString();
}

struct SanitizerTTag
{
  QString Name;  // lower case
  bool Closing = false;
  QString Href;
  bool HasHref = false;
};

// Reads the tag that starts at APos ("<" then a letter, or "</" then a letter); its end after ">" in AEnd.
bool SanitizerReadTag(const QString &AText, qsizetype APos, SanitizerTTag &ATag, qsizetype &AEnd)
{
  qsizetype i = APos + 1;
  if (i < AText.size() && AText[i] == QLatin1Char('/')) {
    ATag.Closing = true;
    ++i;
  }
  // A letter is required, so the sign in "a < b" is no tag and stays text.
  if (i >= AText.size() || AText[i].unicode() >= 128 || !AText[i].isLetter())
    return false;
  const qsizetype nameStart = i;
  while (i < AText.size() && AText[i].unicode() < 128 && (AText[i].isLetterOrNumber() || AText[i] == QLatin1Char('-')))
    ++i;
  ATag.Name = AText.mid(nameStart, i - nameStart).toLower();
  // Attributes: name, optionally "=" and a value quoted or bare; the tag ends at the first ">" outside quotes.
  while (i < AText.size()) {
    const QChar c = AText[i];
    if (c == QLatin1Char('>')) {
      AEnd = i + 1;
      return true;
    }
    if (c.isSpace() || c == QLatin1Char('/')) {
      ++i;
      continue;
    }
    // The name is empty at a stray equals sign; the branch below steps over that sign, so the loop
    // still moves on.
    const qsizetype attrStart = i;
    while (i < AText.size() && !AText[i].isSpace() && AText[i] != QLatin1Char('=') && AText[i] != QLatin1Char('>') &&
           AText[i] != QLatin1Char('/'))
      ++i;
    const QString attr = AText.mid(attrStart, i - attrStart).toLower();
    while (i < AText.size() && AText[i].isSpace())
      ++i;
    QString value;
    bool hasValue = false;
    if (i < AText.size() && AText[i] == QLatin1Char('=')) {
      hasValue = true;
      ++i;
      while (i < AText.size() && AText[i].isSpace())
        ++i;
      if (i < AText.size() && (AText[i] == QLatin1Char('"') || AText[i] == QLatin1Char('\''))) {
        // Jumping to the matching quote lets a value contain ">" without ending the tag. If the
        // quote never closes, the whole is not a tag.
        const QChar quote = AText[i++];
        const qsizetype close = AText.indexOf(quote, i);
        if (close < 0)
          return false;
        value = AText.mid(i, close - i);
        i = close + 1;
      } else {
        // A bare value runs on through slashes, which keeps an unquoted address in one piece.
        const qsizetype start = i;
        while (i < AText.size() && !AText[i].isSpace() && AText[i] != QLatin1Char('>'))
          ++i;
        value = AText.mid(start, i - start);
      }
    }
    // The first href with a value counts; later ones in the same tag are ignored.
    if (attr == QLatin1String("href") && hasValue && !ATag.HasHref) {
      ATag.HasHref = true;
      ATag.Href = SanitizerDecodeValue(value);
    }
  }
  return false;
}

// Skips a comment, declaration or processing instruction at APos; its end, or -1 when it is none.
qsizetype SanitizerSkipMarkup(const QString &AText, qsizetype APos)
{
  // Comments are tested before other declarations because they may contain ">" and end only at
  // their own mark. If that mark is missing, the rest of the text is skipped.
  if (AText.mid(APos, 4) == QLatin1String("<!--")) {
    const qsizetype end = AText.indexOf(QLatin1String("-->"), APos + 4);
    return end < 0 ? AText.size() : end + 3;
  }
  if (APos + 1 < AText.size() && (AText[APos + 1] == QLatin1Char('!') || AText[APos + 1] == QLatin1Char('?'))) {
    const qsizetype end = AText.indexOf(QLatin1Char('>'), APos + 2);
    return end < 0 ? AText.size() : end + 1;
  }
  return -1;
}

// For text between tags only: quotes are left as they are, so attribute values need
// SanitizerEscapeAttribute.
void SanitizerAppendText(QString &AOut, QChar AChar)
{
  switch (AChar.unicode()) {
  case '<':
    AOut += QLatin1String("&lt;");
    break;
  case '>':
    AOut += QLatin1String("&gt;");
    break;
  case '&':
    AOut += QLatin1String("&amp;");
    break;
  default:
    AOut += AChar;
  }
}

} // namespace

QString TMIBHtmlSanitizer::Sanitize(const QString &AHtml)
{
  QString out;
  out.reserve(AHtml.size());
  QList<QString> open;  // the kept elements still open, innermost last
  qsizetype i = 0;
  while (i < AHtml.size()) {
    const QChar c = AHtml[i];
    if (c == QLatin1Char('<')) {
      const qsizetype skipped = SanitizerSkipMarkup(AHtml, i);
      if (skipped >= 0) {
        i = skipped;
        continue;
      }
      SanitizerTTag tag;
      qsizetype end = 0;
      if (SanitizerReadTag(AHtml, i, tag, end)) {
        i = end;
        // Only the tag is dropped; the text up to its closing tag is read on as usual.
        if (!SanitizerIsAllowedElement(tag.Name))
          continue;
        // A line break holds no content and never goes on the stack; a closing br is dropped.
        if (tag.Name == QLatin1String("br")) {
          if (!tag.Closing)
            out += QLatin1String("<br/>");
          continue;
        }
        if (tag.Closing) {
          // Closing an element first closes everything opened inside it: with b and then i open, a
          // closing b writes the end of i and then of b. A closing tag whose element isn't open is
          // dropped, which also covers the end of a link that was left out.
          const qsizetype at = open.lastIndexOf(tag.Name);
          if (at < 0)
            continue;
          while (open.size() > at)
            out += QStringLiteral("</%1>").arg(open.takeLast());
          continue;
        }
        if (tag.Name == QLatin1String("a")) {
          const QString href = tag.HasHref ? SanitizerSafeHref(tag.Href) : QString();
          if (href.isEmpty())
            continue;  // the link's text stays, without the link
          if (open.contains(QLatin1String("a")))
            continue;  // no link inside a link
          out += QStringLiteral("<a href=\"%1\">").arg(SanitizerEscapeAttribute(href));
        } else {
          out += QStringLiteral("<%1>").arg(tag.Name);
        }
        open.append(tag.Name);
        continue;
      }
      // Only this one character is written as text; the reading goes on right behind it, so a
      // later tag is still recognized.
      SanitizerAppendText(out, c);
      ++i;
      continue;
    }
    if (c == QLatin1Char('&')) {
      const qsizetype length = SanitizerEntityLength(AHtml, i);
      if (length > 0) {
        // Copied unchanged, as escaping it would show the reference itself to the reader. An
        // ampersand without a valid reference falls through and is escaped below.
        out += AHtml.mid(i, length);
        i += length;
        continue;
      }
    }
    // Code points XML cannot hold go; a surrogate pair stays whole.
    if (c.isHighSurrogate() && i + 1 < AHtml.size() && AHtml[i + 1].isLowSurrogate()) {
      out += c;
      out += AHtml[i + 1];
      i += 2;
      continue;
    }
    if (!c.isSurrogate() && TQWJXMLHelper::IsXMLChar(c.unicode()))
      SanitizerAppendText(out, c);
    ++i;
  }
  // Elements the text left open are closed here, innermost first, so they can't run on into the
  // page around them.
  while (!open.isEmpty())
    out += QStringLiteral("</%1>").arg(open.takeLast());
  return out;
}

} // namespace tavrin
