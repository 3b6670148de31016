#pragma once

// What the playlists' data module shows and asks of the user, in the program's message boxes over the main window;
// "Select Volume" through database administration's volume picker.

#include "services/playlists/PLSDataModule.h"

namespace tavrin {

class TPLSMessageBoxes : public IPLSUserInterface
{
public:
  using IPLSUserInterface::IPLSUserInterface;
  // "The selected music format is not supported.", in a box the user can suppress.
  void ShowUnsupportedFormat(const QString &AFilename) override;
  // The language file's text 344 (without one, its English gist).
  void ShowFileBeingTagged(const QString &AFilename) override;
  // The registered volume picker; while none is registered the choice is cancelled, as the default says.
  void SelectVolume(int ALibraryID, std::function<void(int)> ADone) override;
  // The add-files window's own "Stopped: ..." text, with the cause.
  void ShowAddFilesStopped(int AAdded, const QString &ACause) override;
};

} // namespace tavrin
