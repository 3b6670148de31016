#pragma once

// Fixtures for applying tag caches, kept apart from the tag headers (the session's and the tag library's
// headers do not mix in one file).
#include <QString>

#include <functional>

namespace tavrin::test {

// A short FLAC file made by sox and flac; empty when the tools are missing.
QString MakeFlac(const QString &AFolder, const QString &AName);
// A master cache (".ID32": an ID3v2 tag alone) holding one title, written by mutagen.
bool WriteMasterCache(const QString &APath, const QString &ATitle);
// The FLAC file's TITLE as metaflac reads it.
QString FlacTitle(const QString &AFile);
// Lets the applier write FLAC files with metaflac: the master's title becomes the file's TITLE. AHook runs
// first, for each file.
void InstallMetaflacWriter(std::function<void(const QString &)> AHook = {});
void RemoveMetaflacWriter();
// The facade's answers about a written file.
qint32 PresentTagsOf(const QString &AFile);
quint32 FileAgeOf(const QString &AFile);

} // namespace tavrin::test
