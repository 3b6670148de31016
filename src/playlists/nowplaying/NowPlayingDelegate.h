#pragma once

// Paints the play-queue rows over the list painter: the active entry's background, the row colours (alternating
// when the session says so), missing files in the offline colour (in italics when the style says so), the rating
// and popularity pictures.

#include "ui/look/QWJGraphicHelper.h"

#include <QStyledItemDelegate>

namespace tavrin {

struct TNowPlayingLook
{
  TColor EvenRows = 0xFFFFFF, OddRows = 0xFAFAFA, Text = 0x000000, OfflineText = 0x808080;
  bool AltRowColoring = false;
  bool ItalicizeOffline = false;

  // The colours and italics from the style manager, the alternation from the session.
  static TNowPlayingLook FromSettings();
  // The background of an unselected row at a position: with alternation rows 0, 2, ... take the odd rows'
  // colour and rows 1, 3, ... the even rows' colour; without it every row takes the even rows' colour.
  TColor RowColour(int ARow) const;
};

class TNowPlayingDelegate : public QStyledItemDelegate
{
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void SetLook(const TNowPlayingLook &ALook) { FLook = ALook; }
  const TNowPlayingLook &Look() const { return FLook; }
  // The picture of a stored rating or popularity (0, 25, 51, ..., 255); -1 for any other value.
  static int PictureOf(int AStored);

  void paint(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override;

private:
  TNowPlayingLook FLook;
};

} // namespace tavrin
