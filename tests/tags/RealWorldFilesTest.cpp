// Files shaped as real encoders and taggers leave them, with the quirks that readers get wrong, made at test
// time (make_realworld_fixtures.py) and read through the facade; mutagen and ffprobe read the same files.
#include "common/TestSupport.h"
#include "tags/QWJAudioFile.h"
#include "tags/vorbis/QWJVorbisCommentField.h"
#include "tags/vorbis/VorbisCommentTagIterator.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Compares what TQWJAudioFile reports for generated audio files with what other readers found in
// them. The suite's setup runs the Python script once, which fills Dir with the files and prints
// one JSON object, keyed by file name, that becomes Expected. Each test then loads a file by name,
// fetches its entry with Oracle and checks tags, rate, channels or length against it. Dir and
// Expected are shared by the tests, which only read them.
class RealWorldFiles : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    Dir = MakeTempDir(QStringLiteral("realworld"));
    QByteArray out, err;
    const int rc = RunProgram(SystemPython(),
                              {tavrin::test::SourcePath("/tests/tags/make_realworld_fixtures.py"), Dir},
                              &out, &err, 120000);
    // A failed script ends the setup here, before its output is parsed, and the failure shows what
    // it wrote to its error output.
    ASSERT_EQ(rc, 0) << err.constData();
    // The script's standard output has to be nothing but the JSON; stray text would make the parse
    // fail and leave Expected empty.
    Expected = QJsonDocument::fromJson(out).object();
  }

  static QString Path(const char *name) { return Dir + QLatin1Char('/') + QLatin1String(name); }
  // An unknown name gives an empty object, and a missing key then reads as an empty string or 0,
  // so a misspelt key shows up as a wrong expected value and not as an error of its own.
  static QJsonObject Oracle(const char *name) { return Expected[QLatin1String(name)].toObject(); }
  // Whole seconds as the readers give them, from the oracle's length in seconds.
  static quint32 Seconds(double length) { return quint32(std::lround(length)); }
  // Title, artist and album as the oracle's tags hold them (empty where they hold none).
  static void ExpectNames(const TQWJAudioFile &facade, const QJsonObject &tags)
  {
    EXPECT_EQ(facade.Title(), tags[QStringLiteral("title")].toString());
    EXPECT_EQ(facade.Artist(), tags[QStringLiteral("artist")].toString());
    EXPECT_EQ(facade.Album(), tags[QStringLiteral("album")].toString());
  }
  // The file read through a facade is audio of the oracle's rate and channels, and of its length when given.
  static void ExpectStream(const char *name, const char *lengthKey = nullptr)
  {
    const QJsonObject oracle = Oracle(name);
    TQWJAudioFile facade;
    // A failed ASSERT leaves only this helper, not the test that called it, so a caller adding
    // steps after the call can't count on the file having loaded.
    ASSERT_TRUE(facade.LoadFromFile(Path(name)));
    ASSERT_FALSE(facade.IsUnknownFile());
    EXPECT_EQ(facade.ActiveFileClass()->SampleRate(), quint32(oracle[QStringLiteral("sample_rate")].toInt()));
    EXPECT_EQ(facade.ActiveFileClass()->Channels(), quint8(oracle[QStringLiteral("channels")].toInt()));
    if (lengthKey) {
      // The key differs by file: "duration" for shortriff.wav, "length" for dsd.wv. The oracle's
      // fraction is rounded to the nearest second before comparing, so 2.6 would expect 3.
      EXPECT_EQ(facade.ActiveFileClass()->Duration(), Seconds(oracle[QLatin1String(lengthKey)].toDouble()));
    }
  }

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
    // -1 is what CurrentTrack is expected to give for a file without a track number, as in the
    // case.wma row.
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
    // An empty key skips the oracle and expects an empty getter, so the case.wma row also checks
    // that no title or artist is made up.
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
  // The length is compared in whole seconds, so the reader has to agree with the oracle only after
  // rounding.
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
    // The version number comes from the oracle and is put into the full text, so 4 expects
    // "MPC/MusePack SV4".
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
    // The length is a fixed 3 seconds here, not the oracle's. A walk that took size zero for the
    // end of the file would never reach the chunks behind it.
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
    // Tag bytes must not count as audio: at 128 kbit/s a second takes 16000 bytes, so 160000 bytes
    // of tag taken for sound would add ten seconds.
    EXPECT_EQ(facade.ActiveFileClass()->Duration(), Seconds(oracle[QStringLiteral("length")].toDouble()));
    EXPECT_EQ(facade.ActiveFileClass()->Bitrate(), 128);
  }
  TQWJAudioFile facade;
  facade.LoadFromFile(Path("chapters.mp3"));
  // The tag starts at the file's first byte, so its whole size is also the offset at which the
  // audio begins.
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
    // Rate, channels and length have to come from the Vorbis stream; values taken from a
    // neighbouring stream would differ from the oracle's or be missing.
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
  ExpectNames(facade, tags);
  // The comment must come back empty here, not cut off or filled from bytes behind the block.
  // Compare last48.flac below, where the oracle's comment is expected.
  EXPECT_TRUE(facade.Comment().isEmpty());
}

TEST_F(RealWorldFiles, WavTaggedOnlyInAnId3ChunkReadsThatTag)
{
  const QJsonObject tags = Oracle("id3.wav")[QStringLiteral("tags")].toObject();
  TQWJAudioFile facade;
  ASSERT_TRUE(facade.LoadFromFile(Path("id3.wav")));
  ASSERT_FALSE(facade.IsUnknownFile());
  ExpectNames(facade, tags);
  // Track and total are joined again to match the tag's text, so 4 and 9 give "4/9". A tag with
  // leading zeros, such as "04/09", would not compare equal.
  EXPECT_EQ(QStringLiteral("%1/%2").arg(facade.CurrentTrack()).arg(facade.TotalTrack()),
            tags[QStringLiteral("track")].toString());
  EXPECT_EQ(facade.ActiveFileClass()->SampleRate(), 44100u);
}

TEST_F(RealWorldFiles, WavWhoseRiffSizeIsTooSmallIsReadToTheFilesEnd)
{
  // A reader that stopped at the stated RIFF size would see less audio than there is, which the
  // length check would notice.
  ExpectStream("shortriff.wav", "duration");
}

TEST_F(RealWorldFiles, OggLowerCaseFieldsAndPictureCommentsAreRead)
{
  // "lower.ogg": lower-case names, a small lower-case picture comment, the comment packet ending on the page
  // where the setup packet starts; "cover.ogg": a front cover in METADATA_BLOCK_PICTURE.
  for (const char *name : {"lower.ogg", "cover.ogg"}) {
    SCOPED_TRACE(name);
    const QJsonObject oracle = Oracle(name);
    const QJsonObject tags = oracle[QStringLiteral("tags")].toObject();
    TQWJAudioFile facade;
    ASSERT_TRUE(facade.LoadFromFile(Path(name)));
    ASSERT_FALSE(facade.IsUnknownFile());
    ExpectNames(facade, tags);
    EXPECT_TRUE(facade.HasPictures());
    // The count is asserted before the first picture is fetched, because the pointer that comes
    // back is used at once.
    ASSERT_EQ(facade.VorbisCommentIterator()->APICCount(), oracle[QStringLiteral("pictures")].toInt());
    // Type 3 is the front cover, in FLAC picture blocks as in ID3v2.
    EXPECT_EQ(facade.VorbisCommentIterator()->GetAPICFrame(0)->PictureType(), 3u);
  }
}

TEST_F(RealWorldFiles, FlacLastCommentBlockShorterThanItsCommentsIsReadByTheirOwnLengths)
{
  const QJsonObject oracle = Oracle("last48.flac");
  const QJsonObject tags = oracle[QStringLiteral("tags")].toObject();
  TQWJAudioFile facade;
  ASSERT_TRUE(facade.LoadFromFile(Path("last48.flac")));
  ASSERT_FALSE(facade.IsUnknownFile());
  EXPECT_EQ(facade.ActiveFileClass()->SampleRate(), quint32(oracle[QStringLiteral("sample_rate")].toInt()));
  ExpectNames(facade, tags);
  // Here the comment has to match the oracle although the block's stated size is too small for it,
  // unlike in short.flac, where it is dropped.
  EXPECT_EQ(facade.Comment(), tags[QStringLiteral("comment")].toString());
}

TEST_F(RealWorldFiles, FlacTotalsInFieldsOfTheirOwnAreRead)
{
  for (const char *name : {"tracktotal.flac", "totaltracks.flac"}) {
    SCOPED_TRACE(name);
    const QJsonObject tags = Oracle(name)[QStringLiteral("tags")].toObject();
    TQWJAudioFile facade;
    ASSERT_TRUE(facade.LoadFromFile(Path(name)));
    // The tags are JSON strings, so they go through toString first; toInt on the JSON value itself
    // would give 0. The text must be a bare number as well: "4/9" would also turn into 0.
    EXPECT_EQ(facade.CurrentTrack(), tags[QStringLiteral("tracknumber")].toString().toInt());
    // The second letter tells the files apart: 'r' in "tracktotal.flac", 'o' in
    // "totaltracks.flac". Another file added to the loop would have to fit this test.
    const bool own = name[1] == 'r'; // "TRACKTOTAL" and "DISCTOTAL", else "TOTALTRACKS" and "TOTALDISCS"
    EXPECT_EQ(facade.TotalTrack(), tags[QLatin1String(own ? "tracktotal" : "totaltracks")].toString().toInt());
    EXPECT_EQ(facade.CurrentCD(), tags[QStringLiteral("discnumber")].toString().toInt());
    EXPECT_EQ(facade.TotalCD(), tags[QLatin1String(own ? "disctotal" : "totaldiscs")].toString().toInt());
  }
}

TEST_F(RealWorldFiles, DsdWavPackRunsAtTheRateItsDsdFlagGives)
{
  // The expected rate stands in the oracle, not here; channels and length are checked along with
  // it.
  ExpectStream("dsd.wv", "length");
}

} // namespace
