// Album rows and album summaries of the management data module.
#include "libraryupdate/ManagementDataModule.h"

#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/helpers/SubtrackManager.h"
#include "core/settings/TavrinSession.h"
#include "core/global/Z9Global.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseEnvironment.h"
#include "database/DatabaseSchema.h"
#include "database/MySQLNullValues.h"
#include "database/SQLHelperManager.h"
#include "database/SQLIdLists.h"
#include "database/SQLLike.h"
#include "database/TavrinDataModule.h"
#include "database/cache/MusicExplorerCache.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>
#include <unordered_set>

namespace tavrin {

namespace {

// Gives a condition with one open placeholder, so the caller has to bind the name in that
// position. How the column is made to ignore case depends on the engine, so album names are
// compared through here to match alike on each of them.
QString NameIs(TAdoConnection &ACon, const char *AColumn)
{
  return sqllike::CaseInsensitiveOperand(schema::EngineOf(ACon), QLatin1String(AColumn)) + QStringLiteral(" = ?");
}

// An invalid QVariant means that no row was found. A NULL in a row that was found needs its own
// isNull() test where the difference matters, as in GetAlbumIDForFilename.
QVariant FirstValue(TAdoConnection &ACon, const QString &ASQL, const QVariantList &AValues = {})
{
  auto rs = ACon.Query(ASQL, AValues);
  return rs->Eof() ? QVariant() : rs->Field(0);
}

QString EmptyAlbum() { return Glo()->EmptyAlbum(); }
QString EmptyArtist() { return Glo()->EmptyArtist(); }
QString VariousArtists() { return Glo()->VariousArtists(); }
// An empty name becomes the empty album's name before a lookup or a write, so that tracks without
// an album name find the same album row again.
QString AlbumOrEmpty(const QString &AAlbum) { return AAlbum.isEmpty() ? EmptyAlbum() : AAlbum; }

// A disc number from 0 to 99, or nothing.
bool IsDiscNumber(QStringView AText)
{
  // Nothing at all is accepted so that "Album" and "Album2" can belong together: one side has no
  // number left, the other has "2".
  if (AText.isEmpty())
    return true;
  bool ok = false;
  const int n = AText.toInt(&ok);
  // The length check turns away text such as "007", which converts to 7 and would pass the range
  // test.
  return ok && n >= 0 && n <= 99 && AText.size() <= 2;
}

} // namespace

// Tells whether two folders can be discs of one album, by cutting off what they share at both ends
// and looking at the rest. "/m/Box CD1/flac" and "/m/Box CD2/flac" share "/m/Box CD" and "/flac",
// which leaves "1" and "2", so they match. "Live 1985" and "Live 2003" leave "1985" and "2003",
// which are too long for disc numbers. The comparison of the shared parts is case-sensitive.
bool TManagementDataModule::AlmostSameFolder(const QString &AFolder1, const QString &AFolder2)
{
  if (AFolder1 == AFolder2)
    return true;
  // The exact common beginning and end; what is left on each side must be a disc number within one name.
  const qsizetype shorter = std::min(AFolder1.size(), AFolder2.size());
  qsizetype head = 0;
  while (head < shorter && AFolder1[head] == AFolder2[head])
    ++head;
  qsizetype tail = 0;
  // The tail may use only what the head has left of the shorter name. For "/a/1" and "/a/11" the
  // head takes all four characters of the first; without the limit the last "1" would be counted
  // twice and the first middle would get a negative length.
  while (tail < shorter - head && AFolder1[AFolder1.size() - 1 - tail] == AFolder2[AFolder2.size() - 1 - tail])
    ++tail;
  const QStringView middle1 = QStringView(AFolder1).mid(head, AFolder1.size() - head - tail);
  const QStringView middle2 = QStringView(AFolder2).mid(head, AFolder2.size() - head - tail);
  // A "/" in either middle fails the number conversion, so folders on different levels, such as
  // "/m/A" and "/m/A/1", do not match.
  return IsDiscNumber(middle1) && IsDiscNumber(middle2);
}

// Finds the folder that stands for an album spread over two disc folders. "/m/Album/CD1" and
// "/m/Album/CD2" give "/m/Album". Whenever the two have no usable common parent the answer is P1,
// so the order of the arguments matters and the result is empty only if P1 is.
QString TManagementDataModule::GetCommonAlbumPath(const QString &P1, const QString &P2)
{
  if (P1 == P2 || !AlmostSameFolder(P1, P2))
    return P1;
  // Only "/" separates; the parent must hold both folders, at a "/" boundary.
  const qsizetype slash = P1.lastIndexOf(QLatin1Char('/'));
  // Without a "/" there is no parent, and with the only one at position 0 the parent would be an
  // empty string.
  if (slash <= 0)
    return P1;
  const QString parent = P1.left(slash);
  // The number may differ higher up in the path: "/m/CD1/x" and "/m/CD2/x" are almost the same,
  // but the parent "/m/CD1" does not hold the second folder, so P1 stays.
  if (!P2.startsWith(parent + QLatin1Char('/')) || P2.indexOf(QLatin1Char('/'), slash + 1) >= 0)
    return P1;
  // The parent is taken only when P1's own folder name has at most 10 characters, as "CD1" or
  // "Disc 12" have. A longer one, such as "Greatest Hits 1" with 15, is kept as the album's
  // folder.
  return P1.size() - slash - 1 <= 10 ? parent : P1;
}

// Counts the subtracks in place of the tracks that hold them. The LEFT JOIN gives a track one row
// for each of its subtracks and a single row if it has none, so an album with one track of five
// subtracks and one plain track counts 5 + 1 = 6.
int TManagementDataModule::GetTotalTracksForSubtrackedAlbum(int AID, TAdoConnection *ADataset)
{
  TConnectionLease con = TDatabaseCommandHelper::UseConnection(ADataset);
  const QVariant v = FirstValue(*con, QStringLiteral("SELECT Count(tblAlbums.Album_ID) AS Antal FROM (tblAlbums INNER JOIN "
                                                     "tblDetail ON tblAlbums.Album_ID = tblDetail.Album_ID) LEFT JOIN "
                                                     "tblDetail as tblSubtracks ON tblDetail.Detail_ID = "
                                                     "tblSubtracks.Parent_Detail_ID WHERE tblAlbums.Album_ID=?;"),
                                {AID});
  return v.isValid() ? v.toInt() : 0;
}

namespace {

// What an album's summary is made of beyond its columns' aggregates: the distinct values its artist and artist
// sort order are chosen from, and its first two folders in path order.
struct TAlbumFacts {
  QStringList AlbumArtists;     // the tracks' album artists, empty ones left out
  QStringList FirstArtists;     // the first artists of the tracks
  QStringList FirstSortOrders;  // the album artist sort orders of the tracks with a first artist
  bool FirstSortOrderNull = false;
  QStringList ArtistSortOrders; // the first artists' sort orders
  QStringList Paths;            // at most two
};

// The albums of a list, a piece of it a statement: one album by a bound value (the statement is kept), several in
// an IN list of the program's own integers.
class TAlbumPieces {
public:
  // Keeps a reference to the list and no copy, so the list has to outlive this object and stay
  // unchanged while Read runs.
  explicit TAlbumPieces(const QList<int> &AIDs) : FIDs(AIDs) {}

  // Runs ASQL (its "%1" the condition on AColumn) for every piece; AEach sees each row.
  void Read(TAdoConnection &ACon, const QString &ASQL, const char *AColumn,
            const std::function<void(TAdoRecordset &)> &AEach) const
  {
    const QLatin1String column(AColumn);
    if (FIDs.size() == 1) {
      for (auto rs = ACon.Query(ASQL.arg(column + QStringLiteral("=?")), {FIDs.first()}); !rs->Eof(); rs->MoveNext())
        AEach(*rs);
      return;
    }
    // Any ORDER BY or DISTINCT in ASQL holds within one statement only. This is enough for values
    // gathered by album as long as each id is in the list once, because all rows of an album then
    // come from the same piece.
    for (const QString &piece : sqlids::Pieces(FIDs, 4000))
      for (auto rs = ACon.Query(ASQL.arg(column + QStringLiteral(" IN (") + piece + QLatin1Char(')'))); !rs->Eof();
           rs->MoveNext())
        AEach(*rs);
  }

private:
  const QList<int> &FIDs;
};

// Tracks without an album artist do not count against the others: nine tracks by one album artist
// and one with none still give that artist. Two different album artists give the various artists
// name. The tracks' first artists decide only when no album artist is set, and there too just a
// single one is taken; none or several give the various artists name.
QString ChosenAlbumArtist(const TAlbumFacts &AFacts)
{
  if (AFacts.AlbumArtists.size() == 1)
    return AFacts.AlbumArtists.first();
  if (AFacts.AlbumArtists.size() > 1)
    return VariousArtists();
  return AFacts.FirstArtists.size() == 1 ? AFacts.FirstArtists.first() : VariousArtists();
}

// A NULL among the album artist sort orders (it sorts first) leaves the choice to the artists' own.
bool SortOrderFromAlbumArtist(const TAlbumFacts &AFacts)
{
  // The list is empty when no track of the album has an artist with order number 1, as the query
  // that fills it joins on that.
  return !AFacts.FirstSortOrderNull && !AFacts.FirstSortOrders.isEmpty();
}

// Works apart from ChosenAlbumArtist, so an album can have one album artist and still sort under
// various artists if its tracks carry different sort orders.
QString ChosenArtistSortOrder(const TAlbumFacts &AFacts)
{
  if (SortOrderFromAlbumArtist(AFacts))
    return AFacts.FirstSortOrders.size() == 1 ? AFacts.FirstSortOrders.first() : VariousArtists();
  // A sort order from the artist rows goes through GetSortOrderString with the session's word
  // list, while one from the album artist above is stored as it stands.
  if (AFacts.ArtistSortOrders.size() == 1)
    return TQWJClassHelper::GetSortOrderString(AFacts.ArtistSortOrders.first(), false, DbSession().AutoSortWordList());
  return VariousArtists();
}

} // namespace

// Sums up one album and logs an Exception instead of passing it on, so a caller looping over
// albums goes on to the next. The album is noted as the last added one before the work starts, and
// stays so if the work fails.
void TManagementDataModule::UpdateAlbumSummaryByAlbumID(int AID, TAdoConnection *ADataset,
                                                        TAdoConnection *ASubtrackDataset, TAdoConnection *ACommand,
                                                        bool AFromAdd)
{
  // The add job recomputes its albums itself when it has filled them.
  if (DbSession().AddingFiles() && !AFromAdd)
    return;
  try {
    SetLastAddedAlbumID(AID);
    TConnectionLease con = TDatabaseCommandHelper::UseConnection(ADataset);
    // Connections not given for the subtracks or for the UPDATE fall back to the one that reads
    // the album.
    SumUpAlbums({AID}, *con, ASubtrackDataset ? ASubtrackDataset : con.Get(), ACommand ? *ACommand : *con);
  } catch (const Exception &e) {
    AddToLog(QStringLiteral("Error updating album %1: %2").arg(AID).arg(e.Message()), elError);
  }
}

// Sums up many albums with a few statements for all of them. Unlike UpdateAlbumSummaryByAlbumID it
// does not look at whether files are being added, and it passes true for AFromAdd in its fallback
// so that the single updates are not skipped then either.
void TManagementDataModule::UpdateAlbumSummaries(const QList<int> &AIDs, TAdoConnection &ACon)
{
  if (AIDs.isEmpty())
    return;
  // Each album once, at its last place: the list's last album is the one last summed up.
  QList<int> ids;
  // Walking from the back keeps the last place of each id: 3, 5, 3, 7 is gathered as 7, 3, 5 and
  // turned round to 5, 3, 7. Repeated ids must go, because an id that falls into two pieces of
  // TAlbumPieces would have its rows read twice, and its one album artist would then look like
  // two.
  ids.reserve(AIDs.size());
  std::unordered_set<int> seen;
  for (auto id = AIDs.rbegin(); id != AIDs.rend(); ++id)
    if (seen.insert(*id).second)
      ids << *id;
  std::reverse(ids.begin(), ids.end());
  SetLastAddedAlbumID(AIDs.last());
  try {
    SumUpAlbums(ids, ACon, &ACon, ACon);
  } catch (const Exception &e) {
    AddToLog(QStringLiteral("Error updating albums: %1").arg(e.Message()), elError);
    // One album at a time, so that each one that can be is summed up; each error is logged with its album.
    for (const int id : ids)
      UpdateAlbumSummaryByAlbumID(id, &ACon, &ACon, &ACon, true);
  }
}

// Works in three steps: it reads the distinct values each album's artist, sort order and folder
// are chosen from, then the aggregates of all albums, and then writes one UPDATE for each album.
// AIDs must not be empty, as its last id is used without a check, and must hold each id once.
// Errors go to the caller, with the albums before the failing one already updated unless a
// transaction is open.
void TManagementDataModule::SumUpAlbums(const QList<int> &AIDs, TAdoConnection &ACon, TAdoConnection *ASubtrackCon,
                                        TAdoConnection &ACommand)
{
  // Every album's values are read a statement for all albums (DISTINCT over album and value gives each album's
  // distinct values under the column's own collation, as a statement per album would).
  std::unordered_map<int, TAlbumFacts> facts;
  facts.reserve(size_t(AIDs.size()));
  for (const int id : AIDs)
    facts[id];
  // Files the second column of a row under the album in the first. The member pointers say which
  // list gets the value and which flag records a NULL; without a flag a NULL is dropped.
  const auto add = [&](TAdoRecordset &ARs, QStringList TAlbumFacts::*AList, bool TAlbumFacts::*ANull = nullptr) {
    TAlbumFacts &f = facts[ARs.Field(0).toInt()];
    const QVariant value = ARs.Field(1);
    if (!value.isNull())
      (f.*AList) << value.toString();
    else if (ANull)
      f.*ANull = true;
  };
  const TAlbumPieces all(AIDs);
  all.Read(ACon,
           QStringLiteral("SELECT DISTINCT tblDetail.Album_ID, tblDetail.AlbumArtist FROM tblDetail WHERE (%1) AND "
                          "(tblDetail.AlbumArtist IS NOT NULL) AND (tblDetail.AlbumArtist <> '');"),
           "tblDetail.Album_ID", [&](TAdoRecordset &ARs) { add(ARs, &TAlbumFacts::AlbumArtists); });
  // First artists are read only for the albums that ChosenAlbumArtist will ask them for, so this
  // list can be made only after the album artists have been read.
  QList<int> withoutAlbumArtist;
  for (const int id : AIDs)
    if (facts[id].AlbumArtists.isEmpty())
      withoutAlbumArtist << id;
  if (!withoutAlbumArtist.isEmpty())
    TAlbumPieces(withoutAlbumArtist)
        .Read(ACon,
              QStringLiteral("SELECT DISTINCT tblDetail.Album_ID, tblArtist_x_Detail.artist FROM tblDetail INNER JOIN "
                             "tblArtist_x_Detail ON tblArtist_x_Detail.Detail_ID = tblDetail.Detail_ID WHERE (%1) "
                             "AND (tblArtist_x_Detail.OrderNumber=1) ;"),
              "tblDetail.Album_ID", [&](TAdoRecordset &ARs) { add(ARs, &TAlbumFacts::FirstArtists); });
  // Here NULL rows are wanted, as one NULL sends the choice to the artists' own sort orders.
  // Tracks without a first artist are left out by the join.
  all.Read(ACon,
           QStringLiteral("SELECT DISTINCT tblDetail.Album_ID, tblDetail.AlbumArtistSortOrder FROM tblDetail INNER JOIN "
                          "tblArtist_x_Detail ON tblArtist_x_Detail.Detail_ID = tblDetail.Detail_ID WHERE (%1) AND "
                          "(tblArtist_x_Detail.OrderNumber=1);"),
           "tblDetail.Album_ID",
           [&](TAdoRecordset &ARs) { add(ARs, &TAlbumFacts::FirstSortOrders, &TAlbumFacts::FirstSortOrderNull); });
  // Depends on the sort orders and the NULL flag just read, and uses the same test as
  // ChosenArtistSortOrder, so the values are there for exactly those albums where they will be
  // needed.
  QList<int> byArtistSortOrder;
  for (const int id : AIDs)
    if (!SortOrderFromAlbumArtist(facts[id]))
      byArtistSortOrder << id;
  if (!byArtistSortOrder.isEmpty())
    TAlbumPieces(byArtistSortOrder)
        .Read(ACon,
              QStringLiteral("SELECT DISTINCT tblDetail.Album_ID, tblArtist_x_Detail.ArtistSortOrder FROM tblDetail "
                             "INNER JOIN tblArtist_x_Detail ON tblArtist_x_Detail.Detail_ID = tblDetail.Detail_ID WHERE "
                             "(%1) AND (tblArtist_x_Detail.OrderNumber=1) ;"),
              "tblDetail.Album_ID", [&](TAdoRecordset &ARs) { add(ARs, &TAlbumFacts::ArtistSortOrders); });
  // With the paths sorted, the first two decide the album's folder. For "/m/A/CD1", "/m/A/CD2" and
  // "/m/A/CD3" the first pair already gives "/m/A"; the third is not looked at.
  all.Read(ACon,
           QStringLiteral("SELECT DISTINCT tblDetail.Album_ID, tblDetail.path FROM tblAlbums INNER JOIN tblDetail ON "
                          "tblAlbums.Album_ID = tblDetail.Album_ID WHERE (%1) ORDER BY tblDetail.Album_ID, "
                          "tblDetail.path;"),
           "tblAlbums.Album_ID", [&](TAdoRecordset &ARs) {
             TAlbumFacts &f = facts[ARs.Field(0).toInt()];
             if (f.Paths.size() < 2 && !ARs.Field(1).isNull())
               f.Paths << ARs.Field(1).toString();
           });
  {
    // The name is shared state of the module and is set under its lock. It belongs to the last
    // album of the list, which is why UpdateAlbumSummaries takes care to keep that one at the end,
    // and it is set even if the updates below fail.
    QMutexLocker lock(&FLock);
    FLastAffectedArtistName = ChosenAlbumArtist(facts[AIDs.last()]);
  }

  // One row of aggregates, kept in memory so that the reading is finished before the subtrack
  // counts and the updates run. The members are filled by position, so their order, the order of
  // the SELECT's columns and the order of the Field calls have to change together.
  struct TSums {
    int ID;
    QVariant Average, TotalCDs, PartOfSeries, ReleaseYear, ReleaseType, SortOrder, Subtitle, Items, Length, Size,
        Publisher, Name, Mixmaster, Path;
  };
  std::vector<TSums> sums;
  sums.reserve(size_t(AIDs.size()));
  // The inner join gives no row for an album without tracks. The size is added up in units of
  // 1048576 bytes, and the decimal point in the divisor keeps the fractions of small files in the
  // sum.
  all.Read(ACon,
           QStringLiteral(
               "SELECT tblAlbums.Album_ID, Avg(tblDetail.rating) AS AvgRating, Max(tblDetail.total_cds) AS total_cds, "
               "Max(tblDetail.PartOfSeries) AS PartOfSeries, Max(tblDetail.relyear) AS relyear, "
               "Max(tblDetail.releasetype) AS releasetype, Max(tblDetail.albumsortorder) AS albumsortorder, "
               "Max(tblDetail.AlbumSubtitle) AS AlbumSubtitle, Count(tblDetail.Detail_ID) AS TotalItems, "
               "Sum(tblDetail.songlength) AS TotalLength, Sum(tblDetail.filesize/1048576.0) AS TotalSize, "
               "Max(tblDetail.publisher) AS publisher, tblAlbums.AlbumName, Max(tblDetail.mixmaster) AS mixmaster, "
               "Max(tblDetail.path) AS AlbumPath FROM tblAlbums INNER JOIN tblDetail ON tblAlbums.Album_ID = "
               "tblDetail.Album_ID WHERE %1 GROUP BY tblAlbums.Album_ID, tblAlbums.AlbumName"),
           "tblAlbums.Album_ID", [&](TAdoRecordset &ARs) {
             sums.push_back({ARs.Field(0).toInt(), ARs.Field(1), ARs.Field(2), ARs.Field(3), ARs.Field(4),
                             ARs.Field(5), ARs.Field(6), ARs.Field(7), ARs.Field(8), ARs.Field(9), ARs.Field(10),
                             ARs.Field(11), ARs.Field(12), ARs.Field(13), ARs.Field(14)});
           });
  // The summaries in the list's order.
  std::unordered_map<int, size_t> at;
  // Rows come back in whatever order the engine groups them, so their places are looked up by
  // album id to write the summaries in the order of the list.
  for (size_t i = 0; i < sums.size(); ++i)
    at[sums[i].ID] = i;
  for (const int id : AIDs) {
    const auto found = at.find(id);
    // An album without tracks, or one that no longer exists, has no aggregates and its row is left
    // unchanged.
    if (found == at.end())
      continue;
    const TSums &s = sums[found->second];
    const TAlbumFacts &f = facts[id];
    // SQL's Avg leaves out NULL ratings, so it is NULL only if no track has one. That counts as 0
    // here, and a rounded rating of 0 is written as NULL, so an unrated album stores no rating at
    // all.
    const int rating = RoundRatingToHalfStars(s.Average.isNull() ? 0.0 : s.Average.toDouble());
    QString sortOrder = s.SortOrder.toString();
    // No track has an album sort order, so the album sorts by its name.
    if (sortOrder.isEmpty())
      sortOrder = s.Name.toString();
    // One track marked as mixmaster is enough to have the whole album counted by subtracks, since
    // the mark is the maximum over the tracks.
    const int totalItems = s.Mixmaster.toInt() == 1 ? GetTotalTracksForSubtrackedAlbum(id, ASubtrackCon) : s.Items.toInt();
    // With a single folder, the maximum path from the aggregates is that folder.
    const QString albumPath = f.Paths.size() > 1 ? GetCommonAlbumPath(f.Paths[0], f.Paths[1]) : s.Path.toString();
    // The album's added date is its earliest track's, on every engine.
    ACommand.Execute(
        QStringLiteral("UPDATE tblAlbums SET TotalItems = ?, TotalSize = ?, TotalLength = ?, AlbumArtist = ?, "
                       "AvgRating = ?, ReleaseType = ?, TotalCDs = ?, PartOfSeries = ?, ReleaseYear = ?, "
                       "AlbumSortorder = ?, AlbumSubtitle = ?, AlbumLabel = ?, ArtistSortOrder = ?, AlbumPath = ?, "
                       "AddedDate = (SELECT Min(tblDetail.AddedDate) FROM tblDetail WHERE tblDetail.Album_ID = "
                       "tblAlbums.Album_ID) WHERE (tblAlbums.album_id=?);"),
        {totalItems, qint64(std::llround(s.Size.toDouble())), s.Length.toLongLong(), ChosenAlbumArtist(f),
         rating == 0 ? QVariant() : QVariant(rating), s.ReleaseType.toInt(), std::max(1, s.TotalCDs.toInt()),
         s.PartOfSeries, s.ReleaseYear.toInt(), sortOrder, s.Subtitle, s.Publisher, ChosenArtistSortOrder(f),
         albumPath, id});
  }
}

// Sums up the albums of the tracks stored under this path and file name; a file that is not in the
// library changes nothing. The ids are collected first, so the reading is over and the lease given
// back before any album is updated. It passes false for AFromAdd, so nothing is updated while
// files are being added.
void TManagementDataModule::UpdateAlbumSummaryByAlbumFilename(const QString &AFilename, TAdoConnection *ACon)
{
  QString path, name;
  TTavrinDataModule::SplitFilename(AFilename, path, name);
  QList<int> albums;
  {
    TConnectionLease con = TDatabaseCommandHelper::UseConnection(ACon);
    for (auto rs = con->Query(QStringLiteral("SELECT DISTINCT tblDetail.Album_ID FROM tblDetail WHERE path=? AND "
                                             "filename=?"),
                              {path, name});
         !rs->Eof(); rs->MoveNext())
      if (!rs->Field(0).isNull())
        albums << rs->Field(0).toInt();
  }
  for (int id : albums) {
    try {
      UpdateAlbumSummaryByAlbumID(id, ACon, nullptr, nullptr, false);
    } catch (const Exception &e) {
      AddToLog(QStringLiteral("Error updating album: %1 %2").arg(e.Message(), e.ClassName()), elError);
    }
  }
}

// Held back while files are being added, like the summaries, unless the add job itself asks. An
// error is logged and not passed on, so the steps that follow in the caller still run.
void TManagementDataModule::DeleteUnmatchedRecords(bool AFromAdd, TAdoConnection *ACon)
{
  if (DbSession().AddingFiles() && !AFromAdd)
    return;
  try {
    TConnectionLease con = TDatabaseCommandHelper::UseConnection(ACon);
    con->Execute(TSQLHelperManager::GetDBQDeleteUnmatchedAlbumRecords(schema::EngineOf(*con)));
  } catch (const Exception &e) {
    AddToLog(QStringLiteral("Error deleting unmatched: %1 %2").arg(e.ClassName(), e.Message()), elError);
  }
}

// Meaningful only directly after the album's INSERT and on the same connection, since the call
// names no table.
int TManagementDataModule::GetNewAlbumID(TAdoConnection &AConnection)
{
  return int(AConnection.LastInsertId());
}

int TManagementDataModule::GetLastAlbumID(TAdoConnection *ACon)
{
  TConnectionLease con = TDatabaseCommandHelper::UseConnection(ACon);
  const qint64 id = con->LastInsertId();
  return id > 0 ? int(id) : 0;
}

// Finds an album by name and folder, where a folder that differs only in its disc number will do.
// Returns -1 if there is none and ACreate is false. The search goes through tblDetail, so an album
// created here is found by a later call only once a track has been linked to it.
int TManagementDataModule::GetAlbumIDWithNamePath(const QString &AAlbum, const QString &APath, bool ACreate,
                                                  TAdoConnection *ACon)
{
  const QString album = AlbumOrEmpty(AAlbum);
  TConnectionLease con = TDatabaseCommandHelper::UseConnection(ACon);
  int result = -1;
  // Rows in a fixed order, so that every engine picks the same album.
  for (auto rs = con->Query(QStringLiteral("SELECT tblAlbums.Album_ID, tblAlbums.AlbumName, tblDetail.path FROM tblAlbums "
                                           "INNER JOIN tblDetail ON tblAlbums.Album_ID = tblDetail.Album_ID WHERE %1 "
                                           "GROUP BY tblAlbums.Album_ID, tblAlbums.AlbumName, tblDetail.path ORDER BY "
                                           "tblAlbums.Album_ID, tblDetail.path")
                                .arg(NameIs(*con, "tblAlbums.AlbumName")),
                            {album});
       !rs->Eof(); rs->MoveNext()) {
    const QString path = rs->Field(2).toString();
    if (!AlmostSameFolder(path, APath))
      continue;
    // A near match is kept but the search goes on, and a later one replaces it; only an exact
    // folder ends the loop. With album 4 in "/m/X/CD1" and album 9 in "/m/X/CD3", asking for
    // "/m/X/CD2" gives 9, and asking for "/m/X/CD1" stops at 4.
    result = rs->Field(0).toInt();
    if (path == APath)
      break;
  }
  if (result == -1 && ACreate) {
    con->Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName, AlbumPath) VALUES (?, ?)"), {album, APath});
    result = GetNewAlbumID(*con);
  }
  return result;
}

// Looks by name alone, so with several albums of one name nothing here fixes which is taken. An
// empty name is searched as it is and not replaced by the empty album's name, as AnyExistingAlbums
// would do.
void TManagementDataModule::GetAlbumIdAndGuidByName(const QString &AAlbumName, int &AID, bool AForcePicture,
                                                    TAdoConnection *ACon)
{
  TConnectionLease con = TDatabaseCommandHelper::UseConnection(ACon);
  QString sql = QStringLiteral("SELECT album_id FROM tblAlbums WHERE %1").arg(NameIs(*con, "albumName"));
  if (AForcePicture)
    sql += QStringLiteral(" AND AlbumPicture IS NOT NULL");
  AID = TDatabaseCommandHelper::ExecScalarCon(sql, 0, con.Get(), {AAlbumName});
}

int TManagementDataModule::AnyExistingAlbums(const QString &AAlbum, TAdoConnection *ACon)
{
  TConnectionLease con = TDatabaseCommandHelper::UseConnection(ACon);
  return FirstValue(*con, QStringLiteral("SELECT count(album_id) FROM tblAlbums WHERE %1").arg(NameIs(*con, "AlbumName")),
                    {AlbumOrEmpty(AAlbum)})
      .toInt();
}

// The answer is the id of the album with the empty album's name, or -1 for none, so it must be
// compared with -1 and not used as a truth value.
int TManagementDataModule::EMptyAlbumExists(TAdoConnection *ACon)
{
  TConnectionLease con = TDatabaseCommandHelper::UseConnection(ACon);
  const QVariant v = FirstValue(
      *con, QStringLiteral("SELECT album_id FROM tblAlbums WHERE %1").arg(NameIs(*con, "AlbumName")), {EmptyAlbum()});
  return v.isValid() ? v.toInt() : -1;
}

// Changes the album row only. The album text in the tracks' own rows stays until
// UpdateAllDetailItemsWithAlbum or one of its relatives is called.
void TManagementDataModule::ChangeAlbumNameByID(const QString &AAlbumName, int AID, TAdoConnection *ACon)
{
  TConnectionLease con = TDatabaseCommandHelper::UseConnection(ACon);
  con->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumName=? WHERE album_id=?"), {AlbumOrEmpty(AAlbumName), AID});
}

// The path holds until the next summary of the album, which works it out again from the folders of
// its tracks.
void TManagementDataModule::ChangeAlbumPathByID(const QString &APath, int AID, TAdoConnection *ACon)
{
  TConnectionLease con = TDatabaseCommandHelper::UseConnection(ACon);
  con->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPath=? WHERE album_id=?"), {APath, AID});
}

// Defines a getter that binds one id and returns the first row's value as text. A missing row and
// a NULL both give an empty string, so callers cannot tell them apart.
#define TAVRIN_ALBUM_TEXT(Method, Sql)                                                                          \
  QString TManagementDataModule::Method(int AID, TAdoConnection *ACon)                                          \
  {                                                                                                            \
    TConnectionLease con = TDatabaseCommandHelper::UseConnection(ACon);                                                                        \
    return FirstValue(*con, QStringLiteral(Sql), {AID}).toString();                                            \
  }
// AID is an album id for most of these, but a detail id for GetAlbumPathFromAlbumsByDetailID and
// GetAlbumIDForDetailItem. The latter returns the album id as text, empty when there is none.
TAVRIN_ALBUM_TEXT(GetAlbumNameByAlbumID, "SELECT DISTINCT AlbumName FROM tblAlbums WHERE album_id=?")
TAVRIN_ALBUM_TEXT(GetAlbumNameByAlbumIDFromDetail, "SELECT DISTINCT Album FROM tblDetail WHERE album_id=?")
TAVRIN_ALBUM_TEXT(GetAlbumPathByAlbumID, "SELECT DISTINCT AlbumPath FROM tblAlbums WHERE album_id=?")
TAVRIN_ALBUM_TEXT(GetAlbumPathByAlbumIDFromDetail, "SELECT DISTINCT path FROM tblDetail WHERE album_id=?")
TAVRIN_ALBUM_TEXT(GetAlbumPathFromAlbumsByDetailID, "SELECT AlbumPath FROM tblAlbums INNER JOIN tblDetail ON "
                                                    "tblAlbums.Album_ID = tblDetail.Album_ID WHERE tblDetail.Detail_ID=?")
TAVRIN_ALBUM_TEXT(GetOriginalPictureByAlbumID, "SELECT AlbumPicturePath FROM tblAlbums WHERE album_id=?")
TAVRIN_ALBUM_TEXT(GetGenreForAlbum, "SELECT Max(tblDetail.genre) AS MaxOfgenre FROM tblDetail WHERE "
                                    "tblDetail.Album_ID=? GROUP BY tblDetail.Album_ID")
TAVRIN_ALBUM_TEXT(GetAlbumIDForDetailItem, "SELECT tblAlbums.album_id FROM tblAlbums INNER JOIN tblDetail ON "
                                           "tblAlbums.Album_ID = tblDetail.Album_ID WHERE tblDetail.Detail_ID=?")
#undef TAVRIN_ALBUM_TEXT

QString TManagementDataModule::GetPathForAlbum(int AAlbumID, TAdoConnection *ACon)
{
  // Takes a track's folder and not the album's stored path, so for an album on several discs it is
  // one of the disc folders. An empty path stays empty, as a slash added to it would turn it into
  // the root folder.
  const QString path = GetAlbumPathByAlbumIDFromDetail(AAlbumID, ACon);
  return path.isEmpty() ? path : paths::WithTrailingSlash(path);
}

bool TManagementDataModule::HasAlbumPictureByDetailID(int ADetailID, int &AAlbumID, TAdoConnection *ACon)
{
  TConnectionLease con = TDatabaseCommandHelper::UseConnection(ACon);
  auto rs = con->Query(QStringLiteral("SELECT tblAlbums.AlbumPicture, tblAlbums.album_id FROM tblAlbums INNER JOIN "
                                      "tblDetail ON tblAlbums.Album_ID = tblDetail.Album_ID WHERE tblDetail.Detail_ID=?"),
                       {ADetailID});
  // An album that exists but has no picture is also reported with -1, so AAlbumID is of use only
  // when the method returns true.
  if (rs->Eof() || rs->Field(0).isNull()) {
    AAlbumID = -1;
    return false;
  }
  AAlbumID = rs->Field(1).toInt();
  return true;
}

int TManagementDataModule::GetAlbumIDAndOriginalPicFromDetailID(int ADetailID, QString &AOriginalPicture,
                                                                TAdoConnection *ACon)
{
  // Cleared first, so that the caller does not keep an old path when the track is unknown or the
  // query fails. Both of these return -1, and the error is not logged.
  AOriginalPicture.clear();
  try {
    TConnectionLease con = TDatabaseCommandHelper::UseConnection(ACon);
    auto rs = con->Query(QStringLiteral("SELECT tblAlbums.Album_ID, tblAlbums.AlbumPicturePath FROM tblAlbums INNER JOIN "
                                        "tblDetail ON tblAlbums.Album_ID = tblDetail.Album_ID WHERE tblDetail.Detail_ID=?"),
                         {ADetailID});
    if (rs->Eof())
      return -1;
    AOriginalPicture = rs->Field(1).toString();
    return rs->Field(0).toInt();
  } catch (const Exception &) {
    return -1;
  }
}

quint8 TManagementDataModule::GetRatingForAlbum(int AAlbumID, TAdoConnection *ACon)
{
  TConnectionLease con = TDatabaseCommandHelper::UseConnection(ACon);
  // An unrated album holds NULL, which is read as 0; this reverses the way the summary stores a
  // rating of 0.
  return quint8(FirstValue(*con, QStringLiteral("SELECT AvgRating FROM tblAlbums WHERE album_id=?"), {AAlbumID}).toInt());
}

QString TManagementDataModule::GetArtistForAlbum(int AAlbumID, TAdoConnection *ACon)
{
  TConnectionLease con = TDatabaseCommandHelper::UseConnection(ACon);
  // No such album, a NULL and an empty artist all end up as the empty artist's name, so the result
  // can be shown without a further check.
  const QString artist =
      FirstValue(*con, QStringLiteral("SELECT tblAlbums.AlbumArtist FROM tblAlbums WHERE tblAlbums.album_id = ?"), {AAlbumID})
          .toString();
  return artist.isEmpty() ? EmptyArtist() : artist;
}

bool TManagementDataModule::DatabaseContainsVariousArtistsAlbums(TAdoConnection *ADS)
{
  TConnectionLease con = TDatabaseCommandHelper::UseConnection(ADS);
  // The name handed over comes from the same VariousArtists() that the summaries write into the
  // album rows, so the two have to stay in step.
  return TMusicExplorerCache::DatabaseContainsVariousArtistsAlbums(*con, VariousArtists());
}

int TManagementDataModule::GetAlbumIDFromDetailID(int ADetailID, TAdoConnection *ACon)
{
  TConnectionLease con = TDatabaseCommandHelper::UseConnection(ACon);
  return TDatabaseCommandHelper::ExecScalarCon(QStringLiteral("SELECT album_id FROM tblDetail WHERE detail_id = ?"), 0,
                                               con.Get(), {ADetailID});
}

// Returns -1 both for a file that is not in the library and for a track that has no album.
int TManagementDataModule::GetAlbumIDForFilename(const QString &AFilename, TAdoConnection *ACon)
{
  QString path, name;
  TTavrinDataModule::SplitFilename(AFilename, path, name);
  TConnectionLease con = TDatabaseCommandHelper::UseConnection(ACon);
  const QVariant v = FirstValue(
      *con, QStringLiteral("SELECT tblDetail.Album_ID FROM tblDetail WHERE tblDetail.path=? AND tblDetail.filename=?"),
      {path, name});
  return v.isValid() && !v.isNull() ? v.toInt() : -1;
}

// The result runs parallel to the file list: entry i belongs to file i. That is why unknown files
// are kept as -1 and repeated albums are not merged.
void TManagementDataModule::GetAlbumIDListForFileList(const QStringList &AFileList, TIntegerList &AIDList,
                                                      TAdoConnection *ACon)
{
  AIDList.Clear();
  TConnectionLease con = TDatabaseCommandHelper::UseConnection(ACon);
  for (const QString &file : AFileList)
    AIDList.Add(GetAlbumIDForFilename(file, con.Get()));
}

// Takes detail ids as text separated by commas and gives each album once, in the order first met.
// Tracks without an album are passed over.
void TManagementDataModule::GetAlbumIDsFromDetailIDs(const QString &AIDList, TIntegerList &AResultList,
                                                     TAdoConnection *ACon)
{
  AResultList.Clear();
  TConnectionLease con = TDatabaseCommandHelper::UseConnection(ACon);
  // DISTINCT works within one batch only, so an album with tracks in two batches would be listed
  // twice without the IndexOf test.
  for (const QString &batch : sqlids::Batches(AIDList))
    for (auto rs = con->Query(QStringLiteral("SELECT DISTINCT album_id FROM tblDetail WHERE tblDetail.detail_id IN (%1)")
                                  .arg(batch));
         !rs->Eof(); rs->MoveNext())
      if (!rs->Field(0).isNull() && AResultList.IndexOf(rs->Field(0).toInt()) < 0)
        AResultList.Add(rs->Field(0).toInt());
}

// Only the link is changed. The album the track leaves and the one it joins keep their old totals
// until they are summed up again.
void TManagementDataModule::UpdateAlbumIDForFile(int ADetailID, int AID, TAdoConnection *ACon)
{
  TConnectionLease con = TDatabaseCommandHelper::UseConnection(ACon);
  con->Execute(QStringLiteral("UPDATE tblDetail SET album_id=? WHERE Detail_ID=?"), {AID, ADetailID});
}

void TManagementDataModule::UpdateAlbumIDForFile_withfilename(const QString &AFilename, int AID, TAdoConnection *ACon)
{
  QString path, name;
  TTavrinDataModule::SplitFilename(AFilename, path, name);
  TConnectionLease con = TDatabaseCommandHelper::UseConnection(ACon);
  con->Execute(QStringLiteral("UPDATE tblDetail SET album_id=? WHERE path=? AND filename=?"), {AID, path, name});
}

// Sets the album's name and its id in the same statement, so that no track is left with the name
// of one album and the id of another. The name is stored as given, even if empty.
void TManagementDataModule::UpdateAllDetailItemsWithAlbumAndID(const TIntegerList &ADetailIDList, const QString &AAlbum,
                                                               int AID, TAdoConnection *ACon)
{
  TConnectionLease con = TDatabaseCommandHelper::UseConnection(ACon);
  for (int32_t id : ADetailIDList.Values())
    con->Execute(QStringLiteral("UPDATE tblDetail SET album=?, album_id=? WHERE Detail_ID=?"), {AAlbum, AID, id});
}

void TManagementDataModule::UpdateAllDetailItemsWithAlbumAndID_withfilename(const QStringList &AFileList,
                                                                            const QString &AAlbum, int AID,
                                                                            TAdoConnection *ACon)
{
  TConnectionLease con = TDatabaseCommandHelper::UseConnection(ACon);
  for (const QString &file : AFileList) {
    QString path, name;
    // The row is found by folder and file name apart, just as they are stored, so the full name
    // has to be split in the same way as in the lookups.
    TTavrinDataModule::SplitFilename(file, path, name);
    con->Execute(QStringLiteral("UPDATE tblDetail SET album=?, album_id=? WHERE path=? AND filename=?"),
                 {AAlbum, AID, path, name});
  }
}

// Renames the album in the track rows and leaves their album_id alone, so they stay linked to the
// same album row.
void TManagementDataModule::UpdateAllDetailItemsWithAlbum(const TIntegerList &AIDList, const QString &AAlbum,
                                                          TAdoConnection *ACon)
{
  TConnectionLease con = TDatabaseCommandHelper::UseConnection(ACon);
  for (int32_t id : AIDList.Values())
    con->Execute(QStringLiteral("UPDATE tblDetail SET album=? WHERE detail_id=?"), {AAlbum, id});
}

void TManagementDataModule::CopyAlbumPictureToNewAlbum(int AOldID, int ANewID, bool AOverwriteNewPicture,
                                                       TAdoConnection *ACon)
{
  TConnectionLease con = TDatabaseCommandHelper::UseConnection(ACon);
  auto old = con->Query(QStringLiteral("SELECT AlbumPicture, AlbumPicturePath FROM tblAlbums WHERE album_id=?"), {AOldID});
  // An old album without a picture ends the copy here, so it cannot wipe out a picture of the new
  // one, even if overwriting is allowed.
  if (old->Eof() || old->Field(0).isNull() || old->Field(0).toByteArray().isEmpty())
    return;
  auto target = con->Query(QStringLiteral("SELECT album_id, AlbumPicture FROM tblAlbums WHERE album_id=?"), {ANewID});
  // Only NULL counts as having no picture on the target side. A target that has one is replaced
  // only if the caller asks for it.
  if (target->Eof() || (!target->Field(1).isNull() && !AOverwriteNewPicture))
    return;
  // The picture and the path it came from are written together, so the new album's path does not
  // point to a different picture.
  con->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicture=?, AlbumPicturePath=? WHERE album_id=?"),
               {old->Field(0).toByteArray(), old->Field(1), ANewID});
}

void TManagementDataModule::RefreshWaitingAlbums(TIntegerList &AAlbumIDs, TAdoConnection *ACon)
{
  if (AAlbumIDs.Count() == 0)
    return;
  {
    // The lease is confined to this block, so it is given back before the loop, where each update
    // takes its own.
    TConnectionLease con = TDatabaseCommandHelper::UseConnection(ACon);
    FixMySQLNULLBugs(*con);
  }
  for (int i = 0; i < AAlbumIDs.Count(); ++i)
    UpdateAlbumSummaryByAlbumID(AAlbumIDs[i], ACon);
  // The list belongs to the caller and is emptied once every album has had its turn. Albums whose
  // update failed and was logged are dropped as well and are not tried again from here.
  AAlbumIDs.Clear();
}

} // namespace tavrin
