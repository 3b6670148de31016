#pragma once

// Sliders drawn entirely from pictures (a background, a track, an overlay showing the filled part, a thumb in
// three states and a small sign beside it), composed in an off-screen buffer and drawn in one step. The player
// panel's position and volume sliders are horizontal; the equalizer's are the vertical kind
// (QWJPNGSliderVert.h). A track no longer than its thumb, or equal limits, leave the thumb at the start and
// the position where it is: no step of a drag or click divides by their difference.
//
// The same unit holds the processor feature probe the pixel routines ask.

#include "ui/controls/AccessibleControl.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <cstdint>

namespace tavrin {

enum TSliderOrientation { slHorizontal, slVertical };

// What the two sliders share: pictures, limits, position, flags and the buffer.
class TQWJPNGSliderBase : public QWidget, public IAccessibleControl
{
  Q_OBJECT

public:
  explicit TQWJPNGSliderBase(QWidget *owner);

  const QImage &ThumbNormal() const { return FThumbNormal; }
  virtual void SetThumbNormal(const QImage &v);
  const QImage &ThumbHighlighted() const { return FThumbHighlighted; }
  void SetThumbHighlighted(const QImage &v) { FThumbHighlighted = v; }
  const QImage &ThumbClicked() const { return FThumbClicked; }
  void SetThumbClicked(const QImage &v) { FThumbClicked = v; }
  const QImage &Track() const { return FTrack; }
  void SetTrack(const QImage &v) { FTrack = v; }
  const QImage &Overlay() const { return FOverlay; }
  void SetOverlay(const QImage &v) { FOverlay = v; }
  const QImage &AltBgImage() const { return FAltBgImage; }
  void SetAltBgImage(const QImage &v) { FAltBgImage = v; }
  const QImage &AltOverlay() const { return FAltOverlay; }
  void SetAltOverlay(const QImage &v) { FAltOverlay = v; }

  int Minimum() const { return FMin; }
  void SetMinimum(int v);
  int Maximum() const { return FMax; }
  // 0 or less is ignored.
  void SetMaximum(int v);
  int Position() const { return FPosition; }
  // Clamped to the limits; repaints on a change; OnChange is not fired.
  void SetPosition(int v);
  TSliderOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TSliderOrientation v);
  QPoint Offset;
  bool UseAltBuffer = false;
  bool Clickable = false;
  bool PaintThumb = false;
  bool ExecuteOnChange = false;
  bool IsTracking() const { return FTracking; }
  bool Highlighted() const { return FHighlighted; }
  QRect ThumbBounds() const { return FThumbBounds; }

  void SetAltBufferDimensions(int AWidth, int AHeight);
  // Makes the working copy of the overlay; call after the overlay is set.
  void PrepareGraphics();
  void Loaded();
  // The buffer as the next paint shows it.
  QImage Render();

  QAccessible::Role AccessibleRole() const override { return QAccessible::Slider; }

Q_SIGNALS:
  void OnChange();
  void OnStartTracking();
  void OnTracking();
  void OnEndTracking();

protected:
  virtual void Compose(QPainter &APainter) = 0;
  virtual void UpdateThumbBounds() = 0;
  void paintEvent(QPaintEvent *) override;
  void keyPressEvent(QKeyEvent *) override;
  void mouseReleaseEvent(QMouseEvent *) override;
  void leaveEvent(QEvent *) override;
  void StartDrag(const QPoint &APoint);
  void EndDrag();
  // One step of a drag: the position moves by the range times ADelta over ARoom (the track's length less the
  // thumb's), then OnChange (with ExecuteOnChange) and OnTracking.
  void DragStep(int ADelta, int ARoom);
  // How far the thumb stands from the track's start: ARoom (the track's length less the thumb's) times the
  // position's share of the range; 0 when ARoom or the range is not positive.
  int ThumbTravel(int ARoom) const;
  void ThumbPicture(QPainter &APainter, int AX, int AY) const;

  QImage FThumbNormal, FThumbHighlighted, FThumbClicked, FTrack, FOverlay, FAltBgImage, FAltOverlay;
  QImage FTmpOverlay;
  QImage FAltBuffer;
  int FMin = 0, FMax = 100, FPosition = 0;
  TSliderOrientation FOrientation = slHorizontal;
  bool FTracking = false;
  bool FHighlighted = false;
  bool FWasTracking = false;
  QPoint FTrackingPoint;
  int FTrackingPosition = 0;
  QRect FThumbBounds{0, 0, 1, 8};
};

class TQWJPNGSlider : public TQWJPNGSliderBase
{
  Q_OBJECT

public:
  explicit TQWJPNGSlider(QWidget *owner = nullptr);

  // (track width - thumb width) x (Position - Minimum) div (Maximum - Minimum); 0 when either difference is
  // not positive.
  int getSliderPos() const;

protected:
  void Compose(QPainter &APainter) override;
  void UpdateThumbBounds() override;
  void mousePressEvent(QMouseEvent *) override;
  void mouseMoveEvent(QMouseEvent *) override;
};

// Processor features of the pixel routines: bit 0 a processor of family 5 or later with CPUID, bit 1 MMX,
// bit 2 SSE, bit 3 SSE2. Probed once; the pixel routines have one plain path either way.
std::uint8_t DetectCPUFeatures();
std::uint8_t CPUFeatures();

} // namespace tavrin
