// The drive over libburn. libburn's writes and blanking run in threads of its own; each call here starts one and
// polls the drive's status until it is idle again, reporting the progress to the callback on the caller's thread.
//
// Track-at-once on a CD writes all tracks of one session in one run, or the session would be closed after each
// track: TrackAtOnceFromFile checks its track and keeps it, CloseSession writes the kept tracks and closes the disc.
// A test write has no session to close, so there each track is simulated as it comes.

#include "platform/disc/BurnerDrive.h"
#include "platform/disc/IsoTree.h"
#include "platform/disc/LibraryStart.h"

#include <libburn/libburn.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <chrono>
#include <thread>
#include <utility>

namespace tavrin::disc {

// libburn declares its C API inside a C++ namespace of its own; only this namespace sees it unqualified.
namespace libburn_drive {

using namespace burn;

// The pause between two looks at the drive, so a running job reports progress at most about ten
// times a second.
constexpr int PollMs = 100;

// The texts of one track or of the disc, already in the bytes that go into the CD-TEXT packs. An
// empty one gets no pack.
struct TCDText
{
  QByteArray Artist;
  QByteArray Title;
};

// CD-TEXT block 0 holds ISO-8859-1.
QByteArray CDTextOf(const QString &AText)
{
  // Characters outside ISO-8859-1 do not survive this: Qt may drop them or put question marks in
  // their place.
  return AText.toLatin1();
}

void SetTrackCDText(burn_track *ATrack, const TCDText &AText)
{
  // Pack types 0x80 title, 0x81 performer; the length counts the closing zero.
  if (!AText.Title.isEmpty()) {
    // A copy, because libburn wants a writable pointer. QByteArray keeps a zero behind its data,
    // so size + 1 stays inside the buffer: "Abc" is passed with length 4.
    QByteArray title = AText.Title;
    burn_track_set_cdtext(ATrack, 0, 0x80, const_cast<char *>(""), reinterpret_cast<unsigned char *>(title.data()),
                          static_cast<int>(title.size()) + 1, 0);
  }
  if (!AText.Artist.isEmpty()) {
    QByteArray artist = AText.Artist;
    burn_track_set_cdtext(ATrack, 0, 0x81, const_cast<char *>(""), reinterpret_cast<unsigned char *>(artist.data()),
                          static_cast<int>(artist.size()) + 1, 0);
  }
}

// The same packs as for a track, set on the session, where they describe the disc as a whole.
void SetSessionCDText(burn_session *ASession, const TCDText &AText)
{
  if (!AText.Title.isEmpty()) {
    QByteArray title = AText.Title;
    burn_session_set_cdtext(ASession, 0, 0x80, const_cast<char *>(""),
                            reinterpret_cast<unsigned char *>(title.data()), static_cast<int>(title.size()) + 1, 0);
  }
  if (!AText.Artist.isEmpty()) {
    QByteArray artist = AText.Artist;
    burn_session_set_cdtext(ASession, 0, 0x81, const_cast<char *>(""),
                            reinterpret_cast<unsigned char *>(artist.data()), static_cast<int>(artist.size()) + 1, 0);
  }
}

// A disc of one session that frees what it holds.
class TDiscLayout
{
public:
  TDiscLayout() : FDisc(burn_disc_create()), FSession(burn_session_create())
  {
    // The disc takes a reference of its own to the session, which is why the destructor gives back
    // both objects separately.
    burn_disc_add_session(FDisc, FSession, BURN_POS_END);
  }
  ~TDiscLayout()
  {
    burn_session_free(FSession);
    burn_disc_free(FDisc);
  }
  TDiscLayout(const TDiscLayout &) = delete;
  TDiscLayout &operator=(const TDiscLayout &) = delete;

  burn_disc *Disc() const { return FDisc; }
  burn_session *Session() const { return FSession; }

  // The track reads ASource (the layout takes its own reference).
  burn_track *AddTrack(burn::burn_source *ASource, int AMode)
  {
    burn_track *track = burn_track_create();
    // No offset and no tail, but the last sector is padded with zeros. An audio source of 5000
    // bytes takes three sectors of 2352 bytes, 7056 in all, and the last 2056 bytes are silence.
    burn_track_define_data(track, 0, 0, 1, AMode);
    burn_track_set_source(track, ASource);
    burn_session_add_track(FSession, track, BURN_POS_END);
    // Gives back the reference from burn_track_create. The session holds another, so the returned
    // pointer stays valid as long as the layout.
    burn_track_free(track);
    return track;
  }

private:
  burn_disc *FDisc;
  burn_session *FSession;
};

// The WAV's PCM data as a source: the file opened at the start of its data chunk.
burn::burn_source *WavSource(const QString &AFileName, TBurnResult &AResult)
{
  // Probing first gives a clear message for a file in the wrong format before a descriptor is
  // opened for the write. AResult is set on every way out, and the source is null exactly when it
  // holds a failure.
  const TWavPcm pcm = ProbeWavPcm(AFileName);
  if (!pcm.Readable || !pcm.CDAudio) {
    AResult = TBurnResult::Failure(-1, QStringLiteral("Not a 44.1 kHz 16-bit stereo WAV file: ") + AFileName);
    return nullptr;
  }
  QByteArray path = QFile::encodeName(AFileName);
  libdax_audioxtr *extractor = nullptr;
  if (libdax_audioxtr_new(&extractor, path.data(), 0) <= 0) {
    AResult = LibburnFailure(QStringLiteral("Cannot open ") + AFileName);
    return nullptr;
  }
  int fd = -1;
  // The descriptor leaves the extractor, so destroying the extractor does not close it. It stands
  // at the first sample, because the extractor has read the header.
  libdax_audioxtr_detach_fd(extractor, &fd, 0);
  libdax_audioxtr_destroy(&extractor, 0);
  // The -1 means no separate subchannel file. The size is that of the samples, so the track's
  // length does not include chunks that may follow them in the file.
  burn::burn_source *source = fd >= 0 ? burn_fd_source_new(fd, -1, static_cast<off_t>(pcm.DataSize)) : nullptr;
  if (!source) {
    AResult = LibburnFailure(QStringLiteral("Cannot read ") + AFileName);
    return nullptr;
  }
  AResult = TBurnResult::Success();
  return source;
}

// The volume space size (in blocks, counted from block 0) of an ISO 9660 primary volume descriptor, 0 when ABlock
// is none.
std::uint32_t VolumeSpaceSize(const unsigned char *ABlock)
{
  // Descriptor type 1 (primary), the identifier "CD001" and version 1: seven bytes that must all
  // match.
  static const unsigned char signature[] = {1, 'C', 'D', '0', '0', '1', 1};
  if (std::memcmp(ABlock, signature, sizeof signature) != 0)
    return 0;
  const unsigned char *size = ABlock + 80; // both-endian, the little-endian half first
  // Each byte is widened before its shift, so a high last byte cannot run into a sign bit. The
  // bytes 40 0D 03 00 (hex) give 0x00030D40, which is 200000 blocks.
  return std::uint32_t(size[0]) | std::uint32_t(size[1]) << 8 | std::uint32_t(size[2]) << 16 |
         std::uint32_t(size[3]) << 24;
}

// Profiles whose media are written over in place: their multi-session images keep their sessions in the volume
// descriptors (DVD-RAM, DVD-RW restricted overwrite, DVD+RW, BD-RE, a pseudo-drive's file).
bool OverwriteableProfile(int AProfile)
{
  // Sequential DVD-RW (0x14) is not among them: its sessions are read from the drive's own table
  // of contents.
  return AProfile == 0x12 || AProfile == 0x13 || AProfile == 0x1a || AProfile == 0x43 || AProfile == 0xffff;
}

// Holds one grabbed drive from construction to Eject or destruction. The setters for underrun
// protection, calibration and CD-TEXT only store values, which the next write picks up; audio and
// tree writes both end in RunWrite, and WaitUntilIdle does the waiting for writes and blanking
// alike. Apart from Cancel, its methods expect to be called from one thread.
class TLibburnDrive final : public TBurnerDrive
{
public:
  // Takes over AInfo, which the destructor frees. The array describes the one drive that was
  // grabbed, hence the index 0 throughout the class.
  TLibburnDrive(QString AAddress, burn_drive_info *AInfo) : FAddress(std::move(AAddress)), FInfo(AInfo)
  {
    FDrive = FInfo[0].drive;
  }

  ~TLibburnDrive() override
  {
    // Scanning, grabbing and releasing share this mutex, so a drive is not given up while another
    // thread scans.
    std::lock_guard lock(DriveManagementMutex());
    if (!FReleased)
      burn_drive_release(FDrive, 0);
    // Freed last, since FDrive was obtained from this array and is still used by the release
    // above.
    burn_drive_info_free(FInfo);
  }

  QString Address() const override { return FAddress; }
  void SetCallback(TCallback ACallback) override { FCallback = std::move(ACallback); }

  TBurnResult GetDeviceInformation(TDeviceInformation &AInformation) override
  {
    // Drives fill these fixed-width fields with spaces, which trimmed() removes.
    AInformation.Vendor = QString::fromLatin1(FInfo[0].vendor).trimmed();
    AInformation.Product = QString::fromLatin1(FInfo[0].product).trimmed();
    AInformation.Revision = QString::fromLatin1(FInfo[0].revision).trimmed();
    return TBurnResult::Success();
  }

  TBurnResult GetInsertedDiscType(int &ADiscType) override
  {
    // Asked before the profile, because an empty drive is known by its status and
    // DiscTypeOfProfile has no number that gives DISC_TYPE_NO_MEDIA.
    if (burn_disc_get_status(FDrive) == BURN_DISC_EMPTY) {
      ADiscType = DISC_TYPE_NO_MEDIA;
      return TBurnResult::Success();
    }
    int profile = 0;
    char name[80] = {};
    if (burn_disc_get_profile(FDrive, &profile, name) <= 0)
      return LibburnFailure(QStringLiteral("Cannot read the disc's profile"));
    ADiscType = DiscTypeOfProfile(profile);
    return TBurnResult::Success();
  }

  TBurnResult GetSpeeds(TDriveSpeeds &ASpeeds) override
  {
    // One number per direction comes from libburn, so the current and the maximum speed are equal
    // here. Negative answers become 0 before the cast, which would turn -1 into 4294967295.
    ASpeeds.CurrentWrite = static_cast<std::uint32_t>(std::max(0, burn_drive_get_write_speed(FDrive)));
    ASpeeds.MaxWrite = ASpeeds.CurrentWrite;
    ASpeeds.CurrentRead = static_cast<std::uint32_t>(std::max(0, burn_drive_get_read_speed(FDrive)));
    ASpeeds.MaxRead = ASpeeds.CurrentRead;
    return TBurnResult::Success();
  }

  TBurnResult SetSpeeds(std::uint32_t AReadSpeed, std::uint32_t AWriteSpeed) override
  {
    // libburn takes 0 as the fastest speed. So 7056 is passed on as it is, while 65535 and
    // anything above it become 0.
    const auto libburnSpeed = [](std::uint32_t ASpeed) { return ASpeed >= FastestSpeed ? 0 : int(ASpeed); };
    burn_drive_set_speed(FDrive, libburnSpeed(AReadSpeed), libburnSpeed(AWriteSpeed));
    return TBurnResult::Success();
  }

  TBurnResult ProbeSupportedWriteModes(TSupportedWriteModes &AModes) override
  {
    AModes.TAO = FInfo[0].tao_block_types != 0;
    AModes.SAO = (FInfo[0].sao_block_types & BURN_BLOCK_SAO) != 0;
    // Both modes are written with BURN_WRITE_SAO and BURN_BLOCK_SAO, so one answer serves for the
    // two; the raw mode needs the 96-byte subchannel block type that DiscAtOnceRawPWFromFile uses.
    AModes.DAOPQ = AModes.SAO;
    AModes.DAORawPW = (FInfo[0].raw_block_types & BURN_BLOCK_RAW96R) != 0;
    return TBurnResult::Success();
  }

  TBurnResult ProbeSupportedReadModes(TSupportedReadModes &AModes) override
  {
    AModes = {};
    // Role 1 is a real optical drive; 2 and 4 are pseudo-drives whose file can be read at any
    // address.
    const int role = burn_drive_get_drive_role(FDrive);
    // Every drive but a write-only pseudo-drive reads the user data of its blocks.
    AModes.Cooked = role == 1 || role == 2 || role == 4;
    if (role == 1) {
      // The drive's "CD Read" feature (0x1E) is the READ CD command, which reads whole 2352-byte sectors. Which
      // subchannels it delivers alongside the drive tells in its capabilities page, which libburn does not hand out.
      unsigned char flags = 0, length = 0;
      unsigned char *data = nullptr;
      // Bit 0 of the flags says that the feature is current, that is, usable with the medium now
      // in the drive. The answer can therefore change with the disc.
      if (burn_drive_get_feature(FDrive, 0x1e, &flags, &length, &data, nullptr) > 0)
        AModes.Raw = (flags & 1) != 0;
      // The feature's data is allocated by libburn and owned by the caller. When the query gave
      // none the pointer is null, which free accepts.
      std::free(data);
    }
    return TBurnResult::Success();
  }

  TBurnResult GetTOCInformation(QList<TTocEntry> &AEntries) override
  {
    // Cleared first, so a failure leaves no entries of an earlier call behind.
    AEntries.clear();
    const burn_disc_status status = burn_disc_get_status(FDrive);
    if (status == BURN_DISC_EMPTY || status == BURN_DISC_UNREADY || status == BURN_DISC_UNGRABBED)
      return LibburnFailure(QStringLiteral("No disc is ready in the drive"));
    int profile = 0;
    char name[80] = {};
    // Media written over in place show one track to the drive however many sessions the image has,
    // so their sessions are looked up in the volume descriptors instead.
    if (burn_disc_get_profile(FDrive, &profile, name) > 0 && OverwriteableProfile(profile))
      return VolumeDescriptorSessions(AEntries);
    burn_disc *disc = burn_drive_get_disc(FDrive);
    if (!disc) {
      // Called for its effect on libburn's message queue alone; the result is dropped, as a
      // missing table is no failure here.
      LibburnFailure(QString());
      return TBurnResult::Success(); // a blank disc has no table of contents
    }
    int sessions = 0;
    burn_session **session = burn_disc_get_sessions(disc, &sessions);
    for (int s = 0; s < sessions; ++s) {
      int tracks = 0;
      burn_track **track = burn_session_get_tracks(session[s], &tracks);
      for (int t = 0; t < tracks; ++t) {
        burn_toc_entry entry{};
        burn_track_get_entry(track[t], &entry);
        TTocEntry toc;
        // Bit 0 says that the high bytes, block address and track length are filled in. Session
        // numbers above 255 need the high byte: 1 and 4 give 1 * 256 + 4 = 260.
        toc.Session = (entry.extensions_valid & 1) ? entry.session_msb << 8 | entry.session : entry.session;
        toc.Track = (entry.extensions_valid & 1) ? entry.point_msb << 8 | entry.point : entry.point;
        // Without the extension the address is in minutes, seconds and frames, 75 frames to a
        // second, with block 0 at 00:02:00. A start of 00:04:00 is 300 - 150 = block 150; earlier
        // times would be negative and are held at 0.
        toc.StartAddress = (entry.extensions_valid & 1)
                               ? std::uint32_t(std::max(0, entry.start_lba))
                               : std::uint32_t(std::max(0, burn_msf_to_lba(entry.pmin, entry.psec, entry.pframe)));
        // The plain entry carries no length, so 0 here stands for an unknown size and not for an
        // empty track.
        toc.Blocks = (entry.extensions_valid & 1) ? std::uint32_t(std::max(0, entry.track_blocks)) : 0;
        // Bit 2 of the control field marks a data track; on audio tracks it is clear.
        toc.Data = (entry.control & 4) != 0;
        AEntries << toc;
      }
    }
    // Sessions and tracks belong to this disc object, so it is freed after the last of them has
    // been read.
    burn_disc_free(disc);
    return TBurnResult::Success();
  }

  TBurnResult GetBUP(bool &ASupported) override
  {
    burn_write_opts *opts = burn_write_opts_new(FDrive);
    if (!opts)
      return LibburnFailure(QStringLiteral("Cannot ask the drive for buffer-underrun protection"));
    // Asked by trying: the option is set on throwaway write options, and libburn answers 1 when
    // the drive accepts it. FBufferUnderrunProtection is not touched.
    ASupported = burn_write_opts_set_underrun_proof(opts, 1) == 1;
    burn_write_opts_free(opts);
    return TBurnResult::Success();
  }

  TBurnResult GetTestWriteSupport(bool &ASupported) override
  {
    ASupported = FInfo[0].write_simulate != 0;
    burn_multi_caps *caps = nullptr;
    // The drive's own flag may be clear although the loaded medium can be simulated, so either
    // answer is enough.
    if (burn_disc_get_multi_caps(FDrive, BURN_WRITE_NONE, &caps, 0) > 0 && caps)
      ASupported = ASupported || caps->might_simulate;
    burn_disc_free_multi_caps(&caps);
    LibburnFailure(QString());
    return TBurnResult::Success();
  }

  TBurnResult GetTrackInformation(TTrackInformation &AInformation) override
  {
    const burn_disc_status status = burn_disc_get_status(FDrive);
    AInformation.Writable = status == BURN_DISC_BLANK || status == BURN_DISC_APPENDABLE;
    int lba = 0;
    int nwa = 0;
    // The address is asked for only on a disc that can take a write. Validity needs its own flag,
    // because 0 is both the real address on a blank disc and the value given when there is none.
    AInformation.NextWritableValid =
        AInformation.Writable && burn_disc_track_lba_nwa(FDrive, nullptr, 0, &lba, &nwa) > 0 && nwa >= 0;
    AInformation.NextWritableAddress = AInformation.NextWritableValid ? std::uint32_t(nwa) : 0;
    LibburnFailure(QString()); // what the query left in the queue is not a write's failure
    return TBurnResult::Success();
  }

  TBurnResult IsDiscBlank(bool &ABlank) override
  {
    ABlank = burn_disc_get_status(FDrive) == BURN_DISC_BLANK;
    return TBurnResult::Success();
  }

  TBurnResult IsDiscAppendable(bool &AAppendable) override
  {
    AAppendable = burn_disc_get_status(FDrive) == BURN_DISC_APPENDABLE;
    return TBurnResult::Success();
  }

  TBurnResult GetDiscFreeSpace(std::int64_t &ABytes) override
  {
    const burn_disc_status status = burn_disc_get_status(FDrive);
    // Other states, such as a full or missing disc, count as no free space and the drive is not
    // asked.
    ABytes = status == BURN_DISC_BLANK || status == BURN_DISC_APPENDABLE
                 ? static_cast<std::int64_t>(burn_disc_available_space(FDrive, nullptr))
                 : 0;
    return TBurnResult::Success();
  }

  TBurnResult GetDiscUsedSpace(std::int64_t &ABytes) override
  {
    ABytes = 0;
    if (burn_disc *disc = burn_drive_get_disc(FDrive)) {
      // Widened before multiplying: 2000000 sectors are 4096000000 bytes, more than a 32-bit int
      // holds. A drive without a disc object, such as one with a blank disc, leaves the 0 from
      // above.
      ABytes = std::int64_t(burn_disc_get_sectors(disc)) * 2048;
      burn_disc_free(disc);
    }
    return TBurnResult::Success();
  }

  TBurnResult TestUnitReady() override
  {
    const burn_disc_status status = burn_disc_get_status(FDrive);
    if (status == BURN_DISC_EMPTY || status == BURN_DISC_UNREADY || status == BURN_DISC_UNGRABBED)
      return LibburnFailure(QStringLiteral("No disc is ready in the drive"));
    return TBurnResult::Success();
  }

  TBurnResult SetBUP(bool AOn) override
  {
    // Takes effect when WriteOptions builds the options of the next write, so it has to come
    // before the writing call.
    FBufferUnderrunProtection = AOn;
    return TBurnResult::Success();
  }

  TBurnResult SendOPC() override
  {
    // Does not calibrate now: it makes the writes that follow ask the drive for calibration first.
    // Nothing in the class clears it again.
    FPowerCalibration = true;
    return TBurnResult::Success();
  }

  TBurnResult TrackAtOnceFromFile(const TAudioTrack &ATrack, bool ATestWrite) override
  {
    // For a real write, success means that the track was accepted and not that it was burned. The
    // file is checked here so that a bad one is refused at its own call instead of at
    // CloseSession.
    if (!ATestWrite) {
      const TWavPcm pcm = ProbeWavPcm(ATrack.FileName);
      if (!pcm.Readable || !pcm.CDAudio)
        return TBurnResult::Failure(-1, QStringLiteral("Not a 44.1 kHz 16-bit stereo WAV file: ") + ATrack.FileName);
      FKeptTracks.push_back(ATrack);
      return TBurnResult::Success();
    }
    return WriteAudio({ATrack}, BURN_WRITE_TAO, BURN_BLOCK_MODE1, true, false, false);
  }

  TBurnResult SessionAtOnce(const QList<TAudioTrack> &ATracks, bool ATestWrite) override
  {
    // Differs from DiscAtOncePQFromFile only in leaving out the CD-TEXT.
    return WriteAudio(ATracks, BURN_WRITE_SAO, BURN_BLOCK_SAO, ATestWrite, false, false);
  }

  TBurnResult DiscAtOncePQFromFile(const QList<TAudioTrack> &ATracks, bool ATestWrite) override
  {
    return WriteAudio(ATracks, BURN_WRITE_SAO, BURN_BLOCK_SAO, ATestWrite, false, true);
  }

  TBurnResult DiscAtOnceRawPWFromFile(const QList<TAudioTrack> &ATracks, bool ATestWrite) override
  {
    return WriteAudio(ATracks, BURN_WRITE_RAW, BURN_BLOCK_RAW96R, ATestWrite, false, true);
  }

  TBurnResult SetCDTextItem(int ATrack, const QString &AArtist, const QString &ATitle) override
  {
    // A CD has at most 99 tracks, and entry 0 belongs to the disc.
    if (ATrack < 0 || ATrack > 99)
      return TBurnResult::Failure(-1, QStringLiteral("No such track: %1").arg(ATrack));
    // Entries skipped over stay empty and write no packs. Setting track 3 on an empty list makes
    // four entries, of which 0 to 2 are blank until their own call.
    if (FCDText.size() <= ATrack)
      FCDText.resize(ATrack + 1);
    FCDText[ATrack] = {CDTextOf(AArtist), CDTextOf(ATitle)};
    return TBurnResult::Success();
  }

  TBurnResult CloseSession() override
  {
    if (FKeptTracks.isEmpty())
      return TBurnResult::Success();
    // The list is emptied before the write starts, so a failed write is not repeated by the next
    // CloseSession. Errors from burning the kept tracks surface here.
    const QList<TAudioTrack> tracks = std::exchange(FKeptTracks, {});
    return WriteAudio(tracks, BURN_WRITE_TAO, BURN_BLOCK_MODE1, false, false, false);
  }

  TBurnResult TrackAtOnceFromTree(TIsoTree &ATree, bool ATestWrite, bool AMultiSession) override
  {
    // Taking the source uses it up: each write, a test write included, needs a BuildImage of its
    // own before it.
    burn::burn_source *source = ATree.TakeSource();
    if (!source)
      return TBurnResult::Failure(-1, QStringLiteral("The image is not built"));
    TDiscLayout layout;
    layout.AddTrack(source, BURN_MODE1);
    // The layout has its own reference by now, so this one can go and the source lives until the
    // layout is destroyed.
    burn_source_free(source);
    burn_write_opts *opts = WriteOptions(ATestWrite, AMultiSession);
    char reasons[BURN_REASONS_LEN] = {};
    // libburn picks the write type that suits the medium and the options. When none fits, it
    // explains why in the reasons, which become the message, while the number comes from the
    // message queue.
    if (burn_write_opts_auto_write_type(opts, layout.Disc(), reasons, 0) == BURN_WRITE_NONE) {
      burn_write_opts_free(opts);
      return TBurnResult::Failure(LibburnFailure(QString()).Exception, QString::fromUtf8(reasons));
    }
    const TBurnResult result = RunWrite(opts, layout.Disc());
    burn_write_opts_free(opts);
    return result;
  }

  void Cancel() override
  {
    // Set before the drive is told, so that WaitUntilIdle already sees the flag when the cancelled
    // job turns idle.
    FCancelled = true;
    burn_drive_cancel(FDrive);
  }

  TBurnResult Eject() override
  {
    if (FReleased)
      return TBurnResult::Success();
    std::lock_guard lock(DriveManagementMutex());
    // The 1 ejects the disc, where the destructor's 0 leaves it in. FReleased then keeps the
    // destructor from releasing the drive a second time.
    burn_drive_release(FDrive, 1);
    FReleased = true;
    return TBurnResult::Success();
  }

  TBurnResult Blank(bool AFast) override
  {
    FCancelled = false;
    // Returns at once while the erasing goes on in libburn's thread. 1 asks for the quick way that
    // erases only what is needed for the disc to count as blank.
    burn_disc_erase(FDrive, AFast ? 1 : 0);
    return WaitUntilIdle(QStringLiteral("The disc could not be erased"), false);
  }

private:
  // The sessions of an image written over in place, as multi-session writers chain them. Block 0 starts a volume
  // that reaches to the end of the newest session; when block 32 starts a volume too, the sessions begin there,
  // each volume's size counted from its own first block and the next session at the following multiple of 32
  // blocks, all within the whole. Otherwise the volume at block 0 is the one session. One data track each.
  TBurnResult VolumeDescriptorSessions(QList<TTocEntry> &AEntries)
  {
    // The descriptor lies 16 blocks behind the start of its volume, so start 32 reads block 48, at
    // byte 98304. A failed or short read counts as no volume.
    const auto volumeAt = [this](std::uint32_t AStart) -> std::uint32_t {
      unsigned char block[2048];
      off_t read = 0;
      if (burn_read_data(FDrive, off_t(AStart + 16) * 2048, reinterpret_cast<char *>(block), sizeof block, &read,
                         2 | 4) <= 0 ||
          read != off_t(sizeof block))
        return 0;
      return VolumeSpaceSize(block);
    };
    const std::uint32_t whole = volumeAt(0);
    std::uint32_t start = 32;
    // A whole of 32 blocks or fewer has no room for a session at block 32, so nothing is read
    // there.
    std::uint32_t size = whole > start ? volumeAt(start) : 0;
    if (whole && (size == 0 || start + size > whole))
      AEntries << TTocEntry{1, 1, 0, whole, true};
    // With a whole of 1000 and 300 blocks at 32, session 1 is 32 to 331. The next start is (32 +
    // 300 + 31) / 32 * 32 = 352; if 648 blocks are found there, they end exactly at 1000 and are
    // session 2. The following start, 1024, lies past the whole, so size becomes 0 and the loop
    // ends.
    for (int session = 1; size > 0 && start + size <= whole; ++session) {
      AEntries << TTocEntry{session, session, start, size, true};
      start = (start + size + 31) / 32 * 32;
      size = start < whole ? volumeAt(start) : 0;
    }
    LibburnFailure(QString()); // a read past what was written leaves its message, which is no failure here
    return TBurnResult::Success();
  }

  void Report(int ANumber, std::int64_t AFirst = 0, std::int64_t ASecond = 0)
  {
    // Calling an empty std::function would throw, and a drive may be used without a callback.
    if (FCallback)
      FCallback(ANumber, AFirst, ASecond);
  }

  burn_write_opts *WriteOptions(bool ATestWrite, bool AMultiSession) const
  {
    // The caller owns the options and has to free them on each way out.
    burn_write_opts *opts = burn_write_opts_new(FDrive);
    burn_write_opts_set_simulate(opts, ATestWrite ? 1 : 0);
    burn_write_opts_set_underrun_proof(opts, FBufferUnderrunProtection ? 1 : 0);
    burn_write_opts_set_perform_opc(opts, FPowerCalibration ? 1 : 0);
    // Multi leaves the disc open for another session; without it the write closes the disc.
    burn_write_opts_set_multi(opts, AMultiSession ? 1 : 0);
    // A pseudo-drive's file is written as other programs write files, left to the system to flush (libburn's
    // fsync every 16 MB made a 1 GB image wait on the disk again and again).
    burn_write_opts_set_stdio_fsync(opts, -1);
    return opts;
  }

  // Builds a layout with one audio track per file, has libburn check it against the options, then
  // runs the write. The flag ACDText decides whether the stored texts go along; they stay in
  // FCDText afterwards.
  TBurnResult WriteAudio(const QList<TAudioTrack> &ATracks, burn_write_types AType, int ABlockType, bool ATestWrite,
                         bool AMultiSession, bool ACDText)
  {
    Report(4);
    TDiscLayout layout;
    for (int i = 0; i < ATracks.size(); ++i) {
      TBurnResult opened;
      burn::burn_source *source = WavSource(ATracks[i].FileName, opened);
      // The layout's destructor releases the tracks added so far, so a bad file in the middle of
      // the list leaves nothing behind and the drive has not been written to.
      if (!source)
        return opened;
      burn_track *track = layout.AddTrack(source, BURN_AUDIO);
      burn_source_free(source);
      // Entry 0 is the disc, so the second track (i = 1) takes entry 2 and needs a list of at
      // least three entries.
      if (ACDText && i + 1 < FCDText.size())
        SetTrackCDText(track, FCDText[i + 1]);
    }
    if (ACDText && !FCDText.isEmpty())
      SetSessionCDText(layout.Session(), FCDText[0]);
    burn_write_opts *opts = WriteOptions(ATestWrite, AMultiSession);
    if (burn_write_opts_set_write_type(opts, AType, ABlockType) <= 0) {
      burn_write_opts_free(opts);
      return LibburnFailure(QStringLiteral("The drive cannot write in this mode"));
    }
    char reasons[BURN_REASONS_LEN] = {};
    // Checks mode, medium and tracks together before anything is burned. The text comes from the
    // reasons, and the call below takes the queued messages away so that they do not turn up in a
    // later failure.
    if (burn_precheck_write(opts, layout.Disc(), reasons, 0) <= 0) {
      burn_write_opts_free(opts);
      LibburnFailure(QString());
      return TBurnResult::Failure(-1, QString::fromUtf8(reasons));
    }
    const TBurnResult result = RunWrite(opts, layout.Disc());
    burn_write_opts_free(opts);
    return result;
  }

  TBurnResult RunWrite(burn_write_opts *AOptions, burn_disc *ADisc)
  {
    FCancelled = false;
    LibburnFailure(QString()); // a write's failure is what it queues itself
    Report(6);
    // Only starts the write. The options and the disc must outlive it, which holds because both
    // callers free them after this method has returned, when the drive is idle again.
    burn_disc_write(AOptions, ADisc);
    return WaitUntilIdle(QStringLiteral("The write failed"), true);
  }

  // AWrite: a write, whose start and end are reported even when it was over before the first look.
  TBurnResult WaitUntilIdle(const QString &AFailure, bool AWrite)
  {
    // These two flags let the numbers 40 and 8 go out once per job, however many polls see the
    // same state.
    bool writing = false;
    bool finishing = false;
    if (AWrite) {
      writing = true;
      Report(40);
    }
    burn_progress progress{};
    for (;;) {
      const burn_drive_status status = burn_drive_get_status(FDrive, &progress);
      if (status == BURN_DRIVE_IDLE)
        break;
      if (status == BURN_DRIVE_WRITING || status == BURN_DRIVE_ERASING) {
        if (!writing) {
          writing = true;
          Report(40);
        }
        // Until libburn knows the total it is 0, and a caller working out a percentage would
        // divide by it.
        if (progress.sectors > 0)
          Report(12, progress.sectors, progress.sector);
      } else if ((status == BURN_DRIVE_CLOSING_TRACK || status == BURN_DRIVE_CLOSING_SESSION ||
                  status == BURN_DRIVE_WRITING_LEADOUT) &&
                 !finishing) {
        // Closing the track, closing the session and the lead-out count as one finishing phase;
        // the first of them to be seen sends the report.
        finishing = true;
        Report(8, 100);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(PollMs));
    }
    // An erase that was over before the first poll sent no 40, so it gets no 41 either.
    if (writing)
      Report(41);
    // A short closing phase can fall between two polls. The report is then made up for here, so in
    // that case 8 comes after 41 and not before it.
    if (!finishing)
      Report(8, 100);
    // Both are needed: a cancelled job is not a success even if libburn has no complaint about it.
    if (burn_drive_wrote_well(FDrive) > 0 && !FCancelled)
      return TBurnResult::Success();
    // The queue is read for a cancelled job too. Its number is kept, or becomes -1 when it is 0,
    // and only the text is replaced.
    const TBurnResult failure = LibburnFailure(AFailure);
    return FCancelled ? TBurnResult::Failure(failure.Exception, QStringLiteral("Cancelled")) : failure;
  }

  QString FAddress;
  burn_drive_info *FInfo;
  // Obtained from FInfo and not to be used after Eject.
  burn_drive *FDrive;
  TCallback FCallback;
  bool FReleased = false;
  bool FBufferUnderrunProtection = false;
  bool FPowerCalibration = false;
  // Atomic because Cancel sets it from another thread while WaitUntilIdle reads it.
  std::atomic<bool> FCancelled{false};
  // Tracks accepted for the open track-at-once session, in burning order, until CloseSession takes
  // them.
  QList<TAudioTrack> FKeptTracks;
  // Indexed by track number, with the disc's own texts at 0.
  QList<TCDText> FCDText;
};

TDiscType DiscTypeOfProfileImpl(int AProfile)
{
  switch (AProfile) {
  case 0x08: return DISC_TYPE_CDROM;
  case 0x09: return DISC_TYPE_CDR;
  case 0x0A: return DISC_TYPE_CDRW;
  case 0x10: return DISC_TYPE_DVDROM;
  case 0x11: return DISC_TYPE_DVDR;
  case 0x12: return DISC_TYPE_DVDRAM;
  case 0x13: return DISC_TYPE_DVDRWRO;
  case 0x14: return DISC_TYPE_DVDRWSR;
  case 0x15: return DISC_TYPE_DVDR_DL;
  case 0x1A: return DISC_TYPE_DVDPLUSRW;
  case 0x1B: return DISC_TYPE_DVDPLUSR;
  case 0x2B: return DISC_TYPE_DVDPLUSR_DL;
  case 0x20: return DISC_TYPE_DDCDROM;
  case 0x21: return DISC_TYPE_DDCDR;
  case 0x22: return DISC_TYPE_DDCDRW;
  case 0x40: return DISC_TYPE_BDROM;
  // Both kinds of BD-R, sequential and random recording, count as one disc type.
  case 0x41:
  case 0x42: return DISC_TYPE_BDR;
  case 0x43: return DISC_TYPE_BDRE;
  case 0x50: return DISC_TYPE_HDDVDROM;
  case 0x51: return DISC_TYPE_HDDVDR;
  case 0x53: return DISC_TYPE_HDDVDRW;
  // Also reached by a pseudo-drive's 0xffff, which OverwriteableProfile knows but which is no disc
  // type.
  default: return DISC_TYPE_UNKNOWN;
  }
}

TWavPcm ProbeWavPcmImpl(const QString &AFileName)
{
  StartDiscLibraries();
  TWavPcm pcm;
  QByteArray path = QFile::encodeName(AFileName);
  libdax_audioxtr *extractor = nullptr;
  // A file that cannot be opened as audio is an answer and not an error: the result keeps Readable
  // false, and the message is taken off the queue.
  if (libdax_audioxtr_new(&extractor, path.data(), 0) <= 0) {
    LibburnFailure(QString());
    return pcm;
  }
  char *format = nullptr;
  char *info = nullptr;
  int channels = 0;
  int rate = 0;
  int bits = 0;
  int msbFirst = 0;
  off_t size = 0;
  if (libdax_audioxtr_get_id(extractor, &format, &info, &channels, &rate, &bits, &msbFirst, 0) > 0 &&
      libdax_audioxtr_get_size(extractor, &size, 0) > 0) {
    pcm.Readable = true;
    // A 48 kHz WAV is therefore readable but not fit for burning, and callers test both flags.
    pcm.CDAudio = qstrcmp(format, ".wav") == 0 && channels == 2 && rate == 44100 && bits == 16 && msbFirst == 0;
    pcm.DataSize = static_cast<std::int64_t>(size);
    // The extractor has read the header: its file stands at the first sample.
    int fd = -1;
    if (libdax_audioxtr_detach_fd(extractor, &fd, 0) > 0 && fd >= 0) {
      // Seeking by 0 from the current place moves nothing and tells the position. The descriptor
      // was detached, so it must be closed here.
      pcm.DataOffset = static_cast<std::int64_t>(::lseek(fd, 0, SEEK_CUR));
      ::close(fd);
    } else {
      // Without a descriptor the samples are taken to end the file: 1764044 bytes with 1764000 of
      // samples give an offset of 44.
      pcm.DataOffset = QFileInfo(AFileName).size() - pcm.DataSize;
    }
  }
  libdax_audioxtr_destroy(&extractor, 0);
  return pcm;
}

QStringList ScanBurnerDrivesImpl()
{
  StartDiscLibraries();
  std::lock_guard lock(DriveManagementMutex());
  burn_drive_info *infos = nullptr;
  unsigned int count = 0;
  // The scan runs in the background and answers 0 until it is done, so the same call is repeated
  // with the same variables.
  while (burn_drive_scan(&infos, &count) == 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  QStringList addresses;
  for (unsigned int i = 0; i < count; ++i) {
    char address[BURN_DRIVE_ADR_LEN] = {};
    if (burn_drive_get_adr(&infos[i], address) > 0)
      addresses << QString::fromLocal8Bit(address);
  }
  // The addresses have been copied into the list, so the array can go; no drive stays grabbed by
  // the scan.
  if (infos)
    burn_drive_info_free(infos);
  LibburnFailure(QString());
  return addresses;
}

std::unique_ptr<TBurnerDrive> OpenBurnerDriveImpl(const QString &AAddress, TBurnResult &AResult)
{
  StartDiscLibraries();
  std::lock_guard lock(DriveManagementMutex());
  // Empties the queue of older messages, so that a failure below is explained by its own.
  LibburnFailure(QString());
  burn_drive_info *infos = nullptr;
  QByteArray address = AAddress.toLocal8Bit();
  // The last argument lets libburn load the tray. Anything but 1 means that no drive was grabbed,
  // for instance because another program holds it.
  if (burn_drive_scan_and_grab(&infos, address.data(), 1) != 1) {
    AResult = LibburnFailure(QStringLiteral("Cannot open the drive ") + AAddress);
    return nullptr;
  }
  AResult = TBurnResult::Success();
  // From here the drive object owns the array and the grab, and its destructor gives both back.
  return std::make_unique<TLibburnDrive>(AAddress, infos);
}

} // namespace libburn_drive

// This and the three functions below carry the names that BurnerDrive.h declares. They forward
// into libburn_drive, so libburn's own names stay out of the outer namespace.
TDiscType DiscTypeOfProfile(int AProfile)
{
  return libburn_drive::DiscTypeOfProfileImpl(AProfile);
}

TWavPcm ProbeWavPcm(const QString &AFileName)
{
  return libburn_drive::ProbeWavPcmImpl(AFileName);
}

QStringList ScanBurnerDrives()
{
  return libburn_drive::ScanBurnerDrivesImpl();
}

std::unique_ptr<TBurnerDrive> OpenBurnerDrive(const QString &AAddress, TBurnResult &AResult)
{
  return libburn_drive::OpenBurnerDriveImpl(AAddress, AResult);
}

} // namespace tavrin::disc
