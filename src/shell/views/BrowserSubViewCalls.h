#pragma once

// The few calls the browser frame makes of particular views beyond the sub-view base. A view that can answer
// one implements its interface beside the base; the frame finds it with dynamic_cast and leaves a view without
// it (a stand-in) alone, answering -1 or empty in its place. Each call has a neutral default, so that a view
// overrides what it has.

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class QObject;

namespace tavrin {

// A view that holds an embedded web page: its message handling is switched off while the main window is asked
// to close and on again when the window stays open.
class IBrowserMessageHandlerView
{
public:
  virtual ~IBrowserMessageHandlerView() = default;
  virtual void SetMessageHandlersEnabled(bool AEnabled) = 0;
};

// The quick filter above the track lists (view name "QuickFilter").
class IQuickFilterView
{
public:
  virtual ~IQuickFilterView() = default;
  // While set, the reset button resets the condition row without casting qfResetFilter.
  virtual bool DoNotRefresh() const = 0;
  virtual void SetDoNotRefresh(bool AValue) = 0;
  // Does what a click on the reset button does.
  virtual void ResetClick() = 0;
  // The caption panel's collapsed state, set without casting qfToggleCollapseState.
  virtual void SetCollapsed(bool ACollapsed) = 0;
  virtual bool Collapsed() const = 0;
  virtual void SetCaptionPanelVisible(bool AVisible) = 0;
  // Fits the condition row to the frame's width.
  virtual void Anchorize() = 0;
};

// The three-column filter in the "Content Filter" dock (view name "ITunesFilter").
class IThreeColumnFilterView
{
public:
  virtual ~IThreeColumnFilterView() = default;
  virtual void ClearFilter() = 0;
  // The host's condition as the event carries it (a TSQLCondition or a text; "CLEAR" empties the filter).
  virtual void SetCustomArg(const QVariant &AValue) = 0;
  virtual void RebuildFieldMenus() = 0;
  // What showing the filter does: fills its lists for the current tracks.
  virtual void ExecuteDefaultAction() = 0;
};

// A browser of the left sidebar.
class ILeftBrowserView
{
public:
  virtual ~ILeftBrowserView() = default;
  // The view's own refresh command.
  virtual void ExecuteRefreshAction() {}
  // The album and artist browsers: rebuild the list at the next showing or refresh.
  virtual void SetRebuildList(bool) {}
  // The filter caption panel of the album browser, music explorer and artist browser.
  virtual void SetFilterPanelVisible(bool) {}
  // The toolbar dock inside the view.
  virtual void SetToolbarVisible(bool) {}
  // Forgets the position in data of another database (tree emptied, focused node reset).
  virtual void ResetPosition() {}
  virtual int SelectedAlbumID() const { return -1; }
  virtual int SelectedLibraryID() const { return -1; }
  virtual int SelectedVolumeID() const { return -1; }
  virtual int SelectedCategoryID() const { return -1; }
  virtual int SelectedPlaylistID() const { return -1; }
  virtual QString SelectedArtist() const { return QString(); }
  virtual QString SelectedFolder() const { return QString(); }
  // The SQL condition of the view's filter, without WHERE.
  virtual QString FilterSQL() const { return QString(); }
  // The number of albums or artists shown; -1 when the view does not count.
  virtual int ShownItemCount() const { return -1; }
  // The album or artist item selected (for the summary), owned by the view.
  virtual QObject *SelectedItem() const { return nullptr; }
  virtual void FocusMainControl() {}
  // The music explorer while one of its nodes is dragged: whether that node is a root (or no node), and its
  // tracks appended to the play queue (nothing starts playing).
  virtual bool MusicLibraryDragNodeIsRoot() const { return true; }
  virtual void EnqueueAndPlayDragNode() {}
};

// A track list of the middle area.
class ITrackListView
{
public:
  virtual ~ITrackListView() = default;
  virtual void PopulateView() {}
  virtual void PopulateAlbumView(bool) {}
  virtual void RefreshSummary() {}
  virtual void ClearItems() {}
  virtual void ReconnectDataSets() {}
  virtual void RateFiles(int) {}
  virtual void ClearCustomOrderByArgument() {}
  virtual void SetNoRefreshOnShow(bool) {}
  virtual void ExecuteRefreshAction() {}
  virtual int SelectedAlbumID() const { return -1; }
  virtual QString SelectedFilename() const { return QString(); }
  virtual QString SelectedFolder() const { return QString(); }
  virtual bool HasFocusedRow() const { return false; }
  // The details list: the last query of the track-list manager, re-reading it for the album details, and
  // the column template it saves into and loads from.
  virtual QString RecentSQL() const { return QString(); }
  virtual void RequeryForAlbumDetails() {}
  virtual void SaveColumns(const QString &) {}
  virtual void LoadColumns(const QString &) {}
};

// The play queue ("Now Playing").
class IPlayQueueView
{
public:
  virtual ~IPlayQueueView() = default;
  virtual void PlayItem(int) {}
  // Plays the entry at the active index of the now-playing list.
  virtual void PlayActiveItem() {}
  virtual void ClearAll() {}
  virtual void RateFiles(int) {}
  virtual void ExecuteRefreshAction() {}
  virtual void UpdateSummaryLine() {}
  virtual void SaveActivePlaylist() {}
  virtual void SetToolbarVisible(bool) {}
  virtual QString SelectedFiles() const { return QString(); }
  virtual QString SelectedFolder() const { return QString(); }
  // False when its tree cannot take the focus.
  virtual bool FocusTree() { return false; }
};

// The now-playing information page ("EAR").
class INowPlayingPageView
{
public:
  virtual ~INowPlayingPageView() = default;
  virtual void ReloadData() {}
};

// The pictures pane ("PicturesPane").
class IPicturesPaneView
{
public:
  virtual ~IPicturesPaneView() = default;
  // The playing file's pictures, when the pane shows those.
  virtual void ShowNowPlayingAPICInPanel() {}
};

// The quick tag editor ("Quick Edit").
class IQuickEditView
{
public:
  virtual ~IQuickEditView() = default;
  virtual void Populate() {}
  virtual bool IsModified() const { return false; }
};

// The commands of the action list that act on a track list itself: its selection, the manual order of its rows,
// its columns and its sorting. A list view that has them implements this beside the base; the main track list
// (the database list) has its own, which the composition root hands to the browser frame.
class ITrackListCommands
{
public:
  virtual ~ITrackListCommands() = default;
  // Whether the list holds a row (the play queue takes the selection commands only then).
  virtual bool HasItems() const { return false; }
  // Each answers whether the selection may have changed, so that the lists' status follows.
  virtual bool SelectAll() { return false; }
  virtual bool SelectNone() { return false; }
  virtual bool SelectInvert() { return false; }
  virtual bool SelectUnavailable() { return false; }
  // The selected rows one place up or down (the manual order of a playlist).
  virtual void MoveUp() {}
  virtual void MoveDown() {}
  virtual void AutoFitColumns() {}
  // The column chooser over the list's template; on OK AStoreTemplate is told the template file chosen before
  // the list loads its columns from it.
  virtual void ConfigureColumns(std::function<void(const QString &)> AStoreTemplate) { (void)AStoreTemplate; }
  // Whether the list shows a playlist in its own order (sorting is then refused).
  virtual bool InPlaylistMode() const { return false; }
  // The sorting window for this list; ADone(true) after OK stored the choices.
  virtual void ChangeSorting(std::function<void(bool)> ADone) { (void)ADone; }
  // Reads the list again and sorts it by the stored levels.
  virtual void ResortView() {}
};

} // namespace tavrin
