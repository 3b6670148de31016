/*
 * Turns the rows of the extractor's two queries into XML lines for the page and hands the same
 * tracks to the holder. Both lists take the same path: fetch the rows, read the artists of all of
 * them in one call, then write a track element per row with its artists inside. They differ when
 * there is nothing to list: the suggestions leave their element out, while the favourites write an
 * empty one and report success.
 */
#include "services/musicinfo/nowplaying/NowPlayingLists.h"

#include "foundation/Journal.h"
#include "foundation/QWJXMLHelper.h"
#include "services/musicinfo/pipeline/AlbumRenderClass.h"

namespace tavrin {

namespace {

QString X(const QString &AText)
{
  return TQWJXMLHelper::PrepareXMLString(AText);
}

QString Available(const TNowPlayingTrack &ATrack)
{
  return ATrack.Available ? QStringLiteral("-1") : QStringLiteral("0");
}

// The artists of the rows' tracks, read at once; a failure leaves them out.
QHash<int, QString> ArtistsOf(TAdoConnection &AConnection, const QList<QVariantList> &ARows)
{
  // Column 0 of a row is the track's id, which is also the key of the artists' hash.
  QList<int> ids;
  for (const QVariantList &row : ARows)
    ids << row.at(0).toInt();
  try {
    return TrackArtistsFragments(AConnection, ids);
  } catch (const std::exception &e) {
    // The failure is logged and swallowed here, so the tracks are still listed, just without
    // artists.
    AddToLog(QStringLiteral("The artists of the now-playing lists could not be read: ") + QString::fromUtf8(e.what()),
             elError);
    return {};
  }
}

} // namespace

void AddSuggestedTracks(TAdoConnection &AConnection, QStringList &ADoc, int ADetailID, const QString &AGenre,
                        int ACount, TExternalDataHolder *AHolder, std::mt19937 &ARandom)
{
  const auto rows = TExternalDataExtractor::SuggestedRows(AConnection, ADetailID, AGenre, ACount, ARandom);
  // A failed query and an empty answer are treated alike, and the caller is not told which it was.
  if (!rows || rows->isEmpty())
    return;
  const QHash<int, QString> artists = ArtistsOf(AConnection, *rows);
  ADoc << QStringLiteral("<suggested-tracks>");
  for (const QVariantList &row : *rows) {
    const TNowPlayingTrack track = TExternalDataExtractor::RowTrack(row);
    ADoc << QStringLiteral(
                "<track id=\"%1\" artist=\"%2\" title=\"%3\" rating=\"%4\" playcount=\"%5\" available=\"%6\" "
                "duration=\"%7\">")
                .arg(track.DatabaseID)
                .arg(X(track.Artist), X(track.Title))
                .arg(track.Rating)
                .arg(TExternalDataExtractor::RowPlayCount(row))
                .arg(Available(track))
                .arg(track.Length);
    // A track without an entry in the hash gives an empty string, so an empty line stands in its
    // element.
    ADoc << artists.value(track.DatabaseID);
    ADoc << QStringLiteral("</track>");
    // Added in the order written, so the holder's list matches the page's.
    if (AHolder)
      AHolder->AddSuggestedTrack(track);
  }
  ADoc << QStringLiteral("</suggested-tracks>");
}

bool AddFavouriteTracks(TAdoConnection &AConnection, QStringList &ADoc, int ADetailID, int ACount,
                        TExternalDataHolder *AHolder)
{
  auto rows = TExternalDataExtractor::FavouriteRows(AConnection, ADetailID);
  // False means the query failed, and GetExternalData then skips the sections that follow. An
  // empty list is not a failure.
  if (!rows)
    return false;
  // Keeps the first rows in the query's order, and does so before the artists are read, so none
  // are fetched for dropped tracks. With 14 rows, an ACount of 10 leaves 10 and an ACount of -1
  // leaves 0, because resize must not get a negative size.
  if (rows->size() > ACount)
    rows->resize(std::max(ACount, 0));
  const QHash<int, QString> artists = ArtistsOf(AConnection, *rows);
  ADoc << QStringLiteral("<favourite-tracks>");
  for (const QVariantList &row : *rows) {
    const TNowPlayingTrack track = TExternalDataExtractor::RowTrack(row);
    ADoc << QStringLiteral("<track id=\"%1\" title=\"%2\" rating=\"%3\" playcount=\"%4\" available=\"%5\">")
                .arg(track.DatabaseID)
                .arg(X(track.Title))
                .arg(track.Rating)
                .arg(TExternalDataExtractor::RowPlayCount(row))
                .arg(Available(track));
    ADoc << artists.value(track.DatabaseID);
    ADoc << QStringLiteral("</track>");
    if (AHolder)
      AHolder->AddFavouriteTrack(track);
  }
  ADoc << QStringLiteral("</favourite-tracks>");
  return true;
}

} // namespace tavrin
