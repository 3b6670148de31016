#pragma once

// The drive searcher: a worker that opens every optical drive in turn, fills one drive record per drive that opens
// with the queries its owner asked for, and keeps the list for the owner, which reads it after the thread's end.
// A drive that does not open (busy, no access) is left out without a word; a query that fails leaves its field
// empty.

#include "foundation/WorkerThread.h"
#include "platform/disc/BurnerDrive.h"
#include "services/discs/burn/DeviceStruct.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

namespace tavrin {

// The masks of CalculateWhat.
enum : std::uint16_t {
  cwDeviceInformation = 0x0001, // vendor, product, revision, disc type
  cwLetter = 0x0002,
  cwSpeeds = 0x0004,
  cwReadModes = 0x0008,
  cwWriteModes = 0x0010,
  cwMediaFormats = 0x0020, // with buffer-underrun and test-write support
  cwWritable = 0x0040,
  cwBlank = 0x0080,
  cwErasable = 0x0100,
  cwFreeSize = 0x0200,
  cwUsedSize = 0x0400,
  cwDiscStatus = 0x0800,
  cwMediaInfo = 0x1000, // with the volume label when cwLetter is asked too
  cwDiscType = 0x2000,
  cwFileSystem = 0x4000,
  cwNextWritableAddress = 0x8000,
};
inline constexpr std::uint16_t AudioBurnerQueries = 0xFFFF;
inline constexpr std::uint16_t DataBurnerQueries = 0xD7C7;

// The label and file system of the disc in a drive, as the storage daemon reads them.
struct TVolumeIdentity
{
  QString Label;
  QString FileSystem;
};

// Where the searcher finds its drives: the addresses to open, how each is opened, and the identity of a drive's
// volume. DefaultDriveSource gives libburn's drives (and, in a test build, the pseudo-drives named by the
// environment's TAVRIN_PSEUDO_DRIVES, separated by ";") with the volume read from UDisks2.
struct TDriveSource
{
  std::function<QStringList()> Addresses;
  std::function<std::unique_ptr<disc::TBurnerDrive>(const QString &AAddress, disc::TBurnResult &AResult)> Open;
  std::function<TVolumeIdentity(const QString &ADevice)> Identity;
};
TDriveSource DefaultDriveSource();

// The erasable disc types: CD-RW, DVD-RAM, DVD-RW, DVD+RW, DDCD-RW, BD-RE, HD DVD-RW.
bool IsErasableDiscType(int ADiscType);

// The table of contents' tracks grouped by their sessions, both in disc order.
QList<TMediaSession> MediaSessions(const QList<disc::TTocEntry> &AToc);

// ARecord filled from ADrive with the queries of AMask, in the searcher's order.
void QueryDevice(disc::TBurnerDrive &ADrive, std::uint16_t AMask, const TDriveSource &ASource,
                 TDeviceStruct &ARecord);

class TDeviceSearcher : public TWorkerThread
{
public:
  explicit TDeviceSearcher(TDriveSource ASource = DefaultDriveSource(), QObject *AParent = nullptr);
  ~TDeviceSearcher() override;

  void CalculateWhat(std::uint16_t AMask) { m_calculate_mask = AMask; }
  // Valid from the end of the run until the searcher runs again or is freed.
  QList<TDeviceStruct> &GetDevices() { return m_devices; }

protected:
  void run() override;

private:
  TDriveSource FSource;
  std::uint16_t m_calculate_mask = 0;
  QList<TDeviceStruct> m_devices;
};

} // namespace tavrin
