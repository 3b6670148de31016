// The master cache applied to each writable format by its writer, then read back through the facade.
#include "common/TagWriterTest.h"
#include "common/TestSupport.h"
#include "tags/QWJAudioFile.h"
#include "tags/TagCacheWriters.h"

#include <QFile>

using namespace tavrin;
using namespace tavrin::test;

namespace {

class MasterCacheApplyTest : public TTagWriterTest<MasterCacheApplyTest>
{
public:
  static void SetUpTestSuite()
  {
    FMissing = MissingTools({"sox", "flac", "oggenc", "ffmpeg", "lame", "mpcenc", "wavpack"});
    if (!FMissing.isEmpty())
      return;
    FDir = MakeTempDir(QStringLiteral("master"));
    QByteArray err;
    if (RunProgram(SystemPython(), {QStringLiteral(TAVRIN_SOURCE_DIR "/tests/tags/make_master_apply.py"), FDir},
                   nullptr, &err, 120000) != 0)
      FMissing = QStringLiteral("fixtures not made: ") + QString::fromLocal8Bit(err);
  }
};

struct Format
{
  const char *File;
  TCacheWriterKind Kind;
  bool TakesPictures;
};

TEST_F(MasterCacheApplyTest, EveryFormatReadsBackTheMaster)
{
  const QString master = FDir + QStringLiteral("/master.ID32");
  TQWJAudioFile expected;
  ASSERT_TRUE(expected.LoadFromFile(master));
  ASSERT_EQ(expected.Title(), QStringLiteral("Title \u00e9 \u65e5\u672c"));
  ASSERT_EQ(expected.RecordingDate().Year, 2001);

  const Format formats[] = {{"a.flac", TCacheWriterKind::FLAC, true},
                            {"a.ogg", TCacheWriterKind::Ogg, false},
                            {"a.wav", TCacheWriterKind::Wave, false},
                            // the "id3 " chunk takes the master, pictures and all
                            {"id3.wav", TCacheWriterKind::Wave, true},
                            {"a.m4a", TCacheWriterKind::MP4, true},
                            {"a.wma", TCacheWriterKind::WMA, true},
                            {"a.mp3", TCacheWriterKind::MPEG, true},
                            {"a.mp3", TCacheWriterKind::APEv2Family, false},
                            {"a.mpc", TCacheWriterKind::APEv2Family, false},
                            {"a.wv", TCacheWriterKind::APEv2Family, false}};
  for (const Format &format : formats) {
    SCOPED_TRACE(format.File);
    const QString file = MakeTempDir(QStringLiteral("apply")) + QLatin1Char('/') + QLatin1String(format.File);
    ASSERT_TRUE(QFile::copy(FDir + QLatin1Char('/') + QLatin1String(format.File), file));
    // Every decoded sample: ffmpeg trims a gapless MP3 stream or not by the bytes that follow it.
    const QStringList untrimmed{QStringLiteral("-flags2"), QStringLiteral("+skip_manual")};
    const QString audio = FfmpegAudioMd5(file, untrimmed);
    TCacheWriteJob job;
    job.Filename = file;
    job.ID3v2CacheFile = master;
    job.APEv2CacheFile = file + QStringLiteral(".ape2");
    try {
      TagCacheWriters::Write(format.Kind, job);
    } catch (const ETagWriterMissing &) {
      ADD_FAILURE() << "no writer";
      continue;
    }
    EXPECT_EQ(FfmpegAudioMd5(file, untrimmed), audio);

    TQWJAudioFile written;
    ASSERT_TRUE(written.LoadFromFile(file));
    EXPECT_EQ(written.Title(), expected.Title());
    EXPECT_EQ(written.Artist(), expected.Artist());
    EXPECT_EQ(written.Album(), expected.Album());
    EXPECT_EQ(written.Genre(), expected.Genre());
    EXPECT_EQ(written.Comment(), expected.Comment());
    EXPECT_EQ(written.Composer(), expected.Composer());
    EXPECT_EQ(written.CurrentTrack(), 3);
    EXPECT_EQ(written.TotalTrack(), expected.TotalTrack());
    EXPECT_EQ(written.CurrentCD(), expected.CurrentCD());
    EXPECT_EQ(written.RecordingDate().Year, 2001);
    EXPECT_EQ(written.RecordingDate().Month, expected.RecordingDate().Month);
    EXPECT_EQ(written.HasPictures(), format.TakesPictures);
    if (QLatin1String(format.File) == QLatin1String("id3.wav")) {
      // what mutagen reads of a WAV file: its "id3 " chunk
      EXPECT_EQ(RunTool(SystemPython(), {QStringLiteral("-c"),
                                         QStringLiteral("import sys, mutagen.wave\n"
                                                        "tags = mutagen.wave.WAVE(sys.argv[1]).tags\n"
                                                        "assert str(tags['TIT2']) == sys.argv[2], tags.pprint()\n"
                                                        "assert len(tags.getall('APIC')) == 2"),
                                         file, expected.Title()}),
                QString());
    }

    // A second application of the same master leaves the file as it is.
    const QByteArray once = ReadAll(file);
    TagCacheWriters::Write(format.Kind, job);
    const QByteArray twice = ReadAll(file);
    EXPECT_EQ(twice.size(), once.size());
    EXPECT_TRUE(twice == once);
    if (twice != once && twice.size() == once.size())
      for (qsizetype i = 0; i < once.size(); ++i)
        if (once[i] != twice[i]) {
          ADD_FAILURE() << "first difference at " << i << ": " << once.mid(i - 16, 48).toHex().constData() << " / "
                        << twice.mid(i - 16, 48).toHex().constData();
          break;
        }
  }
}

} // namespace
