#pragma once

// How the main window and the tools' gathering of files reach the pending tag jobs: the count and hint the main
// window shows, its "apply them" at closing and its timer's run, and the check whether a selected file waits as a
// pending job. The composition root installs them.

#include <memory>

namespace tavrin {

class TSelectionJobChecks;
class TTavrinMainForm;

// What a tool's gathering of the selected files asks of the tag editor: whether a file waits as a pending tag
// job, and writing them all when the user says so.
std::unique_ptr<TSelectionJobChecks> MakePendingJobSelectionChecks();
// The main window's count of pending jobs and its "apply them" at closing.
void InstallPendingJobHooks(TTavrinMainForm &AForm);

} // namespace tavrin
