/*
 * Checks how the data module matches and rewrites folder paths when folders are renamed, mount
 * points change, volume folders are merged or a volume is looked up for a file. The tests put rows
 * in through the fixture, call the module and read the stored paths back from the tables. Matching
 * is by whole folder names, exact in case, spaces and Unicode spelling, which the shared list of
 * near-miss folders probes. Two storage forms must be kept apart: a track's folder has no trailing
 * slash except for the root, while a volume's folder ends in one.
 */
#include "core/files/FileVolumeList.h"
#include "database/DataModuleFixture.h"

#include <gtest/gtest.h>

#include <QMap>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Folders that differ from "/Music" only in ways a loose comparison would miss.
const QStringList kNeighbours = {u"/Music2"_qs,    u"/Music2/x"_qs,       u"/music"_qs,   u"/music/Rock"_qs,
                                 kMusicNfd,        kMusicNfd + u"/x"_qs,  u"/Music "_qs,  u"/Music /x"_qs,
                                 u"/Music-x"_qs,   u"/x/Music"_qs,        u"/x/Music/y"_qs};

class DataModulePaths : public DataModuleOnVolumeTest
{
protected:
  // One track in each folder; answers folder -> id.
  QMap<QString, int> TracksIn(const QStringList &AFolders)
  {
    // Keyed by the folder as inserted, so a test can still find a track by its old path after a
    // move. Folders must be distinct, or only the last id of a repeated one is kept.
    QMap<QString, int> ids;
    for (const QString &folder : AFolders)
      ids[folder] = AddTrack(FVolume, folder, u"a.mp3"_qs);
    return ids;
  }
};

TEST_P(DataModulePaths, RenamingAFolderMovesOnlyWhatLiesInIt)
{
  // The last name holds a quote and the LIKE wildcards % and _, along with brackets and a
  // backslash, which would break or widen a pattern put together from raw text.
  const QStringList mine = {u"/Music"_qs, u"/Music/Rock"_qs, u"/Music/Rock/Music"_qs, u"/Music/it's 100%_[x]\\y"_qs};
  const QMap<QString, int> ids = TracksIn(mine + kNeighbours);
  // The old path has a trailing slash and the new one has none. Neither may change the result.
  FDm->ChangePathForItemsInPath(u"/Music/"_qs, u"/Audio"_qs);
  const QMap<QString, QString> expected = {
      {u"/Music"_qs, u"/Audio"_qs},
      {u"/Music/Rock"_qs, u"/Audio/Rock"_qs},
      {u"/Music/Rock/Music"_qs, u"/Audio/Rock/Music"_qs}, // an inner "Music" stays
      {u"/Music/it's 100%_[x]\\y"_qs, u"/Audio/it's 100%_[x]\\y"_qs},
  };
  for (auto it = ids.cbegin(); it != ids.cend(); ++it) {
    SCOPED_TRACE(it.key().toStdString());
    // Folders absent from the expected map fall back to their own key, so each neighbour is
    // checked to be where it was.
    EXPECT_EQ(PathOf(it.value()), expected.value(it.key(), it.key()));
  }

  // Names with quotes and wildcards are only characters; into the root, no "//".
  FDm->ChangePathForItemsInPath(u"/Audio/it's 100%_[x]\\y"_qs, u"/"_qs);
  EXPECT_EQ(PathOf(ids[u"/Music/it's 100%_[x]\\y"_qs]), u"/"_qs);
  // By now this track lies in /Audio/Rock, so the call renames a folder to itself and only the
  // slash differs.
  FDm->ChangePathForItemsInPath(u"/Audio/Rock"_qs, u"/Audio/Rock/"_qs);
  EXPECT_EQ(PathOf(ids[u"/Music/Rock"_qs]), u"/Audio/Rock"_qs) << "no trailing slash is stored";
}

TEST_P(DataModulePaths, APathTooLongForItsColumnChangesNothing)
{
  const QMap<QString, int> ids = TracksIn({u"/a"_qs, u"/a/b"_qs});
  // The new path has 301 characters. SQLite does not enforce a declared text length by itself, yet
  // the error is expected on both engines. Both rows are read afterwards, so a rename that stops
  // halfway would show.
  EXPECT_THROW(FDm->ChangePathForItemsInPath(u"/a"_qs, u"/"_qs + QString(300, QLatin1Char('x'))), EAdoError);
  EXPECT_EQ(PathOf(ids[u"/a"_qs]), u"/a"_qs);
  EXPECT_EQ(PathOf(ids[u"/a/b"_qs]), u"/a/b"_qs);
}

TEST_P(DataModulePaths, AlbumPicturesMoveWithTheirFolder)
{
  const QStringList pictures = {u"/Music/a.jpg"_qs,  u"/Music/Rock/b.jpg"_qs, u"/MUSIC/c.jpg"_qs,
                                u"/Music2/d.jpg"_qs, u"/x/Music/e.jpg"_qs,   u"/Music /f.jpg"_qs};
  for (const QString &p : pictures)
    Con().Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName, AlbumPicturePath) VALUES (?, ?)"), {p, p});
  // Picture paths name files, so only the folder part in front may change: /Music/Rock/b.jpg
  // becomes /Audio/Rock/b.jpg. The other four differ in case, by a suffix or a space, or have
  // Music further down.
  FDm->UpdateAlbumPicturePaths(u"/Music"_qs, u"/Audio"_qs);
  // Sorting by Album_ID gives back the order of insertion, so the expected list lines up with the
  // pictures.
  QStringList got = Column(QStringLiteral("SELECT AlbumPicturePath FROM tblAlbums ORDER BY Album_ID"));
  EXPECT_EQ(got, (QStringList{u"/Audio/a.jpg"_qs, u"/Audio/Rock/b.jpg"_qs, u"/MUSIC/c.jpg"_qs, u"/Music2/d.jpg"_qs,
                              u"/x/Music/e.jpg"_qs, u"/Music /f.jpg"_qs}));
}

TEST_P(DataModulePaths, AlbumTracksAndSingleTracksStoreFoldersWithoutSlash)
{
  Con().Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName) VALUES ('x')"));
  const int album = int(Con().LastInsertId());
  const int a = AddTrack(FVolume, u"/old"_qs, u"1.mp3"_qs, 0, album);
  const int b = AddTrack(FVolume, u"/old"_qs, u"2.mp3"_qs, 0, album);
  // Same folder but no album, so it shows that the update goes by album and not by path.
  const int other = AddTrack(FVolume, u"/old"_qs, u"3.mp3"_qs);
  FDm->UpdatePathForAlbumItems(album, u"/new/Album/"_qs);
  EXPECT_EQ(PathOf(a), u"/new/Album"_qs);
  EXPECT_EQ(PathOf(b), u"/new/Album"_qs);
  EXPECT_EQ(PathOf(other), u"/old"_qs);
  const int second = AddVolume(FLibrary, u"Second"_qs);
  // Slashes are trimmed from the end, but the root keeps one: "//" is stored as "/". The volume
  // changes in the same call.
  FDm->ChangePathForItem(other, u"//"_qs, second);
  EXPECT_EQ(PathOf(other), u"/"_qs);
  EXPECT_EQ(Con().Scalar(QStringLiteral("SELECT volume_id FROM tblDetail WHERE detail_id = ?"), {other}).toInt(), second);
}

TEST_P(DataModulePaths, ChangingTheMountPointOfListedTracks)
{
  const int a = AddTrack(FVolume, u"/media/old"_qs, u"1.mp3"_qs);
  const int b = AddTrack(FVolume, u"/media/old/Rock"_qs, u"2.mp3"_qs);
  // Starts with the same text as /media/old but is another folder. It is put on the list to show
  // that being listed is not enough, while the next track lies in the folder and is not listed.
  const int sibling = AddTrack(FVolume, u"/media/older/Rock"_qs, u"3.mp3"_qs);
  const int unlisted = AddTrack(FVolume, u"/media/old/Pop"_qs, u"4.mp3"_qs);
  Services();
  FDm->ChangeDriveLetterForItems(u"/media/old"_qs, u"/media/new/"_qs, QString());
  EXPECT_EQ(PathOf(a), u"/media/old"_qs) << "an empty list changes nothing";
  // The list ends in a comma, so an empty last entry has to be tolerated.
  const QString list = QStringLiteral("%1,%2,%3,").arg(a).arg(b).arg(sibling);
  FDm->ChangeDriveLetterForItems(u"/media/old"_qs, u"/media/new/"_qs, list);
  EXPECT_EQ(PathOf(a), u"/media/new"_qs);
  EXPECT_EQ(PathOf(b), u"/media/new/Rock"_qs);
  EXPECT_EQ(PathOf(sibling), u"/media/older/Rock"_qs);
  EXPECT_EQ(PathOf(unlisted), u"/media/old/Pop"_qs);
  // Two pairs for two calls: the progress display is shown and hidden again even when the list is
  // empty.
  EXPECT_EQ(Services().Activity, (QStringList{u"Processing... "_qs, u"hidden"_qs, u"Processing... "_qs, u"hidden"_qs}));

  // Lists longer than a piece: every listed row, whatever its place.
  QStringList ids;
  // The file names are bare numbers, which lets the query below leave out the four earlier tracks
  // by name. A single row missed in any part of the list would add a second path to the DISTINCT
  // result.
  for (int i = 0; i < 60; ++i)
    ids << QString::number(AddTrack(FVolume, u"/media/new/x"_qs, QString::number(i)));
  FDm->ChangeDriveLetterForItems(u"/media/new"_qs, u"/"_qs, ids.join(QLatin1Char(',')));
  EXPECT_EQ(Column(QStringLiteral("SELECT DISTINCT path FROM tblDetail WHERE filename <> '1.mp3' AND filename <> "
                                  "'2.mp3' AND filename <> '3.mp3' AND filename <> '4.mp3'")),
            QStringList{u"/x"_qs});
}

TEST_P(DataModulePaths, MergingFoldersKeepsTheTopMostWithTheirSyncFlag)
{
  Con().Execute(QStringLiteral("INSERT INTO tblVolumePaths (Volume_ID, Path, AutoSync) VALUES (?, ?, NULL)"),
                {FVolume, u"/Music/"_qs});
  Con().Execute(QStringLiteral("INSERT INTO tblVolumePaths (Volume_ID, Path, AutoSync) VALUES (?, ?, 1)"),
                {FVolume, u"/Synced"_qs}); // an older row without its slash
  const int other = AddVolume(FLibrary, u"Other"_qs);
  Con().Execute(QStringLiteral("INSERT INTO tblVolumePaths (Volume_ID, Path, AutoSync) VALUES (?, ?, NULL)"),
                {other, u"/Other/"_qs});
  // MariaDB by default reads || as a logical OR, hence CONCAT there. COALESCE is needed because
  // joining a NULL flag would make the whole text NULL.
  const auto rows = [&] {
    return Column(QStringLiteral("SELECT %1 FROM tblVolumePaths WHERE Volume_ID = ? ORDER BY Path")
                      .arg(IsMySql() ? u"CONCAT(Path, '=', COALESCE(AutoSync, 'NULL'))"_qs
                                     : u"Path || '=' || COALESCE(AutoSync, 'NULL')"_qs),
                  {FVolume});
  };
  // The steps build on one another, so their order matters. The first also gives the old /Synced
  // row its slash. New folders start with AutoSync 1, known ones keep their flag, blank lines are
  // skipped, and the space at the end of "/Music " is part of the name.
  const struct
  {
    const char *Name;
    QString Lines;
    QStringList Expected;
  } steps[] = {
      {"a folder inside a known one", u"/Music/Rock"_qs, {u"/Music/=NULL"_qs, u"/Synced/=1"_qs}},
      {"a known folder again, with a slash", u"/Music/\r\n/Synced/"_qs, {u"/Music/=NULL"_qs, u"/Synced/=1"_qs}},
      {"new neighbours",
       u"/Music2\n/music\n/Music \n\n"_qs + kMusicNfd,
       {u"/Music /=1"_qs, u"/Music/=NULL"_qs, u"/Music2/=1"_qs, kMusicNfd + u"/=1"_qs, u"/Synced/=1"_qs,
        u"/music/=1"_qs}},
      {"the root takes all", u"/"_qs, {u"/=1"_qs}},
  };
  for (const auto &step : steps) {
    SCOPED_TRACE(step.Name);
    FDm->UpdateVolumePaths(step.Lines, FVolume);
    QStringList expected = step.Expected;
    QStringList got = rows();
    // The engines may order case and accents differently, so both lists are sorted again here by
    // the same rule.
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
  }
  // Even the root, which swallowed all folders of its own volume, leaves another volume's rows
  // alone.
  EXPECT_EQ(Column(QStringLiteral("SELECT Path FROM tblVolumePaths WHERE Volume_ID = ?"), {other}),
            QStringList{u"/Other/"_qs});
}

TEST_P(DataModulePaths, VolumeOfANewPath)
{
  const int second = AddVolume(FLibrary, u"Second"_qs), third = AddVolume(FLibrary, u"Third"_qs);
  FDm->AddVolumePath(FVolume, u"/Music"_qs);
  FDm->AddVolumePath(second, u"/Music/Rock"_qs);
  FDm->AddVolumePath(third, u"/srv/a"_qs);
  FDm->AddVolumePath(third, u"/srv/b"_qs);
  FDm->AddVolumePath(second, u"/two/a"_qs);
  FDm->AddVolumePath(third, u"/two/b"_qs);
  const int fallback = AddVolume(FLibrary, u"Fallback"_qs);
  DatabaseSettings().SetActiveAddVolumeID(fallback);
  // The deepest known folder wins, so /Music/Rock/Deep goes to the second volume and not to the
  // owner of /Music. Without one, a folder above known roots counts only if they all belong to one
  // volume: /srv does, /two does not. The rest goes to the configured volume and is reported as
  // new.
  const struct
  {
    QString Path;
    int Volume;
    bool New;
  } cases[] = {
      {u"/Music/a.mp3"_qs, FVolume, false},
      {u"/Music/Rock/Deep/a.mp3"_qs, second, false},
      {u"/Music2/a.mp3"_qs, fallback, true},
      {u"/music/a.mp3"_qs, fallback, true},
      {kMusicNfd + u"/a.mp3"_qs, fallback, true},
      {u"/srv/"_qs, third, false},      // a folder above the roots of one volume
      {u"/srv/x.mp3"_qs, third, false}, // the folder of a file above them
      {u"/two/"_qs, fallback, true},    // above roots of two volumes
      {u"/elsewhere/a.mp3"_qs, fallback, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Path.toStdString());
    // Starts as the opposite of the expected answer, so a call that leaves it unset fails.
    bool isNew = !c.New;
    EXPECT_EQ(FDm->CalculateVolumeIDForPath(c.Path, isNew), c.Volume);
    EXPECT_EQ(isNew, c.New);
  }

  // A configured volume that was deleted gives way to the first one.
  EXPECT_EQ(FDm->GetDefaultVolume(), fallback);
  Con().Execute(QStringLiteral("DELETE FROM tblVolumes WHERE Volume_ID = ?"), {fallback});
  EXPECT_EQ(FDm->GetDefaultVolume(), FVolume);
}

TEST_P(DataModulePaths, AutoSyncFoldersAndTracksBelowAFolder)
{
  FDm->UpdateVolumePaths(u"/Music\n/Other"_qs, FVolume);
  // Both folders were added with the flag set. Clearing one leaves /Music/ as the only folder to
  // synchronise.
  Con().Execute(QStringLiteral("UPDATE tblVolumePaths SET AutoSync = NULL WHERE Path = ?"), {u"/Other/"_qs});
  TFileVolumeList list;
  // Must be gone afterwards: GetAutoSyncPaths replaces the list's content, unlike
  // AddDetailIDsFromPath below, which keeps the -7 and appends.
  list.AddItem(u"stale"_qs, 1, false);
  FDm->GetAutoSyncPaths(list);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.GetItem(0).Filename(), u"/Music/"_qs);
  EXPECT_EQ(list.GetItem(0).VolumeID(), FVolume);
  EXPECT_TRUE(list.GetItem(0).Recursive());

  const QMap<QString, int> ids = TracksIn(QStringList{u"/Music"_qs, u"/Music/Rock"_qs} + kNeighbours);
  QList<int> got{-7};
  FDm->AddDetailIDsFromPath(u"/Music/"_qs, got);
  // The order of the ids is not promised, so both sides are sorted before comparing.
  std::sort(got.begin(), got.end());
  QList<int> expected{-7, ids[u"/Music"_qs], ids[u"/Music/Rock"_qs]};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(got, expected) << "appended, no sibling, no other case or spelling";
}

INSTANTIATE_TEST_SUITE_P(Engines, DataModulePaths, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
