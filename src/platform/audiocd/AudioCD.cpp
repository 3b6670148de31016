/*
 * Finds CD drives, describes them, reads a disc's table of contents and derives its freedb id.
 * ReadToc collects two views of the disc: Tracks holds the playable audio tracks with their
 * lengths, while Starts and LeadOut keep the raw layout, which FreedbId needs without touching the
 * drive again. The libcdio calls are made under the shared open lock. Ejecting goes through the
 * storage service instead of libcdio.
 */
#include "platform/audiocd/AudioCD.h"

#include "platform/audiocd/CdioLock.h"

#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#include <cdio/cdio.h>
#include <cdio/device.h>
#include <cdio/track.h>

#include <discid/discid.h>

#include <cmath>
#include <memory>

namespace tavrin::audiocd {

namespace {

// Lets a unique_ptr close the libcdio handle on every return path; the deleter is not run for a
// null handle.
struct TCdioCloser
{
  void operator()(CdIo_t *ACdio) const { cdio_destroy(ACdio); }
};

} // namespace

int TAudioCDTrack::Seconds() const
{
  // 187 frames are 2.49 seconds and give 2; 188 are 2.51 and give 3.
  return int(std::nearbyint(double(Frames) / 75.0));  // the default rounding mode: a half to even
}

QStringList Drives()
{
  QStringList drives;
  std::unique_lock lock(CdioOpenMutex());
  if (char **list = cdio_get_devices(DRIVER_DEVICE)) {
    // The list ends with a null pointer and belongs to the caller, so its strings are copied
    // before it is freed.
    for (char **d = list; *d; ++d)
      drives << QString::fromLocal8Bit(*d);
    cdio_free_device_list(list);
  }
#ifdef TAVRIN_PSEUDO_AUDIO_CDS
  // A test build also offers the disc images (CUE sheets) that TAVRIN_PSEUDO_AUDIO_CDS names, separated by ";".
  drives << qEnvironmentVariable("TAVRIN_PSEUDO_AUDIO_CDS").split(u';', Qt::SkipEmptyParts);
#endif
  return drives;
}

QString DriveLabel(const QString &ADevice)
{
  const QString label = QStringLiteral("(%1)").arg(ADevice);
  // An image file has no hardware to ask, so it is not opened at all.
  if (ADevice.isEmpty() || QFileInfo(ADevice).isFile())
    return label;
  const QByteArray device = QFile::encodeName(ADevice);
  std::unique_lock lock(CdioOpenMutex());
  std::unique_ptr<CdIo_t, TCdioCloser> cdio(cdio_open(device.constData(), DRIVER_DEVICE));
  cdio_hwinfo_t info{};
  if (!cdio || !cdio_get_hwinfo(cdio.get(), &info))
    return label;
  // The fields are space-padded and may fill their buffers.
  const auto field = [](const char *AText, size_t ASize) {
    return QString::fromLatin1(AText, qsizetype(qstrnlen(AText, uint(ASize)))).simplified();
  };
  // The second simplified() removes the joining space when the maker or the model is blank, so two
  // blank fields leave an empty name.
  const QString name = QStringList{field(info.psz_vendor, sizeof info.psz_vendor), field(info.psz_model, sizeof info.psz_model)}
                           .join(QLatin1Char(' '))
                           .simplified();
  return name.isEmpty() ? label : label + QLatin1Char(' ') + name;
}

std::optional<TAudioCDToc> ReadToc(const QString &ADevice, QString &AWhy)
{
  const QByteArray device = QFile::encodeName(ADevice);
  // The whole read: a table of contents is a few calls after the open.
  std::unique_lock lock(CdioOpenMutex());
  // Declared after the lock, so the handle is closed before the lock is released.
  std::unique_ptr<CdIo_t, TCdioCloser> cdio(cdio_open(device.constData(), DRIVER_UNKNOWN));
  if (!cdio) {
    AWhy = QStringLiteral("No disc can be read in %1.").arg(ADevice);
    return std::nullopt;
  }
  const track_t first = cdio_get_first_track_num(cdio.get());
  const track_t count = cdio_get_num_tracks(cdio.get());
  if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0) {
    AWhy = QStringLiteral("The disc in %1 has no tracks.").arg(ADevice);
    return std::nullopt;
  }
  TAudioCDToc toc;
  toc.Device = ADevice;
  toc.FirstTrack = first;
  toc.TrackCount = count;
  for (track_t t = first; t < first + count; ++t) {
    // Appended before any track is skipped: entry i must stay the start of track FirstTrack + i,
    // or FreedbId would assign the offsets to the wrong tracks.
    toc.Starts.append(cdio_get_track_lsn(cdio.get(), t));
    if (cdio_get_track_format(cdio.get(), t) != TRACK_FORMAT_AUDIO)
      continue;
    const lsn_t start = cdio_get_track_lsn(cdio.get(), t);
    // The next track's start, or the lead-out's after the last.
    const lsn_t end = cdio_get_track_lsn(cdio.get(), t + 1 < first + count ? track_t(t + 1) : track_t(CDIO_CDROM_LEADOUT_TRACK));
    // A track without a usable length is left out of Tracks only. A start of 1000 and an end of
    // 16000 give 15000 frames, 200 seconds.
    if (start == CDIO_INVALID_LSN || end == CDIO_INVALID_LSN || end <= start)
      continue;
    toc.Tracks.append({int(t), int(end - start)});
  }
  toc.LeadOut = cdio_get_track_lsn(cdio.get(), CDIO_CDROM_LEADOUT_TRACK);
  return toc;
}

QString FreedbId(const TAudioCDToc &AToc)
{
  const qsizetype count = AToc.Starts.size();
  if (count == 0 || AToc.FirstTrack < 1 || AToc.FirstTrack + count - 1 > 99)
    return {};
  // libdiscid counts in addresses that start 150 sectors (the two-second lead-in) before the first sector.
  int offsets[100] = {};
  // Slot 0 holds the lead-out and slot n the start of track n, so a track 1 at sector 0 is stored
  // as 150 in slot 1.
  offsets[0] = AToc.LeadOut + CDIO_PREGAP_SECTORS;
  for (qsizetype i = 0; i < count; ++i) {
    // Starts have to rise strictly; a negative or repeated one ends the attempt with an empty id.
    if (AToc.Starts[i] < 0 || (i > 0 && AToc.Starts[i] <= AToc.Starts[i - 1]))
      return {};
    offsets[AToc.FirstTrack + i] = AToc.Starts[i] + CDIO_PREGAP_SECTORS;
  }
  if (AToc.LeadOut <= AToc.Starts.last())
    return {};
  std::unique_ptr<DiscId, void (*)(DiscId *)> disc(discid_new(), discid_free);
  if (!disc || !discid_put(disc.get(), AToc.FirstTrack, int(AToc.FirstTrack + count - 1), offsets))
    return {};
  // The id's text belongs to the disc object, so it is copied into the QString before that object
  // is freed.
  return QString::fromLatin1(discid_get_freedb_id(disc.get()));
}

bool EjectDisc(udisks::TUDisks2 &AUDisks, const QString &ADevice, udisks::TUDisks2::TDone ADone)
{
  // False also means that ADone will not be called, so the caller must not wait for it.
  if (ADevice.isEmpty() || QFileInfo(ADevice).isFile())
    return false;
  AUDisks.EjectDrive(ADevice, std::move(ADone));
  return true;
}

} // namespace tavrin::audiocd
