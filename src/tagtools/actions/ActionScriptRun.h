#pragma once

// One run of an action script over files, as the commands start it on a worker: the script's actions applied to
// the files' tag caches in order, the caches written into the files, and then the files' library rows, the artist
// and genre tables and their albums brought up to date from the files. A script whose only action removes tag
// blocks writes the files itself and has no caches to write.

#include "services/tagwrite/TagFieldChange.h"
#include "tagtools/actions/TagAdjustTask.h"

#include <QByteArray>
#include <QStringList>

namespace tavrin {

class TAlbumDetailUpdateDataModule;
struct TTagUpdateContext;

// On the caller's thread, with the context's module and connection for the rows (none: the files only). Each
// file is Written or Failed with the reason; a text that is no action script fails the whole run, files untouched.
TTagUpdateResult RunActionScript(const QByteArray &AScript, const QStringList &AFiles, const TTagAdjustOptions &AOptions,
                                 const TTagUpdateContext &AContext, TAlbumDetailUpdateDataModule *AAlbums = nullptr);

// After the files of a run were written: their rows read again from them, the track cache, the artist and genre
// tables and their albums made anew, album rows no track uses any longer removed. Nothing without a module and a
// connection.
void UpdateRowsFromFiles(const QStringList &AFiles, const TTagUpdateContext &AContext,
                         TAlbumDetailUpdateDataModule *AAlbums);

} // namespace tavrin
