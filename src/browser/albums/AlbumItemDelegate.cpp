/*
 * Paints the rows of the album tree and finds the hover command under a point. The picture size
 * drives the layout: row height, number of field lines, place of the stars and whether hover icons
 * exist. paint draws the background, then either a group caption or the album's cover, marks,
 * title and field lines, with the hover icons last. Painting and hit testing share HoverIconRects,
 * so changes to the icon layout belong there. After SetPictureSize or SetTemplate the view needs a
 * new layout or repaint, which this class does not request.
 */
#include "browser/albums/AlbumItemDelegate.h"

#include "browser/albums/AlbumTreeModel.h"
#include "browser/frame/BrowserItemPainting.h"
#include "core/global/Z9DataTypes.h"
#include "core/helpers/QWJClassHelper.h"
#include "ui/look/QWJGraphicHelper.h"
#include "ui/pictures/TavrinImageCacheController.h"

#include <QApplication>
#include <QPainter>

namespace tavrin {

TAlbumItemDelegate::TAlbumItemDelegate(TThumbnailLoader &ALoader, QObject *AParent)
    : QStyledItemDelegate(AParent), FLoader(ALoader)
{
  SetPictureSize(96);
}

void TAlbumItemDelegate::SetPictureSize(int ASize)
{
  // Any other size falls back to 96, so the rest of the class can rely on these four values.
  FPicSize = ASize == 32 || ASize == 64 || ASize == 128 ? ASize : 96;
  const QImage empty = TQWJGraphicHelper::LoadPNGResource(QStringLiteral("IDI_EMPTYALBUM"));
  // Scaled once per size change, so that paint can draw it directly. Without the resource a grey
  // square takes its place.
  FEmptyAlbum = empty.isNull() ? QImage(FPicSize, FPicSize, QImage::Format_RGB32)
                               : empty.scaled(FPicSize, FPicSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  if (empty.isNull())
    FEmptyAlbum.fill(QColor(0xd8, 0xd8, 0xd8));
}

QList<int> TAlbumItemDelegate::FieldLineTops(int APicSize)
{
  // Offsets from the top of the row's content, 13 pixels apart. There may be at most seven,
  // because paint uses their indexes on its array of seven fields.
  QList<int> tops{18};
  if (APicSize > 32)
    tops << 31 << 44 << 57;
  if (APicSize >= 96)
    tops << 70;
  if (APicSize == 128)
    tops << 83 << 96;
  return tops;
}

QList<QRect> TAlbumItemDelegate::HoverIconRects(const QRect &AContent, int APicSize)
{
  QList<QRect> rects;
  if (APicSize < 64)
    return rects;
  // Four icons at a step of 17 span 3 * 17 + 16 = 67 pixels. The extra offset centres them: (128 -
  // 67) / 2 gives 30 and (96 - 67) / 2 gives 14, while at 64 they fill the width and start at the
  // picture's edge.
  const int left = AContent.left() + 4 + (APicSize == 128 ? 30 : APicSize == 96 ? 14 : 0);
  // The picture begins 4 pixels below the content's top, so the 16-pixel icons end 2 pixels above
  // its lower edge.
  const int top = AContent.top() + 4 + APicSize - 18;
  for (int i = 0; i < 4; ++i)
    rects << QRect(left + 17 * i, top, 16, 16);
  return rects;
}

int TAlbumItemDelegate::HoverCommandAt(const QStyleOptionViewItem &AOption, const QModelIndex &AIndex,
                                       const QPoint &APoint) const
{
  if (FPicSize < 64 || AIndex.data(TAlbumTreeModel::KindRole).toInt() != TAlbumTreeModel::kAlbum)
    return ahcUndefined;
  QStyleOptionViewItem option = AOption;
  initStyleOption(&option, AIndex);
  const QList<QRect> rects = HoverIconRects(BrowserItemContentRect(option), FPicSize);
  for (int i = 0; i < rects.size(); ++i)
    if (rects[i].contains(APoint)) {
      // The setting may hold fewer than four commands; value() then gives ahcUndefined instead of
      // reading past the end.
      const int command = FHoverCommands.value(i, ahcUndefined);
      return command > ahcUndefined && command <= ahcMPEGAnalyzer ? command : ahcUndefined;
    }
  return ahcUndefined;
}

void TAlbumItemDelegate::PaintHoverIcons(QPainter &APainter, const QRect &AContent) const
{
  const QList<QRect> rects = HoverIconRects(AContent, FPicSize);
  // A command without an icon leaves its square blank and the following icons keep their places,
  // in step with HoverCommandAt.
  for (int i = 0; i < rects.size() && i < FHoverCommands.size(); ++i)
    if (const QImage *icon = HoverCommandIcon(FHoverCommands[i]))
      APainter.drawImage(rects[i].topLeft(), *icon);
}

QSize TAlbumItemDelegate::sizeHint(const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const
{
  if (AIndex.data(TAlbumTreeModel::KindRole).toInt() == TAlbumTreeModel::kGroup)
    return QSize(AOption.rect.width(), qMax(22, AOption.fontMetrics.height() + 8));
  // Leaves 4 pixels above and below the picture: size 96 gives a row of 104.
  return QSize(AOption.rect.width(), FPicSize + 8);
}

void TAlbumItemDelegate::paint(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const
{
  QStyleOptionViewItem option = AOption;
  initStyleOption(&option, AIndex);
  const QRect content = PaintBrowserItemBackground(*APainter, option);
  if (AIndex.data(TAlbumTreeModel::KindRole).toInt() == TAlbumTreeModel::kGroup) {
    PaintCaptionWithCount(*APainter, option, content.adjusted(4, 0, -4, 0), AIndex.data(Qt::DisplayRole).toString(),
                          AIndex.data(TAlbumTreeModel::GroupCountRole).toInt());
    return;
  }
  const bool selected = option.state & QStyle::State_Selected;
  const QColor textColour = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
  APainter->save();
  APainter->setPen(textColour);
  QFont font = option.font;

  // The index must come from TAlbumTreeModel itself. Through a proxy model the cast gives null and
  // just the row's background is drawn.
  const auto *model = qobject_cast<const TAlbumTreeModel *>(AIndex.model());
  const TDBAlbumItem *item = model ? model->Item(AIndex) : nullptr;
  if (!item) {
    // Balances the save above; without it the painter's state would leak into the next row.
    APainter->restore();
    return;
  }
  const int p = FPicSize;
  const QPoint origin = content.topLeft();
  // The cover: ready or the empty album (asked for meanwhile).
  const QImage *thumb = FLoader.Thumbnail(item->AlbumID, p);
  const QImage &picture = thumb ? *thumb : FEmptyAlbum;
  // Centres a cover that is not square within its p x p field: a 96 x 48 picture at size 96 is
  // drawn 28 pixels below the content's top.
  const QPoint pictureAt = origin + QPoint((p - picture.width()) / 2, 4 + (p - picture.height()) / 2);
  if (option.state & QStyle::State_MouseOver) {
    // The cover alone is faded under the pointer; the opacity goes back to 1 before the marks and
    // texts are drawn.
    APainter->setOpacity(0.8);
    APainter->drawImage(pictureAt, picture);
    APainter->setOpacity(1.0);
  } else {
    APainter->drawImage(pictureAt, picture);
  }

  // The free right edge of the row. Discs, heart and, at size 64, stars are placed from it
  // leftwards in this order, each taking its width off, so reordering the blocks moves the marks.
  int right = content.right() - 4;
  // Discs of a multi-CD album, 9 pixels apart, top right.
  if (item->TotalCDs > 1) {
    APainter->setBrush(Qt::NoBrush);
    // At most ten circles. Three discs start 12, 21 and 30 pixels left of the edge, and 14 + 27 =
    // 41 pixels are then taken off.
    for (int i = 0; i < qMin(item->TotalCDs, 10); ++i)
      APainter->drawEllipse(QRect(right - 12 - 9 * i, origin.y() + 4, 10, 10));
    right -= 14 + 9 * qMin(item->TotalCDs, 10);
  }
  const QFontMetrics metrics(font);
  if (item->IsFavourite) {
    APainter->drawText(QRect(right - 14, origin.y() + 2, 14, metrics.height()), Qt::AlignCenter, QStringLiteral("\u2665"));
    right -= 16;
  }
  // The rating, from 64 pixels: stars on the 1..10 scale in halves.
  const int rating = item->AverageRating ? TQWJClassHelper::DownsizeRating(item->AverageRating) : 0;
  // Limits the title only. At 64 pixels the stars share the title's line and shorten it; at 96 and
  // 128 they stand at the bottom of the row and the title keeps the full width. At 32 no stars are
  // drawn.
  int textRight = right;
  if (rating > 0 && p >= 64) {
    const QString stars = RatingStarsText(rating);
    const int width = metrics.horizontalAdvance(stars);
    if (p == 64) {
      APainter->drawText(QRect(right - width, origin.y() + 2, width, metrics.height()), Qt::AlignRight, stars);
      textRight = right - width - 4;
    } else {
      APainter->drawText(QRect(origin.x() + p + 16, option.rect.bottom() - 18, width, metrics.height()), Qt::AlignLeft,
                         stars);
    }
  }
  // Drawn after the cover, so that the arrow lies on top of its lower left corner.
  if (!item->LendOutTo.isEmpty())
    APainter->drawText(QRect(origin.x(), option.rect.bottom() - 18, 20, metrics.height()), Qt::AlignLeft,
                       QStringLiteral("\u21e8"));

  // Title in bold, then the field lines for the size.
  QFont bold = font;
  bold.setBold(true);
  APainter->setFont(bold);
  DrawElidedLine(*APainter, QRect(origin.x() + p + 10, origin.y() + 4, textRight - origin.x() - p - 10, metrics.height() + 2),
             item->GetFieldValueByType(FTemplate.Field1));
  APainter->setFont(font);
  // In the order of FieldLineTops: entry i is drawn at tops[i], and smaller pictures leave out the
  // last fields.
  const TAlbumBrowserVisualField fields[] = {FTemplate.Field2, FTemplate.Field3, FTemplate.Field4,
                                             FTemplate.Field5, FTemplate.Field6, FTemplate.Field7, FTemplate.Field8};
  const QList<int> tops = FieldLineTops(p);
  for (int i = 0; i < tops.size(); ++i) {
    const TAlbumBrowserVisualField field = fields[i];
    // An undefined field leaves its line blank; the later fields do not move up.
    if (field == avfUndefined)
      continue;
    const int top = origin.y() + tops[i];
    // Start of the value column. The caption gets valueLeft - p - 18 pixels, which is 48 at
    // picture size 32 and 68 at the others.
    const int valueLeft = p == 32 && i == 0 ? p + 66 : p + 86;
    DrawElidedLine(*APainter, QRect(origin.x() + p + 16, top, valueLeft - p - 18, metrics.height()),
               TDBAlbumItem::GetFieldNameByType(field));
    DrawElidedLine(*APainter, QRect(origin.x() + valueLeft, top, right - origin.x() - valueLeft, metrics.height()),
               item->GetFieldValueByType(field));
  }
  APainter->restore();
  // Last, and after the restore, so that the icons cover the picture and are drawn with the
  // painter's original state.
  if (option.state & QStyle::State_MouseOver)
    PaintHoverIcons(*APainter, content);
}

} // namespace tavrin
