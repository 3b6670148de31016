/*
 * Exercises the track side of FDm, the data module under test: folder queries, renames and moves,
 * deletes, values for files that cannot be tagged, and lookups by id or name. A test puts rows in
 * with the fixture's helpers, calls FDm, then mostly reads the tables back with plain SQL through
 * Con(), so that a check does not lean on the method it checks. Every test runs once on SQLite and
 * once on MariaDB. The session and the job list outlive a test body, so a test that goes offline
 * or adds a job has to undo it.
 */
#include "foundation/JobList.h"
#include "core/settings/TavrinSession.h"
#include "tags/ToolFileList.h"
#include "database/DataModuleFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Works on one library and volume from the base fixture (FLibrary, FVolume) and adds two short
// ways to read tblDetail back.
class DataModuleTracks : public DataModuleOnVolumeTest
{
protected:
  void TearDown() override
  {
    // The offline flag sits in the shared session. Resetting it here too covers a test that a
    // failed ASSERT leaves before its own reset.
    DbSession().SetOfflineMode(false);
    DataModuleOnVolumeTest::TearDown();
  }
  // AWhere goes into the statement as it stands, so it should hold only fixed text; values belong
  // in AValues, one for each question mark.
  int Count(const QString &AWhere, const QVariantList &AValues = {})
  {
    return Con().Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE ") + AWhere, AValues).toInt();
  }
  // A column name cannot be bound as a parameter, so it is filled in as text while the id is
  // bound. The QVariant is handed back unconverted, which lets callers tell NULL from 0 or an
  // empty string.
  QVariant FieldOf(int AID, const char *AField)
  {
    return Con().Scalar(QStringLiteral("SELECT %1 FROM tblDetail WHERE detail_id = ?").arg(QLatin1String(AField)), {AID});
  }
};

TEST_P(DataModuleTracks, FolderQueriesTakeNoSiblingFolder)
{
  // The folders are near misses of one another: a longer name, another case, decomposed letters, a
  // trailing blank, and one full of characters with a meaning in SQL strings or LIKE and GLOB
  // patterns. A prefix or pattern match without escaping would mix them up.
  for (const QString &folder : {u"/Music/Rock"_qs, u"/Music/Rock/Live"_qs, u"/Music2"_qs, u"/music/x"_qs,
                                kMusicNfd + u"/x"_qs, u"/Music /x"_qs, u"/it's 100%_[x]\\y"_qs})
    AddTrack(FVolume, folder, u"a.mp3"_qs);
  // A track in the root has the folder "/", the one folder that is stored with a slash at its end.
  AddTrack(FVolume, u"/"_qs, u"root.mp3"_qs);
  const struct
  {
    // Flat is the expected text without subfolders, Deep with them; each path in the text ends
    // with a line feed. Exists is true as well for a folder that only has tracks further down.
    QString Folder;
    bool Exists;
    QString Flat, Deep;
  } cases[] = {
      {u"/Music"_qs, true, QString(), u"/Music/Rock/a.mp3\n/Music/Rock/Live/a.mp3\n"_qs}, // only subfolders hold tracks
      {u"/Music/"_qs, true, QString(), u"/Music/Rock/a.mp3\n/Music/Rock/Live/a.mp3\n"_qs},
      {u"/Music/Rock"_qs, true, u"/Music/Rock/a.mp3\n"_qs, u"/Music/Rock/a.mp3\n/Music/Rock/Live/a.mp3\n"_qs},
      {u"/Mus"_qs, false, QString(), QString()},
      {u"/MUSIC"_qs, false, QString(), QString()},
      {kMusicNfc, false, QString(), QString()},
      {u"/Music "_qs, true, QString(), u"/Music /x/a.mp3\n"_qs},
      {u"/it's 100%_[x]\\y"_qs, true, u"/it's 100%_[x]\\y/a.mp3\n"_qs, u"/it's 100%_[x]\\y/a.mp3\n"_qs},
      {u"/it's 100"_qs, false, QString(), QString()},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Folder.toStdString());
    EXPECT_EQ(FDm->DirectoryExistsInDB(c.Folder), c.Exists);
    EXPECT_EQ(FDm->GetAllFilesInPath(c.Folder, false, false), c.Flat);
    // The order of the rows is not part of the contract, so both lists are sorted. The flat result
    // needs no sorting, as no case expects more than one line.
    QStringList deep = FDm->GetAllFilesInPath(c.Folder, true, false).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList expected = c.Deep.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    deep.sort();
    expected.sort();
    EXPECT_EQ(deep, expected);
  }
  // Joining folder and name must not double the slash: "/" and "root.mp3" give "/root.mp3", not
  // "//root.mp3".
  EXPECT_EQ(FDm->GetAllFilesInPath(u"/"_qs, false, false), u"/root.mp3\n"_qs);
  // With the last argument true the lines hold the file name without its folder.
  EXPECT_EQ(FDm->GetAllFilesInPath(u"/"_qs, false, true), u"root.mp3\n"_qs);
  // Seven folders with one track each and the root track make 8 lines, so from the root nothing is
  // left out.
  EXPECT_EQ(FDm->GetAllFilesInPath(u"/"_qs, true, true).count(QLatin1Char('\n')), 8);
}

TEST_P(DataModuleTracks, RenamingAndRemappingFiles)
{
  const int a = AddTrack(FVolume, u"/m"_qs, u"a.mp3"_qs);
  const int b = AddTrack(FVolume, u"/m"_qs, u"b.mp3"_qs);
  const int other = AddTrack(FVolume, u"/M"_qs, u"a.mp3"_qs);
  // The new path is split at its last slash, so folder and file name both change: "/n/A.mp3"
  // becomes "/n" and "A.mp3".
  FDm->ChangeFilenames(u"/m/a.mp3"_qs, u"/n/A.mp3"_qs);
  EXPECT_EQ(PathOf(a), u"/n"_qs);
  EXPECT_EQ(FieldOf(a, "filename").toString(), u"A.mp3"_qs);
  EXPECT_EQ(PathOf(other), u"/M"_qs) << "another folder by case";
  FDm->RemapFilename(b, u"/b.mp3"_qs);
  EXPECT_EQ(PathOf(b), u"/"_qs) << "a file in the root has the folder \"/\"";
  FDm->RemapFilename(b, u"/"_qs + QString(300, QLatin1Char('x')) + u"/b.mp3"_qs); // refused, and swallowed
  // The row still has the folder from the call before, and no exception reached the test.
  EXPECT_EQ(PathOf(b), u"/"_qs);

  // While a tagging job is listed, UpdateFileName only leaves a message and does not touch the
  // row. The same call succeeds once the job is gone. The job list is a singleton, so a job left
  // in it would also block later tests.
  TJobList::GetInstance().AddJobItem(jtTagging, QString(), QString());
  FDm->UpdateFileName(u"/z/z.mp3"_qs, a);
  TJobList::GetInstance().RemoveJob(jtTagging, QString());
  EXPECT_EQ(FMessages.size(), 1);
  EXPECT_EQ(PathOf(a), u"/n"_qs);
  FDm->UpdateFileName(u"/z/z.mp3"_qs, a);
  EXPECT_EQ(PathOf(a), u"/z"_qs);
  EXPECT_EQ(FieldOf(a, "filename").toString(), u"z.mp3"_qs);
}

TEST_P(DataModuleTracks, MovedFilesTakeTheVolumeOfTheirNewFolderInOneTransaction)
{
  const int second = AddVolume(FLibrary, u"Second"_qs);
  // Gives each volume one root folder, by which a moved track finds its new volume.
  FDm->UpdateVolumePaths(u"/Music"_qs, FVolume);
  FDm->UpdateVolumePaths(u"/Other"_qs, second);
  const int a = AddTrack(FVolume, u"/in"_qs, u"a.mp3"_qs), b = AddTrack(FVolume, u"/in"_qs, u"b.mp3"_qs);
  // "/Other/New/" lies below "/Other/", so both tracks change from FVolume to the second volume.
  // The slash at the end is dropped in the track's folder.
  FDm->BatchChangePathEx({a, b}, u"/Other/New/"_qs);
  for (int id : {a, b}) {
    EXPECT_EQ(PathOf(id), u"/Other/New"_qs);
    EXPECT_EQ(FieldOf(id, "volume_id").toInt(), second);
  }
  // The new folder is already covered by "/Other/", so no path of its own is added.
  EXPECT_EQ(Column(QStringLiteral("SELECT Path FROM tblVolumePaths WHERE Volume_ID = ?"), {second}), QStringList{u"/Other/"_qs});

  // A new folder joins the default volume's paths.
  DatabaseSettings().SetActiveAddVolumeID(FVolume);
  // No volume has a path above "/Elsewhere", so this is the case where the volume set as active
  // decides.
  FDm->BatchChangePathEx({a}, u"/Elsewhere"_qs);
  EXPECT_EQ(PathOf(a), u"/Elsewhere"_qs);
  QStringList paths = Column(QStringLiteral("SELECT Path FROM tblVolumePaths WHERE Volume_ID = ?"), {FVolume});
  paths.sort();
  EXPECT_EQ(paths, (QStringList{u"/Elsewhere/"_qs, u"/Music/"_qs}));

  // A row that cannot be changed leaves every row and the volume's paths as they were.
  if (IsMySql())
    Con().Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tblDetail FOR EACH ROW BEGIN IF NEW.detail_id = %1 "
                                 "THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF; END")
                      .arg(b));
  else
    Con().Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tblDetail WHEN NEW.detail_id = %1 "
                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                      .arg(b));
  // The trigger refuses only b, which comes second in the list. Track a must stay in "/Elsewhere"
  // even if its own update had already gone through, which takes a rollback of the whole batch.
  FDm->BatchChangePathEx({a, b}, u"/Music/Third"_qs);
  EXPECT_EQ(PathOf(a), u"/Elsewhere"_qs);
  EXPECT_EQ(PathOf(b), u"/Other/New"_qs);
  paths = Column(QStringLiteral("SELECT Path FROM tblVolumePaths WHERE Volume_ID = ?"), {FVolume});
  paths.sort();
  EXPECT_EQ(paths, (QStringList{u"/Elsewhere/"_qs, u"/Music/"_qs}));
  // The failure has to end the transaction too, or later statements on this connection would
  // silently become part of it.
  EXPECT_FALSE(Con().InTransaction());
}

TEST_P(DataModuleTracks, DeletingTracksByIdLists)
{
  // Six digits and a comma each: 40000 characters.
  const QStringList ids = AddNumberedTracks(FVolume, u"/d"_qs, 100000, 40000 / 7 + 1);
  // The numbered tracks are 40000 / 7 + 1 = 5715 rows with six-digit ids, so id 1 cannot be among
  // them.
  const int keep = AddTrack(FVolume, u"/k"_qs, u"keep.mp3"_qs, 1);
  // The tail is not an id and has to be dropped. Pasted into an IN (...) list it would close the
  // list and make the condition true for every row, and the kept track would go as well.
  FDm->DeleteSeveralItems(ids.join(QLatin1Char(',')) + u",0) OR (1=1"_qs);
  EXPECT_EQ(Count(QStringLiteral("path = '/d'")), 0);
  EXPECT_EQ(Count(QStringLiteral("detail_id = ?"), {keep}), 1);

  const int parent = AddTrack(FVolume, u"/p"_qs, u"mix.mp3"_qs);
  // The parent carries the mixmaster flag. Its subtracks are rows of their own with the same
  // folder and file name, tied to it by Parent_Detail_ID.
  Con().Execute(QStringLiteral("UPDATE tblDetail SET mixmaster = 1 WHERE detail_id = ?"), {parent});
  for (int i = 0; i < 2; ++i)
    Con().Execute(QStringLiteral("INSERT INTO tblDetail (volume_id, path, filename, Parent_Detail_ID) VALUES (?, '/p', 'mix.mp3', ?)"),
                  {FVolume, parent});
  // Removes the child rows and clears the parent's flag, but leaves the parent itself to
  // DeleteSingleItem.
  FDm->DeleteSubtracks(parent);
  EXPECT_EQ(Count(QStringLiteral("Parent_Detail_ID = ?"), {parent}), 0);
  EXPECT_EQ(FieldOf(parent, "mixmaster").toInt(), 0);
  FDm->DeleteSingleItem(parent);
  EXPECT_EQ(Count(QStringLiteral("detail_id = ?"), {parent}), 0);
}

TEST_P(DataModuleTracks, ValuesForFilesThatCannotBeTagged)
{
  const QString dir = MakeTempDir();
  const QString present = dir + u"/here.mp3"_qs, missing = dir + u"/gone.mp3"_qs;
  // Creates an empty file; the temporary QFile closes it at the end of the statement.
  QFile(present).open(QIODevice::WriteOnly);
  const int here = AddTrack(FVolume, dir, u"here.mp3"_qs), gone = AddTrack(FVolume, dir, u"gone.mp3"_qs);
  // Same file name in a folder whose name merely starts with dir, so a match on the name or on a
  // folder prefix would change this row too.
  const int sibling = AddTrack(FVolume, dir + u"2"_qs, u"gone.mp3"_qs);
  // Only the row whose file is not on disk takes the value; the file that is there keeps its row
  // unchanged.
  FDm->UpdateObscureForUnavailableFiles(QStringList{present, missing}, 7);
  EXPECT_TRUE(FieldOf(here, "obscure").isNull() || FieldOf(here, "obscure").toInt() != 7);
  EXPECT_EQ(FieldOf(gone, "obscure").toInt(), 7);
  EXPECT_NE(FieldOf(sibling, "obscure").toInt(), 7);
  FDm->UpdateGenreForUnavailableFiles(QStringList{missing}, u"Jazz"_qs);
  FDm->UpdateYearForUnavailableFiles(QStringList{missing}, 1999);
  EXPECT_EQ(FieldOf(gone, "genre").toString(), u"Jazz"_qs);
  EXPECT_EQ(FieldOf(gone, "recyear").toInt(), 1999);

  TToolFileList list(dir);
  // Apart from path and id the two entries differ in one flag, true for the file on disk and false
  // for the missing one.
  list.AddFileEx(present, present, QString(), here, false, true, false);
  list.AddFileEx(missing, missing, QString(), gone, false, false, false);
  FDm->UpdateRatingForUnavailableFiles(list, 204);
  EXPECT_TRUE(FieldOf(here, "rating").isNull());
  EXPECT_EQ(FieldOf(gone, "rating").toInt(), 204);
  FDm->UpdateRatingForUnavailableFiles(list, 0);
  EXPECT_TRUE(FieldOf(gone, "rating").isNull()) << "no rating is NULL";

  // Offline, every file of the list counts as unavailable.
  DbSession().SetOfflineMode(true);
  FDm->UpdateReleaseTypeForUnavailableFiles(list, 3);
  FDm->UpdateAlbumForUnavailableFiles(QStringList{present}, u"Live"_qs);
  EXPECT_EQ(FieldOf(here, "releasetype").toInt(), 3);
  EXPECT_EQ(FieldOf(gone, "releasetype").toInt(), 3);
  EXPECT_EQ(FieldOf(here, "album").toString(), u"Live"_qs);
  // Back online before the artist checks, which expect the present file's row to be left alone
  // again.
  DbSession().SetOfflineMode(false);

  // An artist the table does not know is its own sort order, linked once without an id.
  FDm->UpdateArtistForUnavailableFiles(list, u"Nobody Known"_qs);
  EXPECT_EQ(FieldOf(gone, "artist").toString(), u"Nobody Known"_qs);
  EXPECT_EQ(FieldOf(gone, "artistsortorder").toString(), u"Nobody Known"_qs);
  EXPECT_NE(FieldOf(here, "artist").toString(), u"Nobody Known"_qs);
  auto rs = Con().Query(QStringLiteral("SELECT Artist_ID, Artist, OrderNumber FROM tblArtist_x_Detail WHERE Detail_ID = ?"), {gone});
  // An ASSERT, because the field reads below need a current row.
  ASSERT_FALSE(rs->Eof());
  EXPECT_TRUE(rs->Field(0).isNull());
  EXPECT_EQ(rs->Field(1).toString(), u"Nobody Known"_qs);
  EXPECT_EQ(rs->Field(2).toInt(), 1);
  // Stepping on to the end proves that there is exactly one link row.
  rs->MoveNext();
  EXPECT_TRUE(rs->Eof());
}

// The same on a worker's connection: the missing file's row takes the genre and the artist (its stored sort
// order), the present file's only when offline; an empty genre is NULL.
TEST_P(DataModuleTracks, GenreAndArtistOfUnavailableFilesOnAnotherConnection)
{
  const QString dir = MakeTempDir();
  const QString present = dir + u"/here.mp3"_qs, missing = dir + u"/gone.mp3"_qs;
  QFile(present).open(QIODevice::WriteOnly);
  const int here = AddTrack(FVolume, dir, u"here.mp3"_qs), gone = AddTrack(FVolume, dir, u"gone.mp3"_qs);
  // The stored sort order differs from the name, so the checks can tell a looked-up order from a
  // copied name.
  Con().Execute(QStringLiteral("INSERT INTO tblArtists (ArtistName, ArtistSortorder) VALUES ('The Band', 'Band, The')"));
  // Online has to come first: the present file's row must still be without the artist then, and
  // the second round starts from what the first one wrote.
  for (const bool offline : {false, true}) {
    SCOPED_TRACE(offline);
    // These overloads get the connection and the offline state as arguments instead of taking them
    // from the session.
    TTavrinDataModule::UpdateGenreForUnavailableFiles(Con(), {present, missing}, offline ? u""_qs : u"Jazz"_qs, offline);
    TTavrinDataModule::UpdateArtistForUnavailableFiles(Con(), {present, missing}, u"The Band"_qs, offline);
    EXPECT_EQ(FieldOf(gone, "artist").toString(), u"The Band"_qs);
    EXPECT_EQ(FieldOf(gone, "artistsortorder").toString(), u"Band, The"_qs);
    EXPECT_EQ(FieldOf(here, "artist").toString() == u"The Band"_qs, offline);
    if (offline) {
      EXPECT_TRUE(FieldOf(here, "genre").isNull());
      // This row held "Jazz" from the round before, so NULL here shows that the empty genre was
      // written and not skipped.
      EXPECT_TRUE(FieldOf(gone, "genre").isNull());
    } else {
      EXPECT_NE(FieldOf(here, "genre").toString(), u"Jazz"_qs);
      EXPECT_EQ(FieldOf(gone, "genre").toString(), u"Jazz"_qs);
    }
    // Still one link after the second round, so setting the artist again replaces the link instead
    // of adding another.
    EXPECT_EQ(Con().Scalar(QStringLiteral("SELECT COUNT(*) FROM tblArtist_x_Detail WHERE Detail_ID = ?"), {gone}).toInt(), 1);
  }
}

TEST_P(DataModuleTracks, LyricsCategoriesAndAlbumLookups)
{
  const int a = AddTrack(FVolume, u"/m"_qs, u"a.mp3"_qs);
  Con().Execute(QStringLiteral("INSERT INTO tblLyrics (detail_id, lyrics) VALUES (?, ?)"),
                {a, QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC")});
  EXPECT_EQ(FDm->GetLyrics(a, false), QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC"));
  // With true, characters from the upper half of Latin-1 become numeric entities: é is 233 and
  // turns into "&#233;", while the euro sign, 8364, is left as it is.
  EXPECT_EQ(FDm->GetLyrics(a, true), QString::fromUtf8("Caf&#233; \xE2\x82\xAC")) << "above 255 stays";
  EXPECT_EQ(FDm->GetLyrics(999, true), QString());

  FDm->CreateNewCategory(u"Party"_qs, 0, 2);
  const int category = Con().Scalar(QStringLiteral("SELECT category_id FROM tblCategories")).toInt();
  FDm->InsertIntoCategory(category, a);
  // The 42 must vanish, since the list is emptied before it is filled.
  QList<int> items{42};
  FDm->GetItemsInCategory(category, items);
  EXPECT_EQ(items, QList<int>{a});
  FDm->DeleteFromAllCategories(a);
  FDm->GetItemsInCategory(category, items);
  EXPECT_TRUE(items.isEmpty());

  Con().Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName, AlbumArtist) VALUES ('Blue', 'Joni')"));
  // Has to be read before the next insert on this connection, which would replace the value.
  const int album = int(Con().LastInsertId());
  Con().Execute(QStringLiteral("UPDATE tblDetail SET album_id = ? WHERE detail_id = ?"), {album, a});
  const int sub = AddTrack(FVolume, u"/m"_qs, u"a.mp3"_qs);
  // Makes the second row a subtrack of a. It has no album of its own, which the lookups below
  // depend on.
  Con().Execute(QStringLiteral("UPDATE tblDetail SET Parent_Detail_ID = ?, current_track = 4 WHERE detail_id = ?"), {a, sub});
  // With true a subtrack without an album answers with its parent's; with false it answers 0. An
  // unknown id gives -1, so "no album" and "no track" stay distinct.
  EXPECT_EQ(FDm->GetAlbumIDForDetailItem(sub, nullptr, true), album);
  EXPECT_EQ(FDm->GetAlbumIDForDetailItem(sub, nullptr, false), 0);
  EXPECT_EQ(FDm->GetAlbumIDForDetailItem(999, &Con(), true), -1);
  // Two rows share this path and only the parent has an album; the lookup must come back with that
  // one.
  EXPECT_EQ(FDm->GetAlbumIDFromFilename(u"/m/a.mp3"_qs), album);
  EXPECT_EQ(FDm->GetAlbumIDFromFilename(u"/M/a.mp3"_qs), -1);
  int track = 0;
  // Answers only for a row that has a parent, and hands current_track back in track. For the
  // ordinary track a the name is empty and track becomes -1.
  EXPECT_EQ(FDm->GetFilenameBySubtrackID(sub, track), u"/m/a.mp3"_qs);
  EXPECT_EQ(track, 4);
  EXPECT_EQ(FDm->GetFilenameBySubtrackID(a, track), QString());
  EXPECT_EQ(track, -1);
  QString name, artist;
  FDm->GetAlbumNameAndArtistByID(album, name, artist);
  EXPECT_EQ(name + u"/"_qs + artist, u"Blue/Joni"_qs);
  FDm->UpdateRatingForFileByID(a, 204);
  EXPECT_EQ(FieldOf(a, "rating").toInt(), 204);
  FDm->UpdateRatingForFileByID(a, 0);
  EXPECT_TRUE(FieldOf(a, "rating").isNull()) << "no rating is NULL";
  EXPECT_FALSE(FDm->AlbumHasPicture(album));
  FDm->UpdateCDID(album, u"abc"_qs);
  EXPECT_EQ(Con().Scalar(QStringLiteral("SELECT CDID FROM tblAlbums WHERE Album_ID = ?"), {album}).toString(), u"abc"_qs);

  // Artist pictures for the music-information pages are written to files.
  const QByteArray jpeg("\xFF\xD8\xFF\xE0 not really a picture \x00\x01", 28);
  // The picture is bound with its explicit length of 28 bytes, because it contains a zero byte at
  // which a plain C string would end.
  Con().Execute(QStringLiteral("INSERT INTO tblArtists (ArtistName, ArtistPicture, Biography) VALUES (?, ?, ?)"),
                {u"Joni"_qs, jpeg, u"Born 1943"_qs});
  const int artistID = int(Con().LastInsertId());
  const QString forced = MakeTempDir() + u"/joni.jpg"_qs;
  // This overload writes to the path it is given and returns that path; the one used below makes
  // up a file name with the given prefix and also fills in the biography.
  EXPECT_EQ(FDm->GetMIBArtistPicture(u"Joni"_qs, forced, true), forced);
  EXPECT_EQ(ReadAll(forced), jpeg);
  QString bio = u"untouched"_qs;
  EXPECT_EQ(FDm->GetMIBArtistPicture(u"Nobody"_qs, bio, u"mib_"_qs), QString());
  // For an unknown artist the output argument is not touched, so a caller has to set it
  // beforehand.
  EXPECT_EQ(bio, u"untouched"_qs);
  const QString temporary = FDm->GetMIBArtistPicture(u"Joni"_qs, bio, u"mib_"_qs);
  EXPECT_EQ(bio, u"Born 1943"_qs);
  EXPECT_TRUE(temporary.section(QLatin1Char('/'), -1).startsWith(u"mib_"_qs)) << temporary.toStdString();
  EXPECT_EQ(ReadAll(temporary), jpeg);
  // The file made for the caller is not cleaned up by the module in this test, so it is removed
  // here.
  QFile::remove(temporary);
  EXPECT_EQ(FDm->GetMIBBio(artistID), u"Born 1943"_qs);

  // Counts the track and its subtrack, as both are rows of tblDetail.
  EXPECT_EQ(FDm->GetNumberOfTracksInDB(), 2);
  EXPECT_FALSE(FDm->DBIsEmpty());
  EXPECT_EQ(FDm->PlayedTracksCount(), 0);
  EXPECT_FALSE(FDm->IsFavourite(a));
  const QString dir = MakeTempDir();
  QFile(dir + u"/real.mp3"_qs).open(QIODevice::WriteOnly);
  const int real = AddTrack(FVolume, dir, u"real.mp3"_qs);
  QStringList files{u"stale"_qs};
  // With true only files found on disk are listed, and "/m/a.mp3" has none. The old entry "stale"
  // goes in either mode.
  FDm->GetFileListFromIDList({a, real}, files, true);
  EXPECT_EQ(files, QStringList{dir + u"/real.mp3"_qs});
  FDm->GetFileListFromIDList({a, real}, files, false);
  EXPECT_EQ(files.size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, DataModuleTracks, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
