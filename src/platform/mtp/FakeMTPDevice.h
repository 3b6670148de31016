#pragma once

// A player in the process, for the tests and the test build: each storage is a folder below a root folder, its
// objects that folder's files and folders (what is there when the player is made is listed too), with ids the
// player gives. As on a real player a folder may hold two objects of one name (the second is kept on disk under
// another name). Names, storages, formats, space and the icon are set by the one who makes it; a send reports
// its progress in chunks.

#include "MTPDevice.h"

#include <QHash>
#include <QMutex>

#include <atomic>
#include <memory>

namespace tavrin::mtp {

class TFakeMTPDevice
{
public:
  struct TStorage
  {
    QString ID;
    qint64 CapacityKB = 0;
    qint64 FreeKB = 0;
  };

  // ARoot holds a folder per storage, made when missing.
  TFakeMTPDevice(const QString &ARoot, QList<TStorage> AStorages);

  QString FriendlyName, Model = QStringLiteral("Fake Player"), Manufacturer = QStringLiteral("Tavrin"),
                        SerialNumber = QStringLiteral("FAKE0001");
  QStringList Extensions{QStringLiteral("mp3"), QStringLiteral("wma"), QStringLiteral("jpg")};
  // The icon file the player keeps ("DevIcon.fil" at the first storage's root), empty for none.
  QString IconSource;
  // Bytes a progress report stands for.
  qint64 ChunkSize = 256 * 1024;
  // A pause after each chunk, as a slow USB link takes its time.
  int ChunkDelayMs = 0;
  // A folder of this name is not made (CreateFolder answers no id).
  QString RefuseFolderName;

  // The disk folder of a storage and the disk path of an object.
  QString StorageFolder(const QString &AStorageID) const;
  QString DiskPath(const QString &AObjectID) const;
  qint64 FreeKB(const QString &AStorageID) const;
  void SetFreeKB(const QString &AStorageID, qint64 AKB);
  // The "/" paths of every object of a storage below its root, sorted, folders with a trailing "/".
  QStringList Tree(const QString &AStorageID) const;
  // The transfer details every send was given, by the object's "/" path.
  QHash<QString, TMTPTransferObject> Transfers() const;
  // The names of the objects deleted, in the order deleted (a folder's contents going with it not listed).
  QStringList Deleted() const;
  // Sessions open now, and opened so far.
  int OpenSessions() const { return FOpen.load(); }
  int SessionsOpened() const { return FOpened.load(); }
  // Puts an object into a folder as a send would, a second of the same name included (for tests).
  QString AddFile(const QString &AFolderID, const QString &AName, const QByteArray &AData);

  std::unique_ptr<TMTPDeviceSession> OpenSession(const QString &AStorageID);

private:
  friend class TFakeMTPSession;
  struct TEntry
  {
    QString ParentID, Name, Disk; // Disk relative to the root
    bool IsFolder = false;
    QString StorageID;
  };
  void Scan(const QString &AStorageID, const QString &AParentID, const QString &ADisk);
  QString Add(const QString &AParentID, const QString &AName, bool AFolder, const QString &AStorageID);
  TMTPObject ObjectOf(const QString &AID) const;
  int LevelOf(const QString &AID) const;
  QString PathOf(const QString &AID) const;

  mutable QMutex FMutex;
  QString FRoot;
  QList<TStorage> FStorages;
  QHash<QString, TEntry> FEntries;
  QHash<QString, QStringList> FChildren; // by parent id, in the order made
  QHash<QString, TMTPTransferObject> FTransfers;
  QStringList FDeleted;
  int FNextID = 1;
  std::atomic<int> FOpen{0}, FOpened{0};
};

// The detector and library over fake players: each is attached under a raw device of the test's choosing.
class TFakeMTPLibrary : public TMTPLibrary
{
public:
  void Attach(const TMTPRawDevice &ARaw, std::shared_ptr<TFakeMTPDevice> ADevice);
  void Detach(const QString &AID);
  // Raw devices that cannot be opened (no device behind them).
  void AttachUnopenable(const TMTPRawDevice &ARaw);
  int Probes() const { return FProbes.load(); }

  bool Available() override { return true; }
  QList<TMTPRawDevice> DetectRawDevices() override;
  std::optional<TMTPDeviceInfo> Probe(const TMTPRawDevice &ADevice, const QString &AIconFolder) override;
  std::unique_ptr<TMTPDeviceSession> Open(const QString &AID, const QString &AStorageID) override;

private:
  mutable QMutex FMutex;
  QList<QPair<TMTPRawDevice, std::shared_ptr<TFakeMTPDevice>>> FDevices;
  std::atomic<int> FProbes{0};
};

} // namespace tavrin::mtp
