/*
 * Checks how TIEChecker parses dotted version strings, compares them with the required
 * 5.50.4134.100 and prints them back.
 */
#include "platform/webview/IEChecker.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(IECheckerTest, VersionsCompareNumberByNumber)
{
  // Parts compare as numbers: 99 is below 100, though as text it would sort above. Missing or
  // unreadable parts count as 0, so "5.x.4134" becomes 5.0.4134.0. Padding never shortens a part:
  // 118 keeps its three digits.
  struct Case
  {
    const char *Installed;
    bool NewEnough;
    const char *Shown;
  } cases[] = {
    {"5.50.4134.99", false, "5.50.4134.0099"},
    {"5.50.4134.100", true, "5.50.4134.0100"},
    {"6.0.0.0", true, "6.00.0000.0000"},
    {"5.51.0.0", true, "5.51.0000.0000"},
    {"", false, "0.00.0000.0000"},
    {"118.0.5993.220", true, "118.00.5993.0220"},
    {"5.x.4134", false, "5.00.4134.0000"},
  };
  for (const Case &c : cases) {
    const TIEVersionNumber v = TIEChecker::ParseVersion(QString::fromLatin1(c.Installed));
    EXPECT_EQ(TIEChecker::IsAtLeast(v, TIEChecker::GetRequiredIEVersionNumber()), c.NewEnough) << c.Installed;
    EXPECT_EQ(TIEChecker::VersionNumberToString(v), QString::fromLatin1(c.Shown));
  }
  // The engine this program runs on is a Chromium far past the required version.
  EXPECT_TRUE(TIEChecker::HasRequiredIEVersion());
  EXPECT_TRUE(TIEChecker::GetErrorMessage().contains(QStringLiteral("Required version: 5.50.4134.0100")));
}

} // namespace
} // namespace tavrin
