// The pending tag jobs: queueing, replacing, the order, the hint text, the rating merged into a waiting apply
// job (its cache read back by mutagen), and the tag thread queueing while the main thread takes jobs out.
#include "services/tagwrite/PendingJobList.h"

#include "common/TestSupport.h"
#include "tags/QWJAudioFile.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// A missing title or rating is printed as null, which toString() and toInt() on the Qt side turn
// into an empty string and 0. A file without an ID3 tag makes mutagen raise, so the exit code is
// not 0.
const char *const kReadPendingCache = R"(
import json, sys
from mutagen.id3 import ID3
t = ID3(sys.argv[1])
popm = t.getall('POPM')
print(json.dumps({'title': str(t['TIT2'].text[0]) if 'TIT2' in t else None,
                  'rating': popm[0].rating if popm else None}))
)";

QJsonObject MutagenPendingCache(const QString &AFile)
{
  QByteArray out, err;
  const int rc = RunProgram(SystemPython(), {QStringLiteral("-c"), QString::fromLatin1(kReadPendingCache), AFile},
                            &out, &err, 60000);
  EXPECT_EQ(rc, 0) << err.toStdString();
  return QJsonDocument::fromJson(out).object();
}

// The tag contents travel in the cache file, so value and change type stay unset. Every job made
// here gets the same "g", yet jobs for different files remain separate.
void AddApply(TPendingJobList &AList, const QString &AFile, const QString &ACache = QString())
{
  AList.AddItem(pjtApplyTag, AFile, ACache, QString(), QString(), QVariant(-1), tctUndefined, QStringLiteral("g"),
                false, 7);
}

void AddValue(TPendingJobList &AList, const QString &AFile, TTagChangeType AType, const QVariant &AValue)
{
  AList.AddItem(pjtUpdateValue, AFile, QString(), QString(), QString(), AValue, AType, QString(), false, -1);
}

} // namespace

TEST(PendingJobList, EmptyListPopsNothingAndHasNoFirst)
{
  TPendingJobList list;
  // Pop(), First() and TakeFirst() accept an empty list, so a consumer may poll without checking
  // Count() first; GetItem() instead throws for an index out of range.
  list.Pop();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(list.First().has_value());
  EXPECT_FALSE(list.TakeFirst().has_value());
  EXPECT_EQ(list.GetHintText(), QStringLiteral("No pending jobs"));
  EXPECT_THROW(list.GetItem(0), EListError);
}

TEST(PendingJobList, SecondValueForTheSameFieldReplacesTheFirst)
{
  TPendingJobList list;
  AddValue(list, QStringLiteral("/m/a.mp3"), tctGenre, QStringLiteral("Rock"));
  AddValue(list, QStringLiteral("/m/b.mp3"), tctGenre, QStringLiteral("Jazz"));
  // Read now, because after the replacement index 0 is the job of the other file.
  const double before = list.GetItem(0).Timepoint;
  AddValue(list, QStringLiteral("/m/a.mp3"), tctGenre, QStringLiteral("Pop"));
  ASSERT_EQ(list.Count(), 2);
  // The replaced job moves behind the older job of its type.
  EXPECT_EQ(list.GetItem(0).Filename, QStringLiteral("/m/b.mp3"));
  const TPendingJobItem replaced = list.GetItem(1);
  EXPECT_EQ(replaced.Filename, QStringLiteral("/m/a.mp3"));
  EXPECT_EQ(replaced.Value.toString(), QStringLiteral("Pop"));
  // Equal times are allowed, as both jobs may be queued within one clock tick.
  EXPECT_GE(replaced.Timepoint, before);
  // Another field of the same file is a job of its own.
  AddValue(list, QStringLiteral("/m/a.mp3"), tctMood, QStringLiteral("calm"));
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.IndexOfJob(pjtUpdateValue, QStringLiteral("/m/a.mp3"), tctMood), 2);
  EXPECT_EQ(list.IndexOfJob(pjtApplyTag, QStringLiteral("/m/a.mp3"), tctMood), -1);
}

TEST(PendingJobList, ApplyJobsComeFirstThenValuesThenPlayCounters)
{
  TPendingJobList list;
  // Queued in the reverse of the expected order, so a list that kept insertion order would fail.
  list.AddItem(pjtPlayCounter, QStringLiteral("/m/c.mp3"), {}, {}, {}, QVariant(-1), tctPlayCounter, {}, false, 3);
  AddValue(list, QStringLiteral("/m/b.mp3"), tctRating, 127);
  AddApply(list, QStringLiteral("/m/a.mp3"));
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.GetItem(0).PendingJobType, pjtApplyTag);
  EXPECT_EQ(list.GetItem(1).PendingJobType, pjtUpdateValue);
  EXPECT_EQ(list.GetItem(2).PendingJobType, pjtPlayCounter);
  EXPECT_EQ(list.First()->Filename, QStringLiteral("/m/a.mp3"));
  list.Pop();
  EXPECT_EQ(list.First()->Filename, QStringLiteral("/m/b.mp3"));
  list.ClearJobs();
  EXPECT_EQ(list.Count(), 0);
}

TEST(PendingJobList, FileNamesCompareByteForByte)
{
  TPendingJobList list;
  AddApply(list, QStringLiteral("/m/Song.mp3"));
  struct Case
  {
    QStringList Files;
    // One match among several files is enough, and an empty list of files gives false.
    bool InList;
  };
  for (const Case &c : {Case{{QStringLiteral("/m/Song.mp3")}, true}, Case{{QStringLiteral("/m/song.mp3")}, false},
                        Case{{QStringLiteral("/m/x.mp3"), QStringLiteral("/m/Song.mp3")}, true}, Case{{}, false}})
    EXPECT_EQ(list.IsFilesInList(c.Files), c.InList) << c.Files.join(QLatin1Char(',')).toStdString();
  // FileExists() looks in the queue, not on the disk: the test creates no such file.
  EXPECT_TRUE(list.FileExists(QStringLiteral("/m/Song.mp3")));
  EXPECT_FALSE(list.FileExists(QStringLiteral("/m/SONG.mp3")));
}

TEST(PendingJobList, HintListsEachFileOncePerType)
{
  TPendingJobList list;
  AddApply(list, QStringLiteral("/m/a.mp3"));
  AddValue(list, QStringLiteral("/m/a.mp3"), tctGenre, QStringLiteral("Rock"));
  AddValue(list, QStringLiteral("/m/a.mp3"), tctMood, QStringLiteral("calm"));
  list.AddItem(pjtPlayCounter, QStringLiteral("/m/b.mp3"), {}, {}, {}, QVariant(-1), tctPlayCounter, {}, false, 3);
  const QString header = QStringLiteral("Pending Jobs:\r\n--------------------------\r\n");
  // Genre and mood of a.mp3 are two jobs but share one line; the file also appears under Apply
  // Tags because each type is listed separately.
  EXPECT_EQ(list.GetHintText(), header + QStringLiteral("Apply Tags: /m/a.mp3\r\nUpdate Value: /m/a.mp3\r\n"
                                                        "Update PCNT: /m/b.mp3\r\n"));
  list.ClearJobs();
  for (const char *name : {"/m/1.mp3", "/m/2.mp3", "/m/3.mp3"})
    AddApply(list, QString::fromLatin1(name));
  EXPECT_EQ(list.GetHintText(), header + QStringLiteral("Apply Tags: /m/1.mp3\r\nApply Tags: /m/2.mp3\r\n"
                                                        "Apply Tags: /m/3.mp3\r\n"));
}

TEST(PendingJobList, RatingGoesIntoTheWaitingApplyJobsCache)
{
  const QString dir = MakeTempDir(QStringLiteral("pendingrating"));
  const QString cache = dir + QStringLiteral("/job.ID32");
  {
    // The cache is given a title and no rating, so a rating read back later was put there by the
    // list, and the surviving title shows that the merge did not rebuild the tag from nothing.
    TQWJAudioFile file;
    file.SetTitle(QStringLiteral("Kept title"));
    file.SaveID3v2CacheAsFile(cache);
  }
  TPendingJobList list;
  AddApply(list, QStringLiteral("/m/a.mp3"), cache);
  AddValue(list, QStringLiteral("/m/a.mp3"), tctRating, 200);
  EXPECT_EQ(list.Count(), 1);
  const QJsonObject tag = MutagenPendingCache(cache);
  EXPECT_EQ(tag[QStringLiteral("title")].toString(), QStringLiteral("Kept title"));
  EXPECT_EQ(tag[QStringLiteral("rating")].toInt(), 200);

  // Without a waiting apply job (another file, or the job taken out by the consumer) a value job is queued.
  AddValue(list, QStringLiteral("/m/b.mp3"), tctRating, 51);
  EXPECT_EQ(list.IndexOfJob(pjtUpdateValue, QStringLiteral("/m/b.mp3"), tctRating), 1);
  const std::optional<TPendingJobItem> taken = list.TakeFirst();
  ASSERT_TRUE(taken.has_value());
  AddValue(list, QStringLiteral("/m/a.mp3"), tctRating, 25);
  // Once the job is taken out, its cache is left alone: 200 stays, and the 25 waits as a value job
  // behind that of b.mp3.
  EXPECT_EQ(MutagenPendingCache(cache)[QStringLiteral("rating")].toInt(), 200);
  EXPECT_EQ(list.IndexOfJob(pjtUpdateValue, QStringLiteral("/m/a.mp3"), tctRating), 1);
  // A job put back after a failed attempt takes its place among the apply jobs again.
  list.PutBack(*taken);
  // The returned job goes ahead of both value jobs, so the newer rating of 25 still comes after it
  // and is not overwritten by the older 200 in the cache.
  EXPECT_EQ(list.First()->Filename, QStringLiteral("/m/a.mp3"));
  EXPECT_EQ(list.First()->PendingJobType, pjtApplyTag);
  EXPECT_EQ(list.Count(), 3);
}

TEST(PendingJobList, TagThreadQueuesWhileTheMainThreadTakesJobsOut)
{
  const QString dir = MakeTempDir(QStringLiteral("pendingthreads"));
  TPendingJobList list;
  constexpr int kJobs = 400;
  std::atomic<bool> done{false};
  std::unique_ptr<QThread> writer(QThread::create([&] {
    for (int i = 0; i < kJobs; ++i) {
      TPendingTagJob job;
      // The 400 jobs share 50 names, eight each, so a new job can meet one for the same file that
      // is still waiting.
      job.Filename = dir + QStringLiteral("/f%1.mp3").arg(i % 50);
      job.ID3v2CacheFile = dir + QStringLiteral("/c%1.ID32").arg(i % 50);
      list.AddApplyTagJob(job);
    }
    done = true;
  }));
  writer->start();
  int taken = 0;
  // The writer sets done after its last job, so done must be tested before Count(): the other
  // order could miss a job queued between the two reads and leave the loop too early.
  while (!done || list.Count() > 0) {
    // Adding stops with the writer, otherwise the loop would keep refilling its own queue.
    if (!done)
      AddValue(list, dir + QStringLiteral("/f%1.mp3").arg(taken % 50), tctRating, 127);
    (void)list.GetHintText();
    if (std::optional<TPendingJobItem> item = list.TakeFirst()) {
      ++taken;
      // The counter rises with each removal, so a last job put back at 7 is taken for good at 8
      // and the loop still ends.
      if (taken % 7 == 0)
        list.PutBack(*item);
    }
  }
  writer->wait();
  // How many jobs are replaced before they are taken depends on thread timing, so no exact number
  // can be expected.
  EXPECT_GT(taken, 0);
  EXPECT_EQ(list.Count(), 0);
}
