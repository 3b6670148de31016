#pragma once

// "Customize The Selected Node": which levels a customisable root of the music explorer has, and in which order.
// The chosen levels stand on the left in their order, the other editable types on the right sorted by name; OK
// stores the chosen list as the root's content list and is possible only while it holds a level.

#include "database/explorer/CustomBrowserViewHelper.h"
#include "ui/forms/UIBaseForm.h"

#include <functional>

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace tavrin {

class TCustomizeMLNodeForm : public TUIBaseForm
{
public:
  // AContext names the types (custom field names, the translation).
  TCustomizeMLNodeForm(QWidget *AOwner, TMusicLibraryType ARootType, TExplorerContext AContext);

  // Opens the dialog for the root (window-modal, no event loop of its own); the dialog frees itself when it
  // closes. ADone(true) after OK has stored the list, ADone(false) after Cancel.
  static TCustomizeMLNodeForm *CustomizeNode(QWidget *AOwner, TMusicLibraryType ARootType, TExplorerContext AContext,
                                             std::function<void(bool)> ADone);

  // Both lists from the stored content list of the root (or its default).
  void Populate();
  // The chosen list as the root's content list.
  void Store() const;
  // The chosen levels in their order.
  QList<int> Chosen() const;
  QList<int> Available() const;

  void Add();
  void AddAll();
  void Remove();
  void RemoveAll();
  void MoveUp();
  void MoveDown();

  QListWidget *ChosenList() const { return FChosen; }
  QListWidget *AvailableList() const { return FAvailable; }
  QPushButton *Button(const QString &AName) const;
  QPushButton *OKButton() const { return FOK; }

private:
  QListWidgetItem *MakeItem(int AType) const;
  static QList<int> TypesOf(const QListWidget *AList);
  void UpdateActions();

  TMusicLibraryType FRootType;
  TExplorerContext FContext;
  QListWidget *FChosen = nullptr;
  QListWidget *FAvailable = nullptr;
  QPushButton *FOK = nullptr;
};

} // namespace tavrin
