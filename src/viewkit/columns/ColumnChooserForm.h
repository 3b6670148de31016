#pragma once

// "Change Columns": the modal dialog in which the user chooses which columns of a track list show, in which
// order and how wide. It edits one column template file of a kind; it can load another stored template or save
// the edited one as a new stored template. The command that opens it saves the list's columns first, and on OK
// calls SaveColumnTemplate and keeps ColumnsFilename as the list's template.
//
//   auto *dlg = TSelectColumnsDialogBaseForm::CreateWithFilename(this, cttDBE, file);
//   if (dlg->exec() == QDialog::Accepted) { dlg->SaveColumnTemplate(dlg->Description()); file = dlg->ColumnsFilename(); }
//   delete dlg;

#include "viewkit/columns/ColumnTemplate.h"
#include "ui/controls/QWJDragTree.h"
#include "ui/forms/UIBaseForm.h"

#include <QElapsedTimer>
#include <QIcon>
#include <QString>
#include <QStyledItemDelegate>

#include <functional>
#include <vector>

class QAction;
class QLabel;
class QSpinBox;
class QPushButton;
class QToolBar;

namespace tavrin {

// The ordering list of the dialog: the drag tree, searched by the rows' display names.
class TColumnChooserTree : public TQWJDragTree
{
  Q_OBJECT
public:
  explicit TColumnChooserTree(QWidget *AOwner = nullptr) : TQWJDragTree(AOwner) {}
  void keyboardSearch(const QString &ASearch) override;
  // The row whose name the typed text matches (over the shorter of the two, ignoring case), from ARow on and
  // round; -1 for none. An empty name never matches.
  int FindRow(const QString &AText, int ARow) const;
  // The first and last selected rows, -1 without a selection.
  int FirstSelectedRow() const;
  int LastSelectedRow() const;
  // The first selected row's width (shown in the number column).
  void SetFirstSelectedWidth(int AWidth);
  // Moves the selection one place and scrolls its first row into the middle.
  void MoveSelectionCentred(bool AUp);

protected:
  // The name typing searches: the row's display name here.
  virtual QString SearchName(int ARow) const { return Item(ARow).Name; }

private:
  // The letters typed within the keyboard interval, searched together.
  QString FTyped;
  QElapsedTimer FTypedTimer;
};

// The entry's picture in the check box column: APicture answers it by the line the entry was loaded from (a null
// icon for none).
class TColumnChooserPictureDelegate : public QStyledItemDelegate
{
public:
  TColumnChooserPictureDelegate(std::function<QIcon(int ALoadedAt)> APicture, QObject *AParent);

protected:
  void initStyleOption(QStyleOptionViewItem *AOption, const QModelIndex &AIndex) const override;

private:
  std::function<QIcon(int)> FPicture;
};

// The rows in the list's order: each entry's row as loaded (ALoaded, by the entry's LoadedAt) with the entry's tick
// as its Visible and the entry's number as its Width.
template <class TRow>
std::vector<TRow> ColumnChooserRows(const TColumnChooserTree &ATree, const std::vector<TRow> &ALoaded)
{
  std::vector<TRow> rows;
  rows.reserve(size_t(ATree.ItemCount()));
  for (int i = 0; i < ATree.ItemCount(); ++i) {
    const TQWJDragTreeItem &entry = ATree.Item(i);
    TRow row = ALoaded.at(size_t(entry.LoadedAt));
    row.Visible = entry.Checked;
    row.Width = entry.Tab;
    rows.push_back(std::move(row));
  }
  return rows;
}

// The chooser's toolbar: Move Up, Move Down, Select All, Clear Selection, what AMore adds, and the width box on
// the right. The actions belong to AOwner.
struct TColumnChooserBar
{
  QToolBar *Toolbar = nullptr;
  QAction *Up = nullptr, *Down = nullptr, *All = nullptr, *None = nullptr;
  QSpinBox *Width = nullptr;
};
TColumnChooserBar MakeColumnChooserBar(QWidget *AParent, QObject *AOwner, const std::function<void(QToolBar *)> &AMore = {});
// Up and Down move the tree's selection (then AUpdate), Select All and Clear Selection tick and untick every row,
// the width box sets the first selected row's width; a change of the selection calls AUpdate.
void ConnectColumnChooserBar(const TColumnChooserBar &ABar, class TColumnChooserTree *ATree, QObject *AContext,
                             const std::function<void()> &AUpdate);
QAction *AddColumnChooserAction(QToolBar *AToolbar, QObject *AOwner, const char *AName, const QString &AText);
// The chooser's list: the entry's picture (APicture, as the picture delegate asks it) in the check box column,
// ANameHeader over the names, "Width" over the widths, no alignment column.
TColumnChooserTree *MakeColumnChooserTree(QWidget *AParent, const char *AObjectName, const QString &AAccessibleName,
                                          const QString &ANameHeader, std::function<QIcon(int ALoadedAt)> APicture);
// OK (the default) and Cancel on the window's button bar, and the tab order list, width box, OK, Cancel.
void AddColumnChooserButtons(TUIBaseForm *AForm, TColumnChooserTree *ATree, QSpinBox *AWidth);
// Move Up where an entry stands before the first selected one, Move Down where one stands after the last, the
// width box while an entry is selected, showing the first selected one's width.
void UpdateColumnChooserBar(const TColumnChooserBar &ABar, TColumnChooserTree *ATree);

class TSelectColumnsDialogBaseForm : public TUIBaseForm
{
  Q_OBJECT
public:
  // One row of the list: its check box shows Visible.
  struct TColumnRow
  {
    bool Visible = false;
    QString DisplayName;
    QString ColumnId;  // as the file spells it
    int Width = 50;
  };

  static TSelectColumnsDialogBaseForm *CreateWithFilename(QWidget *AOwner, TXMLColumnTemplateType AType,
                                                          const QString &AFile);
  // The dialog that is open, if any: there is one at a time.
  static TSelectColumnsDialogBaseForm *Instance();
  ~TSelectColumnsDialogBaseForm() override;

  // Writes the rows, in the list's order, to the template file; the description written is Description().
  void SaveColumnTemplate(const QString &ADescription);

  QString ColumnsFilename() const { return FFilename; }
  QString Description() const { return FDescription; }
  // The rows in the list's current order.
  std::vector<TColumnRow> Rows() const;

  TColumnChooserTree *Tree() const { return FTree; }
  QAction *UpAction() const { return FActUp; }
  QAction *DownAction() const { return FActDown; }
  QAction *AllAction() const { return FActAll; }
  QAction *NoneAction() const { return FActNone; }
  QAction *LoadAction() const { return FActLoad; }
  QAction *SaveAction() const { return FActSave; }
  QSpinBox *WidthEdit() const { return FWidth; }
  QLabel *TemplateLabel() const { return FActiveTemplateLabel; }

private:
  TSelectColumnsDialogBaseForm(QWidget *AOwner, TXMLColumnTemplateType AType, const QString &AFile);
  void LoadFile(const QString &AFile);
  void UpdateActions();
  void actLoadExecute();
  void actSaveExecute();

  QString FFilename;
  QString FDescription;
  TXMLColumnTemplateType FViewType;
  // The rows as loaded; a list entry knows its row by the line it was loaded from.
  std::vector<TColumnRow> FRows;
  TColumnChooserTree *FTree = nullptr;
  QAction *FActUp = nullptr, *FActDown = nullptr, *FActAll = nullptr, *FActNone = nullptr, *FActLoad = nullptr,
          *FActSave = nullptr;
  QSpinBox *FWidth = nullptr;
  QLabel *FActiveTemplateLabel = nullptr;
};

} // namespace tavrin
