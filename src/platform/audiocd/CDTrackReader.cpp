/*
 * Opens one audio track and hands out its samples in successive blocks of whole sectors. Open
 * checks the disc and the track, fixes the sector range and picks one of two paths: a disc image
 * is read directly, a drive through paranoia. Read continues from the stored position and moves it
 * only past sectors it has delivered. The reader owns all the libcdio handles through Impl.
 */
#include "CDTrackReader.h"
#include "CdioLock.h"

#include <QtEndian>

#include <algorithm>

#include <cdio/cdio.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

namespace tavrin::audiocd {

struct TCDTrackReader::Impl
{
  CdIo_t *Cdio = nullptr;
  cdrom_drive_t *Drive = nullptr;
  cdrom_paranoia_t *Paranoia = nullptr;
  // Next is the sector to read next and Last is inclusive, so the track has ended once Next is
  // greater than Last.
  lsn_t Next = 0;
  lsn_t Last = 0;
  // A disc image holds the samples as they are: read straight, without paranoia's re-reads and checks.
  bool Image = false;

  // Released in reverse order of creation, as each layer uses the one below. The drive is closed
  // without its CdIo_t handle, which would otherwise be destroyed twice. Null members allow for an
  // Open that stopped halfway.
  ~Impl()
  {
    if (Paranoia)
      cdio_paranoia_free(Paranoia);
    if (Drive)
      cdio_cddap_close_no_free_cdio(Drive);
    if (Cdio)
      cdio_destroy(Cdio);
  }
};

TCDTrackReader::TCDTrackReader(std::unique_ptr<Impl> AImpl) : FImpl(std::move(AImpl)) {}
TCDTrackReader::~TCDTrackReader() = default;

std::unique_ptr<TCDTrackReader> TCDTrackReader::Open(const QString &ADevice, int ATrack, QString &AWhy)
{
  auto d = std::make_unique<Impl>();
  const QByteArray device = ADevice.toLocal8Bit();
  std::unique_lock lock(CdioOpenMutex());
  d->Cdio = cdio_open(device.constData(), DRIVER_UNKNOWN);
  if (!d->Cdio) {
    AWhy = QStringLiteral("No disc can be read from %1").arg(ADevice);
    return {};
  }
  d->Drive = cdio_cddap_identify_cdio(d->Cdio, CDDA_MESSAGE_FORGETIT, nullptr);
  if (!d->Drive || cdio_cddap_open(d->Drive) != 0) {
    AWhy = QStringLiteral("%1 holds no audio CD").arg(ADevice);
    return {};
  }
  // The range test comes before the cast to the 8-bit track_t, in which 257 would turn into 1.
  if (ATrack < 1 || ATrack > cdio_cddap_tracks(d->Drive) || !cdio_cddap_track_audiop(d->Drive, track_t(ATrack))) {
    AWhy = QStringLiteral("The disc has no audio track %1").arg(ATrack);
    return {};
  }
  d->Next = cdio_cddap_track_firstsector(d->Drive, track_t(ATrack));
  d->Last = cdio_cddap_track_lastsector(d->Drive, track_t(ATrack));
  if (d->Next < 0 || d->Last < d->Next) {
    AWhy = QStringLiteral("The disc has no audio track %1").arg(ATrack);
    return {};
  }
  const driver_id_t driver = cdio_get_driver_id(d->Cdio);
  d->Image = driver == DRIVER_BINCUE || driver == DRIVER_NRG || driver == DRIVER_CDRDAO;
  if (d->Image) {
    std::unique_ptr<TCDTrackReader> reader(new TCDTrackReader(std::move(d)));
    // The move has emptied d, so the range is read through the reader. Both ends count: sectors 0
    // to 99 make 100.
    reader->FSectors = int64_t(reader->FImpl->Last - reader->FImpl->Next) + 1;
    return reader;
  }
  d->Paranoia = cdio_paranoia_init(d->Drive);
  if (!d->Paranoia) {
    AWhy = QStringLiteral("Out of memory");
    return {};
  }
  // Without NEVERSKIP, paranoia may give up on a bad sector instead of retrying it without end.
  cdio_paranoia_modeset(d->Paranoia, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
  cdio_paranoia_seek(d->Paranoia, d->Next, SEEK_SET);
  std::unique_ptr<TCDTrackReader> reader(new TCDTrackReader(std::move(d)));
  reader->FSectors = int64_t(reader->FImpl->Last - reader->FImpl->Next) + 1;
  return reader;
}

int TCDTrackReader::Read(QByteArray &AOut, int ASectors)
{
  Impl &d = *FImpl;
  int done = 0;
  if (d.Image) {
    const int count = int(std::min<int64_t>(ASectors, int64_t(d.Last) - d.Next + 1));
    if (count <= 0)
      return 0;
    const qsizetype at = AOut.size();
    AOut.resize(at + qsizetype(count) * CDIO_CD_FRAMESIZE_RAW);
    if (cdio_read_audio_sectors(d.Cdio, AOut.data() + at, d.Next, uint32_t(count)) != DRIVER_OP_SUCCESS) {
      // AOut gets its old size back and Next has not moved, so another call tries the same sectors
      // again.
      AOut.resize(at);
      return -1;
    }
    d.Next += count;
    return count;
  }
  while (done < ASectors && d.Next <= d.Last) {
    const int16_t *sector = cdio_paranoia_read_limited(d.Paranoia, nullptr, 10);
    // Sectors already appended are reported first; -1 is returned only when this call has
    // delivered none.
    if (!sector)
      return done > 0 ? done : -1;
    // Paranoia hands out samples in the host's order.
    const qsizetype at = AOut.size();
    AOut.resize(at + CDIO_CD_FRAMESIZE_RAW);
    // The count is in samples: 2352 bytes are 1176 values of 16 bits.
    qToLittleEndian<int16_t>(sector, CDIO_CD_FRAMESIZE_RAW / 2, AOut.data() + at);
    ++d.Next;
    ++done;
  }
  return done;
}

} // namespace tavrin::audiocd
