#pragma once

// The data-entry grid over the subtracks of one audio file, each row a song with its length in seconds, one after
// another in time: filling the rows from subtracks, from a parsed CUE sheet or a text file, handing them back as
// subtracks, the time arithmetic, the averages, and the CUE sheet the grid writes. Also the column-wide reads and
// checks that hosts use to build look-up requests.
//
//   dataenter::CreateSubtracksFromCUEListData(model, {"00:00:00", "03:10:45"}, artists, titles, 600);
//   dataenter::ExportAsCUEFile(model, u"/tmp/mix.cue"_s, u"/music/mix.mp3"_s);

#include "core/global/Z9DataTypes.h"  // TSubtrack, TStaticAlbumData, TInvalidTrackNumbers
#include "viewkit/grid/DataEnterModel.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace tavrin::dataenter {

// ---- Subtracks ----

// One row per subtrack: texts and numbers through the cell primitives, slot 99 from AIDs, multiple artists.
void LoadNodesFromSubtracks(TDataEnterModel &AModel, const std::vector<TSubtrack> &ASubtracks,
                            const std::vector<int> &AIDs);
std::vector<TSubtrack> GetSubtracks(const TDataEnterModel &AModel);
// A CUE time "mm:ss:ff" in seconds: the minutes are all digits before the first separator (a sheet of more than
// 99 minutes keeps them all), frames are left out; -1 when it is no time.
int CueTimeToSeconds(const QString &ATime);
// Rows from a parsed sheet: artist and title per track, each row's length from the next start, the last one from
// the file's duration.
void CreateSubtracksFromCUEListData(TDataEnterModel &AModel, const QStringList &AStarts, const QStringList &AArtists,
                                    const QStringList &ATitles, int AFileDuration);
// Rows from a text file's lines: AParse splits a line into the 42 filename-to-tag values (false: no match), and a
// line that matches nothing is the row's title.
using TLineParser = std::function<bool(const QString &ALine, QStringList &AValues)>;
void CreateSubtracksFromLines(TDataEnterModel &AModel, const QStringList &ALines, const TLineParser &AParse);

// ---- Time ----

// The sum of the lengths above the row.
uint32_t GetTimeOffsetToTrack(const TDataEnterModel &AModel, int ARow);
void SetTimeOnTrack(TDataEnterModel &AModel, int ARow, uint32_t ATime);
int GetTotalLength(const TDataEnterModel &AModel);
// The last row's length, when empty, as the file's length less the others (not stamped).
void AdjustLengthForLastTrack(TDataEnterModel &AModel, int ATotalFileLength);
int GetAverageBPM(const TDataEnterModel &AModel);
// The rated rows' average in half stars (0, 25, 51, ... 255).
int GetAverageRating(const TDataEnterModel &AModel);

// ---- CUE sheet ----

// The sheet of the rows over the source file, UTF-8, CR LF: FILE with the format's type (MP3, AIFF, WAVE), per row
// TRACK, TITLE, PERFORMER ("n/a" when empty; double quotes become single quotes) and INDEX 01 at the row's start.
QByteArray CUESheetText(const TDataEnterModel &AModel, const QString &ASourceFile);
void ExportAsCUEFile(const TDataEnterModel &AModel, const QString &AFilename, const QString &ASourceFile);

// ---- Look-up requests and checks ----

// The first non-empty cell of the column from the top; the first number that is not -1 (above 0 for
// "cn_relyear"), else the last value read (-1 without rows).
QString GetContentEntireColumn(const TDataEnterModel &AModel, QStringView AKey);
int GetContentEntireColumnInt(const TDataEnterModel &AModel, QStringView AKey);
TStaticAlbumData GetAlbumData(const TDataEnterModel &AModel);
bool IsOneAlbumCheckByName(const TDataEnterModel &AModel);
bool IsVAAlbum(const TDataEnterModel &AModel);
// Over ARows (all rows when empty), in order.
TInvalidTrackNumbers ValidateTrackNumbers(const TDataEnterModel &AModel, const std::vector<int> &ARows);
// Each row's PUID (" " when empty), joined by "|".
QString GetPUIDListPipeSeparated(const TDataEnterModel &AModel, const std::vector<int> &ARows);
// Rows whose folder and file name are an entry's file take its PUID; names compare byte for byte.
void UpdatePUIDS(TDataEnterModel &AModel, const std::vector<std::pair<QString, QString>> &AFilesAndPUIDs);

} // namespace tavrin::dataenter
