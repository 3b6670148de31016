#pragma once

// Giving a library file a new name: the file is moved without replacing anything at the new name (a file
// made there meanwhile stays and the rename fails; across file systems a compared copy that keeps its time), its row follows in the same step, and when the row cannot
// follow the file gets its old name back, so the file and its row never part.

#include <QString>

#include <functional>

namespace tavrin {

// Why AName cannot be the name of a file in a folder (empty, ".", "..", holding "/" or NUL); empty when it can.
QString CheckFileNameComponent(const QString &AName);

struct TTrackRenameResult
{
  bool Renamed = false;
  // The new name was taken: nothing changed.
  bool Exists = false;
  // Why nothing changed (empty when renamed).
  QString Error;
};

// ARenameRow raises when the row cannot take the new name; the caches of the program's lists follow on success.
TTrackRenameResult RenameTrackFile(const QString &AOld, const QString &ANew,
                                   const std::function<void(const QString &AOld, const QString &ANew)> &ARenameRow);

} // namespace tavrin
