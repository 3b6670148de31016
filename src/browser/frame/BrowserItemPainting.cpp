/*
 * Drawing helpers without state of their own: they take what they need from the painter, the style
 * option or the widget, and from the shared resource module for pictures. A delegate paints the
 * background first and then draws its caption or lines inside the rectangle that comes back. The
 * icon lookups answer nullptr when the module, the index or the picture is missing, and
 * PaintBrowserHint skips such entries in its icon list.
 */
#include "browser/frame/BrowserItemPainting.h"

#include "ui/look/ResourceDataModule.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QWidget>

#include <iterator>

namespace tavrin {

// Changes the caller's option: its text and HasDisplay flag are gone afterwards, so a caller that
// needs the text must keep a copy.
QRect PaintBrowserItemBackground(QPainter &APainter, QStyleOptionViewItem &AOption)
{
  const QWidget *widget = AOption.widget;
  QStyle *style = widget ? widget->style() : QApplication::style();
  // The row's background in its state; the text is the caller's.
  AOption.text.clear();
  AOption.features &= ~QStyleOptionViewItem::HasDisplay;
  style->drawPrimitive(QStyle::PE_PanelItemViewItem, &AOption, &APainter, widget);
  QRect content = AOption.rect;
  if (AOption.features & QStyleOptionViewItem::HasCheckIndicator) {
    const QRect check = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &AOption, widget);
    QStyleOptionViewItem checkOption = AOption;
    checkOption.rect = check;
    // The copied state would otherwise carry the row's focus into the check box.
    checkOption.state = checkOption.state & ~QStyle::State_HasFocus;
    checkOption.state |= AOption.checkState == Qt::Checked          ? QStyle::State_On
                         : AOption.checkState == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                                      : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &checkOption, &APainter, widget);
    // QRect::right() is the last pixel inside, so a box ending at 15 puts the content at 19, with
    // three free pixels between.
    content.setLeft(check.right() + 4);
  }
  return content;
}

// Must use the same offset as PaintBrowserItemBackground, or positions worked out without painting
// would no longer fit what is drawn.
QRect BrowserItemContentRect(const QStyleOptionViewItem &AOption)
{
  QRect content = AOption.rect;
  if (AOption.features & QStyleOptionViewItem::HasCheckIndicator) {
    const QWidget *widget = AOption.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    content.setLeft(style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &AOption, widget).right() + 4);
  }
  return content;
}

void PaintCaptionWithCount(QPainter &APainter, const QStyleOptionViewItem &AOption, const QRect &ARect,
                           const QString &ACaption, int ACount)
{
  const bool selected = AOption.state & QStyle::State_Selected;
  const QColor textColour = AOption.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
  APainter.save();
  APainter.setPen(textColour);
  APainter.setFont(AOption.font);
  const QFontMetrics metrics(AOption.font);
  // Keeps 40 pixels for the count: in a rectangle 200 wide the caption gets at most 160.
  const QString shown = metrics.elidedText(ACaption, Qt::ElideRight, ARect.width() - 40);
  APainter.drawText(ARect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
  QFont bold = AOption.font;
  bold.setBold(true);
  APainter.setFont(bold);
  // The link colour gives way to the highlighted text colour on a selected row.
  APainter.setPen(selected ? textColour : AOption.palette.color(QPalette::Link));
  // The offset is measured on the shortened caption in the regular font, the one it was drawn
  // with, so the count follows directly after it.
  APainter.drawText(ARect.adjusted(metrics.horizontalAdvance(shown), 0, 0, 0),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QStringLiteral(" (%1)").arg(ACount));
  APainter.restore();
}

void DrawElidedLine(QPainter &APainter, const QRect &ARect, const QString &AText)
{
  if (AText.isEmpty())
    return;
  // Uses the painter's current font, so the caller sets that first. A rectangle of negative width
  // counts as 0.
  const QString text = APainter.fontMetrics().elidedText(AText, Qt::ElideRight, qMax(0, ARect.width()));
  APainter.drawText(ARect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

QString RatingStarsText(int ARating10)
{
  if (ARating10 <= 0)
    return QString();
  // 7 gives three stars and a half, 10 gives five stars, and 1 gives the half alone.
  return QString(ARating10 / 2, QChar(0x2605)) + (ARating10 % 2 ? QStringLiteral("\u00bd") : QString());
}

void PaintBrowserHint(QPainter &APainter, const QWidget &AWidget, const QImage &APicture, const QString &ATitle,
                      const QList<QPair<QString, QString>> &ALines, int ARating10, const QList<const QImage *> &AIcons)
{
  const QRect all = AWidget.rect();
  APainter.fillRect(all, AWidget.palette().color(QPalette::ToolTipBase));
  APainter.setPen(AWidget.palette().color(QPalette::Mid));
  // A one-pixel outline reaches one pixel past its rectangle at the right and bottom, hence the
  // -1.
  APainter.drawRect(all.adjusted(0, 0, -1, -1));
  constexpr int P = 128;
  // Centres smaller pictures in the 128-pixel square: one of 128 x 64 is drawn at 4, 36.
  APainter.drawImage(4 + (P - APicture.width()) / 2, 4 + (P - APicture.height()) / 2, APicture);
  APainter.setPen(AWidget.palette().color(QPalette::ToolTipText));
  const int width = all.width(), height = all.height();
  if (const TResourceDataModule *images = TResourceDataModule::Instance())
    if (ARating10 >= 0 && ARating10 < images->RatingPngImageList.Count())
      APainter.drawImage(P + 16, height - 20, images->RatingPngImageList.At(ARating10));
  // At a width of 408 the first icon starts at 388 and the next at 372. A null entry is skipped
  // without leaving a gap.
  int right = width - 4;
  for (const QImage *icon : AIcons)
    if (icon) {
      right -= 16;
      APainter.drawImage(right, height - 20, *icon);
    }
  QFont bold = AWidget.font();
  bold.setBold(true);
  APainter.setFont(bold);
  const QFontMetrics boldMetrics(bold);
  APainter.drawText(QRect(P + 10, 4, width - P - 14, boldMetrics.height()), Qt::AlignLeft | Qt::TextSingleLine,
                    boldMetrics.elidedText(ATitle, Qt::ElideRight, width - P - 14));
  APainter.setFont(AWidget.font());
  const QFontMetrics metrics(AWidget.font());
  // Lines stand 13 pixels apart, and the last one at 96 stays above the rating and icon row, which
  // begins at 116 in a hint 136 high. Lines past the seventh are dropped.
  const int tops[] = {18, 31, 44, 57, 70, 83, 96};
  for (int i = 0; i < ALines.size() && i < 7; ++i) {
    APainter.drawText(QRect(P + 16, tops[i], 68, metrics.height()), Qt::AlignLeft | Qt::TextSingleLine,
                      metrics.elidedText(ALines[i].first, Qt::ElideRight, 68));
    // At a width of 408 captions take 144 to 211 and values 214 to 403, each shortened to its own
    // column.
    APainter.drawText(QRect(P + 86, tops[i], width - P - 90, metrics.height()), Qt::AlignLeft | Qt::TextSingleLine,
                      metrics.elidedText(ALines[i].second, Qt::ElideRight, width - P - 90));
  }
}

// The picture belongs to the resource module, so callers must not delete it.
const QImage *SmallBrowserIcon(int AIndex)
{
  const TResourceDataModule *resources = TResourceDataModule::Instance();
  if (!resources || AIndex < 0 || AIndex >= resources->SmallPngImageList.Count())
    return nullptr;
  const QImage &image = resources->SmallPngImageList.At(AIndex);
  return image.isNull() ? nullptr : &image;
}

const QImage *HoverCommandIcon(int ACommand)
{
  // Play, next, add to the end, add picture, view, download, tag editor, advanced tag editor, rename, file name
  // to tag, analyser.
  static const int kIcons[] = {-1, 1, 4, 433, 6, 152, 72, 67, 147, 213, 88, 143};
  // Entry 0 only fills the place of "no command", so that commands index the table directly: 3
  // gives picture 4, 11 gives 143, and 12 is out of range.
  return ACommand > 0 && ACommand < int(std::size(kIcons)) ? SmallBrowserIcon(kIcons[ACommand]) : nullptr;
}

// The release type is itself the index, and 0 is a valid one here, unlike in HoverCommandIcon.
const QImage *ReleaseTypeBrowserIcon(int AReleaseType)
{
  const TResourceDataModule *resources = TResourceDataModule::Instance();
  if (!resources || AReleaseType < 0 || AReleaseType >= resources->ReleaseTypePngImageList.Count())
    return nullptr;
  const QImage &image = resources->ReleaseTypePngImageList.At(AReleaseType);
  return image.isNull() ? nullptr : &image;
}

} // namespace tavrin
