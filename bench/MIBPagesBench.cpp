// The music-information artist and album pages on a 100,000-track file database, from request to written page
// (the page XML from the library, the Default skin's transform, the page file), beside a reference that runs
// hand-written bound queries for the same rows once (one IN query for the track artists) and transforms a
// pre-built XML of the same page with libxslt into a file, in the same run. The artist has 40 albums, 400 tracks
// and 20 relations. Goal: 1.5 times the reference. Then the artist page loaded in the music-information view until
// it has loaded, beside a bare QWebEngineView loading the same page (of the same profile and page scheme): goal
// 1.2 times. The view goes first, so that it pays for starting the engine.
#include "database/DatabaseSchema.h"
#include "musicinfo/view/MIBBrowserFileList.h"
#include "platform/webview/WebView.h"
#include "platform/ado/AdoConnection.h"
#include "remote/automation/TavrinController.h"
#include "services/musicinfo/pipeline/AlbumRenderClass.h"
#include "services/musicinfo/pipeline/ArtistRenderClass.h"
#include "services/musicinfo/pipeline/MIBRenderWorker.h"

#include <benchmark/benchmark.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEngineView>

using namespace tavrin;

namespace {

// These sizes depend on each other: 100,000 tracks at 10 per album make 10,000 albums, of which
// the first 40, with tracks 1 to 400, belong to artist 1. The history insert spells out that 400
// as a literal, so it must follow any change here.
constexpr int kTracks = 100'000;
constexpr int kArtists = 5'000;
constexpr int kTargetAlbums = 40;
constexpr int kTracksPerAlbum = 10;

// Owns the temporary folder that holds the database, the written pages and the copies. The folder
// disappears with this object, so paths taken from Params or Settings are valid for as long as it
// lives.
struct TBenchLibrary
{
  QTemporaryDir Dir;
  TAdoConnectParams Params;
  TMIBRenderSettings Settings;
  int AlbumID = 0;  // one of the artist's albums

  TBenchLibrary()
  {
    Params.Engine = TAdoEngine::Sqlite;
    Params.File = Dir.filePath(QStringLiteral("bench.db"));
    Settings.SkinFolder = QStringLiteral(TAVRIN_SOURCE_DIR "/resources/MIB/Default/");
    // The trailing slash is needed because file names are appended to this path directly.
    Settings.TempFolder = Dir.path() + QLatin1Char('/');
    TAdoConnection con(Params);
    schema::CreateSchema(con, dtAccess, schema::kCurrentMinor);
    // Declared after the connection, so it is destroyed before it. Everything up to the Commit is
    // one transaction.
    TAdoTransaction t(con);
    // Made by the engine itself: 100,000 single inserts cost minutes.
    // The artist of an album (the expression AAlbum gives its id): the first 40 are artist 1's.
    const auto ownerOf = [](const QString &AAlbum) {
      // Later albums are spread over artists 2 to 5000, so each name built from this exists in
      // tblArtists. Album 7 gives 1, album 41 gives 2 + 41 = 43, and album 4999 wraps round to 2.
      return QStringLiteral("(CASE WHEN ") + AAlbum + QStringLiteral(" <= ") + QString::number(kTargetAlbums) +
             QStringLiteral(" THEN 1 ELSE 2 + ") + AAlbum + QStringLiteral(" % ") + QString::number(kArtists - 1) +
             QStringLiteral(" END)");
    };
    // Integer division puts tracks 1 to 10 on album 1 and tracks 61 to 70 on album 7. The outer
    // parentheses matter because the text is pasted in front of operators such as %, which would
    // otherwise bind to the final 1 alone.
    const QString trackAlbum = QStringLiteral("((d - 1) / ") + QString::number(kTracksPerAlbum) + QStringLiteral(" + 1)");
    const auto numbers = [](int AUpTo) {
      // Yields d = 1 up to and including AUpTo: the last step is taken from AUpTo - 1.
      return QStringLiteral("WITH RECURSIVE n(d) AS (SELECT 1 UNION ALL SELECT d + 1 FROM n WHERE d < %1) ").arg(AUpTo);
    };
    con.Execute(QStringLiteral("INSERT INTO tblLibraries (Library_ID, LibraryName, LibraryType, IconIndex) VALUES (1, 'M', 0, 0)"));
    con.Execute(QStringLiteral("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName, IconIndex) VALUES (1, 1, 'V', 0)"));
    con.Execute(QStringLiteral("INSERT INTO tblCountries (Country_ID, CountryName) VALUES (1, 'Sweden')"));
    // These names carry no zero padding. Albums, tracks and the link table find an artist by this
    // exact text, so the form 'Artist ' || number has to be the same in all of them.
    con.Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName, ArtistSortOrder, Country_ID, Biography) ") +
                numbers(kArtists) +
                QStringLiteral("SELECT d, 'Artist ' || d, 'Artist ' || d, 1, '<p>The story of <b>artist ' || d || "
                               "'</b>, told at some length.</p>' FROM n"));
    // Artist 1 is related to artists 2 to 21, with the six relation types taken in turn: artist 2
    // gets 1, artist 7 gets 99 and artist 8 starts again with 1.
    for (int r = 0; r < 20; ++r)
      con.Execute(QStringLiteral("INSERT INTO tblArtistRelations (Artist_ID, RelatedArtist_ID, RelationType) VALUES (1, ?, ?)"),
                  {2 + r, QList<int>{1, 2, 3, 6, 7, 99}[r % 6]});
    // The first 40 albums get a blob of 40,000 zero bytes. The CASE has no ELSE, so the other
    // albums have a null picture. Album 7 is dated 1960 + 7 = 1967.
    con.Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, ReleaseYear, AlbumPicture) ") +
                numbers(kTracks / kTracksPerAlbum) + QStringLiteral("SELECT d, 'Album ' || d, 'Artist ' || ") +
                ownerOf(QStringLiteral("d")) + QStringLiteral(", 1960 + d % 60, CASE WHEN d <= ") +
                QString::number(kTargetAlbums) + QStringLiteral(" THEN zeroblob(40000) END FROM n"));
    // Years come from the album number by the same formula as in tblAlbums, so a track and its
    // album agree. Track numbers run from 1 to 10 within an album: track 61 is number 1 of album 7
    // and track 70 is number 10.
    con.Execute(QStringLiteral("INSERT INTO tblDetail (detail_id, volume_id, path, filename, album_id, artist, title, genre, "
                               "publisher, relyear, recyear, current_cd, current_track, songlength, rating) ") +
                numbers(kTracks) + QStringLiteral("SELECT d, 1, '/music', d || '.mp3', ") + trackAlbum +
                QStringLiteral(", 'Artist ' || ") + ownerOf(trackAlbum) +
                QStringLiteral(", 'Song ' || d, 'Genre ' || (d % 30), 'Label', 1960 + ") + trackAlbum +
                QStringLiteral(" % 60, 1960 + ") + trackAlbum + QStringLiteral(" % 60, 1, (d - 1) % ") +
                QString::number(kTracksPerAlbum) + QStringLiteral(" + 1, 200, 204 FROM n"));
    // Joins on the artist's name, so both tables must be filled first. Names are unique here,
    // which gives each track exactly one link row.
    con.Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Detail_ID, artist, Artist_ID, OrderNumber) SELECT "
                               "tblDetail.Detail_ID, tblDetail.artist, tblArtists.Artist_ID, 0 FROM tblDetail INNER JOIN "
                               "tblArtists ON tblArtists.ArtistName = tblDetail.artist"));
    // Adds one play for a track that meets either condition, even if it meets both. Album 7 thus
    // has four played tracks: 63, 66, 69 and 70. Among artist 1's 400 tracks there are 171.
    con.Execute(QStringLiteral("INSERT INTO tblHistory (Detail_ID, PlayedDate) SELECT Detail_ID, '2024-01-01 12:00:00' "
                               "FROM tblDetail WHERE Detail_ID % 7 = 0 OR (Detail_ID <= 400 AND Detail_ID % 3 = 0)"));
    t.Commit();
    // Any number from 1 to 40 would be an album of artist 1 with a picture; the reference derives
    // the album's track ids from it.
    AlbumID = 7;
  }
};

// Built on the first call and shared from then on. Google Benchmark may call a benchmark function
// several times while it looks for an iteration count, and those calls must not fill the database
// again.
TBenchLibrary &Library()
{
  static TBenchLibrary library;
  return library;
}

// Deletes the rendered pages by their name prefix. The database, the reference's output and the
// page copies have names starting with "bench" and so survive.
void RemovePages()
{
  for (const QString &f : QDir(Library().Settings.TempFolder).entryList({QStringLiteral("mib_{*")}, QDir::Files))
    QFile::remove(Library().Settings.TempFolder + f);
}

void BM_MIBPage(benchmark::State &state, TMIBPageType AType)
{
  TBenchLibrary &lib = Library();
  // The artist page is requested by name, the album page by its id written as text.
  const TMIBRenderRequest request{AType, AType == mptArtist ? QStringLiteral("Artist 1") : QString::number(lib.AlbumID)};
  for (auto _ : state) {
    TAdoConnection con(lib.Params);  // each render opens its own
    const TMIBRenderResult r = RenderMIBPage(con, request, lib.Settings);
    // An empty document path is how a failed render is recognised here; its message becomes the
    // benchmark's error.
    if (r.Doc.isEmpty()) {
      state.SkipWithError(r.ErrorMessage.toUtf8().constData());
      break;
    }
    // Clearing the pages is kept off the clock. Without it the folder would gain files as the
    // iterations go on.
    state.PauseTiming();
    RemovePages();
    state.ResumeTiming();
  }
}

// The same rows by hand-written bound queries, once each (one IN query for the track artists), and the page's
// XML, pre-built, transformed by libxslt into a file.
void BM_Reference(benchmark::State &state, TMIBPageType AType)
{
  TBenchLibrary &lib = Library();
  // The XML is produced once, on a connection that closes with this block, so neither its queries
  // nor its assembly count towards the loop.
  QString xml;
  {
    TAdoConnection con(lib.Params);
    xml = AType == mptArtist ? TArtistRenderClass::GetArtistXMLData(QStringLiteral("Artist 1"), lib.Settings.TempFolder,
                                                                    QStringLiteral("UTF-8"), QString(), &con)
                             : TAlbumRenderClass::GetAlbumXMLData(QString::number(lib.AlbumID), lib.Settings.TempFolder,
                                                                  QStringLiteral("UTF-8"), &con);
  }
  const QByteArray xmlBytes = xml.toUtf8();
  const QByteArray xsl = QFile::encodeName(lib.Settings.SkinFolder + (AType == mptArtist ? QStringLiteral("artist.xsl")
                                                                                         : QStringLiteral("album.xsl")));
  const QByteArray out = QFile::encodeName(lib.Settings.TempFolder + QStringLiteral("bench_reference.html"));
  // Reads a result to its end, so the cost of stepping through all rows is included. DoNotOptimize
  // keeps the compiler from dropping the count as unused.
  const auto drain = [](TAdoConnection &con, const QString &sql, const QVariantList &values) {
    qint64 n = 0;
    con.ReadRows(sql, values, [&n](const TAdoRow &ARow) {
      n += ARow.ColumnCount();
      return true;
    });
    benchmark::DoNotOptimize(n);
  };
  for (auto _ : state) {
    // Opened anew in each iteration, as BM_MIBPage does, so both sides pay for the connection.
    TAdoConnection con(lib.Params);
    if (AType == mptArtist) {
      const QVariantList a{QStringLiteral("Artist 1")};
      drain(con, QStringLiteral("SELECT DISTINCT genre FROM tblDetail WHERE artist=?"), a);
      drain(con, QStringLiteral("SELECT Min(d.relyear), Max(d.relyear), Min(d.recyear), Max(d.recyear) FROM tblDetail d "
                                "INNER JOIN tblArtist_x_Detail x ON d.Detail_ID = x.Detail_ID WHERE x.artist=?"),
            a);
      drain(con, QStringLiteral("SELECT a.Artist_ID, a.Biography, c.CountryName, a.ArtistPicture FROM tblArtists a LEFT "
                                "JOIN tblCountries c ON c.Country_ID = a.Country_ID WHERE a.ArtistName=?"),
            a);
      drain(con, QStringLiteral("SELECT DISTINCT publisher FROM tblDetail WHERE artist=?"), a);
      drain(con, QStringLiteral("SELECT b.ArtistName, r.RelationType, b.Artist_ID FROM tblArtistRelations r INNER JOIN "
                                "tblArtists b ON b.Artist_ID = r.RelatedArtist_ID WHERE r.Artist_ID=1"),
            {});
      drain(con, QStringLiteral("SELECT Album_ID, AlbumName, AlbumPicture FROM tblAlbums WHERE AlbumArtist=? ORDER BY "
                                "ReleaseYear DESC LIMIT 5"),
            a);
      drain(con, QStringLiteral("SELECT d.detail_id, d.title, count(h.detail_id) AS n FROM tblDetail d INNER JOIN "
                                "tblHistory h ON h.detail_id = d.detail_id WHERE d.artist=? GROUP BY d.detail_id, "
                                "d.title ORDER BY n DESC LIMIT 10"),
            a);
    } else {
      const QVariantList id{lib.AlbumID};
      drain(con, QStringLiteral("SELECT AlbumName, AlbumArtist, AlbumPicture, ReleaseYear, AlbumLabel FROM tblAlbums "
                                "WHERE Album_ID=?"),
            id);
      drain(con, QStringLiteral("SELECT AlbumReview FROM tblAlbumReview WHERE Album_ID=?"), id);
      drain(con, QStringLiteral("SELECT current_cd, path, filename, current_track, artist, title, genre, Detail_ID FROM "
                                "tblDetail WHERE Album_ID=? ORDER BY current_cd, current_track, filename"),
            id);
      QVariantList ids;
      QStringList marks;
      // Tracks are numbered album by album, so the ids can be computed: album 7 gives 61 to 70.
      // Each id gets its own placeholder, and ids and marks must stay equal in number.
      for (int d = (lib.AlbumID - 1) * kTracksPerAlbum + 1; d <= lib.AlbumID * kTracksPerAlbum; ++d) {
        ids << d;
        marks << QStringLiteral("?");
      }
      drain(con, QStringLiteral("SELECT Detail_ID, Artist_ID, artist FROM tblArtist_x_Detail WHERE Detail_ID IN (%1)")
                     .arg(marks.join(QLatin1Char(','))),
            ids);
      drain(con, QStringLiteral("SELECT d.detail_id, count(h.detail_id) AS n FROM tblDetail d INNER JOIN tblHistory h ON "
                                "h.detail_id = d.detail_id WHERE d.album_id=? GROUP BY d.detail_id ORDER BY n DESC LIMIT 10"),
            id);
    }
    // The stylesheet is parsed again on every pass, so its parsing is part of the reference time.
    xsltStylesheetPtr style = xsltParseStylesheetFile(reinterpret_cast<const xmlChar *>(xsl.constData()));
    xmlDocPtr doc = xmlReadMemory(xmlBytes.constData(), int(xmlBytes.size()), nullptr, nullptr, XML_PARSE_NONET);
    if (!style || !doc) {
      state.SkipWithError("template or XML missing");
      break;
    }
    // Names and values alternate and a null pointer ends the list. libxslt evaluates each value as
    // an XPath expression, so the inner quotes are what make the address a string.
    const char *params[] = {"template_path", "'tavrin-page:///skin/'", nullptr};
    xmlDocPtr res = xsltApplyStylesheet(style, doc, params);
    // Saves with the output settings of the stylesheet, which is why it is passed along. The final
    // 0 means no compression.
    xsltSaveResultToFilename(out.constData(), res, style, 0);
    // The result and the source go first and the stylesheet last, after the documents that were
    // made and read with it.
    xmlFreeDoc(res);
    xmlFreeDoc(doc);
    xsltFreeStylesheet(style);
  }
}

// Two copies of the artist page, which the loads take in turns (each page the view shows is a new file).
QStringList ArtistPageCopies()
{
  // The page is rendered once per process, and both view benchmarks load the same two copies.
  static const QStringList copies = [] {
    TBenchLibrary &lib = Library();
    TAdoConnection con(lib.Params);
    const TMIBRenderResult r = RenderMIBPage(con, {mptArtist, QStringLiteral("Artist 1")}, lib.Settings);
    QStringList files;
    for (int i = 1; i <= 2; ++i) {
      files << lib.Settings.TempFolder + QStringLiteral("bench_page_%1.html").arg(i);
      // QFile::copy does not overwrite, so an existing file of that name has to go first.
      QFile::remove(files.last());
      QFile::copy(r.Doc, files.last());
    }
    // Names the folders of the page and the skin to TWebView before either benchmark loads an
    // address.
    TWebView::SetPageRoots({lib.Settings.TempFolder, lib.Settings.SkinFolder});
    return files;
  }();
  return copies;
}

// Until loadFinished, as an iteration's manual time; false when the page did not load.
bool TimedLoad(benchmark::State &state, QWebEngineView &AEngine, const std::function<void()> &AStart)
{
  // The spy is connected before the load starts, so a signal sent during AStart is recorded too.
  // That is why isEmpty is checked first: wait looks for a further signal and would sit out its 20
  // seconds. On a timeout the condition ends before first() is reached, which needs a recorded
  // signal.
  QSignalSpy loaded(&AEngine, &QWebEngineView::loadFinished);
  QElapsedTimer timer;
  timer.start();
  AStart();
  if ((loaded.isEmpty() && !loaded.wait(20000)) || !loaded.first().at(0).toBool())
    return false;
  // Nanoseconds to seconds: 250,000,000 become 0.25. A failed load sets no time, so the caller
  // must skip the run and leave its loop.
  state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
  return true;
}

void BM_ViewLoad(benchmark::State &state)
{
  const QStringList pages = ArtistPageCopies();
  // Created, sized and shown before the loop, so the measured part covers loading and not the
  // making of the widget.
  auto view = TTavrinAbstractBrowserSubViewFrame::CreateView<TMIBBrowserFileList>(
      false, std::make_shared<TMIBHistory>(), std::make_shared<TTavrinController>());
  view->resize(800, 600);
  view->show();
  TWebView *wb = view->Wb();
  // Counts the loads, so that pages 0 and 1 alternate and no load within the loop asks for the
  // address the previous one showed.
  int turn = 0;
  for (auto _ : state)
    if (!TimedLoad(state, *wb->EngineView(), [&] { wb->ShowUrl(MIBPageAddress(pages[turn++ % 2])); })) {
      state.SkipWithError("the page did not load");
      break;
    }
}

void BM_BareViewLoad(benchmark::State &state)
{
  const QStringList pages = ArtistPageCopies();
  QWebEngineView view;
  // The same size as in BM_ViewLoad, so both lay out and paint the page for an equal area.
  view.resize(800, 600);
  view.show();
  int turn = 0;
  for (auto _ : state)
    if (!TimedLoad(state, view, [&] { view.setUrl(MIBPageAddress(pages[turn++ % 2])); })) {
      state.SkipWithError("the page did not load");
      break;
    }
}

// Benchmarks run in the order they are registered, which puts each page next to its reference in
// the report.
BENCHMARK_CAPTURE(BM_MIBPage, artist, mptArtist)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Reference, artist, mptArtist)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MIBPage, album, mptAlbum)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Reference, album, mptAlbum)->Unit(benchmark::kMillisecond);
// The two seconds are counted in the manual time of the loads, and the library raises the number
// of iterations until they are reached.
BENCHMARK(BM_ViewLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BareViewLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
