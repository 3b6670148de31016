// The album thumbnails kept for the views: the cache as a table of steps (capacity 2 with albums 1, 2, 3 and an
// empty 4; the same capacity set again empties it; the byte budget), and the loader decoding in its worker from
// the album picture cache, a missing JPEG queued, small pictures never enlarged, no decode in the main thread.

#include "core/pictures/AlbumPictureCacheManager.h"
#include "ui/pictures/TavrinImageCacheController.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QSignalSpy>
#include <QTest>

namespace tavrin::test {
namespace {

QImage Square(int ASize, QColor AColour = Qt::red)
{
  QImage image(ASize, ASize, QImage::Format_RGB32);
  image.fill(AColour);
  return image;
}

QByteArray Jpeg(int AWidth, int AHeight, QColor AColour)
{
  QImage image(AWidth, AHeight, QImage::Format_RGB32);
  image.fill(AColour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 95);
  return bytes;
}

TEST(ThumbnailCache, CapacityCountsPicturesAndDropsTheLeastRecentlyDrawn)
{
  TTavrinImageCacheController cache(2);
  cache.AddItem({1, 64, Square(8)});
  cache.AddItem({2, 64, Square(8)});
  ASSERT_NE(cache.FindItemByID(1, 64), nullptr);  // 1 drawn last: 2 is the oldest now
  cache.AddItem({3, 64, Square(8)});
  cache.AddItem({4, 64, QImage()});  // no picture: kept, not counted
  struct TRow
  {
    int ID;
    bool Present;
  };
  for (const TRow &row : {TRow{1, true}, TRow{2, false}, TRow{3, true}, TRow{4, true}})
    EXPECT_EQ(cache.ItemExists(row.ID, 64), row.Present) << row.ID;
  EXPECT_EQ(cache.PictureCount(), 2);
  EXPECT_EQ(cache.NumberOfEmptyItems(), 1);
  EXPECT_TRUE(cache.IsCacheFull());
  EXPECT_EQ(cache.Statistics(), QStringLiteral("Capacity: 2\rItems: 3\rEmpty Items: 1\rPicture Items: 2"));
  EXPECT_FALSE(cache.ItemExists(1, 96)) << "sizes are kept apart";

  cache.SetMaxCache(2);  // the same capacity still empties the cache
  EXPECT_EQ(cache.Count(), 0);
  EXPECT_EQ(cache.Bytes(), 0);

  // The byte budget: room for two 8 x 8 pictures of 256 bytes.
  cache.SetMaxCache(100);
  cache.SetBudget(2 * Square(8).sizeInBytes());
  for (int id = 1; id <= 5; ++id)
    cache.AddItem({id, 32, Square(8)});
  EXPECT_EQ(cache.PictureCount(), 2);
  EXPECT_TRUE(cache.ItemExists(4, 32) && cache.ItemExists(5, 32));
  EXPECT_LE(cache.Bytes(), cache.Budget());
  cache.DeleteItemByID(5);
  EXPECT_FALSE(cache.ItemExists(5, 32));
}

TEST(ThumbnailCache, LoaderDecodesInItsWorkerAndNeverEnlarges)
{
  TAlbumPictureCacheManager &pictures = TAlbumPictureCacheManager::GetInstance();
  pictures.ClearCache();
  pictures.AddItemFromStream(Jpeg(300, 200, Qt::red), 501);
  pictures.AddItemFromStream(Jpeg(40, 40, Qt::blue), 502);
  pictures.AddItemFromStream(QByteArray(), 503);  // an album without picture
  TThumbnailLoader loader;
  QSignalSpy arrived(&loader, &TThumbnailLoader::Arrived);
  const int before = TThumbnailLoader::MainThreadDecodes();
  for (int id : {501, 502, 503})
    EXPECT_EQ(loader.Thumbnail(id, 96), nullptr) << "nothing is decoded while painting";
  ASSERT_TRUE(QTest::qWaitFor([&] { return arrived.count() == 3; }, 20000));
  const QImage *large = loader.Thumbnail(501, 96);
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(large->size(), QSize(96, 64));
  EXPECT_GT(QColor(large->pixel(48, 32)).red(), 200);
  const QImage *small = loader.Thumbnail(502, 96);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->size(), QSize(40, 40)) << "a small picture is not enlarged";
  EXPECT_EQ(loader.Thumbnail(503, 96), nullptr);
  EXPECT_TRUE(loader.KnownEmpty(503, 96));
  EXPECT_EQ(TThumbnailLoader::MainThreadDecodes(), before);
  EXPECT_LE(loader.Cache().Bytes(), 96 * 64 * 4 + 40 * 40 * 4);
  pictures.ClearCache();
}

} // namespace
} // namespace tavrin::test
