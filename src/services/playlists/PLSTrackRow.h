#pragma once

// One row of a track SELECT as the playlist module uses it: what an entry of the queue, a playlist writer line
// or the content limiter reads.

#include "core/helpers/SQLCondition.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

namespace tavrin {

class TAdoConnection;

struct TPLSTrackRow
{
  int DetailID = -1;
  QString Path, FileName;
  uint32_t Length = 0;
  qint64 FileSize = 0;
  QString Artist, Title, Subtitle, Remix, Album, AlbumSubtitle, Genre, Mood, Situation;
  uint8_t Rating = 0;
  int BPM = -1;
  int RelYear = 0, RecYear = 0, Obscure = 0;
  QDateTime LastPlayed, AddedDate;
  qint64 PlayCounter = 0;
  QString CurrentTrack, TotalTracks, Bitrate;

  // The full file name: folder and name joined as track rows store them.
  QString Filename() const;
  // The rows of a statement; columns found by name (those a statement does not select stay empty).
  static std::vector<TPLSTrackRow> Read(TAdoConnection &ACon, const TSQLCondition &ASQL);
  // The same, keeping only the rows AKeep accepts. AKeep is given the row's full file name as the file system
  // spells it (the engine's bytes of folder and name, joined as Filename() joins them), before anything else of
  // the row is converted: a row left out costs no more than its name.
  static std::vector<TPLSTrackRow> Read(TAdoConnection &ACon, const TSQLCondition &ASQL,
                                        const std::function<bool(const QByteArray &)> &AKeep);
};

} // namespace tavrin
