// The artists of a track (tblArtist_x_Detail), the artist and genre tables and the artists' summaries.
#include "libraryupdate/ManagementDataModule.h"

#include "core/pictures/ArtistBIOPictureCache.h"
#include "foundation/Journal.h"
#include "core/helpers/MultipleArtists.h"
#include "core/pictures/PictureManager.h"
#include "core/pictures/PictureScaler.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/helpers/SubtrackManager.h"
#include "core/settings/TavrinSession.h"
#include "core/global/Z9Global.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseSchema.h"
#include "database/SQLHelperManager.h"
#include "database/SQLLike.h"
#include "libraryupdate/DetailColumns.h"
#include "platform/ado/AdoConnection.h"

#include <QBuffer>
#include <QImage>

namespace tavrin {

namespace {

// A statement whose failure leaves the pass to go on; the failure goes to the journal.
void ExecLogged(TAdoConnection &AConnection, const QString &AWhat, const QString &ASQL,
                const QVariantList &AValues = {})
{
  // Only Exception and its descendants are caught; anything else leaves the helper and ends the
  // pass.
  try {
    AConnection.Execute(ASQL, AValues);
  } catch (const Exception &e) {
    AddToLog(QStringLiteral("UpdateArtistAndGenreTable (%1): %2").arg(AWhat, e.Message()), elError);
  }
}

// Builds the comparison around a single placeholder, so the caller has to bind exactly one value.
// AColumn goes into the SQL text itself and must be a column name, not data.
QString NameEquals(TDatabaseType AEngine, const QString &AColumn)
{
  return sqllike::CaseInsensitiveOperand(AEngine, AColumn) + QStringLiteral(" = ?");
}

// The artist's id by name compared ignoring case; an invalid or null value when there is no row.
QVariant ArtistIDByName(TAdoConnection &AConnection, const QString &AArtist)
{
  return AConnection.Scalar(QStringLiteral("SELECT Artist_ID FROM tblArtists WHERE ") +
                                NameEquals(schema::EngineOf(AConnection), QStringLiteral("ArtistName")),
                            {AArtist});
}

// The global biography and picture cache writes through the module that applies it.
class TModuleArtistWriter : public IArtistBIOPictureWriter
{
public:
  // Keeps a reference to the module, so a writer must not outlive it; UpdateArtistAndGenreTable
  // makes one as a local for a single call.
  explicit TModuleArtistWriter(TManagementDataModule &AModule) : FModule(AModule) {}
  void AddMIBArtistBiography(const QString &AArtist, const QString &ABiography, TAdoConnection *ADataset) override
  {
    FModule.AddMIBArtistBiography(AArtist, ABiography, ADataset);
  }
  void AddMIBArtistPicture(const QString &AArtist, const QString &AFilename, TAdoConnection *ADataset) override
  {
    FModule.AddMIBArtistPicture(AArtist, AFilename, ADataset);
  }

private:
  TManagementDataModule &FModule;
};

} // namespace

void TManagementDataModule::HandleMultipleArtists(int ADetailID, const TMultipleArtists &AMultipleArtists,
                                                  bool AIsUpdating, TAdoConnection *AConnection)
{
  TConnectionLease lease = TDatabaseCommandHelper::UseConnection(AConnection);
  TAdoConnection &con = *lease;
  // A new track has no links yet, so both the read and the delete are spared. For an existing
  // track the old names have to be read before the DELETE, since afterwards nothing tells which
  // artists lost it.
  if (AIsUpdating) {
    // The artists the track loses are recomputed too.
    const auto old =
        con.Query(QStringLiteral("SELECT DISTINCT artist FROM tblArtist_x_Detail WHERE detail_id = ?"), {ADetailID});
    for (; !old->Eof(); old->MoveNext())
      AddAffectedArtist(old->Field(0).toString());
    con.Execute(QStringLiteral("DELETE FROM tblArtist_x_Detail WHERE detail_id = ?"), {ADetailID});
  }
  // An empty artist list queues nothing and WriteArtistLinks then runs no statement, so an update
  // with no artists simply removes the track's links.
  QVariantList links;
  QueueArtistLinks(ADetailID, AMultipleArtists, links);
  WriteArtistLinks(links, con);
}

void TManagementDataModule::QueueArtistLinks(int ADetailID, const TMultipleArtists &AMultipleArtists,
                                             QVariantList &AQueue)
{
  for (int i = 0; i < AMultipleArtists.Count(); ++i) {
    const TMultipleArtistItem &item = AMultipleArtists.GetItem(i);
    AddAffectedArtist(item.Artist());
    // Five values a link, in the order of the placeholders in WriteArtistLinks: detail id,
    // function, order number, artist, sort order. The order number counts from 1, and
    // GetMultipleArtistStringFromDatabase sorts by it.
    AQueue << ADetailID << item.Command() << i + 1 << CutToCharacters(item.Artist(), 255)
           << CutToCharacters(item.ArtistSortorder(), 255);
  }
}

void TManagementDataModule::WriteArtistLinks(QVariantList &AQueue, TAdoConnection &ACon)
{
  // Has to equal the number of values QueueArtistLinks appends per artist. The artist_id is a
  // literal NULL in the statement and takes no value; UpdateArtistAndGenreTable fills it in later.
  constexpr qsizetype kValues = 5;
  // Several rows a statement, in pieces of a few sizes only, so that their statements stay kept.
  qsizetype at = 0;
  // 90 queued links, for example, go out as 64, 16, 4, 4, 1 and 1 rows: six statements, but only
  // four different texts. The links of several tracks may share a statement, as each row carries
  // its own detail id.
  while (at < AQueue.size()) {
    const qsizetype left = (AQueue.size() - at) / kValues;
    const qsizetype rows = left >= 64 ? 64 : left >= 16 ? 16 : left >= 4 ? 4 : 1;
    QString sql = QStringLiteral(
        "INSERT INTO tblArtist_x_Detail (artist_id, detail_id, ArtistFunction, OrderNumber, Artist, ArtistSortOrder) "
        "VALUES (NULL, ?, ?, ?, ?, ?)");
    // Starts at 1 because the base text already holds the first row's placeholders.
    for (qsizetype r = 1; r < rows; ++r)
      sql += QStringLiteral(", (NULL, ?, ?, ?, ?, ?)");
    ACon.Execute(sql, AQueue.mid(at, rows * kValues));
    at += rows * kValues;
  }
  // Reached only when every piece was written. When Execute throws, the queue keeps all its
  // values, those of the pieces already inserted included.
  AQueue.clear();
}

// Joins the link rows in their stored order. A first artist A with an empty function and a second
// artist B with "feat." give "|A|feat.|B|"; a track without links gives an empty text and a count
// of 0.
QString TManagementDataModule::GetMultipleArtistStringFromDatabase(int AID, TAdoConnection *AConnection, int *ACount)
{
  TConnectionLease lease = TDatabaseCommandHelper::UseConnection(AConnection);
  const auto rows = lease->Query(QStringLiteral("SELECT ArtistFunction, artist FROM tblArtist_x_Detail "
                                                "WHERE Detail_ID = ? ORDER BY OrderNumber"),
                                 {AID});
  QString result;
  int count = 0;
  // The two-argument form of arg replaces both markers in one pass, so a name that itself contains
  // "%2" is not taken for a marker.
  for (; !rows->Eof(); rows->MoveNext(), ++count)
    result += QStringLiteral("%1|%2|").arg(rows->Field(0).toString(), rows->Field(1).toString());
  if (ACount)
    *ACount = count;
  // The lock is taken after the rows are read, so it is not held across the statement. Another
  // call can overwrite the shared count right after this one, hence ACount for callers that need
  // their own.
  QMutexLocker lock(&FLock);
  FMultipleArtistCount = count;
  return result;
}

// The order of the steps matters. Artists must have rows before the links can take their ids, the
// ids must stand before the summaries join on them, and the flags come after the cached
// biographies and pictures are written. The statements run through ExecLogged may fail singly
// without stopping the later ones.
void TManagementDataModule::UpdateArtistAndGenreTable(TAdoConnection *ADataset, TAdoConnection *ACommand, bool AFromAdd,
                                                      qint64 AAfterDetailID)
{
  // Leaves the affected list untouched, so the names gathered so far are still there for a later
  // pass.
  if (!AFromAdd && TTavrinSession::GetInstance()->AddingFiles())
    return;
  // ADataset wins over ACommand when both are given; with neither, the pass runs on the thread's
  // own connection.
  TConnectionLease lease = TDatabaseCommandHelper::UseConnection(ADataset ? ADataset : ACommand);
  TAdoConnection &con = *lease;
  const TDatabaseType engine = schema::EngineOf(con);
  const auto ci = [engine](const QString &AColumn) { return sqllike::CaseInsensitiveOperand(engine, AColumn); };

  // An id of 0 already makes a chunk, one that covers every track with a positive id; only a
  // negative value, such as the default -1, asks for the full pass.
  const bool chunk = AAfterDetailID >= 0;
  // New genres, one row per name; a track without a genre adds none. For a chunk's tracks, SQLite grouped by
  // walking the whole genre index (every track of the library) rather than sort the few after the id; the unary
  // "+" (through which the collation still holds) keeps the index out of the grouping.
  const QString genre = ci(QStringLiteral("tblDetail.genre"));
  // The LEFT JOIN with the IS NULL test keeps only genres that have no row yet. Grouping ignores
  // case, so tracks tagged "Rock" and "rock" add a single row, and MIN picks which spelling it
  // gets. The engine value dtAccess stands for the file database, which is where the "+" is
  // wanted.
  ExecLogged(con, QStringLiteral("genres"),
             QStringLiteral("INSERT INTO tblGenres (GenreName) SELECT MIN(tblDetail.genre) FROM tblDetail "
                            "LEFT JOIN tblGenres ON %1 = tblGenres.GenreName "
                            "WHERE tblGenres.GenreName IS NULL AND tblDetail.genre IS NOT NULL%2 GROUP BY %3")
                 .arg(genre,
                      chunk ? QStringLiteral(" AND tblDetail.Detail_ID > %1").arg(AAfterDetailID) : QString(),
                      chunk && engine == dtAccess ? QStringLiteral("+") + genre : genre));
  // New artists, one row per name, with the greatest of the sort orders its tracks give it.
  ExecLogged(con, QStringLiteral("artists"),
             QStringLiteral("INSERT INTO tblArtists (ArtistName, ArtistSortOrder) "
                            "SELECT MIN(tblArtist_x_Detail.artist), MAX(tblArtist_x_Detail.ArtistSortOrder) "
                            "FROM tblArtist_x_Detail LEFT JOIN tblArtists ON %1 = tblArtists.ArtistName "
                            "WHERE tblArtists.ArtistName IS NULL%2 GROUP BY %1")
                 .arg(ci(QStringLiteral("tblArtist_x_Detail.artist")),
                      chunk ? QStringLiteral(" AND tblArtist_x_Detail.Artist_ID IS NULL") : QString()));
  // The links find their artist by name ignoring case, as the INSERT above grouped them (the link column itself
  // compares bytes on the file database). The collation stands on the link's side: on MySQL a collation said on
  // the artist column keeps its index out, and every new link read every artist.
  ExecLogged(con, QStringLiteral("artist ids"),
             QStringLiteral("UPDATE tblArtist_x_Detail SET Artist_ID = (SELECT MIN(tblArtists.Artist_ID) FROM tblArtists "
                            "WHERE tblArtists.ArtistName = %1) WHERE Artist_ID IS NULL")
                 .arg(ci(QStringLiteral("tblArtist_x_Detail.artist"))));
  // Runs after the genre INSERT, so the genres added above are already in the table.
  ExecLogged(con, QStringLiteral("genre styles"), TSQLHelperManager::GetDBQMapGenreStyleIDToGenre(engine));
  {
    // The writer hands the cached entries back to this module's AddMIBArtistBiography and
    // AddMIBArtistPicture. It comes after the artist INSERT because a picture is stored only for
    // an artist that already has a row.
    TModuleArtistWriter writer(*this);
    Glo()->ArtistBIOPictureCache().ApplyToDatabase(&con, writer);
  }
  UpdateArtistPictureAndBiographyFlags(&con);

  // The loop walks a copy of the list, so FLock is free while the statements run. An exception
  // from a summary leaves the method before the list is cleared.
  for (const QString &artist : AffectedArtistsList())
    if (!artist.isEmpty())
      UpdateArtistSummaryByArtistName(artist, &con);
  ClearAffectedArtistList();
}

// A flag is either 1 or NULL, never 0. The WHERE clause tests for NULL apart from "<> 1", because
// in SQL a comparison with NULL is not true and a flag not yet set would be passed over.
void TManagementDataModule::UpdateArtistPictureAndBiographyFlags(TAdoConnection *ACommand)
{
  TConnectionLease lease = TDatabaseCommandHelper::UseConnection(ACommand);
  // Only rows whose flag is wrong are written: rewriting every artist's row on each call cost as much as the
  // table is long. One statement sets both flags of such a row, so that the table is read once (each chunk of an
  // add reads it).
  ExecLogged(*lease, QStringLiteral("flags"),
             QStringLiteral("UPDATE tblArtists SET HasPicture = CASE WHEN ArtistPicture IS NULL THEN NULL ELSE 1 END, "
                            "HasBiography = CASE WHEN Biography IS NULL THEN NULL ELSE 1 END WHERE "
                            "(ArtistPicture IS NOT NULL AND (HasPicture IS NULL OR HasPicture <> 1)) OR "
                            "(ArtistPicture IS NULL AND HasPicture IS NOT NULL) OR "
                            "(Biography IS NOT NULL AND (HasBiography IS NULL OR HasBiography <> 1)) OR "
                            "(Biography IS NULL AND HasBiography IS NOT NULL)"));
}

// Looks the name up first and inserts only when nothing is found. A failure in either step is
// logged and leads to one more round; after two failures the answer is -1, which callers must
// check before using it as an id.
int TManagementDataModule::GetArtistID(const QString &AName, TAdoConnection *AConnection)
{
  TConnectionLease lease = TDatabaseCommandHelper::UseConnection(AConnection);
  TAdoConnection &con = *lease;
  const QString select = QStringLiteral("SELECT Artist_ID FROM tblArtists WHERE ") +
                         NameEquals(schema::EngineOf(con), QStringLiteral("ArtistName"));
  // The second attempt reads again before it inserts, so that a row another writer made meanwhile is found,
  // never doubled.
  for (int attempt = 0; attempt < 2; ++attempt) {
    // The try block lies inside the loop, so that an exception from the first round falls through
    // to the second instead of leaving the method.
    try {
      QVariant id = con.Scalar(select, {AName});
      if (!id.isValid() || id.isNull()) {
        // The name serves as its own sort order for now; UpdateArtistSummaryByArtistName later
        // replaces it with the computed one.
        con.Execute(QStringLiteral("INSERT INTO tblArtists (ArtistName, ArtistSortOrder) VALUES (?, ?)"),
                    {CutToCharacters(AName, 255), CutToCharacters(AName, 255)});
        // Has to follow the INSERT directly and on the same connection, before another statement
        // can change what the last inserted id is.
        id = con.LastInsertId();
      }
      return id.toInt();
    } catch (const Exception &e) {
      AddToLog(QStringLiteral("GetArtistID: %1").arg(e.Message()), elError);
    }
  }
  return -1;
}

// Takes the sort order from tracks this artist has alone, because the sort order of a track with
// several artists does not belong to one of them. MAX settles on one value when the tracks
// disagree. Subtracks take part here, unlike in the query of UpdateArtistSummaryByArtistName.
QString TManagementDataModule::DetermineArtistSortOrder(int AArtistID, const QString &AName,
                                                        TAdoConnection &AConnection)
{
  const QVariant sort = AConnection.Scalar(
      QStringLiteral("SELECT MAX(tblDetail.artistsortorder) FROM tblDetail INNER JOIN tblArtist_x_Detail "
                     "ON tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID "
                     "WHERE tblArtist_x_Detail.Artist_ID = ? AND tblDetail.TotalArtists = 1"),
      {AArtistID});
  // A missing value and an empty one both turn into an empty string, and either way the name
  // decides.
  if (!sort.toString().isEmpty())
    return sort.toString();
  return NameSortOrder(AName);
}

QString TManagementDataModule::NameSortOrder(const QString &AName) const
{
  // The setting is called only when one was given, as calling an empty std::function would throw.
  const bool automatic = !FAutoSetSortOrder || FAutoSetSortOrder();
  return automatic ? TQWJClassHelper::GetSortOrderString(AName, false) : AName;
}

// Recomputes one artist's row from its top-level tracks: sort order, track count and average
// rating. Links without an Artist_ID are not counted, so the ids have to be filled in first.
void TManagementDataModule::UpdateArtistSummaryByArtistName(const QString &AArtist, TAdoConnection *AConnection)
{
  TConnectionLease lease = TDatabaseCommandHelper::UseConnection(AConnection);
  TAdoConnection &con = *lease;
  // Inserts a row when the name has none, so even an unknown artist ends up with a row and a total
  // of 0.
  const int id = GetArtistID(AArtist, &con);
  if (id == -1)
    return;
  const auto row = con.Query(
      QStringLiteral("SELECT MAX(tblDetail.artistsortorder), MIN(tblDetail.TotalArtists), COUNT(tblDetail.Detail_ID), "
                     "AVG(tblDetail.rating), MAX(tblDetail.TotalArtists) FROM tblDetail INNER JOIN tblArtist_x_Detail "
                     "ON tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID "
                     "WHERE tblArtist_x_Detail.Artist_ID = ? AND tblDetail.Parent_Detail_ID IS NULL"),
      {id});
  // Aggregates without GROUP BY give one row even when no track matches, so the count, not Eof,
  // tells whether there are tracks.
  const bool found = !row->Eof() && row->Field(2).toInt() > 0;
  const QString maxSort = found ? row->Field(0).toString() : QString();
  const int minArtists = found ? row->Field(1).toInt() : 0;
  const int total = found ? row->Field(2).toInt() : 0;
  const QVariant average = found ? row->Field(3) : QVariant();
  const int maxArtists = found ? row->Field(4).toInt() : 0;

  QString sort;
  // With 2 to 3 artists on every track the name decides; with exactly 1 on every track the
  // greatest sort order of the tracks does. A mix, such as 1 to 3, or no tracks at all (0 and 0)
  // matches neither branch and leaves the sort order empty.
  if (minArtists > 1 && maxArtists > 1)
    sort = NameSortOrder(AArtist);
  else if (minArtists == 1 && maxArtists == 1)
    sort = maxSort;
  // Catches the mixed case, the artist without top-level tracks and solo tracks whose sort order
  // is empty.
  if (sort.isEmpty())
    sort = DetermineArtistSortOrder(id, AArtist, con);
  // No rating and an average that rounds to 0 both become 0 here, and the UPDATE below stores 0 as
  // NULL.
  const int rounded = average.isNull() ? 0 : tavrin::RoundRatingToHalfStars(average.toDouble());
  // ArtistName is written too, so the row takes over the spelling of AArtist: a row "abba" found
  // for "ABBA" becomes "ABBA".
  con.Execute(QStringLiteral("UPDATE tblArtists SET ArtistName = ?, ArtistSortOrder = ?, TotalItems = ?, "
                             "AvgRating = ? WHERE Artist_ID = ?"),
              {CutToCharacters(AArtist, 255), CutToCharacters(sort, 255), total,
               rounded == 0 ? QVariant() : QVariant(rounded), id});
}

// Works on whole tables and leaves names and sort orders alone. Errors are not caught here but
// reach the caller.
void TManagementDataModule::UpdateAllArtistSummaries(TAdoConnection *AConnection)
{
  TConnectionLease lease = TDatabaseCommandHelper::UseConnection(AConnection);
  TAdoConnection &con = *lease;
  // One statement serves every engine: a correlated count of the artist's top-level tracks.
  con.Execute(QStringLiteral("UPDATE tblArtists SET TotalItems = (SELECT COUNT(tblArtist_x_Detail.Artist_ID) "
                             "FROM tblArtist_x_Detail INNER JOIN tblDetail ON tblArtist_x_Detail.Detail_ID = "
                             "tblDetail.Detail_ID WHERE tblDetail.Parent_Detail_ID IS NULL AND "
                             "tblArtist_x_Detail.Artist_ID = tblArtists.Artist_ID)"));
  // The query below gives no row for an artist without rated tracks, so an old average would
  // survive if it were not cleared first.
  con.Execute(QStringLiteral("UPDATE tblArtists SET AvgRating = NULL"));
  // Subtracks count here, and an average that rounds to 0 is written as 0.
  const auto rows = con.Query(QStringLiteral(
      "SELECT tblArtist_x_Detail.Artist_ID, AVG(tblDetail.rating) FROM tblDetail INNER JOIN tblArtist_x_Detail "
      "ON tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID WHERE tblArtist_x_Detail.Artist_ID IS NOT NULL "
      "GROUP BY tblArtist_x_Detail.Artist_ID HAVING AVG(tblDetail.rating) IS NOT NULL"));
  for (; !rows->Eof(); rows->MoveNext())
    con.Execute(QStringLiteral("UPDATE tblArtists SET AvgRating = ? WHERE Artist_ID = ?"),
                {tavrin::RoundRatingToHalfStars(rows->Field(1).toDouble()), rows->Field(0)});
}

void TManagementDataModule::AddToAffectedListByID(int ADetailID, const QString &AArtist, bool AHasMultipleArtists,
                                                  TAdoConnection *AConnection)
{
  // With a single artist the given name is enough, and no connection is taken.
  if (!AHasMultipleArtists) {
    AddAffectedArtist(AArtist);
    return;
  }
  TConnectionLease lease = TDatabaseCommandHelper::UseConnection(AConnection);
  // The inner join finds only links that already have an Artist_ID and gives the name as
  // tblArtists spells it; HandleMultipleArtists and FillupAffectedArtistsByDetailIDs read the name
  // from the link itself.
  const auto rows = lease->Query(QStringLiteral("SELECT tblArtists.ArtistName FROM tblArtists INNER JOIN "
                                                "tblArtist_x_Detail ON tblArtists.Artist_ID = "
                                                "tblArtist_x_Detail.Artist_ID WHERE tblArtist_x_Detail.Detail_ID = ?"),
                                 {ADetailID});
  for (; !rows->Eof(); rows->MoveNext())
    AddAffectedArtist(rows->Field(0).toString());
}

void TManagementDataModule::FillupAffectedArtistsByDetailIDs(const QList<int> &AIDList, TAdoConnection *AConnection)
{
  TConnectionLease lease = TDatabaseCommandHelper::UseConnection(AConnection);
  // The ids are the program's own integers, in batches that keep each statement short.
  constexpr qsizetype kBatch = 6000;
  // 13000 ids make batches of 6000, 6000 and 1000, as mid stops at the end of the list. An empty
  // list runs no statement, which also keeps an empty IN () out of the SQL.
  for (qsizetype start = 0; start < AIDList.size(); start += kBatch) {
    QStringList ids;
    for (int id : AIDList.mid(start, kBatch))
      ids.append(QString::number(id));
    const auto rows = lease->Query(
        QStringLiteral("SELECT DISTINCT artist FROM tblArtist_x_Detail WHERE Detail_ID IN (%1)").arg(ids.join(u',')));
    // DISTINCT works within one batch only; a name that comes up again in a later batch is dropped
    // by AddAffectedArtist.
    for (; !rows->Eof(); rows->MoveNext())
      AddAffectedArtist(rows->Field(0).toString());
  }
}

QString TManagementDataModule::GetArtistNameByID(int AArtistID, TAdoConnection *AConnection)
{
  TConnectionLease lease = TDatabaseCommandHelper::UseConnection(AConnection);
  // An unknown id gives an empty string, the same as a row whose name is NULL.
  return lease->Scalar(QStringLiteral("SELECT ArtistName FROM tblArtists WHERE Artist_ID = ?"), {AArtistID}).toString();
}

QString TManagementDataModule::GetOriginalPictureByArtistID(int AArtistID, TAdoConnection *AConnection)
{
  TConnectionLease lease = TDatabaseCommandHelper::UseConnection(AConnection);
  // The path is the one AddMIBArtistPicture stored, that of the full picture rather than of the
  // thumbnail kept in the row.
  return lease->Scalar(QStringLiteral("SELECT ArtistPicturePath FROM tblArtists WHERE Artist_ID = ?"), {AArtistID})
      .toString();
}

void TManagementDataModule::AddMIBArtistBiography(const QString &AArtist, const QString &ABiography,
                                                  TAdoConnection *AConnection)
{
  TConnectionLease lease = TDatabaseCommandHelper::UseConnection(AConnection);
  TAdoConnection &con = *lease;
  // A biography creates the artist's row when there is none, whereas AddMIBArtistPicture only
  // updates an existing row.
  const QVariant id = ArtistIDByName(con, AArtist);
  if (id.isValid() && !id.isNull())
    con.Execute(QStringLiteral("UPDATE tblArtists SET Biography = ? WHERE Artist_ID = ?"), {ABiography, id});
  else
    con.Execute(QStringLiteral("INSERT INTO tblArtists (ArtistName, ArtistSortOrder, Biography) VALUES (?, ?, ?)"),
                {CutToCharacters(AArtist, 255), CutToCharacters(AArtist, 255), ABiography});
}

void TManagementDataModule::AddMIBArtistPicture(const QString &AArtist, const QString &AFilename,
                                                TAdoConnection *AConnection)
{
  bool copyFailed = false;
  // From here on the stored copy is used, not AFilename: it is what gets scaled, and its path goes
  // into the row.
  const QString picture = TPictureManager::CopyArtistPicture(AFilename, AArtist, copyFailed);
  if (copyFailed)
    return;
  // A picture that cannot be read or stored leaves the artist's row as it was.
  try {
    // QImage reports an unreadable file through isNull, not by an exception, so the catch below
    // would not notice it.
    const QImage source(picture);
    if (source.isNull()) {
      AddToLog(QStringLiteral("AddMIBArtistPicture: %1 is no picture").arg(picture), elWarning);
      return;
    }
    const QImage thumbnail = ScalePictureIntoBox(source.convertToFormat(QImage::Format_RGB888), 128, 128,
                                                 WindowBackgroundColour());
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!thumbnail.save(&buffer, "JPEG", 80)) {
      AddToLog(QStringLiteral("AddMIBArtistPicture: %1 could not be compressed").arg(picture), elWarning);
      return;
    }
    // The connection is taken only once the thumbnail is ready, so none is leased here while the
    // picture is decoded and compressed.
    TConnectionLease lease = TDatabaseCommandHelper::UseConnection(AConnection);
    const QVariant id = ArtistIDByName(*lease, AArtist);
    // Without a row for the artist nothing is written to the database, though the copied picture
    // stays in the store.
    if (id.isValid() && !id.isNull())
      lease->Execute(QStringLiteral("UPDATE tblArtists SET ArtistPicture = ?, ArtistPicturePath = ? WHERE Artist_ID = ?"),
                     {jpeg, picture, id});
  } catch (const Exception &e) {
    AddToLog(QStringLiteral("AddMIBArtistPicture: %1").arg(e.Message()), elError);
  }
}

} // namespace tavrin
