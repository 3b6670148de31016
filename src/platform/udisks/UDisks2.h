#pragma once

// The system's storage daemon, UDisks2, over D-Bus: the drive that holds a block device, and its medium ejected.
// Every call is asynchronous (the daemon may ask for authorisation or wait for the drive); the answer comes to
// the handler on the thread of the TUDisks2 object, which outlives the calls it starts (a handler whose object is
// gone is not called).

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>

#include <functional>

namespace tavrin::udisks {

inline constexpr const char *UDisks2Service = "org.freedesktop.UDisks2";

class TUDisks2 : public QObject
{
  Q_OBJECT
public:
  // AOk, or the reason in AWhy (the daemon's own error text when it answered with one).
  using TDone = std::function<void(bool AOk, const QString &AWhy)>;
  using TDriveFound = std::function<void(const QDBusObjectPath &ADrive, const QString &AWhy)>;

  // The daemon on the system bus.
  explicit TUDisks2(QObject *AParent = nullptr);
  // The daemon under AService on ABus (a test's own service on its session bus).
  TUDisks2(const QDBusConnection &ABus, const QString &AService, QObject *AParent = nullptr);

  // The drive object of ADevice (a block device's path, such as "/dev/sr0", or a link to one); an empty path
  // and the reason when the daemon knows no such device or the device has no drive.
  void FindDrive(const QString &ADevice, TDriveFound AFound);
  // The drive that holds ADevice ejects its medium.
  void EjectDrive(const QString &ADevice, TDone ADone);

private:
  QDBusConnection FBus;
  QString FService;
};

} // namespace tavrin::udisks
