/*
 * Answers remote calls by forwarding them to the player and play queue that the two source
 * functions return at that moment; nothing is cached between calls. A null player or queue turns a
 * query into a neutral value (0, false, empty or -1) and a command into nothing. Next, Previous
 * and the calls that rate or tag the playing file go through the command object set with
 * SetCommands, which all instances share. Without it Next and Previous work on the queue directly,
 * while the rating and tagging calls do nothing.
 */
#include "playlists/PlayerRemotePlayback.h"

#include "core/global/Z9Global.h"
#include "foundation/Paths.h"
#include "core/settings/TavrinSession.h"
#include "services/player/AbstractPlayer.h"
#include "services/player/NowPlayingMetaDataManager.h"
#include "services/playlists/PLSDataModule.h"
#include "playlists/PlayerCommands.h"
#include "viewkit/pictures/PlayingAlbumCover.h"

#include <algorithm>

namespace tavrin {

namespace {

// Not owned, and only tested for null before use, so SetCommands has to be called with null before
// the command object is destroyed.
TPlayerCommands *gCommands = nullptr;

} // namespace

bool TPlayerRemotePlayback::HasPlayer() const { return CurrentPlayer() != nullptr; }

int TPlayerRemotePlayback::State() const
{
  // Without a player the answer is 0, whatever state the player's own enum gives that number;
  // HasPlayer tells the two cases apart.
  const TAbstractPlayer *p = CurrentPlayer();
  return p ? int(p->PlayerState()) : 0;
}

void TPlayerRemotePlayback::Play()
{
  TAbstractPlayer *p = CurrentPlayer();
  if (!p)
    return;
  // Pause resumes a paused player; otherwise the active entry (or the first) plays.
  if (p->IsPaused()) {
    p->Pause();
    return;
  }
  // A negative active index becomes 0: five entries with active index -1 start at entry 0. The
  // count check keeps an empty queue from being asked for that entry.
  if (TPLSDataModule *q = Queue(); q && q->NowPlayingList().EntryCount() > 0)
    q->PlayEntry(std::max(0, q->NowPlayingList().ActiveIndex()));
}

void TPlayerRemotePlayback::Pause()
{
  if (TAbstractPlayer *p = CurrentPlayer())
    p->Pause();
}

void TPlayerRemotePlayback::ForcePause()
{
  if (TAbstractPlayer *p = CurrentPlayer())
    p->ForcePause();
}

void TPlayerRemotePlayback::Stop()
{
  if (TAbstractPlayer *p = CurrentPlayer())
    p->Stop();
}

// Next and Previous from outside (the bus, the tray) follow the panel's rules: crossfading, the queue kept after the
// user's Stop, the party-mode guard.
void TPlayerRemotePlayback::Next()
{
  // Once commands are set their decision is final: if they do not move, the queue is not tried as
  // a second way.
  if (gCommands)
    gCommands->Next();
  else if (TPLSDataModule *q = Queue(); q && CanGoNext())
    q->PlayEntry(q->NowPlayingList().NextIndex());
}

void TPlayerRemotePlayback::Previous()
{
  if (gCommands)
    gCommands->Previous();
  else if (TPLSDataModule *q = Queue(); q && CanGoPrevious())
    q->PlayEntry(q->NowPlayingList().PreviousIndex());
}

bool TPlayerRemotePlayback::CanGoNext() const
{
  TPLSDataModule *q = Queue();
  // Looks at the queue alone. The guard of the player commands is not asked, so true here does not
  // promise that Next will move.
  return q && q->NowPlayingList().NextIndex() >= 0;
}

bool TPlayerRemotePlayback::CanGoPrevious() const
{
  TPLSDataModule *q = Queue();
  return q && q->NowPlayingList().PreviousIndex() >= 0;
}

int TPlayerRemotePlayback::Volume() const
{
  const TAbstractPlayer *p = CurrentPlayer();
  return p ? p->Volume() : 0;
}

void TPlayerRemotePlayback::SetVolume(int AVolume)
{
  // Values from outside may lie anywhere: 300 is passed on as 255 and -5 as 0.
  if (TAbstractPlayer *p = CurrentPlayer())
    p->SetVolume(std::clamp(AVolume, 0, 255));
}

int TPlayerRemotePlayback::Position() const
{
  const TAbstractPlayer *p = CurrentPlayer();
  return p ? p->Position() : 0;
}

void TPlayerRemotePlayback::SetPosition(int ASeconds)
{
  // Only the lower end is limited here; a position beyond Length() goes to the player as it is.
  if (TAbstractPlayer *p = CurrentPlayer())
    p->SetPosition(std::max(0, ASeconds));
}

int TPlayerRemotePlayback::Length() const
{
  const TAbstractPlayer *p = CurrentPlayer();
  return p ? p->Length() : 0;
}

QString TPlayerRemotePlayback::ActiveFile() const
{
  const TAbstractPlayer *p = CurrentPlayer();
  return p ? p->ActiveFile() : QString();
}

bool TPlayerRemotePlayback::PlayingStream() const
{
  const TAbstractPlayer *p = CurrentPlayer();
  return p && p->PlayingStream();
}

int TPlayerRemotePlayback::QueueCount() const
{
  TPLSDataModule *q = Queue();
  return q ? q->NowPlayingList().EntryCount() : 0;
}

int TPlayerRemotePlayback::ActiveIndex() const
{
  TPLSDataModule *q = Queue();
  return q ? q->NowPlayingList().ActiveIndex() : -1;
}

TRemoteEntry TPlayerRemotePlayback::Entry(int AIndex) const
{
  // With no queue, or no entry for the index, the caller gets a default TRemoteEntry. The range of
  // AIndex is not tested here.
  TPLSDataModule *q = Queue();
  const TPLSEntryItem *e = q ? q->NowPlayingList().GetEntry(AIndex) : nullptr;
  if (!e)
    return {};
  return {e->Artist, e->Title, e->Filename, e->IndexID, int(e->Length), e->Rating};
}

void TPlayerRemotePlayback::PlayItem(int AIndex)
{
  // The caller's index may be older than the queue, so one that no longer fits is ignored.
  if (TPLSDataModule *q = Queue(); q && AIndex >= 0 && AIndex < q->NowPlayingList().EntryCount())
    q->PlayEntry(AIndex);
}

void TPlayerRemotePlayback::AddFile(const QString &AFilename, bool APlay)
{
  TPLSDataModule *q = Queue();
  if (!q)
    return;
  TNowPlayingList &list = q->NowPlayingList();
  list.AddEntry(q->DetailIDForFile(AFilename), AFilename, 0, QString(), paths::NameOf(AFilename), 0, -1, QString(),
                QString(), 0, 0, 0, QString(), QString());
  // Counts on AddEntry having appended: with three entries before, the new one has index 3 and
  // that index plays.
  if (APlay)
    q->PlayEntry(list.EntryCount() - 1);
}

// Takes effect for all instances at once; null brings back the plain queue moves.
void TPlayerRemotePlayback::SetCommands(TPlayerCommands *ACommands) { gCommands = ACommands; }

// The bool that the command returns is dropped, so a remote caller does not learn that a rating
// was refused.
void TPlayerRemotePlayback::RateActiveSong(int ALevel)
{
  if (gCommands)
    gCommands->RateActiveSong(ALevel);
}

void TPlayerRemotePlayback::SetActiveSongGenre(const QString &AGenre)
{
  if (gCommands)
    gCommands->SetActiveSongGenre(AGenre);
}

void TPlayerRemotePlayback::SetActiveSongQuality(int ALevel)
{
  if (gCommands)
    gCommands->SetActiveSongQuality(ALevel);
}

void TPlayerRemotePlayback::SetActiveSongPopularity(int ALevel)
{
  if (gCommands)
    gCommands->SetActiveSongPopularity(ALevel);
}

TRemoteNowPlaying TPlayerRemotePlayback::NowPlaying() const
{
  TRemoteNowPlaying m;
  // The now-playing metadata, once the loader has read the playing file; until then the active entry's record.
  const TNowPlayingMetaData &d = TNowPlayingMetaDataManager::GetInstance().Data();
  // The paths are compared because the manager's data can still describe the previous track just
  // after a change.
  if (!d.Empty && !d.ActiveFile.isEmpty() && d.ActiveFile == ActiveFile()) {
    m.Title = d.Title;
    m.Artist = d.Artist;
    m.Album = d.Album;
    m.Genre = d.Genre;
    m.Comment = d.Comment;
    m.Composer = d.Composer;
    m.Lyricist = d.Lyricist;
    m.Publisher = d.Publisher;
    m.Conductor = d.Conductor;
    m.Producer = d.Producer;
    m.Copyright = d.Copyright;
    m.Lyrics = d.Lyrics;
    // The release year wins; without one the recording year is used, and a negative value becomes
    // 0. Release year 0 and recording year 1998 give 1998.
    m.Year = d.ReleaseYear > 0 ? d.ReleaseYear : std::max(0, d.RecordingYear);
    m.Track = std::max(0, d.CurrentTrack);
    m.Length = int(d.OrgDuration);
    m.Rating = d.Rating;
    m.Bitrate = d.Bitrate;
    m.SampleRate = d.Frequency;
    m.Channels = d.Channels;
    m.DatabaseID = d.DatabaseID;
    m.PictureFile = Glo()->Session()->APICNowPlayingPicture();
    return m;
  }
  // Entry carries no album, genre, year or database id, so the same queue item is read again below
  // for those. Fields such as bitrate and lyrics keep their defaults on this path.
  const TRemoteEntry e = Entry(ActiveIndex());
  m.Title = e.Title;
  m.Artist = e.Artist;
  m.Length = e.Length;
  m.Rating = e.Rating;
  if (TPLSDataModule *q = Queue())
    if (const TPLSEntryItem *item = q->NowPlayingList().GetEntry(ActiveIndex())) {
      m.Album = item->Album;
      m.Genre = item->Genre;
      m.Year = item->ReleaseYear;
      m.DatabaseID = item->DatabaseID;
    }
  return m;
}

bool TPlayerRemotePlayback::PlayingFileHasAlbum() const
{
  return PlayingAlbumID() != -1;
}

void TPlayerRemotePlayback::ApplyCover(const QString &AFilename)
{
  // The id is read once, so the test and the update concern the same album. An empty file name
  // changes nothing; it does not remove the cover.
  const int album = PlayingAlbumID();
  if (album != -1 && !AFilename.isEmpty())
    AddUpdatePlayingAlbumCover(album, AFilename, true);
}

} // namespace tavrin
