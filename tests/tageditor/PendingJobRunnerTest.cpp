// The pending-job timer's step on an MP3 tagged by mutagen: a job whose file the player has open, or another
// program holds, waits with the jobs behind it; once the player has moved on the next step writes the job's
// caches into the file through the tag writer (read back by mutagen), leaving the other jobs queued.
#include "tageditor/PendingJobRunner.h"

#include "common/TestSupport.h"
#include "tageditor/ToneFixtures.h"
#include "core/settings/TavrinSession.h"
#include "services/tagwrite/TagWriterQueue.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "core/global/Z9DataTypes.h"
#include "core/events/TavrinBaseEventManager.h"
#include "foundation/QWJClassHelperBase.h"
#include "services/tagwrite/PendingJobList.h"
#include "tags/QWJAudioFile.h"

#include <QFile>
#include <QTest>

using namespace tavrin;
using namespace tavrin::test;

namespace {

class PendingJobRunnerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    for (const char *tool : {"sox", "lame"})
      if (!HaveProgram(QLatin1String(tool)))
        GTEST_SKIP() << tool << " missing";
    FDir = MakeTempDir(QStringLiteral("pendingrunner"));
    const char *tagging = R"(
from mutagen.id3 import ID3, TIT2
for name in ('one.mp3', 'two.mp3'):
    t = ID3()
    t.add(TIT2(encoding=3, text='Before'))
    t.save(path(name), v2_version=3)
)";
    QByteArray err;
    ASSERT_TRUE(MakeTaggedTones(FDir, {QStringLiteral("one.mp3"), QStringLiteral("two.mp3")}, tagging, err))
        << err.toStdString();
    FList.ClearJobs();
    for (const char *name : {"one.mp3", "two.mp3"})
      QueueApplyJob(File(name), QStringLiteral("Written later"));
  }
  QString File(const char *AName) const { return FDir + QLatin1Char('/') + QLatin1String(AName); }
  // An apply job as the tag writer leaves it for a busy file: its ID3v2 cache with the new title.
  void QueueApplyJob(const QString &AFile, const QString &ATitle)
  {
    const QString guid = TQWJClassHelperBase::GetNewGUID();
    const QString cache = FDir + QLatin1Char('/') + guid + QStringLiteral(".ID32");
    TQWJAudioFile af;
    af.LoadFromFile(AFile);
    af.RemapTagContentsToID3v2();
    af.SetTitle(ATitle);
    af.SaveID3v2CacheAsFile(cache);
    FList.AddItem(pjtApplyTag, AFile, cache, QString(), QString(), QVariant(-1), tctUndefined, guid, true, -1);
  }
  static QString TitleOf(const QString &AFile)
  {
    QByteArray out;
    RunProgram(SystemPython(),
               {QStringLiteral("-c"), QStringLiteral("import sys\nfrom mutagen.id3 import ID3\nprint(ID3(sys.argv[1])['TIT2'])"),
                AFile},
               &out);
    return QString::fromUtf8(out).trimmed();
  }

  QString FDir;
  TPendingJobList FList;
};

TEST_F(PendingJobRunnerTest, BusyFileWaitsThenIsWrittenOnceFree)
{
  QString playing = File("one.mp3");
  bool held = false;
  TPendingJobRunner runner;
  runner.PlayerFile = [&playing] { return playing; };
  runner.FileInUse = [&held](const QString &) { return held; };

  // The player has the first file, then another program holds it: the first job and the one behind it wait.
  EXPECT_FALSE(PerformPendingJobs(FList, runner));
  playing = File("ONE.mp3");  // names compare exactly: another letter case is another file
  held = true;
  EXPECT_FALSE(PerformPendingJobs(FList, runner));
  EXPECT_EQ(FList.Count(), 2);
  EXPECT_EQ(TitleOf(File("one.mp3")), QStringLiteral("Before"));

  held = false;
  playing = File("two.mp3");
  bool done = false;
  ASSERT_TRUE(PerformPendingJobs(FList, runner, [&done] { done = true; }));
  EXPECT_FALSE(TTavrinSession::GetInstance()->Busy());
  ASSERT_TRUE(QTest::qWaitFor([&done] { return done; }, 60000));
  EXPECT_EQ(TitleOf(File("one.mp3")), QStringLiteral("Written later"));
  // The second job's file is now the playing one: it stays queued, its file untouched.
  EXPECT_FALSE(PerformPendingJobs(FList, runner));
  ASSERT_EQ(FList.Count(), 1);
  EXPECT_EQ(FList.First()->Filename, File("two.mp3"));
  EXPECT_EQ(TitleOf(File("two.mp3")), QStringLiteral("Before"));
}

TEST_F(PendingJobRunnerTest, EachJobKindGoesToItsWriter)
{
  FList.ClearJobs();
  FList.AddItem(pjtUpdateValue, File("one.mp3"), QString(), QString(), QString(), QStringLiteral("Valued"), tctTitle,
                QString(), true, 12);
  FList.AddItem(pjtPlayCounter, File("two.mp3"), QString(), QString(), QString(), QVariant(-1), tctPlayCounter,
                QString(), false, 13);
  QStringList ran;
  TPendingJobRunner runner;
  runner.PlayerFile = [] { return QString(); };
  runner.FileInUse = [](const QString &) { return false; };
  runner.WriteCaches = [&ran](const TToolFileList &, std::function<void()> ADone) {
    ran << QStringLiteral("caches");
    ADone();
  };
  runner.WriteValue = [&ran](const TPendingJobItem &AJob, std::function<void()> ADone) {
    ran << QStringLiteral("value %1 %2 %3").arg(AJob.Value.toString()).arg(int(AJob.UpdateType)).arg(AJob.DatabaseID);
    ADone();
  };
  runner.WritePlayCounter = [&ran](const TPendingJobItem &AJob, std::function<void()> ADone) {
    ran << QStringLiteral("counter %1").arg(AJob.DatabaseID);
    ADone();
  };
  int done = 0;
  while (PerformPendingJobs(FList, runner, [&done] { ++done; })) {
  }
  EXPECT_EQ(ran, (QStringList{QStringLiteral("value Valued %1 12").arg(int(tctTitle)), QStringLiteral("counter 13")}));
  EXPECT_EQ(done, 2);
  EXPECT_EQ(FList.Count(), 0);
}

// After a writer run that left files waiting, the information pop-up says how many pending jobs wait; after a
// run that left none, nothing is said.
struct TPendingPopupRecorder : ITavrinEventListener
{
  QStringList Popups;
  QString ListenerUniqueID() const override { return QStringLiteral("pending-popup-recorder"); }
  void OnTavrinEvent(TTavrinEvent AEvent, const QVariant &AValue, QObject *) override
  {
    if (AEvent == heInfoPopupWindow)
      Popups << AValue.value<TInfoPopupHelper>().Title + QLatin1Char('|') + AValue.value<TInfoPopupHelper>().Content;
  }
};

TEST(PendingJobsAnnouncement, AWriterRunThatLeftBusyFilesSaysHowManyJobsWait)
{
  TPendingPopupRecorder recorder;
  ApplicationEventManager().RegisterListener(&recorder);
  AnnouncePendingJobsAfterWriterRuns();
  AnnouncePendingJobsAfterWriterRuns();
  TPendingJobList &jobs = TPendingJobList::GetInstance();
  jobs.ClearJobs();
  for (const char *file : {"/music/one.mp3", "/music/two.mp3"})
    jobs.AddItem(pjtUpdateValue, QLatin1String(file), QString(), QString(), QString(), QStringLiteral("Valued"), tctTitle,
                 QString(), true, -1);
  Q_EMIT TTagWriterQueue::Instance().RunFinished({});
  const TTavrinTranslationEngine &tm = TTavrinTranslationEngine::GetInstance();
  EXPECT_EQ(recorder.Popups, QStringList{tm.ActionDMString(17) + QLatin1Char('|') + PendingJobsAnnouncement(2)});
  EXPECT_TRUE(PendingJobsAnnouncement(2).contains(QStringLiteral("2 pending"))) << PendingJobsAnnouncement(2).toStdString();
  jobs.ClearJobs();
  Q_EMIT TTagWriterQueue::Instance().RunFinished({});
  EXPECT_EQ(recorder.Popups.size(), 1);
  ApplicationEventManager().UnregisterListener(recorder.ListenerUniqueID());
}

} // namespace
