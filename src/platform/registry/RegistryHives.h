#pragma once

#include "platform/registry/Hive.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace tavrin {

// The two roots that the program uses.
enum TRootKey { HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE };

// Told each problem of the settings files (a damaged hive kept aside, a failed background save), on the thread
// that met it.
class TSettingsProblemHandler
{
public:
  virtual ~TSettingsProblemHandler() = default;
  virtual void Problem(const QString &AProblem) = 0;
};

// The process's two hives: the user's ($XDG_CONFIG_HOME/tavrin/user.hive) and the machine's
// ($TAVRIN_MACHINE_DIR/machine.hive, else the installation's data folder). Every access holds one re-entrant
// lock. A change schedules a save shortly after (writes come in bursts, e.g. defaults written back at the first
// start); Flush() and the end of the process save at once, so no write is lost on a normal exit.
class TRegistryHives
{
public:
  static TRegistryHives &Instance();
  ~TRegistryHives();

  std::recursive_mutex &Lock() { return FLock; }
  // The hive of a root, loaded on first use. Hold Lock() while using it.
  THive &Hive(TRootKey root);
  // Marks a hive changed and schedules its save.
  void Changed(TRootKey root);
  // Saves every changed hive now. Raises ERegistryException when a save fails (the hive stays marked changed).
  void Flush();
  // Saves, forgets both hives and reads them again from the files named by the environment: what a restart of
  // the program would see.
  void Reload();

  // Problems met while loading (damaged hives kept aside) or saving in the background. Each is also handed to
  // the handler, when one is registered, and to qWarning.
  QStringList Problems();
  // Without a handler the problems are only listed and warned of; setting nullptr puts that default back. A
  // handler replaced while it is being told a problem lives until it is done.
  void SetProblemHandler(std::unique_ptr<TSettingsProblemHandler> AHandler);

  // The program's own folder, with a trailing "/": <prefix>/share/tavrin/ of an installation (beside its bin/),
  // else the executable's folder (a build tree). Language files, default data and the machine hive live there.
  static QString ProgramFolder();
  static QString UserHivePath();
  static QString MachineDir();
  static QString MachineHivePath();

private:
  TRegistryHives() = default;
  void Report(const QString &problem);
  void SaverLoop();

  std::recursive_mutex FLock;
  std::unique_ptr<THive> FHives[2];
  bool FDirty[2] = {false, false};
  QStringList FProblems;
  std::shared_ptr<TSettingsProblemHandler> FProblemHandler;

  std::mutex FSaveMutex; // one save at a time, in the order the snapshots were taken
  std::mutex FSignalMutex;
  std::condition_variable FSignal;
  bool FPending = false;
  bool FStop = false;
  std::thread FSaver;
};

} // namespace tavrin
