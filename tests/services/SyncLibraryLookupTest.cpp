// What a synchronisation asks the library from its workers, on SQLite and MariaDB: each file's album (a file of
// another folder or outside the library gives -1, names compare exactly), an album's picture file and its stored
// thumbnail written out as the JPEG it is, all from a connection the worker thread opens itself.
#include "services/devices/sync/SyncLibraryLookups.h"

#include "common/TestSupport.h"
#include "database/CollectionTestDatabase.h"
#include "foundation/WorkerThread.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using namespace tavrin::test;

// Adds nothing to the base, which supplies the connection and the database. It gives these tests a
// suite name of their own for the instantiations at the end.
class SyncLibraryLookupTest : public TCollectionEngineTest
{
};

TEST_P(SyncLibraryLookupTest, AlbumsAndPicturesFromAWorkersOwnConnection)
{
  TAdoConnection &con = *FCon;
  con.Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName) VALUES ('Lib')"));
  // The highest id is that of the row just inserted, since ids grow and the test is the only
  // writer. The same way of reading it back serves the volume and the albums.
  con.Execute(QStringLiteral("INSERT INTO tblVolumes (Library_ID, VolumeName) VALUES (?, 'Vol')"),
              {con.Scalar(QStringLiteral("SELECT Max(Library_ID) FROM tblLibraries")).toInt()});
  const int volume = con.Scalar(QStringLiteral("SELECT Max(Volume_ID) FROM tblVolumes")).toInt();
  QImage red(8, 8, QImage::Format_RGB32);
  red.fill(Qt::red);
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(red.save(&buffer, "JPEG"));
  // The path names a PNG while the stored picture is a JPEG, so the two kinds of answer cannot be
  // mistaken for each other.
  con.Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName, AlbumPicturePath, AlbumPicture) VALUES ('One', "
                             "'/pics/one.png', ?)"),
              {jpeg});
  const int one = con.Scalar(QStringLiteral("SELECT Max(album_id) FROM tblAlbums")).toInt();
  con.Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName) VALUES ('Two')"));
  const int two = con.Scalar(QStringLiteral("SELECT Max(album_id) FROM tblAlbums")).toInt();
  const auto track = [&](const char *APath, const char *AName, int AAlbum) {
    con.Execute(QStringLiteral("INSERT INTO tblDetail (volume_id, path, filename, album_id) VALUES (?, ?, ?, ?)"),
                {volume, QString::fromUtf8(APath), QString::fromUtf8(AName), AAlbum});
  };
  track("/music/a", "1.mp3", one);
  track("/music/a", "2.mp3", one);
  // The underscore is a wildcard in LIKE: a pattern match on this folder would also accept
  // /music/aXb, which the cases expect to give -1.
  track("/music/a_b", "1.mp3", two);
  // A file directly under the root, whose folder is "/" and not an empty string.
  track("/", "root.mp3", two);

  struct TCase
  {
    const char *File;
    int Album;
  };
  // 1.MP3 must not find 1.mp3, although MariaDB's usual collations ignore case. The last case
  // repeats the first after other folders have been asked for, so an answer must not depend on the
  // folder looked up before.
  const TCase cases[] = {{"/music/a/1.mp3", one}, {"/music/a/2.mp3", one}, {"/music/a_b/1.mp3", two},
                         {"/music/a/1.MP3", -1},  {"/music/a/3.mp3", -1},  {"/music/aXb/1.mp3", -1},
                         {"/root.mp3", two},      {"/other/1.mp3", -1},    {"/music/a/1.mp3", one}};
  QList<int> albums;
  QString picture, thumbnail, noThumbnail;
  QByteArray written;
  TFunctionThread worker([&] {
    TSyncLibraryLookup lookup(FDb->Params());
    for (const TCase &c : cases)
      albums << lookup.AlbumIDOf(QString::fromUtf8(c.File));
    picture = lookup.PictureOf(one, false);
    thumbnail = lookup.PictureOf(one, true);
    noThumbnail = lookup.PictureOf(two, true);
    // Read while the lookup still exists, since its files are gone once this function returns.
    QFile file(thumbnail);
    if (file.open(QIODevice::ReadOnly))
      written = file.readAll();
  });
  worker.start();
  // The results are shared without a lock, so they are read only after the worker has ended.
  ASSERT_TRUE(worker.wait(30000));
  ASSERT_EQ(albums.size(), int(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(albums[int(i)], cases[i].Album) << cases[i].File;
  EXPECT_EQ(picture, QStringLiteral("/pics/one.png"));
  // Compared byte for byte: JPEG loses detail, so decoding and saving it again could change the
  // bytes.
  EXPECT_EQ(written, jpeg);
  QBuffer readBack(&written);
  // The buffer has no file name, so the format is recognised from the content alone.
  EXPECT_EQ(QImageReader(&readBack).format(), QByteArray("jpeg"));
  EXPECT_TRUE(thumbnail.endsWith(QStringLiteral(".jpg")));
  EXPECT_TRUE(noThumbnail.isEmpty());
  // The thumbnails' folder goes with the lookup.
  EXPECT_FALSE(QFile::exists(thumbnail));
}

TEST_P(SyncLibraryLookupTest, AnUnreadableDatabaseGivesNoAlbums)
{
  TAdoConnectParams broken = FDb->Params();
  // Both the database name and the file are changed, as the same test runs on a server and on a
  // file engine. CreateFile is off so that a missing file is not simply created.
  broken.Database += QStringLiteral("_missing");
  broken.File = MakeTempDir(QStringLiteral("no db")) + QStringLiteral("/none/collection.db");
  broken.CreateFile = false;
  TSyncLibraryLookup lookup(broken);
  EXPECT_EQ(lookup.AlbumIDOf(QStringLiteral("/music/a/1.mp3")), -1);
  // A second folder is asked for after the first failure, which must again give -1.
  EXPECT_EQ(lookup.AlbumIDOf(QStringLiteral("/music/b/1.mp3")), -1);
  EXPECT_TRUE(lookup.PictureOf(1, true).isEmpty());
}

// Runs every test of the suite once for each engine, with EngineName supplying the last part of
// the test's name.
INSTANTIATE_TEST_SUITE_P(Sqlite, SyncLibraryLookupTest, ::testing::Values(TTestEngine::Sqlite), EngineName);
INSTANTIATE_TEST_SUITE_P(MariaDb, SyncLibraryLookupTest, ::testing::Values(TTestEngine::MariaDb), EngineName);

} // namespace
} // namespace tavrin
