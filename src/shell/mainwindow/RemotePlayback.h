#pragma once

// What the controls from outside (the numbered commands on the bus, the desktop's media controls, the tray)
// reach of the player, the play queue and the player panel. The program registers the one it has; until then
// every call answers as if nothing played and nothing was queued.

#include <QString>

#include <memory>

namespace tavrin {

// One play-queue entry as other programs see it.
struct TRemoteEntry
{
  QString Artist, Title, Filename, IndexID;
  int Length = 0; // seconds
  int Rating = 0; // as stored in the entry (0..255)
};

// The playing track's data, as the now-playing metadata holds it.
struct TRemoteNowPlaying
{
  QString Title, Artist, Album, Genre, Comment, Composer, Lyricist, Publisher, Conductor, Producer, Copyright;
  QString Lyrics;
  QString PictureFile; // the album picture as a file (made from the database when the stored one is missing)
  int Year = 0, Track = 0, Length = 0;
  int Rating = 0; // stored form, 0..255
  int Bitrate = 0, SampleRate = 0, Channels = 0;
  int DatabaseID = -1;
};

class TRemotePlayback
{
public:
  virtual ~TRemotePlayback() = default;

  // Whether a current player exists at all.
  virtual bool HasPlayer() const { return false; }
  // The player state: 0 undefined, 1 playing, 2 paused, 3 stopped, 4 loading.
  virtual int State() const { return 0; }
  // The transport, as the player commands run it.
  virtual void Play() {}
  virtual void Pause() {}
  virtual void ForcePause() {}
  virtual void Stop() {}
  virtual void Next() {}
  virtual void Previous() {}
  // Whether Next and Previous have something to go to.
  virtual bool CanGoNext() const { return false; }
  virtual bool CanGoPrevious() const { return false; }
  // Volume on the player's scale 0..255; setting it moves the panel's slider too.
  virtual int Volume() const { return 0; }
  virtual void SetVolume(int) {}
  // Seconds.
  virtual int Position() const { return 0; }
  virtual void SetPosition(int) {}
  virtual int Length() const { return 0; }
  virtual QString ActiveFile() const { return QString(); }
  virtual bool PlayingStream() const { return false; }
  // The title a web stream announced last.
  virtual QString StreamTitle() const { return QString(); }

  virtual int QueueCount() const { return 0; }
  // From 0; -1 when none.
  virtual int ActiveIndex() const { return -1; }
  // An index outside the queue gives the empty entry.
  virtual TRemoteEntry Entry(int) const { return {}; }
  // Focuses the entry in the queue view and plays it; nothing beyond the queue.
  virtual void PlayItem(int) {}
  // Appends a file or stream address to the queue, and plays it when asked.
  virtual void AddFile(const QString &, bool) {}

  virtual TRemoteNowPlaying NowPlaying() const { return {}; }
  // Rates the playing file (0..10) when it exists.
  virtual void RateActiveSong(int) {}
  // Genre (empty clears), quality (0..5) and popularity level (0..10) of the playing file.
  virtual void SetActiveSongGenre(const QString &) {}
  virtual void SetActiveSongQuality(int) {}
  virtual void SetActiveSongPopularity(int) {}
  // Whether the playing file belongs to an album of the library (a picture dropped for it has somewhere to go).
  virtual bool PlayingFileHasAlbum() const { return false; }
  // The picture becomes the album picture of the playing file, when that belongs to an album of the library.
  virtual void ApplyCover(const QString &) {}
  // A library track put into the queue by a play-queue mode (0 after the active entry and played, 1 after the
  // active entry, 2 at the end), the queue emptied first when the session says so.
  virtual void EnqueueTrack(int, int) {}
  // An album's tracks in album order: 0 after the active entry and the first played, 1 after the active entry,
  // 2 at the end.
  virtual void EnqueueAlbum(int, int) {}
  // The auto-enqueue dialog.
  virtual void ConfigureAutoEnqueue() {}
};

// The registered one (a default answering nothing when none is); nullptr puts the default back. Main thread.
TRemotePlayback &RemotePlayback();
void SetRemotePlayback(std::unique_ptr<TRemotePlayback> APlayback);

} // namespace tavrin
