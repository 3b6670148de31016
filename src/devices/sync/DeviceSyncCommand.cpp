/*
 * Ties the synchronisation command to its window: a click is turned down with a message while a
 * synchronisation runs and dropped when the command is not allowed, else the window opens.
 */
#include "devices/sync/DeviceSyncCommand.h"

#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "shell/commands/ActionDataModule.h"
#include "ui/forms/MessageBoxes.h"

#include <QPointer>

namespace tavrin {

void InstallDeviceSyncCommand(TActionDataModule &AActions, TDeviceSyncServices AServices)
{
  if (!AServices.Jobs)
    AServices.Jobs = &AActions.DeviceCopyJobs();
  // The handler keeps the module weakly and the services by copy, so it can find out that the
  // module has gone.
  const QPointer<TActionDataModule> actions(&AActions);
  AActions.SetHandler(AActions.DeviceSyncAction, [actions, AServices] {
    if (!actions)
      return;
    if (TTavrinSession::GetInstance()->DeviceSyncRunning()) {
      const QString text = TTavrinTranslationEngine::GetInstance().DeviceSyncString(35);
      MessageDlg(text.isEmpty()
                     ? QStringLiteral("Your device is being synchronised. Please wait until that job has ended.")
                     : text,
                 mtError, QMessageBox::Ok);
      return;
    }
    if (!actions->CommandAllowed(false))
      return;
    TDeviceSyncForm2008::DeviceSync(AServices, actions->Owner());
  });
}

} // namespace tavrin
