// Transfers of tracks chosen by SQL into the queue, a playlist writer or a list of names; the content limiter and
// its orders; the random pickers. Every condition keeps its bound values.

#include "services/playlists/PLSDataModule.h"
#include "services/playlists/PLSTrackRow.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/helpers/QWJClassHelper.h"
#include "database/DatabaseFromHelper.h"
#include "database/PlaylistExportTarget.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRecordset.h"
#include "services/playlists/PlaylistIO.h"
#include "services/playlists/SmartPlaylistManager.h"

#include <algorithm>
#include <numeric>

namespace tavrin {

namespace {

// Turns SQL conditions into track SELECTs, reads the rows and hands them to the now-playing queue,
// an export target or a list of file names. The transfers by SQL share one path: ReadTrackRows
// loads the rows, LimitedRows orders and cuts them as a list of indices, and AddRow or the target
// takes them in that order. The random fillers read rows the same way but draw through
// AddRandomRows, which passes over files not on disk. AddRow sends no notification, so transfers
// and random fillers cast one after their last row. Bound values travel beside the SQL and must
// keep the order of its placeholders.
int CompareRows(const TPLSTrackRow &a, const TPLSTrackRow &b, int ASelectBy)
{
  auto text = [](const QString &x, const QString &y) { return x.compare(y, Qt::CaseInsensitive); };
  auto date = [](const QDateTime &x, const QDateTime &y) {
    // A missing date counts as earlier than a real one, and two missing dates are equal. Never
    // played tracks therefore lead the least recently played order and, through the negation, end
    // the most recently played one.
    if (!x.isValid() || !y.isValid())
      return int(x.isValid()) - int(y.isValid());
    return x < y ? -1 : (y < x ? 1 : 0);
  };
  // Compares rather than subtracts, so a large 64-bit difference cannot be cut to a wrong sign in
  // the int result.
  auto num = [](qint64 x, qint64 y) { return x < y ? -1 : (y < x ? 1 : 0); };
  switch (ASelectBy) {
  case ltsbHighestRating: return -num(a.Rating, b.Rating);
  case ltsbLowestRating: return num(a.Rating, b.Rating);
  case ltsbArtist: return text(a.Artist, b.Artist);
  case ltsbAlbum: return text(a.Album, b.Album);
  case ltsbTitle: return text(a.Title, b.Title);
  case ltsbGenre: return text(a.Genre, b.Genre);
  case ltsbMostRecentlyPlayed: return -date(a.LastPlayed, b.LastPlayed);
  case ltsbLestRecentlyPlayed: return date(a.LastPlayed, b.LastPlayed);
  case ltsbMostRecentlyAdded: return -date(a.AddedDate, b.AddedDate);
  case ltsbLeastRecentlyAdded: return date(a.AddedDate, b.AddedDate);
  case ltsbMostPlayed: return -num(a.PlayCounter, b.PlayCounter);
  case ltsbLeastPlayed: return num(a.PlayCounter, b.PlayCounter);
  // Equal for an order not listed, which under the stable sort leaves the rows as the query gave
  // them.
  default: return 0;
  }
}

TDatabaseType EngineType(const TAdoConnection &ACon)
{
  // Any engine other than MySQL gets the Access form of the FROM clause.
  return ACon.Engine() == TAdoEngine::MySql ? dtMySQL : dtAccess;
}

} // namespace

QString TPLSDataModule::TrackColumnList()
{
  return TSmartPlaylistManager::FullTrackColumnList();
}

TSQLCondition TPLSDataModule::TrackSelect(const TSQLCondition &ACondition) const
{
  return TrackSelectOn(Con(), TrackColumnList(), ACondition);
}

// Builds the statement from a column list and a condition. Only the condition's values are passed
// on, so ASelect must hold no placeholder of its own. An empty condition gives no WHERE and so
// selects without a filter.
TSQLCondition TPLSDataModule::TrackSelectOn(const TAdoConnection &ACon, const QString &ASelect,
                                            const TSQLCondition &ACondition)
{
  const QString where = ACondition.IsEmpty() ? QString() : QStringLiteral(" WHERE ") + ACondition.SQL;
  // The FROM clause is worked out from the columns and the condition together, since a condition
  // may name a table that no selected column comes from.
  const QString from = TDatabaseFromHelper::GetFromArgument(ASelect + where, true, false, EngineType(ACon));
  return TSQLCondition(ASelect + from + where, ACondition.Values);
}

// Appends at the end of the queue and returns the number of rows given. It casts no notification;
// that is left to the caller.
int TPLSDataModule::AppendRows(const std::vector<TPLSTrackRow> &ARows)
{
  for (const TPLSTrackRow &r : ARows)
    AddRow(r, -1);
  return int(ARows.size());
}

std::vector<TPLSTrackRow> TPLSDataModule::ReadTrackRows(const TSQLCondition &ASQL) const
{
  return TPLSTrackRow::Read(Con(), ASQL);
}

// Returns indices into ARows in the order to use them, so the rows themselves are neither moved
// nor copied. The indices hold only while ARows keeps its order. Without UseLimiter the result is
// every row in query order.
std::vector<size_t> TPLSDataModule::LimitedRows(std::vector<TPLSTrackRow> &ARows, const TQueryContentLimiter &ALimiter,
                                                bool AStopAtFirstMisfit)
{
  std::vector<size_t> order(ARows.size());
  std::iota(order.begin(), order.end(), size_t(0));
  const bool limited = ALimiter.UseLimiter;
  if (limited && ALimiter.SelectBy == ltsbRandom)
    std::shuffle(order.begin(), order.end(), Random());
  else if (limited && ALimiter.SelectBy > ltsbUndefined && ALimiter.SelectBy < ltsbRandom)
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
      return CompareRows(ARows[x], ARows[y], ALimiter.SelectBy) < 0;
    });
  const int kind = limited ? ALimiter.Limiter : ltUndefined;
  qint64 limit = 0;
  switch (kind) {
  case ltSongs: limit = ALimiter.Value; break;
  // Limits are brought to the unit of the rows, seconds or bytes. The cast comes before the
  // multiplication because int would overflow: 3 gigabytes are 3221225472 bytes.
  case ltMinutes: limit = qint64(ALimiter.Value) * 60; break;
  case ltHours: limit = qint64(ALimiter.Value) * 3600; break;
  case ltMegabytes: limit = qint64(ALimiter.Value) * 1048576; break;
  case ltGigabytes: limit = qint64(ALimiter.Value) * 1048576 * 1024; break;
  default: break;
  }
  std::vector<size_t> taken;
  taken.reserve(order.size());
  qint64 total = 0;
  int visited = 0;
  for (const size_t i : order) {
    const TPLSTrackRow &row = ARows[i];
    switch (kind) {
    case ltSongs:
      // A song limit of 0 means no limit, unlike the time and size limits below, where 0 takes
      // nothing.
      if (limit != 0 && visited >= limit)
        return taken;
      ++visited;
      taken.push_back(i);
      break;
    case ltAvailable:
    case ltUnavailable:
      // Looks at the disk once per row and keeps those whose state matches the kind; Value plays
      // no part here.
      if (TPlaylistIOClass::FileExists(row.Filename()) == (kind == ltAvailable))
        taken.push_back(i);
      break;
    case ltMinutes:
    case ltHours:
    case ltMegabytes:
    case ltGigabytes: {
      if (limit == 0)
        return taken;
      const qint64 amount = (kind == ltMinutes || kind == ltHours) ? qint64(row.Length) : row.FileSize;
      // The total must stay below the limit, not reach it. With 10 minutes (600) and lengths 400,
      // 250 and 150, the first is taken and the second would make 650. Without AStopAtFirstMisfit
      // the third still fits at 550; with it the list ends after the first.
      if (total + amount < limit) {
        total += amount;
        taken.push_back(i);
      } else if (AStopAtFirstMisfit) {
        return taken;
      }
      break;
    }
    default:
      taken.push_back(i);
    }
  }
  return taken;
}

// A negative position appends, any other inserts there. Title and album are first composed from
// their parts, so the queue shows subtitle and remix within the title text.
void TPLSDataModule::AddRow(const TPLSTrackRow &ARow, int APosition)
{
  const QString title = TQWJClassHelper::GetTitleString(ARow.Title, ARow.Subtitle, ARow.Remix);
  const QString album = TQWJClassHelper::GetAlbumString(ARow.Album, ARow.AlbumSubtitle);
  if (APosition < 0)
    FNowPlayingList->AddEntry(ARow.DetailID, ARow.Filename(), ARow.Length, ARow.Artist, title, ARow.Rating, ARow.BPM,
                              album, ARow.Genre, ARow.RelYear, ARow.RecYear, ARow.Obscure, ARow.Mood, ARow.Situation);
  else
    FNowPlayingList->InsertEntry(APosition, ARow.DetailID, ARow.Filename(), ARow.Length, ARow.Artist, title,
                                 ARow.Rating, ARow.BPM, album, ARow.Genre, ARow.RelYear, ARow.RecYear, ARow.Obscure,
                                 ARow.Mood, ARow.Situation);
}

// Returns the index in the queue where the new rows start. When appending it is -1 if no row was
// taken; with ANext it is the insert position even then.
int TPLSDataModule::TransferPlaylistToNowPlayingBySQL(const TSQLCondition &ASQL, const TQueryContentLimiter &ALimiter,
                                                      bool ANext)
{
  std::vector<TPLSTrackRow> rows = ReadTrackRows(ASQL);
  const std::vector<size_t> taken = LimitedRows(rows, ALimiter, false);
  int result = -1;
  if (ANext) {
    // Directly after the active entry, or at the end when none is active: active index 4 gives
    // position 5.
    int position = FNowPlayingList->ActiveIndex() >= 0 ? FNowPlayingList->ActiveIndex() + 1 : FNowPlayingList->EntryCount();
    result = position;
    // The position moves on with each row; inserting all at the same one would reverse their
    // order.
    for (const size_t i : taken)
      AddRow(rows[i], position++);
  } else {
    if (!taken.empty())
      result = FNowPlayingList->EntryCount();
    for (const size_t i : taken)
      AddRow(rows[i], -1);
  }
  // Cast once after the whole batch, also when no row was added.
  BrowserEventManager().CastNotification(plNowPlayingChanged);
  return result;
}

int TPLSDataModule::TransferPlaylistToExportBySQL(const TSQLCondition &ASQL, const TQueryContentLimiter &ALimiter,
                                                  IPlaylistExportTarget &ATargetPlaylist, const QString &AExportFormat)
{
  // Emptied first so that the target ends up with this selection alone.
  ATargetPlaylist.ClearInternalList();
  std::vector<TPLSTrackRow> rows = ReadTrackRows(ASQL);
  for (const size_t i : LimitedRows(rows, ALimiter, false)) {
    const TPLSTrackRow &r = rows[i];
    TPlaylistExportData data;
    // Title, subtitle, album and remix go over as separate fields, not composed as in AddRow,
    // because AExportFormat decides how they are put together.
    data.Path = r.Path;
    data.Filename = r.FileName;
    data.Artist = r.Artist;
    data.Title = r.Title;
    data.Subtitle = r.Subtitle;
    data.Album = r.Album;
    data.Remix = r.Remix;
    data.CurrentTrack = r.CurrentTrack;
    data.TotalTracks = r.TotalTracks;
    data.Bitrate = r.Bitrate;
    data.Songlength = int(r.Length);
    ATargetPlaylist.AddListItem(r.Filename(), TQWJClassHelper::GetPlaylistExportString(data, AExportFormat),
                                int(r.Length));
  }
  // There is no queue position to report, so the result is -1 whether or not rows were written.
  return -1;
}

// Appends to AResult without clearing it. Unlike the queue and export transfers, it ends a time or
// size limit at the first track that does not fit.
int TPLSDataModule::TransferPlaylistToStringListBySQL(const TSQLCondition &ASQL, const TQueryContentLimiter &ALimiter,
                                                      QStringList &AResult)
{
  std::vector<TPLSTrackRow> rows = ReadTrackRows(ASQL);
  for (const size_t i : LimitedRows(rows, ALimiter, true))
    AResult << rows[i].Filename();
  return -1;
}

TSQLCondition TPLSDataModule::GetSMPSQL(const QString &AFilename, TQueryContentLimiter &ALimiter)
{
  const TSQLCondition condition = TSmartPlaylistManager::GetInstance().GetSQLForFile(AFilename, nullptr, ALimiter);
  // Returned as empty rather than passed to TrackSelect, which would turn an empty condition into
  // a SELECT of all tracks. Callers must test for an empty result before running it.
  if (condition.IsEmpty())
    return TSQLCondition();
  return TrackSelect(condition);
}

void TPLSDataModule::GetAllFilesInSmartPlaylist(const QString &ASmartPlaylist, QStringList &AResult)
{
  // The same limiter goes to GetSMPSQL and then to the transfer, so the lookup has to come first.
  TQueryContentLimiter limiter;
  const TSQLCondition sql = GetSMPSQL(ASmartPlaylist, limiter);
  if (!sql.IsEmpty())
    TransferPlaylistToStringListBySQL(sql, limiter, AResult);
}

// Selects just the columns an export line needs, in playlist order. Row fields without a column
// here, such as the rating or file size, keep their defaults when read.
TSQLCondition TPLSDataModule::GetExportSQLString(int AID) const
{
  return TSQLCondition(QStringLiteral(
                           "SELECT tblDetail.path, tblDetail.filename, tblDetail.artist, tblDetail.title, "
                           "tblDetail.subtitle, tblDetail.album, tblDetail.remix, tblDetail.current_track, "
                           "tblDetail.total_tracks, tblDetail.bitrate, tblDetail.songlength FROM tblDetail INNER JOIN "
                           "tblEntries ON tblDetail.Detail_ID = tblEntries.Detail_ID WHERE tblEntries.Playlist_ID = ? "
                           "ORDER BY tblEntries.order_id"),
                       {AID});
}

// Transfers a stored playlist in its own order without a limiter. AForceNoClear matters only when
// appending, as ANext never clears the queue.
int TPLSDataModule::TransferPlaylistToNowPlaying(int APlaylistID, bool ANext, bool AForceNoClear)
{
  const TSQLCondition sql(
      QStringLiteral("SELECT tblEntries.detail_id, tblDetail.path, tblDetail.filename, tblDetail.songlength, "
                     "tblDetail.artist, tblDetail.title, tblDetail.subtitle, tblDetail.remix, tblDetail.Rating, "
                     "tblDetail.bpm, tblDetail.album, tblDetail.AlbumSubtitle, tblDetail.genre, tblDetail.RelYear, "
                     "tblDetail.RecYear, tblDetail.Obscure, tblDetail.Mood, tblDetail.Situation FROM tblDetail "
                     "INNER JOIN tblEntries ON tblDetail.Detail_ID = tblEntries.detail_id "
                     "WHERE tblEntries.playlist_id = ? ORDER BY tblEntries.order_id"),
      {APlaylistID});
  const std::vector<TPLSTrackRow> rows = ReadTrackRows(sql);
  int result = -1;
  if (ANext) {
    int position = FNowPlayingList->ActiveIndex() >= 0 ? FNowPlayingList->ActiveIndex() + 1 : FNowPlayingList->EntryCount();
    result = position;
    for (const TPLSTrackRow &r : rows)
      AddRow(r, position++);
  } else {
    if (!AForceNoClear)
      ClearNowPlaying();
    if (!rows.empty())
      result = FNowPlayingList->EntryCount();
    for (const TPLSTrackRow &r : rows)
      AddRow(r, -1);
  }
  BrowserEventManager().CastNotification(plNowPlayingChanged);
  return result;
}

// Adds up to AMax rows whose files exist and returns how many were added. When AMax covers all
// rows there is nothing to choose, and they are appended in query order, not shuffled.
int TPLSDataModule::AddRandomRows(std::vector<TPLSTrackRow> &ARows, int AMax)
{
  int added = 0;
  if (AMax < int(ARows.size())) {
    std::vector<size_t> candidates(ARows.size());
    std::iota(candidates.begin(), candidates.end(), size_t(0));
    while (added < AMax && !candidates.empty()) {
      std::uniform_int_distribution<size_t> pick(0, candidates.size() - 1);
      const size_t at = pick(Random());
      const size_t row = candidates[at];
      // The last candidate fills the gap of the drawn one, so a row is never drawn twice and
      // removal needs no shifting. Drawing position 1 of {0, 1, 2, 3} leaves {0, 3, 2}.
      candidates[at] = candidates.back();
      candidates.pop_back();
      // A missing file uses up a candidate but not a place, so drawing goes on until AMax tracks
      // are found or no candidate is left.
      if (TPlaylistIOClass::FileExists(ARows[row].Filename())) {
        AddRow(ARows[row], -1);
        ++added;
      }
    }
  } else {
    for (const TPLSTrackRow &r : ARows)
      if (TPlaylistIOClass::FileExists(r.Filename())) {
        AddRow(r, -1);
        ++added;
      }
  }
  return added;
}

// ASQL is a complete statement when AFullSQL is set, otherwise only a condition that TrackSelect
// completes.
int TPLSDataModule::AddRandomTracks(const TSQLCondition &ASQL, int ATracks, bool AFullSQL)
{
  std::vector<TPLSTrackRow> rows = ReadTrackRows(AFullSQL ? ASQL : TrackSelect(ASQL));
  const int added = AddRandomRows(rows, ATracks);
  BrowserEventManager().CastNotification(plRefreshNowPlayingUI);
  return added;
}

// Reads the first column of all rows and picks one with equal chance, or returns -1 when there are
// none. An id that occurs in several rows is that much more likely.
int TPLSDataModule::RandomIdFrom(const TSQLCondition &ASQL)
{
  std::vector<int> ids;
  for (auto rs = Con().Query(ASQL.SQL, ASQL.Values); !rs->Eof(); rs->MoveNext())
    ids.push_back(rs->Field(0).toInt());
  // Has to come before the pick: with no ids, size() - 1 would wrap round to a huge upper bound.
  if (ids.empty())
    return -1;
  std::uniform_int_distribution<size_t> pick(0, ids.size() - 1);
  return ids[pick(Random())];
}

int TPLSDataModule::GetRandomAlbumID(int AMinimumRating)
{
  // -1 asks for any album and leaves out the comparison, which would drop albums whose AvgRating
  // is NULL.
  if (AMinimumRating == -1)
    return RandomIdFrom(TSQLCondition(QStringLiteral("SELECT album_id FROM tblAlbums")));
  return RandomIdFrom(
      TSQLCondition(QStringLiteral("SELECT album_id FROM tblAlbums WHERE AvgRating >= ?"), {AMinimumRating}));
}

int TPLSDataModule::GetRandomArtistID()
{
  return RandomIdFrom(TSQLCondition(QStringLiteral("SELECT artist_id FROM tblArtists")));
}

int TPLSDataModule::GetRandomDetailID()
{
  return RandomIdFrom(TSQLCondition(QStringLiteral("SELECT detail_id FROM tblDetail")));
}

int TPLSDataModule::GetRandomDetailIDSameArtist(const QString &AArtist)
{
  return RandomIdFrom(TSQLCondition(QStringLiteral("SELECT detail_id FROM tblDetail WHERE artist = ?"), {AArtist}));
}

int TPLSDataModule::GetRandomDetailIDSameGenre(const QString &AGenre)
{
  return RandomIdFrom(TSQLCondition(QStringLiteral("SELECT detail_id FROM tblDetail WHERE genre = ?"), {AGenre}));
}

int TPLSDataModule::GetRandomDetailIDSameYear(int AYear)
{
  return RandomIdFrom(TSQLCondition(QStringLiteral("SELECT detail_id FROM tblDetail WHERE relyear = ?"), {AYear}));
}

// Appends up to AMax random tracks sharing the artist, genre or year in AArg. Returns the queue
// index of the first one added, or -1 if none was.
int TPLSDataModule::AddRandomDetailIDFromType(const QString &AArg, int AMax, TAutoEnqueueSimilarMode AMode,
                                              int AMinRating)
{
  TSQLCondition condition;
  switch (AMode) {
  case aesmArtist: condition = TSQLCondition(QStringLiteral("(tblDetail.artist = ?)"), {AArg}); break;
  case aesmGenre: condition = TSQLCondition(QStringLiteral("(tblDetail.genre = ?)"), {AArg}); break;
  case aesmYear: {
    bool ok = false;
    // Spaces around the number are accepted: " 1999 " gives 1999, while "90s" fails the
    // conversion.
    const int year = AArg.trimmed().toInt(&ok);
    // A year that is not a number matches no track.
    condition = ok ? TSQLCondition(QStringLiteral("(tblDetail.relyear = ?)"), {year})
                   : TSQLCondition(QStringLiteral("(1 = 0)"));
    break;
  }
  default: break;
  }
  // A minimum of 0 still adds the test, which leaves out NULL ratings; a negative one adds
  // nothing. With an unlisted mode the rating is the only condition, or there is none at all.
  if (AMinRating >= 0) {
    if (!condition.IsEmpty())
      condition += QStringLiteral(" AND ");
    condition += TSQLCondition(QStringLiteral("(tblDetail.rating >= ?)"), {AMinRating});
  }
  std::vector<TPLSTrackRow> rows = ReadTrackRows(TrackSelect(condition));
  const int before = FNowPlayingList->EntryCount();
  const int added = AddRandomRows(rows, AMax);
  BrowserEventManager().CastNotification(plRefreshNowPlayingUI);
  return added > 0 ? before : -1;
}

int TPLSDataModule::AutoEnqueueRandomTracks(const TSQLCondition &AArg, int AMax, const QList<int> &AVolumeList)
{
  TSQLCondition volumes;
  for (const int id : AVolumeList) {
    if (!volumes.IsEmpty())
      volumes += QStringLiteral(" OR ");
    volumes += TSQLCondition(QStringLiteral("(tblVolumes.volume_id = ?)"), {id});
  }
  // AND binds tighter than OR, so several volumes need brackets before AArg is joined on. Volumes
  // 3 and 7 give "((volume = ?) OR (volume = ?)) AND (...)", with 3 and 7 bound ahead of the
  // values of AArg.
  if (AVolumeList.size() >= 2)
    volumes = TSQLCondition(QStringLiteral("(") + volumes.SQL + QStringLiteral(")"), volumes.Values);
  TSQLCondition condition = volumes;
  if (!AArg.IsEmpty()) {
    if (condition.IsEmpty())
      condition = AArg;
    else {
      // AArg gets brackets of its own, as it may hold an OR that would otherwise escape the volume
      // filter.
      condition += QStringLiteral(" AND (");
      condition += AArg;
      condition += QStringLiteral(")");
    }
  }
  std::vector<TPLSTrackRow> rows = ReadTrackRows(TrackSelect(condition));
  const int before = FNowPlayingList->EntryCount();
  const int added = AddRandomRows(rows, AMax);
  BrowserEventManager().CastNotification(plRefreshNowPlayingUI);
  // AddRandomRows only appends, so the count taken beforehand is the index of the first new entry.
  return added > 0 ? before : -1;
}

} // namespace tavrin
