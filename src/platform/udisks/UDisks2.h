#pragma once

// The system's storage daemon, UDisks2, over D-Bus: the drive that holds a block device, and its medium ejected; the
// mounted file systems with their labels, told as they come and go; a file system unmounted and its drive ejected or
// powered off. Every call is asynchronous (the daemon may ask for authorisation or wait for the drive); the answer comes to
// the handler on the thread of the TUDisks2 object, which outlives the calls it starts (a handler whose object is
// gone is not called).

#include <QByteArrayList>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace tavrin::udisks {

inline constexpr const char *UDisks2Service = "org.freedesktop.UDisks2";

// The daemon's objects as its object manager lists them: object, interface, properties.
using TInterfaceProperties = QMap<QString, QVariantMap>;
using TManagedObjects = QMap<QDBusObjectPath, TInterfaceProperties>;
// The D-Bus types above (and the byte-string lists of mount points) made known to Qt D-Bus; any number of calls.
void RegisterUDisks2Types();

// A mounted file system.
struct TMountedFileSystem
{
  QString Object;      // the block object
  QString Device;      // "/dev/sdb1"
  QString MountPoint;  // the first of its mount points
  QString Label;       // the file system's label, or empty
  QString Drive;       // the drive object, or empty
  bool CanPowerOff = false;
  bool Ejectable = false;

  bool operator==(const TMountedFileSystem &) const = default;
};

// The mounted file systems among a list of the daemon's objects, in the order of their objects.
QList<TMountedFileSystem> MountedFileSystems(const TManagedObjects &AObjects);

class TUDisks2 : public QObject
{
  Q_OBJECT
public:
  // AOk, or the reason in AWhy (the daemon's own error text when it answered with one).
  using TDone = std::function<void(bool AOk, const QString &AWhy)>;
  using TDriveFound = std::function<void(const QDBusObjectPath &ADrive, const QString &AWhy)>;
  using TFileSystemsRead = std::function<void(const QList<TMountedFileSystem> &AMounted, const QString &AWhy)>;

  // The daemon on the system bus.
  explicit TUDisks2(QObject *AParent = nullptr);
  // The daemon under AService on ABus (a test's own service on its session bus).
  TUDisks2(const QDBusConnection &ABus, const QString &AService, QObject *AParent = nullptr);

  // The drive object of ADevice (a block device's path, such as "/dev/sr0", or a link to one); an empty path
  // and the reason when the daemon knows no such device or the device has no drive.
  void FindDrive(const QString &ADevice, TDriveFound AFound);
  // The drive that holds ADevice ejects its medium.
  void EjectDrive(const QString &ADevice, TDone ADone);

  // The file systems mounted now.
  void ReadFileSystems(TFileSystemsRead ARead);
  // The daemon's notices followed: the mounted file systems read now (then Ready), and read again at every object
  // added or removed and every change of a file system's properties, each difference told by FileSystemMounted or
  // FileSystemUnmounted. StopWatching ends the notices (and tells nothing of a read still under way).
  void StartWatching();
  void StopWatching();
  bool Watching() const { return FWatching; }
  // Watching, and the first read is in.
  bool FileSystemsKnown() const { return FWatching && FRead; }
  // The mounted file systems of the last read while watching.
  const QList<TMountedFileSystem> &FileSystems() const { return FFileSystems; }

  // The file system mounted at AMountPoint unmounted.
  void Unmount(const QString &AMountPoint, TDone ADone);
  // The file system mounted at AMountPoint unmounted, then its drive powered off when the drive can be, else
  // ejected; AOk only when both steps succeeded.
  void RemoveDrive(const QString &AMountPoint, TDone ADone);

Q_SIGNALS:
  void Ready();
  void FileSystemMounted(const tavrin::udisks::TMountedFileSystem &AFileSystem);
  void FileSystemUnmounted(const tavrin::udisks::TMountedFileSystem &AFileSystem);

private Q_SLOTS:
  void OnDaemonNotice(const QDBusMessage &ANotice);

private:
  void ReadAgain();
  // The file system mounted at AMountPoint as the daemon has it now.
  void FindMounted(const QString &AMountPoint, std::function<void(const TMountedFileSystem *, const QString &)> AFound);

  QDBusConnection FBus;
  QString FService;
  bool FWatching = false;
  bool FRead = false;
  quint64 FReadNumber = 0;
  QList<TMountedFileSystem> FFileSystems;
};

} // namespace tavrin::udisks

Q_DECLARE_METATYPE(tavrin::udisks::TMountedFileSystem)
