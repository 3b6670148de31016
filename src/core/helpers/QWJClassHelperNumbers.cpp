// Ratings, play times, sizes and the other numbers the program shows.

#include "core/helpers/QWJClassHelper.h"

#include <QLocale>

#include <algorithm>
#include <array>

namespace tavrin {

namespace {

constexpr const auto &kRatingSteps = TQWJClassHelperBase::RatingSteps;

// Searches for an exact match and returns its index, so a byte that lies between two steps is not
// rounded to a neighbour but gives 0.
uint8_t Downsize(uint8_t stored)
{
  for (size_t i = 0; i < kRatingSteps.size(); ++i)
    if (kRatingSteps[i] == stored)
      return uint8_t(i);
  return 0;
}

// The range test also guards the table access, so the table must hold at least eleven entries.
// Input of 0 or above 10 gives 0.
uint8_t Upsize(uint8_t small)
{
  return small >= 1 && small <= 10 ? kRatingSteps[small] : 0;
}

// A row is either numeric or named. A null Name means that Bitrate fills the placeholder in
// Format; otherwise Name fills it and Bitrate is -1.
struct LamePreset
{
  const char *Format;
  int Bitrate;
  const char *Name;
};

constexpr LamePreset kLamePresets[] = {
    {"-b %1", 96, nullptr},  {"-b %1", 128, nullptr}, {"-b %1", 160, nullptr},
    {"-b %1", 192, nullptr}, {"-b %1", 256, nullptr}, {"-b %1", 320, nullptr},
    {"--alt-preset %1", -1, "medium"}, {"--alt-preset %1", -1, "standard"}, {"--alt-preset %1", -1, "extreme"},
};
constexpr LamePreset kLameDefault = {"-b %1", 192, nullptr};

// The position in the table is the preset number, so reordering rows changes what a given number
// means. Negative or too large indexes fall back to the 192 entry instead of failing.
const LamePreset &LamePresetAt(int index)
{
  return index >= 0 && index < int(std::size(kLamePresets)) ? kLamePresets[index] : kLameDefault;
}

// Pads but does not cut: 7 becomes "07", while 125 stays "125".
QString TwoDigits(int64_t v)
{
  return QString::number(v).rightJustified(2, QLatin1Char('0'));
}

} // namespace

uint8_t TQWJClassHelper::DownsizeRating(uint8_t ARating)
{
  return Downsize(ARating);
}

uint8_t TQWJClassHelper::UpsizeRating(uint8_t ARating)
{
  return Upsize(ARating);
}

uint8_t TQWJClassHelper::DownsizeObscure(uint8_t AObscure)
{
  return Downsize(AObscure);
}

uint8_t TQWJClassHelper::UpsizeObscure(uint8_t AObscure)
{
  return Upsize(AObscure);
}

// Without the hour field the minutes run past 59: 3725 seconds give "62:05", and with it
// "01:02:05". Negative input is shown as zero.
QString TQWJClassHelper::FormatTime(int64_t i, bool IncludeHour)
{
  if (i < 0)
    i = 0;
  if (IncludeHour)
    return TwoDigits(i / 3600) + QLatin1Char(':') + TwoDigits((i % 3600) / 60) + QLatin1Char(':') +
           TwoDigits(i % 60);
  return TwoDigits(i / 60) + QLatin1Char(':') + TwoDigits(i % 60);
}

// Each unit is taken from what the larger ones leave: 93784 gives 1 day, then 2 hours from 7384, 3
// minutes from 184, and 4 seconds. The largest unit above zero picks the sentence, and zeros below
// it are still written, as in "1 hours, 0 minutes, 0 seconds".
QString TQWJClassHelper::FriendlyDisplayTime(int64_t i)
{
  const int64_t days = i / 86400;
  const int64_t hours = (i - days * 86400) / 3600;
  const int64_t minutes = (i - days * 86400 - hours * 3600) / 60;
  const int64_t seconds = i - days * 86400 - hours * 3600 - minutes * 60;
  if (days > 0)
    return QStringLiteral("%1 days, %2 hours, %3 minutes, %4 seconds").arg(days).arg(hours).arg(minutes).arg(seconds);
  if (hours > 0)
    return QStringLiteral("%1 hours, %2 minutes, %3 seconds").arg(hours).arg(minutes).arg(seconds);
  return QStringLiteral("%1 minutes, %2 seconds").arg(minutes).arg(seconds);
}

QString TQWJClassHelper::FormatDisplayTime(const QString &AElapsed, const QString &ATotal, const QString &ARemaining,
                                           TPlayerDisplayMode AType)
{
  switch (AType) {
  case TPlayerDisplayMode::pdmRemainingTotal: return ARemaining + QLatin1Char('/') + ATotal;
  case TPlayerDisplayMode::pdmElapsedTotal: return AElapsed + QLatin1Char('/') + ATotal;
  case TPlayerDisplayMode::pdmElapsedRemaining: return AElapsed + QLatin1Char('/') + ARemaining;
  }
  // Reached when AType holds a value outside the three enumerators.
  return QString();
}

QString TQWJClassHelper::FormatDisplayTimeMinimal(const QString &AElapsed, const QString & /*ATotal*/,
                                                  const QString &ARemaining, TPlayerDisplayMode AType)
{
  switch (AType) {
  case TPlayerDisplayMode::pdmRemainingTotal: return ARemaining;
  case TPlayerDisplayMode::pdmElapsedTotal: return AElapsed;
  case TPlayerDisplayMode::pdmElapsedRemaining: return QString();
  }
  return QString();
}

// Character positions decide, not the separators: "01:02:05" gives 3600 + 120 + 5 = 3725. Hours
// must therefore be present and every field two characters wide.
int TQWJClassHelper::TextLengthToInt(const QString &ALength)
{
  // Fixed "hh:mm:ss": two characters, skip the separator, and so on.
  const auto part = [&](int from) { return ALength.mid(from, 2).toInt(); }; // not a number gives 0
  return part(0) * 3600 + part(3) * 60 + part(6);
}

// -1 marks a field that could not be read. "3:45" gives 0, 3, 45 and "x:45" gives 0, -1, 45; more
// than three parts leave all three at -1. Ranges are not checked, so "75" comes back as 75
// seconds.
void TQWJClassHelper::ExtractTimeFromString(const QString &AString, int &AH, int &AM, int &ASec)
{
  AH = AM = ASec = -1;
  const QStringList parts = AString.split(QLatin1Char(':'));
  const auto number = [](const QString &text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : -1;
  };
  switch (parts.size()) {
  case 1: AH = 0; AM = 0; ASec = number(parts[0]); break;
  case 2: AH = 0; AM = number(parts[0]); ASec = number(parts[1]); break;
  case 3: AH = number(parts[0]); AM = number(parts[1]); ASec = number(parts[2]); break;
  default: break;
  }
}

// Months count from 1; a number outside 1 to 12 gives an empty text. The language is that of the
// default locale.
QString TQWJClassHelper::GetMonthName(int AMonth)
{
  return QLocale().monthName(AMonth, QLocale::LongFormat);
}

// Days run from 1 for Monday to 7 for Sunday.
QString TQWJClassHelper::GetWeekDayName(int ADay)
{
  return QLocale().dayName(ADay, QLocale::LongFormat);
}

// Takes bytes. The unit changes above 1024 whole megabytes, so exactly 1 GB still reads as
// megabytes. ANumDecimals acts as a switch: zero cuts to a whole number, anything else gives two
// places, so 1536 MB reads "1 GB" or, with a point as decimal sign, "1.50 GB".
QString TQWJClassHelper::FixSize(int64_t ASize, uint8_t ANumDecimals)
{
  const int64_t megabytes = ASize / 1024 / 1024;
  const QLocale locale;
  if (megabytes <= 1024) {
    if (ANumDecimals != 0)
      return locale.toString(double(ASize) / 1024 / 1024, 'f', 2) + QStringLiteral(" MB");
    return QString::number(megabytes) + QStringLiteral(" MB");
  }
  if (ANumDecimals != 0)
    return locale.toString(double(ASize) / 1024 / 1024 / 1024, 'f', 2) + QStringLiteral(" GB");
  return QString::number(ASize / 1024 / 1024 / 1024) + QStringLiteral(" GB");
}

// Takes megabytes, not bytes, and cuts the fraction: 1536 gives "1 GB".
QString TQWJClassHelper::FixSizeEx(int64_t i)
{
  if (i >= 1024)
    return QString::number(i / 1024) + QStringLiteral(" GB");
  return QString::number(i) + QStringLiteral(" MB");
}

// The table is built once, at the first call. It falls from 2.0 at index 0 to 1.0 at 14, starts
// again at 1.0 at 15 and ends at 0.5 at 30. The access is checked: an index outside 0 to 30,
// negative ones included, throws std::out_of_range.
double TQWJClassHelper::GetPreampValue(int AIndex)
{
  static const std::array<double, 31> kTable = [] {
    std::array<double, 31> table{};
    for (int i = 0; i <= 14; ++i)
      table[i] = 2.0 - double(i) / 14.0;
    for (int i = 15; i <= 30; ++i)
      table[i] = 1.0 - double(i - 15) / 30.0;
    return table;
  }();
  return kTable.at(size_t(AIndex));
}

// Index 1 gives "-b 128" and index 7 "--alt-preset standard".
QString TQWJClassHelper::GetLAMEPreset(int AIndex)
{
  const LamePreset &preset = LamePresetAt(AIndex);
  if (preset.Name)
    return QString::fromLatin1(preset.Format).arg(QLatin1String(preset.Name));
  return QString::fromLatin1(preset.Format).arg(preset.Bitrate);
}

// Named presets report -1, so a caller must test for that before calculating with the result.
int TQWJClassHelper::GetBitrateOfLAMEPreset(int AIndex)
{
  return LamePresetAt(AIndex).Bitrate;
}

// Compares instead of subtracting, because a difference of two ints can overflow.
int TQWJClassHelper::CompareInt(int I1, int I2)
{
  return I1 > I2 ? 1 : (I1 < I2 ? -1 : 0);
}

// A NaN on either side fails both tests and so counts as equal.
int TQWJClassHelper::CompareFloat(double f1, double f2)
{
  return f1 > f2 ? 1 : (f1 < f2 ? -1 : 0);
}

int TQWJClassHelper::Min(int A, int B)
{
  return A < B ? A : B;
}

} // namespace tavrin
