// Copying and moving tracks into a folder on each engine: rows follow moved library files in the same step, a
// refused row update puts the file back, a taken name (also one made meanwhile) is never replaced by a move and
// by a copy only where allowed, and a move across file systems (a tmpfs, else an injected EXDEV) loses nothing.
#include "tagtools/files/TrackFileTransfer.h"
#include "platform/fileio/SafeFileMoveTesting.h"

#include "common/TestSupport.h"
#include "database/CollectionTestDatabase.h"
#include "foundation/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

using namespace tavrin;
using namespace tavrin::test;

namespace {

class TTrackTransferTest : public TCollectionEngineTest
{
protected:
  void SetUp() override
  {
    TCollectionEngineTest::SetUp();
    if (IsSkipped())
      return;
    FRoot = MakeTempDir(QStringLiteral("transfer"));
    QDir().mkpath(FRoot + QStringLiteral("/from"));
    QDir().mkpath(FRoot + QStringLiteral("/to"));
    FCon->Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName) VALUES ('Lib')"));
    const int library = FCon->Scalar(QStringLiteral("SELECT Max(Library_ID) FROM tblLibraries")).toInt();
    FCon->Execute(QStringLiteral("INSERT INTO tblVolumes (Library_ID, VolumeName) VALUES (?, 'Vol')"), {library});
    FVolume = FCon->Scalar(QStringLiteral("SELECT Max(Volume_ID) FROM tblVolumes")).toInt();
  }
  void TearDown() override { SetCrossDeviceHook(nullptr); }

  // A file in "from" with a row (its detail id answered).
  int Track(const QString &AName, const QByteArray &AContent)
  {
    WriteAll(From(AName), AContent);
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (volume_id, path, filename) VALUES (?, ?, ?)"),
                  {FVolume, FRoot + QStringLiteral("/from"), AName});
    return FCon->Scalar(QStringLiteral("SELECT Max(detail_id) FROM tblDetail")).toInt();
  }
  QString From(const QString &AName) const { return FRoot + QStringLiteral("/from/") + AName; }
  QString To(const QString &AName) const { return FRoot + QStringLiteral("/to/") + AName; }
  QString RowPath(int AID) const
  {
    return FCon->Scalar(QStringLiteral("SELECT path FROM tblDetail WHERE detail_id = ?"), {AID}).toString();
  }
  void RefuseRowUpdates()
  {
    if (IsMySql())
      FCon->Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tblDetail FOR EACH ROW "
                                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'"));
    else
      FCon->Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tblDetail BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  }

  QString FRoot;
  int FVolume = 0;
};

TEST_P(TTrackTransferTest, MovedLibraryFilesTakeTheirRowsAlongAndATakenNameStays)
{
  const int a = Track(QStringLiteral("a.mp3"), "aaa"), b = Track(QStringLiteral("b.mp3"), "bbb");
  WriteAll(To(QStringLiteral("b.mp3")), "made meanwhile");
  WriteAll(From(QStringLiteral("loose.ogg")), "no row");
  const TTrackTransferResult result = MoveTracksToFolder(
      {{From(QStringLiteral("a.mp3")), a}, {From(QStringLiteral("b.mp3")), b}, {From(QStringLiteral("loose.ogg")), -1}},
      FRoot + QStringLiteral("/to/"), FVolume, FCon.get());
  EXPECT_EQ(result.Done, QStringList({From(QStringLiteral("a.mp3")), From(QStringLiteral("loose.ogg"))}));
  ASSERT_EQ(result.Failed.size(), 1);
  EXPECT_EQ(result.Failed[0].first, From(QStringLiteral("b.mp3")));
  EXPECT_EQ(result.Moved.value(From(QStringLiteral("a.mp3"))), To(QStringLiteral("a.mp3")));
  EXPECT_EQ(ReadAll(To(QStringLiteral("a.mp3"))), "aaa");
  EXPECT_FALSE(QFileInfo::exists(From(QStringLiteral("a.mp3"))));
  EXPECT_EQ(RowPath(a), FRoot + QStringLiteral("/to"));
  // The file made at b's name meanwhile is untouched; b and its row stay where they were.
  EXPECT_EQ(ReadAll(To(QStringLiteral("b.mp3"))), "made meanwhile");
  EXPECT_EQ(ReadAll(From(QStringLiteral("b.mp3"))), "bbb");
  EXPECT_EQ(RowPath(b), FRoot + QStringLiteral("/from"));
  EXPECT_EQ(ReadAll(To(QStringLiteral("loose.ogg"))), "no row");
}

// Files listed without their ids (the analyser's rows): each library file's row is found by its path and
// follows it to the default volume, a file without a row moves alone; a library without any volume refuses the
// move and nothing moves; with no library open the files move alone.
TEST_P(TTrackTransferTest, ListedFilesFindTheirRowsAndNoVolumeRefusesTheMove)
{
  const int a = Track(QStringLiteral("a.mp3"), "aaa");
  WriteAll(From(QStringLiteral("loose.mp3")), "no row");
  bool noVolume = true;
  TTrackTransferResult result = MoveFilesToFolder({From(QStringLiteral("a.mp3")), From(QStringLiteral("loose.mp3"))},
                                                  FRoot + QStringLiteral("/to/"), -1, FCon.get(), noVolume);
  EXPECT_FALSE(noVolume);
  EXPECT_EQ(result.Done.size(), 2);
  EXPECT_EQ(ReadAll(To(QStringLiteral("a.mp3"))), "aaa");
  EXPECT_EQ(ReadAll(To(QStringLiteral("loose.mp3"))), "no row");
  EXPECT_EQ(RowPath(a), FRoot + QStringLiteral("/to"));
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT volume_id FROM tblDetail WHERE detail_id = ?"), {a}).toInt(), FVolume);

  const int b = Track(QStringLiteral("b.mp3"), "bbb");
  FCon->Execute(QStringLiteral("UPDATE tblDetail SET volume_id = NULL"));
  FCon->Execute(QStringLiteral("DELETE FROM tblVolumes"));
  result = MoveFilesToFolder({From(QStringLiteral("b.mp3"))}, FRoot + QStringLiteral("/to/"), -1, FCon.get(), noVolume);
  EXPECT_TRUE(noVolume);
  EXPECT_TRUE(result.Done.isEmpty() && result.Moved.isEmpty());
  EXPECT_EQ(ReadAll(From(QStringLiteral("b.mp3"))), "bbb");
  EXPECT_EQ(RowPath(b), FRoot + QStringLiteral("/from"));

  result = MoveFilesToFolder({From(QStringLiteral("b.mp3"))}, FRoot + QStringLiteral("/to/"), -1, nullptr, noVolume);
  EXPECT_FALSE(noVolume);
  EXPECT_EQ(ReadAll(To(QStringLiteral("b.mp3"))), "bbb");
}

TEST_P(TTrackTransferTest, ARowThatCannotFollowPutsTheFileBack)
{
  const int a = Track(QStringLiteral("a.mp3"), "aaa");
  RefuseRowUpdates();
  const TTrackTransferResult result =
      MoveTracksToFolder({{From(QStringLiteral("a.mp3")), a}}, FRoot + QStringLiteral("/to"), FVolume, FCon.get());
  EXPECT_TRUE(result.Done.isEmpty());
  ASSERT_EQ(result.Failed.size(), 1);
  EXPECT_TRUE(result.Failed[0].second.contains(QStringLiteral("refused"))) << result.Failed[0].second.toStdString();
  EXPECT_TRUE(result.Moved.isEmpty());
  EXPECT_EQ(ReadAll(From(QStringLiteral("a.mp3"))), "aaa");
  EXPECT_FALSE(QFileInfo::exists(To(QStringLiteral("a.mp3"))));
  EXPECT_EQ(RowPath(a), FRoot + QStringLiteral("/from"));
}

TEST_P(TTrackTransferTest, AMoveAcrossFileSystemsLeavesOneWholeFileAndTheRowWithIt)
{
  // /dev/shm is a tmpfs on Linux; without it the move is made to take the copying road.
  QString target = FRoot + QStringLiteral("/to");
  const QString shm = QStringLiteral("/dev/shm");
  std::unique_ptr<QTemporaryDir> other;
  if (QFileInfo(shm).isDir() && QFileInfo(shm).isWritable()) {
    other = std::make_unique<QTemporaryDir>(shm + QStringLiteral("/tavrin-transfer-XXXXXX"));
    if (other->isValid())
      target = other->path();
  }
  if (!other || !other->isValid())
    SetCrossDeviceHook([](const QString &, const QString &) { return true; });
  const QByteArray content(300000, 'm');
  const int a = Track(QStringLiteral("a.flac"), content);
  const TTrackTransferResult result =
      MoveTracksToFolder({{From(QStringLiteral("a.flac")), a}}, target, FVolume, FCon.get());
  ASSERT_EQ(result.Done.size(), 1) << (result.Failed.isEmpty() ? std::string() : result.Failed[0].second.toStdString());
  EXPECT_EQ(ReadAll(target + QStringLiteral("/a.flac")), content);
  EXPECT_FALSE(QFileInfo::exists(From(QStringLiteral("a.flac"))));
  EXPECT_EQ(RowPath(a), target);
}

// A copy makes new files; a taken name is replaced only where the user allowed it, else passed over.
TEST_P(TTrackTransferTest, ACopyReplacesOnlyTheTakenNamesItWasAllowedTo)
{
  struct TCase
  {
    const char *Name;
    bool Taken, Allowed;
    QByteArray Expected;
  };
  const TCase cases[] = {{"new.mp3", false, false, "source new.mp3"},
                         {"kept.mp3", true, false, "old kept.mp3"},
                         {"replaced.mp3", true, true, "source replaced.mp3"}};
  QStringList files;
  QSet<QString> allowed;
  for (const TCase &c : cases) {
    const QString name = QLatin1String(c.Name);
    WriteAll(From(name), "source " + QByteArray(c.Name));
    files << From(name);
    if (c.Taken)
      WriteAll(To(name), "old " + QByteArray(c.Name));
    if (c.Allowed)
      allowed << To(name);
  }
  QStringList seen;
  const TTrackTransferResult result =
      CopyTracksToFolder(files, FRoot + QStringLiteral("/to/"), allowed, [&](int, const QString &AFile) {
        seen << AFile;
        return true;
      });
  EXPECT_EQ(seen, files);
  EXPECT_TRUE(result.Failed.isEmpty());
  EXPECT_EQ(result.Done, QStringList({From(QStringLiteral("new.mp3")), From(QStringLiteral("replaced.mp3"))}));
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ReadAll(To(QLatin1String(c.Name))), c.Expected);
    EXPECT_EQ(ReadAll(From(QLatin1String(c.Name))), "source " + QByteArray(c.Name));
  }
  EXPECT_TRUE(QDir(FRoot + QStringLiteral("/to")).entryList(QDir::Files | QDir::Hidden).size() == 3);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, TTrackTransferTest, ::testing::Values(TTestEngine::Sqlite), EngineName);
INSTANTIATE_TEST_SUITE_P(MariaDb, TTrackTransferTest, ::testing::Values(TTestEngine::MariaDb), EngineName);

} // namespace
