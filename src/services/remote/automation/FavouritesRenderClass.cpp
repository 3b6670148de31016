/*
 * Renders a track's favourite tracks as XML lines: GetResult asks TExternalDataExtractor for the
 * rows, writes a track element for each and lets the data module add its artists into the same
 * line list.
 */
#include "services/remote/automation/FavouritesRenderClass.h"

#include "database/ExternalDataExtractor.h"
#include "database/TavrinDataModule.h"
#include "foundation/QWJXMLHelper.h"

namespace tavrin {

namespace {
constexpr int kFavourites = 10;
}

TFavouritesRenderClass::TFavouritesRenderClass(TTavrinDataModule &AData, TAdoConnection *ACon)
    : FData(AData), FCon(TDatabaseCommandHelper::UseConnection(ACon))
{
}

QString TFavouritesRenderClass::GetResult(int ATrackID)
{
  QStringList lines = {QStringLiteral("<favourite-tracks>")};
  // No rows at all still leave the opening and closing lines, so the reply is a complete, empty
  // list.
  if (const auto rows = TExternalDataExtractor::FavouriteRows(*FCon, ATrackID))
    for (int i = 0; i < rows->size() && i < kFavourites; ++i) {
      const TNowPlayingTrack track = TExternalDataExtractor::RowTrack(rows->at(i));
      lines << QStringLiteral("<track id=\"%1\" title=\"%2\" rating=\"%3\" playcount=\"%4\" available=\"%5\">")
                   .arg(track.DatabaseID)
                   .arg(TQWJXMLHelper::PrepareXMLString(track.Title))
                   .arg(track.Rating)
                   .arg(TExternalDataExtractor::RowPlayCount(rows->at(i)))
                   .arg(track.Available ? QStringLiteral("-1") : QStringLiteral("0"));
      // Runs on the same connection as the row query; it appends to lines, so it has to stand
      // between the track's opening and closing lines.
      FData.ExportMultipleArtistsToXML(track.DatabaseID, FCon.Get(), lines);
      lines << QStringLiteral("</track>");
    }
  lines << QStringLiteral("</favourite-tracks>");
  return lines.join(QStringLiteral("\r\n"));
}

QString TFavouritesRenderClass::GetFavourites(TTavrinDataModule &AData, int ATrackID, TAdoConnection *ACon)
{
  TFavouritesRenderClass render(AData, ACon);
  return render.GetResult(ATrackID);
}

} // namespace tavrin
