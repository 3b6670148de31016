#pragma once

// The pending tag jobs written all at once: when the user agrees before a tool takes a file that waits for
// one, and when the main window closes and the user chose to apply them. Each job is taken out of the list
// before it is written; a job whose file still cannot be opened for writing (the reason it waited) goes back
// into the list for the main window's timer, every other failure is written to the journal and the job is
// dropped, so the list never keeps a job that can never be written.

#include <QStringList>

namespace tavrin {

class TAdoConnection;
class TManagementDataModule;
class TPendingJobList;

struct TPendingJobsRun
{
  int Written = 0;
  int Kept = 0;    // back in the list: the file could not be opened
  int Dropped = 0; // failed otherwise; the journal says why
  QStringList Failures;  // a line per dropped job: the file and why
};

// In the calling thread. Value jobs store the changed file's row through AModule on AConnection (no module:
// the files alone); apply jobs through the tag writers' detail updater.
TPendingJobsRun ApplyAllPendingJobs(TPendingJobList &AList, TManagementDataModule *AModule,
                                    TAdoConnection *AConnection);
// The program's list with the management data module on the main connection.
TPendingJobsRun ApplyAllPendingJobs();

} // namespace tavrin
