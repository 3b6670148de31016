#pragma once

// What detects the beats per minute of an audio file for the batch tag actions: the script run's options carry
// it; without one no BPM is found. Called on the worker that runs a script.

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace tavrin {

// The beats per minute of the file, with AMinBPM the lowest tempo to consider; nothing when none was found.
using TBPMDetector = std::function<std::optional<double>(const QString &AFilename, uint8_t AMinBPM)>;

// A detected tempo as the BPM field holds it: rounded to the nearest whole number, halves to the even neighbour.
QString BPMText(double ABPM);

} // namespace tavrin
