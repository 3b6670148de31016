/*
 * Paints bars and panels whose background is a fixed ribbon, navigation or search look or one of
 * several gradients, and draws the header strip with title, captions and picture. PaintLook is the
 * one path for the screen and for Render: background, corners, caption, bevels, grip, border, each
 * over the one before. The background step either paints directly or copies a picture from a cache
 * shared by all panels. The mouse handlers share the pressed and moving state, so that a release
 * ends either as a drag or as a click. Loaded must run before the grip is painted, since it
 * derives the grip's shades from the begin colour.
 */
#include "ui/controls/QWJGradientPanel.h"

#include "ui/look/QWJStyleManager.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QRubberBand>
#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace tavrin {

namespace {

// Multiplies and divides, rounding to the nearest integer, halves away from zero.
int MulDiv(int a, int b, int c)
{
  if (c == 0)
    return -1;
  // Working in double keeps the product from overflowing an int. 1 * 5 / 2 gives 3 and -1 * 5 / 2
  // gives -3.
  const double v = double(a) * double(b) / double(c);
  return int(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

// The colour at step i of n: i = 0 gives begin and i = n gives end exactly. A channel going from
// 100 to 200 stands at 125 for i = 64, n = 255.
TColor Step(TColor begin, TColor end, int i, int n)
{
  return RGBColor(GetRValue(begin) + MulDiv(i, GetRValue(end) - GetRValue(begin), n),
                  GetGValue(begin) + MulDiv(i, GetGValue(end) - GetGValue(begin), n),
                  GetBValue(begin) + MulDiv(i, GetBValue(end) - GetBValue(begin), n));
}

TColor Blend(TColor fg, TColor bg, int percent)
{
  const int a = percent * 255 / 100; // 25, 65, 85, 95, 100 give 63, 165, 216, 242, 255
  // The division rounds down: a channel of 200 over 100 at 25 percent is (63 * 200 + 192 * 100) /
  // 256 = 124.
  auto ch = [a](int f, int b) { return (a * f + (255 - a) * b) / 256; };
  return RGBColor(ch(GetRValue(fg), GetRValue(bg)), ch(GetGValue(fg), GetGValue(bg)), ch(GetBValue(fg), GetBValue(bg)));
}

// The foreground's share in percent, by row and column counted from the tip of the corner. The tip
// has the least, so the background colour shows through most there.
constexpr int kCornerWeights[4][4] = {{25, 65, 85, 95}, {65, 95, 100, 100}, {85, 100, 100, 100}, {95, 100, 100, 100}};

// What a panel's background depends on.
struct TPanelBackgroundKey
{
  // Everything PaintBackground reads has to be in this key. A value left out would let one panel
  // be shown with the picture of another that differs only in that value.
  int W = 0, H = 0;
  TColor Begin = 0, End = 0;
  int Style = 0;
  bool Ribbon = false, NavBar = false, Search = false;
  QRgb Window = 0; // the first fill's colour, 0 without one
  bool operator==(const TPanelBackgroundKey &) const = default;
};

// The backgrounds painted last, kept for the process: windows are made anew each time one opens, and a
// gradient painted one band at a time costs several times what copying it does. Main thread only (painting).
class TPanelBackgroundCache
{
public:
  // At four bytes a pixel this is 16 MiB. The caller admits no picture above a quarter of it, so
  // one large panel cannot push out all the others.
  static constexpr qint64 kMaxPixels = 4 * 1024 * 1024; // all pictures together

  // The result points at the front slot and holds only until the next Find or Add, which may move
  // the entries.
  const QImage *Find(const TPanelBackgroundKey &AKey)
  {
    for (auto it = FEntries.begin(); it != FEntries.end(); ++it)
      if (it->first == AKey) {
        // With A, B, C stored and C found, the order becomes C, A, B; the others keep their order
        // among themselves.
        if (it != FEntries.begin()) // the newest first; the oldest goes when room is needed
          std::rotate(FEntries.begin(), it, it + 1);
        return &FEntries.front().second;
      }
    return nullptr;
  }

  const QImage &Add(const TPanelBackgroundKey &AKey, QImage AImage)
  {
    const qint64 pixels = qint64(AKey.W) * AKey.H;
    // FPixels has to stay the sum of W * H over the entries, so each removal takes off exactly
    // what its insertion added. No check for an equal key is made: Add is meant to follow a Find
    // that returned null.
    while (!FEntries.empty() && FPixels + pixels > kMaxPixels) {
      FPixels -= qint64(FEntries.back().first.W) * FEntries.back().first.H;
      FEntries.pop_back();
    }
    FPixels += pixels;
    FEntries.insert(FEntries.begin(), {AKey, std::move(AImage)});
    return FEntries.front().second;
  }

private:
  std::vector<std::pair<TPanelBackgroundKey, QImage>> FEntries;
  qint64 FPixels = 0;
};

TPanelBackgroundCache &PanelBackgrounds()
{
  static TPanelBackgroundCache cache;
  return cache;
}

} // namespace

TQWJGradientPanel::TQWJGradientPanel(QWidget *owner) : QFrame(owner)
{
  // Qt no longer clears the area before a paint event, so each paint has to cover every pixel.
  // PaintFilledBackground sees to that by laying the window colour first where the look leaves
  // gaps.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// The outline is never a child of this panel, and it has no parent at all while a window is
// dragged, so it has to be deleted here.
TQWJGradientPanel::~TQWJGradientPanel() { delete FOutline; }

void TQWJGradientPanel::SetBeginColor(TColor c)
{
  // Only the 24 colour bits are kept. The plain comparison of the two colours that picks a solid
  // fill relies on this.
  c &= 0xFFFFFF;
  if (c != FBeginColor) {
    FBeginColor = c;
    update();
  }
}

void TQWJGradientPanel::SetEndColor(TColor c)
{
  c &= 0xFFFFFF;
  if (c != FEndColor) {
    FEndColor = c;
    update();
  }
}

void TQWJGradientPanel::SetGradientStyle(TGradientStyle s)
{
  if (s != FGradientStyle) {
    FGradientStyle = s;
    update();
  }
}

void TQWJGradientPanel::SetIsRibbon(bool v)
{
  FIsRibbon = v;
  update();
}

void TQWJGradientPanel::Loaded()
{
  // With NativeColors set, each call replaces both colours, whatever the setters stored before.
  if (NativeColors) {
    // The theme's explorer-bar colours have no counterpart here: the colours without visual themes.
    FBeginColor = 0xE7A27B;
    FEndColor = 0xD67563;
  }
  // The shades are taken after the colours are settled. The colour setters do not renew them; a
  // changed begin colour reaches the grip through Loaded or FlushColorCache.
  FGripDark = TQWJGraphicHelper::GetShadeColor(FBeginColor, 80);
  FGripMiddle = TQWJGraphicHelper::GetShadeColor(FBeginColor, 25);
  FGripLight = TQWJGraphicHelper::NewColor(FBeginColor, 50);
}

void TQWJGradientPanel::FlushColorCache()
{
  Loaded();
  update();
}

void TQWJGradientPanel::PaintGradient(QPainter &p, const QRect &R, TColor top, TColor bottom)
{
  const int n = R.height();
  if (n <= 0)
    return;
  if ((top & 0xFFFFFF) == (bottom & 0xFFFFFF)) {
    p.fillRect(R, ToQColor(top));
    return;
  }
  // The formula below divides by n - 1. The single row stays unpainted, which BackgroundCoversAll
  // takes into account.
  if (n == 1)
    return;
  // The first row has exactly the top colour and the last exactly the bottom one. A channel from
  // 54 to 92 over five rows runs 54, 63, 73, 82, 92.
  for (int k = 0; k < n; ++k) {
    const TColor c = RGBColor(GetRValue(top) + (GetRValue(bottom) - GetRValue(top)) * k / (n - 1),
                              GetGValue(top) + (GetGValue(bottom) - GetGValue(top)) * k / (n - 1),
                              GetBValue(top) + (GetBValue(bottom) - GetBValue(top)) * k / (n - 1));
    p.fillRect(QRect(R.left(), R.top() + k, R.width(), 1), ToQColor(c));
  }
}

// The looks are tested in a fixed order: ribbon, navigation bar, search panel, equal colours,
// gradient style. BackgroundCoversAll depends on what each branch fills, so the two have to be
// changed together.
void TQWJGradientPanel::PaintBackground(QPainter &p, int W, int H)
{
  if (FIsRibbon) {
    // The heights are cut to whole pixels and the last band takes what remains, so no row is lost.
    // A height of 117 gives 5, 11, 70, 5 and 26.
    const int h1 = int(0.05 * H), h2 = int(0.1 * H), h3 = int(0.6 * H), h4 = int(0.05 * H);
    int y = 0;
    PaintGradient(p, QRect(0, y, W, h1), 0x363636, 0x5C5C5C);
    y += h1;
    p.fillRect(QRect(0, y, W, h2), ToQColor(0x5C5C5C));
    y += h2;
    PaintGradient(p, QRect(0, y, W, h3), 0x5C5C5C, 0x393939);
    y += h3;
    p.fillRect(QRect(0, y, W, h4), ToQColor(0x393939));
    y += h4;
    PaintGradient(p, QRect(0, y, W, H - y), 0x393939, 0x606060);
    return;
  }
  if (IsNavBar) {
    // The lower half takes the odd row: 51 is split into 25 and 26.
    const int half = int(0.5 * H);
    PaintGradient(p, QRect(0, 0, W, half), 0x090909, 0x272727);
    PaintGradient(p, QRect(0, half, W, H - half), 0x1F1F1F, 0x353535);
    return;
  }
  if (IsSearchPanel) {
    p.fillRect(QRect(0, 0, W, H), ToQColor(0xEDEDED));
    p.fillRect(QRect(0, 0, W, 1), ToQColor(0x383838));
    p.fillRect(QRect(0, 1, W, 1), ToQColor(0x8B8B8B));
    p.fillRect(QRect(0, H - 2, W, 1), ToQColor(0x8B8B8B));
    p.fillRect(QRect(0, H - 1, W, 1), ToQColor(0x303030));
    return;
  }
  if (FBeginColor == FEndColor) {
    p.fillRect(QRect(0, 0, W, H), ToQColor(FBeginColor));
    return;
  }
  switch (FGradientStyle) {
  case gsHorizontal:
    // Each strip ends where the next one starts, so there are no gaps. At a width of 1000 the
    // first two cover x 0 to 3 and 4 to 7; below 256 some strips are empty and paint nothing.
    for (int i = 0; i < 256; ++i)
      p.fillRect(QRect(QPoint(MulDiv(i, W, 256), 0), QPoint(MulDiv(i + 1, W, 256) - 1, H - 1)),
                 ToQColor(Step(FBeginColor, FEndColor, i, 255)));
    break;
  case gsVertical:
    for (int i = 0; i < 256; ++i)
      p.fillRect(QRect(QPoint(0, MulDiv(i, H, 256)), QPoint(W - 1, MulDiv(i + 1, H, 256) - 1)),
                 ToQColor(Step(FBeginColor, FEndColor, i, 255)));
    break;
  case gsVerticalCenter:
    // The begin colour is at the edges and the end colour in the middle. Five rows are painted as
    // 0 and 4, 1 and 3, then 2 twice; with an even height the last pass paints the two middle rows
    // again.
    for (int i = 0; i <= H / 2; ++i) {
      const QColor c = ToQColor(Step(FBeginColor, FEndColor, i, H / 2));
      p.fillRect(QRect(0, i, W, 1), c);
      p.fillRect(QRect(0, H - 1 - i, W, 1), c);
    }
    break;
  case gsHorizontalCenter:
    for (int i = 0; i <= W / 2; ++i) {
      const QColor c = ToQColor(Step(FBeginColor, FEndColor, i, W / 2));
      p.fillRect(QRect(i, 0, 1, H), c);
      p.fillRect(QRect(W - 1 - i, 0, 1, H), c);
    }
    break;
  case gsElliptic: {
    p.setPen(Qt::NoPen);
    // The first ellipse starts from a box that reaches a quarter of the size beyond each edge, so
    // that the curve does not cut off the corners. The later ones shrink towards the centre, each
    // over the last.
    double l = -W / 4.0, t = -H / 4.0, r = W + W / 4.0, b = H + H / 4.0;
    const double dx = (W / 4.0 + W / 2.0) / 155.0, dy = (H / 4.0 + H / 2.0) / 155.0;
    for (int i = 0; i < 156; ++i) {
      l += dx;
      t += dy;
      r -= dx;
      b -= dy;
      p.setBrush(ToQColor(Step(FBeginColor, FEndColor, i, 155)));
      p.drawEllipse(QRect(QPoint(int(l), int(t)), QPoint(int(r) - 1, int(b) - 1)));
    }
    break;
  }
  case gsRectangle: {
    p.setPen(Qt::NoPen);
    double l = 0, t = 0, r = W, b = H;
    const double dx = W / 2.0 / 255.0, dy = H / 2.0 / 255.0;
    // The box shrinks before it is drawn, so the outermost pixels keep what was there: at a width
    // of 1000 the first one covers x 1 to 997. This style therefore needs the window colour
    // beneath it.
    for (int i = 0; i < 256; ++i) {
      l += dx;
      t += dy;
      r -= dx;
      b -= dy;
      p.fillRect(QRect(QPoint(int(l), int(t)), QPoint(int(r) - 1, int(b) - 1)), ToQColor(Step(FBeginColor, FEndColor, i, 255)));
    }
    break;
  }
  }
}

void TQWJGradientPanel::PaintCorners(QPainter &p, int W, int H)
{
  auto corner = [&](bool on, bool mirrorX, bool mirrorY) {
    if (!on)
      return;
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 4; ++col) {
        // One table serves all four corners by mirroring: at a width of 100, column 0 of a right
        // corner is x 99. The test that follows keeps a panel smaller than four pixels from being
        // painted outside its bounds.
        const int x = mirrorX ? W - 1 - col : col, y = mirrorY ? H - 1 - row : row;
        if (x >= 0 && y >= 0 && x < W && y < H)
          p.fillRect(QRect(x, y, 1, 1), ToQColor(Blend(RoundingFGColor, RoundingBGColor, kCornerWeights[row][col])));
      }
  };
  corner(RoundLeftTopCorner, false, false);
  corner(RoundRightTopCorner, true, false);
  corner(RoundLeftBottomCorner, false, true);
  corner(RoundRightBottomCorner, true, true);
}

void TQWJGradientPanel::PaintGripDots(QPainter &p, int W, int H)
{
  // Ten dots four pixels apart take 40 pixels, centred along the panel: at a width of 200 they
  // start at x 80 and the last one at 116. An alignment to none of the four sides draws no dots.
  for (int k = 0; k < 10; ++k) {
    int x, y;
    if (Align == alTop || Align == alBottom) {
      x = (W - 40) / 2 + 4 * k;
      y = 1;
    } else if (Align == alLeft || Align == alRight) {
      x = 1;
      y = (H - 40) / 2 + 4 * k;
    } else {
      return;
    }
    // Each dot is dark at the top right and light at the bottom left. Two opposite corners of its
    // three by three square keep the background.
    for (const auto &[dx, dy] : {std::pair{1, 0}, {2, 0}, {2, 1}})
      TQWJGraphicHelper::SetPixel(p, x + dx, y + dy, FGripDark);
    TQWJGraphicHelper::SetPixel(p, x + 1, y + 1, FGripMiddle);
    for (const auto &[dx, dy] : {std::pair{0, 1}, {0, 2}, {1, 2}})
      TQWJGraphicHelper::SetPixel(p, x + dx, y + dy, FGripLight);
  }
}

// True only where PaintBackground fills every pixel. A wrong false costs one extra fill; a wrong
// true would leave old or undefined pixels, as nothing else clears the area.
bool TQWJGradientPanel::BackgroundCoversAll() const
{
  if (FIsRibbon || IsNavBar) // a band one pixel high has no gradient painted
    return false;
  if (IsSearchPanel || FBeginColor == FEndColor)
    return true;
  return FGradientStyle == gsHorizontal || FGradientStyle == gsVertical || FGradientStyle == gsVerticalCenter ||
         FGradientStyle == gsHorizontalCenter;
}

void TQWJGradientPanel::PaintFilledBackground(QPainter &p, int W, int H)
{
  const bool covers = BackgroundCoversAll();
  const QColor window = covers ? QColor() : palette().color(QPalette::Window);
  // One solid fill costs less than a copy.
  const bool solid = FBeginColor == FEndColor && !FIsRibbon && !IsNavBar && !IsSearchPanel;
  // The stored picture has no alpha channel, so a translucent window colour beneath a look with
  // gaps has to be painted directly. The same goes for empty and very large panels.
  const bool copies = !solid && W > 0 && H > 0 && qint64(W) * H <= TPanelBackgroundCache::kMaxPixels / 4 &&
                      (covers || window.alpha() == 255) && TQWJGraphicHelper::CopiesShowAsPainted(p);
  if (!copies) {
    if (!covers)
      p.fillRect(QRect(0, 0, W, H), window);
    PaintBackground(p, W, H);
    return;
  }
  // The values go in by position, so their order has to match the fields of the key. A look that
  // covers everything enters 0 for the window colour, so panels on different window colours share
  // one picture.
  const TPanelBackgroundKey key{W, H, FBeginColor, FEndColor, int(FGradientStyle), FIsRibbon, IsNavBar, IsSearchPanel,
                                covers ? QRgb(0) : window.rgba()};
  const QImage *picture = PanelBackgrounds().Find(key);
  if (!picture) {
    // A new QImage has undefined pixels, hence the same window fill first as in the direct path.
    QImage img(W, H, QImage::Format_RGB32);
    QPainter ip(&img);
    if (!covers)
      ip.fillRect(QRect(0, 0, W, H), window);
    PaintBackground(ip, W, H);
    // The painter has to let go of the image before it is moved into the cache.
    ip.end();
    picture = &PanelBackgrounds().Add(key, std::move(img));
  }
  p.drawImage(QPoint(0, 0), *picture);
}

void TQWJGradientPanel::PaintLook(QPainter &p, int W, int H)
{
  PaintFilledBackground(p, W, H);
  PaintCorners(p, W, H);
  // The ribbon and the navigation bar show neither caption nor bevels, but still get corners, grip
  // and border.
  if (!FIsRibbon && !IsNavBar) {
    // The caption's margin is the width of the bevels in use: two bevels of width 2 give 4. An
    // offset above 0 replaces it. A centred caption ignores it.
    int m = (BevelInner != bvNone ? BevelWidth : 0) + (BevelOuter != bvNone ? BevelWidth : 0);
    if (CaptionXOffset > 0)
      m = CaptionXOffset;
    if (!Caption.isEmpty()) {
      p.setFont(font());
      p.setPen(palette().color(QPalette::WindowText));
      const QFontMetrics fm(font());
      const int tw = fm.horizontalAdvance(Caption), th = fm.height();
      const int x = Alignment & Qt::AlignLeft ? m : Alignment & Qt::AlignRight ? W - tw - m : (W - tw) / 2;
      p.drawText(QRect(x, (H - th) / 2, tw, th), Qt::AlignLeft | Qt::AlignTop, Caption);
    }
    // Each pass draws one ring, a pixel further in. The bottom and right lines come last and so
    // own the two corners they share with the top and left lines. Any kind but bvLowered is drawn
    // raised.
    auto bevel = [&](TPanelBevel kind, int inset) {
      const QColor shadow = QApplication::palette().color(QPalette::Dark);
      const QColor light = QApplication::palette().color(QPalette::Light);
      const QColor tl = kind == bvLowered ? shadow : light, br = kind == bvLowered ? light : shadow;
      for (int i = 0; i < BevelWidth; ++i) {
        const int a = inset + i;
        p.fillRect(QRect(a, a, W - 2 * a, 1), tl);
        p.fillRect(QRect(a, a, 1, H - 2 * a), tl);
        p.fillRect(QRect(a, H - 1 - a, W - 2 * a, 1), br);
        p.fillRect(QRect(W - 1 - a, a, 1, H - 2 * a), br);
      }
    };
    if (BevelOuter != bvNone)
      bevel(BevelOuter, 0);
    if (BevelInner != bvNone)
      bevel(BevelInner, BevelOuter != bvNone ? BevelWidth : 0);
  }
  if (PaintGrip)
    PaintGripDots(p, W, H);
  if (GradientBorder) {
    // The sides run from the end colour down to the begin colour, so they meet the top and bottom
    // lines in the same colour. The last fill sets a piece of 15 pixels into the bottom line, x 92
    // to 106 at a width of 200.
    PaintGradient(p, QRect(0, 0, 1, H), FEndColor, FBeginColor);
    PaintGradient(p, QRect(W - 1, 0, 1, H), FEndColor, FBeginColor);
    p.fillRect(QRect(0, 0, W, 1), ToQColor(FEndColor));
    p.fillRect(QRect(0, H - 1, W, 1), ToQColor(FBeginColor));
    p.fillRect(QRect((W - 16) / 2, H - 1, 15, 1), ToQColor(FEndColor));
  }
}

QImage TQWJGradientPanel::Render()
{
  const int W = width(), H = height();
  // An image with a side of 0 would be null and could not be painted on.
  QImage img(std::max(W, 1), std::max(H, 1), QImage::Format_RGB32);
  QPainter p(&img);
  PaintLook(p, W, H);
  p.end();
  return img;
}

// The widget is painted through the window's own back buffer already: the look goes straight onto it.
void TQWJGradientPanel::paintEvent(QPaintEvent *)
{
  QPainter p(this);
  PaintLook(p, width(), height());
}

// What a drag moves: the panel within its parent, or the parent (a window moves on the screen).
QWidget *TQWJGradientPanel::MovedControl()
{
  if (MoveWho == mwSelf)
    return this;
  if (MoveWho == mwParent)
    return parentWidget();
  // Without anything to move, a press starts no drag and the panel only clicks.
  return nullptr;
}

void TQWJGradientPanel::mousePressEvent(QMouseEvent *e)
{
  if (e->button() == Qt::LeftButton)
    FPressed = true;
  QWidget *moved = MovedControl();
  if (moved && e->button() == Qt::LeftButton) {
    FMoving = true;
    // Screen coordinates keep the distance right whichever control is moved.
    FPressPos = e->globalPosition().toPoint();
    // The outline is drawn where the control is shown: over the screen for a window, else in the control's parent.
    QWidget *outlineParent = moved->isWindow() ? nullptr : moved->parentWidget();
    // The outline of a window includes its frame. MoveRect stays at the start position and each
    // mouse move shifts it by the whole distance, so nothing adds up.
    MoveRect = moved->isWindow() ? moved->frameGeometry() : moved->geometry();
    delete FOutline;
    FOutline = new QRubberBand(QRubberBand::Rectangle, outlineParent);
    FOutline->setObjectName(QStringLiteral("MoveOutline"));
    FOutline->setGeometry(MoveRect);
    FOutline->show();
    FOutline->raise();
  }
  QFrame::mousePressEvent(e);
}

void TQWJGradientPanel::mouseMoveEvent(QMouseEvent *e)
{
  if (FMoving && FOutline)
    FOutline->setGeometry(MoveRect.translated(e->globalPosition().toPoint() - FPressPos));
  QFrame::mouseMoveEvent(e);
}

void TQWJGradientPanel::EndMove()
{
  FMoving = false;
  delete FOutline;
}

void TQWJGradientPanel::mouseReleaseEvent(QMouseEvent *e)
{
  if (e->button() == Qt::LeftButton) {
    // The flag is cleared before anything else, so a drag that returns early leaves no press
    // behind for a later release.
    const bool wasPressed = FPressed;
    FPressed = false;
    if (FMoving) {
      const QPoint delta = e->globalPosition().toPoint() - FPressPos;
      EndMove();
      QWidget *moved = MovedControl();
      // A press at 300, 200 released at 320, 195 moves the control by 20, -5. Released where it
      // began, the drag counts as a click and goes on below.
      if (moved && (delta.x() != 0 || delta.y() != 0)) {
        moved->move(moved->pos() + delta);
        return; // a drag, not a click
      }
    }
    QFrame::mouseReleaseEvent(e);
    if (wasPressed && rect().contains(e->position().toPoint()))
      Q_EMIT OnClick();
    return;
  }
  QFrame::mouseReleaseEvent(e);
}

void TQWJGradientPanel::mouseDoubleClickEvent(QMouseEvent *e)
{
  // Qt's default handler passes a double click on to mousePressEvent, so a movable panel starts a
  // drag here too.
  QFrame::mouseDoubleClickEvent(e);
  if (e->button() == Qt::LeftButton) {
    FPressed = true; // the release that follows still clicks, as the second click of a pair does
    Q_EMIT OnDblClick();
  }
}

// Hovering counts as entering and leaving, as the views that listen for it expect.
void TQWJGradientPanel::enterEvent(QEnterEvent *e)
{
  // The property is set before the signal goes out, so a listener already reads the new state;
  // leaving keeps the same order.
  setProperty("Hovered", true);
  QFrame::enterEvent(e);
  Q_EMIT OnEnter();
}

void TQWJGradientPanel::leaveEvent(QEvent *e)
{
  setProperty("Hovered", false);
  QFrame::leaveEvent(e);
  Q_EMIT OnExit();
}

// ---------------------------------------------------------------------------------------------------------------

TQWJHeaderPanel::TQWJHeaderPanel(QWidget *owner) : QFrame(owner)
{
  setAutoFillBackground(true);
  // The automatic fill uses the Window role, so the application's Base colour is put there to give
  // the strip the background of an input field.
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QApplication::palette().color(QPalette::Base));
  setPalette(pal);
  resize(360, 64);
  QFont f(QStringLiteral("Tahoma"));
  setFont(f);
  TQWJStyleManager *sm = TQWJStyleManager::GetInstance();
  auto makeLabel = [&](const char *name, QPoint at) {
    auto *l = new QLabel(this);
    l->setObjectName(QString::fromLatin1(name));
    l->move(at);
    QFont lf(sm->CaptionFontName(), sm->CaptionFontSize());
    l->setFont(lf);
    // Captions are shown as typed, with no markup read from them.
    l->setTextFormat(Qt::PlainText);
    return l;
  };
  FTitleLabel = makeLabel("TitleLabel", QPoint(8, 8));
  QFont bold = FTitleLabel->font();
  bold.setBold(true);
  FTitleLabel->setFont(bold);
  FInfoLabel = makeLabel("InfoLabel", QPoint(16, 24));
  FExtraLabel = makeLabel("ExtraLabel", QPoint(16, 40));
  FExtraLabel->hide();
  FImage = new QLabel(this);
  FImage->setObjectName(QStringLiteral("HeaderImage"));
  // The 56 is the picture's 48 pixels and a margin of 8. resizeEvent repeats these positions and
  // has to be kept in step.
  FImage->setGeometry(width() - 56, 8, 48, 48);
  FImage->setAlignment(Qt::AlignCenter);
  FBevel = new QFrame(this);
  FBevel->setFrameShape(QFrame::HLine);
  FBevel->setGeometry(0, height() - 4, width(), 4);
}

QString TQWJHeaderPanel::Title() const { return FTitleLabel->text(); }
void TQWJHeaderPanel::SetTitle(const QString &v)
{
  FTitleLabel->setText(v);
  // No layout manages the labels, so without this a longer text would be cut at the old size.
  FTitleLabel->adjustSize();
}
QString TQWJHeaderPanel::InfoCaption() const { return FInfoLabel->text(); }
void TQWJHeaderPanel::SetInfoCaption(const QString &v)
{
  FInfoLabel->setText(v);
  FInfoLabel->adjustSize();
}
QString TQWJHeaderPanel::ExtraCaption() const { return FExtraLabel->text(); }
void TQWJHeaderPanel::SetExtraCaption(const QString &v)
{
  FExtraLabel->setText(v);
  FExtraLabel->adjustSize();
  FExtraLabel->setVisible(!v.isEmpty());
}

void TQWJHeaderPanel::SetResName(const QString &v)
{
  // The name is kept even when loading fails. An empty name or an exception leaves the picture
  // shown before in place.
  FResName = v;
  if (v.isEmpty())
    return;
  try {
    FImage->setPixmap(QPixmap::fromImage(TQWJGraphicHelper::LoadPNGResource(v)));
  } catch (const std::exception &e) {
    qDebug().noquote() << QStringLiteral("Load Resource Error: ") + QString::fromUtf8(e.what());
  }
}

void TQWJHeaderPanel::SetGradientLine(bool v)
{
  FGradientLine = v;
  UpdateBevel();
}

void TQWJHeaderPanel::SetNoBottomLine(bool v)
{
  FNoBottomLine = v;
  UpdateBevel();
}

// isVisible would also be false while the window is not shown; isHidden tells the bevel's own
// state.
bool TQWJHeaderPanel::BevelVisible() const { return !FBevel->isHidden(); }

void TQWJHeaderPanel::UpdateBevel()
{
  // The bevel gives way to the gradient line, which is painted in the same four rows at the
  // bottom.
  FBevel->setVisible(!FNoBottomLine && !FGradientLine);
  update();
}

void TQWJHeaderPanel::resizeEvent(QResizeEvent *e)
{
  FImage->move(width() - 56, 8);
  FBevel->setGeometry(0, height() - 4, width(), 4);
  QFrame::resizeEvent(e);
}

void TQWJHeaderPanel::paintEvent(QPaintEvent *e)
{
  QFrame::paintEvent(e);
  QPainter p(this);
  const int W = width(), H = height();
  if (FGradientLine) {
    TColor ramp[256];
    const TColor s = GradientStartColor, en = GradientEndColor;
    // Dividing by 256 keeps the last step just short of the end colour: a channel from 0 to 200
    // ends at 199.
    for (int i = 0; i < 256; ++i)
      ramp[i] = RGBColor(int(std::trunc(GetRValue(s) + (GetRValue(en) - GetRValue(s)) / 256.0 * i)),
                         int(std::trunc(GetGValue(s) + (GetGValue(en) - GetGValue(s)) / 256.0 * i)),
                         int(std::trunc(GetBValue(s) + (GetBValue(en) - GetBValue(s)) / 256.0 * i)));
    for (int i = 0; i < 256; ++i) {
      // The ramp spans GradientWidth, not the panel's width. Neighbouring strips share an edge; at
      // a width of 128 every second strip is empty.
      const int x0 = MulDiv(i, GradientWidth, 256), x1 = MulDiv(i + 1, GradientWidth, 256);
      p.fillRect(QRect(x0, H - 4, x1 - x0, 4), ToQColor(ramp[i]));
    }
  }
  // Drawn last, so the line covers the lowest row of the ramp.
  if (!FNoBottomLine)
    p.fillRect(QRect(0, H - 1, W, 1), ToQColor(BottomLineColor));
}

} // namespace tavrin
