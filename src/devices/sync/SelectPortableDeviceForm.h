#pragma once

// "Select Portable Device": one attached portable player, an MTP player or an iPod, for files sent to a device
// outside a synchronisation. MTP players come first, so an MTP entry's index is the player's index in its manager.

#include "services/devices/sync/SyncDevices.h"
#include "ui/forms/UIBaseForm.h"

#include <functional>

class QComboBox;
class QPushButton;

namespace tavrin {

class TSelectPortableDeviceForm : public TUIBaseForm
{
public:
  // Either manager may be none (its layer is not there).
  TSelectPortableDeviceForm(ISyncDeviceManager *AMTP, ISyncDeviceManager *AIPods, QWidget *AOwner);

  // Opens the picker (window-modal, no event loop of its own); ADone hears, after OK only, whether the player is
  // an iPod and its index in its manager.
  static TSelectPortableDeviceForm *SelectPortableDevice(ISyncDeviceManager *AMTP, ISyncDeviceManager *AIPods,
                                                         QWidget *AOwner,
                                                         std::function<void(bool AIsIPod, int AIndex)> ADone);
  // The number after "ipod" in the chosen entry's id; -1 without a choice or for an MTP player.
  int GetSelectedIpodIndex() const;
  // Whether the chosen entry is an iPod, and its index in its manager (-1 without a choice).
  bool SelectedDevice(bool &AIsIPod, int &AIndex) const;

  QComboBox *DeviceComboBoxEx = nullptr;
  QPushButton *OKButton = nullptr, *CancelDialogButton = nullptr;

private:
  QList<TSyncDeviceEntry> FDevices; // FDeviceIDList: the entries' ids
};

} // namespace tavrin
