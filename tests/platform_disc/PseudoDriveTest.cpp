// Data images written through libburn's "stdio:" pseudo-drive over a file and read back by the ISO tools
// (isoinfo, xorriso): the Joliet names and sizes, the volume descriptor's texts, the files extracted equal to their
// sources; a test write leaves the file alone; an empty tree still gives a root; the drive's record of a
// pseudo-drive; its table of contents as xorriso reads it (one, two and no sessions); the disc types of the MMC
// profiles; a WAV's PCM found where ffmpeg put it.
#include "platform/disc/BurnerDrive.h"
#include "platform/disc/IsoTree.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::disc;
using namespace tavrin::test;

namespace {

// Joliet proper stops at 64 characters, so this name comes back whole only from an image written
// with the longer names allowed.
const QString LongName = QString(76, QLatin1Char('n')) + QStringLiteral(".txt"); // 80 characters

// Makes the parent folders first, so a caller can name a nested path at once. One repeated byte
// per file keeps the sources apart by content as well as by size.
void Write(const QString &APath, int ASize, char AFill)
{
  QDir().mkpath(QFileInfo(APath).absolutePath());
  WriteAll(APath, QByteArray(ASize, AFill));
}

// The source folder: nested folders, accents and spaces, an 80-character name, one name in two folders, an empty
// folder.
QString MakeSources()
{
  const QString root = MakeTempDir(QStringLiteral("src"));
  Write(root + QStringLiteral("/Música antigua/Été à Paris.mp3"), 5000, 'a');
  Write(root + QStringLiteral("/Música antigua/CD 1/cover.jpg"), 3000, 'b');
  Write(root + QStringLiteral("/Second/CD 1/cover.jpg"), 7000, 'c');
  // 2049 bytes is one byte more than a 2048-byte block. The file needs a second block for its last
  // byte, so a size rounded to whole blocks or a lost tail would show.
  Write(root + QStringLiteral("/Second/") + LongName, 2049, 'd');
  // Write makes folders only as parents of a file, so an empty one has to be made by itself.
  QDir().mkpath(root + QStringLiteral("/Empty folder"));
  return root;
}

// Adds the folder's entries under AItem as the data burner hands them over: folders first, then files.
void AddFolder(TIsoTree &ATree, TIsoTree::TItem AItem, const QString &AFolder)
{
  const QDir dir(AFolder);
  // Without NoDotAndDotDot the recursion would enter "." and never end.
  for (const QFileInfo &info : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
    TIsoTree::TItem child = nullptr;
    // A failed ASSERT returns from this call only. The callers further up go on with their next
    // entries, and the test is already marked as failed. The child set here is the parent for the
    // recursion below.
    ASSERT_TRUE(ATree.AddFolder(AItem, info.fileName(), child).Ok());
    AddFolder(ATree, child, info.filePath());
  }
  for (const QFileInfo &info : dir.entryInfoList(QDir::Files, QDir::Name))
    ASSERT_TRUE(ATree.AddFile(AItem, info.filePath(), info.fileName()).Ok()) << info.filePath().toStdString();
}

// Runs a whole burn: opens the drive on the file, asks where the next track begins, builds the
// tree's image for that address and writes it. The result is that of the first step to fail among
// opening, building and writing, so a caller needs one check. With an empty ASources the tree
// keeps nothing but its root.
TBurnResult Burn(const QString &AImage, const QString &ASources, bool ATestWrite, QList<int> *ANumbers = nullptr)
{
  TBurnResult opened;
  auto drive = OpenBurnerDrive(QStringLiteral("stdio:") + AImage, opened);
  if (!drive)
    return opened;
  // Notes the course of the burn as a list of numbers in which repeats in a row are joined: 40,
  // 40, 41 is kept as 40, 41. ANumbers has to outlive the drive's work, as the callback holds the
  // bare pointer.
  if (ANumbers)
    drive->SetCallback([ANumbers](int ANumber, std::int64_t, std::int64_t) {
      if (ANumbers->isEmpty() || ANumbers->last() != ANumber)
        *ANumbers << ANumber;
    });
  TTrackInformation track;
  drive->GetTrackInformation(track);
  TIsoTree tree;
  if (!ASources.isEmpty())
    AddFolder(tree, tree.GetRoot(), ASources);
  // ISO 9660 stores absolute block addresses, so the image has to be built for the very address it
  // will be written to; the track is therefore queried first.
  const TBurnResult built = tree.BuildImage(track.NextWritableAddress, QStringLiteral("CD 2026-12-29 08.15"),
                                            QStringLiteral("Publisher"), QStringLiteral("Application"));
  if (!built.Ok())
    return built;
  return drive->TrackAtOnceFromTree(tree, ATestWrite, false);
}

// isoinfo knows no UTF-8: it prints the Joliet names in Latin-1 (ALatin1).
QString Tool(const QString &AProgram, const QStringList &AArgs, bool ALatin1 = false)
{
  QByteArray out;
  QByteArray err;
  // An EXPECT, since ASSERT cannot be used in a function that returns a value. After a failed run
  // the output is still returned, and the caller's own checks go on with it.
  EXPECT_EQ(RunProgram(AProgram, AArgs, &out, &err), 0) << err.toStdString();
  return ALatin1 ? QString::fromLatin1(out) : QString::fromUtf8(out);
}

class PseudoDriveTest : public ::testing::Test
{
protected:
  // A skip in SetUp also keeps the test's body from running, so a machine without these tools
  // reports skipped tests and not failed ones.
  void SetUp() override
  {
    for (const char *tool : {"isoinfo", "xorriso"})
      if (!HaveProgram(QString::fromLatin1(tool)))
        GTEST_SKIP() << tool << " is not installed";
  }
};

} // namespace

TEST_F(PseudoDriveTest, WritesTheJolietTreeThatTheISOToolsReadBack)
{
  const QString sources = MakeSources();
  const QString image = MakeTempDir(QStringLiteral("img")) + QStringLiteral("/disc.iso");
  QList<int> numbers;
  const TBurnResult burned = Burn(image, sources, false, &numbers);
  ASSERT_TRUE(burned.Ok()) << burned.Text.toStdString();
  EXPECT_TRUE(numbers.contains(40) && numbers.contains(41)) << numbers.size();

  // -J reads the Joliet tree in place of the plain ISO 9660 names, and -j sets the character set
  // of the printout, which must match the Latin-1 decoding asked of Tool.
  const QString listing = Tool(QStringLiteral("isoinfo"), {QStringLiteral("-J"), QStringLiteral("-j"), QStringLiteral("iso8859-1"),
                                                          QStringLiteral("-l"), QStringLiteral("-i"), image},
                               true);
  for (const QString &expected : {QStringLiteral("/Música antigua/CD 1"), QStringLiteral("/Second/CD 1"),
                                  QStringLiteral("/Empty folder"), QStringLiteral("Été à Paris.mp3"), LongName})
    EXPECT_TRUE(listing.contains(expected)) << expected.toStdString() << "\n" << listing.toStdString();
  // The dot does not match a line break, so the size and the name have to stand on the same line
  // of the listing; a right size beside another file's name is not enough.
  EXPECT_TRUE(listing.contains(QRegularExpression(QStringLiteral("\\s5000 .*Été à Paris.mp3"))))
      << listing.toStdString();
  EXPECT_TRUE(listing.contains(QRegularExpression(QStringLiteral("\\s2049 .*") + LongName)));

  const QString descriptor = Tool(QStringLiteral("isoinfo"), {QStringLiteral("-d"), QStringLiteral("-i"), image});
  EXPECT_TRUE(descriptor.contains(QStringLiteral("Volume id: CD 2026-12-29 08.15"))) << descriptor.toStdString();
  // ISO 9660 writes these two in upper case (its a-characters).
  EXPECT_TRUE(descriptor.contains(QStringLiteral("Publisher id: PUBLISHER")));
  EXPECT_TRUE(descriptor.contains(QStringLiteral("Application id: APPLICATION")));
  EXPECT_TRUE(descriptor.contains(QStringLiteral("Joliet"))) << descriptor.toStdString();

  const QString extracted = MakeTempDir(QStringLiteral("out")) + QStringLiteral("/disc");
  // The whole tree is extracted from the root. With -abort_on FAILURE a problem of that severity
  // ends xorriso with a non-zero exit code, which Tool's check then reports.
  Tool(QStringLiteral("xorriso"), {QStringLiteral("-abort_on"), QStringLiteral("FAILURE"), QStringLiteral("-joliet"),
                                   QStringLiteral("on"), QStringLiteral("-indev"),
                                   // xorriso takes a file below /dev (the tests' /dev/shm) only as a "stdio:" address
                                   QStringLiteral("stdio:") + image,
                                   QStringLiteral("-osirrox"), QStringLiteral("on"), QStringLiteral("-extract"),
                                   QStringLiteral("/"), extracted});
  QByteArray diff;
  // diff -r gives 0 only when both trees hold the same names and bytes. A missing empty folder
  // counts too, as an entry found on one side only.
  EXPECT_EQ(RunProgram(QStringLiteral("diff"), {QStringLiteral("-r"), sources, extracted}, &diff), 0)
      << diff.toStdString();
}

TEST_F(PseudoDriveTest, ATestWriteLeavesTheFileAsItWasAndSucceeds)
{
  const QString sources = MakeSources();
  const QString image = MakeTempDir(QStringLiteral("img")) + QStringLiteral("/disc.iso");
  // The file has contents beforehand, so that truncating it, or writing even one block, would be
  // seen in the comparison at the end.
  WriteAll(image, QByteArray("what was there"));
  const TBurnResult burned = Burn(image, sources, true);
  EXPECT_TRUE(burned.Ok()) << burned.Text.toStdString();
  EXPECT_EQ(ReadAll(image), QByteArray("what was there"));
}

TEST_F(PseudoDriveTest, AnEmptyTreeWritesTheRootOnly)
{
  const QString image = MakeTempDir(QStringLiteral("img")) + QStringLiteral("/disc.iso");
  ASSERT_TRUE(Burn(image, QString(), false).Ok());
  const QString listing = Tool(QStringLiteral("isoinfo"), {QStringLiteral("-J"), QStringLiteral("-f"),
                                                          QStringLiteral("-i"), image});
  // The -f listing has one path for each entry below the root, so a tree with nothing but a root
  // prints nothing. The volume descriptor checked next shows that an image was written all the
  // same.
  EXPECT_TRUE(listing.trimmed().isEmpty()) << listing.toStdString();
  const QString descriptor = Tool(QStringLiteral("isoinfo"), {QStringLiteral("-d"), QStringLiteral("-i"), image});
  EXPECT_TRUE(descriptor.contains(QStringLiteral("Volume id: CD 2026-12-29 08.15"))) << descriptor.toStdString();
}

TEST_F(PseudoDriveTest, APseudoDriveAnswersItsQueries)
{
  // Nothing creates this file before the drive is opened, so the answers below are those for a
  // pseudo-drive whose disc is still empty.
  const QString image = MakeTempDir(QStringLiteral("img")) + QStringLiteral("/disc.iso");
  TBurnResult opened;
  auto drive = OpenBurnerDrive(QStringLiteral("stdio:") + image, opened);
  ASSERT_TRUE(drive) << opened.Text.toStdString();
  EXPECT_EQ(drive->Address(), QStringLiteral("stdio:") + image);
  int type = -1;
  EXPECT_TRUE(drive->GetInsertedDiscType(type).Ok());
  EXPECT_EQ(type, DISC_TYPE_UNKNOWN);
  // This value and the free space and test write flag below start at the opposite of the expected
  // answer, so a query that reports success without filling its result is caught.
  bool blank = false;
  EXPECT_TRUE(drive->IsDiscBlank(blank).Ok());
  EXPECT_TRUE(blank);
  TTrackInformation track;
  EXPECT_TRUE(drive->GetTrackInformation(track).Ok());
  EXPECT_TRUE(track.Writable);
  std::int64_t free = 0;
  EXPECT_TRUE(drive->GetDiscFreeSpace(free).Ok());
  EXPECT_GT(free, 0);
  bool simulates = false;
  EXPECT_TRUE(drive->GetTestWriteSupport(simulates).Ok());
  EXPECT_TRUE(simulates);

  TBurnResult missing;
  // A drive that cannot be opened gives a null pointer, and the reason arrives through the second
  // argument, with a text that can be shown.
  EXPECT_FALSE(OpenBurnerDrive(QStringLiteral("/dev/no-such-drive"), missing));
  EXPECT_FALSE(missing.Ok());
  EXPECT_FALSE(missing.Text.isEmpty());
}

// The sessions xorriso finds on the image: session, first block and blocks, one line each.
QStringList XorrisoSessions(const QString &AImage)
{
  QByteArray out, err;
  RunProgram(QStringLiteral("xorriso"), {QStringLiteral("-indev"), QStringLiteral("stdio:") + AImage, QStringLiteral("-toc")},
             &out, &err);
  QStringList sessions;
  // Takes the first three numbers of a session line: "ISO session  :   1 ,         0 ,       183s"
  // becomes "1 0 183". MultilineOption lets ^ match at the start of each line, not just at the
  // start of the output.
  static const QRegularExpression line(QStringLiteral("^ISO session\\s*:\\s*(\\d+)\\s*,\\s*(\\d+)\\s*,\\s*(\\d+)s"),
                                       QRegularExpression::MultilineOption);
  // Both output streams are searched, so it does not matter on which of them xorriso prints its
  // table.
  for (auto it = line.globalMatch(QString::fromUtf8(out + err)); it.hasNext();) {
    const auto m = it.next();
    sessions << m.captured(1) + u' ' + m.captured(2) + u' ' + m.captured(3);
  }
  return sessions;
}

// Gives the drive's own table in the same form as XorrisoSessions, session, first block and
// blocks, so that the two lists can be compared directly. Each entry must be a data track whose
// number equals its session's, which means one track per session.
QStringList DriveSessions(const QString &AImage)
{
  TBurnResult opened;
  auto drive = OpenBurnerDrive(QStringLiteral("stdio:") + AImage, opened);
  EXPECT_TRUE(drive) << opened.Text.toStdString();
  QList<TTocEntry> toc;
  // The EXPECT above does not leave the function, so the null pointer has to be caught here before
  // it is used.
  if (!drive)
    return {};
  const TBurnResult read = drive->GetTOCInformation(toc);
  EXPECT_TRUE(read.Ok()) << read.Text.toStdString();
  QStringList sessions;
  for (const TTocEntry &entry : toc) {
    EXPECT_EQ(entry.Track, entry.Session);
    EXPECT_TRUE(entry.Data);
    sessions << QStringLiteral("%1 %2 %3").arg(entry.Session).arg(entry.StartAddress).arg(entry.Blocks);
  }
  return sessions;
}

TEST_F(PseudoDriveTest, TheTableOfContentsIsTheOneXorrisoReads)
{
  const QString folder = MakeTempDir(QStringLiteral("toc"));
  Write(folder + QStringLiteral("/first/a.txt"), 3000, 'a');
  Write(folder + QStringLiteral("/second/b.bin"), 300000, 'b');
  const auto xorriso = [](const QStringList &AArgs) {
    QByteArray out, err;
    EXPECT_EQ(RunProgram(QStringLiteral("xorriso"), AArgs, &out, &err), 0) << err.toStdString();
  };
  // Two sessions added by xorriso to a pseudo-drive's file, each left open for the next.
  const QString twice = folder + QStringLiteral("/twice.iso");
  // The first pass starts the file and the second adds to it. Without "-close off" the first would
  // finish the medium and leave no room for another session.
  for (const char *part : {"first", "second"})
    xorriso({QStringLiteral("-dev"), QStringLiteral("stdio:") + twice, QStringLiteral("-map"),
             folder + u'/' + QLatin1String(part), u'/' + QLatin1String(part), QStringLiteral("-close"),
             QStringLiteral("off"), QStringLiteral("-commit")});
  // One image as mkisofs writes it, from block 0.
  const QString once = folder + QStringLiteral("/once.iso");
  xorriso({QStringLiteral("-as"), QStringLiteral("mkisofs"), QStringLiteral("-J"), QStringLiteral("-o"), once,
           folder + QStringLiteral("/first")});
  // One written through the drive layer itself.
  const QString ours = folder + QStringLiteral("/ours.iso");
  ASSERT_TRUE(Burn(ours, folder + QStringLiteral("/second"), false).Ok());

  const struct
  {
    QString Image;
    qsizetype Sessions;
  } cases[] = {{twice, 2}, {once, 1}, {ours, 1}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Image.toStdString());
    const QStringList expected = XorrisoSessions(c.Image);
    // The count is checked before the lists are compared; otherwise two empty lists would pass as
    // equal if xorriso's output no longer matched the pattern.
    ASSERT_EQ(expected.size(), c.Sessions);
    EXPECT_EQ(DriveSessions(c.Image), expected);
  }
  // A file with nothing written yet, and one that holds no volume.
  const QString other = folder + QStringLiteral("/other.bin");
  // 200000 bytes reach well past block 16 (byte 32768), where ISO 9660 puts its first volume
  // descriptor. The reader thus finds data there, but no descriptor.
  Write(other, 200000, 'x');
  // blank.iso is never created by this test. DriveSessions also expects the read to succeed, so
  // both files must give an empty table and not an error.
  for (const QString &image : {folder + QStringLiteral("/blank.iso"), other})
    EXPECT_EQ(DriveSessions(image), QStringList()) << image.toStdString();
}

TEST_F(PseudoDriveTest, APseudoDriveReadsCookedOnly)
{
  const QString image = MakeTempDir(QStringLiteral("img")) + QStringLiteral("/disc.iso");
  TBurnResult opened;
  auto drive = OpenBurnerDrive(QStringLiteral("stdio:") + image, opened);
  ASSERT_TRUE(drive) << opened.Text.toStdString();
  TSupportedReadModes modes;
  ASSERT_TRUE(drive->ProbeSupportedReadModes(modes).Ok());
  EXPECT_TRUE(modes.Cooked);
  // One check for all the other modes: a single one set to true makes the whole expression true
  // and fails the test.
  EXPECT_FALSE(modes.Raw || modes.PQ || modes.RawPQ || modes.RawPW || modes.RawRawPW);
}

TEST(DiscTypes, TheMMCProfilesGiveTheDiscTypes)
{
  // Pairs of profile and expected type. The types follow no order that could be computed: 0x1A
  // gives 9 but 0x1B gives 13, and 0x41 and 0x42 share 18. The last rows are profiles without a
  // type of their own, which must give 0.
  const std::pair<int, int> table[] = {
      {0x08, 1},  {0x09, 2},  {0x0A, 3},  {0x10, 4},  {0x11, 5},  {0x12, 6},  {0x13, 7},  {0x14, 8},
      {0x1A, 9},  {0x1B, 13}, {0x2B, 15}, {0x15, 17}, {0x20, 10}, {0x21, 11}, {0x22, 12}, {0x40, 16},
      {0x41, 18}, {0x42, 18}, {0x43, 19}, {0x50, 20}, {0x51, 21}, {0x53, 22}, {0x00, 0},  {0x02, 0},
      {0x16, 0},  {0x52, 0},  {0xFFFF, 0}};
  for (const auto &[profile, type] : table)
    EXPECT_EQ(DiscTypeOfProfile(profile), type) << std::hex << profile;
}

TEST(WavPcm, FindsTheDataChunkThatFFmpegWrote)
{
  if (!HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "ffmpeg is not installed";
  const QString dir = MakeTempDir(QStringLiteral("wav"));
  struct TCase
  {
    const char *Name;
    QStringList Args;
    bool CDAudio;
  };
  // Only the first row has 44100 Hz, two channels and 16 bits together. Each other row changes
  // just one of the three, so a probe that forgets to check one of them fails on that row.
  const TCase cases[] = {
      {"cd.wav", {"-ar", "44100", "-ac", "2", "-c:a", "pcm_s16le"}, true},
      {"mono.wav", {"-ar", "44100", "-ac", "1", "-c:a", "pcm_s16le"}, false},
      {"48k.wav", {"-ar", "48000", "-ac", "2", "-c:a", "pcm_s16le"}, false},
      {"24bit.wav", {"-ar", "44100", "-ac", "2", "-c:a", "pcm_s24le"}, false},
  };
  for (const TCase &c : cases) {
    const QString file = dir + QLatin1Char('/') + QLatin1String(c.Name);
    QStringList args{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                     QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=1")};
    // The title makes ffmpeg write a metadata chunk ahead of the samples, so they do not begin at
    // the usual byte 44 and the probe has to walk the chunks.
    args << c.Args << QStringLiteral("-metadata") << QStringLiteral("title=Some title") << file;
    ASSERT_EQ(RunProgram(QStringLiteral("ffmpeg"), args), 0);
    const TWavPcm pcm = ProbeWavPcm(file);
    EXPECT_EQ(pcm.CDAudio, c.CDAudio) << c.Name;
    if (c.CDAudio) {
      EXPECT_TRUE(pcm.Readable);
      QByteArray raw;
      ASSERT_EQ(RunProgram(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"),
                                                     QStringLiteral("-i"), file, QStringLiteral("-f"),
                                                     QStringLiteral("s16le"), QStringLiteral("-")},
                           &raw),
                0);
      // ffmpeg's decoded samples are the reference: one second gives 44100 * 2 channels * 2 bytes
      // = 176400 bytes. An offset or a size wrong by a single byte makes the two differ.
      EXPECT_EQ(ReadAll(file).mid(pcm.DataOffset, pcm.DataSize), raw);
    }
  }
  // The name ends in .wav but the contents are no RIFF file, so the answer has to come from the
  // bytes and not from the name.
  const QString notWav = dir + QStringLiteral("/text.wav");
  WriteAll(notWav, QByteArray("not a riff file at all"));
  EXPECT_FALSE(ProbeWavPcm(notWav).Readable);
}
