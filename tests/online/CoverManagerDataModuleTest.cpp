// A view's own album thumbnails over a file database: one background load at a time (the second lookup dropped
// until the first has come), the callback after each load but not after a forced read, the removal that empties a
// cache of one, the cache never smaller than the desktop's cells, an album without picture, and every picture
// decoded off the main thread. The stored JPEGs are made by ImageMagick.

#include "online/pictures/CoverManagerDataModule.h"

#include "common/TestSupport.h"
#include "online/FileCollection.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTest>

namespace tavrin::test {
namespace {

using namespace Qt::StringLiterals;

class CoverManagerDataModuleTest : public ::testing::Test
{
protected:
  QString Dir = MakeTempDir(u"covers"_s);
  std::unique_ptr<TAdoConnection> Con;

  void SetUp() override
  {
    if (!HaveProgram(u"convert"_s))
      GTEST_SKIP() << "ImageMagick's convert is not installed";
    Con = OpenFileCollection(Dir);
    Con->Execute(u"INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist) VALUES (1, 'One', 'A'), (2, 'Two', 'B'), "
                 u"(3, 'Three', 'C')"_s);
    Store(1, u"#c02020"_s, u"600x300"_s);
    Store(2, u"#20c020"_s, u"200x200"_s);
  }
  void TearDown() override { TDatabaseCommandHelper::SetMainConnection(nullptr); }
  // The album's stored picture, a JPEG of the colour and size made by ImageMagick.
  void Store(int AAlbumID, const QString &AColour, const QString &ASize)
  {
    const QString file = Dir + u"/stored%1.jpg"_s.arg(AAlbumID);
    ASSERT_EQ(RunProgram(u"convert"_s, {u"-size"_s, ASize, u"xc:"_s + AColour, file}), 0);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    Con->Execute(u"UPDATE tblAlbums SET AlbumPicture = ? WHERE Album_ID = ?"_s, {f.readAll(), AAlbumID});
  }
};

bool ColourNear(QRgb AColour, QRgb AExpected)
{
  return std::abs(qRed(AColour) - qRed(AExpected)) < 16 && std::abs(qGreen(AColour) - qGreen(AExpected)) < 16 &&
         std::abs(qBlue(AColour) - qBlue(AExpected)) < 16;
}

TEST_F(CoverManagerDataModuleTest, OneLoadAtATimeForcedReadAndRemoval)
{
  const int decodesBefore = TThumbnailLoader::MainThreadDecodes();
  TCoverManagerDataModule thumbnails;
  int called = 0;
  thumbnails.SetImageCachedCallback([&called](TCoverManagerDataModule &) { ++called; });
  ASSERT_EQ(thumbnails.Box(), 128);

  // Two uncached albums: the first lookup starts the load, the second is dropped while it runs.
  EXPECT_EQ(thumbnails.GetVisibleImageItemByIDCacheData(1), nullptr);
  EXPECT_EQ(thumbnails.GetVisibleImageItemByIDCacheData(2), nullptr);
  EXPECT_EQ(thumbnails.ActiveID(), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return called == 1; }, 10000));
  EXPECT_FALSE(thumbnails.Loading());
  const TTavrinImageCacheItem *one = thumbnails.GetVisibleImageItemByID(1, false);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->Image.size(), QSize(128, 64)) << "fitted, the aspect kept";
  EXPECT_TRUE(ColourNear(one->Image.pixel(64, 32), 0xc02020));
  EXPECT_EQ(thumbnails.GetVisibleImageItemByID(2, false), nullptr) << "not asked again without the cache";
  // Asked again, the second one comes; it is smaller than the box and stays so.
  EXPECT_EQ(thumbnails.GetVisibleImageItemByIDCacheData(2), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return called == 2; }, 10000));
  ASSERT_NE(thumbnails.GetVisibleImageItemByID(2, false), nullptr);
  EXPECT_EQ(thumbnails.GetVisibleImageItemByID(2, false)->Image.size(), QSize(128, 128).boundedTo(QSize(200, 200)));

  // An album without picture: the load ends, the callback comes, an empty item is kept.
  EXPECT_EQ(thumbnails.GetVisibleImageItemByIDCacheData(3), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return called == 3; }, 10000));
  ASSERT_NE(thumbnails.GetVisibleImageItemByID(3, false), nullptr);
  EXPECT_TRUE(thumbnails.GetVisibleImageItemByID(3, false)->IsEmpty());

  // A new stored picture read at once, without the callback.
  Store(1, u"#2020c0"_s, u"300x300"_s);
  thumbnails.ForceCacheItem(1);
  EXPECT_EQ(called, 3);
  ASSERT_NE(thumbnails.GetVisibleImageItemByID(1, false), nullptr);
  EXPECT_TRUE(ColourNear(thumbnails.GetVisibleImageItemByID(1, false)->Image.pixel(64, 64), 0x2020c0));

  // Removing an album while the cache holds one other thumbnail empties the cache.
  thumbnails.RefreshData();
  thumbnails.ForceCacheItem(2);
  ASSERT_EQ(thumbnails.Cache().Count(), 1);
  thumbnails.RemoveItemFromCache(1);
  EXPECT_EQ(thumbnails.Cache().Count(), 0);
  EXPECT_EQ(TThumbnailLoader::MainThreadDecodes(), decodesBefore) << "every picture decoded off the main thread";
}

TEST_F(CoverManagerDataModuleTest, CacheNeverSmallerThanTheDesktopsCells)
{
  TCoverManagerDataModule thumbnails;
  const int minimum = TCoverManagerDataModule::ScreenMinimum();
  ASSERT_GT(minimum, 1);
  const std::pair<int, int> sizes[] = {{1, minimum}, {minimum - 1, minimum}, {minimum + 50, minimum + 50}};
  for (const auto &[asked, kept] : sizes) {
    thumbnails.SetCacheSize(asked);
    EXPECT_EQ(thumbnails.CacheSize(), kept) << asked;
  }
}

} // namespace
} // namespace tavrin::test
