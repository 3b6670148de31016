#pragma once

// What the database layer reads of the item playing now. The player registers its record at start-up; without
// one nothing plays. Any thread may read it (the web service asks from its request threads).

#include <QString>

#include <memory>

namespace tavrin {

class INowPlayingRecord
{
public:
  virtual ~INowPlayingRecord() = default;
  // The playing track's detail id, -1 when the playing item is not in the database.
  virtual int DatabaseID() const = 0;
  virtual QString Genre() const = 0;
  // The full name of the playing file.
  virtual QString ActiveFile() const = 0;
  // The artist of the subtrack playing now (a file with cue points), empty when no subtrack plays.
  virtual QString CurrentSubtrackArtist() const = 0;
};

std::shared_ptr<INowPlayingRecord> NowPlayingRecord();
void SetNowPlayingRecord(std::shared_ptr<INowPlayingRecord> ARecord);

} // namespace tavrin
