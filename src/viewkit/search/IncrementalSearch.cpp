/*
 * Filters the key presses of a tree view, gathers them in FText and moves the current row to a
 * match. eventFilter decides which keys belong to a search; Search then walks the shown rows up to
 * twice through ForEachShownRow. FText and FLastKey carry the typing from key to key, and FLastHit
 * is a persistent index, so it follows its row when the model moves rows.
 */
#include "viewkit/search/IncrementalSearch.h"

#include <QCollator>
#include <QKeyEvent>
#include <QTreeView>

namespace tavrin {

TTrackListIncrementalSearch::TTrackListIncrementalSearch(QTreeView *ATree, TRowText ARowText)
    : QObject(ATree), FTree(ATree), FRowText(std::move(ARowText))
{
  ATree->installEventFilter(this);
}

int TTrackListIncrementalSearch::CompareSearchText(const QString &ARowText, const QString &ASearch)
{
  if (ARowText.isEmpty())
    return -1;
  // The collator is made once per thread: making one per row would cost more than the comparison.
  thread_local QCollator collator = [] {
    QCollator c{QLocale()};
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
  }();
  // Searching "blu", the row "Blue Train" is cut to "Blu" and gives 0; the row "Bl" is shorter and
  // gives -1.
  const int result = collator.compare(ARowText.left(ASearch.size()), ASearch);
  return result < 0 ? -1 : result > 0 ? 1 : 0;
}

void TTrackListIncrementalSearch::Reset()
{
  FText.clear();
  FLastKey.invalidate();
}

// AEach returns true to stop the walk; the result passes that up through all levels.
template <class Each> bool TTrackListIncrementalSearch::ForEachShownRow(const QModelIndex &AParent, Each &AEach) const
{
  const QAbstractItemModel *model = FTree->model();
  const int rows = model->rowCount(AParent);
  for (int row = 0; row < rows; ++row) {
    const QModelIndex index = model->index(row, 0, AParent);
    if (AEach(index))
      return true;
    if (FTree->isExpanded(index) && ForEachShownRow(index, AEach))
      return true;
  }
  return false;
}

bool TTrackListIncrementalSearch::Search(const QString &ATyped)
{
  if (!FTree->model())
    return false;
  if (!FLastKey.isValid() || FLastKey.elapsed() > kTimeoutMs)
    FText.clear();
  FText += ATyped;
  FLastKey.restart();

  const QModelIndex lastHit = FLastHit.isValid() ? FLastHit.sibling(FLastHit.row(), 0) : QModelIndex();
  const auto matches = [this](const QModelIndex &ARow) { return CompareSearchText(FRowText(ARow), FText) == 0; };
  QModelIndex found;
  // From the row last found to the end, then from the top up to it.
  bool started = !lastHit.isValid();
  auto fromLastHit = [&](const QModelIndex &ARow) {
    // The last hit is tested again itself, so adding a letter stays on a row that still matches.
    started = started || ARow == lastHit;
    if (started && matches(ARow))
      found = ARow;
    return found.isValid();
  };
  // If the last hit is now under a collapsed row, the first walk never starts and the second
  // covers all shown rows.
  if (!ForEachShownRow(QModelIndex(), fromLastHit) && lastHit.isValid()) {
    auto upToLastHit = [&](const QModelIndex &ARow) {
      if (ARow == lastHit)
        return true;
      if (matches(ARow))
        found = ARow;
      return found.isValid();
    };
    ForEachShownRow(QModelIndex(), upToLastHit);
  }
  if (!found.isValid())
    return false;
  FLastHit = found;
  FTree->selectionModel()->setCurrentIndex(found, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  FTree->scrollTo(found, QAbstractItemView::PositionAtCenter);
  return true;
}

bool TTrackListIncrementalSearch::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (AWatched != FTree || AEvent->type() != QEvent::KeyPress)
    return false;
  const auto *key = static_cast<QKeyEvent *>(AEvent);
  if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
    return false;
  const QString text = key->text();
  if (text.isEmpty() || !text.front().isPrint())
    return false;
  // A space starts no search (it belongs to the list's own keys) but goes on with one that runs.
  const bool running = FLastKey.isValid() && FLastKey.elapsed() <= kTimeoutMs && !FText.isEmpty();
  if (text.front().isSpace() && !running)
    return false;
  Search(text);
  // The key is used up even without a match, so the tree does not handle it too.
  return true;
}

} // namespace tavrin
