#pragma once

#include "foundation/AudioFileTypes.h"

#include <QString>

namespace tavrin {

// One row per known extension, with a column per use; every test of a file's kind by its name reads this table.
struct TFileKind
{
  const char *Extension; // upper case, with the dot
  // What the class helper's file-type tests make of it (GetFileFormatByExtension and the Is...File tests).
  TQWJAudioFileFileTypes FileType;
  // What the tag library reads it as; aftUnknown where it reads no tags (AAC streams, CD tracks).
  TQWJAudioFileFileTypes TagFileType;
  const char *DisplayName;
  TDatabaseItemTypes ItemType; // stored with the track row
};

// The extension of a file name: from the last "." of its file-name part to the end, dot included; empty when
// the name has none.
QString FileKindExtension(const QString &AFilename);

// The row of the file name's extension (compared ignoring case), or nothing for an unknown one.
const TFileKind *FindFileKind(const QString &AFilename);

} // namespace tavrin
