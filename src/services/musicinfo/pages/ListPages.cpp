/*
 * Produces the XML of the paged lists: recent albums, most played tracks, favourite artists and
 * favourite genres. Each entry point goes through ListDocument, which sets up the page object and
 * the root element, and each list goes through AddMIBListPage, which counts, skips and stops
 * reading while a callback formats the rows. Albums and tracks are first written with control
 * characters marking the places of data that is fetched afterwards for the whole page. The track
 * and artist lists also gather names in FArtistList, which AddImages reads, so AddImages has to
 * run after them.
 */
#include "services/musicinfo/pages/ListPages.h"

#include "core/helpers/QWJClassHelper.h"
#include "foundation/QWJXMLHelper.h"
#include "platform/ado/AdoConnection.h"
#include "services/musicinfo/pipeline/AlbumRenderClass.h"
#include "services/musicinfo/pipeline/MIBHelper.h"
#include "services/musicinfo/pipeline/PagingClass.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <cmath>

namespace tavrin {

namespace {

QString ListXml(const QString &AText)
{
  return TQWJXMLHelper::PrepareXMLString(AText);
}

// The temporary folder is set before ABlocks runs, since the blocks write pictures there. ARoot
// goes unescaped into the opening and closing tags, so it has to be a valid element name.
template <class TPage>
QString ListDocument(const QString &ATempPath, const QString &ACharSet, TAdoConnection *AConnection, const char *ARoot,
                     const std::function<void(TPage &, QStringList &)> &ABlocks)
{
  TPage page(ACharSet, AConnection);
  page.SetTempPath(ATempPath);
  QStringList doc{page.Declaration(), QLatin1Char('<') + QLatin1String(ARoot) + QLatin1Char('>')};
  ABlocks(page, doc);
  doc << QStringLiteral("</") + QLatin1String(ARoot) + QLatin1Char('>');
  return MIBJoinPage(doc);
}

} // namespace

// Paging counts entries, not rows: AEach returns true for a row that makes an entry and false for
// one that does not. With a page size of 20, page 3 skips 40 entries and stops once 60 are seen. A
// page id or size below 1 turns paging off, and the whole select is read. AEntries of 0 or more
// replaces the number of entries shown but not the step between pages, so with 10 entries page 3
// still starts after 40 and stops at 50.
void AddMIBListPage(TAdoConnection &ACon, const QString &ASelect, const QString &ACount, int APageID, int APageSize,
                    int ALinkType, const QString &AElement, QStringList &ADoc, const TMIBListEntry &AEach,
                    bool ANavigation, int AEntries)
{
  const bool paged = APageID >= 1 && APageSize >= 1;
  const int wanted = AEntries >= 0 ? AEntries : APageSize;
  const bool counted = !ACount.isEmpty();
  int pages = 1;
  qint64 total = 0;
  // Rounds up: 41 entries at 20 a page give (41 + 19) / 20 = 3 pages. Without entries the number
  // of pages stays 1.
  const auto countPages = [&] {
    if (paged && total > 0)
      pages = int((total + APageSize - 1) / APageSize);
  };
  // The count is a query of its own, so it runs only for the navigation or to check a later page
  // against the end. Page 1 without navigation goes on with the starting value of one page.
  if (counted && (ANavigation || (paged && APageID > 1))) {
    const QVariant count = ACon.Scalar(ACount);
    total = count.isValid() ? count.toLongLong() : 0;
    countPages();
  }
  QStringList entries;
  qint64 seen = 0;
  // A counted page past the last one skips the select altogether and leaves the list empty.
  if (!counted || !paged || APageID <= pages) {
    // Widened to 64 bits before the multiplication, which could overflow an int for a large page
    // id.
    const qint64 first = paged ? qint64(APageID - 1) * APageSize : 0;
    QStringList skipped;
    ACon.ReadRows(ASelect, {}, [&](const TAdoRow &ARow) {
      // Decided before AEach runs, while seen is still the number of entries ahead of this row.
      // Rows before the page are handed to AEach too, because only it can tell whether a row
      // counts; what it writes for them is thrown away.
      const bool onPage = seen >= first;
      if (AEach(ARow, onPage ? entries : skipped, onPage))
        ++seen;
      skipped.clear();
      return !paged || seen < first + wanted;
    });
  }
  if (!counted) {
    total = seen;
    countPages();
  }
  // The page number is held to the last page, so page 9 of 3 is navigated as page 3 although its
  // list is empty. The last two characters of the fragment are dropped before it becomes a line.
  if (ANavigation)
    ADoc << TPagingClass::GetPagingXML(paged ? std::min(APageID, pages) : APageID, pages, int(total), ALinkType,
                                       QString(), QString(), 0)
                .chopped(2);
  ADoc << QLatin1Char('<') + AElement + QLatin1Char('>') << entries << QStringLiteral("</") + AElement + QLatin1Char('>');
}

// Wrapping the select counts the rows it returns. For a grouped select that is the number of
// groups left after HAVING, which is what the paging needs.
QString MIBListCount(const QString &ASelect)
{
  return QStringLiteral("SELECT COUNT(*) FROM (") + ASelect + QStringLiteral(") AS tblPaged");
}

// Clamping comes before the narrowing to a byte, where 300 would wrap to 44. In the default
// rounding mode halves go to the even number, so 62.5 becomes 62 and 63.5 becomes 64.
int MIBFavouriteRating(double AAverage)
{
  const int whole = int(std::nearbyint(AAverage));
  return TQWJClassHelper::DownsizeRating(TMIBHelper::GetClosestRating(uint8_t(std::clamp(whole, 0, 255))));
}

void TRecentAlbumsRenderClass::AddRecentAlbums(int APageID, int APageSize, QStringList &AResDoc)
{
  // The date added goes in once the page's albums are known, read for all of them at once: each line holds its
  // album id between two control characters until then.
  const QString sql = QStringLiteral("SELECT tblAlbums.AlbumName, tblAlbums.AlbumArtist, tblAlbums.TotalItems, "
                                     "tblAlbums.TotalLength, tblAlbums.Album_ID, tblAlbums.AlbumPicture FROM tblAlbums WHERE "
                                     "tblAlbums.downloaded = 0 ORDER BY tblAlbums.Album_ID DESC");
  QStringList lines;
  QVariantList ids;
  AddMIBListPage(Connection(), sql, MIBListCount(sql), APageID, APageSize, 6, QStringLiteral("recent-albums"), lines,
              [&](const TAdoRow &ARow, QStringList &AOut, bool) {
                // Two pairs of marks tell the values apart: characters 1 and 2 enclose the id for
                // the date, characters 3 and 4 the id for the picture.
                AOut << QStringLiteral("\t\t<album artist=\"%1\" title=\"%2\" added=\"\x01%3\x02\" tracks=\"%4\" "
                                       "length=\"%5\" album-id=\"%3\" picture=\"\x03%3\x04\"/>")
                            .arg(ListXml(ARow.Text(1)), ListXml(ARow.Text(0)), QString::number(ARow.Int(4)),
                                 QString::number(ARow.Int(2)), ListXml(TMIBHelper::FormatTime(ARow.Int64(3), false, false)));
                return true;
              });
  // Navigation and element lines carry no mark and are passed over. The id is the text strictly
  // between the two marks, hence the 1 added to the start and taken off the length.
  for (const QString &line : std::as_const(lines))
    if (const qsizetype at = line.indexOf(QChar(1)); at >= 0)
      ids << line.mid(at + 1, line.indexOf(QChar(2)) - at - 1).toInt();
  const QHash<int, QString> added = MIBAlbumsAddedDates(Connection(), ids);
  QHash<int, QString> pictures;
  // Without albums the IN list would be empty, which standard SQL does not allow.
  if (!ids.isEmpty())
    Connection().ReadRows(QStringLiteral("SELECT Album_ID, AlbumPicture FROM tblAlbums WHERE Album_ID IN (%1)")
                              .arg(MIBPlaceholders(ids.size())),
                          ids, [&](const TAdoRow &ARow) {
                            // Null pictures stay out of the hash, so the lookup below gives an
                            // empty string and the picture attribute is left empty.
                            if (!ARow.IsNull(1))
                              pictures.insert(ARow.Int(0), WriteMIBPictureFile(ARow.Value(1).toByteArray(), TempPath()));
                            return true;
                          });
  static const QRegularExpression marks(QStringLiteral("\x01(\\d+)\x02|\x03(\\d+)\x04"));
  for (QString &line : lines) {
    QString out;
    qsizetype from = 0;
    // The line is rebuilt from the pieces between the marks and the values looked up, so inserted
    // text is not searched for marks again. Group 1 has a length only when the date mark matched;
    // otherwise the id is in group 2.
    for (QRegularExpressionMatchIterator i = marks.globalMatch(line); i.hasNext();) {
      const QRegularExpressionMatch m = i.next();
      out += line.mid(from, m.capturedStart() - from);
      out += m.capturedLength(1) ? ListXml(added.value(m.captured(1).toInt()))
                                 : ListXml(pictures.value(m.captured(2).toInt()));
      from = m.capturedEnd();
    }
    // Adds the text after the last mark. A line without marks comes through unchanged, as from is
    // still 0.
    line = out + line.mid(from);
  }
  AResDoc << lines;
}

QString TRecentAlbumsRenderClass::GetRecentAlbumsXML(int APageID, int APageSize, const QString &ATempPath,
                                                     const QString &ACharSet, TAdoConnection *AConnection)
{
  return ListDocument<TRecentAlbumsRenderClass>(ATempPath, ACharSet, AConnection, "recent",
                                                [&](TRecentAlbumsRenderClass &APage, QStringList &ADoc) {
                                                  APage.AddRecentAlbums(APageID, APageSize, ADoc);
                                                });
}

void TMostPlayedRenderClass::AddMostPlayedTracks(int APageID, int APageSize, QStringList &AResDoc, bool ANavigation)
{
  // One row per track and artist link, a track's rows together with its first artist first; the page is counted
  // in tracks. Each item's artists go in once the page's tracks are known, read for all of them at once.
  const QString from = QStringLiteral(" FROM tblDetail INNER JOIN tblArtist_x_Detail ON tblDetail.Detail_ID = "
                                      "tblArtist_x_Detail.Detail_ID WHERE (tblDetail.parent_detail_id IS NULL)");
  QStringList lines;
  int previous = -1;
  // The select and the count share one FROM clause, so a track without an artist link is missing
  // from both. DISTINCT keeps a track with three artists from being counted three times.
  AddMIBListPage(Connection(),
              QStringLiteral("SELECT tblDetail.PlayCounter, tblDetail.Detail_ID, tblDetail.artist, tblDetail.title, "
                             "tblDetail.rating, tblDetail.path, tblDetail.filename, tblArtist_x_Detail.Artist_ID, "
                             "tblDetail.Remix") +
                  from +
                  QStringLiteral(" ORDER BY tblDetail.PlayCounter DESC, tblDetail.Detail_ID, tblArtist_x_Detail.OrderNumber"),
              QStringLiteral("SELECT COUNT(DISTINCT tblDetail.Detail_ID)") + from, APageID, APageSize, 3,
              QStringLiteral("MostPlayed"), lines, [&](const TAdoRow &ARow, QStringList &AOut, bool AOnPage) {
                const int id = ARow.Int(1);
                // This test has to come before AOnPage is used. If the last skipped track has two
                // artists, its second row arrives with AOnPage already true, because the track
                // itself has been counted by then; returning here keeps that row off the page. It
                // relies on the ORDER BY to keep a track's rows adjacent.
                if (id == previous)
                  return false;
                previous = id;
                // The pictures are those of the artists of the page's tracks, up to 30.
                if (AOnPage)
                  FArtistList.Add(ARow.Text(2));
                // The file is looked up on disk once for a track, since its repeated rows have
                // returned above. The attribute is -1 for a file that exists and 0 for one that
                // does not.
                const bool available = QFileInfo::exists(ARow.Text(5) + QLatin1Char('/') + ARow.Text(6));
                AOut << QStringLiteral("<item dbid=\"%1\" available=\"%2\" artist=\"%3\" title=\"%4\" rating=\"%5\" "
                                       "times=\"%6\" artistid=\"id_%7\" remix=\"%8\">")
                            .arg(QString::number(id), available ? QStringLiteral("-1") : QStringLiteral("0"),
                                 ListXml(ARow.Text(2)), ListXml(ARow.Text(3)),
                                 QString::number(TQWJClassHelper::DownsizeRating(uint8_t(ARow.Int(4) & 0xFF))),
                                 QString::number(ARow.Int64(0)), QString::number(ARow.Int(7)), ListXml(ARow.Text(8)))
                     << QChar(1) + QString::number(id) << QStringLiteral("</item>");
                return true;
              },
              ANavigation);
  // The mark for the artists is a line of its own that begins with character 1, so the whole line
  // is exchanged and not a part of it as in the album list.
  QList<int> ids;
  for (const QString &line : std::as_const(lines))
    if (line.startsWith(QChar(1)))
      ids << line.mid(1).toInt();
  const QHash<int, QString> artists = TrackArtistsFragments(Connection(), ids);
  // A track id without an entry in the hash leaves an empty line inside its item.
  for (const QString &line : std::as_const(lines))
    AResDoc << (line.startsWith(QChar(1)) ? artists.value(line.mid(1).toInt()) : line);
}

void TMostPlayedRenderClass::AddImages(QStringList &ADoc)
{
  AddArtistImagesBlock(Connection(), FArtistList.Names(), TempPath(), ADoc);
}

QString TMostPlayedRenderClass::GetMostPlayedXML(int APageID, int APageSize, const QString &ATempPath,
                                                 const QString &ACharSet, TAdoConnection *AConnection)
{
  return ListDocument<TMostPlayedRenderClass>(ATempPath, ACharSet, AConnection, "most-played-tracks",
                                              [&](TMostPlayedRenderClass &APage, QStringList &ADoc) {
                                                APage.AddMostPlayedTracks(APageID, APageSize, ADoc);
                                                APage.AddImages(ADoc);
                                              });
}

void TFavouriteArtistsRenderClass::AddFavouriteArtsts(int APageID, int APageSize, QStringList &AResDoc,
                                                      bool ANavigation)
{
  // Count skips null ratings, so an artist needs five rated tracks to take part. The rank is the
  // product of count, average and plays: 10 rated tracks averaging 80 with 50 plays score 40000,
  // ahead of 5 averaging 100 with 70 plays at 35000. The artist id settles ties, so that equal
  // artists keep their order from page to page.
  const QString sql = QStringLiteral(
      "SELECT tblArtist_x_Detail.artist, tblArtist_x_Detail.artist_id, Avg(tblDetail.rating), Sum(tblDetail.PlayCounter), "
      "Count(tblDetail.rating) FROM tblDetail INNER JOIN tblArtist_x_Detail ON tblDetail.Detail_ID = "
      "tblArtist_x_Detail.Detail_ID GROUP BY tblArtist_x_Detail.artist, tblArtist_x_Detail.artist_id HAVING "
      "Count(tblDetail.rating) >= 5 ORDER BY Count(tblDetail.rating) * Avg(tblDetail.rating) * Sum(tblDetail.PlayCounter) "
      "DESC, tblArtist_x_Detail.artist_id");
  AddMIBListPage(Connection(), sql, MIBListCount(sql), APageID, APageSize, 0, QStringLiteral("FavouriteArtists"), AResDoc,
              [&](const TAdoRow &ARow, QStringList &AOut, bool AOnPage) {
                // Artists of earlier pages pass through here as well; without the test their
                // pictures would be added to this page.
                if (AOnPage)
                  FArtistList.Add(ARow.Text(0));
                AOut << QStringLiteral("\t\t<Artist name=\"%1\" id=\"%2\" rating=\"%3\" plays=\"%4\"/>")
                            .arg(ListXml(ARow.Text(0)), QString::number(ARow.Int(1)),
                                 QString::number(MIBFavouriteRating(ARow.Real(2))), QString::number(ARow.Int64(3)));
                return true;
              },
              ANavigation);
}

void TFavouriteArtistsRenderClass::AddImages(QStringList &ADoc)
{
  AddArtistImagesBlock(Connection(), FArtistList.Names(), TempPath(), ADoc);
}

QString TFavouriteArtistsRenderClass::GetFavouriteArtstsXML(int APageID, int APageSize, const QString &ATempPath,
                                                            const QString &ACharSet, TAdoConnection *AConnection)
{
  return ListDocument<TFavouriteArtistsRenderClass>(ATempPath, ACharSet, AConnection, "favourites",
                                                    [&](TFavouriteArtistsRenderClass &APage, QStringList &ADoc) {
                                                      APage.AddFavouriteArtsts(APageID, APageSize, ADoc);
                                                      APage.AddImages(ADoc);
                                                    });
}

void TFavouriteGenresRenderClass::AddFavouriteGenres(int APageID, int APageSize, QStringList &AResDoc,
                                                     bool ANavigation)
{
  // Ranks by the same product and minimum as the artists, but over the track table alone, with the
  // genre text as the group and the tie breaker. No artist names are gathered here, so this page
  // has no picture block.
  const QString sql = QStringLiteral(
      "SELECT tblDetail.genre, Avg(tblDetail.rating), Sum(tblDetail.PlayCounter), Count(tblDetail.rating) FROM tblDetail "
      "GROUP BY tblDetail.genre HAVING (Count(tblDetail.rating) >= 5) AND (tblDetail.genre <> '') ORDER BY "
      "Count(tblDetail.rating) * Avg(tblDetail.rating) * Sum(tblDetail.PlayCounter) DESC, tblDetail.genre");
  AddMIBListPage(Connection(), sql, MIBListCount(sql), APageID, APageSize, 1, QStringLiteral("FavouriteGenres"), AResDoc,
              [&](const TAdoRow &ARow, QStringList &AOut, bool) {
                AOut << QStringLiteral("\t\t<Genre name=\"%1\" rating=\"%2\" plays=\"%3\"/>")
                            .arg(ListXml(ARow.Text(0)), QString::number(MIBFavouriteRating(ARow.Real(1))),
                                 QString::number(ARow.Int64(2)));
                return true;
              },
              ANavigation);
}

QString TFavouriteGenresRenderClass::GetFavouriteGenresXML(int APageID, int APageSize, const QString &ATempPath,
                                                           const QString &ACharSet, TAdoConnection *AConnection)
{
  return ListDocument<TFavouriteGenresRenderClass>(ATempPath, ACharSet, AConnection, "favourites",
                                                   [&](TFavouriteGenresRenderClass &APage, QStringList &ADoc) {
                                                     APage.AddFavouriteGenres(APageID, APageSize, ADoc);
                                                   });
}

} // namespace tavrin
