/*
 * Keeps the waiting tag jobs in one vector, sorted after each insertion or replacement so that the
 * front is the next job to carry out. Adding a job either folds a rating into a waiting apply job,
 * overwrites the job with the same type, file and change type, or appends a new one. A consumer
 * removes the front job with TakeFirst, works without the lock, and hands it back through PutBack
 * if the file was still not available. Public operations take FLock themselves, while the helpers
 * ending in Locked expect the caller to hold it.
 */
#include "services/tagwrite/PendingJobList.h"

#include "foundation/IntegerList.h"
#include "foundation/Journal.h"
#include "tags/QWJAudioFile.h"

#include <QDateTime>
#include <QFile>
#include <QMutexLocker>

#include <algorithm>

namespace tavrin {

namespace {

// Days since 30 December 1899, the time of day as the fraction.
double PendingJobNow()
{
  // Milliseconds since 1970 become days, and 25569 is the number of days from 30 December 1899 to
  // 1 January 1970. Noon UTC on that January day is 43200000 ms, which gives 25569.5.
  return double(QDateTime::currentMSecsSinceEpoch()) / 86400000.0 + 25569.0;
}

} // namespace

std::shared_ptr<TPendingJobList> TPendingJobList::GetShared()
{
  // A function-local static is initialised once even when two threads arrive together, and its own
  // reference keeps the list alive after other holders let go.
  static const std::shared_ptr<TPendingJobList> instance = std::make_shared<TPendingJobList>();
  return instance;
}

TPendingJobList &TPendingJobList::GetInstance() { return *GetShared(); }

TPendingJobList::TPendingJobList() = default;
TPendingJobList::~TPendingJobList() = default;

// FLock must be held by the caller, and the index is good just until the list changes or the lock
// is released. Type, change type and file name together identify a job, the name case-sensitively;
// -1 means none.
int TPendingJobList::IndexOfJobLocked(TPendingJobType AType, const QString &AFilename,
                                      TTagChangeType AUpdateType) const
{
  for (size_t i = 0; i < FJobList.size(); ++i) {
    const TPendingJobItem &item = FJobList[i].Item;
    if (item.PendingJobType == AType && item.UpdateType == AUpdateType && item.Filename == AFilename)
      return int(i);
  }
  return -1;
}

bool TPendingJobList::MergeRatingLocked(const QString &AFilename, const QVariant &AValue)
{
  // Apply jobs are queued with tctUndefined by AddApplyTagJob, so the search has to use that value
  // and not tctRating.
  const int index = IndexOfJobLocked(pjtApplyTag, AFilename, tctUndefined);
  if (index < 0)
    return false;
  const QString cache = FJobList[size_t(index)].Item.ID3v2Cache;
  // The job is still queued (a consumer takes it out under this lock before it applies it), so nobody reads
  // or deletes the cache while it is rewritten here.
  try {
    TQWJAudioFile file;
    // Loading the cache first keeps the other edits waiting in it; the rating is then set on top
    // and the whole is saved back.
    if (QFile::exists(cache))
      file.LoadFromFile(cache);
    file.SetRating(AValue.toInt());
    file.SaveID3v2CacheAsFile(cache);
    return true;
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("Pending rating not merged into %1: %2").arg(cache, QString::fromUtf8(e.what())), elError);
    // False sends AddItem on to queue the rating as a job of its own, so the user's value is not
    // lost.
    return false;
  }
}

// Type comes before time: an apply job queued at 11.0 still precedes a play counter job queued at
// 10.0, because the enum's order decides first.
void TPendingJobList::SortLocked()
{
  std::sort(FJobList.begin(), FJobList.end(), [](const TEntry &A, const TEntry &B) {
    if (A.Item.PendingJobType != B.Item.PendingJobType)
      return A.Item.PendingJobType < B.Item.PendingJobType;
    if (A.Item.Timepoint != B.Item.Timepoint)
      return A.Item.Timepoint < B.Item.Timepoint;
    // std::sort does not keep equal elements in order, so two jobs stamped in the same millisecond
    // need the sequence number to stay in the order they were queued.
    return A.Sequence < B.Sequence;
  });
}

void TPendingJobList::AddItem(TPendingJobType APendingJobType, const QString &AFilename, const QString &AID3v2Filename,
                              const QString &AID3v1Filename, const QString &ALyrics3Filename, const QVariant &AValue,
                              TTagChangeType AUpdateType, const QString &AGUID, bool ACopyOriginal, qint32 AID)
{
  QMutexLocker lock(&FLock);
  // This must run under the same lock as the rest, or a consumer could take the apply job between
  // the search and the rewriting of its cache.
  if (APendingJobType == pjtUpdateValue && AUpdateType == tctRating && MergeRatingLocked(AFilename, AValue))
    return;
  const int index = IndexOfJobLocked(APendingJobType, AFilename, AUpdateType);
  TEntry fresh;
  // The reference points either into the vector or at the local entry. The vector grows further
  // down just in the second case, so the reference is never left dangling while it is in use.
  TEntry &entry = index >= 0 ? FJobList[size_t(index)] : fresh;
  TPendingJobItem &item = entry.Item;
  item.PendingJobType = APendingJobType;
  item.Filename = AFilename;
  item.ID3v2Cache = AID3v2Filename;
  item.ID3v1Cache = AID3v1Filename;
  item.Lyrics3Cache = ALyrics3Filename;
  item.Value = AValue;
  item.UpdateType = AUpdateType;
  item.GUID = AGUID;
  item.CopyOriginalContents = ACopyOriginal;
  item.DatabaseID = AID;
  // A replaced job gets a new time and sequence too, and so moves behind the older jobs of its
  // type.
  item.Timepoint = PendingJobNow();
  entry.Sequence = ++FSequence;
  if (index < 0)
    FJobList.push_back(std::move(fresh));
  SortLocked();
}

void TPendingJobList::AddApplyTagJob(const TPendingTagJob &AJob)
{
  // The value -1 is a filler, since an apply job takes its contents from the cache files.
  AddItem(pjtApplyTag, AJob.Filename, AJob.ID3v2CacheFile, AJob.ID3v1CacheFile, AJob.Lyrics3CacheFile, QVariant(-1),
          tctUndefined, AJob.CacheName, AJob.CopyOriginalContents, AJob.DatabaseID);
}

int TPendingJobList::Count() const
{
  QMutexLocker lock(&FLock);
  return int(FJobList.size());
}

std::optional<TPendingJobItem> TPendingJobList::First() const
{
  QMutexLocker lock(&FLock);
  if (FJobList.empty())
    return std::nullopt;
  return FJobList.front().Item;
}

TPendingJobItem TPendingJobList::GetItem(int AIndex) const
{
  QMutexLocker lock(&FLock);
  if (AIndex < 0 || size_t(AIndex) >= FJobList.size())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
  return FJobList[size_t(AIndex)].Item;
}

bool TPendingJobList::FileExists(const QString &AFilename) const
{
  QMutexLocker lock(&FLock);
  return std::any_of(FJobList.begin(), FJobList.end(),
                     [&](const TEntry &entry) { return entry.Item.Filename == AFilename; });
}

bool TPendingJobList::IsFilesInList(const QStringList &AFiles) const
{
  QMutexLocker lock(&FLock);
  return std::any_of(FJobList.begin(), FJobList.end(),
                     [&](const TEntry &entry) { return AFiles.contains(entry.Item.Filename, Qt::CaseSensitive); });
}

int TPendingJobList::IndexOfJob(TPendingJobType AType, const QString &AFilename, TTagChangeType AUpdateType) const
{
  QMutexLocker lock(&FLock);
  return IndexOfJobLocked(AType, AFilename, AUpdateType);
}

void TPendingJobList::Pop()
{
  QMutexLocker lock(&FLock);
  if (!FJobList.empty())
    FJobList.erase(FJobList.begin());
}

void TPendingJobList::ClearJobs()
{
  QMutexLocker lock(&FLock);
  FJobList.clear();
}

std::optional<TPendingJobItem> TPendingJobList::TakeFirst()
{
  QMutexLocker lock(&FLock);
  if (FJobList.empty())
    return std::nullopt;
  // The item is moved out before the erase, which destroys the entry it came from.
  TPendingJobItem item = std::move(FJobList.front().Item);
  FJobList.erase(FJobList.begin());
  return item;
}

void TPendingJobList::PutBack(const TPendingJobItem &AItem)
{
  QMutexLocker lock(&FLock);
  // A job with the same key was queued while this one was out and carries the newer value, so the
  // older one is discarded.
  if (IndexOfJobLocked(AItem.PendingJobType, AItem.Filename, AItem.UpdateType) >= 0)
    return;
  // The item keeps its original Timepoint, so sorting returns it to its old place among its type;
  // the new sequence number matters just for equal times.
  FJobList.push_back(TEntry{AItem, ++FSequence});
  SortLocked();
}

QString TPendingJobList::GetHintText() const
{
  QMutexLocker lock(&FLock);
  QString result;
  // Consecutive jobs of one file and one kind make one line: a file shows once per kind of job.
  QString last;
  TPendingJobType lastType = pjtUndefined;
  for (const TEntry &entry : FJobList) {
    const TPendingJobItem &item = entry.Item;
    if (item.PendingJobType == lastType && item.Filename == last)
      continue;
    last = item.Filename;
    lastType = item.PendingJobType;
    switch (item.PendingJobType) {
    case pjtApplyTag:
      result += QStringLiteral("Apply Tags: ");
      break;
    case pjtUpdateValue:
      result += QStringLiteral("Update Value: ");
      break;
    case pjtPlayCounter:
      result += QStringLiteral("Update PCNT: ");
      break;
    case pjtUndefined:
      // This continues the loop, not the switch, so an undefined job adds no line at all. A list
      // holding nothing else reads as having no pending jobs.
      continue;
    }
    result += item.Filename + QStringLiteral("\r\n");
  }
  if (result.isEmpty())
    return QStringLiteral("No pending jobs");
  return QStringLiteral("Pending Jobs:\r\n") + QString(26, QLatin1Char('-')) + QStringLiteral("\r\n") + result;
}

} // namespace tavrin
