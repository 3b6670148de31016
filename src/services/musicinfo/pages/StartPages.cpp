/*
 * Builds two XML pages from the music database: the start page, and the list of plays from a given
 * day on. In both, a static entry point creates the page object, sets the temp path and the
 * current time, lets the section methods append lines to one string list, and joins it. Lists of
 * plays are read completely first, so that the artist fragments can be fetched for all their ids
 * in one call. In the page of plays, the track section collects the artist names that the image
 * section needs, so it must run first.
 */
#include "services/musicinfo/pages/StartPages.h"

#include "core/helpers/QWJClassHelper.h"
#include "core/settings/TavrinSession.h"
#include "database/ExternalDataExtractor.h"
#include "database/PlayHistory.h"
#include "foundation/QWJXMLHelper.h"
#include "platform/ado/AdoConnection.h"
#include "services/musicinfo/pipeline/AlbumRenderClass.h"
#include "services/musicinfo/pipeline/MIBHelper.h"
#include "services/musicinfo/pipeline/PagingClass.h"

#include <QHash>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

namespace tavrin {

namespace {

// Escapes text for use in an XML attribute; numbers are written without it.
QString StartXml(const QString &AText)
{
  return TQWJXMLHelper::PrepareXMLString(AText);
}

// One play, used by both pages. The page of plays does not select a rating, so it stores 0 there
// and does not write it.
struct TStartPlayRow
{
  int Id = 0;
  QString Artist, Title;
  int Rating = 0;
  QDateTime Played;
};

} // namespace

// ---- the start page ----

void TStart2008RenderClass::RecentlyPlayed(QStringList &ADoc)
{
  // One row a play, so each row's play count is 1.
  std::vector<TStartPlayRow> rows;
  // The result has a row for a play and not for a track, so a track played twice lately appears
  // twice. History_ID settles plays with the same time, the higher id first.
  Connection().ReadRows(
      QStringLiteral("SELECT tblDetail.Detail_ID, tblDetail.artist, tblDetail.title, tblDetail.subtitle, tblDetail.remix, "
                     "tblDetail.rating, tblHistory.PlayedDate FROM tblDetail INNER JOIN tblHistory ON tblDetail.Detail_ID "
                     "= tblHistory.Detail_ID ORDER BY tblHistory.PlayedDate DESC, tblHistory.History_ID DESC LIMIT 10"),
      {}, [&](const TAdoRow &ARow) {
        rows.push_back({ARow.Int(0), ARow.Text(1), TQWJClassHelper::GetTitleString(ARow.Text(2), ARow.Text(3), ARow.Text(4)),
                        ARow.Int(5), ARow.Value(6).toDateTime()});
        return true;
      });
  QList<int> ids;
  for (const TStartPlayRow &r : rows)
    ids << r.Id;
  // Filled by the call below next to the fragments: it gives one artist name for a track id, which
  // is used to look up the images.
  QHash<int, QString> first;
  const QHash<int, QString> artists = TrackArtistsFragments(Connection(), ids, &first);
  TMIBNameList names(10);
  // Taken once, so that the ages of the plays are measured from the same moment.
  const QDateTime now = Now();
  ADoc << QStringLiteral("<recently-played>");
  for (const TStartPlayRow &r : rows) {
    ADoc << QStringLiteral("<track playcounter=\"1\" artist=\"%1\" title=\"%2\" id=\"%3\" rating=\"%4\" played=\"%5\">")
                .arg(StartXml(r.Artist), StartXml(r.Title), QString::number(r.Id),
                     QString::number(TQWJClassHelper::DownsizeRating(uint8_t(r.Rating & 0xFF))),
                     StartXml(TExternalDataExtractor::GetBetweenString(r.Played, now)))
         << artists.value(r.Id) << QStringLiteral("</track>");
    // A track without an entry is skipped here, since value() would otherwise add an empty name to
    // the image list.
    if (first.contains(r.Id))
      names.Add(first.value(r.Id));
  }
  ADoc << QStringLiteral("</recently-played>") << QStringLiteral("<recently-images>");
  AddArtistImages(Connection(), names.Names(), TempPath(), ADoc, 8);
  ADoc << QStringLiteral("</recently-images>");
}

// Leaves the work to a chart object that uses this page's connection and temp path and writes into
// the same document. Its settings must be made before AddTracks and AddImages are called, and both
// get the same day number, so the images belong to the listed chart.
void TStart2008RenderClass::PlayedThisWeek(QStringList &ADoc)
{
  TWeekChartByArtist chart(CharSet(), &Connection());
  chart.SetTempPath(TempPath());
  chart.SetChartType(ctWeekly);
  chart.SetNumberOfItems(10);
  chart.SetNumberOfPictures(9);
  chart.SetAltTitle(true);
  chart.SetExcludeEmptyImages(false);
  const int today = MIBDayOfDate(Now().date());
  chart.AddTracks(ADoc, today, QString(), true);
  chart.AddImages(ADoc, today);
}

// Both queries return three columns in the order count, name and a constant -1, and are limited to
// forty rows. The last two characters of each cloud are cut off before it joins the list, as the
// lines are joined later.
void TStart2008RenderClass::AddTagClouds(QStringList &ADoc)
{
  // Equal counts in name order, so that every engine gives the same forty.
  ADoc << TTagCloud::GetTagCloud(Connection(), QStringLiteral("Artists"),
                                 QStringLiteral("SELECT Count(tblDetail.Detail_ID), tblArtist_x_Detail.artist, -1 FROM "
                                                "tblDetail INNER JOIN tblArtist_x_Detail ON tblDetail.Detail_ID = "
                                                "tblArtist_x_Detail.Detail_ID WHERE tblArtist_x_Detail.artist <> '' GROUP "
                                                "BY tblArtist_x_Detail.artist ORDER BY Count(tblArtist_x_Detail.artist) "
                                                "DESC, tblArtist_x_Detail.artist LIMIT 40"))
              .chopped(2);
  ADoc << TTagCloud::GetTagCloud(Connection(), QStringLiteral("Genres"),
                                 QStringLiteral("SELECT Count(tblDetail.Detail_ID) AS antal, tblDetail.genre, -1 FROM "
                                                "tblDetail WHERE tblDetail.genre <> '' GROUP BY tblDetail.genre ORDER BY "
                                                "antal DESC, tblDetail.genre LIMIT 40"))
              .chopped(2);
}

// Static and given its connection, so it can be used without a page object. The newest albums are
// taken to be those with the highest Album_ID; the added date is looked up afterwards and does not
// affect the choice or the order.
void TStart2008RenderClass::RecentlyAddedAlbums(TAdoConnection &AConnection, QStringList &AResDoc,
                                                const QString &ATempPath)
{
  struct TAlbum
  {
    QString Name, Artist;
    int Tracks = 0, Id = 0;
    qint64 Length = 0;
    QByteArray Picture;
  };
  std::vector<TAlbum> albums;
  AConnection.ReadRows(QStringLiteral("SELECT tblAlbums.AlbumName, tblAlbums.AlbumArtist, tblAlbums.TotalItems, "
                                      "tblAlbums.TotalLength, tblAlbums.Album_ID, tblAlbums.AlbumPicture FROM tblAlbums "
                                      "WHERE tblAlbums.downloaded = 0 ORDER BY tblAlbums.Album_ID DESC LIMIT 5"),
                       {}, [&](const TAdoRow &ARow) {
                         // The values follow the order of the struct's members and not that of the
                         // columns: Id is declared before Length, so column 4 comes before column
                         // 3. Reordering the members would put values in the wrong place.
                         albums.push_back({ARow.Text(0), ARow.Text(1), ARow.Int(2), ARow.Int(4), ARow.Int64(3),
                                           ARow.IsNull(5) ? QByteArray() : ARow.Value(5).toByteArray()});
                         return true;
                       });
  QVariantList ids;
  for (const TAlbum &a : albums)
    ids << a.Id;
  // Gets the dates for the five or fewer albums in one call. An album without a date is written
  // with an empty one.
  const QHash<int, QString> added = MIBAlbumsAddedDates(AConnection, ids);
  AResDoc << QStringLiteral("<recent-albums>");
  for (const TAlbum &a : albums)
    AResDoc << QStringLiteral("\t\t<album artist=\"%1\" title=\"%2\" added=\"%3\" tracks=\"%4\" length=\"%5\" "
                              "album-id=\"%6\" picture=\"%7\"/>")
                   .arg(StartXml(a.Artist), StartXml(a.Name), StartXml(added.value(a.Id)), QString::number(a.Tracks),
                        TMIBHelper::FormatTime(a.Length, false, false), QString::number(a.Id),
                        StartXml(WriteMIBPictureFile(a.Picture, ATempPath)));
  AResDoc << QStringLiteral("</recent-albums>");
}

// Offers up to ten albums that are played little. The query takes the 100 albums with the lowest
// sum of play counters among those with more than three items, so an album that has been played
// can appear when few are unplayed. The random choice among them varies the page.
void TStart2008RenderClass::AddTracksNeverPlayed(QStringList &ADoc)
{
  struct TCandidate
  {
    int Id = 0;
    QString Name, Artist;
  };
  std::vector<TCandidate> rows;
  Connection().ReadRows(
      QStringLiteral("SELECT tblAlbums.Album_ID, tblAlbums.AlbumName, tblAlbums.AlbumArtist, Sum(tblDetail.PlayCounter) "
                     "AS SummaforPlayCounter FROM tblAlbums INNER JOIN tblDetail ON tblAlbums.Album_ID = "
                     "tblDetail.Album_ID WHERE tblAlbums.TotalItems > 3 GROUP BY tblAlbums.Album_ID, tblAlbums.AlbumName, "
                     "tblAlbums.AlbumArtist, tblAlbums.TotalItems ORDER BY SummaforPlayCounter ASC, tblAlbums.Album_ID "
                     "LIMIT 100"),
      {}, [&](const TAdoRow &ARow) {
        rows.push_back({ARow.Int(0), ARow.Text(1), ARow.Text(2)});
        return true;
      });
  // Ten distinct positions at random, walked in query order.
  std::vector<size_t> positions(rows.size()), picked;
  // Numbers the candidates 0 to n-1, so that positions are drawn and not copies of the rows.
  for (size_t i = 0; i < rows.size(); ++i)
    positions[i] = i;
  // A set seed makes the draw repeatable for the same candidates; otherwise the clock's tick
  // count, cut to 32 bits, starts the generator.
  std::mt19937 random(FSeed ? *FSeed : uint32_t(std::chrono::steady_clock::now().time_since_epoch().count()));
  // Draws without putting back and keeps the order of the input: a draw of 51, 7 and 23 is walked
  // as 7, 23, 51. With fewer than ten candidates it takes them all, and with none both sections
  // are written empty.
  std::sample(positions.begin(), positions.end(), std::back_inserter(picked), 10, random);
  ADoc << QStringLiteral("<not-played>");
  QList<int> kept;
  for (size_t p : picked) {
    const TCandidate &c = rows[p];
    ADoc << QStringLiteral("<album album-id=\"%1\" name=\"%2\" artist=\"%3\"/>")
                .arg(QString::number(c.Id), StartXml(c.Name), StartXml(c.Artist));
    if (!kept.contains(c.Id))
      kept << c.Id;
  }
  ADoc << QStringLiteral("</not-played>") << QStringLiteral("<not-played-images>");
  AddAlbumImages(Connection(), kept, TempPath(), ADoc, 8);
  ADoc << QStringLiteral("</not-played-images>");
}

// Time and seed must be set before the sections run: the recent plays and the week chart read the
// time, and the random albums read the seed. Without ASeed the choice changes from call to call.
QString TStart2008RenderClass::GetStartXMLData(const QString &ATempPath, const QString &ACharSet,
                                               TAdoConnection *AConnection, const QDateTime &ANow,
                                               std::optional<uint32_t> ASeed)
{
  TStart2008RenderClass page(ACharSet, AConnection);
  page.SetTempPath(ATempPath);
  page.SetNow(ANow);
  if (ASeed)
    page.SetRandomSeed(*ASeed);
  QStringList doc{page.Declaration(), QStringLiteral("<start-data>")};
  page.RecentlyPlayed(doc);
  page.PlayedThisWeek(doc);
  page.AddTagClouds(doc);
  RecentlyAddedAlbums(page.Connection(), doc, page.TempPath());
  page.AddTracksNeverPlayed(doc);
  doc << QStringLiteral("</start-data>");
  return MIBJoinPage(doc);
}

// ---- the plays of a period ----

void TPlayedPeriodRenderClass::AddTracks(QStringList &ADoc, int ADateInterval, int APageID, int APageSize)
{
  // Paging needs both numbers to be at least 1.
  const bool paged = APageID >= 1 && APageSize >= 1;
  const QDate first = MIBDateOfDay(ADateInterval);
  // The period starts at the beginning of the given day and its end is left unset.
  const TMIBPeriod period{MIBDaySpan(first, first).From, QDateTime()};
  QVariantList values;
  // Condition also fills values, so it has to run before the query is read, and the list must not
  // be changed in between.
  const QString where = period.Condition(values);
  std::vector<TStartPlayRow> rows;
  int pages = 1;
  qint64 total = 0;
  // Grouping by the selected columns merges rows with the same track and the same time. Two plays
  // of a track at different times remain two rows.
  ReadPagedRows(Connection(),
                QStringLiteral("SELECT tblDetail.detail_id, tblDetail.artist, tblDetail.title, tblDetail.subtitle, "
                               "tblDetail.remix, tblHistory.PlayedDate FROM tblDetail INNER JOIN tblHistory ON "
                               "tblDetail.detail_id = tblHistory.detail_id WHERE %1 GROUP BY tblDetail.detail_id, "
                               "tblDetail.artist, tblDetail.title, tblDetail.subtitle, tblDetail.remix, "
                               "tblHistory.PlayedDate ORDER BY tblHistory.PlayedDate DESC, tblDetail.artist, "
                               "tblDetail.detail_id")
                    .arg(where),
                values, APageID, APageSize, pages, total, [&](const TAdoRow &ARow) {
                  // Keeps a page past the last one empty: with page 5 of 3 no row is stored, while
                  // the navigation below shows page 3. This relies on ReadPagedRows setting the
                  // page count before it hands over the first row.
                  if (paged && APageID > pages)
                    return false;
                  rows.push_back({ARow.Int(0), ARow.Text(1),
                                  TQWJClassHelper::GetTitleString(ARow.Text(2), ARow.Text(3), ARow.Text(4)), 0,
                                  ARow.Value(5).toDateTime()});
                  return true;
                });
  ADoc << TPagingClass::GetPagingXML(paged ? std::min(APageID, pages) : APageID, pages, int(total), 5, QString(),
                                     QString(), 0)
              .chopped(2);
  ADoc << QStringLiteral("<tracks title=\"%1\">").arg(StartXml(TTavrinSession::GetInstance()->ActiveMIBTitleString()));
  QList<int> ids;
  for (const TStartPlayRow &r : rows)
    ids << r.Id;
  const QHash<int, QString> artists = TrackArtistsFragments(Connection(), ids);
  const QDateTime now = Now();
  for (const TStartPlayRow &r : rows) {
    // Remembers the track's own artist text for AddImages. The start page uses the names returned
    // with the fragments instead.
    FArtistList.Add(r.Artist);
    // The play time is written twice: as the time passed until now, and as the exact date text.
    ADoc << QStringLiteral("<track playcounter=\"0\" artist=\"%1\" title=\"%2\" id=\"%3\" datetime=\"%4\" "
                           "datetimeexact=\"%5\">")
                .arg(StartXml(r.Artist), StartXml(r.Title), QString::number(r.Id),
                     StartXml(TExternalDataExtractor::GetBetweenString(r.Played, now)), StartXml(playhistory::PlayedDateText(r.Played)))
         << artists.value(r.Id) << QStringLiteral("</track>");
  }
  ADoc << QStringLiteral("</tracks>");
}

// Uses the names collected by AddTracks, so the images follow the page of tracks shown. Called
// first, it would have no names to work with.
void TPlayedPeriodRenderClass::AddImages(QStringList &ADoc)
{
  ADoc << QStringLiteral("<images>");
  AddArtistImages(Connection(), FArtistList.Names(), TempPath(), ADoc);
  ADoc << QStringLiteral("</images>");
}

// ADateInterval is a day number: it is written to the period attribute as given and turned into a
// date in AddTracks.
QString TPlayedPeriodRenderClass::GetPlayedPeriodXMLData(int ADateInterval, const QString &ATempPath,
                                                         const QString &ACharSet, int APageID, int APageSize,
                                                         TAdoConnection *AConnection, const QDateTime &ANow)
{
  TPlayedPeriodRenderClass page(ACharSet, AConnection);
  page.SetTempPath(ATempPath);
  page.SetNow(ANow);
  QStringList doc{page.Declaration(), QStringLiteral("<played-tracks period=\"%1\">").arg(ADateInterval)};
  page.AddTracks(doc, ADateInterval, APageID, APageSize);
  page.AddImages(doc);
  doc << QStringLiteral("</played-tracks>");
  return MIBJoinPage(doc);
}

} // namespace tavrin
