/*
 * Copies tracks, albums, artists, playlists and player state out of the database, the player and
 * its lists into plain records, then writes those records as lines of XML. A caller fills a record
 * with one of its Populate methods and calls its ToXML afterwards; ToNowPlayingXML also asks the
 * player while it writes. Full and light tracks each have one column list and one reader that
 * depend on each other by column position. The larger records build on the smaller ones: an album
 * holds a track list, and an artist holds two lists of albums.
 */
#include "services/remote/web/WebServiceRecords.h"

#include "foundation/QWJXMLHelper.h"
#include "services/player/AbstractPlayer.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/xml/HTMLDocs.h"
#include "core/xml/WSGeneralHelper.h"
#include "database/TavrinDataModule.h"
#include "database/cache/AlbumInformationCache.h"
#include "platform/ado/AdoConnection.h"
#include "services/player/NowPlayingMetaDataManager.h"
#include "services/playlists/NowPlayingList.h"
#include "services/playlists/PLSDataModule.h"
#include "services/remote/web/WebArtistFacts.h"

#include <QFileInfo>
#include <QThread>

namespace tavrin {

using X = TQWJXMLHelper;

namespace {

// ReadTrack takes these columns by position, from detail_id at 0 to mixmaster at 20, so a column
// added or moved here must be followed there. The space at the end lets callers append their WHERE
// directly.
const QString KTrackColumns = QStringLiteral(
  "SELECT detail_id, album, artist, bpm, path, filename, genre, songlength, mood, obscure, rating, recyear, relyear, "
  "situation, title, subtitle, remix, publisher, isfavourite, releasetype, mixmaster FROM tblDetail ");

// ReadLightTracks takes these columns by position, 0 to 12. Each name carries its table because
// the playlist query joins tblEntries, which has a detail_id of its own.
const QString KLightColumns = QStringLiteral(
  "SELECT tblDetail.detail_id, tblDetail.artist, tblDetail.title, tblDetail.songlength, tblDetail.rating, "
  "tblDetail.remix, tblDetail.subtitle, tblDetail.album, tblDetail.isfavourite, tblDetail.filename, "
  "tblDetail.current_cd, tblDetail.current_track, tblDetail.total_tracks FROM tblDetail ");

// Reads the row the recordset stands on without moving it; callers test Eof first. FormatString
// and Index have no column here and keep the values they had.
void ReadTrack(TWSPlayQueueTrack &ATrack, TAdoRecordset &ARows)
{
  auto text = [&](int AColumn) { return ARows.Field(AColumn).toString(); };
  auto number = [&](int AColumn) { return ARows.Field(AColumn).toInt(); };
  ATrack.DatabaseID = number(0);
  ATrack.Album = text(1);
  ATrack.Artist = text(2);
  ATrack.BPM = text(3);
  ATrack.Filename = TTavrinDataModule::JoinFilename(text(4), text(5));
  ATrack.Genre = text(6);
  ATrack.Length = number(7);
  ATrack.Mood = text(8);
  // The popularity is stored in the column named obscure, the tenth in the list.
  ATrack.Popularity = number(9);
  ATrack.Rating = number(10);
  ATrack.RecordingYear = number(11);
  ATrack.ReleaseYear = number(12);
  ATrack.Situation = text(13);
  // Title, subtitle and remix are merged into one text here, so the record no longer knows the
  // parts.
  ATrack.Title = TQWJClassHelper::GetTitleString(text(14), text(15), text(16));
  ATrack.Publisher = text(17);
  ATrack.IsFavourite = number(18) == 1;
  ATrack.ReleaseType = number(19);
  // The mixmaster column marks a track that has subtracks. As with the favourite flag, 1 is the
  // one value that counts as true.
  ATrack.HasSubtracks = number(20) == 1;
  // This looks at the disk for the track's file, a cost that the light reader, made for whole
  // lists, does not have.
  ATrack.Exists = QFileInfo::exists(ATrack.Filename);
}

// Replaces the whole list with the rows of the query, in the order the SQL gives them. The list is
// emptied first, so a query that throws leaves no tracks of an earlier call behind. Index stays 0
// in these tracks, as it belongs to the play queue.
void ReadLightTracks(QList<TWSPlayQueueTrackLight> &ATracks, TAdoConnection &AConnection, const QString &ASQL,
                     const QVariantList &AValues)
{
  ATracks.clear();
  for (auto rows = AConnection.Query(ASQL, AValues); !rows->Eof(); rows->MoveNext()) {
    TWSPlayQueueTrackLight track;
    track.DatabaseID = rows->Field(0).toInt();
    track.Artist = rows->Field(1).toString();
    // The column list has remix (5) before subtitle (6), while GetTitleString takes the subtitle
    // first; hence 2, 6, 5.
    track.Title = TQWJClassHelper::GetTitleString(rows->Field(2).toString(), rows->Field(6).toString(),
                                                  rows->Field(5).toString());
    track.Length = rows->Field(3).toInt();
    track.Rating = rows->Field(4).toInt();
    track.Album = rows->Field(7).toString();
    track.IsFavourite = rows->Field(8).toInt() == 1;
    // The light columns hold the filename but not its path, which is enough for the file type but
    // not to find the file.
    track.FileFormat = TWSGeneralHelper::GetFileTypeFromExt(rows->Field(9).toString());
    track.CurrentCD = rows->Field(10).toInt();
    track.CurrentTrack = rows->Field(11).toInt();
    track.TotalTracks = rows->Field(12).toInt();
    ATracks.append(track);
  }
}

} // namespace

// Both numbers are written even when the command has no use for them, so a reader finds value and
// value2 as 0 rather than absent.
QStringList TWSPlayerCommand::ToXML(bool AValue3IsCDATA) const
{
  QStringList lines{QStringLiteral("<player-command>")};
  X::AddStringToList(lines, QStringLiteral("command"), false, CommandName);
  X::AddIntToList(lines, QStringLiteral("value"), Value);
  X::AddIntToList(lines, QStringLiteral("value2"), Value2);
  // The flag chooses how line breaks are treated. Neither branch writes a CDATA section: that is
  // what true as the third argument of AddStringToList asks for, as the artist's biography does.
  if (AValue3IsCDATA)
    X::AddStringToListNoPreserve(lines, QStringLiteral("value3"), Value3);
  else
    X::AddStringToList(lines, QStringLiteral("value3"), false, Value3);
  lines.append(QStringLiteral("</player-command>"));
  return lines;
}

// A missing row changes nothing, so a new record keeps DatabaseID -1 and one used before would
// keep its earlier track. Fill a new record for each track.
void TWSPlayQueueTrack::PopulateFromID(TAdoConnection &AConnection, int ADetailID)
{
  const QString sql = KTrackColumns + QStringLiteral("WHERE detail_id = ?");
  std::unique_ptr<TAdoRecordset> rows;
  try {
    rows = AConnection.Query(sql, {ADetailID});
  } catch (const std::exception &) {
    // The pause blocks the calling thread. The second query stands outside the try, so its error
    // reaches the caller.
    QThread::msleep(500);
    rows = AConnection.Query(sql, {ADetailID});
  }
  if (!rows->Eof())
    ReadTrack(*this, *rows);
}

// A subtrack is a tblDetail row of its own: parent_detail_id names the whole track and
// current_track holds its number. If several rows match, the first one is taken. Unlike
// PopulateFromID, an error here is not tried again.
void TWSPlayQueueTrack::PopulateSubtrackInfoFromID(TAdoConnection &AConnection, int AParentID, int ASubtrack)
{
  auto rows =
    AConnection.Query(KTrackColumns + QStringLiteral("WHERE parent_detail_id = ? AND current_track = ?"), {AParentID, ASubtrack});
  if (!rows->Eof())
    ReadTrack(*this, *rows);
}

// Mood, Situation, IsFavourite and Index are not set from the metadata; a caller that wants them
// in the reply has to fill them itself.
void TWSPlayQueueTrack::PopulateFromNowPlaying(const TNowPlayingMetaData &AData)
{
  Filename = AData.ActiveFile;
  // Here the flag says that there is metadata at all; the disk is not asked, as it is in
  // ReadTrack.
  Exists = !AData.Empty;
  Length = int(AData.Duration);
  Genre = AData.Genre;
  Publisher = AData.Publisher;
  DatabaseID = AData.DatabaseID;
  BPM = AData.BPM;
  // A negative year becomes 0, the value a new record has: -1 is sent as 0 and 1994 stays 1994.
  RecordingYear = std::max(0, AData.RecordingYear);
  ReleaseYear = std::max(0, AData.ReleaseYear);
  Popularity = AData.Popularity.toInt();
  Title = TQWJClassHelper::GetTitleString(AData.Title, AData.Subtitle, AData.Remix);
  Rating = AData.Rating;
  FormatString = AData.Format;
  Artist = AData.Artist;
  Album = AData.Album;
  ReleaseType = AData.ReleaseType;
  // The subtrack text of the metadata decides here, not the mixmaster column that ReadTrack uses.
  HasSubtracks = !AData.SubtrackXML.isEmpty();
}

QStringList TWSPlayQueueTrack::ToNowPlayingXML(TAbstractPlayer *APlayer) const
{
  // Without a player the record is written as a whole track, as when no subtrack plays. The answer
  // is kept, so that the is-subtrack element and the branch below agree.
  const bool subtrack = APlayer && APlayer->PlayingSubtrack();
  QStringList lines{QStringLiteral("<tracks>"), QStringLiteral("<track>")};
  X::AddStringToList(lines, QStringLiteral("album"), false, Album);
  X::AddStringToList(lines, QStringLiteral("bpm"), false, BPM);
  X::AddIntToList(lines, QStringLiteral("database-id"), DatabaseID);
  X::AddBoolToList(lines, QStringLiteral("exists"), Exists);
  X::AddStringToList(lines, QStringLiteral("filename"), false, Filename);
  X::AddIntToList(lines, QStringLiteral("index"), Index);
  X::AddIntToList(lines, QStringLiteral("length"), Length);
  X::AddStringToList(lines, QStringLiteral("mood"), false, Mood);
  X::AddIntToList(lines, QStringLiteral("popularity"), Popularity);
  X::AddIntToList(lines, QStringLiteral("recording-year"), RecordingYear);
  X::AddIntToList(lines, QStringLiteral("release-year"), ReleaseYear);
  X::AddStringToList(lines, QStringLiteral("situation"), false, Situation);
  X::AddStringToList(lines, QStringLiteral("publisher"), false, Publisher);
  X::AddStringToList(lines, QStringLiteral("format"), false, FormatString);
  X::AddBoolToList(lines, QStringLiteral("is-subtrack"), subtrack);
  X::AddBoolToList(lines, QStringLiteral("is-favourite"), IsFavourite);
  X::AddIntToList(lines, QStringLiteral("release-type"), ReleaseType);
  // Both branches write the same five elements in the same order, so a reader need not care which
  // one ran. The others, such as album, filename and length, come from the record and still
  // describe the whole track while a subtrack plays.
  if (subtrack) {
    const int index = APlayer->CurrentSubtrack();
    const TCUEPointsHandler &cue = APlayer->CPH();
    X::AddIntToList(lines, QStringLiteral("subtrack-index"), index);
    X::AddStringToList(lines, QStringLiteral("artist"), false, cue.GetArtist(index));
    X::AddStringToList(lines, QStringLiteral("genre"), false, cue.GetGenre(index));
    X::AddIntToList(lines, QStringLiteral("rating"), cue.GetRating(index));
    X::AddStringToList(lines, QStringLiteral("title"), false,
                       TQWJClassHelper::GetTitleString(cue.GetTitle(index), cue.GetSubtitle(index), cue.GetRemix(index)));
  } else {
    // -1 stands for no subtrack, since 0 could be taken for an index.
    X::AddIntToList(lines, QStringLiteral("subtrack-index"), -1);
    X::AddStringToList(lines, QStringLiteral("artist"), false, Artist);
    X::AddStringToList(lines, QStringLiteral("genre"), false, Genre);
    X::AddIntToList(lines, QStringLiteral("rating"), Rating);
    X::AddStringToList(lines, QStringLiteral("title"), false, Title);
  }
  X::AddBoolToList(lines, QStringLiteral("has-subtracks"), HasSubtracks);
  lines << QStringLiteral("</track>") << QStringLiteral("</tracks>");
  return lines;
}

// The caller supplies the rating, as it is not read from the player here. Every field is set, so
// one record can be filled again and again.
void TWSPlayerState::Populate(const TAbstractPlayer &APlayer, int ARating)
{
  State = APlayer.PlayerState();
  // The test uses the state stored just above, not a second question to the player, so a reply
  // that says stopped carries position 0.
  Position = State == psStopped ? 0 : APlayer.Position();
  Volume = APlayer.Volume();
  Filename = APlayer.ActiveFile();
  Rating = ARating;
  ActiveSubtrack = APlayer.PlayingSubtrack() ? APlayer.CurrentSubtrack() : -1;
}

QStringList TWSPlayerState::ToXML() const
{
  QStringList lines{QStringLiteral("<player-state>")};
  X::AddIntToList(lines, QStringLiteral("position"), Position);
  X::AddIntToList(lines, QStringLiteral("volume"), Volume);
  X::AddStringToList(lines, QStringLiteral("filename"), false, Filename);
  // The state goes out as the player's own number, so renumbering those constants changes what
  // clients receive.
  X::AddIntToList(lines, QStringLiteral("state"), State);
  X::AddIntToList(lines, QStringLiteral("rating"), Rating);
  X::AddIntToList(lines, QStringLiteral("subtrack"), ActiveSubtrack);
  lines.append(QStringLiteral("</player-state>"));
  return lines;
}

// Writes the element without a root around it; TWSPlayQueueTracks adds <tracks>. Fields that a
// source did not fill go out with their defaults, for example file-format 0 for tracks taken from
// the play queue.
QStringList TWSPlayQueueTrackLight::ToXML() const
{
  QStringList lines{QStringLiteral("<track>")};
  X::AddStringToList(lines, QStringLiteral("artist"), false, Artist);
  X::AddStringToList(lines, QStringLiteral("title"), false, Title);
  X::AddIntToList(lines, QStringLiteral("index"), Index);
  X::AddIntToList(lines, QStringLiteral("length"), Length);
  X::AddIntToList(lines, QStringLiteral("rating"), Rating);
  X::AddIntToList(lines, QStringLiteral("id"), DatabaseID);
  X::AddStringToList(lines, QStringLiteral("album"), false, Album);
  X::AddBoolToList(lines, QStringLiteral("is-favourite"), IsFavourite);
  X::AddIntToList(lines, QStringLiteral("file-format"), FileFormat);
  X::AddIntToList(lines, QStringLiteral("cd"), CurrentCD);
  X::AddIntToList(lines, QStringLiteral("current-track"), CurrentTrack);
  X::AddIntToList(lines, QStringLiteral("total-tracks"), TotalTracks);
  lines.append(QStringLiteral("</track>"));
  return lines;
}

// Works from the queue's entries alone, without a query. Therefore file format, disc and track
// numbers stay 0, and the favourites come in as a set of database ids.
void TWSPlayQueueTracks::PopulateFromPlayQueue(const TNowPlayingList &AQueue, const QSet<int> &AFavourites)
{
  Tracks.clear();
  for (int i = 0; i < AQueue.EntryCount(); ++i) {
    const TPLSEntryItem *entry = AQueue.GetEntry(i);
    if (!entry)
      continue;
    TWSPlayQueueTrackLight track;
    track.Artist = entry->Artist;
    track.Title = entry->Title;
    // The index is the place in the queue, not in this list: if entry 1 of three is null, the two
    // tracks sent have indexes 0 and 2.
    track.Index = i;
    track.Length = int(entry->Length);
    track.Rating = entry->Rating;
    track.DatabaseID = entry->DatabaseID;
    track.Album = entry->Album;
    track.IsFavourite = AFavourites.contains(entry->DatabaseID);
    Tracks.append(track);
  }
}

// The join gives one row per entry, so a track entered twice comes twice, and an entry whose track
// is no longer in tblDetail is left out. Subtracks are kept here, unlike in the album query.
void TWSPlayQueueTracks::PopulateFromPlaylist(TAdoConnection &AConnection, int APlaylistID)
{
  ReadLightTracks(Tracks, AConnection,
                  KLightColumns + QStringLiteral("INNER JOIN tblEntries ON tblDetail.detail_id = tblEntries.detail_id "
                                                 "WHERE tblEntries.playlist_id = ? ORDER BY tblEntries.order_id"),
                  {APlaylistID});
}

// The IS NULL test drops subtracks, which are rows of the same table. Disc comes before track in
// the order: disc 1 track 9 stands before disc 2 track 1.
void TWSPlayQueueTracks::PopulateFromAlbum(TAdoConnection &AConnection, int AAlbumID)
{
  ReadLightTracks(Tracks, AConnection,
                  KLightColumns + QStringLiteral("WHERE tblDetail.album_id = ? AND tblDetail.parent_detail_id IS NULL "
                                                 "ORDER BY tblDetail.current_cd, tblDetail.current_track"),
                  {AAlbumID});
}

// ACondition becomes part of the SQL as it stands, so it must not be empty and must hold a "?" for
// each of AValues, in the same order. Values belong in AValues, where they are bound and not read
// as SQL.
void TWSPlayQueueTracks::PopulateFromCondition(TAdoConnection &AConnection, const QString &ACondition,
                                               const QVariantList &AValues)
{
  // The brackets keep the condition whole: in "rating > ? OR bpm = ?" the AND that follows would
  // otherwise apply to the second half alone and let subtracks through the first.
  ReadLightTracks(Tracks, AConnection,
                  KLightColumns + QStringLiteral("WHERE (") + ACondition +
                    QStringLiteral(") AND tblDetail.parent_detail_id IS NULL"),
                  AValues);
}

// The counterpart of the IS NULL queries: for parent 40 it returns the rows whose parent_detail_id
// is 40, without row 40 itself. A track that has none gives an empty list.
void TWSPlayQueueTracks::PopulateSubtracks(TAdoConnection &AConnection, int AParentID)
{
  ReadLightTracks(Tracks, AConnection,
                  KLightColumns + QStringLiteral("WHERE tblDetail.parent_detail_id = ? "
                                                 "ORDER BY tblDetail.current_cd, tblDetail.current_track"),
                  {AParentID});
}

// An empty list still gives the opening and the closing tag, so clients can tell no tracks from no
// answer.
QStringList TWSPlayQueueTracks::ToXML() const
{
  QStringList lines{QStringLiteral("<tracks>")};
  for (const TWSPlayQueueTrackLight &track : Tracks)
    lines += track.ToXML();
  lines.append(QStringLiteral("</tracks>"));
  return lines;
}

// AName goes unescaped into both tags, so it must be a valid element name. An empty one gives
// <discography-item>.
QStringList TWSAlbumItem::ToXML(const QString &AName) const
{
  const QString name = AName.isEmpty() ? QStringLiteral("discography-item") : AName;
  QStringList lines{QStringLiteral("<%1>").arg(name)};
  X::AddIntToList(lines, QStringLiteral("album-id"), AlbumID);
  X::AddStringToList(lines, QStringLiteral("name"), false, AlbumName);
  X::AddIntToList(lines, QStringLiteral("year"), ReleaseYear);
  X::AddIntToList(lines, QStringLiteral("items"), TotalItems);
  X::AddIntToList(lines, QStringLiteral("rating"), AvgRating);
  X::AddIntToList(lines, QStringLiteral("releasetype"), ReleaseType);
  X::AddIntToList(lines, QStringLiteral("duration"), Duration);
  X::AddStringToList(lines, QStringLiteral("album-artist"), false, AlbumArtist);
  X::AddBoolToList(lines, QStringLiteral("is-favourite"), IsFavourite);
  lines.append(QStringLiteral("</%1>").arg(name));
  return lines;
}

QStringList TWSArtistInformation::ToXML() const
{
  QStringList lines{QStringLiteral("<artists>"), QStringLiteral("<artist>")};
  X::AddStringToList(lines, QStringLiteral("name"), false, Name);
  X::AddStringToList(lines, QStringLiteral("born-name"), false, BornName);
  X::AddStringToList(lines, QStringLiteral("country"), false, Country);
  X::AddStringToList(lines, QStringLiteral("web-page"), false, WebPage);
  // The true asks for a CDATA section, because the biography is a whole HTML page and not a short
  // text like the others.
  X::AddStringToList(lines, QStringLiteral("biography"), true, Biography);
  X::AddIntToList(lines, QStringLiteral("is-artist"), IsArtist);
  X::AddIntToList(lines, QStringLiteral("formed"), Formed);
  X::AddIntToList(lines, QStringLiteral("disbanded"), Disbanded);
  X::AddIntToList(lines, QStringLiteral("artist-id"), ArtistID);
  X::AddIntToList(lines, QStringLiteral("total-items"), Items);
  X::AddIntToList(lines, QStringLiteral("avg-rating"), Rating);
  X::AddBoolToList(lines, QStringLiteral("is-favourite"), IsFavourite);
  lines.append(QStringLiteral("<discography-items>"));
  for (const TWSAlbumItem &album : Discography)
    lines += album.ToXML();
  lines << QStringLiteral("</discography-items>") << QStringLiteral("<appearances>");
  // Albums here are written as discography-item too; the enclosing appearances element is what
  // sets them apart.
  for (const TWSAlbumItem &album : Appearances)
    lines += album.ToXML();
  lines << QStringLiteral("</appearances>") << QStringLiteral("</artist>") << QStringLiteral("</artists>");
  return lines;
}

void TWSArtistInformation::Populate(TAdoConnection &AConnection, int AArtistID, IWebArtistFacts *AFacts)
{
  *this = TWSArtistInformation();
  // The record has been reset before this test, so a refused id leaves no trace of an artist read
  // earlier.
  if (AArtistID < 0)
    return;
  // An id that names no artist is no artist either.
  const QVariant name = AConnection.Scalar(QStringLiteral("SELECT ArtistName FROM tblArtists WHERE Artist_ID = ?"), {AArtistID});
  if (!name.isValid())
    return;
  // Set once the name has been found, so ArtistID stays -1 in a record that stands for no artist.
  ArtistID = AArtistID;
  Name = name.toString();
  // Without a source of facts these fields keep their defaults, but the two album lists below are
  // still read.
  if (AFacts) {
    const TWebArtistFacts facts = AFacts->ArtistFacts(AConnection, AArtistID);
    Country = facts.Country;
    BornName = facts.BornName;
    WebPage = facts.WebPage;
    Items = facts.TotalItems;
    Rating = facts.AvgRating;
    // Outside Latin-1's first half each character goes as "%" and its code, in a page of its own.
    if (const QString biography = X::WSToHTMLEx(facts.Biography); !biography.isEmpty())
      Biography = htmldocs::MakeHTMLDocWS(biography);
    IsArtist = facts.IsArtist ? 1 : 0;
    Formed = facts.Formed;
    Disbanded = facts.Disbanded;
    IsFavourite = facts.IsFavourite;
  }
  // Both album queries put this list in place of %1, and the reader below takes the columns by
  // position, 0 to 8. The table names are needed because the second query joins tables with
  // columns of the same name.
  const QString columns = QStringLiteral(
    "tblAlbums.Album_ID, tblAlbums.AlbumName, tblAlbums.ReleaseYear, tblAlbums.TotalItems, tblAlbums.AvgRating, "
    "tblAlbums.ReleaseType, tblAlbums.TotalLength, tblAlbums.AlbumArtist, tblAlbums.isfavourite");
  // Appends to the list it is given and does not clear it; the reset at the start of the method is
  // what makes the lists begin empty.
  const auto read = [&](QList<TWSAlbumItem> &AList, const QString &ASQL, const QVariantList &AValues) {
    AConnection.ReadRows(ASQL, AValues, [&AList](const TAdoRow &ARow) {
      TWSAlbumItem album;
      album.AlbumID = ARow.Value(0).toInt();
      album.AlbumName = ARow.Value(1).toString();
      album.ReleaseYear = ARow.Value(2).toInt();
      album.TotalItems = ARow.Value(3).toInt();
      album.AvgRating = ARow.Value(4).toInt();
      album.ReleaseType = ARow.Value(5).toInt();
      album.Duration = ARow.Value(6).toInt();
      album.AlbumArtist = ARow.Value(7).toString();
      album.IsFavourite = ARow.Value(8).toInt() == 1;
      AList.append(album);
      return true;
    });
  };
  // The discography is found by the artist's name, not the id. An empty name would collect the
  // albums that have an empty album artist, so it is skipped; the appearances go by id and are
  // read anyway.
  if (!Name.isEmpty())
    read(Discography,
         QStringLiteral("SELECT %1 FROM tblAlbums WHERE tblAlbums.AlbumArtist = ? "
                        "ORDER BY tblAlbums.ReleaseType, tblAlbums.ReleaseYear DESC, tblAlbums.Album_ID")
           .arg(columns),
         {Name});
  // The joins give one row per track, so DISTINCT keeps an album with three of the artist's tracks
  // from being listed three times. The <> test leaves out albums whose album artist is the name on
  // the link row. Album_ID settles the order within a year.
  read(Appearances,
       QStringLiteral("SELECT DISTINCT %1 FROM tblAlbums INNER JOIN tblDetail ON tblDetail.album_id = tblAlbums.Album_ID "
                      "INNER JOIN tblArtist_x_Detail ON tblArtist_x_Detail.Detail_ID = tblDetail.detail_id "
                      "WHERE tblArtist_x_Detail.Artist_ID = ? AND tblAlbums.AlbumArtist <> tblArtist_x_Detail.artist "
                      "ORDER BY tblAlbums.ReleaseYear DESC, tblAlbums.Album_ID")
         .arg(columns),
       {AArtistID});
}

void TWSAlbumInformation::PopulateFromID(TAdoConnection &AConnection, int AAlbumID)
{
  TAlbumInformationCache &cache = TAlbumInformationCache::GetInstance();
  // An album already in the cache is not read again here, whereas its tracks come from the
  // database on every call.
  if (!cache.Contains(AAlbumID))
    cache.CacheItem(AAlbumID, &AConnection);
  // The clone belongs to this method, so the fields are copied from an item that the cache no
  // longer shares.
  const std::unique_ptr<TKVXAlbumInformationItem> item = cache.CloneItem(AAlbumID);
  // Returns before any field is set, and without asking for the tracks.
  if (!item)
    return;
  AlbumID = item->AlbumID;
  AlbumName = item->Album;
  AlbumArtist = item->AlbumArtist;
  AlbumGenre = item->Genre;
  ReleaseYear = item->ReleaseYear;
  Rating = item->Rating;
  TotalCDs = item->CDs;
  TotalLength = item->AlbumLength;
  IsFavourite = item->IsFavourite;
  Tracks.PopulateFromAlbum(AConnection, AAlbumID);
}

// An album that was not found still gives the full structure, with id 0 and an empty track list.
// The tracks follow album-info as its neighbour, not inside it.
QStringList TWSAlbumInformation::ToXML() const
{
  QStringList lines{QStringLiteral("<albums>"), QStringLiteral("<album>"), QStringLiteral("<album-info>")};
  X::AddStringToList(lines, QStringLiteral("name"), false, AlbumName);
  X::AddStringToList(lines, QStringLiteral("artist"), false, AlbumArtist);
  X::AddStringToList(lines, QStringLiteral("genre"), false, AlbumGenre);
  X::AddIntToList(lines, QStringLiteral("id"), AlbumID);
  X::AddIntToList(lines, QStringLiteral("release-year"), ReleaseYear);
  X::AddIntToList(lines, QStringLiteral("rating"), Rating);
  X::AddIntToList(lines, QStringLiteral("total-cds"), TotalCDs);
  X::AddIntToList(lines, QStringLiteral("length"), TotalLength);
  X::AddBoolToList(lines, QStringLiteral("is-favourite"), IsFavourite);
  lines.append(QStringLiteral("</album-info>"));
  lines += Tracks.ToXML();
  lines << QStringLiteral("</album>") << QStringLiteral("</albums>");
  return lines;
}

// The module is asked for its playlists before they are counted, and the loop then goes over what
// it holds. The statistics are fetched playlist by playlist, so the work grows with their number.
void TWSPlaylists::Populate(TPLSDataModule &AModule)
{
  Playlists.clear();
  AModule.GetAllPlaylists();
  for (int i = 0; i < AModule.PlaylistCount(); ++i) {
    const TPlaylistItem &item = AModule.GetPlaylistItem(i);
    const TPLSStatistics statistics = AModule.GetStatisticsForPlaylist(item.ID);
    if (statistics.Count <= 0)
      continue;
    // The values follow the order in which TWSPlaylist declares its members. Swapping two members
    // of the same type there, such as Name and Comment, would still compile and mix them up here.
    Playlists.append({statistics.LengthString, item.Name, item.Comment, statistics.Count, statistics.Rating, item.ID});
  }
}

QStringList TWSPlaylists::ToXML() const
{
  QStringList lines{QStringLiteral("<playlists>")};
  for (const TWSPlaylist &p : Playlists) {
    lines.append(QStringLiteral("<playlist>"));
    X::AddStringToList(lines, QStringLiteral("name"), false, p.Name);
    X::AddStringToList(lines, QStringLiteral("comment"), false, p.Comment);
    X::AddIntToList(lines, QStringLiteral("count"), p.Count);
    X::AddIntToList(lines, QStringLiteral("id"), p.ID);
    X::AddIntToList(lines, QStringLiteral("rating"), p.Rating);
    // This length is the ready-made text from the statistics, unlike the number that tracks and
    // albums send under the same element name.
    X::AddStringToList(lines, QStringLiteral("length"), false, p.Length);
    lines.append(QStringLiteral("</playlist>"));
  }
  lines.append(QStringLiteral("</playlists>"));
  return lines;
}

} // namespace tavrin
