/*
 * Turns requests from other views into changes of one data module's queue. The module is looked up
 * anew in each call, and without one the adding calls return -1 and the others do nothing. Adding
 * tracks by ID ends with a notification that refreshes the queue's views, whether or not an entry
 * went in.
 */
#include "playlists/PlayQueueContext.h"

#include "core/events/TavrinBaseEventManager.h"
#include "foundation/Paths.h"
#include "services/player/AbstractPlayer.h"
#include "services/playlists/NowPlayingList.h"
#include "services/playlists/PLSDataModule.h"

namespace tavrin {

int TPlayQueueContext::EntryCount() const
{
  TPLSDataModule *queue = FQueue ? FQueue() : nullptr;
  return queue ? queue->NowPlayingList().EntryCount() : 0;
}

int TPlayQueueContext::EnqueueTracks(const QList<int> &AIDs, TEnqueuePlace APlace, bool AClearFirst)
{
  TPLSDataModule *queue = FQueue ? FQueue() : nullptr;
  if (!queue || AIDs.empty())
    return -1;
  if (AClearFirst)
    queue->ClearNowPlaying();
  // Counted after the clearing, so that the index fits the queue as it now is. Last with 12
  // entries gives 11, the entry to insert after; Last on an empty queue gives -1, the same value
  // as the other places.
  const int at = APlace == TEnqueuePlace::Last ? queue->NowPlayingList().EntryCount() - 1 : -1;
  const int first = queue->InsertItemsAfterItemByIDLIst(AIDs, at, -1);
  // A negative index means that nothing went in, and then the active entry is left alone.
  if (APlace == TEnqueuePlace::AndPlay && first >= 0) {
    queue->NowPlayingList().SetActiveIndex(first);
    queue->PlayActiveEntry(false);
  }
  BrowserEventManager().CastNotification(plRefreshNowPlayingUI, -1);
  return first;
}

int TPlayQueueContext::InsertTracksAfter(const QList<int> &AIDs, int AIndex)
{
  TPLSDataModule *queue = FQueue ? FQueue() : nullptr;
  if (!queue || AIDs.empty())
    return -1;
  const int first = queue->InsertItemsAfterItemByIDLIst(AIDs, AIndex, -1);
  BrowserEventManager().CastNotification(plRefreshNowPlayingUI, -1);
  return first;
}

int TPlayQueueContext::EnqueueFiles(const QStringList &AFiles, const QString &AActiveFilename, TEnqueuePlace APlace)
{
  return FFiles && !AFiles.isEmpty() ? FFiles(AFiles, AActiveFilename, APlace) : -1;
}

int TPlayQueueContext::EnqueueStatement(const TSQLCondition &ACondition, const QString &AOrderBy,
                                        const TQueryContentLimiter &ALimiter, bool ANext)
{
  TPLSDataModule *queue = FQueue ? FQueue() : nullptr;
  if (!queue)
    return -1;
  // The order clause is appended last, as SQL wants it behind the conditions.
  TSQLCondition statement = queue->TrackSelect(ACondition);
  statement += AOrderBy;
  return queue->TransferPlaylistToNowPlayingBySQL(statement, ALimiter, ANext);
}

void TPlayQueueContext::Clear()
{
  if (TPLSDataModule *queue = FQueue ? FQueue() : nullptr)
    queue->ClearNowPlaying();
}

void TPlayQueueContext::PlayEntry(int AIndex)
{
  if (TPLSDataModule *queue = FQueue ? FQueue() : nullptr) {
    queue->NowPlayingList().SetActiveIndex(AIndex);
    queue->PlayActiveEntry(false);
  }
}

void TPlayQueueContext::PlayFileNow(const QString &AFilename)
{
  TPLSDataModule *queue = FQueue ? FQueue() : nullptr;
  if (TAbstractPlayer *player = queue ? queue->Player() : nullptr; player && !AFilename.isEmpty())
    player->PlayNoEnqueue(AFilename);
}

void TPlayQueueContext::MoveEntries(const QString &AFolder, const QString &ANewFolder)
{
  TPLSDataModule *queue = FQueue ? FQueue() : nullptr;
  if (!queue)
    return;
  TNowPlayingList &list = queue->NowPlayingList();
  // Changes the paths held in the queue and nothing on disk. Entries for which Rebase gives no
  // path keep theirs, and the order and the active index stay as they are.
  for (int i = 0; i < list.EntryCount(); ++i)
    if (TPLSEntryItem *entry = list.GetEntry(i))
      if (const std::optional<QString> moved = paths::Rebase(entry->Filename, AFolder, ANewFolder))
        entry->Filename = *moved;
}

} // namespace tavrin
