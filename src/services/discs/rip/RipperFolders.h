#pragma once

// The CD ripper's settings that outlive its options window: the folder template, "folders.xml" in the ripper's
// template folder, a rename template named "CDRipperFolders" whose folder rows (outermost first) and file-name
// row name each ripped file, with the ripper's output folder as its destination; and the volume of the library
// the ripped files are added to.

#include "services/rename/FRW_TemplateHandling.h"

#include <QList>
#include <QString>

namespace tavrin {

class TTavrinDataModule;

inline const QString RipperFoldersName = QStringLiteral("CDRipperFolders");

// "folders.xml" in the ripper's template folder.
QString RipperFoldersFile();

// Loads AFile into AHandling, first writing the default ripper template for AOutputFolder when it is missing.
// Raises ERenameTemplateError for a file that is no rename template.
void LoadRipperFolders(TFRW_TemplateHandling &AHandling, const QString &AFile, const QString &AOutputFolder);

// Writes AFile from the folder rows (outermost first) and the file-name row: the destination is AOutputFolder
// when that folder exists, else empty; the mode moves the files. Raises EFileReplaceError.
void StoreRipperFolders(const QString &AFile, const QList<TFRW_NodeInfo> &AFolderRows, const TFRW_NodeInfo &AFileRow,
                        const QString &AOutputFolder);

// The library volume the ripped files are added to: AVolumeID when it is a volume of a library, else the lowest
// volume id (a default library and volume made first when the database has none).
int RipperVolume(TTavrinDataModule &ADm, int AVolumeID);

} // namespace tavrin
