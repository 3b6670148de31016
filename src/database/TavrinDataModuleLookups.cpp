// The one-query lookups and small updates of the main data module.
#include "database/TavrinDataModule.h"
#include "foundation/Paths.h"

#include "foundation/IntegerList.h"
#include "foundation/Journal.h"
#include "core/settings/TavrinSession.h"
#include "tags/ToolFileList.h"
#include "core/global/Z9Global.h"
#include "database/DatabaseEnvironment.h"
#include "database/DatabaseSchema.h"
#include "database/SQLHelperManager.h"
#include "database/SQLIdLists.h"
#include "database/SQLLike.h"
#include "platform/fileio/FileReplacer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace tavrin {

namespace {

// `column = ?` ignoring case, for names.
QString NameIs(TAdoConnection &ACon, const char *AColumn)
{
  // The result contains one placeholder, so bound values must follow the order of the NameIs calls
  // in the statement. AColumn goes into the SQL as text and has to be a fixed column name, not
  // input.
  return sqllike::CaseInsensitiveOperand(schema::EngineOf(ACon), QLatin1String(AColumn)) + QStringLiteral(" = ?");
}

// Reads the first row only, even if more match. No row gives an invalid variant, while a NULL in
// the row gives a valid but null one; AlbumWithCDIDExists depends on that difference.
QVariant FirstValue(TAdoConnection &ACon, const QString &ASQL, const QVariantList &AValues = {}, int AField = 0)
{
  auto rs = ACon.Query(ASQL, AValues);
  return rs->Eof() ? QVariant() : rs->Field(AField);
}

int IntOr(const QVariant &AValue, int ADefault)
{
  // A missing row and a stored NULL both give the default. toInt alone would turn either into 0,
  // which a caller could not tell from a stored 0.
  return AValue.isValid() && !AValue.isNull() ? AValue.toInt() : ADefault;
}

// Gives one line per row, with white space cut from the end only. Rock followed by two empty
// values gives just Rock, while an empty value in front of it stays as an empty line.
QString LinesOfColumn(TAdoConnection &ACon, const QString &ASQL, const QVariantList &AValues)
{
  QStringList lines;
  for (auto rs = ACon.Query(ASQL, AValues); !rs->Eof(); rs->MoveNext())
    lines << rs->Field(0).toString();
  QString text = lines.join(QLatin1Char('\n'));
  while (!text.isEmpty() && text.back().isSpace())
    text.chop(1);
  return text;
}

// Appends only; emptying the list is up to the caller. The id must be the first column of ASQL,
// since the others are not read.
void AddIds(TAdoConnection &ACon, TIntegerList &AList, const QString &ASQL, const QVariantList &AValues)
{
  for (auto rs = ACon.Query(ASQL, AValues); !rs->Eof(); rs->MoveNext())
    AList.Add(rs->Field(0).toInt());
}

// Starts with a space because callers put it straight behind their column list, and takes the
// album id as its one value. Sorting by disc before track puts track 1 of disc 2 after the last
// track of disc 1, and the file name settles equal numbers.
const char *const kAlbumTracksInOrder =
    " FROM tblDetail WHERE album_id=? ORDER BY tblDetail.album, tblDetail.current_cd, tblDetail.current_track, "
    "tblDetail.filename";
// Goes through the link table, so a track is found under each artist linked to it and not just by
// the artist text in its own row.
const char *const kArtistTracks =
    " FROM tblDetail INNER JOIN tblArtist_x_Detail ON tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID "
    "WHERE (tblArtist_x_Detail.Artist_ID=?);";

} // namespace

// The two halves are compared for equality with the path and filename columns, so they have to be
// cut exactly as when the row was stored. Any other way of splitting, such as dropping the final
// separator, would make the lookups by file miss.
void TTavrinDataModule::SplitFilename(const QString &AFilename, QString &APath, QString &AName)
{
  APath = paths::FolderOf(AFilename);
  AName = paths::NameOf(AFilename);
}

QString TTavrinDataModule::JoinFilename(const QString &APath, const QString &AName)
{
  return paths::Join(APath, AName);
}

// Chooses the connection for nearly all methods here. A given one is borrowed, which keeps the
// work inside any transaction the caller has open on it. Otherwise the main thread borrows
// FConnection, and other threads get a connection of their own, so that FConnection is not used
// from two threads at once.
TConnectionLease TTavrinDataModule::CallerConnection(TAdoConnection *AGiven)
{
  if (AGiven)
    return TConnectionLease::Borrow(AGiven);
  const QCoreApplication *app = QCoreApplication::instance();
  // Without an application object there is no thread to compare with, and the caller counts as the
  // main thread.
  const bool mainThread = !app || QThread::currentThread() == app->thread();
  // A closed main connection is still lent if its parameters name a file or a host. With neither,
  // it has nothing to connect to, and the session's parameters are used instead.
  if (mainThread && (FConnection.Connected() || !FConnection.Params().File.isEmpty() ||
                     !FConnection.Params().Host.isEmpty()))
    return TConnectionLease::Borrow(&FConnection);
  return TDatabaseCommandHelper::CreateConnection(DbSession().ConnectionParams(), true);
}

// Gives -1 for a file that is not in the library. Unlike the lookups by name, this one leaves case
// handling to the database's own comparison.
int TTavrinDataModule::GetDetailIDForFile(const QString &AFilename, TAdoConnection *ACon)
{
  QString path, name;
  SplitFilename(AFilename, path, name);
  TConnectionLease con = CallerConnection(ACon);
  return IntOr(FirstValue(*con, QStringLiteral("SELECT detail_id FROM tblDetail WHERE path=? AND filename=?"),
                          {path, name}),
               -1);
}

// A database that cannot be read, for instance because tblVersion is missing, gives an empty
// string here and not an error.
QString TTavrinDataModule::GetDatabaseVersion(TAdoConnection *AConnection)
{
  try {
    TConnectionLease con = CallerConnection(AConnection);
    return FirstValue(*con, QStringLiteral("SELECT version FROM tblVersion")).toString();
  } catch (const Exception &) {
    return QString();
  }
}

// Both names have to match, ignoring case, because different artists can have albums of the same
// title. The result is -1 without a match.
int TTavrinDataModule::GetAlbumIDFromAlbumAndArtist(const QString &AAlbum, const QString &AArtist,
                                                    TAdoConnection *ACon)
{
  TConnectionLease con = CallerConnection(ACon);
  return IntOr(FirstValue(*con,
                          QStringLiteral("SELECT album_id FROM tblAlbums WHERE %1 AND %2")
                              .arg(NameIs(*con, "AlbumName"), NameIs(*con, "AlbumArtist")),
                          {AAlbum, AArtist}),
               -1);
}

// Styles and categories share one table, and a style points to its category through
// genre_style_parent_id. For a style Bebop under Jazz, the result is Bebop's id and the out
// parameters receive the id and name of Jazz. The inner join skips rows without a parent, so the
// name of a category itself is not found and gives -1.
int TTavrinDataModule::GetStyleIDByStyleName(const QString &AStyleName, QString &ACategoryName, int &ACategoryID,
                                             TAdoConnection *ACon)
{
  TConnectionLease con = CallerConnection(ACon);
  auto rs = con->Query(QStringLiteral("SELECT tblGenreCategories.genre_style_id, tblGenreCategories.genre_style_name, "
                                      "tblGenreStyles.genre_style_id FROM tblGenreStyles INNER JOIN tblGenreStyles AS "
                                      "tblGenreCategories ON tblGenreStyles.genre_style_parent_id = "
                                      "tblGenreCategories.genre_style_id WHERE %1")
                           .arg(NameIs(*con, "tblGenreStyles.genre_style_name")),
                       {AStyleName});
  if (rs->Eof()) {
    ACategoryID = -1;
    ACategoryName.clear();
    return -1;
  }
  ACategoryID = rs->Field(0).toInt();
  ACategoryName = rs->Field(1).toString();
  return rs->Field(2).toInt();
}

// The single-value lookups by a track's or an album's id.
#define TAVRIN_TEXT_BY_ID(Method, Sql)                                                                          \
  QString TTavrinDataModule::Method(int AID, TAdoConnection *ACon)                                              \
  {                                                                                                            \
    TConnectionLease con = CallerConnection(ACon);                                                              \
    return FirstValue(*con, QStringLiteral(Sql), {AID}).toString();                                            \
  }
// Sql must be a string literal, since QStringLiteral cannot take a variable, and needs exactly one
// placeholder for AID. Default covers both a missing row and a NULL.
#define TAVRIN_INT_BY_ID(Method, Sql, Default)                                                                  \
  int TTavrinDataModule::Method(int AID, TAdoConnection *ACon)                                                  \
  {                                                                                                            \
    TConnectionLease con = CallerConnection(ACon);                                                              \
    return IntOr(FirstValue(*con, QStringLiteral(Sql), {AID}), Default);                                       \
  }

// Each line expands to a complete method definition whose name and parameters must agree with the
// class declaration. A text lookup gives an empty string for a missing row or a NULL, a number
// lookup -1. Where several rows match, as for an album spread over several folders, the first one
// is used.
TAVRIN_TEXT_BY_ID(GetArtistByDetailID, "SELECT artist, detail_id FROM tblDetail WHERE detail_id = ?")
TAVRIN_TEXT_BY_ID(GetAlbumByDetailID, "SELECT album FROM tblDetail WHERE detail_id = ?")
TAVRIN_TEXT_BY_ID(GetTitleByDetailID, "SELECT title FROM tblDetail WHERE detail_id = ?")
TAVRIN_TEXT_BY_ID(GetGenreForDetailItem, "SELECT genre FROM tblDetail WHERE detail_id = ?")
TAVRIN_TEXT_BY_ID(GetPublisherForDetailItem, "SELECT publisher FROM tblDetail WHERE detail_id = ?")
TAVRIN_INT_BY_ID(GetReleaseYearForDetailItem, "SELECT relyear FROM tblDetail WHERE detail_id = ?", -1)
TAVRIN_INT_BY_ID(GetRecordingYearForDetailItem, "SELECT recyear FROM tblDetail WHERE detail_id = ?", -1)
TAVRIN_TEXT_BY_ID(GetPublisherForAlbum, "SELECT AlbumLabel FROM tblAlbums WHERE Album_ID = ?")
TAVRIN_INT_BY_ID(GetReleaseYearForAlbum, "SELECT ReleaseYear FROM tblAlbums WHERE Album_ID = ?", -1)
TAVRIN_TEXT_BY_ID(GetAlbumReview, "SELECT AlbumReview FROM tblAlbumReview WHERE Album_id=?")
TAVRIN_TEXT_BY_ID(GetPathForAlbum, "SELECT DISTINCT tblDetail.path FROM tblAlbums INNER JOIN tblDetail ON "
                                   "tblAlbums.Album_ID = tblDetail.Album_ID WHERE (tblAlbums.Album_ID=?)")
TAVRIN_TEXT_BY_ID(GetAlbumPicturePathByID, "SELECT AlbumPicturePath FROM tblAlbums WHERE album_id=?")
TAVRIN_TEXT_BY_ID(GetAlbumPicturePathByDetailID,
                  "SELECT tblAlbums.AlbumPicturePath FROM tblAlbums INNER JOIN tblDetail ON tblAlbums.Album_ID = "
                  "tblDetail.Album_ID WHERE tblDetail.Detail_ID=?")
TAVRIN_INT_BY_ID(GetArtistIDForDetailItem, "SELECT artist_id FROM tblArtist_x_Detail WHERE detail_id = ?", -1)
TAVRIN_TEXT_BY_ID(GetArtistFromArtistID, "SELECT ArtistName FROM tblArtists WHERE artist_id=?")
TAVRIN_TEXT_BY_ID(GetArtistPictureFileName,
                  "SELECT tblArtists.ArtistPicturePath FROM tblArtists WHERE Artist_ID = ?")

#undef TAVRIN_TEXT_BY_ID
#undef TAVRIN_INT_BY_ID

QString TTavrinDataModule::GetLengthFromTrack(int ADetailID, TAdoConnection *ACon)
{
  TConnectionLease con = CallerConnection(ACon);
  const QVariant v = FirstValue(*con, QStringLiteral("SELECT songlength FROM tblDetail WHERE detail_id = ?"), {ADetailID});
  // A missing track and a NULL length both give the text 0, so the caller always gets a number it
  // can parse.
  return v.isValid() && !v.isNull() ? QString::number(v.toLongLong()) : QStringLiteral("0");
}

quint32 TTavrinDataModule::GetTimestampForItem(int AID, TAdoConnection *ACon)
{
  TConnectionLease con = CallerConnection(ACon);
  // Read as 64 bits before narrowing, because a timestamp above 2147483647 fits quint32 but not
  // int. A missing row or a NULL gives 0.
  return quint32(FirstValue(*con, QStringLiteral("SELECT file_timestamp FROM tblDetail WHERE detail_id=?"), {AID})
                     .toLongLong());
}

// The inner join needs an album, so a file without one gives an empty string, like a file that is
// not in the library.
QString TTavrinDataModule::GetAlbumPicturePathByFilename(const QString &AFilename, TAdoConnection *ACon)
{
  QString path, name;
  SplitFilename(AFilename, path, name);
  TConnectionLease con = CallerConnection(ACon);
  return FirstValue(*con,
                    QStringLiteral("SELECT tblAlbums.AlbumPicturePath FROM tblAlbums INNER JOIN tblDetail ON "
                                   "tblAlbums.Album_ID = tblDetail.Album_ID WHERE tblDetail.Path=? AND "
                                   "tblDetail.Filename=?"),
                    {path, name})
      .toString();
}

// Reads the artist of the album, which can differ from the artist of the track, as on a
// compilation.
QString TTavrinDataModule::GetAlbumArtistByFilename(const QString &AFilename, TAdoConnection *ACon)
{
  QString path, name;
  SplitFilename(AFilename, path, name);
  TConnectionLease con = CallerConnection(ACon);
  return FirstValue(*con,
                    QStringLiteral("SELECT tblAlbums.AlbumArtist FROM tblAlbums INNER JOIN tblDetail ON "
                                   "tblAlbums.Album_ID = tblDetail.Album_ID WHERE (tblDetail.path=?) AND "
                                   "(tblDetail.filename=?);"),
                    {path, name})
      .toString();
}

bool TTavrinDataModule::AlbumWithCDIDExists(const QString &ACDID, TAdoConnection *ACon)
{
  // Without this test an empty id would match albums whose CDID is stored as an empty string.
  if (ACDID.isEmpty())
    return false;
  try {
    TConnectionLease con = CallerConnection(ACon);
    // Only the presence of a row counts; the album id itself is not looked at. An error while
    // reading also gives false.
    return FirstValue(*con, QStringLiteral("SELECT Album_ID FROM tblAlbums WHERE CDID = ?"), {ACDID}).isValid();
  } catch (const Exception &) {
    return false;
  }
}

// A subtrack is a tblDetail row of its own that names its parent in parent_detail_id. ATrack is
// compared with current_track, so it is the number stored with the track and not a position in a
// list.
int TTavrinDataModule::GetSubtrackID(int AParentID, int ATrack, TAdoConnection *ADataSet)
{
  TConnectionLease con = CallerConnection(ADataSet);
  return IntOr(FirstValue(*con,
                          QStringLiteral("SELECT detail_id FROM tblDetail WHERE parent_detail_id = ? AND "
                                         "current_track = ?"),
                          {AParentID, ATrack}),
               -1);
}

// Gives -1 for a name that tblGenres does not hold, whatever its case.
int TTavrinDataModule::GetGenreIDByName(const QString &AGenre, TAdoConnection *ACon)
{
  TConnectionLease con = CallerConnection(ACon);
  return IntOr(FirstValue(*con, QStringLiteral("SELECT genre_id FROM tblGenres WHERE %1").arg(NameIs(*con, "GenreName")),
                          {AGenre}),
               -1);
}

// AGenreCategory is a name and the result is its id. The test for a NULL parent limits the search
// to categories, so a style of the same name is not returned by mistake.
int TTavrinDataModule::GetGenreCategoryByID(const QString &AGenreCategory, TAdoConnection *ACon)
{
  TConnectionLease con = CallerConnection(ACon);
  return IntOr(FirstValue(*con,
                          QStringLiteral("SELECT tblGenreStyles.genre_style_id FROM tblGenreStyles WHERE %1 AND "
                                         "tblGenreStyles.genre_style_parent_id Is Null")
                              .arg(NameIs(*con, "tblGenreStyles.genre_style_name")),
                          {AGenreCategory}),
               -1);
}

// The category takes part in the search because two categories may each have a style of the same
// name. ACategory is bound first, matching the order of the two conditions.
int TTavrinDataModule::GetStyleIDByStyleAndCategory(const QString &ACategory, const QString &AStyle,
                                                    TAdoConnection *ACon)
{
  TConnectionLease con = CallerConnection(ACon);
  return IntOr(FirstValue(*con,
                          QStringLiteral("SELECT tblGenreStyles.genre_style_id FROM tblGenreStyles AS tblGenreCategory "
                                         "INNER JOIN tblGenreStyles ON tblGenreCategory.genre_style_id = "
                                         "tblGenreStyles.genre_style_parent_id WHERE %1 AND %2")
                              .arg(NameIs(*con, "tblGenreCategory.genre_style_name"),
                                   NameIs(*con, "tblGenreStyles.genre_style_name")),
                          {ACategory, AStyle}),
               -1);
}

// Follows the genre to its style and the style to its category, and accepts the genre only if that
// category has the given name. The values are bound with the category first, although the
// parameters start with the genre.
int TTavrinDataModule::GetStyleIDByGenreAndCategory(const QString &AGenreName, const QString &ACategoryName,
                                                    int &ACategoryID, TAdoConnection *ACon)
{
  TConnectionLease con = CallerConnection(ACon);
  auto rs = con->Query(QStringLiteral("SELECT tblGenreCategories.genre_style_id, tblGenreStyles.genre_style_id FROM "
                                      "(tblGenreStyles INNER JOIN tblGenres ON tblGenreStyles.genre_style_id = "
                                      "tblGenres.genre_style_id) INNER JOIN tblGenreStyles AS tblGenreCategories ON "
                                      "tblGenreStyles.genre_style_parent_id = tblGenreCategories.genre_style_id "
                                      "WHERE %1 AND %2")
                           .arg(NameIs(*con, "tblGenreCategories.genre_style_name"), NameIs(*con, "tblGenres.GenreName")),
                       {ACategoryName, AGenreName});
  // Both ids come from the same row, so they are either both found or both -1.
  ACategoryID = rs->Eof() ? -1 : rs->Field(0).toInt();
  return rs->Eof() ? -1 : rs->Field(1).toInt();
}

// Checks the complete chain of category, style and genre. A genre that exists but hangs under
// another style or category gives -1.
int TTavrinDataModule::GetGenreIDByGenreStyleCategory(const QString &ACategory, const QString &AStyle,
                                                      const QString &AGenre, TAdoConnection *ACon)
{
  TConnectionLease con = CallerConnection(ACon);
  return IntOr(FirstValue(*con,
                          QStringLiteral("SELECT tblGenres.Genre_ID FROM (tblGenreStyles INNER JOIN tblGenres ON "
                                         "tblGenreStyles.genre_style_id = tblGenres.genre_style_id) INNER JOIN "
                                         "tblGenreStyles AS tblGenreCategories ON tblGenreStyles.genre_style_parent_id "
                                         "= tblGenreCategories.genre_style_id WHERE %1 AND %2 AND %3")
                              .arg(NameIs(*con, "tblGenreCategories.genre_style_name"),
                                   NameIs(*con, "tblGenreStyles.genre_style_name"), NameIs(*con, "tblGenres.GenreName")),
                          {ACategory, AStyle, AGenre}),
               -1);
}

// Returns the style and hands back the genre's own id through AGenreID. No category is joined, so
// a style without a parent is found as well. A genre without a style gives -1 for both, even
// though the genre itself exists.
int TTavrinDataModule::GetGenreStyleIDByGenre(const QString &AGenre, int &AGenreID, TAdoConnection *ACon)
{
  TConnectionLease con = CallerConnection(ACon);
  auto rs = con->Query(QStringLiteral("SELECT tblGenreStyles.genre_style_id, tblGenres.Genre_ID FROM tblGenreStyles "
                                      "INNER JOIN tblGenres ON tblGenreStyles.genre_style_id = tblGenres.genre_style_id "
                                      "WHERE %1")
                           .arg(NameIs(*con, "tblGenres.GenreName")),
                       {AGenre});
  AGenreID = rs->Eof() ? -1 : rs->Field(1).toInt();
  return rs->Eof() ? -1 : rs->Field(0).toInt();
}

// AStyle is overwritten in any case and ends up empty when the genre is unknown or has no style.
void TTavrinDataModule::GetGenreStyleByGenre(const QString &AGenre, QString &AStyle, TAdoConnection *ACon)
{
  TConnectionLease con = CallerConnection(ACon);
  AStyle = FirstValue(*con,
                      QStringLiteral("SELECT tblGenreStyles.genre_style_name FROM tblGenreStyles INNER JOIN tblGenres "
                                     "ON tblGenreStyles.genre_style_id = tblGenres.genre_style_id WHERE %1")
                          .arg(NameIs(*con, "tblGenres.GenreName")),
                      {AGenre})
               .toString();
}

// Needs a style with a parent. If the style has none, both texts are empty here, while
// GetGenreStyleByGenre still gives the style.
void TTavrinDataModule::GetGenreCategoryAndStyleByGenre(const QString &AGenre, QString &ACategory, QString &AStyle,
                                                        TAdoConnection *ACon)
{
  TConnectionLease con = CallerConnection(ACon);
  auto rs = con->Query(QStringLiteral("SELECT tblGenreCategories.genre_style_name, tblGenreStyles.genre_style_name FROM "
                                      "tblGenreStyles AS tblGenreCategories INNER JOIN (tblGenreStyles INNER JOIN "
                                      "tblGenres ON tblGenreStyles.genre_style_id = tblGenres.genre_style_id) ON "
                                      "tblGenreCategories.genre_style_id = tblGenreStyles.genre_style_parent_id WHERE %1")
                           .arg(NameIs(*con, "tblGenres.GenreName")),
                       {AGenre});
  ACategory = rs->Eof() ? QString() : rs->Field(0).toString();
  AStyle = rs->Eof() ? QString() : rs->Field(1).toString();
}

// With AClearList false the ids are added to what the list holds, so the tracks of several albums
// can be collected by repeated calls, each album in its own order.
void TTavrinDataModule::GetAlbumDetailIDList(TIntegerList &AList, int AAlbumID, TAdoConnection *ADataSet,
                                             bool AClearList)
{
  if (AClearList)
    AList.Clear();
  TConnectionLease con = CallerConnection(ADataSet);
  AddIds(*con, AList, QStringLiteral("SELECT detail_id") + QLatin1String(kAlbumTracksInOrder), {AAlbumID});
}

// Adds to both lists and clears neither. Entry 5 of one belongs to entry 5 of the other only if
// both had the same length before the call.
void TTavrinDataModule::GetAlbumDetailIDAndFilenameList(TIntegerList &AIDList, QStringList &AFileList, int AAlbumID,
                                                        TAdoConnection *ACon)
{
  TConnectionLease con = CallerConnection(ACon);
  for (auto rs = con->Query(QStringLiteral("SELECT path, filename, detail_id") + QLatin1String(kAlbumTracksInOrder),
                            {AAlbumID});
       !rs->Eof(); rs->MoveNext()) {
    AFileList << JoinFilename(rs->Field(0).toString(), rs->Field(1).toString());
    AIDList.Add(rs->Field(2).toInt());
  }
}

// Gives one full file name per line in no fixed order, and an empty string for an album without
// tracks.
QString TTavrinDataModule::GetAllFilesInAlbum(int AAlbumID, TAdoConnection *ACon)
{
  TConnectionLease con = CallerConnection(ACon);
  QStringList files;
  for (auto rs = con->Query(QStringLiteral("SELECT path, filename FROM tblDetail WHERE album_id = ?"), {AAlbumID});
       !rs->Eof(); rs->MoveNext())
    files << JoinFilename(rs->Field(0).toString(), rs->Field(1).toString());
  QString text = files.join(QLatin1Char('\n'));
  while (!text.isEmpty() && text.back().isSpace())
    text.chop(1);
  return text;
}

// Hands over the database id with each file, so code that works on the list can reach the track's
// row without another search.
void TTavrinDataModule::GetAllFilesInAlbum(int AAlbumID, TToolFileList &AResult, bool AClearList, TAdoConnection *ACon)
{
  if (AClearList)
    AResult.ClearList();
  TConnectionLease con = CallerConnection(ACon);
  for (auto rs = con->Query(QStringLiteral("SELECT detail_id, path, filename FROM tblDetail WHERE album_id = ?"),
                            {AAlbumID});
       !rs->Eof(); rs->MoveNext())
    AResult.AddFile(JoinFilename(rs->Field(1).toString(), rs->Field(2).toString()), rs->Field(0).toInt(), true);
}

// Empties the list first, unlike GetAlbumDetailIDList with AClearList false, and gives the ids in
// no fixed order. AddIds reads the first column, so detail_id has to stay in front.
void TTavrinDataModule::GetAllFilesInAlbum(int AAlbumID, TIntegerList &AResult, TAdoConnection *ACon)
{
  AResult.Clear();
  TConnectionLease con = CallerConnection(ACon);
  AddIds(*con, AResult, QStringLiteral("SELECT detail_id, path, filename FROM tblDetail WHERE album_id = ?"), {AAlbumID});
}

// A comma follows every id, the last one too: tracks 3 and 8 give 3,8, with the comma at the end.
// GetDetailIDsForAlbumIDs joins without that final comma, so the two results are not
// interchangeable.
QString TTavrinDataModule::GetDetailIDForAlbum(int AAlbumID, TAdoConnection *ACon)
{
  TConnectionLease con = CallerConnection(ACon);
  QString ids;
  for (auto rs = con->Query(QStringLiteral("SELECT detail_id FROM tblDetail WHERE album_id = ?"), {AAlbumID});
       !rs->Eof(); rs->MoveNext())
    ids += QString::number(rs->Field(0).toLongLong()) + QLatin1Char(',');
  return ids;
}

// Takes and returns lists of ids as text. An album without tracks adds nothing, so the result can
// hold fewer ids than there are albums, or be empty.
QString TTavrinDataModule::GetDetailIDsForAlbumIDs(const QString &AAlbumList, TAdoConnection *ACon)
{
  TConnectionLease con = CallerConnection(ACon);
  QStringList ids;
  // One query per batch keeps each IN list limited. The batch becomes part of the SQL text and is
  // not bound, so AAlbumList must consist of numeric ids.
  for (const QString &batch : sqlids::Batches(AAlbumList))
    for (auto rs = con->Query(QStringLiteral("SELECT detail_id FROM tblDetail WHERE album_id IN (%1)").arg(batch));
         !rs->Eof(); rs->MoveNext())
      ids << QString::number(rs->Field(0).toLongLong());
  return ids.join(QLatin1Char(','));
}

// The query has no ORDER BY, so callers must not rely on the order of the ids. The list is emptied
// even if the artist has no tracks.
void TTavrinDataModule::GetArtistDetailIDList(TIntegerList &AList, int AArtistID, TAdoConnection *ADataSet)
{
  AList.Clear();
  TConnectionLease con = CallerConnection(ADataSet);
  AddIds(*con, AList, QStringLiteral("SELECT tblDetail.Detail_ID") + QLatin1String(kArtistTracks), {AArtistID});
}

// Uses the same query tail as GetArtistDetailIDList, so both lists cover the same tracks.
void TTavrinDataModule::GetArtistDetailToolFileList(TToolFileList &AList, int AArtistID, TAdoConnection *ADataSet)
{
  AList.ClearList();
  TConnectionLease con = CallerConnection(ADataSet);
  for (auto rs = con->Query(QStringLiteral("SELECT tblDetail.Detail_ID, tblDetail.Path, tblDetail.Filename") +
                                QLatin1String(kArtistTracks),
                            {AArtistID});
       !rs->Eof(); rs->MoveNext())
    AList.AddFile(JoinFilename(rs->Field(1).toString(), rs->Field(2).toString()), rs->Field(0).toInt(), true);
}

// ASQL has to deliver the track id as its first column, and AValues has to match its placeholders
// in number and order. The list is cleared before the query, so it is empty if the query fails.
void TTavrinDataModule::GetDetailIDList(TIntegerList &AList, const QString &ASQL, const QVariantList &AValues,
                                        TAdoConnection *ADataSet)
{
  AList.Clear();
  TConnectionLease con = CallerConnection(ADataSet);
  AddIds(*con, AList, ASQL, AValues);
}

// Each genre appears once, sorted, on a line of its own: tracks with Rock, Jazz and Rock give Jazz
// and then Rock.
QString TTavrinDataModule::GetGenresForAlbum(int AAlbumID, TAdoConnection *ACon)
{
  TConnectionLease con = CallerConnection(ACon);
  return LinesOfColumn(*con,
                       QStringLiteral("SELECT DISTINCT tblDetail.genre FROM tblDetail INNER JOIN tblAlbums ON "
                                      "tblAlbums.album_id = tblDetail.album_id WHERE tblAlbums.album_id=? ORDER BY "
                                      "tblDetail.genre"),
                       {AAlbumID});
}

// Adds the names behind what AList already holds, so entries put in beforehand stay at the top.
void TTavrinDataModule::GetGenresFromTblGenre(QStringList &AList, TAdoConnection *ACon)
{
  TConnectionLease con = CallerConnection(ACon);
  for (auto rs = con->Query(QStringLiteral("SELECT GenreName FROM tblGenres ORDER BY GenreName")); !rs->Eof();
       rs->MoveNext())
    AList << rs->Field(0).toString();
}

// Changes the link in the track's row only; the item totals kept in tblAlbums are not adjusted
// here.
void TTavrinDataModule::ChangeAlbumIDInDetail(int ADetailID, int AAlbumID, TAdoConnection *ACon)
{
  TConnectionLease con = CallerConnection(ACon);
  con->Execute(QStringLiteral("UPDATE tblDetail SET album_id=? WHERE detail_id=?"), {AAlbumID, ADetailID});
}

// The style reaches every track of the genre through this one row, since the genre lookups above
// join tblGenres to its style by this id.
void TTavrinDataModule::ChangeStyleForGenre(int ANewStyleID, int AGenreID, TAdoConnection *ACon)
{
  TConnectionLease con = CallerConnection(ACon);
  con->Execute(QStringLiteral("UPDATE tblGenres SET genre_style_id = ? WHERE genre_id = ?"), {ANewStyleID, AGenreID});
}

// ANewCategoryID should be the id of a row without a parent. The lookups go up one level only, and
// GetGenreCategoryByID does not accept a row that has a parent itself.
void TTavrinDataModule::ChangeCategoryForStyle(int ANewCategoryID, int AStyleID, TAdoConnection *ACon)
{
  TConnectionLease con = CallerConnection(ACon);
  con->Execute(QStringLiteral("UPDATE tblGenreStyles SET genre_style_parent_id = ? WHERE genre_style_id = ?"),
               {ANewCategoryID, AStyleID});
}

void TTavrinDataModule::UpdatePublisherForFileByID(int ADetailID, const QString &APublisher, TAdoConnection *ACon)
{
  TConnectionLease con = CallerConnection(ACon);
  con->Execute(QStringLiteral("UPDATE tblDetail SET publisher=? WHERE detail_id=?"), {APublisher, ADetailID});
}

// Covers the files that cannot be opened now, so the publisher is changed in the database alone.
// In offline mode this applies to the whole list; otherwise only to entries marked as not
// existing.
void TTavrinDataModule::UpdatePublisherForUnavailableFiles(const TToolFileList &AFileList, const QString &APublisher,
                                                           TAdoConnection *ACon)
{
  const bool offline = DbSession().OfflineMode();
  for (int i = 0; i < AFileList.Count(); ++i)
    if (offline || !AFileList.GetExists(i))
      UpdatePublisherForFileByID(AFileList.GetDatabaseID(i), APublisher, ACon);
}

// The statements run one after another without a transaction of their own. If one fails, the
// exception ends the loop, and the earlier deletions stay unless the caller holds a transaction.
void TTavrinDataModule::HousekeepMIBTables(TAdoConnection *ACon)
{
  TConnectionLease con = CallerConnection(ACon);
  const TDatabaseType engine = schema::EngineOf(*con);
  // The texts of the housekeeping statements depend on the engine. An empty one is skipped, while
  // the deletions of rows with a NULL name are the same everywhere.
  for (const QString &sql :
       {TSQLHelperManager::GetDBQHousekeepMibArtist(engine), QStringLiteral("DELETE FROM tblArtists WHERE ArtistName IS NULL;"),
        TSQLHelperManager::GetDBQHousekeepMibGenre(engine), QStringLiteral("DELETE FROM tblGenres WHERE GenreName IS NULL;"),
        TSQLHelperManager::GetDBQHousekeepMibPublisher(engine), QStringLiteral("DELETE FROM tblLabels WHERE LabelName IS NULL;"),
        TSQLHelperManager::GetDBQHousekeepMibCountry(engine)})
    if (!sql.isEmpty())
      con->Execute(sql);
}

// Deletes first and then inserts, so a track ends up with one lyrics row at most. Both statements
// run on ACon without a transaction of their own; a caller that must not lose the old text when
// the insert fails has to hold one.
void TTavrinDataModule::ReplaceLyrics(TAdoConnection &ACon, int ADetailID, const QString &ALyrics,
                                      const std::function<void(const QString &)> &AStep)
{
  // AStep may be empty, and calling an empty std::function throws, so each step goes through this
  // check.
  const auto step = [&](const QString &AName) {
    if (AStep)
      AStep(AName);
  };
  ACon.Execute(QStringLiteral("DELETE FROM tblLyrics WHERE detail_id=?"), {ADetailID});
  step(QStringLiteral("C3"));
  // Text made of white space only counts as no lyrics: the old row is gone and no new one is
  // written.
  const QString lyrics = ALyrics.trimmed();
  if (!lyrics.isEmpty()) {
    step(QStringLiteral("Has lyrics"));
    ACon.Execute(QStringLiteral("INSERT INTO tblLyrics(detail_id, lyrics) VALUES (?, ?)"), {ADetailID, lyrics});
    step(QStringLiteral("C4"));
  } else {
    step(QStringLiteral("No new lyrics"));
  }
}

// Wraps ReplaceLyrics with a connection and a step-by-step trace. With lyrics given, the trace
// reads UpdateLyrics, C1, C2, C3, Has lyrics, C4, C5, C6; without them, No new lyrics stands in
// place of Has lyrics and C4.
void TTavrinDataModule::UpdateLyrics(TAdoConnection *ACon, int ADetailID, const QString &ALyrics, bool AOverwrite)
{
  Q_UNUSED(AOverwrite);
  QStringList trace{QStringLiteral("UpdateLyrics")};
  // Glo is tested as well because the log folder comes from it; without it the steps are collected
  // but not written.
  const bool detailed = DbSession().DetailedLogging() && Glo();
  const auto step = [&](const QString &AStep) {
    trace << AStep;
    if (!detailed)
      return;
    try {
      // The file is written again at each step with all steps so far. If the update stops halfway,
      // the last line shows how far it got, and a new run replaces the trace of the one before.
      ReplaceFileContent(QDir(Glo()->GetLogsFolder()).filePath(QStringLiteral("updatelyrics-log.txt")),
                         trace.join(QLatin1Char('\n')).toUtf8() + '\n', {std::nullopt, true, false});
    } catch (const Exception &) {
      // A trace that cannot be written never stops the lyrics.
    }
  };
  TConnectionLease con = CallerConnection(ACon);
  step(QStringLiteral("C1"));
  step(QStringLiteral("C2"));
  ReplaceLyrics(*con, ADetailID, ALyrics, step);
  step(QStringLiteral("C5"));
  // Given back by hand and not at the end of the scope, so that C6 is reached only once the
  // connection has been released.
  con.Release();
  step(QStringLiteral("C6"));
}

} // namespace tavrin
