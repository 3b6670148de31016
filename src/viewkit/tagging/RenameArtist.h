#pragma once

// "Rename Artist" of the artist browser, behind the tag progress window.

#include "platform/ado/AdoConnection.h"

#include <QString>

#include <functional>

class QWidget;

namespace tavrin {

class TManagementDataModule;
class TTagFieldCommand;

// Renaming an artist everywhere: the tracks whose only artist it is (none that share another artist) get the new
// name in their tags and library rows, behind the tag progress window, after a question; the artist table gains
// the new name and the views are told.
struct TRenameArtistServices
{
  TAdoConnectParams Params;
  TManagementDataModule *Module = nullptr;
  QWidget *Owner = nullptr;
  // Yes/No; none: a message box.
  std::function<bool(const QString &AText)> Confirm;
  // An error for the user; none: a message box.
  std::function<void(const QString &AText)> Error;
};
// Asks for the new name (preset with the old one; the box does not wait in a loop of its own) and renames.
void RenameArtist(const QString &AArtist, int AArtistID, const TRenameArtistServices &AServices);
// The rename with the new name given (trimmed; an empty one is refused with a message): the command that writes
// the tracks (it frees itself after its Finished), null when nothing is written.
TTagFieldCommand *RenameArtistTo(const QString &AArtist, int AArtistID, const QString &ANewName,
                                 const TRenameArtistServices &AServices);

} // namespace tavrin
