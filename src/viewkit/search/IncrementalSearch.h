#pragma once

// Typing in a track list jumps to the first row whose text under the sort column starts with the letters typed:
// each key adds to the search text while the keys come within a second of each other, and the search goes on
// from the row last found, round the end of the list. The comparison ignores case in the user's locale and
// covers as many characters as were typed, so a row whose text is shorter than the search never matches; a row
// without a text (or a list without a sort column) never matches either. The row found becomes the current,
// selected row, scrolled to the middle of the view.

#include <QElapsedTimer>
#include <QModelIndex>
#include <QObject>
#include <QPersistentModelIndex>
#include <QString>

#include <functional>

class QTreeView;

namespace tavrin {

class TTrackListIncrementalSearch : public QObject
{
public:
  // The text a row is searched by (the row's value under the sort column); empty when it has none.
  using TRowText = std::function<QString(const QModelIndex &ARow)>;
  // The time between two keys within which they make one search text, in milliseconds.
  static constexpr int kTimeoutMs = 1000;

  // Watches the tree's keys; owned by the tree.
  TTrackListIncrementalSearch(QTreeView *ATree, TRowText ARowText);

  // -1, 0 or 1 for a row's text against the search text: 0 when the row's text begins with it, ignoring case.
  static int CompareSearchText(const QString &ARowText, const QString &ASearch);

  // Adds a typed text to the search (a new search after the time-out) and goes to the row it finds. Answers
  // whether a row was found.
  bool Search(const QString &ATyped);
  // The search text so far.
  QString SearchText() const { return FText; }
  // Forgets the search text, as the time-out does.
  void Reset();

  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  // The rows the user can see, in their order: the top-level rows and the rows of expanded ones.
  template <class Each> bool ForEachShownRow(const QModelIndex &AParent, Each &AEach) const;

  QTreeView *FTree;
  TRowText FRowText;
  QString FText;
  QElapsedTimer FLastKey;
  QPersistentModelIndex FLastHit;
};

} // namespace tavrin
