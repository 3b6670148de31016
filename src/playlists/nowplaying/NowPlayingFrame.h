#pragma once

// The play queue as a view of the browser frame: a flat list over the queue the playlist data module owns. The
// view keeps no entries of its own; every change goes to the queue first and the rows are rebuilt from it.

#include "shell/views/BrowserSubViewCalls.h"
#include "shell/views/TavrinAbstractBrowserSubViewFrame.h"
#include "playlists/views/TrackPicker.h"
#include "shell/views/ViewContext.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QMimeData;
class QToolBar;
class QTreeView;

namespace tavrin {

class ITrackSelection;
class TAutoEnqueueBuffer;
struct TQueueDragData;
enum class TQueueDropMode;
struct TTrackDrag;
class TNowPlayingList;
class TNowPlayingModel;
class TPLSDataModule;
class TTavrinSession;
class TToolFileList;
struct TSelectResultItem;

// What the list tells while something is dragged over it: the row under the pointer while its own rows are
// moved, and that the rows need painting once the drop has settled.
class IDropListener
{
public:
  virtual ~IDropListener() = default;
  virtual void DisplayDropIndexDebug(int AIndex) = 0;
  virtual void PendingRepaint() = 0;
};

class TNowPlayingFrame : public TTavrinAbstractBrowserSubViewFrame,
                         public IPlayQueueView,
                         public IViewContext,
                         public IDropListener
{
public:
  // The party-mode guard of the commands; the answer of a Yes/No question, given later (no nested loop).
  using TCommandGuard = std::function<bool(bool AAllowOnNormalRestriction)>;
  using TConfirm = std::function<void(const QString &AText, std::function<void()> AOnYes)>;

  ~TNowPlayingFrame() override;

  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject) override;
  void UpdateSettings() override;
  void Delete() override { RemoveSelected(); }

  // What the browser frame asks of the play queue.
  void PlayItem(int AIndex) override;
  void PlayActiveItem() override;
  void ClearAll() override { Clear(); }
  void ExecuteRefreshAction() override;
  void SaveActivePlaylist() override;
  void UpdateSummaryLine() override { UpdateSummary(); }
  void SetToolbarVisible(bool AVisible) override;
  void RateFiles(int ARating) override;
  QString SelectedFiles() const override;
  // The selected entries' files in list order.
  QStringList SelectedFilenames() const override;
  // The queue the user works in: the one whose menu or toolbar was used last, else the first there is.
  static TNowPlayingFrame *ActiveQueue();
  // What the commands ask of the play queue's view (its context), answered by the active queue: its selected
  // entry (the focused one when it is selected, else the first selected) as a track, its selected entries in row
  // order, and its own action of a routed tool command.
  std::optional<TKVXTrack> CurrentTrack() const override;
  QList<QPair<QString, int>> SelectedEntries() const override;
  bool RunViewAction(const QString &AActionName) override;
  QString SelectedFolder() const override;
  bool FocusTree() override;

  // Each replaces the program's own (the action list's guard, a message box).
  void SetCommandGuard(TCommandGuard AGuard) { FGuard = std::move(AGuard); }
  void SetConfirm(TConfirm AConfirm) { FConfirm = std::move(AConfirm); }
  // The library track picker of "Enqueue Files..." (tests answer in its place): it hands ADone the picked items
  // when the user closes it, false when cancelled.
  using TTrackPicker = std::function<void(TSelectDBTrackForm::TPickedExHandler ADone)>;
  void SetTrackPicker(TTrackPicker APicker) { FPickTracks = std::move(APicker); }
  // The stream address dialog of "Enqueue URL..." (false when cancelled); tests answer in its place.
  using TURLQuestion = std::function<bool(QString &AAddress, QString &ATitle)>;
  void SetURLQuestion(TURLQuestion AAsk) { FAskURL = std::move(AAsk); }
  void SetColumnsFile(const QString &AFilename) { FColumnsFile = AFilename; }
  void SetNoWarningOnClear(bool AValue) { FNoWarningOnClear = AValue; }

  QTreeView *Tree() const { return FTree; }
  // The view's commands by their names ("PlayAction", "MoveUpAction", ...), its toolbar and its pop-up menu.
  QAction *Action(const QString &AName) const;
  QToolBar *Toolbar() const { return FToolbar; }
  QMenu *PopupMenu() const { return FPopup; }
  // The caption of the summary line: the count and the total length of the queue.
  QString SummaryCaption() const { return FSummary; }
  // The notice an empty list shows.
  QString NoFilesCaption() const;
  QString NoFilesDescription() const;
  TNowPlayingModel *Model() const { return FModel.get(); }
  TNowPlayingList &Queue() const;

  void RebuildRows();
  void Populate();
  // Enables the commands that depend on the selection and on the queue's place, then repaints.
  void UpdateCommandStates();
  void UpdateSummary();
  // Builds the header from the columns file (the default set when it has none); saves it in the order shown.
  void InitializeColumns();
  void SaveColumns() const;

  // Commands.
  // Plays the focused entry (a double click, Enter).
  void PlayFocused();
  void RemoveSelected();
  void Clear();
  void Randomize();
  void MoveSelectionUp();
  void MoveSelectionDown();
  void EnqueueNext();
  void SelectAll();
  void SelectNone();
  void InvertSelection();
  // Selects exactly the rows whose files are missing.
  void SelectUnavailable();
  // Re-reads the information of the selected entries.
  void UpdateSelectedInformation();
  // Scrolls the active row into the middle (only when the session asks for it).
  void CenterActiveRow();
  // Before a command on the selection: false on an empty list; with nothing selected every row is selected,
  // silently when the session says so, else when the user agrees.
  bool ConfirmSelection();
  // The selected entries' files in list order, streams and files held by tag jobs left out (the tools' list).
  // ATarget, when given, gets the same files with their library ids.
  QStringList FillToolFileList(TToolFileList *ATarget = nullptr);
  // Sets rating, popularity, quality or release type of the selected tracks through the command module.
  enum TValueMenu { vmRating, vmPopularity, vmQuality, vmReleaseType };
  void SetValueOnSelection(TValueMenu AMenu, int ALevel);
  // Writes the selected entries as a playlist file (1 M3U, 2 PLS, 3 M3U8).
  void ExportSelection(const QString &AFilename, int AType, bool AExtended, bool ARelative);
  // The name an exported entry gets from the template "Track - ;Artist -; Title".
  static QString ExportDisplayName(int ANumber, const QString &AArtist, const QString &ATitle);
  void ExploreSourceFolder();
  // The list got the focus: the view becomes the active control.
  void ListFocused();
  // The column chooser (not modal); on OK the header is built again.
  void ChangeColumns();
  class TSelectAPColumnsForm *ColumnChooser() const;
  // The lines the building of the header logged ("[time]text"); with detailed logging they are also in
  // apcolumnlog.txt in the logs folder.
  const QStringList &ColumnLog() const { return FColumnLog; }
  // Makes the entry of a stored "position|file name" active when that row still shows that file; false when not.
  bool RestoreLastFile(const QString &AValue);
  // Deletes the played entries beyond those kept (the retained-tracks setting), keeping the active entry.
  void TrimPlayedEntries();
  // The auto-enqueue buffer the view keeps filled.
  TAutoEnqueueBuffer *AutoEnqueue() const { return FAutoEnqueue.get(); }

  // Where a block of selected rows grabbed at AStart goes when dragged over row AOver: the target of its first
  // row, or nothing when the block would leave the list.
  static std::optional<int> DragTarget(int AStart, int ATop, int ABottom, int AOver, int ALast);
  // Moves the selected rows so that the first takes ATarget (the others keep their distance where they can),
  // then commits the new order to the queue.
  void MoveSelectionTo(int ATarget);
  // A drag of the selection grabbed at row AStart dropped on row AOver.
  bool DropRows(int AStart, int AOver);
  // A drag of the selection inside the list: the block moves with the pointer (the rows only), and the queue
  // takes the new order when the block is dropped in the list; a drag that ends elsewhere puts the rows back.
  void BeginRowDrag(int AStart);
  // Whether the block may follow the pointer to row AOver; when it may, it moves there at once.
  bool DragRowsOver(int AOver);
  // The pointer left the list: the block goes back to where the drag started.
  void ReturnDraggedRows();
  void EndRowDrag(bool ADropped);
  bool RowDragActive() const { return FRowDrag; }
  // Files and folders dropped from outside, on row ARow (-1: not over a row).
  void DropUrls(const QList<QUrl> &AUrls, int ARow);
  // What the library track picker answered for "Enqueue Files...", each once: outside files and folders go
  // through the adder of drops (a folder is walked in the background first, its names added when the walk ends),
  // library tracks are appended by id.
  void EnqueuePicked(const QList<TSelectResultItem> &AItems);
  // A drop from another list or program, read from its data alone: the program's tracks (DropTracks) go in at
  // AInsertAt, files and folders (DropUrls) and page links (DropLink) on row ARow (-1 for both: not over a row).
  void DropData(const QMimeData &AData, int AInsertAt, int ARow);
  // The tracks a drag of another list carried, dropped at APosition (-1: at the end): with their records as the
  // track list has them; tracks that came without records (from another process) go in by their files, as
  // dropped files do.
  void DropTracks(const TTrackDrag &ADrag, int APosition);
  // Tracks of a track list (ATree, the active one when none) at APosition: all of them or its selection. The
  // playing entry stays the playing one.
  void InsertTrackListTracks(int APosition, bool AAllTracks, ITrackSelection *ATree);
  // Stops the walk of dropped folders; nothing of them is added.
  void CancelFolderScan();
  bool FolderScanRunning() const { return FFolderScan != nullptr; }
  QWidget *FolderScanBar() const { return FScanBar; }
  QLabel *FolderScanLabel() const { return FScanLabel; }
  // A link of the program's own pages dropped on row ARow.
  void DropLink(const QString &AAddress, int ARow);

  // What a drag's data carries by the program's own drag types; AOwnRows when the drag is the list's own.
  static TQueueDragData DragDataOf(const QMimeData &AData, bool AOwnRows);
  // Whether the list takes a drag over it: its own rows (AOwnRows) or another list's or program's.
  bool TakesDrag(const QMimeData &AData, bool AOwnRows) const;
  // A drop of another list or program over row ARow (-1: over no row), at AMode of that row; ASource is the list
  // the drag came from when it is one of the program's.
  void Drop(const QMimeData &AData, TQueueDropMode AMode, int ARow, QObject *ASource);
  // The selection of the active track list dropped from another list of the views that show one: appended for a
  // drop below the rows (DroppedIndex -1), else inserted after the row.
  void AppendDroppedSelection(QObject *ASource);
  // Off, the list takes no drag and starts none of its own rows.
  bool DraggingAllowed() const { return FDraggingAllowed; }
  void SetDraggingAllowed(bool AValue) { FDraggingAllowed = AValue; }
  // The row under the last drop from another list, -1 for none.
  int DroppedIndex() const { return FDroppedIndex; }
  // The last selected row, -1 without a selection.
  int LastSelectedIndex() const;
  // The number of files and folders of the last drop of files.
  int NumberOfInvolvedFiles() const { return FNumberOfInvolvedFiles; }
  // Who is told of the drags over the list: the view itself unless another is set.
  void SetListener(IDropListener *AListener) { FDropListener = AListener ? AListener : this; }
  IDropListener &DropListener() const { return *FDropListener; }
  void DisplayDropIndexDebug(int) override {}
  // Repaints the rows 200 ms after the last call.
  void PendingRepaint() override;
  bool RepaintPending() const;

protected:
  TNowPlayingFrame(TPLSDataModule *APLSDM, TTavrinSession *ASession);
  void CreateAndRegister(bool ARegister) override;

private:
  friend class TTavrinAbstractBrowserSubViewFrame;

  TTavrinSession &Session() const;
  bool Allowed(bool AAllowOnNormalRestriction) const;
  QList<int> SelectedRows() const;
  QStringList SelectedIndexIDs() const;
  void Reselect(const QStringList &AIndexIDs);
  // Puts the queue in the order of ARowOrder (row numbers) and rebuilds; a refused commit rebuilds only.
  void CommitRowOrder(const QList<int> &ARowOrder);
  // The rows in the order a block move gives them (see MoveSelectionTo).
  static QList<int> BlockOrder(int ACount, const QList<int> &ASelected, int ATarget);
  void ItemsChanged();
  void ClearNow();
  // Files and folders by name at ARow (-1: at the end); folders are walked in a worker first.
  void AddNames(const QStringList &ANames, int ARow);
  // A dropped name at AAt: a walked folder's files (AFolderFiles), a playlist file's entries or one file.
  void AddDroppedName(const QString &AName, const QStringList *AFolderFiles, int AAt, int *AAdded);
  void InsertDroppedNames(const QStringList &ANames, int ARow, const QStringList &AFolders,
                          const std::vector<QStringList> &AFolderFiles);
  void CreateActions();
  void BuildColumns();
  void LogColumns(const QString &AText);
  QString ColumnsFile() const;
  void ShowPopup(const QPoint &APos);
  void NotAvailable(const QAction *AAction);
  int EnqueuePlaylistFile(const QString &AFilename, int AIndex);

  TPLSDataModule *FPLSDM;
  TTavrinSession *FSession;
  QTreeView *FTree = nullptr;
  std::unique_ptr<TNowPlayingModel> FModel;
  TCommandGuard FGuard;
  TConfirm FConfirm;
  TTrackPicker FPickTracks;
  TURLQuestion FAskURL;
  QString FColumnsFile;
  bool FNoWarningOnClear = false;
  bool FRestoredLastFile = false;
  QList<int> FWidths;
  QToolBar *FToolbar = nullptr;
  QLabel *FSummaryLabel = nullptr;
  QMenu *FPopup = nullptr;
  QString FSummary;
  class TNowPlayingDelegate *FDelegate = nullptr;
  class TNowPlayingFolderScan *FFolderScan = nullptr;
  QWidget *FScanBar = nullptr;
  QLabel *FScanLabel = nullptr;
  QPointer<class TSelectAPColumnsForm> FColumnChooser;
  QStringList FColumnLog;
  // The drag of the list's own rows: where it was grabbed and the block's ends then.
  bool FRowDrag = false, FMovedRows = false;
  int FDragStart = -1, FDragTop = -1, FDragBottom = -1;
  QStringList FDragSelection;
  std::unique_ptr<TAutoEnqueueBuffer> FAutoEnqueue;
  bool FDraggingAllowed = true;
  int FDroppedIndex = -1, FNumberOfInvolvedFiles = 0;
  IDropListener *FDropListener = this;
  class QTimer *FRepaintTimer = nullptr;
  TViewContextRegistration FViewContext{QLatin1String(BrowserViewNames::NowPlaying), *this};
};

// Registers the view's factory under the play queue's view name; AQueue answers the program's play queue (null
// until the database is open: no view then).
void RegisterNowPlayingView(std::function<TPLSDataModule *()> AQueue);

} // namespace tavrin
