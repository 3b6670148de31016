#pragma once

// What is playing: the tag data of the playing file (or the stream), its format line and its database id, and
// the texts the player panel, the desktop alert, Last.fm and the controls from outside show of it. The data is
// read into a snapshot off the main thread (TMetaDataCacheThread) and swapped in on the main thread, where all
// readers live.

#include <QString>

#include <cstdint>
#include <memory>

namespace tavrin {

class IPLSDataModule;
class TAbstractPlayer;
class TCUEPointsHandler;
class TQWJAudioFile;

struct TNowPlayingMetaData
{
  QString ActiveFile;
  bool Empty = true; // no file to describe
  QString Comment, Format, Quality, Popularity, SubtrackXML;
  QString Artist, Title, Subtitle, Remix, Album, AlbumSubtitle, Genre;
  int ReleaseYear = -1, RecordingYear = -1;
  uint8_t Rating = 0;
  int Bitrate = 0, Frequency = 0, Channels = 0;
  bool IsVBR = false;
  int ReleaseType = 0;
  int TotalCDs = -1;
  QString Version, Publisher;
  int TotalTrack = -1, CurrentTrack = -1;
  uint32_t Duration = 0, OrgDuration = 0;
  int DatabaseID = -1;
  double VolumeGain = 1.0;
  QString Composer, Lyricist, Conductor, Producer, Copyright, Lyrics, BPM;

  // The snapshot of a file read through AAF (already loaded from it); a missing file gives the empty snapshot.
  // Any thread: it reads the file and the translated names, nothing else.
  static TNowPlayingMetaData FromFile(const QString &AFilename, const TQWJAudioFile *AAF);
};

// The queue position and the player's state the texts show; the program's are read from the player and the
// play queue, tests give their own.
struct TNowPlayingContext
{
  int ActiveIndex = -1; // from 0
  int EntryCount = 0;
  bool NetStream = false;
  QString StreamAddress;   // the player's active file while it plays a stream
  QString StreamMetaData;  // the title the stream announced
  bool PlayingSubtrack = false;
  int PlayerLength = 0;
};

class TExternalDataHolder;

// The now-playing page's build, which the music-information pages make and the composition root hands to the
// manager. Main thread.
class INowPlayingPageBuild
{
public:
  virtual ~INowPlayingPageBuild() = default;
  // A new track (or nothing) plays: the page for it, now or after the build that runs.
  virtual void Update(const TNowPlayingMetaData &AData, bool APlaying, int ASubtrack) = 0;
  // The player's tick: the build that waits starts once none runs.
  virtual void OnTimer() = 0;
  virtual void RenderEmptyEARDocument() = 0;
  virtual bool ThreadRunning() const = 0;
  // The page shown says that nothing plays.
  virtual bool NothingPlaying() const = 0;
  virtual QString EARHTMLName() const = 0;
  virtual quint32 PlayCount() const = 0;
  // The suggested and favourite tracks of the page shown.
  virtual const TExternalDataHolder &ExternalDataHolder() const = 0;
};

class TNowPlayingMetaDataManager
{
public:
  static TNowPlayingMetaDataManager &GetInstance();

  const TNowPlayingMetaData &Data() const { return FData; }
  // Swaps in a snapshot the loader made (main thread).
  void Apply(const TNowPlayingMetaData &AData) { FData = AData; }
  // Back to "nothing playing".
  void Clear() { FData = TNowPlayingMetaData(); }
  void UpdateGenre(const QString &AGenre) { FData.Genre = AGenre; }
  void SetRating(uint8_t ARating) { FData.Rating = ARating; }
  // The popularity text from a stored popularity value.
  void UpdateObscure(int AObscure);
  // Takes over artist, title, subtitle, remix, release year, rating, genre and length of subtrack ASubtrack (from
  // 0) of the cue points, and its place among them; nothing for a negative index.
  void UpdateMetaDataFromSubtrack(const TCUEPointsHandler &ACPH, int ASubtrack);

  QString TopLine(const TNowPlayingContext &AContext) const;
  QString BottomLine(const TNowPlayingContext &AContext) const;
  // The title line of subtrack AIndex: its own artist and title, the file's year and album, "(Subtrack n)".
  QString TopLineSubtracks(const TCUEPointsHandler &ACPH, int AIndex, const TNowPlayingContext &AContext) const;
  QString TitleString() const;
  QString AlbumString() const;
  QString TrackString() const;
  QString SHOUTCastTitle(const TNowPlayingContext &AContext, const QString &AFormat) const;
  QString LastFMArtist() const { return FData.Artist; }
  QString LastFMTitle() const;
  QString LastFMAlbum() const { return FData.Album; }
  static QString EmptyTitleString();
  static QString EmptyGenre() { return QStringLiteral("<Unknown Genre>"); }

  // The now-playing page's build (none: no page is made).
  void SetPageBuild(std::unique_ptr<INowPlayingPageBuild> ABuild) { FPageBuild = std::move(ABuild); }
  INowPlayingPageBuild *PageBuild() const { return FPageBuild.get(); }
  // The page of what plays now (APlaying false: nothing plays), ASubtrack the playing subtrack or -1.
  void UpdateNowPlayingData(bool APlaying, int ASubtrack = -1)
  {
    if (FPageBuild)
      FPageBuild->Update(FData, APlaying, ASubtrack);
  }

  // The queue position and player state as they are now, of the player and the queue given (either may be
  // null: nothing plays, nothing is queued); main thread.
  static TNowPlayingContext ProgramContext(const TAbstractPlayer *APlayer, const IPLSDataModule *AQueue);

private:
  TNowPlayingMetaData FData;
  std::unique_ptr<INowPlayingPageBuild> FPageBuild;
};

} // namespace tavrin
