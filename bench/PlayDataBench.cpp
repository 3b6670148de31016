// The play-data exchange over a 100,000-track library with 300,000 plays: the export of every row beside one
// joined query of the same values written by QXmlStreamWriter, and the reading of a file with its matching beside
// running the same number of bound candidate queries alone, in the same run. The candidate query has no index to
// use (the song length, bit rate and sample rate are not indexed), so each reads the whole track table: the file
// read holds the first 10,000 items of the export (the same matching per item as all 100,000).
//
// The library is ImportBenchLibrary.h's, shared with bench_import.
#include "ImportBenchLibrary.h"
#include "database/PlayHistory.h"
#include "services/dbadmin/playdata/PlayDataExport.h"
#include "services/dbadmin/playdata/PlayDataImport.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamWriter>

#include <chrono>

using namespace tavrin;
using namespace tavrin::bench;

namespace {

QString Folder() { return ImportBenchFolder(); }
QString Library() { return ImportBenchLibrary(); }

QString ExportFile() { return Folder() + QStringLiteral("/playdata.xml"); }

constexpr int kLoadedItems = 10000;

// The first kLoadedItems items of the export, with its root line and closing line.
QString LoadFile(const QString &ALibrary)
{
  const QString file = Folder() + QStringLiteral("/playdata-10k.xml");
  if (QFileInfo::exists(file))
    return file;
  if (!QFileInfo::exists(ExportFile())) {
    TAdoConnection con(FileParams(ALibrary));
    ExportPlayData(con, ExportFile(), petAllFiles, QDate::currentDate(), {}, 0);
  }
  QFile in(ExportFile());
  in.open(QIODevice::ReadOnly);
  const QByteArray all = in.readAll();
  qsizetype end = 0;
  for (int i = 0; i < kLoadedItems; ++i)
    end = all.indexOf("</history>\r\n</item>\r\n", end) + 21;
  QFile out(file);
  out.open(QIODevice::WriteOnly);
  out.write(all.left(end) + "</items>\r\n");
  return file;
}

void BM_ExportPlayData(benchmark::State &state)
{
  const QString library = Library();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    TAdoConnection con(FileParams(library));
    ExportPlayData(con, ExportFile(), petAllFiles, QDate::currentDate(), {}, 0);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

// The reference: one query joining the plays to the rows, its values written by Qt's stream writer.
void BM_JoinedQueryStreamWriter(benchmark::State &state)
{
  const QString library = Library();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    TAdoConnection con(FileParams(library));
    QFile out(Folder() + QStringLiteral("/reference.xml"));
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QXmlStreamWriter xml(&out);
    xml.writeStartElement(QStringLiteral("items"));
    qint64 current = -1;
    con.ReadRows(QStringLiteral("SELECT d.detail_id, d.rating, d.path, d.filename, d.artist, d.title, d.album, "
                                "d.songlength, d.filesize, d.vbr_cbr, d.bitrate, d.frequency, d.playcounter, "
                                "d.lastplayed, d.current_track, h.PlayedDate FROM tblDetail d LEFT JOIN tblHistory h "
                                "ON h.Detail_ID = d.Detail_ID ORDER BY d.Detail_ID"),
                 {}, [&](const TAdoRow &ARow) {
                   const qint64 id = ARow.Int64(0);
                   if (id != current) {
                     if (current != -1) {
                       xml.writeEndElement();
                       xml.writeEndElement();
                     }
                     current = id;
                     xml.writeStartElement(QStringLiteral("item"));
                     xml.writeTextElement(QStringLiteral("rating"), QString::number(ARow.Int64(1)));
                     xml.writeTextElement(QStringLiteral("filename"), ARow.Value(2).toString() + ARow.Value(3).toString());
                     for (int c = 4; c <= 6; ++c)
                       xml.writeTextElement(ARow.ColumnName(c), ARow.Value(c).toString());
                     for (int c = 7; c <= 12; ++c)
                       xml.writeTextElement(ARow.ColumnName(c), QString::number(ARow.Int64(c)));
                     xml.writeTextElement(QStringLiteral("lastplayed"),
                                          PlayDataNumber(playhistory::DayNumber(ARow.Value(13).toDateTime())));
                     xml.writeTextElement(QStringLiteral("subtrack-id"), QStringLiteral("-1"));
                     xml.writeStartElement(QStringLiteral("history"));
                   }
                   if (ARow.Kind(15) != TAdoValueKind::Null)
                     xml.writeTextElement(QStringLiteral("item"),
                                          PlayDataNumber(playhistory::DayNumber(ARow.Value(15).toDateTime())));
                   return true;
                 });
    if (current != -1) {
      xml.writeEndElement();
      xml.writeEndElement();
    }
    xml.writeEndElement();
    out.close();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

void BM_LoadImportFile(benchmark::State &state)
{
  const QString library = Library();
  const QString file = LoadFile(library);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    TAdoConnection con(FileParams(library));
    std::vector<TPlayDataEntry> entries;
    LoadImportFile(con, file, entries);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    state.counters["unmatched"] = CountUnmatched(entries);
  }
}

// The reference: the same number of bound candidate queries, their rows read, and nothing else.
void BM_CandidateQueriesAlone(benchmark::State &state)
{
  const QString library = Library();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    TAdoConnection con(FileParams(library));
    qint64 rows = 0;
    for (int i = 0; i < kLoadedItems; ++i)
      con.ReadRows(QStringLiteral("SELECT rating, filename, artist, title, album, songlength, filesize, vbr_cbr, "
                                  "bitrate, frequency, playcounter, lastplayed, detail_id, parent_detail_id, "
                                  "current_track , path FROM tblDetail WHERE (songlength = ?) AND (vbr_cbr = ?) AND "
                                  "(bitrate = ?) AND (frequency = ?) AND (parent_detail_id is null)"),
                   {180 + (i + 1) % 200, 0, 320, 44100}, [&](const TAdoRow &) {
                     ++rows;
                     return true;
                   });
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    benchmark::DoNotOptimize(rows);
  }
}

} // namespace

BENCHMARK(BM_JoinedQueryStreamWriter)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ExportPlayData)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CandidateQueriesAlone)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LoadImportFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
