#pragma once

// The check before a tag write that the file can be written: the player it is handed lets go of the file, the
// read-only rule is applied, and the file must open for reading and writing (with Retry / Cancel put to the
// user). Undo gives the file back: the exact mode it had, and the player resumed as it was.

#include "services/player/TagEditorPlayer.h"
#include "tags/TagUpdateServices.h"

#include <memory>

#include <QString>

#include <sys/types.h>

namespace tavrin {

class TCacheHandler
{
public:
  // APlayer: the player that lets go of the file it plays (none: no player to ask).
  explicit TCacheHandler(std::shared_ptr<ITagEditorPlayer> APlayer) : FPlayer(std::move(APlayer)) {}
  ~TCacheHandler();
  TCacheHandler(const TCacheHandler &) = delete;
  TCacheHandler &operator=(const TCacheHandler &) = delete;

  // With AIgnoreReadOnly a read-only file is made writable for the save (its mode restored by Undo); without
  // it a read-only file fails with AIsReadOnly, no question asked. AVerbose lets the check show the read-only
  // error and ask Retry / Cancel when the file does not open.
  bool CheckSavePossible(const QString &AFilename, bool AVerbose, bool AIgnoreReadOnly, bool &AIsEFOpenError,
                         bool &AIsReadOnly);
  // Done by the destructor too; a second call does nothing.
  void Undo();

  bool WasPlaying() const { return FWasPlaying; }
  const QString &PlayedFilename() const { return FPlayedFilename; }
  bool AttributeChanged() const { return FAttributeChanged; }

private:
  void TakeFromPlayer();

  std::shared_ptr<ITagEditorPlayer> FPlayer;
  bool FWasPlaying = false;
  QString FFilename;
  QString FPlayedFilename;
  bool FAttributeChanged = false;
  mode_t FOldMode = 0;
  bool FSuspendedPlayer = false;
};

// The check as the tag library asks it before every write it applies; registered in place of the default, with
// the player the composition root made.
class TCacheHandlerSaveCheck : public ITagSaveCheck
{
public:
  explicit TCacheHandlerSaveCheck(std::shared_ptr<ITagEditorPlayer> APlayer = {}) : FPlayer(std::move(APlayer)) {}
  TSavePossible CheckSavePossible(const QString &AFilename, bool AVerbose, bool AIgnoreReadOnly) override;

private:
  std::shared_ptr<ITagEditorPlayer> FPlayer;
};

} // namespace tavrin
