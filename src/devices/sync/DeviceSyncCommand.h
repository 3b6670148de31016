#pragma once

// "Synchronize Device...": refused while a synchronisation runs, else the synchronisation window once the
// command is allowed (party mode).

#include "devices/sync/DeviceSyncForm.h"

namespace tavrin {

class TActionDataModule;

// AServices.Jobs may be left empty: the action list's copy jobs are taken.
void InstallDeviceSyncCommand(TActionDataModule &AActions, TDeviceSyncServices AServices);

} // namespace tavrin
