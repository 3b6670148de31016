#pragma once

// What the player asks of the Last.fm service: loving, listing and tagging the playing track, the user's list of
// Last.fm tags, and scrobbling switched on or off. The online services are not part of this program: until a
// controller is registered the stand-in does nothing, knows no tags and answers false, and the panel tells the
// user that the command is not available.

#include <QString>
#include <QStringList>

#include <memory>

namespace tavrin {

class TLastFMController
{
public:
  virtual ~TLastFMController() = default;
  // Each acts on the playing track; false when it could not be done (the stand-in: always).
  virtual bool LoveCurrentTrack() { return false; }
  virtual bool AddCurrentTrackToPlaylist() { return false; }
  virtual bool TagCurrentTrack(const QString &ATag)
  {
    (void)ATag;
    return false;
  }
  // The user's tags in sorted order; AddTag keeps a new one there.
  virtual QStringList TagList() const { return {}; }
  virtual void AddTag(const QString &ATag) { (void)ATag; }
  // Scrobbling switched on or off; the setting and the session already say so.
  virtual void EnableAudioScrobbler(bool AOn) { (void)AOn; }
  // The timer that sends the queued plays: the main window switches it on when it is first activated, off when
  // it starts to close and on again when the close is cancelled.
  virtual void EnableSubmitTimer() {}
  virtual void DisableSubmitTimer() {}
  // Starts the submission of the scrobble cache unless one runs.
  virtual void PostCache() {}
};

// The registered controller, else the stand-in.
TLastFMController &LastFMController();
// nullptr puts the stand-in back.
void SetLastFMController(std::unique_ptr<TLastFMController> AController);

} // namespace tavrin
