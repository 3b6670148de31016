#include "foundation/JobList.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(JobListTest, LookupByTypeAndExactFileName)
{
  TJobList jobs;
  jobs.AddJobItem(jtSynchronizing, QString(), QString());
  jobs.AddJobItem(jtTagging, QStringLiteral("/m/A.mp3"), QString());
  jobs.AddJobItem(jtPendingSubtrack, QStringLiteral("/m/b.mp3"), QStringLiteral("CACHE1"));

  EXPECT_EQ(jobs.IsInList(jtTagging, QString()), 1);                    // any file of the type
  EXPECT_EQ(jobs.IsInList(jtTagging, QStringLiteral("/m/A.mp3")), 1);
  EXPECT_EQ(jobs.IsInList(jtTagging, QStringLiteral("/m/a.mp3")), -1); // case matters
  EXPECT_EQ(jobs.IsInList(jtRenaming, QString()), -1);
  EXPECT_EQ(jobs.IsFileInList(QStringLiteral("/m/b.mp3")), 2);
  EXPECT_EQ(jobs.IsFileInList(QStringLiteral("/m/B.mp3")), -1);
  EXPECT_EQ(jobs.GetItem(2).CacheFilename(), QStringLiteral("CACHE1"));

  EXPECT_TRUE(jobs.IsFilesInList({QStringLiteral("/x.mp3"), QStringLiteral("/m/b.mp3")}));
  EXPECT_FALSE(jobs.IsFilesInList({QStringLiteral("/m/a.mp3"), QStringLiteral("/m/B.mp3")}));

  EXPECT_TRUE(jobs.IsSynchronizing());
  EXPECT_TRUE(jobs.IsTagging());
  EXPECT_FALSE(jobs.IsAddingFiles());
  EXPECT_FALSE(jobs.IsRenaming());
  EXPECT_TRUE(jobs.HasRunningJobs());
}

TEST(JobListTest, RemovingMatchesTypeAndNameExactly)
{
  TJobList jobs;
  jobs.AddJobItem(jtTagging, QStringLiteral("/m/a.mp3"), QString());
  jobs.AddJobItem(jtSynchronizing, QString(), QString());
  jobs.AddJobItem(jtIpodSync, QStringLiteral("/m/a.mp3"), QString());
  jobs.AddJobItem(jtIpodSync, QStringLiteral("/m/c.mp3"), QString());

  // An empty name removes only the job recorded with an empty name.
  jobs.RemoveJob(jtSynchronizing, QString());
  EXPECT_FALSE(jobs.IsSynchronizing());
  EXPECT_EQ(jobs.Count(), 3);
  jobs.RemoveJob(jtTagging, QString());
  EXPECT_TRUE(jobs.IsTagging());
  jobs.RemoveJob(jtTagging, QStringLiteral("/m/A.mp3"));
  EXPECT_TRUE(jobs.IsTagging());

  jobs.DeleteAllJobsOfType(jtIpodSync);
  ASSERT_EQ(jobs.Count(), 1);
  EXPECT_EQ(jobs.GetItem(0).JobType(), jtTagging);

  jobs.DeleteItem(0);
  EXPECT_FALSE(jobs.HasRunningJobs());
  EXPECT_THROW(jobs.DeleteItem(0), EJobListIndex);
  EXPECT_THROW(jobs.GetItem(-1), EJobListIndex);
}

TEST(JobListTest, IdsAreNeverReusedAfterARemoval)
{
  TJobList jobs;
  jobs.AddJobItem(jtTagging, QStringLiteral("/a"), QString());
  jobs.AddJobItem(jtTagging, QStringLiteral("/b"), QString());
  EXPECT_EQ(jobs.GetItem(0).ItemIndex(), 0);
  EXPECT_EQ(jobs.GetItem(1).ItemIndex(), 1);
  jobs.RemoveJob(jtTagging, QStringLiteral("/a"));
  jobs.AddJobItem(jtTagging, QStringLiteral("/c"), QString());
  EXPECT_EQ(jobs.GetItem(1).ItemIndex(), 2);

  // The id of B still names B alone.
  jobs.RemoveJobByID(1);
  ASSERT_EQ(jobs.Count(), 1);
  EXPECT_EQ(jobs.GetItem(0).Filename(), QStringLiteral("/c"));

  jobs.ClearJobs();
  jobs.AddJobItem(jtAddingFiles, QString(), QString());
  EXPECT_EQ(jobs.GetItem(0).ItemIndex(), 3);
  jobs.RemoveJobByID(1); // gone long ago: nothing happens
  EXPECT_EQ(jobs.Count(), 1);
}

TEST(JobListTest, OneInstanceForTheProcess)
{
  TJobList &list = TJobList::GetInstance();
  EXPECT_EQ(&list, &TJobList::GetInstance());
}

} // namespace
} // namespace tavrin
