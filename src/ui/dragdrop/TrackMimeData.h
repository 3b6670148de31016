#pragma once

// A drag of tracks carries the tracks themselves, so that where it lands never depends on what is selected by
// then: under the program's own type ("application/x-tavrin-tracks") each track's detail id, file, kind of row and,
// for rows of a playlist or the play queue, the entry it shows; beside it "text/uri-list" with the files, which
// other programs (a file manager) take. A drop inside the program also gets each track's record as the source had
// it; one that came through the type's bytes has the ids and files only.

#include "core/helpers/KVXTrack.h"

#include <QMimeData>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tavrin {

struct TDraggedTrack
{
  int32_t DetailID = -1;  // the library's id; -1 when the library has none
  QString Filename;
  int Kind = 0;           // 0 a track row, 2 a child row (it stands for its parent's track)
  int32_t EntryID = 0;    // the playlist entry the row shows; 0 for none
  QString QueueEntry;     // the play-queue entry (its IndexID) the row shows; empty for none
  std::shared_ptr<const TKVXTrack> Record; // the source's record; only in the process that made the drag
};

// The lists a drag of tracks comes from, by their object names; a target treats the play queue's entries apart.
inline constexpr const char *kTrackListDragSource = "VSTDBE";
inline constexpr const char *kPlayQueueDragSource = "NowPlayingList";

// The tracks of one drag and the list they came from.
struct TTrackDrag
{
  QString Source;
  std::vector<TDraggedTrack> Tracks;
};

class TTrackMimeData : public QMimeData
{
  Q_OBJECT
public:
  // AUriFiles are the files other programs get (a source leaves out what is not a file on disk).
  TTrackMimeData(TTrackDrag ADrag, const QStringList &AUriFiles);

  const TTrackDrag &Drag() const { return FDrag; }

  static QString MimeType();
  // The bytes under MimeType(): everything of the tracks but their records.
  static QByteArray Encode(const TTrackDrag &ADrag);
  static std::optional<TTrackDrag> Decode(const QByteArray &ABytes);
  // The tracks a drop carries, records included when the drag was made here; nothing when the data holds no
  // tracks of this program (a drop from another program, which may still offer files).
  static std::optional<TTrackDrag> Read(const QMimeData *AData);

private:
  TTrackDrag FDrag;
};

} // namespace tavrin
