#pragma once

// The dialog that edits the artists of one track as ordered rows of joining word ("Command", such as "feat.")
// and artist; the first row is the main artist and has no joining word. Cells are edited in place in a
// drop-down combo box (the previous values of the content cache when the session keeps them). OK needs every
// row complete; an incomplete row is painted in the warning colour.

#include "ui/forms/UIBaseForm.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStyledItemDelegate>

#include <functional>

class QAction;
class QPushButton;
class QToolBar;
class QTableView;

namespace tavrin {

class TMultipleArtists;

struct TArtistRow
{
  QString Command;
  QString Artist;
};

class TArtistRowsModel : public QAbstractTableModel
{
  Q_OBJECT

public:
  using QAbstractTableModel::QAbstractTableModel;
  int rowCount(const QModelIndex &AParent = QModelIndex()) const override;
  int columnCount(const QModelIndex &AParent = QModelIndex()) const override;
  QVariant data(const QModelIndex &AIndex, int ARole) const override;
  bool setData(const QModelIndex &AIndex, const QVariant &AValue, int ARole) override;
  Qt::ItemFlags flags(const QModelIndex &AIndex) const override;
  QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override;
  const QList<TArtistRow> &Rows() const { return FRows; }
  void SetRows(const QList<TArtistRow> &ARows);
  void Append(const TArtistRow &ARow);
  void RemoveRows(QList<int> ARows);
  void MoveRow(int AFrom, int ATo);
  // The first row needs an artist, every other row a joining word and an artist.
  static bool RowValid(int ARow, const TArtistRow &AValue);
  bool AllValid() const;

private:
  QList<TArtistRow> FRows;
};

// The in-place editor of a cell: a drop-down combo box. Enter ends the edit and moves to the next row (Shift: the
// previous row, Ctrl: stays), Escape cancels it, Tab ends it.
class TArtistCellDelegate : public QStyledItemDelegate
{
  Q_OBJECT

public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget *createEditor(QWidget *AParent, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override;
  void setEditorData(QWidget *AEditor, const QModelIndex &AIndex) const override;
  void setModelData(QWidget *AEditor, QAbstractItemModel *AModel, const QModelIndex &AIndex) const override;
  void updateEditorGeometry(QWidget *AEditor, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override;

Q_SIGNALS:
  // The edit ended: 1 move to the next row, 2 to the previous one, 0 stay.
  void EditEnded(int AMove);
  void EditCancelled();

protected:
  bool eventFilter(QObject *AObject, QEvent *AEvent) override;
};

class TEditMultipleArtistsForm : public TUIBaseForm
{
  Q_OBJECT

public:
  explicit TEditMultipleArtistsForm(QWidget *AOwner);
  ~TEditMultipleArtistsForm() override;

  using TDone = std::function<void(TMultipleArtists &AResult)>;
  // Opens the dialog over the artists; OK hands back the complete rows, trimmed, as a new list.
  static TEditMultipleArtistsForm *EditMultipleArtists(QWidget *AOwner, const TMultipleArtists &AList, TDone AOnOK);

  void Populate(const TMultipleArtists &AList);
  void PopulateResult(TMultipleArtists &AList) const;

  void Add();
  void Remove();
  void MoveUp();
  void MoveDown();
  void Copy();
  void Cut();
  void Paste();
  void ExtractArtists();
  // Edits the focused cell, its text started with AText when given (a key typed on the list).
  void EditFocusedCell(const QString &AText = QString());

  TArtistRowsModel *Model() const { return FModel; }
  QTableView *List() const { return FList; }
  QAction *AddAction() const { return FAddAction; }
  QAction *RemoveAction() const { return FRemoveAction; }
  QAction *MoveUpAction() const { return FMoveUpAction; }
  QAction *MoveDownAction() const { return FMoveDownAction; }
  QAction *CopyAction() const { return FCopyAction; }
  QAction *PasteAction() const { return FPasteAction; }
  QAction *CutAction() const { return FCutAction; }
  QAction *ExtractAction() const { return FExtractAction; }
  QPushButton *OKButton() const { return FOKButton; }

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
  void showEvent(QShowEvent *AEvent) override;

private:
  void UpdateOK();
  void UpdateMoveActions();
  void EndCellEdit(int AMove);
  void SetClipboardShortcuts(bool AOn);
  QList<int> SelectedRows() const;
  // Row ARow alone selected, the cell in AColumn focused.
  void SelectOnly(int ARow, int AColumn);
  QWidget *OpenEditor() const;

  TArtistRowsModel *FModel;
  TArtistCellDelegate *FDelegate;
  QTableView *FList;
  QToolBar *FToolBar;
  QAction *FAddAction, *FRemoveAction, *FMoveUpAction, *FMoveDownAction;
  QAction *FCopyAction, *FPasteAction, *FCutAction, *FExtractAction;
  QPushButton *FOKButton;
  QPushButton *FCancelButton;
};

} // namespace tavrin
