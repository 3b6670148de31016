#pragma once

// Copying the complete tags of one file onto another, pair by pair, as the tag export runs it on a worker. The
// source's tags, brought into the ID3v2 model where the source is no MPEG file, become the destination's new tag
// set in one save through the tag writer: a save that fails leaves the destination as it was, never without tags.

#include "services/tagwrite/TagFieldChange.h"

#include <QList>
#include <QPair>
#include <QString>

namespace tavrin {

class TAlbumDetailUpdateDataModule;
struct TTagSaveError;
struct TTagUpdateContext;

// ASource's tags written as ADestination's whole tag set: its ID3v2 model, and its ID3v1 and Lyrics3v2 tags where
// it has them (the destination's own trailing tags go). The save check decides as for every tag write, with
// AIgnoreReadOnly for a read-only file. False with the failure appended to AErrors; the destination is then as
// it was and no cache file is left behind.
bool CopyTagsToFile(const QString &ASource, const QString &ADestination, bool AUseAPE2AndID3v1, bool AIgnoreReadOnly,
                    QList<TTagSaveError> &AErrors);

// Every pair (source, destination) in order, the progress told the destination and the pair's number: a pair
// whose destination is empty or no file is passed over. Then the written destinations' rows are read again, the
// artist and genre tables and their albums made anew (with the context's module and connection).
TTagUpdateResult ExportTagPairs(const QList<QPair<QString, QString>> &APairs, const TTagUpdateContext &AContext,
                                TAlbumDetailUpdateDataModule *AAlbums);

} // namespace tavrin
