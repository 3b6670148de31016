/*
 * Shows albums, or artists when an artist data object is given, as a grid of picture cells, and
 * stores the pictures the user settles on. Fill runs one query and keeps its rows as packed text;
 * an item is built from its row at first use and its stored picture is looked up when its cell is
 * drawn or a background tick reaches it. New candidates come from the download thread, a folder
 * match, the file dialog or a drop, and stay in the items until SaveChanges applies them one by
 * one and fills the list again. Workers hand their results to the window's thread, where a request
 * number, file name or fill count decides whether a result is still wanted.
 */
#include "online/pictures/AlbumPictureManagerForm.h"

#include "core/pictures/PictureManager.h"
#include "core/pictures/PictureScaler.h"
#include "database/AlbumPictureStore.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseFromHelper.h"
#include "core/helpers/QWJClassHelper.h"
#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "foundation/UserFolders.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRow.h"
#include "online/pictures/CoverManagerDataModule.h"
#include "online/pictures/PluginDownloadImageForm.h"
#include "services/online/pictures/PictureMatching.h"
#include "services/online/plugins/PluginController.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/ToolWindows.h"
#include "shell/options/SettingsForm.h"
#include "ui/forms/BrowseForFolderForm.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/forms/ProgressForms.h"
#include "ui/look/QWJGraphicHelper.h"
#include "viewkit/pickers/TrackPickerTree.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/WorkerThread.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QListView>
#include <QDir>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryFile>
#include <QUrl>
#include <QMouseEvent>
#include <QPointer>
#include <QPainter>
#include <QPixmap>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <condition_variable>
#include <map>
#include <mutex>

namespace tavrin {

using namespace Qt::StringLiterals;

namespace {

QString MiscText(int AIndex) { return TTavrinTranslationEngine::GetInstance().MiscString(AIndex); }

// A cell's background over white: the highlight, stronger for a changed item than for the hovered one. The
// legend beside the list shows the changed one.
QColor CellBackground(const QPalette &APalette, bool AChanged)
{
  // Alpha runs to 255, so 90 lets about a third of the highlight through and 35 about a seventh.
  // The colour is translucent: paint and the legend swatches lay down white first.
  QColor back = APalette.color(QPalette::Highlight);
  back.setAlpha(AChanged ? 90 : 35);
  return back;
}

// The cell leaves (224 - 128) / 2 = 48 pixels on each side of the picture box, where the arrows
// go. An artist cell is 16 pixels lower because it carries two lines of text instead of three.
constexpr int kTreeWidth = 207, kInfoWidth = 250;
constexpr int kCellWidth = 224, kCellHeight = 204, kArtistCellHeight = 188, kBox = 128;
// At most this many pictures from each plug-in per album.
constexpr int kMaxResultsPerPlugin = 5;

// In a cell at 0,0 the box starts at 48,4. The arrows' click areas and the signs on the picture
// are measured from this point too, so moving it here moves drawing and clicking together.
QPoint PictureOrigin(const QRect &ACell) { return {ACell.left() + (ACell.width() - kBox) / 2, ACell.top() + 4}; }

// A picture file sized from its header first, then read straight at the cell's size (a JPEG decodes scaled); null
// when it is none or too large. AFull gets the size the header gives.
QImage ReadFittedPicture(const QString &AFile, QSize &AFull)
{
  // AFull is set even when the result is null, so callers can still show dimensions for a picture
  // that failed to decode. A format whose header gives no size counts as no picture.
  QImageReader reader(AFile);
  reader.setAllocationLimit(kPictureAllocationMiB);
  // The product is taken in 64 bits: 60000 x 60000 is 3.6 billion pixels, which would overflow an
  // int and could slip under the limit.
  AFull = reader.size();
  if (!AFull.isValid() || qint64(AFull.width()) * AFull.height() > kMaxBitmapPixels)
    return {};
  // boundedTo keeps small pictures from being enlarged: 1000x500 is read as 128x64, while 60x40
  // would scale up to 128x85 and is cut back to its own 60x40.
  reader.setScaledSize(AFull.scaled(kBox, kBox, Qt::KeepAspectRatio).boundedTo(AFull));
  return reader.read();
}

// Caches nothing: counts and texts are asked of the form at each call. The form therefore has to
// call Reset when the rows are replaced and Changed when only their contents differ.
class TCMModel : public QAbstractListModel
{
public:
  TCMModel(const TCMForm &AForm, QObject *AParent) : QAbstractListModel(AParent), FForm(AForm) {}
  int rowCount(const QModelIndex &AParent = {}) const override { return AParent.isValid() ? 0 : FForm.Count(); }
  QVariant data(const QModelIndex &AIndex, int ARole) const override
  {
    const TTSAlbumItem *item = FForm.Item(AIndex.row());
    if (!item)
      return {};
    if (ARole == Qt::DisplayRole || ARole == Qt::AccessibleTextRole)
      return u"%1 - %2"_s.arg(item->Artist, item->Album);
    if (ARole == Qt::ToolTipRole)
      return FForm.StatusText(AIndex.row());
    return {};
  }
  void Reset()
  {
    // A reset clears the list's selection without a selectionChanged signal, which is why Fill
    // calls ShowInformation(-1) itself afterwards.
    beginResetModel();
    endResetModel();
  }
  // With no rows, rowCount() - 1 would be -1; qMax holds it at 0 and both indexes come out
  // invalid.
  void Changed() { Q_EMIT dataChanged(index(0, 0), index(qMax(0, rowCount() - 1), 0)); }

private:
  const TCMForm &FForm;
};

} // namespace

namespace {

// Decodes the albums' stored picture files, one after the other, the one asked last first (the cells just drawn
// come before those asked earlier); each picture with the size its header gave goes to ADone, in the worker.
class TCMStoredPictureReader : public TWorkerThread
{
public:
  using TDone = std::function<void(quint64 ARequest, const QString &AFile, QSize AFull, QImage APicture)>;
  explicit TCMStoredPictureReader(TDone ADone) : FDone(std::move(ADone)) {}
  // The thread uses the queue, the lock and FDone, so it has to have ended before these members
  // are destroyed.
  ~TCMStoredPictureReader() override { Stop(); }
  TCMStoredPictureReader(const TCMStoredPictureReader &) = delete;
  TCMStoredPictureReader &operator=(const TCMStoredPictureReader &) = delete;

  // The thread starts with the first request, so a list without stored pictures costs none.
  // FStarted is read and written outside the lock, which holds as long as requests come from one
  // thread, here the window's.
  void Ask(quint64 ARequest, const QString &AFile)
  {
    {
      std::lock_guard lock(FLock);
      if (FStopped)
        return;
      // New requests go to the end and run takes from the end: asked A, B, C while the worker is
      // busy, it next decodes C, then B, then A.
      FAsked.push_back({ARequest, AFile});
    }
    FWake.notify_one();
    if (!FStarted) {
      FStarted = true;
      start(QThread::LowPriority);
    }
  }
  // Drops what is not decoded yet.
  void Forget()
  {
    // A picture already taken from the queue is still decoded and delivered. The receiver has to
    // turn it away, which StoredPictureRead does by its request number.
    std::lock_guard lock(FLock);
    FAsked.clear();
  }
  void Stop()
  {
    {
      std::lock_guard lock(FLock);
      // Set under the lock, so the worker cannot test the condition, miss the change and then go
      // to sleep after the wake-up was sent.
      FStopped = true;
      FAsked.clear();
    }
    FWake.notify_all();
    // Blocks until a decoding under way is finished. For a thread that was not started it returns
    // at once.
    wait();
  }

protected:
  void run() override
  {
    for (;;) {
      std::pair<quint64, QString> next;
      {
        // The lock covers only the taking of a request. Decoding runs without it, so Ask, which is
        // called while cells are being painted, does not wait for a picture.
        std::unique_lock lock(FLock);
        FWake.wait(lock, [this] { return FStopped || !FAsked.empty(); });
        if (FStopped)
          return;
        next = std::move(FAsked.back());
        FAsked.pop_back();
      }
      QSize full;
      QImage picture = ReadFittedPicture(next.second, full);
      // Called in this worker with the lock released; whatever FDone does with the window has to
      // be passed to the window's thread.
      FDone(next.first, next.second, full, std::move(picture));
    }
  }

private:
  TDone FDone;
  std::mutex FLock;
  std::condition_variable FWake;
  // This queue and FStopped are shared by both threads and are touched only with FLock held.
  std::vector<std::pair<quint64, QString>> FAsked;
  bool FStopped = false;
  bool FStarted = false;
};

} // namespace

// The pictures the cells show, made once per candidate: the stored picture as the reader decoded it, the
// downloaded ones as their threads fitted them.
struct TCMPictures
{
  // Keyed by the item's address. That works because FItems holds its items by unique_ptr, so they
  // do not move, but the entries must go when the items do, as Fill sees to.
  std::map<const TTSAlbumItem *, QImage> Local;
  // The items whose stored picture is being decoded, with the number of their request: a picture that comes for
  // an item no longer waiting for it (the list refilled, another file loaded, reverted) is dropped.
  std::map<const TTSAlbumItem *, quint64> Reading;
  // Only counts up, so no two requests share a number and a late result cannot be taken for that
  // of a newer request on the same item.
  quint64 LastRequest = 0;
  std::unique_ptr<TCMStoredPictureReader> Reader;
};

// The rows the list was filled from: the ids, and the names and picture files (UTF-8) one after the other.
struct TCMRows
{
  // Packing the texts into one buffer avoids three separate strings a row for a large library,
  // where most rows may not be looked at for a long time.
  std::vector<int> IDs;
  QByteArray Texts;
  std::vector<qsizetype> Ends; // three a row: where its album, artist and file end in Texts

  // AAlbum and AArtist may be the same column, as they are for artists listed by sort name. The id
  // is taken from column 0 and the picture file from column 3, so the statement must keep those
  // places.
  void Add(const TAdoRow &ARow, int AAlbum, int AArtist)
  {
    // One column at a time: a row may make the bytes it gives anew at each call. The id comes last, so that
    // every row counted has its three texts.
    for (const int column : {AAlbum, AArtist, 3}) {
      Texts += ARow.Utf8(column);
      Ends.push_back(Texts.size());
    }
    IDs.push_back(ARow.Int(0));
  }
  // Row r owns the entries r*3 to r*3+2 of Ends, and each text starts where the one before ends.
  // If row 0 is "Abba", "X" and no file, Ends begins 4, 5, 5; the album of row 1 then starts at
  // Ends[2] = 5. An empty text has equal start and end.
  std::unique_ptr<TTSAlbumItem> Make(size_t ARow) const
  {
    const auto text = [this, ARow](size_t AField) {
      const size_t at = ARow * 3 + AField;
      const qsizetype from = at == 0 ? 0 : Ends[at - 1];
      return QString::fromUtf8(Texts.constData() + from, Ends[at] - from);
    };
    auto item = std::make_unique<TTSAlbumItem>();
    item->AlbumID = IDs[ARow];
    item->Album = text(0);
    item->Artist = text(1);
    item->LocalPictureFile = text(2);
    return item;
  }
};

namespace {

// Paints straight from the form's items and the pictures already decoded. A picture not there yet
// is left out of the drawing, and its arrival triggers a repaint, so painting does not wait for
// files.
class TCMDelegate : public QStyledItemDelegate
{
public:
  TCMDelegate(const TCMForm &AForm, const TCMPictures &APictures, QObject *AParent)
      : QStyledItemDelegate(AParent), FForm(AForm), FPictures(APictures)
  {
  }
  QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
  {
    // The list has uniform item sizes switched on, so one answer serves for all cells and may
    // depend on the mode but not on the item.
    return {kCellWidth, FForm.ArtistMode() ? kArtistCellHeight : kCellHeight};
  }
  void paint(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override
  {
    // An item is read when its cell is first drawn.
    const_cast<TCMForm &>(FForm).EnsureRead(AIndex.row());
    const TTSAlbumItem *item = FForm.Item(AIndex.row());
    if (!item)
      return;
    APainter->save();
    const QRect cell = AOption.rect;
    APainter->fillRect(cell, Qt::white);
    // Changed wins over hovered: CellBackground is given the changed flag, so a changed cell keeps
    // its stronger colour under the mouse.
    const bool changed = item->StateChanged(), hovered = FForm.HoveredRow() == AIndex.row();
    if (changed || hovered)
      APainter->fillRect(cell.adjusted(1, 1, -1, -1), CellBackground(AOption.palette, changed));
    if (AOption.state & QStyle::State_Selected) {
      APainter->setPen(AOption.palette.color(QPalette::Highlight));
      APainter->drawRect(cell.adjusted(0, 0, -1, -1));
    }
    const QPoint origin = PictureOrigin(cell);
    const QRect box(origin, QSize(kBox, kBox));
    // The active candidate decides where the picture comes from: a stored file that is gone falls
    // back to the thumbnail cache, a file on disc comes from the decoded pictures in Local, and a
    // downloaded one carries its own fitted bitmap.
    const TCoverItem *active = item->ActiveItem();
    QImage picture;
    if (active && !active->IsEmptyItem) {
      if (active->ImageInfo.IsLocal && item->LocalPictureNotFound) {
        if (const QImage *stored = const_cast<TCMForm &>(FForm).StoredThumbnail(AIndex.row()))
          picture = *stored;
      } else if (active->ImageInfo.IsLocal) {
        const auto found = FPictures.Local.find(item);
        if (found != FPictures.Local.end())
          picture = found->second;
      } else {
        picture = active->CanvasBitmap;
      }
    }
    if (picture.isNull()) {
      APainter->fillRect(box, QColor(0xee, 0xee, 0xee));
      APainter->setPen(QColor(0x80, 0x80, 0x80));
      APainter->drawRect(box.adjusted(0, 0, -1, -1));
      // A stored picture on its way leaves the box empty.
      if (!FPictures.Reading.count(item))
        APainter->drawText(box, Qt::AlignCenter, u"No Picture"_s);
    } else {
      // Centres what is smaller than the box: a 128x64 picture is drawn 32 pixels below the box's
      // top.
      APainter->drawImage(origin.x() + (kBox - picture.width()) / 2, origin.y() + (kBox - picture.height()) / 2, picture);
    }
    APainter->setRenderHint(QPainter::Antialiasing);
    // During a download: the album being searched and those still to come carry a sign at the box's corner.
    if (FForm.Downloading() && item->State == asPending) {
      const bool active = FForm.DownloadingIndex() == AIndex.row();
      // Starting at 84 with a size of 40, the sign ends 4 pixels inside the box of 128.
      const QRect sign(origin + QPoint(84, 84), QSize(40, 40));
      APainter->setPen(Qt::NoPen);
      APainter->setBrush(active ? QColor(0x30, 0x60, 0xb0) : QColor(0x90, 0x90, 0x90));
      APainter->drawEllipse(sign);
      APainter->setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
      const QPoint c = sign.center();
      if (active) {  // an arrow down
        APainter->drawLine(c + QPoint(0, -10), c + QPoint(0, 9));
        APainter->drawLine(c + QPoint(-7, 2), c + QPoint(0, 9));
        APainter->drawLine(c + QPoint(7, 2), c + QPoint(0, 9));
      } else {  // the hands of a clock
        APainter->drawLine(c, c + QPoint(0, -11));
        APainter->drawLine(c, c + QPoint(8, 0));
      }
    }
    // A stored picture file that is gone: a sign at the box's top left.
    if (item->LocalPictureNotFound && item->CoverIndex == 1) {
      // Candidate 1 is the stored picture, so stepping to another candidate takes the sign away
      // although the file is still missing.
      const QRect sign(origin, QSize(16, 16));
      APainter->setPen(Qt::NoPen);
      APainter->setBrush(QColor(0xd0, 0x30, 0x30));
      APainter->drawEllipse(sign);
      APainter->setPen(QPen(Qt::white, 2));
      APainter->drawLine(sign.center() + QPoint(0, -4), sign.center() + QPoint(0, 1));
      APainter->drawPoint(sign.center() + QPoint(0, 4));
    }
    // The signs above leave a filled brush behind, which would fill the outlines drawn from here
    // on.
    APainter->setBrush(Qt::NoBrush);
    // The hovered cell's commands: the arrows beside the picture when there is more than one candidate, the
    // full-size view and the file picker at the top right; dimmed where they cannot act.
    const auto enabledColour = [](bool AEnabled) { return AEnabled ? QColor(0x30, 0x60, 0xb0) : QColor(0xc8, 0xc8, 0xc8); };
    if (hovered) {
      // The symbols are drawn inside the same areas CommandAt tests, shrunk by a few pixels, so
      // what looks clickable is what reacts.
      const QRect view = TCMForm::ViewArea(cell).adjusted(2, 2, -2, -2);
      APainter->setPen(QPen(enabledColour(TCMForm::CanViewFullSize(*item)), 1.8));
      APainter->setBrush(Qt::NoBrush);
      APainter->drawEllipse(QRect(view.topLeft(), QSize(8, 8)));
      APainter->drawLine(view.topLeft() + QPoint(7, 7), view.bottomRight());
      const QRect load = TCMForm::LoadArea(cell).adjusted(1, 3, -1, -2);
      const QColor loadColour = enabledColour(item->State == asFound);
      APainter->setPen(QPen(loadColour, 1.2));
      APainter->drawRect(QRect(load.left(), load.top() + 2, load.width() - 1, load.height() - 3));
      APainter->fillRect(QRect(load.left(), load.top(), load.width() / 2, 3), loadColour);
    }
    if (hovered && item->State == asFound && item->TotalMatches() > 1) {
      const auto arrow = [&](const QRect &AArea, bool ALeft, bool AEnabled) {
        QPainterPath path;
        const QPointF c = QRectF(AArea).center();
        if (ALeft) {
          path.moveTo(c.x() + 5, c.y() - 7);
          path.lineTo(c.x() - 5, c.y());
          path.lineTo(c.x() + 5, c.y() + 7);
        } else {
          path.moveTo(c.x() - 5, c.y() - 7);
          path.lineTo(c.x() + 5, c.y());
          path.lineTo(c.x() - 5, c.y() + 7);
        }
        path.closeSubpath();
        APainter->fillPath(path, enabledColour(AEnabled));
      };
      // Each arrow is dimmed under the same condition by which CommandAt refuses it. With 4
      // candidates the index runs from 0 to 3, so the right arrow goes dim at 3.
      arrow(TCMForm::PrevArea(cell), true, item->CoverIndex > 0);
      arrow(TCMForm::NextArea(cell), false, item->CoverIndex < item->TotalMatches() - 1);
    }
    // The lock, closed when locked; open only on the hovered cell.
    if (hovered || item->Locked) {
      const QRect lock = TCMForm::LockArea(cell).adjusted(3, 2, -3, -2);
      const QRect body(lock.left(), lock.top() + lock.height() / 2 - 1, lock.width(), lock.height() / 2 + 1);
      const QColor colour = item->Locked ? QColor(0xb0, 0x70, 0x10) : QColor(0xb8, 0xb8, 0xb8);
      APainter->setPen(QPen(colour, 1.5));
      // drawArc counts in sixteenths of a degree from three o'clock, anticlockwise: 0 to 180 * 16
      // is the upper half, the shackle of the lock.
      APainter->drawArc(QRect(lock.left() + 2, lock.top(), lock.width() - 4, lock.height() - 2), 0, 180 * 16);
      if (item->Locked)
        APainter->fillRect(body, colour);
      else
        APainter->drawRect(body);
    }
    QFont italic = AOption.font;
    italic.setItalic(true);
    QFont bold = AOption.font;
    bold.setBold(true);
    // Text rows are placed by their distance from the cell's bottom, 16 pixels apart. The status
    // line starts at 203 - 48 = 155 in an album cell and at 187 - 32 = 155 in an artist cell,
    // clear of the box that ends above 132.
    const auto line = [&](int AFromBottom, const QFont &AFont, const QColor &AColour, const QString &AText) {
      const QRect r(cell.left() + 4, cell.bottom() - AFromBottom, cell.width() - 8, 16);
      APainter->setFont(AFont);
      APainter->setPen(AColour);
      APainter->drawText(r, Qt::AlignHCenter | Qt::AlignVCenter,
                         QFontMetrics(AFont).elidedText(AText, Qt::ElideRight, r.width()));
    };
    if (FForm.ArtistMode()) {
      line(32, italic, QColor(0x80, 0x80, 0x80), FForm.StatusText(AIndex.row()));
      line(16, bold, QColor(0x30, 0x30, 0x30), item->Artist);
    } else {
      line(48, italic, QColor(0x80, 0x80, 0x80), FForm.StatusText(AIndex.row()));
      line(32, bold, QColor(0x30, 0x30, 0x30), item->Album);
      line(16, AOption.font, QColor(0x50, 0x50, 0x50), item->Artist);
    }
    APainter->restore();
  }

private:
  const TCMForm &FForm;
  const TCMPictures &FPictures;
};

} // namespace

// A QRect made from two points includes both, so the area is 17 pixels square. In a cell at 0,0
// the box starts at x 48 and this area covers x 28 to 44, left of the picture.
QRect TCMForm::PrevArea(const QRect &ACell)
{
  const QPoint o = PictureOrigin(ACell);
  return QRect(QPoint(o.x() - 20, o.y() + 48), QPoint(o.x() - 4, o.y() + 64));
}

// The box is 128 wide, so 132 leaves a gap of 4 pixels, the same as on the left: x 180 to 196 in a
// cell at 0,0.
QRect TCMForm::NextArea(const QRect &ACell)
{
  const QPoint o = PictureOrigin(ACell);
  return QRect(QPoint(o.x() + 132, o.y() + 48), QPoint(o.x() + 148, o.y() + 64));
}

QRect TCMForm::LockArea(const QRect &ACell) { return QRect(ACell.topLeft(), QSize(16, 16)); }

// right() is the last pixel inside the cell, so starting 15 before it makes 16 pixels that end at
// the edge: 208 to 223 in a cell 224 wide.
QRect TCMForm::ViewArea(const QRect &ACell) { return QRect(QPoint(ACell.right() - 15, ACell.top()), QSize(16, 16)); }

// Twenty pixels down leaves a gap of 4 below the view area, so the two do not overlap.
QRect TCMForm::LoadArea(const QRect &ACell) { return QRect(QPoint(ACell.right() - 15, ACell.top() + 20), QSize(16, 16)); }

// Used both to colour the sign and to allow the click, which keeps the two in step. An item still
// pending is refused here even when it already has a candidate.
bool TCMForm::CanViewFullSize(const TTSAlbumItem &AItem)
{
  const TCoverItem *active = AItem.ActiveItem();
  return AItem.State == asFound && active && !active->IsEmptyItem && !active->ImageInfo.FullSizeURL.isEmpty();
}

// AAt is in the viewport's coordinates, like the rectangle visualRect gives. The lock can be used
// in any state, while the arrows and the file picker need an item whose state is asFound.
TCMForm::THoverCommand TCMForm::CommandAt(int ARow, const QPoint &AAt) const
{
  const TTSAlbumItem *item = Item(ARow);
  if (!item)
    return hcUndefined;
  const QRect cell = FList->visualRect(FModel->index(ARow, 0));
  // The first area that holds the point decides; its command only where it can act.
  const bool found = item->State == asFound;
  if (PrevArea(cell).contains(AAt))
    return found && item->CoverIndex > 0 ? hcPrevCover : hcUndefined;
  if (LockArea(cell).contains(AAt))
    return hcToggleLock;
  if (NextArea(cell).contains(AAt))
    return found && item->CoverIndex < item->TotalMatches() - 1 ? hcNextCover : hcUndefined;
  if (ViewArea(cell).contains(AAt))
    return CanViewFullSize(*item) ? hcViewOrgPicture : hcUndefined;
  if (LoadArea(cell).contains(AAt))
    return found ? hcLoadPicture : hcUndefined;
  return hcUndefined;
}

QString TCMForm::HintText(THoverCommand ACommand)
{
  // The hints stand in the language file in the commands' order: 527 the full-size view up to 531 the lock.
  return ACommand == hcUndefined ? QString() : MiscText(526 + int(ACommand));
}

// Works out the hovered row and command afresh for each mouse position; the click, the tooltip and
// the delegate rely on the two fields it sets.
void TCMForm::HoverAt(const QPoint &AAt)
{
  if (FSaving)
    return;
  FList->viewport()->unsetCursor();
  const int before = FHoverRow;
  FHoverRow = -1;
  FHoverCommand = hcUndefined;
  const QModelIndex index = FList->indexAt(AAt);
  if (!index.isValid()) {
    // The bound check matters because the row remembered from the last move has to be valid in the
    // present list. Only that one cell needs repainting when the mouse is over no cell.
    if (before >= 0 && before < Count())
      FList->viewport()->update(FList->visualRect(FModel->index(before, 0)));
    return;
  }
  FHoverCommand = CommandAt(index.row(), AAt);
  if (FHoverCommand != hcUndefined)
    FList->viewport()->setCursor(Qt::PointingHandCursor);
  FHoverRow = index.row();
  // Repaints the whole view, which covers both the cell left and the cell entered.
  FList->viewport()->update();
}

void TCMForm::RunCommand(THoverCommand ACommand, int ARow)
{
  switch (ACommand) {
  case hcViewOrgPicture:
    ViewFullSize(ARow);
    break;
  case hcPrevCover:
    PrevCover(ARow);
    break;
  case hcNextCover:
    NextCover(ARow);
    break;
  case hcLoadPicture:
    LoadPictureAction(ARow);
    break;
  case hcToggleLock:
    ToggleLock(ARow);
    break;
  case hcUndefined:
    break;
  }
}

namespace {

// The tracks' condition of the explorer's node of the albums (artists) the window is opened for.
TSQLCondition GivenItemsCondition(bool AArtists, const QList<int> &AIDs)
{
  // The result is both handed to the explorer's node and kept in FGivenCondition; Fill compares
  // the two to see whether this node is the one chosen.
  return TSQLCondition::IDList(AArtists ? u"tblArtists.Artist_ID"_s : u"tblDetail.album_id"_s, AIDs);
}

// "(tblAlbums.Album_ID IN (...)) " for the albums given. The file database takes the ids as one value, a JSON
// array it reads itself, rather than bound one by one into a statement as long as the list; the servers take the
// list of placeholders.
TSQLCondition GivenAlbums(const QList<int> &AIDs)
{
  const TAdoConnection *main = TDatabaseCommandHelper::MainConnection();
  if (!main || main->Params().Engine != TAdoEngine::Sqlite)
    return TSQLCondition::IDList(u"tblAlbums.Album_ID"_s, AIDs);
  // Ids 3, 17 and 204 become [3,17,204]. An empty list becomes [], which matches no album.
  QByteArray ids;
  ids.reserve(AIDs.size() * 7 + 2);
  ids += '[';
  for (const int id : AIDs) {
    // The opening bracket is already one character, so a size above 1 means that an id came before
    // and a comma is due.
    if (ids.size() > 1)
      ids += ',';
    ids += QByteArray::number(id);
  }
  ids += ']';
  // The trailing space is part of the contract: Fill appends "AND ..." directly to this text.
  return TSQLCondition(u"(tblAlbums.Album_ID IN (SELECT value FROM json_each(?))) "_s, {QString::fromLatin1(ids)});
}

} // namespace

TCMForm::TCMForm(QWidget *AOwner, TPluginController &AController, const QList<int> &AAlbumIDs,
                 std::unique_ptr<IArtistInfoData> AArtists)
    : TUIBaseForm(AOwner, u"CMForm"_s), FController(AController), FAlbumIDs(AAlbumIDs), FArtists(std::move(AArtists)),
      FPictures(std::make_unique<TCMPictures>())
{
  setObjectName(u"CMForm"_s);
  const QString caption = ArtistMode() ? MiscText(498) : u"Album Picture Manager"_s;
  setWindowTitle(caption);
  ToolNameLabel()->setText(caption);
  HeaderInfoLabel()->setText(ArtistMode() ? MiscText(499)
                                          : u"The Album Picture Manager is a useful tool for managing your album pictures"_s);
  auto *page = new QVBoxLayout(EmbedPanel());
  auto *tools = new QHBoxLayout;
  FDownload = new QPushButton(ArtistMode() ? MiscText(500) : u"Download pictures"_s, EmbedPanel());
  FDownload->setObjectName(u"DownloadButton"_s);
  FMatch = new QPushButton(ArtistMode() ? MiscText(501) : u"Search for pictures from disc"_s, EmbedPanel());
  FMatch->setObjectName(u"MatchFromFilesButton"_s);
  FSave = new QPushButton(u"Save changes"_s, EmbedPanel());
  FSave->setObjectName(u"ApplyButton"_s);
  for (QPushButton *b : {FDownload, FMatch, FSave}) {
    // In a dialog a push button is an auto-default button unless told otherwise, and Enter could
    // then start a download or a save.
    b->setAutoDefault(false);
    tools->addWidget(b);
  }
  // The filter menu drops from its button.
  auto *filter = new QPushButton(u"Filter"_s, EmbedPanel());
  filter->setObjectName(u"FilterButton"_s);
  filter->setAutoDefault(false);
  auto *filterMenu = new QMenu(filter);
  filterMenu->setObjectName(u"FilterMenu"_s);
  FWithPictures = filterMenu->addAction(u"Show items with pictures"_s);
  FWithoutPictures = filterMenu->addAction(u"Show items without pictures"_s);
  for (QAction *a : {FWithPictures, FWithoutPictures}) {
    a->setCheckable(true);
    // triggered comes from the user's click and not from setChecked, so only a real choice asks
    // about unsaved changes and refills. With neither item checked at the start, the list shows
    // everything.
    connect(a, &QAction::triggered, this, &TCMForm::FilterChanged);
  }
  connect(filter, &QPushButton::clicked, filterMenu,
          [filter, filterMenu] { filterMenu->popup(filter->mapToGlobal(filter->rect().bottomLeft())); });
  tools->addWidget(filter);
  tools->addStretch();
  FDownloadBar = new QWidget(EmbedPanel());
  auto *bar = new QHBoxLayout(FDownloadBar);
  bar->setContentsMargins(0, 0, 0, 0);
  auto *busy = new QProgressBar(FDownloadBar);
  // An equal minimum and maximum makes the bar run without an end, as no share of the download
  // done is shown here.
  busy->setRange(0, 0);
  busy->setTextVisible(false);
  busy->setMaximumWidth(160);
  FCancelDownload = new QPushButton(u"Cancel"_s, FDownloadBar);
  FCancelDownload->setObjectName(u"CancelDownloadButton"_s);
  FCancelDownload->setAutoDefault(false);
  bar->addWidget(busy);
  bar->addWidget(FCancelDownload);
  FDownloadBar->hide();
  tools->addWidget(FDownloadBar);
  // The matching's progress, with its Cancel.
  FMatchBar = new QWidget(EmbedPanel());
  auto *matchBar = new QHBoxLayout(FMatchBar);
  matchBar->setContentsMargins(0, 0, 0, 0);
  FMatchStatus = new QLabel(FMatchBar);
  FMatchStatus->setObjectName(u"MatchStatus"_s);
  FMatchProgress = new QProgressBar(FMatchBar);
  FMatchProgress->setMaximumWidth(160);
  FMatchProgress->setTextVisible(false);
  auto *cancelMatch = new QPushButton(u"Cancel"_s, FMatchBar);
  cancelMatch->setObjectName(u"CancelMatchButton"_s);
  cancelMatch->setAutoDefault(false);
  connect(cancelMatch, &QPushButton::clicked, this, &TCMForm::CancelMatching);
  matchBar->addWidget(FMatchStatus);
  matchBar->addWidget(FMatchProgress);
  matchBar->addWidget(cancelMatch);
  FMatchBar->hide();
  tools->addWidget(FMatchBar);
  page->addLayout(tools);
  FHeader = new QLabel(EmbedPanel());
  FHeader->setObjectName(u"ListHeader"_s);
  auto *headerRow = new QHBoxLayout;
  headerRow->addWidget(FHeader);
  headerRow->addStretch(1);
  page->addLayout(headerRow);
  FList = new QListView(EmbedPanel());
  FList->setObjectName(u"AlbumList"_s);
  FList->setViewMode(QListView::IconMode);
  FList->setResizeMode(QListView::Adjust);
  FList->setMovement(QListView::Static);
  FList->setUniformItemSizes(true);
  FList->setSpacing(4);
  // Without tracking, moves arrive only while a button is held down, and neither the hover look
  // nor the commands' pointer would work.
  FList->setMouseTracking(true);
  FList->setContextMenuPolicy(Qt::DefaultContextMenu);
  FModel = new TCMModel(*this, FList);
  FList->setModel(FModel);
  FList->setItemDelegate(new TCMDelegate(*this, *FPictures, FList));
  // Mouse, drop and tooltip events of an item view go to its viewport, not to the list itself, so
  // the filter has to sit there.
  FList->viewport()->installEventFilter(this);
  FList->viewport()->setAcceptDrops(true);
  // The legend of the cells' looks, beside the list's header: a changed item's background, a selected item's
  // frame, as the cells are drawn.
  const QColor highlight = FList->palette().color(QPalette::Highlight);
  for (const auto &[name, text, changed] :
       {std::tuple{u"ChangedLegend"_s, ArtistMode() ? MiscText(502) : u"Changed Albums"_s, true},
        std::tuple{u"SelectedLegend"_s, ArtistMode() ? MiscText(505) : u"Selected album"_s, false}}) {
    QPixmap swatch(12, 12);
    swatch.fill(Qt::white);
    QPainter painter(&swatch);
    if (changed)
      painter.fillRect(swatch.rect(), CellBackground(FList->palette(), true));
    painter.setPen(changed ? QColor(0x80, 0x80, 0x80) : highlight);
    painter.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    painter.end();
    auto *sign = new QLabel(EmbedPanel());
    sign->setPixmap(swatch);
    auto *label = new QLabel(text, EmbedPanel());
    label->setObjectName(name);
    headerRow->addWidget(sign);
    headerRow->addWidget(label);
    headerRow->addSpacing(8);
  }
  // The information panel beside the list: the selected album's facts and files.
  FSplitter = new QSplitter(Qt::Horizontal, EmbedPanel());
  FSplitter->setObjectName(u"Sidebars"_s);
  FSplitter->setChildrenCollapsible(true);
  auto *body = FSplitter;
  // May be null. From here on the window works without the explorer: Fill then lists the ids
  // given, and the left toggle is hidden.
  FTree = MakeTrackPickerTree(EmbedPanel());
  if (FTree) {
    body->addWidget(FTree->Widget());
    // Opened for albums (artists), the tree ends with a node of just those.
    if (!FAlbumIDs.isEmpty()) {
      FGivenCondition = GivenItemsCondition(ArtistMode(), FAlbumIDs);
      FTree->AddSelectionNode(FGivenCondition);
    }
  }
  body->addWidget(FList);
  FInfo = new QWidget(EmbedPanel());
  FInfo->setObjectName(u"InformationPanel"_s);
  auto *info = new QVBoxLayout(FInfo);
  info->setContentsMargins(4, 0, 0, 0);
  auto *facts = new QFormLayout;
  const char *const captions[] = {"Album:", "Artist:", "Total Time:", "Tracks:", "Album Subtitle:",
                                  "Rel. Year:", "Discs:", "Publisher", "Dimensions:"};
  for (int i = 0; i < 9; ++i) {
    FInfoCaptions[i] = new QLabel(QString::fromLatin1(captions[i]), FInfo);
    FInfoValues[i] = new QLabel(FInfo);
    FInfoValues[i]->setObjectName(u"InfoValue%1"_s.arg(i));
    FInfoValues[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
    facts->addRow(FInfoCaptions[i], FInfoValues[i]);
  }
  info->addLayout(facts);
  // The file list is made with the first album shown.
  info->addStretch(1);
  body->addWidget(FInfo);
  FSplitter->setStretchFactor(FSplitter->indexOf(FList), 1);
  FSplitter->setSizes(FTree ? QList<int>{kTreeWidth, 600, kInfoWidth} : QList<int>{600, kInfoWidth});
  page->addWidget(FSplitter, 1);
  // The sidebars' toggles; the artists have no information panel, nor its toggle.
  FLeftSidebar = new QAction(u"Hide/show Left Sidebar"_s, this);
  FRightSidebar = new QAction(u"Hide/show Right Sidebar"_s, this);
  for (const auto &sidebar : {std::tuple{FLeftSidebar, FTree ? FTree->Widget() : nullptr, kTreeWidth},
                              std::tuple{FRightSidebar, FInfo, kInfoWidth}}) {
    QAction *action = std::get<0>(sidebar);
    QWidget *panel = std::get<1>(sidebar);
    const int width = std::get<2>(sidebar);
    auto *button = new QToolButton(EmbedPanel());
    button->setDefaultAction(action);
    action->setCheckable(true);
    // Checked before the connection below is made, so setting the first state does not run the
    // handler.
    action->setChecked(panel != nullptr);
    button->setVisible(panel != nullptr && !(panel == FInfo && ArtistMode()));
    tools->addWidget(button);
    if (!panel)
      continue;
    connect(action, &QAction::toggled, this, [this, panel, width](bool AShown) {
      panel->setVisible(AShown);
      // A panel dragged shut keeps width 0 and would be shown without being seen. Its default
      // width is taken from the list: with 600 for the list and 0 for the tree, they become 393
      // and 207.
      if (AShown && panel->width() == 0) {
        QList<int> sizes = FSplitter->sizes();
        const int at = FSplitter->indexOf(panel), list = FSplitter->indexOf(FList);
        sizes[list] = qMax(0, sizes[list] - width);
        sizes[at] = width;
        FSplitter->setSizes(sizes);
      }
    });
  }
  // Comes after the connections, so that for the artists unchecking it runs the handler and hides
  // the information panel.
  FRightSidebar->setChecked(!ArtistMode());
  // A panel dragged shut hides (its toggle unchecked); one dragged open shows.
  connect(FSplitter, &QSplitter::splitterMoved, this, [this] {
    for (auto [action, panel] : {std::pair{FLeftSidebar, FTree ? FTree->Widget() : nullptr}, std::pair{FRightSidebar, FInfo}}) {
      if (!panel)
        continue;
      // Setting the action's state runs its toggled handler, which hides or shows the panel.
      // Comparing with the present state first makes this happen once per crossing, not at each
      // pixel of the drag.
      const int width = FSplitter->sizes().at(FSplitter->indexOf(panel));
      if (width == 0 && action->isChecked())
        action->setChecked(false);
      else if (width > 0 && !action->isChecked())
        action->setChecked(true);
    }
  });

  // The plug-in options of the pictures looked for.
  FOptions = new QPushButton(u"Options..."_s, this);
  FOptions->setObjectName(u"OptionsButton"_s);
  FOptions->setAutoDefault(false);
  ButtonBar()->insertWidget(0, FOptions);
  connect(FOptions, &QPushButton::clicked, this, [this] {
    TSettingsForm::ShowPluginOptions(
        ArtistMode() ? TPluginController::dtArtistPictures : TPluginController::dtAlbumPictures, {}, this);
  });
  auto *close = new QPushButton(u"Close"_s, this);
  close->setObjectName(u"CloseButton"_s);
  close->setAutoDefault(false);
  ButtonBar()->addStretch();
  ButtonBar()->addWidget(close);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  // The hover look goes within a quarter second of the mouse leaving the list.
  FHoverTimer = new QTimer(this);
  FHoverTimer->setInterval(250);
  // The viewport gets no move once the mouse is elsewhere, so leaving is found by polling.
  // FMouseOverList makes the clearing happen once, at the first tick that finds the mouse gone.
  connect(FHoverTimer, &QTimer::timeout, this, [this] {
    QWidget *under = QApplication::widgetAt(QCursor::pos());
    if (under && (under == FList || under == FList->viewport())) {
      FMouseOverList = true;
    } else if (FMouseOverList) {
      FMouseOverList = false;
      FHoverRow = -1;
      FHoverCommand = hcUndefined;
      FList->viewport()->update();
    }
  });
  // The items not drawn yet are read in the background, one a tick.
  FBackground = new QTimer(this);
  FBackground->setInterval(150);
  // Spreads the file checks out: a thousand albums take at least 150 seconds. Items already read
  // through drawing cost nothing, and the timer stops itself at the end until Fill starts it again
  // from row 0.
  connect(FBackground, &QTimer::timeout, this, [this] {
    if (FBackgroundIndex >= Count()) {
      FBackground->stop();
      return;
    }
    EnsureRead(FBackgroundIndex++);
  });
  // An album clicked (or chosen by the keys) is shown; the current cell the list sets by itself when it takes the
  // focus is not.
  connect(FList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    const QModelIndexList chosen = FList->selectionModel()->selectedIndexes();
    ShowInformation(chosen.isEmpty() ? -1 : chosen.front().row());
  });
  connect(FDownload, &QPushButton::clicked, this, &TCMForm::Download);
  connect(FSave, &QPushButton::clicked, this, [this] { SaveChanges(); });
  connect(FCancelDownload, &QPushButton::clicked, this, &TCMForm::CancelDownload);
  connect(FMatch, &QPushButton::clicked, this, &TCMForm::MatchFromFilesAction);
  // The stored thumbnails, for albums whose picture file is gone; a cell repaints when one comes.
  // The thumbnail size is the cells' while the window is open (the module fits its thumbnails to it), the one
  // before when it goes; the cache holds two screens of thumbnail cells when that is a small number, else one.
  FThumbnailModeSize = Glo()->Session()->ThumbnailModeSize();
  Glo()->Session()->SetThumbnailModeSize(kBox);
  FThumbnails = std::make_unique<TCoverManagerDataModule>();
  FThumbnails->SetArtistMode(ArtistMode());
  // A screen of 80 thumbnails gives a cache of 160; one of 120 would double to 240, over the limit
  // of 200, so the cache stays at 120.
  const int screen = TCoverManagerDataModule::ScreenMinimum();
  FThumbnails->SetCacheSize(2 * screen < 200 ? 2 * screen : screen);
  FThumbnails->SetImageCachedCallback([this](TCoverManagerDataModule &) { FList->viewport()->update(); });
  // The stored pictures of the items, decoded off this thread; the reader is stopped before the window goes, and
  // what it posted to the window goes with it.
  FPictures->Reader = std::make_unique<TCMStoredPictureReader>(
      [this](quint64 ARequest, const QString &AFile, QSize AFull, QImage APicture) {
        // This runs in the reader's thread. The result is only queued here, and maps, items and
        // widgets are touched later in the window's own thread.
        InvokeQueued(this, [this, ARequest, AFile, AFull, APicture = std::move(APicture)] {
          StoredPictureRead(ARequest, AFile, AFull, APicture);
        });
      });
  setSizeGripEnabled(true);
  AfterConstruction();
  SizeBeforeShowing(this, QSize(1100, 620));
  FController.EnsurePlugins();
  if (FTree) {
    // Choosing a node lists its albums; the changes not saved yet are given up only when the user says so, else
    // the node before stays chosen.
    FTree->OnSelectionChanged = [this] {
      if (MayLoseChanges(u"the view is changed"_s))
        Fill();
      else
        FTree->KeepPreviousNode();
    };
    // This branch makes no call of Fill itself, so the handler above must be in place before a
    // node is selected.
    FTree->SelectLastNode();
  } else {
    Fill();
  }
}

// Ends the workers while the members they use still exist. The conversion and load threads have no
// way to be cancelled here, so closing waits until they are finished; the download is told to stop
// first and then waited for.
TCMForm::~TCMForm()
{
  FPictures->Reader->Stop();
  FThumbnails->KillThread();
  Glo()->Session()->SetThumbnailModeSize(FThumbnailModeSize);
  StopMatching();
  if (FConvertThread)
    static_cast<TFunctionThread *>(FConvertThread.get())->wait();
  if (FLoadThread)
    static_cast<TFunctionThread *>(FLoadThread.get())->wait();
  if (FThread) {
    FThread->CancelThread();
    FThread->wait();
  }
}

// The image belongs to the thumbnail cache, so the caller should use or copy it at once, as paint
// does. Null means no thumbnail is there now; the cached callback repaints the list when one
// arrives.
const QImage *TCMForm::StoredThumbnail(int AIndex)
{
  const TTSAlbumItem *item = Item(AIndex);
  if (!item)
    return nullptr;
  const TTavrinImageCacheItem *stored = FThumbnails->GetVisibleImageItemByIDCacheData(item->AlbumID);
  return stored && !stored->IsEmpty() ? &stored->Image : nullptr;
}

// Builds the item from its row at first use, even though the method is const. The pointer holds
// until the next Fill. Code that reads FItems directly must expect null entries, or call ReadAll
// first as the download and the matching do.
TTSAlbumItem *TCMForm::Item(int AIndex) const
{
  if (AIndex < 0 || AIndex >= Count())
    return nullptr;
  std::unique_ptr<TTSAlbumItem> &item = FItems[size_t(AIndex)];
  if (!item)
    item = FRows->Make(size_t(AIndex));
  return item.get();
}

// Reading changes InitialState from aisUndefined, so later calls do nothing. An index out of
// range, such as the -1 ShowInformation passes for no selection, is ignored.
void TCMForm::EnsureRead(int AIndex)
{
  if (TTSAlbumItem *item = Item(AIndex); item && item->InitialState == aisUndefined)
    ReadLocalPicture(*item);
}

// Afterwards no entry of FItems is null and each item's InitialState is known. The pictures
// themselves may still be waiting for the reader.
void TCMForm::ReadAll()
{
  for (int i = 0; i < Count(); ++i)
    EnsureRead(i);
}

bool TCMForm::VisiblePicturesPending() const
{
  // The cells run left to right, then down: from the first in view to the first below it.
  const QRect view = FList->viewport()->rect();
  const QModelIndex first = FList->indexAt(view.topLeft() + QPoint(1, 1));
  for (int row = first.isValid() ? first.row() : 0; row < Count(); ++row) {
    const QRect cell = FList->visualRect(FModel->index(row, 0));
    // Later rows lie on the same line or below it, so the first cell under the view ends the
    // search, and a long list is not walked to its end.
    if (cell.top() > view.bottom())
      break;
    // An item not built yet gives a null pointer, which is not a key in Reading, so it does not
    // count as pending.
    if (cell.intersects(view) && FPictures->Reading.count(FItems[size_t(row)].get()))
      return true;
  }
  return false;
}

// Finds out which of three cases the item is: no picture stored, a stored file that exists, or a
// stored path whose file is gone. Revert calls it again, so what was decoded or requested earlier
// is dropped first.
void TCMForm::ReadLocalPicture(TTSAlbumItem &AItem)
{
  TCMPictures &pictures = *FPictures;
  pictures.Local.erase(&AItem);
  pictures.Reading.erase(&AItem);
  if (AItem.LocalPictureFile.isEmpty()) {
    AItem.InitialState = aisNoPicture;
    AItem.EmptyCandidates();
    AItem.LocalPictureNotFound = false;
    AItem.State = asFound;
  } else if (QFileInfo(AItem.LocalPictureFile).isFile()) {
    AItem.InitialState = aisPicture;
    AItem.LoadCoverFromFileNotFound(AItem.LocalPictureFile);
    AItem.LocalPictureNotFound = false;
    // Decoded in the background: the cell shows the picture, and the panel its size, when it comes.
    const quint64 request = ++pictures.LastRequest;
    // Entered before the request is made, as the result is accepted only for a number found in
    // this map.
    pictures.Reading[&AItem] = request;
    pictures.Reader->Ask(request, AItem.LocalPictureFile);
  } else {
    // The flag LocalPictureNotFound is left as LoadCoverFromFileNotFound sets it; the case above,
    // where the file exists, puts it back to false after the same call.
    AItem.InitialState = aisPicture;
    AItem.LoadCoverFromFileNotFound(AItem.LocalPictureFile);
    AItem.DefaultSizeString = u"Dimensions not known"_s;
  }
}

void TCMForm::StoredPictureRead(quint64 ARequest, const QString &AFile, QSize AFull, const QImage &APicture)
{
  TCMPictures &pictures = *FPictures;
  // The item is reached only through this map and not through a pointer sent with the request.
  // Fill empties the map, so a result that arrives after a refill finds no entry and touches no
  // item that has been deleted.
  const auto waiting = std::find_if(pictures.Reading.begin(), pictures.Reading.end(),
                                    [ARequest](const auto &AEntry) { return AEntry.second == ARequest; });
  if (waiting == pictures.Reading.end())
    return;
  auto *item = const_cast<TTSAlbumItem *>(waiting->first);
  pictures.Reading.erase(waiting);
  // The stored picture is candidate 1 (a download keeps it).
  if (item->TotalMatches() < 2 || !item->MatchList[1]->ImageInfo.IsLocal ||
      item->MatchList[1]->ImageInfo.FullSizeURL != AFile)
    return;
  // Reached only if candidate 1 is still the file that was decoded; another picture may have been
  // loaded into the item meanwhile.
  TImageMatchInfo &info = item->MatchList[1]->ImageInfo;
  if (AFull.isValid() && qint64(AFull.width()) * AFull.height() <= kMaxBitmapPixels) {
    info.Width = AFull.width();
    info.Height = AFull.height();
    if (!APicture.isNull())
      pictures.Local[item] = APicture;
  }
  item->DefaultSizeString = u"%1x%2 pixels"_s.arg(info.Width).arg(info.Height);
  // The panel shows the dimensions as the item had them when it was chosen. If the decoding ended
  // later, the ninth value is brought up to date here.
  if (item == FShownItem)
    FInfoValues[8]->setText(item->DefaultSizeString);
  FList->viewport()->update();
}

void TCMForm::Fill()
{
  // The rows are collected apart from the list on show. If the query fails, the error is logged
  // and the rows read up to then replace the old list.
  auto rows = std::make_unique<TCMRows>();
  // One of the two filter items alone filters; both or neither show all.
  const bool with = FWithPictures->isChecked(), without = FWithoutPictures->isChecked();
  const QString pictureFilter =
      with == without ? QString()
      : ArtistMode()  ? (with ? u"((tblArtists.ArtistPicture IS NOT NULL) AND (tblArtists.ArtistPicturePath IS NOT NULL))"_s
                              : u"((tblArtists.ArtistPicture IS NULL) OR (tblArtists.ArtistPicturePath IS NULL))"_s)
      : with          ? u"(tblAlbums.AlbumPicture IS NOT NULL)"_s
                      : u"(tblAlbums.AlbumPicture IS NULL)"_s;
  // With the session's sort order the cells show (and the searches use) the albums' sort names.
  const bool sortNames = Glo()->Session()->UseSortOrder();
  // The artists: the name in both name fields (with the sort order the sort name is shown, the name kept in a
  // fifth column for the searches).
  const bool artists = ArtistMode();
  // The places count as much as the names: column 0 is the id and column 3 the picture file in
  // each variant, since TCMRows::Add reads them by number.
  const QString columns =
      artists ? (sortNames ? u"tblArtists.Artist_ID, tblArtists.ArtistSortorder, "
                             u"tblArtists.ArtistSortorder, tblArtists.ArtistPicturePath, tblArtists.ArtistName "_s
                           : u"tblArtists.Artist_ID, tblArtists.ArtistName, tblArtists.ArtistName, "
                             u"tblArtists.ArtistPicturePath "_s)
      : sortNames ? u"tblAlbums.Album_ID, tblAlbums.AlbumSortorder, tblAlbums.ArtistSortOrder, tblAlbums.AlbumPicturePath "_s
                  : u"tblAlbums.Album_ID, tblAlbums.AlbumName, tblAlbums.AlbumArtist, tblAlbums.AlbumPicturePath "_s;
  // Read from its own table each row comes once; read over the tracks' join the rows need DISTINCT.
  const QString select = u"SELECT "_s + columns;
  // The order column is among those selected, as some database servers demand of a statement with
  // DISTINCT.
  const QString distinct = u"SELECT DISTINCT "_s + columns;
  const QString order = artists ? (sortNames ? u"ORDER BY tblArtists.ArtistSortorder"_s : u"ORDER BY tblArtists.ArtistName"_s)
                        : sortNames ? u"ORDER BY tblAlbums.AlbumSortorder"_s
                                    : u"ORDER BY tblAlbums.AlbumName"_s;
  // Stays empty when no list applies, for example for a root node other than the entire library;
  // then no query is run and the window shows zero items.
  TSQLCondition statement;
  if (FTree) {
    // The albums of the chosen node's tracks; a root other than the entire library lists none.
    const std::optional<TTrackPickerNode> node = FTree->SelectedNode();
    if (node && (!node->IsRoot || node->IsEntireLibrary) && !artists) {
      // The albums of the node's tracks by their ids, read from the album table: a DISTINCT over the tracks' join
      // took twice the time over a large library.
      const QString albums = select + u"FROM tblAlbums WHERE "_s;
      if (!FAlbumIDs.isEmpty() && node->Where == FGivenCondition) {
        // The node of the albums given: those of them with a track in a library, each looked up by its id, rather
        // than all their tracks gathered first. The libraries' volumes are read once for all the albums, not
        // joined again for each.
        statement = GivenAlbums(FAlbumIDs);
        statement.SQL = albums + statement.SQL +
                        u"AND EXISTS (SELECT 1 FROM tblDetail WHERE tblDetail.Album_ID = tblAlbums.Album_ID AND "
                        u"tblDetail.Volume_ID IN (SELECT tblVolumes.Volume_ID FROM tblLibraries INNER JOIN "
                        u"tblVolumes ON tblLibraries.Library_ID = tblVolumes.Library_ID))"_s;
      } else {
        const QString ids = u"SELECT tblDetail.Album_ID "_s;
        // The values belong to the node's condition, whose placeholders are the ones bound here.
        // The picture filter and the order are plain text and add none, so the values stay in
        // step.
        statement = TSQLCondition(albums + u"tblAlbums.Album_ID IN ("_s + ids, node->Where.Values);
        statement.SQL += TDatabaseFromHelper::GetFromArgument(ids + node->Where.SQL, true, false,
                                                              TDatabaseConnection::ConnectionType());
        statement.SQL += node->Where.IsEmpty() ? u")"_s : u" WHERE "_s + node->Where.SQL + u")"_s;
      }
      // The subquery's bracket is closed by now, so the filter applies to the album table outside
      // it and not to the tracks.
      if (!pictureFilter.isEmpty())
        statement.SQL += u" AND "_s + pictureFilter;
      statement.SQL += u" "_s + order;
    } else if (node && (!node->IsRoot || node->IsEntireLibrary)) {
      // Only artists come here, as albums took the branch above for the same nodes. Joined to its
      // tracks an artist appears once per track, hence the DISTINCT select.
      TSQLCondition where = node->Where;
      if (!pictureFilter.isEmpty())
        where += where.IsEmpty() ? pictureFilter : u" AND "_s + pictureFilter;
      statement = TSQLCondition(distinct, where.Values);
      statement.SQL += TDatabaseFromHelper::GetFromArgument(distinct + where.SQL, true, false,
                                                            TDatabaseConnection::ConnectionType());
      statement.SQL += where.IsEmpty() ? u" "_s : u" WHERE "_s + where.SQL;
      statement.SQL += u" "_s + order;
    }
  } else if (!FAlbumIDs.isEmpty()) {
    // Without the explorer: the albums given, whether or not they have tracks.
    statement = TSQLCondition::IDList(artists ? u"tblArtists.Artist_ID"_s : u"tblAlbums.Album_ID"_s, FAlbumIDs);
    statement.SQL = select + (artists ? u"FROM tblArtists WHERE "_s : u"FROM tblAlbums WHERE "_s) + statement.SQL +
                    (pictureFilter.isEmpty() ? QString() : u"AND "_s + pictureFilter) + u" "_s + order;
  }
  if (!statement.IsEmpty()) {
    try {
      const bool searchName = artists && sortNames;
      // For artists in sort order both fields are filled from column 4, the artist's name, while
      // the rows still come in the order of the sort names. In the other cases columns 1 and 2 are
      // used.
      const int album = searchName ? 4 : 1, artist = searchName ? 4 : 2;
      TDatabaseCommandHelper::CreateConnection()->ReadRows(statement.SQL, statement.Values,
                                                           [&rows, album, artist](const TAdoRow &ARow) {
                                                             rows->Add(ARow, album, artist);
                                                             return true;
                                                           });
    } catch (const std::exception &e) {
      AddToLog(u"Album Picture Manager: %1"_s.arg(QString::fromUtf8(e.what())), elError);
    }
  }
  // Marks that row numbers now mean other items. A drop converted in the background compares this
  // count before it uses its row.
  ++FFillCount;
  // The queue, the requests and the shown item are let go before the items are deleted, since they
  // refer to them by address. The rows and FItems are exchanged together because Item builds entry
  // n from row n.
  FPictures->Reader->Forget();
  FPictures->Reading.clear();
  FShownItem = nullptr;
  FRows = std::move(rows);
  FItems.clear();
  // Creates one null entry per row; Item fills each in when it is first asked for.
  FItems.resize(FRows->IDs.size());
  FPictures->Local.clear();
  FBackgroundIndex = 0;
  FHoverRow = -1;
  FHoverCommand = hcUndefined;
  static_cast<TCMModel *>(FModel)->Reset();
  if (!FItems.empty()) {
    FBackground->start();
    FHoverTimer->start();
  } else {
    FHoverTimer->stop();
  }
  const QString count = FillTemplate(MiscText(ArtistMode() ? 504 : 491), {QString::number(FItems.size())});
  FHeader->setText(u"  %1 - %2"_s.arg(ArtistMode() ? MiscText(503) : u"Albums"_s, count));
  ShowInformation(-1);
}

QString TCMForm::StatusText(int AIndex) const
{
  const TTSAlbumItem *item = Item(AIndex);
  if (!item)
    return {};
  // An item waiting for its stored picture counts as unread only while candidate 1 is shown and no
  // other file was loaded into it; a downloaded candidate gets its own status at once.
  if (item->InitialState == aisUndefined ||
      (item->CoverIndex == 1 && !item->LocalPictureChanged && FPictures->Reading.count(item)))
    return u"Information not yet read"_s;
  if (FThread && item->State == asPending)
    return FThread->ActiveIndex() == AIndex ? u"Downloading"_s : u"Pending"_s;
  const TCoverItem *active = item->ActiveItem();
  if (!active || active->IsEmptyItem)
    return u"No Picture"_s;
  const TImageMatchInfo &info = active->ImageInfo;
  if (info.IsLocal)
    return item->LocalPictureNotFound ? u"Source Image Not Found"_s
                                      : u"Size: %1x%2 (%3)"_s.arg(info.Width).arg(info.Height).arg(info.Source);
  // Only downloaded pictures are counted. With a stored picture and three downloads there are 5
  // candidates, and index 2 reads "Picture: 1/3"; without a stored one there are 4, and index 1
  // reads the same.
  const bool had = item->InitialState == aisPicture;
  return u"Picture: %1/%2, Size: %3x%4 (%5)"_s.arg(had ? item->CoverIndex - 1 : item->CoverIndex)
      .arg(had ? item->TotalMatches() - 2 : item->TotalMatches() - 1)
      .arg(info.Width)
      .arg(info.Height)
      .arg(active->PluginSource);
}

bool TCMForm::MayLoseChanges(const QString &AIf)
{
  // Asks nothing and gives true when no item has changed. AIf completes the sentence "will be lost
  // if ...", so it must be a clause without a full stop.
  return !HasUnsavedChanges() ||
         MessageDlg(u"There are changes that are not yet saved.\r\nThese changes will be lost if %1.\r\n\r\nWould "
                    u"you like to continue?"_s.arg(AIf),
                    mtConfirmation, QMessageBox::Yes | QMessageBox::No) == mrYes;
}

bool TCMForm::HasUnsavedChanges() const
{
  // An item not made yet is as it was read.
  return std::any_of(FItems.begin(), FItems.end(), [](const auto &AItem) { return AItem && AItem->StateChanged(); });
}

void TCMForm::Repaint()
{
  static_cast<TCMModel *>(FModel)->Changed();
  FList->viewport()->update();
}

void TCMForm::PrevCover(int AIndex)
{
  // The item has to be read before it is stepped through: an unread one would be read when its
  // cell is drawn, and that would put its stored picture over the user's choice.
  EnsureRead(AIndex);
  if (TTSAlbumItem *item = Item(AIndex); item && item->CoverIndex > 0) {
    --item->CoverIndex;
    Repaint();
  }
}

void TCMForm::NextCover(int AIndex)
{
  EnsureRead(AIndex);
  if (TTSAlbumItem *item = Item(AIndex); item && item->CoverIndex < item->TotalMatches() - 1) {
    ++item->CoverIndex;
    Repaint();
  }
}

void TCMForm::ToggleLock(int AIndex)
{
  EnsureRead(AIndex);
  if (TTSAlbumItem *item = Item(AIndex)) {
    item->Locked = !item->Locked;
    Repaint();
  }
}

void TCMForm::RemovePicture(int AIndex)
{
  // Reading comes first for the same reason as in PrevCover: otherwise the first drawing would
  // bring the stored picture back after the removal.
  EnsureRead(AIndex);
  if (TTSAlbumItem *item = Item(AIndex)) {
    item->Clear();
    Repaint();
  }
}

void TCMForm::Revert(int AIndex)
{
  // No EnsureRead is needed, since ReadLocalPicture below is run in any case. It also gives the
  // item a new request number, so a picture still being decoded for the old one is dropped.
  if (TTSAlbumItem *item = Item(AIndex)) {
    item->Revert();
    ReadLocalPicture(*item);
    Repaint();
  }
}

void TCMForm::Download()
{
  if (FThread)
    return;
  // Reset below gives up what was chosen in the unlocked items, so the user is asked before
  // anything is touched.
  if (!MayLoseChanges(u"you download new results"_s))
    return;
  // The thread works on FItems itself, so no entry may be null when it starts.
  ReadAll();
  // Every album the search will ask for waits for it from now on.
  for (auto &item : FItems)
    if (!item->Locked)
      item->Reset();
  const std::vector<int> plugins = FController.GetSelectedPluginsAsList(
      ArtistMode() ? TPluginController::dtArtistPictures : TPluginController::dtAlbumPictures);
  // The thread keeps a pointer to FItems, so the list must not be refilled while it runs; that is
  // why the filters and the explorer are disabled below.
  FThread = std::make_unique<TTSDownloadThead>(&FItems, this, FController.Host(), kMaxResultsPerPlugin);
  FThread->ArtistMode = ArtistMode();
  FThread->AssignPluginList(plugins);
  FThread->Callback = [this](TTSDownloadThead &AThread) {
    // The album just done shows its first downloaded picture.
    if (TTSAlbumItem *item = Item(AThread.ActiveIndex() - 1)) {
      // Without a stored picture the index goes from 0 to 1, with one from 1 to 2, in both cases
      // the first downloaded candidate. If the user has stepped to another candidate meanwhile,
      // the test fails and that choice stays.
      if ((item->InitialState == aisNoPicture && item->CoverIndex == 0 && item->TotalMatches() > 1) ||
          (item->InitialState == aisPicture && item->CoverIndex == 1 && item->TotalMatches() > 2))
        ++item->CoverIndex;
    }
    Repaint();
  };
  // Queued, because DownloadEnded destroys the thread object and must run in the window's thread,
  // not in the one that is just ending.
  connect(FThread.get(), &QThread::finished, this, &TCMForm::DownloadEnded, Qt::QueuedConnection);
  FDownload->setEnabled(false);
  EnableWhileDownloading(false);
  FDownloadBar->show();
  FThread->start();
}

int TCMForm::DownloadingIndex() const { return FThread ? FThread->ActiveIndex() : -1; }

void TCMForm::CancelDownload()
{
  // Only asks the thread to stop. The bar and the buttons are put right by DownloadEnded once the
  // thread has finished.
  if (FThread)
    FThread->CancelThread();
}

void TCMForm::DownloadEnded()
{
  // The queued signal can still arrive after SaveChanges or done has ended the thread and let go
  // of it.
  if (!FThread)
    return;
  // finished is sent shortly before the thread has really ended, and destroying a QThread that
  // still runs aborts the program.
  FThread->wait();
  FThread.reset();
  FDownloadBar->hide();
  FDownload->setEnabled(true);
  EnableWhileDownloading(true);
  Repaint();
}

void TCMForm::EnableWhileDownloading(bool AEnabled)
{
  // Nothing that would read the list again or change what is searched for while the search runs.
  for (QWidget *w : {static_cast<QWidget *>(FSave), static_cast<QWidget *>(FOptions), FTree ? FTree->Widget() : nullptr})
    if (w)
      w->setEnabled(AEnabled);
  FWithPictures->setEnabled(AEnabled);
  FWithoutPictures->setEnabled(AEnabled);
}

void TCMForm::SaveChanges(std::function<void(int)> ADone)
{
  if (FSaving)
    return;
  // A search under way is ended rather than refused, and what it has found up to now is saved with
  // the rest. DownloadEnded will find no thread any more, so its tidying is done here.
  if (FThread) {
    FThread->CancelThread();
    FThread->wait();
    FThread.reset();
    FDownloadBar->hide();
    FDownload->setEnabled(true);
    EnableWhileDownloading(true);
  }
  auto pending = std::make_shared<std::vector<int>>();
  // Entries that are still null were not read, so they cannot hold a change and are passed over
  // without being built.
  for (int i = 0; i < Count(); ++i)
    if (FItems[size_t(i)] && FItems[size_t(i)]->StateChanged())
      pending->push_back(i);
  // While this is set, mouse commands, drops, a new matching and closing are refused, so the row
  // numbers collected above keep their meaning.
  FSaving = true;
  FSave->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  FSaveIndex = 0;
  if (!pending->empty())
    TNewProgressForm::ShowProgressDialog(int(pending->size()), ptApplyingPictures, false);
  ApplyNext(pending, 0, std::move(ADone));
}

// Applies one item per call and lets the event loop run between two. With three pending and the
// second one failing, ASaved is 0, 1, 1 and 2 over the four calls; the last finds the list empty,
// refills the window and reports 2.
void TCMForm::ApplyNext(std::shared_ptr<std::vector<int>> APending, int ASaved, std::function<void(int)> ADone)
{
  if (APending->empty()) {
    TNewProgressForm::DeleteProgress();
    QApplication::restoreOverrideCursor();
    FSaving = false;
    FSave->setEnabled(true);
    FSavedCount += ASaved;
    // Run before ADone, so the caller sees the list as it was stored, and the earlier row numbers
    // no longer apply.
    Fill();
    if (ADone)
      ADone(ASaved);
    return;
  }
  const int index = APending->front();
  APending->erase(APending->begin());
  TNewProgressForm::UpdateProgress(ArtistMode() ? u"Processing artist"_s : u"Processing album"_s);
  // Repaints at the first, fifth, ninth item and so on, which keeps the drawing from slowing down
  // a long save.
  if (FSaveIndex++ % 4 == 0)
    Repaint();
  const TTSAlbumItem &item = *FItems[size_t(index)];
  // Each path below must call this exactly once: a path that did not would leave FSaving set, the
  // wait cursor on and the window impossible to close. The zero timer keeps the calls from
  // nesting, and with the window as its context it is dropped if the window goes.
  const auto next = [this, APending, ASaved, ADone](bool AStored) {
    QTimer::singleShot(0, this, [this, APending, ASaved, ADone, AStored] { ApplyNext(APending, ASaved + (AStored ? 1 : 0), ADone); });
  };
  const TCoverItem *active = item.ActiveItem();
  if (!active || active->IsEmptyItem) {
    if (FArtists) {
      // The artist loses its picture (its file stays).
      FArtists->DeleteArtistPicture(item.AlbumID);
      // Counted as stored at once, because the call above gives nothing back to judge it by.
      next(true);
      return;
    }
    // The album loses its picture.
    try {
      TConnectionLease con = TDatabaseCommandHelper::CreateConnection();
      con->Execute(u"UPDATE tblAlbums SET AlbumPicture = NULL, AlbumPicturePath = NULL WHERE Album_ID = ?"_s,
                   {item.AlbumID});
      RecacheAlbumEntries(*con, item.AlbumID);
      TActionDataModule::ThumbnailUpdateNotification(item.AlbumID, false, true);
      next(true);
    } catch (const std::exception &e) {
      // A failed album is logged and not counted, and the save goes on with the next.
      AddToLog(u"Album Picture Manager: %1"_s.arg(QString::fromUtf8(e.what())), elError);
      next(false);
    }
    return;
  }
  QString file;
  if (active->ImageInfo.IsLocal) {
    // For a local candidate FullSizeURL holds the path of the file and not a web address.
    file = active->ImageInfo.FullSizeURL;
  } else {
    // The plug-in that found the picture fetches it into its call's folder; we keep a copy.
    file = FController.FetchPicture(active->PluginSource, active->ImageInfo.FullSizeURL, TempFolder());
  }
  if (FArtists) {
    // Placed by the artist-picture settings under the artist's name (which says what went wrong), then stored.
    bool error = false;
    const QString placed = file.isEmpty() || !QFileInfo(file).isFile()
                               ? QString()
                               : TPictureManager::CopyArtistPicture(file, item.Artist, error);
    if (!placed.isEmpty() && !error)
      FArtists->ReplaceArtistPicture(placed, item.AlbumID);
    // Counts as stored only when a path came back and no error was flagged; otherwise the database
    // is left untouched.
    next(!placed.isEmpty() && !error);
    return;
  }
  TActionDataModule *actions = TActionDataModule::Instance();
  // An empty name stands for a fetch that brought nothing. The album is then skipped and keeps the
  // picture it has in the database.
  if (file.isEmpty() || !QFileInfo(file).isFile() || !actions) {
    next(false);
    return;
  }
  TActionDataModule::TAlbumPictureRequest request;
  request.AlbumID = item.AlbumID;
  request.AlbumName = item.Album;
  request.AlbumArtist = item.Artist;
  request.ExistingFilename = file;
  // The result comes through a callback, so the step for the next album starts only when this one
  // has been answered. The callback holds its own copy of next, as this call may have returned
  // long before.
  actions->AddUpdateAlbumPicture(request, [next](bool AStored, const QString &) { next(AStored); });
}

void TCMForm::ShowInformation(int AIndex)
{
  static const char *const captions[] = {"Album:", "Artist:", "Total Time:", "Tracks:", "Album Subtitle:",
                                         "Rel. Year:", "Discs:", "Publisher", "Dimensions:"};
  if (FInfoFiles)
    FInfoFiles->clear();
  // Done before the item is looked at, so that its size text is set. For a missing row it does
  // nothing and the panel ends up empty.
  EnsureRead(AIndex);
  const TTSAlbumItem *item = ArtistMode() ? nullptr : Item(AIndex);
  // Remembered so that StoredPictureRead can fill in the dimensions later. For artists it stays
  // null, as they have no information here.
  FShownItem = item;
  for (int i = 0; i < 9; ++i) {
    FInfoCaptions[i]->setText(QString::fromLatin1(captions[i]));
    // The first caption stays visible without an item because it carries the text "No album
    // selected".
    FInfoCaptions[i]->setVisible(item || i == 0);
    FInfoValues[i]->clear();
  }
  if (!item) {
    FInfoCaptions[0]->setText(u"No album selected"_s);
    return;
  }
  if (!FInfoFiles) {
    FInfoFiles = new QTreeWidget(FInfo);
    FInfoFiles->setObjectName(u"FileList"_s);
    FInfoFiles->setRootIsDecorated(false);
    FInfoFiles->setHeaderLabels({u"Filename"_s, u"Track"_s, u"Artist"_s, u"Title"_s, u"CD"_s});
    auto *info = static_cast<QVBoxLayout *>(FInfo->layout());
    // The stretch at the end held the place of the list. takeAt hands it over to the caller, so it
    // has to be deleted here.
    delete info->takeAt(info->count() - 1);
    info->addWidget(FInfoFiles, 1);
  }
  const auto shown = [](const QString &AValue) { return AValue.isEmpty() ? u" - "_s : AValue; };
  try {
    TConnectionLease con = TDatabaseCommandHelper::CreateConnection();
    con->ReadRows(u"SELECT AlbumName, AlbumArtist, TotalLength, TotalItems, AlbumSubtitle, ReleaseYear, TotalCDs, "
                  u"AlbumLabel FROM tblAlbums WHERE Album_ID = ?"_s,
                  {item->AlbumID}, [&](const TAdoRow &ARow) {
                    const QString year = ARow.Value(5).toString();
                    // The order must match the captions, and the dimensions must stay at index 8,
                    // where StoredPictureRead writes them. A stored year of -1 is shown as a dash,
                    // like an empty value.
                    const QString values[] = {
                        ARow.Value(0).toString(),
                        ARow.Value(1).toString(),
                        ARow.Value(2).isNull() ? QString()
                                               : TQWJClassHelper::FormatTime(ARow.Value(2).toLongLong(),
                                                                             ARow.Value(2).toLongLong() >= 3600),
                        ARow.Value(3).toString(),
                        ARow.Value(4).toString(),
                        year == u"-1"_s ? QString() : year,
                        ARow.Value(6).toString(),
                        ARow.Value(7).toString(),
                        item->DefaultSizeString};
                    for (int i = 0; i < 9; ++i)
                      FInfoValues[i]->setText(shown(values[i]));
                    return false;
                  });
    con->ReadRows(u"SELECT path, filename, current_track, artist, title, current_cd FROM tblDetail WHERE Album_ID = ? "
                  u"ORDER BY current_cd, current_track"_s,
                  {item->AlbumID}, [this](const TAdoRow &ARow) {
                    // A null reads as 0, and numbers of 0 or less are left blank instead of being
                    // shown as a track or disc.
                    const int track = ARow.Value(2).toInt(), cd = ARow.Value(5).toInt();
                    auto *row = new QTreeWidgetItem(FInfoFiles);
                    row->setText(0, paths::Join(ARow.Value(0).toString(), ARow.Value(1).toString()));
                    row->setText(1, track > 0 ? QString::number(track) : QString());
                    row->setText(2, ARow.Value(3).toString());
                    row->setText(3, ARow.Value(4).toString());
                    row->setText(4, cd > 0 ? QString::number(cd) : QString());
                    return true;
                  });
  } catch (const std::exception &e) {
    AddToLog(u"Album Picture Manager: %1"_s.arg(QString::fromUtf8(e.what())), elError);
  }
}

QString TCMForm::InformationValue(int AField) const
{
  return AField >= 0 && AField < 9 ? FInfoValues[AField]->text() : QString();
}

void TCMForm::LockAllWithPictures()
{
  // InitialState is known only after reading, and the loop below goes through the entries without
  // a null check.
  ReadAll();
  // Sets the lock both ways: an item without a stored picture is unlocked, even if the user had
  // locked it. An item whose picture file is missing also has the state aisPicture and is locked.
  for (auto &item : FItems)
    item->Locked = item->InitialState == aisPicture;
  Repaint();
}

void TCMForm::LoadPictureAction(int AIndex)
{
  const TTSAlbumItem *item = Item(AIndex);
  if (!item)
    return;
  // The dialog starts in the folder of the picture the database holds. If there is none or the
  // query fails, this stays empty and the dialog opens all the same.
  QString folder;
  try {
    const QString stored =
        TDatabaseCommandHelper::CreateConnection()
            ->Scalar(ArtistMode() ? u"SELECT ArtistPicturePath FROM tblArtists WHERE Artist_ID = ?"_s
                                  : u"SELECT AlbumPicturePath FROM tblAlbums WHERE Album_ID = ?"_s,
                     {item->AlbumID})
            .toString();
    if (!stored.isEmpty())
      folder = QFileInfo(stored).absolutePath();
  } catch (const std::exception &e) {
    AddToLog(u"Album Picture Manager: %1"_s.arg(QString::fromUtf8(e.what())), elError);
  }
  const QString file = QFileDialog::getOpenFileName(
      this, u"Load picture from file"_s, folder,
      u"Pictures (*.jpg *.jpeg *.jpe *.png *.gif *.bmp *.JPG *.JPEG *.PNG *.GIF *.BMP);;All files (*)"_s);
  if (!file.isEmpty())
    LoadPictureFromFile(AIndex, file);
}

void TCMForm::LoadPictureFromFile(int AIndex, const QString &AFile)
{
  EnsureRead(AIndex);
  TTSAlbumItem *item = Item(AIndex);
  if (!item || AFile.isEmpty())
    return;
  // Marks the picture as the user's own choice, so StatusText no longer waits for the stored one.
  // The entries in Local and Reading are dropped below, or the cell would go on showing the old
  // picture.
  item->LocalPictureChanged = true;
  item->LoadCoverFromFileNotFound(AFile);
  item->LocalPictureNotFound = false;
  FPictures->Local.erase(item);
  FPictures->Reading.erase(item);
  Repaint();
  // Decoded and fitted in the background; the cell shows it when it comes, unless the item moved on by then.
  if (FLoadThread)
    static_cast<TFunctionThread *>(FLoadThread.get())->wait();
  // Written by the worker and read only in the finished handler, after the thread has ended, so it
  // needs no lock. Shared ownership keeps it alive for whichever of the two lasts longer.
  auto result = std::make_shared<std::pair<QSize, QImage>>();
  auto *thread = new TFunctionThread([result, AFile] { result->second = ReadFittedPicture(AFile, result->first); });
  FLoadThread.reset(thread);
  connect(thread, &QThread::finished, this, [this, thread, result, AIndex, AFile] {
    static_cast<TFunctionThread *>(thread)->wait();
    TTSAlbumItem *item = Item(AIndex);
    TCoverItem *active = item ? item->ActiveItem() : nullptr;
    // The item is looked up again by its row and checked by file name, since the list may have
    // been refilled or another candidate chosen while the file was being decoded.
    if (active && active->ImageInfo.IsLocal && active->ImageInfo.FullSizeURL == AFile) {
      active->ImageInfo.Width = result->first.width();
      active->ImageInfo.Height = result->first.height();
      if (!result->second.isNull())
        FPictures->Local[item] = result->second;
      Repaint();
    }
  });
  thread->start();
}

// True means that the drop was taken, not that the picture has arrived: for a bitmap or raw
// picture data the work goes on in the background, and if it fails the cell stays as it was.
bool TCMForm::DropOnCell(int AIndex, const QMimeData &AData)
{
  if (!Item(AIndex))
    return false;
  // The JPEG copy is made in the background (a bitmap file is decoded there, through its header's size first),
  // then loaded as the item's picture, unless the list was filled again meanwhile.
  std::function<QString()> make;
  // Exactly one local file or plain picture data is taken. Several files, or an address that is
  // not a local file, fall through to the refusal at the end.
  const QList<QUrl> urls = AData.urls();
  if (urls.size() == 1 && urls.front().isLocalFile()) {
    const QString file = urls.front().toLocalFile();
    if (!TQWJGraphicHelper::IsImageFile(file) || !QFileInfo(file).isFile())
      return false;
    if (!TQWJGraphicHelper::IsBMPFile(file)) {
      // Formats other than BMP are used where they lie, without a copy.
      LoadPictureFromFile(AIndex, file);
      return true;
    }
    make = [file] {
      const QSize full = QImageReader(file).size();
      if (!full.isValid() || qint64(full.width()) * full.height() > kMaxBitmapPixels)
        return QString();
      return TQWJGraphicHelper::ConvertToJPG(file);
    };
  } else if (urls.isEmpty() && AData.hasImage()) {
    // Taken out of the mime data here, because that belongs to the drop and is gone by the time
    // the worker runs.
    const QImage image = qvariant_cast<QImage>(AData.imageData());
    if (image.isNull() || qint64(image.width()) * image.height() > kMaxBitmapPixels)
      return false;
    make = [image] {
      // A file of our own that no one else can have made or be writing; it stays for the saving.
      QTemporaryFile file(QDir(TempFolder()).filePath(u"cm-drop-XXXXXX.jpg"_s));
      // The file has to outlive this object, since the item refers to it by path until the save.
      // For the same reason a failed write removes it by hand.
      file.setAutoRemove(false);
      if (!file.open() || !image.convertToFormat(QImage::Format_RGB888).save(&file, "JPEG", 90)) {
        file.remove();
        return QString();
      }
      return file.fileName();
    };
  } else {
    return false;
  }
  // Compared again when the thread is done: after a refill the same row would be another album,
  // and the converted picture is then not loaded.
  const int fill = FFillCount;
  auto made = std::make_shared<QString>();
  auto *thread = new TFunctionThread([made, make] {
    try {
      *made = make();
    } catch (const std::exception &e) {
      AddToLog(u"Album Picture Manager: %1"_s.arg(QString::fromUtf8(e.what())), elError);
    }
  });
  if (FConvertThread)
    static_cast<TFunctionThread *>(FConvertThread.get())->wait();
  FConvertThread.reset(thread);
  connect(thread, &QThread::finished, this, [this, thread, made, fill, AIndex] {
    static_cast<TFunctionThread *>(thread)->wait();
    if (fill == FFillCount && !made->isEmpty())
      LoadPictureFromFile(AIndex, *made);
  });
  thread->start();
  return true;
}

bool TCMForm::ViewFullSize(int AIndex)
{
  const TTSAlbumItem *item = Item(AIndex);
  const TCoverItem *active = item ? item->ActiveItem() : nullptr;
  if (!active || active->IsEmptyItem || active->ImageInfo.FullSizeURL.isEmpty())
    return false;
  return ShowFullSizePicture(this, active->ImageInfo.FullSizeURL, active->ImageInfo.IsLocal);
}

void TCMForm::FilterChanged()
{
  // The clicked item stays as it is when the user keeps the changes.
  if (!MayLoseChanges(u"the view is changed"_s))
    return;
  Fill();
}

// ---- pictures from disc

void TCMForm::MatchFromFilesAction()
{
  if (FMatchThread || FSaving)
    return;
  if (DSAMessageDlgEx(MiscText(338), mtConfirmation,
                      QMessageBox::Yes | QMessageBox::No, mrYes, u"CM Match Covers"_s, DSADefaultStorage()) != mrYes)
    return;
  // The choice may be answered after the window has gone, hence the guarded pointer. The folder is
  // remembered for next time only when one was really chosen.
  TBrowseForFolderForm::SelectFolder(this, Glo()->Reg()->DBE_AddPicLastPath(), false,
                                     [self = QPointer<TCMForm>(this)](bool AOk, const QString &AFolder) {
                                       if (!self || !AOk || AFolder.isEmpty())
                                         return;
                                       Glo()->Reg()->SetDBE_AddPicLastPath(AFolder);
                                       self->MatchFromFolder(AFolder);
                                     });
}

void TCMForm::MatchFromFolder(const QString &AFolder, std::function<void(int)> ADone)
{
  // A download works on the same items and a save relies on their row numbers, so the matching
  // does not start beside either.
  if (FMatchThread || FSaving || FThread)
    return;
  ReadAll();
  QStringList excludes;
  Glo()->Reg()->GetDBPicsExcludeListAsList(excludes);
  // The worker gets its own copies of the ids and names and does not look into FItems, which
  // belongs to the window's thread.
  std::vector<int> ids;
  QStringList artists;
  for (const auto &item : FItems) {
    ids.push_back(item->AlbumID);
    artists << item->Artist;
  }
  const bool artistMode = ArtistMode();
  // The pictures are decoded from the first visible cell on, so that what the user sees comes first.
  std::vector<int> order;
  int visible = 0;
  {
    // With ten cells of which 4 to 6 are in view, the order becomes 4 to 9 and then 0 to 3, and
    // visible is 3: the number of leading entries to decode before anything is handed over.
    const QModelIndex top = FList->indexAt(QPoint(FList->spacing() + 1, FList->spacing() + 1));
    const int first = top.isValid() ? top.row() : 0;
    const QRect view = FList->viewport()->rect();
    for (int i = first; i < Count(); ++i) {
      order.push_back(i);
      if (FList->visualRect(FModel->index(i, 0)).intersects(view))
        visible = int(order.size());
    }
    for (int i = 0; i < first; ++i)
      order.push_back(i);
  }
  // Held jointly by the window and the worker, so the worker can go on reading it whatever happens
  // to the window.
  auto cancelled = std::make_shared<std::atomic<bool>>(false);
  FMatchCancelled = cancelled;
  const int total = Count();
  QPointer<TCMForm> self(this);
  // Hands the decoded pictures (with their full sizes) to the cells that took them, in the window's thread.
  using TShown = std::vector<std::pair<int, std::pair<QString, QImage>>>;
  const auto handOver = [self](TShown AShown, std::vector<QSize> ASizes) {
    // Queued on the application rather than on the window, with the guarded pointer tested only
    // inside, in the window's thread, where it cannot go away in the middle of the call.
    InvokeQueued(qApp, [self, AShown = std::move(AShown), ASizes = std::move(ASizes)] {
      if (!self)
        return;
      for (const auto &[index, picture] : AShown) {
        TTSAlbumItem *item = self->Item(index);
        TCoverItem *active = item ? item->ActiveItem() : nullptr;
        // A cell that was locked, or was given another picture since, does not show the matched
        // file and is passed over. Its new size and picture would otherwise belong to a different
        // candidate.
        if (!active || !active->ImageInfo.IsLocal || active->ImageInfo.FullSizeURL != picture.first)
          continue;
        active->ImageInfo.Width = ASizes[size_t(index)].width();
        active->ImageInfo.Height = ASizes[size_t(index)].height();
        if (!picture.second.isNull())
          self->FPictures->Local[item] = picture.second;
      }
      self->Repaint();
    });
  };
  // The walk, the matching and the pictures' decoding in the worker: the proposals are shown first, then their
  // pictures, those of the visible cells at once, the others in batches.
  auto *thread = new TFunctionThread([AFolder, excludes, ids, artists, artistMode, order, visible, cancelled, total,
                                      self, handOver, ADone] {
    const auto stop = [cancelled] { return cancelled->load(); };
    std::vector<QString> matches;
    try {
      const QStringList pictures = CollectPictureFiles(AFolder, excludes, stop);
      // Artists by the pictures' names; albums by their folders, through the database.
      if (artistMode) {
        if (!stop())
          matches = MatchArtistPictures(pictures, artists);
      } else {
        TConnectionLease con = TDatabaseCommandHelper::CreateConnection();
        // The position shown some twenty times a second, not at every album.
        QElapsedTimer clock;
        clock.start();
        // Lies far enough back for the first report to pass the 50 millisecond test. The last
        // position is let through at any time, so the bar reaches its end.
        qint64 shownAt = -1000;
        matches = MatchAlbumPictures(*con, pictures, ids, [self, total, &clock, &shownAt](int APosition) {
          if (APosition < total && clock.elapsed() - shownAt < 50)
            return;
          shownAt = clock.elapsed();
          InvokeQueued(qApp, [self, APosition, total] {
            // Reports still queued when the matching is over find no thread and leave the bar
            // alone.
            if (!self || !self->FMatchThread)
              return;
            self->FMatchProgress->setRange(0, total);
            self->FMatchProgress->setValue(APosition);
            self->FMatchStatus->setText(u"Matching album picture %1 of %2"_s.arg(APosition).arg(total));
          });
        }, stop);
      }
    } catch (const std::exception &e) {
      AddToLog(u"MatchByPath: %1"_s.arg(QString::fromUtf8(e.what())), elError);
    }
    // After an error or a cancel there may be fewer matches than albums. The missing ones become
    // empty texts, so each row can be looked up below and counts as not matched.
    matches.resize(ids.size());
    std::vector<QSize> sizes(ids.size());
    TShown shown;
    size_t next = 0;
    // AEnd counts places in the decoding order, not rows; next remembers how far the earlier calls
    // came.
    const auto decodeUpTo = [&](size_t AEnd) {
      for (; next < order.size() && next < AEnd; ++next) {
        const int i = order[next];
        if (!matches[size_t(i)].isEmpty())
          shown.push_back({i, {matches[size_t(i)], ReadFittedPicture(matches[size_t(i)], sizes[size_t(i)])}});
      }
    };
    decodeUpTo(size_t(visible));
    // Must be queued before the first pictures: handOver accepts a picture only where the item
    // already has the matched file. It is also sent after a cancel or an error, because
    // ApplyMatches is what brings the buttons back.
    InvokeQueued(qApp, [self, matches, ADone] {
      if (self)
        self->ApplyMatches(matches, ADone);
    });
    handOver(std::move(shown), sizes);
    shown = {};
    // A cancel is noticed between two batches of 32. Matches already applied stay, only without
    // their decoded pictures.
    while (next < order.size() && !stop()) {
      decodeUpTo(next + 32);
      handOver(std::move(shown), sizes);
      shown = {};
    }
  });
  FMatchThread.reset(thread);
  FMatchStatus->setText(u"Matching Pictures"_s);
  // Runs without an end until the first position arrives. Matching artists reports none, so there
  // it stays like this.
  FMatchProgress->setRange(0, 0);
  FMatchBar->show();
  for (QPushButton *b : {FDownload, FMatch, FSave})
    b->setEnabled(false);
  connect(thread, &QThread::finished, this, [this, thread] {
    // StopMatching takes the thread out of the member before waiting, and this handler then has
    // nothing left to do. The pointer is compared before it is used.
    if (FMatchThread.get() != thread)
      return;
    static_cast<TFunctionThread *>(thread)->wait();
    FMatchThread.reset();
  });
  thread->start();
}

void TCMForm::ApplyMatches(const std::vector<QString> &AMatches, const std::function<void(int)> &ADone)
{
  FMatchBar->hide();
  for (QPushButton *b : {FDownload, FMatch, FSave})
    b->setEnabled(true);
  // Only visible, unlocked albums take what was found; the others keep their pictures. Their pictures and sizes
  // follow from the worker.
  int given = 0;
  for (size_t i = 0; i < FItems.size() && i < AMatches.size(); ++i) {
    TTSAlbumItem &item = *Item(int(i));
    const QString &match = AMatches[i];
    // A row without a match is left as it is, so a search that finds little does not take pictures
    // away.
    if (match.isEmpty() || item.Locked || FList->isRowHidden(int(i)))
      continue;
    item.MatchedFilename = match;
    // Makes the match a pending change like a picture loaded by hand; nothing is written to the
    // database before the save.
    item.LocalPictureChanged = true;
    item.LoadCoverFromFileNotFound(match);
    item.LocalPictureNotFound = false;
    FPictures->Local.erase(&item);
    FPictures->Reading.erase(&item);
    ++given;
  }
  Repaint();
  if (ADone)
    ADone(given);
}

void TCMForm::CancelMatching()
{
  // Sets the flag only. The worker looks at it between its steps and still delivers what it has by
  // then.
  if (FMatchCancelled)
    FMatchCancelled->store(true);
}

void TCMForm::StopMatching()
{
  if (!FMatchThread)
    return;
  CancelMatching();
  // Moved out of the member first, so position reports and the finished handler that are still
  // queued see that no matching is running.
  std::unique_ptr<QThread> thread = std::move(FMatchThread);
  static_cast<TFunctionThread *>(thread.get())->wait();
  FMatchBar->hide();
}

// Returning true ends the event here, so a click on a command neither selects the cell nor moves
// the focus. What is not handled goes on to the list as usual.
bool TCMForm::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (AWatched == FList->viewport()) {
    if (AEvent->type() == QEvent::MouseMove) {
      HoverAt(static_cast<QMouseEvent *>(AEvent)->position().toPoint());
    } else if (AEvent->type() == QEvent::MouseButtonPress) {
      // Swallowed during a save, so that the selection cannot change either.
      if (FSaving)
        return true;
      // The press is where the mouse is now, even when no move came before it.
      HoverAt(static_cast<QMouseEvent *>(AEvent)->position().toPoint());
      if (FHoverRow >= 0 && FHoverCommand != hcUndefined &&
          static_cast<QMouseEvent *>(AEvent)->button() == Qt::LeftButton) {
        RunCommand(FHoverCommand, FHoverRow);
        return true;
      }
    } else if (AEvent->type() == QEvent::DragEnter || AEvent->type() == QEvent::DragMove) {
      // A single picture file, or a picture, over a cell.
      auto *drag = static_cast<QDropEvent *>(AEvent);
      const QList<QUrl> urls = drag->mimeData()->urls();
      const bool picture = urls.size() == 1 ? urls.front().isLocalFile() && TQWJGraphicHelper::IsImageFile(urls.front().toLocalFile())
                                            : urls.isEmpty() && drag->mimeData()->hasImage();
      // Tested at each move, as the pointer may pass from a cell to the gap between two, where
      // there is nothing to drop on.
      if (picture && !FSaving && FList->indexAt(drag->position().toPoint()).isValid())
        drag->acceptProposedAction();
      else
        drag->ignore();
      return true;
    } else if (AEvent->type() == QEvent::Drop) {
      auto *drop = static_cast<QDropEvent *>(AEvent);
      // Over no cell the index is invalid and its row is -1, which the test below turns away.
      const int row = FList->indexAt(drop->position().toPoint()).row();
      if (!FSaving && row >= 0 && DropOnCell(row, *drop->mimeData()))
        drop->acceptProposedAction();
      else
        drop->ignore();
      return true;
    } else if (AEvent->type() == QEvent::ToolTip) {
      // A hint only for a command of the hovered cell.
      auto *help = static_cast<QHelpEvent *>(AEvent);
      // The hint belongs to the command last worked out by HoverAt, so it is shown only while the
      // pointer is still on that row.
      const QString hint = FList->indexAt(help->pos()).row() == FHoverRow ? HintText(FHoverCommand) : QString();
      if (hint.isEmpty())
        QToolTip::hideText();
      else
        QToolTip::showText(help->globalPos(), hint, FList->viewport());
      return true;
    } else if (AEvent->type() == QEvent::ContextMenu) {
      const QPoint at = static_cast<QContextMenuEvent *>(AEvent)->pos();
      const int row = FList->indexAt(at).row();
      QMenu menu(this);
      if (row >= 0) {
        menu.addAction(u"Previous picture"_s, this, [this, row] { PrevCover(row); });
        menu.addAction(u"Next picture"_s, this, [this, row] { NextCover(row); });
        menu.addAction(u"Load picture from file"_s, this, [this, row] { LoadPictureAction(row); });
        menu.addAction(u"View fullsize picture"_s, this, [this, row] { ViewFullSize(row); });
        menu.addAction(u"Remove picture"_s, this, [this, row] { RemovePicture(row); });
        menu.addAction(u"Revert"_s, this, [this, row] { Revert(row); });
        menu.addSeparator();
      }
      menu.addAction(u"Lock all"_s, this, [this] {
        // Item builds the entries not made yet, so the lock covers the entire list and not just
        // the cells drawn up to now.
        for (int i = 0; i < Count(); ++i)
          Item(i)->Locked = true;
        Repaint();
      });
      menu.addAction(u"Unlock all"_s, this, [this] {
        for (int i = 0; i < Count(); ++i)
          Item(i)->Locked = false;
        Repaint();
      });
      menu.addAction(u"Lock all with pictures"_s, this, &TCMForm::LockAllWithPictures);
      menu.exec(static_cast<QContextMenuEvent *>(AEvent)->globalPos());
      return true;
    }
  }
  return TUIBaseForm::eventFilter(AWatched, AEvent);
}

// The Close button, Escape and the window's own close button come together here through reject.
// Returning without calling the base class leaves the window open.
void TCMForm::done(int AResult)
{
  if (FSaving)
    return;
  // Only a close that is not an acceptance asks about unsaved changes. A save under way has
  // already refused the close above.
  if (AResult != QDialog::Accepted && HasUnsavedChanges() &&
      MessageDlg(u"You have made changes that are not saved.\r\nWould you still like to close this tool?"_s,
                 mtConfirmation, QMessageBox::Yes | QMessageBox::No) != mrYes)
    return;
  // The threads are ended before the dialog closes, as they work on its items and report to it.
  if (FThread) {
    FThread->CancelThread();
    FThread->wait();
    FThread.reset();
  }
  StopMatching();
  TUIBaseForm::done(AResult);
}

bool TCMForm::TSDownload(QWidget *AOwner, TPluginController &AController, const QList<int> &AAlbumIDs, bool AAutoStart,
                         std::unique_ptr<IArtistInfoData> AArtists)
{
  TCMForm form(AOwner, AController, AAlbumIDs, std::move(AArtists));
  // The delay lets the window appear first. With the form as its context the timer does nothing if
  // the window was closed within the half second.
  if (AAutoStart)
    QTimer::singleShot(500, &form, &TCMForm::Download);
  form.exec();
  // Counts over all saves made while the window was open, so a save followed by Cancel or Close
  // still tells the caller that something was stored.
  return form.FSavedCount > 0;
}

namespace {

QList<int> IdsOf(const QVariant &AArgument)
{
  // A list gives its ids in order, a single value 7 gives {7}, and an invalid argument gives an
  // empty list, with which the window is opened for no albums in particular.
  QList<int> ids;
  if (AArgument.typeId() == QMetaType::QVariantList) {
    for (const QVariant &v : AArgument.toList())
      ids << v.toInt();
  } else if (AArgument.isValid()) {
    ids << AArgument.toInt();
  }
  return ids;
}

} // namespace

void RegisterAlbumPictureManager(std::function<TPluginController *()> AController,
                                 std::function<std::unique_ptr<IArtistInfoData>()> AArtists)
{
  // Registers the same window under two names, which differ only in whether the download starts by
  // itself.
  for (const bool autoStart : {false, true})
    RegisterToolWindow(autoStart ? u"AlbumPictureDownload"_s : u"PictureManager"_s,
                       [AController, AArtists, autoStart](const TToolWindowRequest &ARequest) {
                         // Both functions are called when the window is opened, not at
                         // registration, so the controller may come into being later.
                         TPluginController *controller = AController ? AController() : nullptr;
                         const bool artists = ARequest.Mode == u"Artists"_s;
                         std::unique_ptr<IArtistInfoData> data = artists && AArtists ? AArtists() : nullptr;
                         // The artist data exists only for the mode "Artists", so any mode other
                         // than "Albums" without it is refused here, including one not known.
                         if (!controller || (ARequest.Mode != u"Albums"_s && !data)) {
                           MessageDlg(TActionDataModule::NotAvailableText(u"Download Artist Pictures"_s),
                                      mtInformation, QMessageBox::Ok);
                           return false;
                         }
                         return TCMForm::TSDownload(ARequest.Owner, *controller, IdsOf(ARequest.Argument), autoStart,
                                                    std::move(data));
                       });
}

} // namespace tavrin
