#pragma once

// The now-playing alert as a window of its own: a 353 x 107 picture in the bottom-right corner of the work area
// with the album picture, artist, title, album, year, genre and rating stars, which slides in from the right
// while it fades in, rests for the alert duration, brightens while the pointer is over it and fades and slides
// out. The same window with another background shows a title and a text (information windows). Under Wayland a
// window can neither place itself nor stay on top: there the desktop notification stays the road
// (AlertAsWindow). All timing is on QTimers whose ticks are public, so that tests tick them by hand.

#include <QColor>
#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

namespace tavrin {

// What the now-playing alert shows.
struct TAlertContent
{
  QImage Picture; // the album picture; none: the background shows
  QString Artist, Title, Album, Genre;
  int ReleaseYear = 0; // a year line only above 0
  int Rating = 0;      // 0..255
};

// An information window's three parameters: with Use 0 the user's settings give the opacity and duration.
struct TNotifierParams
{
  uint8_t Use = 0, Alpha = 255, TimeOut = 6;
};

namespace NowPlayingHintHelper {
inline constexpr int kAlertWidth = 353, kAlertHeight = 107;
// The backgrounds as drawn (the pictures "IDI_NOWPLAYING_BKG" and "IDI_NOTIFIER_BKG" are made from the same
// drawing): now playing and information.
QImage NowPlayingBackground();
QImage InfoBackground();
// AText cut to the longest beginning that fits AWidth with "..." added; the text itself when it fits.
QString Elided(const QFont &AFont, const QString &AText, int AWidth);
// The content drawn on APicture (a background); every pixel but the first row and column made opaque.
void RenderNowPlaying(QImage &APicture, const TAlertContent &AContent);
void RenderInfoWindow(QImage &APicture, const QString &ATitle, const QString &AContent);
} // namespace NowPlayingHintHelper

// Whether alerts are windows on this platform (not under Wayland).
bool AlertAsWindow(const QString &APlatformName);
// The platform the alerts are shown on: Qt's, unless another was set (tests; empty puts Qt's back).
QString AlertPlatformName();
void SetAlertPlatformName(const QString &AName);

// What the alert draws on its background picture.
class TNowPlayingHintHelper
{
public:
  static void RenderNowPlayingPNG(QImage &APNG, const TAlertContent &AContent)
  {
    NowPlayingHintHelper::RenderNowPlaying(APNG, AContent);
  }
  static void RenderNowPlayingPNGInfoWindow(QImage &APNG, const QString &ATitle, const QString &AContent)
  {
    NowPlayingHintHelper::RenderInfoWindow(APNG, ATitle, AContent);
  }
};

// How an alert window shows its picture: drawn without its alpha, with the pixels of the colour key cut out
// of the window (and of its input), or translucent pixel by pixel under the window's opacity.
enum TLFMode { lfmOpaque, lfmColorKey, lfmAlpha };

// An alert window's picture (a PNG of the program's resources or a file, with the content drawn on it) and the
// fading, sliding and timing of the window, its owner.
class TLayeredForm : public QObject
{
  Q_OBJECT

public:
  explicit TLayeredForm(QWidget *AOwner);

  TLFMode Mode() const { return FMode; }
  void SetMode(TLFMode AMode);
  QColor ColorKey() const { return FColorKey; }
  void SetColorKey(const QColor &AColor);
  // A press drags the window instead of closing it.
  bool ClientDrag = false;
  // Clicks pass through the window to what lies below.
  bool MouseTransparent() const { return FMouseTransparent; }
  void SetMouseTransparent(bool AValue);
  // The picture comes from PNGResourceName (one of the program's pictures, ":/pictures/<name>.png", or a resource
  // path), else from PNGImageFile. Setting either loads it; a picture that does not load leaves the window
  // without one (UsePNG false), as does an empty resource name.
  bool UsePNG() const { return FUsePNG; }
  void SetUsePNG(bool AValue);
  QString PNGResourceName() const { return FPNGResourceName; }
  void SetPNGResourceName(const QString &AName);
  QString PNGImageFile() const { return FPNGImageFile; }
  void SetPNGImageFile(const QString &AFile);
  void ReloadPNG();
  // The content drawn on the picture: an information window's title and text, else what RenderNowPlaying draws.
  bool IsInfoWindow = false;
  QString InfoTitle, InfoContent;
  std::function<void(QImage &)> RenderNowPlaying;
  // APNG with the content drawn on it, every pixel but the first row and column opaque.
  QImage RenderLayeredBitmap(const QImage &APNG) const;
  // What the window shows (none without a picture), as the mode draws it.
  const QImage &Bitmap() const { return FBitmap; }
  QImage ShownBitmap() const;

  int Alpha() const { return FAlpha; }
  void SetAlpha(int AValue);
  int StoredAlpha = 255;
  int TimeOut = 2; // seconds
  // The slide's direction: out runs the table backwards (accelerating), in forwards (decelerating).
  bool FadingOut() const { return FFadingOut; }
  void SetFadingOut(bool AValue);
  bool HardClose = false; // closed by a click
  // Where the window rests (left, top), and where it starts, 182 pixels further right.
  int DestX() const { return FWork.right() + 1 - NowPlayingHintHelper::kAlertWidth; }
  int StartXPos() const { return DestX() + 182; }
  int RestTop() const { return FWork.bottom() + 1 - NowPlayingHintHelper::kAlertHeight; }
  void SetWorkArea(const QRect &AWork) { FWork = AWork; }
  int SlideIndex() const { return FSlideIndex; }
  // Fades to AValue by AStep every AInterval ms (and slides as long). For a zero step or interval, or when
  // AValue is (about) reached, the opacity is taken at once: no fade runs, but the hover and time-out timers
  // start all the same, so that an alert that cannot fade still leaves.
  void FadeTo(int AValue, int AStep, int AInterval);
  void FadeTick();
  void MoveTick();
  void HoverTick();
  void AutoCloseTick();
  QTimer &FadeTimer() { return FFadeTimer; }
  QTimer &MoveTimer() { return FMoveTimer; }
  QTimer &HoverTimer() { return FHoverTimer; }
  QTimer &AutoCloseTimer() { return FAutoCloseTimer; }
  std::function<void()> OnFadeDone;
  std::function<QPoint()> CursorPos;

  static constexpr std::array<int, 28> kSlide{16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 7, 6, 6, 5,
                                              5,  5,  4,  4,  4,  3,  3,  3, 3, 2, 2, 2, 2, 1};

private:
  void FadeStopped();
  void UpdateLayeredWindow();

  QWidget *FOwner;
  TLFMode FMode = lfmOpaque;
  QColor FColorKey{255, 0, 255};
  bool FMouseTransparent = false, FUsePNG = false;
  QString FPNGResourceName, FPNGImageFile;
  QImage FBitmap;
  QRect FWork;
  int FAlpha = 255;
  int FTarget = 0, FStep = 0;
  int FSlideIndex = 0;
  bool FFadingOut = false;
  QTimer FFadeTimer, FMoveTimer, FHoverTimer, FAutoCloseTimer;
};

class TNowPlayingToasterForm : public QWidget
{
  Q_OBJECT

public:
  // The now-playing alert: resting opacity and duration from the user's settings.
  explicit TNowPlayingToasterForm(const TAlertContent &AContent);
  // An information window; AParams with Use 0 take the user's settings.
  static TNowPlayingToasterForm *CreateAsInfoWindow(const TNotifierParams &AParams, const QString &AContent,
                                                    const QString &ATitle);
  void SetAsInfoWindow(const QString &ATitle, const QString &AContent, const TNotifierParams &AParams);
  ~TNowPlayingToasterForm() override;

  TLayeredForm &Layered() { return *FLayered; }
  const QImage &Picture() const { return FLayered->Bitmap(); }
  bool IsInfoWindow() const { return FIsInfoWindow; }
  // Closes without fading (a newer alert takes its place).
  void CloseHard();

protected:
  void showEvent(QShowEvent *AEvent) override;
  void closeEvent(QCloseEvent *AEvent) override;
  void paintEvent(QPaintEvent *AEvent) override;
  void mousePressEvent(QMouseEvent *AEvent) override;
  void mouseDoubleClickEvent(QMouseEvent *AEvent) override;

private:
  TNowPlayingToasterForm();

  TLayeredForm *FLayered = nullptr;
  TAlertContent FContent;
  bool FIsInfoWindow = false;
  bool FHardClose = false, FClosing = false, FFadeDone = false;
};

} // namespace tavrin
