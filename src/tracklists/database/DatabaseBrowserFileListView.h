#pragma once

// The detail list of library tracks ("DatabaseBrowserFileList"): it turns what the browsers select (an artist,
// an album, a node of the music explorer, a playlist, a query, the quick filter) into one statement of detail
// ids, lets the track cache load them in its worker and fills its tree in the load's done call. The tree is one
// QTreeView over a TTrackNodeModel (one node record per row); the track-list manager sorts, groups and moves its
// rows.
//
// A request made while the track cache fills waits: when the fill ends the latest request runs, and the ones it
// superseded never do.
//
// The objects of cbfMusicLibraryChange, cbfPlaylistBrowserChange and qbfExecuteSearch are read as a
// TTrackListRequest (core/events/TrackListRequest.h), which names the properties they carry.

#include "shell/views/BrowserSubViewCalls.h"
#include "shell/views/TavrinAbstractBrowserSubViewFrame.h"
#include "core/helpers/SQLCondition.h"
#include "database/VTManager.h"
#include "shell/views/ViewContext.h"
#include "viewkit/tracklist/VSTTrackTree.h"

#include <QTreeView>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QFrame;
class QPushButton;

namespace tavrin {

class TTrackNodeModel;
class TTrackTotals;
struct TTrackDrag;
class TDBLCatalogueCells;
class TTrackListDelegate;
class TTrackNodePaintSource;

class TDatabaseBrowserFileListView : public TTavrinAbstractBrowserSubViewFrame,
                                     public ITrackListView,
                                     public TVTTree,
                                     public IViewContext
{
  Q_OBJECT
public:
  TDatabaseBrowserFileListView();
  ~TDatabaseBrowserFileListView() override;

  // What the commands ask of the library list (its context): the selection manager's selected track, its file
  // and its album.
  std::optional<TKVXTrack> CurrentTrack() const override;
  QString CurrentFilename() const override;
  QStringList SelectedFilenames() const override;
  int FocusedAlbumID() const override;
  QAbstractItemView *CommandTrackTree() override;

  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject) override;
  void UpdateSettings() override;

  // Loads the list; AThen runs once the rows are shown (not when the request was superseded).
  void UpdateListViewContents(const TSQLCondition &AWhere, const TSQLCondition &AFullSQL = TSQLCondition(),
                              std::function<void()> AThen = {});
  void UpdateListViewSubtracks(const TSQLCondition &ASubSQL, std::function<void()> AThen = {});
  void RereadTree();
  void ClearTree();

  // ITrackListView.
  void RefreshSummary() override;
  void RateFiles(int AValue) override;
  void ClearCustomOrderByArgument() override { FCustomOrderByArgument.clear(); }
  void RequeryForAlbumDetails() override;
  QString RecentSQL() const override { return TVTManager::GetInstance().RecentSQL(); }
  QString SelectedFilename() const override;
  bool HasFocusedRow() const override;
  void ClearItems() override { ClearTree(); }
  // The column template of the browser shown: loaded into the list, or the list's columns saved into it.
  void LoadColumns(const QString &AFile) override;
  void SaveColumns(const QString &AFile) override;

  // TVTTree.
  TTrackNodeModel &NodeModel() override { return *FModel; }
  QItemSelectionModel *SelectionModel() const override;
  int SortColumn() const override;
  bool SortAscending() const override;
  void SetSortColumn(int AColumn, bool AAscending) override;
  void SetChangeEventsEnabled(bool AEnabled) override { FChangeEventsEnabled = AEnabled; }
  void ScrollToNode(TTrackNodeModel::TNode ANode, bool ASelect) override;
  void SetNodeExpanded(TTrackNodeModel::TNode ANode, bool AExpanded) override;
  std::vector<TTrackColumn> ShownColumns() override;
  void Repaint() override;

  TVSTTrackTree *Tree() const { return FTree; }
  QLabel *TitleCaptionLabel() const { return FTitleCaption; }
  QLabel *GroupLabel() const { return FGroupLabel; }
  QFrame *PlaylistDirtyPanel() const { return FDirtyPanel; }
  QString CustomOrderByArgument() const { return FCustomOrderByArgument; }
  TSQLCondition QuickFilter() const { return FQuickFilter; }
  // The statements the list ran, in order (the loads that were not superseded).
  int LoadsRun() const { return FLoadsRun; }
  QString LastStatement() const { return FLastStatement.SQL; }
  // Whether a request waits for the track cache or a load of this list runs.
  bool IsLoading() const { return FLoading || FPending.has_value(); }

  // The rating a RateFiles value would set (0..255); -1 for values that do nothing.
  static int RatingForValue(int AValue);
  // Runs the rating command on the selection with a value 0..10; other values and an empty selection do nothing.
  // Answers whether the command ran.
  bool SetRating(int AValue);
  void UpdateTitleCaption();
  void UpdateSelectionSummary();
  // What a double click on the current row does; answers the choice made.
  TDoubleClickChoice DoubleClickActionActionExecute();

protected:
  void CreateAndRegister(bool ARegister) override;

private:
  struct TRequest
  {
    TSQLCondition Where;
    TSQLCondition Full;
    std::function<void()> Then;
  };
  void RunRequest(TRequest ARequest);
  void LoadDone(const std::function<void()> &AThen);
  void CacheFillEnded();
  void SelectionChanged();
  void PlaylistOrderDirtyChanged();
  void SelectionEvent(TTavrinEvent AEventType, const QVariant &AValue);
  void LibraryObjectEvent(TTavrinEvent AEventType, QObject *AObject);
  void SubtracksAfter(const TSQLCondition &ASubSQL);
  void RunAction(const QString &AName);
  std::vector<int32_t> SelectedIDs() const;
  void ReselectIDs(const std::vector<int32_t> &AIDs);
  // The painting's look: colours and fonts of the settings, the grouping and the sort column.
  void RefreshLook();

  std::unique_ptr<TTrackNodeModel> FModel;
  std::unique_ptr<TTrackTotals> FTotals;  // the title line's sums, kept while its rows and the cache stay the same
  std::shared_ptr<TDBLCatalogueCells> FCells;
  std::unique_ptr<TTrackNodePaintSource> FPaintSource;
  TTrackListDelegate *FDelegate = nullptr;
  TVSTTrackTree *FTree = nullptr;
  QFrame *FTitlePanel = nullptr;
  QLabel *FTitleCaption = nullptr;
  QString FCaptionCount; // the count the caption last showed, for the journal
  QLabel *FGroupLabel = nullptr;
  QFrame *FDirtyPanel = nullptr;
  QString FCustomOrderByArgument;
  TSQLCondition FQuickFilter;
  bool FChangeEventsEnabled = true;
  int FSortColumn = -1;
  bool FSortAscending = true;
  bool FLoading = false;
  std::optional<TRequest> FPending;
  int FLoadsRun = 0;
  TSQLCondition FLastStatement;
  std::vector<int32_t> FStoredSelection;
  TViewContextRegistration FViewContext{QLatin1String(BrowserViewNames::DatabaseBrowserFileList), *this};
};

void RegisterDatabaseBrowserFileListView();

} // namespace tavrin
