#pragma once

// "Manage Artists" (and its countries and publishers modes): the rows the music information keeps that the
// library may no longer use, to rename or delete, one at a time or all unused ones at once. Entries in use are
// grey and cannot be deleted; every change is stored at once.
//
//   TArtistManagementForm::EditArtists(this, data, [] { /* the pages show the changes */ });

#include "services/musicinfo/data/MIBDataOperations.h"
#include "ui/forms/UIBaseForm.h"

#include <functional>

class QListView;
class QStandardItemModel;

namespace tavrin {

class TArtistManagementForm : public TUIBaseForm
{
public:
  TArtistManagementForm(QWidget *AOwner, TMIBDataOperations &AData, TDataManagementTypes AType);

  // Window-modal without an event loop of its own; ADone once the window closed.
  static TArtistManagementForm *EditArtists(QWidget *AOwner, TMIBDataOperations &AData, std::function<void()> ADone);
  static TArtistManagementForm *EditCountries(QWidget *AOwner, TMIBDataOperations &AData, std::function<void()> ADone);
  static TArtistManagementForm *EditPublishers(QWidget *AOwner, TMIBDataOperations &AData,
                                               std::function<void()> ADone);

  void LoadList();
  // The list as it is shown.
  std::vector<TMIBManagedEntry> Entries() const;
  QListView *List() const { return FList; }
  QPushButton *RenameButton() const { return FRename; }
  QPushButton *DeleteButton() const { return FDelete; }
  QPushButton *DeleteUnavailableButton() const { return FDeleteUnavailable; }
  // Renames the focused entry (what the input box does once answered).
  void RenameFocused(const QString &ANewName);
  void DeleteFocused();
  void DeleteUnavailable();

private:
  static TArtistManagementForm *Open(QWidget *AOwner, TMIBDataOperations &AData, TDataManagementTypes AType,
                                     std::function<void()> ADone);
  void UpdateButtons();
  void AskRename();

  TMIBDataOperations &FData;
  TDataManagementTypes FType;
  QListView *FList;
  QStandardItemModel *FModel;
  QPushButton *FRename;
  QPushButton *FDelete;
  QPushButton *FDeleteUnavailable;
};

} // namespace tavrin
