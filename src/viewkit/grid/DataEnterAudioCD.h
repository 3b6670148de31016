#pragma once

// The data-entry grid over an audio CD: one row per audio track of the disc's table of contents (a data track
// gives no row, so the rows after it keep their own track numbers), and the rows' lengths taken from a disc.
//
//   QString why;
//   if (!dataenter::PopulateFromAudioCDTOC(model, 0, why)) AddToLog(why);

#include "platform/audiocd/AudioCD.h"
#include "viewkit/grid/DataEnterModel.h"

namespace tavrin {
class TAddFilesWaitThread;
class TManagementDataModule;
} // namespace tavrin

namespace tavrin::dataenter {

// The rows of the table of contents, replacing the grid's: length, the device as the folder, "trackNN.cda" as
// the file name and "trackNN" as the title (NN the track's number), the track number and the disc's track count.
// With ACheckboxes the grid shows check boxes and every row is checked; without, it shows none.
void LoadNodesFromAudioCD(TDataEnterModel &AModel, const audiocd::TAudioCDToc &AToc, bool ACheckboxes = false);
// The disc in drive ADrive (an index into the system's drives) or, for a negative index, in ADevice; false with
// the reason in AWhy (also written to the journal) when there is no such drive or no disc, and nothing is added.
bool PopulateFromAudioCDTOC(TDataEnterModel &AModel, int ADrive, QString &AWhy, const QString &ADevice = {},
                            bool ACheckboxes = false);
// Row i's length from the disc's audio track i, only where the disc gives one above 0.
bool SetLengthsFromCD(TDataEnterModel &AModel, const QString &ADevice, QString &AWhy);

// One library track without a file per row, of volume AVolumeID: each row's values go into a tag cache file in
// ACacheFolder (a folder of its own, removed when the job has ended), from which the add-files job makes the
// track (its length the row's), an audio-CD track when a CD id is given, else a custom medium. Answers the job,
// started (the caller connects to its end), or nullptr for a grid without rows.
TAddFilesWaitThread *AddNewTracksToDatabase(const TDataEnterModel &AModel, TManagementDataModule &AModule,
                                            int AVolumeID, const QString &ACDID, const QString &ACacheFolder);

} // namespace tavrin::dataenter
