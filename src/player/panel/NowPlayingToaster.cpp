/*
 * Draws the alert pictures and runs the window that shows them. The window's TLayeredForm loads a
 * background, has the content painted on it, and keeps four timers for fade, slide, hover and
 * time-out. showEvent starts the fade in; when that ends, the hover and time-out timers start, and
 * the time-out calls close(). closeEvent refuses a first ordinary close and starts a fade to 0,
 * whose end closes the window for good. Content is painted once, while the picture loads, so it
 * has to be set before that.
 */
#include "player/panel/NowPlayingToaster.h"

#include "core/global/Z9Global.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/TavrinSession.h"
#include "player/panel/PlayerSkin.h"

#include "platform/fileio/NativeFile.h"

#include <QBitmap>
#include <QCloseEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cstdlib>

namespace tavrin {

namespace NowPlayingHintHelper {

namespace {

QImage AlertBackground(const QColor &ATop, const QColor &ABottom)
{
  QImage back(kAlertWidth, kAlertHeight, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels; the fill gives the corners outside the rounded rectangle
  // a defined value.
  back.fill(Qt::transparent);
  QPainter p(&back);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 0, kAlertHeight);
  g.setColorAt(0, ATop);
  g.setColorAt(1, ABottom);
  p.setPen(QPen(QColor(20, 30, 36), 1));
  p.setBrush(g);
  // The half-pixel offset puts the 1-pixel pen on pixel centres, so the antialiased border stays
  // sharp and inside the image.
  p.drawRoundedRect(QRectF(0.5, 0.5, kAlertWidth - 1, kAlertHeight - 1), 6, 6);
  return back;
}

QFont MakeAlertFont(int APointSize, bool ABold)
{
  QFont f(QStringLiteral("Arial"));
  f.setPointSize(APointSize);
  f.setBold(ABold);
  return f;
}

// The alert's fonts, made once: Arial 10 bold, 9, 8, and 9 bold for an information window's title.
const QFont &AlertFont(int APointSize, bool ABold)
{
  // Local to the function, so the fonts are built at the first call and not during static
  // initialisation, before there is an application object.
  static const QFont fonts[] = {MakeAlertFont(10, true), MakeAlertFont(9, false), MakeAlertFont(8, false),
                                MakeAlertFont(9, true)};
  // ABold counts at size 9 alone: 10 is bold whatever is asked, and a size other than 10 or 9
  // gives the plain 8 point font.
  if (APointSize == 10)
    return fonts[0];
  if (APointSize == 9)
    return ABold ? fonts[3] : fonts[1];
  return fonts[2];
}

// One line in the rectangle given by its left, top, right and bottom.
void Line(QPainter &APainter, const QString &AText, int ALeft, int ATop, int ARight, int ABottom, const QFont &AFont,
          const QColor &AColour)
{
  if (AText.isEmpty())
    return;
  APainter.setFont(AFont);
  APainter.setPen(AColour);
  // A QRect made from two points includes both, hence the -1: left 114 and right 340 give a box
  // 226 pixels wide.
  const QRect box(QPoint(ALeft, ATop), QPoint(ARight - 1, ABottom - 1));
  APainter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Elided(AFont, AText, box.width()));
}

// The first row and column keep their own alpha; everything else is made opaque.
void MakeOpaque(QImage &APicture)
{
  // The loop below writes whole QRgb values, so the image must have one of the two 32-bit alpha
  // layouts.
  if (APicture.format() != QImage::Format_ARGB32_Premultiplied && APicture.format() != QImage::Format_ARGB32)
    APicture = APicture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const int width = APicture.width(), height = APicture.height();
  // Scan lines are stepped in pixels, not bytes, because bits is a QRgb pointer.
  const qsizetype stride = APicture.bytesPerLine() / qsizetype(sizeof(QRgb));
  QRgb *bits = reinterpret_cast<QRgb *>(APicture.bits());
  for (int y = 1; y < height; ++y) {
    QRgb *row = bits + y * stride;
    // In a premultiplied image the colour is already scaled by its alpha, so raising the alpha
    // blends it with black: half-transparent white, stored as 128 in each channel, ends as opaque
    // mid grey.
    for (int x = 1; x < width; ++x)
      row[x] |= 0xFF000000u;
  }
}

} // namespace

QImage NowPlayingBackground() { return AlertBackground(QColor(60, 72, 80), QColor(18, 24, 28)); }

QImage InfoBackground() { return AlertBackground(QColor(40, 110, 135), QColor(8, 48, 61)); }

QString Elided(const QFont &AFont, const QString &AText, int AWidth)
{
  const QFontMetrics metrics(AFont);
  // A text that fits even in the widest letters needs no measuring.
  if (AText.size() * qsizetype(metrics.maxWidth()) <= AWidth)
    return AText;
  // Qt's own cut (one pass) ends in an ellipsis character; ours ends in three dots, a little wider.
  const QString elided = metrics.elidedText(AText, Qt::ElideRight, AWidth);
  if (elided == AText)
    return AText;
  const QString dots = QStringLiteral("...");
  // Takes off Qt's ellipsis character, then letters from the end until the rest fits together with
  // the three dots. If no letter fits, the dots alone are returned, even where they are wider than
  // AWidth.
  QString cut = elided.chopped(1);
  while (!cut.isEmpty() && metrics.horizontalAdvance(cut + dots) > AWidth)
    cut.chop(1);
  return cut + dots;
}

void RenderNowPlaying(QImage &APicture, const TAlertContent &AContent)
{
  {
    // The inner block ends this painter before MakeOpaque runs, which may replace the image and
    // writes its pixels directly; neither may happen while a painter is active on it.
    QPainter p(&APicture);
    if (!AContent.Picture.isNull())
      p.drawImage(QRect(5, 6, 96, 96), AContent.Picture.size() == QSize(96, 96)
                                         ? AContent.Picture
                                         : AContent.Picture.scaled(96, 96, Qt::IgnoreAspectRatio,
                                                                   Qt::SmoothTransformation));
    const QColor white(Qt::white), grey(128, 128, 128);
    Line(p, AContent.Artist, 114, 6, 340, 22, AlertFont(10, true), white);
    Line(p, AContent.Title, 114, 24, 340, 42, AlertFont(9, false), white);
    Line(p, AContent.Album, 114, 44, 340, 64, AlertFont(8, false), white);
    if (AContent.ReleaseYear > 0)
      Line(p, QString::number(AContent.ReleaseYear), 114, 61, 340, 81, AlertFont(8, false), grey);
    Line(p, AContent.Genre, 114, 78, 340, 98, AlertFont(8, false), grey);
    // Clamped before the cast, since uint8_t would wrap: a rating of 300 counts as 255, not as 44.
    const int stars = TQWJClassHelper::DownsizeRating(uint8_t(std::clamp(AContent.Rating, 0, 255)));
    static const QImage strip = PlayerSkin::RatingStrip();
    // The strip holds 11 frames one below the other, for the results 0 to 10; result 7 is cut out
    // at y = 7 * frame. The clamp below keeps the cut inside the strip.
    const int frame = strip.height() / 11;
    p.drawImage(QPoint(270, 79), strip, QRect(0, std::clamp(stars, 0, 10) * frame, strip.width(), frame));
  }
  MakeOpaque(APicture);
}

void RenderInfoWindow(QImage &APicture, const QString &ATitle, const QString &AContent)
{
  {
    QPainter p(&APicture);
    Line(p, ATitle, 4, 4, 349, 19, AlertFont(9, true), Qt::white);
    p.setFont(AlertFont(8, false));
    p.setPen(Qt::white);
    // Both corners belong to the box, which is 345 x 78 pixels; wrapped text that runs past it is
    // clipped.
    p.drawText(QRect(QPoint(4, 21), QPoint(348, 98)), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, AContent);
  }
  MakeOpaque(APicture);
}

} // namespace NowPlayingHintHelper

// A prefix test, so that variants such as "wayland-egl" count as Wayland too.
bool AlertAsWindow(const QString &APlatformName) { return !APlatformName.startsWith(QLatin1String("wayland")); }

namespace {

QString &AlertPlatformOverride()
{
  static QString name;
  return name;
}

} // namespace

QString AlertPlatformName()
{
  const QString &name = AlertPlatformOverride();
  return name.isEmpty() ? QGuiApplication::platformName() : name;
}

void SetAlertPlatformName(const QString &AName) { AlertPlatformOverride() = AName; }

// --- Fading, sliding and timing.

TLayeredForm::TLayeredForm(QWidget *AOwner)
  : QObject(AOwner), CursorPos([] { return QCursor::pos(); }), FOwner(AOwner)
{
  for (QTimer *t : {&FFadeTimer, &FMoveTimer, &FHoverTimer, &FAutoCloseTimer})
    t->setSingleShot(false);
  // The pointer is polled ten times a second, which also works without mouse events reaching the
  // window.
  FHoverTimer.setInterval(100);
  // A starting value; FadeStopped sets the real interval from TimeOut.
  FAutoCloseTimer.setInterval(1000);
  FMoveTimer.setInterval(30);
  QObject::connect(&FFadeTimer, &QTimer::timeout, this, [this] { FadeTick(); });
  QObject::connect(&FMoveTimer, &QTimer::timeout, this, [this] { MoveTick(); });
  QObject::connect(&FHoverTimer, &QTimer::timeout, this, [this] { HoverTick(); });
  QObject::connect(&FAutoCloseTimer, &QTimer::timeout, this, [this] { AutoCloseTick(); });
  // The work area is read once, here; a later change of the screen moves nothing unless
  // SetWorkArea is called.
  const QScreen *screen = QGuiApplication::primaryScreen();
  FWork = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void TLayeredForm::SetAlpha(int AValue)
{
  // The value is kept in every mode but reaches the window in lfmAlpha alone; switching to that
  // mode applies it through UpdateLayeredWindow.
  FAlpha = std::clamp(AValue, 0, 255);
  if (FMode == lfmAlpha)
    FOwner->setWindowOpacity(FAlpha / 255.0);
}

void TLayeredForm::SetMode(TLFMode AMode)
{
  FMode = AMode;
  UpdateLayeredWindow();
}

void TLayeredForm::SetColorKey(const QColor &AColor)
{
  FColorKey = AColor;
  if (FMode == lfmColorKey)
    UpdateLayeredWindow();
}

void TLayeredForm::SetMouseTransparent(bool AValue)
{
  if (FMouseTransparent == AValue)
    return;
  FMouseTransparent = AValue;
  const Qt::WindowFlags flags = FOwner->windowFlags().setFlag(Qt::WindowTransparentForInput, AValue);
  if (QWindow *window = FOwner->windowHandle()) {
    // A window that exists takes the flag as it is: through the widget's own setter it would be hidden and made
    // anew, and the display kept it letting clicks through after the flag was cleared.
    FOwner->overrideWindowFlags(flags);
    window->setFlags(flags);
  } else {
    // Without a native window yet, the widget's own setter does: the flags are used when the
    // window is created.
    FOwner->setWindowFlags(flags);
  }
}

void TLayeredForm::SetUsePNG(bool AValue)
{
  // ReloadPNG calls back with false when no picture loads. That branch does not load again, so the
  // two cannot recurse endlessly.
  if (AValue) {
    ReloadPNG();
    return;
  }
  FUsePNG = false;
  FBitmap = QImage();
  UpdateLayeredWindow();
}

void TLayeredForm::SetPNGResourceName(const QString &AName)
{
  FPNGResourceName = AName;
  // The name is stored first because the load reads it. An empty name drops the picture even when
  // an image file is set.
  SetUsePNG(!AName.isEmpty());
}

void TLayeredForm::SetPNGImageFile(const QString &AFile)
{
  // A resource name that is still set wins over the file in ReloadPNG.
  FPNGImageFile = AFile;
  SetUsePNG(true);
}

void TLayeredForm::ReloadPNG()
{
  QImage png;
  if (!FPNGResourceName.isEmpty()) {
    // A leading ':' marks a full resource path; otherwise "IDI_NOWPLAYING_BKG" becomes
    // ":/pictures/IDI_NOWPLAYING_BKG.png".
    png.load(FPNGResourceName.startsWith(QLatin1Char(':')) ? FPNGResourceName
                                                            : QStringLiteral(":/pictures/%1.png").arg(FPNGResourceName));
  } else if (!FPNGImageFile.isEmpty()) {
    QByteArray bytes;
    QString error;
    if (ReadRegularFile(FPNGImageFile, bytes, error))
      png.loadFromData(bytes, "PNG");
  }
  if (png.isNull()) {
    SetUsePNG(false);
    return;
  }
  FUsePNG = true;
  // The content is baked into the bitmap here, so changing InfoTitle, InfoContent or the alert's
  // content later shows nothing until the next ReloadPNG.
  FBitmap = RenderLayeredBitmap(png);
  // The window takes the picture's size, while DestX and RestTop reckon with kAlertWidth by
  // kAlertHeight; a background of that size sits flush in the corner.
  FOwner->setFixedSize(FBitmap.size());
  UpdateLayeredWindow();
}

QImage TLayeredForm::RenderLayeredBitmap(const QImage &APNG) const
{
  QImage bitmap = APNG.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // The information window takes precedence over the callback. With neither, the background is
  // returned without the opaque pass.
  if (IsInfoWindow)
    TNowPlayingHintHelper::RenderNowPlayingPNGInfoWindow(bitmap, InfoTitle, InfoContent);
  else if (RenderNowPlaying)
    RenderNowPlaying(bitmap);
  return bitmap;
}

QImage TLayeredForm::ShownBitmap() const
{
  if (FMode == lfmOpaque && !FBitmap.isNull())
    return FBitmap.convertToFormat(QImage::Format_RGB32);
  return FBitmap;
}

void TLayeredForm::UpdateLayeredWindow()
{
  // The colour key cuts its pixels out of the window, for the picture and for the pointer alike. (A bitmap's
  // region holds its color1 pixels, which the mask gives the pixels of other colours.)
  if (FMode == lfmColorKey && !FBitmap.isNull())
    FOwner->setMask(QRegion(QBitmap::fromImage(FBitmap.createMaskFromColor(FColorKey.rgb(), Qt::MaskInColor))));
  else
    FOwner->clearMask();
  FOwner->setWindowOpacity(FMode == lfmAlpha ? FAlpha / 255.0 : 1.0);
  FOwner->update();
}

void TLayeredForm::FadeTo(int AValue, int AStep, int AInterval)
{
  // FStep still holds the previous fade's step, 0 before the first one: after a fade by 10, a
  // remaining distance of 5 is jumped rather than faded.
  if (AStep == 0 || AInterval == 0 || AValue == FAlpha || std::abs(FAlpha - AValue) < std::abs(FStep)) {
    // No fade: the window takes the opacity at once, and still rests and leaves in time.
    SetAlpha(AValue);
    // OnFadeDone is not called on this path; FadeTick is what calls it.
    FadeStopped();
    return;
  }
  FTarget = AValue;
  // AStep is given as a positive number and gets its sign here. From 0 to 200 by 10 every 20 ms
  // takes 20 ticks, or 400 ms.
  FStep = AValue > FAlpha ? AStep : -AStep;
  FFadeTimer.setInterval(AInterval);
  FFadeTimer.start();
  FMoveTimer.setInterval(AInterval);
  FMoveTimer.start();
}

void TLayeredForm::FadeStopped()
{
  FHoverTimer.start();
  // Seconds to milliseconds, so 6 gives 6000. A negative time-out counts as 0 and closes at the
  // next turn of the event loop.
  FAutoCloseTimer.setInterval(std::max(TimeOut, 0) * 1000);
  FAutoCloseTimer.start();
}

void TLayeredForm::SetFadingOut(bool AValue)
{
  FFadingOut = AValue;
  // 27 is the last index of kSlide: sliding out begins with its smallest step, 1 pixel, and works
  // back to 16.
  FSlideIndex = AValue ? 27 : 0;
}

void TLayeredForm::FadeTick()
{
  // Tests whether the next step would reach or pass the target, so that the fade lands exactly on
  // it: at 195 with step 10 and target 200, this tick sets 200 and not 205.
  if ((FStep > 0 && FAlpha + FStep >= FTarget) || (FStep < 0 && FAlpha + FStep <= FTarget)) {
    SetAlpha(FTarget);
    // Stopped before the callback, which may close the window.
    FFadeTimer.stop();
    FadeStopped();
    if (OnFadeDone)
      OnFadeDone();
    return;
  }
  SetAlpha(FAlpha + FStep);
}

void TLayeredForm::MoveTick()
{
  const int left = FOwner->x();
  if (!FFadingOut) {
    const int step = kSlide[size_t(FSlideIndex)];
    // The table adds up to 182, the distance from StartXPos to DestX, so 28 ticks arrive exactly.
    // The 29th would go 1 pixel too far; it pins the window to DestX and stops the timer.
    if (left - step < DestX()) {
      FOwner->move(DestX(), FOwner->y());
      FMoveTimer.stop();
      return;
    }
    FOwner->move(left - step, FOwner->y());
    FSlideIndex = std::min(FSlideIndex + 1, 27);
  } else {
    // Outwards there is no resting place and nothing here stops the timer: after index 0 is
    // reached the window goes on by 16 pixels a tick until it is closed.
    FOwner->move(left + kSlide[size_t(FSlideIndex)], FOwner->y());
    FSlideIndex = std::max(FSlideIndex - 1, 0);
  }
}

void TLayeredForm::HoverTick()
{
  // A running fade owns the opacity; setting it here would make the fade jump.
  if (FFadeTimer.isActive())
    return;
  if (FOwner->frameGeometry().contains(CursorPos()))
    SetAlpha(255);
  else if (FAlpha != 0 && FAlpha != StoredAlpha)
    SetAlpha(StoredAlpha);
}

void TLayeredForm::AutoCloseTick()
{
  // The timer repeats, and close() may do no more than start the fade out, so it is stopped first.
  FAutoCloseTimer.stop();
  FOwner->close();
}

// --- The window.

TNowPlayingToasterForm::TNowPlayingToasterForm()
  : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
  setObjectName(QStringLiteral("NowPlayingToasterForm"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TranslucentBackground);
  // An accepted close deletes the form, so it has to be created with new, and a plain pointer to
  // it must not be used afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(NowPlayingHintHelper::kAlertWidth, NowPlayingHintHelper::kAlertHeight);
  FLayered = new TLayeredForm(this);
  // Reads FContent when the picture is rendered, not now, so the public constructor can fill it
  // after this one has run.
  FLayered->RenderNowPlaying = [this](QImage &APNG) { TNowPlayingHintHelper::RenderNowPlayingPNG(APNG, FContent); };
  FLayered->SetMode(lfmAlpha);
  // The first FadeTo starts from this value, so the window comes up from invisible.
  FLayered->SetAlpha(0);
  FLayered->OnFadeDone = [this] {
    // The end of the fade in arrives here as well; FClosing tells the two apart.
    if (FClosing && FLayered->Alpha() == 0) {
      FFadeDone = true;
      close();
    }
  };
  const TTavrinSession &s = *Glo()->Session();
  FLayered->StoredAlpha = s.DesktopAlertTransparency() & 0xFF;
  FLayered->TimeOut = s.DesktopAlertDuration();
  move(FLayered->StartXPos(), FLayered->RestTop());
}

TNowPlayingToasterForm::TNowPlayingToasterForm(const TAlertContent &AContent) : TNowPlayingToasterForm()
{
  // Set before the resource name, whose setter loads the picture and draws the content at once.
  FContent = AContent;
  FLayered->SetPNGResourceName(QStringLiteral("IDI_NOWPLAYING_BKG"));
}

TNowPlayingToasterForm::~TNowPlayingToasterForm() = default;

TNowPlayingToasterForm *TNowPlayingToasterForm::CreateAsInfoWindow(const TNotifierParams &AParams,
                                                                    const QString &AContent, const QString &ATitle)
{
  auto *form = new TNowPlayingToasterForm();
  form->SetAsInfoWindow(ATitle, AContent, AParams);
  return form;
}

void TNowPlayingToasterForm::SetAsInfoWindow(const QString &ATitle, const QString &AContent,
                                             const TNotifierParams &AParams)
{
  FIsInfoWindow = true;
  // With Use other than 0 the caller's opacity and duration replace the session's.
  if (AParams.Use != 0) {
    FLayered->StoredAlpha = AParams.Alpha;
    FLayered->TimeOut = AParams.TimeOut;
  } else {
    const TTavrinSession &s = *Glo()->Session();
    FLayered->StoredAlpha = s.DesktopAlertTransparency() & 0xFF;
    FLayered->TimeOut = s.DesktopAlertDuration();
  }
  FLayered->IsInfoWindow = true;
  FLayered->InfoTitle = ATitle;
  FLayered->InfoContent = AContent;
  // Last, because it renders with the title, text and IsInfoWindow set above.
  FLayered->SetPNGResourceName(QStringLiteral("IDI_NOTIFIER_BKG"));
}

void TNowPlayingToasterForm::CloseHard()
{
  // Skips the fade altogether, unlike TLayeredForm's HardClose, which makes it faster.
  FHardClose = true;
  close();
}

void TNowPlayingToasterForm::showEvent(QShowEvent *AEvent)
{
  // Position, direction and closing flags are reset at each show, so a window shown again slides
  // in from the start.
  move(FLayered->StartXPos(), FLayered->RestTop());
  FLayered->SetFadingOut(false);
  FClosing = false;
  FFadeDone = false;
  FLayered->FadeTo(FLayered->StoredAlpha, 10, 20);
  QWidget::showEvent(AEvent);
}

void TNowPlayingToasterForm::closeEvent(QCloseEvent *AEvent)
{
  if (FHardClose || FFadeDone) {
    AEvent->accept();
    return;
  }
  AEvent->ignore();
  // The fade out is already running; a second request must not start it anew.
  if (FClosing)
    return;
  // Fades out (twice as fast after a click) and slides right; the fade's end closes it.
  FClosing = true;
  FLayered->SetFadingOut(true);
  // Ends a slide in that is still under way; FadeTo starts the timer again for the way out.
  FLayered->MoveTimer().stop();
  // From an opacity of 200 this takes 20 ticks (400 ms), or 10 ticks (200 ms) after a click.
  FLayered->FadeTo(0, FLayered->HardClose ? 20 : 10, 20);
  // Nothing to fade (an alert resting invisible): it goes at once.
  if (!FLayered->FadeTimer().isActive()) {
    FFadeDone = true;
    AEvent->accept();
  }
}

void TNowPlayingToasterForm::paintEvent(QPaintEvent *)
{
  QPainter p(this);
  p.drawImage(0, 0, FLayered->ShownBitmap());
}

void TNowPlayingToasterForm::mousePressEvent(QMouseEvent *AEvent)
{
  if (AEvent->button() == Qt::LeftButton && FLayered->ClientDrag) {
    // The window follows the pointer; where the platform cannot move it, the press does nothing.
    if (QWindow *window = windowHandle())
      window->startSystemMove();
  } else if (AEvent->button() == Qt::LeftButton) {
    // Set before close(), since closeEvent picks the fade's step from it.
    FLayered->HardClose = true;
    close();
  }
}

// With ClientDrag a press does not close, so this is how the mouse closes the window; otherwise
// the first press has already begun the closing.
void TNowPlayingToasterForm::mouseDoubleClickEvent(QMouseEvent *) { close(); }

} // namespace tavrin
