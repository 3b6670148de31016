// Tag caches built from track rows, on the file database and on MariaDB; the cache files are read back by
// mutagen, the source files are made by ffmpeg and tagged by mutagen.
#include "libraryupdate/ManagementDataModule.h"

#include "common/TestSupport.h"
#include "core/TavrinSession.h"
#include "database/CollectionTestDatabase.h"
#include "tags/QWJAudioFile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

using namespace tavrin;
using namespace tavrin::test;

namespace {

const QString kLongTitle = QString(200, QLatin1Char('t'));

// Runs a mutagen script with the file as its argument; answers its JSON output.
QJsonObject Mutagen(const char *AScript, const QString &AFile)
{
  QByteArray out, err;
  const int rc = RunProgram(SystemPython(), {QStringLiteral("-c"), QString::fromLatin1(AScript), AFile}, &out, &err,
                            60000);
  EXPECT_EQ(rc, 0) << err.toStdString();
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

class TagCaches : public TCollectionEngineTest
{
protected:
  static void SetUpTestSuite()
  {
    if (!HaveProgram(QStringLiteral("ffmpeg")))
      return;
    FDir = MakeTempDir(QStringLiteral("tagcaches"));
    FSilence = FDir + QStringLiteral("/silence.mp3");
    RunProgram(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                                          QStringLiteral("lavfi"), QStringLiteral("-i"),
                                          QStringLiteral("anullsrc=r=44100:cl=mono"), QStringLiteral("-t"),
                                          QStringLiteral("0.3"), QStringLiteral("-c:a"), QStringLiteral("libmp3lame"),
                                          FSilence});
  }
  void SetUp() override
  {
    if (FSilence.isEmpty() || !QFileInfo::exists(FSilence))
      GTEST_SKIP() << "ffmpeg could not make an MP3";
    TCollectionEngineTest::SetUp();
    if (IsSkipped())
      return;
    FCon->Execute(QStringLiteral("DELETE FROM tblVolumePaths"));
    FCon->Execute(QStringLiteral("DELETE FROM tblVolumes"));
    FCon->Execute(QStringLiteral("DELETE FROM tblLibraries"));
    FCon->Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName) VALUES ('Library')"));
    const qint64 library = FCon->LastInsertId();
    FCon->Execute(QStringLiteral("INSERT INTO tblVolumes (Library_ID, VolumeName) VALUES (?, 'Volume')"), {library});
    FVolume = int(FCon->LastInsertId());
  }

  // A copy of the silent MP3 tagged like kTagSource.
  QString TaggedSource(const QString &AName)
  {
    const QString file = FDir + QLatin1Char('/') + AName;
    QFile::remove(file);
    EXPECT_TRUE(QFile::copy(FSilence, file));
    Mutagen(kTagSource, file);
    return file;
  }
  // A track row with these column values.
  int AddTrack(const QList<QPair<QString, QVariant>> &AValues)
  {
    QStringList columns{QStringLiteral("path"), QStringLiteral("filename"), QStringLiteral("volume_id")};
    QVariantList values{FDir, QStringLiteral("row.mp3"), FVolume};
    for (const auto &[column, value] : AValues) {
      columns.append(column);
      values.append(value);
    }
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (%1) VALUES (%2)")
                      .arg(columns.join(QLatin1Char(',')), QStringList(columns.size(), QStringLiteral("?")).join(',')),
                  values);
    return int(FCon->LastInsertId());
  }
  void AddLyrics(int AID, const QString &ALyrics)
  {
    FCon->Execute(QStringLiteral("INSERT INTO tblLyrics (detail_id, lyrics) VALUES (?, ?)"), {AID, ALyrics});
  }
  QString CacheName(const char *AName) { return FDir + QLatin1Char('/') + QString::fromLatin1(AName) + ".ID32"; }

  static inline QString FDir;
  static inline QString FSilence;
  int FVolume = -1;
  TManagementDataModule FModule;
};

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
  AddLyrics(id, QStringLiteral("lyrics of the row"));
  const QString cache = CacheName("over-source");
  FModule.CreateID3v2CacheFromDatabase(cache, id, source, false, FCon.get());

  const QJsonObject got = Mutagen(kReadCache, cache);
  EXPECT_EQ(got[QStringLiteral("title")].toString(), kLongTitle);
  EXPECT_EQ(got[QStringLiteral("date")].toString(), QStringLiteral("2001-05-17"));
  EXPECT_EQ(got[QStringLiteral("artist")].toString(), QStringLiteral("Source Artist"));
  EXPECT_EQ(got[QStringLiteral("album")].toString(), QStringLiteral("Album from the row"));
  EXPECT_EQ(got[QStringLiteral("genre")].toString(), QStringLiteral("Jazz"));
  EXPECT_EQ(got[QStringLiteral("rating")].toInt(), 204);
  EXPECT_EQ(got[QStringLiteral("track")].toString().section(QLatin1Char('/'), 0, 0), QStringLiteral("7"));
  EXPECT_EQ(got[QStringLiteral("composer")].toString(), QStringLiteral("Composer é"));
  EXPECT_EQ(got[QStringLiteral("pictures")].toInt(), 1);
  // Lyrics not asked for: the file's own stay.
  EXPECT_EQ(got[QStringLiteral("lyrics")].toString(), QStringLiteral("source lyrics"));

  // Asked for: the row's lyrics, unless they are only blanks.
  FModule.CreateID3v2CacheFromDatabase(cache, id, source, true, FCon.get());
  EXPECT_EQ(Mutagen(kReadCache, cache)[QStringLiteral("lyrics")].toString(), QStringLiteral("lyrics of the row"));
  FCon->Execute(QStringLiteral("UPDATE tblLyrics SET lyrics = ? WHERE detail_id = ?"), {QStringLiteral("  \n "), id});
  FModule.CreateID3v2CacheFromDatabase(cache, id, source, true, FCon.get());
  EXPECT_EQ(Mutagen(kReadCache, cache)[QStringLiteral("lyrics")].toString(), QStringLiteral("source lyrics"));
}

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
    FModule.CreateID3v2CacheFromDatabase(cache, id, QString(), false, FCon.get());
    const QJsonObject got = Mutagen(kReadCache, cache);
    EXPECT_EQ(got[QStringLiteral("title")].toString(), QStringLiteral("Row title"));
    EXPECT_EQ(got[QStringLiteral("publisher")].toString(), QStringLiteral("Label"));
    EXPECT_EQ(got[QStringLiteral("isrc")].toString(), QStringLiteral("USRC17607839"));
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
  const int id = AddTrack({{QStringLiteral("title"), QStringLiteral("x")}}) + 1;
  {
    const QString cache = CacheName("none");
    EXPECT_THROW(FModule.CreateID3v2CacheFromDatabase(cache, id, source, true, FCon.get()), ETrackNotFound);
    EXPECT_FALSE(QFileInfo::exists(cache));
    TQWJAudioFile tag;
    tag.LoadFromFile(source);
    EXPECT_THROW(FModule.CreateID3v2CacheFromDatabaseMergeFields(tag, id, true, FCon.get()), ETrackNotFound);
  }
}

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

TEST_P(TagCaches, TheTagObjectLoadsANewTemporaryCacheOnEveryCall)
{
  const QString source = TaggedSource(QStringLiteral("object.mp3"));
  const int id = AddTrack({{QStringLiteral("album"), QStringLiteral("Row album")}});
  TQWJAudioFile tag;
  tag.LoadFromFile(source);
  const QString first = FModule.CreateID3v2CacheFromDatabaseAsAudioFileObject(tag, id, QString(), false, FCon.get());
  EXPECT_TRUE(first.endsWith(QStringLiteral(".ID32")));
  EXPECT_EQ(tag.ActiveFilename(), first);
  EXPECT_EQ(tag.Album(), QStringLiteral("Row album"));
  // What the row does not hold comes from the file.
  EXPECT_TRUE(tag.HasPictures());
  const QString second = FModule.CreateID3v2CacheFromDatabaseAsAudioFileObject(tag, id, QString(), false, FCon.get());
  EXPECT_NE(first, second);
  EXPECT_TRUE(QFileInfo::exists(first));
  EXPECT_TRUE(QFileInfo::exists(second));
  QFile::remove(first);
  QFile::remove(second);
}

INSTANTIATE_TEST_SUITE_P(Engines, TagCaches, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
