/*
 * Carries dragged tracks both as the structure itself and as encoded bytes. Read returns the
 * structure when the mime data is this very class, and otherwise decodes the bytes. Decode must
 * take the fields in the order and widths Encode writes them, so the two change together, along
 * with the version number.
 */
#include "ui/dragdrop/TrackMimeData.h"

#include "ui/controls/EnumFormats.h"

#include <QDataStream>
#include <QIODevice>

namespace tavrin {

namespace {

// The first field of the bytes; a reader refuses another.
constexpr quint32 kTrackDragVersion = 1;

} // namespace

TTrackMimeData::TTrackMimeData(TTrackDrag ADrag, const QStringList &AUriFiles) : FDrag(std::move(ADrag))
{
  // Encodes the member, since ADrag has already been moved from.
  TEnumFormats::FillOwnDrag(*this, tdtTracks, Encode(FDrag), AUriFiles);
}

QString TTrackMimeData::MimeType() { return TEnumFormats::OwnTypeName(tdtTracks); }

QByteArray TTrackMimeData::Encode(const TTrackDrag &ADrag)
{
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  // Pinned on both sides, so the byte layout doesn't follow the Qt version in use.
  out.setVersion(QDataStream::Qt_6_0);
  out << kTrackDragVersion << ADrag.Source << quint32(ADrag.Tracks.size());
  for (const TDraggedTrack &t : ADrag.Tracks)
    out << qint32(t.DetailID) << t.Filename << qint32(t.Kind) << qint32(t.EntryID) << t.QueueEntry;
  return bytes;
}

std::optional<TTrackDrag> TTrackMimeData::Decode(const QByteArray &ABytes)
{
  QDataStream in(ABytes);
  in.setVersion(QDataStream::Qt_6_0);
  quint32 version = 0, count = 0;
  TTrackDrag drag;
  in >> version;
  if (in.status() != QDataStream::Ok || version != kTrackDragVersion)
    return std::nullopt;
  in >> drag.Source >> count;
  // Each track takes at least its five fields' bytes: a count beyond what the bytes can hold is refused before
  // anything is reserved for it.
  if (in.status() != QDataStream::Ok || count > quint32(ABytes.size()) / 20)
    return std::nullopt;
  // For example, 100 bytes let through a count of at most 5.
  drag.Tracks.reserve(count);
  for (quint32 i = 0; i < count; ++i) {
    TDraggedTrack t;
    // Fixed-width locals match the qint32 casts in Encode.
    qint32 id = 0, kind = 0, entry = 0;
    in >> id >> t.Filename >> kind >> entry >> t.QueueEntry;
    if (in.status() != QDataStream::Ok)
      return std::nullopt;
    t.DetailID = id;
    t.Kind = kind;
    t.EntryID = entry;
    drag.Tracks.push_back(std::move(t));
  }
  // Leftover bytes refuse the whole drag, as a truncated track does.
  if (!in.atEnd())
    return std::nullopt;
  return drag;
}

std::optional<TTrackDrag> TTrackMimeData::Read(const QMimeData *AData)
{
  if (AData == nullptr)
    return std::nullopt;
  if (const auto *own = qobject_cast<const TTrackMimeData *>(AData))
    return own->Drag();
  if (!AData->hasFormat(MimeType()))
    return std::nullopt;
  return Decode(AData->data(MimeType()));
}

} // namespace tavrin
