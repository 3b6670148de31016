/*
 * Reads the list of albums and the contents of one album from the database, and decodes album
 * pictures. The two factory functions return the sources behind their abstract types. Each source
 * keeps only the connection parameters and makes a connection of its own in every call, so nothing
 * stays connected between calls and results are returned as plain copies.
 */
#include "ui/forms/AlbumPickerSources.h"

#include "database/DatabaseSchema.h"
#include "database/SQLLike.h"
#include "foundation/Paths.h"
#include "platform/ado/AdoConnection.h"

namespace tavrin {

namespace {

QString TextOrEmpty(const QVariant &AValue)
{
  return AValue.isNull() ? QString() : AValue.toString();
}

class TDatabaseAlbumChoices : public TAlbumChoiceSource
{
public:
  explicit TDatabaseAlbumChoices(TAdoConnectParams AParams) : FParams(std::move(AParams)) {}
  QList<TAlbumChoice> Albums(const QString &AFilter) override
  {
    TAdoConnection connection(FParams);
    // The inner join leaves out albums without a track in tblDetail, and DISTINCT folds the row
    // per track back into one: an album with 12 tracks is listed once.
    QString sql = QStringLiteral(
        "SELECT DISTINCT tblAlbums.Album_ID, tblAlbums.AlbumName, tblAlbums.AlbumArtist, tblAlbums.TotalItems, "
        "tblAlbums.TotalLength FROM tblAlbums INNER JOIN tblDetail ON tblAlbums.Album_ID = tblDetail.Album_ID ");
    QVariantList values;
    if (!AFilter.isEmpty()) {
      // The user's text is a value, and its "%", "_" and escape character are matched as they stand.
      const TDatabaseType engine = schema::EngineOf(connection);
      sql += QStringLiteral("WHERE ") + sqllike::LikeSql(engine, QStringLiteral("tblAlbums.AlbumName")) +
             QLatin1Char(' ');
      // The outer percent signs are the wildcards, so the filter matches anywhere in the name:
      // "live" finds "Alive".
      values << QStringLiteral("%") + sqllike::EscapeAll(engine, AFilter) + QStringLiteral("%");
    }
    sql += QStringLiteral("ORDER BY tblAlbums.AlbumName");
    QList<TAlbumChoice> albums;
    // Fields are read by position, so the order of the SELECT list and of these reads must change
    // together.
    for (auto rows = connection.Query(sql, values); !rows->Eof(); rows->MoveNext())
      albums << TAlbumChoice{rows->Field(0).toInt(), rows->Field(1).toString(), rows->Field(2).toString(),
                             rows->Field(3).toInt(), rows->Field(4).toLongLong()};
    return albums;
  }

private:
  TAdoConnectParams FParams;
};

class TDatabaseAlbumContents : public TAlbumContentsSource
{
public:
  explicit TDatabaseAlbumContents(TAdoConnectParams AParams) : FParams(std::move(AParams)) {}
  // An unknown id leaves Found false and the album's fields at their defaults; the tracks are
  // queried either way.
  TAlbumContents Contents(int AAlbumID) override
  {
    TAdoConnection connection(FParams);
    TAlbumContents contents;
    auto album = connection.Query(
        QStringLiteral("SELECT AlbumName, AlbumArtist, TotalLength, AlbumPicture, TotalItems, AlbumSubtitle, "
                       "ReleaseYear, TotalCDs FROM tblAlbums WHERE Album_ID = ?"),
        {AAlbumID});
    if (!album->Eof()) {
      contents.Found = true;
      contents.Album = TextOrEmpty(album->Field(0));
      contents.Artist = TextOrEmpty(album->Field(1));
      contents.Length = album->Field(2).toLongLong();
      contents.Picture = album->Field(3).toByteArray();
      contents.Tracks = TextOrEmpty(album->Field(4));
      contents.Subtitle = TextOrEmpty(album->Field(5));
      contents.Year = TextOrEmpty(album->Field(6));
      contents.Discs = TextOrEmpty(album->Field(7));
    }
    for (auto tracks = connection.Query(
             QStringLiteral("SELECT path, filename, current_track, artist, title FROM tblDetail WHERE Album_ID = ? "
                            "ORDER BY current_track"),
             {AAlbumID});
         !tracks->Eof(); tracks->MoveNext()) {
      const QString track = TextOrEmpty(tracks->Field(2));
      // A track number stored as -1 becomes an empty text, while "7" stays "7".
      contents.Rows << TAlbumTrackRow{paths::Join(tracks->Field(0).toString(), tracks->Field(1).toString()),
                                      track == QLatin1String("-1") ? QString() : track, tracks->Field(3).toString(),
                                      tracks->Field(4).toString()};
    }
    return contents;
  }

private:
  TAdoConnectParams FParams;
};

} // namespace

// The parameters are copied into the source, so the caller's need not outlive the call.
std::shared_ptr<TAlbumChoiceSource> DatabaseAlbumChoices(const TAdoConnectParams &AParams)
{
  return std::make_shared<TDatabaseAlbumChoices>(AParams);
}

std::shared_ptr<TAlbumContentsSource> DatabaseAlbumContents(const TAdoConnectParams &AParams)
{
  return std::make_shared<TDatabaseAlbumContents>(AParams);
}

// A file name takes precedence: if that file cannot be loaded, the stored bytes are not tried. The
// result is a null image when loading fails or both are empty, so callers should test isNull().
QImage DecodeAlbumPicture(const QString &APictureFile, const QByteArray &AStored)
{
  QImage picture;
  if (!APictureFile.isEmpty())
    picture.load(APictureFile);
  else if (!AStored.isEmpty())
    picture.loadFromData(AStored);
  return picture;
}

} // namespace tavrin
