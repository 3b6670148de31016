#pragma once

// "Add Files To Library": the user checks folders in the folder tree (or types one folder), chooses the file
// types and the target volume, and gets back the folders to scan with that volume. OK is refused while nothing
// is checked or a checked folder belongs to another volume that has tracks there.
//
// The dialog is window-modal and runs no event loop of its own: AddFilesToDatabase opens it and calls back when
// it closes.

#include "core/files/FileVolumeList.h"
#include "shell/library/VolumePicker.h"
#include "ui/forms/UIBaseForm.h"

#include <functional>

class QAction;
class QLineEdit;
class QLabel;
class QPushButton;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavrin {

class TCheckableFolderModel;
class TManagementDataModule;
class TTavrinDataModule;

class TAddFilesDialogForm : public TUIBaseForm
{
public:
  // The volume picker of database administration: given the library to preselect, it calls back with the
  // chosen volume (-1 for none). Registered by that subsystem; without it "Select..." says it is not there yet.
  using TSelectVolume = tavrin::TSelectVolume;
  static void SetSelectVolume(TSelectVolume APicker) { tavrin::SetSelectVolume(std::move(APicker)); }
  // The settings dialog at a page; without it "Options" says it is not there yet.
  using TShowSettings = std::function<void(int APage)>;
  static void SetShowSettings(TShowSettings AShow);

  using TDone = std::function<void(bool AAccepted, const TFileVolumeList &AResult)>;
  // Opens the dialog; on OK it saves the file types, records the chosen folders for the volume and hands back the
  // folders (ADone(true, ...)); otherwise ADone(false, empty list). Answers the dialog, which deletes itself
  // after closing.
  static TAddFilesDialogForm *AddFilesToDatabase(TTavrinDataModule &ADataModule, TManagementDataModule &AManagement,
                                                 const QString &APreselectedFolder, QWidget *AOwner, TDone ADone);

  TAddFilesDialogForm(TTavrinDataModule &ADataModule, TManagementDataModule &AManagement, QWidget *owner = nullptr);
  ~TAddFilesDialogForm() override;

  // Checks the folder, shows it in the tree and applies the check rules.
  void SetPreselectedFolder(const QString &AFolder);
  void GetResult(TFileVolumeList &AResult) const;
  void SaveFiletypes() const;
  void UpdateVolumePathsFromSelection() const;
  // The checks of OK: true when the dialog may close.
  bool CanCloseWithOK();
  int SelectedVolID() const { return FSelectedVolID; }
  void SetSelectedVolID(int AVolID);

  TCheckableFolderModel *FolderModel() const { return FFolders; }
  QTreeView *VET() const { return FVET; }
  QTreeWidget *VST() const { return FVST; }
  QWidget *TypesPanel() const { return FTypesPanel; }
  QWidget *ToolbarEmbedPanel() const { return FToolbarEmbedPanel; }
  QLabel *SelectedLibVolLabel() const { return FSelectedLibVolLabel; }
  QLineEdit *AdvAddEdit() const { return FAdvAddEdit; }
  QPushButton *OKButton() const { return FOKButton; }
  QPushButton *CancelButton() const { return FCancelButton; }
  QPushButton *SelectVolumeButton() const { return FSelectButton; }
  QPushButton *OptionsButton() const { return FOptionsButton; }
  QPushButton *AdvancedButton() const { return FAdvancedButton; }
  QAction *SelectAllAction() const { return FSelectAll; }
  QAction *ClearSelectionAction() const { return FClearSelection; }

  void done(int r) override;

private:
  void FillFileTypes();
  void ToggleAdvanced();
  void ValidateSelectedVolume();
  void ShowSelectedVolume();
  void SelectVolumeClick();
  void ReadExistingRoots();
  // The folder's target volume and whether the folder may be used with the selected volume.
  int CheckFolderAgainstVolumes(const QString &AFolder, bool &AUsable);
  // Empty when no folder conflicts, else the message to show.
  QString CheckVolumeConflicts();
  // The custom folder when it names an existing folder (absolute path), else empty.
  QString CustomFolder() const;

  TTavrinDataModule &FDM;
  TManagementDataModule &FMM;
  TFileVolumeList FExistingRoots;
  int FSelectedVolID = -1;
  bool FAdvancedMode = false;

  TCheckableFolderModel *FFolders;
  QTreeView *FVET;
  QWidget *FTypesPanel, *FToolbarEmbedPanel, *FAdvAddPanel;
  QTreeWidget *FVST;
  QLabel *FSelectedLibVolLabel;
  QLineEdit *FAdvAddEdit;
  QPushButton *FOKButton, *FCancelButton, *FSelectButton, *FOptionsButton, *FAdvancedButton;
  QAction *FSelectAll, *FClearSelection, *FOptionsAction;
};

} // namespace tavrin
