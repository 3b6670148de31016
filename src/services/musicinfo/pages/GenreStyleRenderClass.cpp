/*
 * Turns the rows of one genre category or one genre style into a page of XML lines. Each static
 * entry point makes a page object, hands it the temporary folder and lets its block methods append
 * to one string list, which JoinDocument makes into the returned text. The genre listing also
 * fills FGenreList, and the featured genre is drawn from that list, so the listing has to run
 * first. Both the featured albums and the highlights go through AddAlbumLines, which writes the
 * picture files under names that carry the page's infix.
 */
#include "services/musicinfo/pages/GenreStyleRenderClass.h"

#include "foundation/QWJXMLHelper.h"
#include "platform/ado/AdoConnection.h"
#include "services/musicinfo/pipeline/MIBHtmlSanitizer.h"

#include <QRandomGenerator>

namespace tavrin {

namespace {

// The release types the highlights show: 2, 3, 5, 6 and 8.
const char kHighlightTypes[] = "(2,3,5,6,8)";

// The order of the calls matters: stored text becomes HTML first, the sanitizer then sees the
// markup that will be output, and the CDATA wrapper goes on last so that its own delimiters do not
// pass through the sanitizer.
QString HierarchyDefinition(const QString &AText)
{
  return QStringLiteral("<Definition>%1</Definition>")
      .arg(TQWJXMLHelper::CDATA(TMIBHtmlSanitizer::Sanitize(TQWJXMLHelper::WSToHTML(AText))));
}

} // namespace

// Categories and styles are rows of the same table, so one lookup by id serves both pages. An
// invalid or null result turns into an empty name.
QString TGenreHierarchyRenderClass::NameOf(int AID)
{
  return Connection()
      .Scalar(QStringLiteral("SELECT genre_style_name FROM tblGenreStyles WHERE genre_style_id = ?"), {AID})
      .toString();
}

QString TGenreHierarchyRenderClass::DefinitionOf(int AID)
{
  return Connection()
      .Scalar(QStringLiteral("SELECT genre_style_definition FROM tblGenreStyles WHERE genre_style_id = ?"), {AID})
      .toString();
}

// ASelect has to return the id, name and artist in columns 1, 2 and 5, and ALine has to take the
// name as %1, the id as %2 and the picture file as %3. The albums are collected first and their
// pictures queried afterwards, so no picture query runs while the album rows are still being read.
void TGenreHierarchyRenderClass::AddAlbumLines(const QString &ASelect, const QVariantList &AValues, const char *ALine,
                                               const char *AInfix, QStringList &AResDoc)
{
  struct TAlbum
  {
    int ID;
    QString Name;
  };
  QList<TAlbum> albums;
  Connection().ReadRows(FirstRows(ASelect, 5), AValues, [&](const TAdoRow &ARow) {
    albums.append({int(ARow.Int64(1)), ARow.Text(5) + QStringLiteral(" - ") + ARow.Text(2)});
    // Ends the read once five albums are held, however many rows the select would give.
    return albums.size() < 5;
  });
  for (const TAlbum &a : albums) {
    QString file;
    const QVariant picture =
        Connection().Scalar(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE Album_ID = ?"), {a.ID});
    // An album without a stored picture keeps an empty file name and still gets its line. Album 57
    // on a category page is written as mib_57_categoryalbum_mib_pic.jpg; an album that is both
    // featured and highlighted uses that one name twice, for the same picture.
    if (picture.isValid() && !picture.isNull())
      file = SavePagePicture(QStringLiteral("mib_%1%2mib_pic.jpg").arg(QString::number(a.ID), QLatin1String(AInfix)),
                             picture.toByteArray());
    // The arguments go in with one call, so a percent sign and digit inside an album name are not
    // taken for a placeholder.
    AResDoc << QString::fromLatin1(ALine).arg(XMLText(a.Name), QString::number(a.ID), XMLText(file));
  }
}

void TGenreHierarchyRenderClass::AddFeaturedGenre(QStringList &AResDoc)
{
  // Without a listed genre there is nothing to draw, and the random bound below has to be above
  // zero.
  if (FGenreList.isEmpty())
    return;
  // The bound is exclusive: with three listed genres i is 0, 1 or 2.
  const int i = int(QRandomGenerator::global()->bounded(qsizetype(FGenreList.size())));
  const QString genre =
      Connection().Scalar(QStringLiteral("SELECT GenreName FROM tblGenres WHERE Genre_ID = ?"), {FGenreList[i]}).toString();
  AResDoc << QStringLiteral("<featured-genre name=\"%1\" id=\"%2\">").arg(XMLText(genre), QString::number(i))
          << QStringLiteral("<SampleAlbums>");
  // Tracks refer to their genre by name, which is why the name read above is bound here. The IN
  // subquery yields an album once even when many of its tracks have the genre; a join would repeat
  // it and use up the five places.
  AddAlbumLines(QStringLiteral("SELECT tblAlbums.AvgRating, tblAlbums.Album_ID, tblAlbums.AlbumName, "
                               "tblAlbums.ReleaseYear, tblAlbums.ReleaseType, tblAlbums.AlbumArtist FROM tblAlbums WHERE "
                               "tblAlbums.Album_ID IN (SELECT tblDetail.Album_ID FROM tblDetail WHERE tblDetail.genre = "
                               "?) ORDER BY tblAlbums.AvgRating DESC, tblAlbums.Album_ID"),
                {genre}, "  <SampleAlbum name=\"%1\" id=\"%2\" picture=\"%3\"/>", Infix(), AResDoc);
  AResDoc << QStringLiteral("</SampleAlbums>") << QStringLiteral("</featured-genre>");
}

// ---- the category page ----

QString TGenreCategoryRenderClass::GetGenreCategoryXMLData(const QString &ACategory, const QString &ATempPath,
                                                           int ACategoryID, const QString &AStatistics,
                                                           const QString &ACharSet, TAdoConnection *AConnection)
{
  Q_UNUSED(ACategory);
  TGenreCategoryRenderClass page(ACharSet, AConnection);
  page.SetTempPath(ATempPath);
  QStringList doc;
  doc << Declaration(ACharSet);
  // The name is looked up by id; the page id given in ACategory plays no part.
  doc << QStringLiteral("<Category name=\"%1\" id=\"%2\" statistics=\"%3\">")
             .arg(XMLText(page.NameOf(ACategoryID)), QString::number(ACategoryID), XMLText(AStatistics));
  page.AddGenreCategoryDefinition(ACategoryID, doc);
  page.AddStylesInCategory(ACategoryID, doc);
  page.AddFeaturedGenre(doc);
  page.AddAlbumHighlights(ACategoryID, doc);
  doc << QStringLiteral("</Category>");
  return JoinDocument(doc);
}

void TGenreCategoryRenderClass::AddGenreCategoryDefinition(int ACategoryID, QStringList &AResDoc)
{
  AResDoc << HierarchyDefinition(DefinitionOf(ACategoryID));
}

// Reads two levels with one query and rebuilds them from the change of style id. Rows with the
// styles 3, 3 and 5 give style 3 with two genres, then style 5 with one. This needs the rows of a
// style next to each other, which the ORDER BY on name and id ensures. The EXISTS test leaves out
// genres that no track uses, and with them a style that has no other genres.
void TGenreCategoryRenderClass::AddStylesInCategory(int ACategoryID, QStringList &AResDoc)
{
  // Grouped by the style's id, so that two styles of one name stay apart.
  AResDoc << QStringLiteral("<styles>");
  // -1 stands for no open style, so it must not occur as a style id.
  qint64 open = -1;
  Connection().ReadRows(
      QStringLiteral("SELECT DISTINCT tblGenreStyles.genre_style_id, tblGenreStyles.genre_style_name, tblGenres.Genre_ID, "
                     "tblGenres.GenreName FROM tblGenreStyles INNER JOIN tblGenres ON tblGenreStyles.genre_style_id = "
                     "tblGenres.genre_style_id WHERE tblGenreStyles.genre_style_parent_id = ? AND EXISTS (SELECT 1 FROM "
                     "tblDetail WHERE tblDetail.genre = tblGenres.GenreName) ORDER BY tblGenreStyles.genre_style_name, "
                     "tblGenreStyles.genre_style_id, tblGenres.GenreName, tblGenres.Genre_ID"),
      {ACategoryID}, [&](const TAdoRow &ARow) {
        if (ARow.Int64(0) != open) {
          if (open != -1)
            AResDoc << QStringLiteral("</style>");
          open = ARow.Int64(0);
          AResDoc << QStringLiteral("<style id=\"%1\" name=\"%2\">").arg(QString::number(open), XMLText(ARow.Text(1)));
        }
        AResDoc << QStringLiteral("<genre id=\"%1\" name=\"%2\"/>").arg(QString::number(ARow.Int64(2)), XMLText(ARow.Text(3)));
        // Appended without clearing, so a second call on the same page object would hold the
        // genres twice.
        FGenreList.append(int(ARow.Int64(2)));
        return true;
      });
  // The loop closes a style only when the next one begins, so the last one is closed here; without
  // rows there is none to close.
  if (open != -1)
    AResDoc << QStringLiteral("</style>");
  AResDoc << QStringLiteral("</styles>");
}

// The subquery reaches the category through its styles: track to genre by name, genre to style,
// style to parent id. Equal ratings are ordered by the newer year and then by album id, so the
// same data gives the same five albums. The type list is a constant put into the text, while the
// category id is bound.
void TGenreCategoryRenderClass::AddAlbumHighlights(int ACategoryID, QStringList &AResDoc)
{
  AResDoc << QStringLiteral("<AlbumHighlights>");
  AddAlbumLines(QStringLiteral("SELECT tblAlbums.AvgRating, tblAlbums.Album_ID, tblAlbums.AlbumName, "
                               "tblAlbums.ReleaseYear, tblAlbums.ReleaseType, tblAlbums.AlbumArtist FROM tblAlbums WHERE "
                               "tblAlbums.ReleaseType IN %1 AND tblAlbums.Album_ID IN (SELECT tblDetail.Album_ID FROM "
                               "(tblDetail INNER JOIN tblGenres ON tblDetail.genre = tblGenres.GenreName) INNER JOIN "
                               "tblGenreStyles ON tblGenreStyles.genre_style_id = tblGenres.genre_style_id WHERE "
                               "tblGenreStyles.genre_style_parent_id = ?) ORDER BY tblAlbums.AvgRating DESC, "
                               "tblAlbums.ReleaseYear DESC, tblAlbums.Album_ID")
                    .arg(QLatin1String(kHighlightTypes)),
                {ACategoryID}, "  <Album name=\"%1\" id=\"%2\" picture=\"%3\"/>", Infix(), AResDoc);
  AResDoc << QStringLiteral("</AlbumHighlights>");
}

// ---- the style page ----

QString TGenreStyleRenderClass::GetGenreStyleXMLData(const QString &AStyle, const QString &ATempPath, int AStyleID,
                                                     const QString &AStatistics, const QString &ACharSet,
                                                     TAdoConnection *AConnection)
{
  Q_UNUSED(AStyle);
  TGenreStyleRenderClass page(ACharSet, AConnection);
  page.SetTempPath(ATempPath);
  QString category;
  int categoryID = -1;
  // The table is joined to itself to get from the style to its parent, the category. If the style
  // or its parent row is missing, no row comes back and the page carries an empty category with
  // the id -1.
  page.Connection().ReadRows(QStringLiteral("SELECT tblGenreStyles_1.genre_style_name, tblGenreStyles_1.genre_style_id "
                                            "FROM tblGenreStyles INNER JOIN tblGenreStyles AS tblGenreStyles_1 ON "
                                            "tblGenreStyles.genre_style_parent_id = tblGenreStyles_1.genre_style_id "
                                            "WHERE tblGenreStyles.genre_style_id = ?"),
                             {AStyleID}, [&](const TAdoRow &ARow) {
                               category = ARow.Text(0);
                               categoryID = int(ARow.Int64(1));
                               // One parent is enough, so reading stops at the first row.
                               return false;
                             });
  QStringList doc;
  doc << Declaration(ACharSet);
  doc << QStringLiteral("<Style name=\"%1\" id=\"%2\" category=\"%3\" categoryid=\"%4\" statistics=\"%5\">")
             .arg(XMLText(page.NameOf(AStyleID)), QString::number(AStyleID), XMLText(category),
                  QString::number(categoryID), XMLText(AStatistics));
  page.AddGenreStyleDefinition(AStyleID, doc);
  page.AddGenresInStyle(AStyleID, doc);
  page.AddFeaturedGenre(doc);
  page.AddAlbumHighlights(AStyleID, doc);
  doc << QStringLiteral("</Style>");
  return JoinDocument(doc);
}

void TGenreStyleRenderClass::AddGenreStyleDefinition(int AStyleID, QStringList &AResDoc)
{
  AResDoc << HierarchyDefinition(DefinitionOf(AStyleID));
}

// The style is fixed, so the rows need no grouping as on the category page. A genre is listed only
// if some track carries its name, so the featured genre is one that has tracks.
void TGenreStyleRenderClass::AddGenresInStyle(int AStyleID, QStringList &AResDoc)
{
  AResDoc << QStringLiteral("<genres>");
  Connection().ReadRows(QStringLiteral("SELECT tblGenres.Genre_ID, tblGenres.GenreName FROM tblGenres WHERE "
                                       "tblGenres.genre_style_id = ? AND EXISTS (SELECT 1 FROM tblDetail WHERE "
                                       "tblDetail.genre = tblGenres.GenreName) ORDER BY tblGenres.GenreName, "
                                       "tblGenres.Genre_ID"),
                        {AStyleID}, [&](const TAdoRow &ARow) {
                          FGenreList.append(int(ARow.Int64(0)));
                          AResDoc << QStringLiteral("<genre id=\"%1\" name=\"%2\"/>")
                                         .arg(QString::number(ARow.Int64(0)), XMLText(ARow.Text(1)));
                          return true;
                        });
  AResDoc << QStringLiteral("</genres>");
}

// Matches the genre's own style id, so the join to the style table that the category page needs
// falls away.
void TGenreStyleRenderClass::AddAlbumHighlights(int AStyleID, QStringList &AResDoc)
{
  AResDoc << QStringLiteral("<AlbumHighlights>");
  AddAlbumLines(QStringLiteral("SELECT tblAlbums.AvgRating, tblAlbums.Album_ID, tblAlbums.AlbumName, "
                               "tblAlbums.ReleaseYear, tblAlbums.ReleaseType, tblAlbums.AlbumArtist FROM tblAlbums WHERE "
                               "tblAlbums.ReleaseType IN %1 AND tblAlbums.Album_ID IN (SELECT tblDetail.Album_ID FROM "
                               "tblDetail INNER JOIN tblGenres ON tblDetail.genre = tblGenres.GenreName WHERE "
                               "tblGenres.genre_style_id = ?) ORDER BY tblAlbums.AvgRating DESC, tblAlbums.ReleaseYear "
                               "DESC, tblAlbums.Album_ID")
                    .arg(QLatin1String(kHighlightTypes)),
                {AStyleID}, "  <Album name=\"%1\" id=\"%2\" picture=\"%3\"/>", Infix(), AResDoc);
  AResDoc << QStringLiteral("</AlbumHighlights>");
}

} // namespace tavrin
