#pragma once

// "Burn Data CD/DVD": a data disc compiled as a tree of folders with files, its size shown against the free space
// of the chosen drive, burned as an ISO 9660/Joliet image. The drives are looked for 200 ms after the window shows
// and on "Refresh Drives"; a new search discards the compilation. The files handed in at opening go into the
// root once the first search has ended.

#include "services/discs/burn/DeviceSearcher.h"
#include "services/discs/burn/ImageDoc.h"
#include "discs/burn/BurnerForm.h"

#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavrin {

class TDataCDBurnerForm : public TBurnerForm
{
public:
  TDataCDBurnerForm(QWidget *AOwner, const QStringList &AFiles, TDriveSource ASource = DefaultDriveSource());
  ~TDataCDBurnerForm() override;

  // The steps the controls run, for the keyboard and the tests alike.
  void RefreshDrives() override;
  void SelectDrive(int AIndex);
  // A new folder under the selected one (the root when none is): false when the name is empty.
  bool NewFolder(const QString &AName);
  // The selected folder renamed: false (and the user told) for an empty name or one its siblings have.
  bool RenameFolder(const QString &AName);
  void AddFilesToSelectedFolder(const QStringList &AFiles);
  void AddFolderFromDisk(const QString &APath);
  void Burn();

  // What the compilation holds: folders below the root, files in all folders, bytes in all.
  int FolderCount() const;
  int FileCount() const;
  std::int64_t TotalBytes() const;
  bool CanBurn() const;

  QPushButton *RefreshButton = nullptr;
  QCheckBox *TestModeCheckBox = nullptr;
  QTreeWidget *FolderTree = nullptr;
  QTreeWidget *FilesView = nullptr;
  QPushButton *NewFolderButton = nullptr;
  QPushButton *RenameButton = nullptr;
  QPushButton *RemoveButton = nullptr;
  QPushButton *AddFilesButton = nullptr;
  QPushButton *AddPlaylistButton = nullptr;
  QPushButton *EraseButton = nullptr;
  QPushButton *BurnButton = nullptr;
  QPushButton *CloseButton = nullptr;
  QLabel *FoldersLabel = nullptr;
  QLabel *FilesLabel = nullptr;
  QLabel *SizeLabel = nullptr;
  QLabel *FreeLabel = nullptr;
  QProgressBar *SizeBar = nullptr;


protected:
  bool Working() const override { return FBurning; }

private:
  QTreeWidgetItem *Root() const;
  QTreeWidgetItem *SelectedFolder() const;
  QTreeWidgetItem *AddFolderItem(QTreeWidgetItem *AParent, const QString &AName);
  void NewRoot(bool ADvd);
  void ScanEnded();
  void UpdateStatus();
  void ShowFolder();
  void SetScanning(bool AScanning);
  TDeviceStruct *SelectedDevice();
  void AskNewFolder();
  void AskRename();
  void RemoveSelected();
  void BuildImageDoc();

  TDriveSource FSource;
  QStringList FCachedFileList;
  TImageDoc m_Doc;
  std::int64_t FFreeSize = 0; // KB
  std::int64_t LBsAvailable = 0;
  bool FIsWritable = false;
  int FReselect = -1;
  bool FBurning = false;
};

} // namespace tavrin
