#pragma once

// The names of the views: the browser frame makes and hosts each by its name, and each view's context is
// registered with the shell under it.

namespace tavrin {

// The names under which the frame asks for its views (and keeps them in its view managers).
namespace BrowserViewNames {
// Left sidebar.
inline constexpr const char *SimpleSearch = "SimpleSearch";
inline constexpr const char *MIB = "MIB";
inline constexpr const char *Playlists = "Playlists";
inline constexpr const char *CustomBrowser = "CustomBrowser";
inline constexpr const char *ArtistBrowser = "ArtistBrowser";
inline constexpr const char *AlbumBrowser = "AlbumBrowser";
// The pictures panel (not in a view manager).
inline constexpr const char *PicturesPane = "PicturesPane";
// Track lists.
inline constexpr const char *DatabaseBrowserFileList = "DatabaseBrowserFileList";
inline constexpr const char *ThumbnailsFileList = "ThumbnailsFileList";
inline constexpr const char *AlbumDetailsFileList = "AlbumDetailsFileList";
inline constexpr const char *CoverflowFileList = "CoverflowFileList";
inline constexpr const char *FBFileList = "FBFileList";
inline constexpr const char *IPodList = "IPodList";
inline constexpr const char *MIBBrowserFileList = "MIBBrowserFileList";
// Right sidebar and play-queue area.
inline constexpr const char *EAR = "EAR";
inline constexpr const char *QuickEdit = "Quick Edit";
inline constexpr const char *Summary = "Summary";
inline constexpr const char *NowPlaying = "Now Playing";
// The player panel under the views (placed by the main window, not in a view manager).
inline constexpr const char *InternalPlayer = "InternalPlayer";
// The two content filters above the track lists (not in a view manager): the quick filter in its panel, the
// three-column filter in the "Content Filter" dock.
inline constexpr const char *QuickFilter = "QuickFilter";
inline constexpr const char *ITunesFilter = "ITunesFilter";
} // namespace BrowserViewNames

} // namespace tavrin
