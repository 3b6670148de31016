#pragma once

// The frame that fills the main window's working area: the main menu, the view toolbar, the navigation bar, the
// left sidebar with the browsers, the track lists with the content filter above them, the play queue, the right
// sidebar and the pictures and visualisations panels. An inner QMainWindow lays them out: each panel is a dock
// (objectName the component's name) the user moves, closes and resizes; "toolbars.ini" keeps their places.
//
// Every view comes from the factory registry by view name (BrowserSubViewFactory.h) and is reached only through
// the sub-view base and the small interfaces of BrowserSubViewCalls.h. The frame owns each view and frees it
// before its own widgets go.

#include "shell/views/TavrinAbstractBrowserSubViewFrame.h"
#include "shell/mainwindow/BrowserViewFrame.h"
#include "shell/views/ViewContext.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <array>
#include <vector>

#include <functional>
#include <map>
#include <memory>

class QDockWidget;
class QLabel;
class QMainWindow;
class QMenu;
class QTabBar;
class QToolBar;
class QTimer;

namespace tavrin {

class TActionDataModule;
class ILeftBrowserView;
class ITrackListCommands;
class TKVXToolbarManager;
class TNavBarBaseFrame;
class TViewManager;

// The six command profiles of the kinds of track list.
enum TTrackListProfile { tlpDetails, tlpAlbumDetails, tlpThumbnails, tlpCoverflow, tlpFileBrowser, tlpIPod };

class TTavrinBrowserViewFrame : public TTavrinBrowserViewFrameBase
{
public:
  explicit TTavrinBrowserViewFrame(TActionDataModule &AActions);
  ~TTavrinBrowserViewFrame() override;
  // The main track list's commands (the database list's); a list without any until they are given.
  void SetMainTrackListCommands(std::shared_ptr<ITrackListCommands> ACommands);

  // --- What the main window calls ---------------------------------------------------------------------------
  QString ListenerUniqueID() const override { return FUniqueID; }
  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject) override;
  void DelegateEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject) override;
  void RestoreDocks() override;
  void RestoreLastView() override;
  void ShowView() override;
  void DisableMessageHandlers() override { SetMessageHandlers(false); }
  void EnableMessageHandlers() override { SetMessageHandlers(true); }
  void StoreCurrentLSBSize() override;
  void UpdateSettingsForAllSubviews() override;
  void UpdateColors() override;
  void ReloadEARData() override;
  void RepaintAlbumBrowser() override;
  TBrowserSubViews ActiveSubView() const override;
  QAction *FrameAction(const QString &AName) const override { return FFrameActions.value(AName); }
  QMenuBar *MainMenu() const override { return FMainMenu; }
  QWidget *PlayerPanel() const override { return FPlayerPanel; }

  // --- Layout and views -------------------------------------------------------------------------------------
  // Copies the built-in default of a column template when the file is missing; an existing file stays.
  static void EnsureColumnTemplateFile(const QString &AFileName, int AKind);
  // Writes "toolbars.ini" now (the destructor does it too).
  void SaveDocks();
  static QString ToolbarsIniPath();
  // "toolbars.ini" and the sidebar settings, once: at the application's end or the frame's, whichever is first.
  void StoreLayout();

  QMainWindow *Inner() const { return FInner; }
  QDockWidget *Dock(const QString &AName) const;
  QToolBar *ViewToolbar() const { return FViewToolbar; }
  QTabBar *RightTabs() const { return FRightTabs; }
  QWidget *NavigationEmbedPanel() const { return FNavigationEmbedPanel; }
  QWidget *FileFilterPanel() const { return FFileFilterPanel; }
  TNavBarBaseFrame *NavBar() const { return FNavBar; }
  TViewManager &LeftViewManager() const { return *FViewManager; }
  TViewManager &TrackListViewManager() const { return *FViewManagerFilesList; }
  TViewManager &RightViewManager() const { return *FQuickEditViewManager; }
  TViewManager &PlayQueueViewManager() const { return *FSummaryViewManager; }
  // The view made for a name, or nullptr.
  TTavrinAbstractBrowserSubViewFrame *View(const QString &AName) const;
  // The program's view of that name (the main window's frame), or nullptr before the frame or the view is made.
  static TTavrinAbstractBrowserSubViewFrame *ProgramView(const QString &AName);
  QMenu *SubMenu(const QString &AName) const { return FSubMenus.value(AName); }
  const TKVXToolbarManager &ToolbarManager() const { return *FToolbarManager; }

  // --- View switching and track-list modes -------------------------------------------------------------------
  void ShowDetailsList();
  void ShowAlbumDetailsList();
  void ShowThumbnailsList();
  void ShowCoverflowList();
  void EnableActionsFor(TTrackListProfile AProfile);
  void UpdateActionsForView();
  // The main menu's File, Edit, Tools and Advanced: the active left view's own menus of those names where it has
  // them, the frame's otherwise.
  void LinkViewMenus();
  void SyncTrackListToMode();
  void UpdateLeftSplitterMinSize();
  void UpdateRightSplitterMinSize();
  void RefreshSummaryView();
  // The command profile table: for each command or menu name, the state per profile (1 on, 0 off, -1 kept).
  static const std::vector<std::pair<const char *, std::array<int, 6>>> &ProfileTable();
  int LeftDockWidth() const;
  void SetLeftDockWidth(int AWidth);
  int RightDockWidth() const;
  void SetRightDockWidth(int AWidth);

  // --- Panels --------------------------------------------------------------------------------------------------
  void ApplySidebarSettings();
  void ShowContentFilter();
  void HideContentFilter();
  bool GetContentFilterVisible() const;
  void ShowPicturesPane();
  void HidePicturesPane();
  // With the pictures pane switched on, it shows the playing file's pictures when that is its mode.
  void ShowPlayingPictures();
  bool GetLeftSidebarVisible() const;
  bool GetRightSidebarVisible() const;
  bool GetPlayQueueVisible() const;
  void RebuildViewToolbar();
  void UpdateRightSidebarCaption();
  void SetTagMenusEnabled(bool AEnabled);
  void MarkViewsForRefresh();
  void FocusNowPlaying();
  void FocusSidebar();

  // --- Commands ------------------------------------------------------------------------------------------------
  // The refresh command; AWithCtrl empties the three caches first.
  void RefreshViews(bool AWithCtrl);
  // The value of a menu item of "Rating", "Release Type", "Quality" or "Popularity" to the view it goes to.
  enum TValueMenu { vmRating, vmReleaseType, vmQuality, vmPopularity };
  void SetValueFromMenu(TValueMenu AMenu, int ATag);
  void WriteJobLog();
  void RemoveFromSubView();
  void RemoveFromFileList();
  void SaveActivePlaylist();
  void ResetAlbumBrowserIndex();
  int LocalBrowseAlbumID() const;
  QString LocalBrowseArtist() const;
  QString ExplorerFolder() const;
  // The "Import" menu of "&File", filled each time it opens from the global object's importers; an item runs
  // its importer into the library (OnImportItemClick).
  QMenu *ImportMenu() const;
  void OnImportItemClick(int AIndex);

  // --- Track-list commands: each handles the action of its name (selection, manual order, columns, sorting),
  // on the list the session's view state names.
  enum TSelectionCommand { scSelectAll, scSelectNone, scSelectInvert, scSelectUnavailable };
  void SelectionCommand(TSelectionCommand ACommand);
  void MoveSelection(bool AUp);
  void AutoFitColumnsCommand();
  void ConfigureColumnsCommand();
  void SortingCommand();
  void SortingAFECommand();
  // "Customize Toolbar...": the layout of the view shown.
  void EditToolbarCommand();

  // --- Queries -------------------------------------------------------------------------------------------------
  bool IsInMIB() const;
  TBrowserViewMode ActiveViewMode() const;
  bool IsSummaryActive() const;
  bool IsNowPlayingActive() const;
  bool IsQuickEditorModified() const;
  QString SelectedFilename() const;
  int SelectedLibraryID() const;
  int SelectedVolumeID() const;
  int SelectedCategoryID() const;
  int SelectedAlbumID() const;
  QString SelectedArtist() const;
  // The music explorer's dragged node, while the explorer is the left view: whether it is a root (true for any
  // other view), and its tracks appended to the play queue.
  bool MusicLibraryDragNodeIsRoot() const;
  void EnqueueAndPlayDragNodeML() const;
  QString SelectedMLFolder() const;
  int SelectedPlaylistID() const;
  QString SelectedActivePlaylistFiles() const;
  QString AlbumViewFilter() const;
  QString CustomViewFilter() const;
  bool AlbumBrowserFilterActive() const;
  bool ArtistBrowserFilterActive() const;
  int CurrentlyShownAlbums() const;
  int GetActiveAlbumID() const;
  QString Caption() const { return QStringLiteral("TavrinBrowserViewFrame"); }

  // The widths the left dock was given, in order (tests follow the switch's steps with it).
  const QList<int> &LeftWidthTrace() const { return FLeftWidthTrace; }

private:
  struct TOwnedView;

  void BuildLayout();
  void BuildActions();
  void BuildMenu(TActionDataModule &AActions);
  void BuildValueMenus();
  void InstallTrackListCommands();
  ITrackListCommands *ListCommands(const char *AViewName) const;
  ITrackListCommands &MainTrackListCommands() const { return *FMainTrackListCommands; }
  QDockWidget *AddDock(const char *AName, const QString &ATitle, Qt::DockWidgetArea AArea, QWidget *AContent,
                       bool AFloatable);
  TTavrinAbstractBrowserSubViewFrame *MakeView(const char *AName, bool ARegister, bool AGuarded);
  void CreateApplicationViews();
  void CreateTrackListViews();
  void CreateFilterViews();
  void CreateRightSidebarViews();
  QWidget *FPlayerPanel = nullptr;
  void CreateNavigationBar();
  void InitPlayQueueDock();
  void RestoreContentFilter();
  void RestorePicturesPane();
  void ApplyDefaultDocks();
  void ApplyFilterKind();
  bool LoadDocks(QString &AProblem);
  void SetMessageHandlers(bool AEnabled);
  void FillImportMenu();
  QString FocusedControlName() const;
  ILeftBrowserView *LocalBrowseSource() const;
  void BrowseAlbumInMIB(int AAlbumID);
  // Runs the music-information view's command of that name (its Back, Forward, Home).
  void TriggerMIBViewAction(const QString &AName);
  // The music browser's Back and Next buttons as the view's own commands stand.
  void UpdateMIBButtons();
  void BrowseArtistInMIB(const QString &AArtist);
  static void ExploreFolderOf(const QString &AFolder);
  bool FrameSessionIsFileBrowser() const;

  void ViewActionExecute(TBrowserSubViews AView);
  void HandleBeforeViewChange();
  void HandleAfterViewChange();
  void SaveActiveColumns();
  void TrackListSwitch(TTracklistViewMode AMode);
  void EmbedTrackList(const char *AName);
  void AlbumBrowserNotice();

  void LeftSidebarToggle();
  void RightSidebarToggle();
  void BottomBarToggle();
  void DockAPInRSB();
  void DockAPInMainView();
  void ToggleTrackFilter();
  void ToggleAPIC();
  void BrowserFilterToggle(TBrowserSubViews AView, bool AChecked);
  void ShowToolbarsToggle(bool AChecked);
  void RightTabChanged(int AIndex);
  void SetTrackFilterImageOn(bool AOn);
  bool TrackFilterImageOn() const;
  void SetDockVisible(QDockWidget *ADock, bool AVisible);

  QString ActiveLeftName() const;
  QString ActiveRightName() const;
  TTavrinAbstractBrowserSubViewFrame *ActiveLeftView() const;
  // The view of the name, or the view given, as one of the call interfaces; nullptr when it has not that one.
  template <class I>
  I *Calls(const QString &AName) const
  {
    return dynamic_cast<I *>(View(AName));
  }
  template <class I>
  I *Calls(TTavrinAbstractBrowserSubViewFrame *AView) const
  {
    return dynamic_cast<I *>(AView);
  }

  TActionDataModule &FActions;
  QString FUniqueID;
  std::unique_ptr<TKVXToolbarManager> FToolbarManager;
  std::unique_ptr<TViewManager> FViewManager, FViewManagerFilesList, FQuickEditViewManager, FSummaryViewManager;
  // Every view made, by name, in the order made.
  std::vector<std::pair<QString, std::unique_ptr<TTavrinAbstractBrowserSubViewFrame>>> FViews;
  // The contexts of the hosted views that answer commands (shell/views/ViewContext.h), ended before the views go.
  std::vector<std::unique_ptr<TViewContextRegistration>> FViewContexts;
  TNavBarBaseFrame *FNavBar = nullptr;

  QMenuBar *FMainMenu = nullptr;
  QMainWindow *FInner = nullptr;
  QToolBar *FViewToolbar = nullptr;
  QWidget *FNavigationEmbedPanel = nullptr;
  QWidget *FLeftHost = nullptr, *FPicturePanePanel = nullptr, *FFileFilterPanel = nullptr,
          *FFileListEmbedPanel = nullptr, *FTrackFilterHost = nullptr, *FSummaryContainerPanel = nullptr,
          *FQTEEmbedPanel = nullptr, *FVisEmbedPanel = nullptr;
  QTabBar *FRightTabs = nullptr;
  QTimer *FApResizeTimer = nullptr;
  QHash<QString, QDockWidget *> FDocks;
  QHash<QString, QAction *> FFrameActions;
  QHash<QString, QMenu *> FSubMenus;

  TBrowserSubViews FOldView = bsvUndefined;
  bool FRefreshedOnViewChanged = false;
  bool FNoRegWrite = false;
  bool FNPHeightSet = false;
  bool FChangingPanels = false;
  bool FTrackFilterOn = false;
  bool FDocksRestored = false;
  bool FLayoutStored = false;
  QList<int> FLeftWidthTrace;
  std::vector<std::pair<QDockWidget *, int>> FPendingDockSizes;
  std::shared_ptr<ITrackListCommands> FMainTrackListCommands;
};

// The factory the composition root registers with SetBrowserViewFrameFactory.
class TTavrinBrowserViewFrameFactory : public TBrowserViewFrameFactory
{
public:
  // Each frame runs AMainTrackList's commands for the main track list (none: a list without any).
  explicit TTavrinBrowserViewFrameFactory(std::shared_ptr<ITrackListCommands> AMainTrackList = nullptr)
    : FMainTrackList(std::move(AMainTrackList))
  {
  }
  TTavrinBrowserViewFrameBase *Create(TActionDataModule &AActions) override;

private:
  std::shared_ptr<ITrackListCommands> FMainTrackList;
};

} // namespace tavrin
