#include "browser/albums/AlbumItemDelegate.h"

#include "browser/albums/AlbumTreeModel.h"
#include "core/helpers/QWJClassHelper.h"
#include "ui/look/QWJGraphicHelper.h"
#include "ui/pictures/TavrinImageCacheController.h"

#include <QApplication>
#include <QPainter>

namespace tavrin {

namespace {

void DrawElided(QPainter &APainter, const QRect &ARect, const QString &AText)
{
  const QString text = APainter.fontMetrics().elidedText(AText, Qt::ElideRight, qMax(0, ARect.width()));
  APainter.drawText(ARect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

} // namespace

TAlbumItemDelegate::TAlbumItemDelegate(TThumbnailLoader &ALoader, QObject *AParent)
    : QStyledItemDelegate(AParent), FLoader(ALoader)
{
  SetPictureSize(96);
}

void TAlbumItemDelegate::SetPictureSize(int ASize)
{
  FPicSize = ASize == 32 || ASize == 64 || ASize == 128 ? ASize : 96;
  const QImage empty = TQWJGraphicHelper::LoadPNGResource(QStringLiteral("IDI_EMPTYALBUM"));
  FEmptyAlbum = empty.isNull() ? QImage(FPicSize, FPicSize, QImage::Format_RGB32)
                               : empty.scaled(FPicSize, FPicSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  if (empty.isNull())
    FEmptyAlbum.fill(QColor(0xd8, 0xd8, 0xd8));
}

QList<int> TAlbumItemDelegate::FieldLineTops(int APicSize)
{
  QList<int> tops{18};
  if (APicSize > 32)
    tops << 31 << 44 << 57;
  if (APicSize >= 96)
    tops << 70;
  if (APicSize == 128)
    tops << 83 << 96;
  return tops;
}

QSize TAlbumItemDelegate::sizeHint(const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const
{
  if (AIndex.data(TAlbumTreeModel::KindRole).toInt() == TAlbumTreeModel::kGroup)
    return QSize(AOption.rect.width(), qMax(22, AOption.fontMetrics.height() + 8));
  return QSize(AOption.rect.width(), FPicSize + 8);
}

void TAlbumItemDelegate::paint(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const
{
  QStyleOptionViewItem option = AOption;
  initStyleOption(&option, AIndex);
  const QWidget *widget = option.widget;
  QStyle *style = widget ? widget->style() : QApplication::style();
  // The row's background in its state; the text is ours.
  option.text.clear();
  option.features &= ~QStyleOptionViewItem::HasDisplay;
  style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, APainter, widget);
  const QRect check = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, widget);
  if (option.features & QStyleOptionViewItem::HasCheckIndicator) {
    QStyleOptionViewItem checkOption = option;
    checkOption.rect = check;
    checkOption.state = checkOption.state & ~QStyle::State_HasFocus;
    checkOption.state |= option.checkState == Qt::Checked         ? QStyle::State_On
                         : option.checkState == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                                     : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &checkOption, APainter, widget);
  }
  QRect content = option.rect;
  if (option.features & QStyleOptionViewItem::HasCheckIndicator)
    content.setLeft(check.right() + 4);

  const bool selected = option.state & QStyle::State_Selected;
  const QColor textColour = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
  APainter->save();
  APainter->setPen(textColour);
  QFont font = option.font;

  if (AIndex.data(TAlbumTreeModel::KindRole).toInt() == TAlbumTreeModel::kGroup) {
    const QString text = AIndex.data(Qt::DisplayRole).toString();
    const QRect textRect = content.adjusted(4, 0, -4, 0);
    APainter->setFont(font);
    const QFontMetrics metrics(font);
    const QString shown = metrics.elidedText(text, Qt::ElideRight, textRect.width() - 40);
    // Drawn as plain text: an ampersand is shown, never taken as an accelerator.
    APainter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    QFont bold = font;
    bold.setBold(true);
    APainter->setFont(bold);
    APainter->setPen(selected ? textColour : option.palette.color(QPalette::Link));
    APainter->drawText(textRect.adjusted(metrics.horizontalAdvance(shown), 0, 0, 0),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       QStringLiteral(" (%1)").arg(AIndex.data(TAlbumTreeModel::GroupCountRole).toInt()));
    APainter->restore();
    return;
  }

  const auto *model = qobject_cast<const TAlbumTreeModel *>(AIndex.model());
  const TDBAlbumItem *item = model ? model->Item(AIndex) : nullptr;
  if (!item) {
    APainter->restore();
    return;
  }
  const int p = FPicSize;
  const QPoint origin = content.topLeft();
  // The cover: ready or the empty album (asked for meanwhile).
  const QImage *thumb = FLoader.Thumbnail(item->AlbumID, p);
  const QImage &picture = thumb ? *thumb : FEmptyAlbum;
  const QPoint pictureAt = origin + QPoint((p - picture.width()) / 2, 4 + (p - picture.height()) / 2);
  if (option.state & QStyle::State_MouseOver) {
    APainter->setOpacity(0.8);
    APainter->drawImage(pictureAt, picture);
    APainter->setOpacity(1.0);
  } else {
    APainter->drawImage(pictureAt, picture);
  }

  int right = content.right() - 4;
  // Discs of a multi-CD album, 9 pixels apart, top right.
  if (item->TotalCDs > 1) {
    APainter->setBrush(Qt::NoBrush);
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
  int textRight = right;
  if (rating > 0 && p >= 64) {
    const QString stars = QString(rating / 2, QChar(0x2605)) + (rating % 2 ? QStringLiteral("\u00bd") : QString());
    const int width = metrics.horizontalAdvance(stars);
    if (p == 64) {
      APainter->drawText(QRect(right - width, origin.y() + 2, width, metrics.height()), Qt::AlignRight, stars);
      textRight = right - width - 4;
    } else {
      APainter->drawText(QRect(origin.x() + p + 16, option.rect.bottom() - 18, width, metrics.height()), Qt::AlignLeft,
                         stars);
    }
  }
  if (!item->LendOutTo.isEmpty())
    APainter->drawText(QRect(origin.x(), option.rect.bottom() - 18, 20, metrics.height()), Qt::AlignLeft,
                       QStringLiteral("\u21e8"));

  // Title in bold, then the field lines for the size.
  QFont bold = font;
  bold.setBold(true);
  APainter->setFont(bold);
  DrawElided(*APainter, QRect(origin.x() + p + 10, origin.y() + 4, textRight - origin.x() - p - 10, metrics.height() + 2),
             item->GetFieldValueByType(FTemplate.Field1));
  APainter->setFont(font);
  const TAlbumBrowserVisualField fields[] = {FTemplate.Field2, FTemplate.Field3, FTemplate.Field4,
                                             FTemplate.Field5, FTemplate.Field6, FTemplate.Field7, FTemplate.Field8};
  const QList<int> tops = FieldLineTops(p);
  for (int i = 0; i < tops.size(); ++i) {
    const TAlbumBrowserVisualField field = fields[i];
    if (field == avfUndefined)
      continue;
    const int top = origin.y() + tops[i];
    const int valueLeft = p == 32 && i == 0 ? p + 66 : p + 86;
    DrawElided(*APainter, QRect(origin.x() + p + 16, top, valueLeft - p - 18, metrics.height()),
               TDBAlbumItem::GetFieldNameByType(field));
    DrawElided(*APainter, QRect(origin.x() + valueLeft, top, right - origin.x() - valueLeft, metrics.height()),
               item->GetFieldValueByType(field));
  }
  APainter->restore();
}

} // namespace tavrin
