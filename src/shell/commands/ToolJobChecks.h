#pragma once

// The checks a tool makes on its files before it opens, whichever view handed them: no running job may hold one,
// and pending tag jobs of one are applied first when the user agrees.

#include "foundation/JobList.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace tavrin {

// What a tool's gathering asks of the running and pending jobs. The default asks the job list (and tells the
// user when a job holds the file); it knows no pending tag jobs until the tag editor registers its list.
class TSelectionJobChecks
{
public:
  virtual ~TSelectionJobChecks() = default;
  // True when a running job holds the file; the user has then been told.
  virtual bool FileIsInJobList(const QString &AFilename);
  virtual bool FileIsInPendingJobList(const QString &) { return false; }
  virtual void ApplyAllPendingJobs() {}
};
TSelectionJobChecks &SelectionJobChecks();
// Whether a tool may take the files: false when a running job holds one (the user has been told) or when the user
// would not have the pending tag jobs of one applied first; a Yes applies them. A file held by nothing but jobs of
// the kind AReadBack counts as free of running jobs: the tool that queued them reads back what they wait to write
// (the subtrack editor its own saves waiting for the tag writer).
bool ToolFilesFreeOfJobs(const QStringList &AFiles, TJobType AReadBack = jtUndefined);
// nullptr puts the default back.
void SetSelectionJobChecks(std::unique_ptr<TSelectionJobChecks> AChecks);

} // namespace tavrin
