#pragma once

// "Manage Genres": the genre categories with their styles on the left ("[Uncategorized]" first), the genres of
// the focused node on the right. Genres are dragged onto a style, a style onto a category (a drag type of our
// own); the commands create, rename, describe, move and delete categories and styles. Every change is written
// at once; OK only closes. The pickers "Select Category" and "Select Category/Style" are here too.

#include "services/musicinfo/data/MIBDataOperations.h"
#include "ui/forms/UIBaseForm.h"

#include <QDialog>
#include <QTreeView>

#include <functional>

class QComboBox;
class QStandardItem;
class QStandardItemModel;

namespace tavrin {

// What a node of the two trees is.
enum class TGenreNodeKind { Uncategorized = 1, Category = 2, Style = 3, Genre = 4 };
// The drag of genres (their ids) or of one style, between the trees.
inline constexpr const char *kMIBGenresMimeType = "application/x-tavrin-mib-genres";
inline constexpr const char *kMIBStyleMimeType = "application/x-tavrin-mib-style";

class TManageGenresForm;

// The trees: they start the drags and refuse the drops the dialog does not take.
class TGenreTreeView : public QTreeView
{
public:
  TGenreTreeView(TManageGenresForm *AForm, bool ALeft, QWidget *AParent);

protected:
  void startDrag(Qt::DropActions ASupported) override;
  void dragEnterEvent(QDragEnterEvent *AEvent) override;
  void dragMoveEvent(QDragMoveEvent *AEvent) override;
  void dropEvent(QDropEvent *AEvent) override;

private:
  TManageGenresForm *FForm;
  bool FLeft;
};

class TManageGenresForm : public TUIBaseForm
{
public:
  TManageGenresForm(QWidget *AOwner, TMIBDataOperations &AData);

  // Opens window-modal without an event loop of its own; ADone once closed.
  static TManageGenresForm *ManageGenres(QWidget *AOwner, TMIBDataOperations &AData, std::function<void()> ADone);

  QTreeView *LeftTree() const { return FLeft; }
  QTreeView *RightTree() const { return FRight; }
  QStandardItemModel *LeftModel() const { return FLeftModel; }
  QStandardItemModel *RightModel() const { return FRightModel; }
  QAction *Action(const char *AName) const;

  // The left tree built again from the database; the node of AKind and AID (else the first) focused.
  void RebuildTree(TGenreNodeKind AKind = TGenreNodeKind::Uncategorized, int AID = -1);
  // The left node of that kind and id.
  QModelIndex FindNode(TGenreNodeKind AKind, int AID) const;
  // The commands' enabling for the tree that has the focus.
  void UpdateActions();
  // Whether a drag of that type may be dropped on the left node (the right list takes no drops).
  bool AcceptsDrop(const QString &AMimeType, const QModelIndex &ATarget) const;
  // Drops: the genres onto a style; a style onto a category.
  void DropGenres(const QList<int> &AGenreIDs, int AStyleID);
  void DropStyle(int AStyleID, int ACategoryID);
  // The genres selected in the right list: ids.
  QList<int> SelectedGenreIDs() const;

private:
  void FillGenres();
  void NewCategory();
  void NewStyle();
  void EditNode();
  void DeleteNode();
  void MoveStyle();
  void MoveGenres();
  QAction *AddAction(const char *AName, const QString &ACaption, std::function<void()> AOnTrigger);

  TMIBDataOperations &FData;
  TGenreTreeView *FLeft;
  TGenreTreeView *FRight;
  QStandardItemModel *FLeftModel;
  QStandardItemModel *FRightModel;
  bool FLeftActive = true;
};

// "Select Category": the chosen category's id, or "Select Category/Style": the chosen style's id; told only
// after OK with a choice.
class TSelectCategoryForm : public QDialog
{
public:
  TSelectCategoryForm(QWidget *AOwner, TMIBDataOperations &AData, bool AWithStyle);
  static TSelectCategoryForm *SelectCategory(QWidget *AOwner, TMIBDataOperations &AData, std::function<void(int)> AResult);
  static TSelectCategoryForm *SelectStyle(QWidget *AOwner, TMIBDataOperations &AData, std::function<void(int)> AResult);
  QComboBox *CategoryComboBox() const { return FCategory; }
  QComboBox *StyleComboBox() const { return FStyle; }
  QPushButton *OKButton() const { return FOK; }
  int Chosen() const;

private:
  static TSelectCategoryForm *Open(TSelectCategoryForm *AForm, std::function<void(int)> AResult);
  void LoadStyles();

  TMIBDataOperations &FData;
  QComboBox *FCategory;
  QComboBox *FStyle = nullptr;
  QPushButton *FOK;
};

} // namespace tavrin
