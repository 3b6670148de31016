// The splitter judged by outside tools: the pieces' audio frames put together are the source's frames, byte for
// byte; each piece is as long as mp3splt's piece cut at the same seconds; VBR pieces open with a Xing frame that
// mp3val accepts; the pieces' tags as mutagen reads them.
#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "MPEGTestTools.h"
#include "core/global/Z9Global.h"
#include "core/helpers/SubtrackManager.h"
#include "foundation/UserFolders.h"
#include "tags/QWJAudioFile.h"
#include "tags/ThrededTagUpdateManager.h"
#include "tags/mpeg/QWJAudioFileMPEGFile.h"
#include "tagtools/splitter/MPEGSplitter.h"
#include "tagtools/splitter/SubtrackSplitterForm.h"
#include "viewkit/selection/SelectionManager.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// An empty Dir marks sources that were not made. The set-up fills a local copy and assigns it to
// the shared one at the end, so the paths are never seen before the files exist.
struct SplitterSources
{
  QString Dir;
  QString CBR;
  QString VBR;
};

SplitterSources &SplitterFixtures()
{
  static SplitterSources sources;
  return sources;
}

qint64 SplitterID3v2Size(const QByteArray &ABytes)
{
  if (!ABytes.startsWith("ID3"))
    return 0;
  qint64 size = 0;
  // Seven bits count in each of the four size bytes: 00 00 10 00 gives 16 * 128 = 2048, and with
  // the ten header bytes the audio starts at 2058.
  for (int i = 6; i < 10; ++i)
    size = (size << 7) | (quint8(ABytes[i]) & 0x7F);
  return size + 10;
}

// The name stands at most 36 bytes into the frame (4 header bytes and up to 32 of side
// information), so it ends by byte 40 and 64 bytes are enough to find it.
bool SplitterIsTagFrame(const QByteArray &AFrame)
{
  const QByteArray head = AFrame.left(64);
  return head.contains("Xing") || head.contains("Info") || head.contains("VBRI");
}

// The audio frames of a file, its VBR header frame left out, and whether the first frame was one.
QList<QByteArray> SplitterAudioFrames(const QString &AFile, bool *AOpensWithXing = nullptr)
{
  const QByteArray bytes = ReadAll(AFile);
  QList<QByteArray> frames;
  qint64 at = SplitterID3v2Size(bytes);
  bool first = true;
  // The walk goes from header to header by the computed frame length, without searching for a
  // sync. It ends at the first bytes that are no frame header, such as a trailing tag, padding or
  // damage.
  while (at + 4 <= bytes.size()) {
    const auto *h = reinterpret_cast<const quint8 *>(bytes.constData() + at);
    if (!TQWJAudioFileMPEGFile::IsFrameHeader(h))
      break;
    const qint64 length = TQWJAudioFileMPEGFile::FrameLength(TQWJAudioFileMPEGFile::DecodeHeader(h));
    // A length of zero would keep the loop on the same spot, and a frame cut off by the end of the
    // file is not counted as a frame.
    if (length <= 0 || at + length > bytes.size())
      break;
    const QByteArray frame = bytes.mid(at, length);
    // The names are looked for in the first frame alone, so audio data that happens to contain one
    // of them later is not dropped.
    const bool tagFrame = first && SplitterIsTagFrame(frame);
    // "Info" and "VBRI" frames are left out of the list too, but they do not count as a Xing
    // frame. A file without a first frame leaves the caller's flag as it was, so callers set it to
    // false beforehand.
    if (first && AOpensWithXing)
      *AOpensWithXing = tagFrame && frame.left(64).contains("Xing");
    if (!tagFrame)
      frames << frame;
    first = false;
    at += length;
  }
  return frames;
}

double SplitterProbeDuration(const QString &AFile)
{
  QByteArray out;
  RunProgram(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                         QStringLiteral("format=duration"), QStringLiteral("-of"),
                                         QStringLiteral("default=nw=1:nk=1"), AFile},
             &out);
  return QString::fromLatin1(out).trimmed().toDouble();
}

// "track|title|album" of a file as mutagen reads its ID3v2 tag.
QString SplitterMutagenTags(const QString &AFile)
{
  QByteArray out;
  // A frame missing from the tag gives an empty field, so the two separators are there in any
  // case. A first piece reads "1/3|Part 1|Long Mix".
  RunProgram(SystemPython(),
             {QStringLiteral("-c"),
              QStringLiteral("import sys, mutagen.id3 as m\nt = m.ID3(sys.argv[1])\n"
                             "g = lambda k: str(t[k].text[0]) if k in t else ''\n"
                             "sys.stdout.write('|'.join([g('TRCK'), g('TIT2'), g('TALB')]))"),
              AFile},
             &out);
  return QString::fromUtf8(out);
}

// A copy of a source with subtracks of the given lengths (titles "Part 1", "Part 2", ...) in its tag.
QString SplitterTagged(const QString &ASource, const QList<int> &ALengths, const QByteArray &ATrailer = QByteArray())
{
  const QString file = MakeTempDir(QStringLiteral("splitsrc")) + QStringLiteral("/mix.mp3");
  QFile::copy(ASource, file);
  TSubtrackManager manager;
  for (int i = 0; i < ALengths.size(); ++i) {
    TSubtrack s;
    s.Title = QStringLiteral("Part %1").arg(i + 1);
    s.Artist = QStringLiteral("DJ Test");
    // The lengths are whole seconds. A length of 0 is passed on as it is, which some tests use on
    // purpose.
    s.SongLength = ALengths[i];
    manager.AddSubtrack(s);
  }
  TQWJAudioFile af;
  EXPECT_TRUE(af.LoadFromFile(file));
  // The subtracks travel as XML inside the tag. The tag is first saved to a cache file and then
  // applied to the copy, so the splitter later reads what the application's own tag code wrote.
  af.SetSubtracks(manager.ToXML());
  af.SetAlbum(QStringLiteral("Long Mix"));
  const QString cache = Glo()->GetUniqueID32Filename();
  af.SaveID3v2CacheAsFile(cache);
  EXPECT_TRUE(TThrededTagUpdateManager::ApplyCachedTags(file, cache, QString(), QString(), -1, false, false, nullptr,
                                                        true, false, nullptr));
  // The trailer is appended after the tag has been written, so that it forms the very end of the
  // finished file.
  if (!ATrailer.isEmpty()) {
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::Append));
    f.write(ATrailer);
  }
  return file;
}

// A copy of the CBR source with subtracks of 60, 90 and 30 s that ends some 0.4 s before its rounded length:
// the last subtrack's end lies beyond the last frame, and the walk leaves a rest for a second pass.
QString SplitterShortOfItsLength(const QString &ASource)
{
  const QString source = SplitterTagged(ASource, {60, 90, 30});
  QByteArray bytes = ReadAll(source);
  const qint64 audio = SplitterID3v2Size(bytes);
  // At 32 kbit/s a second takes 4000 bytes, so 179.6 s are 718400 bytes of audio counted from the
  // end of the tag. The subtracks add up to 180 s, which puts the last end 0.4 s behind the data.
  bytes.truncate(audio + 179.6 * 4000);
  WriteAll(source, bytes);
  return source;
}

// Reports one file as held, by a running job or by a pending one but not by both, so that a test
// can tell the splitter's two reactions apart.
class SplitterHeld : public TSelectionJobChecks
{
public:
  SplitterHeld(QString AHeld, bool APending) : FHeld(std::move(AHeld)), FPending(APending) {}
  bool FileIsInJobList(const QString &AFilename) override { return !FPending && AFilename == FHeld; }
  bool FileIsInPendingJobList(const QString &AFilename) override { return FPending && AFilename == FHeld; }

private:
  QString FHeld;
  bool FPending = false;
};

class MPEGSplitter : public ::testing::Test
{
protected:
  // Makes one CBR and one VBR source of 180 s, the sum of the 60, 90 and 30 s that most tests cut.
  // As the shared paths are set last, a missing tool or a failed encoder run leads to a skip in
  // SetUp.
  static void SetUpTestSuite()
  {
    if (!SplitterFixtures().Dir.isEmpty())
      return;
    for (const char *tool : {"lame", "sox", "ffprobe", "mp3val", "mp3splt"})
      if (!HaveProgram(QString::fromLatin1(tool)))
        return;
    TestTranslation();
    const QString dir = MakeTempDir(QStringLiteral("splitfix"));
    const QString wav = dir + QStringLiteral("/source.wav");
    ASSERT_EQ(RunProgram(QStringLiteral("sox"), {QStringLiteral("-R"), QStringLiteral("-n"), QStringLiteral("-r"),
                                                 QStringLiteral("22050"), QStringLiteral("-c"), QStringLiteral("1"), wav,
                                                 QStringLiteral("synth"), QStringLiteral("180"), QStringLiteral("sine"),
                                                 QStringLiteral("200-6000"), QStringLiteral("vol"), QStringLiteral("0.5")}),
              0);
    SplitterSources s{dir, dir + QStringLiteral("/cbr.mp3"), dir + QStringLiteral("/vbr.mp3")};
    // CBR without a LAME tag at 44.1 kHz (MPEG 1); VBR at 22.05 kHz (MPEG 2) with its Xing frame.
    ASSERT_EQ(RunProgram(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("-t"), QStringLiteral("-b"),
                                                  QStringLiteral("32"), QStringLiteral("-m"), QStringLiteral("m"),
                                                  QStringLiteral("--resample"), QStringLiteral("44.1"), wav, s.CBR}),
              0);
    ASSERT_EQ(RunProgram(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("-V"), QStringLiteral("9"),
                                                  QStringLiteral("-m"), QStringLiteral("m"), wav, s.VBR}),
              0);
    SplitterFixtures() = s;
  }

  void SetUp() override
  {
    if (SplitterFixtures().Dir.isEmpty())
      GTEST_SKIP() << "lame, sox, ffprobe, mp3val or mp3splt missing";
    // Message boxes are caught here: the text is recorded and FAnswer is returned at once, so no
    // dialog waits for a user. Tests change FAnswer before the step that asks.
    SetMessageInterceptor([this](const TMessageRequest &ARequest) {
      FMessages << ARequest.Text;
      return TMessageAnswer{FAnswer, false};
    });
  }

  void TearDown() override
  {
    // The interceptor holds a pointer to this fixture and must be gone before the fixture is
    // destroyed.
    SetMessageInterceptor({});
    SetSelectionJobChecks(nullptr);
  }

  QStringList FMessages;
  int FAnswer = mrYes;
};

} // namespace

TEST_F(MPEGSplitter, PiecesHoldEveryFrameCutBesideMp3splt)
{
  const struct
  {
    const char *Name;
    bool VBR;
  } cases[] = {{"cbr", false}, {"vbr", true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString plain = c.VBR ? SplitterFixtures().VBR : SplitterFixtures().CBR;
    const QString source = SplitterTagged(plain, {60, 90, 30});
    const QString dest = MakeTempDir(QStringLiteral("splitdest"));
    TMPEGSplitter splitter(dest);
    splitter.DoSplitFile(source);
    ASSERT_FALSE(splitter.Error()) << splitter.ErrorMessage().toStdString() << "\n"
                                   << splitter.Log().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(splitter.IsVBR(), c.VBR);
    ASSERT_EQ(splitter.ExtractedList(),
              (QStringList{dest + QStringLiteral("/track01.mp3"), dest + QStringLiteral("/track02.mp3"),
                           dest + QStringLiteral("/track03.mp3")}));
    // Nothing was left for a second pass, and no working file of this name may show up among the
    // pieces.
    EXPECT_FALSE(QFileInfo::exists(dest + QStringLiteral("/postprocess.mp3")));

    // Every audio frame of the source, in order, and nothing else.
    QList<QByteArray> joined;
    for (const QString &piece : splitter.ExtractedList()) {
      bool xing = false;
      joined += SplitterAudioFrames(piece, &xing);
      // A piece of the VBR source must open with a Xing frame, and a piece of the CBR source must
      // not.
      EXPECT_EQ(xing, c.VBR) << piece.toStdString();
      if (c.VBR) {
        EXPECT_EQ(Mp3valFaults(piece), QStringList()) << piece.toStdString();
      }
    }
    // The header frames are left out on both sides, since the source has one and each VBR piece
    // gets its own. Comparing the counts first gives a readable message when a frame is lost or
    // doubled at a cut.
    const QList<QByteArray> original = SplitterAudioFrames(source);
    ASSERT_EQ(joined.size(), original.size());
    EXPECT_TRUE(joined == original);

    // mp3splt cut at the same seconds gives pieces of the same lengths, within two frames.
    const QString theirs = MakeTempDir(QStringLiteral("mp3splt"));
    // The times are written as minutes.seconds: 1.00 is 60 s, and 2.30 is 150 s, the end of the
    // second subtrack (60 + 90). The name pattern @n numbers the files, so sorting by name puts
    // them in the order of the pieces.
    ASSERT_EQ(RunProgram(QStringLiteral("mp3splt"), {QStringLiteral("-q"), QStringLiteral("-f"), QStringLiteral("-n"),
                                                     QStringLiteral("-d"), theirs, QStringLiteral("-o"),
                                                     QStringLiteral("@n"), plain, QStringLiteral("0.00"),
                                                     QStringLiteral("1.00"), QStringLiteral("2.30"), QStringLiteral("EOF")}),
              0);
    const QStringList mp3splt = QDir(theirs).entryList({QStringLiteral("*.mp3")}, QDir::Files, QDir::Name);
    ASSERT_EQ(mp3splt.size(), 3);
    // The value fits both sources, because 576 samples at 22050 Hz last just as long as 1152 at
    // 44100 Hz. Two frames and a millisecond allow about 0.053 s of difference.
    const double frame = 1152.0 / 44100;
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(SplitterProbeDuration(splitter.ExtractedList()[k]),
                  SplitterProbeDuration(theirs + QLatin1Char('/') + mp3splt[k]), 2 * frame + 0.001)
          << "piece " << k;

    // One call of arg fills both places marked %1, so k = 1 gives "2/3|Part 2|Long Mix".
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(SplitterMutagenTags(splitter.ExtractedList()[k]),
                QStringLiteral("%1/3|Part %1|Long Mix").arg(k + 1));
  }
}

// Four subtracks with an empty second one must give three files. File names and track numbers
// count the files written, while titles stay with the subtracks they belong to.
TEST_F(MPEGSplitter, ZeroLengthSubtracksAreSkippedAndNamesStayConsecutive)
{
  const QString source = SplitterTagged(SplitterFixtures().CBR, {60, 0, 90, 30});
  const QString dest = MakeTempDir(QStringLiteral("splitzero"));
  // This takes the name of the first piece before the split begins.
  WriteAll(dest + QStringLiteral("/track01.mp3"), "not mine");
  TMPEGSplitter splitter(dest);
  splitter.DoSplitFile(source);
  ASSERT_FALSE(splitter.Error()) << splitter.ErrorMessage().toStdString();
  // The log counts subtracks from 0, so track 1 is the second one, whose length is 0.
  EXPECT_TRUE(splitter.Log().contains(QStringLiteral("Skipping zero-length track 1")));
  // The file that was there keeps its bytes; the new one gets a name of its own.
  EXPECT_EQ(ReadAll(dest + QStringLiteral("/track01.mp3")), QByteArray("not mine"));
  ASSERT_EQ(splitter.ExtractedList(),
            (QStringList{dest + QStringLiteral("/Copy of track01.mp3"), dest + QStringLiteral("/track02.mp3"),
                         dest + QStringLiteral("/track03.mp3")}));
  // Each file carries the subtrack it was cut for: the second file is the third subtrack.
  const QStringList titles{QStringLiteral("Part 1"), QStringLiteral("Part 3"), QStringLiteral("Part 4")};
  // The total is 3 and not 4, as the skipped subtrack is not counted. The second file therefore
  // reads "2/3|Part 3|Long Mix".
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(SplitterMutagenTags(splitter.ExtractedList()[k]), QStringLiteral("%1/3|%2|Long Mix").arg(k + 1).arg(titles[k]));
}

TEST_F(MPEGSplitter, TrailingTagOrPaddingEndsTheWalk)
{
  QByteArray id3v1(128, '\0');
  id3v1.replace(0, 3, "TAG");
  // An ID3v1 tag is 128 bytes long and starts with "TAG"; the other trailer is plain padding of
  // spaces. Neither holds a frame header, yet both must pass as the end of the audio and not as a
  // sync error.
  const QByteArray trailers[] = {id3v1, QByteArray(256, ' ')};
  for (const QByteArray &trailer : trailers) {
    SCOPED_TRACE(trailer.left(3).toStdString());
    const QString source = SplitterTagged(SplitterFixtures().CBR, {60, 90, 30}, trailer);
    TMPEGSplitter splitter(MakeTempDir(QStringLiteral("splittrail")));
    splitter.DoSplitFile(source);
    EXPECT_FALSE(splitter.Error()) << splitter.ErrorMessage().toStdString();
    EXPECT_EQ(splitter.ExtractedCount(), 3);
  }
}

TEST_F(MPEGSplitter, BadSourcesFailWithTheirMessageAndWriteNothing)
{
  // A damaged frame in the middle of the audio.
  QString damaged = SplitterTagged(SplitterFixtures().CBR, {60, 90, 30});
  {
    QByteArray bytes = ReadAll(damaged);
    // A frame of this source is about 104 bytes long (144 * 32000 / 44100), so 400 bytes overwrite
    // several headers in a row. Unlike a trailer, this damage has audio frames behind it and must
    // be reported.
    bytes.replace(bytes.size() / 2, 400, QByteArray(400, 'x'));
    WriteAll(damaged, bytes);
  }
  // This copy gets no subtracks, since it does not go through SplitterTagged. The next source does
  // have two, but with no length between them there is nowhere to cut.
  const QString plainCopy = MakeTempDir(QStringLiteral("splitplain")) + QStringLiteral("/plain.mp3");
  QFile::copy(SplitterFixtures().CBR, plainCopy);
  const QString zeroes = SplitterTagged(SplitterFixtures().CBR, {0, 0});
  const struct
  {
    QString File;
    const char *Message;
  } cases[] = {
      {damaged, "MPEG Sync errors detected"},
      {plainCopy, "No subtracks available"},
      {zeroes, "No CUE points exists for the subtracks"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Message);
    const QString dest = MakeTempDir(QStringLiteral("splitbad"));
    TMPEGSplitter splitter(dest);
    splitter.DoSplitFile(c.File);
    EXPECT_TRUE(splitter.Error());
    EXPECT_TRUE(splitter.ErrorMessage().contains(QLatin1String(c.Message))) << splitter.ErrorMessage().toStdString();
    // The destination must stay empty, also for the damaged source, whose first half could have
    // been split before the damage was met.
    EXPECT_EQ(QDir(dest).entryList(QDir::Files), QStringList());
  }
}

// A file that a job may still write to must not be split. Both kinds of job end in an error with
// an empty destination; they differ in whether the user is asked.
TEST_F(MPEGSplitter, FileHeldByATagJobIsRefused)
{
  const QString source = SplitterTagged(SplitterFixtures().CBR, {60, 90, 30});
  // A running job; a pending one the user would not apply first (the question is answered "No").
  for (const bool pending : {false, true}) {
    SCOPED_TRACE(pending ? "pending" : "running");
    SetSelectionJobChecks(std::make_unique<SplitterHeld>(source, pending));
    FMessages.clear();
    FAnswer = mrNo;
    const QString dest = MakeTempDir(QStringLiteral("splitheld"));
    TMPEGSplitter splitter(dest);
    splitter.DoSplitFile(source);
    EXPECT_TRUE(splitter.Error());
    // A running job leads to refusal without a question. A pending one asks once, and the answer
    // "No" leads to the same refusal.
    EXPECT_EQ(FMessages.size(), pending ? 1 : 0);
    EXPECT_EQ(QDir(dest).entryList(QDir::Files), QStringList());
  }
}

TEST_F(MPEGSplitter, WindowSplitsWritesTheLogAndAsksBeforeASecondSplit)
{
  const QString source = SplitterTagged(SplitterFixtures().VBR, {60, 90, 30});
  const QString dest = MakeTempDir(QStringLiteral("splitwin"));
  TSubtrackSplitterForm form(nullptr);
  // The form does not take a name that is not an MPEG file's and keeps its own name empty, so the
  // first Split below has no source.
  form.SetFilename(QStringLiteral("/tmp/not-mpeg.flac"));
  EXPECT_TRUE(form.Filename().isEmpty());
  // Neither source nor folder: refused before anything runs.
  form.SetDestFolder(dest + QStringLiteral("/missing"));
  // Both the source and the folder are unusable here, and the message is about the source, so that
  // is checked first. The second attempt has a source and gets as far as the folder. Each attempt
  // shows one message.
  EXPECT_FALSE(form.Split());
  form.SetFilename(source);
  EXPECT_FALSE(form.Split());
  ASSERT_EQ(FMessages.size(), 2);
  EXPECT_TRUE(FMessages[0].startsWith(QLatin1String("No valid sourcefile selected.")));
  EXPECT_TRUE(FMessages[1].startsWith(QLatin1String("No valid destination folder selected.")));

  form.SetDestFolder(dest);
  // The spy must exist before the split starts, or the signal could be missed. Split returns true
  // once the work has begun; the result comes with the signal, for which the test runs the event
  // loop for up to 60 s.
  QSignalSpy finished(&form, &TSubtrackSplitterForm::SplitFinished);
  FMessages.clear();
  ASSERT_TRUE(form.Split());
  ASSERT_TRUE(finished.wait(60000));
  // The signal's first argument is false after a split that worked, so it is not a success flag.
  EXPECT_FALSE(finished.first().first().toBool());
  ASSERT_EQ(FMessages.size(), 1);
  EXPECT_TRUE(FMessages[0].startsWith(QLatin1String("Successfully extracted 3 subtracks from file:")));
  EXPECT_TRUE(FMessages[0].contains(QLatin1String("Variable Bitrate")));
  EXPECT_EQ(form.StatusText(), QStringLiteral("Waiting..."));
  // The log is read from the application's log folder, not from the destination, where the three
  // tracks are counted below.
  const QByteArray log = ReadAll(QDir(Glo()->GetLogsFolder()).filePath(QStringLiteral("split.log")));
  EXPECT_TRUE(log.contains("Complete Extraction"));
  EXPECT_EQ(QDir(dest).entryList({QStringLiteral("track*.mp3")}, QDir::Files).size(), 3);

  // The same file again: the user is asked, and "No" ends it.
  FMessages.clear();
  FAnswer = mrNo;
  // The form still has the same source and folder, so this call differs from the one that worked
  // only in coming second. With the answer "No" it returns false and shows no further message.
  EXPECT_FALSE(form.Split());
  ASSERT_EQ(FMessages.size(), 1);
  EXPECT_TRUE(FMessages[0].startsWith(QLatin1String("You have already splittered subtracks from the file")));
}

// The source ends at about 179.6 s, but the third subtrack should end at 180 s. The first pass
// never reaches that point and leaves the third piece open; the result must still look like that
// of a single pass.
TEST_F(MPEGSplitter, SubtracksThatTheWalkDoesNotReachAreCutInASecondPass)
{
  const QString source = SplitterShortOfItsLength(SplitterFixtures().CBR);
  const QString dest = MakeTempDir(QStringLiteral("splitmissing"));
  TMPEGSplitter splitter(dest);
  splitter.DoSplitFile(source);
  ASSERT_FALSE(splitter.Error()) << splitter.ErrorMessage().toStdString() << "\n"
                                 << splitter.Log().join(QLatin1Char('\n')).toStdString();
  // This line proves that the second pass was needed. Without it, the checks below could succeed
  // with a source that was cut in one go.
  EXPECT_TRUE(splitter.Log().contains(QStringLiteral("Incomplete Extraction. Missing Tracks: 1")));
  ASSERT_EQ(splitter.ExtractedList(),
            (QStringList{dest + QStringLiteral("/track01.mp3"), dest + QStringLiteral("/track02.mp3"),
                         dest + QStringLiteral("/track03.mp3")}));
  EXPECT_FALSE(QFileInfo::exists(dest + QStringLiteral("/postprocess.mp3")));
  QList<QByteArray> joined;
  for (const QString &piece : splitter.ExtractedList())
    joined += SplitterAudioFrames(piece);
  // The joined pieces must match the source frame by frame, so handing the rest to the second pass
  // may neither lose nor repeat a frame.
  EXPECT_TRUE(joined == SplitterAudioFrames(source));
  // The middle piece keeps its own 90 s, which shows that the uncut rest did not end up in it.
  EXPECT_NEAR(SplitterProbeDuration(splitter.ExtractedList()[1]), 90, 0.1);
  // The third piece, though cut in the second pass, must carry its own number and title, and the
  // total of 3.
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(SplitterMutagenTags(splitter.ExtractedList()[k]), QStringLiteral("%1/3|Part %1|Long Mix").arg(k + 1));
}

// The rest the second pass cuts again is a working file of the splitter's own: a file of the user's named like
// it in the destination, and a source of that name split into its own folder, keep their bytes.
TEST_F(MPEGSplitter, TheSecondPassNeverTakesAUsersFile)
{
  const QString shortSource = SplitterShortOfItsLength(SplitterFixtures().CBR);
  for (const bool sourceInDest : {false, true}) {
    SCOPED_TRACE(sourceInDest ? "the source itself" : "a file in the destination");
    const QString dest = MakeTempDir(QStringLiteral("splitpost"));
    const QString mine = dest + QStringLiteral("/postprocess.mp3");
    // In the first round the file is a short text that is no audio at all; in the second it is the
    // very source being split. In both, the same bytes must be there afterwards.
    const QByteArray kept = sourceInDest ? ReadAll(shortSource) : QByteArray("the user's own");
    WriteAll(mine, kept);
    TMPEGSplitter splitter(dest);
    splitter.DoSplitFile(sourceInDest ? mine : shortSource);
    ASSERT_FALSE(splitter.Error()) << splitter.ErrorMessage().toStdString();
    // Confirms that the second pass ran, as only then is a working file for the rest needed.
    EXPECT_TRUE(splitter.Log().contains(QStringLiteral("Incomplete Extraction. Missing Tracks: 1")));
    EXPECT_EQ(splitter.ExtractedCount(), 3);
    // A failure prints the size of the file as it is now, and not its whole content.
    EXPECT_TRUE(ReadAll(mine) == kept) << QFileInfo(mine).size();
    // Three pieces and the user's file make four. A working file left in the destination, even a
    // hidden one, would make five.
    EXPECT_EQ(QDir(dest).entryList(QDir::Files | QDir::Hidden).size(), 4);
    // The temporary folder must hold no file of the split either, once it has finished.
    EXPECT_EQ(QDir(TempFolder()).entryList({QStringLiteral("split-*")}, QDir::Files | QDir::Hidden), QStringList());
  }
}

// A piece that cannot be written whole (here the file size limit, as a full disc would) is not left cut: the
// split fails with the system's reason, and only the pieces written whole are there.
TEST_F(MPEGSplitter, APieceThatCannotBeWrittenWholeIsNotLeft)
{
  const QString source = SplitterTagged(SplitterFixtures().CBR, {60, 90, 30});
  const QString dest = MakeTempDir(QStringLiteral("splitfull"));
  TMPEGSplitter splitter(dest);
  {
    // The first piece (some 240 KB) fits, the second (some 360 KB) does not.
    struct rlimit was {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with EFBIG, an error that the splitter can report.
    const auto handler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = was;
    // At 4000 bytes per second the pieces take 240000 and 360000 bytes, so 300000 lies between
    // them. Only the soft limit is lowered, because a process without privileges could not raise
    // the hard one again.
    limit.rlim_cur = 300000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    // The limit applies to the whole process, including files that the test program writes itself.
    // The guard therefore lifts it at the end of this block, before the results are checked.
    const auto restore = qScopeGuard([&] {
      ::setrlimit(RLIMIT_FSIZE, &was);
      ::signal(SIGXFSZ, handler);
    });
    splitter.DoSplitFile(source);
  }
  EXPECT_TRUE(splitter.Error());
  // The message is compared with the system's own text for the error, so the check does not depend
  // on the language of the machine.
  EXPECT_TRUE(splitter.ErrorMessage().contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
      << splitter.ErrorMessage().toStdString();
  // Hidden files are listed too, so a half-written second piece would be noticed under a temporary
  // name as well.
  EXPECT_EQ(QDir(dest).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("track01.mp3")});
  const QList<QByteArray> whole = SplitterAudioFrames(dest + QStringLiteral("/track01.mp3"));
  // Sixty seconds are some 2297 frames of 1152 samples. The lower bound shows that the first piece
  // is not a short one, and keeps the next comparison from passing on an empty list.
  EXPECT_GT(whole.size(), 2000);
  // The piece must equal the same number of frames from the start of the source, with nothing
  // changed or left out.
  EXPECT_TRUE(whole == SplitterAudioFrames(source).mid(0, whole.size()));
}
