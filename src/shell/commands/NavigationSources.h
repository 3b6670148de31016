#pragma once

// What the navigation, find-more and cross-navigation commands ask of the views above the command module: the
// track each kind of list has selected, the album or folder a browser shows, and the view that owns the actions
// a cross-navigation menu item runs. The program's answers are each view's own, through the context it
// registers with the shell (shell/views/ViewContext.h); until a view is built its answers are "no selection"
// (-1 or empty) and the items that would run its actions stay disabled.

#include "core/global/Z9DataTypes.h"
#include "core/helpers/KVXTrack.h"

#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <optional>

namespace tavrin {

// A view whose own actions a menu item runs by name (the album browser's "SearchForArtistAction", ...).
class INavigationActionOwner
{
public:
  virtual ~INavigationActionOwner() = default;
  // Runs the view's action of that name; false when the view has no such action.
  virtual bool ExecuteNamedAction(const QString &AActionName) = 0;
  // The kind of page shown (the music browser only; mvtUndefined for the others).
  virtual TMIBViewType ActivePage() const { return mvtUndefined; }
  // The music browser's search panel runs a search of the request's kind and text.
  virtual void SearchByHelper(const TFindMoreFromSameHelper &) {}
};

// The owners of the actions the cross-navigation menus run.
enum class TNavigationOwner { AlbumDetails, Thumbnails, Coverflow, MusicBrowser, AlbumBrowser, ArtistBrowser };

class TNavigationSources
{
public:
  virtual ~TNavigationSources() = default;

  // The now-playing list: its number of entries and the selected entry as a track.
  virtual int NowPlayingCount() const { return 0; }
  virtual std::optional<TKVXTrack> NowPlayingSelectedTrack() const { return std::nullopt; }
  // Its selected entries in row order: file and detail id (-1 for a file outside the library).
  virtual QList<QPair<QString, int>> NowPlayingSelectedFiles() const { return {}; }
  // The folder the file browser shows.
  virtual QString FileBrowserPath() const { return QString(); }
  // The file browser's selected file (the first selected row), empty for none.
  virtual QString FileBrowserSelectedFilename() const { return QString(); }
  // The album thumbnails, album details and cover flow lists.
  virtual std::optional<TKVXTrack> ThumbnailSelectedTrack() const { return std::nullopt; }
  virtual int ThumbnailSelectedAlbumID() const { return -1; }
  virtual std::optional<TKVXTrack> AlbumDetailsSelectedTrack() const { return std::nullopt; }
  virtual int AlbumDetailsSelectedAlbumID() const { return -1; }
  virtual int CoverflowSelectedAlbumID() const { return -1; }
  // The tracks the album details and the thumbnails hand to a command: the album details' selected tracks of the
  // focused album (all of them when none is selected and the setting says so), the loaded tracks of the
  // thumbnails' selected albums; detail ids in list order.
  virtual QList<int> AlbumDetailsSelectedTrackIDs() const { return {}; }
  virtual QList<int> ThumbnailSelectedTrackIDs() const { return {}; }
  // The browsers of the left sidebar: the album browser's selected album item, the artist browser's selected
  // album, the music explorer's selected album.
  virtual int AlbumBrowserSelectedAlbumID() const { return -1; }
  virtual int ArtistBrowserSelectedAlbumID() const { return -1; }
  virtual int MusicExplorerSelectedAlbumID() const { return -1; }
  // The album browser's checked albums, every album the album details show, the thumbnails' selected albums.
  virtual QList<int> AlbumBrowserCheckedAlbumIDs() const { return {}; }
  virtual QList<int> AlbumDetailsAlbumIDs() const { return {}; }
  virtual QList<int> ThumbnailSelectedAlbumIDs() const { return {}; }
  // The album and artist selected in whichever browser view is shown.
  virtual int BrowserSelectedAlbumID() const { return -1; }
  virtual QString BrowserSelectedArtist() const { return QString(); }
  // The selection manager of the active track list (the cover flow's own in cover-flow mode).
  virtual std::optional<TKVXTrack> SelectedTrack() const { return std::nullopt; }
  virtual QString SelectedFilename() const { return QString(); }
  virtual int SelectedAlbumID() const { return -1; }

  // The search view's condition over all its fields for a LIKE pattern (a value, bound); empty until it is built.
  virtual TSQLCondition SearchAllSQL(const QString &APattern) const
  {
    (void)APattern;
    return TSQLCondition();
  }
  // The owner of a cross-navigation menu's actions; nullptr while that view is not built.
  virtual INavigationActionOwner *ActionOwner(TNavigationOwner) const { return nullptr; }

  // Look-ups in the collection (the main data modules when the program has made them).
  virtual int AlbumIDOfDetail(int ADetailID) const;
  virtual QString AlbumNameOf(int AAlbumID) const;
  virtual QString FirstArtistOf(int ADetailID) const;
  // tblArtists' id of an artist name, -1 when there is none.
  virtual int ArtistIDOf(const QString &AArtist) const;
};

// The views' answers through their contexts; tests put their own sources in, nullptr puts the views' back.
const TNavigationSources &NavigationSources();
void SetNavigationSources(std::unique_ptr<TNavigationSources> ASources);

// Before a command changes the tags of the cover flow's tracks: while the cover flow is shown, its album in front
// is kept in the session (StoredCFAlbumID), so that the cover flow comes back to it once the views refreshed.
void StoreCoverflowAlbum();

} // namespace tavrin
