#pragma once

// A stand-in for the storage daemon, UDisks2, on a connection of its own to the test's session bus: the block
// devices it knows (their drives), the answers of each drive's Eject, and the calls it was given. The code under
// test reaches it by the connection's unique name (Service()), so tests running side by side never share it.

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

  TFakeUDisks2()
      : FBus(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                           QStringLiteral("fake-udisks2-") + QUuid::createUuid().toString()))
  {
    FBus.registerVirtualObject(QStringLiteral("/org/freedesktop/UDisks2"), this, QDBusConnection::SubPath);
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

  // "Eject <drive>" for every eject asked for, with the options it was given.
  QStringList Calls;

  QString introspect(const QString &) const override { return {}; }

  bool handleMessage(const QDBusMessage &AMessage, const QDBusConnection &ABus) override
  {
    const QString member = AMessage.member();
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
  QDBusConnection FBus;
  QMap<QString, QString> FBlocks;  // device path -> block object
  QMap<QString, QString> FDrives;  // block object -> drive object
  QMap<QString, TFailure> FEjectFailures;
};

} // namespace tavrin::test
