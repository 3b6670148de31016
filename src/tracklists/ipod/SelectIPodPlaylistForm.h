#pragma once

// "Select Playlist": which playlist of an attached iPod the selected tracks are added to. The device's master
// playlist is not offered.

#include "ui/forms/ListChoiceForm.h"

#include <QList>

#include <functional>

namespace tavrin {

class TIPodManager;

class TSelectIPodPlaylistForm : public TListChoiceForm
{
public:
  TSelectIPodPlaylistForm(const TIPodManager &AManager, int ADevice, QWidget *AOwner);

  // Opens the window (window-modal, no event loop of its own); ADone gets the chosen playlist's index on the
  // device after OK, -1 after any other close or when the device has no playlist but the master.
  static TSelectIPodPlaylistForm *SelectIPodPlaylist(const TIPodManager &AManager, int ADevice, QWidget *AOwner,
                                                     std::function<void(int APlaylist)> ADone);
  // The device playlist of the chosen entry, -1 when the list is empty.
  int GetSelectedID() const;

  QComboBox *&PLSComboBox = ChoiceComboBox;

private:
  QList<int> FIDList; // the device playlist of each entry
};

} // namespace tavrin
