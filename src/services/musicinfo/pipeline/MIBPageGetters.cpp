#include "services/musicinfo/pipeline/MIBPageGetters.h"

#include "platform/ado/AdoConnection.h"
#include "services/musicinfo/pipeline/AlbumRenderClass.h"
#include "services/musicinfo/pipeline/ArtistRenderClass.h"

#include <algorithm>

namespace tavrin {

QString GetArtistByID(TAdoConnection &AConnection, int AArtistID)
{
  const QVariant name = AConnection.Scalar(QStringLiteral("SELECT ArtistName FROM tblArtists WHERE artist_id=?"),
                                           {AArtistID});
  return name.isValid() && !name.isNull() ? name.toString() : QString();
}

QString GetArtistFromArtistArgument(TAdoConnection &AConnection, const QString &AString)
{
  if (!AString.startsWith(QLatin1String("id_")))
    return AString;
  const QString rest = AString.mid(3);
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

} // namespace tavrin
