/*
 * Turns a page kind and its arguments into one static render call and returns the XML it produces,
 * handing on the caller's connection by address. GetChartPageData takes the widest set of kinds:
 * it tests four ranges of chart kinds by arithmetic, then falls into a switch that passes the
 * paged lists to GetListPageData with page 1 and a fixed size. Nothing is remembered between
 * calls. The arithmetic depends on the order of the enumerators in TMIBPageType and TChartType, so
 * inserting or moving one there changes which chart comes back here.
 */
#include "services/musicinfo/pages/MIBChartGetters.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "services/musicinfo/pages/ListPages.h"
#include "services/musicinfo/pages/StartPages.h"
#include "services/musicinfo/pages/StatisticsPages.h"

#include <QDate>

namespace tavrin {

namespace {

// The clock is read on each call rather than kept, so a program left running past midnight gets
// the new day.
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
  // The renderer is the one the calendar track charts use. Those pass an empty text, false and a
  // fixed page 1 of size 0, while this call passes the heading text, true and the caller's own
  // paging.
  return TWeekChartByTrack::GetChartXMLData(ChartGetterToday(), ATempPath, ACharSet, ctDaily,
                                            TTavrinTranslationEngine::GetInstance().MIBString(33), true, APageID,
                                            APageSize, &AConnection);
}

QString GetListPageData(TAdoConnection &AConnection, TMIBPageType AType, int APageID, int APageSize,
                        const QString &ATempPath, const QString &ACharSet)
{
  // GetChartPageData forwards paged kinds to this switch, so a new paged kind needs a case in both
  // places; with a case in only one of them, one of the two getters answers an empty string.
  switch (AType) {
  case mptRecentAlbums:
    return TRecentAlbumsRenderClass::GetRecentAlbumsXML(APageID, APageSize, ATempPath, ACharSet, &AConnection);
  case mptMostPlayedTracks:
    return TMostPlayedRenderClass::GetMostPlayedXML(APageID, APageSize, ATempPath, ACharSet, &AConnection);
  case mptFavouriteArtists:
    return TFavouriteArtistsRenderClass::GetFavouriteArtstsXML(APageID, APageSize, ATempPath, ACharSet, &AConnection);
  case mptFavouriteGenres:
    return TFavouriteGenresRenderClass::GetFavouriteGenresXML(APageID, APageSize, ATempPath, ACharSet, &AConnection);
  case mptTopArtists:
    return TStatisticsRenderClass::GetTopArtistsXML(ATempPath, ACharSet, APageID, APageSize, &AConnection);
  case mptMostPlayedArtists:
    return TStatisticsRenderClass::GetMostPlayedArtistsXML(ATempPath, ACharSet, APageID, APageSize, &AConnection);
  default:
    return QString();
  }
}

QString GetChartPageData(TAdoConnection &AConnection, TMIBPageType AType, int AValue, const QString &ATempPath,
                         const QString &ACharSet)
{
  // Indexed by the distance of a kind from the first kind of its range, so each of the three
  // ranges below must be exactly four consecutive enumerators. A distance of 1 gives 180, and the
  // overall kind that closes a range gives -1.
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
  // The twelve calendar kinds run period by period with three subjects in each. For a distance of
  // 7 from the first kind, 7 / 3 = 2 selects the monthly chart and 7 % 3 = 1 the album renderer.
  // This needs the four periods to be consecutive in TChartType, starting at ctDaily.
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
    // The same renderer as the weekly artist chart above, but fixed to today: AValue is ignored.
    return TWeekChartByArtist::GetChartXMLData(ChartGetterToday(), ATempPath, ACharSet, ctWeekly, QString(), &AConnection);
  case mptPlayedTracksForPeriod:
    // AValue is the length of the period here, not a day number as in the calendar charts.
    return GetPlayedTracksForPeriod(AConnection, AValue, 1, 50, ATempPath, ACharSet);
  case mptRecentAlbums:
    // The recent albums open with 10 entries and the lists below with 50. Other pages and sizes
    // are reached through GetListPageData directly.
    return GetListPageData(AConnection, AType, 1, 10, ATempPath, ACharSet);
  case mptMostPlayedTracks:
  case mptFavouriteArtists:
  case mptFavouriteGenres:
  case mptTopArtists:
  case mptMostPlayedArtists:
    return GetListPageData(AConnection, AType, 1, 50, ATempPath, ACharSet);
  case mptStatistics:
    return TStatisticsRenderClass::GetStatisticsXMLData(ATempPath, ACharSet, &AConnection);
  case mptTopGenres:
    return TStatisticsRenderClass::GetTopGenresXML(ATempPath, ACharSet, &AConnection);
  case mptTopYears:
    return TStatisticsRenderClass::GetTopYearsXML(ATempPath, ACharSet, &AConnection);
  case mptTopPublishers:
    return TStatisticsRenderClass::GetTopPublishersXML(ATempPath, ACharSet, &AConnection);
  case mptTopCountries:
    return TStatisticsRenderClass::GetTopCountriesXML(ATempPath, ACharSet, &AConnection);
  default:
    return QString();
  }
}

} // namespace tavrin
