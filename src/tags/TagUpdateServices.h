#pragma once

// What applying tag caches needs of the layers above the tag library, as narrow interfaces with working
// defaults. The higher layers register their own implementations at start-up (finally from src/app).

#include <QList>
#include <QMutex>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

// One failed tag save, as the tag-update thread collects them for the tag-save error window.
struct TTagSaveError
{
  QString ExceptionMessage;
  QString ExceptionClass;
  QString ExceptionFile;
  QString CallStack;
  bool IsWMAError = false;
  bool IsFLACError = false;
  bool IsUnableToDelete = false;
};

// The check before a file is written: the read-only rule and whether the file opens for writing. Release undoes
// what the check changed (a removed read-only attribute, a suspended player) and runs whatever happened.
struct TSavePossible
{
  bool Possible = false;
  bool IsReadOnly = false;
  bool OpenFailed = false;
  std::function<void()> Release;
};

class ITagSaveCheck
{
public:
  virtual ~ITagSaveCheck() = default;
  // AVerbose lets the check ask the user (retry, read-only); AIgnoreReadOnly makes a read-only file writable
  // for the save, its exact mode restored by Release.
  virtual TSavePossible CheckSavePossible(const QString &AFilename, bool AVerbose, bool AIgnoreReadOnly) = 0;
};

// A tag job that waits for its file (playing or locked): kind "apply tag", update type undefined, value -1.
struct TPendingTagJob
{
  QString Filename;
  qint32 DatabaseID = -1;
  bool CopyOriginalContents = false;
  QString CacheName;
  QString Lyrics3CacheFile;
  QString ID3v1CacheFile;
  QString ID3v2CacheFile;
};

class IPendingTagJobs
{
public:
  virtual ~IPendingTagJobs() = default;
  virtual void AddApplyTagJob(const TPendingTagJob &AJob) = 0;
};

// The file the player has open (exact path), or empty text.
class IPlayerActiveFile
{
public:
  virtual ~IPlayerActiveFile() = default;
  virtual QString ActiveFile() const = 0;
};

// The shared progress window, one step per file.
class ITagProgress
{
public:
  virtual ~ITagProgress() = default;
  virtual void Show(int ASteps) = 0;
  virtual void Step(const QString &AText) = 0;
  virtual void Close() = 0;
};

// The tag writers' door to the tblDetail rows. Each object owns its connection and is used by one thread.
class ITagDetailUpdater
{
public:
  virtual ~ITagDetailUpdater() = default;
  // Stores a written file's new size, time stamp (packed date-time) and tag flags in its row.
  virtual void UpdateDetail(qint32 ADatabaseID, qint64 AFileSize, qint64 AFileTimeStamp, qint32 ATags) = 0;
  // The detail id of the file's row (its folder and name compared byte for byte), or none.
  virtual std::optional<qint32> GetDetailIDForFile(const QString &AFilename) = 0;
  // The stored play count of the row, or none when there is no such row.
  virtual std::optional<qint32> GetPlaycounterForFileByID(qint32 ADetailID) = 0;
};

// Makes a detail updater on a connection of its own for each tag-update thread. The default makes none: the
// writers then leave the rows alone.
class ITagDetailUpdaterFactory
{
public:
  virtual ~ITagDetailUpdaterFactory() = default;
  virtual std::unique_ptr<ITagDetailUpdater> Create() { return nullptr; }
};

// The defaults: the read-only rule with the exact mode restored and an open-for-write test; pending jobs kept
// in memory; no player; no progress window; no database.
class TDefaultTagSaveCheck : public ITagSaveCheck
{
public:
  TSavePossible CheckSavePossible(const QString &AFilename, bool AVerbose, bool AIgnoreReadOnly) override;
};

class TInMemoryPendingTagJobs : public IPendingTagJobs
{
public:
  void AddApplyTagJob(const TPendingTagJob &AJob) override;
  QList<TPendingTagJob> Jobs() const;
  void Clear();

private:
  // Jobs come from the tag-update thread and are read in the main thread.
  mutable QMutex FLock;
  QList<TPendingTagJob> FJobs;
};

namespace TagUpdateServices {

void SetSaveCheck(std::shared_ptr<ITagSaveCheck> AService);
std::shared_ptr<ITagSaveCheck> SaveCheck();
void SetPendingJobs(std::shared_ptr<IPendingTagJobs> AService);
std::shared_ptr<IPendingTagJobs> PendingJobs();
// The default pending-job list (what PendingJobs answers until another is registered).
TInMemoryPendingTagJobs &DefaultPendingJobs();
void SetPlayer(std::shared_ptr<IPlayerActiveFile> AService);
QString PlayerActiveFile();
void SetProgress(std::shared_ptr<ITagProgress> AService);
std::shared_ptr<ITagProgress> Progress();
// Setting nullptr puts the default back; a factory replaced while it is making an updater lives until it is done.
void SetDetailUpdaterFactory(std::unique_ptr<ITagDetailUpdaterFactory> AFactory);
std::shared_ptr<ITagDetailUpdaterFactory> DetailUpdaterFactory();
// A new updater from the registered factory, or none when no database is registered.
std::unique_ptr<ITagDetailUpdater> CreateDetailUpdater();

} // namespace TagUpdateServices

} // namespace tavrin
