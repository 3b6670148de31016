// Files shaped as real encoders and taggers leave them, with the quirks that readers get wrong, made at test
// time (make_realworld_fixtures.py) and read through the facade; mutagen and ffprobe read the same files.
#include "common/TestSupport.h"
#include "tags/QWJAudioFile.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

class RealWorldFiles : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    Dir = MakeTempDir(QStringLiteral("realworld"));
    QByteArray out, err;
    const int rc = RunProgram(SystemPython(),
                              {QStringLiteral(TAVRIN_SOURCE_DIR "/tests/tags/make_realworld_fixtures.py"), Dir},
                              &out, &err, 120000);
    ASSERT_EQ(rc, 0) << err.constData();
    Expected = QJsonDocument::fromJson(out).object();
  }

  static QString Path(const char *name) { return Dir + QLatin1Char('/') + QLatin1String(name); }
  static QJsonObject Oracle(const char *name) { return Expected[QLatin1String(name)].toObject(); }
  // Whole seconds as the readers give them, from the oracle's length in seconds.
  static quint32 Seconds(double length) { return quint32(std::lround(length)); }

  static inline QString Dir;
  static inline QJsonObject Expected;
};

TEST_F(RealWorldFiles, FieldNamesInAnyCaseAnswerTheGetters)
{
  struct Case
  {
    const char *File;
    const char *Title, *Artist, *Album; // keys of the oracle, empty when the file has no such field
    const char *AlbumArtist, *Genre;
    qint32 Track;
  };
  const Case cases[] = {
      {"case.flac", "title", "artist", "album", "", "genre", 4},
      {"case.ogg", "title", "artist", "album", "", "genre", 4},
      {"case.wv", "title", "artist", "album", "", "genre", 6},
      {"case.wma", "", "", "wm/albumtitle", "wm/albumartist", "wm/genre", -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.File);
    const QJsonObject tags = Oracle(c.File)[QStringLiteral("tags")].toObject();
    auto value = [&tags](const char *key) { return *key ? tags[QLatin1String(key)].toString() : QString(); };
    TQWJAudioFile facade;
    ASSERT_TRUE(facade.LoadFromFile(Path(c.File)));
    EXPECT_EQ(facade.Title(), value(c.Title));
    EXPECT_EQ(facade.Artist(), value(c.Artist));
    EXPECT_EQ(facade.Album(), value(c.Album));
    EXPECT_EQ(facade.AlbumArtist(), value(c.AlbumArtist));
    EXPECT_EQ(facade.Genre(), value(c.Genre));
    EXPECT_EQ(facade.CurrentTrack(), c.Track);
  }
}

TEST_F(RealWorldFiles, WavPackFromAStreamTakesItsLengthFromTheLastBlock)
{
  TQWJAudioFile facade;
  ASSERT_TRUE(facade.LoadFromFile(Path("stream.wv")));
  ASSERT_FALSE(facade.IsUnknownFile());
  EXPECT_EQ(facade.ActiveFileClass()->Duration(), Seconds(Oracle("stream.wv")[QStringLiteral("length")].toDouble()));
  EXPECT_EQ(facade.ActiveFileClass()->SampleRate(), 44100u);
}

TEST_F(RealWorldFiles, OldMusepackStreamsAlwaysRunAt44100Hz)
{
  for (const char *name : {"sv4.mpc", "sv6.mpc"}) {
    SCOPED_TRACE(name);
    const QJsonObject oracle = Oracle(name);
    TQWJAudioFile facade;
    ASSERT_TRUE(facade.LoadFromFile(Path(name)));
    ASSERT_FALSE(facade.IsUnknownFile());
    EXPECT_EQ(facade.ActiveFileClass()->Version(),
              QStringLiteral("MPC/MusePack SV%1").arg(oracle[QStringLiteral("version")].toInt()));
    EXPECT_EQ(facade.ActiveFileClass()->SampleRate(), quint32(oracle[QStringLiteral("sample_rate")].toInt()));
    // mutagen takes off the decoder's delay of 576 samples; whole seconds agree all the same
    EXPECT_EQ(facade.ActiveFileClass()->Duration(), Seconds(oracle[QStringLiteral("length")].toDouble()));
  }
}

TEST_F(RealWorldFiles, RiffWalkGoesOnPastAChunkOfSizeZero)
{
  for (const char *name : {"zerochunk.wav", "zerochunk.wv"}) {
    SCOPED_TRACE(name);
    const QJsonObject oracle = Oracle(name);
    TQWJAudioFile facade;
    ASSERT_TRUE(facade.LoadFromFile(Path(name)));
    ASSERT_FALSE(facade.IsUnknownFile());
    EXPECT_EQ(facade.ActiveFileClass()->SampleRate(), quint32(oracle[QStringLiteral("sample_rate")].toInt()));
    EXPECT_EQ(facade.ActiveFileClass()->Channels(), quint8(oracle[QStringLiteral("channels")].toInt()));
    EXPECT_EQ(facade.ActiveFileClass()->Duration(), 3u);
  }
}

TEST_F(RealWorldFiles, Mp3LengthsFollowTheAudioWhateverSurroundsIt)
{
  struct Case
  {
    const char *File;
    const char *Title;
  };
  // A large tag of chapters in front of the audio; a short CBR file with a large APEv2 tag behind it, whose
  // LAME "Info" frame counts the frames.
  const Case cases[] = {{"chapters.mp3", "Chaptered"}, {"info.mp3", "Short"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.File);
    const QJsonObject oracle = Oracle(c.File);
    TQWJAudioFile facade;
    ASSERT_TRUE(facade.LoadFromFile(Path(c.File)));
    ASSERT_FALSE(facade.IsUnknownFile());
    EXPECT_EQ(facade.Title(), QLatin1String(c.Title));
    EXPECT_EQ(facade.ActiveFileClass()->SampleRate(), 44100u);
    EXPECT_EQ(facade.ActiveFileClass()->Duration(), Seconds(oracle[QStringLiteral("length")].toDouble()));
    EXPECT_EQ(facade.ActiveFileClass()->Bitrate(), 128);
  }
  TQWJAudioFile facade;
  facade.LoadFromFile(Path("chapters.mp3"));
  EXPECT_EQ(facade.AudioStartPosition(), Oracle("chapters.mp3")[QStringLiteral("tag_size")].toInt());
}

TEST_F(RealWorldFiles, OggReadsTheVorbisStreamBesideOthers)
{
  for (const char *name : {"multi.ogg", "video.ogg"}) {
    SCOPED_TRACE(name);
    const QJsonObject oracle = Oracle(name);
    const QJsonObject tags = oracle[QStringLiteral("tags")].toObject();
    TQWJAudioFile facade;
    ASSERT_TRUE(facade.LoadFromFile(Path(name)));
    ASSERT_FALSE(facade.IsUnknownFile());
    EXPECT_EQ(facade.ActiveFileClass()->SampleRate(), quint32(oracle[QStringLiteral("sample_rate")].toInt()));
    EXPECT_EQ(facade.ActiveFileClass()->Channels(), quint8(oracle[QStringLiteral("channels")].toInt()));
    EXPECT_EQ(facade.ActiveFileClass()->Duration(), Seconds(oracle[QStringLiteral("length")].toDouble()));
    EXPECT_EQ(facade.Title(), tags[QStringLiteral("title")].toString());
    EXPECT_EQ(facade.Artist(), tags[QStringLiteral("artist")].toString());
  }
}

TEST_F(RealWorldFiles, FlacCommentBlockShorterThanItsCommentsKeepsWhatFits)
{
  const QJsonObject oracle = Oracle("short.flac");
  const QJsonObject tags = oracle[QStringLiteral("tags")].toObject();
  TQWJAudioFile facade;
  ASSERT_TRUE(facade.LoadFromFile(Path("short.flac")));
  ASSERT_FALSE(facade.IsUnknownFile());
  EXPECT_EQ(facade.ActiveFileClass()->SampleRate(), quint32(oracle[QStringLiteral("sample_rate")].toInt()));
  EXPECT_EQ(facade.Title(), tags[QStringLiteral("title")].toString());
  EXPECT_EQ(facade.Artist(), tags[QStringLiteral("artist")].toString());
  EXPECT_EQ(facade.Album(), tags[QStringLiteral("album")].toString());
  EXPECT_TRUE(facade.Comment().isEmpty());
}

} // namespace
