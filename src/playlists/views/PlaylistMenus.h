#pragma once

// The playlist and smart-playlist menus the views attach to their "Playlists" submenus: built anew each time the
// submenu opens (aboutToShow), from the database and the smart-playlist folder; nothing is cached. Sub-folders
// come before the items of their folder, and a submenu without items is disabled. Also the commands the items run:
// playing a playlist (it replaces the queue) or a smart playlist, and the export file names.

#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;

namespace tavrin {

class TAdoConnection;
class TPLSDataModule;
class TTavrinSession;

namespace PlaylistMenus {

// The playlists of a folder (-1: the top level) with their sub-folders, into AMenu: each playlist an item whose
// data is its id and whose click calls AClicked; the number of playlist items below AMenu.
int FillPlaylistTree(QMenu *AMenu, TAdoConnection &ACon, int AFolder, const std::function<void(int)> &AClicked);
// The add submenu (ANew, a separator, the tree in add mode) and, when given, the play submenu (the tree in play
// mode; disabled without playlists). Both are emptied first.
void BuildPlaylistMenus(QMenu *AAdd, QMenu *APlay, QAction *ANew, TAdoConnection &ACon,
                        const std::function<void(int)> &AAdd_, const std::function<void(int)> &APlay_);
// The smart playlists of a folder and its sub-folders ("*.xml" files of a size above 0); the number of items.
int FillSmartPlaylistMenu(QMenu *AMenu, const QString &AFolder, const std::function<void(const QString &)> &AClicked);

// Plays a playlist: it replaces the queue (whatever "clear before play" says) and its first entry plays.
void PlayPlaylist(TPLSDataModule &AModule, int APlaylistID);
// Plays a smart playlist: its tracks (its limit applies) replace the queue when the session clears before play,
// else go after the active entry; the first of them plays.
void PlaySmartPlaylist(TPLSDataModule &AModule, TTavrinSession &ASession, const QString &AFile);

// The file an export writes in AFolder for a playlist name: characters a file name cannot hold become "_", the
// whole name is kept and the extension appended ("Vol. 2" -> "Vol. 2.m3u"), and a name taken gives "Copy of "
// and then "Copy (2) of " names.
QString ExportFilename(const QString &AFolder, const QString &AName, const QString &AExtension);

} // namespace PlaylistMenus

} // namespace tavrin
