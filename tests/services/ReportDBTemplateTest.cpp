// Report templates filled from a library on each engine: the query's order, the loops' groups and counters, the
// values' formats, subtracks, the preview's stop, and the saved file, read back by Python's csv module and
// html.parser.

#include "ReportTestLibrary.h"
#include "foundation/QWJClassHelperBase.h"
#include "services/reports/template/ReportDBTemplateParser.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>

namespace tavrin::test {
namespace {

using namespace tavrin::reports;

// Renders report templates over a small filled library, once on each engine, and compares the text
// or the saved file with what the template asks for. SetUp fetches the engine's library from a
// static map, builds it on first use and gives each test a folder of its own. Parser() writes a
// template into that folder and opens it; a test then calls GetResultText for text in memory or
// SaveResultText for a file. The library is shared by an engine's tests, so a test that changes a
// row must put it back. The two plain tests build their own library, one because it edits a track
// and the other because it needs thousands of rows.
class ReportDBTemplateTest : public ::testing::TestWithParam<TTestEngine>
{
protected:
  // Runs after each engine's suite, so a library is destroyed there and not with the other statics
  // at program exit.
  static void TearDownTestSuite() { Libraries().clear(); }
  static std::map<TTestEngine, std::unique_ptr<TReportTestLibrary>> &Libraries()
  {
    static std::map<TTestEngine, std::unique_ptr<TReportTestLibrary>> libraries;
    return libraries;
  }
  void SetUp() override
  {
    // The engine check comes before the library is built with that engine.
    TAVRIN_SKIP_WITHOUT_ENGINE(GetParam());
    // A reference into the map: operator[] adds an empty pointer for a new engine, and the
    // assignment below fills the map's own entry.
    auto &slot = Libraries()[GetParam()];
    if (!slot)
      slot = std::make_unique<TReportTestLibrary>(GetParam());
    // Borrowed from the map, which owns it until the suite is torn down.
    FLib = slot.get();
    FFolder = MakeTempDir(QStringLiteral("reportdb"));
    FResources = MakeReportResources();
  }
  // The extension in AName matters as much as the text: a saved report takes it over, and it goes
  // with how values are written, plain in .txt, quoted in .csv, escaped in .html.
  std::unique_ptr<TMLWDBTemplateParser> Parser(const QString &AText, const QString &AName = QStringLiteral("t.txt"))
  {
    return std::make_unique<TMLWDBTemplateParser>(WriteReportTemplate(FFolder, AName, AText), FLib->Connection(),
                                                  FLib->Type(), FResources, FFolder);
  }
  static TSQLCondition Ids(const QVariantList &AIds) { return ReportTrackIds(AIds); }
  QString Render(const QString &AText, const QVariantList &AIds = {})
  {
    return Parser(AText)->GetResultText(Ids(AIds));
  }
  static QString ReadAll(const QString &APath)
  {
    // Opened without text mode, so line ends are compared exactly as they were written.
    QFile file(APath);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
  }

  TReportTestLibrary *FLib = nullptr;
  QString FFolder, FResources;
};

TEST_P(ReportDBTemplateTest, OneLoopChainOrdersTheQueryAndWalksEachGroupOnce)
{
  auto parser = Parser(QStringLiteral(
      "<!-- {repeat_begin(a, album)} -->[{album}|{counter(a)}|{total(a)}:<!-- {repeat_begin(t)} -->{title};"
      "<!-- {repeat_end} -->]<!-- {repeat_end} -->{total(a)}"));
  EXPECT_TRUE(parser->SimpleLoopStructure());
  // Album_ID follows the name so that two albums of the same name stay apart and do not mix their
  // tracks. Disc and track number then order the rows inside each album.
  EXPECT_EQ(parser->GetOrderByStr(), QStringLiteral("ORDER BY tblAlbums.AlbumName ASC, tblAlbums.Album_ID, "
                                                    "tblDetail.current_cd ASC, tblDetail.current_track ASC"));
  // In a single chain the album counter counts groups: 1, 2, 3. The total is still 0 while its
  // loop runs and 3 once the loop has ended. Track 6 has no number and sorts before the numbered
  // tracks of its album.
  EXPECT_EQ(parser->GetResultText({}),
            QString::fromUtf8("[Alpha, \"Quoted\"|1|0:Ærø ß 東京;line1\nline2;say \"hi\";]"
                              "[Mid\nBreak|2|0:Mix;]"
                              "[Zeta & <Co>|3|0:a,b;Tom & Jerry;<script>alert(1)</script>;]3"));
  // A condition with OR in it still gives each track once.
  EXPECT_EQ(parser->GetResultText(TSQLCondition(QStringLiteral("WHERE tblDetail.Detail_ID = ? OR tblDetail.Detail_ID = ?"), {4, 7})),
            QString::fromUtf8("[Alpha, \"Quoted\"|1|0:say \"hi\";][Mid\nBreak|2|0:Mix;]2"));
}

TEST_P(ReportDBTemplateTest, SiblingLoopsEachSortAndGroupTheRowsThemselves)
{
  auto parser = Parser(QStringLiteral(
      "<!-- {repeat_begin(a, album)} -->{album}@{counter(a)}:<!-- {repeat_begin(t)} -->{current_track},"
      "<!-- {repeat_end} -->;<!-- {repeat_end} -->|<!-- {repeat_begin(g, genre, desc)} -->{genre}@{counter(g)};"
      "<!-- {repeat_end} -->{total(g)}"));
  // The two loops want different orders, album ascending and genre descending, which one query
  // cannot give, so the order is left out of the query.
  EXPECT_FALSE(parser->SimpleLoopStructure());
  EXPECT_EQ(parser->GetOrderByStr(), QString());
  // The album loop's counter is the place of the group's first row among the loop's rows.
  EXPECT_EQ(parser->GetResultText({}), QString::fromUtf8("Alpha, \"Quoted\"@1:,1,3,;Mid\nBreak@4:1,;Zeta & <Co>@5:1,2,1,;"
                                                         "|Rock@1;Jazz@5;7"));
}

TEST_P(ReportDBTemplateTest, PlaceholdersFormatTheirColumns)
{
  struct TCase
  {
    // Each case renders one track without a loop, so the placeholders read that single row.
    // {track} adds the total only when there is one: 3/12, then 1, then nothing. {year} prefers
    // the recording year, 1999 over 2001 for track 1, and still gives 2001 for track 2, which has
    // none. {time} shows hours only when needed: 03:45 but 01:02:03.
    int Id;
    const char *Template;
    const char *Expected;
  } cases[] = {
      {4, "{track}|{cd}|{current_track}|{total_tracks}", "3/12|1/1|3|12"},
      {5, "{track}|{total_tracks}", "1|"},
      {6, "[{track}]", "[]"},
      {1, "{year}|{rec_year}|{rel_year}|{time}", "1999|1999|2001|03:45"},
      {2, "{year}|{rec_year}|{time}", "2001||01:02:03"},
      {3, "[{year}]{time}", "[]00:59"},
      {1, "{file_date}", "2024-02-29 13:45:58"},
      {4, "{artist}|{album_artist}|{library}|{volume}|{biography}", "Bob \"B\"|Various Artists|Main <lib>|Disc & A|Bio 2"},
      {1, "{link}|{file_name}|{album_rating}", "/music/a&b/t1.mp3|t1.mp3|3.5"},
      {1, "{format}", "MPEG Audio"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Template);
    QString expected = QString::fromUtf8(c.Expected);
    // The format's name belongs to the helper, so the expectation is asked of it at run time and
    // replaces the text in the table.
    if (QLatin1String(c.Template) == QLatin1String("{format}"))
      expected = TQWJClassHelperBase::GetFileFormatStringByExtension(QStringLiteral("t1.mp3"));
    EXPECT_EQ(Render(QString::fromUtf8(c.Template), {c.Id}), expected);
  }
}

TEST_P(ReportDBTemplateTest, SubtrackLoopsReadTheSubtrackAndTheParentRows)
{
  // Inside the sub_tracks loop {title} is the subtrack's while {album} still comes from the
  // parent. Track 6 has no subtracks, so its loop gives nothing and the total after it is 0; track
  // 7 has two, counted 1 and 2, with a total of 2.
  EXPECT_EQ(Render(QStringLiteral("<!-- {repeat_begin(t)} -->{title}<!-- {repeat_begin(s, sub_tracks)} -->"
                                  "({title}/{album}/{counter(s)})<!-- {repeat_end} -->{total(s)};<!-- {repeat_end} -->"),
                   {6, 7}),
            QString::fromUtf8("Ærø ß 東京0;Mix(Part <1>/Mid\nBreak/1)(Part 2/Mid\nBreak/2)2;"));
}

TEST_P(ReportDBTemplateTest, CsvOutputKeepsEveryValueAsPythonReadsIt)
{
  // Passed by reference: SaveResultText swaps the extension for the template's, so the name ends
  // in .csv after the call.
  QString target = FFolder + QStringLiteral("/list.html");
  // The template puts no quotes around its placeholders; any quoting the commas, quotes and line
  // breaks need has to come from the parser.
  Parser(QStringLiteral("album,artist,title,track\n<!-- {repeat_begin(t)} -->{album},{artist},{title},{track}\n"
                        "<!-- {repeat_end} -->"),
         QStringLiteral("list.csv"))
      ->SaveResultText({}, target);
  ASSERT_EQ(target, FFolder + QStringLiteral("/list.csv"));
  // The images folder is made even though this template shows no picture.
  EXPECT_TRUE(QFileInfo(FFolder + QStringLiteral("/list_Images")).isDir());
  // Starts at a failing value, so a run that never sets it cannot pass for a success.
  int exit = -1;
  // newline='' leaves line breaks inside quoted fields to the csv module; without it Python would
  // translate them before the comparison.
  const QString json = RunReportPython(QStringLiteral("import csv, json, sys\n"
                                                      "print(json.dumps(list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8')))))"),
                                       {target}, &exit);
  ASSERT_EQ(exit, 0) << json.toStdString();
  const QJsonArray rows = QJsonDocument::fromJson(json.toUtf8()).array();
  // One record for each track and one for the heading. A line break that was not quoted would
  // split a record and raise the count.
  ASSERT_EQ(rows.size(), int(ReportTracks().size()) + 1);
  std::map<QString, QStringList> byTitle;
  for (int i = 1; i < rows.size(); ++i) {
    const QJsonArray row = rows[i].toArray();
    // An unquoted comma, as in the title "a,b", would make five cells here.
    ASSERT_EQ(row.size(), 4) << json.toStdString();
    // Keyed by title, which works because the test tracks have different titles. The value holds
    // the album, then the artist.
    byTitle[row[2].toString()] = {row[0].toString(), row[1].toString()};
  }
  for (const TReportTrack &t : ReportTracks()) {
    ASSERT_TRUE(byTitle.count(QString::fromUtf8(t.Title))) << t.Title;
    EXPECT_EQ(byTitle[QString::fromUtf8(t.Title)][1], QString::fromUtf8(t.Artist));
  }
  EXPECT_EQ(byTitle[QStringLiteral("a,b")][0], QStringLiteral("Zeta & <Co>"));
  EXPECT_EQ(byTitle[QStringLiteral("say \"hi\"")][0], QStringLiteral("Alpha, \"Quoted\""));
}

TEST_P(ReportDBTemplateTest, HtmlOutputCarriesHostileValuesAsTextOnly)
{
  QString target = FFolder + QStringLiteral("/page.html");
  Parser(QStringLiteral("<html><body><table>\n<!-- {repeat_begin(t)} --><tr><td>{title}</td><td>{album}</td>"
                        "<td>{artist}</td><td>{rating(image)}</td></tr>\n<!-- {repeat_end} --></table></body></html>"),
         QStringLiteral("page.html"))
      ->SaveResultText({}, target);
  int exit = -1;
  // The script collects tag names, the text of each td and the src of each img. convert_charrefs
  // turns entities back into characters, so an escaped value reaches the cells as it is stored.
  // The tags are sorted because a Python set has no fixed order.
  const QString json = RunReportPython(
      QStringLiteral("import json, sys\nfrom html.parser import HTMLParser\n"
                     "class P(HTMLParser):\n"
                     "  def __init__(s):\n    super().__init__(convert_charrefs=True); s.tags=[]; s.cells=[]; s.cur=None\n"
                     "  def handle_starttag(s, t, a):\n"
                     "    s.tags.append(t)\n    if t=='td': s.cur=''\n    if t=='img': s.cells.append('img:'+dict(a)['src'])\n"
                     "  def handle_endtag(s, t):\n    if t=='td': s.cells.append(s.cur); s.cur=None\n"
                     "  def handle_data(s, d):\n    if s.cur is not None: s.cur+=d\n"
                     "p=P(); p.feed(open(sys.argv[1], encoding='utf-8').read())\n"
                     "print(json.dumps({'tags': sorted(set(p.tags)), 'cells': p.cells}))"),
      {target}, &exit);
  ASSERT_EQ(exit, 0) << json.toStdString();
  const QJsonObject result = QJsonDocument::fromJson(json.toUtf8()).object();
  QStringList tags;
  for (const auto &t : result[QStringLiteral("tags")].toArray())
    tags << t.toString();
  // These are the template's own tags plus the img of {rating(image)}. A title such as
  // <script>alert(1)</script> written unescaped would add "script" to the list.
  EXPECT_EQ(tags, QStringList({"body", "html", "img", "table", "td", "tr"}));
  QStringList cells;
  for (const auto &c : result[QStringLiteral("cells")].toArray())
    cells << c.toString();
  for (const TReportTrack &t : ReportTracks()) {
    EXPECT_TRUE(cells.contains(QString::fromUtf8(t.Title))) << t.Title;
    EXPECT_TRUE(cells.contains(QString::fromUtf8(t.Artist))) << t.Artist;
  }
  EXPECT_TRUE(cells.contains(QStringLiteral("Zeta & <Co>")));
  // The rating icons are copied beside the page and named relative to it.
  EXPECT_TRUE(cells.contains(QStringLiteral("img:page_Resources/Rating/rating7.gif")));
  EXPECT_TRUE(QFileInfo(FFolder + QStringLiteral("/page_Resources/Rating/rating7.gif")).isFile());
}

TEST_P(ReportDBTemplateTest, SavingTakesTheTemplatesExtensionAndKeepsTheOldFileAfterAnError)
{
  QString target = FFolder + QStringLiteral("/out.html");
  // The extension is taken over with its case, so out.html becomes out.TXT.
  Parser(QStringLiteral("<!-- {repeat_begin(t)} -->{title}|<!-- {repeat_end} -->"), QStringLiteral("plain.TXT"))
      ->SaveResultText(Ids({1, 4}), target);
  EXPECT_EQ(target, FFolder + QStringLiteral("/out.TXT"));
  const QString saved = ReadAll(target);
  // The ids were given as 1, 4, but the rows come in album order, Alpha before Zeta. A text
  // template leaves quotes and angle brackets as they are.
  EXPECT_EQ(saved, QStringLiteral("say \"hi\"|<script>alert(1)</script>|"));
  // A query the engine refuses: the old report stays and nothing is left beside it.
  const QStringList before = QDir(FFolder).entryList(QDir::Files);
  // A copy, because the call may change its argument and target is still needed to read the old
  // report.
  QString again = target;
  EXPECT_ANY_THROW(Parser(QStringLiteral("{title}"), QStringLiteral("plain.TXT"))
                       ->SaveResultText(TSQLCondition(QStringLiteral("WHERE tblDetail.nosuchcolumn = 1")), again));
  EXPECT_EQ(ReadAll(target), saved);
  EXPECT_EQ(QDir(FFolder).entryList(QDir::Files), before);
}

TEST_P(ReportDBTemplateTest, PicturesGoIntoTheImagesFolder)
{
  // The bytes are no complete picture, so finding them again in the saved file shows that they are
  // written out unchanged. The hex escape ends at the p, which is not a hex digit.
  FLib->Connection().Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicture = ? WHERE Album_ID = 3"),
                             {QByteArray("\xFF\xD8picture")});
  QString target = FFolder + QStringLiteral("/pics.html");
  Parser(QStringLiteral("<!-- {repeat_begin(t)} -->{image}<!-- {repeat_end} -->"), QStringLiteral("pics.html"))
      ->SaveResultText(Ids({7, 1}), target);
  // Track 7 is on album 3, whose id names the file. Track 1's album has no picture and gets the
  // fallback from the resources folder.
  EXPECT_EQ(ReadAll(target), QStringLiteral("<img src=\"pics_Images/3.jpg\" border=\"0\">"
                                            "<img src=\"pics_Resources/no_album_image.gif\" border=\"0\">"));
  QFile picture(FFolder + QStringLiteral("/pics_Images/3.jpg"));
  ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
  EXPECT_EQ(picture.readAll(), QByteArray("\xFF\xD8picture"));
  // The other tests of the suite use the same library, so the album goes back to having no
  // picture.
  FLib->Connection().Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicture = NULL WHERE Album_ID = 3"));
}

TEST_P(ReportDBTemplateTest, ShippedTemplatesGiveWellFormedReports)
{
  const QString shipped = SourcePath("/resources/Templates/Report Wizard");
  const QString resources = SourcePath("/resources/Templates/Report Wizard Resources");
  const QStringList templates = QDir(shipped).entryList(QDir::Files);
  // Without this an empty or wrong folder would run the loop zero times and pass.
  ASSERT_GE(templates.size(), 5);
  for (const QString &name : templates) {
    SCOPED_TRACE(name.toStdString());
    // Built directly instead of through Parser(), so the shipped file and its own resources are
    // used where they lie.
    TMLWDBTemplateParser parser(shipped + QLatin1Char('/') + name, FLib->Connection(), FLib->Type(), resources, FFolder);
    EXPECT_TRUE(parser.Errors().empty());
    // Set again for each template, since the save replaces .out with that template's extension.
    QString target = FFolder + QStringLiteral("/shipped.out");
    parser.SaveResultText({}, target);
    const QString text = ReadAll(target);
    const QString suffix = QFileInfo(name).suffix();
    int exit = -1;
    if (suffix == QLatin1String("xml")) {
      QProcess lint;
      lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), target});
      // False also when xmllint cannot be started, so the tool has to be installed for this test.
      ASSERT_TRUE(lint.waitForFinished());
      EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
    } else if (suffix == QLatin1String("csv")) {
      // The set of record lengths must be just 10, meaning that no value broke a record. The
      // second number counts the heading too: 7 tracks give "[10] 8".
      const QString counts = RunReportPython(QStringLiteral("import csv, sys\n"
                                                            "print(sorted(set(len(r) for r in csv.reader(open(sys.argv[1], newline='', encoding='utf-8')))), "
                                                            "sum(1 for r in csv.reader(open(sys.argv[1], newline='', encoding='utf-8'))))"),
                                             {target}, &exit);
      EXPECT_EQ(counts.trimmed(), QStringLiteral("[10] %1").arg(ReportTracks().size() + 1));
    } else if (suffix == QLatin1String("html")) {
      // HTMLParser tolerates unbalanced tags, so this only shows that the page can be read to its
      // end; the check for <script> covers the escaping.
      RunReportPython(QStringLiteral("import sys\nfrom html.parser import HTMLParser\nHTMLParser().feed(open(sys.argv[1], encoding='utf-8').read())"),
                      {target}, &exit);
      EXPECT_EQ(exit, 0);
      EXPECT_FALSE(text.contains(QLatin1String("<script>")));
    }
    // Only the text reports are searched for raw titles, as the other formats may quote or escape
    // them. A title with a line break is looked for by its first line.
    const bool escaped = suffix != QLatin1String("txt");
    for (const TReportTrack &t : ReportTracks()) {
      if (!escaped) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(t.Title).split('\n').first())) << t.Title;
      }
    }
  }
}

TEST(ReportAudioFileTest, LyricsAndAttachedPicturesComeFromTheFile)
{
  // A library of its own, because the test points a track at another folder and never puts it
  // back.
  TReportTestLibrary lib(TTestEngine::Sqlite);
  const QString folder = MakeTempDir(QStringLiteral("reportaudio"));
  const QString resources = MakeReportResources();
  // An MP3 from ffmpeg behind an ID3v2.3 tag written here by hand: a lyrics frame and a red front cover.
  for (const QStringList &args : {QStringList{"-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=1",
                                              "-id3v2_version", "0", "-c:a", "libmp3lame", folder + "/audio.mp3"},
                                  QStringList{"-v", "error", "-f", "lavfi", "-i", "color=c=red:s=64x64:d=1", "-frames:v", "1",
                                              folder + "/red.png"}}) {
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), args);
    ASSERT_TRUE(ffmpeg.waitForFinished(60000));
    ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
  }
  int exit = -1;
  // Each frame is its id, a plain big-endian length and two zero flag bytes. The tag's own size
  // instead holds 7 bits in each byte: a body of 300 bytes is written as 0, 0, 2, 44. The byte 3
  // in the APIC frame marks a front cover, which {image_name(3)} asks for.
  RunReportPython(QStringLiteral(
                      "import struct, sys\n"
                      "d = sys.argv[1]\n"
                      "def frame(i, b): return i + struct.pack('>I', len(b)) + b'\\0\\0' + b\n"
                      "png = open(d + '/red.png', 'rb').read()\n"
                      "body = frame(b'USLT', b'\\0eng\\0la <la> & la') + frame(b'APIC', b'\\0image/png\\0\\x03\\0' + png)\n"
                      "n = len(body); size = bytes([(n >> 21) & 127, (n >> 14) & 127, (n >> 7) & 127, n & 127])\n"
                      "open(d + '/t1.mp3', 'wb').write(b'ID3\\x03\\0\\0' + size + body + open(d + '/audio.mp3', 'rb').read())"),
                  {folder}, &exit);
  ASSERT_EQ(exit, 0);
  // Only the folder changes; the row's file name is already t1.mp3, which is why the script writes
  // under that name.
  lib.Connection().Execute(QStringLiteral("UPDATE tblDetail SET path = ? WHERE Detail_ID = 1"), {folder});
  TMLWDBTemplateParser parser(WriteReportTemplate(folder, QStringLiteral("a.html"),
                                                  QStringLiteral("{lyrics}|{image_name(3)}|{image_name(4)}")),
                              lib.Connection(), lib.Type(), resources, folder);
  QString target = folder + QStringLiteral("/out.html");
  parser.SaveResultText(ReportTrackIds({1}), target);
  QFile file(target);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QStringList parts = QString::fromUtf8(file.readAll()).split(QLatin1Char('|'));
  ASSERT_EQ(parts.size(), 3);
  EXPECT_EQ(parts[0], QStringLiteral("la &lt;la&gt; &amp; la"));
  EXPECT_TRUE(parts[1].startsWith(QLatin1String("out_Images/"))) << parts[1].toStdString();
  // The name in the report is relative to the output, so the folder goes in front. The limits
  // leave room for small colour shifts in conversion.
  const QColor pixel = QImage(folder + QLatin1Char('/') + parts[1]).pixelColor(10, 10);
  EXPECT_TRUE(pixel.red() > 200 && pixel.green() < 60 && pixel.blue() < 60) << parts[1].toStdString();
  // No back cover in the file: the fallback picture.
  EXPECT_EQ(parts[2], QStringLiteral("out_Resources/no_album_image.gif"));
}

// Separate suites, not one with two values, so the teardown runs between the engines.
INSTANTIATE_TEST_SUITE_P(Sqlite, ReportDBTemplateTest, ::testing::Values(TTestEngine::Sqlite), EngineName);
INSTANTIATE_TEST_SUITE_P(MariaDb, ReportDBTemplateTest, ::testing::Values(TTestEngine::MariaDb), EngineName);

TEST(ReportPreviewTest, APreviewStopsAfter500Rows)
{
  TReportTestLibrary lib(TTestEngine::Sqlite, 2000);
  const QString folder = MakeTempDir(QStringLiteral("reportpreview"));
  // A flat loop and a nested one: the limit has to count rows in both, not albums.
  for (const char *text : {"<!-- {repeat_begin(t)} -->x<!-- {repeat_end} -->",
                           "<!-- {repeat_begin(a, album)} --><!-- {repeat_begin(t)} -->x<!-- {repeat_end} --><!-- {repeat_end} -->"}) {
    SCOPED_TRACE(text);
    TMLWDBTemplateParser preview(WriteReportTemplate(folder, QStringLiteral("p.txt"), QLatin1String(text)),
                                 lib.Connection(), lib.Type(), folder, folder);
    EXPECT_EQ(preview.GetResultText({}).count(QLatin1Char('x')), 500);
    // A fresh parser over the same template file. Saving has no limit, so all 2000 extra tracks
    // and the 7 fixed ones are written.
    TMLWDBTemplateParser save(folder + QStringLiteral("/p.txt"), lib.Connection(), lib.Type(), folder, folder);
    QString target = folder + QStringLiteral("/all.txt");
    save.SaveResultText({}, target);
    QFile file(target);
    file.open(QIODevice::ReadOnly);
    EXPECT_EQ(file.readAll().count('x'), 2000 + int(ReportTracks().size()));
  }
}

} // namespace
} // namespace tavrin::test
