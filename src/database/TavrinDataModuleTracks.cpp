// Track-row queries of the main data module: deleting tracks, their files and folders, single fields of
// tracks whose files cannot be tagged, categories and small lookups. Files are found by folder (as track rows
// keep it) and name, compared byte for byte.

#include "database/TavrinDataModule.h"

#include "foundation/JobList.h"
#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "core/settings/TavrinSession.h"
#include "tags/ToolFileList.h"
#include "core/global/Z9Global.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseEnvironment.h"
#include "database/DatabaseSchema.h"
#include "database/SQLIdLists.h"
#include "database/SQLPaths.h"
#include "database/Favourites.h"
#include "platform/fileio/FileReplacer.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <optional>

namespace tavrin {

namespace {

bool FileIsMissing(const QString &AFilename)
{
  // Asks for existence only, so a folder of that name also counts as not missing.
  return !QFileInfo::exists(AFilename);
}

// A new file name in the program's temporary folder.
bool Unavailable(bool AMissing)
{
  // In offline mode each file counts as unavailable, even one that is on disk; otherwise only a
  // missing one does. The caller works out AMissing beforehand, so a disk test made for it runs in
  // offline mode too.
  return DbSession().OfflineMode() || AMissing;
}

// The first field of the first row (NULL included); nullopt when there is no row.
std::optional<QVariant> FirstField(TAdoConnection &ACon, const QString &ASQL, const QVariantList &AValues)
{
  // The optional keeps "no row" apart from "row with NULL", a difference the album lookups below
  // depend on.
  auto rs = ACon.Query(ASQL, AValues);
  if (rs->Eof())
    return std::nullopt;
  return rs->Field(0);
}

// An empty album or genre is kept as NULL, as the rows written from tags keep it.
QVariant TextOrNull(const QString &AText)
{
  return AText.isEmpty() ? QVariant() : QVariant(AText);
}

} // namespace

// ---- Deleting tracks ----

void TTavrinDataModule::DeleteSingleItem(int id)
{
  // A failed deletion is logged and swallowed, so the caller does not learn of it.
  // DeleteSubtracks, by contrast, lets its errors through.
  try {
    FConnection.Execute(QStringLiteral("DELETE FROM tblDetail WHERE detail_id = ?"), {id});
  } catch (const Exception &e) {
    AddToLog(QStringLiteral("DeleteSingleItem: ") + e.Message(), elError);
  }
}

void TTavrinDataModule::DeleteSubtracks(int AParentID)
{
  // The subtrack rows go first, then the parent loses its mixmaster mark. If the deletion throws,
  // the mark stays and still matches the subtracks that are left.
  FConnection.Execute(QStringLiteral("DELETE FROM tblDetail WHERE Parent_Detail_ID = ?"), {AParentID});
  FConnection.Execute(QStringLiteral("UPDATE tblDetail SET mixmaster = 0 WHERE Detail_ID = ?"), {AParentID});
}

void TTavrinDataModule::DeleteSeveralItems(const QString &AIDList)
{
  // The IDs are put into the SQL text, as one bound value can't stand for an IN list. A long list
  // is run as several statements, and a piece that fails is logged while the following ones are
  // still tried.
  for (const QString &piece : sqlids::Pieces(AIDList, 15000)) {
    try {
      FConnection.Execute(QStringLiteral("DELETE FROM tblDetail WHERE detail_id IN (%1)").arg(piece));
    } catch (const Exception &e) {
      AddToLog(QStringLiteral("DeleteSeveralItems: ") + e.Message(), elError);
    }
    // Runs after each piece, on MySQL only, and also when the deletion of that piece has failed.
    if (Engine() == dtMySQL) {
      try {
        KillSleepingMySQLProcesses(FConnection.Params().Database, 0);
      } catch (const Exception &) {
        // only a clean-up of idle sessions; the deletion itself is done
      }
    }
  }
}

// ---- Files and folders ----

bool TTavrinDataModule::DirectoryExistsInDB(const QString &APath)
{
  // A folder counts as known when tracks lie directly in it or anywhere below it. The condition
  // brings its SQL and its values as a pair, and both must be passed on together.
  const TSQLCondition below = sqlpaths::FolderAndBelow(Engine(), QStringLiteral("path"), APath);
  return FConnection.Scalar(QStringLiteral("SELECT COUNT(Detail_ID) FROM tblDetail WHERE ") + below.SQL, below.Values)
             .toInt() > 0;
}

// Returns one name per line with a line break after the last one too, or an empty string without a
// match. With names only, two tracks give "a.mp3", break, "b.mp3", break. The rows come in the
// database's order, as the query sorts nothing.
QString TTavrinDataModule::GetAllFilesInPath(const QString &APath, bool ARecursive, bool AFilenamesOnly)
{
  const TSQLCondition where = ARecursive ? sqlpaths::FolderAndBelow(Engine(), QStringLiteral("path"), APath)
                                         : sqlpaths::FolderIs(Engine(), QStringLiteral("path"), APath);
  QStringList lines;
  for (auto rs = FConnection.Query(QStringLiteral("SELECT path, filename FROM tblDetail WHERE ") + where.SQL, where.Values);
       !rs->Eof(); rs->MoveNext()) {
    const QString name = rs->Field(1).toString();
    lines.append(AFilenamesOnly ? name : paths::Join(rs->Field(0).toString(), name));
  }
  return lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void TTavrinDataModule::UpdateFileName(const QString &AFilename, int AID)
{
  // While jobs run the user gets a message and the row stays as it is. The method returns nothing,
  // so a caller can't tell this from a finished update.
  if (TJobList::GetInstance().HasRunningJobs()) {
    DatabaseUI().ShowMessage(TDatabaseMessageKind::Information,
                             QStringLiteral("There are jobs running. Please retry when the jobs are completed."));
    return;
  }
  const QString folder = paths::FolderOf(AFilename);
  // The folder is checked before the UPDATE, so one that is refused leaves the row unchanged.
  schema::CheckPathFits(folder);
  FConnection.Execute(QStringLiteral("UPDATE tblDetail SET Filename=?, Path=? WHERE detail_id=?"),
                      {paths::NameOf(AFilename), folder, AID});
}

// Writes the same two fields as UpdateFileName, but without the test for running jobs, and
// exceptions from the check or the UPDATE end in the log.
void TTavrinDataModule::RemapFilename(int id, const QString &Newname)
{
  try {
    const QString folder = paths::FolderOf(Newname);
    schema::CheckPathFits(folder);
    FConnection.Execute(QStringLiteral("UPDATE tblDetail SET path=?, filename=? WHERE detail_id=?"),
                        {folder, paths::NameOf(Newname), id});
  } catch (const Exception &e) {
    AddToLog(QStringLiteral("RemapFilename: ") + e.Message(), elError);
  }
}

void TTavrinDataModule::ChangeFilenames(const QString &ACurrentName, const QString &ANewName)
{
  const QString folder = paths::FolderOf(ANewName);
  schema::CheckPathFits(folder);
  // The rows are found by their present folder and name, not by ID, so each row that carries this
  // file name is moved along.
  const TSQLCondition file = sqlpaths::FileIs(Engine(), QStringLiteral("path"), QStringLiteral("filename"), ACurrentName);
  FConnection.Execute(QStringLiteral("UPDATE tblDetail SET path=?, filename=? WHERE ") + file.SQL,
                      QVariantList{folder, paths::NameOf(ANewName)} + file.Values);
}

// Gives all listed tracks the same folder and the volume that belongs to it; their file names
// stay. Exceptions are logged and not passed on.
void TTavrinDataModule::BatchChangePathEx(const QList<int> &AIDList, const QString &NewPath)
{
  try {
    // Rows keep a folder without a trailing slash, while the volume lookup below is given the same
    // folder with one.
    const QString folder = paths::WithoutTrailingSlash(NewPath);
    schema::CheckPathFits(folder);
    bool isNew = false;
    const int volume = CalculateVolumeIDForPath(paths::WithTrailingSlash(folder), isNew);
    // Without a volume nothing is changed, and nothing is logged here. The test stands before the
    // transaction, so there is none to undo.
    if (volume == -1)
      return;
    // The volume's paths and the rows change together or not at all.
    TAdoTransaction transaction(FConnection);
    MergeVolumePaths(FConnection, folder, volume);
    for (int id : AIDList)
      FConnection.Execute(QStringLiteral("UPDATE tblDetail SET path=?, volume_id=? WHERE detail_id=?"), {folder, volume, id});
    transaction.Commit();
  } catch (const Exception &e) {
    AddToLog(QStringLiteral("BatchChangePathEx: ") + e.Message(), elError);
  }
}

// ---- Fields of single tracks ----

void TTavrinDataModule::UpdateObscureForFileByID(int ADetailID, int AObscure)
{
  FConnection.Execute(QStringLiteral("UPDATE tblDetail SET obscure=? WHERE detail_id=?"), {AObscure, ADetailID});
}

void TTavrinDataModule::UpdateRatingForFileByID(int ADetailID, int ARating)
{
  try {
    // A rating of 0 is stored as NULL, meaning no rating; other values are stored as given.
    FConnection.Execute(QStringLiteral("UPDATE tblDetail SET rating=? WHERE detail_id=?"),
                        {ARating == 0 ? QVariant() : QVariant(ARating), ADetailID});
  } catch (const Exception &e) {
    AddToLog(QStringLiteral("UpdateRatingForFileByID: ") + e.Message(), elError);
  }
}

void TTavrinDataModule::UpdateAlbumForFileByID(int ADetailID, const QString &AAlbum)
{
  FConnection.Execute(QStringLiteral("UPDATE tblDetail SET album=? WHERE detail_id=?"), {TextOrNull(AAlbum), ADetailID});
}

void TTavrinDataModule::UpdateGenreForFileByID(int ADetailID, const QString &AGenre)
{
  FConnection.Execute(QStringLiteral("UPDATE tblDetail SET genre=? WHERE detail_id=?"), {TextOrNull(AGenre), ADetailID});
}

void TTavrinDataModule::UpdateQualityForFileByID(int ADetailID, int AQuality)
{
  FConnection.Execute(QStringLiteral("UPDATE tblDetail SET quality=? WHERE detail_id=?"), {AQuality, ADetailID});
}

// ---- Tracks whose files cannot be tagged ----

namespace {

// Runs AUpdate (SQL with the value first, then the row's key) for every unavailable file of the list.
void ForUnavailableIds(TAdoConnection &ACon, const TToolFileList &AList, const QString &AUpdate, const QVariant &AValue)
{
  // Goes by the existence mark that the list holds for each entry and does not look at the disk
  // again. An older list therefore decides by its older marks.
  for (int i = 0; i < AList.Count(); ++i)
    if (Unavailable(!AList.GetExists(i)))
      ACon.Execute(AUpdate, {AValue, AList.GetDatabaseID(i)});
}

// Works like ForUnavailableIds for plain file names: existence is tested on disk here, and the
// rows are found by folder and name because no IDs are at hand.
void ForUnavailableNames(TAdoConnection &ACon, TDatabaseType AEngine, const QStringList &AList, const QString &ASet,
                         const QVariant &AValue)
{
  for (const QString &name : AList) {
    if (!Unavailable(FileIsMissing(name)))
      continue;
    const TSQLCondition file = sqlpaths::FileIs(AEngine, QStringLiteral("path"), QStringLiteral("filename"), name);
    // ASet becomes part of the SQL text, so it must be a column name from the code and not user
    // data. It is filled in before the condition is appended, and the new value is bound ahead of
    // the condition's values.
    ACon.Execute(QStringLiteral("UPDATE tblDetail SET %1=? WHERE ").arg(ASet) + file.SQL, QVariantList{AValue} + file.Values);
  }
}

} // namespace

void TTavrinDataModule::UpdateObscureForUnavailableFiles(const TToolFileList &AList, int AObscure)
{
  ForUnavailableIds(FConnection, AList, QStringLiteral("UPDATE tblDetail SET obscure=? WHERE detail_id=?"), AObscure);
}

void TTavrinDataModule::UpdateObscureForUnavailableFiles(const QStringList &AList, int AObscure)
{
  ForUnavailableNames(FConnection, Engine(), AList, QStringLiteral("obscure"), AObscure);
}

void TTavrinDataModule::UpdateRatingForUnavailableFiles(const TToolFileList &AList, int ARating)
{
  for (int i = 0; i < AList.Count(); ++i)
    if (Unavailable(!AList.GetExists(i)))
      UpdateRatingForFileByID(AList.GetDatabaseID(i), ARating);
}

void TTavrinDataModule::UpdateRatingForUnavailableFiles(const QStringList &AList, int ARating)
{
  ForUnavailableNames(FConnection, Engine(), AList, QStringLiteral("rating"), ARating);
}

void TTavrinDataModule::UpdateReleaseTypeForUnavailableFiles(const TToolFileList &AList, int AReleaseType)
{
  ForUnavailableIds(FConnection, AList, QStringLiteral("UPDATE tblDetail SET releasetype=? WHERE detail_id=?"), AReleaseType);
}

void TTavrinDataModule::UpdateQualityTypeForUnavailableFiles(const TToolFileList &AList, int AQuality)
{
  ForUnavailableIds(FConnection, AList, QStringLiteral("UPDATE tblDetail SET quality=? WHERE detail_id=?"), AQuality);
}

void TTavrinDataModule::UpdateAlbumForUnavailableFiles(const TToolFileList &AList, const QString &AAlbum)
{
  // TextOrNull turns an empty album into NULL once, and the same value is then bound for each row.
  ForUnavailableIds(FConnection, AList, QStringLiteral("UPDATE tblDetail SET album=? WHERE detail_id=?"), TextOrNull(AAlbum));
}

void TTavrinDataModule::UpdateAlbumForUnavailableFiles(const QStringList &AList, const QString &AAlbum)
{
  ForUnavailableNames(FConnection, Engine(), AList, QStringLiteral("album"), TextOrNull(AAlbum));
}

void TTavrinDataModule::UpdateGenreForUnavailableFiles(const QStringList &AList, const QString &AGenre)
{
  ForUnavailableNames(FConnection, Engine(), AList, QStringLiteral("genre"), TextOrNull(AGenre));
}

void TTavrinDataModule::UpdateYearForUnavailableFiles(const QStringList &AList, int AYear)
{
  ForUnavailableNames(FConnection, Engine(), AList, QStringLiteral("recyear"), AYear);
}

namespace {

// The artist's stored sort order; the artist itself when the table does not know it.
QString StoredArtistSortOrder(TAdoConnection &ACon, const QString &AArtist)
{
  const std::optional<QVariant> known =
      FirstField(ACon, QStringLiteral("SELECT ArtistSortorder FROM tblArtists WHERE ArtistName = ?"), {AArtist});
  // Only an artist without a row falls back to the name itself. A row whose sort order is NULL
  // gives an empty string.
  return known ? known->toString() : AArtist;
}

} // namespace

void TTavrinDataModule::UpdateArtistForUnavailableFiles(const TToolFileList &AList, const QString &AArtist)
{
  QList<int> ids;
  for (int i = 0; i < AList.Count(); ++i)
    if (Unavailable(!AList.GetExists(i) || FileIsMissing(AList.GetFilename(i))))
      ids << AList.GetDatabaseID(i);
  SetArtistOfRows(FConnection, ids, AArtist);
}

// Keeps the two places that hold a track's artist in step: the fields of tblDetail and the link
// rows in tblArtist_x_Detail. All three UPDATE methods for artists of unavailable files should end
// here rather than write one place alone.
void TTavrinDataModule::SetArtistOfRows(TAdoConnection &AConnection, const QList<int> &ADetailIDs, const QString &AArtist)
{
  // An empty list ends here and saves the lookup of the sort order, which is otherwise read once
  // and used for all rows.
  if (ADetailIDs.isEmpty())
    return;
  const QString sortOrder = StoredArtistSortOrder(AConnection, AArtist);
  for (const int id : ADetailIDs) {
    AConnection.Execute(QStringLiteral("UPDATE tblDetail SET artist=?, artistsortorder=? WHERE detail_id=?"),
                        {AArtist, sortOrder, id});
    // The old links go before the new one is added, so a track that had three artists ends with a
    // single link. Its OrderNumber of 1 is what GetFirstArtist looks for.
    AConnection.Execute(QStringLiteral("DELETE FROM tblArtist_x_Detail WHERE detail_id = ?"), {id});
    AConnection.Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, Artist, ArtistSortOrder, "
                                       "ArtistFunction, OrderNumber) VALUES (NULL, ?, ?, ?, ?, 1)"),
                        {id, AArtist, sortOrder, QString()});
  }
}

// For callers with a connection of their own: the SQL dialect follows that connection, and the
// offline state comes in as a parameter instead of being read from the session.
void TTavrinDataModule::UpdateGenreForUnavailableFiles(TAdoConnection &ACon, const QStringList &AFiles,
                                                       const QString &AGenre, bool AOffline)
{
  const TDatabaseType engine = schema::EngineOf(ACon);
  for (const QString &name : AFiles) {
    // In offline mode the first test settles it, so the disk is not touched for any name.
    if (!AOffline && !FileIsMissing(name))
      continue;
    const TSQLCondition file = sqlpaths::FileIs(engine, QStringLiteral("path"), QStringLiteral("filename"), name);
    ACon.Execute(QStringLiteral("UPDATE tblDetail SET genre=? WHERE ") + file.SQL, QVariantList{TextOrNull(AGenre)} + file.Values);
  }
}

void TTavrinDataModule::UpdateArtistForUnavailableFiles(TAdoConnection &ACon, const QStringList &AFiles,
                                                        const QString &AArtist, bool AOffline)
{
  const TDatabaseType engine = schema::EngineOf(ACon);
  QList<int> ids;
  for (const QString &name : AFiles) {
    if (!AOffline && !FileIsMissing(name))
      continue;
    const TSQLCondition file = sqlpaths::FileIs(engine, QStringLiteral("path"), QStringLiteral("filename"), name);
    // The IDs are collected first and the rows changed afterwards, so no result over tblDetail is
    // open while tblDetail is being written. One name may bring in several rows.
    for (auto rs = ACon.Query(QStringLiteral("SELECT detail_id FROM tblDetail WHERE ") + file.SQL, file.Values); !rs->Eof();
         rs->MoveNext())
      ids << rs->Field(0).toInt();
  }
  SetArtistOfRows(ACon, ids, AArtist);
}

// ---- Lyrics, categories and albums ----

QString TTavrinDataModule::GetLyrics(int ADetailID, bool ARemoveChars)
{
  // A track without lyrics gives an empty string, as a missing value turns into empty text.
  QString lyrics =
      FConnection.Scalar(QStringLiteral("SELECT lyrics FROM tblLyrics WHERE detail_id=?"), {ADetailID}).toString();
  if (!ARemoveChars || lyrics.isEmpty())
    return lyrics;
  QString out;
  out.reserve(lyrics.size());
  for (const QChar c : std::as_const(lyrics)) {
    // Only codes 128 to 255 are rewritten as numeric character references: "ü" has code 252 and
    // becomes "&#252;". Plain ASCII, "&" included, and codes above 255 such as the euro sign
    // (8364) stay as they are.
    if (c.unicode() >= 128 && c.unicode() <= 255)
      out += QStringLiteral("&#%1;").arg(c.unicode());
    else
      out += c;
  }
  return out;
}

void TTavrinDataModule::CreateNewCategory(const QString &AName, int AParentID, int AIcon)
{
  FConnection.Execute(QStringLiteral("INSERT INTO tblCategories (category_name, category_parent_id, category_icon) VALUES (?, ?, ?)"),
                      {AName, AParentID, AIcon});
}

void TTavrinDataModule::UpdateCategory(int ACategoryID, const QString &AName, int AIcon)
{
  FConnection.Execute(QStringLiteral("UPDATE tblCategories SET category_name=?, category_icon=? WHERE category_id=?"),
                      {AName, AIcon, ACategoryID});
}

void TTavrinDataModule::UpdateCategoryParentID(int ACategoryID, int ANewParentID)
{
  FConnection.Execute(QStringLiteral("UPDATE tblCategories SET Category_parent_ID=? WHERE Category_ID=?"),
                      {ANewParentID, ACategoryID});
}

void TTavrinDataModule::DeleteCategory(int ACategoryID)
{
  // The statement names only the category's own row. Track links in tblCategory_x_Detail and child
  // categories are not addressed by it.
  FConnection.Execute(QStringLiteral("DELETE FROM tblCategories WHERE category_id=?"), {ACategoryID});
}

void TTavrinDataModule::GetItemsInCategory(int ACategoryID, QList<int> &AList)
{
  // The list is emptied first, so it holds this category's tracks alone, and nothing when the
  // category is unknown or empty.
  AList.clear();
  for (auto rs = FConnection.Query(QStringLiteral("SELECT detail_id FROM tblCategory_x_Detail WHERE category_id = ?"),
                                   {ACategoryID});
       !rs->Eof(); rs->MoveNext())
    AList.append(rs->Field(0).toInt());
}

void TTavrinDataModule::InsertIntoCategory(int ACategoryID, int ADetailID)
{
  // Adds a link without asking whether the same pair is there already; a caller that may repeat
  // itself has to take that into account.
  FConnection.Execute(QStringLiteral("INSERT INTO tblCategory_x_Detail (category_id, detail_id) VALUES (?, ?)"),
                      {ACategoryID, ADetailID});
}

void TTavrinDataModule::DeleteFromCategory(int ACategoryID, int ADetailID)
{
  FConnection.Execute(QStringLiteral("DELETE FROM tblCategory_x_Detail WHERE category_id = ? AND detail_id = ?"),
                      {ACategoryID, ADetailID});
}

void TTavrinDataModule::DeleteFromAllCategories(int ADetailID)
{
  // Removes only the links; the track and the categories themselves stay.
  FConnection.Execute(QStringLiteral("DELETE FROM tblCategory_x_Detail WHERE detail_id = ?"), {ADetailID});
}

bool TTavrinDataModule::AlbumHasPicture(int AAlbumID)
{
  const QVariant picture =
      FConnection.Scalar(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE Album_ID = ?"), {AAlbumID});
  // False both for an unknown album and for one whose picture is NULL.
  return picture.isValid() && !picture.isNull();
}

void TTavrinDataModule::UpdateCDID(int AAlbumID, const QString &ACDID)
{
  UpdateCDID(FConnection, AAlbumID, ACDID);
}

void TTavrinDataModule::UpdateCDID(TAdoConnection &ACon, int AAlbumID, const QString &ACDID)
{
  ACon.Execute(QStringLiteral("UPDATE tblAlbums SET CDID = ? WHERE Album_ID = ?"), {ACDID, AAlbumID});
}

void TTavrinDataModule::UpdateAlbumReview(TAdoConnection &ACon, int AAlbumID, const QString &AContent,
                                          bool AOverwrite)
{
  // Album_ID is both searched for and selected, so a found row can't deliver NULL, and a valid
  // value means that a review exists.
  const bool exists =
      ACon.Scalar(QStringLiteral("SELECT Album_ID FROM tblAlbumReview WHERE Album_ID = ?"), {AAlbumID}).isValid();
  if (!exists)
    ACon.Execute(QStringLiteral("INSERT INTO tblAlbumReview (Album_ID, AlbumReview) VALUES (?, ?)"),
                 {AAlbumID, AContent});
  else if (AOverwrite)
    ACon.Execute(QStringLiteral("UPDATE tblAlbumReview SET AlbumReview = ? WHERE Album_ID = ?"),
                 {AContent, AAlbumID});
}

// Returns -1 for an unknown track and 0 for a track whose album is NULL, since NULL turns into 0.
// With AWithSubtrack a track without an album of its own is answered with its parent's album.
int TTavrinDataModule::GetAlbumIDForDetailItem(int AID, TAdoConnection *AConnection, bool AWithSubtrack)
{
  // The lease is declared outside the block below because it must hold the connection until both
  // queries are done. With a caller's connection it stays empty.
  TConnectionLease lease;
  if (!AConnection) {
    lease = TDatabaseCommandHelper::CreateConnection();
    AConnection = lease.Get();
  }
  const std::optional<QVariant> album =
      FirstField(*AConnection, QStringLiteral("SELECT album_id FROM tblDetail WHERE detail_id=?"), {AID});
  if (!album)
    return -1;
  // Example: subtrack 12 has a NULL album and its parent 7 has album 3. With AWithSubtrack the
  // second query returns 3, without it the answer is 0.
  if (!album->isNull() || !AWithSubtrack)
    return album->toInt();
  const std::optional<QVariant> parent = FirstField(
      *AConnection,
      QStringLiteral("SELECT tblDetail.Album_ID FROM tblDetail INNER JOIN tblDetail AS tblSubtrack ON "
                     "tblDetail.Detail_ID = tblSubtrack.Parent_Detail_ID WHERE tblSubtrack.detail_id = ?"),
      {AID});
  // No row here means that the track has no parent, which gives -1. A parent whose own album is
  // NULL gives 0.
  return parent ? parent->toInt() : -1;
}

int TTavrinDataModule::GetAlbumIDFromFilename(const QString &AFilename, TAdoConnection *AConnection)
{
  TAdoConnection &con = AConnection ? *AConnection : FConnection;
  // The engine is taken from the connection in use and not from Engine(), because a caller's
  // connection need not be of the same kind as the module's.
  const TSQLCondition file =
      sqlpaths::FileIs(schema::EngineOf(con), QStringLiteral("path"), QStringLiteral("filename"), AFilename);
  const std::optional<QVariant> album =
      FirstField(con, QStringLiteral("SELECT album_id FROM tblDetail WHERE ") + file.SQL, file.Values);
  // As in GetAlbumIDForDetailItem, -1 stands for an unknown file and 0 for a known file without an
  // album.
  return album ? album->toInt() : -1;
}

void TTavrinDataModule::GetAlbumNameAndArtistByID(int AAlbumID, QString &AName, QString &AArtist)
{
  auto rs = FConnection.Query(QStringLiteral("SELECT AlbumName, AlbumArtist FROM tblAlbums WHERE album_id=?"), {AAlbumID});
  // An unknown album first gives empty texts, which then become the same placeholder names as
  // empty fields. The outputs are therefore set in each case and keep nothing from the caller.
  AName = rs->Eof() ? QString() : rs->Field(0).toString();
  AArtist = rs->Eof() ? QString() : rs->Field(1).toString();
  if (AName.isEmpty())
    AName = Glo()->EmptyAlbum();
  if (AArtist.isEmpty())
    AArtist = Glo()->EmptyArtist();
}

// ---- Counts and other lookups ----

int TTavrinDataModule::PlayedTracksCount()
{
  return FConnection.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblHistory")).toInt();
}

int TTavrinDataModule::GetNumberOfTracksInDB()
{
  const QVariant count = FConnection.Scalar(QStringLiteral("SELECT COUNT(detail_id) FROM tblDetail"));
  // -1 says that the query gave no value, which keeps it apart from a real count of 0.
  return count.isValid() ? count.toInt() : -1;
}

bool TTavrinDataModule::DBIsEmpty()
{
  return FConnection.Scalar(QStringLiteral("SELECT COUNT(detail_id) FROM tblDetail")).toInt() == 0;
}

bool TTavrinDataModule::IsFavourite(int AID) { return favourites::IsTrackFavourite(FConnection, AID); }

QString TTavrinDataModule::GetFirstArtist(int AID)
{
  // Reads the link table and not the artist field of tblDetail. A track without a link of
  // OrderNumber 1 gives an empty string.
  return FConnection
      .Scalar(QStringLiteral("SELECT artist FROM tblArtist_x_Detail WHERE (Detail_ID = ?) AND (OrderNumber = 1)"), {AID})
      .toString();
}

QString TTavrinDataModule::GetFilenameBySubtrackID(int ASubtrackID, int &ASubtrack)
{
  return GetFilenameBySubtrackID(FConnection, ASubtrackID, ASubtrack);
}

QString TTavrinDataModule::GetFilenameBySubtrackID(TAdoConnection &AConnection, int ASubtrackID, int &ASubtrack)
{
  // The file name comes from the parent's row and only the track number from the subtrack's. The
  // join needs a parent, so the ID of an ordinary track finds nothing.
  auto rs = AConnection.Query(QStringLiteral("SELECT parent.path, parent.filename, sub.current_track FROM tblDetail AS "
                                             "parent INNER JOIN tblDetail AS sub ON parent.detail_id = "
                                             "sub.parent_detail_id WHERE sub.detail_id = ?"),
                              {ASubtrackID});
  if (rs->Eof()) {
    // ASubtrack is set in this case too, so -1 together with an empty name marks an ID that is no
    // subtrack.
    ASubtrack = -1;
    return QString();
  }
  ASubtrack = rs->Field(2).toInt();
  return paths::Join(rs->Field(0).toString(), rs->Field(1).toString());
}

// Unknown IDs are simply left out, and the names come in the order the database returns them. The
// result therefore can't be matched with AIDIntList by position.
void TTavrinDataModule::GetFileListFromIDList(const QList<int> &AIDIntList, QStringList &AFileList, bool AExistCheck)
{
  AFileList.clear();
  for (const QString &piece : sqlids::Pieces(AIDIntList, 15000)) {
    for (auto rs = FConnection.Query(QStringLiteral("SELECT detail_id, path, filename FROM tblDetail WHERE detail_id IN (%1)")
                                         .arg(piece));
         !rs->Eof(); rs->MoveNext()) {
      const QString name = paths::Join(rs->Field(1).toString(), rs->Field(2).toString());
      // With AExistCheck the disk is asked once for each row, which costs time for long lists on
      // slow drives.
      if (!AExistCheck || QFileInfo::exists(name))
        AFileList.append(name);
    }
  }
}

QString TTavrinDataModule::GetMIBBio(int AArtistID)
{
  return FConnection.Scalar(QStringLiteral("SELECT Biography FROM tblArtists WHERE Artist_ID=?"), {AArtistID}).toString();
}

QString TTavrinDataModule::GetMIBArtistPicture(const QString &AArtist, const QString &AFilename, bool AForceFilename)
{
  QByteArray picture;
  {
    TConnectionLease lease = TDatabaseCommandHelper::CreateConnection();
    const QVariant value =
        lease->Scalar(QStringLiteral("SELECT ArtistPicture FROM tblArtists WHERE ArtistName=?"), {AArtist});
    // An unknown artist and an artist without a picture both end here, before any file is touched.
    // With AForceFilename an existing file at AFilename thus stays.
    if (!value.isValid() || value.isNull())
      return QString();
    picture = value.toByteArray();
  }
  // Without AForceFilename the given name is ignored and a new temporary file is returned. With it
  // the picture replaces what AFilename held, and that name comes back.
  if (!AForceFilename)
    return SaveTemporaryPicture(QString(), picture);
  ReplaceFileContent(AFilename, picture);
  return AFilename;
}

QString TTavrinDataModule::GetMIBArtistPicture(const QString &AArtist, QString &ABiography, const QString &AFilePrefix)
{
  auto rs = FConnection.Query(QStringLiteral("SELECT ArtistPicture, Biography FROM tblArtists WHERE ArtistName=?"), {AArtist});
  if (rs->Eof())
    return QString();
  // The biography is handed over before the picture is tested, so it arrives even when the result
  // is empty. For an unknown artist ABiography keeps the value it came in with.
  ABiography = rs->Field(1).toString();
  if (rs->Field(0).isNull())
    return QString();
  return SaveTemporaryPicture(AFilePrefix, rs->Field(0).toByteArray());
}

QString TTavrinDataModule::GetOriginalPictureForFile(const QString &AFilename, TAdoConnection *ACon)
{
  // The lease has to live to the end of the method, as the ID lookup and the query after it share
  // its connection.
  TConnectionLease con = CallerConnection(ACon);
  const int id = GetDetailIDForFile(AFilename, con.Get());
  if (id == -1)
    return QString();
  // Returns the stored path as it is, without testing that the file exists. A track without an
  // album and an album without a path both give an empty string.
  return FirstField(*con,
                    QStringLiteral("SELECT tblAlbums.AlbumPicturePath FROM tblAlbums INNER JOIN tblDetail "
                                   "ON tblAlbums.album_id = tblDetail.album_id WHERE tblDetail.detail_id = ?"),
                    {id})
      .value_or(QVariant())
      .toString();
}

} // namespace tavrin
