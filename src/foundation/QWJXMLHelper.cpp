/*
 * Converts text to and from escaped XML, CDATA sections, percent encoding and UTF-8 held one byte
 * per character, and loads and saves whole documents. The PrepareXML functions share EscapeAscii
 * and differ in the flags they pass; the list helpers wrap one converted value in an element and
 * append it to the caller's list. Most conversions walk their input with ForEachCodePoint, so
 * surrogate pairs stay together. No state is kept between calls.
 */
#include "foundation/QWJXMLHelper.h"

#include "foundation/Journal.h"
#include "platform/fileio/FileReplacer.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace tavrin {

namespace {

// Walks a UTF-16 string by code point; a lone surrogate comes out as itself.
template <typename F> void ForEachCodePoint(const QString &s, F f)
{
  const qsizetype n = s.size();
  for (qsizetype i = 0; i < n; ++i) {
    char32_t c = s[i].unicode();
    // The bound is tested before the second half is read. D83D followed by DE00 is passed on once
    // as U+1F600, and the extra step skips the low half; a high half without its partner goes out
    // as D83D.
    if (QChar::isHighSurrogate(c) && i + 1 < n && s[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(s[i], s[i + 1]);
      ++i;
    }
    f(c);
  }
}

void AppendCodePoint(QString &out, char32_t c)
{
  if (QChar::requiresSurrogates(c)) {
    out += QChar(QChar::highSurrogate(c));
    out += QChar(QChar::lowSurrogate(c));
  } else {
    out += QChar(char16_t(c));
  }
}

bool IsSurrogate(char32_t c)
{
  return c >= 0xD800 && c <= 0xDFFF;
}

void AppendRef(QString &out, char32_t c)
{
  out += QStringLiteral("&#%1;").arg(uint(c));
}

// The common escape of the markup characters; false when the character is not one of them.
bool AppendMarkupEscape(QString &out, char32_t c)
{
  switch (c) {
  case '&': out += QLatin1String("&amp;"); return true;
  case '<': out += QLatin1String("&lt;"); return true;
  case '>': out += QLatin1String("&gt;"); return true;
  case '\'': out += QLatin1String("&apos;"); return true;
  case '"': out += QLatin1String("&quot;"); return true;
  // This one is numeric, so UnPrepareXMLString restores it through its number branch and not
  // through its table of names.
  case '@': out += QLatin1String("&#64;"); return true;
  default: return false;
  }
}

// Outside the BMP, references and UTF-8 need whole code points; characters that XML cannot hold (lone
// surrogates, U+FFFE, U+FFFF) are dropped like the control characters, or with AUnkept each written as U+FFFD
// and counted there.
QString EscapeAscii(const QString &text, bool backslashes, bool spaces, bool keepLineBreaks,
                    bool whiteSpaceReferences = false, int *unkept = nullptr)
{
  // Without a counter the character simply vanishes; with one, a visible U+FFFD takes its place
  // and the caller learns how many were lost.
  const auto replace = [&](QString &out) {
    if (!unkept)
      return;
    AppendRef(out, 0xFFFD);
    ++*unkept;
  };
  QString out;
  out.reserve(text.size() + text.size() / 8);
  // What is appended to the output is not scanned again, so the "&" of a reference made here is
  // not escaped a second time.
  ForEachCodePoint(text, [&](char32_t c) {
    if (AppendMarkupEscape(out, c))
      return;
    if (c < 32) {
      // References win over kept line breaks when both flags are set. With neither, tabs and line
      // breaks are treated like the other control characters.
      if (whiteSpaceReferences && (c == '\t' || c == '\r' || c == '\n'))
        AppendRef(out, c);
      else if (keepLineBreaks && (c == '\r' || c == '\n'))
        out += QChar(char16_t(c));
      else
        replace(out);
      return;
    }
    if (c > 127) {
      // U+00E9 becomes "&#233;" and U+1F600 becomes the single reference "&#128512;".
      if (TQWJXMLHelper::IsXMLChar(c))
        AppendRef(out, c);
      else
        replace(out);
      return;
    }
    if (backslashes && c == '\\')
      out += QLatin1String("\\\\");
    else if (spaces && c == ' ')
      out += QLatin1String("&#32;");
    else
      out += QChar(char16_t(c));
  });
  return out;
}

int HexValue(QChar c)
{
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9')
    return u - '0';
  if (u >= 'a' && u <= 'f')
    return u - 'a' + 10;
  if (u >= 'A' && u <= 'F')
    return u - 'A' + 10;
  return -1;
}

} // namespace

bool TQWJXMLHelper::IsXMLChar(char32_t c)
{
  // The gaps between the ranges leave out the surrogates, U+FFFE and U+FFFF, and the control
  // characters other than tab, LF and CR.
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

QString TQWJXMLHelper::GetXMLProcessingInstruction()
{
  return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
}

QString TQWJXMLHelper::PrepareXMLString(const QString &text, bool convertBackslashes, bool convertSpaces,
                                        bool decodeUTF8First)
{
  // Decoding must come before escaping: the bytes C3 A9 then give "&#233;", where escaping first
  // would have turned them into "&#195;&#169;".
  return EscapeAscii(decodeUTF8First ? DecodeUTF8(text) : text, convertBackslashes, convertSpaces, false);
}

QString TQWJXMLHelper::PrepareXMLValue(const QString &text)
{
  int unkept = 0;
  QString out = EscapeAscii(text, false, false, false, true, &unkept);
  // One journal entry covers the whole value, and it shows the escaped text, so the replaced
  // places appear as "&#65533;".
  if (unkept > 0)
    AddToLog(QStringLiteral("A value held %1 character(s) that XML cannot carry (bytes of a file name that are not "
                            "UTF-8, control characters); each was written as U+FFFD: %2")
                 .arg(unkept)
                 .arg(out),
             elWarning);
  return out;
}

QString TQWJXMLHelper::PrepareXMLString(const QByteArray &text, bool convertBackslashes, bool decodeUTF8First)
{
  // ISO-8859-1 maps each byte to the character of the same number, which is the form DecodeUTF8
  // expects.
  return PrepareXMLString(QString::fromLatin1(text), convertBackslashes, false, decodeUTF8First);
}

QString TQWJXMLHelper::PrepareXMLStringWithBR(const QString &text)
{
  QString s = EscapeAscii(text, false, false, true);
  // This runs after the escaping; done earlier, the "&" of the inserted text would itself become
  // "&amp;".
  s.replace(QLatin1String("\r\n"), QLatin1String("&lt;br/&gt;"));
  return s;
}

QString TQWJXMLHelper::UnPrepareXMLString(const QString &text, bool convertBackslashes)
{
  static const struct
  {
    QLatin1String Entity;
    char16_t Char;
  } kNamed[] = {{QLatin1String("&lt;"), u'<'},    {QLatin1String("&gt;"), u'>'},    {QLatin1String("&apos;"), u'\''},
                {QLatin1String("&quot;"), u'"'}, {QLatin1String("&amp;"), u'&'}};
  // One pass, so nothing that a decoded "&amp;" produced is decoded again.
  QString out;
  out.reserve(text.size());
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar ch = text[i];
    // Pairs are taken from the left, so four backslashes give two, and a single one stays as it
    // is.
    if (ch == u'\\' && convertBackslashes && i + 1 < n && text[i + 1] == u'\\') {
      out += ch;
      ++i;
      continue;
    }
    if (ch != u'&') {
      out += ch;
      continue;
    }
    bool done = false;
    for (const auto &e : kNamed) {
      if (QStringView(text).mid(i).startsWith(e.Entity)) {
        out += QChar(e.Char);
        // Stops on the last character of the entity, since the loop's own increment steps past it.
        i += e.Entity.size() - 1;
        done = true;
        break;
      }
    }
    if (!done && i + 2 < n && text[i + 1] == u'#') {
      const bool hex = text[i + 2] == u'x' || text[i + 2] == u'X';
      qsizetype j = i + (hex ? 3 : 2);
      quint64 v = 0;
      int digits = 0;
      // At most eight digits are read, so the value cannot overflow its 64 bits. A longer number
      // leaves j on a digit instead of ";" and the reference stays plain text.
      for (; j < n && digits < 8; ++j, ++digits) {
        // isDigit also accepts the digits of other scripts, hence the extra limit to ASCII.
        const int d = hex ? HexValue(text[j]) : (text[j].isDigit() && text[j].unicode() < 128 ? text[j].unicode() - '0' : -1);
        if (d < 0)
          break;
        v = v * (hex ? 16 : 10) + quint64(d);
      }
      // For "&#233;" three digits give 233 with j on the ";", and U+00E9 is written. When a
      // condition fails, only the "&" is copied and the scan goes on with the character after it.
      if (digits > 0 && j < n && text[j] == u';' && v <= 0x10FFFF && !IsSurrogate(char32_t(v))) {
        AppendCodePoint(out, char32_t(v));
        i = j;
        done = true;
      }
    }
    if (!done)
      out += ch;
  }
  return out;
}

QString TQWJXMLHelper::StringToUTF8XML(const QString &text, bool removeLineBreaks)
{
  QString s = text;
  s.replace(QChar(0), QLatin1String("&#0;"));
  QString out;
  out.reserve(s.size());
  ForEachCodePoint(s, [&](char32_t c) {
    if (AppendMarkupEscape(out, c))
      return;
    // A tab is dropped in both modes; the flag decides only about CR and LF.
    if (c < 32 && (removeLineBreaks || (c != '\r' && c != '\n')))
      return;
    if (IsXMLChar(c))
      AppendCodePoint(out, c);
  });
  return out;
}

QString TQWJXMLHelper::CDATA(const QString &value)
{
  QString clean;
  clean.reserve(value.size());
  // Forbidden characters go before the search for "]]>", because removing one from between "]]"
  // and ">" would otherwise create a new section end.
  ForEachCodePoint(value, [&](char32_t c) {
    if (IsXMLChar(c))
      AppendCodePoint(clean, c);
  });
  // "a]]>b" is stored as "a]]" in one section and ">b" in the next, so neither holds the end mark
  // and a reader joins them to the same text.
  clean.replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
  return QLatin1String("<![CDATA[") + clean + QLatin1String("]]>");
}

void TQWJXMLHelper::AddStringToList(QStringList &list, const QString &name, bool asCDATA, const QString &value)
{
  // Both arguments go into one arg call, which fills the places in a single pass; with chained
  // calls a "%1" or "%2" inside the name or value could be taken for a place.
  list.append(QStringLiteral("<%1>%2</%1>").arg(name, asCDATA ? CDATA(value) : PrepareXMLString(value)));
}

void TQWJXMLHelper::AddStringToListNoPreserve(QStringList &list, const QString &name, const QString &value)
{
  list.append(QStringLiteral("<%1>%2</%1>").arg(name, PrepareXMLStringWithBR(value)));
}

void TQWJXMLHelper::AddIntToList(QStringList &list, const QString &name, qint64 value)
{
  list.append(QStringLiteral("<%1>%2</%1>").arg(name).arg(value));
}

void TQWJXMLHelper::AddBoolToList(QStringList &list, const QString &name, bool value)
{
  AddStringToList(list, name, false, value ? QStringLiteral("true") : QStringLiteral("false"));
}

QString TQWJXMLHelper::EncodeUTF8(const QString &text)
{
  QString out;
  out.reserve(text.size());
  ForEachCodePoint(text, [&](char32_t c) {
    if (IsSurrogate(c))
      c = 0xFFFD;  // a lone half has no UTF-8 form
    if (c < 0x80) {
      out += QChar(char16_t(c));
    } else if (c < 0x800) {
      // Each UTF-8 byte becomes one character: U+00E9 gives U+00C3 and U+00A9, the form DecodeUTF8
      // reads.
      out += QChar(char16_t(0xC0 | (c >> 6)));
      out += QChar(char16_t(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out += QChar(char16_t(0xE0 | (c >> 12)));
      out += QChar(char16_t(0x80 | ((c >> 6) & 0x3F)));
      out += QChar(char16_t(0x80 | (c & 0x3F)));
    } else {
      out += QChar(char16_t(0xF0 | (c >> 18)));
      out += QChar(char16_t(0x80 | ((c >> 12) & 0x3F)));
      out += QChar(char16_t(0x80 | ((c >> 6) & 0x3F)));
      out += QChar(char16_t(0x80 | (c & 0x3F)));
    }
  });
  return out;
}

QString TQWJXMLHelper::DecodeUTF8(const QString &bytes)
{
  QString out;
  out.reserve(bytes.size());
  const qsizetype n = bytes.size();
  qsizetype i = 0;
  while (i < n) {
    const char32_t lead = bytes[i].unicode();
    if (lead < 0x80) {
      out += bytes[i++];
      continue;
    }
    int more;
    char32_t c, min;
    // C0 and C1 could only start overlong forms, and leads above F4 lie beyond U+10FFFF, so they
    // end the decoding, as does a stray continuation byte or a character above FF.
    if (lead >= 0xC2 && lead <= 0xDF) {
      more = 1, c = lead & 0x1F, min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      more = 2, c = lead & 0x0F, min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      more = 3, c = lead & 0x07, min = 0x10000;
    } else {
      break;
    }
    // i + more is the index of the last byte needed, so it must lie below n before the loop reads
    // it.
    if (i + more >= n)
      break;  // the sequence runs past the end
    bool ok = true;
    for (int k = 1; k <= more; ++k) {
      const char32_t b = bytes[i + k].unicode();
      // The test against FF is needed because the mask sees only the low bits: U+0180 would
      // otherwise pass for the byte 80.
      if ((b & 0xC0) != 0x80 || b > 0xFF) {
        ok = false;
        break;
      }
      c = (c << 6) | (b & 0x3F);
    }
    // The minimum rejects overlong forms such as E0 80 80, the upper limit F4 90 80 80, and the
    // surrogate test ED A0 80.
    if (!ok || c < min || c > 0x10FFFF || IsSurrogate(c))
      break;
    AppendCodePoint(out, c);
    i += more + 1;
  }
  return out;
}

QString TQWJXMLHelper::EncodeUTF8URL(const QString &text, bool spaceAsPlus)
{
  QString out;
  const QByteArray utf8 = text.toUtf8();
  for (const char b : utf8) {
    // char may be signed; unconverted, a byte such as C3 would be negative and print as more than
    // two hex digits.
    const uchar u = uchar(b);
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '.' ||
        u == '_' || u == '~')
      out += QChar(u);
    else if (u == ' ' && spaceAsPlus)
      out += QChar(u'+');
    else
      out += QStringLiteral("%%1").arg(uint(u), 2, 16, QChar(u'0')).toUpper();
  }
  return out;
}

QString TQWJXMLHelper::ReadUTF8Doc(const QString &fileName)
{
  QFile f(fileName);
  if (!f.open(QIODevice::ReadOnly))
    throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, f.errorString()));
  const QByteArray data = f.readAll();
  if (auto enc = QStringConverter::encodingForData(data)) {
    QStringDecoder dec(*enc, QStringDecoder::Flag::Stateless);
    QString s = dec(data);
    // The byte order mark marks the encoding and is not part of the text, so one that survives the
    // decoding is removed.
    if (s.startsWith(QChar(0xFEFF)))
      s.remove(0, 1);
    return s;
  }
  // Stateless decoding also reports a sequence cut off at the end of the data as an error, which
  // hasError then shows. ISO-8859-1 accepts any byte, so the fallback cannot fail.
  QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString s = dec(data);
  return dec.hasError() ? QString::fromLatin1(data) : s;
}

void TQWJXMLHelper::SaveUTF8Doc(const QString &fileName, const QString &text, bool withBOM)
{
  try {
    ReplaceFileContent(fileName, (withBOM ? QByteArrayLiteral("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8());
  } catch (const EFileReplaceError &e) {
    // Translated so that callers handle the same error type for reading and for saving.
    throw EFileError(e.Message());
  }
}

QString TQWJXMLHelper::WSToHTML(const QString &text)
{
  if (text.isEmpty())
    return text;
  const int b0 = text.size() >= 2 ? text[0].unicode() & 0xFF : 0, b1 = text.size() >= 2 ? text[1].unicode() & 0xFF : 0;
  const bool bom = (b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF);
  // Without the mark in the first two characters only character 26 changes; character references
  // are made solely for marked text.
  if (!bom) {
    QString s = text;
    s.replace(QChar(26), QChar(u' '));
    return s;
  }
  QString out;
  ForEachCodePoint(text, [&](char32_t c) {
    if (c == 150)
      out += QChar(u'-');
    else if (c >= 256)
      AppendRef(out, c);
    else
      out += QChar(char16_t(c));
  });
  return out;
}

QString TQWJXMLHelper::WSToHTMLEx(const QString &text)
{
  QString out;
  ForEachCodePoint(text, [&](char32_t c) {
    // The number written is the code point itself, not its UTF-8 bytes: U+00E9 gives "%E9", where
    // EncodeUTF8URL gives "%C3%A9".
    if (c < 128)
      out += QChar(char16_t(c));
    else
      out += QStringLiteral("%%1").arg(uint(c), 2, 16, QChar(u'0')).toUpper();
  });
  return out;
}

void TQWJXMLHelper::FlattenHTMLDoc(QStringList &html, bool removeLinks)
{
  QStringList tags{QStringLiteral("<b>"), QStringLiteral("</b>"), QStringLiteral("<u>"),
                   QStringLiteral("</u>"), QStringLiteral("<i>"), QStringLiteral("</i>")};
  if (removeLinks)
    tags << QStringLiteral("<a>") << QStringLiteral("</a>") << QStringLiteral("<A>") << QStringLiteral("</A>");
  QString text = html.join(QLatin1String("\r\n"));
  for (const QString &t : tags)
    text.remove(t, Qt::CaseSensitive);
  // The list is rebuilt from the joined text, so an entry that held a CR LF comes back as several,
  // and an empty list as one empty line.
  html = text.split(QLatin1String("\r\n"));
}

QString TQWJXMLHelper::GetSearchExpression(const QString &text)
{
  QStringList parts;
  // "Ab" becomes "65,98", which ParseSearchExpression turns into "%Ab%".
  ForEachCodePoint(text, [&](char32_t c) { parts << QString::number(uint(c)); });
  return parts.join(QLatin1Char(','));
}

QString TQWJXMLHelper::ParseSearchExpression(const QString &text)
{
  QString s = text;
  // Percent signs around the numbers are ignored on input and set anew, so "%65,98%" and "65,98"
  // give the same result; an empty text gives "%%".
  s.remove(QLatin1Char('%'));
  QString out = QStringLiteral("%");
  if (!s.isEmpty()) {
    for (const QString &part : s.split(QLatin1Char(','))) {
      bool ok = false;
      const uint v = part.toUInt(&ok);
      // An empty part, as in "65,,98", is not a number either and raises the error.
      if (!ok || v > 0x10FFFF || IsSurrogate(v))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(part));
      AppendCodePoint(out, v);
    }
  }
  out += QLatin1Char('%');
  return out;
}

} // namespace tavrin
