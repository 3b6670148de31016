/*
 * Paints hot and selected list rows as gradient boxes that span several cells, and column headers
 * with gradients and separators. A row painter turns the paint mode into a colour table row and
 * hands it to DrawBox, which closes the box at the left for the first cell and at the right for
 * the last, so that neighbouring cells join up. Headers go from TPaintedHeaderView through
 * TVSTHeaderPainter to PaintColumn. Header fonts and text colour come from TTavrinStyleManager, in
 * PrepareColumns.
 */
#include "ui/look/VistaListviewPainter.h"

#include "ui/look/TavrinStyleManager.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPalette>
#include <QStyleOptionHeader>

namespace tavrin {

namespace {

// Indexed by paint mode minus one: hot, selected, then both. Mode 0 has no row because nothing is
// drawn for it.
constexpr TRowColours kListRows[3] = {
    {0xFCF2DA, 0xFFFDF9, 0xFEFAF1, 0xFFFCF7, 0xFFF7EA},
    {0xFEDF9A, 0xFEFCF7, 0xFEF3D9, 0xFEF9F2, 0xFDF0D6},
    {0xFCE7B7, 0xFEFAF3, 0xFEF6E4, 0xFEF7E9, 0xFBE9C5},
};
constexpr TRowColours kPlaylistRows[3] = {
    {0xECE3FF, 0xFCFBFF, 0xF8F5FF, 0xFAF8FF, 0xF4EFFF},
    {0xCEBBF4, 0xFBFAFF, 0xECE3FF, 0xF6F2FF, 0xEAE0FF},
    {0xDBCAFF, 0xF8F5FF, 0xF1EBFF, 0xF2ECFF, 0xE1D3FF},
};
constexpr TRowColours kGreen = {0xB7FCC6, 0xF3FEF5, 0xE4FEE9, 0xC6FBCF, 0xE7FDEB};

struct TDarkSet
{
  TRowColours Rows[3];
  TDarkSet()
  {
    for (int i = 0; i < 3; ++i) {
      const TRowColours &l = kPlaylistRows[i];
      Rows[i] = {TVistaListviewPainter::DarkenColor(l.Outer), TVistaListviewPainter::DarkenColor(l.Inner),
                 TVistaListviewPainter::DarkenColor(l.Corner), TVistaListviewPainter::DarkenColor(l.GradientTop),
                 TVistaListviewPainter::DarkenColor(l.GradientBottom)};
    }
  }
};

// Read from the palette at each draw, so the blanked corner pixels follow a change of the
// application's colours.
TColor Window() { return FromQColor(QApplication::palette().color(QPalette::Base)); }

void Line(QPainter &p, int x1, int y1, int x2, int y2, TColor c) { TQWJGraphicHelper::DrawLineEx(p, x1, y1, x2, y2, c); }
void Pixel(QPainter &p, int x, int y, TColor c) { TQWJGraphicHelper::SetPixel(p, x, y, c); }

} // namespace

TColor TVistaListviewPainter::DarkenColor(TColor c)
{
  // The cast truncates: 0xEC (236) gives 224.2 and so 224, 0xE3 (227) gives 215.65 and so 215,
  // 0xFF gives 242. Thus 0xECE3FF becomes 0xE0D7F2.
  return RGBColor(int(GetRValue(c) * 0.95), int(GetGValue(c) * 0.95), int(GetBValue(c) * 0.95));
}

const TRowColours &TVistaListviewPainter::PlaylistColours(int AMode, bool ADark)
{
  // Built on the first call and kept, so the darkening is computed once and the returned reference
  // stays valid.
  static const TDarkSet dark;
  const int i = std::clamp(AMode, 1, 3) - 1;
  return ADark ? dark.Rows[i] : kPlaylistRows[i];
}

int TVistaListviewPainter::GetPaintMode(const QAbstractItemView *ATree, const QModelIndex &ANode,
                                        const QModelIndex &AHotNode)
{
  // A missing view or selection model counts as not selected.
  const bool selected = ATree && ATree->selectionModel() && ATree->selectionModel()->isSelected(ANode);
  // Hot is compared by row and parent and not by column, so the pointer over one cell lights the
  // whole row. An invalid hot index has row -1 and matches no valid node.
  return GetPaintMode(selected, ANode.isValid() && ANode.row() == AHotNode.row() && ANode.parent() == AHotNode.parent());
}

TColor TVistaListviewPainter::GetElementColor(int AMode, int AElement)
{
  const TRowColours &c = kListRows[std::clamp(AMode, 1, 3) - 1];
  const TColor all[5] = {c.Outer, c.Inner, c.Corner, c.GradientTop, c.GradientBottom};
  // Out-of-range elements are clamped: -1 gives Outer and 7 gives GradientBottom.
  return all[std::clamp(AElement, 0, 4)];
}

void TVistaListviewPainter::DrawBox(QPainter &p, const QRect &r, const TRowColours &c, bool first, bool last, bool aqua)
{
  // R and B lie one past the last pixel, unlike QRect::right() and bottom(): with left 10 and
  // width 50, R is 60 and the last column is R - 1 = 59.
  const int L = r.left(), T = r.top(), R = r.left() + r.width(), B = r.top() + r.height();
  // FillGradientNormal runs from its start colour at the bottom: the bottom colour is the start.
  if (aqua)
    TQWJGraphicHelper::FillGradient(p, r, c.GradientTop, c.GradientBottom);
  else
    TQWJGraphicHelper::FillGradientNormal(p, r, c.GradientBottom, c.GradientTop);
  const TColor win = Window();
  // Rounds the left end by blanking the outermost pixels with the view's background and softening
  // the diagonal inside them. It must run after the lines, which would otherwise cover these
  // pixels.
  auto leftCorners = [&] {
    Pixel(p, L, T, win);
    Pixel(p, L, B - 1, win);
    Pixel(p, L + 1, T + 1, c.Corner);
    Pixel(p, L + 1, B - 2, c.Corner);
    Pixel(p, L + 2, T + 2, c.Corner);
    Pixel(p, L + 2, B - 3, c.Corner);
  };
  // The right end is closed here; a cell that is both first and last gets its left side as well
  // and becomes a complete box.
  if (last) {
    Line(p, L, T, R - 1, T, c.Outer);
    Line(p, R - 1, T, R - 1, B - 1, c.Outer);
    Line(p, L, B - 1, R - 1, B - 1, c.Outer);
    Pixel(p, R - 1, T, win);
    Pixel(p, R - 1, B - 1, win);
    Line(p, L + 1, T + 1, R - 2, T + 1, c.Inner);
    Line(p, R - 2, T + 1, R - 2, B - 2, c.Inner);
    Line(p, L + 1, B - 2, R - 2, B - 2, c.Inner);
    Pixel(p, R - 2, T + 1, c.Corner);
    Pixel(p, R - 2, B - 2, c.Corner);
    Pixel(p, R - 3, T + 2, c.Corner);
    Pixel(p, R - 3, B - 3, c.Corner);
    if (first) {
      Line(p, L, T, L, B - 1, c.Outer);
      Line(p, L + 1, T + 1, L + 1, B - 2, c.Inner);
      leftCorners();
    }
  } else if (first) {
    // First of several cells: the lines run to the right edge without a closing side, so the next
    // cell continues the box.
    Line(p, L, T, R, T, c.Outer);
    Line(p, L, T, L, B - 1, c.Outer);
    Line(p, L, B - 1, R, B - 1, c.Outer);
    Line(p, L + 1, T + 1, L + 1, B - 2, c.Inner);
    Line(p, L + 1, T + 1, R - 1, T + 1, c.Inner);
    Line(p, L + 1, B - 2, R - 1, B - 2, c.Inner);
    leftCorners();
  } else {
    // A middle cell has no side lines, just the top and bottom borders that carry the box through.
    Line(p, L, T, R, T, c.Outer);
    Line(p, L, B - 1, R, B - 1, c.Outer);
    Line(p, L + 1, T + 1, R - 1, T + 1, c.Inner);
    Line(p, L + 1, B - 2, R - 1, B - 2, c.Inner);
    Pixel(p, R - 1, T + 1, c.Corner);
    Pixel(p, R - 1, B - 2, c.Corner);
  }
}

void TVistaListviewPainter::DrawVSTListItem(QPainter &ACanvas, const QRect &ARect, int AMode, bool AIsFirst,
                                            bool AIsLast, bool AAqua, bool, bool)
{
  // Mode 0 or below leaves the cell untouched; above 3 it is painted as 3. The two unnamed
  // parameters have no effect.
  if (AMode <= 0)
    return;
  DrawBox(ACanvas, ARect, kListRows[std::clamp(AMode, 1, 3) - 1], AIsFirst, AIsLast, AAqua);
}

// Adds the selected bit to a mode that lacks it: 0 becomes 2 and 1 becomes 3, while 2 and 3
// already have it.
static int RaiseMode(int AMode, bool ASelected)
{
  if (ASelected && AMode == 0)
    return 2;
  if (ASelected && AMode == 1)
    return 3;
  return AMode;
}

void TVistaListviewPainter::DrawAPItem(QPainter &ACanvas, const QRect &ARect, int AMode, bool AIsFirst, bool AIsLast,
                                       bool ASelected, bool AUseDark)
{
  // Raised before the test below, so a selected row is painted even when its mode came in as 0.
  AMode = RaiseMode(AMode, ASelected);
  if (AMode <= 0)
    return;
  DrawBox(ACanvas, ARect, PlaylistColours(AMode, AUseDark), AIsFirst, AIsLast, false);
}

void TVistaListviewPainter::DrawSelectedItem(QPainter &ACanvas, const QRect &ARect, int AMode, bool AIsFirst,
                                             bool AIsLast, bool ASelected, bool)
{
  AMode = RaiseMode(AMode, ASelected);
  if (AMode <= 0)
    return;
  // One colour set serves all modes here; the mode merely decides whether anything is drawn.
  DrawBox(ACanvas, ARect, kGreen, AIsFirst, AIsLast, false);
}

// ---------------------------------------------------------------------------------------------------------------

TVSTHeaderPainter &TVSTHeaderPainter::Instance()
{
  static TVSTHeaderPainter painter;
  return painter;
}

void TVSTHeaderPainter::PrepareColumns(QHeaderView *AHeader)
{
  if (!AHeader)
    return;
  TTavrinStyleManager *sm = TTavrinStyleManager::GetInstance();
  QFont f = AHeader->font();
  f.setFamily(sm->BrowsersFontName());
  // Takes the menu font's own point size, not the capped BrowsersFontSize.
  f.setPointSize(sm->SystemMenuFont().pointSize());
  AHeader->setFont(f);
  QPalette p = AHeader->palette();
  p.setColor(QPalette::ButtonText, ToQColor(sm->VSTHeaderFontColor()));
  AHeader->setPalette(p);
  AHeader->setFixedHeight(20);
}

void TVSTHeaderPainter::PaintGradient(QPainter &ACanvas, const QRect &R, TColor Color1, TColor Color2)
{
  const int h = R.height();
  if (h <= 0 || R.width() <= 0)
    return;
  // Equal colours or a single row leave nothing to blend, so Color1 fills the area flat.
  if (Color1 == Color2 || h == 1) {
    ACanvas.fillRect(R, ToQColor(Color1));
    return;
  }
  TQWJGraphicHelper::PaintGradient(ACanvas, R, Color1, Color2);
}

namespace {
// One header column: the sorted column darker (inset by a row at the top and bottom in lists), the two-pixel
// separator at its right.
void PaintColumn(QPainter &p, const QRect &R, bool sorted, bool insetSorted)
{
  if (sorted)
    TVSTHeaderPainter::PaintGradient(p, insetSorted ? R.adjusted(0, 1, 0, -1) : R, 0xEAEAEA, 0xB1B1B1);
  else
    TVSTHeaderPainter::PaintGradient(p, R, 0xFFFFFF, 0xDFDFDF);
  // The separator covers the last two columns and goes over the background already painted. For a
  // header at 0, 100 wide and 20 high, these are columns 98 and 99, rows 1 to 17.
  const int right = R.left() + R.width();
  const int top = R.top() + 1, bottom = R.top() + R.height() - 2; // rows top+1 .. bottom-2
  // A header of three rows or fewer has no room for the separator.
  if (bottom > top) {
    TVSTHeaderPainter::PaintGradient(p, QRect(right - 2, top, 1, bottom - top), 0xFFFFFF, 0xE8E8E8);
    TVSTHeaderPainter::PaintGradient(p, QRect(right - 1, top, 1, bottom - top), 0xC5C5C5, 0xAEAEAE);
  }
}
} // namespace

void TVSTHeaderPainter::AdvancedHeaderDraw(QPainter &ACanvas, const QRect &R, bool ASorted)
{
  PaintColumn(ACanvas, R, ASorted, true);
}

void TVSTHeaderPainter::PaintThumbnailColumn(QPainter &ACanvas, const QRect &R, bool ASortColumn, bool)
{
  PaintColumn(ACanvas, R, ASortColumn, false);
}

void TPaintedHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
  // The sort section counts only while the indicator is shown, so hiding it also removes the
  // darker background and the bold text.
  const bool sorted = isSortIndicatorShown() && sortIndicatorSection() == logicalIndex;
  TVSTHeaderPainter::Instance().AdvancedHeaderDraw(*painter, rect, sorted);
  QFont f = font();
  f.setBold(sorted);
  painter->setFont(f);
  painter->setPen(palette().color(QPalette::ButtonText));
  // Without a model the background is still painted, with empty text.
  const QString text = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
  painter->drawText(rect.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
}

} // namespace tavrin
