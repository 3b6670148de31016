#pragma once

// What a synchronisation to an iPod knows of the device's tracks before it copies: the tracks as read, the match of
// a library file's tags against them, and the text naming the playlists a run involves.
//
// The match takes the first track, in the device's order, whose artist, album and title equal the file's (letter
// case aside; the file's title with its remix in parentheses when it has one), whose track number and count equal
// the file's and whose length is within 1.5 s of the file's. The tracks are indexed by artist, album and title,
// list order kept inside each key, so a run over thousands of files against thousands of tracks stays linear.

#include "services/devices/sync/DeviceSyncTemplate.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace tavrin {

class TQWJAudioFile;

namespace ipod {
class TIpodConnector;
}

struct TIPodTrack
{
  QString Artist, Title, Album;
  int TrackNumber = 0;
  int TotalTracks = 0;
  int Length = 0;  // milliseconds
  int ID = 0;      // the track's id on the device
  bool IncludedInSync = false;
  quint32 FileSize = 0;

  void CopyFromItem(const TIPodTrack &AItem) { *this = AItem; }
};

// A library file's tags as the match compares them.
struct TIpodMatchTags
{
  QString Artist, Album, Title, Remix;
  int TrackNumber = 0;
  int TotalTracks = 0;
  int DurationSeconds = 0;
};

class TIpodTrackIndex
{
public:
  // ATracks stays the caller's and must outlive the index; matches set their IncludedInSync.
  explicit TIpodTrackIndex(QList<TIPodTrack> &ATracks);

  // The first matching track, or nullptr; without a match ALog (may be none) gets the lines that say why, compared
  // with the last track of the device.
  TIPodTrack *MatchIpodTrack(const TIpodMatchTags &ATags, QStringList *ALog = nullptr);
  // Every track that matches, in the device's order (none is marked).
  QList<TIPodTrack *> MatchingTracks(const TIpodMatchTags &ATags);
  // The lines that say why nothing matched, compared with the last track of the device.
  void LogNoMatch(const TIpodMatchTags &ATags, QStringList &ALog) const;

private:
  QList<TIPodTrack> &FTracks;
  QHash<QString, QList<int>> FByKey;
};

// A file's tags as the match compares them, of its active format (its size in AFileSize when asked); false when it
// cannot be read.
bool ReadIpodMatchTags(const QString &AFile, TIpodMatchTags &ATags, qint64 *AFileSize = nullptr);
// The same, loaded into a reader the caller keeps (one per thread).
bool ReadIpodMatchTags(TQWJAudioFile &AReader, const QString &AFile, TIpodMatchTags &ATags,
                       qint64 *AFileSize = nullptr);

// Every track of the device (connector device index ADevice), in its order.
QList<TIPodTrack> ReadIpodTracks(ipod::TIpodConnector &AConnector, int ADevice);

// "<playlists>\n<playlist name=\"…\"/>…</playlists>": one line per playlist item of the template, in order.
QString InvolvedPlaylistsText(const QList<TDeviceItem> &AItems);

} // namespace tavrin
