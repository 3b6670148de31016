/*
 * Subscribes to the login manager's sleep signal, which carries true before a standby and false
 * after it, and passes on only the latter.
 */
#include "platform/ipc/StandbyWatcher.h"

namespace tavrin {

TStandbyWatcher::TStandbyWatcher(const QDBusConnection &ABus, std::function<void()> AOnResume, QObject *AParent)
    : QObject(AParent), FOnResume(std::move(AOnResume))
{
  // connect is not const, so it needs a copy; the copy shares the same connection.
  QDBusConnection bus = ABus;
  FListening = bus.isConnected() &&
               bus.connect(QString::fromLatin1(LoginService), QString::fromLatin1(LoginPath),
                           QString::fromLatin1(LoginInterface), QStringLiteral("PrepareForSleep"), this,
                           SLOT(PrepareForSleep(bool)));
}

void TStandbyWatcher::PrepareForSleep(bool ASleeping)
{
  if (!ASleeping && FOnResume)
    FOnResume();
}

} // namespace tavrin
