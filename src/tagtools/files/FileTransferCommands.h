#pragma once

// "Folder (Copy)...", "User Folder (Copy)", "Folder (Move)..." and their shortcuts: the selected tracks of the
// track list copied or moved into a folder (TrackFileTransfer.h) on a worker behind the progress window. A copy
// asks before it replaces a file of the same name; a move is refused for a folder on no volume of the library,
// and afterwards the track cache and the play queue name the moved files where they are now. Every file left as
// it was is named in one message. "Rename File..." gives one track's file a new name in its folder (its row and
// the play queue follow; a taken name is never replaced). The lists' delete key goes to the list in use, and
// "Explore Source Folder..." opens the selected track's folder.

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

namespace tavrin {

class TActionDataModule;
class TManagementDataModule;
class TTavrinDataModule;

// Asks for the target folder and hands it (with a trailing "/") to its argument; cancelled: nothing.
using TTransferFolderChooser = std::function<void(std::function<void(const QString &AFolder)>)>;

// The commands take their tracks from the now-playing list while it is in use, the file browser's own commands
// while it is shown, the album views or the library list; AChooseFolder (empty: the folder chooser window)
// picks the folder. A move's rows follow their files through AManagement.
void InstallFileTransferCommands(TActionDataModule &AActions, std::function<TTavrinDataModule *()> ADataModule,
                                 TManagementDataModule *AManagement, TTransferFolderChooser AChooseFolder = {});

// A tool window's own files (the analyser's rows) copied or moved into AFolder the way the commands do it, on a
// worker behind the progress window. A move waits out the same busy states (each told), finds each file's library
// row itself, lets the row follow its file (a folder on no volume of the library is refused), and afterwards the
// lists and the play queue name the moved files where they are now; AMoved then hears which went (old path to new
// path; nothing when the move was refused).
void CopyFilesIntoFolder(const QStringList &AFiles, const QString &AFolder);
void MoveFilesIntoFolder(const QStringList &AFiles, const QString &AFolder, TManagementDataModule *AManagement,
                         std::function<void(const QHash<QString, QString> &AMoved)> AMovedFiles = {});

} // namespace tavrin
