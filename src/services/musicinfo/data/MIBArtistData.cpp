// Artist rows, their pictures and the relations between artists.

#include "services/musicinfo/data/MIBDataOperations.h"

#include "core/global/Z9Global.h"
#include "core/pictures/PictureScaler.h"
#include "core/settings/RegTavrin.h"
#include "database/DatabaseSchema.h"
#include "database/TavrinDataModule.h"
#include "database/SQLHelperManager.h"
#include "foundation/Journal.h"
#include "foundation/QWJXMLHelper.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRow.h"
#include "platform/fileio/FileReplacer.h"

#include <QDir>

#include <algorithm>

namespace tavrin {

namespace {

// Maps the -1 that TArtistInfoType uses for "none stored" to a NULL typed as an integer. Other
// values go through as they are, so a year of 0 is stored as 0. GetArtistInfo makes the opposite
// step when it reads the column.
QVariant MIBNullableInt(int AValue)
{
  return AValue == -1 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(AValue);
}

// Empty text becomes a NULL typed as a string. Reading that NULL back with toString() gives an
// empty string again, so the editor sees the same value after a round trip.
QVariant MIBNullableText(const QString &AValue)
{
  return AValue.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(AValue);
}

} // namespace

int TMIBDataOperations::GetArtistID(const QString &AArtist, bool ACreate)
{
  const QVariant found =
      FConnection.Scalar(QStringLiteral("SELECT Artist_ID FROM tblArtists WHERE ArtistName = ?"), {AArtist});
  // An invalid variant means that no row matched, which keeps a missing artist apart from any id.
  if (found.isValid())
    return found.toInt();
  // StorePictureInRow relies on this -1 to answer NoAlbum.
  if (!ACreate)
    return -1;
  // Fetched before the insert on purpose: GetCountryID may add a row of its own, and LastInsertId
  // below has to refer to the artist row.
  const int country = GetCountryID(QString());
  FConnection.Execute(
      QStringLiteral("INSERT INTO tblArtists (ArtistName, ArtistSortorder, Country_ID) VALUES (?, ?, ?)"),
      {AArtist, AArtist, country});
  return int(FConnection.LastInsertId());
}

void TMIBDataOperations::UpdateArtistNameByID(int AID, const QString &AName)
{
  FConnection.Execute(QStringLiteral("UPDATE tblArtists SET ArtistName = ? WHERE Artist_ID = ?"), {AName, AID});
}

void TMIBDataOperations::DeleteArtistByID(int AID)
{
  // The scope holds both deletes together; an exception in either one leaves the function before
  // Commit is reached.
  TAdoWriteScope scope(FConnection);
  // The id is bound twice because the artist can stand on either side of a relation. These rows go
  // first, so that no relation is left naming an artist whose row is already deleted.
  FConnection.Execute(
      QStringLiteral("DELETE FROM tblArtistRelations WHERE (Artist_ID = ?) OR (RelatedArtist_ID = ?)"), {AID, AID});
  FConnection.Execute(QStringLiteral("DELETE FROM tblArtists WHERE Artist_ID = ?"), {AID});
  scope.Commit();
}

QByteArray TMIBDataOperations::ArtistPictureBytes(const QString &AArtist)
{
  // A missing artist and a NULL picture both end as an empty array, so callers cannot tell the two
  // apart here.
  return FConnection.Scalar(QStringLiteral("SELECT ArtistPicture FROM tblArtists WHERE ArtistName = ?"), {AArtist})
      .toByteArray();
}

// An empty result means either that there were no bytes or that writing failed; only the failure
// is logged. Exceptions derived from std::exception stop here, so a caller has just the returned
// path to test.
QString TMIBDataOperations::PictureToFile(const QByteArray &ABytes, const QString &AFile)
{
  if (ABytes.isEmpty())
    return QString();
  try {
    TFileReplaceOptions options;
    options.Sync = false;  // a working file of this run
    TFileReplacer file(AFile, options);
    file.Write(ABytes);
    // The path is handed out only after the commit has succeeded; a failure here goes to the
    // handler below and gives an empty path.
    file.Commit();
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("The picture could not be written to %1: %2").arg(AFile, QString::fromUtf8(e.what())),
             elError);
    return QString();
  }
  return AFile;
}

QString TMIBDataOperations::GetArtistPictureAsFile(const QString &AArtist, const QString &ATempFolder)
{
  // The name is fixed, so a later call with the same folder replaces the picture of the artist
  // asked for before. Use the file before asking for the next one.
  return PictureToFile(ArtistPictureBytes(AArtist), QDir(ATempFolder).filePath(QStringLiteral("mib_picbio.jpg")));
}

QString TMIBDataOperations::GetArtistPictureAndBiography(const QString &AArtist, QString &ABiography,
                                                         const QString &APrefix)
{
  QByteArray picture;
  bool hasPicture = false;
  // Picture and biography come from one query. When no row matches, the callback does not run:
  // ABiography then keeps the value the caller passed in and hasPicture stays false.
  FConnection.ReadRows(QStringLiteral("SELECT ArtistPicture, Biography FROM tblArtists WHERE ArtistName = ?"),
                       {AArtist}, [&](const TAdoRow &ARow) {
                         ABiography = ARow.Text(1);
                         hasPicture = !ARow.IsNull(0);
                         picture = ARow.Value(0).toByteArray();
                         // Returning false ends the reading after the first row.
                         return false;
                       });
  return hasPicture ? TTavrinDataModule::SaveTemporaryPicture(APrefix, picture) : QString();
}

TAlbumPictureStore TMIBDataOperations::StorePictureInRow(const QString &AFilename, int AID, const QString &AUpdateSql,
                                                         const QVariantList &AExtra)
{
  // The header first: a picture the limits refuse is never decoded.
  const TNormalisedPicture picture = NormalisePictureFile(AFilename, 128, WindowBackgroundColour(), false,
                                                          int(Glo()->Reg()->DBE_ThumbnailQuality()));
  // An empty optional means the picture is usable. The file is judged before the id, so a refused
  // file for an unknown artist reports the refusal and not NoAlbum.
  if (const std::optional<TAlbumPictureStore> refused = RefusedPicture(picture.Verdict))
    return *refused;
  if (AID == -1)
    return TAlbumPictureStore::NoAlbum;
  // The order has to match the placeholders of AUpdateSql: the JPEG, the extras, then the row id.
  // For an artist's picture that is ArtistPicture, ArtistPicturePath and Artist_ID.
  QVariantList values{picture.Jpeg};
  values += AExtra;
  values << AID;
  try {
    FConnection.Execute(AUpdateSql, values);
  } catch (const std::exception &e) {
    // A database failure is turned into a log entry and the Failed result, so the caller has to
    // check the answer and not wait for an exception.
    AddToLog(QStringLiteral("The picture %1 could not be stored: %2").arg(AFilename, QString::fromUtf8(e.what())),
             elError);
    return TAlbumPictureStore::Failed;
  }
  return TAlbumPictureStore::Stored;
}

TAlbumPictureStore TMIBDataOperations::UpdateArtistPicture(const QString &AArtist, const QString &AFilename)
{
  // The lookup passes false so that a picture for an unknown name does not create an artist; the
  // resulting -1 becomes NoAlbum.
  return StorePictureInRow(AFilename, GetArtistID(AArtist, false),
                           QStringLiteral("UPDATE tblArtists SET ArtistPicture = ?, HasPicture = 1, "
                                          "ArtistPicturePath = ? WHERE Artist_ID = ?"),
                           {AFilename});
}

void TMIBDataOperations::DeleteArtistPicture(const QString &AArtist)
{
  // The three columns are cleared in one statement, so that the flag and the path do not outlive
  // the picture. The lookup passes true and therefore yields a real row id even for a new name.
  FConnection.Execute(QStringLiteral("UPDATE tblArtists SET ArtistPicture = NULL, ArtistPicturePath = NULL, "
                                     "HasPicture = NULL WHERE Artist_ID = ?"),
                      {GetArtistID(AArtist, true)});
}

// Inserts the row only when the same artist, related artist and type are not there yet. The type
// is part of the comparison, so one pair can be linked both as Similar (1) and as Aka (99).
void TMIBDataOperations::AddRelationRow(int AArtistID, int ARelatedID, int AType)
{
  const QVariant found =
      FConnection.Scalar(QStringLiteral("SELECT ArtistRelation_ID FROM tblArtistRelations WHERE (Artist_ID = ?) AND "
                                        "(RelatedArtist_ID = ?) AND (RelationType = ?)"),
                         {AArtistID, ARelatedID, AType});
  if (!found.isValid())
    CreateRelation(AArtistID, ARelatedID, AType);
}

// Example: artist 5 with the name of artist 9, type 6 and reverse type 7 gives the rows (5, 9, 6)
// and (9, 5, 7). Each list is read from its own artist's side, which is why the second row is
// needed.
void TMIBDataOperations::AddRelationToArtist(int AArtistID, const QString &AName, int AType, int AReverseType)
{
  if (AName.isEmpty())
    return;
  // This stands outside the try block, so a failure to find or add the related artist reaches the
  // caller. An artist added here stays even if the relation row is then refused.
  const int related = GetArtistID(AName, true);
  try {
    // If this row throws, the reverse row is not attempted.
    AddRelationRow(AArtistID, related, AType);
    if (AReverseType != -1)
      AddRelationRow(related, AArtistID, AReverseType);
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("The relation of %1 to %2 was not stored: %3")
                 .arg(QString::number(AArtistID), AName, QString::fromUtf8(e.what())),
             elError);
  }
}

void TMIBDataOperations::AddAkaToArtist(int AArtistID, const QString &AAkaName)
{
  if (AAkaName.isEmpty())
    return;
  const int related = GetArtistID(AAkaName, true);
  // An alias means the same in both directions, so both rows carry the same type. With no try
  // block here, an exception from the first row also skips the second.
  AddRelationRow(AArtistID, related, MIBRelation::Aka);
  AddRelationRow(related, AArtistID, MIBRelation::Aka);
}

void TMIBDataOperations::CreateRelation(int AArtistID, int ARelatedArtistID, int AType)
{
  // A caller that must avoid duplicates has to look first, as AddRelationRow and
  // RenameArtistInRelations do.
  FConnection.Execute(
      QStringLiteral("INSERT INTO tblArtistRelations (Artist_ID, RelatedArtist_ID, RelationType) VALUES (?, ?, ?)"),
      {AArtistID, ARelatedArtistID, AType});
}

// Example: artist 5 with types 6 and 7 loses its own rows of type 6 and the rows of type 7 in
// which others name it as the related artist. With -1 as the reverse type only the first group
// goes.
void TMIBDataOperations::DeleteRelationsForArtistByType(int AArtistID, int AType, int AReverseType)
{
  if (AReverseType == -1)
    FConnection.Execute(QStringLiteral("DELETE FROM tblArtistRelations WHERE (Artist_ID = ?) AND (RelationType = ?)"),
                        {AArtistID, AType});
  else
    FConnection.Execute(QStringLiteral("DELETE FROM tblArtistRelations WHERE ((Artist_ID = ?) AND (RelationType = ?)) "
                                       "OR ((RelatedArtist_ID = ?) AND (RelationType = ?))"),
                        {AArtistID, AType, AArtistID, AReverseType});
}

void TMIBDataOperations::DeleteAkaFromArtist(int AArtistID, int AAkaID)
{
  // The 99 in the text is MIBRelation::Aka and has to change together with it. The second half
  // swaps the columns and not the values, so the two ids are bound in the same order twice.
  FConnection.Execute(QStringLiteral("DELETE FROM tblArtistRelations WHERE RelationType = 99 AND (((Artist_ID = ?) AND "
                                     "(RelatedArtist_ID = ?)) OR ((RelatedArtist_ID = ?) AND (Artist_ID = ?)))"),
                      {AArtistID, AAkaID, AArtistID, AAkaID});
}

QStringList TMIBDataOperations::GetRelatedArtists(int AArtistID, int AType)
{
  QStringList names;
  // The join follows RelatedArtist_ID, so only rows stored under this artist count. A relation
  // that exists just in the other direction does not show up here.
  FConnection.ReadRows(QStringLiteral("SELECT DISTINCT tblRelatedArtists.ArtistName FROM tblArtistRelations INNER JOIN "
                                      "tblArtists AS tblRelatedArtists ON tblRelatedArtists.Artist_ID = "
                                      "tblArtistRelations.RelatedArtist_ID WHERE (tblArtistRelations.Artist_ID = ?) "
                                      "AND (tblArtistRelations.RelationType = ?) ORDER BY tblRelatedArtists.ArtistName"),
                       {AArtistID, AType}, [&names](const TAdoRow &ARow) {
                         names << ARow.Value(0).toString();
                         return true;
                       });
  return names;
}

namespace {

// The members (type 6) or groups (type 7) of the artist: name, id.
const QString kMembersSql = QStringLiteral(
    "SELECT DISTINCT tblRelatedArtists.ArtistName, tblRelatedArtists.Artist_ID FROM tblArtistRelations INNER JOIN "
    "tblArtists AS tblRelatedArtists ON tblRelatedArtists.Artist_ID = tblArtistRelations.RelatedArtist_ID WHERE "
    "(tblArtistRelations.Artist_ID = ?) AND (tblArtistRelations.RelationType = ?) ORDER BY tblRelatedArtists.ArtistName");

// Ends each line in the texts and XML fragments built below.
const QString kCrLf = QStringLiteral("\r\n");

} // namespace

// Takes the name from column 0, whatever else the query selects, so queries with extra columns can
// be shared with NameXml. No rows give an empty string.
QString TMIBDataOperations::NameLines(const QString &ASql, const QVariantList &AValues)
{
  QString text;
  FConnection.ReadRows(ASql, AValues, [&text](const TAdoRow &ARow) {
    text += ARow.Value(0).toString() + kCrLf;
    return true;
  });
  return text;
}

QString TMIBDataOperations::NameXml(const QString &ASql, const QVariantList &AValues, const char *AList,
                                    const char *AItem, int AIdColumn)
{
  const QString item = QString::fromLatin1(AItem);
  // The list element is opened and closed even when the query returns no rows, so the result is
  // never an empty string.
  QString xml = QStringLiteral("<%1>").arg(QString::fromLatin1(AList)) + kCrLf;
  FConnection.ReadRows(ASql, AValues, [&](const TAdoRow &ARow) {
    // The name is escaped because it goes into an attribute. Passing the three values in one arg
    // call replaces the markers in a single pass, so a name that itself contains "%3" is not
    // filled in with the id.
    xml += QStringLiteral("<%1 name=\"%2\" id=\"%3\"/>")
               .arg(item, TQWJXMLHelper::PrepareXMLString(ARow.Value(0).toString()), QString::number(ARow.Int(AIdColumn))) +
           kCrLf;
    return true;
  });
  return xml + QStringLiteral("</%1>").arg(QString::fromLatin1(AList)) + kCrLf;
}

QString TMIBDataOperations::GetMembersListByArtistID(int AArtistID)
{
  return NameLines(kMembersSql, {AArtistID, MIBRelation::GroupMembers});
}

QString TMIBDataOperations::GetMemberOfListByArtistID(int AArtistID)
{
  return NameLines(kMembersSql, {AArtistID, MIBRelation::MemberOf});
}

QString TMIBDataOperations::GetMembersListByArtistIDAsXML(int AArtistID)
{
  // In the members query the id is column 1, directly after the name.
  return NameXml(kMembersSql, {AArtistID, MIBRelation::GroupMembers}, "member-list", "member", 1);
}

QString TMIBDataOperations::GetMemberOfListByArtistIDAsXML(int AArtistID)
{
  return NameXml(kMembersSql, {AArtistID, MIBRelation::MemberOf}, "member-of-list", "member-of", 1);
}

namespace {

// The engine's alias query: name, type, id.
QString AkaSql(const TAdoConnection &ACon, int AArtistID)
{
  // The artist id is handed to the helper that builds the text, which is why both callers pass an
  // empty value list.
  return TSQLHelperManager::GetDBQGetAkasForArtistByArtistID(schema::EngineOf(ACon), AArtistID);
}

} // namespace

QString TMIBDataOperations::GetAkaFromArtistID(int AArtistID)
{
  return NameLines(AkaSql(FConnection, AArtistID), {});
}

QString TMIBDataOperations::GetAkaFromArtistIDAsXML(int AArtistID)
{
  // The id is column 2 here because the alias query has the type between name and id.
  return NameXml(AkaSql(FConnection, AArtistID), {}, "aka-list", "aka", 2);
}

void TMIBDataOperations::RenameArtistInRelations(int ACurrentID, int ANewID)
{
  // Loads the rows naming the artist on either side into memory, so the loop below can insert into
  // the table without a read still open on it. The selected columns have to stay in the field
  // order of TRelationalItem, which is filled by position.
  const auto relationsOf = [this](int AID) {
    std::vector<TRelationalItem> items;
    FConnection.ReadRows(QStringLiteral("SELECT ArtistRelation_ID, Artist_ID, RelatedArtist_ID, RelationType FROM "
                                        "tblArtistRelations WHERE Artist_ID = ? OR RelatedArtist_ID = ?"),
                         {AID, AID}, [&items](const TAdoRow &ARow) {
                           items.push_back({ARow.Int(0), ARow.Int(1), ARow.Int(2), ARow.Int(3)});
                           return true;
                         });
    return items;
  };
  // Covers the copied relations and the deletion, so the merge is committed as a whole.
  TAdoWriteScope scope(FConnection);
  const std::vector<TRelationalItem> kept = relationsOf(ANewID);
  // Example with ACurrentID 8 and ANewID 5: the row (8, 3, 1) becomes (5, 3, 1) and is inserted
  // unless 5 has it already. The row (8, 5, 4) becomes (5, 5, 4) and is skipped. Each item is a
  // copy, and the stored rows of 8 stay unchanged until the deletion.
  for (TRelationalItem moved : relationsOf(ACurrentID)) {
    if (moved.ArtistID == ACurrentID)
      moved.ArtistID = ANewID;
    if (moved.RelatedArtistID == ACurrentID)
      moved.RelatedArtistID = ANewID;
    // A relation between the two would relate the survivor to itself.
    if (moved.ArtistID == moved.RelatedArtistID)
      continue;
    // ArtistRelationID is left out of the comparison, since the same relation has a different row
    // id under each artist.
    const bool known = std::any_of(kept.begin(), kept.end(), [&moved](const TRelationalItem &AItem) {
      return AItem.ArtistID == moved.ArtistID && AItem.RelatedArtistID == moved.RelatedArtistID &&
             AItem.RelationType == moved.RelationType;
    });
    if (!known)
      CreateRelation(moved.ArtistID, moved.RelatedArtistID, moved.RelationType);
  }
  // Has to follow the loop: it removes the old relation rows as well as the artist. Other columns
  // of the deleted artist, such as its biography and picture, are not carried over.
  DeleteArtistByID(ACurrentID);
  scope.Commit();
}

QStringList TMIBDataOperations::CountryNames()
{
  QStringList names;
  // The condition leaves out the empty country, which GetCountryID adds for artists without one.
  FConnection.ReadRows(
      QStringLiteral("SELECT CountryName FROM tblCountries WHERE CountryName <> '' ORDER BY CountryName"), {},
      [&names](const TAdoRow &ARow) {
        names << ARow.Value(0).toString();
        return true;
      });
  return names;
}

TArtistInfoType TMIBDataOperations::GetArtistInfo(int AArtistID)
{
  TArtistInfoType info;
  // The right join keeps an artist whose Country_ID matches no country; its country then reads as
  // empty. The callback reads by position, so a column added in the middle shifts the indexes
  // after it.
  FConnection.ReadRows(QStringLiteral("SELECT tblCountries.CountryName, tblArtists.Formed, tblArtists.Disbanded, "
                                      "tblArtists.FormedDate, tblArtists.DisbandedDate, tblArtists.Biography, "
                                      "tblArtists.ArtistURL, tblArtists.BornName, tblArtists.IsArtist, "
                                      "tblArtists.ArtistSortorder, tblArtists.TotalItems, tblArtists.AvgRating, "
                                      "tblArtists.isfavourite FROM tblCountries RIGHT JOIN tblArtists ON "
                                      "tblCountries.Country_ID = tblArtists.Country_ID WHERE tblArtists.Artist_ID = ?"),
                       {AArtistID}, [&info](const TAdoRow &ARow) {
                         info.Country = ARow.Value(0).toString();
                         // NULL has to be tested before the number is read, so that a missing year
                         // arrives as -1, the value UpdateArtistInfo turns back into NULL.
                         info.FormedYear = ARow.IsNull(1) ? -1 : ARow.Int(1);
                         info.DisbandedYear = ARow.IsNull(2) ? -1 : ARow.Int(2);
                         info.FormedDate = ARow.Value(3).toString();
                         info.DisbandedDate = ARow.Value(4).toString();
                         info.Biography = ARow.Value(5).toString();
                         info.WebPage = ARow.Value(6).toString();
                         info.BornName = ARow.Value(7).toString();
                         info.IsArtist = ARow.Int(8) == 1;
                         info.SortOrder = ARow.Value(9).toString();
                         info.TotalItems = ARow.Int(10);
                         info.AvgRating = ARow.Int(11);
                         info.IsFavourite = ARow.Int(12) == 1;
                         return false;
                       });
  // For an unknown id the callback has not run, and the defaults of the structure are returned.
  return info;
}

void TMIBDataOperations::UpdateArtistInfo(int AArtistID, const TArtistInfoType &AInfo)
{
  // Runs before the update because the row needs the country's id; an empty name also leads to a
  // country row.
  const int country = GetCountryID(AInfo.Country);
  // HasBiography is derived from the text so that the two stay in step. Empty dates become NULL,
  // while an empty web page or birth name is passed on as it is. TotalItems, AvgRating and
  // IsFavourite are not written, so changes to them in AInfo have no effect.
  FConnection.Execute(QStringLiteral("UPDATE tblArtists SET Biography = ?, Country_ID = ?, Formed = ?, Disbanded = ?, "
                                     "FormedDate = ?, DisbandedDate = ?, ArtistURL = ?, BornName = ?, IsArtist = ?, "
                                     "HasBiography = ?, ArtistSortOrder = ? WHERE Artist_ID = ?"),
                      {AInfo.Biography, country, MIBNullableInt(AInfo.FormedYear), MIBNullableInt(AInfo.DisbandedYear),
                       MIBNullableText(AInfo.FormedDate), MIBNullableText(AInfo.DisbandedDate), AInfo.WebPage,
                       AInfo.BornName, AInfo.IsArtist ? 1 : 0, AInfo.Biography.isEmpty() ? 0 : 1, AInfo.SortOrder,
                       AArtistID});
}

} // namespace tavrin
