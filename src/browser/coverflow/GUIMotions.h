#pragma once

// The cover flow: a row of pictures (album covers) with the selected one large in the middle, the others smaller
// and slanted on both sides, each with a fading reflection beneath it, a small scroll bar, and animated moves
// whenever the selection changes.
//
// It is a plain QWidget painted with QPainter on the raster engine, the same code on every platform and
// offscreen. Each picture is two triangle strips (the face and its reflection), eight vertices in the picture's
// own space; a triangle is drawn with the affine transform that maps its texture corners onto its vertices,
// clipped to it. Each picture is drawn from a slanted face cached at its scale (CoverStrip.h makes it column by
// column), made again when its shape or scale moves by a pixel, so that a frame only copies pixels. A loader thread decodes and shrinks the picture files and prepares each picture and its
// reflection; the window thread only composes. The 10 ms animation step runs on a timer only while something
// moves.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QMutex>
#include <QPointF>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QTimer>
#include <QTransform>
#include <QWaitCondition>
#include <QWidget>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace tavrin {

enum TGUIMotionsImageLoading { ilLoadOnDemandAndRelease, ilLoadOnDemand, ilLoadAll };
enum TGUIMotionsImageMode { imNormal, imAspectRatio };
enum TGUIMotionsImageQuality { iqNone, iqSelected, iqFull };
enum TGUIMotionsAnimationMode { amCarousel };
enum TGUIMotionsPosition { spTopLeft, spTopRight, spBottomLeft, spBottomRight, spTopCenter, spBottomCenter, spCustom };
enum TGUIMotionsCaptionMode { cmNone, cmFileName, cmFullPath };
enum TImageThreadStatus { stNone, stInitialized, stStarted, stLoaded };
enum TGUIMotionsImageZoomed { zZoomedOut, zZoomedIn };

// The animation's approach rule: within the tolerance the value becomes the target and the answer is true;
// otherwise it moves by the step toward the target.
bool GUIMotionsApproach(double &AValue, double ATarget, double AStep, double ATolerance);
bool GUIMotionsApproach(float &AValue, double ATarget, double AStep, double ATolerance);

struct TGUIMotionsVertex
{
  float X = 0, Y = 0;
};

class TGUIMotions;

class TGUIMotionsImage
{
public:
  QString Caption, FullCaption, Data;
  QString PictureLocation;          // read by the loader thread
  QString ThreadedPictureLocation;  // read by the loader thread
  int Tag = 0;
  int DataInt = 0;  // the host keeps the album rating here
  TImageThreadStatus ThreadStatus = stNone;
  // A picture given in memory (prepared on the window thread when first drawn).
  QImage Picture;

  TGUIMotionsImageZoomed ImageZoomed() const { return FZoomed; }
  QRect DrawnRect() const { return FRect; }
  double X() const { return FX; }
  double TargetX() const { return FTargetX; }
  float ScaleX() const { return FScaleX; }
  float ScaleY() const { return FScaleY; }
  const std::array<TGUIMotionsVertex, 8> &Vertices() const { return FVertices; }
  // Whether a prepared face (picture or default) is there to draw.
  bool Prepared() const { return !FFace.isNull(); }
  // The prepared face as drawn unslanted (benchmarks compare against it).
  const QImage &Face() const { return FFace; }
  bool ShowsDefault() const { return FShowsDefault; }
  // The bytes the prepared images hold.
  qint64 PreparedBytes() const { return FFace.sizeInBytes() + FReflection.sizeInBytes() + FSlanted.sizeInBytes(); }

private:
  friend class TGUIMotions;
  friend class TImageLoaderThread;
  enum TRole { rlNone, rlScaleUp, rlScaleDownLeft, rlScaleDownRight };

  double FX = 0, FY = 0, FTargetX = 0;
  float FScaleX = 1, FScaleY = 1;
  float FCentreX = 0, FCentreY = 0;
  int FSourceWidth = 0, FSourceHeight = 0;
  QRect FRect;
  std::array<TGUIMotionsVertex, 8> FVertices{};
  TGUIMotionsImageZoomed FZoomed = zZoomedOut;
  TRole FRole = rlNone;
  bool FPositionReached = false, FNormalizeDone = false, FScaleUpDone = false, FScaleDownDone = false,
       FSkewDone = false;
  bool FZoomIn = false, FZoomOut = false, FRestore = false;
  bool FVerticesFilled = false;
  // Set by the loader under the control's lock: FLoadedFace and FLoadedReflection wait for the window thread.
  bool FReload = false;
  QImage FLoadedFace, FLoadedReflection;
  int FLoadedWidth = 0, FLoadedHeight = 0;
  bool FLoadedDefault = false;
  // What the window thread draws.
  QImage FFace, FReflection;
  bool FShowsDefault = false;
  // The face and reflection drawn slanted at the picture's scale (what a frame copies, at FSlantedOffset from
  // the picture's placed origin), the shape they were drawn for, whether smoothly, and the rows of that shape
  // they hold (those outside the frame are left out).
  QImage FSlanted;
  QPoint FSlantedOffset;
  std::array<TGUIMotionsVertex, 8> FSlantedFor{};
  bool FSlantedSmooth = false;
  int FSlantedRowFirst = 0, FSlantedRowEnd = 0;
};

struct TGUIMotionsScrollBar
{
  QColor ArrowColor = QColor(255, 255, 255);
  QColor Color = QColor(0, 0, 255);
  int ColorAlpha = 125;
  QColor SlideColor = QColor(0, 0, 255);
  int SlideAlpha = 125;
  int SlideWidth = 30, SlideHeight = 15;
  QColor TrackerColor = QColor(0, 0, 255);
  int TrackerAlpha = 255, TrackerHeight = 3;
  QColor OverLayColor = QColor(255, 255, 255);
  int OverLayAlphaTop = 150, OverLayAlphaBottom = 0;
  bool Visible = false;
  TGUIMotionsPosition Position = spBottomCenter;
  int Width = 250, Height = 25;
  int Left = 0, Top = 0;
};

class TImageLoaderThread;

class TGUIMotions : public QWidget
{
  Q_OBJECT
public:
  explicit TGUIMotions(QWidget *AParent = nullptr);
  ~TGUIMotions() override;

  static constexpr quint32 GetVersionNr() { return 0x01010002; }
  static QString GetVersionString();

  // Items. Image answers nullptr outside the list.
  TGUIMotionsImage &Add();
  void Clear();
  int Count() const { return int(FImages.size()); }
  TGUIMotionsImage *Image(int AIndex) const;

  // Settings (see the defaults in the constructor).
  bool AllowInteraction() const { return FAllowInteraction; }
  void SetAllowInteraction(bool AValue) { FAllowInteraction = AValue; }
  int AnimationFactor() const { return FAnimationFactor; }
  void SetAnimationFactor(int AValue) { FAnimationFactor = std::max(1, AValue); }
  double SelectedScaleFactor() const { return FSelectedScaleFactor; }
  void SetSelectedScaleFactor(double AValue);
  QColor BackColor() const { return FBackColor; }
  void SetBackColor(const QColor &AValue);
  QFont CaptionFont() const { return FCaptionFont; }
  void SetCaptionFont(const QFont &AValue);
  QColor CaptionColor() const { return FCaptionColor; }
  void SetCaptionColor(const QColor &AValue)
  {
    FCaptionColor = AValue;
    FCaptionMeasuredText.clear();
  }
  TGUIMotionsPosition CaptionPosition() const { return FCaptionPosition; }
  void SetCaptionPosition(TGUIMotionsPosition AValue) { FCaptionPosition = AValue; }
  void SetCaptionLeft(int AValue) { FCaptionLeft = AValue; }
  void SetCaptionTop(int AValue) { FCaptionTop = AValue; }
  TGUIMotionsCaptionMode CaptionMode() const { return FCaptionMode; }
  void SetCaptionMode(TGUIMotionsCaptionMode AValue);
  QImage DefaultPicture() const { return FDefaultPicture; }
  void SetDefaultPicture(const QImage &AValue);
  TGUIMotionsImageQuality ImageQuality() const { return FImageQuality; }
  void SetImageQuality(TGUIMotionsImageQuality AValue);
  TGUIMotionsImageMode ImageMode() const { return FImageMode; }
  void SetImageMode(TGUIMotionsImageMode AValue);
  TGUIMotionsImageLoading ImageLoading() const { return FImageLoading; }
  void SetImageLoading(TGUIMotionsImageLoading AValue);
  int ImageSelected() const { return FSelected; }
  void SetImageSelected(int AValue);
  bool KeyboardLookup() const { return FKeyboardLookup; }
  void SetKeyboardLookup(bool AValue);
  bool Mirror() const { return FMirror; }
  void SetMirror(bool AValue);
  QColor MirrorColor() const { return FMirrorColor; }
  void SetMirrorColor(const QColor &AValue);
  int MirrorTopAlpha() const { return FMirrorTopAlpha; }
  int MirrorBottomAlpha() const { return FMirrorBottomAlpha; }
  void SetMirrorTopAlpha(int AValue);
  void SetMirrorBottomAlpha(int AValue);
  int PictureWidth() const { return FPictureWidth; }
  int PictureHeight() const { return FPictureHeight; }
  void SetPictureWidth(int AValue);
  void SetPictureHeight(int AValue);
  int PictureWidthZoomed() const { return FPictureWidthZoomed; }
  int PictureHeightZoomed() const { return FPictureHeightZoomed; }
  void SetPictureWidthZoomed(int AValue) { FPictureWidthZoomed = std::max(AValue, FPictureWidth); }
  void SetPictureHeightZoomed(int AValue) { FPictureHeightZoomed = std::max(AValue, FPictureHeight); }
  int PictureDistance() const { return FPictureDistance; }
  void SetPictureDistance(int AValue) { FPictureDistance = AValue; }
  int SlideOutDistance() const { return FSlideOutDistance; }
  void SetSlideOutDistance(int AValue) { FSlideOutDistance = AValue; }
  int SkewPercentage() const { return FSkewPercentage; }
  void SetSkewPercentage(int AValue);
  TGUIMotionsScrollBar &ScrollBar() { return FScrollBar; }
  void SetScrollBar(const TGUIMotionsScrollBar &AValue);
  bool DisableAlternatveImage() const { return FDisableAlternatveImage; }
  void SetDisableAlternatveImage(bool AValue) { FDisableAlternatveImage = AValue; }
  bool DisableDrawCaption() const { return FDisableDrawCaption; }
  void SetDisableDrawCaption(bool AValue) { FDisableDrawCaption = AValue; }
  bool ForceHideScrollbar() const { return FForceHideScrollbar; }
  void SetForceHideScrollbar(bool AValue) { FForceHideScrollbar = AValue; }
  // Set by the host while it drags: the loader reads no new file meanwhile.
  bool MouseDragging() const { return FMouseDragging; }
  void SetMouseDragging(bool AValue);
  bool WasNull() const { return FWasNull; }

  // Selection and navigation.
  int GetCurrentSelectedImage();
  void SelectImage(int AIndex);
  void ForceSelectImage(int AIndex) { GoToImage(-1, -1, true, AIndex); }
  void FirstImage() { GoToImage(-1, -1, true, 0); }
  void LastImage() { GoToImage(-1, -1, true, Count() - 1); }
  void PreviousImage() { GoToImage(-1, -1, true, GetCurrentSelectedImage() - 1); }
  void NextImage() { GoToImage(-1, -1, true, GetCurrentSelectedImage() + 1); }
  void GoToImage(int AX, int AY, bool ASelect, int AIndex);
  void Zoom();
  void Alternate();
  void ScrollDrag(int AX);
  double GetSBPos() const;

  // Rendering.
  void StartRendering();
  void StopRendering();
  void Reset();
  void ForceResize() { update(); }
  void EnableRendering(bool AEnabled);
  bool RenderingEnabled() const { return !FRenderingDisabled; }
  bool Animating() const { return FTimer.isActive(); }
  // One 10 ms step of the animation (the timer's handler).
  void CarouselTimerTick();
  void BeginUpdate() { StopThread(); }
  void EndUpdate() { StartThread(); }

  // Windows over the items.
  int FirstVisibleImage() const;
  int GetRenderingCount() const;
  int ShowImageCount() const { return FShowImageCount; }
  int StartImageCount() const { return FStartImageCount; }
  int GetLoadingImagesCount() const;
  // The bytes of every prepared picture.
  qint64 PreparedBytes() const;
  int PreparedCount() const;

  // Scroll bar geometry (in the bar's own space; x0 = a twentieth of the width).
  double SliderXForImage(int AIndex) const;
  void SetSliderX(double AX);
  double SliderX() const { return FSliderX; }
  int GetImageAtSlider() const;
  QPointF ScrollBarOrigin() const;

  // Events.
  std::function<void(int APrevious, int ACurrent)> OnImageChanged;
  std::function<void(int AIndex, bool &AAllowZoom)> OnImageClick;
  std::function<void(int AIndex, bool &AAllowZoom)> OnImageLeftClick;
  std::function<void(int AIndex, bool &AAllowAlternate)> OnImageRightClick;
  std::function<void()> OnRightClickEvent;
  std::function<void(int AIndex)> OnImageDblClick;
  std::function<void(int AIndex, const QRect &ARect)> OnImageZoomed;
  std::function<void(int AIndex, const QRect &ARect)> OnImageUnZoom;
  std::function<void(int AIndex, const QRect &ARect)> OnImageSelected;
  std::function<void(int AIndex)> OnImageLoaded;
  // How many pictures were decoded on the window thread (none should be, but pictures given in memory).
  int WindowThreadDecodes() const { return FWindowThreadDecodes; }
  // The loader's passes have nothing left to read (tests wait for it).
  bool LoaderIdle() const;

protected:
  void paintEvent(QPaintEvent *AEvent) override;
  void resizeEvent(QResizeEvent *AEvent) override;
  void mousePressEvent(QMouseEvent *AEvent) override;
  void mouseMoveEvent(QMouseEvent *AEvent) override;
  void mouseReleaseEvent(QMouseEvent *AEvent) override;
  void mouseDoubleClickEvent(QMouseEvent *AEvent) override;
  void wheelEvent(QWheelEvent *AEvent) override;
  void keyPressEvent(QKeyEvent *AEvent) override;
  void showEvent(QShowEvent *AEvent) override;

private:
  friend class TImageLoaderThread;
  int DisplayHeight(const TGUIMotionsImage &AImage) const;
  void FillVertices(TGUIMotionsImage &AImage);
  void PlaceImage(int AIndex, bool AKeepTarget);
  void InitScene();
  void LayoutForSelection(int AIndex);
  void RefreshVisibleWindow();
  void Rebuild();
  void EnableAnimation();
  // Takes what the loader prepared for the item (the window thread's half of a load).
  void TakeLoaded(TGUIMotionsImage &AImage);
  void PrepareInMemory(TGUIMotionsImage &AImage);
  void ReleaseOutsideWindow();
  void StartThread();
  void StopThread();
  void WakeLoader();
  // Animation steps.
  bool Normalize(TGUIMotionsImage &AImage);
  bool ScaleTo(TGUIMotionsImage &AImage, double ATarget);
  void Skew(TGUIMotionsImage &AImage, bool ALeft);
  bool ZoomStep(TGUIMotionsImage &AImage, int AIndex, bool AIn);
  // Drawing. A picture's part of a frame: where its cached face lands, the device pixels it touches and those
  // its face and its reflection surely cover with opaque pixels (empty when none).
  struct TDrawPlan
  {
    TGUIMotionsImage *Image = nullptr;
    QPoint Origin;
    QRect Bounds, Opaque, Mirror;
  };
  bool PlanImage(TGUIMotionsImage &AImage, bool AMoving, TDrawPlan &APlan);
  void DrawPlanned(QPainter &APainter, const TDrawPlan &APlan, const QRegion *AVisible);
  void DrawCaption(QPainter &APainter);
  void DrawScrollBar(QPainter &APainter);
  void UpdateRects();
  // Input.
  void ClickSelectedImage();
  void RightClickSelectedImage();
  void NavigateImage(int AX, int AY, bool AAllow, Qt::MouseButton AButton);
  bool BarShown() const { return FScrollBar.Visible && !FForceHideScrollbar; }
  QRectF LeftArrowBox() const;
  QRectF RightArrowBox() const;
  QRectF SliderBox() const;
  QRectF BarBox() const;
  void MoveSliderToCurrent() { SetSliderX(SliderXForImage(GetCurrentSelectedImage())); }

  std::vector<std::unique_ptr<TGUIMotionsImage>> FImages;
  mutable QMutex FLock;  // the items, each item's loaded pictures and status, the loader's flags
  QWaitCondition FLoaderWake;
  std::unique_ptr<TImageLoaderThread> FLoader;
  std::atomic<bool> FReload{false};
  QTimer FTimer;

  bool FAllowInteraction = true;
  int FAnimationFactor = 15;
  double FSelectedScaleFactor = 2.0;
  QColor FBackColor = QColor(0x80, 0x80, 0x80);
  QFont FCaptionFont;
  QColor FCaptionColor = Qt::white;
  int FCaptionLeft = 0, FCaptionTop = 0;
  TGUIMotionsPosition FCaptionPosition = spBottomCenter;
  TGUIMotionsCaptionMode FCaptionMode = cmFileName;
  // The caption last drawn, its size and its pixels, which a frame copies (measuring and drawing text cost a
  // frame as much as a picture).
  QString FCaptionMeasuredText;
  QSize FCaptionMeasured;
  QImage FCaptionImage;
  QImage FDefaultPicture, FDefaultFace, FDefaultReflection;
  TGUIMotionsImageQuality FImageQuality = iqSelected;
  TGUIMotionsImageMode FImageMode = imNormal;
  TGUIMotionsImageLoading FImageLoading = ilLoadOnDemand;
  bool FKeyboardLookup = false;
  QString FLookup;
  bool FMirror = true;
  QColor FMirrorColor = Qt::white;
  int FMirrorTopAlpha = 150, FMirrorBottomAlpha = 0;
  int FPictureWidth = 200, FPictureHeight = 200;
  int FPictureWidthZoomed = 350, FPictureHeightZoomed = 350;
  int FPictureDistance = 70;
  int FSlideOutDistance = 50;
  int FSkewPercentage = 80;
  TGUIMotionsScrollBar FScrollBar;
  double FSliderX = 0;
  bool FDisableAlternatveImage = false, FDisableDrawCaption = false, FForceHideScrollbar = false;
  std::atomic<bool> FMouseDragging{false};
  bool FWasNull = false;

  int FSelected = 0;
  int FPrevious = 0;
  // The items whose drawn rectangles UpdateRects last set (the rendering window of that moment).
  int FRectsFirst = 0, FRectsEnd = 0;
  int FStartImageCount = 9, FShowImageCount = 9;
  bool FRenderingDisabled = false, FMouseRenderingDisabled = true, FAlternateRenderingDisabled = true;
  bool FSceneReady = false;
  QPoint FDown, FMove;
  bool FMouseDown = false, FOverSlider = false, FSliderCaptured = false, FScrollDragged = false;
  int FWindowThreadDecodes = 0;
};

} // namespace tavrin
