#pragma once

// Owner drawing of the skinned toolbar items, side-panel caption bars and toolbar backgrounds. Each handler
// paints only before the library's own painting and says through PaintDefault whether that still runs.
// TQWJStyleManager::ApplySpTBXStyles hooks the widgets; the skin calls these for hooked ones.

#include "ui/look/KVX2010Skin.h"

#include <QRect>

class QPainter;
class QWidget;

namespace tavrin {

enum TSpTBXPaintStage { pstPrePaint, pstPostPaint };
enum TSpTBXComboPart { cpNone, cpCombo, cpSplitLeft, cpSplitRight };

// What the toolbar library tells an item's drawing handler.
struct TSpTBXMenuItemInfo
{
  bool Enabled = true;
  bool HotTrack = false;
  bool Pushed = false;
  bool Checked = false;
  bool HasArrow = false;
  bool IsOnMenuBar = false;
  bool IsSplit = false;
  bool IsSunkenCaption = false;
  bool IsVertical = false;
  int GutterSize = 0;
  TSpTBXComboPart ComboPart = cpNone;
  QRect ComboRect;
  TSpTBXSkinStatesType ComboState = sknsNormal;
  TSpTBXSkinStatesType State = sknsNormal;
  // The item's own check flag and kind (the check or radio glyph of a menu item).
  bool ItemChecked = false;
  bool RadioItem = false;
};

class TKVX2010Painter
{
public:
  TKVX2010Painter() = delete;

  // Hot, pushed and checked items: warm gradients with rounded frames.
  static void DrawButtonItem(const QWidget *Sender, QPainter &ACanvas, const QRect &ARect,
                             const TSpTBXMenuItemInfo &ItemInfo, TSpTBXPaintStage PaintStage, bool &PaintDefault);
  // The caption bar of a side panel, by the panel's "Tag" property (1 to 6).
  static void DrawDockablePanel(const QWidget *Sender, QPainter &ACanvas, const QRect &ARect,
                                TSpTBXPaintStage PaintStage, bool &PaintDefault);
  // A toolbar's background, by the toolbar's "Tag" property.
  static void DrawToolbarBackground(const QWidget *Sender, QPainter &ACanvas, const QRect &ARect,
                                    TSpTBXPaintStage PaintStage, bool &PaintDefault);

  // The dynamic property through which ApplySpTBXStyles marks a widget whose drawing goes through the painter.
  static const char *HookProperty() { return "KVX2010Painter"; }
  static bool IsHooked(const QWidget *AWidget);
  static int TagOf(const QWidget *AWidget);
};

} // namespace tavrin
