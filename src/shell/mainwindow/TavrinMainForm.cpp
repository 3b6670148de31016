/*
 * Builds the main window, connects the database, carries the program through start-up and
 * shutdown, and answers application events in between. The constructor makes the widgets and
 * modules, the first activation restores what was stored and starts the timers, and a short
 * one-shot timer then opens the tips and begins the idle checks. Closing runs through closeEvent
 * or SessionEnding into CloseWork, which saves once, and the destructor takes the modules apart in
 * a fixed order. Events arrive at OnTavrinEvent and are mostly passed on to the browser frame,
 * which may be null, as it is in server mode. The session's closing flag ends event handling
 * early.
 */
#include "shell/mainwindow/TavrinMainForm.h"

#include "shell/mainwindow/PlayerMode.h"
#include "shell/mainwindow/RemotePlayback.h"
#include "shell/mainwindow/ApplicationKeys.h"
#include "shell/mainwindow/RemoteCommands.h"
#include "shell/mainwindow/TrayIcon.h"
#include "shell/mainwindow/VisualisationHost.h"

#include <QSystemTrayIcon>
#include "shell/mainwindow/StartupInfoForm.h"

#include "foundation/JobList.h"
#include "foundation/Journal.h"
#include "core/settings/RegTavrin.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "core/global/Z9DataTypes.h"
#include "core/global/Z9Global.h"
#include "database/DatabaseConnection.h"
#include "database/TavrinDataModule.h"
#include "database/cache/TrackDataCache.h"
#include "platform/session/SessionEnd.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/AddFilesCommands.h"
#include "core/events/AutoPlayRequests.h"
#include "shell/views/ViewContext.h"
#include "shell/commands/SyncCommands.h"
#include "shell/library/AddMusicWizardForm.h"
#include "shell/library/BackgroundCacheRunner.h"
#include "shell/library/CacheForm.h"
#include "shell/mainwindow/BrowserViewFrame.h"
#include "shell/views/ViewManager.h"
#include "ui/controls/MarqueeBar.h"
#include "ui/controls/QWJGradientPanel.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/forms/ProgressForms.h"
#include "ui/look/QWJStyleManager.h"
#include "ui/look/ResourceDataModule.h"
#include "ui/look/TavrinStyleManager.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QDir>
#include <QHash>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QUuid>

#include <cstdlib>

namespace tavrin {

namespace {

// The default: no frame.
class TNoBrowserViewFrameFactory : public TBrowserViewFrameFactory
{
public:
  // With this default the form has no browser frame, so code in the form tests FBrowserView for
  // null before using it.
  TTavrinBrowserViewFrameBase *Create(TActionDataModule &) override { return nullptr; }
};

std::unique_ptr<TBrowserViewFrameFactory> &FrameFactorySlot()
{
  // A static inside a function is built at its first use, so a factory can be registered without
  // regard to the order in which other static objects are built.
  static std::unique_ptr<TBrowserViewFrameFactory> factory;
  return factory;
}

void Log(const QString &text, TEventLevel level = elInfo, bool detailed = false) { AddToLog(text, level, detailed); }

// A numbered text of the miscellaneous strings; the English text when no language file is loaded.
QString Misc(int index, const char *fallback)
{
  const QString s = TTavrinTranslationEngine::GetInstance().MiscString(index);
  return s.isEmpty() ? QString::fromUtf8(fallback) : s;
}

// Both helpers dereference without a test, so the global object with its settings and the session
// have to exist before the form is made.
TRegTavrin &Reg() { return *Glo()->Reg(); }
TTavrinSession &Session() { return *TTavrinSession::GetInstance(); }

QString AppTitle()
{
  const QString t = QApplication::applicationDisplayName();
  return t.isEmpty() ? QStringLiteral("Tavrin") : t;
}

// One field of the placement, up to the next "|" (the last field is the rest).
int Field(const QStringList &fields, int i, int def, bool *ok = nullptr)
{
  bool isNumber = false;
  // A field that is absent, empty or not wholly a number, such as "12x", gives the default.
  const int v = i < fields.size() ? fields[i].trimmed().toInt(&isNumber) : 0;
  if (ok)
    *ok = isNumber;
  return isNumber ? v : def;
}

} // namespace

void SetBrowserViewFrameFactory(std::unique_ptr<TBrowserViewFrameFactory> AFactory)
{
  FrameFactorySlot() = std::move(AFactory);
}

TBrowserViewFrameFactory &BrowserViewFrameFactory()
{
  static TNoBrowserViewFrameFactory none;
  // The reference is good until the next SetBrowserViewFrameFactory, which destroys the factory it
  // replaces.
  return FrameFactorySlot() ? *FrameFactorySlot() : none;
}

TWindowPlacement ParseWindowOptions(const QString &AText, const QRect &ADesktop)
{
  // An empty text leaves every field at its default: state 2 and the whole desktop.
  const QStringList f = AText.split(QLatin1Char('|'));
  TWindowPlacement p;
  p.State = Field(f, 0, 2) & 0xFF;
  // Left and top are taken as unsigned 16-bit values: a negative one is as large as any, and off the screen.
  const quint16 left = quint16(Field(f, 1, ADesktop.left())), top = quint16(Field(f, 2, ADesktop.top()));
  const quint16 width = quint16(Field(f, 3, ADesktop.width())), height = quint16(Field(f, 4, ADesktop.height()));
  // On a 1920 x 1080 desktop, "0|-10|50|3000|600" has its left read as 65526, which is off the
  // screen and becomes 0. The width 3000 exceeds the desktop and becomes 1920 - 0 = 1920, while
  // top 50 and height 600 stay. Left and top are settled first because the cut sizes are counted
  // from them.
  p.Left = left >= ADesktop.width() ? 0 : left;
  p.Top = top >= ADesktop.height() ? 0 : top;
  p.Width = width > ADesktop.width() ? ADesktop.width() - p.Left : width;
  p.Height = height > ADesktop.height() ? ADesktop.height() - p.Top : height;
  return p;
}

// The order of the steps matters: the status bar before the cache runner that shows an item in it,
// the database before the action module, the action module before the browser frame that is
// created with it, and the theme after the widgets it colours. Throws ENoDatabaseReachable when no
// database can be opened.
TTavrinMainForm::TTavrinMainForm(QWidget *owner, TClock AClock) : QMainWindow(owner), FClock(std::move(AClock))
{
  setObjectName(QStringLiteral("TavrinMainForm"));
  Log(QStringLiteral("MainFormConstructor"), elBegin);
  Log(QStringLiteral("After inherited"));
  const bool server = Session().IsServerMode();

  FQuickGuideTimerInited = false;
  // This callback can come before the data module exists; UpdateGeneralStatusbar then returns
  // without doing anything. The destructor clears it first, since it holds this form.
  Glo()->SetGeneralStatusbarUpdater([this] { UpdateGeneralStatusbar(); });
  setWindowTitle(AppTitle());
  FInitingApplication = true;
  // Every timer is made stopped; the first activation and the one-shot tick start them.
  const std::pair<QTimer *, int> timers[] = {{&FQuickGuideTimer, 1250}, {&FIdleTimer, 60000},
                                             {&FPendingJobTimer, 10000}, {&FTitleScrollTimer, 250},
                                             {&FTrayClickTimer, 200},    {&FPendingAPITimer, 500}};
  for (const auto &[timer, interval] : timers)
    timer->setInterval(interval);
  // The quick guide tick is meant to come once, 1250 ms after the first activation starts it; the
  // other timers repeat.
  FQuickGuideTimer.setSingleShot(true);
  QObject::connect(&FQuickGuideTimer, &QTimer::timeout, this, [this] { QuickGuideTimerTimer(); });
  QObject::connect(&FIdleTimer, &QTimer::timeout, this, [this] { IdleTimerTimer(); });
  QObject::connect(&FPendingJobTimer, &QTimer::timeout, this, [this] { PendingJobTimerTimer(); });
  QObject::connect(&FTitleScrollTimer, &QTimer::timeout, this, [this] { TitleScrollTimerTimer(); });

  ApplicationEventManager().RegisterListener(this);
  // Library changes arrive through the browser event manager, not the application one, so they
  // need a listener of their own.
  FLibraryChanges = std::make_unique<TLibraryChangeListener>(this);

  // Window layout: the host of the main view, the player panel's place and the status bar.
  auto *central = new QWidget(this);
  auto *centralLayout = new QVBoxLayout(central);
  centralLayout->setContentsMargins(0, 0, 0, 0);
  centralLayout->setSpacing(0);
  FClientContainerPanel = new QWidget(central);
  FClientContainerPanel->setObjectName(QStringLiteral("ClientContainerPanel"));
  auto *fake = new QWidget(FClientContainerPanel);
  fake->setObjectName(QStringLiteral("FakePanel"));
  fake->hide();
  centralLayout->addWidget(FClientContainerPanel, 1);
  FPlayerBG = new TQWJGradientPanel(central);
  FPlayerBG->setObjectName(QStringLiteral("PlayerBGQWJGradientPanel"));
  FPlayerBG->setFixedHeight(68);
  FPlayerBG->SetGradientStyle(gsVertical);
  FPlayerBG->SetBeginColor(0x606060);
  FPlayerBG->SetEndColor(0x8B8B8B);
  FPlayerBG->Align = alBottom;
  auto *playerLayout = new QVBoxLayout(FPlayerBG);
  playerLayout->setContentsMargins(7, 0, 7, 0);
  FInternalPlayerEmbedPanel = new QWidget(FPlayerBG);
  FInternalPlayerEmbedPanel->setObjectName(QStringLiteral("InternalPlayerEmbedPanel"));
  playerLayout->addWidget(FInternalPlayerEmbedPanel);
  centralLayout->addWidget(FPlayerBG);
  setCentralWidget(central);
  // The client panel and the player band may shrink below their own sizes: the minimum is the window's.
  FClientContainerPanel->setMinimumSize(0, 0);
  // The first size fits the screen: a small one would otherwise get a window wider than itself until the
  // placement is restored, and for good where nothing maximises it.
  const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const QSize space = screen ? screen->availableGeometry().size() : QSize(860, 660);
  setMinimumSize(MinimumSizeFor(space));
  // The 68 is the fixed height of the player band. On a screen with 960 x 540 free the window
  // starts at 960 x 540 instead of 1109 x 692.
  resize(QSize(1109, 624 + 68).boundedTo(space));
  BuildStatusBar();
  // The runner calls back into the status bar, so BuildStatusBar must have run before this, and
  // the destructor ends the runner while the bar still exists.
  FBackgroundCache = std::make_unique<TBackgroundCacheRunner>([this](bool AShow) {
    if (QWidget *item = FMainStatusBar->findChild<QWidget *>(QStringLiteral("CacheSpTBXLabelItem")))
      item->setVisible(AShow);
  });
  if (QWidget *item = FMainStatusBar->findChild<QWidget *>(QStringLiteral("CacheSpTBXLabelItem")))
    item->hide();
  // The cache manager is a single shared object and gets a plain pointer here, and a callback
  // holding this form below. The destructor takes both back before the runner goes.
  TDataCacheManager::GetInstance().SetBackgroundCacheControl(FBackgroundCache.get());
  TDataCacheManager::GetInstance().SetWindowFactory([this] { return std::make_unique<TCacheFormWindow>(this); });

  FBrowserViewAction = new QAction(QStringLiteral("Browser View"), this);
  FBrowserViewAction->setObjectName(QStringLiteral("BrowserViewAction"));
  QObject::connect(FBrowserViewAction, &QAction::triggered, this, [this] { BrowserViewActionExecute(); });
  addAction(FBrowserViewAction);

  Log(QStringLiteral("Create Datamodules"));
  Log(QStringLiteral("Create datamodules"));
  FResourceDataModule = std::make_unique<TResourceDataModule>();
  TResourceDataModule::SetInstance(FResourceDataModule.get());
  Log(QStringLiteral("Handle system images"));
  // System icons are optional: when they cannot be read, the program's own are used and start-up
  // goes on.
  try {
    FResourceDataModule->HandleSystemImages();
  } catch (const std::exception &) {
    FResourceDataModule->SetUseSystemIcons(false);
  }
  Log(QStringLiteral("Handle system images - done"));
  Glo()->SetOwner(this);

  try {
    // A failure here leaves FDataModule null. The connection test below then gives false, so both
    // kinds of failure end in the same message.
    FDataModule = std::make_unique<TTavrinDataModule>();
  } catch (const Exception &e) {
    Log(QStringLiteral("-->Exception create DBModule: ") + e.Message() + QLatin1Char(' ') + e.ClassName(), elInfo, true);
  } catch (const std::exception &e) {
    Log(QStringLiteral("-->Exception create DBModule: ") + QString::fromUtf8(e.what()), elInfo, true);
  }
  Log(QStringLiteral("Will connect"));
  bool connected = false;
  try {
    connected = FDataModule && FDataModule->ConnectDBE(QString());
  } catch (const std::exception &e) {
    Log(QStringLiteral("ConnectDBE: ") + QString::fromUtf8(e.what()), elError);
  }
  if (!connected) {
    MessageDlg(QStringLiteral("Unable to connect to any database.\r\nWhen this message appears, Tavrin has not been "
                              "\r\nable to connect your prevously used database and/or a new default database "
                              "created during the startup. \r\nYou are recommended to perfom a full "
                              "uninstall/reinstall.\r\n\r\nSee %1/support/ : Support > Problems and solutions > "
                              "Tavrin does not start.")
                   .arg(TZ9Global::GetBaseURL()),
               mtError, QMessageBox::Ok);
    // A constructor that throws gets no destructor call. The listener and the resource instance
    // would stay registered with a form that is gone, so they are taken back by hand before the
    // throw. FLibraryChanges unregisters itself when the members are destroyed.
    ApplicationEventManager().UnregisterListener(FEventManagerClientID);
    TResourceDataModule::SetInstance(nullptr);
    throw ENoDatabaseReachable(QStringLiteral("Unable to connect to any database."));
  }
  Log(QStringLiteral("Connected"));
  Log(QStringLiteral("Initialize database connections"), elInfo, true);
  Glo()->InitializeDB();
  Log(QStringLiteral("Glo.InitializeDB - OK"));
  Log(QStringLiteral("ActionDataModule"));
  FActionDataModule = std::make_unique<TActionDataModule>(this);
  TActionDataModule::SetInstance(FActionDataModule.get());
  // A close command from the action module goes through close() and so through closeEvent, with
  // the same questions as closing the window by hand.
  FActionDataModule->SetCloseMainWindow([this] { close(); });
  FActionDataModule->AddFiles().SetDataModule(FDataModule.get());
  FActionDataModule->AddFiles().SetBackgroundCacheControl(FBackgroundCache.get());
  // The hook keeps a plain pointer to the action module, so it must not be called once
  // FActionDataModule has been reset.
  Hooks.AutoScanFolders = [actions = FActionDataModule.get()] { actions->Sync().AutoScanFolders(); };
  Log(QStringLiteral("WebServerDataModule"));

  Log(QStringLiteral("Create Capitalizer"), elInfo, true);
  Log(QStringLiteral("System fonts"), elInfo, true);
  // Stays set until the first FormActivate, which does the part of start-up that needs a visible
  // window.
  FFirstTime = true;
  Log(QStringLiteral("App. Init"), elInfo, true);
  // The view manager must know its container before BrowserViewAction is triggered further down,
  // since that embeds the frame.
  MainViewManager().SetParentControls(FClientContainerPanel);
  Log(QStringLiteral("Register View Manager"));
  FShowHints = Reg().PREFS_ShowHintWindow();
  FShowPlayerHints = Reg().PREFS_PlayerShowHintWindow();

  // The visualisation commands; the main menu's "Visualisations" shows them.
  FVisualisation = new TVisualisationHost(this);
  // The filler is kept outside the form. The QPointer turns null if the host is destroyed first,
  // and the destructor replaces the filler with an empty one.
  SetBrowserMenuFiller(QStringLiteral("VisPluginsTBXSubmenuItem"), [host = QPointer(FVisualisation)](QMenu &AMenu) {
    if (host)
      host->FillMenu(AMenu);
  });
  Log(QStringLiteral("Create TTavrinBrowserViewFrame"), elInfo, true);
  if (!server) {
    FBrowserView = BrowserViewFrameFactory().Create(*FActionDataModule);
    if (FBrowserView) {
      // BrowserViewActionExecute and SwitchToFrameView find the frame by this same name, so the
      // three texts have to change together.
      MainViewManager().RegisterView(FBrowserView, QStringLiteral("TavrinBrowserViewFrame"), vmtMainView);
      ApplicationEventManager().RegisterListener(FBrowserView);
    }
  }

  if (!server) {
    // The player panel's place.
    auto *l = new QVBoxLayout(FInternalPlayerEmbedPanel);
    l->setContentsMargins(0, 0, 0, 0);
    if (QWidget *panel = FBrowserView ? FBrowserView->PlayerPanel() : nullptr) {
      // Adding the panel to the layout makes it a child of FInternalPlayerEmbedPanel, so it moves
      // out of the frame that supplied it.
      l->addWidget(panel);
      panel->show();
    } else {
      auto *notBuilt = new QLabel(QStringLiteral("The player panel is not built yet."), FInternalPlayerEmbedPanel);
      notBuilt->setObjectName(QStringLiteral("PlayerNotBuiltLabel"));
      notBuilt->setStyleSheet(QStringLiteral("color: white"));
      l->addWidget(notBuilt);
    }
  }
  // In server mode the band stays hidden whatever the stored setting says, and the action's check
  // mark follows what is really shown.
  const bool playerVisible = Reg().PREFS_PlayerVisible() && !server;
  FPlayerBG->setVisible(playerVisible);
  FActionDataModule->InternalPlayerAction->setChecked(playerVisible);
  Log(QStringLiteral("Initialized Player Frame"), elInfo, true);

  if (!server) {
    Log(QStringLiteral("Exec browser View"));
    // Runs BrowserViewActionExecute at once, which already uses the action module and the view
    // manager's container.
    FBrowserViewAction->trigger();
  }
  Session().SetExceptionManagerInstalled(true);
  Log(QStringLiteral("Setup hotkeys"));
  Glo()->SetStatusBarRef(FMainStatusBar);
  Glo()->SetStatusbarButton(FStatusBarButton);
  // The information plug-ins and the importers; a server has none.
  if (!server)
    Glo()->InitializePlugins();

  if (!server) {
    Log(QStringLiteral("Before Set Theme"), elInfo, true);
    ApplyTheme();
    Log(QStringLiteral("Theme Init"), elInfo, true);
    if (FBrowserView)
      FBrowserView->ReloadEARData();
  }
  TranslateComponents(this);
  setWindowTitle(AppTitle());
  Log(QStringLiteral("Adjusted Theme"), elInfo, true);

  const int qb = Reg().PREFS_QBMode();
  // Stored values 1 to 3 are taken as they are; anything else, such as 0 or 7, becomes tcbmGenre
  // before it is cast to the enumeration.
  FContextBrowseMode = qb >= 1 && qb <= 3 ? TContextBrowseMode(qb) : tcbmGenre;

  // The status bar's text is white on its dark look.
  QFont f = FMainStatusBar->font();
  f.setFamily(TQWJStyleManager::GetInstance()->WindowFontName());
  f.setPointSize(TQWJStyleManager::GetInstance()->WindowFontSize());
  FMainStatusBar->setFont(f);
  FMainStatusBar->setStyleSheet(QStringLiteral("QStatusBar { background: #393939; } QLabel { color: white; }"));

  // Keyboard and mouse input of the whole application counts as activity for the automatic synchronisation.
  qApp->installEventFilter(this);
  // Logout and termination signals save what closing saves, without questions.
  TSessionEnd::Install([this] { SessionEnding(); });
  Log(QStringLiteral("MainFormConstructor"), elEnd);
}

QSize TTavrinMainForm::MinimumSizeFor(const QSize &ASpace)
{
  // Well inside a 1920 x 1080 screen at 200 % (960 x 540), and inside 1600 x 1000 at 200 % (800 x 500), so that
  // there the window is not pinned to the whole screen.
  return QSize(640, 440).boundedTo(ASpace);
}

// Takes things down against their dependencies. Callbacks that hold this form are cut first, then
// the background thread ends while the data module is still there. The browser frame goes before
// the action module it was created with, and the resource module goes last. Moving a step can
// leave an object with a pointer to something already deleted.
TTavrinMainForm::~TTavrinMainForm()
{
  Glo()->SetGeneralStatusbarUpdater({});
  TDataCacheManager::GetInstance().SetBackgroundCacheControl(nullptr);
  TDataCacheManager::GetInstance().SetWindowFactory({});
  if (FActionDataModule)
    FActionDataModule->AddFiles().SetBackgroundCacheControl(nullptr);
  FBackgroundCache.reset();  // stops a running thread and waits for it
  TSessionEnd::Uninstall();
  qApp->removeEventFilter(this);
  // Null in server mode, or when the window was never activated; the tray is made at the same
  // moment.
  if (FAppKeys)
    qApp->removeEventFilter(FAppKeys);
  // The tray holds the mode in use since the first activation, so its value is taken over before
  // the mode is stored.
  if (FTray)
    FContextBrowseMode = TContextBrowseMode(FTray->ContextBrowseMode());
  // An exception that leaves a destructor ends the program, so a failed write to the settings is
  // swallowed here.
  try {
    Reg().SetPREFS_QBMode(int(FContextBrowseMode));
  } catch (const std::exception &) {
    // closing goes on; the mode is only remembered for the next start
  }
  TNewProgressForm::DeleteProgress();
  TVoidProgressForm::DeleteProgress();
  ApplicationEventManager().UnregisterListener(FEventManagerClientID);
  SetBrowserMenuFiller(QStringLiteral("VisPluginsTBXSubmenuItem"), {});
  // Ends the library events before the data module goes, because each handled one asks that module
  // for new counts.
  FLibraryChanges.reset();
  // The ID has to be read while the frame still exists; it is deleted a few steps below.
  if (FBrowserView)
    ApplicationEventManager().UnregisterListener(FBrowserView->ListenerUniqueID());
  Log(QStringLiteral("General"), elInfo, true);
  FDataModule.reset();
  Log(QStringLiteral("Data Module"), elInfo, true);
  // The manager lets go of its views before the frame is deleted, so it does not keep a pointer to
  // a dead view.
  MainViewManager().UnregisterAllViews(true);
  delete FBrowserView;
  FBrowserView = nullptr;
  Log(QStringLiteral("Before Cleaned up temporary files"));
  if (Reg().PREFS_CleanTempFiles())
    Glo()->CleanupTemporaryFiles();
  Log(QStringLiteral("Cleaned up temporary files"));
  // Cleared only while the registered instance is still this form's own, so that one registered
  // later by someone else stays. The status bar and the owner below follow the same rule.
  if (TActionDataModule::Instance() == FActionDataModule.get())
    TActionDataModule::SetInstance(nullptr);
  FActionDataModule.reset();
  Log(QStringLiteral("ActionDataModule Destroy"));
  if (Glo()->StatusBarRef() == FMainStatusBar)
    Glo()->SetStatusBarRef(nullptr);
  if (Glo()->Owner() == this)
    Glo()->SetOwner(nullptr);
  TResourceDataModule::SetInstance(nullptr);
  FResourceDataModule.reset();
  Log(QStringLiteral("Resource Data Module Destroy"));
}

void TTavrinMainForm::BuildStatusBar()
{
  FMainStatusBar = new QStatusBar(this);
  FMainStatusBar->setObjectName(QStringLiteral("MainStatusBar"));
  FMainStatusBar->setSizeGripEnabled(false);
  setStatusBar(FMainStatusBar);
  auto label = [this](const char *name, int width) {
    auto *l = new QLabel(FMainStatusBar);
    l->setObjectName(QString::fromLatin1(name));
    if (width > 0)
      l->setFixedWidth(width);
    return l;
  };
  FStatusBarButton = new QPushButton(QStringLiteral("Cancel"), FMainStatusBar);
  FStatusBarButton->setObjectName(QStringLiteral("StatusBarButton"));
  FMarqueeBar1 = new TMarqueeBar(FMainStatusBar);
  FMarqueeBar1->setObjectName(QStringLiteral("MarqueeBar1"));
  FMarqueeBar1->SetAnimationSpeed(60);
  FApplyJobsButton = new QPushButton(QStringLiteral("Apply Jobs"), FMainStatusBar);
  FApplyJobsButton->setObjectName(QStringLiteral("ApplyJobsButton"));
  QObject::connect(FApplyJobsButton, &QPushButton::clicked, this, [this] { ApplyJobsButtonClick(); });
  auto *cache = label("CacheSpTBXLabelItem", 24);
  cache->setToolTip(QStringLiteral("Caching database items"));
  // The position in this list is the index that StatusItem and UpdateStatusBarItem take: 1 holds
  // the counts, 2 the messages, 9 the database tooltip. Names do not follow it, as
  // StatusPanel8SpTBXLabelItem sits at 9. An entry put in between shifts every later index used in
  // this file.
  FStatusItems = {label("SpTBXLabelItem1", 6),
                  label("StatusPanel1SpTBXLabelItem", 260),
                  label("StatusPanel2SpTBXLabelItem", 400),
                  FStatusBarButton,
                  FMarqueeBar1,
                  label("StatusPanel5SpTBXLabelItem", 50),
                  FApplyJobsButton,
                  label("StatusPanel7SpTBXLabelItem", 32),
                  label("SpTBXLabelItem2", 26),
                  label("StatusPanel8SpTBXLabelItem", 24),
                  cache};
  // The message panel gives way in a narrow window, so that the bar's other panels stay inside it.
  QWidget *message = FStatusItems[2];
  // The label was made with a fixed width of 400, which sets the minimum and the maximum alike, so
  // the minimum has to be lowered again before it can shrink.
  message->setMinimumWidth(80);
  message->setMaximumWidth(400);
  message->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  for (QWidget *w : FStatusItems)
    FMainStatusBar->addWidget(w, w == message ? 1 : 0);
  // These appear only on demand: Apply Jobs through UpdateApplyJobsButton, the marquee through its
  // show event, the cache item through the runner's callback.
  FStatusBarButton->hide();
  FMarqueeBar1->hide();
  FApplyJobsButton->hide();
  FStatusItems[8]->hide();
  cache->hide();
}

QWidget *TTavrinMainForm::StatusItem(int AIndex) const
{
  // An index outside the list gives null, which callers have to test for.
  return AIndex >= 0 && AIndex < int(FStatusItems.size()) ? FStatusItems[size_t(AIndex)] : nullptr;
}

void TTavrinMainForm::BrowserViewActionExecute()
{
  FActionDataModule->DatabaseManagementAction->setVisible(true);
  if (FBrowserView) {
    // F5, unless the frame gives its Refresh keys of its own (F5, and Ctrl+F5 that empties the caches first).
    if (QAction *refresh = FBrowserView->FrameAction(QStringLiteral("RefreshAction")); refresh && refresh->shortcut().isEmpty())
      refresh->setShortcut(QKeySequence(Qt::Key_F5));
  }
  MainViewManager().EmbedInto(QStringLiteral("TavrinBrowserViewFrame"));
}

void TTavrinMainForm::ApplyTheme()
{
  TTavrinStyleManager::GetInstance()->UpdateSettings();
  TQWJStyleManager::GetInstance()->ApplySpTBXStyles(this);
  if (FBrowserView)
    FBrowserView->UpdateColors();
}

void TTavrinMainForm::RestorePlacement()
{
  if (Session().IsServerMode())
    return;
  const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const QRect desktop = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
  // Only a stored state other than 1 and 2 uses the rectangle; a maximised or minimised window
  // takes just its state.
  const TWindowPlacement p = ParseWindowOptions(Reg().PREFS_WindowOptions(), desktop);
  if (p.State == 2)
    setWindowState(Qt::WindowMaximized);
  else if (p.State == 1)
    setWindowState(Qt::WindowMinimized);
  else {
    setWindowState(Qt::WindowNoState);
    // Under Wayland the compositor places windows: only the size takes effect there.
    setGeometry(p.Left, p.Top, p.Width, p.Height);
  }
}

void TTavrinMainForm::StorePlacement()
{
  if (Session().IsServerMode())
    return;
  // A maximised or minimised window reports a geometry that is no use for restoring, so the normal
  // one is stored together with the state, for example "2|100|50|1109|692".
  const QRect g = windowState() & (Qt::WindowMaximized | Qt::WindowMinimized) ? normalGeometry() : geometry();
  // Mini mode has a setting of its own, so the small player window does not overwrite the
  // placement of the full one.
  if (Session().MiniMode()) {
    Reg().SetPREFS_PlayerPosition(QStringLiteral("%1|%2|%3|%4").arg(g.left()).arg(g.top()).arg(g.width()).arg(g.height()));
  } else {
    const int state = isMaximized() ? 2 : isMinimized() ? 1 : 0;
    Reg().SetPREFS_WindowOptions(
        QStringLiteral("%1|%2|%3|%4|%5").arg(state).arg(g.left()).arg(g.top()).arg(g.width()).arg(g.height()));
  }
  if (FBrowserView) {
    const int view = int(FBrowserView->ActiveSubView());
    // Sub-views outside 1 to 6 are not remembered; the setting then keeps the last one that was in
    // range.
    if (view >= 1 && view <= 6)
      Reg().SetPREFS_LastView(view);
  }
}

void TTavrinMainForm::showEvent(QShowEvent *e)
{
  QMainWindow::showEvent(e);
  // Offscreen and some compositors never activate the window: the first show counts as its activation.
  if (FFirstTime)
    QTimer::singleShot(0, this, [this] { FormActivate(); });
}

// Modes 1 and 2 both ask for the tray icon, but only 1 also hides the minimised window, leaving
// the icon as the way back. Before the first activation there is no tray and nothing happens.
void TTavrinMainForm::ApplyTrayMode()
{
  if (!FTray)
    return;
  const bool minimized = isMinimized();
  const int mode = minimized ? Reg().PREFS_SysTrayModeMinimized() : Reg().PREFS_SysTrayModeVisible();
  FTray->WindowMinimized(minimized);
  // Without a tray on the desktop the taskbar entry stays: the window could not be reached otherwise.
  const bool trayShown = FTray->SetWanted(mode == 1 || mode == 2);
  if (minimized && mode == 1 && trayShown)
    hide();
}

void TTavrinMainForm::changeEvent(QEvent *e)
{
  QMainWindow::changeEvent(e);
  if (e->type() == QEvent::WindowStateChange)
    ApplyTrayMode();
  // The same event is sent when the window loses activation, hence the second test.
  if (e->type() == QEvent::ActivationChange && isActiveWindow())
    FormActivate();
}

void TTavrinMainForm::FormActivate()
{
  Log(QStringLiteral("Activate"), elBegin);
  if (FFirstTime) {
    // Cleared before anything else, because restoring the placement can change the window state
    // and bring further activation events into this method.
    FFirstTime = false;
    const bool server = Session().IsServerMode();
    FActionDataModule->CDRipAction->setVisible(true);
    FActionDataModule->TranscodeAction->setVisible(true);
    if (!server) {
      // This may minimise the window while FTray is still null, so changeEvent cannot apply the
      // tray mode then. ApplyTrayMode is therefore called again once the tray exists.
      RestorePlacement();
      Log(QStringLiteral("Window State"), elInfo, true);
      if (FBrowserView)
        FBrowserView->RestoreDocks();
    }
    FInitingApplication = false;
    if (!server) {
      FAppKeys = new TApplicationKeys(this);
      qApp->installEventFilter(FAppKeys);
      FTray = new TTrayIcon(this);
      FTray->SetContextBrowseMode(int(FContextBrowseMode));
      ApplyTrayMode();
    }
    // From here on heUpdateStatusBar events are shown; earlier ones are dropped.
    Session().SetAppLoaded(true);
    Log(QStringLiteral("RestoreLastView"), elInfo, true);
    // Taken before the title timer can start, so that ApplySettings can put back the plain title
    // when scrolling is switched off.
    FStoredAppTitle = windowTitle();
    if (!server && FBrowserView) {
      FBrowserView->RestoreLastView();
      FBrowserView->ShowView();
    }
    if (QWidget *db = StatusItem(9))
      db->setToolTip(TDatabaseConnection::GetDatabaseAsString());
    UpdateGeneralStatusbar();
    FPendingJobTimer.start();
    if (Hooks.SubmitTimer)
      Hooks.SubmitTimer(true);
    if (Reg().PREFS_PlayerScrollTitle())
      FTitleScrollTimer.start();
    Session().SetSplashShown(false);
    Log(QStringLiteral("FreeSplash"), elInfo, true);
    if (!server && FBrowserView)
      FBrowserView->RebuildMIBFavouritesMenu();
    // CloseWork writes 0 again. A 1 found in the settings after the program has ended means that
    // CloseWork did not get that far.
    Reg().SetKVXRunning(1);
    Session().SetApplicationFullyLoaded(true);
    if (!server && FBrowserView && FBrowserView->ActiveSubView() == bsvAlbumBrowser)
      FBrowserView->RepaintAlbumBrowser();
    // QuickGuideTimerTimer is also what starts the idle timer, so a server, which does not start
    // this one, runs without the idle checks.
    if (!server && !FQuickGuideTimerInited) {
      FQuickGuideTimerInited = true;
      FQuickGuideTimer.start();
    }
    if (Hooks.FirstActivation)
      Hooks.FirstActivation();
  }
  Log(QStringLiteral("Activate"), elEnd);
}

// Turns the event's text into a location and hands it to the matching command. An action that is
// not found, or a play queue that is not there, makes the request do nothing beyond its log line.
void TTavrinMainForm::AutoPlayRequest(TTavrinEvent AEvent, const QString &AName)
{
  const QString location = AutoPlayLocation(AName);
  AddToLog(QStringLiteral("%1: %2").arg(QLatin1String(TavrinEventName(AEvent)), location));
  const auto run = [this](const char *AAction) {
    if (QAction *action = FActionDataModule->FindAction(QLatin1String(AAction)))
      action->trigger();
  };
  switch (AEvent) {
  case heCOMRipAudioCD:
    // Stored first, because triggering the action runs its handlers before the call returns.
    Session().SetStoredRipCDDrive(location);
    run("CDRipAction");
    break;
  case heCOMAddCDToDB:
    FActionDataModule->AddFiles().InvokeAddToDatabase({location}, false, -1);
    break;
  case heCOMPlayCD:
    // QDir drops a closing slash and one is added back, so "/media/cd" and "/media/cd/" both reach
    // the queue as "/media/cd/".
    if (IPlayQueueContext *queue = PlayQueueContext())
      queue->EnqueueFiles({QDir(location).path() + QLatin1Char('/')}, QString(), TEnqueuePlace::Last);
    break;
  default: // the device synchronisation, after its own refusals
    run("DeviceSyncAction");
    break;
  }
}

void TTavrinMainForm::QuickGuideTimerTimer()
{
  FQuickGuideTimer.stop();
  FQuickGuideTimer.disconnect(this);
  // Both idle clocks start now, so neither the automatic saving nor the synchronisation counts the
  // time start-up took.
  FLastActive = FLastActiveAP = Now();
  FIdleTimer.start();
  // Opens the way for eventFilter to record input and for IdleTimerTimer to get past its first
  // test.
  FBetaMessageClosed = true;
  // An AutoPlay request that came during start-up runs now, in place of the tips and the quick guide.
  if (!ReplayAutoPlayRequest()) {
    // The tips window does not block, so the quick guide setting is looked at while the tips may
    // still be open.
    TStartupInfoForm::HandleStartupMessages(this);
    if (Reg().PREFS_ShowQuickGuide())
      TAddMusicWizardForm::ShowAddMusicWizard(*FActionDataModule, this);
  }
  Log(QStringLiteral("MainForm: Enable notifications"));
  Log(QStringLiteral("MainForm: Notifications enabled"));
}

// Runs once a minute on two separate clocks. FLastActiveAP is moved only by the queue saving, so
// the queue is saved at intervals even while the user works. FLastActive is also moved by every
// key press and mouse event, so the synchronisation waits for real idleness. A tick during busy
// work is skipped and the next one looks again.
void TTavrinMainForm::IdleTimerTimer()
{
  TTavrinSession &s = Session();
  if (!FBetaMessageClosed || s.UnableToAddFilesDialogShown() || s.Busy() || s.Closing() || s.UpdateLibraryActive() ||
      s.AddingFiles() || s.IsCrossfading())
    return;
  const QDateTime now = Now();
  // With a tick every 60 seconds, the one at 300 seconds is not yet above the limit, so saves come
  // about six minutes apart.
  if (FLastActiveAP.secsTo(now) > 5 * 60) {
    // Moved before the attempt, so a save that fails is not repeated at every tick.
    FLastActiveAP = now;
    // A queue that cannot be written now (a full disc) is tried again at the next save; the timer goes on.
    try {
      SavePlayQueue();
    } catch (const Exception &e) {
      Log(QStringLiteral("The play queue was not saved: ") + e.Message(), elError);
    }
  }
  if (s.UseAutoSynchronization() && s.AutoSynchronizationInterval() > 0) {
    // The interval is in minutes: with 30 and the last input at 12:00 the scan is due at 12:30 and
    // starts at the first tick after that. The cast keeps the multiplication in 64 bits.
    const QDateTime due = FLastActive.addSecs(qint64(s.AutoSynchronizationInterval()) * 60);
    Log(QStringLiteral("IdleAutoSyncCheck: d: %1, dn: %2").arg(due.toString(Qt::ISODate), now.toString(Qt::ISODate)),
        elInfo, true);
    if (due < now) {
      // Set even if running jobs then prevent the scan, which puts it off by another full
      // interval.
      FLastActive = now;
      Log(QStringLiteral("PerformAutoSync"), elInfo, true);
      if (!TJobList::GetInstance().HasRunningJobs() && !s.Busy() && Hooks.AutoScanFolders)
        Hooks.AutoScanFolders();
    }
  }
  if (!TJobList::GetInstance().HasRunningJobs())
    FBackgroundCache->OnIdle();
}

void TTavrinMainForm::PauseBackgroundCacheThread()
{
  FBackgroundCache->PauseBackgroundCacheThread();
}

void TTavrinMainForm::ResumeBackgroundCacheThread()
{
  FBackgroundCache->ResumeBackgroundCacheThread();
}

void TTavrinMainForm::PendingJobTimerTimer()
{
  const TTavrinSession &s = *Glo()->Session();
  // Tag jobs wait while a track is changing, the session is busy or the tag thread runs. They stay
  // pending, and the next tick, 10 seconds later, tries again.
  if (!FChangingTrack && !s.Busy() && !s.TagThreadRunning() && Hooks.PerformPendingJobs)
    Hooks.PerformPendingJobs();
  UpdateApplyJobsButton();
}

void TTavrinMainForm::UpdateApplyJobsButton()
{
  // Without a hook the count is 0 and the button stays hidden.
  const int count = Hooks.PendingTagJobCount ? Hooks.PendingTagJobCount() : 0;
  FApplyJobsButton->setVisible(count > 0);
  if (count > 0 && Hooks.PendingJobHint)
    FApplyJobsButton->setToolTip(Hooks.PendingJobHint());
}

void TTavrinMainForm::ApplyJobsButtonClick()
{
  // Stopped so that a tick cannot start the same jobs a second time while they are applied; the
  // restart begins a full new interval.
  FPendingJobTimer.stop();
  if (Hooks.ApplyAllPendingJobs)
    Hooks.ApplyAllPendingJobs();
  FPendingJobTimer.start();
  UpdateApplyJobsButton();
}

bool TTavrinMainForm::eventFilter(QObject *watched, QEvent *event)
{
  switch (event->type()) {
  case QEvent::KeyPress:
  case QEvent::MouseButtonPress:
  case QEvent::MouseMove:
  case QEvent::Wheel:
    if (FBetaMessageClosed)
      FLastActive = Now();
    break;
  default:
    break;
  }
  // The filter sits on the application and sees input meant for every window. It only notes the
  // time and lets the event go on; returning true here would swallow that input everywhere.
  return QMainWindow::eventFilter(watched, event);
}

// Asks up to three questions, and false means the window stays open. The answer about pending tag
// jobs is left in FApplyPendingResult for closeEvent, where Yes applies them and No closes without
// doing so.
bool TTavrinMainForm::CloseQuestions()
{
  Log(QStringLiteral("1-Check close"));
  const int answer = DSAMessageDlg(Misc(159, "Do you really want to exit Tavrin?"), mtConfirmation,
                                   QMessageBox::Yes | QMessageBox::No, mrYes);
  Log(QStringLiteral("2-Check close"));
  if (answer != mrYes)
    return false;
  if (TJobList::GetInstance().HasRunningJobs() &&
      MessageDlg(Misc(379, "Jobs are still running. Do you want to exit anyway?"), mtConfirmation,
                 QMessageBox::Yes | QMessageBox::No) != mrYes)
    return false;
  if (Hooks.PendingTagJobCount && Hooks.PendingTagJobCount() > 0) {
    FApplyPendingResult = MessageDlg(Misc(380, "There are pending tag jobs. Apply them before exiting?"),
                                     mtConfirmation, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (FApplyPendingResult == mrCancel)
      return false;
  }
  return true;
}

void TTavrinMainForm::closeEvent(QCloseEvent *e)
{
  // The saving is already done, for instance after SessionEnding, so a further close is accepted
  // without questions.
  if (FFormCloseCalled) {
    e->accept();
    return;
  }
  if (!FActionDataModule->CommandAllowed(false)) {
    e->ignore();
    return;
  }
  // The questions below run an event loop of their own, in which the timers would go on firing, so
  // they stop first and start again if the user stays.
  FPendingJobTimer.stop();
  if (Hooks.SubmitTimer)
    Hooks.SubmitTimer(false);
  const bool server = Session().IsServerMode();
  bool handlersStopped = false;
  if (!server && FBrowserView) {
    try {
      FBrowserView->DisableMessageHandlers();
      handlersStopped = true;
    } catch (const std::exception &) {
      // handlersStopped stays false and they are not started again
    }
  }
  if (!CloseQuestions()) {
    // Only handlers that were really stopped are started again. The flag can be true only when the
    // frame exists, so the pointer needs no test here.
    if (handlersStopped)
      FBrowserView->EnableMessageHandlers();
    FPendingJobTimer.start();
    if (Hooks.SubmitTimer)
      Hooks.SubmitTimer(true);
    e->ignore();
    return;
  }
  Log(QStringLiteral("Should continue to close"), elInfo, true);
  CloseWork(FApplyPendingResult == mrYes);
  e->accept();
}

void TTavrinMainForm::SessionEnding()
{
  if (FFormCloseCalled)
    return;
  Log(QStringLiteral("Session ends: closing without questions"));
  FPendingJobTimer.stop();
  if (Hooks.SubmitTimer)
    Hooks.SubmitTimer(false);
  // There is nobody to ask at this point, so pending tag jobs are not applied.
  CloseWork(false);
}

// Does the saving of a close exactly once, for closeEvent and SessionEnding alike. Each group of
// steps catches its own errors, so a failed save does not keep the settings from being flushed or
// the window from closing.
void TTavrinMainForm::CloseWork(bool AApplyPending)
{
  const bool server = Session().IsServerMode();
  if (!server && FBrowserView)
    FBrowserView->StoreCurrentLSBSize();
  // From now on OnTavrinEvent and IdleTimerTimer return at once, which is why the progress texts
  // below are set directly and not sent as events.
  Session().SetClosing(true);
  // Programs listening from outside hear of the end before the player stops.
  if (!FFormCloseCalled)
    SendOutsideNotice(129);
  FTitleScrollTimer.stop();
  FIdleTimer.stop();
  FQuickGuideTimer.stop();
  if (FFormCloseCalled)
    return;
  // An exception skips the rest of this block only: if the play queue cannot be stored, the
  // placement is not written either, but everything after the block still runs.
  try {
    Log(QStringLiteral("Before TContentCacheManager.GetInstance.SaveToFile"));
    if (Hooks.SaveContentCache)
      Hooks.SaveContentCache();
    Log(QStringLiteral("After TContentCacheManager.GetInstance.SaveToFile"));
    Reg().SetKVXRunning(0);
    Log(QStringLiteral("MainFormClose"), elBegin);
    UpdateStatusBarItem(2, Misc(146, "Saving the play queue..."), 67);
    SavePlayQueue();
    UpdateStatusBarItem(2, QStringLiteral("Housekeeping Database"), -1);
    StorePlacement();
    Log(QStringLiteral("Registry"));
  } catch (const Exception &e) {
    Log(QStringLiteral("Close::Exception: ") + e.ClassName() + QLatin1Char(' ') + e.Message(), elError);
  } catch (const std::exception &e) {
    Log(QStringLiteral("Close::Exception: std::exception ") + QString::fromUtf8(e.what()), elError);
  }
  if (AApplyPending && Hooks.ApplyAllPendingJobs)
    Hooks.ApplyAllPendingJobs();
  // A list still being read ends here with its window, a child of this one: the cache outlives the application.
  TDataCacheManager::GetInstance().Shutdown();
  DeleteSessionFiles();
  Log(QStringLiteral("Cleaned up session files"));
  // The program may end without closing its connections: the next start finds the database as it is now.
  if (FDataModule)
    FDataModule->RememberSoundFile();
  try {
    // Comes after the setters above, so that the running mark and the placement are included in
    // what is written.
    TRegistryHives::Instance().Flush();
  } catch (const std::exception &e) {
    Log(QStringLiteral("Close::Exception: settings not saved: ") + QString::fromUtf8(e.what()), elError);
  }
  // Set last. It lets later closes through in closeEvent and makes SessionEnding return without
  // doing the work again.
  FFormCloseCalled = true;
  Log(QStringLiteral("MainFormClose"), elEnd);
}

// Does nothing when no play-queue module is set. Errors go up to the caller, and both callers
// catch and log them.
void TTavrinMainForm::SavePlayQueue()
{
  if (IPLSDataModule *queue = Glo()->PLSDM())
    queue->StoreNowPlayingPlayList();
}

void TTavrinMainForm::DeleteSessionFiles()
{
  const QString folder = Reg().PREFS_TempDirectory();
  // An empty path would make QDir mean the current directory, and files beginning with "~" would
  // be deleted there.
  if (folder.isEmpty())
    return;
  QDir dir(folder);
  // Takes only files directly in the folder, hidden ones included: "~mix.tmp" goes, "mix.tmp" and
  // all subfolders stay.
  for (const QString &name : dir.entryList({QStringLiteral("~*")}, QDir::Files | QDir::Hidden))
    dir.remove(name);
}

void TTavrinMainForm::UpdateStatusBarItem(int AIndex, const QString &AText, int AImageIndex)
{
  // An index that belongs to a button or the marquee, or to nothing, fails the cast and the call
  // is ignored.
  auto *label = qobject_cast<QLabel *>(StatusItem(AIndex));
  if (!label)
    return;
  label->setText(AText);
  label->setToolTip(AIndex == 1 ? QString() : AText);
  // A negative image index means no change: the label keeps the image it had.
  if (AImageIndex >= 0 && FResourceDataModule)
    label->setProperty("ImageIndex", AImageIndex);
  // Panel 5 sets its own look, whatever image was passed: bold with image 192 while it has text,
  // plain with -1 when it is empty.
  if (AIndex == 5) {
    QFont f = label->font();
    f.setBold(!AText.isEmpty());
    label->setFont(f);
    label->setProperty("ImageIndex", AText.isEmpty() ? -1 : 192);
  }
  FMainStatusBar->update();
}

// The listener's life is its subscription: it registers here and unregisters in its destructor
// under the same ID. The ID is made fresh for each object, so two forms would not remove each
// other's listener.
TTavrinMainForm::TLibraryChangeListener::TLibraryChangeListener(TTavrinMainForm *AForm)
    : FForm(AForm), FID(QUuid::createUuid().toString())
{
  BrowserEventManager().RegisterListener(this);
}

TTavrinMainForm::TLibraryChangeListener::~TLibraryChangeListener() { BrowserEventManager().UnregisterListener(FID); }

void TTavrinMainForm::TLibraryChangeListener::OnTavrinEvent(TTavrinEvent AEventType, const QVariant &, QObject *)
{
  switch (AEventType) {
  case dvgRefreshViewsFromThread: // an add or a synchronisation ended
  case dvgUpdateSummary:          // tracks or albums removed
  case dvgDeleteLibrary:
  case dvgDeleteVolume:
    FForm->UpdateGeneralStatusbar();
    break;
  default: break;
  }
}

void TTavrinMainForm::UpdateGeneralStatusbar()
{
  // Can be reached before the data module is made and after it is gone, through the callback given
  // to the global object.
  if (!FDataModule)
    return;
  int albums = 0, tracks = 0, artists = 0;
  // This call gives albums before tracks, while the text takes tracks first; the list passed to
  // FillTemplate follows the text.
  FDataModule->GetStatusbarDataEx(albums, tracks, artists);
  const TBrowserSubViews view = FBrowserView ? FBrowserView->ActiveSubView() : bsvUndefined;
  QString text = TTavrinTranslationEngine::GetInstance().ViewString(view == bsvAlbumBrowser ? 33 : 31);
  if (text.isEmpty())
    text = QStringLiteral("%d tracks, %d albums, %d artists");
  UpdateStatusBarItem(1, FillTemplate(text, {QString::number(tracks), QString::number(albums), QString::number(artists)}),
                      -1);
}

// Brings the browser frame to the front if another view is active, then triggers the frame's own
// action, so the switch takes the same path as a click by the user. With AOnlyIfNotSearch an
// already open search is left alone.
void TTavrinMainForm::SwitchToFrameView(const char *AFrameAction, bool AOnlyIfNotSearch)
{
  if (!FBrowserView)
    return;
  if (MainViewManager().ActiveViewName() != QLatin1String("TavrinBrowserViewFrame"))
    FBrowserViewAction->trigger();
  if (AOnlyIfNotSearch && FBrowserView->ActiveSubView() == bsvSimpleSearch)
    return;
  if (QAction *a = FBrowserView->FrameAction(QString::fromLatin1(AFrameAction)))
    a->trigger();
}

void TTavrinMainForm::ApplySettings()
{
  // Has to come first, since the tests below read the session and not the stored settings.
  Glo()->ApplySettingsToSession();
  // The Winamp general-purpose plug-ins (now-playing announcements, CD+G graphics) are Windows libraries, which this
  // program does not load: switched on, each is reported as not loaded.
  if (Session().EnableAMIP())
    AddToLog(QStringLiteral("Unable to load AMIP"), elError);
  if (Session().EnableCDG())
    AddToLog(QStringLiteral("Unable to load CDG"), elError);
  if (Reg().PREFS_PlayerScrollTitle())
    FTitleScrollTimer.start();
  else {
    FTitleScrollTimer.stop();
    // Scrolling leaves a shifted text in the title bar, so the title kept at the first activation
    // is put back. Before that activation there is none and the title is left alone.
    if (!FStoredAppTitle.isEmpty())
      setWindowTitle(FStoredAppTitle);
  }
  FShowHints = Reg().PREFS_ShowHintWindow();
  FShowPlayerHints = Reg().PREFS_PlayerShowHintWindow();
  ApplyTheme();
  TTavrinStyleManager::GetInstance()->UpdateSettings();
  if (FBrowserView)
    FBrowserView->UpdateSettingsForAllSubviews();
}

TPlayerModeSwitch &TTavrinMainForm::PlayerModeSwitch()
{
  // Made at the first request and kept. It holds references to this window and its panels, so it
  // must not be used after they are gone.
  if (!FPlayerMode)
    FPlayerMode = std::make_unique<TPlayerModeSwitch>(*this, *FClientContainerPanel, FMainStatusBar, *FPlayerBG);
  return *FPlayerMode;
}

void TTavrinMainForm::TitleScrollTimerTimer()
{
  const QString text = Session().ScrollingTitleText();
  // The default RemotePlayback has no player, so without a registered one the title is left as it
  // is. The same holds while no file is active or the session has no text to scroll.
  if (!RemotePlayback().HasPlayer() || RemotePlayback().ActiveFile().isEmpty() || text.isEmpty())
    return;
  const int pos = NextScrollingTitlePos(Session().ScrollingTitlePos(), int(text.size()));
  Session().SetScrollingTitlePos(pos);
  setWindowTitle(ScrollingTitle(text, pos));
}

void TTavrinMainForm::OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject)
{
  TTavrinSession &s = Session();
  // Once closing has begun, every event is dropped, so nothing rebuilds a view or writes a setting
  // during the saving.
  if (s.Closing())
    return;
  switch (AEventType) {
  case heMinimizeInternalPlayer:
    PlayerModeSwitch().EnterPlayerMode(Reg().PREFS_PlayerOnTop());
    break;
  case heMaximizeInternalPlayer:
    PlayerModeSwitch().LeavePlayerMode();
    break;
  case heViewFullscreen:
    PlayerModeSwitch().EnterFullscreen();
    break;
  case heViewNormal:
    PlayerModeSwitch().LeaveFullscreen();
    break;
  case heDatabaseChanged: {
    // The configured engine, whatever it is: a server database is reconnected as well as a file.
    if (FDataModule)
      FDataModule->ConnectDBE(QString());
    // Told only after the reconnect, so that the frame reads from the new database.
    if (FBrowserView)
      FBrowserView->DelegateEvent(AEventType, AValue, AObject);
    if (QWidget *db = StatusItem(9))
      db->setToolTip(TDatabaseConnection::GetDatabaseAsString());
    break;
  }
  case heUpdateStatusBar: {
    if (!s.AppLoaded())
      break;
    // The sender's update: the global object's record as the value, an object with the three properties, or a
    // map of them.
    if (AValue.metaType() == QMetaType::fromType<TStatusBarUpdater>()) {
      // The record doubles "&" against accelerators; a status label shows its text as it stands.
      const TStatusBarUpdater u = AValue.value<TStatusBarUpdater>();
      UpdateStatusBarItem(u.StatusbarIndex, QString(u.Text).replace(QStringLiteral("&&"), QStringLiteral("&")),
                          u.ImageIndex);
      break;
    }
    // An object, when there is one, wins over the value.
    const QVariantMap m = AObject ? QVariantMap{{QStringLiteral("StatusbarIndex"), AObject->property("StatusbarIndex")},
                                                {QStringLiteral("Text"), AObject->property("Text")},
                                                {QStringLiteral("ImageIndex"), AObject->property("ImageIndex")}}
                                  : AValue.toMap();
    UpdateStatusBarItem(m.value(QStringLiteral("StatusbarIndex")).toInt(), m.value(QStringLiteral("Text")).toString(),
                        m.value(QStringLiteral("ImageIndex"), -1).toInt());
    break;
  }
  case heNewQueryCreated:
    if (FBrowserView)
      FBrowserView->NewQueryCreated();
    break;
  case heChangeToAlbumBrowser: SwitchToFrameView("AlbumBrowserAction"); break;
  case heChangeToArtistBrowser: SwitchToFrameView("ArtistBrowserAction"); break;
  case heChangeToMusicLibrary: SwitchToFrameView("CustomBrowserViewAction"); break;
  case heChangeToSimpleSearch: SwitchToFrameView("SimpleSearchAction", true); break;
  case heChangeToPlaylistBrowser: SwitchToFrameView("PlaylistViewAction"); break;
  case heChangeToMIB:
    // Triggering runs the view's handlers before returning, so the mark is set just for that call.
    // Cleared straight after, it does not affect a later switch made by the user.
    s.SetMIBDontLoadStartPage(true);
    SwitchToFrameView("MIBViewAction");
    s.SetMIBDontLoadStartPage(false);
    break;
  case heShowInternalPlayer:
  case heHideInternalPlayer: {
    const bool show = AEventType == heShowInternalPlayer;
    // The band, the action's check mark and the stored setting are changed together, so the next
    // start shows the band as it was left.
    FPlayerBG->setVisible(show);
    FActionDataModule->InternalPlayerAction->setChecked(show);
    Reg().SetPREFS_PlayerVisible(show);
    break;
  }
  case heSettingsChanged: ApplySettings(); break;
  case heShowMIBStatusBar:
  case heShowStandardStatusBar: FMainStatusBar->show(); break;
  case heShowStatusbarMarquee:
    FMarqueeBar1->show();
    FMarqueeBar1->SetActive(true);
    UpdateStatusBarItem(2, AValue.toString().replace(QLatin1Char('&'), QStringLiteral("&&")), 213);
    break;
  case heHideStatusbarMarquee:
    FMarqueeBar1->SetActive(false);
    FMarqueeBar1->hide();
    UpdateStatusBarItem(2, QString(), -1);
    break;
  case heCOMPlayCD:
  case heCOMAddCDToDB:
  case heCOMRipAudioCD:
  case heCOMSyncDevice:
    AutoPlayRequest(AEventType, AValue.toString());
    break;
  case heSetMIBStatusbarText:
    UpdateStatusBarItem(2, AValue.toString().replace(QLatin1Char('&'), QStringLiteral("&&")), -1);
    break;
  case plNewPlaylistCreated:
  case plNewWebradioCreated:
  case plWebradioModified:
  case plWebradioDeleted:
  case plPlaylistUpdated:
  case plPlaylistModified:
  case plPlaylistDeleted:
  case plMetaDataReady:
  case spNewSmartPlaylist:
  case spUpdatedSmartPlaylist:
  case spDeletedSmartPlaylist:
    if (FBrowserView)
      FBrowserView->DelegateEvent(AEventType, AValue, AObject);
    break;
  case heFilesAdded: UpdateGeneralStatusbar(); break;
  case plgToggleVis: FVisualisation->Toggle(); break;
  case plgDisablePluginActions: FVisualisation->EnablePluginActions(false); break;
  case plgEnablePluginActions: FVisualisation->EnablePluginActions(true); break;
  case peProgressLostFocus: TNewProgressForm::ReinitProgress(); break;
  // No visualisation runs or lies undocked here: player mode's undocking and the floating window's layout have
  // nothing to act on (dvgForceUndockVIS, dvgResizeGenVIS).
  default: break;
  }
}

std::unique_ptr<TTavrinMainForm> CreateTavrinMainForm()
{
  try {
    return std::make_unique<TTavrinMainForm>();
  } catch (const ENoDatabaseReachable &) {
    // The constructor has already shown its message, so the program just ends with code 1. Other
    // exceptions pass on to the caller.
    std::exit(1);
  }
}

} // namespace tavrin
