#pragma once

// The iPod connector: every attached iPod's music database read and written through libgpod. An iPod is a mounted
// file system that holds the iTunes folder; the connector is told which file systems are mounted (the storage
// daemon's list in the program, a test's folders in the tests) and reads each one that holds an iTunes database.
//
// One method per call of the connector's table, its call id in the comment. Devices are addressed by their index in
// the list of the last refresh, playlists by their index in the device's playlist list (the master playlist first,
// as the database keeps them), on-the-go lists by their index among the lists the device had made when it was read.
// A failing call throws EIpodError with the reason, which LastError also gives until the next call. Every call
// takes one mutex: libgpod is not thread-safe, and the copy thread calls in beside the windows.

#include "base/Exception.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace tavrin::ipod {

TAVRIN_EXCEPTION(EIpodError, Exception);

// A track, as read from a device or as described for an add; the fields are the track object's properties.
struct TIpodTrackRecord
{
  QString File;              // 1: the source when added; read: the path on the device, relative to the mount point
  QString Album;             // 2
  QString AlbumArtist;       // 3
  int TotalTracks = 0;       // 4
  QString Artist;            // 5
  int Bitrate = 0;           // 6 (kbit/s)
  QString Comment;           // 7
  QString Composer;          // 8
  int CDNumber = 0;          // 9
  QString Genre;             // 10
  int Length = 0;            // 11 (milliseconds)
  QString Title;             // 12
  int TotalCDs = 0;          // 13
  int TrackNumber = 0;       // 14
  int Year = 0;              // 15
  int TrackID = 0;           // 16 (read only)
  QDateTime LastPlayed;      // 17 (read only; invalid when never played)
  qint64 FileSize = 0;       // 18 (read only)
  bool Compilation = false;  // 19
  int PlayCount = 0;         // 20 (read only)
  int Rating = 0;            // 21 (stars, 0 to 5)
  int SampleRate = 0;        // 22 (read only)
  QString ArtistSort;        // 23 (read only)
  bool HasLyrics = false;    // 24 (added only)

  bool operator==(const TIpodTrackRecord &) const = default;
};

// A mounted file system the connector looks at.
struct TMountedVolume
{
  QString MountPoint;
  QString Label;  // the file system's label; empty: the folder's name stands in
};

// A device's track id before and after a write renumbered the tracks.
struct TIpodIdChange
{
  int OldID = 0;
  int NewID = 0;
  bool operator==(const TIpodIdChange &) const = default;
};

struct TIpodPlaylistInfo
{
  int TrackCount = 0;
  QString Name;
  bool IsMaster = false;
};

// The add call's results.
enum TIpodAddResult : int { arCopied = 0, arAlreadyThere = 1, arNoRoom = 2, arFailed = 3 };

class TIpodConnector
{
public:
  using TMountSource = std::function<QList<TMountedVolume>()>;
  // The free bytes of the file system that holds a path (statvfs unless a test gives its own).
  using TFreeSpaceProbe = std::function<std::uint64_t(const QString &APath)>;

  explicit TIpodConnector(TMountSource AMounts);
  ~TIpodConnector();
  TIpodConnector(const TIpodConnector &) = delete;
  TIpodConnector &operator=(const TIpodConnector &) = delete;

  void SetFreeSpaceProbe(TFreeSpaceProbe AProbe);

  int DeviceCount();                                                       // 1
  // <devices><device drive-letter=… drive-name=… db-version=… family=… family-id=… serial=…
  // available-free-space=… total-size=… is-writable=…/></devices>
  QString DeviceDescription(int ADevice);                                  // 3
  // The track described by ATrack (its File is not used) from ASourceFile, into the master playlist and, when
  // APlaylist is 0 or more, that playlist too; one of TIpodAddResult.
  int AddTrack(int ADevice, const QString &ASourceFile, const TIpodTrackRecord &ATrack, int APlaylist); // 4
  QString LastError();                                                     // 6
  bool TrackExistsOnDevice(int ADevice, const QString &ATitle, const QString &AArtist, const QString &AAlbum,
                           int ATrackNumber, int ALength);                 // 7
  // The device reserved for one writer in this process: a second LockDevice waits for the UnlockDevice.
  void LockDevice(int ADevice);                                            // 8
  void UnlockDevice(int ADevice);                                          // 9
  // The database written. The write gives the tracks new ids; the pairs that changed come back (libgpod keeps a
  // track's 64-bit database id, which the connector follows across the write).
  QList<TIpodIdChange> SaveChanges(int ADevice);                           // 10
  int NumberOfTracks(int ADevice);                                         // 11
  TIpodTrackRecord GetTrack(int ADevice, int AIndex);                      // 12
  int FreeSpace(int ADevice);                                              // 13 (MB)
  bool CanWrite(int ADevice);                                              // 14
  void DeleteTracks(int ADevice, const QString &ATrackList, bool ALock);   // 15
  int LastAddedTrackID();                                                  // 16
  int AddArtToTrack(int ADevice, const QString &APicture, int ATrackID);   // 17
  void CopyTracksFromDevice(int ADevice, const QString &ATrackList, const QString &AFolder); // 23
  int PlaylistCount(int ADevice);                                          // 24
  TIpodPlaylistInfo GetPlaylistInfo(int ADevice, int APlaylist);           // 25
  TIpodTrackRecord GetTrackFromPlaylist(int ADevice, int APlaylist, int APosition); // 26
  // The file copied into AFolder as "artist - title.ext" (made safe for a file name, numbered when taken); its path.
  QString CopyTrackFromDevice(int ADevice, int ATrackID, const QString &AFolder); // 27
  void UpdatePlaylistOrder(int ADevice, int APlaylist, const QString &ATrackList); // 28
  void CreateNewPlaylist(int ADevice, const QString &AName);               // 29
  void DeletePlaylist(int ADevice, int APlaylist);                         // 30
  void ChangePlaylistName(int ADevice, int APlaylist, const QString &AName); // 31
  void DeleteTracksFromPlaylist(int ADevice, int APlaylist, const QString &ATrackList, bool ALock); // 32
  void CopyFilesToPlaylist(int ADevice, int APlaylist, const QString &ATrackList); // 33
  int NumberOfTracksInOTGPlaylist(int ADevice, int AOnTheGo);              // 34
  // The track's index on the device, which GetTrack takes.
  int GetDBIDByOTGTrack(int ADevice, int AOnTheGo, int APosition);         // 35
  TIpodTrackRecord GetTrackByID(int ADevice, int ATrackID);                // 36
  void CreatePlaylistFromOTG(int ADevice, int AOnTheGo, const QString &AName); // 37
  QString SuggestedOTGName(int ADevice);                                   // 38
  void DeleteOTGPlaylist(int ADevice, int AOnTheGo);                       // 39
  int NumberOfOTGPlaylists(int ADevice);                                   // 41
  void CopyFileToPlaylist(int ADevice, int APlaylist, int ATrackID);       // 43
  bool SupportsOTG(int ADevice);                                           // 45
  // The mounted file systems read again; devices that still hold unsaved changes are kept as they are.
  void Refresh();                                                          // 47
  bool DeviceIsAlive(int ADevice);                                         // 48
  void StartSync(int ADevice);                                             // 49
  void EndSync(int ADevice);                                               // 50

  // The mount point of a device (for the eject through the storage daemon).
  QString MountPoint(int ADevice);
  // The ids of every track of the device, in its order.
  QList<int> TrackIDs(int ADevice);
  // The device forgotten without writing (it was ejected); later devices move up one index.
  void ForgetDevice(int ADevice);

  // "<tracks>\r\n<track id=\"1\"/>\r\n…</tracks>", with order="…" when AOrdered.
  static QString TrackListText(const QList<int> &AIds, bool AOrdered = false);
  // The ids of a track list text, in its order (sorted by the order attribute where every line has one).
  static QList<int> ParseTrackList(const QString &AText);

private:
  struct TPrivate;
  std::unique_ptr<TPrivate> d;
};

} // namespace tavrin::ipod
