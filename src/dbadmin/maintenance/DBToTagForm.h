#pragma once

// "Synchronize Library Data To Files": the library's folders with check boxes (loaded as they are opened) and
// three choices; OK collects the tracks of the ticked folders and prepares a tag cache for each from its row
// (TLibraryToTags), which "Synchronize Library To Files..." then hands to the background tag writer.

#include "database/DatabaseConnection.h"
#include "ui/forms/UIBaseForm.h"

class QCheckBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavrin {

class TActionDataModule;
class TAdoConnection;
class TManagementDataModule;
class TToolFileList;

class TDBToTagForm : public TUIBaseForm
{
  Q_OBJECT

public:
  // AConnection: the library's (the main) connection, of engine AEngine; AModule builds the caches.
  TDBToTagForm(QWidget *AOwner, TAdoConnection &AConnection, TDatabaseType AEngine, TManagementDataModule &AModule);
  // The three choices are stored as the window goes.
  ~TDBToTagForm() override;

  // The ticked folders' tracks into AResult (emptied first) with their caches prepared; answers how many files
  // got one (their modified flag set).
  int GetResult(TToolFileList &AResult);

  // The folders that would be taken now: every ticked entry's folder, in tree order.
  QStringList TickedFolders() const;
  void SelectAllActionExecute();
  void SelectNoneActionExecute();

  QTreeWidget *Tree() const { return FTree; }
  QCheckBox *MergeBox() const { return FMerge; }
  QCheckBox *ID3v1Box() const { return FID3v1; }
  QCheckBox *NewerBox() const { return FNewer; }

private:
  // The entry's children read on its first opening; a ticked entry's new children come ticked.
  void VSTExpanding(QTreeWidgetItem *AItem);
  // A state the user set: copied down to the loaded entries below, and up as a mixed or a ticked parent.
  void VSTChecked(QTreeWidgetItem *AItem);
  QTreeWidgetItem *AddEntry(QTreeWidgetItem *AParent, const QString &AName, const QString &APath, int AVolume,
                            Qt::CheckState AState);
  void SetState(QTreeWidgetItem *AItem, Qt::CheckState AState);

  TAdoConnection &FConnection;
  TDatabaseType FEngine;
  TManagementDataModule &FModule;
  QTreeWidget *FTree;
  QCheckBox *FMerge;
  QCheckBox *FID3v1;
  QCheckBox *FNewer;
  bool FSettingStates = false;
};

// "Synchronize Library To Files...": refused in offline mode; else the window, and on OK the files whose caches
// it prepared go to the background tag writer.
void InstallLibraryToFilesCommand(TActionDataModule &AActions, TManagementDataModule *AModule);

} // namespace tavrin
