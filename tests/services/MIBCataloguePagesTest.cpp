// The catalogue pages of the music information (search, genre, genre style and category, year, country, publisher,
// the artist, album and publisher lists) on the file database and on MariaDB, over one generated library whose names hold what breaks quoting, markup and LIKE patterns: the same rows on both
// engines, every document well formed for xmllint, and each page the pipeline makes equal to xsltproc's
// transform of the same XML.

#include "services/musicinfo/pages/ArtistAlbumListRenderClass.h"
#include "services/musicinfo/pages/ArtistDownloadRenderClass.h"
#include "services/musicinfo/pages/CataloguePageGetters.h"
#include "services/musicinfo/pages/CountryPublisherRenderClass.h"
#include "services/musicinfo/pages/GenreOverviewRenderClass.h"
#include "services/musicinfo/pages/GenreRenderClass.h"
#include "services/musicinfo/pages/GenreStyleRenderClass.h"
#include "services/musicinfo/pages/PublisherListRenderClass.h"
#include "services/musicinfo/pages/SearchRenderClass.h"
#include "services/musicinfo/pipeline/MIBRenderWorker.h"

#include "common/TestSupport.h"
#include "core/XmlTestSupport.h"
#include "common/TestTranslation.h"
#include "database/DatabaseSchema.h"
#include "platform/ado/AdoConnection.h"
#include "platform/xml/Xml.h"
#include "platform_ado/AdoTestEngines.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace tavrin::test {
namespace {

// Names with a quote, markup, each LIKE character, a control character and a letter outside the BMP.
const QString kHard = QStringLiteral("O'Brien \"&<>\\%_[x]!\x01 \U0001D11E");
// The same as the page writes it: XML cannot carry the control character.
const QString kHardShown = QString(kHard).remove(QChar(1));
// A null of integer type, bound as NULL: a style without a parent, which makes it a category, or a
// genre without a style.
const QVariant kNoId = QVariant(QMetaType(QMetaType::Int));

// A file that cannot be opened gives the same empty bytes as an empty one, so comparing with the
// expected picture fails in both cases.
QByteArray SearchReadBytes(const QString &APath)
{
  QFile f(APath);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test gets a new database with the same small library: ten artists, three albums and eight
// tracks. A test changes some rows, lets a page's getter build its XML, loads that with Load and
// compares attributes through Values. Many expected numbers are worked out from these rows, the
// percentages above all ("3 of 8"), so a track added to SetUp changes results in many tests.
class MIBCataloguePages : public ::testing::TestWithParam<TTestEngine>
{
protected:
  void SetUp() override
  {
    TAVRIN_SKIP_WITHOUT_ENGINE(GetParam());
    FDb = std::make_unique<TTestDatabase>(GetParam());
    FCon = std::make_unique<TAdoConnection>(FDb->Params());
    schema::CreateSchema(*FCon, GetParam() == TTestEngine::MariaDb ? dtMySQL : dtAccess, schema::kCurrentMinor);
    // The slash at the end is needed, as file names are appended to FTemp directly, here and in
    // the expected picture paths.
    FTemp = MakeTempDir(QStringLiteral("mibsearch")) + QLatin1Char('/');
    FSettings.SkinFolder = SourcePath("/resources/MIB/Default/");
    FSettings.TempFolder = FTemp;

    Exec("INSERT INTO tblLibraries (Library_ID, LibraryName, LibraryType, IconIndex) VALUES (1, 'Music', 0, 0)");
    Exec("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName, IconIndex) VALUES (1, 1, 'Disc', 0)");
    // Country 1 has an empty name and serves the artists that have no country. Country 3 carries
    // the hard name, so the country page and the country attributes meet it too.
    Insert("INSERT INTO tblCountries (Country_ID, CountryName) VALUES (?, ?)",
           {{1, QStringLiteral("")}, {2, QStringLiteral("Sweden")}, {3, kHard}});
    // Style 1 has no parent and so is a category; style 2 lies below it. A genre of style 2
    // therefore shows "Glam" as its style and "Rock & Roll" as its category.
    Insert("INSERT INTO tblGenreStyles (genre_style_id, genre_style_name, genre_style_parent_id) VALUES (?, ?, ?)",
           {{1, QStringLiteral("Rock & Roll"), kNoId}, {2, QStringLiteral("Glam"), 1}});
    // Genre 3 shares its style with genre 1 but no track carries it. It has to be missing from the
    // genre search and still be named as a related genre.
    Insert("INSERT INTO tblGenres (Genre_ID, GenreName, genre_style_id) VALUES (?, ?, ?)",
           {{1, QStringLiteral("Glam Rock"), 2}, {2, kHard, kNoId}, {3, QStringLiteral("Unused Rock"), 2}});
    // Label 3 has neither a picture nor tracks. It stands for the unavailable publishers of the
    // search and for the publisher with 0 tracks on its country's page.
    Insert("INSERT INTO tblLabels (Label_ID, LabelName, Country_ID, LabelPicture) VALUES (?, ?, ?, ?)",
           {{1, QStringLiteral("Polar"), 2, QByteArray("polar logo")},
            {2, kHard, 3, QByteArray("odd logo")},
            {3, QStringLiteral("Ghost Label"), 2, QVariant(QMetaType(QMetaType::QByteArray))}});

    // Artists: the hard names, one for each LIKE character alone, and two without tracks.
    const QString names[] = {QStringLiteral("Abba"), QStringLiteral("abbaesque"), QStringLiteral("Ab[ba]"),
                             QStringLiteral("100% Pure"), QStringLiteral("A_B"), QStringLiteral("Back\\slash"),
                             QStringLiteral("Bang!"), kHard, QStringLiteral("Abba Ghost"), QStringLiteral("AxB")};
    // The id is the index plus one. Index 0, Abba, alone has Sweden, the year 1972 and the picture
    // flag; index 7, the hard name, has country 3. Ids 9 and 10 get no track below and are the
    // unavailable artists.
    for (int i = 0; i < 10; ++i)
      FCon->Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName, ArtistSortOrder, Country_ID, "
                                   "Formed, HasPicture, HasBiography) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {i + 1, names[i], names[i], i == 0 ? 2 : (i == 7 ? 3 : 1), i == 0 ? 1972 : 0, i == 0 ? 1 : 0, 0});
    // Album 1 is named Zed but sorts as "Alpha Sort", and album 3 is named Other but sorts as "Zed
    // Hidden". A search for zed can thus tell which of the two columns was used. Album 3 gets no
    // tracks here.
    Insert("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumSortOrder, AlbumArtist, AlbumLabel, ReleaseType, "
           "AvgRating, TotalItems, TotalLength) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
           {{1, QStringLiteral("Zed"), QStringLiteral("Alpha Sort"), QStringLiteral("Abba"), QStringLiteral("Polar"), 1,
             255, 2, 400},
            {2, kHard, kHard, kHard, kHard, 2, 0, 3, 3700},
            {3, QStringLiteral("Other"), QStringLiteral("Zed Hidden"), QStringLiteral("Abba"), QString(), 1, 0, 0, 0}});
    // Tracks (artist index into names, album, title, genre, publisher, relyear).
    Track(1, 1, 1, QStringLiteral("Waterloo"), QStringLiteral("Glam Rock"), QStringLiteral("Polar"), 1974);
    // The years -1 and 0 both count as no year when years are listed, but a track's own year
    // attribute shows -1 as empty and 0 as "0".
    Track(2, 2, 1, QStringLiteral("Hey"), QStringLiteral("Glam Rock"), QStringLiteral("Polar"), -1);
    // The empty title makes the track list fall back on the file name, t3.mp3.
    Track(3, 3, 2, QString(), kHard, kHard, 0);
    Track(4, 4, 2, QStringLiteral("Pure"), QStringLiteral("Glam Rock"), kHard, 1999);
    // Tracks 5 to 7 have neither genre nor publisher. That leaves Glam Rock on tracks 1, 2 and 4,
    // the hard genre on 3 and 8, and the hard publisher on 3, 4 and 8.
    Track(5, 5, 2, QStringLiteral("Under"), QString(), QString(), 1980);
    Track(6, 6, 2, QStringLiteral("Slash"), QString(), QString(), 1980);
    Track(7, 7, 2, QStringLiteral("Bang"), QString(), QString(), 1981);
    Track(8, 8, 2, kHard, kHard, kHard, 2000);
    // 3725 is 3600 + 2 * 60 + 5, which the track list has to show as 01:02:05. The recording year
    // 1973 lies before the track's release year 1974, so it shows where recording years are taken
    // into account.
    FCon->Execute(QStringLiteral("UPDATE tblDetail SET subtitle = 'Live', remix = 'Edit', songlength = 3725, "
                                 "recyear = 1973 WHERE detail_id = 1"));
  }
  void TearDown() override
  {
    // The connection goes first, as it was opened on the database that FDb holds.
    FCon.reset();
    FDb.reset();
  }
  void Exec(const char *ASQL) { FCon->Execute(QString::fromUtf8(ASQL)); }
  // Runs the one statement once for each row with its values as parameters, which is how the
  // quotes and backslashes of the hard name reach the tables unchanged.
  void Insert(const char *ASQL, const QList<QVariantList> &ARows)
  {
    for (const QVariantList &row : ARows)
      FCon->Execute(QString::fromUtf8(ASQL), row);
  }
  void Track(int ADetail, int AArtist, int AAlbum, const QString &ATitle, const QString &AGenre, const QString &ALabel,
             int ARel)
  {
    // The name is looked up by the id and stored in both the track and the link row, so the two
    // agree. The artist has to be inserted before its first track.
    const QString artist = FCon->Scalar(QStringLiteral("SELECT ArtistName FROM tblArtists WHERE Artist_ID = ?"),
                                        {AArtist}).toString();
    // The row names a file t<id>.mp3 in FTemp but no file is made, so a track counts as not
    // available until a test creates it.
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (detail_id, volume_id, path, filename, album_id, artist, title, "
                                 "genre, publisher, relyear, recyear) VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                  {ADetail, FTemp, QStringLiteral("t%1.mp3").arg(ADetail), AAlbum, artist, ATitle, AGenre, ALabel, ARel});
    FCon->Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Detail_ID, artist, Artist_ID, OrderNumber) VALUES "
                                 "(?, ?, ?, 0)"),
                  {ADetail, artist, AArtist});
  }
  // The default page size of 0 lists every match and writes no page navigation. The pattern is
  // passed as it is: a caller who wants a match anywhere puts the percent signs there itself.
  QString Search(const QString &APattern, int AType, int APageSize = 0, int APageID = 0, bool ASortOrder = false)
  {
    return TSearchRenderClass::GetSearchXMLData(APattern, AType, QStringLiteral("UTF-8"), APageSize, APageID, FTemp,
                                                FCon.get(), ASortOrder);
  }
  // The name stats.xml is only handed through; the page has to carry it in its statistics
  // attribute.
  QString Genre(const QString &AGenre)
  {
    return TGenreRenderClass::GetGenreXMLData(AGenre, FTemp, QStringLiteral("stats.xml"), QStringLiteral("UTF-8"),
                                              FCon.get());
  }
  QString Year(const QString &AYear)
  {
    return TYearRenderClass::GetYearXMLData(AYear, FTemp, QStringLiteral("UTF-8"), FCon.get());
  }
  QString Country(const QString &ACountry)
  {
    return GetCountryPageData(*FCon, ACountry, FTemp, QStringLiteral("UTF-8"));
  }
  QString Publisher(const QString &APublisher)
  {
    return TPublisherRenderClass::GetPublisherXMLData(APublisher, FTemp, QStringLiteral("stats.xml"),
                                                      QStringLiteral("UTF-8"), FCon.get());
  }
  QString PublisherList(int ACountryID, int APageID, int APageSize)
  {
    return TPublisherListRenderClass::GetPublisherListXMLData(FTemp, QStringLiteral("UTF-8"), ACountryID, APageID,
                                                              APageSize, FCon.get());
  }
  // Adds an artist without any track. The item count is set by hand, as the country page orders
  // its artists by that column.
  void Artist(int AID, const QString &AName, int ACountry, int ATotalItems = 0)
  {
    FCon->Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName, ArtistSortOrder, Country_ID, "
                                 "TotalItems) VALUES (?, ?, ?, ?, ?)"),
                  {AID, AName, AName, ACountry, ATotalItems});
  }
  // One history row makes one play. The times start at a fixed moment and lie a second apart, so
  // they differ within a track and are the same in every run.
  void Played(int ADetail, int ATimes)
  {
    for (int i = 0; i < ATimes; ++i)
      FCon->Execute(QStringLiteral("INSERT INTO tblHistory (Detail_ID, PlayedDate) VALUES (?, ?)"),
                    {ADetail, QDateTime(QDate(2024, 3, 1), QTime(12, 0)).addSecs(i)});
  }
  // Loads the document, after xmllint has found it well formed.
  void Load(const QString &AXml, xml::XmlDocument &ADoc)
  {
    // The file is overwritten by each call; it exists for xmllint only. The checks here are fatal
    // ones, which leave just this method, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as
    // well.
    const QString file = FTemp + QStringLiteral("search.xml");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(AXml.toUtf8());
    f.close();
    // Without xmllint this check is passed over and the document still has to load below.
    if (HaveProgram(QStringLiteral("xmllint"))) {
      QByteArray err;
      EXPECT_EQ(RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}, nullptr, &err), 0)
          << err.constData();
    }
    ASSERT_TRUE(ADoc.LoadXml(AXml)) << qPrintable(ADoc.LastError().Message);
  }
  // One entry for each node found, in the order of the nodes, so comparing with a list checks the
  // rows, their number and their order at once. No match gives an empty list.
  QStringList Values(const xml::XmlDocument &ADoc, const QString &AXPath, const char *AAttribute)
  {
    QStringList out;
    for (const xml::XmlNode &n : ADoc.SelectNodes(AXPath))
      out << n.Attribute(QLatin1String(AAttribute));
    return out;
  }
  // The names of the elements directly below the root, in order. Tests use it to check which
  // sections a page has.
  QStringList Children(const xml::XmlDocument &ADoc)
  {
    QStringList out;
    for (const xml::XmlNode &n : ADoc.DocumentElement().ChildElements())
      out << n.Name();
    return out;
  }

  // xsltproc's transform of AXml with the pipeline's parameters (and AExtra in place of those of their names).
  void Xsltproc(const char *ATemplate, const QString &AXml, const QList<xml::Attribute> &AExtra, QByteArray &AOut)
  {
    const QString xmlFile = FTemp + QStringLiteral("page.xml");
    QFile f(xmlFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(AXml.toUtf8());
    f.close();
    QStringList args;
    // The pipeline's own parameters are passed first, each with the value from AExtra if that
    // holds one of the same name. This keeps the two transforms alike except where a test asks for
    // a change.
    for (const xml::Attribute &p : MIBTemplateParameters(FSettings)) {
      QString value = p.Value;
      for (const xml::Attribute &e : AExtra)
        if (e.Name == p.Name)
          value = e.Value;
      args << QStringLiteral("--stringparam") << p.Name << value;
    }
    // What is left in AExtra are names the pipeline does not have; they are added at the end.
    for (const xml::Attribute &e : AExtra)
      if (!args.contains(e.Name))
        args << QStringLiteral("--stringparam") << e.Name << e.Value;
    // xsltproc expects the stylesheet before the document, and both after the options.
    args << FSettings.SkinFolder + QLatin1String(ATemplate) << xmlFile;
    QByteArray err;
    ASSERT_EQ(RunProgram(QStringLiteral("xsltproc"), args, &AOut, &err), 0) << err.constData();
  }
  // A page file as the transform wrote it: without its byte order mark, policy and CR LF line ends.
  void PageAsTransformed(const QString &AFile, QByteArray &APage)
  {
    APage = SearchReadBytes(AFile);
    // The three bytes EF BB BF are the UTF-8 byte order mark. A page without it fails here, so
    // removing three bytes below cannot cut into its text.
    ASSERT_TRUE(APage.startsWith("\xEF\xBB\xBF")) << qPrintable(AFile);
    APage.remove(0, 3);
    // Built from the same function as the pipeline's policy, so a changed policy needs no change
    // here, while a changed form of the tag does.
    const QByteArray meta =
        "<meta http-equiv=\"Content-Security-Policy\" content=\"" + MIBPageSecurityPolicy().toUtf8() + "\">";
    const qsizetype at = APage.indexOf(meta);
    // The search gives -1 when the tag is missing, and 0 would mean that the page starts with it;
    // both are refused.
    ASSERT_GT(at, 0) << qPrintable(AFile);
    APage.remove(at, meta.size());
    APage.replace("\r\n", "\n");
  }

  // Declared before the connection and so destroyed after it, should a test end without TearDown
  // having released them.
  std::unique_ptr<TTestDatabase> FDb;
  std::unique_ptr<TAdoConnection> FCon;
  QString FTemp;
  TMIBRenderSettings FSettings;
};

// A percent sign at either end of the pattern is a wildcard and whatever stands between is
// literal. "%%%" therefore looks for a percent sign and finds "100% Pure" and the hard name; read
// as three wildcards it would find every artist.
TEST_P(MIBCataloguePages, PatternsAreTakenLiterallyBetweenTheWildcards)
{
  const struct
  {
    QString Pattern;
    QStringList Artists;
  } cases[] = {
      {QStringLiteral("%[%"), {"Ab[ba]", kHardShown}},
      {QStringLiteral("%[ba]%"), {"Ab[ba]"}},
      {QStringLiteral("%%%"), {"100% Pure", kHardShown}},
      {QStringLiteral("%_%"), {"A_B", kHardShown}},
      {QStringLiteral("%\\%"), {"Back\\slash", kHardShown}},
      {QStringLiteral("%!%"), {"Bang!", kHardShown}},
      {QStringLiteral("%ABBA%"), {"Abba", "abbaesque"}},  // case ignored
      {QStringLiteral("abba"), {"Abba"}},                 // exact: no wildcard added
      {QStringLiteral("%\U0001D11E"), {kHardShown}},
      {QStringLiteral("%nobody%"), {}},
  };
  // The XPath takes the artists that have tracks. "Abba Ghost" also contains abba but must not
  // appear here, since it belongs to the unavailable ones checked below.
  for (const auto &c : cases) {
    xml::XmlDocument doc;
    ASSERT_NO_FATAL_FAILURE(Load(Search(c.Pattern, stArtists), doc));
    EXPECT_EQ(Values(doc, QStringLiteral("/Search/Artists/Artist"), "name"), c.Artists) << qPrintable(c.Pattern);
  }
  // The unavailable artists of a first page: those without a track.
  xml::XmlDocument doc;
  ASSERT_NO_FATAL_FAILURE(Load(Search(QStringLiteral("%abba%"), stArtists), doc));
  EXPECT_EQ(Values(doc, QStringLiteral("/Search/UnavailableArtists/UnavailableArtist"), "name"),
            QStringList({"Abba Ghost"}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Search/UnavailableArtists/UnavailableArtist"), "count"), QStringList({"0"}));
  // The first artist found is Abba. Its row holds country id 2, and the page shows the name that
  // belongs to it.
  EXPECT_EQ(Values(doc, QStringLiteral("/Search/Artists/Artist[1]"), "country"), QStringList({"Sweden"}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Search/Artists/Artist[1]"), "formed"), QStringList({"1972"}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Search/Artists/Artist[1]"), "picture"), QStringList({"1"}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Search/Artists/Artist[1]"), "count"), QStringList({"1"}));
}

// The years are listed only when asked for alone: together with the artists, or with everything,
// their section is missing. A type bit that stands for no section gives an empty root.
TEST_P(MIBCataloguePages, SearchTypesChooseTheSections)
{
  const struct
  {
    int Type;
    QStringList Sections;
  } cases[] = {
      {stArtists | stYears, {"Artists", "UnavailableArtists"}},
      {stYears, {"Years"}},
      {128, {}},
      {stAll, {"Artists", "UnavailableArtists", "Albums", "UnavailableAlbums", "Genres", "Labels", "UnavailableLabels", "Countries", "Tracks"}},
      {stCountries | stAlbums, {"Albums", "UnavailableAlbums", "Countries"}},
  };
  for (const auto &c : cases) {
    xml::XmlDocument doc;
    ASSERT_NO_FATAL_FAILURE(Load(Search(QStringLiteral("%"), c.Type), doc));
    // The order of the sections is that of the page and not of the flags: countries and albums
    // asked for together come as albums, then countries.
    EXPECT_EQ(Children(doc), c.Sections) << c.Type;
  }
  xml::XmlDocument years;
  // 1973 is the recording year of track 1 and the rest are release years. 1980 stands on tracks 5
  // and 6 and is listed once.
  ASSERT_NO_FATAL_FAILURE(Load(Search(QStringLiteral("%"), stYears), years));
  // Release and recording years once each, ascending; -1 and 0 are none.
  EXPECT_EQ(Values(years, QStringLiteral("/Search/Years/Year"), "value"),
            QStringList({"1973", "1974", "1980", "1981", "1999", "2000"}));
}

TEST_P(MIBCataloguePages, SectionsOfAHardName)
{
  xml::XmlDocument doc;
  // The pattern holds the quote, the markup, the LIKE characters and the control character at
  // once, between two wildcards. The stored name still has the control character, so it must match
  // with it, while the page shows the name without it.
  ASSERT_NO_FATAL_FAILURE(Load(Search(QStringLiteral("%") + kHard + QStringLiteral("%"), stAll), doc));
  EXPECT_EQ(Values(doc, QStringLiteral("/Search/Artists/Artist"), "name"), QStringList({kHardShown}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Search/Albums/Album"), "name"), QStringList({kHardShown}));
  // The length of an album comes as the plain stored number, unlike that of a track, which is
  // written as hours, minutes and seconds.
  EXPECT_EQ(Values(doc, QStringLiteral("/Search/Albums/Album"), "length"), QStringList({"3700"}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Search/Genres/Genre"), "name"), QStringList({kHardShown}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Search/Genres/Genre"), "occurances"), QStringList({"2"}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Search/Labels/Label"), "name"), QStringList({kHardShown}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Search/Labels/Label"), "country"), QStringList({kHardShown}));
  // Three tracks carry this publisher, 3, 4 and 8, but they lie on one album.
  EXPECT_EQ(Values(doc, QStringLiteral("/Search/Labels/Label"), "albumcount"), QStringList({"1"}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Search/Countries/Country"), "name"), QStringList({kHardShown}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Search/Countries/Country"), "artists"), QStringList({"1"}));
  // Tracks that carry the name anywhere: its title, its genre or publisher.
  EXPECT_EQ(Values(doc, QStringLiteral("/Search/Tracks/Track"), "id"), QStringList({"3", "8", "4"}));

  xml::XmlDocument genres;
  // "Rock & Roll" contains the text as well but is a category and not a genre, so it appears only
  // as the category attribute of Glam Rock.
  ASSERT_NO_FATAL_FAILURE(Load(Search(QStringLiteral("%rock%"), stGenres), genres));
  // Known genres the tracks carry; the unused one is not listed.
  EXPECT_EQ(Values(genres, QStringLiteral("/Search/Genres/Genre"), "name"), QStringList({"Glam Rock"}));
  EXPECT_EQ(Values(genres, QStringLiteral("/Search/Genres/Genre"), "style"), QStringList({"Glam"}));
  EXPECT_EQ(Values(genres, QStringLiteral("/Search/Genres/Genre"), "category"), QStringList({"Rock & Roll"}));
  EXPECT_EQ(Values(genres, QStringLiteral("/Search/Genres/Genre"), "categoryid"), QStringList({"1"}));
  // Tracks 1, 2 and 4 carry the genre.
  EXPECT_EQ(Values(genres, QStringLiteral("/Search/Genres/Genre"), "occurances"), QStringList({"3"}));
}

TEST_P(MIBCataloguePages, Tracks)
{
  // Only the file of track 1 is made, and before the search, which looks for the files: track 1
  // then shows as available with -1 and track 2 with 0.
  QFile(FTemp + QStringLiteral("t1.mp3")).open(QIODevice::WriteOnly);
  xml::XmlDocument doc;
  ASSERT_NO_FATAL_FAILURE(Load(Search(QStringLiteral("%"), stTracks), doc));
  const QString t = QStringLiteral("/Search/Tracks/Track");
  // By title, an empty title listed by its file name.
  EXPECT_EQ(Values(doc, t, "id"), QStringList({"3", "7", "2", "8", "4", "6", "5", "1"}));
  // Track 3 comes first because its title is empty in the sorting, although it is shown as t3.mp3,
  // which would stand between Slash and Under.
  QStringList titles = Values(doc, t, "title");
  EXPECT_EQ(titles.first(), QStringLiteral("t3.mp3"));
  // The subtitle is added in square brackets and the remix in round ones.
  EXPECT_TRUE(titles.contains(QStringLiteral("Waterloo [Live] (Edit)")));
  // Picks one attribute of the track with this id. A missing track gives an empty string and not a
  // failure of its own.
  const auto track = [&](const char *AId, const char *AAttribute) {
    return Values(doc, t + QStringLiteral("[@id='%1']").arg(QLatin1String(AId)), AAttribute).value(0);
  };
  EXPECT_EQ(track("2", "year"), QString());       // -1
  EXPECT_EQ(track("3", "year"), QStringLiteral("0"));
  EXPECT_EQ(track("1", "length"), QStringLiteral("01:02:05"));
  EXPECT_EQ(track("1", "available"), QStringLiteral("-1"));
  EXPECT_EQ(track("2", "available"), QStringLiteral("0"));
  EXPECT_EQ(track("1", "albumid"), QStringLiteral("1"));
  EXPECT_EQ(Values(doc, t + QStringLiteral("[@id='8']/artists/artist"), "name"), QStringList({kHardShown}));
  // Subtracks are left out.
  Exec("INSERT INTO tblDetail (detail_id, volume_id, path, filename, album_id, artist, title, Parent_Detail_ID) "
       "VALUES (50, 1, '/m', 'sub.mp3', 1, 'Abba', 'Waterloo part', 1)");
  // The subtrack's title also contains Waterloo, so it is its parent id alone that keeps it out of
  // the result.
  ASSERT_NO_FATAL_FAILURE(Load(Search(QStringLiteral("%Waterloo%"), stTracks), doc));
  EXPECT_EQ(Values(doc, t, "id"), QStringList({"1"}));
}

TEST_P(MIBCataloguePages, PagesAndTheSortOrderColumn)
{
  // The numbers are padded to two digits, so the order by name is the order by number, "Paged 02"
  // before "Paged 10", and the ids 101 to 145 follow it. The pages can then be checked by ids.
  for (int i = 1; i <= 45; ++i) {
    FCon->Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName, ArtistSortOrder, Country_ID) VALUES "
                                 "(?, ?, ?, 1)"),
                  {100 + i, QStringLiteral("Paged %1").arg(i, 2, 10, QLatin1Char('0')),
                   QStringLiteral("Paged %1").arg(i, 2, 10, QLatin1Char('0'))});
    // Each of them needs a track, otherwise it would be listed among the unavailable artists and
    // not be paged.
    Track(100 + i, 100 + i, 1, QStringLiteral("p%1").arg(i), QString(), QString(), 1990);
  }
  FCon->Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName, ArtistSortOrder, Country_ID) VALUES "
                               "(200, 'Paged Ghost', 'Paged Ghost', 1)"));
  // 45 artists at 20 a page make three pages of 20, 20 and 5. Page 9 does not exist: the
  // navigation falls back to page 3 but the list stays empty. The unavailable artists are shown on
  // the first page alone.
  const struct
  {
    int Page;
    int First, Count;
    const char *Current;
    bool Unavailable;
  } cases[] = {{1, 1, 20, "1", true}, {2, 21, 20, "2", false}, {3, 41, 5, "3", false}, {9, 0, 0, "3", false}};
  for (const auto &c : cases) {
    xml::XmlDocument doc;
    ASSERT_NO_FATAL_FAILURE(Load(Search(QStringLiteral("%Paged%"), stArtists, 20, c.Page), doc));
    QStringList expected;
    // First is the place of the page's first artist counted from 1, so page 2 starts with id 100 +
    // 21 = 121 and ends with 140.
    for (int i = 0; i < c.Count; ++i)
      expected << QString::number(100 + c.First + i);
    EXPECT_EQ(Values(doc, QStringLiteral("/Search/Artists/Artist"), "id"), expected) << c.Page;
    // A page past the last: the last page's navigation and no rows.
    EXPECT_EQ(Values(doc, QStringLiteral("/Search/artist-page-navigation"), "current"), QStringList({c.Current}));
    EXPECT_EQ(Values(doc, QStringLiteral("/Search/artist-page-navigation"), "total"), QStringList({"3"}));
    EXPECT_EQ(Values(doc, QStringLiteral("/Search/artist-page-navigation"), "total-records"), QStringList({"45"}));
    // The navigation carries the pattern without its percent signs.
    EXPECT_EQ(Values(doc, QStringLiteral("/Search/artist-page-navigation"), "search-expr"), QStringList({"Paged"}));
    EXPECT_EQ(!doc.SelectNodes(QStringLiteral("/Search/UnavailableArtists")).isEmpty(), c.Unavailable) << c.Page;
  }
  // No match, no navigation.
  xml::XmlDocument none;
  ASSERT_NO_FATAL_FAILURE(Load(Search(QStringLiteral("%nobody%"), stAll, 20, 1), none));
  EXPECT_EQ(Children(none), QStringList());

  // The sort order names the listed album and, for an album without tracks, is what is searched.
  const struct
  {
    bool SortOrder;
    QStringList Albums, Unavailable;
  } orders[] = {{false, {"Zed"}, {}}, {true, {"Alpha Sort"}, {"Zed Hidden"}}};
  // With the sort order on, album 1 is found by its name Zed but listed as "Alpha Sort", whereas
  // album 3, which has no tracks, is found through "Zed Hidden". With it off, album 3 is just
  // "Other" and does not match.
  for (const auto &o : orders) {
    xml::XmlDocument doc;
    ASSERT_NO_FATAL_FAILURE(Load(Search(QStringLiteral("%zed%"), stAlbums, 0, 0, o.SortOrder), doc));
    EXPECT_EQ(Values(doc, QStringLiteral("/Search/Albums/Album"), "name"), o.Albums) << o.SortOrder;
    EXPECT_EQ(Values(doc, QStringLiteral("/Search/UnavailableAlbums/UnavailableAlbum"), "name"), o.Unavailable);
  }
  xml::XmlDocument album;
  ASSERT_NO_FATAL_FAILURE(Load(Search(QStringLiteral("Zed"), stAlbums), album));
  // The stored rating runs to 255 and the page's to 10, so 255 comes out as 10.
  EXPECT_EQ(Values(album, QStringLiteral("/Search/Albums/Album"), "rating"), QStringList({"10"}));
  EXPECT_EQ(Values(album, QStringLiteral("/Search/Albums/Album"), "publisher"), QStringList({"Polar"}));
  EXPECT_EQ(Values(album, QStringLiteral("/Search/Albums/Album"), "tracks"), QStringList({"2"}));
}

// A publisher counts as available when a track carries it, so "Ghost Label" goes to the section of
// its own. The logos are stored in the database, and the search writes them out as files for the
// page to show.
TEST_P(MIBCataloguePages, PublishersAndTheirLogos)
{
  xml::XmlDocument doc;
  ASSERT_NO_FATAL_FAILURE(Load(Search(QStringLiteral("%"), stLabels), doc));
  EXPECT_EQ(Values(doc, QStringLiteral("/Search/Labels/Label"), "name"), QStringList({kHardShown, "Polar"}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Search/Labels/Label"), "albumcount"), QStringList({"1", "1"}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Search/UnavailableLabels/UnavailableLabel"), "name"),
            QStringList({"Ghost Label"}));
  const QStringList files = Values(doc, QStringLiteral("/Search/Labels/Label"), "picture-file");
  // Both names have to be there before they are read by index below.
  ASSERT_EQ(files.size(), 2);
  // Each logo a file of its own, taken by the view's clean-up.
  EXPECT_NE(files[0], files[1]);
  EXPECT_EQ(SearchReadBytes(files[0]), QByteArray("odd logo"));
  EXPECT_EQ(SearchReadBytes(files[1]), QByteArray("polar logo"));
  for (const QString &f : files) {
    // The name begins with "mib_{" and lies directly in the temporary folder, the form the
    // clean-up looks for.
    EXPECT_TRUE(QFileInfo(f).fileName().startsWith(QLatin1String("mib_{"))) << qPrintable(f);
    EXPECT_EQ(QFileInfo(f).absolutePath() + QLatin1Char('/'), FTemp);
  }
  // The second attribute holds the name escaped for use in a page. For the paths in this folder
  // the escaped form is the same as the plain one.
  EXPECT_EQ(Values(doc, QStringLiteral("/Search/Labels/Label"), "picture-file-esc"), files);
  // A second search writes new files: a page never shows another's logo.
  xml::XmlDocument again;
  ASSERT_NO_FATAL_FAILURE(Load(Search(QStringLiteral("Polar"), stLabels), again));
  const QStringList polar = Values(again, QStringLiteral("/Search/Labels/Label"), "picture-file");
  ASSERT_EQ(polar.size(), 1);
  EXPECT_FALSE(files.contains(polar[0]));
}

// A search with one hit gives no page but says which page to open and with what: "id_" and the id
// for an artist, the bare id for an album, the name for a publisher or a country. "%abba%" finds
// two artists with tracks and so stays a search page.
TEST_P(MIBCataloguePages, SingleHitOpensItsPage)
{
  const struct
  {
    QString Pattern;
    int Type;
    TMIBPageType Result;
    QString Value;
  } cases[] = {
      {QStringLiteral("Abba"), stArtists, mptArtist, QStringLiteral("id_1")},
      {QStringLiteral("Zed"), stAlbums, mptAlbum, QStringLiteral("1")},
      {QStringLiteral("Polar"), stLabels, mptPublisher, QStringLiteral("Polar")},
      {QStringLiteral("Swe%"), stCountries, mptCountry, QStringLiteral("Sweden")},
      {QStringLiteral("%abba%"), stArtists, mptSearch, QString()},
  };
  for (const auto &c : cases) {
    const TMIBRenderResult r = RenderMIBPage(*FCon, {mptSearch, c.Pattern, c.Type}, FSettings);
    EXPECT_EQ(r.ResultType, c.Result) << qPrintable(c.Pattern);
    EXPECT_EQ(r.ResultValue, c.Value) << qPrintable(c.Pattern);
    // The document name is empty exactly in the cases that lead on to another page, so a caller
    // has to look at the result type first.
    EXPECT_EQ(r.Doc.isEmpty(), c.Result != mptSearch) << qPrintable(r.ErrorMessage);
  }
}

// Each page is the transform xsltproc makes of the same XML with the same parameters, plus the policy, the line
// ends and the signature.
TEST_P(MIBCataloguePages, PagesEqualXsltproc)
{
  if (!HaveProgram(QStringLiteral("xsltproc")))
    GTEST_SKIP() << "xsltproc is needed";
  // Without plays, the lists of most played tracks would be empty and their part of the templates
  // would not be compared.
  Played(1, 2);
  Played(4, 1);
  // Formatting in such texts has to reach the page and the script element has to be gone. Both are
  // checked at the end of the loop.
  FCon->Execute(QStringLiteral("UPDATE tblGenres SET GenreDefinition = ? WHERE Genre_ID = 1"),
                {QStringLiteral("<b>glam</b><script>alert(1)</script>")});
  // The ampersand in the address must come out as &amp; in the link, which the publisher case
  // looks for.
  FCon->Execute(QStringLiteral("UPDATE tblLabels SET Profile = ?, LabelURL = ? WHERE Label_ID = 1"),
                {QStringLiteral("<i>since 1963</i><script>alert(1)</script>"), QStringLiteral("https://polar.example/?a=1&b=2")});
  FCon->Execute(QStringLiteral("UPDATE tblGenreStyles SET genre_style_definition = ? WHERE genre_style_id = 1"),
                {QStringLiteral("<i>rocks</i><script>alert(1)</script>")});
  FCon->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicture = ? WHERE Album_ID = 1"), {QByteArray("zed cover")});
  // The artist list takes its artists by this count. Ids 1 to 8 are the ones that have tracks.
  Exec("UPDATE tblArtists SET TotalItems = 1 WHERE Artist_ID < 9");
  // The release types on the album list, such as Maxi, are texts of the translation, so it is
  // asked for before the first page is made.
  TestTranslation();
  // Each case pairs a request to the pipeline with the template and the XML that xsltproc gets for
  // the same page. The XML is a function and not a string, so it is made inside the loop, when all
  // the rows are in place. Shows holds pieces the result must contain, as two empty pages would be
  // equal too.
  const struct
  {
    TMIBRenderRequest Request;
    const char *Template;
    std::function<QString()> Xml;
    QStringList Shows;
  } cases[] = {
      {{mptSearch, QStringLiteral("%"), stAll},
       "search.xsl",
       [&] { return Search(QStringLiteral("%"), stAll, kMIBSearchPageSize, 1); },
       {"href=\"tavrin-cmd:ShowArtist?a=Abba\"", "data-member=\"ShowCountry\"", "data-member=\"ShowTrack\" data-number=\"1\"",
        "O'Brien \"&amp;&lt;&gt;\\%_[x]! \xF0\x9D\x84\x9E"}},
      {{mptGenre, QStringLiteral("Glam Rock"), 0, QStringLiteral("stats.xml")},
       "genre.xsl",
       [&] { return Genre(QStringLiteral("Glam Rock")); },
       {"href=\"tavrin-cmd:ShowGenre?a=Unused%20Rock\"", "data-member=\"ShowGenreStyle\" data-text=\"2\"", "<b>glam</b>"}},
      {{mptGenreOverview},
       "genreoverview.xsl",
       [&] { return TGenreOverviewRenderClass::GetGenreOverviewXMLData(QStringLiteral("UTF-8"), FCon.get()); },
       {"href=\"tavrin-cmd:ShowGenre?a=Glam%20Rock\"", "data-member=\"ShowGenreCategory\" data-text=\"1\""}},
      {{mptYear, QStringLiteral("1999")}, "year.xsl", [&] { return Year(QStringLiteral("1999")); },
       {"href=\"tavrin-cmd:ShowArtist?a=100%25%20Pure\"", "12%"}},
      {{mptCountry, QStringLiteral("Sweden")}, "country.xsl", [&] { return Country(QStringLiteral("Sweden")); },
       {"href=\"tavrin-cmd:ShowLabel?a=Ghost%20Label\"", "href=\"tavrin-cmd:ShowArtist?a=Abba\"", "12%"}},
      {{mptPublisher, QStringLiteral("Polar"), 0, QStringLiteral("stats.xml")},
       "label.xsl",
       [&] { return Publisher(QStringLiteral("Polar")); },
       {"mib_1_label_mib_pic.jpg", "data-member=\"ShowCountry\" data-text=\"Sweden\"", "<i>since 1963</i>",
        "href=\"tavrin-cmd:ShowAlbumLink?a=1\"", "href=\"https://polar.example/?a=1&amp;b=2\""}},
      {{mptGenreCategory, QStringLiteral("1")},
       "genrecategory.xsl",
       [&] { return GetGenreCategoryPageData(*FCon, QStringLiteral("1"), QString(), FTemp, QStringLiteral("UTF-8")); },
       {"data-member=\"ShowGenreStyle\" data-text=\"2\"", "href=\"tavrin-cmd:ShowGenre?a=Glam%20Rock\"",
        "href=\"tavrin-cmd:ShowAlbumLink?a=2\"", "<i>rocks</i>"}},
      {{mptGenreStyle, QStringLiteral("2")},
       "genrestyle.xsl",
       [&] { return GetGenreStylePageData(*FCon, QStringLiteral("2"), QString(), FTemp, QStringLiteral("UTF-8")); },
       {"data-member=\"ShowGenreCategory\" data-text=\"1\"", "href=\"tavrin-cmd:ShowGenre?a=Glam%20Rock\"",
        "href=\"tavrin-cmd:ShowAlbumLink?a=1\"", "mib_1_stylealbum_mib_pic.jpg"}},
      {{mptArtistRoot},
       "artistlist.xsl",
       [&] { return GetArtistList(*FCon, 1, kMIBListPageSize, 0, FTemp, QStringLiteral("UTF-8")); },
       {"href=\"tavrin-cmd:ShowArtist?a=100%25%20Pure\"", "data-member=\"ShowCountry\" data-text=\"Sweden\"",
        "<li>Groups</li>"}},
      {{mptAlbumsRoot},
       "albumlist.xsl",
       [&] { return GetAlbumsList(*FCon, 1, kMIBListPageSize, 0, FTemp, QStringLiteral("UTF-8")); },
       {"href=\"tavrin-cmd:ShowAlbumLink?a=2\"", "href=\"tavrin-cmd:ShowLabel?a=Polar\"", "Maxi"}},
      {{mptPublisherRoot},
       "publisherlist.xsl",
       [&] { return PublisherList(0, 1, kMIBListPageSize); },
       {"href=\"tavrin-cmd:ShowLabel?a=Polar\"", "data-member=\"ShowCountry\" data-text=\"Sweden\"", "_publ_mib_pic.jpg"}},
  };
  // The logos are new files each time: compared without their names.
  const QRegularExpression logo(QStringLiteral("mib_%7B[0-9a-fA-F-]+%7D_(publ|artistlist|albumlist)_mib_pic.jpg"));
  for (const auto &c : cases) {
    // The request for the search names no page, while its XML above asks for page 1 at the
    // standard size. The two have to mean the same or the comparison fails.
    const TMIBRenderResult r = RenderMIBPage(*FCon, c.Request, FSettings);
    ASSERT_FALSE(r.Doc.isEmpty()) << c.Template << ": " << qPrintable(r.ErrorMessage);
    QByteArray out, page;
    ASSERT_NO_FATAL_FAILURE(Xsltproc(c.Template, c.Xml(), {}, out));
    ASSERT_NO_FATAL_FAILURE(PageAsTransformed(r.Doc, page));
    // The getter runs twice, once in the pipeline and once for xsltproc, and writes new logo files
    // each time. Putting LOGO for their names on both sides leaves the rest of the page to be
    // compared.
    EXPECT_EQ(QString::fromUtf8(page).replace(logo, QStringLiteral("LOGO")),
              QString::fromUtf8(out).replace(logo, QStringLiteral("LOGO")))
        << c.Template;
    // Looking at xsltproc's output is enough, as the page has just been found equal to it apart
    // from the logo names.
    for (const QString &shown : c.Shows)
      EXPECT_TRUE(out.contains(shown.toUtf8())) << c.Template << ": " << qPrintable(shown) << "\n" << out.constData();
    EXPECT_FALSE(out.contains("<script>")) << c.Template;
  }
}

// The share is rounded to two significant digits and written without an exponent: 7 of 2000 is
// 0.35%, 123 of 100 becomes 120%, 996 of 10000 is 9.96 and becomes 10%. An exact half goes to the
// even digit, so 1 of 8 (12.5) gives 12% and 3 of 8 (37.5) gives 38%. The other tests' percentages
// follow from this.
TEST(MIBCatalogueBlocks, ShareOfTheCollection)
{
  // A total of 0 gives "N/A", since there is nothing to divide by, whereas 0 of 5 is a true "0%".
  const struct
  {
    qint64 Part, Total;
    const char *Text;
  } cases[] = {{3, 200, "1.5%"},   {200, 200, "100%"}, {300, 200, "150%"}, {0, 0, "N/A"},    {0, 5, "0%"},
               {1, 3, "33%"},      {7, 2000, "0.35%"}, {1, 1000000, "0.0001%"}, {123, 100, "120%"},
               {999, 1000, "100%"}, {996, 10000, "10%"}, {1, 8, "12%"},    {3, 8, "38%"},   {2500, 100, "2500%"}};
  for (const auto &c : cases)
    EXPECT_EQ(TCatalogueRenderClass::ShareText(c.Part, c.Total), QLatin1String(c.Text)) << c.Part << "/" << c.Total;
}

TEST_P(MIBCataloguePages, GenrePage)
{
  // The text mixes wanted markup, a bare ampersand, a script element and "]]>", the sequence that
  // ends a CDATA section. The checks below want the bold part kept, the script gone and the rest
  // escaped, with nothing after "]]>" lost.
  FCon->Execute(QStringLiteral("UPDATE tblGenres SET GenreDefinition = ? WHERE Genre_ID = 1"),
                {QStringLiteral("<b>glam</b> & <script>alert(1)</script> ]]> end")});
  FCon->Execute(QStringLiteral("UPDATE tblArtists SET ArtistPicture = ? WHERE Artist_ID = 4"), {QByteArray("pure face")});
  // The same number of plays for all three tracks of the genre, so the list of the most played has
  // a tie.
  for (int d : {1, 2, 4})
    Played(d, 5);
  xml::XmlDocument doc;
  ASSERT_NO_FATAL_FAILURE(Load(Genre(QStringLiteral("Glam Rock")), doc));
  const xml::XmlNode genre = doc.DocumentElement();
  EXPECT_EQ(genre.Attribute(QStringLiteral("style")), QStringLiteral("Glam"));
  EXPECT_EQ(genre.Attribute(QStringLiteral("category")), QStringLiteral("Rock & Roll"));
  EXPECT_EQ(genre.Attribute(QStringLiteral("styleid")), QStringLiteral("2"));
  EXPECT_EQ(genre.Attribute(QStringLiteral("categoryid")), QStringLiteral("1"));
  EXPECT_EQ(genre.Attribute(QStringLiteral("percent")), QStringLiteral("38%"));  // 3 of 8
  EXPECT_EQ(genre.Attribute(QStringLiteral("statistics")), QStringLiteral("stats.xml"));
  // Release years 1974 and 1999 (the -1 left out), recording year 1973.
  EXPECT_EQ(Values(doc, QStringLiteral("/Genre/ActiveYears"), "start"), QStringList({"1973"}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Genre/ActiveYears"), "end"), QStringList({"1999"}));
  // The text of the element is itself HTML. After the XML has been read, the ampersand is
  // therefore still written as &amp;.
  const QString definition = doc.SelectSingleNode(QStringLiteral("/Genre/Definition")).Text();
  EXPECT_TRUE(definition.startsWith(QLatin1String("<b>glam</b> &amp; "))) << qPrintable(definition);
  EXPECT_FALSE(definition.contains(QLatin1String("<script")));
  EXPECT_TRUE(definition.endsWith(QLatin1String("]]&gt; end"))) << qPrintable(definition);
  EXPECT_EQ(Values(doc, QStringLiteral("/Genre/Artists/Artist"), "name"), QStringList({"100% Pure", "Abba", "abbaesque"}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Genre/Artists/Artist"), "num"), QStringList({"1", "1", "1"}));
  // The section for further artists is left out when the first list holds them all.
  EXPECT_TRUE(doc.SelectNodes(QStringLiteral("/Genre/AdditionalArtists")).isEmpty());
  // The sample pictures: a file for the artist with one, none for the others.
  EXPECT_EQ(Values(doc, QStringLiteral("/Genre/SampleArtists/SampleArtist"), "id"), QStringList({"4", "1", "2"}));
  // The number in the file name is the place among the samples and not the artist's id: artist 4
  // comes first and gets mib_0. The places of artists without a picture stay unused, so there is
  // no mib_1.
  const QStringList pictures = Values(doc, QStringLiteral("/Genre/SampleArtists/SampleArtist"), "picture");
  EXPECT_EQ(pictures, QStringList({FTemp + QStringLiteral("mib_0_genreartist_mib_pic.jpg"), "", ""}));
  EXPECT_EQ(SearchReadBytes(pictures.value(0)), QByteArray("pure face"));
  EXPECT_FALSE(QFileInfo::exists(FTemp + QStringLiteral("mib_1_genreartist_mib_pic.jpg")));
  // Related are the other genres of the same style, here including one without tracks. The genre
  // itself is not named.
  EXPECT_EQ(Values(doc, QStringLiteral("/Genre/RelatedGenres/RelatedGenre"), "name"), QStringList({"Unused Rock"}));
  // Play counts 5, 5, 5: one rank, full width.
  EXPECT_EQ(Values(doc, QStringLiteral("/Genre/most-played/item"), "rank"), QStringList({"1", "1", "1"}));
  // The width is measured against the highest play count. With three equal counts each bar has the
  // full 120.
  EXPECT_EQ(Values(doc, QStringLiteral("/Genre/most-played/item"), "width"), QStringList({"120", "120", "120"}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Genre/most-played/item[1]/artists/artist"), "name"), QStringList({"Abba"}));

  // A genre the genres table does not hold, and one with the hard name.
  xml::XmlDocument unknown;
  // A genre without a row still gives a complete page, with -1 as the style id, empty names and
  // 0%. The elements for years and artists are there too, only empty, so the template finds them.
  ASSERT_NO_FATAL_FAILURE(Load(Genre(QStringLiteral("Nope")), unknown));
  EXPECT_EQ(unknown.DocumentElement().Attribute(QStringLiteral("styleid")), QStringLiteral("-1"));
  EXPECT_EQ(unknown.DocumentElement().Attribute(QStringLiteral("category")), QString());
  EXPECT_EQ(unknown.DocumentElement().Attribute(QStringLiteral("percent")), QStringLiteral("0%"));
  EXPECT_EQ(unknown.SelectSingleNode(QStringLiteral("/Genre/Definition")).Text(), QString());
  EXPECT_TRUE(unknown.SelectNodes(QStringLiteral("/Genre/RelatedGenres/RelatedGenre")).isEmpty());
  EXPECT_EQ(Values(unknown, QStringLiteral("/Genre/ActiveYears"), "start"), QStringList({""}));
  EXPECT_EQ(unknown.SelectNodes(QStringLiteral("/Genre/Artists")).size(), 1);
  xml::XmlDocument hard;
  // Tracks 3 and 8 carry this genre. Track 3 has the year 0, which is left out, so 2000 remains
  // alone.
  ASSERT_NO_FATAL_FAILURE(Load(Genre(kHard), hard));
  EXPECT_EQ(hard.DocumentElement().Attribute(QStringLiteral("name")), kHardShown);
  EXPECT_EQ(Values(hard, QStringLiteral("/Genre/Artists/Artist"), "name"), QStringList({"Ab[ba]", kHardShown}));
  // A single year: no end.
  EXPECT_EQ(Values(hard, QStringLiteral("/Genre/ActiveYears"), "start"), QStringList({"2000"}));
  EXPECT_EQ(Values(hard, QStringLiteral("/Genre/ActiveYears"), "end"), QStringList({""}));
}

// The first list ends at 51 artists and the rest goes to a second one: 60 give 51 and 9, 52 give
// 51 and 1. Exactly 51 give no second section at all. The publisher page must divide its artists
// in the same way as the genre page.
TEST_P(MIBCataloguePages, ArtistListOverflows)
{
  const struct
  {
    int Artists, Shown, Additional;
    bool Publisher;  // the artists of a publisher's tracks, else of a genre's
  } cases[] = {{60, 51, 9, false}, {51, 51, 0, false}, {52, 51, 1, true}};
  // The id runs on through the cases, as artists of an earlier case stay in the table and a
  // repeated id would clash.
  int id = 300;
  for (const auto &c : cases) {
    // The same text serves as genre or publisher name and as the start of the artists' names, and
    // it differs between the cases, so one case does not count the artists of another.
    const QString genre = QStringLiteral("Many %1").arg(c.Artists);
    for (int i = 1; i <= c.Artists; ++i, ++id) {
      // Padding to two digits makes the order by name that of the numbers, which is what places
      // artist 51 last in the first list.
      const QString name = QStringLiteral("%1 %2").arg(genre).arg(i, 2, 10, QLatin1Char('0'));
      FCon->Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName, ArtistSortOrder, Country_ID) VALUES "
                                   "(?, ?, ?, 1)"),
                    {id, name, name});
      // The first artist has the most tracks, the rest one each, by name.
      for (int t = 0; t < (i == 1 ? 2 : 1); ++t)
        Track(id * 10 + t, id, 1, QStringLiteral("x"), c.Publisher ? QString() : genre, c.Publisher ? genre : QString(),
              1990);
    }
    xml::XmlDocument doc;
    ASSERT_NO_FATAL_FAILURE(Load(c.Publisher ? Publisher(genre) : Genre(genre), doc));
    const QString root = c.Publisher ? QStringLiteral("/Label") : QStringLiteral("/Genre");
    const QStringList shown = Values(doc, root + QStringLiteral("/Artists/Artist"), "name");
    // Fatal, because first and last are read next and need a list that is not empty.
    ASSERT_EQ(shown.size(), c.Shown) << c.Artists;
    EXPECT_EQ(shown.first(), genre + QStringLiteral(" 01"));
    // The artist with two tracks comes first with the count 2.
    EXPECT_EQ(Values(doc, root + QStringLiteral("/Artists/Artist[1]"), "num"), QStringList({"2"}));
    EXPECT_EQ(shown.last(), genre + QStringLiteral(" 51"));
    EXPECT_EQ(doc.SelectNodes(root + QStringLiteral("/AdditionalArtists/Artist")).size(), c.Additional) << c.Artists;
    EXPECT_EQ(doc.SelectNodes(root + QStringLiteral("/AdditionalArtists")).size(), c.Additional ? 1 : 0);
    if (!c.Publisher) {
      // The samples stop at five, however many artists the genre has.
      EXPECT_EQ(doc.SelectNodes(QStringLiteral("/Genre/SampleArtists/SampleArtist")).size(), 5);
    }
  }
}

TEST_P(MIBCataloguePages, YearPage)
{
  // The year page also names artists whose own dates fall in the year: type 1 for the year they
  // disbanded, as here, and type 0 for the year they formed, as with Abba in 1972.
  FCon->Execute(QStringLiteral("UPDATE tblArtists SET Disbanded = 1999 WHERE Artist_ID = 2"));
  // Resets the flag on all albums first; the next statement then marks album 3 alone. In the other
  // order the mark would be lost again.
  FCon->Execute(QStringLiteral("UPDATE tblAlbums SET ReleaseYear = 1999, Downloaded = 0"));
  FCon->Execute(QStringLiteral("UPDATE tblAlbums SET Downloaded = 1 WHERE Album_ID = 3"));
  FCon->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicture = ? WHERE Album_ID = 1"), {QByteArray("zed cover")});
  Played(4, 2);
  xml::XmlDocument doc;
  ASSERT_NO_FATAL_FAILURE(Load(Year(QStringLiteral("1999")), doc));
  EXPECT_EQ(doc.DocumentElement().Attribute(QStringLiteral("name")), QStringLiteral("1999"));
  // 1 of 8 is 12.5, and the half goes to the even 12.
  EXPECT_EQ(doc.DocumentElement().Attribute(QStringLiteral("percent")), QStringLiteral("12%"));  // 1 of 8
  EXPECT_EQ(Values(doc, QStringLiteral("/Year/Artists/Artist"), "name"), QStringList({"100% Pure"}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Year/ArtistYears/ArtistYear"), "artist"), QStringList({"abbaesque"}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Year/ArtistYears/ArtistYear"), "type"), QStringList({"1"}));
  // The albums of the year not downloaded, by rating upwards.
  EXPECT_EQ(Values(doc, QStringLiteral("/Year/SampleAlbums/SampleAlbum"), "id"), QStringList({"2", "1"}));
  // The name of a sample joins the album artist and the album name.
  EXPECT_EQ(Values(doc, QStringLiteral("/Year/SampleAlbums/SampleAlbum"), "name"),
            QStringList({kHardShown + QStringLiteral(" - ") + kHardShown, "Abba - Zed"}));
  // Album 2 comes first with the rating 0 and has no picture. Album 1 is second, so its file has
  // the number 1 because of its place and not because of its id.
  const QStringList pictures = Values(doc, QStringLiteral("/Year/SampleAlbums/SampleAlbum"), "picture");
  EXPECT_EQ(pictures, QStringList({"", FTemp + QStringLiteral("mib_1_yearalbums_mib_pic.jpg")}));
  EXPECT_EQ(SearchReadBytes(pictures.value(1)), QByteArray("zed cover"));
  EXPECT_EQ(Values(doc, QStringLiteral("/Year/most-played/item"), "id"), QStringList({"4"}));

  xml::XmlDocument formed;
  // No track has this year, so the share is 0%, yet the page still lists the artist formed in it.
  ASSERT_NO_FATAL_FAILURE(Load(Year(QStringLiteral("1972")), formed));
  EXPECT_EQ(Values(formed, QStringLiteral("/Year/ArtistYears/ArtistYear"), "artist"), QStringList({"Abba"}));
  EXPECT_EQ(Values(formed, QStringLiteral("/Year/ArtistYears/ArtistYear"), "type"), QStringList({"0"}));
  EXPECT_EQ(formed.DocumentElement().Attribute(QStringLiteral("percent")), QStringLiteral("0%"));

  // A page id that is no number: the page "N/A" of the release year -1.
  xml::XmlDocument none;
  // The text becomes the year -1, which track 2 carries. That is why this page has an artist and 1
  // of 8 as its share.
  ASSERT_NO_FATAL_FAILURE(Load(Year(QStringLiteral("abc")), none));
  EXPECT_EQ(none.DocumentElement().Attribute(QStringLiteral("name")), QStringLiteral("N/A"));
  EXPECT_EQ(none.DocumentElement().Attribute(QStringLiteral("percent")), QStringLiteral("12%"));
  EXPECT_EQ(Values(none, QStringLiteral("/Year/Artists/Artist"), "name"), QStringList({"abbaesque"}));

  // Every track of the year: "100%"; an empty collection: "N/A".
  Exec("UPDATE tblDetail SET relyear = 1999");
  // The document loaded before is reused; loading puts the new content in its place.
  ASSERT_NO_FATAL_FAILURE(Load(Year(QStringLiteral("1999")), doc));
  EXPECT_EQ(doc.DocumentElement().Attribute(QStringLiteral("percent")), QStringLiteral("100%"));
  // The plays and the artist links refer to tracks, so they are deleted before the tracks
  // themselves.
  Exec("DELETE FROM tblHistory");
  Exec("DELETE FROM tblArtist_x_Detail");
  Exec("DELETE FROM tblDetail");
  ASSERT_NO_FATAL_FAILURE(Load(Year(QStringLiteral("1999")), doc));
  EXPECT_EQ(doc.DocumentElement().Attribute(QStringLiteral("percent")), QStringLiteral("N/A"));
  // The genre page reports an empty collection in the same way, although the genre still has its
  // row.
  ASSERT_NO_FATAL_FAILURE(Load(Genre(QStringLiteral("Glam Rock")), doc));
  EXPECT_EQ(doc.DocumentElement().Attribute(QStringLiteral("percent")), QStringLiteral("N/A"));
}

TEST_P(MIBCataloguePages, GenreOverview)
{
  // A second category with a style of the same name, a style without category and an unused genre without style.
  Insert("INSERT INTO tblGenreStyles (genre_style_id, genre_style_name, genre_style_parent_id) VALUES (?, ?, ?)",
         {{3, QStringLiteral("Pop"), kNoId}, {4, QStringLiteral("Glam"), 3}, {5, QStringLiteral("Orphan"), kNoId}});
  // "Orphan Beat" belongs to a style that has no category above it. It appears neither in the tree
  // nor among the genres without category, even though track 21 uses it. "Lonely" has no style at
  // all and is listed as uncategorized without any track.
  Insert("INSERT INTO tblGenres (Genre_ID, GenreName, genre_style_id) VALUES (?, ?, ?)",
         {{4, QStringLiteral("Glam Pop"), 4}, {5, QStringLiteral("Orphan Beat"), 5}, {6, QStringLiteral("Lonely"), kNoId}});
  // A genre appears in the tree when a track uses it, so "Glam Pop" needs this one. "Unused Rock",
  // which has a style and a category but no track, is missing from the expected tree.
  Track(20, 1, 1, QStringLiteral("gp"), QStringLiteral("Glam Pop"), QString(), 1990);
  Track(21, 1, 1, QStringLiteral("ob"), QStringLiteral("Orphan Beat"), QString(), 1990);
  xml::XmlDocument doc;
  ASSERT_NO_FATAL_FAILURE(Load(TGenreOverviewRenderClass::GetGenreOverviewXMLData(QStringLiteral("UTF-8"), FCon.get()), doc));
  // Flattens the three levels into "category/style/genre". Two styles named Glam stand under
  // different categories, and if they were joined by name the genres would show up in the wrong
  // place.
  QStringList tree;
  for (const xml::XmlNode &c : doc.SelectNodes(QStringLiteral("/GenreOverview/categories/category")))
    for (const xml::XmlNode &st : c.ChildElements())
      for (const xml::XmlNode &g : st.ChildElements())
        tree << QStringLiteral("%1/%2/%3").arg(c.Attribute(QStringLiteral("name")), st.Attribute(QStringLiteral("name")),
                                               g.Attribute(QStringLiteral("name")));
  EXPECT_EQ(tree, QStringList({"Pop/Glam/Glam Pop", "Rock & Roll/Glam/Glam Rock"}));
  // By name and not by id: Pop, id 3, comes before Rock & Roll, id 1.
  EXPECT_EQ(Values(doc, QStringLiteral("/GenreOverview/categories/category"), "id"), QStringList({"3", "1"}));
  EXPECT_EQ(Values(doc, QStringLiteral("/GenreOverview/categories/category/style"), "id"), QStringList({"4", "2"}));
  EXPECT_EQ(Values(doc, QStringLiteral("/GenreOverview/uncategorized/genre"), "name"),
            QStringList({"Lonely", kHardShown}));
}

TEST_P(MIBCataloguePages, CountryPage)
{
  // Only the picture of the country's one artist is stored, which makes it sample 0 in the file
  // name.
  FCon->Execute(QStringLiteral("UPDATE tblArtists SET ArtistPicture = ? WHERE Artist_ID = 1"), {QByteArray("abba face")});
  xml::XmlDocument doc;
  ASSERT_NO_FATAL_FAILURE(Load(Country(QStringLiteral("Sweden")), doc));
  EXPECT_EQ(doc.DocumentElement().Attribute(QStringLiteral("percent")), QStringLiteral("12%"));  // 1 of 8
  EXPECT_EQ(Values(doc, QStringLiteral("/Country/Artists/Artist"), "name"), QStringList({"Abba"}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Country/SampleArtists/SampleArtist"), "picture"),
            QStringList({FTemp + QStringLiteral("mib_0_countryartist_mib_pic.jpg")}));
  EXPECT_EQ(SearchReadBytes(FTemp + QStringLiteral("mib_0_countryartist_mib_pic.jpg")), QByteArray("abba face"));
  // Its publishers by their number of tracks, one without tracks too.
  EXPECT_EQ(Values(doc, QStringLiteral("/Country/Publishers/Publisher"), "name"), QStringList({"Polar", "Ghost Label"}));
  // Tracks 1 and 2 carry Polar. "Ghost Label" is listed through its country alone, with a count of
  // 0.
  EXPECT_EQ(Values(doc, QStringLiteral("/Country/Publishers/Publisher"), "num"), QStringList({"2", "0"}));

  // 70 artists: all of them, the fewest tracks first; the six with the most as samples. More links to the
  // country's artists than there are tracks (several artists on a track): a share above 100 in plain notation.
  for (int i = 1; i <= 70; ++i)
    Artist(400 + i, QStringLiteral("Hard %1").arg(i, 2, 10, QLatin1Char('0')), 3, 100 - i);
  // Four more links to an artist of the country, added to the one of artist 8, make 5 links over 8
  // tracks: 62.5, rounded to 62%.
  for (int d = 1; d <= 4; ++d)
    FCon->Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Detail_ID, artist, Artist_ID, OrderNumber) VALUES "
                                 "(?, 'Hard 01', 401, 1)"),
                  {d});
  ASSERT_NO_FATAL_FAILURE(Load(Country(kHard), doc));
  EXPECT_EQ(doc.DocumentElement().Attribute(QStringLiteral("name")), kHardShown);
  EXPECT_EQ(doc.DocumentElement().Attribute(QStringLiteral("percent")), QStringLiteral("62%"));  // 5 of 8
  const QStringList artists = Values(doc, QStringLiteral("/Country/Artists/Artist"), "name");
  // The 70 added here and the artist with the hard name. Unlike the genre page, this one does not
  // cut its list.
  ASSERT_EQ(artists.size(), 71);
  // Artist i has 100 - i items, so "Hard 70" has 30 and follows the one with none, and "Hard 01"
  // with 99 comes last.
  EXPECT_EQ(artists.mid(0, 2), QStringList({kHardShown, "Hard 70"}));  // 0 tracks, then 30
  EXPECT_EQ(artists.last(), QStringLiteral("Hard 01"));
  // The six highest counts, 99 down to 94, the highest first. That is the reverse of the order in
  // the main list.
  EXPECT_EQ(Values(doc, QStringLiteral("/Country/SampleArtists/SampleArtist"), "id"),
            QStringList({"401", "402", "403", "404", "405", "406"}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Country/Publishers/Publisher"), "name"), QStringList({kHardShown}));
  for (int d = 5; d <= 8; ++d)
    FCon->Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Detail_ID, artist, Artist_ID, OrderNumber) VALUES "
                                 "(?, 'Hard 02', 402, 1)"),
                  {d});
  // A second further artist on tracks 1 to 3, which now have three links each. 5 + 4 + 3 makes 12
  // links over 8 tracks, so the share passes 100%.
  FCon->Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Detail_ID, artist, Artist_ID, OrderNumber) VALUES "
                               "(1, 'Hard 03', 403, 2), (2, 'Hard 03', 403, 2), (3, 'Hard 03', 403, 2)"));
  ASSERT_NO_FATAL_FAILURE(Load(Country(kHard), doc));
  EXPECT_EQ(doc.DocumentElement().Attribute(QStringLiteral("percent")), QStringLiteral("150%"));  // 12 of 8

  // A country not stored yet is added with a new id; its page is empty.
  ASSERT_FALSE(FCon->Scalar(QStringLiteral("SELECT Country_ID FROM tblCountries WHERE CountryName = 'Atlantis'")).isValid());
  // Asking for this page writes to the database, so the check before it has to make sure that the
  // country is not stored yet.
  ASSERT_NO_FATAL_FAILURE(Load(Country(QStringLiteral("Atlantis")), doc));
  EXPECT_GT(FCon->Scalar(QStringLiteral("SELECT Country_ID FROM tblCountries WHERE CountryName = 'Atlantis'")).toInt(), 3);
  // Without publishers their section is left out, while those for the artists are there and empty.
  EXPECT_EQ(Children(doc), QStringList({"Artists", "SampleArtists"}));
  EXPECT_EQ(doc.DocumentElement().Attribute(QStringLiteral("percent")), QStringLiteral("0%"));
}

TEST_P(MIBCataloguePages, PublisherPage)
{
  // The address holds an ampersand and quotes and has to come back unchanged from the attribute.
  // The profile is treated like the genre's definition: bold text stays, the script goes.
  FCon->Execute(QStringLiteral("UPDATE tblLabels SET Profile = ?, LabelURL = ? WHERE Label_ID = 1"),
                {QStringLiteral("<b>Polar</b> & <script>alert(1)</script> ]]> end"), QStringLiteral("http://p/?a=1&b=\"2\"")});
  FCon->Execute(QStringLiteral("UPDATE tblAlbums SET ReleaseYear = 1974, AlbumPicture = ? WHERE Album_ID = 1"),
                {QByteArray("zed cover")});
  // Two further tracks of the album artist elsewhere: the album's own tracks are still counted once.
  Track(30, 1, 3, QStringLiteral("Extra"), QString(), QString(), 1990);
  Track(31, 1, 3, QStringLiteral("Extra 2"), QString(), QString(), 1990);
  // Three more albums of the publisher, each for one rule: "Lost" has an album artist with no row,
  // "Live" another release type with the latest year, and "Shop" is marked as downloaded.
  Insert("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumSortOrder, AlbumArtist, AlbumLabel, ReleaseType, AvgRating, "
         "ReleaseYear, Downloaded) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
         {{4, QStringLiteral("Lost"), QStringLiteral("Lost"), QStringLiteral("Nobody"), QStringLiteral("Polar"), 1, 25, 1980, 0},
          {5, QStringLiteral("Live"), QStringLiteral("Live"), QStringLiteral("Abba"), QStringLiteral("Polar"), 3, 51, 1999, 0},
          {6, QStringLiteral("Shop"), QStringLiteral("Shop"), QStringLiteral("Abba"), QStringLiteral("Polar"), 1, 0, 1990, 1}});
  xml::XmlDocument doc;
  ASSERT_NO_FATAL_FAILURE(Load(Publisher(QStringLiteral("Polar")), doc));
  EXPECT_EQ(doc.DocumentElement().Attribute(QStringLiteral("statistics")), QStringLiteral("stats.xml"));
  EXPECT_EQ(Values(doc, QStringLiteral("/Label/Profile"), "country"), QStringList({"Sweden"}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Label/Profile/WebPage"), "url"), QStringList({"http://p/?a=1&b=\"2\""}));
  const QString logo = FTemp + QStringLiteral("mib_1_label_mib_pic.jpg");
  EXPECT_EQ(Values(doc, QStringLiteral("/Label/Profile/Picture"), "filename"), QStringList({logo}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Label/Profile/Picture"), "canReflect"), QStringList({"0"}));
  EXPECT_EQ(SearchReadBytes(logo), QByteArray("polar logo"));
  const QString info = doc.SelectSingleNode(QStringLiteral("/Label/Profile/LabelInfo")).Text();
  EXPECT_TRUE(info.startsWith(QLatin1String("<b>Polar</b> &amp; "))) << qPrintable(info);
  EXPECT_FALSE(info.contains(QLatin1String("<script")));
  EXPECT_TRUE(info.endsWith(QLatin1String("]]&gt; end"))) << qPrintable(info);
  // By release type, the latest year first; the downloaded one too.
  const QString albums = QStringLiteral("/Label/Albums/Album");
  // Type 1 comes first with the years 1990, 1980 and 1974, and then type 3, although its year 1999
  // is the latest of all.
  EXPECT_EQ(Values(doc, albums, "albumid"), QStringList({"6", "4", "1", "5"}));
  // The count is that of the album's own tracks. Album 1 has tracks 1 and 2, and it must stay at 2
  // with the artist's two further tracks on album 3.
  EXPECT_EQ(Values(doc, albums, "totalitems"), QStringList({"0", "0", "2", "0"}));
  // -1 when the album artist is in the artists table. Nobody is not, so album 4 shows 0.
  EXPECT_EQ(Values(doc, albums, "availableartist"), QStringList({"-1", "0", "-1", "-1"}));
  // The stored 0 to 255 is brought to 0 to 10: 25 gives 1, 51 gives 2 and 255 gives 10.
  EXPECT_EQ(Values(doc, albums, "rating"), QStringList({"0", "1", "10", "2"}));
  EXPECT_EQ(Values(doc, albums, "year"), QStringList({"1990", "1980", "1974", "1999"}));
  EXPECT_EQ(Values(doc, albums, "type"), QStringList({"1", "1", "1", "3"}));
  // Samples: not downloaded, by rating upwards.
  EXPECT_EQ(Values(doc, QStringLiteral("/Label/SampleAlbums/SampleAlbum"), "id"), QStringList({"4", "5", "1"}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Label/SampleAlbums/SampleAlbum"), "name").value(0), QStringLiteral("Nobody - Lost"));
  // Album 1 is the third of the samples, so its cover is written under the number 2.
  EXPECT_EQ(SearchReadBytes(FTemp + QStringLiteral("mib_2_labelalbums_mib_pic.jpg")), QByteArray("zed cover"));
  EXPECT_EQ(Values(doc, QStringLiteral("/Label/Artists/Artist"), "name"), QStringList({"Abba", "abbaesque"}));

  xml::XmlDocument hard;
  ASSERT_NO_FATAL_FAILURE(Load(Publisher(kHard), hard));
  EXPECT_EQ(Values(hard, QStringLiteral("/Label/Profile"), "country"), QStringList({kHardShown}));
  EXPECT_EQ(Values(hard, albums, "albumid"), QStringList({"2"}));
  // All six tracks of the album count, although only three of them carry the publisher, because
  // the album itself belongs to it. Compare the last case of this test.
  EXPECT_EQ(Values(hard, albums, "totalitems"), QStringList({"6"}));
  EXPECT_EQ(Values(hard, QStringLiteral("/Label/Artists/Artist"), "name"), QStringList({"100% Pure", "Ab[ba]", kHardShown}));

  // Not in the publishers table: the empty profile, still its albums and artists from the tracks; an album of
  // another label holding a track of it shows that track alone.
  Track(40, 4, 3, QStringLiteral("Side"), QString(), QStringLiteral("Loose"), 1990);
  xml::XmlDocument loose;
  // No row in the publishers table has this name, only track 40.
  ASSERT_NO_FATAL_FAILURE(Load(Publisher(QStringLiteral("Loose")), loose));
  EXPECT_EQ(Values(loose, QStringLiteral("/Label/Profile"), "country"), QStringList({""}));
  EXPECT_TRUE(loose.SelectSingleNode(QStringLiteral("/Label/Profile")).ChildElements().isEmpty());
  EXPECT_EQ(Values(loose, albums, "albumid"), QStringList({"3"}));
  // Album 3 also holds tracks 30 and 31, but it does not belong to this publisher, so just the one
  // track that names it is counted.
  EXPECT_EQ(Values(loose, albums, "totalitems"), QStringList({"1"}));
  EXPECT_EQ(Values(loose, QStringLiteral("/Label/Artists/Artist"), "name"), QStringList({"100% Pure"}));
  EXPECT_EQ(Children(loose), QStringList({"Profile", "Albums", "SampleAlbums", "Artists"}));
}

TEST_P(MIBCataloguePages, PublisherList)
{
  // Polar is linked to a second country as well.
  FCon->Execute(QStringLiteral("INSERT INTO tblLabels (Label_ID, LabelName, Country_ID) VALUES (4, 'Polar', 3)"));
  // One row for each publisher and country, so Polar is listed twice; "Ghost Label" has no tracks
  // and is missing. Three rows at two a page leave one for page 2. A page past the last shows the
  // last page with its rows, unlike the search, which shows none. Size 0 puts all rows on one
  // page.
  const struct
  {
    int Country, Page, Size;
    QStringList Names, Countries;
    const char *Current, *Pages, *Total;
  } cases[] = {
      {0, 0, 0, {kHardShown, "Polar", "Polar"}, {kHardShown, kHardShown, "Sweden"}, "0", "1", "3"},
      {0, 1, 0, {kHardShown, "Polar", "Polar"}, {kHardShown, kHardShown, "Sweden"}, "1", "1", "3"},
      {0, 2, 2, {"Polar"}, {"Sweden"}, "2", "2", "3"},
      {0, 7, 2, {"Polar"}, {"Sweden"}, "2", "2", "3"},  // past the last: the last
      {2, 1, 24, {"Polar"}, {"Sweden"}, "1", "1", "1"},
      {99, 1, 24, {}, {}, "1", "1", "0"},
  };
  for (const auto &c : cases) {
    xml::XmlDocument doc;
    ASSERT_NO_FATAL_FAILURE(Load(PublisherList(c.Country, c.Page, c.Size), doc));
    // Names the case as "country/page/size" in the messages of failed checks.
    const QString at = QStringLiteral("%1/%2/%3").arg(c.Country).arg(c.Page).arg(c.Size);
    EXPECT_EQ(Values(doc, QStringLiteral("/publisher-list/publishers/publisher"), "name"), c.Names) << qPrintable(at);
    EXPECT_EQ(Values(doc, QStringLiteral("/publisher-list/publishers/publisher"), "country"), c.Countries) << qPrintable(at);
    EXPECT_EQ(Values(doc, QStringLiteral("/publisher-list/page-navigation"), "current"), QStringList({c.Current}));
    EXPECT_EQ(Values(doc, QStringLiteral("/publisher-list/page-navigation"), "total"), QStringList({c.Pages}));
    EXPECT_EQ(Values(doc, QStringLiteral("/publisher-list/page-navigation"), "total-records"), QStringList({c.Total}));
    EXPECT_EQ(Values(doc, QStringLiteral("/publisher-list/page-navigation"), "link-type"), QStringList({"10"}));
    // The country filter travels in the search expression of the navigation, so the links to other
    // pages can keep it.
    EXPECT_EQ(Values(doc, QStringLiteral("/publisher-list/page-navigation"), "search-expr"),
              QStringList({QString::number(c.Country)}));
    EXPECT_EQ(Values(doc, QStringLiteral("/publisher-list/publishers"), "thumb-mode"), QStringList({"0"}));
    // The entry that lifts the filter, then the countries that have publishers, by name.
    EXPECT_EQ(Values(doc, QStringLiteral("/publisher-list/countries/country"), "id"), QStringList({"0", "3", "2"}));
  }
  xml::XmlDocument doc;
  ASSERT_NO_FATAL_FAILURE(Load(PublisherList(0, 0, 0), doc));
  // This is not the number of tracks: two carry Polar and three the publisher with the hard name.
  EXPECT_EQ(Values(doc, QStringLiteral("/publisher-list/publishers/publisher"), "count"), QStringList({"1", "1", "1"}));
  const QStringList files = Values(doc, QStringLiteral("/publisher-list/publishers/publisher"), "picture");
  ASSERT_EQ(files.size(), 3);
  // Two publishers' logos are files of their own with their own pictures.
  EXPECT_NE(files[0], files[1]);
  EXPECT_EQ(SearchReadBytes(files[0]), QByteArray("odd logo"));
  // This row is the Polar of the second country, which was stored without a picture. It shows the
  // one stored under the same name for Sweden.
  EXPECT_EQ(SearchReadBytes(files[1]), QByteArray("polar logo"));
  EXPECT_TRUE(QFileInfo(files[0]).fileName().startsWith(QLatin1String("mib_{")));
  EXPECT_EQ(Values(doc, QStringLiteral("/publisher-list/publishers/publisher"), "picfile-esc"), files);
  // The first entry, the one that lifts the filter, is left out of the comparison; its id 0 is
  // checked in the loop above.
  EXPECT_EQ(Values(doc, QStringLiteral("/publisher-list/countries/country"), "name").mid(1),
            QStringList({kHardShown, "Sweden"}));

  // No publisher at all: one page, none listed, the countries still.
  Exec("UPDATE tblDetail SET publisher = ''");
  // The publishers are listed by the tracks that carry them and the countries by the publishers'
  // rows. Emptying the column therefore takes the first away and leaves the second.
  ASSERT_NO_FATAL_FAILURE(Load(PublisherList(0, 1, 24), doc));
  EXPECT_EQ(Values(doc, QStringLiteral("/publisher-list/page-navigation"), "total"), QStringList({"1"}));
  EXPECT_EQ(Values(doc, QStringLiteral("/publisher-list/page-navigation"), "total-records"), QStringList({"0"}));
  EXPECT_TRUE(doc.SelectNodes(QStringLiteral("/publisher-list/publishers/publisher")).isEmpty());
  EXPECT_EQ(doc.SelectNodes(QStringLiteral("/publisher-list/countries/country")).size(), 3);
}

TEST_P(MIBCataloguePages, GenreCategoryAndStylePages)
{
  FCon->Execute(QStringLiteral("UPDATE tblGenreStyles SET genre_style_definition = ? WHERE genre_style_id = 2"),
                {QStringLiteral("<b>glitter</b> & <script>alert(1)</script> ]]> end")});
  // A second style of the same name in the category, a style of another category, an empty category.
  Insert("INSERT INTO tblGenreStyles (genre_style_id, genre_style_name, genre_style_parent_id) VALUES (?, ?, ?)",
         {{4, QStringLiteral("Glam"), 1}, {5, QStringLiteral("Jazz"), kNoId}, {6, QStringLiteral("Bop"), 5},
          {7, QStringLiteral("Lonely"), kNoId}});
  // One genre for the second Glam, one for the style of the other category and a second one for
  // style 2, which then has two genres in use.
  Insert("INSERT INTO tblGenres (Genre_ID, GenreName, genre_style_id) VALUES (?, ?, ?)",
         {{10, QStringLiteral("Art Glam"), 4}, {11, QStringLiteral("Bebop"), 6}, {12, QStringLiteral("Boogie"), 2}});
  // Albums of each release type in the style, rated upwards by id; the types 2, 3, 5, 6 and 8 are highlighted.
  const int types[] = {2, 3, 4, 5, 6, 8, 8, 1};
  for (int i = 0; i < 8; ++i) {
    // The albums get the ids 20 to 27 and the ratings 10 to 80, so a higher id means a better
    // rating in all the lists below.
    const int album = 20 + i;
    FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumSortOrder, AlbumArtist, ReleaseType, "
                                 "AvgRating, ReleaseYear, AlbumPicture) VALUES (?, ?, ?, 'Abba', ?, ?, 1990, ?)"),
                  {album, QStringLiteral("T%1").arg(types[i]), QStringLiteral("T"), types[i], 10 * (i + 1),
                   i == 3 ? QVariant(QByteArray("t5 cover")) : QVariant(QMetaType(QMetaType::QByteArray))});
    // Two tracks each: an album is listed once all the same.
    Track(100 + 2 * i, 1, album, QStringLiteral("a"), QStringLiteral("Boogie"), QString(), 1990);
    // Together with the line above this gives the track ids 100 to 115, two for each album, which
    // stay clear of 120 and 121 below.
    Track(101 + 2 * i, 1, album, QStringLiteral("b"), QStringLiteral("Boogie"), QString(), 1990);
  }
  // Makes the second Glam a style in use. "Bebop" on the next line belongs to Jazz and must not
  // appear on this category's page.
  Track(120, 1, 3, QStringLiteral("c"), QStringLiteral("Art Glam"), QString(), 1990);
  Track(121, 1, 3, QStringLiteral("d"), QStringLiteral("Bebop"), QString(), 1990);

  xml::XmlDocument doc;
  ASSERT_NO_FATAL_FAILURE(Load(GetGenreCategoryPageData(*FCon, QStringLiteral("1"), QStringLiteral("s.xml"), FTemp,
                                                        QStringLiteral("UTF-8")),
                               doc));
  EXPECT_EQ(Children(doc), QStringList({"Definition", "styles", "featured-genre", "AlbumHighlights"}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Category"), "name"), QStringList({"Rock & Roll"}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Category"), "statistics"), QStringList({"s.xml"}));
  // The two styles named alike stay apart; only the genres that tracks use.
  EXPECT_EQ(Values(doc, QStringLiteral("/Category/styles/style"), "id"), QStringList({"2", "4"}));
  // "Unused Rock" belongs to this style too but no track carries it, so it is missing.
  EXPECT_EQ(Values(doc, QStringLiteral("/Category/styles/style[1]/genre"), "name"), QStringList({"Boogie", "Glam Rock"}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Category/styles/style[2]/genre"), "name"), QStringList({"Art Glam"}));
  // The best rated of the highlighted types, five at most.
  const QString highlights = QStringLiteral("/Category/AlbumHighlights/Album");
  // Album 27 is rated best but has type 1, and 22 has type 4; neither type is highlighted. Album
  // 20 would qualify but comes sixth and is cut off.
  EXPECT_EQ(Values(doc, highlights, "id"), QStringList({"26", "25", "24", "23", "21"}));
  EXPECT_EQ(Values(doc, highlights, "name").value(0), QStringLiteral("Abba - T8"));
  const QString featured = Values(doc, QStringLiteral("/Category/featured-genre"), "id").value(0);
  // The featured genre may be a different one in each run, so any place among the category's three
  // genres in use is accepted.
  EXPECT_TRUE(featured == "0" || featured == "1" || featured == "2") << qPrintable(featured);
  EXPECT_LE(doc.SelectNodes(QStringLiteral("/Category/featured-genre/SampleAlbums/SampleAlbum")).size(), 5);

  ASSERT_NO_FATAL_FAILURE(
      Load(GetGenreStylePageData(*FCon, QStringLiteral("2"), QString(), FTemp, QStringLiteral("UTF-8")), doc));
  EXPECT_EQ(Values(doc, QStringLiteral("/Style"), "category"), QStringList({"Rock & Roll"}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Style"), "categoryid"), QStringList({"1"}));
  // By name: Boogie, id 12, comes before Glam Rock, id 1.
  EXPECT_EQ(Values(doc, QStringLiteral("/Style/genres/genre"), "id"), QStringList({"12", "1"}));
  const QString definition = doc.SelectSingleNode(QStringLiteral("/Style/Definition")).Text();
  EXPECT_TRUE(definition.startsWith(QLatin1String("<b>glitter</b> &amp; "))) << qPrintable(definition);
  EXPECT_FALSE(definition.contains(QLatin1String("<script")));
  EXPECT_EQ(Values(doc, QStringLiteral("/Style/AlbumHighlights/Album"), "id"), QStringList({"26", "25", "24", "23", "21"}));
  // Only one of them has a picture; it is written for the style page.
  const QString cover = FTemp + QStringLiteral("mib_23_stylealbum_mib_pic.jpg");
  // The picture belongs to album 23, the fourth in the list. The file carries the album's id and
  // not its place, unlike the sample pictures of the genre and year pages.
  EXPECT_EQ(Values(doc, QStringLiteral("/Style/AlbumHighlights/Album"), "picture"), QStringList({"", "", "", cover, ""}));
  EXPECT_EQ(SearchReadBytes(cover), QByteArray("t5 cover"));
  // The featured genre is one of the two, its albums the best rated first.
  const int at = Values(doc, QStringLiteral("/Style/featured-genre"), "id").value(0).toInt();
  // The expected values below are chosen by this index, so anything but the two known genres has
  // to stop the test.
  ASSERT_TRUE(at == 0 || at == 1);
  const QStringList samples = Values(doc, QStringLiteral("/Style/featured-genre/SampleAlbums/SampleAlbum"), "id");
  // The samples of a featured genre are taken by rating alone, without regard to the release type,
  // so album 27 leads here although it is not a highlight. Glam Rock has tracks on albums 1 and 2
  // only.
  EXPECT_EQ(samples, at == 0 ? QStringList({"27", "26", "25", "24", "23"}) : QStringList({"1", "2"}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Style/featured-genre"), "name"),
            QStringList({at == 0 ? QStringLiteral("Boogie") : QStringLiteral("Glam Rock")}));

  // The style of another category; a category whose styles no track uses; ids that are no number or have no row.
  const struct
  {
    QString ID;
    bool Style;
    QStringList Attributes;  // name, category, categoryid (the style page) or name, id
    QStringList Children;
  } cases[] = {
      {QStringLiteral("6"), true, {"Bop", "Jazz", "5"}, {"Definition", "genres", "featured-genre", "AlbumHighlights"}},
      {QStringLiteral("7"), false, {"Lonely", "7"}, {"Definition", "styles", "AlbumHighlights"}},
      {QStringLiteral("x7"), false, {"", "-1"}, {"Definition", "styles", "AlbumHighlights"}},
      {QStringLiteral("x7"), true, {"", "", "-1"}, {"Definition", "genres", "AlbumHighlights"}},
      {QStringLiteral("99"), true, {"", "", "-1"}, {"Definition", "genres", "AlbumHighlights"}},
  };
  for (const auto &c : cases) {
    ASSERT_NO_FATAL_FAILURE(
        Load(c.Style ? GetGenreStylePageData(*FCon, c.ID, QString(), FTemp, QStringLiteral("UTF-8"))
                     : GetGenreCategoryPageData(*FCon, c.ID, QString(), FTemp, QStringLiteral("UTF-8")),
             doc));
    const xml::XmlNode root = doc.DocumentElement();
    QStringList attributes;
    // The two pages carry different attributes at the root, so the names to read depend on the
    // kind of page.
    const QStringList names = c.Style ? QStringList({"name", "category", "categoryid"}) : QStringList({"name", "id"});
    for (const QString &a : names)
      attributes << root.Attribute(a);
    EXPECT_EQ(attributes, c.Attributes) << qPrintable(c.ID);
    EXPECT_EQ(Children(doc), c.Children) << qPrintable(c.ID);
    EXPECT_TRUE(doc.SelectSingleNode(QStringLiteral("/*/Definition")).Text().isEmpty()) << qPrintable(c.ID);
  }
  // The document is still that of the last case, the style without a row. Its section for
  // highlights exists but holds no album.
  EXPECT_TRUE(doc.SelectNodes(QStringLiteral("/Style/AlbumHighlights/Album")).isEmpty());
}

TEST_P(MIBCataloguePages, ArtistAndAlbumLists)
{
  TestTranslation();
  // Artists 1 to 8 have tracks; 2 and 3 are groups; only the first has a picture.
  Exec("UPDATE tblArtists SET TotalItems = Artist_ID WHERE Artist_ID < 9");
  // Two of the eight artists become groups, which leaves six for the filter that shows single
  // artists.
  Exec("UPDATE tblArtists SET IsArtist = 0 WHERE Artist_ID IN (2, 3)");
  FCon->Execute(QStringLiteral("UPDATE tblArtists SET ArtistPicture = ?, ArtistURL = ?, Disbanded = 1980 WHERE Artist_ID = 1"),
                {QByteArray("abba face"), QStringLiteral("http://abba/?a=1&b=2")});
  // Sorts the names before they are compared, so these checks hold for whatever order the list
  // uses. The sort minds letter case, which is why "abbaesque" stands after the capitals.
  const auto names = [&](const xml::XmlDocument &ADoc, const QString &APath) {
    QStringList out = Values(ADoc, APath, "name");
    out.sort();
    return out;
  };
  // Filter 1 gives the six single artists, at four a page 4 and 2, and page 9 shows the last page
  // again. Filter 2 gives the two groups. Filter 7 stands for nothing and lists all eight, like 0.
  const struct
  {
    int Filter, Page, Size;
    int Shown;
    const char *Current, *Pages, *Total;
  } cases[] = {
      {0, 0, 0, 8, "0", "1", "8"}, {1, 1, 4, 4, "1", "2", "6"}, {1, 2, 4, 2, "2", "2", "6"},
      {1, 9, 4, 2, "2", "2", "6"}, {2, 1, 24, 2, "1", "1", "2"}, {7, 1, 24, 8, "1", "1", "8"},
  };
  for (const auto &c : cases) {
    xml::XmlDocument doc;
    ASSERT_NO_FATAL_FAILURE(Load(TArtistListRenderClass::GetArtistListXMLData(FTemp, QStringLiteral("UTF-8"), c.Filter,
                                                                               c.Page, c.Size, FCon.get()),
                                 doc));
    const QString at = QStringLiteral("%1/%2/%3").arg(c.Filter).arg(c.Page).arg(c.Size);
    EXPECT_EQ(doc.SelectNodes(QStringLiteral("/artist-list/artists/artist")).size(), c.Shown) << qPrintable(at);
    EXPECT_EQ(Values(doc, QStringLiteral("/artist-list/page-navigation"), "current"), QStringList({c.Current})) << qPrintable(at);
    EXPECT_EQ(Values(doc, QStringLiteral("/artist-list/page-navigation"), "total"), QStringList({c.Pages})) << qPrintable(at);
    EXPECT_EQ(Values(doc, QStringLiteral("/artist-list/page-navigation"), "total-records"), QStringList({c.Total}));
    EXPECT_EQ(Values(doc, QStringLiteral("/artist-list/page-navigation"), "link-type"), QStringList({"8"}));
    EXPECT_EQ(Values(doc, QStringLiteral("/artist-list/page-navigation"), "search-expr"),
              QStringList({QString::number(c.Filter)}));
    EXPECT_EQ(Values(doc, QStringLiteral("/artist-list/options/option"), "name"), QStringList({"All", "Artists", "Groups"}));
  }
  xml::XmlDocument doc;
  // This function takes the page and the size before the filter, while GetArtistListXMLData above
  // takes the filter first. The numbers are easily put in the wrong place, as all three are
  // integers.
  ASSERT_NO_FATAL_FAILURE(Load(GetArtistList(*FCon, 1, 24, 2, FTemp, QStringLiteral("UTF-8")), doc));
  EXPECT_EQ(names(doc, QStringLiteral("/artist-list/artists/artist")), QStringList({"Ab[ba]", "abbaesque"}));
  EXPECT_EQ(Values(doc, QStringLiteral("/artist-list/artists/artist"), "is-artist"), QStringList({"0", "0"}));
  EXPECT_EQ(Values(doc, QStringLiteral("/artist-list/page-navigation"), "sexp"), QStringList({"50"}));
  const auto thumbs = [&] { return QDir(FTemp).entryList({QStringLiteral("*_artistlist_mib_pic.jpg")}, QDir::Files).size(); };
  // Counted before the list is made, as the calls above have already left pictures in the folder.
  const qsizetype before = thumbs();
  ASSERT_NO_FATAL_FAILURE(Load(GetArtistList(*FCon, 0, 0, 0, FTemp, QStringLiteral("UTF-8")), doc));
  EXPECT_EQ(names(doc, QStringLiteral("/artist-list/artists/artist")),
            QStringList({"100% Pure", "A_B", "Ab[ba]", "Abba", "Back\\slash", "Bang!", kHardShown, "abbaesque"}));
  const xml::XmlNode abba = doc.SelectSingleNode(QStringLiteral("/artist-list/artists/artist[@id='1']"));
  EXPECT_EQ(abba.Attribute(QStringLiteral("country")), QStringLiteral("Sweden"));
  EXPECT_EQ(abba.Attribute(QStringLiteral("country-id")), QStringLiteral("2"));
  EXPECT_EQ(abba.Attribute(QStringLiteral("formed")), QStringLiteral("1972"));
  EXPECT_EQ(abba.Attribute(QStringLiteral("disbanded")), QStringLiteral("1980"));
  EXPECT_EQ(abba.Attribute(QStringLiteral("url")), QStringLiteral("http://abba/?a=1&b=2"));
  // A yes is written as -1 in these attributes, here and in has-picture, and a no as 0.
  EXPECT_EQ(abba.Attribute(QStringLiteral("is-artist")), QStringLiteral("-1"));
  EXPECT_EQ(abba.Attribute(QStringLiteral("has-picture")), QStringLiteral("-1"));
  EXPECT_EQ(abba.Attribute(QStringLiteral("has-bio")), QStringLiteral("0"));
  EXPECT_EQ(abba.Attribute(QStringLiteral("total-items")), QStringLiteral("1"));
  const QString face = abba.Attribute(QStringLiteral("picture"));
  EXPECT_TRUE(QFileInfo(face).fileName().startsWith(QLatin1String("mib_{"))) << qPrintable(face);
  EXPECT_EQ(SearchReadBytes(face), QByteArray("abba face"));
  // The seven other artists have an empty picture attribute and not one that names a missing file.
  EXPECT_EQ(Values(doc, QStringLiteral("/artist-list/artists/artist[@id!='1']"), "picture"), QStringList(7, QString()));
  // A file of its own for the one picture, none for the artists without.
  EXPECT_EQ(thumbs(), before + 1);

  // Albums: downloaded ones left out, the subtitle in brackets, the rating on the 1 to 10 scale.
  Exec("UPDATE tblAlbums SET AlbumSubtitle = '  Live ', ReleaseYear = 1974 WHERE Album_ID = 1");
  // A subtitle of blanks counts as none, so the name of album 2 gets no empty brackets.
  Exec("UPDATE tblAlbums SET AlbumSubtitle = '   ' WHERE Album_ID = 2");
  // A downloaded album of type 2. It has to stay out of the full list and also out of the one
  // filtered by that type further down.
  Insert("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumSortOrder, AlbumArtist, ReleaseType, Downloaded) VALUES "
         "(?, ?, ?, ?, ?, ?)",
         {{7, QStringLiteral("Shop"), QStringLiteral("Shop"), QStringLiteral("Abba"), 2, 1}});
  ASSERT_NO_FATAL_FAILURE(Load(GetAlbumsList(*FCon, 0, 0, 0, FTemp, QStringLiteral("UTF-8")), doc));
  const QString albums = QStringLiteral("/album-list/albums/album");
  // The blanks around the subtitle are cut off before the brackets are added, and nothing stands
  // between name and bracket.
  EXPECT_EQ(names(doc, albums), QStringList({kHardShown, "Other", "Zed[Live]"}));
  const xml::XmlNode zed = doc.SelectSingleNode(QStringLiteral("/album-list/albums/album[@id='1']"));
  EXPECT_EQ(zed.Attribute(QStringLiteral("artist")), QStringLiteral("Abba"));
  EXPECT_EQ(zed.Attribute(QStringLiteral("publisher")), QStringLiteral("Polar"));
  EXPECT_EQ(zed.Attribute(QStringLiteral("rating")), QStringLiteral("10"));
  EXPECT_EQ(zed.Attribute(QStringLiteral("relyear")), QStringLiteral("1974"));
  EXPECT_EQ(zed.Attribute(QStringLiteral("total-items")), QStringLiteral("2"));
  EXPECT_EQ(zed.Attribute(QStringLiteral("releasetype")), QStringLiteral("1"));
  EXPECT_TRUE(zed.Attribute(QStringLiteral("picture")).isEmpty());
  EXPECT_EQ(Values(doc, QStringLiteral("/album-list/page-navigation"), "link-type"), QStringList({"9"}));
  // The release types: as many as the translation has, the first the one that lifts the filter.
  const QStringList types = Values(doc, QStringLiteral("/album-list/releasetypes/reltype"), "name");
  ASSERT_EQ(types.size(), TestTranslation().StringCount(QStringLiteral("Release Types")));
  EXPECT_EQ(types.mid(0, 3), QStringList({"All", "Maxi", "Album"}));
  // The ids count from 0, so the last one is the number of types less one.
  EXPECT_EQ(Values(doc, QStringLiteral("/album-list/releasetypes/reltype[last()]"), "id"),
            QStringList({QString::number(types.size() - 1)}));
  // Album 2 alone has type 2 and is not downloaded.
  ASSERT_NO_FATAL_FAILURE(Load(GetAlbumsList(*FCon, 1, 24, 2, FTemp, QStringLiteral("UTF-8")), doc));
  EXPECT_EQ(Values(doc, albums, "id"), QStringList({"2"}));
  EXPECT_EQ(Values(doc, albums, "name"), QStringList({kHardShown}));
  EXPECT_EQ(Values(doc, QStringLiteral("/album-list/page-navigation"), "search-expr"), QStringList({"2"}));
  ASSERT_NO_FATAL_FAILURE(Load(GetAlbumsList(*FCon, 1, 24, 4, FTemp, QStringLiteral("UTF-8")), doc));
  EXPECT_TRUE(doc.SelectNodes(albums).isEmpty());
  // An empty result still counts as one page, and the release types are all offered so that
  // another can be chosen.
  EXPECT_EQ(Values(doc, QStringLiteral("/album-list/page-navigation"), "total"), QStringList({"1"}));
  EXPECT_EQ(doc.SelectNodes(QStringLiteral("/album-list/releasetypes/reltype")).size(), types.size());
}

TEST_P(MIBCataloguePages, ArtistDownloadPage)
{
  // Fills four of the artist's optional fields. The expected items below are these four with the
  // id and the name.
  FCon->Execute(QStringLiteral("UPDATE tblArtists SET ArtistPicture = ?, Biography = ?, ArtistURL = ?, BornName = ? "
                               "WHERE Artist_ID = 1"),
                {QByteArray("abba face"), QStringLiteral("<b>Four</b> & <script>alert(1)</script> ]]> end"),
                 QStringLiteral("http://abba/?a=1&b=2"), QStringLiteral("Agnetha \"& co\"")});
  // Relations of Abba: two shown by type then name; the type 99 and the reverse relation are not.
  Insert("INSERT INTO tblArtistRelations (ArtistRelation_ID, Artist_ID, RelatedArtist_ID, RelationType) VALUES (?, ?, ?, ?)",
         {{1, 1, 8, 1}, {2, 1, 4, 1}, {3, 1, 2, 0}, {4, 1, 3, 99}, {5, 5, 1, 0}});
  const QString xmlText = TArtistDownloadRenderClass::GenerateXMLPage(*FCon, QStringLiteral("Abba"), false, FTemp);
  xml::XmlDocument doc;
  ASSERT_NO_FATAL_FAILURE(Load(xmlText, doc));
  EXPECT_EQ(Children(doc), QStringList({"data", "relations"}));
  EXPECT_EQ(Values(doc, QStringLiteral("/artist/data/item"), "name"),
            QStringList({"id", "name", "picture", "biography", "url", "born-name"}));
  // Reads from the document by reference, so after another Load the same function gives the new
  // artist's values.
  const auto item = [&](const char *AName) {
    return doc.SelectSingleNode(QStringLiteral("/artist/data/item[@name='%1']").arg(QLatin1String(AName))).Text();
  };
  EXPECT_EQ(item("id"), QStringLiteral("1"));
  EXPECT_EQ(item("url"), QStringLiteral("http://abba/?a=1&b=2"));
  EXPECT_EQ(item("born-name"), QStringLiteral("Agnetha \"& co\""));
  EXPECT_TRUE(item("biography").startsWith(QLatin1String("<b>Four</b> &amp; "))) << qPrintable(item("biography"));
  EXPECT_FALSE(item("biography").contains(QLatin1String("<script")));
  const QString face = item("picture");
  // The prefix "mib_dla_" sets these pictures apart from those of other pages; the count at the
  // end of the test looks for it.
  EXPECT_TRUE(QFileInfo(face).fileName().startsWith(QLatin1String("mib_dla_{"))) << qPrintable(face);
  EXPECT_EQ(SearchReadBytes(face), QByteArray("abba face"));
  EXPECT_EQ(Values(doc, QStringLiteral("/artist/relations/relation"), "name"),
            QStringList({"abbaesque", "100% Pure", kHardShown}));
  // Type 0 comes before type 1, and the two of type 1 are ordered by name. The row that leads from
  // artist 5 to Abba is a relation of the other artist and is not listed.
  EXPECT_EQ(Values(doc, QStringLiteral("/artist/relations/relation"), "type"), QStringList({"0", "1", "1"}));

  // The page: the transform xsltproc makes of the same document, which is kept as dlart.xml.
  if (HaveProgram(QStringLiteral("xsltproc"))) {
    // Both values are rendered from the same XML, so only the template's parameter differs between
    // the two pages.
    for (const bool extended : {false, true}) {
      QString error;
      const QString file = TArtistDownloadRenderClass::RenderData(xmlText, extended, FSettings, error);
      ASSERT_FALSE(file.isEmpty()) << qPrintable(error);
      EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QLatin1String("mib_{")));
      // The document on disk must be the given text byte for byte in UTF-8, since its declaration
      // tells a reader how to decode it.
      EXPECT_EQ(SearchReadBytes(FTemp + QStringLiteral("dlart.xml")), xmlText.toUtf8());
      EXPECT_EQ(XmllintErrors(FTemp + QStringLiteral("dlart.xml")), QString());  // read under its own declaration
      QByteArray out, page;
      // The two parameters the page sets itself are given here as well; has_extendedinfo takes -1
      // for yes. With other values xsltproc's output would differ from the page.
      ASSERT_NO_FATAL_FAILURE(Xsltproc("downloadartist.xsl", xmlText,
                                       {{QStringLiteral("has_extendedinfo"), extended ? QStringLiteral("-1") : QStringLiteral("0")},
                                        {QStringLiteral("link_info"), QStringLiteral("0")}},
                                       out));
      ASSERT_NO_FATAL_FAILURE(PageAsTransformed(file, page));
      EXPECT_EQ(page, out);
      EXPECT_TRUE(out.contains("<b>Four</b>")) << out.constData();
      EXPECT_TRUE(out.contains("href=\"tavrin-cmd:ShowArtist?a=100%25%20Pure\"")) << out.constData();
      EXPECT_TRUE(out.contains("Agnetha \"&amp; co\"")) << out.constData();
      EXPECT_FALSE(out.contains("<script>"));
    }
  }
  // A skin without the template: no page, the reason said.
  TMIBRenderSettings broken = FSettings;
  // A copy of the settings with a folder that does not exist, so the shared settings stay usable.
  broken.SkinFolder = FTemp + QStringLiteral("noskin/");
  QString error;
  EXPECT_TRUE(TArtistDownloadRenderClass::RenderData(xmlText, false, broken, error).isEmpty());
  EXPECT_FALSE(error.isEmpty());

  // No picture: an empty item and no file; a name without a row: empty data and relations.
  const auto pictures = [&] { return QDir(FTemp).entryList({QStringLiteral("mib_dla_*")}, QDir::Files).size(); };
  // Taken after Abba's picture has been written. The two artists that follow must not add a file.
  const qsizetype before = pictures();
  ASSERT_NO_FATAL_FAILURE(Load(TArtistDownloadRenderClass::GenerateXMLPage(*FCon, QStringLiteral("A_B"), true, FTemp), doc));
  EXPECT_TRUE(item("picture").isEmpty());
  EXPECT_EQ(item("name"), QStringLiteral("A_B"));
  // With the extended information, the artist's appearances and discography as the further pages list them.
  for (const char *list : {"/artist/Apperances", "/artist/Secondaries", "/artist/Discography"})
    EXPECT_EQ(doc.SelectNodes(QLatin1String(list)).size(), 1) << list;
  // An unknown name is no error: both sections are there without content, so the result remains a
  // document that can be loaded.
  ASSERT_NO_FATAL_FAILURE(Load(TArtistDownloadRenderClass::GenerateXMLPage(*FCon, QStringLiteral("Nobody"), false, FTemp), doc));
  EXPECT_TRUE(doc.SelectSingleNode(QStringLiteral("/artist/data")).ChildElements().isEmpty());
  EXPECT_TRUE(doc.SelectSingleNode(QStringLiteral("/artist/relations")).ChildElements().isEmpty());
  EXPECT_EQ(pictures(), before);
}

// Both engines run the same tests with the same expected values, so an order or a comparison that
// one of them does differently shows up as a failure for that engine.
INSTANTIATE_TEST_SUITE_P(Engines, MIBCataloguePages, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
} // namespace tavrin::test
