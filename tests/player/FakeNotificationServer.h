/*
 * Plays the notification service inside the test process, so a test can see what a Notify call
 * really carried over the bus. Register puts the object and its name on a connection, and
 * Unregister takes them off again. Between the two, handleMessage decodes each Notify call into a
 * TCall, appends it to Calls and replies with an id. Tests must let the event loop run before they
 * look at Calls.
 */
#pragma once

// Stands for the desktop's notification server on the session bus: keeps each Notify call and answers ids from
// 41 on.
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace tavrin::test {

class TFakeNotificationServer : public QDBusVirtualObject
{
public:
  struct TCall
  {
    uint Replaces = 0;
    QString Summary, Body;
    int Timeout = 0;
    // These and Bytes stay 0 when the call brings no "image-data" hint, which is how a test
    // recognises an alert without a picture.
    int Width = 0, Height = 0, Channels = 0;
    qsizetype Bytes = 0;
  };
  QList<TCall> Calls;

  bool Register(QDBusConnection &ABus)
  {
    // The object is there before the name, so a client that sees the service appear can call it at
    // once.
    return ABus.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), this) &&
           ABus.registerService(QStringLiteral("org.freedesktop.Notifications"));
  }
  void Unregister(QDBusConnection &ABus)
  {
    ABus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    ABus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
  }

  QString introspect(const QString &) const override { return QString(); }
  bool handleMessage(const QDBusMessage &AMessage, const QDBusConnection &AConnection) override
  {
    // Notify takes eight arguments; for other messages false leaves the answer to Qt.
    if (AMessage.member() != QLatin1String("Notify") || AMessage.arguments().size() != 8)
      return false;
    const QList<QVariant> a = AMessage.arguments();
    TCall c;
    c.Replaces = a[1].toUInt();
    c.Summary = a[3].toString();
    c.Body = a[4].toString();
    c.Timeout = a[7].toInt();
    const QVariantMap hints = qdbus_cast<QVariantMap>(a[6]);
    if (hints.contains(QStringLiteral("image-data"))) {
      const QDBusArgument image = hints.value(QStringLiteral("image-data")).value<QDBusArgument>();
      int stride = 0, bits = 0;
      bool alpha = false;
      QByteArray data;
      image.beginStructure();
      // The structure has to be read in its wire order, so stride, alpha and bits are taken out
      // although they are not kept.
      image >> c.Width >> c.Height >> stride >> alpha >> bits >> c.Channels >> data;
      image.endStructure();
      c.Bytes = data.size();
    }
    Calls << c;
    // The id follows the list's length after the append: 41, then 42. Clearing Calls starts again
    // at 41.
    AConnection.send(AMessage.createReply(QVariant::fromValue(uint(40 + Calls.size()))));
    return true;
  }
};

} // namespace tavrin::test
