#pragma once

// How the tag editor's small edit dialogs are shown: modal to their window without a nested event loop. The
// dialog frees itself once closed; OK runs the caller's step first, while the dialog's fields can still be read.

#include <functional>

class QDialog;
class QHBoxLayout;
class QPushButton;
class QWidget;

namespace tavrin {

void OpenEditDialog(QDialog *ADialog, QWidget *AOwner, std::function<void()> AOnOK);

// The dialog's "OK" (the default button) and "Cancel", right-aligned in the row they are returned in; Cancel
// rejects the dialog, OK is left to the caller.
struct TOKCancelRow
{
  QHBoxLayout *Row;
  QPushButton *OK;
  QPushButton *Cancel;
};
TOKCancelRow MakeOKCancelRow(QDialog *ADialog);

} // namespace tavrin
