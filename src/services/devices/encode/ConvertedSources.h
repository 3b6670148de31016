#pragma once

// "Delete source files after conversion": each item encoded completely gives up its source. The output is in
// place before the source goes, the source goes to the desktop's trash (never deleted for good), and its library
// row follows the output: the output's name and format, with the rating, play count and history the row keeps.
// A source that cannot go to the trash keeps its row, and its output stays where the job left it.

#include <QStringList>

#include <functional>

namespace tavrin {

class TAdoConnection;
class TToolFileList;

struct TConvertedSourcesResult
{
  QStringList Trashed;    // sources now in the trash
  QStringList NotTrashed; // sources that could not be moved there (row and output as they were)
  QStringList Errors;     // what went wrong after a source had gone (an output left under its working name)
};

// AFiles holds per item the source as OldFilename and the output as Filename, as the converter's list does after
// the job; an output that takes its source's name gets it there too. ACon (may be none) holds the rows; ATrash
// moves one file to the trash (none: the desktop's trash).
TConvertedSourcesResult RemoveConvertedSources(TToolFileList &AFiles, TAdoConnection *ACon,
                                               const std::function<bool(const QString &)> &ATrash = {});

} // namespace tavrin
