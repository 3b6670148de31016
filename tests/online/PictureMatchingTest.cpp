// Pictures from disc for albums and artists: the strict pass in the album's own folder, the loose pass in the
// folders around it, the exclude list, the tree walk (links not followed, its order), the artist names, and the
// whole matching over a database (SQLite and MariaDB) with its progress and a cancelled run.

#include "services/online/pictures/PictureMatching.h"

#include "common/TestSupport.h"
#include "database/CollectionTestDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <algorithm>

namespace tavrin::test {
namespace {

using namespace Qt::StringLiterals;

struct TStrictCase
{
  const char *Name;
  QStringList Pictures;
  QString TrackPath, Expected;
};

TEST(PictureMatchingTest, StrictPassInTheAlbumsOwnFolder)
{
  const TStrictCase cases[] = {
      {"front wins over an earlier back", {u"/m/A/back.jpg"_s, u"/m/A/front.jpg"_s}, u"/m/A/"_s, u"/m/A/front.jpg"_s},
      {"a lone back picture", {u"/m/A/back.jpg"_s}, u"/m/A/"_s, u"/m/A/back.jpg"_s},
      {"the first hit in list order", {u"/m/A/x_a.jpg"_s, u"/m/A/ABBA - Arrival.jpg"_s}, u"/m/A/"_s,
       u"/m/A/x_a.jpg"_s},
      {"artist and album as the key", {u"/m/A/scan1.jpg"_s, u"/m/A/abba - arrival (2).png"_s}, u"/m/A/"_s,
       u"/m/A/abba - arrival (2).png"_s},
      {"the track path without its delimiter", {u"/m/A/back.jpg"_s}, u"/m/A"_s, u"/m/A/back.jpg"_s},
      {"pictures only below the folder", {u"/m/A/sub/front.jpg"_s}, u"/m/A/"_s, QString()},
      {"no picture at all", {}, u"/m/A/"_s, QString()},
      // Paths are case-sensitive: two folders differing in case are two albums' folders.
      {"Front.JPG of the other folder", {u"/m/Album/Front.JPG"_s, u"/m/album/front.jpg"_s}, u"/m/album/"_s,
       u"/m/album/front.jpg"_s},
      {"front.jpg of the other folder", {u"/m/album/front.jpg"_s, u"/m/Album/Front.JPG"_s}, u"/m/Album/"_s,
       u"/m/Album/Front.JPG"_s},
  };
  for (const TStrictCase &c : cases)
    EXPECT_EQ(FindPictureInAlbumFolder(c.Pictures, c.TrackPath, u"ABBA"_s, u"Arrival"_s), c.Expected) << c.Name;
}

TEST(PictureMatchingTest, LoosePassAroundTheAlbumsFolder)
{
  const QStringList tree{u"/m/X/parent.jpg"_s, u"/m/X/Deep/scans/sub.jpg"_s, u"/m/Y/other.jpg"_s};
  const auto none = [](const QString &) { return false; };
  // The deeper folder wins over the one above.
  EXPECT_EQ(FindPictureNearAlbumFolder(tree, u"/m/X/Deep/"_s, u"A"_s, u"B"_s, none), u"/m/X/Deep/scans/sub.jpg"_s);
  // Only the folder above is near.
  EXPECT_EQ(FindPictureNearAlbumFolder(tree, u"/m/X/Flat/"_s, u"A"_s, u"B"_s, none), u"/m/X/parent.jpg"_s);
  // A picture already given to an album is given to no other.
  EXPECT_EQ(FindPictureNearAlbumFolder(tree, u"/m/X/Deep/"_s, u"A"_s, u"B"_s,
                                       [](const QString &AFile) { return AFile.endsWith(u"sub.jpg"_s); }),
            QString());
  EXPECT_EQ(FindPictureNearAlbumFolder(tree, u"/n/"_s, u"A"_s, u"B"_s, none), QString());
  // At the same depth a later name hit replaces an earlier one; a later picture without a hit does not.
  const QStringList level{u"/m/A/s1/a.jpg"_s, u"/m/A/s2/cover.jpg"_s, u"/m/A/s3/b.jpg"_s};
  EXPECT_EQ(FindPictureNearAlbumFolder(level, u"/m/A/"_s, u"A"_s, u"B"_s, none), u"/m/A/s2/cover.jpg"_s);
}

// Near is any folder holding the album folder's path or held in it, anywhere in the text, not only above or below.
TEST(PictureMatchingTest, LoosePassComparesFoldersAsTexts)
{
  const TStrictCase cases[] = {
      {"a mirror tree holding the album's path", {u"/pics/m/X/Deep/front.jpg"_s}, u"/m/X/Deep/"_s,
       u"/pics/m/X/Deep/front.jpg"_s},
      {"a folder held in the middle of the album's path", {u"/m/X/a.jpg"_s}, u"/mirror/m/X/Deep/"_s,
       u"/m/X/a.jpg"_s},
      {"the root folder", {u"/top.jpg"_s}, u"/m/A/"_s, u"/top.jpg"_s},
      {"the deeper of a folder above and one below", {u"/m/p.jpg"_s, u"/m/A/B/q.jpg"_s}, u"/m/A/"_s,
       u"/m/A/B/q.jpg"_s},
      {"a name holding the folder's name is another folder", {u"/m/XA/b.jpg"_s, u"/m/AX/c.jpg"_s}, u"/m/A/"_s,
       QString()},
      {"a folder with spaces", {u"/music/A B/c.jpg"_s}, u"/A B/"_s, u"/music/A B/c.jpg"_s},
      {"a relative folder held in the album's path", {u"m/A/b.jpg"_s}, u"/x/m/A/"_s, u"m/A/b.jpg"_s},
      {"a relative folder below a name of the album's", {u"m/A/sub/b.jpg"_s}, u"/m/A/"_s, QString()},
      {"a relative album path", {u"/m/A/sub/c.jpg"_s}, u"A"_s, u"/m/A/sub/c.jpg"_s},
  };
  const auto none = [](const QString &) { return false; };
  for (const TStrictCase &c : cases)
    EXPECT_EQ(FindPictureNearAlbumFolder(c.Pictures, c.TrackPath, u"A"_s, u"B"_s, none), c.Expected) << c.Name;
}

TEST(PictureMatchingTest, ExcludeListEntriesWithinPathParts)
{
  const QStringList excludes{u"_back"_s, u"(inlay)"_s, u"Private/Scans"_s, QString()};
  const std::pair<const char *, bool> cases[] = {
      {"/m/A/cover_back.jpg", true},    {"/m/A/cover (inlay).png", true}, {"/m/Private/Scans/x.jpg", true},
      {"/m/A/cover.jpg", false},        {"/m/A/Back/cover.jpg", false},   {"/m/Private/x.jpg", false},
      {"/m/A_backups/cover.jpg", true},
  };
  for (const auto &[path, excluded] : cases)
    EXPECT_EQ(IsExcludedPicture(QString::fromUtf8(path), excludes), excluded) << path;
}

TEST(PictureMatchingTest, TreeWalkInNameOrderWithoutLinks)
{
  const QString root = MakeTempDir(u"match-walk"_s);
  const auto touch = [&](const QString &ARelative) {
    const QString path = root + u'/' + ARelative;
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  };
  for (const char *file : {"A/front.jpg", "A/back.jpg", "A/notes.txt", "A/x_back.jpg", "A/scans/s.JPEG",
                           "B/ABBA.JPG", "B/abba.jpg.jpg", "top.gif"})
    touch(QString::fromUtf8(file));
  ASSERT_TRUE(QFile::link(root + u"/A"_s, root + u"/C-link"_s));
  ASSERT_TRUE(QFile::link(root + u"/top.gif"_s, root + u"/z-link.png"_s));
  const QStringList found = CollectPictureFiles(root, {u"_back"_s});
  QStringList expected;
  for (const char *file : {"top.gif", "A/back.jpg", "A/front.jpg", "A/scans/s.JPEG", "B/ABBA.JPG", "B/abba.jpg.jpg"})
    expected << root + u'/' + QString::fromUtf8(file);
  EXPECT_EQ(found, expected);
  // A walk stopped at once finds nothing more.
  EXPECT_TRUE(CollectPictureFiles(root, {}, [] { return true; }).isEmpty());
}

TEST(PictureMatchingTest, ArtistsByTheirPicturesBaseNames)
{
  EXPECT_EQ(ArtistPictureBaseName(u"/p/ABBA.JPG"_s), u"ABBA"_s);
  EXPECT_EQ(ArtistPictureBaseName(u"/p/abba.jpg.jpg"_s), u"abba"_s);
  EXPECT_EQ(ArtistPictureBaseName(u"/p/Mr.Big.JPG.jpg"_s), u"Mr.Big.JPG"_s);
  EXPECT_TRUE(SameArtistName(u"Abba"_s, u"aBBA"_s));
  // Only A to Z fold.
  EXPECT_FALSE(SameArtistName(u"Björk"_s, u"BJÖRK"_s));
  EXPECT_TRUE(SameArtistName(u"Björk"_s, u"BJöRK"_s));
  const std::vector<QString> matched =
      MatchArtistPictures({u"/p/ABBA.JPG"_s, u"/p/BJÖRK.jpg"_s, u"/p/abba.jpg.jpg"_s, u"/p/Queen.png"_s},
                          {u"Abba"_s, u"Björk"_s, u"Nobody"_s});
  EXPECT_EQ(matched, (std::vector<QString>{u"/p/abba.jpg.jpg"_s, QString(), QString()}));
}

class PictureMatchingDatabaseTest : public TCollectionEngineTest
{
protected:
  void SetUp() override
  {
    TCollectionEngineTest::SetUp();
    if (IsSkipped())
      return;
    // 1: its own folder with back and front; 2 and 3 share a folder and its one picture; 4 and 5 share a folder
    // without pictures between a parent and a subfolder picture; 6 has no tracks.
    FCon->Execute(u"INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist) VALUES (1, 'Arrival', 'ABBA'), "
                  u"(2, 'Shared One', 'S'), (3, 'Shared Two', 'S'), (4, 'Deep', 'D'), (5, 'Twin', 'D'), "
                  u"(6, 'Empty', 'E')"_s);
    const std::pair<int, const char *> tracks[] = {
        {1, "/m/ABBA/Arrival/"}, {1, "/m/ABBA/Arrival/"}, {2, "/m/Shared/"}, {3, "/m/Shared/"},
        {4, "/m/X/Deep/"},       {5, "/m/X/Deep/"}};
    for (const auto &[album, path] : tracks)
      FCon->Execute(u"INSERT INTO tblDetail (Album_ID, path, filename) VALUES (?, ?, 't.mp3')"_s,
                    {album, QString::fromUtf8(path)});
  }

  const QStringList Pictures{u"/m/ABBA/Arrival/back.jpg"_s, u"/m/ABBA/Arrival/front.jpg"_s,
                             u"/m/Shared/one.jpg"_s,        u"/m/X/parent.jpg"_s,
                             u"/m/X/Deep/scans/sub.jpg"_s};
  const std::vector<int> Albums{1, 2, 3, 4, 5, 6};
};

TEST_P(PictureMatchingDatabaseTest, BothPassesOverTheAlbumsTrackFolders)
{
  std::vector<int> positions;
  const std::vector<QString> matches =
      MatchAlbumPictures(*FCon, Pictures, Albums, [&](int APosition) { positions.push_back(APosition); });
  EXPECT_EQ(matches, (std::vector<QString>{u"/m/ABBA/Arrival/front.jpg"_s, u"/m/Shared/one.jpg"_s,
                                           u"/m/Shared/one.jpg"_s, u"/m/X/Deep/scans/sub.jpg"_s, QString(),
                                           QString()}));
  // Every album in each pass, the position halved: 0 to the number of albums.
  ASSERT_EQ(positions.size(), 2 * Albums.size());
  EXPECT_EQ(positions.front(), 0);
  EXPECT_EQ(positions.back(), int(Albums.size()));
  EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
}

TEST_P(PictureMatchingDatabaseTest, CancelledRunKeepsWhatItFound)
{
  int checks = 0;
  const std::vector<QString> matches =
      MatchAlbumPictures(*FCon, Pictures, Albums, {}, [&] { return ++checks > 2; });
  EXPECT_EQ(matches, (std::vector<QString>{u"/m/ABBA/Arrival/front.jpg"_s, u"/m/Shared/one.jpg"_s, QString(),
                                           QString(), QString(), QString()}));
}

// More albums than one statement reads: each still gets its own folder's picture, in the order asked.
TEST_P(PictureMatchingDatabaseTest, ManyAlbumsEachWithItsOwnFolder)
{
  constexpr int kFirst = 100, kCount = 1234;
  std::vector<int> albums;
  QStringList pictures;
  for (int start = 0; start < kCount; start += 200) {
    QStringList albumRows, trackRows;
    for (int id = kFirst + start; id < kFirst + std::min(kCount, start + 200); ++id) {
      albumRows << u"(%1, 'Album %1', 'Artist')"_s.arg(id);
      trackRows << u"(%1, '/many/%1/', 't.mp3')"_s.arg(id);
      pictures << u"/many/%1/cover.jpg"_s.arg(id);
      albums.push_back(id);
    }
    FCon->Execute(u"INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist) VALUES "_s + albumRows.join(u", "_s));
    FCon->Execute(u"INSERT INTO tblDetail (Album_ID, path, filename) VALUES "_s + trackRows.join(u", "_s));
  }
  // Asked in another order than stored, with an album without tracks among them.
  std::reverse(albums.begin(), albums.end());
  albums.insert(albums.begin() + 700, 6);
  const std::vector<QString> matches = MatchAlbumPictures(*FCon, pictures, albums);
  ASSERT_EQ(matches.size(), albums.size());
  for (size_t i = 0; i < albums.size(); ++i)
    EXPECT_EQ(matches[i], albums[i] == 6 ? QString() : u"/many/%1/cover.jpg"_s.arg(albums[i])) << albums[i];
}

INSTANTIATE_TEST_SUITE_P(Sqlite, PictureMatchingDatabaseTest, ::testing::Values(TTestEngine::Sqlite), EngineName);
INSTANTIATE_TEST_SUITE_P(MariaDb, PictureMatchingDatabaseTest, ::testing::Values(TTestEngine::MariaDb), EngineName);

} // namespace
} // namespace tavrin::test
