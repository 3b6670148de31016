/*
 * Paints hooked toolbar and menu items, caption bars and toolbar backgrounds in fixed colours,
 * ahead of the skin's own drawing. The skin calls a handler with pstPrePaint and then reads
 * PaintDefault: true asks it to paint its own table look, false means the area is done. Items get
 * their look from the flags in TSpTBXMenuItemInfo, panels and toolbars from the widget's "Tag"
 * property. Nothing is stored between calls, so a result depends on the arguments, the widget's
 * properties and, for a caption's font, the style manager.
 */
#include "ui/look/KVX2010Painter.h"

#include "ui/look/TavrinStyleManager.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyleOption>
#include <QVariant>
#include <QWidget>

#include <cstdlib>

namespace tavrin {

namespace {

using GH = TQWJGraphicHelper;

// A one-pixel frame with corners rounded as an ellipse of 4 x 4 pixels: the corner pixel and its neighbours
// along the edges are left out, the diagonal pixel inside drawn.
void RoundFrame(QPainter &p, const QRect &r, TColor c)
{
  // At exactly 4 x 4 the edge runs are empty and just the four diagonal pixels are drawn; any
  // smaller and those pixels would meet or cross and the runs would have negative lengths.
  if (c == clNone || r.width() < 4 || r.height() < 4)
    return;
  const int l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
  GH::FillRectEx(p, QRect(QPoint(l + 2, t), QPoint(rt - 2, t)), c);
  GH::FillRectEx(p, QRect(QPoint(l + 2, b), QPoint(rt - 2, b)), c);
  GH::FillRectEx(p, QRect(QPoint(l, t + 2), QPoint(l, b - 2)), c);
  GH::FillRectEx(p, QRect(QPoint(rt, t + 2), QPoint(rt, b - 2)), c);
  for (const QPoint &pt : {QPoint(l + 1, t + 1), QPoint(rt - 1, t + 1), QPoint(l + 1, b - 1), QPoint(rt - 1, b - 1)})
    GH::SetPixel(p, pt.x(), pt.y(), c);
}

struct TItemGradient
{
  TColor Top = clNone, Bottom = clNone;
  // Top alone tells whether a look was chosen; the default clNone stands for none.
  bool IsSet() const { return Top != clNone; }
};

constexpr TItemGradient kHotLook{0xFBF5E1, 0xFBDABE};
constexpr TItemGradient kPushedHotLook{0xFBDABE, 0xF0D1B6};
constexpr TItemGradient kPlainLook{0xFBE8D1, 0xFBDABE};

// Gradient inside, the inner frame (unless checked or on a menu bar), the outer frame.
void PaintItemArea(QPainter &p, const QRect &area, const TItemGradient &g, bool innerFrame)
{
  // Fill and inner frame sit one pixel in, so the outer ring belongs to the last frame. The three
  // pixels that frame leaves out at each corner keep the background painted before, which makes
  // the corner look round.
  const QRect inset = area.adjusted(1, 1, -1, -1);
  GH::PaintGradient(p, inset, g.Top, g.Bottom);
  if (innerFrame)
    RoundFrame(p, inset, 0xFBF8EE);
  RoundFrame(p, area, 0xEBBEA0);
}

void PaintCheckGlyph(const QWidget *sender, QPainter &p, const QRect &area, const TSpTBXMenuItemInfo &info)
{
  // The handler gets no QStyleOption, so one is built here with just the rectangle, state and
  // palette the base style needs for the glyph.
  QStyleOption opt;
  opt.rect = area;
  opt.state = QStyle::State_On | (info.State == sknsDisabled ? QStyle::State_None : QStyle::State_Enabled);
  if (sender)
    opt.palette = sender->palette();
  QStyle *base = TKVX2010Skin::Instance()->baseStyle();
  if (info.RadioItem) {
    // Centres a 13 x 13 glyph: in a gutter 22 wide starting at 0 the centre is 10, so the glyph
    // covers columns 4 to 16.
    opt.rect = QRect(area.center() - QPoint(6, 6), QSize(13, 13));
    base->drawPrimitive(QStyle::PE_IndicatorRadioButton, &opt, &p, sender);
  } else {
    base->drawPrimitive(QStyle::PE_IndicatorMenuCheckMark, &opt, &p, sender);
  }
}

// A filled triangle of size 2 with its tip row or column at (x, y) + 2.
void DrawArrow(QPainter &p, int x, int y, bool down, TColor c)
{
  if (c == clNone)
    return;
  // Each step loses a pixel at both ends: five pixels for k = 0, three for k = 1, one for the tip
  // at k = 2.
  for (int k = 0; k <= 2; ++k) {
    if (down)
      GH::FillRectEx(p, QRect(QPoint(x - 2 + k, y + k), QPoint(x + 2 - k, y + k)), c);
    else
      GH::FillRectEx(p, QRect(QPoint(x + k, y - 2 + k), QPoint(x + k, y + 2 - k)), c);
  }
}

struct TCaptionRow
{
  TColor Top, Bottom, K1, K2, K3;
};

// Indexed by Tag - 1. K1 to K3 colour the rounded corners, which DrawDockablePanel draws for tags
// 1 and 2.
constexpr TCaptionRow kCaptionRows[6] = {
    {0x66511A, 0x4D3801, 0xFFFFFF, 0xACA083, 0x705D2B}, {0xB79744, 0x9E7E2B, 0xFFFFFF, 0xD8C89D, 0xBEA257},
    {0x6343A2, 0x4C298A, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, {0x8C782B, 0x755E12, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
    {0xFDFDFD, 0xDADADA, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, {0xFDFDFD, 0xDADADA, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
};

// A corner rounded by single pixels: the corner, its two neighbours, the two pixels two steps away. dx and dy
// point inward.
void CornerPixels(QPainter &p, int x, int y, int dx, int dy, TColor k1, TColor k2, TColor k3)
{
  GH::SetPixel(p, x, y, k1);
  GH::SetPixel(p, x, y + dy, k2);
  GH::SetPixel(p, x + dx, y, k2);
  GH::SetPixel(p, x, y + 2 * dy, k3);
  GH::SetPixel(p, x + 2 * dx, y, k3);
}

} // namespace

bool TKVX2010Painter::IsHooked(const QWidget *AWidget)
{
  // A widget without the property gives an invalid QVariant, which reads as false, so unmarked
  // widgets keep the skin's own drawing.
  return AWidget && AWidget->property(HookProperty()).toBool();
}

// A missing widget or property gives 0, which matches no caption row and no toolbar case.
int TKVX2010Painter::TagOf(const QWidget *AWidget) { return AWidget ? AWidget->property("Tag").toInt() : 0; }

void TKVX2010Painter::DrawButtonItem(const QWidget *Sender, QPainter &ACanvas, const QRect &ARect,
                                     const TSpTBXMenuItemInfo &ItemInfo, TSpTBXPaintStage PaintStage,
                                     bool &PaintDefault)
{
  if (PaintStage != pstPrePaint) {
    PaintDefault = true;
    return;
  }
  const TSpTBXMenuItemInfo &i = ItemInfo;
  // A disabled item is finished here: grey when hot or checked, otherwise left as the background,
  // and in both cases the default painting is suppressed.
  if (!i.Enabled) {
    if (i.HotTrack || i.Checked) {
      GH::PaintGradient(ACanvas, ARect.adjusted(1, 1, -1, -1), 0xFAFAFB, 0xE5E5E5);
      RoundFrame(ACanvas, ARect.adjusted(1, 1, -1, -1), 0xF0F0F0);
      RoundFrame(ACanvas, ARect, 0xD9D9D9);
    }
    PaintDefault = false;
    return;
  }

  const bool gutterItem = i.GutterSize > 0 || i.IsVertical;
  QRect gutter = ARect;
  // A vertical item uses the 22 pixels that DrawMenuItem gives its gutter, whatever GutterSize
  // says.
  gutter.setWidth(i.IsVertical ? 22 : i.GutterSize);
  QRect area;
  TItemGradient g;
  // Checked is tested before Pushed, so a checked item held down keeps a checked look. With a
  // gutter the look covers just the gutter, and a hot row is first painted whole beneath it.
  if (i.Checked) {
    if (gutterItem) {
      if (i.HotTrack) {
        PaintItemArea(ACanvas, ARect, kHotLook, true); // the whole row with both frames first
        g = kPushedHotLook;
      } else {
        g = kPlainLook;
      }
      area = gutter;
    } else {
      g = i.HotTrack ? kHotLook : kPlainLook;
      area = ARect;
    }
  } else if (i.Pushed) {
    g = i.HotTrack ? kPushedHotLook : kPlainLook;
    area = ARect;
  } else if (i.HotTrack) {
    g = kHotLook;
    area = ARect;
  }

  // The right part of a split button has colours of its own.
  TItemGradient combo;
  if (i.ComboPart == cpSplitRight) {
    if (i.ComboState == sknsChecked)
      combo = kPlainLook;
    else if (i.ComboState == sknsPushed)
      combo = i.HotTrack ? kPushedHotLook : kPlainLook;
    else if (i.Pushed)
      combo = kPlainLook;
    else if (i.HotTrack)
      combo = kHotLook;
  }

  // Without a look for the main part the skin paints the item, except when the split button's
  // right part has one: then the code goes on to draw that part and PaintDefault ends up false.
  if (!g.IsSet()) {
    PaintDefault = true;
    if (i.ComboPart != cpSplitRight || !combo.IsSet())
      return;
  } else {
    PaintItemArea(ACanvas, area, g, !i.Checked && !i.IsOnMenuBar);
    if (i.IsVertical && i.ItemChecked)
      PaintCheckGlyph(Sender, ACanvas, area, i);
    PaintDefault = false;
  }

  if (i.ComboPart == cpSplitRight) {
    if (!combo.IsSet()) {
      PaintDefault = true;
      return;
    }
    QRect r = i.ComboRect;
    if (i.ComboState == sknsChecked)
      r.setWidth(i.GutterSize);
    PaintItemArea(ACanvas, r, combo, !i.Checked);
    if (i.HasArrow) {
      const QRect c = i.ComboRect;
      // The library's rectangles end one past their last pixel.
      const int x = (c.left() + c.left() + c.width()) / 2 - 1 + (i.IsSunkenCaption ? 1 : 0);
      // For a rectangle 22 high at top 0 this gives 22 / 2 - 1 = 10, and a downward arrow fills
      // rows 10 to 12.
      const int y = (c.top() + c.top() + c.height()) / 2 - 1;
      // clNone makes DrawArrow return at once, so an item that is not split, or has no widget to
      // take a colour from, shows no arrow.
      const TColor colour =
          i.IsSplit && Sender ? FromQColor(Sender->palette().color(QPalette::WindowText)) : clNone;
      DrawArrow(ACanvas, x, y, !i.IsVertical, colour);
    }
    PaintDefault = false;
  }
}

void TKVX2010Painter::DrawDockablePanel(const QWidget *Sender, QPainter &ACanvas, const QRect &ARect,
                                        TSpTBXPaintStage PaintStage, bool &PaintDefault)
{
  const int tag = TagOf(Sender);
  // The range test also protects the table: past it, tag - 1 is 0 to 5, the valid indexes of
  // kCaptionRows.
  if (PaintStage != pstPrePaint || tag < 1 || tag > 6) {
    PaintDefault = true;
    return;
  }
  const TCaptionRow &row = kCaptionRows[tag - 1];
  QRect work = ARect.adjusted(0, 1, 0, -1);
  if (tag == 1)
    work.setRight(work.right() - 2);
  GH::PaintGradient(ACanvas, work, row.Top, row.Bottom);
  const int top = work.top(), last = work.bottom();
  if (tag == 1) {
    CornerPixels(ACanvas, work.left(), top, 1, 1, row.K1, row.K2, row.K3);
    CornerPixels(ACanvas, work.left(), last, 1, -1, row.K1, row.K2, row.K3);
  } else if (tag == 2) {
    CornerPixels(ACanvas, work.right(), top, -1, 1, row.K1, row.K2, row.K3);
    CornerPixels(ACanvas, work.right(), last, -1, -1, row.K1, row.K2, row.K3);
  }
  // The gradient stopped one row short of the bottom; that row becomes a white line over the full
  // width.
  GH::FillRectEx(ACanvas, QRect(ARect.left(), ARect.bottom(), ARect.width(), 1), 0xFFFFFF);

  const QString caption = Sender ? Sender->windowTitle() : QString();
  const QString hint = Sender ? Sender->toolTip() : QString();
  // UpdateDockableCaption moves a caption into the tool tip and empties the window title; this
  // branch draws such a caption. A non-empty title is left to the skin's CE_DockWidgetTitle code.
  if (caption.isEmpty() && !hint.isEmpty()) {
    // Adding the absolute value cancels a negative left edge: -5 gives -5 + 5 + 3 = 3, the same as
    // a left edge of 0.
    const QRect text(QPoint(ARect.left() + std::abs(ARect.left()) + 3, ARect.top()),
                     QPoint(ARect.right() - 16, ARect.bottom()));
    const TTavrinStyleManager *sm = TTavrinStyleManager::GetInstance();
    QFont f(sm->BrowsersFontName());
    f.setPointSize(sm->BrowsersFontSize());
    ACanvas.save();
    ACanvas.setFont(f);
    ACanvas.setPen(Qt::white);
    // On a panel narrower than its margins text.width() is negative, so it is raised to 0 before
    // eliding.
    const QString shown = QFontMetrics(f).elidedText(hint, Qt::ElideRight, std::max(text.width(), 0));
    ACanvas.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    ACanvas.restore();
  }
  PaintDefault = false;
}

void TKVX2010Painter::DrawToolbarBackground(const QWidget *Sender, QPainter &ACanvas, const QRect &ARect,
                                            TSpTBXPaintStage PaintStage, bool &PaintDefault)
{
  // Unlike the other two handlers, this one suppresses the default in every stage and for every
  // tag.
  PaintDefault = false;
  if (PaintStage != pstPrePaint)
    return;
  GH::PaintIrregularGradient(ACanvas, ARect, 0xFCFCFC, 0xE3DDDA, false);
  const int l = ARect.left(), t = ARect.top(), r = ARect.right(), b = ARect.bottom();
  // Tags 1 and 3 cover the gradient above completely; tag 2 keeps it in the middle and draws edges
  // over it; other tags show it as it is.
  switch (TagOf(Sender)) {
  case 1:
  case 3: {
    const bool swapped = TagOf(Sender) == 3;
    GH::PaintGradient(ACanvas, ARect, 0xFFFFFF, 0xDADADA);
    // The lighter pair (F5/F4) on the top for tag 1, on the bottom for tag 3; the two-step pixels stay below.
    const TColor topK1 = swapped ? 0xF3F3F3 : 0xF5F5F5, topK2 = swapped ? 0xF0F0F0 : 0xF4F4F4;
    const TColor botK1 = swapped ? 0xF5F5F5 : 0xF3F3F3, botK2 = swapped ? 0xF4F4F4 : 0xF0F0F0;
    CornerPixels(ACanvas, l, t, 1, 1, topK1, topK2, clNone);
    CornerPixels(ACanvas, r, t, -1, 1, topK1, topK2, clNone);
    CornerPixels(ACanvas, l, b, 1, -1, botK1, botK2, 0xE4E4E4);
    CornerPixels(ACanvas, r, b, -1, -1, botK1, botK2, 0xE4E4E4);
    break;
  }
  case 2:
    GH::PaintIrregularGradient(ACanvas, QRect(QPoint(l, t + 1), QPoint(l + 1, b - 1)), 0xFDFDFD, 0xDADADA, false);
    GH::PaintIrregularGradient(ACanvas, QRect(QPoint(r - 1, t + 1), QPoint(r, b - 1)), 0xFDFDFD, 0xDADADA, false);
    // The horizontal lines come after the side columns because the rows at t + 1 and b - 1
    // overwrite the columns' end pixels.
    GH::FillRectEx(ACanvas, QRect(l, t, ARect.width(), 1), 0xD4D4D4);
    GH::FillRectEx(ACanvas, QRect(l, b, ARect.width(), 1), 0xD4D4D4);
    GH::FillRectEx(ACanvas, QRect(l, t + 1, ARect.width(), 1), 0xFEFEFE);
    GH::FillRectEx(ACanvas, QRect(l, b - 1, ARect.width(), 1), 0xF4F4F4);
    break;
  default:
    break;
  }
}

} // namespace tavrin
