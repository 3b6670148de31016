#pragma once

// The page getters of the start, chart and played-tracks pages, on the connection they are given, and the
// render pipeline's choice among them by page kind. Day arguments are day numbers of the program.
//
//   GetChartPageData(con, mptWeekChartByArtist, day, temp, "UTF-8")   // the page XML; empty for another kind

#include "services/musicinfo/pipeline/MIBPageType.h"

#include <QString>

namespace tavrin {

class TAdoConnection;

QString GetStartPageData(TAdoConnection &AConnection, const QString &ATempPath, const QString &ACharSet);
QString GetPlayedTracksForPeriod(TAdoConnection &AConnection, int ADateInterval, int APageID, int APageSize,
                                 const QString &ATempPath, const QString &ACharSet);
// mptLastPlayedTracks as page scripts page it: the plays newest first under the MIB text 33.
QString GetLastPlayedTracks(TAdoConnection &AConnection, int APageID, int APageSize, const QString &ATempPath,
                            const QString &ACharSet);
// One page of a paged list: mptRecentAlbums, mptMostPlayedTracks, mptFavouriteArtists, mptFavouriteGenres,
// mptTopArtists or mptMostPlayedArtists (as the page scripts page them); empty for the other kinds.
QString GetListPageData(TAdoConnection &AConnection, TMIBPageType AType, int APageID, int APageSize,
                        const QString &ATempPath, const QString &ACharSet);
// Any chart kind (rolling, overall and calendar, by artist, album or track), mptStart, mptLastPlayedTracks,
// mptTopArtistsThisWeek, mptPlayedTracksForPeriod, the recent albums, most played tracks and favourite artists
// and genres, the statistics page and its six rankings with the pipeline's pages; AValue is the day or period.
// Empty for the other kinds.
QString GetChartPageData(TAdoConnection &AConnection, TMIBPageType AType, int AValue, const QString &ATempPath,
                         const QString &ACharSet);

} // namespace tavrin
