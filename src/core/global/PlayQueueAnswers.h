#pragma once

#include <QString>

namespace tavrin {

// What the player asks of the play queue. The playlist subsystem implements it and registers it with the
// global object; until then the global object answers with nothing.
class IPlayQueueAnswers
{
public:
  virtual ~IPlayQueueAnswers() = default;
  // The file of the next (previous) playable entry; empty at the end of the queue.
  virtual QString GetNextFilename() = 0;
  virtual QString GetPreviousFilename() = 0;
  // The file could not be loaded: its entries are marked missing so that the queue passes them over.
  virtual void MarkFileMissing(const QString &AFilename) = 0;
};

} // namespace tavrin
