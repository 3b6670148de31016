#pragma once

// The getters of the catalogue pages (search, genre, year): each reads on the connection it is given and returns
// the page XML; failures reach the caller.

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

// The genre overview (see TGenreOverviewRenderClass).
QString GetGenreOverviewPageData(TAdoConnection &AConnection, const QString &ACharSet);

} // namespace tavrin
