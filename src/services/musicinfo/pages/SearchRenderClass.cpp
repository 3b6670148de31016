/*
 * Answers a search as one XML text, built as a list of lines that is joined at the end. The static
 * entry point makes a page object, sets its temp path and calls the section methods that the
 * search type asks for. A section that uses the text turns it into a bound value with BoundPattern
 * and gets the matching SQL clause from Like; the paged kinds read through ReadSection. Rows are
 * gathered in a local list first, so page navigation comes before them and an empty result writes
 * no section tags. The temp path must be set before the publisher section runs.
 */
#include "services/musicinfo/pages/SearchRenderClass.h"

#include "core/helpers/QWJClassHelper.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseEnvironment.h"
#include "database/SQLLike.h"
#include "foundation/QWJXMLHelper.h"
#include "platform/ado/AdoConnection.h"
#include "services/musicinfo/pages/PublisherListRenderClass.h"
#include "services/musicinfo/pipeline/AlbumRenderClass.h"
#include "services/musicinfo/pipeline/MIBHelper.h"
#include "services/musicinfo/pipeline/PagingClass.h"

#include <QFileInfo>
#include <QSet>

namespace tavrin {

namespace {

// Text from the database, and the character set name, pass through here before they go into an
// attribute. Numbers and fixed words are written directly.
QString SearchText(const QString &AText)
{
  return TQWJXMLHelper::PrepareXMLString(AText);
}

// Picks the SQL dialect for both halves of a match: the escaped value made in BoundPattern and the
// clause made in Like. The two must come from the same engine, or the escaping in the value would
// not fit the clause that reads it. An engine without a case of its own is handled as Access.
TDatabaseType SearchLikeEngine(const TAdoConnection &AConnection)
{
  switch (AConnection.Engine()) {
  case TAdoEngine::MySql: return dtMySQL;
  case TAdoEngine::Odbc: return dtMSSQL;
  default: return dtAccess;
  }
}

// The columns the track search looks through, in order.
const char *const kSearchTrackColumns[] = {
    "path",          "filename",          "artist",          "title",        "subtitle",      "album",
    "remix",         "genre",             "tempo",           "mood",         "preference",    "situation",
    "artistsortorder", "titlesortorder",  "albumsortorder",  "comment",      "composer",      "copyright",
    "encoded_by",    "produced",          "publisher",       "software_settings", "AlbumSubtitle", "lang",
    "org_artist",    "org_title",         "org_lyricist",    "band_orch",    "conductor",     "PartOfSeries",
    "AlbumArtist",   "grouping",          "catalog_id",      "relyear",      "recyear"};

} // namespace

TSearchRenderClass::TSearchRenderClass(const QString &ACharSet, TAdoConnection *AConnection, bool AUseSortOrder)
    : TAbstractRenderClass(ACharSet, AConnection), FUseSortOrder(AUseSortOrder)
{
}

// Ends the path with one slash so that a file name can be appended directly. An empty path stays
// empty, because a lone slash would turn it into the root folder.
void TSearchRenderClass::SetTempPath(const QString &APath)
{
  FTempPath = APath;
  if (!FTempPath.isEmpty() && !FTempPath.endsWith(QLatin1Char('/')))
    FTempPath += QLatin1Char('/');
}

// Takes the choice between name and sort-order columns from the database session and leaves the
// rest to the other overload.
QString TSearchRenderClass::GetSearchXMLData(const QString &ASearchString, int ASearchType, const QString &ACharSet,
                                             int PageSize, int PageID, const QString &ATempPath,
                                             TAdoConnection *AConnection)
{
  return GetSearchXMLData(ASearchString, ASearchType, ACharSet, PageSize, PageID, ATempPath, AConnection,
                          DbSession().UseSortOrder());
}

QString TSearchRenderClass::GetSearchXMLData(const QString &ASearchString, int ASearchType, const QString &ACharSet,
                                             int PageSize, int PageID, const QString &ATempPath,
                                             TAdoConnection *AConnection, bool AUseSortOrder)
{
  // The page object lives for this one call, and the sections share its connection, sort-order
  // choice and temp path. They appear in the order of the tests below, whatever the values of
  // their bits.
  TSearchRenderClass page(ACharSet, AConnection, AUseSortOrder);
  page.SetTempPath(ATempPath);
  QStringList doc;
  // The character set is just a name in the declaration here. The result is a QString, so whoever
  // writes it out as bytes has to encode it to match.
  doc << QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(SearchText(ACharSet));
  doc << QStringLiteral("<Search>");
  if (ASearchType & stArtists)
    page.AddArtists(ASearchString, doc, PageSize, PageID);
  if (ASearchType & stAlbums)
    page.AddAlbums(ASearchString, doc, PageSize, PageID);
  if (ASearchType & stGenres)
    page.AddGenres(ASearchString, doc, PageSize, PageID);
  if (ASearchType & stLabels)
    page.AddLabels(ASearchString, doc, PageSize, PageID);
  if (ASearchType & stCountries)
    page.AddCountries(ASearchString, doc);
  // Compared with == while the other sections test a bit, so years are listed when nothing else is
  // asked for. A type of 16 gives the years; 80 (16 + 64) gives the tracks and no years.
  if (ASearchType == stYears)
    page.AddYears(doc);
  if (ASearchType & stTracks)
    page.AddTracks(ASearchString, doc, PageSize, PageID);
  doc << QStringLiteral("</Search>");
  return doc.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
}

// Takes off one "%" at either end, escapes what is left and puts the wildcards back. "%50%_a%" has
// the middle "50%_a", whose "%" and "_" are escaped and match literally. Without a "%" at the ends
// the pattern has no wildcard, so the column must equal the whole text.
QString TSearchRenderClass::BoundPattern(const QString &ASearchString) const
{
  const bool leading = ASearchString.startsWith(QLatin1Char('%'));
  // The trailing test runs on the text after the leading "%" is gone, so a lone "%" counts once:
  // it is leading, the middle is empty and the result is "%". With "%%" both flags are set and the
  // result is "%%".
  QString middle = ASearchString.mid(leading ? 1 : 0);
  const bool trailing = middle.endsWith(QLatin1Char('%'));
  if (trailing)
    middle.chop(1);
  const QString wild = QStringLiteral("%");
  return (leading ? wild : QString()) + sqllike::EscapeAll(SearchLikeEngine(Connection()), middle) +
         (trailing ? wild : QString());
}

// The argument is the stem of a column name, not a table name: "Album" gives "AlbumSortorder" or
// "AlbumName", and the caller adds the table in front. The result becomes part of the SQL text, so
// pass fixed words and not user input.
QString TSearchRenderClass::NameColumn(const char *ATable) const
{
  return QLatin1String(ATable) + (FUseSortOrder ? QStringLiteral("Sortorder") : QStringLiteral("Name"));
}

// The column goes into the SQL as it stands, while the text to match is passed separately as a
// value. A query needs one value in its list for a clause made here.
QString TSearchRenderClass::Like(const QString &AColumn) const
{
  return sqllike::LikeSql(SearchLikeEngine(Connection()), AColumn);
}

// Reads the rows through ReadPagedRows, which also reports the page count and the total. AEach
// must store its rows in a list of its own and not write to AResDoc, since the navigation is
// appended here after the reading and has to come before the entries.
void TSearchRenderClass::ReadSection(const QString &ASelect, const QVariantList &AValues, int PageSize, int PageID,
                                     int ALinkType, const char *APrefix, const QString &ASearchString,
                                     int ASearchType, QStringList &AResDoc,
                                     const std::function<void(const TAdoRow &)> &AEach)
{
  int pages = 1;
  qint64 total = 0;
  ReadPagedRows(
      Connection(), ASelect, AValues, PageID, PageSize, pages, total,
      [&](const TAdoRow &ARow) {
        AEach(ARow);
        return true;
      },
      false);
  // Navigation needs a page size and a page number of at least 1 and a total above 0. The page
  // shown is capped at the last one: asking for page 7 of 3 gives navigation for page 3.
  if (PageSize >= 1 && PageID >= 1 && total > 0)
    AResDoc << TPagingClass::GetPagingXML(std::min(PageID, pages), pages, int(total), ALinkType, QLatin1String(APrefix),
                                          ASearchString, ASearchType);
}

// Writes the matching artists that have tracks and then, on the first page or with paging off,
// those that have none. The match is made on ArtistName even when the sort-order column is the one
// listed and ordered by, so a user finds an artist by the normal name.
void TSearchRenderClass::AddArtists(const QString &ASearchString, QStringList &AResDoc, int PageSize, int PageID)
{
  const QString name = QStringLiteral("tblArtists.") + NameColumn("Artist");
  const QString pattern = BoundPattern(ASearchString);
  QStringList entries;
  // The inner joins drop artists without an existing track, and the left join keeps those without
  // a country. Grouping by the artist's columns leaves one row for an artist, with its track links
  // counted in Antal. Artist_ID at the end of the order settles equal names, so that an artist
  // does not move between pages from one query to the next.
  ReadSection(QStringLiteral("SELECT tblArtists.Artist_ID, %1, Count(tblDetail.Detail_ID) AS Antal, tblCountries.CountryName, "
                             "tblArtists.Formed, tblArtists.Disbanded, tblArtists.HasPicture, tblArtists.HasBiography "
                             "FROM tblArtists INNER JOIN tblArtist_x_Detail ON tblArtists.Artist_ID = "
                             "tblArtist_x_Detail.Artist_ID INNER JOIN tblDetail ON tblDetail.Detail_ID = "
                             "tblArtist_x_Detail.Detail_ID LEFT JOIN tblCountries ON tblCountries.Country_ID = "
                             "tblArtists.Country_ID WHERE %2 AND (tblArtists.ArtistName <> '') GROUP BY "
                             "tblArtists.Artist_ID, %1, tblCountries.CountryName, tblArtists.Formed, "
                             "tblArtists.Disbanded, tblArtists.HasPicture, tblArtists.HasBiography ORDER BY %1, "
                             "tblArtists.Artist_ID")
                  .arg(name, Like(QStringLiteral("tblArtists.ArtistName"))),
              {pattern}, PageSize, PageID, 9, "artist-", ASearchString, stArtists, AResDoc, [&](const TAdoRow &ARow) {
                // The values go in through a single arg call, which fills the markers in one pass.
                // A name that contains "%2" is therefore kept as it is; with chained calls a later
                // value would be put into it.
                entries << QStringLiteral("  <Artist name=\"%1\" id=\"%2\" count=\"%3\" country=\"%4\" formed=\"%5\" "
                                          "disbanded=\"%6\" picture=\"%7\" bio=\"%8\"/>")
                               .arg(SearchText(ARow.Text(1)), QString::number(ARow.Int64(0)), QString::number(ARow.Int64(2)),
                                    SearchText(ARow.Text(3)), SearchText(ARow.Text(4)), SearchText(ARow.Text(5)),
                                    QString::number(ARow.IsNull(6) ? 0 : ARow.Int64(6)),
                                    QString::number(ARow.IsNull(7) ? 0 : ARow.Int64(7)));
              });
  if (!entries.isEmpty())
    AResDoc << QStringLiteral("<Artists>") << entries << QStringLiteral("</Artists>");
  // Artists without tracks are not paged, so they are written once, with the first page. With
  // PageSize 20, page 2 stops here and page 1 goes on; with PageSize 0 the code goes on for any
  // page number.
  if (PageSize >= 1 && PageID > 1)
    return;
  // Artists without a track (a link to a track that is gone counts as none).
  entries.clear();
  Connection().ReadRows(QStringLiteral("SELECT tblArtists.Artist_ID, %1 FROM tblArtists WHERE %2 AND "
                                       "(tblArtists.ArtistName <> '') AND NOT EXISTS (SELECT 1 FROM tblArtist_x_Detail "
                                       "INNER JOIN tblDetail ON tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID "
                                       "WHERE tblArtist_x_Detail.Artist_ID = tblArtists.Artist_ID) ORDER BY %1, "
                                       "tblArtists.Artist_ID")
                            .arg(name, Like(QStringLiteral("tblArtists.ArtistName"))),
                        {pattern}, [&](const TAdoRow &ARow) {
                          entries << QStringLiteral("  <UnavailableArtist name=\"%1\" id=\"%2\" count=\"0\"/>")
                                         .arg(SearchText(ARow.Text(1)), QString::number(ARow.Int64(0)));
                          return true;
                        });
  if (!entries.isEmpty())
    AResDoc << QStringLiteral("<UnavailableArtists>") << entries << QStringLiteral("</UnavailableArtists>");
}

// Works like the artist section, but EXISTS tests for tracks without joining them. An album with
// twelve tracks thus stays one row, and no grouping is needed. The track number and length come
// from the totals stored with the album and are not counted here.
void TSearchRenderClass::AddAlbums(const QString &ASearchString, QStringList &AResDoc, int PageSize, int PageID)
{
  const QString name = QStringLiteral("tblAlbums.") + NameColumn("Album");
  const QString pattern = BoundPattern(ASearchString);
  QStringList entries;
  ReadSection(QStringLiteral("SELECT tblAlbums.Album_ID, %1, tblAlbums.AlbumArtist, tblAlbums.TotalItems, "
                             "tblAlbums.TotalLength, tblAlbums.Releasetype, tblAlbums.AvgRating, tblAlbums.AlbumLabel "
                             "FROM tblAlbums WHERE %2 AND EXISTS (SELECT 1 FROM tblDetail WHERE tblDetail.Album_ID = "
                             "tblAlbums.Album_ID) ORDER BY %1, tblAlbums.Album_ID")
                  .arg(name, Like(QStringLiteral("tblAlbums.AlbumName"))),
              {pattern}, PageSize, PageID, 10, "album-", ASearchString, stAlbums, AResDoc, [&](const TAdoRow &ARow) {
                // A rating that is NULL becomes 0, and otherwise the low eight bits are kept
                // before DownsizeRating gets it, as it takes a byte.
                entries << QStringLiteral("  <Album name=\"%1\" id=\"%2\" artist=\"%3\" tracks=\"%4\" length=\"%5\" "
                                          "reltype=\"%6\" rating=\"%7\" publisher=\"%8\"/>")
                               .arg(SearchText(ARow.Text(1)), QString::number(ARow.Int64(0)), SearchText(ARow.Text(2)), SearchText(ARow.Text(3)),
                                    SearchText(ARow.Text(4)), SearchText(ARow.Text(5)),
                                    QString::number(TQWJClassHelper::DownsizeRating(
                                        uint8_t(ARow.IsNull(6) ? 0 : ARow.Int64(6) & 0xFF))),
                                    SearchText(ARow.Text(7)));
              });
  if (!entries.isEmpty())
    AResDoc << QStringLiteral("<Albums>") << entries << QStringLiteral("</Albums>");
  if (PageSize >= 1 && PageID > 1)
    return;
  // Albums without tracks, matched through the listed name.
  entries.clear();
  // With the sort-order setting on, name is the sort-order column, so this query and the one above
  // can match the same text against different columns.
  Connection().ReadRows(QStringLiteral("SELECT tblAlbums.Album_ID, %1, tblAlbums.AlbumArtist, tblAlbums.Releasetype, "
                                       "tblAlbums.AlbumLabel FROM tblAlbums WHERE %2 AND NOT EXISTS (SELECT 1 FROM "
                                       "tblDetail WHERE tblDetail.Album_ID = tblAlbums.Album_ID) ORDER BY %1, "
                                       "tblAlbums.Album_ID")
                            .arg(name, Like(name)),
                        {pattern}, [&](const TAdoRow &ARow) {
                          entries << QStringLiteral("  <UnavailableAlbum name=\"%1\" id=\"%2\" artist=\"%3\" "
                                                    "reltype=\"%4\" publisher=\"%5\"/>")
                                         .arg(SearchText(ARow.Text(1)), QString::number(ARow.Int64(0)), SearchText(ARow.Text(2)),
                                              SearchText(ARow.Text(3)), SearchText(ARow.Text(4)));
                          return true;
                        });
  if (!entries.isEmpty())
    AResDoc << QStringLiteral("<UnavailableAlbums>") << entries << QStringLiteral("</UnavailableAlbums>");
}

// Lists the genres in use, with the number of tracks of each. A track is tied to its genre by the
// genre's text and not by an id, so a text on a track that has no row in tblGenres is not listed.
// Genres without tracks get no section of their own.
void TSearchRenderClass::AddGenres(const QString &ASearchString, QStringList &AResDoc, int PageSize, int PageID)
{
  QStringList entries;
  // tblGenreStyles is joined twice: first for the genre's own style, then as tblGenreStyles_1 for
  // that style's parent, which is written as the category. Both are left joins, so a genre without
  // a style or a style without a parent still appears.
  ReadSection(QStringLiteral("SELECT tblGenres.GenreName, tblGenres.genre_style_id, tblGenreStyles.genre_style_name AS StyleName, "
                             "tblGenreStyles.genre_style_parent_id, tblGenreStyles_1.genre_style_name AS CategoryName, "
                             "Count(tblDetail.Detail_ID) AS Antal FROM tblGenres INNER JOIN tblDetail ON "
                             "tblGenres.GenreName = tblDetail.genre LEFT JOIN tblGenreStyles ON "
                             "tblGenreStyles.genre_style_id = tblGenres.genre_style_id LEFT JOIN tblGenreStyles AS "
                             "tblGenreStyles_1 ON tblGenreStyles_1.genre_style_id = tblGenreStyles.genre_style_parent_id "
                             "WHERE (tblGenres.GenreName <> '') AND %1 GROUP BY tblGenres.GenreName, "
                             "tblGenres.genre_style_id, tblGenreStyles.genre_style_name, "
                             "tblGenreStyles.genre_style_parent_id, tblGenreStyles_1.genre_style_name ORDER BY "
                             "tblGenres.GenreName")
                  .arg(Like(QStringLiteral("tblDetail.genre"))),
              {BoundPattern(ASearchString)}, PageSize, PageID, 12, "genre-", ASearchString, stGenres, AResDoc,
              [&](const TAdoRow &ARow) {
                // The attributes are not in column order: the style name is column 2 and its id
                // column 1, the category name column 4 and its id column 3.
                entries << QStringLiteral("  <Genre name=\"%1\" style=\"%2\" styleid=\"%3\" category=\"%4\" "
                                          "categoryid=\"%5\" occurances=\"%6\"/>")
                               .arg(SearchText(ARow.Text(0)), SearchText(ARow.Text(2)), SearchText(ARow.Text(1)), SearchText(ARow.Text(4)), SearchText(ARow.Text(3)),
                                    QString::number(ARow.Int64(5)));
              });
  if (!entries.isEmpty())
    AResDoc << QStringLiteral("<Genres>") << entries << QStringLiteral("</Genres>");
}

// The publishers come from the text stored on the tracks, and tblLabels just adds the country. A
// publisher that has tracks but no row in tblLabels is therefore still listed. Those with a row
// and no tracks follow on the first page.
void TSearchRenderClass::AddLabels(const QString &ASearchString, QStringList &AResDoc, int PageSize, int PageID)
{
  const QString pattern = BoundPattern(ASearchString);
  struct TRow
  {
    QString Name, Country;
  };
  QList<TRow> rows;
  // The inner query gives a row for each matching track, and the outer grouping reduces them to
  // one for a pair of publisher and country. Three tracks of one publisher with one country become
  // a single row.
  ReadSection(QStringLiteral("SELECT tbl1.LabelName, tbl1.CountryName FROM (SELECT tblDetail.publisher AS LabelName, "
                             "tblCountries.CountryName FROM tblDetail LEFT JOIN tblLabels ON tblDetail.publisher = "
                             "tblLabels.LabelName LEFT JOIN tblCountries ON tblCountries.Country_ID = "
                             "tblLabels.Country_ID WHERE (tblDetail.publisher <> '') AND %1) AS tbl1 GROUP BY "
                             "tbl1.LabelName, tbl1.CountryName ORDER BY tbl1.LabelName, tbl1.CountryName")
                  .arg(Like(QStringLiteral("tblDetail.publisher"))),
              {pattern}, PageSize, PageID, 12, "label-", ASearchString, stLabels, AResDoc,
              [&](const TAdoRow &ARow) { rows.append({ARow.Text(0), ARow.Text(1)}); });
  if (!rows.isEmpty()) {
    QStringList names;
    for (const TRow &r : rows)
      names << r.Name;
    // Release counts and pictures are fetched in one call each for the whole page of names, after
    // the rows have been read, so the number of queries here does not grow with the code's own
    // loop.
    const QHash<QString, int> counts = TPublisherListRenderClass::GetNumberOfReleasesFromLabels(Connection(), names);
    const QHash<QString, QString> pictures = TPublisherListRenderClass::GetLabelPictures(Connection(), names, FTempPath);
    AResDoc << QStringLiteral("<Labels>");
    for (const TRow &r : rows) {
      // A publisher without an entry in either hash gets an empty picture name and a count of 0,
      // the defaults of QHash::value.
      const QString file = pictures.value(r.Name);
      QString escaped = file;
      // Doubles the backslashes before the XML escaping, so that the second attribute can be put
      // in a quoted script string: a\b becomes a\\b. The first attribute keeps the plain path.
      escaped.replace(QLatin1String("\\"), QLatin1String("\\\\"));
      AResDoc << QStringLiteral("  <Label name=\"%1\" country=\"%2\" albumcount=\"%3\" picture-file=\"%4\" "
                                "picture-file-esc=\"%5\"/>")
                     .arg(SearchText(r.Name), SearchText(r.Country), QString::number(counts.value(r.Name)), SearchText(file), SearchText(escaped));
    }
    AResDoc << QStringLiteral("</Labels>");
  }
  if (PageSize >= 1 && PageID > 1)
    return;
  QStringList entries;
  Connection().ReadRows(QStringLiteral("SELECT tblLabels.LabelName FROM tblLabels WHERE tblLabels.LabelName <> '' AND %1 "
                                       "AND NOT EXISTS (SELECT 1 FROM tblDetail WHERE tblDetail.publisher = "
                                       "tblLabels.LabelName) ORDER BY tblLabels.LabelName")
                            .arg(Like(QStringLiteral("tblLabels.LabelName"))),
                        {pattern}, [&](const TAdoRow &ARow) {
                          entries << QStringLiteral("  <UnavailableLabel name=\"%1\"/>").arg(SearchText(ARow.Text(0)));
                          return true;
                        });
  if (!entries.isEmpty())
    AResDoc << QStringLiteral("<UnavailableLabels>") << entries << QStringLiteral("</UnavailableLabels>");
}

// Not paged, so the full list of matching countries is written whatever page was asked for.
void TSearchRenderClass::AddCountries(const QString &ASearchString, QStringList &AResDoc)
{
  QStringList entries;
  // The left join keeps countries without artists. Counting tblArtists.Artist_ID instead of rows
  // gives them 0, because Count skips the NULL that the join puts there; Count(*) would give 1.
  Connection().ReadRows(QStringLiteral("SELECT tblCountries.CountryName, tblCountries.Country_ID, "
                                       "Count(tblArtists.Artist_ID) AS AntalArtister FROM tblCountries LEFT JOIN "
                                       "tblArtists ON tblCountries.Country_ID = tblArtists.Country_ID WHERE "
                                       "tblCountries.CountryName <> '' AND %1 GROUP BY tblCountries.CountryName, "
                                       "tblCountries.Country_ID ORDER BY tblCountries.CountryName, tblCountries.Country_ID")
                            .arg(Like(QStringLiteral("tblCountries.CountryName"))),
                        {BoundPattern(ASearchString)}, [&](const TAdoRow &ARow) {
                          entries << QStringLiteral("  <Country name=\"%1\" artists=\"%2\" />")
                                         .arg(SearchText(ARow.Text(0)), QString::number(ARow.Int64(2)));
                          return true;
                        });
  if (!entries.isEmpty())
    AResDoc << QStringLiteral("<Countries>") << entries << QStringLiteral("</Countries>");
}

// Takes no search text: it lists the years found on any track, as release or recording year.
void TSearchRenderClass::AddYears(QStringList &AResDoc)
{
  QStringList entries;
  // UNION removes years that occur in both halves, and ORDER BY 1 sorts the combined result by its
  // single column. Release years 1999 and 2004 with recording years 1985 and 1999 give 1985, 1999,
  // 2004. The test for more than 0 leaves out NULL, 0 and -1.
  Connection().ReadRows(QStringLiteral("SELECT DISTINCT relyear FROM tblDetail WHERE relyear > 0 UNION SELECT DISTINCT "
                                       "recyear FROM tblDetail WHERE recyear > 0 ORDER BY 1"),
                        {}, [&](const TAdoRow &ARow) {
                          entries << QStringLiteral("  <Year value=\"%1\"/>").arg(ARow.Int64(0));
                          return true;
                        });
  if (!entries.isEmpty())
    AResDoc << QStringLiteral("<Years>") << entries << QStringLiteral("</Years>");
}

// A track matches when at least one of the listed columns matches. The rows are turned into
// finished opening tags while reading, and the artist fragments are fetched afterwards for all of
// them together.
void TSearchRenderClass::AddTracks(const QString &ASearchString, QStringList &AResDoc, int PageSize, int PageID)
{
  QStringList condition;
  QVariantList values;
  const QString pattern = BoundPattern(ASearchString);
  // Adds a condition and a bound value in step, so the two lists have the same length. The 35
  // columns give 35 conditions and the same pattern 35 times; a new name in the column list needs
  // no other change here.
  for (const char *column : kSearchTrackColumns) {
    condition << Like(QStringLiteral("tblDetail.") + QLatin1String(column));
    values << pattern;
  }
  struct TRow
  {
    int Id = 0, AlbumID = 0;
    QString Line;
  };
  QList<TRow> rows;
  QSet<int> written;
  // The brackets around the joined conditions matter, as AND binds tighter than OR: without them
  // the parent test would apply to the last column alone. Tracks with a parent track are left out,
  // and so are those without an album, volume or library row, because of the inner joins.
  ReadSection(QStringLiteral("SELECT tblDetail.Detail_ID, tblDetail.artist, tblDetail.title, tblDetail.album, "
                             "tblDetail.recyear, tblDetail.relyear, tblDetail.songlength, tblDetail.rating, "
                             "tblDetail.publisher, tblDetail.path, tblDetail.filename, tblAlbums.Album_ID, "
                             "tblDetail.remix, tblDetail.subtitle FROM tblDetail INNER JOIN tblAlbums ON "
                             "tblAlbums.Album_ID = tblDetail.Album_ID INNER JOIN tblVolumes ON tblVolumes.Volume_ID = "
                             "tblDetail.Volume_ID INNER JOIN tblLibraries ON tblLibraries.Library_ID = "
                             "tblVolumes.Library_ID WHERE (%1) AND (tblDetail.Parent_Detail_ID IS NULL) ORDER BY "
                             "tblDetail.title, tblDetail.Detail_ID")
                  .arg(condition.join(QLatin1String(" OR "))),
              values, PageSize, PageID, 11, "track-", ASearchString, stTracks, AResDoc, [&](const TAdoRow &ARow) {
                const int id = int(ARow.Int64(0));
                // A track id is written once, even if the joins return it more than once.
                if (written.contains(id))
                  return;
                written.insert(id);
                // A track without a title shows its file name. Otherwise title, subtitle and remix
                // are combined, in that order, which is not the order of their columns.
                const QString title = ARow.Text(2).isEmpty()
                                          ? ARow.Text(10)
                                          : TQWJClassHelper::GetTitleString(ARow.Text(2), ARow.Text(13), ARow.Text(12));
                // Shows the release year, with the stored -1 turned into an empty text. A track
                // found through its recording year can therefore show another year than the one
                // searched for.
                QString year = ARow.Text(5);
                if (year == QLatin1String("-1"))
                  year.clear();
                // The second argument turns true from 3600 on: 3599 passes false and 3600 passes
                // true. A NULL length is written as an empty text.
                const QString length =
                    ARow.IsNull(6) ? QString() : TMIBHelper::FormatTime(ARow.Int64(6), ARow.Int64(6) >= 3600, false);
                QString path = ARow.Text(9);
                // Brings the folder to forward slashes and one at the end, so that D:\Music and
                // a.mp3 become D:/Music/a.mp3. An empty folder gets no slash, which would point
                // the file name at the root.
                path.replace(QLatin1Char('\\'), QLatin1Char('/'));
                if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
                  path += QLatin1Char('/');
                // Looks on the disk once for a listed track, so slow or sleeping drives delay the
                // page. A folder of that name does not count as available; the result is written
                // as -1 for yes and 0 for no.
                const bool available = QFileInfo(path + ARow.Text(10)).isFile();
                // The tag is left open on purpose: the loop at the end adds the artist fragment
                // and then the closing tag.
                rows.append({id, int(ARow.Int64(11)),
                             QStringLiteral("  <Track id=\"%1\" artist=\"%2\" title=\"%3\" album=\"%4\" year=\"%5\" "
                                            "length=\"%6\" rating=\"%7\" publisher=\"%8\" available=\"%9\" albumid=\"%10\">")
                                 .arg(QString::number(id), SearchText(ARow.Text(1)), SearchText(title), SearchText(ARow.Text(3)), SearchText(year),
                                      SearchText(length),
                                      QString::number(TQWJClassHelper::DownsizeRating(
                                          uint8_t(ARow.IsNull(7) ? 0 : ARow.Int64(7) & 0xFF))),
                                      SearchText(ARow.Text(8)), available ? QStringLiteral("-1") : QStringLiteral("0"),
                                      QString::number(ARow.Int64(11)))});
              });
  if (rows.isEmpty())
    return;
  QList<int> ids;
  for (const TRow &r : rows)
    ids << r.Id;
  // One call covers the ids of the whole page. An id without a fragment gives an empty string,
  // which leaves a blank line inside the track element.
  const QHash<int, QString> artists = TrackArtistsFragments(Connection(), ids);
  AResDoc << QStringLiteral("<Tracks>");
  for (const TRow &r : rows)
    AResDoc << r.Line << artists.value(r.Id) << QStringLiteral("</Track>");
  AResDoc << QStringLiteral("</Tracks>");
}

} // namespace tavrin
