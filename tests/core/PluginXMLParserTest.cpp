// Plug-in answers of both generations read into the same records: albums with tracks and involved people, the
// artist with aliases and links, relations, lyrics and reviews, "nothing found" and error answers, and text that
// is not XML; the track input XML checked by xmllint.
#include "core/xml/PluginXMLParser.h"

#include "core/global/Z9Global.h"
#include "core/global/Z9GlobalNames.h"
#include "core/settings/RegTavrin.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace Qt::StringLiterals;

namespace {

// Creating the parser and reading the text are two steps: the records and flags are checked after
// ProcessDocument has run. Callers keep the returned parser in a local while they look at its
// records through references and pointers.
std::unique_ptr<TPluginXMLParser> ParsedPluginAnswer(const QString &AText)
{
  auto parser = TPluginXMLParser::CreateWithContent(AText);
  parser->ProcessDocument();
  return parser;
}

// The capitalizer preference is global and would change the texts read from an answer. It is
// switched off so that expected values can be written as they stand in the XML, and the user's
// value is put back afterwards, also after the test that switches it on.
class PluginXMLParserTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FCapitalizer = Glo()->Reg()->PREFS_UseCapitalizer();
    Glo()->Reg()->SetPREFS_UseCapitalizer(false);
  }
  void TearDown() override { Glo()->Reg()->SetPREFS_UseCapitalizer(FCapitalizer); }
  bool FCapitalizer = false;
};

// In this generation generic elements carry a name attribute, with the value in a content
// attribute or in the element's text. Good values are mixed with ones that must be dropped or
// replaced: a year "soon", an empty link, a relation without a type, a track number "x".
const char kFirstGenerationAlbum[] = R"(<?xml version="1.0"?>
<xmldata>
 <artist name="The Band" is-group="1">
  <artistinfo>
   <field name="sort-name" content="Band, The"/>
   <field name="formed-year" content="1968"/>
   <field name="disbanded-year" content="soon"/>
   <field name="artist-picture-file" content="/tmp/band.JPG"/>
   <field name="biography">  Line one
	Line two  </field>
   <urls><u content="https://example.org"/><u content=""/></urls>
   <akas><a content="Hawks"/></akas>
  </artistinfo>
  <relations>
   <r name="Dylan" type="5"/>
   <!-- a comment among the relations -->
   <r name="No type"/>
   <r name="Levon" type="6"/>
  </relations>
  <albums>
   <album name="Music from Big Pink">
    <albuminfo>
     <f name="artist" content="The Band"/>
     <f name="total-cds" content="2"/>
     <f name="release-year" content="1968"/>
     <f name="release-type" content="live"/>
     <f name="label" content="Capitol"/>
     <f name="album-picture-file" content="cover.txt"/>
     <f name="styles"><s content="Rock"/><s content="Roots"/></f>
    </albuminfo>
    <tracks>
     <track number="7"><f name="title" content="Tears of Rage"/><f name="disc" content="1"/>
       <f name="length" content="323"/></track>
     <track number="x"><f name="title" content="To Kingdom Come"/></track>
     <track><f name="title" content="In a Station"/><f name="disc" content="2"/>
       <f name="lyrics">
 Once I climbed
 up the face</f></track>
    </tracks>
   </album>
  </albums>
 </artist>
</xmldata>)";

TEST_F(PluginXMLParserTest, AFirstGenerationAnswerGivesArtistRelationsAlbumAndTracks)
{
  const auto answer = ParsedPluginAnswer(QString::fromUtf8(kFirstGenerationAlbum));
  const TArtistItem &artist = answer->Artist();
  EXPECT_EQ(artist.Name, u"The Band"_s);
  EXPECT_TRUE(artist.IsGroup);
  EXPECT_TRUE(artist.Exists);
  EXPECT_EQ(artist.NameSort, u"Band, The"_s);
  EXPECT_EQ(artist.FormedYear, 1968);
  // "soon" is no number and gives -1, the value for an unknown year. The release type "live"
  // further down is no number either, but gives 0.
  EXPECT_EQ(artist.DisbandedYear, -1);
  EXPECT_EQ(artist.ArtistPictureFile, u"/tmp/band.JPG"_s);
  // Outer blanks are trimmed, the line feed becomes CR LF and the tab that began the second line
  // is gone. The lyrics below go through the same trimming and line ends, yet keep the space that
  // begins their second line.
  EXPECT_EQ(artist.Biography, u"Line one\r\nLine two"_s);
  // The second link has empty content and adds no entry.
  EXPECT_EQ(artist.URLs, QStringList{u"https://example.org"_s});
  EXPECT_EQ(artist.AKAs, QStringList{u"Hawks"_s});

  // The relation without a type is dropped; comments are no relations.
  ASSERT_EQ(answer->RelationsCount(), 2);
  EXPECT_EQ(answer->GetRelation(0).Name, u"Dylan"_s);
  // Indexes run over the relations that were kept, so Levon, third in the XML, is at 1.
  EXPECT_EQ(answer->GetRelation(1).RelationType, 6);
  EXPECT_TRUE(answer->HasGroupMembers());
  EXPECT_FALSE(answer->HasMemberOf());

  ASSERT_EQ(answer->AlbumCount(), 1);
  const TAlbumItem &album = *answer->GetAlbum(0);
  EXPECT_EQ(album.Title, u"Music from Big Pink"_s);
  EXPECT_EQ(album.Artist, u"The Band"_s);
  EXPECT_EQ(album.TotalCDs, 2);
  EXPECT_EQ(album.ReleaseYear, 1968);
  EXPECT_EQ(album.ReleaseType, 0);
  EXPECT_EQ(album.Publisher, u"Capitol"_s);
  // "cover.txt" is not taken as a picture, while "/tmp/band.JPG" above is, capitals in the
  // extension included.
  EXPECT_EQ(album.AlbumPictureFile, QString());
  EXPECT_EQ(album.Styles, (QStringList{u"Rock"_s, u"Roots"_s}));
  ASSERT_EQ(album.TrackCount(), 3);
  // A number attribute replaces the place; one that is no number gives 0; without one the place counts.
  EXPECT_EQ(album.GetTrackItem(0)->TrackNumber, 7);
  EXPECT_EQ(album.GetTrackItem(1)->TrackNumber, 0);
  EXPECT_EQ(album.GetTrackItem(2)->TrackNumber, 3);
  EXPECT_EQ(album.GetTrackItem(0)->Length, 323);
  // A track that states no disc gets -1, not disc 1.
  EXPECT_EQ(album.GetTrackItem(1)->CurrentCD, -1);
  EXPECT_EQ(album.GetTrackItem(2)->Lyrics, u"Once I climbed\r\n up the face"_s);
  // An index past the end gives null, so callers have to test the pointer.
  EXPECT_EQ(album.GetTrackItem(3), nullptr);
  // Only "In a Station" states disc 2. The track of unknown disc is left out of this count
  // although GetTrack finds it there.
  EXPECT_EQ(album.TotalTracks(2), 1);
  // A track of no known disc is found on every disc.
  EXPECT_EQ(album.GetTrack(2, 0), album.GetTrackItem(1));
  // GetTrack takes the disc first, then the track number. Track 7 states disc 1, so asking for it
  // on disc 2 gives null.
  EXPECT_EQ(album.GetTrack(2, 7), nullptr);
  EXPECT_EQ(album.GetTrack(1, 7), album.GetTrackItem(0));
  EXPECT_FALSE(answer->ErrorResult());
  EXPECT_FALSE(answer->IsEmptyDoc());
}

// Here the root element tells the kind of answer and the values are the texts of named elements.
// Both tracks have number 1, so the disc alone tells them apart.
const char kSecondGenerationAlbum[] = R"(<album>
 <framework-version>2</framework-version>
 <result>ok</result>
 <title>Two Discs</title><sort-title>Discs, Two</sort-title><artist>Duo</artist><album-artist>Duo</album-artist>
 <picture>/nowhere/cover.txt</picture><release-year>2001</release-year><release-type>x</release-type>
 <publisher>Label</publisher><total-cds>2</total-cds>
 <involvedpersons>
  <person><Name>Ann</Name><Role>Producer</Role></person>
  <person><Name>Bob</Name><Role>Engineer</Role></person>
 </involvedpersons>
 <tracks>
  <track><current-track>1</current-track><current-cd>1</current-cd><title>One</title><duration>200</duration></track>
  <track><current-track>1</current-track><current-cd>2</current-cd><title>Uno</title><bpm>120</bpm></track>
 </tracks>
</album>)";

TEST_F(PluginXMLParserTest, ASecondGenerationAlbumFillsTheSameRecords)
{
  const auto answer = ParsedPluginAnswer(QString::fromUtf8(kSecondGenerationAlbum));
  ASSERT_EQ(answer->AlbumCount(), 1);
  const TAlbumItem &album = *answer->GetAlbum(0);
  EXPECT_EQ(album.Title, u"Two Discs"_s);
  EXPECT_EQ(album.TitleSort, u"Discs, Two"_s);
  EXPECT_EQ(album.AlbumArtist, u"Duo"_s);
  // The path is kept as written in this generation, although a text file of that name is dropped
  // from a first-generation album.
  EXPECT_EQ(album.AlbumPictureFile, u"/nowhere/cover.txt"_s);
  EXPECT_EQ(album.ReleaseYear, 2001);
  // A release type that is no number gives -1 here, against 0 in the first generation.
  EXPECT_EQ(album.ReleaseType, -1);
  EXPECT_EQ(album.TotalCDs, 2);
  EXPECT_EQ(album.CatalogNumber, QString());
  // Role comes before name, and every entry ends with CR LF, the last one included: two people
  // make four lines.
  EXPECT_EQ(album.IPLString(), u"Producer\r\nAnn\r\nEngineer\r\nBob\r\n"_s);
  ASSERT_EQ(album.TrackCount(), 2);
  EXPECT_EQ(album.GetTrackItem(0)->Title, u"One"_s);
  EXPECT_EQ(album.GetTrackItem(0)->Duration, 200);
  // An element the track does not have leaves a number at -1, as a missing catalog number leaves
  // an empty string above.
  EXPECT_EQ(album.GetTrackItem(0)->RecordingYear, -1);
  EXPECT_EQ(album.GetTrack(2, 1)->Title, u"Uno"_s);
  EXPECT_EQ(album.GetTrackItem(1)->BPM, u"120"_s);
}

TEST_F(PluginXMLParserTest, SecondGenerationArtistKeepsRelationsApartFromAliases)
{
  // The status element is called r here and result in the album above; the answer is read either
  // way.
  const auto answer = ParsedPluginAnswer(uR"(<artist><framework-version>2</framework-version><r>ok</r>
    <name>Solo</name><formed-date>1990</formed-date><is-group>TRUE</is-group><country>NZ</country>
    <urls><url>https://a.example</url><url>https://b.example</url></urls>
    <relations>
     <relation><ArtistName>Member</ArtistName><RelationType>6</RelationType></relation>
     <relation><ArtistName>Alias</ArtistName><RelationType>99</RelationType></relation>
     <relation><ArtistName>Like</ArtistName><RelationType>1</RelationType></relation>
    </relations></artist>)"_s);
  const TArtistItem &artist = answer->Artist();
  EXPECT_EQ(artist.Name, u"Solo"_s);
  EXPECT_TRUE(artist.IsGroup);
  EXPECT_EQ(artist.HomeCountry, u"NZ"_s);
  // The answer holds formed-date, which does not fill FormedYear, so the year stays unknown.
  EXPECT_EQ(artist.FormedYear, -1);
  EXPECT_EQ(artist.URLs, (QStringList{u"https://a.example"_s, u"https://b.example"_s}));
  // A relation of type 99 becomes an alias and leaves the relation list. The list then closes up:
  // "Like", third in the XML, is relation 1.
  EXPECT_EQ(artist.AKAs, QStringList{u"Alias"_s});
  ASSERT_EQ(answer->RelationsCount(), 2);
  EXPECT_EQ(answer->GetRelation(0).RelationType, 6);
  EXPECT_EQ(answer->GetRelation(1).Name, u"Like"_s);
}

TEST_F(PluginXMLParserTest, KindsOfAnswerSetTheirFlags)
{
  // Words is the expected lyrics when Lyrics is set and the expected review text otherwise, so the
  // cases that are neither also check that no review text appears.
  struct Case
  {
    const char *Name;
    QString Text;
    bool Lyrics, Review, Empty, Error;
    int Albums;
    QString Words;
  };
  // The "&amp;amp;" in the lyrics is decoded twice, by the XML reader to "&amp;" and then to "&".
  // Lyrics not found still count as a lyrics answer, but an empty one. Text that is not XML,
  // foreign XML and a document with entity declarations set no flag at all and give no album; the
  // error flag needs an Error answer.
  const Case cases[] = {
      {"lyrics",
       u"<lyrics><framework-version>2</framework-version><r/><text>A\nB &amp;amp; &amp;quot;C&amp;quot;</text></lyrics>"_s,
       true, false, false, false, 0, u"A\r\nB & \"C\""_s},
      {"lyrics not found in capitals",
       u"<lyrics><framework-version>2</framework-version><r/><text>NOT FOUND</text></lyrics>"_s, true, false, true,
       false, 0, QString()},
      {"review", u"<album-review><framework-version>2</framework-version><r/><t>Fine.</t></album-review>"_s, false,
       true, false, false, 0, u"Fine."_s},
      {"album with nothing found", u"<album><framework-version>2</framework-version><r>No Data Found</r></album>"_s,
       false, false, true, false, 0, QString()},
      {"album marked empty",
       u"<album><framework-version>2</framework-version><r/><IsEmpty>True</IsEmpty><title>T</title></album>"_s, false,
       false, false, false, 1, QString()},
      {"error answer", u"<Error>error</Error>"_s, false, false, false, true, 0, QString()},
      {"not XML", u"<album><title>open"_s, false, false, false, false, 0, QString()},
      {"foreign XML", u"<html><body>Service down</body></html>"_s, false, false, false, false, 0, QString()},
      {"entity declarations",
       u"<!DOCTYPE album [<!ENTITY e \"x\">]><album><framework-version>2</framework-version><r/><title>&e;</title></album>"_s,
       false, false, false, false, 0, QString()},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    const auto answer = ParsedPluginAnswer(c.Text);
    EXPECT_EQ(answer->LyricsResult(), c.Lyrics);
    EXPECT_EQ(answer->AlbumReviewResult(), c.Review);
    EXPECT_EQ(answer->IsEmptyDoc(), c.Empty);
    EXPECT_EQ(answer->ErrorResult(), c.Error);
    EXPECT_EQ(answer->AlbumCount(), c.Albums);
    EXPECT_EQ(c.Lyrics ? answer->Lyrics() : answer->AlbumReview(), c.Words);
    // The one case with an album is the one marked empty: it is counted, but its title "T" is not
    // taken over.
    if (c.Albums == 1) {
      EXPECT_EQ(answer->GetAlbum(0)->Title, QString());
    }
  }
}

TEST_F(PluginXMLParserTest, FirstGenerationTrackTextsPassTheCapitalizerWhenTheUserWantsIt)
{
  Glo()->Reg()->SetPREFS_UseCapitalizer(true);
  // A stand-alone capitalizer that raises the first letter of each word parted by spaces, so the
  // expected texts do not depend on the application's own rules. Its second argument is ignored.
  TZ9GlobalNames::SetCapitalizer([](const QString &AText, bool) {
    QStringList words = AText.split(u' ');
    for (QString &word : words)
      if (!word.isEmpty())
        word[0] = word[0].toUpper();
    return words.join(u' ');
  });
  const auto answer = ParsedPluginAnswer(
      u"<xmldata><artist name='a'><albums><album name='x'><tracks><t><f name='title' content='hello world'/>"
      "<f name='composer' content='a &amp;amp; b'/></t></tracks></album></albums></artist></xmldata>"_s);
  ASSERT_EQ(answer->AlbumCount(), 1);
  const TTrackItem &track = *answer->GetAlbum(0)->GetTrackItem(0);
  // Taken out before the texts are checked: they were capitalised while the answer was read, and
  // the global function does not reach later tests.
  TZ9GlobalNames::SetCapitalizer(nullptr);
  EXPECT_TRUE(track.UseCapitalizer);
  EXPECT_EQ(track.Title, u"Hello World"_s);
  EXPECT_EQ(track.Composer, u"A & B"_s);
}

TEST_F(PluginXMLParserTest, TrackInputXMLEscapesNamesAndPassesXmllint)
{
  // The arguments are parallel lists parted by "|": lengths, file paths and puids. The empty third
  // list still gives both tracks a puid attribute, with no value.
  const QString text = BuildPluginTracksXML({u"200|305"_s, u"/m/a.mp3|/m/b & c.mp3"_s, QString()});
  const QStringList lines = text.split(u"\r\n"_s);
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines[2], u"<track length=\"200\" puid=\"\">/m/a.mp3</track>"_s);
  EXPECT_EQ(lines[3], u"<track length=\"305\" puid=\"\">/m/b &amp; c.mp3</track>"_s);
  QTemporaryDir dir;
  QFile file(dir.filePath(u"tracks.xml"_s));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text.toUtf8());
  file.close();
  // An independent reader has to accept the XML and give back the second path with its "&"
  // unescaped. If xmllint cannot be started, waitForFinished returns false and the test stops
  // there.
  QProcess lint;
  lint.start(u"xmllint"_s, {u"--xpath"_s, u"string(/tracks/track[2])"_s, file.fileName()});
  ASSERT_TRUE(lint.waitForFinished(60000));
  EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
  EXPECT_EQ(QString::fromUtf8(lint.readAllStandardOutput()).trimmed(), u"/m/b & c.mp3"_s);
}

} // namespace

namespace {

TEST_F(PluginXMLParserTest, SearchResultsNeedATitleAndLoseByteOrderMarks)
{
  std::vector<TSearchResultItem> results;
  // The element name of a result does not matter, as "anything" shows; a missing title drops it,
  // as with id 8. The last argument is stored in each result as its PluginIndex.
  TSearchResultParser::ParseResult(u"<answer><results>"
                                   "<album><title>First</title><id>7</id><details>1999</details>"
                                   "<data>a\uFEFF\nb</data></album>"
                                   "<!-- skipped -->"
                                   "<album><id>8</id></album>"
                                   "<anything><title>Second</title></anything>"
                                   "</results></answer>"_s,
                                   results, 3);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].Title, u"First"_s);
  EXPECT_EQ(results[0].ID, u"7"_s);
  EXPECT_EQ(results[0].Details, u"1999"_s);
  EXPECT_EQ(results[0].Data, u"a\r\nb"_s);
  EXPECT_EQ(results[1].Title, u"Second"_s);
  EXPECT_EQ(results[1].Data, QString());
  EXPECT_EQ(results[1].PluginIndex, 3);
  TSearchResultItem copy;
  // Filled beforehand to show that Clone, which copies from results[0] into its argument, leaves
  // Details alone: the source holds "1999".
  copy.Details = u"kept"_s;
  results[0].Clone(copy);
  EXPECT_EQ(copy.Title, u"First"_s);
  EXPECT_EQ(copy.Details, u"kept"_s);
  EXPECT_EQ(copy.PluginIndex, 3);
  // Texts of another shape add nothing to what the list holds.
  for (const QString &text : {QString(), u"<answer/>"_s, u"not xml"_s})
    TSearchResultParser::ParseResult(text, results, 4);
  // ParseResult appends and does not clear the list, so answers of several plug-ins can gather in
  // one vector.
  EXPECT_EQ(results.size(), 2u);
}

TEST_F(PluginXMLParserTest, ArtistInformationCountsOnlyWithContent)
{
  // Takes the raw answer text, with no parser object needed. An artistinfo element holding nothing
  // but blanks counts as no information, just like one that is absent.
  EXPECT_TRUE(TPluginXMLParser::ContainsArtistInformation(QString::fromUtf8(kFirstGenerationAlbum)));
  EXPECT_FALSE(TPluginXMLParser::ContainsArtistInformation(
      u"<xmldata><artist name='a'><artistinfo>  </artistinfo></artist></xmldata>"_s));
  EXPECT_FALSE(TPluginXMLParser::ContainsArtistInformation(u"<xmldata/>"_s));
}

} // namespace
