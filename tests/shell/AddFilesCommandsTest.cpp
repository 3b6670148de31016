// The add-files commands: the dialog, the scan and the job run one after the other from their signals; all
// files present gives ActionDM 2 and no job; cancelling asks while the job waits, No resumes it, Yes ends it
// through the normal completion.

#include "shell/commands/ActionDataModule.h"
#include "shell/commands/AddFilesCommands.h"
#include "shell/library/AddFilesDialogForm.h"
#include "shell/library/AddToDBProgressForm.h"
#include "shell/library/CheckableFolderModel.h"

#include "foundation/JobList.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/TavrinDataModule.h"
#include "database/cache/TrackDataCache.h"
#include "libraryupdate/ManagementDataModule.h"

#include "ShellFixture.h"
#include "common/AudioFixtures.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// One recorder listens to both the application and the browser event managers, so Events holds the
// events of both in order of arrival. The tests search it with contains, and clear it before a
// phase whose events must not be mixed with earlier ones.
struct EventRecorder : ITavrinEventListener
{
  QList<int> Events;
  // TearDown hands this ID to both managers to take the recorder out again.
  QString ListenerUniqueID() const override { return QStringLiteral("add-files-recorder"); }
  void OnTavrinEvent(TTavrinEvent e, const QVariant &, QObject *) override { Events << int(e); }
};

class AddFilesCommandsTest : public LibraryShellTest
{
protected:
  // One short MP3 made once; each test copies it under names of its own.
  static void SetUpTestSuite()
  {
    // Mp3() returns a reference, so this assignment sets the path that every test of the suite
    // later copies from.
    Mp3() = MakeTempDir(QStringLiteral("mp3")) + QStringLiteral("/tone.mp3");
    const QString error = MakeToneMp3(Mp3(), 440, QStringLiteral("Tone"), QStringLiteral("Tones"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  }
  static QString &Mp3()
  {
    static QString file;
    return file;
  }

  // The base SetUp runs first because the lines after it use FDm and the settings.
  void SetUp() override
  {
    LibraryShellTest::SetUp();
    Glo()->Reg()->SetAddFileTypeList(QStringLiteral("*.MP3;*.MP2;"));
    Glo()->Reg()->SetDBE_ActiveAddVolumeID(FDm->GetFirstVolumeID());
    ApplicationEventManager().RegisterListener(&FEvents);
    BrowserEventManager().RegisterListener(&FEvents);
    FMusic = MakeTempDir(QStringLiteral("music"));
  }
  // The managers were given the address of FEvents, a member of this fixture, so it is
  // unregistered before the fixture goes away.
  void TearDown() override
  {
    ApplicationEventManager().UnregisterListener(FEvents.ListenerUniqueID());
    BrowserEventManager().UnregisterListener(FEvents.ListenerUniqueID());
    LibraryShellTest::TearDown();
  }

  TAddFilesCommands &Commands() { return FActions->AddFiles(); }
  // Names are the index padded to three digits: 0 gives 000.mp3 and 119 gives 119.mp3, and tests
  // build the same names by hand. QFile::copy does not overwrite, so a second call for the same
  // folder fails. A failed assertion here leaves only this helper, not the calling test.
  void MakeFiles(const QString &AFolder, int ACount)
  {
    QDir().mkpath(AFolder);
    for (int i = 0; i < ACount; ++i)
      ASSERT_TRUE(QFile::copy(Mp3(), AFolder + QStringLiteral("/%1.mp3").arg(i, 3, 10, QLatin1Char('0'))));
  }
  int Tracks()
  {
    return FDm->DBEConnection().Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail")).toInt();
  }
  // Looks among the application's top-level windows, since the command returns no pointer to its
  // dialog. Hidden dialogs are skipped; with none visible the result is null, which the caller
  // must check.
  static TAddFilesDialogForm *OpenDialog()
  {
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *d = dynamic_cast<TAddFilesDialogForm *>(w); d && d->isVisible())
        return d;
    return nullptr;
  }
  // Runs the wizard over AFolder up to the end of the scan (and of the job it starts).
  void AddFolderThroughTheWizard(const QString &AFolder)
  {
    // The trigger returns while the dialog is still open, which is what lets the next lines find
    // it and press its button.
    FActions->AddFilesWizardAction->trigger();
    TAddFilesDialogForm *dialog = OpenDialog();
    ASSERT_TRUE(dialog);
    dialog->FolderModel()->SetCheckState(AFolder, Qt::Checked);
    dialog->OKButton()->click();
  }
  // Runs the event loop until neither the scan nor the job exists, for at most 60 seconds. The
  // condition is also true before anything has started, so call it only after the command that
  // starts the work.
  bool WaitUntilIdle()
  {
    return QTest::qWaitFor([this] { return !Commands().FileAddWaitThread() && !Commands().AddFilesThread(); },
                           60000);
  }

  EventRecorder FEvents;
  QString FMusic;
};

} // namespace

TEST_F(AddFilesCommandsTest, WizardAddsTheNewFilesAndThenFindsThemAllPresent)
{
  MakeFiles(FMusic + QStringLiteral("/Album"), 3);
  AddFolderThroughTheWizard(FMusic);
  EXPECT_TRUE(Commands().AddThreadActive());
  // The job exists only once the scan has ended, and that end arrives through the event loop, so
  // the test has to wait here before looking at the job's state or window.
  ASSERT_TRUE(QTest::qWaitFor([this] { return Commands().AddFilesThread() != nullptr; }, 60000));
  EXPECT_TRUE(TTavrinSession::GetInstance()->AddingFiles());
  EXPECT_TRUE(TJobList::GetInstance().IsAddingFiles());
  // The window deletes itself later. QPointer turns null at that moment, so the test can wait for
  // the deletion without touching a dead object.
  QPointer<TAddToDBProgressForm> progress = Commands().AddToDBProgressForm();
  ASSERT_TRUE(progress);
  EXPECT_TRUE(progress->isVisible());
  // Party mode switched on meanwhile does not keep the completion from closing and clearing.
  TTavrinSession::GetInstance()->SetPartyModeActive(true);
  ASSERT_TRUE(WaitUntilIdle());
  TTavrinSession::GetInstance()->SetPartyModeActive(false);
  // However short the job, its window stays a moment with what it did, then goes by itself.
  ASSERT_TRUE(progress);
  EXPECT_TRUE(progress->isVisible());
  EXPECT_TRUE(progress->CurrentStatusDynamicLabel()->text().contains(QStringLiteral(": 3 files")))
      << progress->CurrentStatusDynamicLabel()->text().toStdString();
  EXPECT_FALSE(progress->CancelButton()->isVisible());
  EXPECT_EQ(progress->TotalProgressBar()->value(), progress->TotalProgressBar()->maximum());
  // Twice the display time leaves room for a slow machine; the wait ends as soon as the window is
  // destroyed.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !progress; }, 2 * TAddToDBProgressForm::EndShownMs));
  EXPECT_EQ(Tracks(), 3);
  EXPECT_FALSE(TTavrinSession::GetInstance()->AddingFiles());
  EXPECT_FALSE(TJobList::GetInstance().IsAddingFiles());
  EXPECT_FALSE(Commands().AddThreadActive());
  EXPECT_TRUE(FEvents.Events.contains(int(heFilesAdded)));
  EXPECT_TRUE(FEvents.Events.contains(int(dvgRefreshViewsFromThread)));
  EXPECT_TRUE(FEvents.Events.contains(int(heInfoPopupWindow))) << "files were added";
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('|')).toStdString();

  FEvents.Events.clear();
  AddFolderThroughTheWizard(FMusic);
  ASSERT_TRUE(WaitUntilIdle());
  EXPECT_EQ(Messages, QStringList{TTavrinTranslationEngine::GetInstance().ActionDMString(2)});
  EXPECT_FALSE(FEvents.Events.contains(int(heFilesAdded))) << "no add job ran";
  EXPECT_EQ(Tracks(), 3);
}

TEST_F(AddFilesCommandsTest, CancelAsksWhileTheJobWaitsNoResumesYesEnds)
{
  // With 120 files the job is still at work when Cancel is clicked, and a job ended early can be
  // told from a complete one by its track count.
  MakeFiles(FMusic + QStringLiteral("/A"), 120);
  const QString question = TTavrinTranslationEngine::GetInstance().ActionDMString(5);
  struct Case
  {
    const char *Name;
    int Answer;
    bool All;
  } cases[] = {{"No resumes", mrNo, true}, {"Yes ends", mrYes, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // Both cases add the same 120 files. Without emptying the table, the second would start with
    // the tracks of the first and its count would prove nothing.
    FDm->DBEConnection().Execute(QStringLiteral("DELETE FROM tblDetail"));
    FEvents.Events.clear();
    Messages.clear();
    bool pausedWhileAsked = false;
    // This interceptor answers in place of the fixture's, so it has to fill Messages itself. The
    // pause is read inside it because that is the only moment the question is open; with no job
    // the flag stays false and the test fails.
    SetMessageInterceptor([&](const TMessageRequest &r) {
      Messages << r.Text;
      if (TAddFilesManager *job = Commands().AddFilesThread())
        pausedWhileAsked = job->IsPaused();
      return TMessageAnswer{c.Answer, false};
    });
    // A ready list goes straight to the job, without dialog or scan, so the job exists as soon as
    // the call returns.
    TFileVolumeList list;
    for (int i = 0; i < 120; ++i)
      list.AddItem(FMusic + QStringLiteral("/A/%1.mp3").arg(i, 3, 10, QLatin1Char('0')), FDm->GetFirstVolumeID(),
                   true);
    Commands().InvokeAddFilesThread(list, {}, false);
    ASSERT_TRUE(Commands().AddFilesThread());
    Commands().AddToDBProgressForm()->CancelButton()->click();
    EXPECT_EQ(Messages, QStringList{question});
    EXPECT_TRUE(pausedWhileAsked);
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_FALSE(TTavrinSession::GetInstance()->AddingFiles());
    EXPECT_TRUE(FEvents.Events.contains(int(heFilesAdded))) << "ended through the completion";
    // After No the job must finish all 120 files. After Yes any smaller number passes, even 0,
    // since how far it got depends on timing.
    if (c.All)
      EXPECT_EQ(Tracks(), 120);
    else
      EXPECT_LT(Tracks(), 120);
  }
}

TEST_F(AddFilesCommandsTest, AGivenListRegistersTheFoldersOfEachVolumeAndListsFilesOutsideAll)
{
  MakeFiles(FMusic + QStringLiteral("/M1"), 1);
  MakeFiles(FMusic + QStringLiteral("/X"), 2);
  const int v1 = FDm->GetFirstVolumeID();
  bool error = false;
  const int v2 = FDm->CreateNewVolume(FDm->GetLibraryIDByVolumeID(v1), QStringLiteral("Second"), 0, error);
  ASSERT_FALSE(error);
  // Only M1 is registered, for the first volume; X belongs to no volume yet, so its files count as
  // outside.
  FDm->UpdateVolumePaths(FMusic + QStringLiteral("/M1/"), v1);

  // Without a volume for the files outside the registered folders they are listed, the others added.
  Commands().FileList = {FMusic + QStringLiteral("/M1/000.mp3"), FMusic + QStringLiteral("/X/000.mp3")};
  Commands().InvokeAddToDatabase({}, true, -1);
  ASSERT_TRUE(WaitUntilIdle());
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].startsWith(TTavrinTranslationEngine::GetInstance().ActionDMString(32)));
  EXPECT_TRUE(Messages[0].endsWith(QStringLiteral("\n") + FMusic + QStringLiteral("/X/000.mp3")));
  EXPECT_EQ(Tracks(), 1);

  // With a default volume they go there, and their folder is registered for it; a file already in the library
  // is left out.
  Messages.clear();
  // M1/000.mp3 was added by the first call, so only the two files of X are new: 1 + 2 gives the 3
  // tracks expected below.
  Commands().FileList = {FMusic + QStringLiteral("/M1/000.mp3"), FMusic + QStringLiteral("/X/000.mp3"),
                         FMusic + QStringLiteral("/X/001.mp3")};
  Commands().InvokeAddToDatabase({}, true, v2);
  ASSERT_TRUE(WaitUntilIdle());
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(Tracks(), 3);
  QStringList paths;
  FDm->GetVolumePaths(paths, v2);
  // The registered folder ends in a slash, while the path column of tblDetail, queried next, holds
  // the same folder without one.
  EXPECT_EQ(paths, QStringList{FMusic + QStringLiteral("/X/")});
  EXPECT_EQ(FDm->DBEConnection()
                .Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE volume_id = ? AND path = ?"),
                        {v2, FMusic + QStringLiteral("/X")})
                .toInt(),
            2);

  // Only files already in the library: ActionDM 2, no job.
  FEvents.Events.clear();
  Commands().InvokeAddToDatabase({}, true, v2);
  ASSERT_TRUE(WaitUntilIdle());
  EXPECT_EQ(Messages, QStringList{TTavrinTranslationEngine::GetInstance().ActionDMString(2)});
  EXPECT_FALSE(FEvents.Events.contains(int(heFilesAdded)));
}

TEST_F(AddFilesCommandsTest, TheBackgroundCacheThreadIsPausedWhileTheJobRuns)
{
  // Records each call with whether files were being added then and whether the job existed.
  struct TControl : TBackgroundCacheControl
  {
    // State() follows this pointer, so it is set before the control is handed to the commands.
    TAddFilesCommands *Commands = nullptr;
    QStringList Calls;
    QString State() const
    {
      return QStringLiteral("%1 %2").arg(TTavrinSession::GetInstance()->AddingFiles() ? "adding" : "idle",
                                         Commands->AddFilesThread() ? "job" : "no-job");
    }
    void PauseBackgroundCacheThread() override { Calls << QStringLiteral("pause ") + State(); }
    void ResumeBackgroundCacheThread() override { Calls << QStringLiteral("resume ") + State(); }
  } control;
  control.Commands = &Commands();
  Commands().SetBackgroundCacheControl(&control);
  MakeFiles(FMusic + QStringLiteral("/P"), 2);
  TFileVolumeList list;
  for (int i = 0; i < 2; ++i)
    list.AddItem(FMusic + QStringLiteral("/P/%1.mp3").arg(i, 3, 10, QLatin1Char('0')), FDm->GetFirstVolumeID(), true);
  Commands().InvokeAddFilesThread(list, {}, false);
  EXPECT_EQ(control.Calls, QStringList{QStringLiteral("pause adding no-job")}) << "paused before the job starts";
  ASSERT_TRUE(WaitUntilIdle());
  // At the end the adding flag is cleared first, then the cache thread resumes, and only then is
  // the job pointer dropped. WaitUntilIdle waits for that pointer, so the resume call is already
  // recorded here.
  EXPECT_EQ(control.Calls, (QStringList{QStringLiteral("pause adding no-job"), QStringLiteral("resume idle job")}))
      << "resumed once, as the job's end is handled";
  EXPECT_EQ(Tracks(), 2);
  // The control is a local object of this test, so the commands must let go of it before it goes
  // out of scope.
  Commands().SetBackgroundCacheControl(nullptr);
}
