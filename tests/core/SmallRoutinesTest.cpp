/*
 * Checks small text helpers by fixed examples: Base64, durations, version texts, entity coding and
 * the natural sort order. Conversions with an inverse are run in both directions.
 */
#include "foundation/SmallRoutines.h"
#include "core/helpers/XPSorter.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

using namespace tavrin;

TEST(SmallRoutines, Base64FollowsRfc4648)
{
  // The test vectors of RFC 4648, section 10.
  const char *vectors[][2] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
                              {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"abc", "YWJj"}};
  for (const auto &v : vectors) {
    EXPECT_EQ(StrToBase64(QString::fromLatin1(v[0])), QString::fromLatin1(v[1]));
    EXPECT_EQ(Base64ToStr(QString::fromLatin1(v[1])), QString::fromLatin1(v[0]));
  }
  // All 256 byte values, zero included. As 256 is 85 groups of three and one byte over, the text
  // also ends in padding.
  QByteArray all;
  for (int i = 0; i < 256; ++i)
    all += char(i);
  EXPECT_EQ(BytesToBase64(all), QString::fromLatin1(all.toBase64()));
  EXPECT_EQ(Base64ToBytes(BytesToBase64(all)), all);
  // Wrong length, missing padding, a foreign character, too much padding and padding in front must
  // each raise.
  for (const char *bad : {"YQ=", "YQ", "Y!==", "Y===", "=YQ="}) {
    EXPECT_THROW(Base64ToStr(QString::fromLatin1(bad)), EConvertError) << bad;
  }
  // Checks the message only; that "YQ=" raises at all is settled by the loop above.
  try {
    Base64ToStr("YQ=");
  } catch (const EConvertError &e) {
    EXPECT_EQ(e.Message(), "Base64ToStr: illegal input length!");
  }
}

TEST(SmallRoutines, DurationAndVersionTexts)
{
  // 3725 seconds are 62 * 60 + 5; with hours, 1 * 3600 + 2 * 60 + 5.
  EXPECT_EQ(FormatSecondsToTime(3725, false), "62:05");
  EXPECT_EQ(FormatSecondsToTime(3725, true), "01:02:05");
  EXPECT_EQ(FormatSecondsToTime(0, false), "00:00");
  // A negative rest keeps its sign in the seconds, after zero minutes.
  EXPECT_EQ(FormatSecondsToTime(-5, false), "00:-05");

  quint16 a = 9, b = 9, c = 9, d = 9;
  FileVersionParts("/bin/sh", a, b, c, d);
  EXPECT_EQ(a + b + c + d, 36);  // no version resource: outputs untouched
  FileVersionParts(QCoreApplication::applicationFilePath(), a, b, c, d);
  EXPECT_EQ(QStringLiteral("%1.%2.%3.%4").arg(a).arg(b).arg(c).arg(d), GetAppVersionNumbersText());
  EXPECT_TRUE(GetAppVersionText(true).startsWith("Version "));
  EXPECT_EQ(GetAppBuildText(true), "Build " + GetAppBuildText(false));
}

TEST(SmallRoutines, TemplateEntityCodingRoundTrips)
{
  for (const QString &s : {QStringLiteral("a<b & c"), QStringLiteral("&amp;lt; &#32; @x 'q' \"d\""), QString()})
    EXPECT_EQ(XMLDecodeText(XMLEncodeText(s)), s);
  EXPECT_EQ(XMLEncodeText("a b@<"), "a&#32;b&#64;&lt;");
  // One decoding pass only: the "&lt;" that results is not decoded again to "<".
  EXPECT_EQ(XMLDecodeText("&amp;lt;"), "&lt;");
}

TEST(XPSorter, NaturalOrder)
{
  TXPSorter s;
  ASSERT_TRUE(s.XPSortingPossible());
  // Digit runs compare as numbers, so 9 comes before 10 and 007 equals 7. The last pair is too
  // large for 64 bits.
  struct
  {
    const char *A, *B;
    int Sign;
  } cases[] = {{"Track 2", "Track 10", -1}, {"track 2", "Track 2", 0}, {"a", "B", -1},
               {"x007", "x7", 0},           {"x9y", "x10", -1},        {"abc", "ab", 1},
               {"99999999999999999999", "100000000000000000000", -1}};
  for (const auto &c : cases) {
    const int r = s.XPSort(c.A, c.B);
    EXPECT_EQ((r > 0) - (r < 0), c.Sign) << c.A << " vs " << c.B;
    // Swapping the arguments must turn the sign round, or a sort could not rely on the order.
    EXPECT_EQ(-((r > 0) - (r < 0)), (s.XPSort(c.B, c.A) > 0) - (s.XPSort(c.B, c.A) < 0));
  }
}
