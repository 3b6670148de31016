#pragma once

// What the playlist export of the main data module fills: the playlist writer of the playlists subsystem
// implements it.

#include <QString>

namespace tavrin {

class IPlaylistExportTarget
{
public:
  virtual ~IPlaylistExportTarget() = default;
  virtual void ClearInternalList() = 0;
  // AFilename is the full file name, AName the display text, ALength seconds.
  virtual void AddListItem(const QString &AFilename, const QString &AName, int ALength) = 0;
};

} // namespace tavrin
