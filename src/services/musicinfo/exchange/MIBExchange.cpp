// The music information moved between collections: the export of the database in use into a "#mibdata"
// document with its pictures, and its import through the find-or-add row writers.

#include "services/dbadmin/import/DatabaseManagementDataModule.h"

#include "database/DatabaseSchema.h"
#include "database/MySQLNullValues.h"
#include "database/PlayHistory.h"
#include "database/SQLLike.h"
#include "foundation/Errors.h"
#include "libraryupdate/DetailColumns.h"
#include "libraryupdate/ManagementDataModule.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRow.h"
#include "platform/fileio/FileReplacer.h"
#include "services/dbadmin/import/RowInsert.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QSet>

#include <iterator>
#include <optional>
#include <set>
#include <tuple>

namespace tavrin {

namespace {

// How many imported items go into one transaction.
constexpr int kMIBItemsPerCommit = 2000;

// The picture folders lie beside the document, and a relative document name is resolved against
// the current folder. Export and import both work out the place this way, so the folders have to
// be moved along with the document. For "C:/out/info.xml" and a folder name "art" the result is
// "C:/out/art".
QString MIBPictureFolder(const QString &ADocument, const char *AFolder)
{
  return QFileInfo(ADocument).absoluteDir().filePath(QString::fromLatin1(AFolder));
}

// A stored picture written as "<id>.jpg" into its folder. A copy of a blob the database keeps, written without
// a sync of its own: a new name is created exclusively and written, one that is there is replaced whole.
void MIBSavePicture(const QString &AFolder, int AId, const QByteArray &ABytes)
{
  const QString path = AFolder + QStringLiteral("/%1.jpg").arg(AId);
  QFile fresh(path);
  // NewOnly makes the open fail when the file exists, and it fails as well while the folder is
  // missing. Both cases go on to the replacer below, which is told to create the folder; so the
  // first picture of an export into a new place takes the longer way and later ones take this one.
  if (fresh.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    // The flush is part of the test because QFile buffers: a full disk may show only when the
    // bytes leave the buffer.
    if (fresh.write(ABytes) != ABytes.size() || !fresh.flush())
      throw EFileError(QStringLiteral("The picture \"%1\" could not be written: %2").arg(path, fresh.errorString()));
    return;
  }
  TFileReplaceOptions options;
  options.CreateFolder = true;
  options.Sync = false;
  TFileReplacer file(path, options);
  file.Write(ABytes);
  file.Commit();
}

QString MIBText(const TAdoRow &ARow, int AIndex) { return ARow.Value(AIndex).toString(); }
// The caller picks the value for null: -1 for numbers where 0 must stay distinct, but 1 for
// IsArtist, so that a null there reads as yes.
int MIBIntOr(const TAdoRow &ARow, int AIndex, int ANull)
{
  const QVariant v = ARow.Value(AIndex);
  return v.isNull() ? ANull : v.toInt();
}
// Gives a date column as a day number, with 0 for null; MIBValueDay turns that 0 back into a null
// on import. A value that cannot be read as a date is taken as a number.
double MIBDays(const TAdoRow &ARow, int AIndex)
{
  const QVariant v = ARow.Value(AIndex);
  if (v.isNull())
    return 0;
  const QDateTime when = v.toDateTime();
  return when.isValid() ? playhistory::DayNumber(when) : v.toDouble();
}

// The progress rule of the long sections: a report every 64 rows.
class TMIBSectionProgress
{
public:
  TMIBSectionProgress(const TManualProgressUpdateEvent &AEvent, QString AText, int ACount)
      : FEvent(AEvent), FText(std::move(AText)), FCount(ACount)
  {
  }
  void Row()
  {
    if (FCounter % 64 == 0 && FEvent)
      FEvent(FText.arg(FCounter + 1).arg(FCount), FCounter + 1, FCount);
    ++FCounter;
  }

private:
  // Held by reference, so the callback must outlive this object. ExportMIBData passes
  // ProgressEvent, which lasts longer than its local progress objects.
  const TManualProgressUpdateEvent &FEvent;
  QString FText;
  int FCount;
  int FCounter = 1;
};

// MIBAlbumOf reads these 16 columns by position, from AFirst to AFirst + 15, so a column added or
// moved here has to be added or moved there too. The table prefix is needed in the track query,
// where tblDetail is joined in.
const char kMIBAlbumColumns[] =
    "tblAlbums.Album_ID, tblAlbums.AlbumName, tblAlbums.AlbumSortOrder, tblAlbums.AlbumSubtitle, "
    "tblAlbums.AlbumArtist, tblAlbums.ThumbSize, tblAlbums.AlbumLabel, tblAlbums.ReleaseType, tblAlbums.ReleaseYear, "
    "tblAlbums.PartOfSeries, tblAlbums.Hidden, tblAlbums.cdid, tblAlbums.Downloaded, tblAlbums.ArtistSortOrder, "
    "tblAlbums.AlbumPicturePath, tblAlbums.AlbumPicture";

// The album columns from AFirst on, the picture saved.
TMIBExportAlbumItem MIBAlbumOf(const TAdoRow &r, int AFirst, const QString &AFolder)
{
  TMIBExportAlbumItem a;
  a.AlbumID = r.Value(AFirst).toInt();
  a.AlbumName = MIBText(r, AFirst + 1);
  a.AlbumSortorder = MIBText(r, AFirst + 2);
  a.AlbumSubtitle = MIBText(r, AFirst + 3);
  a.AlbumArtist = MIBText(r, AFirst + 4);
  a.ThumbSize = MIBIntOr(r, AFirst + 5, -1);
  a.AlbumLabel = MIBText(r, AFirst + 6);
  a.Releasetype = MIBIntOr(r, AFirst + 7, -1);
  a.ReleaseYear = MIBIntOr(r, AFirst + 8, -1);
  a.PartOfSeries = MIBText(r, AFirst + 9);
  a.Hidden = MIBIntOr(r, AFirst + 10, -1);
  a.CDID = MIBText(r, AFirst + 11);
  a.Downloaded = MIBIntOr(r, AFirst + 12, -1);
  a.ArtistSortOrder = MIBText(r, AFirst + 13);
  a.AlbumPicturePath = MIBText(r, AFirst + 14);
  a.HasPicture = !r.Value(AFirst + 15).isNull();
  if (a.HasPicture)
    MIBSavePicture(AFolder, a.AlbumID, r.Value(AFirst + 15).toByteArray());
  return a;
}

// The detail columns of the export, in the document's order.
const char *const kMIBDetailFields[] = {
#define TAVRIN_MIB_NAME(AKind, AName) #AName,
    TAVRIN_MIB_DETAIL_FIELDS(TAVRIN_MIB_NAME)
#undef TAVRIN_MIB_NAME
};
// The track query places the album columns after the id and the detail columns, so this count
// tells where they begin: with 50 fields the album id would be column 51, counted from 0.
constexpr int kMIBDetailFieldCount = int(std::size(kMIBDetailFields));

// A detail field from its column, and its column's value from the field.
void MIBFromRowText(const TAdoRow &ARow, int AIndex, QString &AValue) { AValue = MIBText(ARow, AIndex); }
// Goes through a 64-bit integer so that a wide field is not cut before the conversion to T. A null
// becomes 0 here, where the Minus kind gives -1.
template <typename T> void MIBFromRowInt(const TAdoRow &ARow, int AIndex, T &AValue)
{
  AValue = T(ARow.Value(AIndex).toLongLong());
}
void MIBFromRowMinus(const TAdoRow &ARow, int AIndex, int &AValue) { AValue = MIBIntOr(ARow, AIndex, -1); }
void MIBFromRowDay(const TAdoRow &ARow, int AIndex, double &AValue) { AValue = MIBDays(ARow, AIndex); }
QVariant MIBValueText(const QString &AValue) { return AValue; }
QVariant MIBValueInt(qint64 AValue) { return AValue; }
QVariant MIBValueMinus(int AValue) { return AValue; }
QVariant MIBValueDay(double ADays)
{
  return ADays == 0 ? QVariant() : QVariant(playhistory::DateTimeOf(ADays, 0));
}

// The detail record from a row whose columns are the id, then kMIBDetailFields.
TMIBExportDetailItem MIBDetailOf(const TAdoRow &r)
{
  TMIBExportDetailItem d;
  int c = 0;
  d.DetailID = r.Value(c++).toInt();
// The kind of each field picks its converter by name: kind Text becomes a call of MIBFromRowText.
// The counter moves one column for each field, so the query must select the columns in the order
// of the field list, as MIBDetailColumnList does. A new kind needs both a MIBFromRow and a
// MIBValue function.
#define TAVRIN_MIB_FROM_ROW(AKind, AName) MIBFromRow##AKind(r, c++, d.AName);
  TAVRIN_MIB_DETAIL_FIELDS(TAVRIN_MIB_FROM_ROW)
#undef TAVRIN_MIB_FROM_ROW
  return d;
}

// The values of a detail record for the columns of kMIBDetailFields, in that order.
QVariantList MIBDetailValues(const TMIBExportDetailItem &d)
{
  return {
#define TAVRIN_MIB_VALUE(AKind, AName) MIBValue##AKind(d.AName),
      TAVRIN_MIB_DETAIL_FIELDS(TAVRIN_MIB_VALUE)
#undef TAVRIN_MIB_VALUE
  };
}

QString MIBDetailColumnList(const char *APrefix)
{
  QStringList columns;
  for (const char *f : kMIBDetailFields)
    columns << QLatin1String(APrefix) + QLatin1String(f);
  return columns.join(QStringLiteral(", "));
}

// A picture file of the document, read whole; none when the item has none or its file is missing. A file that
// is there but cannot be read is an error.
std::optional<QByteArray> MIBReadPicture(bool AHasPicture, const QString &AFolder, int AId)
{
  if (!AHasPicture)
    return std::nullopt;
  QFile file(AFolder + QStringLiteral("/%1.jpg").arg(AId));
  if (!file.exists())
    return std::nullopt;
  if (!file.open(QIODevice::ReadOnly))
    throw EFileError(QStringLiteral("The picture \"%1\" could not be read: %2").arg(file.fileName(), file.errorString()));
  return file.readAll();
}

// An album as the writer finds it: by name, release type and label, ignoring case.
QString MIBAlbumKey(const QString &AName, int AReleaseType, const QString &ALabel)
{
  // The line breaks keep the parts apart, so that the end of a name does not run into the number
  // or the label. "Blue", 1, "Roots" and "BLUE", 1, "roots" give the same key.
  return QStringLiteral("%1\n%2\n%3").arg(AName.toCaseFolded()).arg(AReleaseType).arg(ALabel.toCaseFolded());
}

} // namespace

// Collects the tables in data while the pictures go straight to their folders, and saves the
// document last. An error on the way ends the export before the document is touched, though
// pictures already written stay. Pictures are named by the row's id, which leads the import back
// to the file.
void TDatabaseManagementDataModule::ExportMIBData(const QString &AFileName)
{
  TAdoConnection &con = FTarget;
  TMIBExportData data;
  const auto step = [this](const char *AText) {
    if (ProgressEvent)
      ProgressEvent(QString::fromLatin1(AText), 1, 1);
  };
  const QString artistFolder = MIBPictureFolder(AFileName, kMIBArtistPictures);
  const QString publisherFolder = MIBPictureFolder(AFileName, kMIBPublisherPictures);
  const QString albumFolder = MIBPictureFolder(AFileName, kMIBAlbumPictures);

  step("Exporting artists");
  {
    TMIBSectionProgress progress(ProgressEvent, QStringLiteral("Exporting artist %1/%2"),
                              con.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblArtists")).toInt());
    // The left join keeps artists whose country is not set or not found. Their country text is
    // then empty, which the import takes as no country.
    con.ReadRows(QStringLiteral("SELECT tblArtists.Artist_ID, tblArtists.ArtistName, tblArtists.ArtistSortOrder, "
                                "tblArtists.Biography, tblArtists.Formed, tblArtists.FormedDate, tblArtists.Disbanded, "
                                "tblArtists.DisbandedDate, tblArtists.ArtistURL, tblArtists.BornName, "
                                "tblArtists.IsArtist, tblCountries.CountryName, tblArtists.ArtistPicturePath, "
                                "tblArtists.ArtistPicture FROM tblArtists LEFT JOIN tblCountries ON "
                                "tblCountries.Country_ID = tblArtists.Country_ID ORDER BY tblArtists.Artist_ID"),
                 {}, [&](const TAdoRow &r) {
                   progress.Row();
                   TMIBExportArtistItem a;
                   a.ArtistID = r.Value(0).toInt();
                   a.ArtistName = MIBText(r, 1);
                   a.ArtistSortorder = MIBText(r, 2);
                   a.Biography = MIBText(r, 3);
                   a.Formed = MIBIntOr(r, 4, -1);
                   a.FormedDate = MIBText(r, 5);
                   a.Disbanded = MIBIntOr(r, 6, -1);
                   a.DisbandedDate = MIBText(r, 7);
                   a.ArtistURL = MIBText(r, 8);
                   a.BornName = MIBText(r, 9);
                   a.IsArtist = MIBIntOr(r, 10, 1) != 0;
                   a.Country = MIBText(r, 11);
                   a.ArtistPicturePath = MIBText(r, 12);
                   a.HasPicture = !r.Value(13).isNull();
                   if (a.HasPicture)
                     MIBSavePicture(artistFolder, a.ArtistID, r.Value(13).toByteArray());
                   data.AddArtist(a);
                   return true;
                 });
  }

  step("Exporting publishers");
  con.ReadRows(QStringLiteral("SELECT tblLabels.Label_ID, tblLabels.LabelName, tblLabels.Profile, tblLabels.LabelURL, "
                              "tblCountries.CountryName, tblLabels.LabelPicturePath, tblLabels.LabelPicture FROM "
                              "tblLabels LEFT JOIN tblCountries ON tblCountries.Country_ID = tblLabels.Country_ID "
                              "ORDER BY tblLabels.Label_ID"),
               {}, [&](const TAdoRow &r) {
                 TMIBExportPublisherItem p;
                 p.LabelID = r.Value(0).toInt();
                 p.LabelName = MIBText(r, 1);
                 p.Profile = MIBText(r, 2);
                 p.LabelURL = MIBText(r, 3);
                 p.Country = MIBText(r, 4);
                 p.LabelPicturePath = MIBText(r, 5);
                 p.HasPicture = !r.Value(6).isNull();
                 if (p.HasPicture)
                   MIBSavePicture(publisherFolder, p.LabelID, r.Value(6).toByteArray());
                 data.AddPublisher(p);
                 return true;
               });

  step("Exporting albums");
  // Albums not marked as downloaded are left out here; the track query below brings in those that
  // have exported tracks.
  con.ReadRows(QStringLiteral("SELECT %1 FROM tblAlbums WHERE tblAlbums.Downloaded = 1 ORDER BY tblAlbums.Album_ID")
                   .arg(QLatin1String(kMIBAlbumColumns)),
               {}, [&](const TAdoRow &r) {
                 data.AddAlbum(MIBAlbumOf(r, 0, albumFolder));
                 return true;
               });

  step("Exporting genre styles");
  // The style table is joined to itself for the parent's name, as the document links styles to
  // categories by name and not by database id. A category comes out with an empty parent name.
  con.ReadRows(QStringLiteral("SELECT s.genre_style_id, s.genre_style_name, s.genre_style_definition, "
                              "p.genre_style_name FROM tblGenreStyles s LEFT JOIN tblGenreStyles p ON "
                              "p.genre_style_id = s.genre_style_parent_id ORDER BY s.genre_style_id"),
               {}, [&](const TAdoRow &r) {
                 data.AddStyle({MIBText(r, 1), MIBText(r, 2), MIBText(r, 3), r.Value(0).toInt()});
                 return true;
               });

  step("Exporting genres");
  con.ReadRows(QStringLiteral("SELECT tblGenres.Genre_ID, tblGenres.GenreName, tblGenres.GenreDefinition, "
                              "tblGenreStyles.genre_style_name FROM tblGenres LEFT JOIN tblGenreStyles ON "
                              "tblGenreStyles.genre_style_id = tblGenres.genre_style_id ORDER BY tblGenres.Genre_ID"),
               {}, [&](const TAdoRow &r) {
                 data.AddGenre({MIBText(r, 1), MIBText(r, 2), MIBText(r, 3), r.Value(0).toInt()});
                 return true;
               });

  step("Exporting artist relations");
  {
    // One text serves the count and the query, so that the total in the progress matches the rows.
    // The two inner joins leave out a relation when either of its artists has no row.
    const QString relations = QStringLiteral(
        "FROM tblArtistRelations INNER JOIN tblArtists a ON a.Artist_ID = tblArtistRelations.Artist_ID INNER JOIN "
        "tblArtists b ON b.Artist_ID = tblArtistRelations.RelatedArtist_ID");
    TMIBSectionProgress progress(ProgressEvent, QStringLiteral("Exporting artist relation %1/%2"),
                              con.Scalar(QStringLiteral("SELECT COUNT(*) ") + relations).toInt());
    con.ReadRows(QStringLiteral("SELECT tblArtistRelations.ArtistRelation_ID, a.ArtistName, b.ArtistName, "
                                "tblArtistRelations.RelationType ") +
                     relations + QStringLiteral(" ORDER BY tblArtistRelations.ArtistRelation_ID"),
                 {}, [&](const TAdoRow &r) {
                   progress.Row();
                   data.AddRelation({MIBText(r, 1), MIBText(r, 2), MIBIntOr(r, 3, 0), r.Value(0).toInt()});
                   return true;
                 });
  }

  step("Exporting tracks");
  {
    QList<int> albumsAdded;
    struct TRow
    {
      TMIBExportDetailItem Detail;
      TMIBExportAlbumItem Album;
    };
    QList<TRow> rows;
    con.ReadRows(QStringLiteral("SELECT tblDetail.Detail_ID, %1, %2 FROM tblAlbums INNER JOIN tblDetail ON "
                                "tblAlbums.Album_ID = tblDetail.Album_ID WHERE tblDetail.ItemType = 3 OR "
                                "tblDetail.ItemType = 10 ORDER BY tblDetail.Detail_ID")
                     .arg(MIBDetailColumnList("tblDetail."), QLatin1String(kMIBAlbumColumns)),
                 {}, [&](const TAdoRow &r) {
                   TRow row{MIBDetailOf(r), {}};
                   const int albumId = r.Value(1 + kMIBDetailFieldCount).toInt();
                   // The album columns repeat on every track of an album. Only the first track
                   // takes them over, so this pass saves the picture once and not once for each
                   // track: ten tracks of album 5 give one filled Album and nine left at their
                   // defaults.
                   if (!albumsAdded.contains(albumId)) {
                     albumsAdded << albumId;
                     row.Album = MIBAlbumOf(r, 1 + kMIBDetailFieldCount, albumFolder);
                   }
                   rows << row;
                   return true;
                 });
    // The artists of each item, read after the item query is done with the connection.
    for (TRow &row : rows) {
      QList<int> ids;
      con.ReadRows(QStringLiteral("SELECT Artist_ID, artist, ArtistFunction FROM tblArtist_x_Detail WHERE "
                                  "Detail_ID = ? ORDER BY OrderNumber"),
                   {row.Detail.DetailID}, [&](const TAdoRow &r) {
                     ids << MIBIntOr(r, 0, 0);
                     row.Detail.ArtistList << MIBText(r, 1);
                     row.Detail.FunctionList << MIBText(r, 2);
                     return true;
                   });
      data.AddDetail(row.Detail,
                     TMIBExportData::DetailArtistsXML(ids, row.Detail.ArtistList, row.Detail.FunctionList));
      if (row.Album.AlbumID != -1)
        data.AddAlbum(row.Album);
    }
  }

  step("Saving file");
  TFileReplacer file(AFileName);
  file.Write(data.ToXML());
  file.Commit();
}

// Picks the name after the highest number in the library: with "Imported items 1" and "Imported
// items 3" the next is "Imported items 4", and the gap at 2 is not filled. The library row is
// added when it is not there yet.
int TDatabaseManagementDataModule::GetImportedItemsVolumeID()
{
  const QDateTime now = Clock ? Clock() : QDateTime::currentDateTime();
  // Date and time are stored as plain numbers made of their digits: 09:05:07 becomes 90507, as the
  // leading zero is lost.
  const int createDate = now.date().toString(QStringLiteral("yyyyMMdd")).toInt();
  const int createTime = now.time().toString(QStringLiteral("HHmmss")).toInt();
  const QString name = QStringLiteral("Imported items");
  QVariant library = FTarget.Scalar(QStringLiteral("SELECT Library_ID FROM tblLibraries WHERE LibraryName = ?"), {name});
  if (!library.isValid())
    library = InsertRow(FTarget, QStringLiteral("tblLibraries"),
                        {QStringLiteral("LibraryName"), QStringLiteral("CreateDate"), QStringLiteral("CreateTime")},
                        {name, createDate, createTime});
  const TDatabaseType engine = schema::EngineOf(FTarget);
  int highest = 0;
  // The name is escaped so that it is matched as plain text, and only the percent sign added after
  // it is a wildcard. The space belongs to the pattern, so the bare name without a number does not
  // match.
  FTarget.ReadRows(QStringLiteral("SELECT VolumeName FROM tblVolumes WHERE VolumeName LIKE ?") +
                       sqllike::EscapeClause() + QStringLiteral(" AND Library_ID = ?"),
                   {sqllike::EscapeAll(engine, name + QLatin1Char(' ')) + QLatin1Char('%'), library},
                   [&](const TAdoRow &r) {
                     bool ok = false;
                     // "Imported items" has 14 characters, so the number is read from position 15,
                     // after the space. A rest that is no number counts as 1, which makes the next
                     // volume at least 2.
                     int number = MIBText(r, 0).mid(name.size() + 1).toInt(&ok);
                     if (!ok)
                       number = 1;
                     highest = std::max(highest, number);
                     return true;
                   });
  const QString volumeName = QStringLiteral("%1 %2").arg(name).arg(highest + 1);
  // The search above was limited to the library, this one is not: a volume of the same name in
  // another library is used as it is.
  const QVariant existing =
      FTarget.Scalar(QStringLiteral("SELECT Volume_ID FROM tblVolumes WHERE VolumeName = ?"), {volumeName});
  if (existing.isValid())
    return existing.toInt();
  return InsertRow(FTarget, QStringLiteral("tblVolumes"),
                   {QStringLiteral("VolumeName"), QStringLiteral("Library_ID"), QStringLiteral("CreateDate"),
                    QStringLiteral("CreateTime")},
                   {volumeName, library, createDate, createTime});
}

// Writes one track in the order its ids require: the album, the detail row, then for each artist
// the artist row and the link. The album handler has to run before the tracks of its albums, as it
// fills FImportedAlbums with the ids looked up here.
int TDatabaseManagementDataModule::AddDetailToDatabase(const TMIBExportDetailItem &AItem, int AVolumeID)
{
  // The album the document carried for the item, or the one an earlier item of this import got: the writer
  // alone finds only albums of downloaded information, and would give each item a new album of its own.
  const QString albumKey = MIBAlbumKey(AItem.album, AItem.releasetype, AItem.publisher);
  int albumId = FImportedAlbums.value(albumKey, -1);
  if (albumId == -1) {
    TMIBExportAlbumItem album;
    album.AlbumName = AItem.album;
    album.Releasetype = AItem.releasetype;
    album.AlbumLabel = AItem.publisher;
    albumId = AddAlbumToDatabase(album, nullptr, false);
    FImportedAlbums.insert(albumKey, albumId);
  }
  // The column names and the values below are built apart and must agree in order: album, volume,
  // then the detail fields, which both sides take from the one field list.
  QStringList columns{QStringLiteral("Album_ID"), QStringLiteral("Volume_ID")};
  for (const char *f : kMIBDetailFields)
    columns << QString::fromLatin1(f);
  const int detailId =
      InsertRow(FTarget, QStringLiteral("tblDetail"), columns, QVariantList{albumId, AVolumeID} + MIBDetailValues(AItem));
  // The item's artists, each linked to its artist row.
  const bool several = AItem.TotalArtists >= 2;
  for (qsizetype i = 0; i < AItem.ArtistList.size(); ++i) {
    TMIBExportArtistItem artist;
    artist.ArtistName = AItem.ArtistList[i];
    const int artistId = AddArtistToDatabase(artist, nullptr, -1, false);
    // OrderNumber counts from 1 and keeps the order of the document; the export sorts by that
    // column. A function list shorter than the artist list gives an empty function. The sort order
    // belongs to the item as a whole, so it is stored with the link only when TotalArtists is
    // below 2.
    InsertRow(FTarget, QStringLiteral("tblArtist_x_Detail"),
              {QStringLiteral("Artist_ID"), QStringLiteral("Detail_ID"), QStringLiteral("ArtistFunction"),
               QStringLiteral("OrderNumber"), QStringLiteral("artist"), QStringLiteral("ArtistSortOrder")},
              {artistId, detailId, AItem.FunctionList.value(i), int(i + 1), CutToCharacters(AItem.ArtistList[i], 255),
               several ? QStringLiteral("") : CutToCharacters(AItem.artistsortorder, 255)});
  }
  return detailId;
}

// Sets up a handler for each kind in ATypes and lets ReadMIBDocument work through the document
// with them. Errors met there go to AErrorList and are not thrown, so the caller learns of a
// stopped import only from that list. Album summaries come last, after the rows are committed.
void TDatabaseManagementDataModule::ImportMIBData(const QString &AFileName, const TMIBImportTypes &ATypes,
                                                  bool AOverwrite, QStringList &AErrorList)
{
  // Both are members and outlast a call, so what an earlier import left must go: its album ids
  // would be taken for albums of this one.
  FAffectedAlbumList.clear();
  FImportedAlbums.clear();
  QString previous;
  // Reports a kind when it begins and not for each item; the text appears again only if the
  // document returns to that kind after another.
  const auto kind = [&](const char *AName, const char *AText) {
    if (previous != QLatin1String(AName) && ProgressEvent)
      ProgressEvent(QString::fromLatin1(AText), 1, 1);
    previous = QString::fromLatin1(AName);
  };
  const QString artistFolder = MIBPictureFolder(AFileName, kMIBArtistPictures);
  const QString publisherFolder = MIBPictureFolder(AFileName, kMIBPublisherPictures);
  const QString albumFolder = MIBPictureFolder(AFileName, kMIBAlbumPictures);
  int volumeId = -1;

  // The rows go in by chunks; an error keeps the rows before it, as the chunks before it are committed.
  int inChunk = 0;
  std::optional<TAdoTransaction> chunk;
  const auto next = [&] {
    // The transaction is opened by the first item, so a document with nothing to import opens
    // none. The handlers call this before they write.
    if (!chunk)
      chunk.emplace(FTarget);
    if (++inChunk >= kMIBItemsPerCommit) {
      chunk->Commit();
      chunk.reset();
      inChunk = 0;
    }
  };

  TMIBDocumentItems items;
  // The artists' ids by name as this import met them, for the relations that name them.
  QHash<QString, int> artistIds;
  // An empty name gives -1, the sign to leave the relation out. An artist not met yet is found or
  // added by name once and then served from the hash, whose key is case folded, so "Blue" and
  // "BLUE" are one.
  const auto artistId = [&](const QString &AName) {
    if (AName.isEmpty())
      return -1;
    const QString key = AName.toCaseFolded();
    int id = artistIds.value(key, -1);
    if (id == -1) {
      TMIBExportArtistItem artist;
      artist.ArtistName = AName;
      id = AddArtistToDatabase(artist, nullptr, -1, false);
      artistIds.insert(key, id);
    }
    return id;
  };
  // The countries by name, found or added once each.
  QHash<QString, int> countryIds;
  const auto countryId = [&](const QString &AName) {
    if (AName.isEmpty())
      return -1;
    const QString key = AName.toCaseFolded();
    auto at = countryIds.find(key);
    if (at == countryIds.end())
      at = countryIds.insert(key, AddCountryToDatabase(AName));
    return *at;
  };
  if (ATypes.Artists)
    items.Artist = [&](const TMIBExportArtistItem &AItem) {
      kind("artist", "Importing artists");
      next();
      // The file is found by the id in the document, which comes from the exporting database; the
      // id that AddArtistToDatabase returns may be another.
      const auto picture = MIBReadPicture(AItem.HasPicture, artistFolder, AItem.ArtistID);
      artistIds.insert(AItem.ArtistName.toCaseFolded(),
                       AddArtistToDatabase(AItem, picture ? &*picture : nullptr, countryId(AItem.Country), AOverwrite));
    };
  if (ATypes.Publishers)
    items.Publisher = [&](const TMIBExportPublisherItem &AItem) {
      kind("publisher", "Importing publishers");
      next();
      const auto picture = MIBReadPicture(AItem.HasPicture, publisherFolder, AItem.LabelID);
      AddPublisherToDatabase(AItem, picture ? &*picture : nullptr, countryId(AItem.Country), AOverwrite);
    };
  if (ATypes.Albums)
    items.Album = [&](const TMIBExportAlbumItem &AItem) {
      kind("album", "Importing albums");
      next();
      const auto picture = MIBReadPicture(AItem.HasPicture, albumFolder, AItem.AlbumID);
      const int id = AddAlbumToDatabase(AItem, picture ? &*picture : nullptr, AOverwrite);
      // Kept under the document's own name, type and label, so that AddDetailToDatabase finds the
      // album for a track that names the same three.
      FImportedAlbums.insert(MIBAlbumKey(AItem.AlbumName, AItem.Releasetype, AItem.AlbumLabel), id);
    };
  if (ATypes.Styles)
    items.Style = [&](const TMIBExportStyleItem &AItem) {
      kind("style", "Importing genre styles");
      next();
      AddStyleToDatabase(AItem, AOverwrite, -1);
    };
  if (ATypes.Genres)
    items.Genre = [&](const TMIBExportGenreItem &AItem) {
      kind("genre", "Importing genres");
      next();
      AddGenreToDatabase(AItem, AOverwrite, -1);
    };
  bool relationsRead = false;
  std::set<std::tuple<int, int, int>> relations;
  if (ATypes.Relations)
    items.Relation = [&](const TMIBExportRelationItem &AItem) {
      kind("relation", "Importing artist relations");
      next();
      const int artist = artistId(AItem.ArtistName), related = artistId(AItem.RelatedArtistName);
      if (artist == -1 || related == -1)
        return;
      // The relations there are read once; a relation is added when it is not among them yet.
      if (!relationsRead) {
        FTarget.ReadRows(QStringLiteral("SELECT Artist_ID, RelatedArtist_ID, RelationType FROM tblArtistRelations"), {},
                         [&](const TAdoRow &r) {
                           relations.insert({r.Value(0).toInt(), r.Value(1).toInt(), r.Value(2).toInt()});
                           return true;
                         });
        relationsRead = true;
      }
      // The key has a direction: 5 to 9 and 9 to 5 with the same type are two relations. New keys
      // join the set too, so a relation that stands twice in the document is added once.
      const std::tuple<int, int, int> key{artist, related, AItem.RelationType};
      if (relations.count(key) != 0)
        return;
      relations.insert(key);
      InsertRow(FTarget, QStringLiteral("tblArtistRelations"),
                {QStringLiteral("Artist_ID"), QStringLiteral("RelatedArtist_ID"), QStringLiteral("RelationType")},
                {artist, related, AItem.RelationType});
    };
  if (ATypes.Details)
    items.Detail = [&](const TMIBExportDetailItem &AItem) {
      kind("detail", "Importing items");
      next();
      // Asked for on the first track only, so an import without tracks makes no volume, and all
      // tracks of one import share the same one.
      if (volumeId == -1)
        volumeId = GetImportedItemsVolumeID();
      AddDetailToDatabase(AItem, volumeId);
    };

  // Every item is looked up before it is written: on the file database the pages those look-ups read stay in a
  // cache large enough for them while the transaction's writes (pictures among them) go out.
  std::optional<QVariant> cacheSize;
  if (FTarget.Engine() == TAdoEngine::Sqlite) {
    // Read before it is changed, as the guard below puts this value back. In SQLite a negative
    // cache_size is an amount in KiB, so -65536 asks for 64 MiB.
    cacheSize = FTarget.Scalar(QStringLiteral("PRAGMA cache_size"));
    FTarget.Execute(QStringLiteral("PRAGMA cache_size = -65536"));
  }
  // Runs on each way out, also the early return after an error. The exception is caught inside
  // because one leaving the guard's destructor would end the program.
  const auto restoreCache = qScopeGuard([&] {
    try {
      if (cacheSize)
        FTarget.Execute(QStringLiteral("PRAGMA cache_size = %1").arg(cacheSize->toInt()));
    } catch (const std::exception &) {
      // A connection that went is closed with its cache.
    }
  });
  try {
    ReadMIBDocument(AFileName, items);
    if (chunk)
      chunk->Commit();
  } catch (const std::exception &e) {
    AErrorList << QString::fromUtf8(e.what());
    try {
      if (chunk)
        chunk->Commit();
    } catch (const std::exception &) {
      // The chunk the error stopped in is lost with its connection; the ones before it stay.
    }
    return;
  }
  FixMySQLNULLBugs(FTarget);
  // Only an album with items has a summary to compute (one without any is left as it is): which have some is
  // asked for 500 albums at a time.
  QSet<int> withItems;
  // With 1200 albums this asks three times, for 500, 500 and 200. Each id gets its own
  // placeholder, so marks and ids keep the same length.
  for (qsizetype first = 0; first < FAffectedAlbumList.size(); first += 500) {
    const QList<int> part = FAffectedAlbumList.mid(first, 500);
    QStringList marks;
    QVariantList ids;
    for (int id : part) {
      marks << QStringLiteral("?");
      ids << id;
    }
    FTarget.ReadRows(QStringLiteral("SELECT DISTINCT Album_ID FROM tblDetail WHERE Album_ID IN (%1)")
                         .arg(marks.join(QLatin1Char(','))),
                     ids, [&](const TAdoRow &r) {
                       withItems.insert(r.Value(0).toInt());
                       return true;
                     });
  }
  TManagementDataModule summaries;
  for (int id : std::as_const(FAffectedAlbumList))
    if (withItems.contains(id))
      summaries.UpdateAlbumSummaryByAlbumID(id, &FTarget, &FTarget, &FTarget);
}

} // namespace tavrin
