/*
 * Keeps a player's objects in tables in memory (entries by id, child ids by parent) and their
 * contents as files on disk below a root folder. A session works on its device's tables directly,
 * and the library hands out sessions for the devices attached to it. A storage's root is the id
 * "s" plus the storage id and has no entry, so a climb through parent ids ends there. The device's
 * FMutex guards the tables and is not recursive; where a session's own lock is held as well, it is
 * taken first.
 */
#include "FakeMTPDevice.h"

#include <QDir>
#include <QThread>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <algorithm>

namespace tavrin::mtp {

namespace {
// Object ids are bare numbers, so the leading "s" is enough to tell a root from an object
// everywhere below.
QString RootOf(const QString &AStorageID) { return QLatin1Char('s') + AStorageID; }
} // namespace

TFakeMTPDevice::TFakeMTPDevice(const QString &ARoot, QList<TStorage> AStorages)
    : FRoot(QDir(ARoot).absolutePath()), FStorages(std::move(AStorages))
{
  for (const TStorage &s : FStorages) {
    // The folder is made before the scan, so a new storage simply starts out empty.
    QDir().mkpath(StorageFolder(s.ID));
    Scan(s.ID, RootOf(s.ID), s.ID);
  }
}

void TFakeMTPDevice::Scan(const QString &AStorageID, const QString &AParentID, const QString &ADisk)
{
  const QFileInfoList entries = QDir(FRoot + QLatin1Char('/') + ADisk)
                                    .entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  for (const QFileInfo &e : entries) {
    const QString id = QString::number(FNextID++);
    const QString disk = ADisk + QLatin1Char('/') + e.fileName();
    FEntries.insert(id, TEntry{AParentID, e.fileName(), disk, e.isDir(), AStorageID});
    FChildren[AParentID] << id;
    if (e.isDir())
      Scan(AStorageID, id, disk);
  }
}

QString TFakeMTPDevice::StorageFolder(const QString &AStorageID) const { return FRoot + QLatin1Char('/') + AStorageID; }

// Empty for an unknown id and for a storage root, which has no entry.
QString TFakeMTPDevice::DiskPath(const QString &AObjectID) const
{
  QMutexLocker l(&FMutex);
  const auto it = FEntries.constFind(AObjectID);
  return it == FEntries.cend() ? QString() : FRoot + QLatin1Char('/') + it->Disk;
}

qint64 TFakeMTPDevice::FreeKB(const QString &AStorageID) const
{
  QMutexLocker l(&FMutex);
  for (const TStorage &s : FStorages)
    if (s.ID == AStorageID)
      return s.FreeKB;
  return 0;
}

void TFakeMTPDevice::SetFreeKB(const QString &AStorageID, qint64 AKB)
{
  QMutexLocker l(&FMutex);
  for (TStorage &s : FStorages)
    if (s.ID == AStorageID)
      s.FreeKB = AKB;
}

// Climbs from the object to the root, putting each name in front: a.mp3 in Music becomes "a.mp3",
// then "Music/a.mp3"; the folder itself gives "Music/". The caller holds FMutex, as for LevelOf,
// ObjectOf and Add; locking here would deadlock.
QString TFakeMTPDevice::PathOf(const QString &AID) const
{
  QString path;
  QString id = AID;
  while (FEntries.contains(id)) {
    const TEntry &e = FEntries[id];
    path = e.Name + (id == AID ? (e.IsFolder ? QStringLiteral("/") : QString()) : QStringLiteral("/")) + path;
    id = e.ParentID;
  }
  return path;
}

int TFakeMTPDevice::LevelOf(const QString &AID) const
{
  // Starts below zero so that an object directly in the root has level 0 and one in a folder there
  // level 1.
  int level = -1;
  for (QString id = AID; FEntries.contains(id); id = FEntries[id].ParentID)
    ++level;
  return level;
}

QStringList TFakeMTPDevice::Tree(const QString &AStorageID) const
{
  QMutexLocker l(&FMutex);
  QStringList list;
  for (auto it = FEntries.cbegin(); it != FEntries.cend(); ++it)
    if (it->StorageID == AStorageID)
      list << PathOf(it.key());
  // The hash has no stable order, so sorting is what makes two listings comparable.
  std::sort(list.begin(), list.end());
  return list;
}

QHash<QString, TMTPTransferObject> TFakeMTPDevice::Transfers() const
{
  QMutexLocker l(&FMutex);
  return FTransfers;
}

QStringList TFakeMTPDevice::Deleted() const
{
  QMutexLocker l(&FMutex);
  return FDeleted;
}

TMTPObject TFakeMTPDevice::ObjectOf(const QString &AID) const
{
  const TEntry &e = FEntries[AID];
  TMTPObject o;
  o.IsFolder = e.IsFolder;
  o.Name = e.Name;
  o.ID = AID;
  o.Level = LevelOf(AID);
  // The size is read from the disk at each call, so no stored size has to follow the file.
  o.Size = e.IsFolder ? 0 : QFileInfo(FRoot + QLatin1Char('/') + e.Disk).size();
  o.ParentID = e.ParentID;
  return o;
}

// Makes the entry and, for a folder, the directory; a file's contents are left to the caller. The
// parent must be a root or a known id, since looking up an unknown one here would insert an empty
// entry for it.
QString TFakeMTPDevice::Add(const QString &AParentID, const QString &AName, bool AFolder, const QString &AStorageID)
{
  const QString parentDisk = AParentID.startsWith(QLatin1Char('s')) ? AStorageID : FEntries[AParentID].Disk;
  QString disk = parentDisk + QLatin1Char('/') + AName;
  // The id is taken before the disk name is settled because it makes the second name unique: a.mp3
  // with id 7 is kept as "a.mp3~dup7", while its entry still says a.mp3.
  const QString id = QString::number(FNextID++);
  // A second object of one name lives on disk under another.
  if (QFileInfo::exists(FRoot + QLatin1Char('/') + disk))
    disk += QStringLiteral("~dup") + id;
  if (AFolder)
    QDir().mkpath(FRoot + QLatin1Char('/') + disk);
  FEntries.insert(id, TEntry{AParentID, AName, disk, AFolder, AStorageID});
  FChildren[AParentID] << id;
  return id;
}

// Unlike a session's SendFile this checks neither names nor space, leaves the free space as it was
// and records no transfer. An unknown folder gives an empty id.
QString TFakeMTPDevice::AddFile(const QString &AFolderID, const QString &AName, const QByteArray &AData)
{
  QMutexLocker l(&FMutex);
  QString storage;
  if (AFolderID.startsWith(QLatin1Char('s')))
    storage = AFolderID.mid(1);
  else if (FEntries.contains(AFolderID))
    storage = FEntries[AFolderID].StorageID;
  else
    return {};
  const QString id = Add(AFolderID, AName, false, storage);
  QFile f(FRoot + QLatin1Char('/') + FEntries[id].Disk);
  if (f.open(QIODevice::WriteOnly))
    f.write(AData);
  return id;
}

// One connection to a fake device. Calls that need the device get it through Check, which throws
// after a release. The chosen storage matters to Capacity, FreeSpace and ObjectAtPath; the other
// calls find the storage from the ids they are given.
class TFakeMTPSession final : public TMTPDeviceSession
{
public:
  TFakeMTPSession(TFakeMTPDevice *ADevice, std::shared_ptr<void> AKeep, const QString &AStorage)
      : FDevice(ADevice), FKeep(std::move(AKeep)), FStorage(AStorage)
  {
    // FOpen falls again in Release, FOpened never does.
    ++FDevice->FOpen;
    ++FDevice->FOpened;
  }
  ~TFakeMTPSession() override { Release(); }

  QString FriendlyName() override { return Check()->FriendlyName; }
  QString Model() override { return Check()->Model; }
  QString Manufacturer() override { return Check()->Manufacturer; }
  qint64 Capacity() override
  {
    QMutexLocker l(&Check()->FMutex);
    for (const auto &s : FDevice->FStorages)
      if (s.ID == FStorage)
        return s.CapacityKB;
    return 0;
  }
  qint64 FreeSpace() override
  {
    QMutexLocker session(&Lock());
    // FreeKB locks FMutex itself, so it must not be held here.
    return Check()->FreeKB(FStorage);
  }

  QList<TMTPObject> ListObjects(const QString &AObjectID, int ADepth) override
  {
    QMutexLocker session(&Lock());
    QMutexLocker l(&Check()->FMutex);
    QList<TMTPObject> list;
    Walk(AObjectID, ADepth, list);
    return list;
  }
  int StorageCount() override
  {
    QMutexLocker l(&Check()->FMutex);
    return int(FDevice->FStorages.size());
  }
  QString StorageID(int AIndex) override
  {
    QMutexLocker l(&Check()->FMutex);
    return AIndex >= 0 && AIndex < FDevice->FStorages.size() ? FDevice->FStorages[AIndex].ID : QString();
  }
  bool SaveDeviceIcon(const QString &AFolder) override
  {
    if (Check()->IconSource.isEmpty() || !QFileInfo::exists(FDevice->IconSource))
      return false;
    const QString target = QDir(AFolder).filePath(QStringLiteral("devicon0.ico"));
    // QFile::copy does not overwrite, so an icon from an earlier call has to go first.
    QFile::remove(target);
    return QFile::copy(FDevice->IconSource, target);
  }

  // Checks, makes the entry, copies, then books the result. FMutex is held for the table work but
  // not during the copy, so other threads can look at the device meanwhile and will see the object
  // before its data is complete. The session's lock is held throughout.
  void SendFile(const QString &AFolderID, const QString &AFile, const TMTPTransferObject &ATransfer) override
  {
    QMutexLocker lock(&Lock());
    Check();
    QString storage, disk;
    const QString name = ATransfer.Name.isEmpty() ? QFileInfo(AFile).fileName() : ATransfer.Name;
    {
      QMutexLocker l(&FDevice->FMutex);
      if (!AFolderID.startsWith(QLatin1Char('s')) &&
          (!FDevice->FEntries.contains(AFolderID) || !FDevice->FEntries[AFolderID].IsFolder))
        throw EMTPError(QStringLiteral("The destination folder is not on the device (0x80070002)"));
      storage = AFolderID.startsWith(QLatin1Char('s')) ? AFolderID.mid(1) : FDevice->FEntries[AFolderID].StorageID;
      // Names are compared without regard to case, so "Song.MP3" is refused beside "song.mp3". The
      // shown name counts, not the one on disk.
      for (const QString &child : FDevice->FChildren.value(AFolderID))
        if (FDevice->FEntries[child].Name.toUpper() == name.toUpper())
          throw EMTPError(QString::fromLatin1(kMTPObjectExists));
    }
    QFile in(AFile);
    if (!in.open(QIODevice::ReadOnly))
      throw EMTPError(QStringLiteral("The file cannot be read (0x80070002)"));
    const qint64 size = in.size();
    // FreeKB takes FMutex, hence the call between the two locked blocks. With 2 KB free a file of
    // 2048 bytes still fits and one of 2049 does not.
    if (FDevice->FreeKB(storage) * 1024 < size)
      throw EMTPError(QStringLiteral("There is not enough space on the disk (0x80070070)"));
    QString id;
    {
      QMutexLocker l(&FDevice->FMutex);
      // The entry comes before the file because Add decides the path on disk.
      id = FDevice->Add(AFolderID, name, false, storage);
      disk = FDevice->FRoot + QLatin1Char('/') + FDevice->FEntries[id].Disk;
    }
    QFile out(disk);
    if (!out.open(QIODevice::WriteOnly)) {
      QMutexLocker l(&FDevice->FMutex);
      // Takes the entry back, so a file that could not be made is not listed.
      FDevice->FChildren[AFolderID].removeAll(id);
      FDevice->FEntries.remove(id);
      throw EMTPError(QStringLiteral("The device cannot write the file (0x8007001F)"));
    }
    qint64 sent = 0;
    // The lower limit keeps the loop moving even with a ChunkSize of 0.
    const qint64 chunk = qMax<qint64>(FDevice->ChunkSize, 4096);
    QByteArray buffer;
    while (!in.atEnd()) {
      buffer = in.read(chunk);
      out.write(buffer);
      sent += buffer.size();
      // Called without FMutex, so a listener may query the device. An empty file skips the loop
      // and reports no progress.
      Notify(quint64(sent), quint64(size));
      if (FDevice->ChunkDelayMs > 0)
        QThread::msleep(FDevice->ChunkDelayMs);
    }
    QMutexLocker l(&FDevice->FMutex);
    FDevice->FTransfers.insert(FDevice->PathOf(id), ATransfer);
    // Space is charged in whole kilobytes, rounded up and never below zero: 1 byte costs 1 KB,
    // 1025 bytes cost 2.
    for (auto &s : FDevice->FStorages)
      if (s.ID == storage)
        s.FreeKB = qMax<qint64>(0, s.FreeKB - (size + 1023) / 1024);
  }

  // Refusals are told by an empty id, not by an exception. Names are not checked for a clash, so a
  // second folder of one name can be made.
  QString CreateFolder(const QString &AParentID, const QString &AName) override
  {
    QMutexLocker session(&Lock());
    QMutexLocker l(&Check()->FMutex);
    if (AName.isEmpty() || AName == FDevice->RefuseFolderName)
      return {};
    QString storage;
    if (AParentID.startsWith(QLatin1Char('s')))
      storage = AParentID.mid(1);
    else if (FDevice->FEntries.contains(AParentID) && FDevice->FEntries[AParentID].IsFolder)
      storage = FDevice->FEntries[AParentID].StorageID;
    else
      return {};
    return FDevice->Add(AParentID, AName, true, storage);
  }

  bool DeleteObject(const QString &AObjectID) override
  {
    QMutexLocker session(&Lock());
    QMutexLocker l(&Check()->FMutex);
    if (!FDevice->FEntries.contains(AObjectID))
      return false;
    // Like MTP: a folder goes with what it holds.
    QStringList ids{AObjectID};
    // The list grows while it is walked, which gathers the whole subtree; an index stays valid
    // where an iterator would not.
    for (int i = 0; i < ids.size(); ++i)
      ids << FDevice->FChildren.value(ids[i]);
    // A copy, as the entry itself is removed below.
    const TFakeMTPDevice::TEntry e = FDevice->FEntries[AObjectID];
    FDevice->FDeleted << e.Name;
    const QString disk = FDevice->FRoot + QLatin1Char('/') + e.Disk;
    if (e.IsFolder)
      QDir(disk).removeRecursively();
    else
      QFile::remove(disk);
    // Only the deleted object has to leave its parent's list; the lists further down go with their
    // owners. Free space is not changed.
    FDevice->FChildren[e.ParentID].removeAll(AObjectID);
    for (const QString &id : ids) {
      FDevice->FEntries.remove(id);
      FDevice->FChildren.remove(id);
    }
    return true;
  }

  std::optional<TMTPObject> GetObject(const QString &AObjectID) override
  {
    QMutexLocker session(&Lock());
    QMutexLocker l(&Check()->FMutex);
    if (!FDevice->FEntries.contains(AObjectID))
      return std::nullopt;
    return FDevice->ObjectOf(AObjectID);
  }

  bool RenameObject(const QString &AObjectID, const QString &ANewName) override
  {
    QMutexLocker session(&Lock());
    QMutexLocker l(&Check()->FMutex);
    if (!FDevice->FEntries.contains(AObjectID) || ANewName.isEmpty())
      return false;
    // Only the shown name changes. The disk file keeps its old name, and the paths of a folder's
    // contents follow by themselves because PathOf works them out from the names.
    FDevice->FEntries[AObjectID].Name = ANewName;
    return true;
  }

  QStringList SupportedExtensions() override { return Check()->Extensions; }
  void ChooseStorage(const QString &AStorageID) override { FStorage = AStorageID; }

  // Walks down from the chosen storage's root, one part at a time and without regard to case. Of
  // two children with one name the earlier made wins. A path without parts gives nullopt, as the
  // root is no object.
  std::optional<TMTPObject> ObjectAtPath(const QString &APath) override
  {
    QMutexLocker session(&Lock());
    QMutexLocker l(&Check()->FMutex);
    QString parent = RootOf(FStorage);
    std::optional<TMTPObject> found;
    const QStringList parts = APath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
      found.reset();
      for (const QString &child : FDevice->FChildren.value(parent))
        if (FDevice->FEntries[child].Name.toUpper() == part.toUpper()) {
          found = FDevice->ObjectOf(child);
          break;
        }
      if (!found)
        return std::nullopt;
      parent = found->ID;
    }
    return found;
  }

  QString StorageRoot(const QString &AStorageID) override { return RootOf(AStorageID); }
  bool ObjectExists(const QString &AObjectID) override
  {
    QMutexLocker l(&Check()->FMutex);
    return AObjectID.startsWith(QLatin1Char('s')) || FDevice->FEntries.contains(AObjectID);
  }

  void Release() override
  {
    // The flag lets an explicit Release be followed by the destructor's without lowering FOpen
    // twice.
    if (FDevice && !FReleased) {
      FReleased = true;
      --FDevice->FOpen;
    }
  }

private:
  TFakeMTPDevice *Check()
  {
    if (FReleased)
      throw EMTPError(QStringLiteral("The device has been released"));
    return FDevice;
  }
  // Lists each folder directly before its contents. A negative depth goes all the way down, 0 and
  // 1 give the direct children, 2 adds the grandchildren. The caller holds FMutex.
  void Walk(const QString &AID, int ADepth, QList<TMTPObject> &AList)
  {
    for (const QString &child : FDevice->FChildren.value(AID)) {
      AList << FDevice->ObjectOf(child);
      if (FDevice->FEntries[child].IsFolder && (ADepth < 0 || ADepth > 1))
        Walk(child, ADepth < 0 ? -1 : ADepth - 1, AList);
    }
  }

  TFakeMTPDevice *FDevice;
  // Shares ownership of the device, so a session from the library outlives a Detach.
  std::shared_ptr<void> FKeep;
  QString FStorage;
  bool FReleased = false;
};

std::unique_ptr<TMTPDeviceSession> TFakeMTPDevice::OpenSession(const QString &AStorageID)
{
  // Nothing is kept alive here: the device must outlast a session opened this way.
  return std::make_unique<TFakeMTPSession>(this, nullptr, AStorageID);
}

void TFakeMTPLibrary::Attach(const TMTPRawDevice &ARaw, std::shared_ptr<TFakeMTPDevice> ADevice)
{
  QMutexLocker l(&FMutex);
  FDevices.append({ARaw, std::move(ADevice)});
}

void TFakeMTPLibrary::AttachUnopenable(const TMTPRawDevice &ARaw) { Attach(ARaw, nullptr); }

void TFakeMTPLibrary::Detach(const QString &AID)
{
  QMutexLocker l(&FMutex);
  FDevices.removeIf([&](const auto &d) { return d.first.ID() == AID; });
}

QList<TMTPRawDevice> TFakeMTPLibrary::DetectRawDevices()
{
  QMutexLocker l(&FMutex);
  QList<TMTPRawDevice> list;
  for (const auto &d : FDevices)
    list << d.first;
  return list;
}

std::optional<TMTPDeviceInfo> TFakeMTPLibrary::Probe(const TMTPRawDevice &ADevice, const QString &AIconFolder)
{
  // Counted before the lookup, so failed probes count too.
  ++FProbes;
  std::shared_ptr<TFakeMTPDevice> device;
  {
    // The pointer is copied out under the lock and used after it, so the list is free for others
    // while the device is questioned. If an id is attached twice, the later one is used.
    QMutexLocker l(&FMutex);
    for (const auto &d : FDevices)
      if (d.first.ID() == ADevice.ID())
        device = d.second;
  }
  if (!device)
    return std::nullopt;
  // This is an ordinary session and therefore shows up in SessionsOpened.
  TFakeMTPSession session(device.get(), device, QString());
  TMTPDeviceInfo info;
  info.FriendlyName = session.FriendlyName();
  info.Model = session.Model();
  info.SerialNumber = device->SerialNumber;
  for (int i = 0; i < session.StorageCount(); ++i)
    info.Storages << TMTPStorageInfo{session.StorageID(i), QString()};
  if (!AIconFolder.isEmpty() && session.SaveDeviceIcon(AIconFolder))
    info.IconFile = QDir(AIconFolder).filePath(QStringLiteral("devicon0.ico"));
  return info;
}

std::unique_ptr<TMTPDeviceSession> TFakeMTPLibrary::Open(const QString &AID, const QString &AStorageID)
{
  std::shared_ptr<TFakeMTPDevice> device;
  {
    QMutexLocker l(&FMutex);
    for (const auto &d : FDevices)
      if (d.first.ID() == AID)
        device = d.second;
  }
  // Reached both for an id that is not in the list and for one attached without a device.
  if (!device)
    throw EMTPError(QStringLiteral("The device %1 is not attached").arg(AID));
  return std::make_unique<TFakeMTPSession>(device.get(), device, AStorageID);
}

} // namespace tavrin::mtp
