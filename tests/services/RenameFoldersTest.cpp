// What follows a rename run's moves, on real folders: pictures out of "CD 1" folders follow the last audio file,
// a folder that still holds audio keeps its pictures, album rows follow their pictures, and emptied folders go
// to the trash (as gio lists it) no higher than the library's folder.
#include "services/rename/RenameFolders.h"
#include "services/rename/RegularExpression.h"

#include "common/TestSupport.h"
#include "database/CollectionTestDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

#include <unistd.h>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using namespace tavrin::test;

// Each test gets its own folder in Root, and Make builds its paths below it, so the tests work on
// real files without sharing any.
class RenameFoldersTest : public ::testing::Test
{
protected:
  void SetUp() override { Root = MakeTempDir(QStringLiteral("renamefolders")); }
  // Creates the missing parent folders before writing, so a test can name a deep path such as
  // "lib/Old/CD 1/01.mp3" in one call. The returned full path is what the rename items need as
  // their old path.
  QString Make(const QString &ARelative, const QByteArray &AContent = "x")
  {
    const QString path = Root + QLatin1Char('/') + ARelative;
    QDir().mkpath(QFileInfo(path).path());
    WriteAll(path, AContent);
    return path;
  }
  QString Root;
};

TEST_F(RenameFoldersTest, PatternsAndDiscFolders)
{
  struct Case
  {
    const char *Setting;
    const char *Name;
    bool Moves;
  };
  // A setting is "*" for every name or a comma-separated list of extensions, matched without
  // regard to case. A file called just "jpg" has no extension and stays, and an empty setting must
  // move nothing at all.
  const Case cases[] = {{"*", "notes.txt", true},   {"jpg,png", "cover.JPG", true}, {"jpg,png", "back.png", true},
                        {"jpg,png", "a.txt", false}, {"jpg,png", "jpg", false},      {"", "cover.jpg", false}};
  TRegularExpression re;
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.Setting) + " " + c.Name);
    const QString pattern = TRenameFolders::AccompanyingPattern(QString::fromLatin1(c.Setting));
    // An empty pattern means that nothing moves, so it is tested before the expression is run.
    // Group 0 is the whole match, so a non-empty result is enough to tell that the name matched.
    EXPECT_EQ(!pattern.isEmpty() && !re.RegExToStringEx(QString::fromLatin1(c.Name), pattern, 0).isEmpty(), c.Moves);
  }
  // The last folder name must begin with the disc word and carry a number. "Disc-02" and "DISC 3
  // bonus" pass, while "My CD 1" begins with another word and "cd" and "CDs" have no digit.
  for (const char *disc : {"/m/Album/CD 1", "/m/Album/cd1", "/m/Album/Disc-02", "/m/Album/DISC 3 bonus"})
    EXPECT_TRUE(TRenameFolders::IsDiscFolder(QString::fromLatin1(disc))) << disc;
  for (const char *other : {"/m/Album", "/m/My CD 1", "/m/Album/cd", "/m/CDs"})
    EXPECT_FALSE(TRenameFolders::IsDiscFolder(QString::fromLatin1(other))) << other;
}

TEST_F(RenameFoldersTest, PicturesFollowTheLastAudioFileAndEmptiedFoldersGoToTheTrash)
{
  const QString a1 = Make(QStringLiteral("lib/Old/CD 1/01.mp3")), a2 = Make(QStringLiteral("lib/Old/CD 1/02.mp3"));
  Make(QStringLiteral("lib/Old/CD 1/disc.jpg"));
  Make(QStringLiteral("lib/Old/front.png"));
  Make(QStringLiteral("lib/Old/notes.txt"));
  // Only 01.mp3 of this folder is in the items below. 02.mp3 stays behind, which is what must hold
  // cover.jpg in place.
  const QString b1 = Make(QStringLiteral("lib/Keep/01.mp3"));
  Make(QStringLiteral("lib/Keep/02.mp3"));
  Make(QStringLiteral("lib/Keep/cover.jpg"));
  // A name taken in the target: the user's picture there stays, the other stays where it was.
  Make(QStringLiteral("lib/New/front.png"), "the user's");
  std::vector<TRenameJobItem> items{
      {a1, Root + QStringLiteral("/lib/New/CD 1/01.mp3")},
      {a2, Root + QStringLiteral("/lib/New/CD 1/02.mp3")},
      {b1, Root + QStringLiteral("/lib/Moved/01.mp3")},
  };
  // Stands in for the rename run: the files are moved and marked Modified first, because
  // MoveAccompanyingFiles is called after the moves and looks at what is left in the old folders.
  // QFile::rename does not create folders, hence mkpath.
  for (TRenameJobItem &item : items) {
    QDir().mkpath(QFileInfo(item.NewPath).path());
    ASSERT_TRUE(QFile::rename(item.OldPath, item.NewPath));
    item.Modified = true;
  }
  // The pattern picks the files that may follow, so notes.txt is no candidate. The name filters
  // tell which files count as audio when a folder is checked for remaining tracks.
  const std::vector<TMovedFile> moved = TRenameFolders::MoveAccompanyingFiles(
      items, TRenameFolders::AccompanyingPattern(QStringLiteral("jpg,png")), {QStringLiteral("*.mp3"), QStringLiteral("*.flac")});
  ASSERT_EQ(moved.size(), 1u);
  // A picture from a disc folder goes to the album's folder, not to the new disc folder: "Old/CD
  // 1/disc.jpg" becomes "New/disc.jpg", although the tracks went to "New/CD 1".
  EXPECT_EQ(moved[0].second, Root + QStringLiteral("/lib/New/disc.jpg"));
  EXPECT_TRUE(QFileInfo::exists(Root + QStringLiteral("/lib/Old/front.png")));
  EXPECT_EQ(ReadAll(Root + QStringLiteral("/lib/New/front.png")), QByteArray("the user's"));
  EXPECT_TRUE(QFileInfo::exists(Root + QStringLiteral("/lib/Keep/cover.jpg"))); // audio stays there

  // "Old/CD 1" is empty now; "Old" still holds files; the library folder itself is never trashed.
  Make(QStringLiteral("lib/Empty/Deeper/.keep"));
  // The file served only to create the two nested folders. Without it, "Deeper" is empty, and
  // "Empty" becomes empty once "Deeper" has gone.
  QFile::remove(Root + QStringLiteral("/lib/Empty/Deeper/.keep"));
  const QStringList trashed = TRenameFolders::RemoveEmptiedFolders(
      {Root + QStringLiteral("/lib/Old/CD 1"), Root + QStringLiteral("/lib/Empty/Deeper"), Root + QStringLiteral("/lib/Keep")},
      {Root + QStringLiteral("/lib")});
  // "lib/Empty" was not passed in; it is reached by climbing from "Deeper" and stops below the
  // library folder given as the second argument. The comparison includes the order, so a child
  // must come before its parent.
  EXPECT_EQ(trashed, (QStringList{Root + QStringLiteral("/lib/Empty/Deeper"), Root + QStringLiteral("/lib/Empty"),
                                  Root + QStringLiteral("/lib/Old/CD 1")}));
  EXPECT_TRUE(QFileInfo::exists(Root + QStringLiteral("/lib")));
  EXPECT_TRUE(QFileInfo::exists(Root + QStringLiteral("/lib/Old")));
  // The trash as the desktop keeps it (gio needs a running gvfs to list it): its ".trashinfo" records.
  QByteArray records;
  // Which trash is used depends on the file system that holds Root: the one in the home data
  // folder, or a ".Trash-" folder with the user's number at the top of the mount. Both are read,
  // so the test works in either case.
  const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash/info");
  const QString top = QStorageInfo(Root).rootPath() + QStringLiteral("/.Trash-%1/info").arg(::getuid());
  for (const QString &folder : {home, top})
    for (const QFileInfo &info : QDir(folder).entryInfoList({QStringLiteral("*.trashinfo")}, QDir::Files))
      records += QByteArray::fromPercentEncoding(ReadAll(info.filePath()));
  // The line end is part of the search text; without it, the record of "lib/Empty/Deeper" would
  // satisfy the check for its parent.
  EXPECT_TRUE(records.contains("lib/Empty\n") || records.contains("lib/Empty\r\n")) << records.toStdString();
  EXPECT_TRUE(records.contains("lib/Old/CD 1")) << records.toStdString();
}

// Adds nothing to the base fixture, but gives these tests a suite name of their own to be
// instantiated with the engines below.
class RenameAlbumPictureTest : public TCollectionEngineTest
{
};

TEST_P(RenameAlbumPictureTest, AlbumRowsFollowTheirPicturesWithBoundValues)
{
  // The quote, backslash and double quotes would break or change a statement that had the path
  // pasted into its text. Bound values keep them as they are, both in this insert and in the
  // update under test.
  FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumPicturePath) VALUES (1, 'A', ?), (2, 'B', ?)"),
                {QStringLiteral("/m/it's \\ \"odd\"/cover.jpg"), QStringLiteral("/m/keep.jpg")});
  // The second pair belongs to no album row, as happens when a text file is moved along, and must
  // pass without effect.
  TRenameFolders::UpdateAlbumPicturePaths(*FCon, {{QStringLiteral("/m/it's \\ \"odd\"/cover.jpg"), QStringLiteral("/n/o'k/cover.jpg")},
                                                  {QStringLiteral("/m/notes.txt"), QStringLiteral("/n/notes.txt")}});
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT AlbumPicturePath FROM tblAlbums WHERE Album_ID = 1")).toString(),
            QStringLiteral("/n/o'k/cover.jpg"));
  // Album 2's picture is not among the moved files, so an update lacking its condition on the old
  // path would show here.
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT AlbumPicturePath FROM tblAlbums WHERE Album_ID = 2")).toString(),
            QStringLiteral("/m/keep.jpg"));
}

// The same test runs on both engines because they read string literals differently: MariaDB by
// default takes a backslash as an escape character, SQLite does not.
INSTANTIATE_TEST_SUITE_P(Sqlite, RenameAlbumPictureTest, ::testing::Values(TTestEngine::Sqlite), EngineName);
INSTANTIATE_TEST_SUITE_P(MariaDb, RenameAlbumPictureTest, ::testing::Values(TTestEngine::MariaDb), EngineName);

} // namespace
} // namespace tavrin
