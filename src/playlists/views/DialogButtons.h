#pragma once

// The OK and Cancel buttons of the playlists' dialogs, at the bottom of their layout.

#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace tavrin {

// Adds the buttons (OK accepts, Cancel rejects) and answers the OK button, named "OKButton".
inline QPushButton *AddOKCancelButtons(QDialog &ADialog, QBoxLayout &ALayout)
{
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &ADialog);
  QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
  ok->setObjectName(QStringLiteral("OKButton"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &ADialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &ADialog, &QDialog::reject);
  ALayout.addWidget(buttons);
  return ok;
}

} // namespace tavrin
