/*
 * Exercises the library and volume side of FDm: default entries, lookups and their "not found"
 * answers, creation through dialogs, deletion, moving tracks and the folders belonging to a
 * volume. Every test starts without libraries, builds its own and runs on both SQLite and MariaDB.
 * Services() stands in for the application's dialogs and its summary rebuild, and counts the
 * rebuilds. It registers itself on first use, so calls made before that show how FDm behaves with
 * nothing registered. UpdateNeeded() is cleared by reading it, which makes the order of those
 * checks matter.
 */
#include "core/files/FileVolumeList.h"
#include "foundation/JobList.h"
#include "database/DataModuleFixture.h"

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

using DataModuleVolumes = DataModuleTest;

TEST_P(DataModuleVolumes, AnEmptyDatabaseGetsADefaultLibraryAndVolume)
{
  // Asking for the first library creates nothing; asking for the first volume creates both the
  // volume and its library.
  EXPECT_EQ(FDm->GetFirstLibraryID(), -1);
  const int volume = FDm->GetFirstVolumeID();
  ASSERT_GT(volume, 0);
  const int library = FDm->GetFirstLibraryID();
  EXPECT_EQ(FDm->GetLibraryName(library), u"Default Library"_qs);
  EXPECT_EQ(FDm->GetLibraryIDAudioFiles(u"Default Library"_qs), library);
  EXPECT_EQ(FDm->GetVolumeName(volume), u"Default Volume"_qs);
  EXPECT_EQ(FDm->GetVolumeName(library, volume), u"Default Volume"_qs);
  // The volume exists, but the lookup needs both ids to match.
  EXPECT_EQ(FDm->GetVolumeName(library + 1, volume), QString()) << "not in that library";
  EXPECT_EQ(FDm->GetLibraryIDByVolumeID(volume), library);
  EXPECT_EQ(FDm->GetFirstVolumeID(), volume) << "the second call finds it";
  EXPECT_EQ(Con().Scalar(QStringLiteral("SELECT COUNT(*) FROM tblVolumes")).toInt(), 1);
}

TEST_P(DataModuleVolumes, LookupsAnswerTheirNoneValues)
{
  const int library = AddLibrary(u"Music"_qs);
  // The 1 is the kind of library: GetLibraries(1, ...) finds it by that, and the lookup for audio
  // files passes it over.
  const int other = AddLibrary(u"Books"_qs, 1);
  const int volume = AddVolume(library, u"Disk"_qs, 4);
  const int iconless = AddVolume(library, u"Bare"_qs, QVariant());
  EXPECT_EQ(FDm->GetLibraryID(u"Music"_qs), library);
  // The "not found" values differ: 0 here, -1 from GetLibraryIDAudioFiles. A caller has to test
  // for the one that belongs to its method.
  EXPECT_EQ(FDm->GetLibraryID(u"Nowhere"_qs), 0);
  EXPECT_EQ(FDm->GetLibraryIDAudioFiles(u"Nowhere"_qs), -1);
  EXPECT_EQ(FDm->GetLibraryIDAudioFiles(QString()), -1);
  EXPECT_EQ(FDm->GetLibraryIDAudioFiles(u"Books"_qs), -1) << "not a library of audio files";
  EXPECT_EQ(FDm->GetLibraryName(999), QString());
  EXPECT_EQ(FDm->GetLibraryIcon(999), 0);
  FDm->UpdateLibraryIcon(other, 7);
  EXPECT_EQ(FDm->GetLibraryIcon(other), 7);
  QStringList names{u"stale"_qs};
  FDm->GetLibraries(1, names);
  EXPECT_EQ(names, QStringList{u"Books"_qs});
  FDm->GetLibraries(5, names);
  // No library of that kind gives a list with one empty string, not an empty list.
  EXPECT_EQ(names, QStringList{QString()});
  names = QStringList{u"kept"_qs};
  FDm->GetAllLibraries(names);
  // GetAllLibraries appends: "kept" and the two libraries make 3.
  EXPECT_EQ(names.size(), 3);

  EXPECT_EQ(FDm->GetVolumeID(library, u"Disk"_qs), volume);
  EXPECT_EQ(FDm->GetVolumeID(library, u"Nowhere"_qs), 0);
  // An invalid library id gives -1, whereas an unknown name in a valid library gives 0.
  EXPECT_EQ(FDm->GetVolumeID(-1, u"Disk"_qs), -1);
  EXPECT_EQ(FDm->GetVolumeType(volume), 4);
  // There is no "none" value for the type: a NULL and a missing volume both raise.
  EXPECT_THROW(FDm->GetVolumeType(iconless), EAdoError);
  EXPECT_THROW(FDm->GetVolumeType(999), EAdoError);
  EXPECT_TRUE(FDm->VolumeExists(volume));
  EXPECT_FALSE(FDm->VolumeExists(999));
  EXPECT_TRUE(FDm->VolumeIsEmpty(volume));
  const int track = AddTrack(volume, u"/m"_qs, u"a.mp3"_qs);
  EXPECT_FALSE(FDm->VolumeIsEmpty(volume));
  int volumeOfTrack = 0;
  EXPECT_EQ(FDm->GetVolumeNameByDetailID(track, volumeOfTrack), u"Disk"_qs);
  EXPECT_EQ(volumeOfTrack, volume);
  EXPECT_EQ(FDm->GetVolumeNameByDetailID(999, volumeOfTrack), QString());
  EXPECT_EQ(volumeOfTrack, -1);
  names = QStringList{u"kept"_qs};
  // With false the names are added to the list, 1 + 2 = 3; with true the list is emptied first,
  // which leaves just the two volumes.
  FDm->GetAllVolumesInLibrary(library, names, false);
  EXPECT_EQ(names.size(), 3);
  FDm->GetAllVolumesInLibrary(library, names, true);
  names.sort();
  EXPECT_EQ(names, (QStringList{u"Bare"_qs, u"Disk"_qs}));
  FDm->ChangeLibraryForVolume(volume, other);
  EXPECT_EQ(FDm->GetLibraryIDByVolumeID(volume), other);
}

TEST_P(DataModuleVolumes, NewVolumesAndLibrariesThroughTheDialogs)
{
  const int library = AddLibrary(u"Music"_qs);
  // Both start with values that the successful call below must overwrite: icon becomes 3 and error
  // becomes false.
  int icon = 0;
  bool error = true;
  EXPECT_EQ(FDm->CreateLibrary(), -1) << "no dialog registered: cancelled";
  EXPECT_EQ(FDm->CreateVolume(library, icon, error), -1);
  // A cancelled dialog changes nothing, so no refresh is asked for.
  EXPECT_FALSE(FDm->UpdateNeeded());

  // The first call of Services() registers the dialogs, so the cancelled cases have to stand above
  // it.
  Services().LibraryName = u"Vinyl"_qs;
  const int created = FDm->CreateLibrary();
  EXPECT_GT(created, 0);
  EXPECT_EQ(FDm->GetLibraryName(created), u"Vinyl"_qs);
  EXPECT_TRUE(FDm->UpdateNeeded());
  EXPECT_FALSE(FDm->UpdateNeeded()) << "reading clears it";

  Services().VolumeName = u"Shelf"_qs;
  const int volume = FDm->CreateVolume(created, icon, error);
  EXPECT_FALSE(error);
  EXPECT_EQ(icon, 3);
  EXPECT_EQ(FDm->GetVolumeID(created, u"Shelf"_qs), volume);
  EXPECT_EQ(FDm->GetVolumeType(volume), 3);
  EXPECT_TRUE(FDm->UpdateNeeded());
  Services().FailVolume = true;
  // A cancelled dialog answers -1 as well; a failure is told by error being true.
  EXPECT_EQ(FDm->CreateVolume(created, icon, error), -1);
  EXPECT_TRUE(error);

  // A failed insert (no such library) is reported, not raised.
  error = false;
  EXPECT_EQ(FDm->CreateNewVolume(9999, u"Orphan"_qs, 0, error), -1);
  EXPECT_TRUE(error);
}

TEST_P(DataModuleVolumes, CreationStampIsDigitsOfDayAndTime)
{
  int date = 0, time = 0;
  // The digits are put side by side: 2024, 03, 05 give 20240305, and 09, 05, 07 give 090507, which
  // as a number is 90507.
  TTavrinDataModule::VolumeCreationStamp(QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7)), date, time);
  EXPECT_EQ(date, 20240305);
  EXPECT_EQ(time, 90507) << "the hour's leading zero goes";
  bool error = false;
  const int volume = FDm->CreateNewVolume(AddLibrary(u"L"_qs), u"V"_qs, 2, error);
  const int stored = Con().Scalar(QStringLiteral("SELECT CreateDate FROM tblVolumes WHERE Volume_ID = ?"), {volume}).toInt();
  EXPECT_EQ(stored, QDate::currentDate().toString(u"yyyyMMdd"_qs).toInt());
}

TEST_P(DataModuleVolumes, DeletingAVolumeTakesAllItsTracksAndNoOther)
{
  const int library = AddLibrary(u"Music"_qs);
  const struct
  {
    const char *Name;
    // The ids leave gaps and lie on both sides of 5000 and 10000, so a delete that works through
    // id ranges would show a row missed at an edge. The empty list covers a volume without tracks.
    QList<int> Ids;
  } cases[] = {
      {"highest id 3", {1, 2, 3}},
      {"ids up to 12345", {4, 4999, 5000, 5001, 10000, 10001, 12345}},
      {"no tracks", {}},
  };
  const int keep = AddVolume(library, u"Keep"_qs);
  // Higher than any id deleted in the loop, and in another volume; both rows must survive each
  // round.
  const QList<int> kept = {20000, 20001};
  for (int id : kept)
    AddTrack(keep, u"/k"_qs, QString::number(id), id);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const int volume = AddVolume(library, QString::fromLatin1(c.Name));
    for (int id : c.Ids)
      AddTrack(volume, u"/v"_qs, QString::number(id), id);
    // Asks for the summaries to be rebuilt although nothing is registered yet to do it; the delete
    // must succeed all the same.
    EXPECT_TRUE(FDm->DeleteVolume(volume, true));
    EXPECT_FALSE(FDm->VolumeExists(volume));
    EXPECT_EQ(Con().Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE volume_id = ?"), {volume}).toInt(), 0);
    EXPECT_EQ(Con().Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE volume_id = ?"), {keep}).toInt(), 2);
    // Reading it also resets it, so the next round sees its own value.
    EXPECT_TRUE(FDm->UpdateNeeded());
    EXPECT_FALSE(DbSession().Busy());
  }
  EXPECT_EQ(Services().Summaries, 0) << "registered only now";
  EXPECT_TRUE(FDm->DeleteVolume(AddVolume(library, u"x"_qs), true));
  EXPECT_EQ(Services().Summaries, 1);
  // With false the tracks' summaries are not rebuilt, which lets a caller delete several volumes
  // and rebuild once at the end.
  EXPECT_TRUE(FDm->DeleteVolume(AddVolume(library, u"y"_qs), false));
  EXPECT_EQ(Services().Summaries, 1);

  // Deleting a library deletes its volumes and rebuilds the summaries once.
  const int second = AddVolume(library, u"Second"_qs);
  AddTrack(second, u"/s"_qs, u"a"_qs);
  // The library still holds "Keep" and "Second", yet the count goes up by one, from 1 to 2, and
  // not once for each volume.
  EXPECT_TRUE(FDm->DeleteLibrary(library));
  EXPECT_EQ(Services().Summaries, 2);
  EXPECT_EQ(Con().Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail")).toInt(), 0);
  EXPECT_EQ(Con().Scalar(QStringLiteral("SELECT COUNT(*) FROM tblLibraries")).toInt(), 0);
}

TEST_P(DataModuleVolumes, NothingIsDeletedWhileJobsRun)
{
  const int library = AddLibrary(u"Music"_qs);
  const int volume = AddVolume(library, u"V"_qs);
  AddTrack(volume, u"/v"_qs, u"a.mp3"_qs);
  // Any listed job is enough to refuse both deletes, and each refusal leaves one message. The job
  // is taken out again because the list is a singleton shared with other tests.
  TJobList::GetInstance().AddJobItem(jtSynchronizing, QString(), QString());
  EXPECT_FALSE(FDm->DeleteVolume(volume, true));
  EXPECT_FALSE(FDm->DeleteLibrary(library));
  TJobList::GetInstance().RemoveJob(jtSynchronizing, QString());
  EXPECT_EQ(FMessages.size(), 2);
  EXPECT_TRUE(FDm->VolumeExists(volume));
  EXPECT_FALSE(FDm->VolumeIsEmpty(volume));
}

TEST_P(DataModuleVolumes, TracksMoveBetweenVolumes)
{
  const int library = AddLibrary(u"Music"_qs);
  const int from = AddVolume(library, u"From"_qs), to = AddVolume(library, u"To"_qs);
  const QStringList ids = AddNumberedTracks(from, u"/a"_qs, 100000, 2500 / 7 + 1); // 2500 characters
  // Text that is not an id never reaches the statement.
  FDm->MoveItemsToVolume(to, ids.join(QLatin1Char(',')) + u",0) OR (1=1"_qs);
  // 2500 / 7 + 1 = 358 ids were passed, and each of them arrived despite the extra text at the end
  // of the list.
  EXPECT_EQ(Con().Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE volume_id = ?"), {to}).toInt(), ids.size());
  const int other = AddTrack(from, u"/"_qs, u"root.mp3"_qs);
  // The whole text is a single entry that is not a number, so nothing is left to move and the
  // track stays where it is.
  FDm->MoveItemsToVolume(to, u"1) OR (1=1"_qs);
  EXPECT_EQ(Con().Scalar(QStringLiteral("SELECT volume_id FROM tblDetail WHERE detail_id = ?"), {other}).toInt(), from);

  // The path is split into the folder "/" and the name "root.mp3", the form in which a root track
  // is stored.
  FDm->ChangeVolumeForItemByFilename(u"/root.mp3"_qs, to);
  EXPECT_EQ(Con().Scalar(QStringLiteral("SELECT volume_id FROM tblDetail WHERE detail_id = ?"), {other}).toInt(), to);
  FDm->ChangeVolumeForItem(other, from);
  EXPECT_EQ(Con().Scalar(QStringLiteral("SELECT volume_id FROM tblDetail WHERE detail_id = ?"), {other}).toInt(), from);
}

TEST_P(DataModuleVolumes, VolumeOfAFolderIsExact)
{
  const int library = AddLibrary(u"Music"_qs);
  // One volume for each folder, so a wrong match shows up as the wrong id and not merely as a hit.
  const int music = AddVolume(library, u"Music"_qs), music2 = AddVolume(library, u"Music2"_qs),
            lower = AddVolume(library, u"lower"_qs), nfd = AddVolume(library, u"nfd"_qs),
            blank = AddVolume(library, u"blank"_qs), root = AddVolume(library, u"root"_qs);
  AddTrack(music, u"/Music"_qs, u"a"_qs);
  AddTrack(music2, u"/Music2"_qs, u"a"_qs);
  AddTrack(lower, u"/music"_qs, u"a"_qs);
  AddTrack(nfd, kMusicNfd, u"a"_qs);
  AddTrack(blank, u"/Music "_qs, u"a"_qs);
  AddTrack(root, u"/"_qs, u"a"_qs);
  const struct
  {
    QString Folder;
    // -1 where no track has exactly this folder. A slash at the end of the question is ignored,
    // but blanks count: "/Music " is found and the same name with two blanks is not. The composed
    // spelling does not find the decomposed one.
    int Volume;
  } cases[] = {
      {u"/Music"_qs, music}, {u"/Music/"_qs, music}, {u"/Music2"_qs, music2}, {u"/music"_qs, lower},
      {kMusicNfd, nfd},      {kMusicNfc, -1},        {u"/Music "_qs, blank},  {u"/Music  "_qs, -1},
      {u"/"_qs, root},       {u"/Mus"_qs, -1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Folder.toStdString());
    EXPECT_EQ(FDm->GetVolumeIDForPath(c.Folder), c.Volume);
  }
}

TEST_P(DataModuleVolumes, VolumePathsEndWithASlash)
{
  const int library = AddLibrary(u"Music"_qs);
  const int a = AddVolume(library, u"A"_qs), b = AddVolume(library, u"B"_qs);
  // A missing slash at the end is added, while "/" stays a single slash. The slash is what keeps
  // "/media/Music/" from being taken for a parent of "/media/Music2/".
  FDm->AddVolumePath(a, u"/media/Music"_qs);
  FDm->AddVolumePath(a, u"/media/Music/Rock/"_qs);
  FDm->AddVolumePath(a, u"/media/Music2"_qs);
  FDm->AddVolumePath(b, u"/"_qs);
  QStringList folders;
  FDm->GetVolumePaths(folders, a);
  folders.sort();
  EXPECT_EQ(folders, (QStringList{u"/media/Music/"_qs, u"/media/Music/Rock/"_qs, u"/media/Music2/"_qs}));
  FDm->GetVolumePaths(folders, b);
  EXPECT_EQ(folders, QStringList{u"/"_qs});

  TFileVolumeList list;
  list.AddItem(u"stale"_qs, 1, false);
  // Empties the list, then leaves out "/media/Music/Rock/" because it lies inside "/media/Music/".
  // What remains are the topmost folders, without overlaps.
  FDm->GetFilesForVolume(a, list);
  QStringList roots;
  list.CopyToStrings(roots);
  EXPECT_EQ(roots, (QStringList{u"/media/Music/"_qs, u"/media/Music2/"_qs}));
  FDm->GetVolumePaths(list);
  // This overload takes the paths of all volumes, nested ones included: three of the first and one
  // of the second. The two roots from before are gone.
  EXPECT_EQ(list.Count(), 4);
}

INSTANTIATE_TEST_SUITE_P(Engines, DataModuleVolumes, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
