#pragma once

// The services the composition root makes once and hands to what needs them, typed as they are made.

namespace tavrin {

class TAutomationServer;
class TCurrentPlayer;
class TPLSDataModule;

// The program's current player, kept by the player panel's manager.
TCurrentPlayer &ProgramPlayer();
// The play queue's data module the global object holds once the database is open; null before.
TPLSDataModule *ProgramQueue();
// The module the service factory made for the global object.
void KeepProgramQueue(TPLSDataModule *AQueue);
// The automation objects of the program, which the session bus publishes once the program owns its name.
TAutomationServer &ProgramAutomation();

} // namespace tavrin
