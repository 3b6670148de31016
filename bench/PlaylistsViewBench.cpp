// The playlists view and the auto-enqueue worker at the sizes users have, each beside a bare reference of the same
// work in the same run:
//
//   view rebuild   2,000 playlists in 200 folders and 500 smart playlists, every folder open: the tree rebuilt
//                  (roots, folders and items read) to its first painted frame; beside a bare QTreeView over a
//                  QStandardItemModel of the same rows, expanded, to its first frame
//   random draw    ten tracks drawn from 100,000 (same artist, and random tracks in a volume); beside the bare read
//                  of the same candidate ids on one connection, and for the same artist also beside the least a draw
//                  must do: that read, one read of ten whole rows and ten files looked for on disc
//   import         a 10,000-line M3U into a 100,000-track library (a new playlist, every line looked up, its entries
//                  written); beside one bare look-up per line on one connection
//   picker search  the track picker's search over the 100,000 tracks to its filled list (the ids' query run again
//                  each time, the tracks already cached); beside the same statement run bare on one connection
#include "BenchSettings.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseEnvironment.h"
#include "database/DatabaseSchema.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRecordset.h"
#include "services/playlists/PLSDataModule.h"
#include "services/playlists/AutoEnqueueWorker.h"
#include "playlists/views/PlaylistFrame.h"
#include "playlists/views/PlaylistImport.h"
#include "playlists/views/PlaylistTreeModel.h"
#include "playlists/views/PlaylistTreeStore.h"
#include "playlists/views/TrackPicker.h"
#include "database/cache/SQLDetailIDCache.h"
#include "database/browse/DatabaseSortHelper.h"
#include "viewkit/database/DatabaseTrackListSQL.h"
#include "ui/look/ResourceDataModule.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>

#include <algorithm>
#include <random>

using namespace tavrin;

namespace {

// The canvas, the program's view and the bare tree all take this size, so both sides of the
// rebuild comparison paint the same area.
const QSize kViewSize(400, 1000);
// These counts depend on each other. The import names every seventh track up to 69,993, so kTracks
// has to stay above that, and each of the 997 artists needs at least ten tracks for a draw of ten.
constexpr int kFolders = 200, kPlaylists = 2000, kSmartPlaylists = 500, kTracks = 100000, kImportLines = 10000;

QImage &Canvas()
{
  // Made on the first call and kept, so later frames pay for no allocation. It is not cleared
  // between frames; each one is painted over the last.
  static QImage canvas = [] {
    QImage image(kViewSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
  }();
  return canvas;
}

void Paint(QWidget &AWidget)
{
  // An image takes one active painter at a time. This one ends when the function returns, which
  // frees the canvas for the next frame.
  QPainter p(&Canvas());
  AWidget.render(&p);
}

// Makes the XML of one smart playlist, a single rule on the artist. Number 5 asks for "Artist 5",
// the name the library gives to tracks 5, 1002, 1999 and so on. Only digits are put in, so nothing
// needs XML escaping.
QByteArray SmartQuery(int i)
{
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<template id=\"#Tavrin2_dbq\" description=\"Smart " +
         QByteArray::number(i) +
         "\" version=\"1\">\n<helptext content=\"x\"/>\n<combine value=\"0\"/>\n<subtracks value=\"0\"/>\n<fields>\n"
         "<field type=\"1\" name=\"tblDetail.artist\" argument=\"0\" value=\"Artist " +
         QByteArray::number(i % 997) + "\" operator=\"AND\"/>\n</fields>\n</template>\n";
}

// Members are destroyed in reverse order, so the order here matters: Module is built on the raw
// pointer of Connection, and Connection has its file inside Folder.
struct TBenchLibrary
{
  QTemporaryDir Folder;
  QString Music, Smart;
  std::unique_ptr<TAdoConnection> Connection;
  std::unique_ptr<TPLSDataModule> Module;
  TResourceDataModule Resources;
  int Volume = 0;
};

TBenchLibrary &Library()
{
  // Google Benchmark may call a benchmark function several times while it settles the iteration
  // count, so the library is built once, by whichever benchmark asks first. It is held by a plain
  // pointer and not destroyed at exit, so the addresses handed out below stay valid for the whole
  // run.
  static TBenchLibrary *l = [] {
    auto *lib = new TBenchLibrary;
    TAdoConnectParams params;
    params.File = lib->Folder.path() + QStringLiteral("/collection.db");
    lib->Connection = std::make_unique<TAdoConnection>(params);
    TAdoConnection &con = *lib->Connection;
    schema::CreateSchema(con, dtAccess, schema::kCurrentMinor);
    TDatabaseCommandHelper::SetMainConnection(lib->Connection.get());
    // The track cache's loads open connections of their own to the same file.
    DbSession().SetDatabaseType(dtAccess);
    DbSession().SetConnectionParams(params);
    TResourceDataModule::SetInstance(&lib->Resources);
    lib->Module = std::make_unique<TPLSDataModule>(lib->Connection.get(), nullptr, false);
    lib->Music = lib->Folder.path() + QStringLiteral("/music");
    lib->Smart = lib->Folder.path() + QStringLiteral("/smart");
    QDir().mkpath(lib->Music);
    // One transaction spans all 102,202 inserts. Without it each would be a commit of its own, and
    // filling the library would take far longer.
    TAdoTransaction transaction(con);
    con.Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName, LibraryType, IconIndex) VALUES ('Music', 0, 0)"));
    // Has to be read before the next insert, which would replace the id.
    const int library = int(con.LastInsertId());
    con.Execute(QStringLiteral("INSERT INTO tblVolumes (Library_ID, VolumeName, IconIndex) VALUES (?, 'Disk', 0)"), {library});
    // Kept in the library because the draws name this volume in their requests.
    lib->Volume = int(con.LastInsertId());
    // Track 1000, for example, gets the file "0 - Title 1000.mp3" (1000 % 20 = 0), the title
    // "Title 1000" and the artist "Artist 3" (1000 % 997 = 3).
    for (int i = 0; i < kTracks; ++i) {
      // ImportFile() builds its names by the same pattern. If one changes without the other, the
      // imported lines no longer match any track.
      const QString name = QStringLiteral("%1 - Title %2.mp3").arg(i % 20).arg(i);
      QFile f(lib->Music + QLatin1Char('/') + name);
      // The file stays empty and closes at the end of the pass. It has to exist on disc because
      // the bare floor counts the files it finds.
      f.open(QIODevice::WriteOnly);
      con.Execute(QStringLiteral("INSERT INTO tblDetail (volume_id, path, filename, artist, title, songlength, genre) "
                                 "VALUES (?, ?, ?, ?, ?, 200, 'Rock')"),
                  {lib->Volume, lib->Music, name, QStringLiteral("Artist %1").arg(i % 997), QStringLiteral("Title %1").arg(i)});
    }
    // Folders go in before playlists, whose insert looks up the folder's id by its name.
    for (int f = 0; f < kFolders; ++f)
      con.Execute(QStringLiteral("INSERT INTO tblPlaylistFolders (folder_name) VALUES (?)"), {QStringLiteral("Folder %1").arg(f)});
    // Ten playlists fall to each folder: Playlist 205 goes into Folder 5, as do 5, 405 and so on.
    // Folder names are distinct, so the subquery finds exactly one id.
    for (int p = 0; p < kPlaylists; ++p)
      con.Execute(QStringLiteral("INSERT INTO tblPlaylists (Name, Comment, system, folder_id) VALUES (?, ?, 0, "
                                 "(SELECT folder_id FROM tblPlaylistFolders WHERE folder_name = ?))"),
                  {QStringLiteral("Playlist %1").arg(p), QStringLiteral("comment %1").arg(p), QStringLiteral("Folder %1").arg(p % kFolders)});
    // Other connections to the file see these rows only once they are committed.
    transaction.Commit();
    // Smart playlists are files, not rows, so they need no transaction. The 500 are spread over 20
    // group folders, 25 in each: Smart 45 goes into Group 5.
    for (int s = 0; s < kSmartPlaylists; ++s) {
      const QString folder = lib->Smart + QStringLiteral("/Group %1").arg(s % 20);
      QDir().mkpath(folder);
      QFile f(folder + QStringLiteral("/Smart %1.xml").arg(s));
      f.open(QIODevice::WriteOnly);
      f.write(SmartQuery(s));
    }
    return lib;
  }();
  return *l;
}

// ---- View rebuild ------------------------------------------------------------------------------------------------

std::unique_ptr<TPlaylistFrame> MakeView()
{
  TBenchLibrary &lib = Library();
  // The store's callback captures this pointer by value. It stays good because the library
  // outlives every view.
  TPLSDataModule *module = lib.Module.get();
  auto store = std::make_unique<TPlaylistTreeStore>(*lib.Connection, lib.Smart,
                                                    [module](int AFolder) { return module->GetStatisticsForFolder(AFolder); });
  auto view = TTavrinAbstractBrowserSubViewFrame::CreateView<TPlaylistFrame>(false, module, nullptr, std::move(store));
  view->SetActiveCheck([] { return true; });
  view->resize(kViewSize);
  return view;
}

void BM_Rebuild_PlaylistsView(benchmark::State &state)
{
  auto view = MakeView();
  view->ExpandCollapse(); // every folder open, as the rebuild keeps it
  // A first paint outside the timing, so that one-time work such as making the canvas does not
  // count towards the rebuild.
  Paint(*view);
  for (auto _ : state) {
    view->RebuildTree();
    Paint(*view);
  }
  // Counted once after the loop, from the model as the last rebuild left it.
  state.counters["rows"] = double(view->Model()->AllNodes().size());
}

// Copies the texts of the program's model depth first, one standard item per row. An invalid index
// stands for the root, and a row without children ends the recursion.
void AddRows(QStandardItem *AParent, TPlaylistTreeModel &AModel, const QModelIndex &AIndex)
{
  for (int r = 0; r < AModel.rowCount(AIndex); ++r) {
    const QModelIndex child = AModel.index(r, 0, AIndex);
    auto *item = new QStandardItem(child.data().toString());
    // The parent takes ownership, so the whole copy is freed with the model it hangs from.
    AParent->appendRow(item);
    AddRows(item, AModel, child);
  }
}

void BM_Rebuild_BareTree(benchmark::State &state)
{
  // This view only supplies the rows to copy and is not painted here.
  auto view = MakeView();
  view->ExpandCollapse();
  for (auto _ : state) {
    // Declared before the tree, so the tree is destroyed first and never outlives its model.
    // Making and destroying both falls inside the timing.
    QStandardItemModel model;
    AddRows(model.invisibleRootItem(), *view->Model(), QModelIndex());
    QTreeView tree;
    tree.setHeaderHidden(true);
    // Lets the tree take one row's height for all instead of asking for each.
    tree.setUniformRowHeights(true);
    tree.resize(kViewSize);
    tree.setModel(&model);
    // Has to follow setModel, since it opens the rows of the model the tree holds at that moment.
    tree.expandAll();
    Paint(tree);
  }
}

// ---- Random draw ---------------------------------------------------------------------------------------------------

void Draw(benchmark::State &state, TActivePlaylistEndModes AMode)
{
  TBenchLibrary &lib = Library();
  TAutoEnqueueRequest r;
  r.EndMode = AMode;
  r.MaximumTracks = 10;
  // Artist and volume are both filled in whatever the mode, so one request serves both kinds of
  // draw. Artist 5 has 101 tracks, numbers 5 to 99,705 in steps of 997.
  r.Artist = QStringLiteral("Artist 5");
  r.Volumes = {lib.Volume};
  for (auto _ : state) {
    // A new chooser for each draw, so nothing held in the object carries over to the next one.
    TAutoEnqueueChooser chooser(*lib.Connection, r);
    QString error;
    bool has = false;
    benchmark::DoNotOptimize(chooser.Choose(error, has));
  }
}

void BareIds(benchmark::State &state, TActivePlaylistEndModes AMode)
{
  TBenchLibrary &lib = Library();
  TAutoEnqueueRequest r;
  r.EndMode = AMode;
  r.MaximumTracks = 10;
  r.Artist = QStringLiteral("Artist 5");
  r.Volumes = {lib.Volume};
  // The chooser itself supplies the statement, so the reference reads the same candidates as the
  // draw. It is built before the loop, leaving only the query and the reading of ids in the
  // timing.
  const TSQLCondition sql = TAutoEnqueueChooser(*lib.Connection, r).CandidateSQL();
  for (auto _ : state) {
    std::vector<int> ids;
    for (auto rs = lib.Connection->Query(sql.SQL, sql.Values); !rs->Eof(); rs->MoveNext())
      ids.push_back(rs->Field(0).toInt());
    benchmark::DoNotOptimize(ids);
  }
}

// The work no draw of ten can leave out, each step bare: the candidate ids, the rows of ten of them, their files.
void BM_Draw_BareFloorSameArtist(benchmark::State &state)
{
  TBenchLibrary &lib = Library();
  TAutoEnqueueRequest r;
  r.EndMode = apemAddRandomTrackSameArtist;
  r.MaximumTracks = 10;
  r.Artist = QStringLiteral("Artist 5");
  const TSQLCondition sql = TAutoEnqueueChooser(*lib.Connection, r).CandidateSQL();
  // The fixed seed gives the same sequence of shuffles in every run.
  std::mt19937 random(1);
  for (auto _ : state) {
    std::vector<int> ids;
    for (auto rs = lib.Connection->Query(sql.SQL, sql.Values); !rs->Eof(); rs->MoveNext())
      ids.push_back(rs->Field(0).toInt());
    std::shuffle(ids.begin(), ids.end(), random);
    QStringList marks;
    QVariantList values;
    // Takes the first ten shuffled ids, or fewer when there are not that many, with one question
    // mark for each bound value.
    for (size_t k = 0; k < 10 && k < ids.size(); ++k) {
      marks << QStringLiteral("?");
      values << ids[k];
    }
    int found = 0;
    // The rows may come back in another order than the shuffled ids, which does not matter as they
    // are only counted.
    for (auto rs = lib.Connection->Query(QStringLiteral("SELECT detail_id, path, filename, artist, title, songlength, subtitle, "
                                                        "remix, rating, bpm, album, AlbumSubtitle, genre, RelYear, RecYear, "
                                                        "Obscure, mood, situation FROM tblDetail WHERE detail_id IN (%1)")
                                             .arg(marks.join(QLatin1Char(','))),
                                         values);
         !rs->Eof(); rs->MoveNext())
      found += QFileInfo::exists(rs->Field(1).toString() + QLatin1Char('/') + rs->Field(2).toString()) ? 1 : 0;
    // Ten distinct ids give ten rows, each with its file on disc. A smaller count means the
    // library is not as expected, and the result is reported as an error instead of a time.
    if (found != 10)
      state.SkipWithError("not ten files found");
  }
}

void BM_Draw_RandomTracks(benchmark::State &state) { Draw(state, apemAddRandomTrack); }
void BM_Draw_BareIdsRandomTracks(benchmark::State &state) { BareIds(state, apemAddRandomTrack); }
void BM_Draw_SameArtist(benchmark::State &state) { Draw(state, apemAddRandomTrackSameArtist); }
void BM_Draw_BareIdsSameArtist(benchmark::State &state) { BareIds(state, apemAddRandomTrackSameArtist); }

// ---- Import ----------------------------------------------------------------------------------------------------------

QString ImportFile()
{
  TBenchLibrary &lib = Library();
  const QString file = lib.Folder.path() + QStringLiteral("/import.m3u");
  // Both import benchmarks read the same file; the first to run writes it.
  if (!QFile::exists(file)) {
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    // Steps through the library by sevens, so no track is named twice: line index 3 gives "1 -
    // Title 21.mp3" and the last, 9,999, gives "13 - Title 69993.mp3".
    for (int i = 0; i < kImportLines; ++i)
      f.write((lib.Music + QStringLiteral("/%1 - Title %2.mp3\n").arg((i * 7) % 20).arg(i * 7)).toUtf8());
  }
  return file;
}

void BM_Import_M3U(benchmark::State &state)
{
  TBenchLibrary &lib = Library();
  const QString file = ImportFile();
  TPlaylistImporter importer(*lib.Module);
  for (auto _ : state) {
    int entries = 0;
    // The count stays 0 unless the callback has run by the time Import returns, and value(0) gives
    // a default result for an empty list, so the check below catches both cases.
    importer.Import({file}, {}, [&entries](const QList<TPlaylistImportResult> &AResults) { entries = AResults.value(0).Entries; });
    if (entries != kImportLines)
      state.SkipWithError("not every line was imported");
  }
}

void BM_Import_BareLookups(benchmark::State &state)
{
  TBenchLibrary &lib = Library();
  const QString file = ImportFile();
  for (auto _ : state) {
    QFile f(file);
    // Reading and decoding the file is timed here too, as the import has to do the same.
    f.open(QIODevice::ReadOnly);
    int found = 0;
    while (!f.atEnd()) {
      const QString line = QString::fromUtf8(f.readLine()).trimmed();
      // Splits at the last slash, because the table holds the folder without a trailing slash and
      // the file name apart from it.
      const int slash = int(line.lastIndexOf(QLatin1Char('/')));
      const QVariant id = lib.Connection->Scalar(QStringLiteral("SELECT detail_id FROM tblDetail WHERE path = ? AND filename = ?"),
                                                 {line.left(slash), line.mid(slash + 1)});
      found += id.isNull() ? 0 : 1;
    }
    benchmark::DoNotOptimize(found);
  }
}

// ---- Picker search ----------------------------------------------------------------------------------------------

// One title in ten holds "7" once more: a search that finds a tenth of the library.
const QString kPickerSearch = QStringLiteral("le 7");

void BM_Picker_Search(benchmark::State &state)
{
  // Called for its effects: it sets the main connection, the session's parameters and the resource
  // module, which must be in place before the form is used.
  Library();
  TSelectDBTrackForm form(nullptr, false);
  form.SearchEdit()->setText(kPickerSearch);
  for (auto _ : state) {
    // The statement runs each time, as for a new search.
    TSQLDetailIDCacheClass::GetInstance().ClearCache();
    form.Search();
    // The search may still be loading when Search() returns. Waiting for events lets the load
    // finish without spinning, and the condition is tested again after each batch of events.
    while (form.IsLoading())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    benchmark::DoNotOptimize(form.NodeModel().rowCount());
  }
  state.counters["tracks"] = form.NodeModel().rowCount();
}

void BM_Picker_BareStatement(benchmark::State &state)
{
  TBenchLibrary &lib = Library();
  // Built from the form's own search condition and the current sort setting, so the bare run reads
  // by the same statement as the picker. Building it stays outside the timing.
  const TSQLCondition sql =
      DatabaseTrackListSQL::BuildStatement(TSelectDBTrackForm::SearchCondition(dtAccess, kPickerSearch), TSQLCondition(),
                                           false, TDatabaseSortHelper::GetSortingArgument(*Glo()->Reg()), dtAccess)
          .Full;
  size_t found = 0;
  for (auto _ : state) {
    std::vector<int> ids;
    for (auto rs = lib.Connection->Query(sql.SQL, sql.Values); !rs->Eof(); rs->MoveNext())
      ids.push_back(rs->Field(0).toInt());
    found = ids.size();
    benchmark::DoNotOptimize(ids);
  }
  // Reported under the same name as the picker's count, so the two can be compared to see that
  // both found the same tracks.
  state.counters["tracks"] = double(found);
}

} // namespace

// Benchmarks run in the order of registration by default. The rebuilds come before the imports,
// which add playlists to the shared library and would give the tree more rows.
BENCHMARK(BM_Rebuild_PlaylistsView)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Rebuild_BareTree)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Draw_RandomTracks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Draw_BareIdsRandomTracks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Draw_SameArtist)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Draw_BareIdsSameArtist)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Draw_BareFloorSameArtist)->Unit(benchmark::kMillisecond);
// A fixed count of three, since each pass writes another playlist of 10,000 entries and a free
// count would let the library grow by an unknown amount.
BENCHMARK(BM_Import_M3U)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Import_BareLookups)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Picker_Search)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Picker_BareStatement)->Unit(benchmark::kMillisecond)->MinTime(2.0);
