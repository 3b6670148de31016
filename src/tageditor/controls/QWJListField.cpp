/*
 * Runs a list view under a padlock and turns its keys and double-clicks into add, edit and delete
 * calls that derived fields fill in. Events reach it through an event filter on both the view,
 * which gets the keys, and its viewport, which gets the mouse. Derived classes set FcEnabled,
 * which gates those actions, and supply State() for the colour. Their row loops share one cursor,
 * FIndexNode, so two loops over the same field cannot be nested.
 */
#include "tageditor/controls/QWJListField.h"

#include "ui/controls/QWJGraphicCheckbox.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QItemSelectionModel>
#include <QTreeView>

#include <algorithm>

namespace tavrin {

TQWJListField::TQWJListField(QWidget *AOwner, QAbstractItemModel *AModel, int AListTop, const QString &AAccessibleName)
  : TQWJFieldPanel(AOwner, false), FListTop(AListTop)
{
  FCheckBox->setObjectName(QStringLiteral("FCheckBox"));
  FCheckBox->setGeometry(0, 0, 125, 21);
  FList = new QTreeView(this);
  FList->setObjectName(QStringLiteral("FList"));
  FList->setModel(AModel);
  FList->setRootIsDecorated(false);
  FList->setIndentation(0);
  FList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FList->setSelectionBehavior(QAbstractItemView::SelectRows);
  FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FList->header()->setStretchLastSection(true);
  FList->setAccessibleName(AAccessibleName);
  FList->installEventFilter(this);
  FList->viewport()->installEventFilter(this);
  FRightGap = -1;
}

void TQWJListField::resizeEvent(QResizeEvent *AEvent)
{
  QFrame::resizeEvent(AEvent);
  // The height is held at zero when the panel is shorter than FListTop: 20 pixels high with a top
  // of 28 would otherwise give -8.
  FList->setGeometry(0, FListTop, width(), qMax(0, height() - FListTop));
}

void TQWJListField::SetLocked(bool AValue)
{
  // Stored first, so that a repaint during the base call already sees the new value in
  // UpdateColor.
  FLocked = AValue;
  TQWJFieldPanel::SetLocked(AValue);
}

void TQWJListField::CheckBoxClick() { SetLocked(FCheckBox->Checked()); }

void TQWJListField::UpdateColor()
{
  TFieldColour colour = TFieldColour::Disabled;
  if (FLocked)
    colour = TFieldColour::Locked;
  else if (FcEnabled)
    colour = State() ? TFieldColour::Changed : TFieldColour::Normal;
  PaintControl(FList, FieldColour(colour));
  PaintControl(FList->viewport(), FieldColour(colour));
}

void TQWJListField::SetCheckBoxCaption(const QString &AValue)
{
  FCheckBoxCaption = AValue;
  SetChkCaption(AValue);
  WidenChkToCaption();
  // The mnemonic mark is dropped for screen readers: "&Comments" is announced as "Comments".
  FList->setAccessibleName(QString(AValue).remove(QLatin1Char('&')));
}

bool TQWJListField::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (AWatched == FList && AEvent->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(AEvent);
    // Masking leaves out the keypad modifier, so Insert and Delete on the numeric keypad match as
    // well.
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier);
    if (key->key() == Qt::Key_L && mods == Qt::AltModifier) {
      SetLocked(!Locked());
      return true;
    }
    return ListKey(key->key(), mods);
  }
  if (AWatched == FList->viewport() && AEvent->type() == QEvent::MouseButtonDblClick) {
    ListDoubleClick();
    return true;
  }
  return QFrame::eventFilter(AWatched, AEvent);
}

bool TQWJListField::ListKey(int AKey, Qt::KeyboardModifiers AModifiers)
{
  const bool insert = AKey == Qt::Key_Insert && AModifiers == Qt::NoModifier;
  const bool remove = AKey == Qt::Key_Delete && AModifiers == Qt::NoModifier;
  const bool all = AKey == Qt::Key_A && AModifiers == Qt::ControlModifier;
  // While disabled, the three known keys are still reported as taken, so the view does not act on
  // them either: Ctrl+A selects nothing. Other keys return false and go on to the view.
  if (!FcEnabled || !(insert || remove || all))
    return insert || remove || all;
  if (insert)
    ListAdd();
  else if (remove)
    ListDelete();
  else
    FList->selectAll();
  return true;
}

void TQWJListField::ListDoubleClick()
{
  if (!FcEnabled)
    return;
  // A press on empty space has already cleared the selection, so an empty one means no row was
  // hit.
  if (SelectedRows().isEmpty())
    ListAdd();
  else
    ListEdit();
}

void TQWJListField::SelectFirst()
{
  const QModelIndex first = FList->model()->index(0, 0);
  if (!first.isValid())
    return;
  FList->setCurrentIndex(first);
  FList->selectionModel()->select(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QList<int> TQWJListField::SelectedRows() const
{
  QList<int> rows;
  for (const QModelIndex &index : FList->selectionModel()->selectedRows())
    rows << index.row();
  // The selection model gives rows in no promised order; callers take the first one as the
  // topmost.
  std::sort(rows.begin(), rows.end());
  return rows;
}

bool TQWJListField::StartIteration(int ARowCount)
{
  FIndexNode = ARowCount > 0 ? 0 : -1;
  return FIndexNode >= 0;
}

// With two rows the cursor goes 0, 1, -1 and then stays at -1 until StartIteration.
bool TQWJListField::AdvanceIteration(int ARowCount)
{
  if (FIndexNode >= 0)
    ++FIndexNode;
  if (FIndexNode >= ARowCount)
    FIndexNode = -1;
  return FIndexNode >= 0;
}

} // namespace tavrin
