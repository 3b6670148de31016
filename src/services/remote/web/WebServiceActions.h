#pragma once

// What the web service's commands run beyond reading the player and the play queue: the action list's transport
// actions and the events the views follow. The program registers the one it has; this default runs nothing and
// says that Next and Previous have nowhere to go. Main thread.

#include <QSet>

namespace tavrin {

class IWebServiceActions
{
public:
  virtual ~IWebServiceActions() = default;

  // The action list's play, pause and stop actions.
  virtual void Play() {}
  virtual void Pause() {}
  virtual void Stop() {}
  // Whether the next and previous actions are enabled, and the actions.
  virtual bool NextEnabled() const { return false; }
  virtual void Next() {}
  virtual bool PreviousEnabled() const { return false; }
  virtual void Previous() {}
  // The player's volume was set from outside: the panel's slider follows.
  virtual void VolumeChanged() {}
  // Plays the queue entry at a position, as a double click in the queue does.
  virtual void PlayQueueEntry(int) {}
  // Empties the play queue, and the views showing it follow.
  virtual void ClearPlayQueue() {}
  // Shuffles the play queue.
  virtual void RandomizePlayQueue() {}
  // The rating of what plays (0..255), as the now-playing metadata holds it.
  virtual int NowPlayingRating() const { return 0; }
  // The database id of the track that plays, -1 when none does.
  virtual int NowPlayingDatabaseID() const { return -1; }
  // The library's favourite tracks.
  virtual QSet<int> FavouriteTrackIDs() const { return {}; }
  // Whether a Last.fm user and password are set.
  virtual bool LastFMCredentialsSet() const { return false; }
};

} // namespace tavrin
