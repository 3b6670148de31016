/*
 * Wires two actions to the category commands and passes them the IDs of the tracks selected when
 * the action fires. The handlers watch the action module through a QPointer and ask for the data
 * module at each call, so a missing module makes the command do nothing.
 */
#include "app/CategoryActions.h"

#include "browser/explorer/CategoryCommands.h"
#include "core/global/Z9Global.h"
#include "shell/commands/ActionDataModule.h"
#include "tageditor/TagFieldCommand.h"

#include <QApplication>
#include <QPointer>

namespace tavrin {

namespace {

QList<int> SelectedTrackIDs()
{
  QList<int> ids;
  // Entries with a negative ID are left out, so the list can be shorter than the selection, or
  // empty.
  for (const auto &[file, id] : SelectedTracks())
    if (id >= 0)
      ids << id;
  return ids;
}

} // namespace

void InstallCategoryActions(TActionDataModule &AActions, std::function<TTavrinDataModule *()> ADataModule)
{
  const QPointer<TActionDataModule> actions(&AActions);
  AActions.SetHandler(AActions.AddToCategoryAction, [actions, ADataModule] {
    if (!actions || !actions->CommandAllowed(false))
      return;
    if (TTavrinDataModule *data = ADataModule ? ADataModule() : nullptr)
      TCategoryCommands::AddToCategory(*data, QApplication::activeWindow(), SelectedTrackIDs());
  });
  AActions.SetHandler(AActions.RemoveFromCategoryAction, [actions, ADataModule] {
    if (!actions || !actions->CommandAllowed(false))
      return;
    if (TTavrinDataModule *data = ADataModule ? ADataModule() : nullptr)
      TCategoryCommands::RemoveFromCategory(*data, QApplication::activeWindow(), Glo()->GetSelectedCategoryID(),
                                            SelectedTrackIDs());
  });
}

} // namespace tavrin
