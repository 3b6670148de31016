/*
 * Keeps the list of attached iPods and passes playlist, track and sync calls for them on to an
 * ipod::TIpodConnector, which gets its mounted volumes from the UDisks2 storage daemon. Callers
 * name a device by its position in FList, and ConnectorIndex translates that into the connector's
 * own index before a call goes on. Mount and unmount notices from the daemon, acted on while
 * FListeningActive is set, make the manager read the list again and tell the event managers. A
 * bulk copy locks the device, starts the sync, adds the files, saves the changes, ends the sync
 * and unlocks, in that order. Both daemon waits run a nested event loop, so other handlers can
 * change the list meanwhile.
 */
#include "services/devices/ipod/IPodManager.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "foundation/Journal.h"
#include "libraryupdate/TagReadAhead.h"
#include "platform/xml/Xml.h"
#include "tags/QWJAbstractFile.h"
#include "tags/QWJAudioFile.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace tavrin {

namespace {

// How far a copy of files reads their tags ahead of the one it sends.
constexpr int kCopyReadAhead = 64;

// Text that is not wholly an int gives 0: an absent attribute, "12abc" and "3000000000", which is
// over the int range, all come out as 0.
int NumberOr0(const QString &AText)
{
  bool ok = false;
  const int value = AText.toInt(&ok);
  return ok ? value : 0;
}

// With no global object or no settings loaded this gives false, so the iPod checks count as on.
bool IPodChecksOff()
{
  TZ9Global *g = Glo();
  return g && g->Reg() && g->Reg()->PREFS_DeactivateDeviceCheckIPod();
}

// Without a session there is nothing closing, so the answer is false.
bool SessionClosing()
{
  const TTavrinSession *session = TTavrinSession::GetInstance();
  return session && session->Closing();
}

// Waits on the event loop until ADone holds (at most AMs).
template <typename TDone> void WaitFor(TDone ADone, int AMs)
{
  // Events are handled while waiting, because the daemon's answer arrives through them; blocking
  // the thread would keep ADone from turning true. Any other handler may run in here too, so
  // callers must not hold pointers into FList across the wait. The caller checks afterwards
  // whether the condition or the deadline ended it.
  QEventLoop loop;
  for (QDeadlineTimer deadline(AMs); !ADone() && !deadline.hasExpired();)
    loop.processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

// Reads one description into a device for each child element of the document's root. All of them
// get the same AIndex, the connector's index, which is why a position in FList and a device's
// Index can differ. Text that does not load as XML, or is empty, gives an empty list.
QList<TIPodDevice> ParseIPodDeviceDescription(const QString &AXml, int AIndex)
{
  QList<TIPodDevice> devices;
  xml::XmlDocument doc;
  if (!doc.LoadXml(AXml) || doc.IsEmpty())
    return devices;
  for (const xml::XmlNode &node : doc.DocumentElement().ChildElements()) {
    TIPodDevice d;
    d.DriveLetter = node.Attribute(QStringLiteral("drive-letter"));
    d.DriveName = node.Attribute(QStringLiteral("drive-name"));
    d.DBVersion = NumberOr0(node.Attribute(QStringLiteral("db-version")));
    d.Family = node.Attribute(QStringLiteral("family"));
    d.FamilyID = NumberOr0(node.Attribute(QStringLiteral("family-id")));
    d.SerialNumber = node.Attribute(QStringLiteral("serial"));
    d.FreeSpace = static_cast<quint32>(NumberOr0(node.Attribute(QStringLiteral("available-free-space"))));
    d.TotalSpace = static_cast<quint32>(NumberOr0(node.Attribute(QStringLiteral("total-size"))));
    d.IsWritable = node.Attribute(QStringLiteral("is-writable")).compare(u"true", Qt::CaseInsensitive) == 0;
    d.Index = AIndex;
    // Must come after DriveName and FreeSpace are filled, since the name is put together from
    // both.
    d.FriendlyName = IPodFriendlyName(d);
    devices.append(d);
  }
  return devices;
}

// A DriveName of "Music" with a FreeSpace of 512 gives "Music (512 Mb free)". The text is a
// snapshot, so it has to be built again when the free space changes, as UpdateFriendlyName does.
QString IPodFriendlyName(const TIPodDevice &ADevice)
{
  return QStringLiteral("%1 (%2 Mb free)").arg(ADevice.DriveName).arg(ADevice.FreeSpace);
}

bool ReadIpodTagValues(const QString &AFile, TIpodTagValues &AValues)
{
  TQWJAudioFile file;
  return ReadIpodTagValues(file, AFile, AValues);
}

// Takes the reader from the caller, so that the read-ahead in CopyFilesToDevice can hand in the
// one it was given. When the tags do not load, AValues is left untouched.
bool ReadIpodTagValues(TQWJAudioFile &AReader, const QString &AFile, TIpodTagValues &AValues)
{
  if (!LoadSyncFileTags(AReader, AFile))
    return false;
  AValues.Album = AReader.Album();
  AValues.AlbumArtist = AReader.AlbumArtist();
  AValues.Artist = AReader.Artist();
  AValues.Comment = AReader.Comment();
  AValues.Composer = AReader.Composer();
  AValues.Genre = AReader.Genre();
  AValues.Title = AReader.Title();
  AValues.Remix = AReader.Remix();
  AValues.Lyrics = AReader.Lyrics();
  AValues.TotalTracks = AReader.TotalTrack();
  AValues.CDNumber = AReader.CurrentCD();
  AValues.TotalCDs = AReader.TotalCD();
  AValues.TrackNumber = AReader.CurrentTrack();
  AValues.Year = AReader.ReleaseDate().Year;
  AValues.Rating = AReader.Rating();
  AValues.ReleaseType = AReader.ReleaseType();
  // Bitrate and duration come from the format object behind the reader; when there is none, both
  // keep the values AValues came with.
  if (TQWJAbstractFile *format = AReader.ActiveFileClass()) {
    AValues.Bitrate = format->Bitrate();
    AValues.DurationSeconds = static_cast<int>(format->Duration());
  }
  return true;
}

// Turns tag values into the connector's track record. Negative counts, numbers and years are
// raised to 0 on the way.
ipod::TIpodTrackRecord IpodTrackFromTags(const QString &AFile, const TIpodTagValues &AValues)
{
  ipod::TIpodTrackRecord r;
  r.File = AFile;
  r.Album = AValues.Album;
  r.AlbumArtist = AValues.AlbumArtist;
  r.TotalTracks = std::max(AValues.TotalTracks, 0);
  r.Artist = AValues.Artist;
  r.Bitrate = AValues.Bitrate;
  r.Comment = AValues.Comment;
  r.Composer = AValues.Composer;
  r.Compilation = AValues.ReleaseType == rtSampler || AValues.ReleaseType == rtSoundtrack ||
                  AValues.ReleaseType == rtCompilation;
  r.CDNumber = std::max(AValues.CDNumber, 0);
  r.Genre = AValues.Genre;
  // The record holds the length in milliseconds: 215 seconds become 215000.
  r.Length = AValues.DurationSeconds * 1000;
  // The remix goes into the title: "Song" with the remix "Club Mix" is stored as "Song (Club
  // Mix)", and without a remix the title stays as it is.
  r.Title = AValues.Remix.isEmpty() ? AValues.Title : QStringLiteral("%1 (%2)").arg(AValues.Title, AValues.Remix);
  r.TotalCDs = std::max(AValues.TotalCDs, 0);
  r.TrackNumber = std::max(AValues.TrackNumber, 0);
  r.Year = std::max(AValues.Year, 0);
  // The clamp comes before the narrowing cast, because a value outside 0 to 255 would wrap: 256
  // would turn into 0. Only then is the rating downsized and halved.
  r.Rating = TQWJClassHelper::DownsizeRating(static_cast<uint8_t>(std::clamp(AValues.Rating, 0, 255))) / 2;
  r.HasLyrics = !AValues.Lyrics.isEmpty();
  return r;
}

// The connector gets a function instead of a fixed list, so the mounted volumes are looked up when
// it asks for them. The function uses FUDisks through this object. The two connections stay in
// place for the manager's whole life; FListeningActive decides whether their notices have an
// effect.
TIPodDeviceManager::TIPodDeviceManager(std::unique_ptr<udisks::TUDisks2> AUDisks, TIPodManagerWindows AWindows,
                                       QObject *AParent)
    : QObject(AParent), FUDisks(std::move(AUDisks)), FWindows(std::move(AWindows))
{
  // The mounted file systems as the storage daemon has them: the watcher's list, else a read of its own.
  FConnector = std::make_unique<ipod::TIpodConnector>([this] {
    QList<udisks::TMountedFileSystem> mounted;
    if (FUDisks->FileSystemsKnown()) {
      mounted = FUDisks->FileSystems();
    } else {
      bool done = false;
      FUDisks->ReadFileSystems([&mounted, &done](const QList<udisks::TMountedFileSystem> &AMounted, const QString &AWhy) {
        if (!AWhy.isEmpty())
          AddToLog(QStringLiteral("iPod: storage daemon: ") + AWhy, elWarning);
        mounted = AMounted;
        done = true;
      });
      // At most five seconds for the daemon's answer; without one the connector gets an empty list
      // of volumes.
      WaitFor([&done] { return done; }, 5000);
    }
    QList<ipod::TMountedVolume> volumes;
    for (const udisks::TMountedFileSystem &fs : mounted)
      volumes.append({fs.MountPoint, fs.Label});
    return volumes;
  });
  connect(FUDisks.get(), &udisks::TUDisks2::FileSystemMounted, this,
          [this](const udisks::TMountedFileSystem &AFs) { OnFileSystemChanged(AFs, 0); });
  connect(FUDisks.get(), &udisks::TUDisks2::FileSystemUnmounted, this,
          [this](const udisks::TMountedFileSystem &AFs) { OnFileSystemChanged(AFs, 1); });
  // libgpod stands in for the runtime the connector needed: start-up may look for iPods.
  if (TTavrinSession *session = TTavrinSession::GetInstance())
    session->SetDotNet35Installed(true);
}

// The global registration is cleared only if it still points to this manager, so one registered
// later keeps its place.
TIPodDeviceManager::~TIPodDeviceManager()
{
  if (TIPodManager::GetInstance() == this)
    TIPodManager::Register(nullptr);
  DisableNotifications();
}

void TIPodDeviceManager::ShowError(const QString &AText) const
{
  if (FWindows.ErrorBox)
    FWindows.ErrorBox(AText);
  else
    AddToLog(AText, elError);
}

// Appends to FList without clearing it, so callers empty the list first or devices would appear
// twice. The mount points are rebuilt here, as OnFileSystemChanged later needs them to recognise
// an iPod that has gone.
void TIPodDeviceManager::ReadDeviceList()
{
  const int count = FConnector->DeviceCount();
  FIpodMountPoints.clear();
  for (int i = 0; i < count; ++i) {
    const QList<TIPodDevice> devices = ParseIPodDeviceDescription(FConnector->DeviceDescription(i), i);
    for (const TIPodDevice &device : devices)
      FIpodMountPoints.append(device.DriveLetter);
    FList.append(devices);
  }
}

// The first call refreshes the connector and reads the list, but does not start watching for
// changes; later calls do both. Returns whether the refresh succeeded, which is also kept in
// FInitiated. Errors are shown to the user here, so callers need only the result.
bool TIPodDeviceManager::RefreshDevices()
{
  const bool ranBefore = FRead;
  FRead = true;
  FList.clear();
  try {
    if (!ranBefore) {
      AddToLog(QStringLiteral("iPod connector: libgpod"), elInfo);
      FRefreshedOnce = true;
      AddToLog(QStringLiteral("ReReadfile"), elInfo);
      FConnector->Refresh();
      ReadDeviceList();
    } else {
      if (FRefreshedOnce)
        FConnector->Refresh();
      FRefreshedOnce = true;
    }
    // The connector can report trouble without throwing, so its last error is checked as well. On
    // later calls the list is read only after this check, so an error leaves it empty.
    const QString lastError = FConnector->LastError();
    if (!lastError.isEmpty()) {
      AddToLog(QStringLiteral("LastError: ") + lastError, elInfo);
      ShowError(lastError);
      FInitiated = false;
      return false;
    }
    if (ranBefore) {
      ReadDeviceList();
      // EnableNotifications tests FInitiated, which at this point still holds what was set before
      // this call.
      EnableNotifications();
    }
    FInitiated = true;
  } catch (const Exception &e) {
    FInitiated = false;
    ShowError(QStringLiteral("Unable to detect attached iPod devices.\r\nPlease make sure that no other applications "
                             "that is using any attached iPod devices are running."));
    AddToLog(QStringLiteral("IPodInit: ") + e.ClassName() + u' ' + e.Message(), elInfo);
  }
  return FInitiated;
}

void TIPodDeviceManager::RefreshDeviceList()
{
  try {
    FConnector->Refresh();
  } catch (const Exception &) {
    // the list stays as it was read last
  }
}

// Starts watching only when the user's settings allow iPod checks, a refresh has succeeded and
// watching is not already on. The last test keeps StartWatching and StopWatching paired one to
// one.
void TIPodDeviceManager::EnableNotifications()
{
  AddToLog(QStringLiteral("EnableNotifications(1)"), elInfo);
  if (IPodChecksOff())
    return;
  AddToLog(QStringLiteral("EnableNotifications(2)"), elInfo);
  if (!FInitiated || FListeningActive)
    return;
  AddToLog(QStringLiteral("EnableNotifications(3)"), elInfo);
  FUDisks->StartWatching();
  AddToLog(QStringLiteral("EnableNotifications(4)"), elInfo);
  FListeningActive = true;
  AddToLog(QStringLiteral("EnableNotifications(5)"), elInfo);
}

void TIPodDeviceManager::DisableNotifications()
{
  if (!FListeningActive)
    return;
  FUDisks->StopWatching();
  FListeningActive = false;
}

// ACode is 0 for a mounted file system and 1 for an unmounted one. An unmounted one can no longer
// be looked into, so it counts only if its mount point was noted when the list was read.
void TIPodDeviceManager::OnFileSystemChanged(const udisks::TMountedFileSystem &AFileSystem, int ACode)
{
  if (!FListeningActive)
    return;
  // Only file systems that hold (or held) an iPod's iTunes folder are news here.
  bool isIpod = FIpodMountPoints.contains(AFileSystem.MountPoint);
  if (!isIpod && ACode == 0) {
    // A throwaway connector that sees just this one volume answers whether it holds an iPod,
    // without disturbing the state of FConnector.
    ipod::TIpodConnector probe([&AFileSystem] { return QList<ipod::TMountedVolume>{{AFileSystem.MountPoint, {}}}; });
    probe.Refresh();
    isIpod = probe.DeviceCount() > 0;
  }
  if (isIpod)
    ForceDeviceUpdate(ACode);
}

// Tells the application that devices changed, then has the connector look again and rebuilds the
// list. The first notice ends early when the connector already knows a device. For codes other
// than 0 and 1 it stops after the notification and leaves the list alone.
void TIPodDeviceManager::ForceDeviceUpdate(int ACode)
{
  AddToLog(QStringLiteral("ForceDeviceUpdate(1)"), elInfo);
  if (!FNotifiedOnce) {
    AddToLog(QStringLiteral("ForceDeviceUpdate(2)"), elInfo);
    ApplicationEventManager().CastNotification(heDevicesRefreshed, -1);
    if (FConnector->DeviceCount() > 0) {
      AddToLog(QStringLiteral("ForceDeviceUpdate(3)"), elInfo);
      FNotifiedOnce = true;
      return;
    }
  }
  FNotifiedOnce = true;
  if (SessionClosing())
    return;
  ApplicationEventManager().CastNotification(heDevicesRefreshed, -1);
  if (ACode == 0)
    AddToLog(QStringLiteral("Attached iPod"), elInfo);
  else if (ACode == 1)
    AddToLog(QStringLiteral("Disconnected iPod"), elInfo);
  else
    return;
  if (FRefreshedOnce) {
    std::function<void()> restore = FWindows.Busy ? FWindows.Busy(QStringLiteral("Reading iPod devices")) : nullptr;
    try {
      // A failed refresh is only logged: the busy display is still taken down, and the list is
      // then rebuilt from what the connector holds.
      FConnector->Refresh();
    } catch (const Exception &e) {
      AddToLog(QStringLiteral("Reading iPod devices: ") + e.Message(), elWarning);
    }
    if (restore)
      restore();
    FList.clear();
    ReadDeviceList();
    if (ACode == 0)
      BrowserEventManager().CastNotification(dvgIPodAttached, QStringLiteral("attached"));
    else
      BrowserEventManager().CastNotification(dvgIPodUndocked, QStringLiteral("disconnected"));
  }
  FRefreshedOnce = true;
}

// The pointer leads into FList and is good only until the list is next changed or read again.
// Positions out of range give null.
const TIPodDevice *TIPodDeviceManager::GetDevice(int AIndex) const
{
  return AIndex >= 0 && AIndex < FList.size() ? &FList[AIndex] : nullptr;
}

// Translates a position in FList into the connector's index. It throws for an unknown position
// instead of returning a marker, so no connector call is made with a wrong index.
int TIPodDeviceManager::ConnectorIndex(int ADevice) const
{
  const TIPodDevice *device = GetDevice(ADevice);
  if (!device)
    throw ipod::EIpodError(QStringLiteral("There is no iPod number %1.").arg(ADevice));
  return device->Index;
}

QString TIPodDeviceManager::FriendlyName(int ADevice) const
{
  const TIPodDevice *device = GetDevice(ADevice);
  return device ? device->FriendlyName : QString();
}

QString TIPodDeviceManager::DriveLetter(int ADevice) const
{
  const TIPodDevice *device = GetDevice(ADevice);
  return device ? device->DriveLetter : QString();
}

QString TIPodDeviceManager::Serial(int AIndex) const
{
  const TIPodDevice *device = GetDevice(AIndex);
  return device ? device->SerialNumber : QString();
}

// Asks the daemon to remove the drive and waits up to 30 seconds for the outcome. Returns true
// once the drive is gone, even if a list read during the wait has already dropped the entry. A
// timeout or a refusal is shown to the user and leaves the list alone.
bool TIPodDeviceManager::EjectDevice(int ADevice)
{
  const TIPodDevice *device = GetDevice(ADevice);
  if (!device)
    return false;
  // Copied before the wait, because the list may be rebuilt during it and the device pointer would
  // then dangle. From here on the mount point alone identifies the device.
  const QString mount = device->DriveLetter;
  FIpodRemoveDriveLetter = mount;
  std::optional<std::pair<bool, QString>> outcome;
  FUDisks->RemoveDrive(mount, [&outcome](bool AOk, const QString &AWhy) { outcome = {AOk, AWhy}; });
  // While the daemon works, its notices of the file system going may read the device list again.
  WaitFor([&outcome] { return outcome.has_value(); }, 30000);
  if (!outcome) {
    ShowError(QStringLiteral("The storage service did not answer in time."));
    return false;
  }
  if (!outcome->first) {
    ShowError(outcome->second);
    return false;
  }
  // The device's entry goes, found by its mount point (a read meanwhile may have dropped it already); the
  // connector forgets it (the others keep their indexes until the next read).
  FIpodMountPoints.removeAll(mount);
  const auto entry = std::find_if(FList.begin(), FList.end(),
                                  [&mount](const TIPodDevice &ADevice) { return ADevice.DriveLetter == mount; });
  if (entry == FList.end())
    return true;
  // Taken before the erase, which invalidates the iterator.
  const int index = entry->Index;
  FList.erase(entry);
  try {
    FConnector->ForgetDevice(index);
  } catch (const Exception &) {
  }
  // Closes the gap in the remaining indexes: if index 1 was ejected, an entry with Index 2 now has
  // 1, while one with 0 is unchanged.
  for (TIPodDevice &d : FList)
    if (d.Index > index)
      --d.Index;
  return true;
}

bool TIPodDeviceManager::SupportsOTG(int ADevice) const
{
  try {
    return FConnector->SupportsOTG(ConnectorIndex(ADevice));
  } catch (const Exception &) {
    return false;
  }
}

// Asks the connector for the current free space and rebuilds the shown name from it. Needed after
// tracks are added, since both are otherwise as old as the last list read.
void TIPodDeviceManager::UpdateFriendlyName(int ADevice)
{
  if (ADevice < 0 || ADevice >= FList.size())
    return;
  TIPodDevice &device = FList[ADevice];
  device.FreeSpace = static_cast<quint32>(FConnector->FreeSpace(device.Index));
  device.FriendlyName = IPodFriendlyName(device);
}

int TIPodDeviceManager::PlaylistCount(int ADevice) const
{
  try {
    return FConnector->PlaylistCount(ConnectorIndex(ADevice));
  } catch (const Exception &) {
    return 0;
  }
}

void TIPodDeviceManager::GetPlaylistInfo(int ADevice, int APlaylist, bool &AMaster, QString &AName,
                                         int &ATracks) const
{
  AName.clear();
  try {
    const ipod::TIpodPlaylistInfo info = FConnector->GetPlaylistInfo(ConnectorIndex(ADevice), APlaylist);
    AMaster = info.IsMaster;
    AName = info.Name;
    ATracks = info.TrackCount;
  } catch (const Exception &) {
    AName.clear();
    AMaster = false;
  }
}

int TIPodDeviceManager::NumberOfOTGPlaylists(int ADevice) const
{
  if (ADevice < 0)
    return 0;
  try {
    return FConnector->NumberOfOTGPlaylists(ConnectorIndex(ADevice));
  } catch (const Exception &) {
    return 0;
  }
}

// Unlike the queries above, the calls that change playlists let exceptions through, so the caller
// must be ready for a failed change or an unknown device.
void TIPodDeviceManager::CreateNewPlaylist(int ADevice, const QString &AName)
{
  FConnector->CreateNewPlaylist(ConnectorIndex(ADevice), AName);
}

void TIPodDeviceManager::ChangePlaylistName(int ADevice, int APlaylist, const QString &AName)
{
  FConnector->ChangePlaylistName(ConnectorIndex(ADevice), APlaylist, AName);
}

void TIPodDeviceManager::DeletePlaylist(int ADevice, int APlaylist)
{
  FConnector->DeletePlaylist(ConnectorIndex(ADevice), APlaylist);
}

void TIPodDeviceManager::DeleteOTGPlaylist(int ADevice, int AOTGNumber)
{
  FConnector->DeleteOTGPlaylist(ConnectorIndex(ADevice), AOTGNumber);
}

void TIPodDeviceManager::CreatePlaylistFromOTG(int ADevice, int AOTGNumber, const QString &AName)
{
  FConnector->CreatePlaylistFromOTG(ConnectorIndex(ADevice), AOTGNumber, AName);
}

QString TIPodDeviceManager::SuggestedOTGName(int ADevice) const
{
  try {
    return FConnector->SuggestedOTGName(ConnectorIndex(ADevice));
  } catch (const Exception &) {
    return QString();
  }
}

bool TIPodDeviceManager::CanWrite(int ADevice) { return FConnector->CanWrite(ConnectorIndex(ADevice)); }
void TIPodDeviceManager::LockDevice(int ADevice) { FConnector->LockDevice(ConnectorIndex(ADevice)); }
void TIPodDeviceManager::UnlockDevice(int ADevice) { FConnector->UnlockDevice(ConnectorIndex(ADevice)); }
// Writes the device's changes and returns the track ids that changed in the process. If a follower
// is set, it also gets a full map from old to new ids, so that stored ids can be brought in line.
QList<ipod::TIpodIdChange> TIPodDeviceManager::SaveChanges(int ADevice)
{
  const int index = ConnectorIndex(ADevice);
  const QList<ipod::TIpodIdChange> changes = FConnector->SaveChanges(index);
  if (FIDFollower) {
    QHash<int, int> before;  // new id -> old id
    for (const ipod::TIpodIdChange &change : changes)
      before.insert(change.NewID, change.OldID);
    QHash<int, int> oldToNew;
    // Read after the save, so these are the new ids. Tracks whose id did not change map to
    // themselves: with the change 5 to 9 and the ids 7 and 9 on the device, the map is 7 to 7 and
    // 5 to 9. An old id missing from the map is no longer on the device.
    for (const int id : FConnector->TrackIDs(index))
      oldToNew.insert(before.value(id, id), id);
    FIDFollower(Serial(ADevice), oldToNew);
  }
  return changes;
}
QString TIPodDeviceManager::LastError() { return FConnector->LastError(); }

// One flag serves the whole manager, so a second start before EndSync does nothing, whichever
// device it names. The flag is set after the connector call, so a start that throws does not count
// as running.
void TIPodDeviceManager::StartSync(int ADevice)
{
  if (FInSync)
    return;
  FConnector->StartSync(ConnectorIndex(ADevice));
  FInSync = true;
}

// Does nothing unless a sync is running, so CopyFilesToDevice can call it even when StartSync was
// what failed.
void TIPodDeviceManager::EndSync(int ADevice)
{
  if (!FInSync)
    return;
  FConnector->EndSync(ConnectorIndex(ADevice));
  FInSync = false;
}

// The result of the tag read is not looked at: a file whose tags do not load is still sent, with
// the values as they were constructed.
int TIPodDeviceManager::CopyFileToDevice(int ADevice, const QString &AFile, int APlaylist)
{
  TIpodTagValues values;
  ReadIpodTagValues(AFile, values);
  return CopyFileToDevice(ADevice, AFile, values, APlaylist);
}

// Adds one file and returns the connector's result code. An exception from the connector is logged
// and comes back as arFailed, so one bad file does not end a bulk copy. FLastAddedTrack is
// replaced on each call, with TrackID 0 unless the file was copied, so read it before the next
// add.
int TIPodDeviceManager::CopyFileToDevice(int ADevice, const QString &AFile, const TIpodTagValues &AValues,
                                         int APlaylist)
{
  AddToLog(QStringLiteral("CopyFileToDevice begin: ") + AFile, elInfo, true);
  AddToLog(QStringLiteral("Tag Data Read"), elInfo, true);
  const ipod::TIpodTrackRecord track = IpodTrackFromTags(AFile, AValues);
  AddToLog(QStringLiteral("Tag Data Set"), elInfo, true);
  int result = ipod::arFailed;
  try {
    result = FConnector->AddTrack(ConnectorIndex(ADevice), AFile, track, APlaylist);
  } catch (const Exception &e) {
    AddToLog(QStringLiteral("Error SendFileToDevice: ") + e.Message() + u' ' + e.ClassName(), elInfo, true);
  }
  AddToLog(QStringLiteral("After SendFileToDevice"), elInfo, true);
  // Only an add that went through names a track of its own: the last id would be another file's.
  FLastAddedTrack = TAddedIpodTrack{};
  FLastAddedTrack.TrackID = result == ipod::arCopied ? FConnector->LastAddedTrackID() : 0;
  FLastAddedTrack.Album = AValues.Album;
  FLastAddedTrack.OriginalFilename = AFile;
  return result;
}

// Copies a list of files in one sync session and shows the collected results at the end. Files
// that cannot be copied are noted and skipped. An exception that ends the loop also skips
// SaveChanges, but ending the sync and unlocking still follow.
void TIPodDeviceManager::CopyFilesToDevice(int ADevice, const QStringList &AFiles, int APlaylist)
{
  AddToLog(QStringLiteral("CopyFilesToDevice begin"), elInfo, true);
  if (!CanWrite(ADevice)) {
    if (FWindows.InformationBox)
      FWindows.InformationBox(QStringLiteral("iPod devices with firmware 2.0 is not writable"));
    return;
  }
  LockDevice(ADevice);
  TIpodCopySummary summary;
  summary.TotalFiles = static_cast<int>(AFiles.size());
  QList<TIpodCopyResultItem> items;
  std::function<void()> restore = FWindows.Busy ? FWindows.Busy(QString()) : nullptr;
  try {
    StartSync(ADevice);
    const TTavrinSession *session = TTavrinSession::GetInstance();
    // Which files the device plays, and those files' tags read ahead on other threads while the ones before
    // them are copied.
    QList<bool> playable;
    QStringList supported;
    for (const QString &file : AFiles) {
      // Without a session the suffix is checked against the filter's masks: "Song.MP3" is looked
      // up as "*.mp3".
      playable << (session ? session->IsSupportedIpodFile(file)
                           : TTavrinSession::IPodAudioFilesFilter().toLower().split(u';').contains(
                                 QStringLiteral("*.") + QFileInfo(file).suffix().toLower()));
      if (playable.back())
        supported << file;
    }
    // The list of supported files must be complete here, since its size is passed in and the
    // reading function refers to it by index. It is declared before the reader, so it also
    // outlives it.
    TTagReadAhead<TIpodTagValues> reader(int(supported.size()), DefaultTagReaderThreads(), kCopyReadAhead,
                                         [&supported](int AIndex, TQWJAudioFile &AReader) {
                                           TIpodTagValues values;
                                           ReadIpodTagValues(AReader, supported.at(AIndex), values);
                                           return values;
                                         });
    // Counts supported files only, in step with the reader: for a.mp3, b.xyz and c.mp3 with b.xyz
    // unsupported, the third file takes result 1, not 2.
    int next = 0;
    for (int i = 0; i < AFiles.size(); ++i) {
      const QString &file = AFiles.at(i);
      const QString name = QFileInfo(file).fileName();
      if (!playable.at(i)) {
        ++summary.FilesNotSupported;
        items.append({true, QStringLiteral("File format of file \"%1\" is not supported").arg(name)});
        continue;
      }
      const std::optional<TIpodTagValues> values = reader.Take(next++);
      AddToLog(QStringLiteral("Before CopyFileToDevice"), elInfo, true);
      // When the read-ahead has no values for a file, it is sent with default ones instead of
      // being dropped.
      const int r = CopyFileToDevice(ADevice, file, values.value_or(TIpodTagValues{}), APlaylist);
      AddToLog(QStringLiteral("After CopyFileToDevice. Res: %1").arg(r), elInfo, true);
      switch (r) {
      case ipod::arCopied:
        ++summary.FilesCopied;
        items.append({false, QStringLiteral("File \"%1\" copied").arg(name)});
        break;
      case ipod::arAlreadyThere:
        ++summary.FailedFiles;
        items.append({true, QStringLiteral("File \"%1\" already exists on the device").arg(name)});
        break;
      case ipod::arNoRoom:
        ++summary.FailedFiles;
        items.append({true, QStringLiteral("There is not enough room on the device")});
        break;
      default:
        ++summary.FailedFiles;
        items.append({true, QStringLiteral("Undefined error: %1").arg(FConnector->LastError())});
        break;
      }
    }
    // Saved once after the loop, not after each file, so the track ids are also followed only once
    // for the whole copy.
    SaveChanges(ADevice);
  } catch (const Exception &e) {
    items.append({true, e.Message()});
  }
  // The device leaves its sync screen whether the copy went through or not.
  try {
    EndSync(ADevice);
  } catch (const Exception &e) {
    items.append({true, e.Message()});
  }
  UnlockDevice(ADevice);
  if (restore)
    restore();
  if (!items.isEmpty() && FWindows.ShowCopyResult)
    FWindows.ShowCopyResult(items, summary);
  // The copy has used up space, so the free space in the device's name is brought up to date.
  UpdateFriendlyName(ADevice);
}

// The device number plays no part: the masks are the same for all iPods, in lower case and without
// empty entries.
QStringList TIPodDeviceManager::SupportedMasks(int) const
{
  return TTavrinSession::IPodAudioFilesFilter().toLower().split(u';', Qt::SkipEmptyParts);
}

void TIPodDeviceManager::Synchronize(const TDeviceSyncRequest &, std::function<void(bool)> AOnEnd)
{
  // The iPod synchronisation engine is not part of this build yet.
  ShowError(QStringLiteral("Synchronizing an iPod is not available yet."));
  if (AOnEnd)
    AOnEnd(false);
}

} // namespace tavrin
