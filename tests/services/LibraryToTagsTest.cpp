// Library data into the files, on SQLite and MariaDB: the folder tree, the tracks of ticked folders (each once,
// no sibling that only starts the same, the timestamp choice), and the caches built from the rows, written into
// the files by the background tag writer and read back by mutagen.
#include "services/dbadmin/maintenance/LibraryToTags.h"

#include "common/TestSupport.h"
#include "core/settings/TavrinSession.h"
#include "database/CollectionTestDatabase.h"
#include "libraryupdate/ManagementDataModule.h"
#include "services/tagwrite/TagWriterQueue.h"
#include "tags/QWJAbstractFile.h"
#include "tags/ToolFileList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <ctime>

namespace tavrin {
namespace {

using namespace tavrin::test;

// Tags an MP3 with the title, album and composer given (an empty one left out).
const char *const kLibraryTagsWrite = R"(
import sys
from mutagen.id3 import ID3, TIT2, TALB, TCOM
t = ID3()
for frame, value in ((TIT2, sys.argv[2]), (TALB, sys.argv[3]), (TCOM, sys.argv[4])):
    if value:
        t.add(frame(encoding=3, text=value))
t.save(sys.argv[1], v2_version=3)
)";

// A frame the file lacks is printed as an empty string, so a comparison shows the missing tag as
// "" instead of the script stopping on a key error.
const char *const kLibraryTagsRead = R"(
import json, sys
from mutagen.id3 import ID3
t = ID3(sys.argv[1])
def text(k):
    return str(t[k].text[0]) if k in t else ''
print(json.dumps({'title': text('TIT2'), 'album': text('TALB'), 'composer': text('TCOM'), 'artist': text('TPE1')}))
)";

// A track made here is two things with different data: an MP3 with the title "File title" and the
// composer "File composer", and a row with its own title and the artist 'Row artist'. A tag read
// back later therefore tells which side it came from.
class TLibraryToTagsTest : public TCollectionEngineTest
{
protected:
  // Runs once for the suite. An empty FSilence is the sign that no MP3 could be made, and SetUp
  // skips on it.
  static void SetUpTestSuite()
  {
    if (!HaveProgram(QStringLiteral("ffmpeg")))
      return;
    FSilence = MakeTempDir(QStringLiteral("librarytotags")) + QStringLiteral("/silence.mp3");
    // The path is set before the file is made, so after a failure it has to be emptied again, or
    // SetUp would go on with a file that is not there.
    if (!MakeSilentMp3(FSilence))
      FSilence.clear();
  }
  void SetUp() override
  {
    if (FSilence.isEmpty())
      GTEST_SKIP() << "ffmpeg could not make an MP3";
    TCollectionEngineTest::SetUp();
    // A skip in the base method returns from that method alone. Without this check the lines below
    // would run in a test already given up.
    if (IsSkipped())
      return;
    TTavrinSession::GetInstance()->SetSaveInCompatibleMode(false);
    FRoot = MakeTempDir(QStringLiteral("librarytotags"));
    FCon->Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName) VALUES ('Library')"));
    // The id has to be read before the next insert, which would replace it.
    const qint64 library = FCon->LastInsertId();
    FCon->Execute(QStringLiteral("INSERT INTO tblVolumes (Library_ID, VolumeName) VALUES (?, 'Volume')"), {library});
    FVolume = int(FCon->LastInsertId());
    // Two roots, one of them listed twice; a sibling "music2" whose name starts like "music".
    for (const char *root : {"/music/", "/music2/", "/music/"})
      FCon->Execute(QStringLiteral("INSERT INTO tblVolumePaths (volume_id, path) VALUES (?, ?)"),
                    {FVolume, FRoot + QString::fromLatin1(root)});
  }
  // A tagged MP3 in the folder below the root and its track row; AStamp -1: the file's own age.
  int AddTrack(const QString &AFolder, const QString &AName, const QString &ARowTitle, qint64 AStamp = -1,
               const QString &AFileTitle = QStringLiteral("File title"), const QString &ARowAlbum = QString())
  {
    // The row stores the folder without a slash at its end, while the volume paths above have one.
    // The tree and the collecting have to match both forms.
    const QString folder = FRoot + AFolder;
    QDir().mkpath(folder);
    const QString file = folder + QLatin1Char('/') + AName;
    // QFile::copy does not overwrite, so a file left under this name would make the copy fail.
    QFile::remove(file);
    EXPECT_TRUE(QFile::copy(FSilence, file));
    // The album argument is empty, so the file gets no album frame. The merging case below relies
    // on that gap being filled from the row.
    EXPECT_EQ(RunProgram(SystemPython(), {QStringLiteral("-c"), QString::fromLatin1(kLibraryTagsWrite), file,
                                          AFileTitle, QString(), QStringLiteral("File composer")}),
              0);
    // The age is read after the tagging, since writing the tags changes the file's time. A stamp
    // of 0 is passed on as it is, only -1 asks for the file's age.
    const qint64 stamp = AStamp == -1 ? qint64(TQWJAbstractFile::FileAge(file)) : AStamp;
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (volume_id, path, filename, title, album, artist, "
                                 "file_timestamp) VALUES (?, ?, ?, ?, ?, 'Row artist', ?)"),
                  {FVolume, folder, AName, ARowTitle, ARowAlbum, stamp});
    return int(FCon->LastInsertId());
  }
  QJsonObject TagsOf(const QString &AFile)
  {
    QByteArray out;
    EXPECT_EQ(RunProgram(SystemPython(), {QStringLiteral("-c"), QString::fromLatin1(kLibraryTagsRead), AFile}, &out), 0);
    return QJsonDocument::fromJson(out).object();
  }
  // Cuts off the temporary root and sorts, so the expected lists hold short paths and do not
  // depend on the order of collecting.
  QStringList Files(const TToolFileList &AList)
  {
    QStringList files;
    for (int i = 0; i < AList.Count(); ++i)
      files << AList.GetFilename(i).mid(FRoot.size());
    files.sort();
    return files;
  }
  TDatabaseType Engine() const { return IsMySql() ? dtMySQL : dtAccess; }

  static inline QString FSilence;
  QString FRoot;
  int FVolume = -1;
  TManagementDataModule FModule;
};

TEST_P(TLibraryToTagsTest, TreeHoldsEachRootOnceAndTheFoldersBelowThatHoldTracks)
{
  AddTrack(QStringLiteral("/music/Rock/Live"), QStringLiteral("a.mp3"), QStringLiteral("A"));
  AddTrack(QStringLiteral("/music/Rock"), QStringLiteral("b.mp3"), QStringLiteral("B"));
  AddTrack(QStringLiteral("/music/jazz"), QStringLiteral("c.mp3"), QStringLiteral("C"));
  AddTrack(QStringLiteral("/music"), QStringLiteral("d.mp3"), QStringLiteral("D"));
  AddTrack(QStringLiteral("/music2/Pop"), QStringLiteral("e.mp3"), QStringLiteral("E"));
  TLibraryToTags tree(*FCon, Engine());
  QStringList roots;
  // The name keeps the path as it was stored, with its slash, and the path has lost it: "/music/"
  // becomes "/music/|/music". The row listed twice gives one root.
  for (const TLibraryTagFolder &root : tree.RootFolders())
    roots << root.Name.mid(FRoot.size()) + QLatin1Char('|') + root.Path.mid(FRoot.size());
  EXPECT_EQ(roots, (QStringList{"/music/|/music", "/music2/|/music2"}));

  const struct
  {
    const char *Folder;
    QStringList Children;
  } cases[] = {
      {"/music", {"jazz", "Rock"}},   // by name ignoring case; not "music2", nor the folder's own track
      {"/music/Rock", {"Live"}},
      {"/music/Rock/Live", {}},
      {"/music2", {"Pop"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Folder);
    QStringList children;
    // The folder is given without a slash at its end, and the path of a child is that folder, one
    // slash and the child's name, ready to be passed in again for the next level.
    for (const TLibraryTagFolder &child : tree.SubFolders(FRoot + QString::fromLatin1(c.Folder))) {
      children << child.Name;
      EXPECT_EQ(child.Path, FRoot + QString::fromLatin1(c.Folder) + QLatin1Char('/') + child.Name);
      EXPECT_EQ(child.VolumeID, FVolume);
    }
    EXPECT_EQ(children, c.Children);
  }
}

TEST_P(TLibraryToTagsTest, TicketFoldersGiveEachTrackOnceAndTheTimestampChoosesTheNewerRows)
{
  AddTrack(QStringLiteral("/music/Rock"), QStringLiteral("same.mp3"), QStringLiteral("Same age"));
  AddTrack(QStringLiteral("/music/Rock"), QStringLiteral("zero.mp3"), QStringLiteral("No stamp"), 0);
  // 86400 * 3 is 259200 seconds, so this row is stamped three days ahead of a file written just
  // now, far beyond any rounding of file times.
  AddTrack(QStringLiteral("/music/Rock"), QStringLiteral("newer.mp3"), QStringLiteral("Edited"),
           qint64(TQWJAbstractFile::DosTime(time(nullptr) + 86400 * 3)));
  AddTrack(QStringLiteral("/music"), QStringLiteral("top.mp3"), QStringLiteral("Top"), 0);
  AddTrack(QStringLiteral("/music2/Pop"), QStringLiteral("sibling.mp3"), QStringLiteral("Sibling"), 0);
  TLibraryToTags tracks(*FCon, Engine());
  // With both folders ticked, the three Rock tracks lie below each of them; they must still come
  // once, giving 4 files and not 7. With only the newer rows asked for, the row with the file's
  // own age drops out, while a stamp of 0 counts as to be written.
  const struct
  {
    QStringList Folders;
    bool OnlyNewer;
    QStringList Files;
  } cases[] = {
      {{"/music", "/music/Rock"},
       false,
       {"/music/Rock/newer.mp3", "/music/Rock/same.mp3", "/music/Rock/zero.mp3", "/music/top.mp3"}},
      {{"/music/Rock"}, true, {"/music/Rock/newer.mp3", "/music/Rock/zero.mp3"}},
      {{"/music2/"}, true, {"/music2/Pop/sibling.mp3"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Folders.join(u' ').toStdString());
    QStringList folders;
    for (const QString &folder : c.Folders)
      folders << FRoot + folder;
    TToolFileList result;
    // An entry from before, which the collecting has to throw away, or the list would hold one
    // file too many.
    result.AddFile(QStringLiteral("/left/over.mp3"), 1, false);
    EXPECT_EQ(tracks.CollectTracks(folders, c.OnlyNewer, result), c.Files.size());
    EXPECT_EQ(Files(result), c.Files);
  }
}

// The rows' data goes into the files through the background writer: overwritten, or merged into the tags the
// file has; a file that is gone gets no cache and is not handed on.
TEST_P(TLibraryToTagsTest, CachesFromTheRowsAreWrittenIntoTheFilesOverwrittenOrMerged)
{
  const struct
  {
    bool Merge;
    const char *Title;
    const char *Album;
  } cases[] = {
      {false, "Row title", "Row album"},
      {true, "File title", "Row album"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Merge);
    // Called again for each case, after the call gtest has made, so the merging case starts from
    // newly made rows and files and not from what the overwriting case wrote.
    SetUp();
    AddTrack(QStringLiteral("/music/Rock"), QStringLiteral("t.mp3"), QStringLiteral("Row title"), 0,
             QStringLiteral("File title"), QStringLiteral("Row album"));
    AddTrack(QStringLiteral("/music/Rock"), QStringLiteral("gone.mp3"), QStringLiteral("Gone"), 0);
    // The row stays when the file goes, and the collecting still returns 2. The missing file is
    // sorted out later, by PrepareCaches leaving its entry unmodified.
    QFile::remove(FRoot + QStringLiteral("/music/Rock/gone.mp3"));
    TToolFileList list;
    ASSERT_EQ(TLibraryToTags(*FCon, Engine()).CollectTracks({FRoot + QStringLiteral("/music")}, true, list), 2);
    TLibraryTagOptions options;
    options.Merge = c.Merge;
    // The opposite of merging, so the two cases also cover an ID3v1 cache that is wanted and one
    // that is not.
    options.ID3v1 = !c.Merge;
    QStringList told;
    TLibraryToTags::PrepareCaches(list, options, FModule, FCon.get(), [&told](const QString &AFile) { told << AFile; });
    EXPECT_EQ(told.size(), 2);
    const int kept = list.FindIndexByNewFileName(FRoot + QStringLiteral("/music/Rock/t.mp3"));
    const int gone = list.FindIndexByNewFileName(FRoot + QStringLiteral("/music/Rock/gone.mp3"));
    // A negative index means not found; stopping here keeps it out of the calls below.
    ASSERT_GE(kept, 0);
    ASSERT_GE(gone, 0);
    EXPECT_TRUE(list.GetModified(kept));
    EXPECT_FALSE(list.GetModified(gone));
    EXPECT_FALSE(QFileInfo::exists(list.GetID3v2CacheFilename(gone)));
    EXPECT_EQ(QFileInfo::exists(list.GetID3v1CacheFilename(kept)), options.ID3v1);

    TToolFileList caches;
    // Copies the modified entries alone, which leaves t.mp3 and drops the file that is gone.
    caches.CopyFrom(list, true);
    ASSERT_EQ(caches.Count(), 1);
    // The spy has to exist before the start, or a run that ends quickly would go uncounted and the
    // wait would last its full 60000 ms.
    QSignalSpy finished(&TTagWriterQueue::Instance(), &TTagWriterQueue::RunFinished);
    TTagWriterQueue::Instance().Start(caches);
    ASSERT_TRUE(QTest::qWaitFor([&finished] { return finished.count() == 1; }, 60000));
    EXPECT_TRUE(finished.at(0).at(0).value<QList<TTagSaveError>>().isEmpty());
    const QJsonObject tags = TagsOf(FRoot + QStringLiteral("/music/Rock/t.mp3"));
    // When merging, the file's own title wins over the row's, while album and artist, which the
    // file lacks, come from the row.
    EXPECT_EQ(tags.value(QStringLiteral("title")).toString(), QString::fromLatin1(c.Title));
    EXPECT_EQ(tags.value(QStringLiteral("album")).toString(), QString::fromLatin1(c.Album));
    EXPECT_EQ(tags.value(QStringLiteral("artist")).toString(), QStringLiteral("Row artist"));
    // A field the library does not hold stays in the file when merged.
    if (c.Merge) {
      EXPECT_EQ(tags.value(QStringLiteral("composer")).toString(), QStringLiteral("File composer"));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sqlite, TLibraryToTagsTest, ::testing::Values(TTestEngine::Sqlite), EngineName);
INSTANTIATE_TEST_SUITE_P(MariaDb, TLibraryToTagsTest, ::testing::Values(TTestEngine::MariaDb), EngineName);

} // namespace
} // namespace tavrin
