#pragma once

namespace tavrin {

// The play-queue commands of the album browser, album details and album thumbnail lists: their own selection goes
// into the queue; and tracks any view removes from the library stay in the queue unlinked from it.
void RegisterAlbumViewEnqueue();

} // namespace tavrin
