/*
 * Works out each track's expected path from the album and track texts alone, then asks the disk
 * which of these paths exist. Nothing is created or changed.
 */
#include "services/discs/rip/RipTargets.h"

#include "core/global/Z9Global.h"
#include "services/devices/encode/EncoderCommands.h"

#include <QDir>
#include <QFileInfo>

namespace tavrin {

namespace {

QString OrUnknown(const QString &AValue, const char *AUnknown)
{
  // Only the test trims: a value with outer blanks is returned with them.
  return AValue.trimmed().isEmpty() ? QString::fromLatin1(AUnknown) : AValue;
}

} // namespace

QString PredictedRipTarget(const TRipTargetAlbum &AAlbum, const TRipTargetTrack &ATrack)
{
  const QString artist = OrUnknown(ATrack.Artist, "Unknown Artist");
  const QString title = OrUnknown(ATrack.Title, "Unknown Title");
  QString albumArtist = AAlbum.VariousArtists ? Glo()->VariousArtists() : AAlbum.AlbumArtist;
  // artist has its own fallback already, so the folder name cannot end up blank here.
  if (albumArtist.trimmed().isEmpty())
    albumArtist = artist;
  const QString album = OrUnknown(AAlbum.Album, "Unknown Album");
  const QString underscore = QStringLiteral("_");
  // The number goes in first, as "03" for track 3; the three texts then go in by a single call, so
  // a "%1" inside an artist or title is not taken for a placeholder.
  const QString name = QStringLiteral("%1. %2 - %3%4")
                           .arg(ATrack.Track, 2, 10, QLatin1Char('0'))
                           .arg(artist, title, EncoderExtension(AAlbum.EncoderMode));
  QString folder = QDir::fromNativeSeparators(AAlbum.OutputFolder);
  if (!folder.endsWith(QLatin1Char('/')))
    folder += QLatin1Char('/');
  // The parts are cleaned one by one and joined afterwards, so the cleaning cannot touch the
  // separators or the output folder.
  return folder + TZ9GlobalNames::ReplaceIllegalChars(albumArtist, underscore) + QLatin1Char('/') +
         TZ9GlobalNames::ReplaceIllegalChars(album, underscore) + QLatin1Char('/') +
         TZ9GlobalNames::ReplaceIllegalChars(name, underscore);
}

QStringList ExistingRipTargets(const TRipTargetAlbum &AAlbum, const QList<TRipTargetTrack> &ATracks)
{
  QStringList existing;
  for (const TRipTargetTrack &track : ATracks) {
    const QString target = PredictedRipTarget(AAlbum, track);
    if (QFileInfo::exists(target))
      existing << target;
  }
  return existing;
}

} // namespace tavrin
