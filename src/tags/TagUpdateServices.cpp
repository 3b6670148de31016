/*
 * Checks whether a file can be written for a tag save, and holds the replaceable services that tag
 * updates use. The services sit in one static structure behind one mutex. Getters copy the shared
 * pointer under the lock and the service is used after it, so one replaced meanwhile lives on
 * until its last user lets go. The in-memory job queue has a lock of its own.
 */
#include "tags/TagUpdateServices.h"

#include <QFile>

#include <QMutex>
#include <QMutexLocker>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {

TSavePossible TDefaultTagSaveCheck::CheckSavePossible(const QString &AFilename, bool, bool AIgnoreReadOnly)
{
  TSavePossible result;
  const QByteArray path = QFile::encodeName(AFilename);
  struct stat st {};
  if (::stat(path.constData(), &st) != 0) {
    result.OpenFailed = true;
    return result;
  }
  // Read-only means no write permission for the owner, whoever runs the program (root opens anything).
  if (!(st.st_mode & S_IWUSR)) {
    if (!AIgnoreReadOnly) {
      result.IsReadOnly = true;
      return result;
    }
    // Only the owner's write bit is added, so 0444 becomes 0644. A refused chmod is reported as
    // read-only, not as a failed open.
    if (::chmod(path.constData(), (st.st_mode & 07777) | S_IWUSR) != 0) {
      result.IsReadOnly = true;
      return result;
    }
    const mode_t mode = st.st_mode & 07777;
    // Holds the permissions from before the chmod, and works by path, so it acts on whatever file
    // has that name when called. It is set even if the open below fails; nothing in this function
    // calls it.
    result.Release = [path, mode] { ::chmod(path.constData(), mode); };
  }
  // The permission bits alone do not prove access (a read-only mount, another owner), so a real
  // open decides. Without O_TRUNC the content stays untouched.
  const int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    result.OpenFailed = true;
    return result;
  }
  ::close(fd);
  result.Possible = true;
  return result;
}

namespace {

struct TServices
{
  QMutex Lock;
  std::shared_ptr<ITagSaveCheck> SaveCheck = std::make_shared<TDefaultTagSaveCheck>();
  std::shared_ptr<TInMemoryPendingTagJobs> DefaultJobs = std::make_shared<TInMemoryPendingTagJobs>();
  // Must stay declared after DefaultJobs: members are initialised in declaration order, and this
  // one copies that pointer.
  std::shared_ptr<IPendingTagJobs> PendingJobs = DefaultJobs;
  std::shared_ptr<IPlayerActiveFile> Player;
  std::shared_ptr<ITagProgress> Progress;
  std::shared_ptr<ITagDetailUpdaterFactory> DetailFactory = std::make_shared<ITagDetailUpdaterFactory>();
};

TServices &Services()
{
  static TServices services;
  return services;
}

} // namespace

void TInMemoryPendingTagJobs::AddApplyTagJob(const TPendingTagJob &AJob)
{
  QMutexLocker lock(&FLock);
  FJobs << AJob;
}

QList<TPendingTagJob> TInMemoryPendingTagJobs::Jobs() const
{
  QMutexLocker lock(&FLock);
  // The list returned is a snapshot; jobs added or cleared later do not change it.
  return FJobs;
}

void TInMemoryPendingTagJobs::Clear()
{
  QMutexLocker lock(&FLock);
  FJobs.clear();
}

namespace TagUpdateServices {

// These two services may be null, which switches them off; the setters written out below put a
// default in place of null.
#define TAVRIN_SERVICE_SETTER(Name, Type)                                                                      \
  void Set##Name(std::shared_ptr<Type> AService)                                                               \
  {                                                                                                            \
    QMutexLocker lock(&Services().Lock);                                                                       \
    Services().Name = std::move(AService);                                                                     \
  }
TAVRIN_SERVICE_SETTER(Player, IPlayerActiveFile)
TAVRIN_SERVICE_SETTER(Progress, ITagProgress)
#undef TAVRIN_SERVICE_SETTER

void SetSaveCheck(std::shared_ptr<ITagSaveCheck> AService)
{
  QMutexLocker lock(&Services().Lock);
  Services().SaveCheck = AService ? std::move(AService) : std::make_shared<TDefaultTagSaveCheck>();
}

std::shared_ptr<ITagSaveCheck> SaveCheck()
{
  QMutexLocker lock(&Services().Lock);
  return Services().SaveCheck;
}

void SetPendingJobs(std::shared_ptr<IPendingTagJobs> AService)
{
  QMutexLocker lock(&Services().Lock);
  // Null brings back the same default queue, with the jobs it still holds, not a fresh one.
  Services().PendingJobs = AService ? std::move(AService) : Services().DefaultJobs;
}

std::shared_ptr<IPendingTagJobs> PendingJobs()
{
  QMutexLocker lock(&Services().Lock);
  return Services().PendingJobs;
}

// Needs no lock, because the DefaultJobs pointer is never reassigned after construction.
TInMemoryPendingTagJobs &DefaultPendingJobs() { return *Services().DefaultJobs; }

QString PlayerActiveFile()
{
  std::shared_ptr<IPlayerActiveFile> player;
  {
    QMutexLocker lock(&Services().Lock);
    player = Services().Player;
  }
  // Called outside the lock, so a slow player blocks nobody and may use these services itself.
  return player ? player->ActiveFile() : QString();
}

std::shared_ptr<ITagProgress> Progress()
{
  QMutexLocker lock(&Services().Lock);
  return Services().Progress;
}

void SetDetailUpdaterFactory(std::unique_ptr<ITagDetailUpdaterFactory> AFactory)
{
  // Declared before the lock: locals are destroyed in reverse order, so the mutex is released
  // before the old factory is.
  std::shared_ptr<ITagDetailUpdaterFactory> factory = AFactory ? std::shared_ptr<ITagDetailUpdaterFactory>(std::move(AFactory))
                                                               : std::make_shared<ITagDetailUpdaterFactory>();
  QMutexLocker lock(&Services().Lock);
  Services().DetailFactory.swap(factory); // the one replaced goes once the lock is free
}

std::shared_ptr<ITagDetailUpdaterFactory> DetailUpdaterFactory()
{
  QMutexLocker lock(&Services().Lock);
  return Services().DetailFactory;
}

std::unique_ptr<ITagDetailUpdater> CreateDetailUpdater()
{
  // The temporary shared pointer keeps the factory alive until Create returns. It is never null,
  // since the setter replaces null with the default factory.
  return DetailUpdaterFactory()->Create();
}

} // namespace TagUpdateServices

} // namespace tavrin
