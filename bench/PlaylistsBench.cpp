// The play queue and the playlist files at the sizes users have: a queue of 50,000 distinct entries appended,
// shuffled, saved to recent.xml and loaded back, and playlist files of 100,000 existing files written and read;
// each beside a bare reference of the same work in the same run (a vector of the same records, Qt's XML stream
// writer and reader over the same attributes, plain lines and a stat of each name).
#include "BenchCorpus.h"
#include "foundation/QWJClassHelperBase.h"
#include "platform/ado/AdoRow.h"
#include "services/playlists/NowPlayingList.h"
#include "services/playlists/PLSDataModule.h"
#include "services/playlists/PlaylistIO.h"
#include "services/playlists/TavrinPlaylistFile.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {
namespace {

// FillQueue, QueueAsFile and the bare references all loop to this count, so both sides of a pair
// handle the same number of entries. It has to stay above kMovedBlock, which is subtracted from it
// below.
constexpr int kQueueEntries = 50000;
constexpr int kListEntries = 100000;

// Plain aggregate that BareEntry fills by position: inserting or reordering a field here means
// changing that initialiser too, since many neighbours share a type and a swap would still
// compile.
struct TBareEntry
{
  int32_t DatabaseID;
  QString Filename, Artist, Title, Album, Genre, Mood, Situation, IndexID;
  uint32_t Length;
  uint8_t Rating;
  int32_t BPM, RelYear, RecYear, Popularity;
};

// The full index at the end keeps the names distinct although the other parts repeat: 1000 gives
// "Artist 3/Album 21/0 - Title & more 1000.mp3". The ampersand makes an XML writer escape every
// name.
QString QueueFile(int i)
{
  return QStringLiteral("/music/Artist %1/Album %2/%3 - Title & more %4.mp3").arg(i % 997).arg(i % 89).arg(i % 20).arg(i);
}

// Derived from the index alone, so the queue, the playlist file and the bare references get
// identical records. For 300 the length is 280 and the rating 44 (300 % 256), which keeps the
// rating within its byte. The quotes in the title need escaping inside an XML attribute. Situation
// and IndexID stay empty; KeyedBareEntry adds the key where one is wanted.
TBareEntry BareEntry(int i)
{
  return {i, QueueFile(i), QStringLiteral("Artist %1").arg(i % 997), QStringLiteral("Title \"%1\"").arg(i),
          QStringLiteral("Album %1").arg(i % 89), QStringLiteral("Rock"), QStringLiteral("calm"), QString(),
          QString(), uint32_t(180 + i % 200), uint8_t(i % 256), 120, 1999, 1998, 5};
}

// The bare record as a queue entry is kept: with a key of its own in the queue's form (the queue makes one for
// every entry it takes).
std::unique_ptr<TBareEntry> KeyedBareEntry(int i)
{
  auto e = std::make_unique<TBareEntry>(BareEntry(i));
  e->IndexID = TQWJClassHelperBase::GetNewGUID();
  return e;
}

// Appends to whatever the list already holds, so callers pass a new one. The length comes before
// the artist here, whereas TTavrinPlaylistFile::AddEntry in QueueAsFile takes the file name first
// and the length after the title.
void FillQueue(TNowPlayingList &AList)
{
  for (int i = 0; i < kQueueEntries; ++i) {
    const TBareEntry e = BareEntry(i);
    AList.AddEntry(e.DatabaseID, e.Filename, e.Length, e.Artist, e.Title, e.Rating, e.BPM, e.Album, e.Genre,
                   e.RelYear, e.RecYear, e.Popularity, e.Mood, e.Situation);
  }
}

// The list lives inside the loop, so each iteration starts empty and its destruction is timed too.
// Building the 50,000 source records is also part of the time, as it is in BM_BareAppend.
void BM_QueueAppend(benchmark::State &state)
{
  for (auto _ : state) {
    TNowPlayingList list;
    FillQueue(list);
    benchmark::DoNotOptimize(list.EntryCount());
  }
}

void BM_BareAppend(benchmark::State &state)
{
  for (auto _ : state) {
    // No reserve, so the vector's regrowth is counted. The records sit behind pointers, and
    // growing moves only the pointers, not the strings.
    std::vector<std::unique_ptr<TBareEntry>> list;
    for (int i = 0; i < kQueueEntries; ++i)
      list.push_back(KeyedBareEntry(i));
    benchmark::DoNotOptimize(list.size());
  }
}

// A block of 1,000 entries dragged from the end of the queue to its front, committed as the play-queue view does:
// a copy of every entry in the new order, the queue cleared and the copies added in that order, the active entry
// found again by its key. The bare reference does the same with a vector of records.
constexpr int kMovedBlock = 1000;

// The queue is filled once and carried from one iteration to the next, so each starts from the
// order the last one left. A move turns the queue by 1,000 places, and after 50 moves the first
// order is back.
void BM_QueueMoveBlock(benchmark::State &state)
{
  TNowPlayingList list;
  FillQueue(list);
  list.SetActiveIndex(100);
  for (auto _ : state) {
    // Taken by value before the queue is cleared, because the pointer leads to an entry of the
    // queue, while SyncActiveIndex needs the entry's data after the refill.
    const TPLSEntryItem active = *list.ActiveEntry();
    std::vector<TPLSEntryItem> order;
    order.reserve(size_t(kQueueEntries));
    // Entries 49,000 to 49,999 go first, then 0 to 48,999 in the next loop; together they cover
    // each entry once.
    for (int i = kQueueEntries - kMovedBlock; i < kQueueEntries; ++i)
      order.push_back(*list.GetEntry(i));
    for (int i = 0; i < kQueueEntries - kMovedBlock; ++i)
      order.push_back(*list.GetEntry(i));
    list.Clear();
    for (const TPLSEntryItem &e : order)
      list.AddCopy(e);
    list.SyncActiveIndex(&active);
    benchmark::DoNotOptimize(list.ActiveIndex());
  }
}

void BM_BareMoveBlock(benchmark::State &state)
{
  std::vector<std::unique_ptr<TBareEntry>> list;
  for (int i = 0; i < kQueueEntries; ++i)
    list.push_back(KeyedBareEntry(i));
  size_t active = 100;
  for (auto _ : state) {
    // A copy for the same reason as in BM_QueueMoveBlock: list.clear() destroys the record the
    // pointer owns.
    const TBareEntry was = *list[active];
    std::vector<TBareEntry> order;
    order.reserve(list.size());
    for (size_t i = list.size() - kMovedBlock; i < list.size(); ++i)
      order.push_back(*list[i]);
    for (size_t i = 0; i < list.size() - kMovedBlock; ++i)
      order.push_back(*list[i]);
    list.clear();
    for (const TBareEntry &e : order)
      list.push_back(std::make_unique<TBareEntry>(e));
    // The new place is computed, not searched for by key. Entry 100 moves back to 1,100; an entry
    // at 49,100 is in the moved block and wraps to 100.
    active = (active + kMovedBlock) % list.size();
    benchmark::DoNotOptimize(list[active]->IndexID == was.IndexID);
  }
}

// Filling is outside the timed loop, and each pass shuffles the order left by the one before.
void BM_QueueShuffle(benchmark::State &state)
{
  TNowPlayingList list;
  FillQueue(list);
  list.SetActiveIndex(100);
  for (auto _ : state)
    list.Randomize();
}

void BM_BareShuffle(benchmark::State &state)
{
  std::vector<std::unique_ptr<TBareEntry>> list;
  for (int i = 0; i < kQueueEntries; ++i)
    list.push_back(KeyedBareEntry(i));
  // The fixed seed makes repeated runs with the same standard library draw the same orders.
  std::mt19937 random(1);
  for (auto _ : state) {
    std::shuffle(list.begin(), list.end(), random);
    // One more swap after the shuffle, of the first entry with a random one. Drawing 0 swaps the
    // entry with itself, which leaves it unchanged.
    std::swap(list[0], list[size_t(std::uniform_int_distribution<int>(0, kQueueEntries - 1)(random))]);
  }
}

// One folder for the whole process, made at the first call and removed with its contents when the
// static is destroyed at exit. The benchmarks therefore share it and need different file names
// unless they mean to overwrite.
QString BenchFolder()
{
  static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tavrin-plsbench-XXXXXX"));
  return dir.path();
}

// The same 50,000 records as FillQueue, passed in this class's own argument order: file name,
// database id, artist, title, length.
TTavrinPlaylistFile QueueAsFile()
{
  TTavrinPlaylistFile f;
  f.Name = QStringLiteral("Recent Playlist");
  for (int i = 0; i < kQueueEntries; ++i) {
    const TBareEntry e = BareEntry(i);
    f.AddEntry(e.Filename, e.DatabaseID, e.Artist, e.Title, e.Length, e.Rating, e.BPM, e.Album, e.Genre, e.RelYear,
               e.RecYear, e.Popularity, e.Mood, e.Situation);
  }
  return f;
}

// The bare form of a whole-file replacement: a temporary file written, fsynced and renamed over the old one.
void WriteWhole(const QString &AFile, const QByteArray &AData)
{
  // The temporary file lies beside the target, so the rename stays within one file system and
  // replaces the old file in a single step.
  QFile out(AFile + QStringLiteral(".tmp"));
  out.open(QIODevice::WriteOnly);
  out.write(AData);
  // QFile buffers in the process, and fsync covers only what the kernel has been given, so the
  // flush has to come first. The rename follows the fsync so that the final name refers to data
  // already written out.
  out.flush();
  ::fsync(out.handle());
  out.close();
  ::rename(QFile::encodeName(AFile + QStringLiteral(".tmp")).constData(), QFile::encodeName(AFile).constData());
}

void BM_RecentSave(benchmark::State &state)
{
  // Built once outside the loop, so only saving is timed. From the second iteration on, the save
  // replaces an existing file.
  const TTavrinPlaylistFile f = QueueAsFile();
  const QString file = BenchFolder() + QStringLiteral("/recent.xml");
  for (auto _ : state)
    f.SaveToFile(file, QStringLiteral("UTF-8"));
}

void BM_RecentLoad(benchmark::State &state)
{
  // Writes a file of its own, so the benchmark also works when a filter leaves BM_RecentSave out.
  const QString file = BenchFolder() + QStringLiteral("/recent-load.xml");
  QueueAsFile().SaveToFile(file, QStringLiteral("UTF-8"));
  for (auto _ : state) {
    // A new object each time, so every load starts from an empty playlist.
    TTavrinPlaylistFile f;
    f.LoadFromFile(file);
    benchmark::DoNotOptimize(f.Count());
  }
}

// Qt's writer over the same attributes, written the same way (whole file, replaced by rename after fsync).
void BM_BareXmlSave(benchmark::State &state)
{
  // Records are prepared before the loop; the timed part is turning them into XML and writing the
  // file.
  std::vector<TBareEntry> list;
  for (int i = 0; i < kQueueEntries; ++i)
    list.push_back(BareEntry(i));
  const QString file = BenchFolder() + QStringLiteral("/bare.xml");
  for (auto _ : state) {
    QByteArray data;
    QXmlStreamWriter w(&data);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("xmldata"));
    w.writeStartElement(QStringLiteral("entries"));
    for (const TBareEntry &e : list) {
      // The attributes written next belong to this element until another one is started, so no end
      // call is needed for an entry.
      w.writeEmptyElement(QStringLiteral("entry"));
      w.writeAttribute(QStringLiteral("file"), e.Filename);
      w.writeAttribute(QStringLiteral("artist"), e.Artist);
      w.writeAttribute(QStringLiteral("title"), e.Title);
      w.writeAttribute(QStringLiteral("length"), QString::number(e.Length));
      w.writeAttribute(QStringLiteral("dbid"), QString::number(e.DatabaseID));
      w.writeAttribute(QStringLiteral("rating"), QString::number(e.Rating));
      w.writeAttribute(QStringLiteral("bpm"), QString::number(e.BPM));
      w.writeAttribute(QStringLiteral("album"), e.Album);
      w.writeAttribute(QStringLiteral("genre"), e.Genre);
      w.writeAttribute(QStringLiteral("relyear"), QString::number(e.RelYear));
      w.writeAttribute(QStringLiteral("recyear"), QString::number(e.RecYear));
      w.writeAttribute(QStringLiteral("popularity"), QString::number(e.Popularity));
      w.writeAttribute(QStringLiteral("mood"), e.Mood);
      w.writeAttribute(QStringLiteral("situation"), e.Situation);
    }
    // Also closes the two elements still open, "entries" and "xmldata".
    w.writeEndDocument();
    WriteWhole(file, data);
  }
}

void BM_BareXmlLoad(benchmark::State &state)
{
  const QString file = BenchFolder() + QStringLiteral("/recent-bare.xml");
  // The input comes from TTavrinPlaylistFile, not from the bare writer, so both load benchmarks
  // parse the same content.
  QueueAsFile().SaveToFile(file, QStringLiteral("UTF-8"));
  // Read by position below: moving a name here without changing its index would put values into
  // the wrong fields.
  static const char *const kNames[] = {"file", "artist", "title", "length", "dbid", "rating", "bpm", "album",
                                       "genre", "relyear", "recyear", "popularity", "mood", "situation"};
  for (auto _ : state) {
    QFile in(file);
    in.open(QIODevice::ReadOnly);
    QXmlStreamReader r(in.readAll());
    std::vector<TBareEntry> list;
    // atEnd() also turns true on a parse error, so malformed input ends the loop with the entries
    // read so far.
    while (!r.atEnd())
      if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("entry")) {
        const QXmlStreamAttributes a = r.attributes();
        // Zeroed first, since IndexID is not among the attributes read. A missing attribute gives
        // an empty string, or 0 for a number.
        TBareEntry e{};
        e.Filename = a.value(QLatin1String(kNames[0])).toString();
        e.Artist = a.value(QLatin1String(kNames[1])).toString();
        e.Title = a.value(QLatin1String(kNames[2])).toString();
        e.Length = a.value(QLatin1String(kNames[3])).toUInt();
        e.DatabaseID = a.value(QLatin1String(kNames[4])).toInt();
        e.Rating = uint8_t(a.value(QLatin1String(kNames[5])).toInt());
        e.BPM = a.value(QLatin1String(kNames[6])).toInt();
        e.Album = a.value(QLatin1String(kNames[7])).toString();
        e.Genre = a.value(QLatin1String(kNames[8])).toString();
        e.RelYear = a.value(QLatin1String(kNames[9])).toInt();
        e.RecYear = a.value(QLatin1String(kNames[10])).toInt();
        e.Popularity = a.value(QLatin1String(kNames[11])).toInt();
        e.Mood = a.value(QLatin1String(kNames[12])).toString();
        e.Situation = a.value(QLatin1String(kNames[13])).toString();
        list.push_back(std::move(e));
      }
    benchmark::DoNotOptimize(list.size());
  }
}

// ---- Playlist files of existing files ---------------------------------------------------------------------

const QStringList &ExistingFiles()
{
  // Made once per process: the library may call a benchmark function several times while it
  // settles the iteration count, and creating 100,000 files each time would be slow. Callers ask
  // for the list before their timed loop. The folders come first because opening a file does not
  // create its directory. The files are empty, 1,000 to a folder: 1234 becomes "Artist 34/14 -
  // Track 1234.mp3".
  static QStringList files = [] {
    QStringList list;
    const QString root = BenchFolder() + QStringLiteral("/music");
    for (int folder = 0; folder < 100; ++folder)
      QDir().mkpath(QStringLiteral("%1/Artist %2").arg(root).arg(folder));
    for (int i = 0; i < kListEntries; ++i) {
      const QString f = QStringLiteral("%1/Artist %2/%3 - Track %4.mp3").arg(root).arg(i % 100).arg(i % 20).arg(i);
      QFile file(f);
      file.open(QIODevice::WriteOnly);
      list << f;
    }
    return list;
  }();
  return files;
}

// The values travel as benchmark arguments and are cast back from state.range(0).
// BM_BareLinesWrite has its own numbering, where 1 means PLS, while lkPLS is 2.
enum TListKind { lkM3U, lkM3U8, lkPLS };

std::unique_ptr<TPlaylistIOClass> MakeList(TListKind AKind)
{
  if (AKind == lkPLS) {
    auto pls = std::make_unique<TPLSClass>();
    pls->SetSaveExtended(true);
    return pls;
  }
  // M3U and M3U8 share a class and differ only in the Unicode flag and in the name ListName gives.
  auto m3u = std::make_unique<TM3UClass>();
  m3u->SetSaveExtended(true);
  m3u->SetUnicode(AKind == lkM3U8);
  return m3u;
}

// BM_ListWrite and BM_ListRead use the same file for a kind; the reader writes it anew before its
// loop and so does not depend on the writer having run.
QString ListName(TListKind AKind)
{
  return BenchFolder() + (AKind == lkPLS ? QStringLiteral("/list.pls") : AKind == lkM3U8 ? QStringLiteral("/list.m3u8") : QStringLiteral("/list.m3u"));
}

void BM_ListWrite(benchmark::State &state)
{
  const TListKind kind = TListKind(state.range(0));
  auto list = MakeList(kind);
  for (const QString &f : ExistingFiles())
    list->AddListItem(f, QStringLiteral("Artist - Title"), 200);
  for (auto _ : state)
    list->SaveFile(ListName(kind));
}

void BM_ListRead(benchmark::State &state)
{
  const TListKind kind = TListKind(state.range(0));
  {
    // The inner scope frees the filled list before timing starts, so that loading is measured
    // without it in memory.
    auto list = MakeList(kind);
    for (const QString &f : ExistingFiles())
      list->AddListItem(f, QStringLiteral("Artist - Title"), 200);
    list->SaveFile(ListName(kind));
  }
  for (auto _ : state) {
    auto list = MakeList(kind);
    list->LoadFile(ListName(kind));
    // Guards the figure: a load that returned any other count than was written would not be
    // comparable, so it is reported as an error.
    if (list->Count() != kListEntries)
      state.SkipWithError("entries lost");
  }
}

// The lines of the list written plainly: an M3U's two lines of each entry (0), or a PLS's three (1).
void BM_BareLinesWrite(benchmark::State &state)
{
  const QStringList &files = ExistingFiles();
  const bool pls = state.range(0) == 1;
  const QString name = BenchFolder() + (pls ? QStringLiteral("/bare.pls") : QStringLiteral("/bare.m3u"));
  for (auto _ : state) {
    QByteArray data;
    if (pls)
      data += "[playlist]\r\n";
    // Counts from 1, as the PLS keys do ("File1", "Title1", "Length1"), and after the loop holds
    // the total for NumberOfEntries.
    int n = 0;
    for (const QString &f : files) {
      const QByteArray number = QByteArray::number(++n);
      if (pls) {
        data += "File" + number + '=' + f.toUtf8() + "\r\nTitle" + number + "=Artist - Title\r\nLength" + number +
                "=200\r\n";
      } else {
        data += "#EXTINF:200,Artist - Title\r\n";
        data += f.toUtf8();
        data += "\r\n";
      }
    }
    if (pls)
      data += "NumberOfEntries=" + QByteArray::number(n) + "\r\nVersion=2\r\n";
    WriteWhole(name, data);
  }
}

void BM_BareLinesReadStat(benchmark::State &state)
{
  const QString name = BenchFolder() + QStringLiteral("/bare-read.m3u");
  {
    TM3UClass m3u;
    m3u.SetSaveExtended(true);
    for (const QString &f : ExistingFiles())
      m3u.AddListItem(f, QStringLiteral("Artist - Title"), 200);
    m3u.SaveFile(name);
  }
  for (auto _ : state) {
    QFile in(name);
    in.open(QIODevice::ReadOnly);
    // Splitting at the line feed leaves the carriage return of a CRLF line, which trimmed()
    // removes below; otherwise stat would look for a name ending in it.
    const QStringList lines = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
    QStringList found;
    struct stat st;
    for (const QString &l : lines) {
      const QString line = l.trimmed();
      // The cheap tests come first, so blank lines and "#EXTINF" lines never cost a stat call.
      if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')) &&
          ::stat(QFile::encodeName(line).constData(), &st) == 0)
        found << line;
    }
    benchmark::DoNotOptimize(found.size());
  }
}

// ---- A smart playlist's tracks into the queue ----------------------------------------------------------------

TAdoConnection &Library()
{
  // Filled once, at the first call, and shared by both smart playlist benchmarks. Each calls it
  // before its loop, so the filling is not timed. ANALYZE runs after the fill because it gathers
  // its statistics from the rows present.
  static TAdoConnection *con = [] {
    TAdoConnectParams p;
    p.File = BenchFolder() + QStringLiteral("/library.db");
    auto *c = new TAdoConnection(p);
    bench::Fill(*c, dtAccess);
    c->Execute(QStringLiteral("ANALYZE"));
    return c;
  }();
  return *con;
}

// 2010 to 2024 of the corpus's 75 release years: about 20,000 tracks.
const TSQLCondition kSmartCondition(QStringLiteral("tblDetail.relyear >= ?"), {2010});

void BM_SmartPlaylistToQueue(benchmark::State &state)
{
  TPLSDataModule module(&Library(), nullptr, false);
  const TSQLCondition sql = module.TrackSelect(kSmartCondition);
  for (auto _ : state) {
    // Without this the tracks of every iteration would pile up in the queue, and both the time and
    // the "tracks" counter would grow.
    module.ClearNowPlaying();
    module.TransferPlaylistToNowPlayingBySQL(sql, TQueryContentLimiter(), false);
    state.counters["tracks"] = module.NowPlayingList().EntryCount();
  }
}

void BM_BareSmartSelect(benchmark::State &state)
{
  TPLSDataModule module(&Library(), nullptr, false);
  // The same statement BM_SmartPlaylistToQueue transfers, so the difference between the two is the
  // work of making queue entries.
  const TSQLCondition sql = module.TrackSelect(kSmartCondition);
  for (auto _ : state) {
    qint64 rows = 0, cells = 0;
    Library().ReadRows(sql.SQL, sql.Values, [&](const TAdoRow &ARow) {
      ++rows;
      // Looks at every cell of the row, so that the reference includes reaching the values and not
      // just stepping over rows.
      for (int c = 0; c < ARow.ColumnCount(); ++c)
        cells += ARow.Cell(c).Kind != TAdoValueKind::Null;
      return true;
    });
    state.counters["tracks"] = double(rows);
    benchmark::DoNotOptimize(cells);
  }
}

BENCHMARK(BM_SmartPlaylistToQueue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSmartSelect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueueAppend)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareAppend)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueueMoveBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareMoveBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueueShuffle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareShuffle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecentSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareXmlSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecentLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareXmlLoad)->Unit(benchmark::kMillisecond);
// One run per TListKind; the names must match the kinds MakeList knows, as a value other than
// lkPLS falls through to the M3U class.
BENCHMARK(BM_ListWrite)->Arg(lkM3U)->Arg(lkM3U8)->Arg(lkPLS)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareLinesWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListRead)->Arg(lkM3U)->Arg(lkM3U8)->Arg(lkPLS)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareLinesReadStat)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tavrin
