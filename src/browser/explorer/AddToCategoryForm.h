#pragma once

// "Add To Category": the tree of the user's categories, loaded a level at a time. It picks the category the
// selected tracks go into, or, in management mode, only lets the user add, rename, delete and move categories
// (by dragging one onto another, or onto empty space to make it a top-level one). Every change is written at
// once; after it the tree shows the top level again.

#include <QDialog>
#include <QStandardItemModel>

#include <functional>

class QAction;
class QLabel;
class QPushButton;
class QTreeView;

namespace tavrin {

class TTavrinDataModule;

// Asks for a category's name in an input dialog over the owner without waiting; ADone gets the name, trimmed,
// when the user gives one that is not empty.
void AskCategoryName(QWidget *AOwner, const QString &ATitle, const QString &AInitial,
                     std::function<void(const QString &)> ADone);

// The categories as a model: one item per category, its sub-categories read when it is first expanded. A dragged
// category carries its id; it may be dropped anywhere but on itself, its parent or a category below it.
class TCategoryTreeModel : public QStandardItemModel
{
  Q_OBJECT

public:
  static constexpr int IDRole = Qt::UserRole + 1;
  static constexpr int IconRole = Qt::UserRole + 2;
  static constexpr int LoadedRole = Qt::UserRole + 3;
  static constexpr const char *MimeType = "application/x-tavrin-category";

  explicit TCategoryTreeModel(TTavrinDataModule &AData, QObject *AParent = nullptr);

  // Clears the tree and reads the top level.
  void LoadTopLevel();
  // Reads the sub-categories of the item, the first time only.
  void LoadChildren(const QModelIndex &AIndex);

  Qt::ItemFlags flags(const QModelIndex &AIndex) const override;
  QStringList mimeTypes() const override;
  QMimeData *mimeData(const QModelIndexList &AIndexes) const override;
  Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
  bool canDropMimeData(const QMimeData *AData, Qt::DropAction AAction, int ARow, int AColumn,
                       const QModelIndex &AParent) const override;
  bool dropMimeData(const QMimeData *AData, Qt::DropAction AAction, int ARow, int AColumn,
                    const QModelIndex &AParent) override;

Q_SIGNALS:
  // A category was moved under another (or to the top level) in the database.
  void CategoryMoved();

private:
  void AddRows(QStandardItem *AParent, int AParentID);
  QModelIndex IndexOfID(int AID) const;

  TTavrinDataModule &FData;
};

class TAddToCategoryForm : public QDialog
{
  Q_OBJECT

public:
  TAddToCategoryForm(TTavrinDataModule &AData, QWidget *AOwner = nullptr);

  // Both open the dialog modal to its owner's window and return at once; the dialog deletes itself when closed.
  // ADone gets the id of the category chosen with OK, -1 when cancelled.
  static TAddToCategoryForm *AddToCategory(TTavrinDataModule &AData, QWidget *AOwner, std::function<void(int)> ADone);
  static TAddToCategoryForm *ManageCategories(TTavrinDataModule &AData, QWidget *AOwner);

  // Management mode: no OK; Cancel becomes the default button "Close".
  void SetManagementMode();
  // The selected category, -1 when none. The view's current row alone is no choice: the view makes the first row
  // current whenever the tree takes the focus.
  int CategoryID() const;

  // A category was added, renamed, deleted or moved (after the tree was read again).
  std::function<void()> OnChanged;

  void AddCategory();
  void EditCategory();
  void DeleteCategory();

  // The name of a new or renamed category (tests answer in its place); the default asks with an input dialog
  // and calls back with the name when the user gives one.
  std::function<void(const QString &ATitle, const QString &AInitial, std::function<void(const QString &)>)> AskName;
  // The confirmation of a deletion (tests answer in its place); the default asks Yes or No.
  std::function<void(std::function<void()>)> ConfirmDelete;

  QTreeView *Tree() const { return FTree; }
  TCategoryTreeModel *Model() const { return FModel; }
  QPushButton *OKButton() const { return FOK; }
  QPushButton *CancelButton() const { return FCancel; }
  QAction *AddCatAction() const { return FAdd; }
  QAction *EditCatAction() const { return FEdit; }
  QAction *DelCatAction() const { return FDelete; }

private:
  void Changed();
  void UpdateButtons();
  QModelIndex SelectedCategory() const;

  TTavrinDataModule &FData;
  TCategoryTreeModel *FModel = nullptr;
  QTreeView *FTree = nullptr;
  QLabel *FTitle = nullptr, *FInfo = nullptr;
  QPushButton *FOK = nullptr, *FCancel = nullptr;
  QAction *FAdd = nullptr, *FEdit = nullptr, *FDelete = nullptr;
};

} // namespace tavrin
