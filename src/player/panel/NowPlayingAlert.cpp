/*
 * Shows the playing track as a desktop notification over the session bus and keeps track of
 * whether a notification server can be reached. Callers ask Wanted whether an alert is due and
 * ServerRunning whether anything would display it, then pass the texts and the picture to Show.
 * Nothing here waits for the bus: questions and alerts are sent at once and their answers arrive
 * through the event loop. The server state is shared by the whole process, while the id of the
 * last alert is kept so that the next one replaces it.
 */
#include "player/panel/NowPlayingAlert.h"

#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"
#include "services/player/AbstractPlayer.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QPointer>
#include <QVariantMap>

#include <functional>

namespace tavrin {

// The notification's "image-data" hint: width, height, row stride, alpha, bits per sample, channels, bytes.
struct TNowPlayingAlertImage
{
  QImage Image;
};

// The conversion fixes the byte order as red, green, blue, alpha, whatever format the picture came
// in, so that the constants 8 and 4 are true. A picture of 64 by 64 is sent with a stride of 256
// and 16384 bytes.
QDBusArgument &operator<<(QDBusArgument &AArg, const TNowPlayingAlertImage &AImage)
{
  const QImage image = AImage.Image.convertToFormat(QImage::Format_RGBA8888);
  AArg.beginStructure();
  AArg << image.width() << image.height() << int(image.bytesPerLine()) << true << 8 << 4
       << QByteArray(reinterpret_cast<const char *>(image.constBits()), int(image.sizeInBytes()));
  AArg.endStructure();
  return AArg;
}

// Registering the type with Qt D-Bus needs both operators. This one reads nothing, since the type
// is only ever sent.
const QDBusArgument &operator>>(const QDBusArgument &AArg, TNowPlayingAlertImage &)
{
  return AArg;
}

} // namespace tavrin

// Has to stand outside the namespace and before Show, which puts the type into a QVariant.
Q_DECLARE_METATYPE(tavrin::TNowPlayingAlertImage)

namespace tavrin {

namespace {

// What the bus said of the notification server: its name has an owner, or the bus would start one for it.
struct TNotificationServerWatch
{
  bool Owned = false, Activatable = false;
  QPointer<QDBusServiceWatcher> Watcher;
};

TNotificationServerWatch &ServerWatch()
{
  static TNotificationServerWatch watch;
  return watch;
}

QString NotificationService() { return QStringLiteral("org.freedesktop.Notifications"); }

// One question to the bus daemon, answered later on the main thread.
void AskBus(QDBusConnection &ABus, const QString &AMember, const QVariantList &AArguments,
            const std::function<void(const QDBusMessage &)> &AAnswer)
{
  QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                     QStringLiteral("/org/freedesktop/DBus"),
                                                     QStringLiteral("org.freedesktop.DBus"), AMember);
  call.setArguments(AArguments);
  // The pending call is a child of the service watcher, so the watcher must be created before the
  // first question.
  auto *pending = new QDBusPendingCallWatcher(ABus.asyncCall(call), ServerWatch().Watcher);
  QObject::connect(pending, &QDBusPendingCallWatcher::finished, pending, [pending, AAnswer] {
    AAnswer(pending->reply());
    pending->deleteLater();
  });
}

// Asks without waiting, once per process; the watcher keeps the answer current. Main thread only.
void StartServerWatch()
{
  TNotificationServerWatch &watch = ServerWatch();
  QDBusConnection bus = QDBusConnection::sessionBus();
  // With no bus or no application object yet, nothing is stored, and the next call tries again.
  if (watch.Watcher || !bus.isConnected() || !QCoreApplication::instance())
    return;
  watch.Watcher = new QDBusServiceWatcher(NotificationService(), bus, QDBusServiceWatcher::WatchForOwnerChange,
                                          QCoreApplication::instance());
  // Connected before the question is asked, so that a server starting in between is not missed.
  QObject::connect(watch.Watcher, &QDBusServiceWatcher::serviceOwnerChanged,
                   [](const QString &, const QString &, const QString &ANewOwner) {
                     ServerWatch().Owned = !ANewOwner.isEmpty();
                   });
  AskBus(bus, QStringLiteral("NameHasOwner"), {NotificationService()}, [](const QDBusMessage &AReply) {
    // An owner already reported by the signal is kept, even if this answer says there is none.
    if (AReply.type() == QDBusMessage::ReplyMessage && !AReply.arguments().isEmpty())
      ServerWatch().Owned = ServerWatch().Owned || AReply.arguments().front().toBool();
  });
  AskBus(bus, QStringLiteral("ListActivatableNames"), {}, [](const QDBusMessage &AReply) {
    if (AReply.type() == QDBusMessage::ReplyMessage && !AReply.arguments().isEmpty())
      ServerWatch().Activatable = AReply.arguments().front().toStringList().contains(NotificationService());
  });
}

} // namespace

TNowPlayingAlert::TNowPlayingAlert()
{
  StartServerWatch();
}

// Gives what is known so far. Right after the first call that is false until the bus has answered,
// which is why the constructor starts the watch early.
bool TNowPlayingAlert::ServerRunning()
{
  StartServerWatch();
  return ServerWatch().Owned || ServerWatch().Activatable;
}

// Servers may read the body as markup, so "A & B" becomes "A &amp; B". Each character is looked at
// once, so the ampersands added here are not escaped again.
QString TNowPlayingAlert::EscapedBody(const QString &AText)
{
  QString text;
  text.reserve(AText.size());
  for (const QChar c : AText) {
    if (c == QLatin1Char('&'))
      text += QStringLiteral("&amp;");
    else if (c == QLatin1Char('<'))
      text += QStringLiteral("&lt;");
    else if (c == QLatin1Char('>'))
      text += QStringLiteral("&gt;");
    else
      text += c;
  }
  return text;
}

bool TNowPlayingAlert::Wanted(const TAbstractPlayer *APlayer, bool AForce, bool AApplicationActive)
{
  if (!APlayer || !APlayer->IsPlaying() || APlayer->NetStream() || APlayer->ActiveFile().isEmpty())
    return false;
  const TTavrinSession &s = *Glo()->Session();
  if (s.ForceHideNowPlayingToaster())
    return false;
  // AForce overrides only the rule about the active application; the session's order to hide
  // alerts and the tests on the player have already been applied.
  return AForce || !s.DesktopAlertsWhenInactive() || !AApplicationActive;
}

void TNowPlayingAlert::Show(const QString &ASummary, const QString &ABody, const QImage &APicture, int ASeconds)
{
  // The static makes the registration happen once, before the first picture is put into a message.
  static const QMetaType registered = qDBusRegisterMetaType<TNowPlayingAlertImage>();
  Q_UNUSED(registered);
  QVariantMap hints;
  if (!APicture.isNull())
    hints.insert(QStringLiteral("image-data"), QVariant::fromValue(TNowPlayingAlertImage{APicture}));
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  // The order is fixed by the Notify call: program, id to replace, icon, summary, body, actions,
  // hints, time in milliseconds. Only the body may hold markup, so the summary goes out unescaped.
  // A time of 0 seconds is raised to 1000 ms, as 0 would mean that the alert never expires.
  call << QStringLiteral("Tavrin") << *FLastID << QStringLiteral("org.tavrin.Tavrin7") << ASummary << EscapedBody(ABody)
       << QStringList() << hints << std::max(1, ASeconds) * 1000;
  // Asynchronous: a missing or slow server holds nothing up; its answer is the id the next alert replaces.
  auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call));
  // The handler holds its own copy of the id's pointer and not this object. After an error the old
  // id stays.
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [id = FLastID, watcher] {
    const QDBusPendingReply<uint> reply = *watcher;
    if (reply.isValid())
      *id = reply.value();
    watcher->deleteLater();
  });
}

} // namespace tavrin
