#include "services/dbadmin/import/DatabaseManagementDataModule.h"

#include "platform/ado/AdoConnection.h"
#include "services/dbadmin/import/RowInsert.h"

#include <QVariant>

namespace tavrin {

namespace {

bool IsEmptyValue(const QVariant &AValue)
{
  return AValue.isNull() || !AValue.isValid() || AValue.toString().isEmpty();
}

// A text of an item: a null text (the source's NULL) stays NULL.
QVariant Text(const QString &AText) { return AText.isNull() ? QVariant() : QVariant(AText); }

QVariant IdOrNull(int AId) { return AId == -1 ? QVariant() : QVariant(AId); }

// The changes to one found row, written by one bound UPDATE.
class TRowEdit
{
public:
  TRowEdit(QString ATable, QString AKey, QVariant AId)
      : FTable(std::move(ATable)), FKey(std::move(AKey)), FId(std::move(AId))
  {
  }
  void Set(const QString &AColumn, const QVariant &AValue)
  {
    FSets << AColumn + QStringLiteral(" = ?");
    FValues << AValue;
  }
  void Write(TAdoConnection &AConnection)
  {
    if (FSets.isEmpty())
      return;
    FValues << FId;
    AConnection.Execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(FTable, FSets.join(QStringLiteral(", ")), FKey),
                        FValues);
  }

private:
  QString FTable, FKey;
  QVariant FId;
  QStringList FSets;
  QVariantList FValues;
};

// The row a key finds: its values by column name, empty when there is none.
struct TFoundRow
{
  QStringList Names;
  QVariantList Values;
  bool Found() const { return !Values.isEmpty(); }
  QVariant operator[](const char *AName) const
  {
    for (qsizetype c = 0; c < Names.size(); ++c)
      if (Names[c].compare(QLatin1String(AName), Qt::CaseInsensitive) == 0)
        return Values[c];
    return QVariant();
  }
};

TFoundRow FindRow(TAdoConnection &AConnection, const QString &ASql, const QVariantList &AValues)
{
  TFoundRow row;
  auto rs = AConnection.Query(ASql, AValues);
  if (rs->Eof())
    return row;
  for (int c = 0; c < rs->FieldCount(); ++c)
    row.Names << rs->FieldName(c);
  row.Values = rs->Row();
  return row;
}

// The columns and values of a new row, added one at a time.
struct TNewRow
{
  QStringList Columns;
  QVariantList Values;
  void Set(const QString &AColumn, const QVariant &AValue)
  {
    Columns << AColumn;
    Values << AValue;
  }
};

// -1 and 0 are no year.
bool HasYear(int AValue) { return AValue != -1 && AValue != 0; }

} // namespace

int InsertRow(TAdoConnection &AConnection, const QString &ATable, const QStringList &AColumns,
              const QVariantList &AValues)
{
  QStringList marks;
  for (qsizetype i = 0; i < AColumns.size(); ++i)
    marks << QStringLiteral("?");
  AConnection.Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(ATable, AColumns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                      AValues);
  return int(AConnection.LastInsertId());
}

TDatabaseManagementDataModule::TDatabaseManagementDataModule(TAdoConnection &ATarget) : FTarget(ATarget) {}

int TDatabaseManagementDataModule::AddCountryToDatabase(const QString &ACountryName)
{
  if (ACountryName.isEmpty())
    return -1;
  const TFoundRow row = FindRow(FTarget, QStringLiteral("SELECT Country_ID FROM tblCountries WHERE CountryName = ?"),
                                {ACountryName});
  if (row.Found())
    return row["Country_ID"].toInt();
  return InsertRow(FTarget, QStringLiteral("tblCountries"), {QStringLiteral("CountryName")}, {ACountryName});
}

int TDatabaseManagementDataModule::AddStyleToDatabase(const TMIBExportStyleItem &AItem, bool AOverwrite, int AParentID)
{
  if (AParentID == -1 && !AItem.StyleParent.isEmpty())
    AParentID = AddStyleToDatabase({AItem.StyleParent, QString(), QString()}, false, -1);
  const QString select = QStringLiteral("SELECT genre_style_id, genre_style_definition FROM tblGenreStyles WHERE "
                                        "genre_style_name = ? AND ");
  const TFoundRow row =
      AParentID == -1
          ? FindRow(FTarget, select + QStringLiteral("genre_style_parent_id IS NULL"), {AItem.StyleName})
          : FindRow(FTarget, select + QStringLiteral("genre_style_parent_id = ?"), {AItem.StyleName, AParentID});
  if (!row.Found()) {
    TNewRow add;
    add.Set(QStringLiteral("genre_style_name"), Text(AItem.StyleName));
    add.Set(QStringLiteral("genre_style_definition"), Text(AItem.StyleDefinition));
    if (AParentID != -1)
      add.Set(QStringLiteral("genre_style_parent_id"), AParentID);
    return InsertRow(FTarget, QStringLiteral("tblGenreStyles"), add.Columns, add.Values);
  }
  const QVariant id = row["genre_style_id"];
  TRowEdit edit(QStringLiteral("tblGenreStyles"), QStringLiteral("genre_style_id"), id);
  if (AOverwrite || IsEmptyValue(row["genre_style_definition"]))
    edit.Set(QStringLiteral("genre_style_definition"), Text(AItem.StyleDefinition));
  edit.Write(FTarget);
  return id.toInt();
}

int TDatabaseManagementDataModule::AddGenreToDatabase(const TMIBExportGenreItem &AItem, bool AOverwrite, int AStyleID)
{
  // A genre names its style alone: the style of that name wherever it stands, a new category only when none.
  if (AStyleID == -1 && !AItem.GenreStyle.isEmpty()) {
    const TFoundRow style = FindRow(FTarget,
                                    QStringLiteral("SELECT genre_style_id FROM tblGenreStyles WHERE genre_style_name = ? "
                                                   "ORDER BY genre_style_id"),
                                    {AItem.GenreStyle});
    AStyleID = style.Found() ? style["genre_style_id"].toInt()
                             : AddStyleToDatabase({AItem.GenreStyle, QString(), QString()}, false, -1);
  }
  const TFoundRow row = FindRow(
      FTarget, QStringLiteral("SELECT Genre_ID, GenreDefinition, genre_style_id FROM tblGenres WHERE GenreName = ?"),
      {AItem.GenreName});
  if (!row.Found()) {
    TNewRow add;
    add.Set(QStringLiteral("GenreName"), Text(AItem.GenreName));
    add.Set(QStringLiteral("GenreDefinition"), Text(AItem.GenreDefinition));
    if (AStyleID != -1)
      add.Set(QStringLiteral("genre_style_id"), AStyleID);
    return InsertRow(FTarget, QStringLiteral("tblGenres"), add.Columns, add.Values);
  }
  const QVariant id = row["Genre_ID"];
  TRowEdit edit(QStringLiteral("tblGenres"), QStringLiteral("Genre_ID"), id);
  if (AOverwrite || IsEmptyValue(row["GenreDefinition"]))
    edit.Set(QStringLiteral("GenreDefinition"), Text(AItem.GenreDefinition));
  if (AStyleID != -1 && (AOverwrite || row["genre_style_id"].isNull()))
    edit.Set(QStringLiteral("genre_style_id"), AStyleID);
  edit.Write(FTarget);
  return id.toInt();
}

int TDatabaseManagementDataModule::AddArtistToDatabase(const TMIBExportArtistItem &AItem, const QByteArray *APicture,
                                                      int ACountryID, bool AOverwrite)
{
  if (ACountryID == -1 && !AItem.Country.isEmpty())
    ACountryID = AddCountryToDatabase(AItem.Country);
  const TFoundRow row = FindRow(
      FTarget,
      QStringLiteral("SELECT Artist_ID, ArtistSortorder, Biography, Formed, FormedDate, Disbanded, DisbandedDate, "
                     "ArtistURL, BornName, Country_ID, ArtistPicturePath, ArtistPicture IS NULL AS NoPicture "
                     "FROM tblArtists WHERE ArtistName = ?"),
      {AItem.ArtistName});
  const auto yearOrNull = [](int AYear) { return HasYear(AYear) ? QVariant(AYear) : QVariant(); };
  const auto textOrNull = [](const QString &AText) { return AText.isEmpty() ? QVariant() : QVariant(AText); };
  if (!row.Found()) {
    TNewRow add;
    add.Set(QStringLiteral("ArtistName"), Text(AItem.ArtistName));
    add.Set(QStringLiteral("ArtistSortorder"), Text(AItem.ArtistSortorder));
    if (!AItem.Biography.isEmpty())
      add.Set(QStringLiteral("Biography"), AItem.Biography);
    add.Set(QStringLiteral("HasBiography"), !AItem.Biography.isEmpty() || AItem.HasBiography ? 1 : 0);
    if (HasYear(AItem.Formed))
      add.Set(QStringLiteral("Formed"), AItem.Formed);
    if (!AItem.FormedDate.isEmpty())
      add.Set(QStringLiteral("FormedDate"), Text(AItem.FormedDate));
    if (HasYear(AItem.Disbanded))
      add.Set(QStringLiteral("Disbanded"), AItem.Disbanded);
    if (!AItem.DisbandedDate.isEmpty())
      add.Set(QStringLiteral("DisbandedDate"), Text(AItem.DisbandedDate));
    add.Set(QStringLiteral("ArtistURL"), Text(AItem.ArtistURL));
    add.Set(QStringLiteral("BornName"), Text(AItem.BornName));
    add.Set(QStringLiteral("IsArtist"), AItem.IsArtist ? 1 : 0);
    if (ACountryID != -1)
      add.Set(QStringLiteral("Country_ID"), ACountryID);
    add.Set(QStringLiteral("ArtistPicturePath"), Text(AItem.ArtistPicturePath));
    if (APicture)
      add.Set(QStringLiteral("ArtistPicture"), *APicture);
    add.Set(QStringLiteral("HasPicture"), APicture || AItem.HasPicture ? 1 : 0);
    if (AItem.AvgRating != 0)
      add.Set(QStringLiteral("AvgRating"), AItem.AvgRating);
    add.Set(QStringLiteral("TotalItems"), AItem.TotalItems);
    return InsertRow(FTarget, QStringLiteral("tblArtists"), add.Columns, add.Values);
  }
  const QVariant id = row["Artist_ID"];
  TRowEdit edit(QStringLiteral("tblArtists"), QStringLiteral("Artist_ID"), id);
  // Set with overwrite, otherwise only where the row has nothing.
  const auto setOrFill = [&](const char *AColumn, const QVariant &AValue) {
    if (AOverwrite || IsEmptyValue(row[AColumn]))
      edit.Set(QString::fromLatin1(AColumn), AValue);
  };
  setOrFill("ArtistSortorder", Text(AItem.ArtistSortorder));
  if (!AItem.Biography.isEmpty() && (AOverwrite || IsEmptyValue(row["Biography"]))) {
    edit.Set(QStringLiteral("Biography"), Text(AItem.Biography));
    edit.Set(QStringLiteral("HasBiography"), 1);
  }
  const auto years = [&](const char *AYear, int AValue, const char *ADate, const QString &ADateValue) {
    if (AOverwrite) {
      edit.Set(QString::fromLatin1(AYear), yearOrNull(AValue));
      edit.Set(QString::fromLatin1(ADate), textOrNull(ADateValue));
      return;
    }
    if (row[AYear].isNull() && HasYear(AValue))
      edit.Set(QString::fromLatin1(AYear), AValue);
    if (!ADateValue.isEmpty() && IsEmptyValue(row[ADate]))
      edit.Set(QString::fromLatin1(ADate), ADateValue);
  };
  years("Formed", AItem.Formed, "FormedDate", AItem.FormedDate);
  years("Disbanded", AItem.Disbanded, "DisbandedDate", AItem.DisbandedDate);
  setOrFill("ArtistURL", Text(AItem.ArtistURL));
  setOrFill("BornName", Text(AItem.BornName));
  if (AOverwrite) {
    edit.Set(QStringLiteral("IsArtist"), AItem.IsArtist ? 1 : 0);
    edit.Set(QStringLiteral("Country_ID"), IdOrNull(ACountryID));
  } else if (row["Country_ID"].isNull() && ACountryID != -1) {
    edit.Set(QStringLiteral("Country_ID"), ACountryID);
  }
  setOrFill("ArtistPicturePath", Text(AItem.ArtistPicturePath));
  if (APicture && (AOverwrite || row["NoPicture"].toInt() != 0)) {
    edit.Set(QStringLiteral("ArtistPicture"), *APicture);
    edit.Set(QStringLiteral("HasPicture"), 1);
  }
  if (AItem.AvgRating != 0)
    edit.Set(QStringLiteral("AvgRating"), AItem.AvgRating);
  if (AItem.TotalItems != 0)
    edit.Set(QStringLiteral("TotalItems"), AItem.TotalItems);
  edit.Write(FTarget);
  return id.toInt();
}

int TDatabaseManagementDataModule::AddPublisherToDatabase(const TMIBExportPublisherItem &AItem,
                                                         const QByteArray *APicture, int ACountryID, bool AOverwrite)
{
  if (ACountryID == -1 && !AItem.Country.isEmpty())
    ACountryID = AddCountryToDatabase(AItem.Country);
  const TFoundRow row = FindRow(FTarget,
                                QStringLiteral("SELECT Label_ID, Profile, LabelURL, Country_ID, LabelPicturePath, "
                                               "LabelPicture IS NULL AS NoPicture FROM tblLabels WHERE LabelName = ?"),
                                {AItem.LabelName});
  if (!row.Found()) {
    TNewRow add;
    add.Set(QStringLiteral("LabelName"), Text(AItem.LabelName));
    add.Set(QStringLiteral("Profile"), Text(AItem.Profile));
    add.Set(QStringLiteral("LabelURL"), Text(AItem.LabelURL));
    if (ACountryID != -1)
      add.Set(QStringLiteral("Country_ID"), ACountryID);
    add.Set(QStringLiteral("LabelPicturePath"), Text(AItem.LabelPicturePath));
    if (APicture)
      add.Set(QStringLiteral("LabelPicture"), *APicture);
    return InsertRow(FTarget, QStringLiteral("tblLabels"), add.Columns, add.Values);
  }
  const QVariant id = row["Label_ID"];
  TRowEdit edit(QStringLiteral("tblLabels"), QStringLiteral("Label_ID"), id);
  const auto setOrFill = [&](const char *AColumn, const QVariant &AValue) {
    if (AOverwrite || IsEmptyValue(row[AColumn]))
      edit.Set(QString::fromLatin1(AColumn), AValue);
  };
  setOrFill("Profile", Text(AItem.Profile));
  setOrFill("LabelURL", Text(AItem.LabelURL));
  if (AOverwrite)
    edit.Set(QStringLiteral("Country_ID"), IdOrNull(ACountryID));
  else if (row["Country_ID"].isNull() && ACountryID != -1)
    edit.Set(QStringLiteral("Country_ID"), ACountryID);
  setOrFill("LabelPicturePath", Text(AItem.LabelPicturePath));
  if (APicture && (AOverwrite || row["NoPicture"].toInt() != 0))
    edit.Set(QStringLiteral("LabelPicture"), *APicture);
  edit.Write(FTarget);
  return id.toInt();
}

int TDatabaseManagementDataModule::AddAlbumToDatabase(const TMIBExportAlbumItem &AItem, const QByteArray *APicture,
                                                     bool AOverwrite)
{
  const TFoundRow row = FindRow(
      FTarget,
      QStringLiteral("SELECT Album_ID, AlbumSortOrder, AlbumSubtitle, AlbumArtist, ReleaseYear, PartOfSeries, cdid, "
                     "ArtistSortOrder, AlbumPicturePath, AlbumPicture IS NULL AS NoPicture FROM tblAlbums WHERE "
                     "Downloaded = 1 AND AlbumName = ? AND ReleaseType = ? AND AlbumLabel = ?"),
      {AItem.AlbumName, AItem.Releasetype, AItem.AlbumLabel});
  int id;
  if (!row.Found()) {
    TNewRow add;
    add.Set(QStringLiteral("AlbumName"), Text(AItem.AlbumName));
    add.Set(QStringLiteral("AlbumSortOrder"), Text(AItem.AlbumSortorder));
    add.Set(QStringLiteral("AlbumSubtitle"), Text(AItem.AlbumSubtitle));
    add.Set(QStringLiteral("AlbumArtist"), Text(AItem.AlbumArtist));
    if (AItem.ThumbSize != -1)
      add.Set(QStringLiteral("ThumbSize"), AItem.ThumbSize);
    add.Set(QStringLiteral("AlbumLabel"), Text(AItem.AlbumLabel));
    if (AItem.Releasetype != -1)
      add.Set(QStringLiteral("ReleaseType"), AItem.Releasetype);
    if (AItem.ReleaseYear != -1)
      add.Set(QStringLiteral("ReleaseYear"), AItem.ReleaseYear);
    add.Set(QStringLiteral("PartOfSeries"), Text(AItem.PartOfSeries));
    if (AItem.Hidden != -1)
      add.Set(QStringLiteral("Hidden"), AItem.Hidden);
    add.Set(QStringLiteral("cdid"), Text(AItem.CDID));
    if (AItem.Downloaded != -1)
      add.Set(QStringLiteral("Downloaded"), AItem.Downloaded);
    add.Set(QStringLiteral("ArtistSortOrder"), Text(AItem.ArtistSortOrder));
    add.Set(QStringLiteral("AlbumPicturePath"), Text(AItem.AlbumPicturePath));
    if (APicture)
      add.Set(QStringLiteral("AlbumPicture"), *APicture);
    id = InsertRow(FTarget, QStringLiteral("tblAlbums"), add.Columns, add.Values);
  } else {
    id = row["Album_ID"].toInt();
    TRowEdit edit(QStringLiteral("tblAlbums"), QStringLiteral("Album_ID"), id);
    const auto setOrFill = [&](const char *AColumn, const QVariant &AValue) {
      if (AOverwrite || IsEmptyValue(row[AColumn]))
        edit.Set(QString::fromLatin1(AColumn), AValue);
    };
    setOrFill("AlbumSortOrder", Text(AItem.AlbumSortorder));
    setOrFill("AlbumSubtitle", Text(AItem.AlbumSubtitle));
    setOrFill("AlbumArtist", Text(AItem.AlbumArtist));
    setOrFill("PartOfSeries", Text(AItem.PartOfSeries));
    setOrFill("ArtistSortOrder", Text(AItem.ArtistSortOrder));
    setOrFill("AlbumPicturePath", Text(AItem.AlbumPicturePath));
    if (AOverwrite) {
      if (AItem.ThumbSize != -1)
        edit.Set(QStringLiteral("ThumbSize"), AItem.ThumbSize);
      if (AItem.ReleaseYear != -1)
        edit.Set(QStringLiteral("ReleaseYear"), AItem.ReleaseYear);
      if (AItem.Hidden != -1)
        edit.Set(QStringLiteral("Hidden"), AItem.Hidden);
      edit.Set(QStringLiteral("cdid"), Text(AItem.CDID));
    } else {
      if (row["ReleaseYear"].isNull() && AItem.ReleaseYear != -1)
        edit.Set(QStringLiteral("ReleaseYear"), AItem.ReleaseYear);
      if (row["cdid"].isNull() && !AItem.CDID.isEmpty())
        edit.Set(QStringLiteral("cdid"), Text(AItem.CDID));
    }
    if (APicture && (AOverwrite || row["NoPicture"].toInt() != 0))
      edit.Set(QStringLiteral("AlbumPicture"), *APicture);
    edit.Write(FTarget);
  }
  if (!FAffectedAlbumList.contains(id))
    FAffectedAlbumList << id;
  return id;
}

int TDatabaseManagementDataModule::AddRelationToDatabase(const TMIBExportRelationItem &AItem, int AArtistID,
                                                        int ARelatedArtistID)
{
  const auto byName = [this](const QString &AName) {
    TMIBExportArtistItem artist;
    artist.ArtistName = AName;
    return AddArtistToDatabase(artist, nullptr, -1, false);
  };
  if (AArtistID == -1 && !AItem.ArtistName.isEmpty())
    AArtistID = byName(AItem.ArtistName);
  if (ARelatedArtistID == -1 && !AItem.RelatedArtistName.isEmpty())
    ARelatedArtistID = byName(AItem.RelatedArtistName);
  if (AArtistID == -1 || ARelatedArtistID == -1)
    return -1;
  const QVariantList key{AArtistID, ARelatedArtistID, AItem.RelationType};
  if (FindRow(FTarget,
              QStringLiteral("SELECT ArtistRelation_ID FROM tblArtistRelations WHERE Artist_ID = ? AND "
                             "RelatedArtist_ID = ? AND RelationType = ?"),
              key)
          .Found())
    return -1;
  return InsertRow(FTarget, QStringLiteral("tblArtistRelations"),
                   {QStringLiteral("Artist_ID"), QStringLiteral("RelatedArtist_ID"), QStringLiteral("RelationType")},
                   key);
}

int TDatabaseManagementDataModule::AddLibraryToDatabase(const TMIBExportLibraryItem &AItem)
{
  if (AItem.LibraryName.isEmpty())
    return -1;
  const TFoundRow row = FindRow(FTarget, QStringLiteral("SELECT Library_ID FROM tblLibraries WHERE LibraryName = ?"),
                                {AItem.LibraryName});
  if (row.Found())
    return row["Library_ID"].toInt();
  return InsertRow(FTarget, QStringLiteral("tblLibraries"),
                   {QStringLiteral("LibraryName"), QStringLiteral("IconIndex"), QStringLiteral("CreateDate"),
                    QStringLiteral("CreateTime"), QStringLiteral("LibraryType")},
                   {AItem.LibraryName, AItem.IconIndex, AItem.CreateDate, AItem.CreateTime, AItem.LibraryType});
}

int TDatabaseManagementDataModule::AddVolumeToDatabase(const TMIBExportVolumeItem &AItem, int ALibraryID)
{
  if (ALibraryID == -1 && !AItem.LibraryName.isEmpty())
    ALibraryID = AddLibraryToDatabase({AItem.LibraryName, 0, 0, 0, 0});
  if (AItem.VolumeName.isEmpty())
    return -1;
  const TFoundRow row = FindRow(
      FTarget, QStringLiteral("SELECT Volume_ID FROM tblVolumes WHERE VolumeName = ? AND Library_ID = ?"),
      {AItem.VolumeName, ALibraryID});
  if (row.Found())
    return row["Volume_ID"].toInt();
  return InsertRow(FTarget, QStringLiteral("tblVolumes"),
                   {QStringLiteral("Library_ID"), QStringLiteral("VolumeName"), QStringLiteral("IconIndex"),
                    QStringLiteral("CreateDate"), QStringLiteral("CreateTime")},
                   {IdOrNull(ALibraryID), AItem.VolumeName, AItem.IconIndex, AItem.CreateDate, AItem.CreateTime});
}

} // namespace tavrin
