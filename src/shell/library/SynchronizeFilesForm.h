#pragma once

// The "Update Library" dialog: the library folders to bring in step with the disk (a lazily loaded tree with
// three-state check boxes), the file types to look for and the options of the run. The same dialog picks
// folders for the settings dialog and one folder for the remap-path dialog.

#include "core/files/FileVolumeList.h"
#include "ui/forms/UIBaseForm.h"

#include <functional>

class QCheckBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace tavrin {

class TAdoConnection;
class TRegTavrin;

class TSynchronizeFilesForm : public TUIBaseForm
{
public:
  // ACon: the connection the folder tree is read on (the main one); AReg: where the types and options are kept.
  TSynchronizeFilesForm(QWidget *AOwner, TAdoConnection &ACon, TRegTavrin &AReg);

  // Opens the dialog (window-modal, without a nested event loop). AResult brings folders to check; ADone hears
  // whether OK was pressed and the chosen folders (empty on Cancel). The dialog deletes itself when closed.
  static TSynchronizeFilesForm *SynchronizeFiles(QWidget *AOwner, TAdoConnection &ACon, TRegTavrin &AReg,
                                                 const TFileVolumeList &AResult, bool ASelectFolderMode,
                                                 bool ASelectSingleFolder,
                                                 std::function<void(bool, const TFileVolumeList &)> ADone);
  // What "Options" opens: the settings dialog on that page. Registered by the shell.
  static void SetShowSettings(std::function<void(int APage)> AShow);

  void GetResult(TFileVolumeList &AResult);
  void GetSingleResult(TFileVolumeList &AResult);
  void SetSelectFolderMode(bool AChangeCaption);
  void SetSelectSingleFolderMode();
  void PopulateFromList(const TFileVolumeList &AList);
  void SaveFiletypes();
  void AdvancedButtonClick();
  void SelectAllPaths(bool ACheck);
  void SelectAllTypes(bool ACheck);

  QTreeWidget *VST() const { return FVST; }
  QTreeWidget *VSTTypes() const { return FVSTTypes; }
  QWidget *TypesPanel() const { return FTypesPanel; }
  QWidget *OptionsPanel() const { return FOptionsPanel; }
  QCheckBox *RemoveUnavailableFilesCheckBox() const { return FRemoveUnavailable; }
  QCheckBox *AddPicturesCheckBox() const { return FAddPictures; }
  QCheckBox *AddPicsFromTagsCheckBox() const { return FAddPicsFromTags; }
  QCheckBox *ForceSyncCheckBox() const { return FForceSync; }
  QPushButton *OKButton() const { return FOKButton; }
  QPushButton *CancelButton() const { return FCancelButton; }
  QPushButton *AdvancedButton() const { return FAdvancedButton; }
  // The node of a folder (loading the levels on the way), nullptr when there is none.
  QTreeWidgetItem *FindNode(const QString &APath);
  // A node's folder without a trailing "/".
  static QString NodePath(const QTreeWidgetItem *ANode);

private:
  void FillFolderTree();
  void FillTypeList();
  void LoadChildren(QTreeWidgetItem *ANode);
  void StoreOptions();

  TAdoConnection &FCon;
  TRegTavrin &FReg;
  QTreeWidget *FVST;
  QTreeWidget *FVSTTypes;
  QWidget *FTypesPanel;
  QWidget *FOptionsPanel;
  QCheckBox *FRemoveUnavailable, *FAddPictures, *FAddPicsFromTags, *FForceSync;
  QPushButton *FOKButton, *FCancelButton, *FAdvancedButton, *FSettingsButton;
  bool FAdvancedMode = false;
  bool FSingleMode = false;
  std::function<void(bool, const TFileVolumeList &)> FDone;
};

} // namespace tavrin
