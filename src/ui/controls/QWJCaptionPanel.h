#pragma once

// A panel with a painted caption bar carrying a close button and a collapse button; the filter frames of the
// browser views are built on it. Collapsing shrinks the panel to its caption bar; the close button hides it.
// Children are laid out below the caption bar. From the keyboard, Space and Enter collapse or expand the panel
// and Escape closes it. Also the framed panel of the task-pane look (TQWJXPPanel).

#include "ui/controls/AccessibleControl.h"
#include "ui/look/QWJGraphicHelper.h"

#include <QFrame>
#include <QImage>

namespace tavrin {

class TQWJCustomCaptionPanel : public QFrame, public IAccessibleControl
{
  Q_OBJECT

public:
  explicit TQWJCustomCaptionPanel(QWidget *owner = nullptr);

  QString Caption;
  Qt::Alignment Alignment = Qt::AlignHCenter;
  int CaptionHeight() const { return FCaptionHeight; }
  void SetCaptionHeight(int v);
  bool ButtonVisible() const { return FButtonVisible; }
  void SetButtonVisible(bool v);
  bool CollapseButtonVisible() const { return FCollapseButtonVisible; }
  void SetCollapseButtonVisible(bool v);
  bool ButtonFlat = true;
  bool Collapsed() const { return FCollapsed; }
  void SetCollapsed(bool v);
  int StoredHeight() const { return FStoredHeight; }
  bool KVXLook = false;
  bool PaintBottomLine = false;

  // Remembers the current height as the one to return to.
  void Loaded();
  void BtnClick();
  void CollapseBtnClick();
  void CaptionClick();

  // The buttons' rectangles as the last paint placed them (empty while hidden); inside means strictly inside.
  QRect BtnRect() const { return FBtnRect; }
  QRect CollapseBtnRect() const { return FCollapseBtnRect; }
  static bool StrictlyInside(const QRect &ARect, const QPoint &APoint);
  bool InCaptionBand(const QPoint &APoint) const;
  QImage Render();

  QAccessible::Role AccessibleRole() const override { return QAccessible::Grouping; }
  QString AccessibleCaption() const override { return Caption; }
  void AccessibleClick() override;

Q_SIGNALS:
  void OnCaptionClick();
  void OnBtnClick();
  void OnCollapseBtnClick();

protected:
  void paintEvent(QPaintEvent *) override;
  void mousePressEvent(QMouseEvent *) override;
  void mouseReleaseEvent(QMouseEvent *) override;
  void mouseDoubleClickEvent(QMouseEvent *) override;
  void keyPressEvent(QKeyEvent *) override;

private:
  void PlaceButtons();
  void PaintCaptionBar(QPainter &APainter);
  void PaintDockCaption(QPainter &APainter, const QRect &ARect, int AKind);

  int FCaptionHeight = 19;
  bool FButtonVisible = true;
  bool FCollapseButtonVisible = true;
  bool FCollapsed = false;
  int FStoredHeight = 0;
  QRect FBtnRect, FCollapseBtnRect;
  QPoint FStoredMousePos{-1, -1};
  bool FMouseDown = false;
};

class TQWJCaptionPanel : public TQWJCustomCaptionPanel
{
  Q_OBJECT

public:
  using TQWJCustomCaptionPanel::TQWJCustomCaptionPanel;
};

class TQWJXPPanel : public QFrame
{
  Q_OBJECT

public:
  explicit TQWJXPPanel(QWidget *owner = nullptr);

  TColor InteriorColor() const { return FInteriorColor; }
  void SetInteriorColor(TColor c);
  TColor FrameColor() const { return FFrameColor; }
  void SetFrameColor(TColor c);
  TColor BGColor() const { return FBGColor; }
  void SetBGColor(TColor c);
  bool UseSystemColors = false;
  QImage Render() const;

protected:
  void paintEvent(QPaintEvent *) override;

private:
  TColor FInteriorColor, FFrameColor, FBGColor;
};

} // namespace tavrin
