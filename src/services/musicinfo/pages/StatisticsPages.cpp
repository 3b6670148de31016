/*
 * Writes the statistics document as a list of XML lines that MIBJoinPage turns into the page's
 * text. The blocks append to the caller's list, so the order of the calls is the order of the
 * page. The plain rankings share AddRanking. The two artist rankings go through AddArtistRanking,
 * which also gathers names in FArtistList; AddImages reads that list and so has to follow the
 * ranking. StatisticsXMLData joins the blocks with their rankings cut to five, while the
 * single-ranking getters wrap one uncut ranking through StatisticsDocument.
 */
#include "services/musicinfo/pages/StatisticsPages.h"

#include "base/Exception.h"
#include "foundation/QWJXMLHelper.h"
#include "platform/ado/AdoConnection.h"
#include "services/musicinfo/pages/ListPages.h"
#include "services/musicinfo/pages/StartPages.h"
#include "services/musicinfo/pipeline/MIBHelper.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace tavrin {

namespace {

QString StatXml(const QString &AText)
{
  return TQWJXMLHelper::PrepareXMLString(AText);
}

// The limit is put at the very end, so ASelect has to finish with its ORDER BY. The rankings here
// order by count and then by name or year, which settles which of several equal rows are among the
// five.
QString Limited(const QString &ASelect, bool ALimit)
{
  return ALimit ? ASelect + QStringLiteral(" LIMIT 5") : ASelect;
}

// A ranking of a name and its figure: the element around one line per row, in the rows' order.
void AddRanking(TAdoConnection &ACon, const QString &ASelect, const QString &AElement, const QString &AEntry,
                QStringList &ADoc)
{
  // The element is written even when the select gives no rows, so an empty ranking is an opening
  // and a closing tag with nothing between them.
  ADoc << QLatin1Char('<') + AElement + QLatin1Char('>');
  ACon.ReadRows(ASelect, {}, [&](const TAdoRow &ARow) {
    // Column 0 has to be the figure and column 1 the name in the selects passed here. The three
    // texts go in through one arg call, so a name that itself holds "%3" is left as it is.
    ADoc << QStringLiteral("\t\t<%1 name=\"%2\" items=\"%3\" />").arg(AEntry, StatXml(ARow.Text(1)),
                                                                      QString::number(ARow.Int64(0)));
    return true;
  });
  ADoc << QStringLiteral("</") + AElement + QLatin1Char('>');
}

// Reads one number. SUM over no rows gives NULL in SQL, and both that and a missing value come out
// as 0, so the callers can print the result without a check.
qint64 StatScalar(TAdoConnection &ACon, const QString &ASelect, const QVariantList &AValues = {})
{
  const QVariant v = ACon.Scalar(ASelect, AValues);
  return v.isValid() && !v.isNull() ? v.toLongLong() : 0;
}

// Frames one ranking as a document: ABody gets the page object and a list whose root element is
// already open, and appends its lines before the root is closed. The clock is not set here; of the
// blocks in this file PlayedStatistics is the one that reads Now().
template <class TRun>
QString StatisticsDocument(const QString &ATempPath, const QString &ACharSet, TAdoConnection *AConnection,
                           const TRun &ABody)
{
  TStatisticsRenderClass page(ACharSet, AConnection);
  page.SetTempPath(ATempPath);
  QStringList doc{page.Declaration(), QStringLiteral("<StatisticsData>")};
  ABody(page, doc);
  doc << QStringLiteral("</StatisticsData>");
  return MIBJoinPage(doc);
}

} // namespace

// Each start is worked out from the one before it, not from today, so they never run forward: Year
// <= Month <= Week <= Today. Thursday 1 January 2026 gives Monday 29 December 2025 as the week, 1
// December 2025 as the month and 1 January 2025 as the year.
TMIBStatisticsStarts MIBStatisticsStarts(const QDate &AToday)
{
  TMIBStatisticsStarts s;
  s.Today = AToday;
  // dayOfWeek runs from 1 for Monday to 7 for Sunday, so this goes back 0 to 6 days.
  s.Week = AToday.addDays(1 - AToday.dayOfWeek());
  s.Month = QDate(s.Week.year(), s.Week.month(), 1);
  s.Year = QDate(s.Month.year(), 1, 1);
  return s;
}

// Another page class writes the tracks into this document. It is given this page's character set,
// connection and temp path, so both work with the same settings; 1 and 5 ask for the first five.
void TStatisticsRenderClass::AddMostPlayed(QStringList &AResDoc)
{
  TMostPlayedRenderClass tracks(CharSet(), &Connection());
  tracks.SetTempPath(TempPath());
  tracks.AddMostPlayedTracks(1, 5, AResDoc, false);
}

// Writes one line per total. The number of tracks comes from the counters stored with the albums,
// while genres, publishers and the total length are worked out from tblDetail itself.
void TStatisticsRenderClass::AddTotals(QStringList &AResDoc)
{
  static const struct
  {
    // Line becomes the element's name and Select gives its single number. In TotalAlbums the join
    // leaves out albums without a track row, and the GROUP BY makes an album with 12 tracks count
    // once.
    const char *Line, *Select;
  } kTotals[] = {
      {"TotalTracks", "SELECT SUM(tblAlbums.TotalItems) FROM tblAlbums WHERE tblAlbums.TotalItems > 0"},
      {"TotalArtists", "SELECT COUNT(tblArtists.Artist_ID) FROM tblArtists WHERE tblArtists.TotalItems > 0"},
      {"TotalAlbums", "SELECT COUNT(tbl1.Album_ID) FROM (SELECT tblAlbums.Album_ID FROM tblAlbums INNER JOIN tblDetail ON "
                      "tblAlbums.Album_ID = tblDetail.Album_ID GROUP BY tblAlbums.Album_ID) AS tbl1"},
      {"TotalGenres", "SELECT COUNT(tbl1.genre) FROM (SELECT DISTINCT genre FROM tblDetail WHERE (genre <> '') AND (genre "
                      "IS NOT NULL)) AS tbl1"},
      {"TotalPublishers", "SELECT COUNT(tbl1.publisher) FROM (SELECT DISTINCT publisher FROM tblDetail WHERE (publisher "
                          "<> '') AND (publisher IS NOT NULL)) AS tbl1"},
  };
  AResDoc << QStringLiteral("<Totals>");
  for (const auto &t : kTotals)
    AResDoc << QStringLiteral("<%1 value=\"%2\"/>")
                   .arg(QLatin1String(t.Line), QString::number(StatScalar(Connection(), QLatin1String(t.Select))));
  // Added up as 64-bit; an empty tblDetail gives a NULL sum, which StatScalar turns into 0.
  const qint64 length = StatScalar(Connection(), QStringLiteral("SELECT SUM(tblDetail.songlength) FROM tblDetail"));
  AResDoc << QStringLiteral("<TotalLength value=\"%1\"/>").arg(TMIBHelper::FormatTime(length, true, true))
          << QStringLiteral("</Totals>");
}

// Counts the rows of tblHistory five times: from the four start days on, with no end day, and once
// without a condition. As the starts never run forward, a later start's plays are also part of the
// longer periods.
void TStatisticsRenderClass::PlayedStatistics(QStringList &AResDoc)
{
  const TMIBStatisticsStarts starts = MIBStatisticsStarts(Now().date());
  QStringList counts;
  for (const QDate &day : {starts.Today, starts.Week, starts.Month, starts.Year}) {
    // Condition puts the values to bind in here. A new list for each day keeps the values of the
    // day before out of the next statement.
    QVariantList values;
    // Only the From end of the day's span is used; the empty second bound leaves the period open,
    // so plays after that day count too.
    const QString since = TMIBPeriod{MIBDaySpan(day, day).From, {}}.Condition(values);
    counts << QString::number(
        StatScalar(Connection(), QStringLiteral("SELECT COUNT(tblHistory.Detail_ID) FROM tblHistory WHERE ") + since, values));
  }
  counts << QString::number(StatScalar(Connection(), QStringLiteral("SELECT COUNT(tblHistory.Detail_ID) FROM tblHistory")));
  // The indexes rely on the order of the loop above: today, week, month, year, and then the
  // overall count added after it.
  AResDoc << QStringLiteral("<played-tracks today=\"%1\" this-week=\"%2\" this-month=\"%3\" this-year=\"%4\" "
                           "overall=\"%5\"/>")
                 .arg(counts[0], counts[1], counts[2], counts[3], counts[4]);
}

// The inner GROUP BY leaves one row per pair of publisher and album, which the outer one counts: a
// label with 3 albums of 10 tracks gets 3, not 30. 'N/A' is skipped here but is not skipped in
// TotalPublishers.
void TStatisticsRenderClass::TopPublishers(QStringList &AResDoc, bool ALimit)
{
  // A publisher counts each of its albums once.
  AddRanking(Connection(),
             Limited(QStringLiteral("SELECT COUNT(tbl1.Album_ID) AS antal, tbl1.publisher FROM (SELECT tblDetail.publisher, "
                                    "tblDetail.Album_ID FROM tblDetail WHERE (tblDetail.publisher <> '') AND "
                                    "(tblDetail.publisher IS NOT NULL) AND (tblDetail.publisher <> 'N/A') GROUP BY "
                                    "tblDetail.publisher, tblDetail.Album_ID) AS tbl1 GROUP BY tbl1.publisher ORDER BY "
                                    "antal DESC, tbl1.publisher"),
                     ALimit),
             QStringLiteral("TopPublishers"), QStringLiteral("Publisher"), AResDoc);
}

// The figure is the number of tracks of a genre, not of albums. The test against the empty text
// also drops NULL genres, because a comparison with NULL is not true in SQL.
void TStatisticsRenderClass::TopGenres(QStringList &AResDoc, bool ALimit)
{
  AddRanking(Connection(),
             Limited(QStringLiteral("SELECT COUNT(tblDetail.genre) AS antal, tblDetail.genre FROM tblDetail WHERE "
                                    "tblDetail.genre <> '' GROUP BY tblDetail.genre ORDER BY antal DESC, tblDetail.genre"),
                     ALimit),
             QStringLiteral("TopGenres"), QStringLiteral("Genre"), AResDoc);
}

void TStatisticsRenderClass::TopYears(QStringList &AResDoc, bool ALimit)
{
  // Years that read as the same number are one line with their counts summed; the most tracks first, equal
  // counts in the order the query gave them.
  struct TYearItem
  {
    int Year = 0;
    qint64 Count = 0;
  };
  // A vector and not a map, because the order in which the years first appear decides between
  // equal counts later on.
  std::vector<TYearItem> years;
  Connection().ReadRows(
      Limited(QStringLiteral("SELECT COUNT(tblDetail.relyear) AS antal, tblDetail.relyear FROM tblDetail WHERE "
                             "tblDetail.relyear > 0 GROUP BY tblDetail.relyear ORDER BY antal DESC, tblDetail.relyear"),
              ALimit),
      {}, [&](const TAdoRow &ARow) {
        const int year = ARow.Int(1);
        const auto same = std::find_if(years.begin(), years.end(), [&](const TYearItem &AItem) { return AItem.Year == year; });
        if (same != years.end())
          same->Count += ARow.Int64(0);
        else
          years.push_back({year, ARow.Int64(0)});
        return true;
      });
  // Merging can upset the query's order, so the lines are sorted again. Rows of 8 for 2001, 6 for
  // 1999 and 3 for 1999 become 2001 with 8 and 1999 with 9, and 1999 has to move to the front.
  std::stable_sort(years.begin(), years.end(), [](const TYearItem &A, const TYearItem &B) { return A.Count > B.Count; });
  AResDoc << QStringLiteral("<TopYears>");
  for (const TYearItem &y : years)
    AResDoc << QStringLiteral("\t\t<Year name=\"%1\" items=\"%2\" />").arg(y.Year).arg(y.Count);
  AResDoc << QStringLiteral("</TopYears>");
}

// Shared by TopArtists and MostPlayedArtists. ASelect has to give the figure first and the name
// second, since the row callback reads them by position. Without the limit a counting statement is
// made from the same select.
void TStatisticsRenderClass::AddArtistRanking(const QString &ASelect, bool ALimit, int APageID, int APageSize,
                                              int ALinkType, const QString &AElement, const QString &AEntry,
                                              QStringList &AResDoc)
{
  // The first five are the whole list the limited statement gives: counted as they are read.
  AddMIBListPage(
      Connection(), ASelect, ALimit ? QString() : MIBListCount(ASelect), APageID, APageSize, ALinkType, AElement,
      AResDoc,
      [&](const TAdoRow &ARow, QStringList &AOut, bool AOnPage) {
        // Only names on the shown page are kept, so the pictures AddImages writes belong to the
        // artists the reader sees.
        if (AOnPage)
          FArtistList.Add(ARow.Text(1));
        AOut << QStringLiteral("\t\t<%1 name=\"%2\" items=\"%3\" />")
                    .arg(AEntry, StatXml(ARow.Text(1)), QString::number(ARow.Int64(0)));
        return true;
      },
      true, ALimit ? 5 : -1);
}

// Counts rows of tblArtist_x_Detail, so a track with two artists adds one to both of them.
// Grouping is by the artist's name and not by the id: two ids with the same name share one line.
void TStatisticsRenderClass::TopArtists(QStringList &AResDoc, bool ALimit, int APageID, int APageSize)
{
  const QString sql = Limited(QStringLiteral("SELECT COUNT(tblArtist_x_Detail.Artist_ID) AS antal, tblArtist_x_Detail.artist "
                                             "FROM tblArtist_x_Detail WHERE (tblArtist_x_Detail.artist <> '') AND "
                                             "(tblArtist_x_Detail.artist <> 'Various Artists') GROUP BY "
                                             "tblArtist_x_Detail.artist ORDER BY antal DESC, tblArtist_x_Detail.artist"),
                              ALimit);
  AddArtistRanking(sql, ALimit, APageID, APageSize, 7, QStringLiteral("TopArtists"), QStringLiteral("Artist"), AResDoc);
}

// The join with tblArtist_x_Detail makes the figure the number of links between artists and
// tracks: an artist linked to 12 tracks adds 12 to the country, and one without tracks adds
// nothing.
void TStatisticsRenderClass::TopCountries(QStringList &AResDoc, bool ALimit)
{
  // Columns turned about so that the count comes first, as in the other rankings.
  AddRanking(Connection(),
             Limited(QStringLiteral("SELECT COUNT(tblArtists.Artist_ID) AS antal, tblCountries.CountryName FROM tblCountries "
                                    "INNER JOIN tblArtists ON tblCountries.Country_ID = tblArtists.Country_ID INNER JOIN "
                                    "tblArtist_x_Detail ON tblArtists.Artist_ID = tblArtist_x_Detail.Artist_ID WHERE "
                                    "tblCountries.CountryName <> '' GROUP BY tblCountries.CountryName ORDER BY antal DESC, "
                                    "tblCountries.CountryName"),
                     ALimit),
             QStringLiteral("TopCountries"), QStringLiteral("Country"), AResDoc);
}

void TStatisticsRenderClass::FavouriteGenres(QStringList &AResDoc)
{
  TFavouriteGenresRenderClass genres(CharSet(), &Connection());
  genres.AddFavouriteGenres(1, 5, AResDoc, false);
}

// Virtual, and StatisticsXMLData hands it a list of its own, so an override that throws an
// Exception halfway leaves no half-written lines on the page.
void TStatisticsRenderClass::FavouriteArtists(QStringList &AResDoc)
{
  TFavouriteArtistsRenderClass artists(CharSet(), &Connection());
  artists.AddFavouriteArtsts(1, 5, AResDoc, false);
}

// Adds up the PlayCounter stored with the tracks, not the rows of tblHistory that PlayedStatistics
// counts, so the two sets of figures need not agree.
void TStatisticsRenderClass::MostPlayedArtists(QStringList &AResDoc, bool ALimit, int APageID, int APageSize)
{
  // Counters of a million or more are not plays.
  const QString sql = Limited(QStringLiteral("SELECT SUM(tblDetail.PlayCounter) AS antal, tblDetail.artist FROM tblDetail "
                                             "WHERE (tblDetail.artist <> '') AND (tblDetail.PlayCounter > 0) AND "
                                             "(tblDetail.PlayCounter < 1000000) GROUP BY tblDetail.artist ORDER BY antal "
                                             "DESC, tblDetail.artist"),
                              ALimit);
  AddArtistRanking(sql, ALimit, APageID, APageSize, 4, QStringLiteral("most-played-artists"), QStringLiteral("artist"),
                   AResDoc);
}

// Works from the names an earlier TopArtists or MostPlayedArtists call on this same object has
// gathered; before such a call the list is empty.
void TStatisticsRenderClass::AddImages(QStringList &ADoc)
{
  AddArtistImagesBlock(Connection(), FArtistList.Names(), TempPath(), ADoc);
}

// Runs the blocks in the page's order on one connection. Apart from the two guarded lists, an
// exception from a block leaves this method, and the caller gets no page at all.
QString TStatisticsRenderClass::StatisticsXMLData()
{
  // One look at the history decides on both lists of plays. Without any play their elements are
  // still written, empty, so a reader of the page finds them in either case. The artists' list
  // then stays empty even when tracks have a PlayCounter.
  const bool played = StatScalar(Connection(), QStringLiteral("SELECT COUNT(*) FROM tblHistory")) > 0;
  // A guarded list joins the page only once it is complete, so that a failing one leaves a well-formed page.
  const auto guarded = [](QStringList &ADoc, const std::function<void(QStringList &)> &AList) {
    QStringList section;
    try {
      AList(section);
    } catch (const Exception &) {
      return;
    }
    ADoc << section;
  };
  QStringList doc{Declaration(), QStringLiteral("<StatisticsData>")};
  if (played)
    AddMostPlayed(doc);
  else
    doc << QStringLiteral("<MostPlayed>") << QStringLiteral("</MostPlayed>");
  AddTotals(doc);
  TopPublishers(doc, true);
  TopGenres(doc, true);
  TopYears(doc, true);
  // The names this gathers go unused on this page, as AddImages is not called for it.
  TopArtists(doc, true, 1, 1);
  FavouriteGenres(doc);
  guarded(doc, [this](QStringList &ASection) { FavouriteArtists(ASection); });
  TopCountries(doc, true);
  PlayedStatistics(doc);
  if (played)
    guarded(doc, [this](QStringList &ASection) { MostPlayedArtists(ASection, true, 1, 1); });
  else
    doc << QStringLiteral("<most-played-artists>") << QStringLiteral("</most-played-artists>");
  TStart2008RenderClass::RecentlyAddedAlbums(Connection(), doc, TempPath());
  doc << QStringLiteral("</StatisticsData>");
  return MIBJoinPage(doc);
}

// The temp path and the time are set before the page is built, because the blocks read them while
// they run.
QString TStatisticsRenderClass::GetStatisticsXMLData(const QString &ATempPath, const QString &ACharSet,
                                                     TAdoConnection *AConnection, const QDateTime &ANow)
{
  TStatisticsRenderClass page(ACharSet, AConnection);
  page.SetTempPath(ATempPath);
  page.SetNow(ANow);
  return page.StatisticsXMLData();
}

// This and the next three getters pass false for the limit, so the ranking is shown to its last
// row.
QString TStatisticsRenderClass::GetTopGenresXML(const QString &ATempPath, const QString &ACharSet,
                                                TAdoConnection *AConnection)
{
  return StatisticsDocument(ATempPath, ACharSet, AConnection,
                            [](TStatisticsRenderClass &APage, QStringList &ADoc) { APage.TopGenres(ADoc, false); });
}

QString TStatisticsRenderClass::GetTopYearsXML(const QString &ATempPath, const QString &ACharSet,
                                               TAdoConnection *AConnection)
{
  return StatisticsDocument(ATempPath, ACharSet, AConnection,
                            [](TStatisticsRenderClass &APage, QStringList &ADoc) { APage.TopYears(ADoc, false); });
}

QString TStatisticsRenderClass::GetTopPublishersXML(const QString &ATempPath, const QString &ACharSet,
                                                    TAdoConnection *AConnection)
{
  return StatisticsDocument(ATempPath, ACharSet, AConnection,
                            [](TStatisticsRenderClass &APage, QStringList &ADoc) { APage.TopPublishers(ADoc, false); });
}

QString TStatisticsRenderClass::GetTopCountriesXML(const QString &ATempPath, const QString &ACharSet,
                                                   TAdoConnection *AConnection)
{
  return StatisticsDocument(ATempPath, ACharSet, AConnection,
                            [](TStatisticsRenderClass &APage, QStringList &ADoc) { APage.TopCountries(ADoc, false); });
}

QString TStatisticsRenderClass::GetTopArtistsXML(const QString &ATempPath, const QString &ACharSet, int APageID,
                                                 int APageSize, TAdoConnection *AConnection)
{
  return StatisticsDocument(ATempPath, ACharSet, AConnection, [&](TStatisticsRenderClass &APage, QStringList &ADoc) {
    APage.TopArtists(ADoc, false, APageID, APageSize);
    // Has to come second: TopArtists fills the list of names this reads.
    APage.AddImages(ADoc);
  });
}

QString TStatisticsRenderClass::GetMostPlayedArtistsXML(const QString &ATempPath, const QString &ACharSet, int APageID,
                                                        int APageSize, TAdoConnection *AConnection)
{
  // The page object lives for this one call, so the pictures can only be those of the artists
  // ranked here.
  return StatisticsDocument(ATempPath, ACharSet, AConnection, [&](TStatisticsRenderClass &APage, QStringList &ADoc) {
    APage.MostPlayedArtists(ADoc, false, APageID, APageSize);
    APage.AddImages(ADoc);
  });
}

} // namespace tavrin
