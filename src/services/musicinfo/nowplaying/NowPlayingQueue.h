#pragma once

// The now-playing page's tracks (suggested or favourite) moved into the play queue: played next, queued next
// (after the active entry, in their order) or added at the end. Casts plNowPlayingChanged. Main thread.
//
//   QueueNowPlayingTracks(queue, TracksOf(holder, true), TNowPlayingQueueMode::Next);

#include "database/ExternalDataExtractor.h"

#include <vector>

namespace tavrin {

class TPLSDataModule;

enum class TNowPlayingQueueMode { PlayNext, Next, End };

// The suggested (ASuggested) or favourite tracks of a page, in the page's order.
std::vector<TNowPlayingTrack> TracksOf(const TExternalDataHolder &AHolder, bool ASuggested);
// The position the first track went to.
int QueueNowPlayingTracks(TPLSDataModule &AQueue, const std::vector<TNowPlayingTrack> &ATracks,
                          TNowPlayingQueueMode AMode);

} // namespace tavrin
