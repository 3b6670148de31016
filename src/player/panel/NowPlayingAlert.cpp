#include "player/panel/NowPlayingAlert.h"

#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"
#include "player/AbstractPlayer.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace tavrin {

// The notification's "image-data" hint: width, height, row stride, alpha, bits per sample, channels, bytes.
struct TNowPlayingAlertImage
{
  QImage Image;
};

QDBusArgument &operator<<(QDBusArgument &AArg, const TNowPlayingAlertImage &AImage)
{
  const QImage image = AImage.Image.convertToFormat(QImage::Format_RGBA8888);
  AArg.beginStructure();
  AArg << image.width() << image.height() << int(image.bytesPerLine()) << true << 8 << 4
       << QByteArray(reinterpret_cast<const char *>(image.constBits()), int(image.sizeInBytes()));
  AArg.endStructure();
  return AArg;
}

const QDBusArgument &operator>>(const QDBusArgument &AArg, TNowPlayingAlertImage &)
{
  return AArg;
}

} // namespace tavrin

Q_DECLARE_METATYPE(tavrin::TNowPlayingAlertImage)

namespace tavrin {

bool TNowPlayingAlert::Wanted(const TAbstractPlayer *APlayer, bool AForce, bool AApplicationActive)
{
  if (!APlayer || !APlayer->IsPlaying() || APlayer->NetStream() || APlayer->ActiveFile().isEmpty())
    return false;
  const TTavrinSession &s = *Glo()->Session();
  if (s.ForceHideNowPlayingToaster())
    return false;
  return AForce || !s.DesktopAlertsWhenInactive() || !AApplicationActive;
}

void TNowPlayingAlert::Show(const QString &ASummary, const QString &ABody, const QImage &APicture, int ASeconds)
{
  static const QMetaType registered = qDBusRegisterMetaType<TNowPlayingAlertImage>();
  Q_UNUSED(registered);
  QVariantMap hints;
  if (!APicture.isNull())
    hints.insert(QStringLiteral("image-data"), QVariant::fromValue(TNowPlayingAlertImage{APicture}));
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  call << QStringLiteral("Tavrin") << *FLastID << QStringLiteral("org.tavrin.Tavrin7") << ASummary << ABody
       << QStringList() << hints << std::max(1, ASeconds) * 1000;
  // Asynchronous: a missing or slow server holds nothing up; its answer is the id the next alert replaces.
  auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call));
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [id = FLastID, watcher] {
    const QDBusPendingReply<uint> reply = *watcher;
    if (reply.isValid())
      *id = reply.value();
    watcher->deleteLater();
  });
}

} // namespace tavrin
