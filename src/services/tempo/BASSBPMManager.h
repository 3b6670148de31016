#pragma once

// The tempo of a file, of one of its subtracks or of a stretch of it: the audio layer's FFmpeg decoder feeds
// SoundTouch's beat detection. Every call works in the calling thread; none throws: 0 means no tempo found.
//
//   double bpm = TBASSBPMManager::GetBPMForFile(path, 120);

#include <QString>

#include <cstdint>

namespace tavrin {

class TBASSBPMManager
{
public:
  // Each makes a manager, chooses the range by AMinBPM (SetBPM) and detects; 0 when nothing was found.
  static double GetBPMForFile(const QString &AFilename, int AMinBPM);
  // ASubTrack counts from 0 in the subtrack XML the file's tag carries (ASubtrackXML).
  static double GetBPMForSubtrack(const QString &AFilename, const QString &ASubtrackXML, int ASubTrack, int AMinBPM);
  // AStart and AEnd in seconds.
  static double GetBPMForSubtrackByTimes(const QString &AFilename, double AStart, double AEnd, int AMinBPM);

  // The range a found tempo is doubled or halved into, by the minimum-BPM option: 50 gives 45 to 160, 80 gives 45
  // to 200, 120 gives 45 to 245; any other value leaves the range as it was (at first none: the tempo as found).
  void SetBPM(int AMinBPM);
  uint8_t MinBPM() const { return FMinBPM; }
  uint8_t MaxBPM() const { return FMaxBPM; }

  double DetectBPM(const QString &AFilename);
  // Subtrack ASubTrack runs from the end of the one before it (0 for the first) to its own end.
  double DetectBPMForSubtrack(const QString &AFilename, const QString &ASubtrackXML, int ASubTrack);
  // AEnd at or before AStart gives 0; an end past the file measures to the end.
  double DetectBPMForSubtrackByTimes(const QString &AFilename, double AStart, double AEnd);

  // ABPM doubled or halved until it lies between AMin and AMax (a range of less than an octave, or none, leaves
  // it as it is).
  static double FoldIntoRange(double ABPM, int AMin, int AMax);

private:
  double Measure(double AStart, double AEnd) const;

  QString FFilename;
  double FNewBPM = 0;
  uint8_t FMinBPM = 0, FMaxBPM = 0;
};

// The tempo of a whole file (AEnd below 0) or of the range from AStart to AEnd seconds; 0 when none was found.
// Any thread: what the data-entry grid's "Calculate BPM" measures with.
double MeasureTempo(const QString &AFilename, double AStart, double AEnd, int AMinBPM);

} // namespace tavrin
