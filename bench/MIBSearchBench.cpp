// The music-information search and genre pages on a file database of 100,000 tracks, 8,000 artists and 9,000
// albums with distinct names, from request to page XML, beside references in the same run:
// - an "All" search for a three-letter text (pages of 20) beside the six bound LIKE queries written by hand (a
//   count and one page of each section, one IN query for the listed tracks' artists) writing the same elements:
//   goal 1.3 times;
// - the genre page of the largest genre (a quarter of the tracks) beside its queries written by hand: goal 1.5
//   times.
// Each run opens its connection, as a render does; nothing is read before the timed part.
#include "database/DatabaseSchema.h"
#include "foundation/QWJXMLHelper.h"
#include "platform/ado/AdoConnection.h"
#include "services/musicinfo/pages/GenreRenderClass.h"
#include "services/musicinfo/pages/SearchRenderClass.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

using namespace tavrin;

namespace {

constexpr int kTracks = 100'000;
constexpr int kArtists = 8'000;
constexpr int kAlbums = 9'000;
// The three letters are hex digits, so they can turn up in the hashed names the library is filled
// with. The % on both sides makes LIKE match anywhere in a value, which also rules out an index
// range search in SQLite.
const QString kPattern = QStringLiteral("%a3f%");
// Must stay equal to the 'Rock' literals in the inserts below: the row in tblGenres and the CASE
// that gives every fourth track its genre.
const QString kGenre = QStringLiteral("Rock");

struct TBenchLibrary
{
  // Owns the folder that holds the database file and is removed with everything in it on
  // destruction. Declared first, so it outlives the other members.
  QTemporaryDir Dir;
  TAdoConnectParams Params;
  // The same folder with a trailing slash, passed to both render classes.
  QString Temp;

  // The order of the inserts matters near the end: the artist links are joined from tblArtists and
  // tblDetail, and the history is selected from tblDetail, so those tables must be full by then.
  TBenchLibrary()
  {
    Params.Engine = TAdoEngine::Sqlite;
    Params.File = Dir.filePath(QStringLiteral("bench.db"));
    Temp = Dir.path() + QLatin1Char('/');
    TAdoConnection con(Params);
    schema::CreateSchema(con, dtAccess, schema::kCurrentMinor);
    TAdoTransaction t(con);
    // A prefix for INSERT ... SELECT that supplies a table n with one column d counting from 1:
    // numbers(3) gives the rows 1, 2, 3. The rows are made inside SQLite, with no values bound row
    // by row.
    const auto numbers = [](int AUpTo) {
      return QStringLiteral("WITH RECURSIVE n(d) AS (SELECT 1 UNION ALL SELECT d + 1 FROM n WHERE d < %1) ").arg(AUpTo);
    };
    // Names from a multiplicative hash in hex: distinct, and a three-letter text is in a few hundred of them.
    const auto hex = [](const char *AExpr, const char *AFactor) {
      // The factors used below are odd, so multiplying modulo 2^32 never maps two values of d to
      // the same name. With factor 97, d = 1 gives 00000061 and d = 200 gives 00004bc8. The
      // expression lands directly before the multiplication sign, so a caller's sum must bring its
      // own parentheses, as "(1 + d % 500)" does.
      return QStringLiteral("printf('%08x', (%1 * %2) % 4294967296)").arg(QLatin1String(AExpr), QLatin1String(AFactor));
    };
    con.Execute(QStringLiteral("INSERT INTO tblLibraries (Library_ID, LibraryName, LibraryType, IconIndex) VALUES (1, 'M', 0, 0)"));
    con.Execute(QStringLiteral("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName, IconIndex) VALUES (1, 1, 'V', 0)"));
    con.Execute(QStringLiteral("INSERT INTO tblCountries (Country_ID, CountryName) ") + numbers(200) +
                QStringLiteral("SELECT d, 'Land ' || ") + hex("d", "97") + QStringLiteral(" FROM n"));
    // Two levels: 'Guitar' has no parent and is the category, 'Loud' is a style under it. The
    // genre reference joins a style to its parent, so both rows are needed for it to return
    // anything.
    con.Execute(QStringLiteral("INSERT INTO tblGenreStyles (genre_style_id, genre_style_name, genre_style_parent_id) VALUES "
                               "(1, 'Guitar', NULL), (2, 'Loud', 1)"));
    con.Execute(QStringLiteral("INSERT INTO tblGenres (Genre_ID, GenreName, genre_style_id, GenreDefinition) VALUES (1, "
                               "'Rock', 2, '<p>Loud <b>guitars</b>.</p>')"));
    // IDs 2 to 61, since 1 is taken by 'Rock'. Where d is divisible by 3 the genre gets style 2,
    // otherwise the CASE has no branch and yields NULL. That puts 20 genres in the same style as
    // 'Rock'.
    con.Execute(QStringLiteral("INSERT INTO tblGenres (Genre_ID, GenreName, genre_style_id) ") + numbers(60) +
                QStringLiteral("SELECT d + 1, 'Genre ' || d, CASE WHEN d % 3 = 0 THEN 2 END FROM n"));
    con.Execute(QStringLiteral("INSERT INTO tblLabels (Label_ID, LabelName, Country_ID) ") + numbers(500) +
                QStringLiteral("SELECT d, 'Label ' || ") + hex("d", "7919") + QStringLiteral(", 1 + d % 200 FROM n"));
    // The name is a pure function of the ID. Album and track inserts repeat the same hash with the
    // same factor to produce an existing artist's name without a lookup; changing the factor in
    // one place only would break the join for the links.
    con.Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName, ArtistSortOrder, Country_ID) ") +
                numbers(kArtists) + QStringLiteral("SELECT d, 'Band ' || ") + hex("d", "2654435761") +
                QStringLiteral(", 'Band ' || ") + hex("d", "2654435761") + QStringLiteral(", 1 + d % 200 FROM n"));
    // AlbumArtist is the name of artist 1 + d % 8000, which stays within 1 to 8000: album 7999
    // gets artist 8000 and album 8000 gets artist 1. The 8000 and 500 here are written out and
    // must follow kArtists and the number of labels.
    con.Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumSortOrder, AlbumArtist, AlbumLabel, "
                               "ReleaseYear, Downloaded) ") +
                numbers(kAlbums) + QStringLiteral("SELECT d, 'Record ' || ") + hex("d", "40503") +
                QStringLiteral(", 'Record ' || ") + hex("d", "40503") + QStringLiteral(", 'Band ' || ") +
                hex("(1 + d % 8000)", "2654435761") + QStringLiteral(", 'Label ' || ") + hex("(1 + d % 500)", "7919") +
                QStringLiteral(", 1960 + d % 60, 0 FROM n"));
    // Albums of 11 tracks; a quarter of the tracks "Rock".
    con.Execute(QStringLiteral("INSERT INTO tblDetail (detail_id, volume_id, path, filename, album_id, artist, title, genre, "
                               "publisher, relyear, recyear, songlength, rating) ") +
                numbers(kTracks) + QStringLiteral("SELECT d, 1, '/music', d || '.mp3', 1 + (d - 1) / 11, 'Band ' || ") +
                hex("(1 + ((d - 1) / 11) % 8000)", "2654435761") + QStringLiteral(", 'Song ' || ") +
                hex("d", "2246822519") +
                QStringLiteral(", CASE WHEN d % 4 = 0 THEN 'Rock' ELSE 'Genre ' || (1 + d % 60) END, 'Label ' || ") +
                hex("(1 + ((d - 1) / 11) % 500)", "7919") + QStringLiteral(", 1960 + d % 60, 1960 + d % 60, 200, 204 FROM n"));
    // Links by equal name. Artist names are distinct and each track's name comes from an ID
    // between 1 and 8000, so a track gets exactly one link. Track 12, for example, has 1 + (11 /
    // 11) % 8000 = 2 and is linked to artist 2.
    con.Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Detail_ID, artist, Artist_ID, OrderNumber) SELECT "
                               "tblDetail.Detail_ID, tblDetail.artist, tblArtists.Artist_ID, 0 FROM tblDetail INNER JOIN "
                               "tblArtists ON tblArtists.ArtistName = tblDetail.artist"));
    // One play for every thirteenth track, 7,692 rows. Those that are also 'Rock' have an ID
    // divisible by 52, which leaves 1,923 candidates for the genre page's most played tracks.
    con.Execute(QStringLiteral("INSERT INTO tblHistory (Detail_ID, PlayedDate) SELECT Detail_ID, '2024-01-01 12:00:00' "
                               "FROM tblDetail WHERE Detail_ID % 13 = 0"));
    t.Commit();
  }
};

// Built on the first call and shared by the four benchmarks. They call it before their timing
// loop, so filling the database is never part of a figure.
TBenchLibrary &Library()
{
  static TBenchLibrary library;
  return library;
}

// The references pass their names and titles through this so that the cost of escaping is in their
// time as well.
QString Esc(const QString &AText)
{
  return TQWJXMLHelper::PrepareXMLString(AText);
}

// A section by hand: its count, then its first page as lines of the element.
void HandSection(TAdoConnection &ACon, const QString &ASelect, const QVariantList &AValues, const char *AElement,
                 QStringList &ADoc, QList<int> *AIds = nullptr)
{
  // The whole select is wrapped as a subquery, so a grouped or DISTINCT section is counted in
  // result rows, not in the table rows behind them. The same values are bound here and again for
  // the page.
  const qint64 total = ACon.Scalar(QStringLiteral("SELECT COUNT(*) FROM (") + ASelect + QStringLiteral(")"), AValues).toLongLong();
  // An empty section writes no element and skips its second query. The genre section ends here,
  // because neither 'Rock' nor a name like 'Genre 17' contains the searched text.
  if (total == 0)
    return;
  ADoc << QStringLiteral("<page-navigation total-records=\"%1\"/>").arg(total) << QStringLiteral("<%1s>").arg(QLatin1String(AElement));
  // The limit is appended as text, so ASelect has to end in its ORDER BY and carry no limit of its
  // own. The 20 equals the page size BM_Search asks for.
  ACon.ReadRows(ASelect + QStringLiteral(" LIMIT 20"), AValues, [&](const TAdoRow &ARow) {
    QStringList attributes;
    // Attributes are named by column position: a0, a1 and so on.
    for (int i = 0; i < ARow.ColumnCount(); ++i)
      attributes << QStringLiteral("a%1=\"%2\"").arg(QString::number(i), Esc(ARow.Text(i)));
    ADoc << QStringLiteral("  <%1 %2/>").arg(QLatin1String(AElement), attributes.join(QLatin1Char(' ')));
    // Only for a section whose first column is a numeric ID; here that is the track section.
    if (AIds)
      *AIds << int(ARow.Int64(0));
    return true;
  });
  ADoc << QStringLiteral("</%1s>").arg(QLatin1String(AElement));
}

void BM_Search(benchmark::State &state)
{
  TBenchLibrary &lib = Library();
  for (auto _ : state) {
    TAdoConnection con(lib.Params);
    const QString xml = TSearchRenderClass::GetSearchXMLData(kPattern, stAll, QStringLiteral("UTF-8"), 20, 1, lib.Temp,
                                                             &con, false);
    benchmark::DoNotOptimize(xml.size());
    // Overwritten by each iteration, so the report shows the size of the last document. Beside the
    // reference's figure it tells whether the two write comparable amounts.
    state.counters["bytes"] = double(xml.size());
  }
}

void BM_SearchReference(benchmark::State &state)
{
  TBenchLibrary &lib = Library();
  const QVariantList p{kPattern};
  QStringList likes;
  QVariantList trackValues;
  // The text and the values grow together: 35 columns give 35 marks and 35 copies of the pattern,
  // bound by position. This is done once, outside the timed loop.
  for (const char *c : {"path", "filename", "artist", "title", "subtitle", "album", "remix", "genre", "tempo", "mood",
                        "preference", "situation", "artistsortorder", "titlesortorder", "albumsortorder", "comment",
                        "composer", "copyright", "encoded_by", "produced", "publisher", "software_settings",
                        "AlbumSubtitle", "lang", "org_artist", "org_title", "org_lyricist", "band_orch", "conductor",
                        "PartOfSeries", "AlbumArtist", "grouping", "catalog_id", "relyear", "recyear"}) {
    likes << QStringLiteral("d.%1 LIKE ?").arg(QLatin1String(c));
    trackValues << kPattern;
  }
  for (auto _ : state) {
    TAdoConnection con(lib.Params);
    QStringList doc{QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), QStringLiteral("<Search>")};
    // The inner join leaves out artists without a linked track, while the left join keeps those
    // without a country.
    HandSection(con, QStringLiteral("SELECT a.Artist_ID, a.ArtistName, Count(x.Detail_ID), c.CountryName FROM tblArtists a "
                                    "INNER JOIN tblArtist_x_Detail x ON x.Artist_ID = a.Artist_ID LEFT JOIN tblCountries c "
                                    "ON c.Country_ID = a.Country_ID WHERE a.ArtistName LIKE ? GROUP BY a.Artist_ID, "
                                    "a.ArtistName, c.CountryName ORDER BY a.ArtistName"),
                p, "Artist", doc);
    HandSection(con, QStringLiteral("SELECT Album_ID, AlbumName, AlbumArtist, AlbumLabel FROM tblAlbums WHERE AlbumName LIKE ? "
                                    "ORDER BY AlbumName"),
                p, "Album", doc);
    HandSection(con, QStringLiteral("SELECT genre, Count(*) FROM tblDetail WHERE genre LIKE ? GROUP BY genre ORDER BY genre"), p,
                "Genre", doc);
    HandSection(con, QStringLiteral("SELECT DISTINCT publisher FROM tblDetail WHERE publisher LIKE ? ORDER BY publisher"), p,
                "Label", doc);
    HandSection(con, QStringLiteral("SELECT CountryName FROM tblCountries WHERE CountryName LIKE ? ORDER BY CountryName"), p,
                "Country", doc);
    QList<int> ids;
    // The parentheses around the OR list are required, since AND binds tighter and would otherwise
    // apply to the last LIKE alone. The select runs twice, for the count and for the page, and the
    // page leaves at most 20 IDs in ids.
    HandSection(con, QStringLiteral("SELECT d.Detail_ID, d.artist, d.title, d.album, d.relyear, d.songlength FROM tblDetail d "
                                    "WHERE (%1) AND d.Parent_Detail_ID IS NULL ORDER BY d.title")
                         .arg(likes.join(QLatin1String(" OR "))),
                trackValues, "Track", doc, &ids);
    if (!ids.isEmpty()) {
      QVariantList values;
      QStringList marks;
      for (int id : ids) {
        values << id;
        marks << QStringLiteral("?");
      }
      // One query for the listed tracks together instead of one per track. Its elements follow the
      // track section and are not nested in the tracks.
      con.ReadRows(QStringLiteral("SELECT Detail_ID, Artist_ID, artist FROM tblArtist_x_Detail WHERE Detail_ID IN (%1)")
                       .arg(marks.join(QLatin1Char(','))),
                   values, [&](const TAdoRow &ARow) {
                     doc << QStringLiteral("<artist id=\"%1\" name=\"%2\"/>").arg(ARow.Text(1), Esc(ARow.Text(2)));
                     return true;
                   });
    }
    doc << QStringLiteral("</Search>");
    const QString xml = doc.join(QLatin1String("\r\n"));
    benchmark::DoNotOptimize(xml.size());
    state.counters["bytes"] = double(xml.size());
  }
}

void BM_Genre(benchmark::State &state)
{
  TBenchLibrary &lib = Library();
  for (auto _ : state) {
    TAdoConnection con(lib.Params);
    const QString xml = TGenreRenderClass::GetGenreXMLData(kGenre, lib.Temp, QString(), QStringLiteral("UTF-8"), &con);
    benchmark::DoNotOptimize(xml.size());
    state.counters["bytes"] = double(xml.size());
  }
}

void BM_GenreReference(benchmark::State &state)
{
  TBenchLibrary &lib = Library();
  const QVariantList g{kGenre};
  // Unlike HandSection this does no counting and adds no limit: one query, with every row it
  // returns written as an element.
  const auto lines = [](TAdoConnection &ACon, const QString &ASql, const QVariantList &AValues, QStringList &ADoc) {
    ACon.ReadRows(ASql, AValues, [&](const TAdoRow &ARow) {
      QStringList attributes;
      for (int i = 0; i < ARow.ColumnCount(); ++i)
        attributes << QStringLiteral("a%1=\"%2\"").arg(QString::number(i), Esc(ARow.Text(i)));
      ADoc << QStringLiteral("  <row %1/>").arg(attributes.join(QLatin1Char(' ')));
      return true;
    });
  };
  for (auto _ : state) {
    TAdoConnection con(lib.Params);
    QStringList doc{QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")};
    // For 'Rock' this is a single row, 'Loud' and then 'Guitar'. A genre without a style would
    // give no row.
    lines(con, QStringLiteral("SELECT s.genre_style_name, c.genre_style_name FROM tblGenres g INNER JOIN tblGenreStyles s ON "
                              "s.genre_style_id = g.genre_style_id INNER JOIN tblGenreStyles c ON c.genre_style_id = "
                              "s.genre_style_parent_id WHERE g.GenreName = ?"),
          g, doc);
    // One row with both totals, 100,000 tracks and 25,000 of the genre.
    lines(con, QStringLiteral("SELECT (SELECT Count(*) FROM tblDetail), (SELECT Count(*) FROM tblDetail WHERE genre = ?)"), g,
          doc);
    // Years are 1960 + d % 60, and the genre's IDs are multiples of 4, so the range comes out as
    // 1960 to 2016.
    lines(con, QStringLiteral("SELECT Min(relyear), Max(relyear), Min(recyear), Max(recyear) FROM tblDetail WHERE genre = ? "
                              "AND relyear > 0"),
          g, doc);
    lines(con, QStringLiteral("SELECT GenreDefinition FROM tblGenres WHERE GenreName = ?"), g, doc);
    // Each artist has at least one full run of 11 consecutive tracks and so at least two 'Rock'
    // ones. All 8,000 qualify, and the limit cuts the list to 2,000.
    lines(con, QStringLiteral("SELECT Count(*) AS n, x.artist, x.Artist_ID FROM tblDetail d INNER JOIN tblArtist_x_Detail x ON "
                              "x.Detail_ID = d.Detail_ID WHERE d.genre = ? GROUP BY x.artist, x.Artist_ID ORDER BY n DESC, "
                              "x.artist LIMIT 2000"),
          g, doc);
    // Tracks are counted per artist ID first, and only the grouped result is joined to tblArtists
    // for the name and picture.
    lines(con, QStringLiteral("SELECT a.Artist_ID, a.ArtistName, a.ArtistPicture FROM tblArtists a INNER JOIN (SELECT "
                              "x.Artist_ID, Count(*) AS n FROM tblDetail d INNER JOIN tblArtist_x_Detail x ON x.Detail_ID = "
                              "d.Detail_ID WHERE d.genre = ? GROUP BY x.Artist_ID) t ON t.Artist_ID = a.Artist_ID ORDER BY "
                              "t.n DESC LIMIT 5"),
          g, doc);
    // Style 2 is the ID the library gave to 'Rock', written out here; 20 other genres share it.
    lines(con, QStringLiteral("SELECT GenreName, Genre_ID FROM tblGenres WHERE GenreName <> ? AND genre_style_id = 2"), g, doc);
    QStringList ids;
    // Fills ids for the artist query below, which therefore has to come after it.
    con.ReadRows(QStringLiteral("SELECT d.Detail_ID, d.title, Count(h.Detail_ID) AS n, d.artist FROM tblDetail d INNER JOIN "
                                "tblHistory h ON h.Detail_ID = d.Detail_ID WHERE d.genre = ? GROUP BY d.Detail_ID, d.title, "
                                "d.artist ORDER BY n DESC LIMIT 10"),
                 g, [&](const TAdoRow &ARow) {
                   ids << ARow.Text(0);
                   doc << QStringLiteral("<item id=\"%1\" title=\"%2\"/>").arg(ARow.Text(0), Esc(ARow.Text(1)));
                   return true;
                 });
    lines(con, QStringLiteral("SELECT Detail_ID, Artist_ID, artist FROM tblArtist_x_Detail WHERE Detail_ID IN (%1)")
                   .arg(ids.join(QLatin1Char(','))),
          {}, doc);
    const QString xml = doc.join(QLatin1String("\r\n"));
    benchmark::DoNotOptimize(xml.size());
    state.counters["bytes"] = double(xml.size());
  }
}

} // namespace

// The iteration count is fixed at ten, so the library does not search for one by repeating a
// benchmark. Each page is registered directly before its reference.
BENCHMARK(BM_Search)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SearchReference)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Genre)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_GenreReference)->Unit(benchmark::kMillisecond)->Iterations(10);
