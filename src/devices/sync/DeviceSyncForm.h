#pragma once

// "Device Synchronization": the target (an attached MTP player, an iPod or a folder), the playlists, smart
// playlists, play queue, folders and files to put on it, the folder structure built there, the picture and
// transcoding options; loaded from and saved as device sync templates, and the synchronisation started after
// "Synchronize". The window opens window-modal with no event loop of its own.
//
//   TDeviceSyncForm2008::DeviceSync(services, owner);

#include "devices/ipod/IPodSyncRun.h"
#include "core/xml/TemplateParser.h"
#include "services/devices/sync/DeviceSyncTemplate.h"
#include "services/devices/sync/SyncDevices.h"
#include "services/devices/sync/SyncLog.h"
#include "services/rename/ParseObject.h"
#include "ui/forms/UIBaseForm.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavrin {

class TDeviceCopyJobs;
class TPLSDataModule;

// The dialogs the window opens on other parts of the program; each answers after OK only (tests answer in their
// place).
struct TDeviceSyncChoosers
{
  // The checked playlists: names and ids.
  std::function<void(QWidget *, std::function<void(const QList<std::pair<QString, int>> &)>)> Playlists;
  // One smart playlist: its file and its name.
  std::function<void(QWidget *, std::function<void(const QString &AFile, const QString &AName)>)> SmartPlaylist;
  // The library picker: the chosen folders and files.
  std::function<void(QWidget *, std::function<void(const QStringList &AFolders, const QStringList &AFiles)>)> Tracks;
  // A folder (with a trailing "/").
  std::function<void(QWidget *, const QString &AStart, std::function<void(const QString &)>)> Folder;
  // A folder row's fields edited.
  std::function<void(QWidget *, const TFRW_NodeInfo &, std::function<void(const TFRW_NodeInfo &)>)> FolderRow;
  // A template of a kind to load (ALoad) or to save to, with its description.
  std::function<void(QWidget *, TTemplateType, bool ALoad, const QString &ADescription,
                     std::function<void(const QString &AFile, const QString &ADescription)>)>
      Template;
  // A Yes/No question (QMessageBox::Yes / No) and, with ACancel, Cancel.
  std::function<int(QWidget *, const QString &AText, bool ACancel)> Ask;
  // A message of a kind (mtError, mtInformation).
  std::function<void(QWidget *, const QString &AText, int AType)> Tell;

  // The program's: the choosers of the playlists and the library, the folder browser, the template chooser.
  static TDeviceSyncChoosers Program();
};

// What the window works on, as the composition root hands it over.
struct TDeviceSyncServices
{
  std::function<TPLSDataModule *()> Queue; // the play queue and the playlists
  TDeviceCopyJobs *Jobs = nullptr;
  ISyncDeviceManager *MTP = nullptr;   // none until the MTP layer is there
  ISyncDeviceManager *IPods = nullptr; // none until the iPod layer is there
  // The library's side of an iPod run (its device ids, album pictures).
  TIpodSyncLibrary IpodLibrary;
  // Whether a playlist of the database still exists (none: the queue's module asks).
  std::function<bool(int APlaylistID)> PlaylistExists;
};

class TDeviceSyncForm2008 : public TUIBaseForm
{
public:
  TDeviceSyncForm2008(const TDeviceSyncServices &AServices, QWidget *AOwner,
                      TDeviceSyncChoosers AChoosers = TDeviceSyncChoosers::Program());
  ~TDeviceSyncForm2008() override;

  // The notes about switched-off device checks, then the window; after "Synchronize" the run, then the views
  // refreshed. AOnEnd (may be none) hears the end of it all.
  static TDeviceSyncForm2008 *DeviceSync(const TDeviceSyncServices &AServices, QWidget *AOwner,
                                         std::function<void()> AOnEnd = {});

  // The device list entries, the last the folder target.
  const QList<TSyncDeviceEntry> &DeviceEntries() const { return FDevices; }
  bool IsFolderTargetSelected() const;
  int GetSelectedIpodIndex() const;
  void SelectDevice(int AIndex);
  // The chosen folder, with a trailing "/".
  QString SelectedSyncFolder() const { return FSelectedSyncFolder; }
  void SetSelectedSyncFolder(const QString &AFolder);

  void LoadTemplateIntoWindow(const QString &AFilename);
  void StoreTemplateFromWindow(const QString &AFilename, const QString &ADescription);
  // The window's values into the template without saving it: what a run and a save take.
  void StoreWindowIntoTemplate();
  bool ValidateSettings();
  void FillDefaultOptions();
  void ShowFolderStructure();
  void StoreFolderStructure();
  void UpdateFolderActions();
  void RadioHandler();

  void LoadActionExecute();
  void SaveActionExecute(std::function<void()> AThen = {});
  void BrowseActionExecute();
  void AddPlaylistActionExecute();
  void AddSmartPlaylistActionExecute();
  void AddActivePlaylistActionExecute();
  void AddFolderActionExecute();
  void AddFolderFilesActionExecute();
  void RemoveActionExecute();
  void NewDirActionExecute();
  void EditDirActionExecute();
  void RemoveDirActionExecute();
  void MoveUpActionExecute();
  void MoveDownActionExecute();
  void ClearActionExecute();
  void ImportFRWTemplateExecute();
  void DeviceOptionsActionExecute();
  // "Synchronize": closes with OK when the settings pass (after the save question when they changed).
  void SynchronizeExecute();

  TDeviceSyncTemplate &ActiveTemplate() { return FActiveTemplate; }
  bool FormChanged() const { return FFormChanged; }
  TSyncLog &Log() { return FLog; }
  // The masks "Options..." gives the options dialog for the chosen target; empty without one.
  QStringList TargetMasks(bool &AIsIpod) const;
  // The sources of the items' files: the play queue's module, the library's playlists.
  TSyncItemSources ItemSources() const;
  // The run after OK; AOnEnd once at its end.
  void PerformDeviceSync(std::function<void()> AOnEnd);

  QLabel *TemplateNameDynamicLabel = nullptr;
  QComboBox *mbXPImageComboBox = nullptr;
  QPushButton *BrowseButton = nullptr;
  QCheckBox *DeleteCheckBox = nullptr;
  QTabWidget *PageControl = nullptr;
  QWidget *ItemsTabSheet = nullptr, *FolderStructureTabSheet = nullptr, *AdvancedTabSheet = nullptr,
          *IpodAdvancedTabSheet = nullptr;
  QTreeWidget *VST = nullptr;
  QTreeWidget *RenameStringTree = nullptr;
  QAction *AddPlaylistAction = nullptr, *AddSmartPlaylistAction = nullptr, *AddActivePlaylistAction = nullptr,
          *AddFolderAction = nullptr, *AddFolderFilesAction = nullptr, *RemoveAction = nullptr;
  QAction *NewDirAction = nullptr, *EditDirAction = nullptr, *RemoveDirAction = nullptr, *MoveUpAction = nullptr,
          *MoveDownAction = nullptr, *ImportFRWTemplate = nullptr, *ClearAction = nullptr;
  // MTP pictures
  QWidget *MTPPicturePanel = nullptr;
  QCheckBox *TransferImagesCheckBox = nullptr;
  QRadioButton *ThumbnailsRadioButton = nullptr, *OriginalPicturesRadioButton = nullptr;
  // folder pictures
  QWidget *ImageHintPanel = nullptr;
  QCheckBox *TransferImagesFolderModeCheckBox = nullptr;
  QRadioButton *FMThumbnailsRadioButton = nullptr, *FMOriginalRadioButton = nullptr;
  QLineEdit *RenameImagesToEdit = nullptr;
  QComboBox *ConvertImagesToComboBox = nullptr;
  // iPod
  QCheckBox *IpodSyncPicturesCheckBox = nullptr;
  QRadioButton *IPodThumbnailsRadioButton = nullptr, *IPodOriginalPicturesRadioButton = nullptr;
  QComboBox *ConvertIPodPicsToComboBox = nullptr;
  QCheckBox *EjectIpodCheckBox = nullptr;
  QPushButton *LoadButton = nullptr, *SaveButton = nullptr, *DeviceOptionsButton = nullptr,
              *SynchronizeButton = nullptr, *CancelDialogButton = nullptr;

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  void BuildDeviceList();
  void AddItem(TDeviceSyncType AType, int AID, const QString &AFilename, const QString &ADescription);
  void ItemsChanged();
  void ShowItems();
  QTreeWidgetItem *FolderRowItem(int ARow) const;
  int SelectedFolderRow() const;
  void SetFolderRow(QTreeWidgetItem *AItem, const TFRW_NodeInfo &ANode);
  QString FolderRowCaption(const TFRW_NodeInfo &ANode) const;
  void SelectFolderRow(int ARow);
  void AdvancedChanged();
  void CloseWithQuestion();

  TDeviceSyncServices FServices;
  TDeviceSyncChoosers FChoosers;
  TDeviceSyncTemplate FActiveTemplate;
  QList<TSyncDeviceEntry> FDevices;
  QString FSelectedSyncFolder;
  bool FFormChanged = false;
  bool FLoading = false;
  TFRWParserObject FFRWParserObject;
  QList<TFRW_NodeInfo> FFolderRows; // the folder structure page's rows, in chain order
  TSyncLog FLog;
};

} // namespace tavrin
