#pragma once

// "Select destination folder": a folder on one storage of a portable player, picked, made, renamed or deleted.
// Only folders are shown; a row's children are read from the player when it is first opened. The player's
// "Music" folder is its music root: it may be chosen, but neither renamed nor deleted.

#include "services/devices/mtp/MTPItems.h"
#include "ui/forms/UIBaseForm.h"

#include <QHash>

#include <functional>
#include <optional>

class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavrin {

class TBrowseMTPFolderForm : public TUIBaseForm
{
public:
  TBrowseMTPFolderForm(mtp::TMTPDeviceSession &ADevice, const QString &AStorage, QWidget *AOwner);

  // Opens the window; ADone gets the chosen folder's id and name, both empty without a choice.
  static void SelectMTPFolder(mtp::TMTPDeviceSession &ADevice, const QString &AStorage, QWidget *AOwner,
                              std::function<void(const QString &AID, const QString &AName)> ADone);

  QString SelectedObjectID() const;
  QString SelectedName() const;

  // The name boxes (title, prompt, start text); nothing when cancelled. Tests answer in the user's place.
  using TNameAsker = std::function<std::optional<QString>(const QString &, const QString &, const QString &)>;
  static void SetNameAskerForTesting(TNameAsker AAsker);

  void MakeNewFolder();
  void RenameFolder();
  void DeleteFolder();

  QTreeWidget *FolderTreeView = nullptr;
  QLabel *CapacityLabel = nullptr, *FreeSpaceLabel = nullptr;
  QPushButton *MakeNewFolderButton = nullptr, *OKButton = nullptr, *CancelDialogButton = nullptr;
  QMenu *FolderPopupMenu = nullptr;

private:
  void FillTree();
  QTreeWidgetItem *AddRow(QTreeWidgetItem *AParent, const mtp::TMTPObject &AObject);
  void LoadChildren(QTreeWidgetItem *AItem);
  void ReloadRow(QTreeWidgetItem *AItem);
  static void SortChildren(QTreeWidget *ATree, QTreeWidgetItem *AParent);
  void RefreshLabels();
  bool IsMusicRoot(const QTreeWidgetItem *AItem) const;
  TMTPBrowserRow &Row(const QTreeWidgetItem *AItem);

  mtp::TMTPDeviceSession &FDevice;
  QString FDefaultStorage;
  std::optional<mtp::TMTPObject> FMusicRoot;
  QHash<const QTreeWidgetItem *, TMTPBrowserRow> FRows;
};

} // namespace tavrin
