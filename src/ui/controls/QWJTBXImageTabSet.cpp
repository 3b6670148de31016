/*
 * Draws a whole tab strip itself, in layers: background gradient, separating line, then for each
 * visible tab its fill, border, corners, icon, text and focus frame. Layout, selection and input
 * remain with QTabBar, whose tabRect and currentIndex steer the drawing. The order matters, since
 * later layers cover parts of earlier ones.
 */
#include "ui/controls/QWJTBXImageTabSet.h"

#include "ui/look/TavrinStyleManager.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace tavrin {

namespace qwjtbximagetabset {

// Rounds a tab's two outer corners with single shaded pixels.
void RoundCorners(QPainter &p, const QRect &r, bool atTop, TColor border)
{
  const TColor shades[6] = {0xE2DCCF, 0xDED8CD, 0xE2DFD1, 0xECE1CB, atTop ? 0xFAFAFAu : 0xE7E3E7u,
                            atTop ? 0xFCFCFCu : 0xDEDFDEu};
  // Starts at the outer edge and steps inward through dx and dy, so one set of writes serves all
  // corners. For a top tab with left 10 and top 0, the border pixel lands at (11, 1) and the
  // shades around it on columns 10 to 12 and rows 0 to 2.
  const int y0 = atTop ? r.top() : r.bottom();
  const int dy = atTop ? 1 : -1;
  for (int side = 0; side < 2; ++side) {
    const int x0 = side == 0 ? r.left() : r.right();
    const int dx = side == 0 ? 1 : -1;
    TQWJGraphicHelper::SetPixel(p, x0, y0, shades[4]);
    TQWJGraphicHelper::SetPixel(p, x0 + dx, y0, shades[0]);
    TQWJGraphicHelper::SetPixel(p, x0, y0 + dy, shades[1]);
    TQWJGraphicHelper::SetPixel(p, x0 + dx, y0 + dy, border);
    TQWJGraphicHelper::SetPixel(p, x0 + 2 * dx, y0, shades[2]);
    TQWJGraphicHelper::SetPixel(p, x0, y0 + 2 * dy, shades[3]);
    TQWJGraphicHelper::SetPixel(p, x0 + 2 * dx, y0 + dy, shades[5]);
  }
}

} // namespace qwjtbximagetabset

TQWJTBXImageTabSet::TQWJTBXImageTabSet(QWidget *owner) : QTabBar(owner)
{
  // Qt then skips erasing the background, which holds because Render covers every pixel with its
  // gradient first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setDrawBase(false);
  setExpanding(false);
  QFont f = font();
  if (const TTavrinStyleManager *sm = TTavrinStyleManager::GetInstance())
    sm->ApplyBrowserFont(f);
  // Comes after the browser font is applied, so bold and italic are dropped whatever that font
  // brings.
  f.setBold(false);
  f.setItalic(false);
  setFont(f);
}

QImage TQWJTBXImageTabSet::Render() const
{
  using namespace qwjtbximagetabset;
  QImage img(size(), QImage::Format_RGB32);
  QPainter p(&img);
  TQWJGraphicHelper::PaintGradient(p, rect(), 0xFDFDFD, 0xDADADA);
  // Any other shape is drawn as a strip with its tabs at the bottom.
  const bool atTop = shape() == QTabBar::RoundedNorth || shape() == QTabBar::TriangularNorth;
  if (TopLine) {
    // The line lies on the edge towards the page: the last row for tabs on top, the first row
    // otherwise.
    if (atTop) {
      TQWJGraphicHelper::DrawLineEx(p, 0, height() - 1, width(), height() - 1, TBXBorderColor);
    } else {
      TQWJGraphicHelper::DrawLineEx(p, 0, 0, width(), 0, TBXBorderColor);
      TQWJGraphicHelper::DrawLineEx(p, 0, height() - 1, width(), height() - 1, 0xFFFFFF);
    }
  }
  p.setFont(font());
  for (int i = 0; i < count(); ++i) {
    QRect r = tabRect(i);
    // Tabs scrolled out of the strip are skipped.
    if (!r.intersects(rect()))
      continue;
    const bool selected = i == currentIndex();
    if (atTop) {
      // An unselected tab gives up its innermost row, while the selected one keeps it and so can
      // cover the separating line and look joined to the page. A bottom of 23 stays 23 when
      // selected and becomes 22 otherwise.
      r.setBottom(r.bottom() - (selected ? 0 : 1));
      if (selected)
        TQWJGraphicHelper::PaintGradient(p, r, 0xE8D7BB, 0xFFFFFF);
    } else {
      r.setTop(r.top() + (selected ? 0 : 1));
      if (selected)
        TQWJGraphicHelper::PaintGradient(p, r, 0xFFFFFF, 0xE8D7BB);
    }
    if (!selected)
      p.fillRect(r, ToQColor(0xF4F4F4));
    // The three outer sides, and the inner side of an unselected tab.
    const int outerY = atTop ? r.top() : r.bottom();
    TQWJGraphicHelper::DrawLineEx(p, r.left(), outerY, r.right() + 1, outerY, TBXBorderColor);
    TQWJGraphicHelper::DrawLineEx(p, r.left(), r.top(), r.left(), r.bottom() + 1, TBXBorderColor);
    TQWJGraphicHelper::DrawLineEx(p, r.right(), r.top(), r.right(), r.bottom() + 1, TBXBorderColor);
    if (!selected) {
      const int innerY = atTop ? r.bottom() : r.top();
      TQWJGraphicHelper::DrawLineEx(p, r.left(), innerY, r.right() + 1, innerY, TBXBorderColor);
    }
    // Must follow the border lines, because it overwrites their square ends.
    RoundCorners(p, r, atTop, TBXBorderColor);
    QRect textRect = r;
    const QIcon icon = tabIcon(i);
    if (!icon.isNull()) {
      const QSize is = iconSize();
      icon.paint(&p, QRect(r.left() + 4, r.top() + (r.height() - is.height()) / 2, is.width(), is.height()));
      // The text is centred in what remains after the icon's width.
      textRect.setLeft(textRect.left() + is.width());
    }
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, tabText(i));
    if (selected && hasFocus()) {
      QStyleOptionFocusRect opt;
      opt.initFrom(this);
      opt.rect = r.adjusted(3, 3, -3, -3);
      style()->drawPrimitive(QStyle::PE_FrameFocusRect, &opt, &p, this);
    }
  }
  return img;
}

void TQWJTBXImageTabSet::paintEvent(QPaintEvent *)
{
  const QImage img = Render();
  QPainter p(this);
  p.drawImage(0, 0, img);
}

} // namespace tavrin
