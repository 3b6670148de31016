/*
 * Pins the exact text that the static helpers of TQWJClassHelper return: display names, sort
 * order, artist splitting, XML, script and URL escaping, and GUIDs. Most checks compare one call
 * with a literal, while the XML and script tests hand the output to a separate parser and expect
 * the original value back. The sort-order test sets the word list of the TTavrinSession singleton
 * and leaves it set, so a test that depends on that list has to set its own.
 */
#include "core/helpers/QWJClassHelper.h"

#include "core/settings/TavrinSession.h"

#include "common/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

#include <QSet>
#include <QUuid>

#include <bit>
#include <thread>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using H = TQWJClassHelper;

TEST(ClassHelperStrings, DisplayComposition)
{
  EXPECT_EQ(H::GetTitleString(u"Song"_qs, u"Live"_qs, u"Club Mix"_qs), u"Song [Live] (Club Mix)"_qs);
  // An empty part goes together with its brackets and the blank before them.
  EXPECT_EQ(H::GetTitleString(u"Song"_qs, QString(), QString()), u"Song"_qs);
  EXPECT_EQ(H::GetAlbumString(u"Album"_qs, u"Disc"_qs), u"Album [Disc]"_qs);
  EXPECT_EQ(H::GetArtistString(u"A"_qs, u"B"_qs, u"feat."_qs), u"A feat. B"_qs);
  // With no second artist the joining word is dropped too, so the result is not "A feat.".
  EXPECT_EQ(H::GetArtistString(u"A"_qs, QString(), u"feat."_qs), u"A"_qs);
}

TEST(ClassHelperStrings, SortOrder)
{
  const QString words = u"The,DJ,MC,El"_qs;
  struct Case
  {
    const char16_t *In;
    // Matters when no listed word leads the name: with true the last word moves to the front, so
    // "John Winston Lennon" gives "Lennon, John Winston". A leading listed word moves behind the
    // comma with either value; it must match as a whole word, case is ignored, and its own case is
    // kept.
    bool Extended;
    const char16_t *Out;
  } cases[] = {
      {u"The Beatles", false, u"Beatles, The"},
      {u"the rolling stones", true, u"rolling stones, the"},
      {u"Beatles", true, u"Beatles"},
      {u"John Lennon", false, u"John Lennon"},
      {u"John Winston Lennon", true, u"Lennon, John Winston"},
      {u"Theory Of Everything", false, u"Theory Of Everything"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(H::GetSortOrderString(QString::fromUtf16(c.In), c.Extended, words), QString::fromUtf16(c.Out))
        << QString::fromUtf16(c.In).toStdString();
  // Entries are taken as they stand: " DJ" (blank after the comma) is not "DJ".
  EXPECT_EQ(H::GetSortOrderString(u"DJ Shadow"_qs, false, u"The, DJ"_qs), u"DJ Shadow"_qs);

  // Without a list the session's copy of the setting is used.
  TTavrinSession::GetInstance()->SetAutoSortWordList(u"Los,The"_qs);
  // "Los" moves because it is in the list just set; the list used above does not hold it.
  EXPECT_EQ(H::GetSortOrderString(u"Los Lobos"_qs, false), u"Lobos, Los"_qs);
}

TEST(ClassHelperStrings, SecondaryArtistSplitsOnlyAtWordBoundaries)
{
  struct Case
  {
    // Command is the marker in its normal form, not as typed: "featuring", "Feat." and "ft." come
    // back as "feat.", and "Presents" as "presents".
    const char16_t *Source, *Result, *Command, *Name;
  } cases[] = {
      {u"Artist featuring Guest", u"Artist", u"feat.", u"Guest"},
      {u"Artist Feat. Guest", u"Artist", u"feat.", u"Guest"},
      {u"Artist ft. Guest", u"Artist", u"feat.", u"Guest"},
      {u"A vs. B", u"A", u"vs.", u"B"},
      {u"A Presents B", u"A", u"presents", u"B"},
      {u"Simon and Garfunkel", u"Simon", u"and", u"Garfunkel"},
      {u"Simon & Garfunkel", u"Simon", u"&", u"Garfunkel"},
      // Markers inside words do not split.
      {u"Ian Anderson", u"Ian Anderson", u"", u""},
      {u"Daft Punk", u"Daft Punk", u"", u""},
      {u"Brandy", u"Brandy", u"", u""},
      {u"Band of Andromeda and Friends", u"Band of Andromeda", u"and", u"Friends"},
      {u"Canvas", u"Canvas", u"", u""},
  };
  for (const Case &c : cases) {
    // Filled beforehand, so a source without a marker passes only if the call empties both.
    QString command = u"x"_qs, name = u"x"_qs;
    EXPECT_EQ(H::SplitSecondaryArtistString(QString::fromUtf16(c.Source), command, name),
              QString::fromUtf16(c.Result))
        << QString::fromUtf16(c.Source).toStdString();
    EXPECT_EQ(command, QString::fromUtf16(c.Command));
    EXPECT_EQ(name, QString::fromUtf16(c.Name));
  }
}

TEST(ClassHelperStrings, PlaylistExportLine)
{
  TPlaylistExportData data;
  data.Artist = u"A"_qs;
  data.Title = u"T"_qs;
  data.Album = u"Al"_qs;
  data.CurrentTrack = u"-1"_qs;
  data.TotalTracks = u"12"_qs;
  // A blank template selects the built-in layout. Track -1 counts as no number, so nothing stands
  // before the first separator.
  EXPECT_EQ(H::GetPlaylistExportString(data, u"  "_qs), u" - A - T"_qs);
  data.CurrentTrack = u"3"_qs;
  EXPECT_EQ(H::GetPlaylistExportString(data, u"%ctr/%ttr %alb: %art - %tit"_qs), u"3/12 Al: A - T"_qs);
}

TEST(ClassHelperStrings, XmlEscapingIsWellFormed)
{
  EXPECT_EQ(H::ConvStr(u"<"_qs), u"&lt;"_qs);
  EXPECT_EQ(H::ConvStr(u"a b"_qs), u"a&#32;b"_qs);
  EXPECT_EQ(H::ConvStr(u"&'\"@>"_qs), u"&amp;&apos;&quot;&#64;&gt;"_qs);
  // The Ext form also writes U+00E9 as a decimal reference (0xE9 is 233), yet passes U+007F
  // through, which XML 1.0 allows.
  EXPECT_EQ(H::ConvStrExt(u"\u00e9\u00b4x\u007f"_qs), u"&#233;&#180;x\u007f"_qs);

  // Whatever the value holds, an element built from it parses and gives the value back (control characters
  // that XML cannot carry are dropped).
  if (!test::HaveProgram(u"xmllint"_qs))
    GTEST_SKIP() << "xmllint not installed";
  const QString value = u"a<b>&c \"d\" 'e' @ \u00e9\u00ff tab\there \x01\x1f end \U0001F3B5"_qs;
  const QString file = test::MakeTempDir() + u"/v.xml"_qs;
  test::WriteAll(file, (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><v>"_qs + H::ConvStrExt(value) + u"</v>"_qs)
                           .toUtf8());
  QByteArray out;
  ASSERT_EQ(test::RunProgram(u"xmllint"_qs, {u"--xpath"_qs, u"string(/v)"_qs, file}, &out), 0);
  QString expected = value;
  // Tab stays in the expected text because XML 1.0 allows it; these two are the controls in the
  // value that it forbids.
  expected.remove(QChar(1)).remove(QChar(0x1f));
  // xmllint ends its output with a newline that is not part of the value, so at most one is cut.
  EXPECT_EQ(QString::fromUtf8(out.chopped(out.endsWith('\n') ? 1 : 0)).toStdString(), expected.toStdString());
}

TEST(ClassHelperStrings, ScriptLiteralIsJson)
{
  const QString value = u"it's </script><b>\"x\"\\ & \n\u2028 \U0001F600"_qs;
  const QString literal = H::EscapeQuotation(value);
  // The double quote and the backslash are not in this list because the literal needs them: it
  // brings its own enclosing quotes.
  for (const char *unsafe : {"'", "<", ">", "&", "\n"})
    EXPECT_FALSE(literal.contains(QLatin1String(unsafe))) << unsafe;
  // An independent JSON parser reads back exactly the value.
  const QJsonDocument doc = QJsonDocument::fromJson((u"["_qs + literal + u"]"_qs).toUtf8());
  ASSERT_TRUE(doc.isArray());
  EXPECT_EQ(doc.array().at(0).toString(), value);
}

TEST(ClassHelperStrings, UrlAndParameterEncodings)
{
  EXPECT_EQ(H::PrepareURLValue(u"Rock & Roll, \u00c4rger!"_qs, u"+"_qs), u"Rock+%26+Roll%2C+%C3%A4rger%21"_qs);
  // U+20AB passes through raw, but U+20AC becomes % and its code point in hex, not its UTF-8
  // bytes.
  EXPECT_EQ(H::URLEncode(u"a b#%*+<>c\u20ab\u20ac"_qs), u"a%20b%23%25%2A%2B%3C%3Ec\u20ab%20AC"_qs);
  EXPECT_EQ(H::URLEncode(u"\U0001F600"_qs), u"%1F600"_qs);
  EXPECT_EQ(H::ParamsEncode(u"a b&c"_qs, false), u"a%20b%26c"_qs);
  // With true the ampersand is encoded twice, & to %26 and then its % to %25, while the blank
  // becomes a plain +.
  EXPECT_EQ(H::ParamsEncode(u"a b&c"_qs, true), u"a+b%2526c"_qs);
  EXPECT_EQ(H::LastFMParamsEncode(QByteArray("a b\xc3\xa9")), QByteArray("a%20b%C3%A9"));
  // Here the + made from the blank is encoded again as well, giving %2B.
  EXPECT_EQ(H::LastFMParamsEncodeEx(QByteArray("a&b c")), QByteArray("a%2526b%2Bc"));
}

TEST(ClassHelperStrings, SmallUtilities)
{
  EXPECT_TRUE(H::XMLToBool(u"yes"_qs));
  EXPECT_FALSE(H::XMLToBool(u"1"_qs));
  EXPECT_EQ(H::BoolToXML(true), u"Yes"_qs);
  EXPECT_EQ(H::RemoveTrailingComma(u"1,2,"_qs), u"1,2"_qs);
  EXPECT_EQ(H::RemoveTrailingComma(u"1,2"_qs), u"1,2"_qs);
  EXPECT_EQ(H::CountOccurances(u"a,b,,c"_qs, QLatin1Char(',')), 3);
  EXPECT_TRUE(H::ContainsUnicode(u"\u0100"_qs));
  // The limit is Latin-1: U+00FF still counts as plain, U+0100 does not.
  EXPECT_FALSE(H::ContainsUnicode(u"\u00ff"_qs));
  EXPECT_EQ(H::LowCase(QChar(0xC4)), QChar(0xC4));
  EXPECT_EQ(H::LowCase(QLatin1Char('Q')), QLatin1Char('q'));
  EXPECT_TRUE(H::IsParentOf(u"BEAT"_qs, u"the beatles"_qs));
  // Case is ignored and the first match wins, so "b" at 1 is found before the exact "B" at 2.
  EXPECT_EQ(H::FindItemInStringList(u"B"_qs, {u"a"_qs, u"b"_qs, u"B"_qs}), 1);
  EXPECT_EQ(H::FindItemInStringList(u"z"_qs, {u"a"_qs}), -1);

  QStringList parts;
  H::SeparateStrings(u" a ; b;;c "_qs, u";"_qs, parts);
  EXPECT_EQ(parts, (QStringList{u"a"_qs, u"b"_qs, QString(), u"c"_qs}));
  // The list still holds four parts from the call above; the output must replace them, and empty
  // input gives one empty part, not an empty list.
  H::SeparateStrings(QString(), u";"_qs, parts);
  EXPECT_EQ(parts, QStringList{QString()});

  EXPECT_EQ(H::StripString(u"a (b) c"_qs, u"()"_qs), u"a  c"_qs);
  EXPECT_EQ(H::StripString(u"x (1) y (2) z"_qs, u"()"_qs), u"x  y  z"_qs);
  // A closer that comes before the opener does not pair with it: just the "(" goes, and the ends
  // are trimmed.
  EXPECT_EQ(H::StripString(u" a) (b "_qs, u"()"_qs), u"a) b"_qs);
  EXPECT_EQ(H::CutString(u"xx<a>yy</a>zz"_qs, u"<a>"_qs, u"</a>"_qs), u"<a>yy</a>"_qs);
  EXPECT_EQ(H::CutString(u"xx<a>yy"_qs, u"<a>"_qs, u"</a>"_qs), QString());
  // Width 0 still pads, here to 8 characters.
  EXPECT_EQ(H::ReportPadString(u"ab"_qs, 0), u"ab      "_qs);
  EXPECT_EQ(H::ReportPadStringLeft(u"ab"_qs, 4), u"  ab"_qs);
  EXPECT_EQ(H::ReportPadStringLeft(u"abcdef"_qs, 4), u"abcdef"_qs);

  // Left unset on purpose: the call must fill all four, even where a field is unreadable (top
  // becomes 0) or empty (height becomes 240).
  int l, t, w, h;
  H::GetWindowSize(u"10|x|640|"_qs, l, t, w, h);
  EXPECT_EQ((std::vector<int>{l, t, w, h}), (std::vector<int>{10, 0, 640, 240}));

  EXPECT_EQ(H::ExtractVideoURL(u"http://www.youtube.com/watch?v=abc123"_qs), u"http://www.youtube.com/v/abc123"_qs);
  EXPECT_EQ(H::ExtractVideoURL(u"http://example.com/watch?v=abc"_qs), QString());
  EXPECT_EQ(H::br2nl(u"a<P>b<BR />c<br>d"_qs), u"a\r\n\r\nb\r\nc\r\nd"_qs);

  const QString guid = H::GetNewGUID();
  // 32 hex digits, 4 hyphens and 2 braces.
  EXPECT_EQ(guid.size(), 38);
  EXPECT_TRUE(guid.startsWith(QLatin1Char('{')) && guid.endsWith(QLatin1Char('}')));
  EXPECT_EQ(guid, guid.toUpper());
  EXPECT_FALSE(QUuid::fromString(guid).isNull());
  EXPECT_NE(guid, H::GetNewGUID());
}

TEST(QWJClassHelperStrings, GuidsAreRandomIdsNeverRepeatedAcrossBlocksAndThreads)
{
  // Enough ids for several blocks of the generator on each of two threads.
  constexpr int kEach = 3000;
  QStringList ours, theirs;
  // Each thread appends to its own list, so the lists need no lock and GetNewGUID is the one thing
  // shared.
  std::thread other([&theirs] {
    for (int i = 0; i < kEach; ++i)
      theirs << H::GetNewGUID();
  });
  for (int i = 0; i < kEach; ++i)
    ours << H::GetNewGUID();
  // Must come before theirs is read, and before an ASSERT can return: destroying a thread that was
  // not joined ends the process.
  other.join();
  QSet<QString> seen;
  int hexDigits = 0, ones = 0;
  for (const QString &guid : ours + theirs) {
    const QUuid id = QUuid::fromString(guid);
    ASSERT_EQ(id.version(), QUuid::Random) << guid.toStdString();
    ASSERT_EQ(id.variant(), QUuid::DCE) << guid.toStdString();
    seen.insert(guid);
    // The bits that are not fixed by the version and variant are about half set.
    for (QChar c : QStringView(guid).mid(1, 8)) {
      // One hex digit at a time: B is 1011 and adds 3.
      ones += std::popcount(uint(QString(c).toUInt(nullptr, 16)));
      hexDigits += 4;
    }
  }
  EXPECT_EQ(seen.size(), 2 * kEach);
  // 6000 ids give 192000 bits, whose share of ones strays by about 0.001, so 0.02 does not fail by
  // chance.
  EXPECT_NEAR(double(ones) / hexDigits, 0.5, 0.02);
}

} // namespace
} // namespace tavrin
