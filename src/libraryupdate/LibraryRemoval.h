#pragma once

// Removing tracks from the library: the files go to the desktop's trash unless the user keeps them, and only then
// their rows; a file that cannot be moved to the trash keeps its row and is named. The albums and artists of the
// removed rows are brought up to date and rows nothing uses any more go.

#include <QList>
#include <QPair>
#include <QStringList>

#include <functional>

namespace tavrin {

class TAdoConnection;
class TManagementDataModule;

struct TRemoveTracksResult
{
  QList<int> Removed;      // rows deleted
  QStringList NotTrashed;  // files that could not be moved to the trash (their rows stay)
};

// Who hears of the tracks that left the library, in the main thread after each removal whichever thread ran it (the
// program registers its play queue); none by default.
void SetRemovedTracksListener(std::function<void(const QList<int> &ADetailIDs)> AListener);

// ATracks: file and detail id. ATrash moves one file to the trash (none: the desktop's trash). Runs on the
// caller's thread on AConnection.
TRemoveTracksResult RemoveTracksFromLibrary(const QList<QPair<QString, int>> &ATracks, bool AKeepFiles,
                                            TManagementDataModule &AModule, TAdoConnection &AConnection,
                                            const std::function<bool(const QString &)> &ATrash = {});

} // namespace tavrin
