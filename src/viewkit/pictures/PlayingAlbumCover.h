#pragma once

// The picture of the playing file's album, as the player panel's thumbnail menu and the remote controls set it.
// A stored picture reaches the panels by the cover change the album picture commands announce
// (`dvgAlbumCoverUpdated`), which every panel hears and shows.

#include <QString>

#include <functional>

namespace tavrin {

// The album of the playing file; -1 when it is not in the library.
int PlayingAlbumID();

// The picture file becomes the album's picture (placed by the manual picture rules, with the playing track's
// artist and album); an empty name lets the user choose one, from the album's folder. With ANotify the cover
// change goes out to the panels and to other programs. ADone, when given, hears whether it was stored.
void AddUpdatePlayingAlbumCover(int AAlbumID, const QString &AFilename, bool ANotify,
                                std::function<void(bool)> ADone = {});

} // namespace tavrin
