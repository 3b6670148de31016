/*
 * Owns the two hives, loads each at its first use and saves changes from a background thread.
 * Changed marks a hive dirty and wakes SaverLoop, which waits a moment and calls Flush. FLock
 * guards the hives and their dirty marks, FSignalMutex the thread's flags, and FSaveMutex keeps
 * saves in order. FSaveMutex is taken before FLock, so Flush and Reload must not be called with
 * Lock() held.
 */
#include "platform/registry/RegistryHives.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

#include <chrono>

namespace tavrin {

namespace {
// Long enough to gather a burst of writes into one save, short enough that a crash loses little.
constexpr std::chrono::milliseconds SaveDelay(150);
} // namespace

TRegistryHives &TRegistryHives::Instance()
{
  static TRegistryHives hives;
  return hives;
}

TRegistryHives::~TRegistryHives()
{
  {
    // The thread is stopped and joined first, so the last Flush runs alone. A failure there is
    // caught, since an exception leaving a destructor ends the process.
    std::lock_guard l(FSignalMutex);
    FStop = true;
  }
  FSignal.notify_all();
  if (FSaver.joinable())
    FSaver.join();
  try {
    Flush();
  } catch (const Exception &e) {
    qWarning("%s", e.what());
  }
}

QString TRegistryHives::UserHivePath()
{
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (base.isEmpty())
    base = QDir::homePath() + QStringLiteral("/.config");
  return base + QStringLiteral("/tavrin/user.hive");
}

QString TRegistryHives::MachineDir()
{
  const QString dir = qEnvironmentVariable("TAVRIN_MACHINE_DIR");
  if (!dir.isEmpty())
    return dir;
  // cleanPath drops the trailing slash, so MachineHivePath adds just one.
  return QDir::cleanPath(ProgramFolder());
}

QString TRegistryHives::ProgramFolder()
{
  const QString app = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
  // An executable in /usr/bin gives /usr/share/tavrin, taken if that folder exists.
  const QString installed = QDir::cleanPath(app + QStringLiteral("/../share/tavrin"));
  const QString folder = QFileInfo(installed).isDir() ? installed : QDir::cleanPath(app);
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString TRegistryHives::MachineHivePath()
{
  return MachineDir() + QStringLiteral("/machine.hive");
}

THive &TRegistryHives::Hive(TRootKey root)
{
  std::lock_guard l(FLock);
  auto &hive = FHives[root];
  if (!hive) {
    if (root == HKEY_CURRENT_USER)
      hive = std::make_unique<THive>(UserHivePath(), 0600);
    else
      hive = std::make_unique<THive>(MachineHivePath(), 0644);
    if (!hive->Problem().isEmpty())
      Report(hive->Problem());
  }
  return *hive;
}

void TRegistryHives::Changed(TRootKey root)
{
  {
    std::lock_guard l(FLock);
    FDirty[root] = true;
  }
  // Callers may hold FLock here, so code that holds FSignalMutex must not wait for FLock.
  std::lock_guard l(FSignalMutex);
  if (FStop)
    return;
  FPending = true;
  if (!FSaver.joinable())
    FSaver = std::thread([this] { SaverLoop(); });
  FSignal.notify_all();
}

void TRegistryHives::SaverLoop()
{
  std::unique_lock l(FSignalMutex);
  for (;;) {
    FSignal.wait(l, [this] { return FStop || FPending; });
    if (FStop)
      return;
    // Further changes do not prolong the wait: with changes at 0, 40 and 90 ms, one save follows
    // at about 150 ms.
    FSignal.wait_for(l, SaveDelay, [this] { return FStop; });
    if (FStop)
      return; // the destructor saves
    // Cleared before the save, so a change made during it starts another round. The mutex is
    // released because Flush takes FLock, which a thread inside Changed may hold.
    FPending = false;
    l.unlock();
    try {
      Flush();
    } catch (const Exception &e) {
      Report(e.Message());
    }
    l.lock();
  }
}

void TRegistryHives::Flush()
{
  std::lock_guard saving(FSaveMutex);
  for (int root : {0, 1}) {
    QByteArray bytes;
    THive *hive = nullptr;
    {
      // Only the snapshot is taken under FLock; the slow file write leaves readers free.
      // FSaveMutex keeps Reload from deleting the hive meanwhile.
      std::lock_guard l(FLock);
      if (!FDirty[root] || !FHives[root])
        continue;
      hive = FHives[root].get();
      bytes = hive->Serialize();
      FDirty[root] = false;
    }
    try {
      hive->WriteFile(bytes);
    } catch (...) {
      std::lock_guard l(FLock);
      FDirty[root] = true;
      throw;
    }
  }
}

void TRegistryHives::Reload()
{
  std::lock_guard saving(FSaveMutex);
  std::lock_guard l(FLock);
  for (int root : {0, 1}) {
    if (FDirty[root] && FHives[root]) {
      // If this save raises, the hive is neither forgotten nor unmarked.
      FHives[root]->Save();
      FDirty[root] = false;
    }
    FHives[root].reset();
  }
}

void TRegistryHives::Report(const QString &problem)
{
  // The shared pointer keeps the handler alive if another replaces it during the call.
  std::shared_ptr<TSettingsProblemHandler> handler;
  {
    std::lock_guard l(FLock);
    FProblems << problem;
    handler = FProblemHandler;
  }
  qWarning("%s", qUtf8Printable(problem));
  if (handler)
    handler->Problem(problem);
}

QStringList TRegistryHives::Problems()
{
  std::lock_guard l(FLock);
  return FProblems;
}

void TRegistryHives::SetProblemHandler(std::unique_ptr<TSettingsProblemHandler> AHandler)
{
  std::lock_guard l(FLock);
  FProblemHandler = std::move(AHandler);
}

} // namespace tavrin
