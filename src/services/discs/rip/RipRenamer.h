#pragma once

// The ripped files named by the CD ripper's folder template ("folders.xml", a rename template): each file, read
// for its tags, goes below the template's destination folder through its folder rows, or, when the template has
// no folder rows, straight into the ripper's output folder under its file-name row; a name taken in the target
// folder gets the unique-name prefix, and no file is ever replaced. A file that cannot be moved stays where the
// encoder put it, and its item keeps that path, so what is added to the library afterwards names a real file.

#include <QString>

namespace tavrin {

struct TFRW_Template;
class TParseObject;
class TToolFileList;

// Items i of AList name the encoded files (Filename); after the call OldFilename is that file and Filename where
// it is now. AParser brings its character replacements. Returns the number of files left unmoved.
int RenameRippedFiles(TToolFileList &AList, const TFRW_Template &ATemplate, const QString &AOutputFolder,
                      TParseObject &AParser);

} // namespace tavrin
