/*
 * Builds the XML text of a country page and of a publisher page from the catalogue database. Each
 * static entry point creates a page object on the given connection, sets the temporary folder and
 * lets the Add methods append their lines to one QStringList, which JoinDocument turns into the
 * text. Opening and closing tags are plain lines in that list, so the order of the calls is the
 * structure of the document. The shared base supplies escaping, share formatting, the artist list
 * and the sample pictures; several methods here just hand it SQL whose column order it relies on.
 */
#include "services/musicinfo/pages/CountryPublisherRenderClass.h"

#include "core/helpers/QWJClassHelper.h"
#include "foundation/QWJXMLHelper.h"
#include "platform/ado/AdoConnection.h"
#include "services/musicinfo/pipeline/MIBHtmlSanitizer.h"

namespace tavrin {

// ---- the country page ----

QString TCountryRenderClass::GetCountryXMLData(const QString &ACountry, const QString &ATempPath, int ACountryID,
                                               const QString &ACharSet, TAdoConnection *AConnection)
{
  TCountryRenderClass page(ACharSet, AConnection);
  // SavePagePicture puts this folder in front of the file name, so it has to be set before the
  // methods that write pictures run.
  page.SetTempPath(ATempPath);
  QStringList doc;
  doc << Declaration(ACharSet);
  // The share is looked up by the country's name, while the three calls below use its id, so the
  // caller has to pass a name and an id of the same country. The two-string arg() fills both
  // places in one pass, so a %2 inside a country name stays as it is.
  doc << QStringLiteral("<Country name=\"%1\" percent=\"%2\">")
             .arg(XMLText(ACountry), XMLText(page.PercentOfTotal(ACountry)));
  page.AddArtistsFromCountry(ACountryID, doc);
  page.AddArtistsForCountryTop5(ACountryID, doc);
  page.AddPublishersFromCountry(ACountryID, doc);
  doc << QStringLiteral("</Country>");
  return JoinDocument(doc);
}

// Takes a country name instead of a condition and hides the base's two-argument PercentOfTotal
// within this class. The numerator counts links, so a track linked to two artists of the country
// adds two. With 30 links and 400 tracks the result is "7.5%"; with an empty tblDetail it is
// "N/A".
QString TCountryRenderClass::PercentOfTotal(const QString &ACountry)
{
  const qint64 total = Connection().Scalar(QStringLiteral("SELECT Count(tblDetail.Detail_ID) FROM tblDetail")).toLongLong();
  const qint64 part =
      Connection()
          .Scalar(QStringLiteral("SELECT Count(tblArtist_x_Detail.Detail_ID) FROM (tblCountries INNER JOIN tblArtists "
                                 "ON tblCountries.Country_ID = tblArtists.Country_ID) INNER JOIN tblArtist_x_Detail ON "
                                 "tblArtists.Artist_ID = tblArtist_x_Detail.Artist_ID WHERE tblCountries.CountryName = ?"),
                  {ACountry})
          .toLongLong();
  return ShareText(part, total);
}

// Name and id after TotalItems settle ties, so equal data comes out in the same order. A country
// without artists still gets an empty Artists element, unlike the publishers below.
void TCountryRenderClass::AddArtistsFromCountry(int ACountryID, QStringList &AResDoc)
{
  AResDoc << QStringLiteral("<Artists>");
  Connection().ReadRows(QStringLiteral("SELECT tblArtists.ArtistName, tblArtists.Artist_ID, tblArtists.TotalItems FROM "
                                       "tblArtists WHERE tblArtists.Country_ID = ? ORDER BY tblArtists.TotalItems, "
                                       "tblArtists.ArtistName, tblArtists.Artist_ID"),
                        {ACountryID}, [&](const TAdoRow &ARow) {
                          AResDoc << QStringLiteral("  <Artist name=\"%1\" id=\"%2\" num=\"%3\"/>")
                                         .arg(XMLText(ARow.Text(0)), QString::number(ARow.Int64(1)),
                                              QString::number(ARow.Int64(2)));
                          return true;
                        });
  AResDoc << QStringLiteral("</Artists>");
}

// Passes a count of 6, so at most six artists are written, those with the most TotalItems first.
// The pictures are named by position, from "mib_0_countryartist_mib_pic.jpg" to
// "mib_5_countryartist_mib_pic.jpg", so the next country page in the same folder uses the same
// names again.
void TCountryRenderClass::AddArtistsForCountryTop5(int ACountryID, QStringList &AResDoc)
{
  AddSamplePictures(
      QStringLiteral("SELECT tblArtists.Artist_ID, tblArtists.ArtistPicture, tblArtists.ArtistName FROM tblArtists "
                     "WHERE tblArtists.Country_ID = ? ORDER BY tblArtists.TotalItems DESC, tblArtists.ArtistName, "
                     "tblArtists.Artist_ID"),
      {ACountryID}, 6, "<SampleArtists>", "  <SampleArtist name=\"%1\" id=\"%2\" picture=\"%3\"/>", "</SampleArtists>",
      "_countryartist_", [](const TAdoRow &ARow) { return ARow.Text(2); }, AResDoc);
}

// Tracks are matched to labels by name, not by id. The LEFT JOIN keeps a label without tracks, and
// since Count skips the NULL Detail_ID of such a row, it is listed with num="0".
void TCountryRenderClass::AddPublishersFromCountry(int ACountryID, QStringList &AResDoc)
{
  // The entries are gathered apart from the document because the enclosing element may only be
  // written once it is known that there is at least one.
  QStringList entries;
  Connection().ReadRows(QStringLiteral("SELECT tblLabels.LabelName, Count(tblDetail.Detail_ID) AS Antal FROM tblLabels "
                                       "LEFT JOIN tblDetail ON tblDetail.publisher = tblLabels.LabelName WHERE "
                                       "tblLabels.Country_ID = ? GROUP BY tblLabels.LabelName ORDER BY Antal DESC, "
                                       "tblLabels.LabelName"),
                        {ACountryID}, [&](const TAdoRow &ARow) {
                          entries << QStringLiteral("  <Publisher name=\"%1\" num=\"%2\"/>")
                                         .arg(XMLText(ARow.Text(0)), QString::number(ARow.Int64(1)));
                          return true;
                        });
  if (!entries.isEmpty())
    AResDoc << QStringLiteral("<Publishers>") << entries << QStringLiteral("</Publishers>");
}

// ---- the publisher page ----

QString TPublisherRenderClass::GetPublisherXMLData(const QString &APublisher, const QString &ATempPath,
                                                   const QString &AStat, const QString &ACharSet,
                                                   TAdoConnection *AConnection)
{
  TPublisherRenderClass page(ACharSet, AConnection);
  page.SetTempPath(ATempPath);
  QStringList doc;
  doc << Declaration(ACharSet);
  // AStat is escaped like the name, and the attribute is written even when it is empty.
  doc << QStringLiteral("<Label name=\"%1\" statistics=\"%2\">").arg(XMLText(APublisher), XMLText(AStat));
  page.AddPublisherProfile(APublisher, doc);
  page.AddPublisherAlbums(APublisher, doc);
  page.AddAlbumsForPublisher(APublisher, doc);
  page.AddArtistsFromPublisher(APublisher, doc);
  doc << QStringLiteral("</Label>");
  return JoinDocument(doc);
}

// The INNER JOIN needs a row in tblCountries too, so a label whose Country_ID matches no country
// ends in the empty profile, just like an unknown name.
void TPublisherRenderClass::AddPublisherProfile(const QString &APublisher, QStringList &AResDoc)
{
  bool found = false;
  Connection().ReadRows(
      QStringLiteral("SELECT tblLabels.Profile, tblLabels.LabelURL, tblCountries.CountryName, tblLabels.LabelPicture, "
                     "tblLabels.Label_ID FROM tblCountries INNER JOIN tblLabels ON tblCountries.Country_ID = "
                     "tblLabels.Country_ID WHERE tblLabels.LabelName = ? ORDER BY tblLabels.Label_ID"),
      {APublisher}, [&](const TAdoRow &ARow) {
        found = true;
        QString file;
        // A NULL logo writes no file and leaves the filename attribute empty. The label id makes
        // the name differ per label: id 17 gives "mib_17_label_mib_pic.jpg".
        if (!ARow.IsNull(3))
          file = SavePagePicture(QStringLiteral("mib_%1_label_mib_pic.jpg").arg(ARow.Int64(4)), ARow.Value(3).toByteArray());
        // The order of the three text steps matters: the sanitizer has to work on the HTML that
        // WSToHTML returns, and the CDATA wrapping comes last so that it encloses the final text.
        AResDoc << QStringLiteral("<Profile country=\"%1\">").arg(XMLText(ARow.Text(2)))
                << QStringLiteral("  <WebPage url=\"%1\"/>").arg(XMLText(ARow.Text(1)))
                << QStringLiteral("  <Picture filename=\"%1\" canReflect=\"0\"/>").arg(XMLText(file))
                << QStringLiteral("  <LabelInfo>%1</LabelInfo>")
                       .arg(TQWJXMLHelper::CDATA(TMIBHtmlSanitizer::Sanitize(TQWJXMLHelper::WSToHTML(ARow.Text(0)))))
                << QStringLiteral("</Profile>");
        // One profile per page: when several labels share the name, the ORDER BY makes the one
        // with the lowest Label_ID win.
        return false;
      });
  if (!found)
    AResDoc << QStringLiteral("<Profile country=\"\">") << QStringLiteral("</Profile>");
}

// An album found by its own label counts all its tracks, because each joined row passes the first
// condition. One found only through its tracks counts just those of this publisher: of ten tracks
// with three from it, totalitems is 3. The LEFT JOIN keeps albums that carry the label but have no
// tracks, with a count of 0.
void TPublisherRenderClass::AddPublisherAlbums(const QString &APublisher, QStringList &AResDoc)
{
  // Each album's tracks counted once, and whether its artist has a track at all asked apart: joining the album
  // artist's tracks into the same rows would multiply the count by them.
  AResDoc << QStringLiteral("<Albums>");
  Connection().ReadRows(
      QStringLiteral("SELECT tblAlbums.AlbumName, tblAlbums.AlbumSubtitle, tblAlbums.AlbumArtist, tblAlbums.ReleaseYear, "
                     "tblAlbums.AvgRating, tblAlbums.Album_ID, Count(tblDetail.Detail_ID) AS AntalPoster, "
                     "tblAlbums.ReleaseType, CASE WHEN EXISTS (SELECT 1 FROM tblDetail AS tblDetail_1 WHERE "
                     "tblDetail_1.artist = tblAlbums.AlbumArtist) THEN 1 ELSE 0 END AS AntalArtister FROM tblAlbums "
                     "LEFT JOIN tblDetail ON tblAlbums.Album_ID = tblDetail.Album_ID WHERE (tblAlbums.AlbumLabel = ?) OR "
                     "(tblDetail.publisher = ?) GROUP BY tblAlbums.AlbumName, tblAlbums.AlbumSubtitle, "
                     "tblAlbums.AlbumArtist, tblAlbums.ReleaseYear, tblAlbums.AvgRating, tblAlbums.Album_ID, "
                     "tblAlbums.ReleaseType ORDER BY tblAlbums.ReleaseType, tblAlbums.ReleaseYear DESC, "
                     "tblAlbums.Album_ID"),
      {APublisher, APublisher}, [&](const TAdoRow &ARow) {
        // The places follow the attributes, not the columns: %7 comes from column 8 and %8 from
        // column 7, so a change to the SELECT has to be followed here. The rating is cut to its
        // low eight bits because it is passed on as a byte, and availableartist is written as -1
        // for yes and 0 for no.
        AResDoc << QStringLiteral("  <Album name=\"%1\" artist=\"%2\" year=\"%3\" rating=\"%4\" albumid=\"%5\" "
                                  "totalitems=\"%6\" availableartist=\"%7\" type=\"%8\"/>")
                       .arg(XMLText(ARow.Text(0)), XMLText(ARow.Text(2)), QString::number(ARow.Int64(3)),
                            QString::number(TQWJClassHelper::DownsizeRating(uint8_t(ARow.Int64(4) & 0xFF))),
                            QString::number(ARow.Int64(5)), QString::number(ARow.Int64(6)),
                            ARow.Int64(8) > 0 ? QStringLiteral("-1") : QStringLiteral("0"),
                            QString::number(ARow.Int64(7)));
        return true;
      });
  AResDoc << QStringLiteral("</Albums>");
}

// Unlike the album list above, this one goes by the album's label alone and takes albums with
// Downloaded = 0. The shown name joins columns 2 and 3, as in "Artist - Album", and at most five
// are written.
void TPublisherRenderClass::AddAlbumsForPublisher(const QString &APublisher, QStringList &AResDoc)
{
  AddSamplePictures(
      QStringLiteral("SELECT tblAlbums.Album_ID, tblAlbums.AlbumPicture, tblAlbums.AlbumArtist, tblAlbums.AlbumName "
                     "FROM tblAlbums WHERE (tblAlbums.AlbumLabel = ?) AND (tblAlbums.Downloaded = 0) ORDER BY "
                     "tblAlbums.AvgRating, tblAlbums.Album_ID"),
      {APublisher}, 5, "<SampleAlbums>", "  <SampleAlbum name=\"%1\" id=\"%2\" picture=\"%3\"/>", "</SampleAlbums>",
      "_labelalbums_", [](const TAdoRow &ARow) { return ARow.Text(2) + QStringLiteral(" - ") + ARow.Text(3); }, AResDoc);
}

// AddArtistListWithOverflow reads the count, the name and the id from columns 0, 1 and 2, so the
// SELECT must keep that order. Sorting by the count in descending order puts the artists with the
// most tracks into the first list and leaves the rest for the overflow.
void TPublisherRenderClass::AddArtistsFromPublisher(const QString &APublisher, QStringList &AResDoc)
{
  AddArtistListWithOverflow(
      QStringLiteral("SELECT Count(tblDetail.publisher) AS CountOfpublisher, tblArtist_x_Detail.artist, "
                     "tblArtist_x_Detail.Artist_ID FROM tblDetail INNER JOIN tblArtist_x_Detail ON tblDetail.Detail_ID "
                     "= tblArtist_x_Detail.Detail_ID WHERE (tblDetail.publisher = ?) AND (tblDetail.artist <> '') GROUP "
                     "BY tblArtist_x_Detail.artist, tblArtist_x_Detail.Artist_ID ORDER BY CountOfpublisher DESC, "
                     "tblArtist_x_Detail.artist, tblArtist_x_Detail.Artist_ID"),
      {APublisher}, AResDoc);
}

} // namespace tavrin
