/*
 * Reads the stored data behind page links and turns it into page XML, picture files and image
 * tags. The page getters only rearrange their arguments and pass the connection on to the render
 * classes. The picture writers share one helper that works as a cache on disk: the path is built
 * first, and the database is asked only when no file stands there. Folder arguments are joined to
 * file names as they are, so they must end with a slash.
 */
#include "services/musicinfo/pipeline/MIBPageGetters.h"

#include "platform/ado/AdoConnection.h"
#include "platform/fileio/FileReplacer.h"
#include "services/musicinfo/pipeline/MIBRenderWorker.h"
#include "services/musicinfo/pipeline/AlbumRenderClass.h"
#include "services/musicinfo/nowplaying/TrackRenderClass.h"
#include "services/musicinfo/pipeline/ArtistRenderClass.h"

#include <QCryptographicHash>
#include <QFileInfo>

#include <algorithm>

namespace tavrin {

QString GetArtistByID(TAdoConnection &AConnection, int AArtistID)
{
  const QVariant name = AConnection.Scalar(QStringLiteral("SELECT ArtistName FROM tblArtists WHERE artist_id=?"),
                                           {AArtistID});
  // A missing row and a NULL name both come back as an empty string, so callers can't tell the two
  // apart.
  return name.isValid() && !name.isNull() ? name.toString() : QString();
}

QString GetArtistFromArtistArgument(TAdoConnection &AConnection, const QString &AString)
{
  if (!AString.startsWith(QLatin1String("id_")))
    return AString;
  const QString rest = AString.mid(3);
  // The digits are checked by hand because toInt would also take a sign or surrounding spaces.
  // "id_12" looks up artist 12, "id_+5" gives the name "+5", and "id_99999999999" passes the check
  // but overflows an int, so its digits are returned as a name.
  bool ok = !rest.isEmpty() && std::all_of(rest.begin(), rest.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
  const int id = ok ? rest.toInt(&ok) : 0;
  return ok && id > 0 ? GetArtistByID(AConnection, id) : rest;
}

QString GetArtistPageData(TAdoConnection &AConnection, const QString &AArtist, const QString &AStatisticsFilename,
                          const QString &ATempPath, const QString &ACharSet)
{
  return TArtistRenderClass::GetArtistXMLData(AArtist, ATempPath, ACharSet, AStatisticsFilename, &AConnection);
}

QString GetAlbumPageData(TAdoConnection &AConnection, const QString &AAlbumID, const QString &ATempPath,
                         const QString &ACharSet)
{
  return TAlbumRenderClass::GetAlbumXMLData(AAlbumID, ATempPath, ACharSet, &AConnection);
}

QString GetTrackPageData(TAdoConnection &AConnection, const QString &ATrackID, const QString &ATempPath,
                         const QString &ACharSet)
{
  bool ok = false;
  const int id = ATrackID.trimmed().toInt(&ok);
  return TTrackRenderClass::GetTrackXMLData(ok ? id : -1, ATempPath, ACharSet, &AConnection);
}

namespace {

// Writes a stored picture once; the file, or empty for none.
QString KeepPicture(TAdoConnection &AConnection, const QString &AFile, const QString &ASQL, const QVariant &AKey)
{
  // An existing file wins without a query, so a picture changed in the database shows only once
  // the old file is gone.
  if (QFileInfo::exists(AFile))
    return AFile;
  const QVariant picture = AConnection.Scalar(ASQL, {AKey});
  if (!picture.isValid() || picture.isNull() || picture.toByteArray().isEmpty())
    return QString();
  TFileReplaceOptions options;
  options.Mode = 0600;
  options.Sync = false;  // a working copy of what the database holds
  ReplaceFileContent(AFile, picture.toByteArray(), options);
  return AFile;
}

} // namespace

QString MIBArtistPictureFile(const QString &AArtist, const QString &ATempPath)
{
  // Only the readable part is cut to 64 characters. The digest below covers the whole name, so
  // long names that differ after that point still get different files. "AC/DC" becomes "AC_DC"
  // plus 12 hex digits.
  QString name = AArtist.left(64);
  for (QChar &c : name)
    if (QStringView(u"\\/:*?\"<>|").contains(c) || c.unicode() < 32)
      c = u'_';
  const QByteArray digest = QCryptographicHash::hash(AArtist.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
  return ATempPath + QStringLiteral("mib_art_%1_%2.jpg").arg(name, QString::fromLatin1(digest));
}

QString WriteMIBArtistPicture(TAdoConnection &AConnection, const QString &AArtist, const QString &ATempPath)
{
  return KeepPicture(AConnection, MIBArtistPictureFile(AArtist, ATempPath),
                     QStringLiteral("SELECT ArtistPicture FROM tblArtists WHERE ArtistName=?"), AArtist);
}

QString WriteMIBAlbumPicture(TAdoConnection &AConnection, int AAlbumID, const QString &ATempPath)
{
  return KeepPicture(AConnection, ATempPath + QStringLiteral("mib_alb_%1.jpg").arg(AAlbumID),
                     QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE album_id=?"), AAlbumID);
}

QString MIBPictureTag(const QString &AFile, const QString &AStandIn)
{
  // The address is percent-encoded first and HTML-escaped second, since it ends up inside a quoted
  // attribute.
  const QString address = MIBPageAddress(AFile.isEmpty() ? AStandIn : AFile).toString(QUrl::FullyEncoded);
  return QStringLiteral("<img src=\"%1\" border=\"0\"/>").arg(address.toHtmlEscaped());
}

} // namespace tavrin
