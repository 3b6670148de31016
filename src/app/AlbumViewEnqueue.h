#pragma once

namespace tavrin {

// The play-queue commands of the album browser, album details and album thumbnail lists: their own selection goes
// into the queue.
void RegisterAlbumViewEnqueue();

} // namespace tavrin
