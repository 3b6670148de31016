/*
 * Paints and measures the rows of the artist tree, choosing the layout by the node kind the model
 * reports. Artist rows go to PaintTile, which composes an image from the picture, the icons, the
 * rating and the texts of TileLines; other rows are an optional icon and a caption. The picture
 * size drives nearly everything about a tile: its height, its number of lines and the place of the
 * hover icons. Painting and mouse handling both take the icon squares from HoverIconRects, and a
 * click on one is reported through the HoverCommand signal.
 */
#include "browser/artists/ArtistItemDelegate.h"

#include "browser/artists/ArtistTreeModel.h"
#include "browser/frame/BrowserItemPainting.h"
#include "core/global/Z9Global.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "ui/look/QWJGraphicHelper.h"
#include "ui/pictures/TavrinImageCacheController.h"

#include <QMouseEvent>
#include <QPainter>

#include <iterator>

namespace tavrin {

namespace {

// TArtistHintWindow passes the same two numbers, 131 and 183, as literals, so a change here has to
// be made there too.
constexpr int kArtistPersonIcon = 131;
constexpr int kArtistGroupIcon = 183;
constexpr int kArtistFavouriteIcon = 408;
constexpr int kArtistMissingPictureIcon = 428;
constexpr int kArtistAlbumIcon = 16;
constexpr int kArtistRowHeight = 18;
constexpr QRgb kArtistURLColour = 0x000080;  // navy

} // namespace

TArtistItemDelegate::TArtistItemDelegate(TThumbnailLoader &ALoader, QObject *AParent)
    : QStyledItemDelegate(AParent), FLoader(ALoader)
{
  // Besides the size this prepares FEmptyArtist, which PaintTile needs as soon as a thumbnail is
  // not ready.
  SetPictureSize(96);
}

void TArtistItemDelegate::SetPictureSize(int ASize)
{
  // A size other than the four supported ones becomes 96.
  FPicSize = ASize == 32 || ASize == 64 || ASize == 128 ? ASize : 96;
  const QImage empty = TQWJGraphicHelper::LoadPNGResource(QStringLiteral("IDI_EMPTYARTIST"));
  // The scaled picture keeps its proportions and may be narrower or lower than the square, which
  // is why PaintTile centres it. Without the resource a plain grey square takes its place.
  FEmptyArtist = empty.isNull() ? QImage(FPicSize, FPicSize, QImage::Format_RGB32)
                                : empty.scaled(FPicSize, FPicSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  if (empty.isNull())
    FEmptyArtist.fill(QColor(0xd8, 0xd8, 0xd8));
}

QString TArtistItemDelegate::TileYear(int AYear, const QString &AMMDD, const TDateClass &ADates)
{
  // The year is padded to four digits so that year and MMDD always join to eight: 987 with "0412"
  // becomes "09870412". Unpadded, the month and day would shift by one place.
  if (!AMMDD.isEmpty() && AYear > 0)
    return ADates.ConvertString(QStringLiteral("%1").arg(AYear, 4, 10, QLatin1Char('0')) + AMMDD);
  return AYear != 0 ? QString::number(AYear) : QStringLiteral("-");
}

QList<TArtistTileLine> TArtistItemDelegate::TileLines(const TArtistDBItem &AItem, int APicSize,
                                                      const TDateClass &ADates)
{
  // The lines grow with the size: name and country at 32, formed and disbanded from 64, tracks and
  // a differing sort order from 96, and the URL at 128. That makes 2, 4, up to 6 and up to 7
  // lines.
  const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
  const TTavrinSession &session = *TTavrinSession::GetInstance();
  QList<TArtistTileLine> lines;
  QString name = session.UseSortOrder() && session.SortOrderDisplaySortValue() ? AItem.ArtistSortOrder : AItem.ArtistName;
  if (name.isEmpty())
    name = Glo()->EmptyArtist();
  // PaintTile draws the first line in bold and without a label, so the name must stay first.
  lines.append({QString(), name});
  lines.append({tr.MiscString(320), AItem.CountryName.isEmpty() ? QStringLiteral("-") : AItem.CountryName});
  if (APicSize > 32) {
    const QString formed = TileYear(AItem.FormedYear, AItem.FormedDate, ADates);
    QString formedLine = formed;
    // The birth name stands alone when there is no date to follow it.
    if (AItem.IsArtist && !AItem.BornName.isEmpty())
      formedLine = formed.isEmpty() || formed == QLatin1String("-") ? AItem.BornName : AItem.BornName + QStringLiteral(", ") + formed;
    lines.append({tr.MiscString(AItem.IsArtist ? 321 : 322), formedLine});
    lines.append({tr.MiscString(AItem.IsArtist ? 323 : 324), TileYear(AItem.DisbandedYear, AItem.DisbandedDate, ADates)});
  }
  if (APicSize > 64) {
    lines.append({tr.MiscString(325), QString::number(AItem.TrackCount)});
    if (AItem.ArtistSortOrder != AItem.ArtistName)
      lines.append({tr.MiscString(326), AItem.ArtistSortOrder});
  }
  // PaintTile recognises this line by the label "URL" and gives it its own colour and the full
  // width, so the text must be the same in both places.
  if (APicSize > 96 && !AItem.ArtistURL.isEmpty())
    lines.append({QStringLiteral("URL"), AItem.ArtistURL});
  return lines;
}

int TArtistItemDelegate::SubGroupIcon(int AKind)
{
  // The kinds are the positions in the sub-grouping list of TArtistGroupingForm. Kind 1, release
  // type, is missing here because paint picks its icon for each row from the row's key.
  switch (AKind) {
  case 2: return 386;
  case 3: return 381;
  case 4: return 385;
  case 5: return 400;
  case 6: return 394;
  case 7: return 148;
  case 8: return 395;
  case 9: return 399;
  case 10: case 11: case 12: case 13: case 14: return 148;
  default: return -1;
  }
}

QString TArtistItemDelegate::RowCaption(const QString &ACaption, bool AReleaseTypeSubGroup)
{
  // Both an empty caption and "-1" count as no value.
  if (!ACaption.isEmpty() && ACaption != QLatin1String("-1"))
    return ACaption;
  return AReleaseTypeSubGroup ? TTavrinTranslationEngine::GetInstance().MiscString(319) : QStringLiteral("N/A");
}

QList<QRect> TArtistItemDelegate::HoverIconRects(const QRect &AContent, int APicSize)
{
  // Icons of 16 pixels stand 17 apart, so four take 67 pixels, and the offsets 30 and 14 centre
  // them under a picture of 128 or 96. At 96 with the content starting at 0 they begin at 14, 31,
  // 48 and 65.
  const int left = AContent.left() + (APicSize == 128 ? 30 : APicSize == 96 ? 14 : 0);
  QList<QRect> rects;
  for (int i = 0; i < (APicSize > 32 ? 4 : 2); ++i)
    rects << QRect(left + 17 * i, AContent.bottom() - 18, 16, 16);
  return rects;
}

const QImage *TArtistItemDelegate::HoverIcon(int ACode)
{
  return HoverCommandIcon(ACode);
}

bool TArtistItemDelegate::editorEvent(QEvent *AEvent, QAbstractItemModel *AModel, const QStyleOptionViewItem &AOption,
                                      const QModelIndex &AIndex)
{
  if (AEvent->type() == QEvent::MouseButtonRelease && FPicSize >= 64 &&
      static_cast<QMouseEvent *>(AEvent)->button() == Qt::LeftButton &&
      AIndex.data(TArtistTreeModel::KindRole).toInt() == ankArtist) {
    // The option is prepared as in paint. A click matches the drawn icon as long as
    // BrowserItemContentRect gives the rectangle that PaintBrowserItemBackground returns there.
    QStyleOptionViewItem option = AOption;
    initStyleOption(&option, AIndex);
    const QPoint at = static_cast<QMouseEvent *>(AEvent)->position().toPoint();
    const QList<QRect> rects = HoverIconRects(BrowserItemContentRect(option), FPicSize);
    // The code at a position belongs to the square at that position, and the shorter list ends the
    // loop. A code of 0 or less leaves its square without a command.
    for (int i = 0; i < rects.size() && i < FHoverCommands.size(); ++i)
      if (rects[i].contains(at) && FHoverCommands[i] > 0) {
        Q_EMIT HoverCommand(FHoverCommands[i], AIndex);
        // The release is reported as handled and does not reach the base class.
        return true;
      }
  }
  return QStyledItemDelegate::editorEvent(AEvent, AModel, AOption, AIndex);
}

// The index must come straight from a TArtistTreeModel: the static_cast checks nothing, so a proxy
// model set between tree and model would break it. An invalid index is measured as a plain row.
QSize TArtistItemDelegate::sizeHint(const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const
{
  // Asked for every row at each layout of the tree: the node's kind is read without a QVariant.
  const TArtistNodeData *node = AIndex.isValid() ? static_cast<const TArtistTreeModel *>(AIndex.model())->Node(AIndex) : nullptr;
  const int kind = node ? int(node->Kind) : 0;
  // PaintTile puts the picture 4 pixels below the top, so the extra 8 leave the same margin
  // beneath it: a 96-pixel picture gives a row of 104.
  if (kind == ankArtist)
    return QSize(AOption.rect.width(), FPicSize + 8);
  // The other heights are minimums that grow with the font, so large text is not cut off.
  if (kind == ankGroup)
    return QSize(AOption.rect.width(), qMax(22, AOption.fontMetrics.height() + 8));
  return QSize(AOption.rect.width(), qMax(kArtistRowHeight, AOption.fontMetrics.height() + 2));
}

void TArtistItemDelegate::paint(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const
{
  QStyleOptionViewItem option = AOption;
  initStyleOption(&option, AIndex);
  const QRect content = PaintBrowserItemBackground(*APainter, option);
  const int kind = AIndex.data(TArtistTreeModel::KindRole).toInt();
  const QString caption = AIndex.data(Qt::DisplayRole).toString();
  const QRect textRect = content.adjusted(4, 0, -4, 0);
  switch (kind) {
  case ankGroup:
    PaintCaptionWithCount(*APainter, option, textRect, RowCaption(caption, false),
                          AIndex.data(TArtistTreeModel::CountRole).toInt());
    return;
  case ankSubGroup:
  case ankAlbum: {
    const QRect row = textRect.adjusted(0, 1, 0, 0);
    const QImage *icon = nullptr;
    if (kind == ankAlbum)
      icon = SmallBrowserIcon(kArtistAlbumIcon);
    else if (FSubGrouping == 1)
      icon = ReleaseTypeBrowserIcon(AIndex.data(TArtistTreeModel::KeyRole).toInt());
    else
      icon = SmallBrowserIcon(SubGroupIcon(FSubGrouping));
    // A missing icon still leaves its 18 pixels free, so the captions of neighbouring rows line
    // up.
    if (icon)
      APainter->drawImage(QPoint(row.left(), row.top() + (row.height() - 16) / 2), *icon);
    const QRect text = row.adjusted(18, 0, 0, 0);
    if (kind == ankSubGroup) {
      PaintCaptionWithCount(*APainter, option, text, RowCaption(caption, FSubGrouping == 1),
                            AIndex.data(TArtistTreeModel::CountRole).toInt());
    } else {
      const bool selected = option.state & QStyle::State_Selected;
      // The view's painter goes on to other rows, so the pen and font are put back afterwards.
      APainter->save();
      APainter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
      APainter->setFont(option.font);
      APainter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         option.fontMetrics.elidedText(RowCaption(caption, false), Qt::ElideRight, text.width()));
      APainter->restore();
    }
    return;
  }
  default:
    break;
  }
  // Unlike sizeHint, this tests the model's type; for another model, or a node without an artist,
  // just the background is painted.
  const auto *model = qobject_cast<const TArtistTreeModel *>(AIndex.model());
  const TArtistDBItem *item = model ? model->Artist(AIndex) : nullptr;
  if (!item)
    return;
  PaintTile(*APainter, option, content, *item);
  // The hover commands over the tile under the pointer.
  if (option.state & QStyle::State_MouseOver) {
    // Drawn after PaintTile, whose finished image would otherwise cover the icons where they meet
    // the picture.
    const QList<QRect> rects = HoverIconRects(content, FPicSize);
    for (int i = 0; i < rects.size() && i < FHoverCommands.size(); ++i)
      if (const QImage *icon = HoverIcon(FHoverCommands[i]))
        APainter->drawImage(rects[i].topLeft(), *icon);
  }
}

void TArtistItemDelegate::PaintTile(QPainter &APainter, const QStyleOptionViewItem &AOption, const QRect &AContent,
                                    const TArtistDBItem &AItem) const
{
  const TTavrinSession &session = *TTavrinSession::GetInstance();
  const int p = FPicSize;
  const int w = AContent.width();
  const int h = AContent.height();
  // Composed off-screen and copied at once, so a tile never shows half drawn.
  const qreal ratio = AOption.widget ? AOption.widget->devicePixelRatioF() : 1.0;
  // The image is sized in device pixels but drawn on in logical ones: at a ratio of 2, a tile of
  // 300 x 104 gets 600 x 208 pixels and stays sharp.
  QImage tile(AContent.size() * ratio, QImage::Format_ARGB32_Premultiplied);
  tile.setDevicePixelRatio(ratio);
  // A new QImage holds undefined pixels. Transparent ones let the row background painted earlier
  // show through.
  tile.fill(Qt::transparent);
  QPainter painter(&tile);
  const bool selected = AOption.state & QStyle::State_Selected;
  const QColor textColour = AOption.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);

  // The picture: ready, or the empty artist while it is on its way (artists without one never ask).
  const QImage *thumb = AItem.HasPicture ? FLoader.Thumbnail(AItem.ArtistID, p) : nullptr;
  const QImage &picture = thumb ? *thumb : FEmptyArtist;
  if (AOption.state & QStyle::State_MouseOver) {
    // The setting is scaled from 0 to 255 down to 0 to 1, so 51 gives 0.2. Opacity must return to
    // 1, or the icons and texts that follow would fade too.
    painter.setOpacity(session.HoverAlpha() / 255.0);
    painter.drawImage(QRect(0, 4, p, p), picture);
    painter.setOpacity(1.0);
  } else {
    // A smaller picture is centred in the square: one of 96 x 64 at size 96 lands at x 0 and y 20.
    painter.drawImage(QPoint((p - picture.width()) / 2, 4 + (p - picture.height()) / 2), picture);
  }
  if (session.ArtistBrowserShowMissingOriginalPictures() && !AItem.OriginalPicture().isEmpty() &&
      !AItem.OriginalPictureAvailable())
    if (const QImage *icon = SmallBrowserIcon(kArtistMissingPictureIcon))
      painter.drawImage(QPoint(0, p - 16), *icon);
  // The kind icon sits in the bottom right corner; the favourite icon goes 18 pixels to its left,
  // so the two never overlap.
  if (const QImage *icon = SmallBrowserIcon(AItem.IsArtist ? kArtistPersonIcon : kArtistGroupIcon))
    painter.drawImage(QPoint(w - 20, h - 20), *icon);
  if (AItem.IsFavourite)
    if (const QImage *icon = SmallBrowserIcon(kArtistFavouriteIcon))
      painter.drawImage(QPoint(w - 38, h - 20), *icon);

  QFont font = AOption.font;
  const QFontMetrics metrics(font);
  painter.setPen(textColour);
  // The rating, from 64 pixels: top right at 64, under the lines at 96 and 128.
  int nameRight = w - 4;
  const QString stars =
      AItem.AverageRating ? RatingStarsText(TQWJClassHelper::DownsizeRating(AItem.AverageRating)) : QString();
  if (!stars.isEmpty() && p >= 64) {
    painter.setFont(font);
    const int width = metrics.horizontalAdvance(stars);
    if (p == 64) {
      painter.drawText(QRect(w - 8 - width, 2, width, metrics.height()), Qt::AlignRight, stars);
      // The name shares this row with the rating and has to end before it. With a width of 300 and
      // stars 60 wide, the stars start at 232 and the name ends by 228.
      nameRight = w - 12 - width;
    } else {
      painter.drawText(QRect(p + 16, h - 20, width, metrics.height()), Qt::AlignLeft, stars);
    }
  }

  const QList<TArtistTileLine> lines = TileLines(AItem, p, FDates);
  int top = 4;
  for (int i = 0; i < lines.size(); ++i) {
    const TArtistTileLine &line = lines[i];
    if (i == 0) {
      QFont bold = font;
      bold.setBold(true);
      painter.setFont(bold);
      DrawElidedLine(painter, QRect(p + 10, top, nameRight - p - 10, metrics.height() + 2), line.Value);
      painter.setFont(font);
      top += 14;
      continue;
    }
    if (line.Label == QLatin1String("URL")) {
      painter.setPen(selected ? textColour : QColor(kArtistURLColour));
      DrawElidedLine(painter, QRect(p + 16, top, w - p - 20, metrics.height()), line.Value);
      painter.setPen(textColour);
    } else {
      // Labels get a column of 68 pixels, and values start 2 pixels after it. Values and the URL
      // both end 4 pixels before the right edge, and longer text is elided.
      DrawElidedLine(painter, QRect(p + 16, top, 68, metrics.height()), line.Label);
      DrawElidedLine(painter, QRect(p + 86, top, w - p - 90, metrics.height()), line.Value);
    }
    top += 13;
  }
  // The painter must finish with the image before the image is drawn elsewhere.
  painter.end();
  APainter.drawImage(AContent.topLeft(), tile);
}

} // namespace tavrin
