#include "ui/forms/ListChoiceForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin {

TListChoiceForm::TListChoiceForm(const QString &AObjectName, const QString &ACaption, const QString &AText,
                                 QWidget *AOwner)
    : QDialog(AOwner)
{
  setObjectName(AObjectName);
  setWindowTitle(ACaption);
  auto *layout = new QVBoxLayout(this);
  auto *label = new QLabel(AText, this);
  ChoiceComboBox = new QComboBox(this);
  ChoiceComboBox->setEditable(false);
  label->setBuddy(ChoiceComboBox);
  layout->addWidget(label);
  layout->addWidget(ChoiceComboBox);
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
}

void TListChoiceForm::EntriesAdded()
{
  ChoiceComboBox->setCurrentIndex(ChoiceComboBox->count() > 0 ? 0 : -1);
  OKButton->setEnabled(ChoiceComboBox->count() > 0);
  setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
}

} // namespace tavrin
