/*
 * Decides whether a tool may work on a set of files, testing each against the job list, then the
 * pending jobs, through one replaceable checks object; the first refusal ends the loop.
 */
#include "shell/commands/ToolJobChecks.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "ui/forms/MessageBoxes.h"

namespace tavrin {

namespace {

std::unique_ptr<TSelectionJobChecks> &SelectionJobChecksSlot()
{
  static std::unique_ptr<TSelectionJobChecks> slot = std::make_unique<TSelectionJobChecks>();
  return slot;
}

QString JobCheckText(int AIndex) { return TTavrinTranslationEngine::GetInstance().MiscString(AIndex); }

} // namespace

bool TSelectionJobChecks::FileIsInJobList(const QString &AFilename)
{
  if (TJobList::GetInstance().IsFileInList(AFilename) == -1)
    return false;
  MessageDlg(JobCheckText(238), mtInformation, QMessageBox::Ok);
  return true;
}

bool ToolFilesFreeOfJobs(const QStringList &AFiles, TJobType AReadBack)
{
  TSelectionJobChecks &jobs = SelectionJobChecks();
  for (const QString &file : AFiles) {
    // A file held only by AReadBack skips the job-list refusal but still gets the pending check;
    // jtUndefined exempts nothing.
    if (!(AReadBack != jtUndefined && TJobList::GetInstance().IsHeldOnlyBy(AReadBack, file)) &&
        jobs.FileIsInJobList(file))
      return false;
    if (jobs.FileIsInPendingJobList(file)) {
      if (MessageDlg(FillTemplate(JobCheckText(236), {file}), mtConfirmation, QMessageBox::Yes | QMessageBox::No) !=
          mrYes)
        return false;
      // Happens before later files are checked, so a refusal of the next file returns false with
      // this call already made.
      jobs.ApplyAllPendingJobs();
    }
  }
  return true;
}

TSelectionJobChecks &SelectionJobChecks() { return *SelectionJobChecksSlot(); }

void SetSelectionJobChecks(std::unique_ptr<TSelectionJobChecks> AChecks)
{
  // Null installs a default object, keeping the slot dereferenceable; references obtained earlier
  // from SelectionJobChecks() dangle once the old object is replaced.
  SelectionJobChecksSlot() = AChecks ? std::move(AChecks) : std::make_unique<TSelectionJobChecks>();
}

} // namespace tavrin
