#pragma once

// The in-place editors of the data-entry grid, one link per editor kind: a combo box for text, a spin edit for
// numbers, an image combo for rating, popularity, quality and release type, a masked edit for a length. A link
// edits one cell of the grid's model and writes the value back into it (Qt::EditRole), then tells the grid.
// What the grid's frame must do is said by queued signals: end the edit (Enter: 1, Shift+Enter: 2,
// Ctrl+Enter: 0), cancel it (Escape), the previous cell (Shift+Tab). A rating or popularity that is not one of
// the ten steps shows the nearest step and is written only when the user chose another entry.

#include "viewkit/columns/ColumnCatalogue.h"  // TVTEditNodeType

#include <QIcon>
#include <QList>
#include <QModelIndex>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>

class QAbstractItemView;
class QComboBox;

namespace tavrin {

class TPropertyEditLink : public QObject
{
  Q_OBJECT

public:
  // Called with the cell after a value was stored.
  using TChangeEvent = std::function<void(const QModelIndex &AIndex)>;
  TPropertyEditLink(const QString &AColumnName, TChangeEvent AChangeEvent);
  ~TPropertyEditLink() override;

  // A new editor over the cell, hidden, with the grid's viewport as parent; the session's edit control.
  bool PrepareEdit(QAbstractItemView *ATree, const QModelIndex &AIndex);
  bool BeginEdit();
  // Stores the value once: a second call answers false.
  bool EndEdit();
  bool CancelEdit();
  // The right edge becomes the column's; combo boxes start 4 pixels further left, the sort-order columns end 20
  // pixels short.
  void SetBounds(QRect ARect);
  QRect GetBounds() const;
  QWidget *Edit() const { return FEdit; }
  QString ColumnName() const { return FColumnName; }

Q_SIGNALS:
  // Enter (2 with Shift, 0 with Ctrl, else 1), and Tab (0, to the grid).
  void EndEditRequested(int AParam);
  void CancelEditRequested();
  // Shift+Tab: the frame goes to the previous cell.
  void PreviousCellRequested();

protected:
  virtual QWidget *CreateEditor(QWidget *AParent) = 0;
  // The cell's value into the editor, and back (false: nothing to store).
  virtual void LoadValue(const QVariant &AValue) = 0;
  virtual bool StoredValue(QVariant &AValue) = 0;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

  QString FColumnName;
  QPointer<QWidget> FEdit;
  QPointer<QAbstractItemView> FTree;
  QPersistentModelIndex FNode;
  int FColumn = -1;
  bool FStopping = false;
  TChangeEvent FChangeEvent;
  QString FEditText;
};

// The link of a column's editor kind (TQWJTreeHelper::GetEditType of its key); none for entUndefined. AImages:
// the pictures of the rating, quality, release-type and popularity entries (not owned).
std::unique_ptr<TPropertyEditLink> CreateEditLink(TVTEditNodeType AKind, const QString &AColumnName,
                                                  const QList<QIcon> &AImages,
                                                  TPropertyEditLink::TChangeEvent AChangeEvent);

// The step (0 to 10) of a stored rating or popularity, the nearest one for a value between steps.
int NearestRatingStep(int AStored);

} // namespace tavrin
