#include "tagtools/rename/ui/RenameWizardCommand.h"

#include "tagtools/rename/ui/RenameWizardForm.h"

#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseConnection.h"
#include "foundation/Journal.h"
#include "shell/commands/ActionDataModule.h"
#include "tracklists/selection/SelectionManager.h"
#include "ui/forms/SaveWizardTemplateDialogForm.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QPointer>

namespace tavrin {

namespace {

// The first template there is; on a first start the default one is written.
QString FirstRenameTemplate()
{
  QStringList descriptions, files;
  const QString folder = Glo()->GetFileRenameWizardTemplatePath();
  TSaveWizardTemplateDialogForm::GetTemplateNames(ttFRW, descriptions, files, folder);
  if (!files.isEmpty())
    return files.first();
  const QString file = folder + QStringLiteral("Artist, Album, Track and Title.xml");
  try {
    TFRW_TemplateHandling::CreateDefaultFile(file, QString());
  } catch (const Exception &e) {
    AddToLog(QStringLiteral("The default rename template could not be written: ") + e.Message(), elWarning);
  }
  return file;
}

} // namespace

void InstallRenameWizardCommand(TActionDataModule &AActions)
{
  const QPointer<TActionDataModule> actions(&AActions);
  AActions.SetHandler(AActions.actFRWizard, [actions] {
    // Not while a job of the library runs: its files must stay where it expects them.
    if (!actions || !actions->CommandAllowed(false) || TTavrinSession::GetInstance()->AddingFiles())
      return;
    std::vector<TRenameWizardFile> files;
    if (!TSelectionManager::GetInstance().CheckMissingFiles(false, false, [&files](const QString &AFile, int32_t AID) {
          files.push_back({AFile, AID, std::nullopt});
          return true;
        }))
      return;
    OpenRenameWizard(std::move(files));
  });
}

bool OpenRenameWizard(std::vector<TRenameWizardFile> AFiles)
{
  if (AFiles.empty() || TTavrinSession::GetInstance()->AddingFiles())
    return false;
  TTavrinSession::GetInstance()->SetToolActive(true);
  TNewFRWForm *form = TNewFRWForm::ShowFRW(QApplication::activeWindow(), std::move(AFiles), FirstRenameTemplate(),
                                           [](bool, bool) { TTavrinSession::GetInstance()->SetToolActive(false); });
  form->SetConnectParams(TDatabaseConnection::ActiveConnectionParams());
  QObject::connect(form, &QDialog::rejected, form, [] { TTavrinSession::GetInstance()->SetToolActive(false); });
  return true;
}

} // namespace tavrin
