#pragma once

// The background panel of nearly every window, and the white header band of small dialogs.

#include "ui/look/QWJGraphicHelper.h"

#include <QFrame>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRubberBand>

class QLabel;


namespace tavrin {

enum TGradientStyle { gsHorizontal, gsVertical, gsVerticalCenter, gsHorizontalCenter, gsElliptic, gsRectangle };
enum TWhoToMove { mwNone, mwSelf, mwParent };
enum TPanelAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TPanelBevel { bvNone, bvLowered, bvRaised };

class TQWJGradientPanel : public QFrame
{
  Q_OBJECT

public:
  explicit TQWJGradientPanel(QWidget *owner = nullptr);
  ~TQWJGradientPanel() override;

  TColor BeginColor() const { return FBeginColor; }
  void SetBeginColor(TColor c);
  TColor EndColor() const { return FEndColor; }
  void SetEndColor(TColor c);
  TGradientStyle GradientStyle() const { return FGradientStyle; }
  void SetGradientStyle(TGradientStyle s);
  bool IsRibbon() const { return FIsRibbon; }
  void SetIsRibbon(bool v);
  // These only store; the next paint shows them.
  bool IsNavBar = false;
  bool IsSearchPanel = false;
  bool GradientBorder = false;
  int CaptionXOffset = 7;
  bool PaintGrip = false;
  bool NativeColors = false;
  TWhoToMove MoveWho = mwNone;
  bool RoundLeftTopCorner = false, RoundRightTopCorner = false;
  bool RoundLeftBottomCorner = false, RoundRightBottomCorner = false;
  TColor RoundingFGColor = 0, RoundingBGColor = 0;
  // Panel properties that the painting reads.
  QString Caption;
  Qt::Alignment Alignment = Qt::AlignHCenter;
  TPanelBevel BevelInner = bvNone, BevelOuter = bvNone;
  int BevelWidth = 1;
  TPanelAlign Align = alNone;

  void FlushColorCache();
  void Loaded();
  // Vertical two-colour gradient, one row at a time: top colour on the first row, bottom on the last. A
  // rectangle of one row is left unpainted.
  static void PaintGradient(QPainter &ACanvas, const QRect &ARect, TColor ATop, TColor ABottom);
  // The whole look as painted (what a paint copies onto the panel).
  QImage Render();
  // While a drag moves the panel or its window: the outline of where it goes (null otherwise).
  const QRubberBand *MoveOutline() const { return FOutline; }

Q_SIGNALS:
  // A left-button click and double click on the panel.
  void OnClick();
  void OnDblClick();
  // The mouse entering and leaving the panel (besides the focus meaning the panel never has).
  void OnEnter();
  void OnExit();

protected:
  void paintEvent(QPaintEvent *) override;
  void mousePressEvent(QMouseEvent *) override;
  void mouseMoveEvent(QMouseEvent *) override;
  void mouseReleaseEvent(QMouseEvent *) override;
  void mouseDoubleClickEvent(QMouseEvent *) override;
  void enterEvent(QEnterEvent *) override;
  void leaveEvent(QEvent *) override;

private:
  void PaintBackground(QPainter &p, int W, int H);
  // Whether PaintBackground sets every pixel, so the panel is not filled with its window colour first.
  bool BackgroundCoversAll() const;
  // The window colour where the background leaves pixels, then the background; copied from the pictures
  // painted last where that shows the same pixels.
  void PaintFilledBackground(QPainter &p, int W, int H);
  void PaintCorners(QPainter &p, int W, int H);
  // Everything a paint shows, in its order: window colour, background, corners, caption and bevels, grip,
  // border.
  void PaintLook(QPainter &p, int W, int H);
  void PaintGripDots(QPainter &p, int W, int H);
  QWidget *MovedControl();
  void EndMove();

  TColor FBeginColor = 0xE6AA8C;
  TColor FEndColor = 0x0C8764;
  TGradientStyle FGradientStyle = gsVertical;
  bool FIsRibbon = false;
  TColor FGripDark = 0, FGripMiddle = 0, FGripLight = 0;
  bool FMoving = false;
  bool FPressed = false;
  QPoint FPressPos;
  QRect MoveRect;
  QPointer<QRubberBand> FOutline;
};

class TQWJHeaderPanel : public QFrame
{
public:
  explicit TQWJHeaderPanel(QWidget *owner = nullptr);

  QString Title() const;
  void SetTitle(const QString &v);
  QString InfoCaption() const;
  void SetInfoCaption(const QString &v);
  QString ExtraCaption() const;
  void SetExtraCaption(const QString &v);
  QString ResName() const { return FResName; }
  // Loads the picture at once; a missing one leaves the picture as it was.
  void SetResName(const QString &v);
  bool GradientLine() const { return FGradientLine; }
  void SetGradientLine(bool v);
  bool NoBottomLine() const { return FNoBottomLine; }
  void SetNoBottomLine(bool v);
  int GradientWidth = 350;
  TColor GradientStartColor = 0xAAAAAA;
  TColor GradientEndColor = 0xFFFFFF;
  TColor BottomLineColor = 0x808080;
  bool BevelVisible() const;
  QLabel *ExtraLabel() const { return FExtraLabel; }
  QLabel *PictureLabel() const { return FImage; }

protected:
  void paintEvent(QPaintEvent *) override;
  void resizeEvent(QResizeEvent *) override;

private:
  void UpdateBevel();

  QLabel *FTitleLabel, *FInfoLabel, *FExtraLabel, *FImage;
  QFrame *FBevel;
  QString FResName;
  bool FGradientLine = false;
  bool FNoBottomLine = false;
};

} // namespace tavrin
