#pragma once

// The speeds a drive offers for its disc: the fixed tables of CD, DVD and Blu-ray speeds, and the probe that sets
// the drive to each entry and keeps the entries that the speeds it then reports fall into.

#include "services/discs/burn/DeviceStruct.h"

#include <QList>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace tavrin {

struct TSpeedEntry
{
  const char *Text;
  std::uint32_t KBps;
};

// The table for a disc type: DVD for the DVD types, BD for the Blu-ray ones, CD for every other (unknown too).
std::span<const TSpeedEntry> SpeedTableFor(int ADiscType);

// The entry that a reported speed falls into: above the midpoint with the entry before, up to the midpoint with the
// entry after (each midpoint the integer half of the sum); the first entry takes all below, the last all above.
int ClassifySpeed(std::span<const TSpeedEntry> ATable, std::uint32_t AReported);

// The entries that the reports fall into, once each, in the order of the probes that first fell into them, each
// with the speed of the last report that fell into it. AProbe sets the drive to an entry's speed and answers the
// speed the drive then reports, or none when setting or asking failed.
QList<CDDVD_SPEED> ProbeSpeeds(std::span<const TSpeedEntry> ATable,
                               const std::function<std::optional<std::uint32_t>(std::uint32_t AKBps)> &AProbe);

} // namespace tavrin
