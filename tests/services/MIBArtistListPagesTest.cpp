// The artist's further pages on the file database and on MariaDB, read back by xmllint: the remixes by and of the
// artist (the word rule of remix texts, a track found twice written once), every relation with the reverse rows
// turned to the artist's side, the discography, the appearances on other artists' albums and as a further artist,
// and the videos table (links to the accepted watch pages, two a row, nothing embedded).

#include "services/musicinfo/pipeline/ArtistRenderClass.h"

#include "common/TestSupport.h"
#include "core/XmlTestSupport.h"
#include "core/global/Z9Global.h"
#include "core/helpers/VideoURL.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseSchema.h"
#include "platform/ado/AdoConnection.h"
#include "platform_ado/AdoTestEngines.h"

#include <QFile>

#include <gtest/gtest.h>

namespace tavrin::test {
namespace {

TEST(MIBArtistListPages, RemixTextsThatNameTheArtist)
{
  const struct
  {
    const char *Remix;
    bool Names;
  } cases[] = {
      {"Nina Remix", true},           // at the start, a blank after it
      {"nina mix", true},             // letter case ignored
      {"Club Mix by Nina", true},     // after a blank, at the end
      {"Dub by Nina and Kin", true},  // between blanks
      {"Nina", false},                // the name alone
      {"Ninas Remix", false},         // glued to letters after it
      {"Club by DJNina", false},      // glued before it
      {"Club by Nina's crew", false}, // the first occurrence is followed by a quote
      {"", false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(TArtistRenderClass::RemixNamesArtist(QLatin1String(c.Remix), QStringLiteral("Nina")), c.Names) << c.Remix;
}

class MIBArtistListPages : public ::testing::TestWithParam<TTestEngine>
{
protected:
  void SetUp() override
  {
    TAVRIN_SKIP_WITHOUT_ENGINE(GetParam());
    if (!HaveProgram(QStringLiteral("xmllint")))
      GTEST_SKIP() << "xmllint is missing";
    FDb = std::make_unique<TTestDatabase>(GetParam());
    FCon = std::make_unique<TAdoConnection>(FDb->Params());
    schema::CreateSchema(*FCon, GetParam() == TTestEngine::MariaDb ? dtMySQL : dtAccess, schema::kCurrentMinor);
    FTemp = MakeTempDir(QStringLiteral("artistlists")) + QLatin1Char('/');
    // Nina, her group and friends; a name that breaks quoting and markup.
    FCon->Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName) VALUES (1, 'Nina'), (2, 'Band'), "
                                 "(3, 'Friend'), (4, 'Root'), (5, 'Follower'), (6, 'Alias'), (7, ?), (8, 'DJ')"),
                  {Odd()});
    FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, ReleaseYear, ReleaseType, "
                                 "AlbumLabel, TotalItems, AvgRating) VALUES (1, 'Own', 'Nina', 2001, 1, 'Polar', 10, "
                                 "255), (2, 'Early', 'Nina', 0, 258, 'Nowhere', NULL, NULL), (3, ?, ?, 1999, 2, '', 3, 0)"),
                  {QStringLiteral("Mixes & <More>"), Odd()});
  }
  static QString Odd() { return QStringLiteral("O'Brien \"&\" <Co>"); }
  // A track on the album with its artists in order, each with its function.
  int Track(int AAlbum, const QString &ATitle, const QString &ARemix,
            const QList<std::pair<QString, QString>> &AArtists, int AParent = 0)
  {
    const int id = ++FLast;
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (detail_id, path, filename, title, remix, album_id, relyear, "
                                 "publisher, rating, artist, parent_detail_id) VALUES (?, '/nowhere', ?, ?, ?, ?, ?, "
                                 "'Polar', 255, ?, ?)"),
                  {id, QStringLiteral("%1.mp3").arg(id), ATitle, ARemix, AAlbum, 2000 + id, AArtists.first().first,
                   AParent ? QVariant(AParent) : QVariant()});
    int order = 0;
    for (const auto &[artist, function] : AArtists)
      FCon->Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Detail_ID, Artist_ID, artist, OrderNumber, "
                                   "ArtistFunction) VALUES (?, (SELECT Artist_ID FROM tblArtists WHERE ArtistName = ?), "
                                   "?, ?, ?)"),
                    {id, artist, artist, ++order, function});
    return id;
  }
  QString Checked(const QString &ADoc, const char *AName)
  {
    const QString file = FTemp + QLatin1String(AName) + QStringLiteral(".xml");
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(ADoc.toUtf8());
    f.close();
    EXPECT_EQ(XmllintErrors(file), QString()) << qPrintable(ADoc);
    return ADoc;
  }
  // "a,b,c" of the XPath's nodes' attribute.
  static QString Attributes(const QString &ADoc, const QString &APath, const char *AAttribute)
  {
    const int count = XmllintXPath(ADoc, QStringLiteral("count(%1)").arg(APath)).toInt();
    QStringList values;
    for (int i = 1; i <= count; ++i)
      values << XmllintXPath(ADoc, QStringLiteral("string((%1)[%2]/@%3)").arg(APath).arg(i).arg(QLatin1String(AAttribute)));
    return values.join(QLatin1Char(','));
  }

  std::unique_ptr<TTestDatabase> FDb;
  std::unique_ptr<TAdoConnection> FCon;
  QString FTemp;
  int FLast = 0;
};

TEST_P(MIBArtistListPages, Remixes)
{
  // Remixed by Nina (function) and naming her in the remix text: once. Naming her glued, or only in a track of
  // hers: not hers.
  const int both = Track(3, QStringLiteral("Both"), QStringLiteral("Nina Remix"), {{Odd(), ""}, {"Nina", "remixed by"}});
  const int byName = Track(3, QStringLiteral("Named"), QStringLiteral("Dub by nina"), {{Odd(), ""}});
  Track(3, QStringLiteral("Glued"), QStringLiteral("Ninas Remix"), {{Odd(), ""}});
  // Her own tracks that others remixed: both under the others' remixes, the first also among hers.
  const int own = Track(1, QStringLiteral("Own <1>"), QStringLiteral("Club Mix"), {{"Nina", ""}, {"DJ", "remixed by"}});
  Track(1, QStringLiteral("Plain"), QString(), {{"Nina", ""}});
  const int parent = Track(1, QStringLiteral("Long"), QString(), {{"Band", ""}});
  const int sub = Track(0, QStringLiteral("Part"), QStringLiteral("Edit"), {{"Nina", ""}}, parent);

  const QString doc = Checked(TArtistRenderClass::GetRemixesXMLData(QStringLiteral("Nina"), FTemp, QStringLiteral("UTF-8"),
                                                                    FCon.get()),
                              "remixes");
  EXPECT_EQ(XmllintXPath(doc, QStringLiteral("string(/Artist/@name)")), QStringLiteral("Nina"));
  EXPECT_EQ(Attributes(doc, QStringLiteral("/Artist/OwnRemixes/Remixes/Remix"), "dbid"),
            QStringLiteral("%1,%2").arg(both).arg(byName));  // by function first, then by the remix text
  EXPECT_EQ(XmllintXPath(doc, QStringLiteral("concat(//OwnRemixes//Remix[@dbid='%1']/@album, '|', "
                                             "//OwnRemixes//Remix[@dbid='%1']/@remix, '|', count(//OwnRemixes//Remix[@dbid='%1']/artists/artist), '|', "
                                             "//OwnRemixes//Remix[@dbid='%1']/artists/artist[1]/@name)")
                                  .arg(both)),
            QStringLiteral("Mixes & <More>|Nina Remix|2|") + Odd());
  // The subtrack of another's track stands for itself: its own id as track and subtrack.
  EXPECT_EQ(Attributes(doc, QStringLiteral("/Artist/OtherRemixes/Remixes/Remix"), "dbid"),
            QStringLiteral("%1,%2").arg(sub).arg(own));
  EXPECT_EQ(XmllintXPath(doc, QStringLiteral("concat(//OtherRemixes//Remix[1]/@subtrackid, '|', //OtherRemixes//Remix[1]/@title, "
                                             "'|', //OtherRemixes//Remix[2]/@title, '|', //OtherRemixes//Remix[2]/@available, "
                                             "'|', //OtherRemixes//Remix[2]/@rating, '|', //OtherRemixes//Remix[2]/@year)")),
            QStringLiteral("%1|Part|Own <1>|0|10|%2").arg(sub).arg(2000 + own));

  // A name of two letters is looked for by function only, the latest year first.
  FCon->Execute(QStringLiteral("UPDATE tblArtist_x_Detail SET artist = 'DJ' WHERE artist = 'Nina'"));
  FCon->Execute(QStringLiteral("UPDATE tblDetail SET remix = 'DJ Edit' WHERE detail_id = ?"), {byName});
  const QString dj = Checked(TArtistRenderClass::GetRemixesXMLData(QStringLiteral("DJ"), FTemp, QStringLiteral("UTF-8"),
                                                                   FCon.get()),
                             "dj");
  EXPECT_EQ(Attributes(dj, QStringLiteral("/Artist/OwnRemixes/Remixes/Remix"), "dbid"),
            QStringLiteral("%1,%2").arg(own).arg(both));
}

TEST_P(MIBArtistListPages, RelationsSeenFromTheArtist)
{
  // Nina's own rows: Band is a member of hers (6), Root her roots (2), Alias an alias (99, never listed).
  // Others' rows naming her: Friend a member of Nina (7, seen from Nina a group member, 6); Band a member of
  // her again (7, already named); Follower has Nina as roots (2: a follower, 3); a type the page does not turn (4).
  FCon->Execute(QStringLiteral("INSERT INTO tblArtistRelations (Artist_ID, RelatedArtist_ID, RelationType) VALUES "
                               "(1, 2, 6), (1, 4, 2), (1, 6, 99), (3, 1, 7), (2, 1, 7), (5, 1, 2), (7, 1, 4)"));
  Track(1, QStringLiteral("Song"), QString(), {{"Friend", ""}});
  const QString doc = Checked(TArtistRenderClass::GetRelationsXMLData(QStringLiteral("Nina"), FTemp,
                                                                      QStringLiteral("UTF-8"), FCon.get()),
                              "relations");
  QStringList relations;
  const int count = XmllintXPath(doc, QStringLiteral("count(/Artist/Relations/Relation)")).toInt();
  for (int i = 1; i <= count; ++i)
    relations << XmllintXPath(doc, QStringLiteral("concat(/Artist/Relations/Relation[%1]/@artist, ' ', "
                                                  "/Artist/Relations/Relation[%1]/@type, ' ', "
                                                  "/Artist/Relations/Relation[%1]/@available)")
                                       .arg(i));
  std::sort(relations.begin(), relations.end());
  EXPECT_EQ(relations, (QStringList{"Band 6 0", "Follower 3 0", "Friend 6 -1", "Root 2 0"}));
}

TEST_P(MIBArtistListPages, DiscographyAndAppearances)
{
  Track(1, QStringLiteral("Home"), QString(), {{"Nina", ""}});
  const int guest = Track(3, QStringLiteral("Guest"), QStringLiteral("Edit"), {{"Nina", ""}});
  const int featured = Track(3, QStringLiteral("Featured"), QString(), {{Odd(), ""}, {"Nina", "featuring"}});
  const int parent = Track(3, QStringLiteral("Suite"), QString(), {{Odd(), ""}});
  const int part = Track(0, QStringLiteral("Movement"), QString(), {{"Nina", ""}}, parent);
  FCon->Execute(QStringLiteral("UPDATE tblDetail SET current_track = 4 WHERE detail_id = ?"), {part});

  const QString discography = Checked(TArtistRenderClass::GetDiscographyXMLData(
                                          QStringLiteral("Nina"), FTemp, true, QStringLiteral("UTF-8"), FCon.get()),
                                      "discography");
  const auto at = [&discography](const QString &APath) { return XmllintXPath(discography, APath); };
  EXPECT_EQ(at(QStringLiteral("count(/Artist/Discography/DiscographyItem)")), QStringLiteral("2"));
  EXPECT_EQ(at(QStringLiteral("concat(//DiscographyItem[1]/@type, '|', //DiscographyItem[1]/Name, '|', "
                              "//DiscographyItem[1]/Name/@dblink, '|', //DiscographyItem[1]/Year, '|', "
                              "//DiscographyItem[1]/AvailableLabel, '|', //DiscographyItem[1]/TotalItems, '|', "
                              "//DiscographyItem[1]/Rating)")),
            QStringLiteral("1|Own|1|2001|-1|10|10"));
  // Year 0 empty, a type above a byte cut to its low byte, a label no track carries, no item count.
  EXPECT_EQ(at(QStringLiteral("concat(//DiscographyItem[2]/@type, '|', //DiscographyItem[2]/Year, '|', "
                              "//DiscographyItem[2]/AvailableLabel, '|', //DiscographyItem[2]/TotalItems, '|', "
                              "//DiscographyItem[2]/Rating)")),
            QStringLiteral("2||0|0|0"));
  // Without the head: the list alone.
  const QString bare = TArtistRenderClass::GetDiscographyXMLData(QStringLiteral("Nina"), FTemp, false,
                                                                 QStringLiteral("UTF-8"), FCon.get());
  EXPECT_TRUE(bare.startsWith(QLatin1String("<Discography>"))) << qPrintable(bare);

  const QString appearances = Checked(TArtistRenderClass::GetApperancesXMLData(
                                          QStringLiteral("Nina"), FTemp, true, QStringLiteral("UTF-8"), FCon.get()),
                                      "appearances");
  // On another artist's album as its first artist, the latest year first; the subtrack by its number.
  EXPECT_EQ(Attributes(appearances, QStringLiteral("/Artist/Apperances/Apperance"), "dbid"),
            QStringLiteral("%1,%2").arg(parent).arg(guest));
  EXPECT_EQ(XmllintXPath(appearances, QStringLiteral("concat(//Apperance[1]/@title, '|', //Apperance[1]/@subtrackid, '|', "
                                                     "//Apperance[1]/artists/artist/@name, '|', //Apperance[2]/@remix, '|', "
                                                     "//Apperance[2]/@album)")),
            QStringLiteral("Movement|4|Nina|Edit|Mixes & <More>"));
  // As a further artist.
  EXPECT_EQ(Attributes(appearances, QStringLiteral("/Artist/Secondaries/Secondary"), "dbid"), QString::number(featured));
  EXPECT_EQ(XmllintXPath(appearances, QStringLiteral("count(//Secondary/artists/artist)")), QStringLiteral("2"));
}

TEST_P(MIBArtistListPages, VideosAsLinks)
{
  Glo()->Session()->SetOnVideosTab(false);
  FCon->Execute(QStringLiteral("INSERT INTO tblVideos (Artist_ID, title, url) VALUES (1, 'One', ?), (1, ?, ?), "
                               "(1, 'Elsewhere', 'https://example.org/watch?v=x'), (1, 'Three', ?)"),
                {QStringLiteral("http://www.%1/watch?v=a1").arg(DefaultVideoSiteHost()), QStringLiteral("Two \"<&>\""),
                 QStringLiteral("http://www.%1/watch?v=b2&t=1\"onclick=").arg(DefaultVideoSiteHost()),
                 QStringLiteral("http://www.%1/watch?v=c3").arg(DefaultVideoSiteHost())});
  const QString html = TArtistRenderClass::GetVideosHTMLData(QStringLiteral("Nina"), FCon.get());
  EXPECT_TRUE(Glo()->Session()->OnVideosTab());
  EXPECT_FALSE(html.contains(QLatin1String("<object")) || html.contains(QLatin1String("<embed")) ||
               html.contains(QLatin1String("example.org")))
      << qPrintable(html);
  // Well formed once the spaces are declared; two row pairs, the last padded.
  const QString doc = QStringLiteral("<!DOCTYPE table [<!ENTITY nbsp \"&#160;\">]>") + html;
  Checked(doc, "videos");
  EXPECT_EQ(XmllintXPath(doc, QStringLiteral("count(/table/tr)")), QStringLiteral("4"));
  EXPECT_EQ(Attributes(doc, QStringLiteral("/table/tr/td/a"), "href"),
            QStringLiteral("http://www.%1/watch?v=a1,http://www.%1/watch?v=b2&t=1\"onclick=,http://www.%1/watch?v=c3")
                .arg(DefaultVideoSiteHost()));
  EXPECT_EQ(XmllintXPath(doc, QStringLiteral("concat(/table/tr[2]/td[2], '|', /table/tr[4]/td[1]/@align, '|', "
                                             "/table/tr[4]/td[1], '|', string-length(/table/tr[3]/td[2]))")),
            QStringLiteral("Two \"<&>\"|center|Three|1"));
  // A name without a row: nothing.
  EXPECT_EQ(TArtistRenderClass::GetVideosHTMLData(QStringLiteral("Nobody"), FCon.get()), QString());
}

INSTANTIATE_TEST_SUITE_P(Engines, MIBArtistListPages, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
} // namespace tavrin::test
