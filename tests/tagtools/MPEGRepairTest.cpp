// The MPEG repairs judged by the formats' own tools: after each repair mp3val finds nothing, ffprobe gives the
// length within a frame, and ffmpeg decodes the same audio as before; a repair killed at any moment leaves the
// old file or the new one.
#include "MPEGTestTools.h"
#include "common/AudioFixtures.h"
#include "common/KillLoop.h"
#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "platform/fileio/FileEdit.h"
#include "platform/fileio/FileReplacer.h"
#include "tagtools/mpeg/MPEGCheckerObject.h"
#include "tagtools/mpeg/VBRFix.h"
#include "viewkit/selection/SelectionManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// The folder lives in a function-local static handed out by reference, so the suite set-up can
// assign to it and the tests can read it. An empty string means that the sources were not made,
// and SetUp turns that into a skip.
QString &RepairFixtureDir()
{
  static QString dir;
  return dir;
}

QString RepairSource(const char *AName)
{
  return RepairFixtureDir() + QLatin1Char('/') + QLatin1String(AName) + QStringLiteral(".mp3");
}

// ffmpeg's md5 output hashes the decoded samples, not the file's bytes. Two files with different
// headers or tags therefore compare equal as long as they decode to the same audio.
QString RepairDecodedMd5(const QString &AFile)
{
  QByteArray out;
  RunProgram(QStringLiteral("ffmpeg"),
             {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), AFile, QStringLiteral("-f"),
              QStringLiteral("md5"), QStringLiteral("-")},
             &out);
  return QString::fromLatin1(out).trimmed();
}

// The options nw=1 and nk=1 drop the section lines and the key, so the output is a bare number of
// seconds. Text that is no number becomes 0.
double RepairProbeDuration(const QString &AFile)
{
  QByteArray out;
  RunProgram(QStringLiteral("ffprobe"),
             {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
              QStringLiteral("format=duration"), QStringLiteral("-of"), QStringLiteral("default=nw=1:nk=1"), AFile},
             &out);
  return QString::fromLatin1(out).trimmed().toDouble();
}

// AAt must be the offset of a frame header inside ABytes, as neither the offset nor the header is
// checked here.
qint64 RepairFirstFrameLength(const QByteArray &ABytes, qint64 AAt)
{
  return TQWJAudioFileMPEGFile::FrameLength(
      TQWJAudioFileMPEGFile::DecodeHeader(reinterpret_cast<const quint8 *>(ABytes.constData() + AAt)));
}

// The ID3v2 tag's size from its header (0 without one).
qint64 RepairID3v2Size(const QByteArray &ABytes)
{
  if (!ABytes.startsWith("ID3"))
    return 0;
  qint64 size = 0;
  // The size is stored in bytes 6 to 9 with seven bits in each. The bytes 00 00 02 01 give 2 * 128
  // + 1 = 257, and the ten header bytes, which the stored size leaves out, make it 267.
  for (int i = 6; i < 10; ++i)
    size = (size << 7) | (quint8(ABytes[i]) & 0x7F);
  return size + 10;
}

// Takes the place of the application's job list and reports one file as held by a running job. The
// path is compared as an exact string, so the test must pass the same spelling to the repair.
class RepairJobChecks : public TSelectionJobChecks
{
public:
  explicit RepairJobChecks(QString AHeld) : FHeld(std::move(AHeld)) {}
  bool FileIsInJobList(const QString &AFilename) override { return AFilename == FHeld; }

private:
  QString FHeld;
};

class MPEGRepair : public ::testing::Test
{
protected:
  // Makes the sources once for the whole suite. The folder is stored as the last step, so a
  // missing tool or a failed encoder run leaves it empty and the tests are skipped instead of
  // working on half a set.
  static void SetUpTestSuite()
  {
    if (!RepairFixtureDir().isEmpty())
      return;
    for (const char *tool : {"lame", "ffmpeg", "ffprobe", "mp3val", "sox"})
      if (!HaveProgram(QString::fromLatin1(tool)))
        return;
    TestTranslation();
    const QString dir = MakeTempDir(QStringLiteral("mpegfix"));
    const QString wav = dir + QStringLiteral("/source.wav");
    // The option -R makes sox's random noise the same in each run. The three seconds mix a sweep
    // with noise, which gives the encoder material of changing difficulty to spread over frames of
    // different sizes.
    ASSERT_EQ(RunTool(QStringLiteral("sox"),
                      {QStringLiteral("-R"), QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                       QStringLiteral("-c"), QStringLiteral("2"), wav, QStringLiteral("synth"), QStringLiteral("3"),
                       QStringLiteral("sine"), QStringLiteral("300-5000"), QStringLiteral("pinknoise"),
                       QStringLiteral("vol"), QStringLiteral("0.5")}),
              QString());
    // The three differ in what decides where a Xing header sits: MPEG 1 stereo, MPEG 1 mono and
    // MPEG 2. "vbr" is also given a title, so it starts with an ID3v2 tag that the repairs have to
    // step over and keep.
    const struct
    {
      const char *Name;
      QStringList Args;
    } sources[] = {
        {"vbr", {"-V", "4", "--tt", "Repair", "--id3v2-only"}},
        {"vbrmono", {"-V", "5", "-m", "m"}},
        {"vbrmpeg2", {"-V", "5", "--resample", "22.05"}},
    };
    for (const auto &s : sources)
      ASSERT_EQ(RunTool(QStringLiteral("lame"),
                        QStringList{QStringLiteral("--quiet")} + s.Args +
                            QStringList{wav, dir + QLatin1Char('/') + QLatin1String(s.Name) + QStringLiteral(".mp3")}),
                QString());
    RepairFixtureDir() = dir;
  }

  void SetUp() override
  {
    if (RepairFixtureDir().isEmpty())
      GTEST_SKIP() << "lame, ffmpeg, ffprobe, mp3val or sox missing";
    FUndo = MakeTempDir(QStringLiteral("mpegundo"));
    SetFileEditUndoFolder(FUndo);
  }

  // The undo folder and the job checks are global settings. Left in place, a held file or a folder
  // of this test would carry over into the next one.
  void TearDown() override
  {
    SetFileEditUndoFolder(QString());
    SetSelectionJobChecks(nullptr);
  }

  // A damaged copy of a source: its Xing frame taken out (a VBR file without a VBR header).
  static QByteArray Stripped(const char *ASource)
  {
    const QByteArray bytes = ReadAll(RepairSource(ASource));
    const qint64 tag = RepairID3v2Size(bytes);
    // With a tag of T bytes and a first frame of L bytes, the bytes from T to T + L are dropped.
    // Without a tag T is 0, and the copy starts at the second frame.
    return bytes.left(tag) + bytes.mid(tag + RepairFirstFrameLength(bytes, tag));
  }

  // A new folder for each call keeps cases with the same name apart, and lets a test count the
  // files in it to find leftovers.
  static QString Place(const QString &AName, const QByteArray &ABytes)
  {
    const QString file = MakeTempDir(QStringLiteral("mpegfixcase")) + QLatin1Char('/') + AName + QStringLiteral(".mp3");
    WriteAll(file, ABytes);
    return file;
  }

  QString FUndo;
};

} // namespace

TEST_F(MPEGRepair, RepairsLeaveFilesThatTheToolsAccept)
{
  const QByteArray vbr = ReadAll(RepairSource("vbr"));
  const qint64 tag = RepairID3v2Size(vbr);
  ASSERT_GT(tag, 0);
  QByteArray wrongCount = vbr;
  // In an MPEG 1 stereo frame the Xing header follows 4 header bytes and 32 bytes of side
  // information, hence the offset 36. The damage below is written at fixed offsets, so the layout
  // is confirmed first.
  ASSERT_EQ(wrongCount.mid(tag + 36, 4), QByteArray("Xing"));
  // The name and the flags take 4 bytes each, so offset 8 is the highest byte of the big-endian
  // frame count.
  wrongCount[tag + 36 + 8] = char(0x01); // a frame count some 16 million frames too high
  QByteArray misplaced = vbr;
  const QByteArray xing = misplaced.mid(tag + 36, 120);
  // The header moves to offset 21 (4 + 17), its place in a mono frame. The old and new ranges, 36
  // to 156 and 21 to 141, overlap, so the old one must be zeroed before the copy is written; the
  // other way round would wipe most of the moved header.
  misplaced.replace(tag + 36, 120, QByteArray(120, '\0'));
  misplaced.replace(tag + 21, 120, xing);
  // None of the three byte values is 0xFF, so no frame sync can be found inside these 300 bytes.
  const QByteArray garbage = QByteArray("\x11\x22\x33").repeated(100);

  enum Repair
  {
    VBRTag,
    BrokenXing,
    LeadingBytes
  };
  struct Case
  {
    const char *Name;
    QByteArray Bytes;
    Repair Kind;
    // Whose samples ffmpeg decodes afterwards: the damaged copy's own, or (where the damage hid the LAME tag's
    // delay and padding from the decoder) the undamaged source's; none for the misplaced tag, whose frame
    // decoded as a frame of silence.
    enum TSame
    {
      Damaged,
      Undamaged,
      Neither
    } SameAudio;
    const char *Source; // whose length ffprobe must give afterwards
  };
  const QList<Case> cases = {
      {"stripped", Stripped("vbr"), VBRTag, Case::Damaged, "vbr"},
      {"strippedmono", Stripped("vbrmono"), VBRTag, Case::Damaged, "vbrmono"},
      {"strippedmpeg2", Stripped("vbrmpeg2"), VBRTag, Case::Damaged, "vbrmpeg2"},
      {"wrongcount", wrongCount, VBRTag, Case::Undamaged, "vbr"},
      {"misplaced", misplaced, BrokenXing, Case::Neither, "vbr"},
      {"garbage", vbr.left(tag) + garbage + vbr.mid(tag), LeadingBytes, Case::Undamaged, "vbr"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString file = Place(QLatin1String(c.Name), c.Bytes);
    // The hash has to be taken before the repair, which rewrites this same file.
    const QString before = RepairDecodedMd5(c.SameAudio == Case::Undamaged ? RepairSource(c.Source) : file);
    const qint64 caseTag = RepairID3v2Size(c.Bytes);
    ASSERT_FALSE(Mp3valFaults(file).isEmpty()) << "the damaged copy should be damaged";
    switch (c.Kind) {
    case VBRTag:
      EXPECT_EQ(TVBRFix::FixVBRTag(file, false), vfeOK);
      break;
    case BrokenXing:
      EXPECT_EQ(TVBRFix::FixBrokenXingHeader(file, false), vfeOK);
      break;
    case LeadingBytes:
      TMPEGCheckerObject().RemoveLeadingCrapData(file);
      break;
    }
    EXPECT_EQ(Mp3valFaults(file).join(QLatin1Char('\n')).toStdString(), "");
    if (c.SameAudio != Case::Neither) {
      EXPECT_EQ(RepairDecodedMd5(file).toStdString(), before.toStdString());
    }
    // Both come to about 0.0261 s, as MPEG 2 has half the samples per frame at half the rate. The
    // misplaced tag, whose frame counted as audio before, is allowed two frames and 0.05 s, about
    // 0.102 s.
    const double frame = QLatin1String(c.Source) == QLatin1String("vbrmpeg2") ? 576.0 / 22050 : 1152.0 / 44100;
    const double slack = c.SameAudio != Case::Neither ? frame : 2 * frame + 0.05;
    EXPECT_NEAR(RepairProbeDuration(file), RepairProbeDuration(RepairSource(c.Source)), slack);
    TMPEGCheckerObject checker;
    TBitrateItem item;
    checker.CheckMPEG(file, &item, false);
    EXPECT_EQ(checker.ErrorScore(), 0) << checker.ExtractReport().toStdString();
    EXPECT_TRUE(checker.MPEGInfo().VBR());
    const QByteArray after = ReadAll(file);
    EXPECT_EQ(after.left(caseTag), c.Bytes.left(caseTag)) << "the ID3v2 tag stays as it was";
    // The garbage was put between the tag and the first frame of an intact file, so taking it out
    // must give back that file byte for byte.
    if (c.Kind == LeadingBytes) {
      EXPECT_EQ(after, vbr);
    }
    EXPECT_FALSE(QFileInfo::exists(TVBRFix::BackupName(file)));
    // The case has a folder of its own, so a count of one, hidden files included, shows that no
    // working file stayed behind.
    EXPECT_EQ(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).size(),
              1);
  }
}

TEST_F(MPEGRepair, NewXingFrameFollowsTheStream)
{
  // The new frame carries the stream's own version, rate and mode, with side information of its size.
  const struct
  {
    const char *Source;
    int SideInfo;
    quint8 VersionBits;
  } cases[] = {{"vbr", 32, 3}, {"vbrmono", 17, 3}, {"vbrmpeg2", 17, 2}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Source);
    const QByteArray stripped = Stripped(c.Source);
    const qint64 tag = RepairID3v2Size(stripped);
    const QString file = Place(QStringLiteral("layout"), stripped);
    // With the Xing frame gone, the first audio frame stands right behind the tag. Its header is
    // the model that the new frame is compared with.
    const QByteArray audioHeader = stripped.mid(tag, 4);
    ASSERT_EQ(TVBRFix::FixVBRTag(file, false), vfeOK);
    const QByteArray after = ReadAll(file);
    const qint64 length = RepairFirstFrameLength(after, tag);
    EXPECT_EQ(after.mid(tag + 4 + c.SideInfo, 4), QByteArray("Xing"));
    // The version is in bits 3 and 4 of the second header byte: 0xFB gives 3 for MPEG 1, and 0xF3
    // gives 2 for MPEG 2.
    EXPECT_EQ((quint8(after[tag + 1]) >> 3) & 3, c.VersionBits);
    EXPECT_EQ(quint8(after[tag + 2]) & 0x0C, quint8(audioHeader[2]) & 0x0C) << "sample rate";
    EXPECT_EQ(quint8(after[tag + 3]) >> 6, quint8(audioHeader[3]) >> 6) << "channel mode";
    // The frame must have room for its header, the side information and the 120 bytes of a full
    // Xing header: 4 + 32 + 120 = 156 for stereo, 141 with 17 bytes of side information.
    EXPECT_GE(length, 4 + c.SideInfo + 120);
    EXPECT_EQ(after.mid(tag + length), stripped.mid(tag)) << "the audio follows unchanged";
    TMPEGCheckerObject checker;
    checker.CheckMPEG(file, nullptr, false);
    // The checker counts the Xing frame among its syncs, while the stored count covers the audio
    // frames alone. The byte count below does include the Xing frame, and leaves out the ID3v2
    // tag.
    EXPECT_EQ(qint64(checker.FirstFrame().FXingFrames), qint64(checker.SyncsRead() - 1));
    EXPECT_EQ(qint64(checker.FirstFrame().FXingBytes), qint64(after.size() - tag));
  }
}

// Bytes between the ID3v2 tag and the first frame: the new Xing frame goes in front of them, where decoders look
// for it, so ffmpeg decodes no frame more than before and ffprobe gives the length.
TEST_F(MPEGRepair, ANewXingFrameGoesInFrontOfBytesBeforeTheFirstFrame)
{
  const QByteArray stripped = Stripped("vbr");
  const qint64 tag = RepairID3v2Size(stripped);
  ASSERT_GT(tag, 0);
  const QByteArray junk = QByteArray("\x11\x22\x33").repeated(100);
  const QString file = Place(QStringLiteral("junk"), stripped.left(tag) + junk + stripped.mid(tag));
  const QString before = RepairDecodedMd5(file);
  ASSERT_EQ(TVBRFix::FixVBRTag(file, false), vfeOK);
  const QByteArray after = ReadAll(file);
  EXPECT_EQ(after.left(tag), stripped.left(tag));
  EXPECT_EQ(after.mid(tag + 4 + 32, 4), QByteArray("Xing"));
  const qint64 length = RepairFirstFrameLength(after, tag);
  // Comparing inside EXPECT_TRUE keeps a failure from printing two whole files.
  EXPECT_TRUE(after.mid(tag + length) == junk + stripped.mid(tag)) << "the rest follows unchanged";
  EXPECT_EQ(RepairDecodedMd5(file).toStdString(), before.toStdString());
  EXPECT_NEAR(RepairProbeDuration(file), RepairProbeDuration(RepairSource("vbr")), 1152.0 / 44100);
  TMPEGCheckerObject checker;
  checker.CheckMPEG(file, nullptr, false);
  // The stored size runs from the new frame to the end of the file, so the 300 junk bytes are part
  // of it.
  EXPECT_EQ(qint64(checker.FirstFrame().FXingBytes), qint64(after.size() - tag));
}

TEST_F(MPEGRepair, BackupsAreNeverReplacedAndHeldFilesAreRefused)
{
  const QByteArray stripped = Stripped("vbr");
  const QString file = Place(QStringLiteral("backup"), stripped);
  ASSERT_EQ(TVBRFix::FixVBRTag(file, true), vfeOK);
  const QString backup = TVBRFix::BackupName(file);
  EXPECT_EQ(QFileInfo(backup).fileName(), QStringLiteral("(backup)backup.mp3"));
  EXPECT_EQ(ReadAll(backup), stripped);
  // The extra byte makes the second input differ from the first. Had the second repair written its
  // own backup over the old one, the backup would now end in "x".
  WriteAll(file, stripped + QByteArray("x"));
  ASSERT_EQ(TVBRFix::FixVBRTag(file, true), vfeOK);
  EXPECT_EQ(ReadAll(backup), stripped) << "the first backup was replaced";

  // A file a tag job holds is refused, and stays as it was.
  const QString held = Place(QStringLiteral("held"), stripped);
  SetSelectionJobChecks(std::make_unique<RepairJobChecks>(held));
  // The three repairs must refuse before they touch anything: the file keeps its bytes, and no
  // backup appears although one was asked for.
  EXPECT_EQ(TVBRFix::FixVBRTag(held, true), vfeError);
  EXPECT_EQ(TVBRFix::FixBrokenXingHeader(held, true), vfeError);
  EXPECT_FALSE(TMPEGCheckerObject().RemoveLeadingCrapData(held));
  EXPECT_EQ(ReadAll(held), stripped);
  EXPECT_FALSE(QFileInfo::exists(TVBRFix::BackupName(held)));
}

TEST_F(MPEGRepair, BadInputIsRefusedWithTheFileKept)
{
  const struct
  {
    const char *Name;
    QByteArray Bytes;
  } cases[] = {
      {"zeros", QByteArray(30000, '\0')}, {"text", QByteArray("not audio\n").repeated(2000)}, {"empty", QByteArray()}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString file = Place(QLatin1String(c.Name), c.Bytes);
    // Input without any frame is reported by an exception, unlike a held file, which gives
    // vfeError or false.
    EXPECT_THROW(TVBRFix::FixVBRTag(file, false), Exception);
    EXPECT_THROW(TMPEGCheckerObject().RemoveLeadingCrapData(file), Exception);
    EXPECT_EQ(ReadAll(file), c.Bytes);
  }
}

TEST_F(MPEGRepair, AKilledRepairLeavesTheOldFileOrTheNew)
{
  const QByteArray damaged = Stripped("vbr");
  const QString file = Place(QStringLiteral("kill"), damaged);
  const QString reference = Place(QStringLiteral("killref"), damaged);
  // An undisturbed repair of an identical copy supplies the exact bytes of the new state. This
  // relies on the repair giving the same output for the same input.
  ASSERT_EQ(TVBRFix::FixVBRTag(reference, false), vfeOK);
  const QByteArray repaired = ReadAll(reference);
  const QString md5 = RepairDecodedMd5(file);
  TKillLoop loop;
  loop.Files = {file};
  loop.Kills = 80;
  // State B is reached by the repair itself, and state A by writing the damaged bytes back.
  loop.Write = [&](const QString &APath, bool ASetB) {
    if (ASetB)
      TVBRFix::FixVBRTag(APath, false);
    else
      RewriteFile(APath, [&](TFileReplacer &AOut) { AOut.Write(damaged); });
  };
  loop.Read = [&](const QString &APath) {
    TKillLoopState state;
    const QByteArray bytes = ReadAll(APath);
    // Anything that is neither the damaged nor the repaired file, byte for byte, counts as cut,
    // including an empty or missing part at the end.
    state.TagSet =
        bytes == damaged ? QStringLiteral("A") : (bytes == repaired ? QStringLiteral("B") : QStringLiteral("cut"));
    return state;
  };
  // One hash serves both states, since the repair does not change what ffmpeg decodes. An empty
  // result means that mp3val has nothing to report either.
  loop.Finally = [&](const QString &APath) {
    if (RepairDecodedMd5(APath) != md5)
      return QStringLiteral("decodes differently");
    return Mp3valFaults(APath).join(QLatin1Char('\n'));
  };
  const TKillLoopResult result = RunKillLoop(loop);
  EXPECT_EQ(result.Failures.join(QLatin1Char('\n')).toStdString(), "");
  // An empty list of failures proves something only if the loop got through all its 80 kills.
  EXPECT_EQ(result.Kills, loop.Kills);
}
