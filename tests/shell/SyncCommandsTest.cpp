// The update commands of given volumes and folders: a run over a volume's folders rereads the file whose tags
// changed (mutagen's reading is the oracle), drops the row of the file that went and hands the new file to the
// add job; the folder command lets the update dialog confirm the folder first; while another job runs nothing
// starts and the user is told; "Cancel" asks while the worker waits, No lets it go on.

#include "shell/commands/ActionDataModule.h"
#include "shell/commands/AddFilesCommands.h"
#include "shell/commands/SyncCommands.h"
#include "shell/library/SyncProgressForm.h"
#include "shell/library/SynchronizeFilesForm.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "database/TavrinDataModule.h"
#include "database/cache/TrackDataCache.h"
#include "libraryupdate/ManagementDataModule.h"
#include "libraryupdate/SyncRunner.h"

#include "ShellFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Runs real jobs over a real library: ffmpeg writes the tracks, the add job files them and the
// sync commands update them. The jobs run on past the call that starts them, so a test calls
// WaitUntilIdle before it reads rows back or ends.
class SyncCommandsTest : public LibraryShellTest
{
protected:
  void SetUp() override
  {
    LibraryShellTest::SetUp();
    Glo()->Reg()->SetAddFileTypeList(QStringLiteral("*.MP3;"));
    Glo()->Reg()->SetPREFS_ShowAddProgress(false);
    // The volume is known once the base SetUp has connected the data module. AddToLibrary files
    // its tracks under this ID, and the runs are given the same one.
    FVolume = FDm->GetFirstVolumeID();
    FMusic = MakeTempDir(QStringLiteral("music"));
  }
  void TearDown() override
  {
    LibraryShellTest::TearDown();
  }

  TSyncCommands &Sync() { return FActions->Sync(); }
  // An MP3 with its title, written by ffmpeg.
  void MakeTrack(const QString &AFile, const QString &ATitle)
  {
    // The folder is made first because ffmpeg does not create one. With -y a second call on the
    // same path overwrites the file, which is how a test changes a title on disk.
    QDir().mkpath(QFileInfo(AFile).path());
    QByteArray err;
    ASSERT_EQ(RunProgram(QStringLiteral("ffmpeg"),
                         {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                          QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=duration=0.3"),
                          QStringLiteral("-metadata"), QStringLiteral("title=") + ATitle, QStringLiteral("-c:a"),
                          QStringLiteral("libmp3lame"), AFile},
                         nullptr, &err),
              0)
        << err.toStdString();
  }
  // The titles of the files as mutagen reads them, by file.
  static QMap<QString, QString> MutagenTitles(const QStringList &AFiles)
  {
    // With "-c" the paths that follow the script arrive as sys.argv[1:]. The result is one JSON
    // object of path to first title.
    QByteArray out;
    const int code = RunProgram(SystemPython(),
                                QStringList{QStringLiteral("-c"),
                                            QStringLiteral("import sys, json, mutagen\n"
                                                           "print(json.dumps({f: mutagen.File(f, easy=True)['title'][0]"
                                                           " for f in sys.argv[1:]}))")} +
                                    AFiles,
                                &out);
    QMap<QString, QString> titles;
    // A file without a title raises in the script and ends it with an error code, so the map comes
    // back empty for all files, not for that one alone. A caller checks the size before comparing.
    if (code != 0)
      return titles;
    const QJsonObject o = QJsonDocument::fromJson(out).object();
    for (auto it = o.begin(); it != o.end(); ++it)
      titles.insert(it.key(), it.value().toString());
    return titles;
  }
  QMap<QString, QString> RowTitles()
  {
    // The keys are full paths, joined from the two columns, so the map can be compared as a whole
    // with the one from MutagenTitles.
    QMap<QString, QString> titles;
    for (auto rs = FDm->DBEConnection().Query(QStringLiteral("SELECT path, filename, title FROM tblDetail"));
         !rs->Eof(); rs->MoveNext())
      titles.insert(TTavrinDataModule::JoinFilename(rs->Field(0).toString(), rs->Field(1).toString()),
                    rs->Field(2).toString());
    return titles;
  }
  bool WaitUntilIdle()
  {
    // A sync run may hand new files to the add job, so idle means that the run and each stage of
    // the add job have ended. qWaitFor keeps the event loop turning meanwhile and gives up with
    // false after 60000 ms, one minute.
    TAddFilesCommands &add = FActions->AddFiles();
    return QTest::qWaitFor(
        [&] { return !Sync().Running() && !add.FileAddWaitThread() && !add.AddFilesThread() && !add.AddThreadActive(); },
        60000);
  }
  void AddToLibrary(const QStringList &AFiles)
  {
    TFileVolumeList list;
    for (const QString &f : AFiles)
      list.AddItem(f, FVolume, true);
    // Gives the volume its folder. A volume without one has nothing to update, and
    // SynchronizeVolumes would return false for it.
    FDm->UpdateVolumePaths(FMusic + QLatin1Char('/'), FVolume);
    FActions->AddFiles().InvokeAddFilesThread(list, {}, false);
    ASSERT_TRUE(WaitUntilIdle());
  }
  static QMessageBox *OpenQuestion()
  {
    // The box is looked up among the open windows because the command that shows it hands no
    // pointer back. The visibility check passes over a box that is closed but not yet deleted.
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
        return box;
    return nullptr;
  }

  int FVolume = -1;
  QString FMusic;
};

} // namespace

TEST_F(SyncCommandsTest, AVolumeRunRereadsChangedFilesDropsGoneOnesAndAddsNewOnes)
{
  // Four files for four outcomes: kept stays as it is, changed is read again, gone loses its row
  // and fresh gets one.
  const QString kept = FMusic + QStringLiteral("/A/kept.mp3"), changed = FMusic + QStringLiteral("/A/changed.mp3"),
                gone = FMusic + QStringLiteral("/B/gone.mp3"), fresh = FMusic + QStringLiteral("/B/new.mp3");
  MakeTrack(kept, QStringLiteral("Kept"));
  MakeTrack(changed, QStringLiteral("Before"));
  MakeTrack(gone, QStringLiteral("Gone"));
  AddToLibrary({kept, changed, gone});
  ASSERT_EQ(RowTitles().size(), 3);

  MakeTrack(changed, QStringLiteral("After"));
  // The file's stamp moves on, as an editor's save makes it.
  QFile file(changed);
  // setFileTime needs an open file. A stamp 60 seconds ahead differs from the stored one even if
  // both writes fell within the same second.
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
  file.close();
  ASSERT_TRUE(QFile::remove(gone));
  // Written after AddToLibrary, so the library has no row for it until the run finds it.
  MakeTrack(fresh, QStringLiteral("Fresh"));

  Glo()->Reg()->SetPREFS_ShowSyncProgress(true);
  // True means that the run has started, not that it is done; the rows are compared after the
  // wait.
  ASSERT_TRUE(Sync().SynchronizeVolumes({FVolume}));
  EXPECT_TRUE(Sync().Running());
  EXPECT_TRUE(Sync().ProgressForm());
  ASSERT_TRUE(WaitUntilIdle());
  EXPECT_FALSE(Sync().ProgressForm());
  EXPECT_FALSE(TTavrinSession::GetInstance()->SyncThreadRunning());

  const QMap<QString, QString> disk = MutagenTitles({kept, changed, fresh});
  // Without this check a failed mutagen call would show up below as a puzzling difference between
  // the rows and an empty map.
  ASSERT_EQ(disk.size(), 3) << "mutagen read the files";
  EXPECT_EQ(disk.value(changed), QStringLiteral("After"));
  // Comparing whole maps catches a row left over for the removed file as well as a missing or
  // stale title.
  EXPECT_EQ(RowTitles(), disk);
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('|')).toStdString();
}

// A track another program changed in the library (its file untouched) is read again after an update the user
// started: the cached lists and tracks do not outlive it.
TEST_F(SyncCommandsTest, AnUpdateDropsTheCachedListsAndTracks)
{
  const QString track = FMusic + QStringLiteral("/A/one.mp3");
  MakeTrack(track, QStringLiteral("One"));
  AddToLibrary({track});
  TDataCacheManager &cache = TDataCacheManager::GetInstance();
  const TSQLCondition all(QStringLiteral("SELECT detail_id FROM tblDetail"));
  bool done = false;
  // The entries arrive later, through the callback, so the flag is polled while events are
  // processed.
  cache.CacheEntries(all, -1, [&] { done = true; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 60000));
  ASSERT_EQ(cache.VisibleIDs().size(), 1u);
  const int32_t id = cache.VisibleIDs().front();
  ASSERT_TRUE(cache.GetItemByKey(id));
  // Both caches must hold something here, or finding them empty after the run would prove nothing.
  ASSERT_GT(TSQLDetailIDCacheClass::GetInstance().Count(), 0);
  {
    // The change goes through a second connection and past the program's caches, as another
    // program's would. The block ends that connection before the run starts.
    TAdoConnection other(TTavrinSession::GetInstance()->ConnectionParams());
    other.Execute(QStringLiteral("UPDATE tblDetail SET title = ? WHERE detail_id = ?"), {QStringLiteral("Other"), id});
  }

  ASSERT_TRUE(Sync().SynchronizeVolumes({FVolume}));
  ASSERT_TRUE(WaitUntilIdle());
  EXPECT_EQ(TSQLDetailIDCacheClass::GetInstance().Count(), 0);
  // A key that is not cached gives null and is not fetched on demand, so the entries have to be
  // cached again before the new title can be read.
  EXPECT_FALSE(cache.GetItemByKey(id));
  // Without the reset the next wait would end at once on the flag left from the first load.
  done = false;
  cache.CacheEntries(all, -1, [&] { done = true; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 60000));
  ASSERT_TRUE(cache.GetItemByKey(id));
  EXPECT_EQ(cache.GetItemByKey(id)->Title(), QStringLiteral("Other"));
  cache.ClearCache();
}

TEST_F(SyncCommandsTest, NothingStartsWithoutFoldersOrWhileAJobRuns)
{
  const QString track = FMusic + QStringLiteral("/A/one.mp3");
  MakeTrack(track, QStringLiteral("One"));
  AddToLibrary({track});
  bool error = false;
  const int empty = FDm->CreateNewVolume(FDm->GetLibraryIDByVolumeID(FVolume), QStringLiteral("Empty"), 0, error);
  ASSERT_FALSE(error);
  EXPECT_FALSE(Sync().SynchronizeVolumes({empty})) << "a volume without folders";
  EXPECT_FALSE(Sync().SynchronizeVolumes({}));
  // Having nothing to update is answered with false alone; the text for the user belongs to the
  // busy case below.
  EXPECT_TRUE(Messages.isEmpty());

  ASSERT_TRUE(Sync().SynchronizeVolumes({FVolume}));
  EXPECT_FALSE(Sync().SynchronizeVolumes({FVolume})) << "a run is going";
  Sync().SynchronizeFolder(FMusic + QStringLiteral("/A"));
  // One text from the refused volume run and the same one from the refused folder run, hence the
  // list of two.
  EXPECT_EQ(Messages, QStringList(2, TTavrinTranslationEngine::GetInstance().ActionDMString(3)));
  ASSERT_TRUE(WaitUntilIdle());
}

TEST_F(SyncCommandsTest, AFolderRunIsConfirmedInTheUpdateDialog)
{
  // A sibling folder keeps the chosen one from standing for the whole volume folder.
  const QString track = FMusic + QStringLiteral("/A/one.mp3"), other = FMusic + QStringLiteral("/B/other.mp3");
  MakeTrack(track, QStringLiteral("One"));
  MakeTrack(other, QStringLiteral("Other"));
  AddToLibrary({track, other});
  MakeTrack(track, QStringLiteral("Two"));
  QFile file(track);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
  file.close();
  const auto dialog = [] {
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *d = dynamic_cast<TSynchronizeFilesForm *>(w); d && d->isVisible())
        return d;
    return static_cast<TSynchronizeFilesForm *>(nullptr);
  };
  struct TCase
  {
    const char *Name;
    bool Ok;
    const char *Title;
  };
  // The order matters. The file already says "Two" in both rounds, so "One" after Cancel shows
  // that nothing was read, and the OK round then brings the row up to date.
  for (const TCase &c : {TCase{"Cancel runs nothing", false, "One"}, TCase{"OK runs the folder", true, "Two"}}) {
    SCOPED_TRACE(c.Name);
    Sync().SynchronizeFolder(FMusic + QStringLiteral("/A/"));
    TSynchronizeFilesForm *form = dialog();
    ASSERT_TRUE(form);
    TFileVolumeList chosen;
    form->GetResult(chosen);
    ASSERT_EQ(chosen.Count(), 1);
    // The folder was passed with a trailing slash and comes back without it.
    EXPECT_EQ(chosen.GetItem(0).Filename().toStdString(), (FMusic + QStringLiteral("/A")).toStdString());
    (c.Ok ? form->OKButton() : form->CancelButton())->click();
    // OK starts the run within the click, so it is already going here; after Cancel the wait below
    // ends at once.
    EXPECT_EQ(Sync().Running(), c.Ok);
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(RowTitles().value(track), QString::fromLatin1(c.Title));
  }
}

TEST_F(SyncCommandsTest, CancelAsksWhileTheWorkerWaitsAndNoLetsItGoOn)
{
  QStringList files;
  for (int i = 0; i < 3; ++i) {
    files << FMusic + QStringLiteral("/A/%1.mp3").arg(i);
    MakeTrack(files.last(), QStringLiteral("T%1").arg(i));
  }
  AddToLibrary(files);
  ASSERT_TRUE(Sync().SynchronizeVolumes({FVolume}));
  // The action returns with the question still open, which lets the test look at the box and the
  // worker before it answers.
  FActions->StopSynchronizeThreadAction->trigger();
  QMessageBox *ask = OpenQuestion();
  ASSERT_TRUE(ask);
  EXPECT_EQ(ask->text(), TTavrinTranslationEngine::GetInstance().ActionDMString(7));
  ASSERT_TRUE(Sync().Runner()->Worker());
  EXPECT_TRUE(Sync().Runner()->Worker()->IsPaused());
  // No has to wake the paused worker; if it stayed paused, the wait below would run into its time
  // limit.
  ask->button(QMessageBox::No)->click();
  ASSERT_TRUE(WaitUntilIdle());
  EXPECT_FALSE(Sync().Aborted());
  EXPECT_EQ(RowTitles().size(), 3);
}
