#pragma once

// How the tag editor's small edit dialogs are shown: modal to their window without a nested event loop. The
// dialog frees itself once closed; OK runs the caller's step first, while the dialog's fields can still be read.

#include <functional>

class QDialog;
class QWidget;

namespace tavrin {

void OpenEditDialog(QDialog *ADialog, QWidget *AOwner, std::function<void()> AOnOK);

} // namespace tavrin
