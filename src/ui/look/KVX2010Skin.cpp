/*
 * Draws Qt widgets from a table of colours held per component and state, on top of the Fusion
 * style. FillOptions derives the table from the application palette, and runs again when that
 * palette changes. The draw overrides map a Qt element to a component, work out its state and call
 * PaintSkinElement; elements they don't handle go on to Fusion. For widgets marked as hooked,
 * TKVX2010Painter gets the first turn on items, captions and toolbars, and the table look follows
 * only if it leaves paintDefault true. One shared instance, owned by the application object,
 * serves the whole program.
 */
#include "ui/look/KVX2010Skin.h"

#include "ui/look/KVX2010Painter.h"

#include <QApplication>
#include <QDockWidget>
#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolBar>
#include <QToolButton>

namespace tavrin {

namespace {

using GH = TQWJGraphicHelper;

// A QPointer turns null by itself when the application object deletes its child, so gSkin is not
// left dangling.
QPointer<TKVX2010Skin> gSkin;

// The toolbar library's blend: p percent of A, the rest of B, per channel, rounded.
TColor SkinBlend(TColor a, TColor b, int p)
{
  // Adding 50 before the division rounds to nearest: p = 70 with 101 and 200 gives (7070 + 6000 +
  // 50) / 100 = 131, where plain truncation of 130.7 would give 130.
  auto ch = [p](int x, int y) { return (p * x + (100 - p) * y + 50) / 100; };
  return RGBColor(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)), ch(GetBValue(a), GetBValue(b)));
}

// Each channel stops at 255, so a light colour cannot overflow into its neighbour channel.
TColor SkinLighten(TColor c, int n)
{
  return RGBColor(std::min(GetRValue(c) + n, 255), std::min(GetGValue(c) + n, 255), std::min(GetBValue(c) + n, 255));
}

TSpTBXSkinPart Part(int kind, TColor c1, TColor c2 = clNone, TColor c3 = clNone, TColor c4 = clNone)
{
  return TSpTBXSkinPart{kind, c1, c2, c3, c4};
}

void HorizontalGradient(QPainter &p, const QRect &r, TColor c1, TColor c2)
{
  const int n = r.width();
  for (int i = 0; i < n; ++i) {
    // The divisor is the number of steps, one less than the columns, so the last column is exactly
    // c2: five columns from 0 to 200 give 0, 50, 100, 150, 200. A single column divides by 1 and
    // gets c1.
    const int d = std::max(n - 1, 1);
    const TColor c = RGBColor(GetRValue(c1) + (GetRValue(c2) - GetRValue(c1)) * i / d,
                              GetGValue(c1) + (GetGValue(c2) - GetGValue(c1)) * i / d,
                              GetBValue(c1) + (GetBValue(c2) - GetBValue(c1)) * i / d);
    p.fillRect(QRect(r.left() + i, r.top(), 1, r.height()), ToQColor(c));
  }
}

void PaintBody(QPainter &p, const QRect &r, const TSpTBXSkinPart &body)
{
  if (body.Color1 == clNone || r.isEmpty())
    return;
  // A part with one colour counts as a gradient from that colour to itself. The solid fill in the
  // default case uses Color1 alone.
  const TColor second = body.Color2 == clNone ? body.Color1 : body.Color2;
  switch (body.SkinType) {
  case 1:
    GH::PaintGradient(p, r, body.Color1, second);
    break;
  case 2:
    HorizontalGradient(p, r, body.Color1, second);
    break;
  default:
    GH::FillRectEx(p, r, body.Color1);
    break;
  }
}

// One frame: top and left lines in tl, bottom and right in br; rounded leaves the corner pixels out.
void PaintFrame(QPainter &p, const QRect &r, TColor tl, TColor br, bool rounded)
{
  // Below two pixels opposite edges would fall on the same row or column.
  if (r.width() < 2 || r.height() < 2)
    return;
  // With k = 1 a frame 10 wide from 0 draws its top line from 1 to 8, and the corners keep the
  // background. With k = 0 the lines share corners, and the later br lines win the top right and
  // bottom left ones.
  const int k = rounded ? 1 : 0;
  GH::FillRectEx(p, QRect(QPoint(r.left() + k, r.top()), QPoint(r.right() - k, r.top())), tl);
  GH::FillRectEx(p, QRect(QPoint(r.left(), r.top() + k), QPoint(r.left(), r.bottom() - k)), tl);
  GH::FillRectEx(p, QRect(QPoint(r.left() + k, r.bottom()), QPoint(r.right() - k, r.bottom())), br);
  GH::FillRectEx(p, QRect(QPoint(r.right(), r.top() + k), QPoint(r.right(), r.bottom() - k)), br);
}

// Translates Qt's state flags into the painter's item description. Callers adjust the result
// afterwards, for instance because a menu marks its current item with State_Selected and not
// State_MouseOver.
TSpTBXMenuItemInfo ItemInfoOf(const QStyleOption *opt)
{
  TSpTBXMenuItemInfo i;
  i.Enabled = opt->state & QStyle::State_Enabled;
  i.HotTrack = opt->state & QStyle::State_MouseOver;
  i.Pushed = opt->state & QStyle::State_Sunken;
  i.Checked = opt->state & QStyle::State_On;
  i.State = TKVX2010Skin::StateOf(opt);
  return i;
}

} // namespace

// Builds the skin on first use and again if the earlier one has been deleted. Making qApp the
// parent ties its lifetime to the application.
TKVX2010Skin *TKVX2010Skin::Instance()
{
  if (!gSkin) {
    gSkin = new TKVX2010Skin;
    gSkin->setParent(qApp);
  }
  return gSkin;
}

// QProxyStyle takes ownership of the Fusion style passed to it; the elements not drawn here go to
// that style.
TKVX2010Skin::TKVX2010Skin() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
  setObjectName(SkinName());
  FillOptions();
  // The palette follows the application's: a change of it fills the table again.
  if (qApp)
    qApp->installEventFilter(this);
}

bool TKVX2010Skin::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  // The event is just noticed, not consumed: it goes on to the base class, so the application
  // still handles its palette change.
  if (AWatched == qApp && AEvent->type() == QEvent::ApplicationPaletteChange)
    FillOptions();
  return QProxyStyle::eventFilter(AWatched, AEvent);
}

// Fills the numbered colours that FillOptions refers to by index; changing a slot changes every
// component built from it. Most are blends of two palette colours, the percentage being the share
// of the first one.
void TKVX2010Skin::ComputeSkinColors(const QPalette &APalette)
{
  const TColor face = FromQColor(APalette.color(QPalette::Button));
  const TColor window = FromQColor(APalette.color(QPalette::Base));
  const TColor shadow = FromQColor(APalette.color(QPalette::Dark));
  const TColor highlight = FromQColor(APalette.color(QPalette::Highlight));
  const TColor text = FromQColor(APalette.color(QPalette::ButtonText));
  auto &c = FColors;
  c[0] = face;
  c[1] = SkinBlend(face, window, 35);
  c[2] = SkinBlend(face, window, 20);
  c[3] = SkinBlend(face, window, 95);
  c[4] = SkinBlend(shadow, window, 70);
  c[5] = SkinBlend(face, window, 62);
  c[6] = SkinBlend(face, window, 15);
  c[7] = SkinBlend(face, shadow, 20);
  c[8] = highlight;
  c[9] = SkinBlend(text, shadow, 15);
  // Ten percent highlight over an even mix of face and base. The pairs 10/11, 12/13 and 14/15
  // serve the checked, pushed and hot states, with 10, 50 and 30 percent highlight.
  c[10] = c[11] = SkinBlend(highlight, SkinBlend(face, window, 50), 10);
  c[12] = c[13] = SkinBlend(highlight, window, 50);
  c[14] = c[15] = SkinBlend(highlight, window, 30);
  c[16] = SkinBlend(face, window, 16);
  c[17] = SkinBlend(face, window, 42);
  // Slots 18 and 19 copy 4 and 5, so they have to be assigned after them.
  c[18] = c[4];
  c[19] = c[5];
  c[20] = SkinBlend(shadow, window, 40);
  c[21] = 0xFFFFFF;
  c[22] = SkinBlend(shadow, window, 70);
}

// Copies whole entries, text colour included, for all states. It is a snapshot: a later change to
// the source does not reach the copy, and a copy made later overwrites what the target already
// had.
void TKVX2010Skin::CopyOptions(TSpTBXSkinComponentsType AFrom, TSpTBXSkinComponentsType ATo)
{
  for (int s = 0; s < sknsStateCount; ++s)
    FOptions[ATo][s] = FOptions[AFrom][s];
}

// Rebuilds the whole table from the current palette. The sequence matters, because CopyOptions
// takes its source as it stands at that moment: the source is completed first, then copied, and
// then the target's own entries are set.
void TKVX2010Skin::FillOptions()
{
  const QPalette pal = QGuiApplication::palette();
  ComputeSkinColors(pal);
  // Entries not named below must not keep values from an earlier fill, so all of them go back to
  // their defaults first.
  for (auto &component : FOptions)
    for (auto &e : component)
      e = TSpTBXSkinOptionEntry{};
  const auto &C = FColors;
  const TColor window = FromQColor(pal.color(QPalette::Base));
  const TColor shadow = FromQColor(pal.color(QPalette::Dark));
  auto set = [this](TSpTBXSkinComponentsType comp, TSpTBXSkinStatesType st, TSpTBXSkinPart body,
                    TSpTBXSkinPart borders = {}) {
    // Body and borders are replaced together, so leaving the borders out clears them. TextColor is
    // left alone.
    Entry(comp, st).Body = body;
    Entry(comp, st).Borders = borders;
  };

  set(skncDock, sknsNormal, Part(2, C[0], C[1]));
  set(skncDockablePanel, sknsNormal, Part(0, C[6]), Part(1, 0xFFFFFF, C[3]));
  set(skncDockablePanelTitleBar, sknsNormal, Part(0, 0xFFFFFF));
  set(skncGutter, sknsNormal, Part(0, 0xEFEFEF, 0xFFFFFF));
  set(skncMenuBar, sknsNormal, Part(1, 0x000000, 0x090909));
  set(skncOpenToolbarItem, sknsNormal, Part(1, C[16], C[17]), Part(0, C[7], C[7]));
  set(skncPanel, sknsNormal, Part(0, C[6]), Part(2, C[22], C[22]));
  set(skncPopup, sknsNormal, Part(0, C[6]), Part(0, C[7], C[7]));
  set(skncSeparator, sknsNormal, Part(0, C[4], C[21]));
  set(skncSplitter, sknsNormal, Part(1, C[2], C[3]));
  set(skncStatusBar, sknsNormal, Part(1, 0x8B8B8B, 0x6A6A6A));
  set(skncStatusBarGrip, sknsNormal, Part(0, 0x8F8F8F, 0xFFFFFF));
  set(skncTabBackground, sknsNormal, Part(0, C[6]), Part(0, C[22], C[22]));
  set(skncToolbar, sknsNormal, Part(1, C[2], C[3]), Part(2, C[5], C[4]));
  set(skncToolbarGrip, sknsNormal, Part(0, C[4], C[21]));
  set(skncWindow, sknsNormal, Part(0, C[6]), Part(0, C[9], C[9], C[9], C[9]));
  set(skncWindowTitleBar, sknsNormal, Part(0, C[9]));

  // Shared by the four active toolbar item states, and through the copies below by menu, list,
  // check box and edit button items too.
  const TSpTBXSkinPart highlightFrame = Part(0, C[8], C[8]);
  set(skncToolbarItem, sknsHotTrack, Part(1, C[14], C[15]), highlightFrame);
  set(skncToolbarItem, sknsPushed, Part(1, C[12], C[13]), highlightFrame);
  set(skncToolbarItem, sknsChecked, Part(1, C[10], C[11]), highlightFrame);
  set(skncToolbarItem, sknsCheckedAndHotTrack, Part(1, C[12], C[13]), highlightFrame);
  // The copies, in the library's order: items before any text colour is set.
  CopyOptions(skncToolbarItem, skncMenuBarItem);
  CopyOptions(skncToolbarItem, skncMenuItem);
  CopyOptions(skncToolbarItem, skncListItem);
  CopyOptions(skncToolbarItem, skncCheckBox);
  set(skncCheckBox, sknsNormal, {}, Part(0, C[22], C[22]));
  set(skncCheckBox, sknsDisabled, {}, Part(0, C[22], C[22]));
  // Runs after the check box has got its normal and disabled frames, so the radio button receives
  // them as well.
  CopyOptions(skncCheckBox, skncRadioButton);
  CopyOptions(skncToolbarItem, skncEditButton);
  set(skncEditButton, sknsNormal, Part(1, C[2], C[3]), Part(0, window, window));

  // SkinType 1 makes PaintSkinElement leave the corner pixels out. The first two colours form the
  // outer ring, the last two the inner one.
  const TSpTBXSkinPart buttonFrame = Part(1, C[18], C[18], C[19], C[20]);
  set(skncButton, sknsNormal, Part(1, C[2], C[3]), buttonFrame);
  set(skncButton, sknsDisabled, Part(1, C[2], C[3]), buttonFrame);
  set(skncButton, sknsHotTrack, Part(1, C[14], C[15]), buttonFrame);
  set(skncButton, sknsPushed, Part(1, C[12], C[13]), buttonFrame);
  set(skncButton, sknsChecked, Part(1, C[10], C[11]), buttonFrame);
  set(skncButton, sknsCheckedAndHotTrack, Part(1, SkinLighten(C[12], 15), C[13]), buttonFrame);

  set(skncEditFrame, sknsNormal, {}, Part(1, clNone, clNone, C[3], C[3]));
  set(skncEditFrame, sknsHotTrack, {}, Part(1, clNone, clNone, C[3], C[3]));
  set(skncEditFrame, sknsDisabled, {}, Part(1, clNone, clNone, shadow, shadow));
  set(skncTab, sknsHotTrack, Part(1, C[14], C[15]), Part(0, C[22], C[22]));
  set(skncTab, sknsCheckedAndHotTrack, Part(1, C[14], C[15]), Part(0, C[22], C[22]));
  set(skncTab, sknsChecked, Part(0, C[6]), Part(0, C[22], C[22]));
  set(skncProgressBar, sknsNormal, Part(0, C[6], 0xFFFFFF), Part(0, C[22], C[22]));
  set(skncProgressBar, sknsHotTrack, Part(0, C[0]), Part(0, C[22], C[22]));
  // The track bar takes the progress bar's entries, so those have to be complete by now.
  CopyOptions(skncProgressBar, skncTrackBar);
  set(skncTrackBarButton, sknsNormal, Part(0, C[0]), Part(0, C[22], C[22]));
  set(skncTrackBarButton, sknsPushed, Part(1, C[12], C[13]), Part(0, C[22], C[22]));
  set(skncHeader, sknsNormal, Part(1, C[2], C[3]), Part(0, C[19], C[20]));
  set(skncHeader, sknsHotTrack, Part(1, C[14], C[15]), Part(0, C[19], C[20]));

  // Text colours and the menu items' light top-left border come last.
  Entry(skncDockablePanelTitleBar, sknsNormal).TextColor = 0xFFFFFF;
  Entry(skncWindowTitleBar, sknsNormal).TextColor = FromQColor(pal.color(QPalette::Light));
  // This runs after the copies, so the toolbar item's text colours don't spread to list items,
  // check boxes or edit buttons; menu items get their own here.
  for (int s = 0; s < sknsStateCount; ++s) {
    const auto st = TSpTBXSkinStatesType(s);
    Entry(skncToolbarItem, st).TextColor = st == sknsDisabled ? 0xBFBFBF : 0x555555;
    Entry(skncMenuItem, st).TextColor = st == sknsDisabled ? 0x8D8D8D : 0x555555;
  }
  // These four states are the ones the CE_MenuBarItem code can choose; it never asks for a checked
  // one.
  Entry(skncMenuBarItem, sknsNormal).TextColor = 0xCDCDCD;
  Entry(skncMenuBarItem, sknsDisabled).TextColor = 0x8D8D8D;
  Entry(skncMenuBarItem, sknsHotTrack).TextColor = 0x555555;
  Entry(skncMenuBarItem, sknsPushed).TextColor = 0x555555;
  Entry(skncMenuItem, sknsNormal).Borders.Color1 = 0xFFFFFF;
  Entry(skncMenuItem, sknsDisabled).Borders.Color1 = 0xFFFFFF;
}

// Relies on the order of the component enum: those before skncMenuBarItem have just a normal
// state, the others accept every state. Moving a component in the enum changes this answer.
bool TKVX2010Skin::IsValidState(TSpTBXSkinComponentsType AComponent, TSpTBXSkinStatesType AState)
{
  return AState == sknsNormal || AComponent >= skncMenuBarItem;
}

// Gives clNone for a state the component does not have; the menu drawing code replaces that with
// 0x555555.
TColor TKVX2010Skin::GetTextColor(TSpTBXSkinComponentsType AComponent, TSpTBXSkinStatesType AState) const
{
  // The title bar's table entry is set for the normal state alone, so its hot and pushed text
  // colour is answered before the validity test.
  if (AComponent == skncDockablePanelTitleBar && (AState == sknsHotTrack || AState == sknsPushed))
    return 0xFFFFFF;
  if (IsValidState(AComponent, AState))
    return FOptions[AComponent][AState].TextColor;
  return clNone;
}

// Moves the caption into the tool tip and empties the window title. For a hooked panel the painter
// then draws the tool tip text, while the skin finds no title and adds none, so the caption
// appears once.
void TKVX2010Skin::UpdateDockableCaption(QWidget *AControl, const QString &ACaption)
{
  if (!AControl)
    return;
  AControl->setToolTip(ACaption);
  AControl->setWindowTitle(QString());
  AControl->update();
}

// The order of the tests is the priority: disabled beats everything, then checked, then pushed,
// then hot. A checked button held down therefore stays checked, and State_Selected counts as
// checked, which is how the current tab gets its look.
TSpTBXSkinStatesType TKVX2010Skin::StateOf(const QStyleOption *AOption)
{
  const QStyle::State s = AOption->state;
  if (!(s & QStyle::State_Enabled))
    return sknsDisabled;
  const bool hot = s & QStyle::State_MouseOver, checked = s & (QStyle::State_On | QStyle::State_Selected);
  if (checked)
    return hot ? sknsCheckedAndHotTrack : sknsChecked;
  if (s & QStyle::State_Sunken)
    return sknsPushed;
  return hot ? sknsHotTrack : sknsNormal;
}

// Paints one table entry into a rectangle: body first, then an outer and an inner frame.
// Separators and grips take the two body colours as a line and its shadow.
void TKVX2010Skin::PaintSkinElement(QPainter &APainter, const QRect &ARect, TSpTBXSkinComponentsType AComponent,
                                    TSpTBXSkinStatesType AState) const
{
  const TSpTBXSkinOptionEntry &e = FOptions[AComponent][AState];
  if (AComponent == skncSeparator || AComponent == skncToolbarGrip) {
    // A line and its light shadow beside it, across the longer side.
    const bool vertical = ARect.height() > ARect.width();
    const QPoint c = ARect.center();
    if (vertical) {
      // The line stops two pixels short of both ends: a separator 20 high gets a line of 16.
      GH::FillRectEx(APainter, QRect(c.x(), ARect.top() + 2, 1, ARect.height() - 4), e.Body.Color1);
      GH::FillRectEx(APainter, QRect(c.x() + 1, ARect.top() + 2, 1, ARect.height() - 4), e.Body.Color2);
    } else {
      GH::FillRectEx(APainter, QRect(ARect.left() + 2, c.y(), ARect.width() - 4, 1), e.Body.Color1);
      GH::FillRectEx(APainter, QRect(ARect.left() + 2, c.y() + 1, ARect.width() - 4, 1), e.Body.Color2);
    }
    return;
  }
  const bool framed = !e.Borders.IsEmpty();
  // A framed body is drawn one pixel in, leaving the outer ring to the first frame. The second
  // frame lies on the body's edge, so it has to be drawn after the body.
  PaintBody(APainter, framed ? ARect.adjusted(1, 1, -1, -1) : ARect, e.Body);
  if (framed) {
    const bool rounded = e.Borders.SkinType == 1;
    PaintFrame(APainter, ARect, e.Borders.Color1, e.Borders.Color2, rounded);
    PaintFrame(APainter, ARect.adjusted(1, 1, -1, -1), e.Borders.Color3, e.Borders.Color4, rounded);
  }
}

// Buttons pass their real state through StateOf. The bars, popups, separators and panels use
// sknsNormal, the one state FillOptions fills for them.
void TKVX2010Skin::drawPrimitive(PrimitiveElement AElement, const QStyleOption *AOption, QPainter *APainter,
                                 const QWidget *AWidget) const
{
  QPainter &p = *APainter;
  switch (AElement) {
  case PE_PanelMenuBar:
    PaintSkinElement(p, AOption->rect, skncMenuBar, sknsNormal);
    return;
  case PE_PanelMenu:
  case PE_FrameMenu:
    PaintSkinElement(p, AOption->rect, skncPopup, sknsNormal);
    return;
  case PE_PanelStatusBar:
    PaintSkinElement(p, AOption->rect, skncStatusBar, sknsNormal);
    return;
  case PE_IndicatorToolBarSeparator:
    PaintSkinElement(p, AOption->rect, skncSeparator, sknsNormal);
    return;
  case PE_IndicatorToolBarHandle:
    PaintSkinElement(p, AOption->rect, skncToolbarGrip, sknsNormal);
    return;
  case PE_PanelButtonTool:
    PaintSkinElement(p, AOption->rect, skncToolbarItem, StateOf(AOption));
    return;
  case PE_PanelButtonCommand:
    PaintSkinElement(p, AOption->rect, skncButton, StateOf(AOption));
    return;
  case PE_FrameDockWidget:
    PaintSkinElement(p, AOption->rect, skncDockablePanel, sknsNormal);
    return;
  default:
    QProxyStyle::drawPrimitive(AElement, AOption, APainter, AWidget);
  }
}

// Draws a menu row from back to front: gutter, item look, check mark or icon, text, shortcut,
// submenu arrow. A hooked menu can replace the item look and the check mark; the rest is drawn
// here either way.
void TKVX2010Skin::DrawMenuItem(const QStyleOption *AOption, QPainter *APainter, const QWidget *AWidget) const
{
  const auto *mi = qstyleoption_cast<const QStyleOptionMenuItem *>(AOption);
  if (!mi)
    return;
  QPainter &p = *APainter;
  const QRect r = mi->rect;
  if (mi->menuItemType == QStyleOptionMenuItem::Separator) {
    // The separator starts after the 22 pixels of the gutter, in line with the item texts.
    PaintSkinElement(p, QRect(r.left() + 22, r.top(), r.width() - 22, r.height()), skncSeparator, sknsNormal);
    return;
  }
  PaintSkinElement(p, QRect(r.left(), r.top(), 22, r.height()), skncGutter, sknsNormal);
  TSpTBXMenuItemInfo info = ItemInfoOf(AOption);
  // ItemInfoOf read hover and State_On; a menu tells its current row by State_Selected and its
  // check by the option's checked field, so both are replaced.
  info.HotTrack = mi->state & State_Selected;
  info.Checked = mi->checked;
  info.ItemChecked = mi->checked;
  info.RadioItem = mi->checkType == QStyleOptionMenuItem::Exclusive;
  // Makes DrawButtonItem treat the row as a gutter item with a 22 pixel gutter and draw the check
  // glyph itself.
  info.IsVertical = true;
  // StateOf would take the selected row for a checked one, so the state is worked out here from
  // the corrected flags.
  TSpTBXSkinStatesType state = !info.Enabled ? sknsDisabled
                               : info.Checked ? (info.HotTrack ? sknsCheckedAndHotTrack : sknsChecked)
                               : info.HotTrack ? sknsHotTrack
                                               : sknsNormal;
  info.State = state;
  bool paintDefault = true;
  if (TKVX2010Painter::IsHooked(AWidget))
    TKVX2010Painter::DrawButtonItem(AWidget, p, r, info, pstPrePaint, paintDefault);
  if (paintDefault) {
    PaintSkinElement(p, r, skncMenuItem, state);
    // Reached only when the painter did not draw the item; otherwise the mark would be drawn
    // twice.
    if (mi->checked) {
      QStyleOption check(*AOption);
      check.rect = QRect(r.left(), r.top(), 22, r.height());
      check.state |= State_On;
      QProxyStyle::drawPrimitive(PE_IndicatorMenuCheckMark, &check, APainter, AWidget);
    }
  }
  QString text = mi->text;
  QString shortcut;
  // Qt hands over label and shortcut in one string with a tab between: "Open\tCtrl+O" has the tab
  // at 4 and splits into "Open" and "Ctrl+O". The shortcut is taken first because truncate then
  // drops it from text.
  if (const int tab = text.indexOf(QLatin1Char('\t')); tab >= 0) {
    shortcut = text.mid(tab + 1);
    text.truncate(tab);
  }
  // The check mark and the icon share the gutter, so a checked item shows no icon.
  if (!mi->icon.isNull() && !mi->checked) {
    const QIcon::Mode mode = info.Enabled ? QIcon::Normal : QIcon::Disabled;
    // A 16 pixel icon at offset 3 leaves 3 pixels on either side of the 22 pixel gutter; in a row
    // 24 high it starts at (24 - 16) / 2 = 4.
    mi->icon.paint(&p, QRect(r.left() + 3, r.top() + (r.height() - 16) / 2, 16, 16), Qt::AlignCenter, mode);
  }
  const TColor tc = GetTextColor(skncMenuItem, state);
  p.save();
  p.setFont(mi->font);
  p.setPen(ToQColor(tc == clNone ? 0x555555 : tc));
  // Text begins 6 pixels after the gutter. The 18 pixels kept free on the right hold the submenu
  // arrow, which starts 14 pixels before the edge.
  const QRect textRect = r.adjusted(22 + 6, 0, -18, 0);
  p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, text);
  if (!shortcut.isEmpty())
    p.drawText(textRect, Qt::AlignRight | Qt::AlignVCenter, shortcut);
  p.restore();
  if (mi->menuItemType == QStyleOptionMenuItem::SubMenu) {
    QStyleOption arrow(*AOption);
    arrow.rect = QRect(r.right() - 14, r.top(), 10, r.height());
    arrow.palette.setColor(QPalette::ButtonText, ToQColor(tc == clNone ? 0x555555 : tc));
    QProxyStyle::drawPrimitive(PE_IndicatorArrowRight, &arrow, APainter, AWidget);
  }
}

// Handled cases return; a case whose option has an unexpected type breaks out instead and reaches
// the base style at the end.
void TKVX2010Skin::drawControl(ControlElement AElement, const QStyleOption *AOption, QPainter *APainter,
                               const QWidget *AWidget) const
{
  QPainter &p = *APainter;
  switch (AElement) {
  case CE_ToolBar: {
    // Starts as true so that a widget which is not hooked gets the table look; the handler may
    // change it.
    bool paintDefault = true;
    if (TKVX2010Painter::IsHooked(AWidget))
      TKVX2010Painter::DrawToolbarBackground(AWidget, p, AOption->rect, pstPrePaint, paintDefault);
    if (paintDefault)
      PaintSkinElement(p, AOption->rect, skncToolbar, sknsNormal);
    return;
  }
  case CE_MenuBarEmptyArea:
    PaintSkinElement(p, AOption->rect, skncMenuBar, sknsNormal);
    return;
  case CE_MenuBarItem: {
    const auto *mi = qstyleoption_cast<const QStyleOptionMenuItem *>(AOption);
    if (!mi)
      break;
    // The bar's background goes under the item first, because an item look may leave some or all
    // of the rectangle unpainted.
    PaintSkinElement(p, mi->rect, skncMenuBar, sknsNormal);
    TSpTBXMenuItemInfo info = ItemInfoOf(AOption);
    info.HotTrack = mi->state & State_Selected;
    info.IsOnMenuBar = true;
    // Pushed is tested before hot, so an item that is both shows the pushed look. A menu bar item
    // has no checked state.
    const TSpTBXSkinStatesType state = !info.Enabled ? sknsDisabled
                                       : info.Pushed ? sknsPushed
                                       : info.HotTrack ? sknsHotTrack
                                                       : sknsNormal;
    info.State = state;
    bool paintDefault = true;
    if (TKVX2010Painter::IsHooked(AWidget))
      TKVX2010Painter::DrawButtonItem(AWidget, p, mi->rect, info, pstPrePaint, paintDefault);
    if (paintDefault)
      PaintSkinElement(p, mi->rect, skncMenuBarItem, state);
    const TColor tc = GetTextColor(skncMenuBarItem, state);
    p.save();
    p.setPen(ToQColor(tc == clNone ? 0x555555 : tc));
    p.setFont(mi->font);
    p.drawText(mi->rect, Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextSingleLine, mi->text);
    p.restore();
    return;
  }
  case CE_MenuItem:
    DrawMenuItem(AOption, APainter, AWidget);
    return;
  case CE_DockWidgetTitle: {
    const auto *dw = qstyleoption_cast<const QStyleOptionDockWidget *>(AOption);
    if (!dw)
      break;
    bool paintDefault = true;
    if (TKVX2010Painter::IsHooked(AWidget))
      TKVX2010Painter::DrawDockablePanel(AWidget, p, dw->rect, pstPrePaint, paintDefault);
    if (paintDefault)
      PaintSkinElement(p, dw->rect, skncDockablePanelTitleBar, sknsNormal);
    // Drawn over either background, the painter's or the table's. The 16 pixels kept free on the
    // right match the margin the painter uses for its own caption text.
    if (!dw->title.isEmpty()) {
      p.save();
      p.setPen(ToQColor(GetTextColor(skncDockablePanelTitleBar, sknsNormal)));
      const QRect tr = dw->rect.adjusted(4, 0, -16, 0);
      p.drawText(tr, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                 p.fontMetrics().elidedText(dw->title, Qt::ElideRight, tr.width()));
      p.restore();
    }
    return;
  }
  case CE_Splitter:
    PaintSkinElement(p, AOption->rect, skncSplitter, sknsNormal);
    return;
  case CE_PushButtonBevel:
    PaintSkinElement(p, AOption->rect, skncButton, StateOf(AOption));
    return;
  case CE_HeaderSection: {
    // Hover and press both give the hot look, and only when enabled; the table has no pushed entry
    // for headers.
    const TSpTBXSkinStatesType st =
        AOption->state & (State_MouseOver | State_Sunken) && AOption->state & State_Enabled ? sknsHotTrack : sknsNormal;
    PaintSkinElement(p, AOption->rect, skncHeader, st);
    return;
  }
  case CE_TabBarTabShape:
    // The background goes first because FillOptions sets no entry for a tab in its normal state,
    // so the background is what an unselected tab shows.
    PaintSkinElement(p, AOption->rect, skncTabBackground, sknsNormal);
    PaintSkinElement(p, AOption->rect, skncTab, StateOf(AOption));
    return;
  case CE_ProgressBarGroove:
    PaintSkinElement(p, AOption->rect, skncProgressBar, sknsNormal);
    return;
  default:
    break;
  }
  QProxyStyle::drawControl(AElement, AOption, APainter, AWidget);
}

// Draws a hooked tool button: the painter's look or the table's, then label, menu arrow and focus
// frame on top. It relies on drawComplexControl having checked both the hook mark and the option
// type, so neither is tested again.
void TKVX2010Skin::DrawToolButton(const QStyleOptionComplex *AOption, QPainter *APainter, const QWidget *AWidget) const
{
  const auto *tb = qstyleoption_cast<const QStyleOptionToolButton *>(AOption);
  QPainter &p = *APainter;
  TSpTBXMenuItemInfo info = ItemInfoOf(AOption);
  info.HotTrack = info.Enabled && (tb->state & State_MouseOver);
  info.Pushed = tb->state & State_Sunken;
  const bool split = tb->subControls & SC_ToolButtonMenu;
  const QRect button = split ? subControlRect(CC_ToolButton, tb, SC_ToolButton, AWidget) : tb->rect;
  if (split) {
    info.IsSplit = true;
    info.HasArrow = true;
    info.ComboPart = cpSplitRight;
    info.ComboRect = subControlRect(CC_ToolButton, tb, SC_ToolButtonMenu, AWidget);
    // The press is assigned to one part. When the menu part is held, ComboState becomes pushed and
    // Pushed false; when the main part is held, ComboState stays normal and Pushed true.
    // ComboState has to be set first, since the next line changes the flag it reads.
    info.ComboState = tb->activeSubControls & SC_ToolButtonMenu && info.Pushed ? sknsPushed : sknsNormal;
    info.Pushed = info.Pushed && !(tb->activeSubControls & SC_ToolButtonMenu);
  }
  bool paintDefault = true;
  // A split button hands over its whole rectangle, so the main look runs beneath the menu part and
  // the painter draws that part over it.
  TKVX2010Painter::DrawButtonItem(AWidget, p, split ? tb->rect : button, info, pstPrePaint, paintDefault);
  if (paintDefault)
    PaintSkinElement(p, button, skncToolbarItem, info.State);
  QStyleOptionToolButton label(*tb);
  label.rect = button.adjusted(2, 2, -2, -2);
  const TColor tc = GetTextColor(skncToolbarItem, info.State);
  // Both palette roles are set so that the label takes the table's text colour whichever of the
  // two the label drawing reads.
  label.palette.setColor(QPalette::ButtonText, ToQColor(tc));
  label.palette.setColor(QPalette::WindowText, ToQColor(tc));
  if (info.Pushed) {
    // Moves the label by the style's press offset, when the main part and not the menu part is
    // held.
    label.rect.translate(pixelMetric(PM_ButtonShiftHorizontal, tb, AWidget), pixelMetric(PM_ButtonShiftVertical, tb, AWidget));
  }
  drawControl(CE_ToolButtonLabel, &label, APainter, AWidget);
  // A button with a menu but no separate menu part gets a small arrow of 5 x 5 pixels near its
  // bottom right corner instead.
  if (!split && tb->features & QStyleOptionToolButton::HasMenu) {
    QStyleOptionToolButton arrow(*tb);
    arrow.rect = QRect(tb->rect.right() - 6, tb->rect.bottom() - 6, 5, 5);
    drawPrimitive(PE_IndicatorArrowDown, &arrow, APainter, AWidget);
  }
  if (tb->state & State_HasFocus) {
    QStyleOptionFocusRect fr;
    // Takes over the common fields such as state and palette from the button. It also overwrites
    // the rectangle, so the inset one is set afterwards.
    fr.QStyleOption::operator=(*tb);
    fr.rect = tb->rect.adjusted(3, 3, -3, -3);
    drawPrimitive(PE_FrameFocusRect, &fr, APainter, AWidget);
  }
}

// A tool button that is not hooked goes to Fusion, whose panel drawing comes back through the
// proxy to drawPrimitive and so still gets the table's toolbar item look.
void TKVX2010Skin::drawComplexControl(ComplexControl AControl, const QStyleOptionComplex *AOption,
                                      QPainter *APainter, const QWidget *AWidget) const
{
  if (AControl == CC_ToolButton && TKVX2010Painter::IsHooked(AWidget) &&
      qstyleoption_cast<const QStyleOptionToolButton *>(AOption)) {
    DrawToolButton(AOption, APainter, AWidget);
    return;
  }
  QProxyStyle::drawComplexControl(AControl, AOption, APainter, AWidget);
}

} // namespace tavrin
