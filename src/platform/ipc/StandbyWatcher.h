#pragma once

#include <QDBusConnection>
#include <QObject>

#include <functional>

namespace tavrin {

// Hears the login manager announce the end of a standby (PrepareForSleep with false) and runs the handler.
class TStandbyWatcher : public QObject
{
  Q_OBJECT

public:
  static constexpr const char *LoginService = "org.freedesktop.login1";
  static constexpr const char *LoginPath = "/org/freedesktop/login1";
  static constexpr const char *LoginInterface = "org.freedesktop.login1.Manager";

  // The system bus in the program; a test hands its own bus. Only signals from the owner of the login manager's
  // name count.
  TStandbyWatcher(const QDBusConnection &ABus, std::function<void()> AOnResume, QObject *AParent = nullptr);
  bool Listening() const { return FListening; }

private Q_SLOTS:
  void PrepareForSleep(bool ASleeping);

private:
  std::function<void()> FOnResume;
  bool FListening = false;
};

} // namespace tavrin
