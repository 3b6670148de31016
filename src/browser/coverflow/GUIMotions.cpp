/*
 * Keeps the state of a cover-flow widget and animates it. A new selection goes through SelectImage
 * to LayoutForSelection, which only sets target places and roles; the timer's CarouselTimerTick
 * then eases the items towards them and stops the timer when the movement is done. Picture files
 * are decoded on a loader thread, which leaves its results in the item under FLock, and the tick
 * takes them over on the window thread. The item list and the items' ThreadStatus are shared with
 * that thread, so the list changes under the lock. Settings that affect prepared pictures run
 * Reset, which stops the thread before it clears anything.
 */
#include "browser/coverflow/GUIMotions.h"

#include "core/settings/TavrinSession.h"
#include "foundation/WorkerThread.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QThread>
#include <QWheelEvent>

#include <cmath>

namespace tavrin {

// Moves the value one step towards the target and snaps to it once inside the tolerance. The
// callers mostly pass a step that is a fraction of the remaining distance, which alone would never
// quite land. True comes only from the call that finds the value already close: from 0 to 8 with
// step 4, the first call gives 4 and false.
bool GUIMotionsApproach(double &AValue, double ATarget, double AStep, double ATolerance)
{
  // The bounds are exclusive, so with a tolerance of 0 this never reports arrival, not even when
  // the value equals the target.
  if (AValue > ATarget - ATolerance && AValue < ATarget + ATolerance) {
    AValue = ATarget;
    return true;
  }
  AValue += AValue >= ATarget ? -AStep : AStep;
  return false;
}

bool GUIMotionsApproach(float &AValue, double ATarget, double AStep, double ATolerance)
{
  double value = AValue;
  const bool arrived = GUIMotionsApproach(value, ATarget, AStep, ATolerance);
  AValue = float(value);
  return arrived;
}

namespace {

// A picture ready to draw: the face (shrunk to the picture size when it has far more pixels than drawn), and
// its reflection upside down in the mirror colour, its alpha falling from the top value to the bottom one.
// A face without a transparent pixel comes as Format_RGB32, and its reflection is laid on the background
// colour (when that is opaque) and comes so too: what a frame covers with them it need not draw beneath.
void PrepareCoverFaces(const QImage &ASource, int AWidth, int AHeight, bool AShrink, const QColor &AMirror,
                       int ATopAlpha, int ABottomAlpha, const QColor &ABack, QImage &AFace, QImage &AReflection)
{
  if (ASource.isNull()) {
    AFace = QImage();
    AReflection = QImage();
    return;
  }
  // A decoder that was given the scaled size already delivers it, so the size test avoids scaling
  // twice.
  QImage face = AShrink && (ASource.width() != AWidth || ASource.height() != AHeight)
                    ? ASource.scaled(AWidth, AHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    : ASource;
  // Asked before the conversion, because the premultiplied format has an alpha channel whatever
  // the source had.
  const bool sourceAlpha = face.hasAlphaChannel();
  face = face.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const bool opaque = !sourceAlpha || [&] {
    for (int y = 0; y < face.height(); ++y) {
      const auto *line = reinterpret_cast<const QRgb *>(face.constScanLine(y));
      for (int x = 0; x < face.width(); ++x)
        if (qAlpha(line[x]) != 255)
          return false;
    }
    return true;
  }();
  const bool onBack = opaque && ABack.alpha() == 255;
  // Flipped vertically, row 0 of the reflection is the bottom row of the face, the one that
  // touches it, so the top alpha applies next to the picture.
  QImage reflection = face.mirrored(false, true);
  const int rows = reflection.height();
  for (int y = 0; y < rows; ++y) {
    // With 5 rows and alphas from 100 down to 0, row 1 has t = 0.25 and alpha 75. A single row
    // takes the top alpha, which also avoids dividing by zero.
    const double t = rows > 1 ? double(y) / double(rows - 1) : 0.0;
    const int alpha = int(std::lround(ATopAlpha + (ABottomAlpha - ATopAlpha) * t));
    auto *line = reinterpret_cast<QRgb *>(reflection.scanLine(y));
    for (int x = 0; x < reflection.width(); ++x) {
      const QRgb p = line[x];
      // The texture modulated by the mirror colour, at the row's alpha (premultiplied).
      const int a = qAlpha(p) * alpha / 255;
      const int r = qRed(p) * AMirror.red() / 255 * alpha / 255;
      const int g = qGreen(p) * AMirror.green() / 255 * alpha / 255;
      const int b = qBlue(p) * AMirror.blue() / 255 * alpha / 255;
      // Blending over the background: a white pixel with a white mirror colour at alpha 128 gives
      // r = 128 and a = 128; on a background red of 200 it becomes 128 + 127 * 200 / 255 = 227.
      line[x] = onBack ? qRgb(r + (255 - a) * ABack.red() / 255, g + (255 - a) * ABack.green() / 255,
                              b + (255 - a) * ABack.blue() / 255)
                       : qRgba(r, g, b, a);
    }
  }
  // Premultiplied pixels at alpha 255 are already what Format_RGB32 holds.
  if (opaque)
    face.reinterpretAsFormat(QImage::Format_RGB32);
  if (onBack)
    reflection.reinterpretAsFormat(QImage::Format_RGB32);
  AFace = std::move(face);
  AReflection = std::move(reflection);
}

} // namespace

// --- The loader thread: reads the picture files of the rendering window, one at a time, at the lowest priority.

class TImageLoaderThread : public TWorkerThread
{
public:
  explicit TImageLoaderThread(TGUIMotions &AControl) : FControl(AControl) {}
  // Only asks the thread to end; StopThread waits for it. The flag is set before the lock is
  // taken, and run checks it with the lock held just before it sleeps, so the wake-up cannot fall
  // between that check and the wait.
  void Stop()
  {
    requestInterruption();
    const QMutexLocker lock(&FControl.FLock);
    FControl.FLoaderWake.wakeAll();
  }
  // The window the loader reads, set by the window thread.
  std::atomic<int> First{0}, End{0};
  // True while the loader finds nothing to read. It lags behind new work until the thread has
  // woken, so LoaderIdle looks at the items' states as well.
  std::atomic<bool> Idle{true};

protected:
  void run() override;

private:
  TGUIMotions &FControl;
};

// Each round claims one item under the lock, decodes its file without the lock, stores the result
// under the lock again and then asks the window thread to animate. The window thread is thus not
// held up while a file is read.
void TImageLoaderThread::run()
{
  while (!isInterruptionRequested()) {
    TGUIMotionsImage *item = nullptr;
    QString path;
    int width = 0, height = 0, zoomedWidth = 0, zoomedHeight = 0;
    TGUIMotionsImageQuality quality = iqSelected;
    QColor mirror, back;
    int top = 0, bottom = 0;
    {
      QMutexLocker lock(&FControl.FLock);
      FControl.FReload = false;
      // During a mouse drag nothing new is claimed and the thread sleeps; SetMouseDragging(false)
      // wakes it.
      if (!FControl.FMouseDragging) {
        // End may be older than the list, for instance after Clear, so it is limited to the
        // current size.
        const int end = std::min<int>(End.load(), int(FControl.FImages.size()));
        for (int i = std::max(0, First.load()); i < end; ++i) {
          TGUIMotionsImage &candidate = *FControl.FImages[size_t(i)];
          if (candidate.ThreadStatus != stInitialized)
            continue;
          item = &candidate;
          // Claimed while the lock is still held. The path is copied as well, since the item may
          // be destroyed during the read.
          item->ThreadStatus = stStarted;
          path = item->ThreadedPictureLocation.isEmpty() ? item->PictureLocation : item->ThreadedPictureLocation;
          break;
        }
      }
      if (!item) {
        Idle = true;
        // Checked again under the lock: if Stop has already sent its wake-up, waiting now would
        // sleep through it and StopThread would hang. Any other wake-up simply leads to a new
        // scan.
        if (!isInterruptionRequested())
          FControl.FLoaderWake.wait(&FControl.FLock);
        continue;
      }
      Idle = false;
      width = FControl.FPictureWidth;
      height = FControl.FPictureHeight;
      zoomedWidth = FControl.FPictureWidthZoomed;
      zoomedHeight = FControl.FPictureHeightZoomed;
      quality = FControl.FImageQuality;
      mirror = FControl.FMirrorColor;
      back = FControl.FBackColor;
      top = FControl.FMirrorTopAlpha;
      bottom = FControl.FMirrorBottomAlpha;
    }
    // The file is read without the lock; a file with far more pixels than drawn is decoded at the drawn size.
    QImageReader reader(path);
    const QSize size = reader.size();
    bool shrink = false;
    int targetWidth = width, targetHeight = height;
    // This quality always decodes at the zoomed size, even when the file is smaller or its size is
    // unknown.
    if (quality == iqNone) {
      targetWidth = zoomedWidth;
      targetHeight = zoomedHeight;
      shrink = true;
    } else if (size.isValid() && size.width() > 0 && size.height() > 0) {
      // Compares the drawn area with the file's. Drawn at 200 x 200, a 500 x 500 file gives 0.16
      // and is decoded small; a 220 x 220 file gives about 0.83 and is kept as it is.
      const double ratio = double(width) * double(height) / (double(size.width()) * double(size.height()));
      shrink = quality == iqSelected && ratio < 0.7;
    }
    if (shrink)
      reader.setScaledSize(QSize(targetWidth, targetHeight));
    const QImage image = reader.read();
    QImage face, reflection;
    PrepareCoverFaces(image, targetWidth, targetHeight, shrink, mirror, top, bottom, back, face, reflection);
    {
      const QMutexLocker lock(&FControl.FLock);
      // The item may have gone (the list cleared) while the file was read.
      bool alive = false;
      // Compares addresses only; item must not be dereferenced until it has been found in the
      // list.
      for (const auto &candidate : FControl.FImages)
        if (candidate.get() == item) {
          alive = true;
          break;
        }
      if (!alive)
        continue;
      item->FLoadedFace = std::move(face);
      item->FLoadedReflection = std::move(reflection);
      item->FLoadedWidth = size.isValid() ? size.width() : 0;
      item->FLoadedHeight = size.isValid() ? size.height() : 0;
      // A failed read still counts as loaded, with null images and the default flag set, so the
      // file is not tried again on every scan.
      item->FLoadedDefault = image.isNull();
      item->ThreadStatus = stLoaded;
      item->FReload = true;
    }
    // EnableRendering starts a QTimer and updates the widget, which belong to the window thread,
    // so the call is queued and not made from here.
    InvokeQueued(&FControl, [control = &FControl] { control->EnableRendering(true); });
  }
}

// --- The control.

TGUIMotions::TGUIMotions(QWidget *AParent) : QWidget(AParent)
{
  setObjectName(QStringLiteral("GUIMotions"));
  setAccessibleName(QStringLiteral("Cover Flow"));
  setFocusPolicy(Qt::StrongFocus);
  // Promises Qt that painting covers the whole widget, so Qt does not erase the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(640, 480);
  FCaptionFont.setPixelSize(30);
  FTimer.setInterval(10);
  connect(&FTimer, &QTimer::timeout, this, &TGUIMotions::CarouselTimerTick);
}

TGUIMotions::~TGUIMotions()
{
  // The thread holds a reference to this object and uses its lock and list, so it must have ended
  // before the members are destroyed.
  StopThread();
}

QString TGUIMotions::GetVersionString()
{
  const quint32 v = GetVersionNr();
  return QStringLiteral("%1.%2.%3.%4 NOV, 2008").arg(v >> 24).arg((v >> 16) & 0xFF).arg((v >> 8) & 0xFF).arg(v & 0xFF);
}

// The items are held by pointer, so the returned reference stays valid while the list grows, until
// Clear. The lock keeps the loader from scanning the list while it is reallocated. Nothing is
// placed or loaded here; that starts with the scene.
TGUIMotionsImage &TGUIMotions::Add()
{
  const QMutexLocker lock(&FLock);
  FImages.push_back(std::make_unique<TGUIMotionsImage>());
  return *FImages.back();
}

// The loader keeps running; a file it is reading at this moment is dropped when it no longer finds
// the item. With FSceneReady false, the timer is not started again until InitScene has run for the
// new items.
void TGUIMotions::Clear()
{
  {
    const QMutexLocker lock(&FLock);
    FImages.clear();
  }
  FSelected = 0;
  FPrevious = 0;
  FStartImageCount = FShowImageCount = 9;
  FSceneReady = false;
  update();
}

TGUIMotionsImage *TGUIMotions::Image(int AIndex) const
{
  return AIndex >= 0 && AIndex < Count() ? FImages[size_t(AIndex)].get() : nullptr;
}

// --- Settings.

void TGUIMotions::SetSelectedScaleFactor(double AValue)
{
  if (AValue <= 0.5)
    return;
  FSelectedScaleFactor = AValue;
  FMouseRenderingDisabled = false;
  // Selecting the same item again resets its finished flags, so the tick eases it to the new
  // factor.
  if (Count() > 0)
    SelectImage(GetCurrentSelectedImage());
}

// The reflections lie on the background colour: they are prepared again.
void TGUIMotions::SetBackColor(const QColor &AValue)
{
  if (AValue == FBackColor)
    return;
  FBackColor = AValue;
  Rebuild();
  update();
}

void TGUIMotions::SetCaptionFont(const QFont &AValue)
{
  FCaptionFont = AValue;
  FCaptionMeasuredText.clear();
  update();
}

void TGUIMotions::SetCaptionMode(TGUIMotionsCaptionMode AValue)
{
  FCaptionMode = AValue;
  update();
}

void TGUIMotions::SetDefaultPicture(const QImage &AValue)
{
  FDefaultPicture = AValue;
  // The ratio of 1.0 for a null picture avoids dividing by its zero size. Reset calls this setter
  // again, since the prepared faces depend on the picture size, the mirror and the background.
  const double ratio = AValue.isNull() ? 1.0
                                       : double(FPictureWidth) * FPictureHeight /
                                             (double(AValue.width()) * double(AValue.height()));
  PrepareCoverFaces(AValue, FPictureWidth, FPictureHeight, ratio < 0.7, FMirrorColor, FMirrorTopAlpha,
                    FMirrorBottomAlpha, FBackColor, FDefaultFace, FDefaultReflection);
  update();
}

void TGUIMotions::SetImageQuality(TGUIMotionsImageQuality AValue)
{
  FImageQuality = AValue;
  Rebuild();
}

void TGUIMotions::SetImageMode(TGUIMotionsImageMode AValue)
{
  FImageMode = AValue;
  Rebuild();
}

void TGUIMotions::SetImageLoading(TGUIMotionsImageLoading AValue)
{
  FImageLoading = AValue;
  Rebuild();
}

void TGUIMotions::SetImageSelected(int AValue)
{
  if (AValue == FSelected)
    return;
  FSelected = AValue;
  SelectImage(AValue);
}

void TGUIMotions::SetKeyboardLookup(bool AValue)
{
  FKeyboardLookup = AValue;
  FLookup.clear();
}

void TGUIMotions::SetMirror(bool AValue)
{
  FMirror = AValue;
  // The prepared faces and reflections stay valid, so only the slanted images are dropped and no
  // file is read again.
  for (const auto &image : FImages)
    image->FSlanted = QImage();
  update();
}

void TGUIMotions::SetMirrorColor(const QColor &AValue)
{
  FMirrorColor = AValue;
  Rebuild();
}

void TGUIMotions::SetMirrorTopAlpha(int AValue)
{
  FMirrorTopAlpha = std::clamp(AValue, 0, 255);
  Rebuild();
}

void TGUIMotions::SetMirrorBottomAlpha(int AValue)
{
  FMirrorBottomAlpha = std::clamp(AValue, 0, 255);
  Rebuild();
}

void TGUIMotions::SetPictureWidth(int AValue)
{
  FPictureWidth = std::max(1, AValue);
  // The zoomed width is raised along with the normal one, so it is never the smaller: setting 300
  // with a zoomed width of 200 makes both 300. Lowering the normal width leaves it alone.
  FPictureWidthZoomed = std::max(FPictureWidthZoomed, FPictureWidth);
  Rebuild();
}

void TGUIMotions::SetPictureHeight(int AValue)
{
  FPictureHeight = std::max(1, AValue);
  FPictureHeightZoomed = std::max(FPictureHeightZoomed, FPictureHeight);
  Rebuild();
}

void TGUIMotions::SetSkewPercentage(int AValue)
{
  // Values out of range are ignored, where the mirror alphas are clamped instead.
  if (AValue < 0 || AValue > 100)
    return;
  FSkewPercentage = AValue;
  Rebuild();
}

void TGUIMotions::SetScrollBar(const TGUIMotionsScrollBar &AValue)
{
  FScrollBar = AValue;
  MoveSliderToCurrent();
  update();
}

void TGUIMotions::SetMouseDragging(bool AValue)
{
  FMouseDragging = AValue;
  if (!AValue)
    WakeLoader();
}

// A setting that changes how pictures are prepared: everything is prepared again.
void TGUIMotions::Rebuild()
{
  // Before the scene exists nothing has been prepared, so settings can be made in any order
  // without a restart each time.
  if (FSceneReady)
    Reset();
}

// --- Windows over the items.

int TGUIMotions::GetRenderingCount() const
{
  if (FImageLoading == ilLoadAll)
    return Count();
  // Despite its name this serves as the exclusive end index of the rendering window, which begins
  // at FirstVisibleImage.
  return std::min(Count(), FShowImageCount);
}

int TGUIMotions::FirstVisibleImage() const
{
  const int gap = FPictureWidth - FPictureDistance;
  if (gap <= 0)
    return 0;
  // With a widget 850 wide, pictures 200 wide and a distance of 150, gap is 50 and half is 600, so
  // n is 12. With item 20 selected the window starts at 20 - 13 = 7.
  const double half = double(width() + FPictureWidth + FPictureDistance) / 2.0;
  const int n = int(std::nearbyint(half / double(gap)));
  const int s = std::clamp(FSelected, 0, std::max(0, Count() - 1));
  return std::max(0, s - (n + 1));
}

int TGUIMotions::GetLoadingImagesCount() const
{
  int count = 0;
  for (int i = FStartImageCount; i < std::min(FShowImageCount, Count()); ++i)
    if (!FImages[size_t(i)]->Prepared())
      ++count;
  return count;
}

qint64 TGUIMotions::PreparedBytes() const
{
  const QMutexLocker lock(&FLock);
  qint64 bytes = 0;
  for (const auto &image : FImages)
    bytes += image->PreparedBytes() + image->FLoadedFace.sizeInBytes() + image->FLoadedReflection.sizeInBytes();
  return bytes;
}

int TGUIMotions::PreparedCount() const
{
  int count = 0;
  for (const auto &image : FImages)
    if (image->Prepared())
      ++count;
  return count;
}

// Idle means that no item in the window waits to be read, is being read, or has a result the tick
// has not yet taken, and that the thread itself has found nothing to do.
bool TGUIMotions::LoaderIdle() const
{
  if (!FLoader)
    return true;
  const QMutexLocker lock(&FLock);
  const int end = std::min(GetRenderingCount(), Count());
  for (int i = FirstVisibleImage(); i < end; ++i) {
    const TImageThreadStatus status = FImages[size_t(i)]->ThreadStatus;
    if (status == stInitialized || status == stStarted || FImages[size_t(i)]->FReload)
      return false;
  }
  return FLoader->Idle.load();
}

// --- Geometry.

int TGUIMotions::DisplayHeight(const TGUIMotionsImage &AImage) const
{
  // In aspect mode a 400 x 300 source with a picture height of 200 is drawn 150 high, and a 300 x
  // 600 one 400 high. Until the source size is known the full picture height is used.
  if (FImageMode == imAspectRatio && AImage.FSourceWidth > 0 && AImage.FSourceHeight > 0)
    return int(std::lround(double(AImage.FSourceHeight) / AImage.FSourceWidth * FPictureHeight));
  return FPictureHeight;
}

// Even indexes are left corners and odd ones right corners. Vertices 0 to 3 are the face and 4 to
// 7 its reflection, which starts at the bottom edge of the face. For w = 200 and h = 150 the rows
// lie at y = 0, 150, 150 and 300. Normalize and Skew rely on this order.
void TGUIMotions::FillVertices(TGUIMotionsImage &AImage)
{
  const float w = float(FPictureWidth), h = float(DisplayHeight(AImage));
  AImage.FVertices = {TGUIMotionsVertex{0, 0}, {w, 0}, {0, h}, {w, h}, {0, h}, {w, h}, {0, 2 * h}, {w, 2 * h}};
  AImage.FVerticesFilled = true;
}

// Puts the item into a plain row without overlap: item 3 with pictures 200 wide in a widget of 800
// gets X = 600 + 300 = 900. When the target is kept, the item then slides from there to its place
// in the layout. FImages must hold AIndex.
void TGUIMotions::PlaceImage(int AIndex, bool AKeepTarget)
{
  TGUIMotionsImage &image = *FImages[size_t(AIndex)];
  const int h = DisplayHeight(image);
  image.FX = double(AIndex) * FPictureWidth + (width() - FPictureWidth) / 2;
  image.FY = (height() - h) / 2;
  image.FScaleX = image.FScaleY = 1;
  image.FCentreX = float(FPictureWidth) / 2;
  image.FCentreY = float(h) / 2;
  if (!AKeepTarget)
    image.FTargetX = image.FX;
}

void TGUIMotions::InitScene()
{
  if (Count() == 0)
    return;
  FStartImageCount = std::min(FStartImageCount, Count());
  for (int i = 0; i < GetRenderingCount(); ++i)
    FillVertices(*FImages[size_t(i)]);
  for (int i = 0; i < Count(); ++i)
    PlaceImage(i, false);
  // Must be set before the two calls below, because EnableAnimation does not start the timer
  // without it.
  FSceneReady = true;
  EnableAnimation();
  SelectImage(GetCurrentSelectedImage());
}

void TGUIMotions::StartRendering()
{
  // The scene comes first, so the selection and the window are settled when StartThread hands the
  // window to the loader.
  InitScene();
  StartThread();
}

void TGUIMotions::StopRendering()
{
  // The loader is not stopped, and a picture it finishes later starts the timer again through
  // EnableRendering.
  FTimer.stop();
}

void TGUIMotions::Reset()
{
  FTimer.stop();
  // The thread ends before the items are touched; otherwise a picture prepared with the old
  // settings could still arrive after its state was put back.
  StopThread();
  {
    const QMutexLocker lock(&FLock);
    for (const auto &image : FImages) {
      TGUIMotionsImage &i = *image;
      i.FZoomed = zZoomedOut;
      i.FRole = TGUIMotionsImage::rlNone;
      i.FPositionReached = i.FNormalizeDone = i.FScaleUpDone = i.FScaleDownDone = i.FSkewDone = false;
      i.FZoomIn = i.FZoomOut = i.FRestore = false;
      i.FVerticesFilled = false;
      i.FReload = false;
      i.FFace = i.FReflection = i.FSlanted = i.FLoadedFace = i.FLoadedReflection = QImage();
      i.FTargetX = 0;
      // Items from files are queued to be read again. Those at stNone include the in-memory
      // pictures, which RefreshVisibleWindow prepares itself.
      if (i.ThreadStatus != stNone)
        i.ThreadStatus = stInitialized;
    }
  }
  FOverSlider = FSliderCaptured = false;
  FDown = FMove = QPoint();
  FPrevious = 0;
  FStartImageCount = FShowImageCount = 9;
  FRenderingDisabled = FMouseRenderingDisabled = FAlternateRenderingDisabled = true;
  if (!FDefaultPicture.isNull())
    SetDefaultPicture(FDefaultPicture);
  InitScene();
  StartThread();
}

void TGUIMotions::EnableRendering(bool AEnabled)
{
  FRenderingDisabled = !AEnabled;
  if (AEnabled) {
    EnableAnimation();
    update();
  }
}

void TGUIMotions::EnableAnimation()
{
  if (FSceneReady && !FTimer.isActive())
    FTimer.start();
}

// --- Selection.

int TGUIMotions::GetCurrentSelectedImage()
{
  if (Count() == 0)
    return 0;
  // A selection past the end is corrected in the field itself, while a negative one is only
  // clamped in the result. An empty list gives 0, which is no valid index, so callers test Count
  // first.
  if (FSelected > Count() - 1)
    FSelected = Count() - 1;
  return std::clamp(FSelected, 0, Count() - 1);
}

void TGUIMotions::SelectImage(int AIndex)
{
  if (Count() == 0)
    return;
  const int index = std::clamp(AIndex, 0, Count() - 1);
  FMouseDown = false;
  // The order matters: GoToImage resets the zoom of the item that FSelected still names, then
  // FPrevious notes that item, and only LayoutForSelection changes FSelected.
  GoToImage(-1, -1, false, index);
  FPrevious = GetCurrentSelectedImage();
  LayoutForSelection(index);
}

// Without ASelect this only resets the current item's zoom and step flags. With it, a coordinate
// of -1 selects by index, and real coordinates select the picture under that point. SelectImage
// calls back here without ASelect, so the recursion ends after one level.
void TGUIMotions::GoToImage(int AX, int AY, bool ASelect, int AIndex)
{
  if (Count() == 0)
    return;
  TGUIMotionsImage &current = *FImages[size_t(GetCurrentSelectedImage())];
  current.FZoomIn = current.FZoomOut = false;
  current.FZoomed = zZoomedOut;
  current.FRestore = true;
  current.FNormalizeDone = current.FScaleDownDone = current.FScaleUpDone = current.FSkewDone = false;
  if (ASelect) {
    if (AX == -1 || AY == -1) {
      SelectImage(AIndex);
    } else {
      // The picture drawn on top first: the selected one is drawn last, nearer neighbours over farther ones.
      // Only the rendering window is drawn, so only its pictures have places on the screen.
      const bool right = AX >= current.FX;
      const int first = FirstVisibleImage(), end = GetRenderingCount();
      for (int k = 0; k < end - first; ++k) {
        // For a window of items 7 to 11, a click on the right side tries 7, 8, 9 and so on, a
        // click on the left side 11, 10, 9. On the clicked side the nearer neighbour is thus met
        // first, and the first hit wins.
        const int i = right ? first + k : end - 1 - k;
        if (FImages[size_t(i)]->FRect.contains(AX, AY)) {
          SelectImage(i);
          MoveSliderToCurrent();
          break;
        }
      }
    }
  }
  FReload = true;
  WakeLoader();
}

// Sets where each item should go and what it should do on the way; nothing moves until the tick.
// The list must not be empty, which SelectImage has checked.
void TGUIMotions::LayoutForSelection(int AIndex)
{
  EnableRendering(true);
  FSelected = std::min(AIndex, Count() - 1);
  const int gap = std::max(1, FPictureWidth - FPictureDistance);
  // Must be known before RefreshVisibleWindow uses it as the window's end. With a width of 850, a
  // gap of 50 and item 20 selected it is 17 + 20 + 1 = 38, limited by the item count.
  FShowImageCount = std::min(Count(), width() / gap + FSelected + 1);
  if (OnImageChanged)
    OnImageChanged(FPrevious, AIndex);
  RefreshVisibleWindow();
  // The neighbours keep at least one picture width from the centre. With a widget of 800, pictures
  // of 200, a distance of 50 and a factor of 1.5, k is 1, the selected item goes to 300, the left
  // ones to 100 and 50, the right ones to 500 and 550.
  const double k = FSelectedScaleFactor - 1 < 1 ? 1 : FSelectedScaleFactor - 1;
  const double g = k * FPictureWidth;
  const int c = (width() - FPictureWidth) / 2;
  const int s = FSelected;
  for (int i = 0; i < Count(); ++i) {
    TGUIMotionsImage &image = *FImages[size_t(i)];
    if (i < s) {
      image.FTargetX = c - g - double(FPictureDistance) * (s - i - 1);
      image.FRole = TGUIMotionsImage::rlScaleDownLeft;
    } else if (i > s) {
      image.FTargetX = c + g + double(FPictureDistance) * (i - s - 1);
      image.FRole = TGUIMotionsImage::rlScaleDownRight;
    } else {
      image.FTargetX = c;
      image.FRole = TGUIMotionsImage::rlScaleUp;
    }
    // Cleared for each item, also when its role stays the same, so the tick works through the
    // steps again for the new layout.
    image.FNormalizeDone = image.FScaleDownDone = image.FScaleUpDone = image.FSkewDone = false;
  }
}

// Only the rendering window [first visible, end) is prepared; the release mode lets go of everything outside it.
void TGUIMotions::RefreshVisibleWindow()
{
  const int first = FirstVisibleImage();
  const int end = GetRenderingCount();
  if (FImageLoading == ilLoadOnDemandAndRelease)
    ReleaseOutsideWindow();
  {
    const QMutexLocker lock(&FLock);
    for (int i = first; i < end; ++i) {
      TGUIMotionsImage &image = *FImages[size_t(i)];
      // Only an item with a file, no prepared picture and no earlier request is queued. One that
      // was already read keeps its state, so a failed file is not queued again here.
      if (image.ThreadStatus == stNone && !image.PictureLocation.isEmpty() && !image.Prepared())
        image.ThreadStatus = stInitialized;
    }
  }
  for (int i = first; i < end; ++i) {
    TGUIMotionsImage &image = *FImages[size_t(i)];
    // An item that enters the window for the first time gets its corners and its place in the row,
    // but keeps the target just laid out or from before, and slides there.
    if (!image.FVerticesFilled) {
      FillVertices(image);
      PlaceImage(i, true);
    }
    if (!image.Prepared() && image.ThreadStatus == stNone && !image.Picture.isNull())
      PrepareInMemory(image);
  }
  // The new bounds are stored before the wake-up, so the scan that follows already uses them.
  if (FLoader) {
    FLoader->First = first;
    FLoader->End = end;
  }
  WakeLoader();
}

void TGUIMotions::ReleaseOutsideWindow()
{
  const int first = FirstVisibleImage();
  const int end = GetRenderingCount();
  const QMutexLocker lock(&FLock);
  for (int i = 0; i < Count(); ++i) {
    if (i >= first && i < end)
      continue;
    TGUIMotionsImage &image = *FImages[size_t(i)];
    if (image.FFace.isNull() && image.FLoadedFace.isNull() && image.FSlanted.isNull())
      continue;
    // In-memory items still have their source picture and are prepared from it again when they
    // return to the window.
    image.FFace = image.FReflection = image.FSlanted = image.FLoadedFace = image.FLoadedReflection = QImage();
    image.FReload = false;
    // The prepared picture was the only copy: it is read again when the item comes back into the window.
    if (image.ThreadStatus == stLoaded || image.ThreadStatus == stStarted)
      image.ThreadStatus = stInitialized;
  }
}

void TGUIMotions::PrepareInMemory(TGUIMotionsImage &AImage)
{
  // Divides by the picture's size, so the caller must have made sure that the picture is not null.
  const double ratio = double(FPictureWidth) * FPictureHeight / (double(AImage.Picture.width()) * AImage.Picture.height());
  AImage.FSourceWidth = AImage.Picture.width();
  AImage.FSourceHeight = AImage.Picture.height();
  PrepareCoverFaces(AImage.Picture, FPictureWidth, FPictureHeight, ratio < 0.7, FMirrorColor, FMirrorTopAlpha,
                    FMirrorBottomAlpha, FBackColor, AImage.FFace, AImage.FReflection);
  AImage.FSlanted = QImage();
  AImage.FShowsDefault = false;
}

// Takes over a finished load on the window thread. The images move under the lock, but the placing
// and OnImageLoaded come after it is released, so a handler may call methods that take the lock.
void TGUIMotions::TakeLoaded(TGUIMotionsImage &AImage)
{
  {
    const QMutexLocker lock(&FLock);
    if (!AImage.FReload)
      return;
    AImage.FFace = std::move(AImage.FLoadedFace);
    AImage.FReflection = std::move(AImage.FLoadedReflection);
    AImage.FLoadedFace = AImage.FLoadedReflection = QImage();
    AImage.FSourceWidth = AImage.FLoadedWidth;
    AImage.FSourceHeight = AImage.FLoadedHeight;
    AImage.FShowsDefault = AImage.FLoadedDefault;
    AImage.FReload = false;
  }
  AImage.FSlanted = QImage();
  // Placed again (its target stays): the picture slides back to its place.
  const int index = int(std::find_if(FImages.begin(), FImages.end(), [&](const auto &p) { return p.get() == &AImage; }) -
                        FImages.begin());
  // Comes after the source size was taken over, because DisplayHeight, and with it the lower
  // corners, may have changed.
  FillVertices(AImage);
  PlaceImage(index, true);
  if (OnImageLoaded)
    OnImageLoaded(index);
}

// --- The loader.

void TGUIMotions::StartThread()
{
  if (FLoader)
    return;
  FLoader = std::make_unique<TImageLoaderThread>(*this);
  FLoader->First = FirstVisibleImage();
  FLoader->End = GetRenderingCount();
  FLoader->start(QThread::LowestPriority);
}

// Blocks until the file being read is finished. The caller must not hold FLock, since Stop and the
// loader both need it.
void TGUIMotions::StopThread()
{
  if (!FLoader)
    return;
  FLoader->Stop();
  FLoader->wait();
  FLoader.reset();
}

void TGUIMotions::WakeLoader()
{
  // Harmless without a loader or with a busy one, so callers need not check; a busy loader scans
  // the list again anyway.
  const QMutexLocker lock(&FLock);
  FLoaderWake.wakeAll();
}

// --- Animation.

bool TGUIMotions::Normalize(TGUIMotionsImage &AImage)
{
  // A picture of unknown size (the default picture of an album without one) keeps the full height it is placed
  // and skewed with.
  const double h = double(DisplayHeight(AImage));
  const double targets[8] = {0, 0, h, h, h, h, 2 * h, 2 * h};
  // The skewed pictures keep their inner edge to the skew step.
  const bool skipOdd = AImage.FRole == TGUIMotionsImage::rlScaleDownLeft;
  const bool skipEven = AImage.FRole == TGUIMotionsImage::rlScaleDownRight;
  bool arrived = true;
  for (int v = 0; v < 8; ++v) {
    // A left picture leaves its odd corners, its right edge, to Skew, and a right picture its even
    // ones. Otherwise both steps would pull the same corners in different directions.
    if ((v % 2 == 1 && skipOdd) || (v % 2 == 0 && skipEven))
      continue;
    float &y = AImage.FVertices[size_t(v)].Y;
    // The approach stands before "&& arrived", so each corner moves even after another was found
    // not to have arrived.
    arrived = GUIMotionsApproach(y, targets[v], std::abs(y - targets[v]) / FAnimationFactor, 0.005) && arrived;
  }
  return arrived;
}

bool TGUIMotions::ScaleTo(TGUIMotionsImage &AImage, double ATarget)
{
  // Both axes are stepped before the results are combined; a direct && would hold the height back
  // until the width had arrived.
  const bool x = GUIMotionsApproach(AImage.FScaleX, ATarget, std::abs(AImage.FScaleX - ATarget) / FAnimationFactor, 0.005);
  const bool y = GUIMotionsApproach(AImage.FScaleY, ATarget, std::abs(AImage.FScaleY - ATarget) / FAnimationFactor, 0.005);
  return x && y;
}

void TGUIMotions::Skew(TGUIMotionsImage &AImage, bool ALeft)
{
  const int h = DisplayHeight(AImage);
  // With h = 200 and a skew of 80, p is 200 * 10 / 100 = 20, so the inner edge runs from 20 to 180
  // and its reflection from 180 to 380. At 100 percent p is 0 and the picture stays straight.
  const int p = h * ((100 - FSkewPercentage) / 2) / 100;
  const double targets[4] = {double(p), double(h - p), double(h - p), double(2 * h - p)};
  const int first = ALeft ? 1 : 0;
  for (int k = 0; k < 4; ++k) {
    float &y = AImage.FVertices[size_t(first + 2 * k)].Y;
    const double step = std::abs(y - targets[k]) / FAnimationFactor;
    GUIMotionsApproach(y, targets[k], step, step);
  }
}

bool TGUIMotions::ZoomStep(TGUIMotionsImage &AImage, int AIndex, bool AIn)
{
  const double h = std::max(1, DisplayHeight(AImage));
  // The zoom is at least double: a zoomed width of 500 over 200 gives 2.5, while 300 over 200
  // would give 1.5 and is raised to 2.
  const double tx = AIn ? std::max(double(FPictureWidthZoomed) / FPictureWidth, 2.0) : 2.0;
  const double ty = AIn ? std::max(double(FPictureHeightZoomed) / h, 2.0) : 2.0;
  const double before = AImage.FScaleX;
  const bool x = GUIMotionsApproach(AImage.FScaleX, tx, std::abs(AImage.FScaleX - tx) / FAnimationFactor, 0.005);
  const bool y = GUIMotionsApproach(AImage.FScaleY, ty, std::abs(AImage.FScaleY - ty) / FAnimationFactor, 0.005);
  // The neighbours are pushed apart by as much as the scale changed in this step: 0.1 with a
  // slide-out distance of 100 moves their targets by 10. Zooming out pulls them back by the same
  // rule. Only targets change, so they still glide.
  const double moved = std::abs(AImage.FScaleX - before) * FSlideOutDistance;
  for (int i = 0; i < Count(); ++i) {
    if (i == AIndex)
      continue;
    const double push = (i < AIndex ? -moved : moved) * (AIn ? 1 : -1);
    FImages[size_t(i)]->FTargetX += push;
  }
  return x && y;
}

void TGUIMotions::CarouselTimerTick()
{
  if (TTavrinSession::GetInstance()->Closing())
    return;
  bool allReached = true, scaling = false;
  // Pictures the loader prepared are taken here (and placed again), so that they slide back to their places.
  for (int i = FirstVisibleImage(); i < GetRenderingCount(); ++i)
    TakeLoaded(*FImages[size_t(i)]);
  for (int i = 0; i < Count(); ++i) {
    TGUIMotionsImage &image = *FImages[size_t(i)];
    image.FPositionReached =
        GUIMotionsApproach(image.FX, image.FTargetX, std::abs(image.FX - image.FTargetX) / FAnimationFactor, 0.005);
    allReached = allReached && image.FPositionReached;
    // Items that have not yet been in the window have no corners; they only move.
    if (!image.FVerticesFilled)
      continue;
    switch (image.FRole) {
    case TGUIMotionsImage::rlScaleUp:
      if (!image.FNormalizeDone)
        image.FNormalizeDone = Normalize(image);
      // A picture that is zoomed in counts as done, so that this step does not pull it back to the
      // selected scale against the zoom.
      if (!image.FScaleUpDone)
        image.FScaleUpDone = image.FZoomed == zZoomedIn || ScaleTo(image, FSelectedScaleFactor);
      if (image.FNormalizeDone && image.FScaleUpDone)
        image.FRole = TGUIMotionsImage::rlNone;
      else
        scaling = true;
      break;
    case TGUIMotionsImage::rlScaleDownLeft:
    case TGUIMotionsImage::rlScaleDownRight:
      if (!image.FNormalizeDone)
        image.FNormalizeDone = Normalize(image);
      if (!image.FScaleDownDone)
        image.FScaleDownDone = ScaleTo(image, 1.0);
      // Runs on every tick, since these roles are not cleared and Skew reports no arrival. It does
      // not keep the timer going either.
      Skew(image, image.FRole == TGUIMotionsImage::rlScaleDownLeft);
      break;
    default:
      break;
    }
    // ZoomStep runs only while the flag is set, and the flag falls on the step that reports both
    // axes arrived.
    if (image.FZoomIn && ZoomStep(image, i, true)) {
      image.FZoomIn = false;
      FMouseRenderingDisabled = true;
    }
    if (image.FZoomOut && ZoomStep(image, i, false)) {
      image.FZoomOut = false;
      FMouseRenderingDisabled = true;
    }
    // A zoom under way keeps the timer running even when all items had reached their places,
    // because it goes on shifting the neighbours' targets.
    if (image.FZoomIn || image.FZoomOut)
      scaling = true;
    if (image.FRestore) {
      image.FVertices[0].X = image.FVertices[2].X = image.FVertices[4].X = image.FVertices[6].X = 0;
      image.FVertices[1].X = image.FVertices[3].X = image.FVertices[5].X = image.FVertices[7].X = float(FPictureWidth);
      image.FRestore = false;
      FAlternateRenderingDisabled = true;
    }
  }

  // After all movement, so that hit tests use the places the coming repaint shows.
  UpdateRects();
  if (allReached && !scaling) {
    FRenderingDisabled = true;
    // EnableAnimation starts the timer again on the next selection, zoom or loaded picture.
    FTimer.stop();
  }
  update();
}

// --- Scroll bar.

QPointF TGUIMotions::ScrollBarOrigin() const
{
  const double bw = FScrollBar.Width, bh = FScrollBar.Height;
  switch (FScrollBar.Position) {
  case spTopLeft: return {0, 0};
  case spTopRight: return {width() - bw, 0};
  case spBottomLeft: return {0, height() - bh};
  case spBottomRight: return {width() - bw, height() - bh};
  case spTopCenter: return {(width() - bw) / 2, 0};
  case spBottomCenter: return {(width() - bw) / 2, height() - bh};
  case spCustom: return {double(FScrollBar.Left), double(FScrollBar.Top)};
  }
  return {0, 0};
}

double TGUIMotions::SliderXForImage(int AIndex) const
{
  const double x0 = FScrollBar.Width * 10.0 / 100.0 / 2.0;
  if (Count() < 2)
    return x0;
  // Five percent of the bar stays free at each end. A bar 400 wide with a slide of 60 has x0 = 20
  // and a track of 300, so with 31 items each is 10 apart and item 5 lies at 70. Fewer than two
  // items would divide by zero.
  return x0 + (FScrollBar.Width - FScrollBar.SlideWidth - 2 * x0) / (Count() - 1) * AIndex;
}

void TGUIMotions::SetSliderX(double AX)
{
  const double x0 = FScrollBar.Width * 10.0 / 100.0 / 2.0;
  // A position outside the track is ignored, not clamped: for that bar the range is 20 to 320, and
  // 330 leaves the slider where it was.
  if (AX < x0 || AX > FScrollBar.Width - FScrollBar.SlideWidth - x0)
    return;
  FSliderX = AX;
}

int TGUIMotions::GetImageAtSlider() const
{
  const double x0 = FScrollBar.Width * 10.0 / 100.0 / 2.0;
  const double track = FScrollBar.Width - FScrollBar.SlideWidth - 2 * x0;
  if (track <= 0 || Count() < 2)
    return 0;
  // The inverse of SliderXForImage, rounded to the nearest item: at 73 the same bar gives 53 * 30
  // / 300 = 5.3, so item 5.
  return int(std::lround((FSliderX - x0) * (Count() - 1) / track));
}

QRectF TGUIMotions::BarBox() const
{
  return QRectF(ScrollBarOrigin(), QSizeF(FScrollBar.Width, FScrollBar.Height));
}

QRectF TGUIMotions::LeftArrowBox() const
{
  const double v = FScrollBar.Width * 10.0 / 100.0, bh = FScrollBar.Height;
  // The arrows lie in the margins beside the track. On a bar 400 wide the left one covers 10 to 20
  // and the right one 380 to 390, each half the bar's height.
  return QRectF(ScrollBarOrigin() + QPointF(v / 4, bh / 4), QSizeF(v / 4, bh / 2));
}

QRectF TGUIMotions::RightArrowBox() const
{
  const double v = FScrollBar.Width * 10.0 / 100.0, r = FScrollBar.Width - v, bh = FScrollBar.Height;
  return QRectF(ScrollBarOrigin() + QPointF(v / 2 + r, bh / 4), QSizeF(v / 4, bh / 2));
}

QRectF TGUIMotions::SliderBox() const
{
  const double bh = FScrollBar.Height, sh = FScrollBar.SlideHeight;
  return QRectF(ScrollBarOrigin() + QPointF(FSliderX, bh / 2 - sh / 2), QSizeF(FScrollBar.SlideWidth, sh));
}

double TGUIMotions::GetSBPos() const
{
  return FScrollBar.Left + FSliderX;
}

// --- Input.

void TGUIMotions::ClickSelectedImage()
{
  if (Count() == 0)
    return;
  const int s = GetCurrentSelectedImage();
  TGUIMotionsImage &image = *FImages[size_t(s)];
  if (image.FZoomed == zZoomedIn && OnImageUnZoom)
    OnImageUnZoom(s, image.FRect);
  FMouseRenderingDisabled = false;
  // Both handlers share this flag, so the second sees what the first decided, and a false at the
  // end stops the zoom.
  bool allowZoom = true;
  if (OnImageClick)
    OnImageClick(s, allowZoom);
  if (OnImageLeftClick)
    OnImageLeftClick(s, allowZoom);
  if (!allowZoom) {
    FMouseRenderingDisabled = true;
    return;
  }
  if (image.FZoomed == zZoomedIn) {
    image.FZoomOut = true;
    image.FZoomed = zZoomedOut;
  } else {
    image.FZoomIn = true;
    // Records the goal at once, while the tick carries out the steps; the next click thus already
    // goes the other way.
    image.FZoomed = zZoomedIn;
  }
  EnableRendering(true);
}

void TGUIMotions::RightClickSelectedImage()
{
  if (FDisableAlternatveImage) {
    if (OnRightClickEvent)
      OnRightClickEvent();
    return;
  }
  FAlternateRenderingDisabled = false;
  bool allow = true;
  if (OnImageRightClick)
    OnImageRightClick(GetCurrentSelectedImage(), allow);
  // A handler that clears allow keeps the alternate rendering enabled after this call.
  if (allow)
    FAlternateRenderingDisabled = true;
}

void TGUIMotions::Zoom()
{
  if (Count() == 0)
    return;
  // Acts as a press and release on one point of the selected picture. The rectangles are brought
  // up to date first, so that the point lies inside the picture.
  UpdateRects();
  FMouseDown = true;
  FDown = FImages[size_t(GetCurrentSelectedImage())]->FRect.topLeft();
  NavigateImage(FDown.x(), FDown.y(), true, Qt::LeftButton);
}

void TGUIMotions::Alternate()
{
  if (Count() == 0)
    return;
  UpdateRects();
  FMouseDown = true;
  FDown = FImages[size_t(GetCurrentSelectedImage())]->FRect.topLeft();
  NavigateImage(FDown.x(), FDown.y(), true, Qt::RightButton);
}

void TGUIMotions::NavigateImage(int AX, int AY, bool AAllow, Qt::MouseButton AButton)
{
  if (!AAllow)
    return;
  FSliderCaptured = false;
  if (!FMouseDown)
    return;
  FMouseDown = false;
  if (FOverSlider || Count() == 0)
    return;
  const int current = GetCurrentSelectedImage();
  if (std::abs(AX - FDown.x()) >= 2 && std::abs(AY - FDown.y()) >= 2) {
    // The distance is rounded to whole pictures: 430 pixels at a width of 200 are 2 steps.
    // Dragging to the right leads to lower indexes.
    const int steps = int(std::nearbyint(std::abs(FDown.x() - FMove.x()) / double(FPictureWidth)));
    GoToImage(-1, -1, true, FDown.x() < FMove.x() ? current - steps : current + steps);
    MoveSliderToCurrent();
    return;
  }
  TGUIMotionsImage &selected = *FImages[size_t(current)];
  // A zoomed picture takes the click wherever it falls, so a click beside it zooms out instead of
  // selecting a neighbour.
  if (!selected.FRect.contains(AX, AY) && selected.FZoomed != zZoomedIn)
    GoToImage(AX, AY, true, -1);
  else if (AButton == Qt::LeftButton)
    ClickSelectedImage();
  else if (AButton == Qt::RightButton)
    RightClickSelectedImage();
}

void TGUIMotions::mousePressEvent(QMouseEvent *AEvent)
{
  QWidget::mousePressEvent(AEvent);
  if (Count() == 0)
    return;
  const QPointF p = AEvent->position();
  if (BarShown()) {
    const int current = GetCurrentSelectedImage();
    if (RightArrowBox().contains(p))
      GoToImage(-1, -1, true, current + 1);
    else if (LeftArrowBox().contains(p))
      GoToImage(-1, -1, true, current - 1);
    else if (BarBox().contains(p) && !SliderBox().contains(p))
      GoToImage(-1, -1, true, p.x() < SliderBox().left() ? current - 10 : current + 10);
    // Done before the slider test below, which therefore sees the slider at its new place. Steps
    // past either end are clamped in SelectImage.
    if (BarBox().contains(p))
      MoveSliderToCurrent();
  }
  // Set only now, because a selection made above clears the flag in SelectImage.
  FMouseDown = true;
  FDown = p.toPoint();
  FMove = FDown;
  FSliderCaptured = BarShown() && SliderBox().contains(p);
  FOverSlider = FSliderCaptured;
}

void TGUIMotions::mouseMoveEvent(QMouseEvent *AEvent)
{
  QWidget::mouseMoveEvent(AEvent);
  if (Count() == 0 || !FAllowInteraction)
    return;
  const QPointF p = AEvent->position();
  setCursor(BarShown() && (LeftArrowBox().contains(p) || RightArrowBox().contains(p)) ? Qt::PointingHandCursor
                                                                                     : Qt::ArrowCursor);
  FMove = p.toPoint();
  if (FSliderCaptured) {
    // Turns the pointer's place into bar coordinates and centres the slide on it.
    SetSliderX(p.x() - ScrollBarOrigin().x() - FScrollBar.SlideWidth / 2.0);
    GoToImage(-1, -1, true, GetImageAtSlider());
  } else {
    FOverSlider = BarShown() && SliderBox().contains(p);
    if (FOverSlider)
      setCursor(Qt::PointingHandCursor);
  }
}

void TGUIMotions::mouseReleaseEvent(QMouseEvent *AEvent)
{
  QWidget::mouseReleaseEvent(AEvent);
  FWasNull = false;
  // A release after ScrollDrag ends the drag and is not taken as a click; it only notes whether
  // the item reached still lacks a picture of its own.
  if (FScrollDragged) {
    if (Count() > 0)
      FWasNull = !FImages[size_t(GetCurrentSelectedImage())]->Prepared() ||
                 FImages[size_t(GetCurrentSelectedImage())]->ShowsDefault();
  } else {
    NavigateImage(AEvent->position().toPoint().x(), AEvent->position().toPoint().y(), FAllowInteraction,
                  AEvent->button());
  }
  FScrollDragged = false;
  FOverSlider = false;
}

void TGUIMotions::mouseDoubleClickEvent(QMouseEvent *AEvent)
{
  FSliderCaptured = false;
  if (FOverSlider || Count() == 0 || AEvent->button() != Qt::LeftButton)
    return;
  const QPoint p = AEvent->position().toPoint();
  if (std::abs(p.x() - FDown.x()) >= 2 && std::abs(p.y() - FDown.y()) >= 2)
    return;
  const int s = GetCurrentSelectedImage();
  const TGUIMotionsImage &image = *FImages[size_t(s)];
  if ((image.FRect.contains(p) || image.FZoomed == zZoomedIn) && OnImageDblClick)
    OnImageDblClick(s);
}

void TGUIMotions::wheelEvent(QWheelEvent *AEvent)
{
  if (Count() == 0 || !FAllowInteraction)
    return;
  const int current = GetCurrentSelectedImage();
  // One item per wheel event, whatever its size.
  GoToImage(-1, -1, true, AEvent->angleDelta().y() < 0 ? current - 1 : current + 1);
  MoveSliderToCurrent();
  AEvent->accept();
}

void TGUIMotions::keyPressEvent(QKeyEvent *AEvent)
{
  if (!FAllowInteraction)
    return;
  const QString text = AEvent->text();
  // Accepts single characters from "0" to "z", which covers digits and plain Latin letters; the
  // space lies outside and has its own case below.
  const bool typed = text.size() == 1 && ((text[0].unicode() >= 48 && text[0].unicode() <= 122) ||
                                          AEvent->key() == Qt::Key_Backspace);
  if (Count() == 0) {
    FLookup.clear();
    return;
  }
  const int current = GetCurrentSelectedImage();
  switch (AEvent->key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter:
    FLookup.clear();
    ClickSelectedImage();
    break;
  case Qt::Key_Space:
    FLookup.clear();
    RightClickSelectedImage();
    break;
  case Qt::Key_PageUp:
    GoToImage(-1, -1, true, current > 9 ? current - 10 : 0);
    break;
  case Qt::Key_PageDown:
    // With 30 items, 18 goes to 28, while 19 and above go to the last, 29.
    GoToImage(-1, -1, true, current < Count() - 11 ? current + 10 : Count() - 1);
    break;
  case Qt::Key_Home:
    FLookup.clear();
    FirstImage();
    break;
  case Qt::Key_End:
    FLookup.clear();
    LastImage();
    break;
  case Qt::Key_Left:
    FLookup.clear();
    GoToImage(-1, -1, true, current - 1);
    break;
  case Qt::Key_Right:
    FLookup.clear();
    GoToImage(-1, -1, true, current + 1);
    break;
  default:
    if (!typed) {
      QWidget::keyPressEvent(AEvent);
      return;
    }
    if (AEvent->key() == Qt::Key_Backspace)
      FLookup.chop(1);
    else
      FLookup += text;
    {
      // Selects the first caption that starts with the letters typed so far, ignoring case: "a"
      // then "b" looks for "ab". Without a match the letters are dropped, so the next key starts a
      // new search.
      int found = -1;
      for (int i = 0; i < Count() && !FLookup.isEmpty(); ++i)
        if (FImages[size_t(i)]->Caption.startsWith(FLookup, Qt::CaseInsensitive)) {
          found = i;
          break;
        }
      if (found >= 0)
        SelectImage(found);
      else
        FLookup.clear();
    }
    break;
  }
  // SelectImage does not move the slider, so this is done here for each key handled.
  MoveSliderToCurrent();
  AEvent->accept();
}

void TGUIMotions::ScrollDrag(int AX)
{
  if (Count() == 0)
    return;
  FScrollDragged = true;
  SetSliderX(AX - FScrollBar.SlideWidth / 2.0);
  GoToImage(-1, -1, true, GetImageAtSlider());
  // Set after GoToImage, whose selection clears it.
  FMouseDown = true;
}

void TGUIMotions::showEvent(QShowEvent *AEvent)
{
  QWidget::showEvent(AEvent);
  // The first show with items starts the scene and the loader; later shows find the scene ready
  // and change nothing.
  if (!FSceneReady && Count() > 0)
    StartRendering();
}

void TGUIMotions::resizeEvent(QResizeEvent *AEvent)
{
  QWidget::resizeEvent(AEvent);
  // FY is not eased by the tick, so it is centred again directly.
  if (FSceneReady)
    for (int i = 0; i < Count(); ++i)
      FImages[size_t(i)]->FY = (height() - DisplayHeight(*FImages[size_t(i)])) / 2;
  update();
}

} // namespace tavrin
