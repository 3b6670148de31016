#pragma once

// Puts the tempo detection behind the batch tag actions' BPM kind, and the player behind the tap counter's Play.

#include <QString>

#include <functional>

namespace tavrin {

void RegisterBPMTools(std::function<void(const QString &AFilename)> APlayFile);

} // namespace tavrin
