// The synchronisation worker over a real folder tree on the file database and MariaDB: files made by ffmpeg,
// tagged and retagged by mutagen, moved, renamed and deleted with the file system's own calls.
#include "libraryupdate/SyncWorker.h"
#include "libraryupdate/SyncRunner.h"
#include "libraryupdate/AlbumDetailUpdate.h"
#include "libraryupdate/ManagementDataModule.h"

#include "common/FifoWatchdog.h"
#include "common/TestSupport.h"
#include "core/pictures/AlbumPictureCacheManager.h"
#include "foundation/JobList.h"
#include "core/settings/TavrinSession.h"
#include "database/CollectionTestDatabase.h"
#include "database/DatabaseEnvironment.h"
#include "database/SearchIndex.h"
#include "tags/QWJAbstractFile.h"
#include "tags/TagSettings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Tags files: pairs of file name and title.
const char *const kTag = R"(
import sys
from mutagen.id3 import ID3, TIT2, TALB, TPE1
args = sys.argv[1:]
for i in range(0, len(args), 2):
    t = ID3()
    t.add(TIT2(encoding=3, text=args[i + 1]))
    t.add(TALB(encoding=3, text='Album'))
    t.add(TPE1(encoding=3, text='Artist'))
    t.save(args[i], v2_version=3)
)";

// Tags files of one album each: file name, album, and a JPEG to embed as the front cover or "".
const char *const kTagAlbum = R"(
import sys
from mutagen.id3 import ID3, TIT2, TALB, TPE1, APIC
args = sys.argv[1:]
for i in range(0, len(args), 3):
    t = ID3()
    t.add(TIT2(encoding=3, text='Title'))
    t.add(TALB(encoding=3, text=args[i + 1]))
    t.add(TPE1(encoding=3, text='Artist'))
    if args[i + 2]:
        t.add(APIC(encoding=3, mime='image/jpeg', type=3, desc='', data=open(args[i + 2], 'rb').read()))
    t.save(args[i], v2_version=3)
)";

// Fixture that pairs a folder tree under FRoot with matching rows in the database. AddFiles brings
// both into agreement, a test then changes the tree, and Sync runs the worker to its end so that
// the results and rows can be checked. Rows are written with FVolume while the synchronised
// folders carry FFolderVolume, which shows where the worker takes a volume from.
class SyncWorker : public TCollectionEngineTest
{
protected:
  // Runs once for all tests of the suite: one MP3 is encoded here and then copied for each file
  // needed. Without ffmpeg FSilence stays empty, which SetUp takes as the sign to skip.
  static void SetUpTestSuite()
  {
    if (!HaveProgram(QStringLiteral("ffmpeg")))
      return;
    FSilence = MakeTempDir(QStringLiteral("sync")) + QStringLiteral("/silence.mp3");
    MakeSilentMp3(FSilence);
  }
  void SetUp() override
  {
    // An empty name means that there is no ffmpeg, a missing file that ffmpeg failed. The skip
    // comes before the database is set up and before FRoot is known, so TearDown has to cope with
    // an empty FRoot.
    if (FSilence.isEmpty() || !QFileInfo::exists(FSilence))
      GTEST_SKIP() << "ffmpeg could not make an MP3";
    TCollectionEngineTest::SetUp();
    // A skip in the base class only leaves the base class's own function, so it has to be asked
    // for here before the connection is used.
    if (IsSkipped())
      return;
    // The session is shared by the whole process. Its database type has to agree with the engine
    // of this run, and TearDown puts it back to 0.
    DbSession().SetAddingFiles(false);
    DbSession().SetDatabaseType(uint8_t(IsMySql() ? dtMySQL : dtAccess));
    // Emptied from the dependent tables upwards: volume paths name a volume and volumes name a
    // library.
    FCon->Execute(QStringLiteral("DELETE FROM tblVolumePaths"));
    FCon->Execute(QStringLiteral("DELETE FROM tblVolumes"));
    FCon->Execute(QStringLiteral("DELETE FROM tblLibraries"));
    FCon->Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName) VALUES ('Library')"));
    // Kept before the loop, because each volume inserted below changes what LastInsertId returns.
    const qint64 library = FCon->LastInsertId();
    for (int *volume : {&FVolume, &FFolderVolume}) {
      FCon->Execute(QStringLiteral("INSERT INTO tblVolumes (Library_ID, VolumeName) VALUES (?, 'Volume')"), {library});
      *volume = int(FCon->LastInsertId());
    }
    FRoot = MakeTempDir(QStringLiteral("synctree"));
  }
  // GoogleTest calls this after a skipped SetUp as well, hence the check for an empty root before
  // chmod runs.
  void TearDown() override
  {
    // A folder made unreadable by a test is opened again so that it can be removed.
    if (!FRoot.isEmpty())
      RunProgram(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+rwx"), FRoot});
    DbSession().SetDatabaseType(0);
  }

  // Files under the root, tagged with their own names as titles, each with its row as the add job writes it.
  void AddFiles(const QStringList &ARelative)
  {
    // All files go into one Python call as pairs of name and title. With an empty list the
    // script's loop does not run and no row is written.
    QStringList args{QStringLiteral("-c"), QString::fromLatin1(kTag)};
    for (const QString &r : ARelative) {
      const QString file = FRoot + QLatin1Char('/') + r;
      QDir().mkpath(QFileInfo(file).path());
      // QFile::copy does not overwrite, so an earlier file of this name has to go first.
      QFile::remove(file);
      ASSERT_TRUE(QFile::copy(FSilence, file));
      // The copy takes over the rights of its source; the owner needs to write for the tagging and
      // for Age.
      QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
      args << file << r;
    }
    // Tagging has to be finished before the rows are filled: it changes size and time, and a row
    // filled earlier would make the file look changed at the first synchronisation.
    ASSERT_EQ(RunProgram(SystemPython(), args), 0);
    for (const QString &r : ARelative) {
      const QString file = FRoot + QLatin1Char('/') + r;
      // Only the place and the volume are inserted. The call below finds the row by that place and
      // fills in the rest from the file; an empty text means that it succeeded.
      FCon->Execute(QStringLiteral("INSERT INTO tblDetail (path, filename, volume_id) VALUES (?, ?, ?)"),
                    {QFileInfo(file).path(), QFileInfo(file).fileName(), FVolume});
      ASSERT_EQ(FModule.DBUpdateMP3DetailByFilename(file, FCon.get()), QString());
    }
  }
  // Runs a synchronisation of the folders (relative to the root, in the folders' volume); AStopAtStep stops it
  // there.
  std::unique_ptr<TSynchronizeFilesManager> Sync(const QStringList &AFolders, bool ARemove = true, bool AForce = false,
                                                 int AStopAtStep = 0, bool ATagPictures = false,
                                                 bool AFolderPictures = false)
  {
    // The folders get FFolderVolume, not the volume of the rows, so a test can tell a row that was
    // given a new volume from one left as it was.
    TFileVolumeList folders;
    for (const QString &f : AFolders)
      folders.AddItem(FRoot + QLatin1Char('/') + f, FFolderVolume, true);
    // The filter is written in capitals while the files end in ".mp3", so these tests also rely on
    // matching without regard to case.
    auto worker = std::make_unique<TSynchronizeFilesManager>(folders, FDb->Params(), QStringLiteral("*.MP3;"),
                                                             ATagPictures, AFolderPictures, FModule, FAlbums);
    worker->SetRemoveUnavailable(ARemove);
    worker->SetForceSync(AForce);
    // With 0 nothing is connected and the run goes to its end. Otherwise Stop() is called as soon
    // as the progress reports the step asked for.
    if (AStopAtStep > 0) {
      // The handler captures a plain pointer, so it does not keep the worker alive. The worker is
      // also the connection's context, and the connection ends with it.
      TSynchronizeFilesManager *w = worker.get();
      // The direct connection runs the handler in the thread that emits the signal. A queued one
      // would wait for this thread's event loop, which stands still in wait() below, and the stop
      // would come too late.
      QObject::connect(w, &TSynchronizeFilesManager::ProgressChanged, w,
                       [w, AStopAtStep](const TSyncProgress &p) {
                         if (p.TotalIterator == AStopAtStep)
                           w->Stop();
                       },
                       Qt::DirectConnection);
    }
    // The calling thread blocks until the worker has finished, so callers read the results and the
    // database with no run going on beside them.
    worker->start();
    worker->wait();
    // Called only after the thread has ended. The result list, the new files and the offline
    // folders are still read from the worker after this.
    worker->FreeAllocatedData();
    return worker;
  }
  QStringList Results(const TSynchronizeFilesManager &AWorker)
  {
    // Indexed by the operation's own value, so the names have to stay in the order of the
    // enumeration.
    static const char *const kNames[] = {"?", "updated", "remapped", "deleted", "added"};
    QStringList out;
    const TSynchronizeResultList &list = AWorker.ResultList();
    // The root and its slash are cut off, so a file at FRoot + "/Music/a/1.mp3" reads "updated
    // Music/a/1.mp3".
    for (int i = 0; i < list.Count(); ++i)
      out << QString::fromLatin1(kNames[list.Item(i).Operation]) + QLatin1Char(' ') +
                 list.Item(i).Filename.mid(FRoot.size() + 1);
    // Sorted so that no test depends on the order in which the worker reports. Expected lists must
    // be in the same order: added, deleted, remapped, updated, and by path within each.
    out.sort();
    return out;
  }
  int RowID(const QString &ARelative)
  {
    const QString file = FRoot + QLatin1Char('/') + ARelative;
    // Gives 0 when no row has exactly this folder and name, which tests use to ask whether a row
    // exists. The folder is compared without a slash at its end.
    return FCon->Scalar(QStringLiteral("SELECT detail_id FROM tblDetail WHERE path = ? AND filename = ?"),
                        {QFileInfo(file).path(), QFileInfo(file).fileName()})
        .toInt();
  }
  QVariant Column(int AID, const char *AColumn)
  {
    return FCon->Scalar(QStringLiteral("SELECT %1 FROM tblDetail WHERE detail_id = ?").arg(QLatin1String(AColumn)), {AID});
  }
  int Rows() { return FCon->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail")).toInt(); }
  QString Path(const QString &ARelative) { return FRoot + QLatin1Char('/') + ARelative; }
  // Sets the file's modification time that many seconds from now.
  void Age(const QString &ARelative, int ASeconds)
  {
    // The time can only be set on an open file, so this fails for a file without rights or for a
    // folder. Tests that spoil a file have to call it first.
    QFile f(Path(ARelative));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(ASeconds), QFileDevice::FileModificationTime));
  }
  QString MutagenTitle(const QString &ARelative)
  {
    // The title is read by a second, independent tag reader, so the worker's result is not
    // compared with the program's own reading. Printing with an empty end keeps a line break out
    // of the text.
    QByteArray out;
    RunProgram(SystemPython(),
               {QStringLiteral("-c"), QStringLiteral("import sys\nfrom mutagen.id3 import ID3\n"
                                                     "print(ID3(sys.argv[1])['TIT2'].text[0], end='')"),
                Path(ARelative)},
               &out);
    return QString::fromUtf8(out);
  }

  // A picture made by ffmpeg.
  static QString Picture(const QString &AFile, const char *ASize, const char *AColour)
  {
    QDir().mkpath(QFileInfo(AFile).path());
    // One frame of a plain colour; ffmpeg picks the format from the file name's ending, which is
    // how the tests get both JPEG and PNG.
    RunProgram(QStringLiteral("ffmpeg"),
               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("color=c=%1:s=%2").arg(QLatin1String(AColour), QLatin1String(ASize)),
                QStringLiteral("-frames:v"), QStringLiteral("1"), AFile});
    // Returns the path it was given, so a picture can be made and named in one statement.
    return AFile;
  }
  // ImageMagick's word on a picture: "JPEG 128x128".
  QString Identify(const QByteArray &AData)
  {
    // Written directly below the root, outside the folder being synchronised, and removed again,
    // so that it cannot turn up as a picture of an album.
    const QString file = FRoot + QStringLiteral("/identify.bin");
    WriteAll(file, AData);
    QByteArray out;
    RunProgram(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m %wx%h"), file}, &out);
    QFile::remove(file);
    return QString::fromUtf8(out.trimmed());
  }

  // Outside the private mount namespace: runs this test again inside one (under "unshare -rm") and checks that
  // it passed, or skips where the machine allows none. AInside says whether this is the run inside; when it is
  // not, the caller returns.
  void RunInMountNamespace(bool &AInside)
  {
    // The variable is set only for the child started below, which keeps the child from starting
    // another one.
    AInside = !qEnvironmentVariableIsEmpty("TAVRIN_SYNC_MOUNT_NAMESPACE");
    if (AInside)
      return;
    // Having the program is not enough, as a system may forbid such namespaces, so a harmless
    // command is tried first. The skip leaves only this helper; AInside is false by then, and the
    // caller returns because of it.
    if (!HaveProgram(QStringLiteral("unshare")) ||
        RunProgram(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("true")}) != 0)
      GTEST_SKIP() << "no private mount namespace here (unshare -rm failed)";
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Added to a copy of the environment, so the tests that follow in this process do not see it.
    env.insert(QStringLiteral("TAVRIN_SYNC_MOUNT_NAMESPACE"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("unshare"),
                {QStringLiteral("-rm"), QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                 QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(info->test_suite_name()),
                                                            QLatin1String(info->name()))});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // The exit code is 0 as well when the inner test was skipped or the filter matched nothing.
    // Only the summary line shows that one test really passed.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
  }

  static inline QString FSilence;
  // A new tree for each test, whereas FSilence is shared by the suite. It stays empty when SetUp
  // skips.
  QString FRoot;
  TManagementDataModule FModule;
  // Built from FModule, so it has to be declared after it: members are created in order of
  // declaration and destroyed in reverse.
  TAlbumDetailUpdateDataModule FAlbums{FModule};
  int FVolume = -1, FFolderVolume = -1;
};

// The baseline for the other tests: rows filled from the files agree with them, so whatever a
// later test reports comes from the change it made.
TEST_P(SyncWorker, AnUnchangedTreeReportsNothing)
{
  AddFiles({QStringLiteral("Music/a/1.mp3"), QStringLiteral("Music/a/2.mp3"), QStringLiteral("Music/b/3.mp3")});
  const auto worker = Sync({QStringLiteral("Music")});
  EXPECT_EQ(Results(*worker), QStringList());
  EXPECT_FALSE(worker->AnyChanges());
  EXPECT_TRUE(worker->OfflineFolders().isEmpty());
  EXPECT_EQ(Rows(), 3);
}

// Each row finds its file however the rows come and however the names sort: rows written in the reverse of the
// names' order, a subfolder walked between its parent's files, names whose bytes sort otherwise than their text
// (a character beyond U+FFFF beside one just below it), and a row whose folder was kept with a "/" at its end.
TEST_P(SyncWorker, AnUnchangedTreeOfAwkwardNamesReportsNothing)
{
  // Several orders disagree here. By bytes "Z" comes before "b", without regard to case after it;
  // a space sorts before a slash, so "a b/" comes before "a/"; and a character beyond U+FFFF is
  // last of the two x names by UTF-8 bytes but first by UTF-16 units, where it begins with a
  // surrogate.
  QStringList files{QStringLiteral("Music/a/Z.mp3"), QStringLiteral("Music/a/b.mp3"), QStringLiteral("Music/a/b/c.mp3"),
                    QStringLiteral("Music/a/c.mp3"), QString::fromUtf8("Music/a/x\xee\x80\x80.mp3"),
                    QString::fromUtf8("Music/a/x\xf0\x9d\x84\x9e.mp3"), QStringLiteral("Music/a b/d.mp3")};
  std::reverse(files.begin(), files.end());
  AddFiles(files);
  // RowID looks for the folder without a slash, so it finds this row only until the update has
  // run.
  FCon->Execute(QStringLiteral("UPDATE tblDetail SET path = ? WHERE detail_id = ?"),
                {Path(QStringLiteral("Music/a/b")) + QLatin1Char('/'), RowID(QStringLiteral("Music/a/b/c.mp3"))});
  const auto worker = Sync({QStringLiteral("Music")});
  EXPECT_EQ(Results(*worker), QStringList());
  EXPECT_FALSE(worker->AnyChanges());
  // An unmatched row would appear as deleted or moved and its file as added, so the empty result
  // and the row count together show that each row found its file.
  EXPECT_EQ(Rows(), int(files.size()));
}

// Covers the ways a file can differ from its row: a newer time, an older time with the same size,
// and an older time with another size. The file named "same" is the control and must not be
// reported.
TEST_P(SyncWorker, ChangedFilesAreRereadAndNewOnesCollected)
{
  AddFiles({QStringLiteral("Music/a/retag.mp3"), QStringLiteral("Music/a/older-same.mp3"),
            QStringLiteral("Music/a/older-other.mp3"), QStringLiteral("Music/a/same.mp3"),
            QStringLiteral("Music2/untouched.mp3")});
  const int retag = RowID(QStringLiteral("Music/a/retag.mp3"));
  const int sibling = RowID(QStringLiteral("Music2/untouched.mp3"));
  // Retagged by mutagen, with a newer time.
  ASSERT_EQ(RunProgram(SystemPython(), {QStringLiteral("-c"), QString::fromLatin1(kTag), Path(QStringLiteral("Music/a/retag.mp3")),
                                        QStringLiteral("New title é")}),
            0);
  // The retagging may fall into the same second as the first tagging. A time 10 seconds ahead
  // makes the difference certain.
  Age(QStringLiteral("Music/a/retag.mp3"), 10);
  // Replaced by older copies: one of the same size, one of another size.
  Age(QStringLiteral("Music/a/older-same.mp3"), -86400);
  {
    // 100 bytes are added at the end, so the size differs and the tag at the start stays readable.
    QFile f(Path(QStringLiteral("Music/a/older-other.mp3")));
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(QByteArray(100, '\0'));
  }
  // Set after the writing, which would otherwise leave the file with the present time.
  Age(QStringLiteral("Music/a/older-other.mp3"), -86400);
  // A new file, and one in the sibling folder that is not synchronised.
  AddFiles({});
  QDir().mkpath(Path(QStringLiteral("Music/new")));
  QFile::copy(FSilence, Path(QStringLiteral("Music/new/fresh.mp3")));
  QFile::copy(FSilence, Path(QStringLiteral("Music2/not-mine.mp3")));
  // An empty file with a fitting name: it must not be collected, and the expected results do not
  // list it.
  QFile(Path(QStringLiteral("Music/new/empty.mp3"))).open(QIODevice::WriteOnly);

  const auto worker = Sync({QStringLiteral("Music")});
  // A time that went backwards counts as a change just like one that went forwards, even when the
  // size is the same.
  EXPECT_EQ(Results(*worker), (QStringList{QStringLiteral("added Music/new/fresh.mp3"),
                                           QStringLiteral("updated Music/a/older-other.mp3"),
                                           QStringLiteral("updated Music/a/older-same.mp3"),
                                           QStringLiteral("updated Music/a/retag.mp3")}));
  EXPECT_EQ(Column(retag, "title").toString(), MutagenTitle(QStringLiteral("Music/a/retag.mp3")));
  // The row has to take over the new time, or the same file would be reread at every later run.
  EXPECT_EQ(Column(retag, "file_timestamp").toLongLong(),
            qint64(TQWJAbstractFile::FileAge(Path(QStringLiteral("Music/a/retag.mp3")))));
  EXPECT_EQ(Column(RowID(QStringLiteral("Music/a/older-other.mp3")), "filesize").toLongLong(),
            QFileInfo(Path(QStringLiteral("Music/a/older-other.mp3"))).size());
  // "Music2" begins with the same letters as the chosen "Music", so this fails if folders are
  // compared as bare text without the slash.
  EXPECT_EQ(Column(sibling, "title").toString(), QStringLiteral("Music2/untouched.mp3"));
  TFileVolumeList news;
  worker->GetNewFilesList(news);
  ASSERT_EQ(news.Count(), 1);
  // New files come with the volume of the folder they were found in, here FFolderVolume.
  EXPECT_EQ(news.GetItem(0).VolumeID(), FFolderVolume);

  // ForceSync rereads every file, changed or not.
  const auto forced = Sync({QStringLiteral("Music")}, true, true);
  // Four rows lie below "Music". The new file was only collected, not written as a row, so it does
  // not count as updated.
  EXPECT_EQ(forced->ResultList().CountOf(soUpdated), 4);
}

// A missing row is matched to a new file by name and size. A file moved to another folder thus
// keeps its row, while one with a new name cannot be recognised and counts as deleted and added.
TEST_P(SyncWorker, MovedFilesKeepTheirRowsRenamedFilesAreDeletedAndAdded)
{
  AddFiles({QStringLiteral("Music/a/moved.mp3"), QStringLiteral("Music/a/renamed.mp3"),
            QStringLiteral("Music/a/twin.mp3"), QStringLiteral("Music/b/twin.mp3"), QStringLiteral("Music/a/keep.mp3"),
            QStringLiteral("Music/b/keep.mp3")});
  const int moved = RowID(QStringLiteral("Music/a/moved.mp3"));
  // The play counter is not in the file, so it survives only if the row itself is kept; a row
  // deleted and written anew would lose it.
  FCon->Execute(QStringLiteral("UPDATE tblDetail SET PlayCounter = 12 WHERE detail_id = ?"), {moved});
  QDir().mkpath(Path(QStringLiteral("Music/c")));
  ASSERT_TRUE(QFile::rename(Path(QStringLiteral("Music/a/moved.mp3")), Path(QStringLiteral("Music/c/moved.mp3"))));
  ASSERT_TRUE(QFile::rename(Path(QStringLiteral("Music/a/renamed.mp3")), Path(QStringLiteral("Music/a/other name.mp3"))));
  // Two rows of one name and size are gone, one file of that name turns up: one row moves, one goes.
  ASSERT_TRUE(QFile::rename(Path(QStringLiteral("Music/a/twin.mp3")), Path(QStringLiteral("Music/c/twin.mp3"))));
  ASSERT_TRUE(QFile::remove(Path(QStringLiteral("Music/b/twin.mp3"))));

  const auto worker = Sync({QStringLiteral("Music")});
  // A moved file is reported under its old place, not its new one. The two files named "keep"
  // share name and size as well, but both are still there, so neither appears.
  EXPECT_EQ(Results(*worker), (QStringList{QStringLiteral("added Music/a/other name.mp3"),
                                           QStringLiteral("deleted Music/a/renamed.mp3"),
                                           QStringLiteral("deleted Music/b/twin.mp3"),
                                           QStringLiteral("remapped Music/a/moved.mp3"),
                                           QStringLiteral("remapped Music/a/twin.mp3")}));
  EXPECT_EQ(RowID(QStringLiteral("Music/c/moved.mp3")), moved);
  EXPECT_EQ(Column(moved, "PlayCounter").toInt(), 12);
  // The moved row also takes the volume of the folder in which the file was found.
  EXPECT_EQ(Column(moved, "volume_id").toInt(), FFolderVolume);
  // Of six rows, the renamed file's and one twin's are gone. The file under its new name is in the
  // results but has no row yet.
  EXPECT_EQ(Rows(), 4);
}

TEST_P(SyncWorker, AnAlbumThatLostTracksCountsOnlyThoseLeft)
{
  AddFiles({QStringLiteral("Music/a/1.mp3"), QStringLiteral("Music/a/2.mp3"), QStringLiteral("Music/a/3.mp3")});
  FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName, AlbumPath) VALUES ('A', ?)"), {Path(QStringLiteral("Music/a"))});
  const int album = FCon->Scalar(QStringLiteral("SELECT MAX(album_id) FROM tblAlbums")).toInt();
  FCon->Execute(QStringLiteral("UPDATE tblDetail SET album_id = ?"), {album});
  // The summary is brought to 3 first and checked, so the later 2 can only come from the
  // synchronisation, as the test does not call this again.
  FModule.UpdateAlbumSummaryByAlbumID(album, FCon.get());
  // Asks the database at each call, so the same lambda serves before and after the run.
  const auto items = [&] {
    return FCon->Scalar(QStringLiteral("SELECT TotalItems FROM tblAlbums WHERE album_id = ?"), {album}).toInt();
  };
  ASSERT_EQ(items(), 3);
  ASSERT_TRUE(QFile::remove(Path(QStringLiteral("Music/a/3.mp3"))));
  const auto worker = Sync({QStringLiteral("Music")});
  EXPECT_EQ(Results(*worker), QStringList{QStringLiteral("deleted Music/a/3.mp3")});
  EXPECT_EQ(items(), 2);
}

TEST_P(SyncWorker, WithoutRemoveUnavailableMissingRowsStay)
{
  AddFiles({QStringLiteral("Music/a/1.mp3"), QStringLiteral("Music/a/2.mp3")});
  // Kept with a slash at its end, while the chosen folder is given without one; the two still have
  // to be recognised as the same place.
  FCon->Execute(QStringLiteral("INSERT INTO tblVolumePaths (Volume_ID, Path) VALUES (?, ?)"), {FVolume, Path(QStringLiteral("Music/gone/"))});
  QFile::remove(Path(QStringLiteral("Music/a/1.mp3")));
  // Both runs see the same tree and rows and differ only in the option. One file stays in
  // "Music/a", so the folder is not taken for an offline disk and the missing row may go in the
  // second run.
  const auto worker = Sync({QStringLiteral("Music"), QStringLiteral("Music/gone")}, false);
  EXPECT_EQ(Results(*worker), QStringList());
  EXPECT_EQ(Rows(), 2);
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblVolumePaths")).toInt(), 1);

  // With it, the row goes, and the volume path of a folder that is gone with nothing below it.
  const auto removing = Sync({QStringLiteral("Music"), QStringLiteral("Music/gone")}, true);
  EXPECT_EQ(Results(*removing), QStringList{QStringLiteral("deleted Music/a/1.mp3")});
  EXPECT_EQ(Rows(), 1);
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblVolumePaths")).toInt(), 0);
}

TEST_P(SyncWorker, AnOfflineFolderLosesNothing)
{
  // MakeOffline gets the root and spoils the "Disk" folder below it. NeedsOrdinaryUser marks a
  // case that relies on file rights, which do not hold back root; it is left out when the test
  // runs as root.
  struct TCase
  {
    const char *Name;
    std::function<void(const QString &ARoot)> MakeOffline;
    bool NeedsOrdinaryUser = false;
  };
  const std::vector<TCase> cases = {
      {"the folder removed", [](const QString &r) { QDir(r + QStringLiteral("/Disk")).removeRecursively(); }},
      {"every file gone",
       [](const QString &r) {
         // The folders stay and only the files go, so the disk looks mounted but empty.
         for (const char *f : {"/Disk/a/1.mp3", "/Disk/a/2.mp3", "/Disk/b/3.mp3"})
           QFile::remove(r + QString::fromLatin1(f));
       }},
      {"an empty mount point in place of a folder",
       [](const QString &r) {
         // "Disk/b" still has its file and even a new one, so the chosen folder as a whole is
         // alive. The emptied "Disk/a" must be recognised on its own, or its two rows would be
         // deleted.
         QDir(r + QStringLiteral("/Disk/a")).removeRecursively();
         QDir().mkpath(r + QStringLiteral("/Disk/a"));
         QFile::copy(FSilence, r + QStringLiteral("/Disk/b/new.mp3"));
       }},
      {"an unreadable folder",
       [](const QString &r) { ::chmod(QFile::encodeName(r + QStringLiteral("/Disk")).constData(), 0); }, true},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.NeedsOrdinaryUser && ::geteuid() == 0)
      continue;
    FCon->Execute(QStringLiteral("DELETE FROM tblDetail"));
    FCon->Execute(QStringLiteral("DELETE FROM tblVolumePaths"));
    // The rights are given back before the removal, because a folder left unreadable could not be
    // emptied for the next case.
    RunProgram(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+rwx"), FRoot});
    QDir(Path(QStringLiteral("Disk"))).removeRecursively();
    AddFiles({QStringLiteral("Disk/a/1.mp3"), QStringLiteral("Disk/a/2.mp3"), QStringLiteral("Disk/b/3.mp3")});
    FCon->Execute(QStringLiteral("INSERT INTO tblVolumePaths (Volume_ID, Path) VALUES (?, ?)"), {FVolume, Path(QStringLiteral("Disk/"))});
    c.MakeOffline(FRoot);
    const auto worker = Sync({QStringLiteral("Disk")});
    EXPECT_EQ(worker->ResultList().CountOf(soDeleted), 0);
    // Still the three rows from AddFiles; the new file in the mount point case is collected but
    // gets no row here.
    EXPECT_EQ(Rows(), 3);
    EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblVolumePaths")).toInt(), 1);
    ASSERT_EQ(worker->OfflineFolders().size(), 1);
    // Only the beginning is compared, because the folder reported may be "Disk" itself or one
    // below it, depending on the case.
    EXPECT_TRUE(worker->OfflineFolders().first().startsWith(Path(QStringLiteral("Disk")))) << worker->OfflineFolders().first().toStdString();
  }
}

TEST_P(SyncWorker, RereadFilesGiveTheirAlbumsPicturesFromTagsOrFolders)
{
  if (!HaveProgram(QStringLiteral("identify")))
    GTEST_SKIP() << "ImageMagick's identify is missing";
  // Albums of one folder each: a cover in the tags, a picture in a subfolder, a picture already kept, nothing.
  const QString cover = Picture(FRoot + QStringLiteral("/src/cover.jpg"), "300x200", "red");
  const QString kept = Picture(FRoot + QStringLiteral("/src/kept.jpg"), "64x64", "green");
  const QString scan = Picture(Path(QStringLiteral("Music/folder/scans/front.png")), "200x300", "blue");
  QStringList args{QStringLiteral("-c"), QString::fromLatin1(kTagAlbum)};
  // File, album and picture, in the order the script takes them. Only one of the two files of
  // "Tags" has the cover, which must do for the album; "Kept" has a cover too, so there is
  // something that could wrongly replace its picture.
  const std::vector<std::tuple<QString, QString, QString>> files = {
      {QStringLiteral("Music/tags/1.mp3"), QStringLiteral("Tags"), cover},
      {QStringLiteral("Music/tags/2.mp3"), QStringLiteral("Tags"), QString()},
      {QStringLiteral("Music/folder/1.mp3"), QStringLiteral("Folder"), QString()},
      {QStringLiteral("Music/kept/1.mp3"), QStringLiteral("Kept"), cover},
      {QStringLiteral("Music/none/1.mp3"), QStringLiteral("None"), QString()}};
  for (const auto &[file, album, picture] : files) {
    QDir().mkpath(QFileInfo(Path(file)).path());
    ASSERT_TRUE(QFile::copy(FSilence, Path(file)));
    QFile(Path(file)).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    args << Path(file) << album << picture;
  }
  ASSERT_EQ(RunProgram(SystemPython(), args), 0);
  // Rows in their albums, as the add job leaves them.
  for (const auto &[file, album, picture] : files) {
    const QString folder = QFileInfo(Path(file)).path();
    // The album is found or created while the values are put together, so the row has its album
    // from the start. Pictures are stored by album, and the run must find these links in place.
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (path, filename, volume_id, album_id) VALUES (?, ?, ?, ?)"),
                  {folder, QFileInfo(Path(file)).fileName(), FVolume,
                   FModule.GetAlbumIDWithNamePath(album, folder, true, FCon.get())});
    ASSERT_EQ(FModule.DBUpdateMP3DetailByFilename(Path(file), FCon.get()), QString());
  }
  const auto album = [&](const char *AName) {
    return FCon->Scalar(QStringLiteral("SELECT Album_ID FROM tblAlbums WHERE AlbumName = ?"), {QString::fromLatin1(AName)})
        .toInt();
  };
  const auto albumPicture = [&](const char *AName) {
    return FCon->Scalar(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE AlbumName = ?"),
                        {QString::fromLatin1(AName)})
        .toByteArray();
  };
  const auto albumPicturePath = [&](const char *AName) {
    return FCon->Scalar(QStringLiteral("SELECT AlbumPicturePath FROM tblAlbums WHERE AlbumName = ?"),
                        {QString::fromLatin1(AName)});
  };
  ASSERT_GT(album("Tags"), 0);

  // Tags and Folders are the two picture switches of the worker, and Mode says what becomes of a
  // picture taken out of a tag. FolderStored says whether the album without a cover gets the
  // picture from its subfolder.
  struct TCase
  {
    const char *Name;
    bool Tags, Folders;
    TPicturesOnTagsOption Mode;
    QString TagsPath;  // the path kept for the album of the tags' cover; empty: none
    bool FolderStored;
  };
  const QString placed = Path(QStringLiteral("Music/tags/Artist - Tags.jpg"));
  const std::vector<TCase> cases = {
      {"tags and folders, tag pictures left where they are", true, true, potDoNotExtract, QString(), true},
      {"tags only, tag pictures placed in the album folder", true, false, potExtractToAlbumFolder, placed, false},
      {"folders only", false, true, potDoNotExtract, QString(), true},
  };
  // These settings belong to the session shared by the process. They are kept here and put back
  // after the loop, so later tests find them unchanged.
  const TPicturesOnTagsOption mode = TTavrinSession::GetInstance()->Pictures_TagMode();
  const bool overwrite = TTavrinSession::GetInstance()->OverwriteExistsingAlbumPictures();
  const bool folderName = TTavrinSession::GetInstance()->RenameAlbumPicturesToFolder();
  TTavrinSession::GetInstance()->SetOverwriteExistsingAlbumPictures(true);
  TTavrinSession::GetInstance()->SetRenameAlbumPicturesToFolder(false);
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case starts without pictures on disk, in the table or in the cache. The kept path has
    // to be written after the general clearing, which would wipe it.
    QFile::remove(placed);
    FCon->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicture = NULL, AlbumPicturePath = NULL"));
    FCon->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicturePath = ? WHERE AlbumName = 'Kept'"), {kept});
    TAlbumPictureCacheManager::GetInstance().ClearCache();
    TTavrinSession::GetInstance()->SetPictures_TagMode(c.Mode);

    // The files do not change between the cases, so the reread is forced; without it the second
    // case would find nothing to do and store no picture.
    const auto worker = Sync({QStringLiteral("Music")}, true, true, 0, c.Tags, c.Folders);
    EXPECT_EQ(worker->ResultList().CountOf(soUpdated), int(files.size()));

    // The cover out of the tags, scaled on a square.
    const QByteArray tags = albumPicture("Tags");
    if (c.Tags) {
      // The 300x200 cover comes out as a square of 128, and so does the 200x300 scan below, which
      // also turns from PNG into JPEG.
      EXPECT_EQ(Identify(tags), QStringLiteral("JPEG 128x128"));
      // The cache must hold the same bytes as the table, or a picture shown from it would differ
      // from the stored one.
      EXPECT_EQ(TAlbumPictureCacheManager::GetInstance().TryGetPicture(album("Tags")), tags);
      if (c.TagsPath.isEmpty()) {
        EXPECT_TRUE(albumPicturePath("Tags").isNull()) << "a temporary file is no path to keep";
      } else {
        EXPECT_EQ(albumPicturePath("Tags").toString(), c.TagsPath);
        // The picture placed in the folder has the size of the original cover, so it is the whole
        // picture and not the scaled one.
        EXPECT_EQ(QFileInfo(c.TagsPath).size(), QFileInfo(cover).size());
      }
    } else {
      EXPECT_TRUE(tags.isEmpty());
    }
    // The folder's picture is stored with its own path, and stays the only file in its folder.
    const QByteArray folder = albumPicture("Folder");
    if (c.FolderStored) {
      EXPECT_EQ(Identify(folder), QStringLiteral("JPEG 128x128"));
      EXPECT_EQ(albumPicturePath("Folder").toString(), scan);
      // The stored path points to the scan where it lies; no copy or smaller version may appear
      // beside it.
      EXPECT_EQ(QDir(Path(QStringLiteral("Music/folder/scans"))).entryList(QDir::Files), QStringList{QStringLiteral("front.png")});
      EXPECT_EQ(TAlbumPictureCacheManager::GetInstance().TryGetPicture(album("Folder")), folder);
    } else {
      EXPECT_TRUE(folder.isEmpty());
    }
    // An album with a picture kept already, and one without any picture, are left alone.
    EXPECT_TRUE(albumPicture("Kept").isEmpty());
    // The path kept earlier stays and no picture is stored for it, although this album's file
    // carries a cover in its tags.
    EXPECT_EQ(albumPicturePath("Kept").toString(), kept);
    EXPECT_TRUE(albumPicture("None").isEmpty());
    EXPECT_FALSE(TAlbumPictureCacheManager::GetInstance().Contains(album("None")));
    // The covers taken out of the tags into temporary files are gone. The temporary folder is shared with the
    // other test programs running meanwhile: a file of theirs that goes between the listing and the reading is
    // none of this run's.
    const QByteArray coverBytes = ReadAll(cover);
    // The names of temporary files are not known, so files are recognised by content: none may
    // hold exactly the bytes of the cover.
    for (const QString &f : QDir(TagSettings::TempPath()).entryList(QDir::Files)) {
      QFile file(TagSettings::TempPath() + QLatin1Char('/') + f);
      if (file.open(QIODevice::ReadOnly)) {
        EXPECT_NE(file.readAll(), coverBytes) << f.toStdString();
      }
    }
  }
  TTavrinSession::GetInstance()->SetPictures_TagMode(mode);
  TTavrinSession::GetInstance()->SetOverwriteExistsingAlbumPictures(overwrite);
  TTavrinSession::GetInstance()->SetRenameAlbumPicturesToFolder(folderName);
}

// A disk of its own, really unmounted: a tmpfs in a private mount namespace. The test runs itself again under
// "unshare -rm" and skips where the machine allows no such namespace.
TEST_P(SyncWorker, AnUnmountedDiskLosesNothing)
{
  if (IsMySql())
    GTEST_SKIP() << "the mount's part does not depend on the engine; it runs on the file database";
  bool inside = false;
  RunInMountNamespace(inside);
  if (!inside)
    return;
  // The mount point is an ordinary folder in the test's tree. After the unmounting it is there
  // again, but empty, just like the mount point of a disk that is switched off.
  const QString disk = Path(QStringLiteral("Disk"));
  QDir().mkpath(disk);
  ASSERT_EQ(RunProgram(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("tmpfs"), disk}), 0);
  // Written after the mount, so the files live on the tmpfs and vanish with it, while their rows
  // stay in the database.
  AddFiles({QStringLiteral("Disk/a/1.mp3"), QStringLiteral("Disk/a/2.mp3"), QStringLiteral("Disk/b/3.mp3")});
  FCon->Execute(QStringLiteral("INSERT INTO tblVolumePaths (Volume_ID, Path) VALUES (?, ?)"), {FVolume, disk + QLatin1Char('/')});
  // A first run with the disk in place has to find nothing, although the second folder lies within
  // the first and its files could be met twice.
  EXPECT_EQ(Results(*Sync({QStringLiteral("Disk"), QStringLiteral("Disk/a")})), QStringList());
  // A disk with open files cannot be unmounted, so this also needs the run before to have closed
  // all it opened there.
  ASSERT_EQ(RunProgram(QStringLiteral("umount"), {disk}), 0);

  const auto worker = Sync({QStringLiteral("Disk"), QStringLiteral("Disk/a")});
  EXPECT_EQ(Results(*worker), QStringList());
  EXPECT_EQ(Rows(), 3);
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblVolumePaths")).toInt(), 1);
  // Both chosen folders are reported, the nested one as well as the disk.
  EXPECT_EQ(worker->OfflineFolders().size(), 2) << worker->OfflineFolders().join(QLatin1Char('\n')).toStdString();
}

// The rows of a disk that is not mounted wait for it: copies of its files elsewhere in the chosen folders (same
// name and size) are new files, never the place the rows moved to.
TEST_P(SyncWorker, AnUnmountedDisksRowsAreNotMovedOntoCopiesElsewhere)
{
  if (IsMySql())
    GTEST_SKIP() << "the mount's part does not depend on the engine; it runs on the file database";
  bool inside = false;
  RunInMountNamespace(inside);
  if (!inside)
    return;
  const QString disk = Path(QStringLiteral("Disk"));
  QDir().mkpath(disk);
  ASSERT_EQ(RunProgram(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("tmpfs"), disk}), 0);
  // "Music" has a file of its own with a matching row, so it counts as present while "Disk" does
  // not.
  AddFiles({QStringLiteral("Disk/a/1.mp3"), QStringLiteral("Disk/a/2.mp3"), QStringLiteral("Music/own.mp3")});
  const int first = RowID(QStringLiteral("Disk/a/1.mp3"));
  FCon->Execute(QStringLiteral("UPDATE tblDetail SET PlayCounter = 7 WHERE detail_id = ?"), {first});
  QDir().mkpath(Path(QStringLiteral("Music/copy")));
  // Copied while the disk is still mounted. Name and size are those of the row, which for a file
  // truly missing would be enough to move the row here.
  ASSERT_TRUE(QFile::copy(Path(QStringLiteral("Disk/a/1.mp3")), Path(QStringLiteral("Music/copy/1.mp3"))));
  ASSERT_EQ(RunProgram(QStringLiteral("umount"), {disk}), 0);

  const auto worker = Sync({QStringLiteral("Disk"), QStringLiteral("Music")});
  EXPECT_EQ(Results(*worker), QStringList{QStringLiteral("added Music/copy/1.mp3")});
  // The row still has its old place and its id, and the play counter checked next shows that it
  // was not written anew.
  EXPECT_EQ(RowID(QStringLiteral("Disk/a/1.mp3")), first);
  EXPECT_EQ(Column(first, "PlayCounter").toInt(), 7);
  EXPECT_EQ(Rows(), 3);
  EXPECT_EQ(worker->OfflineFolders().size(), 1) << worker->OfflineFolders().join(QLatin1Char('\n')).toStdString();
}

// A file that changed and then cannot be read keeps its row as it was, is not reported updated, and the log
// says why; a readable changed file beside it is reread. No rights hold only for an ordinary user: as root
// the test runs again as one.
TEST_P(SyncWorker, AChangedFileThatCannotBeReadKeepsItsRowAndTheLogSaysWhy)
{
  // Filled with the reason when no ordinary user can be had; the report is then empty and the test
  // skips.
  QString whyNot;
  // The findings are gathered into one text inside and compared outside, so the callback itself
  // decides nothing about success.
  const std::optional<QString> report = RunAsOrdinaryUser([this](const QString &) {
    struct TCase
    {
      QString File;
      std::function<void(const QString &)> Spoil;
      QString Why;
    };
    const std::vector<TCase> cases = {
        {QStringLiteral("Music/no-rights.mp3"),
         [](const QString &f) { ::chmod(QFile::encodeName(f).constData(), 0); }, QStringLiteral("Permission denied")},
        {QStringLiteral("Music/folder.mp3"),
         [](const QString &f) {
           QFile::remove(f);
           QDir().mkpath(f);
         },
         QStringLiteral("It is a folder, not a file")},
        {QStringLiteral("Music/cut.mp3"), [](const QString &f) { QFile(f).resize(0); },
         QStringLiteral("The file is empty")},
    };
    QStringList files{QStringLiteral("Music/fine.mp3")};
    for (const TCase &c : cases)
      files << c.File;
    AddFiles(files);
    // Each retagged by mutagen with a newer time, then spoilt.
    QStringList retag{QStringLiteral("-c"), QString::fromLatin1(kTag)};
    // The order matters: retag, set the time, spoil. Once a file has no rights or has become a
    // folder, neither mutagen nor Age could work on it. The new title also makes it visible if a
    // row was reread after all.
    for (const QString &f : std::as_const(files))
      retag << Path(f) << QStringLiteral("Retagged");
    RunProgram(SystemPython(), retag);
    for (const QString &f : std::as_const(files))
      Age(f, 10);
    for (const TCase &c : cases)
      c.Spoil(Path(c.File));

    const auto worker = Sync({QStringLiteral("Music")});
    QStringList lines;
    lines << Results(*worker).join(QLatin1Char(','));
    for (const TCase &c : cases) {
      const int id = RowID(c.File);
      // Kept means the title from AddFiles, which is the file's relative name, and the artist
      // "Artist". "Retagged" or an empty title would show that the row was touched.
      const bool kept = Column(id, "title").toString() == c.File && Column(id, "artist").toString() == QStringLiteral("Artist");
      // Exactly one entry for the file is wanted, with the reason in it. If that fails, the
      // entries themselves go into the report, so the failure shows what was said instead.
      const QStringList notUpdated = worker->NotUpdatedFiles().filter(Path(c.File));
      const bool said = notUpdated.size() == 1 && notUpdated.first().contains(c.Why);
      lines << QStringLiteral("%1 %2 %3").arg(c.File, kept ? QStringLiteral("kept") : QStringLiteral("emptied"),
                                               said ? QStringLiteral("said why") : notUpdated.join(QLatin1Char('|')));
    }
    // Rereading a file without usable tags could leave an artist without a name behind; none may
    // exist.
    lines << QStringLiteral("empty artists %1")
                  .arg(FCon->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblArtists WHERE ArtistName = '' OR ArtistName IS NULL")).toInt());
    // Rights are given back while still inside the callback, under the user who owns the files.
    RunProgram(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+rwx"), FRoot});
    return lines.join(QLatin1Char(';'));
  }, &whyNot);
  if (!report)
    GTEST_SKIP() << whyNot.toStdString();
  EXPECT_EQ(*report, QStringLiteral("updated Music/fine.mp3;Music/no-rights.mp3 kept said why;"
                                    "Music/folder.mp3 kept said why;Music/cut.mp3 kept said why;"
                                    "empty artists 0"));
}

// The name collation the schema names is the program's own: SQLite's shell checks, vacuums and sorts a synchronised
// library only with the collation extension loaded, and sorts names as the program does.
TEST_P(SyncWorker, SqlitesShellChecksAndVacuumsTheLibraryWithTheCollationExtension)
{
  if (IsMySql())
    GTEST_SKIP() << "the collation extension is for the file database";
  if (!HaveProgram(QStringLiteral("sqlite3")))
    GTEST_SKIP() << "no sqlite3 shell";
  AddFiles({QStringLiteral("Music/a/1.mp3"), QStringLiteral("Music/b/2.mp3")});
  Age(QStringLiteral("Music/a/1.mp3"), 10);
  ASSERT_EQ(Results(*Sync({QStringLiteral("Music")})), QStringList{QStringLiteral("updated Music/a/1.mp3")});
  // Names whose order depends on the folding beyond ASCII, in the artists' name index.
  for (const char *name : {"Émile", "zoë", "Ärzte", "alpha", "ÉMILIE", "Zoe"})
    FCon->Execute(QStringLiteral("INSERT INTO tblArtists (ArtistName) VALUES (?)"), {QString::fromUtf8(name)});
  // The order as the program sorts it, read through its own connection; the shell's order is
  // compared with it below.
  QStringList ours;
  for (auto rs = FCon->Query(QStringLiteral("SELECT ArtistName FROM tblArtists ORDER BY ArtistName")); !rs->Eof();
       rs->MoveNext())
    ours << rs->Field(0).toString();
  // Closed before the shell opens the file, because VACUUM rewrites the whole database and fails
  // while another connection is busy with it.
  FCon.reset();

  const QString file = FDb->Params().File;
  const auto shell = [&](bool AExtension, const char *ASql, QByteArray *AOut, QByteArray *AErr) {
    QStringList args;
    // The extension is loaded by a command that runs before the SQL. Without it the shell does not
    // know the collation that the schema names.
    if (AExtension)
      args << QStringLiteral("-cmd") << QStringLiteral(".load %1").arg(tavrin::test::BuildPath(TAVRIN_SQLITE_COLLATION));
    return RunProgram(QStringLiteral("sqlite3"), args << file << QString::fromLatin1(ASql), AOut, AErr);
  };
  QByteArray out, err;
  // The counter-check: without the extension the shell must fail with this very message, which
  // proves that the later successes are due to the extension.
  EXPECT_NE(shell(false, "PRAGMA integrity_check", &out, &err), 0);
  EXPECT_TRUE(err.contains("no such collation sequence: UNICODE_NOCASE")) << err.toStdString();

  out.clear();
  err.clear();
  ASSERT_EQ(shell(true, "PRAGMA integrity_check", &out, &err), 0) << err.toStdString();
  EXPECT_EQ(out.trimmed(), QByteArray("ok"));
  ASSERT_EQ(shell(true, "VACUUM", &out, &err), 0) << err.toStdString();
  out.clear();
  ASSERT_EQ(shell(true, "PRAGMA integrity_check; SELECT ArtistName FROM tblArtists ORDER BY ArtistName", &out, &err), 0)
      << err.toStdString();
  // The first line is the answer of the integrity check and the names follow. This runs after
  // VACUUM, so the index rebuilt by the shell has to give the program's order too.
  EXPECT_EQ(QString::fromUtf8(out).trimmed().split(QLatin1Char('\n')), QStringList{QStringLiteral("ok")} + ours);
  // A track written in the shell keeps its folded values, which the search reads.
  ASSERT_EQ(shell(true, "UPDATE tblDetail SET title = char(214) || 'X from the shell' WHERE Detail_ID = (SELECT "
                        "min(Detail_ID) FROM tblDetail)",
                  &out, &err),
            0)
      << err.toStdString();
  FCon = std::make_unique<TAdoConnection>(FDb->Params());
  EXPECT_EQ(Rows(), 2);
  const TSQLCondition found = searchindex::FoldedMatch(QStringLiteral("%öx%"));
  // One match among two tracks: the search must find the changed row and not simply every row.
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT count(*) FROM tblDetail WHERE ") + found.SQL, found.Values).toInt(), 1);
}

TEST_P(SyncWorker, AStopInAnyStepLeavesASoundDatabaseAndTheNextRunCompletes)
{
  // Each round stops the run in another step, over a tree that holds one file of each kind:
  // changed, moved and gone.
  for (int step = 1; step <= 8; ++step) {
    SCOPED_TRACE(step);
    // Rows and files of the round before are cleared together; rows left over would count as
    // missing files and upset the numbers below.
    FCon->Execute(QStringLiteral("DELETE FROM tblDetail"));
    QDir(Path(QStringLiteral("Music"))).removeRecursively();
    AddFiles({QStringLiteral("Music/a/retag.mp3"), QStringLiteral("Music/a/moved.mp3"), QStringLiteral("Music/a/gone.mp3")});
    Age(QStringLiteral("Music/a/retag.mp3"), 10);
    QDir().mkpath(Path(QStringLiteral("Music/b")));
    QFile::rename(Path(QStringLiteral("Music/a/moved.mp3")), Path(QStringLiteral("Music/b/moved.mp3")));
    QFile::remove(Path(QStringLiteral("Music/a/gone.mp3")));
    const auto stopped = Sync({QStringLiteral("Music")}, true, false, step);
    // Every row still points at one file or at none; nothing half-written.
    EXPECT_GE(Rows(), 2);
    const auto next = Sync({QStringLiteral("Music")});
    EXPECT_EQ(Rows(), 2);
    EXPECT_NE(RowID(QStringLiteral("Music/b/moved.mp3")), 0);
    EXPECT_EQ(Column(RowID(QStringLiteral("Music/a/retag.mp3")), "file_timestamp").toLongLong(),
              qint64(TQWJAbstractFile::FileAge(Path(QStringLiteral("Music/a/retag.mp3")))));
    // A third run with nothing to report shows that the second one left no work behind.
    EXPECT_EQ(Results(*Sync({QStringLiteral("Music")})), QStringList());
  }
}

// A library file replaced by a FIFO of its name: neither a full run nor a run stopped in any step waits on it.
TEST_P(SyncWorker, AFifoUnderALibraryFilesNameNeverHoldsTheRun)
{
  // Opening a FIFO for reading blocks until someone opens it for writing, so a single careless
  // open in the worker would hold the run for good.
  AddFiles({QStringLiteral("Music/a/1.mp3"), QStringLiteral("Music/a/pipe.mp3")});
  const QString fifo = Path(QStringLiteral("Music/a/pipe.mp3"));
  ASSERT_TRUE(QFile::remove(fifo));
  ASSERT_EQ(RunProgram(QStringLiteral("mkfifo"), {fifo}), 0);
  // Step 0 is the run that is not stopped; the others stop in steps 1 to 8.
  for (int step = 0; step <= 8; ++step) {
    SCOPED_TRACE(step);
    std::unique_ptr<TSynchronizeFilesManager> worker;
    // Reading is forced so that the worker has a reason to open the FIFO, and removal is off so
    // that its row is still there for the next round. The worker is kept outside the lambda
    // because it is looked at afterwards.
    EXPECT_FALSE(HungOnFifo(fifo, [&] { worker = Sync({QStringLiteral("Music")}, false, true, step); }));
    ASSERT_TRUE(worker);
    EXPECT_NE(RowID(QStringLiteral("Music/a/1.mp3")), 0);
  }
}

TEST_P(SyncWorker, TheRunnerRefusesWhileJobsRunAndHandsNewFilesToTheAddJob)
{
  AddFiles({QStringLiteral("Music/a/1.mp3")});
  QFile::copy(FSilence, Path(QStringLiteral("Music/a/new.mp3")));
  // The services capture these variables by reference, so the test can switch "busy" off later and
  // count calls on a runner that already exists.
  bool busy = true;
  int pauses = 0, resumes = 0;
  QStringList added;
  TSyncRunnerServices services;
  services.JobsAreRunning = [&] { return busy; };
  services.PauseBackgroundCacheThread = [&] { ++pauses; };
  services.ResumeBackgroundCacheThread = [&] { ++resumes; };
  services.AddNewFiles = [&](const TFileVolumeList &AFiles) {
    for (int i = 0; i < AFiles.Count(); ++i)
      added << AFiles.GetItem(i).Filename();
  };
  TSyncRunner runner(FModule, FAlbums, services);
  TFileVolumeList folders;
  folders.AddItem(Path(QStringLiteral("Music")), FFolderVolume, true);
  TSyncRunner::TOptions options;
  options.FilterList = QStringLiteral("*.MP3;");
  EXPECT_FALSE(runner.Start(folders, FDb->Params(), options));
  // A refused start must not pause the cache thread, because no run would follow to wake it again.
  EXPECT_EQ(pauses, 0);

  busy = false;
  bool finished = false;
  // Set only when the run ended by itself; a stopped run would leave it false and let the wait
  // below time out.
  QObject::connect(&runner, &TSyncRunner::Finished, &runner, [&](bool AStopped) { finished = !AStopped; });
  ASSERT_TRUE(runner.Start(folders, FDb->Params(), options));
  EXPECT_TRUE(TJobList::GetInstance().IsSynchronizing());
  EXPECT_FALSE(runner.Start(folders, FDb->Params(), options)) << "one run at a time";
  // The wait runs the event loop, so queued signals reach this thread, and gives up after 60
  // seconds.
  EXPECT_TRUE(QTest::qWaitFor([&] { return finished; }, 60000));
  EXPECT_FALSE(TJobList::GetInstance().IsSynchronizing());
  // The runner does not write new files itself but hands them to the service with their whole
  // path. The file that has a row already is not among them.
  EXPECT_EQ(added, QStringList{Path(QStringLiteral("Music/a/new.mp3"))});
  // Start was called three times, but only the accepted call pauses the thread, and its end
  // resumes it once.
  EXPECT_EQ(pauses, 1);
  EXPECT_EQ(resumes, 1);
}

TEST(SyncResultList, DebugToFileWritesOneLinePerOperation)
{
  const QString dir = MakeTempDir(QStringLiteral("syncresults"));
  TSynchronizeResultList list;
  list.DebugToFile(dir + QStringLiteral("/empty.txt"));
  EXPECT_EQ(ReadAll(dir + QStringLiteral("/empty.txt")), QByteArray());
  list.AddItem(QStringLiteral("/m/a.mp3"), soUpdated);
  // An undefined operation is left out of the file: five items are added and four lines come out.
  list.AddItem(QStringLiteral("/m/b.mp3"), soUndefined);
  list.AddItem(QStringLiteral("/m/c.mp3"), soRemapped);
  list.AddItem(QStringLiteral("/m/d.mp3"), soDeleted);
  list.AddItem(QStringLiteral("/m/é.mp3"), soAdded);
  list.DebugToFile(dir + QStringLiteral("/list.txt"));
  // The lines keep the order in which the items were added, end with a line break each, and are
  // written in UTF-8, as the "é" shows.
  EXPECT_EQ(QString::fromUtf8(ReadAll(dir + QStringLiteral("/list.txt"))),
            QStringLiteral("Updated: /m/a.mp3\nRemapped: /m/c.mp3\nDeleted: /m/d.mp3\nAdded: /m/é.mp3\n"));
}

INSTANTIATE_TEST_SUITE_P(Engines, SyncWorker, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb), EngineName);

} // namespace
