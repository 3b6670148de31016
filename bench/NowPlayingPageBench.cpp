// The now-playing page of a track change on a file database of 100,000 tracks with 500,000 plays: from the
// change (UpdateNowPlayingData) to the page written and handed back to the main thread, a different track each
// time, beside a reference that opens a connection and runs the page's own queries once by hand, in the page's
// order, with bound values (the album, the suggestions of related artists and of the same genre, the favourites,
// both lists' artists, the plays, the artist's albums with their pictures written to files, the current album's
// tracks and cover, the track's row, artists, comments, artist's picture and biography, album picture and
// subtracks), and transforms a pre-built data file of the same page with libxslt into a file, in the same run.
// Goal: 1.5 times the reference. The main thread's share of a track change (starting the build, taking its
// result) is counted beside it.
#include "PlayedLibrary.h"
#include "core/global/StartupManager.h"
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
    // The user's template folders as the program's start-up leaves them, the skins among them.
    TStartupManager::VerifyTemplates();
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

// The page's queries by hand, once each, and the pre-built page's data through libxslt into a file.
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
    const TNowPlayingPageRequest request = played.Request(played.IDs.at(n++ % played.IDs.size()));
    const int id = request.Track.ID;
    const QString &artist = request.Track.Artist;
    QElapsedTimer timer;
    timer.start();
    TAdoConnection con(played.Lib.Params);
    // Every row read; the first AKeep rows' first values kept, as the page keeps its ten suggestions.
    const auto rows = [&](const QString &ASQL, const QVariantList &AValues, int AKeep = 1) {
      QVariantList first;
      con.ReadRows(ASQL, AValues, [&](const TAdoRow &ARow) {
        if (first.size() < AKeep)
          first << ARow.Value(0);
        return true;
      });
      return first;
    };
    const auto save = [&](const QVariant &ABlob, const QString &AName) {
      if (!ABlob.isNull() && !ABlob.toByteArray().isEmpty()) {
        QFile f(played.Pages + AName);
        if (f.open(QIODevice::WriteOnly))
          f.write(ABlob.toByteArray());
      }
    };
    const auto idList = [](const QVariantList &AIDs) {
      QStringList ids;
      for (const QVariant &v : AIDs)
        ids << QString::number(v.toInt());
      return ids.join(QLatin1Char(','));
    };
    const QString artistsOf = QStringLiteral("SELECT Detail_ID, Artist_ID, artist, ArtistFunction FROM tblArtist_x_Detail "
                                             "WHERE Detail_ID IN (%1) ORDER BY Detail_ID, OrderNumber");
    const QString columns = QStringLiteral(
        "tblDetail.Detail_ID, tblDetail.PlayCounter, tblDetail.rating, tblDetail.artist, tblDetail.title, "
        "tblDetail.subtitle, tblDetail.remix, tblDetail.path, tblDetail.filename, tblDetail.album, tblDetail.bpm, "
        "tblDetail.genre, tblDetail.songlength, tblDetail.relyear, tblDetail.recyear, tblDetail.Obscure, tblDetail.mood, "
        "tblDetail.situation, tblDetail.isfavourite");
    const QVariant album = con.Scalar(QStringLiteral("SELECT album_id FROM tblDetail WHERE detail_id=?"), {id});
    // The suggestions: related artists' tracks and the same genre's (ignoring case) above the default rating floor.
    const QVariantList suggested = rows(
        QStringLiteral("SELECT * FROM (SELECT %1 FROM tblDetail INNER JOIN tblArtist_x_Detail ON tblDetail.Detail_ID = "
                       "tblArtist_x_Detail.Detail_ID WHERE tblArtist_x_Detail.Artist_ID IN (SELECT "
                       "tblArtistRelations.RelatedArtist_ID FROM tblArtistRelations WHERE tblArtistRelations.RelationType "
                       "IN (1, 99, 2, 3, 4, 5, 6) AND tblArtistRelations.Artist_ID IN (SELECT ad.Artist_ID FROM "
                       "tblArtist_x_Detail AS ad WHERE ad.Detail_ID = ?))) AS related UNION SELECT * FROM (SELECT %1 FROM "
                       "tblDetail WHERE (tblDetail.genre COLLATE UNICODE_NOCASE = ?) AND (tblDetail.parent_detail_id IS "
                       "NULL) AND (tblDetail.artist <> '') AND (tblDetail.title <> '') AND ((tblDetail.rating >= 153) OR "
                       "(tblDetail.rating = 0) OR (tblDetail.rating IS NULL)) LIMIT 50) AS samegenre")
            .arg(columns),
        {id, request.Track.Genre}, 10);
    if (!suggested.isEmpty())
      rows(artistsOf.arg(idList(suggested)), {});
    const QVariantList favourite =
        rows(QStringLiteral("SELECT DISTINCT %1 FROM tblDetail INNER JOIN tblArtist_x_Detail ON tblDetail.Detail_ID = "
                            "tblArtist_x_Detail.Detail_ID WHERE tblArtist_x_Detail.Artist_ID IN (SELECT ad.Artist_ID FROM "
                            "tblArtist_x_Detail AS ad WHERE ad.Detail_ID = ?) ORDER BY tblDetail.rating DESC, "
                            "tblDetail.PlayCounter DESC LIMIT 50")
                 .arg(columns),
             {id}, 10);
    if (!favourite.isEmpty())
      rows(artistsOf.arg(idList(favourite)), {});
    rows(QStringLiteral("SELECT MIN(PlayedDate), MAX(PlayedDate), COUNT(*) FROM tblHistory WHERE Detail_ID = ?"), {id});
    con.ReadRows(QStringLiteral("SELECT Album_ID, AlbumName, AlbumSubtitle, AlbumPicture, TotalItems, ReleaseYear, "
                                "AvgRating FROM tblAlbums WHERE (AlbumArtist = ?) AND (Downloaded = 0) ORDER BY "
                                "ReleaseYear DESC, AvgRating DESC LIMIT 30"),
                 {artist}, [&](const TAdoRow &ARow) {
                   save(ARow.Value(3), QStringLiteral("ref_album_%1.jpg").arg(ARow.Int(0)));
                   return true;
                 });
    rows(QStringLiteral("SELECT AlbumPicturePath FROM tblAlbums WHERE album_id=?"), {album});
    rows(QStringLiteral("SELECT detail_id, title, subtitle, remix, path, filename, current_track, songlength, "
                        "current_cd, rating FROM tblDetail WHERE album_id = ? ORDER BY current_cd, current_track"),
         {album});
    save(con.Scalar(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE album_id=?"), {album}),
         QStringLiteral("ref_playing.jpg"));
    // The track's summary.
    rows(QStringLiteral("SELECT * FROM tblDetail WHERE detail_id=?"), {id});
    rows(artistsOf.arg(id), {});
    rows(QStringLiteral("SELECT commentname, commentcontent FROM tblComments WHERE detail_id=?"), {id});
    rows(QStringLiteral("SELECT artist FROM tblDetail WHERE detail_id=?"), {id});
    con.ReadRows(QStringLiteral("SELECT ArtistPicture, Biography FROM tblArtists WHERE ArtistName=?"), {artist},
                 [&](const TAdoRow &ARow) {
                   save(ARow.Value(0), QStringLiteral("ref_artist.jpg"));
                   return false;
                 });
    rows(QStringLiteral("SELECT album_id FROM tblDetail WHERE detail_id=?"), {id});
    con.ReadRows(QStringLiteral("SELECT AlbumPicture, AlbumPicturePath FROM tblAlbums WHERE album_id=?"), {album},
                 [&](const TAdoRow &ARow) {
                   save(ARow.Value(0), QStringLiteral("ref_cover.jpg"));
                   return false;
                 });
    rows(QStringLiteral("SELECT tblDetail.title, tblDetail.subtitle, tblDetail.remix, tblDetail.songlength, "
                        "tblDetail.rating, tblDetail.genre, tblDetail.Detail_ID FROM tblDetail WHERE "
                        "(tblDetail.Parent_Detail_ID=?) ORDER BY tblDetail.current_track"),
         {id});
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
