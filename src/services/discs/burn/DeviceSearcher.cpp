/*
 * Finds the optical drives and fills a record for each one that opens. The searcher takes
 * addresses from its TDriveSource, opens them one after another and hands each drive to
 * QueryDevice, which asks only for what the mask needs, apart from the disc type and blank state,
 * which it always reads. Volume label and file system come from UDisks2 over D-Bus instead of the
 * drive. The owner sets the mask before the start and reads the list after the end, as the list
 * has no lock.
 */
#include "services/discs/burn/DeviceSearcher.h"

#include "services/discs/burn/SpeedTables.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusVariant>
#include <QFileInfo>

#include <algorithm>

namespace tavrin {

using namespace disc;

namespace {

// Strips the prefix of a file-backed drive: "stdio:/tmp/a.img" becomes "/tmp/a.img", while
// "/dev/sr0" stays as it is.
QString DevicePath(const QString &AAddress)
{
  static const QString stdio = QStringLiteral("stdio:");
  return AAddress.startsWith(stdio) ? AAddress.mid(stdio.size()) : AAddress;
}

// Paths outside /dev/ have no block device object to ask, so they give an empty identity without a
// D-Bus call.
TVolumeIdentity UDisks2Identity(const QString &ADevice)
{
  TVolumeIdentity identity;
  if (!ADevice.startsWith(QStringLiteral("/dev/")))
    return identity;
  // UDisks2 names its objects after the kernel device, so links are resolved first: /dev/cdrom
  // pointing to /dev/sr0 leads to the object ending in "sr0".
  const QString block = QStringLiteral("/org/freedesktop/UDisks2/block_devices/") +
                        QFileInfo(ADevice).canonicalFilePath().section(u'/', -1);
  QDBusInterface properties(QStringLiteral("org.freedesktop.UDisks2"), block,
                            QStringLiteral("org.freedesktop.DBus.Properties"), QDBusConnection::systemBus());
  const auto property = [&](const QString &AName) {
    const QDBusReply<QDBusVariant> reply =
        properties.call(QStringLiteral("Get"), QStringLiteral("org.freedesktop.UDisks2.Block"), AName);
    // An absent service or object gives an invalid reply, which turns into an empty string and not
    // into an error.
    return reply.isValid() ? reply.value().variant().toString() : QString();
  };
  identity.Label = property(QStringLiteral("IdLabel"));
  identity.FileSystem = property(QStringLiteral("IdType"));
  return identity;
}

} // namespace

TDriveSource DefaultDriveSource()
{
  TDriveSource source;
  source.Addresses = [] {
    QStringList addresses = ScanBurnerDrives();
#ifdef TAVRIN_PSEUDO_DRIVES
    for (const QString &file : qEnvironmentVariable("TAVRIN_PSEUDO_DRIVES").split(u';', Qt::SkipEmptyParts))
      addresses << QStringLiteral("stdio:") + file;
#endif
    return addresses;
  };
  source.Open = [](const QString &AAddress, TBurnResult &AResult) { return OpenBurnerDrive(AAddress, AResult); };
  source.Identity = UDisks2Identity;
  return source;
}

// Sessions appear in the order in which their first track is met. Entries (session 1, track 1),
// (1, 2), (2, 3) give session 1 with two tracks and session 2 with one.
QList<TMediaSession> MediaSessions(const QList<TTocEntry> &AToc)
{
  QList<TMediaSession> sessions;
  for (const TTocEntry &entry : AToc) {
    if (entry.Session < 1 || entry.Track < 1)
      continue; // not a track of a session (lead-in and lead-out points)
    auto session = std::find_if(sessions.begin(), sessions.end(),
                                [&](const TMediaSession &ASession) { return ASession.Number == entry.Session; });
    if (session == sessions.end()) {
      sessions.append(TMediaSession{entry.Session, {}});
      // Appending can move the list's storage, so the iterator is taken anew.
      session = sessions.end() - 1;
    }
    session->Tracks.append(TMediaTrack{entry.Track, entry.StartAddress, entry.Blocks, entry.Data});
  }
  return sessions;
}

// Goes by the disc type alone, without asking the drive. HD DVD-RW counts as erasable although
// EraseAmount has no amount for it, so it is blanked without an estimate.
bool IsErasableDiscType(int ADiscType)
{
  switch (ADiscType) {
  case DISC_TYPE_CDRW:
  case DISC_TYPE_DVDRAM:
  case DISC_TYPE_DVDRWRO:
  case DISC_TYPE_DVDRWSR:
  case DISC_TYPE_DVDPLUSRW:
  case DISC_TYPE_DDCDRW:
  case DISC_TYPE_BDRE:
  case DISC_TYPE_HDDVDRW: return true;
  default: return false;
  }
}

// Expects ARecord.name to be set, because the letter and the volume identity are derived from it.
void QueryDevice(TBurnerDrive &ADrive, std::uint16_t AMask, const TDriveSource &ASource, TDeviceStruct &ARecord)
{
  const auto asked = [AMask](std::uint16_t ABit) { return (AMask & ABit) != 0; };
  // The disc type serves the speed tables and the erasable types too, whether or not it is asked for.
  int discType = DISC_TYPE_UNKNOWN;
  if (!ADrive.GetInsertedDiscType(discType).Ok())
    discType = DISC_TYPE_UNKNOWN;

  if (asked(cwDeviceInformation)) {
    TDeviceInformation information;
    if (ADrive.GetDeviceInformation(information).Ok()) {
      ARecord.vendor = information.Vendor;
      ARecord.product = information.Product;
      ARecord.revision = information.Revision;
    }
    ARecord.disctype = discType;
  }
  if (asked(cwLetter))
    ARecord.letter = DevicePath(ARecord.name);
  if (asked(cwSpeeds)) {
    TDriveSpeeds first;
    // The values read here are not used; the call only tests whether the drive reports speeds at
    // all, since each probe depends on that.
    if (ADrive.GetSpeeds(first).Ok()) {
      const auto table = SpeedTableFor(discType);
      // Each probe sets a speed for one direction, leaves the other at the fastest, and reads back
      // what the drive settled on, which may differ from the request. A failed call gives no
      // value. Probing therefore changes the drive's speed setting.
      const auto probe = [&ADrive](bool ARead) {
        return [&ADrive, ARead](std::uint32_t AKBps) -> std::optional<std::uint32_t> {
          if (!ADrive.SetSpeeds(ARead ? AKBps : FastestSpeed, ARead ? FastestSpeed : AKBps).Ok())
            return std::nullopt;
          TDriveSpeeds now;
          if (!ADrive.GetSpeeds(now).Ok())
            return std::nullopt;
          return ARead ? now.CurrentRead : now.CurrentWrite;
        };
      };
      ARecord.read_speeds = ProbeSpeeds(table, probe(true));
      ARecord.speeds = ProbeSpeeds(table, probe(false));
    }
  }
  if (asked(cwWriteModes)) {
    TSupportedWriteModes modes;
    if (ADrive.ProbeSupportedWriteModes(modes).Ok())
      ARecord.write_modes = {modes.TAO, modes.SAO, modes.DAOPQ, modes.DAORawPW};
  }
  if (asked(cwReadModes)) {
    TSupportedReadModes modes;
    if (ADrive.ProbeSupportedReadModes(modes).Ok())
      ARecord.read_modes = {modes.Cooked, modes.Raw, modes.PQ, modes.RawPQ, modes.RawPW, modes.RawRawPW};
  }
  if (asked(cwMediaFormats)) {
    bool supported = false;
    ARecord.isBUPSupported = ADrive.GetBUP(supported).Ok() && supported;
    // Reset so that the answer about buffer underrun protection cannot carry over into the test
    // write query.
    supported = false;
    ARecord.isTestWrite = ADrive.GetTestWriteSupport(supported).Ok() && supported;
  }
  TTrackInformation track;
  // Track information and used space each serve two queries, so they are read once, and only if
  // one of those is asked.
  const bool haveTrack = (asked(cwWritable) || asked(cwNextWritableAddress)) && ADrive.GetTrackInformation(track).Ok();
  std::int64_t used = 0;
  const bool haveUsed = (asked(cwUsedSize) || asked(cwNextWritableAddress)) && ADrive.GetDiscUsedSpace(used).Ok();
  if (asked(cwWritable))
    ARecord.isWritable = haveTrack && track.Writable;
  // Without a valid address from the drive, one is derived from the used bytes: 4096000 / 2048 + 1
  // = 2001. With no used space known, or none used, it is 0.
  if (asked(cwNextWritableAddress) && haveTrack)
    ARecord.nextWritableAddress = track.NextWritableValid ? track.NextWritableAddress
                                  : haveUsed && used > 0  ? std::uint32_t(used / 2048 + 1)
                                                          : 0;
  bool blank = false;
  const bool haveBlank = ADrive.IsDiscBlank(blank).Ok();
  if (asked(cwBlank))
    ARecord.isBlank = haveBlank && blank;
  if (asked(cwErasable))
    ARecord.isErasable = IsErasableDiscType(discType);
  if (asked(cwFreeSize)) {
    std::int64_t free = 0;
    ARecord.free_size = ADrive.GetDiscFreeSpace(free).Ok() ? free : 0;
  }
  if (asked(cwUsedSize))
    ARecord.used_size = haveUsed ? used : 0;
  if (asked(cwDiscStatus)) {
    bool appendable = false;
    // Complete (2) is also the result when the drive cannot say whether the disc is appendable.
    ARecord.discstatus = haveBlank && blank ? 0 : ADrive.IsDiscAppendable(appendable).Ok() && appendable ? 1 : 2;
  }
  TVolumeIdentity identity;
  // The label needs both cwMediaInfo and cwLetter, the file system only its own bit; other masks
  // spare the D-Bus calls.
  if ((asked(cwMediaInfo) && asked(cwLetter)) || asked(cwFileSystem))
    identity = ASource.Identity ? ASource.Identity(DevicePath(ARecord.name)) : TVolumeIdentity();
  if (asked(cwMediaInfo) && asked(cwLetter))
    ARecord.media_info.m_lable = identity.Label;
  if (asked(cwMediaInfo)) {
    QList<TTocEntry> toc;
    if (ADrive.GetTOCInformation(toc).Ok())
      ARecord.media_info.m_sessions = MediaSessions(toc);
  }
  // cwDeviceInformation has already stored the same value; this serves masks without that bit,
  // whereas DataBurnerQueries relies on the other one.
  if (asked(cwDiscType))
    ARecord.disctype = discType;
  if (asked(cwFileSystem))
    ARecord.filesystem = identity.FileSystem;
}

TDeviceSearcher::TDeviceSearcher(TDriveSource ASource, QObject *AParent) : TWorkerThread(AParent), FSource(std::move(ASource))
{
}

TDeviceSearcher::~TDeviceSearcher()
{
  // The thread fills m_devices and calls through FSource, so it must end before they are
  // destroyed.
  wait();
}

void TDeviceSearcher::run()
{
  m_devices.clear();
  const QStringList addresses = FSource.Addresses ? FSource.Addresses() : QStringList();
  for (const QString &address : addresses) {
    TBurnResult opened;
    std::unique_ptr<TBurnerDrive> drive = FSource.Open ? FSource.Open(address, opened) : nullptr;
    // The drive is closed at the end of each turn, so no more than one is held open at a time.
    if (!drive)
      continue;
    TDeviceStruct record;
    // Has to come before QueryDevice, which reads the name.
    record.name = address;
    QueryDevice(*drive, m_calculate_mask, FSource, record);
    m_devices << record;
  }
}

} // namespace tavrin
