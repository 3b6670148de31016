/*
 * Starts the real main window inside a test program and checks what it leaves in the session, the
 * settings, the journal and its widgets. The fixture replaces the playlists' data module with one
 * that counts queue saves, and gives the window a clock that a test moves by hand, so timed work
 * is run by calling the timer handlers directly. Start-up ends some time after show(), so tests
 * that need a started window wait until FirstTime() turns false. Two cases run this same
 * executable again as a child process and read its result from files in a temporary folder.
 * Session flags, hooks and the service factory outlive a window, so what a test switches there can
 * reach the next one.
 */
#include "shell/commands/ActionDataModule.h"
#include "core/events/AutoPlayRequests.h"
#include "shell/commands/PartyModePasswordForm.h"
#include "shell/mainwindow/TavrinMainForm.h"
#include "shell/mainwindow/PlayerMode.h"
#include "shell/mainwindow/VisualisationHost.h"
#include "shell/mainwindow/BrowserViewFrame.h"
#include "shell/views/ViewManager.h"
#include "database/DatabaseConnection.h"
#include "core/global/Z9GlobalServices.h"
#include "database/TavrinDataModule.h"
#include "ui/controls/QWJGradientPanel.h"

#include "database/CorvalentiDbLib.h"
#include "platform_ado/AdoTestEngines.h"

#include "ShellFixture.h"
#include "shell/mainwindow/StartupInfoForm.h"
#include "ui/forms/MessageBoxesTesting.h"
#include "shell/commands/PartyModePasswordFormTesting.h"
#include "core/settings/PasswordProtectionTesting.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QProcess>
#include <QPushButton>
#include <QAction>
#include <QDir>
#include <QRegularExpression>
#include <QTest>

#include <csignal>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// The playlists' data module as the main window sees it, counting the times it is asked to keep the queue.
class TQueueSaveRecorder : public IPLSDataModule
{
public:
  // The counter is borrowed from whoever installed the factory and must outlive the recorder.
  explicit TQueueSaveRecorder(int *ASaves) : FSaves(ASaves) {}
  QString GetNextFilename() override { return QString(); }
  QString GetPreviousFilename() override { return QString(); }
  void StoreNowPlayingPlayList() override
  {
    // Counted before the throw, so a failed save counts as an attempt: IdleWorkByTheClock sees 7
    // after the failing save and 8 after the retry.
    ++*FSaves;
    if (Fails)
      throw Exception(QStringLiteral("No space left on device"));
  }
  // Static because the tests never hold the recorder itself, which is made through the factory. It
  // stays set until put back, and while it is set every save throws.
  static inline bool Fails = false;

private:
  int *FSaves;
};

// Makes the recorder when the main window has the global object make its data modules.
class TQueueSaveRecorderFactory : public TZ9GlobalServiceFactory
{
public:
  // The same counter goes to each recorder this factory makes, so the count runs on if the data
  // module is made anew.
  explicit TQueueSaveRecorderFactory(int *ASaves) : FSaves(ASaves) {}
  std::unique_ptr<IPLSDataModule> CreatePLSDataModule() override
  {
    return std::make_unique<TQueueSaveRecorder>(FSaves);
  }

private:
  int *FSaves;
};

// Fixture for tests with a window in this process. The window's clock and hook capture the
// fixture, so a window must not outlive its test; the tests keep it in a local variable for that.
class MainFormTest : public ShellTest
{
protected:
  void SetUp() override
  {
    ShellTest::SetUp();
    // A fixed start time makes every interval in the tests exact; it moves when a test assigns
    // FNow.
    FNow = QDateTime(QDate(2026, 12, 17), QTime(10, 0));
    // Has to be in place before Make(), because the window has its data modules made while it is
    // constructed.
    SetGlobalServiceFactory(std::make_unique<TQueueSaveRecorderFactory>(&Saves));
  }
  void TearDown() override
  {
    // The factory holds a pointer to Saves, a member of this object, so it is taken out before the
    // fixture goes.
    SetGlobalServiceFactory(nullptr);
    ShellTest::TearDown();
  }
  // Builds the window without showing it. The clock lambda reads FNow at every call, so a later
  // change of FNow is seen at once. The scan hook is set after the constructor has returned and
  // replaces the folder scan with a count.
  std::unique_ptr<TTavrinMainForm> Make()
  {
    auto form = std::make_unique<TTavrinMainForm>(nullptr, [this] { return FNow; });
    form->Hooks.AutoScanFolders = [this] { ++Scans; };
    return form;
  }
  // Reads the journal file afresh at each call, so two calls can be compared. Without a journal
  // the list is empty; a file that ends in a line break gives an empty last entry.
  static QStringList JournalLines()
  {
    if (!Journal())
      return {};
    return QString::fromUtf8(ReadAll(Journal()->FileName())).split(QLatin1Char('\n'));
  }
  // True when the texts appear in the journal in this order.
  static bool InOrder(const QStringList &lines, const QStringList &texts)
  {
    // One cursor walks forward through the lines and never goes back. Other lines may stand
    // between the matches, and a text matches anywhere within a line.
    int at = 0;
    for (const QString &t : texts) {
      while (at < lines.size() && !lines[at].contains(t))
        ++at;
      if (at == lines.size())
        return false;
      // A matched line is used up, so a text listed twice needs two lines: "MainFormConstructor"
      // at both ends of the start-up list must be found once before and once after the other
      // steps.
      ++at;
    }
    return true;
  }

  // The window's present time, read through the lambda given in Make().
  QDateTime FNow;
  // Queue saves and folder scans so far. They are never reset within a test, so expected values
  // are running totals.
  int Saves = 0, Scans = 0;
};

} // namespace

TEST_F(MainFormTest, FreshUserStartsInOrder)
{
  // The journal must exist before the window is made, or the constructor's lines would be lost.
  CreateJournal(true);
  auto form = Make();
  const QStringList lines = JournalLines();
  EXPECT_TRUE(InOrder(lines, {QStringLiteral("MainFormConstructor"), QStringLiteral("Create datamodules"),
                              QStringLiteral("Handle system images - done"), QStringLiteral("Will connect"),
                              QStringLiteral("Connected"), QStringLiteral("Glo.InitializeDB - OK"),
                              QStringLiteral("ActionDataModule"), QStringLiteral("WebServerDataModule"),
                              QStringLiteral("Register View Manager"), QStringLiteral("Exec browser View"),
                              QStringLiteral("Setup hotkeys"), QStringLiteral("MainFormConstructor")}))
      << lines.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(form->DataModule()->DBEConnection().Scalar(QStringLiteral("SELECT version FROM tblVersion")).toString(),
            QStringLiteral("2.44"));
  EXPECT_TRUE(form->DataModule()->DBEConnection().Params().File.endsWith(QStringLiteral("/default.db")));
  ASSERT_NE(form->BrowserView(), nullptr);
  EXPECT_EQ(MainViewManager().ActiveViewName(), QStringLiteral("TavrinBrowserViewFrame"));
  EXPECT_EQ(form->BrowserView()->parentWidget(), form->ClientContainerPanel());
  EXPECT_EQ(TActionDataModule::Instance(), form->ActionDataModule());
  // Construction alone does not count as loaded; the flag turns true with the first showing,
  // checked below. EventReactions relies on the same difference.
  EXPECT_FALSE(TTavrinSession::GetInstance()->AppLoaded());
  form->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return bool(!form->FirstTime()); }));
  EXPECT_TRUE(TTavrinSession::GetInstance()->AppLoaded());
  EXPECT_EQ(form->StatusItem(9)->toolTip(), TDatabaseConnection::GetDatabaseAsString());
  EXPECT_FALSE(form->StatusItem(9)->toolTip().isEmpty());
  // The running flag is 1 while the window is up and goes back to 0 when it closes or the session
  // ends.
  EXPECT_EQ(Glo()->Reg()->KVXRunning(), 1);
  EXPECT_TRUE(form->QuickGuideTimer().isActive());
  EXPECT_TRUE(form->PendingJobTimer().isActive());
  EXPECT_TRUE(form->isMaximized() || (form->windowState() & Qt::WindowMaximized)) << "no stored placement: maximised";
  // Calls the handler instead of waiting for its one-shot timer. Afterwards the idle timer has to
  // be running, as the last check shows.
  form->QuickGuideTimerTimer();
  // A fresh user has no tip that holds: no tips window opens.
  for (QWidget *w : QApplication::topLevelWidgets())
    EXPECT_FALSE(qobject_cast<TStartupInfoForm *>(w) && w->isVisible());
  EXPECT_TRUE(form->IdleTimer().isActive());
}

// At 200 % a 1600 x 1000 screen is 800 x 500: the window's least size fits well inside 960 x 540, and what it
// holds fits that size, so the status bar is seen whole at the bottom.
TEST_F(MainFormTest, AtItsLeastSizeTheWindowShowsItsStatusBarWhole)
{
  auto form = Make();
  form->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return bool(!form->FirstTime()); }));
  // A fresh user's window opens maximised, and a maximised window would not take the size set
  // below.
  form->showNormal();
  const QSize least = form->minimumSize();
  EXPECT_LT(least.width(), 800);
  EXPECT_LT(least.height(), 500);
  // The layout's own minimum must not exceed the window's set minimum, or the contents would be
  // cut off at the least size.
  EXPECT_LE(form->minimumSizeHint().width(), least.width());
  EXPECT_LE(form->minimumSizeHint().height(), least.height());
  form->resize(least);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->size() == least; }));
  // Lets pending layout work finish, so the status bar's geometry belongs to the new size.
  QApplication::processEvents();
  const QStatusBar *bar = form->MainStatusBar();
  ASSERT_TRUE(bar && bar->isVisible());
  EXPECT_GE(bar->height(), bar->sizeHint().height());
  EXPECT_LE(bar->geometry().bottom(), form->rect().bottom());
}

TEST_F(MainFormTest, ServerModeLeavesOutFrameAndPlayer)
{
  // Set before Make(), because the constructor already decides whether to build the browser frame.
  TTavrinSession::GetInstance()->SetIsServerMode(true);
  auto form = Make();
  EXPECT_EQ(form->BrowserView(), nullptr);
  EXPECT_TRUE(form->PlayerBGQWJGradientPanel()->isHidden());
  ASSERT_NE(form->ActionDataModule(), nullptr);
  EXPECT_NE(form->MainStatusBar(), nullptr);
  EXPECT_NE(Glo()->StatusBarRef(), nullptr);
  // Called directly, since the window is never shown in this test.
  form->FormActivate();
  EXPECT_FALSE(form->QuickGuideTimer().isActive()) << "no one-shot timer in server mode";
  // The session object outlives this window; left on, the flag would make later windows start
  // without a frame.
  TTavrinSession::GetInstance()->SetIsServerMode(false);
}

// The stored text is state|left|top|width|height, with state 2 for maximised and 0 for normal. A
// size is cut to what is left of the desktop after the position: at 10|10 a very large width
// becomes 1920 - 10 = 1910, and at top 10 a height of 5000 becomes 1080 - 10 = 1070. A left of
// 1920 is the first column outside the desktop and turns into 0.
TEST_F(MainFormTest, PlacementTable)
{
  const QRect desktop(0, 0, 1920, 1080);
  struct Row
  {
    const char *name;
    const char *text;
    int state, left, top, width, height;
  } rows[] = {
      {"empty: maximised over the desktop", "", 2, 0, 0, 1920, 1080},
      {"kept inside the screen", "0|-20|10|5000|5000", 0, 0, 10, 1920, 1070},
      {"as stored", "0|100|50|800|600", 0, 100, 50, 800, 600},
      {"left off the screen", "0|1920|5|800|600", 0, 0, 5, 800, 600},
      {"a negative width counts as very large", "0|10|10|-5|600", 0, 10, 10, 1910, 600},
      {"not a number takes the default", "x|y|z|w|v", 2, 0, 0, 1920, 1080},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    const TWindowPlacement p = ParseWindowOptions(QString::fromLatin1(r.text), desktop);
    EXPECT_EQ(p.State, r.state);
    EXPECT_EQ(p.Left, r.left);
    EXPECT_EQ(p.Top, r.top);
    EXPECT_EQ(p.Width, r.width);
    EXPECT_EQ(p.Height, r.height);
  }
}

TEST_F(MainFormTest, CloseAndRestartRestoreTheWindow)
{
  // Declared outside the block because it is compared after the window has been destroyed.
  QRect placed;
  {
    auto form = Make();
    form->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(!form->FirstTime()); }));
    // Leaves the maximised state first, so that the geometry holds and the stored text begins with
    // state 0.
    form->setWindowState(Qt::WindowNoState);
    form->setGeometry(40, 30, 900, 700);
    // Reads the geometry back instead of trusting the numbers asked for, as the window may have
    // been adjusted on the way.
    placed = form->geometry();
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(form->FormCloseCalled());
  }
  EXPECT_EQ(Saves, 1) << "the play queue is stored at closing";
  EXPECT_EQ(Glo()->Reg()->KVXRunning(), 0);
  EXPECT_EQ(Glo()->Reg()->PREFS_WindowOptions(),
            QStringLiteral("0|%1|%2|%3|%4").arg(placed.left()).arg(placed.top()).arg(placed.width()).arg(placed.height()));
  // The first window is gone by now, so the second one can learn its placement from the stored
  // settings alone.
  Restart();
  auto again = Make();
  again->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return bool(!again->FirstTime()); }));
  // The offscreen screen is small: the window comes back as the stored text restores on it.
  const TWindowPlacement p = ParseWindowOptions(Glo()->Reg()->PREFS_WindowOptions(), again->screen()->availableGeometry());
  EXPECT_EQ(p.State, 0);
  EXPECT_FALSE(again->isMaximized());
  // The stored size is first cut to the screen, then raised to the window's minimum. On a screen
  // 800 wide, left 40 and width 900 give 760, and a larger minimum width would win over that.
  EXPECT_EQ(again->size(), QSize(std::max(p.Width, again->minimumWidth()), std::max(p.Height, again->minimumHeight())));
}

// One window is asked to close three times, and each attempt starts from what the one before left.
// An entry in Answers is the button pressed and whether the tick box was set; Messages collects
// the questions asked.
TEST_F(MainFormTest, CloseQuestions)
{
  auto form = Make();
  // The Last.fm submission timer's switching, each with the number of questions asked so far.
  QStringList submitTimer;
  form->Hooks.SubmitTimer = [&](bool AOn) {
    // Joins the switch and the question count, which gives the order of the two: "off0" is off
    // before any question, "on1" is on again after one.
    submitTimer << (AOn ? QStringLiteral("on") : QStringLiteral("off")) + QString::number(Messages.size());
  };
  EXPECT_TRUE(submitTimer.isEmpty()) << "not before the window is first activated";
  form->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return bool(!form->FirstTime()); }));
  EXPECT_EQ(submitTimer, QStringList{QStringLiteral("on0")});
  form->FormActivate();
  EXPECT_EQ(submitTimer.size(), 1) << "a later activation leaves it";
  // No: the window stays and its timers run again.
  Answers = {{mrNo, true}};
  // The tick given with this No is not kept: the next close asks the confirmation again, which is
  // why two questions are counted there.
  EXPECT_FALSE(form->close());
  EXPECT_TRUE(form->PendingJobTimer().isActive());
  EXPECT_EQ(submitTimer, (QStringList{QStringLiteral("on0"), QStringLiteral("off0"), QStringLiteral("on1")}))
      << "off before the close is asked about, on again when it is cancelled";
  EXPECT_EQ(Saves, 0);
  EXPECT_FALSE(TTavrinSession::GetInstance()->Closing());
  // Pending tag jobs and Cancel: still open, the answer kept.
  int applied = 0;
  // A count above zero is what brings up the second question, about the waiting jobs.
  form->Hooks.PendingTagJobCount = [] { return 2; };
  form->Hooks.ApplyAllPendingJobs = [&] { ++applied; };
  Messages.clear();
  Answers = {{mrYes, true}, {mrCancel, false}};
  EXPECT_FALSE(form->close());
  EXPECT_EQ(form->ApplyPendingResult(), int(mrCancel));
  EXPECT_EQ(Messages.size(), 2);
  // The confirmation was answered Yes with the tick: it is not asked again; No to the jobs drops them.
  Messages.clear();
  Answers = {{mrNo, false}};
  // Messages was emptied too, so the count in the recorded text starts from 0 again and "off0"
  // once more means before the question.
  submitTimer.clear();
  EXPECT_TRUE(form->close());
  EXPECT_EQ(Messages.size(), 1) << "only the pending-jobs question";
  EXPECT_EQ(applied, 0) << "jobs answered No are not applied";
  EXPECT_EQ(submitTimer, QStringList{QStringLiteral("off0")}) << "off for good";
}

// Calls the timer handler by hand while hooks stand in for the tag jobs. The button follows the
// job count: hidden at 0, shown with the hint as its tool tip at 1, hidden again once the jobs are
// applied.
TEST_F(MainFormTest, PendingJobTimerRunsJobsOnlyWhenIdleAndApplyJobsWritesThemAll)
{
  auto form = Make();
  // The hooks capture these by reference. Applying sets count to 0, as writing the jobs would, and
  // that lets the button disappear after the click.
  int performed = 0, applied = 0, count = 0;
  form->Hooks.PerformPendingJobs = [&] { ++performed; };
  form->Hooks.ApplyAllPendingJobs = [&] { ++applied; count = 0; };
  form->Hooks.PendingTagJobCount = [&] { return count; };
  form->Hooks.PendingJobHint = [] { return QStringLiteral("1 job waits"); };
  // Found by its object name, so renaming the button in the window makes the next check fail.
  auto *button = form->findChild<QPushButton *>(QStringLiteral("ApplyJobsButton"));
  ASSERT_TRUE(button);
  TTavrinSession *session = TTavrinSession::GetInstance();
  // A busy session or a running tag writer leaves the jobs for a later tick.
  session->SetBusy(true);
  form->PendingJobTimerTimer();
  // The busy flag is cleared before the tag writer's flag is set, so each of the two is shown to
  // hold the jobs back by itself.
  session->SetBusy(false);
  session->SetTagThreadRunning(true);
  form->PendingJobTimerTimer();
  session->SetTagThreadRunning(false);
  EXPECT_EQ(performed, 0);
  EXPECT_TRUE(button->isHidden());
  count = 1;
  form->PendingJobTimerTimer();
  EXPECT_EQ(performed, 1);
  EXPECT_FALSE(button->isHidden());
  EXPECT_EQ(button->toolTip(), QStringLiteral("1 job waits"));
  // Goes through the button's own connection, which shows that it is wired to the apply hook and
  // that the button is updated afterwards without waiting for a tick.
  button->click();
  EXPECT_EQ(applied, 1);
  EXPECT_TRUE(button->isHidden());
  EXPECT_TRUE(form->PendingJobTimer().isActive());
}

TEST_F(MainFormTest, PartyModeRefusesClose)
{
  auto form = Make();
  form->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return bool(!form->FirstTime()); }));
  TTavrinSession::GetInstance()->SetPartyModeActive(true);
  int asked = 0;
  // Stands in for running the password dialog and answers as if it had been cancelled, so nothing
  // blocks waiting for input.
  SetPartyModePasswordExecHook([&](TPartyModePasswordForm *) {
    ++asked;
    return int(QDialog::Rejected);
  });
  EXPECT_FALSE(form->close());
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(Messages.isEmpty()) << "no question before the guard";
  EXPECT_TRUE(form->PendingJobTimer().isActive());
  // The hook refers to the local counter and must be removed before the test returns.
  SetPartyModePasswordExecHook({});
  TTavrinSession::GetInstance()->SetPartyModeActive(false);
}

TEST_F(MainFormTest, IdleWorkByTheClock)
{
  auto form = Make();
  TTavrinSession *s = TTavrinSession::GetInstance();
  // With the interval at 30 minutes, a scan needs 30 minutes since the last scan and also 30 since
  // the last user input, as the steps below show.
  s->SetUseAutoSynchronization(true);
  s->SetAutoSynchronizationInterval(30);
  form->IdleTimerTimer();
  EXPECT_EQ(Saves + Scans, 0) << "nothing before the one-shot tick";
  // The steps count their minutes from here, the moment of the one-shot tick, and not from one
  // another.
  const QDateTime t0 = FNow;
  form->QuickGuideTimerTimer();
  // Saves and scans are running totals. Input at minute 20 holds back the scan at 31, only 11
  // minutes later; at 56 the input is 36 minutes old and the scan runs. At 80 that scan is 24
  // minutes old, too recent; at 87 it is 31 minutes old and the next one runs. The save that the
  // busy tick at 55 skips is made at 56.
  struct Step
  {
    const char *name;
    int minutes;
    bool input, busy;
    int saves, scans;
  } steps[] = {
      {"4 minutes: nothing", 4, false, false, 0, 0},
      {"6 minutes: the queue is saved", 6, false, false, 1, 0},
      {"20 minutes: the user types; saved again", 20, true, false, 2, 0},
      {"31 minutes: 30 after the start but not after the input", 31, false, false, 3, 0},
      {"busy: nothing at all", 55, false, true, 3, 0},
      {"56 minutes, 36 after the input: the scan", 56, false, false, 4, 1},
      {"80 minutes: the next scan waits for another 30 minutes", 80, false, false, 5, 1},
      {"87 minutes: due again", 87, false, false, 6, 2},
  };
  for (const Step &st : steps) {
    SCOPED_TRACE(st.name);
    // The clock moves before the key is sent, so the input is stamped with this step's time.
    FNow = t0.addSecs(st.minutes * 60);
    if (st.input) {
      QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
      // The key goes to a child panel and not to the window, so input given to a child has to
      // count as activity too.
      QApplication::sendEvent(form->ClientContainerPanel(), &key);
    }
    s->SetBusy(st.busy);
    form->IdleTimerTimer();
    EXPECT_EQ(Saves, st.saves);
    EXPECT_EQ(Scans, st.scans);
  }
  s->SetBusy(false);
  s->SetUseAutoSynchronization(false);

  // A queue that cannot be written is told in the journal; the next idle save tries again.
  CreateJournal(false);
  TQueueSaveRecorder::Fails = true;
  // Ten minutes is past the saving interval, which the first steps place above 4 and at most 6
  // minutes.
  FNow = FNow.addSecs(10 * 60);
  // The recorder's exception must be caught inside the handler; it goes to the journal and does
  // not leave the timer call.
  EXPECT_NO_THROW(form->IdleTimerTimer());
  TQueueSaveRecorder::Fails = false;
  // 6 from the steps plus the failed attempt.
  EXPECT_EQ(Saves, 7);
  EXPECT_TRUE(JournalLines().join(QLatin1Char('\n')).contains(QStringLiteral("The play queue was not saved: No space left")));
  FNow = FNow.addSecs(10 * 60);
  form->IdleTimerTimer();
  EXPECT_EQ(Saves, 8);
}

TEST_F(MainFormTest, EventReactions)
{
  auto form = Make();
  auto *status = qobject_cast<QLabel *>(form->StatusItem(2));
  ASSERT_NE(status, nullptr);
  // The index in the event picks the panel: 2 is the label fetched above with StatusItem(2).
  const QVariantMap update{{QStringLiteral("StatusbarIndex"), 2}, {QStringLiteral("Text"), QStringLiteral("Hello")},
                           {QStringLiteral("ImageIndex"), 3}};
  ApplicationEventManager().CastNotification(heUpdateStatusBar, update);
  EXPECT_TRUE(status->text().isEmpty()) << "nothing before the program is loaded";
  form->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return bool(!form->FirstTime()); }));
  // The same event as before, so the different result can come only from the window having
  // started.
  ApplicationEventManager().CastNotification(heUpdateStatusBar, update);
  EXPECT_EQ(status->text(), QStringLiteral("Hello"));
  EXPECT_EQ(status->toolTip(), QStringLiteral("Hello"));

  // A view event embeds the frame first, then runs the frame's command.
  QWidget other;
  // Puts another view in front first; otherwise the browser frame would be active already and the
  // check would prove nothing.
  MainViewManager().RegisterView(&other, QStringLiteral("Other"), vmtMainView);
  MainViewManager().EmbedInto(QStringLiteral("Other"));
  ApplicationEventManager().CastNotification(heChangeToAlbumBrowser);
  EXPECT_EQ(MainViewManager().ActiveViewName(), QStringLiteral("TavrinBrowserViewFrame"));
  EXPECT_EQ(form->BrowserView()->ActiveSubView(), bsvAlbumBrowser);
  // The view manager was given a pointer to a local widget, so the view is taken out before that
  // widget goes out of scope.
  MainViewManager().UnregisterView(QStringLiteral("Other"));

  ApplicationEventManager().CastNotification(heHideInternalPlayer);
  EXPECT_TRUE(form->PlayerBGQWJGradientPanel()->isHidden());
  // Hiding the player is written to the settings as well as shown on screen.
  EXPECT_FALSE(Glo()->Reg()->PREFS_PlayerVisible());
  // While closing every event is ignored.
  TTavrinSession::GetInstance()->SetClosing(true);
  ApplicationEventManager().CastNotification(heShowInternalPlayer);
  EXPECT_TRUE(form->PlayerBGQWJGradientPanel()->isHidden());
  TTavrinSession::GetInstance()->SetClosing(false);
  // Sends the refused event again with the closing flag off, which shows that the flag was what
  // held it back.
  ApplicationEventManager().CastNotification(heShowInternalPlayer);
  EXPECT_FALSE(form->PlayerBGQWJGradientPanel()->isHidden());
  EXPECT_TRUE(form->ActionDataModule()->InternalPlayerAction->isChecked());
}

// AutoPlay: a device request stored during start-up is replayed once the window has started, and synchronises;
// a disc to rip is handed to the ripper as its drive.
TEST_F(MainFormTest, AutoPlayRequestsRunTheirCommands)
{
  TTavrinSession &session = *TTavrinSession::GetInstance();
  // While the session is not loaded, a dropped request is kept and AutoPlayDrop returns false.
  session.SetAppLoaded(false);
  EXPECT_FALSE(AutoPlayDrop(ahSync, {QStringLiteral("/media/u/PLAYER")}));
  auto form = Make();
  QStringList ran;
  for (const char *name : {"CDRipAction", "DeviceSyncAction"}) {
    QAction *action = form->ActionDataModule()->FindAction(QLatin1String(name));
    ASSERT_NE(action, nullptr) << name;
    // Drops the action's real handlers, so triggering it is recorded below and no ripping or
    // synchronising begins.
    action->disconnect();
    QObject::connect(action, &QAction::triggered, [&ran, name] {
      // Records the stored drive next to the command. A synchronisation has none, so its entry
      // ends in a blank: "DeviceSyncAction ".
      ran << QStringLiteral("%1 %2").arg(QLatin1String(name), TTavrinSession::GetInstance()->StoredRipCDDrive());
    });
  }
  form->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !ran.isEmpty(); }, 20000));
  EXPECT_EQ(ran, QStringList{"DeviceSyncAction "});
  // The stored request is cleared once it has run, so it is not replayed a second time.
  EXPECT_FALSE(session.COMEnqueuedSyncDevice());
  ran.clear();
  ApplicationEventManager().CastNotification(heCOMRipAudioCD, QStringLiteral("cdda://sr0"));
  EXPECT_EQ(ran, QStringList{"CDRipAction /dev/sr0"});
  session.SetStoredRipCDDrive(QString());
}

// The Winamp general-purpose plug-ins are never loaded: switched on (their file present, their setting set), each
// says so in the journal whenever the settings apply; switched off, nothing.
TEST_F(MainFormTest, GeneralPurposePluginsAreReportedAsNotLoaded)
{
  auto form = Make();
  form->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return bool(!form->FirstTime()); }));
  const QString plugins = TZ9Global::WAPluginsPath();
  QDir().mkpath(plugins);
  // The files hold two bytes and no real library; being there is enough for the plug-in to be
  // reported.
  for (const char *name : {"gen_irc.dll", "gen_cdg.dll"})
    WriteAll(plugins + QLatin1String(name), "MZ");
  CreateJournal(false);
  const auto lines = [] {
    return int(JournalLines().filter(QRegularExpression(QStringLiteral("Unable to load (AMIP|CDG)"))).size());
  };
  // Earlier lines are subtracted, so the cases count reports made from here on.
  const int before = lines();
  // Lines is a running total: one plug-in on adds 1, both on add 2 and make 3, none adds nothing,
  // and the second one alone brings it to 4. Switching a plug-in off takes no line back.
  const struct
  {
    bool AMIP, CDG;
    int Lines;
  } cases[] = {{true, false, 1}, {true, true, 3}, {false, false, 3}, {false, true, 4}};
  for (const auto &c : cases) {
    Glo()->Reg()->SetUseAMIP(c.AMIP);
    Glo()->Reg()->SetUseCDGPlugin(c.CDG);
    ApplicationEventManager().CastNotification(heSettingsChanged);
    EXPECT_EQ(lines() - before, c.Lines) << c.AMIP << c.CDG;
  }
  Glo()->Reg()->SetUseAMIP(false);
  Glo()->Reg()->SetUseCDGPlugin(false);
  for (const char *name : {"gen_irc.dll", "gen_cdg.dll"})
    QFile::remove(plugins + QLatin1String(name));
}

// The visualisation commands without plug-ins to host: nothing starts, the plug-ins' submenu is empty and hidden,
// configuring is off; the docking commands flip each other and the setting; player mode's undocking and the
// floating window's layout do nothing. The main menu's "Visualisations" shows the same items.
TEST_F(MainFormTest, VisualisationCommandsWithoutPlugins)
{
  TTavrinSession &s = *TTavrinSession::GetInstance();
  // Starts from undocked, so the docking rows below have something to change.
  Glo()->Reg()->SetPREFS_VisDockInRSB(false);
  auto form = Make();
  // Refers into the form and must not be used after form.reset() further down; the later checks
  // fetch the host again.
  TVisualisationHost &vis = *form->Visualisation();
  EXPECT_TRUE(vis.PluginsMenu()->actions().isEmpty());
  EXPECT_FALSE(vis.PluginsMenu()->menuAction()->isVisible());
  EXPECT_FALSE(vis.ConfigAction()->isEnabled());
  // Wraps an event in a callable, so that events and menu actions can stand in the same table.
  const auto cast = [](TTavrinEvent AEvent) {
    return [AEvent] { ApplicationEventManager().CastNotification(AEvent, QString()); };
  };
  // Every row starts from the state the row before left, so their order matters: the docking row
  // makes Docked true, and it stays so until the undocking at the end.
  const struct
  {
    const char *Name;
    std::function<void()> Do;
    bool Docked, ToggleEnabled;
  } cases[] = {
      {"the toggle finds no plug-in", cast(plgToggleVis), false, true},
      {"Start/Stop Visualisations", [&] { vis.ToggleAction()->trigger(); }, false, true},
      {"Stop Visualization Plug-in", [&] { vis.StopAction()->trigger(); }, false, true},
      {"Dock Visualisation", [&] { vis.DockInRSBAction()->trigger(); }, true, true},
      {"player mode's undocking does nothing", cast(dvgForceUndockVIS), true, true},
      {"the floating window's layout does nothing", cast(dvgResizeGenVIS), true, true},
      {"the commands off", cast(plgDisablePluginActions), true, false},
      {"and back", cast(plgEnablePluginActions), true, true},
      {"Undock Visualisation", [&] { vis.DockInGenAction()->trigger(); }, false, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    c.Do();
    EXPECT_FALSE(s.VISRunning());
    EXPECT_EQ(Glo()->Reg()->PREFS_VisDockInRSB(), c.Docked);
    EXPECT_EQ(s.VISEmbedInRSB(), c.Docked);
    EXPECT_EQ(vis.ToggleAction()->isEnabled(), c.ToggleEnabled);
    // Of the two docking commands, the one that would change something is enabled. While commands
    // are off both are disabled, whatever the docking is.
    EXPECT_EQ(vis.DockInRSBAction()->isEnabled(), c.ToggleEnabled && !c.Docked);
    EXPECT_EQ(vis.DockInGenAction()->isEnabled(), c.ToggleEnabled && c.Docked);
    EXPECT_TRUE(vis.PluginsMenu()->actions().isEmpty());
  }
  // The next start reads where the visualisation docks.
  vis.DockInRSBAction()->trigger();
  form.reset();
  // Cleared by hand so that the true value found after the next start can come only from the
  // stored setting.
  s.SetVISEmbedInRSB(false);
  form = Make();
  EXPECT_TRUE(s.VISEmbedInRSB());
  EXPECT_FALSE(form->Visualisation()->DockInRSBAction()->isEnabled());
  Glo()->Reg()->SetPREFS_VisDockInRSB(false);

  QMenu shown;
  const TBrowserMenuFiller filler = BrowserMenuFiller(QStringLiteral("VisPluginsTBXSubmenuItem"));
  ASSERT_TRUE(bool(filler));
  // Filled twice on purpose: the filler must not add the items again when the menu is reopened.
  filler(shown);
  filler(shown);
  // Compares action pointers, so both menus share the same actions and their enabled state, not
  // copies.
  EXPECT_EQ(shown.actions(), form->Visualisation()->Menu()->actions()) << "once, however often it opens";
}

TEST(PlayerModeTest, ScrollingTitleAndPlayerPlace)
{
  // Ten characters at position 3: characters 3 to 10, then 1 to 10 again (18 in all).
  EXPECT_EQ(ScrollingTitle(QStringLiteral("ABCDEFGHIJ"), 3), QStringLiteral("CDEFGHIJABCDEFGHIJ"));
  const QString longText = QStringLiteral(" *** Artist - A Rather Long Title Here");
  // Positions count from 1 and the window is 25 characters wide, so position 1 shows the first 25
  // of the 38 characters.
  EXPECT_EQ(ScrollingTitle(longText, 1), longText.left(25));
  // From position 20 there are 19 characters left. The start of the text follows with 20 - 38 + 25
  // = 7 more, " *** Ar", 26 in all.
  EXPECT_EQ(ScrollingTitle(longText, 20), longText.mid(19) + longText.left(20 - int(longText.size()) + 25));
  EXPECT_EQ(NextScrollingTitlePos(0, 10), 1);
  EXPECT_EQ(NextScrollingTitlePos(8, 10), 9);
  // For a text of length 10 the position wraps after 9, so it runs from 1 to 9; 0 is just the
  // value before the first step.
  EXPECT_EQ(NextScrollingTitlePos(9, 10), 1);

  const QRect desktop(0, 0, 1280, 800);
  struct Case
  {
    const char *Stored;
    QRect Expected;
  };
  const Case cases[] = {
      {"-100|20|800|68", {0, 20, 800, 68}},      // a left off the screen opens at 0
      {"1000|900|800|68", {480, 750, 800, 68}},  // kept on the desktop: the width, and 50 pixels of height
      {"", {0, 0, 790, 68}},                     // nothing stored: 460 wide, at least the minimum
      {"12|34|900|40", {12, 34, 900, 68}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Stored);
    // The stored text here is left|top|width|height, without a state. The last two arguments are
    // the player's height and least width: the height is 68 whatever was stored, and the default
    // width of 460 is raised to 790. With 800 wide on a desktop of 1280, left 1000 moves back to
    // 480, and top 900 moves up to 800 - 50 = 750.
    EXPECT_EQ(PlayerModeGeometry(QString::fromLatin1(c.Stored), desktop, 68, 790), c.Expected);
  }
}

TEST_F(MainFormTest, PlayerModeShowsOnlyThePanelAndComesBack)
{
  auto form = Make();
  form->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return bool(!form->FirstTime()); }));
  // The left lies off the screen, and the width of 820 can be recognised in the window's geometry
  // afterwards.
  Glo()->Reg()->SetPREFS_PlayerPosition(QStringLiteral("-100|30|820|68"));
  const QRect before = form->geometry();
  ApplicationEventManager().CastNotification(heMinimizeInternalPlayer);
  EXPECT_TRUE(Glo()->Session()->MiniMode());
  EXPECT_TRUE(form->ClientContainerPanel()->isHidden());
  EXPECT_TRUE(form->MainStatusBar()->isHidden());
  EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
  // Equal limits fix the height, so in player mode the window can change its width but not its
  // height.
  EXPECT_EQ(form->maximumHeight(), form->minimumHeight());
  EXPECT_EQ(form->geometry().width(), 820);
  ApplicationEventManager().CastNotification(heMaximizeInternalPlayer);
  EXPECT_FALSE(Glo()->Session()->MiniMode());
  EXPECT_FALSE(form->ClientContainerPanel()->isHidden());
  EXPECT_FALSE(form->windowFlags() & Qt::FramelessWindowHint);
  // Leaving player mode has to lift the fixed height and bring back the one from before.
  EXPECT_EQ(form->height(), before.height());
  // Where the player stood is kept for the next time.
  EXPECT_TRUE(Glo()->Reg()->PREFS_PlayerPosition().endsWith(QStringLiteral("|820|68")))
      << Glo()->Reg()->PREFS_PlayerPosition().toStdString();

  ApplicationEventManager().CastNotification(heViewFullscreen);
  EXPECT_TRUE(Glo()->Session()->InFullscreen());
  EXPECT_TRUE(form->windowState() & Qt::WindowFullScreen);
  ApplicationEventManager().CastNotification(heViewNormal);
  EXPECT_FALSE(Glo()->Session()->InFullscreen());
  EXPECT_FALSE(form->windowState() & Qt::WindowFullScreen);
}

// The child of TerminationSavesWithoutQuestions: starts the window in the folders it is given and runs until a
// signal ends it.
TEST(MainFormSignalChild, RunUntilTerminated)
{
  // The parent passes its temporary folder in this variable. In an ordinary run it is empty and
  // the test skips itself.
  const QString dir = qEnvironmentVariable("TAVRIN_TEST_SIGNAL_CHILD");
  if (dir.isEmpty())
    GTEST_SKIP() << "run as a child process by MainFormTest.TerminationSavesWithoutQuestions";
  // Moves the settings and data below the parent's folder before anything is loaded, so the parent
  // can read them afterwards and the user's own are not touched.
  for (const char *var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "TAVRIN_MACHINE_DIR"})
    qputenv(var, QFile::encodeName(dir + QLatin1Char('/') + QLatin1String(var)));
  SetSecretServiceAllowed(false);
  TRegistryHives::Instance().Reload();
  ShellTest::Start();
  // Answers No to whatever is asked. A confirmation at termination would therefore keep the window
  // open, and the parent would run out of time waiting.
  SetMessageInterceptor([](const TMessageRequest &) { return TMessageAnswer{mrNo, false}; });
  SetBrowserViewFrameFactory(std::make_unique<TTavrinBrowserViewFrameFactory>());
  int saves = 0;
  SetGlobalServiceFactory(std::make_unique<TQueueSaveRecorderFactory>(&saves));
  TTavrinMainForm form;
  form.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return bool(!form.FirstTime()); }));
  form.setWindowState(Qt::WindowNoState);
  form.setGeometry(20, 30, 870, 670);
  // Tells the parent that the window has started and is placed. Written any earlier, the signal
  // could arrive while start-up is still going on.
  WriteAll(dir + QStringLiteral("/ready"), "1");
  // Returns when the signal has made the application quit; the number of saves is written after
  // that.
  QCoreApplication::exec();
  WriteAll(dir + QStringLiteral("/saves"), QByteArray::number(saves));
  // Ends at once, without running destructors. What the parent finds was therefore stored while
  // handling the signal, not while tearing the window down.
  std::_Exit(0);
}

TEST_F(MainFormTest, TerminationSavesWithoutQuestions)
{
  const QString dir = MakeTempDir();
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("TAVRIN_TEST_SIGNAL_CHILD"), dir);
  child.setProcessEnvironment(env);
  // Runs this same executable with a filter that leaves the child test alone; the variable set
  // above keeps it from skipping.
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=MainFormSignalChild.*")});
  ASSERT_TRUE(child.waitForStarted());
  // A signal sent before this file appears could hit a half-started window. If the child fails
  // earlier, its error output is shown here.
  ASSERT_TRUE(WaitForFile(dir + QStringLiteral("/ready"))) << child.readAllStandardError().toStdString();
  ::kill(pid_t(child.processId()), SIGTERM);
  ASSERT_TRUE(child.waitForFinished(20000));
  EXPECT_EQ(child.exitCode(), 0);
  EXPECT_EQ(ReadAll(dir + QStringLiteral("/saves")), QByteArray("1")) << "the play queue was saved";
  // Read what the child left, as the next start would.
  Stop();
  // Points this process at the child's folders. The reload and Start() below have to come after
  // this, or they would read the folders used before.
  for (const char *var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "TAVRIN_MACHINE_DIR"})
    qputenv(var, QFile::encodeName(dir + QLatin1Char('/') + QLatin1String(var)));
  TRegistryHives::Instance().Reload();
  Start();
  EXPECT_EQ(Glo()->Reg()->KVXRunning(), 0) << "the running flag is cleared";
  EXPECT_TRUE(Glo()->Reg()->PREFS_WindowOptions().startsWith(QStringLiteral("0|"))) << "the placement is stored";
}

// Settings on the test MariaDB server: the window connects there, and a database change reconnects to the
// configured server rather than to the file database.
TEST_F(MainFormTest, MariaDbSettingsAndDatabaseChange)
{
  if (!HaveTestMariaDb())
    GTEST_SKIP() << "no MariaDB server: TAVRIN_TEST_MYSQL_HOST and _PORT are not set";
  TTestDatabase db(TTestEngine::MariaDb);
  const TAdoConnectParams server = db.Params();
  // The window gets a database of its own beside the one TTestDatabase made, so it starts on an
  // empty one.
  const QString name = server.Database + QStringLiteral("_m");
  ASSERT_TRUE(TCorvalentiDbLib::CreateMYSQLDatabase(name, server.Host, server.User, server.Password.Reveal(), server.Port));
  TRegTavrinDatabaseSettings &settings = DatabaseSettings();
  // All the settings are in place before Make(), since the window connects while it is
  // constructed.
  settings.SetDatabaseType(dtMySQL);
  settings.SetDatabaseServerName(server.Host);
  settings.SetDatabaseName(name);
  settings.SetDatabaseUserName(server.User);
  settings.SetDatabasePassword(server.Password.Reveal());
  settings.SetDatabasePort(server.Port);
  {
    auto form = Make();
    EXPECT_EQ(DbSession().DatabaseType(), dtMySQL);
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('|')).toStdString();
    form->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(!form->FirstTime()); }));
    EXPECT_TRUE(form->StatusItem(9)->toolTip().contains(name)) << form->StatusItem(9)->toolTip().toStdString();
    ApplicationEventManager().CastNotification(heDatabaseChanged);
    EXPECT_EQ(DbSession().DatabaseType(), dtMySQL) << "the configured server, not the file database";
    // Asks the server itself which database is in use, so a connection to the right server but the
    // wrong database would be noticed.
    EXPECT_EQ(form->DataModule()->DBEConnection().Scalar(QStringLiteral("SELECT DATABASE()")).toString(), name);
  }
  // Drops the database over a separate connection, after the block above has destroyed the window.
  TAdoConnection(TestMariaDbServer()).Execute(QStringLiteral("DROP DATABASE `%1`").arg(name));
}

// Writes a picture of a fresh user's main window (run by hand with TAVRIN_SCREENSHOT=<file.png>).
TEST_F(MainFormTest, Screenshot)
{
  const QString file = qEnvironmentVariable("TAVRIN_SCREENSHOT");
  if (file.isEmpty())
    GTEST_SKIP() << "set TAVRIN_SCREENSHOT to the picture to write";
  auto form = Make();
  form->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return bool(!form->FirstTime()); }));
  form->setWindowState(Qt::WindowNoState);
  form->resize(1000, 700);
  // Gives the resized window a moment of event processing to lay itself out before it is drawn.
  QTest::qWait(50);
  // Draws the widget itself, not the screen; the picture's format follows from the file's ending.
  ASSERT_TRUE(form->grab().save(file));
}

// The child of NoDatabaseEndsWithExitCode1: no database can be made, because the data folder is a file.
TEST(MainFormNoDatabaseChild, Start)
{
  const QString dir = qEnvironmentVariable("TAVRIN_TEST_NODB_CHILD");
  if (dir.isEmpty())
    GTEST_SKIP() << "run as a child process by MainFormTest.NoDatabaseEndsWithExitCode1";
  for (const char *var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "TAVRIN_MACHINE_DIR"})
    qputenv(var, QFile::encodeName(dir + QLatin1Char('/') + QLatin1String(var)));
  SetSecretServiceAllowed(false);
  TRegistryHives::Instance().Reload();
  ShellTest::Start();
  QString data = DatabaseSettings().TavrinDataPath();
  // With the slash left on, QFileInfo would give the folder itself as the path, and the file could
  // not take its name.
  if (data.endsWith(QLatin1Char('/')))
    data.chop(1);
  // Clears the folder, makes sure its parent exists and puts a plain file in its place, so no
  // database file can be created below it.
  QDir(data).removeRecursively();
  QDir().mkpath(QFileInfo(data).path());
  WriteAll(data, "not a folder");
  // Leaves the message text in a file for the parent, since this process is expected to end before
  // it could check anything.
  SetMessageInterceptor([dir](const TMessageRequest &r) {
    WriteAll(dir + QStringLiteral("/message"), r.Text.toUtf8());
    return TMessageAnswer{mrOk, false};
  });
  auto form = CreateTavrinMainForm();
  // Reached only if the call above returns and no exit took place. It overwrites the message, so
  // the parent's check of the text fails.
  WriteAll(dir + QStringLiteral("/message"), "the window was made");
}

TEST_F(MainFormTest, NoDatabaseEndsWithExitCode1)
{
  const QString dir = MakeTempDir();
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("TAVRIN_TEST_NODB_CHILD"), dir);
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=MainFormNoDatabaseChild.*")});
  ASSERT_TRUE(child.waitForFinished(60000));
  // A failed test run also ends with 1, so the exit code alone would not prove the point; the
  // message checked next does.
  EXPECT_EQ(child.exitCode(), 1);
  EXPECT_TRUE(ReadAll(dir + QStringLiteral("/message")).startsWith("Unable to connect to any database."))
      << ReadAll(dir + QStringLiteral("/message")).toStdString();
}

TEST_F(MainFormTest, SessionEndSavesWithoutQuestionsGuardOrPendingJobs)
{
  auto form = Make();
  form->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return bool(!form->FirstTime()); }));
  int applied = 0, asked = 0;
  // Three waiting jobs and an active party mode would both hold up an ordinary close, which is
  // what makes the silence below meaningful.
  form->Hooks.PendingTagJobCount = [] { return 3; };
  form->Hooks.ApplyAllPendingJobs = [&] { ++applied; };
  TTavrinSession::GetInstance()->SetPartyModeActive(true);
  SetPartyModePasswordExecHook([&](TPartyModePasswordForm *) {
    ++asked;
    return int(QDialog::Rejected);
  });
  // Does the closing work directly: the queue is saved and the running flag cleared, but no
  // password or answer is asked for.
  form->SessionEnding();
  EXPECT_EQ(asked, 0) << "no guard";
  EXPECT_TRUE(Messages.isEmpty()) << "no questions";
  EXPECT_EQ(applied, 0) << "pending tag jobs are never applied unasked";
  EXPECT_EQ(Saves, 1);
  EXPECT_EQ(Glo()->Reg()->KVXRunning(), 0);
  EXPECT_TRUE(form->FormCloseCalled());
  // Party mode is still on and the hook would still refuse, so this passes only because the
  // session's end has already been dealt with.
  EXPECT_TRUE(form->close()) << "the window then closes without asking again";
  EXPECT_EQ(asked, 0);
  SetPartyModePasswordExecHook({});
  TTavrinSession::GetInstance()->SetPartyModeActive(false);
}

TEST_F(MainFormTest, TheStatusBarTotalsAreShownAndFollowFilesAdded)
{
  auto form = Make();
  form->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return bool(!form->FirstTime()); }));
  auto *totals = qobject_cast<QLabel *>(form->StatusItem(1));
  ASSERT_NE(totals, nullptr);
  EXPECT_EQ(totals->text(), QStringLiteral("0 tracks, 0 albums, 0 artists"));
  TAdoConnection &con = form->DataModule()->DBEConnection();
  // The track total comes from the albums' TotalItems: 3 here, not 6, although the artist row
  // holds 3 as well.
  con.Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName, TotalItems, Downloaded) VALUES ('First', 3, 0)"));
  con.Execute(QStringLiteral("INSERT INTO tblArtists (ArtistName, TotalItems) VALUES ('Band', 3)"));
  ApplicationEventManager().CastNotification(heFilesAdded, QVariant(-1));
  EXPECT_EQ(totals->text(), QStringLiteral("3 tracks, 1 albums, 1 artists"));
}


// The totals follow every way the collection's contents change, not only an add: the end of a synchronisation
// and the removal of tracks, albums, a collection or a volume are told by the browsers' events.
TEST_F(MainFormTest, TheStatusBarTotalsFollowSynchronisationsAndRemovals)
{
  auto form = Make();
  form->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return bool(!form->FirstTime()); }));
  auto *totals = qobject_cast<QLabel *>(form->StatusItem(1));
  ASSERT_NE(totals, nullptr);
  TAdoConnection &con = form->DataModule()->DBEConnection();
  con.Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName, TotalItems, Downloaded) VALUES ('First', 3, 0)"));
  con.Execute(QStringLiteral("INSERT INTO tblArtists (ArtistName, TotalItems) VALUES ('Band', 3)"));
  // The changes build on one another: 3 + 2 = 5 tracks, then 3 + 1 = 4, then 3 without the second
  // album, then 0. The artist row is never touched and stays at 1.
  const struct
  {
    TTavrinEvent Event;
    const char *Change;
  } cases[] = {
      {dvgRefreshViewsFromThread, "INSERT INTO tblAlbums (AlbumName, TotalItems, Downloaded) VALUES ('Second', 2, 0)"},
      {dvgUpdateSummary, "UPDATE tblAlbums SET TotalItems = 1 WHERE AlbumName = 'Second'"},
      {dvgDeleteVolume, "DELETE FROM tblAlbums WHERE AlbumName = 'Second'"},
      {dvgDeleteLibrary, "DELETE FROM tblAlbums"},
  };
  const QString expected[] = {QStringLiteral("5 tracks, 2 albums, 1 artists"),
                              QStringLiteral("4 tracks, 2 albums, 1 artists"),
                              QStringLiteral("3 tracks, 1 albums, 1 artists"),
                              QStringLiteral("0 tracks, 0 albums, 1 artists")};
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Changes the tables behind the window's back; the event that follows is what makes it count
    // again.
    con.Execute(QString::fromLatin1(cases[i].Change));
    BrowserEventManager().CastNotification(cases[i].Event, QVariant(-1));
    EXPECT_EQ(totals->text(), expected[i]) << TavrinEventName(cases[i].Event);
  }
  // An event that tells nothing of the contents leaves the totals alone.
  con.Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName, TotalItems, Downloaded) VALUES ('Third', 7, 0)"));
  // The seven new tracks are in the table by now, but this event must not cause a recount, so the
  // old totals stay.
  BrowserEventManager().CastNotification(dvgRepaintCaption, QVariant(-1));
  EXPECT_EQ(totals->text(), expected[3]);
  // A message for another panel reaches it as written and leaves the totals; the global object's renewal (the
  // last step of every views refresh) counts them again.
  auto *progress = qobject_cast<QLabel *>(form->StatusItem(2));
  ASSERT_NE(progress, nullptr);
  Glo()->UpdateStatusBar(QStringLiteral("Reading Rock & Roll"), 2, -1);
  EXPECT_EQ(progress->text(), QStringLiteral("Reading Rock & Roll"));
  EXPECT_EQ(totals->text(), expected[3]);
  // Counts again without any event and now finds the album added above, with its 7 tracks.
  Glo()->UpdateGeneralStatusbar();
  EXPECT_EQ(totals->text(), QStringLiteral("7 tracks, 1 albums, 1 artists"));
  // An empty text clears the panel.
  Glo()->UpdateStatusBar(QString(), 2, -1);
  EXPECT_TRUE(progress->text().isEmpty());
  form.reset();
  // The window must have left the event manager when it was destroyed, or this call would reach a
  // dead object.
  BrowserEventManager().CastNotification(dvgUpdateSummary, QVariant(-1)); // no window left to hear it
}
