#pragma once

// One optical drive, opened for one job on one thread: its queries, audio and data writing, CD-TEXT, cancel, eject
// and blanking. Every call answers with a TBurnResult: 0 for success, else an exception number and the library's
// text, which the caller puts behind a prefix of its own. TBurnerDrive is the interface; OpenBurnerDrive gives the
// one over libburn, the tests give one of their own that records its calls.
//
// A drive's address is libburn's: "/dev/sr0" for a drive of the machine, "stdio:<file>" for a pseudo-drive over a
// file. Writing calls run until the write is over and report their progress to the drive's callback, on the
// caller's thread, with these numbers: 4 analysing the sources, 6 caching, 12 a write's progress (first value the
// sectors of the whole write, second those written), 40 a write starts, 41 it has ended, 8 finishing.
// Cancel is the one call that another thread may make while a write runs.

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace tavrin::disc {

class TIsoTree;

struct TBurnResult
{
  int Exception = 0;
  QString Text;

  bool Ok() const { return Exception == 0; }
  static TBurnResult Success() { return {}; }
  static TBurnResult Failure(int AException, const QString &AText) { return {AException ? AException : -1, AText}; }
};

// The disc types of the drive record, numbered as the burner windows and the eraser know them.
enum TDiscType : int {
  DISC_TYPE_UNKNOWN = 0,
  DISC_TYPE_CDROM = 1,
  DISC_TYPE_CDR = 2,
  DISC_TYPE_CDRW = 3,
  DISC_TYPE_DVDROM = 4,
  DISC_TYPE_DVDR = 5,
  DISC_TYPE_DVDRAM = 6,
  DISC_TYPE_DVDRWRO = 7,
  DISC_TYPE_DVDRWSR = 8,
  DISC_TYPE_DVDPLUSRW = 9,
  DISC_TYPE_DDCDROM = 10,
  DISC_TYPE_DDCDR = 11,
  DISC_TYPE_DDCDRW = 12,
  DISC_TYPE_DVDPLUSR = 13,
  DISC_TYPE_NO_MEDIA = 14,
  DISC_TYPE_DVDPLUSR_DL = 15,
  DISC_TYPE_BDROM = 16,
  DISC_TYPE_DVDR_DL = 17,
  DISC_TYPE_BDR = 18,
  DISC_TYPE_BDRE = 19,
  DISC_TYPE_HDDVDROM = 20,
  DISC_TYPE_HDDVDR = 21,
  DISC_TYPE_HDDVDRW = 22,
};

// The disc type of an MMC profile number (0 when the drive has no medium: DISC_TYPE_NO_MEDIA is given by the
// drive's status, not by a profile).
TDiscType DiscTypeOfProfile(int AProfile);

// Speeds in KB/s (libburn's k, 1000 bytes a second).
struct TDriveSpeeds
{
  std::uint32_t CurrentRead = 0;
  std::uint32_t MaxRead = 0;
  std::uint32_t CurrentWrite = 0;
  std::uint32_t MaxWrite = 0;
};

// Read and write speed for SetSpeeds: this value asks for the fastest.
inline constexpr std::uint32_t FastestSpeed = 0xFFFF;

struct TDeviceInformation
{
  QString Vendor;
  QString Product;
  QString Revision;
};

struct TSupportedWriteModes
{
  bool TAO = false;
  bool SAO = false;
  bool DAOPQ = false;
  bool DAORawPW = false;
};

// How the drive reads sectors: the user data of each (cooked), the whole 2352-byte sector (raw), and either with
// the Q or the P-W subchannel alongside.
struct TSupportedReadModes
{
  bool Cooked = false;
  bool Raw = false;
  bool PQ = false;
  bool RawPQ = false;
  bool RawPW = false;
  bool RawRawPW = false;
};

// One track of the disc's table of contents: its session and number (both from 1), first block and length in
// 2048-byte blocks, and whether it holds data (not audio).
struct TTocEntry
{
  int Session = 0;
  int Track = 0;
  std::uint32_t StartAddress = 0;
  std::uint32_t Blocks = 0;
  bool Data = true;

  bool operator==(const TTocEntry &) const = default;
};

struct TTrackInformation
{
  bool Writable = false;
  bool NextWritableValid = false;
  std::uint32_t NextWritableAddress = 0;
};

// One audio track for a write: a WAV file (44.1 kHz, 16-bit, stereo), with its CD-TEXT when the disc gets one.
struct TAudioTrack
{
  QString FileName;
  QString Artist;
  QString Title;
};

// What a WAV file holds: its PCM data's place in the file and whether it burns without conversion.
struct TWavPcm
{
  bool Readable = false;
  bool CDAudio = false; // 44.1 kHz, 16-bit, stereo, little-endian PCM
  std::int64_t DataOffset = 0;
  std::int64_t DataSize = 0;
};
TWavPcm ProbeWavPcm(const QString &AFileName);

class TBurnerDrive
{
public:
  // ANumber as in the header's comment; AFirst and ASecond its two values (0 when it has none).
  using TCallback = std::function<void(int ANumber, std::int64_t AFirst, std::int64_t ASecond)>;

  virtual ~TBurnerDrive() = default;

  virtual QString Address() const = 0;
  virtual void SetCallback(TCallback ACallback) = 0;

  // Queries.
  virtual TBurnResult GetDeviceInformation(TDeviceInformation &AInformation) = 0;
  virtual TBurnResult GetInsertedDiscType(int &ADiscType) = 0;
  virtual TBurnResult GetSpeeds(TDriveSpeeds &ASpeeds) = 0;
  virtual TBurnResult SetSpeeds(std::uint32_t AReadSpeed, std::uint32_t AWriteSpeed) = 0;
  virtual TBurnResult ProbeSupportedWriteModes(TSupportedWriteModes &AModes) = 0;
  virtual TBurnResult ProbeSupportedReadModes(TSupportedReadModes &AModes) = 0;
  // The recorded tracks in disc order (none on a blank disc). On media written over in place (DVD+RW, DVD-RAM,
  // BD-RE, a pseudo-drive's file) the sessions are those the ISO 9660 volume descriptors chain, as multi-session
  // writers leave them there.
  virtual TBurnResult GetTOCInformation(QList<TTocEntry> &AEntries) = 0;
  // Buffer-underrun protection and test writing (simulation) as the drive offers them.
  virtual TBurnResult GetBUP(bool &ASupported) = 0;
  virtual TBurnResult GetTestWriteSupport(bool &ASupported) = 0;
  // The invisible track (255) where the next write would go.
  virtual TBurnResult GetTrackInformation(TTrackInformation &AInformation) = 0;
  virtual TBurnResult IsDiscBlank(bool &ABlank) = 0;
  virtual TBurnResult IsDiscAppendable(bool &AAppendable) = 0;
  // Free and used bytes of the disc.
  virtual TBurnResult GetDiscFreeSpace(std::int64_t &ABytes) = 0;
  virtual TBurnResult GetDiscUsedSpace(std::int64_t &ABytes) = 0;

  // Writing.
  virtual TBurnResult TestUnitReady() = 0;
  virtual TBurnResult SetBUP(bool AOn) = 0;
  virtual TBurnResult SendOPC() = 0;
  // One track written track-at-once, the session left open for the next (CloseSession ends it).
  virtual TBurnResult TrackAtOnceFromFile(const TAudioTrack &ATrack, bool ATestWrite) = 0;
  // All tracks in one session.
  virtual TBurnResult SessionAtOnce(const QList<TAudioTrack> &ATracks, bool ATestWrite) = 0;
  // All tracks in one session written disc-at-once, with the CD-TEXT recorded by SetCDTextItem.
  virtual TBurnResult DiscAtOncePQFromFile(const QList<TAudioTrack> &ATracks, bool ATestWrite) = 0;
  virtual TBurnResult DiscAtOnceRawPWFromFile(const QList<TAudioTrack> &ATracks, bool ATestWrite) = 0;
  // Performer and title of track ATrack (1-based), or of the disc for 0, for the next disc-at-once write.
  virtual TBurnResult SetCDTextItem(int ATrack, const QString &AArtist, const QString &ATitle) = 0;
  virtual TBurnResult CloseSession() = 0;
  // The image built by ATree in one data track; AMultiSession leaves the disc open for another session.
  virtual TBurnResult TrackAtOnceFromTree(TIsoTree &ATree, bool ATestWrite, bool AMultiSession) = 0;
  virtual void Cancel() = 0;
  // Ejects the disc and gives up the drive: no call but the destructor follows.
  virtual TBurnResult Eject() = 0;
  virtual TBurnResult Blank(bool AFast) = 0;
};

// The drives of the machine that libburn finds, by address.
QStringList ScanBurnerDrives();
// The drive at AAddress, grabbed for this job; none and the reason when it cannot be opened (busy, no access).
std::unique_ptr<TBurnerDrive> OpenBurnerDrive(const QString &AAddress, TBurnResult &AResult);

} // namespace tavrin::disc
