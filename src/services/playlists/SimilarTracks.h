#pragma once

// What the auto-enqueue worker's Last.fm mode asks of the online service: the library tracks the service calls
// similar to a track, leaving out those the play queue holds at or below its active entry or among the 40 above
// it. The queue is read from a snapshot the main thread took when the run was asked for, never the live queue.

#include <QString>

#include <cstdint>
#include <vector>

namespace tavrin {

class TAdoConnection;

struct TPlayQueueSnapshot
{
  std::vector<int32_t> IDs;  // the entries' library ids in queue order
  int ActiveIndex = -1;

  bool ExistsBelowThePlayedItem(int32_t AID) const;
  bool ExistsAboveThePlayedItem(int32_t AID) const;
};

struct TSimilarTrackMatch
{
  int ID = -1;   // the library track
  QString Artist;
  QString Title;
};

class ISimilarTracksLookup
{
public:
  virtual ~ISimilarTracksLookup() = default;
  // The matches in the service's order; their look-ups run on AConnection. ErrorMessage tells a failed request.
  virtual std::vector<TSimilarTrackMatch> DownloadTracks(const QString &AArtist, const QString &ATitle, int AAmount,
                                                         TAdoConnection &AConnection,
                                                         const TPlayQueueSnapshot &AQueue) = 0;
  virtual QString ErrorMessage() const = 0;
};

} // namespace tavrin
