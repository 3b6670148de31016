#include "shell/library/AddFilesFailureForm.h"

#include <QBoxLayout>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tavrin {

TAddFilesFailureForm::TAddFilesFailureForm(QWidget *owner) : TUIBaseForm(owner, QStringLiteral("AddFilesFailureForm"))
{
  const QString title = QStringLiteral("The following files could not be added properly");
  setWindowTitle(title);
  HeaderInfoLabel()->setText(title);
  auto *l = new QVBoxLayout(EmbedPanel());
  FMemo = new QPlainTextEdit(EmbedPanel());
  FMemo->setObjectName(QStringLiteral("Memo"));
  FMemo->setReadOnly(true);
  FMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  FMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  l->addWidget(FMemo);
  FOKButton = new QPushButton(QStringLiteral("OK"), this);
  FOKButton->setObjectName(QStringLiteral("OKButton"));
  FOKButton->setDefault(true);
  QObject::connect(FOKButton, &QPushButton::clicked, this, &QDialog::accept);
  ButtonBar()->addStretch();
  ButtonBar()->addWidget(FOKButton);
  setSizeGripEnabled(true);
  resize(560, 380);
  AfterConstruction();
}

bool TAddFilesFailureForm::InitializeForm(const QString &AFilename)
{
  QFile file(AFilename);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    return false;
  FMemo->setPlainText(QString::fromUtf8(file.readAll()));
  return true;
}

TAddFilesFailureForm *TAddFilesFailureForm::ShowFailureForm(const QString &AFilename, QWidget *AOwner)
{
  auto *form = new TAddFilesFailureForm(AOwner);
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->InitializeForm(AFilename);
  form->setWindowModality(AOwner ? Qt::WindowModal : Qt::ApplicationModal);
  form->open();
  return form;
}

} // namespace tavrin
