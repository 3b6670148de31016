/*
 * Picks the fixed speed table for a disc type and sorts a drive's reported speeds into its rows.
 * ProbeSpeeds hands each row's speed to the caller's probe and lets ClassifySpeed find the row of
 * the answer, which need not be the row probed. Two small helpers read the chosen write speed and
 * the caption from a device record.
 */
#include "services/discs/burn/SpeedTables.h"


namespace tavrin {

namespace {

// The rows of each table must stay in ascending order: ClassifySpeed takes the first midpoint that
// is not below the report.
constexpr TSpeedEntry CDSpeeds[] = {
    {"1.0x", 176},   {"2.0x", 353},   {"2.2x", 387},   {"3.0x", 528},   {"4.0x", 706},   {"8.0x", 1400},
    {"10.0x", 1760}, {"12.0x", 2112}, {"16.0x", 2800}, {"20.0x", 3250}, {"24.0x", 4224}, {"32.0x", 5632},
    {"40.0x", 7040}, {"44.0x", 7744}, {"48.0x", 8448}, {"52.0x", 9152}};
constexpr TSpeedEntry DVDSpeeds[] = {{"1.0x", 1385},  {"2.0x", 2770},  {"2.4x", 3324},  {"3.0x", 4155},
                                     {"4.0x", 5540},  {"5.0x", 6925},  {"6.0x", 8310},  {"8.0x", 11080},
                                     {"12.0x", 16620}, {"16.0x", 22160}};
constexpr TSpeedEntry BDSpeeds[] = {{"1.0x", 4495}, {"2.0x", 8991}, {"4.0x", 17980}, {"6.0x", 26970}};

} // namespace

std::span<const TSpeedEntry> SpeedTableFor(int ADiscType)
{
  using namespace disc;
  switch (ADiscType) {
  case DISC_TYPE_DVDR:
  case DISC_TYPE_DVDRAM:
  case DISC_TYPE_DVDRWRO:
  case DISC_TYPE_DVDRWSR:
  case DISC_TYPE_DVDPLUSRW:
  case DISC_TYPE_DVDPLUSR:
  case DISC_TYPE_DVDPLUSR_DL:
  case DISC_TYPE_DVDR_DL: return DVDSpeeds;
  case DISC_TYPE_BDROM:
  case DISC_TYPE_BDR:
  case DISC_TYPE_BDRE: return BDSpeeds;
  default: return CDSpeeds;
  }
}

int ClassifySpeed(std::span<const TSpeedEntry> ATable, std::uint32_t AReported)
{
  // The table needs at least one row, since an empty one gives -1, which ProbeSpeeds would use as
  // an index.
  const int last = int(ATable.size()) - 1;
  for (int k = 0; k < last; ++k) {
    // In the CD table the first midpoint is (176 + 353) / 2 = 264, so a report of 264 is "1.0x"
    // and 265 is "2.0x".
    const std::uint32_t upper = (ATable[k].KBps + ATable[k + 1].KBps) / 2;
    if (AReported <= upper)
      return k;
  }
  return last;
}

QList<CDDVD_SPEED> ProbeSpeeds(std::span<const TSpeedEntry> ATable,
                               const std::function<std::optional<std::uint32_t>(std::uint32_t AKBps)> &AProbe)
{
  QList<CDDVD_SPEED> found;
  QList<int> entries;
  for (const TSpeedEntry &entry : ATable) {
    const std::optional<std::uint32_t> reported = AProbe(entry.KBps);
    if (!reported)
      continue;
    const int k = ClassifySpeed(ATable, *reported);
    // entries runs parallel to found, so a row's position in one is its position in the other. A
    // drive that answers 8448 to both the 48.0x and the 52.0x probe gets one "48.0x" entry.
    const int at = int(entries.indexOf(k));
    if (at < 0) {
      entries << k;
      found << CDDVD_SPEED{*reported, QString::fromLatin1(ATable[k].Text)};
    } else {
      found[at].ulSpeedInKBps = *reported;
    }
  }
  return found;
}

std::uint32_t SelectedWriteSpeed(const TDeviceStruct &ADevice)
{
  const int index = ADevice.selected_speed_index;
  return index >= 0 && index < ADevice.speeds.size() ? ADevice.speeds[index].ulSpeedInKBps : disc::FastestSpeed;
}

QString DriveCaption(const TDeviceStruct &ADevice)
{
  return ADevice.letter + QLatin1Char(' ') + ADevice.vendor + QLatin1Char(' ') + ADevice.product;
}

} // namespace tavrin
