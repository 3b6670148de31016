#pragma once

// The portable (MTP) players attached: one entry per storage of each player, in the order the bus lists them
// (Apple's players, vendor 0x05ac, are left to the iPod side and never opened). Listing opens every player for
// its names, which takes seconds: Refresh reads them on a worker and the new list takes the old one's place in
// the manager's own thread, which then hears Refreshed.

#include "platform/mtp/MTPDevice.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <mutex>

namespace tavrin {

class TWorkerThread;

struct TMTPDevice
{
  QString ID;        // the bus location and vendor:product
  QString Name;      // the friendly name, else the model
  QString RawIcon;   // the player's icon file, fetched from it
  QString Icon;      // its 16 x 16, 32-bit image as an icon file of its own, empty when it has none
  QString SerialNumber;
  QString Storage;   // the storage id
  int Index = 0;     // for the diagnostics
};

struct TMTPManagerPaths
{
  QString LogsFolder;
  // Where the icons go (the program's private temporary folder).
  QString TempFolder;
  bool DetailedLogging = false;
  // The program's folders and setting.
  static TMTPManagerPaths FromGlobal();
};

class TMTPManager : public QObject
{
  Q_OBJECT
public:
  TMTPManager(std::shared_ptr<mtp::TMTPLibrary> ALibrary, TMTPManagerPaths APaths, QObject *AParent = nullptr);
  // Waits for a listing under way.
  ~TMTPManager() override;

  mtp::TMTPLibrary &Library() const { return *FLibrary; }

  // Lists the players again on a worker; asked while a listing runs, one more follows it.
  void Refresh();
  // Lists them in the calling thread (the manager's own), for start-up and tests.
  void RefreshNow();
  bool Refreshing() const;

  int Count() const { return int(FList.size()); }
  bool AnyDevices() const { return !FList.isEmpty(); }
  const TMTPDevice &GetDevice(int AIndex) const { return FList.at(AIndex); }
  const QList<TMTPDevice> &Devices() const { return FList; }
  // The players' ids for the library, each once, "|" between.
  QString DevicesString() const;
  // "mtpmanlog.txt" in the logs folder, a line per entry; only with detailed logging.
  void Debug() const;
  // A session with an entry's player on its storage; EMTPError when it is gone.
  std::unique_ptr<mtp::TMTPDeviceSession> OpenSession(int AIndex) const;

  // What a listing finds (the worker's part).
  static QList<TMTPDevice> ReadDevices(mtp::TMTPLibrary &ALibrary, const TMTPManagerPaths &APaths);

Q_SIGNALS:
  void Refreshed();

private:
  void StartWorker();
  void Arrived(QList<TMTPDevice> AList);

  std::shared_ptr<mtp::TMTPLibrary> FLibrary;
  TMTPManagerPaths FPaths;
  QList<TMTPDevice> FList;
  mutable std::mutex FMutex;
  std::unique_ptr<TWorkerThread> FWorker;
  bool FRunning = false, FAgain = false;
};

} // namespace tavrin
