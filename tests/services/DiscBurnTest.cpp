// The disc workers on a stand-in drive that records its calls (and on libburn's pseudo-drive over a file where a
// data image is written): the speed tables and their probe, the drive records the searcher fills per query mask,
// the audio burn's calls per write mode with its progress, cancel and failures, the data burn's calls and its
// texts for a tree that cannot be built, and the eraser's estimate and steps.
#include "services/discs/burn/BurningThread.h"
#include "services/discs/burn/DataBurningThread.h"
#include "services/discs/burn/DeviceEraser.h"
#include "services/discs/burn/DeviceSearcher.h"
#include "services/discs/burn/FillDisc.h"
#include "services/discs/burn/MediaWatch.h"
#include "services/discs/burn/SpeedTables.h"

#include "common/FakeBurnerDrive.h"
#include "common/TestSupport.h"
#include "core/global/Z9Global.h"
#include "database/DatabaseSchema.h"
#include "platform_ado/AdoTestEngines.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>

#include <QTest>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::disc;
using namespace tavrin::test;

namespace {

// Writes each speed as "name=KB/s", for example "2.0x=353", so that lists compare as plain texts
// and a failure is readable.
QStringList SpeedTexts(const QList<CDDVD_SPEED> &ASpeeds)
{
  QStringList texts;
  for (const CDDVD_SPEED &speed : ASpeeds)
    texts << QStringLiteral("%1=%2").arg(speed.pSpeedX).arg(speed.ulSpeedInKBps);
  return texts;
}

struct TCollected
{
  QList<TBurnProgress> Progress;
};

// The connection must be direct. The tests block in wait() and run no event loop, so a queued
// signal would never arrive. The lambda therefore runs on the worker thread and appends without a
// lock; this holds because the list is read after wait(), and AInto has to outlive the run.
template <typename TThread> void Collect(TThread &AThread, TCollected &AInto)
{
  QObject::connect(
      &AThread, &TThread::Progress, &AThread,
      [&AInto](int ACode, qint64 AValue, const QString &AText) { AInto.Progress << TBurnProgress{ACode, AValue, AText}; },
      Qt::DirectConnection);
}

QList<int> Codes(const TCollected &ACollected)
{
  QList<int> codes;
  for (const TBurnProgress &progress : ACollected.Progress)
    codes << progress.Code;
  return codes;
}

// Runs one search to its end. The mask must be set before start() and the list read after wait().
// With no drive found, value(0) gives a default record instead of reading past the end, and the
// size check reports it.
TDeviceStruct SearchOne(TFakeDrives &ADrives, std::uint16_t AMask)
{
  TDeviceSearcher searcher(ADrives.Source());
  searcher.CalculateWhat(AMask);
  searcher.start();
  searcher.wait();
  EXPECT_EQ(searcher.GetDevices().size(), 1);
  return searcher.GetDevices().value(0);
}

} // namespace

// The probe asks for the speed of each table entry, and the drive function answers with the speed
// it would really use, or with nothing when the query fails. The answer, not the question, decides
// which entry is listed.
TEST(SpeedTables, ProbedSpeedsFallIntoTheTableEntries)
{
  const auto cd = SpeedTableFor(DISC_TYPE_CDR);
  struct TCase
  {
    const char *Name;
    std::function<std::optional<std::uint32_t>(std::uint32_t)> Drive;
    QStringList Expected;
  };
  // In the first case the entries faster than 10x also get 1765 as their answer. They all fall
  // into the 10x entry, which must appear once and not once per probe.
  const TCase cases[] = {
      {"a drive that stops at 10x lists it once, with the last report",
       [](std::uint32_t AKBps) { return std::min<std::uint32_t>(AKBps, 1765); },
       {"1.0x=176", "2.0x=353", "2.2x=387", "3.0x=528", "4.0x=706", "8.0x=1400", "10.0x=1765"}},
      {"the fastest setting above the top midpoint lists the top entry",
       [](std::uint32_t AKBps) { return AKBps >= 8448 ? std::optional<std::uint32_t>(8801) : std::nullopt; },
       {"52.0x=8801"}},
      {"a report at a midpoint belongs below it, one more above",
       [](std::uint32_t AKBps) -> std::optional<std::uint32_t> {
         // The midpoint of 176 and 353 is 264.5, cut to 264 in whole numbers. A report of 264
         // still belongs to 1.0x, and 265 is the first that belongs to 2.0x.
         if (AKBps == 176)
           return 264; // (176 + 353) / 2
         if (AKBps == 353)
           return 265;
         return std::nullopt;
       },
       {"1.0x=264", "2.0x=265"}},
      {"failing probes count for nothing", [](std::uint32_t) { return std::nullopt; }, {}},
  };
  for (const TCase &c : cases)
    EXPECT_EQ(SpeedTexts(ProbeSpeeds(cd, c.Drive)), c.Expected) << c.Name;

  // The number 99 gives 16 entries just as DISC_TYPE_UNKNOWN does, so a type without a table of
  // its own still gets speeds. The DVD types have 10 entries and the BD types 4.
  const std::pair<int, std::size_t> tables[] = {{DISC_TYPE_UNKNOWN, 16}, {DISC_TYPE_CDRW, 16}, {DISC_TYPE_DDCDR, 16},
                                                {99, 16},  {DISC_TYPE_DVDR, 10}, {DISC_TYPE_DVDPLUSR_DL, 10},
                                                {DISC_TYPE_DVDR_DL, 10}, {DISC_TYPE_BDROM, 4}, {DISC_TYPE_BDRE, 4}};
  for (const auto &[type, entries] : tables)
    EXPECT_EQ(SpeedTableFor(type).size(), entries) << type;
  // Index 3 is the last of the four BD entries.
  EXPECT_EQ(QString::fromLatin1(SpeedTableFor(DISC_TYPE_BDR)[3].Text), QStringLiteral("6.0x"));
}

TEST(DeviceSearcher, FillsTheRecordWithTheQueriesOfItsMask)
{
  TFakeDrives drives;
  // Three addresses with an unopenable one in the middle: the search must go on after the failure,
  // so the third drive becomes the second record.
  drives.Addresses = {QStringLiteral("/dev/sr0"), QStringLiteral("/dev/sr1"), QStringLiteral("/dev/sr2")};
  drives.Unopenable = {QStringLiteral("/dev/sr1")};
  drives.DiscType = DISC_TYPE_CDRW;
  drives.Blank = false;
  drives.Appendable = true;
  // This is 300 blocks of 2048 bytes. The drive offers no next writable address, so the record
  // derives it from these blocks: 300 + 1 = 301.
  drives.Used = 2048 * 300;
  drives.Track = {true, false, 0};
  // Caps the write speed at 4224 KB/s. Probes for the faster entries fall back onto 24.0x, which
  // leaves 11 of the 16 entries, while the read speeds are not capped and keep all 16.
  drives.WriteSpeedAfter = [](std::uint32_t AKBps) { return std::min<std::uint32_t>(AKBps, 4224); };
  // Two audio tracks and a data track in the first session, one data track in the second; an entry without a
  // session or a track number (a point of the lead-in) is none of them.
  drives.Toc = {{1, 1, 0, 15000, false}, {1, 2, 15000, 12000, false}, {0, 0, 0, 0, false},
                {1, 3, 38400, 9000, true}, {2, 4, 58800, 300, true}};

  TDeviceSearcher searcher(drives.Source());
  searcher.CalculateWhat(AudioBurnerQueries);
  searcher.start();
  searcher.wait();
  // Fatal on failure, because the next line reads the record at index 1.
  ASSERT_EQ(searcher.GetDevices().size(), 2) << "the drive that does not open is left out";
  const TDeviceStruct all = searcher.GetDevices()[1];
  EXPECT_EQ(all.name, QStringLiteral("/dev/sr2"));
  EXPECT_EQ(all.letter, QStringLiteral("/dev/sr2"));
  EXPECT_EQ(DriveCaption(all), QStringLiteral("/dev/sr2 TSST DVD Writer"));
  EXPECT_EQ(all.revision, QStringLiteral("1.02"));
  EXPECT_EQ(all.disctype, DISC_TYPE_CDRW);
  EXPECT_EQ(SpeedTexts(all.speeds).last(), QStringLiteral("24.0x=4224"));
  EXPECT_EQ(all.speeds.size(), 11);
  EXPECT_EQ(all.read_speeds.size(), 16);
  EXPECT_TRUE(all.write_modes.m_TAO && all.write_modes.m_SAO && all.write_modes.m_DAOPQ && !all.write_modes.m_DAORawPW);
  EXPECT_TRUE(all.isBUPSupported && all.isTestWrite && all.isWritable && all.isErasable);
  EXPECT_FALSE(all.isBlank);
  EXPECT_EQ(all.nextWritableAddress, 301u) << "used blocks + 1 when the drive gives no next address";
  EXPECT_EQ(all.used_size, 2048 * 300);
  EXPECT_EQ(all.free_size, drives.Free);
  // The status is 1 for this appendable disc. The later search, whose mask leaves the status query
  // out, finds 0.
  EXPECT_EQ(all.discstatus, 1u);
  EXPECT_EQ(all.media_info.m_lable, QStringLiteral("MY DISC"));
  // The flat table of contents comes back grouped by session, without the entry of session 0. The
  // starts stay counted from the beginning of the disc: track 4 keeps 58800 and does not restart
  // at 0 in its session.
  const QList<TMediaSession> sessions{
      {1, {{1, 0, 15000, false}, {2, 15000, 12000, false}, {3, 38400, 9000, true}}},
      {2, {{4, 58800, 300, true}}},
  };
  EXPECT_EQ(all.media_info.m_sessions, sessions);
  EXPECT_TRUE(all.read_modes.m_cooked && all.read_modes.m_raw);
  EXPECT_FALSE(all.read_modes.m_PQ || all.read_modes.m_rawPQ || all.read_modes.m_rawPW || all.read_modes.m_raw_rawPW);
  EXPECT_EQ(all.filesystem, QStringLiteral("iso9660"));

  // The data burner's mask leaves out the read and write modes, the media formats, the disc status and the type
  // query (the device information gives the type all the same).
  const TDeviceStruct data = SearchOne(drives = TFakeDrives(), DataBurnerQueries);
  EXPECT_FALSE(data.write_modes.m_TAO);
  EXPECT_FALSE(data.read_modes.m_cooked);
  EXPECT_FALSE(data.isTestWrite || data.isBUPSupported);
  EXPECT_EQ(data.discstatus, 0u);
  EXPECT_EQ(data.disctype, DISC_TYPE_CDRW);
  EXPECT_TRUE(data.isWritable && data.isBlank);
  EXPECT_FALSE(data.speeds.isEmpty());
  EXPECT_EQ(data.media_info.m_lable, QStringLiteral("MY DISC"));

  // Without any address the search ends normally with an empty list.
  TFakeDrives none;
  none.Addresses.clear();
  TDeviceSearcher empty(none.Source());
  empty.CalculateWhat(AudioBurnerQueries);
  empty.start();
  empty.wait();
  EXPECT_TRUE(empty.GetDevices().isEmpty());

  // A failing speed query empties both speed lists but does not cost the drive its record;
  // SearchOne still expects one.
  TFakeDrives noSpeeds;
  noSpeeds.SpeedQueryFails = true;
  const TDeviceStruct quiet = SearchOne(noSpeeds, AudioBurnerQueries);
  EXPECT_TRUE(quiet.speeds.isEmpty() && quiet.read_speeds.isEmpty());
}

// Uses the default drive source and replaces just its list of addresses, so the drive is opened
// and queried through libburn. Its "stdio:" prefix makes a plain file act as a drive, and no
// hardware is needed.
TEST(DeviceSearcher, APseudoDriveOverAFileIsABlankWritableDisc)
{
  const QString image = MakeTempDir(QStringLiteral("img")) + QStringLiteral("/disc.iso");
  TDriveSource source = DefaultDriveSource();
  source.Addresses = [image] { return QStringList{QStringLiteral("stdio:") + image}; };
  TDeviceSearcher searcher(source);
  searcher.CalculateWhat(AudioBurnerQueries);
  searcher.start();
  searcher.wait();
  ASSERT_EQ(searcher.GetDevices().size(), 1);
  const TDeviceStruct drive = searcher.GetDevices()[0];
  EXPECT_EQ(drive.name, QStringLiteral("stdio:") + image);
  // The letter is the address without the "stdio:" prefix. For a real device such as /dev/sr2,
  // name and letter are the same.
  EXPECT_EQ(drive.letter, image);
  EXPECT_EQ(drive.disctype, DISC_TYPE_UNKNOWN);
  EXPECT_TRUE(drive.isWritable && drive.isBlank && drive.isTestWrite);
  // The file counts as writable but not as erasable, so these two flags cannot be derived from
  // each other.
  EXPECT_FALSE(drive.isErasable);
  EXPECT_EQ(drive.nextWritableAddress, 0u);
  EXPECT_GT(drive.free_size, 0);
  EXPECT_EQ(drive.discstatus, 0u);
  EXPECT_TRUE(drive.media_info.m_sessions.isEmpty());
  EXPECT_TRUE(drive.read_modes.m_cooked);
  EXPECT_FALSE(drive.read_modes.m_raw);
}

// Each row holds a callback number, its two values and the messages they become. For number 12 the
// first value is the total and the second the part done.
TEST(BurnProgress, CallbackNumbersBecomeTheWindowsCodes)
{
  const QList<TBurnProgress> none;
  // Percentages are rounded, not cut: 2 of 3 is 66.7 and shows as 67. A total of 0 gives 0 and
  // must not be divided by. Numbers 3 and 99 give no message at all.
  const std::tuple<int, std::int64_t, std::int64_t, QList<TBurnProgress>> table[] = {
      {4, 0, 0, {{bpAnalyzing, 0, {}}}},
      {6, 0, 0, {{bpCaching, 0, {}}}},
      {8, 0, 0, {{bpFinishing, 100, {}}}},
      {12, 200, 50, {{bpPercent, 25, {}}}},
      {12, 3, 2, {{bpPercent, 67, {}}}},
      {12, 0, 0, {{bpPercent, 0, {}}}},
      {40, 0, 0, {{bpPercent, 0, {}}}},
      {41, 0, 0, {{bpPercent, 100, {}}}},
      {3, 0, 0, none},
      {99, 0, 0, none},
  };
  for (const auto &[number, first, second, expected] : table)
    EXPECT_EQ(AudioBurnProgressOf(number, first, second), expected) << number;
  // The data burn adds a status text to the same 0 percent, which the audio burn does not.
  EXPECT_EQ(DataBurnProgressOf(40, 0, 0),
            (QList<TBurnProgress>{{bpPercent, 0, {}}, {bpStatusText, 0, QStringLiteral("Writing...")}}));
  // Values outside 0 to 100 are pulled to the nearer end: -5 shows as 0 and 150 as 100.
  for (const auto &[value, shown] : {std::pair<std::int64_t, int>{-5, 0}, {0, 0}, {57, 57}, {100, 100}, {150, 100}})
    EXPECT_EQ(ClampedPercent(value), shown) << value;
}

namespace {

class AudioBurn : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // A skip in SetUp also skips the test body, so no test runs without its WAV files.
    if (!HaveProgram(QStringLiteral("ffmpeg")))
      GTEST_SKIP() << "ffmpeg is not installed";
    const QString dir = MakeTempDir(QStringLiteral("wav"));
    for (int i = 1; i <= 2; ++i) {
      // The tones are 300 and 600 Hz, so swapped tracks would show up when the samples are
      // compared. The artist tag makes ffmpeg put an extra chunk ahead of the samples, so a reader
      // that skips a fixed header length would hand tag bytes over as sound.
      const QString file = dir + QStringLiteral("/track%1.wav").arg(i);
      ASSERT_EQ(RunProgram(QStringLiteral("ffmpeg"),
                           {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                            QStringLiteral("-i"), QStringLiteral("sine=frequency=%1:duration=0.5").arg(300 * i),
                            QStringLiteral("-ar"), QStringLiteral("44100"), QStringLiteral("-ac"), QStringLiteral("2"),
                            QStringLiteral("-metadata"), QStringLiteral("artist=Someone"), file}),
                0);
      // These names differ from the "Someone" tag inside the files. The CD text expected below
      // thus proves that it comes from the list and not from the WAV.
      Files << TAudioFileInfo{file, QStringLiteral("Title %1").arg(i), QStringLiteral("Artist %1").arg(i), 1, true};
    }
    Device.name = QStringLiteral("/dev/sr7");
    Device.disctype = DISC_TYPE_CDR;
    Device.isWritable = true;
    Device.speeds = {{1760, QStringLiteral("10.0x")}, {2800, QStringLiteral("16.0x")}};
    // Index 1 picks the 2800 entry, which is the number expected in the SetSpeeds call.
    Device.selected_speed_index = 1;
    Device.artist = QStringLiteral("Disc artist");
    Device.title = QStringLiteral("Disc title");
    // The session's error text is global and outlives a test, so it is emptied here; otherwise the
    // failure of one test could be read in the next.
    Glo()->Session()->SetBurnErrorString(QString());
  }

  // Sets device and files before start() and returns after wait(). The error text is copied out
  // because the thread object dies at the end of the function. Without a list from the caller the
  // progress goes into a local one.
  bool Burn(TCollected *ACollected = nullptr)
  {
    TBurningThread thread(Drives.Source());
    Thread = &thread;
    thread.SetDevice(Device);
    thread.SetFiles(Files);
    TCollected collected;
    Collect(thread, ACollected ? *ACollected : collected);
    thread.start();
    thread.wait();
    Thread = nullptr;
    ErrorText = thread.ErrorText();
    return thread.Succeeded();
  }

  TFakeDrives Drives;
  TDeviceStruct Device;
  QList<TAudioFileInfo> Files;
  // Points to the running thread so that a hook in the drive can reach it. It is valid just while
  // Burn runs and null otherwise.
  TBurningThread *Thread = nullptr;
  QString ErrorText;
};

} // namespace

// A test write leaves out the power calibration and the closing of the session but still ejects.
// CD text is sent in the two disc-at-once modes alone: first the tracks from 1, then entry 0 with
// the texts of the disc.
TEST_F(AudioBurn, EachWriteModeMakesItsCallsInOrder)
{
  const QStringList start{"TestUnitReady", "SetBUP 1", "SetSpeeds 65535 2800"};
  struct TCase
  {
    TWriteMode Mode;
    bool Test;
    QStringList Writes;
  };
  // In the recorded calls the last number is the test flag. The 2 before it in the session and
  // disc modes is the number of files handed over in one call, where track-at-once makes one call
  // per file.
  const TCase cases[] = {
      {TAO, false, {"SendOPC", "TrackAtOnceFromFile track1.wav 0", "TrackAtOnceFromFile track2.wav 0", "CloseSession", "Eject"}},
      {TAO, true, {"TrackAtOnceFromFile track1.wav 1", "TrackAtOnceFromFile track2.wav 1", "Eject"}},
      {SAO, false, {"SendOPC", "SessionAtOnce 2 0", "Eject"}},
      {DAOPQ, true,
       {"SetCDTextItem 1 Artist 1/Title 1", "SetCDTextItem 2 Artist 2/Title 2", "SetCDTextItem 0 Disc artist/Disc title",
        "DiscAtOncePQFromFile 2 1", "Eject"}},
      {DAORawPW, false,
       {"SendOPC", "SetCDTextItem 1 Artist 1/Title 1", "SetCDTextItem 2 Artist 2/Title 2",
        "SetCDTextItem 0 Disc artist/Disc title", "DiscAtOnceRawPWFromFile 2 0", "Eject"}},
  };
  for (const TCase &c : cases) {
    // The drive lives as long as the fixture, so the calls of the previous mode have to go first.
    Drives.Calls.clear();
    Device.curWriteMode = c.Mode;
    Device.curTestWrite = c.Test;
    TCollected collected;
    EXPECT_TRUE(Burn(&collected)) << c.Mode << ErrorText.toStdString();
    EXPECT_EQ(Drives.Calls, start + c.Writes) << c.Mode << " " << c.Test;
    EXPECT_EQ(Codes(collected).last(), bpResult);
    EXPECT_EQ(collected.Progress.last().Value, 1);
    // The closing message is expected exactly where CloseSession is called: track-at-once without
    // the test flag.
    EXPECT_EQ(Codes(collected).contains(bpClosingDisc), c.Mode == TAO && !c.Test);
  }

  // A BD-RE that is not writable keeps its speed.
  Drives.Calls.clear();
  Device.curWriteMode = SAO;
  Device.curTestWrite = false;
  Device.disctype = DISC_TYPE_BDRE;
  Device.isWritable = false;
  EXPECT_TRUE(Burn());
  // SetSpeeds is the one call missing compared with the SAO case above, although the record still
  // has a selected speed.
  EXPECT_EQ(Drives.Calls, (QStringList{"TestUnitReady", "SetBUP 1", "SendOPC", "SessionAtOnce 2 0", "Eject"}));
}

TEST_F(AudioBurn, TheWritesProgressReachesTheWindowAndThePcmIsTheSourcesSamples)
{
  Device.curWriteMode = TAO;
  // The drive plays this script back during a write. The value 250 of 1000 becomes 25 percent, and
  // number 77 becomes nothing, so seven entries give six messages.
  Drives.Script = {{4, 0, 0}, {40, 0, 0}, {12, 1000, 250}, {12, 1000, 1000}, {41, 0, 0}, {8, 0, 0}, {77, 1, 1}};
  TCollected collected;
  ASSERT_TRUE(Burn(&collected));
  // The first six messages belong to the first track; the later ones are not compared here.
  QList<TBurnProgress> firstTrack = collected.Progress.mid(0, 6);
  EXPECT_EQ(firstTrack, (QList<TBurnProgress>{{bpAnalyzing, 0, {}},
                                              {bpPercent, 0, {}},
                                              {bpPercent, 25, {}},
                                              {bpPercent, 100, {}},
                                              {bpPercent, 100, {}},
                                              {bpFinishing, 100, {}}}));

  ASSERT_EQ(Drives.HandedPcm.size(), 2);
  for (int i = 0; i < 2; ++i) {
    QByteArray decoded;
    // ffmpeg decodes the same file on its own to raw 16-bit little-endian samples, and what the
    // drive was given must match byte for byte.
    ASSERT_EQ(RunProgram(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"),
                                                   Files[i].m_filename, QStringLiteral("-f"), QStringLiteral("s16le"),
                                                   QStringLiteral("-")},
                         &decoded),
              0);
    // The sizes are compared first because they make a readable failure. The contents are checked
    // as a plain truth value, which keeps the sample bytes out of the test output.
    EXPECT_EQ(Drives.HandedPcm[i].size(), decoded.size());
    EXPECT_TRUE(Drives.HandedPcm[i] == decoded) << i;
  }
}

TEST_F(AudioBurn, CancellingBetweenTracksFailsWithoutAText)
{
  Device.curWriteMode = TAO;
  // The hook runs inside the drive call, on the burning thread, while the first track is being
  // written. Testing for that call also keeps the recorded "Cancel" from cancelling once more.
  Drives.OnCall = [this](const QString &ACall) {
    if (ACall.startsWith(QStringLiteral("TrackAtOnceFromFile track1")))
      Thread->CancelBurn();
  };
  TCollected collected;
  EXPECT_FALSE(Burn(&collected));
  // A cancelled burn is told from a failed one by this: Succeeded() is false in both, but a cancel
  // leaves no text in the thread or in the session. The second track, the closing and the eject
  // are all skipped.
  EXPECT_TRUE(ErrorText.isEmpty());
  EXPECT_TRUE(Glo()->Session()->BurnErrorString().isEmpty());
  EXPECT_EQ(Drives.Calls.filter(QStringLiteral("TrackAtOnceFromFile")).size(), 1);
  EXPECT_TRUE(Drives.Calls.contains(QStringLiteral("Cancel")));
  EXPECT_FALSE(Drives.Calls.contains(QStringLiteral("CloseSession")));
  EXPECT_FALSE(Drives.Calls.contains(QStringLiteral("Eject")));
  EXPECT_EQ(collected.Progress.last(), (TBurnProgress{bpResult, 0, {}}));
}

TEST_F(AudioBurn, FailuresLeaveTheirTextsInTheSession)
{
  struct TCase
  {
    const char *Call;
    // Says whether the burn still succeeds when this call fails. Buffer protection, calibration
    // and eject leave a text and the burn goes on to succeed; the unit check, the speed, a track
    // and the closing end it as a failure.
    bool Burns;
    QString Text;
  };
  const TCase cases[] = {
      {"TestUnitReady", false, "Unit is not ready: boom"},
      {"SetBUP", true, "Error setting BUP: boom"},
      {"SetSpeeds", false, "Error setting speed: boom"},
      {"SendOPC", true, "Unable to send OPC: boom"},
      {"TrackAtOnceFromFile", false, "Error in StarBurn_CdvdBurnerGrabber_TrackAtOnceFromFile: boom"},
      {"CloseSession", false, "Error in StarBurn_CdvdBurnerGrabber_CloseSession: boom"},
      {"Eject", true, "Eject failed: boom"},
  };
  Device.curWriteMode = TAO;
  for (const TCase &c : cases) {
    // Assigning the whole table makes one call fail per round. Just the message "boom" appears in
    // the texts; the code 7 does not.
    Drives.Failures = {{QString::fromLatin1(c.Call), TBurnResult::Failure(7, QStringLiteral("boom"))}};
    Glo()->Session()->SetBurnErrorString(QString());
    EXPECT_EQ(Burn(), c.Burns) << c.Call;
    EXPECT_EQ(ErrorText, c.Text) << c.Call;
    EXPECT_EQ(Glo()->Session()->BurnErrorString(), c.Text) << c.Call;
  }
  // A drive that cannot be opened ends the burn before any other step, so this thread gets no
  // files at all.
  TFakeDrives busy;
  busy.Unopenable = {QStringLiteral("/dev/sr7")};
  TBurningThread thread(busy.Source());
  thread.SetDevice(Device);
  thread.start();
  thread.wait();
  EXPECT_EQ(thread.ErrorText(), QStringLiteral("Cannot create optical drive object: busy"));
}

namespace {

class DataBurn : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Device.name = QStringLiteral("/dev/sr7");
    Device.isWritable = true;
    Device.speeds = {{5540, QStringLiteral("4.0x")}};
    Glo()->Session()->SetBurnErrorString(QString());
    Sources = MakeTempDir(QStringLiteral("data"));
    WriteAll(Sources + QStringLiteral("/a.mp3"), QByteArray(3000, 'a'));
    WriteAll(Sources + QStringLiteral("/b.flac"), QByteArray(5000, 'b'));
    // The text of the root node becomes the volume name, which the pseudo-drive test reads back
    // from the image.
    Doc._GetRoot()->Text = QStringLiteral("DVD 2026-12-29");
    // "Zeta" is added before "alpha", and the root's file last, so the expected order can come
    // from sorting alone and not from the order of adding. "alpha" stays empty to show that an
    // empty folder is written as well.
    TImageNode *folder = Doc.AddFolder(Doc._GetRoot(), QStringLiteral("Zeta"));
    Doc.AddFile(folder, Sources + QStringLiteral("/b.flac"), QStringLiteral("b.flac"), 5000);
    Doc.AddFolder(Doc._GetRoot(), QStringLiteral("alpha"));
    Doc.AddFile(Doc._GetRoot(), Sources + QStringLiteral("/a.mp3"), QStringLiteral("a.mp3"), 3000);
  }

  bool Burn(const TDriveSource &ASource, TCollected &ACollected)
  {
    TDataBurningThread thread(ASource);
    thread.SetDoc(&Doc);
    thread.SetDevice(Device);
    Collect(thread, ACollected);
    thread.start();
    thread.wait();
    ErrorText = thread.ErrorText();
    return thread.Succeeded();
  }

  TDeviceStruct Device;
  TImageDoc Doc;
  QString Sources;
  QString ErrorText;
};

// Keeps the messages that carry a text and drops the percentages. Files are announced by path, and
// fileName() cuts the temporary folder off; the status texts contain no slash and pass unchanged.
QStringList Texts(const TCollected &ACollected)
{
  QStringList texts;
  for (const TBurnProgress &progress : ACollected.Progress)
    if (progress.Code == bpStatusText || progress.Code == bpProcessingFile)
      texts << QFileInfo(progress.Text).fileName();
  return texts;
}

} // namespace

TEST_F(DataBurn, MakesItsCallsAndAnnouncesItsSteps)
{
  // Runs a real write and a test write. The drive is new in each round, so its calls start empty.
  for (const bool test : {false, true}) {
    TFakeDrives drives;
    Device.curTestWrite = test;
    TCollected collected;
    ASSERT_TRUE(Burn(drives.Source(), collected)) << ErrorText.toStdString();
    const QStringList opc = test ? QStringList() : QStringList{QStringLiteral("SendOPC")};
    const QStringList close = test ? QStringList() : QStringList{QStringLiteral("CloseSession")};
    // The middle number of TrackAtOnceFromTree follows the test flag. The speed 5540 is the one
    // entry in the list, chosen without setting an index.
    const QStringList calls = QStringList{"TestUnitReady", "SetBUP 1", "SetSpeeds 65535 5540"} + opc +
                              QStringList{QStringLiteral("TrackAtOnceFromTree 1 %1 0").arg(int(test))} + close +
                              QStringList{"Eject"};
    EXPECT_EQ(drives.Calls, calls);
    // Depth first, children by name ignoring case: the file of the root, then Zeta's.
    const QStringList opcText = test ? QStringList() : QStringList{"Sending OPC (Optimal Power Calibration)..."};
    // The files are announced before "Building image...", since the tree is read before the drive
    // is prepared for writing.
    const QStringList texts = QStringList{"a.mp3", "b.flac", "Building image...",
                                          "Setting BUP (Buffer Underrun Protection)..."} +
                              opcText + QStringList{"Writing...", "Ejecting..."};
    EXPECT_EQ(Texts(collected), texts);
    EXPECT_EQ(Codes(collected).contains(bpClosingDisc), !test);
    EXPECT_EQ(collected.Progress.last(), (TBurnProgress{bpResult, 1, {}}));
  }
}

TEST_F(DataBurn, ATreeThatCannotBeBuiltLeavesItsText)
{
  // This file does not exist on disk; the tree accepts it with a stated size of 10, and the error
  // appears when the image is built.
  Doc.AddFile(Doc._GetRoot(), Sources + QStringLiteral("/gone.mp3"), QStringLiteral("gone.mp3"), 10);
  TFakeDrives drives;
  TCollected collected;
  EXPECT_FALSE(Burn(drives.Source(), collected));
  EXPECT_TRUE(ErrorText.startsWith(QStringLiteral("Cannot build image: "))) << ErrorText.toStdString();
  // A reason has to follow the fixed prefix. Its wording is not compared.
  EXPECT_GT(ErrorText.size(), QStringLiteral("Cannot build image: ").size());
  EXPECT_EQ(Glo()->Session()->BurnErrorString(), ErrorText);
  EXPECT_FALSE(drives.Calls.contains(QStringLiteral("TrackAtOnceFromTree 1 0 0")));
  EXPECT_EQ(collected.Progress.last(), (TBurnProgress{bpResult, 0, {}}));

  // A failed buffer-underrun setting leaves its text while the burn succeeds.
  TImageDoc empty;
  // An empty tree is enough for a successful burn. The text replaces the one the failed build left
  // in the session, and it differs from the audio burn's "Error setting BUP".
  TFakeDrives bup;
  bup.Failures = {{QStringLiteral("SetBUP"), TBurnResult::Failure(2, QStringLiteral("no BUP"))}};
  TDataBurningThread thread(bup.Source());
  thread.SetDoc(&empty);
  thread.SetDevice(Device);
  thread.start();
  thread.wait();
  EXPECT_TRUE(thread.Succeeded());
  EXPECT_EQ(Glo()->Session()->BurnErrorString(), QStringLiteral("Cannot set BUP: no BUP"));
}

// Writes the fixture's tree through the default drive source into an image file and reads it back
// with isoinfo, so no code of the burner judges its own output.
TEST_F(DataBurn, WritesTheTreeToAPseudoDrive)
{
  if (!HaveProgram(QStringLiteral("isoinfo")))
    GTEST_SKIP() << "isoinfo is not installed";
  const QString image = MakeTempDir(QStringLiteral("img")) + QStringLiteral("/disc.iso");
  Device.name = QStringLiteral("stdio:") + image;
  TCollected collected;
  ASSERT_TRUE(Burn(DefaultDriveSource(), collected)) << ErrorText.toStdString();
  QByteArray listing;
  // The Joliet names are listed because they keep case and length.
  ASSERT_EQ(RunProgram(QStringLiteral("isoinfo"), {QStringLiteral("-J"), QStringLiteral("-f"), QStringLiteral("-i"), image},
                       &listing),
            0);
  // Here upper case sorts before lower case, so "/Zeta" precedes "/a.mp3", unlike in the progress
  // messages, where case is ignored.
  EXPECT_EQ(QString::fromUtf8(listing).split(u'\n', Qt::SkipEmptyParts),
            (QStringList{"/Zeta", "/a.mp3", "/alpha", "/Zeta/b.flac"}));
  QByteArray descriptor;
  // The exit code is not looked at; if isoinfo fails, the output lacks the volume name and the
  // next check reports it.
  RunProgram(QStringLiteral("isoinfo"), {QStringLiteral("-d"), QStringLiteral("-i"), image}, &descriptor);
  EXPECT_TRUE(descriptor.contains("Volume id: DVD 2026-12-29")) << descriptor.toStdString();
}

// The estimate is an amount in KB divided by the speed in KB/s, with the fraction cut off. A fast
// CD-RW erase counts 40960 KB: 40960 / 1760 = 23.3, so 23 seconds.
TEST(DeviceEraser, EstimatesFromTheDiscTypeAndTheDriveSpeed)
{
  struct TCase
  {
    int Type;
    bool Full;
    std::uint32_t Speed;
    int Seconds;
  };
  // Together these are 700 MB, or 716800 KB. A full CD-RW erase then takes (40960 + 716800) / 1760
  // = 430 seconds, and the full DVD-RW row (716800 + 716800) / 5540 = 258.
  const std::int64_t used = 100 * 1024 * 1024;
  const std::int64_t free = 600 * 1024 * 1024;
  // In the last two rows a type without an estimate and a speed of 0 both give 0 seconds; the
  // speed must be tested before the division.
  const TCase cases[] = {
      {DISC_TYPE_CDRW, false, 1760, 23},
      {DISC_TYPE_CDRW, true, 1760, int((40960 + (used + free) / 1024) / 1760)},
      {DISC_TYPE_DVDPLUSRW, false, 5540, 129},
      {DISC_TYPE_DVDRWSR, true, 5540, int((716800 + (used + free) / 1024) / 5540)},
      {DISC_TYPE_DDCDRW, true, 1760, 407},
      {DISC_TYPE_BDRE, true, 8991, 17},
      {DISC_TYPE_HDDVDRW, false, 1760, 0},
      {DISC_TYPE_CDRW, false, 0, 0},
  };
  for (const TCase &c : cases)
    EXPECT_EQ(EraseEstimateSeconds(EraseAmount(c.Type, c.Full, used, free), c.Speed), c.Seconds) << c.Type << c.Full;
  // The tick is a hundredth of the estimate, one per percent: 23000 ms / 100 = 230 ms.
  EXPECT_EQ(EraseTickMs(23), 230);

  TDeviceStruct device;
  // Being erasable is tested first, so a blank disc that cannot be erased is refused without a
  // question. An erasable disc that is already blank leads to the question instead of an erase.
  const std::tuple<bool, bool, TEraseCheck> checks[] = {{false, false, TEraseCheck::NotErasable},
                                                        {false, true, TEraseCheck::NotErasable},
                                                        {true, true, TEraseCheck::AskBlank},
                                                        {true, false, TEraseCheck::Erase}};
  for (const auto &[erasable, blank, check] : checks) {
    device.isErasable = erasable;
    device.isBlank = blank;
    EXPECT_EQ(CheckErase(device), check) << erasable << blank;
  }
}

TEST(DeviceEraser, BlanksAndEjectsAsAsked)
{
  struct TCase
  {
    int Type;
    bool Full;
    bool Eject;
    bool SpeedFails;
    QStringList Calls;
    int Estimate;
  };
  // The record's used and free sizes are not set here, so the full erase is estimated at 23
  // seconds like the fast one.
  const TCase cases[] = {
      {DISC_TYPE_CDRW, false, true, false, {"TestUnitReady", "Blank fast", "Eject"}, 23},
      {DISC_TYPE_CDRW, true, false, false, {"TestUnitReady", "Blank full"}, 23},
      {DISC_TYPE_HDDVDRW, false, true, false, {"TestUnitReady", "Blank fast", "Eject"}, 0},
      {DISC_TYPE_CDRW, false, true, true, {"TestUnitReady", "Blank fast", "Eject"}, 0},
  };
  for (const TCase &c : cases) {
    TFakeDrives drives;
    drives.SpeedQueryFails = c.SpeedFails;
    TDeviceStruct device;
    device.name = QStringLiteral("/dev/sr7");
    device.disctype = c.Type;
    device.isFullErase = c.Full;
    TDeviceEraser eraser(drives.Source());
    eraser.SetDevice(device);
    eraser.SetEjectAfter(c.Eject);
    QList<int> estimates;
    QList<bool> outcomes;
    // Direct connections again, because the signals are sent from the worker thread while this one
    // blocks in wait(). The lists are read after it.
    QObject::connect(&eraser, &TDeviceEraser::Estimated, &eraser, [&](int ASeconds) { estimates << ASeconds; },
                     Qt::DirectConnection);
    QObject::connect(&eraser, &TDeviceEraser::Blanked, &eraser, [&](bool AOk) { outcomes << AOk; },
                     Qt::DirectConnection);
    eraser.start();
    eraser.wait();
    EXPECT_EQ(drives.Calls, c.Calls) << c.Type;
    // Comparing with a list of one entry also checks that the estimate is announced exactly once,
    // even when it is 0.
    EXPECT_EQ(estimates, QList<int>{c.Estimate}) << c.Type;
    EXPECT_EQ(outcomes, QList<bool>{true});
  }

  TFakeDrives failing;
  failing.Failures = {{QStringLiteral("TestUnitReady"), TBurnResult::Failure(1, QStringLiteral("x"))}};
  TDeviceStruct device;
  device.name = QStringLiteral("/dev/sr7");
  TDeviceEraser eraser(failing.Source());
  eraser.SetDevice(device);
  QStringList messages;
  QObject::connect(&eraser, &TDeviceEraser::Failed, &eraser, [&](const QString &AText) { messages << AText; },
                   Qt::DirectConnection);
  eraser.start();
  eraser.wait();
  // The message is fixed and leaves out the drive's own reason "x". The failed unit check must
  // come before any blanking, or a disc could be erased after an error.
  EXPECT_EQ(messages, QStringList{QStringLiteral("Unit is not ready")});
  EXPECT_FALSE(failing.Calls.contains(QStringLiteral("Blank fast")));
}

// Covers the two steps of filling a disc: reading the candidates from the database and picking
// among them at random within the time that is left.
TEST(FillDisc, TheCandidatesAreTheLibrarysTracksOf128KbitsOrMore)
{
  TTestDatabase db(TTestEngine::Sqlite);
  TAdoConnection con(db.Params());
  schema::CreateSchema(con, schema::EngineOf(con), schema::kCurrentMinor);
  con.Execute(QStringLiteral("INSERT INTO tblLibraries (Library_ID, LibraryName) VALUES (1, 'Main')"));
  con.Execute(QStringLiteral("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName) VALUES (1, 1, 'Disc')"));
  // The bitrates sit around the limit: 128 is still taken and 96 is not. The third track has
  // length 0, which the reading keeps and the picking below drops. The first path has no slash at
  // its end, so joining it to the file name must add one.
  const std::tuple<int, const char *, const char *, int, int> rows[] = {
      {1, "/music/a", "one.mp3", 128, 200}, {2, "/music/b/", "two.mp3", 96, 180}, {3, "/music/c", "three.flac", 900, 0}};
  for (const auto &[id, path, file, bitrate, length] : rows)
    con.Execute(QStringLiteral("INSERT INTO tblDetail (detail_id, volume_id, path, filename, bitrate, songlength, artist, "
                               "title) VALUES (?, 1, ?, ?, ?, ?, 'Ann', ?)"),
                {id, QString::fromLatin1(path), QString::fromLatin1(file), bitrate, length,
                 QStringLiteral("Title %1").arg(id)});
  QStringList found;
  for (const TFillCandidate &candidate : ReadFillCandidates(con))
    found << QStringLiteral("%1 %2 %3 %4").arg(candidate.DetailId).arg(candidate.FileName).arg(candidate.SongLength).arg(candidate.Title);
  // Sorting the texts makes the check independent of the order in which the query returns its
  // rows.
  found.sort();
  EXPECT_EQ(found, (QStringList{"1 /music/a/one.mp3 200 Title 1", "3 /music/c/three.flac 0 Title 3"}));

  // The picks: never a track as long as the room left, none of length 0, nothing at 4797 seconds.
  std::mt19937 random(7);
  // Lengths around a room of 97 seconds: 100 is too long, 97 would fill it exactly and is refused,
  // 0 is never taken, and 96 fits. After it one second is left, so nothing more follows.
  const QList<TFillCandidate> candidates{{1, "a", 100, {}, {}}, {2, "b", 97, {}, {}}, {3, "c", 0, {}, {}}, {4, "d", 96, {}, {}}};
  // The second argument is the time already used, so a full disc leaves no room and nothing is
  // picked.
  EXPECT_TRUE(PickFillTracks(candidates, AudioCDSeconds, random).isEmpty());
  // The order of drawing is random, so ten runs with the same generator going on show that the
  // result does not hang on one lucky draw.
  for (int run = 0; run < 10; ++run) {
    QList<int> picked;
    for (const TFillCandidate &pick : PickFillTracks(candidates, AudioCDSeconds - 97, random))
      picked << pick.SongLength;
    EXPECT_EQ(picked, QList<int>{96}) << "97 seconds of room take the 96-second track alone";
  }
}

// Plays the disk service with a second connection to the session bus and checks which property
// changes the watch reports.
TEST(OpticalMediaWatch, ADiscPutInOrTakenOutOfAnOpticalDriveIsTold)
{
  QDBusConnection daemon = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-udisks2-media"));
  if (!daemon.isConnected())
    GTEST_SKIP() << "no session bus";
  // The watch gets the unique bus name of the imitation daemon as its service, so it listens to
  // that sender and the test needs no system service.
  TOpticalMediaWatch watch(QDBusConnection::sessionBus(), daemon.baseService());
  int told = 0;
  QObject::connect(&watch, &TOpticalMediaWatch::MediaChanged, &watch, [&] { ++told; });
  // Builds the standard PropertiesChanged signal with its three arguments: the interface, the
  // changed values and the list of invalidated names, which is empty here.
  const auto send = [&](const QString &AInterface, const QVariantMap &AChanged) {
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/UDisks2/drives/TSST_DVD"),
                                                     QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    signal << AInterface << AChanged << QStringList();
    daemon.send(signal);
  };
  const QString drive = QStringLiteral("org.freedesktop.UDisks2.Drive");
  // Two signals that must not count: a medium that is not optical, and an "Optical" property on
  // the block interface instead of the drive's.
  send(drive, {{QStringLiteral("Media"), QStringLiteral("thumb")}, {QStringLiteral("MediaAvailable"), true}});
  send(QStringLiteral("org.freedesktop.UDisks2.Block"), {{QStringLiteral("Optical"), true}});
  send(drive, {{QStringLiteral("Optical"), true}, {QStringLiteral("Media"), QStringLiteral("optical_cd_rw")}});
  // The wait runs the event loop, without which no D-Bus signal is delivered, and ends as soon as
  // the count fits.
  EXPECT_TRUE(QTest::qWaitFor([&] { return told == 1; }, 5000));
  // This change names just the medium and carries no "Optical" property, and it still has to be
  // told.
  send(drive, {{QStringLiteral("Media"), QStringLiteral("optical_dvd_plus_rw")}});
  EXPECT_TRUE(QTest::qWaitFor([&] { return told == 2; }, 5000));
  // A surplus report could arrive after the count has reached 2, so the loop runs a little longer
  // before the final check.
  QTest::qWait(100);
  EXPECT_EQ(told, 2) << "the stick and the block's property are not told";
  // Qt keeps a named connection open until it is removed by name; letting the variable go out of
  // scope does not close it.
  QDBusConnection::disconnectFromBus(daemon.name());
}
