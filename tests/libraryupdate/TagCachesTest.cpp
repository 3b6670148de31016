// Tag caches built from track rows, on the file database and on MariaDB; the cache files are read back by
// mutagen, the source files are made by ffmpeg and tagged by mutagen.
#include "libraryupdate/ManagementDataModule.h"
#include "libraryupdate/DetailColumns.h"

#include "common/TestSupport.h"
#include "core/helpers/SubtrackManager.h"
#include "core/settings/TavrinSession.h"
#include "database/CollectionTestDatabase.h"
#include "tags/QWJAudioFile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Has to match the title that kTagSource writes ('t' * 200). It must stay longer than the 128
// characters the first test puts in the row, or the file's title would no longer be the fuller
// one.
const QString kLongTitle = QString(200, QLatin1Char('t'));

// Runs a mutagen script with the file (and further arguments) as its arguments; answers its JSON output.
QJsonObject Mutagen(const char *AScript, const QString &AFile, const QStringList &AMore = {})
{
  // The script is passed with -c, so it sees AFile as sys.argv[1] and the first entry of AMore as
  // sys.argv[2].
  QByteArray out, err;
  const int rc = RunProgram(SystemPython(), QStringList{QStringLiteral("-c"), QString::fromLatin1(AScript), AFile} + AMore,
                            &out, &err, 60000);
  // An ASSERT would not compile in a function that returns a value, so a failed script is recorded
  // here and the test runs on with whatever was printed.
  EXPECT_EQ(rc, 0) << err.toStdString();
  // Output that is not a JSON object gives an empty object, and the fields read from it are then
  // undefined rather than null. The scripts that only write a tag print '{}' for this parser.
  return QJsonDocument::fromJson(out).object();
}

// The frames the tests look at, as mutagen reads them from a tag cache (a bare ID3v2 tag).
const char *const kReadCache = R"(
import json, sys
from mutagen.id3 import ID3
t = ID3(sys.argv[1])
def text(k):
    return str(t[k].text[0]) if k in t else None
popm = t.getall('POPM')
uslt = t.getall('USLT')
mult = [f for f in t.getall('TXXX') if f.desc.lower() == '#tavrin multiple artists']
print(json.dumps({
  'title': text('TIT2'), 'artist': text('TPE1'), 'album': text('TALB'), 'genre': text('TCON'),
  'date': text('TDRC'), 'composer': text('TCOM'), 'publisher': text('TPUB'), 'isrc': text('TSRC'),
  'track': text('TRCK'), 'rating': popm[0].rating if popm else None,
  'pictures': len(t.getall('APIC')), 'lyrics': uslt[0].text if uslt else None,
  'multiple': str(mult[0].text[0]) if mult else None}))
)";

// A short MP3 with a long title, a full date, an artist, a picture and lyrics.
const char *const kTagSource = R"(
import sys
from mutagen.id3 import ID3, TIT2, TDRC, TPE1, TALB, APIC, USLT
t = ID3()
t.add(TIT2(encoding=3, text='t' * 200))
t.add(TDRC(encoding=3, text='2001-05-17'))
t.add(TPE1(encoding=3, text='Source Artist'))
t.add(TALB(encoding=3, text='Source Album'))
t.add(APIC(encoding=3, mime='image/png', type=3, desc='front', data=b'\x89PNG\r\n\x1a\n' + b'\0' * 64))
t.add(USLT(encoding=3, lang='eng', desc='', text='source lyrics'))
t.save(sys.argv[1], v2_version=4)
print('{}')
)";

// The subtrack list of a cache as mutagen finds it and ElementTree parses it: the text, and per track its
// elements and their texts.
const char *const kReadSubtracks = R"(
import json, sys
import xml.etree.ElementTree as ET
from mutagen.id3 import ID3
t = ID3(sys.argv[1])
mix = [f for f in t.getall('TXXX') if f.desc.lower() == '#tavrin2 mixtag']
if not mix:
    print(json.dumps({'xml': None, 'tracks': []}))
else:
    text = str(mix[0].text[0])
    root = ET.fromstring(text.encode('utf-8'))
    print(json.dumps({'xml': text, 'tracks': [{e.tag: e.text for e in track} for track in root]}))
)";

// A short MP3 whose tag holds the subtrack XML given as the second argument (when not empty).
const char *const kTagSubtracks = R"(
import sys
from mutagen.id3 import ID3, TIT2, TXXX
t = ID3()
t.add(TIT2(encoding=3, text='Mix'))
if sys.argv[2]:
    t.add(TXXX(encoding=3, desc='#Tavrin2 MixTag', text=sys.argv[2]))
t.save(sys.argv[1], v2_version=4)
print('{}')
)";

// Fixture for the tag cache tests. One silent MP3 is made for the suite. A test copies and tags
// it, inserts track rows, lets FModule combine the two into a cache or a tag object, and compares
// the result with what mutagen or TQWJAudioFile reads from it. The helpers return the new row's id
// or file path, which the test hands on to FModule.
class TagCaches : public TCollectionEngineTest
{
protected:
  // Runs once for the suite, so ffmpeg is not started for each test. Without ffmpeg FSilence stays
  // empty, and SetUp turns that into a skip.
  static void SetUpTestSuite()
  {
    if (!HaveProgram(QStringLiteral("ffmpeg")))
      return;
    FDir = MakeTempDir(QStringLiteral("tagcaches"));
    FSilence = FDir + QStringLiteral("/silence.mp3");
    MakeSilentMp3(FSilence);
  }
  void SetUp() override
  {
    // Catches both a missing ffmpeg (empty path) and a failed encoding (path set, no file). The
    // macro returns from SetUp, so the database is not set up for a test that cannot run.
    if (FSilence.isEmpty() || !QFileInfo::exists(FSilence))
      GTEST_SKIP() << "ffmpeg could not make an MP3";
    TCollectionEngineTest::SetUp();
    // A skip inside the base SetUp only leaves that function. Without this check the statements
    // below would go on to use FCon.
    if (IsSkipped())
      return;
    // Volumes carry a Library_ID, so the tables are emptied from the paths up to the libraries.
    // One library and one volume are then made for the track rows to refer to.
    FCon->Execute(QStringLiteral("DELETE FROM tblVolumePaths"));
    FCon->Execute(QStringLiteral("DELETE FROM tblVolumes"));
    FCon->Execute(QStringLiteral("DELETE FROM tblLibraries"));
    FCon->Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName) VALUES ('Library')"));
    // Read before the next INSERT, which would change the last id.
    const qint64 library = FCon->LastInsertId();
    FCon->Execute(QStringLiteral("INSERT INTO tblVolumes (Library_ID, VolumeName) VALUES (?, 'Volume')"), {library});
    FVolume = int(FCon->LastInsertId());
    // The caches are read as version 2.4 tags. The setting's default (compatible mode: a version 2.3 tag whose
    // "TYER" holds the full date) comes in once another suite of this process has loaded the settings.
    TTavrinSession::GetInstance()->SetSaveInCompatibleMode(false);
  }

  // A copy of the silent MP3 tagged like kTagSource.
  QString TaggedSource(const QString &AName)
  {
    const QString file = FDir + QLatin1Char('/') + AName;
    // QFile::copy does not overwrite, and the tests for both engines share FDir, so a file left by
    // an earlier run of the same test would make the copy fail. The result is ignored because
    // usually there is nothing to remove.
    QFile::remove(file);
    EXPECT_TRUE(QFile::copy(FSilence, file));
    // Mutagen saves the tag into the copy, so FSilence itself stays untagged for the next test.
    Mutagen(kTagSource, file);
    return file;
  }
  // A track row with these column values.
  int AddTrack(const QList<QPair<QString, QVariant>> &AValues)
  {
    // Path, filename and volume are the same for all these rows. The file that supplies the tag is
    // not taken from here: a test passes it as the source or loads it into the tag object.
    return InsertDetail({QStringLiteral("path"), QStringLiteral("filename"), QStringLiteral("volume_id")},
                        {FDir, QStringLiteral("row.mp3"), FVolume}, AValues);
  }
  // Both lists are taken by value because the extra pairs are appended to them. They must start
  // out equally long, as one placeholder is made per column.
  int InsertDetail(QStringList columns, QVariantList values, const QList<QPair<QString, QVariant>> &AValues)
  {
    for (const auto &[column, value] : AValues) {
      columns.append(column);
      values.append(value);
    }
    // Column names go into the SQL text and values are bound. With parent_detail_id and two pairs
    // this gives three names and "VALUES (?,?,?)".
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (%1) VALUES (%2)")
                      .arg(columns.join(QLatin1Char(',')), QStringList(columns.size(), QStringLiteral("?")).join(',')),
                  values);
    return int(FCon->LastInsertId());
  }
  // A copy of the silent MP3 whose tag holds this subtrack XML.
  QString SubtrackSource(const QString &AName, const QString &AXML)
  {
    const QString file = FDir + QLatin1Char('/') + AName;
    QFile::remove(file);
    EXPECT_TRUE(QFile::copy(FSilence, file));
    // With an empty AXML the script adds no subtrack frame, so the file then has just the title
    // "Mix". MergeGivesSubtracksOnlyToATagWithout relies on this.
    Mutagen(kTagSubtracks, file, {AXML});
    return file;
  }
  // A subtrack row below the track, with these column values and these artist links (joining word and name,
  // alternating).
  int AddSubtrackRow(int AParent, const QList<QPair<QString, QVariant>> &AValues, const QStringList &AArtists = {})
  {
    // Unlike a row from AddTrack, a subtrack row gets no path, filename or volume, only the link
    // to its parent.
    const int id = InsertDetail({QStringLiteral("parent_detail_id")}, {AParent}, AValues);
    // Steps through pairs; a last entry without a partner is ignored. OrderNumber counts from 1:
    // for {"", "Second", " feat. ", "Guest"}, i = 0 gives Second number 1 and i = 2 gives Guest
    // number 2.
    for (int i = 0; i + 1 < AArtists.size(); i += 2)
      FCon->Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Detail_ID, ArtistFunction, artist, OrderNumber) "
                                   "VALUES (?, ?, ?, ?)"),
                    {id, AArtists[i], AArtists[i + 1], i / 2 + 1});
    return id;
  }
  void AddLyrics(int AID, const QString &ALyrics)
  {
    // Lyrics live in their own table, so a track from AddTrack has none until this is called with
    // its id.
    FCon->Execute(QStringLiteral("INSERT INTO tblLyrics (detail_id, lyrics) VALUES (?, ?)"), {AID, ALyrics});
  }
  // The name goes into the path as it is, and the loops pass their case names, for example "two
  // artists" to "two artists.ID32". A case name must therefore not contain a slash.
  QString CacheName(const char *AName) { return FDir + QLatin1Char('/') + QString::fromLatin1(AName) + ".ID32"; }

  // Shared by the tests of both engines, so files of the same name meet in one directory.
  static inline QString FDir;
  static inline QString FSilence;
  // Set by SetUp to the volume it inserts; AddTrack writes it into volume_id.
  int FVolume = -1;
  TManagementDataModule FModule;
};

// A row value that is only the shortened form of the file's value must not replace it: the 128
// characters begin the 200-character title, and 2001 is the year of 2001-05-17. The album really
// differs, so there the row wins.
TEST_P(TagCaches, RowValuesGoOverTheSourceWhichKeepsItsFullerValuesPicturesAndLyrics)
{
  const QString source = TaggedSource(QStringLiteral("source.mp3"));
  // The row as the add job wrote it from that file (title cut to its column, the year of the date), then edited.
  const int id = AddTrack({{QStringLiteral("title"), kLongTitle.left(128)},
                           {QStringLiteral("recyear"), 2001},
                           {QStringLiteral("artist"), QStringLiteral("Source Artist")},
                           {QStringLiteral("album"), QStringLiteral("Album from the row")},
                           {QStringLiteral("genre"), QStringLiteral("Jazz")},
                           {QStringLiteral("rating"), 204},
                           {QStringLiteral("current_track"), 7},
                           {QStringLiteral("composer"), QStringLiteral("Composer é")}});
  // Differs from the text in kTagSource, so the checks can tell which lyrics reached the cache.
  AddLyrics(id, QStringLiteral("lyrics of the row"));
  const QString cache = CacheName("over-source");
  // The fourth argument asks for the row's lyrics; it is false here and true in the calls further
  // down.
  FModule.CreateID3v2CacheFromDatabase(cache, id, source, false, FCon.get());

  const QJsonObject got = Mutagen(kReadCache, cache);
  EXPECT_EQ(got[QStringLiteral("title")].toString(), kLongTitle);
  EXPECT_EQ(got[QStringLiteral("date")].toString(), QStringLiteral("2001-05-17"));
  EXPECT_EQ(got[QStringLiteral("artist")].toString(), QStringLiteral("Source Artist"));
  EXPECT_EQ(got[QStringLiteral("album")].toString(), QStringLiteral("Album from the row"));
  EXPECT_EQ(got[QStringLiteral("genre")].toString(), QStringLiteral("Jazz"));
  EXPECT_EQ(got[QStringLiteral("rating")].toInt(), 204);
  // The frame may hold "7" or a form with a total such as "7/12"; the part before the slash is 7
  // in both.
  EXPECT_EQ(got[QStringLiteral("track")].toString().section(QLatin1Char('/'), 0, 0), QStringLiteral("7"));
  // The é shows that text outside ASCII survives the way through the database and into the tag.
  EXPECT_EQ(got[QStringLiteral("composer")].toString(), QStringLiteral("Composer é"));
  EXPECT_EQ(got[QStringLiteral("pictures")].toInt(), 1);
  // Lyrics not asked for: the file's own stay.
  EXPECT_EQ(got[QStringLiteral("lyrics")].toString(), QStringLiteral("source lyrics"));

  // Asked for: the row's lyrics, unless they are only blanks.
  FModule.CreateID3v2CacheFromDatabase(cache, id, source, true, FCon.get());
  // The cache path is the same as before, so this also needs an existing cache to be replaced.
  EXPECT_EQ(Mutagen(kReadCache, cache)[QStringLiteral("lyrics")].toString(), QStringLiteral("lyrics of the row"));
  FCon->Execute(QStringLiteral("UPDATE tblLyrics SET lyrics = ? WHERE detail_id = ?"), {QStringLiteral("  \n "), id});
  FModule.CreateID3v2CacheFromDatabase(cache, id, source, true, FCon.get());
  EXPECT_EQ(Mutagen(kReadCache, cache)[QStringLiteral("lyrics")].toString(), QStringLiteral("source lyrics"));
}

// With no source file the tag consists of the row's values alone. Several artist links become one
// extra frame with each name between bars and the joining words kept between them.
TEST_P(TagCaches, WithoutASourceTheCacheHoldsTheRowAndItsArtists)
{
  struct TCase
  {
    const char *Name;
    QString Artist;
    QStringList ArtistRows;  // joining word and name, alternating
    QVariant Expected;       // the multiple-artists frame; null: none
  };
  const std::vector<TCase> cases = {
      {"no artist at all", QString(), {}, QVariant()},
      {"two artists", QStringLiteral("A feat. B"),
       {QString(), QStringLiteral("A"), QStringLiteral(" feat. "), QStringLiteral("B")},
       QStringLiteral("|A| feat. |B|")},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // A track without an artist gets a null value in the column, not an empty string.
    const int id = AddTrack({{QStringLiteral("artist"), c.Artist.isEmpty() ? QVariant() : QVariant(c.Artist)},
                             {QStringLiteral("title"), QStringLiteral("Row title")},
                             {QStringLiteral("publisher"), QStringLiteral("Label")},
                             {QStringLiteral("isrc"), QStringLiteral("USRC17607839")},
                             {QStringLiteral("relyear"), 1999}});
    for (int i = 0; i + 1 < c.ArtistRows.size(); i += 2)
      FCon->Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Detail_ID, ArtistFunction, artist, OrderNumber) "
                                   "VALUES (?, ?, ?, ?)"),
                    {id, c.ArtistRows[i], c.ArtistRows[i + 1], i / 2 + 1});
    const QString cache = CacheName(c.Name);
    // The empty source path means that there is no file to start from.
    FModule.CreateID3v2CacheFromDatabase(cache, id, QString(), false, FCon.get());
    const QJsonObject got = Mutagen(kReadCache, cache);
    EXPECT_EQ(got[QStringLiteral("title")].toString(), QStringLiteral("Row title"));
    EXPECT_EQ(got[QStringLiteral("publisher")].toString(), QStringLiteral("Label"));
    EXPECT_EQ(got[QStringLiteral("isrc")].toString(), QStringLiteral("USRC17607839"));
    // kReadCache prints null when the frame is absent. A field missing because the script failed
    // is undefined, for which isNull() is false, so a failure cannot pass as "no frame".
    if (c.Expected.isNull())
      EXPECT_TRUE(got[QStringLiteral("multiple")].isNull()) << got[QStringLiteral("multiple")].toString().toStdString();
    else
      EXPECT_EQ(got[QStringLiteral("multiple")].toString(), c.Expected.toString());
    EXPECT_EQ(got[QStringLiteral("pictures")].toInt(), 0);
  }
}

TEST_P(TagCaches, AnIdWithoutARowRaisesAndWritesNoCache)
{
  const QString source = TaggedSource(QStringLiteral("norow.mp3"));
  // One past the id just inserted, so no row belongs to it.
  const int id = AddTrack({{QStringLiteral("title"), QStringLiteral("x")}}) + 1;
  {
    const QString cache = CacheName("none");
    EXPECT_THROW(FModule.CreateID3v2CacheFromDatabase(cache, id, source, true, FCon.get()), ETrackNotFound);
    // The directory is shared, so no other test may write a cache named "none", or this check
    // would find that file.
    EXPECT_FALSE(QFileInfo::exists(cache));
    TQWJAudioFile tag;
    tag.LoadFromFile(source);
    // Merging into a loaded tag has to raise the same exception as writing a cache.
    EXPECT_THROW(FModule.CreateID3v2CacheFromDatabaseMergeFields(tag, id, true, FCon.get()), ETrackNotFound);
  }
}

// Merging works the other way round from the cache over a source: the tag has priority even where
// the row differs. Title, year and lyrics are in the file and stay; genre, rating and release type
// are missing there and come from the row.
TEST_P(TagCaches, MergeFillsOnlyTheEmptyFields)
{
  const QString source = TaggedSource(QStringLiteral("merge.mp3"));
  const int id = AddTrack({{QStringLiteral("title"), QStringLiteral("Other title")},
                           {QStringLiteral("genre"), QStringLiteral("Rock")},
                           {QStringLiteral("rating"), 204},
                           {QStringLiteral("recyear"), 1980},
                           {QStringLiteral("releasetype"), 2}});
  AddLyrics(id, QStringLiteral("row lyrics"));
  TQWJAudioFile tag;
  tag.LoadFromFile(source);
  FModule.CreateID3v2CacheFromDatabaseMergeFields(tag, id, true, FCon.get());
  EXPECT_EQ(tag.Title(), kLongTitle);
  EXPECT_EQ(tag.RecordingDate().Year, 2001);
  EXPECT_EQ(tag.Genre(), QStringLiteral("Rock"));
  EXPECT_EQ(tag.Rating(), 204);
  EXPECT_EQ(int(tag.ReleaseType()), 2);
  EXPECT_EQ(tag.Lyrics(), QStringLiteral("source lyrics"));
}

// The source path is empty, yet the picture is kept, because the file already loaded into the tag
// object supplies what the row lacks.
TEST_P(TagCaches, TheTagObjectLoadsANewTemporaryCacheOnEveryCall)
{
  const QString source = TaggedSource(QStringLiteral("object.mp3"));
  const int id = AddTrack({{QStringLiteral("album"), QStringLiteral("Row album")}});
  TQWJAudioFile tag;
  tag.LoadFromFile(source);
  const QString first = FModule.CreateID3v2CacheFromDatabaseAsAudioFileObject(tag, id, QString(), false, FCon.get());
  EXPECT_TRUE(first.endsWith(QStringLiteral(".ID32")));
  // The object now stands on the cache instead of the source file, so the second call starts from
  // the first cache.
  EXPECT_EQ(tag.ActiveFilename(), first);
  EXPECT_EQ(tag.Album(), QStringLiteral("Row album"));
  // What the row does not hold comes from the file.
  EXPECT_TRUE(tag.HasPictures());
  const QString second = FModule.CreateID3v2CacheFromDatabaseAsAudioFileObject(tag, id, QString(), false, FCon.get());
  EXPECT_NE(first, second);
  EXPECT_TRUE(QFileInfo::exists(first));
  EXPECT_TRUE(QFileInfo::exists(second));
  // The second call leaves the first file in place, so the test has to remove both.
  QFile::remove(first);
  QFile::remove(second);
}

// The parent is flagged as a mix and has rows, so they replace the file's list and "Stale" must be
// gone.
TEST_P(TagCaches, TheSubtrackRowsGoIntoTheCacheInTheirOrder)
{
  const QString source = SubtrackSource(
      QStringLiteral("mix.mp3"), QStringLiteral("<Tracks><Track><Title>Stale</Title></Track></Tracks>"));
  const int parent = AddTrack({{QStringLiteral("title"), QStringLiteral("Mix")}, {QStringLiteral("mixmaster"), 1}});
  // Inserted first but numbered 2, so the expected order can only come from current_track, not
  // from the order of insertion.
  AddSubtrackRow(parent,
                 {{QStringLiteral("current_track"), 2},
                  {QStringLiteral("artist"), QStringLiteral("Second")},
                  {QStringLiteral("title"), QStringLiteral("Two")},
                  {QStringLiteral("remix"), QStringLiteral("Dub")},
                  {QStringLiteral("subtitle"), QStringLiteral("Live")},
                  {QStringLiteral("current_cd"), 1},
                  {QStringLiteral("total_cds"), 2},
                  {QStringLiteral("relyear"), 2001},
                  {QStringLiteral("recyear"), 2000},
                  {QStringLiteral("bpm"), 128},
                  {QStringLiteral("genre"), QStringLiteral("House")},
                  {QStringLiteral("mood"), QStringLiteral("Calm")},
                  {QStringLiteral("preference"), QStringLiteral("Good")},
                  {QStringLiteral("situation"), QStringLiteral("Night")},
                  {QStringLiteral("tempo"), QStringLiteral("Fast")},
                  {QStringLiteral("lyricist"), QStringLiteral("Lyr")},
                  {QStringLiteral("composer"), QStringLiteral("Compé")},
                  {QStringLiteral("band_orch"), QStringLiteral("Band")},
                  {QStringLiteral("conductor"), QStringLiteral("Cond")},
                  {QStringLiteral("songlength"), 200},
                  {QStringLiteral("rating"), 153},
                  {QStringLiteral("Obscure"), 1}},
                 {QString(), QStringLiteral("Second"), QStringLiteral(" feat. "), QStringLiteral("Guest")});
  // The title needs XML escaping and contains a character outside the 16-bit range, which takes
  // four bytes in UTF-8. Rating and Obscure are not set here, yet both are expected as "0".
  AddSubtrackRow(parent,
                 {{QStringLiteral("current_track"), 1},
                  {QStringLiteral("artist"), QStringLiteral("First")},
                  {QStringLiteral("title"), QStringLiteral("One 'quoted' & <b> \U0001F3B5")},
                  {QStringLiteral("songlength"), 100}},
                 {QString(), QStringLiteral("First")});
  const QString cache = CacheName("subtracks");
  FModule.CreateID3v2CacheFromDatabase(cache, parent, source, false, FCon.get());

  // Exactly the rows' values, nothing more: one artist is no list of artists, NULL numbers are left out.
  const QJsonObject first{{"Artist", "First"}, {"Title", QStringLiteral("One 'quoted' & <b> \U0001F3B5")},
                          {"SongLength", "100"}, {"Rating", "0"}, {"Obscure", "0"}};
  // The joining word of the first artist is empty, so the list begins directly with the bar before
  // "Second".
  const QJsonObject second{{"Artist", "Second"},     {"MultipleArtists", "|Second| feat. |Guest|"},
                           {"RecordingYear", "2000"}, {"Remix", "Dub"},
                           {"Title", "Two"},          {"Subtitle", "Live"},
                           {"CurrentCD", "1"},        {"TotalCD", "2"},
                           {"ReleaseYear", "2001"},   {"BPM", "128"},
                           {"Genre", "House"},        {"Mood", "Calm"},
                           {"Preference", "Good"},    {"Situation", "Night"},
                           {"Tempo", "Fast"},         {"Lyricist", "Lyr"},
                           {"Composer", "Compé"},     {"Band", "Band"},
                           {"Conductor", "Cond"},     {"SongLength", "200"},
                           {"Rating", "153"},         {"Obscure", "1"}};
  const QJsonObject got = Mutagen(kReadSubtracks, cache);
  const QJsonArray tracks = got[QStringLiteral("tracks")].toArray();
  // Stops the test here, since the checks below index both tracks; the message shows the XML that
  // was found.
  ASSERT_EQ(tracks.size(), 2) << got[QStringLiteral("xml")].toString().toStdString();
  // Compares whole objects, so an element too many fails just like a missing or wrong one.
  EXPECT_EQ(tracks[0].toObject(), first);
  EXPECT_EQ(tracks[1].toObject(), second);

  // Our own reader finds the same list in the cache.
  TQWJAudioFile tag;
  tag.LoadFromFile(cache);
  const TSubtrackManager read = TSubtrackManager::CreateWithXML(tag.Subtracks());
  ASSERT_EQ(read.SubtrackCount(), 2);
  EXPECT_EQ(read.GetSubtrack(0).Title, first[QStringLiteral("Title")].toString());
  EXPECT_EQ(read.GetSubtrack(1).MultipleArtists, QStringLiteral("|Second| feat. |Guest|"));
  EXPECT_EQ(read.GetSubtrack(1).Rating, 153);
}

// Rows made from the file's own list hold less than it does, and that loss alone must not count as
// a change. The list is rebuilt from the rows only if the track is flagged, has rows, and those
// differ from what the file's list would give.
TEST_P(TagCaches, TheSourceKeepsItsSubtracksWhereTheRowsSayNothingElse)
{
  // A list with what rows cannot hold: a studio, a title longer than its column, a fractional tempo.
  const QString own = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Tracks>\r\n<Track>\r\n<Artist>A</Artist>\r\n<Title>%1</Title>\r\n"
      "<BPM>120.5</BPM>\r\n<Studio>Abbey</Studio>\r\n<Rating>102</Rating>\r\n</Track>\r\n<Track>\r\n<Title>B</Title>\r\n"
      "<Rating>51</Rating>\r\n</Track>\r\n</Tracks>\r\n")
                          .arg(QString(300, QLatin1Char('t')));
  struct TCase
  {
    const char *Name;
    int MixMaster;
    bool Rows;            // rows written from the source's list
    // Must contain exactly one placeholder, as the parent id is the one value bound; nullptr
    // leaves the rows as they are.
    const char *Edit;     // then this statement on the rows, with the parent id bound
    bool KeepsOwn;
  };
  // The edit in the second case changes the rating of track 2 from 51 to 255, which is enough to
  // drop the file's list. In the third the rows are edited too, but the missing flag means they
  // are not consulted. In the fourth the flag without rows must not empty the list.
  const std::vector<TCase> cases = {
      {"rows written from the file's own list", 1, true, nullptr, true},
      {"a row edited since", 1, true, "UPDATE tblDetail SET rating = 255 WHERE parent_detail_id = ? AND current_track = 2",
       false},
      {"the track not flagged as having subtracks", 0, true,
       "UPDATE tblDetail SET title = 'Edited' WHERE parent_detail_id = ?", true},
      {"flagged, but no rows", 1, false, nullptr, true},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // Written afresh for each case under the same name, so every case starts from the same list.
    const QString source = SubtrackSource(QStringLiteral("own.mp3"), own);
    const int parent = AddTrack({{QStringLiteral("title"), QStringLiteral("Mix")},
                                 {QStringLiteral("mixmaster"), c.MixMaster}});
    if (c.Rows)
      FModule.AddSubtracksFromXML(parent, own, FCon.get());
    if (c.Edit)
      FCon->Execute(QString::fromLatin1(c.Edit), {parent});
    const QString cache = CacheName(c.Name);
    FModule.CreateID3v2CacheFromDatabase(cache, parent, source, false, FCon.get());
    const QJsonObject got = Mutagen(kReadSubtracks, cache);
    if (c.KeepsOwn) {
      TQWJAudioFile sourceTag;
      sourceTag.LoadFromFile(source);
      // Must equal exactly what our reader gets from the source, and the literal text except for
      // blanks at either end.
      EXPECT_EQ(got[QStringLiteral("xml")].toString(), sourceTag.Subtracks());
      EXPECT_EQ(got[QStringLiteral("xml")].toString().trimmed(), own.trimmed());
      continue;
    }
    const QJsonArray tracks = got[QStringLiteral("tracks")].toArray();
    ASSERT_EQ(tracks.size(), 2);
    EXPECT_EQ(tracks[1].toObject()[QStringLiteral("Rating")].toString(), QStringLiteral("255"));
    // The rebuilt list comes entirely from the rows: even the unedited first track loses its
    // 300-character title to the column width, and its studio disappears.
    EXPECT_EQ(tracks[0].toObject()[QStringLiteral("Title")].toString().size(), DetailColumnWidth("title"));
    EXPECT_FALSE(tracks[0].toObject().contains(QStringLiteral("Studio")));
  }
}

// The row's list is used whole or not at all. A tag with its own list keeps it without additions,
// so the count is 1 in both rounds.
TEST_P(TagCaches, MergeGivesSubtracksOnlyToATagWithout)
{
  const int parent = AddTrack({{QStringLiteral("mixmaster"), 1}});
  AddSubtrackRow(parent, {{QStringLiteral("current_track"), 1}, {QStringLiteral("title"), QStringLiteral("Row")}});
  const QString own = QStringLiteral("<Tracks><Track><Title>Own</Title></Track></Tracks>");
  // The empty string makes a file without a subtrack frame, which then receives "Row"; the second
  // file already has "Own" and keeps it.
  for (const QString &xml : {QString(), own}) {
    SCOPED_TRACE(xml.toStdString());
    TQWJAudioFile tag;
    tag.LoadFromFile(SubtrackSource(QStringLiteral("merge-mix.mp3"), xml));
    FModule.CreateID3v2CacheFromDatabaseMergeFields(tag, parent, false, FCon.get());
    const TSubtrackManager got = TSubtrackManager::CreateWithXML(tag.Subtracks());
    ASSERT_EQ(got.SubtrackCount(), 1);
    EXPECT_EQ(got.GetSubtrack(0).Title, xml.isEmpty() ? QStringLiteral("Row") : QStringLiteral("Own"));
  }
}

// Runs each test above once per engine, so a statement used in them has to work on both databases.
INSTANTIATE_TEST_SUITE_P(Engines, TagCaches, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
