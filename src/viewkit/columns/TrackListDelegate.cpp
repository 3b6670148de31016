/*
 * Draws one cell of a track list at a time and supplies the row data that drawing needs. For each
 * cell paint asks its source for the row's kind, cached track and column, then draws the
 * background, the text and picture through the widget's style, and last the tag icons. Group rows
 * leave this path at once and get a caption and a line. Colours, fonts and flags come from the
 * look last handed to the delegate. Icons and row fonts are cached in mutable members, which the
 * const paint fills.
 */
#include "viewkit/columns/TrackListDelegate.h"

#include "core/settings/TavrinSession.h"
#include "foundation/Paths.h"
#include "ui/look/ResourceDataModule.h"
#include "ui/look/TavrinStyleManager.h"
#include "ui/look/VistaListviewPainter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QPainter>
#include <QTreeView>

namespace tavrin {

namespace {

const QHeaderView *HeaderOf(const QWidget *AWidget)
{
  const auto *tree = qobject_cast<const QTreeView *>(AWidget);
  return tree ? tree->header() : nullptr;
}

// The column's place on screen; its own index where the view has no header.
int VisualColumn(const QWidget *AWidget, int AColumn)
{
  const QHeaderView *header = HeaderOf(AWidget);
  return header ? header->visualIndex(AColumn) : AColumn;
}

// Walks the header from its right end and skips hidden sections, so the first one still shown
// decides. With columns on screen in the order 2, 0, 1 and column 1 hidden, column 0 is the last.
// Without a header the answer is false.
bool IsLastVisibleColumn(const QWidget *AWidget, int AColumn)
{
  const QHeaderView *header = HeaderOf(AWidget);
  if (!header)
    return false;
  for (int visual = header->count() - 1; visual >= 0; --visual) {
    const int logical = header->logicalIndex(visual);
    if (!header->isSectionHidden(logical))
      return logical == AColumn;
  }
  return false;
}

// The pointer leads into the resource module, so the caller must not delete it. Extension has no
// list here and gives null; ImageOf makes those pictures itself.
const TPngImageList *ListOf(TImageListKind AKind)
{
  TResourceDataModule *module = TResourceDataModule::Instance();
  if (!module)
    return nullptr;
  switch (AKind) {
  case TImageListKind::Small: return &module->SmallPngImageList;
  case TImageListKind::Rating: return &module->RatingPngImageList;
  case TImageListKind::Quality: return &module->QualityPngImageList;
  case TImageListKind::ReleaseType: return &module->ReleaseTypePngImageList;
  case TImageListKind::Popularity: return &module->PopularityPngImageList;
  default: return nullptr;
  }
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------

void TTrackNodePaintSource::SetColumns(const QStringList &AKeys)
{
  // A key's place in the list is its model column number, so the keys must come in the model's
  // column order. Only addresses of catalogue rows are kept; those rows have to outlive this
  // source.
  FColumns.clear();
  FColumns.reserve(size_t(AKeys.size()));
  for (const QString &key : AKeys)
    FColumns.push_back(&ColumnByKey(key));
}

TTrackNodeKind TTrackNodePaintSource::RowKind(const QModelIndex &ARow) const
{
  return TTrackNodeKind(ARow.data(TTrackNodeModel::KindRole).toInt());
}

TTrackPtr TTrackNodePaintSource::RowTrack(const QModelIndex &ARow) const
{
  if (RowKind(ARow) == tnkGroup)
    return nullptr;
  return FCache.Find(ARow.data(TTrackNodeModel::IdRole).toInt());
}

// The caption is read from model column 0 whichever cell is asked for, because PaintGroupRow draws
// it from another cell of the row.
QString TTrackNodePaintSource::GroupCaption(const QModelIndex &ARow) const
{
  return ARow.siblingAtColumn(0).data(Qt::DisplayRole).toString();
}

// A number outside the stored columns, or any number before SetColumns has run, gives the Unknown
// row, so paint still has a valid reference to work with.
const TColumnInfo &TTrackNodePaintSource::ColumnAt(int AColumn) const
{
  return AColumn >= 0 && size_t(AColumn) < FColumns.size() ? *FColumns[size_t(AColumn)] : ColumnInfo(TColumnId::Unknown);
}

// ---------------------------------------------------------------------------------------------------------------

TTrackListLook TTrackListLook::FromSettings()
{
  // The playing file, the grouping fields and the sort column stay at their defaults here. The
  // caller has to fill them in before SetLook, which replaces the whole look.
  TTrackListLook look;
  const TTavrinStyleManager *style = TTavrinStyleManager::GetInstance();
  look.Tagged = style->TagsBackgroundColor();
  look.Untagged = style->NoTagsBackgroundColor();
  look.EvenRows = style->EvenRowColor();
  look.OddRows = style->OddRowColor();
  look.Text = style->TextColor();
  look.OfflineText = style->OfflineTextColor();
  look.GroupLine = style->GroupLineColor();
  look.PaintItalic = style->ItalicizeOfflineFiles();
  look.FontName = style->BrowsersFontName();
  const TTavrinSession *session = TTavrinSession::GetInstance();
  look.AltRowColoring = session->UseAltRowColoring();
  look.MarkPlaying = session->UsingInternalPlayer() && session->MarkPlayedTrackInContentView();
  look.FileBrowser = session->MusicExplorerView() == mevFileBrowser;
  return look;
}

// ---------------------------------------------------------------------------------------------------------------

TTrackListDelegate::TTrackListDelegate(const TTrackListPaintSource &ASource, QObject *AParent)
    : QStyledItemDelegate(AParent), FSource(ASource)
{
}

// With alternating rows the index alone decides: index 0, the first row, takes OddRows and index 1
// takes EvenRows. Otherwise tags or a mix master id select the tagged colour.
TColor TTrackListDelegate::RowColour(const TTrackListLook &ALook, const TKVXTrack &ATrack, int ARow)
{
  if (ALook.AltRowColoring)
    return ARow % 2 ? ALook.EvenRows : ALook.OddRows;
  return ATrack.Tags != 0 || ATrack.MixMasterID != 0 ? ALook.Tagged : ALook.Untagged;
}

QFont TTrackListDelegate::RowFont(const TTrackListLook &ALook, const QFont &ABase, TTrackNodeKind AKind,
                                  const TKVXTrack *ATrack)
{
  QFont font = ABase;
  if (!ALook.FontName.isEmpty())
    font.setFamily(ALook.FontName);
  if (AKind == tnkGroup)
    font.setBold(true);
  else if (ATrack)
    font.setItalic(!ATrack->FileExists && ALook.PaintItalic);
  return font;
}

// Holds two finished fonts, for present and for missing files, and remakes both when the base font
// or a look field used by RowFont has changed. The returned reference points into that cache, so
// paint copies it.
const QFont &TTrackListDelegate::TrackRowFont(const QFont &ABase, const TKVXTrack &ATrack) const
{
  TRowFonts &fonts = FRowFonts;
  // QFont's equality does not compare which properties were set explicitly, so the resolve mask is
  // checked as well; it decides how the font merges with others.
  if (!fonts.Made || fonts.FontName != FLook.FontName || fonts.PaintItalic != FLook.PaintItalic ||
      !(fonts.Base == ABase) || fonts.Base.resolveMask() != ABase.resolveMask()) {
    TKVXTrack sample;
    sample.FileExists = true;
    fonts.Present = RowFont(FLook, ABase, tnkTrack, &sample);
    sample.FileExists = false;
    fonts.Missing = RowFont(FLook, ABase, tnkTrack, &sample);
    fonts.Base = ABase;
    fonts.FontName = FLook.FontName;
    fonts.PaintItalic = FLook.PaintItalic;
    fonts.Made = true;
  }
  return ATrack.FileExists ? fonts.Present : fonts.Missing;
}

QImage TTrackListDelegate::ImageOf(const TCellImageRef &ARef, const QString &AFileName) const
{
  if (ARef.List == TImageListKind::Extension) {
    const QString suffix = QFileInfo(AFileName).suffix().toLower();
    auto found = FExtensionIcons.constFind(suffix);
    if (found == FExtensionIcons.constEnd()) {
      // The icon of the file's type by its name alone: the file itself is not read.
      const QIcon icon = QFileIconProvider().icon(QFileInfo(QStringLiteral("file.") + suffix));
      found = FExtensionIcons.insert(suffix, icon.pixmap(16, 16).toImage());
    }
    return *found;
  }
  const TPngImageList *list = ListOf(ARef.List);
  if (!list || ARef.Index < 0 || ARef.Index >= list->Count())
    return QImage();
  return list->At(ARef.Index);
}

QIcon TTrackListDelegate::IconOf(const TCellImageRef &ARef, const QString &AFileName) const
{
  if (ARef.List == TImageListKind::Extension) {
    const QString suffix = QFileInfo(AFileName).suffix().toLower();
    auto found = FExtensionCellIcons.constFind(suffix);
    if (found == FExtensionCellIcons.constEnd()) {
      const QImage picture = ImageOf(ARef, AFileName);
      found = FExtensionCellIcons.insert(suffix, picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture)));
    }
    return *found;
  }
  // The list kind goes in the upper bits and the picture's index in the lower 16: kind value 2
  // with index 5 gives 0x20005. An empty result is stored too, so a picture that was not found is
  // not looked for again.
  const quint32 key = quint32(ARef.List) << 16 | quint32(ARef.Index & 0xFFFF);
  auto found = FIcons.constFind(key);
  if (found == FIcons.constEnd()) {
    const QImage picture = ImageOf(ARef, QString());
    found = FIcons.insert(key, picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture)));
  }
  return *found;
}

void TTrackListDelegate::paint(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const
{
  const TTrackNodeKind kind = FSource.RowKind(AIndex);
  if (kind == tnkGroup) {
    PaintGroupRow(*APainter, AOption, AIndex);
    return;
  }
  const TTrackPtr track = FSource.RowTrack(AIndex);
  if (!track) {
    // Not cached (yet): the row keeps the view's background and shows nothing.
    QStyledItemDelegate::paint(APainter, AOption, AIndex);
    return;
  }
  const TColumnInfo &column = FSource.ColumnAt(AIndex.column());
  QStyleOptionViewItem opt = AOption;
  initStyleOption(&opt, AIndex);
  const QWidget *widget = AOption.widget;
  const bool selected = opt.state & QStyle::State_Selected;
  const bool hot = opt.state & QStyle::State_MouseOver;
  const int mode = TVistaListviewPainter::GetPaintMode(selected, hot);
  const int visual = VisualColumn(widget, AIndex.column());
  const bool last = IsLastVisibleColumn(widget, AIndex.column());
  // The path is joined only when marking is on and a file is playing, because this runs for each
  // painted track cell.
  const bool playing = FLook.MarkPlaying && !FLook.PlayingFile.isEmpty() &&
                       paths::WithTrailingSlash(track->Path()) + track->FileName() == FLook.PlayingFile;

  // The background: the painter's boxes for the playing, hot and selected rows, the row colours otherwise.
  APainter->save();
  if (playing)
    TVistaListviewPainter::DrawSelectedItem(*APainter, opt.rect, mode, visual == 0, last, selected, false);
  else if (mode != pmNone)
    TVistaListviewPainter::DrawVSTListItem(*APainter, opt.rect, mode, visual == 0, last, false);
  else
    APainter->fillRect(opt.rect, ToQColor(RowColour(FLook, *track, AIndex.row())));
  APainter->restore();

  // Text and picture over it, the style's own backgrounds left out.
  opt.state &= ~(QStyle::State_Selected | QStyle::State_MouseOver | QStyle::State_HasFocus);
  // With the selected bit gone the style takes the palette's Text colour instead of the
  // highlighted one, and with no brush it leaves the background drawn above untouched.
  opt.backgroundBrush = Qt::NoBrush;
  // The row's font and text colour; a palette is copied only when its colour is another.
  opt.font = TrackRowFont(opt.font, *track);
  const bool offline = !track->FileExists && !selected;
  const QColor text = ToQColor(offline ? FLook.OfflineText : FLook.Text);
  if (opt.palette.color(QPalette::Active, QPalette::Text) != text ||
      opt.palette.color(QPalette::Inactive, QPalette::Text) != text ||
      opt.palette.color(QPalette::Disabled, QPalette::Text) != text)
    opt.palette.setColor(QPalette::Text, text);
  opt.displayAlignment = (column.RightAligned() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
  // The indent comes after the background was filled, so the row colour still reaches the cell's
  // left edge. Tag icons use the same shifted rectangle.
  if (kind == tnkSubtrack && FLook.Grouped && !column.RightAligned())
    opt.rect.adjust(4, 0, 0, 0);
  const TCellImageRef image = TCellPainting::GetImageIndexEx(column, *track, FLook.FileBrowser);
  if (!image.IsNone()) {
    const QIcon icon = IconOf(image, image.List == TImageListKind::Extension ? track->FileName() : QString());
    if (!icon.isNull()) {
      opt.icon = icon;
      opt.decorationSize = image.List == TImageListKind::Rating ? QSize(80, 16) : QSize(16, 16);
      opt.features |= QStyleOptionViewItem::HasDecoration;
    }
  }
  const QStyle *style = widget ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &opt, APainter, widget);
  if (column.Id == TColumnId::Tags)
    PaintTagIcons(*APainter, opt.rect, *track);
}

void TTrackListDelegate::PaintTagIcons(QPainter &APainter, const QRect &ARect, const TKVXTrack &ATrack) const
{
  std::array<TTagIcon, 4> icons;
  const int n = TCellPainting::TagIcons(ATrack, icons);
  APainter.save();
  // The icons sit at fixed offsets, so in a narrow column the clip stops them from running into
  // the next cell.
  APainter.setClipRect(ARect);
  for (int i = 0; i < n; ++i) {
    const QImage picture = ImageOf({TImageListKind::Small, icons[size_t(i)].Index}, QString());
    if (!picture.isNull())
      APainter.drawImage(QPoint(ARect.left() + icons[size_t(i)].X, ARect.top() + 1), picture);
  }
  APainter.restore();
}

void TTrackListDelegate::PaintGroupRow(QPainter &APainter, const QStyleOptionViewItem &AOption,
                                       const QModelIndex &AIndex) const
{
  QStyleOptionViewItem opt = AOption;
  initStyleOption(&opt, AIndex);
  opt.text.clear();
  opt.icon = QIcon();
  opt.features &= ~QStyleOptionViewItem::HasDecoration;
  const QStyle *style = AOption.widget ? AOption.widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &opt, &APainter, AOption.widget);

  APainter.save();
  // Each cell of the row is painted on its own, and only the one at visual index 1 carries the
  // caption, so the caption keeps its place on screen when columns are dragged.
  if (VisualColumn(AOption.widget, AIndex.column()) == 1) {
    const TGroupCaption caption = TCellPainting::GroupCaption(FLook.Grouping, FSource.GroupCaption(AIndex),
                                                              FLook.GroupedIntegerField, FOptions);
    const QRect r = AOption.rect;
    if (!caption.Image.IsNone()) {
      const QImage picture = ImageOf(caption.Image, QString());
      if (!picture.isNull())
        APainter.drawImage(QPoint(r.left() + 2, r.top() + 1), picture);
    }
    if (!caption.Text.isEmpty()) {
      APainter.setFont(RowFont(FLook, AOption.font, tnkGroup, nullptr));
      APainter.setPen(ToQColor(FLook.Text));
      // In a cell 100 pixels wide with a TextX of 20 the text starts 22 pixels in and stops 2
      // before the edge, which leaves 76 for the elided text.
      const QRect textRect = r.adjusted(caption.TextX + 2, 0, -2, 0);
      const QString text = APainter.fontMetrics().elidedText(caption.Text, Qt::ElideRight, textRect.width());
      APainter.drawText(textRect, int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine), text);
    }
  }
  // Every cell of a group row: a line along its bottom edge.
  APainter.setPen(ToQColor(FLook.GroupLine));
  // QRect::bottom() is the last pixel row inside the cell, and the line lies one above it: a cell
  // from 0 with height 18 has bottom 17 and its line at y 16.
  APainter.drawLine(AOption.rect.left(), AOption.rect.bottom() - 1, AOption.rect.right(), AOption.rect.bottom() - 1);
  APainter.restore();
}

// Pictures are drawn one pixel below the cell's top, so at the minimum height a 16-pixel picture
// has one free pixel under it.
QSize TTrackListDelegate::sizeHint(const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const
{
  QSize size = QStyledItemDelegate::sizeHint(AOption, AIndex);
  // Room for the 16-pixel pictures and the stars on every row, whatever the column's text.
  size.setHeight(std::max(size.height(), 18));
  return size;
}

} // namespace tavrin
