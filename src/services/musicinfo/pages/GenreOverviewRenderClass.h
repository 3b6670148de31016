#pragma once

// The XML behind the genre overview: the categories with their styles and the genres the collection uses, then
// every genre without a style.
//
//   QString xml = TGenreOverviewRenderClass::GetGenreOverviewXMLData("UTF-8", &connection);

#include "services/musicinfo/pipeline/AbstractRenderClass.h"

#include <QStringList>

namespace tavrin {

class TGenreOverviewRenderClass : public TAbstractRenderClass
{
public:
  using TAbstractRenderClass::TAbstractRenderClass;

  static QString GetGenreOverviewXMLData(const QString &ACharSet, TAdoConnection *AConnection = nullptr);

  // <categories>: each category, its styles and their used genres; a style whose name comes again under another
  // category is opened again there.
  void AddStylesInCategory(QStringList &AResDoc);
  // <uncategorized>: the genres without a style, used or not.
  void AddUncategorizedGenres(QStringList &AResDoc);
};

} // namespace tavrin
