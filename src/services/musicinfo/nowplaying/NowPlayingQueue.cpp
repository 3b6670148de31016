/*
 * Copies the suggested or favourite tracks out of a page's data and inserts them as one block into
 * the playing list, then starts the first one if asked and announces the change.
 */
#include "services/musicinfo/nowplaying/NowPlayingQueue.h"

#include "core/events/TavrinBaseEventManager.h"
#include "services/playlists/NowPlayingList.h"
#include "services/playlists/PLSDataModule.h"

namespace tavrin {

std::vector<TNowPlayingTrack> TracksOf(const TExternalDataHolder &AHolder, bool ASuggested)
{
  std::vector<TNowPlayingTrack> tracks;
  const int count = ASuggested ? AHolder.SuggestedCount() : AHolder.FavouriteCount();
  tracks.reserve(size_t(count));
  for (int i = 0; i < count; ++i)
    tracks.push_back(ASuggested ? AHolder.GetSuggestedTrack(i) : AHolder.GetFavouriteTrack(i));
  return tracks;
}

int QueueNowPlayingTracks(TPLSDataModule &AQueue, const std::vector<TNowPlayingTrack> &ATracks,
                          TNowPlayingQueueMode AMode)
{
  TNowPlayingList &list = AQueue.NowPlayingList();
  const int active = list.ActiveIndex();
  // Without a valid active entry there is nothing to follow, so PlayNext and Next also go to the
  // end. With 5 entries and entry 2 active the block starts at 3; with active at -1 it starts at
  // 5.
  const bool atEnd = AMode == TNowPlayingQueueMode::End || active < 0 || active >= list.EntryCount();
  const int position = atEnd ? list.EntryCount() : active + 1;
  // Inserted from the last to the first, they follow the active entry in their own order.
  for (auto it = ATracks.rbegin(); it != ATracks.rend(); ++it)
    list.InsertEntry(position, it->DatabaseID, it->Filename, it->Length, it->Artist, it->Title, it->Rating, it->BPM,
                     it->Album, it->Genre, it->RelYear, it->RecYear, it->Popularity, it->Mood, it->Situation);
  if (AMode == TNowPlayingQueueMode::PlayNext && !ATracks.empty())
    AQueue.PlayEntry(position);
  BrowserEventManager().CastNotification(plNowPlayingChanged, -1);
  return position;
}

} // namespace tavrin
