// Storing the subtrack editor's rows on SQLite and MariaDB: the tag cache first, then every row in one
// transaction (a cache that cannot be written changes no row; a row that cannot be written rolls them all back
// and takes the cache away), the file's tag read back by mutagen; removal on a worker with its own connection,
// also of the rows of a save still waiting for the tag writer; the subtracks read back from the rows.
#include "tageditor/subtracks/SubtrackStore.h"

#include "common/TestSupport.h"
#include "SubtrackTestSupport.h"
#include "database/CollectionTestDatabase.h"
#include "foundation/Paths.h"
#include "foundation/WorkerThread.h"
#include "libraryupdate/ManagementDataModule.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

using namespace tavrin::test;

TSubtrack StoreSubtrack(int AID, const char *ATitle, const char *AArtist, int ALength, int ARating)
{
  TSubtrack s;
  s.DetailID = AID;
  s.Title = QString::fromUtf8(ATitle);
  s.Artist = QString::fromUtf8(AArtist);
  s.SongLength = ALength;
  s.Rating = uint8_t(ARating);
  return s;
}

class TSubtrackStoreTest : public TCollectionEngineTest
{
protected:
  void SetUp() override
  {
    TCollectionEngineTest::SetUp();
    if (IsSkipped())
      return;
    ASSERT_TRUE(FDir.isValid());
    FFile = FDir.filePath(u"set.mp3"_s);
    if (!MakeSilentMp3(FFile))
      GTEST_SKIP() << "ffmpeg missing";
    FCon->Execute(u"INSERT INTO tblDetail (path, filename, mixmaster) VALUES (?, 'set.mp3', 1)"_s,
                  {paths::FolderOf(FFile)});
    FParent = int(FCon->LastInsertId());
    ASSERT_EQ(FCon->Scalar(u"SELECT detail_id FROM tblDetail WHERE filename = 'set.mp3'"_s).toInt(), FParent);
    FModule.AddSubtracksFromXML(FParent,
                                u"<Tracks><Track><Title>Old 1</Title></Track><Track><Title>Old 2</Title></Track></Tracks>"_s,
                                FCon.get());
    FOld1 = Sub(1, "detail_id").toInt();
    FOld2 = Sub(2, "detail_id").toInt();
  }
  QVariant Sub(int ANumber, const char *AColumn)
  {
    const auto rows = FCon->Query(
        u"SELECT %1 FROM tblDetail WHERE parent_detail_id = ? AND current_track = ?"_s.arg(QLatin1String(AColumn)),
        {FParent, ANumber});
    return rows->Eof() ? QVariant(u"<no row>"_s) : rows->Field(0);
  }
  QStringList Titles() { return SubtrackRowTitles(*FCon, FParent); }
  int Mixmaster() { return FCon->Scalar(u"SELECT mixmaster FROM tblDetail WHERE detail_id = ?"_s, {FParent}).toInt(); }
  TSubtrackSaveInput Input()
  {
    TSubtrackSaveInput in;
    in.Filename = FFile;
    in.Subtracks = {StoreSubtrack(FOld1, "First", "Ann", 60, 204), StoreSubtrack(0, "New", "Bea", 90, 153),
                    StoreSubtrack(-1, "No row", "Cy", 30, 0)};
    in.Subtracks[1].MultipleArtists = u"|Bea|feat.|Dee|"_s;
    in.AverageRating = 178;
    return in;
  }
  void RefuseSubtrackInserts()
  {
    FCon->Execute(IsMySql() ? u"CREATE TRIGGER refuse_subtracks BEFORE INSERT ON tblDetail FOR EACH ROW BEGIN "
                              "IF NEW.parent_detail_id IS NOT NULL THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
                              "'refused'; END IF; END"_s
                            : u"CREATE TRIGGER refuse_subtracks BEFORE INSERT ON tblDetail WHEN "
                              "NEW.parent_detail_id IS NOT NULL BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
  }

  QTemporaryDir FDir;
  QString FFile;
  int FParent = -1, FOld1 = -1, FOld2 = -1;
  TManagementDataModule FModule;
};

TEST_P(TSubtrackStoreTest, TheCacheIsWrittenFirstAndThenEveryRow)
{
  const QString cache = FDir.filePath(u"save.ID32"_s);
  const TSubtrackStoreOutcome out = SaveSubtracks(Input(), *FCon, cache);
  ASSERT_TRUE(out.Done) << out.Error.toStdString();
  EXPECT_EQ(out.ParentID, FParent);
  EXPECT_EQ(out.CacheFile, cache);
  EXPECT_TRUE(QFile::exists(cache));

  // The kept row rewritten in place, the new one added after it, the one the rows no longer name gone, none for
  // "No row".
  EXPECT_EQ(Titles(), (QStringList{u"First"_s, u"New"_s}));
  EXPECT_EQ(Sub(1, "detail_id").toInt(), FOld1);
  EXPECT_EQ(Sub(1, "total_tracks").toInt(), 3);
  EXPECT_EQ(Sub(2, "songlength").toInt(), 90);
  EXPECT_EQ(FCon->Scalar(u"SELECT COUNT(*) FROM tblDetail WHERE detail_id = ?"_s, {FOld2}).toInt(), 0);
  EXPECT_EQ(Mixmaster(), 1);
  EXPECT_EQ(FCon->Scalar(u"SELECT COUNT(*) FROM tblArtists WHERE ArtistName = 'Dee'"_s).toInt(), 1);

  // Read back from the rows: the new subtrack keeps both its artists, the one of a single artist none.
  const TSubtrackManager rows = CreateSubtracksFromDatabase(FDb->Params(), FParent);
  ASSERT_EQ(rows.SubtrackCount(), 2);
  EXPECT_TRUE(rows.GetSubtrack(0).MultipleArtists.isEmpty());
  EXPECT_TRUE(rows.GetSubtrack(1).MultipleArtists.contains(u"Dee"_s)) << rows.GetSubtrack(1).MultipleArtists.toStdString();
  TSubtrack placed;
  placed.DetailID = 77;
  placed.CurrentTrack = 5;
  rows.Assign(placed, 1);
  EXPECT_EQ(placed.Title, u"New"_s);
  EXPECT_EQ(placed.Rating, 153);
  EXPECT_EQ(placed.DetailID, 77);
  EXPECT_EQ(placed.CurrentTrack, 5);
  EXPECT_EQ(placed.TotalTracks, -1);

  // The cache, once in the file, carries all three subtracks, "No row" too.
  ASSERT_EQ(ApplySubtrackCache(FFile, cache, FDb->Params(), false, false), QString());
  const QString xml = MutagenMixTag(FFile);
  EXPECT_EQ(xml.count(u"<Track>"_s), 3) << xml.toStdString();
  EXPECT_TRUE(xml.contains(u"<Title>No&#32;row</Title>"_s)) << xml.toStdString();
  EXPECT_EQ(TSubtrackManager::CreateWithXML(xml).GetSubtrack(1).MultipleArtists, u"|Bea|feat.|Dee|"_s);
}

TEST_P(TSubtrackStoreTest, NothingChangesWhenTheCacheOrARowCannotBeWritten)
{
  // No folder for the cache: no row is touched.
  TSubtrackStoreOutcome out = SaveSubtracks(Input(), *FCon, FDir.filePath(u"missing/save.ID32"_s));
  EXPECT_FALSE(out.Done);
  EXPECT_FALSE(out.Error.isEmpty());
  EXPECT_EQ(Titles(), (QStringList{u"Old 1"_s, u"Old 2"_s}));

  // A row the database refuses: the rewrite and the deletion before it are undone, and the cache goes again.
  FCon->Execute(u"UPDATE tblDetail SET mixmaster = 0 WHERE detail_id = ?"_s, {FParent});
  RefuseSubtrackInserts();
  const QString cache = FDir.filePath(u"save.ID32"_s);
  out = SaveSubtracks(Input(), *FCon, cache);
  EXPECT_FALSE(out.Done);
  EXPECT_TRUE(out.Error.contains(u"refused"_s)) << out.Error.toStdString();
  EXPECT_EQ(Titles(), (QStringList{u"Old 1"_s, u"Old 2"_s}));
  EXPECT_EQ(Mixmaster(), 0);
  EXPECT_FALSE(QFile::exists(cache));
  EXPECT_TRUE(out.CacheFile.isEmpty());
}

TEST_P(TSubtrackStoreTest, RemovalOnAWorkerTakesTheRowsAndTheTagAway)
{
  const QString cache = FDir.filePath(u"save.ID32"_s);
  ASSERT_TRUE(SaveSubtracks(Input(), *FCon, cache).Done);
  ASSERT_EQ(ApplySubtrackCache(FFile, cache, FDb->Params(), false, false), QString());
  ASSERT_NE(MutagenMixTag(FFile), u"<none>"_s);

  const auto removeOnWorker = [this] {
    TSubtrackStoreOutcome result;
    TFunctionThread worker([&result, this] {
      TAdoConnection own(FDb->Params());
      result = RemoveSubtracks({FFile, false, false, false, false}, own, FDir.filePath(u"remove.ID32"_s));
    });
    worker.start();
    worker.wait();
    return result;
  };
  TSubtrackStoreOutcome out = removeOnWorker();
  ASSERT_TRUE(out.Done) << out.Error.toStdString();
  EXPECT_EQ(Titles(), QStringList());
  EXPECT_EQ(Mixmaster(), 0);
  EXPECT_EQ(MutagenMixTag(FFile), u"<none>"_s);
  EXPECT_FALSE(QFile::exists(FDir.filePath(u"remove.ID32"_s)));

  // A file without subtracks: nothing happens, a stray row of it stays.
  FModule.AddSubtracksFromXML(FParent, u"<Tracks><Track><Title>Stray</Title></Track></Tracks>"_s, FCon.get());
  out = removeOnWorker();
  EXPECT_FALSE(out.Done);
  EXPECT_TRUE(out.Error.isEmpty()) << out.Error.toStdString();
  EXPECT_EQ(Titles(), QStringList{u"Stray"_s});

  // A save that still waits for the tag writer: its rows go although the file has no subtracks yet.
  FCon->Execute(u"UPDATE tblDetail SET mixmaster = 1 WHERE detail_id = ?"_s, {FParent});
  out = RemoveSubtracks({FFile, false, false, false, false, true}, *FCon, FDir.filePath(u"pending.ID32"_s));
  EXPECT_TRUE(out.Done) << out.Error.toStdString();
  EXPECT_EQ(Titles(), QStringList());
  EXPECT_EQ(Mixmaster(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, TSubtrackStoreTest, ::testing::Values(TTestEngine::Sqlite), EngineName);
INSTANTIATE_TEST_SUITE_P(MariaDb, TSubtrackStoreTest, ::testing::Values(TTestEngine::MariaDb), EngineName);

} // namespace
} // namespace tavrin
