#pragma once

// A busy indicator for work of open length: a train of seven segments runs across the bar while it is active.
// It animates on a main-thread timer and paints into an off-screen picture built once per size.

#include "ui/look/QWJGraphicHelper.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

namespace tavrin {

enum TMarqueeBorderStyle { bsNone, bsFlat, bs3D };
enum TMarqueeGradientStyle { mgsNone, mgsRightToLeft, mgsCenter };

class TMarqueeBar : public QWidget
{
public:
  explicit TMarqueeBar(QWidget *owner = nullptr);

  bool Active() const { return FTimer.isActive(); }
  void SetActive(bool v);
  int AnimationSpeed() const { return FAnimationSpeed; }
  void SetAnimationSpeed(int v);
  TColor BackColor() const { return FBackColor; }
  void SetBackColor(TColor c) { FBackColor = c; update(); }
  TColor BarColor() const { return FBarColor; }
  void SetBarColor(TColor c);
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor c) { FBorderColor = c; update(); }
  TMarqueeBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TMarqueeBorderStyle s) { FBorderStyle = s; update(); }
  TMarqueeGradientStyle GradientStyle() const { return FGradientStyle; }
  void SetGradientStyle(TMarqueeGradientStyle s);
  bool DefaultStyled = false;
  bool Parented() const { return FParented; }
  void SetParented(bool v) { FParented = v; update(); }

  // Inner state, read by tests and by the progress windows.
  int Steps() const { return FSteps; }
  int CurrentStep() const { return FStep; }
  QSize SegmentSize() const { return FSegmentSize; }
  QColor SegmentColor(int i) const;
  int TimerInterval() const { return FTimer.interval(); }
  // One animation step, as the timer does it.
  void Tick();
  // The themed or the classic look; decided at each paint.
  static TColor AdjustedBarColor(TColor AColor);
  QImage Render();

protected:
  void paintEvent(QPaintEvent *) override;
  void resizeEvent(QResizeEvent *) override;

private:
  void BuildSegments();

  int FAnimationSpeed = 60;
  TColor FBackColor, FBarColor, FBorderColor;
  TMarqueeBorderStyle FBorderStyle = bsFlat;
  TMarqueeGradientStyle FGradientStyle = mgsRightToLeft;
  bool FParented = false;
  int FStep = 0;
  int FSteps = 0;
  QSize FSegmentSize;
  QImage FSegments[7];
  QSize FBuiltFor;
  bool FBuiltThemed = false;
  bool FAdjustingWidth = false;
  QTimer FTimer;
  QImage FBuffer;
};

} // namespace tavrin
