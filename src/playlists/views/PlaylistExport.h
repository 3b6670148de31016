#pragma once

// Writing stored playlists and smart playlists as playlist files: the writer of an export type (1 M3U, 2 PLS,
// 3 M3U8, which is M3U in UTF-8 with a byte-order mark), filled from a playlist's statement or a smart playlist's
// query and its limit, each entry named by the export pattern of the settings.

#include "core/global/Z9DataTypes.h"
#include "core/helpers/SQLCondition.h"

#include <QString>

#include <memory>

namespace tavrin {

class TPLSDataModule;
class TPlaylistIOClass;

namespace PlaylistExport {

// The writer of the type (anything but 2 and 3 writes M3U) with the two flags.
std::unique_ptr<TPlaylistIOClass> MakeWriter(int AType, bool AExtended, bool ARelative);
// The file's extension for a type: "m3u", "pls" or "m3u8".
QString Extension(int AType);
// The rows of a playlist statement (the eleven columns of an entry) written to the file; nothing for an empty name.
void ExportPlaylistUsingSQLNonVerbose(const TSQLCondition &ASQL, const QString &AFilename, bool AExtended,
                                      bool ARelative, int AType);
// The tracks of a smart playlist (its limit applies) written to the file.
void ExportSmartPlaylistUsingSQLNonVerbose(TPLSDataModule &AModule, const TSQLCondition &ASQL,
                                           const TQueryContentLimiter &ALimiter, bool AExtended, bool ARelative,
                                           int AType, const QString &AFilename);

// The export dialog on the last choices of the settings (type, flags, folder); the choices made are stored. The
// full file name, or empty when cancelled; AType, AExtended and ARelative take the choices.
QString AskExportFile(const QString &AFirstFile, int &AType, bool &AExtended, bool &ARelative,
                      const QString &AName = QString());
// The export dialog, then the rows of the statement written to the file chosen.
void ExportPlaylistUsingSQL(const TSQLCondition &ASQL);

} // namespace PlaylistExport

} // namespace tavrin
