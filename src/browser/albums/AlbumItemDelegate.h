#pragma once

// Draws the album browser's rows: group headers with their album count, and album items composed of the cover
// (a ready thumbnail, or the empty album while it is on its way), the title in bold and the template's field
// lines for the picture size (32: one line, 64: four, 96: five, 128: seven), the disc count, the lent-out and
// favourite marks and the rating.

#include "database/browse/BrowseTemplateSQL.h"

#include <QImage>
#include <QStyledItemDelegate>

namespace tavrin {

class TThumbnailLoader;

class TAlbumItemDelegate : public QStyledItemDelegate
{
  Q_OBJECT

public:
  TAlbumItemDelegate(TThumbnailLoader &ALoader, QObject *AParent = nullptr);

  // 32, 64, 96 or 128.
  void SetPictureSize(int ASize);
  int PictureSize() const { return FPicSize; }
  void SetTemplate(const TAlbumBrowserTemplateRecord &ARecord) { FTemplate = ARecord; }

  void paint(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override;
  QSize sizeHint(const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override;

  // The tops of the field lines 2 to 8 at a picture size (the lines drawn, in order).
  static QList<int> FieldLineTops(int APicSize);

  // The hover commands (the setting's numbers, at most four used): their icons drawn over the picture of the album
  // under the pointer, from 64 pixels on.
  void SetHoverCommands(const QList<int> &ACommands) { FHoverCommands = ACommands; }
  const QList<int> &HoverCommands() const { return FHoverCommands; }
  // The squares of the four hover icons of an album row's content rectangle: 16 x 16, 17 pixels apart, over the
  // picture's lower edge (none below 64 pixels).
  static QList<QRect> HoverIconRects(const QRect &AContent, int APicSize);
  // The hover command under APoint of an album row (AOption: the view's option with the row's rectangle);
  // ahcUndefined for none, a group row or a picture size below 64.
  int HoverCommandAt(const QStyleOptionViewItem &AOption, const QModelIndex &AIndex, const QPoint &APoint) const;

private:
  void PaintHoverIcons(QPainter &APainter, const QRect &AContent) const;

  TThumbnailLoader &FLoader;
  QList<int> FHoverCommands;
  int FPicSize = 96;
  QImage FEmptyAlbum;
  TAlbumBrowserTemplateRecord FTemplate = TAlbumBrowserTemplateRecord::Defaults();
};

} // namespace tavrin
