// Countries, publishers with their logos, album reviews and the discography rows added by hand.

#include "services/musicinfo/data/MIBDataOperations.h"

#include "foundation/Journal.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRow.h"
#include "platform/fileio/FileReplacer.h"

#include <QDir>

#include <algorithm>

namespace tavrin {

// Looks after the rows around an album: countries, publishers, reviews and the albums of an
// artist's discography. GetCountryID and GetLabelID turn a name into an id and insert the row when
// there is none; the rename, delete and profile methods then work by id. Albums carry the
// publisher as text and not as an id, so the discography writers cut the name first and pass that
// same text to GetLabelID, which provides a matching tblLabels row. GetDBList makes name lists
// from the tables, while DiscographyItemExists searches items already loaded.
int TMIBDataOperations::GetCountryID(const QString &ACountry)
{
  const QVariant found =
      FConnection.Scalar(QStringLiteral("SELECT Country_ID FROM tblCountries WHERE CountryName = ?"), {ACountry});
  if (found.isValid())
    return found.toInt();
  FConnection.Execute(QStringLiteral("INSERT INTO tblCountries (CountryName) VALUES (?)"), {ACountry});
  return int(FConnection.LastInsertId());
}

void TMIBDataOperations::UpdateCountryNameByID(int AID, const QString &AName)
{
  FConnection.Execute(QStringLiteral("UPDATE tblCountries SET CountryName = ? WHERE Country_ID = ?"), {AName, AID});
}

void TMIBDataOperations::DeleteCountryByID(int AID)
{
  FConnection.Execute(QStringLiteral("DELETE FROM tblCountries WHERE Country_ID = ?"), {AID});
}

// Adding a label may also add a country, because the new row takes its Country_ID from
// GetCountryID, called with no name. InsertDiscographyItem and UpdateDiscographyItem ignore the
// result and call this only so that the row exists.
int TMIBDataOperations::GetLabelID(const QString &ALabel)
{
  const QVariant found = FConnection.Scalar(QStringLiteral("SELECT Label_ID FROM tblLabels WHERE LabelName = ?"), {ALabel});
  if (found.isValid())
    return found.toInt();
  const int country = GetCountryID(QString());
  FConnection.Execute(QStringLiteral("INSERT INTO tblLabels (LabelName, Country_ID) VALUES (?, ?)"), {ALabel, country});
  return int(FConnection.LastInsertId());
}

void TMIBDataOperations::UpdatePublisherNameByID(int AID, const QString &AName)
{
  FConnection.Execute(QStringLiteral("UPDATE tblLabels SET LabelName = ? WHERE Label_ID = ?"), {AName, AID});
}

void TMIBDataOperations::DeletePublisherByID(int AID)
{
  FConnection.Execute(QStringLiteral("DELETE FROM tblLabels WHERE Label_ID = ?"), {AID});
}

QString TMIBDataOperations::GetURLForLabel(int ALabelID)
{
  return FConnection.Scalar(QStringLiteral("SELECT LabelURL FROM tblLabels WHERE Label_ID = ?"), {ALabelID}).toString();
}

QString TMIBDataOperations::GetProfileForLabel(int ALabelID)
{
  return FConnection.Scalar(QStringLiteral("SELECT Profile FROM tblLabels WHERE Label_ID = ?"), {ALabelID}).toString();
}

QString TMIBDataOperations::GetCountryForLabel(int ALabelID)
{
  return FConnection
      .Scalar(QStringLiteral("SELECT tblCountries.CountryName FROM tblCountries INNER JOIN tblLabels ON "
                             "tblCountries.Country_ID = tblLabels.Country_ID WHERE tblLabels.Label_ID = ?"),
              {ALabelID})
      .toString();
}

// The label is checked before the country is resolved, so an unknown label id returns false
// without leaving a new country row behind. The three fields are written together; a caller that
// changes one must pass the other two as they are.
bool TMIBDataOperations::UpdateLabelProfile(int ALabelID, const QString &AProfile, const QString &AURL,
                                            const QString &ACountry)
{
  if (!FConnection.Scalar(QStringLiteral("SELECT Label_ID FROM tblLabels WHERE Label_ID = ?"), {ALabelID}).isValid())
    return false;
  const int country = GetCountryID(ACountry);
  FConnection.Execute(QStringLiteral("UPDATE tblLabels SET Profile = ?, LabelURL = ?, Country_ID = ? WHERE Label_ID = ?"),
                      {AProfile, AURL, country, ALabelID});
  return true;
}

QByteArray TMIBDataOperations::PublisherPictureBytes(const QString &APublisher)
{
  return FConnection.Scalar(QStringLiteral("SELECT LabelPicture FROM tblLabels WHERE LabelName = ?"), {APublisher})
      .toByteArray();
}

QString TMIBDataOperations::GetPublisherPictureAsFile(const QString &APublisher, const QString &ATempFolder)
{
  return PictureToFile(PublisherPictureBytes(APublisher), QDir(ATempFolder).filePath(QStringLiteral("mib_piclbl.jpg")));
}

// Looks the label up directly and not through GetLabelID, which would add a row for an unknown
// name. Here -1 stands for a label that is not there.
TAlbumPictureStore TMIBDataOperations::UpdatePublisherPicture(const QString &APublisher, const QString &AFilename)
{
  const QVariant found =
      FConnection.Scalar(QStringLiteral("SELECT Label_ID FROM tblLabels WHERE LabelName = ?"), {APublisher});
  return StorePictureInRow(AFilename, found.isValid() ? found.toInt() : -1,
                           QStringLiteral("UPDATE tblLabels SET LabelPicture = ? WHERE Label_ID = ?"), {});
}

void TMIBDataOperations::DeletePublisherPicture(const QString &APublisher)
{
  FConnection.Execute(QStringLiteral("UPDATE tblLabels SET LabelPicture = NULL, LabelPicturePath = NULL WHERE Label_ID = ?"),
                      {GetLabelID(APublisher)});
}

QString TMIBDataOperations::GetAlbumReview(int AAlbumID)
{
  return FConnection.Scalar(QStringLiteral("SELECT AlbumReview FROM tblAlbumReview WHERE Album_ID = ?"), {AAlbumID})
      .toString();
}

// A review that is there is replaced only with AOverwrite, while an album without one gets a row
// either way. With a stored review and AOverwrite false the call changes nothing.
void TMIBDataOperations::UpdateAlbumReview(int AAlbumID, const QString &AContent, bool AOverwrite)
{
  const bool exists =
      FConnection.Scalar(QStringLiteral("SELECT Album_ID FROM tblAlbumReview WHERE Album_ID = ?"), {AAlbumID}).isValid();
  if (!exists)
    FConnection.Execute(QStringLiteral("INSERT INTO tblAlbumReview (Album_ID, AlbumReview) VALUES (?, ?)"),
                        {AAlbumID, AContent});
  else if (AOverwrite)
    FConnection.Execute(QStringLiteral("UPDATE tblAlbumReview SET AlbumReview = ? WHERE Album_ID = ?"),
                        {AContent, AAlbumID});
}

// Both results are cleared first, so an unknown album id leaves them empty and not at the caller's
// earlier values.
void TMIBDataOperations::GetArtistAndAlbumNameByAlbumID(int AAlbumID, QString &AArtist, QString &AAlbum)
{
  AArtist.clear();
  AAlbum.clear();
  FConnection.ReadRows(QStringLiteral("SELECT AlbumName, AlbumArtist FROM tblAlbums WHERE Album_ID = ?"), {AAlbumID},
                       [&](const TAdoRow &ARow) {
                         AAlbum = ARow.Value(0).toString();
                         AArtist = ARow.Value(1).toString();
                         return false;
                       });
}

// An unknown album and one without a picture look the same here: both pass empty bytes to
// PictureToFile, and an empty path from it is reported as false.
bool TMIBDataOperations::SaveAlbumPicture(int AAlbumID, const QString &AFileName)
{
  const QByteArray bytes =
      FConnection.Scalar(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE Album_ID = ?"), {AAlbumID}).toByteArray();
  return !PictureToFile(bytes, AFileName).isEmpty();
}

namespace {

// A null that still carries the byte array type, where a plain QVariant() would have no type at
// all.
QVariant NoPicture()
{
  return QVariant(QMetaType(QMetaType::QByteArray));
}

} // namespace

std::vector<TDiscographyItem> TMIBDataOperations::GetDiscography(const QString &AArtist)
{
  std::vector<TDiscographyItem> items;
  FConnection.ReadRows(
      QStringLiteral("SELECT Album_ID, AlbumName, ReleaseYear, ReleaseType, AlbumLabel, TotalItems, AlbumPicture, "
                     "AlbumPicturePath, Hidden, (SELECT COUNT(*) FROM tblDetail WHERE tblDetail.Album_ID = "
                     "tblAlbums.Album_ID) FROM tblAlbums WHERE AlbumArtist = ? ORDER BY ReleaseYear DESC, Album_ID"),
      {AArtist}, [&items](const TAdoRow &ARow) {
        TDiscographyItem item;
        item.AlbumID = ARow.Int(0);
        item.Name = ARow.Value(1).toString();
        item.Year = ARow.Value(2).toInt();
        item.ReleaseType = quint8(ARow.Value(3).toInt());
        item.RecordLabel = ARow.Value(4).toString();
        // The larger of the stated total and the rows present: TotalItems 12 with 3 rows in
        // tblDetail gives 12, while a null TotalItems reads as 0 and leaves the count to decide.
        item.DetailItems = std::max(ARow.Value(5).toInt(), ARow.Value(9).toInt());
        const QVariant picture = ARow.Value(6);
        // An empty blob counts as no picture, the same as a null.
        item.HasPicture = !picture.isNull() && !picture.toByteArray().isEmpty();
        if (item.HasPicture)
          item.Picture = picture.toByteArray();
        item.PicturePath = ARow.Value(7).toString();
        item.Hidden = quint8(ARow.Value(8).toInt());
        items.push_back(std::move(item));
        return true;
      });
  return items;
}

int TMIBDataOperations::InsertDiscographyItem(const QString &AArtist, const TDiscographyItem &AItem)
{
  // The cut comes before GetLabelID so that tblLabels and AlbumLabel get the same text. With a
  // name of 70 characters both hold the first 64; cutting only one would part them, and
  // ManagedEntries matches the two by name.
  const QString label = AItem.RecordLabel.left(64);
  GetLabelID(label);
  // A picture goes in only when it is marked as updated and has bytes; otherwise both picture
  // columns are null.
  const bool picture = AItem.PictureUpdated && !AItem.Picture.isEmpty();
  FConnection.Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName, AlbumLabel, ReleaseYear, ReleaseType, Hidden, "
                                     "AlbumArtist, Downloaded, AlbumPicture, AlbumPicturePath) VALUES (?, ?, ?, ?, ?, "
                                     "?, 1, ?, ?)"),
                      {AItem.Name.left(128), label, AItem.Year, int(AItem.ReleaseType), int(AItem.Hidden),
                       AArtist.left(128), picture ? QVariant(AItem.Picture) : NoPicture(),
                       picture ? QVariant(AItem.PicturePath) : QVariant(QMetaType(QMetaType::QString))});
  return int(FConnection.LastInsertId());
}

void TMIBDataOperations::UpdateDiscographyItem(const TDiscographyItem &AItem)
{
  const QString label = AItem.RecordLabel.left(64);
  GetLabelID(label);
  TAdoWriteScope scope(FConnection);
  FConnection.Execute(QStringLiteral("UPDATE tblAlbums SET AlbumName = ?, AlbumLabel = ?, ReleaseYear = ?, "
                                     "ReleaseType = ?, Hidden = ? WHERE Album_ID = ?"),
                      {AItem.Name.left(128), label, AItem.Year, int(AItem.ReleaseType), int(AItem.Hidden),
                       AItem.AlbumID});
  // Three cases: without the mark the stored picture stays, with the mark and bytes it is
  // replaced, and with the mark and no bytes it is removed.
  if (AItem.PictureUpdated) {
    const bool picture = !AItem.Picture.isEmpty();
    FConnection.Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicture = ?, AlbumPicturePath = ? WHERE Album_ID = ?"),
                        {picture ? QVariant(AItem.Picture) : NoPicture(), picture ? AItem.PicturePath : QString(),
                         AItem.AlbumID});
  }
  scope.Commit();
}

void TMIBDataOperations::DeleteDiscographyItem(int AAlbumID)
{
  FConnection.Execute(QStringLiteral("DELETE FROM tblAlbums WHERE Album_ID = ?"), {AAlbumID});
}

QString TMIBDataOperations::GetDBList(TSelectListType AType)
{
  const char *sql = "";
  switch (AType) {
  case TSelectListType::sltArtists:
    sql = "SELECT DISTINCT artist FROM tblDetail WHERE artist IS NOT NULL ORDER BY artist";
    break;
  case TSelectListType::sltAlbums:
    sql = "SELECT DISTINCT AlbumName FROM tblAlbums ORDER BY AlbumName";
    break;
  case TSelectListType::sltGenres:
    sql = "SELECT DISTINCT genre FROM tblDetail WHERE genre IS NOT NULL ORDER BY genre";
    break;
  case TSelectListType::sltLabels:
    // UNION drops a name that both tables have. ORDER BY 1 sorts on the first column by position,
    // as the two halves name it differently.
    sql = "SELECT DISTINCT LabelName FROM tblLabels UNION SELECT DISTINCT publisher FROM tblDetail ORDER BY 1";
    break;
  case TSelectListType::sltYears:
    // The tests for more than 0 leave out nulls and zeros alike, and a year found in both relyear
    // and recyear appears once.
    sql = "SELECT DISTINCT relyear FROM tblDetail WHERE relyear > 0 UNION SELECT DISTINCT recyear FROM tblDetail "
          "WHERE recyear > 0 ORDER BY 1";
    break;
  case TSelectListType::sltCountries:
    sql = "SELECT DISTINCT CountryName FROM tblCountries ORDER BY CountryName";
    break;
  }
  return NameLines(QString::fromLatin1(sql), {});
}

// Case is ignored for name and publisher, while the release type must be equal. The pointer goes
// into AItems itself, so it holds only while that vector lives and is not changed; nullptr means
// no match.
const TDiscographyItem *DiscographyItemExists(const std::vector<TDiscographyItem> &AItems, const QString &AAlbumName,
                                              int AReleaseType, const QString &APublisher)
{
  for (const TDiscographyItem &item : AItems)
    if (int(item.ReleaseType) == AReleaseType && item.Name.compare(AAlbumName, Qt::CaseInsensitive) == 0 &&
        item.RecordLabel.compare(APublisher, Qt::CaseInsensitive) == 0)
      return &item;
  return nullptr;
}

} // namespace tavrin
