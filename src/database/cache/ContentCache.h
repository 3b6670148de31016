#pragma once

// The values already used in the collection, per tag field, that the editors offer in their drop-down lists.
// Kept between runs in "ContentCache.xml" in the user's data folder; rebuilt from the track rows on request.

#include <QMutex>
#include <QStringList>
#include "foundation/WorkerThread.h"

#include <functional>
#include <map>
#include <optional>

namespace tavrin {

// One field's values, sorted and free of duplicates, both without regard to case (by the locale's rules); of
// two values that differ only in case, the first one added stays.
class TContentCacheItem
{
public:
  QString Key;
  const QStringList &Contents() const { return FContents; }
  // False when an equal value is already there.
  bool Add(const QString &AValue);
  // Replaces the values; the first of a run of equal ones stays.
  void Assign(QStringList AValues);

private:
  QStringList FContents;
};

// One per process. Every operation takes the manager's lock, so a reader never sees a list half rebuilt;
// readers get copies.
class TContentCacheManager
{
public:
  static TContentCacheManager &GetInstance();

  // Replaces the cache with the file's values when the file exists. A file that cannot be read leaves the cache
  // empty but populated; it is kept aside under another name before a save replaces it.
  void LoadFromFile(const QString &AFilename);
  // Writes the cache, when populated, replacing the file atomically; an empty name means the default file.
  void SaveToFile(const QString &AFilename = QString());

  // An existing key takes AValue as one value; a new key takes AValue's lines as its values.
  void AddCacheItem(const QString &AKey, const QString &AValue);
  // The key's values in their order, or an empty list for an unknown key.
  void GetStrings(const QString &AKey, QStringList &ARes) const;
  std::optional<TContentCacheItem> FindCacheItem(const QString &AKey) const;
  // Replaces (or creates) the key's values in one step.
  void ReplaceItem(const QString &AKey, QStringList AValues);

  bool IsPopulated() const;
  void SetIsPopulated(bool AValue);
  // Empties the cache and marks it not populated.
  void Clear();

private:
  mutable QMutex FLock;
  bool FIsPopulated = false;
  std::map<QString, TContentCacheItem> FCache;
  // The file whose content could not be read; kept aside before it is replaced.
  QString FUnreadableFile;
};

// The 32 fields of the rebuild, in order: progress text, key, track-row column.
struct TContentCacheColumn
{
  const char *ProgressText;
  const char *Key;
  const char *Column;
};
extern const TContentCacheColumn kContentCacheColumns[32];

// Rebuilds the content cache from the distinct values of the track rows on a connection of its own, then saves
// it to the default file. Progress is handed to the creating thread queued; the worker never waits for it. The
// end is QThread::finished, also after a failure.
class TSyncComboThread : public TWorkerThread
{
  Q_OBJECT
public:
  using TUpdateProgressEvent = std::function<void(const QString &AText, int APosition, int AMax)>;

  // The thread is created not started; the caller sets the progress handler and its end handling, then starts it.
  static TSyncComboThread *CreateThread(TContentCacheManager &ACCM, QObject *AParent = nullptr);
  TUpdateProgressEvent UpdateProgressEvent() const { return FUpdateProgressEvent; }
  void SetUpdateProgressEvent(TUpdateProgressEvent AEvent) { FUpdateProgressEvent = std::move(AEvent); }
  // The failure that ended the last run, empty after success.
  QString Failure() const;

protected:
  void run() override;

private:
  TSyncComboThread(TContentCacheManager &ACCM, QObject *AParent);
  void ReportProgress(const QString &AText, int APosition, int AMax);

  TContentCacheManager &FCCM;
  TUpdateProgressEvent FUpdateProgressEvent;
  mutable QMutex FFailureLock;
  QString FFailure;
};

} // namespace tavrin
