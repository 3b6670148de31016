/*
 * Publishes a media player on the bus and keeps its clients up to date. A client's command runs
 * through the player adaptor to the target and then to Changed, which compares a fresh snapshot of
 * the properties with the last announced one and sends only the differences. The connection
 * pointer doubles as the published flag: it is set once both the object and the name are
 * registered, and until then Changed does nothing.
 */
#include "platform/ipc/MprisService.h"

#include "platform/ipc/MprisAdaptors.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace tavrin {

QStringList TMprisRoot::SupportedUriSchemes() const
{
  return {QStringLiteral("file"), QStringLiteral("http"), QStringLiteral("https")};
}

QStringList TMprisRoot::SupportedMimeTypes() const
{
  return {QStringLiteral("audio/mpeg"),      QStringLiteral("audio/flac"),   QStringLiteral("audio/ogg"),
          QStringLiteral("audio/x-vorbis+ogg"), QStringLiteral("audio/mp4"), QStringLiteral("audio/x-wav"),
          QStringLiteral("audio/x-ms-wma"),  QStringLiteral("audio/x-ape"),  QStringLiteral("audio/x-musepack"),
          QStringLiteral("audio/x-wavpack")};
}

void TMprisPlayer::SetLoopStatus(const QString &AValue)
{
  T()->SetLoopStatus(AValue);
  FService->Changed();
}

void TMprisPlayer::SetVolume(double AValue)
{
  // NaN would pass through std::clamp unchanged, as its comparisons are all false. Infinite values
  // are dropped here too; finite ones are clamped, so 1.4 becomes 1.0 and -0.2 becomes 0.0.
  if (!std::isfinite(AValue))
    return;
  T()->SetVolume(std::clamp(AValue, 0.0, 1.0));
  FService->Changed();
}

// Every call ends with the properties compared, so that the change a call made is announced even when the
// player reports it later or not at all.
void TMprisPlayer::Next()
{
  T()->Next();
  FService->Changed();
}

void TMprisPlayer::Previous()
{
  T()->Previous();
  FService->Changed();
}

void TMprisPlayer::Pause()
{
  T()->Pause();
  FService->Changed();
}

void TMprisPlayer::PlayPause()
{
  T()->PlayPause();
  FService->Changed();
}

void TMprisPlayer::Stop()
{
  T()->Stop();
  FService->Changed();
}

void TMprisPlayer::Play()
{
  T()->Play();
  FService->Changed();
}

void TMprisPlayer::Seek(qlonglong AOffset)
{
  T()->Seek(AOffset);
  FService->Changed();
}

void TMprisPlayer::SetPosition(const QDBusObjectPath &ATrackId, qlonglong APosition)
{
  // The track id goes on as path text and is not compared with the current track here.
  T()->SetPosition(ATrackId.path(), APosition);
  FService->Changed();
}

void TMprisPlayer::OpenUri(const QString &AUri)
{
  T()->OpenUri(AUri);
  FService->Changed();
}

TMprisService::TMprisService(TMprisTarget *ATarget, const QString &AIdentity, const QString &ADesktopEntry,
                             QObject *AParent)
    : QObject(AParent), FTarget(ATarget), FIdentity(AIdentity), FDesktopEntry(ADesktopEntry),
      FRoot(new TMprisRoot(this)), FPlayer(new TMprisPlayer(this))
{
}

TMprisService::~TMprisService()
{
  // Without a successful Publish there is nothing registered to take back.
  if (!FBus)
    return;
  FBus->unregisterService(QString::fromLatin1(ServiceName));
  FBus->unregisterObject(QString::fromLatin1(ObjectPath));
}

bool TMprisService::Publish(const QDBusConnection &ABus)
{
  auto bus = std::make_unique<QDBusConnection>(ABus);
  if (!bus->isConnected()) {
    FProblem = QStringLiteral("No D-Bus session bus");
    return false;
  }
  // The object is registered before the name, so a client that sees the name appear finds the
  // object already there.
  if (!bus->registerObject(QString::fromLatin1(ObjectPath), this, QDBusConnection::ExportAdaptors)) {
    FProblem = QStringLiteral("Cannot publish the media player object: %1").arg(bus->lastError().message());
    return false;
  }
  if (!bus->registerService(QString::fromLatin1(ServiceName))) {
    FProblem = QStringLiteral("Cannot claim %1: %2").arg(QString::fromLatin1(ServiceName), bus->lastError().message());
    // Undoes the first step, so that a refused name leaves no object behind on the connection.
    bus->unregisterObject(QString::fromLatin1(ObjectPath));
    return false;
  }
  FBus = std::move(bus);
  // The starting point for comparison: the first Changed announces only what differs from the
  // state at publishing.
  FAnnounced = PlayerProperties();
  return true;
}

QVariantMap TMprisService::PlayerProperties() const
{
  // Position is absent because it moves during playback, and each Changed would then send a
  // signal. The fixed properties, such as Rate and Shuffle, have no change to announce.
  QVariantMap p;
  p.insert(QStringLiteral("PlaybackStatus"), FTarget->PlaybackStatus());
  p.insert(QStringLiteral("LoopStatus"), FTarget->LoopStatus());
  p.insert(QStringLiteral("Metadata"), FTarget->Metadata());
  p.insert(QStringLiteral("Volume"), FTarget->Volume());
  p.insert(QStringLiteral("CanGoNext"), FTarget->CanGoNext());
  p.insert(QStringLiteral("CanGoPrevious"), FTarget->CanGoPrevious());
  p.insert(QStringLiteral("CanPlay"), FTarget->CanPlay());
  p.insert(QStringLiteral("CanPause"), FTarget->CanPause());
  p.insert(QStringLiteral("CanSeek"), FTarget->CanSeek());
  return p;
}

void TMprisService::Changed()
{
  if (!FBus)
    return;
  const QVariantMap now = PlayerProperties();
  QVariantMap changed;
  for (auto it = now.cbegin(); it != now.cend(); ++it)
    if (FAnnounced.value(it.key()) != it.value())
      changed.insert(it.key(), it.value());
  // Stored before sending, so the same difference is not announced twice. If only the volume went
  // from 0.5 to 0.7, the signal carries that one entry.
  FAnnounced = now;
  if (changed.isEmpty())
    return;
  QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(ObjectPath),
                                                   QStringLiteral("org.freedesktop.DBus.Properties"),
                                                   QStringLiteral("PropertiesChanged"));
  // The last argument lists properties that changed without their value; it is empty because the
  // values are sent along.
  signal << QString::fromLatin1(PlayerInterface) << changed << QStringList();
  FBus->send(signal);
}

void TMprisService::AnnounceSeeked(qlonglong APosition) { FPlayer->EmitSeeked(APosition); }

QDBusObjectPath TMprisService::TrackPath(const QString &AIndexID)
{
  // A GUID in braces with dashes: only letters, digits and "_" may stand in a path element.
  QString element = AIndexID;
  // "{12AB-3}" becomes "_12AB_3_". The original id cannot be recovered from the path.
  element.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")), QStringLiteral("_"));
  // An empty element would leave a path ending in "/", which D-Bus does not allow.
  if (element.isEmpty())
    return NoTrack();
  return QDBusObjectPath(QStringLiteral("/org/tavrin/Tavrin7/track/") + element);
}

QDBusObjectPath TMprisService::NoTrack()
{
  return QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
}

} // namespace tavrin
