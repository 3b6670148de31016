/*
 * Shows the albums of the active track list as tall rows with cover, facts and track lines, and
 * lets the tracks be selected, sorted, dragged and enqueued. PopulateView collects track IDs,
 * BuildAlbumDetailsRows groups them, PopulateFromTracks adds the cached album facts and hands the
 * nodes to the model, which the delegate paints. Each node carries its track selection; Qt's
 * current row says which album the commands act on. Painting and hit testing share one geometry,
 * lines of 16 pixels from an offset of 8, so they must change together. CreateAndRegister makes
 * the tree and model and must run first.
 */
#include "browser/albums/AlbumDetailsFileList.h"

#include "ui/controls/PlaybackKeys.h"
#include "browser/albums/AlbumBrowserViewFrame.h"
#include "browser/albums/AlbumTreeModel.h"
#include "browser/albums/AlbumViewDataModule.h"
#include "shell/views/BrowserSubViewFactory.h"
#include "base/Exception.h"
#include "viewkit/menus/MenuItems.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/pictures/AlbumPictureCacheManager.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseCommandHelper.h"
#include "database/VTManager.h"
#include "database/cache/AlbumInformationCache.h"
#include "database/cache/TrackDataCache.h"
#include "shell/commands/AlbumNavigationOwner.h"
#include "foundation/Journal.h"
#include "foundation/UserFolders.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/CrossNavigationMenus.h"
#include "browser/albums/AlbumHoverCommands.h"
#include "viewkit/columns/CellText.h"
#include "platform/shell/Shell.h"
#include "viewkit/selection/SelectionManager.h"
#include "ui/dragdrop/DragTypes.h"
#include "ui/dragdrop/TrackMimeData.h"
#include "ui/look/QWJGraphicHelper.h"
#include "ui/look/ResourceDataModule.h"
#include "ui/pictures/TavrinImageCacheController.h"

#include <QPointer>
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDrag>
#include <QMimeData>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace tavrin {

namespace {

TTavrinSession &DetailsSession() { return *TTavrinSession::GetInstance(); }

// The picture and facts columns stand for the album, not for track lines: a click there selects no
// track, a drag takes the whole album, the expand link skips them and a sort by them goes by album
// title.
bool IsAlbumColumn(const QString &AKey)
{
  return AKey.compare(QLatin1String("cn_albumart"), Qt::CaseInsensitive) == 0 ||
         AKey.compare(QLatin1String("cn_albuminfo"), Qt::CaseInsensitive) == 0;
}

// The hover buttons' actions by command number.
const char *DetailsHoverActionName(int ACommand)
{
  // Indexed by the command number, so the order follows the ahc constants and the table must reach
  // up to ahcMPEGAnalyzer. RunHoverCommand finds actions by these names, so a renamed action needs
  // its entry changed too.
  static const char *const names[] = {nullptr,
                                      "EnqueueAndPlayAlbumAction",
                                      "EnqueueNextAlbumAction",
                                      "EnqueueLastAlbumAction",
                                      "AddUpdatePictureAction",
                                      "ViewOriginalPictureAction",
                                      "DownloadAlbumPictureAction",
                                      "AlbumTESMAction",
                                      "AlbumTEAction",
                                      "actFRWizard",
                                      "FN2TAction",
                                      "AlbumAnalyzeAction"};
  return ACommand > 0 && ACommand <= ahcMPEGAnalyzer ? names[ACommand] : nullptr;
}

// A column 6 pixels wide less a margin of 4 on each side has width -2, which counts as 0 for the
// eliding.
void DrawElidedCell(QPainter &APainter, const QRect &ARect, const QString &AText, Qt::Alignment AAlign = Qt::AlignLeft)
{
  APainter.drawText(ARect, AAlign | Qt::AlignVCenter | Qt::TextSingleLine,
                    APainter.fontMetrics().elidedText(AText, Qt::ElideRight, std::max(0, ARect.width())));
}

} // namespace

int TAlbumDetailsNode::SelectedCount() const
{
  return int(std::count(Selected.begin(), Selected.end(), true));
}

// Groups runs of neighbouring tracks, not all tracks of an album: albums 5, 5, 7, 5 give three
// rows, the first with two tracks. An ID for which AFind gives null is dropped and does not end
// the run. The pointer is used until the next call of AFind and must stay valid that long.
std::vector<TAlbumDetailsNode> BuildAlbumDetailsRows(const std::vector<int32_t> &ATrackIDs,
                                                     const std::function<const TKVXTrack *(int32_t)> &AFind)
{
  std::vector<TAlbumDetailsNode> rows;
  int previous = std::numeric_limits<int>::min();
  for (const int32_t id : ATrackIDs) {
    const TKVXTrack *track = AFind(id);
    if (!track)
      continue;
    // The test for empty rows opens the first row whatever its album ID is, even one equal to the
    // starting value of previous.
    if (rows.empty() || track->Album_ID != previous) {
      TAlbumDetailsNode node;
      node.AlbumID = track->Album_ID;
      // Title, genre and year come from the run's first track. PopulateFromTracks replaces the
      // year when the album's facts are known; title and genre stay the track's.
      node.Album = track->Album();
      node.Genre = track->Genre();
      node.ReleaseYear = track->RelYear;
      rows.push_back(std::move(node));
      previous = track->Album_ID;
    }
    // Selected stays parallel to Tracks, one flag per track at the same index. Whatever reorders
    // one must reorder the other, as SortByColumn does.
    rows.back().Tracks.push_back(id);
    rows.back().Selected.push_back(false);
  }
  return rows;
}

int AlbumDetailsTrackLineAt(int AY)
{
  if (AY < 0)
    return -1;
  return (AY - 8) / 16;  // truncated toward zero: -7..-1 give 0
}

// ---------------------------------------------------------------------------------------------------------------

void TAlbumDetailsModel::SetRows(std::vector<TAlbumDetailsNode> ARows)
{
  // A reset makes the tree forget its current row, so callers that want to keep the album in focus
  // remember its ID and set the current index again.
  beginResetModel();
  FRows = std::move(ARows);
  endResetModel();
}

void TAlbumDetailsModel::SetColumns(std::vector<TListColumn> AColumns)
{
  beginResetModel();
  FColumns = std::move(AColumns);
  endResetModel();
}

QString TAlbumDetailsModel::ColumnKey(int AColumn) const
{
  return AColumn >= 0 && AColumn < int(FColumns.size()) ? FColumns[size_t(AColumn)].Key : QString();
}

// For changes that alter a row's height, such as expanding it. Unlike a reset this keeps the
// tree's current row.
void TAlbumDetailsModel::RowChanged(int ARow)
{
  if (ARow < 0 || ARow >= int(FRows.size()))
    return;
  // A layout change: the tree asks the row's height again.
  Q_EMIT layoutAboutToBeChanged();
  Q_EMIT layoutChanged();
  Q_EMIT dataChanged(index(ARow, 0), index(ARow, columnCount() - 1));
}

QModelIndex TAlbumDetailsModel::index(int ARow, int AColumn, const QModelIndex &AParent) const
{
  if (AParent.isValid() || ARow < 0 || ARow >= int(FRows.size()) || AColumn < 0 || AColumn >= columnCount())
    return QModelIndex();
  return createIndex(ARow, AColumn);
}

int TAlbumDetailsModel::rowCount(const QModelIndex &AParent) const
{
  return AParent.isValid() ? 0 : int(FRows.size());
}

int TAlbumDetailsModel::columnCount(const QModelIndex &AParent) const
{
  // At least one column is reported, so index(row, 0) stays valid even while no columns are set.
  return AParent.isValid() ? 0 : std::max(1, int(FColumns.size()));
}

QVariant TAlbumDetailsModel::data(const QModelIndex &AIndex, int ARole) const
{
  if (!AIndex.isValid() || AIndex.row() >= int(FRows.size()))
    return QVariant();
  const TAlbumDetailsNode &node = FRows[size_t(AIndex.row())];
  switch (ARole) {
  case Qt::SizeHintRole: return QSize(-1, node.Height());
  // The model gives no display text because the delegate paints the cells itself, so assistive
  // software gets artist and title from here.
  case Qt::AccessibleTextRole:
    return AIndex.column() == 0 ? node.AlbumArtist + QStringLiteral(" - ") + node.Album : QVariant();
  default: return QVariant();
  }
}

QVariant TAlbumDetailsModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
  if (AOrientation != Qt::Horizontal || ASection < 0 || ASection >= int(FColumns.size()))
    return QVariant();
  if (ARole == Qt::DisplayRole)
    return FColumns[size_t(ASection)].Caption;
  if (ARole == Qt::TextAlignmentRole && FColumns[size_t(ASection)].RightAligned)
    return int(Qt::AlignRight | Qt::AlignVCenter);
  return QVariant();
}

// ---------------------------------------------------------------------------------------------------------------

TAlbumDetailsDelegate::TAlbumDetailsDelegate(TAlbumDetailsFileList &AOwner, QObject *AParent)
    : QStyledItemDelegate(AParent), FOwner(AOwner)
{
}

// The inherited method would measure display text, which this model does not have, so the height
// is taken from the node through the model.
QSize TAlbumDetailsDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &AIndex) const
{
  return AIndex.data(Qt::SizeHintRole).toSize();
}

// Chooses by the column's key between the cover with its hover buttons, the album's facts, and
// this column's value for each shown track. The return for a missing row comes before save(),
// which keeps save() and restore() paired.
void TAlbumDetailsDelegate::paint(QPainter *APainter, const QStyleOptionViewItem &AOption,
                                  const QModelIndex &AIndex) const
{
  TAlbumDetailsModel &model = *FOwner.Model();
  const TAlbumDetailsNode *node = model.Row(AIndex.row());
  const TTavrinSession &session = DetailsSession();
  if (!node)
    return;
  QStyleOptionViewItem option = AOption;
  initStyleOption(&option, AIndex);
  const bool selectedRow = option.state & QStyle::State_Selected;
  const bool hot = FOwner.HotRow() == AIndex.row();
  const QRect cell = option.rect;
  APainter->save();
  if (!session.Busy()) {
    QColor background = option.palette.color(QPalette::Base);
    if (session.UseAltRowColoring() && AIndex.row() % 2 == 0)
      background = option.palette.color(QPalette::AlternateBase);
    // The tint replaces the alternating colour. A row that is both selected and under the pointer
    // gets the stronger tint, 175, not the paler 190.
    if (selectedRow || hot)
      background = option.palette.color(QPalette::Highlight).lighter(selectedRow ? 175 : 190);
    APainter->fillRect(cell, background);
  }
  const QString key = model.ColumnKey(AIndex.column());
  const QColor text = option.palette.color(QPalette::Text);
  APainter->setPen(text);
  if (key.compare(QLatin1String("cn_albumart"), Qt::CaseInsensitive) == 0) {
    const QRect area = cell.adjusted(4, 4, -4, -4);
    const QRect picture(area.topLeft(), QSize(128, 128));
    // While there is no thumbnail yet, nothing is drawn, and the loader's Arrived signal repaints
    // the viewport later. The placeholder appears once the loader knows that the album has no
    // picture, so covers still on their way do not flash it.
    const QImage *thumb = FOwner.Loader().Thumbnail(node->AlbumID, 128);
    const QImage *shown = thumb ? thumb : FOwner.Loader().KnownEmpty(node->AlbumID, 128) ? &FOwner.EmptyAlbum() : nullptr;
    if (shown) {
      if (hot)
        APainter->setOpacity(session.HoverAlpha() / 255.0);
      // Centres a picture smaller than the square: one of 128 by 96 starts (128 - 96) / 2 = 16
      // pixels lower.
      APainter->drawImage(picture.x() + (128 - shown->width()) / 2, picture.y() + (128 - shown->height()) / 2, *shown);
      // Set back before the buttons are drawn, which would otherwise take on the cover's hover
      // transparency.
      APainter->setOpacity(1.0);
    }
    if (hot) {
      TActionDataModule *actions = TActionDataModule::Instance();
      TResourceDataModule *images = TResourceDataModule::Instance();
      const QList<QRect> squares = FOwner.HoverSquares(cell);
      // Square i belongs to command i of the setting. A number without a name leaves its place
      // empty and does not shift the others.
      for (int i = 0; i < squares.size(); ++i) {
        const char *name = DetailsHoverActionName(FOwner.HoverCommands().value(i));
        if (!name)
          continue;
        QAction *action = actions ? actions->FindAction(QLatin1String(name)) : nullptr;
        const int image = actions && action ? actions->CorrectActionImageIndex(action, nullptr, nullptr) : -1;
        // A command whose icon cannot be found gets a plain box, so that its button can still be
        // seen and clicked.
        if (images && image >= 0 && image < images->SmallPngImageList.Count()) {
          APainter->drawImage(squares[i].topLeft(), images->SmallPngImageList.At(image));
        } else {
          APainter->setBrush(option.palette.color(QPalette::Base));
          APainter->drawRect(squares[i].adjusted(0, 0, -1, -1));
        }
      }
    }
  } else if (key.compare(QLatin1String("cn_albuminfo"), Qt::CaseInsensitive) == 0) {
    const int left = cell.left() + 8, width = cell.width() - 12;
    int top = cell.top() + 8;
    QFont font = option.font;
    // Draws one line and moves top down by 16, so a subtitle pushes everything after it down, and
    // an album without one shows no gap.
    const auto line = [&](const QString &AText) {
      DrawElidedCell(*APainter, QRect(left, top, width, 16), AText);
      top += 16;
    };
    QFont title(QStringLiteral("Arial Unicode MS"), 11, QFont::Bold);
    APainter->setFont(title);
    line(node->Album);
    if (!node->AlbumSubtitle.isEmpty()) {
      QFont subtitle(QStringLiteral("Arial Unicode MS"), 10, QFont::Bold, true);
      APainter->setFont(subtitle);
      APainter->setPen(QColor(128, 128, 128));
      line(node->AlbumSubtitle);
      APainter->setPen(text);
    }
    font.setPointSize(10);
    APainter->setFont(font);
    line(node->AlbumArtist);
    font.setPointSize(9);
    font.setItalic(true);
    APainter->setFont(font);
    // An unknown year still takes a line, an empty one, so that length, genre and rating keep
    // their places.
    line(node->ReleaseYear > 0 ? QString::number(node->ReleaseYear) : QString());
    line(TQWJClassHelper::FormatTime(node->AlbumLength, true));
    line(node->Genre);
    if (TResourceDataModule *images = TResourceDataModule::Instance()) {
      const int rating = TQWJClassHelper::DownsizeRating(node->Rating);
      if (rating < images->RatingPngImageList.Count())
        APainter->drawImage(left, top, images->RatingPngImageList.At(rating));
      top += 16;
      if (node->IsFavourite && images->SmallPngImageList.Count() > 408)
        APainter->drawImage(left, top, images->SmallPngImageList.At(408));
      // The icon keeps its place 18 pixels to the right whether or not the favourite icon beside
      // it is drawn. Type 0 has none.
      if (node->ReleaseType != 0 && node->ReleaseType < images->ReleaseTypePngImageList.Count())
        APainter->drawImage(left + 18, top, images->ReleaseTypePngImageList.At(node->ReleaseType));
    }
  } else {
    // The track lines of this column, the selected ones highlighted.
    const TColumnInfo &column = ColumnByKey(key);
    // Painting needs these options for each track cell, so they are read from the session once per
    // clock second and shared by the cells painted in it. A changed setting can therefore show up
    // to a second late.
    static thread_local TCellTextOptions options;
    static thread_local qint64 optionsAt = -1;
    const qint64 now = QDateTime::currentMSecsSinceEpoch() / 1000;
    if (optionsAt != now) {
      options = TCellTextOptions::FromSession();
      optionsAt = now;
    }
    const bool right = AIndex.column() < int(model.Columns().size()) && model.Columns()[size_t(AIndex.column())].RightAligned;
    const TDataCacheManager &cache = TDataCacheManager::GetInstance();
    for (int i = 0; i < node->ShownTracks(); ++i) {
      // Relative to the cell, track 2 is painted from 8 + 16 * 2 = 40 to 55, the range that
      // AlbumDetailsTrackLineAt maps back to 2.
      const QRect band(cell.left(), cell.top() + 8 + 16 * i, cell.width(), 16);
      if (node->Selected[size_t(i)]) {
        APainter->fillRect(band, option.palette.color(QPalette::Highlight));
        APainter->setPen(option.palette.color(QPalette::HighlightedText));
      } else {
        APainter->setPen(text);
      }
      // A track that has left the cache keeps its line, drawn without text, so the lines below it
      // do not move and clicks still hit the right track.
      const TTrackPtr track = cache.GetItemByKey(node->Tracks[size_t(i)]);
      if (track)
        DrawElidedCell(*APainter, band.adjusted(4, 0, -4, 0), TCellText::GetCellText(column, *track, {}, options),
                       right ? Qt::AlignRight : Qt::AlignLeft);
    }
    // The expand link in its column.
    const int visual = FOwner.Tree()->header()->visualIndex(AIndex.column());
    // The link takes the line after the last shown track, where OnExpandLink looks for it. With
    // auto expand on there is nothing to toggle and it is not drawn.
    if (node->CanExpand() && !session.AutoExpandADView() && visual == FOwner.ExpandTextColumn()) {
      const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
      const QString link = node->Expanded ? tr.ViewString(14)
                                          : FillTemplate(tr.ViewString(13), {QString::number(node->Tracks.size())});
      APainter->setPen(QColor(93, 151, 179));
      DrawElidedCell(*APainter, QRect(cell.left() + 4, cell.top() + 8 + 16 * node->ShownTracks(), cell.width() - 8, 16),
                     link);
    }
  }
  APainter->restore();
}

// ---------------------------------------------------------------------------------------------------------------

TAlbumDetailsTree::TAlbumDetailsTree(TAlbumDetailsFileList &AOwner, QWidget *AParent)
    : QTreeView(AParent), FOwner(AOwner)
{
  setObjectName(QStringLiteral("VST"));
  setUniformRowHeights(false);
  // Space plays and pauses here, as everywhere in the window but in text fields and the other lists.
  setProperty(kSpaceTogglesPlayback, true);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setSelectionMode(SingleSelection);
  setSelectionBehavior(SelectRows);
  // Without tracking, move events come only while a button is held, and neither the hot row nor
  // the hand cursor would follow the pointer.
  setMouseTracking(true);
  setAllColumnsShowFocus(true);
  setVerticalScrollMode(ScrollPerPixel);
  header()->setSectionsMovable(true);
  header()->setStretchLastSection(false);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  // Qt's own item drag stays off; drags out of the list are started by mouseMoveEvent through
  // StartDrag.
  setDragDropMode(DropOnly);
}

void TAlbumDetailsTree::keyboardSearch(const QString &ASearch)
{
  // The typed text against the album titles, ignoring case in the user's locale; keys a second apart start anew.
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  // Text that matched nothing is kept too, so the next key typed within the second is added to it.
  FSearch = now - FLastKey > 1000 ? ASearch : FSearch + ASearch;
  FLastKey = now;
  const std::vector<TAlbumDetailsNode> &rows = FOwner.Model()->Rows();
  // The search begins at the current row, which keeps the focus while it still matches, and wraps
  // at the end: from row 2 of 4 it tries 2, 3, 0, 1. With no rows the loop is not entered, so the
  // modulo never sees zero.
  const int start = std::max(0, currentIndex().row());
  for (int i = 0; i < int(rows.size()); ++i) {
    const int r = (start + i) % int(rows.size());
    const QString title = rows[size_t(r)].Album.left(FSearch.size());
    if (!title.isEmpty() && QString::localeAwareCompare(title.toLower(), FSearch.toLower()) == 0) {
      const QModelIndex index = FOwner.Model()->index(r, 0);
      setCurrentIndex(index);
      scrollTo(index, PositionAtCenter);
      return;
    }
  }
}

void TAlbumDetailsTree::mousePressEvent(QMouseEvent *AEvent)
{
  // Remembered for the drag distance in mouseMoveEvent and for the row test in mouseReleaseEvent.
  FClickPoint = AEvent->position().toPoint();
  const QModelIndex at = indexAt(FClickPoint);
  if (AEvent->button() == Qt::LeftButton && at.isValid() && at.column() < FOwner.Model()->columnCount() &&
      IsAlbumColumn(FOwner.Model()->ColumnKey(at.column()))) {
    const int command = FOwner.HoverCommandAt(visualRect(at), FClickPoint);
    if (command != ahcUndefined) {
      // The row becomes current first, because RunHoverCommand acts on the current row's album.
      // The press then ends here and does not reach the base class.
      setCurrentIndex(at.siblingAtColumn(0));
      FOwner.RunHoverCommand(command);
      return;
    }
  }
  QTreeView::mousePressEvent(AEvent);
}

void TAlbumDetailsTree::mouseReleaseEvent(QMouseEvent *AEvent)
{
  QTreeView::mouseReleaseEvent(AEvent);
  if (AEvent->button() != Qt::LeftButton)
    return;
  const QModelIndex down = indexAt(FClickPoint);
  const QPoint up = AEvent->position().toPoint();
  const QModelIndex at = indexAt(up);
  // Press and release must hit the same row. Once a drag has begun the press point is (-1, -1),
  // where no row lies, so letting go selects nothing.
  if (!down.isValid() || !at.isValid() || at.row() != down.row())
    return;
  if (IsAlbumColumn(FOwner.Model()->ColumnKey(down.column())))
    return;
  // The point of release chooses the line. It is passed relative to the row's top, so ClickTrack
  // need not know how far the list is scrolled.
  FOwner.ClickTrack(at.row(), up.y() - visualRect(at).top(), AEvent->modifiers());
}

void TAlbumDetailsTree::mouseMoveEvent(QMouseEvent *AEvent)
{
  const QPoint point = AEvent->position().toPoint();
  if ((AEvent->buttons() & Qt::LeftButton) && indexAt(FClickPoint).isValid() &&
      (point - FClickPoint).manhattanLength() >= QApplication::startDragDistance()) {
    const QPoint from = FClickPoint;
    // Cleared before StartDrag, which blocks in the drag's own event loop: a later move must not
    // start a second drag from the same press.
    FClickPoint = QPoint(-1, -1);
    FOwner.StartDrag(from);
    return;
  }
  QTreeView::mouseMoveEvent(AEvent);
  const QModelIndex at = indexAt(point);
  FOwner.SetHotRow(at.isValid() ? at.row() : -1);
  bool hand = false;
  if (at.isValid()) {
    const TAlbumDetailsNode *node = FOwner.Model()->Row(at.row());
    const int y = point.y() - visualRect(at).top();
    // Compared by visual index, because the user can move columns and the link stays with the
    // leftmost track column.
    const bool linkColumn = header()->visualIndex(at.column()) == FOwner.ExpandTextColumn();
    hand = (linkColumn && node && FOwner.OnExpandLink(*node, y)) ||
           (IsAlbumColumn(FOwner.Model()->ColumnKey(at.column())) &&
            FOwner.HoverCommandAt(visualRect(at), point) != ahcUndefined);
  }
  viewport()->setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// Builds the data and, as a side effect, sets the session flags that tell an album drag from a
// track drag; StartDrag clears them. A null result leaves the flags untouched. Over a track column
// the data come from the current row's selection, not from the row at AAt.
std::unique_ptr<QMimeData> TAlbumDetailsFileList::DragData(const QPoint &AAt) const
{
  const QModelIndex at = FTree->indexAt(AAt);
  const TAlbumDetailsNode *node = FModel->Row(at.row());
  if (!node)
    return nullptr;
  TTavrinSession &session = DetailsSession();
  auto data = std::make_unique<QMimeData>();
  if (IsAlbumColumn(FModel->ColumnKey(at.column()))) {
    // Over the picture or the album's facts the album itself is dragged.
    session.SetDraggingAlbum(true);
    session.SetDraggingAlbumDetails(false);
    data->setData(QLatin1String(kAlbumIDsMimeType), QByteArray::number(node->AlbumID));
    return data;
  }
  TTrackDrag drag;
  drag.Source = QStringLiteral("VSTAlbumDetails");
  QStringList files;
  for (const int32_t id : GetSelectedIDList())
    if (const TTrackPtr track = TDataCacheManager::GetInstance().GetItemByKey(id)) {
      TDraggedTrack t;
      t.DetailID = id;
      t.Filename = TSelectionManager::FullPath(*track);
      files << t.Filename;
      drag.Tracks.push_back(std::move(t));
    }
  if (drag.Tracks.empty())
    return nullptr;
  session.SetDraggingAlbum(false);
  session.SetDraggingAlbumDetails(true);
  return std::make_unique<TTrackMimeData>(std::move(drag), files);
}

void TAlbumDetailsFileList::StartDrag(const QPoint &AAt)
{
  std::unique_ptr<QMimeData> data = DragData(AAt);
  if (!data)
    return;
  auto *drag = new QDrag(FTree);
  // The drag takes ownership of the data, hence release(). The next call blocks until the drop, so
  // the session flags hold during the whole drag and are cleared after it.
  drag->setMimeData(data.release());
  drag->exec(Qt::CopyAction);
  TTavrinSession &session = DetailsSession();
  session.SetDraggingAlbum(false);
  session.SetDraggingAlbumDetails(false);
}

void TAlbumDetailsTree::keyReleaseEvent(QKeyEvent *AEvent)
{
  QTreeView::keyReleaseEvent(AEvent);
  if (AEvent->key() == Qt::Key_Delete)
    if (TActionDataModule *actions = TActionDataModule::Instance()) {
      // Set for a plain Delete as well, so that an earlier Shift+Delete does not carry over. It
      // has to come before trigger(), which runs the action at once.
      actions->HardDelete = AEvent->modifiers() & Qt::ShiftModifier;
      if (actions->RecycleBinListviewAction)
        actions->RecycleBinListviewAction->trigger();
    }
}

void TAlbumDetailsTree::contextMenuEvent(QContextMenuEvent *AEvent)
{
  const QModelIndex at = indexAt(AEvent->pos());
  // The menu's commands act on the current row, so the row under the pointer is made current
  // before the menu opens.
  if (at.isValid() && currentIndex().row() != at.row())
    setCurrentIndex(at.siblingAtColumn(0));
  if (QMenu *menu = FOwner.MenuAt(AEvent->pos()))
    menu->popup(AEvent->globalPos());
}

void TAlbumDetailsTree::dragEnterEvent(QDragEnterEvent *AEvent)
{
  if (TAlbumDetailsFileList::AcceptsDrop(*AEvent->mimeData()))
    AEvent->acceptProposedAction();
  else
    AEvent->ignore();
}

void TAlbumDetailsTree::dragMoveEvent(QDragMoveEvent *AEvent)
{
  // The kind of data is enough to enter the view, but a move must also be over a row, since the
  // picture has to go to some album.
  if (TAlbumDetailsFileList::AcceptsDrop(*AEvent->mimeData()) && indexAt(AEvent->position().toPoint()).isValid())
    AEvent->acceptProposedAction();
  else
    AEvent->ignore();
}

void TAlbumDetailsTree::dropEvent(QDropEvent *AEvent)
{
  const QModelIndex at = indexAt(AEvent->position().toPoint());
  if (at.isValid() && FOwner.DropOnAlbum(at.row(), *AEvent->mimeData()))
    AEvent->acceptProposedAction();
  else
    AEvent->ignore();
}

void TAlbumDetailsTree::focusInEvent(QFocusEvent *AEvent)
{
  QTreeView::focusInEvent(AEvent);
  DetailsSession().SetActiveControlName(QStringLiteral("VSTAlbumDetails"));
}

// ---------------------------------------------------------------------------------------------------------------

TAlbumDetailsFileList::TAlbumDetailsFileList(TThumbnailLoader *ALoader, TAlbumViewDataModule *ADataModule)
    : FLoader(ALoader ? *ALoader : TThumbnailLoader::Albums()),
      FDataModule(ADataModule ? ADataModule : &ProgramAlbumViewDataModule())
{
}

namespace {
// The view registered last, or null. A newer view takes the place of an older one, so the
// destructor clears it only if it still points to the view being destroyed.
TAlbumDetailsFileList *GDetailsLive = nullptr;
} // namespace

TAlbumDetailsFileList *TAlbumDetailsFileList::LiveInstance() { return GDetailsLive; }

// With nothing selected the result is an empty list, not an absent value.
std::optional<QList<int>> TAlbumDetailsFileList::SelectedTrackIDs() const
{
  const std::vector<int32_t> ids = GetSelectedIDList();
  return QList<int>(ids.begin(), ids.end());
}

std::optional<QList<int>> TAlbumDetailsFileList::EnqueueTrackIDs() const
{
  const std::vector<int32_t> ids = EnqueueIDList();
  return QList<int>(ids.begin(), ids.end());
}

// The first track of GetSelectedIDList. With nothing selected that can be the album's first track,
// if the session's setting makes the list stand for the whole album. No value when the track is
// not in the cache.
std::optional<TKVXTrack> TAlbumDetailsFileList::CurrentTrack() const
{
  const std::vector<int32_t> ids = GetSelectedIDList();
  const TTrackPtr track = ids.empty() ? TTrackPtr() : TDataCacheManager::GetInstance().GetItemByKey(ids.front());
  if (!track)
    return std::nullopt;
  return *track;
}

TAlbumDetailsFileList::~TAlbumDetailsFileList()
{
  if (GDetailsLive == this)
    GDetailsLive = nullptr;
}

void TAlbumDetailsFileList::CreateAndRegister(bool ARegister)
{
  TTavrinAbstractBrowserSubViewFrame::CreateAndRegister(ARegister);
  GDetailsLive = this;
  FBrowseAndSearch = std::make_unique<TAlbumNavigationOwner>([this] { return SelectedAlbumID(); });
  FViewContext.emplace(QLatin1String(BrowserViewNames::AlbumDetailsFileList), *this);
  setObjectName(QStringLiteral("AlbumDetailsFileList"));
  const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto *title = new QFrame(this);
  title->setObjectName(QStringLiteral("TrackListQWJGradientPanel"));
  auto *titleLayout = new QHBoxLayout(title);
  titleLayout->setContentsMargins(1, 1, 1, 1);
  FTitleCaption = new QLabel(title);
  FTitleCaption->setObjectName(QStringLiteral("TitleCaptionLabel"));
  FTitleCaption->setTextFormat(Qt::PlainText);
  FTitleCaption->setText(tr.MiscString(465));
  titleLayout->addWidget(FTitleCaption, 1);
  layout->addWidget(title);

  FModel = new TAlbumDetailsModel(this);
  FTree = new TAlbumDetailsTree(*this, this);
  FTree->setModel(FModel);
  FTree->setItemDelegate(new TAlbumDetailsDelegate(*this, FTree));
  FTree->setAccessibleName(tr.MiscString(465));
  connect(&FLoader, &TThumbnailLoader::Arrived, FTree->viewport(), qOverload<>(&QWidget::update));
  // The selection model is created by setModel, so this connection has to follow it, and another
  // call of setModel would lose it.
  connect(FTree->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { UpdateTitle(); });
  // Moving a column can change which track column is leftmost, and with it the place of the expand
  // link.
  connect(FTree->header(), &QHeaderView::sectionMoved, this, [this] { RecomputeColumns(); });
  // A click sorts after the double-click time; a double click does not sort, on a divider it fits the column.
  FDBLClickTimer = new QTimer(this);
  FDBLClickTimer->setSingleShot(true);
  FDBLClickTimer->setInterval(250);
  connect(FDBLClickTimer, &QTimer::timeout, this, [this] { SortByColumn(FStoredColumn); });
  FTree->header()->setSectionsClickable(true);
  FTree->header()->setSortIndicatorShown(true);
  FTree->header()->setSortIndicator(-1, Qt::AscendingOrder);
  connect(FTree->header(), &QHeaderView::sectionClicked, this, &TAlbumDetailsFileList::HeaderClicked);
  connect(FTree->header(), &QHeaderView::sectionDoubleClicked, FDBLClickTimer, &QTimer::stop);
  connect(FTree->header(), &QHeaderView::sectionHandleDoubleClicked, this, [this](int ALogical) {
    FDBLClickTimer->stop();
    FTree->resizeColumnToContents(ALogical);
  });
  layout->addWidget(FTree, 1);

  FEmptyAlbum = EmptyAlbumPicture(128, palette().color(QPalette::Window));
  FActiveColumnFile = Glo()->Reg()->AlbumDetailsTemplate();
  // Needs the tree and model made above, because it sizes the header's sections. UpdateTitle comes
  // last, as it reads the model and writes the caption label.
  LoadColumns(FActiveColumnFile);
  FDefinedHoverCommands = ParseHoverCommands(Glo()->Reg()->AlbumDetailsHoverCommands());
  BuildActions();
  UpdateTitle();
}

void TAlbumDetailsFileList::BuildActions()
{
  FTrackMenu = new QMenu(this);
  FTrackMenu->setObjectName(QStringLiteral("ListviewTBXPopupMenu"));
  FAlbumMenu = new QMenu(this);
  FAlbumMenu->setObjectName(QStringLiteral("AlbumTBXPopupMenu"));
  // Enters the action in FActions, where Action() finds it by name; placing it in a menu is left
  // to the caller.
  const auto make = [this](const char *AName, const QString &ACaption, auto AHandler) {
    auto *action = new QAction(ACaption, this);
    action->setObjectName(QLatin1String(AName));
    connect(action, &QAction::triggered, this, AHandler);
    FActions << action;
    return action;
  };
  // The play-queue commands of the action list run this view's enqueue (the selected tracks, or the album's).
  struct TEnqueueRow
  {
    const char *Track, *Album, *Caption;
    // A pointer to the member rather than the action itself, so the command module is looked up
    // when the item is chosen and need not exist while the menu is built.
    QAction *TActionDataModule::*Target;
  };
  const TEnqueueRow enqueues[] = {
      {"InternalEnqueueAndPlayAction", "EnqueueAndPlayAlbumAction", "Enqueue and Play", &TActionDataModule::EnqueueAndPlayAction},
      {"InteralEnqueueNextAction", "EnqueueNextAlbumAction", "Enqueue Next", &TActionDataModule::PlayNextAction},
      {"InternalEnqueueLastAction", "EnqueueLastAlbumAction", "Enqueue Last", &TActionDataModule::EnqueueAction}};
  for (const TEnqueueRow &row : enqueues) {
    // Copied, because the table is gone by the time the lambdas run.
    const auto target = row.Target;
    FTrackMenu->addAction(make(row.Track, QLatin1String(row.Caption), [this, target] { RunListAction(target, false); }));
    FAlbumMenu->addAction(make(row.Album, QLatin1String(row.Caption), [this, target] { RunListAction(target, true); }));
  }
  FTrackMenu->addSeparator();
  QMenu *select = FTrackMenu->addMenu(QStringLiteral("Select"));
  select->addAction(make("SelectAllAction", QStringLiteral("Select All"), [this] { SelectTracks(tsAll); }));
  select->addAction(make("SelectNoneAction", QStringLiteral("Clear Selection"), [this] { SelectTracks(tsNone); }));
  select->addAction(make("SelectInvertedAction", QStringLiteral("Invert Selection"), [this] { SelectTracks(tsInvert); }));
  select->addAction(make("SelectUnavailableAction", QStringLiteral("Unavailable Files"),
                         [this] { SelectTracks(tsUnavailable); }));
  // One action shared by both menus. It opens the folder of the focused album's first track,
  // whichever tracks are selected.
  QAction *explore = make("ExploreSourceFolderAction", QStringLiteral("Explore Source Folder..."), [this] {
    const TAlbumDetailsNode *node = FModel->Row(FTree->currentIndex().row());
    const TTrackPtr track = node && !node->Tracks.empty() ? TDataCacheManager::GetInstance().GetItemByKey(node->Tracks.front())
                                                          : TTrackPtr();
    if (track && !track->Path().isEmpty())
      TShell::ExploreFolder(track->Path());
  });
  FTrackMenu->addSeparator();
  FTrackMenu->addAction(explore);
  // "Playlists": the focused album added to a playlist, filled by the playlists as it opens.
  FAlbumMenu->addSeparator();
  AddAlbumPlaylistsMenu(*FAlbumMenu, QStringLiteral("Add to Playlist"), QStringLiteral("AddToNewPlaylistADAction"), [this] {
    const TAlbumDetailsNode *node = FModel->Row(FTree->currentIndex().row());
    return node ? QList<int>(node->Tracks.begin(), node->Tracks.end()) : QList<int>();
  });
  AddBrowseSearchMenu(*FAlbumMenu, QStringLiteral("BrowseSearchTBXSubmenuItem"), cnmAlbumContext);
  FAlbumMenu->addSeparator();
  FAlbumMenu->addAction(explore);
  BuildPictureMenu();
}

void TAlbumDetailsFileList::BuildPictureMenu()
{
  // "Pictures": the command module's album picture commands on the focused album; a changed picture is decoded
  // anew when its row is painted next.
  QMenu *pictures = FAlbumMenu->addMenu(QStringLiteral("Pictures"));
  pictures->setObjectName(QStringLiteral("PicturesAlbumTBXSubmenuItem"));
  // A command can answer after the view was closed, hence the QPointer. The cached picture and the
  // loader's thumbnail are both dropped before the repaint, or the old cover would be painted
  // again.
  const auto changed = [self = QPointer<TAlbumDetailsFileList>(this)](int AAlbumID) {
    if (!self)
      return;
    TAlbumPictureCacheManager::GetInstance().RemovePicture(AAlbumID);
    self->FLoader.Forget(AAlbumID);
    self->FTree->viewport()->update();
  };
  // An entry without a name becomes a separator.
  struct TPictureRow
  {
    const char *Name, *Caption;
    std::function<void(TActionDataModule &, int)> Run;
  };
  const TPictureRow rows[] = {
      {"AddUpdatePictureAction", "Add/Update...",
       [this, changed](TActionDataModule &A, int AID) {
         const TAlbumDetailsNode *node = FModel->Row(FTree->currentIndex().row());
         TActionDataModule::TAlbumPictureRequest request;
         request.AlbumID = AID;
         request.AlbumName = node ? node->Album : QString();
         if (node && !node->Tracks.empty())
           if (const TTrackPtr track = TDataCacheManager::GetInstance().GetItemByKey(node->Tracks.front()))
             request.AlbumArtist = track->OptimalAlbumArtist();
         request.OriginalPicture = TActionDataModule::OriginalPictureOf(AID, QString());
         request.Verbose = true;
         // The album ID is captured, not read again from the current row, as the focus may be on
         // another album when the answer comes.
         A.AddUpdateAlbumPicture(request, [changed, AID](bool AStored, const QString &) {
           if (AStored)
             changed(AID);
         });
       }},
      {"RemovePictureAction", "Remove...",
       [changed](TActionDataModule &A, int AID) {
         A.RemovePicture(AID, QString(), [changed, AID](bool ARemoved) {
           if (ARemoved)
             changed(AID);
         });
       }},
      {nullptr, nullptr, {}},
      {"ReloadPictureAction", "Reload",
       [changed](TActionDataModule &A, int AID) {
         A.ReloadPicture(AID, QString(), [changed, AID](bool AStored) {
           if (AStored)
             changed(AID);
         });
       }},
      {"EditOriginalPictureAction", "Edit original", [](TActionDataModule &A, int AID) { A.EditOriginalPicture(AID, QString()); }},
      {"ViewOriginalPictureAction", "View original", [](TActionDataModule &A, int AID) { A.ViewOriginalPicture(AID, QString()); }},
      {nullptr, nullptr, {}},
      {"LoadPictureFromTagsAction", "Load from tags",
       [changed](TActionDataModule &A, int AID) {
         A.LoadAlbumPicturesFromTags({AID}, [changed, AID](bool AStored) {
           if (AStored)
             changed(AID);
         });
       }},
      {"SavePictureToTagsAction", "Save to tags...", [](TActionDataModule &A, int AID) { A.SaveAlbumPictureToTags(AID); }},
  };
  for (const TPictureRow &row : rows) {
    if (!row.Name) {
      pictures->addSeparator();
      continue;
    }
    auto *action = new QAction(QLatin1String(row.Caption), this);
    action->setObjectName(QLatin1String(row.Name));
    // Run is copied out of the local table. The album is looked up at the moment of the click;
    // without a current row (-1) or a command module nothing happens.
    connect(action, &QAction::triggered, this, [this, run = row.Run] {
      TActionDataModule *actions = TActionDataModule::Instance();
      if (const int album = SelectedAlbumID(); actions && album != -1)
        run(*actions, album);
    });
    FActions << action;
    pictures->addAction(action);
  }
}

// Names are compared exactly. Null tells RunHoverCommand that the view has no such action and that
// the action list is to be asked.
QAction *TAlbumDetailsFileList::Action(const QString &AName) const
{
  for (QAction *a : FActions)
    if (a->objectName() == AName)
      return a;
  return nullptr;
}

QMenu *TAlbumDetailsFileList::MenuAt(const QPoint &AViewportPoint) const
{
  const QModelIndex at = FTree->indexAt(AViewportPoint);
  if (!at.isValid())
    return nullptr;
  const QString key = FModel->ColumnKey(at.column());
  if (!IsAlbumColumn(key))
    return FTrackMenu;
  // Over the picture and the album's facts only the picture's square opens the album menu.
  const QRect cell = FTree->visualRect(at);
  const bool picture = key.compare(QLatin1String("cn_albumart"), Qt::CaseInsensitive) == 0;
  // This is the square in which paint draws the cover, 128 pixels at an inset of 4. The rest of
  // the album columns has no menu.
  return picture && QRect(cell.topLeft() + QPoint(4, 4), QSize(128, 128)).contains(AViewportPoint) ? FAlbumMenu
                                                                                                 : nullptr;
}

// Changes all tracks of the current row's album, also those a collapsed row does not show, so a
// command that follows can act on tracks out of view.
void TAlbumDetailsFileList::SelectTracks(TTrackSelection AWhich)
{
  TAlbumDetailsNode *node = FModel->Row(FTree->currentIndex().row());
  if (!node)
    return;
  const TDataCacheManager &cache = TDataCacheManager::GetInstance();
  for (size_t i = 0; i < node->Tracks.size(); ++i) {
    switch (AWhich) {
    case tsAll: node->Selected[i] = true; break;
    case tsNone: node->Selected[i] = false; break;
    case tsInvert: node->Selected[i] = !node->Selected[i]; break;
    case tsUnavailable: {
      const TTrackPtr track = cache.GetItemByKey(node->Tracks[i]);
      // A track that is not in the cache ends up unselected, since nothing is known about its
      // file.
      node->Selected[i] = track && !track->FileExists;
      break;
    }
    }
  }
  // Inverting also moves the anchor for Shift clicks to the first selected track: flags 1, 0, 0
  // become 0, 1, 1 and FocusedTrack becomes 1, or -1 if nothing is selected. The other modes leave
  // the anchor alone.
  if (AWhich == tsInvert) {
    const auto first = std::find(node->Selected.begin(), node->Selected.end(), true);
    node->FocusedTrack = first == node->Selected.end() ? -1 : int(first - node->Selected.begin());
  }
  FTree->viewport()->update();
  UpdateTitle();
}

bool TAlbumDetailsFileList::AcceptsDrop(const QMimeData &AData)
{
  return AcceptsAlbumPictureDrop(AData);
}

// The result says whether the drop was taken, not whether the picture was stored. That is known in
// the callback, which refreshes the cover and emits PictureDropped.
bool TAlbumDetailsFileList::DropOnAlbum(int ARow, const QMimeData &AData)
{
  const TAlbumDetailsNode *node = FModel->Row(ARow);
  if (!node)
    return false;
  TActionDataModule::TAlbumPictureRequest request;
  request.AlbumID = node->AlbumID;
  request.AlbumName = node->Album;
  request.AlbumArtist = node->AlbumArtist;
  if (const std::unique_ptr<TKVXAlbumInformationItem> facts = TAlbumInformationCache::GetInstance().CloneItem(node->AlbumID))
    request.OriginalPicture = facts->OriginalPicturePath;
  // The album ID is copied, because node points into the model's rows and these may be replaced
  // before the answer comes.
  return DropAlbumPicture(request, AData, [self = QPointer<TAlbumDetailsFileList>(this), album = node->AlbumID](bool AStored, const QString &) {
    if (!self || !AStored)
      return;
    // The new picture is decoded anew by the loader.
    TAlbumPictureCacheManager::GetInstance().RemovePicture(album);
    self->FLoader.Forget(album);
    self->FTree->viewport()->update();
    Q_EMIT self->PictureDropped(album);
  });
}

// For a whole album all its tracks are selected first, since the command works on the view's
// selection, and they stay selected afterwards. SelectedADAlbum lets the next fill of the view
// focus the same album again.
void TAlbumDetailsFileList::RunListAction(QAction *TActionDataModule::*AAction, bool AWholeAlbum)
{
  if (AWholeAlbum)
    SelectTracks(tsAll);
  TActionDataModule *actions = TActionDataModule::Instance();
  if (!actions || !(actions->*AAction))
    return;
  actions->SelectedADAlbum = SelectedAlbumID();
  (actions->*AAction)->trigger();
}

// Errors while loading are logged and go no further; the file then counts as having no columns.
// Widths and visibility are set after SetColumns, because the header has no such sections before
// it.
void TAlbumDetailsFileList::LoadColumns(const QString &AFilename)
{
  std::vector<TListColumn> columns;
  QString description;
  const auto load = [&](const QString &AFile) {
    try {
      // A path that begins with a colon is a Qt resource. It cannot be written to, so no upgrade
      // is tried.
      if (!AFile.startsWith(QLatin1Char(':')))
        TColumnTemplateUpgradeManager::UpgradeTemplate(AFile, cttAlbumDetails);
      columns = TColumnManagerHelper::LoadColumnTemplate(AFile, description, true, ttctAlbumDetails);
    } catch (const Exception &e) {
      AddToLog(QStringLiteral("Album details columns %1: %2").arg(AFile, e.Message()), elError);
      columns.clear();
    }
  };
  if (!AFilename.isEmpty() && QFile::exists(AFilename))
    load(AFilename);
  // A missing, damaged or empty template gives the default columns, never an empty view.
  if (columns.empty())
    load(QStringLiteral(":/DBE/AlbumDetailColumns"));
  FModel->SetColumns(columns);
  for (int i = 0; i < int(columns.size()); ++i) {
    FTree->header()->resizeSection(i, columns[size_t(i)].Width);
    FTree->header()->setSectionHidden(i, !columns[size_t(i)].Visible);
  }
  RecomputeColumns();
}

// Finds the leftmost visible column that shows tracks, which is where the expand link is drawn and
// clicked. With cover, facts, number and title in this order the result is 2. If there is no such
// column it stays -1, which no visible column matches, so no link appears.
void TAlbumDetailsFileList::RecomputeColumns()
{
  FExpandTextColumnIndex = -1;
  QHeaderView *header = FTree->header();
  for (int visual = 0; visual < header->count(); ++visual) {
    const int logical = header->logicalIndex(visual);
    if (header->isSectionHidden(logical) || IsAlbumColumn(FModel->ColumnKey(logical)))
      continue;
    FExpandTextColumnIndex = visual;
    break;
  }
  FTree->viewport()->update();
}

// Without an active tree the list of IDs is empty and the view is filled with no rows.
void TAlbumDetailsFileList::PopulateView()
{
  std::vector<int32_t> ids;
  if (TVTTree *tree = TVTManager::GetInstance().ActiveTree()) {
    const TTrackNodeModel &model = tree->NodeModel();
    // Track rows only; group and subtrack rows are passed over.
    for (const TTrackNodeModel::TNode node : model.AllNodes())
      if (model.KindOf(node) == tnkTrack)
        ids.push_back(model.IDOf(node));
  }
  PopulateFromTracks(ids);
}

// Runs straight through when the facts of the albums are cached or can be read at once. Otherwise
// it empties the list, has a worker read the missing facts and is called again from the callback;
// RowsShown then comes from that second pass.
void TAlbumDetailsFileList::PopulateFromTracks(const std::vector<int32_t> &ATrackIDs)
{
  QElapsedTimer timer;
  timer.start();
  const TDataCacheManager &cache = TDataCacheManager::GetInstance();
  // Keeps the tracks alive while BuildAlbumDetailsRows reads them through bare pointers. These
  // point to the tracks themselves, so they survive the growth of this vector.
  std::vector<TTrackPtr> held;
  std::vector<TAlbumDetailsNode> rows = BuildAlbumDetailsRows(ATrackIDs, [&](int32_t AID) -> const TKVXTrack * {
    TTrackPtr track = cache.GetItemByKey(AID);
    if (!track)
      return nullptr;
    held.push_back(track);
    return held.back().get();
  });
  // The albums' facts from the album rows, all in one pass.
  TIntegerList ids;
  // An album can have several rows, but its facts are asked for once.
  std::set<int> seen;
  for (const TAlbumDetailsNode &row : rows)
    if (seen.insert(row.AlbumID).second)
      ids.Add(row.AlbumID);
  TAlbumInformationCache &albums = TAlbumInformationCache::GetInstance();
  TIntegerList missing;
  // The flag is set during the second pass, which then looks for nothing missing. Without it, an
  // album that the read did not find would start the same read again without end.
  if (!FFactsReadBefore)
    for (int32_t id : ids.Values())
      if (!albums.Contains(id))
        missing.Add(id);
  // Each call takes a new number, so a read overtaken by a later call is ignored: if calls 4 and 5
  // are both waiting, the answer to 4 finds 5 here and returns.
  const int generation = ++FFactsGeneration;
  const std::function<TConnectionLease()> &workerConnection = FDataModule->WorkerConnection();
  if (missing.Count() > 0 && workerConnection) {
    // Read on a worker through its own connection; the rows come when the facts are in.
    FModel->SetRows({});
    UpdateTitle();
    CacheAlbumFactsOnWorker(missing, workerConnection, this, QStringLiteral("Album details"),
                            [this, generation, tracks = ATrackIDs] {
                              if (generation != FFactsGeneration)
                                return;
                              // Albums the read did not find show without their facts.
                              FFactsReadBefore = true;
                              PopulateFromTracks(tracks);
                              FFactsReadBefore = false;
                            });
    return;
  }
  if (missing.Count() > 0) {
    // Without a worker connection the read runs here and blocks. If it fails, the rows still
    // appear, without their facts.
    try {
      albums.CacheItems(missing);
    } catch (const std::exception &e) {
      AddToLog(QStringLiteral("Album details: %1").arg(QString::fromUtf8(e.what())), elError);
    }
  }
  const bool autoExpand = DetailsSession().AutoExpandADView();
  for (TAlbumDetailsNode &row : rows) {
    if (const std::unique_ptr<TKVXAlbumInformationItem> facts = albums.CloneItem(row.AlbumID)) {
      // The sort form of the artist is shown when the session uses it and the album has one, else
      // the album artist.
      QString artist = DetailsSession().UseSortOrder() && !facts->ArtistSortOrder.isEmpty() ? facts->ArtistSortOrder
                                                                                            : facts->AlbumArtist;
      if (!artist.isEmpty())
        artist[0] = artist[0].toUpper();
      row.AlbumArtist = artist.isEmpty() ? Glo()->EmptyArtist() : artist;
      row.ReleaseType = facts->ReleaseType;
      row.ReleaseYear = facts->ReleaseYear;
      row.Rating = facts->Rating;
      row.Publisher = facts->Publisher;
      row.CDs = facts->CDs;
      row.AlbumLength = facts->AlbumLength;
      row.Size = facts->Size;
      row.AlbumSubtitle = facts->AlbumSubtitle;
      row.IsFavourite = facts->IsFavourite;
    }
    // Rows start collapsed unless the session expands them, and a row that cannot expand is not
    // marked as expanded.
    row.Expanded = autoExpand && row.CanExpand();
  }
  FModel->SetRows(std::move(rows));
  // Sorted before the album to focus is looked up, because the focus is set by row number.
  SortRows();
  // The album the commands asked to keep, else the first, is focused.
  int stored = -1;
  if (TActionDataModule *actions = TActionDataModule::Instance()) {
    // Used once: the reset to -1 keeps a later fill from going back to this album.
    stored = actions->SelectedADAlbum;
    actions->SelectedADAlbum = -1;
  }
  int focus = 0;
  for (int r = 0; r < FModel->rowCount(); ++r)
    if (FModel->Rows()[size_t(r)].AlbumID == stored)
      focus = r;
  if (FModel->rowCount() > 0) {
    const QModelIndex index = FModel->index(focus, 0);
    FTree->setCurrentIndex(index);
    FTree->scrollTo(index, QAbstractItemView::PositionAtCenter);
  }
  AddToLog(QStringLiteral("TAlbumDetailsFileList.PopulateView: %1 albums in %2 ms").arg(FModel->rowCount()).arg(timer.elapsed()),
           elInfo);
  UpdateTitle();
  Q_EMIT RowsShown();
}

// The header has already turned its indicator round on the click, so the view's own sort state is
// put back until the timer really sorts. A double click stops the timer, and the order stays as it
// was.
void TAlbumDetailsFileList::HeaderClicked(int ALogical)
{
  FTree->header()->setSortIndicator(FSortColumn, FSortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
  FStoredColumn = ALogical;
  FDBLClickTimer->start();
}

bool TAlbumDetailsFileList::SortPending() const { return FDBLClickTimer->isActive(); }

// The album columns and the title order the albums themselves. Another column orders the tracks
// within each album and puts the albums in ascending title order. Choosing the same column again
// turns the direction round: ascending, descending, ascending.
void TAlbumDetailsFileList::SortByColumn(int ALogical)
{
  if (ALogical < 0 || ALogical >= int(FModel->Columns().size()))
    return;
  QString key = FModel->ColumnKey(ALogical);
  if (IsAlbumColumn(key))
    key = QStringLiteral("cn_album");
  // Kept apart from the header, which turns its indicator round by itself on a click.
  const bool descending = FSortColumn == ALogical && FSortAscending;
  FSortColumn = ALogical;
  FSortAscending = !descending;
  FTree->header()->setSortIndicator(ALogical, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
  if (key.compare(QLatin1String("cn_album"), Qt::CaseInsensitive) == 0) {
    FSortDir = descending ? 1 : 0;
  } else {
    FSortDir = 0;
    // The tracks of each album by the column, stable, so that equal values keep the list's order.
    const TDataCacheManager &cache = TDataCacheManager::GetInstance();
    // With a column of kind None the tracks keep the order they have.
    const TVTManager::TSortKind kind = TVTManager::SortKindOf(key);
    for (TAlbumDetailsNode &row : FModel->Rows()) {
      // Positions are sorted instead of IDs, so that the selection can follow: the order 2, 0, 1
      // turns tracks 10, 11, 12 into 12, 10, 11 and moves their flags alike.
      std::vector<size_t> order(row.Tracks.size());
      for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
      // Looked up once per track, as the sort compares each of them several times.
      std::vector<TTrackPtr> tracks;
      for (const int32_t id : row.Tracks)
        tracks.push_back(cache.GetItemByKey(id));
      std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (!tracks[a] || !tracks[b] || kind == TVTManager::TSortKind::None)
          return false;
        int c = 0;
        if (kind == TVTManager::TSortKind::Number) {
          const double x = TVTManager::SortNumber(*tracks[a], key), y = TVTManager::SortNumber(*tracks[b], key);
          c = x < y ? -1 : (y < x ? 1 : 0);
        } else {
          c = Glo()->CompStrTrackList(TVTManager::SortText(*tracks[a], key), TVTManager::SortText(*tracks[b], key));
        }
        return descending ? c > 0 : c < 0;
      });
      std::vector<int32_t> ids;
      std::vector<bool> selected;
      for (const size_t i : order) {
        ids.push_back(row.Tracks[i]);
        selected.push_back(row.Selected[i]);
      }
      row.Tracks = std::move(ids);
      row.Selected = std::move(selected);
      // The anchor for Shift clicks is a line number, which may now name another track.
      row.FocusedTrack = -1;
    }
  }
  // Read before SortRows, whose model reset loses the current row; the loop below finds the album
  // again by its ID.
  const int album = SelectedAlbumID();
  SortRows();
  for (int r = 0; r < FModel->rowCount(); ++r)
    if (FModel->Rows()[size_t(r)].AlbumID == album)
      FTree->setCurrentIndex(FModel->index(r, 0));
  UpdateTitle();
}

void TAlbumDetailsFileList::SortRows()
{
  // The rows leave the model until SetRows brings them back, so nothing may query it during the
  // sort. Albums with equal titles keep their order.
  std::vector<TAlbumDetailsNode> rows = std::move(FModel->Rows());
  const bool descending = FSortDir == 1;
  std::stable_sort(rows.begin(), rows.end(), [descending](const TAlbumDetailsNode &a, const TAlbumDetailsNode &b) {
    const int c = Glo()->CompStrXP(a.Album, b.Album);
    return descending ? c > 0 : c < 0;
  });
  FModel->SetRows(std::move(rows));
}

void TAlbumDetailsFileList::ClearItems()
{
  FModel->SetRows({});
  UpdateTitle();
}

// Tests whether a height within the row falls on the link's line. For 20 tracks, expanded, that is
// 8 + 16 * 20 = 328 up to 343. The count has to agree with the number of lines paint draws.
bool TAlbumDetailsFileList::OnExpandLink(const TAlbumDetailsNode &ANode, int AY) const
{
  if (!ANode.CanExpand() || DetailsSession().AutoExpandADView())
    return false;
  const int n = ANode.Expanded ? int(ANode.Tracks.size()) : TAlbumDetailsNode::kCollapsedTracks;
  return AY >= 8 + 16 * n && AY < 24 + 16 * n;
}

// The height changes, so RowChanged is needed and a repaint would not do. The track selection is
// kept, also for lines that disappear.
void TAlbumDetailsFileList::ToggleExpanded(int ARow)
{
  TAlbumDetailsNode *node = FModel->Row(ARow);
  if (!node || !node->CanExpand())
    return;
  node->Expanded = !node->Expanded;
  FModel->RowChanged(ARow);
}

void TAlbumDetailsFileList::ClickTrack(int ARow, int AY, Qt::KeyboardModifiers AModifiers)
{
  TAlbumDetailsNode *node = FModel->Row(ARow);
  if (!node)
    return;
  // Tested before the track lines, because the link lies just past the last one and would
  // otherwise count as a click below the tracks, which clears the selection.
  if (OnExpandLink(*node, AY)) {
    ToggleExpanded(ARow);
    UpdateTitle();
    return;
  }
  const int line = AlbumDetailsTrackLineAt(AY);
  if (line < 0 || line >= node->ShownTracks()) {
    // Below the last line: the album's tracks are unselected, and nothing is announced.
    std::fill(node->Selected.begin(), node->Selected.end(), false);
    FTree->viewport()->update();
    UpdateTitle();
    return;
  }
  if (FTree->currentIndex().row() == ARow) {
    // Shift selects from the anchor to the clicked line, or toggles the line when there is no
    // anchor. The clicked line then becomes the anchor: with the anchor at 2, Shift on 5 selects 2
    // to 5, and Shift on 3 after that selects 3 to 5.
    if (AModifiers & Qt::ShiftModifier) {
      if (node->FocusedTrack < 0) {
        node->Selected[size_t(line)] = !node->Selected[size_t(line)];
      } else {
        std::fill(node->Selected.begin(), node->Selected.end(), false);
        for (int i = std::min(line, node->FocusedTrack); i <= std::max(line, node->FocusedTrack); ++i)
          node->Selected[size_t(i)] = true;
      }
    } else if (AModifiers & Qt::ControlModifier) {
      node->Selected[size_t(line)] = !node->Selected[size_t(line)];
    } else {
      std::fill(node->Selected.begin(), node->Selected.end(), false);
      node->Selected[size_t(line)] = true;
    }
    node->FocusedTrack = line;
  }
  // Other albums keep no selection: the selection is of the focused album's tracks.
  for (int r = 0; r < FModel->rowCount(); ++r)
    if (r != ARow)
      std::fill(FModel->Rows()[size_t(r)].Selected.begin(), FModel->Rows()[size_t(r)].Selected.end(), false);
  // Announces the album's first selected track, which need not be the one clicked. The name is
  // empty when a Ctrl click has just unselected the last one.
  BrowserEventManager().CastNotification(qeChangeFile, SelectedFilename());
  FTree->viewport()->update();
  UpdateTitle();
}

// Gives the current album's selected tracks in row order. If none is selected, the session decides
// whether that means all of its tracks or none.
std::vector<int32_t> TAlbumDetailsFileList::GetSelectedIDList() const
{
  std::vector<int32_t> ids;
  const TAlbumDetailsNode *node = FModel->Row(FTree->currentIndex().row());
  if (!node)
    return ids;
  const bool all = node->SelectedCount() == 0 && DetailsSession().SelectAllTracks();
  for (size_t i = 0; i < node->Tracks.size(); ++i)
    if (all || node->Selected[i])
      ids.push_back(node->Tracks[i]);
  return ids;
}

// Takes the whole album when GetSelectedIDList is empty, so an album can be enqueued without
// selecting its tracks.
std::vector<int32_t> TAlbumDetailsFileList::EnqueueIDList() const
{
  std::vector<int32_t> ids = GetSelectedIDList();
  if (ids.empty())
    if (const TAlbumDetailsNode *node = FModel->Row(FTree->currentIndex().row()))
      ids = node->Tracks;
  return ids;
}

// Looks at the flags alone, so the answer is -1 without a selection even where the session lets
// GetSelectedIDList stand for the whole album.
int TAlbumDetailsFileList::SelectedDetailID() const
{
  const TAlbumDetailsNode *node = FModel->Row(FTree->currentIndex().row());
  if (!node)
    return -1;
  for (size_t i = 0; i < node->Tracks.size(); ++i)
    if (node->Selected[i])
      return node->Tracks[i];
  return -1;
}

QString TAlbumDetailsFileList::SelectedFilename() const
{
  const int id = SelectedDetailID();
  const TTrackPtr track = id >= 0 ? TDataCacheManager::GetInstance().GetItemByKey(id) : TTrackPtr();
  return track ? TSelectionManager::FullPath(*track) : QString();
}

int TAlbumDetailsFileList::SelectedAlbumID() const
{
  const TAlbumDetailsNode *node = FModel->Row(FTree->currentIndex().row());
  return node ? node->AlbumID : -1;
}

QList<int> TAlbumDetailsFileList::GetDistinctAlbumIDs() const
{
  QList<int> ids;
  for (const TAlbumDetailsNode &row : FModel->Rows())
    ids << row.AlbumID;
  return ids;
}

// Called on mouse moves, so it returns early while the pointer stays in one row and does not
// repaint each time. -1 means no row.
void TAlbumDetailsFileList::SetHotRow(int ARow)
{
  if (ARow == FHotRow)
    return;
  FHotRow = ARow;
  FTree->viewport()->update();
}

// The squares start at (34, 114) from the cell's corner, the inset of 4 plus 30 and 110. paint and
// HoverCommandAt both use them, so a button is clicked where it is drawn.
QList<QRect> TAlbumDetailsFileList::HoverSquares(const QRect &ACell) const
{
  const QRect area = ACell.adjusted(4, 4, -4, -4);
  return HoverCommandSquares(area.topLeft() + QPoint(30, 110), 17, int(FDefinedHoverCommands.size()));
}

int TAlbumDetailsFileList::HoverCommandAt(const QRect &ACell, const QPoint &APoint) const
{
  // Qualified, because inside the class the plain name means this method and hides the free
  // function.
  return tavrin::HoverCommandAt(FDefinedHoverCommands, HoverSquares(ACell), APoint);
}

// The view's own actions come before those of the action list. Besides the enqueue commands this
// finds picture commands that BuildPictureMenu entered under the same names, such as
// ViewOriginalPictureAction. Without a command module nothing runs, not even the view's own
// action.
void TAlbumDetailsFileList::RunHoverCommand(int ACommand)
{
  TActionDataModule *actions = TActionDataModule::Instance();
  const char *name = DetailsHoverActionName(ACommand);
  if (!actions || !name)
    return;
  // The enqueue buttons are the album menu's commands; the others the action list's.
  if (QAction *own = Action(QLatin1String(name))) {
    own->trigger();
    return;
  }
  actions->SelectedADAlbum = SelectedAlbumID();
  if (QAction *action = actions->FindAction(QLatin1String(name)))
    action->trigger();
}

// With no track selected in the current album, the caption sums up all rows from the albums'
// facts; otherwise it sums up the selected tracks from the track cache. Whoever changes rows or
// track flags has to call this, as a change of flags sends no signal.
void TAlbumDetailsFileList::UpdateTitle()
{
  const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
  const TDataCacheManager &cache = TDataCacheManager::GetInstance();
  const TAlbumDetailsNode *node = FModel->Row(FTree->currentIndex().row());
  const int selected = node ? node->SelectedCount() : 0;
  QString status;
  if (!node || selected == 0) {
    qint64 length = 0, size = 0;
    for (const TAlbumDetailsNode &row : FModel->Rows()) {
      length += row.AlbumLength;
      size += row.Size;
    }
    status = FillTemplate(tr.ViewString(16), {QString::number(FModel->rowCount()),
                                              TQWJClassHelper::FormatTime(length, true), TQWJClassHelper::FixSizeEx(size)});
  } else {
    // A selected track missing from the cache still counts in the number of tracks, but adds no
    // length or size.
    qint64 length = 0, bytes = 0;
    for (size_t i = 0; i < node->Tracks.size(); ++i)
      if (node->Selected[i])
        if (const TTrackPtr t = cache.GetItemByKey(node->Tracks[i])) {
          length += t->iLength;
          bytes += t->Size;
        }
    const QString count = QString::number(node->Tracks.size());
    // With one of 12 tracks selected, text 17 gets the 12; with three selected, text 18 gets 3 and
    // 12. Length and size follow in both.
    status = selected == 1 ? FillTemplate(tr.ViewString(17), {count, TQWJClassHelper::FormatTime(length, true),
                                                              TQWJClassHelper::FixSize(bytes, 2)})
                           : FillTemplate(tr.ViewString(18), {QString::number(selected), count,
                                                              TQWJClassHelper::FormatTime(length, true),
                                                              TQWJClassHelper::FixSize(bytes, 2)});
  }
  FTitleCaption->setText(QStringLiteral("%1 - %2").arg(tr.MiscString(465), status));
  // A disabled action ignores trigger(), which the Delete key in the tree relies on.
  if (TActionDataModule *actions = TActionDataModule::Instance())
    if (actions->RecycleBinListviewAction)
      actions->RecycleBinListviewAction->setEnabled(true);
}

void TAlbumDetailsFileList::UpdateSettings()
{
  TTavrinAbstractBrowserSubViewFrame::UpdateSettings();
  LoadColumns(FActiveColumnFile);
  FDefinedHoverCommands = ParseHoverCommands(Glo()->Reg()->AlbumDetailsHoverCommands());
}

void TAlbumDetailsFileList::OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *)
{
  switch (AEventType) {
  case albdetDropFiles:
    // The play queue took a drag of this list's tracks: the selected ones go in after the row it names.
    if (IPlayQueueContext *queue = PlayQueueContext(); queue && !DetailsSession().WinampInUse()) {
      const std::vector<int32_t> ids = GetSelectedIDList();
      queue->InsertTracksAfter(QList<int>(ids.begin(), ids.end()), AValue.toInt());
    }
    break;
  case dvgBeforeTracklistContentChange:
    // The rows are built from the track list, so they are dropped before its content changes.
    ClearItems();
    break;
  case albAlbumCached:
    // Albums whose cached facts changed (their favourite flag) are named; the rows keep copies of those facts.
    if (AValue.canConvert<QList<int>>()) {
      const QList<int> ids = AValue.value<QList<int>>();
      const TAlbumInformationCache &albums = TAlbumInformationCache::GetInstance();
      // Just the favourite flag is copied again. The row's other facts stay as PopulateFromTracks
      // set them until the next fill.
      for (TAlbumDetailsNode &row : FModel->Rows())
        if (ids.contains(row.AlbumID))
          if (const std::unique_ptr<TKVXAlbumInformationItem> facts = albums.CloneItem(row.AlbumID))
            row.IsFavourite = facts->IsFavourite;
    }
    FTree->viewport()->update();
    break;
  default:
    break;
  }
}

// Ties the view's name to a factory that makes it. CreateAndRegister uses the same name for its
// view context.
void RegisterAlbumDetailsFileList()
{
  SetBrowserSubViewFactory(QLatin1String(BrowserViewNames::AlbumDetailsFileList),
                           std::make_unique<TBrowserSubViewFactoryOf<TAlbumDetailsFileList>>());
}

} // namespace tavrin
