/*
 * Mouse events keep one candidate cell up to date in FClickedCell, and the delegate draws a button
 * for that cell alone. Hit test and drawing both take the rectangle from ButtonRect, which asks
 * OnGetButtonInfo afresh, so they agree. Mouse changes only schedule repaints of the cells
 * concerned; the button appears when the delegate next paints them.
 */
#include "ui/controls/VirtualButtonTree.h"

#include "ui/controls/AccessibleControl.h"
#include "ui/look/QWJGraphicHelper.h"
#include "ui/look/ResourceDataModule.h"

#include <QMouseEvent>
#include <QPainter>

namespace tavrin {

TVirtualButtonTree::TVirtualButtonTree(QWidget *AOwner) : QTreeView(AOwner)
{
  setObjectName(QStringLiteral("VirtualButtonTree"));
  IAccessibleControl::NameAfterComponent(this);
  setMouseTracking(true);
  // The viewport receives the mouse events; without tracking, moves would arrive only while a
  // mouse button is held and hovering would show nothing.
  viewport()->setMouseTracking(true);
  setItemDelegate(new TButtonCellDelegate(this));
}

QRect TVirtualButtonTree::ButtonRect(const QModelIndex &AIndex) const
{
  if (!OnGetButtonInfo || !AIndex.isValid())
    return {};
  QString caption;
  bool hasButton = false;
  QRect r;
  OnGetButtonInfo(const_cast<TVirtualButtonTree *>(this), AIndex, caption, hasButton, r, AIndex.column());
  if (!hasButton || r.isEmpty())
    return {};
  // A rectangle at (50, 2) in a cell whose corner is at (100, 40) becomes one at (150, 42).
  return r.translated(visualRect(AIndex).topLeft());
}

bool TVirtualButtonTree::IsCandidate(const QModelIndex &AIndex) const
{
  return FClickedCell.Node.isValid() && FClickedCell.Node == AIndex && FClickedCell.Column == AIndex.column();
}

void TVirtualButtonTree::RepaintCell(const QModelIndex &AIndex)
{
  if (AIndex.isValid())
    viewport()->update(visualRect(AIndex));
}

void TVirtualButtonTree::UpdateCandidate(const QPoint &APoint)
{
  // The old cell is kept before the candidate changes, because it needs a repaint to lose its
  // button.
  const QModelIndex previous = FClickedCell.Node;
  const QModelIndex cell = indexAt(APoint);
  // The button takes one pixel more than it is given.
  const QRect button = ButtonRect(cell);
  // A button 16 pixels wide starting at x = 100 covers 100 to 115; widened, it also takes a hit at
  // 116.
  if (!button.isEmpty() && button.adjusted(0, 0, 1, 0).contains(APoint)) {
    FClickedCell.Node = cell;
    FClickedCell.Column = cell.column();
    FClickedCell.Point = APoint;
  } else {
    FClickedCell.Node = QPersistentModelIndex();
    FClickedCell.Column = -1;
  }
  RepaintCell(previous);
  RepaintCell(FClickedCell.Node);
}

void TVirtualButtonTree::mouseMoveEvent(QMouseEvent *AEvent)
{
  UpdateCandidate(AEvent->position().toPoint());
  QTreeView::mouseMoveEvent(AEvent);
}

void TVirtualButtonTree::mousePressEvent(QMouseEvent *AEvent)
{
  if (AEvent->button() == Qt::LeftButton) {
    FClickedCell.LeftDown = true;
    UpdateCandidate(AEvent->position().toPoint());
  }
  QTreeView::mousePressEvent(AEvent);
}

void TVirtualButtonTree::mouseReleaseEvent(QMouseEvent *AEvent)
{
  QTreeView::mouseReleaseEvent(AEvent);
  if (AEvent->button() != Qt::LeftButton)
    return;
  // LeftDown is cleared before ButtonClick goes out, so a repaint caused by its handler shows the
  // button up.
  FClickedCell.LeftDown = false;
  UpdateCandidate(AEvent->position().toPoint());
  if (FClickedCell.Node.isValid())
    Q_EMIT ButtonClick(FClickedCell.Node, FClickedCell.Column);
}

void TVirtualButtonTree::leaveEvent(QEvent *AEvent)
{
  const QModelIndex previous = FClickedCell.Node;
  FClickedCell.Node = QPersistentModelIndex();
  FClickedCell.Column = -1;
  RepaintCell(previous);
  QTreeView::leaveEvent(AEvent);
}

TButtonCellDelegate::TButtonCellDelegate(TVirtualButtonTree *ATree) : QStyledItemDelegate(ATree), FTree(ATree) {}

void TButtonCellDelegate::paint(QPainter *APainter, const QStyleOptionViewItem &AOption,
                                const QModelIndex &AIndex) const
{
  QStyledItemDelegate::paint(APainter, AOption, AIndex);
  if (!FTree->IsCandidate(AIndex))
    return;
  const QRect r = FTree->ButtonRect(AIndex);
  if (r.isEmpty())
    return;
  DrawCellButton(*APainter, r, FTree->ClickedCell().LeftDown, FTree);
}

void DrawCellButton(QPainter &APainter, const QRect &ARect, bool APushed, const QWidget *AControl)
{
  // The style's button under the picture with visual themes; without them the picture stands alone.
  TQWJGraphicHelper::DrawButton(APainter, ARect, true, APushed, AControl);
  const TResourceDataModule *resources = TResourceDataModule::Instance();
  // At needs an index below Count, so the picture is drawn only when the list holds at least 416
  // entries.
  if (resources != nullptr && resources->SmallPngImageList.Count() > TButtonCellDelegate::kButtonPicture) {
    // For a button at (10, 5) the picture goes to (12, 7), and to (13, 8) while pushed.
    const QPoint at = ARect.topLeft() + QPoint(2, 2) + (APushed ? QPoint(1, 1) : QPoint());
    APainter.drawImage(at, resources->SmallPngImageList.At(TButtonCellDelegate::kButtonPicture));
  }
}

} // namespace tavrin
