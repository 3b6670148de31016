#pragma once

// The kinds of music-information pages, as the render pipeline, the page history and the page links number them.
// The rolling and overall charts keep their "mtp" spelling.

#include <QString>

namespace tavrin {

enum TMIBPageType : int {
  mptUndefined, mptArtist, mptAlbum, mptGenre, mptYear, mptPublisher, mptCountry, mptSearch, mptBrowseSearch,
  mptStart, mptStatistics, mptGenreStyle, mptGenreCategory, mptGenreOverview, mptTrack,
  mtpRolling3MonthChartByArtist, mtpRolling6MonthChartByArtist, mtpRollingYearChartByArtist, mtpOverallChartByArtist,
  mtpRolling3MonthChartByAlbum, mtpRolling6MonthChartByAlbum, mtpRollingYearChartByAlbum, mtpOverallChartByAlbum,
  mtpRolling3MonthChartByTrack, mtpRolling6MonthChartByTrack, mtpRollingYearChartByTrack, mtpOverallChartByTrack,
  mptDailyChartByArtist, mptDailyChartByAlbum, mptDailyChartByTrack, mptWeekChartByArtist, mptWeekChartByAlbum,
  mptWeekChartByTrack, mptMonthChartByArtist, mptMonthChartByAlbum, mptMonthChartByTrack, mptYearChartByArtist,
  mptYearChartByAlbum, mptYearChartByTrack, mptLastPlayedTracks, mptTopArtistsThisWeek, mptRecentAlbums,
  mptMostPlayedTracks, mptFavouriteArtists, mptTopGenres, mptTopYears, mptTopArtists, mptTopPublishers,
  mptTopCountries, mptFavouriteGenres, mptMostPlayedArtists, mptPlayedTracksForPeriod, mptArtistRoot, mptAlbumsRoot,
  mptPublisherRoot
};

inline constexpr int kMIBPageTypeCount = mptPublisherRoot + 1;

// The skin's template of a page kind ("artist.xsl"); empty for the kinds that make no page (undefined, browse
// search).
QString MIBPageTemplate(TMIBPageType AType);
// The kind's name as the code spells it ("mptArtist"), for the page that says a kind is not built yet.
QString MIBPageTypeName(TMIBPageType AType);

} // namespace tavrin
