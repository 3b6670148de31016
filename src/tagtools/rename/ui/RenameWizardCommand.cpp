#include "tagtools/rename/ui/RenameWizardCommand.h"

#include "viewkit/rename/FRWItemEditForms.h"
#include "tagtools/rename/ui/RenameWizardForm.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseConnection.h"
#include "foundation/Journal.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/ToolCommands.h"
#include "shell/commands/ToolWindows.h"
#include "tags/ToolFileList.h"
#include "viewkit/menus/DatabaseListMenus.h"
#include "viewkit/selection/SelectionManager.h"
#include "ui/forms/SaveWizardTemplateDialogForm.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>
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

// The template the window opens on: the one chosen last (also from a "Rename Files..." drop-down), else the
// first there is.
QString ActiveRenameTemplate()
{
  const QString last = Glo()->Reg()->RENW_LastTemplate();
  return QFileInfo(last).isFile() ? last : FirstRenameTemplate();
}

} // namespace

void InstallRenameWizardCommand(TActionDataModule &AActions)
{
  // The track lists' "Rename Files..." drop-downs: one item per rename template; the one chosen becomes the
  // active template, and the menu's command then opens the window on it.
  SetTrackListSubmenuFiller(QStringLiteral("FRWTBXSubmenuItem"), [](QMenu &AMenu) {
    QStringList descriptions, files;
    TSaveWizardTemplateDialogForm::GetTemplateNames(ttFRW, descriptions, files, Glo()->GetFileRenameWizardTemplatePath());
    for (int i = 0; i < files.size(); ++i) {
      QAction *item = AMenu.addAction(descriptions.value(i));
      item->setObjectName(QStringLiteral("RenameTemplateItem%1").arg(i));
      item->setToolTip(files[i]);
      item->setStatusTip(files[i]);
      QObject::connect(item, &QAction::triggered, item, [file = files[i]] { Glo()->Reg()->SetRENW_LastTemplate(file); });
    }
  });
  // The views with their own "Rename Files..." (the play queue) hand over their files and library ids.
  // The window stays open: it tells the view the files it renamed or moved when it closes.
  RegisterModelessToolWindow(QStringLiteral("FileRenameWizard"), [](const TToolWindowRequest &ARequest) {
    const QVariantList ids = ARequest.Argument.toList();
    std::vector<TRenameWizardFile> files;
    for (int i = 0; i < ARequest.Files.size(); ++i)
      if (QFileInfo(ARequest.Files[i]).isFile())
        files.push_back({ARequest.Files[i], i < ids.size() ? ids[i].toInt() : -1, std::nullopt});
    return OpenRenameWizard(std::move(files), ARequest.Owner ? ARequest.Owner->window() : nullptr, ARequest.Finished);
  });
  // One folder row of a rename template edited for another window (the device synchronisation's folder
  // structure), its fields coming and going as FolderRowToVariant gives them.
  RegisterModelessToolWindow(QStringLiteral("FolderRowEditor"), [](const TToolWindowRequest &ARequest) {
    auto *form = TFilerenameWizardEditForm::EditItem(ARequest.Owner, FolderRowFromVariant(ARequest.Argument), [ARequest](const TFRW_NodeInfo &AEdited) {
      if (ARequest.Answer)
        ARequest.Answer(FolderRowToVariant(AEdited));
    });
    if (ARequest.Finished)
      QObject::connect(form, &QDialog::finished, form,
                       [finished = ARequest.Finished](int AResult) { finished(AResult == QDialog::Accepted, TToolFileList()); });
    return true;
  });
  const QPointer<TActionDataModule> actions(&AActions);
  AActions.SetHandler(AActions.actFRWizard, [actions] {
    // Not while a job of the library runs: its files must stay where it expects them.
    if (!actions || !actions->CommandAllowed(false) || ToolCommandTakenByView(QStringLiteral("actFRWizard")) ||
        TTavrinSession::GetInstance()->AddingFiles())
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

bool OpenRenameWizard(std::vector<TRenameWizardFile> AFiles, QWidget *AOwner, TToolWindowFinished AFinished)
{
  if (AFiles.empty() || TTavrinSession::GetInstance()->AddingFiles())
    return false;
  TTavrinSession::GetInstance()->SetToolActive(true);
  auto shown = std::make_shared<QPointer<TNewFRWForm>>();
  TNewFRWForm *form = TNewFRWForm::ShowFRW(
      AOwner ? AOwner : QApplication::activeWindow(), std::move(AFiles), ActiveRenameTemplate(),
      [shown, AFinished](bool ARenamed, bool) {
        TTavrinSession::GetInstance()->SetToolActive(false);
        if (!AFinished)
          return;
        // The run's files: where each was and is, and whether it got there.
        TToolFileList files;
        if (*shown)
          for (const TRenameJobItem &item : (*shown)->RunItems()) {
            files.AddFileEx(item.OldPath, item.NewPath, QString(), item.DetailID, item.Modified, item.Modified, false);
            files.SetNewVolumeID(files.Count() - 1, item.NewVolumeID);
            files.SetNewVolumeName(files.Count() - 1, item.NewVolumeName);
          }
        AFinished(ARenamed, files);
      });
  *shown = form;
  form->SetConnectParams(TDatabaseConnection::ActiveConnectionParams());
  QObject::connect(form, &QDialog::rejected, form, [AFinished] {
    TTavrinSession::GetInstance()->SetToolActive(false);
    if (AFinished)
      AFinished(false, TToolFileList());
  });
  return true;
}

} // namespace tavrin
