// The pending tag jobs written at once, as the tool's check and the closing main window ask: each job is taken
// out and written (the genre read back by mutagen), a job whose file is still busy goes back into the list, one
// that cannot be written otherwise is dropped with a journal line, and the selection check and the main window
// reach this through their hooks.

#include "services/tagwrite/PendingJobsApply.h"
#include "tageditor/PendingJobHooks.h"

#include "common/TestSupport.h"
#include "services/tagwrite/PendingJobList.h"
#include "tags/TagUpdateServices.h"
#include "viewkit/selection/SelectionManager.h"

#include <QDir>

#include <gtest/gtest.h>

namespace tavrin::test {
namespace {

// The save check of the program with one file held by another program.
class PendingJobsBusyFile : public ITagSaveCheck
{
public:
  explicit PendingJobsBusyFile(QString AFile) : FFile(std::move(AFile)) {}
  TSavePossible CheckSavePossible(const QString &AFilename, bool AVerbose, bool AIgnoreReadOnly) override
  {
    if (AFilename == FFile) {
      TSavePossible busy;
      busy.OpenFailed = true;
      return busy;
    }
    return TDefaultTagSaveCheck().CheckSavePossible(AFilename, AVerbose, AIgnoreReadOnly);
  }

private:
  QString FFile;
};

QString PendingJobsGenre(const QString &AFile)
{
  QByteArray out;
  RunProgram(SystemPython(),
             {QStringLiteral("-c"),
              QStringLiteral("import sys, mutagen\nf = mutagen.File(sys.argv[1], easy=True)\n"
                             "print((f.get('genre') or [''])[0], end='')"),
              AFile},
             &out);
  return QString::fromUtf8(out);
}

TEST(PendingTagJobs, WritesEachJobKeepsTheBusyOnesAndDropsTheHopeless)
{
  if (!HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "no ffmpeg";
  const QString dir = MakeTempDir(QStringLiteral("pending"));
  const auto mp3 = [&](const QString &AName) {
    const QString file = dir + QLatin1Char('/') + AName;
    EXPECT_EQ(RunProgram(QStringLiteral("ffmpeg"),
                         {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-metadata",
                          "title=Pending", "-metadata", "genre=Rock", "-y", file},
                         nullptr, nullptr, 60000),
              0);
    return file;
  };
  const QString free = mp3(QStringLiteral("free.mp3"));
  const QString busy = mp3(QStringLiteral("busy.mp3"));
  const QString gone = dir + QStringLiteral("/gone.mp3");
  TagUpdateServices::SetSaveCheck(std::make_shared<PendingJobsBusyFile>(busy));

  TPendingJobList list;
  const auto value = [&](const QString &AFile, const QString &AGenre) {
    list.AddItem(pjtUpdateValue, AFile, QString(), QString(), QString(), AGenre, tctGenre, QString(), true, -1);
  };
  value(free, QStringLiteral("Jazz"));
  value(busy, QStringLiteral("Blues"));
  value(gone, QStringLiteral("Funk"));
  list.AddItem(pjtApplyTag, busy, dir + QStringLiteral("/x.ID32"), QString(), QString(), -1, tctUndefined,
               QStringLiteral("x"), true, -1);
  ASSERT_EQ(list.Count(), 4);

  const TPendingJobsRun run = ApplyAllPendingJobs(list, nullptr, nullptr);
  EXPECT_EQ(run.Written, 1);
  EXPECT_EQ(run.Kept, 2);
  EXPECT_EQ(run.Dropped, 1);
  EXPECT_EQ(PendingJobsGenre(free), "Jazz");
  EXPECT_EQ(PendingJobsGenre(busy), "Rock");
  // The busy file's jobs wait on, in the list's order; the missing file's is gone.
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetItem(0).PendingJobType, pjtApplyTag);
  EXPECT_EQ(list.GetItem(1).PendingJobType, pjtUpdateValue);
  EXPECT_FALSE(list.FileExists(gone));

  // Free again: the next run writes both (the apply job's cache is empty: it changes nothing).
  TagUpdateServices::SetSaveCheck(nullptr);
  const TPendingJobsRun again = ApplyAllPendingJobs(list, nullptr, nullptr);
  EXPECT_EQ(again.Written, 2);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(PendingJobsGenre(busy), "Blues");
  QDir(dir).removeRecursively();
}

TEST(PendingTagJobs, TheSelectionCheckAsksTheProgramsList)
{
  const std::unique_ptr<TSelectionJobChecks> checks = MakePendingJobSelectionChecks();
  TPendingJobList &list = TPendingJobList::GetInstance();
  list.ClearJobs();
  const QString file = QStringLiteral("/nowhere/pending-check.mp3");
  EXPECT_FALSE(checks->FileIsInPendingJobList(file));
  list.AddItem(pjtUpdateValue, file, QString(), QString(), QString(), QStringLiteral("Jazz"), tctGenre, QString(),
               true, -1);
  EXPECT_TRUE(checks->FileIsInPendingJobList(file));
  // Writing them all empties the list: a file that is not there cannot wait for anything.
  checks->ApplyAllPendingJobs();
  EXPECT_FALSE(checks->FileIsInPendingJobList(file));
  EXPECT_EQ(list.Count(), 0);
}

} // namespace
} // namespace tavrin::test
