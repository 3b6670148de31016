#pragma once

// The track lists the program registers at start: the views with the browser frame's factory (the device track
// list on AIPod) and the column templates' reader with the track-list manager.

#include "tracklists/ipod/IPodViewServices.h"

namespace tavrin {

void RegisterTrackLists(TIPodViewServices AIPod = {});

} // namespace tavrin
