/*
 * Paints a cell in two steps: first the row background, chosen from the active, selected and hover
 * states, then the content through the widget's style with those states removed. Colours come from
 * a look struct that the view fills from the settings and hands over, so painting reads no
 * settings. Missing files change font and text colour, and the rating and popularity columns turn
 * their stored value into a picture from the shared image lists.
 */
#include "playlists/nowplaying/NowPlayingDelegate.h"

#include "core/helpers/QWJClassHelper.h"
#include "core/settings/TavrinSession.h"
#include "playlists/nowplaying/NowPlayingModel.h"
#include "ui/look/ResourceDataModule.h"
#include "ui/look/TavrinStyleManager.h"
#include "ui/look/VistaListviewPainter.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QTreeView>

#include <algorithm>

namespace tavrin {

TNowPlayingLook TNowPlayingLook::FromSettings()
{
  TNowPlayingLook look;
  const TTavrinStyleManager *style = TTavrinStyleManager::GetInstance();
  look.EvenRows = style->EvenRowColor();
  look.OddRows = style->OddRowColor();
  look.Text = style->TextColor();
  look.OfflineText = style->OfflineTextColor();
  look.ItalicizeOffline = style->ItalicizeOfflineFiles();
  look.AltRowColoring = TTavrinSession::GetInstance()->UseAltRowColoring();
  return look;
}

TColor TNowPlayingLook::RowColour(int ARow) const
{
  if (!AltRowColoring)
    return EvenRows;
  return ARow % 2 == 0 ? OddRows : EvenRows;
}

int TNowPlayingDelegate::PictureOf(int AStored)
{
  // Zero has a picture number of its own, 0. The rating column draws it, whereas the popularity
  // column asks for a number above 0 and shows no picture.
  if (AStored == 0)
    return 0;
  // The range is tested before the cast to uint8_t, because 256 would wrap to 0 and pass for an
  // unrated track.
  if (AStored < 0 || AStored > 255)
    return -1;
  const int level = TQWJClassHelper::DownsizeRating(uint8_t(AStored));
  return level == 0 ? -1 : level;
}

void TNowPlayingDelegate::paint(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const
{
  QStyleOptionViewItem opt = AOption;
  initStyleOption(&opt, AIndex);
  const QWidget *widget = AOption.widget;
  const auto *tree = qobject_cast<const QTreeView *>(widget);
  const bool selected = opt.state & QStyle::State_Selected;
  const bool hot = opt.state & QStyle::State_MouseOver;
  const int mode = TVistaListviewPainter::GetPaintMode(selected, hot);
  const bool first = AIndex.column() == 0;
  // First and last tell the painter where the row's background begins and ends. Last goes by the
  // visible columns, since the user can move and hide them.
  const bool last = tree != nullptr && TQWJClassHelper::IsLastVisibleColumn(*tree->header(), AIndex.column());
  const bool active = AIndex.data(TNowPlayingModel::ActiveRole).toBool();
  const bool exists = AIndex.data(TNowPlayingModel::ExistsRole).toBool();

  APainter->save();
  // The active entry shows the playlist colours in every state (the painter leaves a plain row of mode 0 alone;
  // modes 0 and 1 share the first set of colours).
  if (active)
    TVistaListviewPainter::DrawAPItem(*APainter, opt.rect, std::max(mode, 1), first, last, selected, false);
  else if (mode != 0)
    TVistaListviewPainter::DrawVSTListItem(*APainter, opt.rect, mode, first, last, false);
  else
    APainter->fillRect(opt.rect, ToQColor(FLook.RowColour(AIndex.row())));
  APainter->restore();

  // The background is already painted. With these states or a brush left in the option, the style
  // would draw its own selection, hover or focus over it.
  opt.state &= ~(QStyle::State_Selected | QStyle::State_MouseOver | QStyle::State_HasFocus);
  opt.backgroundBrush = Qt::NoBrush;
  // The font and colours change only where they differ, so that the cells share the view's font and palette.
  if (!exists && FLook.ItalicizeOffline)
    opt.font.setItalic(true);
  const QColor text = ToQColor(exists ? FLook.Text : FLook.OfflineText);
  if (opt.palette.color(QPalette::Text) != text)
    opt.palette.setColor(QPalette::Text, text);

  // With another model type the cast gives null and the id becomes -1, so the cell is drawn
  // without pictures.
  const auto *model = dynamic_cast<const TNowPlayingModel *>(AIndex.model());
  const int32_t id = model != nullptr ? model->ColumnID(AIndex.column()) : -1;
  const TResourceDataModule *resources = TResourceDataModule::Instance();
  QImage picture;
  if (resources != nullptr && id == TNowPlayingModel::npcRating) {
    const int i = PictureOf(AIndex.data(TNowPlayingModel::RatingRole).toInt());
    if (i >= 0 && i < resources->RatingPngImageList.Count())
      picture = resources->RatingPngImageList.At(i);
  } else if (resources != nullptr && id == TNowPlayingModel::npcPopularity) {
    const int i = PictureOf(AIndex.data(TNowPlayingModel::PopularityRole).toInt());
    if (i > 0 && i < resources->PopularityPngImageList.Count())
      picture = resources->PopularityPngImageList.At(i);
  }
  if (!picture.isNull() && id == TNowPlayingModel::npcRating) {
    // The rating picture replaces the cell's text, hence the return before the style draws. The
    // clip keeps it inside a column narrower than the picture.
    APainter->save();
    APainter->setClipRect(opt.rect);
    APainter->drawImage(QPoint(opt.rect.left() + 2, opt.rect.top() + 1), picture);
    APainter->restore();
    return;
  }
  if (!picture.isNull()) {
    // The popularity picture is handed to the style as a decoration, so the cell's text is still
    // drawn beside it.
    opt.icon = QIcon(QPixmap::fromImage(picture));
    opt.decorationSize = picture.size();
    opt.features |= QStyleOptionViewItem::HasDecoration;
  }
  const QStyle *style = widget != nullptr ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &opt, APainter, widget);
}

} // namespace tavrin
