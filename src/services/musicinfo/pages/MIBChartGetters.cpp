#include "services/musicinfo/pages/MIBChartGetters.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "services/musicinfo/pages/ListPages.h"
#include "services/musicinfo/pages/StartPages.h"

#include <QDate>

namespace tavrin {

namespace {

int ChartGetterToday()
{
  return MIBDayOfDate(QDate::currentDate());
}

} // namespace

QString GetStartPageData(TAdoConnection &AConnection, const QString &ATempPath, const QString &ACharSet)
{
  return TStart2008RenderClass::GetStartXMLData(ATempPath, ACharSet, &AConnection);
}

QString GetPlayedTracksForPeriod(TAdoConnection &AConnection, int ADateInterval, int APageID, int APageSize,
                                 const QString &ATempPath, const QString &ACharSet)
{
  return TPlayedPeriodRenderClass::GetPlayedPeriodXMLData(ADateInterval, ATempPath, ACharSet, APageID, APageSize,
                                                          &AConnection);
}

QString GetLastPlayedTracks(TAdoConnection &AConnection, int APageID, int APageSize, const QString &ATempPath,
                            const QString &ACharSet)
{
  return TWeekChartByTrack::GetChartXMLData(ChartGetterToday(), ATempPath, ACharSet, ctDaily,
                                            TTavrinTranslationEngine::GetInstance().MIBString(33), true, APageID,
                                            APageSize, &AConnection);
}

QString GetChartPageData(TAdoConnection &AConnection, TMIBPageType AType, int AValue, const QString &ATempPath,
                         const QString &ACharSet)
{
  static const int kRolling[4] = {90, 180, 360, -1};
  const int type = int(AType);
  if (type >= mtpRolling3MonthChartByArtist && type <= mtpOverallChartByArtist)
    return TThreeMonthChartByArtist::GetChartXMLData(kRolling[type - mtpRolling3MonthChartByArtist], ATempPath, ACharSet,
                                                     &AConnection);
  if (type >= mtpRolling3MonthChartByAlbum && type <= mtpOverallChartByAlbum)
    return TAlbumChartByArtist::GetChartXMLData(kRolling[type - mtpRolling3MonthChartByAlbum], ATempPath, ACharSet,
                                                &AConnection);
  if (type >= mtpRolling3MonthChartByTrack && type <= mtpOverallChartByTrack)
    return TTrackChartClass::GetChartXMLData(kRolling[type - mtpRolling3MonthChartByTrack], ATempPath, ACharSet,
                                             &AConnection);
  if (type >= mptDailyChartByArtist && type <= mptYearChartByTrack) {
    // Daily, weekly, monthly, yearly; each by artist, album, track.
    const TChartType chart = TChartType(ctDaily + (type - mptDailyChartByArtist) / 3);
    switch ((type - mptDailyChartByArtist) % 3) {
    case 0:
      return TWeekChartByArtist::GetChartXMLData(AValue, ATempPath, ACharSet, chart, QString(), &AConnection);
    case 1:
      return TWeekChartByAlbum::GetChartXMLData(AValue, ATempPath, ACharSet, chart, &AConnection);
    default:
      return TWeekChartByTrack::GetChartXMLData(AValue, ATempPath, ACharSet, chart, QString(), false, 1, 0,
                                                &AConnection);
    }
  }
  switch (AType) {
  case mptStart:
    return GetStartPageData(AConnection, ATempPath, ACharSet);
  case mptLastPlayedTracks:
    return GetLastPlayedTracks(AConnection, 1, 50, ATempPath, ACharSet);
  case mptTopArtistsThisWeek:
    return TWeekChartByArtist::GetChartXMLData(ChartGetterToday(), ATempPath, ACharSet, ctWeekly, QString(), &AConnection);
  case mptRecentAlbums:
    return TRecentAlbumsRenderClass::GetRecentAlbumsXML(1, 10, ATempPath, ACharSet, &AConnection);
  case mptMostPlayedTracks:
    return TMostPlayedRenderClass::GetMostPlayedXML(1, 50, ATempPath, ACharSet, &AConnection);
  case mptFavouriteArtists:
    return TFavouriteArtistsRenderClass::GetFavouriteArtstsXML(1, 50, ATempPath, ACharSet, &AConnection);
  case mptFavouriteGenres:
    return TFavouriteGenresRenderClass::GetFavouriteGenresXML(1, 50, ATempPath, ACharSet, &AConnection);
  case mptPlayedTracksForPeriod:
    return GetPlayedTracksForPeriod(AConnection, AValue, 1, 50, ATempPath, ACharSet);
  default:
    return QString();
  }
}

} // namespace tavrin
