#pragma once

// A borderless pop-up that a control opens under (or above) a point on the screen. It rolls down in steps on a
// timer of the main thread, closes on a click outside it, on Escape or when closed by code, and can be sized
// from its free edges. RollDownForm returns at once; Closed tells the opener that the pop-up went away.

#include "base/Exception.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QVBoxLayout;

namespace tavrin {

TAVRIN_EXCEPTION(EDropDownError, Exception);

enum TDropDownStateItem
{
  ddsHidden = 0x1,
  ddsExpanding = 0x2,
  ddsShown = 0x4
};
using TDropDownState = int;

enum TDropDownPosition
{
  ddpBelow,
  ddpAbove
};

class TfmDropDown : public QWidget
{
  Q_OBJECT

public:
  // The pop-up belongs to AOwner (freed with it) and is reused for every opening.
  explicit TfmDropDown(QWidget *AOwner, const QString &AName = QStringLiteral("fmDropDown"));
  ~TfmDropDown() override;

  bool Sizable() const { return FSizable; }
  void SetSizable(bool v);
  bool AnimateDropDown() const { return FAnimateDropDown; }
  void SetAnimateDropDown(bool v) { FAnimateDropDown = v; }
  int RollDownSpeed() const { return FRollDownSpeed; }
  void SetRollDownSpeed(int v) { FRollDownSpeed = v < 0 ? 0 : v; }
  int AnimationResolution() const { return FAnimationResolution; }
  void SetAnimationResolution(int v) { FAnimationResolution = v < 1 ? 1 : v; }
  // The window manager's compositor draws the shadow of a pop-up; kept so that callers may set it.
  bool DropShadow() const { return FDropShadow; }
  void SetDropShadow(bool v) { FDropShadow = v; }
  TDropDownPosition DropDownPosition() const { return FPosition; }
  TDropDownState DropDownState() const { return FState; }
  bool RolledDownOnce() const { return FRolledDownOnce; }

  // Shows the pop-up at the screen point (ALeft, ATop) with the start size (below 0 keeps the current one),
  // above the point when it would leave the screen's work area below. Returns at once.
  void RollDownForm(QWidget *AParentForm, int ALeft, int ATop, int AStartWidth, int AStartHeight);

  // Where the pop-up goes for the origin, the size and the screen's work area, and whether it lies above.
  static QRect PlaceFor(const QPoint &AOrigin, const QSize &ASize, const QRect &AWorkArea, bool &AAbove);
  // The edges a press at APos (pop-up coordinates) sizes: a combination of Qt::Edges, empty for none.
  Qt::Edges SizeEdgesAt(const QPoint &APos) const;

  // The rows of the rolling picture shown at animation step AStep (1-based) and the number of steps, for a
  // picture AHeight high.
  static int AnimationStepHeight(int AHeight, int AResolution);
  static int AnimationSteps(int AHeight, int AResolution);
  // Steps the roll-down by hand (tests); the timer calls it too.
  void AnimationTick();
  const QTimer &AnimationTimer() const { return FAnimationTimer; }

Q_SIGNALS:
  // After the pop-up was hidden, once per opening.
  void Closed();

protected:
  // Where subclasses put their content; its margins leave the sizing edges free.
  QVBoxLayout *ContentLayout() const { return FLayout; }

  void paintEvent(QPaintEvent *) override;
  void hideEvent(QHideEvent *) override;
  void mousePressEvent(QMouseEvent *) override;
  void mouseMoveEvent(QMouseEvent *) override;
  void mouseReleaseEvent(QMouseEvent *) override;
  void keyPressEvent(QKeyEvent *) override;
  bool eventFilter(QObject *, QEvent *) override;

private:
  void UpdateMargins();
  void FinishRollDown();

  QVBoxLayout *FLayout;
  bool FSizable = true;
  bool FAnimateDropDown = true;
  int FRollDownSpeed = 10;
  int FAnimationResolution = 16;
  bool FDropShadow = true;
  TDropDownPosition FPosition = ddpBelow;
  TDropDownState FState = ddsHidden;
  bool FRolledDownOnce = false;
  QPointer<QWidget> FParentForm;
  QPointer<QWidget> FFocusBefore;

  // The roll-down: the content's picture and how many rows of it are shown, painted on a cover over the content.
  QTimer FAnimationTimer;
  QWidget *FCover;
  QImage FRollPicture;
  int FStep = 0, FStepHeight = 0, FSteps = 0;

  // Sizing by the mouse.
  Qt::Edges FSizing;
  QPoint FSizeStart;
  QRect FSizeStartGeometry;
};

} // namespace tavrin
