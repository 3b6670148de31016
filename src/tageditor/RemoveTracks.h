#pragma once

// Removing tracks from the library ("Recycle Bin (Remove)..."): the question, and the command of the database
// list's selection (the removal itself: libraryupdate/LibraryRemoval.h).

#include "libraryupdate/LibraryRemoval.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QStringList>

#include <functional>

class QRadioButton;

namespace tavrin {

class TActionDataModule;
class TManagementDataModule;

// The question before a removal: the files with the rows, or the rows alone.
class TRemoveItemsForm : public QDialog
{
public:
  // ACount: the selected items; AFromComputer: the first choice is preselected.
  TRemoveItemsForm(QWidget *AOwner, int ACount, bool AFromComputer);
  // Opened window-modal without a nested loop; AOnOK gets whether the files are kept.
  static TRemoveItemsForm *RemoveItems(QWidget *AOwner, int ACount, bool AFromComputer,
                                       std::function<void(bool AKeepFiles)> AOnOK);
  bool KeepFiles() const;
  QRadioButton *FromComputerButton() const { return FFromComputer; }
  QRadioButton *LibraryOnlyButton() const { return FLibraryOnly; }

private:
  QRadioButton *FFromComputer;
  QRadioButton *FLibraryOnly;
};

// Gives "Recycle Bin (Remove)..." its handler for the database list's selection (refused while files are added,
// the library is updated or a device is synchronised), and "Remove..." its handler for the active list's
// selection: the files there go to the trash and from the library, without a question (refused while a device is
// synchronised); "Remove..." of the delegation menu goes to the file browser's own removal while it is shown, else
// to "Recycle Bin (Remove)...". AModule: the library's rows go through it.
void InstallRemoveTracksCommand(TActionDataModule &AActions, TManagementDataModule *AModule);

} // namespace tavrin
