// The music-information pages on the file database and on MariaDB: the artist page's XML (checked by xmllint and
// read back), its lists' edge cases, the artist argument of links, the page sanitizer and the stored link form,
// and the pipeline: the page xsltproc makes of the same XML and parameters, the parameter table, the kinds that
// make no page, the single-hit search rule, and the worker's cancel, completion and clean-up.

#include "services/musicinfo/pipeline/AlbumRenderClass.h"
#include "services/musicinfo/pipeline/ArtistRenderClass.h"
#include "services/musicinfo/pipeline/MIBHelper.h"
#include "services/musicinfo/pipeline/MIBHtmlSanitizer.h"
#include "services/musicinfo/pipeline/MIBPageGetters.h"
#include "services/musicinfo/pipeline/MIBPageLinks.h"
#include "services/musicinfo/pipeline/MIBRenderWorker.h"
#include "services/musicinfo/pipeline/PagingClass.h"

#include "common/TestSupport.h"
#include "database/DatabaseSchema.h"
#include "platform/ado/AdoConnection.h"
#include "platform/xml/Xml.h"
#include "platform_ado/AdoTestEngines.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace tavrin::test {
namespace {

// Everything except MariaDb maps to dtAccess, so the SQLite runs build their tables from the
// schema that CreateSchema makes for dtAccess. An engine added to the tests would take that branch
// too unless it gets a case here.
TDatabaseType MIBTestDatabaseType(TTestEngine AEngine)
{
  return AEngine == TTestEngine::MariaDb ? dtMySQL : dtAccess;
}

// A name holding what breaks quoting, markup, LIKE patterns and CDATA, a control character and a letter outside
// the BMP.
const QString kOddName = QStringLiteral("O'Brien \"&<>\\%_[\"]]>\x01 \U0001D11E");

// A file that cannot be opened gives the same empty array as an empty file. Callers therefore
// compare against contents that are not empty, so that a missing file shows as a difference.
QByteArray MIBReadBytes(const QString &APath)
{
  QFile f(APath);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERT needs a void return type and leaves just this function, so a caller goes on after a
// failed open unless it checks for fatal failures. An existing file is truncated, and the QFile
// destructor closes it, so the bytes are complete before another program reads them.
void MIBWriteBytes(const QString &APath, const QByteArray &ABytes)
{
  QFile f(APath);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(ABytes);
}

TEST(MIBHelper, Tables)
{
  // Without hours the minutes run past 59: 3725 seconds is 62 minutes and 5 seconds. With hours
  // but without days the hours run past 23: 90061 seconds is 25:01:01. Exactly one day, 86400,
  // still prints as 24 hours even when days are asked for.
  const struct
  {
    qint64 Seconds;
    bool Hour, Days;
    const char *Text;
  } times[] = {{59, false, false, "00:59"},     {3725, false, false, "62:05"},
               {3725, true, false, "01:02:05"}, {90061, true, false, "25:01:01"},
               {90061, true, true, "1 days 01:01:01"}, {86400, true, true, "24:00:00"}};
  for (const auto &t : times)
    EXPECT_EQ(TMIBHelper::FormatTime(t.Seconds, t.Hour, t.Days), QLatin1String(t.Text)) << t.Seconds;

  // The results are multiples of 25.5 with the fraction cut off: 25, 51, 76, 102 and so on up to
  // 255. The rows sit at the edges of the bands, for example 26 still goes down to 25 and 27 goes
  // up to 51. Zero stays zero, while 1 already counts as the first step.
  const struct
  {
    int In, Out;
  } ratings[] = {{0, 0},     {1, 25},    {26, 25},   {27, 51},   {51, 51},   {52, 76},   {77, 76},   {78, 102},
                 {103, 127}, {128, 127}, {129, 153}, {154, 178}, {179, 178}, {180, 204}, {205, 229}, {230, 229},
                 {231, 255}, {255, 255}};
  for (const auto &r : ratings)
    EXPECT_EQ(TMIBHelper::GetClosestRating(uint8_t(r.In)), r.Out) << r.In;

  // In an Access LIKE pattern an opening bracket starts a character class, so a literal one has to
  // be written as a class of its own. The closing bracket has no meaning outside a class and stays
  // as it is.
  EXPECT_EQ(TMIBHelper::FixBracketsForAccess(QStringLiteral("a[b]c[")), QStringLiteral("a[[]b]c[[]"));
  // Halves go to the even neighbour: 7.5 -> 8, 22.5 -> 22.
  EXPECT_EQ(TMIBHelper::BarWidth(1, 16), 8);
  EXPECT_EQ(TMIBHelper::BarWidth(3, 16), 22);
  // The width is the count times 120 divided by the highest count, so the row with the highest
  // count fills all 120.
  EXPECT_EQ(TMIBHelper::BarWidth(5, 5), 120);
  // A highest count of zero must give width 0 and not reach the division.
  EXPECT_EQ(TMIBHelper::BarWidth(1, 0), 0);
}

TEST(MIBPageLinks, StoredFormIsReadStrictly)
{
  // Accepted are any letter case of the scheme, an optional blank after the colon, an optional
  // final semicolon and both kinds of quotes, with a backslash escaping the next character.
  // Refused are text after the call, a member that is not on the list, a second argument, an
  // argument that is no quoted string, a string left open and another scheme.
  const struct
  {
    const char *Href;
    bool Ok;
    const char *Member;
    const char *Argument;
  } cases[] = {
      {"JavaScript: window.external.ShowArtist('Abba');", true, "ShowArtist", "Abba"},
      {"javascript:window.external.ShowAlbumLink(\"17\")", true, "ShowAlbumLink", "17"},
      {"JAVASCRIPT: window.external.ShowGenre('Rock \\'n\\' Roll');", true, "ShowGenre", "Rock 'n' Roll"},
      {"JavaScript: window.external.ShowLabel('a\\\\b');", true, "ShowLabel", "a\\b"},
      {"JavaScript: window.external.ShowYear('1999'); alert(1)", false, "", ""},
      {"JavaScript: window.external.ShowPicture('/etc/passwd');", false, "", ""},
      {"JavaScript: window.external.ShowArtist('a', 'b');", false, "", ""},
      {"JavaScript: window.external.ShowArtist(document.cookie);", false, "", ""},
      {"JavaScript: window.external.ShowArtist('open", false, "", ""},
      {"http://example.org/", false, "", ""},
  };
  for (const auto &c : cases) {
    TMIBCommandLink link;
    EXPECT_EQ(ParseMIBStoredLink(QString::fromUtf8(c.Href), link), c.Ok) << c.Href;
    // For a refused link the contents of the result are not checked, so the empty member and
    // argument in those rows are fillers.
    if (!c.Ok)
      continue;
    EXPECT_EQ(link.Member, QLatin1String(c.Member)) << c.Href;
    EXPECT_EQ(link.Argument, QString::fromUtf8(c.Argument)) << c.Href;
    // The command scheme carries it over unchanged.
    TMIBCommandLink back;
    // The second half of the round trip: the link just read is written as a command address and
    // read again, which shows that the two forms can hold the same arguments.
    ASSERT_TRUE(ParseMIBCommandUrl(MIBCommandUrl(link), back)) << c.Href;
    EXPECT_EQ(back.Member, link.Member);
    EXPECT_EQ(back.Argument, link.Argument);
  }
  // These characters have a meaning in an address: an ampersand or equals sign would split the
  // query, a hash would end it and a plus sign may be read as a blank. The argument comes back
  // whole if they are encoded on writing and decoded once on reading.
  TMIBCommandLink odd{QStringLiteral("ShowArtist"), kOddName + QStringLiteral("&a=b+c#d?e")};
  TMIBCommandLink back;
  ASSERT_TRUE(ParseMIBCommandUrl(MIBCommandUrl(odd), back));
  EXPECT_EQ(back.Argument, odd.Argument);
  // The command form has the same member list as the stored form: ShowPicture is refused here as
  // well. The next case shows that the argument must be present, although the stored form accepts
  // an empty string as one.
  EXPECT_FALSE(ParseMIBCommandUrl(QUrl(QStringLiteral("tavrin-cmd:ShowPicture?a=x")), back));
  EXPECT_FALSE(ParseMIBCommandUrl(QUrl(QStringLiteral("tavrin-cmd:ShowArtist")), back));
}

// The form the editors write: read back by the pages' reader as the same one argument, whatever the name holds.
TEST(MIBPageLinks, StoredFormWrittenByTheEditorsIsReadBackWhole)
{
  // The writer puts a backslash before quotes and backslashes and turns each percent sign into
  // %25. In the fourth row the argument holds the text %27: written as it is, decoding would turn
  // it into a quote that closes the string early. Written as %2527 it decodes to the text %27
  // again, and the rest stays inside the argument.
  const struct
  {
    const char *Member;
    const char *Argument;
    const char *Stored;
  } cases[] = {
      {"ShowArtist", "Rock 'n' Roll Band", "JavaScript: window.external.ShowArtist('Rock \\'n\\' Roll Band');"},
      {"ShowAlbumLink", "42", "JavaScript: window.external.ShowAlbumLink('42');"},
      {"ShowLabel", "a\\b 100%", "JavaScript: window.external.ShowLabel('a\\\\b 100%25');"},
      {"ShowGenre", "%27); alert(1); ('", "JavaScript: window.external.ShowGenre('%2527); alert(1); (\\'');"},
      {"ShowYear", "", "JavaScript: window.external.ShowYear('');"},
  };
  for (const auto &c : cases) {
    const TMIBCommandLink link{QLatin1String(c.Member), QString::fromUtf8(c.Argument)};
    const QString stored = MIBStoredLink(link);
    // The exact text is compared as well as the round trip, because links in this form are kept in
    // the database and a change in the escaping would alter what is stored.
    EXPECT_EQ(stored, QString::fromUtf8(c.Stored));
    TMIBCommandLink back;
    ASSERT_TRUE(ParseMIBStoredLink(stored, back)) << c.Stored;
    EXPECT_EQ(back.Member, link.Member);
    EXPECT_EQ(back.Argument, link.Argument) << c.Stored;
  }
}

// The sanitizer rewrites its input and does not just filter it: tags it keeps come out in lower
// case without their other attributes, open ones are closed and loose characters are escaped. The
// output can therefore be put into XML whatever state the input was in.
TEST(MIBHtmlSanitizer, KeepsTheAllowListOnly)
{
  // A tag that is not on the list goes but the text inside it stays, which is why the script row
  // leaves its text behind. Comments, doctypes and processing instructions go with their contents.
  // A link whose address is refused loses the whole tag, and so does a link inside another link. A
  // known character reference is kept, while the ampersand of an unknown one is escaped.
  const struct
  {
    const char *In;
    const char *Out;
  } cases[] = {
      {"<p>Four <b>Swedes</b></p>", "<p>Four <b>Swedes</b></p>"},
      {"<P CLASS='x' onclick=\"steal()\">Hi</P>", "<p>Hi</p>"},
      {"a<br>b<br/>c</br>", "a<br/>b<br/>c"},
      {"<script>alert(1)</script>", "alert(1)"},
      {"<img src=x onerror=alert(1)>", ""},
      {"<iframe src=\"http://127.0.0.1:9/\"></iframe>x", "x"},
      {"<a href=\"javascript:alert(1)\">x</a>", "x"},
      {"<a href=\"file:///etc/passwd\">x</a>", "x"},
      {"<a href=\"http://example.org/?a=1&amp;b=2\" target=_blank>x</a>",
       "<a href=\"http://example.org/?a=1&amp;b=2\">x</a>"},
      {"<a href='JavaScript: window.external.ShowArtist(\"Abba\");'>Abba</a>",
       "<a href=\"tavrin-cmd:ShowArtist?a=Abba\">Abba</a>"},
      {"<a href=\"https://x.org/\"><a href=\"https://y.org/\">in</a></a>", "<a href=\"https://x.org/\">in</a>"},
      {"<b><i>open", "<b><i>open</i></b>"},
      {"</li>stray", "stray"},
      {"1 < 2 & 3 > 2 &amp; &#x41; &#65; &bogus", "1 &lt; 2 &amp; 3 &gt; 2 &amp; &#x41; &#65; &amp;bogus"},
      {"<!-- <script>x</script> -->kept<!DOCTYPE html><?php x ?>", "kept"},
      {"<style>p{}</style><object data=x></object><svg onload=x>t</svg>", "p{}t"},
      {"ctl\x01\x0b ok", "ctl ok"},
      {"]]>", "]]&gt;"},
      // The skin's call buttons name their member in data- attributes: a stored text cannot make one.
      {"<a class=\"call\" data-member=\"PlayAlbum\" data-text=\"1\" href=\"https://x.org/\">play</a>",
       "<a href=\"https://x.org/\">play</a>"},
      {"<a class=\"call\" data-member=\"PlayAlbum\" href=\"#\">play</a>", "play"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(TMIBHtmlSanitizer::Sanitize(QString::fromUtf8(c.In)), QString::fromUtf8(c.Out)) << c.In;
  // A letter outside the BMP is two code units in a QString. A check of single units for
  // characters that XML forbids would drop or split the pair, so it must come through unchanged.
  EXPECT_EQ(TMIBHtmlSanitizer::Sanitize(QStringLiteral("\U0001D11E")), QStringLiteral("\U0001D11E"));
}

TEST(MIBPipeline, SingleSearchHit)
{
  // A search with exactly one hit names the page to open in place of the result list. One element
  // before the list is tolerated and two are not, two hits stay a search, and a track is not a
  // kind that is opened this way. An artist's id gets the prefix id_, the form that
  // GetArtistFromArtistArgument resolves.
  const struct
  {
    const char *Xml;
    TMIBPageType Type;
    const char *Value;
  } cases[] = {
      {"<Search><Albums><Album id=\"17\"/></Albums></Search>", mptAlbum, "17"},
      {"<Search><Head/><Artists><Artist id=\"17\"/></Artists></Search>", mptArtist, "id_17"},
      {"<Search><Genres><Genre name=\"Rock\"/></Genres></Search>", mptGenre, "Rock"},
      {"<Search><Labels><Label name=\"EMI\"/></Labels></Search>", mptPublisher, "EMI"},
      {"<Search><Countries><Country name=\"Sweden\"/></Countries></Search>", mptCountry, "Sweden"},
      {"<Search><A/><B/><Artists><Artist id=\"17\"/></Artists></Search>", mptSearch, ""},
      {"<Search><Artists><Artist id=\"1\"/><Artist id=\"2\"/></Artists></Search>", mptSearch, ""},
      {"<Search><Tracks><Track id=\"1\"/></Tracks></Search>", mptSearch, ""},
      {"<Search/>", mptSearch, ""},
  };
  for (const auto &c : cases) {
    xml::XmlDocument doc;
    ASSERT_TRUE(doc.LoadXml(QString::fromUtf8(c.Xml)));
    // Declared anew for each row, so a value from an earlier hit cannot hide that a row without a
    // hit left something in it.
    QString value;
    EXPECT_EQ(GetSingleSearchHit(doc, value), c.Type) << c.Xml;
    EXPECT_EQ(value, QLatin1String(c.Value)) << c.Xml;
  }
  // A document that was never loaded has no root element, and the function must still answer with
  // the plain search kind.
  xml::XmlDocument empty;
  QString value;
  EXPECT_EQ(GetSingleSearchHit(empty, value), mptSearch);
}

TEST(MIBPipeline, ParameterTable)
{
  TMIBRenderSettings s;
  s.SkinFolder = QStringLiteral("/skins/ZeV Urude/Default");
  // The marker text tells a parameter that is absent from one that is present with an empty value.
  const auto value = [](const QList<xml::Attribute> &AList, const char *AName) {
    for (const xml::Attribute &a : AList)
      if (a.Name == QLatin1String(AName))
        return a.Value;
    return QStringLiteral("<missing>");
  };
  QList<xml::Attribute> p = MIBTemplateParameters(s);
  QStringList names;
  for (const xml::Attribute &a : p)
    names << a.Name;
  // Joining the names checks the whole set and its order at once, so an added, dropped or renamed
  // parameter fails here. The templates receive their parameters by these names.
  EXPECT_EQ(names.join(QLatin1Char(' ')), QStringLiteral("template_path link_unavail_items active_charset link_info "
                                                         "hint_opacity state_artist_thumb_mode"));
  // The folder was given without a final slash and with a blank in it. The parameter has the
  // slash, because the templates append file names to it, and has the blank encoded.
  EXPECT_EQ(value(p, "template_path"), QStringLiteral("tavrin-page:///skins/ZeV%20Urude/Default/"));
  // Truth values are passed as -1 and 0. The first follows LinkUnavailable, while link_info is -1
  // both here and after that setting is turned on below.
  EXPECT_EQ(value(p, "link_unavail_items"), QStringLiteral("0"));
  EXPECT_EQ(value(p, "link_info"), QStringLiteral("-1"));
  EXPECT_EQ(value(p, "hint_opacity"), QStringLiteral("0"));
  EXPECT_EQ(value(p, "state_artist_thumb_mode"), QStringLiteral("0"));  // a missing state value reads 0
  s.LinkUnavailable = true;
  s.HintOpacity = 80;
  s.ArtistThumbMode = 0x1FF;  // the low byte only
  p = MIBTemplateParameters(s);
  EXPECT_EQ(value(p, "link_unavail_items"), QStringLiteral("-1"));
  EXPECT_EQ(value(p, "link_info"), QStringLiteral("-1"));
  EXPECT_EQ(value(p, "hint_opacity"), QStringLiteral("80"));
  EXPECT_EQ(value(p, "state_artist_thumb_mode"), QStringLiteral("255"));
}

TEST(MIBPipeline, PolicyComesFirstInTheHead)
{
  // The head tag is in upper case and has an attribute, so the place for the policy has to be
  // found whatever the letter case and after the end of the tag. The script right behind it
  // matters because a policy in a meta element does not cover what stands before it.
  const QByteArray page = MIBPageBytes("<!DOCTYPE html>\n<html><HEAD lang=\"en\"><script src=x></script></HEAD>\n</html>");
  ASSERT_TRUE(page.startsWith("\xEF\xBB\xBF"));
  const qsizetype head = page.indexOf("<HEAD lang=\"en\">");
  ASSERT_GE(head, 0);
  // The opening tag is 16 characters long, so the policy has to begin directly behind it.
  EXPECT_EQ(page.indexOf("<meta http-equiv=\"Content-Security-Policy\""), head + 16);
  EXPECT_FALSE(page.contains("\n\n"));
  // The input has two line ends, and each becomes one carriage return and line feed pair: none is
  // lost and none is doubled.
  EXPECT_EQ(page.count("\r\n"), 2);
  // A page without a head gets one.
  EXPECT_TRUE(MIBPageBytes("<html><body/></html>").contains("<html><head><meta http-equiv=\"Content-Security-Policy\""));
  // Scripts may come from the page scheme alone. As unsafe-inline does not occur in the policy, a
  // browser also refuses script text and event attributes written into the page itself.
  EXPECT_TRUE(MIBPageSecurityPolicy().contains(QLatin1String("script-src tavrin-page:;")));
  EXPECT_FALSE(MIBPageSecurityPolicy().contains(QLatin1String("unsafe-inline")));
}

// The items of a page-navigation element as "name:type:active:id".
QStringList NavigationItems(const QString &AXml)
{
  xml::XmlDocument doc;
  // An EXPECT, because an ASSERT cannot be used in a function that returns a value. After a
  // failure the list is simply empty and the caller's comparison fails too.
  EXPECT_TRUE(doc.LoadXml(AXml)) << qPrintable(AXml);
  QStringList out;
  // The root is matched by any name, since GetPagingXML puts its prefix argument in front of the
  // name of the root element.
  for (const xml::XmlNode &n : doc.SelectNodes(QStringLiteral("/*/item")))
    out << QStringLiteral("%1:%2:%3:%4")
               .arg(n.Attribute(QStringLiteral("name")), n.Attribute(QStringLiteral("type")),
                    n.Attribute(QStringLiteral("is-active")), n.Attribute(QStringLiteral("id")));
  return out;
}

TEST(MIBPaging, NavigationItems)
{
  // Builds the expected run of page numbers. The first arg call fills both places of %1 with the
  // page number and the second fills %2 with the active mark, so page 5 as the active one reads
  // 5:0:1:5.
  const auto pages = [](int AFrom, int ATo, int AActive) {
    QStringList out;
    for (int p = AFrom; p <= ATo; ++p)
      out << QStringLiteral("%1:0:%2:%1").arg(p).arg(p == AActive ? 1 : 0);
    return out;
  };
  // The types are 0 for a page, 1 for back, 2 for a gap and 3 for forward. The window holds ten
  // pages, five before the current one and four after it, and is pushed inwards at the ends: page
  // 15 of 20 shows 10 to 19, page 20 shows 11 to 20. The first and last page are added where the
  // window leaves them out. Back is missing on the first page and forward on the last.
  const struct
  {
    int Current, Max;
    QStringList Items;
  } cases[] = {
      {1, 1, {"1:0:1:1"}},
      {5, 20, QStringList{"<:1:0:4"} + pages(1, 10, 5) + QStringList{"...:2:0:0", "20:0:0:20", ">:3:0:6"}},
      {15, 20, QStringList{"<:1:0:14", "1:0:0:1", "...:2:0:0"} + pages(10, 19, 15) +
                   QStringList{"...:2:0:0", "20:0:0:20", ">:3:0:16"}},
      {20, 20, QStringList{"<:1:0:19", "1:0:0:1", "...:2:0:0"} + pages(11, 20, 20)},
      {1, 10, pages(1, 10, 1) + QStringList{">:3:0:2"}},
      {2, 3, QStringList{"<:1:0:1"} + pages(1, 3, 2) + QStringList{">:3:0:3"}},
  };
  for (const auto &c : cases)
    EXPECT_EQ(NavigationItems(TPagingClass::GetPagingXML(c.Current, c.Max, 99, 3, QString(), QString(), 0)), c.Items)
        << c.Current << " of " << c.Max;

  // Percent signs at the ends are taken off before the text is written. The rows that had one get
  // is-exact true and those without get false. The sexp value lists the character codes of the
  // remaining text, so abc becomes 97,98,99, and an empty text gives an empty list.
  const struct
  {
    const char *Search;
    const char *Expr, *Exact, *Sexp;
  } searches[] = {{"%abc%", "abc", "true", "97,98,99"}, {"abc", "abc", "false", "97,98,99"}, {"%%", "", "true", ""},
                  {"%ab", "ab", "true", "97,98"},        {"", "", "false", ""}};
  for (const auto &c : searches) {
    xml::XmlDocument doc;
    ASSERT_TRUE(doc.LoadXml(TPagingClass::GetPagingXML(1, 1, 1, 9, QStringLiteral("artist-"), QLatin1String(c.Search), 1)));
    const xml::XmlNode nav = doc.DocumentElement();
    EXPECT_EQ(nav.Name(), QStringLiteral("artist-page-navigation"));
    EXPECT_EQ(nav.Attribute(QStringLiteral("search-expr")), QLatin1String(c.Expr)) << c.Search;
    EXPECT_EQ(nav.Attribute(QStringLiteral("is-exact")), QLatin1String(c.Exact)) << c.Search;
    EXPECT_EQ(nav.Attribute(QStringLiteral("sexp")), QLatin1String(c.Sexp)) << c.Search;
  }
}

TEST(MIBPaging, TagCloudSizes)
{
  // Sizes run from 10 to 35 in proportion to the place of the count between lowest and highest: 3
  // between 1 and 5 is 10 + 25 * 2 / 4 = 22.5, which gives 22. Where lowest and highest are equal
  // there is no range to divide by, and the smallest size is used.
  const struct
  {
    int Count, Lowest, Highest, Size;
  } cases[] = {{1, 1, 5, 10}, {5, 1, 5, 35}, {3, 1, 5, 22}, {4, 4, 4, 10}, {2, 1, 3, 22}};
  for (const auto &c : cases)
    EXPECT_EQ(TTagCloud::ItemSize(c.Count, c.Lowest, c.Highest), c.Size) << c.Count;
}

// ---- over a generated library ----

class MIBPages : public ::testing::TestWithParam<TTestEngine>
{
protected:
  // Builds a small library anew for each test, so tests may add plays, change rows or drop tables.
  // The ids are fixed and the tests rely on them: artists 1 to 6 and 12, albums 1 to 7 and tracks
  // 1 to 8.
  void SetUp() override
  {
    // Stands before anything that opens a database. When a test is skipped here, both pointers are
    // still null.
    TAVRIN_SKIP_WITHOUT_ENGINE(GetParam());
    FDb = std::make_unique<TTestDatabase>(GetParam());
    FCon = std::make_unique<TAdoConnection>(FDb->Params());
    schema::CreateSchema(*FCon, MIBTestDatabaseType(GetParam()), schema::kCurrentMinor);
    // The final slash is part of the value, because file names are joined to it by plain
    // concatenation throughout these tests.
    FTemp = MakeTempDir(QStringLiteral("mibtemp")) + QLatin1Char('/');
    FSettings.SkinFolder = SourcePath("/resources/MIB/Default/");
    FSettings.TempFolder = FTemp;

    Exec("INSERT INTO tblLibraries (Library_ID, LibraryName, LibraryType, IconIndex) VALUES (1, 'Music', 0, 0)");
    Exec("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName, IconIndex) VALUES (1, 1, 'Disc', 0)");
    // Country 1 has an empty name and is given to the artists other than Abba, so rows with a
    // country but no text to show exist as well.
    Exec("INSERT INTO tblCountries (Country_ID, CountryName) VALUES (1, ''), (2, 'Sweden')");
    // The text mixes markup that has to survive, a link in the stored form, tags and addresses
    // that have to go, the characters that would end a CDATA section, and white space at the end.
    // ArtistPageLists checks what is left of each.
    const QString bio = QStringLiteral(
        "<p>Four <b>Swedes</b>, see <a href=\"JavaScript: window.external.ShowArtist('Agnetha');\">Agnetha</a>.</p>"
        "<script>alert(1)</script><img src=\"http://127.0.0.1:9/x.png\" onerror=\"alert(2)\">"
        "<a href=\"javascript:alert(3)\">bad</a><iframe src=\"http://127.0.0.1:9/\"></iframe>"
        "<a href=\"file:///etc/passwd\">file</a> ]]> end  \r\n");
    FCon->Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName, ArtistSortOrder, Country_ID, IsArtist, "
                                 "Formed, FormedDate, Biography, BornName, ArtistURL, ArtistPicture) VALUES "
                                 "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {1, QStringLiteral("Abba"), QStringLiteral("Abba"), 2, 0, 1972, QStringLiteral("0315"), bio,
                   QString(), QStringLiteral("https://abba.example/"), QByteArray("\xFF\xD8 artist picture")});
    const char *const others[] = {"Agnetha", "Squid_Ink", "Benny", "The Group", "Bjorn Again"};
    // The ids follow the order of the names above, 2 to 6. The relations below and the tests use
    // them as plain numbers, so a new name belongs at the end of the list.
    int id = 2;
    for (const char *name : others)
      FCon->Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName, ArtistSortOrder, Country_ID) VALUES "
                                   "(?, ?, ?, 1)"),
                    {id++, QLatin1String(name), QLatin1String(name)});
    FCon->Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName, ArtistSortOrder, Country_ID) VALUES "
                                 "(12, ?, ?, 1)"),
                  {kOddName, kOddName});
    // Relations: Agnetha a member of Abba (stored both ways), Benny a member stored only from his side, Abba a
    // member of "The Group" stored only from the group's side, an alias.
    Relation(1, 2, 6);
    // Types 6 and 7 are the two directions of one relation: this row and the one above say the
    // same from both sides. The next two rows exist from the other side only, so Abba's page has
    // to turn 7 into 6 and 6 into 7. Type 99 is listed as an alias, and type 1 shows up in neither
    // list.
    Relation(2, 1, 7);
    Relation(4, 1, 7);
    Relation(5, 1, 6);
    Relation(1, 6, 99);
    Relation(1, 3, 1);

    // Albums: six of Abba's (the first five by year are taken), one with the odd name's tracks appearing.
    for (int a = 1; a <= 6; ++a)
      FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, ReleaseYear, "
                                   "AlbumPicture) VALUES (?, ?, 'Abba', ?, ?)"),
                    {a, QStringLiteral("Album %1").arg(a), 1970 + a,
                     a % 2 ? QVariant(QByteArray("cover ") + QByteArray::number(a)) : QVariant(QMetaType(QMetaType::QByteArray))});
    // The album artist is not Abba, so this album can reach Abba's page only through the artists
    // of its tracks.
    Exec("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, ReleaseYear) VALUES (7, 'Duets', 'Various', 1990)");

    // Tracks: Abba on albums 1..6 in 1973..1976 (rel) and 1972 (rec); Agnetha on one track of a single year.
    int detail = 1;
    // Track ids equal album ids here. The release years become 1973, 1974, 1975 and then 1976
    // three times, all recorded in 1972. Tracks 1 to 3 are Pop and 4 to 6 Disco, which together
    // with track 7 gives the counts of 4 and 3 that the tag cloud test expects.
    for (int a = 1; a <= 6; ++a)
      Track(detail++, a, QStringLiteral("Abba"), a < 4 ? QStringLiteral("Pop") : QStringLiteral("Disco"),
            QStringLiteral("Polar"), 1972 + std::min(a, 4), 1972);
    // The recording year 0 stands for no year, so this artist has the single year 1980.
    Track(detail++, 7, QStringLiteral("Agnetha"), QStringLiteral("Pop"), QStringLiteral("Polar"), 1980, 0);
    // The empty genre and label give the lists a row without a name.
    Track(detail++, 7, kOddName, QStringLiteral(""), QStringLiteral(""), 1999, 1999);
    // Abba appears on "Duets" as a second artist of Agnetha's track.
    FCon->Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Detail_ID, artist, Artist_ID, OrderNumber) VALUES "
                                 "(7, 'Abba', 1, 1)"));
  }
  // TearDown also runs after a skipped or failed SetUp, and resetting an empty pointer does
  // nothing. The connection goes before the database it is connected to.
  void TearDown() override
  {
    FCon.reset();
    FDb.reset();
  }
  void Exec(const char *ASQL) { FCon->Execute(QString::fromUtf8(ASQL)); }
  // Stores one direction only. A relation known from both sides takes two calls, with the ids
  // swapped and the other type.
  void Relation(int AArtist, int ARelated, int AType)
  {
    FCon->Execute(QStringLiteral("INSERT INTO tblArtistRelations (Artist_ID, RelatedArtist_ID, RelationType) VALUES "
                                 "(?, ?, ?)"),
                  {AArtist, ARelated, AType});
  }
  // Writes the track and also its first artist link with order number 0. Lists that go through
  // tblArtist_x_Detail would miss the track without that second row.
  void Track(int ADetail, int AAlbum, const QString &AArtist, const QString &AGenre, const QString &ALabel, int ARel,
             int ARec)
  {
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (detail_id, volume_id, path, filename, album_id, artist, title, "
                                 "genre, publisher, relyear, recyear) VALUES (?, 1, '/m', ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {ADetail, QStringLiteral("t%1.mp3").arg(ADetail), AAlbum, AArtist,
                   QStringLiteral("Song %1").arg(ADetail), AGenre, ALabel, ARel, ARec});
    // The artist has to be in tblArtists before the track is added. For a name that is not found
    // the link is stored with id 0.
    const QVariant artistID = FCon->Scalar(QStringLiteral("SELECT Artist_ID FROM tblArtists WHERE ArtistName = ?"), {AArtist});
    FCon->Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Detail_ID, artist, Artist_ID, OrderNumber) VALUES "
                                 "(?, ?, ?, 0)"),
                  {ADetail, AArtist, artistID.isValid() ? artistID : QVariant(0)});
  }
  // The plays lie one second apart, and each call starts at the same noon. What the tests use is
  // the number of rows per track, not their order in time.
  void Played(int ADetail, int ATimes)
  {
    for (int i = 0; i < ATimes; ++i)
      FCon->Execute(QStringLiteral("INSERT INTO tblHistory (Detail_ID, PlayedDate) VALUES (?, ?)"),
                    {ADetail, QDateTime(QDate(2024, 3, 1), QTime(12, 0)).addSecs(i)});
  }
  // Returns the XML of the getter alone, before any transform. The statistics file name is not
  // opened here, and the tests find it again as the value of the Statistics element.
  QString Page(const QString &AArtist)
  {
    return TArtistRenderClass::GetArtistXMLData(AArtist, FTemp, QStringLiteral("UTF-8"), QStringLiteral("stats.xml"),
                                                FCon.get());
  }
  // Loads the page, after xmllint has found it well formed.
  void Load(const QString &AXml, xml::XmlDocument &ADoc)
  {
    const QString file = FTemp + QStringLiteral("page.xml");
    // The same file is written over at each call, so after a failure it holds the last page
    // loaded.
    MIBWriteBytes(file, AXml.toUtf8());
    // Where xmllint is not installed this check is left out without a message, and the parser
    // below is the one check that the page is well formed.
    if (HaveProgram(QStringLiteral("xmllint"))) {
      QByteArray err;
      EXPECT_EQ(RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}, nullptr, &err), 0)
          << err.constData();
    }
    // A failure here ends this function but not the test. Callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE, as they would otherwise go on with a document that did not load.
    ASSERT_TRUE(ADoc.LoadXml(AXml)) << qPrintable(ADoc.LastError().Message);
  }
  // Gives one entry per matching element, in the order of the result. An element that is absent
  // gives an empty list, while an empty attribute gives a list with one empty string, and the
  // tests use both to tell the cases apart.
  QStringList Values(const xml::XmlDocument &ADoc, const char *AXPath, const char *AAttribute)
  {
    QStringList out;
    for (const xml::XmlNode &n : ADoc.SelectNodes(QLatin1String(AXPath)))
      out << n.Attribute(QLatin1String(AAttribute));
    return out;
  }
  // Opens a further connection to the same test database and hands its ownership to the lease, so
  // the worker does not share FCon with the test.
  TConnectionLease OwnConnection() const
  {
    return TConnectionLease::Own(std::make_unique<TAdoConnection>(FDb->Params()));
  }

  // Declared before the connection: members are destroyed in reverse order, so the connection
  // would go first even without TearDown.
  std::unique_ptr<TTestDatabase> FDb;
  std::unique_ptr<TAdoConnection> FCon;
  QString FTemp;
  TMIBRenderSettings FSettings;
};

TEST_P(MIBPages, ArtistPageLists)
{
  // The counts become 3, 5, 5 and 1 for tracks 1 to 4, which gives a tie at the top and two lower
  // places.
  Played(1, 3);
  Played(2, 5);
  Played(3, 5);
  Played(4, 1);
  xml::XmlDocument doc;
  ASSERT_NO_FATAL_FAILURE(Load(Page(QStringLiteral("Abba")), doc));
  EXPECT_EQ(Values(doc, "/Artist/Genres/Genre", "name"), QStringList({"Disco", "Pop"}));
  // The start is the recording year 1972, which is earlier than the first release year, 1973.
  EXPECT_EQ(Values(doc, "/Artist/ActiveYears", "start"), QStringList({"1972"}));
  // Her track counts too: Abba is its second artist.
  EXPECT_EQ(Values(doc, "/Artist/ActiveYears", "end"), QStringList({"1980"}));
  EXPECT_EQ(Values(doc, "/Artist/ArtistInfo", "country"), QStringList({"Sweden"}));
  EXPECT_EQ(Values(doc, "/Artist/ArtistInfo/ArtistID", "id"), QStringList({"1"}));
  EXPECT_EQ(Values(doc, "/Artist/ArtistInfo/ArtistWebPage", "url"), QStringList({"https://abba.example/"}));
  EXPECT_EQ(Values(doc, "/Artist/ArtistInfo/ActiveArtistYears", "formedyear"), QStringList({"1972"}));
  EXPECT_EQ(Values(doc, "/Artist/ArtistInfo/ActiveArtistYears", "disbandedyear"), QStringList({""}));
  EXPECT_EQ(Values(doc, "/Artist/ArtistInfo/ActiveArtistYears", "isartist"), QStringList({"0"}));
  EXPECT_EQ(Values(doc, "/Artist/ArtistInfo/Statistics", "value"), QStringList({"stats.xml"}));
  EXPECT_EQ(Values(doc, "/Artist/ArtistInfo/Labels/Label", "name"), QStringList({"Polar"}));
  // The artist's picture is written for the page, readable by the user only.
  const QString picture = FTemp + QStringLiteral("mib_1_artist_mib_pic.jpg");
  EXPECT_EQ(Values(doc, "/Artist/ArtistInfo/Picture", "location"), QStringList({picture}));
  EXPECT_EQ(MIBReadBytes(picture), QByteArray("\xFF\xD8 artist picture"));
  // The mask keeps the read bits of group and others, and both have to be clear.
  EXPECT_EQ(QFileInfo(picture).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);

  // Relations: forward rows as stored, reverse rows turned round unless the forward list has the name.
  QStringList relations;
  // Puts each relation into one string, so that name, type and availability are compared together.
  for (const xml::XmlNode &n : doc.SelectNodes(QStringLiteral("/Artist/Relations/Relation")))
    relations << n.Attribute(QStringLiteral("artist")) + QLatin1Char(':') + n.Attribute(QStringLiteral("type")) +
                     QLatin1Char(':') + n.Attribute(QStringLiteral("available"));
  // Sorted because the order of the relations on the page is not part of this check.
  relations.sort();
  // Each name appears once, also the one stored from both sides. It has -1 as available and a
  // track in the library; the other two have no track and show 0.
  EXPECT_EQ(relations, QStringList({"Agnetha:6:-1", "Benny:6:0", "The Group:7:0"}));
  EXPECT_EQ(Values(doc, "/Artist/ArtistInfo/Akas/Aka", "name"), QStringList({"Bjorn Again"}));

  // The first five albums by year, newest first; pictures where there are any.
  EXPECT_EQ(Values(doc, "/Artist/Albumpictures/Albumpicture", "albumid"), QStringList({"6", "5", "4", "3", "2"}));
  const QStringList urls = Values(doc, "/Artist/Albumpictures/Albumpicture", "url");
  // An ASSERT, since the next lines index into the list.
  ASSERT_EQ(urls.size(), 5);
  // Covers were stored for the albums with odd ids, so album 6 has a null picture and its address
  // is empty, while album 5 has a file.
  EXPECT_EQ(urls[0], QString());
  EXPECT_EQ(urls[1], FTemp + QStringLiteral("mib_5_album_mib_pic.jpg"));
  EXPECT_EQ(MIBReadBytes(urls[1]), QByteArray("cover 5"));
  // The list of albums the artist appears on is expected for SQLite only. On MariaDB the element
  // has to be absent altogether.
  if (GetParam() == TTestEngine::Sqlite)
    EXPECT_EQ(Values(doc, "/Artist/Apperancespictures/Apperancespicture", "albumid"), QStringList({"7"}));
  else
    EXPECT_TRUE(doc.SelectNodes(QStringLiteral("/Artist/Apperancespictures")).isEmpty());

  // Most played: ranks repeat for equal counts, widths against the first.
  EXPECT_EQ(Values(doc, "/Artist/most-played/item", "id"), QStringList({"2", "3", "1", "4"}));
  // Two tracks share rank 1, so the next one is third and not second.
  EXPECT_EQ(Values(doc, "/Artist/most-played/item", "rank"), QStringList({"1", "1", "3", "4"}));
  // The highest count is 5, so 3 plays give 3 * 120 / 5 = 72 and one play gives 24.
  EXPECT_EQ(Values(doc, "/Artist/most-played/item", "width"), QStringList({"120", "120", "72", "24"}));

  // The biography: the allow-list only, the stored link form as a command address, "]]>" split, the trailing
  // white space gone.
  const QString biography = doc.SelectSingleNode(QStringLiteral("/Artist/ArtistInfo/Biography")).Text();
  EXPECT_TRUE(biography.startsWith(QLatin1String("<p>Four <b>Swedes</b>, see <a href=\"tavrin-cmd:ShowArtist?a=Agnetha\">")))
      << qPrintable(biography);
  // Tags and addresses have to be gone in any letter case. The text that stood inside the script
  // tag may stay as plain text, which is why the list looks for the opening of the tag and not for
  // that text.
  for (const char *gone : {"<script", "<img", "onerror", "javascript:", "<iframe", "file:", "127.0.0.1"})
    EXPECT_FALSE(biography.contains(QLatin1String(gone), Qt::CaseInsensitive)) << gone;
  EXPECT_TRUE(biography.endsWith(QLatin1String("]]&gt; end"))) << qPrintable(biography);
}

TEST_P(MIBPages, ArtistPageEdgeCases)
{
  // Ten plays of equal count: rank 1 and width 120 everywhere.
  for (int d = 1; d <= 6; ++d)
    Played(d, 2);
  xml::XmlDocument doc;
  ASSERT_NO_FATAL_FAILURE(Load(Page(QStringLiteral("Abba")), doc));
  // Tracks 1 to 6 have two plays each, so nothing ranks below the first and each bar is as long as
  // the longest.
  EXPECT_EQ(Values(doc, "/Artist/most-played/item", "rank"), QStringList(6, QStringLiteral("1")));
  EXPECT_EQ(Values(doc, "/Artist/most-played/item", "width"), QStringList(6, QStringLiteral("120")));

  // One year only: no end. The artist without a recording year still has its release year.
  xml::XmlDocument single;
  ASSERT_NO_FATAL_FAILURE(Load(Page(QStringLiteral("Agnetha")), single));
  EXPECT_EQ(Values(single, "/Artist/ActiveYears", "start"), QStringList({"1980"}));
  EXPECT_EQ(Values(single, "/Artist/ActiveYears", "end"), QStringList({""}));
  // The relation is stored from both sides, but the forward row already has the name, so the
  // turned reverse row is not added a second time.
  EXPECT_EQ(Values(single, "/Artist/Relations/Relation", "artist"), QStringList({"Abba"}));
  EXPECT_EQ(Values(single, "/Artist/Relations/Relation", "type"), QStringList({"7"}));

  // Without a row in the artists: the empty forms, the labels, no id.
  xml::XmlDocument none;
  ASSERT_NO_FATAL_FAILURE(Load(Page(QStringLiteral("Nobody")), none));
  EXPECT_EQ(Values(none, "/Artist/ArtistInfo", "country"), QStringList({""}));
  EXPECT_TRUE(none.SelectNodes(QStringLiteral("/Artist/ArtistInfo/ArtistID")).isEmpty());
  EXPECT_EQ(none.SelectSingleNode(QStringLiteral("/Artist/ArtistInfo/Biography")).Text(), QString());
  // The Labels element is there even when it has nothing in it, whereas Genres below is left out
  // when empty. Templates that read the page have to cope with both.
  EXPECT_EQ(none.SelectNodes(QStringLiteral("/Artist/ArtistInfo/Labels")).size(), 1);
  EXPECT_EQ(Values(none, "/Artist/ActiveYears", "start"), QStringList({""}));
  EXPECT_TRUE(none.SelectNodes(QStringLiteral("/Artist/Genres")).isEmpty());

  // A name full of what breaks quoting and markup comes back as it is (the control character dropped).
  xml::XmlDocument odd;
  ASSERT_NO_FATAL_FAILURE(Load(Page(kOddName), odd));
  QString expected = kOddName;
  // XML 1.0 cannot hold this control character. The name in the database still has it, so the
  // lookup works with the full name and just the written attribute lacks it.
  expected.remove(QChar(1));
  EXPECT_EQ(odd.DocumentElement().Attribute(QStringLiteral("name")), expected);
  EXPECT_EQ(Values(odd, "/Artist/ArtistInfo/ArtistID", "id"), QStringList({"12"}));
  // Release and recording year are both 1999, so the two sources of the start agree.
  EXPECT_EQ(Values(odd, "/Artist/ActiveYears", "start"), QStringList({"1999"}));
}

TEST_P(MIBPages, ArtistArgument)
{
  // The prefix id_ counts at the start only, so Squid_Ink and Kid_3 are names as they stand. A
  // number behind it is looked up, and 99, which has no row, gives an empty name. Behind 0 or
  // letters there is nothing to look up, and the rest of the text is taken as the name.
  const struct
  {
    QString Argument;
    QString Name;
  } cases[] = {{QStringLiteral("id_12"), kOddName},
               {QStringLiteral("id_1"), QStringLiteral("Abba")},
               {QStringLiteral("id_0"), QStringLiteral("0")},
               {QStringLiteral("id_abc"), QStringLiteral("abc")},
               {QStringLiteral("id_99"), QString()},
               {QStringLiteral("Squid_Ink"), QStringLiteral("Squid_Ink")},
               {QStringLiteral("Abba"), QStringLiteral("Abba")},
               {QStringLiteral("Kid_3"), QStringLiteral("Kid_3")}};
  for (const auto &c : cases)
    EXPECT_EQ(GetArtistFromArtistArgument(*FCon, c.Argument), c.Name) << qPrintable(c.Argument);
}

TEST_P(MIBPages, AlbumPage)
{
  // Album 20: discs NULL, 1, 1, 2 and 0; track numbers missing; a mix with three subtracks; genres Rock, rock,
  // Pop; years 0 and -1; one file that exists; two artists on one track.
  const QString music = MakeTempDir(QStringLiteral("music"));
  // Of the files the tracks name this is the one that exists, so track 101 has to be the only one
  // shown as available.
  MIBWriteBytes(music + QStringLiteral("/t1.mp3"), "x");
  FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, ReleaseYear, AlbumLabel, "
                               "TotalLength, AvgRating, ReleaseType, Downloaded, AlbumPicture, AlbumPicturePath) VALUES "
                               "(20, ?, 'Abba', 0, 'Polar', 3725, 204, 2, 1, ?, '/covers/a.jpg')"),
                {kOddName, QByteArray("\x89PNG album")});
  FCon->Execute(QStringLiteral("INSERT INTO tblAlbumReview (Album_ID, AlbumReview) VALUES (20, ?)"),
                {QStringLiteral("<p>Great</p><script>x()</script>]]>")});
  // The disc and the track number are QVariants so that they can be stored as NULL, which is
  // different from the 0 and -1 in other rows.
  const struct
  {
    // The file name comes from the id less 100, so track 103 is t3.mp3, the file that its
    // subtracks name as well.
    int ID;
    QVariant CD, Number;
    const char *Genre;
    int Rel, MixMaster;
  } tracks[] = {{101, QVariant(), QVariant(), "Rock", 1976, 0}, {102, 1, 2, "rock", 0, 0}, {103, 1, -1, "Pop", -1, 1},
                {104, 2, 0, "Pop", 1977, 0},                   {105, 0, 7, "", 1977, 0}};
  for (const auto &t : tracks)
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (detail_id, volume_id, path, filename, album_id, artist, "
                                 "title, subtitle, remix, genre, relyear, recyear, current_cd, current_track, mixmaster, "
                                 "songlength, rating, AlbumSubtitle) VALUES (?, 1, ?, ?, 20, 'Abba', ?, ?, '', ?, ?, 1975, "
                                 "?, ?, ?, 61, 255, ?)"),
                  {t.ID, music, QStringLiteral("t%1.mp3").arg(t.ID - 100), QStringLiteral("Song %1").arg(t.ID),
                   t.ID == 102 ? QStringLiteral("Live") : QString(), QLatin1String(t.Genre), t.Rel, t.CD, t.Number,
                   t.MixMaster, QStringLiteral("Disc subtitle %1").arg(t.CD.toString())});
  // Subtracks get no album id and no recording year of their own: they belong to the album through
  // track 103 alone, and the year has to come from there.
  for (int sub = 1; sub <= 3; ++sub)
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (detail_id, volume_id, path, filename, Parent_Detail_ID, "
                                 "artist, title, genre, relyear, current_track, songlength) VALUES (?, 1, ?, 't3.mp3', "
                                 "103, 'Benny', ?, 'Trance', 1999, ?, 3600)"),
                  {110 + sub, music, QStringLiteral("Part %1").arg(sub), sub});
  // Track 101 gets two artists, subtracks 112 and 113 one each, and track 105 none, so the lists
  // of artists are tested with two, one and no entries.
  for (const auto &[detail, artist, id, order] :
       std::initializer_list<std::tuple<int, const char *, int, int>>{{101, "Abba", 1, 0}, {101, "Benny", 4, 1},
                                                                       {112, "Benny", 4, 0}, {113, "Agnetha", 2, 0}})
    FCon->Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Detail_ID, artist, Artist_ID, OrderNumber, "
                                 "ArtistFunction) VALUES (?, ?, ?, ?, 'feat.')"),
                  {detail, QLatin1String(artist), id, order});
  Played(101, 9);
  Played(102, 9);
  Played(103, 7);
  Played(104, 3);

  xml::XmlDocument doc;
  ASSERT_NO_FATAL_FAILURE(Load(TAlbumRenderClass::GetAlbumXMLData(QStringLiteral("20"), FTemp, QStringLiteral("UTF-8"),
                                                                  FCon.get()),
                               doc));
  QString name = kOddName;
  name.remove(QChar(1));
  EXPECT_EQ(Values(doc, "/Album", "name"), QStringList({name}));
  EXPECT_EQ(Values(doc, "/Album", "artist"), QStringList({"Abba"}));
  EXPECT_EQ(Values(doc, "/Album", "availableartist"), QStringList({"-1"}));
  EXPECT_EQ(Values(doc, "/Album/Picture", "filename"), QStringList({FTemp + QStringLiteral("mib_20_album_mib_pic.jpg")}));
  EXPECT_EQ(MIBReadBytes(FTemp + QStringLiteral("mib_20_album_mib_pic.jpg")), QByteArray("\x89PNG album"));
  EXPECT_EQ(Values(doc, "/Album/Picture/OriginalLocation", "value"), QStringList({"/covers/a.jpg"}));
  // The year 0 is written as an element with an empty value. For an album that does not exist the
  // element is missing, as checked further down.
  EXPECT_EQ(Values(doc, "/Album/ReleaseYear", "value"), QStringList({""}));
  EXPECT_EQ(Values(doc, "/Album/Totallength", "value"), QStringList({"01:02:05"}));
  // Ratings are shown in steps of 25.5: 204 / 25.5 is 8, and the 255 of the tracks gives 10.
  EXPECT_EQ(Values(doc, "/Album/Rating", "value"), QStringList({"8"}));
  EXPECT_EQ(Values(doc, "/Album/Releasetype", "value"), QStringList({"2"}));
  EXPECT_EQ(doc.SelectSingleNode(QStringLiteral("/Album/Review")).Text(), QStringLiteral("<p>Great</p>x()]]&gt;"));

  // Discs in query order (NULL first, as 1): a disc is written where it differs from the one before, so 0 has its
  // own entry and the 1s after it another.
  EXPECT_EQ(Values(doc, "/Album/CDS/CD", "value"), QStringList({"1", "0", "1", "2"}));
  const QStringList ids = Values(doc, "/Album/Tracks/Track/DBID", "value");
  // The subtracks 111 to 113 follow their parent 103 directly, and the remaining tracks of the
  // disc come after them.
  EXPECT_EQ(ids, QStringList({"101", "105", "103", "111", "112", "113", "102", "104"}));
  // NULL, -1 and 0 count as no track number and are replaced by the place among the main tracks,
  // with subtracks not counted: 101 is first, 103 third and 104 fifth. Tracks 105 and 102 keep
  // their stored 7 and 2.
  EXPECT_EQ(Values(doc, "/Album/Tracks/Track", "value"), QStringList({"1", "7", "3", "1", "2", "3", "2", "5"}));
  // A NULL disc shows as 1 while a stored 0 stays 0. The subtracks take the disc of their parent.
  EXPECT_EQ(Values(doc, "/Album/Tracks/Track", "cd"), QStringList({"1", "0", "1", "1", "1", "1", "1", "2"}));
  EXPECT_EQ(Values(doc, "/Album/Tracks/Track/isSubtrack", "value"), QStringList({"0", "0", "0", "1", "1", "1", "0", "0"}));
  EXPECT_EQ(Values(doc, "/Album/Tracks/Track/HasSubtracks", "value"), QStringList({"0", "0", "1", "0", "0", "0", "0", "0"}));
  EXPECT_EQ(Values(doc, "/Album/Tracks/Track/Available", "value"), QStringList({"-1", "0", "0", "0", "0", "0", "0", "0"}));
  EXPECT_EQ(Values(doc, "/Album/Tracks/Track/Filename", "value")[5], music + QStringLiteral("/t3.mp3"));
  // Years of 0 and -1 come out empty, here for tracks 102 and 103. The subtracks show their own
  // 1999 and not the year of the parent.
  EXPECT_EQ(Values(doc, "/Album/Tracks/Track/ReleaseYear", "value"), QStringList({"1976", "1977", "", "1999", "1999", "1999", "", "1977"}));
  EXPECT_EQ(Values(doc, "/Album/Tracks/Track/RecordingYear", "value")[4], QStringLiteral("1975"));  // the parent's
  EXPECT_EQ(Values(doc, "/Album/Tracks/Track/Title", "value")[6], QStringLiteral("Song 102 [Live]"));
  EXPECT_EQ(Values(doc, "/Album/Tracks/Track/Songlength", "value")[4], QStringLiteral("01:00:00"));
  EXPECT_EQ(Values(doc, "/Album/Tracks/Track/Rating", "value")[0], QStringLiteral("10"));
  // Positions in XPath count from 1, unlike the list indexes above: Track[1] is 101, Track[5] is
  // subtrack 112 and Track[2] is 105, which has no artists.
  EXPECT_EQ(Values(doc, "/Album/Tracks/Track[1]/artists/artist", "name"), QStringList({"Abba", "Benny"}));
  EXPECT_EQ(Values(doc, "/Album/Tracks/Track[5]/artists/artist", "function"), QStringList({"feat."}));
  EXPECT_EQ(doc.SelectNodes(QStringLiteral("/Album/Tracks/Track[2]/artists/artist")).size(), 0);
  // Each genre appears once, in the order the tracks first bring it. The lower-case rock of track
  // 102 counts as the Rock of track 101, and the empty genre of track 105 is an entry too.
  EXPECT_EQ(Values(doc, "/Album/Genres/Genre", "value"), QStringList({"Rock", "", "Pop", "Trance"}));

  // Most played 9, 9, 7, 3.
  EXPECT_EQ(Values(doc, "/Album/most-played/item", "rank"), QStringList({"1", "1", "3", "4"}));
  // With 9 as the highest count, 7 plays give 7 * 120 / 9 = 93.3, written as 93, and 3 plays give
  // 40.
  EXPECT_EQ(Values(doc, "/Album/most-played/item", "width"), QStringList({"120", "120", "93", "40"}));
  EXPECT_EQ(Values(doc, "/Album/most-played/item[1]/artists/artist", "name"), QStringList({"Abba", "Benny"}));

  // Agnetha appears on "Duets" by a track of her own and on this album by a subtrack only.
  if (GetParam() == TTestEngine::Sqlite) {
    xml::XmlDocument agnetha;
    ASSERT_NO_FATAL_FAILURE(Load(Page(QStringLiteral("Agnetha")), agnetha));
    // Album 20 is found by way of subtrack 113, whose own row has no album, so the search has to
    // go through the parent track.
    EXPECT_EQ(Values(agnetha, "/Artist/Apperancespictures/Apperancespicture", "albumid"), QStringList({"7", "20"}));
  }

  // An album that is not there, and an id that is no number.
  for (const char *id : {"999", "x"}) {
    xml::XmlDocument none;
    ASSERT_NO_FATAL_FAILURE(Load(TAlbumRenderClass::GetAlbumXMLData(QLatin1String(id), FTemp, QStringLiteral("UTF-8"),
                                                                    FCon.get()),
                                 none));
    // A text that is no number becomes the id -1, while a number without a row is kept as it was
    // given.
    EXPECT_EQ(Values(none, "/Album", "id"), QStringList({id[0] == 'x' ? "-1" : "999"}));
    EXPECT_EQ(Values(none, "/Album", "availableartist"), QStringList({"0"}));
    EXPECT_EQ(Values(none, "/Album/Picture", "filename"), QStringList({""}));
    EXPECT_TRUE(none.SelectNodes(QStringLiteral("/Album/ReleaseYear")).isEmpty());
    // The most-played element is there even without an album, just without the need for any rows.
    EXPECT_EQ(none.SelectNodes(QStringLiteral("/Album/most-played")).size(), 1);
  }

  // Through the pipeline and the skin: the cover by the page scheme, the artists linked.
  const TMIBRenderResult r = RenderMIBPage(*FCon, {mptAlbum, QStringLiteral("20")}, FSettings);
  ASSERT_FALSE(r.Doc.isEmpty()) << qPrintable(r.ErrorMessage);
  const QByteArray page = MIBReadBytes(r.Doc);
  // The path is encoded except for its slashes, which keep their meaning in the address.
  EXPECT_TRUE(page.contains("src=\"tavrin-page://" + QUrl::toPercentEncoding(FTemp, "/") + "mib_20_album_mib_pic.jpg\""));
  EXPECT_TRUE(page.contains("href=\"tavrin-cmd:ShowArtist?a=Benny\""));
  EXPECT_FALSE(page.contains("<script>x()"));
}

// The pipeline's page is the transform xsltproc makes of the same XML with the same parameters, plus the
// policy, the line ends and the signature.
TEST_P(MIBPages, PageEqualsXsltproc)
{
  if (!HaveProgram(QStringLiteral("xsltproc")))
    GTEST_SKIP() << "xsltproc is needed";
  Played(2, 2);
  for (const bool linkUnavailable : {false, true}) {
    FSettings.LinkUnavailable = linkUnavailable;
    // The blanks around the argument are deliberate: the pipeline has to trim them before it looks
    // for the id_ prefix.
    const TMIBRenderResult r = RenderMIBPage(*FCon, {mptArtist, QStringLiteral(" id_1 ")}, FSettings);
    ASSERT_FALSE(r.Doc.isEmpty()) << qPrintable(r.ErrorMessage);
    EXPECT_EQ(r.ResultingArtistName, QStringLiteral("Abba"));
    EXPECT_TRUE(QFileInfo(r.Doc).fileName().startsWith(QLatin1String("mib_{"))) << qPrintable(r.Doc);
    EXPECT_EQ(QFileInfo(r.Doc).absolutePath() + QLatin1Char('/'), FTemp);
    // The finished page may not be read by group or others nor written by the group.
    EXPECT_EQ(QFileInfo(r.Doc).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup), 0);

    const QString xmlFile = FTemp + QStringLiteral("artist.xml");
    MIBWriteBytes(xmlFile, Page(QStringLiteral("Abba")).toUtf8());
    QStringList args;
    // Passed as string parameters, so that xsltproc takes the values as text and does not evaluate
    // them as XPath expressions.
    for (const xml::Attribute &p : MIBTemplateParameters(FSettings))
      args << QStringLiteral("--stringparam") << p.Name << p.Value;
    args << FSettings.SkinFolder + QStringLiteral("artist.xsl") << xmlFile;
    QByteArray out, err;
    ASSERT_EQ(RunProgram(QStringLiteral("xsltproc"), args, &out, &err), 0) << err.constData();

    QByteArray page = MIBReadBytes(r.Doc);
    ASSERT_TRUE(page.startsWith("\xEF\xBB\xBF"));
    page.remove(0, 3);
    // The policy element is built again from the same source, so that it can be found and cut out
    // of the page byte for byte.
    const QByteArray meta = "<meta http-equiv=\"Content-Security-Policy\" content=\"" +
                            MIBPageSecurityPolicy().toUtf8() + "\">";
    const qsizetype at = page.indexOf(meta);
    ASSERT_GT(at, 0);
    // The policy has to stand right behind the opening head tag, before anything the transform put
    // there.
    EXPECT_TRUE(page.left(at).endsWith("<head>"));
    page.remove(at, meta.size());
    // The replace changes the page itself, and the comparison that follows needs these plain line
    // ends. The check also shows that no single carriage return was left over.
    EXPECT_FALSE(page.replace("\r\n", "\n").contains('\r'));
    EXPECT_EQ(page, out);
    // What the page shows: the cover picture through the page scheme, the artist link through the command scheme.
    EXPECT_TRUE(out.contains("tavrin-page://" + QUrl::toPercentEncoding(FTemp, "/") + "mib_1_artist_mib_pic.jpg"));
    EXPECT_TRUE(out.contains("href=\"tavrin-cmd:ShowArtist?a=Agnetha\""));
    // Benny has a row among the artists but no tracks. The name is plain text while
    // LinkUnavailable is off and is no longer in that form once it is on.
    EXPECT_EQ(out.contains("<span class=\"unavailable\">Benny</span>"), !linkUnavailable);
    EXPECT_FALSE(out.contains("<script>alert"));
  }
}

TEST_P(MIBPages, KindsWithoutPageAndNotBuilt)
{
  for (const TMIBPageType type : {mptUndefined, mptBrowseSearch}) {
    const TMIBRenderResult r = RenderMIBPage(*FCon, {type, QStringLiteral("x")}, FSettings);
    // These two kinds are no failure: the page and the error message are both empty, so a caller
    // can tell them from a render that went wrong.
    EXPECT_TRUE(r.Doc.isEmpty());
    EXPECT_TRUE(r.ErrorMessage.isEmpty());
  }
  const TMIBRenderResult track = RenderMIBPage(*FCon, {mptTrack, QStringLiteral("1")}, FSettings);
  ASSERT_FALSE(track.Doc.isEmpty()) << qPrintable(track.ErrorMessage);
  // The page for a track shows the name of its kind and of its template, which is what this check
  // looks for.
  EXPECT_TRUE(MIBReadBytes(track.Doc).contains("mptTrack (track.xsl)"));
  // A skin without the template: no page, the reason kept.
  TMIBRenderSettings broken = FSettings;
  // This folder is never created, so the template cannot be found. The settings are a copy, and
  // the render after this one uses the intact skin again.
  broken.SkinFolder = FTemp + QStringLiteral("noskin/");
  const TMIBRenderResult none = RenderMIBPage(*FCon, {mptArtist, QStringLiteral("Abba")}, broken);
  EXPECT_TRUE(none.Doc.isEmpty());
  EXPECT_TRUE(none.ErrorMessage.contains(QLatin1String("Check that you have a valid template"))) << qPrintable(none.ErrorMessage);
  // A getter that fails (its table gone) leaves no page and says why.
  Exec("DROP TABLE tblArtistRelations");
  // This stands at the end because the table is gone from the test's database, and artist pages
  // can no longer be made from it.
  const TMIBRenderResult failed = RenderMIBPage(*FCon, {mptArtist, QStringLiteral("Abba")}, FSettings);
  EXPECT_TRUE(failed.Doc.isEmpty());
  EXPECT_FALSE(failed.ErrorMessage.isEmpty());
}

TEST_P(MIBPages, PagedListsAndTagCloud)
{
  // Eight tracks, pages of three: the page's rows only, the last page short, a page id past the end kept within.
  const QString select = QStringLiteral("SELECT detail_id FROM tblDetail WHERE parent_detail_id IS NULL ORDER BY detail_id");
  // Eight rows in threes make three pages, the last with two rows. Page 9 falls back to page 3.
  // Page 0 and size 0 both turn paging off and give all rows as one page.
  const struct
  {
    int Page, Size, Pages;
    QStringList Ids;
  } cases[] = {{1, 3, 3, {"1", "2", "3"}}, {3, 3, 3, {"7", "8"}}, {9, 3, 3, {"7", "8"}},
               {0, 3, 1, {"1", "2", "3", "4", "5", "6", "7", "8"}}, {2, 0, 1, {"1", "2", "3", "4", "5", "6", "7", "8"}}};
  for (const auto &c : cases) {
    int pages = 0;
    qint64 total = 0;
    QStringList ids;
    ReadPagedRows(*FCon, select, {}, c.Page, c.Size, pages, total, [&ids](const TAdoRow &ARow) {
      ids << ARow.Text(0);
      return true;
    });
    EXPECT_EQ(pages, c.Pages) << c.Page << "/" << c.Size;
    EXPECT_EQ(total, 8) << c.Page << "/" << c.Size;
    EXPECT_EQ(ids, c.Ids) << c.Page << "/" << c.Size;
  }
  int pages = 0;
  qint64 total = 0;
  ReadPagedRows(*FCon, QStringLiteral("SELECT detail_id FROM tblDetail WHERE artist = ?"), {QStringLiteral("Nobody")}, 1,
                10, pages, total, [](const TAdoRow &) { return true; });
  // Without any rows there is still one page, so a page count of zero does not reach the
  // navigation.
  EXPECT_EQ(pages, 1);
  EXPECT_EQ(total, 0);

  // The genres as a cloud: ordered by name ignoring case, escaped, sized by their counts.
  FCon->Execute(QStringLiteral("UPDATE tblDetail SET genre = ? WHERE detail_id = 8"), {QStringLiteral("\u00e9l'ectro")});
  // The query sorts by count, but the cloud sorts again by name. The columns are read as the
  // count, the name and a third value.
  const QString cloud = TTagCloud::GetTagCloud(
      *FCon, QStringLiteral("Genres & more"),
      QStringLiteral("SELECT COUNT(detail_id) AS antal, genre, MIN(detail_id) FROM tblDetail GROUP BY genre ORDER BY antal DESC"));
  // The raw text is checked before parsing, because the parser would turn the character references
  // back and hide how they were written.
  EXPECT_TRUE(cloud.contains(QLatin1String("name=\"&#233;l&apos;ectro\""))) << qPrintable(cloud);
  xml::XmlDocument doc;
  ASSERT_TRUE(doc.LoadXml(cloud)) << qPrintable(cloud);
  EXPECT_EQ(doc.DocumentElement().Attribute(QStringLiteral("name")), QStringLiteral("Genres & more"));
  // (Ignoring case by code unit: the accented letter after the plain ones, whatever the locale.)
  EXPECT_EQ(Values(doc, "/tag-cloud/items/item", "name"), QStringList({"Disco", "Pop", "\u00e9l'ectro"}));
  EXPECT_EQ(Values(doc, "/tag-cloud/items/item", "count"), QStringList({"3", "4", "1"}));
  // The counts run from 1 to 4, so Disco with 3 gives 10 + 25 * 2 / 3 = 26.7, rounded to 27, and
  // Pop with the highest count gets 35.
  EXPECT_EQ(Values(doc, "/tag-cloud/items/item", "size"), QStringList({"27", "35", "10"}));
  const QString empty = TTagCloud::GetTagCloud(*FCon, QStringLiteral("x"), QStringLiteral("SELECT 1, 'a', 1 FROM tblDetail WHERE 1 = 0"));
  EXPECT_EQ(empty, QStringLiteral("<tag-cloud name=\"x\"><items>\r\n</items></tag-cloud>\r\n"));
}

QStringList PageFiles(const QString &AFolder)
{
  // The brace in the pattern picks the finished pages. Pictures are written to the same folder
  // under names like mib_1_artist_mib_pic.jpg and do not match.
  return QDir(AFolder).entryList({QStringLiteral("mib_{*.html")}, QDir::Files);
}

void WaitFor(const std::function<bool()> &ADone)
{
  // The event loop has to run while waiting, so that a finished render can report back on this
  // thread. After 30 seconds the wait ends without a failure of its own, and the checks that
  // follow in the caller show it.
  QElapsedTimer t;
  t.start();
  while (!ADone() && t.elapsed() < 30000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

TEST_P(MIBPages, WorkerShowsOnlyTheLatestRequest)
{
  // The factory runs on behalf of the worker and uses the fixture, which outlives the worker
  // because the worker is local to this test.
  TMIBRenderWorker worker(FSettings, [this] { return OwnConnection(); });
  QList<TMIBRenderResult> done;
  const auto record = [&done](const TMIBRenderResult &r) { done << r; };
  // A request while another renders: the first is cancelled and only the second completes.
  worker.Start({mptArtist, QStringLiteral("Agnetha")}, record);
  worker.Start({mptArtist, QStringLiteral("Abba")}, record);
  WaitFor([&] { return !worker.Running(); });
  // Two requests were started and one completion arrived: a cancelled render does not call back,
  // not even with an empty result.
  ASSERT_EQ(done.size(), 1);
  EXPECT_EQ(done[0].ResultingArtistName, QStringLiteral("Abba"));
  // Let the cancelled one end too: it leaves no page.
  QCoreApplication::processEvents();
  // The cancelled render may still be busy when the second one is done, so the folder gets time to
  // settle before its exact contents are compared.
  WaitFor([&] { return PageFiles(FTemp).size() <= 1; });
  EXPECT_EQ(PageFiles(FTemp), QStringList({QFileInfo(done[0].Doc).fileName()}));

  // The same page again is a new file; the one before it goes once the new one is shown.
  worker.Start({mptArtist, QStringLiteral("Abba")}, record);
  WaitFor([&] { return !worker.Running(); });
  ASSERT_EQ(done.size(), 2);
  // Each render writes to a new name, so the page on screen is never overwritten while it is
  // shown.
  EXPECT_NE(done[1].Doc, done[0].Doc);
  EXPECT_FALSE(QFileInfo::exists(done[0].Doc));
  EXPECT_TRUE(QFileInfo::exists(done[1].Doc));

  // A cancelled render never completes.
  worker.Start({mptArtist, QStringLiteral("Benny")}, record);
  worker.Cancel();
  // Cancel takes effect for the caller at once, whether or not the render itself has already
  // stopped.
  EXPECT_FALSE(worker.Running());
  QElapsedTimer t;
  t.start();
  // Something that must not happen cannot be waited for, so the events run for a fixed half second
  // in which a late completion would arrive.
  while (t.elapsed() < 500)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(done.size(), 2);
  EXPECT_TRUE(QFileInfo::exists(done[1].Doc));  // the page on screen stays

  // A getter that fails completes with no page; the page shown before stays.
  Exec("DROP TABLE tblArtistRelations");
  worker.Start({mptArtist, QStringLiteral("Abba")}, record);
  WaitFor([&] { return !worker.Running(); });
  // A failed render does call back, unlike a cancelled one, and the empty page name tells the
  // receiver that there is nothing new to show.
  ASSERT_EQ(done.size(), 3);
  EXPECT_TRUE(done[2].Doc.isEmpty());
  EXPECT_TRUE(QFileInfo::exists(done[1].Doc));
}

// Each test of the fixture runs once per engine. What differs between them, such as the list of
// appearances, is decided in the tests by GetParam.
INSTANTIATE_TEST_SUITE_P(Engines, MIBPages, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb), EngineName);

} // namespace
} // namespace tavrin::test
