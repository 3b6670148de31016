#pragma once

// The volume dialogs of the explorer and of the windows that add files.
// "Select Collection": another collection than the volume's own, for moving a volume.
// "Select Volume": the collections with their volumes, from which the user picks a collection and a volume (and,
// when allowed, makes or removes one).
// "Volume Properties": a volume's name and picture, its root folders and their tools (move a root to another
// volume, add a folder, remove a root no track lies in, change the collection). The tools act at once; Cancel
// puts the roots back as they were (moved tracks and a changed collection stay).

#include <QDialog>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavrin {

class TTavrinDataModule;

class TSelectLibForm : public QDialog
{
  Q_OBJECT

public:
  TSelectLibForm(TTavrinDataModule &AData, int ACurrentLibID, QWidget *AOwner = nullptr);

  // Opens the dialog modal to its owner's window and returns at once; it deletes itself when closed. ADone gets
  // the chosen collection's id, -1 when cancelled.
  static TSelectLibForm *SelectLibrary(TTavrinDataModule &AData, int ACurrentLibID, QWidget *AOwner,
                                       std::function<void(int)> ADone);

  QListWidget *List() const { return FList; }
  QPushButton *OKButton() const { return FOK; }
  // The id of the selected entry, -1 when none.
  int SelectedLibraryID() const;

private:
  QListWidget *FList = nullptr;
  QPushButton *FOK = nullptr;
};

class TSelectVolumeDialogForm : public QDialog
{
  Q_OBJECT

public:
  struct TOptions
  {
    // The toolbar with "New Collection", "New Volume" and "Remove".
    bool EnableNewButtons = true;
    // A collection alone is a valid choice.
    bool LibrariesOnly = false;
    // The entry selected at first: the volume when one is given; the collection alone only where a collection
    // is a choice. Else, with a single collection, its first volume.
    int PreselectedLibrary = -1;
    int PreselectedVolume = -1;
  };
  // ACancelled true with -1 and -1 unless the user confirmed; else the collection and the volume (-1 when only
  // a collection was chosen).
  using TDone = std::function<void(bool ACancelled, int ALibraryID, int AVolumeID)>;

  TSelectVolumeDialogForm(TTavrinDataModule &AData, const TOptions &AOptions, QWidget *AOwner = nullptr);

  // Opens the dialog modal to its owner's window and returns at once; it deletes itself when closed.
  static TSelectVolumeDialogForm *SelectVolume(TTavrinDataModule &AData, QWidget *AOwner, const TOptions &AOptions,
                                               TDone ADone);

  // Reads the collections and their volumes again.
  void Populate();
  // Selects the collection (expanded) and, unless AVolumeID is -1, its volume of that id.
  void SelectLibraryVolumeInList(int ALibraryID, int AVolumeID);
  bool ValidSelection() const;
  int SelectedLibraryID() const { return FSelectedLibraryID; }
  int SelectedVolumeID() const { return FSelectedVolumeID; }

  QTreeWidget *Tree() const { return FTree; }
  QToolBar *ToolBar() const { return FToolBar; }
  QAction *NewLibraryAction() const { return FNewLibrary; }
  QAction *NewVolumeAction() const { return FNewVolume; }
  QAction *RemoveAction() const { return FRemove; }
  QPushButton *OKButton() const { return FOK; }

  // The removal after the user's Yes: the entry before it is selected afterwards.
  void RemoveSelected();

private:
  void SelectionChanged();
  void NewLibrary();
  void NewVolume();
  void AskRemove();
  QTreeWidgetItem *LibraryItem(int ALibraryID) const;

  TTavrinDataModule &FData;
  TOptions FOptions;
  int FSelectedLibraryID = -1;
  int FSelectedVolumeID = -1;
  QTreeWidget *FTree = nullptr;
  QToolBar *FToolBar = nullptr;
  QAction *FNewLibrary = nullptr;
  QAction *FNewVolume = nullptr;
  QAction *FRemove = nullptr;
  QPushButton *FOK = nullptr;
};

// "Split Volume Root": the folders that hold the volume's tracks below a root, and the deeper roots that replace
// it. The level of the entry in focus decides: the root itself, every folder of that level, or, from the second
// level on, every folder of that level with the folders above it that have none below them.
class TSplitRootsForm : public QDialog
{
  Q_OBJECT

public:
  TSplitRootsForm(TTavrinDataModule &AData, const QString &APath, int AVolumeID, const QVariant &AVolumeRootID,
                  QWidget *AOwner = nullptr);

  // Opens the dialog modal to its owner's window and returns at once; it deletes itself when closed. ADone gets
  // whether the root was replaced.
  static TSplitRootsForm *SplitRoots(TTavrinDataModule &AData, const QString &APath, int AVolumeID,
                                     const QVariant &AVolumeRootID, QWidget *AOwner, std::function<void(bool)> ADone);

  QTreeWidget *Tree() const { return FTree; }
  QListWidget *NewRoots() const { return FNewRoots; }
  QPushButton *OKButton() const { return FOK; }
  // The folder of a tree entry, with a trailing "/".
  static QString FolderOf(const QTreeWidgetItem &AItem);
  QStringList NewRootPaths() const;
  // OK: more than one new root replaces the old one, in one transaction; false when nothing changed.
  bool Save();

private:
  void FocusChanged();

  TTavrinDataModule &FData;
  QString FPath;
  int FVolumeID;
  QVariant FVolumeRootID;
  QTreeWidget *FTree = nullptr;
  QListWidget *FNewRoots = nullptr;
  QPushButton *FOK = nullptr;
};

class TVolumePropertiesForm : public QDialog
{
  Q_OBJECT

public:
  TVolumePropertiesForm(TTavrinDataModule &AData, int ALibraryID, int AID, QWidget *AOwner = nullptr);

  // Opens the dialog modal to its owner's window and returns at once; it deletes itself when closed. ADone gets
  // whether the roots, the tracks, the collection, the name or the picture changed, so the caller refreshes.
  static TVolumePropertiesForm *VolumeProperties(TTavrinDataModule &AData, int ALibraryID, int AID, QWidget *AOwner,
                                                 std::function<void(bool)> ADone);

  QLineEdit *NameEdit() const { return FName; }
  QComboBox *IconBox() const { return FIcon; }
  QListWidget *Roots() const { return FRoots; }
  QLabel *TracksLabel() const { return FTracks; }
  QLabel *CreatedLabel() const { return FCreated; }
  QPushButton *OKButton() const { return FOK; }
  QAction *MoveAction() const { return FMove; }
  QAction *AddPathAction() const { return FAddPath; }
  QAction *SplitRootAction() const { return FSplit; }
  QAction *RemoveAction() const { return FRemove; }
  QPushButton *ChangeCollectionButton() const { return FChangeCollection; }

  // The root folders as listed, and whether a root of that row may be removed (no track of the volume in it).
  QStringList RootPaths() const;
  bool IsRemovable(int ARow) const;
  bool Changed() const { return FChanged; }

  // The tools, on the selected root where they need one. Each answers false with the user's message in AError
  // when it refuses.
  bool MoveSelectedRootToVolume(int AVolumeID, QString &AError);
  bool AddPath(const QString &AFolder, QString &AError);
  bool RemoveSelectedRoot();
  void ChangeCollection(int ALibraryID);
  // OK: a changed name or picture is stored and the views are told; Cancel: the roots go back as they were.
  void Save();
  void RestoreRoots();

private:
  struct TKeptRoot
  {
    QVariant VolumeID;
    QVariant Path;
    QVariant AutoSync;
  };

  void ListRoots();
  void RootChanged();
  void AskMoveToVolume();
  void AskAddPath();
  void AskSplitRoot();
  void AskChangeCollection();
  void ShowError(const QString &AText);

  TTavrinDataModule &FData;
  int FLibraryID;
  int FID;
  QString FOldName;
  int FOldIcon = 0;
  bool FChanged = false;
  QList<TKeptRoot> FKeptRoots;
  QLineEdit *FName = nullptr;
  QComboBox *FIcon = nullptr;
  QListWidget *FRoots = nullptr;
  QLabel *FTracks = nullptr;
  QLabel *FCreated = nullptr;
  QAction *FMove = nullptr;
  QAction *FAddPath = nullptr;
  QAction *FSplit = nullptr;
  QAction *FRemove = nullptr;
  QPushButton *FChangeCollection = nullptr;
  QPushButton *FOK = nullptr;
};

} // namespace tavrin
