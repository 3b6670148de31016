#include "tageditor/RemoveTracks.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseConnection.h"
#include "database/SQLIdLists.h"
#include "database/TavrinDataModule.h"
#include "database/cache/SQLDetailIDCache.h"
#include "foundation/IntegerList.h"
#include "foundation/Journal.h"
#include "libraryupdate/ManagementDataModule.h"
#include "platform/shell/Shell.h"
#include "shell/commands/ActionDataModule.h"
#include "tageditor/TagFieldCommand.h"
#include "tracklists/selection/SelectionManager.h"
#include "tags/ToolFileList.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tavrin {

TRemoveItemsForm::TRemoveItemsForm(QWidget *AOwner, int ACount, bool AFromComputer) : QDialog(AOwner)
{
  setObjectName(QStringLiteral("RemoveItemsForm"));
  setWindowTitle(QStringLiteral("Remove"));
  auto *layout = new QVBoxLayout(this);
  auto *label = new QLabel(FillTemplate(Glo()->TM()->MiscString(67), {QString::number(ACount)}), this);
  label->setObjectName(QStringLiteral("QuestionLabel"));
  layout->addWidget(label);
  FFromComputer = new QRadioButton(QStringLiteral("Remove items from the library and from the computer"), this);
  FFromComputer->setObjectName(QStringLiteral("FromComputerRadioButton"));
  FLibraryOnly = new QRadioButton(QStringLiteral("Remove items from library only"), this);
  FLibraryOnly->setObjectName(QStringLiteral("LibraryOnlyRadioButton"));
  (AFromComputer ? FFromComputer : FLibraryOnly)->setChecked(true);
  layout->addWidget(FFromComputer);
  layout->addWidget(FLibraryOnly);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

bool TRemoveItemsForm::KeepFiles() const { return FLibraryOnly->isChecked(); }

TRemoveItemsForm *TRemoveItemsForm::RemoveItems(QWidget *AOwner, int ACount, bool AFromComputer,
                                                std::function<void(bool)> AOnOK)
{
  auto *form = new TRemoveItemsForm(AOwner, ACount, AFromComputer);
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->setWindowModality(Qt::WindowModal);
  connect(form, &QDialog::accepted, form, [form, AOnOK] {
    if (AOnOK)
      AOnOK(form->KeepFiles());
  });
  form->open();
  return form;
}

void InstallRemoveTracksCommand(TActionDataModule &AActions)
{
  const QPointer<TActionDataModule> actions(&AActions);
  AActions.SetHandler(AActions.RecycleBinListviewAction, [actions] {
    if (!actions || !actions->CommandAllowed(false))
      return;
    const QList<QPair<QString, int>> tracks = SelectedTracks();
    const bool hard = actions->HardDelete;
    actions->HardDelete = false;
    if (tracks.isEmpty())
      return;
    TRemoveItemsForm::RemoveItems(QApplication::activeWindow(), int(tracks.size()), hard, [tracks](bool AKeepFiles) {
      auto *module = dynamic_cast<TManagementDataModule *>(Glo()->MMDM());
      if (!module)
        return;
      StartDirectRun(
          [tracks, AKeepFiles, module](const TTagUpdateContext &AContext) {
            TTagUpdateResult result;
            if (!AContext.Connection)
              return result;
            const TRemoveTracksResult removed =
                RemoveTracksFromLibrary(tracks, AKeepFiles, *module, *AContext.Connection);
            for (const QString &f : removed.NotTrashed)
              result.Files.append({f, TTagFileOutcome::Failed,
                                   QStringLiteral("could not be moved to the trash; it stays in the library")});
            return result;
          },
          int(tracks.size()), module, [] {
            // Track lists read fresh ids afterwards.
            TSQLDetailIDCacheClass::GetInstance().RemoveItems({});
            BrowserEventManager().CastNotification(dvgUpdateSummary, -1);
          });
    });
  });
}

} // namespace tavrin
