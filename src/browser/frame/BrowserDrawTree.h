#pragma once

// The tree of the picture browsers (albums, artists): incremental search over a text of each row (550 ms between
// keys), arrow keys held down hand nothing over until they are released, and an empty list says so and what to do.
//
//   TBrowserDrawTree tree;
//   tree.SearchText = [](const QModelIndex &i) { return i.data().toString(); };  // "" never matches
//   tree.SetEmptyTexts("No albums to show", "Add music...", "");

#include <QElapsedTimer>
#include <QTreeView>

#include <functional>

namespace tavrin {

class TBrowserDrawTree : public QTreeView
{
  Q_OBJECT

public:
  explicit TBrowserDrawTree(QWidget *AParent = nullptr);
  void keyboardSearch(const QString &ASearch) override;
  // The text incremental search matches of an index; the display text when unset.
  std::function<QString(const QModelIndex &)> SearchText;
  bool ArrowHeld() const { return FArrowHeld; }
  // While it answers true the user cannot move the focus (keys, presses, typed search); the program still can.
  std::function<bool()> FocusLocked;
  // Told true when a drag of its rows starts and false when it ended, dropped or not.
  std::function<void(bool)> Dragging;
  // What an empty list shows: a header, a hint and a line more.
  void SetEmptyTexts(const QString &AHeader, const QString &AHint, const QString &AExtra);

Q_SIGNALS:
  // An arrow key held down was released.
  void KeyReleased();

protected:
  QModelIndex moveCursor(CursorAction AAction, Qt::KeyboardModifiers AModifiers) override;
  void mousePressEvent(QMouseEvent *AEvent) override;
  void keyPressEvent(QKeyEvent *AEvent) override;
  void paintEvent(QPaintEvent *AEvent) override;
  void keyReleaseEvent(QKeyEvent *AEvent) override;
  void startDrag(Qt::DropActions AActions) override;

private:
  QString FSearch;
  QElapsedTimer FLastKey;
  bool FArrowHeld = false;
  QString FEmptyHeader;
  QString FEmptyHint;
  QString FEmptyExtra;
};

} // namespace tavrin
