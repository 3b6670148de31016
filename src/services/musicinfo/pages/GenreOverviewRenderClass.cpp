/*
 * Builds the genre overview as one XML text in two parts: a tree of categories, styles and genres,
 * and a flat list of genres that have no style. Both parts append lines to the same QStringList,
 * which is joined with CRLF at the end. The tree comes from a single sorted query, whose rows are
 * turned into nested elements by watching where the category or the style changes.
 */
#include "services/musicinfo/pages/GenreOverviewRenderClass.h"

#include "foundation/QWJXMLHelper.h"
#include "platform/ado/AdoConnection.h"

#include <optional>

namespace tavrin {

namespace {

QString OverviewText(const QString &AText)
{
  return TQWJXMLHelper::PrepareXMLString(AText);
}

} // namespace

QString TGenreOverviewRenderClass::GetGenreOverviewXMLData(const QString &ACharSet, TAdoConnection *AConnection)
{
  TGenreOverviewRenderClass page(ACharSet, AConnection);
  QStringList doc;
  doc << QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(OverviewText(ACharSet));
  doc << QStringLiteral("<GenreOverview>");
  page.AddStylesInCategory(doc);
  page.AddUncategorizedGenres(doc);
  doc << QStringLiteral("</GenreOverview>");
  return doc.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
}

// The joins leave out genres without a style and styles without a parent, and the EXISTS leaves
// out genres no track uses. For the rows Jazz/Bebop/Hard Bop, Rock/Metal/Doom and
// Rock/Metal/Thrash, the second row closes both open elements and opens two new ones, while the
// third adds just a genre line. This works only while the ORDER BY keeps rows of one category, and
// of one style within it, together.
void TGenreOverviewRenderClass::AddStylesInCategory(QStringList &AResDoc)
{
  AResDoc << QStringLiteral("<categories>");
  // No value means that nothing is open. That differs from an empty name, so even a first row with
  // an empty category name opens its element.
  std::optional<QString> category, style;
  Connection().ReadRows(
      QStringLiteral("SELECT DISTINCT categories.genre_style_id, categories.genre_style_name, "
                     "tblGenreStyles.genre_style_id, tblGenreStyles.genre_style_name, tblGenres.Genre_ID, "
                     "tblGenres.GenreName FROM tblGenreStyles INNER JOIN tblGenreStyles AS categories ON "
                     "tblGenreStyles.genre_style_parent_id = categories.genre_style_id INNER JOIN tblGenres ON "
                     "tblGenreStyles.genre_style_id = tblGenres.genre_style_id WHERE EXISTS (SELECT 1 FROM tblDetail "
                     "WHERE tblDetail.genre = tblGenres.GenreName) ORDER BY categories.genre_style_name, "
                     "categories.genre_style_id, tblGenreStyles.genre_style_name, tblGenreStyles.genre_style_id, "
                     "tblGenres.GenreName, tblGenres.Genre_ID"),
      {}, [&](const TAdoRow &ARow) {
        if (category != ARow.Text(1)) {
          // The inner element has to be closed before the outer one, or the XML would not nest.
          if (style)
            AResDoc << QStringLiteral("</style>");
          if (category)
            AResDoc << QStringLiteral("</category>");
          // Without this reset, a style of the same name in the new category would count as still
          // open and get no element there.
          style.reset();
          category = ARow.Text(1);
          AResDoc << QStringLiteral("<category id=\"%1\" name=\"%2\">")
                         .arg(QString::number(ARow.Int64(0)), OverviewText(*category));
        }
        if (style != ARow.Text(3)) {
          if (style)
            AResDoc << QStringLiteral("</style>");
          style = ARow.Text(3);
          AResDoc << QStringLiteral("<style id=\"%1\" name=\"%2\">").arg(QString::number(ARow.Int64(2)), OverviewText(*style));
        }
        AResDoc << QStringLiteral("<genre id=\"%1\" name=\"%2\"/>")
                       .arg(QString::number(ARow.Int64(4)), OverviewText(ARow.Text(5)));
        return true;
      });
  // The loop closes an element only when a later row replaces it, so the last style and category
  // are closed here. Without rows both are unset and the categories element stays empty.
  if (style)
    AResDoc << QStringLiteral("</style>");
  if (category)
    AResDoc << QStringLiteral("</category>");
  AResDoc << QStringLiteral("</categories>");
}

void TGenreOverviewRenderClass::AddUncategorizedGenres(QStringList &AResDoc)
{
  AResDoc << QStringLiteral("<uncategorized>");
  Connection().ReadRows(QStringLiteral("SELECT tblGenres.Genre_ID, tblGenres.GenreName FROM tblGenres WHERE "
                                       "tblGenres.genre_style_id IS NULL ORDER BY tblGenres.GenreName, tblGenres.Genre_ID"),
                        {}, [&](const TAdoRow &ARow) {
                          // A genre with an empty name is skipped, but reading goes on.
                          if (!ARow.Text(1).isEmpty())
                            AResDoc << QStringLiteral("<genre id=\"%1\" name=\"%2\"/>")
                                           .arg(QString::number(ARow.Int64(0)), OverviewText(ARow.Text(1)));
                          return true;
                        });
  AResDoc << QStringLiteral("</uncategorized>");
}

} // namespace tavrin
