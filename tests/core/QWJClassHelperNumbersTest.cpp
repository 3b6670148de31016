/*
 * These tests check pure conversions between numbers and text with fixed tables and worked values.
 * Nothing is carried from one test to the next. Where the result follows the locale, the expected
 * text is built with QLocale too, so the decimal sign may vary between machines.
 */
#include "core/helpers/QWJClassHelper.h"

#include <QLocale>

#include <algorithm>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using H = TQWJClassHelper;

TEST(ClassHelperNumbers, RatingScales)
{
  // The index is the rating from 0 to 10 and the value its place on the byte scale, so 5 pairs
  // with 127.
  const uint8_t steps[] = {0, 25, 51, 76, 102, 127, 153, 178, 204, 229, 255};
  for (uint8_t small = 0; small <= 10; ++small) {
    EXPECT_EQ(H::DownsizeRating(steps[small]), small);
    EXPECT_EQ(H::DownsizeObscure(steps[small]), small);
    EXPECT_EQ(H::UpsizeRating(small), small == 0 ? 0 : steps[small]);
    EXPECT_EQ(H::UpsizeObscure(small), small == 0 ? 0 : steps[small]);
  }
  // Only exact steps convert, so 26 gives 0. Raw bytes have to pass through CheckRatingBounds
  // first: 26 becomes 51, which then gives 2, as the last line of this test shows.
  EXPECT_EQ(H::DownsizeRating(26), 0);
  EXPECT_EQ(H::UpsizeRating(11), 0);

  // Every byte snaps onto the step that the ranges give; steps stay.
  const struct
  {
    int From, To, Step;
  } ranges[] = {{0, 0, 0},       {1, 20, 25},     {21, 46, 51},    {47, 71, 76},    {72, 97, 102},
                {98, 122, 127},  {123, 148, 153}, {149, 173, 178}, {174, 199, 204}, {200, 224, 229},
                {225, 255, 255}};
  for (const auto &range : ranges)
    for (int v = range.From; v <= range.To; ++v) {
      // A value that is already a step must stay, even where its range points higher: 25 lies in
      // 21 to 46 but does not become 51.
      const bool isStep = std::find(std::begin(steps), std::end(steps), v) != std::end(steps);
      EXPECT_EQ(H::CheckRatingBounds(uint8_t(v)), isStep ? v : range.Step) << v;
    }
  EXPECT_EQ(H::DownsizeRating(H::CheckRatingBounds(26)), 2);
}

TEST(ClassHelperNumbers, TimeTexts)
{
  EXPECT_EQ(H::FormatTime(3725, true), u"01:02:05"_qs);
  // Without hours the minutes run past 59: 3725 seconds are 62 minutes and 5 seconds.
  EXPECT_EQ(H::FormatTime(3725, false), u"62:05"_qs);
  EXPECT_EQ(H::FormatTime(-5, false), u"00:00"_qs);
  EXPECT_EQ(H::FormatTime(59, true), u"00:00:59"_qs);
  EXPECT_EQ(H::FormatTime(int64_t(100) * 3600, true), u"100:00:00"_qs);
  // The text starts at the largest unit in use and keeps the smaller ones even when they are zero.
  EXPECT_EQ(H::FriendlyDisplayTime(3600), u"1 hours, 0 minutes, 0 seconds"_qs);
  EXPECT_EQ(H::FriendlyDisplayTime(90061), u"1 days, 1 hours, 1 minutes, 1 seconds"_qs);
  EXPECT_EQ(H::FriendlyDisplayTime(61), u"1 minutes, 1 seconds"_qs);

  const QString e = u"1"_qs, t = u"2"_qs, r = u"3"_qs;
  EXPECT_EQ(H::FormatDisplayTime(e, t, r, TPlayerDisplayMode::pdmRemainingTotal), u"3/2"_qs);
  EXPECT_EQ(H::FormatDisplayTime(e, t, r, TPlayerDisplayMode::pdmElapsedTotal), u"1/2"_qs);
  EXPECT_EQ(H::FormatDisplayTime(e, t, r, TPlayerDisplayMode::pdmElapsedRemaining), u"1/3"_qs);
  EXPECT_EQ(H::FormatDisplayTimeMinimal(e, t, r, TPlayerDisplayMode::pdmRemainingTotal), r);
  EXPECT_EQ(H::FormatDisplayTimeMinimal(e, t, r, TPlayerDisplayMode::pdmElapsedRemaining), QString());

  EXPECT_EQ(H::TextLengthToInt(u"01:02:03"_qs), 3723);
  // The unreadable hours count as zero, leaving 2 * 60 + 3.
  EXPECT_EQ(H::TextLengthToInt(u"xx:02:03"_qs), 123);

  const struct
  {
    const char16_t *Text;
    // Missing leading parts are 0, an unreadable part is -1, and too many parts set all three to
    // -1.
    int H, M, S;
  } cases[] = {{u"45", 0, 0, 45}, {u"3:07", 0, 3, 7}, {u"1:2:3", 1, 2, 3},
               {u"1:2:3:4", -1, -1, -1}, {u"x:5", 0, -1, 5}};
  for (const auto &c : cases) {
    // 9 is expected in no row, so an output left unset would show.
    int h = 9, m = 9, s = 9;
    H::ExtractTimeFromString(QString::fromUtf16(c.Text), h, m, s);
    EXPECT_EQ((std::vector<int>{h, m, s}), (std::vector<int>{c.H, c.M, c.S})) << QString::fromUtf16(c.Text).toStdString();
  }
}

TEST(ClassHelperNumbers, SizesAbove4GiBStayExact)
{
  const int64_t mb = 1024 * 1024;
  // Exactly 1024 MB still reads as MB; gigabytes begin above that.
  EXPECT_EQ(H::FixSize(1024 * mb, 0), u"1024 MB"_qs);
  EXPECT_EQ(H::FixSize(1025 * mb, 0), u"1 GB"_qs);
  EXPECT_EQ(H::FixSize(int64_t(6) * 1024 * mb, 0), u"6 GB"_qs);
  EXPECT_EQ(H::FixSize(int64_t(5) * 1024 * mb + 512 * mb, 2), QLocale().toString(5.5, 'f', 2) + u" GB"_qs);
  EXPECT_EQ(H::FixSize(mb / 2, 1), QLocale().toString(0.5, 'f', 2) + u" MB"_qs);
  EXPECT_EQ(H::FixSizeEx(1023), u"1023 MB"_qs);
  // FixSizeEx takes megabytes, and 2047 is cut down to 1 GB, not rounded up to 2.
  EXPECT_EQ(H::FixSizeEx(2047), u"1 GB"_qs);
}

TEST(ClassHelperNumbers, PresetsAndComparisons)
{
  // The factor falls from 2.0 at 0 to 1.0 at 14, stays there at 15, and reaches 0.5 at 30.
  // Position 7 is halfway down the first stretch, hence 1.5.
  EXPECT_DOUBLE_EQ(H::GetPreampValue(0), 2.0);
  EXPECT_DOUBLE_EQ(H::GetPreampValue(14), 1.0);
  EXPECT_DOUBLE_EQ(H::GetPreampValue(15), 1.0);
  EXPECT_DOUBLE_EQ(H::GetPreampValue(30), 0.5);
  EXPECT_DOUBLE_EQ(H::GetPreampValue(7), 1.5);

  EXPECT_EQ(H::GetLAMEPreset(0), u"-b 96"_qs);
  EXPECT_EQ(H::GetLAMEPreset(7), u"--alt-preset standard"_qs);
  // An unknown preset falls back to 192, and so does the bitrate for -1, while preset 8 reports
  // -1.
  EXPECT_EQ(H::GetLAMEPreset(42), u"-b 192"_qs);
  EXPECT_EQ(H::GetBitrateOfLAMEPreset(5), 320);
  EXPECT_EQ(H::GetBitrateOfLAMEPreset(8), -1);
  EXPECT_EQ(H::GetBitrateOfLAMEPreset(-1), 192);

  EXPECT_EQ(H::CompareInt(2, 1), 1);
  EXPECT_EQ(H::CompareInt(1, 2), -1);
  EXPECT_EQ(H::CompareFloat(1.5, 1.5), 0);
  EXPECT_EQ(H::Min(3, -2), -2);
}

} // namespace
} // namespace tavrin
