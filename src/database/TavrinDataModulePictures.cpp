// Album and artist pictures as the views need them: temporary JPEG files, the square bitmap of the now-playing
// alert, and the picture files of what plays for the web service.
#include "database/TavrinDataModule.h"
#include "foundation/UserFolders.h"

#include "base/Exception.h"
#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "core/pictures/PictureScaler.h"
#include "core/global/Z9Global.h"
#include "database/NowPlayingRecord.h"
#include "platform/fileio/FileReplacer.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QUuid>

namespace tavrin {

namespace {

// A stored picture file that may be used: an absolute path of an existing file. A relative one is an old
// Windows path and names no file here.
bool UsablePictureFile(const QString &APath)
{
  // The slash test comes first, so a relative name is refused before the disk is asked and can't
  // be matched against the current directory by accident. isFile also turns away a folder.
  return APath.startsWith(QLatin1Char('/')) && QFileInfo(APath).isFile();
}

QString SkinPicture(const char *AName)
{
  // Only the path is built here; whether the skin holds the picture is not checked, so callers
  // hand out this name as it stands.
  return QDir(Glo()->GetMiBSkinsTemplatePath()).filePath(QStringLiteral("Default/images/") + QLatin1String(AName));
}

// The picture bytes and stored file name of the first row; false without a row.
bool ReadAlbumPicture(TAdoConnection &ACon, const QString &ASQL, const QVariantList &AValues, QByteArray &APicture,
                      QString &AOriginalName)
{
  // The SQL must select the picture bytes as the first column and the stored file name as the
  // second, because the fields are read by position.
  auto rs = ACon.Query(ASQL, AValues);
  if (rs->Eof())
    return false;
  // The name is set before the bytes are looked at, so a row with a NULL picture still delivers
  // its file name and returns true with empty bytes. Without a row AOriginalName keeps the
  // caller's value.
  AOriginalName = rs->Field(1).toString();
  APicture = rs->Field(0).isNull() ? QByteArray() : rs->Field(0).toByteArray();
  return true;
}

} // namespace

// Writes the bytes to a new file and returns its full name. Each call makes another file, since a
// fresh UUID is part of the name, and this method does not remove it again.
QString TTavrinDataModule::SaveTemporaryPicture(const QString &APrefix, const QByteArray &ABytes)
{
  const QString folder = TempFolder();
  // The prefix comes from callers' data: it names no folder.
  QString prefix = APrefix;
  // A prefix of "a/b" becomes "a_b", so the file stays directly in the temporary folder instead of
  // pointing into a subfolder.
  prefix.replace(QLatin1Char('/'), QLatin1Char('_'));
  if (prefix == QLatin1String(".") || prefix == QLatin1String(".."))
    prefix.clear();
  const QString name = paths::Join(folder, prefix + QUuid::createUuid().toString(QUuid::WithBraces) + QStringLiteral(".jpg"));
  // A file of that name is not overwritten: a false result ends in an exception, so a returned
  // name belongs to a file made by this call.
  if (!CreateFileContent(name, ABytes))
    throw Exception(QStringLiteral("The temporary picture %1 exists already.").arg(name));
  return name;
}

QString TTavrinDataModule::GetMIBAlbumPicture(const QString &AFilename, QString &AOriginalName,
                                              const QString &AFilePrefix)
{
  QString path, name;
  SplitFilename(AFilename, path, name);
  QByteArray picture;
  {
    // The lease lives only in this block, so the connection is given back before the picture is
    // written to disk.
    TConnectionLease con = TDatabaseCommandHelper::UseConnection(nullptr);
    if (!ReadAlbumPicture(*con,
                          QStringLiteral("SELECT tblAlbums.AlbumPicture, tblAlbums.AlbumPicturePath FROM tblAlbums "
                                         "INNER JOIN tblDetail ON tblAlbums.Album_ID = tblDetail.Album_ID WHERE "
                                         "(tblDetail.path = ?) AND (tblDetail.filename = ?)"),
                          {path, name}, picture, AOriginalName))
      return QString();
  }
  // An empty result can mean no track row, no album or an album without picture bytes. In the last
  // case AOriginalName is filled all the same.
  return picture.isEmpty() ? QString() : SaveTemporaryPicture(AFilePrefix, picture);
}

QString TTavrinDataModule::GetMIBAlbumPictureByID(int AAlbumID, QString &AOriginalName, const QString &AFilePrefix)
{
  QByteArray picture;
  {
    TConnectionLease con = TDatabaseCommandHelper::CreateConnection();
    if (!ReadAlbumPicture(*con,
                          QStringLiteral("SELECT tblAlbums.AlbumPicture, tblAlbums.AlbumPicturePath FROM tblAlbums "
                                         "WHERE tblAlbums.Album_id = ?"),
                          {AAlbumID}, picture, AOriginalName))
      return QString();
  }
  return picture.isEmpty() ? QString() : SaveTemporaryPicture(AFilePrefix, picture);
}

QImage TTavrinDataModule::EmptyAlbumPicture(int ASize)
{
  // A grey disc on a light ground.
  const int side = qMax(ASize, 1);
  QImage image(side, side, QImage::Format_RGB888);
  image.fill(QColor(0xE8, 0xE8, 0xE8));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x9A, 0x9A, 0x9A));
  // The sizes are shares of the side. At 100 pixels the disc starts at 12 and is 76 wide, and the
  // hole runs from 42 to 58, so both are centred.
  const qreal margin = side * 0.12;
  painter.drawEllipse(QRectF(margin, margin, side - 2 * margin, side - 2 * margin));
  painter.setBrush(QColor(0xE8, 0xE8, 0xE8));
  painter.drawEllipse(QRectF(side * 0.42, side * 0.42, side * 0.16, side * 0.16));
  return image;
}

// Writes a BMP of exactly side by side pixels to AStream, whatever shape the stored picture has,
// and draws the placeholder disc when there is none.
void TTavrinDataModule::GetAlbumPictureForHintEx(int ADetailID, QIODevice &AStream, int ASize)
{
  const int side = qMax(ASize, 1);
  QImage picture;
  {
    TConnectionLease con = TDatabaseCommandHelper::CreateConnection();
    auto rs = con->Query(QStringLiteral("SELECT tblAlbums.AlbumPicture FROM tblAlbums INNER JOIN tblDetail ON "
                                        "tblAlbums.Album_ID = tblDetail.Album_ID WHERE tblDetail.Detail_ID = ?"),
                         {ADetailID});
    if (!rs->Eof() && !rs->Field(0).isNull())
      picture = QImage::fromData(rs->Field(0).toByteArray(), "JPEG");
  }
  // One test covers a missing row, a NULL picture and bytes that can't be decoded, since the image
  // stays null in each of these cases.
  if (picture.isNull())
    picture = EmptyAlbumPicture(side);
  const QColor background = WindowBackgroundColour();
  const QImage fitted = ScalePictureIntoBox(picture, side, side, background);
  QImage target(side, side, QImage::Format_RGB888);
  target.fill(background);
  {
    // The painter must be gone before the image is saved, hence the block. A fitted picture of 200
    // x 150 on a side of 200 is drawn at 0, 25, leaving equal bars above and below.
    QPainter painter(&target);
    painter.drawImage((side - fitted.width()) / 2, (side - fitted.height()) / 2, fitted);
  }
  if (!target.save(&AStream, "BMP"))
    throw Exception(QStringLiteral("The album picture of track %1 could not be written.").arg(ADetailID));
}

// Tries the album's own picture file first, then the bytes in the database, and falls back to the
// skin's picture. Nothing playing, or a track without a database row (ID -1), gets the skin's
// picture at once.
QString TTavrinDataModule::GetNowPlayingPicture()
{
  const std::shared_ptr<INowPlayingRecord> playing = NowPlayingRecord();
  const QString noAlbum = SkinPicture("no-album.png");
  if (!playing || playing->DatabaseID() == -1)
    return noAlbum;
  const QString file = playing->ActiveFile();
  const QString original = GetAlbumPicturePathByFilename(file);
  if (UsablePictureFile(original))
    return original;
  QString ignored;
  // Reached only without a usable picture file. Each such call that finds bytes writes one more
  // temporary file.
  const QString extracted = GetMIBAlbumPicture(file, ignored, QString());
  return !extracted.isEmpty() && QFileInfo(extracted).isFile() ? extracted : noAlbum;
}

// Returns an empty string when no database track plays, but the skin's picture when the playing
// artist has none, so callers can tell the two apart.
QString TTavrinDataModule::GetActiveArtistPicture()
{
  const std::shared_ptr<INowPlayingRecord> playing = NowPlayingRecord();
  if (!playing || playing->DatabaseID() == -1)
    return QString();
  const QString subtrackArtist = playing->CurrentSubtrackArtist();
  // In a file with subtracks the artist of the current subtrack goes before the artist of the
  // whole track.
  const int artist = subtrackArtist.isEmpty() ? GetArtistIDForDetailItem(playing->DatabaseID())
                                              : GetArtistIDByArtist(subtrackArtist);
  QString file = GetArtistPictureFileName(artist);
  // Only an absolute name is ever written to.
  if (!file.startsWith(QLatin1Char('/')))
    file.clear();
  // A file already on disk is used as it is and not refreshed from the database.
  // ExtractArtistPicture clears the name when it fails, which is why the file is tested again
  // below.
  if (!file.isEmpty() && !QFileInfo(file).isFile())
    ExtractArtistPicture(artist, file);
  return !file.isEmpty() && QFileInfo(file).isFile() ? file : SkinPicture("no-artist.png");
}

// AFilename goes in as the target and comes out unchanged after a successful write, or empty when
// nothing was written. Standard exceptions are logged and not passed on, so callers need only look
// at the name.
void TTavrinDataModule::ExtractArtistPicture(int AArtistID, QString &AFilename, TAdoConnection *ACon)
{
  try {
    QByteArray picture;
    {
      TConnectionLease con = TDatabaseCommandHelper::UseConnection(ACon);
      const QVariant v =
          con->Scalar(QStringLiteral("SELECT ArtistPicture FROM tblArtists WHERE Artist_ID = ?"), {AArtistID});
      if (v.isValid() && !v.isNull())
        picture = v.toByteArray();
    }
    // An artist without a picture is no error: the name is cleared without a log entry. A name
    // that is not absolute is refused before anything is written.
    if (picture.isEmpty() || !AFilename.startsWith(QLatin1Char('/'))) {
      AFilename.clear();
      return;
    }
    ReplaceFileContent(AFilename, picture);
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("The picture of artist %1 could not be written: %2").arg(AArtistID).arg(QString::fromUtf8(e.what())),
             elError);
    AFilename.clear();
  }
}

} // namespace tavrin
