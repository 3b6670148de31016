#pragma once

#include "base/Exception.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace tavrin {

enum TJobType { jtUndefined, jtAddingFiles, jtSynchronizing, jtTagging, jtRenaming, jtPendingSubtrack, jtIpodSync };

TAVRIN_EXCEPTION(EJobListIndex, Exception);

// One running or queued background job and the audio file it holds.
class TJobItem
{
public:
  TJobType JobType() const { return FJobType; }
  void SetJobType(TJobType AValue) { FJobType = AValue; }
  // Empty for jobs that hold no single file (adding files, a synchronisation).
  const QString &Filename() const { return FFilename; }
  void SetFilename(const QString &AValue) { FFilename = AValue; }
  // The job's id: unique among all jobs of the process, never given again after the job is removed.
  int32_t ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int32_t AValue) { FItemIndex = AValue; }
  // The tag cache that goes with the job (a pending subtrack keeps the cache it edits).
  const QString &CacheFilename() const { return FCacheFilename; }
  void SetCacheFilename(const QString &AValue) { FCacheFilename = AValue; }

private:
  TJobType FJobType = jtUndefined;
  QString FFilename;
  int32_t FItemIndex = 0;
  QString FCacheFilename;
};

// The process-wide list of background jobs and the files they hold; asked before a file is touched, the
// program is closed or a conflicting job starts. Used from the main thread only: workers report to the main
// thread, which adds and removes their jobs.
class TJobList
{
public:
  static TJobList &GetInstance();

  TJobList() = default;
  TJobList(const TJobList &) = delete;
  TJobList &operator=(const TJobList &) = delete;

  void AddJobItem(TJobType AJobType, const QString &AFilename, const QString &ACacheName);
  // Position of the first job of the type holding exactly AFilename (case matters); with an empty
  // AFilename, of the first job of the type whatever its file. -1 when none.
  int IsInList(TJobType AJobType, const QString &AFilename) const;
  // Position of the first job of any type holding exactly AFilename; -1 when none.
  int IsFileInList(const QString &AFilename) const;
  // True when jobs hold AFilename (compared exactly) and all of them are of the type.
  bool IsHeldOnlyBy(TJobType AJobType, const QString &AFilename) const;
  // True when a job holds one of AFiles (paths compared exactly).
  bool IsFilesInList(const QStringList &AFiles) const;

  bool IsAddingFiles() const { return IsInList(jtAddingFiles, QString()) != -1; }
  bool IsSynchronizing() const { return IsInList(jtSynchronizing, QString()) != -1; }
  bool IsTagging() const { return IsInList(jtTagging, QString()) != -1; }
  bool IsRenaming() const { return IsInList(jtRenaming, QString()) != -1; }
  bool HasRunningJobs() const { return !FJobList.empty(); }

  // Removes the first job whose type and file both match exactly (an empty name matches only an empty name).
  void RemoveJob(TJobType AJobType, const QString &AFilename);
  void RemoveJobByID(int32_t AIndex);
  void DeleteItem(int AIndex);
  void DeleteAllJobsOfType(TJobType AJobType);
  void ClearJobs();

  int Count() const { return static_cast<int>(FJobList.size()); }
  TJobItem &GetItem(int Index) const;

private:
  std::vector<std::unique_ptr<TJobItem>> FJobList;
  // Ids count every job ever added, so a removed job's id never names a later one.
  int32_t FNextID = 0;
};

} // namespace tavrin
