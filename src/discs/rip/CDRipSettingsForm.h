#pragma once

// The CD ripper's options ("CD Ripper Options"): the output folder, the folder template "folders.xml" as a chain
// of nested folder rows with the file-name row innermost, the output format and its encoder options (the ripper's
// own set), whether the ripped files go into the library and which volume, and the look-up plug-ins. OK stores
// all of it; the rip reads it from the settings.
//
//   TCDRipSettingsForm::CDRipperSettings(owner, services);   // window-modal

#include "services/rename/FRW_TemplateHandling.h"
#include "ui/forms/UIBaseForm.h"

#include <QList>

#include <functional>

class QAction;
class QCheckBox;
class QLineEdit;
class QTabWidget;
class QTreeWidget;

namespace tavrin {

class TEncodeSettingsFrame;

struct TCDRipSettingsServices
{
  // The volume the ripped files go to, from a chosen one (-1 or one that is gone: the lowest).
  std::function<int(int AVolume)> Volume;
  // The volume picker; calls back with the chosen volume (-1 for none).
  std::function<void(QWidget *AOwner, std::function<void(int)> ADone)> SelectVolume;
  // The editor of one template row ("Edit File/Folder Item"); calls back with the edited row after OK.
  std::function<void(QWidget *AOwner, const TFRW_NodeInfo &ARow, std::function<void(const TFRW_NodeInfo &)> ADone)>
      EditRow;
  // "Select Plug-ins": the plug-in page of the settings dialog.
  std::function<void(QWidget *AOwner)> SelectPlugins;
};

class TCDRipSettingsForm : public TUIBaseForm
{
public:
  TCDRipSettingsForm(QWidget *AOwner, TCDRipSettingsServices AServices);

  // Opens the window; OK stores everything. ADone gets whether OK closed it.
  static TCDRipSettingsForm *CDRipperSettings(QWidget *AOwner, TCDRipSettingsServices AServices,
                                              std::function<void(bool)> ADone = {});
  // The encoder's check of the stored settings, telling a failure with AVerbose.
  static bool ValidateSettings(bool AVerbose);
  // The stored volume checked (one that is gone: the lowest) and stored back.
  static int ValidateVolume(const TCDRipSettingsServices &AServices);

  void StoreSettings();
  // The template file into the tree (the default written first when it is missing).
  void LoadTemplate(const QString &AFile);

  // The rows as the tree holds them, outermost folder first; the file-name row when there is one.
  const QList<TFRW_NodeInfo> &FolderRows() const { return FFolders; }
  bool HasFileRow() const { return FHasFileRow; }
  const TFRW_NodeInfo &FileRow() const { return FFileRow; }
  // The selected node: 0 the outermost folder row, FolderRows().size() the file-name node; -1 none.
  int Selected() const { return FSelected; }
  void Select(int ANode);
  // A row's text: prefix, "{" translated field name "}" and suffix of each field, its length limit after it.
  static QString NodeText(const TFRW_NodeInfo &ARow);

  void AddFolder();
  void EditSelected();
  void RemoveSelected();
  void ClearTree();
  void MoveSelected(int AStep);

  QLineEdit *OutputFolderEdit() const { return FOutputFolder; }
  QTreeWidget *RenameStringTree() const { return FTree; }
  TEncodeSettingsFrame *EncodeFrame() const { return FEncodeFrame; }
  QCheckBox *AddToDBCheckBox() const { return FAddToDB; }
  int Volume() const { return FVolume; }
  QAction *AddFolderAction() const { return FAddAction; }
  QAction *RemoveFolderAction() const { return FRemoveAction; }
  QAction *EditAction() const { return FEditAction; }
  QAction *ClearAction() const { return FClearAction; }
  QAction *MoveUpAction() const { return FUpAction; }
  QAction *MoveDownAction() const { return FDownAction; }

  void accept() override;

private:
  void LoadSettings();
  void CheckVolume(int AVolume);
  void Rebuild();
  void UpdateActions();
  int NodeCount() const { return int(FFolders.size()) + (FHasFileRow ? 1 : 0); }
  bool IsFolderNode(int ANode) const { return ANode >= 0 && ANode < FFolders.size(); }

  TCDRipSettingsServices FServices;
  QLineEdit *FOutputFolder = nullptr;
  QTreeWidget *FTree = nullptr;
  TEncodeSettingsFrame *FEncodeFrame = nullptr;
  QCheckBox *FAddToDB = nullptr, *FVerbose = nullptr, *FOverwrite = nullptr;
  QAction *FAddAction = nullptr, *FRemoveAction = nullptr, *FEditAction = nullptr, *FClearAction = nullptr,
          *FUpAction = nullptr, *FDownAction = nullptr;
  QList<TFRW_NodeInfo> FFolders;
  TFRW_NodeInfo FFileRow;
  bool FHasFileRow = false;
  int FSelected = -1;
  int FVolume = -1;
};

// The program's: the main window's library for the volume, the volume picker of the shell, the row editor of the
// rename templates.
TCDRipSettingsServices ProgramCDRipSettingsServices();

} // namespace tavrin
