#pragma once

// "Device Options": which audio formats a synchronisation target plays, whether the others are converted, into
// what and with which encoder settings, and where converted files are made. It edits the template of the
// synchronisation window, and gives an empty template its defaults without showing itself.

#include "services/devices/sync/DeviceSyncTemplate.h"
#include "ui/forms/UIBaseForm.h"

#include <QStringList>

#include <functional>

class QAction;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tavrin {

class TEncodeSettingsFrame;
class TRegTavrin;

class TDeviceOptionsForm : public TUIBaseForm
{
public:
  explicit TDeviceOptionsForm(QWidget *AOwner);

  // Opens the dialog (window-modal, no event loop of its own) on ATemplate, which must outlive it; OK stores into
  // it and the settings, then ADone(true). AFormats: masks, one an entry; AIsIpod locks the format list.
  static TDeviceOptionsForm *DeviceOptions(TDeviceSyncTemplate &ATemplate, const QStringList &AFormats, bool AIsIpod,
                                           QWidget *AOwner, std::function<void(bool AStored)> ADone = {});
  // The same without showing anything: what OK would store at once.
  static void CreateDefaultOptions(TDeviceSyncTemplate &ATemplate, const QStringList &AFormats, bool AIsIpod);

  void Populate(const TDeviceSyncTemplate &ATemplate, const QStringList &AFormats, bool AIsIpod, TRegTavrin &ASettings);
  void Store(TDeviceSyncTemplate &ATemplate, TRegTavrin &ASettings) const;
  // "Select All" and "Clear Selection": every row, the disabled ones too.
  void CheckAll(bool AChecked);

  // The rows of the format list: masks as stored ("*.FLAC;*.FLA"), in their order.
  static QStringList RowMasks();

  QListWidget *FormatList = nullptr;
  QAction *SelectAllAction = nullptr, *ClearSelectionAction = nullptr;
  QCheckBox *UseTranscodingCheckBox = nullptr, *ForceTranscodingCheckBox = nullptr;
  TEncodeSettingsFrame *EncodeFrame = nullptr;
  QLineEdit *OutputFolderEdit = nullptr;
  QPushButton *BrowseButton = nullptr, *OKButton = nullptr, *CancelDialogButton = nullptr;
};

} // namespace tavrin
