// 200 albums of 12 tracks (2,400 distinct files) dropped from the album browser onto the third row of a play queue
// of 5,000 entries, on SQLite, offscreen; beside it in the same run the album browser's enqueue command adding
// the same albums' tracks (their detail ids read, then put in at the end), each followed by the view's rows
// rebuilt. Each iteration starts from the same queue, made untimed.
//
//   drop           the drop's data read, the albums' tracks added at the row, the rows rebuilt
//   command        the albums' detail ids read, the tracks added at the end, the rows rebuilt
//   repaint_p95_ms the view's first painted frame after the drop (95th percentile over the iterations)
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseSchema.h"
#include "playlists/PlayQueueContext.h"
#include "playlists/nowplaying/NowPlayingFrame.h"
#include "playlists/nowplaying/NowPlayingModel.h"
#include "services/player/NullPlayer.h"
#include "services/playlists/NowPlayingList.h"
#include "services/playlists/PLSDataModule.h"
#include "services/playlists/QueueDrop.h"
#include "ui/dragdrop/DragTypes.h"
#include "ui/look/ResourceDataModule.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>

using namespace tavrin;

namespace {

constexpr int kAlbums = 200, kTracksPerAlbum = 12, kQueueEntries = 5000;
const QSize kViewSize(1600, 1000);

// A player that plays the library's files, as the built-in one does.
class TDropPlayer : public TNullPlayer
{
public:
  bool IsSupported(const QString &AFilename) const override { return AFilename.endsWith(QLatin1String(".mp3")); }
};

struct TDropLibrary
{
  TDropPlayer Player;
  QTemporaryDir Folder;
  std::unique_ptr<TAdoConnection> Connection;
  std::unique_ptr<TPLSDataModule> Module;
  TResourceDataModule Resources;
  QList<int> AlbumIDs;
  QByteArray DragData;
};

TDropLibrary &DropLibrary()
{
  static TDropLibrary *l = [] {
    auto *lib = new TDropLibrary;
    TAdoConnectParams params;
    params.File = lib->Folder.path() + QStringLiteral("/collection.db");
    lib->Connection = std::make_unique<TAdoConnection>(params);
    TAdoConnection &con = *lib->Connection;
    schema::CreateSchema(con, dtAccess, schema::kCurrentMinor);
    TDatabaseCommandHelper::SetMainConnection(&con);
    con.Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName, LibraryType, IconIndex) VALUES ('Music', 0, 0)"));
    const qint64 library = con.LastInsertId();
    con.Execute(QStringLiteral("INSERT INTO tblVolumes (Library_ID, VolumeName, IconIndex) VALUES (?, 'Disc', 0)"), {library});
    const qint64 volume = con.LastInsertId();
    TAdoTransaction transaction(con);
    QStringList ids;
    for (int a = 0; a < kAlbums; ++a) {
      con.Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName) VALUES (?)"), {QStringLiteral("Album %1").arg(a)});
      const int album = int(con.LastInsertId());
      lib->AlbumIDs << album;
      ids << QString::number(album);
      const QString folder = lib->Folder.path() + QStringLiteral("/Artist %1/Album %2").arg(a % 37).arg(a);
      QDir().mkpath(folder);
      for (int t = 1; t <= kTracksPerAlbum; ++t) {
        const QString name = QStringLiteral("%1 - Title %2.mp3").arg(t, 2, 10, QLatin1Char('0')).arg(a * 100 + t);
        QFile(folder + QLatin1Char('/') + name).open(QIODevice::WriteOnly);
        con.Execute(QStringLiteral("INSERT INTO tblDetail (volume_id, path, filename, album_id, current_cd, current_track, "
                                   "artist, title, album, songlength) VALUES (?, ?, ?, ?, 1, ?, ?, ?, ?, 200)"),
                    {volume, folder, name, album, t, QStringLiteral("Artist %1").arg(a % 37),
                     QStringLiteral("Title %1").arg(a * 100 + t), QStringLiteral("Album %1").arg(a)});
      }
    }
    transaction.Commit();
    lib->DragData = ids.join(QLatin1Char(',')).toLatin1();
    lib->Module = std::make_unique<TPLSDataModule>(lib->Connection.get(), nullptr, false);
    lib->Module->SetPlayer(&lib->Player);
    TResourceDataModule::SetInstance(&lib->Resources);
    return lib;
  }();
  return *l;
}

void FillQueue()
{
  TNowPlayingList &queue = DropLibrary().Module->NowPlayingList();
  queue.Clear();
  for (int i = 0; i < kQueueEntries; ++i)
    queue.AddEntry(-1, QStringLiteral("/queued/Artist %1/%2 - Queued %3.mp3").arg(i % 311).arg(i % 20).arg(i), 200,
                   QStringLiteral("Artist %1").arg(i % 311), QStringLiteral("Queued %1").arg(i), 0, 120, QStringLiteral("Queued"),
                   QStringLiteral("Rock"), 2000, 2000, 0, QString(), QString());
  queue.SetActiveIndex(10);
}

std::unique_ptr<TNowPlayingFrame> MakeView()
{
  auto view = TTavrinAbstractBrowserSubViewFrame::CreateView<TNowPlayingFrame>(false, DropLibrary().Module.get(), nullptr);
  view->resize(kViewSize);
  return view;
}

void Paint(QWidget &AWidget)
{
  static QImage canvas(kViewSize, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&canvas);
  AWidget.render(&p);
}

// Untimed: the view goes; false (the run stopped) when the albums did not all go in.
bool Finish(benchmark::State &state, std::unique_ptr<TNowPlayingFrame> &AView)
{
  const bool complete = AView->Model()->rowCount() == kQueueEntries + kAlbums * kTracksPerAlbum;
  AView.reset();
  if (!complete)
    state.SkipWithError("the albums did not all go in");
  return complete;
}

void BM_DropAlbumsOntoTheQueue(benchmark::State &state)
{
  TDropLibrary &lib = DropLibrary();
  QMimeData data;
  data.setData(QLatin1String(kAlbumIDsMimeType), lib.DragData);
  std::vector<double> repaints;
  for (auto _ : state) {
    state.PauseTiming();
    FillQueue();
    auto view = MakeView();
    Paint(*view);
    state.ResumeTiming();
    view->Drop(data, TQueueDropMode::On, 2, nullptr);
    state.PauseTiming();
    QElapsedTimer timer;
    timer.start();
    Paint(*view);
    repaints.push_back(double(timer.nsecsElapsed()) / 1e6);
    if (!Finish(state, view))
      break;
    state.ResumeTiming();
  }
  std::sort(repaints.begin(), repaints.end());
  state.counters["tracks"] = kAlbums * kTracksPerAlbum;
  state.counters["repaint_p95_ms"] = repaints.empty() ? 0 : repaints[std::min(repaints.size() - 1, size_t(double(repaints.size()) * 0.95))];
}

void BM_EnqueueCommandOfTheSameAlbums(benchmark::State &state)
{
  TDropLibrary &lib = DropLibrary();
  TPlayQueueContext context([&lib] { return lib.Module.get(); });
  QStringList marks;
  for (int i = 0; i < lib.AlbumIDs.size(); ++i)
    marks << QStringLiteral("?");
  const QString select = QStringLiteral("SELECT detail_id FROM tblDetail WHERE album_id IN (%1) ORDER BY album_id, "
                                        "current_cd, current_track").arg(marks.join(QLatin1Char(',')));
  const QVariantList albums(lib.AlbumIDs.begin(), lib.AlbumIDs.end());
  for (auto _ : state) {
    state.PauseTiming();
    FillQueue();
    auto view = MakeView();
    Paint(*view);
    state.ResumeTiming();
    QList<int> ids;
    for (auto rs = lib.Connection->Query(select, albums); !rs->Eof(); rs->MoveNext())
      ids << rs->Field(0).toInt();
    context.EnqueueTracks(ids, TEnqueuePlace::Last, false);
    view->Populate();
    state.PauseTiming();
    if (!Finish(state, view))
      break;
    state.ResumeTiming();
  }
  state.counters["tracks"] = kAlbums * kTracksPerAlbum;
}

} // namespace

BENCHMARK(BM_DropAlbumsOntoTheQueue)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_EnqueueCommandOfTheSameAlbums)->Unit(benchmark::kMillisecond)->Iterations(10);
