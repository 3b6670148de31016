#pragma once

// "Select iPod Device": which attached iPod a command acts on (the shell's "Eject iPod Device"). The list shows
// every attached iPod by its friendly name, in the manager's order, the first one chosen.

#include "ui/forms/ListChoiceForm.h"

#include <functional>

namespace tavrin {

class TIPodManager;

class TSelectIPodForm : public TListChoiceForm
{
public:
  TSelectIPodForm(const TIPodManager &AManager, QWidget *AOwner);

  // Opens the window (window-modal, no event loop of its own); ADone gets the chosen device's index in the
  // manager after OK, -1 after any other close.
  static TSelectIPodForm *SelectIPodDevice(const TIPodManager &AManager, QWidget *AOwner,
                                           std::function<void(int ADevice)> ADone);
  // The chosen position, -1 when the list is empty.
  int SelectedDevice() const;

  QComboBox *&DeviceComboBox = ChoiceComboBox;
};

} // namespace tavrin
