/*
 * Builds the XML of the chart pages, over calendar periods and over rolling ones, by artist, track
 * or album. A static GetChartXMLData creates a page object, sets its temporary path and its type
 * or time, then calls AddTracks and AddImages on it and joins the lines. Queries at the top of the
 * file fill plain row structs, and shared helpers turn these into track lines while a TChartRanker
 * takes the counts in row order. Most page classes remember in AddTracks which pictures are
 * wanted, and AddImages uses that, so both calls belong on one object in this order.
 */
#include "services/musicinfo/pages/ChartPages.h"

#include "core/helpers/QWJClassHelper.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/ExternalDataExtractor.h"
#include "database/PlayHistory.h"
#include "database/TavrinDataModule.h"
#include "foundation/QWJXMLHelper.h"
#include "platform/ado/AdoConnection.h"
#include "services/musicinfo/pipeline/AlbumRenderClass.h"
#include "services/musicinfo/pipeline/PagingClass.h"

#include <vector>

namespace tavrin {

namespace {

QString ChartXml(const QString &AText)
{
  return TQWJXMLHelper::PrepareXMLString(AText);
}

// ArtistRows fills this with a braced list, so the order of the fields must follow the order of
// the values there.
struct TChartArtistRow
{
  QString Artist;
  int Count = 0;
};

// Filled by position like the artist row: id, name, count.
struct TChartAlbumRow
{
  int Id = 0;
  QString Name;
  int Count = 0;
};

// One row type for two kinds of list: a chart sets Count and leaves Played invalid, the
// last-played list sets Played and leaves Count at 0.
struct TChartTrackRow
{
  int Id = 0;
  QString Artist, Title;
  int Count = 0;
  QDateTime Played;
};

// Counts the history entries in the period for each artist text, the most played first and equal
// counts by name. Tracks without an artist are left out, so they form no group of their own.
std::vector<TChartArtistRow> ArtistRows(TAdoConnection &ACon, const TMIBPeriod &APeriod, int ALimit)
{
  // Condition returns the SQL for the period and puts its bound values into the list. The limit
  // must be appended after that, because its question mark is the last one in the statement.
  QVariantList values;
  const QString where = APeriod.Condition(values);
  values << ALimit;
  std::vector<TChartArtistRow> rows;
  ACon.ReadRows(QStringLiteral("SELECT tblDetail.artist, count(tblHistory.detail_id) AS antal FROM tblDetail INNER JOIN "
                               "tblHistory ON tblDetail.detail_id = tblHistory.detail_id WHERE %1 AND (tblDetail.artist "
                               "<> '') GROUP BY tblDetail.artist ORDER BY antal DESC, tblDetail.artist LIMIT ?")
                    .arg(where),
                values, [&](const TAdoRow &ARow) {
                  rows.push_back({ARow.Text(0), ARow.Int(1)});
                  return true;
                });
  return rows;
}

// Adds up the plays of all tracks of an album: three tracks with four plays each give 12. Grouping
// by id as well as by name keeps two albums with the same title apart. The id as last sort key
// fixes the order of ties, so a query limited to 30 yields the first 30 rows of one limited to
// 100.
std::vector<TChartAlbumRow> AlbumRows(TAdoConnection &ACon, const TMIBPeriod &APeriod, int ALimit)
{
  QVariantList values;
  const QString where = APeriod.Condition(values);
  values << ALimit;
  std::vector<TChartAlbumRow> rows;
  ACon.ReadRows(QStringLiteral("SELECT tblAlbums.album_id, tblAlbums.AlbumName, COUNT(tblHistory.detail_id) AS antal FROM "
                               "(tblAlbums INNER JOIN tblDetail ON tblDetail.album_id = tblAlbums.album_id) INNER JOIN "
                               "tblHistory ON tblDetail.detail_id = tblHistory.detail_id WHERE %1 AND "
                               "(tblAlbums.albumName <> '') GROUP BY tblAlbums.album_id, tblAlbums.AlbumName ORDER BY "
                               "antal DESC, tblAlbums.albumName, tblAlbums.album_id LIMIT ?")
                    .arg(where),
                values, [&](const TAdoRow &ARow) {
                  rows.push_back({ARow.Int(0), ARow.Text(1), ARow.Int(2)});
                  return true;
                });
  return rows;
}

// Expects the columns id, artist, title, subtitle, remix and then either a date or a number; every
// track query here must keep to this layout. The kind of the sixth value decides which field is
// set.
TChartTrackRow ChartTrackRow(const TAdoRow &ARow)
{
  TChartTrackRow t;
  t.Id = ARow.Int(0);
  t.Artist = ARow.Text(1);
  t.Title = TQWJClassHelper::GetTitleString(ARow.Text(2), ARow.Text(3), ARow.Text(4));
  if (ARow.Kind(5) == TAdoValueKind::DateTime)
    t.Played = ARow.Value(5).toDateTime();
  else
    t.Count = ARow.Int(5);
  return t;
}

// Chart rows of tracks by the statement, which names the period's condition %1.
std::vector<TChartTrackRow> TrackRows(TAdoConnection &ACon, const TMIBPeriod &APeriod, const QString &ASQL)
{
  // The statement brings its own LIMIT as text, so the period's values are the only ones bound.
  QVariantList values;
  const QString sql = ASQL.arg(APeriod.Condition(values));
  std::vector<TChartTrackRow> rows;
  ACon.ReadRows(sql, values, [&](const TAdoRow &ARow) {
    rows.push_back(ChartTrackRow(ARow));
    return true;
  });
  return rows;
}

// The tracks with their plays in the period, the most played first.
std::vector<TChartTrackRow> TrackPeriodRows(TAdoConnection &ACon, const TMIBPeriod &APeriod)
{
  // Grouping by detail_id keeps two tracks with the same artist and title as separate rows.
  return TrackRows(ACon, APeriod,
                   QStringLiteral("SELECT tblDetail.detail_id, tblDetail.artist, tblDetail.title, tblDetail.subtitle, "
                                  "tblDetail.remix, COUNT(tblHistory.detail_id) AS antal FROM tblDetail INNER JOIN "
                                  "tblHistory ON tblDetail.detail_id = tblHistory.detail_id WHERE %1 GROUP BY "
                                  "tblDetail.detail_id, tblDetail.artist, tblDetail.title, tblDetail.subtitle, "
                                  "tblDetail.remix ORDER BY antal DESC, tblDetail.artist, tblDetail.detail_id LIMIT 100"));
}

// The tracks with a play in the period by their own play counters, the highest first.
std::vector<TChartTrackRow> TrackCounterRows(TAdoConnection &ACon, const TMIBPeriod &APeriod)
{
  // EXISTS lists a track once, however many plays it has in the period, and the period only
  // decides whether it appears. A track played once in the period with a counter of 250 stands
  // above one played 40 times with a counter of 90.
  return TrackRows(ACon, APeriod,
                   QStringLiteral("SELECT tblDetail.detail_id, tblDetail.artist, tblDetail.title, tblDetail.subtitle, "
                                  "tblDetail.remix, tblDetail.PlayCounter FROM tblDetail WHERE EXISTS (SELECT 1 FROM "
                                  "tblHistory WHERE tblHistory.detail_id = tblDetail.detail_id AND %1) ORDER BY "
                                  "tblDetail.PlayCounter DESC, tblDetail.artist, tblDetail.detail_id LIMIT 100"));
}

// Each track's lines with its <artists> block, read for all of them at once; the first artists of the tracks
// go into APictures in row order.
void AddTrackLines(TAdoConnection &ACon, const std::vector<TChartTrackRow> &ARows,
                   const std::function<QString(const TChartTrackRow &)> &AOpen, QStringList &ADoc, TMIBNameList *APictures)
{
  // AOpen writes the opening tag and is called once for each row, in row order. The callers depend
  // on this, since their callbacks feed the ranker as they go. An id may occur more than once, as
  // in the last-played list, and each occurrence gets the same artists block.
  QList<int> ids;
  for (const TChartTrackRow &t : ARows)
    ids << t.Id;
  QHash<int, QString> first;
  const QHash<int, QString> artists = TrackArtistsFragments(ACon, ids, &first);
  for (const TChartTrackRow &t : ARows) {
    ADoc << AOpen(t) << artists.value(t.Id) << QStringLiteral("</track>");
    if (APictures && first.contains(t.Id))
      APictures->Add(first.value(t.Id));
  }
}

// Leaves the element open: the caller adds the artists and the closing tag. The row's count must
// have been added to the ranker before, as rank and width are read from it here.
QString ArtistTrackLine(const TChartArtistRow &ARow, const TChartRanker &ARank)
{
  return QStringLiteral("<track playcounter=\"%1\" artist=\"%2\" rank=\"%3\" width=\"%4\">")
      .arg(QString::number(ARow.Count), ChartXml(ARow.Artist), QString::number(ARank.Rank()), QString::number(ARank.Width()));
}

void AddAlbumLines(const std::vector<TChartAlbumRow> &ARows, QStringList &ADoc)
{
  TChartRanker rank;
  for (const TChartAlbumRow &a : ARows) {
    // Add has to come before Rank and Width are read, so that they belong to this album.
    rank.Add(a.Count);
    ADoc << QStringLiteral("<track playcounter=\"%1\" album=\"%2\" album-id=\"%3\" rank=\"%4\" width=\"%5\"/>")
                .arg(QString::number(a.Count), ChartXml(a.Name), QString::number(a.Id), QString::number(rank.Rank()),
                     QString::number(rank.Width()));
  }
}

// Takes the ids from the top of the chart; with fewer rows than ACount it returns as many as there
// are.
QList<int> FirstAlbumIDs(const std::vector<TChartAlbumRow> &ARows, int ACount)
{
  QList<int> ids;
  for (const TChartAlbumRow &a : ARows)
    if (ids.size() < ACount)
      ids << a.Id;
  return ids;
}

// All six values go in with one arg() call, so a title containing "%3" is not taken for a
// placeholder. The tag stays open for the artists block.
QString ChartTrackLine(const TChartTrackRow &ARow, const TChartRanker &ARank)
{
  return QStringLiteral("<track playcounter=\"%1\" artist=\"%2\" title=\"%3\" id=\"%4\" rank=\"%5\" width=\"%6\">")
      .arg(QString::number(ARow.Count), ChartXml(ARow.Artist), ChartXml(ARow.Title), QString::number(ARow.Id),
           QString::number(ARank.Rank()), QString::number(ARank.Width()));
}

} // namespace

// The join sets line ends only between the entries, so the last one is added here.
QString MIBJoinPage(const QStringList &ADoc)
{
  return ADoc.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
}

void TChartRenderBase::SetTempPath(const QString &APath)
{
  // An empty path stays empty, as a slash added to it would point to the root folder. Otherwise
  // "/tmp/x" becomes "/tmp/x/", and file names can be appended directly.
  FTempPath = APath;
  if (!FTempPath.isEmpty() && !FTempPath.endsWith(QLatin1Char('/')))
    FTempPath += QLatin1Char('/');
}

QString TChartRenderBase::Declaration() const
{
  return QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(ChartXml(CharSet()));
}

// ---- calendar charts ----

void TWeekChartByArtist::AddTracks(QStringList &ADoc, int AWeekDate, const QString &ATitle, bool AWeeklyData)
{
  // A title passed by the caller wins over the alternative week title, and that one over the usual
  // calendar title.
  const QDate date = MIBDateOfDay(AWeekDate);
  const TMIBPeriod period = MIBCalendarPeriod(date, ChartType());
  QString title = FAltTitle ? MIBAltWeekTitle(date) : MIBCalendarChartTitle(ChartType(), 0, date);
  if (!ATitle.isEmpty())
    title = ATitle;
  const std::vector<TChartArtistRow> rows = ArtistRows(Connection(), period, FNumberOfItems);
  ADoc << QStringLiteral("<tracks title=\"%1\" count=\"%2\">").arg(ChartXml(title)).arg(rows.size());
  TChartRanker rank;
  for (const TChartArtistRow &a : rows) {
    rank.Add(a.Count);
    ADoc << ArtistTrackLine(a, rank);
    // The export writes the artists block straight into ADoc, so it must run between the opening
    // and the closing tag. The name it returns is noted for AddImages, unless it is empty.
    const QString first = TTavrinDataModule::ExportMultipleArtistsToXMLByArtistName(a.Artist, &Connection(), ADoc);
    ADoc << QStringLiteral("</track>");
    if (!first.isEmpty())
      FPictures.Add(first);
  }
  ADoc << QStringLiteral("</tracks>");
  if (AWeeklyData)
    ADoc << WeekPlayDataLine(WeekPlayData(Connection(), period, false));
}

void TWeekChartByArtist::AddImages(QStringList &ADoc, int)
{
  // The pictures come from the names noted by AddTracks; the day is not looked at. Called before
  // AddTracks, this has no names to work with.
  ADoc << QStringLiteral("<images>");
  AddArtistImages(Connection(), FPictures.Names(), TempPath(), ADoc, -1, FExcludeEmptyImages);
  ADoc << QStringLiteral("</images>");
}

QString TWeekChartByArtist::GetChartXMLData(int AWeekDate, const QString &ATempPath, const QString &ACharSet,
                                            TChartType AChartType, const QString &ATitle, TAdoConnection *AConnection)
{
  TWeekChartByArtist page(ACharSet, AConnection);
  page.SetTempPath(ATempPath);
  // The chart type must be set before AddTracks, which derives both the period and the title from
  // it.
  page.SetChartType(AChartType);
  QStringList doc{page.Declaration(), QStringLiteral("<chart>")};
  page.AddTracks(doc, AWeekDate, ATitle, true);
  page.AddImages(doc, AWeekDate);
  doc << QStringLiteral("</chart>");
  return MIBJoinPage(doc);
}

void TWeekChartByTrack::AddTracks(QStringList &ADoc, int ADateInterval, const QString &ATitle, bool AIsLastPlayed,
                                  int APageID, int APageSize)
{
  // Works in two ways. The last-played list runs over the whole history, newest first, and lets
  // the query do the paging. The chart covers the calendar period and cuts its page from the rows
  // in memory. Without a page number and size of at least 1 the chart keeps all its rows.
  const QDate date = MIBDateOfDay(ADateInterval);
  const TMIBPeriod period = MIBCalendarPeriod(date, ChartType());
  const bool paged = APageID >= 1 && APageSize >= 1;
  std::vector<TChartTrackRow> rows;
  int pages = 1;
  qint64 total = 0;
  if (AIsLastPlayed) {
    // PlayedDate is part of the grouping, so a track played at two different times appears twice.
    ReadPagedRows(Connection(),
                  QStringLiteral("SELECT tblDetail.detail_id, tblDetail.artist, tblDetail.title, tblDetail.subtitle, "
                                 "tblDetail.remix, tblHistory.PlayedDate FROM tblDetail INNER JOIN tblHistory ON "
                                 "tblDetail.detail_id = tblHistory.detail_id GROUP BY tblDetail.detail_id, "
                                 "tblDetail.artist, tblDetail.title, tblDetail.subtitle, tblDetail.remix, "
                                 "tblHistory.PlayedDate ORDER BY tblHistory.PlayedDate DESC, tblDetail.artist, "
                                 "tblDetail.detail_id"),
                  {}, APageID, APageSize, pages, total, [&](const TAdoRow &ARow) {
                    // For a page past the last the rows are refused, and the list stays empty as
                    // it does in the chart branch. The check relies on the page count being filled
                    // in before the first row arrives.
                    if (paged && APageID > pages)
                      return false;
                    rows.push_back(ChartTrackRow(ARow));
                    return true;
                  });
  } else {
    // At most 100 rows: the page is cut from them.
    rows = TrackPeriodRows(Connection(), period);
    // The total is taken before the page is cut, so the paging line counts all rows of the chart.
    total = qint64(rows.size());
    if (paged && !rows.empty()) {
      // Rounds up: 45 rows at 20 a page give (45 + 19) / 20 = 3 pages, and page 3 starts at index
      // 40 and holds five rows. A start beyond the end leaves the page empty.
      pages = int((rows.size() + size_t(APageSize) - 1) / size_t(APageSize));
      const size_t from = size_t(APageID - 1) * size_t(APageSize);
      std::vector<TChartTrackRow> page;
      for (size_t i = from; i < rows.size() && i < from + size_t(APageSize); ++i)
        page.push_back(rows[i]);
      rows = std::move(page);
    }
  }
  // The last-played list belongs to no calendar period, so it has a title only if the caller
  // passes one.
  QString title = AIsLastPlayed ? QString() : MIBCalendarChartTitle(ChartType(), 2, date);
  if (!ATitle.isEmpty())
    title = ATitle;
  // The page number shown is held to the last page. The final two characters are cut off because
  // MIBJoinPage sets its own line end after each entry.
  ADoc << TPagingClass::GetPagingXML(paged ? std::min(APageID, pages) : APageID, pages, int(total), 2, QString(),
                                     QString(), 0)
              .chopped(2);
  ADoc << QStringLiteral("<tracks title=\"%1\">").arg(ChartXml(title));
  // Read once, so that the time differences of all tracks on the page refer to the same moment.
  const QDateTime now = Now();
  TChartRanker rank;
  AddTrackLines(
      Connection(), rows,
      [&](const TChartTrackRow &t) {
        // Last-played lines carry the time since the play and the exact date in place of rank and
        // width, and the ranker is left alone.
        if (AIsLastPlayed)
          return QStringLiteral("<track playcounter=\"0\" artist=\"%1\" title=\"%2\" id=\"%3\" datetime=\"%4\" "
                                "datetimeexact=\"%5\">")
              .arg(ChartXml(t.Artist), ChartXml(t.Title), QString::number(t.Id),
                   ChartXml(TExternalDataExtractor::GetBetweenString(t.Played, now)),
                   ChartXml(playhistory::PlayedDateText(t.Played)));
        rank.Add(t.Count);
        return ChartTrackLine(t, rank);
      },
      ADoc, &FPictures);
  ADoc << QStringLiteral("</tracks>");
  // These totals describe a calendar period, which the last-played list does not have.
  if (!AIsLastPlayed)
    ADoc << WeekPlayDataLine(WeekPlayData(Connection(), period, false));
}

void TWeekChartByTrack::AddImages(QStringList &ADoc, int, bool)
{
  ADoc << QStringLiteral("<images>");
  AddArtistImages(Connection(), FPictures.Names(), TempPath(), ADoc);
  ADoc << QStringLiteral("</images>");
}

QString TWeekChartByTrack::GetChartXMLData(int ADateInterval, const QString &ATempPath, const QString &ACharSet,
                                           TChartType AChartType, const QString &ATitle, bool AIsLastPlayed,
                                           int APageID, int APageSize, TAdoConnection *AConnection,
                                           const QDateTime &ANow)
{
  TWeekChartByTrack page(ACharSet, AConnection);
  page.SetTempPath(ATempPath);
  page.SetChartType(AChartType);
  // The time has to be set before AddTracks, which measures the age of the plays against it.
  page.SetNow(ANow);
  QStringList doc{page.Declaration(), QStringLiteral("<chart>")};
  page.AddTracks(doc, ADateInterval, ATitle, AIsLastPlayed, APageID, APageSize);
  page.AddImages(doc, ADateInterval, AIsLastPlayed);
  doc << QStringLiteral("</chart>");
  return MIBJoinPage(doc);
}

void TWeekChartByAlbum::AddTracks(QStringList &ADoc, int ADateInterval)
{
  const QDate date = MIBDateOfDay(ADateInterval);
  const TMIBPeriod period = MIBCalendarPeriod(date, ChartType());
  ADoc << QStringLiteral("<tracks title=\"%1\">").arg(ChartXml(MIBCalendarChartTitle(ChartType(), 1, date)));
  AddAlbumLines(AlbumRows(Connection(), period, 100), ADoc);
  ADoc << QStringLiteral("</tracks>");
  ADoc << WeekPlayDataLine(WeekPlayData(Connection(), period, false));
}

void TWeekChartByAlbum::AddImages(QStringList &ADoc, int ADateInterval)
{
  ADoc << QStringLiteral("<images>");
  // This class keeps nothing from AddTracks and asks the database again for the top 30. The order
  // is the same as in the list, so the pictures belong to its first albums.
  const TMIBPeriod period = MIBCalendarPeriod(MIBDateOfDay(ADateInterval), ChartType());
  AddAlbumImages(Connection(), FirstAlbumIDs(AlbumRows(Connection(), period, 30), 30), TempPath(), ADoc);
  ADoc << QStringLiteral("</images>");
}

QString TWeekChartByAlbum::GetChartXMLData(int ADateInterval, const QString &ATempPath, const QString &ACharSet,
                                           TChartType AChartType, TAdoConnection *AConnection)
{
  TWeekChartByAlbum page(ACharSet, AConnection);
  page.SetTempPath(ATempPath);
  page.SetChartType(AChartType);
  QStringList doc{page.Declaration(), QStringLiteral("<chart>")};
  page.AddTracks(doc, ADateInterval);
  page.AddImages(doc, ADateInterval);
  doc << QStringLiteral("</chart>");
  return MIBJoinPage(doc);
}

// ---- rolling charts ----

namespace {

// TPage needs no common interface beyond the members called here: the constructor with character
// set and connection, the two setters, AddTracks and AddImages. One object serves both steps, so
// AddImages can use what AddTracks has found instead of querying again.
template <class TPage>
QString RollingChart(int ADateInterval, const QString &ATempPath, const QString &ACharSet, TAdoConnection *AConnection,
                     const QDateTime &ANow)
{
  TPage page(ACharSet, AConnection);
  page.SetTempPath(ATempPath);
  page.SetNow(ANow);
  QStringList doc{page.Declaration(), QStringLiteral("<chart>")};
  page.AddTracks(doc, ADateInterval);
  page.AddImages(doc, ADateInterval);
  doc << QStringLiteral("</chart>");
  return MIBJoinPage(doc);
}

} // namespace

void TTrackChartClass::AddTracks(QStringList &ADoc, int ADateInterval)
{
  ADoc << QStringLiteral("<tracks title=\"%1\">").arg(ChartXml(MIBRollingChartTitle(ADateInterval, 2)));
  // The period ends up in the query only as a filter; the counts shown and ranked are the tracks'
  // own play counters.
  const std::vector<TChartTrackRow> rows = TrackCounterRows(Connection(), MIBRollingPeriod(Now().date(), ADateInterval));
  TChartRanker rank;
  AddTrackLines(
      Connection(), rows,
      [&](const TChartTrackRow &t) {
        rank.Add(t.Count);
        return ChartTrackLine(t, rank);
      },
      ADoc, nullptr);
  ADoc << QStringLiteral("</tracks>");
  // Pictures are wanted for the artists of the first 30 rows only, taken from the row's artist
  // text. That is why AddTrackLines gets no picture list above.
  for (size_t i = 0; i < rows.size() && i < 30; ++i)
    FPictures.Add(rows[i].Artist);
  // Set even when the chart is empty, so that AddImages does not repeat a query that found
  // nothing.
  FHaveRows = true;
}

void TTrackChartClass::AddImages(QStringList &ADoc, int ADateInterval)
{
  ADoc << QStringLiteral("<images>");
  // Reached when AddImages is called without AddTracks: the same query then supplies the same
  // first 30 artists.
  if (!FHaveRows) {
    const std::vector<TChartTrackRow> rows = TrackCounterRows(Connection(), MIBRollingPeriod(Now().date(), ADateInterval));
    for (size_t i = 0; i < rows.size() && i < 30; ++i)
      FPictures.Add(rows[i].Artist);
  }
  AddArtistImages(Connection(), FPictures.Names(), TempPath(), ADoc);
  ADoc << QStringLiteral("</images>");
}

QString TTrackChartClass::GetChartXMLData(int ADateInterval, const QString &ATempPath, const QString &ACharSet,
                                          TAdoConnection *AConnection, const QDateTime &ANow)
{
  return RollingChart<TTrackChartClass>(ADateInterval, ATempPath, ACharSet, AConnection, ANow);
}

void TAlbumChartByArtist::AddTracks(QStringList &ADoc, int ADateInterval)
{
  ADoc << QStringLiteral("<tracks title=\"%1\">").arg(ChartXml(MIBRollingChartTitle(ADateInterval, 1)));
  const std::vector<TChartAlbumRow> rows = AlbumRows(Connection(), MIBRollingPeriod(Now().date(), ADateInterval), 100);
  AddAlbumLines(rows, ADoc);
  ADoc << QStringLiteral("</tracks>");
  // The list shows up to 100 albums, but only the first 30 get a picture.
  FPictureIDs = FirstAlbumIDs(rows, 30);
  FHaveRows = true;
}

void TAlbumChartByArtist::AddImages(QStringList &ADoc, int ADateInterval)
{
  ADoc << QStringLiteral("<images>");
  // Without a preceding AddTracks a query limited to 30 is enough, as it gives the same ids as the
  // top of the longer list.
  if (!FHaveRows)
    FPictureIDs = FirstAlbumIDs(AlbumRows(Connection(), MIBRollingPeriod(Now().date(), ADateInterval), 30), 30);
  AddAlbumImages(Connection(), FPictureIDs, TempPath(), ADoc);
  ADoc << QStringLiteral("</images>");
}

QString TAlbumChartByArtist::GetChartXMLData(int ADateInterval, const QString &ATempPath, const QString &ACharSet,
                                             TAdoConnection *AConnection, const QDateTime &ANow)
{
  return RollingChart<TAlbumChartByArtist>(ADateInterval, ATempPath, ACharSet, AConnection, ANow);
}

void TThreeMonthChartByArtist::AddTracks(QStringList &ADoc, int ADateInterval)
{
  ADoc << QStringLiteral("<tracks title=\"%1\">").arg(ChartXml(MIBRollingChartTitle(ADateInterval, 0)));
  TChartRanker rank;
  for (const TChartArtistRow &a : ArtistRows(Connection(), MIBRollingPeriod(Now().date(), ADateInterval), 100)) {
    rank.Add(a.Count);
    ADoc << ArtistTrackLine(a, rank);
    // The name returned by the export is not used here: the picture list takes the row's own
    // artist text, unlike TWeekChartByArtist.
    TTavrinDataModule::ExportMultipleArtistsToXMLByArtistName(a.Artist, &Connection(), ADoc);
    ADoc << QStringLiteral("</track>");
    FPictures.Add(a.Artist);
  }
  ADoc << QStringLiteral("</tracks>");
  FHaveRows = true;
}

void TThreeMonthChartByArtist::AddImages(QStringList &ADoc, int ADateInterval)
{
  ADoc << QStringLiteral("<images>");
  // Called on its own, this reads only the 30 most played artists of the period and takes their
  // names for the pictures.
  if (!FHaveRows)
    for (const TChartArtistRow &a : ArtistRows(Connection(), MIBRollingPeriod(Now().date(), ADateInterval), 30))
      FPictures.Add(a.Artist);
  AddArtistImages(Connection(), FPictures.Names(), TempPath(), ADoc);
  ADoc << QStringLiteral("</images>");
}

QString TThreeMonthChartByArtist::GetChartXMLData(int ADateInterval, const QString &ATempPath, const QString &ACharSet,
                                                  TAdoConnection *AConnection, const QDateTime &ANow)
{
  return RollingChart<TThreeMonthChartByArtist>(ADateInterval, ATempPath, ACharSet, AConnection, ANow);
}

} // namespace tavrin
