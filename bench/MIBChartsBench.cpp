// The music-information start page, statistics page and overall track chart on a file database of 100,000 tracks by 5,000 artists
// with 500,000 plays over a year, from request to written page (the page XML from the library, the Default skin's
// transform, the page file), beside a reference that runs hand-written bound queries reading the same rows (one
// IN query for the track artists, one for the pictures) and transforms a pre-built XML of the same page with
// libxslt into a file, in the same run. Goal: 1.5 times the reference for each page.
#include "database/DatabaseSchema.h"
#include "platform/ado/AdoConnection.h"
#include "services/musicinfo/pages/MIBChartGetters.h"
#include "services/musicinfo/pipeline/MIBRenderWorker.h"

#include <benchmark/benchmark.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace tavrin;

namespace {

// Tracks are numbered d = 1 to 100,000, and their album, artist, counter and other values are
// computed from d, so those are the same in every run.
constexpr int kTracks = 100'000;
constexpr int kArtists = 5'000;
// Gives 100,000 / 10 = 10,000 albums. Both the album rows and the tracks' album numbers are
// derived from it, so the two stay in step.
constexpr int kTracksPerAlbum = 10;
// Play d lies d * 63 seconds before now: the newest 63 seconds back, the oldest 31,500,000, just
// under the 31,536,000 seconds of 365 days. The modulo therefore never wraps and no two plays
// share a time. With many more plays it would wrap.
constexpr int kPlays = 500'000;

// Owns the temporary folder with the database and whatever the pages write. Dir removes the folder
// when the object goes, so the paths in Params and Settings are good only while it lives.
struct TChartLibrary
{
  QTemporaryDir Dir;
  TAdoConnectParams Params;
  TMIBRenderSettings Settings;

  TChartLibrary()
  {
    Params.Engine = TAdoEngine::Sqlite;
    Params.File = Dir.filePath(QStringLiteral("bench.db"));
    Settings.SkinFolder = QStringLiteral(TAVRIN_SOURCE_DIR "/resources/MIB/Default/");
    // The closing slash is needed, as file names are appended directly to this folder.
    Settings.TempFolder = Dir.path() + QLatin1Char('/');
    TAdoConnection con(Params);
    schema::CreateSchema(con, dtAccess, schema::kCurrentMinor);
    // Covers all the fills below up to Commit, so they are written as one unit.
    TAdoTransaction t(con);
    // Made by the engine itself: hundreds of thousands of single inserts cost minutes.
    const auto numbers = [](int AUpTo) {
      // Goes between an INSERT's column list and its SELECT, which then reads d = 1 to AUpTo from
      // n. The space at the end keeps the two parts of the SQL apart.
      return QStringLiteral("WITH RECURSIVE n(d) AS (SELECT 1 UNION ALL SELECT d + 1 FROM n WHERE d < %1) ").arg(AUpTo);
    };
    // Whole-number division groups the tracks by ten: tracks 1 to 10 give album 1, track 11 gives
    // album 2 and track 100,000 gives album 10,000.
    const QString album = QStringLiteral("((d - 1) / %1 + 1)").arg(kTracksPerAlbum);
    // The ids are given explicitly because the volume, the artists and the tracks below refer to
    // them as a literal 1.
    con.Execute(QStringLiteral("INSERT INTO tblLibraries (Library_ID, LibraryName, LibraryType, IconIndex) VALUES (1, 'M', 0, 0)"));
    con.Execute(QStringLiteral("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName, IconIndex) VALUES (1, 1, 'V', 0)"));
    con.Execute(QStringLiteral("INSERT INTO tblCountries (Country_ID, CountryName) VALUES (1, 'Sweden')"));
    // Every third artist has a picture.
    con.Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName, ArtistSortOrder, Country_ID, ArtistPicture) ") +
                numbers(kArtists) +
                QStringLiteral("SELECT d, 'Artist ' || d, 'Artist ' || d, 1, CASE WHEN d % 3 = 0 THEN zeroblob(20000) END "
                               "FROM n"));
    // Album d belongs to artist 1 + d % 5,000, so albums 1 and 5,001 are both by Artist 2. Every
    // second album has a picture, and every ninth is marked downloaded, which the query for recent
    // albums leaves out.
    con.Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, TotalItems, TotalLength, downloaded, "
                               "AlbumPicture) ") +
                numbers(kTracks / kTracksPerAlbum) +
                QStringLiteral("SELECT d, 'Album ' || d, 'Artist ' || (1 + d % %1), %2, 2400, d % 9 = 0, CASE WHEN d % 2 = 0 "
                               "THEN zeroblob(30000) END FROM n")
                    .arg(kArtists)
                    .arg(kTracksPerAlbum));
    // The artist comes from the album number by the same formula as in tblAlbums, so a track's
    // artist is its album's: track 11 is on album 2 by Artist 3. The play counters are all
    // different, because 7919 and 100003 have no common factor and d stays below 100003; track 1
    // has 7,919 and track 13 has 2,944. Charts sorted by counter thus have no ties. These counters
    // are independent of the rows in tblHistory.
    con.Execute(QStringLiteral("INSERT INTO tblDetail (detail_id, volume_id, path, filename, album_id, artist, title, genre, "
                               "PlayCounter, rating, AddedDate, TotalArtists, relyear, publisher, songlength) ") +
                numbers(kTracks) + QStringLiteral("SELECT d, 1, '/music', d || '.mp3', ") + album +
                QStringLiteral(", 'Artist ' || (1 + %1 % %2), 'Song ' || d, 'Genre ' || (d % 40), (d * 7919) % 100003, "
                               "(d % 11) * 25, '2025-06-01 10:00:00', 1, 1950 + d % 70, 'Label ' || (d % 300), 120 + d % 300 FROM n")
                    .arg(album)
                    .arg(kArtists));
    // Joins by name, so the artists and tracks must both be in already. Names are unique in
    // tblArtists and each track's artist exists there, which gives exactly one link per track.
    con.Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Detail_ID, artist, Artist_ID, OrderNumber) SELECT "
                               "tblDetail.Detail_ID, tblDetail.artist, tblArtists.Artist_ID, 0 FROM tblDetail INNER JOIN "
                               "tblArtists ON tblArtists.ArtistName = tblDetail.artist"));
    // Plays spread over the year up to now, most of them on a fifth of the tracks.
    con.Execute(QStringLiteral("INSERT INTO tblHistory (Detail_ID, PlayedDate) ") + numbers(kPlays) +
                QStringLiteral("SELECT CASE WHEN d % 5 = 0 THEN 1 + (d * 13) % %1 ELSE 1 + (d * 17) % %2 END, "
                               "datetime('now', 'localtime', '-' || ((d * 63) % 31536000) || ' seconds') FROM n")
                    .arg(kTracks)
                    .arg(kTracks / 5));
    t.Commit();
  }
};

// Built at the first call and kept until the program ends. Both benchmarks call it before their
// timed loop, so the building is not measured, and repeated runs share the one database.
TChartLibrary &Library()
{
  static TChartLibrary library;
  return library;
}

// Deletes only files whose names begin with mib_, since the database and the reference's page lie
// in the same folder and must stay.
void RemovePages()
{
  for (const QString &f : QDir(Library().Settings.TempFolder).entryList({QStringLiteral("mib_*")}, QDir::Files))
    QFile::remove(Library().Settings.TempFolder + f);
}

// Measures the program's own way to a page, the opening of the connection included, for the page
// type given at registration.
void BM_MIBPage(benchmark::State &state, TMIBPageType AType)
{
  TChartLibrary &lib = Library();
  for (auto _ : state) {
    TAdoConnection con(lib.Params);  // each render opens its own
    const TMIBRenderResult r = RenderMIBPage(con, {AType, QString(), -1}, lib.Settings);
    // An empty document is taken as a failed render. The loop must be left after SkipWithError, as
    // the call itself does not end it.
    if (r.Doc.isEmpty()) {
      state.SkipWithError(r.ErrorMessage.toUtf8().constData());
      break;
    }
    // Clearing up is kept out of the time, and the next round starts without the files of this
    // one.
    state.PauseTiming();
    RemovePages();
    state.ResumeTiming();
  }
}

// The rows of the page by bound queries written by hand (the same reads, one IN query for the artists of the
// listed tracks and one for the pictures), the pictures written, and the pre-built page XML through libxslt.
void BM_Reference(benchmark::State &state, TMIBPageType AType)
{
  // The XML, the paths and the helpers are prepared once before the loop. Each round then opens a
  // connection, runs the queries of one page type, transforms the XML and saves the result.
  TChartLibrary &lib = Library();
  QByteArray xml;
  {
    // The block closes this connection before timing starts. The XML is kept in memory, so files
    // written to the temporary folder while making it can be deleted straight away.
    TAdoConnection con(lib.Params);
    xml = GetChartPageData(con, AType, -1, lib.Settings.TempFolder, QStringLiteral("UTF-8")).toUtf8();
    RemovePages();
  }
  // Kept in named byte arrays because libxslt receives bare pointers into them in every round.
  const QByteArray xsl = QFile::encodeName(lib.Settings.SkinFolder + MIBPageTemplate(AType));
  // The name doesn't begin with mib_, so RemovePages leaves the file and each round writes over
  // it.
  const QByteArray out = QFile::encodeName(lib.Settings.TempFolder + QStringLiteral("bench_reference.html"));
  // Reads the whole result but keeps just the column AColumn, in row order, as keys for a
  // following IN query. Where the caller drops the list, the call serves only to read the rows.
  const auto ids = [](TAdoConnection &ACon, const QString &ASQL, const QVariantList &AValues, int AColumn) {
    QVariantList keys;
    ACon.ReadRows(ASQL, AValues, [&](const TAdoRow &ARow) {
      keys << ARow.Value(AColumn);
      return true;
    });
    return keys;
  };
  // One placeholder per key: 3 gives "?,?,?". For 0 it gives an empty text, and SQLite accepts the
  // resulting "IN ()" as matching nothing.
  const auto marks = [](qsizetype ACount) {
    QStringList m;
    for (qsizetype i = 0; i < ACount; ++i)
      m << QStringLiteral("?");
    return m.join(QLatin1Char(','));
  };
  // ASQL needs a %1 for the placeholders and the picture as its first column. Without keys no
  // query is run. The numbering begins at 1 in each call, so a later call in the same round writes
  // over mib_ref_1.jpg.
  const auto pictures = [&](TAdoConnection &ACon, const QString &ASQL, const QVariantList &AKeys) {
    int n = 0;
    if (!AKeys.isEmpty())
      ACon.ReadRows(ASQL.arg(marks(AKeys.size())), AKeys, [&](const TAdoRow &ARow) {
        // Two artists in three and every second album have no picture, so nulls are common here
        // and get no file.
        if (!ARow.IsNull(0)) {
          QFile f(lib.Settings.TempFolder + QStringLiteral("mib_ref_%1.jpg").arg(++n));
          if (f.open(QIODevice::WriteOnly))
            f.write(ARow.Value(0).toByteArray());
        }
        return true;
      });
  };
  // The five albums added last, their dates added and their pictures.
  const auto recentAlbums = [&](TAdoConnection &ACon) {
    // Highest id stands for added last, as all tracks carry the same AddedDate. Here that gives
    // albums 10000, 9998, 9997, 9996 and 9995: 9999 is divisible by 9 and so marked downloaded. Of
    // the five, the three even ones have pictures.
    const QVariantList added = ids(ACon, QStringLiteral("SELECT Album_ID, AlbumPicture FROM tblAlbums WHERE downloaded = 0 "
                                                        "ORDER BY Album_ID DESC LIMIT 5"),
                                   {}, 0);
    ids(ACon, QStringLiteral("SELECT Album_ID, Max(AddedDate) FROM tblDetail WHERE Album_ID IN (%1) GROUP BY Album_ID")
                  .arg(marks(added.size())),
        added, 0);
    pictures(ACon, QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE Album_ID IN (%1)"), added);
  };
  for (auto _ : state) {
    // Opened inside the timed part, as BM_MIBPage does, so that both sides bear this cost.
    TAdoConnection con(lib.Params);
    if (AType == mptStart) {
      // Keeps the Detail_ID of the ten latest plays. A track played twice among them would appear
      // twice, which does no harm in the IN list below.
      const QVariantList recent = ids(con, QStringLiteral("SELECT d.Detail_ID, d.artist, d.title, d.rating, h.PlayedDate FROM "
                                                          "tblDetail d INNER JOIN tblHistory h ON d.Detail_ID = h.Detail_ID "
                                                          "ORDER BY h.PlayedDate DESC LIMIT 10"),
                                      {}, 0);
      // Keeps column 1, the artist name, because the picture query that follows looks artists up
      // by name.
      const QVariantList names = ids(con, QStringLiteral("SELECT Detail_ID, artist FROM tblArtist_x_Detail WHERE Detail_ID IN "
                                                         "(%1) ORDER BY Detail_ID, OrderNumber").arg(marks(recent.size())),
                                     recent, 1);
      pictures(con, QStringLiteral("SELECT ArtistPicture FROM tblArtists WHERE ArtistName IN (%1) LIMIT 8"), names);
      // Monday 0:00 of this week and of the next, the end not included. On a Wednesday, day 3, the
      // offsets are 1 - 3 = -2 and 8 - 3 = 5 days.
      const QVariantList since{QDateTime(QDate::currentDate().addDays(1 - QDate::currentDate().dayOfWeek()), QTime(0, 0)),
                               QDateTime(QDate::currentDate().addDays(8 - QDate::currentDate().dayOfWeek()), QTime(0, 0))};
      const QVariantList week = ids(con, QStringLiteral("SELECT d.artist, count(h.detail_id) AS n FROM tblDetail d INNER JOIN "
                                                        "tblHistory h ON d.detail_id = h.detail_id WHERE h.PlayedDate >= ? "
                                                        "AND h.PlayedDate < ? GROUP BY d.artist ORDER BY n DESC LIMIT 10"),
                                    since, 0);
      // One small query for each of the week's artists, at most ten; the IN list is used only for
      // their pictures.
      for (const QVariant &artist : week)
        ids(con, QStringLiteral("SELECT Artist_ID, artist FROM tblArtist_x_Detail WHERE artist = ? LIMIT 20"), {artist}, 0);
      ids(con, QStringLiteral("SELECT COUNT(DISTINCT d.artist), COUNT(DISTINCT d.detail_id), COUNT(*) FROM tblDetail d INNER "
                              "JOIN tblHistory h ON d.detail_id = h.detail_id WHERE h.PlayedDate >= ? AND h.PlayedDate < ?"),
          since, 0);
      pictures(con, QStringLiteral("SELECT ArtistPicture FROM tblArtists WHERE ArtistName IN (%1)"), week);
      ids(con, QStringLiteral("SELECT Count(Detail_ID), artist FROM tblArtist_x_Detail GROUP BY artist ORDER BY 1 DESC LIMIT 40"),
          {}, 0);
      ids(con, QStringLiteral("SELECT Count(Detail_ID), genre FROM tblDetail GROUP BY genre ORDER BY 1 DESC LIMIT 40"), {}, 0);
      recentAlbums(con);
      // The hundred albums with the lowest sum of play counters are read, but only the first ten
      // ids go on to the picture query. mid also copes with a shorter list.
      const QVariantList rare = ids(con, QStringLiteral("SELECT a.Album_ID, Sum(d.PlayCounter) AS s FROM tblAlbums a INNER "
                                                        "JOIN tblDetail d ON a.Album_ID = d.Album_ID WHERE a.TotalItems > 3 "
                                                        "GROUP BY a.Album_ID ORDER BY s LIMIT 100"),
                                    {}, 0);
      pictures(con, QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE Album_ID IN (%1) LIMIT 8"), rare.mid(0, 10));
    } else if (AType == mptStatistics) {
      ids(con, QStringLiteral("SELECT COUNT(*) FROM tblHistory"), {}, 0);
      // The five most played tracks, read forwards until five different tracks are met.
      QVariantList five;
      // The join gives one row per artist of a track. Sorting by Detail_ID after the counter keeps
      // a track's rows together, even if two tracks have equal counters.
      con.ReadRows(QStringLiteral("SELECT d.PlayCounter, d.Detail_ID, d.artist, d.title, d.rating, d.path, d.filename, "
                                  "x.Artist_ID, d.Remix FROM tblDetail d INNER JOIN tblArtist_x_Detail x ON d.Detail_ID = "
                                  "x.Detail_ID WHERE d.parent_detail_id IS NULL ORDER BY d.PlayCounter DESC, d.Detail_ID, "
                                  "x.OrderNumber"),
                   {}, [&](const TAdoRow &ARow) {
                     // Since a track's rows are adjacent, comparing with the last id kept is
                     // enough to take each track once.
                     if (five.isEmpty() || five.last() != ARow.Value(1))
                       five << ARow.Value(1);
                     // Returning false stops the reading. That happens at the sixth different
                     // track, when all artist rows of the fifth have gone by, so the sorted join
                     // is not read to its end.
                     return five.size() < 6;
                   });
      // Drops the sixth id, which only served to end the reading.
      five = five.mid(0, 5);
      ids(con, QStringLiteral("SELECT Detail_ID, Artist_ID, artist FROM tblArtist_x_Detail WHERE Detail_ID IN (%1)")
                   .arg(marks(five.size())),
          five, 0);
      // The totals and top-five lists of the page, one query each; their values are not used,
      // since the page's XML was made beforehand.
      for (const char *total :
           {"SELECT SUM(TotalItems) FROM tblAlbums WHERE TotalItems > 0",
            "SELECT COUNT(Artist_ID) FROM tblArtists WHERE TotalItems > 0",
            "SELECT COUNT(*) FROM (SELECT a.Album_ID FROM tblAlbums a INNER JOIN tblDetail d ON a.Album_ID = d.Album_ID GROUP "
            "BY a.Album_ID) AS t",
            "SELECT COUNT(*) FROM (SELECT DISTINCT genre FROM tblDetail WHERE genre <> '') AS t",
            "SELECT COUNT(*) FROM (SELECT DISTINCT publisher FROM tblDetail WHERE publisher <> '') AS t",
            "SELECT SUM(songlength) FROM tblDetail",
            "SELECT COUNT(*) AS n, publisher FROM (SELECT publisher, Album_ID FROM tblDetail WHERE publisher <> '' AND "
            "publisher <> 'N/A' GROUP BY publisher, Album_ID) AS t GROUP BY publisher ORDER BY n DESC LIMIT 5",
            "SELECT COUNT(genre) AS n, genre FROM tblDetail WHERE genre <> '' GROUP BY genre ORDER BY n DESC LIMIT 5",
            "SELECT COUNT(relyear) AS n, relyear FROM tblDetail WHERE relyear > 0 GROUP BY relyear ORDER BY n DESC LIMIT 5",
            "SELECT COUNT(Artist_ID) AS n, artist FROM tblArtist_x_Detail WHERE artist <> '' AND artist <> 'Various Artists' "
            "GROUP BY artist ORDER BY n DESC LIMIT 5",
            "SELECT d.genre, Avg(d.rating), Sum(d.PlayCounter), Count(d.rating) FROM tblDetail d GROUP BY d.genre HAVING "
            "Count(d.rating) >= 5 AND d.genre <> '' ORDER BY Count(d.rating) * Avg(d.rating) * Sum(d.PlayCounter) DESC "
            "LIMIT 5",
            "SELECT x.artist, x.artist_id, Avg(d.rating), Sum(d.PlayCounter), Count(d.rating) FROM tblDetail d INNER JOIN "
            "tblArtist_x_Detail x ON d.Detail_ID = x.Detail_ID GROUP BY x.artist, x.artist_id HAVING Count(d.rating) >= 5 "
            "ORDER BY Count(d.rating) * Avg(d.rating) * Sum(d.PlayCounter) DESC LIMIT 5",
            "SELECT COUNT(a.Artist_ID) AS n, c.CountryName FROM tblCountries c INNER JOIN tblArtists a ON c.Country_ID = "
            "a.Country_ID INNER JOIN tblArtist_x_Detail x ON a.Artist_ID = x.Artist_ID WHERE c.CountryName <> '' GROUP BY "
            "c.CountryName ORDER BY n DESC LIMIT 5",
            "SELECT SUM(PlayCounter) AS n, artist FROM tblDetail WHERE artist <> '' AND PlayCounter > 0 AND PlayCounter < "
            "1000000 GROUP BY artist ORDER BY n DESC LIMIT 5",
            "SELECT COUNT(*) FROM tblHistory"})
        ids(con, QLatin1String(total), {}, 0);
      // dayOfWeek counts Monday as 1, so on a Sunday, day 7, this goes back six days.
      const QDate today = QDate::currentDate(), monday = today.addDays(1 - today.dayOfWeek());
      // Starts of day, week, month and year, each counted up to now. Month and year are taken from
      // the week's Monday: if 1 January is a Wednesday, that Monday is 30 December, and the counts
      // run from 1 December and from 1 January of the old year.
      for (const QDate &from : {today, monday, QDate(monday.year(), monday.month(), 1), QDate(monday.year(), 1, 1)})
        ids(con, QStringLiteral("SELECT COUNT(Detail_ID) FROM tblHistory WHERE PlayedDate >= ?"), {QDateTime(from, QTime(0, 0))},
            0);
      recentAlbums(con);
    } else {
      // Any page type other than the two above ends up here, so a further page needs a branch of
      // its own to be compared fairly. EXISTS takes a track once however many plays it has, where
      // a join would repeat it.
      const QVariantList top = ids(con, QStringLiteral("SELECT d.detail_id, d.artist, d.title, d.PlayCounter FROM tblDetail d "
                                                       "WHERE EXISTS (SELECT 1 FROM tblHistory h WHERE h.detail_id = "
                                                       "d.detail_id) ORDER BY d.PlayCounter DESC LIMIT 100"),
                                   {}, 0);
      ids(con, QStringLiteral("SELECT Detail_ID, Artist_ID, artist FROM tblArtist_x_Detail WHERE Detail_ID IN (%1)")
                   .arg(marks(top.size())),
          top, 0);
      // The number of placeholders and of bound values must agree, so both are limited to the
      // first 30 tracks, or fewer if the chart is shorter.
      const QVariantList artists = ids(con, QStringLiteral("SELECT artist FROM tblDetail WHERE detail_id IN (%1)")
                                                .arg(marks(std::min<qsizetype>(30, top.size()))),
                                       top.mid(0, 30), 0);
      pictures(con, QStringLiteral("SELECT ArtistPicture FROM tblArtists WHERE ArtistName IN (%1)"), artists);
    }
    // Template and XML are parsed afresh in each round and within the time. XML_PARSE_NONET keeps
    // the parser from fetching anything over the network.
    xsltStylesheetPtr style = xsltParseStylesheetFile(reinterpret_cast<const xmlChar *>(xsl.constData()));
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
    if (!style || !doc) {
      state.SkipWithError("template or XML missing");
      break;
    }
    // libxslt wants name and value pairs ended by a null pointer. Values are XPath expressions, so
    // the inner quotes are needed to make this one a string.
    const char *params[] = {"template_path", "'tavrin-page:///skin/'", nullptr};
    xmlDocPtr res = xsltApplyStylesheet(style, doc, params);
    // The stylesheet is passed again because it holds the output settings, such as method and
    // encoding; 0 means no compression.
    xsltSaveResultToFilename(out.constData(), res, style, 0);
    xmlFreeDoc(res);
    xmlFreeDoc(doc);
    // Also frees the template's own document, so that one needs no xmlFreeDoc.
    xsltFreeStylesheet(style);
    state.PauseTiming();
    RemovePages();
    state.ResumeTiming();
  }
}

// Each page is registered as a neighbouring pair under the same name, start for instance, so that
// the two times to be compared stand together in the output.
BENCHMARK_CAPTURE(BM_MIBPage, start, mptStart)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Reference, start, mptStart)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MIBPage, statistics, mptStatistics)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Reference, statistics, mptStatistics)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MIBPage, overall_track_chart, mtpOverallChartByTrack)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Reference, overall_track_chart, mtpOverallChartByTrack)->Unit(benchmark::kMillisecond);

} // namespace
