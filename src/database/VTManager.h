#pragma once

// The one manager of the database track lists: whichever list shows database tracks makes its tree the active
// tree, and the manager keeps its columns' sort levels and grouping, sorts its rows in memory, reorders a
// playlist's rows and answers what the lists share (the content limiter of the running query, the album list of
// the thumbnail views). It drives the tree through TVTTree, which the track lists implement over their views:
// the database layer makes no widget. The limiter and two flags are also read and set by the track cache's load
// workers; everything else runs on the main thread.

#include "core/global/Z9DataTypes.h"
#include "database/cache/TrackNodeModel.h"

#include <QMutex>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QItemSelectionModel;

namespace tavrin {

class TKVXTrack;
class TKVXAlbumInformationItem;

// One sort or group level: a column id and its direction.
struct TInternalSortItem
{
  QString ColumnName;
  bool Ascending = true;
  bool operator==(const TInternalSortItem &) const = default;
};
using TSortLevels = std::array<TInternalSortItem, 3>;

// How a grouped list captions its group rows, by the grouped column; the manager decides it and the track lists'
// painting draws it.
enum TVTGroupingType : uint8_t {
  gtText, gtRating, gtQuality, gtReleaseType, gtPopularity, gtAddedDate, gtBitrate, gtEncodingType, gtLastPlayed,
  gtSize
};

// The header-click rule of the track lists, shared by every list that keeps three sort levels: a column not
// among the levels becomes level 1 ascending and pushes the others down (the old level 3 drops out); a column
// among them moves to the front keeping its direction, the others following in their order. Ids compare
// ignoring case.
TSortLevels RotateSortLevels(const TSortLevels &ALevels, const QString &AColumnId);

// Reordering rows by dragging them inside a list: the row pressed, the first and last selected rows, and the
// offsets of the pressed row from them, taken when the drag starts.
struct TDragReorder
{
  int StartIndex = -1;
  int TopIndex = 0;
  int BottomIndex = 0;
  int DYT = 0;
  int DYB = 0;

  void Start(int AFirstSelected, int ALastSelected);
  // Whether a drop on row AOver moves the selection without any of it leaving a list of ARowCount rows.
  bool CanMoveTo(int AOver, int ARowCount) const;
  // The row the first selected row goes to for a drop on row AOver; -1 when nothing moves.
  int TargetOf(int AOver) const;
};

// The rows AOrder (a list's top-level rows in order) with the selected ones (ASelected, positions in AOrder)
// moved so that the first selected row lands on AToIndex: upwards each selected row, first to last, goes before
// the row as many places above it; downwards each, from the bottom up, goes after the row as many places below
// it, the very last row of the list staying put. A row whose move would leave the list stays where it is; upwards
// the whole selection stops at the top.
std::vector<int32_t> MoveRows(const std::vector<int32_t> &AOrder, std::vector<int> ASelected, int AToIndex);

// The list colours of the settings (0x00BBGGRR): rows with tags, rows without, even and odd rows, the text and
// the text of missing files.
struct TVTColors
{
  std::array<quint32, 4> Rows{0xFFFFFF, 0xF0F0F0, 0xFFFFFF, 0xF7F3F0};
  quint32 Text = 0x000000;
  quint32 OfflineText = 0x808080;
};
// Reads "Preferences\Colors" of the user's hive. A value that is missing or unreadable keeps its default above and
// adds one journal line naming it; the list appears in any case.
TVTColors ReadListColors();

// What the manager drives of a track list's tree; implemented by the track lists' views.
class TVTTree
{
public:
  virtual ~TVTTree() = default;
  virtual TTrackNodeModel &NodeModel() = 0;
  virtual QItemSelectionModel *SelectionModel() const = 0;
  // The header's sort column (-1 none) and direction, as its glyph shows them.
  virtual int SortColumn() const = 0;
  virtual bool SortAscending() const = 0;
  virtual void SetSortColumn(int AColumn, bool AAscending) = 0;
  // The tree's selection-change handler on or off.
  virtual void SetChangeEventsEnabled(bool AEnabled) = 0;
  virtual void ScrollToNode(TTrackNodeModel::TNode ANode, bool ASelect) = 0;
  virtual void SetNodeExpanded(TTrackNodeModel::TNode ANode, bool AExpanded) = 0;
  // The columns as the user sees them, for saving: in the header's order, with the widths and visibility
  // the user gave them. The model's columns by default.
  virtual std::vector<TTrackColumn> ShownColumns() { return NodeModel().Columns(); }
  // Group rows drawn with a fixed indent while grouped.
  virtual void SetGroupedLook(bool) {}
  virtual void Repaint() {}
};

// Loads and saves the columns of a database list's column template (the column templates of the track lists).
class TVTColumnStore
{
public:
  virtual ~TVTColumnStore() = default;
  // The columns of the file (brought to the current version first) and its description.
  virtual std::vector<TTrackColumn> Load(const QString &AFilename, QString &ADescription) = 0;
  virtual void Save(const std::vector<TTrackColumn> &AColumns, const QString &AFilename,
                    const QString &ADescription) = 0;
};

class TVTManager
{
public:
  static TVTManager &GetInstance();

  // --- What the track cache shares, from any thread.
  TQueryContentLimiter Limiter() const;
  void SetLimiter(const TQueryContentLimiter &ALimiter);
  // Switching the limiter off changes nothing else of the record.
  void ClearUseLimiter();
  bool ReadAborted() const { return FReadAborted.load(); }
  void SetReadAborted(bool AValue) { FReadAborted.store(AValue); }
  bool NeedToRefreshAlbumList() const { return FNeedToRefreshAlbumList.load(); }
  void SetNeedToRefreshAlbumList(bool AValue) { FNeedToRefreshAlbumList.store(AValue); }

  // A file date of the track rows as the lists show it; empty for -1 (no date).
  static QString GetFileAgeString(int32_t AFileAge);

  // --- The main thread's share.
  // The column templates' reader and writer; nullptr puts the default back (the columns of a new database
  // list, saving nothing).
  static void SetColumnStore(std::unique_ptr<TVTColumnStore> AStore);

  TVTTree *ActiveTree() const { return FActiveTree; }
  // The previous active tree is remembered once; RestoreTree goes back to it.
  void SetActiveTree(TVTTree *ATree);
  void RestoreTree();
  // A tree that goes away is forgotten, active or remembered.
  void ForgetTree(TVTTree *ATree);

  // The change handler of the active tree off and on again; pairs nest, the handler returning with the last.
  void DisableEvents();
  void EnableEvents();
  int EventsDisabled() const { return FEventsDisabled; }

  // Columns.
  void ReadColors();
  const TVTColors &Colors() const { return FColors; }
  bool PaintItalic() const { return FPaintItalic; }
  bool ShowLeadingZeros() const { return FShowLeadingZeros; }
  void CreateColumnsFromFile(const QString &AFilename);
  // The columns of a template (the default columns when it gives none), without the list's "Played" column;
  // for lists that show tracks beside the active one.
  static std::vector<TTrackColumn> TemplateColumns(const QString &AFilename, QString *ADescription = nullptr);
  void SaveColumns(const QString &AFilename = QString(), const QString &ADescription = QString());
  QString ColumnFilename() const { return FColumnsFile; }
  QString ColumnsDescription() const { return FColumnsDescription; }
  bool ColumnsModified() const { return FColumnsModified; }
  void HeaderDragged();
  void ColumnResize() { FColumnsModified = true; }
  void PlayedColumnVisible(bool AState);
  void UpdateColumnNames(const QStringList &ACustomNames);

  // Sorting.
  void ReadSortColumns();
  const TSortLevels &SortLevels() const { return FSortLevels; }
  void SetSortLevels(const TSortLevels &ALevels) { FSortLevels = ALevels; }
  TInternalSortItem SortColumn1() const { return FSortLevels[0]; }
  TInternalSortItem SortColumn2() const { return FSortLevels[1]; }
  TInternalSortItem SortColumn3() const { return FSortLevels[2]; }
  TInternalSortItem GroupColumn1() const { return FGroupColumn1; }
  QString GroupDisplayName() const { return FGroupDisplayName; }
  // The rows came sorted from the database: only the header shows the first stored level.
  void ApplySorting(bool AApplyGrouping);
  void HeaderClick(int AColumn);
  void SortByColumnEx(const QString &AColumn, bool AAscending, bool AReverseSortOrder);
  void ApplyStoredSorting(bool ASkipRead);
  void ResortTree();
  void ResortTreeTest();
  void ClearSortColumn();
  void ApplyDefaultSorting();
  void SetInternalSort(bool AValue) { FInternalSort = AValue; }
  bool NoSortToggle() const { return FNoSortToggle; }
  void SetNoSortToggle(bool AValue) { FNoSortToggle = AValue; }
  // Album id, album, CD, track, all ascending, in one pass.
  void ApplyAlbumDetailsSorting();
  // The text of a row's value under the sort column (incremental search); empty without one.
  QString GetSortedNodeData(TTrackNodeModel::TNode ANode) const;

  // Grouping.
  void ApplyGrouping();
  bool IsGrouped() const { return FIsGrouped; }
  void SetIsGrouped(bool AValue);
  TVTGroupingType VTGroupingType() const { return FVTGroupingType; }
  bool IsGroupedIntegerField() const { return FIsGroupedIntegerField; }
  static TVTGroupingType GroupingTypeOf(const QString &AColumnId);
  bool DoNotApplyGrouping() const { return FDoNotApplyGrouping; }
  void SetDoNotApplyGrouping(bool AValue) { FDoNotApplyGrouping = AValue; }
  void ExpandAllGroups();
  void CollapseAllGroups();

  // Playlist order and moving rows.
  bool InPlaylistMode() const { return FInPlaylistMode; }
  void SetInPlaylistMode(bool AValue);
  bool OrderChanged() const { return FOrderChanged; }
  void SetOrderChanged(bool AValue);
  void ResetPlaylistOrder() { SetOrderChanged(false); }
  void SetOnDirtyChanged(std::function<void()> AHandler) { FOnDirtyChanged = std::move(AHandler); }
  // Called after rows were reordered by a move or a sort; the default stores a playlist's order or marks it
  // changed.
  void SetOnMovedItems(std::function<void()> AHandler) { FOnMovedItems = std::move(AHandler); }
  // The entry ids of the top-level rows in their order (the playlist's new order).
  std::vector<int32_t> PlaylistEntryOrder() const;
  void MoveSelectionUp();
  void MoveSelectionDown();
  // Moves the selection so that its first row lands on AToIndex; only while a drag of the list's rows runs.
  void MoveSelectionTo(int AToIndex);
  void MouseDown(int ARowUnderMouse);
  // A drag of the list's rows starts or ends. Only the list itself asks whether one runs: what another view
  // takes from a drag is in the drag's own data (ui/dragdrop/TrackMimeData.h).
  void StartDrag();
  void EndDrag();
  bool Dragging() const { return FDragging; }
  // ARowUnder: the top-level row under the point, -1 none. Answers whether the drop is accepted; AMove tells
  // whether it would move rows.
  bool DragOver(int ARowUnder, bool ANowhereMode, bool &AMove) const;
  void DragDrop(TVTTree *ATree, int ARowUnder);
  const TDragReorder &DragState() const { return FDrag; }
  // The files of the selected rows for dragging out: a subtrack row gives its parent's, group rows nothing,
  // only cached tracks of existing files that are not custom media.
  QStringList BuildDragList();
  const QStringList &DragList() const { return FDragList; }

  // Rows by file.
  void ScrollToFile(const QString &AFilename, const QString &APreviousFile, bool ASelectItem);
  void ChangeFilename(const QString &AOldName, const QString &ANewName);
  void UpdateRatingForActiveFile(const QString &AActiveFile, int ARating);
  void ChangePlayCounter();

  // The albums of the rows, for the thumbnail views.
  void GetDistinctAlbumList();
  void SortAlbumList(bool ADescending);
  const std::vector<std::unique_ptr<TKVXAlbumInformationItem>> &AlbumList() const { return FAlbumList; }

  // Plain stores of the views.
  QString RecentSQL() const { return FRecentSQL; }
  void SetRecentSQL(const QString &AValue) { FRecentSQL = AValue; }
  QVariantList RecentSQLValues() const { return FRecentSQLValues; }
  void SetRecentSQLValues(const QVariantList &AValue) { FRecentSQLValues = AValue; }
  bool InSMPMode() const { return FInSMPMode; }
  void SetInSMPMode(bool AValue) { FInSMPMode = AValue; }
  bool ForceIgnoreSorting() const { return FForceIgnoreSorting; }
  void SetForceIgnoreSorting(bool AValue) { FForceIgnoreSorting = AValue; }
  bool ForceTemporarySorting() const { return FForceTemporarySorting; }
  void SetForceTemporarySorting(bool AValue) { FForceTemporarySorting = AValue; }

  // The sort value of a track under a column id, the track-list comparison's: a key for one pass over many rows.
  // Ids not listed give no key (the rows keep their order).
  enum class TSortKind { None, Text, Number };
  static TSortKind SortKindOf(const QString &AColumnId);
  static QString SortText(const TKVXTrack &ATrack, const QString &AColumnId);
  static double SortNumber(const TKVXTrack &ATrack, const QString &AColumnId);
  // Stable sort of the top-level rows of AModel by the column ids, most significant first (one pass).
  static void SortRows(TTrackNodeModel &AModel, const std::vector<TInternalSortItem> &AKeys);

private:
  TVTManager();
  ~TVTManager();
  TVTManager(const TVTManager &) = delete;
  TVTManager &operator=(const TVTManager &) = delete;
  std::vector<int> SelectedRows() const;
  void SortByColumn(int AColumn, bool AAscending);
  void MovedItems();
  void MoveSelectionBy(int AToIndex);

  mutable QMutex FLock;
  TQueryContentLimiter FLimiter;
  std::atomic<bool> FReadAborted{false};
  std::atomic<bool> FNeedToRefreshAlbumList{false};

  TVTTree *FActiveTree = nullptr;
  TVTTree *FOldTree = nullptr;
  int FEventsDisabled = 0;
  TVTColors FColors;
  bool FPaintItalic = true;
  bool FShowLeadingZeros = false;
  QString FColumnsFile;
  QString FColumnsDescription;
  bool FColumnsModified = false;
  bool FLastPlayedVisibleState = false;
  int FOldSortColumn = -1;
  int FStoredSortingColumn = -1;
  bool FStoredSortAscending = true;
  TSortLevels FSortLevels;
  TInternalSortItem FGroupColumn1;
  QString FGroupDisplayName;
  bool FInternalSort = false;
  bool FInternalSortAscending = true;
  bool FNoSortToggle = false;
  bool FIsGrouped = false;
  TVTGroupingType FVTGroupingType = TVTGroupingType(0);
  bool FIsGroupedIntegerField = false;
  bool FDoNotApplyGrouping = false;
  bool FInPlaylistMode = false;
  bool FOrderChanged = false;
  std::function<void()> FOnDirtyChanged;
  std::function<void()> FOnMovedItems;
  TDragReorder FDrag;
  bool FDragging = false;
  QStringList FDragList;
  std::vector<std::unique_ptr<TKVXAlbumInformationItem>> FAlbumList;
  QString FRecentSQL;
  QVariantList FRecentSQLValues;
  bool FInSMPMode = false;
  bool FForceIgnoreSorting = false;
  bool FForceTemporarySorting = false;
};

} // namespace tavrin
