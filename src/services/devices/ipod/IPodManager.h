#pragma once

// The one object through which the program reaches attached iPods: the list of devices (read from the connector's
// device descriptions), every connector call behind a typed method, files copied to a device with their tags, and
// the storage daemon's notices of file systems coming and going turned into the program's broadcasts. The
// explorer's face (TIPodManager) and the synchronisation window's (ISyncDeviceManager) are two views of it.
//
// An iPod is a mounted file system that holds libgpod's iTunes folder; the storage daemon (UDisks2) says which file
// systems are mounted, with their labels, and takes a device away on eject. What the manager shows (error boxes,
// the busy status, the copy results) goes through TIPodManagerWindows, which the windows' library gives; without
// them a text goes to the journal.

#include "foundation/AudioFileTypes.h"
#include "platform/ipod/IpodConnector.h"
#include "platform/udisks/UDisks2.h"
#include "services/devices/ipod/IPodManagerFace.h"
#include "services/devices/sync/SyncDevices.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace tavrin {

class TQWJAudioFile;

struct TIPodDevice
{
  QString DriveLetter;  // the mount point
  int DBVersion = 0;
  QString Family;
  int FamilyID = 0;
  QString SerialNumber;
  quint32 FreeSpace = 0;   // MB
  quint32 TotalSpace = 0;  // MB
  int Index = 0;           // the connector's device index
  QString DriveName;
  QString FriendlyName;
  bool IsWritable = false;
};

// The devices of one device description (connector call 3); none when the text is not a document.
QList<TIPodDevice> ParseIPodDeviceDescription(const QString &AXml, int AIndex);
// "%s (%d Mb free)".
QString IPodFriendlyName(const TIPodDevice &ADevice);

struct TAddedIpodTrack
{
  int TrackID = 0;
  QString Album;
  QString OriginalFilename;
  QString SourceFile;
};

// A file's tags as the add sends them.
struct TIpodTagValues
{
  QString Album, AlbumArtist, Artist, Comment, Composer, Genre, Title, Remix, Lyrics;
  int TotalTracks = 0, CDNumber = 0, TotalCDs = 0, TrackNumber = 0, Year = 0;
  int Bitrate = 0;          // of the active format
  int DurationSeconds = 0;  // of the active format
  int Rating = 0;           // the stored rating, 0 to 255
  TReleaseType ReleaseType = rtUndefined;
};
// The tags of AFile through the audio-file facade; false when it cannot be read.
bool ReadIpodTagValues(const QString &AFile, TIpodTagValues &AValues);
// The same, loaded into a reader the caller keeps (one per thread).
bool ReadIpodTagValues(TQWJAudioFile &AReader, const QString &AFile, TIpodTagValues &AValues);
// The track record the add hands the connector (its File is the source).
ipod::TIpodTrackRecord IpodTrackFromTags(const QString &AFile, const TIpodTagValues &AValues);

// One line of a copy's results.
struct TIpodCopyResultItem
{
  bool Error = false;  // else information
  QString Text;
};

struct TIpodCopySummary
{
  int FilesCopied = 0;
  int FailedFiles = 0;
  int FilesNotSupported = 0;
  int TotalFiles = 0;
  bool operator==(const TIpodCopySummary &) const = default;
};

struct TIPodManagerWindows
{
  std::function<void(const QString &)> ErrorBox;
  std::function<void(const QString &)> InformationBox;
  // The session busy, the hourglass and AText in the status bar; the function it gives puts all back.
  std::function<std::function<void()>(const QString &AText)> Busy;
  // The results of a copy to a device.
  std::function<void(const QList<TIpodCopyResultItem> &, const TIpodCopySummary &)> ShowCopyResult;
};

class TIPodDeviceManager : public QObject, public TIPodManager, public ISyncDeviceManager
{
  Q_OBJECT

public:
  // AUDisks is the storage daemon's client (a test's on its own bus).
  TIPodDeviceManager(std::unique_ptr<udisks::TUDisks2> AUDisks, TIPodManagerWindows AWindows,
                     QObject *AParent = nullptr);
  ~TIPodDeviceManager() override;

  ipod::TIpodConnector &Connector() { return *FConnector; }
  udisks::TUDisks2 &UDisks() { return *FUDisks; }

  // Reads the mounted file systems and the devices among them; false (FInitiated off) when that failed.
  bool RefreshDevices();
  bool Initiated() const { return FInitiated; }
  // The daemon's notices followed (once RefreshDevices succeeded) or no longer.
  void EnableNotifications();
  void DisableNotifications();
  bool ListeningActive() const { return FListeningActive; }
  // A device attached (0) or disconnected (1).
  void ForceDeviceUpdate(int ACode);

  const TIPodDevice *GetDevice(int AIndex) const;
  int Count() const override { return static_cast<int>(FList.size()); }

  // TIPodManager
  int GetCount() const override { return Count(); }
  QString FriendlyName(int ADevice) const override;
  QString DriveLetter(int ADevice) const override;
  bool GetAnyDevices() const override { return !FList.isEmpty(); }
  void RefreshDeviceList() override;
  bool EjectDevice(int ADevice) override;
  bool SupportsOTG(int ADevice) const override;
  void UpdateFriendlyName(int ADevice) override;
  int PlaylistCount(int ADevice) const override;
  void GetPlaylistInfo(int ADevice, int APlaylist, bool &AMaster, QString &AName, int &ATracks) const override;
  int NumberOfOTGPlaylists(int ADevice) const override;
  void CreateNewPlaylist(int ADevice, const QString &AName) override;
  void ChangePlaylistName(int ADevice, int APlaylist, const QString &AName) override;
  void DeletePlaylist(int ADevice, int APlaylist) override;
  void DeleteOTGPlaylist(int ADevice, int AOTGNumber) override;
  void CreatePlaylistFromOTG(int ADevice, int AOTGNumber, const QString &AName) override;
  void SaveDevice(int ADevice) override { SaveChanges(ADevice); }
  QString SuggestedOTGName(int ADevice) const override;
  // The device track list's commands, as the program wires them to the list (nothing until then).
  void SyncPlayDataToLibrary() override
  {
    if (FSyncPlayData)
      FSyncPlayData();
  }
  void RefreshView() override
  {
    if (FRefreshView)
      FRefreshView();
  }
  void SetViewCalls(std::function<void()> ASyncPlayData, std::function<void()> ARefreshView)
  {
    FSyncPlayData = std::move(ASyncPlayData);
    FRefreshView = std::move(ARefreshView);
  }

  // The device's index for the connector.
  int ConnectorIndex(int ADevice) const;
  // The mount point the last eject was asked for (the explorer keeps its nodes off it meanwhile).
  const QString &IpodRemoveDriveLetter() const { return FIpodRemoveDriveLetter; }

  bool CanWrite(int ADevice);
  void LockDevice(int ADevice);
  void UnlockDevice(int ADevice);
  // The database written. The write gives the tracks new ids: the id follower then hears, for the device's
  // serial, each remaining track's id before the write and after it (ids not among them are gone).
  QList<ipod::TIpodIdChange> SaveChanges(int ADevice);
  using TIDFollower = std::function<void(const QString &ASerial, const QHash<int, int> &AOldToNew)>;
  void SetIDFollower(TIDFollower AFollower) { FIDFollower = std::move(AFollower); }
  void StartSync(int ADevice);
  void EndSync(int ADevice);
  // A device shows its sync screen (StartSync without EndSync yet).
  bool InSync() const { return FInSync; }
  QString LastError();

  // One file to the device with its tags (one of ipod::TIpodAddResult); LastAddedTrack tells what was added.
  int CopyFileToDevice(int ADevice, const QString &AFile, int APlaylist);
  // The same with the file's tags read already.
  int CopyFileToDevice(int ADevice, const QString &AFile, const TIpodTagValues &AValues, int APlaylist);
  const TAddedIpodTrack &LastAddedTrack() const { return FLastAddedTrack; }
  // Files to the device (the send-to-iPod commands): each supported one added, the results shown. The files'
  // tags are read ahead on other threads while the ones before them are copied.
  void CopyFilesToDevice(int ADevice, const QStringList &AFiles, int APlaylist);

  // ISyncDeviceManager
  void Refresh() override { RefreshDeviceList(); }
  QString Name(int AIndex) const override { return FriendlyName(AIndex); }
  QString Serial(int AIndex) const override;
  QString IconFile(int) const override { return {}; }
  QStringList SupportedMasks(int AIndex) const override;
  void Synchronize(const TDeviceSyncRequest &ARequest, std::function<void(bool ACopied)> AOnEnd) override;

private:
  void ReadDeviceList();
  void OnFileSystemChanged(const udisks::TMountedFileSystem &AFileSystem, int ACode);
  void ShowError(const QString &AText) const;

  std::unique_ptr<udisks::TUDisks2> FUDisks;
  std::unique_ptr<ipod::TIpodConnector> FConnector;
  TIPodManagerWindows FWindows;
  QList<TIPodDevice> FList;
  std::function<void()> FSyncPlayData, FRefreshView;
  TAddedIpodTrack FLastAddedTrack;
  TIDFollower FIDFollower;
  QString FIpodRemoveDriveLetter;
  // The mount points that held an iPod at the last read (a vanished one no longer holds the iTunes folder).
  QStringList FIpodMountPoints;
  bool FInSync = false;
  bool FNotifiedOnce = false;
  bool FRefreshedOnce = false;
  bool FListeningActive = false;
  bool FInitiated = false;
  bool FRead = false;
};

} // namespace tavrin
