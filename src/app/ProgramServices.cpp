#include "app/ProgramServices.h"

#include "core/global/Z9Global.h"
#include "services/player/CurrentPlayer.h"
#include "services/playlists/PLSDataModule.h"
#include "services/remote/automation/AutomationServer.h"

namespace tavrin {

namespace {

TPLSDataModule *&KeptProgramQueue()
{
  static TPLSDataModule *queue = nullptr;
  return queue;
}

} // namespace

TCurrentPlayer &ProgramPlayer()
{
  static TCurrentPlayer player;
  return player;
}

TPLSDataModule *ProgramQueue()
{
  // Only while the global object still holds the module that was made: it frees it at the end.
  TPLSDataModule *queue = KeptProgramQueue();
  return queue && static_cast<IPLSDataModule *>(queue) == Glo()->PLSDM() ? queue : nullptr;
}

void KeepProgramQueue(TPLSDataModule *AQueue) { KeptProgramQueue() = AQueue; }

TAutomationServer &ProgramAutomation()
{
  static TAutomationServer server;
  return server;
}

} // namespace tavrin
