#pragma once

// Draws the artist browser's rows: artist tiles (the picture, a ready thumbnail or the empty artist while it is
// on its way; person or group and favourite icons, the rating, and the name in bold over the country, formed,
// disbanded, tracks, sort-order and URL lines the picture size has room for), group rows and sub-group rows with
// their counts, and album rows.
//
//   TArtistItemDelegate delegate(dataModule.Thumbnails());
//   delegate.SetPictureSize(96);
//   tree.setItemDelegate(&delegate);

#include "core/helpers/DateClass.h"

#include <QImage>
#include <QStyledItemDelegate>

namespace tavrin {

class TArtistDBItem;
class TThumbnailLoader;

// The texts of one tile, line by line, as the tile shows them at its size.
struct TArtistTileLine
{
  QString Label;  // empty: the name line
  QString Value;
};

class TArtistItemDelegate : public QStyledItemDelegate
{
  Q_OBJECT

public:
  explicit TArtistItemDelegate(TThumbnailLoader &ALoader, QObject *AParent = nullptr);

  // 32, 64, 96 or 128.
  void SetPictureSize(int ASize);
  int PictureSize() const { return FPicSize; }
  // The sub-grouping kind of the template (icons and the no-release-type caption of sub-group rows).
  void SetSubGrouping(int AKind) { FSubGrouping = AKind; }

  // The hover command codes of the icons over the tile under the pointer (1 Enqueue and Play, 2 Enqueue Next,
  // 3 Enqueue Last, 4 Add/Update picture, 5 View original, 6 picture download, 7 to 11 the tag and file tools).
  void SetHoverCommands(const QList<int> &ACodes) { FHoverCommands = ACodes; }
  // The squares of the hover icons of a tile's content rectangle (two at 32 pixels, else four).
  static QList<QRect> HoverIconRects(const QRect &AContent, int APicSize);
  // The icon of a hover command; nullptr for a code without one.
  static const QImage *HoverIcon(int ACode);

  void paint(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override;
  bool editorEvent(QEvent *AEvent, QAbstractItemModel *AModel, const QStyleOptionViewItem &AOption,
                   const QModelIndex &AIndex) override;
  QSize sizeHint(const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override;

  // The lines of a tile at a picture size, the name line first.
  static QList<TArtistTileLine> TileLines(const TArtistDBItem &AItem, int APicSize, const TDateClass &ADates);
  // A formed or disbanded value as a tile shows it: the year with its MMDD date in the date format, else the
  // year, else "-".
  static QString TileYear(int AYear, const QString &AMMDD, const TDateClass &ADates);
  // The small icon of a sub-grouping kind's rows (not release type); -1 for none.
  static int SubGroupIcon(int AKind);
  // The caption a group, sub-group or album row shows.
  static QString RowCaption(const QString &ACaption, bool AReleaseTypeSubGroup);

Q_SIGNALS:
  // A hover icon was clicked on the artist's tile.
  void HoverCommand(int ACode, const QModelIndex &AIndex);

private:
  void PaintTile(QPainter &APainter, const QStyleOptionViewItem &AOption, const QRect &AContent,
                 const TArtistDBItem &AItem) const;

  TThumbnailLoader &FLoader;
  int FPicSize = 96;
  int FSubGrouping = 0;
  QList<int> FHoverCommands;
  QImage FEmptyArtist;
  TDateClass FDates;
};

} // namespace tavrin
