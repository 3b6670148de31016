/*
 * Builds the SQL behind each printed report type, runs it over one leased connection and keeps the
 * rows in named data sets. ConnectDataSources closes the sets of the former report, prepares the
 * statements of the wanted type and opens them; the album and artist types then count their totals
 * into SummaryDS. A statement is put together from a column list, a FROM text and the caller's
 * condition, and the tables named in the list and the condition decide the joins. Detail sets are
 * read whole and matched to their master in memory through RowsLinkedTo, with no query per master
 * row.
 */
#include "services/reports/print/ReportsDataModule.h"

#include "database/DatabaseFromHelper.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRecordset.h"

namespace tavrin::reports {

namespace {

// The column lists of the data sets (their trailing blanks are part of the statements).
const QString kA = QStringLiteral(
    "tblAlbums.album_id, tblAlbums.albumName, tblAlbums.AlbumSubtitle, tblAlbums.albumArtist, tblAlbums.AlbumPicture, "
    "tblAlbums.Releasetype, tblAlbums.ReleaseYear, tblAlbums.TotalCDs, tblAlbums.TotalLength, tblAlbums.AlbumLabel, "
    "tblAlbums.AlbumPicturePath ");
// Album_ID has to stay in this list: DetailsDS and CDADetailsDS are linked to their masters by it.
const QString kD = QStringLiteral(
    "tblDetail.Album_ID, tblDetail.current_track, tblDetail.total_tracks, tblDetail.title, tblDetail.subtitle, "
    "tblDetail.remix, tblDetail.songlength, tblDetail.rating, tblDetail.genre, tblDetail.current_cd, "
    "tblDetail.total_cds, tblDetail.artist ");
const QString kT = QStringLiteral(
    "tblDetail.title, tblDetail.subtitle, tblDetail.remix, tblDetail.songlength, tblDetail.artist, tblDetail.album, "
    "tblDetail.current_track, tblDetail.rating, tblDetail.genre, tblDetail.PlayCounter, tblDetail.LastPlayed ");
const QString kC =
    QStringLiteral("tblAlbums.album_id, tblAlbums.AlbumPicturePath, tblAlbums.albumArtist, tblAlbums.AlbumName ");
// CountryName comes from tblCountries, so the artist statements that use this list also ask From
// to force the countries in.
const QString kR = QStringLiteral(
    "tblArtists.Artist_ID, tblArtists.ArtistName, tblArtists.Formed, tblArtists.Disbanded, tblArtists.ArtistURL, "
    "tblArtists.BornName, tblArtists.TotalItems, tblArtists.AvgRating, tblCountries.CountryName, tblArtists.IsArtist, "
    "tblArtists.HasPicture, tblArtists.HasBiography  ");
const QString kS = QStringLiteral("tblArtists.Artist_ID, tblArtists.ArtistName ");
// The artist id is taken from tblArtist_x_Detail because ArtDetDS links on it. An album with
// tracks by two artists therefore gives two rows, one under each artist.
const QString kB = QStringLiteral(
    "tblAlbums.Album_ID, tblAlbums.AlbumName, tblAlbums.AlbumArtist, tblAlbums.Releasetype, tblAlbums.ReleaseYear, "
    "tblAlbums.AddedDate, tblAlbums.AvgRating, tblArtist_x_Detail.Artist_ID, tblAlbums.TotalLength, "
    "tblAlbums.AlbumLabel ");
// Ends without a blank, unlike the lists above, so a text appended to it must begin with one.
const QString kAlbumsOfA = QStringLiteral(
    "SELECT tblAlbums.album_id, tblAlbums.albumName, tblAlbums.AlbumSubtitle, tblAlbums.albumArtist, "
    "tblAlbums.AlbumPicture, tblAlbums.Releasetype, tblAlbums.ReleaseYear, tblAlbums.TotalCDs, tblAlbums.TotalLength, "
    "tblAlbums.AlbumLabel, tblAlbums.AlbumPicturePath");
const QString kDetailOrder = QStringLiteral(" ORDER BY tblDetail.current_cd, tblDetail.current_track");
const QString kTrackOrder = QStringLiteral(" ORDER BY tblDetail.album, tblDetail.current_cd, tblDetail.current_track ");
const QString kPlaylistTrackOrder =
    QStringLiteral(" ORDER BY tblEntries.Order_ID, tblDetail.album, tblDetail.current_cd, tblDetail.current_track ");
const QString kGroupedTrackOrder = QStringLiteral(" ORDER BY tblDetail.album, tblDetail.current_track ");
const QString kArtistOrder = QStringLiteral(" ORDER BY tblArtists.ArtistName");

// The fixed shape of a data set. Link is the column of the detail's own rows that holds the
// master's key; Master and Link are empty for a set that stands alone.
struct TDataSetDef
{
  const char *Name, *Master, *Link;
};
// The constructor makes one data set per entry. Set looks names up in exactly this spelling, so a
// name passed to Prepare or OpenAll has to be listed here.
const TDataSetDef kDataSets[] = {
    {"AlbumsDS", "", ""},          {"DetailsDS", "AlbumsDS", "album_id"},      {"SummaryDS", "", ""},
    {"TracksDS", "", ""},          {"CDAlbumsDS", "", ""},                     {"CDADetailsDS", "CDAlbumsDS", "Album_ID"},
    {"ArtistDS", "", ""},          {"ArtDetDS", "ArtistDS", "Artist_ID"},      {"ArtPicDS", "ArtistDS", "Artist_ID"},
};

// Link values compare as the key columns' texts (an id may come as an integer of any width).
QString LinkKey(const QVariant &AValue) { return AValue.isNull() ? QString() : AValue.toString(); }

} // namespace

// The table is built at the first call and then kept for the rest of the run, so the pointers
// ReportTypeEntry hands out into it stay valid.
const std::vector<TReportTypeEntry> &ReportTypeEntries()
{
  static const std::vector<TReportTypeEntry> entries = {
      {trtCDJacket, rgCDCovers, "CD Jacket", "cdjacket"},
      {trtCDJacketNoCover, rgCDCovers, "CD Jacket (No Cover)", "cdjacket-nocover"},
      {trtTracks, rgTracks, "Track information", "tracks"},
      {trtTracksRating, rgTracks, "Track information with rating", "tracks-rating"},
      {trtTracksPlayCounter, rgTracks, "Track information with play counter", "tracks-pcnt"},
      {trtTracksGroupedOnAlbum, rgTracks, "Track information (Grouped on album)", "tracks-grp-album"},
      {trtAlbums, rgAlbums, "Albums with track information", "albums"},
      {trtAlbumsGrouped, rgAlbums, "Albums with track information (Grouped)", "albums-grp-album"},
      {trtAlbumList, rgAlbums, "Simple List", "albumlist"},
      {trtAlbumListAddedDate, rgAlbums, "Simple List (Grouped on album)", "albumlist-addeddate"},
      {trtArtists, rgArtists, "Artists with album information", "artists"},
      {trtArtistsWithoutAlbumInfo, rgArtists, "Artists without album information", "artists-wo-album-info"},
      {trtArtistSimple, rgArtists, "Simple artist/album list", "artist-simple"},
  };
  return entries;
}

const TReportTypeEntry *ReportTypeEntry(TTavrinReportType AType)
{
  for (const TReportTypeEntry &e : ReportTypeEntries())
    if (e.Type == AType)
      return &e;
  // trtUndefined ends here, as the table has no entry for it.
  return nullptr;
}

// trtTracksPlayCounter, for example, gives "tracks-pcnt.xml". A type without an entry gives an
// empty name, not a bare ".xml".
QString ReportLayoutFileName(TTavrinReportType AType)
{
  const TReportTypeEntry *e = ReportTypeEntry(AType);
  return e ? QLatin1String(e->Layout) + QStringLiteral(".xml") : QString();
}

QStringList TReportDataSet::Columns() const
{
  QStringList names;
  // The test of FRows stands in the loop condition, so a set that is not open gives an empty list.
  for (int i = 0; FRows && i < FRows->FieldCount(); ++i)
    names << FRows->FieldName(i);
  return names;
}

QVariant TReportDataSet::Value(int ARow, int AColumn) const
{
  // Rows and columns count from 0 here. A column of -1, as ColumnIndex gives for a closed set,
  // ends in a null value.
  if (!FRows || AColumn < 0 || AColumn >= FRows->FieldCount() || ARow < 0 || ARow >= RowCount())
    return QVariant();
  // ADO positions count from 1, so row 0 is position 1. Although the method is const, it moves the
  // recordset's cursor; code that reads FRows must set its own position first.
  FRows->SetAbsolutePosition(ARow + 1);
  return FRows->Field(AColumn);
}

// Groups the rows by their link value in one pass at the first call and answers later calls from
// the hash. The returned reference points into that hash, or to the shared empty list, so it must
// not be kept across SetRows or Close.
const std::vector<int> &TReportDataSet::RowsLinkedTo(const QVariant &AKey) const
{
  static const std::vector<int> none;
  if (!FLinksBuilt) {
    // Set before the pass and even if the column is missing: the hash then stays empty, each key
    // gets the empty list, and the search for the column is not repeated.
    FLinksBuilt = true;
    const int column = ColumnIndex(LinkColumn);
    for (int row = 0; column >= 0 && row < RowCount(); ++row)
      FLinks[LinkKey(Value(row, column))].push_back(row);
  }
  const auto found = FLinks.constFind(LinkKey(AKey));
  return found == FLinks.constEnd() ? none : *found;
}

// The links hold row numbers of the former recordset, so they are dropped together with it. Opened
// is set for an empty result too, which keeps DataSet from running the statement again.
void TReportDataSet::SetRows(std::unique_ptr<TAdoRecordset> ARows)
{
  FRows = std::move(ARows);
  FLinks.clear();
  FLinksBuilt = false;
  Opened = true;
}

// Clears the statement along with the rows. If it stayed, DataSet would see a closed set with SQL
// and run the former report's query again.
void TReportDataSet::Close()
{
  FRows.reset();
  FLinks.clear();
  FLinksBuilt = false;
  Opened = false;
  SQL.clear();
  Values.clear();
}

TReportsDataModule::TReportsDataModule(TConnectionLease AConnection, TDatabaseType AEngine)
  : FCon(std::move(AConnection)), FEngine(AEngine)
{
  // Only names and links are set here; no statement runs yet. The sets are held by pointer, so the
  // references from Set stay valid while the vector grows.
  for (const TDataSetDef &d : kDataSets) {
    auto set = std::make_unique<TReportDataSet>();
    set->Name = QLatin1String(d.Name);
    set->MasterName = QLatin1String(d.Master);
    set->LinkColumn = QLatin1String(d.Link);
    FDataSets.push_back(std::move(set));
  }
}

// The time of day is dropped, so albums added at different hours of one date share a number and
// stand together in the list ordered by it.
QString TReportsDataModule::AddedDayNumber(TDatabaseType AEngine)
{
  switch (AEngine) {
  // datediff compares the date parts alone, so no cast is needed.
  case dtMySQL: return QStringLiteral("datediff(tblAlbums.AddedDate, '1899-12-30')");
  case dtMSSQL: return QStringLiteral("Cast(Convert(Float, tblAlbums.AddedDate) AS INT)");
  // julianday carries the time as a fraction, which the cast cuts off: 1900-01-01 18:00 lies 2.75
  // days after the start and gives 2.
  default: return QStringLiteral("CAST(julianday(tblAlbums.AddedDate) - julianday('1899-12-30') AS INTEGER)");
  }
}

// May run a query, and so may raise a database error. A set can have a statement and still be
// closed when OpenAll stopped at an error in a set before it. A set without a statement is
// returned closed, with a row count of 0.
TReportDataSet *TReportsDataModule::DataSet(const QString &AReportName)
{
  for (auto &set : FDataSets)
    if (set->Name.compare(AReportName, Qt::CaseInsensitive) == 0) {
      if (!set->Opened && !set->SQL.isEmpty())
        Open(*set);
      return set.get();
    }
  return nullptr;
}

TReportDataSet &TReportsDataModule::Set(const char *AName)
{
  for (auto &set : FDataSets)
    if (set->Name == QLatin1String(AName))
      return *set;
  // Reaching this point is undefined behaviour, not an error that can be caught: AName must be one
  // of the names in kDataSets.
  Q_UNREACHABLE();
}

// Stores the statement without running it and leaves Opened alone, so it relies on
// ConnectDataSources having closed the set before.
void TReportsDataModule::Prepare(const char *AName, const QString &ASQL, const QVariantList &AValues)
{
  TReportDataSet &set = Set(AName);
  set.SQL = ASQL;
  set.Values = AValues;
}

void TReportsDataModule::Open(TReportDataSet &ADataSet)
{
  // The query runs before SetRows is entered, so a failing statement leaves the set's rows and its
  // Opened flag as they were.
  ADataSet.SetRows(FCon->Query(ADataSet.SQL, ADataSet.Values));
}

void TReportsDataModule::OpenAll(std::initializer_list<const char *> ANames)
{
  for (const char *name : ANames)
    Open(Set(name));
}

// The helper gets the condition and the columns as one text, so a table named in either is joined.
// The leading blank lets callers append the result straight to a column list.
QString TReportsDataModule::From(const QString &AText, const QString &AColumns, bool AForceCountries) const
{
  return QLatin1Char(' ') +
         TDatabaseFromHelper::GetFromArgument(AText + QLatin1Char(' ') + AColumns, true, AForceCountries, FEngine);
}

// The derived table needs its alias in MySQL and SQL Server. ASQL should carry no ORDER BY, which
// SQL Server refuses in a derived table.
int TReportsDataModule::CountRows(const QString &ASQL, const QVariantList &AValues)
{
  return FCon->Scalar(QStringLiteral("SELECT COUNT(*) FROM (") + ASQL + QStringLiteral(") counted"), AValues).toInt();
}

// Counts first and then writes the numbers as constants into the SummaryDS statement, so a layout
// reads the totals like other rows. 12 albums, 140 tracks and a length of 30000 give "SELECT 12 AS
// AlbumCount, 140 AS TrackCount, 30000 AS TotalLength".
void TReportsDataModule::AlbumTotals(const TSQLCondition &AWhere, const QString &AFrom)
{
  int albums = 0, tracks = 0;
  qint64 length = 0;
  std::unique_ptr<TAdoRecordset> sums;
  // Without a condition the two tables are counted directly and AFrom is not used, so albums
  // without tracks count as well.
  if (AWhere.IsEmpty()) {
    albums = FCon->Scalar(QStringLiteral("SELECT Count(album_id) FROM tblAlbums")).toInt();
    sums = FCon->Query(QStringLiteral("SELECT Count(detail_id), Sum(songlength) FROM tblDetail"));
  } else {
    const QString where = QStringLiteral(" WHERE ") + AWhere.SQL;
    // The joins can repeat an album for each of its tracks, hence the count over distinct ids.
    albums = CountRows(QStringLiteral("SELECT DISTINCT tblAlbums.album_id") + AFrom + where, AWhere.Values);
    sums = FCon->Query(QStringLiteral("SELECT Count(tblDetail.detail_id), Sum(tblDetail.songlength)") + AFrom + where,
                       AWhere.Values);
  }
  if (!sums->Eof()) {
    tracks = sums->Field(0).toInt();
    // A sum over no rows is NULL, which toLongLong reads as 0.
    length = sums->Field(1).toLongLong();
  }
  TReportDataSet &summary = Set("SummaryDS");
  summary.SQL = QStringLiteral("SELECT %1 AS AlbumCount, %2 AS TrackCount, %3 AS TotalLength").arg(albums).arg(tracks).arg(length);
  summary.Values.clear();
  Open(summary);
}

void TReportsDataModule::ArtistTotal(const TSQLCondition &AWhere, const QString &AFrom)
{
  // The test of TotalItems and the bracketed condition are the same as in the ArtistDS statement.
  // Change both together, or the count will differ from the artists listed.
  QString sql = QStringLiteral("SELECT DISTINCT tblArtist_x_Detail.Artist_ID") + AFrom +
                QStringLiteral(" WHERE (tblArtists.TotalItems > 0)");
  if (!AWhere.IsEmpty())
    sql += QStringLiteral(" AND (") + AWhere.SQL + QLatin1Char(')');
  const int artists = CountRows(sql, AWhere.Values);
  TReportDataSet &summary = Set("SummaryDS");
  summary.SQL = QStringLiteral("SELECT %1 AS ArtistCount").arg(artists);
  summary.Values.clear();
  Open(summary);
}

void TReportsDataModule::ConnectDataSources(TTavrinReportType AType, TTavrinReportDataSource ADS,
                                            const TSQLCondition &ACustomWhere, bool APlaylistOrder)
{
  for (auto &set : FDataSets)
    set->Close();
  const bool allData = ADS == rdsAllData;
  // All data reads the whole library: its joins come from the columns alone, so that the tables of the list's
  // own condition (a playlist's entries, a track's other artists) neither narrow nor repeat its rows.
  const TSQLCondition where = allData ? TSQLCondition() : ACustomWhere;
  const QString &w = where.SQL;
  const QVariantList &v = where.Values;
  const QString whereClause = w.isEmpty() ? QString() : QStringLiteral(" WHERE ") + w;
  // The albums the condition names.
  const auto albumIds = [&](const QString &AColumns) {
    // Meant to stand inside IN (...): an album matched through several of its tracks is still
    // listed once, and the outer statement needs no table but tblAlbums.
    return QStringLiteral("SELECT tblAlbums.album_id") + From(w, AColumns) + QStringLiteral(" WHERE ") + w;
  };
  const auto albumDetails = [&] {
    // The added tblAlbums is only there for the joins; the selected columns stay kD. The order can
    // leave the album out, because RowsLinkedTo picks an album's rows and keeps them in the order
    // of the set, by disc and track.
    if (allData)
      Prepare("DetailsDS", QStringLiteral("SELECT ") + kD + From(QString(), kD + QStringLiteral("tblAlbums")) + kDetailOrder);
    else
      Prepare("DetailsDS",
              QStringLiteral("SELECT ") + kD + From(w, kD) + whereClause +
                  QStringLiteral(" ORDER BY tblDetail.album_id, tblDetail.current_cd, tblDetail.current_track"),
              v);
  };

  switch (AType) {
  case trtAlbums:
  case trtAlbumsGrouped:
  case trtAlbumList:
  case trtAlbumListAddedDate: {
    const bool list = AType == trtAlbumList || AType == trtAlbumListAddedDate;
    // With the day number first, the albums of one day follow each other, sorted by name within
    // the day.
    const QString order = AType == trtAlbumListAddedDate
                              ? QStringLiteral(" ORDER BY ") + AddedDayNumber(FEngine) + QStringLiteral(", tblAlbums.AlbumName")
                              : QStringLiteral(" ORDER BY tblAlbums.AlbumName");
    const QString e = QStringLiteral("tblAlbums.album_id, tblAlbums.albumName, tblAlbums.AlbumSubtitle, "
                                     "tblAlbums.albumArtist, %1 as AddedDateEx ")
                          .arg(AddedDayNumber(FEngine));
    // The two list types select the short columns with AddedDateEx, the other two the full
    // kAlbumsOfA. Under a condition both filter through albumIds, where the condition stands once,
    // so the values in v bind as they are.
    if (allData)
      Prepare("AlbumsDS", list ? QStringLiteral("SELECT DISTINCT ") + e + From(QString(), kA) + order
                               : kAlbumsOfA + QStringLiteral("  FROM tblAlbums ") + order);
    else if (list)
      Prepare("AlbumsDS", QStringLiteral("SELECT %1 FROM tblAlbums WHERE tblAlbums.album_id IN (%2) ").arg(e, albumIds(kA)) + order, v);
    else
      Prepare("AlbumsDS", kAlbumsOfA + QStringLiteral(" FROM tblAlbums WHERE tblAlbums.album_id IN (%1) ").arg(albumIds(kA)) + order, v);
    albumDetails();
    OpenAll({"AlbumsDS", "DetailsDS"});
    AlbumTotals(where, From(w, kA));
    break;
  }
  case trtTracks:
  case trtTracksRating:
  case trtTracksPlayCounter:
  case trtTracksGroupedOnAlbum: {
    // A grouped list is ordered by its groups with every source (unordered, an album's tracks would be split).
    const QString order = AType == trtTracksGroupedOnAlbum ? kGroupedTrackOrder
                          : APlaylistOrder && !allData   ? kPlaylistTrackOrder
                                                         : kTrackOrder;
    // The tables the order names join too (a playlist's entries).
    const QString from = From(w + order, kT);
    Prepare("TracksDS", QStringLiteral("SELECT ") + kT + from + whereClause + order, v);
    // The order is left out: an aggregate has no rows to sort, and its FROM then takes in no table
    // for the order's sake.
    Prepare("SummaryDS",
            QStringLiteral("SELECT count(tblDetail.detail_id) as TrackCount, sum(tblDetail.songlength) as TotalLength") +
                From(w, kT) + whereClause,
            v);
    OpenAll({"TracksDS", "SummaryDS"});
    break;
  }
  case trtCDJacket:
  case trtCDJacketNoCover:
    if (allData)
      Prepare("CDAlbumsDS", QStringLiteral("SELECT DISTINCT ") + kC + From(QString(), kC) + QStringLiteral(" ORDER BY tblAlbums.AlbumName"));
    else
      Prepare("CDAlbumsDS",
              QStringLiteral("SELECT DISTINCT tblAlbums.album_id, tblAlbums.AlbumPicturePath, tblAlbums.albumArtist, "
                             "tblAlbums.AlbumName FROM tblAlbums WHERE tblAlbums.album_id IN (%1)  ORDER BY "
                             "tblAlbums.AlbumName")
                  .arg(albumIds(kC)),
              v);
    // Every track: the link to the album narrows it.
    Prepare("CDADetailsDS", QStringLiteral("SELECT ") + kD + From(allData ? QString() : w, kD) + kDetailOrder);
    OpenAll({"CDAlbumsDS", "CDADetailsDS"});
    break;
  case trtArtists:
  case trtArtistsWithoutAlbumInfo:
  case trtArtistSimple: {
    const bool simple = AType == trtArtistSimple;
    const QString &columns = simple ? kS : kR;
    // The condition is bracketed: an OR in it must not bypass the test for artists with tracks.
    const QString artistWhere = QStringLiteral(" WHERE (tblArtists.TotalItems > 0)") +
                                (w.isEmpty() ? QString() : QStringLiteral(" AND (") + w + QLatin1Char(')'));
    // The simple list shows no country, so it does not force the countries in.
    Prepare("ArtistDS", QStringLiteral("SELECT DISTINCT ") + columns + From(w, columns, !simple) + artistWhere + kArtistOrder, v);
    // Takes no condition: the rows linked to an artist cover all of that artist's albums, not just
    // those the condition matches.
    Prepare("ArtDetDS", QStringLiteral("SELECT DISTINCT ") + kB + From(QString(), kB, !simple) +
                            QStringLiteral(" ORDER BY tblAlbums.ReleaseYear"));
    // A set of its own, linked by Artist_ID, so that the DISTINCT of the two statements above need
    // not compare pictures and biographies.
    Prepare("ArtPicDS", QStringLiteral("SELECT Artist_ID, ArtistPicture, Biography FROM tblArtists"));
    OpenAll({"ArtistDS", "ArtDetDS", "ArtPicDS"});
    ArtistTotal(where, From(w, columns + QStringLiteral(" tblArtists"), true));
    break;
  }
  // The sets stay closed and without statements, so DataSet returns them empty.
  case trtUndefined: break;
  }
}

} // namespace tavrin::reports
