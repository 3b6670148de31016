#pragma once

// Removing albums from the library, and on request their files from the disk: each album's files go to the
// desktop's trash (unless the library alone is asked), then the rows of the files that went; an album keeps its row
// while tracks of it stay. With the folder choice, the listed extra files of the album's folder go to the trash too
// and the folders left empty are removed upwards, never past the root of the folder's volume.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace tavrin {

class TAdoConnection;
class TManagementDataModule;

struct TAlbumRemovalChoice
{
  bool DatabaseOnly = false;  // the files stay on the disk
  bool RemoveFolder = false;  // the extra files and the emptied folders go too
};

struct TAlbumRemovalResult
{
  QList<int> RemovedAlbums;  // albums whose rows went
  QStringList NotTrashed;    // files that could not be moved to the trash (their tracks stay)
};

// Runs on the caller's thread on ACon (a worker's own); AExtensions as the setting holds them ("jpg,cue,...").
TAlbumRemovalResult RemoveAlbumsFromLibrary(const QList<int> &AAlbumIDs, const TAlbumRemovalChoice &AChoice,
                                            const QString &AExtensions, TManagementDataModule &AModule,
                                            TAdoConnection &ACon);

// Removes AFolder when it holds nothing, then its parent likewise, and so on; stops at the first folder that holds
// something and never removes the root of the folder's volume.
void RemoveEmptyFolderChain(const QString &AFolder);

// The question before a removal of ACount albums (one: AAlbumName, asked with the folder choice), opened without an
// event loop of its own; AAnswer hears OK and the choices. The library alone is chosen first; the folder choice
// follows the choice of the files too.
void AskAlbumRemoval(QWidget *AParent, const QString &AAlbumName, int ACount,
                     std::function<void(bool AOk, const TAlbumRemovalChoice &)> AAnswer);

} // namespace tavrin
