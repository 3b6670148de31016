/*
 * Subscribes to the storage daemon's property changes on D-Bus and narrows them to one signal
 * without arguments, for drive changes that concern optical media.
 */
#include "services/discs/burn/MediaWatch.h"

namespace tavrin {

TOpticalMediaWatch::TOpticalMediaWatch(QObject *AParent)
    : TOpticalMediaWatch(QDBusConnection::systemBus(), QStringLiteral("org.freedesktop.UDisks2"), AParent)
{
}

TOpticalMediaWatch::TOpticalMediaWatch(const QDBusConnection &ABus, const QString &AService, QObject *AParent)
    : QObject(AParent)
{
  QDBusConnection bus = ABus;
  // The empty object path matches all objects of the service, so a drive attached later is heard
  // too. Without a connected bus nothing is subscribed.
  if (bus.isConnected())
    bus.connect(AService, QString(), QStringLiteral("org.freedesktop.DBus.Properties"),
                QStringLiteral("PropertiesChanged"), this,
                SLOT(PropertiesChanged(QString, QVariantMap, QStringList)));
}

void TOpticalMediaWatch::PropertiesChanged(const QString &AInterface, const QVariantMap &AChanged,
                                           const QStringList &AInvalidated)
{
  if (AInterface != QLatin1String("org.freedesktop.UDisks2.Drive"))
    return;
  // Invalidated properties come by name without a value, so "Optical" counts in either list,
  // whatever its new value.
  const bool optical = AChanged.contains(QStringLiteral("Optical")) || AInvalidated.contains(QStringLiteral("Optical")) ||
                       AChanged.value(QStringLiteral("Media")).toString().startsWith(QLatin1String("optical"));
  if (optical)
    Q_EMIT MediaChanged();
}

} // namespace tavrin
