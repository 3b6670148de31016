/*
 * Forwards each request for a catalogue page to the static method of the render class that builds
 * it, on the caller's connection. The getters keep no state and catch nothing. Their work is to
 * put the arguments into the order the render classes take and, for some pages, to derive a
 * numeric id first. Neighbouring arguments often share a type, so an exchanged pair would still
 * compile.
 */
#include "services/musicinfo/pages/CataloguePageGetters.h"

#include "services/musicinfo/data/MIBDataOperations.h"
#include "services/musicinfo/pages/ArtistAlbumListRenderClass.h"
#include "services/musicinfo/pages/CountryPublisherRenderClass.h"
#include "services/musicinfo/pages/GenreOverviewRenderClass.h"
#include "services/musicinfo/pages/GenreRenderClass.h"
#include "services/musicinfo/pages/GenreStyleRenderClass.h"
#include "services/musicinfo/pages/PublisherListRenderClass.h"
#include "services/musicinfo/pages/SearchRenderClass.h"

namespace tavrin {

// Here the page size comes before the page number, while the list getters below take the page
// number first. Both are int, so the compiler does not notice a mix-up.
QString GetSearchPageData(TAdoConnection &AConnection, const QString &ASearchString, int ASearchType, int APageSize,
                          int APageID, const QString &ATempPath, const QString &ACharSet)
{
  return TSearchRenderClass::GetSearchXMLData(ASearchString, ASearchType, ACharSet, APageSize, APageID, ATempPath,
                                              &AConnection);
}

QString GetGenrePageData(TAdoConnection &AConnection, const QString &AGenre, const QString &AStat,
                         const QString &ATempPath, const QString &ACharSet)
{
  // The temporary path and AStat change places on the way to the render class; both are strings.
  return TGenreRenderClass::GetGenreXMLData(AGenre, ATempPath, AStat, ACharSet, &AConnection);
}

QString GetYearPageData(TAdoConnection &AConnection, const QString &AYear, const QString &ATempPath,
                        const QString &ACharSet)
{
  return TYearRenderClass::GetYearXMLData(AYear, ATempPath, ACharSet, &AConnection);
}

QString GetCountryPageData(TAdoConnection &AConnection, const QString &ACountry, const QString &ATempPath,
                           const QString &ACharSet)
{
  // The lookup runs first and on the same connection, because the render class takes the id beside
  // the name. As it may add the country, showing this page can write to the database.
  const int id = TMIBDataOperations(AConnection).GetCountryID(ACountry);
  return TCountryRenderClass::GetCountryXMLData(ACountry, ATempPath, id, ACharSet, &AConnection);
}

QString GetPublisherPageData(TAdoConnection &AConnection, const QString &APublisher, const QString &AStat,
                             const QString &ATempPath, const QString &ACharSet)
{
  return TPublisherRenderClass::GetPublisherXMLData(APublisher, ATempPath, AStat, ACharSet, &AConnection);
}

QString GetPublisherList(TAdoConnection &AConnection, int APageID, int APageSize, int ACountryID,
                         const QString &ATempPath, const QString &ACharSet)
{
  // The country filter moves ahead of the two paging numbers here, as the filters of the artist
  // and album lists do below.
  return TPublisherListRenderClass::GetPublisherListXMLData(ATempPath, ACharSet, ACountryID, APageID, APageSize,
                                                            &AConnection);
}

QString GetArtistList(TAdoConnection &AConnection, int APageID, int APageSize, int AFilter, const QString &ATempPath,
                      const QString &ACharSet)
{
  return TArtistListRenderClass::GetArtistListXMLData(ATempPath, ACharSet, AFilter, APageID, APageSize, &AConnection);
}

QString GetAlbumsList(TAdoConnection &AConnection, int APageID, int APageSize, int AReleaseTypeFilter,
                      const QString &ATempPath, const QString &ACharSet)
{
  return TAlbumListRenderClass::GetAlbumListXMLData(ATempPath, ACharSet, AReleaseTypeFilter, APageID, APageSize,
                                                    &AConnection);
}

namespace {

// Reads the whole trimmed text as a decimal int: " 12 " gives 12, while "12a", an empty text and a
// number too large for int give -1. A negative number passes through unchanged, so "-1" looks the
// same as a failure.
int CataloguePageID(const QString &AText)
{
  bool ok = false;
  const int id = AText.trimmed().toInt(&ok);
  return ok ? id : -1;
}

} // namespace

QString GetGenreStylePageData(TAdoConnection &AConnection, const QString &AStyle, const QString &AStat,
                              const QString &ATempPath, const QString &ACharSet)
{
  // The render class receives the text as it came as well as the number read from it.
  return TGenreStyleRenderClass::GetGenreStyleXMLData(AStyle, ATempPath, CataloguePageID(AStyle), AStat, ACharSet,
                                                      &AConnection);
}

QString GetGenreCategoryPageData(TAdoConnection &AConnection, const QString &ACategoryID, const QString &AStat,
                                 const QString &ATempPath, const QString &ACharSet)
{
  return TGenreCategoryRenderClass::GetGenreCategoryXMLData(ACategoryID, ATempPath, CataloguePageID(ACategoryID), AStat,
                                                            ACharSet, &AConnection);
}

QString GetGenreOverviewPageData(TAdoConnection &AConnection, const QString &ACharSet)
{
  return TGenreOverviewRenderClass::GetGenreOverviewXMLData(ACharSet, &AConnection);
}

} // namespace tavrin
