// The music explorer's folder rename on a temporary tree and a fresh library, both engines: only the folder and
// what lies below it changes ("rockabilly" and "Rock" beside "rock" stay), on disk and in the tracks, volume
// folders and album pictures together; a library failure puts the folder back; refused names and a taken name
// change nothing. The plays of a history year, month or day are deleted and no other.

#include "browser/explorer/ExplorerFolderCommands.h"
#include "browser/explorer/ExplorerNodeCommands.h"
#include "database/DatabaseSchema.h"
#include "query/QueryTestLibrary.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <sys/stat.h>
#include <unistd.h>

namespace tavrin::test {
namespace {

// Each test gets a temporary folder tree and a database that describes it, on every engine it is
// run for. A test calls one folder command, then compares both sides: Library() reads the stored
// paths and Disk() the real folders, because a command must change both or neither. Paths are
// compared without the temporary root, and kBefore holds the state SetUp leaves.
class ExplorerFolderCommands : public ::testing::TestWithParam<TTestEngine>
{
protected:
  void SetUp() override
  {
    TAVRIN_SKIP_WITHOUT_ENGINE(GetParam());
    FDb = std::make_unique<TTestDatabase>(GetParam());
    FCon = std::make_unique<TAdoConnection>(FDb->Params());
    FEngine = DatabaseTypeOf(GetParam());
    schema::CreateSchema(*FCon, FEngine, schema::kCurrentMinor);
    // The tree sits one level below the temporary folder, so all stored paths share a prefix of
    // known length that Column can cut off.
    FRoot = MakeTempDir(QStringLiteral("folders")) + QStringLiteral("/m");
    // "rock" and "Rock" have to exist side by side, so the temporary folder must be on a file
    // system that tells letter case apart.
    for (const char *dir : {"rock/live", "rockabilly", "Rock"})
      ASSERT_TRUE(QDir().mkpath(FRoot + QLatin1Char('/') + QLatin1String(dir)));
    FCon->Execute(QStringLiteral("INSERT INTO tblLibraries (Library_ID, LibraryName) VALUES (1, 'Main')"));
    FCon->Execute(QStringLiteral("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName) VALUES (1, 1, 'Disc')"));
    // Track IDs follow the list: 1 in rock, 2 in rock/live, 3 in rockabilly, 4 in Rock. Tests
    // refer to tracks by these numbers.
    int id = 1;
    for (const char *dir : {"rock", "rock/live", "rockabilly", "Rock"})
      FCon->Execute(QStringLiteral("INSERT INTO tblDetail (Detail_ID, Volume_ID, path, filename) VALUES (?, 1, ?, 'a.mp3')"),
                    {id++, FRoot + QLatin1Char('/') + QLatin1String(dir)});
    // Volume folders are stored with a slash at the end, track paths without one. A command has to
    // match and rewrite both forms.
    FCon->Execute(QStringLiteral("INSERT INTO tblVolumePaths (VolumePath_ID, Volume_ID, path) VALUES (1, 1, ?), (2, 1, ?)"),
                  {FRoot + QStringLiteral("/rock/"), FRoot + QStringLiteral("/rockabilly/")});
    // Pictures are stored as full file paths: one lies two levels below rock, the other in the
    // folder that differs only by case.
    FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumPicturePath) VALUES (1, 'A', ?), (2, 'B', ?)"),
                  {FRoot + QStringLiteral("/rock/live/cover.jpg"), FRoot + QStringLiteral("/Rock/cover.jpg")});
  }

  // A new folder on /dev/shm, a memory file system where the machine has one: another device than the temporary
  // folder. Empty when there is none.
  QString OtherFileSystemFolder(const char *AName) const
  {
    // The process ID and the engine are part of the name, so runs at the same time do not share a
    // folder.
    const QString other = QStringLiteral("/dev/shm/tavrin-explorer-%1-%2-%3")
                              .arg(QLatin1String(AName))
                              .arg(::getpid())
                              .arg(int(GetParam()));
    struct stat tmp{}, shm{};
    // mkpath stands last on purpose: the folder is made only when both places could be examined
    // and their device numbers differ. Otherwise a rename would do and the copying under test
    // would not happen.
    if (::stat(QFile::encodeName(FRoot).constData(), &tmp) != 0 || ::stat("/dev/shm", &shm) != 0 ||
        tmp.st_dev == shm.st_dev || !QDir().mkpath(other))
      return {};
    return other;
  }
  // Reads the first column of each row and cuts off as many characters as FRoot has. It suits only
  // paths below FRoot; a short value such as a volume number comes out empty, and a path elsewhere
  // loses its start.
  QStringList Column(const QString &ASQL)
  {
    QStringList out;
    for (auto rs = FCon->Query(ASQL); !rs->Eof(); rs->MoveNext())
      out << rs->Field(0).toString().mid(FRoot.size());
    return out;
  }
  // The stored paths in a fixed order: tracks, then volume folders, then album pictures, each by
  // ID. A new volume folder therefore appears in the middle of the list, after the existing ones.
  QStringList Library()
  {
    return Column(QStringLiteral("SELECT path FROM tblDetail ORDER BY Detail_ID")) +
           Column(QStringLiteral("SELECT path FROM tblVolumePaths ORDER BY VolumePath_ID")) +
           Column(QStringLiteral("SELECT AlbumPicturePath FROM tblAlbums ORDER BY Album_ID"));
  }
  // Only the folders directly below FRoot. The order is case-sensitive, so "Rock" comes before
  // "pop" and "rock".
  QStringList Disk() { return QDir(FRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name); }

  std::unique_ptr<TTestDatabase> FDb;
  // Declared after the database and so destroyed before it, which closes the connection first.
  std::unique_ptr<TAdoConnection> FCon;
  TDatabaseType FEngine = dtAccess;
  QString FRoot;
};

// What Library() returns after SetUp: four tracks, two volume folders, two pictures. Tests of
// refused or failed commands compare against it.
const QStringList kBefore = {"/rock",  "/rock/live",  "/rockabilly", "/Rock", "/rock/", "/rockabilly/",
                             "/rock/live/cover.jpg", "/Rock/cover.jpg"};

TEST_P(ExplorerFolderCommands, RenameChangesTheFolderAndWhatLiesBelowIt)
{
  QString error;
  ASSERT_TRUE(TExplorerFolderCommands::RenameFolder(*FCon, FEngine, FRoot + QStringLiteral("/rock"),
                                                    QStringLiteral("pop"), error))
      << error.toStdString();
  // Six of the eight values could be confused with the folder by a loose match; only paths equal
  // to it or continuing with a slash may change, and "/rockabilly" and "/Rock" do neither.
  EXPECT_EQ(Library(), (QStringList{"/pop", "/pop/live", "/rockabilly", "/Rock", "/pop/", "/rockabilly/",
                                    "/pop/live/cover.jpg", "/Rock/cover.jpg"}));
  EXPECT_EQ(Disk(), (QStringList{"Rock", "pop", "rockabilly"}));
  EXPECT_TRUE(QFileInfo(FRoot + QStringLiteral("/pop/live")).isDir());
}

TEST_P(ExplorerFolderCommands, ALibraryFailurePutsTheFolderBack)
{
  QString error;
  // The function passed last throws in place of a library failure. At that point the outcome must
  // be undone on both sides, which the two comparisons at the end check.
  EXPECT_FALSE(TExplorerFolderCommands::RenameFolder(*FCon, FEngine, FRoot + QStringLiteral("/rock"),
                                                     QStringLiteral("pop"), error,
                                                     [] { throw std::runtime_error("disk full"); }));
  EXPECT_TRUE(error.contains(QStringLiteral("disk full"))) << error.toStdString();
  // The message has to tell the user two things: what went wrong, and that the folder has its old
  // name back.
  EXPECT_TRUE(error.contains(QStringLiteral("old name again"))) << error.toStdString();
  EXPECT_EQ(Library(), kBefore);
  EXPECT_EQ(Disk(), (QStringList{"Rock", "rock", "rockabilly"}));
}

TEST_P(ExplorerFolderCommands, MoveTakesTheFolderAndWhatLiesBelowItIntoTheTarget)
{
  // The target exists from the start, so the refusals that follow come from the target's position
  // or from the taken name, not from a missing folder.
  ASSERT_TRUE(QDir().mkpath(FRoot + QStringLiteral("/new")));
  QString error;
  // Into itself, below itself, or onto a taken name: refused, nothing changes.
  for (const QString &target : {QStringLiteral("/rock"), QStringLiteral("/rock/live")}) {
    SCOPED_TRACE(target.toStdString());
    EXPECT_FALSE(TExplorerFolderCommands::MoveFolder(*FCon, FEngine, FRoot + QStringLiteral("/rock"), FRoot + target,
                                                     2, false, error));
    EXPECT_FALSE(error.isEmpty());
  }
  // A folder of the same name in the target blocks the move; contents are not merged.
  ASSERT_TRUE(QDir().mkpath(FRoot + QStringLiteral("/new/rock")));
  EXPECT_FALSE(TExplorerFolderCommands::MoveFolder(*FCon, FEngine, FRoot + QStringLiteral("/rock"),
                                                   FRoot + QStringLiteral("/new"), 2, false, error));
  EXPECT_EQ(Library(), kBefore);
  // Frees the name again, otherwise the moves below would be refused for the same reason.
  ASSERT_TRUE(QDir(FRoot + QStringLiteral("/new/rock")).removeRecursively());

  // A failing library puts the folder back.
  FCon->Execute(QStringLiteral("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName) VALUES (2, 1, 'Other')"));
  // The target is written with a slash at the end here and must be treated like the one without.
  // The library still equals kBefore afterwards, so the volume folder row asked for with true has
  // not stayed behind either.
  EXPECT_FALSE(TExplorerFolderCommands::MoveFolder(*FCon, FEngine, FRoot + QStringLiteral("/rock"),
                                                   FRoot + QStringLiteral("/new/"), 2, true, error,
                                                   [] { throw std::runtime_error("disk full"); }));
  EXPECT_TRUE(error.contains(QStringLiteral("disk full"))) << error.toStdString();
  EXPECT_EQ(Library(), kBefore);
  EXPECT_TRUE(QFileInfo(FRoot + QStringLiteral("/rock/live")).isDir());

  ASSERT_TRUE(TExplorerFolderCommands::MoveFolder(*FCon, FEngine, FRoot + QStringLiteral("/rock"),
                                                  FRoot + QStringLiteral("/new/"), 2, true, error))
      << error.toStdString();
  // Nine values instead of eight: the existing volume folder row was rewritten to "/new/rock/",
  // and a further row with the same path was added at the end of that group.
  EXPECT_EQ(Library(), (QStringList{"/new/rock", "/new/rock/live", "/rockabilly", "/Rock", "/new/rock/",
                                    "/rockabilly/", "/new/rock/", "/new/rock/live/cover.jpg", "/Rock/cover.jpg"}));
  EXPECT_EQ(Column(QStringLiteral("SELECT volume_id FROM tblDetail ORDER BY Detail_ID")).size(), 4);
  QStringList volumes;
  // Queried directly because Column would cut these short numbers down to nothing.
  for (auto rs = FCon->Query(QStringLiteral("SELECT volume_id FROM tblDetail ORDER BY Detail_ID")); !rs->Eof();
       rs->MoveNext())
    volumes << rs->Field(0).toString();
  // Tracks 1 and 2 lay in or below the moved folder and take volume 2; tracks 3 and 4 keep volume
  // 1.
  EXPECT_EQ(volumes, (QStringList{"2", "2", "1", "1"})) << "the moved tracks are on the target's volume";
  EXPECT_EQ(Disk(), (QStringList{"Rock", "new", "rockabilly"}));
  EXPECT_TRUE(QFileInfo(FRoot + QStringLiteral("/new/rock/live")).isDir());
}

TEST_P(ExplorerFolderCommands, DroppedFilesMoveBelowTheTargetNeverOverAFileAndComeBackWhenTheirTrackCannotFollow)
{
  // Each file contains its own path, so its content shows later whether another file was written
  // over it.
  const auto touch = [this](const char *AFile) {
    QFile f(FRoot + QLatin1String(AFile));
    return f.open(QIODevice::WriteOnly) && f.write(AFile) > 0;
  };
  for (const char *file : {"/rock/a.mp3", "/rock/live/a.mp3", "/rockabilly/a.mp3", "/Rock/a.mp3"})
    ASSERT_TRUE(touch(file));
  // A file keeps its place relative to the source folder: "/rock/live/a.mp3" is headed for
  // "/jazz/live/a.mp3", which is why that subfolder has to hold the obstacle.
  ASSERT_TRUE(QDir().mkpath(FRoot + QStringLiteral("/jazz/live")));
  ASSERT_TRUE(touch("/jazz/live/a.mp3")); // taken: the file moving there stays
  FCon->Execute(QStringLiteral("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName) VALUES (2, 1, 'Other')"));
  const auto file = [this](const char *AName) { return FRoot + QLatin1String(AName); };
  // The order matters below, as the entries of Failed are checked by position.
  const QStringList dropped{file("/rock/a.mp3"), file("/rock/live/a.mp3"), file("/rockabilly/a.mp3")};

  // The first file's track cannot follow: it comes back; the second finds its place taken; the third does not lie
  // in the folder ("/rockabilly" only starts like "/rock").
  const TExplorerFolderCommands::TFileMoves failed = TExplorerFolderCommands::MoveFilesToFolder(
      *FCon, FEngine, file("/rock"), file("/jazz"), dropped, 2, true, [](const QString &AFile) {
        if (AFile.endsWith(QLatin1String("/rock/a.mp3")))
          throw std::runtime_error("disk full");
      });
  EXPECT_TRUE(failed.Moved.isEmpty());
  // One failure does not stop the others: each of the three files is tried and reports its own
  // reason.
  ASSERT_EQ(failed.Failed.size(), 3) << failed.Failed.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(failed.Failed[0].contains(QStringLiteral("disk full")) && failed.Failed[0].contains(QStringLiteral("back")));
  EXPECT_TRUE(failed.Failed[1].startsWith(file("/rock/live/a.mp3")));
  EXPECT_TRUE(failed.Failed[2].startsWith(file("/rockabilly/a.mp3")));
  EXPECT_EQ(Library(), kBefore);
  // All four files are where they were, including the first, which had to be brought back after
  // its track failed.
  for (const char *f : {"/rock/a.mp3", "/rock/live/a.mp3", "/rockabilly/a.mp3", "/jazz/live/a.mp3"})
    EXPECT_TRUE(QFileInfo(file(f)).isFile()) << f;
  QFile kept(file("/jazz/live/a.mp3"));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  // The content is still the path of the file that was there first.
  EXPECT_EQ(kept.readAll(), QByteArray("/jazz/live/a.mp3")) << "never written over";

  // Now the first moves, its track takes the new folder and volume, and the target becomes a folder of the volume.
  const TExplorerFolderCommands::TFileMoves moved = TExplorerFolderCommands::MoveFilesToFolder(
      *FCon, FEngine, file("/rock"), file("/jazz/"), {file("/rock/a.mp3")}, 2, true);
  ASSERT_EQ(moved.Moved.size(), 1) << moved.Failed.join(QLatin1Char('\n')).toStdString();
  // Each pair holds the old path and the new one.
  EXPECT_EQ(moved.Moved[0], qMakePair(file("/rock/a.mp3"), file("/jazz/a.mp3")));
  EXPECT_FALSE(QFileInfo::exists(file("/rock/a.mp3")));
  EXPECT_TRUE(QFileInfo(file("/jazz/a.mp3")).isFile());
  const auto row = FCon->Query(QStringLiteral("SELECT path, filename, volume_id FROM tblDetail WHERE Detail_ID = 1"));
  // The track's folder is stored without the final slash, although the target was given with one;
  // the volume folder checked last is stored with it.
  EXPECT_EQ(row->Field(0).toString(), file("/jazz"));
  EXPECT_EQ(row->Field(1).toString(), QStringLiteral("a.mp3"));
  EXPECT_EQ(row->Field(2).toInt(), 2);
  EXPECT_EQ(Column(QStringLiteral("SELECT path FROM tblVolumePaths ORDER BY VolumePath_ID")),
            (QStringList{"/rock/", "/rockabilly/", "/jazz/"}));
}

// Tracks dropped on an album go into its folder (one whose folder differs only in case stays), never over a file
// there (that track keeps its place and its album), and take the album; an album without tracks moves nothing.
TEST_P(ExplorerFolderCommands, TracksDroppedOnAnAlbumGoIntoItsFolderAndTakeIt)
{
  const auto file = [this](const char *AName) { return FRoot + QLatin1String(AName); };
  // Only these three files exist on disk. c.mp3, added to the library below, has no file, which
  // does not matter as long as its track is not moved.
  for (const char *f : {"/rock/a.mp3", "/rock/live/a.mp3", "/rockabilly/b.mp3"}) {
    QFile out(file(f));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(f) > 0);
  }
  FCon->Execute(QStringLiteral("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName) VALUES (2, 1, 'Other')"));
  // Gives album 1 a track in rock/live, the folder that is then passed as the album's place.
  FCon->Execute(QStringLiteral("UPDATE tblDetail SET album_id = 1 WHERE Detail_ID = 2"));
  FCon->Execute(QStringLiteral("INSERT INTO tblDetail (Detail_ID, Volume_ID, path, filename, album_id) VALUES "
                               "(5, 1, ?, 'b.mp3', 2), (6, 1, ?, 'c.mp3', NULL)"),
                {file("/rockabilly"), file("/rock/LIVE")});
  // One line per track: path and file name, volume, album, with -1 for a track without an album.
  const auto row = [this](int AID) {
    const auto rs = FCon->Query(QStringLiteral("SELECT path, filename, volume_id, album_id FROM tblDetail WHERE Detail_ID = ?"),
                                {AID});
    return QStringLiteral("%1/%2 %3 %4")
        .arg(rs->Field(0).toString().mid(FRoot.size()), rs->Field(1).toString())
        .arg(rs->Field(2).toInt())
        .arg(rs->Field(3).isNull() ? -1 : rs->Field(3).toInt());
  };

  // Four cases in one call. b.mp3 moves to the album's folder. a.mp3 finds a file of its name
  // there and fails. c.mp3 lies in a folder that differs only by case and stays. none.mp3 is not
  // in the library and fails.
  const TExplorerFolderCommands::TAlbumMoves moves = TExplorerFolderCommands::MoveTracksToAlbum(
      *FCon, FEngine, {file("/rockabilly/b.mp3"), file("/rock/a.mp3"), file("/rock/LIVE/c.mp3"), file("/none.mp3")}, 1,
      file("/rock/live/"), 2, false);
  // Files lists the tracks that took the album, each at its present path, so c.mp3 is included
  // though it did not move. Moved lists only real moves.
  EXPECT_EQ(moves.Files, (QStringList{file("/rock/live/b.mp3"), file("/rock/LIVE/c.mp3")}));
  EXPECT_EQ(moves.Moved, (QList<QPair<QString, QString>>{{file("/rockabilly/b.mp3"), file("/rock/live/b.mp3")}}));
  // Only b.mp3 came from another album; c.mp3 had none and the failed tracks do not count.
  EXPECT_EQ(moves.SourceAlbums, QList<int>{2});
  ASSERT_EQ(moves.Failed.size(), 2) << moves.Failed.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(moves.Failed[0].startsWith(file("/rock/a.mp3")));
  EXPECT_TRUE(moves.Failed[1].startsWith(file("/none.mp3")));
  EXPECT_EQ(row(5), QStringLiteral("/rock/live/b.mp3 2 1"));
  // The album is set to 1 but the volume stays 1: the volume passed in goes only to tracks that
  // move.
  EXPECT_EQ(row(6), QStringLiteral("/rock/LIVE/c.mp3 1 1"));
  EXPECT_EQ(row(1), QStringLiteral("/rock/a.mp3 1 -1"));
  EXPECT_TRUE(QFileInfo(file("/rock/a.mp3")).isFile());
  EXPECT_FALSE(QFileInfo::exists(file("/rockabilly/b.mp3")));
  QFile kept(file("/rock/live/a.mp3"));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("/rock/live/a.mp3")) << "never written over";

  // An album whose folder is not known: the track takes it where it is.
  const TExplorerFolderCommands::TAlbumMoves stay =
      TExplorerFolderCommands::MoveTracksToAlbum(*FCon, FEngine, {file("/rock/a.mp3")}, 2, QString(), -1, false);
  EXPECT_EQ(stay.Files, QStringList{file("/rock/a.mp3")});
  EXPECT_TRUE(stay.Moved.isEmpty());
  EXPECT_EQ(row(1), QStringLiteral("/rock/a.mp3 1 2"));
}

TEST_P(ExplorerFolderCommands, AMoveToAnotherFileSystemCopiesThenRemovesTheOriginal)
{
  const QString other = OtherFileSystemFolder("move");
  if (other.isEmpty())
    GTEST_SKIP() << "no second file system";
  // Set up after the skip, when the folder is known to exist; it removes the copies even if an
  // assertion ends the test early.
  const auto cleanUp = qScopeGuard([&] { QDir(other).removeRecursively(); });
  // Opening for writing creates the file, and the temporary object closes it at the end of the
  // statement.
  QFile(FRoot + QStringLiteral("/rock/live/a.mp3")).open(QIODevice::WriteOnly);
  QString error;
  // A failing library removes the copy; the original stays.
  EXPECT_FALSE(TExplorerFolderCommands::MoveFolder(*FCon, FEngine, FRoot + QStringLiteral("/rock"), other, -1, false,
                                                   error, [] { throw std::runtime_error("disk full"); }));
  // The copy is taken away again and the original was not touched: across file systems it may be
  // removed only once the library has followed.
  EXPECT_FALSE(QFileInfo::exists(other + QStringLiteral("/rock")));
  EXPECT_TRUE(QFileInfo(FRoot + QStringLiteral("/rock/live/a.mp3")).isFile());
  EXPECT_EQ(Library(), kBefore);
  ASSERT_TRUE(TExplorerFolderCommands::MoveFolder(*FCon, FEngine, FRoot + QStringLiteral("/rock"), other, -1, false,
                                                  error))
      << error.toStdString();
  // The same string still held the text of the failed attempt, so a successful move has to clear
  // it.
  EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  EXPECT_TRUE(QFileInfo(other + QStringLiteral("/rock/live/a.mp3")).isFile());
  EXPECT_FALSE(QFileInfo::exists(FRoot + QStringLiteral("/rock")));
  QStringList tracks;
  // Not through Column: two of these paths no longer start with FRoot and would be cut in the
  // wrong place.
  for (auto rs = FCon->Query(QStringLiteral("SELECT path FROM tblDetail ORDER BY Detail_ID")); !rs->Eof(); rs->MoveNext())
    tracks << rs->Field(0).toString();
  EXPECT_EQ(tracks, (QStringList{other + QStringLiteral("/rock"), other + QStringLiteral("/rock/live"),
                                 FRoot + QStringLiteral("/rockabilly"), FRoot + QStringLiteral("/Rock")}));
}

// A file dropped on a folder of another file system arrives whole and keeps its modification time (the library's
// file date); its track follows and the original goes.
TEST_P(ExplorerFolderCommands, AFileMovedToAnotherFileSystemKeepsItsContentAndTime)
{
  const QString other = OtherFileSystemFolder("file");
  if (other.isEmpty())
    GTEST_SKIP() << "no second file system";
  const auto cleanUp = qScopeGuard([&] { QDir(other).removeRecursively(); });
  const QString from = FRoot + QStringLiteral("/rock/a.mp3");
  // Large enough that a copy made in blocks is likely to need more than one, so a lost remainder
  // would show.
  const QByteArray content(70000, 'x');
  const QDateTime stamp(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
  {
    // The block closes the file before the move begins.
    QFile out(from);
    // The flush has to come before the time is set. Data still in the buffer would be written when
    // the file closes and would replace the stamp with the present time.
    ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(content) == content.size() && out.flush());
    ASSERT_TRUE(out.setFileTime(stamp, QFileDevice::FileModificationTime));
  }
  const TExplorerFolderCommands::TFileMoves moved =
      TExplorerFolderCommands::MoveFilesToFolder(*FCon, FEngine, FRoot + QStringLiteral("/rock"), other, {from}, 1, false);
  ASSERT_EQ(moved.Moved.size(), 1) << moved.Failed.join(QLatin1Char('\n')).toStdString();
  const QString to = other + QStringLiteral("/a.mp3");
  EXPECT_FALSE(QFileInfo::exists(from));
  QFile in(to);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  EXPECT_EQ(in.readAll(), content);
  // Both sides are compared in UTC and to the second, so neither the time zone nor a file system's
  // finer resolution plays a part.
  EXPECT_EQ(QFileInfo(to).lastModified().toUTC().toString(Qt::ISODate).toStdString(), stamp.toString(Qt::ISODate).toStdString());
  const auto row = FCon->Query(QStringLiteral("SELECT path, filename FROM tblDetail WHERE Detail_ID = 1"));
  EXPECT_EQ(row->Field(0).toString(), other);
  EXPECT_EQ(row->Field(1).toString(), QStringLiteral("a.mp3"));
}

// Every file of a folder moved to another file system, or copied, arrives whole with its modification time (the
// library's file date) and its permissions, as the one safe move of a user's file leaves them.
TEST_P(ExplorerFolderCommands, AFolderMovedAcrossFileSystemsOrCopiedKeepsItsFilesContentAndTime)
{
  const QString other = OtherFileSystemFolder("tree");
  // Checks for an empty name because this test goes on without a second file system, to do the
  // copy at least.
  const auto cleanUp = qScopeGuard([&] {
    if (!other.isEmpty())
      QDir(other).removeRecursively();
  });
  const QByteArray content(90000, 'y');
  const QDateTime stamp(QDate(2003, 4, 5), QTime(6, 7, 8), Qt::UTC);
  // Writes both files anew for each case, one in the folder and one in its subfolder, with the
  // same content, time and mode.
  const auto fill = [&] {
    for (const char *name : {"/rock/a.mp3", "/rock/live/b.flac"}) {
      QFile out(FRoot + QLatin1String(name));
      ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(content) == content.size() && out.flush());
      ASSERT_TRUE(out.setFileTime(stamp, QFileDevice::FileModificationTime));
      ::chmod(QFile::encodeName(out.fileName()).constData(), 0640);
    }
  };
  struct Case
  {
    const char *Name;
    bool Move;
  };
  // The move runs first and is undone at the end of its round, so that the copy finds rock in its
  // place again.
  for (const Case c : {Case{"move to another file system", true}, Case{"copy", false}}) {
    SCOPED_TRACE(c.Name);
    // Leaves out this case only; skipping the whole test would lose the copy as well.
    if (c.Move && other.isEmpty())
      continue; // no second file system here
    fill();
    QString error, to;
    if (c.Move) {
      ASSERT_TRUE(TExplorerFolderCommands::MoveFolder(*FCon, FEngine, FRoot + QStringLiteral("/rock"), other, -1,
                                                      false, error))
          << error.toStdString();
      to = other + QStringLiteral("/rock");
      EXPECT_FALSE(QFileInfo::exists(FRoot + QStringLiteral("/rock")));
    } else {
      ASSERT_TRUE(QDir().mkpath(FRoot + QStringLiteral("/copies")));
      // Returns the path of the new folder, or an empty string with the reason in error when
      // nothing was copied.
      to = TExplorerFolderCommands::CopyFolder(FRoot + QStringLiteral("/rock"), FRoot + QStringLiteral("/copies"), error);
      ASSERT_FALSE(to.isEmpty()) << error.toStdString();
    }
    for (const char *name : {"/a.mp3", "/live/b.flac"}) {
      SCOPED_TRACE(name);
      QFile in(to + QLatin1String(name));
      ASSERT_TRUE(in.open(QIODevice::ReadOnly));
      EXPECT_EQ(in.readAll(), content);
      EXPECT_EQ(QFileInfo(in.fileName()).lastModified().toUTC().toString(Qt::ISODate).toStdString(),
                stamp.toString(Qt::ISODate).toStdString());
      // This is mode 0640 as Qt reports it. The User flags stand for the user running the test,
      // who owns the files, and so repeat the Owner flags.
      EXPECT_EQ(QFileInfo(in.fileName()).permissions(),
                QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser |
                    QFileDevice::ReadGroup);
    }
    if (c.Move) { // back for the copy
      ASSERT_TRUE(TExplorerFolderCommands::MoveFolder(*FCon, FEngine, to, FRoot, -1, false, error)) << error.toStdString();
    }
  }
}

TEST_P(ExplorerFolderCommands, CopyTakesAFreeNameAndLeavesTheLibraryAlone)
{
  ASSERT_TRUE(QDir().mkpath(FRoot + QStringLiteral("/new")));
  QFile(FRoot + QStringLiteral("/rock/live/a.mp3")).open(QIODevice::WriteOnly);
  QString error;
  EXPECT_EQ(TExplorerFolderCommands::CopyFolder(FRoot + QStringLiteral("/rock"), FRoot + QStringLiteral("/new/"), error),
            FRoot + QStringLiteral("/new/rock"));
  // The first copy has taken the name, so the second gets a number added, beginning with 2. Unlike
  // a move, a copy is not refused for a taken name.
  EXPECT_EQ(TExplorerFolderCommands::CopyFolder(FRoot + QStringLiteral("/rock"), FRoot + QStringLiteral("/new"), error),
            FRoot + QStringLiteral("/new/rock (2)"));
  EXPECT_TRUE(QFileInfo(FRoot + QStringLiteral("/new/rock (2)/live/a.mp3")).isFile());
  // A folder cannot be copied below itself, since the copy would become part of what is being
  // copied.
  EXPECT_TRUE(TExplorerFolderCommands::CopyFolder(FRoot + QStringLiteral("/rock"), FRoot + QStringLiteral("/rock/live"),
                                                  error)
                  .isEmpty());
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(Library(), kBefore);
  EXPECT_TRUE(QFileInfo(FRoot + QStringLiteral("/rock/live/a.mp3")).isFile());
}

TEST_P(ExplorerFolderCommands, RefusedAndTakenNamesChangeNothing)
{
  // Empty, the two special folder names, names with a slash or a null character, and two names
  // that are taken. "Rock" is a folder of its own here, not another spelling of "rock".
  for (const QString &name : {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("a/b"),
                              QStringLiteral("../x"), QStringLiteral("a") + QChar(0) + QStringLiteral("b"),
                              QStringLiteral("Rock"), QStringLiteral("rockabilly")}) {
    SCOPED_TRACE(name.toStdString());
    QString error;
    EXPECT_FALSE(
        TExplorerFolderCommands::RenameFolder(*FCon, FEngine, FRoot + QStringLiteral("/rock"), name, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Library(), kBefore);
    EXPECT_EQ(Disk(), (QStringList{"Rock", "rock", "rockabilly"}));
    EXPECT_TRUE(QFileInfo(FRoot + QStringLiteral("/rock/live")).isDir());
  }
  // "New Folder": the same names refused, a taken one too; nothing is made outside the parent.
  QString error;
  for (const QString &name : {QString(), QStringLiteral(".."), QStringLiteral("a/b"), QStringLiteral("../x"),
                              QStringLiteral("live")}) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_FALSE(TExplorerFolderCommands::NewFolder(FRoot + QStringLiteral("/rock"), name, error));
    EXPECT_FALSE(error.isEmpty());
  }
  // "../x" below rock would have ended up directly in FRoot, where this listing would show it.
  EXPECT_EQ(Disk(), (QStringList{"Rock", "rock", "rockabilly"}));
  EXPECT_TRUE(TExplorerFolderCommands::NewFolder(FRoot + QStringLiteral("/rock"), QStringLiteral("new"), error));
  EXPECT_TRUE(QFileInfo(FRoot + QStringLiteral("/rock/new")).isDir());
}

TEST_P(ExplorerFolderCommands, PlayHistoryOfAYearMonthOrDayGoesAndNothingAroundIt)
{
  // Builds a bare node; the type and the ID are all these chains carry. For a year, month or day
  // the ID is the calendar number itself.
  const auto node = [](TMusicLibraryType AType, int AID) {
    TMusicLibraryNode n;
    n.NodeType = AType;
    n.ID = AID;
    return n;
  };
  const TMusicLibraryNode root = node(mltPlayingHistoryRoot, -1);
  const TMusicLibraryNode y2026 = node(mltPlayingHistoryYear, 2026), jan = node(mltPlayingHistoryMonth, 1);
  const struct
  {
    const char *Name;
    // The path from the root down to the chosen node. A month means nothing without its year, so
    // the year has to be read from the node above it.
    TMusicLibraryChain Chain;
    // Whether the chain names a part of the history, not whether plays were found: January 2025
    // deletes nothing and still gives true. The history root and a foreign node give false, the
    // artist even with 2026 as its ID.
    bool Done;
    QStringList Left; // the plays kept, by id
  } cases[] = {
      {"day", {root, y2026, jan, node(mltPlayingHistoryDay, 1)}, true, {"1", "4", "5", "6"}},
      {"month", {root, y2026, jan}, true, {"1", "5", "6"}},
      {"year", {root, node(mltPlayingHistoryYear, 2025)}, true, {"2", "3", "4", "5", "6"}},
      {"a month of another year", {root, node(mltPlayingHistoryYear, 2025), jan}, true, {"1", "2", "3", "4", "5", "6"}},
      {"the history root", {root}, false, {"1", "2", "3", "4", "5", "6"}},
      {"an artist", {node(mltArtistRoot, -1), node(mltArtist, 2026)}, false, {"1", "2", "3", "4", "5", "6"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    // Every case starts from the same six plays, since the one before has deleted some of them.
    FCon->Execute(QStringLiteral("DELETE FROM tblHistory"));
    // Chosen at the edges of the periods. For the day 2026-01-01, plays 2 and 3 at its first and
    // last second go and 1 and 4 stay; the month takes 4 as well but not 5, which is the first
    // second of February.
    const char *const plays[] = {"2025-12-31 23:59:59", "2026-01-01 00:00:00", "2026-01-01 23:59:59",
                                 "2026-01-31 12:00:00", "2026-02-01 00:00:00", "2027-01-01 10:00:00"};
    int id = 1;
    for (const char *played : plays)
      FCon->Execute(QStringLiteral("INSERT INTO tblHistory (History_ID, Detail_ID, PlayedDate) VALUES (?, 1, ?)"),
                    {id++, QDateTime::fromString(QLatin1String(played), QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    EXPECT_EQ(TExplorerNodeCommands::DeletePlayHistory(*FCon, FEngine, c.Chain), c.Done);
    QStringList left;
    for (auto rs = FCon->Query(QStringLiteral("SELECT History_ID FROM tblHistory ORDER BY History_ID")); !rs->Eof();
         rs->MoveNext())
      left << rs->Field(0).toString();
    EXPECT_EQ(left, c.Left);
  }
}

// Runs every test of the fixture once per engine; an engine that is not available skips in SetUp.
INSTANTIATE_TEST_SUITE_P(Engines, ExplorerFolderCommands, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
} // namespace tavrin::test
