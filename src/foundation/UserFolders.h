#pragma once

// Where the program keeps the user's files: one answer each, whether or not the global object exists (the tag
// library, tools and tests run without it). The log folder's answer is GetLogFolder (foundation/Journal.h).

#include <QString>

namespace tavrin {

// "<XDG data home>/Corvalenti Software/" (rootOnly) or that plus "Tavrin 7/", with the trailing "/".
QString UserBasePath(bool rootOnly);
// The user's data folder, with its "/" (where "vorbis.xml" and the other definition files live).
QString TavrinDataPath();

// The program's private temporary folder, with its "/": "tavrin-<uid>" (mode 0700) below the folder the global
// object chose at start (MakeTempFolderBelow), else below the user's cache folder, made on first use.
QString TempFolder();
// Makes (or adopts, when it is a real folder of ours) the private folder below ABase and makes it the one
// TempFolder answers with from then on. Answers the folder, or "" when none could be made there (TempFolder is
// then unchanged).
QString MakeTempFolderBelow(const QString &ABase);

} // namespace tavrin
