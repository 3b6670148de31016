#include "common/TestSupport.h"

#include "tags/QWJAudioFile.h"
#include "tags/id3v2/QWJAudioFileID3v2TagClass.h"
#include "tags/id3v2/ID3v2TagIterator.h"
#include "tags/id3v2/QWJID3v2AttachedPictureField.h"
#include "tags/vorbis/QWJVorbisCommentField.h"
#include "tags/vorbis/VorbisCommentTagIterator.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

using namespace tavrin;
using namespace tavrin::test;

namespace {

class DerivedValues : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    if (!HaveProgram(QStringLiteral("sox")) || !HaveProgram(QStringLiteral("metaflac")) ||
        !HaveProgram(QStringLiteral("ffmpeg")))
      return;
    FDir = MakeTempDir(QStringLiteral("derived"));
    QByteArray err;
    FReady = RunProgram(SystemPython(), {tavrin::test::SourcePath(TAVRIN_TAGS_SOURCE_DIR "/make_derived_fixtures.py"), FDir},
                        nullptr, &err) == 0;
    if (!FReady)
      qWarning("%s", err.constData());
  }
  void SetUp() override
  {
    if (!FReady)
      GTEST_SKIP() << "sox, flac, ffmpeg or mutagen missing";
  }
  static QString Path(const char *name) { return FDir + QLatin1Char('/') + QLatin1String(name); }
  static QString MetaflacTag(const char *file, const char *key)
  {
    QByteArray out;
    RunProgram(QStringLiteral("metaflac"), {QStringLiteral("--show-tag=%1").arg(QLatin1String(key)), Path(file)}, &out);
    return QString::fromUtf8(out).trimmed().section(QLatin1Char('='), 1);
  }
  static double Number(QString text)
  {
    return text.remove(QStringLiteral(" dB")).toDouble();
  }

  static inline QString FDir;
  static inline bool FReady = false;
};

// Switches the process to a locale whose decimal separator is the comma for the life of the object.
class CommaLocale
{
public:
  CommaLocale() : FOld(QLocale())
  {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    FHadC = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  }
  ~CommaLocale()
  {
    QLocale::setDefault(FOld);
    std::setlocale(LC_NUMERIC, "C");
  }

private:
  QLocale FOld;
  bool FHadC = false;
};

} // namespace

// metaflac's own gains read back as metaflac wrote them, in any locale, and go into the master as user text
// frames with the iTunNORM comment of the album gain.
TEST_F(DerivedValues, MetaflacReplayGainReadsAndConvertsIntoTheMaster)
{
  CommaLocale comma;
  for (const char *name : {"loud.flac", "soft.flac"}) {
    SCOPED_TRACE(name);
    TQWJAudioFile file;
    ASSERT_TRUE(file.LoadFromFile(Path(name)));
    const double track = Number(MetaflacTag(name, "REPLAYGAIN_TRACK_GAIN"));
    const double album = Number(MetaflacTag(name, "REPLAYGAIN_ALBUM_GAIN"));
    const double peak = Number(MetaflacTag(name, "REPLAYGAIN_TRACK_PEAK"));
    ASSERT_NE(track, 0.0);
    EXPECT_DOUBLE_EQ(file.ReplayTrackGain(), track);
    EXPECT_DOUBLE_EQ(file.ReplayAlbumGain(), album);
    EXPECT_DOUBLE_EQ(file.ReplayTrackPeak(), peak);
    EXPECT_DOUBLE_EQ(file.ReplayGain(1), std::pow(10.0, track / 20.0));
    EXPECT_DOUBLE_EQ(file.ReplayGain(2), std::pow(10.0, album / 20.0));
    EXPECT_DOUBLE_EQ(file.ReplayGain(0), 1.0);

    EXPECT_FALSE(file.ID3v2TrackGain());
    EXPECT_TRUE(file.ConvertReplayGainToID3v2(true));
    const TID3v2TagIterator *master = file.ID3v2Tag().ID3v2Iterator();
    ASSERT_NE(master->FindTXXXFrame(QStringLiteral("replaygain_track_gain")), nullptr);
    EXPECT_EQ(master->FindTXXXFrame(QStringLiteral("REPLAYGAIN_TRACK_GAIN"))->Description(),
              QStringLiteral("replaygain_track_gain"));
    EXPECT_EQ(master->FindTXXXFrame(QStringLiteral("replaygain_track_gain"))->Content(), QString::number(track, 'g', 15));
    EXPECT_FALSE(master->FindTXXXFrame(QStringLiteral("replaygain_album_gain"))->Content().contains(QLatin1Char(',')));
    ASSERT_NE(master->FindCOMMFrame(QStringLiteral("iTunNORM")), nullptr);
    EXPECT_EQ(master->FindCOMMFrame(QStringLiteral("iTunNORM"))->Content(), TQWJAudioFile::ITunNormText(album));
    EXPECT_EQ(master->FindCOMMFrame(QStringLiteral("iTunNORM"))->Language(), QByteArray("ENG"));
    // Frames already there are not added twice.
    EXPECT_FALSE(file.ConvertReplayGainToID3v2(false));
  }
}

TEST_F(DerivedValues, GainAndPeakTexts)
{
  CommaLocale comma;
  struct Row
  {
    const char *File;
    double TrackGain, TrackPeak, AlbumGain, AlbumPeak, Factor;
  };
  const Row rows[] = {
      // " dB" dropped; a gain that is no number reads 0 (the playback factor 1); an empty peak 0.
      {"gains1.mp3", -6.48, 0.988, 0.0, 0.0, std::pow(10.0, -6.48 / 20.0)},
      // A gain above 100 reads 1 and plays unchanged; a comma is taken as the decimal point; junk reads 0.
      {"gains2.mp3", 1.0, 1.5, 2.25, 0.0, 1.0},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.File);
    TQWJAudioFile file;
    ASSERT_TRUE(file.LoadFromFile(Path(row.File)));
    EXPECT_DOUBLE_EQ(file.ReplayTrackGain(), row.TrackGain);
    EXPECT_DOUBLE_EQ(file.ReplayTrackPeak(), row.TrackPeak);
    EXPECT_DOUBLE_EQ(file.ReplayAlbumGain(), row.AlbumGain);
    EXPECT_DOUBLE_EQ(file.ReplayAlbumPeak(), row.AlbumPeak);
    EXPECT_DOUBLE_EQ(file.ReplayGain(1), row.Factor);
    EXPECT_TRUE(file.ID3v2TrackGain());
  }
}

TEST(ITunNorm, Texts)
{
  struct Row
  {
    const char *Name;
    double Gain;
    const char *Text;
  };
  const Row rows[] = {
      {"-40 dB is limited to FFFE", -40.0,
       " 0000FFFE 0000FFFE 0000FFFE 0000FFFE 00024CA8 00024CA8 00007FFF 00007FFF 00024CA8 00024CA8"},
      {"0 dB", 0.0, " 000003E8 000003E8 000009C4 000009C4 00024CA8 00024CA8 00007FFF 00007FFF 00024CA8 00024CA8"},
      // 1000 * 10^-1 = 100, 2500 * 10^-1 = 250.
      {"+10 dB", 10.0, " 00000064 00000064 000000FA 000000FA 00024CA8 00024CA8 00007FFF 00007FFF 00024CA8 00024CA8"},
      // 1000 * 10^(-0.30103) = 500.0 -> 500 (1F4); 2500 * the same = 1250 (4E2).
      {"+3.0103 dB", 3.0103, " 000001F4 000001F4 000004E2 000004E2 00024CA8 00024CA8 00007FFF 00007FFF 00024CA8 00024CA8"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(TQWJAudioFile::ITunNormText(row.Gain), QLatin1String(row.Text));
  }
}

TEST_F(DerivedValues, CustomFieldsPuidObscureAndPictures)
{
  TQWJAudioFile file;
  ASSERT_TRUE(file.LoadFromFile(Path("fields.mp3")));
  EXPECT_EQ(file.CustomTagField1(), QStringLiteral("One"));
  EXPECT_EQ(file.PUID(), QStringLiteral("puid-1"));
  EXPECT_EQ(file.Obscure(), 0); // 300 is no obscure level
  // Artist picture: type 9 comes before the front cover; front cover by type, back cover ignored.
  EXPECT_EQ(file.GetOptimalArtistPictureID(), 1);
  EXPECT_EQ(file.GetFirstNativeComment(), QStringLiteral("Line one line two"));
  EXPECT_EQ(file.OptimalAlbumArtist(), QStringLiteral("Singer"));
  EXPECT_EQ(file.OptimalTitleSortOrder(), QStringLiteral("Song"));
  EXPECT_EQ(TQWJAudioFile::GetOptimalDigitText(0), QString());
  EXPECT_EQ(TQWJAudioFile::GetOptimalDigitText(7), QStringLiteral("7"));
  EXPECT_FALSE(file.IsCover());
  EXPECT_GT(file.ID3v2Size(), 10);

  file.SetCustomTagField(2, QStringLiteral("Two"));
  file.SetCustomTagField(1, QStringLiteral("Uno"));
  file.SetPUID(QStringLiteral("puid-2"));
  const TID3v2TagIterator *master = file.ID3v2Tag().ID3v2Iterator();
  EXPECT_EQ(master->FindTXXXFrame(QStringLiteral("#Tavrin Custom Field 2"))->Content(), QStringLiteral("Two"));
  EXPECT_EQ(master->FindCOMMFrame(QStringLiteral("songs-db_custom2"))->Content(), QStringLiteral("Two"));
  EXPECT_EQ(file.CustomTagField1(), QStringLiteral("Uno"));
  EXPECT_EQ(file.CustomTagField2(), QStringLiteral("Two"));
  EXPECT_EQ(file.PUID(), QStringLiteral("puid-2"));
  const qsizetype count = master->TXXXCount();
  file.AddTXXXItemToID3v2List(QStringLiteral("#TAVRIN CUSTOM FIELD 1"), 5);
  EXPECT_EQ(master->TXXXCount(), count);
  EXPECT_EQ(file.CustomTagField1(), QStringLiteral("5"));
  file.AddTXXXItemToID3v2List(QStringLiteral("#Tavrin Custom Field 1"), 0);
  EXPECT_EQ(master->TXXXCount(), count - 1);
  EXPECT_EQ(file.CustomTagField1(), QString());
  file.AddCOMMItemToID3v2List(QStringLiteral("New"), QStringLiteral("text"));
  EXPECT_EQ(master->FindCOMMFrame(QStringLiteral("new"))->Language(), QByteArray("ENG"));
}

TEST_F(DerivedValues, BestFrontPicture)
{
  struct Row
  {
    const char *File;
    const char *Expected; // the picture file whose bytes come out; nullptr: none
  };
  const Row rows[] = {
      {"fields.mp3", "front.png"},    // front before back
      {"leaflet.mp3", nullptr},       // a leaflet is no front picture
      {"pictures.flac", "front.png"}, // front before back
      {"leaflet.flac", nullptr},
      {"cover.m4a", "leaflet.png"},   // MP4: the first cover whatever it shows
      {"pictures.ogg", "front.png"},  // Ogg picture blocks: front before back
      {"coverart.ogg", "front.png"},  // the older COVERART comment
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.File);
    TQWJAudioFile file;
    ASSERT_TRUE(file.LoadFromFile(Path(row.File)));
    const QString saved = file.ExtractOptimalFrontPicture();
    if (!row.Expected) {
      EXPECT_TRUE(saved.isEmpty()) << saved.toStdString();
      continue;
    }
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_EQ(ReadAll(saved), ReadAll(Path(row.Expected)));
    QFile::remove(saved);
  }
}

// The pictures of an Ogg file's comments, as mutagen lists them, are the file's pictures and go into the master
// the tag editor shows.
TEST_F(DerivedValues, OggCommentPicturesAreReadAndReachTheMaster)
{
  struct Row
  {
    const char *File;
    std::vector<std::pair<quint32, const char *>> Pictures; // type and the picture file of its bytes
  };
  const Row rows[] = {
      {"pictures.ogg", {{4, "back.png"}, {3, "front.png"}}},
      {"coverart.ogg", {{3, "front.png"}}},
      {"both.ogg", {{3, "front.png"}}}, // the block; the older comment of a converted file holds it again
      {"date.ogg", {}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.File);
    TQWJAudioFile file;
    ASSERT_TRUE(file.LoadFromFile(Path(row.File)));
    const TVorbisCommentTagIterator *it = file.VorbisCommentIterator();
    ASSERT_EQ(it->APICCount(), qsizetype(row.Pictures.size()));
    EXPECT_EQ(file.HasPictures(), !row.Pictures.empty());
    for (size_t i = 0; i < row.Pictures.size(); ++i) {
      EXPECT_EQ(it->GetAPICFrame(qsizetype(i))->PictureType(), row.Pictures[i].first);
      EXPECT_EQ(it->GetAPICFrame(qsizetype(i))->MIME(), QByteArray("image/png"));
      EXPECT_EQ(it->GetAPICFrame(qsizetype(i))->PictureData(), ReadAll(Path(row.Pictures[i].second)));
    }
    file.RemapPicturesToID3v2();
    const TID3v2TagIterator *master = file.ID3v2Tag().ID3v2Iterator();
    ASSERT_EQ(master->APICCount(), qsizetype(row.Pictures.size()));
    for (size_t i = 0; i < row.Pictures.size(); ++i) {
      EXPECT_EQ(master->GetAPICFrame(qsizetype(i))->PictureType(), row.Pictures[i].first);
      EXPECT_EQ(master->GetAPICFrame(qsizetype(i))->PictureData(), ReadAll(Path(row.Pictures[i].second)));
    }
  }
}

// A file with one date, as taggers write it, shows it as both years; two dates given stay apart. The file's own
// answers stay as its tags say.
TEST_F(DerivedValues, OneDateStandsForBothYears)
{
  struct Row
  {
    const char *File;
    int Recording, Release;    // the tags' own
    int ShownRecording, ShownRelease;
  };
  const Row rows[] = {
      {"date.mp3", 2004, -1, 2004, 2004},   // ffmpeg's TDRC
      {"date23.mp3", 2005, -1, 2005, 2005}, // ffmpeg's TYER
      {"date.flac", 2004, -1, 2004, 2004},  // DATE
      {"date.ogg", 2004, -1, 2004, 2004},
      {"date.m4a", 2004, -1, 2004, 2004},   // the MP4 date item
      {"v1year.mp3", -1, 1987, 1987, 1987}, // an ID3v1 year is read as the release date
      {"apart.flac", 1999, 2003, 1999, 2003},
      {"apart.mp3", 1999, 2003, 1999, 2003},
      {"plain.mp3", -1, -1, -1, -1},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.File);
    TQWJAudioFile file;
    ASSERT_TRUE(file.LoadFromFile(Path(row.File)));
    EXPECT_EQ(file.RecordingDate().Year, row.Recording);
    EXPECT_EQ(file.ReleaseDate().Year, row.Release);
    EXPECT_EQ(file.OptimalRecordingDate().Year, row.ShownRecording);
    EXPECT_EQ(file.OptimalReleaseDate().Year, row.ShownRelease);
  }
}

// The export of hostile values is well-formed XML (checked by xmllint, which also refuses to fetch anything),
// keeps its external picture paths in CDATA with their escapes, and leaves the WMA identifiers out.
TEST_F(DerivedValues, ExportIsWellFormedWhateverTheValues)
{
  if (!HaveProgram(QStringLiteral("xmllint")))
    GTEST_SKIP() << "xmllint missing";
  const QString picture = QStringLiteral("C:\\Music\\Band's ]]> cover.jpg");
  for (const char *name : {"hostile.mp3", "broken.mp3", "ids.wma", "fields.mp3", "pictures.flac", "cover.m4a"}) {
    SCOPED_TRACE(name);
    TQWJAudioFile file;
    ASSERT_TRUE(file.LoadFromFile(Path(name)));
    const QString target = Path(name) + QStringLiteral(".xml");
    file.ExportToXML(target, picture, QString(), QStringLiteral("UTF-8"));
    QByteArray out, err;
    EXPECT_EQ(RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--nonet"), QStringLiteral("--noout"), target},
                         &out, &err),
              0)
        << err.constData();
    const QByteArray xml = ReadAll(target);
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<EARData>\r\n"));
    EXPECT_TRUE(xml.endsWith("</EARData>"));
    // The picture path: backslashes doubled, the apostrophe escaped, and the same text once the XML is read.
    QByteArray text;
    ASSERT_EQ(RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--nonet"), QStringLiteral("--xpath"),
                                                     QStringLiteral("string(/EARData/ExternalArtistPicture)"), target},
                         &text),
              0);
    EXPECT_EQ(QString::fromUtf8(text).trimmed(), QStringLiteral("C:\\\\Music\\\\Band\\'s ]]> cover.jpg"));
    if (QLatin1String(name) == QLatin1String("ids.wma")) {
      EXPECT_FALSE(xml.contains("content-id-1"));
      EXPECT_FALSE(xml.contains("unique-2"));
      EXPECT_TRUE(xml.contains("Calm"));
      EXPECT_TRUE(xml.contains("<tag type=\"ASF\">"));
    }
    if (QLatin1String(name) == QLatin1String("hostile.mp3")) {
      // A subtrack document that declares entities is refused as a document, as every reader of outside XML
      // refuses one: it goes in as escaped text, as a broken one does, its entities never expanded (the
      // declaration's own value is there once) and the system file never read.
      QByteArray count;
      RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--nonet"), QStringLiteral("--xpath"),
                                             QStringLiteral("count(//subtracks/t)"), target},
                 &count);
      EXPECT_EQ(count.trimmed(), QByteArray("0"));
      EXPECT_TRUE(xml.contains("&lt;!ENTITY a"));
      EXPECT_EQ(xml.count("aaaaaaaaaa"), 1);
      EXPECT_FALSE(xml.contains("root:"));
    }
    if (QLatin1String(name) == QLatin1String("broken.mp3")) {
      EXPECT_TRUE(xml.contains("&lt;subtracks&gt;"));
    }
  }
}

// Cache files: the master reads back; a master of empty frames leaves no file; the ID3v1 cache leaves out a
// track it cannot hold and an empty year when told; a cache that cannot be written raises and leaves nothing.
TEST_F(DerivedValues, CacheFiles)
{
  const QString dir = MakeTempDir(QStringLiteral("caches"));
  {
    TQWJAudioFile file;
    ASSERT_TRUE(file.LoadFromFile(Path("track300.mp3")));
    const QString master = dir + QStringLiteral("/{A}.ID32");
    file.SaveID3v2CacheAsFile(master);
    ASSERT_GT(QFileInfo(master).size(), 10);
    TQWJAudioFile cache;
    ASSERT_TRUE(cache.LoadFromFile(master));
    EXPECT_EQ(cache.ActiveFileType(), aftID3v2Cache);
    EXPECT_EQ(cache.Title(), QStringLiteral("Long album song"));

    struct Row
    {
      const char *Name;
      const char *File;
      bool ForceEmptyYear;
      quint8 Track;
      QByteArray Year;
    };
    const Row rows[] = {{"track above 255 left out", "track300.mp3", false, 0, "2001"},
                        {"track kept, year emptied", "track12.mp3", true, 12, QByteArray(4, '\0')}};
    for (const Row &row : rows) {
      SCOPED_TRACE(row.Name);
      TQWJAudioFile source;
      ASSERT_TRUE(source.LoadFromFile(Path(row.File)));
      const QString v1 = dir + QStringLiteral("/{B}.ID31");
      source.SaveID3v1CacheAsFile(v1, false, row.ForceEmptyYear);
      const QByteArray tag = ReadAll(v1);
      ASSERT_EQ(tag.size(), 128);
      EXPECT_TRUE(tag.startsWith("TAG"));
      EXPECT_EQ(tag.mid(93, 4), row.Year);
      EXPECT_EQ(quint8(tag[126]), row.Track);
    }
  }
  {
    // Only empty frames: no master file, and a stale one of that name is gone.
    TQWJAudioFile file;
    ASSERT_TRUE(file.LoadFromFile(Path("plain.mp3")));
    file.AddTXXXItemToID3v2List(QStringLiteral("Empty"), QString());
    const QString master = dir + QStringLiteral("/{C}.ID32");
    WriteAll(master, "stale");
    file.SaveID3v2CacheAsFile(master);
    EXPECT_FALSE(QFile::exists(master));
    // A folder that does not exist: the failure is raised, nothing is left.
    const QString nowhere = dir + QStringLiteral("/missing/{D}.ID32");
    file.AddTXXXItemToID3v2List(QStringLiteral("Full"), QStringLiteral("x"));
    EXPECT_THROW(file.SaveID3v2CacheAsFile(nowhere), Exception);
    EXPECT_FALSE(QFile::exists(nowhere));
  }
}
