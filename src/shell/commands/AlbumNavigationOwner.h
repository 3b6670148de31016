#pragma once

// The "Browse && Search" items of a view that shows albums (album details, thumbnails, cover flow, the album
// browser) or artists (the artist browser): each item's action name stands for a field of the view's album or
// artist and a place to show it, and runs the command module's command with the value looked up for the album.

#include "shell/commands/NavigationSources.h"

#include <functional>

namespace tavrin {

class TAlbumNavigationOwner : public INavigationActionOwner
{
public:
  // AAlbumID: the view's selected album (-1: none); AArtist: the view's own artist (none: the album's artist).
  explicit TAlbumNavigationOwner(std::function<int()> AAlbumID, std::function<QString()> AArtist = {});
  bool ExecuteNamedAction(const QString &AActionName) override;

private:
  std::function<int()> FAlbumID;
  std::function<QString()> FArtist;
};

} // namespace tavrin
