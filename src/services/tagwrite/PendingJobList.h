#pragma once

// The process-wide queue of tag writes that wait for their file: the player has it open, or another program
// holds it. The main window's pending-job timer carries the first job out once the file is free.

#include "core/global/Z9DataTypes.h"
#include "tags/TagUpdateServices.h"

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

namespace tavrin {

enum TPendingJobType : quint8 { pjtUndefined, pjtApplyTag, pjtUpdateValue, pjtPlayCounter };

// One waiting job: apply a set of tag cache files, write one field value, or write the play counter.
class TPendingJobItem
{
public:
  QString Filename;
  QString ID3v2Cache;
  QString ID3v1Cache;
  TPendingJobType PendingJobType = pjtUndefined;
  TTagChangeType UpdateType = tctUndefined;
  QString Lyrics3Cache;
  // Text or integer, as the field needs; -1 for the other kinds.
  QVariant Value;
  QString GUID;
  bool CopyOriginalContents = false;
  qint32 DatabaseID = -1;
  // When the job was queued or last replaced (days, as the program's date-times).
  double Timepoint = 0;
};

// Used from the main thread and from the tag-update thread, which queues its apply jobs here: every operation
// holds the one lock for its own moment. A consumer takes a job out (TakeFirst) before it carries it out and
// puts it back (PutBack) when that fails, so a job is never applied and changed at the same time.
class TPendingJobList : public IPendingTagJobs
{
public:
  // The process's list, made on first use; the shared form is what the tag library is handed.
  static TPendingJobList &GetInstance();
  static std::shared_ptr<TPendingJobList> GetShared();

  TPendingJobList();
  ~TPendingJobList() override;
  TPendingJobList(const TPendingJobList &) = delete;
  TPendingJobList &operator=(const TPendingJobList &) = delete;

  // Queues a job or replaces the one of the same type, file and change type (its value and time). A rating
  // for a file whose apply job still waits goes into that job's ID3v2 cache instead (false when that cache
  // could not be rewritten; then a value job is queued after all).
  void AddItem(TPendingJobType APendingJobType, const QString &AFilename, const QString &AID3v2Filename,
               const QString &AID3v1Filename, const QString &ALyrics3Filename, const QVariant &AValue,
               TTagChangeType AUpdateType, const QString &AGUID, bool ACopyOriginal, qint32 AID);
  // The tag-update thread's door: an apply job of a file it could not write.
  void AddApplyTagJob(const TPendingTagJob &AJob) override;

  int Count() const;
  // Copies: the list may change as soon as the call returns. First on an empty list answers none.
  std::optional<TPendingJobItem> First() const;
  TPendingJobItem GetItem(int AIndex) const;
  // File names compare byte for byte.
  bool FileExists(const QString &AFilename) const;
  bool IsFilesInList(const QStringList &AFiles) const;
  int IndexOfJob(TPendingJobType AType, const QString &AFilename, TTagChangeType AUpdateType) const;
  void Pop();
  void ClearJobs();
  QString GetHintText() const;

  // The consumer's pair: the first job taken out of the list (none when empty), and a job put back in its
  // place after it could not be carried out (a job queued meanwhile for the same file, type and field wins).
  std::optional<TPendingJobItem> TakeFirst();
  void PutBack(const TPendingJobItem &AItem);

private:
  struct TEntry
  {
    TPendingJobItem Item;
    quint64 Sequence = 0;
  };
  int IndexOfJobLocked(TPendingJobType AType, const QString &AFilename, TTagChangeType AUpdateType) const;
  bool MergeRatingLocked(const QString &AFilename, const QVariant &AValue);
  void SortLocked();

  mutable QMutex FLock;
  std::vector<TEntry> FJobList;
  quint64 FSequence = 0;
};

} // namespace tavrin
