/*
 * Holds the building blocks shared by the catalogue pages, and the genre page and the year page
 * made from them. The static entry points create a page object, set the temporary folder, write
 * the root element with its share of the collection, and then call the Add methods in document
 * order on one QStringList. The artist list and the sample pictures are generic: the caller
 * supplies a SELECT with bound values, and the helper reads fixed column positions, so the SQL and
 * the helpers have to change together. Pictures go to files in the temporary folder, and the XML
 * carries just their names.
 */
#include "services/musicinfo/pages/GenreRenderClass.h"

#include "foundation/QWJXMLHelper.h"
#include "platform/ado/AdoConnection.h"
#include "platform/fileio/FileReplacer.h"
#include "services/musicinfo/pipeline/AlbumRenderClass.h"
#include "services/musicinfo/pipeline/MIBHelper.h"
#include "services/musicinfo/pipeline/MIBHtmlSanitizer.h"

#include <cmath>

namespace tavrin {

namespace {

QString CatalogueText(const QString &AText)
{
  return TQWJXMLHelper::PrepareXMLString(AText);
}

// CRLF stands between the lines and after the last one.
QString CatalogueDocument(const QStringList &ALines)
{
  return ALines.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
}

// The year of a page id; -1 for a text that is no whole number.
int CatalogueYear(const QString &AYear, bool *AOk = nullptr)
{
  bool ok = false;
  // Surrounding blanks are dropped, so " 1984 " gives 1984. A number too large for an int fails
  // like "19x4" does. The text "-1" gives -1 as well, and only AOk tells it from a failure.
  const int year = AYear.trimmed().toInt(&ok);
  if (AOk)
    *AOk = ok;
  return ok ? year : -1;
}

} // namespace

QString TCatalogueRenderClass::XMLText(const QString &AText)
{
  return CatalogueText(AText);
}

QString TCatalogueRenderClass::JoinDocument(const QStringList &ALines)
{
  return CatalogueDocument(ALines);
}

QString TCatalogueRenderClass::Declaration(const QString &ACharSet)
{
  return QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(CatalogueText(ACharSet));
}

// Ends the folder with exactly the slash that SavePagePicture needs, since that appends the file
// name directly: "tmp" becomes "tmp/". An empty path stays empty, because a lone slash would mean
// the root folder.
void TCatalogueRenderClass::SetTempPath(const QString &APath)
{
  FTempPath = APath;
  if (!FTempPath.isEmpty() && !FTempPath.endsWith(QLatin1Char('/')))
    FTempPath += QLatin1Char('/');
}

// Formats a share for display with about two significant digits. A total of zero gives "N/A"
// before the division, and a part of zero gives "0%" before log10, which has no finite value
// there. 1 of 2000 is 0.05, needs three decimals, is printed as "0.050" and ends as "0.05%"; 1 of
// 3 needs none and gives "33%".
QString TCatalogueRenderClass::ShareText(qint64 APart, qint64 ATotal)
{
  if (ATotal <= 0)
    return QStringLiteral("N/A");
  const double value = double(APart) * 100.0 / double(ATotal);
  if (value <= 0)
    return QStringLiteral("0%");
  // Two significant digits: decimals below 10, tens and hundreds rounded (halves to even) above.
  const int decimals = 1 - int(std::floor(std::log10(value)));
  QString text;
  if (decimals > 0) {
    text = QString::number(value, 'f', decimals);
    // Trailing zeros are cut only in this branch, where a decimal point stops the loop; a whole
    // number like 40 would lose a digit that counts. 2 percent goes from "2.0" to "2." here and to
    // "2" in the next step.
    while (text.endsWith(QLatin1Char('0')))
      text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
      text.chop(1);
  } else {
    // The unit is 1 for 10 up to 100, and 10 for 100 up to 1000. With the default rounding mode
    // 12.5 becomes 12, and 125 becomes 12.5 units, then 12, and so 120.
    const double unit = std::pow(10.0, -decimals);
    text = QString::number(qint64(std::nearbyint(value / unit)) * qint64(unit));
  }
  return text + QLatin1Char('%');
}

// ACondition becomes part of the SQL text, so it should be a fixed expression with a question mark
// for each value, and the values go into AValues in the same order. Here tracks are counted on
// both sides, so the part cannot exceed the total while the table stays unchanged between the two
// queries.
QString TCatalogueRenderClass::PercentOfTotal(const QString &ACondition, const QVariantList &AValues)
{
  const qint64 total = Connection().Scalar(QStringLiteral("SELECT Count(tblDetail.Detail_ID) FROM tblDetail")).toLongLong();
  const qint64 part =
      Connection().Scalar(QStringLiteral("SELECT Count(tblDetail.Detail_ID) FROM tblDetail WHERE ") + ACondition, AValues)
          .toLongLong();
  return ShareText(part, total);
}

// Splits one result over two sibling elements. ASelect has to return the count, the artist name
// and the artist id in columns 0, 1 and 2, already sorted, because rows are written in the order
// they arrive.
void TCatalogueRenderClass::AddArtistListWithOverflow(const QString &ASelect, const QVariantList &AValues,
                                                      QStringList &AResDoc)
{
  constexpr int kShown = 51;
  AResDoc << QStringLiteral("<Artists>");
  int rows = 0;
  Connection().ReadRows(FirstRows(ASelect, 2000), AValues, [&](const TAdoRow &ARow) {
    // The counter still holds the number of rows written before this one, so the switch happens at
    // the 52nd row. With 51 rows there is no AdditionalArtists element; with 52 it holds one
    // artist.
    if (rows++ == kShown)
      AResDoc << QStringLiteral("</Artists>") << QStringLiteral("<AdditionalArtists>");
    AResDoc << QStringLiteral("  <Artist name=\"%1\" id=\"%2\" num=\"%3\"/>")
                   .arg(CatalogueText(ARow.Text(1)), QString::number(ARow.Int64(2)), QString::number(ARow.Int64(0)));
    return true;
  });
  // After the loop rows is the total, and being above kShown is the same as having switched, so
  // this closes whichever element is open.
  AResDoc << (rows > kShown ? QStringLiteral("</AdditionalArtists>") : QStringLiteral("</Artists>"));
}

// Returns the full name, which the callers put into the XML, so the page finds the picture where
// it was written. The same AName in the same folder means the same file.
QString TCatalogueRenderClass::SavePagePicture(const QString &AName, const QByteArray &APicture) const
{
  const QString file = FTempPath + AName;
  TFileReplaceOptions options;
  // Octal 0600 lets the owner read and write and gives group and others nothing.
  options.Mode = 0600;
  options.Sync = false;  // it lives no longer than the page
  ReplaceFileContent(file, APicture, options);
  return file;
}

// Writes up to ACount entries, each with its picture as a file. Column 0 has to be the id and
// column 1 the picture; ANameOf makes the display name from the row. ALine takes the name as %1,
// the id as %2 and the file as %3. The file name depends on position and AInfix alone, so two
// lists on one page need different infixes.
void TCatalogueRenderClass::AddSamplePictures(const QString &ASelect, const QVariantList &AValues, int ACount,
                                              const char *AOpen, const char *ALine, const char *AClose,
                                              const char *AInfix,
                                              const std::function<QString(const TAdoRow &)> &ANameOf,
                                              QStringList &AResDoc)
{
  AResDoc << QLatin1String(AOpen);
  int i = 0;
  Connection().ReadRows(FirstRows(ASelect, ACount), AValues, [&](const TAdoRow &ARow) {
    QString file;
    // A row without a picture still gets its line, with an empty picture attribute, and still uses
    // up its number.
    if (!ARow.IsNull(1))
      file = SavePagePicture(QStringLiteral("mib_%1%2mib_pic.jpg").arg(QString::number(i), QLatin1String(AInfix)),
                             ARow.Value(1).toByteArray());
    AResDoc << QString::fromLatin1(ALine).arg(CatalogueText(ANameOf(ARow)), QString::number(ARow.Int64(0)),
                                              CatalogueText(file));
    // The number is raised after the file was named, so names run from 0 to ACount - 1, and
    // reading stops once ACount entries are written.
    return ++i < ACount;
  });
  AResDoc << QLatin1String(AClose);
}

// ---- the genre page ----

QString TGenreRenderClass::GetGenreXMLData(const QString &AGenre, const QString &ATempPath, const QString &AStat,
                                           const QString &ACharSet, TAdoConnection *AConnection)
{
  TGenreRenderClass page(ACharSet, AConnection);
  page.SetTempPath(ATempPath);
  QStringList doc;
  doc << QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(CatalogueText(ACharSet));
  QString style, category;
  int styleID = -1, categoryID = -1;
  // Has to run before the root element is written, since style and category are attributes of it.
  // For a genre without them the names stay empty and both ids are written as -1.
  page.GetStyleAndCategory(AGenre, style, category, styleID, categoryID);
  doc << QStringLiteral("<Genre name=\"%1\" style=\"%2\" category=\"%3\" styleid=\"%4\" categoryid=\"%5\" "
                        "percent=\"%6\" statistics=\"%7\">")
             .arg(CatalogueText(AGenre), CatalogueText(style), CatalogueText(category), QString::number(styleID),
                  QString::number(categoryID),
                  CatalogueText(page.PercentOfTotal(QStringLiteral("tblDetail.genre = ?"), {AGenre})),
                  CatalogueText(AStat));
  page.AddActiveYearsForGenre(AGenre, doc);
  page.AddGenreDefinition(AGenre, doc);
  page.AddGenreArtists(AGenre, doc);
  page.AddArtistsForGenre(AGenre, doc);
  page.AddRelatedGenres(AGenre, doc);
  page.AddMostPlayed(AGenre, doc);
  doc << QStringLiteral("</Genre>");
  return CatalogueDocument(doc);
}

// Looks up the genre's style and, through the style's parent, its category. The outputs are reset
// first, because an unknown genre, or one without a style or parent, returns no row and would
// otherwise leave the caller's old values in place.
void TGenreRenderClass::GetStyleAndCategory(const QString &AGenre, QString &AStyle, QString &ACategory, int &AStyleID,
                                            int &ACategoryID)
{
  AStyle.clear();
  ACategory.clear();
  AStyleID = ACategoryID = -1;
  Connection().ReadRows(QStringLiteral("SELECT tblGenreStyles.genre_style_name, tblGenreStyles_1.genre_style_name, "
                                       "tblGenreStyles.genre_style_id, tblGenreStyles_1.genre_style_id FROM "
                                       "(tblGenreStyles INNER JOIN tblGenres ON tblGenreStyles.genre_style_id = "
                                       "tblGenres.genre_style_id) INNER JOIN tblGenreStyles AS tblGenreStyles_1 ON "
                                       "tblGenreStyles.genre_style_parent_id = tblGenreStyles_1.genre_style_id WHERE "
                                       "tblGenres.GenreName = ?"),
                        {AGenre}, [&](const TAdoRow &ARow) {
                          AStyle = ARow.Text(0);
                          ACategory = ARow.Text(1);
                          AStyleID = int(ARow.Int64(2));
                          ACategoryID = int(ARow.Int64(3));
                          return false;
                        });
}

// Merges the year ranges of two columns into one. Release years 1975 to 1990 and recording years
// 1971 to 1988 give start 1971 and end 1990.
void TGenreRenderClass::AddActiveYearsForGenre(const QString &AGenre, QStringList &AResDoc)
{
  // Start values outside the expected range, so that the first year found replaces them. If they
  // survive, they are recognised below and blanked.
  int lowest = 99999, highest = -1;
  // A column name cannot be bound as a value, so it is inserted from this fixed list, while the
  // genre is bound. 0 and -1 are left out as years, and because of the GROUP BY a genre without
  // matching tracks gives no row at all.
  for (const char *column : {"relyear", "recyear"})
    Connection().ReadRows(QStringLiteral("SELECT Min(tblDetail.%1), Max(tblDetail.%1) FROM tblDetail WHERE "
                                         "(tblDetail.%1 <> 0 AND tblDetail.%1 <> -1) AND (tblDetail.genre = ?) GROUP "
                                         "BY tblDetail.genre")
                              .arg(QLatin1String(column)),
                          {AGenre}, [&](const TAdoRow &ARow) {
                            if (!ARow.IsNull(0))
                              lowest = TMIBHelper::Min(lowest, int(ARow.Int64(0)));
                            if (!ARow.IsNull(1))
                              highest = TMIBHelper::Max(highest, int(ARow.Int64(1)));
                            return false;
                          });
  QString start = QString::number(lowest), end = QString::number(highest);
  // A single year is shown as a start with no end. This comparison comes before the blanking, on
  // the plain numbers.
  if (end == start)
    end.clear();
  // Without any year found, start is 99999 and end is -1, and both are written as empty
  // attributes.
  for (QString *year : {&start, &end})
    if (*year == QLatin1String("0") || *year == QLatin1String("-1") || *year == QLatin1String("99999"))
      year->clear();
  AResDoc << QStringLiteral("<ActiveYears start=\"%1\" end=\"%2\"/>").arg(start, end);
}

// An unknown genre leaves the text empty, and it takes the same path through conversion, sanitizer
// and CDATA, so the Definition element is present either way.
void TGenreRenderClass::AddGenreDefinition(const QString &AGenre, QStringList &AResDoc)
{
  QString definition;
  Connection().ReadRows(QStringLiteral("SELECT GenreDefinition FROM tblGenres WHERE GenreName = ?"), {AGenre},
                        [&](const TAdoRow &ARow) {
                          definition = ARow.Text(0);
                          return false;
                        });
  AResDoc << QStringLiteral("<Definition>%1</Definition>")
                 .arg(TQWJXMLHelper::CDATA(TMIBHtmlSanitizer::Sanitize(TQWJXMLHelper::WSToHTML(definition))));
}

// The counting is per artist link: a track linked to two artists counts once for each of them.
void TGenreRenderClass::AddGenreArtists(const QString &AGenre, QStringList &AResDoc)
{
  AddArtistListWithOverflow(
      QStringLiteral("SELECT Count(tblDetail.genre) AS CountOfgenre, tblArtist_x_Detail.artist, "
                     "tblArtist_x_Detail.Artist_ID FROM tblDetail INNER JOIN tblArtist_x_Detail ON tblDetail.Detail_ID "
                     "= tblArtist_x_Detail.Detail_ID WHERE (tblArtist_x_Detail.artist <> '') AND (tblDetail.genre = ?) "
                     "GROUP BY tblArtist_x_Detail.artist, tblArtist_x_Detail.Artist_ID ORDER BY CountOfgenre DESC, "
                     "tblArtist_x_Detail.artist, tblArtist_x_Detail.Artist_ID"),
      {AGenre}, AResDoc);
}

// The inner SELECT counts the tracks per artist first, so the picture column stays out of the
// GROUP BY. The outer one sorts by that count, and up to five artists are written.
void TGenreRenderClass::AddArtistsForGenre(const QString &AGenre, QStringList &AResDoc)
{
  AddSamplePictures(
      QStringLiteral("SELECT tblArtists.Artist_ID, tblArtists.ArtistPicture, tblArtists.ArtistName FROM tblArtists "
                     "INNER JOIN (SELECT tblArtist_x_Detail.Artist_ID, Count(tblDetail.genre) AS Antal FROM tblDetail "
                     "INNER JOIN tblArtist_x_Detail ON tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID WHERE "
                     "(tblDetail.genre = ?) AND (tblArtist_x_Detail.artist <> '') GROUP BY "
                     "tblArtist_x_Detail.Artist_ID) AS tbl1 ON tblArtists.Artist_ID = tbl1.Artist_ID ORDER BY "
                     "tbl1.Antal DESC, tblArtists.ArtistName, tblArtists.Artist_ID"),
      {AGenre}, 5, "<SampleArtists>", "  <SampleArtist name=\"%1\" id=\"%2\" picture=\"%3\"/>", "</SampleArtists>",
      "_genreartist_", [](const TAdoRow &ARow) { return ARow.Text(2); }, AResDoc);
}

// Related means sharing the same style. The genre is bound twice, once to leave itself out and
// once to find its style. A genre whose style is NULL gets an empty list, because IN never matches
// a NULL.
void TGenreRenderClass::AddRelatedGenres(const QString &AGenre, QStringList &AResDoc)
{
  AResDoc << QStringLiteral("<RelatedGenres>");
  Connection().ReadRows(QStringLiteral("SELECT tblGenres.GenreName, tblGenres.Genre_ID FROM tblGenres WHERE "
                                       "(tblGenres.GenreName <> ?) AND tblGenres.genre_style_id IN (SELECT "
                                       "genre_style_id FROM tblGenres WHERE GenreName = ?) ORDER BY tblGenres.GenreName, "
                                       "tblGenres.Genre_ID"),
                        {AGenre, AGenre}, [&](const TAdoRow &ARow) {
                          AResDoc << QStringLiteral("  <RelatedGenre id=\"%1\" name=\"%2\"/>")
                                         .arg(QString::number(ARow.Int64(1)), CatalogueText(ARow.Text(0)));
                          return true;
                        });
  AResDoc << QStringLiteral("</RelatedGenres>");
}

void TGenreRenderClass::AddMostPlayed(const QString &AGenre, QStringList &AResDoc)
{
  AddMostPlayedTracks(*this, QStringLiteral("tblDetail.genre = ?"), {AGenre}, AResDoc);
}

// ---- the year page ----

QString TYearRenderClass::GetYearXMLData(const QString &AYear, const QString &ATempPath, const QString &ACharSet,
                                         TAdoConnection *AConnection)
{
  // A text that is no number does not stop the page: the year becomes -1, the queries run with
  // that value, and the name is written as "N/A".
  const int year = CatalogueYear(AYear);
  TYearRenderClass page(ACharSet, AConnection);
  page.SetTempPath(ATempPath);
  QStringList doc;
  doc << QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(CatalogueText(ACharSet));
  const qint64 total = page.Connection().Scalar(QStringLiteral("SELECT Count(tblDetail.Detail_ID) FROM tblDetail")).toLongLong();
  const qint64 part =
      page.Connection().Scalar(QStringLiteral("SELECT Count(tblDetail.Detail_ID) FROM tblDetail WHERE tblDetail.relyear = ?"),
                               {year})
          .toLongLong();
  // The test for a positive total keeps an empty collection, where 0 equals 0, out of the 100%
  // case, so that ShareText answers "N/A" for it.
  const QString percent = total > 0 && part == total ? QStringLiteral("100%") : ShareText(part, total);
  doc << QStringLiteral("<Year name=\"%1\" percent=\"%2\">")
             .arg(year == -1 ? QStringLiteral("N/A") : QString::number(year), CatalogueText(percent));
  page.AddArtistsForYear(year, doc);
  page.AddFormedAndDisbannedForYear(year, doc);
  page.AddAlbumsForYear(year, doc);
  page.AddMostPlayed(year, doc);
  doc << QStringLiteral("</Year>");
  return CatalogueDocument(doc);
}

// A track counts when either its recording year or its release year matches, so the year is bound
// twice. Both matching still counts once, as the OR tests a single row. The percentage on the root
// element looks at the release year alone.
void TYearRenderClass::AddArtistsForYear(int AYear, QStringList &AResDoc)
{
  AddArtistListWithOverflow(
      QStringLiteral("SELECT Count(tblDetail.artist) AS CountOfartist, tblArtist_x_Detail.artist, "
                     "tblArtist_x_Detail.Artist_ID FROM tblDetail INNER JOIN tblArtist_x_Detail ON tblDetail.Detail_ID "
                     "= tblArtist_x_Detail.Detail_ID WHERE ((tblDetail.recyear = ?) OR (tblDetail.relyear = ?)) AND "
                     "(tblArtist_x_Detail.artist <> '') GROUP BY tblArtist_x_Detail.artist, tblArtist_x_Detail.Artist_ID "
                     "ORDER BY CountOfartist DESC, tblArtist_x_Detail.artist, tblArtist_x_Detail.Artist_ID"),
      {AYear, AYear}, AResDoc);
}

void TYearRenderClass::AddFormedAndDisbannedForYear(int AYear, QStringList &AResDoc)
{
  AResDoc << QStringLiteral("<ArtistYears>");
  // Runs the same query for each column and tells the results apart by type: 0 for formed, 1 for
  // disbanded. An artist that did both in the same year is listed twice, once per type, with the
  // formed entries first.
  for (const auto &entry : {std::pair{"formed", 0}, std::pair{"disbanded", 1}}) {
    const char *const column = entry.first;
    const int type = entry.second;
    Connection().ReadRows(QStringLiteral("SELECT ArtistName, Artist_ID FROM tblArtists WHERE %1 = ? ORDER BY ArtistName, "
                                         "Artist_ID")
                              .arg(QLatin1String(column)),
                          {AYear}, [&](const TAdoRow &ARow) {
                            AResDoc << QStringLiteral("  <ArtistYear artist=\"%1\" artistid=\"%2\" type=\"%3\"/>")
                                           .arg(CatalogueText(ARow.Text(0)), QString::number(ARow.Int64(1)),
                                                QString::number(type));
                            return true;
                          });
  }
  AResDoc << QStringLiteral("</ArtistYears>");
}

// Takes up to six albums of the year with Downloaded = 0 and names them "Artist - Album". The
// infix keeps their files apart from the sample pictures of the other pages in the same folder.
void TYearRenderClass::AddAlbumsForYear(int AYear, QStringList &AResDoc)
{
  AddSamplePictures(
      QStringLiteral("SELECT tblAlbums.Album_ID, tblAlbums.AlbumPicture, tblAlbums.AlbumArtist, tblAlbums.AlbumName "
                     "FROM tblAlbums WHERE (tblAlbums.ReleaseYear = ?) AND (tblAlbums.Downloaded = 0) ORDER BY "
                     "tblAlbums.AvgRating, tblAlbums.Album_ID"),
      {AYear}, 6, "<SampleAlbums>", "  <SampleAlbum name=\"%1\" id=\"%2\" picture=\"%3\"/>", "</SampleAlbums>",
      "_yearalbums_", [](const TAdoRow &ARow) { return ARow.Text(2) + QStringLiteral(" - ") + ARow.Text(3); }, AResDoc);
}

// Goes by release year alone, like the percentage, so a track that was only recorded in this year
// does not match.
void TYearRenderClass::AddMostPlayed(int AYear, QStringList &AResDoc)
{
  AddMostPlayedTracks(*this, QStringLiteral("tblDetail.relyear = ?"), {AYear}, AResDoc);
}

} // namespace tavrin
