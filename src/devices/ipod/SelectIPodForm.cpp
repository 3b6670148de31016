#include "devices/ipod/SelectIPodForm.h"

#include "services/devices/ipod/IPodManagerFace.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin {

TSelectIPodForm::TSelectIPodForm(const TIPodManager &AManager, QWidget *AOwner) : QDialog(AOwner)
{
  setObjectName(QStringLiteral("SelectIPodForm"));
  setWindowTitle(QStringLiteral("Select iPod Device"));
  auto *layout = new QVBoxLayout(this);
  auto *label = new QLabel(QStringLiteral("Select which iPod device you would like to eject:"), this);
  DeviceComboBox = new QComboBox(this);
  DeviceComboBox->setObjectName(QStringLiteral("DeviceComboBox"));
  DeviceComboBox->setEditable(false);
  label->setBuddy(DeviceComboBox);
  layout->addWidget(label);
  layout->addWidget(DeviceComboBox);
  auto *buttons = new QHBoxLayout;
  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setDefault(true);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  buttons->addStretch(1);
  buttons->addWidget(OKButton);
  buttons->addWidget(CancelButton);
  layout->addLayout(buttons);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  for (int i = 0; i < AManager.GetCount(); ++i)
    DeviceComboBox->addItem(AManager.FriendlyName(i));
  DeviceComboBox->setCurrentIndex(DeviceComboBox->count() > 0 ? 0 : -1);
  OKButton->setEnabled(DeviceComboBox->count() > 0);
  setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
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
