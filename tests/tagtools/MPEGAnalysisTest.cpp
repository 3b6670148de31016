// The MPEG frame readers and the stream checker against the formats' own tools: files made by lame and ffmpeg at
// test time, their frame counts, durations and bitrates as ffprobe and mpg123 see them, damaged copies flagged
// where mp3val flags them, and the report as xmllint and xsltproc read it.
#include "MPEGTestTools.h"
#include "common/AudioFixtures.h"
#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "tagtools/mpeg/MPEGAnalyserHelperClass.h"
#include "tagtools/mpeg/MPEGCheckerObject.h"
#include "tagtools/mpeg/MPEGReportProducer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Encodes one synthetic WAV into a set of MP3 files, then runs TMPEGCheckerObject over them and
// over altered copies, comparing its numbers with those of outside programs. The fixture table
// drives both the encoding in SetUpTestSuite and the loop that checks the results, so names and
// expected properties stay in step. The shared folder string doubles as the ready flag: it is set
// after the last encoding, and SetUp skips the test while it is empty. Altered copies go to fresh
// folders. The last three tests need no files and feed values straight to the helpers.
struct TMpegFixture
{
  // Becomes the file's base name, so it must be unique in the list; later tests ask for "cbr128"
  // and "vbr" by it.
  const char *Name;
  // SetUpTestSuite compares this with "lame" alone; another value takes the ffmpeg branch.
  const char *Tool; // "lame" or "ffmpeg"
  QStringList Args; // between input and output
  // Compared character by character with MPEGVersion(), space included.
  const char *Version;
  bool Mono;
};

const QList<TMpegFixture> &MpegFixtures()
{
  // The sample rate decides the MPEG version: 32, 44.1 and 48 kHz belong to MPEG 1, 22.05 to MPEG
  // 2 and 8 to MPEG 2.5. lame takes the rate in kHz, ffmpeg in Hz.
  static const QList<TMpegFixture> list = {
      {"cbr128", "lame", {"-b", "128"}, "MPEG 1", false},
      {"vbr", "lame", {"-V", "4"}, "MPEG 1", false},
      {"abr", "lame", {"--abr", "96"}, "MPEG 1", false},
      {"mono", "lame", {"-m", "m", "-b", "64"}, "MPEG 1", true},
      {"mpeg2", "lame", {"--resample", "22.05", "-b", "64"}, "MPEG 2", false},
      {"mpeg25", "lame", {"--resample", "8", "-m", "m", "-b", "16"}, "MPEG 2.5", true},
      {"rate48", "ffmpeg", {"-ar", "48000", "-b:a", "192k"}, "MPEG 1", false},
      {"rate32", "ffmpeg", {"-ar", "32000", "-b:a", "96k"}, "MPEG 1", false},
  };
  return list;
}

// Hands out a writable reference so that SetUpTestSuite can fill it in; an empty string means that
// no usable set of fixtures exists.
QString &MpegFixtureDir()
{
  static QString dir;
  return dir;
}

// Only joins strings. With an empty folder it would give "/vbr.mp3", so it belongs in tests whose
// SetUp has already checked the folder.
QString MpegFile(const QString &AName)
{
  return MpegFixtureDir() + QLatin1Char('/') + AName + QStringLiteral(".mp3");
}

QJsonObject MpegProbeStream(const QString &AFile)
{
  QByteArray out;
  // -count_frames makes ffprobe read the whole stream, without which nb_read_frames would not be
  // filled in. The exit code is not looked at: a failed run ends in an empty object, and its zeros
  // then fail the comparisons.
  RunProgram(QStringLiteral("ffprobe"),
             {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
              QStringLiteral("-select_streams"), QStringLiteral("a"), QStringLiteral("-show_entries"),
              QStringLiteral("stream=nb_read_frames,sample_rate,channels,bit_rate,duration"), QStringLiteral("-of"),
              QStringLiteral("json"), AFile},
             &out);
  return QJsonDocument::fromJson(out).object().value(QStringLiteral("streams")).toArray().at(0).toObject();
}

// Frames mpg123 decoded, from the last progress line of its verbose test run.
int MpegMpg123Frames(const QString &AFile)
{
  QByteArray out, err;
  RunProgram(QStringLiteral("mpg123"), {QStringLiteral("-t"), QStringLiteral("-v"), AFile}, &out, &err);
  // Both output channels are joined, so the search does not depend on which one carries the
  // progress lines.
  const QString text = QString::fromLocal8Bit(err + out);
  int frames = -1;
  // The two numbers are the frames done and the frames left, so their sum is the total at each
  // point: "> 0150+0003" gives 153. Every match overwrites the one before, and -1 remains if there
  // was none.
  static const QRegularExpression progress(QStringLiteral("> (\\d+)\\+(\\d+)"));
  for (auto it = progress.globalMatch(text); it.hasNext();) {
    const auto m = it.next();
    frames = m.captured(1).toInt() + m.captured(2).toInt();
  }
  return frames;
}

class MPEGAnalysis : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    // A repeated run in the same process calls this again; the files from the first pass are then
    // reused.
    if (!MpegFixtureDir().isEmpty())
      return;
    TestTranslation();
    // Leaving here keeps the folder string empty, which SetUp turns into a skip.
    for (const char *tool : {"lame", "ffmpeg", "ffprobe", "mpg123", "mp3val", "sox"})
      if (!HaveProgram(QString::fromLatin1(tool)))
        return;
    const QString dir = MakeTempDir(QStringLiteral("mpega"));
    // The source is 4 seconds of 44.1 kHz stereo. -R makes sox start its random numbers from the
    // same seed, so the noise is the same in each run.
    const QString wav = dir + QStringLiteral("/source.wav");
    // A sweep over noise: the bitrate of a VBR encoding moves with it.
    ASSERT_EQ(RunTool(QStringLiteral("sox"),
                      {QStringLiteral("-R"), QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                       QStringLiteral("-c"), QStringLiteral("2"), wav, QStringLiteral("synth"), QStringLiteral("4"),
                       QStringLiteral("sine"), QStringLiteral("200-6000"), QStringLiteral("pinknoise"),
                       QStringLiteral("vol"), QStringLiteral("0.5")}),
              QString());
    for (const TMpegFixture &f : MpegFixtures()) {
      const QString out = dir + QLatin1Char('/') + QLatin1String(f.Name) + QStringLiteral(".mp3");
      // lame gets the row's options in front of both file names; ffmpeg gets them after -i and its
      // input, where they apply to the output.
      if (QLatin1String(f.Tool) == QLatin1String("lame"))
        ASSERT_EQ(
            RunTool(QStringLiteral("lame"), QStringList{QStringLiteral("--quiet")} + f.Args + QStringList{wav, out}),
            QString());
      else
        ASSERT_EQ(RunTool(QStringLiteral("ffmpeg"),
                          QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), wav,
                                      QStringLiteral("-c:a"), QStringLiteral("libmp3lame")} +
                              f.Args + QStringList{out}),
                  QString());
    }
    // Must stay last. A failed ASSERT above returns from this function, and the string is then
    // still empty, so no test works on half a set.
    MpegFixtureDir() = dir;
  }

  void SetUp() override
  {
    if (MpegFixtureDir().isEmpty())
      GTEST_SKIP() << "lame, ffmpeg, ffprobe, mpg123, mp3val or sox missing";
  }

  // A damaged copy of a fixture in a fresh folder.
  static QString Copy(const QString &AName, const QByteArray &ABytes)
  {
    // A folder of its own for each copy keeps equal names apart and leaves the shared fixtures
    // untouched. The name is used as given, so a test can pass quotes or brackets.
    const QString file = MakeTempDir(QStringLiteral("mpegd")) + QLatin1Char('/') + AName + QStringLiteral(".mp3");
    WriteAll(file, ABytes);
    return file;
  }
};

// SyncsRead() also counts the frame that carries a Xing or VBRI tag. That frame holds no sound, so
// it is taken off: 155 syncs with a Xing tag make 154 audio frames.
int MpegAudioFrames(const TMPEGCheckerObject &AChecker)
{
  const TMPEGFrame &f = AChecker.FirstFrame();
  return AChecker.SyncsRead() - ((f.FIsXing || f.FIsVBRI) ? 1 : 0);
}

} // namespace

TEST_F(MPEGAnalysis, FixturesReadAsTheToolsReadThem)
{
  for (const TMpegFixture &f : MpegFixtures()) {
    const QString file = MpegFile(QLatin1String(f.Name));
    SCOPED_TRACE(f.Name);
    const QJsonObject probe = MpegProbeStream(file);
    const int probeFrames = probe.value(QStringLiteral("nb_read_frames")).toString().toInt();
    const double probeDuration = probe.value(QStringLiteral("duration")).toString().toDouble();

    TMPEGCheckerObject checker;
    TBitrateItem item;
    checker.CheckMPEG(file, &item, false);
    // ffmpeg drops a last frame that holds nothing but the encoder's padding; mpg123 counts it.
    EXPECT_EQ(MpegAudioFrames(checker), MpegMpg123Frames(file));
    EXPECT_NEAR(MpegAudioFrames(checker), probeFrames, 1);
    EXPECT_EQ(checker.ErrorScore(), 0) << checker.ExtractReport().toStdString();
    EXPECT_EQ(checker.SyncErrors(), 0u);
    EXPECT_TRUE(checker.IsComplete());
    EXPECT_FALSE(checker.NullFile());

    const TMPEGInfoClass &info = checker.MPEGInfo();
    EXPECT_EQ(info.MPEGVersion(), QLatin1String(f.Version));
    EXPECT_EQ(info.MPEGLayer(), QStringLiteral("Layer III"));
    EXPECT_EQ(info.Frequency(), quint32(probe.value(QStringLiteral("sample_rate")).toString().toInt()));
    // Comparing two booleans catches both mistakes: a mono file read as stereo and a stereo file
    // read as mono.
    EXPECT_EQ(info.Channels() == QStringLiteral("Mono"), f.Mono);
    // A Layer III frame holds 1152 samples in MPEG 1 and 576 in MPEG 2 and 2.5. At 44.1 kHz that
    // is about 26 ms, at 8 kHz 72 ms, so the slack below runs from about 52 ms for a VBR file to
    // 432 ms for the 8 kHz one.
    const double frameSeconds = (info.MPEGVersion() == QStringLiteral("MPEG 1") ? 1152.0 : 576.0) / info.Frequency();
    // The Xing count is exact; a constant-bitrate length comes from the file's size, so it may be off by the
    // encoder's delay and padding and the tag frame: a few frames.
    const double slack = info.VBR() ? 2 * frameSeconds : 6 * frameSeconds;
    EXPECT_NEAR(info.Duration(), probeDuration, slack);
    // The average of the frames' bitrates, beside ffprobe's bitrate over the stream.
    const double probeKbit = probe.value(QStringLiteral("bit_rate")).toString().toDouble() / 1000;
    // ffprobe reports bit/s, the checker kbit/s. At 128 kbit/s the 3 percent allow a difference of
    // 3.84.
    EXPECT_NEAR(checker.CalculatedBitrate(), probeKbit, probeKbit * 0.03);
    // The per-bitrate counts must add up to the audio frames, so no frame is missing from the
    // table and the tag frame is not in it.
    int counted = 0;
    for (const TNumberItem &n : item.NumberList())
      counted += n.Count;
    EXPECT_EQ(counted, MpegAudioFrames(checker));
  }
}

TEST_F(MPEGAnalysis, DamagedCopiesAreFlaggedWhereMp3valFlagsThem)
{
  const QByteArray cbr = ReadAll(MpegFile(QStringLiteral("cbr128")));
  const QByteArray vbr = ReadAll(MpegFile(QStringLiteral("vbr")));
  // The upper bound of bounded() is exclusive, so the bytes run from 0x01 to 0xEF. Without 0xFF no
  // frame sync can start in the garbage, and without zero none of it can pass for padding.
  QByteArray garbage(200, '\0');
  for (char &c : garbage)
    c = char(QRandomGenerator::global()->bounded(1, 0xF0));
  QByteArray garbage20k;
  while (garbage20k.size() < 20000)
    garbage20k += garbage;
  // The VBR file begins with the frame that carries the Xing tag. Cutting exactly its length
  // leaves a stream that starts cleanly on the next frame but has lost its tag.
  const qint64 xingLength = TQWJAudioFileMPEGFile::FrameLength(
      TQWJAudioFileMPEGFile::DecodeHeader(reinterpret_cast<const quint8 *>(vbr.constData())));
  // Each cut takes out 300 bytes, less than one frame of 417 or 418 bytes. "twocuts" loses 20000
  // to 20299 and 40300 to 40599, and each break adds 1 to the score. "truncated" loses part of its
  // last frame, which shows in IsComplete() and not in the score. Leading garbage scores 100 at
  // 200 bytes but 1 at 20000, so the score does not grow with the amount.
  struct Case
  {
    const char *Name;
    QByteArray Bytes;
    // Equal to MaxScore where the score is known exactly; only "notmpeg" has a range.
    int MinScore;
    int MaxScore;
    bool Complete;
    bool Flagged;
    // Kept apart from Flagged because the two verdicts differ for "zeros200".
    bool Mp3valFlags;
  };
  // Zero bytes in front of the first frame are padding, not damage (mp3val calls them garbage).
  const QList<Case> cases = {
      {"clean", cbr, 0, 0, true, false, false},
      {"garbage200", garbage + cbr, 100, 100, true, true, true},
      {"garbage20000", garbage20k + cbr, 1, 1, true, true, true},
      {"zeros200", QByteArray(200, '\0') + cbr, 0, 0, true, false, true},
      {"cutframes", cbr.left(20000) + cbr.mid(20300), 1, 1, true, true, true},
      {"twocuts", cbr.left(20000) + cbr.mid(20300, 20000) + cbr.mid(40600), 2, 2, true, true, true},
      {"truncated", cbr.left(cbr.size() - 200), 0, 0, false, true, true},
      {"strippedxing", vbr.mid(xingLength), 100, 100, true, true, true},
      {"zerofilled", QByteArray(50000, '\0'), 100, 100, false, true, true},
      {"notmpeg", QByteArray("hello world\n").repeated(3000), 100, 100000, false, true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString file = Copy(QLatin1String(c.Name), c.Bytes);
    TMPEGCheckerObject checker;
    TBitrateItem item;
    checker.CheckMPEG(file, &item, false);
    const QString report = checker.ExtractReport();
    EXPECT_GE(checker.ErrorScore(), c.MinScore) << report.toStdString();
    EXPECT_LE(checker.ErrorScore(), c.MaxScore) << report.toStdString();
    EXPECT_EQ(checker.IsComplete(), c.Complete);
    // A score of 0 alone does not mean a sound file: "truncated" is caught only by the second half
    // of this condition.
    const bool flagged = checker.ErrorScore() > 0 || !checker.IsComplete();
    EXPECT_EQ(flagged, c.Flagged);
    EXPECT_EQ(!Mp3valFaults(file).isEmpty(), c.Mp3valFlags) << Mp3valFaults(file).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ReadAll(file), c.Bytes) << "the check changed the file";
  }
}

TEST_F(MPEGAnalysis, LeadingDataAndSyncErrorsInTheReport)
{
  const QByteArray cbr = ReadAll(MpegFile(QStringLiteral("cbr128")));
  // 5 bytes 40 times make 200, again without 0xFF or zero, and fixed so that the expected values
  // do not vary.
  const QByteArray garbage = QByteArray("\x01\x02\x03\x04\x05").repeated(40);
  const QString file =
      Copy(QStringLiteral("two'(spots)"), garbage + cbr.left(20000) + cbr.mid(20300, 20000) + cbr.mid(40600));
  TMPEGCheckerObject checker;
  TBitrateItem item;
  checker.CheckMPEG(file, &item, false);
  EXPECT_TRUE(checker.BadLeadingData());
  EXPECT_EQ(checker.BadLeadingBytes(), 200);
  // The garbage does not move the start: it stays at 0, and the 200 bytes show up only as bad
  // leading data.
  EXPECT_EQ(checker.MPEGStart(), 0);
  // The file is damaged in three places, but the garbage in front is not counted as a sync error;
  // only the two cuts are.
  EXPECT_EQ(checker.SyncErrors(), 2u);
  const QString report = checker.ExtractReport();
  EXPECT_TRUE(report.contains(QStringLiteral("<MPEGSyncError score=\"low\">"))) << report.toStdString();
  EXPECT_TRUE(report.contains(QStringLiteral("<MPEGSyncError score=\"medium\">")));
  EXPECT_TRUE(report.contains(QStringLiteral("<BadLeadingData value=\"200\"/>")));
  EXPECT_TRUE(report.contains(QStringLiteral("<LeadingBytes value=\"200\"/>")));
  // Quotes and brackets in the file name come out with a backslash in front; the doubled
  // backslashes here are C++ escapes.
  EXPECT_TRUE(report.contains(QStringLiteral("two\\'\\(spots\\).mp3")));
  EXPECT_TRUE(report.endsWith(QStringLiteral("</Analysis>")));
}

// Tags around the audio: the ID3v2 and APEv2 tags written by mutagen, a Lyrics3v2 and an ID3v1 tag laid behind by
// hand. The check reads only where the tags lie; the audio is where the fixture's bytes are found in the file.
const char *const kMpegTagsAround = R"(
import sys, struct
from mutagen.id3 import ID3, TIT2, APIC
from mutagen.apev2 import APEv2
src, out, kinds = sys.argv[1], sys.argv[2], sys.argv[3]
open(out, 'wb').write(open(src, 'rb').read())
if '2' in kinds:
    t = ID3()
    t.add(TIT2(encoding=3, text='Front'))
    t.add(APIC(encoding=3, mime='image/png', type=3, desc='', data=b'\x89PNG' + b'\x07' * 5000))
    t.save(out, v1=0, padding=lambda info: 777)
if 'a' in kinds:
    a = APEv2()
    a['Title'] = 'Behind'
    a['Artist'] = 'Someone'
    a.save(out)
tail = b''
if 'l' in kinds:
    body = b'LYRICSBEGIN' + b'IND00002' + b'10' + b'LYR00011' + b'Hello there'
    tail += body + b'%06d' % len(body) + b'LYRICS200'
if '1' in kinds:
    tail += b'TAG' + b'Old title'.ljust(30, b'\0') + b'\0' * 94 + b'\xff'
open(out, 'ab').write(tail)
)";

TEST_F(MPEGAnalysis, TagsAroundTheAudioAreMeasuredNotRead)
{
  const QString source = MpegFile(QStringLiteral("vbr"));
  const QByteArray audio = ReadAll(source);
  struct TCase
  {
    // One letter for each tag the script adds: 2 for ID3v2, a for APEv2, l for Lyrics3v2, 1 for
    // ID3v1. The script fixes their order in the file, not the order of the letters. The empty
    // string gives a plain copy to compare with.
    const char *Kinds;
  } cases[] = {{""}, {"2"}, {"1"}, {"2a"}, {"a1"}, {"2l1"}, {"2al1"}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Kinds);
    const QString file = MakeTempDir(QStringLiteral("mpegt")) + QStringLiteral("/tagged.mp3");
    QByteArray err;
    ASSERT_EQ(RunProgram(SystemPython(),
                         {QStringLiteral("-c"), QString::fromLatin1(kMpegTagsAround), source, file,
                          QString::fromLatin1(c.Kinds)},
                         nullptr, &err),
              0)
        << err.toStdString();
    const QByteArray bytes = ReadAll(file);
    // Searching for the whole fixture also proves that tagging left the audio bytes as they were;
    // otherwise indexOf() gives -1 and the next line stops the test.
    const qint64 start = bytes.indexOf(audio);
    ASSERT_GE(start, 0);
    const qint64 end = start + audio.size();
    TMPEGCheckerObject checker;
    TBitrateItem item;
    checker.CheckMPEG(file, &item, false);
    const QString report = checker.ExtractReport();
    const QString kinds = QString::fromLatin1(c.Kinds);
    // Reads a tag's size from its report line: value="1" size="128" gives 128, value="0" gives -1.
    // A tag with no such line gives -2, so a missing element cannot pass for an absent tag.
    auto sizeOf = [&report](const char *AName) {
      static const QRegularExpression line(QStringLiteral("<(\\w+) value=\"(\\d)\" size=\"(\\d+)\"/>"));
      for (auto it = line.globalMatch(report); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(1) == QLatin1String(AName))
          return m.captured(2).toInt() ? m.captured(3).toLongLong() : -1;
      }
      return qint64(-2);
    };
    // The ID3v2 tag opens the file, so its size, padding included, must equal the offset at which
    // the audio begins.
    EXPECT_EQ(sizeOf("ID3v2"), kinds.contains(QLatin1Char('2')) ? start : -1);
    EXPECT_EQ(sizeOf("ID3v1"), kinds.contains(QLatin1Char('1')) ? 128 : -1);
    EXPECT_EQ(sizeOf("L3v2") > 0, kinds.contains(QLatin1Char('l')));
    EXPECT_EQ(sizeOf("APE2") > 0, kinds.contains(QLatin1Char('a')));
    // The exact APEv2 and Lyrics3v2 sizes are not worked out here. The sum pins them down: the
    // tags behind the audio must fill the file to its last byte, with no gap or overlap. max()
    // turns -1 for an absent tag into 0.
    EXPECT_EQ(std::max<qint64>(sizeOf("ID3v1"), 0) + std::max<qint64>(sizeOf("L3v2"), 0) +
                  std::max<qint64>(sizeOf("APE2"), 0),
              bytes.size() - end);
    EXPECT_TRUE(report.contains(QStringLiteral("<Start value=\"%1\"/>").arg(start))) << report.toStdString();
    // End is the offset just past the last audio byte, so End less Start is the audio's length.
    EXPECT_TRUE(report.contains(QStringLiteral("<End value=\"%1\"/>").arg(end)));
    EXPECT_EQ(checker.SyncErrors(), 0u);
    EXPECT_TRUE(checker.IsComplete());
    EXPECT_FALSE(checker.BadLeadingData());
    EXPECT_FALSE(checker.BadAPE());
  }
}

TEST_F(MPEGAnalysis, XingTagAtTheWrongPlaceIsBroken)
{
  // The Xing tag of a VBR file moved from behind the side information (32 bytes) to 17 bytes after the header.
  QByteArray vbr = ReadAll(MpegFile(QStringLiteral("vbr")));
  // 4 header bytes plus 32 bytes of side information put the tag at 36. The moves below rely on
  // this place, so the test stops if the encoder laid it elsewhere.
  ASSERT_EQ(vbr.mid(36, 4), QByteArray("Xing"));
  const QByteArray tag = vbr.mid(36, 120);
  // Blank first, write second: the old place (36 to 155) and the new one (21 to 140) overlap, and
  // the other order would wipe most of the moved tag.
  vbr.replace(36, 120, QByteArray(120, '\0'));
  vbr.replace(21, 120, tag);
  const QString file = Copy(QStringLiteral("brokenxing"), vbr);
  TMPEGCheckerObject checker;
  TBitrateItem item;
  checker.CheckMPEG(file, &item, false);
  EXPECT_TRUE(checker.BrokenXINGHeader());
  EXPECT_TRUE(checker.FirstFrame().FErrorInXingHeader);
  // Counted from the end of the 4-byte header, so 32 here is byte 36 of the file.
  EXPECT_EQ(checker.XingExpectedOffset(), 32u);
  EXPECT_GE(checker.ErrorScore(), 100);
  EXPECT_TRUE(checker.ExtractReport().contains(QStringLiteral("<BrokenXING value=\"1\"/>")));
}

TEST_F(MPEGAnalysis, LameTagOfAVBRFile)
{
  TMPEGCheckerObject checker;
  TBitrateItem item;
  checker.CheckMPEG(MpegFile(QStringLiteral("vbr")), &item, false);
  const TMPEGFrame &f = checker.FirstFrame();
  EXPECT_TRUE(f.FIsXing);
  // These flags say which optional fields the tag holds; the frame count compared next means
  // something only if Frames is set.
  EXPECT_TRUE(f.FXINGFlags.Frames && f.FXINGFlags.Bytes && f.FXINGFlags.TOC);
  // The count in the tag leaves out the tag's own frame, as MpegAudioFrames() does.
  EXPECT_EQ(qint64(f.FXingFrames), qint64(MpegAudioFrames(checker)));
  EXPECT_TRUE(f.FIsLAME);
  EXPECT_TRUE(f.FLAMEString.startsWith(QStringLiteral("LAME")));
  // lame's usual encoder delay of 576 samples plus its decoder's 529.
  EXPECT_EQ(f.FLameEncoderDelay, 576u);
  EXPECT_TRUE(checker.MPEGInfo().VBR());
  EXPECT_TRUE(checker.MPEGInfo().Encoder().startsWith(QStringLiteral("LAME 3.")));
  const QString report = checker.ExtractReport();
  EXPECT_TRUE(report.contains(QStringLiteral("<lame-tag>")));
  EXPECT_TRUE(report.contains(QStringLiteral("<xing-tag>")));
  EXPECT_TRUE(report.contains(QStringLiteral("<encoder-delay value=\"576\"/>")));
}

TEST_F(MPEGAnalysis, ReportIsWellFormedTheSameInAnyLocaleAndTransformsAsXsltproc)
{
  const QString dir = MakeTempDir(QStringLiteral("mpegr"));
  // This setting is static and outlives the test, so the last line sets it back to empty. The
  // folder is new, and the mpega.xsl given to xsltproc below is taken from it.
  TMPEGReportProducer::SetTemplateFolder(dir);
  const QString file = MpegFile(QStringLiteral("vbr"));
  auto reportOf = [&] {
    TMPEGCheckerObject checker;
    TBitrateItem item;
    checker.CheckMPEG(file, &item, false);
    return checker.ExtractReport();
  };
  const QString report = reportOf();
  const QLocale old;
  // Qt's default locale and the C library's are separate, and either can turn a decimal point into
  // a comma, so both are switched.
  QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
  // Copied into a string because the pointer setlocale() returns may be overwritten by the next
  // call.
  const std::string oldC = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  const QString german = reportOf();
  // Both locales are restored before the comparisons, so the rest of the test and later tests run
  // in the old ones.
  std::setlocale(LC_ALL, oldC.c_str());
  QLocale::setDefault(old);
  EXPECT_EQ(german.toStdString(), report.toStdString());
  // Shows that there are percentages at all; without it the search for a decimal comma would also
  // succeed on a report that has none.
  EXPECT_TRUE(report.contains(QStringLiteral("<Percent value=\""))) << report.toStdString();
  EXPECT_FALSE(report.contains(QRegularExpression(QStringLiteral("Percent value=\"\\d+,\\d+\""))));

  const QString xmlFile = dir + QStringLiteral("/report.xml");
  WriteAll(xmlFile, report.toUtf8());
  QByteArray err;
  EXPECT_EQ(RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), xmlFile}, nullptr, &err), 0)
      << err.constData();

  const QString page = dir + QStringLiteral("/mp3a_page.html");
  ASSERT_EQ(TMPEGReportProducer::CreateReport(report, page), page);
  const QByteArray ours = ReadAll(page);
  EXPECT_TRUE(ours.startsWith("\xEF\xBB\xBF"));
  // With each CR LF pair removed, a line feed that is left over had no CR before it. The first 3
  // bytes are the UTF-8 mark checked above.
  EXPECT_FALSE(ours.mid(3).replace("\r\n", "").contains('\n')) << "every line ends with CR LF";
  QByteArray theirs;
  ASSERT_EQ(RunProgram(QStringLiteral("xsltproc"), {dir + QStringLiteral("/mpega.xsl"), xmlFile}, &theirs), 0);
  // xsltproc's output is compared without the mark, with bare line feeds and without white space
  // at the ends, so only the content counts.
  QByteArray normalised = ours.mid(3);
  normalised.replace("\r\n", "\n");
  EXPECT_EQ(normalised.trimmed().toStdString(), theirs.trimmed().toStdString());

  // A report that is not well formed gives no page.
  const QString bad = dir + QStringLiteral("/mp3a_bad.html");
  // On success CreateReport() returns the page's path, on failure an empty string, and then it
  // must leave no file behind.
  EXPECT_EQ(TMPEGReportProducer::CreateReport(QStringLiteral("<Analysis><Overview>"), bad), QString());
  EXPECT_FALSE(QFile::exists(bad));
  TMPEGReportProducer::SetTemplateFolder(QString());
}

TEST(MPEGFrameReaders, VerifySyncUsesEachVersionsTables)
{
  struct Case
  {
    quint8 Bytes[4];
    bool Valid;
    // Bitrate and Size are compared for valid headers only; the zeros in the other rows just fill
    // the table.
    quint32 Bitrate;
    quint16 Size;
  };
  const Case cases[] = {
      {{0xFF, 0xFB, 0x90, 0x64}, true, 128000, 417}, // MPEG 1 Layer III 128 kbit/s 44.1 kHz
      {{0xFF, 0xFB, 0x92, 0x64}, true, 128000, 418}, // with padding
      {{0xFF, 0xFF, 0xFF, 0x00}, false, 0, 0},       // three 0xFF bytes
      {{0xFF, 0xF3, 0x80, 0xC4}, true, 64000, 208},  // MPEG 2 Layer III 64 kbit/s 22.05 kHz
      {{0xFF, 0xE3, 0x28, 0xC4}, true, 16000, 144},  // MPEG 2.5 Layer III 16 kbit/s 8 kHz
      {{0xFF, 0xFD, 0x80, 0x04}, true, 128000, 417}, // MPEG 1 Layer II 128 kbit/s 44.1 kHz
      {{0xFF, 0xFF, 0x10, 0x04}, true, 32000, 32},   // MPEG 1 Layer I 32 kbit/s 44.1 kHz: 4-byte slots
      {{0xFF, 0xFB, 0xF0, 0x64}, false, 0, 0},       // bad bitrate index
      {{0xFF, 0xEB, 0x90, 0x64}, false, 0, 0},       // reserved version
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(QByteArray(reinterpret_cast<const char *>(c.Bytes), 4).toHex().toStdString());
    TMPEGInfoClass info;
    EXPECT_EQ(info.VerifySync(c.Bytes), c.Valid);
    if (c.Valid) {
      EXPECT_EQ(info.VerifiedBitrate(), c.Bitrate);
      EXPECT_EQ(info.FrameSize(), c.Size);
    }
  }
}

// As the rows show, the top bit is the sign and the lower seven count steps of 1.5 dB: 0x83 is -3
// * 1.5 = -4.5, 0x8A is -10 * 1.5 = -15. 0x80 must not print as "-0", and whole numbers carry no
// decimals.
TEST(MPEGFrameReaders, LameGainText)
{
  const struct
  {
    quint8 Value;
    const char *C;
    const char *German;
  } cases[] = {
      {0x83, "-4.5 dB", "-4,5 dB"}, {0x80, "0 dB", "0 dB"}, {0x03, "4.5 dB", "4,5 dB"}, {0x8A, "-15 dB", "-15 dB"}};
  for (const auto &c : cases) {
    EXPECT_EQ(LameGainText(c.Value, QLocale::c()), QLatin1String(c.C));
    EXPECT_EQ(LameGainText(c.Value, QLocale(QStringLiteral("de_DE"))), QLatin1String(c.German));
  }
}

TEST(MPEGFrameReaders, NumberItemPercent)
{
  // The second number is the count: 1 of 3 is 33.33 percent. A total of 0, as for a file without
  // frames, must give 0 and not a division by zero.
  const TNumberItem item{128, 1};
  EXPECT_EQ(item.PercentOf(3), QStringLiteral("33.33"));
  EXPECT_EQ(item.PercentOf(0), QStringLiteral("0"));
  EXPECT_EQ(item.PercentOfAsDouble(0), 0.0);
}
