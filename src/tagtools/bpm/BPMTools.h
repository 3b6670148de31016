#pragma once

// Puts the tempo detection behind the tag editor page's "Auto BPM",
// the tap counter behind its "Manual BPM", and the player behind the tap counter's Play.

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace tavrin {

// The tempo of a whole file as the batch tag actions' BPM kind takes it: nothing when none was found.
std::optional<double> DetectFileTempo(const QString &AFilename, uint8_t AMinBPM);

void RegisterBPMTools(std::function<void(const QString &AFilename)> APlayFile);

// The page's BPM field (the spin control the editor names "ctrl_bpm_zz" and the field key) takes ABPM; false when
// AOwner has none.
bool PutBPMIntoEditor(QWidget *AOwner, int ABPM);
// What "Auto BPM" tells the user when it found no tempo in the file.
QString NoTempoFoundText(const QString &AFilename);

} // namespace tavrin
