#pragma once

#include "browser/explorer/ExplorerNodeCommands.h"

#include <functional>

namespace tavrin {

class TPLSDataModule;

// The music explorer's node commands fill the play queue of this data module (looked up at each command; none:
// nothing is added).
class TExplorerPlayQueue : public IExplorerPlayQueue
{
public:
  explicit TExplorerPlayQueue(std::function<TPLSDataModule *()> AQueue) : FQueue(std::move(AQueue)) {}
  void Clear() override;
  int Transfer(const TSQLCondition &ACondition, const QString &AOrderBy, const TQueryContentLimiter &ALimiter,
               bool ANext) override;
  void PlayEntry(int AIndex) override;
  void MoveEntries(const QString &AFolder, const QString &ANewFolder) override;

private:
  std::function<TPLSDataModule *()> FQueue;
};

// Registers the program's play queue for the explorer.
void RegisterExplorerPlayQueue();

} // namespace tavrin
