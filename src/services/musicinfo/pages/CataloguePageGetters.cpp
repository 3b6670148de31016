#include "services/musicinfo/pages/CataloguePageGetters.h"

#include "services/musicinfo/pages/SearchRenderClass.h"

namespace tavrin {

QString GetSearchPageData(TAdoConnection &AConnection, const QString &ASearchString, int ASearchType, int APageSize,
                          int APageID, const QString &ATempPath, const QString &ACharSet)
{
  return TSearchRenderClass::GetSearchXMLData(ASearchString, ASearchType, ACharSet, APageSize, APageID, ATempPath,
                                              &AConnection);
}

} // namespace tavrin
