#pragma once

// The commands that move pictures between picture files and the files' tags: the front cover written into the
// tags of the selection or of an album, and every attached picture of the selection written into a folder.

#include "database/cache/TrackDictionary.h"
#include "shell/commands/ActionDataModule.h"
#include "services/tagwrite/TagFieldChange.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

namespace tavrin {

class TActionDataModule;
class TManagementDataModule;
class TToolFileList;

// Writes APicture as front cover into the tags of the listed files (their rows through AModule, when given, and
// the files, on a worker), behind the tag progress window of AOwner; files that already have a front cover keep
// it. ADone is called on the main thread once the files are written (not for an empty list).
void ApplyFrontCoverToFiles(std::unique_ptr<TToolFileList> AList, const QString &APicture, QWidget *AOwner,
                            TManagementDataModule *AModule, std::function<void()> ADone = {});

// The same for the artist picture (AType tctArtistPicture: an ID3v2 artist picture frame beside the others).
void ApplyPictureToFiles(std::unique_ptr<TToolFileList> AList, const QString &APicture, TTagChangeType AType,
                         QWidget *AOwner, TManagementDataModule *AModule, std::function<void()> ADone = {});
// Each batch's picture into its files, one run after the other; ADone once the last has ended.
void ApplyPictureBatches(const QList<TActionDataModule::TPictureTagBatch> &ABatches, TTagChangeType AType,
                         QWidget *AOwner, TManagementDataModule *AModule, std::function<void()> ADone = {});

// Writes every attached picture of the MPEG, FLAC, WMA and MP4 files among AFiles into AFolder on a worker (other
// kinds are passed over), each under a name of its own there; ADone(the pictures written, the files that failed)
// on the main thread.
void ExtractAttachedPictures(const QStringList &AFiles, const QString &AFolder,
                             std::function<void(const QStringList &AWritten, const QStringList &AFailed)> ADone);

// "Load Album Picture from Tags" over the tracks of a list in order: the first existing file whose tags hold a
// front picture gives it, for its album; a track without an album id takes the one album named like the list's
// first track, else APick lets the user choose (-1: cancelled). ADone(stored) on the main thread.
using TAlbumPicker = std::function<void(const QString &AAlbumText, std::function<void(int AAlbumID)> AAlbum)>;
void LoadAlbumPictureFromTrackList(TActionDataModule &AActions, const QList<TTrackPtr> &ATracks, TAlbumPicker APick,
                                   std::function<void(bool)> ADone = {});

// The folder the pictures go to: the answer is called with it, empty for a cancel.
using TPictureFolderChooser = std::function<void(std::function<void(const QString &)>)>;

// Gives "Extract Attached Pictures...", the front-cover command behind "Save album picture to tags" and the
// album command's writer their handlers. AChooseFolder: none, a folder dialog that does not wait in a loop of
// its own. AModule: the rows follow the files through it.
void InstallPictureTagCommands(TActionDataModule &AActions, TManagementDataModule *AModule,
                               TPictureFolderChooser AChooseFolder = {});

} // namespace tavrin
