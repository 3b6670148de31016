// The remap of a moved music folder on SQLite and MariaDB: the leading folder only, in its exact case; the
// volume the destination belongs to; the album pictures; and a failure halfway that leaves every row as it was.
#include "services/dbadmin/maintenance/PathRemap.h"

#include "common/TestSupport.h"
#include "database/CollectionTestDatabase.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using namespace tavrin::test;

// Moves the folder /music inside a small library and compares the track rows, album pictures and
// volume roots before and after. The fixture fills a library with two volumes, six tracks and two
// albums, and its readers return the tables as ordered lists that can be compared whole. Each test
// builds a remapper on the fixture's connection, calls it and reads the tables back, on SQLite and
// on MariaDB.
class TPathRemapTest : public TCollectionEngineTest
{
protected:
  void SetUp() override
  {
    TCollectionEngineTest::SetUp();
    // A skip in the base SetUp returns only from that function, so it has to be asked for again
    // here.
    if (IsSkipped())
      return;
    // The first test calls SetUp again for each case. Without the reset, Disk would keep its old
    // id and both new volumes would be stored in Other, one over the other.
    Disk = Other = -1;
    FCon->Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName) VALUES ('Lib')"));
    const int library = FCon->Scalar(QStringLiteral("SELECT Max(Library_ID) FROM tblLibraries")).toInt();
    for (const auto &[name, root] : {std::pair{"Disk", "/music/"}, std::pair{"Other", "/media/x/"}}) {
      FCon->Execute(QStringLiteral("INSERT INTO tblVolumes (Library_ID, VolumeName) VALUES (?, ?)"),
                    {library, QString::fromLatin1(name)});
      // The highest id is the row just inserted. The first pass fills Disk, the second Other, told
      // apart by Disk still being -1.
      const int volume = FCon->Scalar(QStringLiteral("SELECT Max(Volume_ID) FROM tblVolumes")).toInt();
      FCon->Execute(QStringLiteral("INSERT INTO tblVolumePaths (volume_id, path) VALUES (?, ?)"),
                    {volume, QString::fromLatin1(root)});
      (Disk == -1 ? Disk : Other) = volume;
    }
    // Rows 1, 2 and 6 lie in /music or are it. The others only resemble it: a longer name, the
    // folder in the middle of a path, and another case.
    const char *folders[] = {"/music/Rock", "/music", "/music2/Pop", "/old/music/Jazz", "/Music/Rock", "/music/a_b%"};
    for (int i = 0; i < int(std::size(folders)); ++i)
      FCon->Execute(QStringLiteral("INSERT INTO tblDetail (detail_id, volume_id, path, filename) VALUES (?, ?, ?, ?)"),
                    {i + 1, Disk, QString::fromUtf8(folders[i]), QStringLiteral("t.mp3")});
    for (const char *picture : {"/music/Rock/cover.jpg", "/music2/Pop/cover.jpg"})
      FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName, AlbumPicturePath) VALUES (?, ?)"),
                    {QStringLiteral("A"), QString::fromUtf8(picture)});
  }
  // Every track row as "path|volume", by id.
  QStringList Rows()
  {
    // A volume other than Disk reads as "Other", whatever its id.
    QStringList rows;
    for (auto rs = FCon->Query(QStringLiteral("SELECT path, volume_id FROM tblDetail ORDER BY detail_id")); !rs->Eof();
         rs->MoveNext())
      rows << rs->Field(0).toString() + QLatin1Char('|') + (rs->Field(1).toInt() == Disk ? QStringLiteral("Disk") : QStringLiteral("Other"));
    return rows;
  }
  QStringList Pictures()
  {
    QStringList rows;
    for (auto rs = FCon->Query(QStringLiteral("SELECT AlbumPicturePath FROM tblAlbums ORDER BY Album_ID")); !rs->Eof();
         rs->MoveNext())
      rows << rs->Field(0).toString();
    return rows;
  }
  QStringList Roots(int AVolume)
  {
    QStringList roots;
    for (auto rs = FCon->Query(QStringLiteral("SELECT path FROM tblVolumePaths WHERE volume_id = ? ORDER BY path"), {AVolume});
         !rs->Eof(); rs->MoveNext())
      roots << rs->Field(0).toString();
    return roots;
  }
  TDatabaseType Engine() const { return IsMySql() ? dtMySQL : dtAccess; }
  int Disk = -1;
  int Other = -1;
};

TEST_P(TPathRemapTest, LeadingFolderMovesToTheDestinationsVolume)
{
  const struct
  {
    const char *Destination;
    const char *Volume;
    QStringList DiskRoots;
    QStringList OtherRoots;
  } cases[] = {
      // Inside a root of the other volume: the tracks go to it.
      {"/media/x/music", "Other", {QStringLiteral("/music/")}, {QStringLiteral("/media/x/")}},
      // A folder no root holds keeps the source's volume and becomes one of its roots.
      {"/new/music", "Disk", {QStringLiteral("/music/"), QStringLiteral("/new/music/")}, {QStringLiteral("/media/x/")}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Destination);
    // Each case needs the unmoved rows again, and the remapper below is built on the connection as
    // it is after this call.
    SetUp();
    const QString to = QString::fromUtf8(c.Destination);
    const QString v = QString::fromUtf8(c.Volume);
    TPathRemapper remapper(*FCon, Engine());
    EXPECT_EQ(remapper.VolumeName(remapper.TargetVolume(QStringLiteral("/music"), to)), v);
    // Here both folders end in a slash, above they do not. The row "/music" still becomes the
    // destination without a trailing slash, and no slash is doubled.
    const TPathRemapCounts counts = remapper.Remap(QStringLiteral("/music/"), to + QLatin1Char('/'));
    EXPECT_EQ(counts.Tracks, 3);
    EXPECT_EQ(counts.Pictures, 1);
    EXPECT_EQ(Rows(), (QStringList{to + QStringLiteral("/Rock|") + v, to + QLatin1Char('|') + v,
                                   QStringLiteral("/music2/Pop|Disk"), QStringLiteral("/old/music/Jazz|Disk"),
                                   QStringLiteral("/Music/Rock|Disk"), to + QStringLiteral("/a_b%|") + v}));
    EXPECT_EQ(Pictures(), (QStringList{to + QStringLiteral("/Rock/cover.jpg"), QStringLiteral("/music2/Pop/cover.jpg")}));
    // The source's root stays in both cases, even though the tracks under it have moved.
    EXPECT_EQ(Roots(Disk), c.DiskRoots);
    EXPECT_EQ(Roots(Other), c.OtherRoots);
  }
}

// A LIKE wildcard in the source is a plain character, and a folder no volume holds is refused before anything.
TEST_P(TPathRemapTest, WildcardsInTheSourceAreTakenLiterally)
{
  TPathRemapper remapper(*FCon, Engine());
  EXPECT_EQ(remapper.Remap(QStringLiteral("/music/a_b%"), QStringLiteral("/music/ab")).Tracks, 1);
  // The call before turned the sixth row into "/music/ab", which "/music/a_" would match as a LIKE
  // pattern; zero rows shows that "_" stands for itself.
  EXPECT_EQ(remapper.Remap(QStringLiteral("/music/a_"), QStringLiteral("/music/zz")).Tracks, 0);
  // The destination's root decides first, then the source's; with neither there is no volume,
  // hence -1.
  EXPECT_EQ(remapper.TargetVolume(QStringLiteral("/nowhere"), QStringLiteral("/neither")), -1);
}

// The database refuses one row's change halfway: no row, picture or root has changed.
TEST_P(TPathRemapTest, FailureHalfwayLeavesEveryRowAsItWas)
{
  // One album picture lies under /music, so the remap must run into the trigger. In SQLite, ABORT
  // undoes only the failing statement, so earlier ones in the transaction have to be rolled back
  // by the remapper.
  FCon->Execute(IsMySql() ? QStringLiteral("CREATE TRIGGER remap_refused BEFORE UPDATE ON tblAlbums FOR EACH ROW "
                                           "BEGIN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END")
                          : QStringLiteral("CREATE TRIGGER remap_refused BEFORE UPDATE ON tblAlbums "
                                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  const QStringList rows = Rows();
  const QStringList pictures = Pictures();
  TPathRemapper remapper(*FCon, Engine());
  // The destination lies in no root, so a completed remap would have added one to Disk; the Roots
  // check below shows that it did not stay.
  EXPECT_ANY_THROW(remapper.Remap(QStringLiteral("/music"), QStringLiteral("/new/music")));
  EXPECT_EQ(Rows(), rows);
  EXPECT_EQ(Pictures(), pictures);
  EXPECT_EQ(Roots(Disk), QStringList{QStringLiteral("/music/")});
  FCon->Execute(QStringLiteral("DROP TRIGGER remap_refused"));
}

// Each engine has its own prefix, so a test filter can pick one of them.
INSTANTIATE_TEST_SUITE_P(Sqlite, TPathRemapTest, ::testing::Values(TTestEngine::Sqlite), EngineName);
INSTANTIATE_TEST_SUITE_P(MariaDb, TPathRemapTest, ::testing::Values(TTestEngine::MariaDb), EngineName);

} // namespace
} // namespace tavrin
