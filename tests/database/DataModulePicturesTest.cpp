// Album and artist pictures of the main data module on both engines: temporary picture files, the square hint
// bitmap (checked by file(1)), and the pictures of what plays, through a stand-in of the player's record.

#include "DataModuleFixture.h"
#include "foundation/UserFolders.h"

#include "core/pictures/PictureScaler.h"
#include "core/global/Z9Global.h"
#include "database/NowPlayingRecord.h"

#include <QBuffer>
#include <QDir>
#include <QImage>

namespace tavrin::test {
namespace {

// Its plain fields can be changed between calls: the test and the module hold the same object, so
// the next call sees the new values. An ID of -1 stands for something playing that is not in the
// database.
struct TPictureNowPlaying : INowPlayingRecord
{
  int ID = -1;
  QString File, SubtrackArtist;
  int DatabaseID() const override { return ID; }
  QString Genre() const override { return QString(); }
  QString ActiveFile() const override { return File; }
  QString CurrentSubtrackArtist() const override { return SubtrackArtist; }
};

QByteArray Encoded(const QImage &AImage, const char *AFormat)
{
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // The format is named because a buffer has no file extension to derive it from. The bytes land
  // directly in the array behind the buffer.
  AImage.save(&buffer, AFormat);
  return bytes;
}

QImage Filled(int AWidth, int AHeight, QColor AColour)
{
  QImage image(AWidth, AHeight, QImage::Format_RGB888);
  // A new QImage has undefined pixels, so it must be filled before use.
  image.fill(AColour);
  return image;
}

class DataModulePicturesTest : public DataModuleOnVolumeTest
{
protected:
  void SetUp() override
  {
    DataModuleOnVolumeTest::SetUp();
    // A skip or fatal failure in the base SetUp only leaves that function, so it has to be asked
    // for here. Otherwise this would go on without a usable fixture.
    if (IsSkipped() || HasFatalFailure())
      return;
    FFolder = MakeTempDir(QStringLiteral("pictures"));
  }
  void TearDown() override
  {
    // The record is registered outside the fixture and would outlive the test. PicturesOfWhatPlays
    // starts by expecting that none is set.
    SetNowPlayingRecord(nullptr);
    DataModuleOnVolumeTest::TearDown();
  }
  int AddAlbum(const QVariant &APicture, const QString &APicturePath)
  {
    // All albums share one name, so the id has to come from LastInsertId straight after the
    // insert. An invalid QVariant as picture is stored as NULL.
    Con().Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName, AlbumPicture, AlbumPicturePath) VALUES ('a', ?, ?)"),
                  {APicture, APicturePath});
    return int(Con().LastInsertId());
  }
  int AddTrackOf(int AAlbum, const QString &AName)
  {
    return AddTrack(FVolume, QStringLiteral("/m"), AName, 0, AAlbum);
  }
  // Returns what file(1) says about the bitmap and, if asked, the decoded picture. Each call
  // overwrites the same file, so the answer belongs to the latest call only.
  QString Hint(int ADetailID, int ASize, QImage *AImage = nullptr)
  {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    FDm->GetAlbumPictureForHintEx(ADetailID, buffer, ASize);
    const QString file = FFolder + QStringLiteral("/hint.bmp");
    WriteAll(file, bytes);
    // The format is given explicitly, so bytes of another kind give a null image instead of being
    // recognised by their content.
    if (AImage)
      *AImage = QImage::fromData(bytes, "BMP");
    QByteArray out;
    RunProgram(QStringLiteral("file"), {QStringLiteral("-b"), file}, &out);
    return QString::fromUtf8(out).trimmed();
  }
  QString FFolder;
};

TEST_P(DataModulePicturesTest, TemporaryAlbumPictureFiles)
{
  const QByteArray jpeg = Encoded(Filled(8, 8, Qt::red), "JPEG");
  const int withPicture = AddAlbum(jpeg, "/covers/a.jpg");
  const int without = AddAlbum(QVariant(), "/covers/none.jpg");
  AddTrackOf(withPicture, "1.mp3");
  AddTrackOf(without, "2.mp3");

  QString original;
  EXPECT_EQ(FDm->GetMIBAlbumPicture("/m/unknown.mp3", original, QString()), QString());
  // The two results are independent: without picture bytes there is no temporary file, but the
  // stored path is still handed out through the second argument.
  EXPECT_EQ(FDm->GetMIBAlbumPicture("/m/2.mp3", original, QString()), QString());
  EXPECT_EQ(original, "/covers/none.jpg");

  // Two calls, two files; a prefix that climbs stays a plain name in the temporary folder.
  const QString first = FDm->GetMIBAlbumPicture("/m/1.mp3", original, "mib_");
  const QString second = FDm->GetMIBAlbumPicture("/m/1.mp3", original, "../../x/");
  EXPECT_EQ(original, "/covers/a.jpg");
  EXPECT_NE(first, second);
  for (const QString &file : {first, second}) {
    SCOPED_TRACE(file.toStdString());
    EXPECT_EQ(QFileInfo(file).absolutePath(), QDir(TempFolder()).absolutePath());
    EXPECT_TRUE(file.endsWith(".jpg"));
    EXPECT_EQ(ReadAll(file), jpeg);
    // The module leaves these files to its caller, so the test has to remove each one itself.
    QFile::remove(file);
  }
  // The file is already deleted, only its name is looked at: the prefix comes first, then a part
  // starting with a brace that differs from call to call.
  EXPECT_TRUE(QFileInfo(first).fileName().startsWith("mib_{"));

  // Here the id is the album's, not a track's.
  EXPECT_EQ(FDm->GetMIBAlbumPictureByID(without, original, QString()), QString());
  EXPECT_EQ(original, "/covers/none.jpg");
  const QString byId = FDm->GetMIBAlbumPictureByID(withPicture, original, QString());
  EXPECT_EQ(ReadAll(byId), jpeg);
  QFile::remove(byId);
  EXPECT_EQ(FDm->GetMIBAlbumPictureByID(9999, original, QString()), QString());
}

TEST_P(DataModulePicturesTest, OriginalPictureOfAFileIsItsAlbumsStoredPath)
{
  const QByteArray jpeg = Encoded(Filled(8, 8, Qt::blue), "JPEG");
  const QString odd = QStringLiteral("it's [1] 50% _x\\.mp3");
  // The method answers the stored path only. Bytes in the row do not count, which is why a picture
  // held only there gives an empty string.
  struct TCase
  {
    const char *Name;
    bool Album;
    QVariant Picture;      // the album's picture bytes
    QVariant PicturePath;  // the album's stored picture file
    QString Stored;        // the track's file name in /m
    QString Asked;         // the file asked for
    QString Expected;
  };
  const std::vector<TCase> cases = {
      {"a picture file beside the music", true, QVariant(), "/m/folder.jpg", "a.mp3", "/m/a.mp3", "/m/folder.jpg"},
      {"a picture file and its bytes in the row", true, jpeg, "/covers/b.jpg", "b.mp3", "/m/b.mp3", "/covers/b.jpg"},
      {"a picture only in the row, as from the tags", true, jpeg, QVariant(), "c.mp3", "/m/c.mp3", QString()},
      {"an album without any picture", true, QVariant(), QVariant(), "d.mp3", "/m/d.mp3", QString()},
      {"a track without an album", false, QVariant(), QVariant(), "e.mp3", "/m/e.mp3", QString()},
      {"a file not in the collection", true, QVariant(), "/m/f.jpg", "f.mp3", "/m/missing.mp3", QString()},
      {"a name with quote, brackets, percent, underscore and backslash", true, QVariant(), "/m/odd.jpg", odd,
       "/m/" + odd, "/m/odd.jpg"},
      {"the same name in a folder of another case", true, QVariant(), "/m/g.jpg", "g.mp3", "/M/g.mp3", QString()},
      {"the same name in a sibling folder", true, QVariant(), "/m/h.jpg", "h.mp3", "/m2/h.mp3", QString()},
      // Handed on as stored: the callers take only an absolute name of a file that is there.
      {"a stored path that is not absolute", true, QVariant(), "C:\\Music\\cover.jpg", "i.mp3", "/m/i.mp3",
       "C:\\Music\\cover.jpg"},
  };
  // Rows pile up from case to case, and distinct file names keep them apart. The case with /M
  // matters most on MariaDB, whose usual collations ignore case.
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    QVariant album;
    if (c.Album) {
      // Not done through AddAlbum, which takes the path as a QString, while some cases need a NULL
      // path.
      Con().Execute("INSERT INTO tblAlbums (AlbumName, AlbumPicture, AlbumPicturePath) VALUES ('a', ?, ?)",
                    {c.Picture, c.PicturePath});
      album = int(Con().LastInsertId());
    }
    // For the case without an album the variant is still invalid, so the track is added with no
    // album id.
    AddTrack(FVolume, "/m", c.Stored, 0, album);
    EXPECT_EQ(FDm->GetOriginalPictureForFile(c.Asked), c.Expected);
    // Asked again with the connection passed in, which must give the same answer as the module's
    // own choice.
    EXPECT_EQ(FDm->GetOriginalPictureForFile(c.Asked, &Con()), c.Expected);
  }
}

TEST_P(DataModulePicturesTest, HintBitmapIsSquareAndFallsBackToTheEmptyAlbum)
{
  // The checks compare the output of file(1), so without that program they could only fail.
  if (!HaveProgram(QStringLiteral("file")))
    GTEST_SKIP() << "file is missing";
  const int wide = AddTrackOf(AddAlbum(Encoded(Filled(200, 100, Qt::red), "JPEG"), QString()), "wide.mp3");
  const int png = AddTrackOf(AddAlbum(Encoded(Filled(64, 64, Qt::blue), "PNG"), QString()), "png.mp3");
  const int none = AddTrackOf(AddAlbum(QVariant(), QString()), "none.mp3");
  struct TCase
  {
    const char *Name;
    int DetailID, Size;
  };
  const TCase cases[] = {{"a wide JPEG", wide, 64}, {"PNG bytes", png, 48}, {"no picture", none, 100},
                         {"no track", 12345, 32}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    QImage image;
    const QString kind = Hint(c.DetailID, c.Size, &image);
    EXPECT_TRUE(kind.startsWith("PC bitmap")) << kind.toStdString();
    // arg() replaces both markers at once, so size 64 looks for "64 x 64 x 24", the last number
    // being bits per pixel.
    EXPECT_TRUE(kind.contains(QStringLiteral("%1 x %1 x 24").arg(c.Size))) << kind.toStdString();
    // Stops the test here, because the pixel checks make sense only on an image of the right size.
    ASSERT_EQ(image.size(), QSize(c.Size, c.Size));
    if (c.DetailID != wide) {
      // Anything but a JPEG is the empty-album picture.
      EXPECT_EQ(image.convertToFormat(QImage::Format_RGB888), TTavrinDataModule::EmptyAlbumPicture(c.Size));
    }
  }
  // The wide picture keeps its proportions: red across the middle, the window colour above and below.
  QImage image;
  // 200 x 100 fitted into 64 x 64 gives 64 x 32, so the red band covers about rows 16 to 47. Rows
  // 2 and 61 lie well outside it and row 32 inside. The red is checked with limits, as JPEG does
  // not keep colours exactly.
  Hint(wide, 64, &image);
  EXPECT_EQ(image.pixelColor(0, 2), WindowBackgroundColour());
  EXPECT_EQ(image.pixelColor(0, 61), WindowBackgroundColour());
  const QColor middle = image.pixelColor(32, 32);
  EXPECT_GT(middle.red(), 200);
  EXPECT_LT(middle.green(), 60);
}

TEST_P(DataModulePicturesTest, PicturesOfWhatPlays)
{
  const QString noAlbum = QDir(Glo() ? Glo()->GetMiBSkinsTemplatePath() : QString()).filePath("Default/images/no-album.png");
  const QString noArtist = QDir(Glo() ? Glo()->GetMiBSkinsTemplatePath() : QString()).filePath("Default/images/no-artist.png");
  const QByteArray jpeg = Encoded(Filled(8, 8, Qt::green), "JPEG");
  const QString cover = FFolder + "/cover.jpg";
  // Not a real picture: a stored path is answered because the file is there, without its content
  // being decoded.
  WriteAll(cover, "cover");
  const int stored = AddTrackOf(AddAlbum(QVariant(), cover), "stored.mp3");
  const int windows = AddTrackOf(AddAlbum(jpeg, "C:\\Music\\cover.jpg"), "windows.mp3");
  // Neither a usable path nor bytes, so only the placeholder picture is left for it.
  const int bare = AddTrackOf(AddAlbum(QVariant(), "C:\\Music\\none.jpg"), "bare.mp3");

  // Nothing registered, or nothing from the database playing.
  EXPECT_EQ(FDm->GetNowPlayingPicture(), noAlbum);
  // The two differ when nothing from the database plays: the album side gives its placeholder, the
  // artist side an empty string. The no-artist picture appears only once a track is known.
  EXPECT_EQ(FDm->GetActiveArtistPicture(), QString());
  auto playing = std::make_shared<TPictureNowPlaying>();
  SetNowPlayingRecord(playing);
  EXPECT_EQ(FDm->GetNowPlayingPicture(), noAlbum);
  EXPECT_EQ(FDm->GetActiveArtistPicture(), QString());

  // ID and file together describe the playing track, so they are changed as a pair for the album
  // pictures.
  playing->ID = stored;
  playing->File = "/m/stored.mp3";
  EXPECT_EQ(FDm->GetNowPlayingPicture(), cover);
  // An old Windows path names no file: the stored bytes go to a temporary file instead.
  playing->ID = windows;
  playing->File = "/m/windows.mp3";
  const QString extracted = FDm->GetNowPlayingPicture();
  EXPECT_NE(extracted, noAlbum);
  EXPECT_EQ(ReadAll(extracted), jpeg);
  QFile::remove(extracted);
  playing->ID = bare;
  playing->File = "/m/bare.mp3";
  EXPECT_EQ(FDm->GetNowPlayingPicture(), noAlbum);

  // Artists: a missing picture file gets the stored bytes; a relative one is never written to.
  const QString artistFile = FFolder + "/artist.jpg";
  // Solo has bytes and an absolute path with no file yet, Old has bytes and a path that is not
  // absolute here, Guest has an absolute path but no bytes.
  Con().Execute("INSERT INTO tblArtists (ArtistName, ArtistPicture, ArtistPicturePath) VALUES "
                "('Solo', ?, ?), ('Old', ?, ?), ('Guest', ?, ?)",
                {jpeg, artistFile, jpeg, "C:\\pics\\old.jpg", QVariant(), FFolder + "/guest.jpg"});
  const auto artistId = [&](const char *AName) {
    return Con().Scalar("SELECT artist_id FROM tblArtists WHERE ArtistName = ?", {AName}).toInt();
  };
  // Looks the artist up by name, so the artists must have been inserted before.
  const auto link = [&](int ADetail, const char *AName) {
    Con().Execute("INSERT INTO tblArtist_x_Detail (Detail_ID, Artist_ID, artist, OrderNumber) VALUES (?, ?, ?, 1)",
                  {ADetail, artistId(AName), AName});
  };
  link(stored, "Solo");
  link(windows, "Old");
  // Only the ID changes from here on while File still names bare.mp3, so the artist has to be
  // found through the ID.
  playing->ID = stored;
  EXPECT_EQ(FDm->GetActiveArtistPicture(), artistFile);
  // The call has a side effect: it wrote the stored bytes to the path in the row and then answered
  // that path.
  EXPECT_EQ(ReadAll(artistFile), jpeg);
  playing->ID = windows;
  EXPECT_EQ(FDm->GetActiveArtistPicture(), noArtist);
  EXPECT_FALSE(QFileInfo::exists("C:\\pics\\old.jpg"));
  // A playing subtrack names its own artist, who has no stored picture.
  playing->ID = stored;
  // Solo's file exists by now, so getting the placeholder shows that the subtrack's artist takes
  // precedence over the one linked to the track.
  playing->SubtrackArtist = "guest";
  EXPECT_EQ(FDm->GetActiveArtistPicture(), noArtist);
  EXPECT_FALSE(QFileInfo::exists(FFolder + "/guest.jpg"));
}

INSTANTIATE_TEST_SUITE_P(Engines, DataModulePicturesTest, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
} // namespace tavrin::test
