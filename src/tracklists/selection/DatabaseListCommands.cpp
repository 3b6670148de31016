#include "tracklists/selection/DatabaseListCommands.h"

#include "database/VTManager.h"
#include "tracklists/database/DatabaseBrowserFileListView.h"
#include "viewkit/columns/ColumnChooserForm.h"
#include "tracklists/dialogs/FileListSortForm.h"
#include "viewkit/selection/SelectionManager.h"

#include <QApplication>
#include <QHeaderView>
#include <QTreeView>

namespace tavrin {

namespace {

// "Change Columns" over the database list's template, opened without a nested event loop: on OK the columns
// chosen are written to the template the dialog shows, which the list then takes.
void ListCommandsChooseColumns(const QString &AFile, std::function<void(const QString &)> ADone)
{
  TSelectColumnsDialogBaseForm *dialog =
      TSelectColumnsDialogBaseForm::CreateWithFilename(QApplication::activeWindow(), cttDBE, AFile);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(dialog, &QDialog::finished, dialog, [dialog, ADone = std::move(ADone)](int AResult) {
    if (AResult != QDialog::Accepted)
      return;
    dialog->SaveColumnTemplate(dialog->Description());
    ADone(dialog->ColumnsFilename());
  });
  dialog->open();
}

TDatabaseListCommands::TColumnDialog &ListCommandsColumnDialog()
{
  static TDatabaseListCommands::TColumnDialog dialog = ListCommandsChooseColumns;
  return dialog;
}

// The database list whose tree the track-list manager serves, if that is the active tree.
TDatabaseBrowserFileListView *ListCommandsDatabaseView()
{
  return dynamic_cast<TDatabaseBrowserFileListView *>(TVTManager::GetInstance().ActiveTree());
}

} // namespace

void TDatabaseListCommands::SetColumnDialog(TColumnDialog ADialog)
{
  ListCommandsColumnDialog() = ADialog ? std::move(ADialog) : TColumnDialog(ListCommandsChooseColumns);
}

TDatabaseListCommands::TDatabaseListCommands(TSelectionManager *ASelection)
    : FSelection(ASelection ? *ASelection : TSelectionManager::GetInstance())
{
}

bool TDatabaseListCommands::HasItems() const { return FSelection.VisibleCount() > 0; }

bool TDatabaseListCommands::SelectAll()
{
  // Ogg, Musepack and WMA files are left out when the list asks before selecting; FLAC files are taken.
  if (!FSelection.SelectListViewItemsEx(true, false, false, false, true))
    return false;
  FSelection.SelectAll();
  return true;
}

bool TDatabaseListCommands::SelectNone()
{
  FSelection.SelectNone();
  return true;
}

bool TDatabaseListCommands::SelectInvert()
{
  FSelection.SelectInvert();
  return true;
}

bool TDatabaseListCommands::SelectUnavailable()
{
  FSelection.SelectAllUnavailable();
  return true;
}

void TDatabaseListCommands::MoveUp() { TVTManager::GetInstance().MoveSelectionUp(); }

void TDatabaseListCommands::MoveDown() { TVTManager::GetInstance().MoveSelectionDown(); }

void TDatabaseListCommands::AutoFitColumns()
{
  // Each shown column as wide as the rows in view need (the header's section too).
  auto *tree = qobject_cast<QTreeView *>(FSelection.VirtualStringTree());
  if (!tree || !tree->model())
    return;
  for (int column = 0; column < tree->model()->columnCount(); ++column)
    if (!tree->isColumnHidden(column) && tree->header()->sectionSize(column) > 0)
      tree->resizeColumnToContents(column);
}

void TDatabaseListCommands::ConfigureColumns(std::function<void(const QString &)> AStoreTemplate)
{
  TVTManager &manager = TVTManager::GetInstance();
  if (manager.ColumnsModified())
    manager.SaveColumns();
  ListCommandsColumnDialog()(manager.ColumnFilename(), [AStoreTemplate](const QString &AFile) {
    if (AStoreTemplate)
      AStoreTemplate(AFile);
    TVTManager::GetInstance().CreateColumnsFromFile(AFile);
  });
}

bool TDatabaseListCommands::InPlaylistMode() const { return TVTManager::GetInstance().InPlaylistMode(); }

void TDatabaseListCommands::ChangeSorting(std::function<void(bool)> ADone)
{
  TFileListSortForm::ChangeFileListSort(QApplication::activeWindow(), std::move(ADone));
}

void TDatabaseListCommands::ResortView()
{
  if (TDatabaseBrowserFileListView *view = ListCommandsDatabaseView())
    view->RereadTree();
  // Sorted again by the stored levels, no direction toggled.
  TVTManager::GetInstance().ResortTree();
}

} // namespace tavrin
