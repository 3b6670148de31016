/*
 * Runs TManagementDataModule against a real collection database on both engines of the suite,
 * SQLite and MariaDB, so its SQL has to give the same answers on each. The fixture fills the
 * tables through FCon and points the global session at the same database. The tests then call
 * FModule and compare the lists it returns, or read the tables again through FCon. Tests about
 * files and folders also need real directories, which they make below FRoot.
 */
#include "libraryupdate/ManagementDataModule.h"

#include "common/TestSupport.h"
#include "foundation/IntegerList.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "tags/ToolFileList.h"
#include "database/CollectionTestDatabase.h"
#include "database/DatabaseEnvironment.h"
#include "database/cache/TrackDataCache.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>

namespace tavrin {
namespace {

using test::TTestEngine;

class ManagementQueriesTest : public test::TCollectionEngineTest
{
protected:
  void SetUp() override
  {
    TCollectionEngineTest::SetUp();
    // A skip in the base SetUp only leaves that function, so it has to be asked for here before
    // FCon is used.
    if (IsSkipped())
      return;
    // Rows that refer to others go first: entries before playlists, paths before volumes, volumes
    // before libraries.
    for (const char *table : {"tblEntries", "tblPlaylists", "tblVolumePaths", "tblVolumes", "tblLibraries"})
      FCon->Execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    FCon->Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName, LibraryType) VALUES ('Music', 0)"));
    const qint64 lib = FCon->LastInsertId();
    for (int i = 0; i < 2; ++i) {
      FCon->Execute(QStringLiteral("INSERT INTO tblVolumes (Library_ID, VolumeName) VALUES (?, ?)"),
                    {lib, QStringLiteral("Disk %1").arg(i)});
      FVolumes[i] = int(FCon->LastInsertId());
    }
    // Apart from one UpdateCache call, FModule is handed no connection, so the session must name
    // the test database. The SQLite run goes under the type dtAccess.
    DbSession().SetDatabaseType(uint8_t(IsMySql() ? dtMySQL : dtAccess));
    DbSession().SetConnectionParams(FDb->Params());
    DbSession().SetAddingFiles(false);
    FRoot = test::MakeTempDir(QStringLiteral("mq"));
  }
  void TearDown() override
  {
    // The session outlives the test, so it is reset for the next one. This also runs after a skip
    // and therefore leaves FCon alone.
    DbSession().SetDatabaseType(0);
    DbSession().SetConnectionParams(TAdoConnectParams());
  }
  // Adds a track row and returns its ID. The folder is stored without a trailing slash, unlike the
  // volume paths. An invalid QVariant as parent is bound as NULL and makes a top-level track; a
  // subtrack passes the ID of its parent.
  int AddTrack(const QString &folder, const QString &name, int album = 0, int cd = 0, int track = 0,
               QVariant parent = QVariant())
  {
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (path, filename, album_id, current_cd, current_track, "
                                 "parent_detail_id) VALUES (?, ?, ?, ?, ?, ?)"),
                  {folder, name, album, cd, track, parent});
    return int(FCon->LastInsertId());
  }
  void AddVolumePath(int volume, const QString &path)
  {
    FCon->Execute(QStringLiteral("INSERT INTO tblVolumePaths (volume_id, path) VALUES (?, ?)"), {volume, path});
  }
  // The database does the sorting, and the tests expect capitals before small letters: "/x/Full/"
  // comes before "/x/empty/".
  QStringList VolumePaths(int volume)
  {
    QStringList result;
    for (auto rs = FCon->Query(QStringLiteral("SELECT path FROM tblVolumePaths WHERE volume_id = ? ORDER BY path"),
                               {volume});
         !rs->Eof(); rs->MoveNext())
      result.append(rs->Field(0).toString());
    return result;
  }

  TManagementDataModule FModule;
  QString FRoot;
  // IDs of two volumes in one library, made anew by SetUp. The database assigns them, so no test
  // may count on fixed numbers.
  int FVolumes[2] = {0, 0};
};

TEST_P(ManagementQueriesTest, UpdateCacheReloadsCachedTracksAndTurnsThemIntoTheirAlbumsOnce)
{
  TDataCacheManager &cache = TDataCacheManager::GetInstance();
  cache.ClearCache();
  // The cache is a singleton. The guard empties it even when an ASSERT leaves the test early.
  const auto guard = qScopeGuard([&] { cache.ClearCache(); });
  const auto cacheTrack = [&](int AID, int AAlbum) {
    auto t = std::make_shared<TKVXTrack>();
    t->ID = AID;
    t->Album_ID = AAlbum;
    cache.Cache().Replace(t);
  };
  const int a1 = AddTrack("/m/A", "1.mp3", 7);
  const int b1 = AddTrack("/m/B", "1.mp3", 9);
  const int a2 = AddTrack("/m/A", "2.mp3", 7);
  const int c1 = AddTrack("/m/C", "1.mp3", 11);
  // The cache reads tracks with their library and volume.
  FCon->Execute(QStringLiteral("UPDATE tblDetail SET volume_id = ?"), {FVolumes[0]});
  // a1 was cached before it moved to album 7; c1 is not cached; 999999 is cached but has no row any more.
  cacheTrack(a1, 5);
  cacheTrack(b1, 9);
  cacheTrack(a2, 7);
  cacheTrack(999999, 13);
  for (int id : {a1, b1, a2, c1, 999999})
    FModule.AddAffectedDetailID(id);
  // The spy has to exist before UpdateCache starts the load. Its wait() counts only signals that
  // arrive while it waits, so the test relies on the load finishing after UpdateCache has
  // returned.
  QSignalSpy loaded(&cache, &TDataCacheManager::LoadFinished);
  FModule.UpdateCache();
  // Album 7 comes from the row of a1, not from the cached 5, and appears once although a2 is in it
  // too. Album 11 is absent because c1 was not cached, 13 because that track has no row.
  EXPECT_EQ(FModule.AffectedAlbumIDs(), (QList<int>{7, 9}));
  EXPECT_TRUE(FModule.AffectedIDs().isEmpty());
  // The cached tracks are reloaded from their rows; the cache takes in no track it did not hold.
  ASSERT_TRUE(loaded.wait(10000));
  ASSERT_TRUE(cache.GetItemByKey(a1));
  EXPECT_EQ(cache.GetItemByKey(a1)->Album_ID, 7);
  EXPECT_FALSE(cache.GetItemByKey(c1));
  // A second round starts afresh.
  FModule.AddAffectedDetailID(b1);
  FModule.UpdateCache(FCon.get());
  EXPECT_EQ(FModule.AffectedAlbumIDs(), QList<int>{9});
  // Waits for the second load as well, so that it is not still running when the guard empties the
  // cache.
  ASSERT_TRUE(loaded.wait(10000));
}

TEST_P(ManagementQueriesTest, FilesBelowARootAreFoundAtAFolderBoundaryOnly)
{
  AddTrack("/x/Music/Rock", "a.mp3");
  AddTrack("/x/50%_off", "b.mp3");
  AddTrack("/x/Tab\\le", "c.mp3");
  struct Case
  {
    const char *name;
    const char *root;
    // The expected return value: true means that no track lies in the root or below it.
    bool free;
  };
  // As a LIKE pattern, "/x/50__off" would match the stored "/x/50%_off", since each underscore
  // stands for one character. It has to count as free, so wildcards in a root are taken literally.
  // "/x/Mus" is free because a match must end at a slash or at the end of the folder.
  for (const Case &c : {Case{"a track below", "/x/Music", false}, Case{"with a trailing slash", "/x/Music/", false},
                        Case{"the track's own folder", "/x/Music/Rock", false},
                        Case{"a name that only begins the same", "/x/Mus", true},
                        Case{"another case", "/x/music", true}, Case{"wildcards are characters", "/x/50__off", true},
                        Case{"percent and underscore as written", "/x/50%_off", false},
                        Case{"a backslash", "/x/Tab\\le", false}, Case{"nothing there", "/y", true}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FModule.CheckIfAnyFilesFromRootPathExistInDetail(QString::fromUtf8(c.root), false, 2), c.free);
  }
}

TEST_P(ManagementQueriesTest, AFreeRegisteredRootMovesToTheNewVolume)
{
  const int from = FVolumes[0], to = FVolumes[1];
  AddVolumePath(from, "/x/Empty/");
  AddVolumePath(from, "/x/empty/");
  AddVolumePath(from, "/x/Full/");
  AddTrack("/x/Full", "a.mp3");
  EXPECT_TRUE(FModule.CheckIfAnyFilesFromRootPathExistInDetail("/x/Empty", true, to));
  EXPECT_FALSE(FModule.CheckIfAnyFilesFromRootPathExistInDetail("/x/Full", true, to));
  // The root was given without a slash but finds the path registered with one. Only the exact
  // spelling moves: "/x/empty/" stays with the old volume, and so does "/x/Full/", which still has
  // a track.
  EXPECT_EQ(VolumePaths(to), QStringList{"/x/Empty/"});
  EXPECT_EQ(VolumePaths(from), (QStringList{"/x/Full/", "/x/empty/"}));
}

TEST_P(ManagementQueriesTest, LibraryAndVolumeNamesWithTheirStandIns)
{
  const QString native = FRoot + "/native.xml";
  test::WriteAll(native, "<project><categories><category name=\"AddToDBWizard\"><string index=\"15\">(no "
                         "library)</string><string index=\"16\">(no volume)</string></category></categories></project>");
  TTavrinTranslationEngine texts;
  texts.LoadTranslation(native, QString());
  const TTavrinTranslationEngine *before = &TTavrinTranslationEngine::GetInstance();
  TTavrinTranslationEngine::SetInstance(&texts);
  // The engine instance is a plain pointer to the local texts. The guard is declared after texts
  // and so runs first, putting the old engine back before texts is destroyed.
  const auto restore = qScopeGuard([&] { TTavrinTranslationEngine::SetInstance(before); });
  FCon->Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName, LibraryType) VALUES (?, 0)"), {QString()});
  const int lib = int(FCon->LastInsertId());
  FCon->Execute(QStringLiteral("INSERT INTO tblVolumes (Library_ID, VolumeName) VALUES (?, ?)"), {lib, "Disk 1"});
  const int vol = int(FCon->LastInsertId());
  EXPECT_EQ(FModule.GetLibVolString(vol), QStringLiteral("(no library), Disk 1"));
  EXPECT_EQ(FModule.GetLibVolString(vol + 100), QStringLiteral("(no library), (no volume)"));
}

TEST_P(ManagementQueriesTest, GoneFoldersAreDroppedOfflineOnesAndThoseWithTracksKept)
{
  const QString r = FRoot;
  QDir().mkpath(r + "/present");
  QDir().mkpath(r + "/Gone");  // the other spelling is still there
  QDir().mkpath(r + "/media/usb");  // an empty mount point: the disk is away
  // The sibling keeps with-tracks from being empty. Otherwise the missing folder could pass for
  // one on an absent disk, and the case would not show that the track row alone keeps it.
  QDir().mkpath(r + "/with-tracks/sibling");
  struct Case
  {
    const char *name;
    QString path;
    bool kept;
  };
  // A missing folder is judged by what is left above it. For media/usb/Music/ that is the empty
  // usb folder, so the path is kept. For no/such/deep/ it is FRoot, which has other entries, so
  // the path goes.
  const QList<Case> cases = {
      {"present", r + "/present/", true},
      {"deleted", r + "/deleted/", false},
      {"deleted, the case differs from one there", r + "/gone/", false},
      {"there, the case differs from a deleted one", r + "/Gone/", true},
      {"below an empty mount point", r + "/media/usb/Music/", true},
      {"deep below a missing folder", r + "/no/such/deep/", false},
      {"gone, but tracks lie below", r + "/with-tracks/gone/", true},
  };
  // The track lies one level below the registered path, so looking for tracks in exactly that
  // folder would not be enough.
  AddTrack(r + "/with-tracks/gone/CD1", "a.mp3");
  const int vol = FVolumes[0];
  for (const Case &c : cases)
    AddVolumePath(vol, c.path);

  DbSession().SetAddingFiles(true);
  FModule.DeleteNonExistingDirectoriesInVolumePaths();
  EXPECT_EQ(VolumePaths(vol).size(), cases.size()) << "nothing goes while files are added";
  DbSession().SetAddingFiles(false);

  FModule.DeleteNonExistingDirectoriesInVolumePaths();
  const QStringList left = VolumePaths(vol);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(left.contains(c.path), c.kept);
  }
}

TEST_P(ManagementQueriesTest, ListsOfAnAlbumAnArtistAndTheLibrary)
{
  QDir().mkpath(FRoot + "/A");
  // Written and inserted out of order, so that sorting by disc and then by track shows: 1/1, 1/2,
  // 2/1.
  for (const char *name : {"d1t2.mp3", "d2t1.mp3", "d1t1.mp3"})
    test::WriteAll(FRoot + "/A/" + name, "x");
  const int d1t2 = AddTrack(FRoot + "/A", "d1t2.mp3", 5, 1, 2);
  const int d2t1 = AddTrack(FRoot + "/A", "d2t1.mp3", 5, 2, 1);
  const int d1t1 = AddTrack(FRoot + "/A", "d1t1.mp3", 5, 1, 1);
  const int other = AddTrack("/elsewhere", "x.mp3", 6, 1, 1);
  const int sub = AddTrack(FRoot + "/A", "d1t1.mp3", 0, 0, 0, d1t1);
  // The row stays while the file goes, which separates the lists of all rows from those of
  // existing files.
  QFile::remove(FRoot + "/A/d2t1.mp3");

  TIntegerList ids;
  FModule.GetDetailIDListByAlbumID(5, ids);
  EXPECT_EQ(ids.Values(), (std::vector<int32_t>{d1t1, d1t2, d2t1}));

  // The stale entry must disappear: GetFileListForAlbumID replaces the contents of both lists.
  QStringList files{"stale"};
  FModule.GetFileListForAlbumID(5, &files, false, &ids);
  EXPECT_EQ(files, (QStringList{FRoot + "/A/d1t1.mp3", FRoot + "/A/d1t2.mp3", FRoot + "/A/d2t1.mp3"}));
  FModule.GetFileListForAlbumID(5, &files, true, &ids);
  EXPECT_EQ(files, (QStringList{FRoot + "/A/d1t1.mp3", FRoot + "/A/d1t2.mp3"}));
  EXPECT_EQ(ids.Values(), (std::vector<int32_t>{d1t1, d1t2}));
  // The file list may be null when only the IDs are wanted. The count returns from 2 to 3 because
  // the missing file is no longer filtered out.
  FModule.GetFileListForAlbumID(5, nullptr, false, &ids);
  EXPECT_EQ(ids.Count(), 3);

  TToolFileList tool(test::MakeTempDir(QStringLiteral("tool")));
  FModule.GetFileListForAlbum(6, tool);
  ASSERT_EQ(tool.Count(), 1);
  // GetFileListForAlbum, unlike GetFileListForAlbumID, appends to the list it is given, so "kept"
  // stays in front.
  files = QStringList{"kept"};
  ids.Clear();
  FModule.GetFileListForAlbum(6, files, ids);
  EXPECT_EQ(files, (QStringList{"kept", "/elsewhere/x.mp3"}));
  EXPECT_EQ(ids.Values(), std::vector<int32_t>{other});

  // The artist's top-level tracks only: the subtrack shares the artist but not the list.
  FCon->Execute(QStringLiteral("INSERT INTO tblArtists (ArtistName) VALUES ('Band')"));
  const int artist = int(FCon->LastInsertId());
  for (int id : {d1t2, other, sub})
    FCon->Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (artist_id, detail_id, artist, OrderNumber) VALUES (?, ?, 'Band', 0)"),
                  {artist, id});
  FModule.GetFileListForArtist(artist, files, ids);
  // Both lists are replaced here: the ID of other, left from the call before, does not appear
  // twice.
  EXPECT_EQ(ids.Values(), (std::vector<int32_t>{d1t2, other}));
  FModule.GetFileListForArtistAndAlbum(artist, 6, files, ids);
  EXPECT_EQ(files, QStringList{"/elsewhere/x.mp3"});

  FModule.GetAllFilesInDatabase(files);
  // One entry for each of the five rows: the subtrack repeats the file of its parent, and d2t1.mp3
  // is listed although it is gone from the disk.
  EXPECT_EQ(files.size(), 5);
  EXPECT_TRUE(files.contains("/elsewhere/x.mp3"));
}

TEST_P(ManagementQueriesTest, TitleBySortOrderAndPlaylistOrder)
{
  FCon->Execute(QStringLiteral("INSERT INTO tblDetail (path, filename, Title, TitleSortorder) VALUES "
                               "('/m', 'a.mp3', 'The Wall', 'Wall, The')"));
  const qint64 track = FCon->LastInsertId();
  EXPECT_EQ(FModule.GetTitleBySortorder(QStringLiteral("WALL, THE")), QStringLiteral("The Wall"));
  // The sort title is compared ignoring case but as a whole, so a part of it finds nothing and
  // gives an empty string.
  EXPECT_EQ(FModule.GetTitleBySortorder(QStringLiteral("Wall")), QString());

  int lists[2];
  for (int &list : lists) {
    FCon->Execute(QStringLiteral("INSERT INTO tblPlaylists (Name) VALUES ('List')"));
    list = int(FCon->LastInsertId());
  }
  // The entry belongs to lists[0], so the 7 passed with that list is the order that has to stand
  // in the end.
  FCon->Execute(QStringLiteral("INSERT INTO tblEntries (playlist_id, detail_id, order_id) VALUES (?, ?, 1)"),
                {lists[0], track});
  const int entry = int(FCon->LastInsertId());
  FModule.UpdateOrderIDForEntry(entry, 5, lists[1]);
  FModule.UpdateOrderIDForEntry(entry, 7, lists[0]);
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT order_id FROM tblEntries WHERE entry_id = ?"), {entry}).toInt(), 7);
}

// Each TEST_P above runs once per engine, and test::EngineName supplies the suffix of its name.
INSTANTIATE_TEST_SUITE_P(Engines, ManagementQueriesTest,
                         ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb), test::EngineName);

} // namespace
} // namespace tavrin
