/*
 * Empties the pending list by writing one job after another and sorts the results into written,
 * kept and dropped. ApplyPendingJob picks the writer for the job's type and reports success or a
 * reason, and the loop turns exceptions into the same kind of outcome. Jobs whose file could not
 * be opened are held aside and returned once the loop has ended. The overload without arguments
 * supplies the program's list and, where there is a data module, a connection.
 */
#include "services/tagwrite/PendingJobsApply.h"

#include "database/DatabaseCommandHelper.h"
#include "foundation/Journal.h"
#include "libraryupdate/ManagementDataModule.h"
#include "services/tagwrite/PendingJobList.h"
#include "services/tagwrite/TagUpdateManager.h"
#include "tags/PCNTUpdater.h"
#include "tags/ThrededTagUpdateManager.h"
#include "tags/TagUpdateServices.h"

#include <QFileInfo>

#include <vector>

namespace tavrin {

namespace {

// What became of one job: written, or why not.
struct TPendingJobOutcome
{
  bool Written = false;
  QString Failure;
};

TPendingJobOutcome ApplyPendingJob(const TPendingJobItem &AJob, const TTagUpdateOptions &AOptions,
                                   ITagDetailUpdater *ADetails, const TTagUpdateContext &AContext)
{
  TPendingJobOutcome outcome;
  // A missing file is settled before any writer is called. Undefined jobs pass, as they have
  // nothing to write and count as done.
  if (AJob.PendingJobType != pjtUndefined && !QFileInfo::exists(AJob.Filename)) {
    outcome.Failure = QStringLiteral("the file is not there");
    return outcome;
  }
  switch (AJob.PendingJobType) {
  case pjtApplyTag:
    outcome.Written = TThrededTagUpdateManager::ApplyCachedTags(
        AJob.Filename, AJob.ID3v2Cache, AJob.ID3v1Cache, AJob.Lyrics3Cache, AJob.DatabaseID, AOptions.UseAPE2AndID3v1,
        AOptions.IgnoreReadOnly, ADetails, AJob.CopyOriginalContents, true, nullptr);
    break;
  case pjtUpdateValue: {
    // Forced: the file's own pending job must not refuse it.
    const TTagUpdateResult result =
        TTagUpdateManager::UpdateFiles({AJob.Filename}, AJob.Value, AJob.UpdateType, true, false, true, AContext);
    const QList<TTagFileResult> failures = result.Failures();
    // A refused update may come without a failure entry, so both are tested; in that case the
    // general reason further down fills the gap.
    outcome.Written = failures.isEmpty() && !result.Refused();
    if (!failures.isEmpty())
      outcome.Failure = failures.front().Reason;
    break;
  }
  case pjtPlayCounter:
    outcome.Written = TPCNTUpdater::UpdatePlaycounter(AJob.Filename);
    break;
  case pjtUndefined:
    outcome.Written = true; // nothing to write
    break;
  }
  if (!outcome.Written && outcome.Failure.isEmpty())
    outcome.Failure = QStringLiteral("the tags were not written");
  return outcome;
}

} // namespace

TPendingJobsRun ApplyAllPendingJobs(TPendingJobList &AList, TManagementDataModule *AModule,
                                    TAdoConnection *AConnection)
{
  TPendingJobsRun run;
  // Read once before the loop, so all jobs of this run are written with the same options.
  const TTagUpdateOptions options = TTagUpdateOptions::FromSession();
  const std::unique_ptr<ITagDetailUpdater> details = TagUpdateServices::CreateDetailUpdater();
  TTagUpdateContext context;
  context.Module = AModule;
  context.Connection = AConnection;
  context.Options = options;
  std::vector<TPendingJobItem> keep;
  // Taken out one by one: a job the tag thread queues meanwhile waits for its turn instead of being lost.
  while (std::optional<TPendingJobItem> job = AList.TakeFirst()) {
    TPendingJobOutcome outcome;
    try {
      outcome = ApplyPendingJob(*job, options, details.get(), context);
    } catch (const std::exception &e) {
      // Written is still false here, because the assignment did not take place, so the job goes on
      // to be kept or dropped like other failures.
      outcome.Failure = QString::fromUtf8(e.what());
    }
    if (outcome.Written) {
      // An undefined job is counted here too, since it reports itself as written.
      ++run.Written;
    } else if (TThrededTagUpdateManager::LastSaveOpenFailed() && QFileInfo::exists(job->Filename)) {
      // Held aside and not put back at once: the loop runs until the list is empty, so a job
      // returned now would be taken again and again while its file stays locked. A file that has
      // vanished fails the test above and its job is dropped.
      keep.push_back(std::move(*job));
    } else {
      ++run.Dropped;
      run.Failures << QStringLiteral("%1: %2").arg(job->Filename, outcome.Failure);
      AddToLog(QStringLiteral("Pending tag job for %1 not written: %2").arg(job->Filename, outcome.Failure), elError);
    }
  }
  // PutBack leaves a job out when a newer one with the same key was queued during the run.
  for (const TPendingJobItem &job : keep)
    AList.PutBack(job);
  run.Kept = int(keep.size());
  return run;
}

TPendingJobsRun ApplyAllPendingJobs()
{
  TManagementDataModule *module = MMDM();
  if (!module)
    return ApplyAllPendingJobs(TPendingJobList::GetInstance(), nullptr, nullptr);
  // The lease is a named local so that the connection stays held until the whole run has returned.
  TConnectionLease connection = TDatabaseCommandHelper::CreateConnection();
  return ApplyAllPendingJobs(TPendingJobList::GetInstance(), module, connection.Get());
}

} // namespace tavrin
