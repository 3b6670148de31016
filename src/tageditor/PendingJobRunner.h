#pragma once

// The main window's pending-job timer runs the first waiting tag job once its file is free: not the file the
// player has open, not a file another program holds. The jobs behind a waiting one wait with it. An apply job
// hands its caches to the tag writer, a value job changes the one field through the field managers and the
// writer, a play-counter job writes the stored count; none shows a progress window.

#include "tags/ToolFileList.h"

#include <QString>

#include <functional>

namespace tavrin {

class TPendingJobList;
class TPendingJobItem;

// Where a run reaches the player, the other programs and the writers; each left empty takes the program's own.
struct TPendingJobRunner
{
  // The file the player has open (exact path), empty for none.
  std::function<QString()> PlayerFile;
  // Whether another program holds the file.
  std::function<bool(const QString &AFile)> FileInUse;
  // Writes the caches of the one-file list; ADone when the write has ended.
  std::function<void(const TToolFileList &AList, std::function<void()> ADone)> WriteCaches;
  // Writes the value job's field into the file and its row; ADone when both have ended.
  std::function<void(const TPendingJobItem &AJob, std::function<void()> ADone)> WriteValue;
  // Writes the stored play count into the file; ADone when written.
  std::function<void(const TPendingJobItem &AJob, std::function<void()> ADone)> WritePlayCounter;
};

// Starts the first job of AList when its file is free, taking it out of the list; false when the list is
// empty or its first file is still busy. ADone is called once the started job has ended.
bool PerformPendingJobs(TPendingJobList &AList, const TPendingJobRunner &ARunner, std::function<void()> ADone = {});

// The information pop-up's text after a run of the tag writer that left ACount jobs waiting for busy files.
QString PendingJobsAnnouncement(int ACount);
// From now on every run of the program's tag writer that ends with pending jobs waiting (files that were busy)
// is followed by the information pop-up saying how many wait. A second call changes nothing.
void AnnouncePendingJobsAfterWriterRuns();

} // namespace tavrin
