// "Update Library..." and the add-music chooser: a run over the folders the dialog gives removes the rows of files
// that are gone, hands the new files to the add job, shows and closes its progress window; the refusals; the
// chooser's buttons, tips, import menu and its "show at start" choice.

#include "shell/commands/ActionDataModule.h"
#include "shell/commands/AddFilesCommands.h"
#include "shell/commands/SyncCommands.h"
#include "shell/library/AddFilesDialogForm.h"
#include "shell/library/AddMusicWizardForm.h"
#include "shell/library/CheckableFolderModel.h"
#include "shell/library/SyncProgressForm.h"
#include "shell/library/SynchronizeFilesForm.h"
#include "shell/library/VolumePicker.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "database/TavrinDataModule.h"
#include "foundation/JobList.h"
#include "foundation/Paths.h"
#include "libraryupdate/ManagementDataModule.h"

#include "ShellFixture.h"
#include "common/AudioFixtures.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidgetItem>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Runs the library commands over a temporary music folder: Copy puts files there,
// AddThroughTheWizard brings them into the library, and Idle waits until neither a synchronisation
// nor an add job is at work. Dialogs a test leaves open are deleted before the base fixture is
// taken down.
class LibraryUpdateCommandsTest : public LibraryShellTest
{
protected:
  static void SetUpTestSuite()
  {
    UpdateTone() = MakeTempDir(QStringLiteral("synctone")) + QStringLiteral("/tone.mp3");
    const QString error = MakeToneMp3(UpdateTone(), 330, QStringLiteral("Tone"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  }
  static QString &UpdateTone()
  {
    static QString file;
    return file;
  }

  // The base set-up comes first because FDm is needed for the volume id. The settings limit the
  // file types to MP3 and MP2, make the first volume the active one for adding and keep the add
  // progress window away.
  void SetUp() override
  {
    LibraryShellTest::SetUp();
    Glo()->Reg()->SetAddFileTypeList(QStringLiteral("*.MP3;*.MP2;"));
    Glo()->Reg()->SetDBE_ActiveAddVolumeID(FDm->GetFirstVolumeID());
    Glo()->Reg()->SetPREFS_ShowAddProgress(false);
    FMusic = MakeTempDir(QStringLiteral("syncmusic"));
  }
  void TearDown() override
  {
    // Deleting one window can take others with it: each is looked at through a guard.
    QList<QPointer<QWidget>> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
      if (qobject_cast<QDialog *>(w))
        windows << w;
    for (const QPointer<QWidget> &w : windows)
      delete w.data();
    LibraryShellTest::TearDown();
  }

  // Finds the first visible top-level window of the type, or null; a hidden one that is not yet
  // deleted does not count. Open<QDialog>() matches any dialog, which lets a test show that none
  // is open.
  template <class T> static T *Open()
  {
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *d = dynamic_cast<T *>(w); d && d->isVisible())
        return d;
    return nullptr;
  }
  // QFile::copy does not overwrite, so a name can be used once per test unless its file has been
  // removed.
  void Copy(const QString &AName)
  {
    QDir().mkpath(paths::FolderOf(FMusic + QLatin1Char('/') + AName));
    ASSERT_TRUE(QFile::copy(UpdateTone(), FMusic + QLatin1Char('/') + AName));
  }
  int Tracks() { return FDm->DBEConnection().Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail")).toInt(); }
  // Polls the synchronisation and both threads of the add job in one condition, as a run passes
  // its new files on to that job and its own end is not yet the end of the work. False means that
  // 60 seconds were not enough.
  bool Idle()
  {
    TAddFilesCommands &add = FActions->AddFiles();
    return QTest::qWaitFor(
        [&] {
          return !FActions->Sync().Running() && !add.FileAddWaitThread() &&
                 !add.AddFilesThread();
        },
        60000);
  }
  // Checks the whole of FMusic in the dialog, so the files copied there so far are added. The rows
  // are in the database when it returns, provided that Idle succeeded.
  void AddThroughTheWizard()
  {
    FActions->AddFilesWizardAction->trigger();
    auto *dialog = Open<TAddFilesDialogForm>();
    ASSERT_TRUE(dialog);
    dialog->FolderModel()->SetCheckState(FMusic, Qt::Checked);
    dialog->OKButton()->click();
    ASSERT_TRUE(Idle());
  }

  QString FMusic;
};

// Moving library items to another volume: the items of the ids given take the volume the picker gives, a
// cancelled choice moves nothing, and without the picker the user is told and nothing moves.
TEST_F(LibraryUpdateCommandsTest, ItemsMoveToTheVolumeThePickerGives)
{
  TAdoConnection &con = FDm->DBEConnection();
  con.Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName) VALUES ('Moves')"));
  const int library = int(con.LastInsertId());
  con.Execute(QStringLiteral("INSERT INTO tblVolumes (Library_ID, VolumeName) VALUES (?, 'First')"), {library});
  const int first = int(con.LastInsertId());
  con.Execute(QStringLiteral("INSERT INTO tblVolumes (Library_ID, VolumeName) VALUES (?, 'Second')"), {library});
  const int volume = int(con.LastInsertId());
  QList<int> ids;
  for (const char *name : {"a.mp3", "b.mp3", "c.mp3"}) {
    con.Execute(QStringLiteral("INSERT INTO tblDetail (path, filename, volume_id, mixmaster) VALUES ('/m/', ?, ?, 0)"),
                {QLatin1String(name), first});
    ids << int(con.LastInsertId());
  }
  const auto volumes = [&] {
    QList<int> found;
    for (const int id : ids)
      found << con.Scalar(QStringLiteral("SELECT volume_id FROM tblDetail WHERE detail_id = ?"), {id}).toInt();
    return found;
  };
  // With ids 10, 11 and 12 this is 10,11; the third item is left out to show that only the listed
  // ones move.
  const QString chosen = QStringLiteral("%1,%2").arg(ids[0]).arg(ids[1]);
  SetSelectVolume({});
  Messages.clear();
  FActions->ChangeVolumeForItems(chosen);
  EXPECT_EQ(Messages.size(), 1);
  EXPECT_EQ(volumes(), (QList<int>{first, first, first}));
  // The picker's lambda reads answer by reference, so one picker first cancels with -1 and later
  // gives the second volume.
  int answer = -1;
  SetSelectVolume([&answer](QWidget *, int, std::function<void(int)> ADone) { ADone(answer); });
  FActions->ChangeVolumeForItems(chosen);
  EXPECT_EQ(volumes(), (QList<int>{first, first, first}));
  answer = volume;
  FActions->ChangeVolumeForItems(chosen);
  EXPECT_EQ(volumes(), (QList<int>{volume, volume, first}));
  // The picker outlives the test body and refers to the local answer, so it has to be removed
  // here.
  SetSelectVolume({});
}

} // namespace

TEST_F(LibraryUpdateCommandsTest, UpdateLibraryRemovesGoneFilesAndAddsTheNewOnes)
{
  Copy(QStringLiteral("A/1.mp3"));
  Copy(QStringLiteral("A/2.mp3"));
  Copy(QStringLiteral("A/3.mp3"));
  AddThroughTheWizard();
  ASSERT_EQ(Tracks(), 3) << Messages.join(QLatin1Char('|')).toStdString();

  // From 1, 2 and 3 the folder goes to 1, 2, 4 and 5: one row has to go and two have to come, one
  // of them from a new subfolder.
  ASSERT_TRUE(QFile::remove(FMusic + QStringLiteral("/A/3.mp3")));
  Copy(QStringLiteral("A/4.mp3"));
  Copy(QStringLiteral("B/5.mp3"));
  Glo()->Reg()->SetDBE_RemoveUnavailableOnSync(true);
  Glo()->Reg()->SetPREFS_ShowSyncProgress(true);
  Messages.clear();

  FActions->SynchronizeWizardAction->trigger();
  auto *dialog = Open<TSynchronizeFilesForm>();
  ASSERT_TRUE(dialog) << "the command has its handler: " << Messages.join(QLatin1Char('|')).toStdString();
  QTreeWidgetItem *node = dialog->FindNode(FMusic);
  ASSERT_TRUE(node);
  node->setCheckState(0, Qt::Checked);
  dialog->OKButton()->click();

  // Guarded, since the form may be deleted when the run closes it; the later wait accepts a
  // deleted or a hidden window.
  QPointer<TSyncProgressForm> progress = FActions->Sync().ProgressForm();
  ASSERT_TRUE(progress);
  EXPECT_TRUE(progress->isVisible());
  EXPECT_TRUE(TTavrinSession::GetInstance()->UpdateLibraryActive());
  ASSERT_TRUE(Idle());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !progress || !progress->isVisible(); }, 5000));
  EXPECT_FALSE(TTavrinSession::GetInstance()->UpdateLibraryActive());
  EXPECT_FALSE(TTavrinSession::GetInstance()->SyncProgressActive());
  EXPECT_FALSE(TJobList::GetInstance().HasRunningJobs());

  QStringList files;
  // The stored folder is made relative to FMusic, which changes with each temporary folder.
  // Sorting by file name alone is enough, as the names 1, 2, 4 and 5 differ across folders.
  for (auto rs = FDm->DBEConnection().Query(QStringLiteral("SELECT path, filename FROM tblDetail ORDER BY filename"));
       !rs->Eof(); rs->MoveNext())
    files << QDir(FMusic).relativeFilePath(QDir(rs->Field(0).toString()).filePath(rs->Field(1).toString()));
  EXPECT_EQ(files, (QStringList{QStringLiteral("A/1.mp3"), QStringLiteral("A/2.mp3"), QStringLiteral("A/4.mp3"),
                                QStringLiteral("B/5.mp3")}));
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('|')).toStdString();
}

TEST_F(LibraryUpdateCommandsTest, RefusedWhileAJobOrADeviceSynchronisationRuns)
{
  const TTavrinTranslationEngine &t = TTavrinTranslationEngine::GetInstance();
  // The entry in the job list is enough to count as a running job; no adding is started. Both the
  // menu command and the direct call must refuse, so the same text is expected twice.
  TJobList::GetInstance().AddJobItem(jtAddingFiles, QString(), QString());
  FActions->SynchronizeWizardAction->trigger();
  FActions->Sync().SynchronizeVolumes({FDm->GetFirstVolumeID()});
  // Removed before the next part, so that the refusal there can only come from the device flag.
  TJobList::GetInstance().RemoveJob(jtAddingFiles, QString());
  EXPECT_EQ(Messages, (QStringList{t.ActionDMString(3), t.ActionDMString(3)}));
  EXPECT_FALSE(Open<TSynchronizeFilesForm>());

  Messages.clear();
  TTavrinSession::GetInstance()->SetDeviceSyncRunning(true);
  FActions->SynchronizeWizardAction->trigger();
  TTavrinSession::GetInstance()->SetDeviceSyncRunning(false);
  EXPECT_EQ(Messages, QStringList{t.DeviceSyncString(35)});
  // Two empty texts would compare equal above, so the text itself must not be empty.
  EXPECT_FALSE(t.DeviceSyncString(35).isEmpty());
  EXPECT_FALSE(Open<TSynchronizeFilesForm>());

  // A volume without files starts nothing and says nothing.
  Messages.clear();
  FActions->Sync().SynchronizeVolumes({FDm->GetFirstVolumeID()});
  EXPECT_FALSE(FActions->Sync().Running());
  EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(LibraryUpdateCommandsTest, TheAutomaticRunWaitsForJobsToolsAndPartyModeAndAToolWindowEndsIt)
{
  Copy(QStringLiteral("A/1.mp3"));
  AddThroughTheWizard();
  // The wizard's run has recorded the folder in tblVolumePaths; AutoSync marks it for the
  // automatic run. A/2.mp3 is copied afterwards, so it is the new file the run has to find.
  FDm->DBEConnection().Execute(QStringLiteral("UPDATE tblVolumePaths SET AutoSync = 1"));
  Copy(QStringLiteral("A/2.mp3"));
  TTavrinSession &s = *TTavrinSession::GetInstance();
  TSyncCommands &sync = FActions->Sync();

  // Each of these keeps the run from starting, and none asks anything.
  TJobList::GetInstance().AddJobItem(jtAddingFiles, QString(), QString());
  // Each obstacle is set and cleared around its own call, so that none hides another.
  sync.AutoScanFolders();
  TJobList::GetInstance().RemoveJob(jtAddingFiles, QString());
  s.SetToolActive(true);
  sync.AutoScanFolders();
  s.SetToolActive(false);
  s.SetPartyModeActive(true);
  sync.AutoScanFolders();
  s.SetPartyModeActive(false);
  EXPECT_FALSE(sync.Running());
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(Open<QDialog>());

  // A run without a window over the chosen folders; the new file goes to the add job.
  sync.AutoScanFolders();
  EXPECT_TRUE(sync.Running());
  EXPECT_TRUE(sync.AutoScanActive());
  EXPECT_FALSE(sync.ProgressForm());
  ASSERT_TRUE(Idle());
  EXPECT_FALSE(sync.AutoScanActive());
  EXPECT_EQ(Tracks(), 2);

  // A tool window opening ends a running automatic run; the next one completes.
  Copy(QStringLiteral("A/3.mp3"));
  sync.AutoScanFolders();
  ASSERT_TRUE(sync.Running());
  // Idle then has to come true without a message, so the forced end is silent and leaves no add
  // job at work.
  FActions->KillAutoScanThread();
  ASSERT_TRUE(Idle());
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('|')).toStdString();
}

// All cases use the same progress values, and the status alone decides which of them appear.
// Percent is 40 although 3 of 9 would be 33, so the text shows that it is taken from the field and
// not worked out from the position.
TEST_F(LibraryUpdateCommandsTest, StatusTextsNameTheStepAndItsPosition)
{
  struct Case
  {
    TSynchronizeFilesStatus Status;
    const char *Expected;
  } cases[] = {{sfsLocatingFiles, "Locating files in the library: 3 of 9"},
               {sfsLocatingNewFiles, "Locating new files: 3 of 9 (40%)"},
               {sfsRemovingUnavailableFiles, "Removing unavailable files: 3 of 9"},
               {sfsUpdateAlbumInfo, "Updating albums..."}};
  for (const Case &c : cases) {
    TSyncProgress p;
    p.Status = c.Status;
    p.Iterator = 3;
    p.IteratorMax = 9;
    p.Percent = 40;
    EXPECT_EQ(TSyncCommands::StatusText(p), QString::fromUtf8(c.Expected));
  }
}

TEST_F(LibraryUpdateCommandsTest, ChooserButtonsTipsAndItsChoiceToShowAtStart)
{
  Glo()->Reg()->SetPREFS_ShowQuickGuide(true);
  FActions->AddMusicWizardAction->trigger();
  // The chooser is deleted after closing; the guard turns null then, which the wait further down
  // relies on.
  QPointer<TAddMusicWizardForm> chooser = Open<TAddMusicWizardForm>();
  ASSERT_TRUE(chooser);
  EXPECT_TRUE(chooser->ShowOnStartupCheckBox()->isChecked());
  EXPECT_FALSE(chooser->Button(TAddMusicWizardForm::UpdateLibraryButton)->isEnabled()) << "an empty library";

  QToolButton *add = chooser->Button(TAddMusicWizardForm::AddFilesButton);
  QEvent enter(QEvent::Enter), leave(QEvent::Leave);
  QApplication::sendEvent(add, &enter);
  EXPECT_EQ(chooser->HelperLabel()->text(), TTavrinTranslationEngine::GetInstance().MiscString(284));
  EXPECT_FALSE(chooser->HelperLabel()->text().isEmpty());
  QApplication::sendEvent(add, &leave);
  EXPECT_TRUE(chooser->HelperLabel()->text().isEmpty());

  // No importer: the drop-down opens empty.
  chooser->FillImportMenu();
  EXPECT_TRUE(chooser->ImportMenu()->actions().isEmpty());

  // A button runs its command; the chooser stays open beside its window.
  add->click();
  EXPECT_TRUE(Open<TAddFilesDialogForm>());
  EXPECT_TRUE(chooser && chooser->isVisible());
  // Otherwise AddThroughTheWizard, used below, could find this old dialog in place of the one it
  // opens.
  delete Open<TAddFilesDialogForm>();

  // The new choice is read from the settings only after the window is gone, so it counts whether
  // it is stored on the click or on closing.
  chooser->ShowOnStartupCheckBox()->setChecked(false);
  chooser->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !chooser; }, 5000));
  EXPECT_FALSE(Glo()->Reg()->PREFS_ShowQuickGuide());

  // With tracks in the library "Update Library" can run.
  Copy(QStringLiteral("1.mp3"));
  AddThroughTheWizard();
  auto *again = TAddMusicWizardForm::ShowAddMusicWizard(*FActions, nullptr);
  EXPECT_TRUE(again->Button(TAddMusicWizardForm::UpdateLibraryButton)->isEnabled());
  EXPECT_FALSE(again->ShowOnStartupCheckBox()->isChecked());
  again->close();
}
