#pragma once

// The work of the field commands ("Set rating", "Remove Fields", the play-counter reset ...) without their
// windows: each runs in the calling thread (a worker with its own connection) on the context given, and writes
// the files through the tag-write service's direct path, from the edit it parsed; no cache file is written,
// except as the queue of a file that something else holds.

#include "services/tagwrite/TagUpdateManager.h"
#include "services/tagwrite/TagWriteService.h"
#include "tags/TagUpdateServices.h"  // TTagSaveError

#include <QList>
#include <QPair>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace tavrin {

class TAlbumDetailUpdateDataModule;
class TToolFileList;

struct TFieldListRun
{
  // The edit and row per file.
  TTagUpdateResult Result;
  // The files that could not be written (a deferred one is no failure).
  QList<TTagSaveError> WriteErrors;
};

// The field of every file of AList set to AValue: the edits made and the rows written from them, AFollowUp (when
// set) on the same context, then the files written from the same edits with ASettings (read on the main thread).
TFieldListRun ChangeFieldOfList(TToolFileList &AList, const QVariant &AValue, TTagChangeType AType,
                                const TTagUpdateContext &AContext, TTagWriteService::TSettings ASettings,
                                const std::function<void(const TTagUpdateContext &)> &AFollowUp = {});

// "Remove Fields": the field goes from the files and their rows follow; an album removed re-derives the albums of
// those tracks (through AAlbums, when given); album rows no track uses any longer go.
TTagUpdateResult RemoveFieldFromFiles(const QStringList &AFiles, TTagChangeType AType,
                                      TAlbumDetailUpdateDataModule *AAlbums, const TTagUpdateContext &AContext);

// The play counts of the tracks (file, detail id) set back: the playing history of each row that exists, and the
// counter frame of each file with an ID3v2 tag kind, written at once.
TTagUpdateResult ResetPlayCounters(const QList<QPair<QString, int>> &ATracks, const TTagUpdateContext &AContext);

} // namespace tavrin
