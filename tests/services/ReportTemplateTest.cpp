// The report template language: how a template is cut into text, commands and placeholders, what the tree and
// its errors hold, and what a small template renders to over one track.

#include "ReportTestLibrary.h"
#include "core/global/Z9Global.h"
#include "core/helpers/Lists.h"
#include "services/reports/template/ReportDBTemplateParser.h"

#include <gtest/gtest.h>

#include <QFileInfo>

namespace tavrin::test {
namespace {

using namespace tavrin::reports;

// Checks the template language itself on one engine: small templates are parsed, and the tests
// look at the tree, the recorded errors, the loop counters and the rendered text. One library
// serves the whole suite through a static pointer, and no test here changes its rows. Each test
// has its own folder, into which Parser() writes the template before opening it. The tree and the
// counters can be read as soon as the parser is built, while Render() goes on to the text.
class ReportTemplateTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { Library = new TReportTestLibrary(TTestEngine::Sqlite); }
  static void TearDownTestSuite()
  {
    delete Library;
    Library = nullptr;
  }
  void SetUp() override
  {
    FFolder = MakeTempDir(QStringLiteral("reporttpl"));
    FResources = MakeReportResources();
  }
  std::unique_ptr<TMLWDBTemplateParser> Parser(const QString &AText, const QString &AName = QStringLiteral("t.txt"))
  {
    return std::make_unique<TMLWDBTemplateParser>(WriteReportTemplate(FFolder, AName, AText), Library->Connection(),
                                                  Library->Type(), FResources, FFolder);
  }
  // The template rendered over the tracks of the ids (all when none).
  QString Render(const QString &AText, const QVariantList &AIds = {1}, const QString &AName = QStringLiteral("t.txt"))
  {
    const TSQLCondition where = ReportTrackIds(AIds);
    return Parser(AText, AName)->GetResultText(where);
  }

  // Made before the first test and deleted after the last; the parsers only use its connection, so
  // none may outlive the suite.
  static TReportTestLibrary *Library;
  QString FFolder, FResources;
};
TReportTestLibrary *ReportTemplateTest::Library = nullptr;

TEST_F(ReportTemplateTest, TemplatesRenderAsWrittenAroundTheirCommands)
{
  struct TCase
  {
    // Line ends in the template come out as CRLF. An unknown word in braces stays as written and
    // is no error, while an unknown command stays and records one. A stray end command vanishes,
    // an unknown loop counts as 0, and a bare if renders both of its sides.
    const char *Template;
    // An empty list stands for all tracks. Several ids come in the report's order: tracks 1 and 2
    // give [2][1], as these are their track numbers and track 2 sorts first.
    QVariantList Ids;
    const char *Expected;
    const char *Error;  // the one error the parse records, or none
  } cases[] = {
      {"A\n{title}\nB", {1}, "A\r\n<script>alert(1)</script>\r\nB", nullptr},
      // A command alone on its line leaves an empty line each time the text after it renders.
      {"<!-- {repeat_begin(a)} -->\nX\n<!-- {repeat_end} -->", {1, 2}, "\r\nX\r\n\r\nX\r\n", nullptr},
      {"<td>{unknownword}</td>", {1}, "<td>{unknownword}</td>", nullptr},
      {"<!-- {frobnicate} -->", {1}, "<!-- {frobnicate} -->", "The Command #frobnicate# is undefined"},
      {"text {nothing} more<!-- {repeat_begin(a)} -->[{current_track}]<!-- {repeat_end} -->", {1, 2},
       "text {nothing} more[2][1]", nullptr},
      {"a } b {title", {1}, "a } b {title", nullptr},
      {"A<!-- {repeat_end} -->B", {1}, "AB", nullptr},
      {"<!-- {if_begin} -->P<!-- {else} -->Q<!-- {if_end} -->", {1}, "PQ", nullptr},
      {"<!-- {if_end} -->R", {1}, "R", nullptr},
      {"[{counter(nosuchloop)}][{total(nosuchloop)}][{odd(nosuchloop)}]", {1}, "[0][0][0]", nullptr},
      {"<!-- {charset} -->", {1}, "charset", nullptr},
      {"{page_title}", {}, "Tavrin generated report", nullptr},
      {"{rating} {RATING(description)} {rating(imagename)}", {1}, "3.5 {desc} {res}/Rating/rating7.gif", nullptr},
      // No quality stored: no name either.
      {"[{quality(description)}]", {1}, "[]", nullptr},
      {"<!-- {repeat_begin(x, bpm)} -->.<!-- {repeat_end} -->", {1}, ".", "The LoopField #bpm# is undefined"},
      {"{resource_dir(../secret)}|{resource_dir(/etc/passwd)}|{resource_dir(style.css)}", {1}, "||{res}/style.css", nullptr},
  };
  // The rating 3.5 is step 7, two steps to a star. Its description comes from the application's
  // list, so it is looked up and not written into the table.
  const QString description = TRatingFields(*Glo()->TM()).FieldList().value(7);
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Template);
    auto parser = Parser(QString::fromUtf8(c.Template));
    QString expected = QString::fromUtf8(c.Expected);
    // The resources folder is a new one on each run, so the table can only hold a mark for it.
    expected.replace(QLatin1String("{res}"), FResources).replace(QLatin1String("{desc}"), description);
    const TSQLCondition where = ReportTrackIds(c.Ids);
    EXPECT_EQ(parser->GetResultText(where), expected);
    // Must stop the test on a mismatch, since the next check reads the first error.
    ASSERT_EQ(parser->Errors().size(), c.Error ? 1u : 0u);
    if (c.Error) {
      EXPECT_EQ(parser->Errors()[0].Desc, QString::fromUtf8(c.Error));
    }
  }
}

TEST_F(ReportTemplateTest, LoopArgumentsGiveNameFieldAndDirection)
{
  struct TCase
  {
    // A single argument is the loop's name and not its field, so repeat_begin(albums) still walks
    // tracks. Case and blanks do not matter. The direction counts only as the last argument: with
    // an x after desc the loop ascends. An undefined field keeps its name and ltUndefined.
    const char *Command;
    const char *Name;
    TLoopType Field;
    bool Ascending;
  } cases[] = {
      {"repeat_begin(rows, album, DESC)", "rows", ltAlbum, false},
      {"repeat_begin(rows, album, desc, x)", "rows", ltAlbum, true},
      {"repeat_begin(albums)", "albums", ltTrack, true},
      {"REPEAT_BEGIN ( n , Album_Artist_Sort_Order , desc )", "n", ltAlbumArtistSortOrder, false},
      {"repeat_begin", "", ltTrack, true},
      {"repeat_begin(x, bpm)", "x", reports::ltUndefined, true},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Command);
    auto parser = Parser(QStringLiteral("<!-- {%1} -->.<!-- {repeat_end} -->").arg(QLatin1String(c.Command)));
    const auto &nodes = parser->Document().Children;
    // Searched by kind, so the test does not depend on what other nodes stand beside the loop.
    auto found = std::find_if(nodes.begin(), nodes.end(), [](const auto &n) { return n->CommandKind == tcRepeatBegin; });
    ASSERT_NE(found, nodes.end());
    // A reference into the parser's tree, valid only while parser lives.
    const TTemplateNode &loop = **found;
    EXPECT_EQ(loop.Argument, QLatin1String(c.Name));
    EXPECT_EQ(loop.LoopField, c.Field);
    EXPECT_EQ(loop.Ascending, c.Ascending);
    // Each loop registers one counter under its name, even when the name is missing or the field
    // is undefined.
    ASSERT_EQ(parser->Counters().size(), 1u);
    EXPECT_EQ(parser->Counters()[0].name, QLatin1String(c.Name));
  }
}

// A structure is simple while no level holds two loops side by side; a chain of nested loops may
// be of any depth. One pair of siblings is enough to end it, even inside another loop.
TEST_F(ReportTemplateTest, SiblingLoopsAtAnyLevelMakeTheStructureFiltered)
{
  const struct
  {
    const char *Template;
    bool Simple;
  } cases[] = {
      {"none", true},
      {"<!-- {repeat_begin(a)} --><!-- {repeat_begin(b)} -->x<!-- {repeat_end} --><!-- {repeat_end} -->", true},
      {"<!-- {repeat_begin(a)} -->x<!-- {repeat_end} --><!-- {repeat_begin(b)} -->y<!-- {repeat_end} -->", false},
      {"<!-- {repeat_begin(a)} --><!-- {repeat_begin(b)} -->x<!-- {repeat_end} --><!-- {repeat_begin(c)} -->y"
       "<!-- {repeat_end} --><!-- {repeat_end} -->",
       false},
      // Loops inside a block are not counted.
      {"<!-- {if_begin} --><!-- {repeat_begin(a)} -->x<!-- {repeat_end} --><!-- {repeat_begin(b)} -->y"
       "<!-- {repeat_end} --><!-- {if_end} -->",
       true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Template);
    EXPECT_EQ(Parser(QString::fromUtf8(c.Template))->SimpleLoopStructure(), c.Simple);
  }
}

TEST_F(ReportTemplateTest, TemplateBytesAreReadAsUtf8OrLatin1)
{
  const struct
  {
    // The three bytes EF BB BF are the UTF-8 byte order mark and must not reach the output. An é
    // is C3 A9 in UTF-8 but the single byte E9 in Latin-1, and E9 followed by t is not valid
    // UTF-8. A CRLF already in the template is not doubled.
    QByteArray Bytes;
    QString Text;
  } cases[] = {
      {"\xEF\xBB\xBF\xC3\xA9t\xC3\xA9", QString::fromUtf8("été")},
      {"\xC3\xA9t\xC3\xA9\r\nx", QString::fromUtf8("été\r\nx")},
      {"\xE9t\xE9", QString::fromUtf8("été")},  // not UTF-8: the 8-bit reading
  };
  for (const auto &c : cases) {
    const QString path = FFolder + QStringLiteral("/enc.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(c.Bytes);
    // Closed before the parser opens the path, so that the buffered bytes are in the file.
    file.close();
    TMLWDBTemplateParser parser(path, Library->Connection(), Library->Type(), FResources, FFolder);
    EXPECT_EQ(parser.GetResultText({}), c.Text);
  }
  // A missing template throws from the constructor, so there is never a parser without a template.
  EXPECT_THROW(TMLWDBTemplateParser(FFolder + QStringLiteral("/missing.html"), Library->Connection(), Library->Type()),
               EReportTemplateError);
}

TEST_F(ReportTemplateTest, OutputFoldersAreNamedByTheFileNameUpToItsFirstDot)
{
  auto parser = Parser(QStringLiteral("{rating(image)}|{resource_dir(Rating/rating7.gif)}"), QStringLiteral("t.html"));
  // Creates the missing folder "out" along with the images folder. The name is cut at the first
  // dot, so report.final.html gives "report".
  parser->PrepareOutputFolders(FFolder + QStringLiteral("/out/report.final.html"));
  EXPECT_EQ(parser->ImagesFolder(), FFolder + QStringLiteral("/out/report_Images/"));
  EXPECT_EQ(parser->ResourcesFolder(), FFolder + QStringLiteral("/out/report_Resources/"));
  EXPECT_TRUE(QFileInfo(parser->ImagesFolder()).isDir());
  // Has to come before the first ResourcePath call, which creates this folder when it copies a
  // file.
  EXPECT_FALSE(QFileInfo::exists(parser->ResourcesFolder()));
  // A resource is copied once and named relative to the output; a missing one names its source.
  EXPECT_EQ(parser->ResourcePath(QStringLiteral("Rating/rating7.gif")), QStringLiteral("report_Resources/Rating/rating7.gif"));
  EXPECT_TRUE(QFileInfo(parser->ResourcesFolder() + QStringLiteral("Rating/rating7.gif")).isFile());
  // The test resources hold no rating3.gif, so nothing is copied and the source path comes back.
  EXPECT_EQ(parser->ResourcePath(QStringLiteral("Rating/rating3.gif")), FResources + QStringLiteral("/Rating/rating3.gif"));
  // A path that climbs out of the resources folder gives an empty name.
  EXPECT_EQ(parser->ResourcePath(QStringLiteral("../x.gif")), QString());
  // The file name stands inside a quoted attribute, where a bare quote would end it early.
  EXPECT_EQ(parser->ImageTag(QStringLiteral("a\"b&c.gif")), QStringLiteral("<img src=\"a&quot;b&amp;c.gif\" border=\"0\">"));
}

TEST_F(ReportTemplateTest, RatingImageNamesTheStepOfTheStoredValue)
{
  // No output folders are prepared when only text is asked for, so the tag names the icon in the
  // source resources. The value 3.5 gives 3.5 * 2 = 7, hence rating7.
  EXPECT_EQ(Render(QStringLiteral("{rating(image)}"), {1}, QStringLiteral("t.html")),
            QStringLiteral("<img src=\"%1/Rating/rating7.gif\" border=\"0\">").arg(FResources));
  // 255 is ten steps (five stars); a value off the steps is none.
  EXPECT_EQ(Render(QStringLiteral("{rating}"), {2}), QStringLiteral("5"));
  EXPECT_EQ(Render(QStringLiteral("{rating}"), {6}), QStringLiteral("0"));
}

} // namespace
} // namespace tavrin::test
