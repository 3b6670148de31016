#include "devices/ipod/SelectIPodForm.h"

#include "services/devices/ipod/IPodManagerFace.h"

#include <QComboBox>

namespace tavrin {

TSelectIPodForm::TSelectIPodForm(const TIPodManager &AManager, QWidget *AOwner)
    : TListChoiceForm(QStringLiteral("SelectIPodForm"), QStringLiteral("Select iPod Device"),
                      QStringLiteral("Select which iPod device you would like to eject:"), AOwner)
{
  DeviceComboBox->setObjectName(QStringLiteral("DeviceComboBox"));
  for (int i = 0; i < AManager.GetCount(); ++i)
    DeviceComboBox->addItem(AManager.FriendlyName(i));
  EntriesAdded();
}

int TSelectIPodForm::SelectedDevice() const { return DeviceComboBox->currentIndex(); }

TSelectIPodForm *TSelectIPodForm::SelectIPodDevice(const TIPodManager &AManager, QWidget *AOwner,
                                                   std::function<void(int)> ADone)
{
  auto *form = new TSelectIPodForm(AManager, AOwner);
  form->setAttribute(Qt::WA_DeleteOnClose);
  connect(form, &QDialog::finished, form, [form, ADone = std::move(ADone)](int AResult) {
    if (ADone)
      ADone(AResult == QDialog::Accepted ? form->SelectedDevice() : -1);
  });
  form->open();
  return form;
}

} // namespace tavrin
