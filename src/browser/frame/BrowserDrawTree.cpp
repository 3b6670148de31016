/*
 * Keys and presses pass through the overrides here before QTreeView acts on them, so the host can
 * lock the focus or learn that an arrow key is being held. Typed text builds up a prefix, and the
 * first row in tree order that matches becomes the current one. Painting adds the empty message
 * only when the model has no top-level rows. The hooks FocusLocked, SearchText and Dragging are
 * optional, and each is tested before it is called.
 */
#include "browser/frame/BrowserDrawTree.h"

#include "core/helpers/QWJClassHelper.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tavrin {

namespace {

constexpr int kBrowserSearchTimeoutMs = 550;

} // namespace

TBrowserDrawTree::TBrowserDrawTree(QWidget *AParent) : QTreeView(AParent) {}

void TBrowserDrawTree::SetEmptyTexts(const QString &AHeader, const QString &AHint, const QString &AExtra)
{
  FEmptyHeader = AHeader;
  FEmptyHint = AHint;
  FEmptyExtra = AExtra;
  viewport()->update();
}

void TBrowserDrawTree::keyboardSearch(const QString &ASearch)
{
  if (!model() || ASearch.isEmpty() || (FocusLocked && FocusLocked()))
    return;
  // Typing "b" and then "e" within 550 ms looks for "be"; after a longer pause "e" starts a new
  // search.
  if (!FLastKey.isValid() || FLastKey.elapsed() > kBrowserSearchTimeoutMs)
    FSearch.clear();
  FLastKey.start();
  FSearch += ASearch;
  const QString &wanted = FSearch;
  // Rows in tree order, from the top; a row matches when its text begins with what was typed.
  std::function<QModelIndex(const QModelIndex &)> find = [&](const QModelIndex &AParent) -> QModelIndex {
    // Each row is tested before its children, so a matching parent wins over matching rows beneath
    // it.
    for (int row = 0; row < model()->rowCount(AParent); ++row) {
      const QModelIndex index = model()->index(row, 0, AParent);
      const QString text = SearchText ? SearchText(index) : index.data().toString();
      if (!text.isEmpty() && text.size() >= wanted.size() && text.startsWith(wanted, Qt::CaseInsensitive))
        return index;
      if (model()->rowCount(index) > 0) {
        const QModelIndex child = find(index);
        if (child.isValid())
          return child;
      }
    }
    return QModelIndex();
  };
  const QModelIndex found = find(QModelIndex());
  if (found.isValid()) {
    // This does not go through moveCursor, which is why program code can still set the current row
    // while the focus is locked.
    setCurrentIndex(found);
    scrollTo(found, QAbstractItemView::PositionAtCenter);
  }
}

QModelIndex TBrowserDrawTree::moveCursor(CursorAction AAction, Qt::KeyboardModifiers AModifiers)
{
  if (FocusLocked && FocusLocked())
    return currentIndex();
  return QTreeView::moveCursor(AAction, AModifiers);
}

void TBrowserDrawTree::mousePressEvent(QMouseEvent *AEvent)
{
  if (FocusLocked && FocusLocked()) {
    // Without the base call the press neither selects a row nor begins a drag.
    AEvent->accept();
    return;
  }
  QTreeView::mousePressEvent(AEvent);
}

void TBrowserDrawTree::keyPressEvent(QKeyEvent *AEvent)
{
  // Set before the base class moves the current row, so that handlers running during the move
  // already see ArrowHeld() as true.
  FArrowHeld = AEvent->isAutoRepeat() && (AEvent->key() == Qt::Key_Up || AEvent->key() == Qt::Key_Down);
  QTreeView::keyPressEvent(AEvent);
}

void TBrowserDrawTree::paintEvent(QPaintEvent *AEvent)
{
  QTreeView::paintEvent(AEvent);
  if ((model() && model()->rowCount() > 0) || FEmptyHeader.isEmpty())
    return;
  QPainter painter(viewport());
  painter.drawImage(0, 0, TQWJClassHelper::PaintEmptyTextInGridEx(viewport()->size(), font(), FEmptyHeader, FEmptyHint,
                                                                  FEmptyExtra, 20));
}

void TBrowserDrawTree::keyReleaseEvent(QKeyEvent *AEvent)
{
  QTreeView::keyReleaseEvent(AEvent);
  // Auto-repeat can send releases while the key is still down; only the real one ends the hold.
  if (AEvent->isAutoRepeat())
    return;
  const bool held = FArrowHeld;
  // Cleared before the signal, so slots that ask ArrowHeld() get false.
  FArrowHeld = false;
  if (held)
    Q_EMIT KeyReleased();
}

void TBrowserDrawTree::startDrag(Qt::DropActions AActions)
{
  if (Dragging)
    Dragging(true);
  QTreeView::startDrag(AActions);  // runs until the drag ends
  if (Dragging)
    Dragging(false);
}

} // namespace tavrin
