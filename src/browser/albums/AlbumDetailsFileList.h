#pragma once

// The album details list ("AlbumDetailsFileList"): the loaded library track list grouped by album, one tall row
// per run of tracks of one album, the album picture and its facts in the first two columns and the album's
// tracks drawn as 16-pixel lines in the others. It has no query of its own: it is rebuilt from the rows of the
// database list, which is read in album order for this mode. A row shows seven tracks until it is expanded.

#include "shell/views/BrowserSubViewCalls.h"
#include "shell/views/TavrinAbstractBrowserSubViewFrame.h"
#include "shell/views/ViewContext.h"
#include "viewkit/columns/ColumnTemplate.h"

#include <QAbstractItemModel>
#include <QImage>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QMimeData;
class QTimer;

namespace tavrin {

class TActionDataModule;
class TAlbumViewDataModule;
class TKVXTrack;
class TThumbnailLoader;

struct TAlbumDetailsNode
{
  QString Album;
  QString Genre;
  QString AlbumArtist;
  QString Publisher;
  QString AlbumSubtitle;
  int ReleaseYear = 0;
  uint8_t Rating = 0;
  uint8_t ReleaseType = 0;
  uint8_t CDs = 0;
  qint64 Size = 0;  // megabytes
  int AlbumLength = 0;
  int AlbumID = 0;
  bool IsFavourite = false;
  bool Expanded = false;
  // The album's tracks in list order (detail ids), which of them are selected, the focused one (-1 none).
  std::vector<int32_t> Tracks;
  std::vector<bool> Selected;
  int FocusedTrack = -1;

  static constexpr int kCollapsedHeight = 140;
  static constexpr int kCollapsedTracks = 7;
  bool CanExpand() const { return Tracks.size() > size_t(kCollapsedTracks); }
  int ShownTracks() const { return Expanded ? int(Tracks.size()) : std::min<int>(int(Tracks.size()), kCollapsedTracks); }
  int Height() const { return Expanded && CanExpand() ? int(Tracks.size()) * 16 + 24 : kCollapsedHeight; }
  int SelectedCount() const;
};

// One row per run of adjacent tracks of one album (ids in list order, looked up by AFind; a track it cannot find
// makes no row), the album and genre from the run's first track.
std::vector<TAlbumDetailsNode> BuildAlbumDetailsRows(const std::vector<int32_t> &ATrackIDs,
                                                     const std::function<const TKVXTrack *(int32_t)> &AFind);

// The track line a click at AY (from the row's top) hits: truncated toward zero, so the 8 pixels above the first
// line hit it too; -1 above the row.
int AlbumDetailsTrackLineAt(int AY);

class TAlbumDetailsModel : public QAbstractItemModel
{
  Q_OBJECT
public:
  using QAbstractItemModel::QAbstractItemModel;
  void SetRows(std::vector<TAlbumDetailsNode> ARows);
  void SetColumns(std::vector<TListColumn> AColumns);
  std::vector<TAlbumDetailsNode> &Rows() { return FRows; }
  const std::vector<TAlbumDetailsNode> &Rows() const { return FRows; }
  TAlbumDetailsNode *Row(int ARow) { return ARow >= 0 && ARow < int(FRows.size()) ? &FRows[size_t(ARow)] : nullptr; }
  const std::vector<TListColumn> &Columns() const { return FColumns; }
  QString ColumnKey(int AColumn) const;
  // The row's height changed (expanded or collapsed).
  void RowChanged(int ARow);

  QModelIndex index(int ARow, int AColumn, const QModelIndex &AParent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex &) const override { return QModelIndex(); }
  int rowCount(const QModelIndex &AParent = QModelIndex()) const override;
  int columnCount(const QModelIndex &AParent = QModelIndex()) const override;
  QVariant data(const QModelIndex &AIndex, int ARole = Qt::DisplayRole) const override;
  QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;

private:
  std::vector<TAlbumDetailsNode> FRows;
  std::vector<TListColumn> FColumns;
};

class TAlbumDetailsFileList;

class TAlbumDetailsDelegate : public QStyledItemDelegate
{
  Q_OBJECT
public:
  TAlbumDetailsDelegate(TAlbumDetailsFileList &AOwner, QObject *AParent);
  QSize sizeHint(const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override;
  void paint(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override;

private:
  TAlbumDetailsFileList &FOwner;
};

class TAlbumDetailsTree : public QTreeView
{
  Q_OBJECT
public:
  TAlbumDetailsTree(TAlbumDetailsFileList &AOwner, QWidget *AParent);
  void keyboardSearch(const QString &ASearch) override;

protected:
  void mousePressEvent(QMouseEvent *AEvent) override;
  void mouseReleaseEvent(QMouseEvent *AEvent) override;
  void mouseMoveEvent(QMouseEvent *AEvent) override;
  void keyReleaseEvent(QKeyEvent *AEvent) override;
  void contextMenuEvent(QContextMenuEvent *AEvent) override;
  void focusInEvent(QFocusEvent *AEvent) override;
  void dragEnterEvent(QDragEnterEvent *AEvent) override;
  void dragMoveEvent(QDragMoveEvent *AEvent) override;
  void dropEvent(QDropEvent *AEvent) override;

private:
  TAlbumDetailsFileList &FOwner;
  QPoint FClickPoint{-1, -1};
  QString FSearch;
  qint64 FLastKey = 0;
};

class TAlbumDetailsFileList : public TTavrinAbstractBrowserSubViewFrame, public ITrackListView, public IViewContext
{
  Q_OBJECT
public:
  // ALoader: where the covers come from; ADataModule: where dropped pictures are stored (default: the program's).
  explicit TAlbumDetailsFileList(TThumbnailLoader *ALoader = nullptr, TAlbumViewDataModule *ADataModule = nullptr);
  ~TAlbumDetailsFileList() override;

  // The list the browser frame made last (the play-queue commands take its selection); nullptr when none lives.
  static TAlbumDetailsFileList *LiveInstance();
  // What the commands ask of the list (its context): the selected tracks, the play-queue commands' tracks
  // (EnqueueIDList), the first selected track, the focused album, every album shown and the "Browse && Search"
  // items on the focused album.
  std::optional<QList<int>> SelectedTrackIDs() const override;
  std::optional<QList<int>> EnqueueTrackIDs() const override;
  std::optional<TKVXTrack> CurrentTrack() const override;
  int FocusedAlbumID() const override { return SelectedAlbumID(); }
  QList<int> CommandAlbumIDs() const override { return GetDistinctAlbumIDs(); }
  INavigationActionOwner *BrowseAndSearchOwner() override { return FBrowseAndSearch.get(); }

  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject) override;
  void UpdateSettings() override;

  // ITrackListView
  void PopulateView() override;
  int SelectedAlbumID() const override;
  QString SelectedFilename() const override;
  void ClearItems() override;

  // Rebuilds the rows from track ids in list order (what PopulateView reads from the database list). Albums whose
  // facts are not cached yet are read on the data module's worker connection when it has one (the rows come when
  // they are in, RowsShown then), else at once.
  void PopulateFromTracks(const std::vector<int32_t> &ATrackIDs);
  // The selected tracks of the focused album; with none selected and the session's SelectAllTracks, all of them.
  std::vector<int32_t> GetSelectedIDList() const;
  // A drag from AAt (in the tree's viewport): over the picture or the album's facts the album (its id), else the
  // selected tracks; the session's DraggingAlbum or DraggingAlbumDetails tells the other views which. nullptr
  // (nothing to drag) with no row there or no track selected. StartDrag runs the drag and clears both flags.
  std::unique_ptr<QMimeData> DragData(const QPoint &AAt) const;
  void StartDrag(const QPoint &AAt);
  // What the play-queue commands put in: the selected tracks of the focused album, or all of its tracks.
  std::vector<int32_t> EnqueueIDList() const;
  int SelectedDetailID() const;
  QList<int> GetDistinctAlbumIDs() const;
  // A click in a track column of a row at AY pixels below its top.
  void ClickTrack(int ARow, int AY, Qt::KeyboardModifiers AModifiers);
  void ToggleExpanded(int ARow);
  // Whether AY (from the row's top) is on the row's expand link.
  bool OnExpandLink(const TAlbumDetailsNode &ANode, int AY) const;
  // The visible column (in display order) where the expand link is drawn: the first that is neither the picture
  // nor the info; -1 when none.
  int ExpandTextColumn() const { return FExpandTextColumnIndex; }
  void LoadColumns(const QString &AFilename) override;
  void SetSortDescending(bool AValue) { FSortDir = AValue ? 1 : 0; }
  // A header click, once the double-click time has passed without a second one: the picture, info and album
  // columns order the albums by title (again on the same column: the other way round); a track column orders the
  // tracks within each album, the albums staying in title order.
  void HeaderClicked(int ALogical);
  void SortByColumn(int ALogical);
  bool SortPending() const;
  void UpdateTitle();
  // The hover command at a point of the picture cell (cell rect given); 0 none.
  int HoverCommandAt(const QRect &ACell, const QPoint &APoint) const;
  QList<QRect> HoverSquares(const QRect &ACell) const;
  void RunHoverCommand(int ACommand);

  // The view's commands by name, and its two menus: the track menu over the track columns, the album menu over
  // the picture.
  QAction *Action(const QString &AName) const;
  QMenu *TrackMenu() const { return FTrackMenu; }
  QMenu *AlbumMenu() const { return FAlbumMenu; }
  // The menu a right click at a point of the viewport opens (nullptr: none there).
  QMenu *MenuAt(const QPoint &AViewportPoint) const;
  // The focused album's tracks: all, none, the others, the ones whose files are gone.
  enum TTrackSelection { tsAll, tsNone, tsInvert, tsUnavailable };
  void SelectTracks(TTrackSelection AWhich);
  // A drop on an album row goes to the command module's album picture command (DropAlbumPicture); answers whether
  // it was taken (PictureDropped once the picture is stored).
  bool DropOnAlbum(int ARow, const QMimeData &AData);
  static bool AcceptsDrop(const QMimeData &AData);

  TAlbumDetailsTree *Tree() const { return FTree; }
  TAlbumDetailsModel *Model() const { return FModel; }
  QLabel *TitleCaptionLabel() const { return FTitleCaption; }
  TThumbnailLoader &Loader() const { return FLoader; }
  const QImage &EmptyAlbum() const { return FEmptyAlbum; }
  int HotRow() const { return FHotRow; }
  void SetHotRow(int ARow);
  const QList<int> &HoverCommands() const { return FDefinedHoverCommands; }

Q_SIGNALS:
  // The rows PopulateFromTracks asked for are in.
  void RowsShown();
  // A picture dropped on an album is its picture now.
  void PictureDropped(int AAlbumID);

protected:
  void CreateAndRegister(bool ARegister) override;

private:
  void RecomputeColumns();
  void SortRows();
  void BuildActions();
  void BuildPictureMenu();
  void RunListAction(QAction *TActionDataModule::*AAction, bool AWholeAlbum);

  TThumbnailLoader &FLoader;
  TAlbumViewDataModule *FDataModule;
  int FFactsGeneration = 0;
  bool FFactsReadBefore = false;  // the facts were just read on the worker: what is missing stays so
  TAlbumDetailsTree *FTree = nullptr;
  TAlbumDetailsModel *FModel = nullptr;
  QLabel *FTitleCaption = nullptr;
  QMenu *FTrackMenu = nullptr;
  QMenu *FAlbumMenu = nullptr;
  QList<QAction *> FActions;
  QTimer *FDBLClickTimer = nullptr;
  int FStoredColumn = -1;
  int FSortColumn = -1;  // the header column sorted by, as the indicator should show it
  bool FSortAscending = true;
  QImage FEmptyAlbum;
  QString FActiveColumnFile;
  QList<int> FDefinedHoverCommands;
  int FExpandTextColumnIndex = -1;
  int FSortDir = 0;
  int FHotRow = -1;
  std::unique_ptr<INavigationActionOwner> FBrowseAndSearch;
  std::optional<TViewContextRegistration> FViewContext;
};

void RegisterAlbumDetailsFileList();

} // namespace tavrin
