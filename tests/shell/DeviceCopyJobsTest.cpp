// The copy jobs of a device synchronisation as the shell runs them, over a scripted job: the texts and bars of
// each report per target, "Cancel" with No going on and Yes ending the job, the results handed to the status
// bar's result list, and the session's running flag covering exactly the job; the job's files held in the job
// list while it runs, status bar item 7's hint and picture at its end (a click shows the results), and the
// information pop-up only when files were added.

#include "shell/commands/ActionDataModule.h"
#include "shell/commands/DeviceCopyJobs.h"
#include "shell/commands/SyncCommands.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"
#include "foundation/JobList.h"
#include "ui/forms/InformationResultForm.h"
#include "ui/forms/InformationResultFormTesting.h"

#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

// A job the test drives by hand: reports and the end come when the test says.
class TScriptedJob : public IDeviceCopyJob
{
public:
  explicit TScriptedJob(TDeviceCopyKind AKind) : FKind(AKind) {}
  TDeviceCopyKind Kind() const override { return FKind; }
  void SetThreadMethod(std::function<void()> AMethod) override { FMethod = std::move(AMethod); }
  void SetOnDone(std::function<void()> AHandler) override { FDone = std::move(AHandler); }
  // Nothing runs on a thread here: starting only sets a flag, so Run() returns before any report
  // has come and each later step happens inside the test's own call.
  void Start() override { Started = true; }
  // The counter is never reset by Resume(), so a test can tell how often the job was halted, even
  // after it goes on.
  void Pause() override { ++Pauses; Paused = true; }
  void Resume() override { Paused = false; }
  // Cancelling only records the wish. Running() stays true until End(), as for a job that still
  // finishes its current file.
  void Cancel() override { CancelledFlag = true; }
  bool Cancelled() const override { return CancelledFlag; }
  bool Running() const override { return Started && !Ended; }
  TDeviceCopyProgress Progress() const override { return Shown; }
  QList<TMTPInfoItem> InfoList() const override { return Info; }
  TSyncSummary Summary() const override { return Counts; }

  // The handler takes no arguments and has to fetch the report through Progress(), so the new
  // values must be stored before it is called. SetThreadMethod() must have been called first,
  // since an empty std::function throws.
  void Report(const TDeviceCopyProgress &AProgress)
  {
    Shown = AProgress;
    FMethod();
  }
  // The end is marked before the handler runs, so a handler that asks Running() gets false. Run()
  // has taken ownership of the job, so no member is touched after the handler returns, and the
  // tests leave their raw pointer alone from then on.
  void End()
  {
    Ended = true;
    FDone();
  }

  bool Started = false, Ended = false, Paused = false, CancelledFlag = false;
  int Pauses = 0;
  // What the job hands out on request. A test that wants results fills Info and Counts before
  // End().
  TDeviceCopyProgress Shown;
  QList<TMTPInfoItem> Info;
  TSyncSummary Counts;

private:
  TDeviceCopyKind FKind;
  std::function<void()> FMethod, FDone;
};

using K = TDeviceCopyKind;
using O = TDeviceCopyOperation;

// Checks DeviceCopyReport() alone, with no job, window or status bar. The targets count
// differently, so the expected numbers must not be unified: for index 2 of 10 while converting, a
// folder's bar stands at 2 of 9 and a portable device's at 3 of 10, though both texts say "file 3
// of 10".
TEST(DeviceCopyJobs, ReportsPerTargetAndStep)
{
  const struct
  {
    const char *Name;
    K Kind;
    // The values are operation, index, count, percentage and current file. While copying, the text
    // depends on the target too: a folder's index 0 and an iPod's index 1 both read "file 1 of 4",
    // with the bar at 0 and at 2.
    TDeviceCopyProgress Progress;
    QString Window, StatusBar;
    bool Bar;
    // Max and Position matter only where Bar is true. A Task of -1 stands for a report that leaves
    // the taskbar alone.
    int Max, Position, Task;
  } cases[] = {
      {"folder converting", K::Folder, {O::Transcoding, 2, 10, 40, {}}, QStringLiteral("Converting file 3 of 10 (40%)"),
       QStringLiteral("Converting file 3 of 10 (40%)"), true, 9, 2, 3},
      {"portable converting", K::MTP, {O::Transcoding, 2, 10, 0, {}}, QStringLiteral("Converting file 3 of 10 (0%)"),
       QStringLiteral("Converting file 3 of 10 (0%)"), true, 10, 3, 3},
      {"folder copying counts from 1", K::Folder, {O::CopyingFiles, 0, 4, 0, {}},
       QStringLiteral("Synchronizing file 1 of 4"), QStringLiteral("Synchronizing file 1 of 4"), true, 4, 0, 1},
      {"iPod copying", K::IPod, {O::CopyingFiles, 1, 4, 0, {}}, QStringLiteral("Synchronizing file 1 of 4"),
       QStringLiteral("Synchronizing file 1 of 4"), true, 4, 2, 2},
      {"folder pictures", K::Folder, {O::CopyingPictures, 1, 3, 0, {}}, QStringLiteral("Synchronizing picture 1 of 3"),
       QStringLiteral("Synchronizing picture 1 of 3"), true, 3, 1, 2},
      {"iPod pictures leave the taskbar", K::IPod, {O::CopyingPictures, 1, 3, 0, {}},
       QStringLiteral("Synchronizing picture 1 of 3"), QStringLiteral("Synchronizing picture 1 of 3"), true, 3, 2, -1},
      {"iPod deleting", K::IPod, {O::DeletingFiles, 0, 0, 0, {}}, QStringLiteral("Removing tracks from the device"),
       QStringLiteral("Synchronizing Removing tracks from the device"), false, 0, 0, -1},
      {"iPod playlists", K::IPod, {O::UpdatingPlaylists, 0, 0, 0, {}},
       QStringLiteral("Updating the playlists on the device"),
       QStringLiteral("Synchronizing Updating the playlists on the device"), false, 0, 0, -1},
      {"portable folders", K::MTP, {O::DeletingFolders, 0, 0, 0, {}}, QStringLiteral("Removing folders from the device"),
       QStringLiteral("Synchronizing: Removing folders from the device"), false, 0, 0, -1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const TDeviceCopyReport r = DeviceCopyReport(c.Kind, c.Progress);
    EXPECT_EQ(r.WindowText, c.Window);
    EXPECT_EQ(r.StatusBarText, c.StatusBar);
    EXPECT_EQ(r.BarVisible, c.Bar);
    // Steps without a bar have zeros as fillers in the table, so their range and position are not
    // compared.
    if (c.Bar) {
      EXPECT_EQ(r.BarMax, c.Max);
      EXPECT_EQ(r.BarPosition, c.Position);
    }
    EXPECT_EQ(r.TaskCurrent, c.Task);
  }
}

class DeviceCopyJobsTest : public ::testing::Test
{
protected:
  // The session is a singleton that outlives the fixture. A test stopped by a failed ASSERT before
  // End() would otherwise leave the flag set for the next one.
  void TearDown() override { TTavrinSession::GetInstance()->SetDeviceSyncRunning(false); }

  // Clicking "Cancel" returns while the question is still open, so the box has to be awaited, for
  // up to 5 seconds. The result can be null after a timeout, which is why callers assert it before
  // use.
  QMessageBox *WaitForQuestion(TDeviceCopyJobs &AJobs)
  {
    EXPECT_TRUE(QTest::qWaitFor([&] { return AJobs.CancelQuestion() && AJobs.CancelQuestion()->isVisible(); }, 5000));
    return AJobs.CancelQuestion();
  }

  // Built anew for each test, so no job or result list carries over between tests.
  TActionDataModule FActions{nullptr};
};

TEST_F(DeviceCopyJobsTest, ProgressCancelAndResults)
{
  TDeviceCopyJobs &jobs = FActions.DeviceCopyJobs();
  TSyncCommands &results = FActions.Sync();
  // A leftover message, so that the check after Run() shows the list being emptied rather than
  // having been empty all along.
  results.AddInformationMessage({irtError, QStringLiteral("from an earlier job")});
  auto owned = std::make_unique<TScriptedJob>(K::Folder);
  // Ownership moves into Run(), so this pointer is the test's only handle on the job and is used
  // only up to End().
  TScriptedJob *job = owned.get();
  bool ended = false;
  ASSERT_TRUE(jobs.Run(std::move(owned), 2, [&] { ended = true; }));
  EXPECT_TRUE(job->Started);
  EXPECT_TRUE(TTavrinSession::GetInstance()->DeviceSyncRunning());
  EXPECT_FALSE(results.SynchronizationMessagesAvailable()); // emptied at the start
  EXPECT_FALSE(jobs.Run(std::make_unique<TScriptedJob>(K::Folder), 1)); // one job at a time

  TDevSyncProgressForm *form = jobs.ProgressForm();
  ASSERT_TRUE(form);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Synchronizing Files"));
  EXPECT_FALSE(form->TotalProgressBar()->isVisible());
  job->Report({O::CopyingFiles, 0, 2, 0, QStringLiteral("/music/a.mp3")});
  EXPECT_EQ(form->CurrentStatusDynamicLabel()->text(), QStringLiteral("Synchronizing file 1 of 2"));
  EXPECT_EQ(form->FFDynamicLabel()->text(), QStringLiteral("/music/a.mp3"));
  EXPECT_EQ(form->ProgressBar()->maximum(), 2);

  // No: the job goes on; Yes: it ends after the current file.
  form->CancelButton()->click();
  QMessageBox *ask = WaitForQuestion(jobs);
  ASSERT_TRUE(ask);
  // The job stands still while the question is open, and either answer must set it going again.
  EXPECT_TRUE(job->Paused);
  EXPECT_EQ(ask->text(), QStringLiteral("Do you really want to cancel the synchronization?"));
  ask->button(QMessageBox::No)->click();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !job->Paused; }, 5000));
  EXPECT_FALSE(job->CancelledFlag);
  form->CancelButton()->click();
  // The second click opens a question of its own, so the pointer is fetched again instead of
  // reusing the answered box.
  ask = WaitForQuestion(jobs);
  ASSERT_TRUE(ask);
  ask->button(QMessageBox::Yes)->click();
  EXPECT_TRUE(QTest::qWaitFor([&] { return job->CancelledFlag; }, 5000));
  // "Yes" resumes the job as well as cancelling it, because a job left paused could not reach its
  // end. The two pauses counted next are one for each question.
  EXPECT_FALSE(job->Paused);
  EXPECT_EQ(job->Pauses, 2);

  job->Info = {{mtpitAdded, QStringLiteral("a.mp3")}, {mtpitError, QStringLiteral("b.mp3 failed")}};
  job->Counts = {1, 0, 1};
  // The end handler runs inside this call, so the callback, the session flag and Running() are
  // checked at once. Only the window's disappearance needs the event loop.
  job->End();
  EXPECT_TRUE(ended);
  EXPECT_FALSE(TTavrinSession::GetInstance()->DeviceSyncRunning());
  EXPECT_FALSE(jobs.Running());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !jobs.ProgressForm(); }, 5000));
  ASSERT_TRUE(results.SynchronizationMessagesAvailable());
  const TInformationSummary &summary = results.InformationSummary();
  EXPECT_EQ(summary.SynchronizedFiles, 1);
  EXPECT_EQ(summary.FailedFiles, 1);
  // The total is the 2 passed to Run(), not a sum over the job's results; the test below gets 3
  // from a job that reports none.
  EXPECT_EQ(summary.TotalFiles, 2);
}

// "Hide" closes the window and the job goes on; its reports then reach only the status bar.
TEST_F(DeviceCopyJobsTest, HideLeavesTheJobRunning)
{
  TDeviceCopyJobs &jobs = FActions.DeviceCopyJobs();
  auto owned = std::make_unique<TScriptedJob>(K::Folder);
  TScriptedJob *job = owned.get();
  ASSERT_TRUE(jobs.Run(std::move(owned), 3));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(jobs.ProgressForm()));
  jobs.ProgressForm()->CloseButton()->click();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !jobs.ProgressForm(); }, 5000));
  EXPECT_TRUE(jobs.Running());
  // With the window gone, a report must still pass through without touching the form.
  job->Report({O::CopyingFiles, 1, 3, 0, QStringLiteral("/music/b.mp3")});
  EXPECT_TRUE(TTavrinSession::GetInstance()->DeviceSyncRunning());
  job->End();
  EXPECT_FALSE(TTavrinSession::GetInstance()->DeviceSyncRunning());
  EXPECT_EQ(FActions.Sync().InformationSummary().TotalFiles, 3);
}

// Counts the requests for the information pop-up and ignores other events. The ID is also the key
// by which the test unregisters it.
struct TPopupRecorder : ITavrinEventListener
{
  int Popups = 0;
  QString ListenerUniqueID() const override { return QStringLiteral("device-copy-popups"); }
  void OnTavrinEvent(TTavrinEvent AEvent, const QVariant &, QObject *) override
  {
    if (AEvent == heInfoPopupWindow)
      ++Popups;
  }
};

// Global, so the show hook can count without capturing anything from the test.
int gResultsShown = 0;

TEST_F(DeviceCopyJobsTest, FilesHeldWhileRunningThenItemSevenAndThePopUp)
{
  QStatusBar bar;
  auto *item7 = new QLabel(&bar);
  item7->setObjectName(QStringLiteral("StatusPanel7SpTBXLabelItem"));
  // An old hint makes the check for an empty one after Run() meaningful. In the second pass the
  // hint left by the first plays this part.
  item7->setToolTip(QStringLiteral("an older hint"));
  bar.addWidget(item7);
  Glo()->SetStatusBarRef(&bar);
  TPopupRecorder popups;
  ApplicationEventManager().RegisterListener(&popups);
  SetInformationResultShowHook([](TInformationResultForm *) { ++gResultsShown; });
  TDeviceCopyJobs &jobs = FActions.DeviceCopyJobs();
  const QStringList files{QStringLiteral("/music/a.flac"), QStringLiteral("/music/b.mp3")};
  // Both passes report one added file in the job's info list, yet only the second expects a
  // pop-up. The session's count of added files decides, not the list.
  for (const int added : {0, 3}) {
    SCOPED_TRACE(added);
    TTavrinSession::GetInstance()->SetFilesAdded(added);
    popups.Popups = 0;
    auto owned = std::make_unique<TScriptedJob>(K::Folder);
    TScriptedJob *job = owned.get();
    ASSERT_TRUE(jobs.Run(std::move(owned), 2, {}, files));
    EXPECT_TRUE(item7->toolTip().isEmpty());
    for (const QString &file : files)
      EXPECT_NE(TJobList::GetInstance().IsInList(jtIpodSync, file), -1) << file.toStdString();
    job->Info = {{mtpitAdded, QStringLiteral("a.mp3")}};
    job->End();
    EXPECT_EQ(TJobList::GetInstance().IsInList(jtIpodSync, QString()), -1);
    EXPECT_EQ(item7->toolTip(), QStringLiteral("Show the results of the last synchronization"));
    EXPECT_EQ(item7->property("ImageIndex").toInt(), 324);
    EXPECT_EQ(popups.Popups, added > 0 ? 1 : 0);
    // Reset after the job's end, so that only the clicks are counted.
    gResultsShown = 0;
    QTest::mouseClick(item7, Qt::LeftButton);
    EXPECT_EQ(gResultsShown, 1);
    QTest::mouseClick(item7, Qt::LeftButton); // shown once: the list is then empty
    EXPECT_EQ(gResultsShown, 1);
  }
  // The hook, the listener, the count and the status bar reference are held outside this test,
  // while the recorder and the bar are locals. They are taken back before those go out of scope.
  SetInformationResultShowHook(nullptr);
  ApplicationEventManager().UnregisterListener(popups.ListenerUniqueID());
  TTavrinSession::GetInstance()->SetFilesAdded(0);
  Glo()->SetStatusBarRef(nullptr);
}

} // namespace
