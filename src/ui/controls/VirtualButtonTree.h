#pragma once

// A tree whose cells may show a small button (the data-entry grids and track lists of the tag-editing windows).
// The owner tells per cell whether it has one and where (OnGetButtonInfo, relative to the cell); the button
// appears while the mouse is over it, pressed while the left button is down, and a release over it reports
// ButtonClick with the cell's node and column.

#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <functional>

namespace tavrin {

class TVirtualButtonTree : public QTreeView
{
  Q_OBJECT

public:
  using TGetButtonInfo = std::function<void(TVirtualButtonTree *ATree, const QModelIndex &ANode, QString &ACaption,
                                            bool &AHasButton, QRect &AButtonRect, int AColumn)>;

  // The cell whose button the mouse is over.
  struct TClickedCell
  {
    QPersistentModelIndex Node;
    int Column = -1;
    QPoint Point;
    bool LeftDown = false;
  };

  explicit TVirtualButtonTree(QWidget *AOwner = nullptr);

  TGetButtonInfo OnGetButtonInfo;
  int ButtonImageIndex() const { return FButtonImageIndex; }
  void SetButtonImageIndex(int v) { FButtonImageIndex = v; }
  const TClickedCell &ClickedCell() const { return FClickedCell; }

  // The button of a cell in viewport coordinates; empty when it has none.
  QRect ButtonRect(const QModelIndex &AIndex) const;
  bool IsCandidate(const QModelIndex &AIndex) const;

Q_SIGNALS:
  void ButtonClick(const QModelIndex &ANode, int AColumn);

protected:
  void mouseMoveEvent(QMouseEvent *AEvent) override;
  void mousePressEvent(QMouseEvent *AEvent) override;
  void mouseReleaseEvent(QMouseEvent *AEvent) override;
  void leaveEvent(QEvent *AEvent) override;

private:
  void UpdateCandidate(const QPoint &APoint);
  void RepaintCell(const QModelIndex &AIndex);

  TClickedCell FClickedCell;
  int FButtonImageIndex = -1;
};

// A cell button as the button trees and the data-entry grid show it: the style's button (with visual themes)
// under the small list's button picture, ARect in the painter's coordinates.
void DrawCellButton(QPainter &APainter, const QRect &ARect, bool APushed, const QWidget *AControl);

// Paints a cell, then the button of the candidate cell over it.
class TButtonCellDelegate : public QStyledItemDelegate
{
  Q_OBJECT

public:
  explicit TButtonCellDelegate(TVirtualButtonTree *ATree);
  void paint(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override;

  // The small list's picture the button shows.
  static constexpr int kButtonPicture = 415;

private:
  TVirtualButtonTree *FTree;
};

} // namespace tavrin
