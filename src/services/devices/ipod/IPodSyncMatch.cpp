/*
 * Decides whether a library file is already on the device by comparing tags. ReadIpodTracks turns
 * the connector's records into a track list, TIpodTrackIndex hashes that list by artist, album and
 * title, and ReadIpodMatchTags supplies the file's side. A lookup narrows by key first, then
 * checks track number, track count and length. The index stores positions in the caller's list and
 * hands out pointers into it, so the list must not be resized or reordered while either is in use.
 */
#include "services/devices/ipod/IPodSyncMatch.h"

#include "foundation/QWJXMLHelper.h"
#include "platform/ipod/IpodConnector.h"
#include "services/devices/sync/SyncPlanning.h"
#include "tags/QWJAbstractFile.h"
#include "tags/QWJAudioFile.h"

#include <cstdlib>

namespace tavrin {

namespace {

// Folded as one text: folding goes character by character, and the separator folds to itself.
QString Key(const QString &AArtist, const QString &AAlbum, const QString &ATitle)
{
  QString key;
  key.reserve(AArtist.size() + AAlbum.size() + ATitle.size() + 2);
  key += AArtist;
  // The separator keeps field borders in the key: without it, artist "AB" with album "C" would
  // equal artist "A" with album "BC".
  key += QChar(0x1f);
  key += AAlbum;
  key += QChar(0x1f);
  key += ATitle;
  return std::move(key).toCaseFolded();
}

QString MatchTitle(const TIpodMatchTags &ATags)
{
  // Both texts go in by one arg call, so a title that itself contains "%2" is not filled with the
  // remix. "Song" with remix "Dub" gives "Song (Dub)".
  return ATags.Remix.isEmpty() ? ATags.Title : QStringLiteral("%1 (%2)").arg(ATags.Title, ATags.Remix);
}

// The bound is exclusive: 200000 ms matches 201499 ms but not 201500 ms.
bool LengthMatches(int AFileMs, int ATrackMs) { return std::abs(AFileMs - ATrackMs) < 1500; }

QString Flag(bool AValue) { return AValue ? QStringLiteral("-1") : QStringLiteral("0"); }

} // namespace

TIpodTrackIndex::TIpodTrackIndex(QList<TIPodTrack> &ATracks) : FTracks(ATracks)
{
  FByKey.reserve(FTracks.size());
  for (int i = 0; i < FTracks.size(); ++i)
    FByKey[Key(FTracks[i].Artist, FTracks[i].Album, FTracks[i].Title)].append(i);
}

QList<TIPodTrack *> TIpodTrackIndex::MatchingTracks(const TIpodMatchTags &ATags)
{
  // A negative number or count in the file's tags is compared as 0, so it can match a track that
  // stores 0.
  const int number = std::max(ATags.TrackNumber, 0);
  const int total = std::max(ATags.TotalTracks, 0);
  // Tags give whole seconds and the device milliseconds; 200 s becomes 200000 before the
  // comparison.
  const int length = ATags.DurationSeconds * 1000;
  QList<TIPodTrack *> found;
  // An unknown key yields an empty list, so the loop does not run and nothing is found.
  for (int i : FByKey.value(Key(ATags.Artist, ATags.Album, MatchTitle(ATags)))) {
    TIPodTrack &track = FTracks[i];
    if (track.TrackNumber == number && track.TotalTracks == total && LengthMatches(length, track.Length))
      found.append(&track);
  }
  return found;
}

TIPodTrack *TIpodTrackIndex::MatchIpodTrack(const TIpodMatchTags &ATags, QStringList *ALog)
{
  const QList<TIPodTrack *> found = MatchingTracks(ATags);
  if (!found.isEmpty()) {
    // Marking does not use the track up: two files with the same tags both get this first track.
    found.first()->IncludedInSync = true;
    return found.first();
  }
  if (ALog)
    LogNoMatch(ATags, *ALog);
  return nullptr;
}

void TIpodTrackIndex::LogNoMatch(const TIpodMatchTags &ATags, QStringList &ALog) const
{
  const QString title = MatchTitle(ATags);
  const int number = std::max(ATags.TrackNumber, 0);
  const int total = std::max(ATags.TotalTracks, 0);
  const int length = ATags.DurationSeconds * 1000;
  // The last track is only a sample for the log, not the nearest candidate. With an empty device
  // it is null, and the numbers, length and flags below all come out as 0.
  const TIPodTrack *last = FTracks.isEmpty() ? nullptr : &FTracks.last();
  // Eleven lines for every file the device lacks: joined, not formatted.
  ALog << QStringLiteral("No match") << QLatin1String("Artist: ") + ATags.Artist
       << QLatin1String("Album: ") + ATags.Album << QLatin1String("Title: ") + title
       << QLatin1String("Track: ") + QString::number(last ? number : 0) + QLatin1Char('/') +
              QString::number(last ? total : 0)
       << QLatin1String("Length: ") + QString::number(last ? length : 0)
       << QLatin1String("ArtistMatch: ") + Flag(last && ATags.Artist.compare(last->Artist, Qt::CaseInsensitive) == 0)
       << QLatin1String("AlbumMatch: ") + Flag(last && ATags.Album.compare(last->Album, Qt::CaseInsensitive) == 0)
       << QLatin1String("TitleMatch: ") + Flag(last && title.compare(last->Title, Qt::CaseInsensitive) == 0)
       << QLatin1String("TrackNumberMatch: ") +
              Flag(last && last->TrackNumber == number && last->TotalTracks == total)
       << QLatin1String("LengthMatch: ") + Flag(last && LengthMatches(length, last->Length));
}

bool ReadIpodMatchTags(const QString &AFile, TIpodMatchTags &ATags, qint64 *AFileSize)
{
  TQWJAudioFile tags;
  return ReadIpodMatchTags(tags, AFile, ATags, AFileSize);
}

bool ReadIpodMatchTags(TQWJAudioFile &AReader, const QString &AFile, TIpodMatchTags &ATags, qint64 *AFileSize)
{
  // Tags are assigned only after a successful load, so on failure ATags and AFileSize keep what
  // the caller put there.
  if (!LoadSyncFileTags(AReader, AFile))
    return false;
  // The closing 0 is the duration, which stays so when the reader has no active format; the size
  // is then given as 0 too.
  ATags = TIpodMatchTags{AReader.Artist(),       AReader.Album(),      AReader.Title(), AReader.Remix(),
                         AReader.CurrentTrack(), AReader.TotalTrack(), 0};
  const TQWJAbstractFile *format = AReader.ActiveFileClass();
  if (format)
    ATags.DurationSeconds = static_cast<int>(format->Duration());
  if (AFileSize)
    *AFileSize = format ? format->FileSize() : 0;
  return true;
}

QList<TIPodTrack> ReadIpodTracks(ipod::TIpodConnector &AConnector, int ADevice)
{
  QList<TIPodTrack> tracks;
  const int count = AConnector.NumberOfTracks(ADevice);
  tracks.reserve(count);
  for (int i = 0; i < count; ++i) {
    const ipod::TIpodTrackRecord r = AConnector.GetTrack(ADevice, i);
    TIPodTrack t;
    t.Artist = r.Artist;
    t.Title = r.Title;
    t.Album = r.Album;
    t.TrackNumber = r.TrackNumber;
    t.TotalTracks = r.TotalTracks;
    t.Length = r.Length;
    // The id comes from the record, while the loop's i is just the position the connector reads
    // by.
    t.ID = r.TrackID;
    t.FileSize = static_cast<quint32>(r.FileSize);
    tracks.append(t);
  }
  return tracks;
}

QString InvolvedPlaylistsText(const QList<TDeviceItem> &AItems)
{
  QString text = QStringLiteral("<playlists>\r\n");
  for (const TDeviceItem &item : AItems) {
    QString name;
    switch (item.DeviceType) {
    case dstPlaylist:
      name = item.Filename;
      break;
    case dstSmartPlaylist:
      name = item.Description;
      break;
    case dstActivePlaylist:
      name = QStringLiteral("Active Playlist");
      break;
    default:
      // Items that are not playlists add no line, so a template without playlists gives just the
      // opening and closing tags.
      continue;
    }
    // The name lands inside a quoted attribute, hence the pass through PrepareXMLString first.
    text += QStringLiteral("<playlist name=\"%1\"/>\r\n").arg(TQWJXMLHelper::PrepareXMLString(name));
  }
  return text + QStringLiteral("</playlists>");
}

} // namespace tavrin
