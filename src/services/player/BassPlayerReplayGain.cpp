// Kept apart from the player's other units: the tag library's headers and the core's class helper declare
// the same enumerations.
#include "services/player/BassPlayer.h"

#include "tags/QWJAudioFile.h"

namespace tavrin {

double TBassPlayer::ReadReplayGain(const QString &AFilename, int AMode)
{
  if (AMode == 0)
    return 1.0;
  try {
    TQWJAudioFile file;
    if (!file.LoadFromFile(AFilename))
      return 1.0;
    return file.ReplayGain(AMode);
  } catch (...) {
    return 1.0; // tags that cannot be read leave the file at its own level
  }
}

bool TBassPlayer::IsProtectedWMAFile(const QString &AFilename)
{
  try {
    TQWJAudioFile file;
    return file.LoadFromFile(AFilename) && file.IsProtectedFile();
  } catch (...) {
    return false;
  }
}

} // namespace tavrin
