// The iPod's play data merged item by item over generated MP3 and FLAC files, the counters and ratings read
// back by mutagen, the plays collected for Last.fm, on SQLite and MariaDB.
#include "services/online/lastfm/IPodPlaySync.h"

#include "common/AudioFixtures.h"
#include "database/DataModuleFixture.h"
#include "services/online/lastfm/AudioScrobblerCache.h"
#include "tags/TagUpdateServices.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <atomic>
#include <thread>

namespace tavrin {
namespace {

using namespace test;

// What mutagen reads of the file: the ID3v2 play counter and popularimeter rating, or the Vorbis comments.
QJsonObject MutagenTags(const QString &AFile)
{
  QByteArray out;
  RunProgram(SystemPython(),
             {QStringLiteral("-c"),
              QStringLiteral("import json, sys, mutagen\n"
                             "f = mutagen.File(sys.argv[1])\n"
                             "r = {}\n"
                             "for k, v in (f.tags or {}).items():\n"
                             "    if k.startswith('PCNT'): r['PCNT'] = v.count\n"
                             "    elif k.startswith('POPM'): r['POPM'] = v.rating\n"
                             "    elif isinstance(v, list): r[k.upper()] = v[0]\n"
                             "print(json.dumps(r))\n"),
              AFile},
             &out);
  return QJsonDocument::fromJson(out).object();
}

// The detail updater of the worker's tag writes, forwarded to the one registered before; AOnWrite is told each
// write's number first, on the worker, so a test can hold the worker at one item.
class TGatedDetailUpdater final : public ITagDetailUpdater
{
public:
  TGatedDetailUpdater(std::unique_ptr<ITagDetailUpdater> AInner, std::function<void(int)> AOnWrite)
      : FInner(std::move(AInner)), FOnWrite(std::move(AOnWrite))
  {
  }
  void UpdateDetail(qint32 ADatabaseID, qint64 AFileSize, qint64 AFileTimeStamp, qint32 ATags) override
  {
    FOnWrite(FWrites++);
    if (FInner)
      FInner->UpdateDetail(ADatabaseID, AFileSize, AFileTimeStamp, ATags);
  }
  std::optional<qint32> GetDetailIDForFile(const QString &AFilename) override
  {
    return FInner ? FInner->GetDetailIDForFile(AFilename) : std::nullopt;
  }
  std::optional<qint32> GetPlaycounterForFileByID(qint32 ADetailID) override
  {
    return FInner ? FInner->GetPlaycounterForFileByID(ADetailID) : std::nullopt;
  }

private:
  std::unique_ptr<ITagDetailUpdater> FInner;
  std::function<void(int)> FOnWrite;
  int FWrites = 0;
};

class TGatedDetailUpdaterFactory final : public ITagDetailUpdaterFactory
{
public:
  TGatedDetailUpdaterFactory(std::shared_ptr<ITagDetailUpdaterFactory> AInner, std::function<void(int)> AOnWrite)
      : FInner(std::move(AInner)), FOnWrite(std::move(AOnWrite))
  {
  }
  std::unique_ptr<ITagDetailUpdater> Create() override
  {
    if (!FOnWrite)
      return FInner ? FInner->Create() : nullptr;
    return std::make_unique<TGatedDetailUpdater>(FInner ? FInner->Create() : nullptr, FOnWrite);
  }

private:
  std::shared_ptr<ITagDetailUpdaterFactory> FInner;
  std::function<void(int)> FOnWrite;
};

class IPodPlaySync : public DataModuleOnVolumeTest
{
protected:
  void SetUp() override
  {
    DataModuleOnVolumeTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    if (!HaveProgram(QStringLiteral("ffmpeg")))
      GTEST_SKIP() << "no ffmpeg";
    Music = MakeTempDir(QStringLiteral("ipod"));
  }
  // A library track over a generated file (none when ACodec is empty), known to the device with AStoredCount plays.
  TSyncIpodPCNTItem Item(const QString &AName, const QString &ACodec, int AStoredCount, int ADeviceCount,
                         int ARating, const QDateTime &APlayed)
  {
    const QString file = Music + QLatin1Char('/') + AName;
    if (!ACodec.isEmpty()) {
      EXPECT_EQ(RunTool(QStringLiteral("ffmpeg"),
                        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                         QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=0.5"),
                         QStringLiteral("-metadata"), QStringLiteral("title=") + AName, QStringLiteral("-c:a"), ACodec,
                         file}),
                QString());
    }
    const int id = AddTrack(FVolume, Music, AName, 0);
    Con().Execute(QStringLiteral("UPDATE tblDetail SET PlayCounter = 10 WHERE detail_id = ?"), {id});
    Con().Execute(QStringLiteral("INSERT INTO tblIpod (detail_id, ipod_serial, ipod_dbid, ipod_pcnt, ipod_lastplayed) "
                                 "VALUES (?, 'SER1', 7, ?, NULL)"),
                  {id, AStoredCount});
    TSyncIpodPCNTItem item;
    item.ID = id + 1000;
    item.KVXID = id;
    item.PlayCounter = ADeviceCount;
    item.Filename = file;
    item.Rating = uint8_t(ARating);
    item.LastPlayed = APlayed;
    item.Artist = QStringLiteral("Artist");
    item.Title = AName;
    item.Album = QStringLiteral("Album");
    item.Length = 200;
    return item;
  }
  int Counter(int AID)
  {
    return Con().Query(QStringLiteral("SELECT PlayCounter FROM tblDetail WHERE detail_id = ?"), {AID})->Field(0).toInt();
  }
  // Runs the worker to its end; the plays it handed back and the progress calls.
  QList<TLastFMIPodItem> Run(const QList<TSyncIpodPCNTItem> &AItems, bool ACollect, int APauseAt = -1,
                             int *ADone = nullptr)
  {
    QList<TLastFMIPodItem> plays;
    bool done = false;
    // A pause asked for at an item is taken while the worker writes that item's tags: the worker waits there
    // until the pause is set, so it cannot run past the item however the machine is loaded.
    std::atomic<bool> pauseSet = false;
    const std::shared_ptr<ITagDetailUpdaterFactory> before = TagUpdateServices::DetailUpdaterFactory();
    if (APauseAt >= 0)
      TagUpdateServices::SetDetailUpdaterFactory(std::make_unique<TGatedDetailUpdaterFactory>(
          before, [&pauseSet, APauseAt](int AWrite) {
            for (int waited = 0; AWrite == APauseAt && !pauseSet && waited < 20000; waited += 5)
              std::this_thread::sleep_for(std::chrono::milliseconds(5));
          }));
    std::unique_ptr<TSyncIpodWithLastFMThread> thread;
    thread = std::make_unique<TSyncIpodWithLastFMThread>(
        *FDm, Con().Params(), AItems, ACollect, QStringLiteral("SER1"),
        [&](int AIndex, int AMax, const QString &) {
          Progress << qMakePair(AIndex, AMax);
          if (AIndex == APauseAt) {
            thread->PauseThread();
            pauseSet = true;
          }
        },
        [&](const QList<TLastFMIPodItem> &APlays) {
          plays = APlays;
          done = true;
        });
    thread->start();
    if (APauseAt >= 0) {
      // Paused before some later item: then cancelled there.
      EXPECT_TRUE(QTest::qWaitFor([&] { return thread->Paused() || done; }, 20000));
      QTest::qWait(300);
      thread->TerminateThread();
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 60000));
    if (APauseAt >= 0)
      TagUpdateServices::SetDetailUpdaterFactory(std::make_unique<TGatedDetailUpdaterFactory>(before, nullptr));
    if (ADone)
      *ADone = thread->ItemsDone();
    return plays;
  }
  QString Music;
  QList<QPair<int, int>> Progress;
};

TEST_P(IPodPlaySync, CountersAndRatingsReachLibraryAndTagsAndNewerPlaysAreCollectedInOrder)
{
  const QDateTime march(QDate(2026, 3, 1), QTime(10, 0)), january(QDate(2026, 1, 5), QTime(21, 30)),
      february(QDate(2026, 2, 1), QTime(8, 0));
  const QList<TSyncIpodPCNTItem> items = {
      Item(QStringLiteral("a.mp3"), QStringLiteral("libmp3lame"), 2, 5, 80, march),
      Item(QStringLiteral("b.flac"), QStringLiteral("flac"), 1, 4, 60, january),
      Item(QStringLiteral("gone.mp3"), QString(), 0, 2, 40, february),
      Item(QStringLiteral("undated.mp3"), QStringLiteral("libmp3lame"), 0, 3, 20, QDateTime()),
  };
  if (HasFatalFailure())
    return;
  const QList<TLastFMIPodItem> plays = Run(items, true);
  // Sorted by the time of the play; the undated one is merged but not a play for Last.fm.
  QStringList order;
  for (const TLastFMIPodItem &p : plays)
    order << p.Title;
  EXPECT_EQ(order, (QStringList{"b.flac", "gone.mp3", "a.mp3"}));
  EXPECT_EQ(plays[0].LastPlayed, january);
  EXPECT_EQ(Progress, (QList<QPair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
  // 10 in the library, and the plays the device made since it was last seen.
  EXPECT_EQ(Counter(items[0].KVXID), 13);
  EXPECT_EQ(Counter(items[1].KVXID), 13);
  EXPECT_EQ(Counter(items[2].KVXID), 12);
  EXPECT_EQ(Counter(items[3].KVXID), 13);
  const QJsonObject mp3 = MutagenTags(items[0].Filename);
  EXPECT_EQ(mp3.value("PCNT").toInt(), 13) << QJsonDocument(mp3).toJson().constData();
  EXPECT_GT(mp3.value("POPM").toInt(), 0);
  // A FLAC file has no play-counter frame to set: the rating reaches its Vorbis comments.
  const QJsonObject flac = MutagenTags(items[1].Filename);
  EXPECT_TRUE(flac.contains("RATING")) << QJsonDocument(flac).toJson().constData();
  EXPECT_EQ(flac.value("TITLE").toString(), QStringLiteral("b.flac"));
  EXPECT_EQ(MutagenTags(items[3].Filename).value("PCNT").toInt(), 13);

  // Into the scrobble cache as the device view queues them, at their local times.
  TAudioScrobblerCache cache(Music + QStringLiteral("/ScrobblerCache.xml"));
  EXPECT_EQ(TSyncIpodWithLastFMThread::QueuePlays(cache, plays), 3);
  ASSERT_EQ(cache.Count(), 3);
  EXPECT_EQ(cache.GetItem(0)->Title(), QStringLiteral("b.flac"));
}

TEST_P(IPodPlaySync, CollectionOffQueuesNothingAndACancelKeepsWhatWasDone)
{
  QList<TSyncIpodPCNTItem> items;
  for (int i = 0; i < 10; ++i)
    items << Item(QStringLiteral("t%1.mp3").arg(i), QStringLiteral("libmp3lame"), 0, 1, 20,
                  QDateTime(QDate(2026, 4, 10 - i), QTime(12, 0)));
  if (HasFatalFailure())
    return;
  EXPECT_TRUE(Run(items.mid(0, 2), false).isEmpty());
  EXPECT_EQ(Counter(items[0].KVXID), 11);

  Progress.clear();
  int done = 0;
  const QList<TLastFMIPodItem> plays = Run(items.mid(2), true, 2, &done);
  EXPECT_GE(done, 3);
  EXPECT_LT(done, 8);
  // The items done are merged and their plays handed back, unsorted; the others are untouched.
  ASSERT_EQ(plays.size(), done);
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(Counter(items[2 + i].KVXID), i < done ? 11 : 10) << i;
  EXPECT_EQ(plays[0].Title, QStringLiteral("t2.mp3"));
}

INSTANTIATE_TEST_SUITE_P(Engines, IPodPlaySync, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
} // namespace tavrin
