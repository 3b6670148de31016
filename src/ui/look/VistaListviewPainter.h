#pragma once

// Hot and selected list rows as a soft gradient in a box with rounded ends across the row's cells, and flat
// owner-drawn column headers. Row and header colours are tables, one row per paint mode.

#include "ui/look/QWJGraphicHelper.h"

#include <QHeaderView>

class QAbstractItemView;
class QModelIndex;

namespace tavrin {

// Paint mode: bit 0 hot, bit 1 selected.
enum TRowPaintMode { pmNone = 0, pmHot = 1, pmSelected = 2, pmHotSelected = 3 };

struct TRowColours
{
  TColor Outer, Inner, Corner, GradientTop, GradientBottom;
};

class TVistaListviewPainter
{
public:
  static int GetPaintMode(bool ASelected, bool AHot) { return (ASelected ? 2 : 0) | (AHot ? 1 : 0); }
  static int GetPaintMode(const QAbstractItemView *ATree, const QModelIndex &ANode, const QModelIndex &AHotNode);
  static TColor GetTextColor(TColor ATextColor) { return ATextColor; }
  static TColor GetBorderColor() { return 0xFCF2DA; }
  static TColor GetElementColor(int AMode, int AElement);
  static void DrawVSTListItem(QPainter &ACanvas, const QRect &ARect, int AMode, bool AIsFirst, bool AIsLast,
                              bool AAqua, bool AUseDark = false, bool AForceThemes = false);
  static void DrawAPItem(QPainter &ACanvas, const QRect &ARect, int AMode, bool AIsFirst, bool AIsLast,
                         bool ASelected, bool AUseDark);
  static void DrawSelectedItem(QPainter &ACanvas, const QRect &ARect, int AMode, bool AIsFirst, bool AIsLast,
                               bool ASelected, bool AUseDark);
  // The playlist colours darkened once, each channel times 0.95 truncated.
  static TColor DarkenColor(TColor c);
  static const TRowColours &PlaylistColours(int AMode, bool ADark);

private:
  static void DrawBox(QPainter &p, const QRect &r, const TRowColours &c, bool first, bool last, bool aqua);
};

// Header columns: white-to-grey gradient, a darker one on the sorted column, a two-pixel separator.
class TVSTHeaderPainter
{
public:
  static TVSTHeaderPainter &Instance();
  // Makes a header draw its sections through this painter (the header's font and height as the lists use).
  void PrepareColumns(QHeaderView *AHeader);
  // One column's background: sorted or not, over the column's paint rectangle.
  void AdvancedHeaderDraw(QPainter &ACanvas, const QRect &ARect, bool ASorted);
  void PaintThumbnailColumn(QPainter &ACanvas, const QRect &ARect, bool ASortColumn, bool ASeparator);
  static void PaintGradient(QPainter &ACanvas, const QRect &ARect, TColor Color1, TColor Color2);
};

// A header view that paints its section backgrounds through TVSTHeaderPainter; text and sort arrows stay Qt's.
class TPaintedHeaderView : public QHeaderView
{
public:
  explicit TPaintedHeaderView(Qt::Orientation o, QWidget *parent = nullptr) : QHeaderView(o, parent) {}

protected:
  void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
};

} // namespace tavrin
