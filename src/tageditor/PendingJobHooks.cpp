/*
 * Connects the main window and the selection checks to the shared pending-job list through small
 * lambdas that capture nothing. Jobs are run in two ways: the ApplyAllPendingJobs hook goes
 * through the whole list and reports failures, while PerformPendingJobs starts at most the first
 * job.
 */
#include "tageditor/PendingJobHooks.h"

#include "shell/mainwindow/TavrinMainForm.h"
#include "services/tagwrite/PendingJobList.h"
#include "services/tagwrite/PendingJobsApply.h"
#include "tageditor/PendingJobRunner.h"
#include "ui/forms/MessageBoxes.h"
#include "viewkit/selection/SelectionManager.h"

namespace tavrin {

namespace {

class TPendingJobSelectionChecks : public TSelectionJobChecks
{
public:
  bool FileIsInPendingJobList(const QString &AFilename) override
  {
    return TPendingJobList::GetInstance().FileExists(AFilename);
  }
  // The tavrin:: prefix is needed: the bare name would find this member first and call itself
  // without end.
  void ApplyAllPendingJobs() override { tavrin::ApplyAllPendingJobs(); }
};

} // namespace

std::unique_ptr<TSelectionJobChecks> MakePendingJobSelectionChecks()
{
  return std::make_unique<TPendingJobSelectionChecks>();
}

void InstallPendingJobHooks(TTavrinMainForm &AForm)
{
  AForm.Hooks.PendingTagJobCount = [] { return TPendingJobList::GetInstance().Count(); };
  // Every job is tried; those that could not be written are named together.
  AForm.Hooks.ApplyAllPendingJobs = [] {
    const TPendingJobsRun run = ApplyAllPendingJobs();
    if (!run.Failures.isEmpty())
      MessageDlg(QStringLiteral("These tag jobs could not be written:\r\n\r\n") + run.Failures.join(QStringLiteral("\r\n")),
                 mtWarning, QMessageBox::Ok);
  };
  // The empty runner selects the built-in player check, in-use check and writers.
  AForm.Hooks.PerformPendingJobs = [] { PerformPendingJobs(TPendingJobList::GetInstance(), {}); };
  AForm.Hooks.PendingJobHint = [] { return TPendingJobList::GetInstance().GetHintText(); };
}

} // namespace tavrin
