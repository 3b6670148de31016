#pragma once

// The folder chooser: the file system from "/" beside the user's documents, music, pictures and videos
// folders (as the desktop's user folders name them). The answer ends in "/"; it comes through the callback
// when the window closes.

#include "ui/forms/UIBaseForm.h"

#include <functional>

class QFileSystemModel;
class QListWidget;
class QPushButton;
class QTreeView;

namespace tavrin {

class TBrowseForFolderForm : public TUIBaseForm
{
  Q_OBJECT

public:
  using TDone = std::function<void(bool AOk, const QString &AFolder)>;

  explicit TBrowseForFolderForm(QWidget *owner);

  // Opens the chooser at AInitialPath; ADone gets true and the folder with a trailing "/" after OK with a
  // folder chosen, else false and "". The window frees itself when closed.
  static TBrowseForFolderForm *SelectFolder(QWidget *owner, const QString &AInitialPath, bool ANewFolder, TDone ADone);

  // The virtual folders by their parsing names, and the folder each stands for ("" for an unknown name).
  static QStringList VirtualFolderNames();
  static QString VirtualFolderPath(const QString &AParsingName);

  void BrowseTo(const QString &APath);
  // Chooses a virtual folder (its parsing name) as the selection.
  void SelectVirtualFolder(const QString &AParsingName);
  // The chosen folder with a trailing "/", or "" when none.
  QString Result() const;
  // Makes a new folder under the selected one and starts its renaming; its path, or "" when that failed.
  QString NewFolder();

  QTreeView *VET() const { return FVET; }
  QListWidget *Places() const { return FPlaces; }
  QFileSystemModel *Model() const { return FModel; }
  QPushButton *OKButton() const { return FOKButton; }

private:
  QString SelectedPath() const;
  void SelectionChanged();

  QFileSystemModel *FModel;
  QTreeView *FVET;
  QListWidget *FPlaces;
  QPushButton *FNewFolderButton, *FOKButton, *FCancelButton;
  QString FVirtualFolder;
};

} // namespace tavrin
