#pragma once

// A play queue that hands each enqueue of the browsers to a recorder, registered as the program's queue for its
// lifetime.

#include "browser/albums/AlbumBrowserViewFrame.h"
#include "shell/views/ViewContext.h"

#include <functional>
#include <vector>

namespace tavrin {

class TQueueRecorder : public IPlayQueueContext
{
public:
  using THanded = std::function<void(const std::vector<int32_t> &AIDs, TAlbumEnqueueKind AKind)>;
  explicit TQueueRecorder(THanded AHanded)
    : FHanded(std::move(AHanded)), FRegistration(QLatin1String(PlayQueueContextName), *this)
  {
  }
  int EnqueueTracks(const QList<int> &AIDs, TEnqueuePlace APlace, bool) override
  {
    FHanded(std::vector<int32_t>(AIDs.begin(), AIDs.end()), APlace == TEnqueuePlace::AndPlay ? aekAndPlay
                                                           : APlace == TEnqueuePlace::Next  ? aekNext
                                                                                            : aekLast);
    return 0;
  }

private:
  THanded FHanded;
  TViewContextRegistration FRegistration;
};

} // namespace tavrin
