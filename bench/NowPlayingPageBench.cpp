// The now-playing page of a track change on a file database of 100,000 tracks with 500,000 plays: from the
// change (UpdateNowPlayingData) to the page written and handed back to the main thread, a different track each
// time, beside a reference that runs the build's reads once by hand with bound queries (the track's row, its
// artists, comments and lyrics, the other recordings of its title, the artist's and album's pictures written to
// files, its plays, its album's tracks, the suggested and the favourite rows with their artists) and transforms a
// pre-built data file of the same page with libxslt into a file, in the same run. Goal: 1.5 times the reference.
// The main thread's share of a track change (starting the build, taking its result) is counted beside it.
#include "PlayedLibrary.h"
#include "services/musicinfo/nowplaying/NowPlayingPage.h"

#include <benchmark/benchmark.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>

using namespace tavrin;

namespace {

constexpr int kChanges = 40;

QString TemplateFolder() { return QStringLiteral(TAVRIN_SOURCE_DIR "/resources/NowPlaying/Default/"); }

// The tracks played, spread over the library, with files on disk (a page is built only for a file that exists).
struct TPlayedTracks
{
  TPlayedLibrary &Lib;
  QString Music, Pages;
  QList<int> IDs;

  explicit TPlayedTracks(TPlayedLibrary &ALib) : Lib(ALib)
  {
    Music = Lib.Dir.filePath(QStringLiteral("music"));
    Pages = Lib.Dir.filePath(QStringLiteral("pages")) + QLatin1Char('/');
    QDir().mkpath(Music);
    QDir().mkpath(Pages);
    TAdoConnection con(Lib.Params);
    for (int i = 0; i < kChanges * 2; ++i) {
      const int id = 1 + (i * 2477) % kTracks;
      IDs << id;
      QFile f(Music + QStringLiteral("/%1.mp3").arg(id));
      if (f.open(QIODevice::WriteOnly))
        f.write("mp3");
      con.Execute(QStringLiteral("UPDATE tblDetail SET path = ? WHERE detail_id = ?"), {Music, id});
    }
  }
  TNowPlayingPageRequest Request(int AID) const
  {
    TAdoConnection con(Lib.Params);
    TNowPlayingPageRequest r;
    r.Track.ID = AID;
    r.Track.Filename = Music + QStringLiteral("/%1.mp3").arg(AID);
    con.ReadRows(QStringLiteral("SELECT artist, genre FROM tblDetail WHERE detail_id = ?"), {AID}, [&](const TAdoRow &ARow) {
      r.Track.Artist = ARow.Value(0).toString();
      r.Track.Genre = ARow.Value(1).toString();
      return false;
    });
    return r;
  }
};

TPlayedTracks &Played()
{
  static TPlayedTracks tracks(*new TPlayedLibrary);
  return tracks;
}

void BM_NowPlayingPage(benchmark::State &state)
{
  TPlayedTracks &played = Played();
  TNowPlayingPage page(played.Pages, TemplateFolder());
  const TAdoConnectParams params = played.Lib.Params;
  page.SetConnect([params] { return std::make_unique<TAdoConnection>(params); });
  QString active;
  page.SetActiveFile([&] { return active; });
  QEventLoop loop;
  bool ready = false;
  qint64 mainNs = 0;
  QElapsedTimer doneTimer;
  page.SetReady([&] {
    ready = true;
    loop.quit();
  });
  int n = 0, failed = 0;
  for (auto _ : state) {
    const TNowPlayingPageRequest request = played.Request(played.IDs.at(n++ % played.IDs.size()));
    active = request.Track.Filename;
    ready = false;
    QElapsedTimer timer;
    timer.start();
    page.UpdateNowPlayingData(request);
    mainNs += timer.nsecsElapsed();
    while (!ready && page.ThreadRunning())
      loop.exec();
    if (!ready) {
      ++failed;
      state.SkipWithError("the page was not built");
      break;
    }
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
  }
  state.counters["main_ms"] = benchmark::Counter(double(mainNs) / 1e6 / double(std::max<int64_t>(1, state.iterations())));
  state.counters["failed"] = failed;
}

// The build's reads by hand, once each, and the pre-built page's data through libxslt into a file.
void BM_Reference(benchmark::State &state)
{
  TPlayedTracks &played = Played();
  // The data file of a real build of the first track, as the reference's transform input.
  const QString xmlFile = played.Pages + QStringLiteral("reference.xml");
  {
    TNowPlayingPage page(played.Pages, TemplateFolder());
    const TAdoConnectParams params = played.Lib.Params;
    page.SetConnect([params] { return std::make_unique<TAdoConnection>(params); });
    const TNowPlayingPageRequest request = played.Request(played.IDs.first());
    page.SetActiveFile([&] { return request.Track.Filename; });
    QEventLoop loop;
    page.SetReady([&] { loop.quit(); });
    page.UpdateNowPlayingData(request);
    while (page.ThreadRunning())
      loop.exec();
    QFile::remove(xmlFile);
    QFile::copy(page.EARXMLFile(), xmlFile);
  }
  const QByteArray xsl = QFile::encodeName(TemplateFolder() + QStringLiteral("ear.xsl"));
  const QByteArray xml = QFile::encodeName(xmlFile);
  const QByteArray out = QFile::encodeName(played.Pages + QStringLiteral("reference.html"));
  int n = 0;
  for (auto _ : state) {
    const int id = played.IDs.at(n++ % played.IDs.size());
    QElapsedTimer timer;
    timer.start();
    TAdoConnection con(played.Lib.Params);
    QString title, artist, genre;
    QVariant album;
    // Every row read; the first row's first AColumns values kept.
    const auto rows = [&](const QString &ASQL, const QVariantList &AValues, int AColumns = 1) {
      QVariantList first;
      con.ReadRows(ASQL, AValues, [&](const TAdoRow &ARow) {
        if (first.isEmpty())
          for (int i = 0; i < AColumns; ++i)
            first << ARow.Value(i);
        return true;
      });
      return first;
    };
    const auto picture = [&](const QString &ASQL, const QVariant &AKey, const QString &AName) {
      const QVariant blob = con.Scalar(ASQL, {AKey});
      if (!blob.isNull()) {
        QFile f(played.Pages + AName);
        if (f.open(QIODevice::WriteOnly))
          f.write(blob.toByteArray());
      }
    };
    const QVariantList track = rows(QStringLiteral("SELECT title, artist, genre, album_id FROM tblDetail WHERE detail_id = ?"), {id}, 3);
    title = track.value(0).toString();
    artist = track.value(1).toString();
    genre = track.value(2).toString();
    album = con.Scalar(QStringLiteral("SELECT album_id FROM tblDetail WHERE detail_id = ?"), {id});
    rows(QStringLiteral("SELECT Artist_ID, artist FROM tblArtist_x_Detail WHERE Detail_ID = ? ORDER BY OrderNumber"), {id});
    rows(QStringLiteral("SELECT commentname, commentcontent FROM tblComments WHERE detail_id = ?"), {id});
    rows(QStringLiteral("SELECT lyrics FROM tblLyrics WHERE detail_id = ?"), {id});
    rows(QStringLiteral("SELECT album_id, album, AlbumSubtitle FROM tblDetail WHERE title = ? AND artist = ?"), {title, artist});
    rows(QStringLiteral("SELECT artist, detail_id FROM tblDetail WHERE title = ?"), {title});
    picture(QStringLiteral("SELECT ArtistPicture FROM tblArtists WHERE ArtistName = ?"), artist, QStringLiteral("ref_artist.jpg"));
    picture(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE album_id = ?"), album, QStringLiteral("ref_album.jpg"));
    rows(QStringLiteral("SELECT MIN(PlayedDate), MAX(PlayedDate), COUNT(*) FROM tblHistory WHERE Detail_ID = ?"), {id});
    rows(QStringLiteral("SELECT detail_id, title, current_track, songlength FROM tblDetail WHERE album_id = ? ORDER BY "
                        "current_track"),
         {album});
    rows(QStringLiteral("SELECT Album_ID, AlbumName, TotalItems FROM tblAlbums WHERE Album_ID IN (SELECT album_id FROM "
                        "tblDetail WHERE artist = ?)"),
         {artist});
    rows(QStringLiteral("SELECT detail_id, artist, title FROM tblDetail WHERE genre = ? AND parent_detail_id IS NULL LIMIT 50"),
         {genre});
    rows(QStringLiteral("SELECT DISTINCT tblDetail.detail_id, tblDetail.title, tblDetail.rating FROM tblDetail INNER JOIN "
                        "tblArtist_x_Detail ON tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID WHERE "
                        "tblArtist_x_Detail.Artist_ID IN (SELECT ad.Artist_ID FROM tblArtist_x_Detail AS ad WHERE "
                        "ad.Detail_ID = ?) ORDER BY tblDetail.rating DESC, tblDetail.PlayCounter DESC LIMIT 50"),
         {id});
    rows(QStringLiteral("SELECT Detail_ID, artist FROM tblArtist_x_Detail WHERE Detail_ID IN (SELECT detail_id FROM "
                        "tblDetail WHERE genre = ? LIMIT 60)"),
         {genre});
    xsltStylesheetPtr style = xsltParseStylesheetFile(reinterpret_cast<const xmlChar *>(xsl.constData()));
    xmlDocPtr doc = xmlReadFile(xml.constData(), nullptr, XML_PARSE_NONET);
    if (!style || !doc) {
      state.SkipWithError("template or data file missing");
      break;
    }
    const QByteArray folder = "'" + QFile::encodeName(TemplateFolder()) + "'";
    const char *params[] = {"template_path", folder.constData(), nullptr};
    xmlDocPtr res = xsltApplyStylesheet(style, doc, params);
    xsltSaveResultToFilename(out.constData(), res, style, 0);
    xmlFreeDoc(res);
    xmlFreeDoc(doc);
    xsltFreeStylesheet(style);
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
  }
}

} // namespace

// Alternating, so that neither runs on a warmer page cache than the other.
BENCHMARK(BM_NowPlayingPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kChanges);
BENCHMARK(BM_Reference)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kChanges);
BENCHMARK(BM_NowPlayingPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kChanges);
BENCHMARK(BM_Reference)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kChanges);
