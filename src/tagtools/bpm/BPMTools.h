#pragma once

// Puts the tempo detection behind the batch tag actions' BPM kind and behind the tag editor page's "Auto BPM",
// the tap counter behind its "Manual BPM", and the player behind the tap counter's Play.

#include <QString>

#include <functional>

class QWidget;

namespace tavrin {

// The tempo of a whole file (AEnd below 0) or of the range from AStart to AEnd seconds; 0 when none was found.
// Any thread: what the data-entry grid's "Calculate BPM" measures with.
double MeasureTempo(const QString &AFilename, double AStart, double AEnd, int AMinBPM);

void RegisterBPMTools(std::function<void(const QString &AFilename)> APlayFile);

// The page's BPM field (the spin control the editor names "ctrl_bpm_zz" and the field key) takes ABPM; false when
// AOwner has none.
bool PutBPMIntoEditor(QWidget *AOwner, int ABPM);
// What "Auto BPM" tells the user when it found no tempo in the file.
QString NoTempoFoundText(const QString &AFilename);

} // namespace tavrin
