/*
 * Shows a text in a message box that opens without blocking the caller and deletes itself once
 * closed; isError picks the icon and object name.
 */
#include "ui/forms/ReportBoxes.h"

#include <QApplication>
#include <QMessageBox>

namespace tavrin {

void ShowReportAnswer(QWidget *parent, const QString &text, bool isError)
{
  auto *box = new QMessageBox(isError ? QMessageBox::Critical : QMessageBox::Information,
                              QApplication::applicationName(), text, QMessageBox::Ok, parent);
  box->setObjectName(isError ? QStringLiteral("ReportErrorBox") : QStringLiteral("ReportSentBox"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

} // namespace tavrin
