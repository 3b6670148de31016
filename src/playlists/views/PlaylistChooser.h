#pragma once

// The playlist and smart-playlist choosers: one section of the playlists tree without its root, its folders read
// as they open. They pick one item, several checked playlists, or export the checked items into a folder as
// playlist files (M3U or PLS, relative paths and extended information as chosen).

#include "services/playlists/NowPlayingList.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class QWidget;

namespace tavrin {

class TPLSDataModule;
class TPlaylistTreeModel;
class TPlaylistTreeStore;

class TSelectPlaylistForm : public QDialog
{
public:
  enum TMode { cmSingle, cmMulti, cmExport };

  // ASection: pntPlaylist (the playlist chooser) or pntSmartPlaylist (the smart-playlist chooser).
  TSelectPlaylistForm(QWidget *AParent, TPlaylistTreeStore &AStore, TPlaylistNodeType ASection, TMode AMode);
  ~TSelectPlaylistForm() override;

  // The class operations on the program's database and smart-playlist folder, the counts from AModule's.
  // One playlist: its name and id; false on Cancel.
  static bool SelectPlaylist(TPLSDataModule *AModule, QString &AName, int &AID);
  // The checked playlists in tree order, or the selected one when none is checked, appended to the lists.
  static bool SelectPlaylistMulti(TPLSDataModule *AModule, QStringList &ANames, QList<int> &AIDs);
  // One smart playlist: the path of its file and the name shown.
  static bool SelectSmartPlaylist(TPLSDataModule *AModule, QString &AName, QString &ADescription);
  // The export of the checked playlists, resp. smart playlists, into the chosen folder.
  static void ExportPlaylists(TPLSDataModule &AModule);
  static void ExportSmartPlaylists(TPLSDataModule &AModule);

  // Writes every checked item into the destination folder: a file name made from the item's whole name (characters
  // a file name cannot hold become "_", a name taken gives "Copy of " names) with the type's extension. Answers
  // the files written.
  QStringList PerformExport(TPLSDataModule &AModule);
  void GetSelectedItems(QStringList &ANames, QList<int> &AIDs) const;
  // The first selected node's id and name (playlists); its file and shown name (smart playlists).
  int SelectedPlaylistID() const;
  QString SelectedPlaylistName() const;
  QString SelectedPlaylistDescription() const;
  void UpdateOKButton();

  // The folder browser of "Browse..." (tests answer in its place).
  void SetFolderChooser(std::function<QString(const QString &)> AChooser) { FChooseFolder = std::move(AChooser); }

  TPlaylistTreeModel &Model() const { return *FModel; }
  QTreeView *Tree() const { return FTree; }
  QLineEdit *DestinationEdit() const { return FDestination; }
  QComboBox *TypeBox() const { return FType; }
  QCheckBox *RelativeBox() const { return FRelative; }
  QCheckBox *ExtendedBox() const { return FExtended; }
  QPushButton *BrowseButton() const { return FBrowse; }
  QPushButton *OKButton() const { return FOK; }
  QWidget *ExportPanel() const { return FExportPanel; }

private:
  bool IsItem(const QModelIndex &AIndex) const;
  static std::unique_ptr<TPlaylistTreeStore> ProgramStore(TPLSDataModule *AModule);

  TPlaylistNodeType FSection;
  TMode FMode;
  std::unique_ptr<TPlaylistTreeModel> FModel;
  std::function<QString(const QString &)> FChooseFolder;
  QTreeView *FTree = nullptr;
  QWidget *FExportPanel = nullptr;
  QLineEdit *FDestination = nullptr;
  QComboBox *FType = nullptr;
  QCheckBox *FRelative = nullptr;
  QCheckBox *FExtended = nullptr;
  QPushButton *FBrowse = nullptr;
  QPushButton *FOK = nullptr;
};

} // namespace tavrin
