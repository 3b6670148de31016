/*
 * Assembles the browser frame from a menu bar, a navigation bar and an inner QMainWindow whose
 * docks and central panel host views made by name through a factory. The constructor builds
 * actions and layout first, then the views, then applies the settings, because later steps look up
 * by name what earlier ones stored. FViews owns the views; the view managers get plain pointers to
 * them. RestoreDocks reads the dock places from "toolbars.ini", and StoreLayout writes them back
 * once, at quit or destruction. FChangingPanels tells the close handlers that the program, not the
 * user, is moving panels.
 */
#include "browser/frame/TavrinBrowserViewFrame.h"

#include "shell/views/BrowserSubViewCalls.h"
#include "shell/views/BrowserSubViewFactory.h"
#include "shell/views/NavigationBar.h"
#include "browser/frame/TavrinBrowserViewFrameTesting.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/global/ActiveViewQueries.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/Journal.h"
#include "foundation/QWJClassHelperBase.h"
#include "foundation/UserFolders.h"
#include "platform/fileio/FileReplacer.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/KVXToolbarManager.h"
#include "shell/mainwindow/TavrinMainForm.h"

#include <QPointer>
#include "shell/views/ViewManager.h"
#include "viewkit/columns/ColumnTemplate.h"
#include "ui/look/KVX2010Skin.h"
#include "ui/look/QWJStyleManager.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QApplication>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// A function-local static, so the string exists from the first call on. The setter and
// EnsureColumnTemplateFile share it; while it is empty, the built-in resource folder is used.
QString &ColumnResourceFolder()
{
  static QString folder;
  return folder;
}

// Both helpers dereference at once, so the global object, its settings and the session must exist
// before a frame is built.
TRegTavrin &FrameReg() { return *Glo()->Reg(); }
TTavrinSession &FrameSession() { return *TTavrinSession::GetInstance(); }

// A translated string of a numbered section, or the fallback while the language files have none.
QString FrameString(const QString &ASection, int AIndex, const char *AFallback)
{
  const QString s = TTavrinTranslationEngine::GetInstance().GetSectionString(ASection, AIndex);
  return s.isEmpty() ? QString::fromUtf8(AFallback) : s;
}

// Splash lines while the views are made.
void FrameSplash(int AStartupString, const char *AFallback)
{
  Glo()->UpdateSplashText(FrameString(QStringLiteral("Startup"), AStartupString, AFallback));
}

// Tells the frame when the user closes a dock by its close button.
class TDockCloseWatch : public QObject
{
public:
  // The dock becomes the watcher's parent and deletes it, which is why BuildLayout can create
  // watchers without keeping a pointer.
  TDockCloseWatch(QDockWidget *ADock, std::function<void()> AOnClose)
      : QObject(ADock), FOnClose(std::move(AOnClose))
  {
    ADock->installEventFilter(this);
  }
  // The callback runs before the dock has handled the event, so the panel is still open at that
  // moment. Returning false lets the close go ahead. A plain hide() sends no Close event and does
  // not get here.
  bool eventFilter(QObject *, QEvent *e) override
  {
    if (e->type() == QEvent::Close)
      FOnClose();
    return false;
  }

private:
  std::function<void()> FOnClose;
};

// The frame's answers to the program's questions about the views, while it exists.
class TFrameViewQueries : public TActiveViewQueries
{
public:
  // Keeps a reference only, so the frame must outlive this object; the frame's destructor removes
  // it from the global slot as its first step.
  explicit TFrameViewQueries(const TTavrinBrowserViewFrame &AFrame) : FFrame(AFrame) {}
  bool HasActiveView() const override { return true; }
  bool BrowserFrameActive() const override { return true; }
  // An undefined view mode is how the frame reports that no track list is showing.
  bool HasActiveListView() const override { return FFrame.ActiveViewMode() != bvmUndefined; }
  TBrowserSubViews ActiveSubView() const override { return FFrame.ActiveSubView(); }
  QString GetAlbumViewFilter() const override { return FFrame.AlbumViewFilter(); }
  QString GetCustomViewFilter() const override { return FFrame.CustomViewFilter(); }
  int GetSelectedLibraryID() const override { return FFrame.SelectedLibraryID(); }
  int GetSelectedCategoryID() const override { return FFrame.SelectedCategoryID(); }
  int GetSelectedVolumeID() const override { return FFrame.SelectedVolumeID(); }
  int GetSelectedPlaylistID() const override { return FFrame.SelectedPlaylistID(); }
  bool IsQuickEditorModified() const override { return FFrame.IsQuickEditorModified(); }
  bool IsSummaryActive() const override { return FFrame.IsSummaryActive(); }
  bool IsNowPlayingActive() const override { return FFrame.IsNowPlayingActive(); }
  bool IsInMIB() const override { return FFrame.IsInMIB(); }
  bool MusicLibraryDragNodeIsRoot() const override { return FFrame.MusicLibraryDragNodeIsRoot(); }
  void EnqueueAndPlayDragNodeML() const override { FFrame.EnqueueAndPlayDragNodeML(); }
  QString SelectedListViewFile() const override { return FFrame.SelectedFilename(); }
  int ActiveViewMode() const override { return int(FFrame.ActiveViewMode()); }

private:
  const TTavrinBrowserViewFrame &FFrame;
};

// "toolbars.ini": one section per dock and toolbar ("toolbars" + its name) with its visibility, side and size,
// and the section "toolbars" with the inner window's state. Values never hold a line break.
using TIniSections = std::map<QString, std::map<QString, QString>>;

// Stops at the first line it cannot read and names it in AProblem. ASections may then be half
// filled, so a caller must not use it after false. A section that occurs twice is merged, and a
// repeated key keeps its last value.
bool ParseToolbarsIni(const QByteArray &AText, TIniSections &ASections, QString &AProblem)
{
  QString section;
  int lineNo = 0;
  for (const QByteArray &raw : AText.split('\n')) {
    ++lineNo;
    // Trimming also removes the carriage return of a Windows line ending. Blank and comment lines
    // are skipped but still counted, so the reported number matches the one in an editor.
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
      continue;
    if (line.startsWith(QLatin1Char('['))) {
      // The shortest section line is three characters, such as "[a]"; "[]" has no name and is
      // refused.
      if (!line.endsWith(QLatin1Char(']')) || line.size() < 3) {
        AProblem = QStringLiteral("line %1 is not a section").arg(lineNo);
        return false;
      }
      section = line.mid(1, line.size() - 2);
      // The lookup creates the section even if no value follows, so a bare "[toolbars]" passes the
      // check at the end.
      ASections[section];
      continue;
    }
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // One test covers two cases: indexOf gives -1 when there is no equals sign and 0 when the key
    // is empty. A value before the first section is refused as well.
    if (eq <= 0 || section.isEmpty()) {
      AProblem = QStringLiteral("line %1 is not a value of a section").arg(lineNo);
      return false;
    }
    // The split is at the first equals sign, so the padding of a Base64 value survives:
    // "State=AAA=" gives the key "State" and the value "AAA=".
    ASections[section][line.left(eq).trimmed()] = line.mid(eq + 1).trimmed();
  }
  // LoadDocks takes the window state from this section, so a file without it counts as damaged
  // even if each line could be read.
  if (!ASections.count(QStringLiteral("toolbars"))) {
    AProblem = QStringLiteral("the section \"toolbars\" is missing");
    return false;
  }
  return true;
}

// Writes the words that AreaByName reads back, so the two must change together.
const char *AreaName(Qt::DockWidgetArea AArea)
{
  switch (AArea) {
  case Qt::LeftDockWidgetArea:
    return "left";
  case Qt::RightDockWidgetArea:
    return "right";
  case Qt::TopDockWidgetArea:
    return "top";
  case Qt::BottomDockWidgetArea:
    return "bottom";
  default:
    return "none";
  }
}

// The comparison is exact, including case. "floating", "none" and unknown words give
// NoDockWidgetArea, which LoadDocks takes as "leave the dock where it is".
Qt::DockWidgetArea AreaByName(const QString &AName)
{
  if (AName == QLatin1String("left"))
    return Qt::LeftDockWidgetArea;
  if (AName == QLatin1String("right"))
    return Qt::RightDockWidgetArea;
  if (AName == QLatin1String("top"))
    return Qt::TopDockWidgetArea;
  if (AName == QLatin1String("bottom"))
    return Qt::BottomDockWidgetArea;
  return Qt::NoDockWidgetArea;
}

// These must be the names given to AddDock. They are the keys of FDocks and the endings of the
// section names in the file, and LoadDocks and SaveDocks use the dock found under each without a
// null check.
const char *const kFrameDockNames[] = {"LefTSpTBXMultiDockablePanel", "APICTBXDockablePanel",
                                       "TrackFilterTBXDockablePanel", "BottomTBXDockablePanel",
                                       "RighTSpTBXMultiDockablePanel", "PluginsTBXDockablePanel"};

} // namespace

// The folder is read while a frame is being constructed, so it has to be set before that to affect
// the templates copied then.
void SetColumnTemplateResourceFolder(const QString &AFolder) { ColumnResourceFolder() = AFolder; }

namespace {

// The frame the factory made for the main window; it goes with the window.
QPointer<TTavrinBrowserViewFrame> &FactoryMadeFrame()
{
  // The QPointer turns null by itself when the frame is destroyed, so ProgramView does not return
  // views of a frame that is gone.
  static QPointer<TTavrinBrowserViewFrame> frame;
  return frame;
}

} // namespace

// The frame is made without a parent widget. Its constructor has finished before the commands are
// handed over, so nothing in the constructor may count on them. A second call makes ProgramView
// look in the newer frame.
TTavrinBrowserViewFrameBase *TTavrinBrowserViewFrameFactory::Create(TActionDataModule &AActions)
{
  auto *frame = new TTavrinBrowserViewFrame(AActions);
  frame->SetMainTrackListCommands(FMainTrackList);
  FactoryMadeFrame() = frame;
  return frame;
}

// ---------------------------------------------------------------------------------------------------------------
// Construction

TTavrinBrowserViewFrame::TTavrinBrowserViewFrame(TActionDataModule &AActions)
  : FActions(AActions), FMainTrackListCommands(std::make_shared<ITrackListCommands>())
{
  AddToLog(QStringLiteral("TavrinBrowserViewFrame.Create"), elBegin);
  setObjectName(QStringLiteral("TavrinBrowserViewFrame"));
  // The destructor unregisters the frame from both event managers under this ID, so it is set
  // before the first registration.
  FUniqueID = TQWJClassHelperBase::GetNewGUID();
  ApplicationEventManager().RegisterListener(this);
  FToolbarManager = std::make_unique<TKVXToolbarManager>(AActions);

  FViewManager = std::make_unique<TViewManager>();
  // Both handlers capture this frame, so the destructor clears them before it takes the views out
  // of the manager.
  FViewManager->BeforeViewChange = [this](TViewManager *) { HandleBeforeViewChange(); };
  FViewManager->AfterViewChange = [this](TViewManager *) { HandleAfterViewChange(); };

  // The order matters: the close handlers made in BuildLayout, and much of what follows, look up
  // actions by name in FFrameActions and use the result directly.
  BuildActions();
  BuildLayout();
  BuildMenu(AActions);
  // Translation runs once the actions, the layout and the menu have been built. The views do not
  // exist yet at this point.
  TTavrinTranslationEngine::GetInstance().TranslateByName(this, QStringLiteral("TavrinViewBaseFrame"));
  TTavrinTranslationEngine::GetInstance().Translate(this);
  // A name that is not in the map gives a null pointer, which would be dereferenced here, so
  // renaming an action means changing each lookup like this one.
  FFrameActions.value(QStringLiteral("DebugJobsAction"))->setVisible(FrameSession().DetailedLogging());

  FViewManager->SetParentControls(FLeftHost);
  // The frame hears every browser event before the views, which register after it.
  BrowserEventManager().RegisterListener(this);
  FViewManagerFilesList = std::make_unique<TViewManager>();
  FViewManagerFilesList->SetParentControls(FFileListEmbedPanel);

  // The stored setting is put on the action before the first view is created.
  FFrameActions.value(QStringLiteral("ShowToolbarsAction"))->setChecked(FrameReg().PREFS_ExplorersShowToolbars());
  ApplyFilterKind();

  // Each of these methods needs the hosts from BuildLayout. The browsers on the left come first,
  // then the track lists, the filters and the right sidebar.
  CreateApplicationViews();
  CreateTrackListViews();
  CreateFilterViews();
  CreateRightSidebarViews();
  // The player panel, which the main window places under the views; none while no panel is registered.
  if (HasBrowserSubViewFactory(QLatin1String(BrowserViewNames::InternalPlayer)))
    FPlayerPanel = MakeView(BrowserViewNames::InternalPlayer, true, true);
  InitPlayQueueDock();
  RestoreContentFilter();
  RestorePicturesPane();

  struct TFilterRow
  {
    const char *Action;
    bool Visible;
    const char *View;
  };
  // Each row ties a stored flag to the action that shows it and the browser that obeys it.
  const TFilterRow filters[] = {
      {"AlbumViewFilterAction", FrameReg().DBE_AVFilterVisible(), BrowserViewNames::AlbumBrowser},
      {"CustomViewFilterAction", FrameReg().DBE_CVFilterVisible(), BrowserViewNames::CustomBrowser},
      {"ArtistBrowserFilterAction", FrameReg().ArtistBrowserFilterVisible(), BrowserViewNames::ArtistBrowser},
  };
  for (const TFilterRow &f : filters) {
    // The check mark follows the setting even if the browser could not be created; then only the
    // call to the view is left out.
    FFrameActions.value(QString::fromLatin1(f.Action))->setChecked(f.Visible);
    if (auto *browser = Calls<ILeftBrowserView>(QString::fromLatin1(f.View)))
      browser->SetFilterPanelVisible(f.Visible);
  }

  FrameSplash(26, "Applying the sidebar settings...");
  ApplySidebarSettings();
  SetRightDockWidth(FrameReg().PREFS_RightSideBarWidth());

  // The tab indices follow the order of the addTab calls in BuildLayout, while the translated
  // strings count from 1, so tab 0 takes string 1.
  FRightTabs->setTabText(0, FrameString(QStringLiteral("RSB"), 1, "Now Playing"));
  FRightTabs->setTabText(1, FrameString(QStringLiteral("RSB"), 2, "Summary"));
  FRightTabs->setTabText(2, FrameString(QStringLiteral("RSB"), 3, "Quick Edit"));

  CreateNavigationBar();
  const bool navBar = FrameReg().PREFS_NavigationBar();
  // The menu command and the panel are set from the same value so that they cannot start out
  // disagreeing.
  FActions.ViewMainMenuBarAction->setChecked(navBar);
  FNavigationEmbedPanel->setVisible(navBar);

  TQWJStyleManager::GetInstance()->ApplySpTBXStyles(this);
  // Installed late, because the answers come from views and panels that the steps above have just
  // made.
  SetActiveViewQueries(std::make_unique<TFrameViewQueries>(*this));
  // The program may end (a signal, the session's logout) without destroying its windows: the layout is stored
  // when the application is about to quit, or at destruction, whichever comes first.
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { StoreLayout(); });
  AddToLog(QStringLiteral("TavrinBrowserViewFrame.Create"), elEnd);
}

// FInner owns the returned dock, and FDocks only remembers it under its object name. The frame
// calls this while building its layout, after FInner has been made.
QDockWidget *TTavrinBrowserViewFrame::AddDock(const char *AName, const QString &ATitle, Qt::DockWidgetArea AArea,
                                              QWidget *AContent, bool AFloatable)
{
  auto *dock = new QDockWidget(FInner);
  // The skin's painter draws the caption (kept as the tool tip) on the gradient of the panel's tag.
  static const std::pair<const char *, int> tags[] = {
      {"LefTSpTBXMultiDockablePanel", 1}, {"RighTSpTBXMultiDockablePanel", 2}, {"BottomTBXDockablePanel", 3},
      {"TrackFilterTBXDockablePanel", 4}, {"APICTBXDockablePanel", 1},        {"PluginsTBXDockablePanel", 2}};
  // The tag is stored as a property before the caption is updated; a name that is not in the table
  // gets no tag.
  for (const auto &[name, tag] : tags)
    if (qstrcmp(name, AName) == 0)
      dock->setProperty("Tag", tag);
  TKVX2010Skin::UpdateDockableCaption(dock, ATitle);
  // QMainWindow matches docks by object name when it saves and restores its state, so a changed
  // name would lose the stored place as well as the entry in FDocks.
  dock->setObjectName(QString::fromLatin1(AName));
  dock->setWidget(AContent);
  // Every dock can be closed and moved, but floating has to be asked for; the left sidebar and the
  // pictures panel are added without it.
  QDockWidget::DockWidgetFeatures features = QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable;
  if (AFloatable)
    features |= QDockWidget::DockWidgetFloatable;
  dock->setFeatures(features);
  // Plain captions, not bold.
  QFont f = dock->font();
  f.setBold(false);
  dock->setFont(f);
  dock->setAccessibleName(ATitle);
  FInner->addDockWidget(AArea, dock);
  FDocks.insert(dock->objectName(), dock);
  return dock;
}

void TTavrinBrowserViewFrame::BuildLayout()
{
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FMainMenu = new QMenuBar(this);
  FMainMenu->setObjectName(QStringLiteral("MainMenuTBXToolbar"));
  // Keeps the menu bar inside the frame on desktops that would otherwise move it to a global menu
  // bar.
  FMainMenu->setNativeMenuBar(false);
  layout->setMenuBar(FMainMenu);

  FNavigationEmbedPanel = new QWidget(this);
  FNavigationEmbedPanel->setObjectName(QStringLiteral("NavigationEmbedPanel"));
  auto *navLayout = new QVBoxLayout(FNavigationEmbedPanel);
  navLayout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FNavigationEmbedPanel);

  // The inner window is a child widget, not a window of its own.
  FInner = new QMainWindow(this);
  FInner->setWindowFlags(Qt::Widget); // QMainWindow makes itself a window whatever flags it is given
  FInner->setObjectName(QStringLiteral("ContentPanel"));
  // This replaces Qt's default options, which also include animated docking, so dock moves are not
  // animated.
  FInner->setDockOptions(QMainWindow::AllowTabbedDocks);
  layout->addWidget(FInner, 1);

  FViewToolbar = new QToolBar(QStringLiteral("View Toolbar"), FInner);
  FViewToolbar->setObjectName(QStringLiteral("ViewSpTBXToolbar"));
  FViewToolbar->setMovable(false);
  FViewToolbar->setFixedHeight(32);
  FViewToolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // A right click on the toolbar lists the actions added to the toolbar itself.
  FViewToolbar->setContextMenuPolicy(Qt::ActionsContextMenu);
  FInner->addToolBar(Qt::TopToolBarArea, FViewToolbar);

  // The track-list area: the quick filter's panel above the lists.
  auto *client = new QWidget(FInner);
  client->setObjectName(QStringLiteral("ClientContainerPanel"));
  auto *clientLayout = new QVBoxLayout(client);
  clientLayout->setContentsMargins(0, 0, 0, 0);
  clientLayout->setSpacing(0);
  FFileFilterPanel = new QWidget(client);
  FFileFilterPanel->setObjectName(QStringLiteral("FileFilterPanel"));
  // The height is fixed so that the list below takes all remaining space. RestoreLastView
  // subtracts this height when it limits the play queue.
  FFileFilterPanel->setFixedHeight(89);
  // A layout constructed with a widget installs itself there, so it can be fetched through
  // layout() without a variable.
  new QVBoxLayout(FFileFilterPanel);
  FFileFilterPanel->layout()->setContentsMargins(0, 0, 0, 0);
  clientLayout->addWidget(FFileFilterPanel);
  FFileListEmbedPanel = new QWidget(client);
  FFileListEmbedPanel->setObjectName(QStringLiteral("FileListEmbedPanel"));
  clientLayout->addWidget(FFileListEmbedPanel, 1);
  FInner->setCentralWidget(client);

  // Every host gets a vertical layout without margins. Later code relies on it: views are added
  // through layout(), and the right sidebar casts its layout to QVBoxLayout.
  auto makeHost = [this](const char *AName) {
    auto *w = new QWidget(FInner);
    w->setObjectName(QString::fromLatin1(AName));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    return w;
  };
  FLeftHost = makeHost("LeftSidebarHost");
  FPicturePanePanel = makeHost("PicturePanePanel");
  FTrackFilterHost = makeHost("TrackFilterHost");
  FSummaryContainerPanel = makeHost("SummaryContainerPanel");
  FVisEmbedPanel = makeHost("VisEmbedPanel");

  // The right sidebar: the view host above, the tab set below.
  auto *right = makeHost("RightSidebarContent");
  // Created under FInner like the other hosts, then moved under the sidebar's content by addWidget
  // on the next line.
  FQTEEmbedPanel = makeHost("QTEEmbedPanel");
  right->layout()->addWidget(FQTEEmbedPanel);
  FRightTabs = new QTabBar(right);
  FRightTabs->setObjectName(QStringLiteral("RightTBXImageTabSet"));
  FRightTabs->setShape(QTabBar::RoundedSouth);
  FRightTabs->setExpanding(false);
  FRightTabs->setUsesScrollButtons(true);
  // The order of the tabs is a contract: the constructor sets their texts by index, and the index
  // of the current tab is stored in the settings.
  FRightTabs->addTab(QStringLiteral("Now Playing"));
  FRightTabs->addTab(QStringLiteral("Summary"));
  FRightTabs->addTab(QStringLiteral("Quick Edit"));
  FRightTabs->setAccessibleName(QStringLiteral("Right sidebar tabs"));
  static_cast<QVBoxLayout *>(right->layout())->addWidget(FRightTabs);
  // Connected after the tabs are added, because the first addTab already makes a tab current and
  // would call RightTabChanged while the layout is half built.
  QObject::connect(FRightTabs, &QTabBar::currentChanged, this, [this](int i) { RightTabChanged(i); });

  // Docks of the same area are stacked in the order they are added, so the pictures come below the
  // left sidebar and the visualisations below the right one.
  AddDock("LefTSpTBXMultiDockablePanel", QStringLiteral("Left Sidebar"), Qt::LeftDockWidgetArea, FLeftHost, false);
  AddDock("APICTBXDockablePanel", QStringLiteral("Pictures"), Qt::LeftDockWidgetArea, FPicturePanePanel, false);
  AddDock("TrackFilterTBXDockablePanel", QStringLiteral("Content Filter"), Qt::TopDockWidgetArea, FTrackFilterHost,
          true);
  AddDock("BottomTBXDockablePanel", QStringLiteral("Play Queue"), Qt::BottomDockWidgetArea, FSummaryContainerPanel,
          true);
  AddDock("RighTSpTBXMultiDockablePanel", QStringLiteral("Right Sidebar"), Qt::RightDockWidgetArea, right, true);
  AddDock("PluginsTBXDockablePanel", QStringLiteral("Visualisations"), Qt::RightDockWidgetArea, FVisEmbedPanel,
          true);
  Dock(QStringLiteral("PluginsTBXDockablePanel"))->hide();
  // Starting sizes for a frame without a stored layout. RestoreDocks uses the same 189 for the
  // play queue when it has no stored size.
  FInner->resizeDocks({Dock(QStringLiteral("LefTSpTBXMultiDockablePanel"))}, {164}, Qt::Horizontal);
  FInner->resizeDocks({Dock(QStringLiteral("BottomTBXDockablePanel"))}, {189}, Qt::Vertical);

  // Closing a panel by its button is the same as its command's "hide".
  new TDockCloseWatch(Dock(QStringLiteral("LefTSpTBXMultiDockablePanel")), [this] {
    if (!FChangingPanels) {
      FrameReg().SetPREFS_LeftSideBarVisible(false);
      FFrameActions.value(QStringLiteral("LeftSidebarAction"))->setChecked(false);
    }
  });
  new TDockCloseWatch(Dock(QStringLiteral("RighTSpTBXMultiDockablePanel")), [this] {
    if (!FChangingPanels) {
      FrameReg().SetPREFS_RightSideBarVisible(false);
      FFrameActions.value(QStringLiteral("RightSidebarAction"))->setChecked(false);
    }
  });
  new TDockCloseWatch(Dock(QStringLiteral("BottomTBXDockablePanel")), [this] {
    if (!FChangingPanels) {
      FrameReg().SetPREFS_BottomBarVisible(false);
      FFrameActions.value(QStringLiteral("BottomBarAction"))->setChecked(false);
    }
  });
  // Hiding is put off to the next turn of the event loop, so that it runs after the dock has
  // finished its close event. With the frame as context, the call is dropped if the frame is
  // destroyed first.
  new TDockCloseWatch(Dock(QStringLiteral("APICTBXDockablePanel")), [this] {
    if (!FChangingPanels)
      QTimer::singleShot(0, this, [this] { HidePicturesPane(); });
  });
  new TDockCloseWatch(Dock(QStringLiteral("TrackFilterTBXDockablePanel")), [this] {
    if (!FChangingPanels)
      QTimer::singleShot(0, this, [this] { HideContentFilter(); });
  });
  // This panel has no setting or action to change here; the close is announced to the
  // application's listeners instead.
  new TDockCloseWatch(Dock(QStringLiteral("PluginsTBXDockablePanel")), [this] {
    if (!FChangingPanels)
      ApplicationEventManager().CastNotification(plgToggleVis, -1);
  });

  // Starting a running single-shot timer begins its 250 milliseconds again, so a burst of starts
  // ends in one timeout.
  FApResizeTimer = new QTimer(this);
  FApResizeTimer->setObjectName(QStringLiteral("ApResizeTimer"));
  FApResizeTimer->setSingleShot(true);
  FApResizeTimer->setInterval(250);
}

// Gives null for an unknown name, and many callers use the result directly, so a name must match
// one passed to AddDock.
QDockWidget *TTavrinBrowserViewFrame::Dock(const QString &AName) const { return FDocks.value(AName); }

// Searches in order of creation and gives null for a view that was not made, which callers must
// expect because guarded views may fail.
TTavrinAbstractBrowserSubViewFrame *TTavrinBrowserViewFrame::View(const QString &AName) const
{
  for (const auto &entry : FViews)
    if (entry.first == AName)
      return entry.second.get();
  return nullptr;
}

// Lets code without a frame pointer reach a view. The answer is null before the factory has made a
// frame and after that frame is gone; a frame constructed directly is not found this way.
TTavrinAbstractBrowserSubViewFrame *TTavrinBrowserViewFrame::ProgramView(const QString &AName)
{
  const TTavrinBrowserViewFrame *frame = FactoryMadeFrame();
  return frame ? frame->View(AName) : nullptr;
}

// Makes one view and puts it into FViews, which owns it. If a guarded view throws, the error is
// logged and null is returned; for an unguarded one the exception goes on to the caller. A null
// from the factory is passed on in both cases, so callers test the result.
TTavrinAbstractBrowserSubViewFrame *TTavrinBrowserViewFrame::MakeView(const char *AName, bool ARegister,
                                                                      bool AGuarded)
{
  const QString name = QString::fromUtf8(AName);
  std::unique_ptr<TTavrinAbstractBrowserSubViewFrame> view;
  try {
    view = CreateBrowserSubView(name, ARegister);
  } catch (const std::exception &e) {
    if (!AGuarded)
      throw;
    AddToLog(QStringLiteral("E: ") + QString::fromUtf8(e.what()), elError);
  }
  if (!view)
    return nullptr;
  // A view that brings its own object name keeps it; otherwise the view name is used without its
  // blanks, so "A B" becomes "AB".
  view->setObjectName(view->objectName().isEmpty() ? QString(name).remove(QLatin1Char(' ')) : view->objectName());
  // Taken before the move, since the unique_ptr is empty afterwards.
  TTavrinAbstractBrowserSubViewFrame *raw = view.get();
  FViews.emplace_back(name, std::move(view));
  // A hosted view that answers commands does so under its name while the frame holds it.
  if (auto *context = dynamic_cast<IViewContext *>(raw))
    FViewContexts.push_back(std::make_unique<TViewContextRegistration>(name, *context));
  return raw;
}

// Makes the browsers of the left side from a table whose order is also the order of creation and
// of the splash lines. A failure in the last three rows costs only that browser, while one in the
// first three ends the construction.
void TTavrinBrowserViewFrame::CreateApplicationViews()
{
  struct TRow
  {
    const char *Name;
    bool Register;
    int Splash;
    const char *SplashText;
    bool Guarded;
  };
  const TRow rows[] = {
      {BrowserViewNames::SimpleSearch, true, 17, "Creating the search...", false},
      {BrowserViewNames::MIB, false, 19, "Creating the music browser...", false},
      {BrowserViewNames::Playlists, true, 18, "Creating the playlists...", false},
      {BrowserViewNames::CustomBrowser, true, 16, "Creating the music explorer...", true},
      {BrowserViewNames::ArtistBrowser, true, 27, "Creating the artist browser...", true},
      {BrowserViewNames::AlbumBrowser, true, 15, "Creating the album browser...", true},
  };
  for (const TRow &row : rows) {
    FrameSplash(row.Splash, row.SplashText);
    // A view that was not made is not registered either, so the manager holds no entry without a
    // frame.
    if (TTavrinAbstractBrowserSubViewFrame *v = MakeView(row.Name, row.Register, row.Guarded))
      FViewManager->RegisterView(v, QString::fromUtf8(row.Name), vmtSubView);
  }
  // A missing artist browser hides its command, whereas the two commands below stay visible and
  // are only disabled.
  FFrameActions.value(QStringLiteral("ArtistBrowserAction"))->setVisible(View(BrowserViewNames::ArtistBrowser));
  // Views whose creation failed cannot be chosen.
  const std::pair<const char *, const char *> actionOf[] = {
      {BrowserViewNames::CustomBrowser, "CustomBrowserViewAction"},
      {BrowserViewNames::AlbumBrowser, "AlbumBrowserAction"},
  };
  for (const auto &[view, action] : actionOf)
    FFrameActions.value(QString::fromLatin1(action))->setEnabled(View(view) != nullptr);
  // The pictures go straight into their dock's panel without a view manager, so they are shown
  // here by hand.
  if (TTavrinAbstractBrowserSubViewFrame *pictures = MakeView(BrowserViewNames::PicturesPane, true, true)) {
    FPicturePanePanel->layout()->addWidget(pictures);
    pictures->show();
  }
}

// The template files are put in place before the lists are made, so that a list finds its columns
// on disk from the start.
void TTavrinBrowserViewFrame::CreateTrackListViews()
{
  TRegTavrin &reg = FrameReg();
  // Each file is paired with the number that helps choose its default. If two settings name the
  // same file, the earlier row decides its content, because the later call finds the file already
  // there.
  const std::pair<QString, int> templates[] = {
      {reg.FileBrowserColumnTemplate(), 3},     {reg.MusicLibraryColumnTemplate(), 4},
      {reg.ArtistBrowserColumnTemplate(), 4},   {reg.AlbumBrowserColumnTemplate(), 4},
      {reg.PlaylistBrowserColumnTemplate(), 4}, {reg.SearchColumnTemplate(), 4},
      {reg.AlbumDetailsTemplate(), 17},         {reg.CoverflowTemplate(), 4},
      {reg.IPodBrowserColumnTemplate(), 18},
  };
  for (const auto &[file, kind] : templates)
    EnsureColumnTemplateFile(file, kind);
  // All of these are unguarded: an exception from one of them leaves the constructor, because the
  // frame does not run without its track lists.
  const char *const lists[] = {BrowserViewNames::DatabaseBrowserFileList, BrowserViewNames::ThumbnailsFileList,
                               BrowserViewNames::AlbumDetailsFileList,    BrowserViewNames::CoverflowFileList,
                               BrowserViewNames::FBFileList,              BrowserViewNames::IPodList};
  for (const char *name : lists)
    if (TTavrinAbstractBrowserSubViewFrame *v = MakeView(name, true, false))
      FViewManagerFilesList->RegisterView(v, QString::fromUtf8(name), vmtSubView);
  FrameSplash(13, "Creating the music browser's list...");
  if (TTavrinAbstractBrowserSubViewFrame *v = MakeView(BrowserViewNames::MIBBrowserFileList, true, false))
    FViewManagerFilesList->RegisterView(v, QString::fromUtf8(BrowserViewNames::MIBBrowserFileList), vmtSubView);
}

// Both filters are made whatever the setting says. ApplyFilterKind only switches their containers,
// so changing the kind later needs no new view.
void TTavrinBrowserViewFrame::CreateFilterViews()
{
  if (TTavrinAbstractBrowserSubViewFrame *v = MakeView(BrowserViewNames::ITunesFilter, true, true)) {
    FTrackFilterHost->layout()->addWidget(v);
    v->show();
  }
  FrameSplash(20, "Creating the content filter...");
  if (TTavrinAbstractBrowserSubViewFrame *v = MakeView(BrowserViewNames::QuickFilter, false, true)) {
    FFileFilterPanel->layout()->addWidget(v);
    v->show();
  }
}

// Creates both view managers of this part without a condition; the destructor uses them without a
// null check.
void TTavrinBrowserViewFrame::CreateRightSidebarViews()
{
  FrameSplash(21, "Creating the play queue...");
  FSummaryViewManager = std::make_unique<TViewManager>();
  FSummaryViewManager->SetParentControls(FSummaryContainerPanel);
  // The play queue is kept in FViews, but this method does not register it with the manager made
  // above.
  MakeView(BrowserViewNames::NowPlaying, true, false);
  FrameSplash(22, "Creating the right sidebar...");
  FQuickEditViewManager = std::make_unique<TViewManager>();
  FQuickEditViewManager->SetParentControls(FQTEEmbedPanel);
  FrameSplash(23, "Creating the now-playing page...");
  if (TTavrinAbstractBrowserSubViewFrame *v = MakeView(BrowserViewNames::EAR, true, false)) {
    FQuickEditViewManager->RegisterView(v, QString::fromUtf8(BrowserViewNames::EAR), vmtSubView);
    // Shown at once, so the sidebar has a page that fits tab 0, which is current after the tabs
    // are added. The other two pages are only registered.
    FQuickEditViewManager->EmbedInto(QString::fromUtf8(BrowserViewNames::EAR));
  }
  FrameSplash(24, "Creating the quick editor...");
  if (TTavrinAbstractBrowserSubViewFrame *v = MakeView(BrowserViewNames::QuickEdit, true, false))
    FQuickEditViewManager->RegisterView(v, QString::fromUtf8(BrowserViewNames::QuickEdit), vmtSubView);
  FrameSplash(25, "Creating the summary...");
  if (TTavrinAbstractBrowserSubViewFrame *v = MakeView(BrowserViewNames::Summary, true, false))
    FQuickEditViewManager->RegisterView(v, QString::fromUtf8(BrowserViewNames::Summary), vmtSubView);
}

// Runs at construction and again whenever the settings change, since the small and the large bar
// are separate builds. The selected item is carried over from the old bar to the new one.
void TTavrinBrowserViewFrame::CreateNavigationBar()
{
  int selected = 0;
  if (FNavBar) {
    selected = FNavBar->SelectedItem();
    // Detached first, so the panel and its layout have let go of the old bar before it is deleted.
    FNavBar->setParent(nullptr);
    delete FNavBar;
    FNavBar = nullptr;
  }
  const bool small = FrameReg().PREFS_SmallNavigationBar();
  FNavBar = TNavBarBaseFrame::Create(FActions, small, FNavigationEmbedPanel);
  FNavigationEmbedPanel->layout()->addWidget(FNavBar);
  // An icon does what its view's key does.
  FNavBar->SetIconClickHandler([this](int AItem) {
    // Items count from 1 and the table from 0: item 4 triggers views[3], "PlaylistViewAction". The
    // order must therefore follow the bar's item numbers, and other item numbers are ignored.
    static const char *const views[] = {"CustomBrowserViewAction", "ArtistBrowserAction", "AlbumBrowserAction",
                                        "PlaylistViewAction",      "MIBViewAction",       "SimpleSearchAction"};
    if (AItem >= 1 && AItem <= 6)
      if (QAction *a = FFrameActions.value(QString::fromLatin1(views[AItem - 1])))
        a->trigger();
  });
  // Zero means that nothing was selected, or that this is the first bar, so the cursor is left
  // alone.
  if (selected)
    FNavBar->MoveCursor(selected);
  // The panel takes its height from the new bar, because a change of the setting makes it smaller
  // or larger.
  FNavigationEmbedPanel->setFixedHeight(FNavBar->BarHeight());
  // Until the session reports the program as loaded, the bar keeps its own starting state. After
  // that, a rebuilt bar has to be told again whether the music browser is active.
  if (FrameSession().AppLoaded()) {
    if (IsInMIB()) {
      FNavBar->SetMIBPopup();
      FNavBar->HideViewModeButtons();
    } else {
      FNavBar->SetDBPopup();
      FNavBar->ShowViewModeButtons();
    }
    FNavBar->UpdateViewButtons();
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Column templates

void TTavrinBrowserViewFrame::EnsureColumnTemplateFile(const QString &AFileName, int AKind)
{
  // An existing file is left untouched, so a template the user has changed survives every start.
  // An empty setting names no file to make.
  if (AFileName.isEmpty() || QFileInfo::exists(AFileName))
    return;
  // The path ":/DBE" lies in the resources compiled into the program and is used unless another
  // folder was set.
  const QString folder = ColumnResourceFolder().isEmpty() ? QStringLiteral(":/DBE") : ColumnResourceFolder();
  const QString resource = folder + QLatin1Char('/') + ColumnTemplateResourceName(AFileName, AKind);
  QFile source(resource);
  // A missing default is only a warning: the template file stays absent and the construction goes
  // on.
  if (!source.open(QIODevice::ReadOnly)) {
    AddToLog(QStringLiteral("The default column template \"%1\" is not there; \"%2\" is not made")
                 .arg(resource, AFileName),
             elWarning);
    return;
  }
  try {
    TFileReplaceOptions options;
    options.CreateFolder = true;
    // Anything thrown between here and Commit() is caught and logged below, so a full disk or a
    // read-only folder does not stop the frame from being built.
    TFileReplacer out(AFileName, options);
    out.Write(source.readAll());
    out.Commit();
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("The column template \"%1\" could not be written: %2")
                 .arg(AFileName, QString::fromUtf8(e.what())),
             elError);
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Docks and the last view

QString TTavrinBrowserViewFrame::ToolbarsIniPath() { return UserBasePath(false) + QStringLiteral("toolbars.ini"); }

// The other docks stay as they are; only these two are hidden. The flag is raised meanwhile so
// that no close handler takes this for the user's doing.
void TTavrinBrowserViewFrame::ApplyDefaultDocks()
{
  FChangingPanels = true;
  Dock(QStringLiteral("APICTBXDockablePanel"))->hide();
  Dock(QStringLiteral("PluginsTBXDockablePanel"))->hide();
  FChangingPanels = false;
}

// Reads the file, restores the window state, then corrects the side of each dock and collects
// sizes for RestoreDocks to apply. On false, AProblem holds the reason for the log. The file is
// parsed completely before the window is touched.
bool TTavrinBrowserViewFrame::LoadDocks(QString &AProblem)
{
  QFile file(ToolbarsIniPath());
  if (!file.open(QIODevice::ReadOnly)) {
    AProblem = file.errorString();
    return false;
  }
  TIniSections sections;
  if (!ParseToolbarsIni(file.readAll(), sections, AProblem))
    return false;
  // A missing "State" is read as an empty string, and a character that is not Base64 also gives an
  // empty result, so both end in the failure below instead of restoring part of a state.
  const QByteArray state =
      QByteArray::fromBase64(sections[QStringLiteral("toolbars")][QStringLiteral("State")].toLatin1(),
                             QByteArray::AbortOnBase64DecodingErrors);
  // Restored while hidden: a shown window keeps the restored sizes for a moment and lets no resize in.
  const bool shown = FInner->isVisible();
  FInner->hide();
  const bool restored = !state.isEmpty() && FInner->restoreState(state);
  // The earlier visibility is put back before the result is checked, so a failed restore does not
  // leave the inner window hidden.
  FInner->setVisible(shown);
  if (!restored) {
    AProblem = QStringLiteral("the window state in it cannot be read");
    return false;
  }
  // The sections of each dock: its side and size, applied once the panels' visibility is settled.
  FChangingPanels = true;
  FPendingDockSizes.clear();
  for (const char *name : kFrameDockNames) {
    const auto it = sections.find(QStringLiteral("toolbars") + QString::fromLatin1(name));
    // A dock without a section of its own keeps what the window state gave it.
    if (it == sections.end())
      continue;
    QDockWidget *dock = Dock(QString::fromLatin1(name));
    const auto &values = it->second;
    const auto area = values.find(QStringLiteral("Place"));
    // The side in the file wins over the one in the window state: if they differ, addDockWidget
    // moves the dock. A floating dock is left alone.
    if (area != values.end() && !dock->isFloating()) {
      const Qt::DockWidgetArea a = AreaByName(area->second);
      if (a != Qt::NoDockWidgetArea && a != FInner->dockWidgetArea(dock))
        FInner->addDockWidget(a, dock);
    }
    const auto size = values.find(QStringLiteral("Size"));
    bool ok = false;
    // Sizes from 1 to 9999 are accepted. A missing value, "abc", "0" and "12000" all leave the
    // dock without a pending size, and nothing is reported.
    const int n = size == values.end() ? 0 : size->second.toInt(&ok);
    if (ok && n > 0 && n < 10000)
      FPendingDockSizes.emplace_back(dock, n);
  }
  if (FInner->layout())
    FInner->layout()->activate();
  FChangingPanels = false;
  return true;
}

// Applies places first, then visibility, then sizes, because a size only takes hold on a panel
// that is shown and already on its side of the window.
void TTavrinBrowserViewFrame::RestoreDocks()
{
  AddToLog(QStringLiteral("TavrinBrowserViewFrame.beforeLoadTBPos"), elInfo);
  // A missing file is normal on a first start and gives the default places without a warning; only
  // a file that cannot be used is reported.
  if (!QFileInfo::exists(ToolbarsIniPath())) {
    ApplyDefaultDocks();
  } else {
    QString problem;
    if (LoadDocks(problem)) {
      AddToLog(QStringLiteral("TavrinBrowserViewFrame.afterLoadTBPos"), elInfo);
    } else {
      AddToLog(QStringLiteral("\"%1\" is damaged (%2); the panels take their default places")
                   .arg(ToolbarsIniPath(), problem),
               elWarning);
      ApplyDefaultDocks();
    }
  }
  // The panels' own settings decide their visibility after the places are restored; then their sizes.
  ApplyFilterKind();
  ApplySidebarSettings();
  RestorePicturesPane();
  RestoreContentFilter();
  // Empty when there is no usable file or when it held no valid size. The stored sidebar widths
  // then step in. One valid size from the file is enough to skip this, and docks without an entry
  // keep the size they have.
  if (FPendingDockSizes.empty()) {
    FPendingDockSizes = {{Dock(QStringLiteral("LefTSpTBXMultiDockablePanel")), FrameReg().PREFS_LeftSideBarWidth()},
                         {Dock(QStringLiteral("RighTSpTBXMultiDockablePanel")), FrameReg().PREFS_RightSideBarWidth()},
                         {Dock(QStringLiteral("BottomTBXDockablePanel")), 189}};
  }
  // The restored layout settles first, so that the sizes below are not undone by it.
  QCoreApplication::sendPostedEvents(FInner, QEvent::LayoutRequest);
  if (FInner->layout())
    FInner->layout()->activate();
  // The test inside uses isVisibleTo, which is true for a panel that is not hidden itself even
  // while the main window is not on screen; isVisible would skip every dock in that case.
  for (const auto &[dock, size] : FPendingDockSizes) {
    // A hidden panel's size would be taken from the shown one beside it.
    if (!dock->isVisibleTo(FInner) || dock->isFloating())
      continue;
    // Docks at the top and bottom span the width, so their adjustable size is the height: 189 for
    // the play queue at the bottom is applied vertically, and the same number on the left would be
    // a width.
    const Qt::DockWidgetArea a = FInner->dockWidgetArea(dock);
    const bool vertical = a == Qt::TopDockWidgetArea || a == Qt::BottomDockWidgetArea;
    FInner->resizeDocks({dock}, {size}, vertical ? Qt::Vertical : Qt::Horizontal);
  }
  FPendingDockSizes.clear();
  if (FInner->layout())
    FInner->layout()->activate();
  // From now on StoreLayout may write the file. A frame that ends before this point leaves the
  // stored layout as it was.
  FDocksRestored = true;
}

// Writes the format that ParseToolbarsIni reads: a "toolbars" section with the window state, then
// one section per dock. Keys and section names must stay the same on both sides.
void TTavrinBrowserViewFrame::SaveDocks()
{
  AddToLog(QStringLiteral("TavrinBrowserViewFrame.beforeSaveTBPos"), elInfo);
  QByteArray text;
  // Base64 keeps the binary state on a single line, as the parser works line by line.
  text += "[toolbars]\nVersion=1\nState=" + FInner->saveState().toBase64() + "\n";
  for (const char *name : kFrameDockNames) {
    QDockWidget *dock = Dock(QString::fromLatin1(name));
    const Qt::DockWidgetArea a = FInner->dockWidgetArea(dock);
    // Uses the same rule as RestoreDocks, so the number saved as "Size" is the dimension that will
    // be resized later.
    const bool vertical = a == Qt::TopDockWidgetArea || a == Qt::BottomDockWidgetArea;
    text += "\n[toolbars" + QByteArray(name) + "]\n";
    text += "Visible=" + QByteArray(dock->isVisibleTo(FInner) ? "1" : "0") + "\n";
    // A floating dock has no side to store; the word "floating" is read back as "no area", so its
    // position comes from the window state alone.
    text += "Place=" + QByteArray(dock->isFloating() ? "floating" : AreaName(a)) + "\n";
    text += "Size=" + QByteArray::number(vertical ? dock->height() : dock->width()) + "\n";
  }
  text += "\n[toolbarsViewSpTBXToolbar]\nVisible=" + QByteArray(FViewToolbar->isVisibleTo(FInner) ? "1" : "0") +
          "\nPlace=top\n";
  // Errors are logged and not passed on, because this also runs from the destructor, where an
  // escaping exception would end the program.
  try {
    TFileReplaceOptions options;
    options.CreateFolder = true;
    TFileReplacer out(ToolbarsIniPath(), options);
    out.Write(text);
    out.Commit();
    AddToLog(QStringLiteral("TavrinBrowserViewFrame.afterSaveTBPos"), elInfo);
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("\"%1\" could not be written: %2").arg(ToolbarsIniPath(), QString::fromUtf8(e.what())),
             elError);
  }
}

// Brings back the list mode, the browser, the sidebar tab and the height of the play queue. It
// uses FNavBar and the docks directly, so it must follow the construction.
void TTavrinBrowserViewFrame::RestoreLastView()
{
  ShowDetailsList();
  const int mode = FrameReg().PREFS_TracklistMode();
  // The range is checked before the cast: 0 to 3 are taken as they are, while -1 or 7 falls back
  // to the details view.
  FrameSession().SetTracklistViewMode(mode >= 0 && mode <= 3 ? TTracklistViewMode(mode) : tvmDetails);
  FNavBar->UpdateViewButtons();
  if (auto *queue = Calls<TTavrinAbstractBrowserSubViewFrame>(BrowserViewNames::NowPlaying))
    queue->UpdateSettings();
  const char *action = nullptr;
  // Turns the stored number into an action name, so the view is opened the same way as by its
  // command. The numbers are part of the saved settings and must keep their meaning.
  switch (FrameReg().PREFS_LastView()) {
  case 1:
    action = "AlbumBrowserAction";
    break;
  case 2:
    action = "CustomBrowserViewAction";
    break;
  case 3:
    action = "SimpleSearchAction";
    break;
  case 4:
    action = "PlaylistViewAction";
    break;
  case 5:
    // The music browser may be disabled when the program starts again; the album browser then
    // takes its place.
    action = FFrameActions.value(QStringLiteral("MIBViewAction"))->isEnabled() ? "MIBViewAction" : "AlbumBrowserAction";
    break;
  case 6:
    action = "ArtistBrowserAction";
    break;
  default:
    AddToLog(QStringLiteral("The last view %1 is none the frame knows; no browser is shown")
                 .arg(FrameReg().PREFS_LastView()),
             elWarning);
    break;
  }
  // A disabled action is not triggered, so if the stored browser could not be created, none is
  // opened here.
  if (action)
    if (QAction *a = FFrameActions.value(QString::fromLatin1(action)); a && a->isEnabled())
      a->trigger();
  UpdateActionsForView();
  const int tab = FrameReg().PREFS_LastRightSidebarTab();
  // With three tabs, 0 to 2 are accepted; -1, which means no current tab, and anything above 2
  // select the first.
  FRightTabs->setCurrentIndex(tab >= 0 && tab < FRightTabs->count() ? tab : 0);
  if (auto *queue = Calls<IPlayQueueView>(BrowserViewNames::NowPlaying))
    queue->UpdateSummaryLine();
  // Done once per frame, so a height the user chooses later is not cut again.
  if (!FNPHeightSet) {
    QDockWidget *bottom = Dock(QStringLiteral("BottomTBXDockablePanel"));
    // Leaves the track list at least 32 pixels. With a centre of 10 and a queue of 640 pixels the
    // limit is 618; a visible filter of 89 lowers it to 529, and the queue shrinks to that.
    int limit = FInner->centralWidget()->height() + bottom->height() - 32;
    if (FFileFilterPanel->isVisible())
      limit -= FFileFilterPanel->height();
    if (limit > 0 && bottom->height() > limit)
      FInner->resizeDocks({bottom}, {limit}, Qt::Vertical);
    FNPHeightSet = true;
  }
}

void TTavrinBrowserViewFrame::ApplyFilterKind()
{
  // The program shows either the three-column filter or the quick filter.
  SetDockVisible(Dock(QStringLiteral("TrackFilterTBXDockablePanel")), FrameSession().UseNewTrackFilter());
  FFileFilterPanel->setVisible(!FrameSession().UseNewTrackFilter());
}

// Applies changed settings to the frame first and to its views afterwards, so the views update
// inside panels that already have their new arrangement.
void TTavrinBrowserViewFrame::UpdateSettingsForAllSubviews()
{
  ApplyFilterKind();
  if (auto *filter = Calls<IThreeColumnFilterView>(BrowserViewNames::ITunesFilter))
    filter->RebuildFieldMenus();
  // While the music browser is active, the content filter is left as it is.
  if (!IsInMIB()) {
    if (TrackFilterImageOn())
      ShowContentFilter();
    else
      HideContentFilter();
  }
  // The check mark of the action is the state that counts here, so the panel is brought in line
  // with it.
  if (FFrameActions.value(QStringLiteral("ToggleAPICAction"))->isChecked())
    ShowPicturesPane();
  else
    HidePicturesPane();
  // The choice between the small and the large bar is made only at creation, so the bar is built
  // anew.
  CreateNavigationBar();
  ApplySidebarSettings();
  // The flag stays raised while the left views update and is lowered before the lists below, so
  // those update without it.
  FrameSession().SetRefreshActiveViewOnly(true);
  // The active view is left out of the loop and updated last, once the others are done.
  TTavrinAbstractBrowserSubViewFrame *active = ActiveLeftView();
  for (int i = 0; i < FViewManager->Count(); ++i)
    if (auto *v = dynamic_cast<TTavrinAbstractBrowserSubViewFrame *>(FViewManager->View(i)->Frame()); v && v != active)
      v->UpdateSettings();
  if (active)
    active->UpdateSettings();
  FrameSession().SetRefreshActiveViewOnly(false);
  // The playlists also belong to FViewManager, so they are updated a second time here, now with
  // the flag lowered. Views that were not made are skipped.
  const char *const after[] = {BrowserViewNames::DatabaseBrowserFileList, BrowserViewNames::AlbumDetailsFileList,
                               BrowserViewNames::CoverflowFileList,       BrowserViewNames::NowPlaying,
                               BrowserViewNames::MIBBrowserFileList,      BrowserViewNames::FBFileList,
                               BrowserViewNames::Playlists,               BrowserViewNames::ThumbnailsFileList};
  for (const char *name : after)
    if (TTavrinAbstractBrowserSubViewFrame *v = View(QString::fromUtf8(name)))
      v->UpdateSettings();
}

// These two views get a full settings update when colours change; the others are not touched here.
void TTavrinBrowserViewFrame::UpdateColors()
{
  for (const char *name : {BrowserViewNames::SimpleSearch, BrowserViewNames::MIB})
    if (TTavrinAbstractBrowserSubViewFrame *v = View(QString::fromUtf8(name)))
      v->UpdateSettings();
}

// A view that does not exist or does not offer the interface is passed over without a message.
void TTavrinBrowserViewFrame::SetMessageHandlers(bool AEnabled)
{
  for (const char *name : {BrowserViewNames::MIBBrowserFileList, BrowserViewNames::Summary, BrowserViewNames::EAR})
    if (auto *v = Calls<IBrowserMessageHandlerView>(QString::fromUtf8(name)))
      v->SetMessageHandlersEnabled(AEnabled);
}

// ---------------------------------------------------------------------------------------------------------------
// Destruction

void TTavrinBrowserViewFrame::StoreLayout()
{
  // Both the quit signal and the destructor come here. The flag is set before the work starts, so
  // a failed attempt is not repeated with widgets that may be partly gone.
  if (FLayoutStored)
    return;
  FLayoutStored = true;
  // Without restored docks the window shows an unfinished arrangement, which must not replace the
  // stored one.
  if (FDocksRestored)
    SaveDocks();
  try {
    // The widths are kept in the settings as well as in the file, since RestoreDocks falls back on
    // them when the file gives no sizes. An error is caught because the destructor calls this too.
    FrameReg().SetPREFS_LastRightSidebarTab(FRightTabs->currentIndex());
    FrameReg().SetPREFS_LeftSideBarWidth(LeftDockWidth());
    FrameReg().SetPREFS_RightSideBarWidth(RightDockWidth());
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("The sidebar widths could not be stored: ") + QString::fromUtf8(e.what()), elError);
  }
}

TTavrinBrowserViewFrame::~TTavrinBrowserViewFrame()
{
  // The query object refers to this frame, so it goes before anything it could ask about is taken
  // apart.
  SetActiveViewQueries(nullptr);
  // Has to run while docks and tabs still exist; it does nothing if the quit signal has already
  // stored the layout.
  StoreLayout();
  // The view managers let go of their views before the views go; the views go before the widgets that held
  // them, each unregistering itself from the browser event manager.
  FViewManager->BeforeViewChange = nullptr;
  // With both handlers gone, unregistering the views below cannot call back into a frame that is
  // being dismantled.
  FViewManager->AfterViewChange = nullptr;
  FSummaryViewManager->UnregisterAllViews(true);
  FQuickEditViewManager->UnregisterAllViews(true);
  FViewManagerFilesList->UnregisterAllViews(true);
  if (FNavBar) {
    FNavBar->setParent(nullptr);
    delete FNavBar;
    FNavBar = nullptr;
  }
  // The frame stops hearing browser events while its views still exist, so no event reaches it
  // once they are gone.
  BrowserEventManager().UnregisterListener(FUniqueID);
  FViewManager->UnregisterAllViews(true);
  // Each registration refers to a view in FViews, so all of them are released before the first
  // view is deleted.
  FViewContexts.clear();
  // The views go in reverse order of creation. Each is taken out of its host first, so that the
  // host no longer counts it as a child when the unique_ptr deletes it.
  while (!FViews.empty()) {
    FViews.back().second->setParent(nullptr);
    FViews.pop_back();
  }
  ApplicationEventManager().UnregisterListener(FUniqueID);
}

} // namespace tavrin
