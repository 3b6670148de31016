/*
 * Checks the XML, URL and HTML text helpers of TQWJXMLHelper, mostly as pairs where the decoder
 * must undo the encoder. The central test joins written lines into one file, has xmllint judge it
 * and reads it back through TxmlParserMS. Reading documents from disk is tested with files written
 * byte by byte, so the encoding is decided by the test and not by Qt.
 */
#include "foundation/QWJXMLHelper.h"
#include "core/xml/HTMLDocs.h"
#include "foundation/xmlParserMS.h"
#include "XmlTestSupport.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace tavrin;
using XmlH = TQWJXMLHelper;

namespace {

QString U8(const char *s)
{
  return QString::fromUtf8(s);
}

// Builds a string from raw UTF-16 units, for input such as a lone surrogate or UTF-8 bytes held
// one per character.
QString Units(std::initializer_list<char16_t> u)
{
  QString s;
  for (char16_t c : u)
    s += QChar(c);
  return s;
}

} // namespace

TEST(QWJXMLHelper, PrepareXMLStringCases)
{
  struct Case
  {
    QString In;
    // Backslash doubles backslashes and Space writes blanks as &#32;. Utf8 means the input holds
    // UTF-8 bytes, one per character, to be decoded before escaping: C3 A9 becomes U+00E9 and then
    // &#233;.
    bool Backslash, Space, Utf8;
    QString Out;
  } cases[] = {
      {"a&b<c>", false, false, false, "a&amp;b&lt;c&gt;"},
      {"\"'@", false, false, false, "&quot;&apos;&#64;"},
      {U8("Björk"), false, false, false, "Bj&#246;rk"},
      {"a\tb\r\nc\x01", false, false, false, "abc"},
      {"C:\\Music", true, false, false, "C:\\\\Music"},
      {"a b", false, true, false, "a&#32;b"},
      {Units({0xC3, 0xA9}), false, false, true, "&#233;"},
      // One reference per code point, never per surrogate half; a lone half cannot be written at all.
      {U8("\xF0\x9F\x8E\xB5"), false, false, false, "&#127925;"},
      {Units({u'x', 0xD83C}), false, false, false, "x"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(XmlH::PrepareXMLString(c.In, c.Backslash, c.Space, c.Utf8), c.Out) << c.In.toStdString();
  // For raw bytes the last argument chooses the decoding: E9 alone and the pair C3 A9 both end as
  // &#233;.
  EXPECT_EQ(XmlH::PrepareXMLString(QByteArray("caf\xE9"), false, false), "caf&#233;");
  EXPECT_EQ(XmlH::PrepareXMLString(QByteArray("caf\xC3\xA9"), false, true), "caf&#233;");
}

TEST(QWJXMLHelper, UnprepareIsTheInverse)
{
  const QString samples[] = {U8("a&b<c>\"'@ é ü 日本 🎵 &amp;lt;"), "C:\\Music\\\\x", "  two  spaces "};
  for (const QString &s : samples) {
    EXPECT_EQ(XmlH::UnPrepareXMLString(XmlH::PrepareXMLString(s)), s);
    // Doubled backslashes are halved only on request, so the reader must be told what the writer
    // did.
    EXPECT_EQ(XmlH::UnPrepareXMLString(XmlH::PrepareXMLString(s, true, true), true), s);
  }
  // Decoding is a single pass: the &lt; that appears is not decoded again to <.
  EXPECT_EQ(XmlH::UnPrepareXMLString("&amp;lt;"), "&lt;");
  // A backslash pair that was never doubled stays a pair.
  EXPECT_EQ(XmlH::UnPrepareXMLString("\\\\server"), "\\\\server");
  // A reference that is out of range, unknown or without digits stays as typed.
  EXPECT_EQ(XmlH::UnPrepareXMLString("&#x41;&#9999999999; &bogus; &#;"), "A&#9999999999; &bogus; &#;");
}

TEST(QWJXMLHelper, LinesAndBreaks)
{
  // Only the pair \r\n becomes a break, and that break is escaped text, not an element.
  EXPECT_EQ(XmlH::PrepareXMLStringWithBR("line1\r\nline2\nx\ry\t"), "line1&lt;br/&gt;line2\nx\ry");
  QStringList l;
  XmlH::AddStringToList(l, "v", true, "x<y");
  // A CDATA section cannot hold "]]>", so it is split: the first section ends after "]]" and the
  // next starts with ">".
  XmlH::AddStringToList(l, "v", true, "a]]>b");
  XmlH::AddStringToList(l, "v", false, "x<y");
  XmlH::AddIntToList(l, "n", -5);
  XmlH::AddBoolToList(l, "b", true);
  XmlH::AddStringToListNoPreserve(l, "p", "a\r\nb");
  EXPECT_EQ(l, (QStringList{"<v><![CDATA[x<y]]></v>", "<v><![CDATA[a]]]]><![CDATA[>b]]></v>", "<v>x&lt;y</v>",
                            "<n>-5</n>", "<b>true</b>", "<p>a&lt;br/&gt;b</p>"}));
  // With false, line breaks stay and a NUL becomes the visible text &#0;, since XML has no
  // reference for U+0000.
  EXPECT_EQ(XmlH::StringToUTF8XML(U8("a\x01<é\r\n") + QChar(0), false), U8("a&lt;é\r\n&amp;#0;"));
  EXPECT_EQ(XmlH::StringToUTF8XML("a\r\nb", true), "ab");
}

// Every writer builds its files from these pieces: whatever the values hold, the file must be well formed
// for an independent parser and read back to the same values.
TEST(QWJXMLHelper, WrittenValuesSurviveXmllintAndReadBack)
{
  const QString values[] = {U8("emoji 🎵🎸 and 日本"), "end ]]> of cdata", "a & b < c > d", "quotes \" and '",
                            QString("ctl\x01\x02\x1F") + QChar(0) + "x", U8("bj\xC3\xB6rk @home")};
  QStringList lines{XmlH::GetXMLProcessingInstruction(), "<root>"};
  for (const QString &v : values) {
    XmlH::AddStringToList(lines, "e", false, v);
    XmlH::AddStringToList(lines, "c", true, v);
    lines << QStringLiteral("<a v=\"%1\"/>").arg(XmlH::PrepareXMLString(v));
    lines << QStringLiteral("<u>%1</u>").arg(XmlH::StringToUTF8XML(v, true));
  }
  lines << "</root>";
  const QString path = test::MakeTempDir() + "/values.xml";
  test::WriteAll(path, lines.join("\r\n").toUtf8());
  EXPECT_EQ(test::XmllintErrors(path), QString());

  TxmlParserMS parser;
  auto root = parser.ParseURL(path);
  ASSERT_TRUE(root) << parser.ErrorMessage().toStdString();
  // Four elements per value; the line breaks between them must not count as children.
  ASSERT_EQ(root->ChildrenCount(), 4 * int(std::size(values)));
  for (int i = 0; i < int(std::size(values)); ++i) {
    QString expected = values[i];
    expected.remove(QRegularExpression("[\\x00-\\x1F]"));
    // GetChild counts from 1: for i = 1 the children 5, 6 and 7 are e, c and a.
    EXPECT_EQ(root->GetChild(4 * i + 1)->Value(), expected);
    EXPECT_EQ(root->GetChild(4 * i + 2)->Value(), expected);
    EXPECT_EQ(root->GetChild(4 * i + 3)->GetAttribute("v"), expected);
  }
}

TEST(QWJXMLHelper, Utf8Coding)
{
  EXPECT_EQ(XmlH::EncodeUTF8(U8("é")), Units({0xC3, 0xA9}));
  EXPECT_EQ(XmlH::EncodeUTF8(U8("🎵")), Units({0xF0, 0x9F, 0x8E, 0xB5}));
  for (const QString &s : {U8("é"), U8("日本🎵x"), QString()})
    EXPECT_EQ(XmlH::DecodeUTF8(XmlH::EncodeUTF8(s)), s);
  // Decoding stops at the first malformed sequence and keeps what came before it; C3 needs a
  // continuation byte and 'A' is none.
  EXPECT_EQ(XmlH::DecodeUTF8(Units({0xC3, u'A'})), "");
  EXPECT_EQ(XmlH::DecodeUTF8(Units({u'o', u'k', 0xE6, 0x97})), "ok");     // cut off
  EXPECT_EQ(XmlH::DecodeUTF8(Units({u'a', 0xC0, 0x80, u'b'})), "a");      // overlong form
  EXPECT_EQ(XmlH::DecodeUTF8(Units({u'a', 0xED, 0xA0, 0x80})), "a");      // encoded surrogate
}

TEST(QWJXMLHelper, UrlComponentEncoding)
{
  EXPECT_EQ(XmlH::EncodeUTF8URL(U8("a b#é")), "a%20b%23%C3%A9");
  EXPECT_EQ(XmlH::EncodeUTF8URL(U8("a b#é"), true), "a+b%23%C3%A9");
  // A literal + is encoded, so it cannot be mistaken for a blank in the + form.
  EXPECT_EQ(XmlH::EncodeUTF8URL("x&y=z?/+%~._-"), "x%26y%3Dz%3F%2F%2B%25~._-");
  EXPECT_EQ(XmlH::EncodeUTF8URL(U8("🎵")), "%F0%9F%8E%B5");
}

TEST(QWJXMLHelper, HtmlAndSearchHelpers)
{
  EXPECT_EQ(XmlH::WSToHTMLEx(U8("aé")), "a%E9");
  EXPECT_EQ(XmlH::WSToHTML(QString("a") + QChar(26) + "b"), "a b");
  // 0xFF and 0xFE stay raw, 150 becomes a hyphen, and 0x263A, beyond one byte, becomes the decimal
  // reference 9786.
  EXPECT_EQ(XmlH::WSToHTML(Units({0xFF, 0xFE, 150, 0x263A})), Units({0xFF, 0xFE}) + "-&#9786;");
  EXPECT_EQ(XmlH::GetSearchExpression("Hi"), "72,105");
  EXPECT_EQ(XmlH::ParseSearchExpression("%72,105%"), "%Hi%");
  // The codes are UTF-16 units, so an emoji must survive as two numbers. The parser adds the outer
  // % signs itself.
  EXPECT_EQ(XmlH::ParseSearchExpression(XmlH::GetSearchExpression(U8("🎵x"))), U8("%🎵x%"));
  EXPECT_EQ(XmlH::ParseSearchExpression(""), "%%");
  EXPECT_THROW(XmlH::ParseSearchExpression("%7a%"), EConvertError);
  QStringList html{"<b>bold</b> <A href=x>y</A>", "<i>it</i><a>z</a>"};
  XmlH::FlattenHTMLDoc(html, true);
  // An opening link tag with href is kept; the bare <a> and the closing tags go.
  EXPECT_EQ(html, (QStringList{"bold <A href=x>y", "itz"}));

  const QString page = htmldocs::MakeHTMLDocWS("<p>x</p>");
  EXPECT_TRUE(page.startsWith("<html>"));
  EXPECT_TRUE(page.contains("font-family: Myriad, Arial; font-size: 9pt;"));
  EXPECT_TRUE(page.endsWith("<body id=bodyElement>\r\n<p>x</p></body></html>"));
  const QString file = test::MakeTempDir() + "/page.html";
  QStringList frag{U8("<p>é</p>")};
  htmldocs::MakeHTMLDoc(frag, file);
  const QByteArray saved = test::ReadAll(file);
  EXPECT_TRUE(saved.startsWith("\xEF\xBB\xBF<html>"));
  // MakeHTMLDoc replaces the caller's list with the whole page, so the file is compared with frag
  // as it is now, without the byte-order mark.
  EXPECT_EQ(XmlH::ReadUTF8Doc(file), frag.join("\r\n"));
}

TEST(QWJXMLHelper, ReadUTF8DocByBom)
{
  const QString dir = test::MakeTempDir();
  // The literal is split because \xBF followed by "caf" would be read as one longer hex escape.
  test::WriteAll(dir + "/a", "\xEF\xBB\xBF" "caf\xC3\xA9");
  // The length is given because the NUL bytes would otherwise end the data early: 2 for the mark
  // and 8 for four UTF-16 units.
  test::WriteAll(dir + "/b", QByteArray("\xFF\xFE" "c\0a\0f\0\xE9\0", 10));
  test::WriteAll(dir + "/c", "caf\xC3\xA9");
  // E9 at the end is not valid UTF-8, so the reader has to fall back to a one-byte encoding.
  test::WriteAll(dir + "/d", "caf\xE9");
  for (const char *f : {"a", "b", "c", "d"})
    EXPECT_EQ(XmlH::ReadUTF8Doc(dir + "/" + f), U8("café")) << f;
  EXPECT_THROW(XmlH::ReadUTF8Doc(dir + "/missing"), EFileError);
}

TEST(QWJXMLHelper, ByteOrderMarkInsideAValueSurvives)
{
  // U+FEFF is an ordinary character inside a value; only a file's first character is a byte-order mark.
  const QString value = QString(QChar(0xFEFF));
  const QString escaped = XmlH::PrepareXMLString(value);
  EXPECT_EQ(XmlH::UnPrepareXMLString(escaped), value);
  TxmlParserMS parser;
  auto root = parser.Parse(QStringLiteral("<a v=\"%1\">%1</a>").arg(escaped));
  ASSERT_TRUE(root);
  EXPECT_EQ(root->Value(), value);
  EXPECT_EQ(root->GetAttribute(QStringLiteral("v")), value);
  // Many UTF-8 decoders, QString::fromUtf8 among them, drop a leading EF BB BF; DecodeUTF8 must
  // give it back.
  EXPECT_EQ(XmlH::DecodeUTF8(XmlH::EncodeUTF8(value)), value);
}
