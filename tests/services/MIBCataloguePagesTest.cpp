// The catalogue pages of the music information (search, genre, year) on the file database and on MariaDB, over
// one generated library whose names hold what breaks quoting, markup and LIKE patterns: the same rows on both
// engines, every document well formed for xmllint, and each page the pipeline makes equal to xsltproc's
// transform of the same XML.

#include "services/musicinfo/pages/GenreOverviewRenderClass.h"
#include "services/musicinfo/pages/GenreRenderClass.h"
#include "services/musicinfo/pages/PublisherListRenderClass.h"
#include "services/musicinfo/pages/SearchRenderClass.h"
#include "services/musicinfo/pipeline/MIBRenderWorker.h"

#include "common/TestSupport.h"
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
const QVariant kNoId = QVariant(QMetaType(QMetaType::Int));

QByteArray SearchReadBytes(const QString &APath)
{
  QFile f(APath);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class MIBCataloguePages : public ::testing::TestWithParam<TTestEngine>
{
protected:
  void SetUp() override
  {
    TAVRIN_SKIP_WITHOUT_ENGINE(GetParam());
    FDb = std::make_unique<TTestDatabase>(GetParam());
    FCon = std::make_unique<TAdoConnection>(FDb->Params());
    schema::CreateSchema(*FCon, GetParam() == TTestEngine::MariaDb ? dtMySQL : dtAccess, schema::kCurrentMinor);
    FTemp = MakeTempDir(QStringLiteral("mibsearch")) + QLatin1Char('/');
    FSettings.SkinFolder = SourcePath("/resources/MIB/Default/");
    FSettings.TempFolder = FTemp;

    Exec("INSERT INTO tblLibraries (Library_ID, LibraryName, LibraryType, IconIndex) VALUES (1, 'Music', 0, 0)");
    Exec("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName, IconIndex) VALUES (1, 1, 'Disc', 0)");
    Insert("INSERT INTO tblCountries (Country_ID, CountryName) VALUES (?, ?)",
           {{1, QStringLiteral("")}, {2, QStringLiteral("Sweden")}, {3, kHard}});
    Insert("INSERT INTO tblGenreStyles (genre_style_id, genre_style_name, genre_style_parent_id) VALUES (?, ?, ?)",
           {{1, QStringLiteral("Rock & Roll"), kNoId}, {2, QStringLiteral("Glam"), 1}});
    Insert("INSERT INTO tblGenres (Genre_ID, GenreName, genre_style_id) VALUES (?, ?, ?)",
           {{1, QStringLiteral("Glam Rock"), 2}, {2, kHard, kNoId}, {3, QStringLiteral("Unused Rock"), 2}});
    Insert("INSERT INTO tblLabels (Label_ID, LabelName, Country_ID, LabelPicture) VALUES (?, ?, ?, ?)",
           {{1, QStringLiteral("Polar"), 2, QByteArray("polar logo")},
            {2, kHard, 3, QByteArray("odd logo")},
            {3, QStringLiteral("Ghost Label"), 2, QVariant(QMetaType(QMetaType::QByteArray))}});

    // Artists: the hard names, one for each LIKE character alone, and two without tracks.
    const QString names[] = {QStringLiteral("Abba"), QStringLiteral("abbaesque"), QStringLiteral("Ab[ba]"),
                             QStringLiteral("100% Pure"), QStringLiteral("A_B"), QStringLiteral("Back\\slash"),
                             QStringLiteral("Bang!"), kHard, QStringLiteral("Abba Ghost"), QStringLiteral("AxB")};
    for (int i = 0; i < 10; ++i)
      FCon->Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName, ArtistSortOrder, Country_ID, "
                                   "Formed, HasPicture, HasBiography) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {i + 1, names[i], names[i], i == 0 ? 2 : (i == 7 ? 3 : 1), i == 0 ? 1972 : 0, i == 0 ? 1 : 0, 0});
    Insert("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumSortOrder, AlbumArtist, AlbumLabel, ReleaseType, "
           "AvgRating, TotalItems, TotalLength) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
           {{1, QStringLiteral("Zed"), QStringLiteral("Alpha Sort"), QStringLiteral("Abba"), QStringLiteral("Polar"), 1,
             255, 2, 400},
            {2, kHard, kHard, kHard, kHard, 2, 0, 3, 3700},
            {3, QStringLiteral("Other"), QStringLiteral("Zed Hidden"), QStringLiteral("Abba"), QString(), 1, 0, 0, 0}});
    // Tracks (artist index into names, album, title, genre, publisher, relyear).
    Track(1, 1, 1, QStringLiteral("Waterloo"), QStringLiteral("Glam Rock"), QStringLiteral("Polar"), 1974);
    Track(2, 2, 1, QStringLiteral("Hey"), QStringLiteral("Glam Rock"), QStringLiteral("Polar"), -1);
    Track(3, 3, 2, QString(), kHard, kHard, 0);
    Track(4, 4, 2, QStringLiteral("Pure"), QStringLiteral("Glam Rock"), kHard, 1999);
    Track(5, 5, 2, QStringLiteral("Under"), QString(), QString(), 1980);
    Track(6, 6, 2, QStringLiteral("Slash"), QString(), QString(), 1980);
    Track(7, 7, 2, QStringLiteral("Bang"), QString(), QString(), 1981);
    Track(8, 8, 2, kHard, kHard, kHard, 2000);
    FCon->Execute(QStringLiteral("UPDATE tblDetail SET subtitle = 'Live', remix = 'Edit', songlength = 3725, "
                                 "recyear = 1973 WHERE detail_id = 1"));
  }
  void TearDown() override
  {
    FCon.reset();
    FDb.reset();
  }
  void Exec(const char *ASQL) { FCon->Execute(QString::fromUtf8(ASQL)); }
  void Insert(const char *ASQL, const QList<QVariantList> &ARows)
  {
    for (const QVariantList &row : ARows)
      FCon->Execute(QString::fromUtf8(ASQL), row);
  }
  void Track(int ADetail, int AArtist, int AAlbum, const QString &ATitle, const QString &AGenre, const QString &ALabel,
             int ARel)
  {
    const QString artist = FCon->Scalar(QStringLiteral("SELECT ArtistName FROM tblArtists WHERE Artist_ID = ?"),
                                        {AArtist}).toString();
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (detail_id, volume_id, path, filename, album_id, artist, title, "
                                 "genre, publisher, relyear, recyear) VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                  {ADetail, FTemp, QStringLiteral("t%1.mp3").arg(ADetail), AAlbum, artist, ATitle, AGenre, ALabel, ARel});
    FCon->Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Detail_ID, artist, Artist_ID, OrderNumber) VALUES "
                                 "(?, ?, ?, 0)"),
                  {ADetail, artist, AArtist});
  }
  QString Search(const QString &APattern, int AType, int APageSize = 0, int APageID = 0, bool ASortOrder = false)
  {
    return TSearchRenderClass::GetSearchXMLData(APattern, AType, QStringLiteral("UTF-8"), APageSize, APageID, FTemp,
                                                FCon.get(), ASortOrder);
  }
  QString Genre(const QString &AGenre)
  {
    return TGenreRenderClass::GetGenreXMLData(AGenre, FTemp, QStringLiteral("stats.xml"), QStringLiteral("UTF-8"),
                                              FCon.get());
  }
  QString Year(const QString &AYear)
  {
    return TYearRenderClass::GetYearXMLData(AYear, FTemp, QStringLiteral("UTF-8"), FCon.get());
  }
  void Played(int ADetail, int ATimes)
  {
    for (int i = 0; i < ATimes; ++i)
      FCon->Execute(QStringLiteral("INSERT INTO tblHistory (Detail_ID, PlayedDate) VALUES (?, ?)"),
                    {ADetail, QDateTime(QDate(2024, 3, 1), QTime(12, 0)).addSecs(i)});
  }
  // Loads the document, after xmllint has found it well formed.
  void Load(const QString &AXml, xml::XmlDocument &ADoc)
  {
    const QString file = FTemp + QStringLiteral("search.xml");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(AXml.toUtf8());
    f.close();
    if (HaveProgram(QStringLiteral("xmllint"))) {
      QByteArray err;
      EXPECT_EQ(RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}, nullptr, &err), 0)
          << err.constData();
    }
    ASSERT_TRUE(ADoc.LoadXml(AXml)) << qPrintable(ADoc.LastError().Message);
  }
  QStringList Values(const xml::XmlDocument &ADoc, const QString &AXPath, const char *AAttribute)
  {
    QStringList out;
    for (const xml::XmlNode &n : ADoc.SelectNodes(AXPath))
      out << n.Attribute(QLatin1String(AAttribute));
    return out;
  }
  QStringList Children(const xml::XmlDocument &ADoc)
  {
    QStringList out;
    for (const xml::XmlNode &n : ADoc.DocumentElement().ChildElements())
      out << n.Name();
    return out;
  }

  std::unique_ptr<TTestDatabase> FDb;
  std::unique_ptr<TAdoConnection> FCon;
  QString FTemp;
  TMIBRenderSettings FSettings;
};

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
  EXPECT_EQ(Values(doc, QStringLiteral("/Search/Artists/Artist[1]"), "country"), QStringList({"Sweden"}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Search/Artists/Artist[1]"), "formed"), QStringList({"1972"}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Search/Artists/Artist[1]"), "picture"), QStringList({"1"}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Search/Artists/Artist[1]"), "count"), QStringList({"1"}));
}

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
    EXPECT_EQ(Children(doc), c.Sections) << c.Type;
  }
  xml::XmlDocument years;
  ASSERT_NO_FATAL_FAILURE(Load(Search(QStringLiteral("%"), stYears), years));
  // Release and recording years once each, ascending; -1 and 0 are none.
  EXPECT_EQ(Values(years, QStringLiteral("/Search/Years/Year"), "value"),
            QStringList({"1973", "1974", "1980", "1981", "1999", "2000"}));
}

TEST_P(MIBCataloguePages, SectionsOfAHardName)
{
  xml::XmlDocument doc;
  ASSERT_NO_FATAL_FAILURE(Load(Search(QStringLiteral("%") + kHard + QStringLiteral("%"), stAll), doc));
  EXPECT_EQ(Values(doc, QStringLiteral("/Search/Artists/Artist"), "name"), QStringList({kHardShown}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Search/Albums/Album"), "name"), QStringList({kHardShown}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Search/Albums/Album"), "length"), QStringList({"3700"}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Search/Genres/Genre"), "name"), QStringList({kHardShown}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Search/Genres/Genre"), "occurances"), QStringList({"2"}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Search/Labels/Label"), "name"), QStringList({kHardShown}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Search/Labels/Label"), "country"), QStringList({kHardShown}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Search/Labels/Label"), "albumcount"), QStringList({"1"}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Search/Countries/Country"), "name"), QStringList({kHardShown}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Search/Countries/Country"), "artists"), QStringList({"1"}));
  // Tracks that carry the name anywhere: its title, its genre or publisher.
  EXPECT_EQ(Values(doc, QStringLiteral("/Search/Tracks/Track"), "id"), QStringList({"3", "8", "4"}));

  xml::XmlDocument genres;
  ASSERT_NO_FATAL_FAILURE(Load(Search(QStringLiteral("%rock%"), stGenres), genres));
  // Known genres the tracks carry; the unused one is not listed.
  EXPECT_EQ(Values(genres, QStringLiteral("/Search/Genres/Genre"), "name"), QStringList({"Glam Rock"}));
  EXPECT_EQ(Values(genres, QStringLiteral("/Search/Genres/Genre"), "style"), QStringList({"Glam"}));
  EXPECT_EQ(Values(genres, QStringLiteral("/Search/Genres/Genre"), "category"), QStringList({"Rock & Roll"}));
  EXPECT_EQ(Values(genres, QStringLiteral("/Search/Genres/Genre"), "categoryid"), QStringList({"1"}));
  EXPECT_EQ(Values(genres, QStringLiteral("/Search/Genres/Genre"), "occurances"), QStringList({"3"}));
}

TEST_P(MIBCataloguePages, Tracks)
{
  QFile(FTemp + QStringLiteral("t1.mp3")).open(QIODevice::WriteOnly);
  xml::XmlDocument doc;
  ASSERT_NO_FATAL_FAILURE(Load(Search(QStringLiteral("%"), stTracks), doc));
  const QString t = QStringLiteral("/Search/Tracks/Track");
  // By title, an empty title listed by its file name.
  EXPECT_EQ(Values(doc, t, "id"), QStringList({"3", "7", "2", "8", "4", "6", "5", "1"}));
  QStringList titles = Values(doc, t, "title");
  EXPECT_EQ(titles.first(), QStringLiteral("t3.mp3"));
  EXPECT_TRUE(titles.contains(QStringLiteral("Waterloo [Live] (Edit)")));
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
  ASSERT_NO_FATAL_FAILURE(Load(Search(QStringLiteral("%Waterloo%"), stTracks), doc));
  EXPECT_EQ(Values(doc, t, "id"), QStringList({"1"}));
}

TEST_P(MIBCataloguePages, PagesAndTheSortOrderColumn)
{
  for (int i = 1; i <= 45; ++i) {
    FCon->Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName, ArtistSortOrder, Country_ID) VALUES "
                                 "(?, ?, ?, 1)"),
                  {100 + i, QStringLiteral("Paged %1").arg(i, 2, 10, QLatin1Char('0')),
                   QStringLiteral("Paged %1").arg(i, 2, 10, QLatin1Char('0'))});
    Track(100 + i, 100 + i, 1, QStringLiteral("p%1").arg(i), QString(), QString(), 1990);
  }
  FCon->Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName, ArtistSortOrder, Country_ID) VALUES "
                               "(200, 'Paged Ghost', 'Paged Ghost', 1)"));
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
    for (int i = 0; i < c.Count; ++i)
      expected << QString::number(100 + c.First + i);
    EXPECT_EQ(Values(doc, QStringLiteral("/Search/Artists/Artist"), "id"), expected) << c.Page;
    // A page past the last: the last page's navigation and no rows.
    EXPECT_EQ(Values(doc, QStringLiteral("/Search/artist-page-navigation"), "current"), QStringList({c.Current}));
    EXPECT_EQ(Values(doc, QStringLiteral("/Search/artist-page-navigation"), "total"), QStringList({"3"}));
    EXPECT_EQ(Values(doc, QStringLiteral("/Search/artist-page-navigation"), "total-records"), QStringList({"45"}));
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
  for (const auto &o : orders) {
    xml::XmlDocument doc;
    ASSERT_NO_FATAL_FAILURE(Load(Search(QStringLiteral("%zed%"), stAlbums, 0, 0, o.SortOrder), doc));
    EXPECT_EQ(Values(doc, QStringLiteral("/Search/Albums/Album"), "name"), o.Albums) << o.SortOrder;
    EXPECT_EQ(Values(doc, QStringLiteral("/Search/UnavailableAlbums/UnavailableAlbum"), "name"), o.Unavailable);
  }
  xml::XmlDocument album;
  ASSERT_NO_FATAL_FAILURE(Load(Search(QStringLiteral("Zed"), stAlbums), album));
  EXPECT_EQ(Values(album, QStringLiteral("/Search/Albums/Album"), "rating"), QStringList({"10"}));
  EXPECT_EQ(Values(album, QStringLiteral("/Search/Albums/Album"), "publisher"), QStringList({"Polar"}));
  EXPECT_EQ(Values(album, QStringLiteral("/Search/Albums/Album"), "tracks"), QStringList({"2"}));
}

TEST_P(MIBCataloguePages, PublishersAndTheirLogos)
{
  xml::XmlDocument doc;
  ASSERT_NO_FATAL_FAILURE(Load(Search(QStringLiteral("%"), stLabels), doc));
  EXPECT_EQ(Values(doc, QStringLiteral("/Search/Labels/Label"), "name"), QStringList({kHardShown, "Polar"}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Search/Labels/Label"), "albumcount"), QStringList({"1", "1"}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Search/UnavailableLabels/UnavailableLabel"), "name"),
            QStringList({"Ghost Label"}));
  const QStringList files = Values(doc, QStringLiteral("/Search/Labels/Label"), "picture-file");
  ASSERT_EQ(files.size(), 2);
  // Each logo a file of its own, taken by the view's clean-up.
  EXPECT_NE(files[0], files[1]);
  EXPECT_EQ(SearchReadBytes(files[0]), QByteArray("odd logo"));
  EXPECT_EQ(SearchReadBytes(files[1]), QByteArray("polar logo"));
  for (const QString &f : files) {
    EXPECT_TRUE(QFileInfo(f).fileName().startsWith(QLatin1String("mib_{"))) << qPrintable(f);
    EXPECT_EQ(QFileInfo(f).absolutePath() + QLatin1Char('/'), FTemp);
  }
  EXPECT_EQ(Values(doc, QStringLiteral("/Search/Labels/Label"), "picture-file-esc"), files);
  // A second search writes new files: a page never shows another's logo.
  xml::XmlDocument again;
  ASSERT_NO_FATAL_FAILURE(Load(Search(QStringLiteral("Polar"), stLabels), again));
  const QStringList polar = Values(again, QStringLiteral("/Search/Labels/Label"), "picture-file");
  ASSERT_EQ(polar.size(), 1);
  EXPECT_FALSE(files.contains(polar[0]));
}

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
    EXPECT_EQ(r.Doc.isEmpty(), c.Result != mptSearch) << qPrintable(r.ErrorMessage);
  }
}

// Each page is the transform xsltproc makes of the same XML with the same parameters, plus the policy, the line
// ends and the signature.
TEST_P(MIBCataloguePages, PagesEqualXsltproc)
{
  if (!HaveProgram(QStringLiteral("xsltproc")))
    GTEST_SKIP() << "xsltproc is needed";
  Played(1, 2);
  Played(4, 1);
  FCon->Execute(QStringLiteral("UPDATE tblGenres SET GenreDefinition = ? WHERE Genre_ID = 1"),
                {QStringLiteral("<b>glam</b><script>alert(1)</script>")});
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
  };
  // The logos are new files each time: compared without their names.
  const QRegularExpression logo(QStringLiteral("mib_%7B[0-9a-fA-F-]+%7D_publ_mib_pic.jpg"));
  for (const auto &c : cases) {
    const TMIBRenderResult r = RenderMIBPage(*FCon, c.Request, FSettings);
    ASSERT_FALSE(r.Doc.isEmpty()) << c.Template << ": " << qPrintable(r.ErrorMessage);
    const QString xmlFile = FTemp + QStringLiteral("page.xml");
    QFile f(xmlFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.Xml().toUtf8());
    f.close();
    QStringList args;
    for (const xml::Attribute &p : MIBTemplateParameters(FSettings))
      args << QStringLiteral("--stringparam") << p.Name << p.Value;
    args << FSettings.SkinFolder + QLatin1String(c.Template) << xmlFile;
    QByteArray out, err;
    ASSERT_EQ(RunProgram(QStringLiteral("xsltproc"), args, &out, &err), 0) << err.constData();
    QByteArray page = SearchReadBytes(r.Doc);
    page.remove(0, 3);
    const QByteArray meta =
        "<meta http-equiv=\"Content-Security-Policy\" content=\"" + MIBPageSecurityPolicy().toUtf8() + "\">";
    const qsizetype at = page.indexOf(meta);
    ASSERT_GT(at, 0) << c.Template;
    page.remove(at, meta.size());
    page.replace("\r\n", "\n");
    EXPECT_EQ(QString::fromUtf8(page).replace(logo, QStringLiteral("LOGO")),
              QString::fromUtf8(out).replace(logo, QStringLiteral("LOGO")))
        << c.Template;
    for (const QString &shown : c.Shows)
      EXPECT_TRUE(out.contains(shown.toUtf8())) << c.Template << ": " << qPrintable(shown) << "\n" << out.constData();
    EXPECT_FALSE(out.contains("<script>")) << c.Template;
  }
}

TEST(MIBCatalogueBlocks, ShareOfTheCollection)
{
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
  FCon->Execute(QStringLiteral("UPDATE tblGenres SET GenreDefinition = ? WHERE Genre_ID = 1"),
                {QStringLiteral("<b>glam</b> & <script>alert(1)</script> ]]> end")});
  FCon->Execute(QStringLiteral("UPDATE tblArtists SET ArtistPicture = ? WHERE Artist_ID = 4"), {QByteArray("pure face")});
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
  const QString definition = doc.SelectSingleNode(QStringLiteral("/Genre/Definition")).Text();
  EXPECT_TRUE(definition.startsWith(QLatin1String("<b>glam</b> &amp; "))) << qPrintable(definition);
  EXPECT_FALSE(definition.contains(QLatin1String("<script")));
  EXPECT_TRUE(definition.endsWith(QLatin1String("]]&gt; end"))) << qPrintable(definition);
  EXPECT_EQ(Values(doc, QStringLiteral("/Genre/Artists/Artist"), "name"), QStringList({"100% Pure", "Abba", "abbaesque"}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Genre/Artists/Artist"), "num"), QStringList({"1", "1", "1"}));
  EXPECT_TRUE(doc.SelectNodes(QStringLiteral("/Genre/AdditionalArtists")).isEmpty());
  // The sample pictures: a file for the artist with one, none for the others.
  EXPECT_EQ(Values(doc, QStringLiteral("/Genre/SampleArtists/SampleArtist"), "id"), QStringList({"4", "1", "2"}));
  const QStringList pictures = Values(doc, QStringLiteral("/Genre/SampleArtists/SampleArtist"), "picture");
  EXPECT_EQ(pictures, QStringList({FTemp + QStringLiteral("mib_0_genreartist_mib_pic.jpg"), "", ""}));
  EXPECT_EQ(SearchReadBytes(pictures.value(0)), QByteArray("pure face"));
  EXPECT_FALSE(QFileInfo::exists(FTemp + QStringLiteral("mib_1_genreartist_mib_pic.jpg")));
  EXPECT_EQ(Values(doc, QStringLiteral("/Genre/RelatedGenres/RelatedGenre"), "name"), QStringList({"Unused Rock"}));
  // Play counts 5, 5, 5: one rank, full width.
  EXPECT_EQ(Values(doc, QStringLiteral("/Genre/most-played/item"), "rank"), QStringList({"1", "1", "1"}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Genre/most-played/item"), "width"), QStringList({"120", "120", "120"}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Genre/most-played/item[1]/artists/artist"), "name"), QStringList({"Abba"}));

  // A genre the genres table does not hold, and one with the hard name.
  xml::XmlDocument unknown;
  ASSERT_NO_FATAL_FAILURE(Load(Genre(QStringLiteral("Nope")), unknown));
  EXPECT_EQ(unknown.DocumentElement().Attribute(QStringLiteral("styleid")), QStringLiteral("-1"));
  EXPECT_EQ(unknown.DocumentElement().Attribute(QStringLiteral("category")), QString());
  EXPECT_EQ(unknown.DocumentElement().Attribute(QStringLiteral("percent")), QStringLiteral("0%"));
  EXPECT_EQ(unknown.SelectSingleNode(QStringLiteral("/Genre/Definition")).Text(), QString());
  EXPECT_TRUE(unknown.SelectNodes(QStringLiteral("/Genre/RelatedGenres/RelatedGenre")).isEmpty());
  EXPECT_EQ(Values(unknown, QStringLiteral("/Genre/ActiveYears"), "start"), QStringList({""}));
  EXPECT_EQ(unknown.SelectNodes(QStringLiteral("/Genre/Artists")).size(), 1);
  xml::XmlDocument hard;
  ASSERT_NO_FATAL_FAILURE(Load(Genre(kHard), hard));
  EXPECT_EQ(hard.DocumentElement().Attribute(QStringLiteral("name")), kHardShown);
  EXPECT_EQ(Values(hard, QStringLiteral("/Genre/Artists/Artist"), "name"), QStringList({"Ab[ba]", kHardShown}));
  // A single year: no end.
  EXPECT_EQ(Values(hard, QStringLiteral("/Genre/ActiveYears"), "start"), QStringList({"2000"}));
  EXPECT_EQ(Values(hard, QStringLiteral("/Genre/ActiveYears"), "end"), QStringList({""}));
}

TEST_P(MIBCataloguePages, ArtistListOverflows)
{
  const struct
  {
    int Artists, Shown, Additional;
  } cases[] = {{60, 51, 9}, {51, 51, 0}};
  int id = 300;
  for (const auto &c : cases) {
    const QString genre = QStringLiteral("Many %1").arg(c.Artists);
    for (int i = 1; i <= c.Artists; ++i, ++id) {
      const QString name = QStringLiteral("%1 %2").arg(genre).arg(i, 2, 10, QLatin1Char('0'));
      FCon->Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName, ArtistSortOrder, Country_ID) VALUES "
                                   "(?, ?, ?, 1)"),
                    {id, name, name});
      // The first artist has the most tracks, the rest one each, by name.
      for (int t = 0; t < (i == 1 ? 2 : 1); ++t)
        Track(id * 10 + t, id, 1, QStringLiteral("x"), genre, QString(), 1990);
    }
    xml::XmlDocument doc;
    ASSERT_NO_FATAL_FAILURE(Load(Genre(genre), doc));
    const QStringList shown = Values(doc, QStringLiteral("/Genre/Artists/Artist"), "name");
    ASSERT_EQ(shown.size(), c.Shown) << c.Artists;
    EXPECT_EQ(shown.first(), genre + QStringLiteral(" 01"));
    EXPECT_EQ(Values(doc, QStringLiteral("/Genre/Artists/Artist[1]"), "num"), QStringList({"2"}));
    EXPECT_EQ(shown.last(), genre + QStringLiteral(" 51"));
    EXPECT_EQ(doc.SelectNodes(QStringLiteral("/Genre/AdditionalArtists/Artist")).size(), c.Additional) << c.Artists;
    EXPECT_EQ(doc.SelectNodes(QStringLiteral("/Genre/AdditionalArtists")).size(), c.Additional ? 1 : 0);
    EXPECT_EQ(doc.SelectNodes(QStringLiteral("/Genre/SampleArtists/SampleArtist")).size(), 5);
  }
}

TEST_P(MIBCataloguePages, YearPage)
{
  FCon->Execute(QStringLiteral("UPDATE tblArtists SET Disbanded = 1999 WHERE Artist_ID = 2"));
  FCon->Execute(QStringLiteral("UPDATE tblAlbums SET ReleaseYear = 1999, Downloaded = 0"));
  FCon->Execute(QStringLiteral("UPDATE tblAlbums SET Downloaded = 1 WHERE Album_ID = 3"));
  FCon->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicture = ? WHERE Album_ID = 1"), {QByteArray("zed cover")});
  Played(4, 2);
  xml::XmlDocument doc;
  ASSERT_NO_FATAL_FAILURE(Load(Year(QStringLiteral("1999")), doc));
  EXPECT_EQ(doc.DocumentElement().Attribute(QStringLiteral("name")), QStringLiteral("1999"));
  EXPECT_EQ(doc.DocumentElement().Attribute(QStringLiteral("percent")), QStringLiteral("12%"));  // 1 of 8
  EXPECT_EQ(Values(doc, QStringLiteral("/Year/Artists/Artist"), "name"), QStringList({"100% Pure"}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Year/ArtistYears/ArtistYear"), "artist"), QStringList({"abbaesque"}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Year/ArtistYears/ArtistYear"), "type"), QStringList({"1"}));
  // The albums of the year not downloaded, by rating upwards.
  EXPECT_EQ(Values(doc, QStringLiteral("/Year/SampleAlbums/SampleAlbum"), "id"), QStringList({"2", "1"}));
  EXPECT_EQ(Values(doc, QStringLiteral("/Year/SampleAlbums/SampleAlbum"), "name"),
            QStringList({kHardShown + QStringLiteral(" - ") + kHardShown, "Abba - Zed"}));
  const QStringList pictures = Values(doc, QStringLiteral("/Year/SampleAlbums/SampleAlbum"), "picture");
  EXPECT_EQ(pictures, QStringList({"", FTemp + QStringLiteral("mib_1_yearalbums_mib_pic.jpg")}));
  EXPECT_EQ(SearchReadBytes(pictures.value(1)), QByteArray("zed cover"));
  EXPECT_EQ(Values(doc, QStringLiteral("/Year/most-played/item"), "id"), QStringList({"4"}));

  xml::XmlDocument formed;
  ASSERT_NO_FATAL_FAILURE(Load(Year(QStringLiteral("1972")), formed));
  EXPECT_EQ(Values(formed, QStringLiteral("/Year/ArtistYears/ArtistYear"), "artist"), QStringList({"Abba"}));
  EXPECT_EQ(Values(formed, QStringLiteral("/Year/ArtistYears/ArtistYear"), "type"), QStringList({"0"}));
  EXPECT_EQ(formed.DocumentElement().Attribute(QStringLiteral("percent")), QStringLiteral("0%"));

  // A page id that is no number: the page "N/A" of the release year -1.
  xml::XmlDocument none;
  ASSERT_NO_FATAL_FAILURE(Load(Year(QStringLiteral("abc")), none));
  EXPECT_EQ(none.DocumentElement().Attribute(QStringLiteral("name")), QStringLiteral("N/A"));
  EXPECT_EQ(none.DocumentElement().Attribute(QStringLiteral("percent")), QStringLiteral("12%"));
  EXPECT_EQ(Values(none, QStringLiteral("/Year/Artists/Artist"), "name"), QStringList({"abbaesque"}));

  // Every track of the year: "100%"; an empty collection: "N/A".
  Exec("UPDATE tblDetail SET relyear = 1999");
  ASSERT_NO_FATAL_FAILURE(Load(Year(QStringLiteral("1999")), doc));
  EXPECT_EQ(doc.DocumentElement().Attribute(QStringLiteral("percent")), QStringLiteral("100%"));
  Exec("DELETE FROM tblHistory");
  Exec("DELETE FROM tblArtist_x_Detail");
  Exec("DELETE FROM tblDetail");
  ASSERT_NO_FATAL_FAILURE(Load(Year(QStringLiteral("1999")), doc));
  EXPECT_EQ(doc.DocumentElement().Attribute(QStringLiteral("percent")), QStringLiteral("N/A"));
  ASSERT_NO_FATAL_FAILURE(Load(Genre(QStringLiteral("Glam Rock")), doc));
  EXPECT_EQ(doc.DocumentElement().Attribute(QStringLiteral("percent")), QStringLiteral("N/A"));
}

TEST_P(MIBCataloguePages, GenreOverview)
{
  // A second category with a style of the same name, a style without category and an unused genre without style.
  Insert("INSERT INTO tblGenreStyles (genre_style_id, genre_style_name, genre_style_parent_id) VALUES (?, ?, ?)",
         {{3, QStringLiteral("Pop"), kNoId}, {4, QStringLiteral("Glam"), 3}, {5, QStringLiteral("Orphan"), kNoId}});
  Insert("INSERT INTO tblGenres (Genre_ID, GenreName, genre_style_id) VALUES (?, ?, ?)",
         {{4, QStringLiteral("Glam Pop"), 4}, {5, QStringLiteral("Orphan Beat"), 5}, {6, QStringLiteral("Lonely"), kNoId}});
  Track(20, 1, 1, QStringLiteral("gp"), QStringLiteral("Glam Pop"), QString(), 1990);
  Track(21, 1, 1, QStringLiteral("ob"), QStringLiteral("Orphan Beat"), QString(), 1990);
  xml::XmlDocument doc;
  ASSERT_NO_FATAL_FAILURE(Load(TGenreOverviewRenderClass::GetGenreOverviewXMLData(QStringLiteral("UTF-8"), FCon.get()), doc));
  QStringList tree;
  for (const xml::XmlNode &c : doc.SelectNodes(QStringLiteral("/GenreOverview/categories/category")))
    for (const xml::XmlNode &st : c.ChildElements())
      for (const xml::XmlNode &g : st.ChildElements())
        tree << QStringLiteral("%1/%2/%3").arg(c.Attribute(QStringLiteral("name")), st.Attribute(QStringLiteral("name")),
                                               g.Attribute(QStringLiteral("name")));
  EXPECT_EQ(tree, QStringList({"Pop/Glam/Glam Pop", "Rock & Roll/Glam/Glam Rock"}));
  EXPECT_EQ(Values(doc, QStringLiteral("/GenreOverview/categories/category"), "id"), QStringList({"3", "1"}));
  EXPECT_EQ(Values(doc, QStringLiteral("/GenreOverview/categories/category/style"), "id"), QStringList({"4", "2"}));
  EXPECT_EQ(Values(doc, QStringLiteral("/GenreOverview/uncategorized/genre"), "name"),
            QStringList({"Lonely", kHardShown}));
}

INSTANTIATE_TEST_SUITE_P(Engines, MIBCataloguePages, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
} // namespace tavrin::test
