/*
 * Talks to the UDisks2 service over D-Bus to list mounted file systems, watch them, and unmount or
 * eject them. Calls are asynchronous: CallThen sends a message and the next step runs in the
 * callback of the one before, so an operation such as RemoveDrive is a chain of callbacks. Results
 * come with a reason text, which is empty on success. Watching takes the daemon's notices as a cue
 * to read the whole list again, and the mount signals come from comparing it with the list before.
 */
#include "platform/udisks/UDisks2.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QVariantMap>

#include <algorithm>

namespace tavrin::udisks {

namespace {

const QString ManagerPath = QStringLiteral("/org/freedesktop/UDisks2/Manager");
const QString ManagerInterface = QStringLiteral("org.freedesktop.UDisks2.Manager");
const QString BlockInterface = QStringLiteral("org.freedesktop.UDisks2.Block");
const QString DriveInterface = QStringLiteral("org.freedesktop.UDisks2.Drive");
const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString FilesystemInterface = QStringLiteral("org.freedesktop.UDisks2.Filesystem");
const QString ObjectManagerInterface = QStringLiteral("org.freedesktop.DBus.ObjectManager");
const QString RootPath = QStringLiteral("/org/freedesktop/UDisks2");

// A byte-string property ("ay", NUL-terminated) as text.
QString ByteString(const QByteArray &ABytes)
{
  // The bytes "/media/a" with a NUL after them give "/media/a"; without a NUL the whole array is
  // taken.
  const qsizetype end = ABytes.indexOf('\0');
  return QString::fromLocal8Bit(end < 0 ? ABytes : ABytes.left(end));
}

// Qt hands over simple values ready made but leaves compound ones, such as the list of mount
// points, packed in a QDBusArgument. Both forms are taken here, and a missing property gives an
// empty T.
template <typename T> T Property(const QVariant &AValue)
{
  if (AValue.canConvert<QDBusArgument>())
    return qdbus_cast<T>(AValue.value<QDBusArgument>());
  return AValue.value<T>();
}

// Calls AMessage and hands its reply to AAnswer on AOwner's thread, unless AOwner is gone by then.
void CallThen(QObject *AOwner, const QDBusConnection &ABus, const QDBusMessage &AMessage,
              std::function<void(const QDBusMessage &)> AAnswer)
{
  // The owner is both the watcher's parent and the context of the connection. Once it is destroyed
  // the answer is not called, which is why callbacks may capture this.
  auto *watcher = new QDBusPendingCallWatcher(ABus.asyncCall(AMessage), AOwner);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, AOwner,
                   [watcher, answer = std::move(AAnswer)] {
                     // The watcher is still sending its signal, so it cannot be deleted on the
                     // spot.
                     watcher->deleteLater();
                     answer(watcher->reply());
                   });
}

QString ErrorText(const QDBusMessage &AReply)
{
  // FindMounted takes an empty reason for success, so an error without a message is told by its
  // name.
  return AReply.errorMessage().isEmpty() ? AReply.errorName() : AReply.errorMessage();
}

} // namespace

// Qt D-Bus needs these types registered to convert them. Registering again does no harm, so the
// constructor calls this for each object.
void RegisterUDisks2Types()
{
  qDBusRegisterMetaType<QByteArrayList>();
  qDBusRegisterMetaType<TInterfaceProperties>();
  qDBusRegisterMetaType<TManagedObjects>();
}

// AObjects maps object paths to interfaces, and those to their properties. One entry comes out for
// each object that has the file system interface and a mount point.
QList<TMountedFileSystem> MountedFileSystems(const TManagedObjects &AObjects)
{
  QList<TMountedFileSystem> mounted;
  for (auto it = AObjects.cbegin(); it != AObjects.cend(); ++it) {
    const auto fs = it.value().constFind(FilesystemInterface);
    if (fs == it.value().cend())
      continue;
    // An unmounted file system has an empty list and is left out. Of several mount points the
    // first is kept: /media/a and /mnt/b give one entry, at /media/a.
    const QByteArrayList points = Property<QByteArrayList>(fs->value(QStringLiteral("MountPoints")));
    if (points.isEmpty() || ByteString(points.first()).isEmpty())
      continue;
    const QVariantMap block = it.value().value(BlockInterface);
    TMountedFileSystem f;
    f.Object = it.key().path();
    f.Device = ByteString(Property<QByteArray>(block.value(QStringLiteral("Device"))));
    f.MountPoint = ByteString(points.first());
    f.Label = block.value(QStringLiteral("IdLabel")).toString();
    const QString drive = Property<QDBusObjectPath>(block.value(QStringLiteral("Drive"))).path();
    // The path "/" stands for no drive. f.Drive then stays empty, which RemoveDrive tests for.
    if (!drive.isEmpty() && drive != QStringLiteral("/")) {
      f.Drive = drive;
      // The drive is an object of its own in the same reply, so no further call is needed. If it
      // is absent, both properties read as false.
      const QVariantMap driveProperties = AObjects.value(QDBusObjectPath(drive)).value(DriveInterface);
      f.CanPowerOff = driveProperties.value(QStringLiteral("CanPowerOff")).toBool();
      f.Ejectable = driveProperties.value(QStringLiteral("Ejectable")).toBool();
    }
    mounted.append(f);
  }
  return mounted;
}

TUDisks2::TUDisks2(QObject *AParent)
    : TUDisks2(QDBusConnection::systemBus(), QString::fromLatin1(UDisks2Service), AParent)
{
}

TUDisks2::TUDisks2(const QDBusConnection &ABus, const QString &AService, QObject *AParent)
    : QObject(AParent), FBus(ABus), FService(AService)
{
  RegisterUDisks2Types();
}

// Takes two calls: ResolveDevice turns a path such as /dev/sdb1 into block objects, then the first
// one's Drive property is read. AFound gets either a drive or a reason. Without a bus connection
// it is called before FindDrive returns, otherwise later from the event loop.
void TUDisks2::FindDrive(const QString &ADevice, TDriveFound AFound)
{
  if (!FBus.isConnected()) {
    AFound({}, QStringLiteral("The storage service cannot be reached: %1").arg(FBus.lastError().message()));
    return;
  }
  QDBusMessage resolve = QDBusMessage::createMethodCall(FService, ManagerPath, ManagerInterface,
                                                        QStringLiteral("ResolveDevice"));
  resolve << QVariantMap{{QStringLiteral("path"), ADevice}} << QVariantMap{};
  CallThen(this, FBus, resolve, [this, ADevice, found = std::move(AFound)](const QDBusMessage &AReply) {
    if (AReply.type() != QDBusMessage::ReplyMessage) {
      found({}, ErrorText(AReply));
      return;
    }
    // A reply without arguments gives an empty list here and ends as an unknown device.
    const QList<QDBusObjectPath> blocks = qdbus_cast<QList<QDBusObjectPath>>(AReply.arguments().value(0));
    if (blocks.isEmpty()) {
      found({}, QStringLiteral("The storage service knows no device %1.").arg(ADevice));
      return;
    }
    QDBusMessage get = QDBusMessage::createMethodCall(FService, blocks.first().path(), PropertiesInterface,
                                                      QStringLiteral("Get"));
    get << BlockInterface << QStringLiteral("Drive");
    CallThen(this, FBus, get, [ADevice, found](const QDBusMessage &AGot) {
      if (AGot.type() != QDBusMessage::ReplyMessage) {
        found({}, ErrorText(AGot));
        return;
      }
      // Get wraps the property in a variant, so the wrapper is taken off before the object path is
      // read.
      const QDBusObjectPath drive = qdbus_cast<QDBusObjectPath>(
          qdbus_cast<QDBusVariant>(AGot.arguments().value(0)).variant());
      // A device without a drive (a loop device, a partition's own object) names "/".
      if (drive.path().isEmpty() || drive.path() == QStringLiteral("/"))
        found({}, QStringLiteral("%1 is in no drive.").arg(ADevice));
      else
        found(drive, {});
    });
  });
}

// Works from a device path and does not unmount anything itself; RemoveDrive starts from a mount
// point and unmounts first.
void TUDisks2::EjectDrive(const QString &ADevice, TDone ADone)
{
  FindDrive(ADevice, [this, done = std::move(ADone)](const QDBusObjectPath &ADrive, const QString &AWhy) {
    if (ADrive.path().isEmpty()) {
      done(false, AWhy);
      return;
    }
    QDBusMessage eject =
        QDBusMessage::createMethodCall(FService, ADrive.path(), DriveInterface, QStringLiteral("Eject"));
    // The method takes a map of options; the empty map is still needed to match its signature.
    eject << QVariantMap{};
    CallThen(this, FBus, eject, [done](const QDBusMessage &AReply) {
      if (AReply.type() == QDBusMessage::ReplyMessage)
        done(true, {});
      else
        done(false, ErrorText(AReply));
    });
  });
}

// One call fetches all the objects of the service, drives included. An empty list with an empty
// reason means that nothing is mounted; with a reason, that the read failed.
void TUDisks2::ReadFileSystems(TFileSystemsRead ARead)
{
  if (!FBus.isConnected()) {
    ARead({}, QStringLiteral("The storage service cannot be reached: %1").arg(FBus.lastError().message()));
    return;
  }
  const QDBusMessage list =
      QDBusMessage::createMethodCall(FService, RootPath, ObjectManagerInterface, QStringLiteral("GetManagedObjects"));
  CallThen(this, FBus, list, [read = std::move(ARead)](const QDBusMessage &AReply) {
    if (AReply.type() != QDBusMessage::ReplyMessage) {
      read({}, ErrorText(AReply));
      return;
    }
    read(MountedFileSystems(qdbus_cast<TManagedObjects>(AReply.arguments().value(0))), {});
  });
}

void TUDisks2::StartWatching()
{
  if (FWatching)
    return;
  FWatching = true;
  // Makes the first answer emit Ready instead of a mount signal for each file system already
  // there.
  FRead = false;
  // The subscriptions come before the first read, so a change that happens in between still brings
  // a notice.
  FBus.connect(FService, RootPath, ObjectManagerInterface, QStringLiteral("InterfacesAdded"), this,
               SLOT(OnDaemonNotice(QDBusMessage)));
  FBus.connect(FService, RootPath, ObjectManagerInterface, QStringLiteral("InterfacesRemoved"), this,
               SLOT(OnDaemonNotice(QDBusMessage)));
  // The empty path matches every object, as each file system sends this signal from its own path.
  FBus.connect(FService, QString(), PropertiesInterface, QStringLiteral("PropertiesChanged"), this,
               SLOT(OnDaemonNotice(QDBusMessage)));
  ReadAgain();
}

void TUDisks2::StopWatching()
{
  if (!FWatching)
    return;
  FWatching = false;
  // The new number makes a read still under way out of date, so its answer is dropped.
  ++FReadNumber;
  FBus.disconnect(FService, RootPath, ObjectManagerInterface, QStringLiteral("InterfacesAdded"), this,
                  SLOT(OnDaemonNotice(QDBusMessage)));
  FBus.disconnect(FService, RootPath, ObjectManagerInterface, QStringLiteral("InterfacesRemoved"), this,
                  SLOT(OnDaemonNotice(QDBusMessage)));
  FBus.disconnect(FService, QString(), PropertiesInterface, QStringLiteral("PropertiesChanged"), this,
                  SLOT(OnDaemonNotice(QDBusMessage)));
}

void TUDisks2::OnDaemonNotice(const QDBusMessage &ANotice)
{
  // Of the property changes only a file system's tell of mounting.
  if (ANotice.member() == QStringLiteral("PropertiesChanged") &&
      ANotice.arguments().value(0).toString() != FilesystemInterface)
    return;
  // A notice delivered after StopWatching is ignored. The content of a notice is not used; it only
  // prompts a new read.
  if (FWatching)
    ReadAgain();
}

void TUDisks2::ReadAgain()
{
  // Reads overtaken by a later one are dropped: the last one is the daemon's latest word.
  const quint64 number = ++FReadNumber;
  ReadFileSystems([this, number](const QList<TMountedFileSystem> &AMounted, const QString &) {
    if (number != FReadNumber || !FWatching)
      return;
    // The old list is kept for the comparison, and the new one is stored before any signal, so
    // receivers already find the new state.
    const QList<TMountedFileSystem> before = FFileSystems;
    FFileSystems = AMounted;
    if (!FRead) {
      FRead = true;
      Q_EMIT Ready();
      return;
    }
    // A file system is the same if both object and mount point agree. One that moves from /media/a
    // to /media/b is thus told as unmounted and then as mounted.
    auto holds = [](const QList<TMountedFileSystem> &AList, const TMountedFileSystem &AFs) {
      return std::any_of(AList.begin(), AList.end(), [&AFs](const TMountedFileSystem &F) {
        return F.Object == AFs.Object && F.MountPoint == AFs.MountPoint;
      });
    };
    for (const TMountedFileSystem &gone : before)
      if (!holds(AMounted, gone))
        Q_EMIT FileSystemUnmounted(gone);
    for (const TMountedFileSystem &come : AMounted)
      if (!holds(before, come))
        Q_EMIT FileSystemMounted(come);
  });
}

// The pointer given to AFound leads into the list of this one reply and is good only during the
// call; a caller that needs it later must copy the entry. Mount points are compared as exact text,
// so "/media/a/" does not find "/media/a".
void TUDisks2::FindMounted(const QString &AMountPoint,
                           std::function<void(const TMountedFileSystem *, const QString &)> AFound)
{
  ReadFileSystems([AMountPoint, found = std::move(AFound)](const QList<TMountedFileSystem> &AMounted,
                                                           const QString &AWhy) {
    if (!AWhy.isEmpty()) {
      found(nullptr, AWhy);
      return;
    }
    for (const TMountedFileSystem &f : AMounted)
      if (f.MountPoint == AMountPoint) {
        found(&f, {});
        return;
      }
    found(nullptr, QStringLiteral("Nothing is mounted at %1.").arg(AMountPoint));
  });
}

void TUDisks2::Unmount(const QString &AMountPoint, TDone ADone)
{
  FindMounted(AMountPoint, [this, done = std::move(ADone)](const TMountedFileSystem *AFs, const QString &AWhy) {
    if (!AFs) {
      done(false, AWhy);
      return;
    }
    // The call goes to the file system's own object, which is why the mount point is looked up
    // first.
    QDBusMessage unmount =
        QDBusMessage::createMethodCall(FService, AFs->Object, FilesystemInterface, QStringLiteral("Unmount"));
    unmount << QVariantMap{};
    CallThen(this, FBus, unmount, [done](const QDBusMessage &AReply) {
      if (AReply.type() == QDBusMessage::ReplyMessage)
        done(true, {});
      else
        done(false, ErrorText(AReply));
    });
  });
}

// Looks up the mount point, unmounts it and then powers off or ejects its drive. ADone is told of
// the first step that fails, and the steps after it are not tried.
void TUDisks2::RemoveDrive(const QString &AMountPoint, TDone ADone)
{
  FindMounted(AMountPoint, [this, AMountPoint, done = std::move(ADone)](const TMountedFileSystem *AFs,
                                                                       const QString &AWhy) {
    if (!AFs) {
      done(false, AWhy);
      return;
    }
    // Copied because AFs is no longer valid when the answer to Unmount arrives. The copy also
    // keeps the drive's details as they were before the unmount.
    const TMountedFileSystem fs = *AFs;
    Unmount(AMountPoint, [this, fs, done](bool AOk, const QString &AUnmountWhy) {
      if (!AOk) {
        done(false, AUnmountWhy);
        return;
      }
      // The file system is already unmounted at this point, so false here means that there was no
      // drive to remove.
      if (fs.Drive.isEmpty()) {
        done(false, QStringLiteral("%1 is in no drive.").arg(fs.Device));
        return;
      }
      // Powering off is preferred where the drive allows it; otherwise the drive is asked to
      // eject.
      QDBusMessage remove = QDBusMessage::createMethodCall(
          FService, fs.Drive, DriveInterface,
          fs.CanPowerOff ? QStringLiteral("PowerOff") : QStringLiteral("Eject"));
      remove << QVariantMap{};
      CallThen(this, FBus, remove, [done](const QDBusMessage &AReply) {
        if (AReply.type() == QDBusMessage::ReplyMessage)
          done(true, {});
        else
          done(false, ErrorText(AReply));
      });
    });
  });
}

} // namespace tavrin::udisks
