#pragma once

// What the list fields share (user-defined texts, comments, attached pictures): the padlock above a list view over
// the field's model, the selected rows in order, the iteration cursor, and the colour rule of a list: locked,
// else disabled, else changed or normal by State().

#include "ui/controls/QWJFieldPanel.h"

#include <QList>

class QAbstractItemModel;
class QTreeView;

namespace tavrin {

class TQWJListField : public TQWJFieldPanel
{
  Q_OBJECT

public:
  void SetLocked(bool AValue) override;
  bool cEnabled() const { return FcEnabled; }
  void UpdateColor() override;
  QString CheckBoxCaption() const { return FCheckBoxCaption; }
  void SetCheckBoxCaption(const QString &AValue);
  QTreeView *List() const { return FList; }
  // Selects the first row and gives it the focus.
  void SelectFirst();

protected:
  // The list starts AListTop pixels below the panel's top; the model belongs to the field.
  TQWJListField(QWidget *AOwner, QAbstractItemModel *AModel, int AListTop, const QString &AAccessibleName);
  void CheckBoxClick() override;
  void resizeEvent(QResizeEvent *AEvent) override;
  // Alt+L on the list toggles the lock; other keys go to ListKey (true: taken), double-clicks to ListDoubleClick.
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
  // By default, and ignored while the field is disabled: Insert and a double-click on empty space add, a
  // double-click on a row edits, Delete deletes, Ctrl+A selects all.
  virtual bool ListKey(int AKey, Qt::KeyboardModifiers AModifiers);
  virtual void ListDoubleClick();
  virtual void ListAdd() {}
  virtual void ListEdit() {}
  virtual void ListDelete() {}
  // The rows of the selection, in list order.
  QList<int> SelectedRows() const;
  // The cursor on the first row, or on the next; false (and no row) past the last.
  bool StartIteration(int ARowCount);
  bool AdvanceIteration(int ARowCount);
  bool AtRow(int ARowCount) const { return FIndexNode >= 0 && FIndexNode < ARowCount; }

  QTreeView *FList;
  bool FcEnabled = false;
  bool FLocked = false;
  bool FState = false;
  QString FCheckBoxCaption;
  int FIndexNode = -1;

private:
  int FListTop;
};

} // namespace tavrin
