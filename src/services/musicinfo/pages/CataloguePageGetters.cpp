#include "services/musicinfo/pages/CataloguePageGetters.h"

#include "services/musicinfo/pages/GenreOverviewRenderClass.h"
#include "services/musicinfo/pages/GenreRenderClass.h"
#include "services/musicinfo/pages/SearchRenderClass.h"

namespace tavrin {

QString GetSearchPageData(TAdoConnection &AConnection, const QString &ASearchString, int ASearchType, int APageSize,
                          int APageID, const QString &ATempPath, const QString &ACharSet)
{
  return TSearchRenderClass::GetSearchXMLData(ASearchString, ASearchType, ACharSet, APageSize, APageID, ATempPath,
                                              &AConnection);
}

QString GetGenrePageData(TAdoConnection &AConnection, const QString &AGenre, const QString &AStat,
                         const QString &ATempPath, const QString &ACharSet)
{
  return TGenreRenderClass::GetGenreXMLData(AGenre, ATempPath, AStat, ACharSet, &AConnection);
}

QString GetYearPageData(TAdoConnection &AConnection, const QString &AYear, const QString &ATempPath,
                        const QString &ACharSet)
{
  return TYearRenderClass::GetYearXMLData(AYear, ATempPath, ACharSet, &AConnection);
}

QString GetGenreOverviewPageData(TAdoConnection &AConnection, const QString &ACharSet)
{
  return TGenreOverviewRenderClass::GetGenreOverviewXMLData(ACharSet, &AConnection);
}

} // namespace tavrin
