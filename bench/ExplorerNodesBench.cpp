// Music explorer nodes over the query engine's library of 100,000 tracks: an artist letter, an artist and a
// folder, each expanded (its children) and selected (its tracks), on the file database and on MariaDB (when
// the test command's server is there), beside the same two statements written by hand.
//
// The explorer needs the artist and album tables the search library leaves empty: they are made from the
// tracks' own artist and album texts.

#include "BenchCorpus.h"
#include "database/DatabaseFromHelper.h"
#include "database/QueryFieldDataController.h"
#include "database/explorer/CustomBrowserViewHelper.h"

#include "core/translation/TavrinTranslationEngine.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

using namespace tavrin;
using namespace tavrin::bench;

namespace {

using H = TCustomBrowserViewHelper;

// Hands out one connection per engine, made once and kept until the process ends. The first call
// sets up both, whichever engine it asks for. The result is null for dtMySQL when there is no
// server, so callers must check it before use.
TAdoConnection *Database(TDatabaseType engine)
{
  static TAdoConnection *file = [] {
    TAdoConnectParams p;
    p.File = QDir::tempPath() + QStringLiteral("/tavrin-bench-explorer-v1.db");
    return OpenFileLibraryWithArtists(p);
  }();
  static TAdoConnection *maria = [] {
    TAdoConnection *con = NewMariaDatabase(QStringLiteral("tavrin_bench_explorer"));
    if (con) {
      // The order counts: artists and albums are derived from the tracks, so the tracks go in
      // first. ANALYZE comes last, so that the optimizer plans with statistics of the filled
      // tables.
      Fill(*con, dtMySQL);
      AddArtistsAndAlbums(*con);
      con->Execute(QStringLiteral("ANALYZE TABLE tblLibraries, tblVolumes, tblDetail, tblArtists, tblArtist_x_Detail, tblAlbums"));
    }
    return con;
  }();
  return engine == dtAccess ? file : maria;
}

// The context carries plain pointers. The translation and the field controller are static, so they
// stay valid after the return and are loaded once; the connection belongs to the caller and must
// fit the engine passed with it.
TExplorerContext Context(TAdoConnection &c, TDatabaseType engine)
{
  static TTavrinTranslationEngine *tr = [] {
    auto *e = new TTavrinTranslationEngine;
    e->LoadTranslation(QStringLiteral(TAVRIN_SOURCE_DIR "/resources/Languages/native.xml"), QString());
    return e;
  }();
  // Built from *tr, so it has to come after the translation engine.
  static const TQueryFieldDataController fields(qltCustomBrowser, *tr, {});
  TExplorerContext ctx;
  ctx.Engine = engine;
  ctx.Connection = &c;
  ctx.Fields = &fields;
  ctx.Translation = tr;
  ctx.VariousArtists = QStringLiteral("Various Artists");
  // Gives the same three ids for every library type; the argument is ignored.
  ctx.ContentListOf = [](TMusicLibraryType) { return TIntegerList{59, 4, 7}; };
  return ctx;
}

// Roots, letters and folders keep the id -1 and are known by type and caption; the artist node is
// the one given a table id here.
TMusicLibraryNode Node(TMusicLibraryType type, const QString &caption, int id = -1)
{
  TMusicLibraryNode n;
  n.NodeType = type;
  n.DisplayName = caption;
  n.ID = id;
  return n;
}

// Runs the statement as it stands and counts its rows, without wrapping it in COUNT(*), so the
// explorer's and the handwritten SQL are measured in the same way.
qint64 Count(TAdoConnection &c, const QString &sql, const QVariantList &values = {})
{
  return c.Query(sql, values)->RecordCount();
}

// The tracks of a node as the track list asks for them.
qint64 Select(TAdoConnection &c, const TExplorerContext &ctx, const TMusicLibraryChain &chain)
{
  // The call needs these three as arguments; what they hold afterwards is not used here.
  bool force = false;
  TSQLCondition sub;
  TQueryContentLimiter limiter;
  const TSQLCondition where = H::GetFileListSQL(ctx, chain, {}, force, true, sub, limiter);
  // The FROM part is worked out from the text of the condition, so the condition must be built
  // first. DISTINCT counts a track once even if a join yields it several times, as with two
  // artists under the same letter.
  return Count(c,
               QStringLiteral("SELECT DISTINCT tblDetail.Detail_ID ") +
                   TDatabaseFromHelper::GetFromArgument(where.SQL, true, false, ctx.Engine) +
                   QStringLiteral(" WHERE ") + where.SQL,
               where.Values);
}

enum class TNode { Letter, Artist, Folder };

// Times one expansion plus one selection per iteration. The connection, context, artist id and
// chain are prepared before the loop, and the counters show the row counts of the last iteration,
// to be held against those of ByHand.
void Explorer(benchmark::State &state, TDatabaseType engine, TNode which)
{
  TAdoConnection *c = Database(engine);
  if (c == nullptr) {
    state.SkipWithError("no MariaDB server: TAVRIN_TEST_MYSQL_HOST and _PORT are not set");
    return;
  }
  const TExplorerContext ctx = Context(*c, engine);
  const int artistId = c->Scalar(QStringLiteral("SELECT Artist_ID FROM tblArtists WHERE ArtistName = ?"),
                                 {QStringLiteral("love night")}).toInt();
  TMusicLibraryChain chain;
  // A chain runs from the root down to the node being opened, which is its last element. The two
  // folder nodes together stand for /music/love night, the path that ByHand spells out.
  switch (which) {
  case TNode::Letter:
    chain = {Node(mltArtistRoot, {}), Node(mltArtistFirstLetter, QStringLiteral("L"))};
    break;
  case TNode::Artist:
    chain = {Node(mltArtistRoot, {}), Node(mltArtistFirstLetter, QStringLiteral("L")),
             Node(mltArtist, QStringLiteral("love night"), artistId)};
    break;
  case TNode::Folder:
    chain = {Node(mltMyComputerRoot, {}), Node(mltPath, QStringLiteral("/music")), Node(mltPath, QStringLiteral("love night"))};
    break;
  }
  qint64 children = 0, tracks = 0;
  for (auto _ : state) {
    // Folders get their children from a function of their own; letters and artists share
    // ExpandMLNode.
    children = which == TNode::Folder ? H::BuildMLPathList(ctx, chain, {}, false).size()
                                      : H::ExpandMLNode(ctx, chain, {}, false).Children.size();
    tracks = Select(*c, ctx, chain);
  }
  state.counters["children"] = double(children);
  state.counters["tracks"] = double(tracks);
}

// The same children and tracks by hand: plain statements on the tables that hold them.
void ByHand(benchmark::State &state, TDatabaseType engine, TNode which)
{
  TAdoConnection *c = Database(engine);
  if (c == nullptr) {
    state.SkipWithError("no MariaDB server: TAVRIN_TEST_MYSQL_HOST and _PORT are not set");
    return;
  }
  // Names starting with the letter in either case.
  const QString first = QStringLiteral("ArtistName LIKE ?");
  // Looked up by name before the loop, so neither side's time includes finding the id.
  const int artistId = c->Scalar(QStringLiteral("SELECT Artist_ID FROM tblArtists WHERE ArtistName = ?"),
                                 {QStringLiteral("love night")}).toInt();
  qint64 children = 0, tracks = 0;
  for (auto _ : state) {
    switch (which) {
    case TNode::Letter:
      children = Count(*c, QStringLiteral("SELECT ArtistName, Artist_ID FROM tblArtists WHERE %1 ORDER BY ArtistName").arg(first),
                       {QStringLiteral("L%")});
      // The shared condition gets its table alias from the text around it: "a.%1" becomes
      // "a.ArtistName LIKE ?". DISTINCT is needed because a track linked to two matching artists
      // has two link rows.
      tracks = Count(*c, QStringLiteral("SELECT DISTINCT x.Detail_ID FROM tblArtist_x_Detail x INNER JOIN tblArtists a ON "
                                        "a.Artist_ID = x.Artist_ID WHERE a.%1").arg(first),
                     {QStringLiteral("L%")});
      break;
    case TNode::Artist:
      // An artist with twelve tracks on one album yields twelve joined rows; DISTINCT makes them
      // one child.
      children = Count(*c, QStringLiteral("SELECT DISTINCT al.AlbumName, al.Album_ID FROM tblArtist_x_Detail x INNER JOIN "
                                          "tblDetail d ON d.Detail_ID = x.Detail_ID INNER JOIN tblAlbums al ON al.Album_ID = "
                                          "d.Album_ID WHERE x.Artist_ID = ? ORDER BY al.AlbumName"),
                       {artistId});
      // Without DISTINCT, this equals the number of tracks as long as the link table holds each
      // artist and track pair once.
      tracks = Count(*c, QStringLiteral("SELECT Detail_ID FROM tblArtist_x_Detail WHERE Artist_ID = ?"), {artistId});
      break;
    case TNode::Folder:
      // The character after "/" is "0", so this half-open range takes in the paths that begin with
      // "/music/love night/". For example, "/music/love night/x" is inside and "/music/love
      // nights" is not.
      children = Count(*c, QStringLiteral("SELECT DISTINCT path FROM tblDetail WHERE path >= ? AND path < ?"),
                       {QStringLiteral("/music/love night/"), QStringLiteral("/music/love night0")});
      // The range starts behind the slash and so misses the folder itself; the equality adds the
      // tracks lying directly in it.
      tracks = Count(*c, QStringLiteral("SELECT Detail_ID FROM tblDetail WHERE path = ? OR (path >= ? AND path < ?)"),
                     {QStringLiteral("/music/love night"), QStringLiteral("/music/love night/"),
                      QStringLiteral("/music/love night0")});
      break;
    }
  }
  state.counters["children"] = double(children);
  state.counters["tracks"] = double(tracks);
}

// Each explorer case is followed by its handwritten twin with the same engine and node; keep the
// pairs together and their arguments equal, or the comparison is lost.
BENCHMARK_CAPTURE(Explorer, File_ArtistLetter, dtAccess, TNode::Letter)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ByHand, File_ArtistLetter, dtAccess, TNode::Letter)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Explorer, File_Artist, dtAccess, TNode::Artist)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ByHand, File_Artist, dtAccess, TNode::Artist)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Explorer, File_Folder, dtAccess, TNode::Folder)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ByHand, File_Folder, dtAccess, TNode::Folder)->Unit(benchmark::kMillisecond);
// Without a server these cases are reported as skipped, while the file cases still run.
BENCHMARK_CAPTURE(Explorer, MariaDb_ArtistLetter, dtMySQL, TNode::Letter)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ByHand, MariaDb_ArtistLetter, dtMySQL, TNode::Letter)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Explorer, MariaDb_Artist, dtMySQL, TNode::Artist)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ByHand, MariaDb_Artist, dtMySQL, TNode::Artist)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Explorer, MariaDb_Folder, dtMySQL, TNode::Folder)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ByHand, MariaDb_Folder, dtMySQL, TNode::Folder)->Unit(benchmark::kMillisecond);

} // namespace
