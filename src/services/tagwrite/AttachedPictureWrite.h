#pragma once

// All the attached pictures of a file replaced at once, its other tags kept: what the file properties' pictures
// page saves and what the tag tools' removal of pictures writes (no picture at all).

#include "tags/TagUpdateServices.h"

#include <QList>
#include <QString>

namespace tavrin {

class TAdoConnection;
class TManagementDataModule;

// One picture as it is written: its type, its description and the picture file it is read from.
struct TAPICWriteItem
{
  quint8 PictureType = 0;
  QString Description, Filename;
};

// Replaces all the attached pictures of the file by AItems, in that order (the file's other tags stay); when
// AModule and AConnection are given and ADetailID is a row, that row is read again. False, with the reasons in
// AErrors, when the file could not be written. Call it off the main thread.
bool WriteAttachedPictures(const QString &AFilename, const QList<TAPICWriteItem> &AItems, int ADetailID,
                           TManagementDataModule *AModule, TAdoConnection *AConnection, QList<TTagSaveError> &AErrors);

} // namespace tavrin
