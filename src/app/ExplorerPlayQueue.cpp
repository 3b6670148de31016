/*
 * Lets the explorer's node commands fill and play the program's queue. The queue is looked up
 * afresh in each method through the stored function, so it may come into being after registration;
 * while there is none, the commands do nothing.
 */
#include "app/ExplorerPlayQueue.h"

#include "app/ProgramServices.h"

#include "core/global/Z9Global.h"
#include "foundation/Paths.h"
#include "services/playlists/NowPlayingList.h"
#include "services/playlists/PLSDataModule.h"

namespace tavrin {

void TExplorerPlayQueue::Clear()
{
  if (TPLSDataModule *queue = FQueue())
    queue->ClearNowPlaying();
}

int TExplorerPlayQueue::Transfer(const TSQLCondition &ACondition, const QString &AOrderBy,
                                 const TQueryContentLimiter &ALimiter, bool ANext)
{
  TPLSDataModule *queue = FQueue();
  if (!queue)
    return -1;
  // The sort order is appended last because it has to follow the complete SELECT with its
  // conditions. Without a queue the method has already answered -1.
  TSQLCondition statement = queue->TrackSelect(ACondition);
  statement += AOrderBy;
  return queue->TransferPlaylistToNowPlayingBySQL(statement, ALimiter, ANext);
}

void TExplorerPlayQueue::PlayEntry(int AIndex)
{
  if (TPLSDataModule *queue = FQueue()) {
    queue->NowPlayingList().SetActiveIndex(AIndex);
    queue->PlayActiveEntry(false);
  }
}

void TExplorerPlayQueue::MoveEntries(const QString &AFolder, const QString &ANewFolder)
{
  TPLSDataModule *queue = FQueue();
  if (!queue)
    return;
  TNowPlayingList &list = queue->NowPlayingList();
  // Entries for which Rebase() gives no value keep their file name; just the name changes, so
  // order and active entry stay.
  for (int i = 0; i < list.EntryCount(); ++i)
    if (TPLSEntryItem *entry = list.GetEntry(i))
      if (const std::optional<QString> moved = paths::Rebase(entry->Filename, AFolder, ANewFolder))
        entry->Filename = *moved;
}

void RegisterExplorerPlayQueue()
{
  TExplorerNodeCommands::SetPlayQueue(std::make_shared<TExplorerPlayQueue>(
      [] { return ProgramQueue(); }));
}

} // namespace tavrin
