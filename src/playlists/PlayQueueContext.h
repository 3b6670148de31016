#pragma once

// The play queue as the other views' commands reach it through the shell: the album views' and browsers'
// tracks, the file browser's files and the music explorer's nodes go into the queue of one data module, and the
// player panel's playlist submenus are filled from its playlists.

#include "playlists/PanelPlaylistMenusFiller.h"
#include "shell/views/ViewContext.h"

#include <functional>

namespace tavrin {

class TPLSDataModule;

class TPlayQueueContext : public IPlayQueueContext
{
public:
  using TQueueSource = std::function<TPLSDataModule *()>;
  using TFilesEnqueue = std::function<int(const QStringList &, const QString &, TEnqueuePlace)>;

  // The queue is looked up at each call (none: nothing is added); AFiles puts the file browser's files in (none:
  // they are not added).
  explicit TPlayQueueContext(TQueueSource AQueue, TFilesEnqueue AFiles = {})
    : FQueue(std::move(AQueue)), FFiles(std::move(AFiles)), FPlaylistMenus(FQueue)
  {
  }

  int EntryCount() const override;
  int EnqueueTracks(const QList<int> &AIDs, TEnqueuePlace APlace, bool AClearFirst) override;
  int InsertTracksAfter(const QList<int> &AIDs, int AIndex) override;
  int EnqueueFiles(const QStringList &AFiles, const QString &AActiveFilename, TEnqueuePlace APlace) override;
  int EnqueueStatement(const TSQLCondition &ACondition, const QString &AOrderBy, const TQueryContentLimiter &ALimiter,
                       bool ANext) override;
  void Clear() override;
  void PlayEntry(int AIndex) override;
  void PlayFileNow(const QString &AFilename) override;
  void MoveEntries(const QString &AFolder, const QString &ANewFolder) override;
  IPanelPlaylistMenus *PanelPlaylistMenus() override { return &FPlaylistMenus; }

private:
  TQueueSource FQueue;
  TFilesEnqueue FFiles;
  TPanelPlaylistMenusFiller FPlaylistMenus;
};

} // namespace tavrin
