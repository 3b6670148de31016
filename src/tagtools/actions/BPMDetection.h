#pragma once

// What detects the beats per minute of an audio file for the batch tag actions. The beat detection tools register
// theirs at start-up; without one no BPM is found. Called on the worker that runs a script.

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace tavrin {

// The beats per minute of the file, with AMinBPM the lowest tempo to consider; nothing when none was found.
using TBPMDetector = std::function<std::optional<double>(const QString &AFilename, uint8_t AMinBPM)>;

void SetBPMDetector(TBPMDetector ADetector);
// The registered detector (empty when none); a copy, so a later registration does not disturb a running call.
TBPMDetector BPMDetector();

// A detected tempo as the BPM field holds it: rounded to the nearest whole number, halves to the even neighbour.
QString BPMText(double ABPM);

} // namespace tavrin
