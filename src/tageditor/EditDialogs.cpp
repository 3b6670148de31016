/*
 * Sets up a heap-allocated dialog before open(), which returns at once, so the caller learns of OK
 * only through AOnOK.
 */
#include "tageditor/EditDialogs.h"

#include <QDialog>

namespace tavrin {

void OpenEditDialog(QDialog *ADialog, QWidget *AOwner, std::function<void()> AOnOK)
{
  ADialog->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(ADialog, &QDialog::finished, ADialog, [onOK = std::move(AOnOK)](int AResult) {
    if (AResult == QDialog::Accepted && onOK)
      onOK();
  });
  ADialog->setWindowModality(AOwner ? Qt::WindowModal : Qt::ApplicationModal);
  ADialog->open();
}

} // namespace tavrin
