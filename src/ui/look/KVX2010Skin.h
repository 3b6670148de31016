#pragma once

// The program's look for toolbars, menus, docking panels and their items ("Tavrin 2010"): a style over Fusion
// whose 23 colours come from the application palette and fill one option table per component and state, which
// the drawing reads. Widgets get it through TQWJStyleManager::ApplySpTBXStyles. User-interface thread only.

#include "ui/look/QWJGraphicHelper.h"

#include <QProxyStyle>

#include <array>

class QPalette;

namespace tavrin {

// The toolbar library's components and states, as the option table names them.
enum TSpTBXSkinComponentsType {
  skncDock,
  skncDockablePanel,
  skncDockablePanelTitleBar,
  skncGutter,
  skncMenuBar,
  skncOpenToolbarItem,
  skncPanel,
  skncPopup,
  skncSeparator,
  skncSplitter,
  skncStatusBar,
  skncStatusBarGrip,
  skncTabBackground,
  skncTabToolbar,
  skncToolbar,
  skncToolbarGrip,
  skncWindow,
  skncWindowTitleBar,
  // Components with all six states from here on.
  skncMenuBarItem,
  skncMenuItem,
  skncToolbarItem,
  skncButton,
  skncCheckBox,
  skncEditButton,
  skncEditFrame,
  skncHeader,
  skncLabel,
  skncListItem,
  skncProgressBar,
  skncRadioButton,
  skncTab,
  skncTrackBar,
  skncTrackBarButton,
  skncComponentCount
};

enum TSpTBXSkinStatesType {
  sknsNormal,
  sknsDisabled,
  sknsHotTrack,
  sknsPushed,
  sknsChecked,
  sknsCheckedAndHotTrack,
  sknsStateCount
};

// One fill: kind 0 solid (first colour), 1 vertical gradient (first colour on top), 2 horizontal gradient (first
// colour on the left). For borders: kind 1 rounds the corners, 0 and 2 are square; the first colour draws the
// top and left lines, the second the bottom and right ones, the third and fourth an inner frame the same way.
struct TSpTBXSkinPart
{
  int SkinType = 0;
  TColor Color1 = clNone, Color2 = clNone, Color3 = clNone, Color4 = clNone;
  bool IsEmpty() const { return Color1 == clNone && Color2 == clNone && Color3 == clNone && Color4 == clNone; }
  bool operator==(const TSpTBXSkinPart &) const = default;
};

struct TSpTBXSkinOptionEntry
{
  TSpTBXSkinPart Body;
  TSpTBXSkinPart Borders;
  TColor TextColor = clNone;
};

class TKVX2010Skin : public QProxyStyle
{
  Q_OBJECT

public:
  // The one skin of the process (made on first use, owned by the application object).
  static TKVX2010Skin *Instance();
  static QString SkinName() { return QStringLiteral("Tavrin 2010"); }

  TKVX2010Skin();

  // The palette from the application palette, then the option table.
  virtual void FillOptions();
  virtual void ComputeSkinColors(const QPalette &APalette);
  TColor GetTextColor(TSpTBXSkinComponentsType AComponent, TSpTBXSkinStatesType AState) const;
  static bool IsValidState(TSpTBXSkinComponentsType AComponent, TSpTBXSkinStatesType AState);

  // Shows ACaption on a side panel through its hint (tool tip) and empties its title; the title bar repaints.
  static void UpdateDockableCaption(QWidget *AControl, const QString &ACaption);

  TColor Color(int AIndex) const { return FColors.at(size_t(AIndex)); }
  const TSpTBXSkinOptionEntry &Options(TSpTBXSkinComponentsType AComponent, TSpTBXSkinStatesType AState) const
  {
    return FOptions[AComponent][AState];
  }
  // Paints the body and borders of one table entry into ARect.
  void PaintSkinElement(QPainter &APainter, const QRect &ARect, TSpTBXSkinComponentsType AComponent,
                        TSpTBXSkinStatesType AState) const;
  // The table's state for a style option: disabled, checked (and hot), pushed, hot or normal.
  static TSpTBXSkinStatesType StateOf(const QStyleOption *AOption);

  void drawPrimitive(PrimitiveElement AElement, const QStyleOption *AOption, QPainter *APainter,
                     const QWidget *AWidget = nullptr) const override;
  void drawControl(ControlElement AElement, const QStyleOption *AOption, QPainter *APainter,
                   const QWidget *AWidget = nullptr) const override;
  void drawComplexControl(ComplexControl AControl, const QStyleOptionComplex *AOption, QPainter *APainter,
                          const QWidget *AWidget = nullptr) const override;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  TSpTBXSkinOptionEntry &Entry(TSpTBXSkinComponentsType c, TSpTBXSkinStatesType s) { return FOptions[c][s]; }
  void CopyOptions(TSpTBXSkinComponentsType AFrom, TSpTBXSkinComponentsType ATo);
  void DrawMenuItem(const QStyleOption *AOption, QPainter *APainter, const QWidget *AWidget) const;
  void DrawToolButton(const QStyleOptionComplex *AOption, QPainter *APainter, const QWidget *AWidget) const;

  std::array<TColor, 23> FColors{};
  TSpTBXSkinOptionEntry FOptions[skncComponentCount][sknsStateCount];
};

} // namespace tavrin
