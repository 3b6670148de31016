// iPods over the generated corpus (distinct MP3s, tags differing file by file), in one run:
// - 2,000 MP3s copied to an empty fake iPod as the send-to-iPod command copies them (the files' tags read ahead on
//   other threads, each file's track made and copied through the iPod layer, one database write) beside a bare loop over libgpod (a track with
//   a title, the copy, one write);
// - a synchronisation's plan of the 2,000 files (FLAC-only target formats, so each one is converted and looked for
//   among the device's tracks) against a device of 10,000 tracks beside reading the same files' tags alone.
// Options: --corpus=FOLDER --files=N (per format, default 2,000).
#include <gpod/itdb.h>

#include "services/devices/ipod/IPodManager.h"
#include "services/devices/ipod/IPodSyncPlan.h"

#include "CorpusBenchMain.h"
#include "libraryupdate/TagReadAhead.h"
#include "tags/QWJAudioFile.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace tavrin {
namespace {

QString g_corpus;
int g_perFormat = 0;
QStringList g_files;  // the corpus's MP3s, at most 2,000
std::unique_ptr<QTemporaryDir> g_scratch;

const QStringList &Files()
{
  if (g_files.isEmpty()) {
    const QString folder = bench::CorpusFolder(g_corpus, g_perFormat);
    for (QDirIterator it(folder, {QStringLiteral("*.mp3")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
      const QString file = it.next();
      if (!file.contains(QStringLiteral("/.base/")))
        g_files << file;
    }
    g_files.sort(Qt::CaseInsensitive);
    while (g_files.size() > 2000)
      g_files.removeLast();
    g_scratch = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tavrin-ipodbench-XXXXXX"));
  }
  return g_files;
}

// An empty iPod classic in a fresh folder.
QString FreshIpod()
{
  static int round = 0;
  const QString root = g_scratch->path() + QStringLiteral("/ipod-%1").arg(round++);
  QDir().mkpath(root + QStringLiteral("/iPod_Control/Device"));
  QFile sysinfo(root + QStringLiteral("/iPod_Control/Device/SysInfo"));
  if (!sysinfo.open(QIODevice::WriteOnly))
    qFatal("no SysInfo");
  sysinfo.write("FirewireGuid: 0x000A27001A2B3C4D\n");
  sysinfo.close();
  GError *error = nullptr;
  if (!itdb_init_ipod(QFile::encodeName(root).constData(), "MB147", "Bench", &error))
    qFatal("itdb_init_ipod: %s", error ? error->message : "failed");
  return root;
}

void BM_CopyFilesToIpod(benchmark::State &AState)
{
  const QStringList &files = Files();
  int copied = 0;
  for (auto _ : AState) {
    AState.PauseTiming();
    const QString root = FreshIpod();
    ipod::TIpodConnector connector([root] { return QList<ipod::TMountedVolume>{{root, {}}}; });
    connector.Refresh();
    AState.ResumeTiming();
    // As the command does: the tags read ahead on other threads while the files before are copied.
    TTagReadAhead<TIpodTagValues> reader(int(files.size()), DefaultTagReaderThreads(), 64,
                                         [&files](int AIndex, TQWJAudioFile &AReader) {
                                           TIpodTagValues values;
                                           ReadIpodTagValues(AReader, files.at(AIndex), values);
                                           return values;
                                         });
    for (int i = 0; i < files.size(); ++i) {
      const TIpodTagValues values = reader.Take(i).value_or(TIpodTagValues{});
      copied += connector.AddTrack(0, files.at(i), IpodTrackFromTags(files.at(i), values), -1) == ipod::arCopied;
    }
    connector.SaveChanges(0);
  }
  AState.counters["files"] = double(files.size());
  AState.counters["copied"] = double(copied) / double(AState.iterations());
}

void BM_BareLibgpodLoop(benchmark::State &AState)
{
  const QStringList &files = Files();
  for (auto _ : AState) {
    AState.PauseTiming();
    const QByteArray root = QFile::encodeName(FreshIpod());
    Itdb_iTunesDB *db = itdb_parse(root.constData(), nullptr);
    AState.ResumeTiming();
    guint32 id = 0;
    for (const QString &file : files) {
      Itdb_Track *track = itdb_track_new();
      track->title = g_strdup(QFileInfo(file).completeBaseName().toUtf8().constData());
      track->filetype = g_strdup("MPEG audio file");
      track->size = static_cast<guint32>(QFileInfo(file).size());
      track->id = ++id;
      itdb_track_add(db, track, -1);
      itdb_playlist_add_track(itdb_playlist_mpl(db), track, -1);
      itdb_cp_track_to_ipod(track, QFile::encodeName(file).constData(), nullptr);
    }
    itdb_write(db, nullptr);
    itdb_free(db);
  }
  AState.counters["files"] = double(files.size());
}

// 10,000 tracks on the device: one in five of the files' converted forms among them, the rest other tracks.
QList<TIPodTrack> DeviceTracks()
{
  QList<TIPodTrack> tracks;
  QRandomGenerator random(79);
  int n = 0;
  for (const QString &file : Files()) {
    if (n++ % 5)
      continue;
    TQWJAudioFile tags;
    if (!tags.LoadFromFile(file))
      continue;
    TIPodTrack t;
    t.Artist = tags.Artist();
    t.Album = tags.Album();
    t.Title = tags.Remix().isEmpty() ? tags.Title() : tags.Title() + QStringLiteral(" (") + tags.Remix() + u')';
    t.TrackNumber = std::max(tags.CurrentTrack(), 0);
    t.TotalTracks = std::max(tags.TotalTrack(), 0);
    t.Length = tags.ActiveFileClass() ? int(tags.ActiveFileClass()->Duration()) * 1000 : 0;
    tracks.append(t);
  }
  while (tracks.size() < 10000) {
    TIPodTrack t;
    t.Artist = QStringLiteral("Artist %1").arg(random.bounded(800));
    t.Album = QStringLiteral("Album %1").arg(random.bounded(1000));
    t.Title = QStringLiteral("Title %1").arg(tracks.size());
    t.TrackNumber = random.bounded(20);
    t.Length = 1000 * random.bounded(600);
    tracks.append(t);
  }
  for (int i = 0; i < tracks.size(); ++i)
    tracks[i].ID = i + 52;
  return tracks;
}

void BM_PlanIpodSync(benchmark::State &AState)
{
  const QStringList &files = Files();
  TDeviceSyncTemplate t;
  t.DevicePath = QStringLiteral("/media/ipod");
  t.SupportedFileFormats = QStringLiteral("*.FLAC;");
  t.UseTranscoding = true;
  t.EncodingMode = emToMP3;
  const QList<TIPodTrack> device = DeviceTracks();
  int kept = 0;
  for (auto _ : AState) {
    TIpodSyncInputs in;
    in.Template = &t;
    in.Files = files;
    in.TranscodingFolder = g_scratch->path() + QStringLiteral("/transcoding/");
    in.DeviceTracks = device;
    const TIpodSyncPlan plan = PlanIpodSync(std::move(in));
    for (const TSyncFilenameItem &item : plan.Destinations)
      kept += !item.CopyItem;
  }
  AState.counters["files"] = double(files.size());
  AState.counters["device"] = double(device.size());
  AState.counters["on_device"] = double(kept) / double(AState.iterations());
}

void BM_FacadeTagLoop(benchmark::State &AState)
{
  const QStringList &files = Files();
  qint64 checksum = 0;
  for (auto _ : AState)
    for (const QString &file : files) {
      TQWJAudioFile tags;
      if (tags.LoadFromFile(file))
        checksum += tags.Artist().size() + tags.Title().size() + tags.Album().size();
    }
  benchmark::DoNotOptimize(checksum);
  AState.counters["files"] = double(files.size());
}

BENCHMARK(BM_CopyFilesToIpod)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_BareLibgpodLoop)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_PlanIpodSync)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_FacadeTagLoop)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
} // namespace tavrin

int main(int argc, char **argv)
{
  return tavrin::bench::RunCorpusBenchmarks(argc, argv, tavrin::g_corpus, tavrin::g_perFormat, 2000, [] {
    tavrin::g_scratch.reset();
  });
}
