#pragma once

// The audio burner's capacity and its "Fill disc": library tracks of 128 kbit/s or more drawn at random into the
// room the compilation leaves on a CD, each only when it is shorter than the room still left.

#include <QList>
#include <QString>

#include <random>

namespace tavrin {

class TAdoConnection;

// Seconds of audio a CD takes: a compilation burns below one second more.
inline constexpr int AudioCDSeconds = 4797;
inline bool AudioCompilationFits(int ASeconds)
{
  return ASeconds <= AudioCDSeconds;
}

struct TFillCandidate
{
  int DetailId = 0;
  QString FileName; // folder and name
  int SongLength = 0;
  QString Artist;
  QString Title;
};

// The candidates on AConnection (a connection of the caller's thread).
QList<TFillCandidate> ReadFillCandidates(TAdoConnection &AConnection);
// The tracks to append for the compilation's ASeconds, in the order drawn.
QList<TFillCandidate> PickFillTracks(QList<TFillCandidate> ACandidates, int ASeconds, std::mt19937 &ARandom);

} // namespace tavrin
