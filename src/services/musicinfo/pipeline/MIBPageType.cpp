/*
 * Maps each page kind to its spelled name and its template through one constant table that is
 * indexed by the enum's number. Both lookups check the range first and return an empty string for
 * a number outside it. No state changes here, so the lookups can be called from the render thread
 * as well.
 */
#include "services/musicinfo/pipeline/MIBPageType.h"

namespace tavrin {

namespace {

// One row of the table, found by position alone: mptArtist is 1, so row 1 must hold "artist.xsl".
// A new kind needs its row at the same place as its enumerator. A surplus row does not compile,
// but a forgotten one does: the rows after it move up and the last is left with null pointers.
struct TPageKind
{
  const char *Name;
  // Several kinds can share a template, as the four artist charts share artistchart.xsl, so it
  // does not identify the kind. Empty means that RenderMIBPage returns at once without a page.
  const char *Template;
};

// In the order of TMIBPageType.
const TPageKind kKinds[kMIBPageTypeCount] = {
    {"mptUndefined", ""},
    {"mptArtist", "artist.xsl"},
    {"mptAlbum", "album.xsl"},
    {"mptGenre", "genre.xsl"},
    {"mptYear", "year.xsl"},
    {"mptPublisher", "label.xsl"},
    {"mptCountry", "country.xsl"},
    {"mptSearch", "search.xsl"},
    {"mptBrowseSearch", ""},
    {"mptStart", "start.xsl"},
    {"mptStatistics", "statistics.xsl"},
    {"mptGenreStyle", "genrestyle.xsl"},
    {"mptGenreCategory", "genrecategory.xsl"},
    {"mptGenreOverview", "genreoverview.xsl"},
    {"mptTrack", "track.xsl"},
    {"mtpRolling3MonthChartByArtist", "artistchart.xsl"},
    {"mtpRolling6MonthChartByArtist", "artistchart.xsl"},
    {"mtpRollingYearChartByArtist", "artistchart.xsl"},
    {"mtpOverallChartByArtist", "artistchart.xsl"},
    {"mtpRolling3MonthChartByAlbum", "albumchart.xsl"},
    {"mtpRolling6MonthChartByAlbum", "albumchart.xsl"},
    {"mtpRollingYearChartByAlbum", "albumchart.xsl"},
    {"mtpOverallChartByAlbum", "albumchart.xsl"},
    {"mtpRolling3MonthChartByTrack", "trackchart.xsl"},
    {"mtpRolling6MonthChartByTrack", "trackchart.xsl"},
    {"mtpRollingYearChartByTrack", "trackchart.xsl"},
    {"mtpOverallChartByTrack", "trackchart.xsl"},
    {"mptDailyChartByArtist", "weekartistchart.xsl"},
    {"mptDailyChartByAlbum", "weekalbumchart.xsl"},
    {"mptDailyChartByTrack", "weektrackchart.xsl"},
    {"mptWeekChartByArtist", "weekartistchart.xsl"},
    {"mptWeekChartByAlbum", "weekalbumchart.xsl"},
    {"mptWeekChartByTrack", "weektrackchart.xsl"},
    {"mptMonthChartByArtist", "weekartistchart.xsl"},
    {"mptMonthChartByAlbum", "weekalbumchart.xsl"},
    {"mptMonthChartByTrack", "weektrackchart.xsl"},
    {"mptYearChartByArtist", "weekartistchart.xsl"},
    {"mptYearChartByAlbum", "weekalbumchart.xsl"},
    {"mptYearChartByTrack", "weektrackchart.xsl"},
    {"mptLastPlayedTracks", "lastplayed.xsl"},
    {"mptTopArtistsThisWeek", "weekartistchart.xsl"},
    {"mptRecentAlbums", "recentalbums.xsl"},
    {"mptMostPlayedTracks", "mostplayed.xsl"},
    {"mptFavouriteArtists", "favouriteartists.xsl"},
    {"mptTopGenres", "topgenres.xsl"},
    {"mptTopYears", "topyears.xsl"},
    {"mptTopArtists", "topartists.xsl"},
    {"mptTopPublishers", "toppublishers.xsl"},
    {"mptTopCountries", "topcountries.xsl"},
    {"mptFavouriteGenres", "favouritegenres.xsl"},
    {"mptMostPlayedArtists", "mostplayedartists.xsl"},
    {"mptPlayedTracksForPeriod", "playedperiod.xsl"},
    {"mptArtistRoot", "artistlist.xsl"},
    {"mptAlbumsRoot", "albumlist.xsl"},
    {"mptPublisherRoot", "publisherlist.xsl"},
};

// The enum has int as its underlying type and can carry any int through a cast, so both ends are
// checked. The valid numbers run from 0 to 54.
bool Valid(TMIBPageType AType)
{
  return int(AType) >= 0 && int(AType) < kMIBPageTypeCount;
}

} // namespace

QString MIBPageTemplate(TMIBPageType AType)
{
  return Valid(AType) ? QLatin1String(kKinds[AType].Template) : QString();
}

QString MIBPageTypeName(TMIBPageType AType)
{
  return Valid(AType) ? QLatin1String(kKinds[AType].Name) : QString();
}

} // namespace tavrin
