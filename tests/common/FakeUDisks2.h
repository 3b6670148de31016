#pragma once

// A stand-in for the storage daemon, UDisks2, on a connection of its own to the test's session bus: the block
// devices it knows (their drives, their file systems with label and mount point), the answers of each drive's Eject
// and PowerOff and each file system's Unmount, the calls it was given, and the notices of its object manager when a
// file system comes, goes or is mounted elsewhere. The code under
// test reaches it by the connection's unique name (Service()), so tests running side by side never share it.

#include "platform/udisks/UDisks2.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMap>
#include <QStringList>
#include <QUuid>
#include <QVariantMap>

namespace tavrin::test {

class TFakeUDisks2 : public QDBusVirtualObject
{
public:
  struct TFailure
  {
    QString Name;
    QString Text;
  };

  explicit TFakeUDisks2(QDBusConnection::BusType ABus = QDBusConnection::SessionBus)
      : FBus(QDBusConnection::connectToBus(ABus, QStringLiteral("fake-udisks2-") + QUuid::createUuid().toString()))
  {
    udisks::RegisterUDisks2Types();
    FBus.registerVirtualObject(QStringLiteral("/org/freedesktop/UDisks2"), this, QDBusConnection::SubPath);
  }
  // On the bus at AAddress under the daemon's own name, as a program that knows no other name reaches it (a test
  // that runs the program itself points its system bus there).
  explicit TFakeUDisks2(const QString &AAddress)
      : FBus(QDBusConnection::connectToBus(AAddress, QStringLiteral("fake-udisks2-") + QUuid::createUuid().toString()))
  {
    udisks::RegisterUDisks2Types();
    FBus.registerVirtualObject(QStringLiteral("/org/freedesktop/UDisks2"), this, QDBusConnection::SubPath);
    FBus.registerService(QStringLiteral("org.freedesktop.UDisks2"));
  }
  ~TFakeUDisks2() override
  {
    FBus.unregisterObject(QStringLiteral("/org/freedesktop/UDisks2"));
    QDBusConnection::disconnectFromBus(FBus.name());
  }

  bool Connected() const { return FBus.isConnected(); }
  QString Service() const { return FBus.baseService(); }

  // ADevice is a block device whose Drive property names ADrive ("/" for none).
  void AddBlock(const QString &ADevice, const QString &ADrive)
  {
    const QString block = QStringLiteral("/org/freedesktop/UDisks2/block_devices/") + ADevice.section(u'/', -1);
    FBlocks[ADevice] = block;
    FDrives[block] = ADrive;
  }
  // ADrive's Eject answers with this error.
  void FailEject(const QString &ADrive, const TFailure &AFailure) { FEjectFailures[ADrive] = AFailure; }
  // ADrive's PowerOff, the Unmount of ADevice's file system answer with this error.
  void FailPowerOff(const QString &ADrive, const TFailure &AFailure) { FPowerOffFailures[ADrive] = AFailure; }
  void FailUnmount(const QString &ADevice, const TFailure &AFailure) { FUnmountFailures[Block(ADevice)] = AFailure; }

  // ADevice holds a file system labelled ALabel, mounted at AMountPoint (empty: not mounted), on ADrive, a drive that
  // can be powered off; with ANotify the object manager tells of the new object.
  void AddFileSystem(const QString &ADevice, const QString &ADrive, const QString &AMountPoint, const QString &ALabel,
                     bool ANotify = false)
  {
    AddBlock(ADevice, ADrive);
    FFileSystems[Block(ADevice)] = {AMountPoint, ALabel};
    if (ANotify) {
      QDBusMessage added = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/UDisks2"),
                                                      QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                                      QStringLiteral("InterfacesAdded"));
      added << QVariant::fromValue(QDBusObjectPath(Block(ADevice))) << QVariant::fromValue(Interfaces(Block(ADevice)));
      FBus.send(added);
    }
  }
  // ADevice's objects gone, as when it is unplugged; the object manager tells of it.
  void RemoveFileSystem(const QString &ADevice)
  {
    const QString block = Block(ADevice);
    FFileSystems.remove(block);
    FDrives.remove(block);
    FBlocks.remove(ADevice);
    QDBusMessage removed = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/UDisks2"),
                                                      QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                                      QStringLiteral("InterfacesRemoved"));
    removed << QVariant::fromValue(QDBusObjectPath(block))
            << QStringList{QStringLiteral("org.freedesktop.UDisks2.Block"),
                           QStringLiteral("org.freedesktop.UDisks2.Filesystem")};
    FBus.send(removed);
  }
  // ADevice's file system mounted at AMountPoint (empty: unmounted); its properties tell of the change.
  void SetMountPoint(const QString &ADevice, const QString &AMountPoint)
  {
    FFileSystems[Block(ADevice)].MountPoint = AMountPoint;
    NotifyMountPoints(Block(ADevice));
  }

  // "Eject <drive> <options>", "PowerOff <drive>", "Unmount <block>" for every call, in their order.
  QStringList Calls;

  QString introspect(const QString &) const override { return {}; }

  bool handleMessage(const QDBusMessage &AMessage, const QDBusConnection &ABus) override
  {
    const QString member = AMessage.member();
    if (AMessage.interface() == QStringLiteral("org.freedesktop.DBus.ObjectManager") &&
        member == QStringLiteral("GetManagedObjects")) {
      udisks::TManagedObjects objects;
      for (auto it = FFileSystems.cbegin(); it != FFileSystems.cend(); ++it)
        objects[QDBusObjectPath(it.key())] = Interfaces(it.key());
      for (const QString &drive : FDrives)
        if (drive != QStringLiteral("/"))
          objects[QDBusObjectPath(drive)][QStringLiteral("org.freedesktop.UDisks2.Drive")] = {
              {QStringLiteral("CanPowerOff"), true}, {QStringLiteral("Ejectable"), false}};
      return ABus.send(AMessage.createReply(QVariant::fromValue(objects)));
    }
    if (AMessage.interface() == QStringLiteral("org.freedesktop.UDisks2.Filesystem") &&
        member == QStringLiteral("Unmount")) {
      Calls.append(QStringLiteral("Unmount %1").arg(AMessage.path()));
      if (FUnmountFailures.contains(AMessage.path())) {
        const TFailure &f = FUnmountFailures[AMessage.path()];
        return ABus.send(AMessage.createErrorReply(f.Name, f.Text));
      }
      FFileSystems[AMessage.path()].MountPoint.clear();
      ABus.send(AMessage.createReply());
      NotifyMountPoints(AMessage.path());
      return true;
    }
    if (AMessage.interface() == QStringLiteral("org.freedesktop.UDisks2.Drive") &&
        member == QStringLiteral("PowerOff")) {
      Calls.append(QStringLiteral("PowerOff %1").arg(AMessage.path()));
      if (FPowerOffFailures.contains(AMessage.path())) {
        const TFailure &f = FPowerOffFailures[AMessage.path()];
        return ABus.send(AMessage.createErrorReply(f.Name, f.Text));
      }
      return ABus.send(AMessage.createReply());
    }
    if (AMessage.interface() == QStringLiteral("org.freedesktop.UDisks2.Manager") &&
        member == QStringLiteral("ResolveDevice")) {
      const QVariantMap wanted = qdbus_cast<QVariantMap>(AMessage.arguments().value(0));
      QList<QDBusObjectPath> found;
      if (FBlocks.contains(wanted.value(QStringLiteral("path")).toString()))
        found.append(QDBusObjectPath(FBlocks.value(wanted.value(QStringLiteral("path")).toString())));
      return ABus.send(AMessage.createReply(QVariant::fromValue(found)));
    }
    if (AMessage.interface() == QStringLiteral("org.freedesktop.DBus.Properties") && member == QStringLiteral("Get") &&
        FDrives.contains(AMessage.path())) {
      if (AMessage.arguments().value(0).toString() != QStringLiteral("org.freedesktop.UDisks2.Block") ||
          AMessage.arguments().value(1).toString() != QStringLiteral("Drive"))
        return ABus.send(AMessage.createErrorReply(QDBusError::UnknownProperty, QStringLiteral("no such property")));
      return ABus.send(AMessage.createReply(
          QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusObjectPath(FDrives.value(AMessage.path())))))));
    }
    if (AMessage.interface() == QStringLiteral("org.freedesktop.UDisks2.Drive") && member == QStringLiteral("Eject")) {
      const QVariantMap options = qdbus_cast<QVariantMap>(AMessage.arguments().value(0));
      Calls.append(QStringLiteral("Eject %1 %2").arg(AMessage.path()).arg(options.size()));
      if (FEjectFailures.contains(AMessage.path())) {
        const TFailure &f = FEjectFailures[AMessage.path()];
        return ABus.send(AMessage.createErrorReply(f.Name, f.Text));
      }
      return ABus.send(AMessage.createReply());
    }
    return false;
  }

private:
  struct TFileSystem
  {
    QString MountPoint;
    QString Label;
  };

  static QString Block(const QString &ADevice)
  {
    return QStringLiteral("/org/freedesktop/UDisks2/block_devices/") + ADevice.section(u'/', -1);
  }
  static QByteArray Bytes(const QString &AText) { return AText.toLocal8Bit() + '\0'; }

  udisks::TInterfaceProperties Interfaces(const QString &ABlock) const
  {
    const TFileSystem fs = FFileSystems.value(ABlock);
    QByteArrayList points;
    if (!fs.MountPoint.isEmpty())
      points.append(Bytes(fs.MountPoint));
    return {{QStringLiteral("org.freedesktop.UDisks2.Block"),
             {{QStringLiteral("Device"), Bytes(QStringLiteral("/dev/") + ABlock.section(u'/', -1))},
              {QStringLiteral("IdLabel"), fs.Label},
              {QStringLiteral("Drive"), QVariant::fromValue(QDBusObjectPath(FDrives.value(ABlock, QStringLiteral("/"))))}}},
            {QStringLiteral("org.freedesktop.UDisks2.Filesystem"),
             {{QStringLiteral("MountPoints"), QVariant::fromValue(points)}}}};
  }

  void NotifyMountPoints(const QString &ABlock)
  {
    QDBusMessage changed = QDBusMessage::createSignal(ABlock, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("PropertiesChanged"));
    changed << QStringLiteral("org.freedesktop.UDisks2.Filesystem")
            << Interfaces(ABlock).value(QStringLiteral("org.freedesktop.UDisks2.Filesystem")) << QStringList();
    FBus.send(changed);
  }

  QDBusConnection FBus;
  QMap<QString, QString> FBlocks;  // device path -> block object
  QMap<QString, QString> FDrives;  // block object -> drive object
  QMap<QString, TFailure> FEjectFailures;
  QMap<QString, TFailure> FPowerOffFailures;
  QMap<QString, TFailure> FUnmountFailures;  // by block object
  QMap<QString, TFileSystem> FFileSystems;   // block object -> its file system
};

} // namespace tavrin::test
