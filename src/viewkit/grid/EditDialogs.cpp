/*
 * Shows dialogs through open(), which returns at once, so the caller's step runs later from the
 * finished signal.
 */
#include "viewkit/grid/EditDialogs.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace tavrin {

void OpenEditDialog(QDialog *ADialog, QWidget *AOwner, std::function<void()> AOnOK)
{
  ADialog->setAttribute(Qt::WA_DeleteOnClose);
  // The dialog is also the connection's context, so the step is dropped if the dialog is destroyed
  // first.
  QObject::connect(ADialog, &QDialog::finished, ADialog, [onOK = std::move(AOnOK)](int AResult) {
    if (AResult == QDialog::Accepted && onOK)
      onOK();
  });
  ADialog->setWindowModality(AOwner ? Qt::WindowModal : Qt::ApplicationModal);
  ADialog->open();
}

TOKCancelRow MakeOKCancelRow(QDialog *ADialog)
{
  // The layout starts without a parent; the caller must add it to a layout of its own.
  TOKCancelRow row{new QHBoxLayout, new QPushButton(QStringLiteral("OK"), ADialog),
                   new QPushButton(QStringLiteral("Cancel"), ADialog)};
  row.OK->setObjectName(QStringLiteral("OKButton"));
  row.OK->setDefault(true);
  row.Cancel->setObjectName(QStringLiteral("CancelButton"));
  row.Row->addStretch(1);
  row.Row->addWidget(row.OK);
  row.Row->addWidget(row.Cancel);
  QObject::connect(row.Cancel, &QPushButton::clicked, ADialog, &QDialog::reject);
  return row;
}

} // namespace tavrin
