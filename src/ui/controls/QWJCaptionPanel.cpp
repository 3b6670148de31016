/*
 * Paints a caption bar with two small buttons over a child area and turns mouse and key input into
 * collapse, close and caption clicks. Painting and hit testing share the two button rectangles:
 * each render places them afresh, and the mouse handlers test against the result. A press on a
 * button only arms it and the release decides what fires, while keys go straight to the click
 * methods. Collapsing swaps the widget's height between the caption bar and a stored height, so
 * that height has to be recorded while the panel is expanded. The second panel simply paints a
 * framed body from its colours.
 */
#include "ui/controls/QWJCaptionPanel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace tavrin {

namespace qwjcaptionpanel {

constexpr int kButtonSide = 17;
constexpr int kSmallCaptionHeight = 17; // the collapse button's side

// The close glyphs as bit rows, most significant bit leftmost.
constexpr unsigned char kKVXCross[6] = {0b01100011, 0b00110110, 0b00011100, 0b00011100, 0b00110110, 0b01100011};
constexpr unsigned char kDockCross[7] = {0b11000011, 0b01100110, 0b00111100, 0b00011000,
                                         0b00111100, 0b01100110, 0b11000011};

// Row r is tested bit by bit from 0x80 down, so the top bit lands on column x and the lowest on x
// + 7. Clear bits leave the background alone. n must not exceed the length of the row array.
void Glyph(QPainter &p, const unsigned char *rows, int n, int x, int y, TColor c)
{
  for (int r = 0; r < n; ++r)
    for (int b = 0; b < 8; ++b)
      if (rows[r] & (0x80 >> b))
        TQWJGraphicHelper::SetPixel(p, x + b, y + r, c);
}

} // namespace qwjcaptionpanel

TQWJCustomCaptionPanel::TQWJCustomCaptionPanel(QWidget *owner) : QFrame(owner)
{
  IAccessibleControl::Register(this);
  // Qt no longer erases the background, so paintEvent has to cover every pixel; Render does so by
  // filling its whole image first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setContentsMargins(0, FCaptionHeight, 0, 0);
  FStoredHeight = height();
}

void TQWJCustomCaptionPanel::SetCaptionHeight(int v)
{
  FCaptionHeight = v;
  setContentsMargins(0, v, 0, 0);
  update();
}

void TQWJCustomCaptionPanel::SetButtonVisible(bool v)
{
  // Placing the buttons here keeps the rectangles right even while the panel is hidden, when
  // repaint() does nothing.
  FButtonVisible = v;
  PlaceButtons();
  repaint();
}

void TQWJCustomCaptionPanel::SetCollapseButtonVisible(bool v)
{
  FCollapseButtonVisible = v;
  PlaceButtons();
  repaint();
}

void TQWJCustomCaptionPanel::SetCollapsed(bool v)
{
  FCollapsed = v;
  // One pixel more than the caption, for the white line Render draws below it: a caption of 19
  // gives a collapsed height of 20. Expanding returns to FStoredHeight, which a resize by hand
  // does not update.
  resize(width(), v ? FCaptionHeight + 1 : FStoredHeight);
  update();
}

void TQWJCustomCaptionPanel::Loaded() { FStoredHeight = height(); }

void TQWJCustomCaptionPanel::BtnClick()
{
  // Hidden before the signal goes out, so a handler already sees the panel closed.
  setVisible(false);
  Q_EMIT OnBtnClick();
}

void TQWJCustomCaptionPanel::CollapseBtnClick()
{
  SetCollapsed(!FCollapsed);
  Q_EMIT OnCollapseBtnClick();
}

void TQWJCustomCaptionPanel::CaptionClick() { Q_EMIT OnCaptionClick(); }

void TQWJCustomCaptionPanel::AccessibleClick()
{
  // The first visible button wins, collapse before close; with neither, the click counts as one on
  // the caption.
  if (FCollapseButtonVisible)
    CollapseBtnClick();
  else if (FButtonVisible)
    BtnClick();
  else
    CaptionClick();
}

bool TQWJCustomCaptionPanel::StrictlyInside(const QRect &r, const QPoint &pt)
{
  if (r.isEmpty())
    return false;
  // The left column and top row do not count, but the last column and row do. For a rectangle at
  // 181, 1 of 17 x 17, x runs from 182 to 197 and y from 2 to 17.
  return r.left() < pt.x() && pt.x() < r.left() + r.width() && r.top() < pt.y() && pt.y() < r.top() + r.height();
}

bool TQWJCustomCaptionPanel::InCaptionBand(const QPoint &pt) const
{
  return StrictlyInside(QRect(0, 1, width(), FCaptionHeight), pt);
}

void TQWJCustomCaptionPanel::PlaceButtons()
{
  using namespace qwjcaptionpanel;
  const int right = width();
  // The close button ends 2 pixels left of the right edge and is made 17 x 17 by its painting.
  if (FButtonVisible)
    FBtnRect = QRect(right - 2 - kButtonSide, 1, kButtonSide, kButtonSide);
  else
    FBtnRect = QRect();
  if (FCollapseButtonVisible) {
    // With width 200 and both buttons, the close button starts at 181 and the collapse button at
    // 163, leaving one free column at 180. Without the close button, the collapse button moves
    // right to 182.
    const int end = FButtonVisible ? FBtnRect.left() - 1 : right - 1;
    FCollapseBtnRect = QRect(end - kSmallCaptionHeight, 1, kSmallCaptionHeight, kSmallCaptionHeight);
  } else {
    FCollapseBtnRect = QRect();
  }
}

void TQWJCustomCaptionPanel::PaintDockCaption(QPainter &p, const QRect &R, int kind)
{
  constexpr TColor kText = 0x333333;
  // A two-pixel white frame.
  p.fillRect(QRect(R.left(), R.top(), R.width(), 2), Qt::white);
  // QRect::bottom() is the last row inside the rectangle, so starting one above it covers exactly
  // the last two rows.
  p.fillRect(QRect(R.left(), R.bottom() - 1, R.width(), 2), Qt::white);
  p.fillRect(QRect(R.left(), R.top(), 2, R.height()), Qt::white);
  p.fillRect(QRect(R.right() - 1, R.top(), 2, R.height()), Qt::white);
  // The 21-pixel band.
  const QColor line = palette().color(QPalette::Base);
  p.fillRect(QRect(R.left(), R.top() + 20, R.width(), 1), line);
  TQWJGraphicHelper::PaintGradient(p, QRect(R.left(), R.top() - 1, R.width() + 1, 20), 0xFDFDFD, 0xDADADA);
  p.fillRect(QRect(R.left(), R.top() + 19, R.width(), 1), Qt::white);
  QFont small = font();
  // pointSizeF() is -1 for a font sized in pixels; the lower bound keeps the argument positive, as
  // setPointSizeF requires.
  small.setPointSizeF(std::max(1.0, small.pointSizeF() * 0.9));
  p.setFont(small);
  p.setPen(ToQColor(kText));
  const QRect textRect(R.left() + 4, R.top(), R.width() - 8, 19);
  p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
             QFontMetrics(small).elidedText(Caption, Qt::ElideRight, textRect.width()));
  // Only kind 5 gets the grey line, one row above the bottom; the white row below it is drawn for
  // every kind.
  if (kind == 5)
    p.fillRect(QRect(R.left(), R.bottom() - 1, R.width(), 1), ToQColor(0xD1D1D1));
  p.fillRect(QRect(R.left(), R.bottom(), R.width(), 1), Qt::white);
}

void TQWJCustomCaptionPanel::PaintCaptionBar(QPainter &p)
{
  const QRect band(0, 1, width(), FCaptionHeight - 1);
  if (KVXLook) {
    TQWJGraphicHelper::FillGradientNormal(p, band, 0x6D5920, 0x866F37);
    p.setFont(font());
    p.setPen(Qt::white);
    const int h = QFontMetrics(font()).height();
    QRect box(5, band.top() + (band.height() - h) / 2, width() - 5, h);
    Qt::Alignment align = Alignment & Qt::AlignHorizontal_Mask;
    // In a right-to-left layout left and right change places by hand, and centred text stays
    // centred.
    if (layoutDirection() == Qt::RightToLeft && align != Qt::AlignHCenter)
      align = align == Qt::AlignRight ? Qt::AlignLeft : Qt::AlignRight;
    // Right-aligned text gives up 17 pixels at the right for a button. Centred text gets the
    // 5-pixel left margin back, so that it centres on the full width.
    if (align == Qt::AlignRight)
      box.setRight(box.right() - qwjcaptionpanel::kButtonSide);
    else if (align == Qt::AlignHCenter)
      box.setLeft(0);
    p.drawText(box, int(align | Qt::AlignVCenter) | Qt::TextExpandTabs | Qt::TextSingleLine, Caption);
  } else {
    PaintDockCaption(p, rect(), PaintBottomLine && !FCollapsed ? 5 : 6);
  }
}

QImage TQWJCustomCaptionPanel::Render()
{
  using namespace qwjcaptionpanel;
  // Must come before the glyphs are drawn: they are positioned from these rectangles, and an empty
  // one means no glyph.
  PlaceButtons();
  QImage img(size(), QImage::Format_RGB32);
  img.fill(palette().color(QPalette::Base));
  QPainter p(&img);
  PaintCaptionBar(p);
  const TColor glyphColour = KVXLook ? 0xFFFFFF : 0x333333;
  if (!FBtnRect.isEmpty()) {
    if (KVXLook)
      Glyph(p, kKVXCross, 6, FBtnRect.left() + (kButtonSide - 8) / 2 + 1, FBtnRect.top() + (kButtonSide - 6) / 2,
            glyphColour);
    else
      Glyph(p, kDockCross, 7, FBtnRect.left() + (kButtonSide - 8) / 2, FBtnRect.top() + (kButtonSide - 7) / 2,
            glyphColour);
  }
  if (!FCollapseBtnRect.isEmpty()) {
    // Expanded: a bar (make small); collapsed: a frame (make large again).
    const QRect r = FCollapseBtnRect;
    const QColor c = ToQColor(glyphColour);
    if (!FCollapsed) {
      p.fillRect(QRect(r.left() + 4, r.bottom() - 5, 7, 2), c);
    } else {
      p.setPen(c);
      // drawRect with a one-pixel pen covers one pixel more each way, here 8 x 7. The line after
      // it doubles the top edge, like a small title bar.
      p.drawRect(QRect(r.left() + 4, r.top() + 5, 7, 6));
      p.drawLine(r.left() + 4, r.top() + 6, r.left() + 10, r.top() + 6);
    }
  }
  p.fillRect(QRect(0, FCaptionHeight, width(), 1), Qt::white);
  if (hasFocus())
    IAccessibleControl::DrawFocusFrame(p, this, QRect(2, 2, width() - 4, FCaptionHeight - 3));
  return img;
}

void TQWJCustomCaptionPanel::paintEvent(QPaintEvent *)
{
  const QImage img = Render();
  QPainter p(this);
  p.drawImage(0, 0, img);
}

void TQWJCustomCaptionPanel::mousePressEvent(QMouseEvent *e)
{
  // Stored for every mouse button, because the double-click handler reads it after calling this
  // method.
  FStoredMousePos = e->position().toPoint();
  if (e->button() == Qt::LeftButton &&
      (StrictlyInside(FBtnRect, FStoredMousePos) || StrictlyInside(FCollapseBtnRect, FStoredMousePos))) {
    FMouseDown = true;
    update();
  }
}

void TQWJCustomCaptionPanel::mouseReleaseEvent(QMouseEvent *e)
{
  if (e->button() != Qt::LeftButton)
    return;
  const QPoint pt = e->position().toPoint();
  if (FMouseDown) {
    // Cleared before the click runs, since the click may hide the panel. The release point picks
    // the button: pressing one and releasing on the other fires the other, and releasing off both
    // fires nothing, not even a caption click.
    FMouseDown = false;
    update();
    if (StrictlyInside(FBtnRect, pt))
      BtnClick();
    else if (StrictlyInside(FCollapseBtnRect, pt))
      CollapseBtnClick();
  } else if (InCaptionBand(pt)) {
    CaptionClick();
  }
}

void TQWJCustomCaptionPanel::mouseDoubleClickEvent(QMouseEvent *e)
{
  // Qt sends a double click in place of the second press, so it has to arm a button the same way.
  // On the bare caption it toggles the collapse, even with the collapse button hidden, and the
  // release that follows still raises a caption click.
  mousePressEvent(e);
  if (!FMouseDown && InCaptionBand(FStoredMousePos))
    CollapseBtnClick();
}

void TQWJCustomCaptionPanel::keyPressEvent(QKeyEvent *e)
{
  // Escape with no close button falls through to QFrame, which lets the parent widget have it.
  if (IAccessibleControl::IsClickKey(e))
    AccessibleClick();
  else if (e->key() == Qt::Key_Escape && FButtonVisible)
    BtnClick();
  else
    QFrame::keyPressEvent(e);
}

// ---- the framed panel ----------------------------------------------------------------------------------------

TQWJXPPanel::TQWJXPPanel(QWidget *owner)
    : QFrame(owner), FInteriorColor(TQWJGraphicHelper::GetTaskColor(true)),
      FFrameColor(TQWJGraphicHelper::ThemesEnabled() ? FromQColor(palette().color(QPalette::Mid)) : 0x808080),
      FBGColor(FromQColor(palette().color(TQWJGraphicHelper::ThemesEnabled() ? QPalette::Window : QPalette::Base)))
{
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TQWJXPPanel::SetInteriorColor(TColor c)
{
  FInteriorColor = c;
  repaint();
}

void TQWJXPPanel::SetFrameColor(TColor c)
{
  FFrameColor = c;
  repaint();
}

void TQWJXPPanel::SetBGColor(TColor c)
{
  FBGColor = c;
  repaint();
}

QImage TQWJXPPanel::Render() const
{
  QImage img(size(), QImage::Format_RGB32);
  img.fill(ToQColor(FBGColor));
  QPainter p(&img);
  const bool themed = TQWJGraphicHelper::ThemesEnabled();
  const int parentHeight = parentWidget() ? parentWidget()->height() : height();
  const QColor strip = UseSystemColors && themed ? palette().color(QPalette::Window) : ToQColor(FBGColor);
  // The strips may be taller than this panel; the painter clips them to the image. The body is
  // drawn afterwards, on top of them.
  p.fillRect(QRect(0, 0, 10, parentHeight), strip);
  p.fillRect(QRect(width() - 10, 0, 10, parentHeight), strip);
  // One less each way because drawRect's outline extends a pixel past the given size; otherwise
  // the right and bottom edges would fall outside the image.
  const QRect body = rect().adjusted(0, 0, -1, -1);
  if (!UseSystemColors) {
    p.setPen(ToQColor(FFrameColor));
    p.setBrush(ToQColor(FInteriorColor));
    p.drawRect(body);
  } else if (themed) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(palette().color(QPalette::Mid));
    p.setBrush(ToQColor(TQWJGraphicHelper::GetTaskColor(true)));
    // The half-pixel shift centres the antialiased outline on whole pixels, which keeps its
    // straight edges sharp.
    p.drawRoundedRect(QRectF(body).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
  } else {
    p.setPen(ToQColor(0x808080));
    p.setBrush(ToQColor(TQWJGraphicHelper::GetTaskColor(true)));
    p.drawRect(body);
  }
  return img;
}

void TQWJXPPanel::paintEvent(QPaintEvent *)
{
  const QImage img = Render();
  QPainter p(this);
  p.drawImage(0, 0, img);
}

} // namespace tavrin
