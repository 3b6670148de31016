// One track's XML on both engines, read back by xmllint: the music-information track page (fields, numbers,
// comments, albums, performers, history) and the summary of a track and of a subtrack, with lyrics that mutagen
// wrote into the file, the artist's pictures and a biography and comment that may not carry script.

#include "services/musicinfo/nowplaying/TrackRenderClass.h"

#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "core/XmlTestSupport.h"
#include "core/files/FileVolumeList.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseEnvironment.h"
#include "database/DatabaseSchema.h"
#include "foundation/UserFolders.h"
#include "libraryupdate/AddFilesManager.h"
#include "libraryupdate/ManagementDataModule.h"
#include "platform/ado/AdoConnection.h"
#include "platform_ado/AdoTestEngines.h"
#include "services/musicinfo/pipeline/MIBRenderWorker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <gtest/gtest.h>

namespace tavrin::test {
namespace {

// Gives each test a new database on the engine it is run for, an open connection to it and a music
// folder of its own. Track adds rows, and their files where wanted, and XPath questions the XML
// that comes back. Ids start at 1 again in each test, so the expectations can name "1.mp3" or
// reckon with track + 2.
class TrackRenderOnEngine : public ::testing::TestWithParam<TTestEngine>
{
protected:
  // The checks for the engine and for xmllint come before anything is created. A skip here also
  // keeps the test body from running, so the bodies may take FDb and FCon as set.
  void SetUp() override
  {
    TAVRIN_SKIP_WITHOUT_ENGINE(GetParam());
    if (!HaveProgram(QStringLiteral("xmllint")))
      GTEST_SKIP() << "xmllint is missing";
    TestTranslation();
    FDb = std::make_unique<TTestDatabase>(GetParam());
    FCon = std::make_unique<TAdoConnection>(FDb->Params());
    // The schema has to be the one for the engine under test: dtMySQL for MariaDB, dtAccess for
    // the other. The test that adds a file through the library gives the session the same pairing.
    schema::CreateSchema(*FCon, GetParam() == TTestEngine::MariaDb ? dtMySQL : dtAccess, schema::kCurrentMinor);
    FMusic = MakeTempDir(QStringLiteral("trackrender"));
  }
  // A track row; its file exists unless AMissing. AParent makes it a subtrack of that track.
  int Track(const QString &ATitle, const QString &AArtist, int ACurrent, int ATotal, bool AMissing = false,
            int AParent = 0)
  {
    // The id is chosen here and not by the database, because the file name and several expected
    // values are built from it: the first call gives 1 and "1.mp3", the second 2 and "2.mp3".
    const int id = ++FLast;
    const QString file = QStringLiteral("%1.mp3").arg(id);
    // Opening for writing is enough to create an empty file, which makes the track available. A
    // subtrack gets none, since it lies inside its parent's file.
    if (!AMissing && AParent == 0) {
      QFile f(FMusic + QLatin1Char('/') + file);
      EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The fixed values return in the expectations: 185 seconds is shown as 03:05 and the rating
    // stays 200. Only id 1 has the remix "edit", so only the first track of a test is named like
    // "Song (edit)". A subtrack has no path, a null album id and a vbr_cbr of 0, so a path or
    // album id in its summary must come from the parent.
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (detail_id, path, filename, artist, title, subtitle, remix, genre, "
                                 "rating, songlength, album, album_id, current_track, total_tracks, vbr_cbr, "
                                 "file_timestamp, parent_detail_id) VALUES (?, ?, ?, ?, ?, '', ?, 'Jazz', 200, 185, "
                                 "'Blue', ?, ?, ?, ?, 1000, ?)"),
                  {id, AParent ? QString() : FMusic, AParent ? QStringLiteral("sub%1").arg(id) : file, AArtist, ATitle,
                   id == 1 ? QStringLiteral("edit") : QString(), AParent ? QVariant() : QVariant(5), ACurrent,
                   ATotal, AParent ? 0 : 1, AParent ? QVariant(AParent) : QVariant()});
    // The link row has Artist_ID 1 whatever the name is. A subtrack by "Kin" thus points at the
    // same tblArtists row as "Nina", and a summary that shows "Kin" cannot have taken the name
    // from that row.
    FCon->Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Detail_ID, Artist_ID, artist, OrderNumber) VALUES "
                                 "(?, 1, ?, 1)"),
                  {id, AArtist});
    return id;
  }
  QString XPath(const QString &ADoc, const QString &AExpr) const
  {
    QString doc = ADoc;
    doc.remove(QLatin1String("\xEF\xBB\xBF"));
    return XmllintXPath(doc, AExpr);
  }

  // Declared before FCon on purpose: members are destroyed in reverse order, so the connection
  // goes before the database it is open on.
  std::unique_ptr<TTestDatabase> FDb;
  std::unique_ptr<TAdoConnection> FCon;
  QString FMusic;
  // The id given last; Track raises it before use, so 0 means no track yet.
  int FLast = 0;
};

TEST_P(TrackRenderOnEngine, TrackPage)
{
  FCon->Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName) VALUES (1, 'Nina')"));
  // Must be the first track of the test: id 1 brings the remix that the expected name "Song
  // (edit)" needs.
  const int track = Track(QStringLiteral("Song"), QStringLiteral("Nina"), 3, 12);
  Track(QStringLiteral("Song"), QStringLiteral("Nina"), 3, 0, true);  // the same artist again: one performer
  Track(QStringLiteral("Song"), QStringLiteral("NINA"), 0, 0);        // another spelling: a performer of its own
  // One comment mixes markup that may stay with a script that may not. The other has an ampersand
  // in its name, which ends up in an attribute and would break the XML if it were not escaped.
  FCon->Execute(QStringLiteral("INSERT INTO tblComments (detail_id, commentname, commentcontent) VALUES (?, 'Liner', "
                               "'<b>bold</b><script>alert(1)</script>'), (?, 'Other & more', 'plain')"),
                {track, track});
  FCon->Execute(QStringLiteral("INSERT INTO tblLyrics (detail_id, lyrics) VALUES (?, ?)"),
                {track, QStringLiteral("line one\nline <two>")});
  // History rows out of date order come back oldest first.
  FCon->Execute(QStringLiteral("INSERT INTO tblHistory (Detail_ID, PlayedDate) VALUES (?, '2026-12-20 10:00:00'), "
                               "(?, '2026-12-01 09:00:00')"),
                {track, track});

  const QString page = TTrackRenderClass::GetTrackXMLData(track, FMusic, QStringLiteral("UTF-8"), FCon.get());
  // The name is the title with the remix in brackets, and 3 of 12 becomes "3/12". Availability is
  // written as -1 for a file that is there and 0 for one that is not, so a test for 1 would fail.
  EXPECT_EQ(XPath(page, QStringLiteral("concat(/track/@name, '|', /track/@album, '|', /track/@available, '|', "
                                       "/track/@track, '|', /track/@album-id)")),
            QStringLiteral("Song (edit)|Blue|-1|3/12|5"));
  EXPECT_EQ(XPath(page, QStringLiteral("string(/track/fields/field[@name='title']/@displayname)")), QStringLiteral("Title"));
  // Formatted and raw values side by side: 185 seconds is 3 * 60 + 5, hence 03:05, the flag 1
  // turns into "yes", and the rating is passed on as stored.
  EXPECT_EQ(XPath(page, QStringLiteral("concat(/track/fields/field[@name='songlength'], '|', "
                                       "/track/fields/field[@name='vbr_cbr'], '|', /track/fields/field[@name='rating'])")),
            QStringLiteral("03:05|yes|200"));
  EXPECT_EQ(XPath(page, QStringLiteral("string(/track/fields/field[@name='artist']/artists/artist/@name)")),
            QStringLiteral("Nina"));
  EXPECT_EQ(XPath(page, QStringLiteral("count(/track/fields/field[@name='album' and @id='5'])")), QStringLiteral("1"));
  EXPECT_EQ(XPath(page, QStringLiteral("count(/track/comments/comment)")), QStringLiteral("2"));
  // string() drops element tags and keeps only text. That "<b>" can be found in the result at all
  // shows that the comment is carried as character data and not as child elements of the XML.
  const QString comment = XPath(page, QStringLiteral("string(/track/comments/comment[@description='Liner'])"));
  EXPECT_TRUE(comment.contains(QLatin1String("<b>bold</b>")) && !comment.contains(QLatin1String("<script")))
      << qPrintable(comment);
  // Every row of the title and artist (the engine's comparison decides the letter case).
  EXPECT_EQ(XPath(page, QStringLiteral("count(/track/appears-on/album[@id='5' and @name='Blue']) >= 2")),
            QStringLiteral("true"));
  // Three rows with the spellings Nina, Nina and NINA make two performers. This number is exact on
  // both engines, while the albums above may be two or three.
  EXPECT_EQ(XPath(page, QStringLiteral("count(/track/performed-by/performer)")), QStringLiteral("2"));
  // string() has already undone the XML's own escaping, so the &lt; seen here belongs to the
  // value. The lyrics travel as HTML: the line end became a <br/> and the brackets typed by the
  // user were escaped, so they cannot turn into a tag.
  EXPECT_EQ(XPath(page, QStringLiteral("string(/track/lyrics/lyrics-content)")),
            QStringLiteral("line one<br/>line &lt;two&gt;"));
  EXPECT_EQ(XPath(page, QStringLiteral("count(/track/playing-history/played)")), QStringLiteral("2"));
  EXPECT_TRUE(XPath(page, QStringLiteral("string(/track/playing-history/played[1]/@date)")).contains(QLatin1String("1")));

  // A track nobody played has an empty history; an id without a row an empty fields element.
  const QString other = TTrackRenderClass::GetTrackXMLData(track + 2, FMusic, QStringLiteral("UTF-8"), FCon.get());
  // track + 2 is the third row, the "NINA" one, which got no history rows.
  EXPECT_EQ(XPath(other, QStringLiteral("count(/track/playing-history/*)")), QStringLiteral("0"));
  const QString none = TTrackRenderClass::GetTrackXMLData(999, FMusic, QStringLiteral("UTF-8"), FCon.get());
  // An unknown id is no error: the result is still well-formed XML with a track element, whose
  // name and file name are empty and whose availability is 0.
  EXPECT_EQ(XPath(none, QStringLiteral("concat(count(/track/fields/*), '|', /track/@name, '|', /track/@filename, '|', "
                                       "/track/@available)")),
            QStringLiteral("0|||0"));
}

// Every field of the track page in its order, each value the row's and each display name the language file's
// query-builder field text (read by xmllint from the file itself).
TEST_P(TrackRenderOnEngine, FieldsAgainstTheRowAndTheLanguageFile)
{
  FCon->Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName) VALUES (1, 'Nina')"));
  // As the first track it has the file name "1.mp3" and the remix "edit" that the table below
  // expects from the fixture.
  const int track = Track(QStringLiteral("Song"), QStringLiteral("Nina"), 3, 12);
  // name, query-builder text number (0: another text), the value stored (empty: as the fixture has it), the value
  // shown (empty: formatted, not compared); a field with an empty value is left out, so every one has a value here
  const struct
  {
    // Used both as the column of tblDetail to update and as the field name in the XML, so the
    // letter case has to be the one the page writes, as in AlbumSubtitle. The order of the table
    // is the expected order of the page, and a new field must be put in at its place.
    const char *Name;
    int Display;
    const char *Stored, *Shown;
  } fields[] = {
      {"rating", 1, "", "200"}, {"path", 2, "", ""}, {"filename", 3, "", "1.mp3"}, {"artist", 4, "", "Nina"},
      {"fileowner", 67, "Owner & co", "Owner & co"}, {"title", 5, "", "Song"}, {"subtitle", 6, "Sub <1>", "Sub <1>"},
      {"album", 7, "", "Blue"}, {"remix", 8, "", "edit"}, {"recyear", 9, "1999", "1999"},
      {"songlength", 10, "", "03:05"}, {"filesize", 11, "2048", ""}, {"bpm", 12, "120", "120"}, {"genre", 13, "", "Jazz"},
      {"tags", 0, "3", "3"}, {"current_track", 14, "", "3"}, {"total_tracks", 15, "", "12"}, {"current_cd", 16, "1", "1"},
      {"total_cds", 17, "2", "2"}, {"vbr_cbr", 18, "", "yes"}, {"bitrate", 19, "128", "128"}, {"frequency", 20, "44100", "44100"},
      {"tempo", 21, "Fast", "Fast"}, {"mood", 22, "Calm", "Calm"}, {"preference", 23, "High", "High"},
      {"situation", 24, "Night", "Night"}, {"artistsortorder", 54, "Nina, The", "Nina, The"},
      {"titlesortorder", 56, "Song, A", "Song, A"}, {"itemtype", 59, "", ""}, {"comment", 26, "A \"comment\"", "A \"comment\""},
      {"composer", 27, "Comp", "Comp"}, {"copyright", 28, "(c) 2001", "(c) 2001"}, {"encoded_by", 29, "Enc", "Enc"}, {"media", 57, "CD", "CD"},
      {"produced", 30, "Prod", "Prod"}, {"publisher", 31, "Polar", "Polar"}, {"relyear", 32, "2001", "2001"},
      {"software_settings", 58, "Soft", "Soft"}, {"lyricist", 33, "Lyr", "Lyr"}, {"AlbumSubtitle", 34, "Deluxe", "Deluxe"},
      {"lang", 35, "en", "en"}, {"org_artist", 36, "OA", "OA"}, {"org_title", 37, "OT", "OT"}, {"org_lyricist", 38, "OL", "OL"},
      {"orgyear", 39, "1970", "1970"}, {"pics", 0, "2", "2"}, {"band_orch", 40, "Band", "Band"}, {"conductor", 41, "Cond", "Cond"},
      {"releasetype", 42, "1", ""}, {"obscure", 74, "128", ""}, {"quality", 45, "3", ""}, {"PartOfSeries", 43, "Part 1", "Part 1"},
      {"AlbumArtist", 44, "Nina", "Nina"}, {"grouping", 50, "Group", "Group"}, {"catalog_id", 51, "CAT-1", "CAT-1"},
      {"AddedDate", 61, "2026-12-01 10:00:00", ""}, {"isrc", 53, "ISRC1", "ISRC1"}, {"PlayCounter", 60, "5", "5"}, {"LastPlayed", 62, "2026-12-20 10:00:00", ""},
      {"file_timestamp", 0, "", ""},
  };
  // A column name cannot be a bound parameter, so it is put into the statement itself; it comes
  // from the table above only. The value is bound, as text for number columns too, which leaves
  // the conversion to the engine.
  for (const auto &f : fields)
    if (*f.Stored)
      FCon->Execute(QStringLiteral("UPDATE tblDetail SET %1 = ? WHERE detail_id = ?").arg(QLatin1String(f.Name)),
                    {QString::fromUtf8(f.Stored), track});
  const QString page = TTrackRenderClass::GetTrackXMLData(track, FMusic, QStringLiteral("UTF-8"), FCon.get());
  QStringList names;
  // XPath counts positions from 1, hence the loop from 1 up to and including n. The count is read
  // once, before the first pass.
  for (int i = 1, n = XPath(page, QStringLiteral("count(/track/fields/field)")).toInt(); i <= n; ++i)
    names << XPath(page, QStringLiteral("string(/track/fields/field[%1]/@name)").arg(i));
  QStringList expected;
  for (const auto &f : fields)
    expected << QLatin1String(f.Name);
  // Comparing whole lists catches a field that is missing, added or moved. The checks further down
  // look fields up by name and would not notice a changed order.
  EXPECT_EQ(names, expected);
  // The expected names are read straight from the language file by xmllint and not through the
  // program's own translation, so a mistake in that code cannot hide itself.
  const QString language = SourcePath("/resources/Languages/native.xml");
  for (const auto &f : fields) {
    SCOPED_TRACE(f.Name);
    const QString at = QStringLiteral("/track/fields/field[@name='%1']").arg(QLatin1String(f.Name));
    if (*f.Shown) {
      // text() takes the field's own text without that of its children. This matters for the
      // artist field, which also holds an artists element. Trimming removes the white space that
      // layout may put around the value.
      EXPECT_EQ(XPath(page, QStringLiteral("string(%1/text())").arg(at)).trimmed(), QString::fromUtf8(f.Shown));
    }
    // tags, pics and file_timestamp have no number in the query-builder category, so only their
    // place and, where given, their value are compared.
    if (f.Display == 0)
      continue;
    QByteArray text;
    ASSERT_EQ(RunProgram(QStringLiteral("xmllint"),
                         {QStringLiteral("--xpath"),
                          QStringLiteral("string(//category[@name='QueryBuilderListFields']/string[@index='%1'])").arg(f.Display),
                          language},
                         &text),
              0);
    // string() of a node that does not exist is empty and xmllint still succeeds. Without this
    // check, a wrong number in the table together with an empty display name on the page would
    // count as a match.
    EXPECT_FALSE(text.trimmed().isEmpty()) << f.Display;
    EXPECT_EQ(XPath(page, QStringLiteral("string(%1/@displayname)").arg(at)), QString::fromUtf8(text).trimmed());
  }
}

// The total is added only when it is above zero, and a number of zero or less gives an empty text
// whatever the total: 3 of 12 is "3/12", 3 of 0 is "3", 1 of -1 is "1", and 0 of 12 is nothing.
TEST(TrackRenderClass, NumberOfTotal)
{
  const struct
  {
    int Number, Total;
    const char *Text;
  } cases[] = {{3, 0, "3"}, {3, 12, "3/12"}, {0, 12, ""}, {-1, 0, ""}, {1, -1, "1"}};
  for (const auto &c : cases)
    EXPECT_EQ(TTrackRenderClass::NumberOfTotal(c.Number, c.Total), QLatin1String(c.Text)) << c.Number << "/" << c.Total;
}

TEST_P(TrackRenderOnEngine, SummaryOfATrackAndOfItsSubtrack)
{
  const QString python = SystemPython();
  // The biography hides script in two places, an event attribute on a paragraph that may stay and
  // a script element. The picture is only a few bytes, enough to see where a file is written.
  FCon->Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName, Biography, ArtistPicture) VALUES "
                               "(1, 'Nina', ?, ?)"),
                {QStringLiteral("<p onclick=\"x()\">Sings</p><script>bad()</script>"), QByteArray("\xFF\xD8 jpeg")});
  // The first track of the test, so its file is the 1.mp3 that is given lyrics below. The
  // subtracks that follow get the ids 2 and 3.
  const int parent = Track(QStringLiteral("Mix"), QStringLiteral("Nina"), 1, 1);
  const QString file = FMusic + QStringLiteral("/1.mp3");
  bool haveLyrics = false;
  // Without Python or a silent MP3 the test goes on with the empty file that Track made and leaves
  // out just the lyrics check; the same happens when the script fails, for instance because
  // mutagen is not installed.
  if (!python.isEmpty() && MakeSilentMp3(file)) {
    // The single \n ends a Python statement, while the doubled one reaches Python as an escape and
    // becomes the line end inside the lyrics.
    const int rc = RunProgram(python, {QStringLiteral("-c"),
                                       QStringLiteral("import sys\nfrom mutagen.id3 import ID3, USLT\nt = ID3()\n"
                                                      "t.add(USLT(encoding=3, lang='eng', desc='', text='Ünder\\nthe sea'))\n"
                                                      "t.save(sys.argv[1])"),
                                       file});
    haveLyrics = rc == 0;
  }
  const int first = Track(QStringLiteral("Part <1>"), QStringLiteral("Kin"), 1, 0, false, parent);
  Track(QStringLiteral("Part 2"), QStringLiteral("Nina"), 2, 0, false, parent);
  // The doubled quote is SQL's way to write one, so the stored path is /covers/it's.jpg, as the
  // check of original-file expects. The apostrophe also tries the quoting of the attribute.
  FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumPicture, AlbumPicturePath) VALUES "
                               "(5, 'Blue', ?, '/covers/it''s.jpg')"),
                {QByteArray("\xFF\xD8 album")});

  const QString xmlFile = MakeTempDir(QStringLiteral("summary")) + QStringLiteral("/summary.xml");
  // The number before the last flag picks what is described: -1 the track itself with its
  // subtracks, 0 or more one subtrack counted from zero. "sum_" is the start of the names of the
  // picture files, and the play data is handed in as finished XML.
  const QString whole = TTrackRenderClass::GetTrackXMLDataForSummary(
      parent, QStringLiteral("UTF-8"), QStringLiteral("<play-data first-played=\"N/A\"/>"), xmlFile,
      QStringLiteral("sum_"), -1, true, FCon.get());
  const QByteArray written = ReadAll(xmlFile);
  EXPECT_TRUE(written.startsWith("\xEF\xBB\xBF<?xml")) << written.left(20).toStdString();
  // The file has the three bytes of the byte order mark in front and the returned text does not;
  // apart from that they must be equal.
  EXPECT_EQ(QString::fromUtf8(written.mid(3)), whole);
  // The summary may hold personal data such as lyrics and comments, so neither the group nor
  // others may read the file. The picture files are held to the same rule below.
  EXPECT_EQ(QFileInfo(xmlFile).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
  EXPECT_EQ(XmllintErrors(xmlFile), QString());
  // The second subtrack has index 1, so the indexes count from zero, unlike the XPath positions.
  // The same count is used to ask for a single subtrack further down.
  EXPECT_EQ(XPath(whole, QStringLiteral("concat(count(/track/subtracks/track), '|', /track/subtracks/track[1]/@title, '|', "
                                        "/track/subtracks/track[2]/@index, '|', /track/subtracks/track[1]/artists/artist/@name)")),
            QStringLiteral("2|Part <1>|1|Kin"));
  EXPECT_EQ(XPath(whole, QStringLiteral("string(/track/artists/artist/@name)")), QStringLiteral("Nina"));
  EXPECT_EQ(XPath(whole, QStringLiteral("string(/track/play-data/@first-played)")), QStringLiteral("N/A"));
  if (haveLyrics) {
    EXPECT_EQ(XPath(whole, QStringLiteral("string(/track/lyrics/lyrics-content)")), QStringLiteral("Ünder<br/>the sea"));
  }
  // The paragraph stays and loses its onclick, and the script element goes. Looking for the bare
  // word "script" works because nothing else in this biography contains it.
  const QString bio = XPath(whole, QStringLiteral("string(/track/biography)"));
  EXPECT_TRUE(bio.contains(QLatin1String("<p>Sings</p>")) && !bio.contains(QLatin1String("script")) &&
              !bio.contains(QLatin1String("onclick")))
      << qPrintable(bio);
  EXPECT_EQ(XPath(whole, QStringLiteral("string(/track/pictures/@original-file)")), QStringLiteral("/covers/it's.jpg"));
  // The element's text is the path of the file written for the album picture and an attribute
  // holds that of the artist's; original-file is the path from the database.
  const QString albumPicture = XPath(whole, QStringLiteral("string(/track/pictures)"));
  const QString artistPicture = XPath(whole, QStringLiteral("string(/track/pictures/@artist-picture)"));
  for (const QString &picture : {albumPicture, artistPicture}) {
    EXPECT_TRUE(QFileInfo(picture).fileName().startsWith(QLatin1String("sum_"))) << qPrintable(picture);
    // absolutePath never ends in a slash but the temporary folder's name may, so that side goes
    // through cleanPath before the two are compared.
    EXPECT_EQ(QFileInfo(picture).absolutePath(), QDir::cleanPath(TempFolder()));
    EXPECT_EQ(QFileInfo(picture).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
  }
  EXPECT_EQ(ReadAll(albumPicture), QByteArray("\xFF\xD8 album"));

  // The first subtrack: its own row, the parent's file, the file's age written, no subtracks of its own.
  const QString sub = TTrackRenderClass::GetTrackXMLDataForSummary(parent, QStringLiteral("UTF-8"), QString(), xmlFile,
                                                                   QStringLiteral("sum_"), 0, true, FCon.get());
  // The id and name are the subtrack's own. The file name and album id 5 are the parent's, since
  // the subtrack's row has the name "sub2", no path and no album id.
  EXPECT_EQ(XPath(sub, QStringLiteral("concat(/track/@id, '|', /track/@name, '|', /track/@filename, '|', /track/@album-id)")),
            QStringLiteral("%1|Part <1>|%2|5").arg(first).arg(file));
  EXPECT_EQ(XPath(sub, QStringLiteral("concat(/track/fields/field[@name='path'], '|', /track/fields/field[@name='filename'])")),
            QStringLiteral("%1|1.mp3").arg(FMusic));
  EXPECT_EQ(XPath(sub, QStringLiteral("count(/track/fields/field[@name='file_timestamp'])")), QStringLiteral("1"));
  EXPECT_EQ(XPath(sub, QStringLiteral("count(/track/subtracks)")), QStringLiteral("0"));
  EXPECT_EQ(XPath(sub, QStringLiteral("string(/track/artists/artist/@name)")), QStringLiteral("Kin"));

  // A track whose file is gone is not available and has empty lyrics from the file.
  const int gone = Track(QStringLiteral("Gone"), QStringLiteral("Nina"), 0, 0, true);
  const QString missing = TTrackRenderClass::GetTrackXMLDataForSummary(gone, QStringLiteral("UTF-8"), QString(), xmlFile,
                                                                       QStringLiteral("sum_"), -1, true, FCon.get());
  // The count tells an empty lyrics element from a missing one, as both would give an empty
  // string: the expected "0|1|" is not available, one element, no text.
  EXPECT_EQ(XPath(missing, QStringLiteral("concat(/track/@available, '|', count(/track/lyrics/lyrics-content), '|', "
                                          "/track/lyrics/lyrics-content)")),
            QStringLiteral("0|1|"));
}

// The summary describes the track as the library holds it: tags that mutagen wrote into a file come back in it
// once the library has added the file, the lyrics read from the file itself.
TEST_P(TrackRenderOnEngine, TagsOfAnAddedFileComeBackInTheSummary)
{
  const QString python = SystemPython();
  const QString file = FMusic + QStringLiteral("/tagged.mp3");
  if (python.isEmpty() || !MakeSilentMp3(file))
    GTEST_SKIP() << "python with mutagen and ffmpeg are needed";
  ASSERT_EQ(RunProgram(python, {QStringLiteral("-c"),
                                QStringLiteral("import sys\nfrom mutagen.id3 import ID3, TIT2, TPE1, TALB, TCON, TRCK, "
                                               "TPOS, TCOM, TDRC, USLT\nt = ID3()\n"
                                               "t.add(TIT2(encoding=3, text='Blåbær & <Co>'))\n"
                                               "t.add(TPE1(encoding=3, text='Nina Kin'))\n"
                                               "t.add(TALB(encoding=3, text='Shore'))\n"
                                               "t.add(TCON(encoding=3, text='Bossa'))\n"
                                               "t.add(TRCK(encoding=3, text='3/12'))\n"
                                               "t.add(TPOS(encoding=3, text='1/2'))\n"
                                               "t.add(TCOM(encoding=3, text='Ana'))\n"
                                               "t.add(TDRC(encoding=3, text='1999'))\n"
                                               "t.add(USLT(encoding=3, lang='eng', desc='', text='Sea\\nfoam'))\n"
                                               "t.save(sys.argv[1])"),
                                file}),
            0);
  // A new database has no library or volume, and the file is added to a volume. Both ids are given
  // by the engine; the highest one is the row just inserted, as there is no other.
  FCon->Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName) VALUES ('Lib')"));
  FCon->Execute(QStringLiteral("INSERT INTO tblVolumes (Library_ID, VolumeName) VALUES (?, 'Vol')"),
                {FCon->Scalar(QStringLiteral("SELECT Max(Library_ID) FROM tblLibraries"))});
  const int volume = FCon->Scalar(QStringLiteral("SELECT Max(Volume_ID) FROM tblVolumes")).toInt();
  // The session is shared by the whole process, so it must point at this test's database before
  // the job starts and must not do so afterwards. The guard below resets it on leaving the test,
  // also when an ASSERT returns early.
  DbSession().SetDatabaseType(uint8_t(GetParam() == TTestEngine::MariaDb ? dtMySQL : dtAccess));
  DbSession().SetConnectionParams(FDb->Params());
  const auto restore = qScopeGuard([] {
    DbSession().SetDatabaseType(0);
    DbSession().SetConnectionParams(TAdoConnectParams());
  });
  TFileVolumeList list;
  list.AddItem(file, volume, true);
  // Created before the job, which is given its address, and therefore destroyed after it.
  TManagementDataModule management;
  TAddFilesManager job(list, FDb->Params(), true, QString(), {}, &management);
  job.Start();
  // The job has to be finished before its count is read and the new row is looked up.
  job.Wait();
  ASSERT_EQ(job.FilesAdded(), 1) << qPrintable(job.StartError());
  // The library numbered this row itself, so the id is looked up by file name and not taken from
  // the fixture's count.
  const int id = FCon->Scalar(QStringLiteral("SELECT detail_id FROM tblDetail WHERE filename = 'tagged.mp3'")).toInt();

  const QString xmlFile = MakeTempDir(QStringLiteral("added")) + QStringLiteral("/summary.xml");
  const QString summary = TTrackRenderClass::GetTrackXMLDataForSummary(id, QStringLiteral("UTF-8"), QString(), xmlFile,
                                                                       QStringLiteral("sum_"), -1, true, FCon.get());
  EXPECT_EQ(XmllintErrors(xmlFile), QString());
  const struct
  {
    const char *Path, *Value;
  } cases[] = {
      {"/track/@name", "Blåbær & <Co>"},
      {"/track/@album", "Shore"},
      {"/track/@track", "3/12"},
      {"/track/@cd", "1/2"},
      {"/track/@available", "-1"},
      {"/track/fields/field[@name='title']", "Blåbær & <Co>"},
      {"/track/fields/field[@name='artist']/text()", "Nina Kin"},
      {"/track/fields/field[@name='album']", "Shore"},
      {"/track/fields/field[@name='genre']", "Bossa"},
      {"/track/fields/field[@name='composer']", "Ana"},
      {"/track/fields/field[@name='recyear']", "1999"},
      {"/track/fields/field[@name='current_track']", "3"},
      {"/track/fields/field[@name='total_tracks']", "12"},
      {"/track/artists/artist/@name", "Nina Kin"},
      {"/track/lyrics/lyrics-content", "Sea<br/>foam"},
  };
  // normalize-space trims the value and folds runs of white space, so the layout of the XML does
  // not matter. The artist's path ends in text() to leave out the artists element inside that
  // field.
  for (const auto &c : cases)
    EXPECT_EQ(XPath(summary, QStringLiteral("normalize-space(%1)").arg(QLatin1String(c.Path))), QString::fromUtf8(c.Value))
        << c.Path;
}

// The pipeline's track page is the transform xsltproc makes of the same XML with the same parameters, plus the
// policy, the line ends and the signature; a script in a comment does not reach it.
TEST_P(TrackRenderOnEngine, TrackPageEqualsXsltproc)
{
  if (!HaveProgram(QStringLiteral("xsltproc")))
    GTEST_SKIP() << "xsltproc is needed";
  // The ampersand in the name has to survive three kinds of quoting: XML, HTML and the address of
  // the artist link checked at the end.
  FCon->Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName) VALUES (1, 'Nina & Co')"));
  const int track = Track(QStringLiteral("Song \"<b>\""), QStringLiteral("Nina & Co"), 1, 10);
  Track(QStringLiteral("Other"), QStringLiteral("Nina & Co"), 2, 10);
  FCon->Execute(QStringLiteral("INSERT INTO tblComments (detail_id, commentname, commentcontent) VALUES (?, 'Liner', "
                               "'<i>fine</i><script>alert(1)</script><img src=x onerror=alert(2)>')"),
                {track});
  FCon->Execute(QStringLiteral("INSERT INTO tblLyrics (detail_id, lyrics) VALUES (?, ?)"),
                {track, QStringLiteral("la\n<script>alert(3)</script>")});
  FCon->Execute(QStringLiteral("INSERT INTO tblHistory (Detail_ID, PlayedDate) VALUES (?, '2026-12-20 10:00:00')"), {track});
  TMIBRenderSettings settings;
  settings.SkinFolder = SourcePath("/resources/MIB/Default/");
  settings.TempFolder = MakeTempDir(QStringLiteral("trackpage")) + QLatin1Char('/');
  const TMIBRenderResult r = RenderMIBPage(*FCon, {mptTrack, QString::number(track)}, settings);
  ASSERT_FALSE(r.Doc.isEmpty()) << qPrintable(r.ErrorMessage);

  const QString xmlFile = settings.TempFolder + QStringLiteral("track.xml");
  // Made with the same track and temporary folder as the settings of the pipeline, since both
  // sides must start from the same XML for the pages to be comparable.
  WriteAll(xmlFile, TTrackRenderClass::GetTrackXMLData(track, settings.TempFolder, QStringLiteral("UTF-8"), FCon.get()).toUtf8());
  EXPECT_EQ(XmllintErrors(xmlFile), QString());
  QStringList args;
  // --stringparam hands the value over as plain text. With --param it would be evaluated as an
  // XPath expression, and a folder name would not arrive as itself.
  for (const xml::Attribute &p : MIBTemplateParameters(settings))
    args << QStringLiteral("--stringparam") << p.Name << p.Value;
  args << settings.SkinFolder + QStringLiteral("track.xsl") << xmlFile;
  QByteArray out, err;
  ASSERT_EQ(RunProgram(QStringLiteral("xsltproc"), args, &out, &err), 0) << err.constData();
  // From here the pipeline's additions are taken off again: the three signature bytes, the policy
  // element and the CR of the line ends. What remains must equal xsltproc's output byte for byte.
  QByteArray page = ReadAll(r.Doc);
  ASSERT_TRUE(page.startsWith("\xEF\xBB\xBF"));
  page.remove(0, 3);
  const QByteArray meta =
      "<meta http-equiv=\"Content-Security-Policy\" content=\"" + MIBPageSecurityPolicy().toUtf8() + "\">";
  const qsizetype at = page.indexOf(meta);
  // indexOf gives -1 when the policy is missing. Stopping here reports that directly instead of as
  // a long difference between two pages.
  ASSERT_GT(at, 0);
  page.remove(at, meta.size());
  EXPECT_EQ(page.replace("\r\n", "\n"), out);
  EXPECT_TRUE(out.contains("<i>fine</i>") && out.contains("la<br/>"));
  // Looks for what the rows tried to bring in: the scripts of the comment and the lyrics, the
  // image's event attribute and the tag in the title. The title's brackets must have been escaped,
  // while the comment's <i> stays markup.
  EXPECT_FALSE(out.contains("<script>alert") || out.contains("onerror") || out.contains("<b>")) << out.constData();
  // The space becomes %20 and the ampersand %26. A bare & would end the parameter a, and the
  // command would get only the first part of the name.
  EXPECT_TRUE(out.contains("href=\"tavrin-cmd:ShowArtist?a=Nina%20%26%20Co\"")) << out.constData();
}

// Runs the TEST_P cases once per engine, with EngineName supplying the last part of the test name.
// NumberOfTotal needs no database and is a plain TEST, so it runs once.
INSTANTIATE_TEST_SUITE_P(Engines, TrackRenderOnEngine, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
} // namespace tavrin::test
