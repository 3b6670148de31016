/*
 * Builds a fixed-size dialog with two text fields and passes both texts to a callback when the
 * dialog is confirmed. EditTXXX is the way in: it creates the form, fills the fields, and gives
 * OpenEditDialog a closure that reads them back. The two buttons only accept or reject the dialog,
 * so the texts travel through that closure and not through a result code.
 */
#include "tageditor/TXXXEditForm.h"

#include "viewkit/grid/EditDialogs.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "ui/forms/FormLook.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tavrin {

TTXXXEditForm::TTXXXEditForm(QWidget *AOwner) : QDialog(AOwner)
{
  setObjectName(QStringLiteral("TXXXEditForm"));
  setWindowTitle(QStringLiteral("Add/Edit TXXX"));
  setFixedSize(428, 159);
  FLabel1 = new QLabel(QStringLiteral("&Description"), this);
  FLabel1->setObjectName(QStringLiteral("Label1"));
  FLabel1->move(8, 8);
  FDescriptionEdit = new QLineEdit(this);
  FDescriptionEdit->setObjectName(QStringLiteral("DescriptionEdit"));
  FDescriptionEdit->setGeometry(8, 28, 410, 23);
  FLabel1->setBuddy(FDescriptionEdit);
  FLabel2 = new QLabel(QStringLiteral("C&ontent"), this);
  FLabel2->setObjectName(QStringLiteral("Label2"));
  FLabel2->move(8, 64);
  FContentEdit = new QLineEdit(this);
  FContentEdit->setObjectName(QStringLiteral("ContentEdit"));
  FContentEdit->setGeometry(8, 84, 410, 23);
  FLabel2->setBuddy(FContentEdit);
  // The buttons end flush with the edits: 343 + 75 gives 418, the same right edge as 8 + 410.
  FOKButton = new QPushButton(QStringLiteral("OK"), this);
  FOKButton->setObjectName(QStringLiteral("OKButton"));
  FOKButton->setGeometry(262, 128, 75, 25);
  FOKButton->setDefault(true);
  FCancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  FCancelButton->setObjectName(QStringLiteral("CancelButton"));
  FCancelButton->setGeometry(343, 128, 75, 25);
  setTabOrder(FDescriptionEdit, FContentEdit);
  setTabOrder(FContentEdit, FOKButton);
  setTabOrder(FOKButton, FCancelButton);
  connect(FOKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);
  // Both calls take the whole form, so they come after the child widgets have been created and
  // named.
  TTavrinTranslationEngine::GetInstance().Translate(this);
  ApplyFormLook(this);
}

TTXXXEditForm *TTXXXEditForm::EditTXXX(QWidget *AOwner, const QString &ADescription, const QString &AContent,
                                       TDone AOnOK)
{
  auto *form = new TTXXXEditForm(AOwner);
  form->FDescriptionEdit->setText(ADescription);
  form->FContentEdit->setText(AContent);
  // The fields are read when the closure runs, so the callback gets the edited texts and not the
  // ones passed in. An empty callback is skipped, because calling an empty std::function throws.
  OpenEditDialog(form, AOwner, [form, onOK = std::move(AOnOK)] {
    if (onOK)
      onOK(form->FDescriptionEdit->text(), form->FContentEdit->text());
  });
  return form;
}

} // namespace tavrin
