/*
 * Lets the user pick one attached player and turns the choice into a kind and an index. The
 * constructor fills the combo box from FDevices in the same order, and the index methods rely on
 * that to get from the chosen row back to its entry. SelectPortableDevice opens the form and
 * passes the result on after OK.
 */
#include "devices/sync/SelectPortableDeviceForm.h"

#include "ui/look/ResourceDataModule.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin {

TSelectPortableDeviceForm::TSelectPortableDeviceForm(ISyncDeviceManager *AMTP, ISyncDeviceManager *AIPods,
                                                     QWidget *AOwner)
    : TUIBaseForm(AOwner, QStringLiteral("SelectPortableDeviceForm"))
{
  setWindowTitle(QStringLiteral("Select Portable Device"));
  ToolNameLabel()->setText(QStringLiteral("Select Portable Device"));
  HeaderInfoLabel()->setText(QStringLiteral("Select the device you would like to send the files to"));
  auto *layout = new QVBoxLayout(EmbedPanel());
  auto *row = new QHBoxLayout;
  auto *label = new QLabel(QStringLiteral("&Device:"), EmbedPanel());
  DeviceComboBoxEx = new QComboBox(EmbedPanel());
  DeviceComboBoxEx->setObjectName(QStringLiteral("DeviceComboBoxEx"));
  DeviceComboBoxEx->setAccessibleName(QStringLiteral("Device"));
  label->setBuddy(DeviceComboBoxEx);
  row->addWidget(label);
  row->addWidget(DeviceComboBoxEx, 1);
  layout->addLayout(row);
  layout->addStretch(1);
  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  CancelDialogButton = new QPushButton(QStringLiteral("Cancel"), this);
  CancelDialogButton->setObjectName(QStringLiteral("CancelButton"));
  ButtonBar()->addStretch(1);
  ButtonBar()->addWidget(OKButton);
  ButtonBar()->addWidget(CancelDialogButton);
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, [this] { accept(); });
  connect(CancelDialogButton, &QPushButton::clicked, this, [this] { reject(); });

  FDevices = BuildSyncDeviceList(AMTP, AIPods, QString(), false);
  const TResourceDataModule *resources = TResourceDataModule::Instance();
  for (const TSyncDeviceEntry &entry : FDevices) {
    // The entry's own picture file comes first; the shared image list steps in when that gives no
    // icon. Without resources, or with an image number past the list's end, the entry is shown
    // without one.
    QIcon icon = entry.IconFile.isEmpty() ? QIcon() : QIcon(entry.IconFile);
    if (icon.isNull() && resources && entry.Image < resources->MTPPngImageList.Count())
      icon = resources->MTPPngImageList.Icon(entry.Image);
    DeviceComboBoxEx->addItem(icon, entry.Caption, entry.ID);
  }
  DeviceComboBoxEx->setCurrentIndex(FDevices.isEmpty() ? -1 : 0);
  const auto update = [this] { OKButton->setEnabled(DeviceComboBoxEx->currentIndex() >= 0); };
  connect(DeviceComboBoxEx, &QComboBox::currentIndexChanged, this, update);
  // Called once by hand, because the index was set before the signal was connected. With no device
  // the index is -1 and OK stays disabled.
  update();
  AfterConstruction();
  SizeBeforeShowing(this, QSize(420, 200));
}

int TSelectPortableDeviceForm::GetSelectedIpodIndex() const
{
  const int chosen = DeviceComboBoxEx->currentIndex();
  return chosen < 0 ? -1 : SyncIpodIndexOf(FDevices.at(chosen).ID);
}

// Image 1 marks an iPod. With two MTP players followed by an entry "ipod0", row 1 gives false and
// index 1, while row 2 gives true and index 0. The outputs are set even when the answer is false.
bool TSelectPortableDeviceForm::SelectedDevice(bool &AIsIPod, int &AIndex) const
{
  const int chosen = DeviceComboBoxEx->currentIndex();
  AIsIPod = false;
  AIndex = -1;
  if (chosen < 0)
    return false;
  const int ipod = GetSelectedIpodIndex();
  AIsIPod = FDevices.at(chosen).Image == 1;
  AIndex = AIsIPod ? ipod : chosen;
  // An iPod entry whose id yields no number leaves -1 here and counts as no selection.
  return AIndex >= 0;
}

TSelectPortableDeviceForm *TSelectPortableDeviceForm::SelectPortableDevice(ISyncDeviceManager *AMTP,
                                                                           ISyncDeviceManager *AIPods, QWidget *AOwner,
                                                                           std::function<void(bool, int)> ADone)
{
  auto *form = new TSelectPortableDeviceForm(AMTP, AIPods, AOwner);
  // ADone stays silent after Cancel and when no usable entry was chosen, so a caller can't take
  // its silence for a result.
  OpenModal(form, AOwner, [form, ADone = std::move(ADone)](bool AAccepted) {
    bool ipod = false;
    int index = -1;
    if (AAccepted && form->SelectedDevice(ipod, index) && ADone)
      ADone(ipod, index);
  });
  return form;
}

} // namespace tavrin
