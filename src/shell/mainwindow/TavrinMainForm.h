#pragma once

// The program's one main window and the spine of its start-up and shut-down: its constructor creates the data
// modules in a fixed order and connects the collection database; the first activation and a one-shot timer
// finish the start-up; idle timers save the play queue and synchronise the library; closing asks, saves and
// undoes it all. Parts of other subsystems that are not there yet are reached through hooks that stay empty.

#include "base/Exception.h"
#include "core/events/TavrinEventListener.h"
#include "shell/mainwindow/CrashHook.h"

#include <QDateTime>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QStatusBar;

namespace tavrin {

class TActionDataModule;
class TBackgroundCacheRunner;
class TPlayerModeSwitch;
class TMarqueeBar;
class TQWJGradientPanel;
class TResourceDataModule;
class TTavrinBrowserViewFrameBase;
class TTavrinDataModule;
class TTrayIcon;
class TVisualisationHost;
class TApplicationKeys;

// Raised by the constructor after it told the user that no database can be reached: the process ends with exit
// code 1 and nothing of the shut-down runs.
TAVRIN_EXCEPTION(ENoDatabaseReachable, Exception);

enum TContextBrowseMode { tcbmUndefined, tcbmArtists, tcbmGenre, tcbmRelYear };

// The window placement as stored: state (0 normal, 1 minimised, 2 maximised), left, top, width, height.
struct TWindowPlacement
{
  int State = 2;
  int Left = 0, Top = 0, Width = 0, Height = 0;
};
// Parses "state|left|top|width|height" against the desktop, each field with its default when not a number, and
// keeps the window on a screen of the given size.
TWindowPlacement ParseWindowOptions(const QString &AText, const QRect &ADesktop);

// Hooks to the parts of other subsystems that the main window drives; each stays empty until its subsystem
// plugs it in.
struct TMainFormHooks
{
  std::function<void()> AutoScanFolders;       // automatic library synchronisation
  std::function<int()> PendingTagJobCount;     // pending tag jobs waiting for their files
  std::function<void()> ApplyAllPendingJobs;   // runs them (only after the user said Yes)
  std::function<void()> PerformPendingJobs;    // the pending-job timer's step: the first job, once its file is free
  std::function<QString()> PendingJobHint;     // the "Apply Jobs" button's hint: the jobs that wait
  std::function<void()> SaveContentCache;      // content cache to its file
  std::function<void()> FirstActivation;       // the end of the first activation (the web service's start)
  // The Last.fm submission timer: on at the first activation, off when closing starts, on again when it is
  // cancelled.
  std::function<void(bool)> SubmitTimer;
};

class TTavrinMainForm : public QMainWindow, public ITavrinEventListener
{
public:
  using TClock = std::function<QDateTime()>;

  // Builds the window. Raises ENoDatabaseReachable (after the message) when no database can be connected.
  explicit TTavrinMainForm(QWidget *owner = nullptr, TClock AClock = {});
  ~TTavrinMainForm() override;

  QString ListenerUniqueID() const override { return FEventManagerClientID; }
  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject) override;

  // The first activation finishes the start-up; later activations do nothing.
  void FormActivate();
  void QuickGuideTimerTimer();
  // What an AutoPlay handler asked for: rip the disc, add or play the folder, synchronise the device.
  void AutoPlayRequest(TTavrinEvent AEvent, const QString &AName);
  // The taskbar title moves on by a character.
  void TitleScrollTimerTimer();
  // Player mode and full screen, made at first use.
  TPlayerModeSwitch &PlayerModeSwitch();
  void IdleTimerTimer();
  // The background cache thread: stopped and waited for before a job that needs the database for itself; after
  // such a pause the next idle time starts a new one.
  void PauseBackgroundCacheThread();
  void ResumeBackgroundCacheThread();
  TBackgroundCacheRunner *BackgroundCache() const { return FBackgroundCache.get(); }
  // The first pending tag job, once its file is free (not while a track changes, the session is busy or a tag
  // writer runs); the "Apply Jobs" button shows while jobs wait and writes them all when clicked.
  void PendingJobTimerTimer();
  void UpdateApplyJobsButton();
  void ApplyJobsButtonClick();
  // Restores and stores the placement (not in server mode).
  void RestorePlacement();
  void StorePlacement();
  // The close work without questions or guard, for the end of the session and termination signals: queue,
  // content cache, placement, last view, the running flag and session files are saved; pending tag jobs are not
  // applied.
  void SessionEnding();
  // The collection's totals (tracks, albums, artists) in status panel 1; after start-up and whenever the
  // collection's contents changed: files added, a synchronisation ended, tracks, albums, a collection or a volume
  // removed.
  void UpdateGeneralStatusbar();
  // The smallest size the window takes: small enough for a screen of 800 x 500 (1600 x 1000 at 200 %), and never
  // more than the screen's free area (ASpace), so that at a large scaling the window still fits and its panels
  // give way.
  static QSize MinimumSizeFor(const QSize &ASpace);

  // An exception the event loop caught: shown, reported, silenced, or a lost database server reconnected or
  // the program closed, as the crash hook decides. Raises nothing.
  void ExceptionNotify(const std::exception &AException);
  const TCrashHook &CrashHook() const { return FCrashHook; }

  TMainFormHooks Hooks;
  TActionDataModule *ActionDataModule() const { return FActionDataModule.get(); }
  TTavrinBrowserViewFrameBase *BrowserView() const { return FBrowserView; }
  TTavrinDataModule *DataModule() const { return FDataModule.get(); }
  QStatusBar *MainStatusBar() const { return FMainStatusBar; }
  QWidget *StatusItem(int AIndex) const;
  QWidget *ClientContainerPanel() const { return FClientContainerPanel; }
  TQWJGradientPanel *PlayerBGQWJGradientPanel() const { return FPlayerBG; }
  QAction *BrowserViewAction() const { return FBrowserViewAction; }
  TVisualisationHost *Visualisation() const { return FVisualisation; }
  QTimer &QuickGuideTimer() { return FQuickGuideTimer; }
  QTimer &IdleTimer() { return FIdleTimer; }
  QTimer &PendingJobTimer() { return FPendingJobTimer; }
  QTimer &TitleScrollThreadedTimer() { return FTitleScrollTimer; }
  int ApplyPendingResult() const { return FApplyPendingResult; }
  bool FormCloseCalled() const { return FFormCloseCalled; }
  TContextBrowseMode ContextBrowseMode() const { return FContextBrowseMode; }
  QDateTime LastActive() const { return FLastActive; }
  QDateTime LastActiveAP() const { return FLastActiveAP; }
  bool FirstTime() const { return FFirstTime; }

protected:
  void closeEvent(QCloseEvent *e) override;
  void showEvent(QShowEvent *e) override;
  void changeEvent(QEvent *e) override;
  // Tray icon and taskbar entry as the tray modes of the normal and the minimised window say.
  void ApplyTrayMode();
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void BuildStatusBar();
  void BrowserViewActionExecute();
  void ApplyTheme();
  void ApplySettings();
  void SwitchToFrameView(const char *AFrameAction, bool AOnlyIfNotSearch = false);
  void UpdateStatusBarItem(int AIndex, const QString &AText, int AImageIndex);
  bool CloseQuestions();
  void CloseWork(bool AApplyPending);
  void DeleteSessionFiles();
  // The play queue kept for the next run by the playlists' data module (none made: nothing to keep).
  static void SavePlayQueue();
  QDateTime Now() const { return FClock ? FClock() : QDateTime::currentDateTime(); }

  // Hears the browsers' events that tell the collection's contents changed, and renews the totals.
  class TLibraryChangeListener : public ITavrinEventListener
  {
  public:
    explicit TLibraryChangeListener(TTavrinMainForm *AForm);
    ~TLibraryChangeListener() override;
    QString ListenerUniqueID() const override { return FID; }
    void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject) override;

  private:
    TTavrinMainForm *FForm;
    QString FID;
  };

  TClock FClock;
  QString FEventManagerClientID;
  std::unique_ptr<TLibraryChangeListener> FLibraryChanges;
  bool FFirstTime = true;
  bool FInitingApplication = true;
  bool FQuickGuideTimerInited = false;
  bool FBetaMessageClosed = false;
  bool FFormCloseCalled = false;
  bool FSessionEnded = false;
  bool FChangingTrack = false;
  bool FShowHints = true, FShowPlayerHints = true;
  int FApplyPendingResult = 0;
  QDateTime FLastActive, FLastActiveAP;
  QString FStoredAppTitle;
  TContextBrowseMode FContextBrowseMode = tcbmGenre;

  std::unique_ptr<TResourceDataModule> FResourceDataModule;
  std::unique_ptr<TTavrinDataModule> FDataModule;
  TCrashHook FCrashHook;
  std::unique_ptr<TActionDataModule> FActionDataModule;
  std::unique_ptr<TBackgroundCacheRunner> FBackgroundCache;
  std::unique_ptr<TPlayerModeSwitch> FPlayerMode;
  QPointer<TTrayIcon> FTray;            // a child
  QPointer<TApplicationKeys> FAppKeys; // a child, filtering the application's events
  TTavrinBrowserViewFrameBase *FBrowserView = nullptr; // owned; freed in the destructor
  QWidget *FClientContainerPanel = nullptr;
  TQWJGradientPanel *FPlayerBG = nullptr;
  QWidget *FInternalPlayerEmbedPanel = nullptr;
  QStatusBar *FMainStatusBar = nullptr;
  std::vector<QWidget *> FStatusItems;
  QPushButton *FStatusBarButton = nullptr;
  QPushButton *FApplyJobsButton = nullptr;
  TMarqueeBar *FMarqueeBar1 = nullptr;
  QAction *FBrowserViewAction = nullptr;
  TVisualisationHost *FVisualisation = nullptr; // a child

  QTimer FQuickGuideTimer, FIdleTimer, FPendingJobTimer, FTitleScrollTimer, FTrayClickTimer, FPendingAPITimer;
};

// Makes the main window as the start-up does: after the message of a database that cannot be reached, the
// process ends with exit code 1.
std::unique_ptr<TTavrinMainForm> CreateTavrinMainForm();

} // namespace tavrin
