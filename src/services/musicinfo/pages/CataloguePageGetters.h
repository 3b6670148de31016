#pragma once

// The getters of the catalogue pages (search, genre, genre style and category, year, country, publisher, the
// artist, album and publisher lists): each reads on the connection it is given and returns the page XML; failures
// reach the caller.

#include <QString>

namespace tavrin {

class TAdoConnection;

// The search page (see TSearchRenderClass), with the session's sort-order setting.
QString GetSearchPageData(TAdoConnection &AConnection, const QString &ASearchString, int ASearchType, int APageSize,
                          int APageID, const QString &ATempPath, const QString &ACharSet);
// The genre page (see TGenreRenderClass); AStat goes on to the template.
QString GetGenrePageData(TAdoConnection &AConnection, const QString &AGenre, const QString &AStat,
                         const QString &ATempPath, const QString &ACharSet);
// The year page (see TYearRenderClass) for the year as text.
QString GetYearPageData(TAdoConnection &AConnection, const QString &AYear, const QString &ATempPath,
                        const QString &ACharSet);

// The country page (see TCountryRenderClass); a country not stored yet is added first, so that it has an id.
QString GetCountryPageData(TAdoConnection &AConnection, const QString &ACountry, const QString &ATempPath,
                           const QString &ACharSet);
// The publisher page (see TPublisherRenderClass); AStat goes on to the template.
QString GetPublisherPageData(TAdoConnection &AConnection, const QString &APublisher, const QString &AStat,
                             const QString &ATempPath, const QString &ACharSet);
// The publisher list (see TPublisherListRenderClass).
QString GetPublisherList(TAdoConnection &AConnection, int APageID, int APageSize, int ACountryID,
                         const QString &ATempPath, const QString &ACharSet);

// The artist list and the album list (see TArtistListRenderClass, TAlbumListRenderClass).
QString GetArtistList(TAdoConnection &AConnection, int APageID, int APageSize, int AFilter, const QString &ATempPath,
                      const QString &ACharSet);
QString GetAlbumsList(TAdoConnection &AConnection, int APageID, int APageSize, int AReleaseTypeFilter,
                      const QString &ATempPath, const QString &ACharSet);

// The pages of a genre style and of a genre category (see TGenreStyleRenderClass, TGenreCategoryRenderClass) for
// the id as text (-1 when it is no number); AStat goes on to the template.
QString GetGenreStylePageData(TAdoConnection &AConnection, const QString &AStyle, const QString &AStat,
                              const QString &ATempPath, const QString &ACharSet);
QString GetGenreCategoryPageData(TAdoConnection &AConnection, const QString &ACategoryID, const QString &AStat,
                                 const QString &ATempPath, const QString &ACharSet);

// The genre overview (see TGenreOverviewRenderClass).
QString GetGenreOverviewPageData(TAdoConnection &AConnection, const QString &ACharSet);

} // namespace tavrin
