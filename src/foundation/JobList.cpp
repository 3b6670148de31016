/*
 * Holds the program's pending file jobs in one shared list, created on the first GetInstance call
 * and kept in the order the jobs were added. A job can be reached by its position, which shifts
 * when an earlier job goes, or by its ItemIndex, which does not change with removals. Searches are
 * linear and compare file names with their case.
 */
#include "foundation/JobList.h"

#include <algorithm>

namespace tavrin {

TJobList &TJobList::GetInstance()
{
  static TJobList instance;
  return instance;
}

void TJobList::AddJobItem(TJobType AJobType, const QString &AFilename, const QString &ACacheName)
{
  auto item = std::make_unique<TJobItem>();
  item->SetJobType(AJobType);
  item->SetFilename(AFilename);
  // The counter runs on even after ClearJobs, so an old id does not come to mean a newer job.
  item->SetItemIndex(FNextID++);
  item->SetCacheFilename(ACacheName);
  FJobList.push_back(std::move(item));
}

int TJobList::IsInList(TJobType AJobType, const QString &AFilename) const
{
  for (int i = 0; i < Count(); ++i) {
    const TJobItem &item = *FJobList[i];
    // An empty file name matches any job of the type.
    if (item.JobType() == AJobType && (AFilename.isEmpty() || item.Filename() == AFilename))
      return i;
  }
  return -1;
}

int TJobList::IsFileInList(const QString &AFilename) const
{
  for (int i = 0; i < Count(); ++i)
    if (FJobList[i]->Filename() == AFilename)
      return i;
  return -1;
}

bool TJobList::IsHeldOnlyBy(TJobType AJobType, const QString &AFilename) const
{
  bool held = false;
  for (const auto &item : FJobList) {
    if (item->Filename() != AFilename)
      continue;
    // One job of another type settles it as false; a file with no job at all also gives false.
    if (item->JobType() != AJobType)
      return false;
    held = true;
  }
  return held;
}

bool TJobList::IsFilesInList(const QStringList &AFiles) const
{
  return std::any_of(FJobList.begin(), FJobList.end(),
                     [&](const auto &item) { return AFiles.contains(item->Filename(), Qt::CaseSensitive); });
}

void TJobList::RemoveJob(TJobType AJobType, const QString &AFilename)
{
  const auto it = std::find_if(FJobList.begin(), FJobList.end(), [&](const auto &item) {
    return item->JobType() == AJobType && item->Filename() == AFilename;
  });
  // Only the first match goes, as AddJobItem lets the same job in twice. No match is not an error.
  if (it != FJobList.end())
    FJobList.erase(it);
}

void TJobList::RemoveJobByID(int32_t AIndex)
{
  const auto it = std::find_if(FJobList.begin(), FJobList.end(),
                               [&](const auto &item) { return item->ItemIndex() == AIndex; });
  if (it != FJobList.end())
    FJobList.erase(it);
}

void TJobList::DeleteItem(int AIndex)
{
  // Raises before the erase, which would be undefined for a position outside the list.
  GetItem(AIndex); // range check
  FJobList.erase(FJobList.begin() + AIndex);
}

void TJobList::DeleteAllJobsOfType(TJobType AJobType)
{
  std::erase_if(FJobList, [&](const auto &item) { return item->JobType() == AJobType; });
}

void TJobList::ClearJobs() { FJobList.clear(); }

TJobItem &TJobList::GetItem(int Index) const
{
  if (Index < 0 || Index >= Count())
    throw EJobListIndex(QStringLiteral("Job list index out of bounds (%1)").arg(Index));
  // The list keeps ownership, so the reference ends when the job is removed.
  return *FJobList[Index];
}

} // namespace tavrin
