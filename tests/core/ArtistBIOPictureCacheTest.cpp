/*
 * Fills a cache of artist biographies and pictures, then drains it into a recording writer that
 * stands in for the database. The cases pin which text and picture win for an artist, that an
 * apply empties the cache only when it succeeds, and that adding and applying may overlap on
 * different threads.
 */
#include "core/pictures/ArtistBIOPictureCache.h"

#include <gtest/gtest.h>

#include <QMap>

#include <atomic>
#include <thread>

using namespace tavrin;

namespace {

// Keeps the last value per artist and counts calls apart from that, since a map alone would hide a
// second write of the same artist. The connection argument is ignored, so the tests can pass
// nullptr.
struct TRecordingWriter : IArtistBIOPictureWriter
{
  QMap<QString, QString> Biographies, Pictures;
  int Calls = 0;
  bool Fail = false;
  void AddMIBArtistBiography(const QString &AArtist, const QString &ABiography, TAdoConnection *) override
  {
    ++Calls;
    // Thrown before the map is touched, so a failed write leaves a count but no biography.
    if (Fail)
      throw std::runtime_error("write failed");
    Biographies[AArtist] = ABiography;
  }
  void AddMIBArtistPicture(const QString &AArtist, const QString &AFilename, TAdoConnection *) override
  {
    ++Calls;
    Pictures[AArtist] = AFilename;
  }
};

TEST(ArtistBIOPictureCache, EachArtistKeepsItsFirstBiographyAndFirstPicture)
{
  TArtistBIOPictureCache cache;
  cache.AddItem(QStringLiteral("Abba"), QString(), QStringLiteral("Swedish"));
  cache.AddItem(QStringLiteral("Abba"), QString(), QString());
  // The picture is still free and is taken; the biography is already "Swedish", so "Later text" is
  // dropped.
  cache.AddItem(QStringLiteral("Abba"), QStringLiteral("/tmp/te_3.jpg"), QStringLiteral("Later text"));
  cache.AddItem(QStringLiteral("ABBA"), QStringLiteral("/tmp/te_4.jpg"), QString());  // another name: exact match
  ASSERT_EQ(cache.Count(), 2);
  const auto item = cache.FindItem(QStringLiteral("Abba"));
  ASSERT_TRUE(item);
  EXPECT_EQ(item->Biography(), QStringLiteral("Swedish"));
  EXPECT_EQ(item->PictureFile(), QStringLiteral("/tmp/te_3.jpg"));
  EXPECT_TRUE(item->HasBiography());
  EXPECT_TRUE(item->HasArtistPicture());
  EXPECT_FALSE(cache.FindItem(QStringLiteral("abba")));

  TRecordingWriter writer;
  cache.ApplyToDatabase(nullptr, writer);
  EXPECT_EQ(writer.Biographies, (QMap<QString, QString>{{QStringLiteral("Abba"), QStringLiteral("Swedish")}}));
  EXPECT_EQ(writer.Pictures.value(QStringLiteral("ABBA")), QStringLiteral("/tmp/te_4.jpg"));
  EXPECT_EQ(cache.Count(), 0);
  // The second apply finds an empty cache and must not reach the writer at all.
  writer.Calls = 0;
  cache.ApplyToDatabase(nullptr, writer);
  EXPECT_EQ(writer.Calls, 0);
}

TEST(ArtistBIOPictureCache, AFailedApplyKeepsEveryItemForTheNextOne)
{
  TArtistBIOPictureCache cache;
  cache.AddItem(QStringLiteral("A"), QString(), QStringLiteral("bio"));
  TRecordingWriter writer;
  writer.Fail = true;
  EXPECT_THROW(cache.ApplyToDatabase(nullptr, writer), std::runtime_error);
  EXPECT_EQ(cache.Count(), 1);
  writer.Fail = false;
  cache.ApplyToDatabase(nullptr, writer);
  EXPECT_EQ(writer.Biographies.value(QStringLiteral("A")), QStringLiteral("bio"));
}

// Writers of several threads add while another applies: every biography is written exactly once.
TEST(ArtistBIOPictureCache, ThreadsAddingWhileAnotherAppliesLoseNothing)
{
  TArtistBIOPictureCache cache;
  TRecordingWriter writer;
  std::atomic<bool> done{false};
  std::vector<std::thread> adders;
  for (int t = 0; t < 4; ++t)
    adders.emplace_back([&cache, t] {
      for (int i = 0; i < 500; ++i)
        cache.AddItem(QStringLiteral("Artist %1-%2").arg(t).arg(i), QString(), QStringLiteral("bio %1").arg(i));
    });
  std::thread applier([&] {
    while (!done)
      cache.ApplyToDatabase(nullptr, writer);
  });
  for (auto &a : adders)
    a.join();
  done = true;
  applier.join();
  // Picks up what was added after the applier's last pass. The writer has no lock, so this call
  // has to wait for the join above.
  cache.ApplyToDatabase(nullptr, writer);
  EXPECT_EQ(writer.Biographies.size(), 2000);
  // 4 threads times 500 artists; a higher count with 2000 map entries would mean a repeated write.
  EXPECT_EQ(writer.Calls, 2000);
}

} // namespace
