// An HTML report of the generated library's 100,000 tracks grouped by album, saved as a user saves it from the
// report wizard, beside the floor: the same query (same ORDER BY) whose rows a hand loop writes into the same
// file, an album heading per group and a table row per track, escaped alike. Goal: within 1.5 times the floor.
// And the printed "Track information" of 10,000 of those tracks saved as PDF, beside its floor: the same statement's
// rows drawn line by line with QPainter on a QPdfWriter directly, the same fields, font and pages. Goal: 1.5 times.

#include "BenchCorpus.h"
#include "platform/fileio/FileReplacer.h"
#include "services/reports/print/BandRenderer.h"
#include "services/reports/print/ReportsDataModule.h"
#include "services/reports/template/ReportDBTemplateParser.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>

using namespace tavrin;
using namespace tavrin::bench;
using namespace tavrin::reports;

namespace {

// Measures two report outputs against hand-written loops over the same SQL: an album page in HTML
// and a track list in PDF. The four benchmarks share one library connection and one output folder
// under the temp path, both made on first use and kept for the process. Each hand loop takes its
// statement from the report classes before timing starts, so it pays for running the query and
// writing the rows but not for composing the SQL.
TAdoConnection &ReportLibrary()
{
  static TAdoConnection *c = [] {
    TAdoConnectParams p;
    p.File = QDir::tempPath() + QStringLiteral("/tavrin-bench-explorer-v1.db");
    return OpenFileLibraryWithArtists(p);
  }();
  return *c;
}

const QString &ReportFolder()
{
  static const QString folder = [] {
    const QString f = QDir::tempPath() + QStringLiteral("/tavrin-bench-report");
    QDir().mkpath(f);
    return f;
  }();
  return folder;
}

const QString &AlbumTemplate()
{
  // Written once per process, truncating what an earlier run left. The file object closes as the
  // lambda ends, so a parser given this path finds the whole template on disc.
  static const QString path = [] {
    const QString p = ReportFolder() + QStringLiteral("/albums.html");
    QFile file(p);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // The outer repeat is keyed on album and the inner one runs per track; the hand loop's heading
    // and row markup mirrors this text, so a change here needs the same change there.
    file.write("<html><body>\n<!-- {repeat_begin(albums, album)} --><h2>{album}</h2><table>\n"
               "<!-- {repeat_begin(tracks)} --><tr><td>{title}</td><td>{artist}</td><td>{time}</td></tr>\n"
               "<!-- {repeat_end} --></table>\n<!-- {repeat_end} --></body></html>\n");
    return p;
  }();
  return path;
}

// Goes over the input once and appends to a second string, so the ampersand that starts an
// inserted entity is never escaped again. The reserve covers the input's length only; text with
// replacements grows past it.
QString EscapedForBench(const QString &AText)
{
  QString out;
  out.reserve(AText.size());
  for (QChar c : AText) {
    switch (c.unicode()) {
    case '&': out += QLatin1String("&amp;"); break;
    case '<': out += QLatin1String("&lt;"); break;
    case '>': out += QLatin1String("&gt;"); break;
    case '"': out += QLatin1String("&quot;"); break;
    case '\'': out += QLatin1String("&#39;"); break;
    default: out += c;
    }
  }
  return out;
}

void BM_ReportAlbumsHtml(benchmark::State &state)
{
  TAdoConnection &c = ReportLibrary();
  for (auto _ : state) {
    // Made anew in each iteration, so the parser's construction is part of the measured time.
    TMLWDBTemplateParser parser(AlbumTemplate(), c, dtAccess, ReportFolder(), ReportFolder());
    QString target = ReportFolder() + QStringLiteral("/report.html");
    parser.SaveResultText({}, target);
  }
  state.counters["tracks"] = double(kTracks);
}

// The floor: the report's own statement, its rows written by a hand loop.
void BM_ReportAlbumsHandLoop(benchmark::State &state)
{
  TAdoConnection &c = ReportLibrary();
  const QString sql = TMLWDBTemplateParser(AlbumTemplate(), c, dtAccess, ReportFolder(), ReportFolder()).CommandSQL({});
  for (auto _ : state) {
    auto rows = c.Query(sql);
    // The album id column can appear in the result under either of two names; a negative index
    // means the first is absent.
    const int album = rows->FieldIndex(QStringLiteral("Album_ID")) >= 0 ? rows->FieldIndex(QStringLiteral("Album_ID"))
                                                                         : rows->FieldIndex(QStringLiteral("Album_ID:1"));
    const int albumName = rows->FieldIndex(QStringLiteral("album"));
    const int title = rows->FieldIndex(QStringLiteral("title"));
    const int artist = rows->FieldIndex(QStringLiteral("artist"));
    const int length = rows->FieldIndex(QStringLiteral("songlength"));
    TFileReplacer file(ReportFolder() + QStringLiteral("/hand.html"));
    QString out = QStringLiteral("<html><body>\r\n");
    QString previous;
    // An empty or null key on the first row would equal the empty starting value of previous, so
    // this flag is what makes the first row open a heading and table.
    bool first = true;
    for (; !rows->Eof(); rows->MoveNext()) {
      const QString key = rows->Field(album).toString();
      // Only neighbouring rows are compared, so the grouping relies on the statement's order: an
      // album whose rows were split would get a second heading.
      if (first || key != previous) {
        if (!first)
          out += QStringLiteral("</table>\r\n");
        out += QStringLiteral("<h2>") + EscapedForBench(rows->Field(albumName).toString()) + QStringLiteral("</h2><table>\r\n");
        previous = key;
        first = false;
      }
      // Minutes are not carried into hours: 245 seconds gives 04:05 and 3725 gives 62:05. A null
      // length converts to 0 and prints 00:00.
      const qint64 seconds = rows->Field(length).toLongLong();
      out += QStringLiteral("<tr><td>") + EscapedForBench(rows->Field(title).toString()) + QStringLiteral("</td><td>") +
             EscapedForBench(rows->Field(artist).toString()) + QStringLiteral("</td><td>") +
             QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0')) +
             QStringLiteral("</td></tr>\r\n");
      // Keeps the pending text small by writing it out once it passes 65,536 UTF-16 units; what
      // remains after the last row is written below, before the commit.
      if (out.size() > 64 * 1024) {
        file.Write(out.toUtf8());
        out.clear();
      }
    }
    out += QStringLiteral("</table>\r\n</body></html>");
    file.Write(out.toUtf8());
    file.Commit();
  }
  state.counters["tracks"] = double(kTracks);
}

constexpr int kPrintedTracks = 10000;

// The limit travels as a bound value, so whoever runs SQL holding this condition must pass Values
// along with it.
TSQLCondition PrintedTracks() { return TSQLCondition(QStringLiteral("tblDetail.Detail_ID <= ?"), {kPrintedTracks}); }

void BM_PrintTracksPdf(benchmark::State &state)
{
  TAdoConnection &c = ReportLibrary();
  const QString layoutFile = QStringLiteral(TAVRIN_SOURCE_DIR "/resources/Templates/Reports/tracks.xml");
  int pages = 0;
  for (auto _ : state) {
    // Data module, layout and renderer are all built inside the loop, so each iteration pays for
    // the complete path from query to saved file.
    TReportsDataModule data(TConnectionLease::Borrow(&c), dtAccess);
    data.ConnectDataSources(trtTracks, rdsStoredQuery, PrintedTracks());
    const auto layout = TReportLayout::Load(layoutFile);
    if (!layout) {
      state.SkipWithError("no layout");
      return;
    }
    TBandRenderer renderer(*layout, data);
    renderer.ExportPdf(ReportFolder() + QStringLiteral("/tracks.pdf"));
    // Holds the data set's row count from the latest iteration, which the tracks counter then
    // reports.
    pages = data.DataSet(QStringLiteral("TracksDS"))->RowCount();
  }
  state.counters["tracks"] = double(pages);
}

// The floor: the report's statement, each row's five fields drawn where the layout puts them, a page per 50 rows.
void BM_PrintTracksPdfHandLoop(benchmark::State &state)
{
  TAdoConnection &c = ReportLibrary();
  TReportsDataModule data(TConnectionLease::Borrow(&c), dtAccess);
  data.ConnectDataSources(trtTracks, rdsStoredQuery, PrintedTracks());
  const QString sql = data.DataSet(QStringLiteral("TracksDS"))->SQL;
  for (auto _ : state) {
    auto rows = c.Query(sql, PrintedTracks().Values);
    const int track = rows->FieldIndex(QStringLiteral("current_track")), title = rows->FieldIndex(QStringLiteral("title")),
              artist = rows->FieldIndex(QStringLiteral("artist")), album = rows->FieldIndex(QStringLiteral("album")),
              length = rows->FieldIndex(QStringLiteral("songlength"));
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
      // The painter and writer live in an inner scope because the PDF is complete only once they
      // are destroyed; the buffer is read after that. The painter is declared second and so goes
      // first, while its device still exists.
      QPdfWriter writer(&pdf);
      writer.setResolution(300);
      writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 12, 15, 12),
                                       QPageLayout::Millimeter));
      QPainter p(&writer);
      // Dots per millimetre: 300 / 25.4, about 11.8, which lets the positions below be given in
      // millimetres.
      const double k = writer.logicalDpiY() / 25.4;
      QFont font(QStringLiteral("DejaVu Sans"));
      font.setPointSizeF(9);
      p.setFont(font);
      int line = 0;
      for (; !rows->Eof(); rows->MoveNext()) {
        // The page is broken before a row that needs it, not after the fiftieth, so 10,000 rows
        // fill 200 pages with no blank one at the end.
        if (line == 50) {
          writer.newPage();
          line = 0;
        }
        // Rows are 5 mm high and start 18 mm down, so the fiftieth ends at 268 mm, within the 273
        // mm that A4 leaves between the margins.
        const double y = (18 + line * 5) * k;
        const auto cell = [&](double x, double w, const QString &text, Qt::Alignment align = Qt::AlignLeft) {
          p.drawText(QRectF(x * k, y, w * k, 5 * k), int(align | Qt::AlignVCenter | Qt::TextSingleLine),
                     p.fontMetrics().elidedText(text, Qt::ElideRight, int(w * k)));
        };
        const int seconds = rows->Field(length).toInt();
        // The five widths, 8 + 67 + 45 + 45 + 15, add up to the 180 mm between the side margins.
        cell(0, 8, rows->Field(track).toString());
        cell(8, 67, rows->Field(title).toString());
        cell(75, 45, rows->Field(artist).toString());
        cell(120, 45, rows->Field(album).toString());
        cell(165, 15, QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0')),
             Qt::AlignRight);
        ++line;
      }
    }
    ReplaceFileContent(ReportFolder() + QStringLiteral("/hand.pdf"), pdf.data());
  }
  state.counters["tracks"] = double(kPrintedTracks);
}

} // namespace

// The iteration count is fixed at three, so both sides of each comparison average the same number
// of runs.
BENCHMARK(BM_PrintTracksPdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PrintTracksPdfHandLoop)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReportAlbumsHtml)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReportAlbumsHandLoop)->Unit(benchmark::kMillisecond)->Iterations(3);
