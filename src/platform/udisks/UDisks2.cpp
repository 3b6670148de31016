#include "platform/udisks/UDisks2.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QVariantMap>

namespace tavrin::udisks {

namespace {

const QString ManagerPath = QStringLiteral("/org/freedesktop/UDisks2/Manager");
const QString ManagerInterface = QStringLiteral("org.freedesktop.UDisks2.Manager");
const QString BlockInterface = QStringLiteral("org.freedesktop.UDisks2.Block");
const QString DriveInterface = QStringLiteral("org.freedesktop.UDisks2.Drive");
const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// Calls AMessage and hands its reply to AAnswer on AOwner's thread, unless AOwner is gone by then.
void CallThen(QObject *AOwner, const QDBusConnection &ABus, const QDBusMessage &AMessage,
              std::function<void(const QDBusMessage &)> AAnswer)
{
  auto *watcher = new QDBusPendingCallWatcher(ABus.asyncCall(AMessage), AOwner);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, AOwner,
                   [watcher, answer = std::move(AAnswer)] {
                     watcher->deleteLater();
                     answer(watcher->reply());
                   });
}

QString ErrorText(const QDBusMessage &AReply)
{
  return AReply.errorMessage().isEmpty() ? AReply.errorName() : AReply.errorMessage();
}

} // namespace

TUDisks2::TUDisks2(QObject *AParent)
    : TUDisks2(QDBusConnection::systemBus(), QString::fromLatin1(UDisks2Service), AParent)
{
}

TUDisks2::TUDisks2(const QDBusConnection &ABus, const QString &AService, QObject *AParent)
    : QObject(AParent), FBus(ABus), FService(AService)
{
}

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

void TUDisks2::EjectDrive(const QString &ADevice, TDone ADone)
{
  FindDrive(ADevice, [this, done = std::move(ADone)](const QDBusObjectPath &ADrive, const QString &AWhy) {
    if (ADrive.path().isEmpty()) {
      done(false, AWhy);
      return;
    }
    QDBusMessage eject =
        QDBusMessage::createMethodCall(FService, ADrive.path(), DriveInterface, QStringLiteral("Eject"));
    eject << QVariantMap{};
    CallThen(this, FBus, eject, [done](const QDBusMessage &AReply) {
      if (AReply.type() == QDBusMessage::ReplyMessage)
        done(true, {});
      else
        done(false, ErrorText(AReply));
    });
  });
}

} // namespace tavrin::udisks
