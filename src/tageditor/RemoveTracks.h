#pragma once

// Removing tracks from the library ("Recycle Bin (Remove)..."): the files go to the desktop's trash unless the
// user keeps them, and only then their rows; a file that cannot be moved to the trash keeps its row and is
// named. The albums and artists of the removed rows are brought up to date and rows nothing uses any more go.

#include <QDialog>
#include <QList>
#include <QPair>
#include <QStringList>

#include <functional>

class QRadioButton;

namespace tavrin {

class TAdoConnection;
class TActionDataModule;
class TManagementDataModule;

struct TRemoveTracksResult
{
  QList<int> Removed;      // rows deleted
  QStringList NotTrashed;  // files that could not be moved to the trash (their rows stay)
};

// ATracks: file and detail id. ATrash moves one file to the trash (none: the desktop's trash). Runs on the
// caller's thread on AConnection.
TRemoveTracksResult RemoveTracksFromLibrary(const QList<QPair<QString, int>> &ATracks, bool AKeepFiles,
                                            TManagementDataModule &AModule, TAdoConnection &AConnection,
                                            const std::function<bool(const QString &)> &ATrash = {});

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

// Gives "Recycle Bin (Remove)..." its handler for the database list's selection.
void InstallRemoveTracksCommand(TActionDataModule &AActions);

} // namespace tavrin
