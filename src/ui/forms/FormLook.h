#pragma once

// The windows not built on the form base (the template dialog and the start-up error window) take the look of the
// program's tool windows once the shell has registered it (InstallShellServices); before that they keep Qt's look.

#include <functional>

class QWidget;

namespace tavrin {

void SetFormLookHandler(std::function<void(QWidget *)> AHandler);
// Applies the registered look to a window at the end of its constructor; nothing without a handler.
void ApplyFormLook(QWidget *AForm);

} // namespace tavrin
