/*
 * Keeps the list of attached players and renews it in the background. Refresh starts a worker that
 * runs ReadDevices and posts its list to the manager's thread, where Arrived stores it, starts a
 * further listing if one was asked for meanwhile, and emits Refreshed. The mutex guards the
 * running and again flags and the change of worker, but not the list, which is replaced in the
 * manager's thread and should be read there.
 */
#include "MTPManager.h"

#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"
#include "foundation/Journal.h"
#include "foundation/WorkerThread.h"
#include "platform/fileio/FileReplacer.h"
#include "services/devices/IcoManager.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QUuid>

namespace tavrin {

namespace {
// A listing of the players.
class TMTPListing final : public TWorkerThread
{
public:
  explicit TMTPListing(std::function<void()> ABody) : FBody(std::move(ABody)) {}
  // Waits here, while FBody still exists, because run may be using it.
  ~TMTPListing() override { wait(); }

protected:
  void run() override { FBody(); }

private:
  std::function<void()> FBody;
};
} // namespace

TMTPManagerPaths TMTPManagerPaths::FromGlobal()
{
  TMTPManagerPaths paths;
  paths.LogsFolder = Glo()->GetLogsFolder();
  paths.TempFolder = Glo()->GetTempPath();
  paths.DetailedLogging = Glo()->Session()->DetailedLogging();
  return paths;
}

TMTPManager::TMTPManager(std::shared_ptr<mtp::TMTPLibrary> ALibrary, TMTPManagerPaths APaths, QObject *AParent)
    : QObject(AParent), FLibrary(std::move(ALibrary)), FPaths(std::move(APaths))
{
}

TMTPManager::~TMTPManager()
{
  {
    // Withdraws a waiting request. The worker uses the library and paths of this object, so it has
    // to finish before they are destroyed.
    std::lock_guard l(FMutex);
    FAgain = false;
  }
  if (FWorker)
    FWorker->wait();
}

QList<TMTPDevice> TMTPManager::ReadDevices(mtp::TMTPLibrary &ALibrary, const TMTPManagerPaths &APaths)
{
  AddToLog(QStringLiteral("TMTPManager.Refresh"), elBegin, true);
  QList<TMTPDevice> list;
  if (!ALibrary.Available()) {
    AddToLog(QStringLiteral("TMTPManager.Refresh"), elEnd, true);
    return list;
  }
  int number = 0;
  for (const mtp::TMTPRawDevice &raw : ALibrary.DetectRawDevices()) {
    // Counts skipped players too, so the folder number follows the order on the bus: a player
    // listed after an Apple one gets mtp2.
    ++number;
    if (raw.VendorID == mtp::kAppleVendorID)
      continue;
    // Each player's icon in a folder of its own: every player saves it under one name.
    const QString iconFolder =
        APaths.TempFolder.isEmpty() ? QString() : QDir(APaths.TempFolder).filePath(QStringLiteral("mtp%1").arg(number));
    if (!iconFolder.isEmpty())
      QDir().mkpath(iconFolder);
    // A player that gives no information is left out, and the listing goes on with the next.
    const std::optional<mtp::TMTPDeviceInfo> info = ALibrary.Probe(raw, iconFolder);
    if (!info)
      continue;
    TMTPDevice device;
    device.ID = raw.ID();
    device.Name = info->FriendlyName.isEmpty() ? info->Model : info->FriendlyName;
    device.SerialNumber = info->SerialNumber;
    device.RawIcon = info->IconFile;
    if (!device.RawIcon.isEmpty() && QFileInfo::exists(device.RawIcon)) {
      AddToLog(QStringLiteral("Icon: ") + device.RawIcon, elInfo, true);
      // A fresh name for each extraction keeps a new listing from overwriting an icon file that an
      // earlier list still names.
      const QString icon = QDir(APaths.TempFolder)
                               .filePath(QStringLiteral("dev_") + QUuid::createUuid().toString(QUuid::WithBraces).toUpper() +
                                         QStringLiteral(".ico"));
      try {
        TICOManager ico;
        ico.ReadFromFile(device.RawIcon);
        if (ico.ExtractIcon(icon, 16, 16, 32))
          device.Icon = icon;
      } catch (const EICOError &e) {
        AddToLog(QStringLiteral("Icon: ") + e.Message(), elWarning, true);
      }
    }
    // One record is reused for all storages, so they share name and icons. A player without
    // storages gets no entry.
    for (const mtp::TMTPStorageInfo &storage : info->Storages) {
      device.Storage = storage.ID;
      list << device;
    }
  }
  // An entry of a player already counted gets the count so far less one; a new player's entry 0.
  int devices = 0;
  // Entries of one player are neighbours, so comparing with the previous ID is enough. IDs A, A,
  // B, B give the indexes 0, 0, 0, 1.
  for (int i = 0; i < list.size(); ++i) {
    if (i == 0 || list[i].ID != list[i - 1].ID) {
      list[i].Index = 0;
      ++devices;
    } else {
      list[i].Index = devices - 1;
    }
  }
  AddToLog(QStringLiteral("TMTPManager.Refresh"), elEnd, true);
  return list;
}

void TMTPManager::Refresh()
{
  std::lock_guard l(FMutex);
  // Several requests during one listing fold into a single further one.
  if (FRunning) {
    FAgain = true;
    return;
  }
  FRunning = true;
  if (FWorker)
    FWorker->wait();
  StartWorker();
}

// Called with FMutex held, by Refresh and Arrived, so it must not lock it itself.
void TMTPManager::StartWorker()
{
  FWorker = std::make_unique<TMTPListing>([this] {
    QList<TMTPDevice> list;
    try {
      list = ReadDevices(*FLibrary, FPaths);
    } catch (const Exception &e) {
      AddToLog(QStringLiteral("MTPRefreshError: ") + e.ClassName() + QLatin1Char(' ') + e.Message(), elError);
    }
    // Posted after a failure as well, with an empty list, because Arrived is what clears FRunning.
    QMetaObject::invokeMethod(this, [this, list] { Arrived(list); }, Qt::QueuedConnection);
  });
  FWorker->start();
}

void TMTPManager::Arrived(QList<TMTPDevice> AList)
{
  FList = std::move(AList);
  bool again = false;
  {
    std::lock_guard l(FMutex);
    again = FAgain;
    FAgain = false;
    // FRunning stays true when another listing follows, so a Refresh in between sets FAgain and
    // starts no second worker.
    FRunning = again;
    if (FWorker)
      FWorker->wait();
    if (again)
      StartWorker();
  }
  // Emitted after the lock is released, so that a receiver can call Refresh or Refreshing without
  // blocking on FMutex.
  Q_EMIT Refreshed();
}

void TMTPManager::RefreshNow()
{
  FList = ReadDevices(*FLibrary, FPaths);
  Q_EMIT Refreshed();
}

bool TMTPManager::Refreshing() const
{
  std::lock_guard l(FMutex);
  return FRunning;
}

QString TMTPManager::DevicesString() const
{
  if (FList.size() == 1)
    return FList.first().ID;
  QStringList ids;
  // Skips further storages of the same player: A, A, B gives "A|B". An empty list gives an empty
  // string.
  for (int i = 0; i < FList.size(); ++i)
    if (i == 0 || FList[i].ID != FList[i - 1].ID)
      ids << FList[i].ID;
  return ids.join(QLatin1Char('|'));
}

void TMTPManager::Debug() const
{
  if (!FPaths.DetailedLogging || FPaths.LogsFolder.isEmpty())
    return;
  QString text;
  for (const TMTPDevice &d : FList)
    text += QStringLiteral("ID: %1, Name: %2, Serial: %3, Storage: %4, Index: %5\r\n")
                .arg(d.ID, d.Name, d.SerialNumber, d.Storage)
                .arg(d.Index);
  try {
    TFileReplaceOptions options;
    options.CreateFolder = true;
    TFileReplacer replacer(QDir(FPaths.LogsFolder).filePath(QStringLiteral("mtpmanlog.txt")), options);
    replacer.Write(text.toUtf8());
    replacer.Commit();
  } catch (const EFileReplaceError &e) {
    AddToLog(QStringLiteral("mtpmanlog.txt: ") + e.Message(), elWarning);
  }
}

// AIndex is the position in the current list, not the entry's Index field, and a new listing can
// change what it refers to.
std::unique_ptr<mtp::TMTPDeviceSession> TMTPManager::OpenSession(int AIndex) const
{
  if (AIndex < 0 || AIndex >= FList.size())
    throw mtp::EMTPError(QStringLiteral("No such portable device"));
  return FLibrary->Open(FList[AIndex].ID, FList[AIndex].Storage);
}

} // namespace tavrin
